#!/usr/bin/python3
"""Independent checker of talvora-motor's output.

Usage: check_solution.py INSTANCE.json [OUTPUT.txt] [--no-protocol] [--tolerance T]

Reads the instance file (object, array or object with a carried `solution`) and the engine's
standard output (a file, or standard input when no file is given). For every `SOLUCAO` line it
verifies, with its own geometry (shapely), never with the engine's code:
  - every item of positive demand appears exactly its demand, and no other id appears;
  - each placed outline, moved from the instance's own coordinates by the printed
    transformation (mirror (x, y) -> (x, -y), turn counter-clockwise, translate), lies inside the
    strip [0, strip_width] x [0, strip_height], half the separation away from its edges;
  - placed outlines keep the minimum separation from each other (with a small tolerance for the
    polygonal arcs of the engine's offset outlines);
  - rotations and reflections are ones the item allows;
  - both printed densities equal the placed outline area over the strip area.
Unless --no-protocol is given it also checks the line sequence of a normal run: "FASE explorar",
at least one SOLUCAO, "FASE comprimir", the last two SOLUCAO lines identical, "FIM" last, and the
widths of the non-final solutions strictly decreasing with the final width equal to the last.
An "ERRO" line is always a failure.

Exit status 0 when everything holds, 1 with one message per fault otherwise, 2 on bad usage.
"""

import json
import math
import sys

try:
    from shapely.geometry import Polygon, box
    from shapely.affinity import affine_transform
except ImportError:  # pragma: no cover
    sys.stderr.write("check_solution.py needs shapely (Debian: python3-shapely)\n")
    sys.exit(2)


class Item:
    def __init__(self, ident, demand, outline, rotation, axes):
        self.ident = ident
        self.demand = demand
        self.polygon = Polygon(outline)
        self.rotation = rotation  # ("continuous",) or ("angles", [degrees])
        self.axes = axes  # mirror axes in degrees


def _record(value, keys):
    """A record given as an object or as an array of its values in key order."""
    if isinstance(value, dict):
        return value
    if isinstance(value, list):
        return {k: v for k, v in zip(keys, value)}
    raise ValueError("record is neither an object nor an array")


def _outline(shape):
    if isinstance(shape, list):
        kind, data = shape[0], shape[1]
    else:
        kind, data = shape["type"], shape["data"]
    if kind == "rectangle":
        r = _record(data, ["x_min", "y_min", "width", "height"])
        x0, y0 = float(r["x_min"]), float(r["y_min"])
        x1, y1 = x0 + float(r["width"]), y0 + float(r["height"])
        return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    if kind == "simple_polygon":
        points = data
    elif kind == "polygon":
        points = _record(data, ["outer", "inner"])["outer"]
    else:
        raise ValueError("unsupported shape type " + str(kind))
    points = [(float(p[0]), float(p[1])) for p in points]
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()
    return points


def _rotation(orientation):
    o = _record(orientation, ["rotation", "reflection_axes"])
    rot = o["rotation"]
    axes = [float(a) for a in o.get("reflection_axes", [])]
    if isinstance(rot, list):  # array led by the mode name
        rot = {"mode": rot[0], **({"angles": rot[1]} if rot[0] == "discrete" else
                                  {"step": rot[1]} if rot[0] == "stepped" else {})}
    mode = rot["mode"]
    if mode == "continuous":
        return ("continuous",), axes
    if mode == "discrete":
        return ("angles", [float(a) for a in rot["angles"]]), axes
    if mode == "stepped":
        step = float(rot["step"])
        n = int(round(360.0 / step))
        return ("angles", [j * 360.0 / n for j in range(n)]), axes
    raise ValueError("unknown rotation mode " + str(mode))


