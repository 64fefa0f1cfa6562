#!/usr/bin/env bash
# The exports that play and the PDF against the tools a user would take instead, on the demo
# (a benchmark, not a test; medians of whole processes on this machine):
#  1. the GIF: ours against ImageMagick's `convert -delay ... -layers Optimize` and against
#     `gifsicle -O3`, both on the same frames (ours, taken apart as PNG or GIF files), and
#     ImageMagick on the twelve PNG exports of the pages, one frame each;
#  2. the WebP;
#  3. the videos: seconds of export per minute of show, for the demo and for five minutes of
#     a blinking page (a frame every 229 ms);
#  4. the PDF: bytes per page, one page a PDF page and four to an A4 sheet.
# Usage: bench/media_bench.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/bench_lib.bash"
build=${1:-build}
runs=${2:-9}
source=$(cd "$(dirname "$0")/.." && pwd)
presenter="$(cd "$build" && pwd)/presenter"
demo="$(cd "$build" && pwd)/demo/DEMO.ZOK"
[ -x "$presenter" ] || { echo "no $presenter: build first"; exit 1; }
for tool in convert identify gifsicle python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

size() { stat -c %s "$1"; }
line() { printf '  %-58s %9s bytes %7s ms\n' "$1" "$2" "$3"; }

echo "The demo as an animated GIF (54 s of show, 25 frames of 720x480), median of $runs runs:"
ours=$(median_ms "$presenter" --export demo.gif "$demo")
line "presenter --export demo.gif" "$(size demo.gif)" "$ours"

# The same frames as PNG files and as plain GIF files, with their delays.
convert demo.gif -coalesce png24:f-%02d.png
mapfile -t delays < <(identify -format '%T\n' demo.gif)
frames=(f-*.png)
im_args=() gs_args=()
for i in "${!frames[@]}"; do
    im_args+=(-delay "${delays[i]}" "${frames[i]}")
    convert "${frames[i]}" "g-$i.gif"
    gs_args+=(-d"${delays[i]}" "g-$i.gif")
done
im=$(median_ms convert "${im_args[@]}" -loop 0 -layers Optimize im.gif)
line "convert -delay ... -layers Optimize (same 25 frames)" "$(size im.gif)" "$im"
gs=$(median_ms gifsicle -O3 --loopcount=forever "${gs_args[@]}" -o gs.gif)
line "gifsicle -O3 (same 25 frames, from plain GIF frames)" "$(size gs.gif)" "$gs"
gso=$(median_ms gifsicle -O3 demo.gif -o gso.gif)
line "gifsicle -O3 on our GIF" "$(size gso.gif)" "$gso"
# The comparison of the issue: the twelve pages' PNG exports, one frame each.
"$presenter" --export p.png "$demo" 2>/dev/null
pages=(p-*.png)
png12=$(median_ms convert -delay 300 "${pages[@]}" -loop 0 -layers Optimize pages.gif)
line "convert -delay 300 p-*.png -layers Optimize (12 pages)" "$(size pages.gif)" "$png12"
awk -v o="$ours" -v i="$im" -v p="$png12" 'BEGIN { printf "  ours is %.1fx faster than ImageMagick on the same frames, %.1fx on the 12 pages\n", i / o, p / o }'

echo
echo "The demo as an animated WebP (lossless):"
webp=$(median_ms "$presenter" --export demo.webp "$demo")
line "presenter --export demo.webp" "$(size demo.webp)" "$webp"

echo
echo "Videos, seconds of export per minute of show (median of 3):"
python3 "$source/tests/e2e/blinking_show.py" long.ZOK
keys=$(printf '! %.0s' $(seq 100))
runs=3
for ext in mp4 webm; do
    t=$(median_ms "$presenter" --export "demo.$ext" "$demo")
    printf '  %-40s %9s bytes %7s ms  %5.2f s per minute\n' "demo.$ext (54 s, 25 frames)" \
        "$(size "demo.$ext")" "$t" "$(awk -v t="$t" 'BEGIN { print t / 1000 * 60 / 54 }')"
    t=$(median_ms "$presenter" --export "long.$ext" --keys "$keys" long.ZOK)
    printf '  %-40s %9s bytes %7s ms  %5.2f s per minute\n' "long.$ext (300 s, 1313 frames)" \
        "$(size "long.$ext")" "$t" "$(awk -v t="$t" 'BEGIN { print t / 1000 * 60 / 300 }')"
done

echo
echo "The PDF of the demo (12 pages, one a picture):"
t=$(median_ms "$presenter" --export demo.pdf "$demo")
printf '  %-40s %9s bytes %7s ms  %6d bytes a page\n' "demo.pdf" "$(size demo.pdf)" "$t" $(($(size demo.pdf) / 12))
t=$(median_ms "$presenter" --export handout.pdf --pages-per-sheet 4 "$demo")
printf '  %-40s %9s bytes %7s ms  %6d bytes a page\n' "handout.pdf (4 to a sheet)" "$(size handout.pdf)" "$t" $(($(size handout.pdf) / 12))
