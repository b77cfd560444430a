#!/usr/bin/env python3
"""Reads the running program over the AT-SPI bus as a screen reader (Orca) does.

Usage: screen-reader.py <process id>

Prints, a line each: "card: <name>" of the first card's staff, "row: <name>" of
every candidate row of the standing motive editor, then "ready" with its event
listeners in place. Once the program's edit position is heard renaming itself,
"listening"; then, when a notification shows (as Orca speaks one),
"announced: <name>" and the first card's staff again, and it ends. After 30 s
without the announcement it prints "timeout" and ends with status 1.
"""

import sys

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 30
FIRST_CARD = "Sentence 1, phrase A, motive 1:"


def say(line):
    print(line, flush=True)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def find(root, role, test):
    for node in descendants(root):
        if node.getRole() == role and test(node.name or ""):
            return node
    return None


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    app = None
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.get_process_id() == pid:
            app = candidate
    if app is None:
        say("no application of process %d on the bus" % pid)
        return 1

    card = find(app, pyatspi.ROLE_CANVAS, lambda name: name.startswith(FIRST_CARD))
    if card is None:
        say("no card")
        return 1
    say("card: " + card.name)
    rows = find(app, pyatspi.ROLE_LIST, lambda name: name == "Note rows")
    if rows is None:
        say("no note rows")
        return 1
    for i in range(rows.childCount):
        row = rows.getChildAtIndex(i)
        if row.getRole() == pyatspi.ROLE_LIST_ITEM:
            say("row: " + row.name)

    result = {"status": 1, "listening": False}

    def on_event(event):
        source = event.source
        role = source.getRole()
        if event.type.startswith("object:property-change:accessible-name") and role != pyatspi.ROLE_NOTIFICATION:
            if not result["listening"]:
                result["listening"] = True
                say("listening")
            return
        if role == pyatspi.ROLE_NOTIFICATION and event.type.startswith("object:state-changed:showing") \
                and event.detail1 == 1:
            say("announced: " + source.name)
            say("card: " + card.name)
            result["status"] = 0
            pyatspi.Registry.stop()

    def on_timeout():
        say("timeout")
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing",
                                           "object:property-change:accessible-name")
    GLib.timeout_add_seconds(TIMEOUT_S, on_timeout)
    say("ready")
    pyatspi.Registry.start()
    return result["status"]


if __name__ == "__main__":
    sys.exit(main())
