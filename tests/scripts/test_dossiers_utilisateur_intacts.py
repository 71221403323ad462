#!/usr/bin/env python3
"""No test writes into the user's own folders. The test programs and the
screen scenarios are run here under a home that stands for the user's
(a fresh folder, no XDG variable, as a desktop session has it) and that
home must stay empty:

- test programs whose tests accept Qt's file dialog (which keeps its
  history in ~/.config/QtProject.conf) and save files through it, each with
  the filter given;
- a scenario as the others run: the demonstration server and the console
  started by ecran_x, the login typed. Their environment (read in /proc)
  points HOME and XDG_CONFIG_HOME under the scenario's settings root, and
  whatever the script starts with its own environment has a home of the
  script's.

    test_dossiers_utilisateur_intacts.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER PROGRAM=FILTER...
"""
import os
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) < 5:
    sys.exit("usage: test_dossiers_utilisateur_intacts.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER PROGRAM=FILTER...")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]
PROGRAMMES = [argument.split("=", 1) for argument in sys.argv[4:]]

# The user's home as this script was given it: a sentinel folder instead,
# taken before ecran_x gives the script a home of its own.
SENTINELLE = tempfile.TemporaryDirectory(prefix="norvane-maison-utilisateur-")
ENV_UTILISATEUR = {cle: valeur for cle, valeur in os.environ.items() if not cle.startswith("XDG_")}
ENV_UTILISATEUR.update(HOME=SENTINELLE.name)
os.environ.clear()
os.environ.update(ENV_UTILISATEUR)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioPasAPas  # noqa: E402


def contenu_de_la_sentinelle():
    trouves = []
    for dossier, sous_dossiers, fichiers in os.walk(SENTINELLE.name):
        trouves += [os.path.relpath(os.path.join(dossier, nom), SENTINELLE.name) for nom in sous_dossiers + fichiers]
    return sorted(trouves)


def environnement(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        paires = [v.decode("utf-8", "replace").partition("=") for v in f.read().split(b"\0") if v]
    return {cle: valeur for cle, _, valeur in paires}


class DossiersDeLUtilisateurIntacts(ScenarioPasAPas):
    SORTIES = SORTIES

    def test_1_les_programmes_de_test_gardent_leurs_fichiers_chez_eux(self):
        for programme, filtre in PROGRAMMES:
            with self.subTest(programme=os.path.basename(programme), filtre=filtre):
                r = subprocess.run([programme, "--gtest_filter=" + filtre], env=dict(ENV_UTILISATEUR),
                                   capture_output=True, text=True, timeout=300)
                self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-3000:])
                self.assertNotIn("[  PASSED  ] 0 tests", r.stdout)
                self.assertEqual(contenu_de_la_sentinelle(), [], "un programme de test a écrit chez l'utilisateur")

    def test_2_un_scenario_garde_la_console_et_le_serveur_chez_lui(self):
        self.assertNotEqual(os.environ["HOME"], SENTINELLE.name, "le script garde la maison de l'utilisateur")
        serveur = self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-dossiers-{os.getpid()}")
        self.lancer_console(CONSOLE)
        self.identification("identification")
        self.fenetre_principale()
        racine = os.path.realpath(self.racine.name)
        for nom, processus in (("le serveur", serveur), ("la console", self.console)):
            env = environnement(processus.pid)
            for cle in ("HOME", "XDG_CONFIG_HOME", "NORVANE_ROOT"):
                self.assertTrue(os.path.realpath(env.get(cle, "")).startswith(racine),
                                f"{nom} a {cle}={env.get(cle)!r}, hors de la racine du scénario {racine}")
        self.arreter_processus()
        self.assertEqual(contenu_de_la_sentinelle(), [], "le scénario a écrit chez l'utilisateur")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
