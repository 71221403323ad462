#!/usr/bin/env python3
"""The controller's "Connexion" dialog takes the keyboard when it opens,
under a window manager (openbox, which focuses the window clicked), on an X
server of its own (Xvfb): the demonstration server with its controller, the
console logged in to it, "Gestion des plannings" pointed at the controller.

A person double-clicks the banner's "Se connecter" (a button clicked twice
as many do): the first click asks the login, the second lands on the main
window, which the window manager then focuses. "Connexion" keeps the
keyboard all the same: the account typed at once goes into its first box,
Escape cancels it. Three times (the dialog comes before or after the second
click, as the machine goes), the third one logged in with the keyboard
alone; the controller notes that login.

The window's title names the account logged in once the login is over, and
no more once "Se déconnecter" is clicked (it kept the name while
disconnected).

The tile's "Fichier" menu shows "Se connecter" then "Quitter", before and
after a cancelled "Connexion" (after it, "Quitter" came first).

One action at a time, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_dialogue_clavier.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (COMPTE_CONTROLEUR, COMPTE_DEMONSTRATION, LOGIN_SERVEUR, MOT_DE_PASSE_CONTROLEUR,  # noqa: E402
                     MENU_FICHIER, MOT_DE_PASSE_DEMONSTRATION, ONGLET_UTILISATEURS_DU_RESEAU, MenusSurEcranX,
                     EtatDeLaDemonstration, GeometrieSansCadre, ScenarioPasAPas, attendre, clair, pixel, port_libre)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_dialogue_clavier.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# From the main window's top right corner: the banner's action button.
BOUTON_BANNIERE = (-67, 71)
# The console's own title, before the account logged in.
TITRE = "Administration Service web TESSARO"
# Longer than the double-click interval: two double clicks this far apart are two requests.
INTERVALLE_DOUBLE_CLIC = 0.8


class DialogueAuClavier(GeometrieSansCadre, EtatDeLaDemonstration, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        # A folder of screenshots for each case.
        self.SORTIES = os.path.join(SORTIES, self._testMethodName.removeprefix("test_"))
        super().setUp()
        env = self.x.env(os.environ)
        self.processus.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        attendre(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"), 10,
                 "openbox n'a pas démarré")

    def xprop(self, *arguments):
        return subprocess.run(["xprop", *arguments], env=self.x.env(os.environ), capture_output=True, text=True,
                              timeout=10).stdout

    def connexion_au_clavier(self, tour):
        """The dialog "Connexion" once shown and painted, the keyboard at it:
        its id. Failing that, what has the keyboard."""
        dialogue, _ = self.fenetre_nommee("Connexion", 20, self.nom(f"{tour}-echec-pas-de-connexion"))
        x, y, _, _ = self.geometrie(dialogue)
        self.capture_stable(self.nom(f"{tour}-connexion"), lambda i: clair(pixel(i, x + 250, y + 20)), 20,
                            "le dialogue « Connexion » ne s'est pas peint", identiques=None)

        def focus():
            return self.x.xdotool("getwindowfocus")

        attendre(lambda: focus() == dialogue, 5,
                 lambda: f"« Connexion » n'a pas le clavier : il est à « {self.x.xdotool('getwindowname', focus())} » "
                         f"({self.echec(f'{tour}-clavier-ailleurs')()})")
        return dialogue

    def console_vers_le_controleur(self):
        """The server's login typed, "Gestion des plannings" pointed at the
        controller: the main window's id; its place in self.g."""
        port_controleur = port_libre()
        self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-clavier-{os.getpid()}", port_controleur)
        self.lancer_console(CONSOLE)

        # The server's login: under the window manager it has the keyboard.
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 30, self.nom("echec-login"))
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10,
                 lambda: f"le login du serveur n'a pas le clavier ({self.echec('login-sans-clavier')()})")
        self.taper(COMPTE_DEMONSTRATION)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE_DEMONSTRATION)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 20, self.nom("echec-login-reste"))
        fenetre, _ = self.fenetre_principale()
        self.g = self.geometrie(fenetre)
        gx, gy, largeur, _ = self.g
        self.capture_stable(self.nom("serveur"), lambda i: clair(pixel(i, gx + largeur // 2, gy + 5)), 20,
                            "la fenêtre principale ne s'est pas peinte")
        self.plannings_vers_le_controleur(fenetre, gx, gy, port_controleur, "plannings")
        return fenetre

    def test_connexion_prend_le_clavier_apres_un_double_clic(self):
        self.console_vers_le_controleur()
        gx, gy, largeur, _ = self.g
        bouton = (gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        for tour in range(1, 4):
            time.sleep(INTERVALLE_DOUBLE_CLIC)
            self.cliquer(*bouton, fois=2)
            dialogue = self.connexion_au_clavier(tour)
            self.taper(COMPTE_CONTROLEUR)
            self.x.xdotool("key", "Tab")
            self.taper(MOT_DE_PASSE_CONTROLEUR)
            self.capture(self.nom(f"{tour}-compte-saisi"))
            if tour < 3:
                # Cancelled: the login asked anew by the next double click.
                self.x.xdotool("key", "Escape")
                attendre(lambda: dialogue not in self.fenetres(), 10,
                         lambda: f"Échap n'a pas fermé « Connexion » ({self.echec(f'{tour}-connexion-restee')()})")
                # Disconnected again, the window painted: the banner offers "Se connecter".
                self.capture_stable(self.nom(f"{tour}-annulee"), lambda i: True, 10, "la fenêtre ne s'est pas repeinte")
            else:
                self.x.xdotool("key", "Return")
                attendre(lambda: f"Connexion au contrôleur : {COMPTE_CONTROLEUR}" in self.journal_du_serveur(), 20,
                         lambda: "le contrôleur n'a pas noté la connexion tapée au clavier "
                                 f"({self.echec('connexion-pas-notee')()})")
                self.sans_fenetre("Connexion", 10, self.nom("echec-connexion-restee"))

    def test_le_titre_suit_la_connexion(self):
        fenetre = self.console_vers_le_controleur()
        gx, gy, largeur, _ = self.g
        bouton = (gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])

        def titre():
            return self.x.xdotool("getwindowname", fenetre)

        self.assertEqual(titre(), TITRE)
        self.cliquer(*bouton)
        dialogue = self.connexion_au_clavier("login")
        self.taper(COMPTE_CONTROLEUR)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE_CONTROLEUR)
        self.x.xdotool("key", "Return")
        attendre(lambda: dialogue not in self.fenetres(), 20,
                 lambda: f"« Connexion » est resté ({self.echec('connexion-restee')()})")
        self.capture_stable(self.nom("connecte"), lambda i: self.etat_onglet(i, ONGLET_UTILISATEURS_DU_RESEAU), 30,
                            "« Utilisateurs du réseau » n'est pas disponible après la connexion")
        attendre(lambda: titre().startswith(TITRE + " - "), 10,
                 lambda: f"le titre ne nomme pas le compte connecté : « {titre()} » ({self.echec('titre-connecte')()})")

        # "Se déconnecter": the title without the account.
        time.sleep(INTERVALLE_DOUBLE_CLIC)
        self.cliquer(*bouton)
        attendre(lambda: titre() == TITRE, 10,
                 lambda: f"déconnecté, le titre reste « {titre()} » ({self.echec('titre-deconnecte')()})")

    def entrees_du_menu_fichier(self, texte):
        """"Fichier" opened, its entries read once it is painted, closed by
        Escape: (width of the caption, enabled) of each, top to bottom."""
        gx, gy = self.g[:2]
        avant = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(lambda: sorted(self.fenetres() - avant), 10,
                        lambda: f"« Fichier » ne s'est pas ouvert ({self.echec(texte + '-menu')()})")[0]
        rectangle = self.geometrie(menu)
        image, self.chemin_menu = self.capture_stable(self.nom(texte + "-fichier"),
                                                      lambda i: len(self.articles(i, rectangle)) >= 2, 10,
                                                      "« Fichier » ne s'est pas peint")
        entrees = [(droite - gauche, actif) for _, actif, gauche, droite in self.articles(image, rectangle)]
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10,
                 lambda: f"« Fichier » ne s'est pas fermé ({self.echec(texte + '-menu-reste')()})")
        return entrees

    def test_le_menu_fichier_garde_son_ordre(self):
        self.console_vers_le_controleur()
        gx, gy, largeur, _ = self.g
        for texte in ("avant", "apres-annulation"):
            entrees = self.entrees_du_menu_fichier(texte)
            # "Se connecter", wider, then "Quitter", last.
            self.assertEqual(len(entrees), 2, f"{texte} : « Fichier » montre {entrees}")
            self.assertGreater(entrees[0][0], entrees[1][0],
                               f"{texte} : « Quitter » vient avant « Se connecter » ({entrees}, capture : "
                               f"{self.chemin_menu})")
            if texte == "avant":
                # "Se connecter", then "Connexion" cancelled.
                self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
                dialogue = self.connexion_au_clavier("annulee")
                self.x.xdotool("key", "Escape")
                attendre(lambda: dialogue not in self.fenetres(), 10,
                         lambda: f"Échap n'a pas fermé « Connexion » ({self.echec('connexion-restee')()})")
                self.capture_stable(self.nom("annulee"), lambda i: True, 10, "la fenêtre ne s'est pas repeinte")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
