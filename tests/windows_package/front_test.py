#!/usr/bin/python3
"""The installer and the uninstaller over a running 星衡仪, as a user meets
them: under wine, with a window manager (openbox), on an X display of its own.

The program's window stays above all others. The installer is started while
it runs: its question must be the window on top (the window manager's
stacking order) and the active one; answering it closes the program, which
ends with exit code 0, and the wizard follows in front. The pages are gone
through with the keyboard to the finish page, whose "run" box starts the
installed program. The uninstaller then meets the same program running and
asks the same way before it removes what the install made.

usage: front_test.py INSTALLER PROGRAM [--lang zh|en] [--dpi N] [--shots DIR]
PROGRAM is the executable the installer holds; --dpi sets the prefix's
screen density (192: 200 %); --shots writes a picture of the screen at every
question and page into DIR.
"""
import argparse
import contextlib
import os
import subprocess
import sys
import tempfile
import time
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package_test import INSTALL_DIR, TITLE as PROGRAM_TITLE, Wine, failures, report  # noqa: E402
from desktop import ask_to_close, start_xvfb, stop, wait_for  # noqa: E402

# The wizard's caption in each language, as the installer's language files give it.
CAPTIONS = {"zh": ("星衡仪 1.2.0 安装", "星衡仪 1.2.0 卸载"),
            "en": ("星衡仪 1.2.0 Setup", "星衡仪 1.2.0 Uninstall")}
LOCALES = {"zh": "zh_CN.UTF-8", "en": "C.UTF-8"}
# The install's pages after the welcome page, each reached with Enter (the
# default button) on the one before; the files are copied on the way from
# the folder page to the finish page.
PAGES = ("components", "folder", "finish")
# The faces wine's dialogs fall back to, given a Chinese face to link to so
# that the pictures can be read (a fresh prefix draws Chinese as boxes).
DIALOG_FACES = ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif")


class LocalWine(Wine):
    """Wine in the wizard's language (wine takes it from the locale's name,
    generated or not); the X tools in C.UTF-8, which they need to match
    names in UTF-8."""

    def x(self, *args):
        return subprocess.run(args, env=dict(self.env, LC_ALL="C.UTF-8"), timeout=10,
                              capture_output=True, text=True).stdout


