#!/usr/bin/python3
"""End-to-end run of the real binary on a virtual X display.

Starts Xvfb (-noreset) on a free display number and a private D-Bus session
for the accessibility bus, opens the window, and checks what only a real X
server shows: the title, the client size, the centring, the stay-on-top and
fixed-size hints; then types and clicks like a user, reads the captions back
through the accessibility interface, closes the window and expects exit code 0.
Everything is bounded in time and stops by itself.

usage: e2e.py BINARY [SCREENSHOT_DIR]
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

SCREEN_W, SCREEN_H = 1280, 1024
TITLE = "T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*args, env=None, timeout=10):
    return subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True).stdout


def wait_for(predicate, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


class XDisplay:
    """Just enough Xlib through ctypes to ask a window to close as a window
    manager does (WM_DELETE_WINDOW)."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    def __init__(self, name):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.d = self.x.XOpenDisplay(name.encode())
        if not self.d:
            raise SystemExit("cannot open display " + name)

    def close_window(self, wid):
        ev = XDisplay.ClientMessage()
        ev.type = 33  # ClientMessage
        ev.window = wid
        ev.message_type = self.x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        ev.format = 32
        ev.data[0] = self.x.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        ev.data[1] = 0  # CurrentTime
        buf = (ctypes.c_long * 24)()
        ctypes.memmove(buf, ctypes.byref(ev), ctypes.sizeof(ev))
        self.x.XSendEvent(self.d, wid, 0, 0, buf)
        self.x.XFlush(self.d)


def accessible_texts(env):
    """Names and texts of the window's accessible objects, read by a helper
    process on the accessibility bus: one 'role|name|description|text' line each."""
    script = r'''
import pyatspi, sys
def walk(o, depth=0):
    if depth > 12: return
    try:
        role = o.getRoleName(); name = o.name or ""; desc = o.description or ""
    except Exception:
        return
    text = ""
    try:
        showing = o.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        showing = False
    try:
        t = o.queryText(); text = t.getText(0, t.characterCount)
    except Exception:
        pass
    print(f"{role}|{name}|{desc}|{text}|{int(showing)}")
    for i in range(o.childCount):
        try: walk(o.getChildAtIndex(i), depth + 1)
        except Exception: pass
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "xinghengyi":
        walk(app)
'''
    out = run("/usr/bin/python3", "-c", script, env=env, timeout=20)
    rows = {}
    for line in out.splitlines():
        parts = line.split("|")
        if len(parts) == 5:
            rows.setdefault(parts[2], []).append((parts[0], parts[1], parts[3], parts[4] == "1"))
    return rows


def press_accessible(env, description):
    """Presses the control whose accessible description is its name, through
    its accessible action, as a screen reader would."""
    script = r'''
import pyatspi, sys
want = sys.argv[1]
def find(o, depth=0):
    if o is None or depth > 12: return None
    try:
        if o.description == want: return o
        for i in range(o.childCount):
            hit = find(o.getChildAtIndex(i), depth + 1)
            if hit is not None: return hit
    except Exception:
        return None
    return None
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "xinghengyi":
        hit = find(app)
        if hit is not None:
            action = hit.queryAction()
            names = [action.getName(k) for k in range(action.nActions)]
            for k, n in enumerate(names):
                if n.lower() in ("press", "click"):
                    action.doAction(k); print("pressed"); sys.exit(0)
            print("actions:", names); sys.exit(0)
print("not found")
'''
    out = run("/usr/bin/python3", "-c", script, description, env=env, timeout=20).strip()
    if out != "pressed":
        print("     press through accessibility:", out)
    return out == "pressed"


