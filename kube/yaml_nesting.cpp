/*
 * Walks YAML text once, character by character, counting the block levels and flow brackets open
 * at each point, and stops at the first point where their sum passes the limit. Scan::run drives
 * the walk. At each line start, start_line measures the indentation against a stack of open block
 * indents. On the rest of the line, step handles indicators, brackets, quotes and block scalar
 * headers. Quoted scalars and block scalar bodies are skipped, so their contents never count.
 */
#include "kube/yaml_nesting.h"

#include <vector>

namespace kube::yaml {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_break(char c) { return c == '\n' || c == '\r'; }

class Scan {
 public:
  Scan(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  std::optional<NestingPosition> run() {
    while (i_ < text_.size()) {
      if (at_line_start_) {
        // start_line moves i_ past the indentation, so the loop goes on with that same line's
        // content.
        if (start_line()) return position();
        continue;
      }
      const char c = text_[i_];
      if (c == '\n') {
        next_line(i_ + 1);
        continue;
      }
      if (is_blank(c) || c == '\r') {
        after_blank_ = true;
        ++i_;
        continue;
      }
      // A '#' starts a comment only after a blank or at a line start, which sets after_blank_;
      // "a#b" stays scalar text.
      if (c == '#' && after_blank_) {
        skip_to_line_end();
        continue;
      }
      if (step(c)) return position();
      after_blank_ = false;
    }
    return std::nullopt;
  }

 private:
  // Measures a line's indentation and the block levels open at it. True when too deep.
  bool start_line() {
    std::size_t j = i_;
    while (j < text_.size() && text_[j] == ' ') ++j;
    const std::size_t indent = j - i_;
    // A line whose spaces are followed by a tab, a break, a comment or the end counts as empty: it
    // opens or closes no level.
    const bool empty = j >= text_.size() || is_break(text_[j]) || is_blank(text_[j]) || text_[j] == '#';
    if (block_scalar_parent_) {
      // The lines of a block scalar are text, however they look.
      if (empty || indent > *block_scalar_parent_) {
        skip_line_from(j);
        return false;
      }
      // The first non-empty line indented no deeper than the header's line ends the block scalar
      // and is measured as an ordinary line.
      block_scalar_parent_.reset();
    }
    at_line_start_ = false;
    after_blank_ = true;
    node_start_ = true;
    line_indent_ = indent;
    i_ = j;
    // Inside brackets, indentation does not nest, so the block count keeps its value.
    if (empty || flow_ > 0) return false;
    while (!indents_.empty() && indents_.back() > indent) indents_.pop_back();
    if (indents_.empty() || indents_.back() < indent) indents_.push_back(indent);
    block_ = indents_.size();
    return too_deep();
  }

  // One character outside blanks and comments. True when too deep.
  bool step(char c) {
    const bool indicator_follows_blank = i_ + 1 >= text_.size() || is_blank(text_[i_ + 1]) || is_break(text_[i_ + 1]);
    if ((c == '-' || c == '?' || c == ':') && indicator_follows_blank) {
      // "- - - x" opens a level per entry on one line.
      if (node_start_ && flow_ == 0 && c != ':') {
        ++block_;
        ++i_;
        return too_deep();
      }
      // A value may follow a mapping's ':', so quotes, brackets and block scalar headers there are
      // recognised.
      if (c == ':') node_start_ = true;
      ++i_;
      return false;
    }
    if (c == '[' || c == '{') {
      ++flow_;
      node_start_ = true;
      ++i_;
      return too_deep();
    }
    if (c == ']' || c == '}') {
      if (flow_ > 0) --flow_;
      node_start_ = false;
      ++i_;
      return false;
    }
    if (c == ',') {
      // Inside brackets a comma starts another node; outside them it is plain text.
      node_start_ = flow_ > 0;
      ++i_;
      return false;
    }
    // Quotes count only at a node's start, so the apostrophe in a plain "it's" opens nothing.
    if (node_start_ && (c == '"' || c == '\'')) {
      skip_quoted(c);
      node_start_ = false;
      return false;
    }
    if (node_start_ && flow_ == 0 && (c == '|' || c == '>')) {
      // The header line's indent is kept; start_line then skips every following line indented
      // deeper.
      block_scalar_parent_ = line_indent_;
      skip_to_line_end();
      return false;
    }
    node_start_ = false;
    ++i_;
    return false;
  }

  void skip_quoted(char quote) {
    ++i_;
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\n') {
        ++line_;
        line_begin_ = i_ + 1;
      } else if (quote == '"' && c == '\\') {
        ++i_;
        if (i_ < text_.size() && text_[i_] == '\n') {
          ++line_;
          line_begin_ = i_ + 1;
        }
      } else if (c == quote) {
        if (quote == '\'' && i_ + 1 < text_.size() && text_[i_ + 1] == '\'') {
          ++i_;
        } else {
          ++i_;
          return;
        }
      }
      ++i_;
    }
  }

  void skip_to_line_end() {
    while (i_ < text_.size() && text_[i_] != '\n') ++i_;
  }

  void skip_line_from(std::size_t j) {
    i_ = j;
    skip_to_line_end();
    if (i_ < text_.size()) next_line(i_ + 1);
  }

  void next_line(std::size_t begin) {
    i_ = begin;
    ++line_;
    line_begin_ = begin;
    at_line_start_ = true;
  }

  bool too_deep() const { return block_ + flow_ > limit_; }

  NestingPosition position() const {
    // i_ already points past the character that went too deep. "[[[" with limit 3 fails with i_ 3,
    // so at is 2 and the column is 3.
    const std::size_t at = i_ > line_begin_ ? i_ - 1 : i_;
    return NestingPosition{line_, at - line_begin_ + 1};
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t i_ = 0;
  std::size_t line_ = 1;
  std::size_t line_begin_ = 0;
  bool at_line_start_ = true;
  bool after_blank_ = true;
  bool node_start_ = true;
  std::size_t line_indent_ = 0;
  std::size_t flow_ = 0;
  std::size_t block_ = 0;
  std::vector<std::size_t> indents_;
  std::optional<std::size_t> block_scalar_parent_;
};

}  // namespace

std::optional<NestingPosition> too_deep(std::string_view text, std::size_t limit) { return Scan(text, limit).run(); }

}  // namespace kube::yaml
