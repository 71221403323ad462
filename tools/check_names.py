#!/usr/bin/env python3
"""Checks that no two units of the libraries define a class or struct of one name.

The console links every library into one program: two polymorphic classes of
one name in two libraries share one vtable and one type identity there, so a
catch or a virtual call can reach the other library's class. Test programs,
which link one library each, never see it; within a library, a class kept
local to a source outside an unnamed namespace has the same fault.

Remote interfaces declared in .nvidl files count as classes, and no two
interfaces may share an identifier.

A resource string (NV_RESOURCESTRING) is one inline variable in the whole
program: two of one name with different texts leave one text in both places
(the start-up check of translation said the distribution's "Installation
incorrecte." that way), so that is a fault too; the same text twice is not.

Usage: check_names.py ROOT. Prints each name defined in more than one unit
(with its places) and exits 1. Names in an unnamed namespace, nested in a
class or a function, or in a named namespace (compared with that namespace)
are told apart as the compiler does."""
import os
import re
import sys

SOURCES = (".h", ".cpp", ".nvidl")
# A remote interface declared for the generator, and an interface identifier.
INTERFACE = re.compile(r"^interface\s+(\w+)\s+\{([0-9A-Fa-f-]+)\}", re.M)
IDENTIFIER = re.compile(r'NV_IID\("\{([0-9A-Fa-f-]+)\}"')
# A definition at the start of a line: class or struct and a name, then a
# base list, a body or nothing (both may follow on the next lines); a forward
# declaration ends with ";".
DEFINITION = re.compile(r"^(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:NV_\w+\s+)?(\w+(?:::\w+)*)\s*(?:final\s*)?(?:(?::(?!:)|\{)[^;]*)?$")
NAMESPACE = re.compile(r"^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{")
RESOURCE_STRING = re.compile(r'NV_RESOURCESTRING\(\s*(\w+)\s*,\s*((?:u8?"(?:\\.|[^"\\])*"\s*)+)\)')


def libraries(root):
    layers = os.path.join(root, "tools", "layers.txt")
    for line in open(layers, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line.startswith("libraries:"):
            return [lib for lib in line.partition(":")[2].split()]
    return []



def definitions(path, texts=None):
    """(qualified name, line number) of the namespace-scope definitions; an
    interface identifier counts as a name of its own. With `texts`, the
    resource strings found at namespace scope are added to it as
    (qualified name, line number, text)."""
    text = open(path, encoding="utf-8", errors="replace").read()
    strings = {}
    for m in RESOURCE_STRING.finditer(text):
        strings[text.count("\n", 0, m.start()) + 1] = (m.group(1), re.sub(r'"\s+u8?"', "", m.group(2).strip()))
    if path.endswith(".nvidl"):
        found = []
        for m in INTERFACE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            found += [(m.group(1), line), ("{" + m.group(2).upper() + "}", line)]
        return found
    found = [("{" + m.group(1).upper() + "}", text.count("\n", 0, m.start()) + 1) for m in IDENTIFIER.finditer(text)]
    scopes = []  # one entry per open brace: a namespace name, "" (unnamed) or None (other)
    with open(path, encoding="utf-8", errors="replace") as f:
        in_comment = False
        for number, line in enumerate(f, 1):
            code = line
            if in_comment:
                if "*/" not in code:
                    continue
                code = code.split("*/", 1)[1]
                in_comment = False
            code = re.sub(r'"(?:\\.|[^"\\])*"', '""', code)
            code = re.sub(r"'(?:\\.|[^'\\])*'", "''", code)
            code = code.split("//", 1)[0]
            if "/*" in code:
                before, _, after = code.partition("/*")
                if "*/" in after:
                    code = before + after.split("*/", 1)[1]
                else:
                    code = before
                    in_comment = True
            if code.lstrip().startswith("#"):
                continue
            at_namespace_scope = all(s is not None for s in scopes)
            m = DEFINITION.match(code)
            if m and at_namespace_scope and "" not in scopes:
                found.append(("::".join([s for s in scopes] + [m.group(1)]), number))
            if texts is not None and number in strings and at_namespace_scope and "" not in scopes:
                name, value = strings[number]
                texts.append(("::".join([s for s in scopes] + [name]), number, value))
            n = NAMESPACE.match(code)
            opened = code.count("{")
            closed = code.count("}")
            if n and opened:
                scopes.append(n.group(1))
                opened -= 1
            scopes.extend([None] * opened)
            for _ in range(closed):
                if scopes:
                    scopes.pop()
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    libs = libraries(root)
    places = {}
    strings = {}  # resource string -> text -> places
    for lib in libs:
        for folder, dirs, files in os.walk(os.path.join(root, lib)):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                found = []
                for qualified, number in definitions(path, found):
                    unit = os.path.splitext(relative)[0]  # a header and its source are one unit
                    places.setdefault(qualified, {}).setdefault(unit, []).append(f"{relative}:{number}")
                for qualified, number, value in found:
                    strings.setdefault(qualified, {}).setdefault(value, []).append(f"{relative}:{number}")
    faults = {n: p for n, p in places.items() if len(p) > 1}
    for name in sorted(faults):
        where = "; ".join(", ".join(v) for v in faults[name].values())
        print(f"{name} is defined in {len(faults[name])} units: {where}")
    texts = {n: t for n, t in strings.items() if len(t) > 1}
    for name in sorted(texts):
        where = "; ".join(f"{value} at {', '.join(p)}" for value, p in texts[name].items())
        print(f"resource string {name} has {len(texts[name])} texts: {where}")
    return 1 if faults or texts else 0


if __name__ == "__main__":
    sys.exit(main())
