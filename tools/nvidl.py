#!/usr/bin/env python3
"""Remote-interface generator: reads one declaration file (.nvidl) and writes
the C++ interface, its type information, its proxy and its dispatcher.

  nvidl.py --root SRC --out OUTDIR FILE.nvidl

writes OUTDIR/<dir>/<Stem>.h and OUTDIR/<dir>/<Stem>.cpp, where <dir> is the
declaration's folder relative to SRC. The format is in docs/remote-interfaces.md.
Python 3 standard library only.
"""
import argparse
import os
import re
import sys

FLAGS = {"": 0x00, "const": 0x02, "var": 0x01, "out": 0x20, "address": 0x08}


class DeclError(Exception):
    pass


class Param:
    def __init__(self, direction, name, ctype, open_array):
        self.direction, self.name, self.ctype, self.open_array = direction, name, ctype, open_array

    @property
    def flags(self):
        f = FLAGS[self.direction]
        if self.open_array:
            f |= 0x04
        return f

    @property
    def value_type(self):  # the C++ type the method takes (an open array's frame slot is a TypeTableauOuvert)
        return "std::vector<%s>" % self.ctype if self.open_array else self.ctype

    @property
    def decl(self):
        t = self.value_type
        if self.direction == "const":
            return "const %s& %s" % (t, self.name)
        if self.direction in ("var", "out"):
            return "%s& %s" % (t, self.name)
        return "%s %s" % (t, self.name)


class Method:
    def __init__(self, name, params, result):
        self.name, self.params, self.result = name, params, result

    def signature(self):
        return "%s %s(%s)" % (self.result or "void", self.name, ", ".join(p.decl for p in self.params))


class Interface:
    def __init__(self):
        self.name = None
        self.guid = None
        self.parent = None          # Interface of the parent, or None for IInterface
        self.parent_header = None
        self.includes = []
        self.methods = []
        self.header = None

    def all_methods(self):
        return (self.parent.all_methods() if self.parent else []) + self.methods


IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
GUID_RE = r"\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}"


