#include "background/watcher/operations/concurrent_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include <boost/json.hpp>

#include "background/watcher/operations/list_order.h"
#include "background/watcher/operations/merge_keys.h"
#include "background/watcher/operations/stored_forms.h"
#include "kube/base64.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

bool absent(const json::value* value) { return value == nullptr || value->is_null(); }

json::value copy_of(const json::value* value) { return absent(value) ? json::value() : *value; }

// A double and an integer alike only where the double is that whole number.
bool same_number(double a, const json::value& b) {
  if (b.is_double()) return a == b.get_double();
  if (a != std::trunc(a)) return false;
  if (b.is_int64()) return a >= -0x1p63 && a < 0x1p63 && static_cast<std::int64_t>(a) == b.get_int64();
  return a >= 0 && a < 0x1p64 && static_cast<std::uint64_t>(a) == b.get_uint64();
}

bool same_number(const json::value& a, const json::value& b) {
  if (a.is_double()) return same_number(a.get_double(), b);
  if (b.is_double()) return same_number(b.get_double(), a);
  if (a.is_int64() && b.is_int64()) return a.get_int64() == b.get_int64();
  if (a.is_uint64() && b.is_uint64()) return a.get_uint64() == b.get_uint64();
  const auto& signed_one = a.is_int64() ? a : b;
  const auto& unsigned_one = a.is_int64() ? b : a;
  return signed_one.get_int64() >= 0 && static_cast<std::uint64_t>(signed_one.get_int64()) == unsigned_one.get_uint64();
}

bool same(const json::value* a, const json::value* b) {
  if (absent(a) || absent(b)) return absent(a) && absent(b);
  if (a->is_number() && b->is_number()) return same_number(*a, *b);
  if (a->kind() != b->kind()) return false;
  if (const auto* object = a->if_object()) {
    const auto& other = b->get_object();
    const auto alike = [&](const auto& field) { return same(&field.value(), other.if_contains(field.key())); };
    const auto only_null = [&](const auto& field) { return object->contains(field.key()) || field.value().is_null(); };
    return std::ranges::all_of(*object, alike) && std::ranges::all_of(other, only_null);
  }
  if (const auto* array = a->if_array()) {
    const auto& other = b->get_array();
    return array->size() == other.size() &&
           std::ranges::equal(*array, other, [](const json::value& x, const json::value& y) { return same(&x, &y); });
  }
  return *a == *b;
}

// An item's name in a list merged by `key`: its key field (or itself, in a set) where that is a
// string or an integer.
std::optional<std::string> item_name(const json::value& item, MergeKey key) {
  const json::value* named = &item;
  if (!key.field.empty()) {
    const auto* object = item.if_object();
    named = object != nullptr ? object->if_contains(key.field) : nullptr;
  }
  if (named == nullptr) return std::nullopt;
  if (const auto* text = named->if_string()) return "s" + std::string(*text);
  if (named->is_int64() || named->is_uint64()) return "n" + json::serialize(*named);
  return std::nullopt;
}

bool plain_value(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == ':';
  });
}

// "[name=web]", or "[example.com/guard]" in a set.
std::string item_step(const json::value& item, MergeKey key) {
  const json::value& named = key.field.empty() ? item : item.get_object().at(key.field);
  std::string value = json::serialize(named);
  if (const auto* text = named.if_string()) value = plain_value(*text) ? std::string(*text) : quoted_text(*text);
  return key.field.empty() ? "[" + value + "]" : "[" + std::string(key.field) + "=" + value + "]";
}

using Index = std::map<std::string, const json::value*>;

// The items of a list by name; nothing where an item has no name or two share one.
std::optional<Index> index_of(const json::value* list, MergeKey key) {
  Index index;
  if (absent(list)) return index;
  for (const auto& item : list->get_array()) {
    auto name = item_name(item, key);
    if (!name || !index.emplace(std::move(*name), &item).second) return std::nullopt;
  }
  return index;
}

// The names of a list's items in order, where index_of read them.
std::vector<std::string> names_of(const json::value* list, MergeKey key) {
  std::vector<std::string> names;
  if (absent(list)) return names;
  for (const auto& item : list->get_array()) names.push_back(*item_name(item, key));
  return names;
}

const json::value* find(const Index& index, const std::string& name) {
  const auto at = index.find(name);
  return at != index.end() ? at->second : nullptr;
}

bool object_or_absent(const json::value* value) { return absent(value) || value->is_object(); }
bool array_or_absent(const json::value* value) { return absent(value) || value->is_array(); }

// The three-way merge of the values the page showed (`base`), the user wrote (`mine`) and the
// cluster has now (`theirs`); null stands for absent. `keys` is the field's path without list
// items, `shown` its text.
class Merge {
 public:
  Merge(std::string_view api_version, std::string_view kind) : api_version_(api_version), kind_(kind) {}

  json::value value(const json::value* base, const json::value* mine, const json::value* theirs, FieldPath& keys,
                    const std::string& shown) {
    if (same(theirs, base)) return copy_of(mine);
    if (same(mine, base) || same(mine, theirs)) return copy_of(theirs);
    if (object_or_absent(base) && !absent(mine) && mine->is_object() && !absent(theirs) && theirs->is_object()) {
      return objects(base, mine->get_object(), theirs->get_object(), keys, shown);
    }
    if (array_or_absent(base) && !absent(mine) && mine->is_array() && !absent(theirs) && theirs->is_array()) {
      if (const auto key = merge_key(api_version_, kind_, keys)) {
        if (auto merged = list(base, *mine, *theirs, *key, keys, shown)) return std::move(*merged);
      }
    }
    conflicts_.push_back(shown);
    return copy_of(mine);
  }

