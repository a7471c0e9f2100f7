#pragma once

// What the platform's bridge of accessibility is told of text changes, selections, states and
// values, for as long as one of these lives: the bridge is turned on, as a screen reader turns it
// on, and every text change is recorded as "+text" (inserted) or "-text" (removed), every change
// of an item's selected state as "name selected" or "name unselected", of its checked state as
// "name checked" or "name unchecked", every change of a value as "value v", of a description as
// "description d" (d read from the object when told), in order, after the
// program's own handler has mended it; of one object only where one is named. The text changes
// are kept with their places too, to be replayed on the text as it was.

#include <expected>
#include <string>
#include <vector>

#include <QAccessible>
#include <QString>

namespace ui_test {

class ToldChanges {
 public:
  explicit ToldChanges(const QObject* only = nullptr);
  ToldChanges(const ToldChanges&) = delete;
  ToldChanges& operator=(const ToldChanges&) = delete;
  ~ToldChanges();

  std::vector<std::string> changes;

  // A text change as told: at `position`, `removed` went and `inserted` came.
  struct Edit {
    int position;
    QString removed;
    QString inserted;
  };
  std::vector<Edit> edits;

  // `before` with every edit told since applied in order, as a screen reader keeps its copy of a
  // text; the first edit whose removed text is not the text at its place, told as an error.
  std::expected<QString, std::string> replayed_on(QString before) const;

 private:
  static void handle(QAccessibleEvent* event);

  const QObject* only_;

  static inline ToldChanges* told_ = nullptr;
  static inline QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace ui_test
