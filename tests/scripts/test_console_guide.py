#!/usr/bin/env python3
"""The user's guide (docs/user-guide.md) walked as it is written, from a
fresh settings root, on an X server of its own (Xvfb), against the
demonstration server:

1. "Finding a server and logging in": the console's first window shows,
   and the server's login ("Identification - Serveur de démonstration")
   comes over it, not on an empty screen before it; the account typed,
   Tab, the password, Return, logs in.
2. "Assistance": the banner's orange button opens the assistance window,
   whose header shows the product's logo (white on the header's dark grey)
   and no stand-in of a missing picture (a red square); Escape closes it.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_guide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import LOGIN, LOGIN_SERVEUR, ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_guide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The banner's "Assistance" button, from the main window's top right corner.
BOUTON_ASSISTANCE = (-79, 12)


def rouge_vif(c):
    r, v, b = c
    return r > 200 and v < 60 and b < 60


class GuideDeLUtilisateur(ScenarioSurEcranX):
    SORTIES = SORTIES

    def demarrer(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-guide-{os.getpid()}"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))

    def principale_visible(self):
        """The main window, when it shows (a visible window of the console,
        wider than the login box, that is no login box)."""
        for fenetre in self.x.fenetres("--class", "norvane"):
            nom = self.x.xdotool("getwindowname", fenetre)
            if nom.startswith("Identification"):
                continue
            gx, gy, largeur, hauteur = self.x.geometrie(fenetre)
            if largeur > 600:
                return fenetre, (gx, gy, min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy))
        return None

    def test_le_guide_pas_a_pas(self):
        self.demarrer()
        # 1. The login comes over the console's first window.
        dialogue, (dx, dy, dl, dh) = self.fenetre_nommee(LOGIN_SERVEUR, 20, "1-echec-login-pas-demande")
        self.assertEqual(self.x.xdotool("getwindowname", dialogue), "Identification - Serveur de démonstration")
        principale = attendre(self.principale_visible, 5,
                              lambda: "la boîte « Identification » est seule à l'écran : la fenêtre principale ne "
                                      f"s'affiche qu'après (capture : {self.capture('1-echec-identification-seule')[1]})")
        _, (gx, gy, largeur, hauteur) = principale
        if not (gx <= dx and gy <= dy and dx + dl <= gx + largeur and dy + dh <= gy + hauteur):
            self.fail(f"la boîte n'est pas sur la fenêtre principale (capture : {self.capture('1-echec-ou')[1]})")
        self.capture("1-identification-sur-la-fenetre")
        # As the guide says: the account, Tab, the password, Return.
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("demo")
        self.x.xdotool("key", "Tab")
        self.taper("demonstration")
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, "1-echec-login")
        time.sleep(1)
        if self.x.fenetres("--name", f"^{LOGIN}$"):
            self.fail(f"le login est redemandé (capture : {self.capture('1-echec-login-redemande')[1]})")

        # 2. "Assistance": the header shows the product's logo, no red square.
        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()
        self.x.xdotool("windowactivate", "--sync", fenetre)
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(gx + largeur + BOUTON_ASSISTANCE[0], gy + BOUTON_ASSISTANCE[1])

        def nouvelle():
            for f in self.x.fenetres("--class", "norvane"):
                if f not in avant and self.x.geometrie(f)[2] > 300:
                    return f, self.x.geometrie(f)
            return None

        assistance, (ax, ay, al, ah) = attendre(nouvelle, 15, lambda: "la fenêtre d'assistance ne s'est pas "
                                                f"ouverte (capture : {self.capture('2-echec-pas-d-assistance')[1]})")
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))

        def entete_peinte(image):
            # The header: the window's top band, dark grey, the welcome text
            # and the logo in white.
            blancs = sum(1 for x in range(ax + al // 2, ax + al - 4, 2) for y in range(ay + 4, ay + 56, 2)
                         if min(pixel(image, x, y)) > 235)
            return blancs > 40

        image, chemin = self.capture_stable("2-assistance", entete_peinte, 15,
                                            "l'en-tête de la fenêtre d'assistance ne montre pas de logo")
        rouges = sum(1 for x in range(ax, ax + al, 2) for y in range(ay, ay + 70, 2) if rouge_vif(pixel(image, x, y)))
        self.assertLess(rouges, 20, f"un carré rouge à la place du logo de l'en-tête (capture : {chemin})")
        self.x.xdotool("windowactivate", "--sync", assistance)
        self.x.xdotool("key", "Escape")
        attendre(lambda: assistance not in self.x.fenetres("--class", "norvane"), 10,
                 lambda: f"la fenêtre d'assistance reste (capture : {self.capture('2-echec-assistance-reste')[1]})")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
