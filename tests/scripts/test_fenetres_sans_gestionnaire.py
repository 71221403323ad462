#!/usr/bin/env python3
"""On an X display without a window manager (Xvfb, as the scenarios run the
console), a form keeps the size it was given, and keys typed while a wait
keeps a form disabled reach its field afterwards: the form library's window
tests run on their own Xvfb instead of the offscreen platform."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ServeurX  # noqa: E402

PROGRAMME = None


class FenetresSansGestionnaire(unittest.TestCase):
    def test_une_fiche_garde_sa_taille(self):
        serveur = ServeurX()
        try:
            env = serveur.env(os.environ)
            env["QT_QPA_PLATFORM"] = "xcb"
            resultat = subprocess.run([PROGRAMME, "--gtest_filter=Fenetre.UneFicheMontreeGardeLaTailleDonnee:"
                                                   "Fenetre.LesTouchesTapeesPendantQueLaFicheEstDesactiveeArriventApres"],
                                      env=env, capture_output=True, text=True)
        finally:
            serveur.arreter()
        self.assertIn("[  PASSED  ] 2 tests", resultat.stdout, resultat.stdout + resultat.stderr)
        self.assertEqual(resultat.returncode, 0, resultat.stdout + resultat.stderr)


if __name__ == "__main__":
    PROGRAMME = sys.argv.pop(1)
    unittest.main()
