#include "api_server/selectors.h"

#include <algorithm>
#include <optional>
#include <string>

#include "api_server/resource_types.h"

namespace test_api {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_special(char c) { return c == '!' || c == '=' || c == '(' || c == ')' || c == ','; }

struct Token {
  enum Kind { Identifier, Equals, DoubleEquals, NotEquals, Not, Open, Close, Comma, In, NotIn, End } kind;
  std::string text;
};

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (is_space(s[i])) {
      ++i;
      continue;
    }
    if (s.substr(i, 2) == "==") {
      out.push_back({Token::DoubleEquals, "=="});
      i += 2;
    } else if (s.substr(i, 2) == "!=") {
      out.push_back({Token::NotEquals, "!="});
      i += 2;
    } else if (is_special(s[i])) {
      const char c = s[i++];
      const Token::Kind kind = c == '!'   ? Token::Not
                               : c == '=' ? Token::Equals
                               : c == '(' ? Token::Open
                               : c == ')' ? Token::Close
                                          : Token::Comma;
      out.push_back({kind, std::string(1, c)});
    } else {
      std::size_t j = i;
      while (j < s.size() && !is_space(s[j]) && !is_special(s[j])) ++j;
      std::string word(s.substr(i, j - i));
      const Token::Kind kind = word == "in" ? Token::In : word == "notin" ? Token::NotIn : Token::Identifier;
      out.push_back({kind, std::move(word)});
      i = j;
    }
  }
  out.push_back({Token::End, ""});
  return out;
}

bool valid_name_part(std::string_view s, std::size_t max) {
  if (s.empty() || s.size() > max) return false;
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  if (!alnum(s.front()) || !alnum(s.back())) return false;
  return std::ranges::all_of(s, [&](char c) { return alnum(c) || c == '-' || c == '_' || c == '.'; });
}

bool valid_key(std::string_view key) {
  const auto slash = key.find('/');
  if (slash == std::string_view::npos) return valid_name_part(key, 63);
  return valid_name_part(key.substr(0, slash), 253) && valid_name_part(key.substr(slash + 1), 63);
}

bool valid_value(std::string_view value) { return value.empty() || valid_name_part(value, 63); }

std::string found(const Token& t) { return "unable to parse requirement: found '" + t.text + "', expected: "; }

// A field selector's terms end at commas that no backslash escapes (apimachinery's fields.splitTerms);
// the escapes stay in the terms.
std::vector<std::string_view> split_terms(std::string_view text) {
  std::vector<std::string_view> terms;
  if (text.empty()) return terms;
  std::size_t start = 0;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (escaped) {
      escaped = false;
    } else if (text[i] == '\\') {
      escaped = true;
    } else if (text[i] == ',') {
      terms.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  terms.push_back(text.substr(start));
  return terms;
}

struct Term {
  std::string_view field;
  bool equals;
  std::string_view value;
};

// The operator is the first "!=", "==" or "=" from the left, tried in that order at each position
// (fields.splitTerm): a field name has no escapes.
std::optional<Term> split_term(std::string_view term) {
  for (std::size_t i = 0; i < term.size(); ++i) {
    const auto rest = term.substr(i);
    if (rest.starts_with("!=")) return Term{term.substr(0, i), false, rest.substr(2)};
    if (rest.starts_with("==")) return Term{term.substr(0, i), true, rest.substr(2)};
    if (rest.starts_with('=')) return Term{term.substr(0, i), true, rest.substr(1)};
  }
  return std::nullopt;
}

// fields.UnescapeValue: a backslash before a backslash, "," or "=" stands for that character; any
// other escape, a lone trailing backslash and an unescaped "," or "=" are refused.
std::expected<std::string, std::string> unescape_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  bool escaped = false;
  for (const char c : value) {
    if (escaped) {
      if (c != '\\' && c != ',' && c != '=') {
        return std::unexpected(std::string("invalid field selector: invalid escape sequence: \\") + c);
      }
      out += c;
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == ',' || c == '=') {
      // Go prints the rune with %v: its code point.
      return std::unexpected("invalid field selector: unescaped character in value: " + std::to_string(int{c}));
    } else {
      out += c;
    }
  }
  if (escaped) return std::unexpected(std::string("invalid field selector: invalid escape sequence: \\"));
  return out;
}

}  // namespace

