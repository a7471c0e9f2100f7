#pragma once

// The mode of a window's toolbar: Home (it filters the context cards of its Home view) or
// Work (it names the opened context).

#include <variant>

#include <QPointer>

#include "background/context/context.h"

namespace shell {

class HomeViewController;

struct ToolbarType {
  struct Home {
    QPointer<HomeViewController> home;
  };
  struct Work {
    context::Context context;
  };

  std::variant<Home, Work> value;

  bool is_home() const { return std::holds_alternative<Home>(value); }
};

// The toolbar items by identifier.
inline constexpr const char* FIND_FIELD = "find_field";
inline constexpr const char* HOME_SCREEN = "home_screen";
inline constexpr const char* CONTEXT_NAME = "context_name";
inline constexpr const char* TOGGLE_INSPECTOR = "toggle_inspector";
inline constexpr const char* TOGGLE_SIDEBAR = "toggle_sidebar";
inline constexpr const char* FLEXIBLE_SPACE = "flexible_space";
inline constexpr const char* SIDEBAR_TRACKING_SEPARATOR = "sidebar_tracking_separator";
inline constexpr const char* INSPECTOR_TRACKING_SEPARATOR = "inspector_tracking_separator";

}  // namespace shell
