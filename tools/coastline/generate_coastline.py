#!/usr/bin/env python3
"""Builds the map's outline table (src/map/coastline_data.cpp) from NCAR's Ezmap data.

The points come from Debian's libncarg-data package:
  EzmapOutlines.CO  coasts, islands and lakes on the 1/12-degree grid
  EzmapOutlines.PO  the same coasts with the national borders of the 1980s
  Earth..1.lines    newer borders, for the Baltic republics, which PO does not draw
  Earth..4.lines    the high-resolution coast, for the one cape the CO line cuts off
The table's own layout (56 outlines, their point counts, end points and the rows
that the map depends on) is fixed below and wins wherever the source disagrees.

Usage:
  generate_coastline.py [--source-dir DIR] [--output FILE]   write the C++ table
  generate_coastline.py [--source-dir DIR] --report           accuracy of the borders
Nothing random, nothing depending on the machine: the same source gives the same
bytes.
"""

import argparse
import math
import struct
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

DEFAULT_SOURCE_DIR = Path("/usr/share/ncarg/database")

# Map extent in degrees; points beyond it are cut off.
WEST, EAST, SOUTH, NORTH = -11.0, 45.0, 30.0, 73.0

# The PO outline records number their areas 1003 below the numbers that
# ezmap_area_ids lists for PO.
PO_AREA_ID_OFFSET = 1003

KM_PER_DEGREE = 6371.0 * math.pi / 180.0

# ---------------------------------------------------------------------------
# Reading the source


def read_outline_records(path):
    """Records of an Ezmap outline file: (left area, right area, [(lat, lon), ...]).

    Each record is little-endian: int32 number of coordinates (two per point),
    int32 group, int32 left and right area ids, four float32 limits, then float32
    latitude, longitude pairs. The file ends with a short trailer record.
    """
    data = path.read_bytes()
    records = []
    offset = 0
    while len(data) - offset >= 32:
        count, _group, left, right = struct.unpack_from("<4i", data, offset)
        offset += 32
        values = struct.unpack_from("<%df" % count, data, offset)
        offset += 4 * count
        points = [(values[i], values[i + 1]) for i in range(0, count, 2)]
        records.append((left, right, points))
    return records


def read_ezmap_area_names(path, dataset):
    """Area id -> name for one dataset (CO or PO) from ezmap_area_ids."""
    offset = PO_AREA_ID_OFFSET if dataset == "PO" else 0
    names = {}
    for line in path.read_text(encoding="latin-1").splitlines():
        fields = line.split("\t")
        if len(fields) == 4 and fields[0] == dataset:
            names[int(fields[1]) - offset] = fields[3].strip('"')
    return names


def read_earth_areas(path):
    """Area id -> (parent id, name) from an Earth..N.names file.

    Entries are whitespace-separated: id, type, colour, parent, name length, then
    the name itself, which may contain blanks.
    """
    text = path.read_bytes().decode("latin-1")
    areas = {}
    pos = 0

    def next_token():
        nonlocal pos
        while text[pos].isspace():
            pos += 1
        start = pos
        while not text[pos].isspace():
            pos += 1
        return text[start:pos]

    while text[pos:].strip():
        area_id = int(next_token())
        next_token()
        next_token()
        parent = int(next_token())
        length = int(next_token())
        pos += 1
        areas[area_id] = (parent, text[pos:pos + length])
        pos += length
    return areas


def read_earth_area_names(path):
    """Area id -> name from an Earth..N.names file."""
    return {area_id: name for area_id, (_parent, name) in read_earth_areas(path).items()}


class Dataset:
    """One outline file with its area names, searched by pairs of area names."""

    def __init__(self, records, names):
        self.records = records
        self.ids = {}
        for area_id, name in names.items():
            self.ids.setdefault(name, set()).add(area_id)

    def lines_between(self, name_a, name_b):
        a, b = self.ids[name_a], self.ids[name_b]
        found = [pts for left, right, pts in self.records
                 if (left in a and right in b) or (left in b and right in a)]
        if not found:
            sys.exit("no line between %s and %s" % (name_a, name_b))
        return found

    def ring_of(self, name, outside="Oceans"):
        """The closed outline of an island or lake."""
        rings = [p for p in self.lines_between(name, outside) if p[0] == p[-1]]
        if len(rings) != 1:
            sys.exit("expected one closed outline of %s" % name)
        return rings[0]


