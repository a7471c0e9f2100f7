#pragma once

// Text for menus, actions and buttons, which read a single '&' as a keyboard mnemonic: outside
// text (names from a cluster) is shown exactly as given once its '&' are doubled. Keep the real
// value beside it (QAction::data()).

#include <QString>

namespace controls::menu_text {

inline QString escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace controls::menu_text
