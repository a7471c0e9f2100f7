/*
 * Reads the fieldValidation parameter and drops unknown fields. A Walk follows a JSON value and a
 * FieldNode tree in step and erases object members that the node does not name, unless the node
 * keeps unknowns. It records each dropped member's path in the chosen style. The path is one
 * string that grows on entry to a member or item and is cut back to a saved length on exit, so
 * siblings never see each other's segments.
 */
#include "api_server/field_validation.h"

#include <algorithm>

#include <boost/json.hpp>

#include "api_server/strict_decoding.h"

namespace test_api {
namespace json = boost::json;
namespace {

class Walk {
 public:
  Walk(bool sorted_members, PathStyle style) : sorted_(sorted_members), style_(style) {}

  void value(json::value& v, const FieldNode& node) {
    switch (node.shape) {
      case FieldNode::Shape::Object:
        if (v.is_object()) object(v.get_object(), node);
        break;
      case FieldNode::Shape::Map:
        // Labels and the like: a map of scalars has nothing to drop.
        if (!v.is_object() || node.element == nullptr || node.element->shape == FieldNode::Shape::Scalar) break;
        for (const std::string& key : keys_of(v.get_object())) {
          const std::size_t mark = enter_member(key);
          value(v.get_object()[key], *node.element);
          path_.resize(mark);
        }
        break;
      case FieldNode::Shape::List:
        if (!v.is_array() || node.element == nullptr) break;
        for (std::size_t i = 0; i < v.get_array().size(); ++i) {
          const std::size_t mark = enter_item(v.get_array()[i], i);
          value(v.get_array()[i], *node.element);
          path_.resize(mark);
        }
        break;
      case FieldNode::Shape::Scalar:
      case FieldNode::Shape::Open:
        break;
    }
  }

  std::vector<std::string> dropped() && { return std::move(dropped_); }

 private:
  void object(json::object& o, const FieldNode& node) {
    // Keys are copied first so that erasing a member inside the loop cannot invalidate the
    // iteration.
    for (const std::string& key : keys_of(o)) {
      const std::size_t mark = enter_member(key);
      if (auto known = node.fields.find(key); known != node.fields.end()) {
        value(o[key], *known->second);
      } else if (!node.keep_unknown) {
        // The path is recorded before the erase; a dropped member's contents are not walked, so
        // only its own path is reported.
        dropped_.push_back(path_);
        o.erase(key);
      }
      path_.resize(mark);
    }
  }

  std::vector<std::string> keys_of(const json::object& o) const {
    std::vector<std::string> keys;
    keys.reserve(o.size());
    for (const auto& member : o) keys.emplace_back(member.key());
    if (sorted_) std::ranges::sort(keys);
    return keys;
  }

  std::size_t enter_member(std::string_view key) {
    const std::size_t mark = path_.size();
    // In Decoder style the first segment has no leading dot ("spec.x"), while Apply style puts a
    // dot before every member (".spec.x").
    if (style_ == PathStyle::Apply || !path_.empty()) path_ += '.';
    path_ += key;
    return mark;
  }

  std::size_t enter_item(const json::value& item, std::size_t index) {
    const std::size_t mark = path_.size();
    // Items add no dot: "spec.containers" becomes "spec.containers[0]".
    path_ += item_path(item, index, style_);
    return mark;
  }

  bool sorted_;
  PathStyle style_;
  std::string path_;
  std::vector<std::string> dropped_;
};

}  // namespace

std::expected<FieldValidation, ApiError> read_field_validation(std::string_view value, std::string_view options_kind) {
  // An absent parameter arrives as an empty string and means Warn.
  if (value.empty() || value == "Warn") return FieldValidation::Warn;
  if (value == "Strict") return FieldValidation::Strict;
  if (value == "Ignore") return FieldValidation::Ignore;
  // field.NotSupported with the allowed values of a sets.String, listed sorted.
  ApiError e = ApiError::invalid("meta.k8s.io", std::string(options_kind) + ".meta.k8s.io", "", "fieldValidation",
                                 "Unsupported value: " + go_quoted(value) +
                                     ": supported values: \"\", \"Ignore\", \"Strict\", \"Warn\"");
  e.kind = options_kind;
  e.cause_type = "FieldValueNotSupported";
  return std::unexpected(std::move(e));
}

std::string item_path(const json::value& item, std::size_t index, PathStyle style) {
  const json::value* name = item.is_object() ? item.get_object().if_contains("name") : nullptr;
  // The name key is used only in Apply style, and only for an object item with a string name; any
  // other third item, for example, gives "[2]".
  if (style == PathStyle::Apply && name != nullptr && name->is_string()) {
    return "[name=" + go_quoted(name->get_string()) + "]";
  }
  return "[" + std::to_string(index) + "]";
}

std::vector<std::string> drop_unknown_fields(json::value& value, const FieldNode& node, bool sorted_members,
                                             PathStyle style) {
  Walk walk(sorted_members, style);
  walk.value(value, node);
  return std::move(walk).dropped();
}

}  // namespace test_api
