#pragma once

// The metadata header of every detail page: a rounded panel with the object's labels and
// annotations. On a Secret's page the last-applied-configuration annotation, which repeats the
// secret's data, is hidden like the secret's values until clicked.
//
// Only the object's size bounds how many labels and annotations it has: each list shows at
// most MAX_ENTRIES of them, the first in key order, and a line "… and N more" for the rest,
// which the YAML page shows whole.

#include <cstddef>

#include <QLabel>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/resize_text_view.h"
#include "app/elements/common/title.h"

namespace elements::common::header_meta {

// The annotation kubectl writes with the whole applied object, a Secret's data included.
inline constexpr const char* LAST_APPLIED = "kubectl.kubernetes.io/last-applied-configuration";

class EntityHeaderMeta final : public QWidget, public reloader::ElementReloader {
 public:
  static constexpr std::size_t MAX_ENTRIES = 100;

  explicit EntityHeaderMeta(controls::style::Style style, QWidget* parent = nullptr);

  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  text_field::ResizeTextView& labels() { return *labels_; }
  text_field::ResizeTextView& annotations() { return *annotations_; }
  // The "… and N more" lines under each list, hidden while the list is whole.
  QLabel& labels_more() { return *labels_more_; }
  QLabel& annotations_more() { return *annotations_more_; }
  // The hidden last-applied annotation of a Secret; null until a Secret that has one arrives.
  title::Title* hidden_annotation() const { return hidden_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  controls::style::Style style_;
  text_field::ResizeTextView* labels_;
  text_field::ResizeTextView* annotations_;
  QLabel* labels_more_;
  QLabel* annotations_more_;
  title::Title* hidden_ = nullptr;
};

}  // namespace elements::common::header_meta
