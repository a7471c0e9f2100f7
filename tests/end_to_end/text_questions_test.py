#!/usr/bin/python3
"""Every text question a screen reader asks of a single-line field is answered, on a real X server.

`cert` is typed into the Home window's search field, and `pay` into the find field of a list
(Ctrl-F on the Deployments tab), a key at a time: after each key the field is asked for the text
at, before and after the caret, as a screen reader asks while the user types. Each field is then
asked, through AT-SPI, for the text at, before and after every offset from 0 to one past the end
(and -1, the end) for every boundary type, for the character and the text from every offset, and
for the string at every offset for every granularity. Each question has a deadline: the program
must answer all of them, and still take keys.

    text_questions_test.py TIRZO API_SERVER
Set TIRZO_END_TO_END_SHOTS to a folder to keep screenshots of the steps.
"""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402
from desktop import shot  # noqa: E402

# How long one question may take: a loaded machine answers in far less; a program that hangs,
# never.
QUESTION_SECONDS = 20
BOUNDARIES = ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END")
GRANULARITIES = ("CHAR", "WORD", "SENTENCE", "LINE", "PARAGRAPH")


def field_holding(screen, text, timeout=d.WAIT_SECONDS):
    """Waits for the showing editable field that holds `text`."""
    def found():
        for node in screen.nodes():
            if (node.getRoleName() in d.FIELD_ROLES and node.getState().contains(screen.pyatspi.STATE_EDITABLE)
                    and node.queryText().getText(0, -1) == text):
                return node
        return None

    return d.wait_for(f"a field holding {text!r}", found, timeout=timeout)


class Asker:
    """Asks one field questions, each with the deadline. An error reply makes the AT-SPI library
    take the node for gone (Qt answers a question it does not offer with "no such object"), so
    the field is then looked up anew, which also shows whether the program still answers."""

    def __init__(self, screen, typed):
        self.screen = screen
        self.typed = typed
        self.text = field_holding(screen, typed).queryText()

    def answer(self, question, ask):
        """The answer to `ask(text)`; None after an error reply; a Failure when the program does not
        answer within QUESTION_SECONDS."""
        try:
            return ask(self.text)
        except Exception as error:  # an error reply, or no reply by the deadline
            failure = error
        if any(sign in str(failure).lower() for sign in ("timeout", "noreply", "did not receive a reply")):
            raise d.Failure(f"no answer to {question} within {QUESTION_SECONDS} s: {failure}")
        try:
            self.text = field_holding(self.screen, self.typed, timeout=QUESTION_SECONDS).queryText()
        except Exception as error:
            raise d.Failure(f"the program stopped answering at {question} ({failure}): {error}") from None
        return None


def ask_items(asker, offset):
    """Asks for the text at, before and after `offset` for every boundary type; how many answered."""
    typed = asker.typed
    for name in BOUNDARIES:
        boundary = getattr(asker.screen.pyatspi, "TEXT_BOUNDARY_" + name)
        for method in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
            question = f"{method}({offset}, {name}) of {typed!r}"
            got = asker.answer(question, lambda text: getattr(text, method)(offset, boundary))
            if got is None:
                raise d.Failure(f"{question} answered with an error")
            item, start, end = got
            if 0 <= start <= end <= len(typed) and item != typed[start:end]:
                raise d.Failure(f"{question} answered {item!r} for {start}..{end}")
    return len(BOUNDARIES) * 3


def ask_everything(screen, typed):
    """Asks every question at every offset of the field holding `typed`; the number answered."""
    asker = Asker(screen, typed)
    answered = 0
    for offset in [-1, *range(len(typed) + 2)]:
        answered += ask_items(asker, offset)
        for question, ask in ((f"getCharacterAtOffset({offset})", lambda text: text.getCharacterAtOffset(offset)),
                              (f"getText({offset}, -1)", lambda text: text.getText(offset, -1))):
            if asker.answer(f"{question} of {typed!r}", ask) is not None:
                answered += 1
        for name in GRANULARITIES:
            granularity = getattr(screen.pyatspi, "TEXT_GRANULARITY_" + name)
            question = f"getStringAtOffset({offset}, {name}) of {typed!r}"
            # Qt does not offer this one and answers with an error; it must answer.
            if asker.answer(question, lambda text: text.getStringAtOffset(offset, granularity)) is not None:
                answered += 1
    return answered


def type_and_ask(screen, field, typed):
    """Types `typed` into the focused field a key at a time, asking after each key for the items at
    the caret, as a screen reader does; then asks everything, and checks that the field still
    takes keys (Backspace removes the last character)."""
    answered = 0
    for count in range(1, len(typed) + 1):
        screen.xdotool("type", typed[count - 1])
        asker = Asker(screen, typed[:count])
        answered += ask_items(asker, asker.text.caretOffset)
    answered += ask_everything(screen, typed)
    screen.key("BackSpace")
    field_holding(screen, typed[:-1])
    print(f"{field}: {answered} questions answered")


def case(screen):
    screen.pyatspi.setTimeout(QUESTION_SECONDS * 1000, int(d.WAIT_SECONDS * 1000))
    home = d.wait_for("the Home window", lambda: screen.named("frame", "Home"))[0]
    screen.focus(home)
    search = d.wait_for("the search field", lambda: [
        n for n in screen.nodes() if n.getRoleName() in d.FIELD_ROLES
        and n.getState().contains(screen.pyatspi.STATE_EDITABLE)])
    screen.click(search[0])
    type_and_ask(screen, "the Home search field", "cert")
    shot(screen, "1-home-search")
    screen.key("ctrl+a")
    screen.key("BackSpace")

    d.open_find_field(screen)
    type_and_ask(screen, "the find field", "pay")
    shot(screen, "2-find-field")


if __name__ == "__main__":
    sys.exit(d.run(case))
