"""What a screen reader's tools see of the running window, over AT-SPI.

Finds the program's window on the accessibility bus, checks that every push
button, check box, radio button and edit box has a name, lists the buttons,
checks that the window is a frame with the program's name, reads the Browse
list as a table (the Selected column in words), then presses "Play",
"Pause/Resume" and "Pause/Resume" again through the buttons' press action
while the test sound server records. The "Now playing" line must be
announced (a name or text change event) with the song's title. The position
and volume sliders must be sliders with their values and limits; each is
moved through its value interface (the song softer, the song further on)
and the changes announced. Ends with a press of "Close".

Usage: screen_reader_client.py RECORDING.raw
Exit 0 when everything held, 1 otherwise; says what it saw.
"""
import array
import os
import sys
import time

import pyatspi
from gi.repository import GLib

recording = sys.argv[1]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


def pump(seconds):
    """Lets AT-SPI events in while time passes."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Zarlo":
                return app
        pump(0.1)
    return None


def walk(node, out):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            out.append(child)
            walk(child, out)
    return out


def level(seconds):
    """The mean absolute sample of what the sink plays over the next seconds
    (44.1 kHz stereo 16-bit from the recording)."""
    start = os.path.getsize(recording)
    pump(seconds)
    with open(recording, "rb") as f:
        f.seek(start - start % 4)
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[: len(data) - len(data) % 2])
    return sum(abs(s) for s in samples) / max(1, len(samples)), len(samples) // 2


app = find_app()
if app is None:
    print("FAIL: the program is not on the accessibility bus")
    sys.exit(1)

windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
shown = [(w.getRoleName(), w.name) for w in windows]
check(shown == [("frame", "Zarlo")], "the window is a frame named Zarlo (%s)" % shown)
nodes = walk(app, [])
controls = {pyatspi.ROLE_PUSH_BUTTON: [], pyatspi.ROLE_CHECK_BOX: [], pyatspi.ROLE_RADIO_BUTTON: [],
            pyatspi.ROLE_TEXT: []}
for n in nodes:
    if n.getRole() in controls:
        controls[n.getRole()].append(n)
for role, found in controls.items():
    unnamed = [n for n in found if not n.name]
    check(found and not unnamed,
          "%d %s, %d without a name" % (len(found), pyatspi.Accessible.getRoleName(found[0]) if found else role,
                                        len(unnamed)))

buttons = {}
for b in controls[pyatspi.ROLE_PUSH_BUTTON]:
    buttons.setdefault(b.name, b)
print("buttons: " + ", ".join(sorted(buttons)), flush=True)
for name in ("Play", "Pause/Resume", "Stop", "Next song", "Add file(s)", "Play file(s)", "Configure", "About",
             "Help", "Close", "OK", "Cancel"):
    check(name in buttons, "a button named %r" % name)


def press(name):
    action = buttons[name].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "%r offers Press (%s)" % (name, ", ".join(names)))
    action.doAction(names.index("Press"))


tables = [n for n in nodes if n.getRole() == pyatspi.ROLE_TABLE]
check(len(tables) == 1, "one table (the Browse list)")
table = tables[0].queryTable()
columns = [table.getColumnDescription(c) for c in range(table.nColumns)]
cells = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)] for r in range(table.nRows)]
print("Browse list %r: columns %s, rows %s" % (tables[0].name, columns, cells), flush=True)
check(columns[:4] == ["Title", "Author", "Info", "Selected"], "the list's columns are named")
# The second song is selected; the row numbers of the hidden column stay unsaid.
check(cells == [["Tone", "Ann", "", "not selected", ""], ["Beep", "Bob", "", "selected", ""]],
      "the list's rows are read, the Selected column in words")

now_playing = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Now playing")]
check(len(now_playing) == 1, "the \"Now playing\" line is a label")
announced = []


def on_change(event):
    if event.source == now_playing[0]:
        text = event.any_data if isinstance(event.any_data, str) else event.source.name
        announced.append((event.type, text))


for kind in ("object:property-change:accessible-name", "object:text-changed"):
    pyatspi.Registry.registerEventListener(on_change, kind)

quiet, _ = level(0.5)
print("before Play: level %.1f" % quiet, flush=True)
press("Play")
pump(1.0)
playing, frames = level(1.0)
print("after Play: level %.1f over %d frames; line %r" % (playing, frames, now_playing[0].name), flush=True)
check(playing > 1000, "a song plays after Play")
check(now_playing[0].name.startswith('Now playing "Tone"'), "the line names the song")
check(any('Now playing "Tone"' in text for _, text in announced),
      "the line's change was announced (%d events, first %r)" % (len(announced), announced[:1]))

press("Pause/Resume")
pump(0.7)
paused, frames = level(1.0)
print("after Pause/Resume: level %.1f over %d frames" % (paused, frames), flush=True)
check(paused < 50, "silence after Pause/Resume")

press("Pause/Resume")
pump(0.7)
resumed, frames = level(1.0)
print("after Pause/Resume again: level %.1f over %d frames" % (resumed, frames), flush=True)
check(resumed > 1000, "the song plays again after a second Pause/Resume")

# The sliders, shown with the panel: their values and limits, and a value
# set through the interface does what the hand does.
sliders = {n.name: n for n in walk(app, []) if n.getRole() == pyatspi.ROLE_SLIDER}
check(sorted(sliders) == ["Position", "Volume"], "the two sliders are sliders (%s)" % sorted(sliders))
values = {}


def on_value(event):
    if event.source in sliders.values():
        values.setdefault(event.source.name, []).append(event.source.queryValue().currentValue)


pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
volume = sliders["Volume"].queryValue()
print("Volume: %s..%s at %s" % (volume.minimumValue, volume.maximumValue, volume.currentValue), flush=True)
check((volume.minimumValue, volume.maximumValue, volume.currentValue) == (0, 65535, 65535),
      "the volume slider reads 0..65535 at 65535")
position = sliders["Position"].queryValue()
print("Position: %s..%s at %s" % (position.minimumValue, position.maximumValue, position.currentValue), flush=True)
check(position.minimumValue == 0 and 28 <= position.maximumValue <= 31 and 1 <= position.currentValue <= 10,
      "the position slider reads 0 to the song's 30 seconds, a few seconds in")
loud, _ = level(1.0)
volume.currentValue = 16384
pump(1.5)
soft, frames = level(1.0)
print("volume set to a quarter: level %.1f, before %.1f" % (soft, loud), flush=True)
check(volume.currentValue == 16384 and 0 < soft < loud * 0.6, "the volume set through its interface softens the song")
position.currentValue = 20
pump(1.2)
print("position set to 20: now %s" % position.currentValue, flush=True)
check(20 <= position.currentValue <= 22, "the position set through its interface moves the song there")
print("value changes announced: %s" % values, flush=True)
check(16384 in values.get("Volume", []) and any(v >= 20 for v in values.get("Position", [])),
      "the sliders' changes are announced")

press("Close")
sys.exit(1 if failures else 0)
