#!/usr/bin/env python3
"""Builds the world map's coast table (src/map/world_data.cpp) from NCAR's Ezmap data.

The points come from Debian's libncarg-data package, the same source as the
program's own outline table: Earth..1.lines and Earth..1.names, the world's coasts
and lakes at the data set's lowest of its four resolutions (Earth..2 to Earth..4
add state lines and finer coasts that a 640-pixel disc of the whole Earth cannot
show). Each line between a land and a water area is turned so that the land lies
on its left, the pieces are joined into closed rings, each ring is thinned by
Visvalingam-Whyatt down to triangles of KEEP_AREA_KM2, and every value is written
to two decimals with halves away from zero, as the program's table is.

Usage:
  generate_world.py [--source-dir DIR] [--output FILE]
Nothing random, nothing depending on the machine: the same source gives the same
bytes.
"""

import argparse
import heapq
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "coastline"))
import generate_coastline as coastline  # noqa: E402  the reading and writing rules

DEFAULT_SOURCE_DIR = coastline.DEFAULT_SOURCE_DIR

# The top areas of the data set's hierarchy.
LAND_ROOT = "Land"
WATER_ROOT = "Water"

# A vertex whose triangle with its neighbours is smaller than this goes: about a
# pixel's square at a radius of 600 km on the narrowest disc, so the zoomed map
# still shows every bend the data has that a pixel can.
KEEP_AREA_KM2 = 4.0
# A ring thinned to fewer points than this would be a line, not an island.
SMALLEST_RING = 4


def is_water(area_id, areas):
    while areas[area_id][0] != 0:
        area_id = areas[area_id][0]
    name = areas[area_id][1]
    if name not in (LAND_ROOT, WATER_ROOT):
        sys.exit("area %d is under neither land nor water" % area_id)
    return name == WATER_ROOT


def same_place(lon):
    """180 East and 180 West are one meridian: the data cuts rings there."""
    return -180.0 if lon == 180.0 else lon


def land_left_pieces(records, areas):
    """The coasts and lake shores, each running with the land on its left."""
    pieces = []
    for left, right, points in records:
        left_water, right_water = is_water(left, areas), is_water(right, areas)
        if left_water == right_water:
            continue
        line = [(lat, same_place(lon)) for lat, lon in points]
        pieces.append(line[::-1] if left_water else line)
    return pieces


def join_rings(pieces):
    """Joins pieces head to tail into closed rings, in the order of the first piece
    of each ring in the source."""
    starting = {}
    for index, piece in enumerate(pieces):
        starting.setdefault(piece[0], []).append(index)
    used = [False] * len(pieces)
    rings = []
    for index, piece in enumerate(pieces):
        if used[index]:
            continue
        used[index] = True
        ring = list(piece)
        while ring[-1] != ring[0]:
            nxt = [i for i in starting.get(ring[-1], []) if not used[i]]
            if not nxt:
                sys.exit("a coast ends at %s without closing" % (ring[-1],))
            used[nxt[0]] = True
            ring.extend(pieces[nxt[0]][1:])
        rings.append(ring)
    return rings


def local_km(origin, point):
    """As the outline generator measures, with a longitude step across 180 taken
    the short way."""
    lat, lon = point
    if lon - origin[1] > 180:
        lon -= 360
    elif lon - origin[1] < -180:
        lon += 360
    return coastline.local_km(origin, (lat, lon))


def triangle_km2(a, b, c):
    bx, by = local_km(a, b)
    cx, cy = local_km(a, c)
    return abs(bx * cy - by * cx) / 2


