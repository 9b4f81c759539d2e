#!/usr/bin/env python3
"""Random input against the real program on its own X server.

Started by scripts/monkey.sh (which starts the test sound server). Sends
clicks on the skin's buttons and the list, keys, typed text, slider and
window drags, file drops (XDND, as a file manager sends them), and answers
the file dialogs with existing files, missing names, folders or Escape. Fails (exit 1) when the program is gone without a
clean exit, writes a sanitizer report, does not answer a ping of its window
for 5 s, or shows a box that Return/Escape do not take away. Prints the seed
and the count of every kind of action.
"""
import argparse
import ctypes
import ctypes.util
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Places inside the 550x380 window: the page area starts at (57, 87); the
# tables are the pages' button tables (src/app/pages/*.cpp) moved by that.
PAGE = (57, 87)
PANEL = (PAGE[0] + 23, PAGE[1] + 134)  # the player panel on the Browse page
BROWSE_BUTTONS = {
    "bt11": (3, 168), "bt12": (409, 168), "Image1": (3, 190), "Image2": (40, 190),
    "Image21": (60, 190), "Image3": (104, 190), "Image15": (152, 190), "bt16": (172, 190),
    "Image5": (192, 190), "Image16": (212, 190), "btShowQ": (260, 190), "btClearSel": (280, 190),
    "Image7": (316, 190), "Image6": (336, 190), "Image10": (356, 190), "Image8": (389, 190),
    "Image9": (409, 190),
}
# The other pages: add/edit, configuration, export, about (their OK/Cancel
# share places with the Browse page's last buttons).
PAGE_BUTTONS = {
    "folderBT1": (404, 95), "folderBT2": (388, 143), "Image13": (410, 190), "Image12": (390, 190),
    # options: configuration op1..op5, export oph1..oph5
    "op1": (184, 49), "op2": (184, 67), "op3": (408, 31), "op4": (408, 49), "op5": (184, 31),
    "oph1": (384, 55), "oph2": (384, 73), "oph3": (384, 91), "oph4": (160, 55), "oph5": (160, 73),
    # line edits: add page, configuration page, export page
    "eFilePath": (100, 10), "eTitle": (100, 34), "eAuthor": (100, 58), "eAdd": (100, 82),
    "eFolder1": (100, 106), "eFolder2": (100, 130), "eFolder3": (100, 154),
    "ope1": (172, 98), "ope2": (172, 122), "ope3": (172, 144), "eName": (68, 146),
}
DIALOG_BUTTONS = {"Image15", "Image6", "Image7", "folderBT1", "folderBT2"}
PANEL_BUTTONS = {"bp1": (1, 11), "bp2": (21, 11), "bp3": (41, 11), "bp4": (61, 11), "btMini": (375, 0)}
MARKS = {"btHelp": (447, 72), "btMin": (461, 72)}
CLOSE_MARK = (475, 72, 13, 13)
LIST = (PAGE[0] + 3, PAGE[1] + 3, 426, 160)  # the list (the player panel covers its foot while shown)
SLIDERS = {"position": (PANEL[0] + 86, PANEL[1] + 21, 200, 14), "volume": (PANEL[0] + 296, PANEL[1] + 21, 86, 14)}
FILE_DIALOGS = {"Add file(s)", "Load library", "Save library", "Save list as", "Alternative player"}
PROGRESS_TITLES = {"Adding files"}
KEYS = ["Up", "Down", "Left", "Right", "Home", "End", "Prior", "Next", "Return", "space", "Delete",
        "BackSpace", "Escape", "Tab", "shift+Tab", "Insert", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+z",
        "F1", "F5", "alt+F4", "a", "z", "1", "shift+Down", "shift+Up", "ctrl+Home", "ctrl+End"]
TYPED = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_,;'()[]&%$#!~"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "WARNING: ThreadSanitizer", "ERROR: UndefinedBehaviorSanitizer", "SUMMARY: ")


class Failure(Exception):
    pass


