#!/usr/bin/env python3
"""ixoengine on a real X desktop: Xvfb with openbox, driven by xdotool.

    desktop_test.py IXOENGINE IXO OBJECTS_DIR EXAMPLES_DIR [CASE...]

Builds the test objects (OBJECTS_DIR/NAME/) and the ball (EXAMPLES_DIR/ball/)
with `ixo build`, starts its own X server on a free display and a window
manager, and runs each case against a fresh engine. The objects show what
happened to them in their window's size and place, which the cases read
through X; pixels are read from an `xwd` picture of the screen.

Without arguments every case runs; naming cases runs only those. The X server,
the window manager and every engine are ended when the test ends, also when it
fails or is killed. Missing X tools are a failure, not a skip.
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

SCREEN = (1024, 768)
WINDOW_TIMEOUT = 10.0  # seconds for a window to appear: a hang guard
# Seconds for the window manager to take the screen: a hang guard too, but its
# first start on a fresh machine, beside the memory-hungry tests, has taken
# over ten seconds.
WINDOW_MANAGER_TIMEOUT = 60.0
CHANGE_TIMEOUT = 10.0  # seconds for input to show in a window: a hang guard (sanitizer builds on busy machines are slow)
EXIT_TIMEOUT = 10.0    # seconds for an engine to end when asked
SEND_TIMEOUT = 5.0     # seconds an engine waits for the receiver of a sent message
BALL_REST_TIMEOUT = 15.0  # seconds for the ball thrown at start to come to rest

TOOLS = {  # program: the Debian package that holds it
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
    "xwd": "x11-apps",
    "xclip": "xclip",
    "gst-launch-1.0": "gstreamer1.0-tools",
}


# The outline picture of the "shapes" object, written as its shape.bmp before
# it is built: "." is magenta, the key colour (the top-left pixel's), the
# other letters are solid colours. Holes inside, notches at the edges, and
# rows that repeat, so that rectangles are both split and merged.
MAGENTA = (255, 0, 255)
SHAPE_COLOURS = {".": MAGENTA, "r": (200, 30, 30), "g": (30, 160, 60), "b": (20, 20, 210), "k": (0, 0, 0)}
SHAPE_PICTURE = [
    ".....................",
    "..rrrrrrrrrrrrrrrrr..",
    ".rrrrrrrrrrrrrrrrrrr.",
    ".rrr...ggggggggg.rrr.",
    ".rrr...ggggggggg.rrr.",
    ".bbb...ggggggggg.bbb.",
    ".bbbbbbbb.bbbbbbbbbbb",
    ".kkkkkkkkkkkkkkkkkkkk",
    ".kkkkkkkkkkkkkkkkkkkk",
    "..kk.kk.kk.kk.kk.kk..",
    "..........k..........",
    ".rrrrrrrrrrrrrrrrrrr.",
    ".....................",
]
# The corners of the "shapes" object's triangle; no pixel centre lies on an
# edge, so which pixels it holds is not a matter of rounding.
TRIANGLE = [(5, 2), (45, 13), (13, 37)]  # the same as in shapes/identity.ixs

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(probe, timeout, what):
    """Polls probe() until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.05)


def die_with_parent():
    # PR_SET_PDEATHSIG: the servers go when the test is killed outright.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)


def end_process(process, grace=EXIT_TIMEOUT):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- the X side ---------------------------------------------------------------


class Desktop:
    """Xvfb on a display it picks itself, with a white root and, unless told
    otherwise, openbox."""

    def __init__(self, work, window_manager=True):
        self.work = work
        self.window_manager = window_manager
        self.processes = []
        self.env = None

    def start(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-wr"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.work, "xvfb.log"), "w"),
            preexec_fn=die_with_parent)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        check(number, "Xvfb did not start: see xvfb.log")
        # No accessibility bus on a test desktop: GTK is told not to look for
        # one (its bridge leaves D-Bus memory behind that LeakSanitizer reports
        # at exit in the sanitizer build).
        self.env = dict(os.environ, DISPLAY=f":{number.decode()}", XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                        NO_AT_BRIDGE="1")
        if not self.window_manager:
            return
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.work, "openbox.log"), "w"), preexec_fn=die_with_parent))
        wait_until(lambda: "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   WINDOW_MANAGER_TIMEOUT, "openbox to manage the screen")

    def stop(self):
        for process in reversed(self.processes):
            end_process(process, 2)

    def run(self, *args):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        return result.stdout

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=20)

    def activate(self, window, what):
        """Activates the window and waits until it has the keyboard; what names
        it in the failure."""
        self.xdotool("windowactivate", "--sync", window)
        wait_until(lambda: self.run("xdotool", "getwindowfocus").strip() == window, WINDOW_TIMEOUT,
                   f"{what} to have the keyboard focus")

    def geometry(self, window):
        """(x, y, width, height) of a window, or None once it is gone."""
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
            return None
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_geometry(self, window, expected, what, timeout=CHANGE_TIMEOUT):
        """Waits until the window's geometry satisfies expected(x, y, w, h)."""
        seen = []

        def probe():
            seen.append(self.geometry(window))
            return seen[-1] and expected(*seen[-1])

        try:
            wait_until(probe, timeout, what)
        except Failure as failure:
            raise Failure(f"{failure}; the window is at {seen[-1]}") from None
        return seen[-1]

    def screen_pixels(self):
        """The whole screen as (width, height, pixel(x, y) -> (r, g, b))."""
        picture = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, check=True,
                                 timeout=20).stdout
        return parse_xwd(picture)


class XShapes:
    """Reads the rectangles of windows' X shapes (libXext through ctypes)."""

    BOUNDING, INPUT = 0, 2  # ShapeBounding, ShapeInput

    class Rectangle(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                    ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]

    def __init__(self, display_name):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xext.XShapeGetRectangles.restype = ctypes.POINTER(self.Rectangle)
        self.xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        check(self.display, f"cannot open the display {display_name} to read shapes")

    def close(self):
        self.xlib.XCloseDisplay(self.display)

    def rectangles(self, window, kind):
        """The shape's rectangles as sorted (x, y, width, height) tuples, in
        the window's own coordinates; one rectangle of the whole window when
        it has no shape."""
        self.xlib.XSync(self.display, 0)
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        found = self.xext.XShapeGetRectangles(self.display, int(window), kind, ctypes.byref(count),
                                              ctypes.byref(ordering))
        rectangles = sorted((found[i].x, found[i].y, found[i].width, found[i].height) for i in range(count.value))
        if found:
            self.xlib.XFree(found)
        return rectangles


def parse_xwd(data):
    """Reads an X window dump of a true-colour screen (the format xwd writes)."""
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, _format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _entries,
     colours) = fields[:20]
    check(version == 7, f"unexpected xwd version {version}")
    check(bits_per_pixel in (24, 32), f"xwd picture with {bits_per_pixel} bits per pixel")
    start = header_size + 12 * colours
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift) * 255 // (mask >> shift)

    def pixel(x, y):
        at = start + y * bytes_per_line + x * step
        value = int.from_bytes(data[at:at + step], order)
        return channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)

    check(len(data) >= start + bytes_per_line * height, "xwd picture is cut short")
    return width, height, pixel


# --- pictures and outlines ------------------------------------------------------


