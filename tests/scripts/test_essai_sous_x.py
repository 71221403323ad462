#!/usr/bin/env python3
"""One test of a GoogleTest program run at a real X server (Xvfb, no window
manager, as the scenarios run the console): the test drives it with xdotool
itself. Arguments: the program, the test's full name, then (optional) the
folder where the test keeps its pictures of the screen."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import essai_gtest_sous_x  # noqa: E402

PROGRAMME = None
ESSAI = None
CAPTURES = None


class EssaiSousX(unittest.TestCase):
    def test_sous_x(self):
        essai_gtest_sous_x(self, PROGRAMME, ESSAI, CAPTURES)


if __name__ == "__main__":
    PROGRAMME = sys.argv.pop(1)
    ESSAI = sys.argv.pop(1)
    if len(sys.argv) > 1:
        CAPTURES = sys.argv.pop(1)
    unittest.main()
