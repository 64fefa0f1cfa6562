#!/usr/bin/env bash
# The mouse in a real terminal: kitty on a private X display, clicked and dragged with
# xdotool. A box drawn with the line brush by a drag, undone and redone, a rectangle
# selected by a drag and pasted onto a new page; F1 saves, and the project file shows both.
set -u
build=$(cd "${1:?build dir}" && pwd)
for tool in kitty Xvfb xdotool python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
. "$(dirname "$0")/xvfb_lib.bash"
work=$(mktemp -d)
trap 'kill $kitty_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work"
LIBGL_ALWAYS_SOFTWARE=1 kitty --class presenter-e2e -o remember_window_size=no \
    -o initial_window_width=100c -o initial_window_height=30c -o window_padding_width=0 \
    -o font_size=11 sh -c "cd '$work' && PRESENTER_DISPLAY=terminal '$build/presenter'" \
    >"$work/kitty.log" 2>&1 &
kitty_pid=$!
win="" WIDTH=""
for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --class presenter-e2e 2>/dev/null | head -1)
    [ -n "$win" ] && eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
    [ -n "$WIDTH" ] && break
    sleep 0.2
done
[ -n "$WIDTH" ] || { echo "kitty did not open a window"; cat "$work/kitty.log"; exit 77; }
# The program runs in the work folder once it has started; then it draws its info screen.
started=""
for _ in $(seq 150); do
    for pid in $(pgrep -x presenter); do
        [ "$(readlink "/proc/$pid/cwd")" = "$work" ] && started=$pid
    done
    [ -n "$started" ] && break
    sleep 0.2
done
[ -n "$started" ] || { echo "FAILED: presenter did not start in kitty"; cat "$work/kitty.log"; exit 1; }
sleep 1.5
xdotool windowfocus --sync "$win" 2>/dev/null
# The centre of a page cell: the page stands centred in the 100x30 cells.
at() { echo $((X + (9 + $1) * WIDTH / 100 + WIDTH / 200)) $((Y + (1 + $2) * HEIGHT / 30 + HEIGHT / 60)); }
click() { read -r x y < <(at "$2" "$3"); xdotool mousemove "$x" "$y" click "$1"; sleep 0.4; }
down() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y" mousedown 1; sleep 0.1; }
drag() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y"; sleep 0.05; }
key() { xdotool key --window "$win" "$@"; sleep 0.4; }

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
[ -s "$work/Neu.ZOK" ] || { echo "FAILED: nothing was saved"; exit 1; }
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
print("\n".join(bad) if bad else "mouse in kitty: ok")
sys.exit(1 if bad else 0)
PY
