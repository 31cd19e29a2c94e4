#!/usr/bin/env python3
"""Prints the figures of Google Benchmark JSON files as one table, and the ratios
that the benchmarks mark by name: a benchmark "X/label" beside a benchmark "X" of
the same program is measured against it, and the table gives X / (X/label). The
ratios compare CPU times, or real times for benchmarks that measure real time
(their names end in "/real_time").

Usage: bench_table.py FILE.json ...  (as `PROGRAM --benchmark_format=json` writes)
"""

import json
import sys
from pathlib import Path

# What the project asks of some of the pairs: (X, X/label) -> (comparison, bound).
TARGETS = {
    ("DrawMap/VGA", "DrawMap/VGA/opencv"): ("<=", 0.5),
    ("DrawMap/VGA", "DrawMap/VGA/memset"): ("<", 100.0),
    ("ComputePathFromFixedHome", "ComputePathFromFixedHome/hamlib_qrb"): ("<=", 0.7),
}

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Keys of a benchmark entry that are not counters.
STANDARD_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type",
    "repetitions", "repetition_index", "threads", "aggregate_name", "aggregate_unit",
    "iterations", "real_time", "cpu_time", "time_unit", "error_occurred", "error_message",
}


def figures(entries):
    """The median of each benchmark, or its single run when it has no aggregates."""
    medians = {}
    singles = {}
    for entry in entries:
        if entry.get("error_occurred"):
            continue
        name = entry.get("run_name", entry["name"])
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = entry
        else:
            singles.setdefault(name, entry)
    found = dict(singles)
    found.update(medians)
    return found


def time_text(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def counters_text(entry):
    parts = []
    for key, value in entry.items():
        if key in STANDARD_KEYS or not isinstance(value, (int, float)):
            continue
        parts.append(f"{key}={value:.6g}")
    return " ".join(parts)


def pairs(names):
    """(X, X/label) for every benchmark whose name extends another's."""
    found = []
    for name in names:
        cut = name.rfind("/")
        while cut > 0:
            base = name[:cut]
            if base in names:
                found.append((base, name))
                break
            cut = name.rfind("/", 0, cut)
    return found


def target_text(base, other, ratio):
    target = TARGETS.get((base, other))
    if target is None:
        return ""
    comparison, bound = target
    met = ratio <= bound if comparison == "<=" else ratio < bound
    return f"target {comparison} {bound:g}: {'met' if met else 'MISSED'}"


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = []
    ratio_rows = []
    for path in paths:
        program = Path(path).stem
        try:
            with open(path, encoding="utf-8") as file:
                data = json.load(file)
        except (OSError, ValueError):
            print(f"{path}: no benchmark figures", file=sys.stderr)
            continue
        found = figures(data.get("benchmarks", []))
        measured_ns = {}
        for name, entry in found.items():
            scale = UNIT_NS.get(entry.get("time_unit", "ns"), 1.0)
            real_ns = entry["real_time"] * scale
            cpu_ns = entry["cpu_time"] * scale
            measured_ns[name] = real_ns if name.endswith("/real_time") else cpu_ns
            rows.append((program, name, time_text(real_ns), time_text(cpu_ns), counters_text(entry)))
        for base, other in pairs(found):
            if measured_ns[other] > 0:
                ratio = measured_ns[base] / measured_ns[other]
                ratio_rows.append((program, f"{base} / {other}", f"{ratio:.3g}", target_text(base, other, ratio)))

    print_table(("program", "benchmark", "real (median)", "cpu (median)", "counters"), rows)
    print()
    print_table(("program", "ratio of times", "ratio", ""), ratio_rows)
    return 0


def print_table(header, rows):
    widths = [max(len(str(row[i])) for row in [header, *rows]) for i in range(len(header))]
    for row in [header, tuple("-" * w for w in widths), *rows]:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