def read_instance(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    inst = _record(data, ["name", "min_item_separation", "items", "strip_height"])
    items = []
    for raw in inst["items"]:
        demand = int(raw["demand"])
        if demand == 0:
            continue
        rotation, axes = _rotation(raw["orientation"])
        items.append(Item(int(raw["id"]), demand, _outline(raw["shape"]), rotation, axes))
    return float(inst["strip_height"]), float(inst.get("min_item_separation", 0.0)), items


def _angle_close(a, b, tol_deg):
    d = (a - b) % 360.0
    return min(d, 360.0 - d) <= tol_deg


def orientation_allowed(item, rotation_deg, reflected, tol_deg=1e-3):
    if reflected and not item.axes:
        return False
    if item.rotation[0] == "continuous":
        return True
    angles = item.rotation[1]
    if reflected:
        angles = [2.0 * a + r for a in item.axes for r in angles]
    return any(_angle_close(rotation_deg, a, tol_deg) for a in angles)


def placed_polygon(item, transformation):
    t = _record(transformation, ["reflected", "rotation", "translation"])
    reflected = bool(t.get("reflected", False))
    a = math.radians(float(t["rotation"]))
    tx, ty = float(t["translation"][0]), float(t["translation"][1])
    c, s = math.cos(a), math.sin(a)
    m = -1.0 if reflected else 1.0
    # p' = R(a) * diag(1, m) * p + t
    poly = affine_transform(item.polygon, [c, -s * m, s, c * m, tx, ty])
    return poly, float(t["rotation"]), reflected


def check_solution(text, height, separation, items, tolerance):
    """Faults of one SOLUCAO payload (a list of messages; empty when it is sound)."""
    faults = []
    try:
        sol = json.loads(text)
    except ValueError as e:
        return ["payload is not JSON: %s" % e], None
    width = float(sol["strip_width"])
    layout = sol["layout"]
    if layout.get("container_id") != 0:
        faults.append("container_id is not 0")
    if not (width > 0.0 and math.isfinite(width)):
        return faults + ["strip width %r is not positive and finite" % width], width
    by_id = {it.ident: it for it in items}
    counts = {it.ident: 0 for it in items}
    placed = []
    for k, entry in enumerate(layout["placed_items"]):
        ident = int(entry["item_id"])
        item = by_id.get(ident)
        if item is None:
            faults.append("entry %d: unknown item id %d" % (k, ident))
            continue
        counts[ident] += 1
        poly, rot, refl = placed_polygon(item, entry["transformation"])
        if not -180.0 <= rot <= 180.0:
            faults.append("entry %d (item %d): rotation %r outside [-180, 180]" % (k, ident, rot))
        if not orientation_allowed(item, rot, refl):
            faults.append("entry %d (item %d): orientation %r%s not allowed"
                          % (k, ident, rot, " reflected" if refl else ""))
        placed.append((k, ident, poly))
    for ident, n in counts.items():
        if n != by_id[ident].demand:
            faults.append("item %d placed %d times, demand %d" % (ident, n, by_id[ident].demand))

    margin = separation / 2.0
    inner = box(margin - tolerance, margin - tolerance,
                width - margin + tolerance, height - margin + tolerance)
    for k, ident, poly in placed:
        if not inner.contains(poly):
            b = poly.bounds
            faults.append("entry %d (item %d): outside the strip (bounds %.6g %.6g %.6g %.6g)"
                          % (k, ident, b[0], b[1], b[2], b[3]))

    need = separation - tolerance
    order = sorted(placed, key=lambda p: p[2].bounds[0])
    for i, (ka, ia, pa) in enumerate(order):
        ba = pa.bounds
        for kb, ib, pb in order[i + 1:]:
            bb = pb.bounds
            if bb[0] > ba[2] + separation:
                break
            if bb[1] > ba[3] + separation or ba[1] > bb[3] + separation:
                continue
            if separation > 0.0:
                d = pa.distance(pb)
                if d < need:
                    faults.append("entries %d and %d (items %d, %d): distance %.6g < separation %.6g"
                                  % (ka, kb, ia, ib, d, separation))
            elif pa.intersection(pb).area > tolerance * tolerance + 1e-9 * min(pa.area, pb.area):
                faults.append("entries %d and %d (items %d, %d) overlap" % (ka, kb, ia, ib))

    area = sum(p[2].area for p in placed)
    expected = area / (width * height)
    for key, value in (("density", sol["density"]), ("layout.density", layout["density"])):
        if value is None or abs(float(value) - expected) > 1e-4 * max(expected, 1e-6):
            faults.append("%s %r differs from %.7g" % (key, value, expected))
    return faults, width


def check_output(lines, height, separation, items, tolerance, protocol):
    faults = []
    widths = []
    payloads = []
    for n, line in enumerate(lines, 1):
        if line.startswith("ERRO"):
            faults.append("line %d: %s" % (n, line))
        if not line.startswith("SOLUCAO "):
            continue
        payload = line[len("SOLUCAO "):]
        try:
            found, width = check_solution(payload, height, separation, items, tolerance)
        except (KeyError, TypeError, ValueError, IndexError) as e:
            found, width = ["malformed solution record (%s: %s)" % (type(e).__name__, e)], None
        faults.extend("line %d: %s" % (n, f) for f in found)
        widths.append(width)
        payloads.append(payload)
    if not payloads:
        faults.append("no SOLUCAO line")
    if protocol:
        faults.extend(check_protocol(lines, widths, payloads))
    return faults, len(payloads)


def check_protocol(lines, widths, payloads):
    faults = []
    keywords = [l.split(" ", 1)[0] for l in lines]
    if not lines or lines[0] != "FASE explorar":
        faults.append("first line is not 'FASE explorar'")
    if "FASE comprimir" not in lines:
        faults.append("no 'FASE comprimir' line")
    elif "SOLUCAO" not in keywords[:lines.index("FASE comprimir")]:
        faults.append("no start solution before 'FASE comprimir'")
    if not lines or lines[-1] != "FIM":
        faults.append("last line is not 'FIM'")
    unknown = [l for l in lines if l.split(" ", 1)[0] not in ("FASE", "SOLUCAO", "FIM")]
    if unknown:
        faults.append("unexpected line %r" % unknown[0][:80])
    if any(w is None for w in widths):
        return faults  # malformed records are already reported
    if len(payloads) >= 3:
        if payloads[-1] != payloads[-2]:
            faults.append("the two final SOLUCAO lines differ")
        steps = widths[:-2]
        for a, b in zip(steps, steps[1:]):
            if not b < a:
                faults.append("solution widths do not strictly decrease (%r then %r)" % (a, b))
        if widths[-1] != steps[-1]:
            faults.append("final width %r is not the last reported width %r" % (widths[-1], steps[-1]))
    elif payloads:
        faults.append("fewer than three SOLUCAO lines (%d)" % len(payloads))
    return faults


def main(argv):
    args = [a for a in argv[1:]]
    protocol = True
    tolerance = None
    if "--no-protocol" in args:
        args.remove("--no-protocol")
        protocol = False
    if "--tolerance" in args:
        i = args.index("--tolerance")
        tolerance = float(args[i + 1])
        del args[i:i + 2]
    if len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    height, separation, items = read_instance(args[0])
    if tolerance is None:
        # Offset outlines approximate their arcs by chords; allow a small share of the
        # separation and a few float units of the strip's size.
        tolerance = 0.02 * separation + 1e-5 * height
    if len(args) == 2:
        with open(args[1], encoding="utf-8") as f:
            text = f.read()
    else:
        text = sys.stdin.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    faults, count = check_output(lines, height, separation, items, tolerance, protocol)
    for f in faults:
        print(f)
    if faults:
        return 1
    print("OK: %d solutions" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
