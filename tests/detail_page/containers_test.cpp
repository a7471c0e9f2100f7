#include <gtest/gtest.h>

#include "app/elements/common/title.h"
#include "app/elements/containers/containers.h"
#include "page_support.h"

namespace {

using elements::containers::ContainerListKind;
using elements::containers::Containers;
using entity::Entity;
using detail_page_test::object;

// Init containers: a finished one and a sidecar (restartPolicy Always); containers: app and
// log-shipper. Both status lists come in another order than the container lists.
constexpr std::string_view POD = R"({
  "metadata":{"name":"shop-1","namespace":"shop"},
  "spec":{
    "initContainers":[{"name":"migrate","image":"busybox"},
                      {"name":"proxy","image":"envoy","restartPolicy":"Always"}],
    "containers":[{"name":"app","image":"shop:1"},{"name":"log-shipper","image":"fluent-bit"}]},
  "status":{
    "initContainerStatuses":[
      {"name":"proxy","ready":true,"restartCount":0,"state":{"running":{"startedAt":"2026-12-14T08:00:00Z"}}},
      {"name":"migrate","ready":false,"restartCount":0,
       "state":{"terminated":{"reason":"Completed","exitCode":0}}}],
    "containerStatuses":[
      {"name":"log-shipper","ready":false,"restartCount":7,
       "state":{"waiting":{"reason":"CrashLoopBackOff"}}},
      {"name":"app","ready":true,"restartCount":0,"state":{"running":{"startedAt":"2026-12-14T08:00:00Z"}}}]}})";

std::string status_name(const Entity& value) {
  const auto* c = value.get_if<Entity::ContainerWithMetric>();
  return c != nullptr && c->status ? std::string((*c->status)["name"].string_or("")) : std::string("<none>");
}

TEST(Containers, EachContainerGetsItsOwnStatus) {
  const auto pod = object(POD);
  const Entity copy = Entity::PodWithMetric{pod, object(R"({"containers":[]})")};
  struct Case {
    ContainerListKind kind;
    std::vector<std::string> names;
  } cases[] = {{ContainerListKind::Init, {"migrate", "proxy"}}, {ContainerListKind::Container, {"app", "log-shipper"}}};
  for (const auto& c : cases) {
    const auto values = elements::containers::container_values(c.kind, copy);
    ASSERT_EQ(values.size(), c.names.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(c.names[i]);
      EXPECT_EQ(status_name(values[i]), c.names[i]);
      EXPECT_TRUE(values[i].get_if<Entity::ContainerWithMetric>()->metrics.has_value());
    }
  }
  // Without metrics the blocks get plain container values; a missing status stays absent.
  const auto plain = elements::containers::container_values(
      ContainerListKind::Container, Entity::Pod{object(R"({"spec":{"containers":[{"name":"a"}]}})")});
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_TRUE(plain[0].is<Entity::Container>());
  EXPECT_FALSE(plain[0].get_if<Entity::Container>()->status.has_value());
}

TEST(Containers, BlocksShowTheirContainerAndFollowThePod) {
  elements::common::reloader::ElementList elements;
  elements.emplace_back(new Containers(ContainerListKind::Init, controls::style::Style::dark()));
  elements.emplace_back(new Containers(ContainerListKind::Container, controls::style::Style::dark()));
  auto page = detail_page_test::stack(std::move(elements), Entity::Pod{object(POD)});
  auto* init = dynamic_cast<Containers*>(page.elements[0].view());
  auto* main = dynamic_cast<Containers*>(page.elements[1].view());
  ASSERT_NE(init, nullptr);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(init->heading().text(), QStringLiteral("Init"));
  EXPECT_EQ(main->heading().text(), QStringLiteral("Container"));
  ASSERT_EQ(main->blocks().size(), 2u);
  ASSERT_EQ(init->blocks().size(), 2u);

  // The crashing sidecar's block shows its own reason and restarts; the app's block does not.
  EXPECT_TRUE(detail_page_test::shows(*main->blocks()[1], QStringLiteral("log-shipper")));
  EXPECT_TRUE(detail_page_test::shows(*main->blocks()[1], QStringLiteral("CrashLoopBackOff")));
  EXPECT_TRUE(detail_page_test::shows(*main->blocks()[0], QStringLiteral("shop:1")));
  EXPECT_FALSE(detail_page_test::shows(*main->blocks()[0], QStringLiteral("CrashLoopBackOff")));
  EXPECT_TRUE(detail_page_test::shows(*init->blocks()[0], QStringLiteral("Completed")));

  // A later copy reaches the same blocks; none is added.
  std::string next(POD);
  next.replace(next.find("CrashLoopBackOff"), 16, "ImagePullBackOff");
  elements::common::reloader::reload_all(page.elements, Entity::Pod{object(next)});
  EXPECT_EQ(main->blocks().size(), 2u);
  EXPECT_TRUE(detail_page_test::shows(*main->blocks()[1], QStringLiteral("ImagePullBackOff")));
}

TEST(Containers, APodWithoutInitContainersShowsOnlyTheHeading) {
  Containers section(ContainerListKind::Init, controls::style::Style::dark());
  section.reload(Entity::Pod{object(R"({"spec":{"containers":[{"name":"a"}]}})")});
  EXPECT_TRUE(section.blocks().empty());
  section.reload(Entity::ConfigMap{object("{}")});
  EXPECT_TRUE(section.blocks().empty());
}

}  // namespace
