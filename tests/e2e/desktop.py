"""A private desktop for one run of the program: a virtual X display (Xvfb),
an accessibility bus (a D-Bus session) and the program itself, with the X
tools that look at its window and drive it like a user. Everything is
bounded in time, and closing the desktop stops whatever is still running."""
import contextlib
import ctypes
import os
import re
import signal
import subprocess
import time

SCREEN_W, SCREEN_H = 1280, 1024
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")
# The system's interpreter, the one that has pyatspi, whichever runs this.
SYSTEM_PYTHON = "/usr/bin/python3"


def run(*args, env=None, timeout=10):
    return subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True).stdout


def wait_for(predicate, seconds, step=0.1):
    """The first true value of predicate() within the time, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


def ask_to_close(display, wid):
    """Asks a window to close as a window manager does (WM_DELETE_WINDOW),
    through just enough Xlib."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display.encode())
    if not d:
        raise RuntimeError("cannot open display " + display)
    event = _ClientMessage(type=33, window=wid, format=32)  # 33: ClientMessage
    event.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)  # data[1] 0: CurrentTime
    union = (ctypes.c_long * 24)()  # an XEvent is a union of this size
    ctypes.memmove(union, ctypes.byref(event), ctypes.sizeof(event))
    x.XSendEvent(d, wid, 0, 0, union)
    x.XFlush(d)
    x.XCloseDisplay(d)


def start_xvfb(stack):
    """Xvfb on a display number it picks itself and reports once it is ready."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             f"{SCREEN_W}x{SCREEN_H}x24", "-noreset", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    stack.callback(stop, xvfb)
    os.close(write_fd)
    number = b""
    end = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < end:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip().isdigit():
        raise RuntimeError("Xvfb did not start")
    return f":{int(number)}"


def start_bus(stack, env):
    """A private D-Bus session for the accessibility bus; its address goes into env."""
    out = run("dbus-launch", "--sh-syntax", env=env)
    address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']+)'", out)
    pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out)
    if address:
        env["DBUS_SESSION_BUS_ADDRESS"] = address.group(1)
    if pid:
        stack.callback(kill_quietly, int(pid.group(1)))


def kill_quietly(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait(timeout=5)


class Desktop:
    """The program on its own display and bus; `with Desktop(binary) as d:`.
    An emulator, when given, is the start of the program's command line."""

    def __init__(self, binary, emulator=()):
        self.binary = binary
        self.emulator = list(emulator)
        self.stack = contextlib.ExitStack()
        self.app = None
        self.wid = None

    def __enter__(self):
        self.display = start_xvfb(self.stack)
        runtime = os.environ.get("XDG_RUNTIME_DIR", f"/tmp/xhy-e2e-{os.getpid()}")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_RUNTIME_DIR=runtime)
        start_bus(self.stack, self.env)
        self.app = subprocess.Popen(self.emulator + [self.binary], env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self.stack.callback(stop, self.app)
        return self

    def __exit__(self, *exc):
        self.stack.close()

    def x(self, *args, timeout=10):
        """Runs an X tool (xdotool, xprop, xwininfo, import) on the display."""
        return run(*args, env=self.env, timeout=timeout)

    def find_window(self, title_part, seconds=15):
        found = wait_for(lambda: self.x("xdotool", "search", "--onlyvisible", "--name",
                                        title_part).split(), seconds)
        self.wid = int(found[0]) if found else None
        return self.wid

    def click(self, point, button=1):
        x, y = point
        self.x("xdotool", "mousemove", "--window", str(self.wid), str(x), str(y), "click",
               str(button))
        time.sleep(0.2)

    def keys(self, *names):
        self.x("xdotool", "key", "--delay", "60", *names)
        time.sleep(0.2)

    def clipboard(self):
        """The CLIPBOARD selection as its owner offers it in UTF-8."""
        return self.x("xclip", "-o", "-selection", "clipboard", "-target", "UTF8_STRING")

    def type_text(self, text):
        self.x("xdotool", "type", "--delay", "40", text)
        time.sleep(0.2)

    def screenshot(self, path):
        if path:
            self.x("import", "-window", "root", path, timeout=20)

    def probe(self, *args):
        return run(SYSTEM_PYTHON, PROBE, *args, env=self.env, timeout=20)

    def close_window(self):
        ask_to_close(self.display, self.wid)
