#!/usr/bin/env bash
# Unsaved work in a terminal ended by SIGTERM goes into the recovery file; the next start
# of the editor there offers it, and Enter brings the work back, unsaved. Where the work can
# be written nowhere, stderr says so and the exit code is 1.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"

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
tmux -L "$socket" kill-server

# Nowhere to write: the project's folder (the current directory) is gone.
socket="$socket-nowhere"
rm -f "$work/exit"
mkdir "$work/weg"
start_in_tmux 100 30 "cd '$work/weg' && env PRESENTER_DISPLAY=terminal '$presenter' 2>'$work/err'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys "Verloren"
wait_for "Verloren"
shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell" -x presenter)
rm -rf "$work/weg"
kill -TERM "$pid"
[ "$(wait_exit)" = 1 ] || fail "presenter ended with $(cat "$work/exit") when nothing could be kept"
grep -q "konnten nicht gesichert werden" "$work/err" || fail "stderr: $(cat "$work/err")"
echo "SIGTERM kept the work in Neu.SAV; the next start offered it and brought it back;"
echo "where nothing could be written, stderr said so and the exit code was 1"
