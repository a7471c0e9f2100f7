#!/usr/bin/python3
"""What a screen reader finds focused and pressed on a real X server: one object at a time.

The keyboard goes from the sidebar's tree into the Pods table (a click on a row), to its find
field (Ctrl+F) and on (Tab): at every step exactly one object of the whole tree says it is
focused, whichever views the keyboard has left. The toolbar's sidebar and bell buttons say
whether the sidebar and the notifications show (checked), before and after each click.

    focus_once_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import focused_nodes, shot  # noqa: E402


def focused(screen):
    """Role and name of every node of the program that says it is focused, in tree order."""
    return [f"{node.getRoleName()} {node.name!r}" for node in focused_nodes(screen)]


def only_focused(screen, step, expected):
    """Waits until the one focused node is `expected` (role and name); fails on any other set."""
    last = []

    def one():
        nonlocal last
        last = focused(screen)
        return last if last == [expected] else None

    try:
        d.wait_for(f"{expected} alone focused {step}", one, timeout=30)
    except d.Failure as failure:
        raise d.Failure(f"{failure}; focused: {last}") from None


def toggles(screen):
    """The two toolbar toggles as "name [x]" or "name [ ]"."""
    shown = []
    for name in ("Show or hide the sidebar", "Notifications"):
        buttons = [node for node in screen.nodes() if node.name == name and node.getRoleName() != "list"]
        if len(buttons) != 1:
            return f"{len(buttons)} buttons {name!r}"
        state = buttons[0].getState()
        checkable = state.contains(screen.pyatspi.STATE_CHECKABLE) or buttons[0].getRoleName() in (
            "check box", "toggle button")
        mark = "[x]" if state.contains(screen.pyatspi.STATE_CHECKED) else "[ ]"
        shown.append(f"{name} {mark if checkable else '(not checkable)'}")
    return ", ".join(shown)


def toggles_become(screen, step, expected):
    last = ""

    def match():
        nonlocal last
        last = toggles(screen)
        return last == expected

    try:
        d.wait_for(f"{expected} {step}", match, timeout=30)
    except d.Failure as failure:
        raise d.Failure(f"{failure}; shown: {last}") from None


def click_toggle(screen, name):
    buttons = [node for node in screen.nodes() if node.name == name and node.getRoleName() != "list"]
    screen.click(buttons[0])


def case(screen):
    d.open_deployments(screen)
    d.show_pods(screen)
    only_focused(screen, "after the sidebar's click", "table cell 'Pods'")

    def first_row():
        for table in screen.nodes("table"):
            names = screen.table_column(table, "Namespace") or []
            if names:
                return table.queryTable().getAccessibleAt(0, 1)
        return None

    namespace = d.wait_for("a row in the Pods table", first_row)
    screen.click(namespace)
    only_focused(screen, "in the table", f"table cell {namespace.name!r}")
    screen.key("ctrl+f")
    only_focused(screen, "in the find field", "text 'Find Pods'")
    screen.key("Tab")
    only_focused(screen, "after the table was left", "table cell 'Pods'")
    shot(screen, "1-focus-back-in-the-sidebar")

    toggles_become(screen, "at the start", "Show or hide the sidebar [x], Notifications [ ]")
    click_toggle(screen, "Show or hide the sidebar")
    toggles_become(screen, "with the sidebar hidden", "Show or hide the sidebar [ ], Notifications [ ]")
    click_toggle(screen, "Notifications")
    toggles_become(screen, "with the notifications shown", "Show or hide the sidebar [ ], Notifications [x]")
    shot(screen, "2-notifications-shown-sidebar-hidden")
    click_toggle(screen, "Notifications")
    click_toggle(screen, "Show or hide the sidebar")
    toggles_become(screen, "with both back", "Show or hide the sidebar [x], Notifications [ ]")


if __name__ == "__main__":
    sys.exit(d.run(case))
