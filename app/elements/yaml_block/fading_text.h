#pragma once

// The text of a collapsible block: a read-only, selectable YAML text that, while collapsed,
// shows at most ten lines and fades into the page's background over its whole height. A click
// into a collapsed text expands it.

#include <functional>

#include <QString>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/resize_text_view.h"

namespace elements::yaml_block {

class FadingText final : public QWidget {
 public:
  static constexpr int COLLAPSED_LINES = 10;

  explicit FadingText(controls::style::Style style, QWidget* parent = nullptr);

  void set_text(const QString& text);
  QString text() const { return text_->shown_text(); }

  bool collapsed() const { return collapsed_; }
  void set_collapsed(bool collapsed);
  // Called after a click expanded the text.
  void on_expanded_by_click(std::function<void()> callback) { expanded_by_click_ = std::move(callback); }

  common::text_field::ResizeTextView& view() { return *text_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Fade;

  int collapsed_height() const;
  void place_children();

  controls::style::Style style_;
  common::text_field::ResizeTextView* text_;
  Fade* fade_;
  bool collapsed_ = true;
  std::function<void()> expanded_by_click_;
};

}  // namespace elements::yaml_block
