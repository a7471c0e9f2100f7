#!/usr/bin/python3
"""A random run of a user's actions on a real desktop, with an oracle after every key.

Tirzo runs on its own X server with a window manager (openbox) against the test API server. A
seeded stream of keys and shortcuts goes to whatever has the keyboard; every so often a click
lands on something a user clicks (a kind in the sidebar, a row, a tab or its close button, a
toolbar toggle, a detail tab's page buttons, a path bar's menu, a row's context menu, the
program's menu), found through the accessibility tree. Every few seconds a screen reader's client
asks the focused object, and objects it held from before (rows since gone among them), for their
text, place, state, value, children, actions and table cells, past their ends too. Meanwhile a
thread churns the cluster with kubectl: a pod created every few seconds in default or shop and
the older ones deleted, and the shop's frontend Deployment scaled.

After every key the oracle checks: the program runs (a Quit chosen in its menu starts it again;
any other end is a crash), its output holds no sanitizer report, and some object of its active
window says it is focused, or a Tab gives one. Whatever it finds is told with the steps before
it, a crash also with the backtrace of its core dump, and the run goes on: after a crash the
program is started again, after a lost focus Escape and a click give it back. The figures come
at the end; the exit status is 0 only when nothing was found.

    random_run.py TIRZO API_SERVER [--seed N] [--minutes M | --seconds S] [--keep DIR]

The seed and the duration may also come from TIRZO_RANDOM_RUN_SEED and
TIRZO_RANDOM_RUN_SECONDS. DIR (by default a new folder under the temporary folder, printed) keeps
the program's logs, the steps taken (steps.txt), the figures (figures.txt) and, after each
crash, its core dump (Tirzo runs in DIR/cores with the largest core dumps allowed, so where the
kernel's core_pattern is a plain name such as "core" the dump lands there; it is kept as
DIR/cores/core.crash-N) and a backtrace of every thread read from it with gdb
(DIR/backtrace-N.txt). A long run by hand:

    tests/end_to_end/random_run.py build/app/tirzo build/tests/support/api_server/tirzo-test-apiserver \\
        --seed 7 --minutes 60 --keep /tmp/random-run-7

Under AddressSanitizer and UndefinedBehaviorSanitizer (a build configured with
-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"), run it with the
sanitizers' options in the environment; the desktop hands them to the program, and these make
every report end it with a core dump the run keeps:

    ASAN_OPTIONS=abort_on_error=1:disable_coredump=0:unmap_shadow_on_exit=1:use_madv_dontdump=1:detect_leaks=0 \\
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \\
        tests/end_to_end/random_run.py build-asan/app/tirzo build-asan/tests/support/api_server/tirzo-test-apiserver \\
        --seed 7 --minutes 60 --keep /tmp/random-run-asan-7

(a log_path in those options puts the reports in files, which the run reads too).
"""

import argparse
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from collections import Counter, deque

sys.dont_write_bytecode = True  # nothing written into the source tree

import desktop as d  # noqa: E402

