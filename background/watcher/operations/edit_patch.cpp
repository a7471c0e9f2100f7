#include "background/watcher/operations/edit_patch.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "background/watcher/operations/json_equality.h"
#include "background/watcher/operations/schema_defaults.h"
#include "background/watcher/operations/server_defaults.h"
#include "background/watcher/operations/server_rules.h"
#include "background/watcher/operations/stored_forms.h"
#include "kube/quantity.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

bool is_metadata_field(const FieldPath& path, std::string_view key) {
  return path.size() == 2 && path[0] == "metadata" && path[1] == key;
}

// Not a field the user writes: the guard against concurrent writes, and what the page never shows.
bool is_guard(const FieldPath& path) {
  return is_metadata_field(path, "resourceVersion") || is_metadata_field(path, "managedFields");
}

// Each field keeps its whole path: past this depth a value added counts as one field, or a deep
// map written at once would take memory of its leaves times its depth (gigabytes at the 10,000
// levels the API server takes).
constexpr std::size_t MAX_LEAF_DEPTH = 100;

// Every leaf under a value the base did not have, so that a map others filled meanwhile
// conflicts only where the same keys were written.
void add_leaves(FieldPath& path, const json::value& value, std::vector<FieldChange>& fields) {
  const auto* object = value.if_object();
  if (object == nullptr || object->empty() || path.size() >= MAX_LEAF_DEPTH) {
    fields.push_back({path, value});
    return;
  }
  for (const auto& [key, child] : *object) {
    path.emplace_back(key);
    add_leaves(path, child, fields);
    path.pop_back();
  }
}

void compare(const json::object& from, const json::object& to, FieldPath& path, json::object& out,
             std::vector<FieldChange>& fields) {
  for (const auto& [key, before] : from) {
    const json::value* after = to.if_contains(key);
    if (after != nullptr && same_json(*after, before)) continue;
    path.emplace_back(key);
    if (!is_guard(path)) {
      if (after == nullptr) {
        out[key] = nullptr;
        fields.push_back({path, nullptr});
      } else if (before.is_object() && after->is_object()) {
        json::object changes;
        compare(before.get_object(), after->get_object(), path, changes, fields);
        if (!changes.empty()) out[key] = std::move(changes);
      } else {
        out[key] = *after;
        fields.push_back({path, *after});
      }
    }
    path.pop_back();
  }
  for (const auto& [key, after] : to) {
    if (from.contains(key)) continue;
    path.emplace_back(key);
    if (!is_guard(path)) {
      out[key] = after;
      add_leaves(path, after, fields);
    }
    path.pop_back();
  }
}

// What a Go field with omitempty leaves out: an absent value and a zero one read the same.
bool empty(const json::value* value) {
  if (value == nullptr) return true;
  switch (value->kind()) {
    case json::kind::null: return true;
    case json::kind::object: return value->get_object().empty();
    case json::kind::array: return value->get_array().empty();
    case json::kind::string: return value->get_string().empty();
    case json::kind::bool_: return !value->get_bool();
    case json::kind::int64: return value->get_int64() == 0;
    case json::kind::uint64: return value->get_uint64() == 0;
    case json::kind::double_: return value->get_double() == 0;
  }
  return false;
}

std::optional<kube::Quantity> quantity_of(const json::value& value) {
  if (const auto* text = value.if_string()) {
    if (auto quantity = kube::Quantity::parse(*text)) return *quantity;
    return std::nullopt;
  }
  if (value.is_number()) {
    if (auto quantity = kube::Quantity::parse(json::serialize(value))) return *quantity;
  }
  return std::nullopt;
}

// Scalars alike: numbers by value, and quantities by amount, times by instant and base64 by
// bytes, as the API server writes each in its canonical form ("1000m" becomes "1").
bool same_scalar(const json::value& a, const json::value& b) {
  if (a == b) return true;
  if (a.is_string() && b.is_string() &&
      (same_instant(a.get_string(), b.get_string()) || same_base64(a.get_string(), b.get_string()))) {
    return true;
  }
  if (a.is_number() && b.is_number()) {
    if (!a.is_double() && !b.is_double()) return false;  // two integers differ when == said so
    return a.to_number<double>() == b.to_number<double>();
  }
  if ((a.is_string() || a.is_number()) && (b.is_string() || b.is_number())) {
    const auto qa = quantity_of(a);
    const auto qb = quantity_of(b);
    return qa && qb && *qa == *qb;
  }
  return false;
}

