#!/usr/bin/python3
"""A pod's Logs page follows its lines again after Ctrl+Home then Ctrl+End, at every window height.

The pod of logs_follow_test (many containers whose lines wrap, a line each every two seconds) has
its Logs page open in the work window, read through AT-SPI. At each of several window heights,
Ctrl+Home takes the view to the first line, then Ctrl+End back to the last: 6 seconds later,
with new lines come meanwhile, the last character of the text must be inside the view.

    logs_back_to_end_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import shot  # noqa: E402
import logs_follow_test as follow  # noqa: E402

WIDTH = "1400"
HEIGHTS = (633, 648, 663, 677, 692, 706, 721, 738, 752, 768)
FOLLOWED_AFTER_SECONDS = 6


def case(screen):
    follow.start_pod(screen)
    card = d.wait_for(f"the context {d.CONTEXT!r} on the home window", lambda: screen.nodes() and [
        n for n in screen.nodes() if n.name == d.CONTEXT and n.getRoleName() not in d.ITEM_ROLES])
    screen.click(card[0], count=2)
    screen.focus(d.wait_for("the work window", lambda: [n for n in screen.nodes("frame") if n.name != "Home"])[0])
    d.show_pods(screen)
    cell = d.wait_for(f"{follow.POD} in the Pods table", lambda: d.pod_name_cell(screen, follow.POD))
    x, y, _, height = screen.extents(cell)
    screen.xdotool("mousemove", "--sync", str(x + 12), str(y + height // 2))
    screen.xdotool("click", "1")
    screen.click(d.wait_for("the Logs button", lambda: screen.named("push button", "Logs"))[0])
    text = d.wait_for("the Logs page's lines", lambda: follow.logs_text(screen))
    d.wait_for("lines that fill the view, followed to the last",
               lambda: follow.first_line_scrolled_out(screen, text) and follow.end_place(screen, text)[1] == "in view")
    # The keys go to the text once it has the focus; the click leaves the caret where it lands.
    screen.click(text)

    missed = []
    for window_height in HEIGHTS:
        screen.xdotool("search", "--onlyvisible", "--name", "^tirzo-test$", "windowsize", "--sync",
                       WIDTH, str(window_height))
        screen.key("ctrl+Home")
        d.wait_for(f"the first line at the top at {window_height} px",
                   lambda: not follow.first_line_scrolled_out(screen, text)
                   and follow.end_place(screen, text)[1] == "below")
        screen.key("ctrl+End")
        back = time.monotonic()
        count, _ = follow.end_place(screen, text)
        time.sleep(max(0.0, back + FOLLOWED_AFTER_SECONDS - time.monotonic()))
        now, place = follow.end_place(screen, text)
        if now <= count:
            raise d.Failure(f"no new lines in the {FOLLOWED_AFTER_SECONDS} s after Ctrl+End at {window_height} px")
        print(f"window {window_height} px high: the last line {place}, {now} characters")
        if place != "in view":
            shot(screen, f"logs-{window_height}px-after-ctrl-end")
            missed.append(f"{window_height} px ({place})")
    shot(screen, "logs-after-ctrl-end")
    if missed:
        raise d.Failure(f"{FOLLOWED_AFTER_SECONDS} s after Ctrl+Home then Ctrl+End the last line is out of view at "
                        + ", ".join(missed))


if __name__ == "__main__":
    sys.exit(d.run(case))
