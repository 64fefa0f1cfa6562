#!/usr/bin/env bash
# A kiosk with --idle in a terminal: the demo's chatter, which has the terminal itself, goes
# on while its visitor types, and once nobody has typed for the idle time (and the up to 8 s
# by which the terminal's note of the last read is coarse) it is ended and the show starts
# again at page 1, the conversation gone from the screen.
set -u
. "$(dirname "$0")/terminal_lib.bash"
need_built "$build/presenter" "$build/chatter" "$build/demo/DEMO.ZOK"
cd "$build/demo"  # the demo names chatter as ../chatter

idle=3
start_in_tmux 100 30 "env PRESENTER_DISPLAY=terminal '$build/presenter' --kiosk --idle $idle DEMO.ZOK"
shell=$(tmux -L "$socket" display-message -p -t e2e '#{pane_pid}')
wait_for "Die Vorführung zeigt, was presenter kann"
keys Space
wait_for "Was möchten Sie sehen?"
keys 6
wait_for "Ein Gespräch mit chatter"
keys Enter
presenter=$(pgrep -P "$shell" -x presenter)
[ -n "$presenter" ] || fail "no presenter in the pane"
chatter_pid() { pgrep -P "$presenter" -x chatter; }
for _ in $(seq 50); do chatter_pid >/dev/null && break; sleep 0.1; done
chatter_pid >/dev/null || fail "chatter did not start"
# A visitor who types a line every two seconds for 14 s keeps the conversation.
for _ in $(seq 7); do
    keys -l "Ich heisse Besucher"
    keys Enter
    sleep 1.7
done
chatter_pid >/dev/null || fail "chatter was ended while its visitor typed"
wait_for "Besucher"
# Then nobody: within the idle time, the 8 s of the note and the second of grace.
for _ in $(seq $(((idle + 8 + 1 + 3) * 10))); do chatter_pid >/dev/null || break; sleep 0.1; done
chatter_pid >/dev/null && fail "chatter still runs $((idle + 12)) s after its visitor left"
wait_for "Die Vorführung zeigt, was presenter kann"
wait_gone "Besucher"
kill -0 "$presenter" 2>/dev/null || fail "presenter ended with chatter"
echo "chatter went on while typed at, and was ended after $idle s without input; page 1 again"
