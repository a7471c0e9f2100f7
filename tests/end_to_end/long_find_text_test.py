#!/usr/bin/python3
"""A list's find field holding 32,000 characters tells where its characters are, in time and on
the screen, on a real X server.

The find field of the Deployments list (Ctrl-F) is given a text of 32,000 characters through
AT-SPI (as a paste would give it; Qt keeps up to 32,767), which leaves it scrolled to its end. A
screen reader then asks for the extents of its last 2,000 characters (GetRangeExtents, which Qt
answers one character at a time): the answer must come within the deadline and end at the
field's right, and each of the last characters in sight must lie inside the field's own extents,
one after another, where a point a quarter into it finds it again.

    long_find_text_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep a screenshot of the field.
"""

import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import shot  # noqa: E402

LENGTH = 32_000
RANGE = 2_000
# How long the extents of the range may take: the program answers in milliseconds; when each
# character laid the whole text out again, this took 13 s or more on an idle machine.
RANGE_SECONDS = 20
IN_SIGHT = 10  # the last characters checked one by one


def long_text():
    words = "web-01 payment-api cert-manager "
    return (words * (LENGTH // len(words) + 1))[:LENGTH - 3] + " W."


def box(extents):
    """(x, y, width, height) of what pyatspi answers: a tuple for a character, a box for a range."""
    if hasattr(extents, "width"):
        return extents.x, extents.y, extents.width, extents.height
    return tuple(extents)


def inside(inner, outer):
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return (width > 0 and height > 0 and left <= x and x + width <= left + outer_width
            and top <= y and y + height <= top + outer_height)


def case(screen):
    screen.pyatspi.setTimeout(RANGE_SECONDS * 1000, int(d.WAIT_SECONDS * 1000))
    desktop_coords = screen.pyatspi.DESKTOP_COORDS
    field = d.open_find_field(screen)
    text = long_text()
    field.queryEditableText().setTextContents(text)
    d.wait_for("the field holding the whole text", lambda: field.queryText().characterCount == LENGTH)
    field_box = screen.extents(field)
    print(f"the find field at {field_box}")
    texts = field.queryText()

    # The first question about the new text: the text is laid out for it.
    started = time.monotonic()
    try:
        extents = box(texts.getRangeExtents(LENGTH - RANGE, LENGTH, desktop_coords))
    except Exception as error:  # no reply by the deadline
        raise d.Failure(f"no extents of {RANGE} characters within {RANGE_SECONDS} s: {error}") from None
    seconds = time.monotonic() - started
    print(f"extents of the last {RANGE} characters in {seconds * 1000:.0f} ms")
    if seconds > RANGE_SECONDS:
        raise d.Failure(f"the extents of {RANGE} characters took {seconds:.1f} s")

    def last_in_field():
        # The field scrolls to its end as it paints the new text.
        return inside(box(texts.getCharacterExtents(LENGTH - 1, desktop_coords)), field_box)

    d.wait_for("the last character inside the field", last_in_field)
    shot(screen, "long-find-text")
    extents = box(texts.getRangeExtents(LENGTH - RANGE, LENGTH, desktop_coords))
    print(f"the last {RANGE} characters at {extents}")
    x, y, width, height = extents
    field_x, field_y, field_width, field_height = field_box
    if not (field_x < x + width <= field_x + field_width and x < field_x and field_y <= y
            and y + height <= field_y + field_height):
        raise d.Failure(f"the last {RANGE} characters at {extents} do not end in the field at {field_box}")

    previous_right = None
    for offset in range(LENGTH - IN_SIGHT, LENGTH):
        character = box(texts.getCharacterExtents(offset, desktop_coords))
        if not inside(character, field_box):
            raise d.Failure(f"character {offset} ({text[offset]!r}) at {character}, outside the field at {field_box}")
        if previous_right is not None and abs(character[0] - previous_right) > 1:
            raise d.Failure(f"character {offset} at {character} does not follow the one before, ending at "
                            f"{previous_right}")
        previous_right = character[0] + character[2]
        point_x = character[0] + character[2] // 4
        found = texts.getOffsetAtPoint(point_x, character[1] + character[3] // 2, desktop_coords)
        if found != offset:
            raise d.Failure(f"the point {point_x} a quarter into character {offset} at {character} finds {found}")
    print(f"the last {IN_SIGHT} characters lie in the field, one after another")


if __name__ == "__main__":
    sys.exit(d.run(case))
