#!/usr/bin/env python3
"""A test of the console's test program under real X input (xdotool on
Xvfb, no window manager, as the scenarios run the console), run on the X
server this script starts: by default the publication's IP address list (a
double click on "Nouveau", the address typed, Return adds it; Escape leaves
the list as it was); another test when its name is given.

    test_liste_adresses_ip_x.py TEST_PROGRAM [SUITE.TEST]"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import essai_gtest_sous_x  # noqa: E402

PROGRAMME = None
ESSAI = "FrameParametresPublication.SousXUnDoubleClicSurNouveauPuisRetourAjouteLAdresse"


class ListeAdressesIpSousX(unittest.TestCase):
    def test_double_clic_sur_nouveau(self):
        essai_gtest_sous_x(self, PROGRAMME, ESSAI)


if __name__ == "__main__":
    PROGRAMME = sys.argv.pop(1)
    if len(sys.argv) > 1:
        ESSAI = sys.argv.pop(1)
    unittest.main()
