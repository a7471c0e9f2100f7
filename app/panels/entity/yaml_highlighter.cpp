#include "app/panels/entity/yaml_highlighter.h"

#include <algorithm>
#include <vector>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "app/panels/entity/yaml_text.h"

namespace panels::entity {

YamlHighlighter::YamlHighlighter(const controls::style::Style& style, QTextDocument& document)
    : QObject(&document), document_(document), colors_(style.source) {
  connect(&document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (!applying_ && (removed != 0 || added != 0)) highlight();
  });
}

const QColor& YamlHighlighter::color_of(SourceColor color) const {
  static const QColor WHITE(255, 255, 255);
  switch (color) {
    case SourceColor::White:
      return WHITE;
    case SourceColor::Key:
      return colors_.key;
    case SourceColor::Quoted:
      return colors_.quoted;
    case SourceColor::Boolean:
      return colors_.boolean;
    case SourceColor::Text:
      break;
  }
  return colors_.text;
}

bool YamlHighlighter::highlight() {
  const auto spans = yaml_color_spans(document_text(document_).toStdString());
  if (!spans) return false;
  applying_ = true;
  auto span = spans->begin();
  for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
    const int from = block.position();
    const int to = from + block.length();
    QList<QTextLayout::FormatRange> formats;
    // Spans may run over several lines: a span stays current until the line holding its end.
    for (auto next = span; next != spans->end() && next->start < to; ++next) {
      const int start = std::max(next->start, from);
      const int end = std::min(next->start + next->length, to);
      if (end > start) {
        QTextLayout::FormatRange range;
        range.start = start - from;
        range.length = end - start;
        range.format.setForeground(color_of(next->color));
        formats.push_back(range);
      }
    }
    while (span != spans->end() && span->start + span->length <= to) ++span;
    QTextLayout* layout = block.layout();
    if (layout != nullptr && layout->formats() != formats) {
      layout->setFormats(formats);
      document_.markContentsDirty(from, block.length());
    }
  }
  applying_ = false;
  return true;
}

}  // namespace panels::entity
