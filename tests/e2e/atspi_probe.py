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
"""
import json
import sys

import pyatspi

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


def main():
    if sys.argv[1:] == ["dump"]:
        dump()
    elif len(sys.argv) == 3 and sys.argv[1] == "press":
        print(press(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "attributes":
        print(json.dumps(attributes(sys.argv[2]), ensure_ascii=False))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
