#include "app/controls/tabs/tab.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/controls/fonts.h"
#include "app/controls/tabs/close_button.h"
#include "app/controls/tabs/tab_owner.h"

namespace controls::tabs {
namespace {

// The stacked layout: insets of 5 at both ends, 3 between icon, title and close button.
constexpr int INSET = 5;
constexpr int SPACING = 3;
constexpr int ICON = 20;
constexpr int TITLE_WIDTH = 91;
constexpr int TITLE_FONT = 12;
// The separators stop 5 short of the top and bottom edges.
constexpr qreal SEPARATOR_MARGIN = 5.0;
constexpr qreal SEPARATOR_WIDTH = 0.4;

}  // namespace

Tab::Tab(boost::uuids::uuid id, QString title, QIcon icon, QColor colour)
    : id_(id), title_(std::move(title)), icon_(std::move(icon)), colour_(std::move(colour)) {
  setFixedSize(WIDTH, HEIGHT);
  setAccessibleName(title_);
}

void Tab::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
  accessible::listed_item::tell_selection_changed(*this);
}

void Tab::attach(const style::Style& style, QObject* owner) {
  look_ = style.tabs;
  target_ = owner;
  if (!close_button_) {
    close_button_ = new CloseButton(style, [this] { close_tab(); }, this);
    close_button_->setAccessibleName(QStringLiteral("Close ") + title_);
    // The symbol's trailing edge sits at the trailing inset; the circle is centred on it.
    const int symbol_left = WIDTH - INSET - CloseButton::SYMBOL;
    close_button_->move(symbol_left - (CloseButton::CIRCLE - CloseButton::SYMBOL) / 2,
                        (HEIGHT - CloseButton::CIRCLE) / 2);
  }
  update();
}

void Tab::close_tab() {
  if (auto* owner = tab_owner(target_.data())) owner->close_tab(id_);
}

void Tab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), selected_ ? look_.selected_fill : look_.fill);

  painter.setPen(QPen(look_.separator, SEPARATOR_WIDTH));
  const qreal half = SEPARATOR_WIDTH / 2;
  for (const qreal x : {half, WIDTH - half}) {
    painter.drawLine(QPointF(x, SEPARATOR_MARGIN), QPointF(x, HEIGHT - SEPARATOR_MARGIN));
  }

  icon_.paint(&painter, QRect(INSET, (HEIGHT - ICON) / 2, ICON, ICON));

  const QFont font = fonts::ui_font(TITLE_FONT);
  const QString shown = QFontMetrics(font).elidedText(title_, Qt::ElideRight, TITLE_WIDTH);
  painter.setFont(font);
  painter.setPen(look_.title);
  painter.drawText(QRect(INSET + ICON + SPACING, 0, TITLE_WIDTH, HEIGHT),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace controls::tabs