class Sources:
    def __init__(self, source_dir):
        ids = source_dir / "ezmap_area_ids"
        self.co = Dataset(read_outline_records(source_dir / "EzmapOutlines.CO"),
                          read_ezmap_area_names(ids, "CO"))
        self.po = Dataset(read_outline_records(source_dir / "EzmapOutlines.PO"),
                          read_ezmap_area_names(ids, "PO"))
        self.earth = Dataset(read_outline_records(source_dir / "Earth..1.lines"),
                             read_earth_area_names(source_dir / "Earth..1.names"))
        self.earth_fine = read_outline_records(source_dir / "Earth..4.lines")


# ---------------------------------------------------------------------------
# Geometry


def local_km(origin, point):
    """Point in km east and north of origin, on the plane tangent at origin."""
    lat0, lon0 = origin
    lat, lon = point
    return ((lon - lon0) * math.cos(math.radians(lat0)) * KM_PER_DEGREE,
            (lat - lat0) * KM_PER_DEGREE)


def distance_km(a, b):
    x, y = local_km(a, b)
    return math.hypot(x, y)


def distance_to_segment_km(point, a, b):
    ax, ay = local_km(point, a)
    bx, by = local_km(point, b)
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / length2))
    return math.hypot(ax + t * dx, ay + t * dy)


def distance_to_line_km(point, line):
    return min(distance_to_segment_km(point, line[i], line[i + 1])
               for i in range(len(line) - 1))


def inside_extent(point):
    lat, lon = point
    return WEST <= lon <= EAST and SOUTH <= lat <= NORTH


def edge_crossing(inner, outer):
    """Where the segment from a point on the map to one off it leaves the map: at
    the first of the frame's edges that it crosses."""
    (lat1, lon1), (lat2, lon2) = inner, outer
    t = 1.0
    for limit, v1, v2, beyond in ((EAST, lon1, lon2, lon2 > EAST), (WEST, lon1, lon2, lon2 < WEST),
                                  (NORTH, lat1, lat2, lat2 > NORTH),
                                  (SOUTH, lat1, lat2, lat2 < SOUTH)):
        if beyond:
            t = min(t, (limit - v1) / (v2 - v1))
    return (lat1 + t * (lat2 - lat1), lon1 + t * (lon2 - lon1))


# ---------------------------------------------------------------------------
# Building lines from the source


def chain(pieces, first, last):
    """Joins line pieces end to end into one line, running from the free end near
    `first` to the one near `last`. The pieces must form a single unbranched line."""
    pieces = [list(p) for p in pieces]
    ends = {}
    for p in pieces:
        for end in (p[0], p[-1]):
            ends[end] = ends.get(end, 0) + 1
    if any(n > 2 for n in ends.values()):
        sys.exit("pieces branch")
    free = [e for e, n in ends.items() if n == 1]
    if len(free) != 2:
        sys.exit("pieces do not form one open line")
    a, b = free
    start = a if distance_km(a, first) + distance_km(b, last) <= \
        distance_km(b, first) + distance_km(a, last) else b
    line = [start]
    while pieces:
        for p in pieces:
            if p[0] == line[-1] or p[-1] == line[-1]:
                pieces.remove(p)
                line.extend(p[1:] if p[0] == line[-1] else p[-2::-1])
                break
        else:
            sys.exit("pieces do not join into one line")
    return line


def clip_from_entry(ring_pieces, entry_near, dataset_name):
    """The coast from where it enters the map nearest entry_near, up to where it
    first leaves the map again, with both frame crossings as end points."""
    segments = [list(p) for p in ring_pieces]
    # Find the crossing edge closest to entry_near, and walk inwards from it.
    best = None
    for si, pts in enumerate(segments):
        for i in range(len(pts) - 1):
            for a, b, forward in ((pts[i], pts[i + 1], True), (pts[i + 1], pts[i], False)):
                if not inside_extent(a) and inside_extent(b):
                    crossing = edge_crossing(b, a)
                    d = distance_km(crossing, entry_near)
                    if best is None or d < best[0]:
                        best = (d, si, i + 1 if forward else i, forward, crossing)
    if best is None:
        sys.exit("%s: the coast never enters the map" % dataset_name)
    _, si, i, forward, crossing = best
    line = [crossing]
    pts = segments[si] if forward else segments[si][::-1]
    i = i if forward else len(pts) - 1 - i
    used = {si}
    while True:
        while i < len(pts):
            if not inside_extent(pts[i]):
                line.append(edge_crossing(line[-1], pts[i]))
                return line
            line.append(pts[i])
            i += 1
        nxt = [(sj, p) for sj, p in enumerate(segments) if sj not in used
               and (p[0] == pts[-1] or p[-1] == pts[-1])]
        if len(nxt) != 1:
            sys.exit("%s: the coast breaks off inside the map" % dataset_name)
        sj, p = nxt[0]
        used.add(sj)
        pts = p if p[0] == pts[-1] else p[::-1]
        i = 1


