#pragma once

// Paths of fields inside an object, the kinds of fields a save treats apart, and how paths read
// in messages.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>
#include <fmt/format.h>

namespace watcher::operations {

// The keys from the object's root to one field.
using FieldPath = std::vector<std::string>;

// The value at `path`; nothing where a key is missing or a step is not a mapping.
const boost::json::value* value_at(const boost::json::object& object, std::span<const std::string> path);

// The text of `object`'s member `key`; empty where it is absent or not a string.
std::string_view text_at(const boost::json::object& object, std::string_view key);

// `object`'s member `key` as a mapping; nothing where it is absent or not a mapping.
const boost::json::object* object_at(const boost::json::object& object, std::string_view key);

bool is_status(const FieldPath& path);

// The fields of metadata that the API server sets and a write does not change.
bool set_by_server(const FieldPath& path);

// A text from the cluster as plain ASCII in double quotes, every byte outside printable ASCII
// written as \xNN, so that it can neither fake lines nor reverse the text.
std::string quoted_text(std::string_view text);

// One key as a step of a path's text: ".spec", or ["…"] for a key that is not a simple name.
std::string key_step(std::string_view key);

// "spec.template.spec": the steps of the keys, without the leading dot.
std::string path_text(const FieldPath& path);

// "a, b, c and 2 more": the texts of the first `shown` items, then how many more.
template <class Item, class Text>
std::string listed(const std::vector<Item>& items, std::size_t shown, Text text) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < shown; ++i) {
    if (!out.empty()) out += ", ";
    out += text(items[i]);
  }
  if (items.size() > shown) out += fmt::format(" and {} more", items.size() - shown);
  return out;
}

}  // namespace watcher::operations
