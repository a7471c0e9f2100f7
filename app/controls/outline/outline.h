#pragma once

// The sidebar of a work window: the fixed tree of resource kinds followed by one group per API
// group of the cluster's custom resource definitions. It rebuilds the groups from the
// definitions' row set whenever that reports a change; every group keeps its expanded or
// collapsed state across rebuilds by its kind (a new group starts expanded), and the selected
// row stays selected while its kind is shown. A click on a row selects it and hands its kind
// to the target; a click on a group's disclosure opens or closes the group.

#include <memory>
#include <vector>

#include <QPointer>
#include <QTreeView>

#include "app/controls/outline/outline_item.h"
#include "app/controls/style.h"

// The row model's heavy headers stay out of this widely included one (outline_feed.h has them).
namespace entity {
class Entity;
}
namespace row_set {
template <class E>
class BasicRowSet;
template <class E>
struct BasicHandleEvent;
struct RowChange;
using RowSet = BasicRowSet<entity::Entity>;
using HandleEvent = BasicHandleEvent<entity::Entity>;
}  // namespace row_set

namespace controls::outline {

class OutlineModel;

// What the target of the sidebar implements (the work view). It receives the kind of every
// clicked row, groups included; opening nothing for a group is the receiver's choice.
class OutlineTarget {
 public:
  virtual void outline_click(const entity::EntityType& kind) = 0;

 protected:
  ~OutlineTarget() = default;
};

class Outline final : public QTreeView {
  Q_OBJECT

 public:

  // Shows `base_items` followed by the groups already in `crd_rows` (the row set of the
  // definitions list), every group expanded, and follows the row set from then on.
  Outline(style::Style style, std::vector<OutlineItem> base_items, row_set::RowSet crd_rows,
          QWidget* parent = nullptr);
  ~Outline() override;

  // The receiver of clicks, held weakly; it must implement OutlineTarget.
  void set_target(QObject* target);

  // The handler of the definitions' row set: an unchanged table is ignored, every other change
  // rebuilds the tree from the rows.
  void reload(const row_set::HandleEvent& event, const row_set::RowChange& change);

  const OutlineModel& outline_model() const { return *model_; }
  // The first row showing `kind`; invalid when none does.
  QModelIndex index_of(const entity::EntityType& kind) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  void rebuild();
  // The disclosure area of a group row: the indentation left of its content.
  QRect disclosure_rect(const QModelIndex& index) const;

  style::Style style_;
  std::vector<OutlineItem> base_items_;
  std::unique_ptr<row_set::RowSet> crd_rows_;
  OutlineModel* model_;
  QPointer<QObject> target_;
};

}  // namespace controls::outline
