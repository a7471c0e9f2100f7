#pragma once

// The find bar of a list tab, between its path bar and its table: closed (hidden, no height)
// until the list tab opens it; then it slides open to 27 points high with a find field and a "Done" button.
// Every edit of the field becomes the table's name filter at once. Escape (in the field or in
// the table, with any modifier keys) or "Done" first clears a non-empty filter; with an empty
// field they close the bar. Assistive tools see the field named "Find " and the kind it finds.

#include <QPointer>
#include <QWidget>

#include "app/controls/find_field.h"

class QPushButton;
class QVariantAnimation;

namespace controls::table {
class Table;
}

namespace panels {

class TableFind final : public QWidget, public controls::find_field::TextChangedReceiver {
  Q_OBJECT

 public:
  static constexpr int OPEN_HEIGHT = 27;
  static constexpr int SLIDE_MS = 150;

  // `kind`: what the table lists ("Deployments").
  TableFind(controls::table::Table* table, const QString& kind, QWidget* parent = nullptr);

  // Opens the bar with the keyboard focus in its field (its text kept).
  void open();
  void hide_bar();
  // Empties the field and the filter; false when the field was already empty.
  bool clear();
  void done();

  bool is_open() const { return !isHidden(); }
  controls::find_field::FindField* field() const { return field_; }
  QPushButton* done_button() const { return done_button_; }

  void text_changed(controls::find_field::FindField& field) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<controls::table::Table> table_;
  controls::find_field::FindField* field_;
  QPushButton* done_button_;
  QVariantAnimation* slide_;
};

}  // namespace panels
