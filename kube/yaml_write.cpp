// The YAML text is laid out here rather than by libfyaml's emitter: the emitter of
// libfyaml 0.7 drops leading and trailing blanks of quoted scalars, which would change
// the data the user saves back. The layout is plain block style, two spaces per level,
// sequences at the indentation of their key, as kubectl writes it. Past MAX_BLOCK_DEPTH
// levels the rest of a value goes on its line in flow style, written without recursion: block
// style indents every level further, and an object nested as deeply as the API server takes
// (10,000 levels) would make a text of 150 MB and a recursion as deep.

#include <algorithm>
#include <vector>

#include "kube/yaml.h"
#include "kube/yaml_scalar.h"

namespace kube::yaml {

namespace {

// Real objects nest a few dozen levels (a pod template inside a custom resource's schema).
constexpr std::size_t MAX_BLOCK_DEPTH = 100;

// Multi-line text that a literal block keeps byte for byte.
bool literal_safe(std::string_view s) noexcept {
  if (s.find('\n') == std::string_view::npos || s.front() == ' ' || s.front() == '\n' || s.front() == '\t')
    return false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = first_char(s.substr(i));
    if (c.code != '\n' && c.code != '\t' && escaped_when_written(c.code)) return false;
    i += c.size;
  }
  // Blanks at a line end are kept only inside quotes.
  return s.find(" \n") == std::string_view::npos && s.find("\t\n") == std::string_view::npos && s.back() != ' ' &&
         s.back() != '\t';
}

void append_double_quoted(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = first_char(s.substr(i));
    switch (c.code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case 0x85: out += "\\N"; break;
      case 0x2028: out += "\\L"; break;
      case 0x2029: out += "\\P"; break;
      default:
        if (!escaped_when_written(c.code)) {
          out += s.substr(i, c.size);
        } else if (c.code <= 0xFF) {
          out += "\\x";
          out += hex[c.code >> 4];
          out += hex[c.code & 0xF];
        } else {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c.code >> shift) & 0xF];
        }
    }
    i += c.size;
  }
  out += '"';
}

class Writer {
 public:
  std::string run(const Value& value, Form form) {
    if (value.is_object() && value.size() > 0 && form != Form::Metadata)
      top(value, form);
    else
      node(value, 0, 1, Context::Top);
    return std::move(out_);
  }

 private:
  // Where a node starts: alone at the top, after "key:", or after "- ".
  enum class Context { Top, MapValue, SeqItem };

  void indent(std::size_t n) { out_.append(n, ' '); }

  // Implicit keys may not be longer than 1024 characters; longer ones take the explicit form.
  void key(std::string_view k, std::size_t level) {
    if (plain_safe(k) && k.size() <= 1000) {
      out_ += k;
    } else if (k.size() <= 1000) {
      append_double_quoted(out_, k);
    } else {
      out_ += "? ";
      append_double_quoted(out_, k);
      out_ += '\n';
      indent(level);
    }
    out_ += ':';
  }

  void string(std::string_view s, std::size_t level, Context context) {
    if (context != Context::Top) out_ += ' ';
    if (plain_safe(s)) {
      out_ += s;
    } else if (literal_safe(s)) {
      const auto body = s.substr(0, s.find_last_not_of('\n') + 1);
      const auto trailing = s.size() - body.size();
      out_ += trailing == 0 ? "|-" : trailing == 1 ? "|" : "|+";
      // Continuation lines of a sequence item sit two columns in; the block one level further.
      const std::size_t block = level + 2;
      std::size_t start = 0;
      while (start <= s.size()) {
        const auto end = s.find('\n', start);
        const auto line = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos && line.empty()) break;
        out_ += '\n';
        if (!line.empty()) {
          indent(block);
          out_ += line;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
      }
    } else {
      append_double_quoted(out_, s);
    }
    out_ += '\n';
  }

  void scalar(std::string_view text, Context context) {
    if (context != Context::Top) out_ += ' ';
    out_ += text;
    out_ += '\n';
  }

  // The members of a non-empty mapping at `depth`, the first written where the cursor stands.
  void members(const std::vector<Member>& list, std::size_t level, std::size_t depth, bool first_inline) {
    bool first = true;
    for (const auto& m : list) {
      if (!(first && first_inline)) indent(level);
      first = false;
      key(m.key, level);
      node(m.value, level, depth + 1, Context::MapValue);
    }
  }

  static std::vector<Member> sorted(const Value& value, std::string_view skip = {}) {
    std::vector<Member> list;
    list.reserve(value.size());
    for (const auto& m : value.members())
      if (skip.empty() || m.key != skip) list.push_back(m);
    std::stable_sort(list.begin(), list.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
    // YAML forbids a repeated key, so of a JSON key given twice only the last is written, the
    // one the API server itself keeps.
    const auto same_key = [](const Member& a, const Member& b) { return a.key == b.key; };
    std::reverse(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end(), same_key), list.end());
    std::reverse(list.begin(), list.end());
    return list;
  }

