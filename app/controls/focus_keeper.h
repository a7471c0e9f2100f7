#pragma once

// Some object of the active window always has the keyboard. Qt leaves a window without one when
// the control that had it goes (a closed tab, a table released with its page) and nothing else
// is picked, keeps it on a control that was hidden when no other control takes it, hands it to a
// page that takes no focus itself when a stack switches to that page (a tab replaced by one that
// a row opened), and gives none to a window where no control takes it (About). Keys then go
// nowhere and a screen reader hears nothing focused, or a nameless page. After each such change,
// once its events are done, the keeper gives the focus to the first control that Tab reaches
// inside the nearest part of the window that still shows around where the focus was (the panel
// of a closed tab, the page shown), else to the window's first such control, and where the window
// has none, to the window itself. A focus that Qt placed well, a popup's and the menu bar's are
// left alone.

class QApplication;

namespace controls::focus_keeper {

// Call once with the application.
void keep(QApplication& application);

}  // namespace controls::focus_keeper
