#pragma once

// The last line of a list cut at its bound (keys of a ConfigMap, containers of a pod): how many
// entries it leaves out, "… and 1,234 more".

#include <cstddef>

#include <QLabel>
#include <QLocale>
#include <QString>

namespace controls::more_text {

inline QString and_more(std::size_t count) {
  return QStringLiteral("… and %1 more").arg(QLocale::system().toString(qulonglong{count}));
}

// The note under a cut list: `and_more`, hidden when nothing is left out.
inline void show_more(QLabel& note, std::size_t count) {
  if (count > 0) note.setText(and_more(count));
  note.setVisible(count > 0);
}

}  // namespace controls::more_text
