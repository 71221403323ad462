#!/usr/bin/env python3
"""Checks that no unit includes a unit of a higher layer (tools/layers.txt).

Usage: check_layers.py ROOT. Prints each offending include and exits 1."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*(?:#\s*include|include|parent\s+\w+)\s+"([^"]+)"', re.M)


def read_layers(path):
    libraries, areas = [], {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        key, _, value = line.partition(":")
        if key == "libraries":
            libraries = value.split()
        else:
            areas[key.strip()] = value.split()
    return libraries, areas


def place(path, libraries, areas):
    """(library rank, area rank) of a path under the root, or None."""
    for rank, lib in sorted(enumerate(libraries), key=lambda x: -len(x[1])):
        if path == lib or path.startswith(lib + "/"):
            rest = path[len(lib) + 1:].split("/")
            order = areas.get(lib, [])
            if len(rest) > 1 and rest[0] in order:
                return rank, order.index(rest[0])
            return rank, len(order)  # the top of the folder: above its areas
    return None


def main(root):
    libraries, areas = read_layers(os.path.join(root, "tools", "layers.txt"))
    faults = []
    for lib in libraries:
        for folder, _, files in os.walk(os.path.join(root, lib)):
            for name in files:
                if not name.endswith((".h", ".cpp", ".nvidl", ".in")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                own = place(path, libraries, areas)
                if own is None:
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for inc in INCLUDE.findall(text):
                    other = place(inc, libraries, areas)
                    if other is None:
                        continue
                    if other[0] > own[0] or (other[0] == own[0] and other[1] > own[1]):
                        faults.append("%s includes %s, a higher layer" % (path, inc))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
