#include "app/shell/actions/replica_count.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <algorithm>
#include <limits>
#include <mutex>

#include "app/controls/fonts.h"
#include "app/controls/style.h"

namespace elements::modal_window {

namespace {

constexpr std::int32_t MOST = std::numeric_limits<std::int32_t>::max();

// A label is static text to assistive tools, and its changed text is never read out: the count
// is a spin box's value instead, which they read and announce.
class ReplicaCountAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ReplicaCountAccessible(ReplicaCount* count) : QAccessibleWidget(count, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return QString::number(count()->count());
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return count()->count(); }
  void setCurrentValue(const QVariant& value) override {
    bool number = false;
    const qlonglong asked = value.toLongLong(&number);
    if (number) count()->set_count(asked);
  }
  QVariant maximumValue() const override { return MOST; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  ReplicaCount* count() const { return static_cast<ReplicaCount*>(widget()); }
};

QAccessibleInterface* replica_count_accessible(const QString&, QObject* object) {
  auto* count = qobject_cast<ReplicaCount*>(object);
  return count != nullptr ? new ReplicaCountAccessible(count) : nullptr;
}

}  // namespace

ReplicaCount::ReplicaCount(std::int32_t count, double font_size, QWidget* parent) : QLabel(parent) {
  static std::once_flag accessible;
  std::call_once(accessible, [] { QAccessible::installFactory(replica_count_accessible); });
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFont(controls::fonts::ui_font(font_size));
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, controls::style::system_gray());
  setPalette(colours);
  setAccessibleName(QStringLiteral("Replicas"));
  count_ = std::max<std::int32_t>(count, 0);
  setText(QString::number(count_));
}

void ReplicaCount::set_count(std::int64_t count) {
  const auto kept = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, MOST));
  if (kept == count_) return;
  count_ = kept;
  setText(QString::number(count_));
  QAccessibleValueChangeEvent told(this, count_);
  QAccessible::updateAccessibility(&told);
}

}  // namespace elements::modal_window