def write_bmp(path, rows):
    """Writes rows of (r, g, b) pixels, top row first, as a 24-bit bitmap file
    (bottom-up, rows padded to four bytes)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(b"".join(bytes((b, g, r)) for r, g, b in row).ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as bmp:
        bmp.write(header + info + pixels)


def outline_rectangles(solid, width, height):
    """The outline of the pixels for which solid(x, y) holds, as sorted
    (x, y, width, height): each run of solid pixels of a row is a rectangle
    one pixel high, and rows with the same runs as the row above make that
    row's rectangles taller."""
    rectangles, open_rectangles, previous_runs = [], [], None
    for y in range(height):
        runs, x = [], 0
        while x < width:
            if solid(x, y):
                start = x
                while x < width and solid(x, y):
                    x += 1
                runs.append((start, x))
            x += 1
        if runs and runs == previous_runs:
            for index in open_rectangles:
                left, top, w, h = rectangles[index]
                rectangles[index] = (left, top, w, h + 1)
        else:
            open_rectangles = []
            for start, end in runs:
                open_rectangles.append(len(rectangles))
                rectangles.append((start, y, end - start, 1))
        previous_runs = runs
    return sorted(rectangles)


def inside_triangle(corners, x, y):
    """Whether the centre of pixel (x, y) lies inside the triangle; exact, in
    doubled coordinates. A centre on an edge is a mistake in the test data."""
    px, py = 2 * x + 1, 2 * y + 1
    sides = []
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        cross = (2 * bx - 2 * ax) * (py - 2 * ay) - (2 * by - 2 * ay) * (px - 2 * ax)
        check(cross != 0, f"the centre of pixel {x},{y} lies on an edge of the triangle {corners}")
        sides.append(cross > 0)
    return all(sides) or not any(sides)


# --- the engine side -----------------------------------------------------------


class Engine:
    """One ixoengine run on a package, in its own temporary-files folder."""

    def __init__(self, desktop, engine, package, work, env=None, home=None):
        """home: the IXO_HOME folder, which keeps the settings store; a fresh
        one of its own when not given."""
        self.desktop = desktop
        self.tmpdir = tempfile.mkdtemp(dir=work, prefix="run-")
        self.err_path = os.path.join(self.tmpdir, "stderr")
        run_env = dict(env if env is not None else desktop.env, TMPDIR=self.tmpdir,
                       IXO_HOME=home or os.path.join(self.tmpdir, "home"))
        self.process = subprocess.Popen([engine, package], env=run_env, stdout=subprocess.DEVNULL,
                                        stderr=open(self.err_path, "w"), preexec_fn=die_with_parent)
        self.window = None

    def find_window(self, title="ixo"):
        """The engine's mapped window of that title, once it is there (--all: of this engine, not any
        window of that title)."""
        def probe():
            check(self.process.poll() is None,
                  f"the engine ended ({self.process.returncode}) before showing a window: {self.stderr()}")
            ids = self.desktop.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                   "--name", f"^{title}$").split()
            return ids[0] if ids else None
        self.window = wait_until(probe, WINDOW_TIMEOUT, f"the engine's window {title}")
        return self.window

    def find_windows(self, count):
        """The engine's mapped windows (all titled "ixo"), once there are
        count of them."""
        def probe():
            check(self.process.poll() is None,
                  f"the engine ended ({self.process.returncode}) before showing its windows: {self.stderr()}")
            ids = self.desktop.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                   "--name", "^ixo$").split()
            return ids if len(ids) >= count else None
        return wait_until(probe, WINDOW_TIMEOUT, f"{count} windows of the engine")

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the engine did not end within {timeout:.0f} s") from None

    def extraction_folders(self):
        folder = os.path.join(self.tmpdir, "zodizarez")
        return os.listdir(folder) if os.path.isdir(folder) else []

    def stderr(self):
        with open(self.err_path) as err:
            return err.read().strip()

    def close(self):
        end_process(self.process)


# --- the cases -------------------------------------------------------------------


