/*
 * Turns scroll bars into thin rounded knobs on a transparent track and applies that look to scroll
 * areas. set_up_scroll_area removes the frame, adds a plain corner widget and styles both bars at
 * full strength. set_scroller_alpha can later restyle one bar at another strength, since each call
 * replaces that bar's whole style sheet. hide_scroller changes only the bar policy.
 */
#include "app/controls/scroll_view.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace controls::scroll_view {

namespace {

// The handle's 1px margin leaves the knob 6 pixels across, which the 3px radius rounds into a
// pill.
constexpr int BAR_WIDTH = 8;
constexpr double KNOB_ALPHA = 0.45;
constexpr double KNOB_HOVER_ALPHA = 0.65;

// Each knob colour is white at strength × alpha, printed to three decimals: at alpha 0.5 the
// resting knob gets 0.225 and the hovered one 0.325. The arrow buttons shrink to nothing, and the
// page areas stay unpainted so the track is see-through.
QString bar_sheet(qreal alpha) {
  const auto knob = [alpha](double strength) {
    return QStringLiteral("rgba(255, 255, 255, %1)").arg(QString::number(strength * alpha, 'f', 3));
  };
  return QStringLiteral(
             "QScrollBar { background: transparent; border: none; margin: 0; }"
             "QScrollBar:vertical { width: %1px; }"
             "QScrollBar:horizontal { height: %1px; }"
             "QScrollBar::handle { background: %2; border-radius: 3px; margin: 1px; }"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
             "QScrollBar::handle:vertical { min-height: 24px; }"
             "QScrollBar::handle:horizontal { min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
      .arg(BAR_WIDTH)
      .arg(knob(KNOB_ALPHA), knob(KNOB_HOVER_ALPHA));
}

}  // namespace

void set_up_scroll_area(QAbstractScrollArea& area) {
  area.setFrameShape(QFrame::NoFrame);
  // The corner between two scrollers stays the content's colour instead of a framed box.
  auto* corner = new QWidget(&area);
  // Parented to the area; without autofill it paints nothing, so the content behind shows through.
  corner->setAutoFillBackground(false);
  area.setCornerWidget(corner);
  set_scroller_alpha(*area.verticalScrollBar(), 1.0);
  set_scroller_alpha(*area.horizontalScrollBar(), 1.0);
}

// The last alpha given wins; 1.0 gives the plain 0.45 and 0.65 strengths.
void set_scroller_alpha(QScrollBar& bar, qreal alpha) { bar.setStyleSheet(bar_sheet(alpha)); }

// Only the policy changes; the bar keeps its range, so the content still scrolls.
void hide_scroller(QAbstractScrollArea& area, Qt::Orientation orientation) {
  if (orientation == Qt::Horizontal) {
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  } else {
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
}

ScrollView::ScrollView(QWidget* parent) : QScrollArea(parent) { set_up_scroll_area(*this); }

}  // namespace controls::scroll_view
