#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// A view of the pods of two namespaces keeps an exact copy of the server's objects through
// churn, dropped streams, expired versions and a server restart: nothing lost, no ghost rows.
TEST_F(BackgroundTest, PodTableMirrorsTheServerThroughFaults) {
  for (const auto* namespace_ : {"a", "b", "c"}) {
    server_->create(namespace_json(namespace_));
    for (int i = 0; i < 4; ++i) server_->create(pod_json(namespace_, fmt::format("pod-{}", i), "Running"));
  }
  auto& background = start();
  background.set_default_namespaces(EntityType::PodListWithMetrics{}, {"a", "b"});
  MirrorView view(background.take_row_set(EntityType::PodListWithMetrics{}));

  int serial = 0;
  // Adds, changes and deletes pods of every namespace, c included.
  auto churn = [&] {
    for (const auto* namespace_ : {"a", "b", "c"}) {
      server_->create(pod_json(namespace_, fmt::format("new-{}", ++serial), "Pending"));
      server_->upsert(pod_json(namespace_, "pod-1", serial % 2 ? "Succeeded" : "Failed"));
      const auto names = server_->list(pods_path(namespace_));
      if (names.size() > 3) {
        auto object = kube::Object::parse(names.back());
        ASSERT_TRUE(object.has_value());
        server_->remove(pods_path(namespace_, object->name()));
      }
    }
  };
  auto converged = [&] {
    return sorted(view.rows()) == server_rows(*server_, {"a", "b"}) && view.rows() == view.current();
  };
  auto expect_converged = [&](const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_TRUE(pump_until(converged)) << ::testing::PrintToString(view.rows()) << "\n"
                                       << ::testing::PrintToString(server_rows(*server_, {"a", "b"}));
  };

  expect_converged("listed");
  ASSERT_EQ(view.rows().size(), 8u);
  churn();
  expect_converged("churn");

  server_->close_watches();
  churn();
  expect_converged("watch streams ended");

  server_->reset_connections();
  churn();
  expect_converged("connections dropped");

  server_->expire_resource_versions();
  server_->close_watches();
  churn();
  expect_converged("410: listed again");

  server_->stop();
  churn();  // missed while the server is down: the deleted pods must not stay as ghost rows
  server_->expire_resource_versions();
  server_->restart();
  churn();
  expect_converged("server restarted");

  EXPECT_GE(notes_.size(), 1u) << "the restart is reported";
  for (const auto& note : notes_) EXPECT_TRUE(note.starts_with("error watch: ")) << note;
}

}  // namespace
}  // namespace background_tests
