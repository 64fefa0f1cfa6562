#!/usr/bin/env bash
# The demo show from start to end in the window, on a virtual X display (Xvfb), keys typed
# with xdotool, the screen read back with ImageMagick: the title in the VGA colours of the
# logo, the timer pages, the picture in its own 16 colours, chatter in the window, and the
# end page, whose jump to page 0 ends presenter with exit code 0.
# Arguments: BUILD_DIR SOURCE_DIR
# With DEMO_SHOTS=folder a PNG of the window at every page is kept there.
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool import convert
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
need_built "$presenter" "$demo"
start_xvfb

# In a sanitizer build, leaks that the display's own libraries keep until the end (Mesa's
# GLX and D-Bus, as Debian 13 ships them) are theirs, not presenter's.
printf 'leak:libGLX_mesa.so\nleak:libdbus-1.so\n' >"$work/lsan.supp"
lsan="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec env PRESENTER_DISPLAY=window SDL_AUDIODRIVER=dummy LSAN_OPTIONS="$lsan" \
    "$presenter" "$demo" >"$work/out.log" 2>&1) &
presenter_pid=$!
# presenter goes before its display: a window torn down on a display that has gone away can
# spin in the X library.
at_exit 'end_process "$presenter_pid"'

wait_for_window "$work/out.log"
expect_title_and_icon "DEMO.ZOK – presenter"

shot() {
    import -window root "$work/shot.png" 2>/dev/null
    if [ -n "${DEMO_SHOTS:-}" ] && [ -n "${1:-}" ]; then
        mkdir -p "$DEMO_SHOTS"
        eval "$(xdotool getwindowgeometry --shell "$window")"
        convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$DEMO_SHOTS/$1.png"
    fi
}
# The colours of the screen with their pixel counts, as "count r g b" lines.
colours() {
    convert "$work/shot.png" -format %c histogram:info:- |
        sed -nE 's/^ *([0-9]+): \( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/p'
}
# The number of pixels within 4 of the colour r g b.
count_colour() {
    colours | awk -v r="$1" -v g="$2" -v b="$3" '
        function d(x, y) { return x > y ? x - y : y - x }
        d($2, r) <= 4 && d($3, g) <= 4 && d($4, b) <= 4 { n += $1 }
        END { print n + 0 }'
}
# Waits until the colour covers at least MIN pixels (with "below", fewer than MIN);
# fails after SECONDS (10 unless given).
wait_colour() {
    local what=$1 r=$2 g=$3 b=$4 min=$5 tries=$((${6:-10} * 4)) n=0
    for ((i = 0; i < tries; i++)); do
        shot
        n=$(count_colour "$r" "$g" "$b")
        if [ "${7:-}" = below ]; then [ "$n" -lt "$min" ] && return 0; else [ "$n" -ge "$min" ] && return 0; fi
        sleep 0.25
    done
    [ -n "${DEMO_SHOTS:-}" ] && cp "$work/shot.png" "$DEMO_SHOTS/failed.png"
    colours | sort -rn | head -12
    fail "the window never showed $what: $n pixels of rgb $r $g $b (${7:-at least} $min wanted)"
}
wait_below() { wait_colour "$1" "$2" "$3" "$4" "$5" "${6:-10}" below; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
alive() { kill -0 "$presenter_pid" 2>/dev/null || { cat "$work/out.log"; fail "presenter ended early"; }; }

# Title: blue page, the logo letters in light green, light red, light blue, pink, light cyan.
wait_colour "the blue page" 0 0 170 20000
for rgb in "85 255 85" "255 85 85" "85 85 255" "255 85 255" "85 255 255"; do
    wait_colour "a logo colour" $rgb 500 3
done
shot 01-title
key space
# The menu: the light blue shading of the title is gone.
wait_below "the menu instead of the title" 85 85 255 5000
shot 02-menu
key 1
wait_colour "the colour table (brown)" 170 85 0 200
shot 03-colours
key m
sleep 0.5
key 2
# Pages 4..6 move on by timer, their light green bar growing by a third each time; page 7
# (the characters, a large light grey table) follows by itself.
wait_colour "the countdown's first bar" 85 255 85 2000
shot 04-timer
wait_colour "the countdown's second bar" 85 255 85 5000 5
wait_colour "the countdown's third bar" 85 255 85 8000 5
wait_colour "the character table" 170 170 170 120000 5
alive
shot 07-characters
key Right
# The picture: its own colours, the sun core and the gold of the sky.
wait_colour "the sun of the picture" 255 243 190 800 10
wait_colour "the gold of the picture" 251 195 93 800 2
wait_below "the VGA blue of the text pages" 0 0 170 1 3
shot 08-picture
key x
wait_colour "the text page again" 0 0 170 20000
shot 09-melody
key Right
sleep 0.5
shot 10-chatter
key Return
# chatter runs in the window: its text on black.
wait_below "the page behind chatter" 0 0 170 1 5
alive
xdotool type --delay 40 "Ich bin heute froh"
key Return
sleep 0.7
shot 11-chatter-running
xdotool type --delay 40 "ENDE"
key Return
wait_colour "the page after chatter" 0 0 170 20000
shot 11-chatter-ended
key Return
sleep 0.5
shot 12-end
key Return
for _ in $(seq 100); do
    kill -0 "$presenter_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$presenter_pid" 2>/dev/null && fail "presenter did not end at the jump to page 0"
wait "$presenter_pid"
code=$?
presenter_pid=""
[ "$code" -eq 0 ] || { cat "$work/out.log"; fail "presenter ended with $code"; }
echo "the demo ran from the title to its end in the window"
