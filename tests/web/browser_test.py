#!/usr/bin/python3
"""Plays the web build in headless Chromium: serves build/web on 127.0.0.1 (a free port), loads
`?autoplay&levels=1&seed=S`, and checks that the page shows the level's line and that a screenshot
shows the game (sky at the top, blocks below). Then loads the page again with the same browser
profile and checks that the level stored after the first level is the one played next, and that a
settings.json broken in the browser's storage is moved aside while the game starts. It drags a
finger and checks where the thumbstick's knob is drawn; checks that sound starts with the first
touch, stays off when muted and that a browser without audio plays silently; and that a page which
cannot start says why. With --desktop, compares the lines with the headless desktop game's, and
checks that a replay recorded on either side plays to the same line on the other. Prints the
download size and the time from page load to the first frame.

Every Chromium it starts is ended when the run ends, pass or fail: each runs in a process group
of its own, which is ended as a whole, and dies with this process."""

import argparse
import atexit
import base64
import contextlib
import ctypes
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

LEVEL_LINE = re.compile(r"^level (\d+): score \d+, stars \d+, resources \d+/\d+, frames \d+$", re.M)
# Audio starts only after a gesture, as on phones (headless Chromium would start it at once).
CHROMIUM_FLAGS = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--disable-quic", "--disable-crash-reporter",
                  "--autoplay-policy=document-user-activation-required", "--remote-debugging-port=0"]
# A phone held upright: 360 x 640 CSS pixels at 2 device pixels each, with a touch screen.
PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# Browsers of this process that have not been ended yet; whatever is left ends at exit.
_running = set()


def end_all_browsers():
    for browser in list(_running):
        browser.close()


atexit.register(end_all_browsers)


_prctl = ctypes.CDLL(None).prctl  # looked up here: the child between fork and exec only calls it


def _die_with_parent():
    """Runs in the child before Chromium starts: it gets SIGKILL when this process dies, however."""
    PR_SET_PDEATHSIG = 1
    _prctl(PR_SET_PDEATHSIG, int(signal.SIGKILL))


class Browser:
    """One headless Chromium on a profile folder, driven through its debugging protocol. `scripts`
    run in every page before the page's own. Usable as a context manager; close() ends it."""

    def __init__(self, chromium, profile, scripts=()):
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.socket = None
        self.process = subprocess.Popen([chromium, *flags, "about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True,
                                        preexec_fn=_die_with_parent)
        _running.add(self)
        try:
            deadline = time.monotonic() + 30
            while not os.path.exists(port_file) or not open(port_file).read().strip():
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("Chromium did not start")
                time.sleep(0.1)
            port = int(open(port_file).read().split()[0])
            pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
            page = next(target for target in pages if target["type"] == "page")
            # Without an Origin header: Chromium refuses debugging clients from origins it was
            # not told to allow.
            self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                      suppress_origin=True)
            self.next_id = 0
            if scripts:
                self.call("Page.enable")
            for script in scripts:
                self.call("Page.addScriptToEvaluateOnNewDocument", source=script)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.close()

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def text_of(self, element_id):
        script = f"(document.getElementById('{element_id}') || {{textContent: ''}}).textContent"
        return self.call("Runtime.evaluate", expression=script)["result"].get("value", "")

    def close(self):
        """Ends the browser and every process of its group; safe to call more than once."""
        if self not in _running:
            return
        _running.discard(self)
        if self.socket:
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # renderers, GPU process, zygotes
        except ProcessLookupError:
            pass
        self.process.wait()


def emulate_phone(browser):
    browser.call("Emulation.setDeviceMetricsOverride", **PHONE)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def touch(browser, kind, x=0, y=0):
    """One touch event of one finger at CSS pixel (x, y): touchStart, touchMove or touchEnd."""
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
    browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def tap(browser, x, y):
    touch(browser, "touchStart", x, y)
    time.sleep(0.1)
    touch(browser, "touchEnd")


