#!/usr/bin/env python3
"""One test of a GoogleTest program run at a real X server (Xvfb, no window
manager, as the scenarios run the console): the test drives it with xdotool
itself. Arguments: the program, then the test's full name."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ServeurX  # noqa: E402

PROGRAMME = None
ESSAI = None


class EssaiSousX(unittest.TestCase):
    def test_sous_x(self):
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
    ESSAI = sys.argv.pop(1)
    unittest.main()
