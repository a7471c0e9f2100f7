#include "kube/warning_header.h"

#include <optional>

namespace kube {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Characters up to a blank, a comma or a quote.
  std::string_view token() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != ',' &&
           text_[pos_] != '"')
      ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // A quoted string with backslash escapes, without its quotes.
  std::optional<std::string> quoted() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return out;
      if (c == '\\') {
        if (pos_ >= text_.size()) return std::nullopt;
        c = text_[pos_++];
      }
      if (out.size() < MAX_WARNING_BYTES) out += c;
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool three_digits(std::string_view code) {
  return code.size() == 3 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void append_warning_texts(std::string_view header, std::vector<std::string>& out) {
  Reader reader(header);
  std::vector<std::string> found;
  while (true) {
    reader.skip_blanks();
    if (reader.at_end()) break;
    const std::string_view code = reader.token();
    reader.skip_blanks();
    const std::string_view agent = reader.token();
    reader.skip_blanks();
    auto text = reader.quoted();
    if (!three_digits(code) || agent.empty() || !text) return;
    reader.skip_blanks();
    // An optional quoted date.
    if (!reader.at_end() && !reader.take(',')) {
      if (!reader.quoted()) return;
      reader.skip_blanks();
      if (!reader.at_end() && !reader.take(',')) return;
    }
    if (code == "299") found.push_back(std::move(*text));
  }
  for (auto& text : found) {
    if (out.size() >= MAX_WARNINGS) break;
    out.push_back(std::move(text));
  }
}

}  // namespace kube