# The keys of a user, with how often each comes (xdotool's names).
KEYS = (
    ("Tab", 12), ("shift+Tab", 8), ("Up", 6), ("Down", 8), ("Left", 4), ("Right", 4),
    ("Page_Up", 2), ("Page_Down", 3), ("Home", 2), ("End", 2), ("ctrl+Home", 1), ("ctrl+End", 1),
    ("Escape", 3), ("space", 3), ("Return", 3), ("ctrl+f", 2), ("ctrl+a", 1), ("ctrl+c", 1), ("ctrl+v", 1),
    ("F1", 1), ("F2", 1), ("F5", 1), ("F10", 1), ("Menu", 2), ("shift+F10", 2), ("ctrl+w", 1),
    ("ctrl+F4", 1), ("ctrl+Tab", 1), ("ctrl+shift+Tab", 1), ("alt+Left", 1), ("BackSpace", 2), ("Delete", 2),
    ("ctrl+z", 1), ("ctrl+s", 1), ("ctrl+n", 1), ("ctrl+t", 1), ("LETTER", 6),
)
LETTERS = "abcdefghijklmnopqrstuvwxyz"
# A click comes after this many seconds of keys, drawn anew each time.
CLICK_EVERY = (10.0, 30.0)
# The screen reader's client asks this often.
QUESTIONS_EVERY = 3.0
# Objects the client holds on to, at most.
HELD = 60
# How long the oracle waits for a focused object after a key, and again after its Tab.
SETTLE_SECONDS = 4.0
# Keys in a dialog before the run closes it with Escape.
DIALOG_KEYS = 8
# Lines of the program's output that tell a sanitizer's report.
SANITIZER_REPORT = re.compile(r"ERROR: \w+Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")
# Warnings of Qt worth counting: questions that reached past a table's rows.
QT_WARNINGS = {
    "table child past its rows": re.compile(r"QAccessibleTable::child: Invalid index"),
    "a cell asked at an invalid index": re.compile(r"QAccessibleTable::cellAt: invalid index"),
    "invalid model index": re.compile(r"qt\.core\.qabstractitemmodel\.checkindex"),
}
# Roles of the windows of the program that the oracle looks into.
WINDOW_ROLES = ("frame", "dialog", "alert", "window", "file chooser")
# Detail tab buttons a click may press (Shell starts a terminal outside the desktop).
PAGE_BUTTONS = ("Back", "Logs", "Yaml", "Events", "Delete", "Split")
TOOLBAR_TOGGLES = ("Show or hide the sidebar", "Notifications")


class Crash(Exception):
    """The program ended, other than by its Quit."""


class FocusLost(Exception):
    """No object of the active window is focused, and a Tab gives none."""


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def told(node):
    try:
        return f"{node.getRoleName()} {node.name!r}"
    except Exception as error:  # a node gone meanwhile
        return f"<gone: {type(error).__name__}>"


class Churn(threading.Thread):
    """Pods come and go in default and shop, and the shop's frontend is scaled, with kubectl."""

    POD_SECONDS = 3.0
    SCALE_SECONDS = 15.0
    KEPT = 4  # churn pods alive at once

    def __init__(self, screen, seed):
        super().__init__(daemon=True)
        self.screen = screen
        self.rng = random.Random(seed)
        self.stop = threading.Event()
        self.alive = deque()
        self.counts = Counter()
        self.last_error = ""

    def kubectl(self, *args, stdin=None):
        try:
            d.kubectl(self.screen, *args, stdin=stdin)
            return True
        except (d.Failure, subprocess.TimeoutExpired) as error:
            self.counts["kubectl failures"] += 1
            self.last_error = str(error)
            return False

    def pod(self, namespace, name):
        return json.dumps({"apiVersion": "v1", "kind": "Pod",
                           "metadata": {"name": name, "namespace": namespace, "labels": {"churn": "yes"}},
                           "spec": {"containers": [{"name": "main", "image": "busybox:1.36"}]}})

    def create_pod(self, number):
        namespace = self.rng.choice(("default", "shop"))
        # Names that sort above and below the rows there, so that rows move under the reader.
        name = f"{self.rng.choice(('aa', 'mm', 'zz'))}-churn-{number}"
        if not self.kubectl("create", "-f", "-", stdin=self.pod(namespace, name)):
            # The namespace may have gone by a delete confirmed in the program.
            self.kubectl("create", "namespace", namespace)
            return
        self.counts["pods created"] += 1
        self.alive.append((namespace, name))
        while len(self.alive) > self.KEPT:
            namespace, name = self.alive.popleft()
            if self.kubectl("delete", "pod", "-n", namespace, name, "--wait=false"):
                self.counts["pods deleted"] += 1

    def scale(self):
        replicas = str(self.rng.randint(1, 5))
        if self.kubectl("scale", "deployment", "frontend", "-n", "shop", "--replicas", replicas):
            self.counts["scales"] += 1
            return
        deployment = json.loads(json.dumps(d.WEB_DEPLOYMENT))
        deployment["metadata"] = {"name": "frontend", "namespace": "shop"}
        self.kubectl("apply", "-f", "-", stdin=json.dumps(deployment))

    def run(self):
        number = 0
        next_scale = time.monotonic() + self.SCALE_SECONDS
        while not self.stop.wait(self.POD_SECONDS):
            number += 1
            self.create_pod(number)
            if time.monotonic() >= next_scale:
                next_scale += self.SCALE_SECONDS
                self.scale()


