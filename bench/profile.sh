#!/usr/bin/env bash
# Where the frame goes: runs a frame benchmark (the 100-zombie arena unless told) under
# callgrind, collecting only inside the frames, and sums the cost by library and object file.
#
#   bench/profile.sh [--build DIR] [--frames N] [--out FILE] [BENCHMARK_FILTER]
#     --build DIR   a build folder with bench/frame_bench (default: build/release, built first)
#     --frames N    frames measured after the warm-up (default 300; callgrind runs ~50x slower)
#     --out FILE    keep the callgrind profile there (callgrind_annotate reads it)
#   e.g. bench/profile.sh 'BM_FrameGp/'
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }

build="" frames=300 out="" filter="BM_FrameZombies/100/"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="${2:?--build takes a folder}"; shift 2 ;;
    --frames) frames="${2:?--frames takes a number}"; shift 2 ;;
    --out) out="${2:?--out takes a file}"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "profile.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) filter="$1"; shift ;;
  esac
done
command -v valgrind >/dev/null || { echo "profile.sh: valgrind is not installed" >&2; exit 1; }

if [ -z "$build" ]; then
  build="$root/build/release"
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j6 --target frame_bench) || exit 1
fi
exe="$(cd "$build" 2>/dev/null && pwd)/bench/frame_bench"
[ -x "$exe" ] || { echo "profile.sh: no $exe" >&2; exit 1; }

profile="${out:-$(mktemp -t outbreak_callgrind.XXXXXX)}"
[ -n "$out" ] || trap 'rm -f "$profile"' EXIT
echo "== callgrind: $exe --benchmark_filter=$filter --frames=$frames"
valgrind --tool=callgrind --callgrind-out-file="$profile" --toggle-collect='*OneFrame*' \
  "$exe" --benchmark_filter="$filter" --frames="$frames" >/dev/null 2>"$profile.log" || {
  cat "$profile.log" >&2; rm -f "$profile.log"; exit 1; }
rm -f "$profile.log"
python3 "$here/callgrind_summary.py" "$profile"
