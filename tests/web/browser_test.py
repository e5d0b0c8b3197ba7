#!/usr/bin/python3
"""Plays the web build in headless Chromium: serves build/web on 127.0.0.1 (a free port), loads
`?autoplay&levels=1&seed=S`, and checks that the page shows the level's line and that a screenshot
shows the game (sky at the top, blocks below). Then loads the page again with the same browser
profile and checks that the level stored after the first level is the one played next, and that a
settings.json broken in the browser's storage is moved aside while the game starts. With
--desktop, compares the lines with the headless desktop game's, and checks that a replay recorded
on either side plays to the same line on the other. Prints the download size and the time from
page load to the first frame."""

import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import re
import shutil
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
CHROMIUM_FLAGS = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--disable-quic", "--remote-debugging-port=0"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One headless Chromium on a profile folder, driven through its debugging protocol."""

    def __init__(self, chromium, profile):
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.process = subprocess.Popen([chromium, *flags, "about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Chromium did not start")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(target for target in pages if target["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0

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
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def play_one_level(browser, url, timeout):
    """Loads the page as a phone shows it and waits for its first level line; returns (line,
    page output)."""
    # A phone held upright: 360 x 640 CSS pixels at 2 device pixels each, with a touch screen.
    browser.call("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=2, mobile=True)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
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
    profile = tempfile.mkdtemp(prefix="kelvo-web-shot-")
    browser = Browser(chromium, profile)
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=2, mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if not load_until_first_frame(browser, url, timeout):
            return None
        time.sleep(after)
        return base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("page", help="the web build's folder (build/web)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=300, help="seconds to wait for a level")
    parser.add_argument("--desktop", help="the desktop `miner`, to compare its lines with the page's")
    parser.add_argument("--screenshot", default=os.path.join(tempfile.gettempdir(), "kelvo-web.png"))
    args = parser.parse_args()

    server = serve(args.page)
    url = f"http://127.0.0.1:{server.server_address[1]}/?autoplay&levels=1&seed={args.seed}"
    failures, passed = [], 0
    profile = tempfile.mkdtemp(prefix="kelvo-web-profile-")
    try:
        browser = Browser(args.chromium, profile)
        try:
            started = time.monotonic()
            line, output = play_one_level(browser, url, args.timeout)
            print(f"first load: {line or output.strip() or 'no level line'} ({time.monotonic() - started:.0f} s)")
            print(f"first frame: {browser.text_of('first-frame') or 'none'}")
        finally:
            browser.close()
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
        failures += [f"screenshot {args.screenshot}: {problem}" for problem in problems]
        passed += not problems

        # The same profile again: the level stored after the first level is the one played now.
        browser = Browser(args.chromium, profile)
        try:
            again, output = play_one_level(browser, url, args.timeout)
            print(f"reload: {again or output.strip() or 'no level line'}")
        finally:
            browser.close()
        browser = Browser(args.chromium, profile)
        try:
            problems = check_unreadable_save(browser, url.split("?")[0] + f"?seed={args.seed}")
        finally:
            browser.close()
        print(f"broken save: {'moved aside, the game started' if not problems else problems[0]}")
        failures += problems
        passed += not problems

        first_level = int(LEVEL_LINE.match(line).group(1)) if line else None
        next_level = int(LEVEL_LINE.match(again).group(1)) if again else None
        if first_level is not None and next_level == first_level + 1:
            passed += 1
        else:
            failures.append(f"after a reload the page played level {next_level}, expected {first_level} + 1")
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    # WebAssembly's floating point may round otherwise than x86-64's, so a difference is reported,
    # not failed.
    if args.desktop and os.path.exists(args.desktop):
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
