#!/usr/bin/python3
"""Checks show_layout.py: progress lines of improved layouts only, the picture, failures."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "show_layout.py")
INSTANCE = os.path.join(HERE, "fixtures", "retangulos.json")
with open(os.path.join(HERE, "fixtures", "retangulos_ok.txt"), encoding="utf-8") as f:
    SOUND = f.read()
START = SOUND.split("\n")[1]  # the start layout, width 100
NARROWER = START.replace('"strip_width":100.0', '"strip_width":90.0')


def run(output, *options):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "final.png")
        proc = subprocess.run([sys.executable, TOOL, INSTANCE, "--png", png, *options],
                              input=output, capture_output=True, text=True, timeout=60)
        drawn = os.path.isfile(png) and os.path.getsize(png) > 0
        with_png = open(png, "rb").read(8) if drawn else b""
    return proc.returncode, proc.stdout.splitlines(), drawn and with_png.startswith(b"\x89PNG")


CASES = [
    # name, engine output, expected status, widths printed, picture drawn
    ("repeated final printed once", SOUND, 0, ["100.000"], True),
    ("narrower layout printed, wider one not",
     "\n".join(["FASE explorar", START, NARROWER, START, "FIM", ""]), 0, ["100.000", "90.000"],
     True),
    ("error line fails but the last layout is drawn",
     "\n".join(["FASE explorar", START, "ERRO falha de teste", ""]), 1, ["100.000"], True),
    ("no layout", "FASE explorar\nERRO falha de teste\n", 1, [], False),
]


def main():
    failures = 0
    for name, output, status, widths, drawn in CASES:
        code, lines, png = run(output)
        shown = [l.split("width")[1].split()[0] for l in lines if " width " in l]
        problems = []
        if code != status:
            problems.append("status %d, expected %d" % (code, status))
        if shown != widths:
            problems.append("widths %r, expected %r" % (shown, widths))
        if png != drawn:
            problems.append("picture %s" % ("drawn" if png else "missing"))
        if drawn and not any(l.startswith("final layout drawn in ") for l in lines):
            problems.append("picture path not printed")
        if problems:
            failures += 1
            print("FAIL %s: %s\n  %s" % (name, "; ".join(problems), "\n  ".join(lines)))
    print("%d of %d cases failed" % (failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
