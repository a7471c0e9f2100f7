#pragma once

// What a long value's view keeps in sight while it places the pieces of its lines and Qt counts
// their rows anew: nothing (the view stays where it is scrolled), the text at its top (an offset
// of the text), or its caret, which a key may have moved there. A new one replaces the old whole,
// with where the old was last put back from.
// The text at the top is the reader's once it starts a row of the whole line they saw there: it
// stays theirs through width changes and new copies of the text, until they scroll. Before that
// (taken from a row of pieces not yet placed, whose rows start elsewhere) it is held at the top
// until its row is placed, whose start is then the reader's.

#include <optional>
#include <tuple>

#include <QtGlobal>

namespace elements::common::text_field {

class KeptInSight {
 public:
  KeptInSight() = default;
  static KeptInSight keep_top_text(qsizetype offset, bool read) {
    KeptInSight kept;
    kept.top_text_ = offset;
    kept.read_ = read;
    return kept;
  }
  static KeptInSight keep_caret(bool by_key) {
    KeptInSight kept;
    kept.caret_ = true;
    kept.by_key_ = by_key;
    return kept;
  }

  bool nothing() const { return !top_text_ && !caret_; }
  const std::optional<qsizetype>& top_text() const { return top_text_; }
  bool read() const { return top_text_ && read_; }
  // The same text where a new copy has it.
  KeptInSight moved_to(qsizetype offset) const { return keep_top_text(offset, read_); }
  bool caret() const { return caret_; }
  bool caret_by_key() const { return caret_ && by_key_; }

  // Where it is (a position of the document), the bar's value and its maximum.
  using Place = std::tuple<int, int, int>;
  // Whether it is yet to be put back from `place`, once from each: one Qt would not draw where it
  // belongs must not keep the view busy. Taken as put back from there.
  bool put_back_from(const Place& place) {
    if (put_back_ == place) return false;
    put_back_ = place;
    return true;
  }
  // It is where it belongs: moved again, it is put back again.
  void in_place() { put_back_.reset(); }

 private:
  std::optional<qsizetype> top_text_;
  bool read_ = false;
  bool caret_ = false;
  bool by_key_ = false;
  std::optional<Place> put_back_;
};

}  // namespace elements::common::text_field
