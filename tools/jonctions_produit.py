#!/usr/bin/env python3
"""The joins the console's own code relies on, read from its sources.

- Every interface the product asks of the process-wide extension dictionary:
  `GetExtension<I>`, `TryGetExtension(v)`, `TSingletonDictionnaireExtensions::
  Get<I>`/`TryGet(v)`, `...->Get<I>()`/`Connait(I::IID)` on the process's
  dictionary (the type of `v` is read from its declaration, in the file or in
  the header beside it).
- Every process-wide pointer declared as a join (NV_JONCTION_PROCESSUS).
- The pointers that look like joins by their type's name (a factory, an
  instanciator, a handler or a procedure held at namespace scope) and that
  carry no declaration: a join forgotten by its author.

Written as a C++ source for the console's start-up test (--cpp), or used as a
module by the screen scenarios (the GUIDs of the interfaces, the optional
entries).
"""
import argparse
import os
import re
import sys

# The console's sources: every library folder and the program, not the tests,
# the fuzz targets, the benchmarks, the tools, nor the demonstration server
# (a program of its own, which the console never runs in its process).
EXCLUS = {"tests", "fuzz", "bench", "build", "tools", "scripts", "docs", "resources", "cmake", "demonstration"}

RE_GET_TYPE = re.compile(r"\b(?:GetExtension|TSingletonDictionnaireExtensions::(?:Get|TryGet)|->Get|->TryGet)\s*<\s*(I[A-Z]\w*)\s*>")
RE_TRYGET_VAR = re.compile(r"\b(?:TryGetExtension|TSingletonDictionnaireExtensions::TryGet|GetDictionnaireExtensions\(\s*\w*\s*\)->TryGet)\s*\(\s*([A-Za-z_]\w*)\s*\)")
RE_CONNAIT = re.compile(r"GetDictionnaireExtensions\([^)]*\)->Connait\(\s*(I[A-Z]\w*)::IID\s*\)")
RE_IID = re.compile(r"\b(?:struct|class)\s+(I[A-Z]\w*)\s*:[^{;]*\{\s*NV_IID\(\s*\"(\{[0-9A-Fa-f-]+\})\"", re.S)
RE_JONCTION = re.compile(r"^\s*NV_JONCTION_PROCESSUS\(\s*(\w+)\s*,", re.M)
# A pointer held at namespace scope (the sources' anonymous namespaces are not
# indented) to something the program calls: an interface (`RefPtr<I...>`,
# `I...*`) or a procedure (`T...` alias without a star, set to nullptr).
# Pointers to objects (`T...*`) are the units' own state.
RE_CANDIDAT = re.compile(
    r"^(?:static\s+)?(?:RefPtr<\s*I[A-Z]\w*\s*>\s+(\w+)\s*;|I[A-Z]\w*\s*\*\s*(\w+)\s*=\s*nullptr\s*;"
    r"|T[A-Z]\w*\s+(\w+)\s*=\s*nullptr\s*;)", re.M)
RE_PAS_JONCTION = re.compile(r"^\s*NV_PAS_UNE_JONCTION\(\s*(\w+)\s*\)", re.M)
# Session dictionaries (one per user session) are not the process's.
RE_SESSION = re.compile(r"Session")


def sources(racine):
    for dossier in sorted(os.listdir(racine)):
        chemin = os.path.join(racine, dossier)
        if dossier.startswith(".") or dossier in EXCLUS or not os.path.isdir(chemin):
            continue
        for base, dossiers, fichiers in os.walk(chemin):
            dossiers.sort()
            for f in sorted(fichiers):
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(base, f)


def lire(chemin):
    with open(chemin, encoding="utf-8", errors="replace") as f:
        return f.read()


def sans_commentaires(texte):
    # Line comments only (the sources use no block comments around code);
    # the lines keep their numbers.
    return re.sub(r"//[^\n]*", "", texte)