def cut_south_tip(line):
    """Replaces a run of points south of the map's south edge, between two points
    on the map, by one vertex 0.05 degrees south of the edge, halfway between where
    the line leaves and re-enters. Returns the line and the index of that vertex."""
    outside = [i for i, p in enumerate(line) if p[0] < SOUTH]
    first, last = outside[0], outside[-1]
    if first == 0 or last == len(line) - 1 or last - first + 1 != len(outside):
        sys.exit("the southern excursion is not a single run inside the line")
    leave = edge_crossing(line[first - 1], line[first])
    enter = edge_crossing(line[last + 1], line[last])
    tip = (SOUTH - 0.05, (leave[1] + enter[1]) / 2)
    return line[:first] + [tip] + line[last + 1:], first


def inside_polygon(point, polygon):
    """Even-odd rule, in plain latitude and longitude."""
    lat, lon = point
    inside = False
    for (lat1, lon1), (lat2, lon2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (lat1 > lat) != (lat2 > lat):
            if lon < lon1 + (lat - lat1) * (lon2 - lon1) / (lat2 - lat1):
                inside = not inside
    return inside


def splice_rings(outer, inner, strait):
    """One closed line round two water bodies that the source keeps apart: the
    outer ring runs to a vertex, over to the inner ring, once round it and back to
    the next vertex of the outer ring. The two connecting segments enclose a
    channel; it is put across `strait`, with the shortest connecting segments.
    Both rings keep their direction, so the joined line does not cross itself."""
    a, b = outer[:-1], inner[:-1]
    best = None
    for k in range(len(a)):
        for j in range(len(b)):
            channel = [a[k], b[j], b[j - 1], a[(k + 1) % len(a)]]
            if not inside_polygon(strait, channel):
                continue
            cost = distance_km(a[k], b[j]) + distance_km(b[j - 1], a[(k + 1) % len(a)])
            if best is None or cost < best[0]:
                best = (cost, k, j)
    if best is None:
        sys.exit("no channel across the strait")
    _, k, j = best
    around = b[j:] + b[:j]
    joined = a[:k + 1] + around + a[k + 1:]
    return joined + [joined[0]]


def insert_vertex(line, vertex):
    """Puts an extra vertex into the segment where it lengthens the line least."""
    def detour(i):
        a, b = line[i], line[i + 1]
        return distance_km(a, vertex) + distance_km(vertex, b) - distance_km(a, b)
    i = min(range(len(line) - 1), key=detour)
    return line[:i + 1] + [vertex] + line[i + 1:]


def westernmost_fine_coast(sources, south, north, west, east):
    """The westernmost point of the high-resolution coast inside a box."""
    best = None
    for _left, _right, pts in sources.earth_fine:
        for lat, lon in pts:
            if south < lat < north and west < lon < east:
                if best is None or lon < best[1]:
                    best = (lat, lon)
    return best


def simplify(line, count, keep=()):
    """Visvalingam-Whyatt: drops the vertex whose triangle with its neighbours has
    the least area (in km^2) until `count` vertices are left. The end points and
    the vertices in `keep` stay."""
    alive = list(range(len(line)))
    fixed = {0, len(line) - 1, *keep}

    def area(pos):
        a, b, c = line[alive[pos - 1]], line[alive[pos]], line[alive[pos + 1]]
        bx, by = local_km(a, b)
        cx, cy = local_km(a, c)
        return abs(bx * cy - by * cx) / 2

    while len(alive) > count:
        candidates = [pos for pos in range(1, len(alive) - 1) if alive[pos] not in fixed]
        if not candidates:
            sys.exit("cannot simplify below the fixed vertices")
        pos = min(candidates, key=lambda p: (area(p), alive[p]))
        del alive[pos]
    return [line[i] for i in alive]


# ---------------------------------------------------------------------------
# Writing values


def decimals(value, places):
    """The value rounded to `places` decimals, halves away from zero, as a Decimal."""
    step = Decimal(1).scaleb(-places)
    d = Decimal(value).quantize(step, rounding=ROUND_HALF_UP)
    return abs(d) if d == 0 else d  # never -0.00


def west_as_360_minus(lon):
    return lon + 360 if lon < 0 else lon


# ---------------------------------------------------------------------------
# The table's layout
#
# Each outline: its name, its point count, first and last point (latitude,
# longitude as the table writes them), how it is built, and whether it is a
# coast (written to 0.01 degrees) or a border (simplified, written to 0.1).


class Outline:
    def __init__(self, name, count, first, last, kind, build, closed=False,
                 fixed_rows=None):
        self.name, self.count, self.first, self.last = name, count, first, last
        self.kind, self.build, self.closed = kind, build, closed
        self.fixed_rows = fixed_rows  # every point given, as text pairs
        self.source = None  # the source line that the outline follows
        self.points = None  # [(Decimal lat, Decimal lon)]


def island(name, outside="Oceans"):
    return lambda sources, outline: (sources.co.ring_of(name, outside), ())


def border(dataset, *pairs, keep_south_tip=False):
    def build(sources, outline):
        data = getattr(sources, dataset)
        pieces = [p for a, b in pairs for p in data.lines_between(a, b)]
        line = chain(pieces, table_point(outline.first), table_point(outline.last))
        keep = ()
        if keep_south_tip:
            line, tip = cut_south_tip(line)
            keep = (tip,)
        elif any(not inside_extent(p) for p in line):
            line = clip_line(line)
        return line, keep
    return build


def clip_line(line):
    """Cuts an open line at the frame, from whichever end lies on the map."""
    if inside_extent(line[0]):
        for i, p in enumerate(line):
            if not inside_extent(p):
                return line[:i] + [edge_crossing(line[i - 1], p)]
        return line
    if inside_extent(line[-1]):
        return clip_line(line[::-1])[::-1]
    sys.exit("a border with both ends off the map")


def continental_coast(sources, outline):
    pieces = sources.co.lines_between("Africa/Eurasia", "Oceans")
    line = clip_from_entry(pieces, table_point(outline.first), "CO")
    # The CO line cuts off Cape Ghir, the westernmost point of the coast north of
    # Agadir; the cape comes from the fine coast, on the 1/12-degree grid.
    cape = westernmost_fine_coast(sources, 30.4, 31.0, -10.5, -9.0)
    cape = tuple(round(v * 12) / 12 for v in cape)
    return insert_vertex(line, cape), ()


# The Kerch Strait, between the Kerch and Taman peninsulas, which the CO coast
# closes; the Sea of Azov fills from the Black Sea's seed through it.
KERCH_STRAIT = (45.25, 36.8)


def black_and_azov_seas(sources, outline):
    black = sources.co.ring_of("Black Sea", "Africa/Eurasia")
    azov = sources.co.ring_of("USSR-Azov Sea", "Africa/Eurasia")
    return splice_rings(black, azov, KERCH_STRAIT), ()


def table_point(text_pair):
    lat, lon = (float(v) for v in text_pair)
    return (lat, lon - 360 if lon > 180 else lon)


T = Outline
OUTLINES = [
    T("Faroe Islands", 5, ("62.08", "352.58"), ("62.08", "352.58"), "coast",
      island("Faeroe Is."), closed=True),
    T("Lewis and Harris", 6, ("57.58", "352.75"), ("57.58", "352.75"), "coast",
      island("Outer Hebrides"), closed=True),
    T("Great Britain", 89, ("50.08", "354.42"), ("50.08", "354.42"), "coast",
      island("Scotland/England/Wales"), closed=True),
    T("Ireland", 30, ("52.17", "349.67"), ("52.17", "349.67"), "coast",
      island("Ireland"), closed=True),
    T("border of Northern Ireland", 9, ("54.10", "353.70"), ("55.10", "352.80"), "border",
      border("po", ("Ireland", "Northern Ireland"))),
    T("continental coast", 662, ("68.50", "45.00"), ("30.00", "-9.56"), "coast",
      continental_coast),
    T("Algeria-Tunisia border", 9, ("36.90", "8.50"), ("30.00", "10.00"), "border",
      border("po", ("Algeria", "Tunisia"), ("Algeria", "Libya"))),
    T("Morocco-Algeria border", 10, ("35.00", "-2.00"), ("30.00", "-2.20"), "border",
      border("po", ("Morocco", "Algeria")),
      fixed_rows=[("35.0", "-2.0"), ("34.6", "-1.8"), ("33.8", "-1.7"), ("33.0", "-1.4"),
                  ("32.7", "-1.1"), ("32.2", "-1.2"), ("32.0", "-2.0"), ("31.8", "-2.7"),
                  ("31.2", "-2.9"), ("30.0", "-2.2")]),
    T("Majorca", 6, ("39.58", "2.25"), ("39.58", "2.25"), "coast",
      island("Mallorca"), closed=True),
    T("Spain-Portugal border", 16, ("37.30", "-7.40"), ("42.00", "-8.80"), "border",
      border("po", ("Spain", "Portugal"))),
    T("France-Spain border", 8, ("42.20", "3.00"), ("43.30", "-1.70"), "border",
      border("po", ("France", "Spain"), ("Andorra", "France"))),
    T("Corsica", 10, ("42.50", "8.67"), ("42.50", "8.67"), "coast",
      island("Corsica"), closed=True),
    T("Sardinia", 16, ("40.92", "8.17"), ("40.92", "8.17"), "coast",
      island("Sardinia"), closed=True),
    T("Sicily", 17, ("37.92", "12.33"), ("37.92", "12.33"), "coast",
      island("Sicily"), closed=True),
    T("Peloponnese", 16, ("37.75", "21.08"), ("37.75", "21.08"), "coast",
      island("Greece"), closed=True),
    T("Crete", 15, ("35.17", "23.50"), ("35.17", "23.50"), "coast",
      island("Crete"), closed=True),
    T("Rhodes", 5, ("36.17", "27.67"), ("36.17", "27.67"), "coast",
      island("Rhodes"), closed=True),
    T("Cyprus", 13, ("35.00", "32.25"), ("35.00", "32.25"), "coast",
      island("Cyprus"), closed=True),
    T("eastern land border of France", 25, ("43.80", "8.00"), ("51.00", "2.80"), "border",
      border("po", ("France", "Italy"), ("France", "Switzerland"), ("France", "West Germany"),
             ("France", "Luxembourg"), ("France", "Belgium"))),
    T("borders of Luxembourg with Germany and Belgium", 5, ("49.40", "6.40"),
      ("49.50", "5.90"), "border",
      border("po", ("Luxembourg", "West Germany"), ("Luxembourg", "Belgium"))),
    T("borders of Belgium with Germany and the Netherlands", 8, ("50.10", "6.30"),
      ("51.20", "3.50"), "border",
      border("po", ("Belgium", "West Germany"), ("Belgium", "Netherlands"))),
    T("northern border of Italy", 11, ("45.80", "13.50"), ("46.00", "7.20"), "border",
      border("po", ("Italy", "Yugoslavia"), ("Italy", "Austria"), ("Italy", "Switzerland"))),
    T("borders of Switzerland with Austria and Germany", 6, ("46.80", "10.80"),
      ("47.60", "7.70"), "border",
      border("po", ("Switzerland", "Austria"), ("Switzerland", "Liechtenstein"),
             ("Switzerland", "West Germany"))),
    T("borders of Austria with Yugoslavia, Hungary and Czechoslovakia", 14,
      ("46.50", "13.50"), ("48.80", "13.80"), "border",
      border("po", ("Austria", "Yugoslavia"), ("Austria", "Hungary"),
             ("Austria", "Czechoslovakia"))),
    T("borders of West Germany with Austria, Czechoslovakia and East Germany", 21,
      ("47.60", "9.80"), ("53.90", "10.80"), "border",
      border("po", ("West Germany", "Austria"), ("West Germany", "Czechoslovakia"),
             ("West Germany", "East Germany"))),
    T("borders of East Germany with Czechoslovakia and Poland", 11, ("50.20", "12.20"),
      ("53.80", "14.20"), "border",
      border("po", ("East Germany", "Czechoslovakia"), ("East Germany", "Poland"))),
    T("Germany-Denmark border", 2, ("54.90", "8.70"), ("54.80", "9.80"), "border",
      border("po", ("West Germany", "Denmark-Jutland"))),
    T("Funen", 6, ("55.47", "9.75"), ("55.47", "9.75"), "coast",
      island("Denmark-Fyn"), closed=True),
    T("Zealand", 9, ("55.70", "11.08"), ("55.70", "11.08"), "coast",
      island("Denmark-Sjaelland"), closed=True),
    T("Lolland and Falster", 6, ("54.83", "11.00"), ("54.83", "11.00"), "coast",
      island("Denmark-Lolland"), closed=True),
    T("Gotland", 7, ("57.50", "18.08"), ("57.50", "18.08"), "coast",
      island("Gotland"), closed=True),
    T("Saaremaa", 6, ("58.33", "21.83"), ("58.33", "21.83"), "coast",
      island("USSR-Ostrov Saaremaa"), closed=True),
    T("Hiiumaa", 5, ("58.88", "22.33"), ("58.88", "22.33"), "coast",
      island("USSR-Ostrov Hiiumaa"), closed=True),
    T("land border of Norway", 41, ("59.10", "11.20"), ("69.80", "30.90"), "border",
      border("po", ("Norway", "Sweden"), ("Norway", "Finland"), ("Norway", "USSR"))),
    T("Sweden-Finland border", 9, ("65.90", "24.10"), ("69.10", "20.60"), "border",
      border("po", ("Sweden", "Finland"))),
    T("Finland-Soviet Union border", 18, ("60.60", "27.80"), ("69.10", "28.70"), "border",
      border("po", ("Finland", "USSR"))),
    T("Lake Ladoga", 15, ("61.08", "30.00"), ("61.08", "30.00"), "coast",
      island("USSR-Ozero Ladozhskoye (Lake Ladoga)", "Africa/Eurasia"), closed=True),
    T("Lake Onega", 17, ("61.75", "34.50"), ("61.75", "34.50"), "coast",
      island("USSR-Onazhskoye Ozero", "Africa/Eurasia"), closed=True),
    T("borders of Poland with Czechoslovakia and the Soviet Union", 29, ("50.90", "14.90"),
      ("54.50", "19.70"), "border",
      border("po", ("Poland", "Czechoslovakia"), ("Poland", "USSR"))),
    T("borders of Lithuania", 9, ("55.90", "21.00"), ("56.00", "21.00"), "border",
      border("earth", ("Lithuania", "Kaliningrad Oblast"), ("Lithuania", "Poland"),
             ("Lithuania", "Belarus"), ("Lithuania", "Latvia"))),
    T("eastern border of Latvia and the Latvia-Estonia border", 8, ("55.80", "26.30"),
      ("58.00", "24.40"), "border",
      border("earth", ("Latvia", "Belarus"), ("Latvia", "Russia"), ("Latvia", "Estonia"))),
    T("eastern border of Estonia", 4, ("57.75", "27.50"), ("59.60", "28.10"), "border",
      border("earth", ("Estonia", "Russia"))),
    T("borders of Czechoslovakia with Hungary and the Soviet Union", 8, ("48.10", "17.20"),
      ("49.20", "22.30"), "border",
      border("po", ("Czechoslovakia", "Hungary"), ("Czechoslovakia", "USSR"))),
    T("borders of Hungary with Yugoslavia, Romania and the Soviet Union", 10,
      ("46.70", "16.10"), ("48.50", "22.20"), "border",
      border("po", ("Hungary", "Yugoslavia"), ("Hungary", "Romania"), ("Hungary", "USSR"))),
    T("borders of Yugoslavia with Albania, Greece, Bulgaria and Romania", 19,
      ("42.00", "19.40"), ("46.20", "20.30"), "border",
      border("po", ("Yugoslavia", "Albania"), ("Yugoslavia", "Greece"),
             ("Yugoslavia", "Bulgaria"), ("Yugoslavia", "Romania"))),
    T("Albania-Greece border", 3, ("39.70", "20.20"), ("40.80", "21.00"), "border",
      border("po", ("Albania", "Greece"))),
    T("Greece-Turkey border", 4, ("40.80", "26.10"), ("41.80", "26.60"), "border",
      border("po", ("Greece", "Turkey"))),
    T("borders of Bulgaria with Greece and Turkey", 9, ("41.20", "22.80"),
      ("41.90", "28.10"), "border",
      border("po", ("Bulgaria", "Greece"), ("Bulgaria", "Turkey"))),
    T("Romania-Soviet Union border", 13, ("45.50", "29.60"), ("47.80", "22.60"), "border",
      border("po", ("Romania", "USSR"))),
    T("Romania-Bulgaria border", 8, ("44.20", "22.80"), ("43.80", "28.40"), "border",
      border("po", ("Romania", "Bulgaria"))),
    T("coast of the Black Sea and the Sea of Azov", 93, ("42.50", "27.50"),
      ("42.50", "27.50"), "coast", black_and_azov_seas, closed=True),
    T("borders of Syria with Jordan, Iraq and Turkey", 20, ("32.80", "35.10"),
      ("35.80", "35.90"), "border",
      border("po", ("Syria", "Jordan"), ("Syria", "Iraq"), ("Syria", "Turkey"))),
    T("eastern border of Turkey", 15, ("37.10", "42.40"), ("41.70", "41.50"), "border",
      border("po", ("Turkey", "Iraq"), ("Turkey", "Iran"), ("Turkey", "USSR"))),
    T("Lebanon-Syria border", 5, ("33.30", "35.50"), ("34.50", "35.80"), "border",
      border("po", ("Lebanon", "Syria"))),
    T("borders of Jordan with Saudi Arabia and Iraq", 5, ("30.00", "38.10"),
      ("33.10", "38.80"), "border",
      border("po", ("Jordan", "Saudi Arabia"), ("Jordan", "Iraq"))),
    T("borders of Israel", 11, ("31.30", "34.00"), ("33.00", "35.10"), "border",
      border("po", ("Israel", "Egypt"), ("Israel", "Saudi Arabia"), ("Israel", "Jordan"),
             ("Israel", "Syria"), ("Israel", "Lebanon"), keep_south_tip=True)),
]

# Outlines 1 to 5 write a West longitude W as 360 - W, the others as -W.
OUTLINES_WITH_360_FORM = 5


def build_outline(sources, number, outline):
    line, keep = outline.build(sources, outline)
    outline.source = list(line)
    if outline.fixed_rows:
        points = [(Decimal(a), Decimal(b)) for a, b in outline.fixed_rows]
    elif outline.kind == "coast":
        points = [(decimals(lat, 2), decimals(lon, 2)) for lat, lon in line]
    else:
        line = simplify(line, outline.count, keep)
        # The tip cut off at the south edge keeps its hundredths: 0.05 degrees
        # south of the edge, on the frame's bottom line at every scale.
        points = [(decimals(lat, 2 if lat < SOUTH else 1), decimals(lon, 1))
                  for lat, lon in line]
    if not outline.closed:
        # The table's end points hold where the source ends elsewhere.
        points[0] = table_decimal(outline.first, outline.kind)
        points[-1] = table_decimal(outline.last, outline.kind)
    if number <= OUTLINES_WITH_360_FORM:
        points = [(lat, west_as_360_minus(lon)) for lat, lon in points]
    check_outline(number, outline, points)
    outline.points = points


def table_decimal(text_pair, kind):
    """A table point as written: borders in tenths unless the table gives more."""
    values = []
    for text in text_pair:
        value = Decimal(text)
        if kind == "border" and value == value.quantize(Decimal("0.1")):
            value = value.quantize(Decimal("0.1"))
        values.append(value)
    lat, lon = values
    return (lat, lon - 360 if lon > 180 else lon)


def check_outline(number, outline, points):
    where = "outline %d (%s)" % (number, outline.name)
    if len(points) != outline.count:
        sys.exit("%s: %d points, the table has %d" % (where, len(points), outline.count))
    if points[0] != tuple(Decimal(v) for v in outline.first) or \
            points[-1] != tuple(Decimal(v) for v in outline.last):  # compares by value
        sys.exit("%s: end points %s %s differ from the table" % (where, points[0], points[-1]))
    if outline.closed != (points[0] == points[-1]):
        sys.exit("%s: closed outline does not close" % where)
    for a, b in zip(points, points[1:]):
        if a == b:
            sys.exit("%s: repeated point %s" % (where, a))


def build_table(source_dir):
    sources = Sources(source_dir)
    for number, outline in enumerate(OUTLINES, start=1):
        build_outline(sources, number, outline)
    return OUTLINES


# ---------------------------------------------------------------------------
# Output

HEADER = """\
// generated by tools/coastline/generate_coastline.py, do not edit.
//
// The map's outlines: coasts, islands and lakes from the Ezmap outline data of
// NCAR Graphics (EzmapOutlines.CO, and EzmapOutlines.PO for the national borders
// of the 1980s; Earth..1 for the borders of the Baltic republics; Earth..4 for
// Cape Ghir), as packaged in Debian's libncarg-data. Borders are simplified to
// the table's point counts. Where the data comes from, how it was changed and how
// closely the borders follow it: docs/coastline-data.md.
//
// Copyright 2013, University Corporation for Atmospheric Research.
//
// Redistribution and use in source and binary forms, with or without
// modification, are permitted provided that the following conditions are met:
//
// Neither the names of NCAR's Computational and Information Systems Laboratory,
// the University Corporation for Atmospheric Research, nor the names of its
// contributors may be used to endorse or promote products derived from this
// Software without specific prior written permission.
//
// Redistributions of source code must retain the above copyright notice, this
// list of conditions, and the disclaimer below.
//
// Redistributions in binary form must reproduce the above copyright notice, this
// list of conditions, and the disclaimer below in the documentation and/or other
// materials provided with the distribution.
//
// THIS SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
// IMPLIED, INCLUDING, BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
// CONTRIBUTORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, INDIRECT,
// INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES OR OTHER LIABILITY,
// WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
// CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS WITH THE SOFTWARE.

#include "map/coastline_table.h"

namespace korvalinde {
namespace {

"""


def write_cpp(outlines):
    out = [HEADER]
    total = sum(o.count for o in outlines)
    out.append("// Latitude, longitude.\n")
    out.append("constexpr CoastPoint kPoints[%d] = {\n" % total)
    index = 0
    ranges = []
    for number, outline in enumerate(outlines, start=1):
        first = index
        out.append("    // %d: %s, %d to %d\n" % (number, outline.name, first,
                                                 first + outline.count - 1))
        texts = ["{%s, %s}" % (lat, lon) for lat, lon in outline.points]
        line = "   "
        for text in texts:
            if len(line) + 1 + len(text) + 1 > 88:
                out.append(line + "\n")
                line = "   "
            line += " " + text + ","
        out.append(line + "\n")
        index += outline.count
        ranges.append((first, index - 1, number, outline.name))
    out.append("};\n\n")
    out.append("constexpr MapOutline kOutlines[%d] = {\n" % len(outlines))
    for first, last, number, name in ranges:
        out.append("    {%d, %d},  // %d: %s\n" % (first, last, number, name))
    out.append("};\n\n")
    out.append("}  // namespace\n\n")
    out.append("std::span<const CoastPoint, kCoastPointCount> CoastlineTable() { return kPoints; }\n\n")
    out.append("std::span<const MapOutline, kMapOutlineCount> MapOutlines() { return kOutlines; }\n\n")
    out.append("}  // namespace korvalinde\n")
    return "".join(out)


# ---------------------------------------------------------------------------
# Accuracy of the borders


def report(outlines):
    """A Markdown table: for each border, how far the table's line runs from the
    source line, over the whole line and away from its first and last segment,
    where the table's own end points pull it off the source."""
    rows = ["| outline | border | source points | table points | largest km | mean km "
            "| largest km between the end segments |",
            "|---|---|---|---|---|---|---|"]
    for number, outline in enumerate(outlines, start=1):
        if outline.kind != "border":
            continue
        table = [(float(lat), float(lon) - (360 if float(lon) > 180 else 0))
                 for lat, lon in outline.points]
        largest, mean = line_distance(table, outline.source)
        inner = line_distance(table[1:-1], outline.source)[0] if len(table) > 3 else None
        rows.append("| %d | %s | %d | %d | %.1f | %.1f | %s |" % (
            number, outline.name, len(outline.source), len(table), largest, mean,
            "-" if inner is None else "%.1f" % inner))
    return "\n".join(rows) + "\n"


def line_distance(line, reference):
    """Largest and mean distance (km) of the points along `line`, taken about every
    kilometre, from the polyline `reference`."""
    samples = []
    for a, b in zip(line, line[1:]):
        steps = max(1, int(distance_km(a, b)))
        for s in range(steps):
            t = s / steps
            samples.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
    samples.append(line[-1])
    distances = [distance_to_line_km(p, reference) for p in samples]
    return max(distances), sum(distances) / len(distances)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", type=Path, default=DEFAULT_SOURCE_DIR)
    parser.add_argument("--output", type=Path,
                        default=Path(__file__).resolve().parents[2] / "src/map/coastline_data.cpp")
    parser.add_argument("--report", action="store_true",
                        help="print the distance of each border from its source line")
    args = parser.parse_args()
    outlines = build_table(args.source_dir)
    if args.report:
        sys.stdout.write(report(outlines))
        return
    args.output.write_text(write_cpp(outlines), encoding="ascii", newline="\n")


if __name__ == "__main__":
    main()
