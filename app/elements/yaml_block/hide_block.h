#pragma once

// The collapsible YAML block: a caption with a toggle button over one section of the object as
// YAML text. It starts collapsed to ten lines; the button or a click into the text expands it,
// the button collapses it again. Reloads replace the text and keep it expanded or collapsed.

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/yaml_block/fading_text.h"
#include "app/elements/yaml_block/section_text.h"

namespace elements::yaml_block {

class HideBlock final : public QWidget, public common::reloader::ElementReloader {
 public:
  HideBlock(HideBlockKind kind, controls::style::Style style, QWidget* parent = nullptr);

  // A section the writer cannot write keeps the previous text (and is logged).
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  // The toggle button's action.
  void toggle_expand();

  HideBlockKind kind() const { return kind_; }
  QLabel& caption() { return *caption_; }
  QToolButton& toggle_button() { return *toggle_; }
  FadingText& text() { return *text_; }
  // True while the button offers to expand (it shows the expand symbol).
  bool button_offers_expand() const { return button_expands_; }

 private:
  void set_button_expands(bool expands);

  controls::style::Style style_;
  HideBlockKind kind_;
  QLabel* caption_;
  QToolButton* toggle_;
  FadingText* text_;
  bool button_expands_ = true;
};

}  // namespace elements::yaml_block
