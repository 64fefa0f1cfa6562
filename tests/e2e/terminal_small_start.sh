#!/usr/bin/env bash
# A terminal too small for the page at the start (80x24, the usual default): the notice and
# how to go on stay on the screen until the terminal grows, then the editor starts; Esc
# instead ends the program with a non-zero exit code and the reason on stderr. In tmux,
# which reports no held Alt, the info window names F12 for the menu.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"
cd "$work"

start_in_tmux 80 24 "env PRESENTER_DISPLAY=terminal '$presenter' 2>'$work/err'"
wait_for "Das Terminal ist zu klein: 80x25 Zeichen nötig, jetzt 80x24"
wait_for "Bitte das Terminal vergrößern; Esc beendet das Programm."
[ -s "$work/exit" ] && fail "presenter ended instead of waiting"
tmux -L "$socket" resize-window -t e2e -x 90 -y 30
wait_for "Information"
wait_gone "zu klein"
wait_for "Menu aufrufen ..................... F12-Taste"
keys Enter
wait_gone "Information"
keys F12
wait_for "Projekt"
tmux -L "$socket" kill-server
sleep 0.3
rm -f "$work/exit"  # whatever the first pane wrote as it went
socket="$socket-2"  # a server of its own: the first one may still be going away

start_in_tmux 80 24 "env PRESENTER_DISPLAY=terminal '$presenter' 2>'$work/err'"
wait_for "Esc beendet das Programm."
keys Escape
code=$(wait_exit)
[ "$code" != 0 ] || fail "giving up ended with exit code 0"
grep -qF "Das Terminal ist zu klein: 80x25 Zeichen nötig, jetzt 80x24" "$work/err" ||
    fail "no reason on stderr: $(cat "$work/err")"
echo "a small terminal at the start is waited for; Esc ends with code $code and the reason"
