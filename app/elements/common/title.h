#pragma once

// The title element: an optional caption and one value taken from the object on every reload.
// What the value shows is fixed at creation by its kind.

#include <cstdint>
#include <optional>

#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/resize_text_view.h"
#include "kube/time.h"

namespace elements::common::title {

enum class TitleKind : std::uint8_t {
  Phase,       // a namespace's phase
  Conditions,  // a pod's conditions
  Image,       // a container's image
  Command,     // a container's command and arguments
  Name,        // a container's name, a data entry's value, or any object's name
  Blank,       // a single space
};

class Title final : public QWidget, public reloader::ElementReloader {
 public:
  // Horizontal: the caption, with a colon, left of the value; vertical: the caption alone
  // above it. No caption: the value alone.
  Title(TitleKind kind, controls::style::Style style, std::optional<QString> caption, Qt::Orientation orientation,
        double caption_size, double value_size, QWidget* parent = nullptr);

  // A variant the kind does not read leaves the value as it was.
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  TitleKind kind() const { return kind_; }
  text_field::ResizeTextView& value() { return *value_; }
  // Null without a caption.
  QLabel* caption() const { return caption_; }

  // The reload with an explicit clock reading, which stands in for missing transition times.
  void reload_at(const entity::Entity& entity, kube::Time now);

 private:
  void show_conditions(const entity::Entity& entity, kube::Time now);
  void show_command(const entity::Entity& entity);

  controls::style::Style style_;
  TitleKind kind_;
  QLabel* caption_ = nullptr;
  text_field::ResizeTextView* value_;
};

}  // namespace elements::common::title
