#include "app/panels/entity/yaml_spans.h"

#include <memory>

#include "kube/detail/fyaml.h"

namespace panels::entity {
namespace {

// Byte offsets of the UTF-8 text as UTF-16 offsets. Tokens come in document order, so the
// counter only moves forward; a step back recounts from the start.
class Utf16Counter {
 public:
  explicit Utf16Counter(std::string_view text) : text_(text) {}

  int at(std::size_t byte) {
    if (byte < byte_) byte_ = 0, units_ = 0;
    if (byte > text_.size()) byte = text_.size();
    for (; byte_ < byte; ++byte_) {
      const auto c = static_cast<unsigned char>(text_[byte_]);
      if ((c & 0xC0) == 0x80) continue;  // continuation byte
      units_ += c >= 0xF0 ? 2 : 1;       // four-byte sequences are surrogate pairs
    }
    return units_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  int units_ = 0;
};

// An open collection: a mapping alternates between key and value nodes.
struct Open {
  bool mapping = false;
  bool block = false;
  bool next_is_key = true;
};

class Colorer {
 public:
  explicit Colorer(std::string_view text) : text_(text), counter_(text) {}

  void event(fy_event* event) {
    switch (event->type) {
      case FYET_SCALAR:
        enter_node();
        scalar(event->scalar.value);
        break;
      case FYET_ALIAS:
        enter_node();
        break;
      case FYET_SEQUENCE_START:
        enter_node();
        open_.push_back(Open{});
        break;
      case FYET_MAPPING_START:
        enter_node();
        open_.push_back(Open{true, fy_event_get_node_style(event) != FYNS_FLOW, true});
        break;
      case FYET_SEQUENCE_END:
      case FYET_MAPPING_END:
        if (!open_.empty()) open_.pop_back();
        break;
      default:
        break;
    }
  }

  std::vector<ColorSpan> take() { return std::move(spans_); }

 private:
  // A node begins inside the innermost collection: in a block mapping it is a key or a value.
  void enter_node() {
    if (open_.empty() || !open_.back().mapping) return;
    Open& mapping = open_.back();
    if (mapping.block) current_ = mapping.next_is_key ? SourceColor::Key : SourceColor::Text;
    mapping.next_is_key = !mapping.next_is_key;
  }

  void scalar(fy_token* token) {
    if (token == nullptr) return;
    const fy_mark* start = fy_token_start_mark(token);
    const fy_mark* end = fy_token_end_mark(token);
    if (start == nullptr || end == nullptr || end->input_pos <= start->input_pos) return;
    std::size_t from_byte = start->input_pos;
    std::size_t to_byte = end->input_pos;
    SourceColor color = current_;
    switch (const auto style = fy_token_scalar_style(token)) {
      case FYSS_SINGLE_QUOTED:
      case FYSS_DOUBLE_QUOTED: {
        // The token's marks leave its quotes out; they are coloured with it.
        const char quote = style == FYSS_SINGLE_QUOTED ? '\'' : '"';
        if (from_byte > 0 && text_[from_byte - 1] == quote) --from_byte;
        if (to_byte < text_.size() && text_[to_byte] == quote) ++to_byte;
        color = SourceColor::Quoted;
        break;
      }
      case FYSS_PLAIN: {
        std::size_t length = 0;
        const char* text = fy_token_get_text(token, &length);
        const std::string_view value = text != nullptr ? std::string_view(text, length) : std::string_view();
        if (value == "true" || value == "false") current_ = SourceColor::Boolean;
        color = current_;
        break;
      }
      default:
        return;  // block scalars keep the text colour
    }
    const int from = counter_.at(from_byte);
    const int to = counter_.at(to_byte);
    spans_.push_back(ColorSpan{from, to - from, color});
  }

  std::string_view text_;
  Utf16Counter counter_;
  std::vector<Open> open_;
  SourceColor current_ = SourceColor::White;
  std::vector<ColorSpan> spans_;
};

}  // namespace

std::optional<std::vector<ColorSpan>> yaml_color_spans(std::string_view utf8) {
  const auto diag = kube::detail::make_collecting_diag();
  fy_parse_cfg cfg{};
  cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE);
  cfg.diag = diag.get();
  kube::detail::FyParser parser(fy_parser_create(&cfg));
  if (!parser || fy_parser_set_string(parser.get(), utf8.data(), utf8.size()) != 0) return std::nullopt;
  Colorer colorer(utf8);
  while (true) {
    kube::detail::FyParsedEvent event(parser.get(), fy_parser_parse(parser.get()));
    if (!event) break;
    colorer.event(event.get());
  }
  if (fy_parser_get_stream_error(parser.get())) return std::nullopt;
  return colorer.take();
}

}  // namespace panels::entity
