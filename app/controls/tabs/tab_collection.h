#pragma once

// The strip of tabs in a panel's header: fixed-size tabs side by side, scrolled horizontally
// (by the wheel or a horizontal swipe; no scroll bar is shown), keeping the selected tab in view
// whenever the selection, the tabs or the strip's width change. It keeps the order of its tabs
// and which one is selected, tells its owner when the user selects a tab or presses a close
// button, and lets the user drag a tab to another place in the strip or into the strip of
// another panel of the same window, where the open object moves along (tab_drag.h). Assistive
// tools see a list of page tabs named "Tabs", the tabs its only children.
//
// How a panel uses it:
//   auto* strip = new TabCollection(panel, style, header);        // panel implements TabOwner
//   strip->add_tab(std::make_unique<Tab>(view_id, title, icon, colour));   // selects it
//   strip->scroll_to_end();
//   strip->select_tab(id); strip->delete_tab(id); strip->selected_tab();

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QScrollArea>

#include "app/controls/accessible/item_list.h"
#include "app/controls/style.h"

namespace controls::tabs {

class Tab;

class TabCollection final : public QScrollArea, public accessible::item_list::ItemList {
  Q_OBJECT

 public:
  // `owner` receives the strip's calls while it exists; it must implement TabOwner.
  TabCollection(QObject* owner, style::Style style, QWidget* parent = nullptr);

  // Takes the tab over, appends it and makes it the only selected tab.
  void add_tab(std::unique_ptr<Tab> tab);
  // Removes every tab with the id; selects no other (what shows next is the owner's choice).
  void delete_tab(const boost::uuids::uuid& id);
  // Marks the tab with the id selected and every other unselected.
  void select_tab(const boost::uuids::uuid& id);
  // The first selected tab in strip order.
  std::optional<boost::uuids::uuid> selected_tab() const;
  // Brings the strip's trailing end into view when the tabs are wider than the strip.
  void scroll_to_end();

  // Two strips are the same strip exactly when their ids are equal.
  const boost::uuids::uuid& id() const { return id_; }
  const style::Style& style() const { return style_; }
  QObject* owner() const { return owner_.data(); }

  std::size_t count() const { return tabs_.size(); }
  Tab* tab_at(std::size_t index) const { return index < tabs_.size() ? tabs_[index] : nullptr; }
  std::vector<boost::uuids::uuid> tab_ids() const;

  // The moves of a drop (tab_drag.cpp): the tab leaves the strip unowned, or is inserted at
  // `index` (clamped to the end) as the strip's own.
  std::unique_ptr<Tab> take_tab(std::size_t index);
  void insert_tab(std::size_t index, std::unique_ptr<Tab> tab);

  // The gap between tabs nearest to a point of the viewport: 0 to count().
  std::size_t drop_index(QPoint viewport_pos) const;

  QAccessible::Role accessible_role() const override { return QAccessible::PageTabList; }
  QList<QWidget*> accessible_items() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void mark_selected(const boost::uuids::uuid& id);
  void relayout();
  // Scrolls the least that shows the whole selected tab (its start when the strip is narrower).
  void keep_selected_in_view();
  std::optional<std::size_t> index_at(QPoint viewport_pos) const;
  void start_drag(std::size_t index);

  boost::uuids::uuid id_;
  style::Style style_;
  QPointer<QObject> owner_;
  QWidget* content_;
  // Children of content_, in strip order.
  std::vector<Tab*> tabs_;
  std::optional<std::size_t> pressed_;
  QPoint press_pos_;
  // Where the press hit its tab.
  QPoint press_in_tab_;
};

}  // namespace controls::tabs
