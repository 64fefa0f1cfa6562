#!/usr/bin/env bash
# Installation into a DESTDIR: the programs in bin/ with their modules in lib/presenter/
# (the installed program finds them), both manual pages in share/man/man1/
# (man renders them; they name the real paths), the demo in share/presenter/ naming the
# installed picture and chatter under the prefix (not under DESTDIR), the desktop entry,
# the icon, the MIME type and the AppStream entry; then make install and make uninstall
# under a prefix with a blank.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
prefix=/opt/presenter-e2e
stage=$work

if ! DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage/log" 2>&1; then
    echo "cmake --install failed:"
    cat "$stage/log"
    exit 1
fi
root="$stage$prefix"

for f in bin/presenter bin/chatter; do
    [ -x "$root/$f" ] || report "$f is not installed as a program"
done
for f in share/man/man1/presenter.1 share/man/man1/chatter.1 share/presenter/DEMO.ZOK \
    share/presenter/DEMO.BMP share/applications/presenter.desktop \
    share/icons/hicolor/scalable/apps/presenter.svg share/mime/packages/presenter.xml \
    share/metainfo/io.github.presenterkit.presenter.metainfo.xml; do
    [ -s "$root/$f" ] || report "$f is missing"
done
# The browser player, where it was built.
if [ -f "$build/web/presenter.html" ]; then
    cmp -s "$root/share/presenter/web/presenter.html" "$build/web/presenter.html" ||
        report "the browser player is not installed in share/presenter/web"
    # The installed program finds the installed player for an export.
    "$root/bin/presenter" --export "$stage/show.html" "$build/demo/DEMO.ZOK" 2>"$stage/err" ||
        report "the installed program cannot export a show as HTML: $(cat "$stage/err")"
    grep -q "window.PresenterShow" "$stage/show.html" 2>/dev/null || report "the exported show holds no show"
    rm -f "$stage/show.html" "$stage/err"
fi
# The modules beside the installed program's folder, and the program finds them: a window
# (SDL's offscreen display) opens for a show whose first page ends it.
for module in presenter-window presenter-sound presenter-pictures presenter-media; do
    # lib/presenter, lib64/presenter or a Debian package's multiarch lib/x86_64-linux-gnu/presenter
    [ -n "$(find "$root"/lib* -path "*/presenter/$module.so" 2>/dev/null)" ] ||
        report "$module.so is not installed"
done
python3 -c 'import sys
page = b"ZOK\r" + bytes([3]) + b"0=0".ljust(90, b" ") + bytes([7]) + b" \x07" * 2000
open(sys.argv[1], "wb").write(page)' "$stage/END.ZOK"
SDL_VIDEODRIVER=offscreen PRESENTER_DISPLAY=window SDL_AUDIODRIVER=dummy \
    timeout 20 "$root/bin/presenter" "$stage/END.ZOK" </dev/null >/dev/null 2>"$stage/err" ||
    report "the installed program opens no window from its module: $(cat "$stage/err")"
rm -f "$stage/END.ZOK" "$stage/err"
# The module of the exports that play: the installed program writes a GIF through it (no
# other start of the program loads it).
"$root/bin/presenter" --export "$stage/show.gif" "$build/demo/DEMO.ZOK" 2>"$stage/err" ||
    report "the installed program cannot export a show as GIF: $(cat "$stage/err")"
[ "$(head -c 6 "$stage/show.gif" 2>/dev/null)" = GIF89a ] || report "the installed program wrote no GIF"
rm -f "$stage/show.gif" "$stage/err"
# Nothing is installed outside the prefix.
outside=$(find "$stage" -type f ! -path "$root/*" ! -path "$stage/log")
[ -z "$outside" ] || report "installed outside the prefix: $outside"

source "$(dirname "$0")/zok_lib.bash"

# The installed demo names its picture beside it and the installed chatter (under the
# prefix, not under DESTDIR).
demo="$root/share/presenter/DEMO.ZOK"
picture_row=$(row1 "$demo" 8 80)
program_row=$(row1 "$demo" 11 80)
grep -qF "GRAFIKDATEI:DEMO.BMP " <<<"$picture_row" ||
    report "the demo does not show the installed picture: $picture_row"
grep -qF "PROGRAMMDATEI:$prefix/bin/chatter " <<<"$program_row" ||
    report "the demo does not start the installed chatter: $program_row"
[ $(($(stat -c %s "$demo") % 4096)) -eq 0 ] || report "the installed demo is not whole records"
cmp -s "$root/share/presenter/DEMO.BMP" "$build/demo/DEMO.BMP" || report "the installed picture differs"

