#!/usr/bin/env bash
# Pictures in terminals that draw them, on a virtual X display: xterm started as a VT340
# names its sixels only in its answer to the device attributes query, and gets the picture
# as sixels, at the page's place (not the screen's corner), in the frame's colours, with the
# page back after it. mlterm (sixels) and kitty (its own graphics) the same where they are
# installed. Each of them names its colours when asked: the page shows the exact VGA colours
# (set in the terminal's palette), and the terminal has its own colours back afterwards.
# With GRAPHICS_SHOTS=folder the screenshots are kept.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool import convert script xterm python3
probe="$build/terminal_probe"
need_built "$probe"
start_xvfb
term_pid=""
at_exit 'end_process "$term_pid"'
name=""
show_on_fail() { echo "(in $name)"; }

# Pixels of about the colour (sixel colours come in percent: AA is 168) in a screenshot.
count() {
    convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Left and top pixel of the region of about that colour.
offset() {
    convert "$1" -fuzz 3% -fill black +opaque "$2" -trim -format '%X %Y' info: | tr -d +
}

# try NAME CLASS COMMAND...: the probe in that terminal of 100x30 cells through script(1),
# whose log keeps what the probe wrote; g shows the picture, x the page again, q ends.
try() {
    name=$1
    local class=$2
    shift 2
    rm -f "$work/typescript" "$work/palette"
    local ask="python3 '$(dirname "$0")/palette_query.py' '$work/palette'"
    "$@" script -q -f -c "$ask; env PRESENTER_DISPLAY=terminal '$probe' wait; $ask" \
        "$work/typescript" >"$work/$name.log" 2>&1 &
    term_pid=$!
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -1)
        [ -n "$window" ] && grep -q "Terminal-Probe" "$work/typescript" 2>/dev/null && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window: $(cat "$work/$name.log")"
    sleep 0.5
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool type g
    sleep 2
    import -window "$window" "$work/$name-picture.png"
    xdotool type x
    sleep 1
    import -window "$window" "$work/$name-page.png"
    xdotool type q
    for _ in $(seq 50); do [ "$(wc -l <"$work/palette")" -ge 2 ] && break; sleep 0.1; done
    for _ in $(seq 50); do kill -0 "$term_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$term_pid" 2>/dev/null
    wait "$term_pid" 2>/dev/null
    term_pid=""
    if [ -n "${GRAPHICS_SHOTS:-}" ]; then
        mkdir -p "$GRAPHICS_SHOTS"
        cp "$work/$name-picture.png" "$work/$name-page.png" "$GRAPHICS_SHOTS/"
    fi
    # The four bars of the probe's picture, each a quarter of 80x25 cells.
    local bar
    for bar in '#0000AA' '#AA0000' '#AAAAAA' '#55FF55'; do
        [ "$(count "$work/$name-picture.png" "$bar")" -ge 15000 ] ||
            fail "the picture has no bar in $bar ($(count "$work/$name-picture.png" "$bar") pixels)"
    done
    read -r x y <<<"$(offset "$work/$name-picture.png" '#0000AA')"
    [ "$x" -ge 30 ] && [ "$y" -ge 15 ] || fail "the picture is at $x,$y, not at the page's place"
    [ "$(count "$work/$name-page.png" '#55FF55')" -lt 2000 ] || fail "the picture is still there"
    # The page's blue ground and its red block (two cells) in the VGA colours, which none of
    # the terminals has of its own.
    local blue red
    blue=$(count "$work/$name-page.png" '#0000AA')
    red=$(count "$work/$name-page.png" '#AA0000')
    [ "$blue" -ge 100000 ] || fail "the page's ground is not VGA blue ($blue pixels)"
    [ "$red" -ge 100 ] && [ "$red" -le 5000 ] || fail "the page's red block is not VGA red ($red pixels)"
    local before after
    { read -r before; read -r after; } <"$work/palette"
    case "$before" in *rgb:aa*/0000/0000* | *rgb:aa/00/00* | "") fail "the terminal's own colours: '$before'" ;; esac
    [ "$before" = "$after" ] || fail "the terminal's colours were '$before' and are '$after'"
}

try xterm xterm xterm -ti vt340 -geometry 100x30 -e
grep -qaE $'\x1bP[0-9;]*q' "$work/typescript" || fail "no sixels were written"
echo "xterm as a VT340: sixels at the page's place"
if command -v mlterm >/dev/null 2>&1; then
    try mlterm mlterm mlterm -g 100x30 -e
    grep -qaE $'\x1bP[0-9;]*q' "$work/typescript" || fail "no sixels were written"
    echo "mlterm: sixels at the page's place"
fi
if command -v kitty >/dev/null 2>&1; then
    try kitty kitty kitty -o remember_window_size=no -o initial_window_width=100c \
        -o initial_window_height=30c -e
    grep -qa $'\x1b_G' "$work/typescript" || fail "no kitty graphics were written"
    echo "kitty: its graphics at the page's place"
fi
