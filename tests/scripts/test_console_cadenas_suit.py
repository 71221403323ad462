#!/usr/bin/env python3
"""The padlock and the lock picture follow the console's lock on every tile,
on an X server of its own (Xvfb): the demonstration server started as
scripts/run-console starts it (its data server and its controller, on ports
of its own here), the console logged in to it with the demonstration
account, its web service connected ("Se connecter", its base published),
then its publication stopped ("Arrêter la publication").

1. The padlock clicked on the server's tile: the lock picture, the padlock
   closed.
2. "Gestion des plannings", not connected to its controller, chosen: it is
   locked too (the lock picture, the padlock closed; it was open, with no
   padlock); a click on its padlock opens it (it has no login to ask): the
   picture goes, its connection parameters show.
3. Connected to its controller (127.0.0.1 and its port typed, "Se
   connecter", the demonstration account in "Connexion").
4. Back on the server's tile, still locked: its login comes, which Escape
   gives up: still locked. The banner's "Publier la base" asks the login
   (the account kept, the password alone): the base is published, the
   picture goes and the padlock opens (it stayed closed over the open page).
5. "Fichier" > "Arrêter l'application Service web TESSARO": the server
   stops; its tile shows why, with no lock picture and no padlock (the
   picture stayed under the explanation, no padlock to click).
6. "Gestion des plannings", whose controller was the server's, says that
   its connection to the controller was lost (a box), closed with Return.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_cadenas_suit.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, LOGIN_SERVEUR, TUILE_DEMONSTRATION, TUILE_PLANNINGS,  # noqa: E402
                     EtatDeLaDemonstration, MenusSurEcranX, ScenarioPasAPas, attendre, cadenas_de, clair,
                     image_du_verrou, noir, pixel, port_libre)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_cadenas_suit.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

from test_console_clics_bandeau import (BOUTON_BANNIERE, arreter_affiche, largeur_du_libelle,  # noqa: E402
                                        publier_affiche)

COMPTE, MOT_DE_PASSE = "demo", "demonstration"
MENU_FICHIER = (173, 9)
ARRET = "Arrêter l'application"


def lignes_de_texte(image, rectangle):
    """The lines of black text in a message box's text, from its top."""
    x, y, largeur, hauteur = rectangle
    lignes, derniere = 0, None
    for yy in range(y + 40, y + hauteur - 50):
        if sum(noir(pixel(image, xx, yy)) for xx in range(x + 12, x + largeur - 12, 2)) <= 3:
            continue
        # Rows a few pixels apart are one line (the accents, the dots).
        lignes += derniere is None or yy - derniere > 4
        derniere = yy
    return lignes


