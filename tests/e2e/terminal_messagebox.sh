#!/usr/bin/env bash
# The terminal backend in a real terminal (tmux): a program shows a message box, we read it
# from the pane and answer with Enter; the program must end with exit code 0.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/terminal_lib.bash"
probe="$build/terminal_probe"
need_built "$probe"

start_in_tmux 100 30 "env PRESENTER_DISPLAY=terminal '$probe' messagebox"
wait_for "Ist alles gut lesbar?"
# The page is centred: in a 100x30 pane it starts at column 11, row 3.
wait_for "Terminal-Probe: Zeichen und Farben"
wait_at "Terminal-Probe" "3 12"
# Every code shows as its glyph, 0..31 included.
wait_for "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
wait_for "╔"

keys Enter
result=$(wait_exit)
[ "$result" = 0 ] || fail "unexpected end: exit code $result"
# The terminal is back: the shell's screen, not the page.
pane >"$work/pane"
grep -qF "Terminal-Probe" "$work/pane" && fail "the page is still on the screen after the end"
echo "message box shown, answered, exit code 0"
