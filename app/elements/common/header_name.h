#pragma once

// The name header at the top of every detail page: the object's name in large type, a link to
// its namespace and, for an object owned by a ReplicaSet, DaemonSet or StatefulSet, a link to
// that owner. It reads only the object's metadata, so it serves every kind.

#include <QObject>
#include <QWidget>

#include "app/controls/hyper_link.h"
#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/resize_text_view.h"

namespace elements::common::header_name {

class EntityHeaderName final : public QWidget, public reloader::ElementReloader {
 public:
  // `target` receives the links' show_entity (held weakly); without one clicks do nothing.
  EntityHeaderName(controls::style::Style style, QObject* target, QWidget* parent = nullptr);

  // Name and namespace from the copy's metadata; the owner link follows the first owner
  // reference of every copy: shown for an owner it can open, hidden otherwise.
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  text_field::ResizeTextView& name() { return *name_; }
  controls::hyper_link::HyperLink& namespace_link() { return *namespace_; }
  controls::hyper_link::HyperLink& owner_link() { return *owner_; }

 private:
  controls::style::Style style_;
  text_field::ResizeTextView* name_;
  controls::hyper_link::HyperLink* namespace_;
  controls::hyper_link::HyperLink* owner_;
};

}  // namespace elements::common::header_name
