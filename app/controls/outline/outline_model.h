#pragma once

// The sidebar tree as a Qt item model: top-level items and their children, one column. The
// model holds its own copy of the items; a rebuild replaces them whole.

#include <vector>

#include <QAbstractItemModel>

#include "app/controls/outline/outline_item.h"

namespace controls::outline {

class OutlineModel final : public QAbstractItemModel {
  Q_OBJECT

 public:

  explicit OutlineModel(std::vector<OutlineItem> items, QObject* parent = nullptr);

  // Replaces every item (a model reset).
  void set_items(std::vector<OutlineItem> items);
  const std::vector<OutlineItem>& items() const { return items_; }

  // The item of an index of this model; nullptr for an invalid index.
  const OutlineItem* item(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // The display name of the item's kind; for assistive tools, a custom resource's with its version.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<OutlineItem> items_;
};

}  // namespace controls::outline