def play_one_level(browser, url, timeout):
    """Loads the page as a phone shows it and waits for its first level line; returns (line,
    page output)."""
    emulate_phone(browser)
    browser.call("Page.navigate", url=url)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        output = browser.text_of("output")
        match = LEVEL_LINE.search(output)
        if match or "miner: " in output:
            return (match.group(0) if match else None), output
        time.sleep(0.25)
    return None, browser.text_of("output")


def capture_play(chromium, url, after, timeout=60):
    """A screenshot taken `after` seconds past the first frame of a fresh profile's load, or None."""
    with fresh_browser(chromium) as browser:
        emulate_phone(browser)
        if not load_until_first_frame(browser, url, timeout):
            return None
        time.sleep(after)
        return screenshot(browser)


@contextlib.contextmanager
def fresh_browser(chromium, scripts=()):
    """A Browser on a new profile folder of its own, removed when the browser ends."""
    profile = tempfile.mkdtemp(prefix="kelvo-web-profile-")
    try:
        with Browser(chromium, profile, scripts) as browser:
            yield browser
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def screenshot(browser):
    return base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])


def load_until_first_frame(browser, url, timeout=60):
    browser.call("Page.navigate", url=url)
    deadline = time.monotonic() + timeout
    while not browser.text_of("first-frame"):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def evaluate(browser, script):
    return browser.call("Runtime.evaluate", expression=script, awaitPromise=True)["result"].get("value")


def check_unreadable_save(browser, url):
    """Problems with a save that cannot be read: the page breaks settings.json in its stored
    folder; the next load must move it aside (and keep that in the browser) and start the game."""
    if not load_until_first_frame(browser, url):
        return ["the page drew no frame"]
    evaluate(browser, "FS.writeFile('/kelvo-miner/settings.json', '{\"LEVEL\": {\"int\"'); "
                      "new Promise(done => FS.syncfs(false, error => done(String(error))))")
    if not load_until_first_frame(browser, url):
        return ["with a broken settings.json the page drew no frame"]
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        names = evaluate(browser, "JSON.stringify(FS.readdir('/kelvo-miner'))") or "[]"
        if "settings.json.corrupt-" in names:
            return []
        time.sleep(0.25)
    return [f"the broken settings.json was not moved aside: the folder holds {names}"]


def start_play(browser, url):
    """Loads the page as a phone, leaves the main menu with a tap and waits for the level to
    come in; False when the page drew no frame."""
    emulate_phone(browser)
    if not load_until_first_frame(browser, url):
        return False
    time.sleep(1)
    tap(browser, 180, 500)
    time.sleep(1.5)
    return True


# The thumbstick in device pixels of the phone: the ring sits 100 pixels left of and above the
# point where the finger went down; the knob leans 46 pixels from its centre toward the drag.
RING_OFFSET = (-100, -100)
KNOB_LEAN = 46


def knob_position(png, around, reach=80, core=12):
    """The centre of the knob drawn near `around` (device pixels from the top-left), or None: the
    knob is the one white disc there (drawn at 80 % over the scene, every channel above 200). The
    targets' white rings are white too but thin, so only pixels with white all around them to
    `core` pixels count: the knob's inner part."""
    width, height, rows = decode_png(png)
    left, top = max(0, around[0] - reach), max(0, around[1] - reach)
    right, bottom = min(width, around[0] + reach), min(height, around[1] + reach)
    # Sums of the white mask over every rectangle from (left, top), to count a square's whites.
    sums = [[0] * (right - left + 1) for _ in range(bottom - top + 1)]
    for y in range(top, bottom):
        row, above, here = rows[y], sums[y - top], sums[y - top + 1]
        for x in range(left, right):
            white = 1 if min(row[x]) > 200 else 0
            here[x - left + 1] = here[x - left] + above[x - left + 1] - above[x - left] + white
    side = 2 * core + 1
    xs, ys = [], []
    for y in range(top + core, bottom - core):
        for x in range(left + core, right - core):
            y0, x0, y1, x1 = y - core - top, x - core - left, y + core + 1 - top, x + core + 1 - left
            if sums[y1][x1] - sums[y0][x1] - sums[y1][x0] + sums[y0][x0] == side * side:
                xs.append(x)
                ys.append(y)
    # A disc of 60 pixels across keeps an inner disc of about 30 across: some 700 pixels.
    if len(xs) < 300:
        return None
    return sum(xs) / len(xs), sum(ys) / len(ys)


