"""The built program on a desktop of its own, driven as a user drives it.

A Desktop starts, in a private temporary folder: an X server (Xvfb, on a display that no other
run holds, so that parallel runs never meet), a window manager where asked (openbox, with no key
bindings of its own, so that every key reaches the program), a D-Bus session with the
accessibility bus, the test API server with the sample cluster, and Tirzo on it with a
configuration that names only that cluster; Tirzo can be started again after it ended. It
clicks and types with real X input events (xdotool) and reads what the program shows through
its accessibility tree (AT-SPI). Every wait polls until a generous time limit, so
a loaded machine is slow, not wrong. Leaving the `with` block ends every process it started.
"""

import importlib
import importlib.util
import os
import re
import resource
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for this test
APP_NAME = "Tirzo"
CONTEXT = "tirzo-test-cert"
WAIT_SECONDS = 90.0
SCREEN = "1600x1000x24"
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
# Roles of the nodes a case tells apart from a link or a label of the same name, and of fields.
SELECTOR_ROLES = ("push button", "menu button", "toggle button")
ITEM_ROLES = ("menu item", "check menu item")
FIELD_ROLES = ("text", "entry")

# What each tool comes from, for the message when one is missing.
TOOLS = {
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "dbus-daemon": "dbus-daemon",
    "/usr/libexec/at-spi-bus-launcher": "at-spi2-core",
    "kubectl": "kubernetes-client",
}
WINDOW_MANAGER_TOOLS = {"openbox": "openbox"}

# openbox's own configuration, without its key bindings: they would take Alt+Tab, Alt+F4 and
# others before the program sees them.
OPENBOX_RC = "/etc/xdg/openbox/rc.xml"


class Failure(Exception):
    """A check of the test did not hold."""


def missing_tools(window_manager=False):
    tools = dict(TOOLS, **WINDOW_MANAGER_TOOLS) if window_manager else TOOLS
    missing = [package for tool, package in tools.items() if shutil.which(tool) is None]
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("python3-pyatspi")
    if window_manager and importlib.util.find_spec("Xlib") is None:
        missing.append("python3-xlib")
    return missing


