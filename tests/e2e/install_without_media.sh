#!/usr/bin/env bash
# An installation without the module of the exports that play (the package presenter
# without presenter-media, as on a kiosk or an SSH viewer host): every export that needs
# the module is refused, on the command line and in the editor's menu, with the name of
# the package to install, and leaves no file; the exports of the program itself still
# work. A module file that is there but does not load keeps the loader's own reason.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/terminal_lib.bash"
prefix=/opt/presenter-e2e
if ! DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
    echo "cmake --install failed:"
    cat "$work/log"
    exit 1
fi
root="$work/stage$prefix"
presenter="$root/bin/presenter"
module=$(find "$root"/lib* -path "*/presenter/presenter-media.so" 2>/dev/null | head -1)
[ -n "$module" ] || fail "presenter-media.so is not installed"
rm "$module"
demo="$root/share/presenter/DEMO.ZOK"
missing="Dieses Format kann hier nicht geschrieben werden (presenter-media ist nicht installiert)."
mkdir "$work/out"
cd "$work/out" || exit 1

for ext in gif webp mp4 webm pdf; do
    status=0
    "$presenter" --export "show.$ext" "$demo" </dev/null >/dev/null 2>err || status=$?
    [ $status -eq 1 ] || report "--export show.$ext without the module gave $status"
    grep -qxF "presenter: $missing" err || report "--export show.$ext without the module: $(cat err)"
done
leftover=$(ls)
[ "$leftover" = err ] || report "the refused exports left files: $leftover"
# What the program writes itself needs no module.
for ext in cast png ans; do
    "$presenter" --export "show.$ext" --page 1 "$demo" </dev/null >/dev/null 2>err ||
        report "--export show.$ext without the module: $(cat err)"
done

# The editor's menu: Projekt, five steps down, "exportieren ..."; a name of a GIF.
start_in_tmux 100 30 "cd '$work/out' && env PRESENTER_DISPLAY=terminal '$presenter' --edit '$demo'"
wait_for "Die Vorführung zeigt, was presenter kann"
keys F12
wait_for "exportieren ..."
for _ in 1 2 3 4 5; do keys Down; done
keys Enter
wait_for "Exportieren"
key_pause=0 keys -N 80 BSpace
keys "Menü.gif" Enter
wait_for "(presenter-media ist nicht installiert)."
pane | grep -qF "Dieses Format kann hier nicht geschrieben werden" || report "the box lost its first line"
keys Enter
wait_gone "presenter-media ist nicht installiert"
[ -e "Menü.gif" ] && report "the editor's refused export left Menü.gif"

# A module file that does not load: the loader's reason, not the package.
echo "no library" >"$module"
"$presenter" --export show.gif "$demo" </dev/null >/dev/null 2>err && report "--export with a broken module"
grep -qE "^presenter: Dieses Format kann hier nicht geschrieben werden \(/.*/presenter-media\.so: .+\)\.$" err ||
    report "a broken module: $(cat err)"
grep -q "nicht installiert" err && report "a broken module is called not installed: $(cat err)"

finish "without the media module: its exports refused naming presenter-media, the others written"