class Cases:
    def __init__(self, desktop, engine, packages, work):
        self.desktop = desktop
        self.engine_path = engine
        self.packages = packages
        self.work = work

    @contextlib.contextmanager
    def running(self, name):
        engine = Engine(self.desktop, self.engine_path, self.packages[name], self.work)
        try:
            engine.find_window()
            yield engine
        finally:
            engine.close()

    def press_and_move(self, start, offset, hold, steps=10):
        """Presses the left button at start, holds it hold seconds, moves by
        offset in steps and lets go."""
        x, y = start
        self.desktop.xdotool("mousemove", x, y, "mousedown", 1)
        time.sleep(hold)
        for step in range(1, steps + 1):
            self.desktop.xdotool("mousemove", x + offset[0] * step // steps, y + offset[1] * step // steps)
            time.sleep(0.02)
        time.sleep(0.05)
        self.desktop.xdotool("mouseup", 1)

    def test_ball_window_appears(self):
        with self.running("ball") as ball:
            title = self.desktop.run("xprop", "-id", ball.window, "_NET_WM_NAME", "WM_NAME")
            check('"ixo"' in title, f"the window's title is not ixo: {title!r}")
            state = self.desktop.run("xprop", "-id", ball.window, "_NET_WM_STATE")
            check("_NET_WM_STATE_ABOVE" in state, f"the main window is not kept above others: {state!r}")
            first = self.desktop.wait_geometry(ball.window, lambda x, y, w, h: (w, h) == (64, 64),
                                               "the ball to be 64x64")
            # Thrown at start: it flies off on its own.
            self.desktop.wait_geometry(ball.window, lambda x, y, w, h: (x, y) != first[:2],
                                       f"the thrown ball to leave {first[:2]}")
            check(not ball.stderr(), f"error reports: {ball.stderr()}")

    def count_engines(self, home):
        """How many engines run, and how many run the idle object, as an engine
        started beside them counts (itself among the engines)."""
        script = os.path.join(self.work, "count.ixs")
        with open(script, "w") as source:
            source.write("event.load()\n"
                         "  &engines = app.reader.countinstances()\n"
                         "  &idle = app.countinstances(14IGVX0947SCFA14)\n"
                         "event.end()\n")
        output = subprocess.run([self.engine_path, "--headless", "--run-for", "100", "--dump-vars", script],
                                env=dict(self.desktop.env, IXO_HOME=home), capture_output=True, text=True,
                                timeout=EXIT_TIMEOUT, check=True).stdout
        values = dict(line.split("[0]=", 1) for line in output.splitlines() if "[0]=" in line)
        return int(values["engines"]), int(values["idle"])

    def test_engines_count_each_other_and_a_killed_one_gives_its_count_back(self):
        home = os.path.join(self.work, "shared-home")
        engines = [Engine(self.desktop, self.engine_path, self.packages["idle"], self.work, home=home)
                   for _ in range(2)]
        try:
            for engine in engines:
                engine.find_window()
            counted = self.count_engines(home)
            check(counted == (3, 2), f"two idle engines and the counting one: counted {counted}")
            # Installing waits until no object runs, and says so.
            user = tempfile.mkdtemp(dir=self.work, prefix="user-")
            env = {key: value for key, value in self.desktop.env.items() if key != "DISPLAY"}
            env.update(HOME=user, XDG_DATA_HOME=os.path.join(user, "data"), IXO_HOME=home)
            setup = subprocess.run([self.engine_path, "/setup"], env=env, capture_output=True, text=True,
                                   timeout=EXIT_TIMEOUT)
            check("An object is still running. Please close it before running install." in setup.stdout,
                  f"/setup while objects run said: {setup.stdout!r} {setup.stderr!r}")
            check(not os.listdir(user), f"/setup while objects run wrote {os.listdir(user)}")
            engines[1].process.kill()
            engines[1].wait_exit()
            counted = self.count_engines(home)
            check(counted == (2, 1), f"after a kill -9 of one idle engine: counted {counted}")
        finally:
            for engine in engines:
                engine.close()
        check(self.count_engines(home) == (1, 0), "the engines that ended still count")
        check(not os.listdir(os.path.join(home, "sem")), f"semaphores left: {os.listdir(os.path.join(home, 'sem'))}")

    def test_main_window_takes_the_focus_and_names_its_object(self):
        # No click first: the first key goes to the object, and Escape ends it.
        engine = Engine(self.desktop, self.engine_path, self.packages["idle"], self.work)
        try:
            window = engine.find_window()
            wait_until(lambda: self.desktop.run("xdotool", "getwindowfocus").strip() == window, WINDOW_TIMEOUT,
                       "the main window to have the keyboard focus")
            names = self.desktop.run("xprop", "-id", window, "WM_CLASS", "_NET_WM_PID")
            check('WM_CLASS(STRING) = "idle", "ixoengine"' in names, f"not named after the object: {names!r}")
            check(f"_NET_WM_PID(CARDINAL) = {engine.process.pid}" in names, f"no process id: {names!r}")
            self.desktop.xdotool("key", "Escape")
            code = engine.wait_exit()
            check(code == 0, f"exit status {code} after Escape: {engine.stderr()}")
        finally:
            engine.close()

    def test_drag_moves_the_window_after_the_drag_delay(self):
        # (hold before moving, expected move): the window follows the pointer
        # only once the button has been down 180 ms.
        table = [(0.5, (150, 100)), (0.0, (0, 0))]
        for hold, moved in table:
            with self.running("idle") as idle:
                x, y, w, h = self.desktop.wait_geometry(idle.window, lambda x, y, w, h: (x, y, w, h) == (200, 200, 64, 64),
                                                        "the square at 200,200")
                if hold:
                    self.press_and_move((x + w // 2, y + h // 2), (150, 100), hold)
                else:  # all within a few milliseconds, in one xdotool run
                    self.desktop.xdotool("mousemove", x + 32, y + 32, "mousedown", 1, "mousemove_relative", 75, 50,
                                         "mousemove_relative", 75, 50, "mouseup", 1)
                target = (x + moved[0], y + moved[1])
                self.desktop.wait_geometry(idle.window, lambda x, y, w, h: abs(x - target[0]) <= 2 and abs(y - target[1]) <= 2,
                                           f"the window at {target} after a drag held {hold} s")
                time.sleep(0.3)  # nothing more happens after the release
                after = self.desktop.geometry(idle.window)
                check(abs(after[0] - target[0]) <= 2 and abs(after[1] - target[1]) <= 2,
                      f"the window went on to {after[:2]} after the release")

    def test_clicks_reach_the_object_and_a_drag_is_no_click(self):
        with self.running("input") as input_object:
            window = input_object.window
            self.desktop.wait_geometry(window, lambda x, y, w, h: (x, y, w, h) == (300, 250, 100, 100), "the object placed")
            for clicks in (1, 2):
                self.desktop.xdotool("mousemove", 340, 290, "click", 1)
                self.desktop.wait_geometry(window, lambda x, y, w, h: w == 100 + 10 * clicks,
                                           f"{clicks} click(s) to widen the window to {100 + 10 * clicks}")
            self.press_and_move((340, 290), (60, 40), 0.5)
            self.desktop.wait_geometry(window, lambda x, y, w, h: (x, y) == (360, 290), "the dragged window at 360,290")
            time.sleep(0.3)
            check(self.desktop.geometry(window)[2] == 120, "a drag was taken for a click")

    def test_pointer_handlers_hear_the_pointer_come_go_and_click(self):
        # The hover object counts its pointer events in its title. Each step
        # starts with the pointer at rest, so only the step itself can wake the
        # engine: (what the step does, its pointer actions with pauses in
        # seconds between them, the counts of enter, exit, global click and
        # global right click after it, whether "before global right click" has
        # been raised by then). The counts must be exact: an event too many
        # shows in the steps that follow.
        inside, outside, elsewhere = (350, 300), (600, 600), (700, 100)
        table = [
            ("the pointer comes in", [("mousemove", *inside)], (1, 0, 0, 0), False),
            ("the pointer goes out", [("mousemove", *outside)], (1, 1, 0, 0), False),
            ("a click away from the object", [("mousemove", *elsewhere), ("mousedown", 1), 0.2, ("mouseup", 1)],
             (1, 1, 0, 0), False),
            ("a press on the object let go outside it",
             [("mousemove", *inside), ("mousedown", 1), 0.2, ("mousemove", *outside), 0.2, ("mouseup", 1)],
             (2, 2, 1, 0), False),
            ("a right click on the object", [("mousemove", *inside), ("mousedown", 3), 0.2, ("mouseup", 3)],
             (3, 2, 1, 1), True),
            ("a press away from the object carried across it",
             [("mousemove", *outside), 0.2, ("mousemove", *elsewhere), ("mousedown", 1), 0.2, ("mousemove", *inside),
              0.2, ("mousemove", *outside), 0.2, ("mouseup", 1)],
             (4, 4, 2, 1), True),
            # A disabled window takes no input, and GTK tells it nothing of the pointer either.
            ("disabled by a key", [("windowfocus", "--sync", "WINDOW"), ("key", "a")], (4, 4, 2, 1), True),
            ("the pointer comes into the disabled object", [("mousemove", 350, 270)], (5, 4, 2, 1), True),
            ("the pointer leaves the disabled object", [("mousemove", *outside)], (5, 5, 2, 1), True),
        ]
        self.desktop.xdotool("mousemove", *outside)
        with self.running("hover") as hover:
            window = hover.window
            self.desktop.wait_geometry(window, lambda x, y, w, h: (x, y, w, h) == (300, 250, 100, 100),
                                       "the object placed")
            seen = []

            def counts():
                seen.append(self.desktop.run("xdotool", "getwindowname", window).split())
                words = seen[-1]
                if len(words) != 10 or words[::2] != ["enter", "exit", "click", "right", "before"]:
                    return None
                return tuple(int(word) for word in words[1:8:2]), int(words[9]) > 0

            for what, actions, expected, before in table:
                time.sleep(0.3)  # the pointer at rest
                for action in actions:
                    if isinstance(action, float):
                        time.sleep(action)
                    else:
                        self.desktop.xdotool(*(window if word == "WINDOW" else word for word in action))
                try:
                    wait_until(lambda: counts() == (expected, before), CHANGE_TIMEOUT,
                               f"{what}: the counts enter, exit, click, right {expected}")
                except Failure as failure:
                    raise Failure(f"{failure}; the title is {' '.join(seen[-1])!r}") from None
                if what == "disabled by a key":
                    self.desktop.wait_geometry(window, lambda x, y, w, h: h == 50, "a key to disable the object")
            check(not hover.stderr(), f"error reports: {hover.stderr()}")

    def test_a_window_that_starts_to_watch_the_pointer_finds_it_already_inside(self):
        # The pointer rests inside before the window has a handler for it; a key
        # gives it one, and nothing the pointer does tells the engine to look.
        with self.running("latecomer") as latecomer:
            window = latecomer.window
            self.desktop.wait_geometry(window, lambda x, y, w, h: (x, y, w, h) == (300, 250, 100, 100),
                                       "the object placed")
            self.desktop.xdotool("mousemove", 350, 300)
            time.sleep(0.3)
            check(self.desktop.geometry(window)[3] == 100, "the pointer was seen before the window watched it")
            self.desktop.xdotool("windowfocus", "--sync", window)
            self.desktop.xdotool("key", "a")
            self.desktop.wait_geometry(window, lambda x, y, w, h: h == 60,
                                       "the pointer found inside once the window watches it")
            check(not latecomer.stderr(), f"error reports: {latecomer.stderr()}")

    def test_keys_reach_keyboard_down_with_their_codes(self):
        # xdotool key names and the code the object must see for the last key
        # pressed; shift does not change a letter's code.
        table = [("a", 65), ("1", 49), ("Return", 13), ("space", 32), ("Left", 37), ("F5", 116),
                 ("shift+b", 66), ("Delete", 46)]
        with self.running("input") as input_object:
            window = input_object.window
            self.desktop.wait_geometry(window, lambda x, y, w, h: (w, h) == (100, 100), "the object's size")
            self.desktop.xdotool("windowfocus", "--sync", window)
            failures = []
            for key, code in table:
                self.desktop.xdotool("key", key)
                try:
                    self.desktop.wait_geometry(window, lambda x, y, w, h: h == 100 + code,
                                               f"key {key} to be seen as code {code}", timeout=2)
                except Failure as failure:
                    failures.append(str(failure))
            check(not failures, "; ".join(failures))

    def test_escape_right_click_and_sigterm_end_the_object(self):
        table = [("Escape on the main window", lambda engine: (
                     self.desktop.xdotool("windowfocus", "--sync", engine.window),
                     self.desktop.xdotool("key", "Escape"))),
                 ("a right click on the main window", lambda engine: self.desktop.xdotool("mousemove", 232, 232, "click", 3)),
                 ("SIGTERM", lambda engine: engine.process.send_signal(signal.SIGTERM))]
        for how, end in table:
            engine = Engine(self.desktop, self.engine_path, self.packages["idle"], self.work)
            try:
                engine.find_window()
                self.desktop.wait_geometry(engine.window, lambda x, y, w, h: (x, y, w, h) == (200, 200, 64, 64),
                                           "the square at 200,200")
                check(len(engine.extraction_folders()) == 1, "no extraction folder while running")
                end(engine)
                code = engine.wait_exit()
                check(code == 0, f"{how}: exit status {code}: {engine.stderr()}")
                check(not engine.extraction_folders(),
                      f"{how}: the extraction folder is left: {engine.extraction_folders()}")
            finally:
                engine.close()

    def test_a_self_queueing_event_leaves_timers_input_and_ending_working(self):
        # The busy object queues an event again as soon as it has run. Between
        # its runs the window timer still makes the window taller, a click
        # still makes it wider, and SIGTERM still ends it.
        engine = Engine(self.desktop, self.engine_path, self.packages["busy"], self.work)
        try:
            window = engine.find_window()
            self.desktop.wait_geometry(window, lambda x, y, w, h: (x, y, w) == (300, 250, 100) and h >= 105,
                                       "timer ticks to make the window taller")
            self.desktop.xdotool("mousemove", 340, 290, "click", 1)
            self.desktop.wait_geometry(window, lambda x, y, w, h: w == 110, "a click to widen the window to 110")
            engine.process.send_signal(signal.SIGTERM)
            code = engine.wait_exit()
            check(code == 0, f"exit status {code} after SIGTERM: {engine.stderr()}")
            check(not engine.stderr(), f"error reports: {engine.stderr()}")
        finally:
            engine.close()

    def test_window_shows_its_back_buffer(self):
        # Nothing is drawn yet: the back buffer, and so the window, is black
        # on the white root, and not a pixel more or less.
        with self.running("idle") as idle:
            left, top, width, height = self.desktop.wait_geometry(
                idle.window, lambda x, y, w, h: (x, y, w, h) == (200, 200, 64, 64), "the square at 200,200")
            self.desktop.xdotool("mousemove", 0, 0)
            black, white = (0, 0, 0), (255, 255, 255)
            margin = 8
            wrong = []

            def screen_matches():
                _, _, pixel = self.desktop.screen_pixels()
                wrong.clear()
                for y in range(top - margin, top + height + margin):
                    for x in range(left - margin, left + width + margin):
                        inside = left <= x < left + width and top <= y < top + height
                        expected = black if inside else white
                        if pixel(x, y) != expected:
                            wrong.append(((x, y), pixel(x, y), expected))
                return not wrong

            try:
                wait_until(screen_matches, CHANGE_TIMEOUT, "the screen to show the black window")
            except Failure as failure:
                raise Failure(f"{failure}: {len(wrong)} pixels differ, first (at, seen, expected): {wrong[:5]}") from None

    def clipboard_out(self, target=None):
        """What xclip reads from the clipboard, as bytes (target: a format to ask for)."""
        command = ["xclip", "-o", "-selection", "clipboard"] + (["-t", target] if target else [])
        return subprocess.run(command, env=self.desktop.env, capture_output=True, timeout=20).stdout

    def test_clipboard_text_and_pictures_go_from_one_engine_to_another(self):
        text = "café à 5 €".encode("utf-8")
        red, blue, green = (255, 0, 0), (0, 0, 255), (0, 255, 0)

        def copier_pixel(x, y):
            return green if y >= 20 else blue if x >= 20 else red

        with self.running("copier") as copier:
            self.desktop.wait_geometry(copier.window, lambda x, y, w, h: (x, y) == (300, 100), "the text copied")
            check(self.clipboard_out() == text, f"xclip read {self.clipboard_out()!r}, not the copier's text")
            with self.running("paster") as paster:
                self.desktop.wait_geometry(paster.window, lambda x, y, w, h: (x, y) == (500, 300),
                                           "the paster to read the copier's text")
                self.desktop.xdotool("mousemove", 310, 110, "click", 1)
                self.desktop.wait_geometry(copier.window, lambda x, y, w, h: (x, y) == (320, 100), "the picture copied")
                png = self.clipboard_out("image/png")
                check(png[:8] == b"\x89PNG\r\n\x1a\n", f"xclip read no PNG picture: {png[:16]!r}")
                size = struct.unpack(">II", png[16:24])
                check(size == (40, 30), f"the PNG picture is {size[0]}x{size[1]}, not the window's 40x30")
                self.desktop.xdotool("mousemove", 510, 310, "click", 1)
                self.desktop.wait_geometry(paster.window, lambda x, y, w, h: (x, y) == (520, 300), "the picture pasted")
                self.desktop.xdotool("mousemove", 0, 0)
                wrong = []

                def window_shows_the_picture():
                    _, _, pixel = self.desktop.screen_pixels()
                    wrong.clear()
                    wrong.extend(((x, y), pixel(520 + x, 300 + y), copier_pixel(x, y)) for y in range(30)
                                 for x in range(40) if pixel(520 + x, 300 + y) != copier_pixel(x, y))
                    return not wrong

                try:
                    wait_until(window_shows_the_picture, CHANGE_TIMEOUT, "the paster to show the copied picture")
                except Failure as failure:
                    raise Failure(f"{failure}: {len(wrong)} pixels differ, first (at, seen, expected): "
                                  f"{wrong[:5]}") from None

    def test_engines_exchange_texts_and_numbers_and_drive_a_foreign_window(self):
        # The mailbox checks what arrives and shows it in its place and size;
        # the sender finds it and the foreign window by their titles.
        mailbox = Engine(self.desktop, self.engine_path, self.packages["mailbox"], self.work)
        foreign = subprocess.Popen(["xmessage", "-title", "foreign", "-geometry", "+600+400", "close me"],
                                   env=self.desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=die_with_parent)
        sender = None
        try:
            box = mailbox.find_window("mailbox")
            foreign_window = wait_until(
                lambda: self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^foreign$").split()[:1],
                WINDOW_TIMEOUT, "the foreign window")[0]
            sender = Engine(self.desktop, self.engine_path, self.packages["sender"], self.work)
            window = sender.find_window()
            self.desktop.wait_geometry(window, lambda x, y, w, h: y == 300, "the sender to send")
            self.desktop.wait_geometry(box, lambda x, y, w, h: x == 400, "the mailbox to receive the text")
            self.desktop.wait_geometry(box, lambda x, y, w, h: w == 50, "the mailbox to receive 1, 2, 3, 4464")

            self.desktop.xdotool("mousemove", 110, 310, "click", 1)
            self.desktop.wait_geometry(window, lambda x, y, w, h: w == 60, "the sender to find the foreign window")
            wait_until(lambda: self.desktop.run("xdotool", "getactivewindow").strip() == foreign_window,
                       CHANGE_TIMEOUT, "the foreign window to be active")

            # A receiver that does not answer holds the sender up only for the time limit.
            os.kill(mailbox.process.pid, signal.SIGSTOP)
            self.desktop.xdotool("mousemove", 110, 310, "click", 1)
            try:
                foreign.wait(EXIT_TIMEOUT + SEND_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure("the foreign window was not closed: the sender hangs on the stopped mailbox") from None
            os.kill(mailbox.process.pid, signal.SIGCONT)
            mailbox.wait_exit()
            for engine in (mailbox, sender):
                check(not engine.stderr(), f"error reports: {engine.stderr()}")
        finally:
            end_process(foreign)
            for engine in (mailbox, sender):
                if engine:
                    engine.close()

    def test_dialog_answers_with_the_button_pressed(self):
        with self.running("asker") as asker:
            self.desktop.wait_geometry(asker.window, lambda x, y, w, h: (x, y) == (100, 100), "the asker placed")
            for keys, left in ((["Return"], 600), (["alt+n"], 700)):
                x, y = self.desktop.geometry(asker.window)[:2]
                self.desktop.xdotool("mousemove", x + 10, y + 10, "click", 1)

                def dialog():
                    ids = self.desktop.run("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                           str(asker.process.pid)).split()
                    others = [window for window in ids if window != asker.window]
                    return others[0] if others else None
                box = wait_until(dialog, WINDOW_TIMEOUT, "the dialog")
                self.desktop.activate(box, "the dialog")
                self.desktop.xdotool("key", *keys)
                self.desktop.wait_geometry(asker.window, lambda x, y, w, h, left=left: x == left,
                                           f"the asker moved to {left} by the answer")

    def window_at(self, ids, place, what, desktop=None):
        """The one of the windows ids whose top-left corner is at place (on this
        case's desktop unless another is given)."""
        desktop = desktop or self.desktop

        def probe():
            found = [window for window in ids if (desktop.geometry(window) or ())[:2] == place]
            return found[0] if found else None
        try:
            return wait_until(probe, CHANGE_TIMEOUT, f"{what} at {place}")
        except Failure as failure:
            raise Failure(f"{failure}; the windows are at {[desktop.geometry(w) for w in ids]}") from None

    def test_shapes_are_the_outlines_of_a_picture_and_a_polygon(self):
        width, height = len(SHAPE_PICTURE[0]), len(SHAPE_PICTURE)
        picture = outline_rectangles(lambda x, y: SHAPE_PICTURE[y][x] != ".", width, height)
        right = max(x for x, _ in TRIANGLE)
        bottom = max(y for _, y in TRIANGLE)
        triangle = outline_rectangles(lambda x, y: inside_triangle(TRIANGLE, x, y), right, bottom)
        # (which window, where it is, the size it takes, its rectangles): the
        # picture's window takes the picture's size, the triangle's grows to
        # hold the triangle.
        table = [("the picture's window", (100, 100), (width, height), picture),
                 ("the triangle's window", (400, 100), (right, bottom), triangle)]
        shapes = XShapes(self.desktop.env["DISPLAY"])
        try:
            with self.running("shapes") as engine:
                ids = engine.find_windows(2)
                failures = []
                for what, place, size, expected in table:
                    window = self.window_at(ids, place, what)
                    seen = self.desktop.geometry(window)
                    if seen[2:] != size:
                        failures.append(f"{what} is {seen[2]}x{seen[3]}, not {size[0]}x{size[1]}")
                    for kind, kind_name in ((XShapes.BOUNDING, "bounding"), (XShapes.INPUT, "input")):
                        found = []
                        try:
                            wait_until(lambda: found.append(shapes.rectangles(window, kind)) or found[-1] == expected,
                                       CHANGE_TIMEOUT, f"the {kind_name} shape of {what}")
                        except Failure:
                            failures.append(f"{what}: {kind_name} shape {found[-1]}, expected {expected}")
                check(not failures, "; ".join(failures))
                check(not engine.stderr(), f"error reports: {engine.stderr()}")
        finally:
            shapes.close()

    def test_clicks_in_a_hole_reach_the_window_behind(self):
        # The square (window 1, 300,300 100x100) lies behind the frame (the
        # main window, 310,310 80x80, its middle 40x40 a hole). Where a click
        # goes, and the widths of the square and the frame after it.
        table = [("into the hole", (350, 350), (110, 80)),
                 ("on the frame", (315, 315), (110, 90)),
                 ("on the square, outside the frame", (305, 395), (120, 90))]
        with self.running("holes") as engine:
            ids = engine.find_windows(2)
            square = self.window_at(ids, (300, 300), "the square")
            frame = self.window_at(ids, (310, 310), "the frame")
            stacking = self.desktop.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#")[-1]
            order = [int(window, 16) for window in stacking.replace(",", " ").split()]
            check(int(square) in order and int(frame) in order and order.index(int(square)) < order.index(int(frame)),
                  f"the square is not below the frame: stacking {stacking.strip()}, square {int(square):#x}, "
                  f"frame {int(frame):#x}")
            for where, (x, y), widths in table:
                self.desktop.xdotool("mousemove", x, y, "click", 1)
                seen = []

                def probe():
                    seen[:] = [(self.desktop.geometry(square) or (0, 0, 0))[2], (self.desktop.geometry(frame) or (0, 0, 0))[2]]
                    return tuple(seen) == widths

                try:
                    wait_until(probe, CHANGE_TIMEOUT, f"a click {where} to make the widths {widths}")
                except Failure as failure:
                    raise Failure(f"{failure}: the square and the frame are {tuple(seen)} wide") from None
                time.sleep(0.2)  # and one click is one click
                now = (self.desktop.geometry(square)[2], self.desktop.geometry(frame)[2])
                check(now == widths, f"after a click {where} the widths went on to {now}")

    def test_holes_show_the_window_behind_with_and_without_a_window_manager(self):
        green, black, red = (0, 255, 0), (0, 0, 0), (255, 0, 0)
        # (a point on the screen, what it is, the colour it must show)
        table = [((160, 160), "the key-coloured hole", green),
                 ((125, 125), "the frame around the hole", black),
                 ((303, 123), "the round window's cut-off corner", green),
                 ((340, 160), "the round window's middle", red),
                 ((250, 200), "the window behind", green)]
        bare_work = tempfile.mkdtemp(dir=self.work, prefix="bare-")
        bare = Desktop(bare_work, window_manager=False)
        try:
            bare.start()
            for desktop, which in [(self.desktop, "with openbox"), (bare, "without a window manager")]:
                engine = Engine(desktop, self.engine_path, self.packages["behind"], self.work)
                try:
                    ids = engine.find_windows(3)
                    for place, what in [((100, 100), "the green window"), ((120, 120), "the frame"),
                                        ((300, 120), "the round window")]:
                        self.window_at(ids, place, f"{which}: {what}", desktop)
                    seen = {}

                    def probe():
                        _, _, pixel = desktop.screen_pixels()
                        seen.clear()
                        seen.update({what: pixel(*at) for at, what, _ in table})
                        return all(seen[what] == colour for _, what, colour in table)

                    try:
                        wait_until(probe, CHANGE_TIMEOUT, f"the holes to show the green window behind {which}")
                    except Failure as failure:
                        expected = {what: colour for _, what, colour in table}
                        states = [desktop.run("xwininfo", "-id", window).split("Map State: ")[-1].split()[0:1]
                                  for window in ids]
                        stacking = desktop.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").strip()
                        raise Failure(f"{failure}: seen {seen}, expected {expected}; windows {ids} "
                                      f"map states {states}, stacking {stacking}") from None
                    check(not engine.stderr(), f"{which}: error reports: {engine.stderr()}")
                finally:
                    engine.close()
        finally:
            bare.stop()

    def test_a_desktop_scale_of_two_doubles_every_pixel(self):
        # The script counts in logical pixels; the X server shows each as a
        # 2x2 block: the window is twice as large, every pixel of the picture
        # and of the hole a crisp block; the pointer is where the script sees
        # it and drags the window as far as it went.
        scale = 2
        red, black, white = (255, 0, 0), (0, 0, 0), (255, 255, 255)
        # (a logical pixel of the window, what it is, the colour of its block)
        table = [((9, 5), "left of the column", red), ((10, 5), "the one-pixel column", black),
                 ((11, 5), "right of the column", red), ((20, 10), "the hole's first pixel", white),
                 ((23, 13), "the hole's last pixel", white), ((24, 13), "right of the hole", red),
                 ((39, 29), "the last pixel", red)]
        engine = Engine(self.desktop, self.engine_path, self.packages["scaled"], self.work,
                        env=dict(self.desktop.env, GDK_SCALE=str(scale)))
        try:
            window = engine.find_window()
            left, top, _, _ = self.desktop.wait_geometry(
                window, lambda *g: g == (200, 200, 80, 60), "the 40x30 window at 100,100 as 80x60 at 200,200")
            self.desktop.xdotool("mousemove", 0, 0)
            seen = {}

            def probe():
                _, _, pixel = self.desktop.screen_pixels()
                seen.clear()
                for (x, y), what, _ in table:
                    seen[what] = {pixel(left + x * scale + dx, top + y * scale + dy)
                                  for dy in range(scale) for dx in range(scale)}
                return all(seen[what] == {colour} for _, what, colour in table)

            try:
                wait_until(probe, CHANGE_TIMEOUT, "every pixel shown as a block of its own colour")
            except Failure as failure:
                raise Failure(f"{failure}: seen {seen}") from None
            self.desktop.xdotool("mousemove", left + 70, top + 50)
            self.desktop.wait_geometry(window, lambda x, y, w, h: h == 40 * scale,
                                       "the pointer coming in to make the window 40 logical pixels high")
            self.press_and_move((left + 10, top + 10), (100, 60), 0.5)
            self.desktop.wait_geometry(window, lambda x, y, w, h: abs(x - 300) <= 2 and abs(y - 260) <= 2,
                                       "a drag by 100,60 to move the window by as much")
            x, y, _, _ = self.desktop.geometry(window)
            self.desktop.xdotool("mousemove", x + 10, y + 10, "click", 1)
            monitor_width = SCREEN[0] // scale
            self.desktop.wait_geometry(window, lambda x, y, w, h: w == monitor_width // 8 * scale,
                                       f"a click to make the window an eighth of the {monitor_width} logical pixels "
                                       "of its monitor wide")
            check(not engine.stderr(), f"error reports: {engine.stderr()}")
        finally:
            engine.close()

    def test_saved_position_is_where_the_next_run_starts(self):
        home = tempfile.mkdtemp(dir=self.work, prefix="home-")
        default, saved = (150, 150, 80, 60), (600, 400, 90, 70)
        # (run, its IXO_HOME, where it starts): a click in the first run moves
        # the window and saves that place, SIGTERM ends it; the next run with
        # that home starts there, one with a home of its own at the default.
        table = [("the first run", home, default), ("the next run", home, saved),
                 ("a run with a fresh home", None, default)]
        for run, run_home, start in table:
            engine = Engine(self.desktop, self.engine_path, self.packages["spot"], self.work, home=run_home)
            try:
                window = engine.find_window()
                self.desktop.wait_geometry(window, lambda *g: g == start, f"{run} to start at {start}")
                if run == "the first run":
                    self.desktop.xdotool("mousemove", start[0] + 10, start[1] + 10, "click", 1)
                    self.desktop.wait_geometry(window, lambda *g: g == saved, f"the click to move the window to {saved}")
                    engine.process.send_signal(signal.SIGTERM)
                    code = engine.wait_exit()
                    check(code == 0, f"{run}: exit status {code} after SIGTERM: {engine.stderr()}")
                check(not engine.stderr(), f"{run}: error reports: {engine.stderr()}")
            finally:
                engine.close()

    def test_ball_is_see_through_at_its_corners(self):
        # The ball's picture: red 2105520 (red in the low byte) on magenta,
        # which becomes holes onto the white root.
        red = (2105520 & 0xFF, (2105520 >> 8) & 0xFF, (2105520 >> 16) & 0xFF)
        white = (255, 255, 255)
        with self.running("ball") as ball:
            self.desktop.xdotool("mousemove", 0, 0)
            self.desktop.wait_geometry(ball.window, lambda x, y, w, h: (w, h) == (64, 64), "the ball to be 64x64")
            seen = {}

            def probe():
                # The ball flies at first: only a screen taken while it stayed
                # in one place counts.
                before = self.desktop.geometry(ball.window)
                _, _, pixel = self.desktop.screen_pixels()
                if self.desktop.geometry(ball.window) != before:
                    return False
                x, y, w, h = before
                points = {"top left": (x, y), "top right": (x + w - 1, y), "bottom left": (x, y + h - 1),
                          "bottom right": (x + w - 1, y + h - 1), "centre": (x + w // 2, y + h // 2)}
                seen.clear()
                seen.update({name: pixel(*at) for name, at in points.items()})
                return all(colour == (red if name == "centre" else white) for name, colour in seen.items())

            try:
                wait_until(probe, BALL_REST_TIMEOUT, "white corners and a red centre")
            except Failure as failure:
                raise Failure(f"{failure}: seen {seen}, expected white corners and {red} at the centre") from None

    def test_no_display_names_headless(self):
        # (what DISPLAY is, for the message): both end at once with status 1.
        table = [(None, "DISPLAY is not set"), (":9999", "cannot open the display :9999")]
        for display, reason in table:
            env = {k: v for k, v in self.desktop.env.items() if k != "DISPLAY"}
            if display:
                env["DISPLAY"] = display
            engine = Engine(self.desktop, self.engine_path, self.packages["idle"], self.work, env=env)
            try:
                code = engine.wait_exit()
                message = engine.stderr()
                check(code == 1, f"DISPLAY={display}: exit status {code}")
                check("--headless" in message and reason in message,
                      f"DISPLAY={display}: the message does not name --headless and the reason: {message!r}")
                check(not engine.extraction_folders(), f"DISPLAY={display}: a package was extracted")
            finally:
                engine.close()

    def test_opening_a_package_after_setup_starts_the_installed_engine(self):
        # A user of the test's own: /setup on the display shows its message in
        # the engine's box; then opening a package through the desktop's own
        # means starts the installed engine (~/.local/bin) on it.
        home = tempfile.mkdtemp(dir=self.work, prefix="user-")
        env = {key: value for key, value in self.desktop.env.items()
               if key not in ("XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), IXO_HOME=os.path.join(home, "ixo-home"),
                   TMPDIR=tempfile.mkdtemp(dir=self.work, prefix="tmp-"))
        installed = os.path.join(home, ".local", "bin", "ixoengine")
        setup = subprocess.Popen([self.engine_path, "/setup"], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, preexec_fn=die_with_parent)
        try:
            def message_box():
                check(setup.poll() is None, f"/setup ended ({setup.returncode}) without showing its message")
                ids = self.desktop.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(setup.pid)).split()
                return ids[0] if ids else None
            box = wait_until(message_box, WINDOW_TIMEOUT, "the message box of /setup")
            # The box has the keyboard once it is active; OK is its default button.
            self.desktop.activate(box, "the message box")
            self.desktop.xdotool("key", "Return")
            out, err = setup.communicate(timeout=EXIT_TIMEOUT)
            check(setup.returncode == 0, f"/setup ended with {setup.returncode}: {err}")
            check(not out, f"/setup printed its message although it showed it in a box: {out!r}")
        finally:
            end_process(setup)
        check(os.access(installed, os.X_OK), f"/setup installed no program at {installed}")

        # The window's class instance is the package's name.
        package = os.path.join(home, "opened.ixo")
        shutil.copy(self.packages["idle"], package)
        opener = shutil.which("gio") or shutil.which("xdg-open")
        check(opener, "neither gio nor xdg-open is there to open a package")
        command = [opener, "open", package] if opener.endswith("gio") else [opener, package]
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

        def started_window():
            ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--classname", "^opened$").split()
            return ids[0] if ids else None
        window = wait_until(started_window, WINDOW_TIMEOUT, "the window of the package opened through the desktop")
        pid = int(self.desktop.run("xdotool", "getwindowpid", window).strip() or 0)
        try:
            check(pid > 0, "the opened object's window names no process")
            program = os.readlink(f"/proc/{pid}/exe")
            check(program == installed, f"the package was opened by {program}, not by the installed {installed}")
            self.desktop.wait_geometry(window, lambda *g: g == (200, 200, 64, 64), "the idle square at 200,200")
        finally:
            if pid > 0:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGTERM)
        wait_until(lambda: not started_window(), EXIT_TIMEOUT, "the opened object to end")

    def wait_title(self, window, expected, what):
        def probe():
            title = self.desktop.run("xdotool", "getwindowname", window).strip()
            return title if title == expected else None
        return wait_until(probe, CHANGE_TIMEOUT, f"{what} (the title to be {expected!r})")

    def test_web_pages_call_the_script_through_their_links(self):
        # webface shows its own page in browser 0 (links at the top left, from
        # screen (98, 98) on, 30 pixels high, 4 apart) and a page of the loopback
        # server in browser 1 (from (98, 248) on); below them, from y 400, the
        # bare window.
        face = Engine(self.desktop, self.engine_path, self.packages["webface"], self.work)
        try:
            window = face.find_window("loaded.*")
            self.wait_title(window, "loaded done me@example.org face", "the script to fill and read its page")
            # The remote page's link is refused; the object's own link calls the function.
            time.sleep(0.5)  # browser 1 loads its page after browser 0
            self.desktop.xdotool("mousemove", 150, 260, "click", 1)
            self.desktop.xdotool("mousemove", 150, 110, "click", 1)
            self.wait_title(window, "shown a b", "the link to call showpage, and only the object's own")
            self.desktop.xdotool("mousemove", 150, 145, "click", 1)
            self.wait_title(window, "cancelled mailto:", "the handler to cancel mailto: alone")
            # With a browser in right-click mode 0 a right click no longer closes the main window.
            self.desktop.xdotool("mousemove", 150, 410, "click", 3)
            self.desktop.xdotool("mousemove", 150, 110, "click", 1)
            self.wait_title(window, "shown a b a b", "the link to work after the right click")
            self.desktop.xdotool("mousemove", 150, 295, "click", 1)
            self.wait_title(window, "error 404", "the navigation error of a missing page")
            check(not face.stderr(), f"error reports: {face.stderr()}")
        finally:
            face.close()

    def test_a_channel_plays_a_file_twice_and_reports_a_file_that_is_no_media(self):
        # jukebox plays tone.ogg (half a second) with a repeat count of 2 on a
        # sink that plays in real time without a sound card, then opens a text
        # file on channel 1; its title lists the events it saw.
        env = dict(self.desktop.env, IXO_AUDIO_SINK="fakesink sync=true")
        box = Engine(self.desktop, self.engine_path, self.packages["jukebox"], self.work, env=env)
        try:
            window = box.find_window("waiting|played.*")
            self.wait_title(window, "played loaded0 endloop finished0 Ready 500 error1 2147220928",
                            "both passes of the tone, then the error of the text file")
            check(not box.stderr(), f"error reports: {box.stderr()}")
        finally:
            box.close()

    def run_file_dialog(self, kind, folder, answer_keys, extension="", name=""):
        """Opens a file dialog of the desktop host (tests/desktop/file_dialog_probe),
        answers it with xdotool once it has the keyboard and returns the lines
        the probe printed: "path=..." lines, "filter=N", or "cancelled"."""
        probe = os.environ.get("IXO_FILE_DIALOG_PROBE")
        check(probe and os.access(probe, os.X_OK), "IXO_FILE_DIALOG_PROBE names no file dialog probe")
        title = f"Choose {kind}"
        process = subprocess.Popen([probe, kind, title, folder, extension, name], env=self.desktop.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                   preexec_fn=die_with_parent)
        try:
            def dialog():
                check(process.poll() is None, f"the probe ended ({process.returncode}) before showing its dialog")
                ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                       "--name", f"^{title}$").split()
                return ids[0] if ids else None
            window = wait_until(dialog, WINDOW_TIMEOUT, f"the {kind} dialog")
            self.desktop.activate(window, f"the {kind} dialog")
            def question():
                ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid)).split()
                others = [other for other in ids if other != window]
                return others[0] if others else None
            for keys in answer_keys:
                if keys == ("question",):  # the dialog's own question box, once it is there, gets the keys
                    box = wait_until(question, WINDOW_TIMEOUT, f"the {kind} dialog's question")
                    self.desktop.xdotool("windowactivate", "--sync", box)
                    continue
                self.desktop.xdotool(*keys)
                time.sleep(0.3)  # the chooser completes names as they are typed
            out, err = process.communicate(timeout=EXIT_TIMEOUT)
            check(process.returncode == 0, f"the probe ended with {process.returncode}: {err}")
            return out.splitlines()
        finally:
            end_process(process)

    def test_an_object_opens_the_file_dialog_and_reads_the_answer(self):
        # The chooser object asks twice in its load, before its window is
        # shown: the dialog is what appears first.
        elsewhere = tempfile.mkdtemp(dir=self.work, prefix="chosen-")
        chosen = os.path.join(elsewhere, "chosen.txt")
        open(chosen, "w").close()
        engine = Engine(self.desktop, self.engine_path, self.packages["chooser"], self.work)
        try:
            def dialog(title):
                def probe():
                    check(engine.process.poll() is None, f"the engine ended before its dialog: {engine.stderr()}")
                    ids = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(engine.process.pid),
                                           "--name", f"^{title}$").split()
                    return ids[0] if ids else None
                window = wait_until(probe, WINDOW_TIMEOUT, f"the dialog {title}")
                self.desktop.activate(window, f"the dialog {title}")
            def titles():  # of every window of the engine: the dialog may be the one found first
                ids = self.desktop.run("xdotool", "search", "--pid", str(engine.process.pid)).split()
                return [self.desktop.run("xdotool", "getwindowname", window).strip() for window in ids]
            dialog("Pick a file")
            self.desktop.xdotool("key", "ctrl+l")
            self.desktop.xdotool("type", chosen)
            time.sleep(0.3)
            self.desktop.xdotool("key", "Return")
            wait_until(lambda: f"first:{chosen}" in titles(), CHANGE_TIMEOUT, f"the title first:{chosen}")
            dialog("Pick again")
            self.desktop.xdotool("key", "Escape")
            wait_until(lambda: "second:" in titles(), CHANGE_TIMEOUT, "the title second: (cancelled)")
        finally:
            engine.close()

    def test_file_dialogs_answer_the_typed_path_and_escape_cancels(self):
        folder = tempfile.mkdtemp(dir=self.work, prefix="dialog-")
        for name in ("notes.txt", "Data.LOG", "picture.bmp"):
            open(os.path.join(folder, name), "w").close()
        elsewhere = tempfile.mkdtemp(dir=self.work, prefix="elsewhere-")
        open(os.path.join(elsewhere, "far.txt"), "w").close()
        location = ("key", "ctrl+l")
        save_as = lambda name: [("key", "ctrl+a"), ("type", name), ("key", "Return")]
        cases = [  # the dialog, its default extension and initial name, the keys, the lines printed
            # A name typed alone is taken from the initial folder: the answer is its full path.
            ("open", "", "", [location, ("type", "Data.LOG"), ("key", "Return")], [f"path={folder}/Data.LOG"]),
            ("open", "", "", [location, ("type", f"{elsewhere}/far.txt"), ("key", "Return")],
             [f"path={elsewhere}/far.txt"]),
            ("open", "", "", [("key", "Escape")], ["cancelled"]),
            # The save dialog adds the default extension and names the filter shown (the first).
            ("save", "txt", "", save_as("report"), [f"path={folder}/report.txt", "filter=1"]),
            ("save", "txt", "", [("key", "Escape")], ["cancelled"]),
            # Replacing a file is asked after the extension is added: Yes takes it, No goes back to the chooser.
            ("save", "txt", "", save_as("notes") + [("question",), ("key", "alt+y")],
             [f"path={folder}/notes.txt", "filter=1"]),
            ("save", "txt", "", save_as("notes") + [("question",), ("key", "Escape"), ("key", "Escape")],
             ["cancelled"]),
            # Every file the first filter shows, its pattern matched in either letter case.
            ("multiple", "", "", [("key", "ctrl+a"), ("key", "Return")],
             [f"path={folder}/Data.LOG", f"path={folder}/notes.txt"]),
            ("folder", "", "", [location, ("type", f"{elsewhere}/"), ("key", "Return")], [f"path={elsewhere}"]),
            ("folder", "", "", [("key", "Escape")], ["cancelled"]),
            # The initial file name: selected in the open dialog, offered by the save dialog.
            ("open", "", "notes.txt", [("key", "Return")], [f"path={folder}/notes.txt"]),
            ("save", "txt", "draft", [("key", "Return")], [f"path={folder}/draft.txt", "filter=1"]),
            ("save", "", f"{elsewhere}/moved.log", [("key", "Return")], [f"path={elsewhere}/moved.log", "filter=1"]),
        ]
        for kind, extension, name, keys, expected in cases:
            lines = self.run_file_dialog(kind, folder, keys, extension, name)
            check(lines == expected, f"{kind} dialog answered with {[' '.join(k[1:]) for k in keys]}: "
                                     f"{lines}, not {expected}")


def tools_installed():
    """Whether the X tools of the test desktop are there; says which packages to install when not."""
    missing = sorted({package for tool, package in TOOLS.items() if not shutil.which(tool)})
    if missing:
        print(f"FAIL: the test desktop needs the Debian packages {' '.join(missing)} "
              "(scripts/install-deps.sh installs them)", file=sys.stderr)
    return not missing


LOOPBACK_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "loopback_http_server.py")


def start_loopback_server(stack):
    """The tests' HTTP server on 127.0.0.1, ended with stack; returns its address."""
    server = subprocess.Popen([sys.executable, LOOPBACK_SERVER], stdout=subprocess.PIPE, text=True,
                              preexec_fn=die_with_parent)
    stack.callback(end_process, server)
    return f"http://127.0.0.1:{server.stdout.readline().strip()}"


def write_tone(path):
    """Half a second of a sine tone as Ogg Vorbis, made by the media framework's own tool."""
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "num-buffers=5", "samplesperbuffer=4410", "!",
                    "audio/x-raw,rate=44100,channels=2", "!", "audioconvert", "!", "vorbisenc", "!", "oggmux", "!",
                    "filesink", f"location={path}"], check=True, stdout=subprocess.DEVNULL)