def thin_ring(ring, keep_area):
    """Visvalingam-Whyatt on a closed ring (first point repeated last): removes the
    vertex of the smallest triangle while it is below keep_area, ties to the lower
    index. The first point stays, so the ring keeps its start."""
    points = ring[:-1]
    n = len(points)
    prev = [(i - 1) % n for i in range(n)]
    nxt = [(i + 1) % n for i in range(n)]
    alive = [True] * n
    version = [0] * n
    heap = []

    def push(i):
        version[i] += 1
        heapq.heappush(heap, (triangle_km2(points[prev[i]], points[i], points[nxt[i]]), i, version[i]))

    for i in range(1, n):
        push(i)
    left = n
    while heap and left > SMALLEST_RING - 1:
        area, i, v = heapq.heappop(heap)
        if not alive[i] or v != version[i]:
            continue
        if area >= keep_area:
            break
        alive[i] = False
        left -= 1
        p, q = prev[i], nxt[i]
        nxt[p], prev[q] = q, p
        for j in (p, q):
            if j != 0:
                push(j)
    kept = [points[i] for i in range(n) if alive[i]]
    return kept + [kept[0]]


def written(ring):
    """Two decimals, halves away from zero; points that then repeat their
    predecessor are dropped."""
    out = []
    for lat, lon in ring:
        point = (coastline.decimals(lat, 2), coastline.decimals(lon, 2))
        if out and out[-1] == point:
            continue
        out.append(point)
    return out


def build_rings(source_dir):
    records = coastline.read_outline_records(source_dir / "Earth..1.lines")
    areas = coastline.read_earth_areas(source_dir / "Earth..1.names")
    rings = []
    for ring in join_rings(land_left_pieces(records, areas)):
        points = written(thin_ring(ring, KEEP_AREA_KM2))
        if len(points) >= SMALLEST_RING + 1 and points[0] == points[-1]:
            rings.append(points)
    return rings


def licence_lines():
    """The licence text of the outline table, from its copyright line on."""
    lines = coastline.HEADER.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("// Copyright"))
    end = next(i for i, line in enumerate(lines) if line.startswith("#include"))
    return "\n".join(lines[start:end]).rstrip() + "\n"


def write_cpp(rings):
    out = ["// generated by tools/world/generate_world.py, do not edit.\n",
           "//\n",
           "// The world map's coasts and lake shores, from the Ezmap outline data of NCAR\n",
           "// Graphics (Earth..1), as packaged in Debian's libncarg-data; each ring runs\n",
           "// with the land on its left and is thinned to what the map can show.\n",
           "//\n",
           licence_lines(), "\n",
           '#include "map/world_table.h"\n\n',
           "namespace korvalinde {\nnamespace {\n\n"]
    total = sum(len(r) for r in rings)
    out.append("// Latitude, longitude.\n")
    out.append("constexpr CoastPoint kPoints[%d] = {\n" % total)
    for ring in rings:
        line = "   "
        for lat, lon in ring:
            text = "{%s, %s}" % (lat, lon)
            if len(line) + 1 + len(text) + 1 > 88:
                out.append(line + "\n")
                line = "   "
            line += " " + text + ","
        out.append(line + "\n")
    out.append("};\n\n")
    out.append("constexpr MapOutline kRings[%d] = {\n" % len(rings))
    index = 0
    line = "   "
    for ring in rings:
        text = "{%d, %d}" % (index, index + len(ring) - 1)
        if len(line) + 1 + len(text) + 1 > 88:
            out.append(line + "\n")
            line = "   "
        line += " " + text + ","
        index += len(ring)
    out.append(line + "\n};\n\n")
    out.append("}  // namespace\n\n")
    out.append("std::span<const CoastPoint, kWorldPointCount> WorldCoastTable() { return kPoints; }\n\n")
    out.append("std::span<const MapOutline, kWorldRingCount> WorldCoastRings() { return kRings; }\n\n")
    out.append("}  // namespace korvalinde\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", type=Path, default=DEFAULT_SOURCE_DIR)
    parser.add_argument("--output", type=Path,
                        default=Path(__file__).resolve().parents[2] / "src/map/world_data.cpp")
    args = parser.parse_args()
    rings = build_rings(args.source_dir)
    args.output.write_text(write_cpp(rings), encoding="ascii", newline="\n")
    sys.stdout.write("%d rings, %d points\n" % (len(rings), sum(len(r) for r in rings)))


if __name__ == "__main__":
    main()
