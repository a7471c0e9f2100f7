#pragma once

// The toolbar of a window in its two modes.
//   Home: flexible space, the search field that filters the Home view's context cards.
//   Work: sidebar toggle, flexible space, the button that opens a new Home window, the
//         sidebar's edge, the context's icon and name, the inspector's edge, flexible space,
//         the bell that toggles the notification inspector (with a badge while unread). Both
//         toggles are checkable buttons, checked while what they toggle shows.
// Every item carries its identifier as object name. The toolbar cannot be moved or changed.

#include <QStringList>
#include <QToolBar>

#include "app/controls/style.h"
#include "app/shell/toolbar_type.h"

class QToolButton;

namespace shell {

class SearchField;

class Toolbar : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int HEIGHT = 52;

  Toolbar(controls::style::Style style, ToolbarType type, QWidget* parent = nullptr);

  const ToolbarType& type() const { return type_; }
  // The identifiers of the items as they stand in the toolbar, in order.
  QStringList item_identifiers() const;
  // The item of that identifier (the first, for the flexible spaces); null when absent.
  QWidget* item(const char* identifier) const;
  SearchField* find_field() const;

  // The bell with its badge: a notification arrived since the bell was last clicked.
  void show_badge();
  bool badge_shown() const { return badge_shown_; }
  // The bell's action: clears the badge and asks for the inspector to show or hide.
  void toggle_inspector();

  // What the sidebar's and the bell's buttons show as pressed (checked, for assistive tools):
  // the sidebar and the inspector as they show.
  void show_sidebar_shown(bool shown);
  void show_inspector_shown(bool shown);

  // Keeps the items before the sidebar's edge over the sidebar, `width` pixels wide.
  void track_sidebar(int width);

 signals:
  void home_screen_requested();
  void inspector_toggle_requested();
  void sidebar_toggle_requested();

 private:
  void add_item(QWidget* item, const char* identifier);
  void add_flexible_space();
  QToolButton* add_button(const char* identifier, const QIcon& icon, const QString& tool_tip);
  void add_context_name(const context::Context& context);
  void control_text_did_change(const QString& text);
  void set_bell(bool badge);
  void set_checked(const char* identifier, bool checked);

  controls::style::Style style_;
  ToolbarType type_;
  bool badge_shown_ = false;
};

}  // namespace shell
