#!/usr/bin/env python3
"""Fails when the units of a folder include each other, directly or around a
circle: a unit is a header and its source (x.h and x.cpp), and it depends on
every unit of the same folder whose header it includes.

    include_cycles.py FOLDER...

Prints each circle found, as "a -> b -> a", and exits 1; exits 0 when there
is none.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units_of(folder):
    """The include graph of the folder's units: unit -> the units it includes."""
    names = {}
    for entry in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(entry)
        if ext in (".h", ".cpp"):
            names.setdefault(stem, []).append(os.path.join(folder, entry))
    graph = {}
    for stem, paths in names.items():
        needs = set()
        for path in paths:
            with open(path, encoding="utf-8") as f:
                for included in INCLUDE.findall(f.read()):
                    other, ext = os.path.splitext(os.path.basename(included))
                    if ext == ".h" and other != stem and other in names and \
                            os.path.exists(os.path.join(folder, included)):
                        needs.add(other)
        graph[stem] = sorted(needs)
    return graph


def circles(graph):
    """Every elementary circle met by a depth-first walk, each once."""
    found, seen = [], set()
    state = {}  # 1: on the walk's path, 2: done

    def walk(unit, path):
        state[unit] = 1
        path.append(unit)
        for other in graph[unit]:
            if state.get(other) == 1:
                circle = path[path.index(other):] + [other]
                key = frozenset(circle)
                if key not in seen:
                    seen.add(key)
                    found.append(circle)
            elif other not in state:
                walk(other, path)
        path.pop()
        state[unit] = 2

    for unit in graph:
        if unit not in state:
            walk(unit, [])
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for folder in argv[1:]:
        for circle in circles(units_of(folder)):
            print(f"{folder}: " + " -> ".join(circle))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
