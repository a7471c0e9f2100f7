#include "app/controls/table/wrapped_texts.h"

#include <QTextLayout>
#include <QTransform>

#include "app/controls/outside_text.h"

namespace controls::table {

namespace {

const QChar ELLIPSIS(0x2026);

QStaticText laid_line(const QString& text, const QFont& font) {
  QStaticText line;
  // Cluster texts are never markup.
  line.setTextFormat(Qt::PlainText);
  line.setText(text);
  line.prepare(QTransform(), font);
  return line;
}

}  // namespace

WrappedTexts::WrappedTexts(const QFont& font, std::size_t capacity)
    : font_(font), metrics_(font), line_height_(metrics_.height()), laid_(capacity) {}

WrappedTexts::Prefix WrappedTexts::prefix(std::string_view text) {
  // A message that ends its last line is not cut there.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string_view shown = outside_text::utf8_prefix(text, MAX_PREFIX_BYTES);
  int breaks = 0;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] != '\n' || ++breaks < MAX_LINES) continue;
    // The line ends before its line feed, and before the carriage return of a CRLF.
    shown = shown.substr(0, at > 0 && shown[at - 1] == '\r' ? at - 1 : at);
  }
  Prefix prefix{outside_text::multi_line(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()))),
                shown.size() < text.size()};
  // Line breaks of any kind end a line; a carriage return before one is no character of its own.
  prefix.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : prefix.text) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator) c = QChar::LineSeparator;
  }
  return prefix;
}

const WrappedTexts::Wrapped& WrappedTexts::get(std::string_view text, int width) {
  Prefix cut = prefix(text);
  return laid_.get(Key{cut.text, width, cut.cut}, [&] { return wrap(cut, width); });
}

WrappedTexts::Wrapped WrappedTexts::wrap(const Prefix& prefix, int width) const {
  QTextLayout layout(prefix.text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  std::vector<QString> texts;
  bool more = prefix.cut;
  for (int shown = 0; shown < MAX_LINES; ++shown) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1, width));
    const int end = line.textStart() + line.textLength();
    QString text = prefix.text.mid(line.textStart(), line.textLength());
    if (text.endsWith(QChar::LineSeparator)) text.chop(1);
    texts.push_back(std::move(text));
    if (shown + 1 == MAX_LINES && end < prefix.text.size()) more = true;
  }
  layout.endLayout();
  if (more && !texts.empty()) {
    texts.back() = metrics_.elidedText(texts.back() + ELLIPSIS, Qt::ElideRight, width);
  }
  Wrapped wrapped;
  for (const auto& text : texts) wrapped.lines.push_back(laid_line(text, font_));
  wrapped.height = static_cast<qreal>(wrapped.lines.size()) * line_height_;
  return wrapped;
}

}  // namespace controls::table
