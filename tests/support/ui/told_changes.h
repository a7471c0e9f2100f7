#pragma once

// What the platform's bridge of accessibility is told of text changes, selections and values, for
// as long as one of these lives: the bridge is turned on, as a screen reader turns it on, and
// every text change is recorded as "+text" (inserted) or "-text" (removed), every change of an
// item's selected state as "name selected" or "name unselected", every change of a value as
// "value v", in order, after the program's own handler has mended it; of one object only where
// one is named.

#include <string>
#include <vector>

#include <QAccessible>

namespace ui_test {

class ToldChanges {
 public:
  explicit ToldChanges(const QObject* only = nullptr);
  ToldChanges(const ToldChanges&) = delete;
  ToldChanges& operator=(const ToldChanges&) = delete;
  ~ToldChanges();

  std::vector<std::string> changes;

 private:
  static void handle(QAccessibleEvent* event);

  const QObject* only_;

  static inline ToldChanges* told_ = nullptr;
  static inline QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace ui_test
