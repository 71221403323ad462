#!/usr/bin/env python3
"""The list of the console's remote calls (tools/appels_console.py) over a
small source tree: each way the product's code holds a proxy is found, the
server's side and the tests are not the console's calls, and a call through a
parent's proxy is the served child's.

  test_appels_console.py SRC
"""
import os
import subprocess
import sys
import tempfile

DECLARATIONS = {
    "userbase/services/I_ServiceBase.nvidl":
        "interface IServiceBase {11111111-2222-3333-4444-555555555555}\n"
        "procedure SeDeloguer\n",
    "userbase/services/I_ServiceEssai.nvidl":
        "interface IServiceEssai {11111111-2222-3333-4444-666666666666}\n"
        'parent IServiceBase "userbase/services/I_ServiceBase.nvidl"\n'
        "procedure ParVariable(A: uint32_t)\n"
        "procedure ParMembre\n"
        "procedure ParGabarit\n"
        "procedure ParFonction\n"
        "procedure ParArgument\n"
        "procedure ParLambda\n"
        "procedure ParAuto\n"
        "procedure ParAdresse\n"
        "procedure DansLeServeur\n"
        "procedure DansUnTest\n"
        "procedure DansUnCommentaire\n"
        "procedure JamaisAppele\n"
        "procedure SurUnAutreObjet\n",
    # A callback is not a served interface.
    "userbase/services/I_NotifieurEssai.nvidl":
        "interface INotifieurEssai {11111111-2222-3333-4444-777777777777}\nprocedure ParVariable\n",
}

SOURCES = {
    "userbase/acces/Acces.h":
        "RefPtr<IServiceEssai> ServiceEssai(TBase* ABase);\n"
        "bool ObtenirEssai(RefPtr<IServiceEssai>& AProxy);\n"
        "class TFrame {\n  RefPtr<IServiceEssai> FService;\n};\n",
    "userbase/acces/Acces.cpp":
        '#include "userbase/acces/Acces.h"\n'
        "void TFrame::Un() {\n"
        "  RefPtr<IServiceEssai> service = ServiceEssai(FBase);\n"
        "  service->ParVariable(1);\n"
        "  FService->ParMembre();\n"
        "  FBase->GetService<IServiceEssai>()->ParGabarit();\n"
        "  ServiceEssai(FBase)->ParFonction();\n"
        "  RefPtr<IServiceEssai> p;\n"
        "  if (ObtenirEssai(p)) p->ParArgument();\n"
        "  const auto lambda = [&] { return service.get(); };\n"
        "  lambda()->ParLambda();\n"
        "  auto* brut = static_cast<IServiceEssai*>(x.get());\n"
        "  brut->ParAuto();\n"
        "  Faire(&IServiceEssai::ParAdresse);\n"
        "  // service->DansUnCommentaire();\n"
        '  Ecrire("service->DansUnCommentaire()");\n'
        "  autre->SurUnAutreObjet();\n"
        "}\n",
    "userbase/login/Login.cpp":
        "void Deloguer(RefPtr<IServiceBase> ABase) {\n"
        "  RefPtr<IInterface> s = Liste->GetServiceDeGuid(IServiceEssai::IID);\n"
        "  ABase->SeDeloguer();\n"
        "}\n",
    # The server's side: it implements the interface.
    "userbase/serveur/ServiceEssai.cpp":
        "class TServiceEssai : public TAvecInterfaces<TServiceInvocable, IServiceEssai> {\n"
        "  void Relayer(RefPtr<IServiceEssai> s) { s->DansLeServeur(); }\n"
        "};\n",
    "tests/userbase/EssaiTest.cpp":
        "TEST(Essai, Un) { RefPtr<IServiceEssai> s; s->DansUnTest(); }\n",
    "demonstration/Demo.cpp":
        "void Demo(RefPtr<IServiceEssai> s) { s->DansUnTest(); }\n",
    "userbase/notifs/Notifs.cpp":
        "void N(RefPtr<INotifieurEssai> n) { n->ParVariable(); }\n",
}

ATTENDUS = {"ParVariable", "ParMembre", "ParGabarit", "ParFonction", "ParArgument", "ParLambda", "ParAuto",
            "ParAdresse", "SeDeloguer"}


def main():
    racine_projet = sys.argv[1]
    with tempfile.TemporaryDirectory() as racine:
        for chemin, texte in {**DECLARATIONS, **SOURCES}.items():
            os.makedirs(os.path.join(racine, os.path.dirname(chemin)), exist_ok=True)
            with open(os.path.join(racine, chemin), "w", encoding="utf-8") as f:
                f.write(texte)
        sortie, liste = os.path.join(racine, "out", "Appels.cpp"), os.path.join(racine, "out", "appels.txt")
        subprocess.run([sys.executable, os.path.join(racine_projet, "tools", "appels_console.py"), "--root", racine,
                        "--out", sortie, "--liste", liste], check=True)
        with open(liste, encoding="utf-8") as f:
            lignes = [l.split("\t") for l in f.read().splitlines()]
        trouves = {nom for nom, _ in lignes}
        attendus = {"IServiceEssai." + m for m in ATTENDUS}
        echecs = []
        if trouves != attendus:
            echecs.append("manquants %s, en trop %s" % (sorted(attendus - trouves), sorted(trouves - attendus)))
        appelants = dict(lignes)
        if appelants.get("IServiceEssai.SeDeloguer") != "userbase/login/Login":
            echecs.append("SeDeloguer appelé par %r" % appelants.get("IServiceEssai.SeDeloguer"))
        with open(sortie, encoding="utf-8") as f:
            cpp = f.read()
        # The call's arguments come from the context, and a change is told by its verb.
        for attendu in ('AContexte.Remplir(u"A", typeid(uint32_t), &A);', "s->ParVariable(A);",
                        '{u"IServiceEssai", u"ParVariable", u"{11111111-2222-3333-4444-666666666666}", false,'):
            if attendu not in cpp:
                echecs.append("absent du C++ : " + attendu)
        for e in echecs:
            print(e)
        return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
