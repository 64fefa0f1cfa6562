#!/usr/bin/env python3
"""The player page from its parts: the shell page; the page's own script and the program's
JavaScript, minified with terser where it is installed; the program's WebAssembly; the
unpacker that starts them; and the program's icon as a data: address (no request for
/favicon.ico). The script and the WebAssembly go in LZMA-packed as base64 (a fifth less
than gzip, which is all the browser could unpack on its own), in one stream so that the
script's words and the program's names are packed together.

    assemble_player.py SHELL PAGE_JS PROGRAM_JS WASM UNLZMA_JS START_JS ICON OUT [TERSER]
"""
import base64
import lzma
import os
import struct
import subprocess
import sys

# Literal context of 4 bits, no position bits: WebAssembly and text are made of bytes with
# no alignment (measured on the player: 2 % smaller than the defaults); the longest matches
# the format allows (350 bytes fewer).
LZMA_FILTERS = [{"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": 4, "lp": 0,
                 "pb": 0, "nice_len": 273}]


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def minified(script, terser):
    """The script through terser (compressed, local names shortened), or as it is."""
    if not terser:
        return script
    env = dict(os.environ)
    env["NODE_PATH"] = os.pathsep.join(p for p in (env.get("NODE_PATH"), "/usr/share/nodejs") if p)
    done = subprocess.run([terser, "--compress", "passes=3", "--mangle"],
                          input=script.encode("utf-8"),
                          stdout=subprocess.PIPE, env=env, check=True)
    return done.stdout.decode("utf-8")


def packed(data):
    """LZMA in the .lzma format, with the size in its header (the unpacker needs no end)."""
    out = bytearray(lzma.compress(data, format=lzma.FORMAT_ALONE, filters=LZMA_FILTERS))
    out[5:13] = struct.pack("<Q", len(data))
    return bytes(out)


def main():
    if len(sys.argv) not in (9, 10):
        sys.exit(__doc__)
    shell_path, page_path, js_path, wasm_path, unlzma_path, start_path, icon_path, out_path = sys.argv[1:9]
    terser = sys.argv[9] if len(sys.argv) == 10 else None
    shell = read_text(shell_path)
    # One function holds the page's script and the program's JavaScript, so that every name
    # of theirs is local (and shortened) but Module, which the page makes for the program.
    script = ("(function () {\n" + read_text(page_path) + "\nvar Module = window.Module;\n" +
              read_text(js_path) + "\n})();\n")
    script = minified(script, terser).encode("utf-8")
    with open(wasm_path, "rb") as f:
        wasm = f.read()
    with open(icon_path, "rb") as f:
        icon = f.read()
    start = minified(read_text(unlzma_path) + "\n" + read_text(start_path), terser)
    if "</script" in start.lower():
        sys.exit(start_path + ": the script would end its element")
    code = base64.b64encode(packed(struct.pack("<I", len(wasm)) + wasm + script)).decode("ascii")
    code = '<script id="code" type="text/plain">' + code + "</script>\n<script>" + start + "</script>"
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