def check_knob_leans(chromium, url):
    """Problems with the thumbstick in the page: a finger drags 60 CSS pixels (to the right, then
    upward) and holds; the knob must be drawn leaned toward the drag."""
    problems = []
    with fresh_browser(chromium) as browser:
        if not start_play(browser, url):
            return ["the page drew no frame"]
        down = (180, 400)
        ring = tuple(round((c + 0.5) * PHONE["deviceScaleFactor"]) + o for c, o in zip(down, RING_OFFSET))
        for name, step in (("right", (1, 0)), ("up", (0, -1))):
            touch(browser, "touchStart", *down)
            for i in range(1, 11):
                time.sleep(0.03)
                touch(browser, "touchMove", down[0] + 6 * i * step[0], down[1] + 6 * i * step[1])
            time.sleep(0.4)
            png = screenshot(browser)
            touch(browser, "touchEnd")
            time.sleep(0.3)
            expected = (ring[0] + KNOB_LEAN * step[0], ring[1] + KNOB_LEAN * step[1])
            found = knob_position(png, ring)
            if found is None:
                problems.append(f"dragging {name}: no knob drawn near the ring's centre {ring}")
            elif max(abs(f - e) for f, e in zip(found, expected)) > 12:
                problems.append(f"dragging {name}: the knob is drawn at ({found[0]:.0f}, {found[1]:.0f}), "
                                f"expected {expected} (the ring's centre is {ring})")
    return problems


# Counts the errors the page raises, before the page's own scripts run.
ERROR_PROBE = """window.kelvoErrors = [];
window.addEventListener("error", function (event) { window.kelvoErrors.push(event.message); });"""
NO_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext;"


def sound_state(browser):
    """(the page's audio state or None, buffers of mix queued that are not silent, errors raised,
    the status line's text)."""
    value = evaluate(browser, """JSON.stringify([Module.kelvoAudio ? Module.kelvoAudio.context.state : null,
        Module.kelvoAudio ? Module.kelvoAudio.heard : 0, window.kelvoErrors,
        (document.getElementById("status") || {textContent: ""}).textContent])""")
    return tuple(json.loads(value))


def check_sound(chromium, url):
    """Problems with sound in the page, with the bot playing in real time: silent and waiting
    before the first touch, then the mix is heard; muted in the stored settings, nothing is; where
    the browser has no audio, the game plays on without an error."""
    problems = []
    with fresh_browser(chromium, [ERROR_PROBE]) as browser:
        emulate_phone(browser)
        if not load_until_first_frame(browser, url):
            return ["the page drew no frame"]
        time.sleep(2)
        state, heard, _, _ = sound_state(browser)
        if state != "suspended" or heard:
            problems.append(f"before any touch the audio is {state} with {heard} buffers heard, "
                            "expected suspended with none")
        tap(browser, 180, 600)
        time.sleep(3)
        state, heard, _, _ = sound_state(browser)
        if state != "running" or not heard:
            problems.append(f"after a touch the audio is {state} with {heard} buffers heard, "
                            "expected running with some")
        # Muted, as the sound switch leaves it in the settings.
        evaluate(browser, "FS.writeFile('/kelvo-miner/settings.json', '{\"MUTED\": {\"int\": 1}}'); "
                          "new Promise(done => FS.syncfs(false, error => done(String(error))))")
        if not load_until_first_frame(browser, url):
            return problems + ["muted, the page drew no frame"]
        tap(browser, 180, 600)
        time.sleep(3)
        state, heard, _, _ = sound_state(browser)
        if state != "running" or heard:
            problems.append(f"muted, after a touch the audio is {state} with {heard} buffers heard, "
                            "expected running with none")
    with fresh_browser(chromium, [ERROR_PROBE, NO_AUDIO]) as browser:
        emulate_phone(browser)
        if not load_until_first_frame(browser, url):
            return problems + ["without audio the page drew no frame"]
        tap(browser, 180, 600)
        time.sleep(2)
        _, _, errors, status = sound_state(browser)
        if errors or status:
            problems.append(f"without audio the page raised {errors} and shows {status!r}")
    return problems


