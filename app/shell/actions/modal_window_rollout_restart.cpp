/*
 * Builds the rollout-restart sheet for one workload: a header, the question, and a button whose
 * press sends a single Restart for the stored object through send, which also ends the sheet.
 */
#include "app/shell/actions/modal_window_rollout_restart.h"

#include <QVBoxLayout>

#include <utility>

#include "app/shell/actions/modal_stack_header.h"
#pragma push_macro("slots")
#undef slots
#include "background/watcher/task_action.h"
#pragma pop_macro("slots")

namespace elements::modal_window {

ModalWindowRolloutRestart::ModalWindowRolloutRestart(controls::style::Style style,
                                                     std::weak_ptr<watcher::Background> background,
                                                     entity::EntityType entity_type, QWidget* parent)
    : ModalWindow(std::move(style), std::move(background), parent), entity_type_(std::move(entity_type)) {
  stack()->setSpacing(10);
  add_header(QStringLiteral("Rollout restart"), ModalStackHeader::subtitle_of(entity_type_));
  text_ = add_text(QStringLiteral("Are you sure want to restart this ") + QString::fromStdString(entity_type_.name()));
  stack()->addStretch(1);
  // The callback captures this and reads the object when pressed; the button is the sheet's child
  // and the connection is made with the sheet as context.
  add_action_button(QStringLiteral("Restart"), [this] { send(watcher::TaskAction::Restart{entity_type_}); });
}

}  // namespace elements::modal_window
