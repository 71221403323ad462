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
import glob
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI.
RADIO_CONTROLEUR = (380, 156)
ADRESSE_CONTROLEUR = (513, 206)
PORT_CONTROLEUR = (683, 206)
BOUTON_SE_CONNECTER = (557, 121)
ONGLET_UTILISATEURS = (260, 257)
# The users list's first column (each row's status disc) and the rows' span.
COLONNE_DISQUES = 381
LIGNES_LISTE = range(205, 640)


class UtilisateursDuControleur(ScenarioSurEcranX):
    SORTIES = SORTIES

    def cliquer(self, x, y, fois=1):
        self.x.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", str(fois), "--delay", "80", "1")

    def fenetre_principale(self):
        """The console's main window once it shows: its id and geometry."""
        def trouvee():
            for fenetre in self.x.fenetres("--class", "norvane"):
                geometrie = self.x.geometrie(fenetre)
                if geometrie[2] > 600:
                    return fenetre, geometrie
            return None

        return attendre(trouvee, 15, lambda: "la fenêtre principale de la console ne s'est pas affichée "
                                             f"(capture : {self.capture('0-echec-pas-de-fenetre')[1]})")

    def fichier(self, nom):
        fichiers = glob.glob(os.path.join(self.racine.name, "**", nom), recursive=True)
        return fichiers[0] if fichiers else None

    def logins_de_la_base(self):
        """The logins of the server's kept user base."""
        chemin = self.fichier("base-utilisateurs.xml")
        if not chemin:
            return []
        try:
            racine = ET.parse(chemin).getroot()
        except (ET.ParseError, OSError):
            return []
        return [u.get("login") for u in racine.iterfind("UTILISATEURS/UTILISATEUR")]

    def journal_du_serveur(self):
        chemin = self.fichier("etat-demonstration.xml")
        if not chemin:
            return ""
        with open(chemin, encoding="utf-8", errors="replace") as f:
            return f.read()

    def test_le_controleur_par_son_adresse_puis_ses_utilisateurs(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-controleur-{os.getpid()}",
                                    "--port-tcp", "0", "--port-udp", "0", "--sans-annonce",
                                    "--genre-tcp", "controleur"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        champs = annonce.split()
        self.assertEqual(len(champs), 5, f"le serveur de démonstration n'écoute pas en TCP : {annonce!r}")
        port = champs[4]
        logins = self.logins_de_la_base()
        self.assertIn("gestionnaire", logins)

        journal_console = open(os.path.join(SORTIES, "console.log"), "wb")
        self.addCleanup(journal_console.close)
        console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal_console,
                                   stderr=subprocess.STDOUT)
        self.processus.append(console)
        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()

        def blanc(image, point):
            return min(pixel(image, gx + point[0], gy + point[1])) >= 245

        # The controller client opens on its connection parameters: a direct
        # connection to a server is chosen, the controller's block is grey.
        self.capture_stable("1-parametres-de-connexion", lambda i: not blanc(i, ADRESSE_CONTROLEUR), 20,
                            "les paramètres de connexion ne se sont pas affichés")
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + RADIO_CONTROLEUR[0], gy + RADIO_CONTROLEUR[1])
        self.capture_stable("2-connexion-au-controleur", lambda i: blanc(i, ADRESSE_CONTROLEUR), 10,
                            "« Connexion au contrôleur » n'a pas rendu son adresse modifiable")
        self.cliquer(gx + ADRESSE_CONTROLEUR[0], gy + ADRESSE_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.x.xdotool("type", "--delay", "15", "127.0.0.1")
        self.cliquer(gx + PORT_CONTROLEUR[0], gy + PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.x.xdotool("type", "--delay", "15", port)
        self.x.xdotool("key", "Tab")
        self.capture("3-adresse-et-port")
        self.cliquer(gx + BOUTON_SE_CONNECTER[0], gy + BOUTON_SE_CONNECTER[1])

        # The controller answers: its "Connexion" dialog takes the account.
        dialogue = attendre(lambda: self.x.fenetres("--name", "^Connexion$"), 20,
                            lambda: "le contrôleur n'a pas demandé de connexion (capture : "
                                    f"{self.capture('4-echec-pas-de-connexion')[1]})")[0]
        # (Under Xvfb this dialog takes the keys but its window stays black on
        # the screenshots: not checked on screen here.)
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.capture("4-connexion")
        self.x.xdotool("type", "--delay", "15", "gestionnaire")
        self.x.xdotool("key", "Tab")
        self.x.xdotool("type", "--delay", "15", "secret")
        self.capture("5-compte-saisi")
        self.x.xdotool("key", "Return")
        attendre(lambda: "Connexion au contrôleur : gestionnaire" in self.journal_du_serveur(), 20,
                 lambda: "le serveur n'a pas noté la connexion au contrôleur (capture : "
                         f"{self.capture('6-echec-login')[1]})")
        attendre(lambda: not self.x.fenetres("--name", "^Connexion$"), 10, "le dialogue de connexion est resté")

        # "Utilisateurs du réseau": one row, with its status disc, per user of the kept base.
        self.cliquer(gx + ONGLET_UTILISATEURS[0], gy + ONGLET_UTILISATEURS[1])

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
