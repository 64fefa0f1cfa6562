#!/usr/bin/env bash
# The window in cage, the Wayland kiosk compositor, with its headless backend and the pixman
# renderer (no GPU), run as an unprivileged user made here (cage refuses root): the demo's
# page 1 and its picture page on Wayland itself (DISPLAY unset) and through XWayland, each
# screenshot (grim) compared with the --export PNG of that page, scaled as the window scales
# it (into the largest 4:3 frame of the window, each pixel the mean of those it covers).
# This cage (0.1.4) shows no update of a surface that covers its headless output alone: a
# window of XWayland is compared only where an undecorated Wayland window shows too.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/visitor_lib.bash"
need cage grim Xwayland convert compare
need_built "$build/presenter" "$build/presenter-window.so"

make_visitor "presenter-e2e-cage-$$"
install_for_visitor
run="$visit/run"
mkdir -m 700 "$run" && chown "$visitor" "$run"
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
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        SDL_AUDIODRIVER=dummy; $*"
}
# start_cage CAGE_OPTIONS ENV_PREFIX PRESENTER_ARGUMENTS: presenter in cage, in the background.
start_cage() {
    stop_cage
    rm -f "$run"/wayland-* "$work/cage.log"
    as_visitor "exec cage $1 -- $2 ./presenter $3" >"$work/cage.log" 2>&1 &
    cage_pid=$!
    for _ in $(seq 50); do [ -S "$run/wayland-0" ] && return 0; sleep 0.1; done
    fail "cage did not start: $(cat "$work/cage.log")"
}
# shot FILE: a screenshot once the picture has settled (two alike, half a second apart).
shot() {
    local previous=""
    for _ in $(seq 20); do
        sleep 0.5
        as_visitor "WAYLAND_DISPLAY=wayland-0 grim '$visit/shot.png'" || return 1
        cp "$visit/shot.png" "$1"
        local now
        now=$(md5sum <"$1")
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

# check LABEL CAGE_OPTIONS ENV_PREFIX: page 1 and the picture page; prints the differences.
# The frame is where page 1's blue background is: the largest 4:3 rectangle of the window.
check() {
    start_cage "$2" "$3" "demo/DEMO.ZOK"
    sleep 2  # the loading window's second; the title page then waits 10 s
    shot "$work/$1-1.png" || return 1
    frame=$(convert "$work/$1-1.png" -fuzz 10% -trim -format '%wx%h%O' info:)
    d1=$(differs "$work/$1-1.png" "$work/page1.png" "$frame")
    start_cage "$2" "$3" "--page 8 demo/DEMO.ZOK"
    sleep 2
    shot "$work/$1-8.png" || return 1
    d8=$(differs "$work/$1-8.png" "$work/page8.png" "$frame")
    echo "$1: frame $frame, page 1 differs by ${d1:-?}, the picture by ${d8:-?}"
    close_enough "$d1" && close_enough "$d8"
}

check wayland "" "env -u DISPLAY" || report "on Wayland the window does not show the demo's pages"
if ! check xwayland "" "env"; then
    # A control: the same window on Wayland without decorations (a surface that covers the
    # output alone). Where that fails as well, the compositor does not show such a surface's
    # updates at all (this cage's headless output), and XWayland's windows are such surfaces.
    if check undecorated "-d" "env -u DISPLAY"; then
        report "through XWayland the window does not show the demo's pages"
    else
        echo "SKIP (XWayland): this cage updates no surface that covers its output alone"
        echo "(the window on Wayland without decorations neither), so XWayland is not compared"
    fi
fi
finish "the window shows the demo's page 1 and its picture in cage"
