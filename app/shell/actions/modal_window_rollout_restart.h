#pragma once

// The rollout-restart sheet: "Rollout restart", the workload, the question and the "Restart"
// button, which sends one Restart.

#include <memory>

#include "app/shell/actions/modal_window.h"
#include "background/entity/entity_type.h"

namespace elements::modal_window {

class ModalWindowRolloutRestart final : public ModalWindow {
  Q_OBJECT

 public:
  ModalWindowRolloutRestart(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                            entity::EntityType entity_type, QWidget* parent);

  QLabel* text() const { return text_; }

 private:
  entity::EntityType entity_type_;
  QLabel* text_;
};

}  // namespace elements::modal_window