def wait_for(what, probe, timeout=WAIT_SECONDS, interval=0.2):
    """Polls `probe` until it returns something true; its last result, or Failure naming `what`."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            result = probe()
            if result:
                return result
        except Failure:
            raise
        except Exception as error:  # a node that went away while it was read: read again
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"waited {timeout:.0f} s for {what}{detail}")
        time.sleep(interval)


class Desktop:
    def __init__(self, tirzo, api_server, window_manager=False, core_folder=None):
        """window_manager: openbox manages the windows. core_folder: Tirzo runs in it with the
        largest core dumps allowed (where the kernel's core_pattern is a plain file name, a core
        dump lands there)."""
        self.tirzo = os.path.abspath(tirzo)
        self.api_server = os.path.abspath(api_server)
        self.window_manager = window_manager
        self.core_folder = core_folder
        self.app_env = None
        self.tirzo_process = None
        self.tirzo_starts = 0
        self.folder = None
        self.processes = []  # (name, Popen), each the leader of a process group of its own
        self.env = None
        self.kubeconfig = None
        self.pyatspi = None
        self.display = None
        self.caller_env = {}

    # -- starting and ending -------------------------------------------------------------------

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tirzo-end-to-end.")
        try:
            self._start()
        except BaseException as error:
            self.__exit__(type(error), error, None)
            raise
        return self

    def __exit__(self, exc_type, exc, traceback):
        if exc_type is not None:
            for name in (self.tirzo_log(), "server", "atspi", "dbus", "openbox"):
                tail = self.log_tail(name, 10)
                if tail:
                    print(f"--- end of the {name} log ---\n{tail}")
            print(f"--- {self.x_server_state()}; the end of its log ---\n{self.log_tail('xvfb', 30)}")
        for _, process in reversed(self.processes):
            self._end(process)
        self.processes.clear()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    @staticmethod
    def _end(process):
        """Ends the process and its group (it leads one of its own)."""
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()

    def _path(self, *parts):
        return os.path.join(self.folder, *parts)

    def _spawn(self, name, args, stdout=None, **kwargs):
        with open(self._path(name + ".log"), "wb") as log:
            process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=stdout or log, stderr=log,
                                       start_new_session=True, **kwargs)
        self.processes.append((name, process))
        return process

    def log_tail(self, name, lines=20):
        try:
            with open(self._path(name + ".log"), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def _start_x_server(self):
        """Xvfb on a free display; its name (":N"). A display is taken with a lock file that only
        one server can create, so a number another run holds is refused and the next one tried.
        Where the numbers start depends on the process id: parallel runs rarely try the same.

        -noreset: by default an X server resets when its last client leaves, and the reset drops
        every client still in its connection setup. The bus launcher, the accessibility client
        and the registry each connect and leave while Tirzo starts; on a loaded machine Tirzo's
        own setup was then cut ("could not connect to display"). -audit 2 logs every client's
        connection and disconnection, for the report of a failure."""
        first = 200 + os.getpid() % 700
        for number in range(first, first + 40):
            # Xvfb writes the number to the pipe once it accepts clients, or exits without.
            read_end, write_end = os.pipe()
            self.display = number
            process = self._spawn("xvfb", ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                           SCREEN, "-nolisten", "tcp", "-noreset", "-audit", "2"],
                                  pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready, _, _ = select.select([pipe], [], [], 60)
                written = pipe.readline().strip() if ready else ""
            if written == str(number):
                return f":{number}"
            self._end(process)
            self.processes.remove(("xvfb", process))
        raise Failure("Xvfb found no free display: " + self.log_tail("xvfb"))

    def x_server_state(self):
        for name, process in self.processes:
            if name == "xvfb":
                running = process.poll() is None
                return f"the X server :{self.display} is " + (
                    "running" if running else f"gone, exit status {process.returncode}")
        return "no X server"

    def _x_server_answers(self):
        """Whether the X server completes the connection setup that every client starts with, on
        the socket that libxcb tries first (the abstract one), else on the file."""
        # Byte order "l" (least significant first), protocol 11.0, no authorization.
        request = struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0)
        for address in (f"\0/tmp/.X11-unix/X{self.display}", f"/tmp/.X11-unix/X{self.display}"):
            try:
                with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
                    client.settimeout(WAIT_SECONDS)
                    client.connect(address)
                    client.sendall(request)
                    return client.recv(1) == b"\x01"  # Success; 0 Failed, 2 Authenticate
            except OSError:
                continue
        return False

    def _start(self):
        for folder in ("home", "config/tirzo", "runtime", "cluster"):
            os.makedirs(self._path(folder), mode=0o700)

        display = self._start_x_server()

        bus = "unix:path=" + self._path("runtime", "bus")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self._path("home"),
            "XDG_CONFIG_HOME": self._path("config"),
            "XDG_DATA_HOME": self._path("home", "data"),
            "XDG_CACHE_HOME": self._path("home", "cache"),
            "XDG_RUNTIME_DIR": self._path("runtime"),
            "DISPLAY": display,
            "DBUS_SESSION_BUS_ADDRESS": bus,
            "LANG": "C.UTF-8",
        }
        if self.window_manager:
            self._start_window_manager(env)
        self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus], env=env)
        wait_for("the D-Bus session", lambda: os.path.exists(self._path("runtime", "bus")), timeout=30)
        self._spawn("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)

        with open(self._path("server.out"), "wb") as server_out:
            self._spawn("server", [self.api_server, "--sample-cluster", "--work-dir", self._path("cluster")],
                        stdout=server_out)

        def kubeconfig():
            with open(self._path("server.out"), errors="replace") as out:
                for line in out:
                    if line.startswith("kubeconfig: "):
                        return line[len("kubeconfig: "):].strip()
            return None

        self.kubeconfig = wait_for("the test API server", kubeconfig, timeout=60)
        with open(self._path("config", "tirzo", "config.toml"), "w") as config:
            config.write(f"log_level = \"WARN\"\nkube_config_path = ['{self.kubeconfig}']\n")

        # The accessibility client reads the same session, so the process's own environment
        # changes before the library is loaded.
        self.caller_env = dict(os.environ)
        os.environ.update(env)
        self.pyatspi = importlib.import_module("pyatspi")

        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        # A program built with sanitizers reports as its caller asks (log_path keeps the report
        # past the temporary folder).
        app_env.update({name: value for name, value in self.caller_env.items() if name in SANITIZER_OPTIONS})
        self.app_env = app_env
        self.env = env
        if not self._x_server_answers():
            raise Failure(f"{self.x_server_state()} and does not set up a client")
        self.start_tirzo()

    def _start_window_manager(self, env):
        """openbox without its key bindings; waits until it manages the screen (it has set the
        root window's _NET_SUPPORTING_WM_CHECK)."""
        config = self._path("openbox-rc.xml")
        with open(OPENBOX_RC) as rc, open(config, "w") as without_keys:
            without_keys.write(re.sub(r"<keyboard>.*?</keyboard>", "<keyboard></keyboard>", rc.read(), flags=re.S))
        self._spawn("openbox", ["openbox", "--sm-disable", "--config-file", config], env=env)

        from Xlib import display as xdisplay  # python3-xlib

        screen = xdisplay.Display(env["DISPLAY"])
        try:
            check = screen.intern_atom("_NET_SUPPORTING_WM_CHECK")
            wait_for("openbox to manage the screen",
                     lambda: screen.screen().root.get_full_property(check, 0) is not None, timeout=60)
        finally:
            screen.close()

    def tirzo_log(self):
        """The name of the log of Tirzo's latest start (tirzo, tirzo-2, …)."""
        return "tirzo" if self.tirzo_starts <= 1 else f"tirzo-{self.tirzo_starts}"

    def log_path(self, name):
        return self._path(name + ".log")

    def start_tirzo(self):
        """Starts Tirzo (again, after it ended) and waits until it is on the accessibility bus."""
        if self.tirzo_process is not None and self.tirzo_process.poll() is None:
            raise Failure("Tirzo runs already")
        self.tirzo_starts += 1
        extra = {}
        if self.core_folder is not None:
            def unlimited_cores():
                _, most = resource.getrlimit(resource.RLIMIT_CORE)
                resource.setrlimit(resource.RLIMIT_CORE, (most, most))
            extra = {"cwd": self.core_folder, "preexec_fn": unlimited_cores}
        self.tirzo_process = self._spawn(self.tirzo_log(), [self.tirzo], env=self.app_env, **extra)
        wait_for("Tirzo on the accessibility bus", self.application, timeout=WAIT_SECONDS)

    # -- reading -------------------------------------------------------------------------------

    def application(self):
        if self.tirzo_process is not None and self.tirzo_process.poll() is not None:
            raise Failure(f"Tirzo ended with status {self.tirzo_process.returncode} "
                          f"({self.x_server_state()}): " + self.log_tail(self.tirzo_log()))
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP_NAME:
                return app
        return None

    def nodes(self, role=None):
        """Every showing node of the program (tables are read whole, not walked), top down."""
        found = []
        app = self.application()
        if app is None:
            return found
        stack = [app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node is not app and not node.getState().contains(self.pyatspi.STATE_SHOWING):
                continue
            node_role = node.getRoleName()
            if role is None or node_role == role:
                found.append(node)
            if node_role in ("table", "tree table"):
                continue
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
        return found

    def named(self, role, name):
        return [node for node in self.nodes(role) if node.name == name]

    def extents(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def left_to_right(self, nodes):
        return sorted(nodes, key=lambda node: self.extents(node)[0])

    def checked(self, node):
        return node.getState().contains(self.pyatspi.STATE_CHECKED)

    def table_column(self, table_node, header):
        """The texts of one column of a table, top to bottom; None when it has no such column."""
        table = table_node.queryTable()
        for column in range(table.nColumns):
            described = table.getColumnHeader(column)
            if described is not None and described.name == header:
                return [table.getAccessibleAt(row, column).name for row in range(table.nRows)]
        return None

    # -- input ---------------------------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30)

    def click(self, node, count=1):
        x, y, width, height = self.extents(node)
        if width <= 0 or height <= 0:
            raise Failure(f"{node.getRoleName()} {node.name!r} has no place on the screen")
        self.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        self.xdotool("click", "--repeat", str(count), "--delay", "80", "1")

    def key(self, name):
        self.xdotool("key", name)

    def focus(self, frame):
        """Gives the window of this frame the keyboard, as a window manager does on a click: the
        X server here has none, and Qt takes keys only for a window that has the focus."""
        title = "^" + re.escape(frame.name) + "$"
        self.xdotool("search", "--onlyvisible", "--name", title, "windowfocus", "--sync")

    def screenshot(self, path):
        """The whole screen as PNG, where ImageMagick is there (for a person to look at)."""
        if shutil.which("import") is None:
            return False
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=60, check=True)
        return True


# A table's cells are walked too, up to this many children of one node.
MOST_CHILDREN = 1000


def focused_nodes(screen):
    """Every node of the program that says it is focused, in tree order."""
    found = []
    stack = [screen.application()]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.getState().contains(screen.pyatspi.STATE_FOCUSED):
            found.append(node)
        count = min(node.childCount, MOST_CHILDREN)
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(count)))
    return found


