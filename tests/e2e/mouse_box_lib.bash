# Shared by the mouse tests of the window and of kitty: the same gestures on whatever
# display the caller set up, and the same check of the saved project.
# The caller defines at COL ROW (the screen pixel at the centre of a page cell) and
# starts the editor in WORK, with a new project Neu.ZOK.

# draw_box_and_copy WINDOW PAUSE: the info screen closed, a box drawn with the line brush
# by a drag, undone and redone, its right half selected by a drag and pasted onto a new
# page 2, F1. PAUSE seconds after each click and key.
draw_box_and_copy() {
    local win=$1 pause=$2 c r x y
    click() { read -r x y < <(at "$2" "$3"); xdotool mousemove "$x" "$y" click "$1"; sleep "$pause"; }
    down() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y" mousedown 1; sleep 0.1; }
    drag() { read -r x y < <(at "$1" "$2"); xdotool mousemove "$x" "$y"; sleep 0.05; }
    key() { xdotool key --window "$win" "$@"; sleep "$pause"; }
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
}

# check_box_project WORK LOG NAME: waits for WORK/Neu.ZOK and checks both pages of it;
# LOG is shown when nothing was saved.
check_box_project() {
    local project=$1/Neu.ZOK
    for _ in $(seq 50); do [ -s "$project" ] && break; sleep 0.2; done
    sleep 1.5
    [ -s "$project" ] || { echo "FAILED: nothing was saved"; cat "$2"; return 1; }
    python3 - "$project" "$3" <<'PY'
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
print("\n".join(bad) if bad else sys.argv[2] + ": ok")
sys.exit(1 if bad else 0)
PY
}
