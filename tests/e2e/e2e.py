#!/usr/bin/python3
"""End-to-end run of the real binary on a virtual X display.

Opens the window on its own Xvfb display and accessibility bus, and checks
what only a real X server shows: the title, the client size, the centring,
the stay-on-top and fixed-size hints; then types and clicks like a user,
reads the captions back through the accessibility interface, closes the
window and expects exit code 0. Controls are found by name in the program's
own description (xhy_describe). Everything is bounded in time and stops by
itself. Each check prints one line; the exit code is 1 when any failed.

usage: e2e.py [--emulator COMMAND] [--short] BINARY DESCRIBE_TOOL [SCREENSHOT_DIR]

--emulator runs the binary and the tool through COMMAND (split like a shell
line), for a program built for another processor; --short runs only the
checks that a port must pass: the window and its title, the four levels for
typed figures, the clean close.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import time

from desktop import PROBE, SCREEN_H, SCREEN_W, SYSTEM_PYTHON, Desktop, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "describe"))
from window_table import WindowTable  # noqa: E402

# A point on each header of the advanced tab, from the tab's top left: the
# headers lie side by side in the 23-pixel strip at its top.
TAB_HEADERS = ((69, 12), (209, 12))
# The fund-flow inputs, and the hint that C = 12 (band 4) gives.
FUND_FLOW_INPUTS = (("收盘价", "10"), ("换手率", "12"), ("流通盘", "1"))
FUND_FLOW_HINT = "偏离青岚线，谨慎！咨询！"
LEVELS = {"高抛极限": "10.53", "高抛正常": "11.28", "低吸正常": "9.04", "低吸极限": "8.41"}
# The faces that 微软雅黑 and 方正喵呜体 are drawn in, their pixel sizes 20
# and 21 in points at 96 dpi, and the colours: 生命线 yellow on black, the
# band-4 hint green. Each run covers the whole text.
ATTRIBUTES = {
    "生命线": {"attributes": {"family-name": "Droid Sans Fallback", "size": "15",
                           "weight": "400", "fg-color": "255,255,0", "bg-color": "0,0,0"},
            "start": 0, "end": 2},
    "透明标签31": {"attributes": {"family-name": "AR PL UKai CN", "size": "15.75",
                              "weight": "400", "fg-color": "0,255,0"},
               "start": 0, "end": len(FUND_FLOW_HINT)},
}
ALL_LEVELS = "高抛极限\t10.53\n高抛正常\t11.28\n低吸正常\t9.04\n低吸极限\t8.41"


class Run:
    """What the checks share: the table, the desktop and what was seen."""

    def __init__(self, table, desktop, shots):
        self.table, self.desktop, self.shots = table, desktop, shots
        self.geometry, self.props = {}, ""

    def shot(self, name):
        if self.shots:
            self.desktop.screenshot(os.path.join(self.shots, name + ".png"))

    def click(self, control):
        self.desktop.click(self.table.centre(control))

    def type_into(self, control, text):
        self.click(control)
        self.desktop.type_text(text)

    def accessible(self):
        """Accessible objects by description (the control's name): role, name, text, showing."""
        rows = {}
        for line in self.desktop.probe("dump").splitlines():
            row = json.loads(line)
            rows.setdefault(row["description"], row)
        return rows

    def accessible_row(self, control):
        return self.accessible().get(control, {})


CHECKS = []


def check(essential=False):
    """Registers a check, in definition order. A check returns (ok, detail);
    when an essential one fails, the checks after it are not run."""
    def register(function):
        function.essential = essential
        CHECKS.append(function)
        return function
    return register


@check(essential=True)
def the_window_appears(run):
    found = run.desktop.find_window("星衡仪")
    time.sleep(1.0)
    if found:
        info = run.desktop.x("xwininfo", "-id", str(found))
        pattern = r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)"
        run.geometry = {k: int(v) for k, v in re.findall(pattern, info)}
        run.props = run.desktop.x("xprop", "-id", str(found))
        run.shot("e2e_start")
    return bool(found), f"window {found}"


