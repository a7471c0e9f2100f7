#!/usr/bin/python3
"""A Deployment's YAML page as a screen reader reads it, on a real X server.

A Deployment made with kubectl is opened on its YAML page. Its editor is read through AT-SPI
line after line with "the line after", from its start: the lines must come in order, each once,
each ending with its line feed, together the whole text, and the reading must end. Then `hello`
is typed at the end of the first line and taken back with Backspace: the editor must tell each
deletion as the character deleted, as it tells each insertion. Every question has a deadline.

    yaml_text_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import json
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import kubectl, shot  # noqa: E402

QUESTION_SECONDS = 20
TYPED = "hello"


def open_yaml_page(screen):
    """web's detail tab from the Deployments list, then its YAML page; its editor."""
    d.open_web_deployment(screen)
    screen.click(d.wait_for("the Yaml button", lambda: screen.named("push button", "Yaml"))[0])
    return d.wait_for("the YAML editor", lambda: [
        n for n in screen.nodes("text") if n.getState().contains(screen.pyatspi.STATE_MULTI_LINE)
        and n.getState().contains(screen.pyatspi.STATE_EDITABLE)
        and "kind: Deployment" in n.queryText().getText(0, -1)])[0]


def read_line_by_line(screen, editor):
    """The editor's lines as "the line after" gives them, from the line at 0 on, until it gives
    none; a Failure where they are not the text's lines in order."""
    text = editor.queryText()
    whole = text.getText(0, -1)
    boundary = screen.pyatspi.TEXT_BOUNDARY_LINE_START
    lines = [text.getTextAtOffset(0, boundary)]
    limit = 2 * whole.count("\n") + 2
    while True:
        item, start, end = text.getTextAfterOffset(lines[-1][1], boundary)
        if start < 0:
            break
        lines.append((item, start, end))
        if len(lines) > limit:
            raise d.Failure(f"reading on with the line after never ended: {lines[-4:]}")
    joined = ""
    for item, start, end in lines:
        if start != len(joined) or whole[start:end] != item:
            raise d.Failure(f"the line after {len(joined)} is {item!r} at {start}..{end}; lines so far {joined!r}")
        if "\n" in item[:-1]:
            raise d.Failure(f"a line holds a line feed inside: {item!r}")
        joined += item
    if joined != whole:
        raise d.Failure(f"the lines read make {joined!r}, the text is {whole!r}")
    before = text.getTextBeforeOffset(0, boundary)
    if before[1] >= 0:
        raise d.Failure(f"the line before the first is {before!r}")
    return lines


class TextChanges:
    """What the program tells of the changes of its texts, in order, each "+text" or "-text"."""

    def __init__(self, screen):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.registry = screen.pyatspi.Registry
        self.told = []
        self.registry.registerEventListener(self.take, "object:text-changed:insert", "object:text-changed:delete")

    def take(self, event):
        sign = "+" if event.type.endswith("insert") else "-"
        self.told.append(sign + str(event.any_data))

    def wait_for(self, count, timeout=QUESTION_SECONDS):
        deadline = time.monotonic() + timeout
        while len(self.told) < count and time.monotonic() < deadline:
            self.context.iteration(False)
            time.sleep(0.01)
        return self.told

    def end(self):
        self.registry.deregisterEventListener(self.take, "object:text-changed:insert", "object:text-changed:delete")


def case(screen):
    screen.pyatspi.setTimeout(QUESTION_SECONDS * 1000, int(d.WAIT_SECONDS * 1000))
    kubectl(screen, "create", "-f", "-", stdin=json.dumps(d.WEB_DEPLOYMENT))
    editor = open_yaml_page(screen)
    shot(screen, "1-yaml-page")
    lines = read_line_by_line(screen, editor)
    print(f"read {len(lines)} lines with the line after, in order, to the end")

    first_line = lines[0][0].rstrip("\n")
    screen.click(editor)
    screen.key("ctrl+Home")
    screen.key("End")
    changes = TextChanges(screen)
    try:
        for character in TYPED:
            screen.xdotool("type", character)
        for _ in TYPED:
            screen.key("BackSpace")
        expected = ["+" + c for c in TYPED] + ["-" + c for c in reversed(TYPED)]
        told = changes.wait_for(len(expected))
        # Only the changes of the typing are counted: a highlighter's repaint tells none.
        told = [change for change in told if change.strip("+-")]
        if told[:len(expected)] != expected:
            raise d.Failure(f"typing {TYPED!r} and Backspace five times was told as {told}")
    finally:
        changes.end()
    text = editor.queryText().getText(0, -1)
    if not text.startswith(first_line + "\n"):
        raise d.Failure(f"the first line is not {first_line!r} again: {text[:80]!r}")
    print(f"told: {' '.join(expected)}")
    shot(screen, "2-yaml-after-backspace")


if __name__ == "__main__":
    sys.exit(d.run(case))