const std::string* find_value(const Pairs& pairs, std::string_view key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::expected<LabelSelector, std::string> LabelSelector::parse(std::string_view text) {
  LabelSelector selector;
  const auto tokens = tokenize(text);
  std::size_t i = 0;
  if (tokens[i].kind == Token::End) return selector;
  while (true) {
    Requirement r;
    if (tokens[i].kind == Token::Not) {
      ++i;
      if (tokens[i].kind != Token::Identifier) return std::unexpected(found(tokens[i]) + "identifier after '!'");
      r.key = tokens[i++].text;
      r.op = Op::DoesNotExist;
    } else {
      if (tokens[i].kind != Token::Identifier) return std::unexpected(found(tokens[i]) + "!, identifier, or 'end of string'");
      r.key = tokens[i++].text;
      switch (tokens[i].kind) {
        case Token::Comma:
        case Token::End:
          r.op = Op::Exists;
          break;
        case Token::Equals:
        case Token::DoubleEquals:
        case Token::NotEquals: {
          r.op = tokens[i].kind == Token::NotEquals ? Op::NotEquals : Op::Equals;
          ++i;
          if (tokens[i].kind == Token::Identifier) {
            r.values.push_back(tokens[i++].text);
          } else if (tokens[i].kind == Token::Comma || tokens[i].kind == Token::End) {
            r.values.emplace_back();
          } else {
            return std::unexpected(found(tokens[i]) + "identifier");
          }
          break;
        }
        case Token::In:
        case Token::NotIn: {
          r.op = tokens[i].kind == Token::In ? Op::In : Op::NotIn;
          ++i;
          if (tokens[i].kind != Token::Open) return std::unexpected(found(tokens[i]) + "'('");
          ++i;
          while (true) {
            if (tokens[i].kind == Token::Identifier) {
              r.values.push_back(tokens[i++].text);
            } else if (tokens[i].kind == Token::Comma || tokens[i].kind == Token::Close) {
              r.values.emplace_back();
            } else {
              return std::unexpected(found(tokens[i]) + "',', ')' or identifier");
            }
            if (tokens[i].kind == Token::Close) {
              ++i;
              break;
            }
            if (tokens[i].kind != Token::Comma) return std::unexpected(found(tokens[i]) + "',' or ')'");
            ++i;
          }
          break;
        }
        default:
          return std::unexpected(found(tokens[i]) + "',', '!=', '==', '=', 'in', 'notin'");
      }
    }
    if (!valid_key(r.key)) {
      return std::unexpected("unable to parse requirement: invalid label key \"" + r.key +
                             "\": name part must consist of alphanumeric characters, '-', '_' or '.', and must start "
                             "and end with an alphanumeric character");
    }
    for (const auto& v : r.values) {
      if (!valid_value(v)) {
        return std::unexpected("unable to parse requirement: values[0][" + r.key + "]: Invalid value: \"" + v +
                               "\": a valid label must be an empty string or consist of alphanumeric characters, "
                               "'-', '_' or '.', and must start and end with an alphanumeric character");
      }
    }
    selector.requirements_.push_back(std::move(r));
    if (tokens[i].kind == Token::End) break;
    if (tokens[i].kind != Token::Comma) return std::unexpected(found(tokens[i]) + "','");
    ++i;
  }
  return selector;
}

bool LabelSelector::matches(const Pairs& labels) const {
  return std::ranges::all_of(requirements_, [&](const Requirement& r) {
    const std::string* value = find_value(labels, r.key);
    switch (r.op) {
      case Op::Equals:
        return value != nullptr && *value == r.values.front();
      case Op::NotEquals:
        return value == nullptr || *value != r.values.front();
      case Op::In:
        return value != nullptr && std::ranges::find(r.values, *value) != r.values.end();
      case Op::NotIn:
        return value == nullptr || std::ranges::find(r.values, *value) == r.values.end();
      case Op::Exists:
        return value != nullptr;
      case Op::DoesNotExist:
        return value == nullptr;
    }
    return false;
  });
}

std::expected<FieldSelector, std::string> FieldSelector::parse(std::string_view text, const ResourceType& type) {
  FieldSelector selector;
  // apimachinery's fields.ParseSelector reads the terms in sorted order.
  auto terms = split_terms(text);
  std::ranges::sort(terms);
  for (const auto term : terms) {
    if (term.empty()) continue;
    const auto split = split_term(term);
    if (!split) {
      return std::unexpected("invalid selector: '" + std::string(text) + "'; can't understand '" + std::string(term) +
                             "'");
    }
    auto value = unescape_value(split->value);
    if (!value) return std::unexpected(std::move(value.error()));
    Requirement r{std::string(split->field), split->equals, std::move(*value)};
    const bool supported = r.field == "metadata.name" || r.field == "metadata.namespace" ||
                           std::ranges::find(type.fields, r.field) != type.fields.end();
    if (!supported) return std::unexpected("field label not supported: " + r.field);
    selector.requirements_.push_back(std::move(r));
  }
  return selector;
}

bool FieldSelector::matches(const Pairs& fields) const {
  return std::ranges::all_of(requirements_, [&](const Requirement& r) {
    const std::string* value = find_value(fields, r.field);
    const std::string_view actual = value != nullptr ? std::string_view(*value) : std::string_view();
    return (actual == r.value) == r.equals;
  });
}

}  // namespace test_api
