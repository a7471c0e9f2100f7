#include "app/elements/detail_tables/details_static_table.h"

#include <utility>

#include <QBoxLayout>

#include "app/controls/hyper_link_event.h"

namespace elements::detail_tables {

namespace {
constexpr int HEIGHT = 500;
}  // namespace

void dress(QWidget& holder, controls::table::Table& table) {
  auto* stack = new QVBoxLayout(&holder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(&table);
  holder.setFixedHeight(HEIGHT);
  holder.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void set_navigation_target(controls::table::Table& table, QObject* target) {
  if (target == nullptr) return;
  table.set_target(target);
  QObject::connect(&table, &controls::table::Table::select_panel, target,
                   [target] { controls::hyper_link::send_select_panel(target); });
}

DetailsStaticTable::DetailsStaticTable(controls::style::Style style, entity::EntityType entity_type, QObject* target,
                                       QWidget* parent)
    : QWidget(parent), rows_(entity_type) {
  table_ = new controls::table::Table(std::move(style), rows_);
  // A screen reader names the table by what it lists, as a list tab's: a slice's endpoints, whose
  // kind has no display name of its own.
  table_->setAccessibleName(QStringLiteral("Endpoints"));
  set_navigation_target(*table_, target);
  dress(*this, *table_);
}

void DetailsStaticTable::reload(const entity::Entity& entity) {
  const auto* slice = entity.get_if<entity::Entity::EndpointSlice>();
  if (slice == nullptr) return;
  // One listing per copy: the rows it does not list again leave when it is done.
  const auto listed = rows_.entity_type();
  rows_.handle(row_set::HandleEvent::InitStart{listed});
  for (const auto& endpoint : slice->object["endpoints"].items())
    rows_.handle(row_set::HandleEvent::InitApply{
        entity::Entity::EndpointList{row_set::entities::endpoint::Endpoint::from_object(endpoint)}});
  rows_.handle(row_set::HandleEvent::InitDone{listed});
  table_->catch_up();
}

}  // namespace elements::detail_tables
