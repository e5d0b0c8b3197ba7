#!/usr/bin/python3
"""The browser's frame, measured: drives the web build (build/web) in headless Chromium as a phone
held upright (360x640 CSS pixels at pixel ratio 2, touch emulation) and prints each figure beside
its goal:

- the simulation of a sixteen-level autoplay run at fixed 1/60 s frames (`?timing=sim`: every
  frame's runtime step, nothing drawn), against the same frames of the native headless game
  (bench/web/native_frames) timed in the same run: median and worst frame, wasm / native, worst /
  16.7 ms, the sweep frames (a layer's blocks burst into debris), and the worst frame at 4x CPU
  throttle;
- the frames a player sees (`?timing=drawn`: three levels, one drawn frame per animation frame):
  the median drawn frame's main-thread time and its drawing phase, and the worst frame of play
  and of each transition (first level build, start of play, level end, next level), at 1x and at
  4x CPU throttle;
- the download (gzip -9) and the first frame after the page starts loading.

Times come from performance.now() inside the page, served cross-origin isolated so that its
resolution is 5 microseconds. See docs/browser-benchmark.md for the method."""

import argparse
import functools
import http.server
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_test  # noqa: E402  (the Chromium and debugging-protocol helpers of the web test)

FRAME_BUDGET_MS = 1000 / 60
# Frames after a view change that belong to the transition (half a second at 60 frames a second).
TRANSITION_FRAMES = 30
TRANSITIONS = {"m": "next level (end screen to menu)", "p": "start of play", "e": "level end"}


