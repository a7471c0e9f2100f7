#pragma once

// The metrics element: how much CPU and memory an object uses against what it may use, one
// line of text and one bar each. A node is measured against its capacity, a container against
// its limits. Without a bound the line says so and its bar is hidden; a quantity that cannot
// be read shows as "-", never as a real 0.

#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/resize_text_view.h"
#include "app/elements/metrics/progress.h"

namespace elements::metrics {

class Metrics final : public QWidget, public common::reloader::ElementReloader {
 public:
  explicit Metrics(controls::style::Style style, QWidget* parent = nullptr);

  // Reads a node (with or without its metrics) and a container value; any other object shows
  // zero usage without bounds.
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  common::text_field::ResizeTextView& cpu() { return *cpu_; }
  common::text_field::ResizeTextView& memory() { return *memory_; }
  Progress& cpu_bar() { return *cpu_bar_; }
  Progress& memory_bar() { return *memory_bar_; }

 private:
  controls::style::Style style_;
  common::text_field::ResizeTextView* cpu_;
  Progress* cpu_bar_;
  common::text_field::ResizeTextView* memory_;
  Progress* memory_bar_;
};

}  // namespace elements::metrics
