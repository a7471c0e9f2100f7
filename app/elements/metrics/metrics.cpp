#include "app/elements/metrics/metrics.h"

#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include <QBoxLayout>

#include "kube/quantity.h"

namespace elements::metrics {

namespace {

constexpr double GIBIBYTE = 1073741824.0;
constexpr int BAR_INSET = 5;

// A quantity's value: absent when the object has none, unknown (nullopt inside) when its
// text cannot be read.
struct Amount {
  bool present = false;
  std::optional<double> value;
};

std::optional<kube::Quantity> read_quantity(const kube::Value& value) {
  std::string text;
  if (const auto s = value.string()) {
    text = *s;
  } else if (value.is_number()) {
    text = value.to_json();
  } else {
    return std::nullopt;
  }
  auto quantity = kube::Quantity::parse(text);
  if (!quantity) return std::nullopt;
  return *quantity;
}

Amount millicores(const kube::Value& value) {
  if (!value.exists()) return {};
  const auto quantity = read_quantity(value);
  if (!quantity) return {true, std::nullopt};
  return {true, static_cast<double>(quantity->nanos()) / 1e6};
}

Amount gibibytes(const kube::Value& value) {
  if (!value.exists()) return {};
  const auto quantity = read_quantity(value);
  if (!quantity) return {true, std::nullopt};
  return {true, static_cast<double>(quantity->nanos()) / 1e9 / GIBIBYTE};
}

// What the two lines are measured from: the usage (absent means 0) and the bounds (absent
// means none).
struct Measure {
  kube::Value cpu_usage;
  kube::Value memory_usage;
  kube::Value cpu_bound;
  kube::Value memory_bound;
};

Measure measure_of(const entity::Entity& entity) {
  Measure measure;
  const auto node = [&](const kube::Object& object, const std::optional<kube::Object>& metrics) {
    const auto capacity = object.status()["capacity"];
    measure.cpu_bound = capacity["cpu"];
    measure.memory_bound = capacity["memory"];
    if (metrics) {
      measure.cpu_usage = (*metrics)["usage"]["cpu"];
      measure.memory_usage = (*metrics)["usage"]["memory"];
    }
  };
  if (const auto* n = entity.get_if<entity::Entity::NodeWithMetric>()) {
    node(n->object, n->metrics);
  } else if (const auto* n = entity.get_if<entity::Entity::Node>()) {
    // A node opened without its metrics stream still shows its capacity.
    node(n->object, std::nullopt);
  } else if (const auto* c = entity.get_if<entity::Entity::ContainerWithMetric>()) {
    const auto limits = c->container["resources"]["limits"];
    measure.cpu_bound = limits["cpu"];
    measure.memory_bound = limits["memory"];
    if (c->metrics) {
      const auto name = c->container["name"].string_or("");
      for (const auto& entry : (*c->metrics)["containers"].items()) {
        if (entry["name"].string() != name) continue;
        measure.cpu_usage = entry["usage"]["cpu"];
        measure.memory_usage = entry["usage"]["memory"];
        break;
      }
    }
  }
  return measure;
}

std::string number(const std::optional<double>& value, const char* format) {
  return value ? fmt::format(fmt::runtime(format), *value) : std::string("-");
}

std::string percent(const std::optional<double>& usage, const std::optional<double>& bound) {
  if (!usage || !bound) return "-";
  return fmt::format("{:.1f}%", *usage / *bound * 100.0);
}

// A bound of 0 counts as none, as a missing one does.
bool bounded(const Amount& bound) { return bound.present && (!bound.value || *bound.value > 0.0); }

void show_bar(Progress& bar, const Amount& usage, const Amount& bound) {
  const bool known = usage.value.has_value() || !usage.present;
  bar.setVisible(bound.value.has_value() && known);
  if (bound.value) bar.set_range_and_value(*bound.value, usage.value.value_or(0.0));
}

}  // namespace

Metrics::Metrics(controls::style::Style style, QWidget* parent) : QWidget(parent), style_(std::move(style)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  const auto add_line = [&](const QString& name, const QString& text, common::text_field::ResizeTextView*& view,
                            Progress*& bar) {
    view = common::text_field::title_text_view_resizable(style_.detail.value_text, 12.0);
    view->setAccessibleName(name);
    view->set_text(text);
    bar = new Progress(style_);
    stack->addWidget(view);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(BAR_INSET, 0, 0, 0);
    row->addWidget(bar);
    row->addStretch(1);
    stack->addLayout(row);
  };
  add_line(QStringLiteral("CPU"), QStringLiteral("CPU:"), cpu_, cpu_bar_);
  add_line(QStringLiteral("Memory"), QStringLiteral("Memory:"), memory_, memory_bar_);
}

void Metrics::reload(const entity::Entity& entity) {
  const Measure measure = measure_of(entity);
  Amount cpu = millicores(measure.cpu_usage);
  if (!cpu.present) cpu.value = 0.0;
  Amount memory = gibibytes(measure.memory_usage);
  if (!memory.present) memory.value = 0.0;
  const Amount cpu_bound = millicores(measure.cpu_bound);
  const Amount memory_bound = gibibytes(measure.memory_bound);

  std::string cpu_text;
  if (bounded(cpu_bound)) {
    cpu_text = fmt::format("CPU: {}m/{}m ({})", number(cpu_bound.value, "{}"), number(cpu.value, "{:.0f}"),
                           percent(cpu.value, cpu_bound.value));
    show_bar(*cpu_bar_, cpu, cpu_bound);
  } else {
    cpu_text = fmt::format("CPU usage: {} (no limit)", number(cpu.value, "{:.2f}"));
    cpu_bar_->hide();
  }
  std::string memory_text;
  if (bounded(memory_bound)) {
    memory_text = fmt::format("Memory: {}Gb/{}Gb ({})", number(memory_bound.value, "{:.2f}"),
                              number(memory.value, "{:.2f}"), percent(memory.value, memory_bound.value));
    show_bar(*memory_bar_, memory, memory_bound);
  } else {
    memory_text = fmt::format("Memory usage: {}Gb (no limit)", number(memory.value, "{:.2f}"));
    memory_bar_->hide();
  }
  cpu_->set_text(QString::fromStdString(cpu_text));
  memory_->set_text(QString::fromStdString(memory_text));
}

}  // namespace elements::metrics