# Pages that cannot start: what the browser lacks or fails to load, and what the page must say.
START_FAILURES = [
    ("no WebAssembly", ["delete window.WebAssembly;"], [], "it has no WebAssembly"),
    ("a WebAssembly feature missing",
     ["WebAssembly.instantiateStreaming = WebAssembly.instantiate = function () {"
      " return Promise.reject(new WebAssembly.CompileError('Invalid opcode 0x12')); };"],
     [], "The game could not start: "),
    ("no WebGL2",
     ["(function () { var get = HTMLCanvasElement.prototype.getContext;"
      " HTMLCanvasElement.prototype.getContext = function (kind) {"
      " return kind === 'webgl2' ? null : get.apply(this, arguments); }; })();"],
     [], "this browser has no WebGL2"),
    ("miner.js not loaded", [], ["*miner.js"], "could not load miner.js"),
    ("miner.data not loaded", [], ["*miner.data"], "miner.data"),
]


def check_start_failures(chromium, url):
    """Problems with what the page says when it cannot start (START_FAILURES)."""
    problems = []
    for name, scripts, blocked, expected in START_FAILURES:
        with fresh_browser(chromium, scripts) as browser:
            if blocked:
                browser.call("Network.enable")
                browser.call("Network.setBlockedURLs", urls=blocked)
            browser.call("Page.navigate", url=url)
            deadline = time.monotonic() + 30
            while expected not in (status := browser.text_of("status")) and time.monotonic() < deadline:
                time.sleep(0.25)
            if expected not in status:
                problems.append(f"{name}: the page shows {status!r}, expected it to contain {expected!r}")
    return problems


