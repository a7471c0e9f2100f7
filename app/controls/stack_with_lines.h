#pragma once

// A stack of views with a hairline along its top and bottom edges (the path rows). The
// orientation, views and spacing are the caller's: use stack().

#include <QBoxLayout>
#include <QWidget>

#include "app/controls/style.h"

namespace controls::stack_with_lines {

class StackWithLines final : public QWidget {
 public:
  explicit StackWithLines(style::Style style, Qt::Orientation orientation = Qt::Horizontal,
                          QWidget* parent = nullptr);

  QBoxLayout& stack() { return *layout_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  style::Style style_;
  QBoxLayout* layout_;
};

}  // namespace controls::stack_with_lines
