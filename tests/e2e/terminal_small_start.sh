#!/usr/bin/env bash
# A terminal too small for the page at the start (80x24, the usual default): the notice and
# how to go on stay on the screen until the terminal grows, then the editor starts; Esc
# instead ends the program with a non-zero exit code and the reason on stderr. In tmux,
# which reports no held Alt, the info window names F12 for the menu. A kiosk's visitor
# cannot give up the wait (Esc, Ctrl-C, Ctrl-\ do nothing, and the hint names no Esc); SIGTERM
# and SIGHUP end that wait as they end the show: exit code 0.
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
given_up=$code

# kiosk_wait SIGNAL: a kiosk in a terminal of 80x24 waits whatever the visitor types, and
# the signal ends it with exit code 0, the terminal's own screen back.
kiosk_wait() {
    tmux -L "$socket" kill-server
    sleep 0.3
    rm -f "$work/exit"
    socket="$socket-$1"
    start_in_tmux 80 24 "env PRESENTER_DISPLAY=terminal '$presenter' --kiosk '$build/demo/DEMO.ZOK' 2>'$work/err'"
    wait_for "Bitte das Terminal vergrößern."
    pane | grep -qF "Esc" && fail "the kiosk's hint names Esc"
    keys Escape C-c 'C-\' q
    sleep 0.5
    [ -s "$work/exit" ] && fail "a key ended the kiosk's wait for a larger terminal"
    local shell pid
    shell=$(tmux -L "$socket" display-message -p -t e2e '#{pane_pid}')
    pid=$(pgrep -P "$shell" -x presenter)
    [ -n "$pid" ] || fail "no presenter in the pane"
    kill "-$1" "$pid"
    local code
    code=$(wait_exit)
    [ "$code" = 0 ] || fail "SIG$1 in the kiosk's wait ended with exit code $code: $(cat "$work/err")"
    wait_gone "zu klein"
}
kiosk_wait TERM
kiosk_wait HUP
echo "a small terminal at the start is waited for; Esc ends with code $given_up and the reason;" \
    "a kiosk's visitor cannot end the wait, SIGTERM and SIGHUP end it with 0"
