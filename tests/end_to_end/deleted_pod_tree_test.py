#!/usr/bin/python3
"""The whole accessibility tree stays readable while a deleted pod's detail tab changes pages.

A screen reader reads the program's tree again and again, whatever the program does meanwhile.
Here a pod with two containers is opened in a new tab (Ctrl-click in Pods) and one of its pages
shown; the pod is deleted with kubectl without waiting (it goes Terminating), and a few seconds
later Detail is pressed; the whole tree is read every half second until the pod is gone and a
few times after. Each round varies what else is open: the Logs page alone; the Events page with
the pod's row selected in the list and the panel split; the YAML page with a second work window
open. A reader that keeps its count of a node's children asks for children the node no longer
has (a scroll bar hidden since it counted), so each node is also asked for the child just past
its count, and must answer none. Each round must leave the program running and its tree readable, and the tab on the
not-found page once the pod is gone (a pod already gone when Detail was pressed may still show
its detail page: that the tab keeps a deletion seen on another page is not asked here).

    deleted_pod_tree_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import json
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import kubectl, shot  # noqa: E402

SELECTOR_ROLES = ("push button", "menu button", "toggle button")
ITEM_ROLES = ("menu item", "check menu item")
NAMESPACE = "default"
NODE = "node-2"
# Longer than the wait before Detail is pressed and the reads around it, so the pod is still
# Terminating then, and short enough for a test.
GRACE_SECONDS = 15
READ_INTERVAL = 0.5
READS_AFTER = 4
# A screen reader reads a large table through its table interface, not child by child.
CHILDREN_READ = 300

# (the pod, the page its tab opens on, the wait before Detail, what else is open)
ROUNDS = (
    ("tree-logs", "Logs", 2.0, ()),
    ("tree-events", "Events", 3.5, ("selected row", "split panel")),
    ("tree-yaml", "Yaml", 5.0, ("second window",)),
)


def start_pod(screen, name):
    """A pod of two containers, bound to a node whose kubelet starts it (its logs then flow)."""
    pod = {"apiVersion": "v1", "kind": "Pod", "metadata": {"name": name, "namespace": NAMESPACE},
           "spec": {"terminationGracePeriodSeconds": GRACE_SECONDS,
                    "containers": [{"name": "web", "image": "nginx:1.27"},
                                   {"name": "log-shipper", "image": "fluent/fluent-bit:3.1"}]}}
    kubectl(screen, "create", "-f", "-", stdin=json.dumps(pod))
    binding = {"apiVersion": "v1", "kind": "Binding", "metadata": {"name": name, "namespace": NAMESPACE},
               "target": {"apiVersion": "v1", "kind": "Node", "name": NODE}}
    kubectl(screen, "create", "--raw", f"/api/v1/namespaces/{NAMESPACE}/pods/{name}/binding", "-f", "-",
            stdin=json.dumps(binding))


def pod_exists(screen, name):
    out = kubectl(screen, "get", "pods", "--namespace", NAMESPACE, "--ignore-not-found", "--output", "name")
    return f"pod/{name}" in out.split()


def read_tree(screen):
    """Reads every node of the program as a screen reader does, hidden ones too: its name, role,
    states, place in its parent and children, and the child just past its count. Nodes that go
    away while they are read are skipped; the program ending is a Failure. The number of nodes
    read."""
    app = screen.application()
    if app is None:
        raise d.Failure("Tirzo is not on the accessibility bus")
    # Asked of the program each time, not answered from the client's cache of earlier answers.
    from gi.repository import Atspi  # loaded with pyatspi, on the desktop's bus
    app.set_cache_mask(Atspi.Cache.NONE)
    read = 0
    stack = [app]
    while stack:
        node = stack.pop()
        try:
            node.name, node.getRoleName(), node.getState().getStates(), node.getIndexInParent()
            count = node.childCount
            children = [node.getChildAtIndex(i) for i in range(min(count, CHILDREN_READ))]
            # A reader that counted the children before some went away (a scroll bar hidden, a
            # page replaced) asks past the end: the answer is no child.
            past_end = node.getChildAtIndex(count)
        except Exception:  # a node that went away while it was read
            continue
        if past_end is not None:
            raise d.Failure(f"{node.getRoleName()} {node.name!r} of {count} children has a child at {count}: "
                            f"{past_end.getRoleName()} {past_end.name!r}")
        read += 1
        stack.extend(child for child in children if child is not None)
    screen.application()  # still running after the whole read
    return read


def reading(screen, seconds):
    """Reads the whole tree every READ_INTERVAL for `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        read_tree(screen)
        if time.monotonic() >= deadline:
            return
        time.sleep(READ_INTERVAL)


def count_of(screen, role, name, count):
    """Waits until exactly `count` showing nodes of this role have this name; them, left to right."""
    def found():
        nodes = screen.named(role, name)
        return screen.left_to_right(nodes) if len(nodes) == count else None

    return d.wait_for(f"{count} {role}s {name!r}", found)


def open_in_new_tab(screen, name, select_row):
    """Ctrl-clicks the link at the left of the pod's name cell: a new tab of the pod. The row is
    first selected with a click at the right of the cell, away from the link, where asked."""
    cell = d.wait_for(f"{name} in the Pods table", lambda: d.pod_name_cell(screen, name))
    x, y, width, height = screen.extents(cell)
    if select_row:
        screen.xdotool("mousemove", "--sync", str(x + width - 10), str(y + height // 2))
        screen.xdotool("click", "1")
    screen.xdotool("mousemove", "--sync", str(x + 12), str(y + height // 2))
    screen.xdotool("keydown", "ctrl")
    try:
        screen.xdotool("click", "1")
    finally:
        screen.xdotool("keyup", "ctrl")


def showing_under(screen, root):
    """The showing nodes under `root`, top down."""
    found, stack = [], [root]
    while stack:
        node = stack.pop()
        if node is None or not node.getState().contains(screen.pyatspi.STATE_SHOWING):
            continue
        found.append(node)
        if node.getRoleName() not in ("table", "tree table"):
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
    return found


def open_second_window(screen):
    """A second work window of the cluster, from the Home window that New window shows."""
    windows = len([n for n in screen.nodes("frame") if n.name != "Home"])
    screen.click(count_of(screen, "push button", "New window", 1)[0])
    home = d.wait_for("the Home window", lambda: screen.named("frame", "Home"))[0]
    card = d.wait_for(f"the context {d.CONTEXT!r} on the Home window", lambda: [
        n for n in showing_under(screen, home) if n.name == d.CONTEXT and n.getRoleName() not in ITEM_ROLES])
    screen.click(card[0], count=2)
    d.wait_for("a second work window",
               lambda: len([n for n in screen.nodes("frame") if n.name != "Home"]) > windows)


def not_found_text(name):
    return f"Pod {name} not found in {NAMESPACE} namespace"


def press(screen, button, through_accessibility):
    """A click on the button, or its action as a screen reader's user presses it, where another
    window may cover it (there is no window manager to raise one)."""
    if through_accessibility:
        button.queryAction().doAction(0)
    else:
        screen.click(button)


def one_round(screen, name, page, wait, extras):
    start_pod(screen, name)
    d.show_pods(screen)
    if "split panel" in extras:
        screen.click(count_of(screen, "push button", "Split", 1)[0])
        d.wait_for("two Pods tables", lambda: len(screen.nodes("table")) == 2)
    open_in_new_tab(screen, name, "selected row" in extras)
    screen.click(count_of(screen, "push button", page, 1)[0])
    covered = "second window" in extras
    if covered:
        open_second_window(screen)
    reading(screen, 1.0)
    shot(screen, f"{name}-1-{page.lower()}")

    kubectl(screen, "delete", "pod", name, "--namespace", NAMESPACE, "--wait=false")
    reading(screen, wait)
    press(screen, count_of(screen, "push button", "Detail", 1)[0], covered)
    # A pod already gone when Detail was pressed may be shown as it was last read (another fault).
    terminating = pod_exists(screen, name)
    d.wait_for(f"{name} gone from the cluster", lambda: read_tree(screen) and not pod_exists(screen, name),
               timeout=GRACE_SECONDS + d.WAIT_SECONDS, interval=READ_INTERVAL)
    for _ in range(READS_AFTER):
        time.sleep(READ_INTERVAL)
        read_tree(screen)
    if terminating:
        d.wait_for(f"the tab saying {not_found_text(name)!r}", lambda: screen.named("label", not_found_text(name)))
    shot(screen, f"{name}-2-not-found")


def case(screen):
    card = d.wait_for(f"the context {d.CONTEXT!r} on the home window", lambda: screen.nodes() and [
        n for n in screen.nodes() if n.name == d.CONTEXT and n.getRoleName() not in ITEM_ROLES])
    screen.click(card[0], count=2)
    d.show_pods(screen)
    screen.focus(d.wait_for("the work window", lambda: [n for n in screen.nodes("frame") if n.name != "Home"])[0])
    for name, page, wait, extras in ROUNDS:
        one_round(screen, name, page, wait, extras)


if __name__ == "__main__":
    sys.exit(d.run(case))
