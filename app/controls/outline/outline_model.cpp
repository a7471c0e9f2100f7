#include "app/controls/outline/outline_model.h"

#include <QString>

namespace controls::outline {
namespace {

// An index's internal id: 0 for a top-level item, else its parent's row plus one. The tree is
// two levels deep, so ids never point into the items and survive nothing but a reset.
constexpr quintptr TOP_LEVEL = 0;

}  // namespace

OutlineModel::OutlineModel(std::vector<OutlineItem> items, QObject* parent)
    : QAbstractItemModel(parent), items_(std::move(items)) {}

void OutlineModel::set_items(std::vector<OutlineItem> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

const OutlineItem* OutlineModel::item(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  const auto row = static_cast<std::size_t>(index.row());
  if (index.internalId() == TOP_LEVEL) return row < items_.size() ? &items_[row] : nullptr;
  const auto parent_row = static_cast<std::size_t>(index.internalId() - 1);
  if (parent_row >= items_.size()) return nullptr;
  const auto& children = items_[parent_row].children;
  return row < children.size() ? &children[row] : nullptr;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0) return {};
  if (!parent.isValid()) {
    return static_cast<std::size_t>(row) < items_.size() ? createIndex(row, 0, TOP_LEVEL) : QModelIndex{};
  }
  // Only top-level items have children.
  if (parent.internalId() != TOP_LEVEL) return {};
  const auto* group = item(parent);
  if (!group || static_cast<std::size_t>(row) >= group->children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == TOP_LEVEL) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, TOP_LEVEL);
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(items_.size());
  if (parent.column() != 0 || parent.internalId() != TOP_LEVEL) return 0;
  const auto* group = item(parent);
  return group ? static_cast<int>(group->children.size()) : 0;
}

int OutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
  const auto* found = item(index);
  if (!found) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(found->entity_type.name());
  // A custom resource is drawn with its version beside its kind, and so named for assistive
  // tools: one kind is listed once per version.
  const auto* custom = found->entity_type.get_if<entity::EntityType::CustomResourceDefinitionEntityList>();
  if (role == Qt::AccessibleTextRole && custom != nullptr) {
    return QString::fromStdString(custom->kind + ' ' + custom->version);
  }
  return {};
}

}  // namespace controls::outline
