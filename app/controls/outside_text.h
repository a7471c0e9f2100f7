#pragma once

// Outside text (names, messages and values from the cluster) as the interface shows it.
//
// Such a text must not pretend: a line break inside an annotation's value would show a second
// "key: value" line that is not there, and a bidirectional override would show its characters
// in another order than they have. Control characters therefore show as their escapes ("\n",
// "\u202E"), as a careful terminal shows them, in the text's colour. Texts that are multi-line by
// nature (YAML, logs, files) keep their line breaks and tabs and escape the rest.

#include <cstddef>
#include <string_view>

#include <QString>

namespace controls::outside_text {

// At most `max_bytes` of UTF-8 `text`, cut before a character, never inside one.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// One line: every control character, line break and bidirectional control as its escape.
QString single_line(const QString& text);
// Lines as they are, tabs too; every other control character and bidirectional control as its
// escape.
QString multi_line(const QString& text);

}  // namespace controls::outside_text