class Screen:
    """The display seen through the window manager: stacking, focus, pictures."""

    def __init__(self, wine, shots):
        self.wine, self.shots, self.count = wine, shots, 0

    def stacking(self):
        """Client windows from the bottom to the top, as the window manager stacks them."""
        out = self.wine.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()
                if w.startswith("0x")]

    def active(self):
        out = self.wine.x("xprop", "-root", "_NET_ACTIVE_WINDOW")
        words = out.split()
        return int(words[-1], 16) if words and words[-1].startswith("0x") else None

    def named(self, name):
        """The managed windows whose title (_NET_WM_NAME, UTF-8) is name. In a
        locale glibc lacks, wine writes WM_NAME, which xdotool matches, as
        question marks."""
        out = self.wine.x("xprop", "-root", "_NET_CLIENT_LIST")
        found = []
        for w in out.split("#", 1)[-1].replace(",", " ").split():
            if w.startswith("0x"):
                title = self.wine.x("xprop", "-id", w, "-notype", "_NET_WM_NAME")
                # a page may add a blank subtitle to the caption
                if title.split(" = ", 1)[-1].strip().strip('"').strip() == name:
                    found.append(int(w, 16))
        return found

    def titles(self):
        out = self.wine.x("xprop", "-root", "_NET_CLIENT_LIST")
        return [self.wine.x("xprop", "-id", w, "-notype", "_NET_WM_NAME").strip()
                for w in out.split("#", 1)[-1].replace(",", " ").split() if w.startswith("0x")]

    def program(self, seconds=30):
        found = wait_for(lambda: self.named(PROGRAM_TITLE), seconds)
        return found[0] if found else None

    def picture(self):
        return subprocess.run(["import", "-window", "root", "rgb:-"],
                              env=dict(self.wine.env, LC_ALL="C.UTF-8"),
                              capture_output=True, timeout=20).stdout

    def settled(self, seconds=15):
        """Waits until the screen stays the same for half a second."""
        last = [self.picture()]

        def same():
            time.sleep(0.5)
            now = self.picture()
            still = now == last[0]
            last[0] = now
            return still
        return wait_for(same, seconds, step=0)

    def shot(self, name):
        if self.shots:
            self.count += 1
            path = os.path.join(self.shots, f"{self.count:02d}-{name}.png")
            self.wine.x("import", "-window", "root", path)

    def hover_selected(self):
        """For the pictures: the mouse from the selected component (the first,
        drawn in the selection's blue) to the one below it, whose description
        the page then shows."""
        out = subprocess.run(["convert", "x:root", "-fill", "black", "+opaque", "#3096FA",
                              "-fill", "white", "-opaque", "#3096FA", "-trim", "info:-"],
                             env=dict(self.wine.env, LC_ALL="C.UTF-8"), capture_output=True,
                             text=True, timeout=20).stdout
        place = out.split()[3] if len(out.split()) > 3 else ""
        if place.count("+") == 2:
            x, y = (int(v) for v in place.split("+")[1:])
            # a few moves, as a hand makes them, down to the next component
            for dy in (8, 18, 25, 28):
                self.wine.x("xdotool", "mousemove", str(x + 40), str(y + dy))
                time.sleep(0.3)
            self.settled()

    def key(self, wid, name):
        """A key pressed in the window as a user does it: the window made
        active, then the key to the focus (xdotool's --window sends the
        event, which wine takes in a way of its own)."""
        self.wine.x("xdotool", "windowactivate", "--sync", str(wid))
        self.wine.x("xdotool", "key", name)

    def press_and_wait(self, wid, key, seconds=30):
        """Presses a key in the window and waits until the screen has changed and settled."""
        before = self.picture()
        self.key(wid, key)
        changed = wait_for(lambda: self.picture() != before, seconds, step=0.3)
        self.settled()
        return bool(changed)


def question_in_front(screen, caption, program_wid, what):
    """The question's window: on top of the program's and the active one."""
    found = wait_for(lambda: [w for w in screen.named(caption) if w != program_wid], 30)
    if not report(bool(found), f"{what}: the question appears"):
        return None
    box = found[0]
    # The window manager may take a moment to stack a newly mapped window.
    order = wait_for(lambda: (lambda s: s if box in s and program_wid in s and
                              s.index(box) > s.index(program_wid) else None)(screen.stacking()), 5)
    stack = screen.stacking()
    print(f"     {what}: stacking from the bottom {[hex(w) for w in stack]}, the question "
          f"{hex(box)}, the program {hex(program_wid)}")
    report(order is not None, f"{what}: the question is stacked above the program's window",
           f"stacking {[hex(w) for w in stack]}, question {hex(box)}, program {hex(program_wid)}")
    report(wait_for(lambda: screen.active() == box, 5) is not None,
           f"{what}: the question is the active window", hex(screen.active() or 0))
    return box


def answer_ok(screen, box, program, what):
    """Enter on the question (OK is its default): the program ends with 0."""
    screen.key(box, "Return")
    try:
        code = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        code = None
    report(code == 0, f"{what}: OK closes the running program with exit code 0", str(code))


def wizard_in_front(screen, caption, box, what):
    """The wizard after the question: a window of its own (the question came
    before any page), on top."""
    found = wait_for(lambda: [w for w in screen.named(caption) if w != box], 30)
    if not report(bool(found), f"{what}: the wizard goes on", "windows: " + ", ".join(screen.titles())):
        return None
    wid = found[0]
    report(box not in screen.named(caption), f"{what}: the question was a window before the wizard's")
    report(wait_for(lambda: screen.stacking()[-1:] == [wid], 5) is not None,
           f"{what}: the wizard is the top window", str(screen.stacking()))
    return wid


