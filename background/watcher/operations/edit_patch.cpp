#include "background/watcher/operations/edit_patch.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <boost/json.hpp>
#include <fmt/format.h>

namespace watcher::operations {
namespace {

namespace json = boost::json;

bool is_metadata_field(const FieldPath& path, std::string_view key) {
  return path.size() == 2 && path[0] == "metadata" && path[1] == key;
}

void compare(const json::object& from, const json::object& to, FieldPath& path, json::object& out,
             std::vector<FieldPath>& removed) {
  for (const auto& [key, before] : from) {
    const json::value* after = to.if_contains(key);
    if (after != nullptr && *after == before) continue;
    path.emplace_back(key);
    if (after == nullptr) {
      if (!is_metadata_field(path, "managedFields") && !is_metadata_field(path, "resourceVersion")) {
        out[key] = nullptr;
        removed.push_back(path);
      }
    } else if (before.is_object() && after->is_object()) {
      json::object changes;
      compare(before.get_object(), after->get_object(), path, changes, removed);
      if (!changes.empty()) out[key] = std::move(changes);
    } else {
      // A null written in the text removes the field, as in the patch.
      if (after->is_null()) removed.push_back(path);
      out[key] = *after;
    }
    path.pop_back();
  }
  for (const auto& [key, after] : to) {
    if (!from.contains(key)) out[key] = after;
  }
}

bool holds(const json::object& object, const FieldPath& path) {
  const json::object* node = &object;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const json::value* child = node->if_contains(path[i]);
    if (child == nullptr) return false;
    if (i + 1 == path.size()) return true;
    node = child->if_object();
    if (node == nullptr) return false;
  }
  return false;
}

// Why the server keeps a field the edit removed.
std::string_view reason(const FieldPath& path) {
  static constexpr std::array server_set{"uid",  "creationTimestamp", "generation", "deletionTimestamp",
                                         "deletionGracePeriodSeconds", "selfLink", "managedFields"};
  if (path.front() == "status") return "the status is written by the cluster, not by an edit";
  if (path.size() == 2 && path[0] == "metadata" &&
      std::ranges::find(server_set, std::string_view(path[1])) != server_set.end()) {
    return "set by the API server";
  }
  return "the API server keeps it, as a default or a field it does not let go";
}

bool plain_key(std::string_view key) {
  return !key.empty() && std::ranges::all_of(key, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// A key from the cluster as plain ASCII: quoted when it is not a simple name, every byte
// outside printable ASCII written as \xNN, so no key can fake lines or reverse the text.
std::string key_text(std::string_view key) {
  if (plain_key(key)) return std::string(key);
  std::string out = "[\"";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"]";
}

std::string path_text(const FieldPath& path) {
  std::string out;
  for (const auto& key : path) {
    const std::string text = key_text(key);
    if (!out.empty() && text.front() != '[') out += '.';
    out += text;
  }
  return out;
}

}  // namespace

EditPatch edit_patch(const json::object& live, const json::object& edited) {
  EditPatch result;
  FieldPath path;
  compare(live, edited, path, result.patch, result.removed);
  // The server refuses the save when the object changed (resourceVersion) or is another one
  // under the same name (uid) since the editor was opened.
  if (const auto* metadata = edited.if_contains("metadata"); metadata != nullptr && metadata->is_object()) {
    for (const std::string_view key : {"resourceVersion", "uid"}) {
      const json::value* value = metadata->get_object().if_contains(key);
      if (value == nullptr || !value->is_string()) continue;
      json::value& changes = result.patch["metadata"];
      if (!changes.is_object()) changes = json::object();
      changes.get_object()[key] = *value;
    }
  }
  return result;
}

std::vector<FieldPath> kept_fields(const std::vector<FieldPath>& removed, const json::object& answer) {
  std::vector<FieldPath> kept;
  std::ranges::copy_if(removed, std::back_inserter(kept), [&](const FieldPath& path) { return holds(answer, path); });
  return kept;
}

std::string kept_fields_text(const std::vector<FieldPath>& kept, std::size_t shown) {
  std::string out;
  for (std::size_t i = 0; i < kept.size() && i < shown; ++i) {
    if (!out.empty()) out += ", ";
    out += fmt::format("{} ({})", path_text(kept[i]), reason(kept[i]));
  }
  if (kept.size() > shown) out += fmt::format(" and {} more", kept.size() - shown);
  return out;
}

}  // namespace watcher::operations
