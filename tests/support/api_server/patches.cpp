#include "api_server/patches.h"

#include <algorithm>
#include <map>

#include <boost/json.hpp>

#include "api_server/json_equality.h"

namespace test_api {
namespace json = boost::json;
namespace {

bool is_directive(std::string_view key) {
  return key.starts_with("$setElementOrder/") || key.starts_with("$deleteFromPrimitiveList/") ||
         key == "$retainKeys" || key == "$patch";
}

bool named_list(const json::array& list) {
  return !list.empty() && std::ranges::all_of(list, [](const json::value& e) {
    return e.is_object() && e.get_object().contains("name") && e.get_object().at("name").is_string();
  });
}

const json::value* name_of(const json::value& element) {
  if (!element.is_object()) return nullptr;
  auto it = element.get_object().find("name");
  return it == element.get_object().end() ? nullptr : &it->value();
}

bool deletes(const json::value& element) {
  if (!element.is_object()) return false;
  auto it = element.get_object().find("$patch");
  return it != element.get_object().end() && it->value() == "delete";
}

// Field paths in the notation of managed fields: "f:<key>" and "k:{"name":<value>}".
using Path = std::vector<std::string>;

std::string element_segment(const json::value& name) { return "k:{\"name\":" + json::serialize(name) + "}"; }

// One step below a value that managed fields track apart: an object's member, or an item of a
// list whose items all have a name.
struct Part {
  std::string segment;
  const json::value* value;
};
using Parts = std::vector<Part>;

// A value without parts (a scalar, an empty object, another list) is one field.
Parts parts_of(const json::value& value) {
  Parts out;
  if (value.is_object()) {
    for (const auto& [key, child] : value.get_object()) out.push_back({"f:" + std::string(key), &child});
  } else if (value.is_array() && named_list(value.get_array())) {
    for (const auto& element : value.get_array()) out.push_back({element_segment(*name_of(element)), &element});
  }
  return out;
}

// The parts of an object that managed fields track: everything but identity and status, and of
// the metadata what clients write (a copy of its own, which the parts point into: it never moves).
class TrackedParts {
 public:
  explicit TrackedParts(const json::object& object) {
    for (const auto& [key, child] : object) {
      if (key == "apiVersion" || key == "kind" || key == "status") continue;
      if (key == "metadata" && child.is_object()) {
        for (const auto& [meta_key, meta_child] : child.get_object()) {
          if (meta_key == "labels" || meta_key == "annotations" || meta_key == "finalizers" ||
              meta_key == "ownerReferences") {
            metadata_.get_object()[meta_key] = meta_child;
          }
        }
        if (!metadata_.get_object().empty()) parts_.push_back({"f:metadata", &metadata_});
        continue;
      }
      parts_.push_back({"f:" + std::string(key), &child});
    }
  }
  TrackedParts(const TrackedParts&) = delete;
  TrackedParts& operator=(const TrackedParts&) = delete;

  const Parts& parts() const { return parts_; }

