#pragma once

// Where the caret stands at each offset of a single-line field's shown text, laid out as
// QLineEdit lays it out: one line in the field's font, trailing spaces included, its direction
// taken from the text. Places are measured from the start of the line, as QTextLine::cursorToX
// measures them, and each is kept once asked for.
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

  // The offset of the character whose box holds `place` (measured as x() measures), the
  // logical one in right-to-left text; beside the line, the offset at that end of it (the end of
  // the text past its last character). The nearest caret place would be the next character
  // right of a character's middle.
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
};

}  // namespace controls::accessible::caret_places
