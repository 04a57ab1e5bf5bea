"""Checks DXF marker files with ezdxf: each loads, its audit finds no error, it holds the
expected number of piece blocks P1..Pn and its model space inserts each of them. Prints "ok"
or the problems, one per line, each after the file's name.

usage: check_dxf.py FILE BLOCKS [FILE BLOCKS ...]
"""
import sys

import ezdxf


def problems_of(path, blocks):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # ezdxf raises its own errors and IOError
        return [f"not loaded: {e}"]
    problems = [f"audit: {e.message}" for e in doc.audit().errors]
    pieces = sorted(b.name for b in doc.blocks if b.name.startswith("P") and b.name[1:].isdigit())
    if pieces != sorted(f"P{i}" for i in range(1, blocks + 1)):
        problems.append(f"piece blocks {pieces}, expected P1..P{blocks}")
    inserted = {e.dxf.name for e in doc.modelspace().query("INSERT")}
    problems += [f"no INSERT of P{i}" for i in range(1, blocks + 1) if f"P{i}" not in inserted]
    return problems


def main():
    args = sys.argv[1:]
    problems = []
    for path, blocks in zip(args[0::2], args[1::2]):
        problems += [f"{path}: {p}" for p in problems_of(path, int(blocks))]
    print("\n".join(problems) if problems else "ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
