#pragma once

// Colours the text of a YAML editor after every change: the whole text is read again and each
// line whose colouring changed gets its new colours as formats of its layout, which neither
// enter the undo history nor count as edits. Text that does not read as YAML keeps the colours
// it had.

#include <QColor>
#include <QObject>

#include "app/controls/style.h"
#include "app/panels/entity/yaml_spans.h"

class QTextDocument;

namespace panels::entity {

class YamlHighlighter final : public QObject {
 public:
  YamlHighlighter(const controls::style::Style& style, QTextDocument& document);

  // Colours the whole text now; false (and the colours kept) when it is not YAML.
  bool highlight();

 private:
  const QColor& color_of(SourceColor color) const;

  QTextDocument& document_;
  controls::style::HighlightedSourceStyle colors_;
  bool applying_ = false;
};

}  // namespace panels::entity
