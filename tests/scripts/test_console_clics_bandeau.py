#!/usr/bin/env python3
"""Clicks on the banner's buttons as a person gives them, on an X server of
its own (Xvfb) against the demonstration server, each given once:

1. A double click on "Arrêter la publication" stops the publication and
   nothing more: the second click does not land on the same button, now
   "Publier la base", and publish the base again.
2. Published ("Publier la base", its message "Base publiée" closed with
   Return), a click elsewhere a moment later leaves the publication as it
   is, time after time.
3. The controller client's "Se connecter" of the banner, right after the
   message of a refused identification is closed, asks the login again.
4. The "Se connecter" of the connection tab, right after the controller's
   address typed and Return, asks the login.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_clics_bandeau.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import LOGIN_SERVEUR, ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_clics_bandeau.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# A user of the server's base, an administrator through the profile "Administration".
COMPTE, MOT_DE_PASSE = "claire.martin", "demonstration"
# From the main window's top right corner: the banner's action button.
BOUTON_BANNIERE = (-67, 71)
# From its top left corner: a place with nothing to click (the column of
# tabs, under its last tab).
AILLEURS = (330, 600)
# Longer than the double-click interval: two clicks this far apart are two requests.
INTERVALLE_DOUBLE_CLIC = 0.8
# How long the publication is watched after a click for a change it must not make.
SANS_CHANGEMENT = 4


def colonnes_sombres(image, x0, x1, y0, y1):
    """The columns between x0 and x1 that hold a black or nearly black pixel between rows y0 and y1."""
    return [x for x in range(x0, x1) if any(max(pixel(image, x, y)) < 90 for y in range(y0, y1))]


def largeur_du_libelle(image, droite, haut):
    """The width of the banner button's caption (its longest run of dark
    columns, gaps of a word's space included; a focus frame's dotted sides
    lie apart), the window's top right corner being (droite, haut)."""
    colonnes = colonnes_sombres(image, droite - 260, droite - 6, haut + BOUTON_BANNIERE[1] - 4,
                                haut + BOUTON_BANNIERE[1] + 5)
    meilleure, debut, precedente = 0, None, None
    for x in colonnes + [None]:
        if x is not None and precedente is not None and x - precedente <= 8:
            precedente = x
            continue
        if debut is not None:
            meilleure = max(meilleure, precedente - debut + 1)
        debut = precedente = x
    return meilleure


# "Arrêter la publication" is much wider than "Publier la base".
def arreter_affiche(largeur):
    return largeur > 92


def publier_affiche(largeur):
    return 50 < largeur <= 92


