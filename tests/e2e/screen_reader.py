#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of Godzinarz through AT-SPI.

names            prints role and name of every control of the main window
time-field       prints the time field's text and its value
windows          prints role and name of each window, and role and name of
                 each focused control
labels WINDOW    prints the text of each label shown in the window named
alert SECONDS    prints, for that long, each window that becomes active
                 or appears: role, name and description
"""
import sys

import pyatspi
from gi.repository import GLib


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "Godzinarz":
            return application
    sys.exit("Godzinarz is not on the accessibility bus")


def controls(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from controls(child)


def print_names():
    for window in program():
        if window.name == "Godzinarz wer. 1.1":
            print(f"{window.getRoleName()}\t{window.name}")
            for control in controls(window):
                print(f"{control.getRoleName()}\t{control.name}")


def print_time_field():
    for control in controls(program()):
        if control.getRoleName() == "spin button" and control.name == "Czas alarmu":
            text = control.queryText()
            print(text.getText(0, text.characterCount), control.queryValue().currentValue)
            return
    sys.exit("no time field")


def print_windows():
    for window in program():
        print(f"{window.getRoleName()}\t{window.name}")
        for control in controls(window):
            if control.getState().contains(pyatspi.STATE_FOCUSED):
                print(f"focused\t{control.getRoleName()}\t{control.name}")


def print_labels(window_name):
    for window in program():
        if window.name == window_name:
            for control in controls(window):
                if control.getRoleName() == "label" and control.getState().contains(pyatspi.STATE_SHOWING):
                    print(control.name)


def print_alerts(seconds):
    def noted(event):
        source = event.source
        print(f"{event.type}\t{source.getRoleName()}\t{source.name}\t{source.description}", flush=True)

    pyatspi.Registry.registerEventListener(noted, "window:activate", "object:state-changed:showing")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()


if sys.argv[1] == "names":
    print_names()
elif sys.argv[1] == "time-field":
    print_time_field()
elif sys.argv[1] == "windows":
    print_windows()
elif sys.argv[1] == "labels":
    print_labels(sys.argv[2])
else:
    print_alerts(float(sys.argv[2]))
