#include "app/panels/table_find.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

#include "app/controls/fonts.h"
#include "app/controls/table/table.h"

namespace panels {

namespace {

// The bar's fixed colour, whatever the theme.
const QColor BAR_COLOUR(48, 49, 51);
// NSColor's gray.
const QColor DONE_COLOUR(128, 128, 128);

}  // namespace

TableFind::TableFind(controls::table::Table* table, const QString& kind, QWidget* parent)
    : QWidget(parent),
      table_(table),
      field_(new controls::find_field::FindField(this, this)),
      done_button_(new QPushButton(QStringLiteral("Done"), this)),
      slide_(new QVariantAnimation(this)) {
  setObjectName("table_find");
  field_->setAccessibleName(QStringLiteral("Find ") + kind);
  done_button_->setFlat(true);
  done_button_->setFocusPolicy(Qt::NoFocus);
  done_button_->setCursor(Qt::PointingHandCursor);
  done_button_->setFont(controls::fonts::ui_font(12));
  done_button_->setStyleSheet(QString("QPushButton { color: %1; border: none; padding: 0 6px; background: transparent; }")
                                  .arg(DONE_COLOUR.name()));
  connect(done_button_, &QPushButton::clicked, this, [this] { done(); });
  slide_->setDuration(SLIDE_MS);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setFixedHeight(value.toInt()); });
  // Escape acts on the open bar wherever the keyboard is in the list tab: its field or its table.
  field_->installEventFilter(this);
  if (table_ != nullptr) table_->installEventFilter(this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 3, 5, 3);
  layout->setSpacing(5);
  layout->addWidget(field_, 1);
  layout->addWidget(done_button_);
  hide_bar();
}

void TableFind::open() {
  if (isHidden()) {
    slide_->setStartValue(0);
    slide_->setEndValue(OPEN_HEIGHT);
    slide_->start();
  }
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
}

void TableFind::hide_bar() {
  slide_->stop();
  setFixedHeight(0);
  hide();
}

bool TableFind::clear() {
  if (field_->text().isEmpty()) return false;
  field_->setText(QString());
  if (table_ != nullptr) table_->set_filter(QString());
  return true;
}

void TableFind::done() {
  if (!clear()) hide_bar();
}

void TableFind::text_changed(controls::find_field::FindField& field) {
  if (table_ != nullptr) table_->set_filter(field.text());
}

void TableFind::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), BAR_COLOUR);
}

bool TableFind::eventFilter(QObject* watched, QEvent* event) {
  // The type first: this sees every event of the table, those its destructor sends among them,
  // when the table is no longer one and its QPointer must not be read.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (watched == field_ || watched == table_) && is_open()) {
    done();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace panels