def main():
    binary = os.path.abspath(sys.argv[1])
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    # Xvfb picks a free display number itself and reports it once it is ready.
    read_fd, write_fd = os.pipe()
    procs = []
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                             "-noreset", "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    procs.append(xvfb)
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
        xvfb.kill()
        raise SystemExit("Xvfb did not start")
    display = f":{int(number)}"
    env = dict(os.environ, DISPLAY=display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR", f"/tmp/xhy-e2e-{os.getpid()}"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    bus_pid = None
    try:
        bus = run("dbus-launch", "--sh-syntax", env=env)
        m = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']+)'", bus)
        p = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", bus)
        if m:
            env["DBUS_SESSION_BUS_ADDRESS"] = m.group(1)
        bus_pid = int(p.group(1)) if p else None

        app = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(app)
        wid = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "星衡仪", env=env).split(), 15)
        check(bool(wid), "the window appears")
        if not wid:
            return
        wid = int(wid[0])
        time.sleep(1.0)

        info = run("xwininfo", "-id", str(wid), env=env)
        geo = {k: int(v) for k, v in re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info)}
        check(geo.get("Width") == 634 and geo.get("Height") == 597, f"client area 634 x 597 ({geo.get('Width')} x {geo.get('Height')})")
        # No window manager: the frame drawn for (3-pixel borders, 19-pixel caption) centres the 640 x 622 outer rectangle.
        x0, y0 = (SCREEN_W - 640) // 2 + 3, (SCREEN_H - 622) // 2 + 22
        check(geo.get("Absolute upper-left X") == x0 and geo.get("Absolute upper-left Y") == y0,
              f"centred on the screen at ({x0}, {y0}) ({geo.get('Absolute upper-left X')}, {geo.get('Absolute upper-left Y')})")
        props = run("xprop", "-id", str(wid), env=env)
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
        check(name is not None and name.group(1) == TITLE, "title exactly as given")
        check("_NET_WM_STATE_ABOVE" in props, "stay-on-top hint (_NET_WM_STATE_ABOVE)")
        hints = run("xprop", "-id", str(wid), "WM_NORMAL_HINTS", env=env)
        check("minimum size: 634 by 597" in hints and "maximum size: 634 by 597" in hints,
              "fixed-size hint (minimum = maximum = 634 x 597)")
        check("_NET_WM_ICON(CARDINAL)" in props, "window icon set")

        def click(x, y):
            run("xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1", env=env)
            time.sleep(0.2)

        def type_text(s):
            run("xdotool", "type", "--delay", "40", s, env=env)
            time.sleep(0.2)

        if shots:
            run("import", "-window", "root", os.path.join(shots, "e2e_start.png"), env=env, timeout=20)
        # The support page lies at window (-6, 45).
        click(-6 + 262 + 20, 45 + 40 + 12)
        type_text("10")
        click(-6 + 262 + 20, 45 + 143 + 12)
        type_text("8")
        click(-6 + 274 + 36, 45 + 88 + 20)
        # The fund-flow panel lies at (0, 259): closing price 10, turnover 12, tradable 1.
        click(167 + 20, 259 + 6 + 12)
        type_text("10")
        click(167 + 20, 259 + 35 + 12)
        type_text("12")
        click(167 + 20, 259 + 64 + 12)
        type_text("1")
        rows = wait_for(lambda: (lambda r: r if "高抛极限" in r else None)(accessible_texts(env)), 20, 1.0) or {}
        check(bool(rows), "the accessibility bus lists the window's controls")
        # 按钮1 pressed through the accessibility interface, as a screen reader would.
        check(bool(rows) and press_accessible(env, "按钮1"), "按钮1 can be pressed through accessibility")
        time.sleep(0.5)
        if shots:
            run("import", "-window", "root", os.path.join(shots, "e2e_after.png"), env=env, timeout=20)
        rows = accessible_texts(env) if rows else rows
        if rows:
            def name_of(control):
                return rows.get(control, [("", "", "", False)])[0][1]

            def text_of(control):
                return rows.get(control, [("", "", "", False)])[0][2]

            for control, expected in (("高抛极限", "10.53"), ("高抛正常", "11.28"), ("低吸正常", "9.04"),
                                      ("低吸极限", "8.41")):
                check(name_of(control) == expected, f"{control} reads {expected!r} ({name_of(control)!r})")
            check(text_of("生命线") == "10" and text_of("持股线") == "8", "the typed figures are in the boxes")
            check(name_of("透明标签31") != "", f"the fund-flow hint shows ({name_of('透明标签31')!r})")
            check(rows.get("超级按钮1", [("", "", "", False)])[0][0] == "push button", "超级按钮1 is a push button")
            check(rows.get("透明标签29", [("", "", "", False)])[0][0] == "label", "透明标签29 is a label")

        # The second tab shows an empty page and hides the support page; the first brings it back.
        click(200, 34)
        time.sleep(0.3)
        if shots:
            run("import", "-window", "root", os.path.join(shots, "e2e_second_tab.png"), env=env, timeout=20)
        rows = accessible_texts(env)
        check(not rows.get("生命线", [("", "", "", True)])[0][3], "the second tab hides the support page")
        click(60, 34)
        time.sleep(0.3)
        rows = accessible_texts(env)
        check(rows.get("生命线", [("", "", "", False)])[0][3], "the first tab shows it again")

        XDisplay(display).close_window(wid)
        try:
            code = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, f"closing the window ends the process with exit code 0 ({code})")
    finally:
        if bus_pid:
            try:
                os.kill(bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait(timeout=5)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
