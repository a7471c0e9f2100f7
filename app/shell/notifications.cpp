/*
 * Shows a NotificationList as a list whose items are NotificationView widgets placed with
 * setIndexWidget. Inserted rows get a new view built from their entry, and changed rows refresh
 * their existing view. The delegate paints nothing and sizes each row from its view's
 * heightForWidth at the viewport's width. Changes of width or text schedule a relayout, so that
 * row heights follow the wrapped text.
 */
#include "app/shell/notifications.h"

#include <QResizeEvent>
#include <QStyledItemDelegate>

#include "app/shell/notification_view.h"

namespace shell {

namespace {

constexpr int INSET = 10;

// Every item is as wide as the list and as tall as its view needs at that width; the view
// draws the item.
class NotificationSizes final : public QStyledItemDelegate {
 public:
  explicit NotificationSizes(QListView& list) : QStyledItemDelegate(&list), list_(list) {}

  // Empty on purpose: the index widget covers the item and draws it.
  void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int width = list_.viewport()->width();
    const QWidget* view = list_.indexWidget(index);
    // A row that has no view yet is 0 pixels tall.
    return {width, view != nullptr ? view->heightForWidth(width) : 0};
  }

 private:
  QListView& list_;
};

}  // namespace

Notifications::Notifications(controls::style::Style style, QWidget* parent)
    : QListView(parent), style_(std::move(style)), items_(new NotificationList(this)) {
  setModel(items_);
  setItemDelegate(new NotificationSizes(*this));
  // Views are made only here, for inserted rows. A row replaced by add arrives as dataChanged and
  // keeps its view.
  connect(items_, &NotificationList::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { add_views(first, last); });
  connect(items_, &NotificationList::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last) { update_views(first.row(), last.row()); });
  setObjectName("notifications");
  setAccessibleName(QStringLiteral("Notifications"));
  setFrameShape(QFrame::NoFrame);
  // The margins keep every view INSET pixels from each edge. The sizes above use the viewport's
  // width, which is inside these margins.
  setViewportMargins(INSET, INSET, INSET, INSET);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, style_.background);
  palette.setColor(QPalette::Window, style_.background);
  setPalette(palette);
  setAutoFillBackground(true);
}

NotificationView* Notifications::item_view(int row) const {
  // The cast relies on add_views being the only place that sets index widgets. The result is null
  // for a row without a view.
  return static_cast<NotificationView*>(indexWidget(items_->index(row)));
}

void Notifications::add_views(int first, int last) {
  for (int row = first; row <= last; ++row) {
    // The view is created without a parent. setIndexWidget places it in the list's viewport.
    setIndexWidget(items_->index(row), new NotificationView(style_, items_->at(row)));
  }
}

void Notifications::update_views(int first, int last) {
  for (int row = first; row <= last; ++row) {
    // Rows without a view are skipped.
    if (auto* view = item_view(row)) view->set_notification(items_->at(row));
  }
  // The new text may wrap to another height.
  scheduleDelayedItemsLayout();
}

void Notifications::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Item heights follow the wrapped text, which follows the width.
  if (event->oldSize().width() != event->size().width()) scheduleDelayedItemsLayout();
}

}  // namespace shell
