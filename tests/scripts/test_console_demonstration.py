#!/usr/bin/env python3
"""The console checked as a person would use it: on an X server of its own
(Xvfb), the demonstration server and the console start; the main window
asks for the server's login as soon as it finds it; the demonstration
account is typed (synthetic X input, xdotool); the main window shows the
server's tile, which is clicked, and its tabs, one of which is opened.
A server that does not answer yet when the console starts (a busy machine)
has its login asked once it answers.
The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_demonstration.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import subprocess
import xml.etree.ElementTree as ET
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import groupes_d_icones, LOGIN, LOGIN_SERVEUR, ScenarioSurEcranX, attendre, clair, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_demonstration.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]


def saisir_compte_demonstration(scenario, dialogue, capturer):
    """The demonstration account typed in the login dialog, pictured by `capturer`, then Return."""
    scenario.x.xdotool("windowactivate", "--sync", dialogue)
    scenario.x.xdotool("type", "--delay", "15", "demo")
    scenario.x.xdotool("key", "Tab")
    scenario.x.xdotool("type", "--delay", "15", "demonstration")
    capturer()
    scenario.x.xdotool("key", "Return")


class ConsoleEtServeurDeDemonstration(ScenarioSurEcranX):
    SORTIES = SORTIES

    def test_le_login_puis_la_tuile_du_serveur_puis_ses_onglets(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-essai-{os.getpid()}"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")

        journal_console = open(os.path.join(SORTIES, "console.log"), "wb")
        self.addCleanup(journal_console.close)
        console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal_console,
                                   stderr=subprocess.STDOUT)
        self.processus.append(console)

        # The console finds the demonstration server (the only local server)
        # and asks for its login at once, naming it: the demonstration account is typed.
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 15,
                            lambda: "le login du serveur n'a pas été demandé (capture : "
                                    f"{self.capture('1-echec-pas-de-login')[1]})")[0]
        self.assertEqual(self.x.xdotool("getwindowname", dialogue), "Identification - Serveur de démonstration")
        saisir_compte_demonstration(self, dialogue, lambda: self.capture("1-login-saisi"))
        attendre(lambda: not self.x.fenetres("--name", f"^{LOGIN}$"), 10,
                 lambda: f"le login n'a pas abouti (capture : {self.capture('1-echec-login')[1]})")
        # The server saw the demonstration account's login (its journal is kept in its folder).
        etat = os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")
        attendre(lambda: os.path.exists(etat) and "Connexion : demo" in open(etat, encoding="utf-8").read(), 10,
                 lambda: "le serveur n'a pas consigné le login du compte de démonstration (capture : "
                         f"{self.capture('1-echec-consignation')[1]})")
        # The login call carried the console's interface languages (French,
        # its language module's own), which the server ran it in.
        connexions = [o for o in ET.parse(etat).getroot().iterfind("JOURNAL/OPERATION") if o.text == "Connexion : demo"]
        self.assertEqual([o.get("langues") for o in connexions], ["fr-FR"])

        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()
        # What of the window is on the screen.
        largeur, hauteur = min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy)

        # The server bar is the window's left strip, its background the
        # colour at its foot; the selected tile is the light block in it:
        # the demonstration server's, made active when it was found.
        def bande(image):
            fond = pixel(image, gx + 2, gy + hauteur - 3)
            droite = gx
            while droite < gx + largeur // 2 and pixel(image, droite, gy + hauteur - 3) == fond:
                droite += 1
            lignes = [y for y in range(gy, gy + hauteur - 3) if clair(pixel(image, gx + 3, y))]
            return (droite, lignes) if lignes and droite > gx + 40 else None

        image, capture_tuile = self.capture_stable(
            "2-fenetre-principale-tuile-du-serveur", bande, 15,
            "la tuile du serveur de démonstration n'est pas sur la barre des serveurs")
        droite_barre, lignes_tuile = bande(image)
        self.assertLess(lignes_tuile[-1] - lignes_tuile[0], 120,
                        f"la tuile sélectionnée n'a pas la hauteur d'une tuile (capture : {capture_tuile})")

        # The tile, clicked as a person would (already the active one, it stays so).
        centre_tuile = (gx + (droite_barre - gx) // 2, (lignes_tuile[0] + lignes_tuile[-1]) // 2)
        self.x.xdotool("mousemove", "--sync", str(centre_tuile[0]), str(centre_tuile[1]), "click", "1")

        # The server's tabs: a column of icons right of the bar.
        colonne = droite_barre + 27

        def onglets(image):
            groupes = groupes_d_icones(image, droite_barre + 14, droite_barre + 44, gy + 40, gy + hauteur - 3)
            return groupes if len(groupes) >= 4 else None

        image, capture_onglets = self.capture_stable(
            "3-onglets-du-serveur", onglets, 10, "les onglets du serveur ne sont pas affichés")
        # The last tab ("Administration à distance") opened as a person would:
        # the open tab's background colours a point of it above its icon.
        dernier = onglets(image)[-1]
        y_onglet = (dernier[0] + dernier[1]) // 2
        temoin = (colonne + 60, dernier[0] - 3)
        fond_avant = pixel(image, *temoin)
        self.x.xdotool("mousemove", "--sync", str(colonne + 60), str(y_onglet), "click", "1")
        self.capture_stable(
            "4-onglet-administration-a-distance", lambda image: pixel(image, *temoin) != fond_avant,
            10, "l'onglet demandé ne s'est pas ouvert")


class ServeurQuiRepondApresLeDemarrageDeLaConsole(ScenarioSurEcranX):
    SORTIES = SORTIES + "-serveur-lent"

    def test_son_login_est_demande_quand_il_repond(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-lent-{os.getpid()}",
                                    "--port-tcp", "0", "--port-udp", "0"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        # Found in the local servers' file, but it answers nothing for now.
        serveur.send_signal(signal.SIGSTOP)
        self.addCleanup(lambda: serveur.poll() is None and serveur.send_signal(signal.SIGCONT))
        journal_console = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal_console.close)
        self.processus.append(subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal_console,
                                               stderr=subprocess.STDOUT))
        self.fenetre_principale()
        time.sleep(3)
        if self.x.fenetres("--name", f"^{LOGIN}$"):
            self.fail(f"un login demandé avant la réponse du serveur (capture : {self.capture('1-echec')[1]})")
        self.capture("1-serveur-muet")

        serveur.send_signal(signal.SIGCONT)
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 15,
                            lambda: "le login n'a pas été demandé quand le serveur a répondu (capture : "
                                    f"{self.capture('2-echec-pas-de-login')[1]})")[0]
        saisir_compte_demonstration(self, dialogue, lambda: self.capture_avec("2-login-saisi", [dialogue]))
        etat = os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")
        attendre(lambda: os.path.exists(etat) and "Connexion : demo" in open(etat, encoding="utf-8").read(), 10,
                 lambda: f"le serveur n'a pas consigné le login (capture : {self.capture('2-echec-login')[1]})")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
