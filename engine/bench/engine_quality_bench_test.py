#!/usr/bin/python3
"""Tests of the engine quality benchmark against a stand-in engine.

Usage: engine_quality_bench_test.py PATH_OF_THE_CONFIGURED_BENCH

The stand-in prints canned output for a two-square instance and misbehaves as the instance's
name asks (crash, error, overrun). It refuses to run when its standard input is already at its
end, as the real engine would stop at once then.
"""

import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

BENCH = None

INSTANCE = {
    "name": "squares", "min_item_separation": 0, "strip_height": 10,
    "items": [{"id": 1, "demand": 2,
               "shape": {"type": "rectangle",
                         "data": {"x_min": 0, "y_min": 0, "width": 10, "height": 10}},
               "orientation": {"rotation": {"mode": "discrete", "angles": [0]}}}],
}


def solution(width, second_x):
    """SOLUCAO line of the two squares, the second one at x = second_x."""
    density = 200.0 / (width * 10.0)
    placed = [{"item_id": 1, "transformation": {"rotation": 0.0, "translation": [x, 0.0]}}
              for x in (0.0, second_x)]
    return "SOLUCAO " + json.dumps({
        "strip_width": width,
        "layout": {"container_id": 0, "placed_items": placed, "density": density},
        "density": density, "run_time_sec": 0}, separators=(",", ":"))


GOOD = ["FASE explorar", solution(30.0, 15.0), solution(20.0, 10.0), "FASE comprimir",
        solution(20.0, 10.0), solution(20.0, 10.0), "FIM"]
OVERLAP = ["FASE explorar", solution(30.0, 15.0), solution(15.0, 5.0), "FASE comprimir",
           solution(15.0, 5.0), solution(15.0, 5.0), "FIM"]

STAND_IN = r'''#!/usr/bin/python3
import os, select, signal, sys, time
path = sys.argv[1]
name = os.path.basename(path)[:-5]
ready, _, _ = select.select([sys.stdin], [], [], 0.2)
if ready and os.read(sys.stdin.fileno(), 4096) == b"":
    print("ERRO standard input is closed", flush=True)
    sys.exit(1)
if name == "erro":
    print("ERRO could not read input file: not there", flush=True)
    sys.exit(1)
lines = open(path[:-5] + ".out").read().splitlines()
if name == "overrun":
    print(lines[0], lines[1], sep="\n", flush=True)
    while sys.stdin.readline().strip() != "PARAR":
        pass
    print("\n".join(lines[2:]), flush=True)
    sys.exit(0)
print("\n".join(lines), flush=True)
if name == "crash":
    sys.stderr.write("stale key\n")
    sys.stderr.flush()
    os.kill(os.getpid(), signal.SIGSEGV)
'''


class QualityBench(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.motor = os.path.join(self.dir.name, "motor")
        with open(self.motor, "w") as f:
            f.write(STAND_IN)
        os.chmod(self.motor, stat.S_IRWXU)
        self.instances = os.path.join(self.dir.name, "instances")
        os.mkdir(self.instances)

    def tearDown(self):
        self.dir.cleanup()

    def add(self, name, lines):
        base = os.path.join(self.instances, name)
        with open(base + ".json", "w") as f:
            json.dump(INSTANCE, f)
        with open(base + ".out", "w") as f:
            f.write("\n".join(lines) + "\n")

    def bench(self, *extra):
        done = subprocess.run([BENCH, "--motor", self.motor, "--instances", self.instances,
                               "--tempo", "1", "--nucleos", "2", "--folga", "1", "--no-throughput",
                               *extra],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        return done.returncode, done.stdout.decode()

    def row(self, out, name):
        rows = [l for l in out.splitlines() if l.startswith(name + " ")]
        self.assertEqual(len(rows), 1, out)
        return rows[0].split()

    def test_sound_run_gives_its_row(self):
        # Named after a public instance so that the share of its best density shows.
        self.add("albano", GOOD)
        rc, out = self.bench()
        self.assertEqual(rc, 0, out)
        # name, items, width, density, of best, seconds, SOLUCAO lines, cpu, check
        cells = self.row(out, "albano")
        self.assertEqual(cells[1:5], ["2", "20.000", "1.0000", "112.4%"], out)
        self.assertEqual(cells[6], "4", out)
        self.assertEqual(cells[-1], "ok", out)

    def test_faulty_runs_fail_with_their_reason(self):
        cases = [
            ("overlap", OVERLAP, "checker: line 3: entries 0 and 1 (items 1, 1) overlap"),
            ("crash", GOOD, "ended by signal 11"),
            ("crash", GOOD, "standard error: stale key"),
            ("erro", GOOD, "ERRO could not read input file: not there"),
            ("erro", GOOD, "exited with status 1"),
            ("overrun", GOOD, "sent PARAR"),
        ]
        for name, lines, expected in cases:
            with self.subTest(name=name, expected=expected):
                self.add(name, lines)
                rc, out = self.bench("--only", name)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)
                self.assertEqual(self.row(out, name)[-1], "FAILED", out)

    def test_one_failure_fails_the_whole_benchmark(self):
        self.add("good", GOOD)
        self.add("overlap", OVERLAP)
        rc, out = self.bench()
        self.assertEqual(rc, 1, out)
        self.assertEqual(self.row(out, "good")[-1], "ok", out)
        self.assertEqual(self.row(out, "overlap")[-1], "FAILED", out)

    def test_unknown_instance_name_is_refused(self):
        self.add("good", GOOD)
        rc, out = self.bench("--only", "nothere")
        self.assertEqual(rc, 1, out)
        self.assertIn("no instance nothere in", out)


if __name__ == "__main__":
    BENCH = sys.argv.pop(1)
    unittest.main()