def shot(screen, name):
    """A screenshot kept in TIRZO_END_TO_END_SHOTS, where that is set."""
    folder = os.environ.get("TIRZO_END_TO_END_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screen.screenshot(os.path.join(folder, name + ".png"))


def kubectl(screen, *args, stdin=None):
    """kubectl on the desktop's cluster; its output, or a Failure with what it said."""
    out = subprocess.run(["kubectl", "--kubeconfig", screen.kubeconfig, "--context", CONTEXT, *args],
                         input=stdin, capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise Failure(f"kubectl {' '.join(args)}: {out.stderr.strip()}")
    return out.stdout


# A Deployment for the cases that open one's detail tab (made with kubectl).
WEB_DEPLOYMENT = {
    "apiVersion": "apps/v1", "kind": "Deployment",
    "metadata": {"name": "web", "namespace": "default"},
    "spec": {"replicas": 1, "selector": {"matchLabels": {"app": "web"}},
             "template": {"metadata": {"labels": {"app": "web"}},
                          "spec": {"containers": [{"name": "nginx", "image": "nginx"}]}}},
}


def open_deployments(screen):
    """From the Home window: the work window of the sample cluster's context, on its Deployments
    list."""
    screen.focus(wait_for("the Home window", lambda: screen.named("frame", "Home"))[0])
    card = wait_for(f"the context {CONTEXT!r} on the home window", lambda: [
        n for n in screen.nodes() if n.name == CONTEXT and n.getRoleName() not in ITEM_ROLES])
    screen.click(card[0], count=2)
    screen.focus(wait_for("the work window", lambda: [n for n in screen.nodes("frame") if n.name != "Home"])[0])
    sidebar = wait_for("Deployments in the sidebar", lambda: [
        n for n in screen.nodes() if n.name == "Deployments" and n.getRoleName() not in SELECTOR_ROLES + ITEM_ROLES])
    screen.click(sidebar[0])


def open_web_deployment(screen):
    """From the Home window: web's detail tab, through the Deployments list (its link sits at the
    left of the name cell)."""
    open_deployments(screen)

    def web_cell():
        for table in screen.nodes("table"):
            names = screen.table_column(table, "Name") or []
            if "web" in names:
                return table.queryTable().getAccessibleAt(names.index("web"), 0)
        return None

    cell = wait_for("web in the Deployments table", web_cell)
    x, y, _, height = screen.extents(cell)
    screen.xdotool("mousemove", "--sync", str(x + 12), str(y + height // 2))
    screen.xdotool("click", "1")


def show_pods(screen):
    """Pods in the current panel: the sidebar's entry opens the list, or selects its open tab."""
    sidebar = wait_for("Pods in the sidebar", lambda: [
        n for n in screen.nodes() if n.name == "Pods" and n.getRoleName() not in SELECTOR_ROLES + ITEM_ROLES])
    screen.click(sidebar[0])


def pod_name_cell(screen, name):
    """The name cell of the pod's row in the first table that lists it."""
    for table in screen.left_to_right(screen.nodes("table")):
        names = screen.table_column(table, "Name") or []
        if name in names:
            return table.queryTable().getAccessibleAt(names.index(name), 0)
    return None


def open_find_field(screen):
    """From the Home window: the Deployments list and its find field; the field's node."""
    open_deployments(screen)
    # The shortcut belongs to the list: a click in the table's empty corner, below its rows, gives
    # it the keyboard and opens nothing.
    table = wait_for("the Deployments table", lambda: screen.nodes("table"))[0]
    x, y, width, height = screen.extents(table)
    screen.xdotool("mousemove", "--sync", str(x + width - 20), str(y + height - 20))
    screen.xdotool("click", "1")
    screen.key("ctrl+f")
    return wait_for("the find field", lambda: [
        n for n in screen.nodes() if n.getRoleName() in FIELD_ROLES
        and n.getState().contains(screen.pyatspi.STATE_FOCUSED)])[0]


def run(case, window_manager=False):
    """Runs one case on a fresh desktop (with openbox where asked); the process's exit status for
    ctest."""
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} TIRZO API_SERVER", file=sys.stderr)
        return 2
    missing = missing_tools(window_manager)
    if missing:
        print("SKIPPED: the end-to-end test needs the Debian packages " + " ".join(missing) +
              " (scripts/install-deps installs them)")
        return SKIP
    started = time.monotonic()
    try:
        with Desktop(sys.argv[1], sys.argv[2], window_manager=window_manager) as desktop:
            case(desktop)
    except Failure as failure:
        print(f"FAILED: {failure}")
        print("0 passed, 1 failed")
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    print("1 passed, 0 failed")
    return 0
