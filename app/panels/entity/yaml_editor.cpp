#include "app/panels/entity/yaml_editor.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "app/controls/fonts.h"
#include "app/controls/scroll_view.h"
#include "app/panels/entity/yaml_highlighter.h"
#include "app/panels/entity/yaml_ruler.h"
#include "app/panels/entity/yaml_text.h"
#include "background/entity/entity_yaml.h"
#include "log/log.h"

namespace panels::entity {

namespace {
constexpr std::string_view LOG_TARGET = "elements::entity_view_source";
}

Yaml::Yaml(const controls::style::Style& style, QWidget* parent) : QPlainTextEdit(parent) {
  controls::scroll_view::set_up_scroll_area(*this);
  setAccessibleName(QStringLiteral("YAML"));
  setFont(controls::fonts::mono_font(13));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setUndoRedoEnabled(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Base, style.background);
  colors.setColor(QPalette::Text, style.source.text);
  setPalette(colors);
  ruler_ = new YamlRuler(style, *this);
  highlighter_ = new YamlHighlighter(style, *document());
  setViewportMargins(YamlRuler::THICKNESS, 0, 0, 0);
  connect(this, &QPlainTextEdit::updateRequest, ruler_, [this](const QRect& rect, int dy) {
    if (dy != 0) {
      ruler_->scroll(0, dy);
    } else {
      ruler_->update(0, rect.y(), ruler_->width(), rect.height());
    }
  });
  connect(this, &QPlainTextEdit::blockCountChanged, ruler_, [this] { ruler_->update(); });
}

void Yaml::reload(const ::entity::Entity& entity) {
  auto text = ::entity::to_yaml(entity);
  if (!text) {
    TLOG_ERROR("error marshal to yaml: {}", text.error().message);
    set_loaded_text({});
    return;
  }
  set_loaded_text(QString::fromStdString(*text));
}

void Yaml::set_loaded_text(const QString& text) {
  setPlainText(text);
  document()->setModified(false);
  base_ = document_text(*document());
}

QString Yaml::text() const { return document_text(*document()); }

bool Yaml::edited() const { return document()->isModified(); }

void Yaml::rebase(const QString& sent, const QString& stored) {
  if (text() != sent) return;
  const int line = textCursor().blockNumber();
  const int column = textCursor().positionInBlock();
  const int scrolled = verticalScrollBar()->value();
  set_loaded_text(stored);
  const QTextBlock block = document()->findBlockByNumber(std::min(line, document()->blockCount() - 1));
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + std::min(column, block.length() - 1));
  setTextCursor(cursor);
  verticalScrollBar()->setValue(scrolled);
}

QRectF Yaml::block_box(const QTextBlock& block) const {
  return blockBoundingGeometry(block).translated(contentOffset());
}

void Yaml::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  ruler_->setGeometry(area.left(), area.top(), YamlRuler::THICKNESS, area.height());
}

void Yaml::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || source->formats().isEmpty()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace panels::entity
