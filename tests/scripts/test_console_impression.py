#!/usr/bin/env python3
"""The users list of a controller holding several pages of users, reached as
a person reaches it, on an X server of its own (Xvfb): the demonstration
server plays the console's controller over TCP with 150 generated users
added to its base (--utilisateurs 150); the console is pointed at it and
logged in (ecran_x.ScenarioSurEcranX.console_sur_le_controleur), then
"Utilisateurs du réseau" is opened: the list fills with a row per user,
its context menu opens over a user's row, and End brings the last users
into view. The screenshots (windows laid over the root: pop-up menus) are
kept in OUTPUT_FOLDER (under the build folder).

Not played here: printing the list to a PDF file. The console offers no
way to print the users list: its bar has no print button and its context
menu no print entry (the list's items are "Modifier", the families, the
places, the status, the password and PIN items, the identifiers and
"Supprimer la sélection"); the print form of the printing subsystem
(TNVSkinFormImpression with its "PDF" output) is built and tested on its
own in tests/printing but opened by no screen of the console. The only
print from the users screens is the PIN letter ("Générer un PDF pour
l'imprimer"), which needs a user secured by a PIN code, and the
demonstration base holds none.

    test_console_impression.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_impression.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

UTILISATEURS_AJOUTES = 150
# The users list's first column (each row's status disc), the rows' span,
# and a place in the first user's row (main window, 96 PPI).
COLONNE_DISQUES = 381
LIGNES_LISTE = range(205, 640)
PREMIERE_LIGNE = (520, 224)


class ListeDesUtilisateursEnPlusieursPages(ScenarioSurEcranX):
    SORTIES = SORTIES
    COMPOSER = True

    def test_la_liste_des_utilisateurs_sur_plusieurs_pages(self):
        serveur, console, fenetre, (gx, gy, largeur, hauteur) = self.console_sur_le_controleur(
            SERVEUR, CONSOLE, ["--utilisateurs", str(UTILISATEURS_AJOUTES)])
        logins = self.logins_de_la_base()
        generes = [login for login in logins if login and login.startswith("utilisateur.")]
        self.assertEqual(len(generes), UTILISATEURS_AJOUTES, "la base ne tient pas les utilisateurs ajoutés")

        def disques(image):
            """The rows of the list whose first column holds a green disc (a user's row)."""
            lignes, avant = 0, False
            for y in LIGNES_LISTE:
                r, v, b = pixel(image, gx + COLONNE_DISQUES, gy + y)
                vert = v > 100 and r < 60 and b < 60
                lignes += vert and not avant
                avant = vert
            return lignes

        # "Utilisateurs du réseau": the list is full of users' rows, far fewer
        # than the base holds (several pages of them).
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        haut, _ = self.capture_stable("7-utilisateurs-du-reseau", lambda i: disques(i) >= 15, 30,
                                      "la liste ne s'est pas remplie d'utilisateurs")
        visibles = disques(haut)
        self.assertLess(visibles, len(logins), "toute la base tient sur un écran : pas de pages")

        # A user's row, then its context menu (a pop-up window of its own).
        self.cliquer(gx + PREMIERE_LIGNE[0], gy + PREMIERE_LIGNE[1])
        avant = set(self.x.fenetres("--name", ".*"))
        # (The pointer is there already: a --sync move to it would wait forever.)
        self.x.xdotool("click", "3")
        menu = attendre(lambda: set(self.x.fenetres("--name", ".*")) - avant, 10,
                        lambda: f"le menu de la liste ne s'est pas ouvert (capture : {self.capture('8-echec-menu')[1]})")
        self.capture_stable("8-menu-de-la-liste", lambda i: True, 10, "le menu ne s'est pas stabilisé")
        self.x.xdotool("key", "Escape")
        attendre(lambda: not (set(self.x.fenetres("--name", ".*")) & menu), 10,
                 lambda: f"le menu ne s'est pas fermé (capture : {self.capture('9-echec-menu-reste')[1]})")

        # End: the list's last rows come into view, another page than the first.
        self.x.xdotool("key", "End")
        bas, _ = self.capture_stable("9-fin-de-la-liste",
                                     lambda i: disques(i) >= 15 and i[2][gy + 205:gy + 640] != haut[2][gy + 205:gy + 640],
                                     20, "Fin n'a pas mené aux dernières lignes de la liste")

        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
