/*
 * Holds the helpers every record uses to build its rows: column lists, row identity and the usual
 * cells. namespace_cell shares one link target per namespace text through a per-thread table, so
 * rows in the same namespace reuse one target.
 */
#include "background/row_set/entities/table_view_entity.h"

#include <utility>

#include "background/entity/row_record.h"
#include "background/row_set/entities/shared_target.h"
#include "background/row_set/uuid_text.h"

namespace row_set::entities {

std::vector<Column> column_list(std::initializer_list<ColumnSpec> specs) {
  std::vector<Column> list;
  list.reserve(specs.size());
  // Column takes the width first, then a copy of the name.
  for (const auto& spec : specs) list.push_back(Column{spec.width, std::string(spec.name)});
  return list;
}

RowMeta row_meta(const entity::CommonFields& fields, entity::EntityType target) {
  return RowMeta{fields.name, uuid_text(fields.uid), fields.namespace_, std::move(target)};
}

CellView name_cell(std::string name, LinkTarget target) {
  return CellView::TitleLink{std::move(name), std::move(target)};
}

CellView namespace_cell(const std::optional<std::string>& namespace_) {
  // thread_local gives each thread its own table, so it needs no lock. shared_target clears the
  // table once it holds 256 entries.
  thread_local SharedTargets targets;
  // An absent namespace becomes "", and that text is both the displayed text and the table key.
  auto text = namespace_.value_or(std::string{});
  auto target = shared_target(targets, text, [&] { return entity::EntityType(entity::EntityType::Namespace{text}); });
  return CellView::TitleLink{std::move(text), std::move(target)};
}

CellView age_cell(kube::Time time) { return CellView::Age{time}; }

CellView title_cell(std::string text) { return CellView::Title{std::move(text)}; }

CellView count_cell(std::int64_t count) { return CellView::Title{std::to_string(count)}; }

}  // namespace row_set::entities
