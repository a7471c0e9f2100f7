#include <fmt/format.h>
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

// A pod of hundreds of containers, each with its status (listed in reverse order).
std::string many_containers_pod(int count) {
  std::string containers, statuses;
  for (int i = 0; i < count; ++i) {
    containers += fmt::format(R"({}{{"name":"c{:04}","image":"img:{}"}})", i > 0 ? "," : "", i, i);
    statuses += fmt::format(R"({}{{"name":"c{:04}","ready":true,"restartCount":{},"state":{{"running":{{}}}}}})",
                            i > 0 ? "," : "", count - 1 - i, count - 1 - i);
  }
  return fmt::format(R"({{"metadata":{{"name":"wide","namespace":"shop"}},"spec":{{"containers":[{}]}},)"
                     R"("status":{{"containerStatuses":[{}]}}}})",
                     containers, statuses);
}

// The page of a pod with hundreds of containers builds a bounded number of blocks (and so of
// widgets) and says how many containers it leaves out; reloads reach the same blocks.
TEST(Containers, ManyContainersBuildABoundedSection) {
  constexpr int COUNT = 300;
  constexpr auto BLOCKS = Containers::MAX_BLOCKS;
  Containers section(ContainerListKind::Container, controls::style::Style::dark());
  section.reload(Entity::Pod{object(many_containers_pod(COUNT))});
  ASSERT_EQ(section.blocks().size(), BLOCKS);
  const auto widgets = section.findChildren<QWidget*>().size();
  EXPECT_LE(static_cast<std::size_t>(widgets), BLOCKS * 120) << widgets;
  EXPECT_TRUE(section.more_note().isVisibleTo(&section));
  EXPECT_TRUE(section.more_note().text().startsWith(QStringLiteral("… and "))) << section.more_note().text().toStdString();
  EXPECT_TRUE(section.more_note().text().contains(QStringLiteral("280"))) << section.more_note().text().toStdString();
  // The last block is the last container shown, with its own status found by name.
  const auto last = fmt::format("c{:04}", BLOCKS - 1);
  EXPECT_TRUE(detail_page_test::shows(*section.blocks().back(), QString::fromStdString(last)));
  EXPECT_EQ(elements::containers::container_values(ContainerListKind::Container,
                                                   Entity::Pod{object(many_containers_pod(COUNT))}, BLOCKS)
                .size(),
            BLOCKS);

  section.reload(Entity::Pod{object(many_containers_pod(COUNT))});
  EXPECT_EQ(section.blocks().size(), BLOCKS);
  EXPECT_EQ(static_cast<std::size_t>(section.findChildren<QWidget*>().size()), static_cast<std::size_t>(widgets));

  // A pod within the bound shows every container and no line.
  Containers small(ContainerListKind::Container, controls::style::Style::dark());
  small.reload(Entity::Pod{object(many_containers_pod(3))});
  EXPECT_EQ(small.blocks().size(), 3u);
  EXPECT_FALSE(small.more_note().isVisibleTo(&small));
}

TEST(Containers, APodWithoutInitContainersShowsOnlyTheHeading) {
  Containers section(ContainerListKind::Init, controls::style::Style::dark());
  section.reload(Entity::Pod{object(R"({"spec":{"containers":[{"name":"a"}]}})")});
  EXPECT_TRUE(section.blocks().empty());
  section.reload(Entity::ConfigMap{object("{}")});
  EXPECT_TRUE(section.blocks().empty());
}

}  // namespace
