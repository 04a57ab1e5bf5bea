#!/bin/sh
# Runs talvora-motor on one instance with standard input closed and checks its output with
# check_solution.py: exit status 0, nothing on standard error, every SOLUCAO line sound and the
# line sequence of a normal run.
#
# Usage: run_and_check.sh PYTHON MOTOR INSTANCE [motor options...]
set -u
python=$1
motor=$2
instance=$3
shift 3
here=$(dirname "$0")
out=$(mktemp) || exit 2
err=$(mktemp) || exit 2
trap 'rm -f "$out" "$err"' EXIT
"$motor" "$instance" "$@" >"$out" 2>"$err" </dev/null
status=$?
if [ "$status" -ne 0 ]; then
    echo "talvora-motor exited with status $status"
    cat "$out" "$err"
    exit 1
fi
if [ -s "$err" ]; then
    echo "talvora-motor wrote to standard error:"
    cat "$err"
    exit 1
fi
"$python" "$here/check_solution.py" "$instance" "$out"
