#pragma once

// Where the caret stands at each offset of a single-line field's shown text, and where each of its
// characters is drawn, laid out as QLineEdit lays it out: one line in the field's font, trailing
// spaces included, its direction taken from the text. Places are measured from the start of the
// line, as QTextLine::cursorToX measures them, and each caret place is kept once asked for.
//
// cursorToX adds up every glyph before the offset, so on a line of 32,000 characters one answer
// costs tens of microseconds. A text of one direction without tabs, where a caret's place is the
// sum of the advances before it, is therefore laid out in short lines instead, each answered by
// its own; a text with right-to-left characters or tabs (whose places depend on the whole line)
// keeps the one line.

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <vector>

#include "app/controls/accessible/drawn_characters.h"

namespace controls::accessible::caret_places {

class CaretPlaces {
 public:
  CaretPlaces(const QString& shown, const QFont& font);

  CaretPlaces(const CaretPlaces&) = delete;
  CaretPlaces& operator=(const CaretPlaces&) = delete;

  // Whether these are the places of `shown` in `font`.
  bool of(const QString& shown, const QFont& font) const;

  int size() const { return static_cast<int>(shown_.size()); }

  // The caret's place at `offset`, 0 ≤ offset ≤ size().
  qreal x(int offset) const;

  // The character as the reader sees it (a grapheme: a letter with its marks, a surrogate pair)
  // that holds `offset`, 0 ≤ offset < size(), as the offsets of its start and end.
  struct Character {
    int start;
    int end;
  };
  Character character_at(int offset) const;

  // Where the character is drawn, measured as x() measures: across its glyphs; a character that
  // draws none (a tab) spans its caret places. Each is kept once asked for.
  drawn_characters::Span drawn(Character character) const;

  // The offset of the character drawn at `place` (measured as x() measures), the logical one in
  // right-to-left text; beside the line, the offset at that end of it (the end of the text past
  // its last character). The nearest caret place would be the next character right of a
  // character's middle.
  int character_under(qreal place) const;

 private:
  void lay_out_one_line();
  void lay_out_short_lines();
  int line_of(int offset) const;

  QString shown_;
  QFont font_;
  QTextLayout layout_;
  // Per line of layout_: its first offset, and what turns its cursorToX into a place on the one line.
  std::vector<int> line_starts_;
  std::vector<qreal> line_shifts_;
  mutable std::vector<qreal> places_;  // NaN until asked for
  // Whether the text reads one way, laid out in short lines: caret places are then where its
  // characters are drawn.
  bool short_lines_ = false;
  // Otherwise where each character is drawn, by the offset of its start: from its glyph runs on
  // the one line, each as costly as a caret place. NaN until asked for.
  mutable std::vector<drawn_characters::Span> drawn_;
};

}  // namespace controls::accessible::caret_places
