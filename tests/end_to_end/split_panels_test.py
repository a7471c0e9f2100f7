#!/usr/bin/python3
"""Two panels of Pods follow one namespace choice, on a real X server.

Pods open on the namespace default, "shop" is ticked in the namespace menu, the panel is split
(a second Pods tab beside the first), then "shop" is unticked in the right tab's menu: both
tabs must say "default" in their path bars, both menus must tick exactly default and both tables
must list exactly the pods of default; after the right panel closes, the left tab still must.
On the way, a screen reader's names: the Home search field and card list, and each panel's tab
strip as a list of page tabs named by their titles, the shown one selected, each with its named
close button.

    split_panels_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import shot  # noqa: E402

SELECTOR_ROLES = ("push button", "menu button", "toggle button")
ITEM_ROLES = ("menu item", "check menu item")


def selectors(screen, name):
    """The path bars' selectors showing this title, left to right."""
    return screen.left_to_right([n for n in screen.nodes() if n.getRoleName() in SELECTOR_ROLES and n.name == name])


def menu_items(screen):
    """The entries of the open pop-up menu: title -> node."""
    return {item.name: item for menu in screen.nodes("popup menu")
            for item in (menu.getChildAtIndex(i) for i in range(menu.childCount))
            if item is not None and item.getRoleName() in ITEM_ROLES}


def pods_in(screen, namespaces):
    """The names of the pods of these namespaces, as the cluster has them (read with kubectl)."""
    names = []
    for namespace in namespaces:
        out = subprocess.run(["kubectl", "--kubeconfig", screen.kubeconfig, "--context", d.CONTEXT, "get", "pods",
                              "--namespace", namespace, "--output", "jsonpath={.items[*].metadata.name}"],
                             capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise d.Failure("kubectl could not list the pods: " + out.stderr.strip())
        names.extend(out.stdout.split())
    return sorted(names)


def expect_rows(screen, namespaces, count=2):
    """Waits until `count` tables list exactly the pods of the namespaces."""
    expected = pods_in(screen, namespaces)
    listed = []

    def right():
        tables = screen.left_to_right(screen.nodes("table"))
        listed[:] = [sorted(screen.table_column(table, "Name") or []) for table in tables]
        return len(listed) == count and all(names == expected for names in listed)

    try:
        d.wait_for(f"{count} tables listing the pods of {', '.join(namespaces)}", right)
    except d.Failure as failure:
        raise d.Failure(f"{failure}: expected {expected}, the tables list {listed}") from None


def open_menu(screen, selector, namespace):
    """Clicks the selector until its menu is open and lists the namespace; the menu's entries.
    A menu opened before the namespaces were listed shows nothing, so it is opened again; the
    click is repeated only after a pause, as a slow machine may take a while to show it."""
    clicked = [0.0]

    def listed():
        items = menu_items(screen)
        if namespace in items:
            return items
        if not items and time.monotonic() - clicked[0] > 5:
            screen.click(selector)
            clicked[0] = time.monotonic()
        return None

    return d.wait_for(f"the namespace menu listing {namespace!r}", listed, interval=0.5)


def choose(screen, selector, namespace, expect_checked):
    """Opens the selector's menu, checks which entries are ticked, clicks one, closes the menu."""
    items = open_menu(screen, selector, namespace)
    ticked = sorted(name for name, node in items.items() if screen.checked(node))
    if ticked != sorted(expect_checked):
        raise d.Failure(f"the menu ticks {ticked}, expected {sorted(expect_checked)}")
    screen.click(items[namespace])
    # A multiple-choice menu stays open after a click.
    screen.key("Escape")
    d.wait_for("the namespace menu to close", lambda: not menu_items(screen))


def both_say(screen, title, count=2):
    """Waits until exactly `count` selectors say `title`; those selectors, left to right."""
    return d.wait_for(f"{count} path bars saying {title!r}",
                      lambda: (lambda found: found if len(found) == count else None)(selectors(screen, title)))


def tab_strips(screen):
    """Each panel's tab strip as a screen reader reads it, left to right: for each tab its name,
    whether it is selected, and the names of its buttons."""
    strips = []
    for strip in screen.left_to_right(screen.named("page tab list", "Tabs")):
        tabs = []
        for tab in (strip.getChildAtIndex(i) for i in range(strip.childCount)):
            if tab is None or tab.getRoleName() != "page tab":
                return None
            buttons = [child.name for child in (tab.getChildAtIndex(j) for j in range(tab.childCount))
                       if child is not None and child.getRoleName() == "push button"]
            tabs.append((tab.name, tab.getState().contains(screen.pyatspi.STATE_SELECTED), buttons))
        strips.append(tabs)
    return strips


def expect_strips(screen, expected):
    read = []

    def right():
        read[:] = tab_strips(screen) or []
        return read == expected

    try:
        d.wait_for("the tab strips to read " + repr(expected), right)
    except d.Failure as failure:
        raise d.Failure(f"{failure}: they read {read}") from None


def case(screen):
    d.wait_for("the Home search field named", lambda: screen.named("text", "Search contexts"))
    d.wait_for("the named list of contexts", lambda: [
        item for cards in screen.named("list", "Contexts")
        for item in (cards.getChildAtIndex(i) for i in range(cards.childCount))
        if item is not None and item.getRoleName() == "list item" and item.name == d.CONTEXT])
    card = d.wait_for(f"the context {d.CONTEXT!r} on the home window", lambda: screen.nodes() and [
        n for n in screen.nodes() if n.name == d.CONTEXT and n.getRoleName() not in ITEM_ROLES])
    screen.click(card[0], count=2)
    pods = d.wait_for("Pods in the sidebar", lambda: [n for n in screen.nodes() if n.name == "Pods" and
                                                      n.getRoleName() not in SELECTOR_ROLES + ITEM_ROLES])
    screen.click(pods[0])
    screen.focus(d.wait_for("the work window", lambda: [n for n in screen.nodes("frame") if n.name != "Home"])[0])
    [left] = both_say(screen, "default", 1)

    choose(screen, left, "shop", ["default"])
    both_say(screen, "default (+1)", 1)
    split = d.wait_for("the Split button", lambda: screen.named("push button", "Split"))
    screen.click(split[0])
    left, right = both_say(screen, "default (+1)")
    expect_rows(screen, ["default", "shop"])
    expect_strips(screen, [[("Pods", True, ["Close Pods"])]] * 2)
    shot(screen, "1-split-default-and-shop")

    choose(screen, right, "shop", ["default", "shop"])
    left, right = both_say(screen, "default")
    if selectors(screen, "default (+1)"):
        raise d.Failure("a path bar still says 'default (+1)' after shop was unticked")
    expect_rows(screen, ["default"])
    shot(screen, "2-shop-unticked-on-the-right")
    choose(screen, left, "shop", ["default"])
    both_say(screen, "default (+1)")
    choose(screen, left, "shop", ["default", "shop"])
    both_say(screen, "default")

    close = d.wait_for("the Close all tabs buttons of both panels",
                       lambda: (lambda found: found if len(found) == 2 else None)(
                           screen.named("push button", "Close all tabs")))
    screen.click(screen.left_to_right(close)[1])
    both_say(screen, "default", 1)
    expect_rows(screen, ["default"], 1)
    shot(screen, "3-right-panel-closed")


if __name__ == "__main__":
    sys.exit(d.run(case))
