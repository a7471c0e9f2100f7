#!/usr/bin/python3
"""Some object of the active window has the keyboard on a real X server with a window manager,
after what takes the focused control away or opens a window without controls.

A row of the Pods table has the keyboard; its context menu's Open (Menu, Tab, Return) puts the
pod's detail tab in the list's place: the keyboard is then on the tab's first control (Back), not
on a nameless pane. The program's menu opens About, a panel with no control: the panel itself is
focused, and Escape closes it, giving the keyboard back to the work window. A click on the detail
tab's close button leaves an object focused. At each step exactly one object of the whole tree
says it is focused.

    kept_focus_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import focused_nodes, shot  # noqa: E402


def told(node):
    return f"{node.getRoleName()} {node.name!r}"


def active_window(screen):
    app = screen.application()
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and window.getState().contains(screen.pyatspi.STATE_ACTIVE):
            return told(window)
    return None


def focus_becomes(screen, step, expected, window):
    """Waits until one node alone is focused, it is `expected` (role and name; any named node
    when None) and `window` is the active one."""
    last = ([], None)

    def one():
        nonlocal last
        nodes = focused_nodes(screen)
        last = ([told(node) for node in nodes], active_window(screen))
        if len(nodes) != 1 or last[1] != window:
            return False
        return told(nodes[0]) == expected if expected is not None else bool(nodes[0].name)

    try:
        d.wait_for(f"{expected or 'one named object'} focused in {window} {step}", one, timeout=30)
    except d.Failure as failure:
        raise d.Failure(f"{failure}; focused: {last[0]}, active: {last[1]}") from None


def case(screen):
    d.open_deployments(screen)
    d.show_pods(screen)
    work = d.wait_for("the work window", lambda: [told(n) for n in screen.nodes("frame") if n.name != "Home"])[0]

    def first_row():
        for table in screen.nodes("table"):
            if screen.table_column(table, "Namespace"):
                return table.queryTable().getAccessibleAt(0, 1)
        return None

    cell = d.wait_for("a row in the Pods table", first_row)
    screen.click(cell)
    focus_becomes(screen, "after the click on a row", told(cell), work)
    for key in ("Menu", "Tab", "Return"):
        screen.key(key)
    focus_becomes(screen, "after the row's Open replaced the list", "push button 'Back'", work)
    shot(screen, "1-detail-tab-opened-from-the-menu")

    program = d.wait_for("the program's menu", lambda: [n for n in screen.nodes("menu item") if n.name == "Tirzo"])
    screen.click(program[0])
    d.wait_for("About in the program's menu", lambda: [n for n in screen.nodes("menu item") if n.name == "About"])
    screen.key("Down")
    screen.key("Return")
    focus_becomes(screen, "in About", "dialog 'About Tirzo'", "dialog 'About Tirzo'")
    shot(screen, "2-about")
    screen.key("Escape")
    focus_becomes(screen, "after About closed", "push button 'Back'", work)

    close = d.wait_for("the detail tab's close button", lambda: [
        n for n in screen.nodes("push button") if n.name.startswith("Close ") and n.name != "Close Deployments"])
    screen.click(close[0])
    focus_becomes(screen, "after the tab closed", None, work)
    shot(screen, "3-tab-closed")


if __name__ == "__main__":
    sys.exit(d.run(case, window_manager=True))
