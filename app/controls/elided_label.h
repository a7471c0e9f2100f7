#pragma once

// A plain-text label that may be narrower than its text: each line that does not fit is cut with
// "…" at its end, and the tooltip then holds the whole text (escaped, never read as markup). A value from the cluster (a label
// selector, a probe's command) can be any length; shown whole in one line it would widen the
// page that holds it past the window. text() stays the whole text.

#include <optional>

#include <QLabel>
#include <QString>

namespace controls::elided_label {

class ElidedLabel final : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the whole text; use it rather than setText so that the tooltip follows.
  void set_text(const QString& text);
  // Whether a line of the text is cut at the label's current width.
  bool elided() const;

  // A few characters wide: the label takes what its layout gives.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void update_tooltip();

  // The focus the label takes while it holds a text, kept while it is empty.
  std::optional<Qt::FocusPolicy> focus_with_text_;
};

}  // namespace controls::elided_label
