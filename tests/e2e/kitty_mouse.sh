#!/usr/bin/env bash
# The mouse in a real terminal: kitty on a private X display, clicked and dragged with
# xdotool. A box drawn with the line brush by a drag, undone and redone, a rectangle
# selected by a drag and pasted onto a new page; F1 saves, and the project file shows both.
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need kitty xdotool python3
start_xvfb
LIBGL_ALWAYS_SOFTWARE=1 kitty --class presenter-e2e -o remember_window_size=no \
    -o initial_window_width=100c -o initial_window_height=30c -o window_padding_width=0 \
    -o font_size=11 sh -c "cd '$work' && PRESENTER_DISPLAY=terminal '$build/presenter'" \
    >"$work/kitty.log" 2>&1 &
kitty_pid=$!
at_exit 'end_process "$kitty_pid"'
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
[ -n "$started" ] || { cat "$work/kitty.log"; fail "presenter did not start in kitty"; }
sleep 1.5
xdotool windowfocus --sync "$win" 2>/dev/null
# The centre of a page cell: the page stands centred in the 100x30 cells.
at() { echo $((X + (9 + $1) * WIDTH / 100 + WIDTH / 200)) $((Y + (1 + $2) * HEIGHT / 30 + HEIGHT / 60)); }
. "$(dirname "$0")/mouse_box_lib.bash"
draw_box_and_copy "$win" 0.4
check_box_project "$work" "$work/kitty.log" "mouse in kitty"
