#!/usr/bin/env python3
"""The built program as a screen reader meets it: over the AT-SPI bus, under Xvfb and a D-Bus
session of its own. Reads the names, roles and descriptions of the window's push buttons and
boxes (a box by the label it is labelled by), and the order Tab walks through the window.

Then the profile picker by keyboard alone: every piece named, a profile chosen in another
category and one inside a group panel, Escape; and a batch: the bar's value text while it runs,
the pause button's name and state while paused, the summary told at the end.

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
    # Names change while the program runs (the pause button's); read them afresh, not from the
    # client's cache, which only events no listener here asks for would update.
    try:
        app.clearCache()
    except Exception:
        pass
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


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def wait_focus(app, name, timeout=5):
    """The focused object once it is named `name` (or whatever has the focus at the timeout)."""
    end = time.time() + timeout
    node = None
    while time.time() < end:
        node = focused(app)
        if node is not None and spoken(node) == name:
            return node
        time.sleep(0.1)
    return node


def wait_for(predicate, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def named_labels(app):
    names = set()
    for node in walk(app):
        try:
            if node.getRoleName() == "label":
                names.add(node.name)
        except Exception:
            continue
    return names


def start(edition, home, args=()):
    env = dict(os.environ)
    env.update({
        "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "VC_PROMPT_LOG": os.path.join(home, "prompts.log"), "VC_SHELL_LOG": os.path.join(home, "shell.log"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
    })
    env.pop("QT_QPA_PLATFORM", None)
    return subprocess.Popen([os.path.join(PROGRAM_DIR, edition)] + list(args), env=env)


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
        # Stop, Pause and Stop Playing are disabled until something runs; Tab passes over them,
        # and over the play bar while nothing plays.
        disabled = {"Play Position"}
        play_bar = found.get(("slider", "Play Position"))
        check(play_bar is not None and not play_bar.getState().contains(pyatspi.STATE_FOCUSABLE),
              "the play bar is no Tab stop while nothing plays")
        for name in ("Function", "Stop", "Pause", "Pause Playing", "Stop Playing"):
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
        picker_by_keyboard(app)
    finally:
        program.terminate()
        program.wait(15)


def to_profile_button(app):
    for _ in range(30):
        if spoken(focused(app)) == "Choose Profile":
            return True
        key("Tab")
        time.sleep(0.15)
    return spoken(focused(app)) == "Choose Profile"


def picker_by_keyboard(app):
    check(to_profile_button(app), "Tab reaches Choose Profile")
    key("space")
    node = wait_focus(app, "ASF-Advanced Streaming Format")
    check(spoken(node) == "ASF-Advanced Streaming Format", "opening the picker focuses the current profile (%r)" % spoken(node))
    check(node is not None and node.getRoleName() == "push button", "a profile is a push button")
    check(node is not None and node.description == "*.asf", "a profile is described by its output (%r)" % (node and node.description))

    # Every piece in sight is named and can take the focus.
    found = objects(app)
    categories = ["General Video", "General Audio", "iPod", "iPhone", "GPhone", "Apple TV", "PSP / PS3", "Xbox 360",
                  "Mobile Phones", "Pocket PC", "Media Players", "HD Video", "Flash Video"]
    for name in categories + ["AVI Video Formats", "MPEG Video Formats", "MP4 Video Formats", "MKV Video Formats",
                              "WMV-Windows Media Video", "Next"]:
        piece = found.get(("push button", name))
        check(piece is not None, "a picker piece named %r" % name)
        if piece is not None:
            check(piece.getState().contains(pyatspi.STATE_FOCUSABLE), "%r can take the focus" % name)
    check(found[("push button", "AVI Video Formats")].description == "Group: DivX, XviD, H.264, ...",
          "a group opener is described by its group")
    nameless = [role for (role, name), node in found.items() if role == "push button" and not name and showing(node)]
    check(not nameless, "no nameless button in sight while the picker is open")

    # Another category: Left to the column, Down to General Audio, Right into it, the second profile.
    for k, expect in (("Left", "General Video"), ("Down", "General Audio"), ("Right", "AAC-Advanced Audio Coding"),
                      ("Down", "AC3-Dolby Dingtal AC-3")):
        key(k)
        check(spoken(wait_focus(app, expect)) == expect, "%s reaches %r" % (k, expect))
    key("Return")
    check(spoken(wait_focus(app, "Choose Profile")) == "Choose Profile", "choosing gives the focus back to the button")
    check(wait_for(lambda: "AC3-Dolby Dingtal AC-3(*.ac3)" in named_labels(app)), "the chosen profile reads AC3")

    # Inside a group panel.
    key("space")
    for k, expect in (("space", None), ("Left", "General Audio"), ("Up", "General Video"),
                      ("Right", "ASF-Advanced Streaming Format"), ("Down", "AVI Video Formats"),
                      ("Right", "AVI - H264 Movie"), ("Down", "AVI - DivX Movie")):
        if expect is None:
            check(spoken(wait_focus(app, "AC3-Dolby Dingtal AC-3")) == "AC3-Dolby Dingtal AC-3", "reopened on AC3")
            continue
        key(k)
        check(spoken(wait_focus(app, expect)) == expect, "%s reaches %r" % (k, expect))
    key("Return")
    check(spoken(wait_focus(app, "Choose Profile")) == "Choose Profile", "back on the button after the group")
    check(wait_for(lambda: "AVI - DivX Movie(*.avi)" in named_labels(app)), "the chosen profile reads AVI - DivX")

    # Escape closes unchosen; the focus comes back and the pieces are gone from sight.
    key("space")
    wait_focus(app, "AVI - DivX Movie")
    key("Down")
    wait_focus(app, "AVI - XviD Movie")
    key("Escape")
    check(spoken(wait_focus(app, "Choose Profile")) == "Choose Profile", "Escape gives the focus back")
    check(wait_for(lambda: not showing(objects(app).get(("push button", "General Video")))), "Escape closes the picker")
    check("AVI - DivX Movie(*.avi)" in named_labels(app), "Escape chose nothing")


def batch_speaks(home):
    """A running, paused and ended batch over AT-SPI."""
    clip = os.path.join(home, "clip.mp4")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc=size=640x480:rate=25:duration=120", "-f", "lavfi", "-i", "sine=duration=120",
                    "-c:v", "mpeg4", "-q:v", "5", "-c:a", "aac", "-shortest", clip], check=True)
    program = start("Video Converter", home, [clip])
    try:
        app = find_app(program.pid)
        check(app is not None, "the program appears on the AT-SPI bus")
        if app is None:
            return

        def button(name):
            found = objects(app)
            return found.get(("push button", name))

        def bar():
            return objects(app).get(("progress bar", "Conversion Progress"))

        def enabled(node):
            return node is not None and node.getState().contains(pyatspi.STATE_ENABLED)

        convert = wait_for(lambda: button("Convert"), 20)
        check(wait_for(lambda: any(r == "table cell" or r == "tree item" for r, _ in objects(app)), 20),
              "the clip is listed")
        time.sleep(1)
        convert.queryAction().doAction(0)

        # Paused at once: the button reads Resume, pressed; the bar says so.
        pause = wait_for(lambda: button("Pause") if enabled(button("Pause")) else None, 20)
        check(pause is not None, "the pause button while running")
        if pause is not None:
            pause.queryAction().doAction(0)
            resume = wait_for(lambda: button("Resume"), 10)
            check(resume is not None, "the pause button is named Resume while paused (%r)"
                  % [n for r, n in objects(app) if "button" in r and n in ("Pause", "Resume")])
            if resume is not None:
                state = resume.getState()
                check(state.contains(pyatspi.STATE_PRESSED), "Resume shows as pressed")
                check(wait_for(lambda: bar() is not None and "Paused" in bar().description, 5),
                      "the bar's value text says Paused (%r)" % (bar() and bar().description))
                resume.queryAction().doAction(0)
                check(wait_for(lambda: button("Pause"), 5) is not None, "the button reads Pause again")

        # Running: the bar's value text gives the percentage and the remaining time.
        progress = wait_for(lambda: bar() if bar() is not None and "Remaining about" in bar().description else None, 40)
        check(progress is not None, "the bar is named and its value text tells the remaining time (%r)"
              % (bar() and bar().description))
        if progress is not None:
            check(progress.description.split("%")[0].isdigit(), "the value text starts with a percentage (%r)"
                  % progress.description)
        stop = button("Stop")
        check(stop is not None, "the stop button while running")
        if stop is not None:
            stop.queryAction().doAction(0)
        summary = wait_for(lambda: objects(app).get(("status bar", "0 converted, 0 failed, 1 stopped")), 20)
        check(summary is not None, "the end summary is told through a status object (%r)"
              % [n for r, n in objects(app) if r == "status bar"])
    finally:
        program.terminate()
        program.wait(15)


def main():
    with tempfile.TemporaryDirectory() as home:
        file_edition(home)
    with tempfile.TemporaryDirectory() as home:
        batch_speaks(home)
    if FAILURES:
        print("%d failure(s)" % len(FAILURES))
        return 1
    print("all AT-SPI checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
