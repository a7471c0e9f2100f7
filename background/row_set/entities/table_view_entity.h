#pragma once

// The common form of row records. Every list kind has one record type in its own namespace under
// row_set::entities (pod::Pod, node::Node …), built once from a received object and then only copied,
// compared and read. A record offers:
//
//   static T from_object(const kube::Value& object);  // never fails; missing values take defaults
//   static std::vector<Column> columns();             // TableViewEntity: the kind's columns
//   Row row() const;                                   // raw, identity, one cell per column
//   RowMeta row_meta() const;                          // identity: name, uid text, namespace, target
//   entity::EntityType target() const;                 // the single-object value that opens it
//   kube::ObjectMeta metadata() const;                 // name, namespace, uid text only
//   bool operator==(const T&) const;                   // every field
//
// Records start with entity::CommonFields (name, namespace, uid, created). A record header is
// included by background/entity/row_record.h, which background/entity/entity.h includes, so it must
// not include entity.h itself: it declares its record before including row_record.h and defines its
// row builders (which need the whole entity::Entity) in its .cpp file.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/column.h"
#include "background/row_set/row_data.h"
#include "background/row_set/row_meta.h"
#include "kube/time.h"

namespace entity {
struct CommonFields;  // background/entity/row_record.h
}

namespace row_set::entities {

// A table row of the program's entity type.
using Row = BasicRowData<entity::Entity>;

template <class T>
concept TableViewEntity = requires {
  { T::columns() } -> std::same_as<std::vector<Column>>;
};

// One column of a kind's column list: its id and, when it has one, its width in points.
struct ColumnSpec {
  std::string_view name;
  std::optional<double> width;
};

// A new column list in display order.
std::vector<Column> column_list(std::initializer_list<ColumnSpec> specs);

// The identity of a row: name, uid text and namespace of the record, and the value that opens it.
RowMeta row_meta(const entity::CommonFields& fields, entity::EntityType target);

// The usual cells.
// "name": the name, linking to the object.
CellView name_cell(std::string name, LinkTarget target);
// "namespace": the namespace text (empty when absent), linking to that namespace.
CellView namespace_cell(const std::optional<std::string>& namespace_);
// "age" and other times the table renders as elapsed time.
CellView age_cell(kube::Time time);
// Any other text.
CellView title_cell(std::string text);
// A count, as its decimal text.
CellView count_cell(std::int64_t count);

}  // namespace row_set::entities
