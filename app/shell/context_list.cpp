/*
 * Lays out context cards as a wrapping grid and keeps at most one selected. set_contexts replaces
 * every card; grid_for derives columns and spacing from a width; lay_out places cards by index
 * after a replacement and on each resize; heightForWidth tells the scroll area how tall the grid
 * is at a given width. The double-click action is queued, so it runs after the current events are
 * done.
 */
#include "app/shell/context_list.h"

#include <algorithm>

#include "app/shell/context_item_view.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"

namespace shell {

namespace {
constexpr int CARD_WIDTH = ContextItemView::SIZE.width();
constexpr int CARD_HEIGHT = ContextItemView::SIZE.height();
}  // namespace

ContextList::ContextList(controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), icon_(app::symbols::image_icon(assets::CONTEXT_BLUE)) {
  setObjectName("context_list");
  // The scroll area reads height-for-width from the size policy.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Contexts"));
}

void ContextList::set_contexts(const std::vector<context::Context>& contexts) {
  for (ContextItemView* card : cards_) {
    // Old cards are hidden at once but deleted later, so a card whose own event led here is not
    // deleted under its handler.
    card->hide();
    card->deleteLater();
  }
  cards_.clear();
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
    auto* card = new ContextItemView(style_, *it, icon_, this);
    cards_.push_back(card);
  }
  lay_out();
  for (ContextItemView* card : cards_) card->show();
  updateGeometry();
}

void ContextList::select(ContextItemView* card) {
  for (ContextItemView* each : cards_) each->set_selected(each == card);
}

ContextItemView* ContextList::selected_card() const {
  const auto it = std::find_if(cards_.begin(), cards_.end(), [](const ContextItemView* card) { return card->selected(); });
  return it == cards_.end() ? nullptr : *it;
}

void ContextList::double_click(ContextItemView* card) {
  QMetaObject::invokeMethod(
      this, [this, context = card->context()] { if (action_) action_(context); }, Qt::QueuedConnection);
}

QList<QWidget*> ContextList::accessible_items() const { return {cards_.begin(), cards_.end()}; }

// Width 800: room 780, columns (780 + 50) / 370 = 2, spacing (780 - 640) / 1 = 140. Width 1200: 3
// columns, spacing 110. Width 300: no column fits, so 1 column and spacing raised to 50.
ContextList::Grid ContextList::grid_for(int width) {
  const int room = std::max(0, width - 2 * INSET);
  const int columns = std::max(1, (room + MIN_ITEM_SPACING) / (CARD_WIDTH + MIN_ITEM_SPACING));
  const int spacing = columns > 1 ? (room - columns * CARD_WIDTH) / (columns - 1) : 0;
  return {columns, std::max(spacing, MIN_ITEM_SPACING)};
}

int ContextList::heightForWidth(int width) const {
  if (cards_.empty()) return 0;
  const int columns = grid_for(width).columns;
  const int rows = (static_cast<int>(cards_.size()) + columns - 1) / columns;
  // Five cards in 2 columns make 3 rows: 20 + 3 * 60 + 2 * 5 = 210.
  return 2 * INSET + rows * CARD_HEIGHT + (rows - 1) * LINE_SPACING;
}

QSize ContextList::sizeHint() const {
  // The preferred width fits one column: 340.
  const int width = 2 * INSET + CARD_WIDTH;
  return {width, heightForWidth(width)};
}

void ContextList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out();
}

void ContextList::lay_out() {
  const Grid grid = grid_for(width());
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const int column = static_cast<int>(i) % grid.columns;
    const int row = static_cast<int>(i) / grid.columns;
    cards_[i]->move(INSET + column * (CARD_WIDTH + grid.spacing), INSET + row * (CARD_HEIGHT + LINE_SPACING));
  }
}

}  // namespace shell
