/*
 * Resolves key paths inside JSON objects, reads single members by key, sorts paths into status and
 * server-set metadata, and turns paths into message text. path_text joins key_step results, and
 * key_step uses plain_key to choose between a dotted step and a bracketed step quoted by
 * quoted_text.
 */
#include "background/watcher/operations/field_path.h"

#include <algorithm>
#include <array>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace watcher::operations {
namespace {

// set_by_server compares only a metadata path's second key with these names, so any deeper path
// under them counts too.
constexpr std::array SERVER_SET{"uid",        "creationTimestamp", "generation",    "deletionTimestamp",
                                "deletionGracePeriodSeconds", "selfLink", "managedFields", "resourceVersion"};

// The empty key is not plain, so it is shown as [""] rather than as a bare dot.
bool plain_key(std::string_view key) {
  return !key.empty() && std::ranges::all_of(key, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

// An empty path returns nothing rather than the root, since `value` starts null.
const boost::json::value* value_at(const boost::json::object& object, std::span<const std::string> path) {
  const boost::json::object* node = &object;
  const boost::json::value* value = nullptr;
  for (const auto& key : path) {
    if (node == nullptr) return nullptr;
    value = node->if_contains(key);
    if (value == nullptr) return nullptr;
    // A non-object value ends the descent. For {"spec":{"replicas":3}}, ["spec","replicas"] gives
    // 3, but ["spec","replicas","x"] gives nothing at the next step.
    node = value->if_object();
  }
  return value;
}

std::string_view text_at(const boost::json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  const auto* text = value != nullptr ? value->if_string() : nullptr;
  return text != nullptr ? std::string_view(*text) : std::string_view();
}

const boost::json::object* object_at(const boost::json::object& object, std::string_view key) {
  const auto* value = object.if_contains(key);
  return value != nullptr ? value->if_object() : nullptr;
}

bool is_status(const FieldPath& path) { return !path.empty() && path[0] == "status"; }

bool set_by_server(const FieldPath& path) {
  return path.size() >= 2 && path[0] == "metadata" &&
         std::ranges::find(SERVER_SET, std::string_view(path[1])) != SERVER_SET.end();
}

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x7f up include DEL and every byte of a multibyte UTF-8 character, so "é" comes
    // out as \xC3\xA9.
    if (byte < 0x20 || byte >= 0x7f) {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

std::string key_step(std::string_view key) {
  return plain_key(key) ? "." + std::string(key) : "[" + quoted_text(key) + "]";
}

std::string path_text(const FieldPath& path) {
  std::string out;
  for (const auto& key : path) out += key_step(key);
  // Only the dot of a leading plain key is dropped. ["metadata","a b"] reads metadata["a b"], and
  // ["a b"] alone stays ["a b"].
  if (out.starts_with('.')) out.erase(0, 1);
  return out;
}

}  // namespace watcher::operations