def write_remote_page(folder, server):
    """The address of webface's page from the network: a link to the object's
    function, and one to a page that is not there, at the page's top left."""
    links = ('<a href="ixo:showpage=remote" style="display:block;height:30px;background:#ddd">remote</a>'
             '<a href="/status/404" style="display:block;height:30px;margin-top:4px;background:#ddd">missing</a>')
    with open(os.path.join(folder, "remote.txt"), "w") as remote:
        remote.write(f"{server}/page?body={urllib.parse.quote(links)}")


@contextlib.contextmanager
def scratch_desktop():
    """A scratch folder and a Desktop working in it, not started yet. On leaving,
    also after a kill from the test runner, the desktop's servers and engines are
    ended and the folder removed."""
    work = tempfile.mkdtemp(prefix="ixo-desktop-")
    desktop = Desktop(work)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        yield desktop, work
    finally:
        desktop.stop()
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    engine, ixo, objects_dir, examples_dir = argv[1:5]
    chosen = argv[5:]

    if not tools_installed():
        return 1

    passed, failed = [], []
    with scratch_desktop() as (desktop, work), contextlib.ExitStack() as stack:
        packages = {}
        sources = {"ball": os.path.join(examples_dir, "ball")}
        sources.update({name: os.path.join(objects_dir, name) for name in sorted(os.listdir(objects_dir))})
        # The objects are built from copies, which get the pictures the test
        # makes; the source tree is left as it is.
        for name, folder in sources.items():
            copy = os.path.join(work, "sources", name)
            shutil.copytree(folder, copy)
            if name == "webface":
                write_remote_page(copy, start_loopback_server(stack))
            if name == "jukebox":
                write_tone(os.path.join(copy, "tone.ogg"))
            if name == "shapes":
                write_bmp(os.path.join(copy, "shape.bmp"),
                          [[SHAPE_COLOURS[letter] for letter in row] for row in SHAPE_PICTURE])
            packages[name] = os.path.join(work, name + ".ixo")
            subprocess.run([ixo, "build", copy, "-o", packages[name]], check=True, stdout=subprocess.DEVNULL)
        desktop.start()
        cases = Cases(desktop, engine, packages, work)
        names = [name for name in dir(Cases) if name.startswith("test_")]
        names.sort(key=lambda name: Cases.__dict__[name].__code__.co_firstlineno)
        unknown = [name for name in chosen if name not in names]
        if unknown:
            print(f"FAIL: no such case: {' '.join(unknown)}", flush=True)
            return 1
        for name in names:
            if chosen and name not in chosen:
                continue
            started = time.monotonic()
            try:
                getattr(cases, name)()
                passed.append(name)
                print(f"ok    {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as error:  # a failed case does not stop the others
                failed.append(name)
                print(f"FAIL  {name}: {error}", flush=True)
                if not isinstance(error, Failure):
                    traceback.print_exc()
    print(f"{len(passed)} passed, {len(failed)} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