class LeCadenasSuitLeVerrou(EtatDeLaDemonstration, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    # ---- What the screen shows.

    def image_du_verrou(self, image):
        return image_du_verrou(image, *self.g[:2])

    def cadenas(self, image):
        return cadenas_de(image, self.g)

    def cadenas_comme(self, image, reference):
        return self.part_identique(self.cadenas(image), reference) > 0.99

    def sans_cadenas(self, image):
        """No padlock at its place, neither open nor closed (the title's other
        buttons move into its room)."""
        return all(self.part_identique(self.cadenas(image), r) < 0.9 for r in (self.ouvert, self.ferme))

    def legende_banniere(self, image):
        gx, gy, largeur, _ = self.g
        return largeur_du_libelle(image, gx + largeur, gy)

    def operations(self):
        try:
            return [o.text for o in ET.parse(self.chemin_etat()).getroot().iterfind("JOURNAL/OPERATION")]
        except (OSError, ET.ParseError):
            return []

    # ---- Actions.

    def cliquer_cadenas(self):
        gx, gy, largeur, _ = self.g
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        # Away: the padlock under the pointer is drawn hovered.
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))

    def bouton_banniere(self):
        gx, gy, largeur, _ = self.g
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])

    def tuile(self, point, texte):
        gx, gy = self.g[:2]
        self.cliquer(gx + point[0], gy + point[1])
        self.capture(self.nom(texte))

    def test_le_cadenas_et_l_image_suivent_le_verrou_de_chaque_tuile(self):
        port_controleur = port_libre()
        self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-cadenas-suit-{os.getpid()}", port_controleur)
        self.lancer_console(CONSOLE)
        self.identification("identification", COMPTE, MOT_DE_PASSE)
        self.fenetre, self.g = self.fenetre_principale()
        gx, gy, largeur, _ = self.g
        self.capture_stable(self.nom("serveur"), lambda i: clair(pixel(i, gx + largeur // 2, gy + 5)), 20,
                            "la fenêtre principale ne s'est pas peinte")

        # Its web service connected (its base published), then its publication stopped.
        self.capture_stable(self.nom("se-connecter"), lambda i: 0 < self.legende_banniere(i) <= 92, 20,
                            "le bouton « Se connecter » du bandeau ne s'est pas affiché")
        self.bouton_banniere()
        self.identification("se-connecter-identification", COMPTE, MOT_DE_PASSE)
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 20, self.echec("pas-publiee"))
        image, _ = self.capture_stable(self.nom("publiee"), lambda i: arreter_affiche(self.legende_banniere(i)), 20,
                                       "le bandeau ne propose pas « Arrêter la publication »")
        ouvert = self.ouvert = self.cadenas(image)
        self.bouton_banniere()
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "0", 20, self.echec("publication-pas-arretee"))
        self.capture_stable(self.nom("publication-arretee"), lambda i: publier_affiche(self.legende_banniere(i)), 20,
                            "le bandeau ne propose pas « Publier la base »")

        # 1. The padlock locks the server's tile.
        self.cliquer_cadenas()
        image, _ = self.capture_stable(self.nom("serveur-verrouille"), self.image_du_verrou, 20,
                                       "le cadenas n'a pas verrouillé la tuile du serveur")
        ferme = self.ferme = self.cadenas(image)
        self.assertLess(self.part_identique(ferme, ouvert), 0.95, "le cadenas verrouillé ne s'est pas fermé")

        # 2. "Gestion des plannings", not connected: locked too; its padlock opens it.
        self.tuile(TUILE_PLANNINGS, "plannings")
        self.capture_stable(self.nom("plannings-verrouillee"),
                            lambda i: self.image_du_verrou(i) and self.cadenas_comme(i, ferme), 20,
                            "« Gestion des plannings » non connectée reste ouverte, ou sans cadenas, la console "
                            "verrouillée")
        self.assertEqual(self.noms_des_fenetres_sauf_principale(), [], "une boîte s'est ouverte sur la tuile")
        self.cliquer_cadenas()
        self.capture_stable(self.nom("plannings-ouverte"), lambda i: not self.image_du_verrou(i), 20,
                            "le cadenas n'a pas ouvert « Gestion des plannings »")

        # 3. Connected to its controller.
        self.plannings_vers_le_controleur(self.fenetre, gx, gy, port_controleur, "plannings")
        self.se_connecter_au_clavier(gx, gy, COMPTE, MOT_DE_PASSE)
        attendre(lambda: "Connexion au contrôleur : " + COMPTE in self.operations(), 20,
                 self.echec("controleur-pas-connecte"))

        # 4. The server's tile, still locked: its login, given up with Escape.
        self.tuile(TUILE_DEMONSTRATION, "retour-serveur")
        login, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, self.nom("echec-login-serveur"))
        self.x.xdotool("windowactivate", "--sync", login)
        self.x.xdotool("key", "Escape")
        self.sans_fenetre(LOGIN_SERVEUR, 20, self.nom("echec-login-serveur-reste"))
        self.capture_stable(self.nom("serveur-toujours-verrouille"),
                            lambda i: self.image_du_verrou(i) and self.cadenas_comme(i, ferme)
                            and publier_affiche(self.legende_banniere(i)), 20,
                            "la tuile du serveur ne se montre pas verrouillée")
        # "Publier la base": its login (the account kept), then published,
        # the picture gone, the padlock open.
        avant = self.fenetres()
        self.bouton_banniere()
        self.identification("publier-identification", None, MOT_DE_PASSE)
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 20, self.echec("pas-republiee"))
        # The server's message on the publication shows a while and goes by itself.
        message = attendre(lambda: sorted(self.fenetres() - avant), 20, self.echec("pas-de-message-publiee"))
        self.capture(self.nom("message-publiee"))
        attendre(lambda: not set(message) & self.fenetres(), 30, self.echec("message-publiee-reste"))
        self.capture_stable(self.nom("publiee-deverrouillee"),
                            lambda i: not self.image_du_verrou(i) and self.cadenas_comme(i, ouvert), 20,
                            "déverrouillée par « Publier la base », la tuile garde l'image du verrou ou le "
                            "cadenas fermé")

        # 5. "Arrêter l'application Service web TESSARO": no picture, no padlock.
        avant = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 10, self.echec("menu-fichier"))
        rectangle = self.x.geometrie(menu)
        image, _ = self.capture_stable(self.nom("fichier"), lambda i: len(self.articles(i, rectangle)) == 3, 10,
                                       "« Fichier » n'a pas ses trois entrées")
        y, actif, gauche, droite = self.articles(image, rectangle)[0]
        self.assertTrue(actif, f"« {ARRET} ... » est grisé")
        self.cliquer((gauche + droite) // 2, y)
        attendre(lambda: "Arrêt demandé par une console" in self.operations(), 20, self.echec("pas-arrete"))
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))
        self.capture_stable(self.nom("serveur-arrete"),
                            lambda i: not self.image_du_verrou(i) and self.sans_cadenas(i), 30,
                            "le serveur arrêté garde l'image du verrou, ou un cadenas")

        # 6. "Gestion des plannings" says its controller's connection was lost.
        avant = self.fenetres()
        self.tuile(TUILE_PLANNINGS, "plannings-apres-arret")
        boite = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 30,
                         self.echec("plannings-sans-message"))
        nom = self.x.xdotool("getwindowname", boite)
        self.assertTrue(nom.startswith("Information"), f"la tuile ouvre « {nom} » ({self.echec('boite')()})")
        image, _ = self.capture_stable(self.nom("connexion-perdue"), lambda i: True, 10,
                                       "l'écran ne se stabilise pas")
        # Its sentence takes three lines of plain text at the box's top (a
        # network error's takes two: "Une erreur réseau est survenue ...").
        self.assertEqual(lignes_de_texte(image, self.x.geometrie(boite)), 3,
                         "la boîte ne dit pas que la connexion au contrôleur a été perdue "
                         f"({self.echec('texte')()})")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.fenetres(), 10, self.echec("boite-restee"))

    def noms_des_fenetres_sauf_principale(self):
        return [self.x.xdotool("getwindowname", f) for f in self.fenetres() if f != self.fenetre]


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
