#!/usr/bin/env python3
"""Every tile and tab of the console as a newcomer meets them from
scripts/run-console, on an X server of its own (Xvfb): the demonstration
server started as that script starts it (its data server and, beside it,
its controller, on ports of its own here), the console asking for its login
at once (the demonstration account). The web-publication server's five tabs
are opened in turn, "Mise à jour automatique" showing its server's update
settings; then the tile "Gestion des plannings", pointed at the
demonstration's controller ("Connexion au contrôleur", its address and
port, "Se connecter", the demonstration account in its "Connexion"
dialog): its "Liste des plannings" shows the base's data server and its
two publications, its "Utilisateurs du réseau" the base's users. The
screenshots are kept in OUTPUT_FOLDER (under the build folder); the user's
guide takes its pictures of the tiles from them.

    test_console_demonstration_complete.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (LOGIN, LOGIN_SERVEUR, ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y, TUILE_DEMONSTRATION,  # noqa: E402
                     TUILE_PLANNINGS, PointeurDecaleAuClic, ScenarioSurEcranX, lire_ligne, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_demonstration_complete.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

COMPTE, MOT_DE_PASSE = "demo", "demonstration"
# Places in the main window (from its top left corner) at 96 PPI, besides
# the tiles and tabs ecran_x knows: the tabs' names, the tab's content.
ONGLETS_SERVEUR = ["parametres-de-connexion", "parametres-de-publication", "mise-a-jour-automatique",
                   "journal-des-operations", "administration-a-distance"]
CONTENU = (370, 110, 1090, 700)
# The list of publications' "Nom" column, below its header.
COLONNE_NOM_PLANNINGS = (370, 172, 640, 640)


class DemonstrationComplete(PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES

    def lignes_de_texte(self, image, zone=CONTENU):
        """The runs of rows of the tab's content (or of that zone of it) that
        hold a dark pixel (its texts and its controls' edges)."""
        gx, gy = self.g[:2]
        x0, y0, x1, y1 = zone
        lignes, dans = 0, False
        for y in range(gy + y0, min(gy + y1, len(image[2]))):
            sombre = any(sum(pixel(image, x, y)) < 200 for x in range(gx + x0, gx + x1, 3))
            if sombre and not dans:
                lignes += 1
            dans = sombre
        return lignes

    def onglet(self, rang, nom, condition, message, delai=20):
        gx, gy = self.g[:2]
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS)
        return self.capture_stable(nom, condition, delai, message)

    def test_chaque_tuile_et_chaque_onglet(self):
        # As scripts/run-console starts it: announced, with its controller.
        demonstration = subprocess.Popen(
            [SERVEUR, "--tube", f"norvane-demonstration-complete-{os.getpid()}", "--port-tcp", "0",
             "--port-controleur", "0", "--port-udp", "0"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        self.assertTrue(annonce.split()[-1].startswith("controleur="), annonce)
        port_controleur = annonce.split()[-1].partition("=")[2]
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal, stderr=subprocess.STDOUT)
        self.processus.append(console)

        # The login, asked at once.
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, "0-echec-login-pas-demande")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.capture("0-identification")
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, "0-echec-login")
        fenetre, self.g = self.fenetre_principale()

        # The web-publication server's tabs, each showing its content;
        # "Mise à jour automatique" its server's update settings, not a blank panel.
        for rang, nom in enumerate(ONGLETS_SERVEUR):
            self.onglet(rang, f"1-{rang + 1}-{nom}", lambda i: self.lignes_de_texte(i) >= 2,
                        f"l'onglet « {nom} » ne montre pas son contenu")

        # "Gestion des plannings", pointed at the demonstration's controller.
        gx, gy = self.g[:2]
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])

        def blanc(image, point):
            return min(pixel(image, gx + point[0], gy + point[1])) >= 245

        # Its first tab, "Paramètres de connexion" (the tile shows none chosen
        # while it is not connected).
        self.onglet(0, "2-1-gestion-des-plannings", lambda i: not blanc(i, self.ADRESSE_CONTROLEUR),
                    "les paramètres de connexion de « Gestion des plannings » ne se sont pas affichés")
        self.cliquer(gx + self.RADIO_CONTROLEUR[0], gy + self.RADIO_CONTROLEUR[1])
        self.capture_stable("2-2-connexion-au-controleur", lambda i: blanc(i, self.ADRESSE_CONTROLEUR), 10,
                            "« Connexion au contrôleur » n'a pas rendu son adresse modifiable")
        self.adresse_du_controleur(gx, gy, port_controleur)
        self.capture("2-3-adresse-et-port")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        dialogue, _ = self.fenetre_nommee("Connexion", 20, "2-4-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.capture("2-4-connexion")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, "2-5-echec-connexion-restee")

        # "Liste des plannings": the data server "SRV-LYCEE" (its icon and its
        # name, three runs) and, under it, its two publications (a run each).
        self.onglet(1, "2-5-liste-des-plannings", lambda i: self.lignes_de_texte(i, COLONNE_NOM_PLANNINGS) >= 5,
                    "« Liste des plannings » ne montre pas le serveur de données et ses deux publications")
        # "Utilisateurs du réseau": one row per user of the base.
        logins = self.logins_de_la_base()
        self.assertIn(COMPTE, logins)
        gx, gy = self.g[:2]
        self.onglet(2, "2-6-utilisateurs-du-reseau", lambda i: len(self.lignes(i, gx, gy)) == len(logins),
                    f"« Utilisateurs du réseau » ne montre pas les {len(logins)} utilisateurs de la base")

        # Back to the demonstration server: its tabs, still logged in.
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        self.capture_stable("3-retour-au-serveur", lambda i: self.lignes_de_texte(i) >= 2, 20,
                            "le serveur de démonstration ne montre plus ses onglets")
        self.assertFalse(self.x.fenetres("--name", f"^({LOGIN}|Connexion)$"), "un login est revenu")
        self.assertIsNone(demonstration.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
