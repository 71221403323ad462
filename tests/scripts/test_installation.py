#!/usr/bin/env python3
"""The console as installed: `cmake --install` under a prefix puts the
programs in bin, their resources in share/norvane-console, the desktop entry
and its icons where the desktop and the console look for them; the package
names the libraries that no link names (those loaded on first use). The
package itself is checked by test_paquet_debian.py.

    test_installation.py BUILD_FOLDER
"""
import configparser
import os
import re
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) != 2:
    sys.exit("usage: test_installation.py BUILD_FOLDER")
BUILD = sys.argv[1]


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dossier = tempfile.TemporaryDirectory()
        cls.prefixe = cls.dossier.name
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefixe], check=True, capture_output=True,
                       timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.dossier.cleanup()

    def chemin(self, *parties):
        return os.path.join(self.prefixe, *parties)

    def test_programmes_dans_bin_ressources_dans_share(self):
        for programme in ("norvane-console", "norvane-demo"):
            self.assertTrue(os.access(self.chemin("bin", programme), os.X_OK), programme)
        # Only programs in bin: the console reads its resources and its
        # distribution, by its name, from its data folder.
        self.assertEqual(sorted(os.listdir(self.chemin("bin"))), ["norvane-console", "norvane-demo"])
        self.assertGreater(os.path.getsize(self.chemin("share", "norvane-console", "norvane-console.nvres")), 0)
        with open(self.chemin("share", "norvane-console", "norvane-console.distrib"), encoding="utf-8") as f:
            self.assertIn("PAYSDISTRIBUTION=", f.read())

    def test_entree_du_bureau_et_icone(self):
        entree = configparser.ConfigParser(interpolation=None)
        entree.optionxform = str
        entree.read(self.chemin("share", "applications", "norvane-console.desktop"), encoding="utf-8")
        bureau = entree["Desktop Entry"]
        self.assertEqual(bureau["Type"], "Application")
        self.assertTrue(os.access(self.chemin("bin", bureau["Exec"].split()[0]), os.X_OK))
        icone = self.chemin("share", "icons", "hicolor", "32x32", "apps", bureau["Icon"] + ".png")
        with open(icone, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        # Every other size a desktop shows, from the scalable drawing.
        with open(self.chemin("share", "icons", "hicolor", "scalable", "apps", bureau["Icon"] + ".svg"),
                  encoding="utf-8") as f:
            self.assertIn("<svg", f.read())

    def test_les_bibliotheques_chargees_a_l_usage_sont_des_dependances_du_paquet(self):
        with open(os.path.join(BUILD, "CPackConfig.cmake"), encoding="utf-8") as f:
            config = f.read()
        dependances = re.search(r'set\(CPACK_DEBIAN_PACKAGE_DEPENDS "([^"]*)"\)', config).group(1)
        # xdg-utils: xdg-open, which opens the links, documents and folders.
        for paquet in ("libcurl4", "libqpdf29", "qt6-qpa-plugins", "xdg-utils"):
            self.assertIn(paquet, dependances)
        # Nothing the installed console needs at start is missing.
        ldd = subprocess.run(["ldd", self.chemin("bin", "norvane-console")], capture_output=True, text=True,
                             check=True).stdout
        self.assertNotIn("not found", ldd)
        self.assertNotIn("libcurl", ldd)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
