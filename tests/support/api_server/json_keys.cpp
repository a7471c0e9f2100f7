#include "api_server/json_keys.h"

#include <set>

#include <boost/json.hpp>

namespace test_api {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::vector<KeyOccurrence> run() && {
    value("");
    return std::move(keys_);
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // A string token, unescaped.
  std::string string_token() {
    const std::size_t start = pos_++;
    bool escaped = false;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\') {
        escaped = true;
        ++pos_;
      }
      ++pos_;
    }
    ++pos_;
    const std::string_view token = text_.substr(start, std::min(pos_, text_.size()) - start);
    if (!escaped) return std::string(token.substr(1, token.size() - 2));
    boost::system::error_code ec;
    const boost::json::value parsed = boost::json::parse(token, ec);
    return !ec && parsed.is_string() ? std::string(parsed.get_string()) : std::string(token);
  }

  void value(const std::string& path) {
    space();
    if (at('{')) {
      object(path);
    } else if (at('[')) {
      array(path);
    } else if (at('"')) {
      string_token();
    } else {
      while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}') ++pos_;
    }
    space();
  }

  void object(const std::string& path) {
    ++pos_;
    std::set<std::string, std::less<>> seen;
    space();
    while (at('"')) {
      std::string key = string_token();
      std::string child = path.empty() ? key : path + "." + key;
      keys_.push_back({child, !seen.insert(std::move(key)).second});
      space();
      if (!at(':')) return;
      ++pos_;
      value(child);
      if (!at(',')) break;
      ++pos_;
      space();
    }
    if (at('}')) ++pos_;
  }

  void array(const std::string& path) {
    ++pos_;
    space();
    for (std::size_t index = 0; pos_ < text_.size() && !at(']'); ++index) {
      value(path + "[" + std::to_string(index) + "]");
      if (!at(',')) break;
      ++pos_;
    }
    if (at(']')) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<KeyOccurrence> keys_;
};

}  // namespace

std::vector<KeyOccurrence> key_occurrences(std::string_view json_text) { return Scanner(json_text).run(); }

}  // namespace test_api