 private:
  json::value metadata_ = json::object();
  Parts parts_;
};

// The fields below one position, in the form of fieldsV1, from a value before a write to the
// value after it: those the write added or changed, and those it removed. A field itself is an
// empty object; an item of a list carries the "." of its own.
struct FieldChanges {
  json::object changed;
  json::object removed;
  bool changed_here = false;
  bool removed_here = false;
};

void attach(json::object& tree, const std::string& segment, json::object below, bool here) {
  if (below.empty() && !here) return;
  json::object& node = tree[segment].emplace_object();
  node = std::move(below);
  if (segment.starts_with("k:")) node["."] = json::object();
}

// The positions below two values at one position, by segment: what `now` has, then what only
// `was` had.
struct Pair {
  std::string segment;
  const json::value* was;
  const json::value* now;
};
std::vector<Pair> pairs_of(const Parts& was, const Parts& now) {
  std::map<std::string_view, const json::value*> before;
  for (const auto& part : was) before.emplace(part.segment, part.value);
  std::vector<Pair> out;
  for (const auto& part : now) {
    const auto found = before.find(part.segment);
    out.push_back({part.segment, found != before.end() ? found->second : nullptr, part.value});
    if (found != before.end()) before.erase(found);
  }
  for (const auto& part : was) {
    if (before.contains(part.segment)) out.push_back({part.segment, part.value, nullptr});
  }
  return out;
}

// A stack of its own holds the positions being compared: values nest as deeply as the decoder
// lets them.
FieldChanges changes_below(const Parts& was, const Parts& now) {
  struct Position {
    std::string segment;  // in the position above
    std::vector<Pair> below;
    std::size_t next = 0;
    FieldChanges out;
  };
  std::vector<Position> open(1);
  open.back().below = pairs_of(was, now);
  for (;;) {
    Position& top = open.back();
    if (top.next < top.below.size()) {
      Pair pair = std::move(top.below[top.next++]);
      const Parts was_parts = pair.was != nullptr ? parts_of(*pair.was) : Parts();
      const Parts now_parts = pair.now != nullptr ? parts_of(*pair.now) : Parts();
      const bool was_field = pair.was != nullptr && was_parts.empty();
      const bool now_field = pair.now != nullptr && now_parts.empty();
      Position position;
      position.segment = std::move(pair.segment);
      position.below = pairs_of(was_parts, now_parts);
      position.out.changed_here = now_field && (!was_field || !same_json(*pair.was, *pair.now));
      position.out.removed_here = was_field && !now_field;
      open.push_back(std::move(position));  // `top` is not used after it
      continue;
    }
    if (open.size() == 1) return std::move(top.out);
    Position done = std::move(top);
    open.pop_back();
    FieldChanges& above = open.back().out;
    attach(above.changed, done.segment, std::move(done.out.changed), done.out.changed_here);
    attach(above.removed, done.segment, std::move(done.out.removed), done.out.removed_here);
  }
}

// What a write from `before` to `after` changed of the tracked fields (an empty object for a
// new one).
FieldChanges changes_of(const json::object& before, const json::object& after) {
  const TrackedParts was(before);
  const TrackedParts now(after);
  return changes_below(was.parts(), now.parts());
}

bool tree_contains(const json::object& tree, const Path& path) {
  const json::object* node = &tree;
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto it = node->find(path[i]);
    if (it == node->end() || !it->value().is_object()) return false;
    node = &it->value().get_object();
    if (node->empty() && i + 1 < path.size()) return true;  // owns the whole value above
  }
  return true;
}

bool only_marker(const json::object& node) { return node.empty() || (node.size() == 1 && node.contains(".")); }

void tree_remove(json::object& node, const Path& path, std::size_t i) {
  auto it = node.find(path[i]);
  if (it == node.end() || !it->value().is_object()) return;
  if (i + 1 == path.size()) {
    node.erase(it);
    return;
  }
  json::object& child = it->value().get_object();
  if (child.empty()) return;
  tree_remove(child, path, i + 1);
  if (only_marker(child)) node.erase(path[i]);
}

// Removes from `tree` every field that `removing` (a tree in the same form) names, the value below
// it included, and what is left without a field of its own.
void subtract(json::object& tree, const json::object& removing) {
  for (const auto& [key, below] : removing) {
    const auto it = tree.find(key);
    if (key == "." || it == tree.end() || !it->value().is_object() || !below.is_object()) continue;
    if (below.get_object().empty()) {
      tree.erase(it);
      continue;
    }
    json::object& child = it->value().get_object();
    if (child.empty()) continue;  // owns the whole value above
    subtract(child, below.get_object());
    if (only_marker(child)) tree.erase(key);
  }
}

// The fields that `owned` records (the tree of a manager) and `kept` (the tree of an apply) does
// not: what an applier no longer applies. A null `kept` keeps nothing below.
void fields_gone(const json::object& owned, const json::object* kept, Path& path, std::vector<Path>& out) {
  for (const auto& [key, below] : owned) {
    if (key == ".") {
      if (kept == nullptr) out.push_back(path);
      continue;
    }
    const json::object* kept_below = nullptr;
    if (kept != nullptr) {
      const auto it = kept->find(key);
      if (it != kept->end() && it->value().is_object()) kept_below = &it->value().get_object();
    }
    path.push_back(key);
    if (below.is_object() && !below.get_object().empty()) {
      // An empty tree keeps the whole value below it.
      if (kept_below == nullptr || !kept_below->empty()) fields_gone(below.get_object(), kept_below, path, out);
    } else if (kept_below == nullptr) {
      out.push_back(path);
    }
    path.pop_back();
  }
}

json::value* step(json::value& value, const std::string& segment) {
  if (segment.starts_with("f:")) {
    if (!value.is_object()) return nullptr;
    auto it = value.get_object().find(std::string_view(segment).substr(2));
    return it == value.get_object().end() ? nullptr : &it->value();
  }
  if (!value.is_array()) return nullptr;
  for (auto& element : value.get_array()) {
    const json::value* name = name_of(element);
    if (name != nullptr && element_segment(*name) == segment) return &element;
  }
  return nullptr;
}

json::value* value_at(json::value& root, const Path& path) {
  json::value* node = &root;
  for (const auto& segment : path) {
    node = step(*node, segment);
    if (node == nullptr) return nullptr;
  }
  return node;
}

// The fields of an apply's `parts` (at `path`) that `owned` records (null: the whole value is
// owned) and that `live` holds with another value: the conflicts with that manager.
void conflicts_with(const json::object* owned, const Parts& parts, json::value* live, Path& path,
                    std::vector<Path>& out) {
  for (const auto& part : parts) {
    const json::object* owned_below = nullptr;
    if (owned != nullptr) {
      const auto it = owned->find(part.segment);
      if (it == owned->end() || !it->value().is_object()) continue;
      if (!it->value().get_object().empty()) owned_below = &it->value().get_object();
    }
    json::value* live_part = live != nullptr ? step(*live, part.segment) : nullptr;
    path.push_back(part.segment);
    if (const Parts below = parts_of(*part.value); below.empty()) {
      if (live_part != nullptr && !same_json(*live_part, *part.value)) out.push_back(path);
    } else {
      conflicts_with(owned_below, below, live_part, path, out);
    }
    path.pop_back();
  }
}

void remove_at(json::value& root, const Path& path) {
  if (path.empty()) return;
  json::value* parent = value_at(root, Path(path.begin(), path.end() - 1));
  if (parent == nullptr) return;
  const std::string& last = path.back();
  if (last.starts_with("f:") && parent->is_object()) {
    parent->get_object().erase(std::string_view(last).substr(2));
  } else if (parent->is_array()) {
    auto& list = parent->get_array();
    for (auto it = list.begin(); it != list.end(); ++it) {
      const json::value* name = name_of(*it);
      if (name != nullptr && element_segment(*name) == last) {
        list.erase(it);
        break;
      }
    }
  }
}

std::string path_text(const Path& path) {
  std::string out;
  for (const auto& segment : path) {
    if (segment.starts_with("f:")) {
      out += "." + segment.substr(2);
    } else {
      out += "[name=" + segment.substr(std::string("k:{\"name\":").size(), segment.size() - 11) + "]";
    }
  }
  return out;
}

json::array& managed_fields(json::object& object) {
  json::value& metadata = object["metadata"];
  if (!metadata.is_object()) metadata = json::object();
  json::value& managed = metadata.get_object()["managedFields"];
  if (!managed.is_array()) managed = json::array();
  return managed.get_array();
}

std::string text_of(const json::object& object, std::string_view key) {
  auto it = object.find(key);
  return it != object.end() && it->value().is_string() ? std::string(it->value().get_string()) : std::string();
}

json::object& entry_for(json::array& managed, const std::string& manager, const char* operation,
                        const std::string& api_version, const std::string& now) {
  // kube-apiserver tells the entries of an updater apart by API version as well; an applier
  // keeps one entry whatever version it applies.
  const bool by_version = std::string_view(operation) == "Update";
  for (auto& e : managed) {
    if (e.is_object() && text_of(e.get_object(), "manager") == manager &&
        text_of(e.get_object(), "operation") == operation &&
        (!by_version || text_of(e.get_object(), "apiVersion") == api_version)) {
      e.get_object()["time"] = now;
      e.get_object()["apiVersion"] = api_version;
      return e.get_object();
    }
  }
  managed.push_back(json::object{{"manager", manager},
                                 {"operation", operation},
                                 {"apiVersion", api_version},
                                 {"time", now},
                                 {"fieldsType", "FieldsV1"},
                                 {"fieldsV1", json::object()}});
  return managed.back().get_object();
}

json::object& fields_of(json::object& entry) {
  json::value& fields = entry["fieldsV1"];
  if (!fields.is_object()) fields = json::object();
  return fields.get_object();
}

void drop_empty_entries(json::array& managed) {
  for (auto it = managed.begin(); it != managed.end();) {
    const bool empty = it->is_object() && (!it->get_object().contains("fieldsV1") ||
                                           !it->get_object().at("fieldsV1").is_object() ||
                                           it->get_object().at("fieldsV1").get_object().empty());
    it = empty ? managed.erase(it) : it + 1;
  }
}

void merge(json::value& target, const json::value& patch, bool strategic) {
  if (!patch.is_object()) {
    target = patch;
    return;
  }
  if (!target.is_object()) target = json::object();
  auto& object = target.get_object();
  for (const auto& [key, value] : patch.get_object()) {
    if (strategic && is_directive(key)) continue;
    if (value.is_null()) {
      object.erase(key);
    } else if (strategic && value.is_array() && object.contains(key) && object.at(key).is_array() &&
               named_list(value.get_array())) {
      auto& list = object[key].get_array();
      if (!named_list(list) && !list.empty()) {
        list = value.get_array();
        continue;
      }
      for (const auto& element : value.get_array()) {
        auto found = std::ranges::find_if(list, [&](const json::value& e) { return *name_of(e) == *name_of(element); });
        if (deletes(element)) {
          if (found != list.end()) list.erase(found);
        } else if (found != list.end()) {
          merge(*found, element, true);
        } else {
          json::value added;
          merge(added, element, true);
          list.push_back(std::move(added));
        }
      }
    } else if (value.is_object()) {
      merge(object[key], value, strategic);
    } else {
      object[key] = value;
    }
  }
}

}  // namespace

