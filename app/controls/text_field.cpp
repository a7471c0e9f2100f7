#include "app/controls/text_field.h"

#include "app/controls/fonts.h"

namespace elements::common::text_field {

QLabel* title_text_field(const QColor& color, double font_size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setAutoFillBackground(false);
  label->setFrameShape(QFrame::NoFrame);
  label->setFont(controls::fonts::ui_font(font_size));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, color);
  label->setPalette(colours);
  return label;
}

}  // namespace elements::common::text_field
