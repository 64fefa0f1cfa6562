#!/usr/bin/env bash
# Timing of the export as whole processes, median of several runs (a benchmark, not a test):
#  1. a 60-row ANSI art file drawn to PNG: presenter --export (the import and the PNGs of
#     its three pages in one process), and --import then --export as two processes,
#     against ansilove drawing the same file (-b 9: nine-pixel cells like ours);
#  2. the PNG export of a project of 125 pages.
# Usage: bench/export_bench.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/bench_lib.bash"
build=${1:-build}
runs=${2:-21}
presenter="$(cd "$build" && pwd)/presenter"
[ -x "$presenter" ] || { echo "no $presenter: build first"; exit 1; }
command -v ansilove >/dev/null || { echo "ansilove is missing (Debian package ansilove)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

# ANSI art of the usual kind: colour changes, blocks and shades, box lines, text; every row
# a full 80 columns (eight groups of ten), so that it wraps by itself.
art() {
    local rows=$1 r c
    printf '\033[0m'
    for ((r = 0; r < rows; r++)); do
        for ((c = 0; c < 8; c++)); do
            printf '\033[%d;%d;%dm' $(((r + c) % 2)) $((30 + (r * 3 + c) % 8)) $((40 + (r + 2 * c) % 8))
            printf '\xdb\xb1\xc4\xcd Z%02d \xb3' $(((r * 8 + c) % 100))
        done
    done
    printf '\033[0m\x1a'
}

art 60 >art60.ans
art 25 >art25.ans
import_export() {
    "$presenter" --import art60.ans a.ZOK && "$presenter" --export a.png a.ZOK
}
# compare ART FOLDER: our export of the art file and ansilove's drawing of it, in FOLDER.
compare() {
    local ours peer
    ours=$(median_ms "$presenter" --export "$2/a.png" "$1")
    peer=$(median_ms ansilove -q -b 9 -o "$2/peer.png" "$1")
    printf '  %-44s %8s ms  ansilove %8s ms  ratio %s\n' "$1 into $3" "$ours" "$peer" \
        "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')"
}
echo "ANSI art to PNG, median of $runs runs (whole processes; presenter --export, one PNG of"
echo "720x400 a page, each file synced to the disk before its rename; ansilove -b 9, one PNG):"
compare art60.ans . "$(df --output=fstype . | tail -1) (60 rows: 3 pages)"
compare art25.ans . "$(df --output=fstype . | tail -1) (25 rows: 1 page)"
if [ -d /dev/shm ] && shm=$(mktemp -d /dev/shm/export-bench.XXXXXX); then
    compare art60.ans "$shm" "tmpfs (60 rows: 3 pages)"
    rm -rf "$shm"
fi
echo "  presenter --import, then --export (two processes): $(median_ms import_export) ms"

art $((125 * 25)) >art125.ans
"$presenter" --import art125.ans big.ZOK
[ "$(stat -c %s big.ZOK)" -eq $((125 * 4096)) ] || { echo "big.ZOK is not 125 pages"; exit 1; }
big_runs=$(((runs + 1) / 2))
runs=$big_runs
big=$(median_ms "$presenter" --export big.png big.ZOK)
echo "PNG export of a 125-page project, median of $big_runs runs:"
echo "  into $(df --output=fstype . | tail -1): $big ms ($(ls big-*.png | wc -l) files)"
if [ -d /dev/shm ] && shm=$(mktemp -d /dev/shm/export-bench.XXXXXX); then
    echo "  into tmpfs: $(median_ms "$presenter" --export "$shm/big.png" big.ZOK) ms"
    rm -rf "$shm"
fi
