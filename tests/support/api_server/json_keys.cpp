/*
 * Scans JSON text by hand rather than parsing it into a value, so duplicate keys are still
 * visible. A state machine steps through values, members and list items. A stack of open objects
 * and lists records where the shared path string must be cut back after each member or item. Keys
 * that repeat within their object, or whose path is named, are collected in document order.
 */
#include "api_server/json_keys.h"

#include <boost/json.hpp>

namespace test_api {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, const std::set<std::string, std::less<>>& named) : text_(text), named_(named) {}

  // A stack of its own holds the open objects and lists: texts nest as deeply as the decoder
  // lets them.
  std::vector<KeyOccurrence> run() && {
    // keys holds the names this object has shown so far, so that a repeat can be spotted.
    struct Open {
      bool object = false;
      std::size_t path_length = 0;  // of the object's or list's own path
      std::size_t index = 0;        // of a list's item
      std::set<std::string, std::less<>> keys;
    };
    std::vector<Open> open;
    enum class Next { Value, Member, Item, After } next = Next::Value;
    for (;;) {
      space();
      switch (next) {
        case Next::Value:
          if (at('{') || at('[')) {
            Open opened;
            opened.object = at('{');
            opened.path_length = path_.size();
            open.push_back(std::move(opened));
            ++pos_;
            next = open.back().object ? Next::Member : Next::Item;
            continue;
          }
          // Numbers, true, false and null end at the next comma or closing bracket. Strings are
          // read as tokens, since they may contain those characters.
          if (at('"')) {
            string_token();
          } else {
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}') ++pos_;
          }
          next = Next::After;
          continue;
        case Next::Member: {
          Open& object = open.back();
          if (!at('"')) break;  // the object ends
          std::string key = string_token();
          // The dot is added only under a non-empty path, so top-level keys stand alone. For
          // example, {"a":[{"b":1,"b":2}]} gives a[0].b, and its second b is reported as repeated.
          if (object.path_length > 0) path_ += '.';
          path_ += key;
          const bool repeated = !object.keys.insert(std::move(key)).second;
          if (repeated || named_.contains(path_)) keys_.push_back({path_, repeated});
          space();
          if (!at(':')) break;
          ++pos_;
          next = Next::Value;
          continue;
        }
        case Next::Item: {
          Open& list = open.back();
          if (pos_ >= text_.size() || at(']')) break;  // the list ends
          path_ += "[" + std::to_string(list.index) + "]";
          next = Next::Value;
          continue;
        }
        case Next::After:
          if (open.empty()) return std::move(keys_);
          // Drops the key or item index just read, restoring the container's own path before the
          // next member or item.
          path_.resize(open.back().path_length);
          if (at(',')) {
            ++pos_;
            if (!open.back().object) ++open.back().index;
            next = open.back().object ? Next::Member : Next::Item;
            continue;
          }
          break;
      }
      // The innermost object or list ends here.
      if (open.empty()) return std::move(keys_);
      // The closing bracket is consumed only when present; the container is popped and the scan
      // continues either way.
      if (at(open.back().object ? '}' : ']')) ++pos_;
      path_.resize(open.back().path_length);
      open.pop_back();
      next = Next::After;
    }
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
    // pos_ starts on the opening quote. A backslash skips the character after it, so an escaped
    // quote does not end the token, and the min below keeps an unterminated token inside the text.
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
    // Without escapes, the key is the text between the quotes. With escapes, the quoted token is
    // parsed as JSON to unescape it, so "a\"b" becomes a"b, and the raw token is kept if parsing
    // fails.
    if (!escaped) return std::string(token.substr(1, token.size() - 2));
    boost::system::error_code ec;
    const boost::json::value parsed = boost::json::parse(token, ec);
    return !ec && parsed.is_string() ? std::string(parsed.get_string()) : std::string(token);
  }

  std::string_view text_;
  const std::set<std::string, std::less<>>& named_;
  std::size_t pos_ = 0;
  std::string path_;  // of the key or item being read
  std::vector<KeyOccurrence> keys_;
};

}  // namespace

std::vector<KeyOccurrence> key_occurrences(std::string_view json_text, const std::set<std::string, std::less<>>& named) {
  // run is rvalue-qualified and moves its results out, so each scanner performs a single scan.
  return Scanner(json_text, named).run();
}

}  // namespace test_api
