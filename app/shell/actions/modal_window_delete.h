#pragma once

// The delete sheet: "Delete", the objects, a "Force delete" checkbox and the "Delete" button,
// which sends one DeleteEntity with every object and the checkbox's state.

#include <memory>
#include <vector>

#include "app/shell/actions/modal_window.h"
#include "background/entity/entity_type.h"

namespace elements::common::checkbox {
class Checkbox;
}

namespace elements::modal_window {

class ModalWindowDelete final : public ModalWindow {
  Q_OBJECT

 public:
  ModalWindowDelete(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                    std::vector<entity::EntityType> entity_types, QWidget* parent);

  // The question: one object's display text, up to four of them, or their count.
  static QString text_of(const std::vector<entity::EntityType>& entity_types);
  // The header's subtitle: one object's identity, otherwise "items: " and the count.
  static QString subtitle_of(const std::vector<entity::EntityType>& entity_types);

  common::checkbox::Checkbox* force_checkbox() const { return checkbox_; }
  QLabel* text() const { return text_; }

 private:
  void update();

  std::vector<entity::EntityType> entity_types_;
  QLabel* text_;
  common::checkbox::Checkbox* checkbox_;
};

}  // namespace elements::modal_window
