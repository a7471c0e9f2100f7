/*
 * Converts one YAML document to compact JSON by streaming libfyaml parse events through Reader,
 * which appends JSON text to out_ as the events arrive. A stack of frames follows the open
 * mappings and sequences: it places commas, catches duplicate keys and refuses non-scalar keys.
 * Anchored scalars and collections are kept as their finished JSON text, together with their
 * measured depth. Each alias is pasted in as that text and still counts against the depth and size
 * bounds. Failures anywhere in the walk are thrown as Fail and returned as a YamlError carrying a
 * line and column.
 */
#include <fmt/format.h>
#include <simdjson.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kube/detail/fyaml.h"
#include "kube/object_depth.h"
#include "kube/yaml.h"
#include "kube/yaml_nesting.h"
#include "kube/yaml_scalar.h"

namespace kube::yaml {

namespace {

// Aliases can multiply a small text many times over; the JSON they expand to is bounded.
constexpr std::size_t MAX_JSON_SIZE = 64 * 1024 * 1024;

std::string_view token_text(fy_token* token) {
  if (!token) return {};
  std::size_t len = 0;
  const char* text = fy_token_get_text(token, &len);
  return text ? std::string_view(text, len) : std::string_view{};
}

struct Fail {
  std::string message;
};

std::string too_deep_message() { return fmt::format("YAML nests deeper than {} levels", MAX_OBJECT_DEPTH); }

// A value an anchor names: its JSON text and how many levels it nests.
struct Anchored {
  std::string json;
  std::size_t depth = 0;
};

class Reader {
 public:
  std::expected<std::string, YamlError> run(std::string_view text) {
    // YAML is Unicode text; libfyaml 0.7 also never finishes a directive holding a byte that is
    // no UTF-8, so such text is refused before it reaches the parser.
    if (!simdjson::validate_utf8(text.data(), text.size()))
      return std::unexpected(YamlError{"YAML text is not valid UTF-8"});
    // The quick look counts a sequence that opens its line once more than it nests; the walk
    // below counts exactly.
    if (const auto deep = too_deep(text, MAX_OBJECT_DEPTH + 1)) {
      return std::unexpected(YamlError{fmt::format("{}:{}: {}", deep->line, deep->column, too_deep_message())});
    }
    // The collecting diagnostics receive the parser's messages, so a stream error can report the
    // first one.
    diag_ = detail::make_collecting_diag();
    fy_parse_cfg cfg{};
    cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE);
    cfg.diag = diag_.get();
    detail::FyParser parser(fy_parser_create(&cfg));
    if (!parser) return std::unexpected(YamlError{"YAML reader could not be created"});
    if (fy_parser_set_string(parser.get(), text.data(), text.size()) != 0)
      return std::unexpected(YamlError{"YAML text could not be read"});
    try {
      while (true) {
        // A null event ends the loop both at the stream's end and on a parse error;
        // fy_parser_get_stream_error tells the two apart afterwards.
        detail::FyParsedEvent event(parser.get(), fy_parser_parse(parser.get()));
        if (!event) break;
        handle(event.get());
      }
    } catch (const Fail& fail) {
      return std::unexpected(YamlError{fail.message});
    }
    if (fy_parser_get_stream_error(parser.get())) {
      const auto message = detail::first_error(diag_.get());
      return std::unexpected(YamlError{message.empty() ? "invalid YAML" : message});
    }
    // When no value was written, as for an empty text, the result is "null".
    if (out_.empty()) return std::string("null");
    // Escapes in quoted scalars can spell bytes that are no UTF-8 (a lone surrogate).
    if (!simdjson::validate_utf8(out_.data(), out_.size()))
      return std::unexpected(YamlError{"YAML text holds characters that are not valid UTF-8"});
    return std::move(out_);
  }

 private:
  // Mapping frames alternate keys and values through expect_key. first decides whether a comma
  // goes before the next entry. keys holds the raw key texts seen so far, for the duplicate check.
  struct Frame {
    bool mapping = false;
    bool expect_key = true;
    bool first = true;
    std::unordered_set<std::string> keys;
  };
  // start is the offset in out_ of the anchored collection's opening bracket, so the anchor's JSON
  // is out_ from there on once the collection closes.
  struct Capture {
    std::string anchor;
    std::size_t start;
    std::size_t depth;  // of the stack with the anchored collection open
    std::size_t deepest;  // of the stack inside it so far
  };

