#pragma once

// The line-number ruler at the left of the YAML editor: the number of every visible line at
// the top of its first row (a wrapped line is numbered once), counted in lines of the text, so
// characters outside the Basic Multilingual Plane never shift the numbers.

#include <vector>

#include <QWidget>

#include "app/controls/style.h"

class QPlainTextEdit;

namespace panels::entity {

class YamlRuler final : public QWidget {
 public:
  static constexpr int THICKNESS = 44;

  YamlRuler(const controls::style::Style& style, QPlainTextEdit& editor);

  // The number and top of each line drawn now, in the ruler's coordinates.
  struct Label {
    int number = 0;
    int top = 0;
  };
  std::vector<Label> visible_labels() const;

  QSize sizeHint() const override { return {THICKNESS, 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPlainTextEdit& editor_;
  QColor background_;
  QColor number_color_;
};

}  // namespace panels::entity
