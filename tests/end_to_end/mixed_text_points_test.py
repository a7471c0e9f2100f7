#!/usr/bin/python3
"""The character under a point of a text of both directions is the one drawn there, on a real X
server: in a list's find field and in a detail page's values.

A ConfigMap holds values of Latin, Hebrew and Arabic words and numbers, one long enough to wrap;
the find field of the Deployments list (Ctrl-F) is given such a text through AT-SPI. A screen
reader's client then asks each text:
- at the middle of each character's extents (GetCharacterExtents), for the character there
  (GetOffsetAtPoint): it must be that character;
- on a screenshot, at the middle of each stretch of inked columns of each row (a letter, or an
  Arabic word's joined letters), for the character there: it must be no space, its extents must
  hold the point, and along the row the characters found must follow the order fribidi (the
  Unicode bidirectional algorithm) gives the row's characters on the screen.

    mixed_text_points_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the texts.
"""

import ctypes
import ctypes.util
import json
import sys
import unicodedata

from Xlib import X, display as xdisplay

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import shot  # noqa: E402

MIXED = "alpha שלום beta עולם gamma ספר delta"
VALUES = {
    "greeting": MIXED,
    "arabic": "abc مرحبا 42 بالعالم xyz سلام",
    "hebrew": "שלום 2024 עולם v1.2 ספר, -7 10%",
    "wrapped": " ".join([MIXED] * 6),
}
FIELD_TEXT = MIXED + " 42 مرحبا سلام, -7 10%"
# How far a pixel of ink is from the background, summed over red, green and blue.
INK = 120

FRIBIDI_PAR_LTR = 0x110
FRIBIDI_PAR_RTL = 0x111


def screen_order(row, right_to_left):
    """Where each character of `row` stands on the screen, left to right (fribidi's answer)."""
    fribidi = ctypes.CDLL(ctypes.util.find_library("fribidi") or "libfribidi.so.0")
    count = len(row)
    characters = (ctypes.c_uint32 * count)(*map(ord, row))
    direction = ctypes.c_uint32(FRIBIDI_PAR_RTL if right_to_left else FRIBIDI_PAR_LTR)
    places = (ctypes.c_int * count)()
    fribidi.fribidi_log2vis(characters, count, ctypes.byref(direction), None, places, None, None)
    return list(places)


def right_to_left(text):
    """Whether the first strong character of `text` reads right to left, as Qt takes a paragraph's
    direction."""
    for character in text:
        kind = unicodedata.bidirectional(character)
        if kind in ("L", "R", "AL"):
            return kind != "L"
    return False


def screenshot(screen, box):
    """The pixels of the screen in `box` (x, y, width, height): its corner, width and bytes, four
    a pixel."""
    x, y, width, height = box
    shown = xdisplay.Display(screen.env["DISPLAY"])
    try:
        image = shown.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    finally:
        shown.close()
    return x, y, width, image.data


def pixel(picture, x, y):
    left, top, width, data = picture
    at = ((y - top) * width + x - left) * 4
    return data[at:at + 3]


def check(screen, node, expected):
    """Asks `node`, which shows `expected`, for the characters under points; a Failure where one
    answer is another character than the one drawn there. How many points were asked."""
    coords = screen.pyatspi.DESKTOP_COORDS
    texts = node.queryText()
    d.wait_for(f"{expected[:20]!r}... shown", lambda: texts.getText(0, -1) == expected)
    extents = [tuple(texts.getCharacterExtents(i, coords)) for i in range(len(expected))]
    asked = 0
    for offset, (x, y, width, height) in enumerate(extents):
        if width <= 0:
            continue
        found = texts.getOffsetAtPoint(x + width // 2, y + height // 2, coords)
        asked += 1
        if found != offset:
            raise d.Failure(f"the middle of {expected[offset]!r} at {offset} of {expected!r} finds {found}")

    x, y, width, height = screen.extents(node)
    # A few pixels round the text's own box: the background beside its rows.
    picture = screenshot(screen, (x - 4, y - 4, width + 8, height + 8))
    rows = {}
    for offset, (x, y, width, height) in enumerate(extents):
        if width > 0:
            rows.setdefault((y, height), []).append(offset)
    for (top, height), row in sorted(rows.items()):
        first, last = row[0], row[-1]
        order = screen_order(expected[first:last + 1], right_to_left(expected))
        left = min(extents[i][0] for i in row)
        right = max(extents[i][0] + extents[i][2] for i in row)
        background = pixel(picture, left - 2, top + 1)

        def inked(x):
            return any(sum(abs(a - b) for a, b in zip(pixel(picture, x, y), background)) > INK
                       for y in range(top + 1, top + height - 1))

        stretches, start = [], None
        for x in range(left, right + 1):
            if inked(x) and start is None:
                start = x
            elif not inked(x) and start is not None:
                stretches.append((start + x - 1) // 2)
                start = None
        before = None
        for x in stretches:
            # Ink beside every character (the caret) is none of theirs.
            if not any(extents[i][0] <= x < extents[i][0] + extents[i][2] for i in row):
                continue
            y = top + height // 2
            found = texts.getOffsetAtPoint(x, y, coords)
            asked += 1
            if not first <= found <= last or expected[found].isspace():
                raise d.Failure(f"ink at {x},{y} on the row {expected[first:last + 1]!r} finds {found}")
            place_x, _, place_width, _ = extents[found]
            if not place_x <= x < place_x + place_width:
                raise d.Failure(f"ink at {x},{y} finds {expected[found]!r} at {found}, placed at {extents[found]}")
            place = order[found - first]
            if before is not None and place <= before[0]:
                raise d.Failure(f"ink at {x},{y} finds {expected[found]!r} at {found}, which fribidi draws left "
                                f"of {expected[before[1]]!r} at {before[1]}, found left of it")
            before = (place, found)
    return asked


def case(screen):
    config_map = {"apiVersion": "v1", "kind": "ConfigMap", "metadata": {"name": "mixed-text", "namespace": "default"},
                  "data": VALUES}
    d.kubectl(screen, "create", "--raw", "/api/v1/namespaces/default/configmaps", "-f", "-",
              stdin=json.dumps(config_map))

    field = d.open_find_field(screen)
    field.queryEditableText().setTextContents(FIELD_TEXT)
    shot(screen, "mixed-text-field")
    print(f"the find field: {check(screen, field, FIELD_TEXT)} points")

    sidebar = d.wait_for("Config Maps in the sidebar", lambda: [
        n for n in screen.nodes() if n.name == "Config Maps"
        and n.getRoleName() not in d.SELECTOR_ROLES + d.ITEM_ROLES])
    screen.click(sidebar[0])

    def name_cell():
        for table in screen.nodes("table"):
            names = screen.table_column(table, "Name") or []
            if "mixed-text" in names:
                return table.queryTable().getAccessibleAt(names.index("mixed-text"), 0)
        return None

    cell = d.wait_for("mixed-text in the Config Maps table", name_cell)
    x, y, _, height = screen.extents(cell)
    screen.xdotool("mousemove", "--sync", str(x + 12), str(y + height // 2))
    screen.xdotool("click", "1")
    def shown_values():
        found = [n for n in screen.nodes() if n.name in VALUES and n.getRoleName() in d.FIELD_ROLES]
        return found if len(found) == len(VALUES) else None

    values = d.wait_for("the values on the detail page", shown_values)
    shot(screen, "mixed-text-values")
    for node in values:
        print(f"the value {node.name}: {check(screen, node, VALUES[node.name])} points")


if __name__ == "__main__":
    sys.exit(d.run(case))
