#include "app/elements/detail_tables/details_dynamic_table.h"

#include <utility>

#include "app/controls/table/table_feed.h"
#include "app/elements/detail_tables/details_static_table.h"
#include "background/watcher/background.h"

namespace elements::detail_tables {

namespace {

row_set::RowSet rows_of(const std::shared_ptr<watcher::Background>& backend, const entity::EntityType& entity_type) {
  return backend != nullptr ? backend->take_row_set(entity_type) : row_set::RowSet(entity_type);
}

}  // namespace

DetailsDynamicTable::DetailsDynamicTable(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                                         entity::EntityType entity_type, QObject* target,
                                         std::shared_ptr<controls::table::TableActions> actions, QWidget* parent)
    : QWidget(parent), background_(std::move(background)), entity_type_(std::move(entity_type)) {
  const auto backend = background_.lock();
  auto rows = rows_of(backend, entity_type_);
  table_ = new controls::table::Table(std::move(style), rows, std::move(actions));
  // A screen reader names the table by the kind it lists, as a list tab's.
  table_->setAccessibleName(QString::fromStdString(entity_type_.name()));
  set_navigation_target(*table_, target);
  if (backend != nullptr) {
    handler_id_ = controls::table::follow_rows(rows, *table_);
    following_ = true;
  }
  dress(*this, *table_);
}

DetailsDynamicTable::~DetailsDynamicTable() { stop(); }

void DetailsDynamicTable::stop() {
  if (!following_) return;
  following_ = false;
  if (const auto backend = background_.lock()) backend->drop_rowset_handler(entity_type_, handler_id_);
}

}  // namespace elements::detail_tables
