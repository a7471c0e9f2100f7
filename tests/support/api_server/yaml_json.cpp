#include "api_server/yaml_json.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <regex>

#include <libfyaml.h>

namespace test_api {
namespace json = boost::json;
namespace {

constexpr int max_depth = 100;

struct DocumentFree {
  void operator()(fy_document* d) const { fy_document_destroy(d); }
};

json::value plain_scalar(std::string_view s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return nullptr;
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  static const std::regex integer("[-+]?[0-9]+");
  static const std::regex number("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
  const std::string text(s);
  if (std::regex_match(text, integer)) {
    std::int64_t value = 0;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) return value;
  }
  if (std::regex_match(text, number)) {
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isfinite(value)) return value;
  }
  return json::string(s);
}

std::expected<json::value, std::string> convert(fy_node* node, int depth, std::vector<DuplicateKey>& duplicates) {
  if (node == nullptr) return json::value(nullptr);
  if (depth > max_depth) return std::unexpected(std::string("the document nests too deeply"));
  if (fy_node_get_style(node) == FYNS_ALIAS) return std::unexpected(std::string("YAML aliases are not accepted"));
  switch (fy_node_get_type(node)) {
    case FYNT_SCALAR: {
      std::size_t size = 0;
      const char* text = fy_node_get_scalar(node, &size);
      const std::string_view value(text != nullptr ? text : "", text != nullptr ? size : 0);
      if (fy_node_get_style(node) != FYNS_PLAIN) return json::value(json::string(value));
      return plain_scalar(value);
    }
    case FYNT_SEQUENCE: {
      json::array out;
      void* iter = nullptr;
      while (fy_node* item = fy_node_sequence_iterate(node, &iter)) {
        auto value = convert(item, depth + 1, duplicates);
        if (!value) return value;
        out.push_back(std::move(*value));
      }
      return json::value(std::move(out));
    }
    case FYNT_MAPPING: {
      json::object out;
      void* iter = nullptr;
      while (fy_node_pair* pair = fy_node_mapping_iterate(node, &iter)) {
        fy_node* key = fy_node_pair_key(pair);
        if (key == nullptr || fy_node_get_type(key) != FYNT_SCALAR) {
          return std::unexpected(std::string("mapping keys must be strings"));
        }
        std::size_t size = 0;
        const char* text = fy_node_get_scalar(key, &size);
        const std::string_view name(text != nullptr ? text : "", text != nullptr ? size : 0);
        auto value = convert(fy_node_pair_value(pair), depth + 1, duplicates);
        if (!value) return value;
        if (out.contains(name)) {
          const fy_mark* mark = fy_token_start_mark(fy_node_get_scalar_token(key));
          duplicates.push_back({mark != nullptr ? mark->line + 1 : 0, std::string(name)});
        }
        out[name] = std::move(*value);
      }
      return json::value(std::move(out));
    }
  }
  return std::unexpected(std::string("unknown YAML node"));
}

}  // namespace

std::expected<YamlDocument, std::string> read_yaml(std::string_view text) {
  fy_parse_cfg cfg{};
  cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DISABLE_RECYCLING | FYPCF_ALLOW_DUPLICATE_KEYS);
  std::unique_ptr<fy_document, DocumentFree> document(fy_document_build_from_string(&cfg, text.data(), text.size()));
  if (!document) return std::unexpected(std::string("error converting YAML to JSON: the document is not valid YAML"));
  YamlDocument out;
  auto value = convert(fy_document_root(document.get()), 0, out.duplicate_keys);
  if (!value) return std::unexpected("error converting YAML to JSON: " + value.error());
  out.value = std::move(*value);
  return out;
}

std::expected<json::value, std::string> yaml_to_json(std::string_view text) {
  auto document = read_yaml(text);
  if (!document) return std::unexpected(std::move(document.error()));
  return std::move(document->value);
}

}  // namespace test_api
