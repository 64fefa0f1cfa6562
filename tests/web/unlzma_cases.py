#!/usr/bin/env python3
"""The cases of the page's LZMA unpacker: data and its .lzma form made by Python's lzma, in
OUT_DIR as NAME.raw and NAME.lzma, and the names in OUT_DIR/cases.txt.

    unlzma_cases.py OUT_DIR [FILE...]   FILEs (the built program, say) are cases as well

The data: empty, one byte, random bytes (which do not pack), text and runs (long matches,
repeated distances), a mix of both; each packed with the page's own settings, with xz's
defaults, with literal and position bits at their ends, a small dictionary, and as the
.lzma format writes it (size unknown, an end marker) or with its size in the header as the
page's assembler writes it."""
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "platform", "web"))
import assemble_player  # noqa: E402  (the page's own packing)
import lzma  # noqa: E402


def data_cases(files):
    rnd = random.Random(23)
    text = " ".join(rnd.choice(["Seite", "Farbe", "blinkt", "Pinsel", "Sprung", "Melodie", "\r\n"])
                    for _ in range(20000)).encode()
    runs = b"".join(bytes([rnd.randrange(4)]) * rnd.randrange(1, 400) for _ in range(3000))
    cases = {
        "empty": b"",
        "one": b"A",
        "random": rnd.randbytes(70000),
        "text": text,
        "runs": runs,
        "mixed": b"".join(rnd.choice([rnd.randbytes(300), text[:5000], runs[:2000]])
                          for _ in range(60)),
    }
    for path in files:
        with open(path, "rb") as f:
            cases[os.path.basename(path)] = f.read()
    return cases


def with_size(packed, size):
    out = bytearray(packed)
    out[5:13] = struct.pack("<Q", size)
    return bytes(out)


def main():
    out_dir, files = sys.argv[1], sys.argv[2:]
    lzma1 = lzma.FILTER_LZMA1
    settings = {
        "xz": None,
        "ends": [{"id": lzma1, "preset": 6, "lc": 0, "lp": 4, "pb": 4}],
        "lc4pb4": [{"id": lzma1, "preset": 9, "lc": 4, "lp": 0, "pb": 4}],
        "dict4k": [{"id": lzma1, "preset": 1, "dict_size": 4096, "lc": 3, "lp": 1, "pb": 2}],
    }
    names = []
    for name, data in data_cases(files).items():
        def add(kind, packed):
            names.append(name + "." + kind)
            for ext, content in (("raw", data), ("lzma", packed)):
                with open(os.path.join(out_dir, names[-1] + "." + ext), "wb") as f:
                    f.write(content)
        add("page", assemble_player.packed(data))
        for kind, filters in settings.items():
            marked = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=filters)
            add(kind + "-marker", marked)
            add(kind + "-sized", with_size(marked, len(data)))
    with open(os.path.join(out_dir, "cases.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