class Reader:
    """A screen reader's client: questions of every interface an object offers, answers read and
    dropped. An error answer is counted (the object may have gone); only the program's end is
    a finding, and the oracle finds that."""

    def __init__(self, screen, rng):
        self.screen = screen
        self.pyatspi = screen.pyatspi
        self.rng = rng
        self.held = []
        self.asked = 0
        self.errors = 0

    def hold(self, node):
        if node is None:
            return
        if len(self.held) < HELD:
            self.held.append(node)
        else:
            self.held[self.rng.randrange(HELD)] = node

    def ask(self, question):
        self.asked += 1
        try:
            return question()
        except NotImplementedError:  # an interface the object does not offer
            return None
        except Exception:  # an error answer: a gone object, an offset refused
            self.errors += 1
            return None

    def offsets(self, count):
        return [self.rng.randint(-2, max(count, 0) + 3) for _ in range(3)] + [0, max(count - 1, 0), count]

    def ask_all(self, node):
        p = self.pyatspi
        ask = self.ask
        ask(lambda: node.name)
        ask(lambda: node.description)
        ask(lambda: node.getRoleName())
        ask(lambda: node.getState().getStates())
        ask(lambda: node.getAttributes())
        ask(lambda: node.getIndexInParent())
        ask(lambda: told(node.parent))
        count = ask(lambda: node.childCount) or 0
        for index in {self.rng.randint(-1, count + 3), count, count - 1}:
            child = ask(lambda: node.getChildAtIndex(index))
            if child is not None and self.rng.random() < 0.3:
                self.hold(child)
        ask(lambda: node.getRelationSet())
        extents = ask(lambda: node.queryComponent().getExtents(p.DESKTOP_COORDS))
        if extents is not None:
            x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
            ask(lambda: told(node.queryComponent().getAccessibleAtPoint(x, y, p.DESKTOP_COORDS)))
        text = ask(node.queryText)
        if text is not None:
            characters = ask(lambda: text.characterCount) or 0
            ask(lambda: text.getText(0, min(characters, 2000)))
            ask(lambda: text.caretOffset)
            ask(lambda: text.getNSelections())
            for offset in self.offsets(characters):
                boundary = self.rng.choice((p.TEXT_BOUNDARY_CHAR, p.TEXT_BOUNDARY_WORD_START,
                                            p.TEXT_BOUNDARY_SENTENCE_START, p.TEXT_BOUNDARY_LINE_START))
                ask(lambda: text.getTextAtOffset(offset, boundary))
                ask(lambda: text.getTextBeforeOffset(offset, boundary))
                ask(lambda: text.getTextAfterOffset(offset, boundary))
                ask(lambda: text.getCharacterExtents(offset, p.DESKTOP_COORDS))
                ask(lambda: text.getAttributeRun(offset))
            if extents is not None:
                ask(lambda: text.getOffsetAtPoint(extents.x + self.rng.randint(0, max(extents.width, 1)),
                                                  extents.y + self.rng.randint(0, max(extents.height, 1)),
                                                  p.DESKTOP_COORDS))
        value = ask(node.queryValue)
        if value is not None:
            for question in ("currentValue", "minimumValue", "maximumValue", "minimumIncrement"):
                ask(lambda: getattr(value, question))
        action = ask(node.queryAction)
        if action is not None:
            for index in range((ask(lambda: action.nActions) or 0) + 1):
                ask(lambda: action.getName(index))
                ask(lambda: action.getKeyBinding(index))
        selection = ask(node.querySelection)
        if selection is not None:
            ask(lambda: selection.nSelectedChildren)
            ask(lambda: told(selection.getSelectedChild(0)))
        table = ask(node.queryTable)
        if table is not None:
            rows = ask(lambda: table.nRows) or 0
            columns = ask(lambda: table.nColumns) or 0
            ask(lambda: table.getSelectedRows())
            ask(lambda: told(table.caption))
            for _ in range(4):
                row, column = self.rng.randint(-1, rows + 3), self.rng.randint(-1, columns + 1)
                cell = ask(lambda: table.getAccessibleAt(row, column))
                if cell is not None:
                    self.hold(cell)
                ask(lambda: told(table.getColumnHeader(column)))
                ask(lambda: table.getRowDescription(row))
                ask(lambda: table.isSelected(row, column))
                index = ask(lambda: table.getIndexAt(row, column))
                if index is not None:
                    ask(lambda: (table.getRowAtIndex(index), table.getColumnAtIndex(index)))
                ask(lambda: table.getRowColumnExtentsAtIndex(self.rng.randint(-1, rows * max(columns, 1) + 3)))

    def round(self, focused):
        """The focused object and a few held ones, asked everything."""
        if focused is not None:
            self.hold(focused)
            self.ask_all(focused)
        for node in self.rng.sample(self.held, min(4, len(self.held))):
            self.ask_all(node)


