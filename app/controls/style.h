#pragma once

// The one theme of the application: colours grouped by area, plus the text size of table
// cells. Built once at start by Style::dark and copied into every view that draws; nothing
// changes it afterwards. Colours are sRGB values: the theme's Display P3 colours are converted
// once when the theme is built, so every copy carries the same values.

#include <array>

#include <QColor>

#include "background/row_set/state.h"

namespace controls::style {

// Four colours read by position; the state colours use the names, the other holders read
// them as documented at their use.
struct StatusColor {
  QColor pending;
  QColor running;
  QColor failed;
  QColor terminating;
};

struct TableStyle {
  QColor background;
  QColor grid;
  QColor selection;
  QColor header_text;
  QColor header_background;
  QColor text;
  QColor link;
  QColor chip_background;
};

struct DetailStyle {
  QColor value_text;
  QColor caption;
  QColor warning_text;
  QColor panel;
  QColor panel_alt;
  // Progress bars: the colour of a bar within its bound, then the colour past it.
  std::array<QColor, 2> progress_colors;
};

struct PathStyle {
  QColor text;
  QColor hover;
  QColor accent;
};

struct TabsStyle {
  QColor title;
  QColor fill;
  QColor selected_fill;
  QColor separator;
  QColor close_tint;
  QColor close_hover;
};

struct ToolbarStyle {
  QColor text;
};

struct HeaderStyle {
  QColor fill;
  QColor line;
};

struct WorkspaceStyle {
  HeaderStyle header;
  QColor divider;
};

struct HighlightedSourceStyle {
  QColor text;
  QColor line_number;
  QColor key;
  QColor quoted;
  QColor boolean;
};

struct Style {
  QColor background;
  StatusColor status;
  TableStyle table;
  double font_size = 13.0;
  DetailStyle detail;
  PathStyle outline;
  PathStyle path;
  QColor menu_text;
  TabsStyle tabs;
  ToolbarStyle toolbar;
  WorkspaceStyle workspace;
  StatusColor modal;
  StatusColor checkbox;
  HighlightedSourceStyle source;
  QColor selected;
  // The ring around the control that has the keyboard focus.
  QColor focus;

  static Style dark();

  // The colour of a state's chip text, square or word: Pending and Unknown share one.
  const QColor& state_color(row_set::State::Kind kind) const;
};

// An sRGB colour of a Display P3 colour given in 0–255 components.
QColor p3(int red, int green, int blue);

// The platform's named grey (128, 128, 128), not Qt::gray.
QColor system_gray();

}  // namespace controls::style
