#!/usr/bin/env python3
# Writes examples/camisa.json: the pieces of one shirt (front, back, sleeve, collar, cuff) as a
# nesting instance, outlines sampled from lines and cubic curves, in millimetres.
# Needs python3-shapely (validity and orientation check).
import json, math, os
from shapely.geometry import Polygon
from shapely.geometry.polygon import orient

def cubic(p0, p1, p2, p3, n):
    pts = []
    for i in range(n):
        t = i / n
        a = (1-t)**3; b = 3*(1-t)**2*t; c = 3*(1-t)*t*t; d = t**3
        pts.append((a*p0[0]+b*p1[0]+c*p2[0]+d*p3[0], a*p0[1]+b*p1[1]+c*p2[1]+d*p3[1]))
    return pts

def line(p0, p1, n=1):
    return [(p0[0]+(p1[0]-p0[0])*i/n, p0[1]+(p1[1]-p0[1])*i/n) for i in range(n)]

def arc(c, r, a0, a1, n):
    return [(c[0]+r*math.cos(math.radians(a0+(a1-a0)*i/n)), c[1]+r*math.sin(math.radians(a0+(a1-a0)*i/n))) for i in range(n)]

def front():
    pts = []
    pts += cubic((0,0),(120,-5),(230,10),(290,60), 30)        # shirt-tail hem
    pts += line((290,60),(300,520), 1)                          # side seam
    pts += cubic((300,520),(250,540),(225,640),(235,770), 36)  # armhole
    pts += line((235,770),(85,800), 1)                          # shoulder
    pts += cubic((85,800),(80,740),(40,722),(0,720), 24)       # neckline
    pts += line((0,720),(0,0), 1)                               # centre front
    return pts

def back():
    pts = []
    pts += cubic((0,60),(60,10),(180,0),(290,0), 20)
    pts += cubic((290,0),(400,0),(520,10),(580,60), 20)
    pts += line((580,60),(580,520), 1)
    pts += cubic((580,520),(530,540),(505,640),(510,760), 30)
    pts += line((510,760),(360,790), 1)
    pts += cubic((360,790),(320,778),(260,778),(220,790), 16)
    pts += line((220,790),(70,760), 1)
    pts += cubic((70,760),(75,640),(50,540),(0,520), 30)
    pts += line((0,520),(0,60), 1)
    return pts

def sleeve():
    pts = []
    pts += line((110,0),(350,0), 1)
    pts += line((350,0),(460,470), 1)
    pts += cubic((460,470),(390,500),(330,640),(230,645), 36)
    pts += cubic((230,645),(130,640),(70,500),(0,470), 36)
    pts += line((0,470),(110,0), 1)
    return pts

def collar():
    pts = []
    pts += cubic((0,20),(140,-10),(280,-10),(420,20), 30)
    pts += line((420,20),(440,100), 1)
    pts += cubic((440,100),(300,80),(140,80),(-20,100), 30)
    pts += line((-20,100),(0,20), 1)
    return pts

def cuff():
    w, h, r = 250, 65, 15
    pts = []
    pts += arc((w-r, r), r, -90, 0, 15)
    pts += arc((w-r, h-r), r, 0, 90, 15)
    pts += arc((r, h-r), r, 90, 180, 15)
    pts += arc((r, r), r, 180, 270, 15)
    return pts

pieces = [("frente", front(), 2), ("costas", back(), 1), ("manga", sleeve(), 2),
          ("gola", collar(), 2), ("punho", cuff(), 4)]
items = []
for i, (name, pts, demand) in enumerate(pieces):
    pts = [(round(x, 1) + 0.0, round(y, 1) + 0.0) for x, y in pts]
    # drop accidental repeats
    clean = [pts[0]]
    for p in pts[1:]:
        if p != clean[-1]: clean.append(p)
    if clean[-1] == clean[0]: clean.pop()
    poly = orient(Polygon(clean), 1.0)
    assert poly.is_valid, name
    coords = list(poly.exterior.coords)  # ccw, closed (first repeated)
    assert 50 <= len(coords) - 1 <= 150, (name, len(coords))
    print(name, len(coords) - 1, "vertices", round(poly.area), "mm2", poly.bounds)
    items.append({"id": i, "demand": demand,
                  "orientation": {"rotation": {"mode": "discrete", "angles": [0, 180]}},
                  "shape": {"type": "simple_polygon", "data": [[x, y] for x, y in coords]}})
inst = {"name": "camisa", "strip_height": 1500.0, "min_item_separation": 2.0, "items": items}
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "camisa.json"), "w") as f:
    f.write("{\n")
    f.write('  "name": "camisa",\n  "strip_height": 1500.0,\n  "min_item_separation": 2.0,\n  "items": [\n')
    for k, it in enumerate(items):
        pts = ", ".join(f"[{x:g}, {y:g}]" for x, y in it["shape"]["data"])
        f.write('    {\n')
        f.write(f'      "id": {it["id"]},\n      "demand": {it["demand"]},\n')
        f.write('      "orientation": {"rotation": {"mode": "discrete", "angles": [0, 180]}},\n')
        f.write('      "shape": {"type": "simple_polygon", "data": [' + pts + ']}\n')
        f.write('    }' + (",\n" if k + 1 < len(items) else "\n"))
    f.write("  ]\n}\n")