def over_the_program(screen, stack, wine, exe, caption, running, program_wid, what, lang,
                     first_page):
    """Starts `exe` over the running program: its question comes in front, OK
    ends the program, and the wizard comes in front at `first_page`. The
    wizard's window, or None when a step fails."""
    process = wine.start(exe)
    stack.callback(stop, process)
    box = question_in_front(screen, caption, program_wid, what)
    if box is None:
        return None
    screen.shot(f"{lang}-{what}-question")
    answer_ok(screen, box, running, what)
    wizard = wizard_in_front(screen, caption, box, what)
    if wizard is None:
        return None
    screen.settled()
    screen.shot(f"{lang}-{what}-{first_page}")
    return process, wizard


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("installer")
    parser.add_argument("program")
    parser.add_argument("--lang", choices=sorted(CAPTIONS), default="zh")
    parser.add_argument("--dpi", type=int)
    parser.add_argument("--shots")
    args = parser.parse_args()
    setup_caption, uninstall_caption = CAPTIONS[args.lang]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    with contextlib.ExitStack() as stack:
        root = tempfile.mkdtemp(prefix="xhy-front-")
        stack.callback(shutil.rmtree, root, ignore_errors=True)
        display = start_xvfb(stack)
        wine = LocalWine(root, display)
        wine.env["LC_ALL"] = LOCALES[args.lang]
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=wine.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stack.callback(stop, wm)
        if not report(wait_for(lambda: "window id" in wine.x(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 15) is not None,
                "the window manager runs"):
            return 1
        stack.callback(wine.stop)
        wine.boot()
        link = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"
        for face in DIALOG_FACES:
            wine.run("reg", "add", link, "/v", face, "/t", "REG_MULTI_SZ", "/d",
                     "wqy-microhei.ttc,WenQuanYi Micro Hei", "/f")
        if args.dpi:
            wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                     "REG_DWORD", "/d", str(args.dpi), "/f")
            wine.run("wineboot", "--restart")
        screen = Screen(wine, args.shots)

        # The installer over the running program.
        running = wine.start(args.program)
        stack.callback(stop, running)
        program_wid = screen.program()
        if not report(program_wid is not None, "the program runs"):
            return 1
        started = over_the_program(screen, stack, wine, args.installer, setup_caption, running,
                                   program_wid, "install", args.lang, "welcome")
        if started is None:
            return 1
        setup, wizard = started
        program = wine.host(f"{INSTALL_DIR}\\xinghengyi.exe")
        for page in PAGES:
            report(screen.press_and_wait(wizard, "Return"), f"install: Enter leads to the {page} page")
            if page == "finish":
                report(wait_for(lambda: os.path.isfile(wine.host(f"{INSTALL_DIR}\\uninstall.exe")),
                                30) is not None, "install: the files are installed")
                screen.settled()
            screen.shot(f"{args.lang}-install-{page}")
            if page == "components" and args.shots:
                screen.hover_selected()
                screen.shot(f"{args.lang}-install-components-description")
        report(os.path.isfile(program), "install: the program is installed")

        # Finish with "run" ticked: the installed program starts.
        screen.key(wizard, "Return")
        try:
            report(setup.wait(timeout=30) == 0, "install: the installer ends with 0")
        except subprocess.TimeoutExpired:
            report(False, "install: the installer ends")
        started = screen.program()
        if report(started is not None, "install: the finish page starts the program"):
            ask_to_close(display, started)
            wait_for(lambda: not screen.named(PROGRAM_TITLE), 20)

        # The uninstaller over the running program.
        running = wine.start(f"{INSTALL_DIR}\\xinghengyi.exe")
        stack.callback(stop, running)
        program_wid = screen.program()
        if not report(program_wid is not None, "the installed program runs"):
            return 1
        started = over_the_program(screen, stack, wine, f"{INSTALL_DIR}\\uninstall.exe",
                                   uninstall_caption, running, program_wid, "uninstall", args.lang,
                                   "confirm")
        if started is None:
            return 1
        _, wizard = started
        report(screen.press_and_wait(wizard, "Return"), "uninstall: Enter uninstalls")
        report(wait_for(lambda: not os.path.exists(program), 30) is not None,
               "uninstall: the program is removed")
        time.sleep(1)
        screen.shot(f"{args.lang}-uninstall-done")
        screen.key(wizard, "Return")
        report(wait_for(lambda: not screen.named(uninstall_caption), 20) is not None,
               "uninstall: the wizard closes")
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
