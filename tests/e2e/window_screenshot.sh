#!/usr/bin/env bash
# The editor in the window on a virtual X display (Xvfb): the window opens at 720x540
# without a word on stderr, the info screen shows in light grey, held Alt shows the menu bar,
# and typed German text appears.
# Arguments: BUILD_DIR SOURCE_DIR. With WINDOW_SHOTS=folder the screenshots are kept there.
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool import convert
presenter="$build/presenter"
need_built "$presenter"
start_xvfb

mkdir "$work/project"
(cd "$work/project" && exec env PRESENTER_DISPLAY=window "$presenter" >"$work/out.log" 2>"$work/err.log") &
presenter_pid=$!
at_exit 'end_process "$presenter_pid"'

wait_for_window "$work/err.log"
expect_title_and_icon "Neu.ZOK – presenter"

show_on_fail() {
    if [ -n "${WINDOW_SHOTS:-}" ]; then cp "$work/shot.png" "$WINDOW_SHOTS/failed.png"; fi
}
size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "${WIDTH}x${HEIGHT}"
}
# Pixels of light grey (the pop-up windows, 0x70) in the window, or in its top strip.
shot() {
    import -window "$window" "$work/shot.png" 2>/dev/null
    if [ -n "${WINDOW_SHOTS:-}" ] && [ -n "${1:-}" ]; then
        mkdir -p "$WINDOW_SHOTS"
        cp "$work/shot.png" "$WINDOW_SHOTS/$1.png"
    fi
}
grey() {
    local crop=${1:-}
    convert "$work/shot.png" ${crop:+-crop "$crop" +repage} -fill black +opaque '#AAAAAA' \
        -fill white -opaque '#AAAAAA' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Waits up to 5 s for the grey count (of the crop) to be at least / below a bound.
wait_grey() {
    local what=$1 op=$2 bound=$3 crop=${4:-} n=0
    for _ in $(seq 20); do
        shot
        n=$(grey "$crop")
        if [ "$op" = ge ]; then [ "$n" -ge "$bound" ] && return 0; else [ "$n" -lt "$bound" ] && return 0; fi
        sleep 0.25
    done
    fail "never $what: $n light grey pixels (${op} $bound wanted)"
}

[ "$(size)" = 720x540 ] || fail "the window is $(size), not 720x540"
wait_grey "the info screen" ge 100000
shot 01-info
xdotool key Return
wait_grey "the empty page" lt 1000
xdotool type --delay 30 "Größe äöü"
sleep 0.5
shot 02-typed
# The typed text: light grey letters in the page's top rows.
letters=$(grey 720x60+0+0)
[ "$letters" -ge 200 ] || fail "the typed text is not there ($letters grey pixels)"

xdotool keydown Alt_L
wait_grey "the menu bar while Alt is held" ge 10000 720x22+0+0
shot 03-menu
xdotool keyup Alt_L
xdotool key Escape
wait_grey "the page after the menu" lt 3000

kill -0 "$presenter_pid" 2>/dev/null || fail "presenter ended early"
[ -s "$work/err.log" ] && fail "presenter wrote to stderr: $(cat "$work/err.log")"
echo "the editor ran in the window: info screen, typing, menu bar"