desktop="$root/share/applications/presenter.desktop"
grep -qx "Exec=\"$prefix/bin/presenter\" %f" "$desktop" || report "desktop entry: wrong Exec: $(grep Exec "$desktop")"
grep -qx 'Icon=presenter' "$desktop" || report "desktop entry names no icon"
# The action "Bearbeiten" opens the file in the editor instead of playing it.
grep -qx 'Actions=Edit;Demo;' "$desktop" && grep -qx 'Name=Bearbeiten' "$desktop" &&
    grep -qx "Exec=\"$prefix/bin/presenter\" --edit %f" "$desktop" ||
    report "desktop entry: no action Bearbeiten with --edit %f"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || report "the desktop entry is not valid"
fi
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/presenter.svg" || report "the icon is no SVG"

# .ZOK files are the type the desktop entry opens, by name and by their first bytes.
mime_type=application/x-presenter-project
grep -qx "MimeType=$mime_type;" "$desktop" || report "desktop entry: MimeType: $(grep MimeType "$desktop")"
if command -v update-mime-database >/dev/null 2>&1; then
    cp -r "$root/share/mime" "$stage/mime"
    update-mime-database "$stage/mime" >"$stage/mime.log" 2>&1 ||
        report "update-mime-database: $(cat "$stage/mime.log")"
    # A glob in lower case matches the name in any case.
    grep -q "^50:$mime_type:\*\.zok$" "$stage/mime/globs2" || report "the MIME database has no *.zok"
    grep -q "^$mime_type$" "$stage/mime/types" || report "the MIME database has no $mime_type"
fi
metainfo="$root/share/metainfo/io.github.presenterkit.presenter.metainfo.xml"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo" >"$stage/as.log" 2>&1 ||
        report "the AppStream entry is not valid: $(cat "$stage/as.log")"
fi

# The manual names the installed demo by its real path.
grep -qF "$prefix/share/presenter/DEMO.ZOK" "$root/share/man/man1/presenter.1" ||
    report "the manual does not name the installed demo"
grep -q PREFIX "$root/share/man/man1/presenter.1" && report "the manual still says PREFIX"

# man renders both pages, and groff finds nothing to warn about in them.
if command -v man >/dev/null 2>&1; then
    for page in presenter chatter; do
        text=$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2>/dev/null)
        grep -q "^NAME" <<<"$text" || report "man shows no NAME section for $page"
        grep -q "$page - " <<<"$text" || report "man shows no name line for $page"
        grep -q "SEE ALSO" <<<"$text" || report "man shows no SEE ALSO for $page"
        if command -v groff >/dev/null 2>&1; then
            warnings=$(groff -man -ww -z "$root/share/man/man1/$page.1" 2>&1)
            [ -z "$warnings" ] || report "groff warns about $page: $warnings"
        fi
    done
else
    echo "man is not installed: the rendering is not checked"
fi

# make install and make uninstall (scripts/install.sh) under a prefix with a blank, without
# DESTDIR as a user installs into ~/.local: the programs stripped, the .ZOK type and the
# desktop entry made known there, and afterwards nothing of ours left.
home_prefix="$stage/Eigene Programme/.local"
if bash "$source/scripts/install.sh" install "$build" "$home_prefix" >"$stage/install.log" 2>&1; then
    for program in presenter chatter; do
        file "$home_prefix/bin/$program" | grep -q ", stripped" ||
            report "$program is installed unstripped: $(file "$home_prefix/bin/$program")"
    done
    program_row=$(row1 "$home_prefix/share/presenter/DEMO.ZOK" 11 80)
    grep -qF "PROGRAMMDATEI:../../bin/chatter " <<<"$program_row" ||
        report "the demo under a prefix with a blank names chatter as: $program_row"
    if command -v update-mime-database >/dev/null 2>&1; then
        grep -q "^50:$mime_type:\*\.zok$" "$home_prefix/share/mime/globs2" 2>/dev/null ||
            report "make install did not make the .ZOK type known under the prefix"
    fi
    if command -v update-desktop-database >/dev/null 2>&1; then
        grep -q "^$mime_type=presenter.desktop;" "$home_prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
            report "make install did not make the desktop entry known for $mime_type"
    fi
else
    report "install under a prefix with a blank: $(tail -5 "$stage/install.log")"
fi
bash "$source/scripts/install.sh" uninstall "$build" "$home_prefix" >"$stage/uninstall.log" 2>&1 ||
    report "make uninstall: $(tail -5 "$stage/uninstall.log")"
left=$(find "$home_prefix" ! -type d 2>/dev/null)
[ -z "$left" ] || report "make uninstall left: $left"

finish "installed under DESTDIR$prefix, and under a prefix with a blank and away again: all good"
