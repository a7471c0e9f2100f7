#!/usr/bin/python3
"""The path bar of a detail tab on a real X server: the save's mark stays, the buttons keep their text.

A Deployment made with kubectl is opened on its YAML page and saved: the mark of the result
(Done or Error) must still be shown long after its shake has ended. Then the panel is split twice
and the window made narrow, three YAML pages side by side: every Detail and Save button must keep
the width it had alone in a wide window, and the mark must still be there.

    detail_path_bar_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import json
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import kubectl, shot  # noqa: E402

MARKS = ("Done", "Error")
# The shake of a mark lasts 1.2 s (Done) or 1.8 s (Error); it is watched well past that.
MARK_WATCH_SECONDS = 5.0
# Three panels in a window this wide leave each less room than its path bar's controls want.
NARROW_WINDOW = ("1100", "700")


def buttons(screen, name):
    """The showing push buttons with this name, left to right."""
    return screen.left_to_right(screen.named("push button", name))


def marks(screen):
    return [node for node in screen.nodes() if node.name in MARKS and node.getRoleName() not in d.ITEM_ROLES]


def count_of(screen, name, count):
    """Waits until exactly `count` push buttons are named `name`; them, left to right."""
    return d.wait_for(f"{count} buttons {name!r}",
                      lambda: (lambda found: found if len(found) == count else None)(buttons(screen, name)))


def mark_stays(screen):
    """Saves the YAML page as it is and watches its mark: shown from its appearance on, for
    MARK_WATCH_SECONDS; the mark's name."""
    save = count_of(screen, "Save", 1)
    screen.click(save[0])
    first = d.wait_for("the mark of the save", lambda: marks(screen))
    name = first[0].name
    appeared = time.monotonic()
    while time.monotonic() - appeared < MARK_WATCH_SECONDS:
        try:
            shown = marks(screen)
        except d.Failure:
            raise
        except Exception:  # a node that went away while it was read: read again
            continue
        if not shown:
            raise d.Failure(f"the {name} mark went away {time.monotonic() - appeared:.1f} s after it appeared")
        time.sleep(0.2)
    return name


def case(screen):
    kubectl(screen, "create", "-f", "-", stdin=json.dumps(d.WEB_DEPLOYMENT))
    d.open_web_deployment(screen)
    screen.click(count_of(screen, "Yaml", 1)[0])
    name = mark_stays(screen)
    shot(screen, "1-mark-after-its-shake")

    widths = {title: screen.extents(count_of(screen, title, 1)[0])[2] for title in ("Detail", "Save")}
    for panels in (2, 3):
        screen.click(count_of(screen, "Split", panels - 1)[0])
        count_of(screen, "Yaml", panels)
    # The new panels show the Detail page: each opens its YAML page.
    for yaml in count_of(screen, "Yaml", 3)[1:]:
        screen.click(yaml)
    count_of(screen, "Save", 3)
    screen.xdotool("search", "--onlyvisible", "--name", "^tirzo-test$", "windowsize", "--sync", *NARROW_WINDOW)
    seen = {}

    def kept():
        for title in widths:
            seen[title] = [screen.extents(node)[2] for node in count_of(screen, title, 3)]
        return all(seen[title] == [width] * 3 for title, width in widths.items())

    try:
        d.wait_for("three panels whose Detail and Save buttons keep their width", kept, timeout=30)
    except d.Failure as failure:
        raise d.Failure(f"{failure}: alone {widths}, in three narrow panels {seen}") from None
    if [mark.name for mark in marks(screen)] != [name]:
        raise d.Failure(f"the {name} mark of the save is not shown in the narrow panel")
    shot(screen, "2-three-narrow-panels")


if __name__ == "__main__":
    sys.exit(d.run(case))
