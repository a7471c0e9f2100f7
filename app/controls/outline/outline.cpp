#include "app/controls/outline/outline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <optional>
#include <utility>

#include "app/controls/outline/custom_resource_groups.h"
#include "app/controls/outline/outline_delegate.h"
#include "app/controls/outline/outline_feed.h"
#include "app/controls/outline/outline_model.h"

namespace controls::outline {
namespace {

constexpr int INDENTATION = 16;
constexpr qreal SELECTION_INSET = 5.0;
constexpr qreal SELECTION_RADIUS = 6.0;

}  // namespace

Outline::Outline(style::Style style, std::vector<OutlineItem> base_items, row_set::RowSet crd_rows, QWidget* parent)
    : QTreeView(parent),
      style_(std::move(style)),
      base_items_(std::move(base_items)),
      crd_rows_(std::make_unique<row_set::RowSet>(std::move(crd_rows))),
      model_(new OutlineModel(base_items_, this)) {
  setModel(model_);
  setItemDelegate(new OutlineDelegate(style_, *model_, this));
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setIndentation(INDENTATION);
  setRootIsDecorated(true);
  setUniformRowHeights(false);
  setExpandsOnDoubleClick(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(false);
  QPalette colors = palette();
  colors.setColor(QPalette::Base, style_.background);
  setPalette(colors);
  // Subscribed before the first read: definitions listed in between would otherwise never show.
  crd_rows_->add_handler(outline_handler(*this));
  rebuild();
  expandAll();
}

Outline::~Outline() = default;

void Outline::set_target(QObject* target) { target_ = target; }

void Outline::reload(const row_set::HandleEvent&, const row_set::RowChange& change) {
  if (change.is<row_set::RowChange::Unchanged>()) return;
  rebuild();
}

void Outline::rebuild() {
  // Expansion and selection belong to kinds, not to row numbers: a group added or removed
  // before another must not open, close or select a different one.
  std::vector<std::pair<entity::EntityType, bool>> expanded;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex index = model_->index(row, 0);
    const auto* item = model_->item(index);
    if (item && item->is_group()) expanded.emplace_back(item->entity_type, isExpanded(index));
  }
  std::optional<entity::EntityType> selected;
  if (const auto* item = model_->item(currentIndex()); item && selectionModel()->isSelected(currentIndex())) {
    selected = item->entity_type;
  }

  auto items = base_items_;
  {
    const auto rows = crd_rows_->lock_rows();
    auto groups = custom_resource_groups(*rows);
    items.insert(items.end(), std::make_move_iterator(groups.begin()), std::make_move_iterator(groups.end()));
  }
  model_->set_items(std::move(items));

  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex index = model_->index(row, 0);
    const auto* item = model_->item(index);
    if (!item || !item->is_group()) continue;
    bool open = true;
    for (const auto& [kind, state] : expanded) {
      if (kind == item->entity_type) {
        open = state;
        break;
      }
    }
    setExpanded(index, open);
  }
  if (selected) {
    if (const QModelIndex index = index_of(*selected); index.isValid()) {
      // A row made current is scrolled to, and scrolling to a row opens its group: the kind is
      // selected again where it is, in a closed group as well.
      const bool scrolls = hasAutoScroll();
      setAutoScroll(false);
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      setAutoScroll(scrolls);
    }
  }
}

QModelIndex Outline::index_of(const entity::EntityType& kind) const {
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex group = model_->index(row, 0);
    if (model_->item(group)->entity_type == kind) return group;
    for (int child = 0; child < model_->rowCount(group); ++child) {
      const QModelIndex entry = model_->index(child, 0, group);
      if (model_->item(entry)->entity_type == kind) return entry;
    }
  }
  return {};
}

QRect Outline::disclosure_rect(const QModelIndex& index) const {
  const QRect item = visualRect(index);
  return {item.left() - indentation(), item.top(), indentation(), item.height()};
}

void Outline::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) {
    QTreeView::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const auto* item = model_->item(index);
  if (!item) return;
  if (item->is_group() && disclosure_rect(index).contains(pos)) {
    setExpanded(index, !isExpanded(index));
    return;
  }
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // A copy: the receiver may change what the sidebar shows.
  const entity::EntityType kind = item->entity_type;
  if (auto* target = dynamic_cast<OutlineTarget*>(target_.data())) target->outline_click(kind);
}

void Outline::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void Outline::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int depth = index.parent().isValid() ? 2 : 1;
  const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
  if (selectionModel()->isSelected(index)) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(row).adjusted(SELECTION_INSET, 0, -SELECTION_INSET, 0), SELECTION_RADIUS,
                        SELECTION_RADIUS);
    painter->fillPath(path, style_.outline.accent);
    painter->restore();
  }
  const int left = depth * indentation();
  drawBranches(painter, QRect(0, row.top(), left, row.height()), index);
  QStyleOptionViewItem content = option;
  content.rect = QRect(left, row.top(), row.width() - left, row.height());
  content.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  itemDelegateForIndex(index)->paint(painter, content, index);
}

void Outline::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const auto* item = model_->item(index);
  if (!item || !item->is_group()) return;
  // A chevron in the last indentation step: pointing right when closed, down when open.
  const QPointF centre(rect.right() + 1 - indentation() / 2.0, rect.center().y() + 0.5);
  const qreal half = 3.0;
  QPainterPath chevron;
  if (isExpanded(index)) {
    chevron.moveTo(centre + QPointF(-half, -half / 2));
    chevron.lineTo(centre + QPointF(0, half / 2));
    chevron.lineTo(centre + QPointF(half, -half / 2));
  } else {
    chevron.moveTo(centre + QPointF(-half / 2, -half));
    chevron.lineTo(centre + QPointF(half / 2, 0));
    chevron.lineTo(centre + QPointF(-half / 2, half));
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(style_.table.selection, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter->drawPath(chevron);
  painter->restore();
}

}  // namespace controls::outline
