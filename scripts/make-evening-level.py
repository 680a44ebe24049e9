#!/usr/bin/env python3
"""Writes assets/scenes/ranch_evening.json, the second level: the first ranch at evening light.

The two levels share their layout; run this after changing assets/scenes/ranch.json so the evening
level follows. Only the sky, the sun and the header comment differ.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
source = (root / "assets/scenes/ranch.json").read_text()

changes = [
    # (what, pattern, replacement): each must match exactly once, so a reworked first level fails loudly.
    ("header", r"\A// The first ranch level:",
     "// The second ranch level, the first one at evening light: written by scripts/make-evening-level.py\n"
     "// from ranch.json (edit that file and run the script).\n//"),
    ("sky", r'"clearColor": "#9fd8f5"', '"clearColor": "#f6b78c"'),
    ("sun direction", r'"rotation": \[57, 321, 0\]', '"rotation": [34, 296, 0]'),
    ("sun colour", r'"color": "#fff3dc"', '"color": "#ffc98f"'),
    ("sky light", r'"skyColor": "#d6e8ff"', '"skyColor": "#f2c6b4"'),
]
text = source
for what, pattern, replacement in changes:
    text, n = re.subn(pattern, replacement, text)
    if n != 1:
        sys.exit(f"make-evening-level: the {what} of assets/scenes/ranch.json matched {n} times, expected once")
(root / "assets/scenes/ranch_evening.json").write_text(text)
