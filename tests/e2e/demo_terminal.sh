#!/usr/bin/env bash
# The demo show from start to end in a real terminal (tmux), started from another directory
# as `presenter DEMO.ZOK`: title, menu, colours, the timer pages moving on by themselves,
# the characters, the picture, the melody, chatter started by its page (ended with ENDE),
# and the end page, whose jump to page 0 ends presenter with exit code 0.
# Arguments: BUILD_DIR SOURCE_DIR
# With DEMO_SHOTS=folder the pane of every page is kept there as text.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
need_built "$presenter" "$demo"
key_pause=0
keep() { [ -n "${DEMO_SHOTS:-}" ] && mkdir -p "$DEMO_SHOTS" && pane >"$DEMO_SHOTS/$1.txt"; return 0; }

# From an empty directory: the demo names its picture and chatter by absolute paths.
mkdir "$work/elsewhere"
start_in_tmux 100 30 "cd '$work/elsewhere' && env PRESENTER_DISPLAY=terminal TERM=xterm-256color '$presenter' '$demo'"

wait_for "Die Vorführung zeigt, was presenter kann"
wait_for "█████   ██   ██  ██████    █████"
keep 01-title
keys Space
wait_for "Was möchten Sie sehen?"
keep 02-menu
keys 1
wait_for "Die 16 Vordergrundfarben:"
wait_for "Achtung: diese Zeile blinkt"
keep 03-colours
keys M
wait_for "Was möchten Sie sehen?"
keys 2
wait_for "Seite  4 von 12"
keep 04-timer
# No key from here: the timers lead through pages 5 and 6 to page 7.
wait_for "Seite  5 von 12" 5
wait_for "Seite  6 von 12" 5
wait_for "Alle 256 Zeichen" 5
wait_for "☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ ► ◄"
wait_for "╔═╦═╗"
keep 07-characters
keys Right
# The picture replaces the text page; a missing picture would end the show with a message.
sleep 2
pane | grep -qE "nicht gefunden|defekt|unvollständig" && fail "the picture page failed"
keep 08-picture
keys x
wait_for "Eine Melodie im Hintergrund"
wait_match "^ *SOUND:C-D-E-F-G"
keep 09-melody
keys Right
wait_for "Ein Gespräch mit chatter"
keep 10-chatter
keys Enter
wait_match "WAS WOLLEN SIE|MEIN NAME|HABEN SIE|GEHEN SIE"
keys "Ich bin heute froh" Enter
wait_for "Ich heute froh bin?"
keep 11-chatter-running
keys ENDE Enter
wait_for "Das Gespräch ist beendet"
wait_for "PROGRAMMDATEI:"
keep 11-chatter-ended
keys Enter
wait_for "Ende der Vorführung"
keep 12-end
keys Enter
code=$(wait_exit) || fail "presenter did not end at the jump to page 0"
[ "$code" = 0 ] || fail "presenter ended with $code"
echo "the demo ran from the title to its end in the terminal"
