#!/usr/bin/env python3
"""The built program as a screen reader meets it: over the AT-SPI bus, under Xvfb and a D-Bus
session of its own. Reads the names, roles and descriptions of the window's push buttons and
boxes (a box by the label it is labelled by), and the order Tab walks through the window.

Usage: tst_atspi.py PROGRAM_DIR   (run under dbus-run-session and xvfb-run)
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

PROGRAM_DIR = sys.argv[1]
FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what, flush=True)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find_app(pid, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.3)
    return None


def objects(app):
    found = {}
    for node in walk(app):
        try:
            role = node.getRoleName()
            name = node.name
        except Exception:
            continue
        found.setdefault((role, name), node)
    return found


def focused(app):
    for node in walk(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def start(edition, home):
    env = dict(os.environ)
    env.update({
        "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_STATE_HOME": os.path.join(home, "state"),
        "VC_PROMPT_LOG": os.path.join(home, "prompts.log"), "VC_SHELL_LOG": os.path.join(home, "shell.log"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    })
    env.pop("QT_QPA_PLATFORM", None)
    return subprocess.Popen([os.path.join(PROGRAM_DIR, edition)], env=env)


def spoken(node):
    """What a screen reader announces first: a box's caption (the label it is labelled by)."""
    if node is None:
        return None
    try:
        if node.getRoleName() == "combo box":
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    return relation.getTarget(0).name
    except Exception:
        pass
    return node.name


def tab_walk(app, presses):
    """The name focused first, then those Tab reaches, in order."""
    names = [spoken(focused(app))]
    for _ in range(presses):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        node = None
        end = time.time() + 5
        while time.time() < end:
            node = focused(app)
            if node is not None and spoken(node) != names[-1]:
                break
            time.sleep(0.1)
        names.append(spoken(node))
    return names


def file_edition(home):
    program = start("Video Converter", home)
    try:
        app = find_app(program.pid)
        check(app is not None, "the program appears on the AT-SPI bus")
        if app is None:
            return
        # The window shows its face once the first show has run.
        end = time.time() + 20
        found = {}
        while time.time() < end:
            found = objects(app)
            if ("push button", "Add Files") in found:
                break
            time.sleep(0.3)

        # Every object that acts: a push button named by its label (or, for a picture, by what it
        # does), described by its hint.
        buttons = {
            "Add Files": "Click the button to add video files.",
            "Add Folder": "Click the button to add the folder that contains video files.",
            "Remove": "Click the button to remove video from list.",
            "Clear": "Click the button to clear video from list.",
            "Convert": "Click the button, you can convert to the video format you need.",
            "Stop": "Click the button to stop converting.",
            "Pause": "Click the button to pause converting; click it again to resume.",
            "Choose Profile": "Click the Profile combobox to change the output format.",
            "Browse": "Click the button to change the target folder.",
            "Open Output Folder": "Click the button to open the target folder.",
            "Play": "Click the button to play.",
            "Pause Playing": "Click the button to pause.",
            "Stop Playing": "Click the button to stop playing.",
            "File": "", "Settings": "", "Help": "", "Minimize": "", "Close": "",
        }
        for name, hint in buttons.items():
            node = found.get(("push button", name))
            check(node is not None, "a push button named %r" % name)
            if node is not None and hint:
                check(node.description == hint, "%r is described by its hint (%r)" % (name, node.description))
        # A box reads its item as its name; its caption is the label it is labelled by.
        labels = {}
        for (role, text), node in found.items():
            if role != "combo box":
                continue
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    labels[relation.getTarget(0).name] = text
        print("boxes by their labels:", labels, flush=True)
        for name in ("Video Size", "Video Quality", "Audio Quality", "Function"):
            check(name in labels, "a combo box labelled %r" % name)
        check(labels.get("Video Quality") == "The Original Video Quliay", "the video quality box reads its item")
        check(("slider", "Play Position") in found, "the play bar is a slider")
        check(("text", "Output Folder") in found or ("entry", "Output Folder") in found, "the output folder box is named")

        # Tab: the commands under the list, the profile, the option boxes from the top down, the
        # output folder, the preview, the menu tabs, the window's buttons (the list is hidden
        # while it is empty).
        expected = ["Add Files", "Add Folder", "Remove", "Clear", "Convert", "Stop", "Pause", "Choose Profile",
                    "Function", "Video Size", "Video Quality", "Audio Quality", "Output Folder", "Browse",
                    "Open Output Folder", "Play", "Pause Playing", "Stop Playing", "Play Position", "File", "Settings",
                    "Help", "Minimize", "Close"]
        # Stop, Pause and Stop Playing are disabled until something runs; Tab passes over them.
        disabled = set()
        for name in ("Function", "Stop", "Pause", "Pause Playing", "Stop Playing", "Play Position"):
            node = found.get(("push button", name)) or found.get(("slider", name)) or found.get(("combo box", name))
            if node is not None and not node.getState().contains(pyatspi.STATE_ENABLED):
                disabled.add(name)
        expected = [n for n in expected if n not in disabled]
        # The keyboard goes to the program's window (there is no window manager to give it).
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Video Converter$",
                        "windowfocus", "--sync"], check=False, timeout=20)
        reached = tab_walk(app, len(expected))
        check(reached[:len(expected)] == expected, "Tab order %r, expected %r" % (reached, expected))
        check(reached[len(expected)] == expected[0], "Tab comes round to the first again (%r)" % reached[-1])
    finally:
        program.terminate()
        program.wait(15)


def main():
    with tempfile.TemporaryDirectory() as home:
        file_edition(home)
    if FAILURES:
        print("%d failure(s)" % len(FAILURES))
        return 1
    print("all AT-SPI checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
