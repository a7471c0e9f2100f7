/*
 * Answers which text attributes hold at an offset of a multi-line text, and over which stretch.
 * at() finds the block that holds the offset and the fragment within it. written() then turns that
 * fragment's character format, the block's direction and the block format's alignment into one
 * "key:value;" string, built with Written. Where no fragment holds the offset, the block's own
 * character format stands in.
 */
#include "app/controls/accessible/text_attributes.h"

#include <QBrush>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::text_attributes {

namespace {

// "key:value;" after each other.
class Written {
 public:
  void add(const char* key, const QString& value) {
    // The value goes in as given, so a value that may hold ':' or ';' is quoted by its caller
    // first, as the font family is.
    text_ += QLatin1String(key) + QLatin1Char(':') + value + QLatin1Char(';');
  }
  QString text() const { return text_; }

 private:
  QString text_;
};

QString quoted_family(QString family) {
  // The backslash comes first so that the backslashes added before later marks are not doubled.
  // For example, a family `A;B` is written as `"A\;B"`.
  for (const char* mark : {"\\", ":", ",", "=", ";", "\""}) {
    family.replace(QLatin1String(mark), QLatin1String("\\") + QLatin1String(mark));
  }
  return QLatin1Char('"') + family + QLatin1Char('"');
}

// An empty answer means no underline, and written() then adds neither underline key.
QString underline_style(QTextCharFormat::UnderlineStyle style) {
  switch (style) {
    case QTextCharFormat::SingleUnderline:
      return QStringLiteral("solid");
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
      return QStringLiteral("dash");
    case QTextCharFormat::DashDotLine:
      return QStringLiteral("dot-dash");
    case QTextCharFormat::DashDotDotLine:
      return QStringLiteral("dot-dot-dash");
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
      return QStringLiteral("wave");
    case QTextCharFormat::NoUnderline:
      break;
  }
  return {};
}

QString rgb(const QColor& color) {
  // Alpha is dropped.
  return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString written(const QTextCharFormat& format, const QTextBlock& block, const QTextBlockFormat& block_format) {
  const QFont font = format.font();
  Written attributes;
  if (const QString family = font.families().value(0); !family.isEmpty()) {
    attributes.add("font-family", quoted_family(family));
  }
  // A size of 0 is left out.
  if (const int size = static_cast<int>(font.pointSize()); size != 0) {
    attributes.add("font-size", QStringLiteral("%1pt").arg(size));
  }
  // Any weight above Normal counts as bold, so Medium is written as bold.
  attributes.add("font-weight", QLatin1String(font.weight() > QFont::Normal ? "bold" : "normal"));
  const QFont::Style style = font.style();
  attributes.add("font-style", QLatin1String(style == QFont::StyleItalic    ? "italic"
                                             : style == QFont::StyleOblique ? "oblique"
                                                                            : "normal"));
  QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
  // The font may underline where the format does not say so.
  if (underline == QTextCharFormat::NoUnderline && font.underline()) underline = QTextCharFormat::SingleUnderline;
  if (const QString value = underline_style(underline); !value.isEmpty()) {
    attributes.add("text-underline-style", value);
    attributes.add("text-underline-type", QStringLiteral("single"));
  }
  if (block.textDirection() == Qt::RightToLeft) attributes.add("writing-mode", QStringLiteral("rl"));
  const auto position = format.verticalAlignment();
  attributes.add("text-position", QLatin1String(position == QTextCharFormat::AlignSubScript     ? "sub"
                                                : position == QTextCharFormat::AlignSuperScript ? "super"
                                                                                                : "baseline"));
  // Only a solid brush has a single colour, so a gradient, a texture or no brush leaves the key
  // out.
  if (const QBrush background = format.background(); background.style() == Qt::SolidPattern) {
    attributes.add("background-color", rgb(background.color()));
  }
  if (const QBrush foreground = format.foreground(); foreground.style() == Qt::SolidPattern) {
    attributes.add("color", rgb(foreground.color()));
  }
  // Only one of the four horizontal flags alone is written; a mix of them, or none, adds no
  // text-align.
  switch (block_format.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft:
      attributes.add("text-align", QStringLiteral("left"));
      break;
    case Qt::AlignRight:
      attributes.add("text-align", QStringLiteral("right"));
      break;
    case Qt::AlignHCenter:
      attributes.add("text-align", QStringLiteral("center"));
      break;
    case Qt::AlignJustify:
      attributes.add("text-align", QStringLiteral("justify"));
      break;
    default:
      break;
  }
  return attributes.text();
}

}  // namespace

Attributes at(const QTextDocument& document, int offset) {
  const int size = text_document_items::length(document);
  // A screen reader asks at the caret, which may stand at the end.
  if (offset == -1 || offset == size) offset = size - 1;
  if (offset < 0 || offset > size) return {};

  QTextCursor cursor(document.firstBlock());
  cursor.setPosition(offset);
  const QTextBlock block = cursor.block();
  const int block_start = block.position();
  const int block_end = block_start + block.length();

  Attributes attributes;
  // Until a fragment is found, the block's own format is used and the stretch runs to the block's
  // end.
  QTextCharFormat format = block.charFormat();
  attributes.start = block_start;
  attributes.end = block_end;
  for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
    const QTextFragment fragment = fragments.fragment();
    if (fragment.contains(offset)) {
      format = fragment.charFormat();
      // A fragment may reach beyond its block: the smaller of the two.
      attributes.start = std::max(fragment.position(), block_start);
      attributes.end = std::min(fragment.position() + fragment.length(), block_end);
      break;
    }
    // Each fragment passed moves the start past it. If none holds the offset (the offset is on the
    // block's line feed), the stretch runs from the last fragment's end to the block's end. For
    // example, a block "ab" at 0 asked at 2 gives 2 to 3.
    attributes.start = fragment.position() + fragment.length();
  }
  attributes.text = written(format, block, cursor.blockFormat());
  return attributes;
}

}  // namespace controls::accessible::text_attributes
