#!/usr/bin/env bash
# Unsaved work in a terminal ended by SIGTERM goes into the recovery file; the next start
# of the editor there offers it, and Enter brings the work back, unsaved.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
[ -e "$presenter" ] || { echo "missing $presenter"; exit 1; }
keys() { tmux -L "$socket" send-keys -t e2e "$@"; sleep 0.3; }

start_in_tmux 100 30 "cd '$work' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys Down "Gerettet" 
wait_for "Gerettet"
shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell" -x presenter)
[ -n "$pid" ] || fail "no presenter below the pane's shell"
kill -TERM "$pid"
[ "$(wait_exit)" = 0 ] || fail "presenter ended with $(cat "$work/exit") after SIGTERM"
[ -s "$work/Neu.SAV" ] || fail "no recovery file: $(ls -a "$work")"
tmux -L "$socket" kill-server

socket="$socket-again"
rm -f "$work/exit"
start_in_tmux 100 30 "cd '$work' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_for "Ungespeicherte Änderungen in Neu.SAV gefunden. Laden?"
keys Enter
wait_gone "Laden mit [<─┘]"
wait_for "Gerettet"
echo "SIGTERM kept the work in Neu.SAV; the next start offered it and brought it back"
