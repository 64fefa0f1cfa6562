#!/usr/bin/env bash
# The mouse in the window (Xvfb, xdotool): a box drawn with the line brush by a drag, undone
# and redone, a rectangle selected by a drag (shown inverted) and pasted onto a new page;
# F1 saves, and the project file shows both.
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool python3
start_xvfb
start_window "$work" "$work/log"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The page fills the window at 4:3, centred.
fw=$WIDTH fh=$((WIDTH * 3 / 4))
[ $fh -gt $HEIGHT ] && { fh=$HEIGHT; fw=$((HEIGHT * 4 / 3)); }
at() {
    echo $((X + (WIDTH - fw) / 2 + (2 * $1 - 1) * fw / 160)) \
        $((Y + (HEIGHT - fh) / 2 + (2 * $2 - 1) * fh / 50))
}
. "$(dirname "$0")/mouse_box_lib.bash"
draw_box_and_copy "$window" 0.3
check_box_project "$work" "$work/log" "mouse in the window"
