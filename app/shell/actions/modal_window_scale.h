#pragma once

// The scale sheet: "Scale", the workload, a counter of replicas with "-" and "+" (never below 0)
// around the count (a spin box to assistive tools; "-" and "+" tell the count in their
// description) and the "Update" button, which sends one Scale with the count shown.

#include <cstdint>
#include <memory>

#include "app/shell/actions/modal_window.h"
#include "app/shell/actions/replica_count.h"
#include "background/entity/entity_type.h"

class QAbstractButton;

namespace elements::modal_window {

class ModalWindowScale final : public ModalWindow {
  Q_OBJECT

 public:
  ModalWindowScale(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                   entity::EntityType entity_type, std::int32_t replicas, QWidget* parent);

  void add();
  void sub();
  std::int32_t replicas() const;

  QAbstractButton* add_button() const { return add_button_; }
  QAbstractButton* sub_button() const { return sub_button_; }
  ReplicaCount* scale_field() const { return scale_field_; }

 private:
  void update();

  entity::EntityType entity_type_;
  ReplicaCount* scale_field_;
  QAbstractButton* add_button_;
  QAbstractButton* sub_button_;
};

}  // namespace elements::modal_window
