#pragma once

// The search field of the Home toolbar: a rounded field with a magnifying glass in front, a
// grey "Search" placeholder and a clear button while it holds text. Assistive tools see a field
// named "Search contexts".

#include <QLineEdit>

#include "app/controls/style.h"

namespace shell {

class SearchField : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int PREFERRED_WIDTH = 700;

  explicit SearchField(const controls::style::Style& style, QWidget* parent = nullptr);

  QSize sizeHint() const override;
};

}  // namespace shell
