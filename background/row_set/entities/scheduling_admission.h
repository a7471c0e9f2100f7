/*
 * Declares four cluster-scoped record types, each of which derives from entity::CommonFields for
 * its name, namespace, uid and creation time. Each one adds only the fields its table shows. Every
 * record is compared field by field through its defaulted operator==, so any field added here also
 * counts toward equality. The types are declared first and defined only after row_record.h is
 * included, because that header refers to them.
 */
#pragma once

// Row records of four small cluster-scoped kinds: priority classes, runtime classes and the two
// admission webhook configurations (by their number of webhooks).

#include <cstdint>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "kube/object_value.h"

namespace row_set::entities {
namespace priority_class {
// Declarations only; the full definitions follow the row_record.h include.
struct PriorityClass;
}
namespace runtime_class {
struct RuntimeClass;
}
namespace mutating_webhook_configuration {
struct MutatingWebhookConfiguration;
}
namespace validation_webhook_configuration {
struct ValidatingWebhookConfiguration;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace priority_class {

struct PriorityClass : entity::CommonFields {
  // spec value; 0 when it is missing or not a 32-bit integer.
  std::int32_t value = 0;
  bool global_default = false;
  // Kept as received; "" when absent.
  std::string preemption_policy;

  static PriorityClass from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const PriorityClass&) const = default;
};

}  // namespace priority_class

namespace runtime_class {

struct RuntimeClass : entity::CommonFields {
  // The runtime handler name; "" when absent.
  std::string handler;

  static RuntimeClass from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const RuntimeClass&) const = default;
};

}  // namespace runtime_class

// The columns both webhook configurations share.
std::vector<Column> webhook_columns();

namespace mutating_webhook_configuration {

struct MutatingWebhookConfiguration : entity::CommonFields {
  // The number of entries in the webhooks array; 0 when it is absent or not an array.
  std::uint32_t webhooks = 0;

  static MutatingWebhookConfiguration from_object(const kube::Value& object);
  // Delegates to the shared list, so both webhook tables keep the same three columns in step with
  // webhook_cells.
  static std::vector<Column> columns() { return webhook_columns(); }
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const MutatingWebhookConfiguration&) const = default;
};

}  // namespace mutating_webhook_configuration

namespace validation_webhook_configuration {

struct ValidatingWebhookConfiguration : entity::CommonFields {
  // Same meaning as MutatingWebhookConfiguration::webhooks.
  std::uint32_t webhooks = 0;

  static ValidatingWebhookConfiguration from_object(const kube::Value& object);
  static std::vector<Column> columns() { return webhook_columns(); }
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const ValidatingWebhookConfiguration&) const = default;
};

}  // namespace validation_webhook_configuration

}  // namespace row_set::entities
