#pragma once

// A vertical stack laid out from the top down (detail, loading and not-found pages).

#include <QVBoxLayout>
#include <QWidget>

namespace elements::common::flipped_stack {

class FlippedStack final : public QWidget {
 public:
  explicit FlippedStack(QWidget* parent = nullptr);

  QVBoxLayout& stack() { return *layout_; }

 private:
  QVBoxLayout* layout_;
};

}  // namespace elements::common::flipped_stack
