#pragma once

// Multi-line cell texts (an event's message) as a row shows them: wrapped at words to their
// column, at most MAX_LINES lines, the last one elided when the text goes on. Only a bounded
// prefix of the text is ever converted and laid out, so a message of a megabyte with thousands
// of line breaks costs a row what a short one does; the whole text is on the object's page.
// Laid out once per text and width, and kept (bounded, like the single-line texts).

#include <cstddef>
#include <string_view>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QStaticText>
#include <QString>

#include "app/controls/table/generation_cache.h"

namespace controls::table {

class WrappedTexts {
 public:
  static constexpr int MAX_LINES = 5;
  // More than MAX_LINES lines of the widest column fit in this, in any script.
  static constexpr std::size_t MAX_PREFIX_BYTES = 4096;

  struct Wrapped {
    std::vector<QStaticText> lines;  // each fits the width; the last ends in "…" when cut
    qreal height = 0;                // of the lines together
  };

  WrappedTexts(const QFont& font, std::size_t capacity);

  // `text` (UTF-8) wrapped to `width`.
  const Wrapped& get(std::string_view text, int width);
  qreal line_height() const { return line_height_; }

  // What of `text` is laid out at all: its first MAX_LINES lines, at most MAX_PREFIX_BYTES, cut
  // at a character; `cut` when more follows.
  struct Prefix {
    QString text;
    bool cut = false;
  };
  static Prefix prefix(std::string_view text);

 private:
  struct Key {
    QString text;
    int width;
    bool cut;
    bool operator==(const Key&) const = default;
  };
  friend std::size_t qHash(const Key& key, std::size_t seed) { return qHashMulti(seed, key.text, key.width, key.cut); }

  Wrapped wrap(const Prefix& prefix, int width) const;

  QFont font_;
  QFontMetricsF metrics_;
  qreal line_height_;
  GenerationCache<Key, Wrapped> laid_;
};

}  // namespace controls::table
