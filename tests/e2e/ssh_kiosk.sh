#!/usr/bin/env bash
# Viewers over SSH, as the README sets them up: Debian's sshd on a free port of 127.0.0.1
# with a config of its own that holds the README's Match block, for a visitors' account made
# here. A visitor logs in with ssh from tmux and walks the demo (chatter too); no key leaves
# the show, resizing to 80x24 and back shows the notice and then the page; closing the
# connection leaves no presenter behind. Then as many viewers at once as the README's cap of
# the account's logins (pam_limits' maxlogins) lets in: each shows the show, their memory
# (PSS) and load are printed; one more is refused with PAM's line while the others play on,
# and gets in once one of them has left; none is left when they close.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/e2e_lib.bash"
source "$(dirname "$0")/visitor_lib.bash"
sshd=$(command -v sshd || echo /usr/sbin/sshd)
need "$sshd" ssh ssh-keygen tmux python3

socket="ssh-kiosk-$$"
close_viewers() {
    local s
    for s in $(tmux -L "$socket" list-sessions -F '#S' 2>/dev/null); do
        tmux -L "$socket" kill-session -t "$s" 2>/dev/null
    done
    tmux -L "$socket" kill-server >/dev/null 2>&1
}
show_on_fail() {
    tmux -L "$socket" capture-pane -p -t v0 2>/dev/null
    tail -5 "$work/sshd.log" 2>/dev/null
}

# An account of this run alone: runs at the same time on one machine (several builds) must
# not count or end each other's viewers.
make_visitor "presenter-e2e-ssh-$$"
passwd -d "$visitor" >/dev/null
install_for_visitor

# The README's cap of the viewers at once, for this account. pam_limits counts the logins in
# /run/utmp, which a Debian with systemd keeps; a root without it (a container) gets it as
# systemd-tmpfiles makes it, and keeps it: another run at the same time may count on it.
cap_line=$(grep -E "^echo '[a-z]+ - maxlogins [0-9]+' *>/etc/security/limits\.d/[a-z]+\.conf" "$source/README.md")
cap=$(sed -nE "s/^echo '[a-z]+ - maxlogins ([0-9]+)'.*/\1/p" <<<"$cap_line")
[ -n "$cap" ] || fail "the README caps no viewers (maxlogins in /etc/security/limits.d)"
grep -Eq '^session +required +pam_limits\.so' /etc/pam.d/sshd 2>/dev/null ||
    { echo "SKIP: the PAM session of sshd has no pam_limits"; exit 77; }
limits="/etc/security/limits.d/presenter-e2e-ssh-$$.conf"
echo "$visitor - maxlogins $cap" >"$limits"
at_exit "rm -f $limits"
if [ ! -e /run/utmp ]; then
    install -m 664 -g utmp /dev/null /run/utmp 2>/dev/null || install -m 664 /dev/null /run/utmp
fi

# The README's block, for this account and these files.
block=$(sed -n '/^Match User kiosk$/,/^```$/p' "$source/README.md" | sed '$d')
[ -n "$block" ] || fail "the README has no Match block"
grep -q 'ForceCommand .*--kiosk' <<<"$block" || fail "the README's block forces no kiosk"
grep -q 'ClientAliveInterval' <<<"$block" || fail "the README's block keeps viewers that no longer answer"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ssh-keygen -q -t ed25519 -N "" -f "$work/host_key" || fail "no host key"
mkdir -p /run/sshd
{
    echo "Port $port"
    echo "ListenAddress 127.0.0.1"
    echo "HostKey $work/host_key"
    echo "PidFile none"
    echo "UsePAM yes"
    echo "PasswordAuthentication no"
    echo "KbdInteractiveAuthentication no"
    echo "PermitRootLogin no"
    echo "AuthorizedKeysFile none"
    echo "MaxStartups 40"
    # A viewer that stops answering is let go after 1 s x 2 here, not 30 s x 4.
    sed -e "s|^Match User kiosk$|Match User $visitor|" -e "s|/usr/bin/presenter|$visit/presenter|" \
        -e "s|/srv/kiosk/SHOW.ZOK|$visit/demo/DEMO.ZOK|" \
        -e "s|ClientAliveInterval [0-9]*|ClientAliveInterval 1|" \
        -e "s|ClientAliveCountMax [0-9]*|ClientAliveCountMax 2|" <<<"$block"
} >"$work/sshd_config"
"$sshd" -t -f "$work/sshd_config" || fail "sshd refuses the config"
"$sshd" -D -f "$work/sshd_config" -E "$work/sshd.log" &
sshd_pid=$!
at_exit "end_process $sshd_pid"
at_exit close_viewers  # first: the viewers' connections close, then the server goes
for _ in $(seq 50); do grep -q "Server listening" "$work/sshd.log" 2>/dev/null && break; sleep 0.1; done
grep -q "Server listening" "$work/sshd.log" || fail "sshd did not start"