def type_de_variable(nom, texte, position, voisins):
    """The interface of `RefPtr<I...> nom` declared last before `position`, or
    in the headers beside the file (a member)."""
    motif = re.compile(r"RefPtr<\s*(I[A-Z]\w*)\s*>\s*&?\s*" + re.escape(nom) + r"\b")
    trouves = [m for m in motif.finditer(texte, 0, position)]
    if trouves:
        return trouves[-1].group(1)
    for autre in voisins:
        m = motif.search(autre)
        if m:
            return m.group(1)
    return None


def collecter(racine):
    """(demandes, interfaces, jonctions, candidats, inconnus):
    demandes: {interface: [where, ...]}; interfaces: {name: (guid, header)};
    jonctions: {name: where}; candidats: {name: where} (pointers like joins,
    undeclared); inconnus: [where] (a lookup whose interface was not read)."""
    demandes, interfaces, jonctions, candidats, inconnus = {}, {}, {}, {}, []
    fichiers = list(sources(racine))
    entetes = None
    for chemin in fichiers:
        relatif = os.path.relpath(chemin, racine)
        brut = lire(chemin)
        for m in RE_IID.finditer(brut):
            interfaces.setdefault(m.group(1), (m.group(2).upper(), relatif))
        texte = sans_commentaires(brut)
        ligne = lambda pos: texte.count("\n", 0, pos) + 1  # noqa: E731
        for m in RE_JONCTION.finditer(texte):
            jonctions[m.group(1)] = f"{relatif}:{ligne(m.start())}"
        if chemin.endswith(".cpp"):
            declares = set(jonctions_du_texte(texte)) | {m.group(1) for m in RE_PAS_JONCTION.finditer(texte)}
            for m in RE_CANDIDAT.finditer(texte):
                nom = m.group(1) or m.group(2) or m.group(3)
                if nom not in declares:
                    candidats[nom] = f"{relatif}:{ligne(m.start())}"
        if relatif.replace(os.sep, "/") == "foundation/objects/DictionnaireExtensions.h":
            continue
        if relatif.replace(os.sep, "/") == "application/objects/ApplicationNorvane.h":
            continue
        voisins = None
        for numero, contenu in enumerate(texte.split("\n"), 1):
            if ("Extension" not in contenu and "Dictionnaire" not in contenu) or RE_SESSION.search(contenu):
                continue
            ou = f"{relatif}:{numero}"
            for m in RE_GET_TYPE.finditer(contenu):
                if "Extension" in contenu or "Dictionnaire" in contenu:
                    demandes.setdefault(m.group(1), []).append(ou)
            for m in RE_CONNAIT.finditer(contenu):
                demandes.setdefault(m.group(1), []).append(ou)
            for m in RE_TRYGET_VAR.finditer(contenu):
                if voisins is None:
                    base = os.path.splitext(chemin)[0]
                    voisins = [sans_commentaires(lire(base + ".h"))] if chemin.endswith(".cpp") and os.path.exists(base + ".h") else []
                position = sum(len(l) + 1 for l in texte.split("\n")[:numero - 1]) + m.start()
                interface = type_de_variable(m.group(1), texte, position, voisins)
                if not interface:
                    # A member of a base class: its declaration in any header.
                    if entetes is None:
                        entetes = [sans_commentaires(lire(f)) for f in fichiers if f.endswith(".h")]
                    interface = type_de_variable(m.group(1), "", 0, entetes)
                if interface:
                    demandes.setdefault(interface, []).append(ou)
                else:
                    inconnus.append(ou)
    return demandes, interfaces, jonctions, candidats, inconnus


def jonctions_du_texte(texte):
    return [m.group(1) for m in RE_JONCTION.finditer(texte)]