  void conflict(std::string shown) {
    if (std::ranges::find(conflicts_, shown) == conflicts_.end()) conflicts_.push_back(std::move(shown));
  }
  std::vector<std::string> take_conflicts() { return std::move(conflicts_); }

 private:
  json::value objects(const json::value* base, const json::object& mine, const json::object& theirs, FieldPath& keys,
                      const std::string& shown) {
    const json::object* base_object = absent(base) ? nullptr : &base->get_object();
    json::object out;
    const auto take = [&](std::string_view key) {
      keys.emplace_back(key);
      json::value merged = value(base_object != nullptr ? base_object->if_contains(key) : nullptr, mine.if_contains(key),
                                 theirs.if_contains(key), keys, shown + key_step(key));
      keys.pop_back();
      if (!merged.is_null()) out[key] = std::move(merged);
    };
    for (const auto& field : mine) take(field.key());
    for (const auto& field : theirs) {
      if (!mine.contains(field.key())) take(field.key());
    }
    return out;
  }

  // The items merged one by one, in the order merged_order gives (list_order.h); nothing where
  // the items cannot be told apart by name.
  std::optional<json::value> list(const json::value* base, const json::value& mine, const json::value& theirs,
                                  MergeKey key, FieldPath& keys, const std::string& shown) {
    const auto base_items = index_of(base, key);
    const auto my_items = index_of(&mine, key);
    const auto their_items = index_of(&theirs, key);
    if (!base_items || !my_items || !their_items) return std::nullopt;
    std::map<std::string, json::value> merged;
    for (const auto& item : mine.get_array()) {
      auto name = *item_name(item, key);
      const json::value* was = find(*base_items, name);
      const json::value* now = find(*their_items, name);
      if (now != nullptr) {
        merged.emplace(std::move(name), value(was, &item, now, keys, shown + item_step(item, key)));
      } else if (was == nullptr) {
        merged.emplace(std::move(name), item);
      } else if (!same(&item, was)) {
        conflicts_.push_back(shown + item_step(item, key));
      }
    }
    for (const auto& [name, was] : *base_items) {
      const json::value* now = find(*their_items, name);
      if (!my_items->contains(name) && now != nullptr && !same(now, was)) {
        conflicts_.push_back(shown + item_step(*was, key));
      }
    }
    for (const auto& item : theirs.get_array()) {
      auto name = *item_name(item, key);
      if (!my_items->contains(name) && !base_items->contains(name)) merged.emplace(std::move(name), item);
    }
    std::set<std::string> kept;
    for (const auto& [name, item] : merged) kept.insert(name);
    const auto order = merged_order(names_of(base, key), names_of(&mine, key), names_of(&theirs, key), kept);
    if (!order) {
      conflicts_.push_back(shown + " (the order of its items)");
      return copy_of(&mine);
    }
    json::array out;
    for (const auto& name : *order) out.push_back(std::move(merged.at(name)));
    return out;
  }

  std::string_view api_version_;
  std::string_view kind_;
  std::vector<std::string> conflicts_;
};

// The key of a v1 Secret's data that a write at `path` of `value` stores: data.<key> itself,
// and the text of stringData.<key>, which the API server folds into data (and never returns).
std::optional<FieldPath> secret_data_path(const json::object& live, const FieldPath& path, const json::value& value) {
  if (path.size() != 2 || text_at(live, "kind") != "Secret" || text_at(live, "apiVersion") != "v1") return std::nullopt;
  if (path[0] == "data" || (path[0] == "stringData" && value.is_string())) return FieldPath{"data", path[1]};
  return std::nullopt;
}

// Two values of a Secret's data alike: base64 texts by the bytes they decode to (same_base64),
// anything else exactly.
bool same_data(const json::value* a, const json::value* b) {
  if (!absent(a) && !absent(b) && a->is_string() && b->is_string() &&
      same_base64(a->get_string(), b->get_string())) {
    return true;
  }
  return same(a, b);
}

void set_at(json::object& root, const FieldPath& path, json::value value) {
  json::object* node = &root;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    json::value& next = (*node)[path[i]];
    if (!next.is_object()) next = json::object();
    node = &next.get_object();
  }
  (*node)[path.back()] = std::move(value);
}

}  // namespace

std::expected<UserChanges, std::vector<std::string>> merge_concurrent_changes(const UserChanges& changes,
                                                                              const json::object& base,
                                                                              const json::object& live,
                                                                              StatusOnWrite status) {
  Merge merge(text_at(live, "apiVersion"), text_at(live, "kind"));
  UserChanges merged = changes;
  for (auto& field : merged.fields) {
    if ((is_status(field.path) && status == StatusOnWrite::Ignored) || set_by_server(field.path)) continue;
    if (const auto data_path = secret_data_path(live, field.path, field.value)) {
      const json::value written = field.path[0] == "stringData"
                                      ? json::value(kube::base64_encode(field.value.get_string()))
                                      : field.value;
      const json::value* now = value_at(live, *data_path);
      if (!same_data(now, value_at(base, *data_path)) && !same_data(now, &written)) {
        merge.conflict(path_text(*data_path));
      }
      continue;
    }
    const json::value* was = value_at(base, field.path);
    const json::value* now = value_at(live, field.path);
    if (same(now, was) || same(now, &field.value)) continue;
    FieldPath keys = field.path;
    field.value = merge.value(was, &field.value, now, keys, path_text(field.path));
    set_at(merged.patch, field.path, field.value);
  }
  auto conflicts = merge.take_conflicts();
  if (!conflicts.empty()) return std::unexpected(std::move(conflicts));
  return merged;
}

}  // namespace watcher::operations
