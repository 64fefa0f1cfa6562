# Shared by the window tests (sourced, on top of e2e_lib.bash): a private X display.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
need Xvfb
# start_xvfb [WxH]: starts Xvfb (1024x768 unless given) on a display it picks itself (named
# on fd 3), sets DISPLAY and xvfb_pid, and fails with Xvfb's log when it does not come up.
# The display goes at the end, after whatever the test started on it later.
start_xvfb() {
    # -noreset: the server would start afresh whenever its last client leaves (the check
    # below is one), and a client connecting in that moment is refused.
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    at_exit 'end_process "$xvfb_pid"'
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    export DISPLAY=":$(cat "$work/display")"
    # On a loaded machine a display that is named may not answer yet: wait until a client
    # gets through.
    command -v xdotool >/dev/null 2>&1 || return 0
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$work/xvfb.log"
    fail "Xvfb on $DISPLAY does not answer"
}

# wait_for_window LOG: until the presenter window is visible (at most about 10 s); sets
# window and gives it the keyboard. Shows LOG and fails when no window comes.
wait_for_window() {
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --class '^presenter$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$1"; fail "no presenter window"; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# start_window FOLDER LOG: the editor in the window, started in FOLDER (a new project there)
# with its output in LOG, without sound; sets presenter_pid (ended at the end) and window.
start_window() {
    (cd "$1" && exec env PRESENTER_DISPLAY=window SDL_AUDIODRIVER=dummy "$build/presenter" \
        >"$2" 2>&1) &
    presenter_pid=$!
    at_exit 'end_process "$presenter_pid"'
    wait_for_window "$2"
}

# expect_title_and_icon TITLE: the window's title becomes TITLE (at most about 5 s), and the
# window carries its own icon of 64x64 pixels (_NET_WM_ICON), with no desktop entry around.
# Needs xprop; without it nothing is checked.
expect_title_and_icon() {
    command -v xprop >/dev/null 2>&1 || { echo "xprop is not installed: title and icon not checked"; return 0; }
    local name=""
    for _ in $(seq 50); do
        name=$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
        [ "$name" = "$1" ] && break
        sleep 0.1
    done
    [ "$name" = "$1" ] || fail "the window's title is \"$name\", not \"$1\""
    xprop -id "$window" -notype _NET_WM_ICON 2>/dev/null | head -2 | grep -q 'Icon (64 x 64)' ||
        fail "the window has no icon of 64x64: $(xprop -id "$window" _NET_WM_ICON 2>&1 | head -2)"
}