# viewer NAME COLS ROWS: a terminal in tmux that logs in as the visitor.
viewer() {
    tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x "$2" -y "$3" \
        "ssh -F /dev/null -p $port -o BatchMode=yes -o StrictHostKeyChecking=no \
         -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -tt $visitor@127.0.0.1; sleep 30"
}
pane() { tmux -L "$socket" capture-pane -p -t "$1" 2>/dev/null; }
wait_for() {  # SESSION TEXT [SECONDS]
    for _ in $(seq $((${3:-10} * 10))); do
        pane "$1" | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    fail "viewer $1 never showed: $2"
}
keys() { tmux -L "$socket" send-keys -t v0 "$@"; }
no_presenter_within() {  # SECONDS
    for _ in $(seq $(($1 * 10))); do
        visitor_pids presenter >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# --- one visitor walks the demo and tries to get out ---
viewer v0 100 30
wait_for v0 "Die Vorführung zeigt, was presenter kann"
keys Space
wait_for v0 "Was möchten Sie sehen?"
keys 1
wait_for v0 "Die 16 Vordergrundfarben:"
keys M
wait_for v0 "Was möchten Sie sehen?"
# The melody page: the host's speaker is nobody's over SSH, so the viewer opens no audio.
keys 5
wait_for v0 "Eine Melodie im Hintergrund"
sleep 1
audio=$(grep -oE "(presenter-sound|libSDL2|libasound|libpulse)[^/ ]*\.so" \
    "/proc/$(visitor_pids presenter | head -1)/maps" | sort -u | tr '\n' ' ')
[ -z "$audio" ] || fail "a viewer over SSH opened the host's audio: $audio"
keys M
wait_for v0 "Was möchten Sie sehen?"
keys 6
wait_for v0 "Ein Gespräch mit chatter"
keys Enter
for _ in $(seq 100); do visitor_pids -x chatter >/dev/null && break; sleep 0.1; done
visitor_pids -x chatter >/dev/null || fail "chatter did not start"
# Its greeting, on the first row of the cleared screen.
for _ in $(seq 100); do [ -n "$(pane v0 | head -1 | tr -d ' ')" ] && break; sleep 0.1; done
[ -n "$(pane v0 | head -1 | tr -d ' ')" ] || fail "chatter did not greet"
keys -l "ENDE"
keys Enter
wait_for v0 "Das Gespräch ist beendet"
# Every way out a terminal offers, and the keys of the editor: the page stays.
for k in C-c C-z 'C-\' C-d C-q Escape F1 F10 F12 M-p; do
    keys "$k"
    sleep 0.2
done
wait_for v0 "Das Gespräch ist beendet"
pane v0 | grep -qE "Projekt|speichern|Wollen Sie" && fail "a key reached the editor"
[ "$(visitor_pids presenter | wc -l)" -eq 1 ] || fail "not one presenter for the visitor"
tmux -L "$socket" resize-window -t v0 -x 80 -y 24
wait_for v0 "Das Terminal ist zu klein"
tmux -L "$socket" resize-window -t v0 -x 100 -y 30
wait_for v0 "Das Gespräch ist beendet"
# Closing the viewer's terminal closes the connection: its presenter ends (SIGHUP).
tmux -L "$socket" kill-session -t v0
no_presenter_within 10 || fail "a presenter was left after the connection closed: $(visitor_pids -a presenter)"

# --- a viewer that no longer answers (its ssh stopped, as a network gone or a laptop shut
# would leave it): sshd lets the connection go, and the presenter ends with it ---
viewer f0 100 30
wait_for f0 "Die Vorführung zeigt, was presenter kann"
frozen=$(pgrep -P "$(tmux -L "$socket" list-panes -t f0 -F '#{pane_pid}')" -x ssh)
[ -n "$frozen" ] || fail "no ssh client of the viewer found"
kill -STOP "$frozen"
no_presenter_within 15 || fail "a presenter was left behind a viewer that no longer answers"
kill -CONT "$frozen"
tmux -L "$socket" kill-session -t f0

# --- as many viewers at once as the cap lets in ---
viewers=$cap
for i in $(seq $viewers); do viewer "w$i" 100 30; done
for i in $(seq $viewers); do wait_for "w$i" "Die Vorführung zeigt, was presenter kann" 30; done
pids=$(visitor_pids presenter)
[ "$(wc -w <<<"$pids")" -eq $viewers ] || fail "$(wc -w <<<"$pids") presenter processes for $viewers viewers"
# One more is refused, with a line that says why, before any presenter starts.
viewer over 100 30
wait_for over "There were too many logins for '$visitor'." 15
for _ in $(seq 50); do pgrep -P "$(tmux -L "$socket" list-panes -t over -F '#{pane_pid}')" -x ssh >/dev/null || break; sleep 0.1; done
pgrep -P "$(tmux -L "$socket" list-panes -t over -F '#{pane_pid}')" -x ssh >/dev/null &&
    fail "the connection over the cap stays open"
[ "$(visitor_pids presenter | tr '\n' ' ')" = "$(tr '\n' ' ' <<<"$pids")" ] ||
    fail "the refused viewer changed the presenters: $(visitor_pids presenter | wc -l) instead of $viewers"
# A viewer in a terminal maps neither the window's libraries nor the audio's nor the
# pictures' (the title page has no picture and no melody).
for pid in $pids; do
    heavy=$(grep -oE "lib(SDL2|X11|wayland-client|pulse|asound|chafa|glib|vterm)[^/ ]*\.so" \
        "/proc/$pid/maps" | sort -u | tr '\n' ' ')
    [ -z "$heavy" ] || fail "a viewer in a terminal maps $heavy"
done
libraries=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$(head -1 <<<"$pids")/maps" | sort -u | wc -l)
# The memory of each: PSS (its share of what it maps with others) and RSS, in kB; the
# session's sshd processes beside it; the processor time of all presenters over 10 s
# (which includes the title page's timer to the menu).
sum_field() {  # FIELD PIDS...
    local field=$1 total=0 pid v
    shift
    for pid in "$@"; do
        v=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null)
        total=$((total + ${v:-0}))
    done
    echo "$total"
}
cpu_ticks() {
    local total=0 pid
    for pid in $pids; do
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
# shellcheck disable=SC2086
pss=$(sum_field Pss $pids) rss=$(sum_field Rss $pids)
session_pids=$(pgrep -P "$sshd_pid" | tr '\n' ' ')
session_pids="$session_pids $(for p in $session_pids; do pgrep -P "$p"; done | tr '\n' ' ')"
sshd_only=$(for p in $session_pids; do grep -qx "$p" <<<"$(tr ' ' '\n' <<<"$pids")" || echo "$p"; done)
# shellcheck disable=SC2086
sshd_pss=$(sum_field Pss $sshd_only)
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
echo "$viewers viewers: presenter PSS $((pss / viewers)) kB, RSS $((rss / viewers)) kB per viewer," \
    "$libraries shared libraries mapped;" \
    "their sshd processes PSS $((sshd_pss / viewers)) kB per viewer;" \
    "processor time of all $viewers presenters over 10 s: $(((after - before) * 1000 / hz)) ms;" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The viewers played on beside the refusal: the title page's timer took each to the menu.
for i in $(seq $viewers); do wait_for "w$i" "Was möchten Sie sehen?" 10; done
# A place that closes is free for the next visitor.
tmux -L "$socket" kill-session -t w1
for _ in $(seq 100); do [ "$(visitor_pids presenter | wc -l)" -lt $viewers ] && break; sleep 0.1; done
viewer next 100 30
wait_for next "Die Vorführung zeigt, was presenter kann" 15
tmux -L "$socket" kill-session -t next
for i in $(seq 2 $viewers); do tmux -L "$socket" kill-session -t "w$i"; done
no_presenter_within 15 || fail "presenters were left after the connections closed: $(visitor_pids presenter | wc -l)"
finish "the visitor walked the demo over ssh and could not leave it; $viewers viewers at once," \
    "the one over the cap refused while they played on; none left behind"
