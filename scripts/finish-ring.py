#!/usr/bin/env python3
"""Puts the finish ring template in place of each level's flat flag.

Changes only the object with the id "flag" and keeps the rest of each file
byte for byte: the object's text is found by its id and replaced in place.
"""
import json
import pathlib
import re
import sys

LEVELS = pathlib.Path(__file__).resolve().parent.parent / "content/templates/levels"


def flag_span(text):
    """The start and end of the flag object's text (its braces)."""
    at = text.index('"id": "flag"')
    start = text.rindex("{", 0, at)
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return start, i + 1
    raise ValueError("unbalanced flag object")


def ring_text(flag, indent):
    # Round and as big as the finish's smaller side, so it fits the trigger.
    size = min(flag["scale"][0], flag["scale"][1])
    ring = {"id": "flag", "parent": flag["parent"], "position": [0, 0, 0.3],
            "scale": [size, size, size], "template": "templates/fx/FinishRing.json"}
    body = json.dumps(ring, indent=1)
    return body.replace("\n", "\n" + indent)


def main(paths):
    for path in paths or sorted(LEVELS.glob("Level*.json")):
        path = pathlib.Path(path)
        text = path.read_text()
        start, end = flag_span(text)
        flag = json.loads(text[start:end])
        if flag.get("template"):
            continue  # done already
        indent = re.search(r"([ \t]*)$", text[:start]).group(1)
        path.write_text(text[:start] + ring_text(flag, indent) + text[end:])


if __name__ == "__main__":
    main(sys.argv[1:])
