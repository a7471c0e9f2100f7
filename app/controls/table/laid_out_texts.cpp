#include "app/controls/table/laid_out_texts.h"

#include <QFontMetricsF>
#include <QTransform>

namespace controls::table {

LaidOutTexts::LaidOutTexts(const QFont& font, std::size_t capacity)
    : font_(font), underlined_(font), metrics_(font), line_height_(QFontMetricsF(font).height()), capacity_(capacity) {
  underlined_.setUnderline(true);
}

const QStaticText& LaidOutTexts::get(const QString& text, int width, bool underline) {
  Key key{text, width, underline};
  if (const auto found = newer_.constFind(key); found != newer_.constEnd()) return *found;
  if (newer_.size() >= static_cast<qsizetype>(capacity_)) {
    older_ = std::move(newer_);
    newer_ = {};
  }
  QStaticText laid;
  if (auto found = older_.find(key); found != older_.end()) {
    laid = std::move(*found);
    older_.erase(found);
  } else {
    // Cluster texts are never markup.
    laid.setTextFormat(Qt::PlainText);
    laid.setText(metrics_.elidedText(text, Qt::ElideRight, width));
    laid.prepare(QTransform(), font(underline));
  }
  return *newer_.insert(std::move(key), std::move(laid));
}

}  // namespace controls::table
