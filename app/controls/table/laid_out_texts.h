#pragma once

// The cell texts of a table, elided to their column and laid out once. Shaping a text is most
// of what painting a row costs, and a live table repaints the same texts over and over (a
// changed row, the age column every second, hover, selection). Bounded: two generations of
// at most `capacity` texts each.

#include <cstddef>

#include <QFont>
#include <QFontMetrics>
#include <QStaticText>
#include <QString>

#include "app/controls/table/generation_cache.h"

namespace controls::table {

class LaidOutTexts {
 public:
  LaidOutTexts(const QFont& font, std::size_t capacity);

  // `text` elided at the right to `width`, as plain text, in the font (underlined on request).
  const QStaticText& get(const QString& text, int width, bool underline);
  // The line height both fonts lay out: what a caller centres the text by.
  qreal line_height() const { return line_height_; }
  // The font a painter must hold for the texts of `get` to be drawn as laid out.
  const QFont& font(bool underline) const { return underline ? underlined_ : font_; }

 private:
  struct Key {
    QString text;
    int width;
    bool underline;
    bool operator==(const Key&) const = default;
  };
  friend std::size_t qHash(const Key& key, std::size_t seed) {
    return qHashMulti(seed, key.text, key.width, key.underline);
  }

  QFont font_;
  QFont underlined_;
  QFontMetrics metrics_;
  qreal line_height_;
  GenerationCache<Key, QStaticText> laid_;
};

}  // namespace controls::table