class IsolatedHandler(browser_test.QuietHandler):
    """Serves the page cross-origin isolated: performance.now() then has its fine resolution."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(IsolatedHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Frame:
    __slots__ = ("ms", "draw", "view", "events", "start")

    def __init__(self, line):
        ms, draw, self.view, events, *start = line.split()
        self.ms, self.draw, self.start = float(ms), float(draw), float(start[0]) if start else float("nan")
        self.events = "" if events == "-" else events


def parse_frames(text):
    return [Frame(line) for line in text.splitlines() if line.strip()]


def level_lines(text):
    return [match.group(0) for match in browser_test.LEVEL_LINE.finditer(text)]


def open_phone(chromium, throttle):
    profile = tempfile.mkdtemp(prefix="kelvo-bench-web-")
    browser = browser_test.Browser(chromium, profile)
    browser.call("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=2, mobile=True)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    browser.call("Emulation.setCPUThrottlingRate", rate=throttle)
    return browser, profile


def fastest_of(runs):
    """Each frame's fastest time over runs of the same frames (fixed steps play alike every time):
    what a frame costs, without the moments the machine or the throttle happened to stall it."""
    first = runs[0]
    alike = [run for run in runs if len(run) == len(first)]
    for index, frame in enumerate(first):
        frame.ms = min(run[index].ms for run in alike)
        frame.draw = min(run[index].draw for run in alike)
    return first


def repeated_run(chromium, url, throttle, timeout, repeat):
    """The timed page played `repeat` times; returns (each frame's fastest, level lines, output)."""
    runs, lines, output = [], [], ""
    for _ in range(repeat):
        frames, lines, output = timed_run(chromium, url, throttle, timeout)
        if frames:
            runs.append(frames)
    return (fastest_of(runs) if runs else []), lines, output


def timed_run(chromium, url, throttle, timeout):
    """Plays the timed page to its end; returns (frames, level lines)."""
    browser, profile = open_phone(chromium, throttle)
    try:
        browser.call("Page.navigate", url=url)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready = browser_test.evaluate(browser, "typeof Module !== 'undefined' && Module.frameLog !== undefined")
            output = browser.text_of("output")
            if ready or "miner: " in output and "run ended" not in output:
                break
            time.sleep(1)
        text = browser_test.evaluate(browser, "Module.frameLog || ''") or ""
        return parse_frames(text), level_lines(output), output
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def native_run(native, levels, seed):
    folder = tempfile.mkdtemp(prefix="kelvo-bench-native-")
    try:
        log = os.path.join(folder, "frames.txt")
        result = subprocess.run([native, "--levels", str(levels), "--seed", str(seed), "--data-dir",
                                 os.path.join(folder, "data"), "--out", log], capture_output=True, text=True,
                                timeout=1200)
        with open(log) as file:
            frames = parse_frames(file.read())
        return frames, level_lines(result.stdout)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def verdict(value, goal, lower_is_better=True):
    ok = value <= goal if lower_is_better else value >= goal
    return "within goal" if ok else "OVER GOAL"


def report(name, value, unit, goal=None):
    text = f"  {name}: {value:.3f} {unit}" if unit else f"  {name}: {value:.2f}"
    if goal is not None:
        text += f"   (goal <= {goal:g}{' ' + unit if unit else ''}: {verdict(value, goal)})"
    print(text)
    return goal is None or value <= goal


def transition_windows(frames):
    """For each frame index, the transition it belongs to (or None): the frames from each view
    change on, named by the view it leads to. The boot (before any view) is apart."""
    names = [None] * len(frames)
    for index, frame in enumerate(frames):
        if frame.view == "b":
            names[index] = "boot"
        if "v" in frame.events and frame.view in TRANSITIONS:
            for later in range(index, min(index + TRANSITION_FRAMES, len(frames))):
                names[later] = names[later] or TRANSITIONS[frame.view]
    return names


def same_frames(wasm, native, wasm_lines, native_lines):
    """How many frames the two runs share: the levels whose lines agree, up to the end screen of
    the last of them. WebAssembly's floating point may round otherwise than x86-64's (libm's sine
    and cosine among others), and once a level's play differs, so does every frame after it."""
    agreed = 0
    while agreed < min(len(wasm_lines), len(native_lines)) and wasm_lines[agreed] == native_lines[agreed]:
        agreed += 1
    if agreed == len(wasm_lines) == len(native_lines):
        return min(len(wasm), len(native)), agreed

    def end_of_level(frames, level):
        ends = [i for i, frame in enumerate(frames) if "v" in frame.events and frame.view == "e"]
        return ends[level] + 1 if level < len(ends) else len(frames)
    return min(end_of_level(wasm, agreed), end_of_level(native, agreed)), agreed


def simulation_figures(wasm, native, count, label):
    """wasm / native over the first `count` frames, which both runs played alike."""
    ok = True
    wasm_ms = [frame.ms for frame in wasm[:count]]
    native_ms = [frame.ms for frame in native[:count]]
    print(f"simulation, {label}: {count} frames (native {len(native)}, wasm {len(wasm)})")
    median_wasm, median_native = statistics.median(wasm_ms), statistics.median(native_ms)
    report("median frame, wasm", median_wasm, "ms")
    report("median frame, native", median_native, "ms")
    ok &= report("median wasm / native", median_wasm / median_native, "", 2)
    report("all frames' time, wasm / native", sum(wasm_ms) / sum(native_ms), "")
    boot = [i for i in range(count) if wasm[i].view == "b"]
    report(f"boot frames ({len(boot)}: the first level's build and the first run of the code), worst wasm",
           max(wasm_ms[i] for i in boot), "ms")
    after = [i for i in range(count) if wasm[i].view != "b"]
    worst = max(after, key=lambda i: wasm_ms[i])
    report(f"worst frame after the boot, wasm (frame {worst}, {wasm[worst].view} {wasm[worst].events or '-'})",
           wasm_ms[worst], "ms")
    report("  the same frame natively", native_ms[worst], "ms")
    report("worst wasm frame after the boot / 16.7 ms", wasm_ms[worst] / FRAME_BUDGET_MS, "")
    sweeps = [i for i in range(count) if "s" in wasm[i].events]
    if sweeps:
        ratios = [wasm_ms[i] / max(native_ms[i], 0.005) for i in sweeps]
        worst_sweep = max(sweeps, key=lambda i: wasm_ms[i])
        report(f"sweep frames ({len(sweeps)}): median wasm", statistics.median(wasm_ms[i] for i in sweeps), "ms")
        report("sweep frames: median wasm / native", statistics.median(ratios), "")
        report("sweep frames: worst wasm", wasm_ms[worst_sweep], "ms")
    return ok


def drawn_figures(frames, throttle):
    """The frames a player sees: the still curtain's frames (boot and level builds) apart from
    play and the moving transitions."""
    ok = True
    names = transition_windows(frames)
    goal = 8 if throttle == 4 else None
    print(f"drawn frames at {throttle}x CPU throttle: {len(frames)} frames")
    if throttle == 1:
        ok &= report("median drawn frame, main thread", statistics.median(f.ms for f in frames), "ms", 1.5)
        report("  of which the drawing phase", statistics.median(f.draw for f in frames), "ms")
        report("worst drawing phase", max(f.draw for f in frames), "ms")
    boot = [f for f, name in zip(frames, names) if name == "boot"]
    report(f"boot frames ({len(boot)}, under the curtain), worst", max(f.ms for f in boot), "ms")
    shown = next((f for f in frames if "c" not in f.events), None)
    if throttle == 1 and shown:
        report("the game first shows (the curtain opens) after the page starts loading", shown.start, "ms")
    moving = [(f, name) for f, name in zip(frames, names) if name != "boot" and "c" not in f.events]
    play = [f for f, name in moving if name is None and f.view == "p"]
    if play:
        worst = max(play, key=lambda f: f.ms)
        ok &= report(f"worst frame of play ({worst.events or '-'}, drawing {worst.draw:.2f} ms)", worst.ms, "ms", goal)
        first_end = next((i for i, f in enumerate(frames) if f.view == "e"), len(frames))
        first = [f for f, name in zip(frames[:first_end], names) if name is None and f.view == "p"]
        if first:
            report("  of the first level", max(f.ms for f in first), "ms")
    for name in TRANSITIONS.values():
        window = [f for f, n in moving if n == name]
        if window:
            worst = max(window, key=lambda f: f.ms)
            ok &= report(f"worst frame of {name} ({worst.events or '-'})", worst.ms, "ms", goal)
    covered = [f for f, name in zip(frames, names) if name != "boot" and "c" in f.events]
    if covered:
        ok &= report("worst frame under the curtain (level builds)", max(f.ms for f in covered), "ms",
                     16 if throttle == 4 else None)
    return ok


def first_frame(chromium, base_url, loads=3):
    """Milliseconds from the start of loading to the first frame, median of fresh-profile loads."""
    times = []
    for _ in range(loads):
        browser, profile = open_phone(chromium, 1)
        try:
            if browser_test.load_until_first_frame(browser, base_url + "?seed=1"):
                match = re.search(r"first frame (\d+) ms", browser.text_of("first-frame"))
                if match:
                    times.append(float(match.group(1)))
        finally:
            browser.close()
            shutil.rmtree(profile, ignore_errors=True)
    return statistics.median(times) if times else float("nan")


def keep(args, name, frames):
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        with open(os.path.join(args.keep, name), "w") as file:
            file.write("\n".join(f"{f.ms} {f.draw} {f.view} {f.events or '-'} {f.start}" for f in frames) + "\n")


def measure_load(args, base):
    files = [os.path.join(args.page, name) for name in ("miner.wasm", "miner.data", "miner.js")]
    sizes = [browser_test.compressed_size(path) / 1e6 for path in files]
    print("download (gzip -9): wasm {0:.2f} MB, data {1:.2f} MB, js {2:.2f} MB".format(*sizes))
    ok = report("download", sum(sizes), "MB", 1)
    ok &= report("first frame after the page starts loading (median of 3 fresh loads)",
                 first_frame(args.chromium, base), "ms", 500)
    return ok


def run_page(args, url, throttle, name):
    """The timed page's frames (each its fastest of the repeated runs), kept as `name`, and its
    level lines; no frames, with the page's last words printed, when it gave no frame log."""
    frames, lines, output = repeated_run(args.chromium, url, throttle, args.timeout, args.repeat)
    if not frames:
        print(f"{name} at {throttle}x: the page gave no frame log: {output.strip()[-300:]!r}")
    else:
        keep(args, f"{name}-{throttle}x.txt", frames)
    return frames, lines


def measure_simulation(args, base):
    ok = True
    natives = [native_run(args.native, args.levels, args.seed) for _ in range(args.repeat)]
    native_lines = natives[0][1]
    native = fastest_of([frames for frames, lines in natives if lines == native_lines])
    keep(args, "native.txt", native)
    url = f"{base}?autoplay&levels={args.levels}&seed={args.seed}&timing=sim"
    for throttle in (1, 4):
        wasm, lines = run_page(args, url, throttle, "sim")
        if not wasm:
            ok = False
            continue
        if throttle == 1:
            count, agreed = same_frames(wasm, native, lines, native_lines)
            print(f"the page and the native run played {agreed} of {len(native_lines)} levels alike")
            for mine, theirs in zip(lines[agreed:agreed + 1], native_lines[agreed:agreed + 1]):
                print(f"  the first that differs: page '{mine}', native '{theirs}'")
            ok &= simulation_figures(wasm, native, count, "1x")
            # Every level, alike or not: the same bot on the same levels, its frames' mean time.
            report(f"all {len(native_lines)} levels, mean frame wasm / native (each run's own frames)",
                   statistics.fmean(f.ms for f in wasm) / statistics.fmean(f.ms for f in native), "")
        else:
            print(f"simulation, {throttle}x CPU throttle: {len(wasm)} frames")
            boot = [f for f in wasm if f.view == "b"]
            report("boot frames, worst", max(f.ms for f in boot), "ms")
            shown = [f for f in wasm if f.view != "b" and "c" not in f.events]
            worst = max(shown, key=lambda f: f.ms)
            ok &= report(f"worst frame on screen (not under the curtain: {worst.view} {worst.events or '-'})",
                         worst.ms, "ms", 8)
            report("worst frame on screen / 16.7 ms", worst.ms / FRAME_BUDGET_MS, "")
            covered = [f for f in wasm if f.view != "b" and "c" in f.events]
            if covered:
                ok &= report("worst frame under the curtain (level builds)", max(f.ms for f in covered), "ms", 16)
    return ok


def measure_drawn(args, base):
    ok = True
    url = f"{base}?autoplay&levels={args.drawn_levels}&seed={args.seed}&timing=drawn"
    for throttle in (1, 4):
        frames, _ = run_page(args, url, throttle, "drawn")
        if not frames:
            ok = False
            continue
        ok &= drawn_figures(frames, throttle)
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("page", help="the web build's folder (build/web)")
    parser.add_argument("--native", required=True, help="the native run (build/release/bench/web/native_frames)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--levels", type=int, default=16, help="levels of the simulation run")
    parser.add_argument("--drawn-levels", type=int, default=3, help="levels of the drawn runs")
    parser.add_argument("--timeout", type=float, default=1800, help="seconds to wait for one run")
    parser.add_argument("--keep", help="a folder to keep the frame logs in")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each timed page; each frame's fastest counts")
    parser.add_argument("--parts", default="load,sim,drawn", help="which measurements to run (load, sim, drawn)")
    args = parser.parse_args()

    parts = set(args.parts.split(","))
    server = serve(args.page)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    ok = True
    try:
        if "load" in parts:
            ok &= measure_load(args, base)
        if "sim" in parts:
            ok &= measure_simulation(args, base)
        if "drawn" in parts:
            ok &= measure_drawn(args, base)
    finally:
        server.shutdown()
    print("browser benchmark: " + ("every figure within its goal" if ok else "some figures over their goals"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
