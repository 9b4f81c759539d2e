#!/usr/bin/env python3
"""Lists every include in src/ and decoder/ that runs from a lower layer to a
higher one, or from a plain C++ layer into a Qt one. Prints one line per such
include (file:line: from -> to) and exits 1 when there is any.

Usage: check-layers.py [SOURCE_ROOT]   (default: the folder above this script)

The layers, lowest first. A file belongs to the longest folder of the table
that holds it; it may include its own layer and any lower one.

  decoder/api      the decoder module's contract header: the engine and the
                   module's rooms include it
  src/common       text table, text helpers, files
  src/skin         the skin's pictures, constants and widgets (Qt; only common
                   below it, so every other Qt part can use it)
  src/platform     operating-system services (Qt; only common below it)
  src/library      the song record and the library of songs
  src/media        tags, MPEG frames, song details, import (makes songs)
  src/settings     the settings file
  src/export       playlist and HTML writers
  src/player       the player engine, playback control, queue
  src/media/ui     cover pictures decoded on a worker thread, painted (Qt)
  src/library/ui   the Browse list widget, the details box (Qt)
  src/player/ui    slider, gauge, media keys (Qt)
  src/app          the program, the main window and its pages (app/pages use
                   the window's shared state and host interface; the window
                   builds the pages: one layer)

  decoder/sources, decoder/sinks, decoder/worker, decoder (the exports)

The plain C++ layers (common, library, media, settings, export, player and
the decoder's rooms) include nothing from a Qt layer (skin, platform, the ui
folders, app), whatever their order.
"""

import os
import re
import sys

LAYERS = [
    "decoder/api",
    "src/common",
    "src/skin",
    "src/platform",
    "src/library",
    "src/media",
    "src/settings",
    "src/export",
    "src/player",
    "src/media/ui",
    "src/library/ui",
    "src/player/ui",
    "src/app",
    "decoder/sources",
    "decoder/sinks",
    "decoder/worker",
    "decoder",
]
QT_LAYERS = {"src/skin", "src/platform", "src/media/ui", "src/library/ui", "src/player/ui", "src/app"}
RANK = {layer: rank for rank, layer in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The longest layer folder that holds path (a path from the source root), or None."""
    best = None
    for layer in LAYERS:
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def include_target(name):
    """The root-relative path an include names: folders are named from src/ or from the root."""
    return name if name.startswith("decoder/") else "src/" + name


def wrong_includes(root):
    found = []
    for top in ("src", "decoder"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/")
                source = layer_of(path)
                if source is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = layer_of(include_target(match.group(1)))
                        if target is None or target == source:
                            continue
                        upward = RANK[target] > RANK[source]
                        into_qt = source not in QT_LAYERS and target in QT_LAYERS
                        if upward or into_qt:
                            found.append(f"{path}:{number}: {source} -> {target} ({match.group(1)})")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"check-layers: no src/ under {root}", file=sys.stderr)
        return 2
    found = wrong_includes(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) run against the layer order", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
