/*
 * Checks that pod and node metrics fill the cpu column of their tables, and that one failed
 * metrics round sends one notification before a later round shows new usage. The server is seeded
 * first and start() runs the backend. pump_until then drives the main thread until the joined
 * cells appear, and notes_ collects every error notification the backend reports.
 */
#include "fixture.h"

namespace background_tests {
namespace {

using entity::EntityType;

// A PodMetrics object for pod "web" of namespace "m". Upserting it again with another cpu replaces
// the usage that the next metrics round reads.
std::string pod_metrics_json(std::string_view cpu) {
  return fmt::format(
      R"({{"apiVersion":"metrics.k8s.io/v1beta1","kind":"PodMetrics","metadata":{{"name":"web","namespace":"m"}},)"
      R"("timestamp":"2026-01-01T00:00:00Z","window":"15s",)"
      R"("containers":[{{"name":"app","usage":{{"cpu":"{}","memory":"64Mi"}}}}]}})",
      cpu);
}

// The text of one column of the first row; nothing while there is no row.
std::optional<std::string> first_cell(const watcher::RowSet& rows, std::string_view column) {
  const auto locked = rows.lock_rows();
  const auto pos = locked->pos(column);
  const auto row = locked->get_rows_by_index(0);
  // Gives nothing if the column is unknown, no row exists yet, or the row has fewer cells than the
  // column's index.
  if (!pos || !row || *pos >= row->cells.size()) return std::nullopt;
  return row->cells[*pos].val();
}

TEST_F(BackgroundTest, MetricsJoinTheRowsAndRecoverAfterAFailedRound) {
  server_->create(namespace_json("m"));
  server_->create(pod_json("m", "web", "Running"));
  server_->upsert(pod_metrics_json("100m"));
  server_->create(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-1"},)"
                  R"("status":{"conditions":[{"type":"Ready","status":"True"}]}})");
  server_->upsert(
      R"({"apiVersion":"metrics.k8s.io/v1beta1","kind":"NodeMetrics","metadata":{"name":"node-1"},)"
      R"("timestamp":"2026-01-01T00:00:00Z","window":"15s","usage":{"cpu":"250m","memory":"1Gi"}})");

  auto& background = start();
  // Without this the pod table would watch only "default", where no pod exists, so the row from
  // "m" would never appear.
  background.set_default_namespaces(EntityType::PodListWithMetrics{}, {"m"});
  MirrorView pods(background.take_row_set(EntityType::PodListWithMetrics{}));
  const auto nodes = background.take_row_set(EntityType::NodeListWithMetrics{});
  // Takes the row set again on every call. While the MirrorView holds a handler, taking the same
  // kind gives the same shared row set.
  const auto pod_cpu = [&] { return first_cell(background.take_row_set(EntityType::PodListWithMetrics{}), "cpu"); };
  const auto node_cpu = [&] { return first_cell(nodes, "cpu"); };
  ASSERT_TRUE(pump_until([&] {
    // A missing row counts as "-" too. Both cells must hold real usage before the test moves on.
    return pod_cpu().value_or("-") != "-" && node_cpu().value_or("-") != "-";
  })) << pod_cpu().value_or("no row") << " / " << node_cpu().value_or("no row");
  const auto joined = *pod_cpu();

  // One round fails: one notification; the next round lists again and the new usage shows.
  server_->fail_next(500, 1, "/apis/metrics.k8s.io/v1beta1/namespaces/m/pods");
  // fail_next makes the next request to the pod metrics path fail with status 500. That failed
  // round must send exactly one note.
  ASSERT_TRUE(pump_until([&] { return notes_.size() == 1; }));
  EXPECT_TRUE(notes_[0].starts_with("error watch: Pod Metric in namespace \"m\": failed to perform initial object list: "))
      << notes_[0];
  server_->upsert(pod_metrics_json("900m"));
  // Waits until the cell differs from the value joined at 100m, which proves a round after the
  // failure listed again.
  EXPECT_TRUE(pump_until([&] { return pod_cpu() != joined; })) << joined;
  // Still one note: the recovered round adds none.
  EXPECT_EQ(notes_.size(), 1u);
  EXPECT_EQ(pods.current().size(), 1u) << "metrics rounds never remove the rows they join";
}

// A node's pods come from every namespace, and so do their metrics (not only the client's
// default namespace's).
TEST_F(BackgroundTest, PodsOfANodeJoinTheMetricsOfEveryNamespace) {
  server_->create(namespace_json("m"));
  server_->create(pod_json("m", "web", "Running"));
  server_->upsert(pod_metrics_json("100m"));
  auto& background = start();
  // No default namespaces are set here. The pod has nodeName node-1 in namespace "m", so its row
  // and usage can only come from a watch across every namespace.
  const auto pods = background.take_row_set(EntityType::PodListWithMetricsOnNode{"node-1"});
  const auto cpu = [&] { return first_cell(pods, "cpu").value_or("no row"); };
  EXPECT_TRUE(pump_until([&] { return cpu() != "no row" && cpu() != "-"; })) << cpu();
}

}  // namespace
}  // namespace background_tests