def split_params(text):
    """Splits on ';' outside angle brackets and parentheses."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        if ch == ";" and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def parse(path, root, seen=None):
    seen = seen or set()
    real = os.path.realpath(path)
    if real in seen:
        raise DeclError("%s: parent cycle" % path)
    seen.add(real)
    itf = Interface()
    itf.header = header_path(path, root)
    names = set()
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for no, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        where = "%s:%d" % (path, no)
        m = re.fullmatch(r"interface\s+(%s)\s+(%s)" % (IDENT, GUID_RE), line)
        if m:
            if itf.name:
                raise DeclError("%s: one interface per file" % where)
            itf.name, itf.guid = m.group(1), m.group(2).upper()
            continue
        m = re.fullmatch(r'parent\s+(%s)\s+"([^"]+)"' % IDENT, line)
        if m:
            ppath = os.path.join(root, m.group(2))
            if not os.path.isfile(ppath):
                raise DeclError("%s: parent declaration %s not found" % (where, m.group(2)))
            itf.parent = parse(ppath, root, seen)
            if itf.parent.name != m.group(1):
                raise DeclError("%s: %s declares %s" % (where, m.group(2), itf.parent.name))
            continue
        m = re.fullmatch(r'include\s+"([^"]+)"', line)
        if m:
            itf.includes.append(m.group(1))
            continue
        m = re.fullmatch(r"(procedure|function)\s+(%s)\s*(?:\((.*)\))?\s*(?::\s*(.+))?" % IDENT, line)
        if m:
            kind, name, ptext, result = m.group(1), m.group(2), m.group(3) or "", m.group(4)
            if (kind == "function") != bool(result):
                raise DeclError("%s: a function has a result type, a procedure none" % where)
            if name in names:
                raise DeclError("%s: method %s declared twice" % (where, name))
            names.add(name)
            params, pnames = [], set()
            for ptxt in split_params(ptext):
                pm = re.fullmatch(r"(?:(const|var|out|address)\s+)?(%s)\s*:\s*(array\s+of\s+)?(.+)" % IDENT, ptxt)
                if not pm:
                    raise DeclError("%s: cannot read parameter '%s'" % (where, ptxt))
                direction, pname, arr, ctype = pm.group(1) or "", pm.group(2), bool(pm.group(3)), pm.group(4).strip()
                if pname in pnames or pname == "Result":
                    raise DeclError("%s: parameter name %s used twice or reserved" % (where, pname))
                if arr and direction != "const":
                    raise DeclError("%s: an open array is passed const" % where)
                pnames.add(pname)
                params.append(Param(direction, pname, ctype, arr))
            itf.methods.append(Method(name, params, result.strip() if result else None))
            continue
        raise DeclError("%s: cannot read '%s'" % (where, line))
    if not itf.name:
        raise DeclError("%s: no 'interface NAME {GUID}' line" % path)
    return itf


def header_path(path, root):
    rel = os.path.relpath(os.path.abspath(path), os.path.abspath(root))
    d, base = os.path.split(rel)
    return os.path.join(d, os.path.splitext(base)[0] + ".h").replace(os.sep, "/")


def u16(s):
    return 'u"%s"' % s


def gen_header(itf, source):
    parent = itf.parent.name if itf.parent else "IInterface"
    out = ["// Generated by tools/nvidl.py from %s. Do not edit: edit the declaration." % source,
           "#pragma once", "", '#include "serialisation/calls/ConcentrateurDInterface.h"']
    if itf.parent:
        out.append('#include "%s"' % itf.parent.header)
    out += ['#include "%s"' % i for i in itf.includes]
    out += ["", "struct %s : %s {" % (itf.name, parent), '  NV_IID("%s", %s);' % (itf.guid, parent)]
    out += ["  virtual %s = 0;" % m.signature() for m in itf.methods]
    out += ["};", "", "template <>", "struct TInterfaceDistante<%s> {" % itf.name,
            "  static constexpr int32_t NombreMethodes = TInterfaceDistante<%s>::NombreMethodes + %d;"
            % (parent, len(itf.methods)),
            "  static const TInfoTypeInterface* TypeInterface();",
            "  static %s* CreerProxy(TConcentrateurDInterface& concentrateur);" % itf.name,
            "  static void DetruireProxy(%s* proxy);" % itf.name,
            "  static void Retransmettre(%s* cible, int32_t index, const TTrameAppel& trame);" % itf.name,
            "};", ""]
    return "\n".join(out)


def frame_entries(m):
    entries = []
    if m.result:
        entries.append("&nvResultat")
    for p in m.params:
        if p.open_array:
            entries.append("&nvOuvert%s" % p.name)
        elif p.direction == "const":
            entries.append("const_cast<%s*>(&%s)" % (p.value_type, p.name))
        else:
            entries.append("&%s" % p.name)
    return entries


def gen_source(itf, source):
    parent = itf.parent.name if itf.parent else "IInterface"
    n = itf.name
    proxy = "TProxy" + n
    out = ["// Generated by tools/nvidl.py from %s. Do not edit: edit the declaration." % source,
           '#include "%s"' % itf.header, '#include "serialisation/formatters/TableauxDynamiques.h"', "", "namespace {", "",
           "class %s final : public %s {" % (proxy, n), " public:",
           "  explicit %s(TConcentrateurDInterface& concentrateur) : FConcentrateur(concentrateur) {}" % proxy, "",
           "  HRESULT QueryInterface(const GUID& iid, void** out) override {",
           "    HRESULT nvResultat = E_NOINTERFACE;",
           "    void* nvAdresses[] = {&nvResultat, const_cast<GUID*>(&iid), out};",
           "    FConcentrateur.TraiterAppel(0, TTrameAppel{nvAdresses, 3});",
           "    return nvResultat;", "  }"]
    for idx, name in ((1, "_AddRef"), (2, "_Release")):
        out += ["  int32_t %s() override {" % name, "    int32_t nvResultat = 0;",
                "    void* nvAdresses[] = {&nvResultat};",
                "    FConcentrateur.TraiterAppel(%d, TTrameAppel{nvAdresses, 1});" % idx,
                "    return nvResultat;", "  }"]
    for index, m in enumerate(itf.all_methods(), 3):
        out.append("  %s override {" % m.signature())
        if m.result:
            out.append("    %s nvResultat{};" % m.result)
        # Open arrays travel in the frame as (first element, high index).
        for p in m.params:
            if p.open_array:
                out.append("    TypeTableauOuvert nvOuvert%s = TableauOuvertDe(%s);" % (p.name, p.name))
        entries = frame_entries(m)
        if entries:
            out.append("    void* nvAdresses[] = {%s};" % ", ".join(entries))
            out.append("    FConcentrateur.TraiterAppel(%d, TTrameAppel{nvAdresses, %d});" % (index, len(entries)))
        else:
            out.append("    FConcentrateur.TraiterAppel(%d, TTrameAppel{});" % index)
        if m.result:
            out.append("    return nvResultat;")
        out.append("  }")
    out += ["", " private:", "  TConcentrateurDInterface& FConcentrateur;", "};", "", "}  // namespace", ""]

    # Type information.
    out += ["const TInfoTypeInterface* TInterfaceDistante<%s>::TypeInterface() {" % n,
            "  static const TInfoTypeInterface* info = [] {",
            "    auto* t = new TInfoTypeInterface{%s::IID, %s, {}};" % (n, u16(n))]
    if itf.parent:
        out.append("    t->Methodes = TInterfaceDistante<%s>::TypeInterface()->Methodes;" % parent)
    for m in itf.methods:
        # TypeInfoSerialisable records the operations of vector types (and of
        # vectors of their elements), which containers of those values need.
        res = "&TypeInfoSerialisable<%s>" % m.result if m.result else "nullptr"
        ps = ", ".join("{%s, 0x%02X, &TypeInfoSerialisable<%s>}" % (u16(p.name), p.flags, p.ctype) for p in m.params)
        out.append("    t->Methodes.push_back(TInfoTypeMethode{%s, %s, {%s}});" % (u16(m.name), res, ps))
    out += ["    return t;", "  }();", "  return info;", "}", ""]

    out += ["%s* TInterfaceDistante<%s>::CreerProxy(TConcentrateurDInterface& concentrateur) {" % (n, n),
            "  return new %s(concentrateur);" % proxy, "}", "",
            "void TInterfaceDistante<%s>::DetruireProxy(%s* proxy) {" % (n, n),
            "  delete static_cast<%s*>(proxy);" % proxy, "}", ""]

    # Dispatcher.
    out += ["void TInterfaceDistante<%s>::Retransmettre(%s* cible, int32_t index, const TTrameAppel& trame) {" % (n, n),
            "  constexpr int32_t nvPremier = TInterfaceDistante<%s>::NombreMethodes;" % parent,
            "  if (index < nvPremier) {",
            "    TInterfaceDistante<%s>::Retransmettre(cible, index, trame);" % parent,
            "    return;", "  }",
            "  switch (index - nvPremier) {"]
    for k, m in enumerate(itf.methods):
        count = len(m.params) + (1 if m.result else 0)
        out.append("    case %d: {" % k)
        out.append("      if (trame.Nombre != %d) ErreurTrameAppel(%s, trame.Nombre, %d);" % (count, u16(m.name), count))
        args = []
        first = 1 if m.result else 0
        for j, p in enumerate(m.params, first):
            if p.open_array:
                args.append("VecteurDeTableauOuvert<%s>(trame.Valeur<TypeTableauOuvert>(%d))" % (p.ctype, j))
            else:
                args.append("trame.Valeur<%s>(%d)" % (p.value_type, j))
        call = "cible->%s(%s)" % (m.name, ", ".join(args))
        if m.result:
            out.append("      trame.Valeur<%s>(0) = %s;" % (m.result, call))
        else:
            out.append("      %s;" % call)
        out.append("      return;")
        out.append("    }")
    out += ["  }", "  ErreurIndexMethode(index, %s);" % u16(n), "}", ""]
    return "\n".join(out)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("files", nargs="+")
    a = ap.parse_args(argv)
    try:
        for f in a.files:
            itf = parse(f, a.root)
            source = os.path.relpath(os.path.abspath(f), os.path.abspath(a.root)).replace(os.sep, "/")
            base = os.path.join(a.out, os.path.splitext(itf.header)[0])
            write_if_changed(base + ".h", gen_header(itf, source))
            write_if_changed(base + ".cpp", gen_source(itf, source))
    except (DeclError, OSError) as e:
        print("nvidl: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
