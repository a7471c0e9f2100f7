#include "app/panels/entity/yaml_ruler.h"

#include <QPaintEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>

#include "app/controls/fonts.h"
#include "app/panels/entity/yaml_editor.h"

namespace panels::entity {

namespace {
constexpr int RIGHT_PADDING = 8;
}

YamlRuler::YamlRuler(const controls::style::Style& style, QPlainTextEdit& editor)
    : QWidget(&editor), editor_(editor), background_(style.background), number_color_(style.source.line_number) {
  setFont(controls::fonts::mono_font(13));
}

std::vector<YamlRuler::Label> YamlRuler::visible_labels() const {
  std::vector<Label> labels;
  const auto& editor = static_cast<const Yaml&>(editor_);
  QTextBlock block = editor.first_visible_block();
  const int bottom = editor.viewport()->height();
  while (block.isValid()) {
    const QRectF box = editor.block_box(block);
    if (box.top() > bottom) break;
    if (block.isVisible()) labels.push_back(Label{block.blockNumber() + 1, static_cast<int>(box.top())});
    block = block.next();
  }
  return labels;
}

void YamlRuler::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
  painter.setPen(number_color_);
  painter.setFont(font());
  const int line_height = QFontMetrics(font()).height();
  const int top_margin = editor_.viewport()->y() - y();
  for (const auto& label : visible_labels()) {
    const QRect box(0, top_margin + label.top, width() - RIGHT_PADDING, line_height);
    painter.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::number(label.number));
  }
}

}  // namespace panels::entity
