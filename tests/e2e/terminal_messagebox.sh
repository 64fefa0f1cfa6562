#!/usr/bin/env bash
# The terminal backend in a real terminal (tmux): a program shows a message box, we read it
# from the pane and answer with Enter; the program must end with exit code 0.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 0
fi
probe="$build/terminal_probe"
[ -x "$probe" ] || { echo "missing $probe"; exit 1; }

socket="terminal-messagebox-$$"
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until the pane shows the text (fixed string); fails after about 10 s.
wait_for() {
    for _ in $(seq 100); do
        tmux -L "$socket" capture-pane -p -t probe >"$work/pane" 2>/dev/null
        grep -qF -- "$1" "$work/pane" && return 0
        sleep 0.1
    done
    echo "the pane never showed: $1"
    cat "$work/pane"
    return 1
}

tmux -L "$socket" -f /dev/null new-session -d -s probe -x 100 -y 30 \
    "env PRESENTER_DISPLAY=terminal '$probe' messagebox; echo \"probe-exit=\$?\" >'$work/exit'; sleep 60" ||
    { echo "tmux could not start"; exit 1; }

wait_for "Ist alles gut lesbar?" || exit 1
# The page is centred: in a 100x30 pane it starts at column 11, row 3.
wait_for "Terminal-Probe: Zeichen und Farben" || exit 1
row=$(grep -n "Terminal-Probe" "$work/pane" | cut -d: -f1)
col=$(grep "Terminal-Probe" "$work/pane" | sed 's/Terminal-Probe.*//' | wc -c)
if [ "$row" != 3 ] || [ "$col" != 12 ]; then
    echo "the page is not centred: title at row $row, column $col"
    cat "$work/pane"
    exit 1
fi
# Every code shows as its glyph, 0..31 included.
wait_for "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" || exit 1
wait_for "╔" || exit 1

tmux -L "$socket" send-keys -t probe Enter
for _ in $(seq 100); do
    [ -s "$work/exit" ] && break
    sleep 0.1
done
if [ ! -s "$work/exit" ]; then
    echo "the program did not end after Enter"
    tmux -L "$socket" capture-pane -p -t probe
    exit 1
fi
result=$(cat "$work/exit")
if [ "$result" != "probe-exit=0" ]; then
    echo "unexpected end: $result"
    exit 1
fi
# The terminal is back: the shell's screen, not the page.
tmux -L "$socket" capture-pane -p -t probe >"$work/pane"
if grep -qF "Terminal-Probe" "$work/pane"; then
    echo "the page is still on the screen after the end"
    cat "$work/pane"
    exit 1
fi
echo "message box shown, answered, exit code 0"
