#!/usr/bin/python3
"""Plays the browser build in headless Chromium as a player would, by touch.

Serves build-web on 127.0.0.1 and drives Debian's chromium through chromedriver:
- waits for the game's first frames (the page counts them in Module.gloopFrames),
  takes a screenshot of the canvas and fails when it is blank or when the page
  reported an error;
- taps PLAY and plays content/solutions/Level01.json with touch events (Chrome
  DevTools Protocol), finding the balls and world points on the page through
  the game's answers to Module.gloopQuery, until the win panel shows. The
  page runs in lockstep meanwhile: the game steps one fixed frame only when
  this script grants it, and each touch is sent for a given frame, so the
  play is the same however fast or slow the page draws;
- reloads the page and checks that level 2 is current (the save came back
  from IndexedDB);
- prints the frame times of the level's play, measured in the page.
Screenshots (menu, play, win, after reload) stay in the build folder.
Exits 0 when all is well, 1 otherwise.

  web/test_browser.py [--build build-web] [--screenshot build-web/browser-menu.png]
"""
import argparse
import functools
import http.server
import json
import struct
import sys
import threading
import time
import zlib
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# The portrait page the game is made for (half the design size).
PAGE_WIDTH, PAGE_HEIGHT = 540, 960
# Frames to wait for: past the loading scene, into the menu.
MENU_FRAMES = 60
ROOT = Path(__file__).resolve().parent.parent
SOLUTION = ROOT / "content" / "solutions" / "Level01.json"
# A solution's wait gives up after this many game seconds unless it says otherwise.
STEP_TIMEOUT = 5
# Asked for before the page's own scripts run: every frame of the game is
# then a fixed step, and it draws only until frame untilFrame (Infinity: as
# the page goes), so a frame's number says what the game has done. The
# touches the page has seen are counted, so that a touch is known to be
# queued before the frame that is to see it is allowed.
LOCKSTEP = """
window.gloopLockstep = {untilFrame: %d, touches: 0};
['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (kind) {
    window.addEventListener(kind, function () { gloopLockstep.touches += 1; },
                            {capture: true, passive: true});
});""" % MENU_FRAMES
# Frames timed with the page drawing freely.
FREE_FRAMES = 300
# An allowed frame is drawn within this many seconds of wall time, however slow the page.
FRAME_TIMEOUT = 20


def decode_png(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(line if channels == 4 else bytearray(
            b for i in range(width) for b in (*line[3 * i:3 * i + 3], 255)))
        previous = line
    return width, height, rows


def blank_reason(width, height, rows):
    """Why the picture looks blank, or None when it shows something."""
    counts = {}
    for row in rows[::4]:
        for x in range(0, width * 4, 16):
            colour = bytes(row[x:x + 3])
            counts[colour] = counts.get(colour, 0) + 1
    samples = sum(counts.values())
    dominant = max(counts.values())
    if len(counts) < 16:
        return f"only {len(counts)} colours"
    if dominant > 0.97 * samples:
        return f"{100 * dominant / samples:.1f} % of it is one colour"
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--enable-unsafe-swiftshader", "--no-sandbox",
                 "--disable-dev-shm-usage", f"--window-size={PAGE_WIDTH},{PAGE_HEIGHT + 200}"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # The page is exactly the portrait size, whatever the window's frame takes.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": PAGE_WIDTH, "height": PAGE_HEIGHT, "deviceScaleFactor": 1,
                            "mobile": False})
    # Touch events reach the page as a phone's would.
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LOCKSTEP})
    return driver


def wait_for(driver, script, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.05)
    return None


class Failed(Exception):
    pass


def query(driver, name, args=None):
    """The game's answer to a page query; Failed when it has none."""
    answer = driver.execute_script(
        "return window.Module && Module.gloopQuery ? Module.gloopQuery(arguments[0], arguments[1]) : null",
        name, args or {})
    if not answer or not answer.get("ok"):
        raise Failed(f"query {name} {args or {}}: {answer and answer.get('error') or 'no answer'}")
    return answer["value"]


