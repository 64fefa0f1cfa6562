# Shared by the tests that run presenter as another, unprivileged user (sourced after
# e2e_lib.bash): the kiosk's visitors over SSH, cage (which refuses to run as root).
# Gives: make_visitor NAME (creates the account with its home in $visit, or exits 77; at
#        the end its processes are ended by their ids and the account is removed again),
#        install_for_visitor (the built programs and the demo, readable there),
#        visitor_pids [PGREP OPTIONS] (the visitor's processes).
# Sets: visit (a folder of the visitor's), visitor.

visitor=""
visit=""
made_visitor=0

make_visitor() {
    visitor=$1
    if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null 2>&1; then
        echo "SKIP: making the visitor's account $visitor needs root and useradd"
        exit 77
    fi
    visit=$(mktemp -d /tmp/presenter-visit.XXXXXX)
    chmod 755 "$visit"
    if ! id "$visitor" >/dev/null 2>&1; then
        useradd --shell /bin/sh --no-create-home --home-dir "$visit" "$visitor" ||
            { echo "FAIL: useradd $visitor"; exit 1; }
        made_visitor=1
    fi
    chown "$visitor" "$visit"
    at_exit end_visitor
}

# The built programs and the demo in the visitor's folder: a build folder beneath a home of
# mode 700 would be out of the visitor's reach. The demo names chatter as ../chatter.
install_for_visitor() {
    local from=$build
    mkdir -p "$visit/demo"
    cp "$from/presenter" "$from/chatter" "$visit/"
    for module in "$from"/presenter-*.so; do
        [ -e "$module" ] && cp "$module" "$visit/"
    done
    cp "$from/demo/DEMO.ZOK" "$from/demo/DEMO.BMP" "$visit/demo/"
    chmod -R a+rX "$visit"
}

visitor_pids() {
    [ -n "$visitor" ] && pgrep -u "$visitor" "$@"
}

end_visitor() {
    [ -n "$visitor" ] || return 0
    local pid
    for pid in $(pgrep -u "$visitor"); do kill -KILL "$pid" 2>/dev/null; done
    if [ "$made_visitor" -eq 1 ]; then
        for _ in $(seq 50); do pgrep -u "$visitor" >/dev/null || break; sleep 0.1; done
        userdel "$visitor" >/dev/null 2>&1
    fi
    [ -n "$visit" ] && rm -rf "$visit"
}
