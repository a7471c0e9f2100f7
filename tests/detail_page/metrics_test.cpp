#include <gtest/gtest.h>

#include <QBoxLayout>

#include "app/elements/metrics/metrics.h"
#include "page_support.h"

namespace {

using entity::Entity;
using detail_page_test::object;

Entity container_with_metrics(std::string_view container, std::optional<std::string_view> metrics) {
  const auto pod = object(R"({"spec":{"containers":[)" + std::string(container) + "]}}");
  const auto spec = pod.spec()["containers"].items().begin();
  return Entity::ContainerWithMetric{pod.share(*spec), std::nullopt,
                                     metrics ? std::optional(object(*metrics)) : std::nullopt};
}

constexpr std::string_view APP_METRICS =
    R"({"containers":[{"name":"other","usage":{"cpu":"900m","memory":"1Gi"}},)"
    R"({"name":"app","usage":{"cpu":"123456789n","memory":"262144Ki"}}]})";

struct Case {
  const char* name;
  Entity entity;
  const char* cpu;
  const char* memory;
  bool cpu_bar;
  bool memory_bar;
};

TEST(Metrics, LinesAndBarsOfNodesAndContainers) {
  const auto node = object(R"({"status":{"capacity":{"cpu":"4","memory":"8Gi"},)"
                           R"("allocatable":{"cpu":"3","memory":"6Gi"}}})");
  const Case cases[] = {
      {"container within its limits, metrics picked by name",
       container_with_metrics(R"({"name":"app","resources":{"limits":{"cpu":"500m","memory":"512Mi"}}})", APP_METRICS),
       "CPU: 500m/123m (24.7%)", "Memory: 0.50Gb/0.25Gb (50.0%)", true, true},
      {"no cpu limit",
       container_with_metrics(R"({"name":"app","resources":{"limits":{"memory":"512Mi"}}})", APP_METRICS),
       "CPU usage: 123.46 (no limit)", "Memory: 0.50Gb/0.25Gb (50.0%)", false, true},
      {"container absent from the metrics",
       container_with_metrics(R"({"name":"web","resources":{"limits":{"cpu":"500m"}}})", APP_METRICS),
       "CPU: 500m/0m (0.0%)", "Memory usage: 0.00Gb (no limit)", true, false},
      {"no metrics at all", container_with_metrics(R"({"name":"app","resources":{"limits":{"cpu":"1500m"}}})", {}),
       "CPU: 1500m/0m (0.0%)", "Memory usage: 0.00Gb (no limit)", true, false},
      {"decimal suffixes read as the quantities they are",
       container_with_metrics(R"({"name":"app","resources":{"limits":{"cpu":"0.5","memory":"1G"}}})", APP_METRICS),
       "CPU: 500m/123m (24.7%)", "Memory: 0.93Gb/0.25Gb (26.8%)", true, true},
      {"unreadable usage and limit show as unknown, not as 0",
       container_with_metrics(R"({"name":"app","resources":{"limits":{"cpu":"lots","memory":"512Mi"}}})",
                              R"({"containers":[{"name":"app","usage":{"cpu":"1m","memory":"12 bytes"}}]})"),
       "CPU: -m/1m (-)", "Memory: 0.50Gb/-Gb (-)", false, false},
      {"container value without metrics ignores its limits",
       Entity::Container{object(R"({"name":"app","resources":{"limits":{"cpu":"1"}}})"), std::nullopt},
       "CPU usage: 0.00 (no limit)", "Memory usage: 0.00Gb (no limit)", false, false},
      {"node against its capacity", Entity::NodeWithMetric{node, object(R"({"usage":{"cpu":"1","memory":"2Gi"}})")},
       "CPU: 4000m/1000m (25.0%)", "Memory: 8.00Gb/2.00Gb (25.0%)", true, true},
      {"node opened without its metrics stream", Entity::Node{node}, "CPU: 4000m/0m (0.0%)",
       "Memory: 8.00Gb/0.00Gb (0.0%)", true, true},
      {"other objects", Entity::ConfigMap{object("{}")}, "CPU usage: 0.00 (no limit)",
       "Memory usage: 0.00Gb (no limit)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget page;
    auto* metrics = new elements::metrics::Metrics(controls::style::Style::dark());
    (new QVBoxLayout(&page))->addWidget(metrics);
    page.show();
    metrics->reload(c.entity);
    EXPECT_EQ(metrics->cpu().shown_text().toStdString(), c.cpu);
    EXPECT_EQ(metrics->memory().shown_text().toStdString(), c.memory);
    EXPECT_EQ(metrics->cpu_bar().isVisible(), c.cpu_bar);
    EXPECT_EQ(metrics->memory_bar().isVisible(), c.memory_bar);
  }
}

TEST(Metrics, BarsFollowUsageAndComeBackWithALimit) {
  QWidget page;
  auto* metrics = new elements::metrics::Metrics(controls::style::Style::dark());
  (new QVBoxLayout(&page))->addWidget(metrics);
  page.show();
  metrics->reload(container_with_metrics(R"({"name":"app"})", APP_METRICS));
  EXPECT_FALSE(metrics->cpu_bar().isVisible());

  metrics->reload(container_with_metrics(R"({"name":"app","resources":{"limits":{"cpu":"100m"}}})", APP_METRICS));
  ASSERT_TRUE(metrics->cpu_bar().isVisible());
  EXPECT_DOUBLE_EQ(metrics->cpu_bar().maximum(), 100.0);
  EXPECT_NEAR(metrics->cpu_bar().value(), 123.456789, 1e-9);
  EXPECT_EQ(metrics->cpu().shown_text(), QStringLiteral("CPU: 100m/123m (123.5%)"));
  // Past its limit the bar takes the second colour.
  EXPECT_EQ(metrics->cpu_bar().fill_color(), controls::style::Style::dark().detail.progress_colors[1]);
}

}  // namespace