def decode_png(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        position += 12 + length
    width, height, depth, color, _, _, interlace = header
    assert depth == 8 and color in (2, 6) and interlace == 0, f"unexpected PNG format {header}"
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def is_sky(pixel):
    r, g, b = pixel
    return b > 150 and b > r + 30 and b >= g


def check_screenshot(png):
    """Problems with the picture: sky across the top, and blocks (not sky, not one flat colour) below."""
    width, height, rows = decode_png(png)
    problems = []
    top = [pixel for row in rows[height // 40:height // 8] for pixel in row[width // 4:3 * width // 4]]
    sky_share = sum(map(is_sky, top)) / len(top)
    if sky_share < 0.6:
        problems.append(f"the top of the picture is {sky_share:.0%} sky, expected most of it")
    lower = [pixel for row in rows[height // 2:7 * height // 8] for pixel in row]
    ground_share = sum(not is_sky(pixel) for pixel in lower) / len(lower)
    colours = len({(r // 16, g // 16, b // 16) for r, g, b in lower})
    if ground_share < 0.2 or colours < 8:
        problems.append(f"the lower half shows no blocks ({ground_share:.0%} not sky, {colours} colours)")
    return problems


def desktop_lines(miner, seed):
    """The headless desktop game's lines for the same two loads: a level, then the next one from
    the same data folder."""
    folder = tempfile.mkdtemp(prefix="kelvo-web-desktop-")
    try:
        command = [miner, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed), "--data-dir", folder]
        return [subprocess.run(command, capture_output=True, text=True, timeout=600).stdout.strip()
                for _ in range(2)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def desktop_record(miner, seed, replay):
    """The desktop bot's line for a level played from an empty data folder, recorded into `replay`."""
    folder = tempfile.mkdtemp(prefix="kelvo-web-record-")
    try:
        command = [miner, "--headless", "--autoplay", "--levels", "1", "--seed", str(seed), "--data-dir", folder,
                   "--record", replay]
        return subprocess.run(command, capture_output=True, text=True, timeout=600).stdout.strip()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def desktop_replay(miner, replay):
    done = subprocess.run([miner, "--headless", "--replay", replay, "--levels", "1"], capture_output=True,
                          text=True, timeout=600)
    return done.stdout.strip() or done.stderr.strip()


def check_replays(chromium, base_url, page, miner, seed, timeout):
    """Problems with replays between the desktop and the page: a bot level recorded on the desktop
    and played by the page (`?replay=NAME&levels=1`) must give the desktop's line; one the page
    records (`?record`) must be offered for download and replay on the desktop to the page's line,
    and stay offered when the page is opened again without `record`."""
    problems = []
    name = f"kelvo-web-test-{os.getpid()}.replay"
    served = os.path.join(page, name)
    profile = tempfile.mkdtemp(prefix="kelvo-web-replay-")
    try:
        recorded = desktop_record(miner, seed, served)
        browser = Browser(chromium, profile)
        try:
            line, output = play_one_level(browser, f"{base_url}/?replay={name}&levels=1", timeout)
            print(f"desktop recording replayed in the page: {line or output.strip() or 'no level line'}")
            if line != recorded:
                problems.append(f"the page replayed the desktop's recording as {line!r}, expected {recorded!r}")

            line, output = play_one_level(browser, f"{base_url}/?autoplay&levels=1&seed={seed}&record", timeout)
            # The file is complete once the run has ended and the page has written it.
            deadline = time.monotonic() + 20
            while "miner: run ended" not in browser.text_of("output") and time.monotonic() < deadline:
                time.sleep(0.25)
            offered = evaluate(browser, "!document.getElementById('replay-link').hidden")
            text = evaluate(browser, "FS.readFile('/kelvo-miner/last-run.replay', {encoding: 'utf8'})") or ""
            kept = os.path.join(profile, "page.replay")
            with open(kept, "w") as file:
                file.write(text)
            replayed = desktop_replay(miner, kept)
            print(f"page recording replayed on the desktop: {replayed or 'no level line'}")
            if not offered:
                problems.append("the page that recorded offered no link to the replay")
            if not line or replayed != line:
                problems.append(f"the desktop replayed the page's recording as {replayed!r}, expected {line!r}")

            load_until_first_frame(browser, f"{base_url}/?seed={seed}")
            if not evaluate(browser, "!document.getElementById('replay-link').hidden"):
                problems.append("a page opened after a recorded run offered no link to that run's replay")
        finally:
            browser.close()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        if os.path.exists(served):
            os.remove(served)
    return problems


def compressed_size(path):
    with open(path, "rb") as file:
        return len(gzip.compress(file.read(), 9))


def report(failures, name, problems, fine):
    """Prints one check's outcome and adds its problems to `failures`; True when it passed."""
    print(f"{name}: {fine if not problems else problems[0]}")
    failures += [f"{name}: {problem}" for problem in problems]
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("page", help="the web build's folder (build/web)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=300, help="seconds to wait for a level")
    parser.add_argument("--desktop", help="the desktop `miner`, to compare its lines with the page's")
    parser.add_argument("--screenshot", default=os.path.join(tempfile.gettempdir(), "kelvo-web.png"))
    args = parser.parse_args()
    # Ended by a signal, the run still ends its browsers (on the way out through atexit).
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, lambda number, frame: sys.exit(128 + number))
    if args.desktop and not os.access(args.desktop, os.X_OK):
        print(f"FAILED: no desktop build at {args.desktop} to compare with (`make test-web` builds it)")
        return 1

    server = serve(args.page)
    page = f"http://127.0.0.1:{server.server_address[1]}/"
    url = f"{page}?autoplay&levels=1&seed={args.seed}"
    failures, passed = [], 0
    profile = tempfile.mkdtemp(prefix="kelvo-web-profile-")
    try:
        with Browser(args.chromium, profile) as browser:
            started = time.monotonic()
            line, output = play_one_level(browser, url, args.timeout)
            print(f"first load: {line or output.strip() or 'no level line'} ({time.monotonic() - started:.0f} s)")
            print(f"first frame: {browser.text_of('first-frame') or 'none'}")
        if line:
            passed += 1
        else:
            failures.append(f"the page showed no level line: {output.strip()!r}")
        # The picture comes from a load that plays in real time (no `levels`), in a profile of its
        # own: a fixed-step run can finish the whole level before a picture is taken.
        png = capture_play(args.chromium, url.replace("&levels=1", ""), after=3)
        if png:
            with open(args.screenshot, "wb") as file:
                file.write(png)
            problems = check_screenshot(png)
        else:
            problems = ["no picture: the game drew no frame"]
        passed += report(failures, f"screenshot {args.screenshot}", problems, "sky above, blocks below")

        # The same profile again: the level stored after the first level is the one played now.
        with Browser(args.chromium, profile) as browser:
            again, output = play_one_level(browser, url, args.timeout)
            print(f"reload: {again or output.strip() or 'no level line'}")
        with Browser(args.chromium, profile) as browser:
            problems = check_unreadable_save(browser, f"{page}?seed={args.seed}")
        passed += report(failures, "broken save", problems, "moved aside, the game started")

        first_level = int(LEVEL_LINE.match(line).group(1)) if line else None
        next_level = int(LEVEL_LINE.match(again).group(1)) if again else None
        if first_level is not None and next_level == first_level + 1:
            passed += 1
        else:
            failures.append(f"after a reload the page played level {next_level}, expected {first_level} + 1")

        passed += report(failures, "thumbstick", check_knob_leans(args.chromium, f"{page}?seed={args.seed}"),
                         "the knob leans toward the drag")
        passed += report(failures, "sound", check_sound(args.chromium, f"{page}?autoplay&seed={args.seed}"),
                         "starts with the first touch, off when muted, silent without audio")
        passed += report(failures, "start-up failures", check_start_failures(args.chromium, page),
                         "each one explained on the page")
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    # WebAssembly's floating point may round otherwise than x86-64's, so a difference is reported,
    # not failed.
    if args.desktop:
        desktop = desktop_lines(args.desktop, args.seed)
        same = desktop == [line, again]
        print(f"desktop build: {'the same lines' if same else 'other lines: ' + ' / '.join(desktop)}")
        # A replay carries the run itself across: its lines must be the same on both sides.
        server = serve(args.page)
        try:
            problems = check_replays(args.chromium, f"http://127.0.0.1:{server.server_address[1]}", args.page,
                                     args.desktop, args.seed, args.timeout)
        finally:
            server.shutdown()
        failures += problems
        passed += not problems
    else:
        print("replays: not checked (no desktop build to compare with)")

    wasm, data = (os.path.join(args.page, name) for name in ("miner.wasm", "miner.data"))
    js = os.path.join(args.page, "miner.js")
    print(f"download (gzip -9): wasm {compressed_size(wasm) / 1e6:.2f} MB, data {compressed_size(data) / 1e6:.2f} MB, "
          f"js {compressed_size(js) / 1e6:.2f} MB")
    for failure in failures:
        print(f"FAILED: {failure}")
    print(f"web: {passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
