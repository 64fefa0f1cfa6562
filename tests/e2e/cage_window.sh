#!/usr/bin/env bash
# The kiosk's window in cage, the Wayland kiosk compositor, with the pixman renderer (no
# GPU), run as an unprivileged user made here (cage refuses root): `presenter --kiosk` full
# screen on Wayland itself (DISPLAY unset) and through XWayland, the demo's page 1 and its
# picture page each compared with the --export PNG of that page, scaled as the window scales
# it (into the largest 4:3 frame of the window, each pixel the mean of those it covers).
# Two outputs:
# - cage's headless backend, screenshots with grim. A surface that covers that output alone
#   is scanned out directly instead of composited, and cage (0.1.4) then counts no damage
#   for the next composited frame, so a screenshot shows the last frame composited before
#   (the loading window) whatever the window shows. The output is turned to portrait (-r),
#   a signage screen's usual stand, which rules out the direct scan-out: what grim reads is
#   what the output shows.
# - cage's X11 backend in an Xvfb of 1280x720, the screenshot taken of the Xvfb: the picture
#   that cage puts out, as a screen gets it, landscape with black bars beside the frame.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/xvfb_lib.bash"
source "$(dirname "$0")/visitor_lib.bash"
need cage grim Xwayland convert compare import xdotool xwininfo
need_built "$build/presenter" "$build/presenter-window.so"

make_visitor "presenter-e2e-cage-$$"
install_for_visitor
run="$visit/run"
mkdir -m 700 "$run" && chown "$visitor" "$run"
start_xvfb 1280x720
screen=$DISPLAY
unset DISPLAY
cage_pid=""
# cage, its XWayland and the window end; cage's XWayland leaves its display's lock file and
# socket behind (cage stops with an assertion on SIGTERM), owned by the visitor, where no
# other user's XWayland could take that display again: they go too.
stop_cage() {
    [ -n "$cage_pid" ] && end_process "$cage_pid"
    cage_pid=""
    local pid
    for pid in $(visitor_pids); do end_process "$pid"; done
    find /tmp -maxdepth 1 -name '.X*-lock' -user "$visitor" -delete 2>/dev/null
    find /tmp/.X11-unix -maxdepth 1 -user "$visitor" -delete 2>/dev/null
    return 0
}
at_exit stop_cage

"$build/presenter" --export "$work/page1.png" --page 1 "$build/demo/DEMO.ZOK" ||
    fail "no export of page 1"
"$build/presenter" --export "$work/page8.png" --page 8 "$build/demo/DEMO.ZOK" ||
    fail "no export of the picture page"

as_visitor() {
    su -s /bin/sh "$visitor" -c "cd '$visit' && export XDG_RUNTIME_DIR='$run' \
        WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SDL_AUDIODRIVER=dummy; $*"
}
# The window of cage's X11 backend (1024x768 when it opens) made as large as the Xvfb.
fit_x11_output() {
    local id=""
    for _ in $(seq 50); do
        id=$(xwininfo -display "$screen" -root -children 2>/dev/null |
            awk '/^ +0x[0-9a-f]+ .*[0-9]+x[0-9]+\+/ { print $1; exit }')
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "cage's X11 output has no window on $screen"
    DISPLAY=$screen xdotool windowsize "$id" 1280 720
}
# start_cage OUTPUT ENV_PREFIX PRESENTER_ARGUMENTS: the kiosk in cage, in the background.
start_cage() {
    stop_cage
    rm -f "$run"/wayland-* "$work/cage.log"
    local backend="WLR_BACKENDS=headless" options="-r"
    [ "$1" = x11 ] && backend="WLR_BACKENDS=x11 DISPLAY=$screen" options=""
    as_visitor "exec env $backend cage $options -- $2 ./presenter --kiosk $3" \
        >"$work/cage.log" 2>&1 &
    cage_pid=$!
    for _ in $(seq 50); do [ -S "$run/wayland-0" ] && break; sleep 0.1; done
    [ -S "$run/wayland-0" ] || fail "cage did not start: $(cat "$work/cage.log")"
    [ "$1" = x11 ] && fit_x11_output
    return 0
}
# shot OUTPUT FILE: a screenshot once the picture has settled (two alike, half a second apart).
shot() {
    local previous=""
    for _ in $(seq 20); do
        sleep 0.5
        if [ "$1" = x11 ]; then
            import -display "$screen" -window root "$2" || return 1
        else
            as_visitor "WAYLAND_DISPLAY=wayland-0 grim '$visit/shot.png'" || return 1
            cp "$visit/shot.png" "$2"
        fi
        local now
        now=$(convert "$2" rgb:- | md5sum)
        [ "$now" = "$previous" ] && return 0
        previous=$now
    done
}
# differs SHOT EXPORT FRAME: the root mean square difference (0..1) of the frame's part of
# the screenshot (WxH+X+Y) and the export, both scaled to a quarter of the frame's size
# (each pixel the mean of those it covers): a fine pattern that two ways of scaling draw a
# little differently (the ░ of the title) counts by its mean, a wrong page as a whole.
differs() {
    local size=${3%%+*}
    local quarter
    quarter=$(awk -F x '{ printf "%dx%d", $1 / 4, $2 / 4 }' <<<"$size")
    convert "$2" -filter Box -resize "$quarter!" "$work/expected.png"
    convert "$1" -crop "$3" +repage -filter Box -resize "$quarter!" "$work/seen.png"
    compare -metric RMSE "$work/seen.png" "$work/expected.png" null: 2>&1 |
        sed -n 's/.*(\(.*\)).*/\1/p'
}
close_enough() { awk -v d="${1:-1}" 'BEGIN { exit !(d < 0.04) }'; }

# check OUTPUT LABEL ENV_PREFIX EXPECTED_FRAME: page 1 and the picture page; prints the
# differences. The frame is where page 1's blue background is, and must be the largest 4:3
# rectangle of the output: the window covers the output.
check() {
    local ok=0
    start_cage "$1" "$3" "demo/DEMO.ZOK"
    sleep 2  # the loading window's second; the title page then waits 10 s
    shot "$1" "$work/$2-1.png" || return 1
    frame=$(convert "$work/$2-1.png" -fuzz 10% -trim -format '%wx%h%O' info:)
    d1=$(differs "$work/$2-1.png" "$work/page1.png" "$frame")
    start_cage "$1" "$3" "--page 8 demo/DEMO.ZOK"
    sleep 2
    shot "$1" "$work/$2-8.png" || return 1
    d8=$(differs "$work/$2-8.png" "$work/page8.png" "$frame")
    echo "$2: frame $frame, page 1 differs by ${d1:-?}, the picture by ${d8:-?}"
    [ "$frame" = "$4" ] || { echo "$2: the page is not in the frame $4 of the whole output"; ok=1; }
    close_enough "$d1" && close_enough "$d8" || ok=1
    return $ok
}

portrait=720x540+0+370
landscape=960x720+160+0
check headless wayland "env -u DISPLAY" $portrait ||
    report "on Wayland (headless output) the kiosk does not show the demo's pages"
check headless xwayland "env" $portrait ||
    report "through XWayland (headless output) the kiosk does not show the demo's pages"
check x11 wayland-x11 "env -u DISPLAY" $landscape ||
    report "on Wayland (X11 output) the kiosk does not show the demo's pages"
check x11 xwayland-x11 "env" $landscape ||
    report "through XWayland (X11 output) the kiosk does not show the demo's pages"
finish "the kiosk shows the demo's page 1 and its picture full screen in cage, on Wayland and through XWayland"
