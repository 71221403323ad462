#!/usr/bin/env python3
"""What the desktop cannot open, said in words, on an X server of its own
(Xvfb): the demonstration server started as scripts/run-console starts it,
the console logged in with the demonstration account. The desktop's handler
is the real xdg-open; the desktop it finds, under the scenario's home, has no
desktop environment and one program chosen for web links, PDF files and
folders, which notes what it is given and fails (a browser or a file manager
that cannot start).

On the server's tile, "Configuration" > "Accéder aux fichiers de
configuration de l'application ..." and "Assistance" > "Base de
connaissances" each hand their folder or page to xdg-open, and once its
program has failed the console says so in a box ("Ouverture impossible":
what could not be opened and what to do), closed with Return. No box comes
with a Windows code, and none is left unsaid: before, the folder opened
nothing and said nothing, and the page said «Impossible de lancer https://…
(2 - Le fichier spécifié est introuvable.)» without reaching xdg-open.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_ouvertures_impossibles.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import BureauEnEchec, MenusSurEcranX, ScenarioPasAPas, attendre, clair, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_ouvertures_impossibles.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window at 96 PPI: "Configuration" in the menu bar (from
# the top left corner), the banner's "Assistance" (from the top right one).
MENU_CONFIGURATION = (236, 9)
ASSISTANCE_SERVEUR = (-79, 12)
# "Accéder aux fichiers de configuration de l'application ..." among the
# entries of the server's "Configuration".
ENTREE_FICHIERS_DE_CONFIGURATION = 2
# "Base de connaissances", the answer after the forum in the assistance window, from
# its top left corner.
BASE_DE_CONNAISSANCES = (220, 150)

class OuverturesImpossibles(BureauEnEchec, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        self.bureau_en_echec()

    def test_le_dossier_et_la_page_que_le_bureau_n_ouvre_pas(self):
        self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-ouvertures-{os.getpid()}")
        self.lancer_console(CONSOLE)
        _, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # "Configuration" > "Accéder aux fichiers de configuration de l'application ...".
        avant = self.fenetres()
        self.cliquer(gx + MENU_CONFIGURATION[0], gy + MENU_CONFIGURATION[1])
        menu = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 10, self.echec("menu"))
        rectangle = self.x.geometrie(menu)
        image, _ = self.capture_stable(self.nom("configuration"), lambda i: len(self.articles(i, rectangle)) >= 4,
                                       10, "le menu « Configuration » ne s'est pas peint")
        y, actif, gauche, droite = self.articles(image, rectangle)[ENTREE_FICHIERS_DE_CONFIGURATION]
        self.assertTrue(actif, "« Accéder aux fichiers de configuration » est grisée")
        boites = set(self.x.fenetres("--name", "^Information - "))
        self.cliquer((gauche + droite) // 2, y)
        dossier = self.ouverture_impossible(self.nom("fichiers-de-configuration"), 0, boites)
        self.assertTrue(os.path.isdir(dossier), f"le bureau a reçu « {dossier} », qui n'est pas un dossier")

        # "Assistance" > "Base de connaissances".
        avant = self.fenetres()
        self.cliquer(gx + largeur + ASSISTANCE_SERVEUR[0], gy + ASSISTANCE_SERVEUR[1])
        fenetre = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 30, self.echec("assistance"))
        ax, ay, al, ah = self.x.geometrie(fenetre)
        self.capture_stable(self.nom("assistance"), lambda i: clair(pixel(i, ax + al // 2, ay + ah // 2)), 20,
                            "la fenêtre « Assistance » ne s'est pas peinte")
        boites = set(self.x.fenetres("--name", "^Information - "))
        self.cliquer(ax + BASE_DE_CONNAISSANCES[0], ay + BASE_DE_CONNAISSANCES[1])
        page = self.ouverture_impossible(self.nom("base-de-connaissances"), 1, boites)
        self.assertTrue(page.startswith("https://") and "page=AssistanceAideEnLigne" in page, page)
        self.x.xdotool("key", "Escape")
        attendre(lambda: fenetre not in self.fenetres(), 10, self.echec("assistance-reste"))

        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
