/*
 * Walks the accessibility tree under a widget, as a screen reader would, to list what a test
 * checks: controls without a name, objects that report focus, and the names of objects of one
 * role. Each public function first installs the program's accessibility interfaces, then starts a
 * recursive walk from the widget's interface. All walks share the same guards: a set of interfaces
 * already met, a depth limit of 64, and a stop at invisible nodes, whose children are then skipped
 * too.
 */
#include "ui/accessible_names.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QSet>
#include <QWidget>

#include <cstdlib>

#include "app/controls/accessible/install.h"

namespace ui_test {

namespace {

constexpr int MAX_DEPTH = 64;

bool is_control(const QAccessibleInterface& node) {
  // These roles count as controls whether or not they take focus.
  switch (node.role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Link:
      return true;
    default:
      break;
  }
  const QAccessible::State state = node.state();
  // Any other role counts when it is focusable, or when it is editable text in an editable state.
  return state.focusable || (node.role() == QAccessible::EditableText && state.editable);
}

std::string role_of(const QAccessibleInterface& node) {
  const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(node.role());
  // Qt's enum key name of the role, or "role N" for a value the enum does not name.
  return role != nullptr ? role : "role " + std::to_string(node.role());
}

std::string described(const QAccessibleInterface& node) {
  const QObject* object = node.object();
  std::string text = role_of(node);
  if (object != nullptr) {
    text += std::string(" ") + object->metaObject()->className();
    // The object name is added in quotes only when it is set, giving for example `Button
    // QPushButton "ok"`.
    if (!object->objectName().isEmpty()) text += " \"" + object->objectName().toStdString() + '"';
  }
  return text;
}

struct Walk {
  QSet<QAccessibleInterface*> seen;
  // Every visible control met, named or not, so an empty walk can be told from a fully named one.
  int controls = 0;
  std::vector<std::string> unnamed;
};

void collect(QAccessibleInterface* node, int depth, Walk& walk) {
  // The seen set stops a node reached twice, or a cycle, from being walked again.
  if (node == nullptr || depth > MAX_DEPTH || walk.seen.contains(node)) return;
  walk.seen.insert(node);
  // An invisible node is marked seen but neither counted nor descended into.
  if (node->state().invisible) return;
  if (is_control(*node)) {
    ++walk.controls;
    // A name of only whitespace counts as none.
    if (node->text(QAccessible::Name).trimmed().isEmpty()) walk.unnamed.push_back(described(*node));
  }
  for (int i = 0; i < node->childCount(); ++i) collect(node->child(i), depth + 1, walk);
}

void collect_focused(QAccessibleInterface* node, int depth, QSet<QAccessibleInterface*>& seen,
                     std::vector<std::string>& focused) {
  if (node == nullptr || depth > MAX_DEPTH || seen.contains(node)) return;
  seen.insert(node);
  const QAccessible::State state = node->state();
  if (state.invisible) return;
  // Each entry is the role and the name, separated by one space.
  if (state.focused) focused.push_back(role_of(*node) + ' ' + node->text(QAccessible::Name).toStdString());
  for (int i = 0; i < node->childCount(); ++i) collect_focused(node->child(i), depth + 1, seen, focused);
}

void collect_named(QAccessibleInterface* node, int depth, int role, QSet<QAccessibleInterface*>& seen,
                   std::vector<std::string>& names) {
  if (node == nullptr || depth > MAX_DEPTH || seen.contains(node)) return;
  seen.insert(node);
  if (node->state().invisible) return;
  if (node->role() == role) names.push_back(node->text(QAccessible::Name).toStdString());
  for (int i = 0; i < node->childCount(); ++i) collect_named(node->child(i), depth + 1, role, seen, names);
}

}  // namespace

std::vector<std::string> names_of(QWidget& root, int role) {
  controls::accessible::install();
  QSet<QAccessibleInterface*> seen;
  std::vector<std::string> names;
  collect_named(QAccessible::queryAccessibleInterface(&root), 0, role, seen, names);
  return names;
}

std::vector<std::string> focused_objects(QWidget& root) {
  controls::accessible::install();
  QSet<QAccessibleInterface*> seen;
  std::vector<std::string> focused;
  collect_focused(QAccessible::queryAccessibleInterface(&root), 0, seen, focused);
  return focused;
}

std::vector<std::string> unnamed_controls(QWidget& root) {
  controls::accessible::install();
  Walk walk;
  collect(QAccessible::queryAccessibleInterface(&root), 0, walk);
  // A widget whose children are not shown yet (they show once posted events run) has no control
  // to ask about.
  if (walk.controls == 0) return {"no control shown"};
  return std::move(walk.unnamed);
}

QAccessibleInterface& accessible_text_of(QWidget& widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
  if (iface == nullptr || iface->textInterface() == nullptr) {
    ADD_FAILURE() << "no accessible text";
    // The test cannot go on without a reference to return, so it aborts after recording the
    // failure.
    std::abort();
  }
  return *iface;
}

}  // namespace ui_test