  // The parser's marks are 0-based; the message gives 1-based line and column.
  [[noreturn]] void fail(fy_event* event, std::string_view what) const {
    if (const auto* mark = event ? fy_event_start_mark(event) : nullptr)
      throw Fail{fmt::format("{}:{}: {}", mark->line + 1, mark->column + 1, what)};
    throw Fail{std::string(what)};
  }

  void append(std::string_view text, fy_event* event) {
    // The check runs before every append, alias pastes included, so out_ never grows past
    // MAX_JSON_SIZE.
    if (out_.size() + text.size() > MAX_JSON_SIZE) fail(event, "YAML text expands beyond the size limit");
    out_ += text;
  }

  bool at_key() const { return !stack_.empty() && stack_.back().mapping && stack_.back().expect_key; }

  // Separator and key handling before a value; returns true when the value is a key.
  void before_value(fy_event* event) {
    // At the top level only one value may be written; any second one is refused.
    if (stack_.empty()) {
      if (!out_.empty()) fail(event, "more than one YAML value");
      return;
    }
    auto& frame = stack_.back();
    // In a mapping, key() writes the comma before the key, so values there add none.
    if (!frame.mapping && !frame.first) append(",", event);
    frame.first = false;
  }

  void after_value() {
    if (!stack_.empty() && stack_.back().mapping) stack_.back().expect_key = true;
  }

  void key(std::string_view key_text, fy_event* event) {
    auto& frame = stack_.back();
    // Keys are compared and written by their raw text, whatever their style: a plain 1 and a
    // quoted "1" are duplicates, and both become the JSON string "1".
    if (!frame.keys.emplace(key_text).second) fail(event, "duplicate key");
    std::string json;
    if (!frame.first) json += ',';
    frame.first = false;
    append_json_string(json, key_text);
    json += ':';
    append(json, event);
    frame.expect_key = false;
  }

  std::string scalar_json(fy_event* event) {
    fy_token* value = event->scalar.value;
    const auto text = token_text(value);
    const auto style = fy_token_scalar_style(value);
    const auto tag = event->scalar.tag ? token_text(event->scalar.tag) : std::string_view{};
    std::string json;
    const auto string = [&] {
      append_json_string(json, text);
      return json;
    };
    // A tag must agree with how the plain text resolves: !!int on "12" gives 12, !!bool on "12" is
    // refused, and "!" or !!str keep the text a string.
    if (!tag.empty()) {
      constexpr std::string_view core = "tag:yaml.org,2002:";
      if (tag == "!" || tag == fmt::format("{}str", core)) return string();
      if (!tag.starts_with(core)) fail(event, "unsupported YAML tag");
      const auto name = tag.substr(core.size());
      const auto kind = resolve_plain(text);
      if (name == "null" && kind == PlainKind::Null) return "null";
      if (name == "bool" && kind == PlainKind::Bool) return plain_bool(text) ? "true" : "false";
      if ((name == "int" && kind == PlainKind::Int) || (name == "float" && kind == PlainKind::Float)) {
        if (auto number = json_number(text, kind)) return *number;
        fail(event, "number cannot be held in JSON");
      }
      // !!float on integer text is read as a float.
      if (name == "float" && kind == PlainKind::Int) {
        if (auto number = json_number(text, PlainKind::Float)) return *number;
      }
      fail(event, "unsupported YAML tag");
    }
    // Quoted, literal and folded scalars are always strings; only plain ones resolve to null,
    // bools or numbers.
    if (style != FYSS_PLAIN) return string();
    switch (const auto kind = resolve_plain(text)) {
      case PlainKind::Null: return "null";
      case PlainKind::Bool: return plain_bool(text) ? "true" : "false";
      case PlainKind::Int:
      case PlainKind::Float:
        if (auto number = json_number(text, kind)) return *number;
        fail(event, "number cannot be held in JSON");
      case PlainKind::String: break;
    }
    return string();
  }

  void remember(fy_token* anchor, std::string json) {
    // A scalar anchor has depth 0, since pasting it opens no level; a later anchor of the same
    // name replaces the earlier one.
    if (anchor) anchors_[std::string(token_text(anchor))] = Anchored{std::move(json), 0};
  }

  // Values nested `depth` levels below the open collections, an alias's expansion among them.
  void nest(fy_event* event, std::size_t depth) {
    // Inside two open collections, an alias to a value 3 levels deep counts 5 against
    // MAX_OBJECT_DEPTH.
    if (stack_.size() + depth > MAX_OBJECT_DEPTH) fail(event, too_deep_message());
    // The innermost capture; each hands its deepest on to the one around it when it ends.
    if (!captures_.empty()) captures_.back().deepest = std::max(captures_.back().deepest, stack_.size() + depth);
  }

