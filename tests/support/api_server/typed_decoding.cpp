/*
 * Checks JSON request bodies against a FieldNode schema the way Go's typed decoding would,
 * rewriting accepted scalars in place to their canonical text and reporting the first error in
 * Go's own wording. Decoder walks the value and node together, keeping the struct name and field
 * path for messages; save keeps only the first recoverable error, while stop ends the walk.
 * apply_errors does a separate pass that collects every server-side apply type mismatch with
 * dotted paths. The remaining functions build the API errors and Go-style JSON text that callers
 * return.
 */
#include "api_server/typed_decoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/json.hpp>

#include "api_server/field_validation.h"
#include "api_server/go_base64.h"
#include "api_server/go_time.h"
#include "api_server/quantity.h"
#include "api_server/strict_decoding.h"

namespace test_api {
namespace json = boost::json;
namespace {

// The Go type a scalar kind decodes into, as reflect names it in errors.
std::string_view go_type(ScalarKind kind) {
  // Int32 and IntOrString share "int32" because IntOrString's integer side is read as an int32;
  // Quantity, Time and MicroTime fall to "string".
  switch (kind) {
    case ScalarKind::Int32:
    case ScalarKind::IntOrString:
      return "int32";
    case ScalarKind::Int64:
      return "int64";
    case ScalarKind::Bool:
      return "bool";
    case ScalarKind::Bytes:
      return "[]uint8";
    default:
      return "string";
  }
}

// What Go's json calls a JSON value in "cannot unmarshal <what>".
std::string_view json_word(const json::value& v) {
  // Null also lands on "number", but value() never passes a null scalar here.
  switch (v.kind()) {
    case json::kind::string: return "string";
    case json::kind::bool_: return "bool";
    case json::kind::array: return "array";
    case json::kind::object: return "object";
    default: return "number";
  }
}

// The kind of Go value apimachinery's JSON reading gives a member: int64 for whole numbers.
std::string_view unstructured_kind(const json::value& v) {
  switch (v.kind()) {
    case json::kind::string: return "string";
    case json::kind::bool_: return "bool";
    case json::kind::array: return "slice";
    case json::kind::object: return "map";
    case json::kind::double_: return "float64";
    default: return "int64";
  }
}

// A number as its JSON text; a float that is whole was written with a fraction (else the
// parser would have read an integer).
std::string number_text(const json::value& v) {
  // Integers print exactly; only doubles need the fraction fix below.
  if (v.is_int64()) return std::to_string(v.get_int64());
  if (v.is_uint64()) return std::to_string(v.get_uint64());
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v.get_double());
  std::string out = ec == std::errc() ? std::string(text, end) : std::string("0");
  // A double such as 3.0 comes out of to_chars as "3", so ".0" is added to give "3.0"; 1e21 prints
  // as "1e+21" and is left alone.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The whole number a float stands for once it passed through Go's float64 (YAML, the
// unstructured map), if it is one that fits.
std::optional<std::int64_t> whole(double d) {
  // The 9.2e18 bound keeps the cast below the int64 limit of about 9.22e18, where the conversion
  // would overflow.
  if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

bool fits(std::int64_t n, ScalarKind kind) {
  if (kind == ScalarKind::Int64) return true;
  // Int32 is the only other kind callers pass; anything but Int64 is held to the int32 range.
  return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// One Decoder serves a single decode_typed call; its error and stop state are not reset between
// values.
class Decoder {
 public:
  explicit Decoder(DecodeForm form) : form_(form) {}

  void value(json::value& v, const FieldNode& node) {
    // Once stop has run, every further call returns at once, so the stopping error is the one
    // reported.
    if (stopped_) return;
    switch (node.shape) {
      case FieldNode::Shape::Object:
        if (v.is_object()) object(v.get_object(), node);
        break;
      case FieldNode::Shape::Map:
        if (!v.is_object() || node.element == nullptr) break;
        for (const std::string& key : keys_of(v.get_object())) value(v.get_object()[key], *node.element);
        break;
      case FieldNode::Shape::List:
        if (!v.is_array() || node.element == nullptr) break;
        for (json::value& item : v.get_array()) value(item, *node.element);
        break;
      case FieldNode::Shape::Scalar:
        // Null scalars decode to Go's zero value and are never checked; Any accepts any JSON.
        if (!v.is_null() && node.scalar != ScalarKind::Any) scalar(v, node.scalar);
        break;
      case FieldNode::Shape::Open:
        break;
    }
  }

  // Callable only on an rvalue, so the error is moved out exactly once at the end.
  std::optional<std::string> error() && { return std::move(error_); }

 private:
  void object(json::object& o, const FieldNode& node) {
    const std::string* outer = struct_;
    // A node with no type name keeps the enclosing struct's name, and the saved pointer is
    // restored on the way out.
    if (!node.type_name.empty()) struct_ = &node.type_name;
    for (const std::string& key : keys_of(o)) {
      auto known = node.fields.find(key);
      // Members the schema does not name are skipped and left untouched.
      if (known == node.fields.end()) continue;
      // fields_ is a stack of JSON member names that type_error joins into the path.
      fields_.push_back(key);
      value(o[key], *known->second);
      fields_.pop_back();
    }
    struct_ = outer;
  }

  // The JSON decoder reads members as the document has them; a document converted from YAML or
  // re-marshalled from a map has them sorted.
  std::vector<std::string> keys_of(const json::object& o) const {
    std::vector<std::string> keys;
    for (const auto& member : o) keys.emplace_back(member.key());
    // In Yaml and Unstructured forms members are visited in sorted key order, which decides which
    // error Go would meet first.
    if (form_ != DecodeForm::Json) std::ranges::sort(keys);
    return keys;
  }

  // Go's json keeps the first type error and reads on; an error of a type's own decoder
  // (UnmarshalJSON) or of the unstructured converter ends the decoding.
  void save(std::string error) {
    // Later recoverable errors are dropped, so the first type error in walk order is the one kept.
    if (!error_) error_ = std::move(error);
  }
  void stop(std::string error) {
    // A stop replaces any error already saved by save, unless a stop came earlier.
    if (!stopped_) error_ = std::move(error);
    stopped_ = true;
  }
  void type_error(std::string_view what, ScalarKind kind) {
    std::string path;
    // With struct_ "DeploymentSpec" and fields_ {"spec", "replicas"} this builds "Go struct field
    // DeploymentSpec.spec.replicas".
    for (const auto& field : fields_) path += (path.empty() ? "" : ".") + field;
    save("json: cannot unmarshal " + std::string(what) + " into Go struct field " +
         (struct_ != nullptr ? *struct_ : std::string()) + "." + path + " of type " + std::string(go_type(kind)));
  }
  void converter_error(const json::value& v, ScalarKind kind) {
    const std::string_view from = unstructured_kind(v);
    // Only int64 into a string and float64 into a non-bool are described as conversions; a bool or
    // a map sent to a string field gives "unrecognized type: string".
    const bool convertible = (from == "int64" && kind == ScalarKind::String) ||
                             (from == "float64" && kind != ScalarKind::Bool);
    stop(convertible ? "cannot convert " + std::string(from) + " to " + std::string(go_type(kind))
                     : "unrecognized type: " + std::string(go_type(kind)));
  }

  void scalar(json::value& v, ScalarKind kind) {
    switch (kind) {
      case ScalarKind::String:
        if (v.is_string()) return;
        if (form_ == DecodeForm::Unstructured) return converter_error(v, kind);
        return type_error(json_word(v), kind);
      case ScalarKind::Bool:
        if (v.is_bool()) return;
        if (form_ == DecodeForm::Unstructured) return converter_error(v, kind);
        return type_error(json_word(v), kind);
      case ScalarKind::Int32:
      case ScalarKind::Int64:
        return integer(v, kind);
      case ScalarKind::IntOrString:
        return int_or_string(v);
      case ScalarKind::Quantity:
        return quantity(v);
      case ScalarKind::Bytes:
        return bytes(v);
      case ScalarKind::Time:
      case ScalarKind::MicroTime:
        return time(v, kind == ScalarKind::MicroTime);
      case ScalarKind::Any:
        return;
    }
  }

  void integer(json::value& v, ScalarKind kind) {
    // In the unstructured form any int64 is accepted even for an int32 field; the other forms hold
    // it to the field's range.
    if (v.is_int64() && (form_ == DecodeForm::Unstructured || fits(v.get_int64(), kind))) return;
    // JSON keeps a float such as 3.0 as an error, while YAML and the map have already turned it
    // into a float64, so a whole value is accepted and rewritten as the integer 3.
    if (v.is_double() && form_ != DecodeForm::Json) {
      if (const auto n = whole(v.get_double()); n && (form_ == DecodeForm::Unstructured || fits(*n, kind))) {
        v = *n;
        return;
      }
    }
    if (form_ == DecodeForm::Unstructured) return converter_error(v, kind);
    // A uint64 above the int64 range is neither int64 nor double and ends here as "number
    // 18446744073709551615".
    if (v.is_number()) return type_error("number " + number_text(v), kind);
    type_error(json_word(v), kind);
  }

  // intstr.IntOrString.UnmarshalJSON: a string, else an int32 through the standard library's
  // decoder, whose errors carry no field.
  void int_or_string(json::value& v) {
    if (v.is_string()) return;
    if (v.is_int64() && fits(v.get_int64(), ScalarKind::Int32)) return;
    if (v.is_double() && form_ != DecodeForm::Json) {
      if (const auto n = whole(v.get_double()); n && fits(*n, ScalarKind::Int32)) {
        v = *n;
        return;
      }
    }
    const std::string what = v.is_number() ? "number " + number_text(v) : std::string(json_word(v));
    // This error stops the walk and carries no struct field, unlike type_error.
    stop("json: cannot unmarshal " + what + " into Go value of type int32");
  }

  // resource.Quantity.UnmarshalJSON reads a string's content, or any other JSON text as it is.
  void quantity(json::value& v) {
    std::string text;
    if (v.is_string()) {
      const std::string_view s = v.get_string();
      const auto first = s.find_first_not_of(" \t\n\r\v\f");
      const auto last = s.find_last_not_of(" \t\n\r\v\f");
      // Surrounding whitespace is trimmed; a string of only whitespace leaves text empty for
      // canonical_quantity to judge.
      if (first != std::string_view::npos) text = s.substr(first, last - first + 1);
    } else if (v.is_number()) {
      text = number_text(v);
    } else {
      // Bools, arrays and objects are handed over as their serialised JSON text.
      text = json::serialize(v);
    }
    auto canonical = canonical_quantity(text);
    if (!canonical) return stop(canonical.error());
    // The canonical quantity replaces what was sent, so the stored object holds the normalised
    // form.
    v = *canonical;
  }

  void bytes(json::value& v) {
    if (!v.is_string()) {
      if (form_ == DecodeForm::Unstructured) return stop("cannot restore slice from " + std::string(unstructured_kind(v)));
      return type_error(json_word(v), ScalarKind::Bytes);
    }
    auto canonical = canonical_base64(v.get_string());
    // Valid base64 is rewritten to its canonical form; invalid input stops the unstructured
    // converter but is only saved in the Json and Yaml forms, so decoding continues.
    if (canonical) {
      v = *canonical;
    } else if (form_ == DecodeForm::Unstructured) {
      stop("error decoding from json: " + canonical.error());
    } else {
      save(canonical.error());
    }
  }

  // metav1.Time.UnmarshalJSON: a string through the standard library's decoder, then time.Parse.
  void time(json::value& v, bool micro) {
    if (!v.is_string()) {
      return stop("json: cannot unmarshal " + std::string(json_word(v)) + " into Go value of type string");
    }
    // MicroTime and Time have separate parsers whose canonical strings replace the sent value.
    auto canonical = micro ? canonical_micro_time(v.get_string()) : canonical_time(v.get_string());
    if (!canonical) return stop(canonical.error());
    v = *canonical;
  }

  DecodeForm form_;
  // Points into a FieldNode's type_name; the schema must outlive the decoder.
  const std::string* struct_ = nullptr;
  std::vector<std::string> fields_;
  std::optional<std::string> error_;
  bool stopped_ = false;
};

// Go's %#v of a value read from JSON, as structured-merge-diff prints it.
std::string go_syntax(const json::value& v) {
  // Object members are printed sorted and nested values recurse, as Go's map printing orders keys.
  switch (v.kind()) {
    case json::kind::string:
      return go_quoted(v.get_string());
    case json::kind::object: {
      const auto members = sorted_members(v.get_object());
      std::string out = "map[string]interface {}{";
      for (std::size_t i = 0; i < members.size(); ++i) {
        out += (i > 0 ? ", " : "") + go_quoted(members[i].first) + ":" + go_syntax(*members[i].second);
      }
      return out + "}";
    }
    case json::kind::array: {
      std::string out = "[]interface {}{";
      for (std::size_t i = 0; i < v.get_array().size(); ++i) out += (i > 0 ? ", " : "") + go_syntax(v.get_array()[i]);
      return out + "}";
    }
    case json::kind::null:
      return "interface {}(nil)";
    default:
      return go_value_text(v);
  }
}

// structured-merge-diff's validateScalar against the OpenAPI types of the built-in fields:
// numbers for integers, strings for strings, times and bytes; IntOrString and Quantity are
// untyped there.
void apply_errors(const json::value& v, const FieldNode& node, std::string& path, std::vector<std::string>& out) {
  switch (node.shape) {
    case FieldNode::Shape::Object:
      if (!v.is_object()) return;
      // Unlike Decoder, members are visited in document order and every mismatch is collected, not
      // just the first.
      for (const auto& member : v.get_object()) {
        auto known = node.fields.find(member.key());
        if (known == node.fields.end()) continue;
        // Each member's path is appended and cut back to mark afterwards, so one string serves the
        // whole walk.
        const std::size_t mark = path.size();
        path += "." + std::string(member.key());
        apply_errors(member.value(), *known->second, path, out);
        path.resize(mark);
      }
      return;
    case FieldNode::Shape::Map:
      if (!v.is_object() || node.element == nullptr) return;
      for (const auto& member : v.get_object()) {
        const std::size_t mark = path.size();
        path += "." + std::string(member.key());
        apply_errors(member.value(), *node.element, path, out);
        path.resize(mark);
      }
      return;
    case FieldNode::Shape::List:
      if (!v.is_array() || node.element == nullptr) return;
      for (std::size_t i = 0; i < v.get_array().size(); ++i) {
        const std::size_t mark = path.size();
        // item_path decides how a list item is named in the path in the apply style.
        path += item_path(v.get_array()[i], i, PathStyle::Apply);
        apply_errors(v.get_array()[i], *node.element, path, out);
        path.resize(mark);
      }
      return;
    case FieldNode::Shape::Open:
      return;
    case FieldNode::Shape::Scalar:
      break;
  }
  // Null is accepted for every scalar kind.
  if (v.is_null()) return;
  switch (node.scalar) {
    case ScalarKind::Int32:
    case ScalarKind::Int64:
      if (v.is_number()) return;
      out.push_back(path + ": expected numeric (int or float), got " +
                    (v.is_string() ? "string" : v.is_bool() ? "bool" : v.is_object() ? "map[string]interface {}" : "[]interface {}"));
      return;
    case ScalarKind::Bool:
      if (!v.is_bool()) out.push_back(path + ": expected boolean, got &{" + go_value_text(v) + "}");
      return;
    case ScalarKind::String:
    case ScalarKind::Bytes:
    case ScalarKind::Time:
    case ScalarKind::MicroTime:
      if (!v.is_string()) out.push_back(path + ": expected string, got &value.valueUnstructured{Value:" + go_syntax(v) + "}");
      return;
    // IntOrString, Quantity and Any are untyped in the apply schema and never produce an error.
    default:
      return;
  }
}

void append_go_json(std::string& out, const json::value& v) {
  switch (v.kind()) {
    case json::kind::object: {
      const auto members = sorted_members(v.get_object());
      out += '{';
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        // Keys go through the same string branch, so <, > and & in a key are escaped too.
        append_go_json(out, json::value(members[i].first));
        out += ':';
        append_go_json(out, *members[i].second);
      }
      out += '}';
      return;
    }
    case json::kind::array:
      out += '[';
      for (std::size_t i = 0; i < v.get_array().size(); ++i) {
        if (i > 0) out += ',';
        append_go_json(out, v.get_array()[i]);
      }
      out += ']';
      return;
    case json::kind::string:
      for (char c : json::serialize(v)) {
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else out += c;
      }
      return;
    default:
      out += json::serialize(v);
  }
}

}  // namespace

std::optional<std::string> decode_typed(json::value& value, const FieldNode& node, DecodeForm form) {
  Decoder decoder(form);
  // The value is rewritten in place even when an error is returned, so callers must not keep it
  // after a failure.
  decoder.value(value, node);
  return std::move(decoder).error();
}

std::vector<std::string> apply_type_errors(const json::value& value, const FieldNode& node) {
  std::vector<std::string> out;
  std::string path;
  // path starts empty, so every reported path begins with "." (".spec.replicas").
  apply_errors(value, node, path, out);
  return out;
}

ApiError decode_body_error(std::string_view kind, std::string_view version, std::string_view error) {
  // With kind "Deployment" and version "v1" this reads: Deployment in version "v1" cannot be
  // handled as a Deployment: followed by the decoder's error.
  return ApiError::bad_request(std::string(kind) + " in version " + go_quoted(version) + " cannot be handled as a " +
                               std::string(kind) + ": " + std::string(error));
}

ApiError patch_decode_error(std::string_view invalid_value, std::string_view error) {
  // The field path is "patch" and the other fields are left empty.
  return ApiError::invalid("", "", "", "patch", "Invalid value: " + go_quoted(invalid_value) + ": " + std::string(error));
}

ApiError apply_conversion_error(std::string_view ns, std::string_view name, std::string_view group,
                                std::string_view version, std::string_view kind, std::string_view error) {
  // A plain error, not a Status: the API server answers it as a 500 without a reason.
  return ApiError{500, "",
                  "failed to convert new object (" + std::string(ns) + "/" + std::string(name) + "; " +
                      std::string(group) + "/" + std::string(version) + ", Kind=" + std::string(kind) +
                      "): " + std::string(error)};
}

std::string go_json_text(const json::value& value) {
  // Sorted keys make the text independent of the member order the object was built with.
  std::string out;
  append_go_json(out, value);
  return out;
}

}  // namespace test_api
