#include "app/shell/actions/replica_count.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "app/controls/fonts.h"
#include "app/controls/style.h"

namespace elements::modal_window {

namespace {

constexpr std::int32_t MOST = std::numeric_limits<std::int32_t>::max();

// The count a tool's value asks for: a whole number from 0 to the largest count, of any numeric
// type (AT-SPI hands every value over as a double). Anything else asks for no count: rounded or
// kept within range, 2.5, -1 or 1e19 would become a count the user never chose, and Update would
// send it.
std::optional<std::int32_t> asked_count(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double asked = value.toDouble();
      if (!std::isfinite(asked) || asked != std::trunc(asked) || asked < 0 || asked > MOST) return std::nullopt;
      return static_cast<std::int32_t>(asked);
    }
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
      const qlonglong asked = value.toLongLong();
      if (asked < 0 || asked > MOST) return std::nullopt;
      return static_cast<std::int32_t>(asked);
    }
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong asked = value.toULongLong();
      if (asked > static_cast<qulonglong>(MOST)) return std::nullopt;
      return static_cast<std::int32_t>(asked);
    }
    default:
      return std::nullopt;
  }
}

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
    if (const auto asked = asked_count(value)) count()->set_count(*asked);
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
  Q_EMIT count_changed(count_);
}

}  // namespace elements::modal_window
