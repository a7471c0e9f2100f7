#include "kube/object.h"

#include <cstdint>
#include <cstring>

#include "kube/detail/deep_parser.h"
#include "kube/detail/simdjson_handle.h"

namespace kube {

struct Object::Document {
  simdjson::dom::document dom;
};

namespace {

JsonError error_of(simdjson::error_code code) { return JsonError{detail::parse_failure(code)}; }

simdjson::dom::parser& thread_parser() {
  thread_local simdjson::dom::parser parser = detail::deep_parser();
  return parser;
}

// How much of a parsed document's tape and string buffer its value uses.
struct UsedSize {
  std::size_t tape = 0;
  std::size_t strings = 0;
};

// The tape opens with a root entry that gives the tape's length, and closes with another; strings lie
// in the buffer in tape order, each as its length, its bytes and a zero byte. Nothing when the tape
// has another form.
std::optional<UsedSize> used_size(const simdjson::dom::document& document) {
  constexpr auto VALUE_MASK = simdjson::internal::JSON_VALUE_MASK;
  const auto type_of = [](std::uint64_t entry) { return static_cast<char>(entry >> 56); };
  const auto& tape = document.tape;
  if (type_of(tape[0]) != 'r') return std::nullopt;
  const auto length = static_cast<std::size_t>(tape[0] & VALUE_MASK);
  if (length < 2 || type_of(tape[length - 1]) != 'r') return std::nullopt;
  UsedSize used{length, 0};
  for (std::size_t i = 1; i + 1 < length; ++i) {
    switch (type_of(tape[i])) {
      case '"': {
        const auto offset = static_cast<std::size_t>(tape[i] & VALUE_MASK);
        std::uint32_t size = 0;
        std::memcpy(&size, document.string_buf.get() + offset, sizeof(size));
        used.strings = offset + sizeof(size) + size + 1;
        break;
      }
      case 'l':
      case 'u':
      case 'd':
        ++i;  // the number is the next entry
        break;
      default:
        break;
    }
  }
  return used;
}

// A document with exactly the used part of `parsed`. The parser sizes a document for the worst case
// of its text, about ten bytes for every byte of JSON, where an object needs two or three; kept
// objects (metrics of every pod, namespaces, custom resources) would hold the difference.
bool copy_used(const simdjson::dom::document& parsed, simdjson::dom::document& target) {
  const auto used = used_size(parsed);
  if (!used) return false;
  target.tape.reset(new (std::nothrow) std::uint64_t[used->tape]);
  target.string_buf.reset(new (std::nothrow) std::uint8_t[used->strings]);
  if (!target.tape || !target.string_buf) return false;
  std::memcpy(target.tape.get(), parsed.tape.get(), used->tape * sizeof(std::uint64_t));
  std::memcpy(target.string_buf.get(), parsed.string_buf.get(), used->strings);
  return true;
}

}  // namespace

std::expected<Object, JsonError> Object::parse(std::string_view json) {
  auto document = std::make_shared<Document>();
  simdjson::dom::document parsed;
  simdjson::dom::element root;
  // The parser copies what it needs into the document, so the text may go after this.
  const simdjson::padded_string padded(json);
  if (const auto code = thread_parser().parse_into_document(parsed, padded.data(), padded.size(), false).get(root))
    return std::unexpected(error_of(code));
  if (!copy_used(parsed, document->dom)) document->dom = std::move(parsed);
  const auto value = detail::value_of(document->dom.root());
  return Object(std::move(document), value);
}

Object Object::copy_of(const Value& value) {
  if (!value.exists()) return {};
  auto parsed = parse(value.to_json());
  // Minified JSON of a parsed value always parses again.
  return parsed ? std::move(*parsed) : Object{};
}

Object Object::share(const Value& part) const { return Object(document_, part); }

struct JsonParser::Impl {
  simdjson::dom::parser parser = detail::deep_parser();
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
