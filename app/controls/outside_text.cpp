#include "app/controls/outside_text.h"

#include "background/watcher/operations/utf8.h"

namespace controls::outside_text {

namespace {

// Marks, embeddings, overrides and isolates: invisible, yet they reorder the text around them.
bool is_bidi_control(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// U+FDD0 and U+FDD1 are the frame marks of Qt's text documents: a text view starts a new
// paragraph at each, as it does at a line break.
bool is_control(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ||
         is_bidi_control(c);
}

void append_escape(QString& out, char16_t c) {
  switch (c) {
    case '\n':
      out += QStringLiteral("\\n");
      return;
    case '\r':
      out += QStringLiteral("\\r");
      return;
    case '\t':
      out += QStringLiteral("\\t");
      return;
    default:
      out += QStringLiteral("\\u") + QStringLiteral("%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
  }
}

// `escape(text, at)`: whether the character at `at` shows as its escape.
template <class Escape>
QString escaped(const QString& text, Escape escape) {
  qsizetype first = 0;
  while (first < text.size() && !escape(text, first)) ++first;
  if (first == text.size()) return text;
  QString out = text.left(first);
  out.reserve(text.size() + 16);
  for (qsizetype at = first; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    if (escape(text, at)) {
      append_escape(out, c);
    } else {
      out += QChar(c);
    }
  }
  return out;
}

}  // namespace

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  return watcher::operations::without_broken_tail(text.substr(0, max_bytes));
}

QString single_line(const QString& text) {
  return escaped(text, [](const QString& all, qsizetype at) { return is_control(all[at].unicode()); });
}

QString multi_line(const QString& text) {
  return escaped(text, [](const QString& all, qsizetype at) {
    const char16_t c = all[at].unicode();
    // A line ends in a line feed, or in a carriage return and a line feed.
    const bool line_end = c == '\n' || (c == '\r' && at + 1 < all.size() && all[at + 1] == QLatin1Char('\n'));
    return !line_end && c != '\t' && is_control(c);
  });
}

}  // namespace controls::outside_text
