#pragma once

// The grid of context cards of a Home window: cards of 320 by 60 pixels inside a 10-pixel
// margin, rows 5 pixels apart, as many cards per row as fit at least 50 pixels apart (the
// rows spread evenly across the width), scrolling vertically. Single selection. It takes the
// keyboard focus in the Home window; assistive tools see a list named "Contexts" whose items are
// the cards.

#include <functional>
#include <vector>

#include <QIcon>
#include <QWidget>

#include "app/controls/accessible/item_list.h"
#include "app/controls/style.h"
#include "background/context/context.h"

namespace shell {

class ContextItemView;

class ContextList : public QWidget, public controls::accessible::item_list::ItemList {
  Q_OBJECT

 public:
  static constexpr int INSET = 10;
  static constexpr int LINE_SPACING = 5;
  static constexpr int MIN_ITEM_SPACING = 50;

  explicit ContextList(controls::style::Style style, QWidget* parent = nullptr);

  // New cards for the shown contexts, which come sorted by name in descending order: card i
  // shows context n - 1 - i, so the cards read in ascending order. No card is selected.
  void set_contexts(const std::vector<context::Context>& contexts);
  const std::vector<ContextItemView*>& cards() const { return cards_; }

  void select(ContextItemView* card);
  ContextItemView* selected_card() const;

  // What a double click on a card does; it runs after the click's events, as it may replace
  // the whole view.
  void set_action(std::function<void(const context::Context&)> action) { action_ = std::move(action); }
  void double_click(ContextItemView* card);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  QAccessible::Role accessible_role() const override { return QAccessible::List; }
  QList<QWidget*> accessible_items() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Grid {
    int columns;
    int spacing;
  };
  static Grid grid_for(int width);
  void lay_out();

  controls::style::Style style_;
  QIcon icon_;
  std::vector<ContextItemView*> cards_;
  std::function<void(const context::Context&)> action_;
};

}  // namespace shell
