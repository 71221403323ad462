#!/usr/bin/env python3
"""A server's login validated with its account box empty, as a person meets
it on an X server of its own (Xvfb), against the demonstration server: the
console's "Identification - " and the server's name, the cursor in the
empty account box.

1. Return in the empty account box: the cursor goes to the password box
   (Return there moves on, as Tab does; nothing is refused yet).
2. The password typed, Return: the login is refused in words ("La saisie de
   votre identifiant est obligatoire", in a box that has the keyboard), and
   nothing is sent to the server (its journal notes no login).
3. That box closed (Return): the login is still there, the cursor back in
   the account box; the account typed, Tab, Return: the server notes the
   login and the dialog goes.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_login_vide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (COMPTE_DEMONSTRATION, LOGIN_SERVEUR, MOT_DE_PASSE_DEMONSTRATION,  # noqa: E402
                     EtatDeLaDemonstration, ScenarioPasAPas, attendre, noir, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_login_vide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The account and password boxes of the login, from its top left corner
# (the text's first pixels, past the box's frame).
COMPTE, MOT_DE_PASSE = (150, 25), (150, 56)


class LoginSansCompte(EtatDeLaDemonstration, ScenarioPasAPas):
    SORTIES = SORTIES

    def ecrit(self, image, dialogue, champ):
        """Whether the box holds text (or the cursor): dark pixels in it."""
        x, y, _, _ = self.x.geometrie(dialogue)
        return sum(noir(pixel(image, xx, yy)) for xx in range(x + champ[0], x + champ[0] + 120)
                   for yy in range(y + champ[1] - 7, y + champ[1] + 8)) > 0

    def test_un_login_sans_compte_est_refuse_en_mots(self):
        self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-login-vide-{os.getpid()}")
        self.lancer_console(CONSOLE)
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 30, self.nom("echec-pas-de-login"))
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec("login-sans-clavier"))
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))
        self.capture_stable(self.nom("login"), lambda i: not self.ecrit(i, dialogue, MOT_DE_PASSE), 20,
                            "le mot de passe n'est pas vide", identiques=None)

        # 1. Return in the empty account box; 2. the password, Return.
        self.x.xdotool("key", "Return")
        self.taper(MOT_DE_PASSE_DEMONSTRATION)
        self.capture_stable(self.nom("mot-de-passe-tape"), lambda i: self.ecrit(i, dialogue, MOT_DE_PASSE), 10,
                            "le mot de passe n'est pas allé dans sa case", identiques=None)
        avant = self.fenetres()
        self.x.xdotool("key", "Return")
        boite = attendre(lambda: sorted(self.fenetres() - avant), 10,
                         lambda: f"le login sans compte est refusé sans un mot ({self.echec('sans-mot')()})")[-1]
        nom = self.x.xdotool("getwindowname", boite)
        if not nom.startswith("Information"):
            self.fail(f"« {nom} » s'ouvre ({self.echec('boite')()})")
        attendre(lambda: self.x.xdotool("getwindowfocus") == boite, 10, self.echec("boite-sans-clavier"))
        self.capture_stable(self.nom("identifiant-obligatoire"), lambda i: True, 10, "la boîte ne se peint pas")
        self.assertNotIn("Connexion : ", self.journal_du_serveur(), "un login sans compte est parti au serveur")

        # 3. The box closed: the login still there, the cursor in the account box.
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.fenetres(), 10, self.echec("boite-restee"))
        self.assertIn(dialogue, self.fenetres(), "le login s'est fermé avec la boîte")
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec("login-sans-clavier-apres"))
        self.taper(COMPTE_DEMONSTRATION)
        self.capture_stable(self.nom("compte-tape"), lambda i: self.ecrit(i, dialogue, COMPTE), 10,
                            "le compte n'est pas allé dans sa case", identiques=None)
        self.x.xdotool("key", "Tab")
        self.x.xdotool("key", "Return")
        attendre(lambda: "Connexion : " + COMPTE_DEMONSTRATION in self.journal_du_serveur(), 20,
                 self.echec("pas-de-login"))
        self.sans_fenetre(LOGIN_SERVEUR, 20, self.nom("echec-login-reste"))
        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
