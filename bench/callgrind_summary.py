#!/usr/bin/env python3
"""Sums a callgrind profile by where the code comes from: our own code, Bullet, Detour, the
standard library, the C library and the rest; then by object file; then our own functions that
cost the most.

  callgrind_summary.py callgrind.out [--top N]

Self cost is what a function spends in its own instructions; the shares of self cost add up to
the whole. "From own code" is the inclusive cost of our code's calls into a group: the time
inside the library with what it calls, callbacks into our code included (so it overstates the
standard library, whose std::function calls our handlers). Code inlined from a header counts
where it was inlined: a Bullet vector operation compiled into our physics code is our cost.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

OWN = "own code"
GROUPS = [OWN, "Bullet", "Detour/Recast", "standard library", "C library", "other libraries"]

LIBRARY_GROUPS = [
    (re.compile(r"libBullet|libLinearMath"), "Bullet"),
    (re.compile(r"libDetour|libRecast"), "Detour/Recast"),
    (re.compile(r"libstdc\+\+|libgcc_s"), "standard library"),
    (re.compile(r"libc\.so|libm\.so|ld-linux|vgpreload|libpthread"), "C library"),
]


LOOKUP = re.compile(r"^__dynamic_cast|strcmp|^std::__cxx11::basic_string<.*>::compare\(|^bcmp|^memcmp")


def strip_templates(name):
    out, depth = [], 0
    for ch in name:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def leading_namespace(fn):
    """The first component of a demangled function's qualified name."""
    plain = strip_templates(fn).replace("(anonymous namespace)", "anon")
    plain = plain.split("(", 1)[0].strip()
    qualified = plain.split(" ")[-1] if plain else ""
    return qualified.split("::", 1)[0]


def group_of(obj, fn, executables):
    base = os.path.basename(obj)
    for pattern, group in LIBRARY_GROUPS:
        if pattern.search(base):
            return group
    if base not in executables:
        return "other libraries"
    # Our program: told apart by name, since header code from the libraries is compiled into it.
    if fn in ("main", "(below main)", "_start") or fn.startswith("0x"):
        return "other libraries"  # the harness around the collected frames; PLT stubs
    # A std::function's handler holds our lambda, inlined.
    if fn.startswith("std::_Function_handler<") and "{lambda" in fn:
        return OWN
    ns = leading_namespace(fn)
    if ns in ("std", "__gnu_cxx", "__cxxabiv1") or fn.startswith(("operator new", "operator delete")):
        return "standard library"
    if ns.startswith(("bt", "CProfile")):
        return "Bullet"
    if ns.startswith(("dt", "rc")):
        return "Detour/Recast"
    if ns in ("nlohmann", "benchmark", "spdlog", "fmt"):
        return "other libraries"
    return OWN


def shorten(fn, width=96):
    return fn if len(fn) <= width else fn[: width - 3] + "..."


def parse(path):
    """Self cost per (object, function), and calls as (caller, callee, inclusive cost)."""
    names = {"ob": {}, "fn": {}}
    self_cost = defaultdict(int)
    calls = []
    total = 0
    executables = set()
    ob = fn = None
    call_ob = call_fn = None
    pending_call = False

    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
        return names[kind].get(m.group(1), text)

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, _, value = line.partition("=")
            if key == "cmd" or line.startswith("cmd:"):
                executables.add(os.path.basename(line.split(":", 1)[1].split()[0]))
                continue
            if key == "ob":
                ob = name("ob", value)
                continue
            if key == "fn":
                fn = name("fn", value)
                call_ob = None
                continue
            if key == "cob":
                call_ob = name("ob", value)
                continue
            if key == "cfn":
                call_fn = name("fn", value)
                continue
            if key == "calls":
                pending_call = True
                continue
            if key in ("fl", "fi", "fe", "cfi", "cfl") or ":" in line.split(" ")[0]:
                continue
            parts = line.split()
            if len(parts) < 2 or not re.match(r"^[+\-*0-9]", parts[0]):
                continue
            cost = int(parts[1])
            if pending_call:
                calls.append(((ob, fn), (call_ob or ob, call_fn), cost))
                pending_call = False
                call_ob = None
            else:
                self_cost[(ob, fn)] += cost
                total += cost
    return self_cost, calls, total, executables


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("profile")
    ap.add_argument("--top", type=int, default=10, help="functions to list (default 10)")
    a = ap.parse_args()
    self_cost, calls, total, executables = parse(a.profile)
    if total == 0:
        sys.exit(f"{a.profile}: no cost collected (did the collected function run?)")

    by_group = defaultdict(int)
    by_object = defaultdict(int)
    for (obj, fn), cost in self_cost.items():
        by_group[group_of(obj, fn, executables)] += cost
        by_object[os.path.basename(obj)] += cost
    entered = defaultdict(int)
    lookups = 0  # our component lookups by type and name, paid in the libraries
    for (cob, cfn), (tob, tfn), cost in calls:
        callee = group_of(tob, tfn, executables)
        if callee != OWN and group_of(cob, cfn, executables) == OWN:
            entered[callee] += cost
            if LOOKUP.search(tfn):
                lookups += cost

    pct = lambda c: 100.0 * c / total
    print(f"instructions collected: {total:,}")
    print(f"\n{'group':<20} {'self':>8} {'from own code':>14}")
    for g in GROUPS:
        print(f"{g:<20} {pct(by_group[g]):7.1f}% {'' if g == OWN else f'{pct(entered[g]):.1f}%':>14}")
    print(f"\n{'object file':<40} {'self':>8}")
    for obj, cost in sorted(by_object.items(), key=lambda kv: -kv[1])[:8]:
        print(f"{obj:<40} {pct(cost):7.1f}%")
    ranked = sorted(self_cost.items(), key=lambda kv: -kv[1])
    print(f"\nfunctions by self cost (top {a.top})")
    for (obj, fn), cost in ranked[: a.top]:
        print(f"{pct(cost):6.1f}%  {group_of(obj, fn, executables):<17} {shorten(fn)}")
    own = [(fn, c) for (obj, fn), c in ranked if group_of(obj, fn, executables) == OWN]
    print(f"\nown functions by self cost (top {a.top})")
    for fn, cost in own[: a.top]:
        print(f"{pct(cost):6.1f}%  {shorten(fn)}")
    print(f"\ndynamic_cast and string compares called from our code: {pct(lookups):.1f}%")
    print(f"own code: {pct(by_group[OWN]):.1f}% of the collected frames (goal: at most 25%)")


if __name__ == "__main__":
    main()