# ---------------------------------------------------------------------------
# A small Xlib client: window positions and the _NET_WM_PING round trip,
# which the program's GUI thread answers (a WM's way to find a hung window).

class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XSelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class XSelection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessage), ("xselectionrequest", XSelectionRequest),
                ("xselection", XSelection), ("pad", ctypes.c_long * 24)]


class X:
    ClientMessage = 33
    SelectionRequest = 30
    SelectionNotify = 31
    StructureNotifyMask = 1 << 17
    SubstructureNotifyMask = 1 << 19

    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.POINTER(XEvent)]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        self.lib.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        self.lib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.lib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetImage.restype = ctypes.c_void_p
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XGetPixel.restype = ctypes.c_ulong
        self.lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        # Xlib's own error handler ends the process: a request about a window
        # that the program has just destroyed (it is closing) would end the
        # monkey without its report. Errors are counted instead; the
        # requests that may meet a gone window look at the count.
        self.errors = 0
        self._on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(self._count_error)
        self.lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.lib.XSetErrorHandler(ctypes.cast(self._on_error, ctypes.c_void_p))
        self.source = 0
        self.dpy = self.lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise Failure("cannot open display " + display)
        self.root = self.lib.XDefaultRootWindow(self.dpy)
        self.protocols = self.lib.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.lib.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        self.lib.XSelectInput(self.dpy, self.root, self.StructureNotifyMask | self.SubstructureNotifyMask)
        self.token = 1000

    def _count_error(self, display, event):
        self.errors += 1
        return 0

    def atom(self, name):
        return self.lib.XInternAtom(self.dpy, name.encode(), 0)

    def client_message(self, to, kind, data):
        ev = XEvent()
        ev.xclient.type = self.ClientMessage
        ev.xclient.window = to
        ev.xclient.message_type = self.atom(kind)
        ev.xclient.format = 32
        for i, v in enumerate(data):
            ev.xclient.l[i] = v
        self.lib.XSendEvent(self.dpy, to, 0, 0, ctypes.byref(ev))
        self.lib.XFlush(self.dpy)

    def drop_files(self, target, x, y, uris, timeout=5.0):
        """Drops text/uri-list on the window target at root position x, y by
        the drag-and-drop protocol a file manager speaks (XDND 5). Returns
        what happened: "dropped", "refused" or "no answer"."""
        if not self.source:
            self.source = self.lib.XCreateSimpleWindow(self.dpy, self.root, 0, 0, 1, 1, 0, 0, 0)
        uri_list = self.atom("text/uri-list")
        payload = "".join(u + "\r\n" for u in uris).encode()
        self.lib.XSetSelectionOwner(self.dpy, self.atom("XdndSelection"), self.source, 0)
        self.client_message(target, "XdndEnter", [self.source, 5 << 24, uri_list, 0, 0])
        self.client_message(target, "XdndPosition", [self.source, 0, (x << 16) | y, 0, self.atom("XdndActionCopy")])
        status = self.wait_for("XdndStatus", uri_list, payload, timeout)
        if status is None:
            self.client_message(target, "XdndLeave", [self.source, 0, 0, 0, 0])
            return "no answer"
        if not status.l[1] & 1:
            self.client_message(target, "XdndLeave", [self.source, 0, 0, 0, 0])
            return "refused"
        self.client_message(target, "XdndDrop", [self.source, 0, 0, 0, 0])
        return "dropped" if self.wait_for("XdndFinished", uri_list, payload, timeout) else "no answer"

    def wait_for(self, kind, uri_list, payload, timeout):
        """Waits for the client message kind, handing out the dragged data to
        whoever asks for it meanwhile."""
        wanted = self.atom(kind)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while self.lib.XPending(self.dpy):
                ev = XEvent()
                self.lib.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == self.ClientMessage and ev.xclient.message_type == wanted:
                    return ev.xclient
                if ev.type == self.SelectionRequest:
                    self.answer_request(ev.xselectionrequest, uri_list, payload)
            time.sleep(0.01)
        return None

    def answer_request(self, req, uri_list, payload):
        reply = XEvent()
        reply.xselection.type = self.SelectionNotify
        reply.xselection.requestor = req.requestor
        reply.xselection.selection = req.selection
        reply.xselection.target = req.target
        reply.xselection.time = req.time
        reply.xselection.property = 0
        if req.target == uri_list:
            buf = ctypes.create_string_buffer(payload, len(payload))
            self.lib.XChangeProperty(self.dpy, req.requestor, req.property, uri_list, 8, 0, buf, len(payload))
            reply.xselection.property = req.property
        elif req.target == self.atom("TARGETS"):
            atoms = (ctypes.c_ulong * 2)(uri_list, self.atom("TARGETS"))
            self.lib.XChangeProperty(self.dpy, req.requestor, req.property, self.atom("ATOM"), 32, 0,
                                     ctypes.cast(atoms, ctypes.c_char_p), 2)
            reply.xselection.property = req.property
        self.lib.XSendEvent(self.dpy, req.requestor, 0, 0, ctypes.byref(reply))
        self.lib.XFlush(self.dpy)

    def pixels(self, window, x, y, w, h):
        """The window's pixels in a rectangle, every other one."""
        img = self.lib.XGetImage(self.dpy, window, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        got = tuple(self.lib.XGetPixel(img, i, j) for j in range(0, h, 2) for i in range(0, w, 2))
        self.lib.XDestroyImage(img)
        return got

    def origin(self, window):
        """The window's top left corner on the screen, or None when the
        window is gone (the request is a round trip: its error has come)."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        errors = self.errors
        self.lib.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                       ctypes.byref(child))
        return None if self.errors != errors else (x.value, y.value)

    def ping(self, window, timeout):
        """Seconds until the program answered, or None after timeout."""
        self.token += 1
        ev = XEvent()
        ev.xclient.type = self.ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = self.protocols
        ev.xclient.format = 32
        ev.xclient.l[0] = self.ping_atom
        # The time stays CurrentTime (the program takes it as its latest X
        # time); the answer is told apart by the number in the fourth field.
        ev.xclient.l[1] = 0
        ev.xclient.l[2] = window
        ev.xclient.l[3] = self.token
        start = time.monotonic()
        self.lib.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.lib.XFlush(self.dpy)
        while time.monotonic() - start < timeout:
            while self.lib.XPending(self.dpy):
                got = XEvent()
                self.lib.XNextEvent(self.dpy, ctypes.byref(got))
                if (got.type == self.ClientMessage and got.xclient.l[0] == self.ping_atom
                        and got.xclient.l[3] == self.token):
                    return time.monotonic() - start
            time.sleep(0.02)
        return None


# ---------------------------------------------------------------------------

def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw).stdout


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.counts = {}
        self.work = tempfile.mkdtemp(prefix="zarlo-monkey-")
        self.proc = None
        self.xvfb = None
        self.log_at = 0
        self.window = None
        self.last_origin = (0, 0)
        self.starts = 0
        self.worst_ping = 0.0
        self.began = time.monotonic()
        self.actions = 0
        self.browse_look = None

    def count(self, what, detail=""):
        self.counts[what] = self.counts.get(what, 0) + 1
        if self.args.verbose:
            print(f"  {time.monotonic() - self.began:7.2f}  {what} {detail}", flush=True)

    # --- setting up --------------------------------------------------------

    def prepare(self):
        app = os.path.join(self.work, "app")
        os.makedirs(app)
        for name in ("zarlo", "elamp.esp"):
            src = os.path.join(self.args.bin_dir, name)
            if not os.path.isfile(src):
                raise Failure(f"{src} is missing (build the program and the decoder module)")
            shutil.copy2(src, app)
        if os.path.isdir(os.path.join(self.args.bin_dir, "help")):
            shutil.copytree(os.path.join(self.args.bin_dir, "help"), os.path.join(app, "help"))
        # A small real library to add: the MP3 fixtures in two folders, one
        # with a space and a non-ASCII letter, plus damaged files.
        music = os.path.join(self.work, "music")
        sub = os.path.join(music, "Två album")
        os.makedirs(sub)
        self.songs = []
        for folder in ("media", "decoder", "player"):
            d = os.path.join(ROOT, "tests", "data", folder)
            for f in sorted(os.listdir(d)):
                if f.endswith(".mp3"):
                    dst = os.path.join(music if len(self.songs) % 2 else sub, f)
                    shutil.copy2(os.path.join(d, f), dst)
                    self.songs.append(dst)
        with open(os.path.join(music, "empty.mp3"), "wb"):
            pass
        with open(os.path.join(music, "noise.mp3"), "wb") as f:
            f.write(random.Random(1).randbytes(20000))
        with open(self.songs[0], "rb") as f:
            head = f.read(700)
        with open(os.path.join(music, "cut.mp3"), "wb") as f:
            f.write(head)
        self.damaged = [os.path.join(music, n) for n in ("empty.mp3", "noise.mp3", "cut.mp3")]
        self.out = os.path.join(self.work, "out")
        os.makedirs(self.out)
        self.libraries = []
        for f in sorted(os.listdir(os.path.join(ROOT, "tests", "data", "library"))):
            shutil.copy2(os.path.join(ROOT, "tests", "data", "library", f), self.out)
            self.libraries.append(os.path.join(self.out, f))
        self.folders = [music, sub, self.out, "/"]
        # Programs the window may start (the desktop's opener for the help
        # and the default player) are a stub that only notes its call: the
        # program's PATH holds nothing else.
        bindir = os.path.join(self.work, "bin")
        os.makedirs(bindir)
        stub = os.path.join(bindir, "xdg-open")
        with open(stub, "w") as f:
            f.write(f'#!/bin/sh\necho "$@" >>"{bindir}/opened.log"\n')
        os.chmod(stub, 0o755)
        self.env = dict(os.environ)
        self.env.update({
            "PATH": bindir, "QT_QPA_PLATFORM": "xcb", "HOME": os.path.join(self.work, "home"),
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "ASAN_OPTIONS": "abort_on_error=0:detect_leaks=1:" + os.environ.get("ASAN_OPTIONS", ""),
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1:" + os.environ.get("UBSAN_OPTIONS", ""),
            "LSAN_OPTIONS": f"suppressions={ROOT}/tests/lsan.supp:print_suppressions=0:"
                            + os.environ.get("LSAN_OPTIONS", ""),
            "TSAN_OPTIONS": f"suppressions={ROOT}/tests/tsan.supp " + os.environ.get("TSAN_OPTIONS", ""),
        })
        for d in ("home", "runtime"):
            os.makedirs(os.path.join(self.work, d), mode=0o700)
        symbolizer = shutil.which("llvm-symbolizer") or shutil.which("llvm-symbolizer-14")
        if symbolizer:
            self.env["ASAN_SYMBOLIZER_PATH"] = symbolizer

    def start_x(self):
        for n in range(90, 200):
            if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
        self.display = f":{n}"
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-noreset", "-nolisten", "tcp",
                                      "-screen", "0", "1024x768x24"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        os.environ["DISPLAY"] = self.display
        self.env["DISPLAY"] = self.display
        time.sleep(0.3)
        self.x = X(self.display)

    def start_program(self):
        self.starts += 1
        self.log = open(os.path.join(self.work, f"program-{self.starts}.log"), "w")
        self.log_name = self.log.name
        self.log_at = 0
        self.proc = subprocess.Popen([os.path.join(self.work, "app", "zarlo")], cwd=self.work, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(300):
            ids = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                       "--name", "^Zarlo$"]).split()
            if ids:
                self.window = int(ids[0])
                break
            self.check_alive()
            time.sleep(0.1)
        else:
            raise Failure("the window did not appear within 30 s")
        if self.args.verbose:
            print(f"  program started: process {self.proc.pid}, window {self.window}", flush=True)
        time.sleep(0.5)
        if self.browse_look is None:
            run(["xdotool", "mousemove", "0", "0"])
            time.sleep(0.2)
            self.browse_look = self.move_buttons()
        # Boxes at start-up (a settings file the last run left) are answered.
        self.handle_windows()

    # --- checks ------------------------------------------------------------

    def new_log(self):
        with open(self.log_name, errors="replace") as f:
            f.seek(self.log_at)
            text = f.read()
            self.log_at = f.tell()
        return text

    def check_log(self):
        text = self.new_log()
        for mark in SANITIZER_MARKS:
            if mark in text:
                raise Failure("sanitizer report:\n" + text[-6000:])

    def check_alive(self):
        status = self.proc.poll()
        if status is None:
            return True
        self.check_log()
        if status != 0:
            raise Failure(f"the program ended with status {status}"
                          + (f" (signal {signal.Signals(-status).name})" if status < 0 else ""))
        return False

    def window_gone(self):
        """The main window is gone while the program still runs: it is
        closing (the close mark, a hand-off that closes it; a sanitizer
        build takes seconds over its exit), or it made its window anew. It
        must end, or show the new window, within 20 s; the caller's check
        then sees how it ended."""
        self.count("window gone before the program's end")
        end = time.monotonic() + 20
        while self.proc.poll() is None:
            # A window made anew (the same title) takes the old one's place.
            ids = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                       "--name", "^Zarlo$"]).split()
            if ids and int(ids[0]) != self.window:
                self.window = int(ids[0])
                self.count("window made anew")
                return
            if time.monotonic() > end:
                raise Failure("the program's window went, but the program did not end within 20 s")
            time.sleep(0.1)

    def origin(self):
        at = self.x.origin(self.window)
        if at is None:
            self.window_gone()
            return self.last_origin
        self.last_origin = at
        return at

    def check_answers(self):
        took = self.x.ping(self.window, 5.0)
        if took is None:
            if not self.check_alive():
                return
            if self.x.origin(self.window) is None:
                self.window_gone()
                return
            stacks = ""
            if shutil.which("gdb"):
                stacks = run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt 20"])
            raise Failure("the window did not answer for 5 s\n" + stacks[-8000:])
        self.worst_ping = max(self.worst_ping, took)

    # --- the program's other windows: dialogs and boxes --------------------

    def other_windows(self):
        ids = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                   "--name", "."]).split()
        found = []
        for w in ids:
            w = int(w)
            if w == self.window:
                continue
            # Qt adds " — Zarlo" (the program's display name) to titles.
            title = run(["xdotool", "getwindowname", str(w)]).strip()
            found.append((w, title.removesuffix(" \u2014 Zarlo")))
        return found

    def key(self, keys, window=None):
        cmd = ["xdotool", "key", "--clearmodifiers"]
        if window:
            cmd += ["--window", str(window)]
        run(cmd + keys.split())

    def answer_file_dialog(self, w, title):
        roll = self.rng.random()
        run(["xdotool", "windowfocus", "--sync", str(w)])
        if roll < 0.2:
            self.count("dialog: Escape", title)
            self.key("Escape")
            return
        if roll < 0.35:
            path = os.path.join(self.rng.choice(self.folders), "missing-" + str(self.rng.randrange(100)) + ".mp3")
            self.count("dialog: missing name", title)
        elif roll < 0.45:
            path = self.rng.choice(self.folders)
            self.count("dialog: folder", title)
        elif title == "Add file(s)":
            picked = self.rng.sample(self.songs, self.rng.randint(1, 4))
            if self.rng.random() < 0.3:
                picked.append(self.rng.choice(self.damaged))
            path = " ".join(f'"{p}"' for p in picked)
            self.count("dialog: existing song(s)", title)
        elif title == "Save library" or title == "Save list as":
            path = os.path.join(self.out, self.rng.choice(["saved", "saved2", "list", "page.html", "x.pls"]))
            self.count("dialog: save name", title)
        else:
            path = self.rng.choice(self.libraries + self.songs[:3] + self.damaged[:1])
            self.count("dialog: existing file", title)
        if self.args.verbose:
            print(f"           answer: {path}", flush=True)
        # The name field has the focus: replace its text, then Return.
        self.key("ctrl+a BackSpace")
        run(["xdotool", "type", "--delay", "2", path])
        self.key("Return")

    def handle_windows(self):
        """Answers every dialog and box until only the main window is left."""
        tries = {}
        deadline = time.monotonic() + 30
        while True:
            if not self.check_alive():
                return
            others = self.other_windows()
            if not others:
                return
            if time.monotonic() > deadline:
                raise Failure(f"windows still open after 30 s: {others}")
            w, title = others[-1]
            if title in PROGRESS_TITLES:
                time.sleep(0.2)
                continue
            n = tries.get(w, 0)
            tries[w] = n + 1
            if n >= 6:
                shot = os.path.join(self.work, "box.png")
                subprocess.run(["import", "-window", "root", shot], stderr=subprocess.DEVNULL)
                raise Failure(f'the window "{title}" ({w}) stays after Return and Escape; screenshot {shot}')
            if n >= 3:
                # Escalation: what a user does with a box that will not go.
                run(["xdotool", "windowfocus", "--sync", str(w)])
                self.key("Escape")
                self.count("box: Escape after tries", title)
            elif title in FILE_DIALOGS:
                self.answer_file_dialog(w, title)
            else:
                run(["xdotool", "windowfocus", "--sync", str(w)])
                self.key(self.rng.choice(["Return", "Escape", "space"]))
                self.count("box: answered", title)
            time.sleep(0.3)
            self.check_log()

    # --- actions -----------------------------------------------------------

    # The Move up / Move down buttons are on the Browse page only; their
    # pixels at the first start tell whether it is shown.
    MOVE_BUTTONS = [(PAGE[0] + 3 + 2, PAGE[1] + 168 + 2), (PAGE[0] + 409 + 2, PAGE[1] + 168 + 2)]

    def move_buttons(self):
        return [self.x.pixels(self.window, x, y, 16, 16) for x, y in self.MOVE_BUTTONS]

    def browse_shown(self):
        if not self.browse_look:
            return True
        # A pointer over one of them lights it up: either one will do.
        return any(a == b for a, b in zip(self.move_buttons(), self.browse_look))

    def wait_for_dialog(self):
        """After a button that opens a file dialog (on its page, with the
        queue hidden): the dialog takes a moment to show."""
        end = time.monotonic() + 2
        while time.monotonic() < end and self.proc.poll() is None and not self.other_windows():
            time.sleep(0.1)
        if self.args.verbose and self.proc.poll() is None and not self.other_windows():
            shot = os.path.join(self.work, f"no-dialog-{self.actions}.png")
            subprocess.run(["import", "-window", "root", "-crop", "700x500+100+50", shot], stderr=subprocess.DEVNULL)
            print(f"           no dialog: {shot}", flush=True)

    def point(self, x, y):
        ox, oy = self.origin()
        return str(ox + x), str(oy + y)

    def click(self, x, y, button=1, repeat=1):
        run(["xdotool", "mousemove", *self.point(x, y), "click", "--repeat", str(repeat), "--delay", "60",
             str(button)])

    def act(self):
        roll = self.rng.random()
        if roll < 0.30:
            # The Browse page is where most is; the others are a click away.
            table = BROWSE_BUTTONS if self.rng.random() < 0.7 else PAGE_BUTTONS
            name = self.rng.choice(sorted(table))
            x, y = table[name]
            self.click(PAGE[0] + x + self.rng.randint(2, 14), PAGE[1] + y + self.rng.randint(2, 14))
            self.count("click: Browse page button" if table is BROWSE_BUTTONS else "click: other page's control",
                       name)
            if name in DIALOG_BUTTONS:
                self.wait_for_dialog()
        elif roll < 0.40:
            name = self.rng.choice(sorted(PANEL_BUTTONS))
            x, y = PANEL_BUTTONS[name]
            self.click(PANEL[0] + x + self.rng.randint(2, 14), PANEL[1] + y + self.rng.randint(2, 14))
            self.count("click: player panel", name)
        elif roll < 0.43:
            x, y = MARKS[self.rng.choice(sorted(MARKS))]
            self.click(x + 6, y + 6)
            self.count("click: title marks")
        elif (roll < 0.50 or roll >= 0.97) and not self.browse_shown():
            # OK or Cancel of the add/edit, configuration, export and about
            # pages: back to the Browse page, where most is.
            x, y = self.rng.choice([(390, 190), (410, 190)])
            self.click(PAGE[0] + x + 10, PAGE[1] + y + 10)
            self.count("click: OK/Cancel of another page")
        elif roll < 0.58:
            x = LIST[0] + self.rng.randrange(LIST[2])
            y = LIST[1] + self.rng.randrange(LIST[3])
            kind = self.rng.choice(["single", "single", "double", "right", "wheel", "shift", "ctrl"])
            if kind == "double":
                self.click(x, y, repeat=2)
            elif kind == "right":
                self.click(x, y, button=3)
            elif kind == "wheel":
                self.click(x, y, button=self.rng.choice([4, 5]), repeat=self.rng.randint(1, 5))
            elif kind in ("shift", "ctrl"):
                run(["xdotool", "keydown", kind])
                self.click(x, y)
                run(["xdotool", "keyup", kind])
            else:
                self.click(x, y)
            self.count(f"list: {kind} click", f"{x},{y}")
        elif roll < 0.63:
            while True:
                x, y = self.rng.randrange(550), self.rng.randrange(380)
                cx, cy, cw, ch = CLOSE_MARK
                if not (cx - 2 <= x < cx + cw + 2 and cy - 2 <= y < cy + ch + 2):
                    break
            self.click(x, y)
            self.count("click: anywhere", f"{x},{y}")
        elif roll < 0.75:
            k = self.rng.choice(KEYS)
            self.key(k, self.window)
            self.count("key", k)
        elif roll < 0.80:
            text = "".join(self.rng.choice(TYPED) for _ in range(self.rng.randint(1, 12)))
            run(["xdotool", "type", "--delay", "5", text])
            self.count("typed text", repr(text))
        elif roll < 0.90:
            name = self.rng.choice(sorted(SLIDERS))
            x, y, w, h = SLIDERS[name]
            a = self.point(x + self.rng.randrange(w), y + h // 2)
            b = self.point(x + self.rng.randrange(-10, w + 10), y + h // 2 + self.rng.randint(-4, 4))
            run(["xdotool", "mousemove", *a, "mousedown", "1", "sleep", "0.05", "mousemove", *b,
                 "sleep", "0.05", "mouseup", "1"])
            self.count(f"slider drag: {name}")
        elif roll < 0.93:
            # The frame moves the window; drags lean back to where it began.
            ox, oy = self.origin()
            dx = self.rng.randint(-40, 40) + (145 - ox) // 2
            dy = self.rng.randint(-40, 40) + (97 - oy) // 2
            a = self.point(30, 200)
            b = (str(int(a[0]) + dx), str(int(a[1]) + dy))
            run(["xdotool", "mousemove", *a, "mousedown", "1", "sleep", "0.05", "mousemove", *b,
                 "sleep", "0.05", "mouseup", "1"])
            self.count("window drag")
        elif roll < 0.935:
            # The close mark: a clean exit, then a new start that reads what
            # the last one stored.
            self.click(CLOSE_MARK[0] + 6, CLOSE_MARK[1] + 6)
            self.count("close and start again")
        elif roll < 0.97:
            picked = self.rng.sample(self.songs, self.rng.randint(1, 5))
            extra = self.rng.random()
            if extra < 0.2:
                picked.append(self.rng.choice(self.damaged))
            elif extra < 0.3:
                picked.append(self.rng.choice(self.folders))
            elif extra < 0.4:
                picked.append(os.path.join(self.out, "missing.mp3"))
            x = LIST[0] + self.rng.randrange(LIST[2]) if self.rng.random() < 0.8 else self.rng.randrange(550)
            y = LIST[1] + self.rng.randrange(LIST[3]) if self.rng.random() < 0.8 else self.rng.randrange(380)
            px, py = self.point(x, y)
            run(["xdotool", "mousemove", px, py])
            result = self.x.drop_files(self.window, int(px), int(py),
                                       ["file://" + urllib.parse.quote(p) for p in picked])
            self.count(f"file drop: {result}", f"{len(picked)} at {x},{y}")
        else:
            self.click(PAGE[0] + 152 + 10, PAGE[1] + 190 + 10)  # Add file(s)
            self.count("click: Add file(s)")
            self.wait_for_dialog()

    def run(self):
        print(f"monkey: seed {self.args.seed}, {self.args.seconds} s, program {self.args.bin_dir}/zarlo, "
              f"work folder {self.work}", flush=True)
        self.prepare()
        self.start_x()
        self.start_program()
        end = time.monotonic() + self.args.seconds
        last_ping = 0.0
        while time.monotonic() < end:
            self.act()
            self.actions += 1
            time.sleep(self.rng.choice([0.02, 0.1, 0.3]))
            self.handle_windows()
            self.check_log()
            if not self.check_alive():
                # A clean exit (the close mark, "close on play"): start again.
                self.count("program exits with 0")
                self.start_program()
                continue
            if time.monotonic() - last_ping > 1.0:
                self.check_answers()
                last_ping = time.monotonic()
        # At the end the close mark: the program must end with 0 and write
        # nothing a sanitizer says (leaks are reported at exit).
        # A box that asks whether to save the changes may be answered with
        # Escape (cancel: the program rightly stays), and a box that was
        # opening as the mark was clicked takes the click: like a user, close
        # again once the boxes are gone. The program must end within 20 s.
        self.click(CLOSE_MARK[0] + 6, CLOSE_MARK[1] + 6)
        deadline = time.monotonic() + 20
        next_close = time.monotonic() + 2
        while self.check_alive():
            self.handle_windows()
            if time.monotonic() > deadline:
                raise Failure("the program did not end within 20 s of the close mark")
            if time.monotonic() > next_close and self.check_alive() and not self.other_windows():
                self.click(CLOSE_MARK[0] + 6, CLOSE_MARK[1] + 6)
                self.count("close mark again at the end")
                next_close = time.monotonic() + 2
            time.sleep(0.1)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("bin_dir", help="folder holding zarlo, elamp.esp and help/, e.g. build/bin")
    p.add_argument("--seconds", type=float, default=120)
    p.add_argument("--seed", type=int, default=None, help="replay the actions of an earlier run")
    p.add_argument("--verbose", action="store_true", help="print every action")
    p.add_argument("--keep", action="store_true", help="keep the work folder (logs, files written)")
    args = p.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 2**31)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"monkey: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 2
    m = Monkey(args)
    status = 0
    try:
        m.run()
    except Failure as e:
        print(f"FAIL: {e}")
        if m.proc:
            print(f"-- last program output ({m.log_name}):")
            with open(m.log_name, errors="replace") as f:
                print(f.read()[-4000:])
        status = 1
        args.keep = True
    finally:
        m.stop()
    print(f"monkey: seed {args.seed}: {m.actions} actions, {m.starts} start(s), slowest answer to a ping "
          f"{m.worst_ping * 1000:.0f} ms")
    for what in sorted(m.counts):
        print(f"  {m.counts[what]:6d}  {what}")
    if args.keep:
        print(f"monkey: work folder kept: {m.work}")
    else:
        shutil.rmtree(m.work, ignore_errors=True)
    print(("FAIL" if status else "PASS") + f": monkey seed {args.seed} (replay: --seed {args.seed})")
    return status


if __name__ == "__main__":
    sys.exit(main())
