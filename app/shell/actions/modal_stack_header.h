#pragma once

// The header of a confirmation sheet: the title and, at the right, the close button on one row,
// the object's identity below, and a hairline along the bottom. Both texts are plain text.

#include <QWidget>

#include "app/controls/style.h"
#include "background/entity/entity_type.h"

class QAbstractButton;
class QLabel;

namespace elements::modal_window {

class ModalStackHeader final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int HEIGHT = 80;

  ModalStackHeader(const controls::style::Style& style, const QString& title, const QString& subtitle,
                   QWidget* parent = nullptr);

  // "namespace / name", the bare name of a cluster-scoped object, or "" for a value that names none.
  static QString subtitle_of(const entity::EntityType& entity_type);

  QLabel* title() const { return title_; }
  QLabel* subtitle() const { return subtitle_; }
  // Ends the sheet without sending anything (the sheet connects it).
  QAbstractButton* close_button() const { return close_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor line_;
  QLabel* title_;
  QLabel* subtitle_;
  QAbstractButton* close_;
};

}  // namespace elements::modal_window
