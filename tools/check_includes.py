#!/usr/bin/env python3
# Keeps the structure of the sources: every file stands on the floor of its folder, and an
# include may only point down to a lower floor (or sideways where the table below allows
# it); no circle between files, counting a header and its source file as one unit; and
# chatter reaches nothing of presenter. With --draw it prints the structure: the floors
# and the includes of every file.
#
#   check_includes.py SOURCE_DIR [--draw]
import os
import re
import sys

# The floors, lowest first. A folder not named here takes the floor of its parent.
FLOORS = {
    "platform": 0,
    "platform/raster": 1,
    "platform/sound": 2,  # the speaker of the window and the terminal (a module)
    "platform/pictures": 2,  # the terminal's pictures (a module)
    "platform/terminal": 3,
    "platform/window": 3,
    "platform/web": 3,
    "platform/backends": 4,  # the choice between the window and the terminal
    "formats": 4,
    "ui": 4,
    "chatter": 4,
    "state": 5,
    "editor": 6,
    "project": 6,
    "runner": 6,
    "core": 7,
    "apps": 8,
}
# Includes between modules on one floor that the design allows.
SIDEWAYS = {
    ("editor", "project"),  # a brush saves through the project
    ("project", "runner"),  # picture loading reads the show's BMP
}
# What chatter and its program may reach at all.
CHATTER_MAY_REACH = ("chatter/", "platform/")
CHATTER_PROGRAM = "apps/chatter"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def module_of(path):
    folder = os.path.dirname(path)
    while folder and folder not in FLOORS:
        folder = os.path.dirname(folder)
    return folder or None


def unit_of(path):
    return os.path.splitext(path)[0]


def sources(root):
    found = []
    for top in sorted({m.split("/")[0] for m in FLOORS}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return [i for i in INCLUDE.findall(f.read()) if module_of(i) is not None]


def circles(edges):
    # Tarjan's strongly connected components; a component of more than one unit is a circle.
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__ or "usage: check_includes.py SOURCE_DIR [--draw]", file=sys.stderr)
        return 2
    root = sys.argv[1]
    draw = "--draw" in sys.argv[2:]
    files = sources(root)
    problems = []
    edges = {}
    table = {}
    for path in files:
        src_mod = module_of(path)
        incs = includes_of(root, path)
        table[path] = incs
        for inc in incs:
            if not os.path.exists(os.path.join(root, inc)):
                problems.append(f"{path}: includes {inc}, which does not exist")
                continue
            dst_mod = module_of(inc)
            if unit_of(inc) != unit_of(path):
                edges.setdefault(unit_of(path), set()).add(unit_of(inc))
            if dst_mod == src_mod or FLOORS[dst_mod] < FLOORS[src_mod]:
                continue
            if (src_mod, dst_mod) in SIDEWAYS:
                continue
            way = "sideways" if FLOORS[dst_mod] == FLOORS[src_mod] else "up"
            problems.append(
                f"{path} (floor {FLOORS[src_mod]}, {src_mod}) includes {inc} "
                f"(floor {FLOORS[dst_mod]}, {dst_mod}): runs {way}"
            )
    for comp in circles(edges):
        problems.append("circle between " + " -> ".join(comp))
    # Everything chatter reaches, through any chain of includes.
    start = [unit_of(p) for p in files if unit_of(p) == CHATTER_PROGRAM or p.startswith("chatter/")]
    seen, todo = set(start), list(start)
    while todo:
        for w in edges.get(todo.pop(), ()):
            if w not in seen:
                seen.add(w)
                todo.append(w)
    for unit in sorted(seen):
        if unit != CHATTER_PROGRAM and not unit.startswith(CHATTER_MAY_REACH):
            problems.append(f"chatter reaches {unit}, which is presenter's")

    if draw:
        by_floor = {}
        for m, f in FLOORS.items():
            by_floor.setdefault(f, []).append(m)
        print("Floors (an include points only to a lower floor):")
        for f in sorted(by_floor, reverse=True):
            print(f"  {f}: " + ", ".join(sorted(by_floor[f])))
        print("\nModules and the modules they include:")
        uses = {}
        for path, incs in table.items():
            for inc in incs:
                if module_of(inc) != module_of(path):
                    uses.setdefault(module_of(path), set()).add(module_of(inc))
        for m in sorted(FLOORS, key=lambda m: (-FLOORS[m], m)):
            if any(module_of(p) == m for p in files):
                print(f"  {m} -> " + (", ".join(sorted(uses.get(m, ()), key=lambda d: (-FLOORS[d], d))) or "-"))
        # Inside the lowest floor, where the circle used to be: each unit (a header and its
        # source) one level above the highest unit of platform/ it includes.
        level = {}

        def depth(u):
            if u not in level:
                inner = [w for w in edges.get(u, ()) if module_of(w + ".h") == "platform"]
                level[u] = 1 + max((depth(w) for w in inner), default=-1)
            return level[u]

        units = sorted({unit_of(p) for p in files if module_of(p) == "platform"})
        if not any(problem.startswith("circle") for problem in problems):
            print("\nUnits of platform/ by level (each includes only lower levels):")
            for n in range(max((depth(u) for u in units), default=-1), -1, -1):
                print(f"  {n}: " + ", ".join(u[9:] for u in units if level[u] == n))
        print("\nIncludes of every file (floor, file: includes):")
        for path in files:
            incs = ", ".join(table[path]) or "-"
            print(f"  {FLOORS[module_of(path)]} {path}: {incs}")
        print()
    for p in problems:
        print("include check: " + p, file=sys.stderr)
    if not problems:
        print(f"include check: {len(files)} files, {len(edges)} units with includes: "
              "every include points down, no circle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
