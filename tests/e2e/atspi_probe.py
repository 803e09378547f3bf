#!/usr/bin/python3
"""Prints, as JSON, what a screen reader sees of the running applications whose name holds
argv[1]: every accessible object with its role, name, description and states. Runs on the
system's Python, where gi's Atspi lives (gir1.2-atspi-2.0)."""

import json
import sys

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = {"focused": Atspi.StateType.FOCUSED, "showing": Atspi.StateType.SHOWING,
          "active": Atspi.StateType.ACTIVE}


def describe(accessible, depth=0):
    states = accessible.get_state_set()
    node = {"role": accessible.get_role_name(), "name": accessible.get_name() or "",
            "description": accessible.get_description() or "", "children": []}
    node.update({key: states.contains(state) for key, state in STATES.items()})
    if depth < 16:
        for i in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(i)
            if child is not None:
                node["children"].append(describe(child, depth + 1))
    return node


def main():
    wanted = sys.argv[1].lower()
    desktop = Atspi.get_desktop(0)
    apps = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and wanted in (app.get_name() or "").lower():
            apps.append(describe(app))
    print(json.dumps(apps))


if __name__ == "__main__":
    main()
