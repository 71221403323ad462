#!/usr/bin/env python3
"""The padlock of the main window locks the whole console, on an X server of
its own (Xvfb): the demonstration server started as scripts/run-console
starts it (its data server and its controller, on ports of its own here),
the console logged in to both tiles with the demonstration account, the
users list of "Gestion des plannings" shown.

Clicked once on the server's tile, the padlock locks that tile (the lock
picture over its content, the padlock closed) and "Gestion des plannings"
too: chosen, it asks its controller's login over its content, its tabs
greyed, its users list gone. The password given, the tile opens: its users
list shows again and a double click on a user's surname edits it, the
padlock is open as it was before. Back on the server's tile, still locked,
its login is asked and the padlock shows closed; given, the lock picture
goes and the padlock opens.

One click per action, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_cadenas.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, LOGIN, LOGIN_SERVEUR, ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y,  # noqa: E402
                     TUILE_DEMONSTRATION, TUILE_PLANNINGS, MenusSurEcranX, ScenarioPasAPas, cadenas_de,
                     image_du_verrou, lire_ligne, noir, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_cadenas.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

COMPTE, MOT_DE_PASSE = "demo", "demonstration"
# The users list's surname column.
COLONNE_NOM = 535


class CadenasDeLaConsole(MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def identification(self, texte, compte_garde=False):
        """The login, typed as a person does once it shows: the account and
        its password, or the password alone when the login keeps the account."""
        dialogue, _ = self.fenetre_nommee(LOGIN, 20, self.nom(texte + "-echec"))
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.capture(self.nom(texte))
        if not compte_garde:
            self.taper(COMPTE)
            self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN, 15, self.nom(texte + "-echec-restee"))

    def cadenas(self, image):
        """The padlock's picture, as rows of RGB."""
        return cadenas_de(image, self.g)

    def contenu(self):
        gx, gy, largeur, hauteur = self.g
        return gx + 362, gy + 106, largeur - 380, hauteur - 130

    def test_le_cadenas_verrouille_les_deux_tuiles_et_suit_l_etat(self):
        demonstration = subprocess.Popen(
            [SERVEUR, "--tube", f"norvane-demonstration-cadenas-{os.getpid()}", "--port-tcp", "0",
             "--port-controleur", "0", "--port-udp", "0"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        port_controleur = annonce.split()[-1].partition("=")[2]
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))

        # The demonstration server's login, asked at once.
        fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # "Gestion des plannings", connected to the demonstration's controller.
        bandeau = (gx + 150, gy + 40, largeur - 300, 60)
        ancien = self.zone(self.x.capture(), bandeau)
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])
        self.capture_stable(self.nom("plannings"), lambda i: self.part_identique(self.zone(i, bandeau), ancien) < 0.98,
                            20, "« Gestion des plannings » ne s'est pas affichée")

        def blanc(image, point):
            return min(pixel(image, gx + point[0], gy + point[1])) >= 245

        self.cliquer(gx + self.RADIO_CONTROLEUR[0], gy + self.RADIO_CONTROLEUR[1])
        self.capture_stable(self.nom("connexion-au-controleur"), lambda i: blanc(i, self.ADRESSE_CONTROLEUR), 10,
                            "« Connexion au contrôleur » n'a pas rendu son adresse modifiable")
        self.adresse_du_controleur(gx, gy, port_controleur)
        self.se_connecter_au_clavier(gx, gy, COMPTE, MOT_DE_PASSE)

        # "Utilisateurs du réseau": its list, once the login has read the user base.
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        liste, _ = self.capture_stable(self.nom("utilisateurs"), lambda i: len(self.lignes(i, gx, gy)) >= 2, 30,
                                       "la liste des utilisateurs ne s'est pas affichée")
        ligne = self.lignes(liste, gx, gy)[0]
        ouvert = self.cadenas(liste)

        # The server's tile; the padlock clicked there.
        ancien = self.zone(self.x.capture(), bandeau)
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        self.capture_stable(self.nom("serveur-de-demonstration"),
                            lambda i: self.part_identique(self.zone(i, bandeau), ancien) < 0.98, 20,
                            "le serveur de démonstration ne s'est pas affiché")
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        image, _ = self.capture_stable(self.nom("serveur-verrouille"), lambda i: image_du_verrou(i, gx, gy), 20,
                                       "le cadenas n'a pas verrouillé la tuile du serveur")
        self.assertLess(self.part_identique(self.cadenas(image), ouvert), 0.95,
                        "le cadenas verrouillé ne s'est pas fermé")

        # "Gestion des plannings" chosen: locked too. Its controller's login
        # is asked over its content (the account kept, the password to
        # give); its tabs are greyed, its users list does not show.
        avant = self.fenetres()
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])
        login, _ = self.fenetre_nommee("Connexion", 20, self.nom("echec-plannings-sans-login"))
        avant.discard(login)
        zone = self.contenu()

        def verrouillee(image):
            return not self.lignes(image, gx, gy) and not self.onglet_actif(image, 2)

        image, _ = self.capture_stable(self.nom("plannings-verrouillee"), verrouillee, 20,
                                       "« Gestion des plannings » reste ouverte, la console verrouillée")
        self.assertEqual(self.fenetres() - avant, {login}, "une autre fenêtre s'est ouverte")

        # The password given: the tile opens, its users list shows again and
        # edits, the padlock is open as before.
        self.x.xdotool("windowactivate", "--sync", login)
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, self.nom("echec-login-reste"))
        image, _ = self.capture_stable(self.nom("plannings-deverrouillee"),
                                       lambda i: self.onglet_actif(i, 2)
                                       and self.part_identique(self.cadenas(i), ouvert) > 0.99, 20,
                                       "la tuile ne s'est pas rouverte, ou le cadenas est resté fermé")
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        image, _ = self.capture_stable(self.nom("utilisateurs-deverrouilles"),
                                       lambda i: self.lignes(i, gx, gy)[:1] == [ligne], 20,
                                       "la liste des utilisateurs ne s'est pas réaffichée")
        ancien = self.zone(image, zone)
        self.cliquer(gx + COLONNE_NOM, gy + ligne, fois=2)
        self.capture_stable(self.nom("nom-en-edition"),
                            lambda i: self.part_identique(self.zone(i, zone), ancien) < 0.999, 10,
                            "le double clic n'édite pas le nom, la console déverrouillée")
        self.x.xdotool("key", "Escape")

        # Back on the server's tile, still locked: its login asked, the
        # padlock closed; the password given, the lock picture goes and the
        # padlock opens.
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        login, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, self.nom("echec-serveur-sans-login"))
        image, _ = self.capture_stable(self.nom("serveur-toujours-verrouille"),
                                       lambda i: self.part_identique(self.cadenas(i), ouvert) < 0.95, 20,
                                       "le cadenas ne s'est pas fermé sur la tuile du serveur verrouillée")
        self.x.xdotool("windowactivate", "--sync", login)
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 20, self.nom("echec-login-serveur-reste"))
        self.capture_stable(self.nom("serveur-deverrouille"),
                            lambda i: not image_du_verrou(i, gx, gy)
                            and self.part_identique(self.cadenas(i), ouvert) > 0.99, 20,
                            "la tuile du serveur ne s'est pas rouverte, ou le cadenas est resté fermé")

    def onglet_actif(self, image, rang):
        """Whether the tab of that rank shows enabled: chosen (white on
        blue) or its caption black (a disabled one is grey)."""
        gx, gy = self.g[:2]
        x, y = gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
        r, v, b = pixel(image, x + 60, y - 16)
        if b > 100 and r < 60:
            return True
        legende = [pixel(image, xx, yy) for yy in range(y - 6, y + 7) for xx in range(x - 50, x + 80)]
        return sum(noir(c) for c in legende) >= 80


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
