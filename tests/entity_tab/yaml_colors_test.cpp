// The colouring of YAML texts: which characters take which colour, counted in the editor's
// UTF-16 units, and texts that do not read as YAML.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "app/panels/entity/yaml_spans.h"

namespace {

using panels::entity::SourceColor;
using panels::entity::yaml_color_spans;
using Colored = std::vector<std::pair<std::string, SourceColor>>;

// The coloured pieces of the text, cut out by the spans' UTF-16 ranges.
Colored pieces(const std::string& text) {
  // An empty optional means the text did not read as YAML. The whole result then becomes the
  // single "<not YAML>" piece, so a case can expect it as one entry.
  const auto spans = yaml_color_spans(text);
  if (!spans) return {{"<not YAML>", SourceColor::White}};
  // Spans count UTF-16 units, so the text is cut through a QString and not the byte string. The
  // emoji takes two units but four UTF-8 bytes, so cutting by bytes would shift every later piece.
  const QString units = QString::fromStdString(text);
  Colored out;
  // toStdString turns each piece back into UTF-8, so it compares directly with the expected byte
  // strings.
  for (const auto& span : *spans) out.emplace_back(units.mid(span.start, span.length).toStdString(), span.color);
  return out;
}

// Expected pieces follow span order. Text covered by no span, such as separators or the lines of a
// block scalar, does not appear.
TEST(YamlColors, ScalarsTakeTheColourOfTheirPlace) {
  const auto K = SourceColor::Key, T = SourceColor::Text, Q = SourceColor::Quoted, B = SourceColor::Boolean,
             W = SourceColor::White;
  struct Case {
    const char* name;
    std::string text;
    Colored expected;
  };
  const Case cases[] = {
      {"key and value", "replicas: 3\n", {{"replicas", K}, {"3", T}}},
      {"boolean value", "enabled: true\n", {{"enabled", K}, {"true", B}}},
      {"quoted values with their quotes", "a: \"x y\"\nb: 'z'\n", {{"a", K}, {"\"x y\"", Q}, {"b", K}, {"'z'", Q}}},
      {"a boolean colours what follows it in the same value", "args: [true, x]\nnext: y\n",
       {{"args", K}, {"true", B}, {"x", B}, {"next", K}, {"y", T}}},
      {"nested mappings", "metadata:\n  name: web\n", {{"metadata", K}, {"name", K}, {"web", T}}},
      {"keys of a flow mapping are not block keys", "labels: {app: web}\n", {{"labels", K}, {"app", T}, {"web", T}}},
      {"scalars before any block mapping are white", "- a\n- b\n", {{"a", W}, {"b", W}}},
      {"block scalars keep the text colour", "text: |\n  line\n", {{"text", K}}},
      {"non-BMP and accented characters", "name: \"\xF0\x9F\x98\x80\xC3\xA9\"\nnext: v\n",
       {{"name", K}, {"\"\xF0\x9F\x98\x80\xC3\xA9\"", Q}, {"next", K}, {"v", T}}},
      {"emoji in a key shifts nothing after it", "\xF0\x9F\x98\x80k: v\nz: w\n",
       {{"\xF0\x9F\x98\x80k", K}, {"v", T}, {"z", K}, {"w", T}}},
      {"an empty text", "", {}},
      {"an unclosed flow sequence", "a: [1, 2\n", {{"<not YAML>", W}}},
      {"an unclosed quote", "a: \"open\n", {{"<not YAML>", W}}},
  };
  for (const auto& c : cases) {
    // All cases share one EXPECT_EQ, so the trace names the case that failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pieces(c.text), c.expected);
  }
}

}  // namespace