// Whether `stored` holds what the user wrote: every key written with its value (the server may
// add defaults beside them), lists element by element.
bool holds_written(const json::value* stored, const json::value& written) {
  if (empty(&written)) return empty(stored);
  if (stored == nullptr) return false;
  if (const auto* object = written.if_object()) {
    const auto* stored_object = stored->if_object();
    if (stored_object == nullptr) return false;
    return std::ranges::all_of(*object, [&](const auto& field) {
      return holds_written(stored_object->if_contains(field.key()), field.value());
    });
  }
  if (const auto* array = written.if_array()) {
    const auto* stored_array = stored->if_array();
    if (stored_array == nullptr || stored_array->size() != array->size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!holds_written(&(*stored_array)[i], (*array)[i])) return false;
    }
    return true;
  }
  return same_scalar(*stored, written);
}

// Why the server did not take a change.
std::string_view reason(const NotTaken& field) {
  if (is_status(field.path)) return "the status is written by the cluster, not by an edit";
  if (set_by_server(field.path)) return "set by the API server";
  switch (field.how) {
    case NotTakenHow::Kept: return "the API server keeps it, as a default or a field it does not let go";
    case NotTakenHow::Defaulted: return "the API server set its default again";
    case NotTakenHow::KeptByRule: return "the API server keeps it on every update by its own rules";
    case NotTakenHow::Dropped: return "the API server does not store it";
    case NotTakenHow::Changed: return "the API server stored another value";
  }
  return {};
}

// How the API server came to hold a field the user deleted.
NotTakenHow kept_how(const json::object& answer, const json::object& edited, const FieldPath& path,
                     const json::value& stored, const json::object* schema) {
  if (is_server_default(answer, path, stored)) return NotTakenHow::Defaulted;
  if (schema != nullptr && is_schema_default(*schema, path, stored)) return NotTakenHow::Defaulted;
  if (kept_by_server_rule(answer, edited, path, stored)) return NotTakenHow::KeptByRule;
  return NotTakenHow::Kept;
}

}  // namespace

UserChanges user_changes(const json::object& base, const json::object& edited) {
  UserChanges changes;
  FieldPath path;
  compare(base, edited, path, changes.patch, changes.fields);
  return changes;
}

std::vector<NotTaken> not_taken(const UserChanges& changes, const json::object& edited, const json::object& answer,
                                const json::object* schema) {
  std::vector<NotTaken> fields;
  for (const auto& field : changes.fields) {
    const json::value* stored = value_at(answer, field.path);
    if (field.value.is_null()) {
      if (empty(stored) || replaced_through_string_data(answer, changes, field)) continue;
      fields.push_back({field.path, kept_how(answer, edited, field.path, *stored, schema)});
    } else if (!holds_written(stored, field.value) && !stored_as_data(answer, field)) {
      fields.push_back({field.path, empty(stored) ? NotTakenHow::Dropped : NotTakenHow::Changed});
    }
  }
  return fields;
}

std::string not_taken_text(const std::vector<NotTaken>& fields, std::size_t shown) {
  std::vector<NotTaken> kept;
  std::vector<NotTaken> written;
  for (const auto& field : fields) {
    const bool written_value = field.how == NotTakenHow::Dropped || field.how == NotTakenHow::Changed;
    (written_value ? written : kept).push_back(field);
  }
  const auto text = [](const NotTaken& field) { return fmt::format("{} ({})", path_text(field.path), reason(field)); };
  std::string out;
  if (!kept.empty()) {
    out = fmt::format("the server kept {} of the deleted fields: {}", kept.size(), listed(kept, shown, text));
  }
  if (!written.empty()) {
    if (!out.empty()) out += "; ";
    out += fmt::format("the server did not store {} of the written values as written: {}", written.size(),
                       listed(written, shown, text));
  }
  return out;
}

}  // namespace watcher::operations
