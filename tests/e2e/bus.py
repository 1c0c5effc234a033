#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What an assistive tool reads of the program on the accessibility bus.
#   bus.py PID focus      the focused object: its role and name
#   bus.py PID status     each status field: name=value, one a line
#   bus.py PID lines NAME the text of the object named NAME, its lines
#   bus.py PID tree       every object: depth, role, name
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, depth=0):
    yield depth, node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def value_of(node):
    text = text_of(node)
    return text if text is not None else ""


def main():
    pid, what = int(sys.argv[1]), sys.argv[2]
    app = application(pid)
    if app is None:
        sys.exit(f"no application of process {pid} on the accessibility bus")
    if what == "tree":
        for depth, node in walk(app):
            print("  " * depth + f"{node.get_role_name()} '{node.get_name()}' {value_of(node)[:60]!r}")
    elif what == "focus":
        for _, node in walk(app):
            if node.get_name() and node.get_state_set().contains(Atspi.StateType.FOCUSED):
                print(f"{node.get_role_name()}: {node.get_name()}")
    elif what == "status":
        for _, node in walk(app):
            if node.get_name() == "Status bar":
                for i in range(node.get_child_count()):
                    field = node.get_child_at_index(i)
                    if field is not None and field.get_name():
                        print(f"{field.get_name()}={value_of(field)}")
    elif what == "lines":
        for _, node in walk(app):
            if node.get_name() == sys.argv[3]:
                print(value_of(node))
                break
    else:
        sys.exit(f"unknown question {what}")


main()