  void mapping(const std::vector<Member>& list, std::size_t level, std::size_t depth, Context context) {
    if (list.empty()) return scalar("{}", context);
    switch (context) {
      case Context::Top: members(list, level, depth, false); break;
      case Context::MapValue:
        out_ += '\n';
        members(list, level + 2, depth, false);
        break;
      case Context::SeqItem:
        out_ += ' ';
        members(list, level + 2, depth, true);
        break;
    }
  }

  // `level` is the indentation of the line that holds the node's key or dash, `depth` the
  // nesting of the node itself (the top one is 1).
  void node(const Value& value, std::size_t level, std::size_t depth, Context context) {
    if (depth > MAX_BLOCK_DEPTH && (value.is_object() || value.is_array()) && value.size() > 0) {
      if (context != Context::Top) out_ += ' ';
      flow(value);
      out_ += '\n';
      return;
    }
    switch (value.type()) {
      case JsonType::Absent:
      case JsonType::Null: return scalar("null", context);
      case JsonType::Bool: return scalar(*value.boolean() ? "true" : "false", context);
      case JsonType::Int:
      case JsonType::UInt: return scalar(value.to_json(), context);
      case JsonType::Double: return scalar(format_double(*value.number()), context);
      case JsonType::String: return string(*value.string(), level, context);
      case JsonType::Object: return mapping(sorted(value), level, depth, context);
      case JsonType::Array: {
        if (value.size() == 0) return scalar("[]", context);
        // Items of a mapping's sequence sit at the key's indentation; nested ones go in.
        std::size_t item_level = level;
        bool first_inline = false;
        if (context == Context::SeqItem) {
          item_level = level + 2;
          first_inline = true;
          out_ += ' ';
        } else if (context == Context::MapValue) {
          out_ += '\n';
        }
        for (const auto& item : value.items()) {
          if (!first_inline) indent(item_level);
          first_inline = false;
          out_ += '-';
          node(item, item_level, depth + 1, Context::SeqItem);
        }
        return;
      }
    }
  }

  void field(std::string_view k, const Value& v) {
    key(k, 0);
    if (k == "metadata" && v.is_object())
      mapping(sorted(v, "managedFields"), 0, 2, Context::MapValue);
    else
      node(v, 0, 2, Context::MapValue);
  }

  void flow_scalar(const Value& value) {
    switch (value.type()) {
      case JsonType::Absent:
      case JsonType::Null: out_ += "null"; break;
      case JsonType::Bool: out_ += *value.boolean() ? "true" : "false"; break;
      case JsonType::Int:
      case JsonType::UInt: out_ += value.to_json(); break;
      case JsonType::Double: out_ += format_double(*value.number()); break;
      case JsonType::String: append_double_quoted(out_, *value.string()); break;
      case JsonType::Object: out_ += "{}"; break;
      case JsonType::Array: out_ += "[]"; break;
    }
  }

  // A key of a flow mapping, quoted; the explicit form past the length of an implicit key.
  void flow_key(std::string_view k) {
    if (k.size() > 1000) out_ += "? ";
    append_double_quoted(out_, k);
    out_ += ": ";
  }

  // `value` in flow style where the cursor stands, every key and string double-quoted, mappings
  // sorted as in block style. A stack of its own holds the open collections.
  void flow(const Value& value) {
    struct Open {
      std::vector<Member> members;  // of a mapping, sorted
      std::size_t next_member = 0;
      Value::Items::iterator next_item;  // of a sequence
      Value::Items::iterator end_item;
      bool mapping = false;
      bool first = true;
    };
    std::vector<Open> open;
    const auto start = [&](const Value& v) {
      if (v.is_object() && v.size() > 0) {
        out_ += '{';
        open.push_back(Open{sorted(v), 0, {}, {}, true, true});
      } else if (v.is_array() && v.size() > 0) {
        out_ += '[';
        const auto items = v.items();
        open.push_back(Open{{}, 0, items.begin(), items.end(), false, true});
      } else {
        flow_scalar(v);
      }
    };
    start(value);
    while (!open.empty()) {
      Open& top = open.back();
      const bool done = top.mapping ? top.next_member == top.members.size() : top.next_item == top.end_item;
      if (done) {
        out_ += top.mapping ? '}' : ']';
        open.pop_back();
        continue;
      }
      if (!top.first) out_ += ", ";
      top.first = false;
      Value next;
      if (top.mapping) {
        const Member& m = top.members[top.next_member++];
        flow_key(m.key);
        next = m.value;
      } else {
        next = *top.next_item;
        ++top.next_item;
      }
      start(next);  // may add to `open`: `top` is not used after it
    }
  }

  void top(const Value& value, Form form) {
    std::vector<std::string_view> first{"apiVersion", "kind"};
    if (form == Form::CustomResource) first.push_back("metadata");
    const auto list = sorted(value);
    for (auto k : first) {
      const auto at = std::find_if(list.begin(), list.end(), [&](const Member& m) { return m.key == k; });
      if (at != list.end()) field(k, at->value);
    }
    for (const auto& m : list)
      if (std::find(first.begin(), first.end(), m.key) == first.end()) field(m.key, m.value);
  }

  std::string out_;
};

}  // namespace

std::expected<std::string, YamlError> write(const Value& value, Form form) { return Writer().run(value, form); }

}  // namespace kube::yaml
