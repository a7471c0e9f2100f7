#include "api_server/patches.h"

#include <algorithm>
#include <map>

#include <boost/json.hpp>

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

struct Leaf {
  Path path;
  const json::value* value;
};

std::string element_segment(const json::value& name) { return "k:{\"name\":" + json::serialize(name) + "}"; }

void collect(const json::value& value, Path& path, std::vector<Leaf>& out) {
  if (value.is_object() && !value.get_object().empty()) {
    for (const auto& [key, child] : value.get_object()) {
      path.push_back("f:" + std::string(key));
      collect(child, path, out);
      path.pop_back();
    }
  } else if (value.is_array() && named_list(value.get_array())) {
    for (const auto& element : value.get_array()) {
      path.push_back(element_segment(*name_of(element)));
      collect(element, path, out);
      path.pop_back();
    }
  } else {
    out.push_back({path, &value});
  }
}

// The fields that managed fields track: everything but identity and status.
std::vector<Leaf> leaves_of(const json::object& object) {
  std::vector<Leaf> out;
  Path path;
  for (const auto& [key, child] : object) {
    if (key == "apiVersion" || key == "kind" || key == "status") continue;
    if (key == "metadata" && child.is_object()) {
      for (const auto& [meta_key, meta_child] : child.get_object()) {
        if (meta_key != "labels" && meta_key != "annotations" && meta_key != "finalizers" &&
            meta_key != "ownerReferences") {
          continue;
        }
        path = {"f:metadata", "f:" + std::string(meta_key)};
        collect(meta_child, path, out);
      }
      continue;
    }
    path = {"f:" + std::string(key)};
    collect(child, path, out);
  }
  return out;
}

json::object tree_of(const std::vector<Leaf>& leaves) {
  json::object tree;
  for (const auto& leaf : leaves) {
    json::object* node = &tree;
    for (const auto& segment : leaf.path) {
      json::value& child = (*node)[segment];
      if (!child.is_object()) child = json::object();
      node = &child.get_object();
      if (segment.starts_with("k:")) (*node)["."] = json::object();
    }
  }
  return tree;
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

void tree_leaves(const json::object& node, Path& path, std::vector<Path>& out) {
  for (const auto& [key, child] : node) {
    if (key == ".") {
      out.push_back(path);
      continue;
    }
    path.emplace_back(key);
    if (child.is_object() && !child.get_object().empty()) {
      tree_leaves(child.get_object(), path, out);
    } else {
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
  const auto leaves = leaves_of(applied);
  const std::string api_version = text_of(applied, "apiVersion");
  json::value live_value(live);
  json::array& managed = managed_fields(live_value.get_object());

  // (entry index, leaf index) of every conflict, grouped by manager in the message.
  std::vector<std::pair<std::size_t, std::size_t>> conflicts;
  for (std::size_t e = 0; e < managed.size(); ++e) {
    if (!managed[e].is_object()) continue;
    auto& entry = managed[e].get_object();
    if (text_of(entry, "manager") == manager && text_of(entry, "operation") == "Apply") continue;
    const json::object& tree = fields_of(entry);
    for (std::size_t l = 0; l < leaves.size(); ++l) {
      if (!tree_contains(tree, leaves[l].path)) continue;
      const json::value* current = value_at(live_value, leaves[l].path);
      if (current != nullptr && *current != *leaves[l].value) conflicts.emplace_back(e, l);
    }
  }
  if (!conflicts.empty() && !forced) {
    ApplyConflict conflict;
    std::map<std::string, std::vector<std::string>> by_owner;
    std::vector<std::string> owners;
    for (const auto& [e, l] : conflicts) {
      const auto& entry = managed[e].get_object();
      const std::string owner = "\"" + text_of(entry, "manager") + "\" using " + text_of(entry, "apiVersion");
      if (!by_owner.contains(owner)) owners.push_back(owner);
      by_owner[owner].push_back(path_text(leaves[l].path));
      conflict.causes.emplace_back("conflict with " + owner, path_text(leaves[l].path));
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
  for (const auto& [e, l] : conflicts) tree_remove(fields_of(managed[e].get_object()), leaves[l].path, 0);

  // Fields this manager applied before and no longer applies go, unless someone else owns them.
  json::object new_tree = tree_of(leaves);
  json::object& entry = entry_for(managed, manager, "Apply", api_version, now);
  std::vector<Path> previous;
  Path scratch;
  tree_leaves(fields_of(entry), scratch, previous);
  for (const auto& path : previous) {
    if (tree_contains(new_tree, path)) continue;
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
  // The leaves point into `object`; once it changes below, only their paths are read.
  const auto old_leaves = leaves_of(before);
  const auto new_leaves = leaves_of(object);
  std::map<Path, const json::value*> old_values;
  for (const auto& leaf : old_leaves) old_values.emplace(leaf.path, leaf.value);
  std::vector<Leaf> changed;  // added or modified
  for (const auto& leaf : new_leaves) {
    auto it = old_values.find(leaf.path);
    if (it == old_values.end() || *it->second != *leaf.value) changed.push_back(leaf);
    if (it != old_values.end()) old_values.erase(it);
  }
  // What is left was removed.
  if (changed.empty() && old_values.empty()) return;
  json::array& managed = managed_fields(object);
  const std::string api_version = text_of(object, "apiVersion");
  json::object& entry = entry_for(managed, manager, "Update", api_version, now);
  for (auto& e : managed) {
    if (!e.is_object()) continue;
    json::object& tree = fields_of(e.get_object());
    for (const auto& [path, value] : old_values) tree_remove(tree, path, 0);
    if (&e.get_object() == &entry) continue;
    for (const auto& leaf : changed) tree_remove(tree, leaf.path, 0);
  }
  json::value merged(fields_of(entry));
  merge_patch(merged, tree_of(changed));
  entry["fieldsV1"] = std::move(merged);
  drop_empty_entries(managed);
  if (managed.empty()) object["metadata"].get_object().erase("managedFields");
}

}  // namespace test_api
