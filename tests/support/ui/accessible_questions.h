#pragma once

// What a screen reader's client can ask of an object it holds, asked as the AT-SPI bridge asks
// it: the object found again by its id for each question, and what the bridge reads without
// looking read the same way (the table-cell interface of a table's cell at any row and column,
// a row header's place divided by the table's columns). The bridge asks only a valid object on
// a client's message, but its events and its walks up to a window ask without that check: here
// every question is asked either way. A crash, or a sanitizer's report, is the failure of a
// test; what the answers say is returned for the test to judge.

#include <string>
#include <vector>

#include <QAccessible>
#include <QString>

namespace ui_test {

// A valid cell's account of itself.
struct CellAnswer {
  QString name;
  int row = -1;
  int column = -1;
};

struct Answers {
  bool found = false;  // the id still names an object
  bool valid = false;
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  // The object itself, when it is a valid cell.
  std::vector<CellAnswer> self;
  // The valid cells it handed out (children, the cell at a place, the focused and selected
  // ones), and the ids of everything it handed out, for a client to hold.
  std::vector<CellAnswer> cells;
  std::vector<QAccessible::Id> handed;
  // Answers that contradict each other or the object's validity: an invalid object that names
  // something or has children, a child not at the index it was asked at, a row header the bridge
  // would divide by no columns.
  std::vector<std::string> faults;
};

Answers ask_everything(QAccessible::Id id);

// Does what a client may do with the object: its actions, and for a table, a row selected and
// unselected (`row` may be any number).
void act_on(QAccessible::Id id, int row);

// Accessibility turned on as a screen reader turns it on (the platform's bridge active), for
// as long as this lives; or off, for a test that asks while no screen reader runs.
class ScreenReader {
 public:
  explicit ScreenReader(bool on = true);
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  ~ScreenReader();

  void set_on(bool on);

 private:
  bool was_on_;
};

}  // namespace ui_test
