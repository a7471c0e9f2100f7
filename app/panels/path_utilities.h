#pragma once

// Two small views of the path bars of list and detail tabs: the scroll view a breadcrumb sits
// in, and the spinner shown while a listing is under way.

#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace panels {

// A frameless scroll view without background that scrolls sideways (no bar is drawn) and
// never vertically. In a layout it may shrink to nothing: a breadcrumb gives way first.
// Assistive tools see it named "Path".
QScrollArea* path_scroll(QWidget* parent = nullptr);

// A small white spinner, 15 points, in a holder 25 points wide; created hidden. It turns only
// while shown.
class LoadSpinner final : public QWidget {
 public:
  static constexpr int SIZE = 15;
  static constexpr int WIDTH = 25;

  explicit LoadSpinner(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {WIDTH, SIZE}; }
  bool spinning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_{this};
  int step_ = 0;
};

}  // namespace panels
