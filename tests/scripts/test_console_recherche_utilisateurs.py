#!/usr/bin/env python3
"""The users list's in-list search as a person uses it, on an X server of
its own (Xvfb): the demonstration server plays the console's controller
over TCP; the console, logged in to it, shows "Utilisateurs du réseau".
A user's row is clicked, the magnifier above the list's scroll bar opens
the search box, letters typed hide the other users; the magnifier clicked
once more while the box shows, then Escape closes the box: every user
shows again, and the magnifier opens the box again. The screenshots are
kept in OUTPUT_FOLDER (under the build folder).

    test_console_recherche_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import PointeurDecaleAuClic, ScenarioSurEcranX  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_recherche_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the users
# list's surname column and its magnifier, the first button of its bar.
COLONNE_NOM = 535
LOUPE = (1093, 169)


class RechercheDansLesUtilisateurs(PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES

    def test_la_loupe_apres_une_recherche_fermee(self):
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        tous = len(self.logins_de_la_base())
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])

        def lignes(image):
            return len(self.lignes(image, gx, gy))

        image, _ = self.capture_stable("7-utilisateurs-du-reseau", lambda i: lignes(i) == tous, 20,
                                       f"la liste ne montre pas les {tous} utilisateurs de la base")
        self.x.xdotool("windowactivate", "--sync", fenetre)
        # A user's row selected, then the search box opened and letters typed.
        self.cliquer(gx + COLONNE_NOM, gy + self.lignes(image, gx, gy)[2])
        self.capture_stable("8-ligne-choisie", lambda i: lignes(i) == tous, 10, "la liste a perdu des lignes")
        self.cliquer(gx + LOUPE[0], gy + LOUPE[1])
        self.capture("9-recherche-ouverte")
        self.taper("ma")
        # While the search box has the keyboard its caret blinks: the rows
        # are read once their band (below the box) is the same on two
        # pictures in a row, so that the count is that of "ma", not of "m".
        def bande_stable():
            avant = {"bande": None}

            def stable(image):
                bande = image[2][gy + self.LIGNES_LISTE.start:gy + self.LIGNES_LISTE.stop]
                pareille, avant["bande"] = bande == avant["bande"], bande
                return pareille
            return stable

        # The users whose login, surname or first name hold "ma", from the
        # server's base: before "a" is taken (or while the search box is still
        # empty) the list shows more.
        trouves = sum(any("ma" in (t or "").lower() for t in (login, nom, prenom))
                      for login, (nom, prenom, _) in self.utilisateurs_de_la_base().items())
        self.assertTrue(0 < trouves < tous, f"la base a {trouves} utilisateurs sur {tous} pour « ma »")
        stable = bande_stable()
        self.capture_stable("10-recherche-ma", lambda i: stable(i) and lignes(i) == trouves, 10,
                            "les lettres tapées n'ont pas filtré la liste", identiques=False)
        # The magnifier once more while the box shows, then Escape.
        self.cliquer(gx + LOUPE[0], gy + LOUPE[1])
        stable = bande_stable()
        self.capture_stable("11-loupe-encore", lambda i: stable(i) and lignes(i) == trouves, 10, "la liste a changé",
                            identiques=False)
        self.x.xdotool("key", "Escape")
        self.capture_stable("12-recherche-fermee", lambda i: lignes(i) == tous, 10,
                            f"la liste ne montre plus les {tous} utilisateurs après la fermeture de la recherche")
        # The magnifier opens the box again: typed letters filter the list.
        self.cliquer(gx + LOUPE[0], gy + LOUPE[1])
        self.taper("ma")
        stable = bande_stable()
        self.capture_stable("13-recherche-rouverte", lambda i: stable(i) and lignes(i) == trouves, 10,
                            "la loupe n'ouvre plus la recherche", identiques=False)
        self.x.xdotool("key", "Escape")
        self.capture_stable("14-recherche-refermee", lambda i: lignes(i) == tous, 10,
                            "la liste ne montre plus tous les utilisateurs")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
