#include "app/controls/tabs/tab_collection.h"

#include <boost/uuid/random_generator.hpp>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/controls/tabs/tab.h"
#include "app/controls/tabs/tab_drag.h"
#include "app/controls/tabs/tab_owner.h"

namespace controls::tabs {
namespace {

// One point of space after the last tab.
constexpr int TRAILING_INSET = 1;

// The strip a drag comes from, when it is a strip this one takes drops from.
TabCollection* drag_source(const QDropEvent& event, const TabCollection& destination) {
  auto* source = qobject_cast<TabCollection*>(event.source());
  const auto tab = dragged_tab(*event.mimeData());
  if (!source || !tab || tab->strip != source->id() || !accepts_drag_from(*source, destination)) return nullptr;
  return source;
}

}  // namespace

TabCollection::TabCollection(QObject* owner, style::Style style, QWidget* parent)
    : QScrollArea(parent),
      id_(boost::uuids::random_generator()()),
      style_(std::move(style)),
      owner_(owner),
      content_(new QWidget) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  setFixedHeight(Tab::HEIGHT);
  // No background of its own: the header shows through.
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  setWidget(content_);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setAccessibleName(QStringLiteral("Tabs"));
  relayout();
}

void TabCollection::add_tab(std::unique_ptr<Tab> tab) {
  tab->attach(style_, owner_.data());
  const auto id = tab->id();
  insert_tab(tabs_.size(), std::move(tab));
  select_tab(id);
}

void TabCollection::delete_tab(const boost::uuids::uuid& id) {
  std::erase_if(tabs_, [&](Tab* tab) {
    if (tab->id() != id) return false;
    tab->hide();
    tab->deleteLater();
    return true;
  });
  relayout();
}

void TabCollection::select_tab(const boost::uuids::uuid& id) { mark_selected(id); }

std::optional<boost::uuids::uuid> TabCollection::selected_tab() const {
  for (const auto* tab : tabs_) {
    if (tab->is_selected()) return tab->id();
  }
  return std::nullopt;
}

void TabCollection::scroll_to_end() {
  if (content_->width() > viewport()->width()) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
}

std::vector<boost::uuids::uuid> TabCollection::tab_ids() const {
  std::vector<boost::uuids::uuid> ids;
  ids.reserve(tabs_.size());
  for (const auto* tab : tabs_) ids.push_back(tab->id());
  return ids;
}

QList<QWidget*> TabCollection::accessible_items() const { return {tabs_.begin(), tabs_.end()}; }

std::unique_ptr<Tab> TabCollection::take_tab(std::size_t index) {
  if (index >= tabs_.size()) return nullptr;
  Tab* tab = tabs_[index];
  tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(index));
  tab->setParent(nullptr);
  relayout();
  return std::unique_ptr<Tab>(tab);
}

void TabCollection::insert_tab(std::size_t index, std::unique_ptr<Tab> tab) {
  Tab* raw = tab.release();
  raw->setParent(content_);
  tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(std::min(index, tabs_.size())), raw);
  raw->show();
  relayout();
}

std::size_t TabCollection::drop_index(QPoint viewport_pos) const {
  const double x = viewport_pos.x() + horizontalScrollBar()->value();
  const auto gap = static_cast<long>(std::lround(x / Tab::WIDTH));
  return static_cast<std::size_t>(std::clamp<long>(gap, 0, static_cast<long>(tabs_.size())));
}

void TabCollection::mark_selected(const boost::uuids::uuid& id) {
  for (auto* tab : tabs_) tab->set_selected(tab->id() == id);
  keep_selected_in_view();
}

void TabCollection::relayout() {
  for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->move(static_cast<int>(i) * Tab::WIDTH, 0);
  content_->resize(static_cast<int>(tabs_.size()) * Tab::WIDTH + TRAILING_INSET, Tab::HEIGHT);
  keep_selected_in_view();
}

void TabCollection::keep_selected_in_view() {
  const auto selected = std::find_if(tabs_.begin(), tabs_.end(), [](const Tab* tab) { return tab->is_selected(); });
  if (selected == tabs_.end()) return;
  const int left = static_cast<int>(selected - tabs_.begin()) * Tab::WIDTH;
  auto* bar = horizontalScrollBar();
  // A strip narrower than one tab shows the tab's start, where its icon and title begin.
  const int right_aligned = left + Tab::WIDTH - viewport()->width();
  bar->setValue(std::clamp(bar->value(), std::min(left, right_aligned), left));
}

void TabCollection::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  keep_selected_in_view();
}

std::optional<std::size_t> TabCollection::index_at(QPoint viewport_pos) const {
  const int x = viewport_pos.x() + horizontalScrollBar()->value();
  if (x < 0 || viewport_pos.y() < 0 || viewport_pos.y() >= Tab::HEIGHT) return std::nullopt;
  const auto index = static_cast<std::size_t>(x / Tab::WIDTH);
  if (index >= tabs_.size()) return std::nullopt;
  return index;
}

void TabCollection::mousePressEvent(QMouseEvent* event) {
  pressed_.reset();
  if (event->button() != Qt::LeftButton) return;
  const auto index = index_at(event->position().toPoint());
  if (!index) return;
  pressed_ = index;
  press_pos_ = event->position().toPoint();
  Tab* tab = tabs_[*index];
  // Taken before the selection may scroll the strip.
  press_in_tab_ = press_pos_ + QPoint(horizontalScrollBar()->value(), 0) - tab->pos();
  if (tab->is_selected()) return;
  const auto id = tab->id();
  mark_selected(id);
  if (auto* owner = tab_owner(owner_.data())) owner->select_tab(id);
}

void TabCollection::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - press_pos_).manhattanLength() < QApplication::startDragDistance()) return;
  const auto index = *pressed_;
  pressed_.reset();
  if (index < tabs_.size()) start_drag(index);
}

void TabCollection::start_drag(std::size_t index) {
  Tab* tab = tabs_[index];
  // The drag belongs to the strip: a drop may move the tab itself to another strip.
  auto* drag = new QDrag(this);
  drag->setMimeData(tab_mime_data({static_cast<std::uint64_t>(index), id_}).release());
  drag->setPixmap(tab->grab());
  drag->setHotSpot(press_in_tab_);
  drag->exec(Qt::MoveAction);
}

void TabCollection::wheelEvent(QWheelEvent* event) {
  // A vertical wheel scrolls the strip sideways.
  const QPoint delta = event->angleDelta();
  const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
  auto* bar = horizontalScrollBar();
  bar->setValue(bar->value() - step / 2);
  event->accept();
}

void TabCollection::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TabCollection::dragMoveEvent(QDragMoveEvent* event) {
  if (drag_source(*event, *this)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TabCollection::dropEvent(QDropEvent* event) {
  auto* source = drag_source(*event, *this);
  const auto tab = dragged_tab(*event->mimeData());
  if (!source || !tab) {
    event->ignore();
    return;
  }
  drop_tab(*source, static_cast<std::size_t>(tab->index), *this, drop_index(event->position().toPoint()));
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

}  // namespace controls::tabs
