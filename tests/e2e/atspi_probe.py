#!/usr/bin/python3
"""Reads or presses the window's controls on the accessibility bus, as a
screen reader would. Run as its own process with the session's environment
(the bus address), so that every reading starts from a fresh registry:

  atspi_probe.py dump        one JSON object a line for each accessible object:
                             role, name, description, text, showing
  atspi_probe.py press NAME  presses the control whose accessible description
                             is NAME; prints "pressed" or why not
  atspi_probe.py attributes NAME
                             one JSON object: the text attributes of that
                             control's first character, as getAttributeRun
                             gives them with the defaults, and the run's
                             start and end
  atspi_probe.py actions NAME
                             one JSON list: the names of that control's actions
  atspi_probe.py children NAME
                             one JSON object a line for each child of that
                             control: role, name, selected
  atspi_probe.py choose NAME INDEX
                             presses child INDEX of that control (a page tab);
                             prints "pressed" or why not
  atspi_probe.py watch NAME SECONDS
                             prints "listening" once it listens, then, after
                             SECONDS, one JSON list of the name and text change
                             events that that control sent
"""
import json
import sys

import pyatspi
from gi.repository import GLib

APP_NAME = "xinghengyi"
MAX_DEPTH = 12


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP_NAME:
            yield app


def children(obj):
    for i in range(obj.childCount):
        try:
            yield obj.getChildAtIndex(i)
        except Exception:  # an object may go away while it is walked
            continue


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except Exception:  # no text interface
        return ""


def showing(obj):
    try:
        return obj.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(obj, depth=0):
    """Every object below obj, each once, as (object, depth)."""
    if obj is None or depth > MAX_DEPTH:
        return
    yield obj
    for child in children(obj):
        yield from walk(child, depth + 1)


def row(obj):
    return {"role": obj.getRoleName(), "name": obj.name or "",
            "description": obj.description or "", "text": text_of(obj),
            "showing": showing(obj)}


def dump():
    for app in applications():
        for obj in walk(app):
            try:
                print(json.dumps(row(obj), ensure_ascii=False))
            except Exception:  # gone while it was read
                continue


def description(obj):
    try:
        return obj.description
    except Exception:  # gone while it was read
        return None


def press(name):
    for app in applications():
        for obj in walk(app):
            if description(obj) != name:
                continue
            action = obj.queryAction()
            names = [action.getName(k) for k in range(action.nActions)]
            for k, action_name in enumerate(names):
                if action_name.lower() in ("press", "click"):
                    action.doAction(k)
                    return "pressed"
            return f"no press action, only {names}"
    return "not found"


def find(name):
    for app in applications():
        for obj in walk(app):
            if description(obj) == name:
                return obj
    return None


def attributes(name):
    obj = find(name)
    if obj is None:
        return {"error": "not found"}
    attrs, start, end = obj.queryText().getAttributeRun(0, True)
    pairs = dict(item.split(":", 1) for item in attrs)
    return {"attributes": pairs, "start": start, "end": end}


def actions(name):
    obj = find(name)
    if obj is None:
        return ["not found"]
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(k) for k in range(action.nActions)]


def child_rows(name):
    obj = find(name)
    for child in children(obj) if obj is not None else ():
        selected = child.getState().contains(pyatspi.STATE_SELECTED)
        print(json.dumps({"role": child.getRoleName(), "name": child.name or "",
                          "selected": selected}, ensure_ascii=False))


def choose(name, index):
    obj = find(name)
    if obj is None or index >= obj.childCount:
        return "not found"
    action = obj.getChildAtIndex(index).queryAction()
    for k in range(action.nActions):
        if action.getName(k).lower() in ("press", "click"):
            action.doAction(k)
            return "pressed"
    return "no press action"


WATCHED = ("object:property-change:accessible-name", "object:text-changed")


def watch(name, seconds):
    seen = []

    def heard(event):
        try:
            if event.source.description == name:
                seen.append(str(event.type))
        except Exception:  # gone while it was read
            pass

    pyatspi.Registry.registerEventListener(heard, *WATCHED)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("listening", flush=True) and False)
    pyatspi.Registry.start()
    print(json.dumps(seen))


def main():
    if sys.argv[1:] == ["dump"]:
        dump()
    elif len(sys.argv) == 3 and sys.argv[1] == "actions":
        print(json.dumps(actions(sys.argv[2])))
    elif len(sys.argv) == 3 and sys.argv[1] == "children":
        child_rows(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "choose":
        print(choose(sys.argv[2], int(sys.argv[3])))
    elif len(sys.argv) == 4 and sys.argv[1] == "watch":
        watch(sys.argv[2], float(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "press":
        print(press(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "attributes":
        print(json.dumps(attributes(sys.argv[2]), ensure_ascii=False))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
