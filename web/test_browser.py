#!/usr/bin/python3
"""Loads the browser build in headless Chromium and checks that the menu draws.

Serves build-web on 127.0.0.1, drives Debian's chromium through chromedriver,
waits for the game's first frames (the page counts them in Module.gloopFrames),
takes a screenshot of the canvas and fails when it is blank or when the page
reported an error. Exits 0 when all is well, 1 otherwise.

  web/test_browser.py [--build build-web] [--screenshot build-web/browser-menu.png]
"""
import argparse
import functools
import http.server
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
    return driver


def wait_for(driver, script, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.05)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build-web")
    parser.add_argument("--screenshot", default=None)
    parser.add_argument("--timeout", type=float, default=60)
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
    finally:
        driver.quit()
        server.shutdown()
    for failure in failures:
        print(f"test_browser: FAIL: {failure}")
    print(f"test_browser: {'failed' if failures else 'passed'} in {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
