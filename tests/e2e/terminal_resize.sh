#!/usr/bin/env bash
# Resizing a terminal while the page is shown: it stays centred and whole; smaller than
# 80x25 a one-line notice stands in for it until the terminal is large enough again, and
# what is typed meanwhile acts on nothing behind it.
set -u
. "$(dirname "$0")/terminal_lib.bash"
probe="$build/terminal_probe"
need_built "$probe"

start_in_tmux 100 30 "env PRESENTER_DISPLAY=terminal '$probe' wait"
wait_for "Terminal-Probe"
wait_at "Terminal-Probe" "3 12"

tmux -L "$socket" resize-window -t e2e -x 70 -y 20
wait_for "Das Terminal ist zu klein: 80x25 Zeichen nötig, jetzt 70x20"
wait_gone "Terminal-Probe"
# Keys typed blind while the notice is shown reach nothing.
keys x Up M-x F12


tmux -L "$socket" resize-window -t e2e -x 120 -y 41
wait_for "Terminal-Probe"
wait_gone "zu klein"
wait_at "Terminal-Probe" "9 22"
wait_at "ÇüéâäàåçêëèïîìÄÅ" "13 29"
pane | grep -q "Taste" && fail "a key typed while the notice was shown reached the page"
keys k
wait_for "Taste 1: 107"

tmux -L "$socket" resize-window -t e2e -x 80 -y 25
wait_at "Terminal-Probe" "1 2"
wait_at "Taste 1: 107" "20 1"

keys q
[ "$(wait_exit)" = 0 ] || fail "exit code $(cat "$work/exit")"
echo "resizing keeps the page centred; the notice comes and goes"
