#include "kube/object.h"

#include <cstring>

#include <fmt/format.h>

#include "kube/detail/simdjson_handle.h"

namespace kube {

struct Object::Document {
  simdjson::dom::document dom;
};

namespace {

JsonError error_of(simdjson::error_code code) {
  return JsonError{fmt::format("invalid JSON: {}", simdjson::error_message(code))};
}

simdjson::dom::parser& thread_parser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace

std::expected<Object, JsonError> Object::parse(std::string_view json) {
  auto document = std::make_shared<Document>();
  simdjson::dom::element root;
  // The parser copies what it needs into the document, so the text may go after this.
  const simdjson::padded_string padded(json);
  if (const auto code = thread_parser().parse_into_document(document->dom, padded.data(), padded.size(), false).get(root))
    return std::unexpected(error_of(code));
  return Object(std::move(document), detail::value_of(root));
}

Object Object::copy_of(const Value& value) {
  if (!value.exists()) return {};
  auto parsed = parse(value.to_json());
  // Minified JSON of a parsed value always parses again.
  return parsed ? std::move(*parsed) : Object{};
}

Object Object::share(const Value& part) const { return Object(document_, part); }

struct JsonParser::Impl {
  simdjson::dom::parser parser;
  simdjson::padded_string buffer;
};

JsonParser::JsonParser() : impl_(std::make_unique<Impl>()) {}
JsonParser::~JsonParser() = default;
JsonParser::JsonParser(JsonParser&&) noexcept = default;
JsonParser& JsonParser::operator=(JsonParser&&) noexcept = default;

std::expected<Value, JsonError> JsonParser::parse(std::string_view json) {
  auto& buffer = impl_->buffer;
  if (buffer.size() < json.size()) buffer = simdjson::padded_string(json.size() + json.size() / 2);
  if (!json.empty()) std::memcpy(buffer.data(), json.data(), json.size());
  simdjson::dom::element root;
  if (const auto code = impl_->parser.parse(buffer.data(), json.size(), false).get(root))
    return std::unexpected(error_of(code));
  return detail::value_of(root);
}

}  // namespace kube
