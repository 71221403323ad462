#!/usr/bin/env python3
"""The users of the network as a person reaches them, on an X server of its
own (Xvfb): the demonstration server plays the console's controller over
TCP (--genre-tcp controleur); the console, in its ordinary installation,
opens on its controller client's "Paramètres de connexion"; the person
chooses "Connexion au contrôleur", types the address and the port the
server printed, clicks "Se connecter", types the controller's account in
the "Connexion" dialog, then opens "Utilisateurs du réseau": the list shows
one row per user of the server's kept user base. The screenshots are kept
in OUTPUT_FOLDER (under the build folder).

Not yet played here (the rest of the users scenario): creating a user
through the creation row, renaming it, resetting its password, deleting it
and the supervisor's protection on screen; the server's side of each is
tested in tests/demonstration, the list's in tests/userscreens.

    test_console_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The users list's first column (each row's status disc) and the rows' span.
COLONNE_DISQUES = 381
LIGNES_LISTE = range(205, 640)


class UtilisateursDuControleur(ScenarioSurEcranX):
    SORTIES = SORTIES

    def logins_de_la_base(self):
        """The logins of the server's kept user base."""
        chemin = self.fichier_de_la_racine("base-utilisateurs.xml")
        if not chemin:
            return []
        try:
            racine = ET.parse(chemin).getroot()
        except (ET.ParseError, OSError):
            return []
        return [u.get("login") for u in racine.iterfind("UTILISATEURS/UTILISATEUR")]

    def test_le_controleur_par_son_adresse_puis_ses_utilisateurs(self):
        serveur, console, fenetre, (gx, gy, largeur, hauteur) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        logins = self.logins_de_la_base()
        self.assertIn("gestionnaire", logins)

        # "Utilisateurs du réseau": one row, with its status disc, per user of the kept base.
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])

        def disques(image):
            """The rows of the list whose first column holds a green disc (a user's row)."""
            lignes, avant = 0, False
            for y in LIGNES_LISTE:
                r, v, b = pixel(image, gx + COLONNE_DISQUES, gy + y)
                vert = v > 100 and r < 60 and b < 60
                lignes += vert and not avant
                avant = vert
            return lignes

        self.capture_stable("7-utilisateurs-du-reseau", lambda i: disques(i) == len(logins), 20,
                            f"la liste ne montre pas les {len(logins)} utilisateurs de la base")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
