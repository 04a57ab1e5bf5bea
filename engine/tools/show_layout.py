#!/usr/bin/python3
"""A readable view of a talvora-motor run.

Usage: show_layout.py INSTANCE.json [OUTPUT.txt] [--png FILE] [--quiet]

Reads the engine's standard output (a file, or standard input as it arrives when no file is
given) and prints one line per improved layout: the seconds since the reading began (or the
engine's own run time when reading a file), the strip width and the density. The repeated final
layout is not printed twice. With --png it draws the last layout to FILE (the strip, every piece
filled in one colour per item, width and density in the caption) and prints the file's path.
An "ERRO" line is printed as it is and makes the exit status 1; --quiet prints only the path.

Exit status 0 when a layout was read (and drawn), 1 when the run failed or gave no layout,
2 on bad usage.
"""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_solution import placed_polygon, read_instance  # noqa: E402


def progress_line(seconds, solution):
    return "%7.1f s   width %12.3f   density %6.2f %%" % (
        seconds, float(solution["strip_width"]), 100.0 * float(solution["density"]))


def draw(path, height, items, solution, title=""):
    """Writes a PNG of one SOLUCAO payload (already parsed) to path."""
    import matplotlib
    matplotlib.use("Agg")
    from matplotlib import pyplot
    from matplotlib.patches import Polygon as Patch, Rectangle

    width = float(solution["strip_width"])
    by_id = {it.ident: it for it in items}
    ids = sorted(by_id)
    colours = pyplot.get_cmap("tab20")
    aspect = width / height if height > 0 else 1.0
    fig_w = min(24.0, max(6.0, 3.0 * aspect + 1.0))
    fig_h = min(12.0, max(3.0, fig_w / aspect + 1.0))
    fig, ax = pyplot.subplots(figsize=(fig_w, fig_h))
    ax.add_patch(Rectangle((0.0, 0.0), width, height, fill=False, edgecolor="black", lw=1.2))
    for entry in solution["layout"]["placed_items"]:
        item = by_id.get(int(entry["item_id"]))
        if item is None:
            continue
        poly, _, _ = placed_polygon(item, entry["transformation"])
        colour = colours(ids.index(item.ident) % 20)
        ax.add_patch(Patch(list(poly.exterior.coords), closed=True, facecolor=colour,
                           edgecolor="black", lw=0.4, alpha=0.9))
    margin = 0.02 * max(width, height)
    ax.set_xlim(-margin, width + margin)
    ax.set_ylim(-margin, height + margin)
    ax.set_aspect("equal")
    caption = "width %.3f, density %.2f %%" % (width, 100.0 * float(solution["density"]))
    ax.set_title((title + ": " if title else "") + caption)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    pyplot.close(fig)


def follow(lines, height, items, quiet, from_file):
    """Prints the progress of the run; returns (last solution or None, failed)."""
    start = time.monotonic()
    last = None
    shown_width = None
    failed = False
    for raw in lines:
        line = raw.rstrip("\n")
        if line.startswith("ERRO"):
            print(line)
            failed = True
            continue
        if not line.startswith("SOLUCAO "):
            continue
        try:
            solution = json.loads(line[len("SOLUCAO "):])
            width = float(solution["strip_width"])
        except (ValueError, KeyError, TypeError):
            print("unreadable layout line: %s" % line[:80])
            failed = True
            continue
        last = solution
        if shown_width is not None and not width < shown_width:
            continue
        shown_width = width
        if not quiet:
            seconds = (float(solution.get("run_time_sec", 0)) if from_file
                       else time.monotonic() - start)
            print(progress_line(seconds, solution), flush=True)
    return last, failed


def main(argv):
    args = list(argv[1:])
    png = None
    quiet = "--quiet" in args
    if quiet:
        args.remove("--quiet")
    if "--png" in args:
        i = args.index("--png")
        if i + 1 >= len(args):
            sys.stderr.write(__doc__)
            return 2
        png = args[i + 1]
        del args[i:i + 2]
    if len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    try:
        height, _, items = read_instance(args[0])
    except (OSError, ValueError, KeyError, TypeError) as e:
        print("cannot read the instance %s: %s" % (args[0], e))
        return 1
    if len(args) == 2:
        with open(args[1], encoding="utf-8") as f:
            last, failed = follow(f, height, items, quiet, True)
    else:
        last, failed = follow(sys.stdin, height, items, quiet, False)
    if last is None:
        print("the run gave no layout")
        return 1
    if png is not None:
        draw(png, height, items, last, os.path.splitext(os.path.basename(args[0]))[0])
        print("final layout drawn in %s" % os.path.abspath(png))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
