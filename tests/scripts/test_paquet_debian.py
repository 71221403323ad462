#!/usr/bin/env python3
"""The Debian package as Debian checks it: made by cpack from the build
folder (into a folder of the test's own), then

- lintian finds no error and no warning in it (its copyright file, its
  changelog, the manual pages of its two programs, nothing but programs in
  /usr/bin), and not one of its notes on hardening either: both programs
  built with Debian's hardening flags (the C library's checked functions,
  relocations read-only and bound at start);
- Debian 12's desktop-file-validate finds nothing to say of its desktop entry;
- unpacked into a temporary root (dpkg -x), its data files are under
  /usr/share/norvane-console, its icons at 32 pixels and scalable, and the
  console it holds, started from there on an X server of its own (Xvfb),
  finds its resources there: its main window shows, not "Installation
  incorrecte".

The screenshot is kept in OUTPUT_FOLDER (under the build folder).

    test_paquet_debian.py BUILD_FOLDER OUTPUT_FOLDER
"""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, clair, pixel  # noqa: E402

if len(sys.argv) != 4 or sys.argv[3] not in ("durci", "non-durci"):
    sys.exit("usage: test_paquet_debian.py BUILD_FOLDER OUTPUT_FOLDER durci|non-durci")
BUILD, SORTIES = sys.argv[1], sys.argv[2]
# Whether the build folder compiles the programs with the hardening flags:
# not under a sanitizer, whose run-time the checked functions would bypass.
DURCI = sys.argv[3] == "durci"

# The main window's caption, from the console's resources.
TITRE = "Administration Service web TESSARO"
# The package made and unpacked (setUpModule).
PAQUET = {}


def setUpModule():
    """The package made once, and unpacked, for every check."""
    PAQUET["dossier"] = dossier = tempfile.TemporaryDirectory(prefix="norvane-paquet-")
    fabrication = subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", dossier.name],
                                 capture_output=True, text=True, timeout=600)
    if fabrication.returncode != 0:
        raise AssertionError("cpack : " + fabrication.stdout[-3000:] + fabrication.stderr[-3000:])
    paquets = glob.glob(os.path.join(dossier.name, "*.deb"))
    if len(paquets) != 1:
        raise AssertionError(f"cpack n'a pas fait un paquet : {paquets}")
    PAQUET["deb"] = paquets[0]
    PAQUET["racine"] = os.path.join(dossier.name, "racine")
    subprocess.run(["dpkg", "-x", paquets[0], PAQUET["racine"]], check=True, timeout=120)


def tearDownModule():
    PAQUET["dossier"].cleanup()


def installe(*parties):
    """A path of the package unpacked, under its /usr."""
    return os.path.join(PAQUET["racine"], "usr", *parties)


def lintian():
    """lintian's verdict on the package, its notes ("I:") included: one run for every check."""
    if "lintian" not in PAQUET:
        PAQUET["lintian"] = subprocess.run(["lintian", "--display-info", "--tag-display-limit", "0", PAQUET["deb"]],
                                           capture_output=True, text=True, timeout=600)
    return PAQUET["lintian"]


class PaquetDebian(unittest.TestCase):
    def test_lintian_ne_trouve_ni_erreur_ni_avertissement(self):
        r = lintian()
        etiquettes = [ligne for ligne in r.stdout.splitlines() if ligne[:2] in ("E:", "W:")]
        self.assertEqual(etiquettes, [], r.stdout + r.stderr)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_lintian_ne_note_rien_du_durcissement_des_programmes(self):
        # hardening-no-fortify-functions, -no-bindnow, -no-relro, -no-pie: on either program.
        if not DURCI:
            self.skipTest("programs built with a sanitizer, without the hardening flags")
        r = lintian()
        notes = [ligne for ligne in r.stdout.splitlines() if ": hardening-" in ligne]
        self.assertEqual(notes, [], r.stdout + r.stderr)

    def test_l_entree_du_bureau_est_valide(self):
        entree = installe("share", "applications", "norvane-console.desktop")
        r = subprocess.run(["desktop-file-validate", entree], capture_output=True, text=True, timeout=60)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))

    def test_les_programmes_dans_bin_leurs_donnees_dans_share(self):
        self.assertEqual(sorted(os.listdir(installe("bin"))), ["norvane-console", "norvane-demo"])
        donnees = installe("share", "norvane-console")
        self.assertEqual(sorted(os.listdir(donnees)), ["console_langues.nvres", "norvane-console.distrib",
                                                    "norvane-console.lng", "norvane-console.nvres"])
        self.assertGreater(os.path.getsize(os.path.join(donnees, "norvane-console.nvres")), 0)
        for icone in (("32x32", "norvane-console.png"), ("scalable", "norvane-console.svg")):
            self.assertTrue(os.path.isfile(installe("share", "icons", "hicolor", icone[0], "apps", icone[1])),
                            icone)
        for page in ("norvane-console.1.gz", "norvane-demo.1.gz"):
            self.assertTrue(os.path.isfile(installe("share", "man", "man1", page)), page)



class ConsoleInstallee(ScenarioSurEcranX):
    SORTIES = SORTIES

    def test_la_console_installee_trouve_ses_ressources_et_demarre(self):
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        console = subprocess.Popen([installe("bin", "norvane-console")], env=self.x.env(self.env),
                                   stdout=journal, stderr=subprocess.STDOUT)
        self.processus.append(console)

        def fenetre():
            for f in self.x.fenetres("--class", "norvane"):
                if self.x.xdotool("getwindowname", f) == TITRE:
                    return f
            return None

        def echec():
            with open(os.path.join(self.SORTIES, "console.log"), encoding="utf-8", errors="replace") as f:
                sortie = f.read()
            return (f"la fenêtre principale ne s'est pas affichée (fenêtres : {self.noms_des_fenetres()}, "
                    f"sortie : {sortie[-2000:]!r}, capture : {self.capture('echec')[1]})")

        principale = attendre(fenetre, 30, echec)
        x, y, largeur, _ = self.x.geometrie(principale)
        self.capture_stable("console-installee", lambda i: clair(pixel(i, x + largeur // 2, y + 5)), 20,
                            "la fenêtre principale ne s'est pas peinte")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")
        with open(os.path.join(self.SORTIES, "console.log"), encoding="utf-8", errors="replace") as f:
            self.assertNotIn("Installation incorrecte", f.read())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
