#!/usr/bin/env python3
"""The user's guide, section "Users and profiles", walked as it is written,
from a fresh settings root, on an X server of its own (Xvfb), in a network
of its own (the demonstration server as scripts/run-console starts it, the
console pointed at its controller, 127.0.0.1:21200, as the guide says):

1. "Utilisateurs du réseau" with three sheets: "Profils d'utilisation" and
   "Affectation dans les profils" each open on their click, then "Liste des
   utilisateurs" again.
2. "A login needs at least two characters": the creation row's login cell
   clicked, one letter typed, Return: a message says it; Escape leaves the
   row.
3. "two users cannot share one": the creation row's login cell, an existing
   login, Return: a message says it.
4. "the supervisor can never be deleted": its row and the Delete key: a
   message, the supervisor kept in the server's base.
5. "the export button ... copies it to the clipboard as CSV": its click
   opens its menu of two entries (the list, the selection).
6. Without a connection: the banner's "Se déconnecter"; the console goes
   back to "Paramètres de connexion", the tabs "Liste des plannings" and
   "Utilisateurs du réseau" greyed.
7. Connecting again at once: the banner's "Se connecter" clicked as soon as
   the tabs show greyed and it is a click of its own, not the disconnecting
   click's double click; the "Connexion" dialog asks the account.
8. "Annuler or Escape closes it and stops the attempt": Escape. "When the
   address and port reach a server that is not a controller": the data
   server's port (21201) typed over the controller's, "Se connecter": a
   message ("Paramètres de connexion incorrects") says it, no account is
   asked, nothing logs in, the controller's tabs stay greyed.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder); the guide's pictures of the sheets
are taken from them.

    test_console_guide_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import LOGIN_SERVEUR, MenusSurEcranX, ScenarioPasAPas, attendre  # noqa: E402
from test_console_guide_commun import (COMPTE, MOT_DE_PASSE, ParcoursDuGuide, dans_un_reseau_a_soi,  # noqa: E402
                                       image_du_guide)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_guide_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the sheets'
# captions, the users list's login column, its creation row and its last
# row (the supervisor's, with the demonstration base), the export button at
# the corner of its scroll bars; from its top right corner, the banner's
# button.
FEUILLES = {"profils-d-utilisation": (525, 119), "affectation-dans-les-profils": (643, 119),
            "liste-des-utilisateurs": (421, 119)}
COLONNE_LOGIN = 443
LIGNE_CREATION = 201
LIGNE_SUPERVISEUR = 523
EXPORT = (1092, 222)
BOUTON_BANNIERE = (-67, 71)
# Past the window system's double-click interval (half a second at most).
DOUBLE_CLIC = 0.6


class UtilisateursSelonLeGuide(ParcoursDuGuide, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def message(self, texte):
        """A message box of the console ("Information - ...") once it shows
        and has the keyboard; closed with Return once its picture is taken."""
        boite = attendre(lambda: self.x.fenetres("--name", "^Information - "), 20, self.echec(texte))[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == boite, 10, self.echec(texte + "-focus"))
        self.capture_stable(self.nom(texte), lambda i: True, 10, "l'écran ne se stabilise pas")
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.fenetres(), 10, self.echec(texte + "-reste"))

    def creation(self, login, texte):
        """The creation row's login cell clicked, `login` typed, Return."""
        gx, gy = self.g[:2]
        self.cliquer(gx + COLONNE_LOGIN, gy + LIGNE_CREATION)
        self.capture(self.nom(texte + "-ouverte"))
        self.taper(login)
        self.x.xdotool("key", "Return")

    def test_les_utilisateurs_comme_le_guide_les_decrit(self):
        self.demarrer_comme_run_console(SERVEUR, CONSOLE)
        self.login_au_clavier(LOGIN_SERVEUR, "login")
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, self.nom("echec-login"))
        self.fenetre, self.g = self.fenetre_principale()
        self.controleur()
        gx, gy, largeur, _ = self.g
        base = self.logins_de_la_base()
        self.assertIn("SPR", base)

        # 1. The three sheets.
        zone = self.contenu()
        for nom, (x, y) in FEUILLES.items():
            ancien = self.zone(self.x.capture(), zone)
            self.cliquer(gx + x, gy + y)
            self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))
            image, _ = self.capture_stable(self.nom(nom),
                                           lambda i: self.part_identique(self.zone(i, zone), ancien) < 0.98, 20,
                                           f"la feuille « {nom} » ne s'est pas affichée")
            image_du_guide(self, image, self.g, nom)

        # 2. and 3. Logins refused at the creation row.
        self.creation("x", "login-court")
        self.message("login-court-refuse")
        self.x.xdotool("key", "Escape")
        self.creation("demo", "login-existant")
        self.message("login-existant-refuse")
        self.x.xdotool("key", "Escape")
        self.assertEqual(self.logins_de_la_base(), base, "la base a changé")

        # 4. The supervisor kept.
        self.cliquer(gx + COLONNE_LOGIN, gy + LIGNE_SUPERVISEUR)
        self.x.xdotool("key", "Delete")
        self.message("superviseur-garde")
        self.assertEqual(self.logins_de_la_base(), base, "la base a changé")

        # 5. The export button: its menu.
        avant = self.fenetres()
        self.cliquer(gx + EXPORT[0], gy + EXPORT[1])
        menu = self.nouvelle(avant, 10, "export")
        rectangle = self.x.geometrie(menu)
        self.x.xdotool("mousemove", "--sync", str(gx + 20), str(gy + 600))
        # "Copier dans le presse-papier (format CSV)" and "Copier la sélection ...".
        self.capture_stable(self.nom("export"), lambda i: len(self.articles(i, rectangle)) == 2, 10,
                            lambda: "le menu d'export n'a pas ses deux entrées : "
                                    f"{self.articles(self.x.capture(), rectangle)}")
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10, self.echec("export-reste"))

        # 6. Disconnected: the console goes back to "Paramètres de connexion",
        # "Liste des plannings" and "Utilisateurs du réseau" greyed.
        # The first picture that shows it: step 7 clicks at once.
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        deconnexion = time.monotonic()
        self.capture_stable(self.nom("deconnecte"), lambda i: self.onglet_choisi(i, 0) and not any(
            self.onglet_actif(i, r) or self.onglet_choisi(i, r) for r in (1, 2)), 20,
            "déconnectée, la console n'est pas revenue aux paramètres de connexion, ses autres onglets grisés",
            identiques=False)

        # 7. The banner's "Se connecter" clicked as soon as the tabs show
        # greyed and the click is a request of its own (a press on the same
        # spot within the double-click interval of the last one is, to the
        # window system, that click's double click): the "Connexion" dialog
        # asks the account again.
        time.sleep(max(0.0, deconnexion + DOUBLE_CLIC - time.monotonic()))
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        self.login_au_clavier("Connexion", "reconnexion")
        self.capture(self.nom("reconnexion"))

        # 8. "Annuler or Escape closes it and stops the attempt"; then "When
        # the address and port reach a server that is not a controller":
        # the port of the data server (21201) typed, "Se connecter": a
        # message says what was asked of which server, and nothing logs in.
        operations = self.operations_du_serveur()
        self.x.xdotool("key", "Escape")
        self.sans_fenetre("Connexion", 10, self.nom("echec-connexion-restee"))
        self.cliquer(gx + self.PORT_CONTROLEUR[0], gy + self.PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("21201")
        self.x.xdotool("key", "Tab")
        self.capture(self.nom("port-du-serveur-de-donnees"))
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        # "Paramètres de connexion incorrects": set to reach the controller,
        # the address and port given are the server's.
        self.message("pas-un-controleur")
        self.assertFalse(self.x.fenetres("--name", "^Connexion$"), "le compte est demandé à un serveur de données")
        self.assertEqual(self.operations_du_serveur(), operations, "la console s'est connectée quand même")
        image = self.x.capture()
        self.assertFalse(any(self.onglet_actif(image, r) or self.onglet_choisi(image, r) for r in (1, 2)),
                         "les onglets du contrôleur ne sont plus grisés")


if __name__ == "__main__":
    dans_un_reseau_a_soi()
    unittest.main(argv=sys.argv[:1], verbosity=2)