void merge_patch(json::value& target, const json::value& patch) { merge(target, patch, false); }

void strategic_merge_patch(json::value& target, const json::value& patch) { merge(target, patch, true); }

std::optional<ApplyConflict> server_side_apply(json::object& live, const json::object& applied,
                                               const std::string& manager, bool forced, const std::string& now) {
  const TrackedParts tracked(applied);
  const std::string api_version = text_of(applied, "apiVersion");
  json::value live_value(live);
  json::array& managed = managed_fields(live_value.get_object());

  // (entry index, field) of every conflict, grouped by manager in the message.
  std::vector<std::pair<std::size_t, Path>> conflicts;
  for (std::size_t e = 0; e < managed.size(); ++e) {
    if (!managed[e].is_object()) continue;
    auto& entry = managed[e].get_object();
    if (text_of(entry, "manager") == manager && text_of(entry, "operation") == "Apply") continue;
    std::vector<Path> fields;
    Path path;
    conflicts_with(&fields_of(entry), tracked.parts(), &live_value, path, fields);
    for (auto& field : fields) conflicts.emplace_back(e, std::move(field));
  }
  if (!conflicts.empty() && !forced) {
    ApplyConflict conflict;
    std::map<std::string, std::vector<std::string>> by_owner;
    std::vector<std::string> owners;
    for (const auto& [e, field] : conflicts) {
      const auto& entry = managed[e].get_object();
      const std::string owner = "\"" + text_of(entry, "manager") + "\" using " + text_of(entry, "apiVersion");
      if (!by_owner.contains(owner)) owners.push_back(owner);
      by_owner[owner].push_back(path_text(field));
      conflict.causes.emplace_back("conflict with " + owner, path_text(field));
    }
    conflict.message = "Apply failed with " + std::to_string(conflicts.size()) +
                       (conflicts.size() == 1 ? " conflict: " : " conflicts: ");
    for (std::size_t i = 0; i < owners.size(); ++i) {
      const auto& fields = by_owner[owners[i]];
      if (i > 0) conflict.message += "\n";
      if (fields.size() == 1) {
        conflict.message += "conflict with " + owners[i] + ": " + fields.front();
      } else {
        conflict.message += "conflicts with " + owners[i] + ":";
        for (const auto& f : fields) conflict.message += "\n- " + f;
      }
    }
    return conflict;
  }
  for (const auto& [e, field] : conflicts) tree_remove(fields_of(managed[e].get_object()), field, 0);

  // Fields this manager applied before and no longer applies go, unless someone else owns them.
  json::object new_tree = changes_below({}, tracked.parts()).changed;
  json::object& entry = entry_for(managed, manager, "Apply", api_version, now);
  std::vector<Path> gone;
  Path scratch;
  fields_gone(fields_of(entry), &new_tree, scratch, gone);
  for (const auto& path : gone) {
    const bool owned_elsewhere = std::ranges::any_of(managed, [&](const json::value& other) {
      return other.is_object() && &other.get_object() != &entry && other.get_object().contains("fieldsV1") &&
             other.get_object().at("fieldsV1").is_object() &&
             tree_contains(other.get_object().at("fieldsV1").get_object(), path);
    });
    if (!owned_elsewhere) remove_at(live_value, path);
  }
  entry["fieldsV1"] = std::move(new_tree);
  drop_empty_entries(managed);

  json::value managed_copy = managed;
  strategic_merge_patch(live_value, json::value(applied));
  json::object& metadata = live_value.get_object()["metadata"].get_object();
  if (managed_copy.get_array().empty()) {
    metadata.erase("managedFields");
  } else {
    metadata["managedFields"] = std::move(managed_copy);
  }
  live = std::move(live_value.get_object());
  return std::nullopt;
}

void record_update(json::object& object, const json::object& before, const std::string& manager,
                   const std::string& now) {
  const FieldChanges changes = changes_of(before, object);
  if (changes.changed.empty() && changes.removed.empty()) return;
  json::array& managed = managed_fields(object);
  const std::string api_version = text_of(object, "apiVersion");
  json::object& entry = entry_for(managed, manager, "Update", api_version, now);
  for (auto& e : managed) {
    if (!e.is_object()) continue;
    json::object& tree = fields_of(e.get_object());
    subtract(tree, changes.removed);
    if (&e.get_object() == &entry) continue;
    subtract(tree, changes.changed);
  }
  json::value merged(fields_of(entry));
  merge_patch(merged, json::value(changes.changed));
  entry["fieldsV1"] = std::move(merged);
  drop_empty_entries(managed);
  if (managed.empty()) object["metadata"].get_object().erase("managedFields");
}

}  // namespace test_api
