#!/usr/bin/env python3
"""A login that does not succeed, as a person meets it on an X server of its
own (Xvfb), against the demonstration server: no dialog that comes back on
its own. The controller client's "Connexion" dialog before a server that
does not offer the login (a data server without its controller, reached by
"Connexion au serveur"): Escape closes it; typed, the account is refused in
words ("Information"), and once that box is closed no dialog comes back
(the channel's end, coming after the refusal, started the connection and
its dialog again).
A local server's login ("Identification - " and its name) refused three
times: each refusal is said in words and noted in the server's journal, no
fourth login comes back on its own,
and the main window shows the lock picture over the content (not an empty
panel); one click on the padlock asks the login again, and the right
password takes the lock picture away.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_logins_refuses.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, LOGIN, LOGIN_SERVEUR, PointeurDecaleAuClic, ScenarioSurEcranX, attendre,  # noqa: E402
                     image_du_verrou, lire_ligne, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_logins_refuses.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the
# controller client's "Connexion au serveur" address and port, its
# "Se connecter".
ADRESSE_SERVEUR = (513, 324)
PORT_SERVEUR = (683, 324)
BOUTON_SE_CONNECTER = (557, 121)
# How long a dialog that must not come back is looked for.
SANS_RETOUR = 6


class LoginsRefuses(PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES

    def console(self):
        journal = open(os.path.join(self.SORTIES, "console.log"), "ab")
        self.addCleanup(journal.close)
        processus = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal, stderr=subprocess.STDOUT)
        self.processus.append(processus)
        return processus

    def serveur(self, *arguments):
        demonstration = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-refus-{os.getpid()}", *arguments],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        return annonce.split()

    def saisir(self, fenetre, login, mot_de_passe):
        self.x.xdotool("windowfocus", "--sync", fenetre)
        self.taper(login)
        self.x.xdotool("key", "Tab")
        self.taper(mot_de_passe)
        self.x.xdotool("key", "Return")

    def login_redemande(self, echec):
        """A server's login once it shows again with the keyboard: the login
        typed before is kept and the keyboard is in the password."""
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, echec)
        self.x.xdotool("windowfocus", "--sync", dialogue)
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10,
                 lambda: f"le login n'a pas le focus du clavier (capture : {self.capture(echec + '-focus')[1]})")
        return dialogue

    def information(self, echec):
        """The information box once it shows; closed with Return."""
        boite, _ = self.fenetre_nommee("Information - .*", 20, echec)
        self.capture(echec.replace("echec-", ""))
        self.x.xdotool("windowfocus", "--sync", boite)
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.x.fenetres("--name", "^Information"), 10,
                 lambda: f"la boîte d'information ne s'est pas fermée (capture : {self.capture(echec + '-restee')[1]})")

    def jamais(self, nom, duree, capture):
        """No visible window titled `nom` for `duree` seconds."""
        fin = time.monotonic() + duree
        while time.monotonic() < fin:
            if self.x.fenetres("--name", "^" + nom + "$"):
                self.fail(f"« {nom} » est revenue d'elle-même (capture : {self.capture(capture)[1]})")
            time.sleep(0.1)

    def test_la_connexion_refusee_ne_revient_pas(self):
        # A data server without its controller: it does not offer the login.
        port = self.serveur("--port-tcp", "0", "--port-udp", "0", "--sans-annonce")[4]
        self.console()
        fenetre, self.g = self.fenetre_principale()
        gx, gy = self.g[:2]
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.capture_stable("1-parametres-de-connexion",
                            lambda i: min(pixel(i, gx + ADRESSE_SERVEUR[0], gy + ADRESSE_SERVEUR[1])) >= 245, 20,
                            "les paramètres de connexion ne se sont pas affichés")
        self.cliquer(gx + ADRESSE_SERVEUR[0], gy + ADRESSE_SERVEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("127.0.0.1")
        self.cliquer(gx + PORT_SERVEUR[0], gy + PORT_SERVEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper(port)
        self.x.xdotool("key", "Tab")

        # Escape closes the dialog; it does not come back.
        self.cliquer(gx + BOUTON_SE_CONNECTER[0], gy + BOUTON_SE_CONNECTER[1])
        dialogue, _ = self.fenetre_nommee("Connexion", 20, "2-echec-pas-de-connexion")
        self.capture("2-connexion")
        self.x.xdotool("windowfocus", "--sync", dialogue)
        self.x.xdotool("key", "Escape")
        self.sans_fenetre("Connexion", 10, "2-echec-echap")
        self.jamais("Connexion", SANS_RETOUR, "2-echec-connexion-revenue")

        # The account typed: refused in words; the box closed, nothing comes back.
        self.cliquer(gx + BOUTON_SE_CONNECTER[0], gy + BOUTON_SE_CONNECTER[1])
        dialogue, _ = self.fenetre_nommee("Connexion", 20, "3-echec-pas-de-connexion")
        self.saisir(dialogue, "demo", "demonstration")
        self.information("3-echec-refus-en-mots")
        self.jamais("Connexion", SANS_RETOUR, "4-echec-connexion-revenue")
        self.capture("4-apres-le-refus")

    def test_trois_mots_de_passe_refuses_laissent_le_verrou(self):
        # The demonstration server as the only local server: its login is asked at once.
        self.serveur()
        self.console()
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, "5-echec-login-pas-demande")
        self.saisir(dialogue, "demo", "faux1")
        self.information("5-echec-refus-1")
        for essai in (2, 3):
            self.login_redemande(f"5-echec-login-{essai}-pas-redemande")
            self.taper(f"faux{essai}")
            self.x.xdotool("key", "Return")
            self.information(f"5-echec-refus-{essai}")
        self.jamais(LOGIN, SANS_RETOUR, "6-echec-quatrieme-login")
        # Each refusal left its trace in the server's journal of operations.
        with open(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml"), encoding="utf-8") as f:
            self.assertEqual(f.read().count("Connexion refusée (mot de passe incorrect) : demo"), 3)

        # The main window shows the lock picture, not an empty panel.
        fenetre, (gx, gy, largeur, _) = self.fenetre_principale()
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.capture_stable("6-verrou-apres-trois-refus", lambda i: image_du_verrou(i, gx, gy), 20,
                            "la fenêtre ne montre pas l'image du verrou après trois refus")

        # One click on the padlock asks the login again; the right password
        # takes the lock picture away.
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        self.login_redemande("7-echec-cadenas-sans-login")
        self.capture("7-login-au-cadenas")
        self.taper("demonstration")
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, "7-echec-login-reste")
        self.capture_stable("8-deverrouillee", lambda i: not image_du_verrou(i, gx, gy), 20,
                            "l'image du verrou reste après le bon mot de passe")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