@check()
def the_client_area_has_the_described_size(run):
    w, h = run.table.window["client_width"], run.table.window["client_height"]
    got = (run.geometry.get("Width"), run.geometry.get("Height"))
    return got == (w, h), f"{w} x {h} expected, {got[0]} x {got[1]}"


@check()
def the_window_is_centred_on_the_screen(run):
    # No window manager: the frame that the window is drawn for (borders and
    # title bar) centres the outer rectangle.
    border, above = run.table.frame()
    w, h = run.table.window["width"], run.table.window["height"]
    want = ((SCREEN_W - w) // 2 + border, (SCREEN_H - h) // 2 + above)
    got = (run.geometry.get("Absolute upper-left X"), run.geometry.get("Absolute upper-left Y"))
    return got == want, f"client at {want} expected, {got}"


@check()
def the_title_is_exactly_as_given(run):
    name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', run.props)
    got = name.group(1) if name else None
    return got == run.table.window["title"], repr(got)


@check()
def the_stay_on_top_hint_is_set(run):
    return "_NET_WM_STATE_ABOVE" in run.props, "_NET_WM_STATE_ABOVE"


@check()
def the_fixed_size_hint_is_the_client_size(run):
    hints = run.desktop.x("xprop", "-id", str(run.desktop.wid), "WM_NORMAL_HINTS")
    size = f"{run.table.window['client_width']} by {run.table.window['client_height']}"
    ok = f"minimum size: {size}" in hints and f"maximum size: {size}" in hints
    return ok, f"minimum = maximum = {size}"


@check()
def the_window_icon_is_set(run):
    return "_NET_WM_ICON(CARDINAL)" in run.props, "_NET_WM_ICON"


@check()
def the_accessibility_bus_lists_the_controls(run):
    listed = wait_for(lambda: "高抛极限" in run.accessible(), 20, 1.0)
    return bool(listed), "高抛极限 among them"


@check()
def typed_figures_give_the_four_levels(run):
    run.type_into("生命线", "10")
    run.type_into("持股线", "8")
    run.click("超级按钮1")
    rows = run.accessible()
    got = {name: rows.get(name, {}).get("name") for name in LEVELS}
    return got == LEVELS, f"got {got}"


@check()
def the_typed_figures_are_in_the_boxes(run):
    rows = run.accessible()
    got = (rows.get("生命线", {}).get("text"), rows.get("持股线", {}).get("text"))
    return got == ("10", "8"), f"生命线, 持股线: {got}"


@check()
def the_push_button_can_be_pressed_through_accessibility(run):
    for control, text in FUND_FLOW_INPUTS:
        run.type_into(control, text)
    said = run.desktop.probe("press", "按钮1").strip()
    time.sleep(0.5)
    run.shot("e2e_after")
    return said == "pressed", f"按钮1: {said}"


@check()
def the_fund_flow_hint_shows(run):
    got = run.accessible_row("透明标签31").get("name")
    return got == FUND_FLOW_HINT, f"透明标签31: {got!r}"


@check()
def screen_readers_get_the_drawn_faces_and_colours(run):
    got = {name: json.loads(run.desktop.probe("attributes", name)) for name in ATTRIBUTES}
    return got == ATTRIBUTES, f"got {got}"


@check()
def the_levels_copied_from_the_menu_reach_another_client(run):
    # The second entry, 复制全部结果, chosen with the keys; xclip reads the
    # selection from the running program.
    run.desktop.click(run.table.centre("高抛极限"), button=3)
    time.sleep(0.5)
    run.shot("e2e_copy_menu")
    run.desktop.keys("Down", "Down", "Return")
    got = run.desktop.clipboard()
    running = run.desktop.app.poll() is None
    return got == ALL_LEVELS and running, f"clipboard {got!r}, running: {running}"


@check()
def the_super_button_is_a_push_button(run):
    role = run.accessible_row("超级按钮1").get("role")
    return role == "push button", f"超级按钮1: {role!r}"


@check()
def the_link_labels_are_links_with_a_press(run):
    got = {name: (run.accessible_row(name).get("role"),
                  "press" in [a.lower() for a in json.loads(run.desktop.probe("actions", name))])
           for name in ("透明标签29", "透明标签30")}
    return all(got[name] == ("link", True) for name in got), f"role, press: {got}"


@check()
def the_advanced_tab_lists_its_two_pages(run):
    rows = [json.loads(line) for line in run.desktop.probe("children", "高级选择夹1").splitlines()]
    pages = [(r["role"], r["name"], r["selected"]) for r in rows if r["role"] == "page tab"]
    want = [("page tab", "K线在0.500上方", True), ("page tab", "K线在0.500下方", False)]
    return pages == want, f"pages {pages}"


@check()
def a_page_chosen_through_accessibility_shows(run):
    said = run.desktop.probe("choose", "高级选择夹1", "1").strip()
    time.sleep(0.3)
    hidden = not run.accessible_row("生命线").get("showing", True)
    said_back = run.desktop.probe("choose", "高级选择夹1", "0").strip()
    time.sleep(0.3)
    shown = run.accessible_row("生命线").get("showing", False)
    return said == said_back == "pressed" and hidden and shown, \
        f"{said}, 生命线 hidden: {hidden}; {said_back}, shown again: {shown}"


def select_tab(run, index):
    x, y = run.table.origin("高级选择夹1")
    dx, dy = TAB_HEADERS[index]
    run.desktop.click((x + dx, y + dy))
    time.sleep(0.3)


@check()
def the_second_tab_hides_the_support_page(run):
    select_tab(run, 1)
    run.shot("e2e_second_tab")
    showing = run.accessible_row("生命线").get("showing", True)
    return not showing, f"生命线 showing: {showing}"


@check()
def the_first_tab_shows_it_again(run):
    select_tab(run, 0)
    showing = run.accessible_row("生命线").get("showing", False)
    return showing, f"生命线 showing: {showing}"


@check()
def a_changed_level_is_announced(run):
    # Last but the close: it changes the figures that the checks before read.
    watcher = subprocess.Popen([SYSTEM_PYTHON, PROBE, "watch", "高抛极限", "5"],
                               env=run.desktop.env, stdout=subprocess.PIPE, text=True)
    try:
        watcher.stdout.readline()  # listening
        time.sleep(0.5)
        run.type_into("生命线", "5")
        run.click("超级按钮1")
        out, _ = watcher.communicate(timeout=20)
    finally:
        if watcher.poll() is None:
            watcher.kill()
    lines = out.strip().splitlines()
    heard = json.loads(lines[-1]) if lines else []
    return "object:property-change:accessible-name" in heard, f"高抛极限 sent {heard}"


@check()
def closing_the_window_ends_the_process_with_0(run):
    run.desktop.close_window()
    try:
        code = run.desktop.app.wait(timeout=10)
    except Exception:  # still running: the desktop's close stops it
        code = None
    return code == 0, f"exit code {code}"


def run_checks(run, checks):
    """Runs the checks in order, prints one line each; returns how many failed
    and how many were not run."""
    failed = 0
    for i, function in enumerate(checks):
        name = function.__name__.replace("_", " ")
        try:
            ok, detail = function(run)
        except Exception as error:  # a broken check is a failed one
            ok, detail = False, f"{type(error).__name__}: {error}"
        print(f"{'ok  ' if ok else 'FAIL'} {name} ({detail})", flush=True)
        failed += not ok
        if not ok and function.essential:
            return failed, len(checks) - i - 1
    return failed, 0


SHORT = (the_window_appears, the_title_is_exactly_as_given,
         the_accessibility_bus_lists_the_controls, typed_figures_give_the_four_levels,
         closing_the_window_ends_the_process_with_0)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--short", action="store_true")
    parser.add_argument("binary")
    parser.add_argument("tool")
    parser.add_argument("shots", nargs="?")
    args = parser.parse_args()
    emulator = shlex.split(args.emulator)
    checks = list(SHORT) if args.short else CHECKS
    table = WindowTable.from_tool(args.tool, emulator)
    with Desktop(os.path.abspath(args.binary), emulator) as desktop:
        failed, not_run = run_checks(Run(table, desktop, args.shots), checks)
    if not_run:
        print(f"{not_run} checks not run: they need what failed")
    print(f"{failed} check(s) failed" if failed else f"all {len(checks)} checks passed")
    sys.exit(1 if failed else 0)

if __name__ == "__main__":
    main()
