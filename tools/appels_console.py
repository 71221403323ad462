#!/usr/bin/env python3
"""Lists the remote calls the console's own code makes on a server: every
method of a served interface (a declaration `I_Service*.nvidl` or
`ServiceApp_*.nvidl`) that the product's sources call through a proxy of that
interface, and writes them as a C++ table of calls for the demonstration
server's guard.

  appels_console.py --root SRC --out FILE.cpp [--liste FILE.txt]

A call counts when the receiver of `->Method(` or `.Method(` is known, in the
file (a source and its header read as one), to hold that interface: a
variable, member or parameter declared `RefPtr<I>`, `I*` or `I&`; a function
declared anywhere in the product to give one (`RefPtr<I> Name(`, or an
argument `RefPtr<I>& Name`); a template call naming I (`GetService<I>()`,
`static_cast<I*>(...)`). A file that implements I (the server's side) does not
call it. Tests, benchmarks, fuzz targets and the demonstration server are not
the console's code. Python 3 standard library only.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nvidl  # noqa: E402

HORS_PRODUIT = {"tests", "bench", "fuzz", "demonstration", "tools", "cmake", "docs", "resources", "scripts"}
EXTENSIONS = (".cpp", ".h")
# Verbs of the methods that change what the server keeps.
VERBES_CHANGEMENT = ("Modifier", "Creer", "Recreer", "Supprimer", "Affecter", "Ajouter", "Retirer", "Effacer", "Gerer",
                     "Forcer", "Generer", "Set", "Appliquer", "Fusionner", "Dupliquer", "Memoriser", "Deplacer",
                     "Renommer", "Activer", "Desactiver", "Publier", "Arreter", "Stopper", "Reinitialiser",
                     "ReInitialiser", "Definir", "Enregistrer", "Importer", "Programmer", "Annuler", "Valider",
                     "Changer", "Remplacer", "Vider", "Purger", "Declarer")


def est_changement(nom):
    return any(nom.startswith(v) and (len(nom) == len(v) or nom[len(v)].isupper() or nom[len(v)].isdigit())
               for v in VERBES_CHANGEMENT)


def fichiers_produit(root):
    """(folder, file name) of every file of the product's folders, in order
    (tests, builds and hidden folders passed over)."""
    for dossier, sous, fichiers in os.walk(root):
        rel = os.path.relpath(dossier, root)
        premier = rel.split(os.sep)[0]
        if rel != "." and (premier in HORS_PRODUIT or premier.startswith("build") or premier.startswith(".")):
            sous[:] = []
            continue
        for f in sorted(fichiers):
            yield dossier, f


def declarations(root):
    """The served interfaces: name -> nvidl.Interface."""
    servies = {}
    for dossier, f in fichiers_produit(root):
        if f.endswith(".nvidl") and (f.startswith("I_Service") or f.startswith("ServiceApp_")):
            itf = nvidl.parse(os.path.join(dossier, f), root)
            itf.declaration = os.path.relpath(os.path.join(dossier, f), root).replace(os.sep, "/")
            servies[itf.name] = itf
    return servies


def sources_produit(root):
    """Units of the product: stem -> text of its source and header."""
    unites = {}
    for dossier, f in fichiers_produit(root):
        if f.endswith(EXTENSIONS):
            chemin = os.path.join(dossier, f)
            cle = os.path.relpath(os.path.splitext(chemin)[0], root).replace(os.sep, "/")
            with open(chemin, encoding="utf-8", errors="replace") as fh:
                unites.setdefault(cle, []).append(fh.read())
    return {cle: sans_commentaires("\n".join(textes)) for cle, textes in unites.items()}


def sans_commentaires(texte):
    texte = re.sub(r"/\*.*?\*/", " ", texte, flags=re.S)
    texte = re.sub(r"//[^\n]*", " ", texte)
    # Strings are kept whole but emptied (a text may hold "->").
    return re.sub(r'u?"(?:\\.|[^"\\\n])*"', '""', texte)


def fonctions_donnant(unites, nom):
    """Names of the functions declared to give a proxy of `nom`."""
    noms = set()
    for texte in unites.values():
        if nom not in texte:
            continue
        for m in re.finditer(r"RefPtr<\s*%s\s*>\s+(?:\w+::)*(\w+)\s*\(" % nom, texte):
            noms.add(m.group(1))
        # An argument that receives it: `bool GetX(RefPtr<I>& AProxy)`.
        for m in re.finditer(r"RefPtr<\s*%s\s*>\s*&" % nom, texte):
            debut = texte.rfind("(", 0, m.start())
            avant = texte[max(0, debut - 200):debut]
            n = re.search(r"(\w+)\s*$", avant)
            if debut >= 0 and n and not re.search(r"[;{})]", texte[debut:m.start()]):
                noms.add(n.group(1))
    return noms - {"RefPtr", "operator", "if", "while", "for", "return", "static_cast"}


def variables_de(texte, nom):
    vars_ = set()
    for m in re.finditer(r"RefPtr<\s*%s\s*>\s*&?\s*(\w+)\s*[;=({,)\[]" % nom, texte):
        vars_.add(m.group(1))
    for m in re.finditer(r"\b%s\s*[*&]\s*(\w+)\s*[;=({,)]" % nom, texte):
        vars_.add(m.group(1))
    # `auto x = <a call giving I>` is seen through the call below.
    return vars_


def recepteur(texte, fin):
    """The receiver expression ending at `fin` (just before '->' or '.'):
    ('nom', identifier) or ('appel', callee text) or None."""
    i = fin - 1
    while i >= 0 and texte[i].isspace():
        i -= 1
    if i < 0:
        return None
    if texte[i] == ")":
        profondeur = 0
        while i >= 0:
            if texte[i] == ")":
                profondeur += 1
            elif texte[i] == "(":
                profondeur -= 1
                if profondeur == 0:
                    break
            i -= 1
        i -= 1
        while i >= 0 and texte[i].isspace():
            i -= 1
        if i >= 0 and texte[i] == ">":
            profondeur, j = 0, i
            while j >= 0:
                if texte[j] == ">":
                    profondeur += 1
                elif texte[j] == "<":
                    profondeur -= 1
                    if profondeur == 0:
                        break
                j -= 1
            return ("gabarit", texte[j:i + 1])
        m = re.search(r"(\w+)$", texte[:i + 1])
        return ("appel", m.group(1)) if m else None
    if texte[i] == "]":
        return None
    m = re.search(r"(\w+)$", texte[:i + 1])
    return ("nom", m.group(1)) if m else None


def implemente(texte, nom):
    return re.search(r"(public|,)\s*%s\s*[,{>]" % nom, texte) is not None


def appels(servies, unites):
    """(interface, method) -> sorted list of the units calling it."""
    trouves = {}
    for nom, itf in servies.items():
        methodes = {m.name for m in itf.all_methods()}
        donnant = fonctions_donnant(unites, nom)
        for cle, texte in unites.items():
            if implemente(texte, nom):
                continue
            if nom not in texte and not any(f + "(" in texte or f + " (" in texte for f in donnant):
                continue
            variables = variables_de(texte, nom)
            donnant_ici = set(donnant)
            # `auto x = GetService<I>()`, `auto x = helper(...)`: x holds one.
            for m in re.finditer(r"\bauto\s*[*&]?\s*(\w+)\s*=\s*([^;]*)", texte):
                expr = m.group(2)
                if expr.lstrip().startswith("["):
                    # A lambda that gives one: `auto service = [&] { ... return service.get(); }`.
                    corps = expr[expr.find("{"):] if "{" in expr else ""
                    fin_corps = texte.find("}", m.end())
                    corps = texte[m.start(2):fin_corps]
                    if re.search(r"\breturn\s+(%s)\b" % "|".join(map(re.escape, variables | donnant_ici | {"@"})), corps) \
                            or re.search(r"\b%s\b" % nom, corps):
                        donnant_ici.add(m.group(1))
                elif re.search(r"<\s*%s\s*\*?\s*>" % nom, expr) or \
                        (re.match(r"\s*(?:[\w:]+(?:->|\.))*(\w+)\s*\(", expr) and
                         re.match(r"\s*(?:[\w:]+(?:->|\.))*(\w+)\s*\(", expr).group(1) in donnant_ici):
                    variables.add(m.group(1))
            # A method taken by its address: `&I::Method`.
            for m in re.finditer(r"&\s*%s\s*::\s*(\w+)" % nom, texte):
                if m.group(1) in methodes:
                    trouves.setdefault((nom, m.group(1)), set()).add(cle)
            for m in re.finditer(r"(->|\.)\s*(\w+)\s*\(", texte):
                if m.group(2) not in methodes:
                    continue
                r = recepteur(texte, m.start())
                if not r:
                    continue
                genre, quoi = r
                if (genre == "nom" and quoi in variables) or (genre == "appel" and quoi in donnant_ici) or \
                        (genre == "gabarit" and re.search(r"\b%s\b" % nom, quoi)):
                    trouves.setdefault((nom, m.group(2)), set()).add(cle)
    # A call through a parent's proxy is a call on the served child the file
    # obtains it from (the controller's login is served as IServiceLoginNorvane).
    for (nom, methode), cles in list(trouves.items()):
        for enfant, itf in servies.items():
            if itf.parent is None or itf.parent.name != nom:
                continue
            for cle in list(cles):
                if re.search(r"\b%s\b" % enfant, unites[cle]):
                    trouves.setdefault((enfant, methode), set()).add(cle)
                    cles.discard(cle)
        if not cles:
            del trouves[(nom, methode)]
    return {k: sorted(v) for k, v in trouves.items()}


def cpp_chaine(s):
    return 'u"%s"' % s.replace("\\", "\\\\").replace('"', '\\"')


def generer(servies, trouves):
    entetes = sorted({servies[n].header for n, _ in trouves})
    out = ["// Generated by tools/appels_console.py from the remote interfaces' declarations and the",
           "// product's sources. Do not edit: the calls are the console's own.",
           '#include "tests/console/entities/AppelsConsole.h"', ""]
    out += ['#include "%s"' % h for h in entetes]
    out += ["", "const std::vector<TypeAppelConsole>& AppelsConsole() {",
            "  static const std::vector<TypeAppelConsole> appels = {"]
    for (nom, methode) in sorted(trouves):
        itf = servies[nom]
        m = next(x for x in itf.all_methods() if x.name == methode)
        corps = ["RefPtr<%s> s = AContexte.Service<%s>();" % (nom, nom)]
        for p in m.params:
            t = p.value_type
            corps.append("%s %s{};" % (t, p.name))
            if p.direction != "out":
                corps.append("AContexte.Remplir(%s, typeid(%s), &%s);" % (cpp_chaine(p.name), t, p.name))
        appel = "s->%s(%s)" % (m.name, ", ".join(p.name for p in m.params))
        corps.append("AContexte.Appel();")
        if m.result:
            corps.append("const %s nvResultat = %s;" % (m.result, appel))
            corps.append('AContexte.Lu(u"Result", typeid(%s), &nvResultat);' % m.result)
        else:
            corps.append("%s;" % appel)
        for p in m.params:
            if p.direction in ("out", "var"):
                corps.append("AContexte.Lu(%s, typeid(%s), &%s);" % (cpp_chaine(p.name), p.value_type, p.name))
        out.append("      {%s, %s, %s, %s, %s, %s, [](TContexteAppelConsole& AContexte) {" % (
            cpp_chaine(nom), cpp_chaine(methode), cpp_chaine(itf.guid), "true" if est_changement(methode) else "false",
            cpp_chaine(itf.declaration), cpp_chaine(", ".join(trouves[(nom, methode)]))))
        out += ["         " + c for c in corps]
        out.append("       }},")
    out += ["  };", "  return appels;", "}", ""]
    return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--liste")
    a = ap.parse_args(argv)
    try:
        servies = declarations(a.root)
        trouves = appels(servies, sources_produit(a.root))
    except (nvidl.DeclError, OSError) as e:
        print("appels_console: %s" % e, file=sys.stderr)
        return 1
    nvidl.write_if_changed(a.out, generer(servies, trouves))
    if a.liste:
        nvidl.write_if_changed(a.liste, "".join("%s.%s\t%s\n" % (n, m, " ".join(u)) for (n, m), u in sorted(trouves.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
