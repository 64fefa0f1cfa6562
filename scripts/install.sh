#!/usr/bin/env bash
# `make install` and `make uninstall` of a build, for any prefix (a blank in it included):
#   install.sh install BUILD_DIR PREFIX      the programs stripped, then, when DESTDIR is
#                                            empty, the MIME type of .ZOK files and the
#                                            desktop entry made known under PREFIX
#   install.sh uninstall BUILD_DIR PREFIX    every file the install puts under PREFIX
#                                            removed, and the MIME and desktop data again
# DESTDIR, when set, is put before PREFIX as cmake --install does (a package's stage); the
# databases are then left to the system that installs the stage.
set -euo pipefail
verb=${1:?install or uninstall}
build=${2:?build dir}
prefix=${3:?prefix}
destdir=${DESTDIR:-}
root="$destdir$prefix"
[ -f "$build/cmake_install.cmake" ] || { echo "$verb: no build in $build (make build)" >&2; exit 1; }

# The shared MIME database and the desktop entries' cache under the prefix, made again from
# what is installed there now; where nothing of theirs is left, what they made goes too.
refresh_databases() {
    [ -z "$destdir" ] || return 0
    local mime="$root/share/mime" apps="$root/share/applications"
    if [ -d "$mime" ] && command -v update-mime-database >/dev/null 2>&1; then
        if [ -n "$(ls -A "$mime/packages" 2>/dev/null)" ]; then
            update-mime-database "$mime"
        else
            # With no package left to read, everything beside packages/ is what
            # update-mime-database wrote.
            find "$mime" -mindepth 1 -maxdepth 1 ! -name packages -exec rm -rf {} +
            rmdir "$mime/packages" "$mime" 2>/dev/null || true
        fi
    fi
    if [ -d "$apps" ] && command -v update-desktop-database >/dev/null 2>&1; then
        if ls "$apps"/*.desktop >/dev/null 2>&1; then
            update-desktop-database "$apps"
        else
            rm -f "$apps/mimeinfo.cache"
        fi
    fi
}

case $verb in
    install)
        DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
        refresh_databases
        ;;
    uninstall)
        # The files an install puts there, known by installing into a stage of our own.
        stage=$(mktemp -d)
        trap 'rm -rf "$stage"' EXIT
        DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
        removed=0
        while IFS= read -r -d '' f; do
            target="$root/${f#"$stage$prefix"/}"
            if [ -f "$target" ] || [ -L "$target" ]; then
                rm -f "$target"
                removed=$((removed + 1))
            fi
        done < <(find "$stage$prefix" \( -type f -o -type l \) -print0)
        # The folders that are ours alone.
        libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
        rmdir "$root/share/presenter/web" "$root/share/presenter" "$root/${libdir:-lib}/presenter" \
            2>/dev/null || true
        refresh_databases
        echo "$removed files removed from $root"
        ;;
    *)
        echo "usage: install.sh install|uninstall BUILD_DIR PREFIX" >&2
        exit 2
        ;;
esac
