#!/usr/bin/env bash
# The demo show from start to end in a real terminal (tmux), started from another directory
# as `presenter DEMO.ZOK`: title, menu, colours, the timer pages moving on by themselves,
# the characters, the picture, the melody, chatter started by its page (ended with ENDE),
# and the end page, whose jump to page 0 ends presenter with exit code 0.
# Arguments: BUILD_DIR SOURCE_DIR
# With DEMO_SHOTS=folder the pane of every page is kept there as text.
set -u
build=${1:?build dir}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 0
fi
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
for f in "$presenter" "$demo"; do
    [ -e "$f" ] || { echo "missing $f"; exit 1; }
done

socket="demo-terminal-$$"
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

pane() { tmux -L "$socket" capture-pane -p -t demo 2>/dev/null; }
# Waits until the pane shows the text (an extended regular expression); fails after
# about SECONDS seconds (10 unless given).
wait_for() {
    local pattern=$1 tries=$((${2:-10} * 10))
    for ((i = 0; i < tries; i++)); do
        pane >"$work/pane"
        grep -qE -- "$pattern" "$work/pane" && return 0
        sleep 0.1
    done
    echo "the pane never showed: $pattern"
    cat "$work/pane"
    exit 1
}
keys() { tmux -L "$socket" send-keys -t demo "$@"; }
keep() { [ -n "${DEMO_SHOTS:-}" ] && mkdir -p "$DEMO_SHOTS" && pane >"$DEMO_SHOTS/$1.txt"; return 0; }

# From an empty directory: the demo names its picture and chatter by absolute paths.
mkdir "$work/elsewhere"
tmux -L "$socket" -f /dev/null new-session -d -s demo -x 100 -y 30 -c "$work/elsewhere" \
    "env PRESENTER_DISPLAY=terminal TERM=xterm-256color '$presenter' '$demo'; echo \"presenter-exit=\$?\" >'$work/exit'; sleep 60" ||
    { echo "tmux could not start"; exit 1; }

wait_for "Die Vorführung zeigt, was presenter kann"
wait_for "█████   ██   ██  ██████    █████"
keep 01-title
keys Space
wait_for "Was möchten Sie sehen\?"
keep 02-menu
keys 1
wait_for "Die 16 Vordergrundfarben:"
wait_for "Achtung: diese Zeile blinkt"
keep 03-colours
keys M
wait_for "Was möchten Sie sehen\?"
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
if pane | grep -qE "nicht gefunden|defekt|unvollständig"; then
    echo "the picture page failed:"
    pane
    exit 1
fi
keep 08-picture
keys x
wait_for "Eine Melodie im Hintergrund"
wait_for "^ *SOUND:C-D-E-F-G"
keep 09-melody
keys Right
wait_for "Ein Gespräch mit chatter"
keep 10-chatter
keys Enter
wait_for "WAS WOLLEN SIE|MEIN NAME|HABEN SIE|GEHEN SIE"
keys "Ich bin heute froh" Enter
wait_for "Ich heute froh bin\?"
keep 11-chatter-running
keys ENDE Enter
wait_for "Das Gespräch ist beendet"
wait_for "PROGRAMMDATEI:"
keep 11-chatter-ended
keys Enter
wait_for "Ende der Vorführung"
keep 12-end
keys Enter
for _ in $(seq 100); do
    [ -s "$work/exit" ] && break
    sleep 0.1
done
if [ ! -s "$work/exit" ]; then
    echo "presenter did not end at the jump to page 0"
    pane
    exit 1
fi
grep -qx "presenter-exit=0" "$work/exit" || { echo "presenter ended with $(cat "$work/exit")"; exit 1; }
echo "the demo ran from the title to its end in the terminal"
