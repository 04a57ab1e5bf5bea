#!/bin/sh
# Runs talvora-motor on one instance and checks its output with check_solution.py: exit status
# 0, nothing on standard error, every SOLUCAO line sound and the line sequence of a normal run.
#
# Usage: run_and_check.sh closed|open PYTHON MOTOR INSTANCE [motor options...]
#   closed: standard input closed, so the search stops at once: exactly the six-line stop
#           sequence (FASE explorar, start, FASE comprimir, final twice, FIM) must appear;
#   open:   standard input held open, so both phases run for the whole --tempo.
set -u
mode=$1
python=$2
motor=$3
instance=$4
shift 4
here=$(dirname "$0")
tmp=$(mktemp -d) || exit 2
holder=""
trap 'if [ -n "$holder" ]; then kill "$holder" 2>/dev/null; fi; rm -rf "$tmp"' EXIT
if [ "$mode" = open ]; then
    mkfifo "$tmp/in" || exit 2
    sleep 100000 >"$tmp/in" &
    holder=$!
    "$motor" "$instance" "$@" >"$tmp/out" 2>"$tmp/err" <"$tmp/in"
    status=$?
else
    "$motor" "$instance" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "talvora-motor exited with status $status"
    cat "$tmp/out" "$tmp/err"
    exit 1
fi
if [ -s "$tmp/err" ]; then
    echo "talvora-motor wrote to standard error:"
    cat "$tmp/err"
    exit 1
fi
if [ "$mode" != open ]; then
    lines=$(wc -l <"$tmp/out")
    if [ "$lines" -ne 6 ]; then
        echo "expected the six-line stop sequence, got $lines lines:"
        cut -c1-120 "$tmp/out"
        exit 1
    fi
fi
"$python" "$here/check_solution.py" "$instance" "$tmp/out"