class Run:
    def __init__(self, screen, seed, seconds, keep):
        self.screen = screen
        self.pyatspi = screen.pyatspi
        self.rng = random.Random(seed)
        self.seed = seed
        self.seconds = seconds
        self.keep = keep
        self.reader = Reader(screen, random.Random(seed + 1))
        self.churn = Churn(screen, seed + 2)
        self.figures = Counter()
        self.findings = []
        self.recent = deque(maxlen=40)  # the steps before a finding
        self.steps_log = open(os.path.join(keep, "steps.txt"), "w")
        self.log_read = {}
        self.warnings = Counter()
        self.rss_start = None
        self.dialog_keys = 0
        self.key_names = [name for name, weight in KEYS for _ in range(weight)]

    # -- what the user does ----------------------------------------------------------------------

    def note(self, text):
        line = f"{time.monotonic() - self.started:8.1f} s  {text}"
        self.recent.append(line)
        self.steps_log.write(line + "\n")
        self.steps_log.flush()

    def press(self, key, why="key"):
        self.screen.key(key)
        self.figures["keys"] += 1
        self.note(f"{why}: {key}")

    def random_key(self):
        key = self.rng.choice(self.key_names)
        if key == "LETTER":
            key = self.rng.choice(LETTERS)
        self.press(key)

    def popups(self):
        """The program's showing menus that the tree holds beside its windows."""
        app = self.screen.application()
        found = []
        for index in range(app.childCount if app is not None else 0):
            child = app.getChildAtIndex(index)
            if child is not None and child.getRoleName() in ("popup menu", "menu") and \
                    child.getState().contains(self.pyatspi.STATE_SHOWING):
                found.append(child)
        return found

    def windows(self):
        """The program's showing windows, and the active one among them (or None)."""
        app = self.screen.application()
        shown, active = [], None
        if app is None:
            return shown, active
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is None or window.getRoleName() not in WINDOW_ROLES:
                continue
            state = window.getState()
            if not state.contains(self.pyatspi.STATE_SHOWING):
                continue
            shown.append(window)
            if state.contains(self.pyatspi.STATE_ACTIVE):
                active = window
        return shown, active

    def showing(self, root, role=None):
        """Showing nodes under root (tables' cells not walked)."""
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            try:
                if node is not root and not node.getState().contains(self.pyatspi.STATE_SHOWING):
                    continue
                node_role = node.getRoleName()
                if role is None or node_role in role:
                    found.append(node)
                if node_role in ("table", "tree table") or node.childCount > d.MOST_CHILDREN:
                    continue
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
            except Exception:  # gone while read
                continue
        return found

    def click_node(self, node, button="1", where=None):
        """A click on the node (at `where`, else its centre), where that is inside the active
        window: a cell scrolled out of its table has a place outside it, and a click on the
        desktop would open the window manager's menu."""
        x, y, width, height = self.screen.extents(node)
        if width <= 0 or height <= 0:
            return False
        px, py = where if where is not None else (x + width // 2, y + height // 2)
        _, active = self.windows()
        if active is None:
            return False
        left, top, window_width, window_height = self.screen.extents(active)
        if not (left <= px < left + window_width and top <= py < top + window_height):
            self.figures["clicks left out (outside the window)"] += 1
            return False
        self.screen.xdotool("mousemove", "--sync", str(px), str(py))
        self.screen.xdotool("click", button)
        self.figures["clicks"] += 1
        self.note(f"click {'right ' if button == '3' else ''}on {told(node)} at {px},{py}")
        return True

    def click_somewhere(self):
        try:
            self.click()
        except Crash:
            raise
        except Exception as error:  # what it aimed at went meanwhile
            self.figures["clicks missed"] += 1
            self.note(f"click missed: {error}")

    def click(self):
        """A click on something a user clicks, in the active window."""
        _, active = self.windows()
        if active is None:
            return
        nodes = self.showing(active)
        kinds = [n for n in nodes if n.getRoleName() == "table cell" and told(n.parent) == "tree 'Resource kinds'"]
        tables = [n for n in nodes if n.getRoleName() == "table"]
        tabs = [n for n in nodes if n.getRoleName() == "page tab"]
        buttons = [n for n in nodes if n.getRoleName() in d.SELECTOR_ROLES + ("check box",)]
        choices = []
        if kinds:
            choices += [("kind", 4)]
        if tables:
            choices += [("row", 5), ("link", 2), ("menu", 1)]
        if tabs:
            choices += [("tab", 2), ("close", 1)]
        if any(n.name in PAGE_BUTTONS for n in buttons):
            choices += [("page", 2)]
        if any(n.name in TOOLBAR_TOGGLES for n in buttons):
            choices += [("toggle", 1)]
        crumbs = [n for n in buttons if n.getRoleName() == "push button" and n.name
                  and n.name not in PAGE_BUTTONS + TOOLBAR_TOGGLES + ("New window", "Shell")
                  and not n.name.startswith("Close ")]
        if crumbs:
            choices += [("crumb", 1)]
        programs = [n for n in nodes if n.getRoleName() == "menu item" and n.name == "Tirzo"]
        if programs:
            choices += [("program", 1)]
        if active.getRoleName() != "frame":
            choices = [("dialog button", 3)] + choices
        if not choices:
            return
        what = self.rng.choice([name for name, weight in choices for _ in range(weight)])
        if what == "kind":
            self.click_node(self.rng.choice(kinds))
        elif what in ("row", "link", "menu"):
            table = self.rng.choice(tables).queryTable()
            rows, columns = table.nRows, table.nColumns
            if rows == 0 or columns == 0:
                self.click_node(self.rng.choice(tables))
                return
            cell = table.getAccessibleAt(self.rng.randrange(min(rows, 12)),
                                         0 if what == "link" else self.rng.randrange(columns))
            x, y, _, height = self.screen.extents(cell)
            if what == "link":
                self.click_node(cell, where=(x + 12, y + height // 2))
            else:
                self.click_node(cell, button="3" if what == "menu" else "1")
        elif what == "tab":
            self.click_node(self.rng.choice(tabs))
        elif what == "close":
            closers = [n for n in buttons if n.name.startswith("Close ")]
            if closers:
                self.click_node(self.rng.choice(closers))
        elif what == "page":
            self.click_node(self.rng.choice([n for n in buttons if n.name in PAGE_BUTTONS]))
        elif what == "toggle":
            self.click_node(self.rng.choice([n for n in buttons if n.name in TOOLBAR_TOGGLES]))
        elif what == "crumb":
            self.click_node(self.rng.choice(crumbs))
        elif what == "program":
            self.click_node(programs[0])
        elif what == "dialog button":
            pressable = [n for n in nodes if n.getRoleName() == "push button"]
            if pressable:
                self.click_node(self.rng.choice(pressable))

    # -- the oracle ------------------------------------------------------------------------------

    def focused_in(self, window):
        """The first node under the window that says it is focused, or None. Tables are asked
        for their selected rows' cells, then their first cells and their last children (where a
        menu of theirs would be)."""
        focused = self.pyatspi.STATE_FOCUSED
        stack = [window]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            try:
                state = node.getState()
                if node is not window and not state.contains(self.pyatspi.STATE_SHOWING):
                    continue
                if state.contains(focused):
                    return node
                count = node.childCount
                if node.getRoleName() in ("table", "tree table"):
                    table = node.queryTable()
                    for row in table.getSelectedRows()[:8]:
                        for column in range(table.nColumns):
                            cell = table.getAccessibleAt(row, column)
                            if cell is not None and cell.getState().contains(focused):
                                return cell
                walked = list(range(min(count, d.MOST_CHILDREN)))
                if count > d.MOST_CHILDREN:
                    walked += range(count - 3, count)
                stack.extend(node.getChildAtIndex(i) for i in reversed(walked))
            except Exception:  # gone while read
                continue
        return None

    def focus(self):
        """The focused object of the active window or of a popup menu over it, waited for; None
        when there is none."""
        deadline = time.monotonic() + SETTLE_SECONDS
        while True:
            self.alive()
            _, active = self.windows()
            node = None
            if active is not None:
                node = self.focused_in(active)
                for popup in self.popups() if node is None else ():
                    node = self.focused_in(popup)
                    if node is not None:
                        break
            if node is not None or time.monotonic() > deadline:
                return active, node
            time.sleep(0.2)

    def menus_shown(self):
        """The showing menus the tree holds, anywhere, each with where it hangs and its items."""
        found = []
        stack = [self.screen.application()]
        while stack:
            node = stack.pop()
            try:
                if node is None or (node.getRoleName() not in ("application",) and
                                    not node.getState().contains(self.pyatspi.STATE_SHOWING)):
                    continue
                if node.getRoleName() == "popup menu":
                    items = []
                    for item in (node.getChildAtIndex(i) for i in range(node.childCount)):
                        focused = item.getState().contains(self.pyatspi.STATE_FOCUSED)
                        items.append(told(item) + (" (focused)" if focused else ""))
                    found.append(f"popup menu under {told(node.parent)}: {', '.join(items)}")
                count = node.childCount
                walked = list(range(min(count, d.MOST_CHILDREN)))
                if count > d.MOST_CHILDREN:
                    walked += range(count - 3, count)
                stack.extend(node.getChildAtIndex(i) for i in walked)
            except Exception:  # gone while read
                continue
        return found

    def popup_open(self):
        """Whether a popup window of the program (a menu) is mapped on the X server."""
        try:
            from Xlib import X, display as xdisplay
        except ImportError:
            return False
        screen = xdisplay.Display(self.screen.env["DISPLAY"])
        try:
            pid_atom = screen.intern_atom("_NET_WM_PID")
            for window in screen.screen().root.query_tree().children:
                attributes = window.get_attributes()
                if not attributes.override_redirect or attributes.map_state != X.IsViewable:
                    continue
                pid = window.get_full_property(pid_atom, X.AnyPropertyType)
                if pid is not None and pid.value and pid.value[0] == self.screen.tirzo_process.pid:
                    return True
        finally:
            screen.close()
        return False

    def check(self):
        """After a key or a click: the program runs and reports nothing, and some object of the
        active window is focused, or a Tab gives one."""
        active, node = self.focus()
        if active is None:
            raise FocusLost("no window of the program is active")
        if node is None:
            self.note(f"no focused object in {told(active)}: the oracle's Tab")
            self.press("Tab", why="oracle")
            active, node = self.focus()
            if node is None:
                where = "no menu is open and"
                if self.popup_open():
                    menus = self.menus_shown()
                    where = (f"a menu of the program is open ({'; '.join(menus)}) and" if menus else
                             "a menu of the program is open that the tree does not hold, and")
                raise FocusLost(f"no object of {told(active)} is focused, {where} a Tab gives none")
            self.figures["focus given by the oracle's Tab"] += 1
        if active.getRoleName() != "frame":
            self.dialog_keys += 1
            if self.dialog_keys > DIALOG_KEYS:
                self.dialog_keys = 0
                self.figures["dialogs closed with Escape"] += 1
                self.press("Escape", why="dialog")
        else:
            self.dialog_keys = 0
        return node

    def alive(self):
        self.read_log()
        process = self.screen.tirzo_process
        status = process.poll()
        if status is None:
            return
        if status == 0:
            # Quit from the program's menu: a user starts it again.
            self.note("the program ended (Quit); started again")
            self.figures["restarts after Quit"] += 1
            self.screen.start_tirzo()
            self.open_work_window()
            return
        raise Crash(f"the program ended with status {status}")

    def read_log(self):
        """What the program wrote since the last look: Qt's warnings counted, and a sanitizer's
        report found (in its output, or in the files a log_path names)."""
        paths = [self.screen.log_path(self.screen.tirzo_log())]
        for name in d.SANITIZER_OPTIONS:
            found = re.search(r"(?:^|:)log_path=([^:]+)", os.environ.get(name, ""))
            if found:
                paths += glob.glob(found.group(1) + ".*")
        for path in paths:
            try:
                with open(path, "rb") as log:
                    log.seek(self.log_read.get(path, 0))
                    text = log.read().decode(errors="replace")
                    self.log_read[path] = log.tell()
            except OSError:
                continue
            for what, pattern in QT_WARNINGS.items():
                self.warnings[what] += len(pattern.findall(text))
            report = SANITIZER_REPORT.search(text)
            if report:
                line = text[report.start():].splitlines()[0]
                self.finding("sanitizer report", f"{path}: {line}")

    # -- the run ---------------------------------------------------------------------------------

    def open_work_window(self):
        d.open_deployments(self.screen)
        d.show_pods(self.screen)

    def finding(self, kind, text):
        self.findings.append((kind, text))
        print(f"FOUND ({kind}) after {self.figures['steps']} steps: {text}")
        print("the steps before it:\n  " + "\n  ".join(self.recent))
        self.note(f"FOUND ({kind}): {text}")

    def recover(self):
        """After a lost focus: Escape (a menu), then a click into the window's sidebar or table."""
        self.press("Escape", why="recovery")
        active, node = self.focus()
        if node is not None:
            return
        shown, _ = self.windows()
        for window in shown:
            targets = [n for n in self.showing(window, ("table", "tree")) if self.screen.extents(n)[2] > 0]
            if targets:
                self.screen.focus(window)
                self.click_node(targets[0], where=None)
                return

    def run(self):
        self.started = time.monotonic()
        self.open_work_window()
        self.rss_start = rss_kib(self.screen.tirzo_process.pid)
        self.churn.start()
        deadline = self.started + self.seconds
        next_click = self.started + self.rng.uniform(*CLICK_EVERY)
        next_questions = self.started + QUESTIONS_EVERY
        try:
            while time.monotonic() < deadline:
                self.figures["steps"] += 1
                try:
                    if time.monotonic() >= next_click:
                        next_click = time.monotonic() + self.rng.uniform(*CLICK_EVERY)
                        self.click_somewhere()
                    else:
                        self.random_key()
                    focused = self.check()
                    if time.monotonic() >= next_questions:
                        next_questions = time.monotonic() + QUESTIONS_EVERY
                        self.reader.round(focused)
                        self.alive()
                except FocusLost as lost:
                    self.finding("focus lost", str(lost))
                    try:
                        self.recover()
                    except Crash as crash:
                        self.crashed(crash)
                except Crash as crash:
                    self.crashed(crash)
                time.sleep(self.rng.uniform(0.05, 0.4))
        finally:
            self.churn.stop.set()
            self.churn.join(timeout=60)
        self.rss_end = rss_kib(self.screen.tirzo_process.pid) if self.screen.tirzo_process.poll() is None else None

    def crashed(self, crash):
        """A crash told with its backtrace; the program is started again, so that the run goes on."""
        self.finding("crash", str(crash))
        self.backtrace()
        self.reader.held.clear()
        self.screen.start_tirzo()
        self.open_work_window()

    def backtrace(self):
        """The core dump of the crash kept under a name of its own, and every thread's backtrace
        read from it with gdb (next to it, as backtrace-N.txt)."""
        number = self.figures["crashes"] = self.figures["crashes"] + 1
        folder = os.path.join(self.keep, "cores")
        cores = [path for path in glob.glob(os.path.join(folder, "core*")) if not re.search(r"\.crash-\d+$", path)]
        if not cores:
            with open("/proc/sys/kernel/core_pattern") as pattern:
                print(f"no core dump in {folder} (the kernel's core_pattern: {pattern.read().strip()})")
            return
        core = f"{max(cores, key=os.path.getmtime)}.crash-{number}"
        os.rename(max(cores, key=os.path.getmtime), core)
        if shutil.which("gdb") is None:
            print(f"core dump {core}; no gdb to read it (apt-get install gdb)")
            return
        out = os.path.join(self.keep, f"backtrace-{number}.txt")
        with open(out, "w") as trace:
            subprocess.run(["gdb", "-batch", "-ex", "info threads", "-ex", "thread apply all bt",
                            self.screen.tirzo, core], stdout=trace, stderr=subprocess.STDOUT, timeout=600)
        print(f"core dump {core}, backtraces in {out}")
        with open(out, errors="replace") as trace:
            text = trace.read()
        crashed = re.search(r"^\* \d+\s+Thread \S+ \(LWP (\d+)\)", text, re.M)
        if crashed:
            thread = r"^Thread \d+ \(Thread \S+ \(LWP " + crashed.group(1) + r"\)\):\n((?:#.*\n)+)"
            stack = re.search(thread, text, re.M)
            if stack:
                print("the thread that crashed:\n" + "".join(stack.group(1).splitlines(True)[:16]))

    def report(self):
        mib = lambda kib: f"{kib / 1024:.0f} MiB" if kib is not None else "-"  # noqa: E731
        churn = self.churn.counts
        lines = [
            f"seed {self.seed}, {time.monotonic() - self.started:.0f} s",
            f"steps {self.figures['steps']}, keys {self.figures['keys']}, clicks {self.figures['clicks']}",
            f"questions {self.reader.asked} (answered with an error: {self.reader.errors}), "
            f"objects held {len(self.reader.held)}",
            f"rows churned {churn['pods created'] + churn['pods deleted']} (pods created {churn['pods created']}, "
            f"deleted {churn['pods deleted']}), scales {churn['scales']}, kubectl failures {churn['kubectl failures']}",
            f"RSS at start {mib(self.rss_start)}, at end {mib(self.rss_end)}",
        ]
        lines += [f"{what} {count}" for what, count in sorted(self.figures.items())
                  if what not in ("steps", "keys", "clicks")]
        lines += [f"Qt warnings, {what}: {count}" for what, count in sorted(self.warnings.items()) if count]
        lines.append(f"findings {len(self.findings)}" + "".join(f"\n  {kind}: {text}" for kind, text in self.findings))
        print("--- figures ---\n" + "\n".join(lines))
        with open(os.path.join(self.keep, "figures.txt"), "w") as figures:
            figures.write("\n".join(lines) + "\n")


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tirzo")
    parser.add_argument("api_server")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("TIRZO_RANDOM_RUN_SEED", "1")))
    duration = parser.add_mutually_exclusive_group()
    duration.add_argument("--seconds", type=float, default=float(os.environ.get("TIRZO_RANDOM_RUN_SECONDS", "90")))
    duration.add_argument("--minutes", type=float)
    parser.add_argument("--keep", help="the folder that keeps logs, steps, core dumps and backtraces")
    return parser.parse_args()


def main():
    args = arguments()
    missing = d.missing_tools(window_manager=True)
    if missing:
        print("SKIPPED: the random run needs the Debian packages " + " ".join(missing) +
              " (scripts/install-deps installs them)")
        return d.SKIP
    seconds = args.minutes * 60 if args.minutes is not None else args.seconds
    keep = args.keep or tempfile.mkdtemp(prefix=f"tirzo-random-run.{args.seed}.")
    # What an earlier run kept there goes: its cores and backtraces would be taken for this run's.
    shutil.rmtree(os.path.join(keep, "cores"), ignore_errors=True)
    for old in glob.glob(os.path.join(keep, "backtrace-*.txt")) + glob.glob(os.path.join(keep, "*.log")):
        os.remove(old)
    os.makedirs(os.path.join(keep, "cores"))
    print(f"seed {args.seed}, {seconds:.0f} s; logs, steps and core dumps kept in {keep}")
    run = None
    try:
        with d.Desktop(args.tirzo, args.api_server, window_manager=True,
                       core_folder=os.path.join(keep, "cores")) as screen:
            try:
                run = Run(screen, args.seed, seconds, keep)
                run.run()
                run.report()
            finally:
                for log in glob.glob(os.path.join(screen.folder, "*.log")):
                    shutil.copy(log, keep)
    except d.Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    if not os.listdir(os.path.join(keep, "cores")):
        os.rmdir(os.path.join(keep, "cores"))
    return 1 if run is None or run.findings else 0


if __name__ == "__main__":
    sys.exit(main())