def until(what, probe, timeout):
    """Polls probe() until it answers something true; Failed after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"{what} within {timeout:g} s")
        time.sleep(0.02)


def frames(driver):
    return driver.execute_script("return window.Module && Module.gloopFrames || 0")


def wait_frames(driver, count=2):
    """Lets the game see what was sent: `count` more frames drawn."""
    start = frames(driver)
    until(f"{count} more frames", lambda: frames(driver) >= start + count, 10)


def run_freely(driver):
    driver.execute_script("gloopLockstep.untilFrame = Infinity")


def step(driver, count=1):
    """Lets the held game draw `count` more frames (a free one goes on) and waits until they are drawn."""
    target = frames(driver) + count
    driver.execute_script("gloopLockstep.untilFrame = Math.max(gloopLockstep.untilFrame, arguments[0])", target)
    until(f"frame {target} drawn", lambda: frames(driver) >= target, FRAME_TIMEOUT + count / 10)


class Finger:
    """One finger on the canvas, through DevTools touch events in page (CSS) pixels;
    each one is in the page's queue when this returns."""

    def __init__(self, driver):
        self.driver = driver
        rect = driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top];")
        self.left, self.top = rect

    def _send(self, kind, point=None):
        points = [] if point is None else [
            {"x": self.left + point["x"], "y": self.top + point["y"], "id": 0, "radiusX": 1, "radiusY": 1}]
        seen = self.driver.execute_script("return gloopLockstep.touches")
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        until(f"the page's {kind}", lambda: self.driver.execute_script("return gloopLockstep.touches") > seen, 5)

    def new_page(self):
        """After a reload: DevTools keeps the last page's touch sequence open
        (the first touchStart and touchEnd after it are dropped); a cancel closes it."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchCancel", "touchPoints": []})

    def down(self, point):
        self._send("touchStart", point)

    def move(self, point):
        self._send("touchMove", point)

    def up(self):
        self._send("touchEnd")

    def tap(self, point):
        self.down(point)
        step(self.driver, 2)
        self.up()
        step(self.driver, 2)


def ball(driver, index):
    balls = query(driver, "balls")
    if index >= len(balls):
        raise Failed(f"there is no ball {index} ({len(balls)} balls)")
    return balls[index]


def frames_for(seconds, frame_seconds):
    return max(1, round(seconds / frame_seconds))


def step_until(driver, what, probe, seconds, frame_seconds):
    """Steps frame by frame until probe() is true, for at most `seconds` of game time."""
    for _ in range(frames_for(seconds, frame_seconds)):
        if probe():
            return
        step(driver)
    if not probe():
        raise Failed(f"{what} within {seconds:g} s of play")


def play_solution(driver, finger, steps, frame_seconds, shots):
    """Plays a solution's steps by touch, frame by frame, as SolutionPlayer plays them headless."""
    drag_from = None
    for number, step_ in enumerate(steps, 1):
        try:
            if "press" in step_:
                b = ball(driver, step_["press"])
                if not b["page"]:
                    raise Failed("no camera to find the ball by")
                finger.down(b["page"])
                drag_from = b["world"][:2]
                step(driver)  # the press is seen before the drag moves
            elif "drag" in step_:
                target = step_["drag"]
                count = frames_for(step_.get("seconds", 0.5), frame_seconds)
                for k in range(1, count + 1):
                    t = k / count
                    x = drag_from[0] + (target[0] - drag_from[0]) * t
                    y = drag_from[1] + (target[1] - drag_from[1]) * t
                    finger.move(query(driver, "worldToPage", {"x": x, "y": y}))
                    step(driver)
                drag_from = target
            elif "release" in step_:
                finger.up()
                step(driver)
            elif step_.get("wait") == "stuck":
                index = step_["ball"]
                step_until(driver, f"ball {index} stuck", lambda: ball(driver, index)["state"] == "stuck",
                           step_.get("timeout", STEP_TIMEOUT), frame_seconds)
                if "play" not in shots:
                    shots["play"] = driver.find_element("id", "canvas").screenshot_as_png
            elif step_.get("wait") == "won":
                step_until(driver, "the level won", lambda: query(driver, "play")["won"],
                           step_.get("timeout", STEP_TIMEOUT), frame_seconds)
            elif isinstance(step_.get("wait"), (int, float)):
                step(driver, frames_for(step_["wait"], frame_seconds))
            else:
                raise Failed(f"a step this test cannot play: {step_}")
        except Failed as failure:
            balls = ", ".join(f"{b['index']}:{b['state']}@({b['world'][0]:.2f},{b['world'][1]:.2f})"
                              for b in query(driver, "balls"))
            raise Failed(f"step {number} {json.dumps(step_)}: {failure}; balls {balls}") from None
        # A won level ends the script, as it does headless.
        if query(driver, "play")["won"]:
            return


