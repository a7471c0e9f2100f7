/*
 * Builds the header of a confirmation sheet and turns an object's identity into its subtitle. The
 * constructor lays the title and close button on one row above the subtitle, and paintEvent draws
 * the bottom hairline in the colour taken at construction.
 */
#include "app/shell/actions/modal_stack_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/symbols.h"
#include "app/controls/text_field.h"
#include "background/entity/entity_id.h"

namespace elements::modal_window {

namespace {

constexpr double TITLE_SIZE = 15.0;
constexpr double SUBTITLE_SIZE = 12.0;
constexpr double CLOSE_POINT_SIZE = 13.0;

}  // namespace

// An object with no identity gives an empty subtitle. One with namespace "default" and name "web"
// gives "default / web", and a cluster-scoped one gives just its name.
QString ModalStackHeader::subtitle_of(const entity::EntityType& entity_type) {
  const auto id = entity_type.extract_id();
  if (!id) return {};
  if (id->namespace_.empty()) return QString::fromStdString(id->name);
  return QString::fromStdString(id->namespace_ + " / " + id->name);
}

ModalStackHeader::ModalStackHeader(const controls::style::Style& style, const QString& title, const QString& subtitle,
                                   QWidget* parent)
    : QWidget(parent), line_(style.modal.failed) {
  // The height is fixed at HEIGHT whatever the texts are, and the stretch added last takes
  // whatever height the rows and the 20- and 15-pixel margins leave.
  setFixedHeight(HEIGHT);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 20, 0, 15);
  stack->setSpacing(4);

  auto* row = new QHBoxLayout;
  row->setSpacing(5);
  title_ = common::text_field::title_text_field(style.modal.pending, TITLE_SIZE, this);
  title_->setText(title);
  title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  auto* close = new QToolButton(this);
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::TabFocus);
  close->setCursor(Qt::ArrowCursor);
  close->setAccessibleName(QStringLiteral("Close"));
  const int side = controls::symbols::symbol_pixels(CLOSE_POINT_SIZE);
  close->setIcon(controls::symbols::symbol_image(controls::symbols::SymbolName::Xmark, QColor(255, 255, 255)));
  close->setIconSize(QSize(side, side));
  close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 4px; padding: 2px; }"
                                      "QToolButton:hover { background: rgba(255, 255, 255, 28); }"
                                      "QToolButton:pressed { background: rgba(255, 255, 255, 48); }"));
  close_ = close;
  row->addWidget(title_, 1);
  row->addWidget(close, 0, Qt::AlignRight | Qt::AlignVCenter);

  subtitle_ = common::text_field::title_text_field(style.modal.running, SUBTITLE_SIZE, this);
  subtitle_->setText(subtitle);

  stack->addLayout(row);
  stack->addWidget(subtitle_);
  stack->addStretch(1);
}

void ModalStackHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(line_, 1.0));
  // The line sits half a pixel up from the bottom edge so the 1-pixel pen covers exactly the last
  // row of pixels; at height 80 it runs along y 79.5.
  const qreal y = height() - 0.5;
  painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

}  // namespace elements::modal_window
