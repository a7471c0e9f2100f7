#!/usr/bin/python3
"""A pod's Logs page keeps its last line in view while it follows and the window gets narrower.

A pod of many containers with long names is started with kubectl; its kubelet logs a line for
each container every two seconds, long enough to wrap. Its Logs page is opened in the work
window at its first width and read through AT-SPI: once the lines fill the view and it has
followed them, the window is made narrower, so every line wraps into more rows. New lines keep
coming; 8, 14 and 20 seconds later the last character of the text must be inside the view.

    logs_follow_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import json
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import kubectl, shot  # noqa: E402

POD = "chatty"
NAMESPACE = "default"
NODE = "node-2"
# Each container logs one line a tick; its name is written twice in the line.
CONTAINERS = [f"c{i:02d}-long-container-name-long-container-name" for i in range(12)]
NARROW_WINDOW = ("900", "700")
CHECKS_AFTER_SECONDS = (8, 14, 20)


def start_pod(screen):
    pod = {"apiVersion": "v1", "kind": "Pod", "metadata": {"name": POD, "namespace": NAMESPACE},
           "spec": {"containers": [{"name": name, "image": "busybox:1.36"} for name in CONTAINERS]}}
    kubectl(screen, "create", "-f", "-", stdin=json.dumps(pod))
    binding = {"apiVersion": "v1", "kind": "Binding", "metadata": {"name": POD, "namespace": NAMESPACE},
               "target": {"apiVersion": "v1", "kind": "Node", "name": NODE}}
    kubectl(screen, "create", "--raw", f"/api/v1/namespaces/{NAMESPACE}/pods/{POD}/binding", "-f", "-",
            stdin=json.dumps(binding))


def logs_text(screen):
    """The Logs page's text: multi-line, read-only, holding the kubelet's lines."""
    for node in screen.nodes("text"):
        states = node.getState()
        if (states.contains(screen.pyatspi.STATE_MULTI_LINE) and not states.contains(screen.pyatspi.STATE_EDITABLE)
                and "heartbeat" in node.queryText().getText(0, -1)):
            return node
    return None


def end_place(screen, node):
    """The text's length, and where its last character is drawn against the view: "in view",
    "below" or "above"."""
    text = node.queryText()
    count = text.characterCount
    _, top, _, height = screen.extents(node)
    x, y, width, h = text.getCharacterExtents(count - 1, screen.pyatspi.DESKTOP_COORDS)
    if y + h > top + height + 1:
        return count, "below"
    if y < top - 1:
        return count, "above"
    return count, "in view"


def first_line_scrolled_out(screen, node):
    _, top, _, _ = screen.extents(node)
    _, y, _, _ = node.queryText().getCharacterExtents(0, screen.pyatspi.DESKTOP_COORDS)
    return y < top


def case(screen):
    start_pod(screen)
    card = d.wait_for(f"the context {d.CONTEXT!r} on the home window", lambda: screen.nodes() and [
        n for n in screen.nodes() if n.name == d.CONTEXT and n.getRoleName() not in d.ITEM_ROLES])
    screen.click(card[0], count=2)
    screen.focus(d.wait_for("the work window", lambda: [n for n in screen.nodes("frame") if n.name != "Home"])[0])
    d.show_pods(screen)
    cell = d.wait_for(f"{POD} in the Pods table", lambda: d.pod_name_cell(screen, POD))
    x, y, _, height = screen.extents(cell)
    screen.xdotool("mousemove", "--sync", str(x + 12), str(y + height // 2))
    screen.xdotool("click", "1")
    screen.click(d.wait_for("the Logs button", lambda: screen.named("push button", "Logs"))[0])
    text = d.wait_for("the Logs page's lines", lambda: logs_text(screen))
    d.wait_for("lines that fill the view, followed to the last",
               lambda: first_line_scrolled_out(screen, text) and end_place(screen, text)[1] == "in view")
    shot(screen, "1-logs-following")

    screen.xdotool("search", "--onlyvisible", "--name", "^tirzo-test$", "windowsize", "--sync", *NARROW_WINDOW)
    narrowed = time.monotonic()
    count, _ = end_place(screen, text)
    for seconds in CHECKS_AFTER_SECONDS:
        time.sleep(max(0.0, narrowed + seconds - time.monotonic()))
        now, place = end_place(screen, text)
        if now <= count:
            raise d.Failure(f"no new lines in the {seconds} s after the window got narrower")
        if place != "in view":
            shot(screen, f"2-logs-{seconds}s-after-narrowing")
            raise d.Failure(f"{seconds} s after the window got narrower the last line is {place} the view")
        count = now
        print(f"{seconds} s after the window got narrower: the last line in view, {now} characters")
    shot(screen, "2-logs-after-narrowing")


if __name__ == "__main__":
    sys.exit(d.run(case))
