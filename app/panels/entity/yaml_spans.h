#pragma once

// The colouring of a YAML text, read from the parser's tokens: which ranges of the text take
// which of the editor's colours. The text outside every span keeps the editor's text colour.
//
// Keys of block mappings take the key colour and their values the text colour; quoted scalars
// the quoted colour; a plain "true" or "false" turns the colour of the scalars that follow
// into the boolean colour until the next key or value of a block mapping begins. Scalars
// before the first block mapping are white.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace panels::entity {

enum class SourceColor : std::uint8_t { White, Text, Key, Quoted, Boolean };

struct ColorSpan {
  // In UTF-16 code units of the text (the units of Qt's documents).
  int start = 0;
  int length = 0;
  SourceColor color = SourceColor::Text;
  friend bool operator==(const ColorSpan&, const ColorSpan&) = default;
};

// The spans of every scalar in document order; nullopt when the text is not YAML.
std::optional<std::vector<ColorSpan>> yaml_color_spans(std::string_view utf8);

}  // namespace panels::entity