def summary(label, figures):
    return (f"{label} mean {figures['mean']:.2f} ms, p50 {figures['p50']:.2f}, p95 {figures['p95']:.2f}, "
            f"max {figures['max']:.2f}")


def play_level_one(driver, build, failures):
    """Taps PLAY, plays level 1 by touch to its win panel, reloads, finds level 2."""
    shots = {}
    finger = Finger(driver)
    # The game is held at the menu's first frames; from here to the win it
    # draws only the frames this script allows, so the same frames see the same touches.
    frame_seconds = query(driver, "frameTimes")["frameSeconds"]
    step_until(driver, "the first level in the menu", lambda: (lambda p: p["level"] == 1 and not p["switching"])(
        query(driver, "play")), 20, frame_seconds)
    step_until(driver, "the PLAY button", lambda: query(driver, "button", {"name": "startButton"})["found"],
               10, frame_seconds)
    finger.tap(query(driver, "button", {"name": "startButton"}))
    step_until(driver, "the level started by the tap on PLAY", lambda: query(driver, "play")["started"],
               5, frame_seconds)

    # The game's own times for each frame of the play.
    frames_before = query(driver, "frameTimes")["count"]
    played = time.monotonic()
    play_solution(driver, finger, json.loads(SOLUTION.read_text())["steps"], frame_seconds, shots)
    played = time.monotonic() - played
    timing = query(driver, "frameTimes", {"last": query(driver, "frameTimes")["count"] - frames_before})
    run_freely(driver)
    until("the win panel", lambda: query(driver, "play")["winPanel"], 10)
    wait_frames(driver, 10)  # the panel's own entrance
    shots["win"] = driver.find_element("id", "canvas").screenshot_as_png
    play = query(driver, "play")
    if play["playerLevel"] != 2:
        failures.append(f"after the win the saved progress is level {play['playerLevel']}, not 2")
    # The save must have reached IndexedDB before the reload can find it.
    until("the saves written back to the browser's storage",
          lambda: (lambda s: s["writeBacksStarted"] > 0 and not s["writingBack"])(query(driver, "storage")), 10)

    driver.refresh()
    until(f"{MENU_FRAMES} frames after the reload", lambda: frames(driver) >= MENU_FRAMES, 60)
    run_freely(driver)
    until("a level loaded after the reload", lambda: (lambda p: p["level"] > 0 and not p["switching"])(
        query(driver, "play")), 20)
    wait_frames(driver, 30)
    shots["reload"] = driver.find_element("id", "canvas").screenshot_as_png
    play = query(driver, "play")
    if play["level"] != 2 or play["playerLevel"] != 2:
        failures.append(f"after the reload level {play['level']} is current (saved progress "
                        f"{play['playerLevel']}), not level 2")
    for name, png in shots.items():
        (build / f"browser-{name}.png").write_bytes(png)

    # Frames in lockstep wait for this script in between, so they are timed
    # again with the page drawing freely: level 2 started and left standing.
    finger.new_page()
    finger.tap(until("the PLAY button", lambda: (lambda b: b["found"] and b)(
        query(driver, "button", {"name": "startButton"})), 10))
    until("level 2 started", lambda: query(driver, "play")["started"], 10)
    wait_frames(driver, 30)
    count = query(driver, "frameTimes")["count"]
    wait_frames(driver, FREE_FRAMES)
    standing = query(driver, "frameTimes", {"last": query(driver, "frameTimes")["count"] - count})

    print(f"test_browser: level 1 won by touch in {timing['frames']} frames of play "
          f"({timing['frames'] * frame_seconds:.1f} s of game time, {played:.1f} s in lockstep)")
    for label, figures in (("level 1 played in lockstep", timing),
                           ("level 2 standing, drawn freely", standing)):
        print(f"test_browser: frame time in the page, {label} ({figures['frames']} frames): "
              f"{summary('whole frame', figures['frameMs'])}; {summary('of it drawing', figures['renderMs'])}; "
              f"{summary('the rest (CPU, no drawing)', figures['gameMs'])}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build-web")
    parser.add_argument("--screenshot", default=None)
    parser.add_argument("--timeout", type=float, default=60)
    # The menu check alone (the page loads and draws; no play).
    parser.add_argument("--menu-only", action="store_true")
    args = parser.parse_args()
    build = Path(args.build)
    if not (build / "gloop.html").is_file():
        print(f"test_browser: no {build}/gloop.html (make web)")
        return 1
    shot_path = Path(args.screenshot) if args.screenshot else build / "browser-menu.png"

    started = time.monotonic()
    server = serve(build)
    driver = open_browser()
    failures = []
    try:
        driver.get(f"http://127.0.0.1:{server.server_port}/gloop.html")
        if not wait_for(driver, f"return (window.Module && Module.gloopFrames || 0) >= {MENU_FRAMES}",
                        args.timeout):
            frames = driver.execute_script("return window.Module && Module.gloopFrames || 0")
            failures.append(f"the page drew {frames} frames in {args.timeout:.0f} s, "
                            f"not {MENU_FRAMES}")
        first_ms = driver.execute_script("return window.Module && Module.gloopFirstFrameMs || 0")
        canvas = driver.find_element("id", "canvas")
        size = driver.execute_script("return [arguments[0].width, arguments[0].height]", canvas)
        png = canvas.screenshot_as_png
        shot_path.write_bytes(png)
        width, height, rows = decode_png(png)
        reason = blank_reason(width, height, rows)
        if reason:
            failures.append(f"the canvas looks blank: {reason}")
        # The game's log goes to the console as warnings (the shell page's
        # printErr); what is left at SEVERE is the page's own trouble.
        log = driver.get_log("browser")
        errors = [entry["message"] for entry in log if entry["level"] == "SEVERE"]
        failures += [f"page error: {message}" for message in errors]
        stack = driver.execute_script("return window.Module && Module.gloopError || ''")
        if failures:
            # What the game said last, and where it stopped, for whoever mends it.
            for entry in log[-25:]:
                print(f"test_browser: console: {entry['message']}")
            if stack:
                print(f"test_browser: error stack:\n{stack}")
        print(f"test_browser: first frame at {first_ms:.0f} ms after the page started; "
              f"canvas {size[0]}x{size[1]}; screenshot {shot_path} ({width}x{height})")
        if not failures and not args.menu_only:
            try:
                play_level_one(driver, build, failures)
            except Failed as failure:
                failures.append(str(failure))
                for entry in driver.get_log("browser")[-25:]:
                    print(f"test_browser: console: {entry['message']}")
    finally:
        driver.quit()
        server.shutdown()
    for failure in failures:
        print(f"test_browser: FAIL: {failure}")
    print(f"test_browser: {'failed' if failures else 'passed'} in {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
