#include "app/panels/entity/yaml_text.h"

#include <QTextDocument>

namespace panels::entity {

QString document_text(const QTextDocument& document) {
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace panels::entity