def facultatives(chemin):
    """The entries the console may lack, with the reason: {name: reason}."""
    entrees = {}
    for ligne in lire(chemin).splitlines():
        ligne = ligne.strip()
        if not ligne or ligne.startswith("#"):
            continue
        nom, _, raison = ligne.partition(" ")
        entrees[nom] = raison.strip()
    return entrees


def chaine_cpp(texte):
    return '"' + texte.replace("\\", "\\\\").replace('"', '\\"') + '"'


def ecrire_cpp(racine, sortie):
    demandes, interfaces, jonctions, candidats, inconnus = collecter(racine)
    lignes = ["// Written by tools/jonctions_produit.py from the console's sources: do not edit.",
              '#include "tests/programme/JonctionsProduit.h"', ""]
    entetes = sorted({interfaces[i][1] for i in demandes if i in interfaces})
    lignes += [f'#include "{e}"' for e in entetes]
    lignes += ["", "const std::vector<TypeExtensionDemandee>& ExtensionsDemandeesParLeProduit() {",
               "  static const std::vector<TypeExtensionDemandee> liste = {"]
    for nom in sorted(demandes):
        ou = ", ".join(demandes[nom][:3]) + (" ..." if len(demandes[nom]) > 3 else "")
        if nom in interfaces:
            lignes.append(f"      {{{chaine_cpp(nom)}, {nom}::IID, true, {chaine_cpp(ou)}}},")
        else:
            lignes.append(f"      {{{chaine_cpp(nom)}, GUID{{}}, false, {chaine_cpp(ou)}}},")
    lignes += ["  };", "  return liste;", "}", "",
               "const std::vector<TypeJonctionLue>& JonctionsDeclareesParLeProduit() {",
               "  static const std::vector<TypeJonctionLue> liste = {"]
    lignes += [f"      {{{chaine_cpp(n)}, {chaine_cpp(o)}}}," for n, o in sorted(jonctions.items())]
    lignes += ["  };", "  return liste;", "}", "",
               "const std::vector<TypeJonctionLue>& PointeursNonDeclaresDuProduit() {",
               "  static const std::vector<TypeJonctionLue> liste = {"]
    lignes += [f"      {{{chaine_cpp(n)}, {chaine_cpp(o)}}}," for n, o in sorted(candidats.items())]
    lignes += ["  };", "  return liste;", "}", "",
               "const std::vector<std::string>& DemandesIlliblesDuProduit() {",
               "  static const std::vector<std::string> liste = {"]
    lignes += [f"      {chaine_cpp(o)}," for o in inconnus]
    lignes += ["  };", "  return liste;", "}", ""]
    contenu = "\n".join(lignes)
    if os.path.exists(sortie) and lire(sortie) == contenu:
        return
    os.makedirs(os.path.dirname(sortie), exist_ok=True)
    with open(sortie, "w", encoding="utf-8") as f:
        f.write(contenu)


def noms_des_guids(racine):
    """{GUID text in capitals: interface name} over the whole source tree."""
    noms = {}
    for chemin in sources(racine):
        for m in RE_IID.finditer(lire(chemin)):
            noms.setdefault(m.group(2).upper(), m.group(1))
    return noms


def main():
    parametres = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parametres.add_argument("--racine", required=True)
    parametres.add_argument("--cpp", help="the C++ source to write")
    parametres.add_argument("--liste", action="store_true", help="print what was found")
    a = parametres.parse_args()
    if a.cpp:
        ecrire_cpp(a.racine, a.cpp)
    if a.liste:
        demandes, interfaces, jonctions, candidats, inconnus = collecter(a.racine)
        for nom in sorted(demandes):
            print("extension", nom, "" if nom in interfaces else "(interface introuvable)", demandes[nom][0])
        for nom, ou in sorted(jonctions.items()):
            print("jonction", nom, ou)
        for nom, ou in sorted(candidats.items()):
            print("non déclaré", nom, ou)
        for ou in inconnus:
            print("illisible", ou)
    return 0


if __name__ == "__main__":
    sys.exit(main())
