#!/usr/bin/env python3
"""The player page from its parts: the shell page, the program's JavaScript, and its
WebAssembly code, which goes in gzip-compressed as base64 (the browser unpacks it with its
own DecompressionStream: a third of the size of plain base64), and the program's icon as a
data: address (no request for /favicon.ico).

    assemble_player.py SHELL JS WASM ICON OUT
"""
import base64
import gzip
import os
import sys


def main():
    shell_path, js_path, wasm_path, icon_path, out_path = sys.argv[1:6]
    with open(shell_path, encoding="utf-8") as f:
        shell = f.read()
    with open(js_path, encoding="utf-8") as f:
        js = f.read()
    with open(wasm_path, "rb") as f:
        wasm = f.read()
    with open(icon_path, "rb") as f:
        icon = f.read()
    if "</script" in js.lower():
        sys.exit(js_path + ": the script would end its element")
    packed = base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")
    code = ('<script id="code" type="text/plain">' + packed + "</script>\n<script>" + js +
            "</script>")
    icon_url = "data:image/svg+xml;base64," + base64.b64encode(icon).decode("ascii")
    for marker in ("{{{ SCRIPT }}}", "{{{ ICON }}}"):
        if shell.count(marker) != 1:
            sys.exit(shell_path + ": " + marker + " must stand once in the shell")
    page = shell.replace("{{{ ICON }}}", icon_url).replace("{{{ SCRIPT }}}", code)
    with open(out_path + ".part", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(out_path + ".part", out_path)


if __name__ == "__main__":
    main()
