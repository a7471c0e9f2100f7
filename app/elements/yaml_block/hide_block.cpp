#include "app/elements/yaml_block/hide_block.h"

#include <string_view>
#include <utility>

#include <QBoxLayout>

#include "app/controls/symbols.h"
#include "app/controls/text_field.h"
#include "log/log.h"

namespace elements::yaml_block {

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo::elements::common::hide_block";
constexpr int INSET = 5;
constexpr int BUTTON_ICON = 14;

QString caption_of(HideBlockKind kind) {
  switch (kind) {
    case HideBlockKind::Spec: return QStringLiteral("Spec");
    case HideBlockKind::Status: return QStringLiteral("Status");
    case HideBlockKind::Data: break;
  }
  return QStringLiteral("Data");
}

}  // namespace

HideBlock::HideBlock(HideBlockKind kind, controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), kind_(kind) {
  caption_ = common::text_field::title_text_field(style_.detail.caption, 12.0);
  caption_->setText(caption_of(kind));
  toggle_ = new QToolButton;
  toggle_->setAutoRaise(true);
  toggle_->setFocusPolicy(Qt::NoFocus);
  toggle_->setIconSize(QSize(BUTTON_ICON, BUTTON_ICON));
  toggle_->setCursor(Qt::PointingHandCursor);
  QObject::connect(toggle_, &QToolButton::clicked, this, [this] { toggle_expand(); });
  set_button_expands(true);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(INSET, 0, 0, 0);
  header->setSpacing(1);
  header->addWidget(caption_, 0, Qt::AlignVCenter);
  header->addWidget(toggle_, 0, Qt::AlignVCenter);
  header->addStretch(1);

  text_ = new FadingText(style_);
  text_->view().setAccessibleName(caption_of(kind));
  // A click into the text expands it but leaves the button as it was.
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(3);
  stack->addLayout(header);
  stack->addWidget(text_);
}

void HideBlock::set_button_expands(bool expands) {
  button_expands_ = expands;
  toggle_->setIcon(controls::symbols::symbol_image(
      expands ? controls::symbols::SymbolName::ArrowUpBackwardAndArrowDownForwardRectangle
              : controls::symbols::SymbolName::ArrowDownRightAndArrowUpLeftRectangle,
      QColor(255, 255, 255)));
  toggle_->setToolTip(expands ? QStringLiteral("Expand") : QStringLiteral("Collapse"));
  // Several blocks stand on one page: the name says which one the button acts on.
  toggle_->setAccessibleName(toggle_->toolTip() + QLatin1Char(' ') + caption_of(kind_));
}

void HideBlock::toggle_expand() {
  const bool expand = text_->collapsed();
  text_->set_collapsed(!expand);
  set_button_expands(!expand);
}

void HideBlock::reload(const entity::Entity& entity) {
  auto text = section_text(kind_, entity);
  if (!text) {
    TLOG_ERROR("error marshal to yaml: {}", text.error().message);
    return;
  }
  // The writer ends every line with a newline; the last one would add an empty line.
  while (!text->empty() && text->back() == '\n') text->pop_back();
  text_->set_text(QString::fromStdString(*text));
}

}  // namespace elements::yaml_block
