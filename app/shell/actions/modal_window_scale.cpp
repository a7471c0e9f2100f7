/*
 * Builds the scale sheet: a counter of "-", the count and "+", preset with the given replicas,
 * above an Update button. The buttons change the count through the ReplicaCount field, which holds
 * and clamps the value; each change updates both buttons' accessible descriptions, and Update
 * sends one Scale with whatever the field holds at that moment.
 */
#include "app/shell/actions/modal_window_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "app/controls/fonts.h"
#include "app/controls/style.h"
#include "app/shell/actions/modal_stack_header.h"
#include "app/shell/actions/replica_count.h"
#pragma push_macro("slots")
#undef slots
#include "background/watcher/task_action.h"
#pragma pop_macro("slots")

namespace elements::modal_window {

namespace {

constexpr double COUNTER_SIZE = 15.0;
constexpr int COUNTER_HEIGHT = 45;
constexpr int COUNTER_BUTTON_SIDE = 28;

// The flat "-" and "+" of the counter: light grey glyphs that fill faintly under the pointer.
QPushButton* counter_button(const QString& glyph, QWidget* parent) {
  auto* button = new QPushButton(glyph, parent);
  // Neither default nor auto-default, so Return never presses these buttons, as with the sheet's
  // action button.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::TabFocus);
  button->setFixedSize(COUNTER_BUTTON_SIDE, COUNTER_BUTTON_SIDE);
  button->setFont(controls::fonts::ui_font(COUNTER_SIZE, QFont::Light));
  const QColor gray = controls::style::system_gray();
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                       " border-radius: 5px; }"
                                       "QPushButton:hover { background: rgba(255, 255, 255, 20); }"
                                       "QPushButton:pressed { background: rgba(255, 255, 255, 40); }")
                            .arg(gray.name()));
  return button;
}

// What the counter's buttons say of the count after their name.
QString count_text(std::int32_t count) {
  // The singular is used only for one: 1 gives "1 replica", 0 gives "0 replicas", and 3 gives "3
  // replicas".
  return count == 1 ? QStringLiteral("1 replica") : QStringLiteral("%1 replicas").arg(count);
}

}  // namespace

ModalWindowScale::ModalWindowScale(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                                   entity::EntityType entity_type, std::int32_t replicas, QWidget* parent)
    : ModalWindow(std::move(style), std::move(background), parent),
      entity_type_(std::move(entity_type)) {
  add_header(QStringLiteral("Scale"), ModalStackHeader::subtitle_of(entity_type_));

  auto* counter = new QWidget(this);
  counter->setFixedHeight(COUNTER_HEIGHT);
  auto* row = new QHBoxLayout(counter);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  sub_button_ = counter_button(QStringLiteral("-"), counter);
  sub_button_->setAccessibleName(QStringLiteral("One replica fewer"));
  add_button_ = counter_button(QStringLiteral("+"), counter);
  add_button_->setAccessibleName(QStringLiteral("One replica more"));
  // A negative preset shows as 0, because ReplicaCount clamps it.
  scale_field_ = new ReplicaCount(replicas, COUNTER_SIZE, counter);
  scale_field_->setAlignment(Qt::AlignCenter);
  scale_field_->setMinimumWidth(40);
  row->addStretch(1);
  row->addWidget(sub_button_);
  row->addWidget(scale_field_);
  row->addWidget(add_button_);
  row->addStretch(1);
  connect(sub_button_, &QAbstractButton::clicked, this, [this] { sub(); });
  connect(add_button_, &QAbstractButton::clicked, this, [this] { add(); });
  // "-" and "+" keep the focus, and a screen reader speaks a change only of the focused object:
  // each button carries the count in its description, so the new count is heard where a press
  // of either leaves the user, and on coming to a button.
  const auto tell_count = [this](std::int32_t count) {
    sub_button_->setAccessibleDescription(count_text(count));
    add_button_->setAccessibleDescription(count_text(count));
  };
  // This is set once by hand because count_changed fires only on a change; without it the
  // descriptions would stay empty until the first press.
  tell_count(scale_field_->count());
  connect(scale_field_, &ReplicaCount::count_changed, this, tell_count);

  stack()->addWidget(counter);
  stack()->addStretch(1);
  add_action_button(QStringLiteral("Update"), [this] { update(); });
}

// The count is widened to 64 bits so one more than the largest 32-bit count does not overflow.
// set_count clamps it back, so at that limit, or at 0 for sub, nothing changes and no
// count_changed is sent.
void ModalWindowScale::add() { scale_field_->set_count(std::int64_t{scale_field_->count()} + 1); }

void ModalWindowScale::sub() { scale_field_->set_count(std::int64_t{scale_field_->count()} - 1); }

std::int32_t ModalWindowScale::replicas() const { return scale_field_->count(); }

// This sends the shown count, not the preset: a sheet opened at 3 with "+" pressed twice sends 5.
void ModalWindowScale::update() { send(watcher::TaskAction::Scale{entity_type_, replicas()}); }

}  // namespace elements::modal_window
