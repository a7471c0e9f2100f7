#include "app/controls/table/laid_out_texts.h"

#include <QFontMetricsF>
#include <QTransform>

namespace controls::table {

LaidOutTexts::LaidOutTexts(const QFont& font, std::size_t capacity)
    : font_(font), underlined_(font), metrics_(font), line_height_(QFontMetricsF(font).height()), laid_(capacity) {
  underlined_.setUnderline(true);
}

const QStaticText& LaidOutTexts::get(const QString& text, int width, bool underline) {
  return laid_.get(Key{text, width, underline}, [&] {
    QStaticText laid;
    // Cluster texts are never markup.
    laid.setTextFormat(Qt::PlainText);
    laid.setText(text);
    laid.prepare(QTransform(), font(underline));
    // Most texts fit their column: those are shaped once, and only the others are elided.
    if (laid.size().width() > width) {
      laid.setText(metrics_.elidedText(text, Qt::ElideRight, width));
      laid.prepare(QTransform(), font(underline));
    }
    return laid;
  });
}

}  // namespace controls::table
