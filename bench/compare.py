#!/usr/bin/env python3
"""Sets the Google Benchmark JSON output of two builds side by side: per benchmark the time of
each, the ratio B / A and the counters of both.

  compare.py -a A1.json [-a A2.json ...] -b B1.json [...] [--label-a NAME] [--label-b NAME]

Each side may have several files (runs taken in turn, A B A B, so that a drift of the machine
touches both); the median over all of a side's runs counts (times and counters), repetitions
within a file included. Benchmarks are paired by name, the "/iterations:N" and "/real_time" suffixes left out. Times are
wall-clock (the render benchmark waits for the GPU).
"""
import argparse
import json
import re
import statistics
import sys

NOT_COUNTERS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label",
}
TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def key(name):
    return re.sub(r"/iterations:\d+|/real_time", "", name)


def load(paths):
    """name -> (median wall seconds or None on error, the first run's entry), in file order."""
    runs = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                entries = json.load(f).get("benchmarks", [])
        except (OSError, ValueError) as e:
            sys.exit(f"compare.py: {path}: {e}")
        for r in entries:
            if r.get("run_type") == "aggregate":
                continue  # the median is taken over every single run
            runs.setdefault(key(r.get("run_name", r["name"])), []).append(r)
    out = {}
    for name, rs in runs.items():
        good = [r for r in rs if not r.get("error_occurred")]
        entry = dict(good[0] if good else rs[0])
        for c, v in entry.items():  # counters too: the median of the runs
            if c not in NOT_COUNTERS and isinstance(v, (int, float)):
                entry[c] = statistics.median(r.get(c, v) for r in good) if good else v
        out[name] = (statistics.median(seconds(r) for r in good) if good else None, entry)
    return out


def si(value):
    for factor, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k"), (1, ""), (1e-3, "m"), (1e-6, "u"), (1e-9, "n")):
        if abs(value) >= factor:
            return f"{value / factor:.3g}{prefix}"
    return f"{value:.3g}"


def seconds(r):
    return r["real_time"] * TO_SECONDS.get(r.get("time_unit", "ns"), 1e-9)


def show_time(s):
    for factor, unit in ((1.0, "s"), (1e-3, "ms"), (1e-6, "us")):
        if s >= factor:
            return f"{s / factor:.3g} {unit}"
    return f"{s / 1e-9:.3g} ns"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-a", action="append", required=True, help="a run of build A (JSON)")
    ap.add_argument("-b", action="append", required=True, help="a run of build B (JSON)")
    ap.add_argument("--label-a", default="A")
    ap.add_argument("--label-b", default="B")
    args = ap.parse_args()
    a, b = load(args.a), load(args.b)
    names = list(a) + [n for n in b if n not in a]
    width = max([len(n) for n in names] + [9])
    print(f"A: {args.label_a}\nB: {args.label_b}")
    print(f"{'benchmark':<{width}} {'A':>10} {'B':>10} {'B / A':>7}  counters A | B")
    for n in names:
        (ta, ra), (tb, rb) = a.get(n, (None, None)), b.get(n, (None, None))
        cells = ["-" if r is None else "error" if t is None else show_time(t) for t, r in ((ta, ra), (tb, rb))]
        ratio = f"{tb / ta:.2f}" if ta and tb else "-"
        counters = []
        for c in sorted(set((ra or {}).keys()) | set((rb or {}).keys())):
            if c in NOT_COUNTERS or c.endswith("_per_second"):
                continue
            va, vb = (r.get(c) if r else None for r in (ra, rb))
            if isinstance(va, (int, float)) or isinstance(vb, (int, float)):
                fa = si(va) if isinstance(va, (int, float)) else "-"
                fb = si(vb) if isinstance(vb, (int, float)) else "-"
                counters.append(f"{c} {fa} | {fb}")
        print(f"{n:<{width}} {cells[0]:>10} {cells[1]:>10} {ratio:>7}  {', '.join(counters)}")
        for t, r, side in ((ta, ra, "A"), (tb, rb, "B")):
            if r is not None and t is None:
                print(f"{'':<{width}}   {side}: {r.get('error_message', 'failed')}")


if __name__ == "__main__":
    main()
