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
