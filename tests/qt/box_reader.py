#!/usr/bin/python3
# box_reader.py APP TITLE: reads a message box of the program APP through the accessibility tree (AT-SPI),
# as a screen reader does: prints its text, then one line per button: "button<TAB>NAME<TAB>X<TAB>Y" (the
# centre on the screen). Waits at most 10 s for the box; exit 1 when it does not come.
import sys
import time

import pyatspi


def find(acc, role, name=None):
    try:
        if acc.getRoleName() == role and (name is None or acc.name == name):
            return [acc]
        found = []
        for i in range(acc.childCount):
            found += find(acc.getChildAtIndex(i), role, name)
        return found
    except Exception:  # a window that went away while read
        return []


def box(app_name, title):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == app_name:
            alerts = find(app, "alert", title)
            if alerts:
                return alerts[0]
    return None


def main():
    app_name, title = sys.argv[1], sys.argv[2]
    for _ in range(100):
        alert = box(app_name, title)
        if alert is not None and find(alert, "push button"):
            break
        time.sleep(0.1)
    else:
        print("no box titled %r from %r" % (title, app_name))
        return 1
    for label in find(alert, "label"):
        print(label.name)
    for button in find(alert, "push button"):
        x, y, w, h = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("button\t%s\t%d\t%d" % (button.name, x + w // 2, y + h // 2))
    return 0


sys.exit(main())
