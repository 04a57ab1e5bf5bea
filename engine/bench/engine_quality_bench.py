#!/usr/bin/python3
"""Quality benchmark of talvora-motor on public strip-packing instances.

Usage: engine_quality_bench --motor PATH [--tempo S] [--nucleos N] [--semente K]
                            [--instances DIR] [--only NAME ...]

Runs the engine once on every instance file (*.json) of the instance folder (default: the
`instances` folder of ../shared/bench seen from the repository root), checks every printed layout
with the independent checker (engine/tools/check_solution.py), and prints one line per instance:
name, items, final strip width, density, density as a share of the best published density (the
"target density" column of the folder's README.md), seconds. Exit status 1 when a run fails or a
layout does not pass the checker.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

REPO = "@TALVORA_REPO@"


def targets(readme_path):
    """Instance name -> best published density, from the table of the README."""
    out = {}
    try:
        with open(readme_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return out
    header = None
    for line in lines:
        if not line.startswith("|"):
            header = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if header is None:
            header = [c.lower() for c in cells]
            continue
        if all(re.fullmatch(r":?-+:?", c) for c in cells):
            continue
        if "instance" in header and "target density" in header:
            try:
                out[cells[header.index("instance")]] = float(cells[header.index("target density")])
            except (ValueError, IndexError):
                pass
    return out


def item_count(instance_path):
    with open(instance_path, encoding="utf-8") as f:
        inst = json.load(f)
    items = inst["items"] if isinstance(inst, dict) else inst[2]
    total = 0
    for it in items:
        total += it["demand"] if isinstance(it, dict) else it[1]
    return total


def final_solution(output):
    lines = [l for l in output.splitlines() if l.startswith("SOLUCAO ")]
    if not lines:
        return None
    return json.loads(lines[-1][len("SOLUCAO "):])


def main():
    ap = argparse.ArgumentParser(description="talvora-motor quality benchmark")
    ap.add_argument("--motor", required=True)
    ap.add_argument("--tempo", default="60")
    ap.add_argument("--nucleos", default="8")
    ap.add_argument("--semente", default="1")
    ap.add_argument("--instances", default=os.path.join(REPO, "..", "shared", "bench", "instances"))
    ap.add_argument("--checker", default=os.path.join(REPO, "engine", "tools", "check_solution.py"))
    ap.add_argument("--only", nargs="*", default=None)
    args = ap.parse_args()

    folder = os.path.normpath(args.instances)
    if not os.path.isdir(folder):
        print(f"instance folder not found: {folder}")
        return 1
    best = targets(os.path.join(os.path.dirname(folder), "README.md"))
    names = sorted(n[:-5] for n in os.listdir(folder) if n.endswith(".json"))
    if args.only:
        names = [n for n in names if n in args.only]

    print(f"talvora-motor quality benchmark: --tempo {args.tempo} --nucleos {args.nucleos} "
          f"--semente {args.semente}")
    print(f"{'instance':<12}{'items':>6}{'width':>12}{'density':>10}{'of best':>9}{'seconds':>9}"
          f"  check")
    failed = False
    for name in names:
        path = os.path.join(folder, name + ".json")
        start = time.monotonic()
        # Standard input stays open for the whole run: its end would stop the search at once.
        proc = subprocess.Popen([args.motor, path, "--tempo", args.tempo, "--nucleos",
                                 args.nucleos, "--semente", args.semente],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        out = proc.stdout.read().decode("utf-8", "replace")
        proc.stdin.close()
        proc.wait()
        seconds = time.monotonic() - start
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(out)
            out_path = f.name
        try:
            chk = subprocess.run([sys.executable, args.checker, path, out_path],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        finally:
            os.unlink(out_path)
        verdict = "ok" if chk.returncode == 0 and proc.returncode == 0 else "FAILED"
        sol = final_solution(out)
        if sol is None:
            print(f"{name:<12}{item_count(path):>6}  no solution (exit {proc.returncode})")
            failed = True
            continue
        density = sol["density"]
        share = f"{density / best[name] * 100:.1f}%" if name in best else "-"
        print(f"{name:<12}{item_count(path):>6}{sol['strip_width']:>12.3f}{density:>10.4f}"
              f"{share:>9}{seconds:>9.1f}  {verdict}")
        if verdict != "ok":
            failed = True
            msg = chk.stdout.decode("utf-8", "replace").strip().splitlines()[:5]
            for m in msg:
                print(f"    {m}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
