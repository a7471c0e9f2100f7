#pragma once

// The find field of a list's find bar: one line of text, "Find" as its placeholder, which
// tells its receiver after every edit the user makes. Text set by the program is not reported.

#include <QLineEdit>
#include <QPointer>

namespace controls::find_field {

class FindField;

// What the find bar implements to hear of edits.
class TextChangedReceiver {
 public:
  virtual void text_changed(FindField& field) = 0;

 protected:
  ~TextChangedReceiver() = default;
};

class FindField final : public QLineEdit {
 public:
  // `receiver` is held weakly (a QObject that implements TextChangedReceiver); once it is gone,
  // edits are no longer reported.
  explicit FindField(QObject* receiver, QWidget* parent = nullptr);

 private:
  void report();

  QPointer<QObject> receiver_;
};

}  // namespace controls::find_field
