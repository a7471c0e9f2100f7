/*
 * The sheet base: a subclass's constructor adds the header, its own widgets and the action button
 * to the stack, and the button's callback ends in send. open_on sizes and places the sheet, blurs
 * the parent window while the sheet lives, and opens it window-modal without blocking. send lets
 * only its first call through.
 */
#include "app/shell/actions/modal_window.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "app/controls/fonts.h"
#include "app/controls/text_field.h"
#include "app/shell/actions/modal_stack_header.h"
#include "app/shell/actions/sheet_blur.h"
#pragma push_macro("slots")
#undef slots
#include "background/watcher/background.h"
#pragma pop_macro("slots")

namespace elements::modal_window {

namespace {

constexpr double BODY_SIZE = 12.0;
constexpr double BUTTON_SIZE = 13.0;

// Each line of the text, elided in the middle to `width`: names can be longer than a sheet is wide.
QString elided_lines(const QString& text, const QFontMetrics& metrics, int width) {
  // ElideMiddle keeps both ends of a long name, and splitting before eliding keeps the text's line
  // breaks, which a single elision of the whole text would lose.
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideMiddle, width);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ModalWindow::ModalWindow(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      style_(std::move(style)),
      background_(std::move(background)),
      stack_(new QVBoxLayout(this)) {
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  // There is no top margin, so the header sits against the top edge; the side margins match the 2
  // * MARGIN taken off the width whenever texts are elided.
  stack_->setContentsMargins(MARGIN, 0, MARGIN, MARGIN);
  stack_->setSizeConstraint(QLayout::SetMinimumSize);
}

void ModalWindow::add_header(const QString& title, const QString& subtitle) {
  // A sheet has no window title to be read by: it is named by its header's.
  setAccessibleName(title);
  // The header starts with no subtitle; the text is set just after, elided in the subtitle label's
  // own font to 360 pixels (400 less both margins).
  header_ = new ModalStackHeader(style_, title, QString(), this);
  header_->subtitle()->setText(
      elided_lines(subtitle, header_->subtitle()->fontMetrics(), DEFAULT_SIZE.width() - 2 * MARGIN));
  connect(header_->close_button(), &QAbstractButton::clicked, this, &QDialog::reject);
  stack_->addWidget(header_);
}

void ModalWindow::add_action_button(const QString& title, std::function<void()> run) {
  action_button_ = new QPushButton(title, this);
  // Only a click or Space presses it: Return and Enter never confirm a sheet.
  action_button_->setAutoDefault(false);
  action_button_->setDefault(false);
  action_button_->setFocusPolicy(Qt::TabFocus);
  action_button_->setCursor(Qt::PointingHandCursor);
  action_button_->setFont(controls::fonts::ui_font(BUTTON_SIZE));
  action_button_->setStyleSheet(QStringLiteral(
      "QPushButton { color: white; background: rgb(10, 132, 255); border: none; border-radius: 5px;"
      " padding: 4px 18px; min-width: 60px; }"
      "QPushButton:hover { background: rgb(40, 148, 255); }"
      "QPushButton:pressed { background: rgb(8, 108, 214); }"
      "QPushButton:focus { outline: none; }"));
  connect(action_button_, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
  stack_->addWidget(action_button_, 0, Qt::AlignHCenter);
}

QLabel* ModalWindow::add_text(const QString& text) {
  QLabel* label = common::text_field::title_text_field(style_.modal.terminating, BODY_SIZE, this);
  label->setText(elided_lines(text, label->fontMetrics(), DEFAULT_SIZE.width() - 2 * MARGIN));
  stack_->addWidget(label);
  return label;
}

void ModalWindow::send(watcher::TaskAction action) {
  // A second press that arrives before the sheet has closed stops here, so the backend never gets
  // the command twice.
  if (ended_) return;
  ended_ = true;
  // With the backend gone nothing is sent, but the sheet still ends.
  if (const auto background = background_.lock()) background->send_action(std::move(action));
  accept();
}

void ModalWindow::open_on(QWidget* parent, std::optional<QSize> size) {
  const QSize shown = size.value_or(DEFAULT_SIZE);
  QWidget* window = parent != nullptr ? parent->window() : nullptr;
  if (window != nullptr) {
    blur_ = new SheetBlur(window, style_.background);
    // The blur is deleted once the sheet finishes, however it ends.
    connect(this, &QDialog::finished, blur_.data(), &QObject::deleteLater);
  }
  setFixedWidth(shown.width());
  setMinimumHeight(shown.height());
  // Content taller than the requested height grows the sheet: with the default 200 and contents
  // needing 240, the sheet is 240 high.
  resize(shown.width(), std::max(shown.height(), minimumSizeHint().height()));
  if (window != nullptr) {
    // Centred over the window, as a sheet is.
    const QPoint centre = window->mapToGlobal(window->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
  }
  open();
}

void ModalWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), style_.background);
  // A faint edge: the sheet sits on a blurred window of nearly the same colour.
  painter.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
  // Return and Enter are swallowed here so QDialog never presses a default button on them; every
  // other key, Escape among them, keeps QDialog's handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace elements::modal_window
