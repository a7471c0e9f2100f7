#include "app/shell/notification_view.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <mutex>

#include "app/controls/accessible/item_view.h"
#include "app/controls/fonts.h"
#include "app/elements/common/resize_text_view.h"
#include "app/symbols/symbol_render.h"

namespace shell {

namespace {

using app::symbols::SymbolName;

constexpr int SYMBOL_SIZE = 16;
constexpr int HEADER_HEIGHT = 17;
constexpr int HEADER_GAP = 8;
constexpr int TEXT_INSET = 4;
constexpr int TITLE_GAP = 5;
constexpr int LINE_SPACING = 5;
constexpr double TEXT_SIZE = 12;

// The system's link colour, for information symbols.
QColor link_color() { return QColor(10, 132, 255); }

QPixmap symbol_of(const NotificationType& notification, qreal device_pixel_ratio) {
  const QColor white(255, 255, 255);
  if (notification.is_error()) {
    return app::symbols::symbol_pixmap(SymbolName::ExclamationmarkCircleFill,
                                       app::symbols::Palette{white, QColor(255, 59, 48)}, SYMBOL_SIZE,
                                       device_pixel_ratio);
  }
  return app::symbols::symbol_pixmap(SymbolName::InfoCircleFill, app::symbols::Palette{white, link_color()},
                                     SYMBOL_SIZE, device_pixel_ratio);
}

QString kind_of(const NotificationType& notification) {
  return notification.is_error() ? QStringLiteral("Error") : QStringLiteral("Information");
}

// What assistive tools see of a notification: a notification named by its kind and title, whose
// parts are its symbol (named by the kind), its title and its message, a text they read whole.
// It stands on an item of the inspector's list, which lists it as its child: that item is its
// parent (its widget's parent is the list's viewport, which nothing lists).
class NotificationAccessible final : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Notification) {}

  QAccessibleInterface* parent() const override {
    QAccessibleInterface* item = controls::accessible::item_view::item_of(*widget());
    return item != nullptr ? item : QAccessibleWidget::parent();
  }
};

QAccessibleInterface* notification_accessible(const QString&, QObject* object) {
  auto* view = dynamic_cast<NotificationView*>(object);
  return view != nullptr ? new NotificationAccessible(view) : nullptr;
}

}  // namespace

NotificationView::NotificationView(const controls::style::Style& style, const NotificationType& notification,
                                   QWidget* parent)
    : QWidget(parent),
      symbol_(new QLabel(this)),
      title_(new QLabel(this)),
      message_(new elements::common::text_field::ResizeTextView(style.detail.value_text, TEXT_SIZE, this)) {
  static std::once_flag accessible;
  std::call_once(accessible, [] { QAccessible::installFactory(notification_accessible); });
  setObjectName("notification");
  symbol_->setFixedSize(SYMBOL_SIZE, SYMBOL_SIZE);
  title_->setTextFormat(Qt::PlainText);
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  title_->setFont(controls::fonts::ui_font(TEXT_SIZE, QFont::DemiBold));
  QPalette colours = title_->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(colours);
  // A long title is cut at the panel's edge instead of widening it.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  title_->setFixedHeight(HEADER_HEIGHT);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(TITLE_GAP);
  header->addWidget(symbol_, 0, Qt::AlignVCenter);
  header->addWidget(title_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(TEXT_INSET, 0, 0, LINE_SPACING);
  layout->setSpacing(HEADER_GAP);
  layout->addLayout(header);
  layout->addWidget(message_);
  set_notification(notification);
}

void NotificationView::set_notification(const NotificationType& notification) {
  symbol_->setPixmap(symbol_of(notification, devicePixelRatioF()));
  symbol_->setAccessibleName(kind_of(notification));
  title_->setText(QString::fromStdString(notification.title()));
  setAccessibleName(title_->text().isEmpty() ? kind_of(notification)
                                             : kind_of(notification) + QStringLiteral(": ") + title_->text());
  const QString message = QString::fromStdString(notification.message());
  // The message is read under its title.
  message_->setAccessibleName(title_->text());
  message_->set_text(message);
  message_->setVisible(!message.isEmpty());
}

}  // namespace shell
