#pragma once

// The scroll view used everywhere: no frame and thin dark scroll bars that match the theme on
// every desktop. The set-up functions also serve views that scroll by themselves (tables).

#include <QScrollArea>

class QAbstractScrollArea;
class QScrollBar;

namespace controls::scroll_view {

// No frame; both scroll bars thin, dark and fully drawn.
void set_up_scroll_area(QAbstractScrollArea& area);

// The bar drawn at `alpha` (0 to 1) of its usual strength.
void set_scroller_alpha(QScrollBar& bar, qreal alpha);

// The area still scrolls along `orientation` (wheel, touchpad, keys) but shows no bar there.
void hide_scroller(QAbstractScrollArea& area, Qt::Orientation orientation);

class ScrollView final : public QScrollArea {
 public:
  explicit ScrollView(QWidget* parent = nullptr);
};

}  // namespace controls::scroll_view