  void start_collection(fy_event* event, bool mapping, fy_token* anchor) {
    if (at_key()) fail(event, "mapping keys must be scalars");
    nest(event, 1);
    before_value(event);
    append(mapping ? "{" : "[", event);
    Frame frame;
    frame.mapping = mapping;
    stack_.push_back(std::move(frame));
    if (anchor) {
      // The start offset is that of the bracket just appended; depth and deepest both begin at the
      // new stack size.
      captures_.push_back(Capture{std::string(token_text(anchor)), out_.size() - 1, stack_.size(), stack_.size()});
    }
  }

  void end_collection(fy_event* event, bool mapping) {
    append(mapping ? "}" : "]", event);
    // This runs before pop_back, while the stack still has the size it had when the anchored
    // collection opened; only the innermost capture can match.
    if (!captures_.empty() && captures_.back().depth == stack_.size()) {
      const Capture capture = std::move(captures_.back());
      // An anchored mapping holding a sequence of scalars has deepest one above depth, so its
      // stored depth is 2.
      anchors_[capture.anchor] = Anchored{out_.substr(capture.start), capture.deepest - capture.depth + 1};
      captures_.pop_back();
      if (!captures_.empty()) captures_.back().deepest = std::max(captures_.back().deepest, capture.deepest);
    }
    stack_.pop_back();
    after_value();
  }

  void handle(fy_event* event) {
    switch (event->type) {
      case FYET_DOCUMENT_START:
        // A second DOCUMENT_START is refused, so "a\n---\nb" fails at its second document.
        if (++documents_ > 1) fail(event, "more than one YAML document");
        break;
      case FYET_SCALAR: {
        // A scalar in key position is never resolved: it is written as a JSON string, and any
        // anchor on it remembers that string.
        if (at_key()) {
          key(token_text(event->scalar.value), event);
          if (event->scalar.anchor) {
            std::string json;
            append_json_string(json, token_text(event->scalar.value));
            remember(event->scalar.anchor, std::move(json));
          }
          break;
        }
        before_value(event);
        auto json = scalar_json(event);
        append(json, event);
        remember(event->scalar.anchor, std::move(json));
        after_value();
        break;
      }
      case FYET_ALIAS: {
        const auto found = anchors_.find(std::string(token_text(event->alias.anchor)));
        if (found == anchors_.end()) fail(event, "unknown alias");
        // An aliased key must name a scalar. A JSON string is unquoted back to its text; other
        // scalars keep their JSON text, so a value anchored as 1 used as a key gives the key "1".
        if (at_key()) {
          const auto& json = found->second.json;
          if (json.empty() || json[0] == '{' || json[0] == '[') fail(event, "mapping keys must be scalars");
          if (json[0] == '"') {
            // Re-read the key text from its JSON form for the duplicate check.
            std::string text;
            for (std::size_t i = 1; i + 1 < json.size(); ++i) {
              if (json[i] == '\\') fail(event, "aliased keys with escapes are not supported");
              text += json[i];
            }
            key(text, event);
          } else {
            key(json, event);
          }
          break;
        }
        // A value alias counts its anchor's depth from the current position before it is pasted.
        nest(event, found->second.depth);
        before_value(event);
        append(found->second.json, event);
        after_value();
        break;
      }
      case FYET_MAPPING_START:
        // Only an untagged mapping or the core map tag is taken; sequences likewise accept only
        // the core seq tag.
        if (const auto tag = token_text(event->mapping_start.tag); !tag.empty() && tag != "tag:yaml.org,2002:map")
          fail(event, "unsupported YAML tag");
        start_collection(event, true, event->mapping_start.anchor);
        break;
      case FYET_SEQUENCE_START:
        if (const auto tag = token_text(event->sequence_start.tag); !tag.empty() && tag != "tag:yaml.org,2002:seq")
          fail(event, "unsupported YAML tag");
        start_collection(event, false, event->sequence_start.anchor);
        break;
      case FYET_MAPPING_END: end_collection(event, true); break;
      case FYET_SEQUENCE_END: end_collection(event, false); break;
      default: break;
    }
  }

  detail::FyDiag diag_;
  std::string out_;
  std::vector<Frame> stack_;
  std::vector<Capture> captures_;
  std::unordered_map<std::string, Anchored> anchors_;
  int documents_ = 0;
};

}  // namespace

std::expected<std::string, YamlError> to_json(std::string_view text) { return Reader().run(text); }

}  // namespace kube::yaml
