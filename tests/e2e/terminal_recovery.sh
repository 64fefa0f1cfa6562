#!/usr/bin/env bash
# Unsaved work in a terminal ended by SIGTERM goes into the recovery file; the next start
# of the editor there offers it, and Enter brings the work back, unsaved. Where the project's
# folder takes no file, the user's state folder keeps it, and the next start there offers it
# as well; where the work can be written nowhere, stderr says so and the exit code is 1.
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

# SIGTERM while a page's program runs (one that ignores SIGTERM and SIGHUP): the work is
# kept at once and the program is ended, no waiting until it ends by itself.
socket="$socket-child"
rm -f "$work/exit"
mkdir "$work/kind"
cat >"$work/warte" <<'SCRIPT'
#!/bin/sh
trap '' TERM HUP
echo $$ >"$(dirname "$0")/warte.pid"
echo "Programm laeuft"
while :; do sleep 1; done
SCRIPT
chmod +x "$work/warte"
start_in_tmux 100 30 "cd '$work/kind' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys "PROGRAMMDATEI:$work/warte " Down "Bewahrt"
wait_for "Bewahrt"
keys F10
wait_for "Programm laeuft"
shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell" -x presenter)
[ -n "$pid" ] || fail "no presenter below the pane's shell"
child=$(cat "$work/warte.pid")
kill -TERM "$pid"
if [ "$(wait_exit)" != 0 ]; then
    kill -KILL "$child" "$pid" 2>/dev/null
    fail "presenter did not end at once while its page's program ran"
fi
# The characters of page 1 (every other byte of its screen).
page_text() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read()[96:4096:2].decode("cp437"))' "$1"; }
page_text "$work/kind/Neu.SAV" | grep -q "Bewahrt" || fail "the work is not in Neu.SAV: $(ls -a "$work/kind")"
for _ in $(seq 30); do kill -0 "$child" 2>/dev/null || break; sleep 0.1; done
kill -0 "$child" 2>/dev/null && { kill -KILL "$child"; fail "the page's program $child still runs"; }
tmux -L "$socket" kill-server

# The project's folder (the current directory) is gone: the state folder keeps the work,
# and the next start in a folder of that name offers it.
export XDG_STATE_HOME="$work/state"
ended_in_a_folder_gone() {  # WORD: typed, then SIGTERM after the folder went
    socket="$socket-$1"
    rm -f "$work/exit"
    mkdir "$work/weg"
    start_in_tmux 100 30 "cd '$work/weg' && env PRESENTER_DISPLAY=terminal '$presenter' 2>'$work/err'"
    wait_for "Weiter mit [<─┘]"
    keys Enter
    wait_gone "Weiter mit [<─┘]"
    keys "$1"
    wait_for "$1"
    shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
    pid=$(pgrep -P "$shell" -x presenter)
    rm -rf "$work/weg"
    kill -TERM "$pid"
}
ended_in_a_folder_gone "Aufbewahrt"
[ "$(wait_exit)" = 0 ] || fail "presenter ended with $(cat "$work/exit") with the state folder there"
ls "$work/state/presenter/"Neu.*.SAV >/dev/null 2>&1 || fail "no recovery file in the state folder"
tmux -L "$socket" kill-server
socket="$socket-again"
rm -f "$work/exit"
mkdir "$work/weg"
start_in_tmux 100 30 "cd '$work/weg' && env PRESENTER_DISPLAY=terminal '$presenter'"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_for "Ungespeicherte Änderungen in Neu."
keys Enter
wait_gone "Laden mit [<─┘]"
wait_for "Aufbewahrt"
shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
pid=$(pgrep -P "$shell" -x presenter)
tmux -L "$socket" kill-server
# The hang-up keeps the work again (it is unsaved): only then is the folder taken away.
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
rm -rf "$work/weg" "$work/state"

# Nowhere to write: the folder is gone, and the state folder cannot be made (a file stands
# where its parent would be).
echo "eine Datei" >"$work/state"
export XDG_STATE_HOME="$work/state/sub"
ended_in_a_folder_gone "Verloren"
[ "$(wait_exit)" = 1 ] || fail "presenter ended with $(cat "$work/exit") when nothing could be kept"
grep -q "konnten nicht gesichert werden" "$work/err" || fail "stderr: $(cat "$work/err")"
echo "SIGTERM kept the work in Neu.SAV; the next start offered it and brought it back;"
echo "SIGTERM while a page's program ran kept the work at once and ended the program;"
echo "with the folder gone the state folder kept it and the next start there offered it;"
echo "where nothing could be written, stderr said so and the exit code was 1"
