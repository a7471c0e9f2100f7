#!/usr/bin/python3
"""Tab and Shift+Tab leave a detail page's table on a real X server, both ways.

A Deployment and two of its pods are made with kubectl and the Deployment's detail tab opened. A
click puts the keyboard on the page's last value before its Pods table (Annotations); from there
Tab enters the table, Tab again leaves it for the sidebar (the next control of the window), then
Shift+Tab comes back into the table and Shift+Tab again leaves it for the value before it. At
every step exactly one object of the whole tree says it is focused, and it is the one expected.

    table_tab_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import json
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import focused_nodes, kubectl, shot  # noqa: E402

PODS = ("web-a", "web-b")


def pod(name):
    return {"apiVersion": "v1", "kind": "Pod",
            "metadata": {"name": name, "namespace": "default", "labels": {"app": "web"}},
            "spec": {"containers": [{"name": "nginx", "image": "nginx"}]}}


def told(node):
    return f"{node.getRoleName()} {node.name!r}"


def holders(node):
    """The node and the nodes that hold it, as role and name, inner first."""
    found = []
    while node is not None and node.getRoleName() != "application":
        found.append(told(node))
        node = node.parent
    return found


def focus_is(screen, step, where, expected):
    """Waits until one node alone is focused and `expected` (role and name) is it or holds it."""
    last = []

    def one():
        nonlocal last
        nodes = focused_nodes(screen)
        last = [holders(node) for node in nodes]
        return len(nodes) == 1 and expected in last[0]

    try:
        d.wait_for(f"the focus {where} {step}", one, timeout=30)
    except d.Failure as failure:
        raise d.Failure(f"{failure}; focused, each with what holds it: {last}") from None


def case(screen):
    kubectl(screen, "create", "-f", "-", stdin=json.dumps(d.WEB_DEPLOYMENT))
    for name in PODS:
        kubectl(screen, "create", "-f", "-", stdin=json.dumps(pod(name)))
    d.open_web_deployment(screen)

    def pods_listed():
        for table in screen.nodes("table"):
            if sorted(screen.table_column(table, "Name") or []) == list(PODS):
                return table
        return None

    table = d.wait_for("both pods in the detail page's Pods table", pods_listed)
    pods = told(table)
    annotations = d.wait_for("the Annotations value", lambda: screen.named("text", "Annotations"))[0]
    screen.click(annotations)
    before = told(annotations)
    focus_is(screen, "after the click", "on the Annotations value", before)
    shot(screen, "1-annotations")

    sidebar = "tree 'Resource kinds'"
    steps = (("Tab", "in the Pods table", pods), ("Tab", "in the sidebar", sidebar),
             ("shift+Tab", "back in the Pods table", pods), ("shift+Tab", "back on the Annotations value", before))
    for number, (key, where, expected) in enumerate(steps, start=2):
        screen.key(key)
        focus_is(screen, f"after {key}", where, expected)
        shot(screen, f"{number}-{key.replace('+', '-').lower()}-{where.replace(' ', '-')}")


if __name__ == "__main__":
    sys.exit(d.run(case))
