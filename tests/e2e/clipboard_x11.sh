#!/usr/bin/env bash
# The X clipboard, with xclip as the other program. In the window: text copied elsewhere is
# pasted by Ctrl+V; a rectangle copied with Ctrl+C goes to the clipboard as text and is what
# Ctrl+V pastes, until another program copies again. In kitty: Ctrl+V with nothing copied
# inside asks kitty, kitty asks its user (y), and the answer is pasted. F1 saves each time;
# the project file shows what landed.
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool xclip kitty python3
start_xvfb
mkdir "$work/window" "$work/kitty"
copy_elsewhere() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; sleep 0.2; }

# rows FILE ROW:COL:TEXT...: the page's cells from ROW, COL on must read TEXT.
rows() {
    python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
bad = []
for want in sys.argv[2:]:
    r, c, text = want.split(":", 2)
    at = 96 + ((int(r) - 1) * 80 + int(c) - 1) * 2
    got = bytes(data[at + 2 * k] for k in range(len(text))).decode("cp437")
    if got != text:
        bad.append(f"row {r} column {c}: {got!r}, not {text!r}")
if bad:
    print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
}
saved() {
    for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.2; done
    fail "nothing was saved in $1"
}

# --- the window ---
start_window "$work/window" "$work/window.log"
sleep 0.5
key() { xdotool key --window "$window" "$@"; sleep 0.3; }
key Return
copy_elsewhere "Von draußen"
key Down ctrl+v
# "Von" selected and copied: the clipboard holds it as text, Ctrl+V pastes it at (3, 4).
key Home ctrl+r Right Right ctrl+r ctrl+c
clip=$(xclip -o -selection clipboard)
[ "$clip" = "Von" ] || fail "the clipboard holds '$clip' after Ctrl+C"
key Down Down ctrl+v
copy_elsewhere "Neu von außen"
key Down Down Home ctrl+v
key F1
saved "$work/window/Neu.ZOK"
sleep 0.5
rows "$work/window/Neu.ZOK" "2:1:Von draußen" "4:3:Von" "6:1:Neu von außen" ||
    { cat "$work/window.log"; fail "the window pasted otherwise"; }
end_process "$presenter_pid"

# --- kitty, which asks its user before a program reads the clipboard ---
copy_elsewhere "Aus der X-Zwischenablage"
LIBGL_ALWAYS_SOFTWARE=1 kitty --class presenter-clip -o remember_window_size=no \
    -o initial_window_width=100c -o initial_window_height=30c -o font_size=11 \
    sh -c "cd '$work/kitty' && PRESENTER_DISPLAY=terminal '$build/presenter'" \
    >"$work/kitty.log" 2>&1 &
kitty_pid=$!
at_exit 'end_process "$kitty_pid"'
win=""
for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --class presenter-clip 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ] || { echo "SKIP: kitty did not open a window"; cat "$work/kitty.log"; exit 77; }
sleep 2
xdotool windowfocus --sync "$win" 2>/dev/null
key() { xdotool key --window "$win" "$@"; sleep 0.4; }
key Return
key Down ctrl+v
sleep 2    # kitty's question comes up
key y
sleep 0.5
key F1
saved "$work/kitty/Neu.ZOK"
sleep 0.5
rows "$work/kitty/Neu.ZOK" "2:1:Aus der X-Zwischenablage" ||
    { cat "$work/kitty.log"; fail "kitty's answer was not pasted"; }
finish "window: pasted from elsewhere, the copy, elsewhere again; kitty: asked, answered, pasted"
