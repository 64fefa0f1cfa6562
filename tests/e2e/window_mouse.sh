#!/usr/bin/env bash
# The mouse in the window (Xvfb, xdotool): a box drawn with the line brush by a drag, undone
# and redone, a rectangle selected by a drag (shown inverted) and pasted onto a new page;
# F1 saves, and the project file shows both.
set -u
build=$(cd "${1:?build dir}" && pwd)
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
. "$(dirname "$0")/xvfb_lib.bash"
work=$(mktemp -d)
presenter_pid=""
trap 'kill $presenter_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work"
(cd "$work" && exec env PRESENTER_DISPLAY=window SDL_AUDIODRIVER=dummy "$build/presenter" \
    >"$work/log" 2>&1) &
presenter_pid=$!
wait_for_window "$work/log"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The page fills the window at 4:3, centred.
fw=$WIDTH fh=$((WIDTH * 3 / 4))
[ $fh -gt $HEIGHT ] && { fh=$HEIGHT; fw=$((HEIGHT * 4 / 3)); }
at() {
    echo $((X + (WIDTH - fw) / 2 + (2 * $1 - 1) * fw / 160)) \
        $((Y + (HEIGHT - fh) / 2 + (2 * $2 - 1) * fh / 50))
}
click() { read -r x y < <(at "$2" "$3"); xdotool mousemove "$x" "$y" click "$1"; sleep 0.3; }
down() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y" mousedown 1; sleep 0.1; }
drag() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y"; sleep 0.05; }
key() { xdotool key --window "$window" "$@"; sleep 0.3; }

key Return          # the info screen
click 3 40 12       # the menu bar
click 1 28 1        # Pinsel
click 1 30 3        # Linienpinsel ────
down 10 5
for c in 11 12 13 14; do drag $c 5; done
for r in 6 7; do drag 14 $r; done
for c in 13 12 11 10; do drag $c 7; done
for r in 6 5; do drag 10 $r; done
xdotool mouseup 1
sleep 0.3
key Escape
key ctrl+z
key ctrl+y
down 12 5           # the right half of the box
drag 14 7
xdotool mouseup 1
sleep 0.3
key ctrl+c
key F3
key Return          # a new page 2
click 1 30 10
key ctrl+v
key F1
for _ in $(seq 50); do [ -s "$work/Neu.ZOK" ] && break; sleep 0.2; done
sleep 1.5
[ -s "$work/Neu.ZOK" ] || { echo "FAILED: nothing was saved"; cat "$work/log"; exit 1; }
python3 - "$work/Neu.ZOK" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
def row(page, r, c, n):
    at = (page - 1) * 4096 + 96 + ((r - 1) * 80 + c - 1) * 2
    return bytes(data[at + 2 * k] for k in range(n)).decode("cp437")
want = {
    (1, 5): "────┐", (1, 6): "│   │", (1, 7): "└───┘",
    (2, 10): "──┐", (2, 11): "  │", (2, 12): "──┘",
}
bad = [f"page {p} row {r}: {row(p, r, 10 if p == 1 else 30, len(t))!r}, not {t!r}"
       for (p, r), t in want.items() if row(p, r, 10 if p == 1 else 30, len(t)) != t]
if len(data) != 2 * 4096:
    bad.append(f"{len(data) // 4096} pages saved")
print("\n".join(bad) if bad else "mouse in the window: ok")
sys.exit(1 if bad else 0)
PY
