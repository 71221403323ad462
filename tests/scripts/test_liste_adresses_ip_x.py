#!/usr/bin/env python3
"""A test of the console's test program under real X input (xdotool on
Xvfb, no window manager, as the scenarios run the console), run on the X
server this script starts: by default the publication's IP address list (a
double click on "Nouveau", the address typed, Return adds it; Escape leaves
the list as it was); another test when its name is given.

    test_liste_adresses_ip_x.py TEST_PROGRAM [SUITE.TEST]"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ServeurX  # noqa: E402

PROGRAMME = None
ESSAI = "FrameParametresPublication.SousXUnDoubleClicSurNouveauPuisRetourAjouteLAdresse"


class ListeAdressesIpSousX(unittest.TestCase):
    def test_double_clic_sur_nouveau(self):
        serveur = ServeurX()
        try:
            env = serveur.env(os.environ)
            env["QT_QPA_PLATFORM"] = "xcb"
            resultat = subprocess.run([PROGRAMME, "--gtest_filter=" + ESSAI], env=env, capture_output=True,
                                      text=True, timeout=120)
        finally:
            serveur.arreter()
        sortie = resultat.stdout + resultat.stderr
        self.assertIn("[  PASSED  ] 1 test", resultat.stdout, sortie)
        self.assertNotIn("SKIPPED", resultat.stdout, sortie)
        self.assertEqual(resultat.returncode, 0, sortie)


if __name__ == "__main__":
    PROGRAMME = sys.argv.pop(1)
    if len(sys.argv) > 1:
        ESSAI = sys.argv.pop(1)
    unittest.main()
