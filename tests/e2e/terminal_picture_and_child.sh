#!/usr/bin/env bash
# Graphics mode in a terminal without image protocols (tmux): the frame as coloured block
# symbols, and the text page back cleanly afterwards. A program started from the page gets
# the terminal in cooked mode on a cleared screen; the page comes back when it ends and the
# keys are decoded again.
set -u
. "$(dirname "$0")/terminal_lib.bash"
probe="$build/terminal_probe"
need_built "$probe"

start_in_tmux 100 30 "env PRESENTER_DISPLAY=terminal PROBE_CHILD=/bin/sh '$probe' wait"
wait_for "Terminal-Probe"

keys g
wait_gone "Terminal-Probe"
# Four bars in blue, red, grey and light green: the pane's colours along row 10.
sleep 0.5
colours=$(pane -e | sed -n 10p | grep -oE '48;(5;[0-9]+|2;[0-9]+;[0-9]+;[0-9]+)' | sort -u | wc -l)
[ "$colours" -ge 4 ] || fail "the picture has $colours background colours: $(pane -e | sed -n 10p | cat -v | cut -c1-300)"
keys x
wait_for "Terminal-Probe"
wait_for "┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"
# Nothing of the picture is left around the page.
pane -e | sed -n 2p | grep -qE '48;[25];' && fail "picture left over on row 2"

keys r
wait_gone "Terminal-Probe"
keys 'stty -a | grep -o -- "-*icanon"; echo child-done' Enter
wait_for "child-done"
pane | grep -qx "icanon" || fail "the child did not get cooked mode"
keys 'exit' Enter
wait_for "Terminal-Probe"
wait_gone "child-done"
keys S-Right
wait_for "Taste 3: 0+77"
wait_for "L-"

keys q
[ "$(wait_exit)" = 0 ] || fail "exit code $(cat "$work/exit")"
echo "picture as block symbols, text back, child program in cooked mode, page back"
