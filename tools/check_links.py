#!/usr/bin/env python3
# Keeps the link to the layers that tools/check_includes.py keeps for the includes. Every
# module is a library that names the modules it uses (presenter_module in CMake); this check
# reads the list the build writes (modules.list) and reports:
#   - a module that names a module on its own floor or above (a sideways step only where
#     the include check allows it), or sources from more than one module folder;
#   - a symbol a module takes from another module that it does not name, directly or
#     through the modules it names.
# Weak definitions (inline functions, templates) belong to no module and are not counted.
#
#   check_links.py MODULE_LIST SOURCE_DIR
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import FLOORS, SIDEWAYS, module_of  # noqa: E402

STRONG = set("TDBRCGSI")  # nm's letters of a definition that only one module can own


def read_modules(path):
    modules = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, archive, uses, sources = line.split("\t")
            modules[name] = {
                "archive": archive,
                "uses": uses.split(),
                "sources": sources.split(),
            }
    return modules


def symbols_of(archive):
    out = subprocess.run(["nm", "-g", archive], capture_output=True, text=True, check=True).stdout
    defined, wanted = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            wanted.add(parts[1])
        elif len(parts) == 3 and parts[1] in STRONG:
            defined.add(parts[2])
    return defined, wanted - defined


def demangled(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else list(names)


def reach(modules, name):
    seen, todo = set(), [name]
    while todo:
        for used in modules.get(todo.pop(), {}).get("uses", ()):
            if used not in seen:
                seen.add(used)
                todo.append(used)
    return seen


def main():
    if len(sys.argv) != 3:
        print("usage: check_links.py MODULE_LIST SOURCE_DIR", file=sys.stderr)
        return 2
    modules = read_modules(sys.argv[1])
    problems = []

    folder = {}
    for name, m in modules.items():
        folders = {module_of(s) for s in m["sources"]}
        if len(folders) != 1 or None in folders:
            problems.append(f"{name} has sources of {', '.join(sorted(map(str, folders)))}")
            continue
        folder[name] = folders.pop()
    for name, m in modules.items():
        for used in m["uses"]:
            if used not in modules:
                problems.append(f"{name} names {used}, which is no module")
                continue
            if name not in folder or used not in folder:
                continue
            src, dst = folder[name], folder[used]
            if FLOORS[dst] < FLOORS[src] or (src, dst) in SIDEWAYS:
                continue
            way = "sideways" if FLOORS[dst] == FLOORS[src] else "up"
            problems.append(f"{name} (floor {FLOORS[src]}) names {used} "
                            f"(floor {FLOORS[dst]}): runs {way}")

    owner = {}
    wants = {}
    for name, m in modules.items():
        defined, wanted = symbols_of(m["archive"])
        for symbol in defined:
            owner.setdefault(symbol, name)
        wants[name] = wanted
    for name in modules:
        allowed = reach(modules, name)
        taken = {}
        for symbol in wants[name]:
            source = owner.get(symbol)
            if source is not None and source != name and source not in allowed:
                taken.setdefault(source, []).append(symbol)
        for source, symbols in sorted(taken.items()):
            shown = sorted(demangled(sorted(symbols)))
            more = f" and {len(shown) - 3} more" if len(shown) > 3 else ""
            problems.append(f"{name} takes {', '.join(shown[:3])}{more} from {source}, "
                            "which it does not name")

    for p in problems:
        print("link check: " + p, file=sys.stderr)
    if not problems:
        print(f"link check: {len(modules)} modules, each takes only from the modules it names")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