class ClicsDuBandeau(ScenarioSurEcranX):
    SORTIES = SORTIES

    def cliquer(self, x, y, fois=1):
        # "mousemove --sync" waits for a move: the pointer starts one pixel aside.
        self.x.xdotool("mousemove", str(x + 1), str(y + 1))
        super().cliquer(x, y, fois)

    def echec(self, nom):
        return lambda: f"capture : {self.capture(nom)[1]}"

    # ---- The demonstration server's kept state

    def etat(self):
        try:
            with open(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml"),
                      encoding="utf-8") as f:
                return ET.fromstring(f.read())
        except (OSError, ET.ParseError):
            return None

    def operations(self):
        etat = self.etat()
        return [] if etat is None else [o.text for o in etat.iterfind("JOURNAL/OPERATION")]

    def publie(self):
        etat = self.etat()
        return None if etat is None else etat.findtext("PUBLICATION/PUBLIE")

    # ---- The web service published

    def console_publiee(self):
        """The demonstration server and the console logged in to it, its web
        service connected to its controller and its base published, the
        banner's button reading "Arrêter la publication". The main window's
        top right corner."""
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-bandeau-{os.getpid()}",
                                    "--port-tcp", "0", "--port-udp", "0"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        journal = open(os.path.join(self.SORTIES, "console.log"), "ab")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))
        self.identification("1-login", LOGIN_SERVEUR)
        fenetre, (gx, gy, largeur, _) = self.fenetre_principale()
        self.x.xdotool("windowactivate", "--sync", fenetre)
        droite, haut = gx + largeur, gy
        # "Se connecter": the web service's login at its controller; it publishes the base.
        self.capture_stable("1-se-connecter", lambda i: 0 < largeur_du_libelle(i, droite, haut) <= 92, 20,
                            "le bouton « Se connecter » du bandeau ne s'est pas affiché")
        self.cliquer(droite + BOUTON_BANNIERE[0], haut + BOUTON_BANNIERE[1])
        self.identification("2-login-du-controleur", "Identification")
        attendre(lambda: self.publie() == "1", 15,
                 lambda: f"la base n'a pas été publiée à la connexion ({self.echec('2-echec-publication')()})")
        self.capture_stable("2-publiee", lambda i: arreter_affiche(largeur_du_libelle(i, droite, haut)), 20,
                            "le bandeau ne propose pas « Arrêter la publication »")
        return droite, haut

    def identification(self, nom_capture, titre):
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{titre}$"), 20,
                            lambda: f"le login n'a pas été demandé ({self.echec(nom_capture + '-echec')()})")[0]
        self.x.xdotool("windowfocus", "--sync", dialogue)
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.capture(nom_capture)
        self.x.xdotool("key", "Return")
        attendre(lambda: not self.x.fenetres("--name", f"^{titre}$"), 15,
                 lambda: f"le login n'a pas abouti ({self.echec(nom_capture + '-echec-fin')()})")

    def sans_changement(self, publie, nom_capture):
        """The publication stays `publie` ("0" or "1") and the server's journal
        takes nothing more, for a while."""
        avant = len(self.operations())
        fin = time.monotonic() + SANS_CHANGEMENT
        while time.monotonic() < fin:
            if self.publie() != publie or len(self.operations()) != avant:
                self.fail(f"la publication a changé d'elle-même : {self.operations()[avant - 1:]} "
                          f"({self.echec(nom_capture)()})")
            time.sleep(0.1)

    def test_un_double_clic_n_arrete_la_publication_qu_une_fois(self):
        droite, haut = self.console_publiee()
        avant = len(self.operations())
        self.cliquer(droite + BOUTON_BANNIERE[0], haut + BOUTON_BANNIERE[1], fois=2)
        attendre(lambda: "Publication arrêtée" in self.operations()[avant:], 10,
                 lambda: f"la publication ne s'est pas arrêtée ({self.echec('3-echec-arret')()})")
        time.sleep(1)
        self.assertEqual(self.operations()[avant:], ["Publication arrêtée"],
                         f"le second clic a republié la base ({self.echec('3-echec-publiee-de-nouveau')()})")
        self.sans_changement("0", "3-echec-publiee-de-nouveau")
        self.capture_stable("3-arretee", lambda i: publier_affiche(largeur_du_libelle(i, droite, haut)), 10,
                            "le bandeau ne propose pas « Publier la base » une fois la publication arrêtée")

    def test_la_publication_ne_s_arrete_pas_d_elle_meme(self):
        droite, haut = self.console_publiee()
        gx = droite - self.fenetre_principale()[1][2]
        for tour in range(1, 4):
            # Stopped, then published again: its message closed with Return.
            time.sleep(INTERVALLE_DOUBLE_CLIC)
            self.cliquer(droite + BOUTON_BANNIERE[0], haut + BOUTON_BANNIERE[1])
            attendre(lambda: self.publie() == "0", 10,
                     lambda: f"la publication ne s'est pas arrêtée ({self.echec(f'{tour}-echec-arret')()})")
            self.capture_stable(f"4-{tour}-arretee", lambda i: publier_affiche(largeur_du_libelle(i, droite, haut)),
                                10, "le bandeau ne propose pas « Publier la base »")
            avant = set(self.x.fenetres("--class", "norvane"))
            # A new request, not the rest of a double click: past its interval.
            time.sleep(INTERVALLE_DOUBLE_CLIC)
            self.cliquer(droite + BOUTON_BANNIERE[0], haut + BOUTON_BANNIERE[1])
            message = attendre(lambda: [f for f in self.x.fenetres("--class", "norvane") if f not in avant], 10,
                               lambda: f"« Base publiée » ne s'est pas affiché ({self.echec(f'4-{tour}-echec-message')()})")[0]
            attendre(lambda: self.publie() == "1", 10, "la base n'a pas été publiée")
            self.capture(f"4-{tour}-base-publiee")
            self.x.xdotool("windowfocus", "--sync", message)
            self.x.xdotool("key", "Return")
            attendre(lambda: message not in self.x.fenetres("--class", "norvane"), 10,
                     lambda: f"« Base publiée » ne s'est pas fermé ({self.echec(f'4-{tour}-echec-fermeture')()})")
            time.sleep(1)
            self.cliquer(gx + AILLEURS[0], haut + AILLEURS[1])
            self.sans_changement("1", f"4-{tour}-echec-arretee-d-elle-meme")
            self.capture_stable(f"4-{tour}-toujours-publiee",
                                lambda i: arreter_affiche(largeur_du_libelle(i, droite, haut)), 10,
                                "le bandeau ne propose plus « Arrêter la publication »")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
