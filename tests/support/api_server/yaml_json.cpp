/*
 * Turns the first document of a YAML or JSON text into a Boost.JSON value, streaming libfyaml's
 * parse events into a Builder that keeps one open collection per nesting level on a vector.
 * Scalars in key position become the pending key of the mapping on top; other scalars and finished
 * collections are added to that collection, or become the document when nothing is open. Plain
 * scalars are typed by plain_scalar, quoted and block ones stay strings. Aliases, non-scalar keys
 * and nesting beyond the depth limit stop the read with a message, and repeated keys are kept
 * last-wins and listed.
 */
#include "api_server/yaml_json.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>

#include <libfyaml.h>

namespace test_api {
namespace json = boost::json;
namespace {

// go-yaml's max_indents and max_flow_level (scannerc.go), which sigs.k8s.io/yaml reads with.
constexpr std::size_t max_depth = 10'000;

struct ParserFree {
  void operator()(fy_parser* p) const { fy_parser_destroy(p); }
};

std::string_view token_text(fy_token* token) {
  std::size_t size = 0;
  const char* text = token != nullptr ? fy_token_get_text(token, &size) : nullptr;
  return text != nullptr ? std::string_view(text, size) : std::string_view();
}

json::value plain_scalar(std::string_view s) {
  // Null, true and false accept only these spellings; "yes" or "on" fall through and end as
  // strings.
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return nullptr;
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  static const std::regex integer("[-+]?[0-9]+");
  static const std::regex number("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
  const std::string text(s);
  if (std::regex_match(text, integer)) {
    std::int64_t value = 0;
    // A leading '+' is skipped because std::from_chars accepts only '-'.
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // An integer too large for int64 fails here and falls to the number pattern:
    // "99999999999999999999" becomes the double 1e20.
    if (ec == std::errc() && end == text.data() + text.size()) return value;
  }
  if (std::regex_match(text, number)) {
    const double value = std::strtod(text.c_str(), nullptr);
    // An overflowing number such as "1e400" is infinite, so it is kept as the string it was.
    if (std::isfinite(value)) return value;
  }
  return json::string(s);
}

// The first document's events built into a value on a stack of its own, so that nesting costs
// no recursion.
class Builder {
 public:
  std::expected<YamlDocument, std::string> run(std::string_view text) {
    fy_parse_cfg cfg{};
    // Duplicate keys are allowed through the parser so that add can record them and let the last
    // value win.
    cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_ALLOW_DUPLICATE_KEYS);
    const std::unique_ptr<fy_parser, ParserFree> parser(fy_parser_create(&cfg));
    if (!parser || fy_parser_set_string(parser.get(), text.data(), text.size()) != 0) return invalid();
    // The loop ends at the first document end, so any later documents in the text are never read.
    while (!done_) {
      fy_event* event = fy_parser_parse(parser.get());
      if (event == nullptr) break;
      auto handled = handle(event);
      fy_parser_event_free(parser.get(), event);
      if (!handled) return std::unexpected("error converting YAML to JSON: " + handled.error());
    }
    // A parser that stops early reports a stream error or leaves collections open; both give the
    // one "not valid YAML" message.
    if (fy_parser_get_stream_error(parser.get()) || !stack_.empty()) return invalid();
    return std::move(out_);
  }

 private:
  struct Open {
    json::value value;          // an object or an array
    std::optional<std::string> key;  // the key whose value comes next, in an object
    // Line of the pending key, counted from 1, or 0 when the parser gives no mark.
    int key_line = 0;
  };

  static std::unexpected<std::string> invalid() {
    return std::unexpected(std::string("error converting YAML to JSON: the document is not valid YAML"));
  }

  std::expected<void, std::string> handle(fy_event* event) {
    switch (event->type) {
      case FYET_DOCUMENT_END: done_ = true; return {};
      case FYET_ALIAS: return std::unexpected(std::string("YAML aliases are not accepted"));
      case FYET_SCALAR: {
        fy_token* token = event->scalar.value;
        const std::string_view text = token_text(token);
        if (expects_key()) {
          const fy_mark* mark = fy_event_start_mark(event);
          // The scalar's text is kept as the key whatever its style, so a plain "1" or "true" key
          // stays a string.
          stack_.back().key = std::string(text);
          stack_.back().key_line = mark != nullptr ? mark->line + 1 : 0;
          return {};
        }
        // Only plain scalars are typed; a quoted "true" stays the string "true".
        add(fy_token_scalar_style(token) == FYSS_PLAIN ? plain_scalar(text) : json::value(json::string(text)));
        return {};
      }
      case FYET_MAPPING_START:
      case FYET_SEQUENCE_START: {
        if (expects_key()) return std::unexpected(std::string("mapping keys must be strings"));
        // At most 10,000 collections are open at once; the one that would be the next fails.
        if (stack_.size() >= max_depth) {
          // Go's YAML scanner names the line where it is not the first.
          const fy_mark* mark = fy_event_start_mark(event);
          const std::string where = mark != nullptr && mark->line != 0 ? "line " + std::to_string(mark->line + 1) + ": " : "";
          return std::unexpected("yaml: " + where + "exceeded max depth of " + std::to_string(max_depth));
        }
        Open open;
        if (event->type == FYET_MAPPING_START) {
          open.value = json::object();
        } else {
          open.value = json::array();
        }
        stack_.push_back(std::move(open));
        return {};
      }
      case FYET_MAPPING_END:
      case FYET_SEQUENCE_END: {
        // Each end event closes the collection on top, which then goes into its parent or becomes
        // the document.
        json::value done = std::move(stack_.back().value);
        stack_.pop_back();
        add(std::move(done));
        return {};
      }
      // Stream and document starts and any other event change nothing.
      default: return {};
    }
  }

  bool expects_key() const { return !stack_.empty() && stack_.back().value.is_object() && !stack_.back().key; }

  // A finished value, into the collection that holds it or as the document.
  void add(json::value value) {
    if (stack_.empty()) {
      out_.value = std::move(value);
      return;
    }
    Open& open = stack_.back();
    if (json::array* array = open.value.if_array()) {
      array->push_back(std::move(value));
      return;
    }
    json::object& object = open.value.get_object();
    // The line recorded is the repeated occurrence's, and the earlier value is then overwritten.
    if (object.contains(*open.key)) out_.duplicate_keys.push_back({open.key_line, *open.key});
    object[*open.key] = std::move(value);
    // Clearing the key makes the next scalar in this mapping a key again.
    open.key.reset();
  }

  YamlDocument out_;
  std::vector<Open> stack_;
  bool done_ = false;
};

}  // namespace

// A fresh Builder each call, since its end flag and stack are used for one text only.
std::expected<YamlDocument, std::string> read_yaml(std::string_view text) { return Builder().run(text); }

std::expected<json::value, std::string> yaml_to_json(std::string_view text) {
  auto document = read_yaml(text);
  if (!document) return std::unexpected(std::move(document.error()));
  return std::move(document->value);
}

}  // namespace test_api
