#!/usr/bin/python3
"""Quality benchmark of talvora-motor on public strip-packing instances.

Usage: engine_quality_bench --motor PATH [--tempo S] [--nucleos N] [--semente K]
                            [--instances DIR] [--only NAME ...] [--folga S] [--nice N]
                            [--throughput PATH | --no-throughput] [--desenhos DIR]

Runs the engine once on every instance file (*.json) of the instance folder (default: the
`instances` folder of ../shared/bench seen from the repository root) and prints one line per
instance: name, items, final strip width, density, density as a share of the best published
density (TARGETS below), seconds, the number of SOLUCAO lines, and the engine's CPU use during
the exploration phase as a share of --nucleos cores. Every printed layout and the line sequence
are checked with the independent checker (engine/tools/check_solution.py).

The engine's standard input is a pipe that stays open, unwritten, for the whole run: the end of
its input would stop the search at once. A run that outlives --tempo by more than --folga seconds
is sent "PARAR", then killed.

With --desenhos every instance's final layout is drawn to DIR/NAME.png (engine/tools/show_layout.py).

Afterwards the exploration throughput program (exploration_throughput, built beside this script)
runs on the instance with the most items for the exploration share (80 %) of --tempo and prints
the separator's iterations per second and how busy its workers were.

On a machine that other programs keep busy the engine's threads wait for processors, which lowers
both its CPU share and its results; --nice runs the engine (and the throughput program) at that
niceness (negative values need root) to measure it closer to an idle machine.

Exit status 0 when every run ended normally and passed the checker, 1 otherwise, 2 on bad usage.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

REPO = "@TALVORA_REPO@"
# The checker needs shapely, which the system's python3 has (a python3 earlier on PATH may not).
CHECK_PYTHON = "@TALVORA_BENCH_PYTHON@" or sys.executable

# Best published densities (the level of long runs of the strongest heuristics, best of several
# runs), as listed with the instances in ../shared/bench/README.md.
TARGETS = {
    "albano": 0.890,
    "shirts": 0.885,
    "trousers": 0.905,
}

SAMPLE_PERIOD = 0.1  # seconds between two readings of the engine's CPU time


def _stat_fields(path):
    """Fields of a /proc stat file after the command name, or None when it cannot be read."""
    try:
        with open(path, encoding="ascii", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    # The command name (field 2) may hold spaces; the fields after it start past its ')'.
    return text[text.rindex(")") + 2:].split()


def process_sample(pid):
    """(CPU seconds of all threads, threads running or runnable) of `pid`; None once it is gone.

    A thread that is runnable but not running waits for a processor that other programs hold; a
    sleeping one waits for the engine itself. Both count the same in CPU time, not here."""
    fields = _stat_fields(f"/proc/{pid}/stat")
    if fields is None:
        return None
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    runnable = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        tasks = []
    for tid in tasks:
        task = _stat_fields(f"/proc/{pid}/task/{tid}/stat")
        if task is not None and task[0] == "R":
            runnable += 1
    return cpu, runnable


def machine_busy_ticks():
    """(busy, total) CPU ticks of the whole machine since boot, from /proc/stat."""
    try:
        with open("/proc/stat", encoding="ascii") as f:
            values = [int(v) for v in f.readline().split()[1:]]
    except (OSError, ValueError):
        return None
    idle = values[3] + (values[4] if len(values) > 4 else 0)
    return sum(values) - idle, sum(values)


class Run:
    """One engine run: its output lines with arrival times and samples of its CPU time."""

    def __init__(self):
        self.lines = []  # (seconds since start, line without its line feed)
        self.samples = []  # (seconds since start, CPU seconds, runnable threads)
        self.machine = {}  # phase keyword -> machine_busy_ticks() when its line arrived
        self.stderr = b""
        self.returncode = None
        self.timed_out = False
        self.seconds = 0.0
        self.error = None

    def phase_time(self, line):
        for t, l in self.lines:
            if l == line:
                return t
        return None

    def solution_payloads(self):
        return [l[len("SOLUCAO "):] for _, l in self.lines if l.startswith("SOLUCAO ")]

    def exploration_window(self):
        """(start, end) of the exploration phase in seconds since start, or None."""
        begin = self.phase_time("FASE explorar")
        end = self.phase_time("FASE comprimir")
        if begin is None or end is None or end <= begin:
            return None
        return begin, end

    def cpu_between(self, begin, end):
        """CPU seconds used between two moments, from the samples nearest inside them."""
        inside = [s for s in self.samples if begin <= s[0] <= end]
        if len(inside) < 2 or inside[-1][0] <= inside[0][0]:
            return None
        return inside[-1][1] - inside[0][1], inside[-1][0] - inside[0][0]

    def exploration_cpu(self, cores):
        """(mean share, lowest share over one-second windows, start of that window in seconds
        since the run's start) of `cores` during exploration."""
        window = self.exploration_window()
        if window is None:
            return None
        total = self.cpu_between(*window)
        if total is None or total[1] <= 0.0:
            return None
        mean = total[0] / (total[1] * cores)
        lowest = None
        lowest_at = None
        t = window[0]
        while t + 1.0 <= window[1]:
            part = self.cpu_between(t, t + 1.0)
            if part is not None and part[1] > 0.5:
                share = part[0] / (part[1] * cores)
                if lowest is None or share < lowest:
                    lowest, lowest_at = share, t
            t += 1.0
        return mean, lowest, lowest_at

    def exploration_runnable(self):
        """Mean number of the engine's threads running or waiting for a processor."""
        window = self.exploration_window()
        if window is None:
            return None
        inside = [s[2] for s in self.samples if window[0] <= s[0] <= window[1]]
        return sum(inside) / len(inside) if inside else None

    def machine_busy_in_exploration(self):
        a = self.machine.get("FASE explorar")
        b = self.machine.get("FASE comprimir")
        if a is None or b is None or b[1] <= a[1]:
            return None
        return (b[0] - a[0]) / (b[1] - a[1])


def niceness(value):
    """preexec_fn that sets the child's niceness, or None when `value` is 0."""
    if value == 0:
        return None
    return lambda: os.nice(value)


def run_motor(motor, instance, tempo, nucleos, semente, folga, nice=0):
    """Runs the engine on one instance and returns the Run (never raises on engine faults)."""
    run = Run()
    start = time.monotonic()
    try:
        proc = subprocess.Popen([motor, instance, "--tempo", tempo, "--nucleos", nucleos,
                                 "--semente", semente],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=niceness(nice))
    except OSError as e:
        run.error = f"cannot start {motor}: {e.strerror}"
        return run

    def read_stdout():
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if line in ("FASE explorar", "FASE comprimir"):
                run.machine[line] = machine_busy_ticks()
            run.lines.append((time.monotonic() - start, line))

    def read_stderr():
        run.stderr = proc.stderr.read()

    readers = [threading.Thread(target=read_stdout, daemon=True),
               threading.Thread(target=read_stderr, daemon=True)]
    for r in readers:
        r.start()

    deadline = start + float(tempo) + float(folga)
    stop_sent = False
    while proc.poll() is None:
        now = time.monotonic()
        sample = process_sample(proc.pid)
        if sample is not None:
            run.samples.append((now - start, sample[0], sample[1]))
        if now > deadline and not stop_sent:
            run.timed_out = True
            stop_sent = True
            try:
                proc.stdin.write(b"PARAR\n")
                proc.stdin.flush()
            except OSError:
                pass
            deadline = now + 10.0
        elif now > deadline:
            proc.kill()
            break
        time.sleep(SAMPLE_PERIOD)
    proc.wait()
    run.seconds = time.monotonic() - start
    try:
        proc.stdin.close()
    except OSError:
        pass
    for r in readers:
        r.join(5.0)
    run.returncode = proc.returncode
    return run


def output_file(run):
    """Path of a new temporary file holding the run's output lines (the caller removes it)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
        for _, line in run.lines:
            f.write(line + "\n")
        return f.name


def run_checker(checker, instance, run):
    """(passed, messages) of the independent checker over the whole output of the run."""
    out_path = output_file(run)
    try:
        chk = subprocess.run([CHECK_PYTHON, checker, instance, out_path],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    finally:
        os.unlink(out_path)
    messages = chk.stdout.decode("utf-8", "replace").strip().splitlines()
    return chk.returncode == 0, messages


def draw_final(drawer, instance, run, png):
    """Draws the run's last layout to png with engine/tools/show_layout.py; None or a fault."""
    out_path = output_file(run)
    try:
        drawn = subprocess.run([CHECK_PYTHON, drawer, instance, out_path, "--png", png, "--quiet"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    finally:
        os.unlink(out_path)
    if drawn.returncode != 0 or not os.path.isfile(png):
        return "picture not drawn: " + drawn.stdout.decode("utf-8", "replace").strip()[:200]
    return None


def item_count(instance_path):
    """Total demand of the instance (object or array form), or None when unreadable."""
    try:
        with open(instance_path, encoding="utf-8") as f:
            inst = json.load(f)
        items = inst["items"] if isinstance(inst, dict) else inst[2]
        return sum(int(it["demand"] if isinstance(it, dict) else it[1]) for it in items)
    except (OSError, ValueError, KeyError, IndexError, TypeError):
        return None


def run_faults(run):
    """Faults of the run itself (start, exit, standard error, time), before the checker."""
    faults = []
    if run.error:
        return [run.error]
    if run.timed_out:
        faults.append(f"still running {run.seconds:.1f} s after the start; sent PARAR"
                      + (", then killed" if run.returncode and run.returncode < 0 else ""))
    if run.returncode is not None and run.returncode < 0:
        faults.append(f"talvora-motor ended by signal {-run.returncode}")
    elif run.returncode != 0:
        faults.append(f"talvora-motor exited with status {run.returncode}")
    for _, line in run.lines:
        if line.startswith("ERRO"):
            faults.append(line)
    if run.stderr:
        text = run.stderr.decode("utf-8", "replace").strip().splitlines()
        faults.append("standard error: " + " | ".join(text[:3]))
    return faults


def run_throughput(program, instance, tempo, nucleos, semente, nice):
    """(passed, output lines) of the exploration throughput program on one instance."""
    explore = f"{float(tempo) * 0.8:g}"
    try:
        done = subprocess.run([program, instance, "--tempo", explore, "--nucleos", nucleos,
                               "--semente", semente], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              preexec_fn=niceness(nice), timeout=float(tempo) + 300.0)
    except (OSError, subprocess.TimeoutExpired) as e:
        return False, [f"exploration_throughput failed: {e}"]
    lines = done.stdout.decode("utf-8", "replace").strip().splitlines()
    if done.returncode != 0:
        lines.append(f"exploration_throughput exited with status {done.returncode}")
    return done.returncode == 0, lines


def fmt_share(value):
    return "-" if value is None else f"{value * 100:.1f}%"


def main(argv):
    ap = argparse.ArgumentParser(description="talvora-motor quality benchmark")
    ap.add_argument("--motor", required=True, help="path of the talvora-motor program")
    ap.add_argument("--tempo", default="60", help="time budget of each run, seconds")
    ap.add_argument("--nucleos", default="8", help="worker threads of each run")
    ap.add_argument("--semente", default="1", help="random seed of each run")
    ap.add_argument("--instances", default=os.path.join(REPO, "..", "shared", "bench", "instances"),
                    help="folder of instance files (*.json)")
    ap.add_argument("--checker", default=os.path.join(REPO, "engine", "tools", "check_solution.py"))
    ap.add_argument("--desenhos", default=None, metavar="DIR",
                    help="draw every instance's final layout to DIR/NAME.png")
    ap.add_argument("--only", nargs="+", default=None, metavar="NAME",
                    help="run only these instances (file names without .json)")
    ap.add_argument("--folga", default="30",
                    help="seconds a run may outlive --tempo before it is stopped")
    ap.add_argument("--nice", type=int, default=0,
                    help="niceness of the engine's process (negative values need root)")
    ap.add_argument("--throughput",
                    default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         "exploration_throughput"),
                    help="exploration throughput program (default: beside this script)")
    ap.add_argument("--no-throughput", action="store_true",
                    help="skip the exploration throughput measurement")
    args = ap.parse_args(argv[1:])

    try:
        tempo, nucleos, folga = float(args.tempo), int(args.nucleos), float(args.folga)
    except ValueError:
        print("--tempo and --folga take numbers, --nucleos a whole number")
        return 2
    folder = os.path.normpath(args.instances)
    if not os.path.isdir(folder):
        print(f"instance folder not found: {folder}")
        return 1
    if args.desenhos:
        os.makedirs(args.desenhos, exist_ok=True)
    if not os.path.isfile(args.checker):
        print(f"checker not found: {args.checker}")
        return 1
    names = sorted(n[:-5] for n in os.listdir(folder) if n.endswith(".json"))
    if args.only:
        missing = [n for n in args.only if n not in names]
        if missing:
            print(f"no instance {', '.join(missing)} in {folder}")
            return 1
        names = [n for n in names if n in args.only]
    if not names:
        print(f"no instance files in {folder}")
        return 1

    cores = max(nucleos, 1)
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    print(f"talvora-motor quality benchmark: --tempo {args.tempo} --nucleos {args.nucleos} "
          f"--semente {args.semente}" + (f" --nice {args.nice}" if args.nice else "")
          + f" ({os.cpu_count()} logical processors, load {load:.1f})")
    wide = max([12] + [len(n) + 2 for n in names])
    print(f"{'instance':<{wide}}{'items':>6}{'width':>12}{'density':>10}{'of best':>9}{'seconds':>9}"
          f"{'solucao':>9}{'cpu':>8}  check")
    failed = False
    for name in names:
        path = os.path.join(folder, name + ".json")
        run = run_motor(args.motor, path, args.tempo, args.nucleos, args.semente, folga,
                        args.nice)
        faults = run_faults(run)
        payloads = run.solution_payloads()
        passed, messages = (False, []) if run.error else run_checker(args.checker, path, run)
        ok = passed and not faults
        failed = failed or not ok
        cpu = run.exploration_cpu(cores)
        items = item_count(path)
        head = f"{name:<{wide}}{'?' if items is None else items:>6}"
        final = None
        if payloads:
            try:
                final = json.loads(payloads[-1])
            except ValueError:
                final = None
        if final is None:
            print(f"{head}{'no solution':>31}{run.seconds:>9.1f}{len(payloads):>9}"
                  f"{fmt_share(cpu[0] if cpu else None):>8}  FAILED")
        else:
            density = float(final["density"])
            share = fmt_share(density / TARGETS[name]) if name in TARGETS else "-"
            print(f"{head}{float(final['strip_width']):>12.3f}{density:>10.4f}{share:>9}"
                  f"{run.seconds:>9.1f}{len(payloads):>9}{fmt_share(cpu[0] if cpu else None):>8}"
                  f"  {'ok' if ok else 'FAILED'}")
        window = run.exploration_window()
        if window is not None:
            busy = run.machine_busy_in_exploration()
            runnable = run.exploration_runnable()
            at = f" (at {cpu[2]:.0f} s)" if cpu and cpu[2] is not None else ""
            print(f"    exploration {window[1] - window[0]:.1f} s, cpu of {cores} cores: mean "
                  f"{fmt_share(cpu[0] if cpu else None)}, lowest 1-s window "
                  f"{fmt_share(cpu[1] if cpu else None)}{at}; threads running or runnable "
                  f"{'-' if runnable is None else f'{runnable:.1f}'}; machine busy "
                  f"{fmt_share(busy)}")
        if args.desenhos and final is not None:
            png = os.path.join(args.desenhos, name + ".png")
            fault = draw_final(os.path.join(REPO, "engine", "tools", "show_layout.py"), path, run,
                               png)
            print(f"    {fault}" if fault else f"    final layout drawn in {os.path.abspath(png)}")
        for fault in faults:
            print(f"    {fault}")
        if not passed:
            for message in messages[:8]:
                print(f"    checker: {message}")
            if len(messages) > 8:
                print(f"    checker: ... {len(messages) - 8} more")

    if not args.no_throughput and os.path.isfile(args.throughput):
        counts = {n: item_count(os.path.join(folder, n + ".json")) or 0 for n in names}
        largest = max(names, key=lambda n: (counts[n], n))
        print(f"exploration throughput on {largest} ({counts[largest]} items):")
        passed, lines = run_throughput(args.throughput, os.path.join(folder, largest + ".json"),
                                       args.tempo, args.nucleos, args.semente, args.nice)
        for line in lines:
            print(f"    {line}")
        failed = failed or not passed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
