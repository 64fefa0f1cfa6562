#!/usr/bin/env bash
# The clipboard in a terminal (tmux). Ctrl+V with nothing copied inside asks the terminal:
# tmux with set-clipboard on answers with its paste buffer, which is pasted; tmux as it comes
# gives no answer, and one line says to paste with the terminal's own key. Ctrl+C gives the
# copied rectangle to the terminal's clipboard.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"
mkdir "$work/answers" "$work/silent"

# --- a terminal that answers ---
start_in_tmux 100 30 "cd '$work/answers' && env PRESENTER_DISPLAY=terminal '$presenter'"
tmux -L "$socket" set -g set-clipboard on
tmux -L "$socket" set-buffer "Grüße aus dem Puffer"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys Down C-v
wait_for "Grüße aus dem Puffer"
wait_at "Grüße aus dem Puffer" "4 11"
# Ctrl+R and two steps right select three cells; Ctrl+C hands them to tmux.
keys Home C-r Right Right C-r C-c
for _ in $(seq 50); do
    [ "$(tmux -L "$socket" show-buffer 2>/dev/null)" = "Grü" ] && break
    sleep 0.1
done
[ "$(tmux -L "$socket" show-buffer)" = "Grü" ] || fail "tmux got '$(tmux -L "$socket" show-buffer)'"
tmux -L "$socket" kill-server

# --- a terminal that does not answer ---
socket="$socket-silent"
start_in_tmux 100 30 "cd '$work/silent' && env PRESENTER_DISPLAY=terminal '$presenter'"
tmux -L "$socket" set-buffer "nicht gefragt"
wait_for "Weiter mit [<─┘]"
keys Enter
wait_gone "Weiter mit [<─┘]"
keys C-v
wait_for "Kein Text vom Terminal: einfügen mit seiner Taste (meist Strg+Umschalt+V)."
keys Enter
wait_gone "Kein Text vom Terminal"
# The terminal's own paste (tmux: paste-buffer, marked as a paste) still lands.
tmux -L "$socket" paste-buffer -p -t e2e
wait_for "nicht gefragt"
finish "tmux answered and was pasted, a silent tmux told why, its own paste landed"
