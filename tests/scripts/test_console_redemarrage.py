#!/usr/bin/env python3
"""The demonstration server brought back by a person, on an X server of its
own (Xvfb): the server and the console start, the demonstration account is
typed at the console's login; the server is killed (SIGKILL, as a crash or
a person's "kill" ends it); the server's tile shows it stopped, and its
"Fichier" menu offers the entry that starts its service again, enabled.
Clicked, the server runs again (started by the console's service manager,
with the command line it was first started with), the console finds it
and logs in again (with the login it keeps, or asking it), which the
server notes; the tile shows the server in service as before. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_redemarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (LOGIN_SERVEUR, MENU_FICHIER, EtatDeLaDemonstration, MenusSurEcranX,  # noqa: E402
                     ScenarioSurEcranX, attendre, lire_ligne, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_redemarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The tab's content, from the main window's top left corner (96 PPI).
CONTENU = (362, 106, 1105, 745)


class RedemarrageDuServeurDeDemonstration(EtatDeLaDemonstration, MenusSurEcranX, ScenarioSurEcranX):
    SORTIES = SORTIES

    def noms_des_fenetres_sauf_principale(self):
        return [n for n in self.noms_des_fenetres() if n != "Administration Service web TESSARO"]

    def test_le_serveur_tue_est_redemarre_depuis_sa_tuile(self):
        tube = f"norvane-demonstration-redemarrage-{os.getpid()}"
        # Whatever happens, the server the console's service manager started goes with the test.
        self.addCleanup(lambda: subprocess.run([SERVEUR, "--service-arreter", "--tube", tube], env=self.env,
                                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30))
        gx, gy, largeur, hauteur = self.console_sur_la_demonstration(SERVEUR, CONSOLE, tube)[1]
        serveur = self.processus[0]
        attendre(lambda: "Connexion : demo" in self.journal_du_serveur(), 15,
                 lambda: f"le serveur n'a pas noté le login (capture : {self.capture('1-echec-login')[1]})")
        x0, y0, x1, y1 = CONTENU
        contenu = (gx + x0, gy + y0, x1 - x0, y1 - y0)
        avant, _ = self.capture_stable("1-serveur-en-service", lambda i: True, 20, "la console ne s'est pas peinte")

        # Killed: nothing of it says goodbye.
        serveur.send_signal(signal.SIGKILL)
        serveur.wait(10)
        ancien = self.zone(avant, contenu)
        self.capture_stable("2-serveur-tue", lambda i: self.part_identique(self.zone(i, contenu), ancien) < 0.98, 30,
                            "la console ne montre pas le serveur arrêté")

        # "Fichier": its entry that starts the service again, enabled (the
        # longest caption; "Quitter" the other one).
        fenetres = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(lambda: (sorted(self.fenetres() - fenetres) or [None])[-1], 10,
                        lambda: f"« Fichier » ne s'est pas ouvert (capture : {self.capture('3-echec-menu')[1]})")
        rectangle = self.x.geometrie(menu)
        image, chemin = self.capture_stable(
            "3-fichier", lambda i: len(self.articles(i, rectangle)) >= 2, 10, "« Fichier » ne s'est pas peint")
        articles = self.articles(image, rectangle)
        y, actif, gauche, droite = max(articles, key=lambda a: a[3] - a[2])
        self.assertTrue(actif, f"l'entrée qui démarre le serveur est grisée (capture : {chemin})")
        self.cliquer((gauche + droite) // 2, y)

        # The service manager runs it again; the console finds it, the tile
        # locked again (the server has forgotten the login), and asks its
        # login at once, the account kept: the password alone, and the tile
        # shows the server in service as before.
        attendre(lambda: self.journal_du_serveur().count("Serveur démarré") == 2, 40,
                 lambda: f"le serveur n'a pas redémarré (capture : {self.capture('4-echec-pas-redemarre')[1]})")
        en_service = self.zone(avant, contenu)

        def retour(image):
            if self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"):
                return "login"
            return "en service" if self.part_identique(self.zone(image, contenu), en_service) >= 0.98 else None

        image, _ = self.capture_stable("4-serveur-revenu", retour, 40,
                                       "la console ne montre pas le serveur revenu")
        self.assertEqual(retour(image), "login", "le serveur revenu est montré ouvert sans son login")
        if retour(image) == "login":
            dialogue = self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$")[-1]
            self.x.xdotool("windowactivate", "--sync", dialogue)
            self.taper("demonstration")
            self.x.xdotool("key", "Return")
            self.sans_fenetre(LOGIN_SERVEUR, 15, "5-echec-login-reste")
            self.capture_stable("5-serveur-en-service", lambda i: retour(i) == "en service", 30,
                                "la console ne montre pas le serveur en service après le login")
        # Its journal tab reads the restarted server's journal: the console
        # is logged in to it (the journal holds its second start).
        ancien = self.zone(self.x.capture(), contenu)
        self.cliquer(gx + 260, gy + 302)
        self.capture_stable("6-journal-du-serveur-revenu",
                            lambda i: self.part_identique(self.zone(i, contenu), ancien) < 0.98, 20,
                            "l'onglet « Journal des opérations » ne s'est pas ouvert")
        self.assertEqual(self.noms_des_fenetres_sauf_principale(), [], "une boîte s'est ouverte sur le journal")
        # Run by the service manager: its state is the service's.
        arret = subprocess.run([SERVEUR, "--service-arreter", "--tube", tube], env=self.env,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        self.assertEqual(arret.returncode, 0, arret.stderr)
        attendre(lambda: self.journal_du_serveur().count("Serveur arrêté") >= 1, 15,
                 "le service arrêté n'a pas arrêté le serveur")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
