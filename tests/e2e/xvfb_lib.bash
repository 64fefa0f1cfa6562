# Shared by the window tests: a private X display.
# start_xvfb WORK: starts Xvfb on a display it picks itself (named on fd 3), sets DISPLAY
# and xvfb_pid, and fails with Xvfb's log when it does not come up.
start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
}

# wait_for_window LOG: until the presenter window is visible (at most about 10 s); sets
# window and gives it the keyboard. Shows LOG and fails when no window comes.
wait_for_window() {
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^presenter$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no presenter window"; cat "$1"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
