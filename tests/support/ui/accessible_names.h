#pragma once

// What a screen reader meets under a widget, asked through the accessibility interfaces the
// program installs (controls::accessible::install).

#include <string>
#include <vector>

class QAccessibleInterface;
class QWidget;

namespace ui_test {

// The controls under `root` (itself included) that have no name: buttons, check boxes, menu
// buttons, links, fields the user types into, tabs and their strips, lists and their items, and
// anything else that takes the keyboard. Hidden ones are left out. Each is told as its role,
// class and object name, for the message of a failure; "no control shown" when there is none.
std::vector<std::string> unnamed_controls(QWidget& root);

// The objects under `root` (itself included, hidden ones left out) that call themselves
// focused, each as its role and name ("Cell b"), in the order a walk of the tree meets them.
std::vector<std::string> focused_objects(QWidget& root);

// The names of the objects of `role` under `root` (hidden ones left out), in the order a walk of
// the tree meets them.
std::vector<std::string> names_of(QWidget& root, int role);

// The accessibility interface of a widget that shows a text; the test fails and stops where it
// has none or it answers no text questions.
QAccessibleInterface& accessible_text_of(QWidget& widget);

}  // namespace ui_test
