#!/usr/bin/env python3
"""The users list's layout kept across a restart of the console, as a person
meets it, on an X server of its own (Xvfb): the demonstration server plays
the console's controller over TCP; the console is pointed at it and logged
in ("Connexion au contrôleur", its address and port, "Se connecter", the
controller's account), then "Utilisateurs du réseau" is opened.

The person sorts the list by surname (a click on the title "Nom"), and
opens the password rules from the settings button of the password column's
title (the dialog "Règles de sécurité des mots de passe" shows, then is
closed). The console is quit from its "Fichier" menu: its settings file
holds the list's layout, sorted by surname. The console is started again on
the same settings and logged in again; the users list shows sorted by
surname, its titles as they were left.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_disposition_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ListeDesUtilisateursVue, MenusSurEcranX, ScenarioSurEcranX, attendre  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_disposition_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the titles
# of the surname and of the password columns (the password's settings button
# at the right of its title).
COLONNE_NOM = 535
BOUTON_MOT_DE_PASSE = 824
# The list's titles, from the left of the list to its vertical bar.
TITRES_X0, TITRES_X1 = 355, 1030
REGLES = "Règles de sécurité des mots de passe"
ALIKE = 0.99


class DispositionDeLaListeDesUtilisateurs(ListeDesUtilisateursVue, MenusSurEcranX, ScenarioSurEcranX):
    SORTIES = SORTIES

    def tri_du_fichier(self):
        """The sort columns the console's settings file keeps for the users list; None without the file."""
        fichier = self.fichier_de_la_racine("norvane-console.xcfg")
        if not fichier:
            return None
        try:
            racine = ET.parse(fichier).getroot()
        except (ET.ParseError, OSError):
            return None
        return [t.text for t in racine.iterfind("ParamsAffListeUtilisateurs/ColonneTri")]

    def liste_des_utilisateurs(self, gx, gy, nombre, nom):
        """"Utilisateurs du réseau" clicked, until its list shows one row per user, the pointer then put
        aside; the screenshot, the middle of the list's titles and the rectangle from the titles to the
        last row."""
        image, rangs, titres, pas = self.liste_ouverte(gx, gy, nombre, nom)
        haut, bas = titres - pas // 2, gy + rangs[-1] + pas // 2
        return image, titres, (gx + TITRES_X0, haut, TITRES_X1 - TITRES_X0, bas - haut)

    def test_la_liste_triee_par_nom_le_reste_apres_un_redemarrage(self):
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        logins = self.logins_de_la_base()
        image, titres, liste = self.liste_des_utilisateurs(gx, gy, len(logins), "7-utilisateurs-par-login")
        par_login = self.zone(image, liste)

        # Sorted by surname: a click on its title (the rows take the surnames' order).
        self.cliquer(gx + COLONNE_NOM, titres)
        attendre(lambda: self.part_identique(self.zone(self.x.capture(), liste), par_login) < ALIKE, 10,
                 lambda: f"le clic sur le titre « Nom » n'a pas trié la liste (capture : {self.capture('8-echec')[1]}, "
                         f"{self.part_identique(self.zone(self.x.capture(), liste), par_login)})")
        image, _, _, _ = self.liste_vue(gx, gy, len(logins), "8-utilisateurs-par-nom")
        par_nom = self.zone(image, liste)

        # The password rules, from the settings button of the password column's title.
        self.cliquer(gx + BOUTON_MOT_DE_PASSE, titres)
        regles, _ = self.fenetre_nommee(REGLES, 10, "9-echec-pas-de-regles")
        self.capture("9-regles-des-mots-de-passe")
        self.x.xdotool("windowactivate", "--sync", regles)
        self.x.xdotool("key", "Escape")
        self.sans_fenetre(REGLES, 10, "9-echec-regles-restees")

        # Quit: the settings file keeps the list sorted by surname.
        # "Fichier": "Se déconnecter", "Quitter", "Utilitaires".
        self.quitter_console(console, "10-quitter", article=1)
        self.assertEqual(self.tri_du_fichier(), ["ColUtilisateurNom"],
                         "le fichier de paramètres ne garde pas la liste triée par nom")

        # Started again on the same settings, and logged in again.
        self.lancer_console(CONSOLE)
        fenetre, (gx, gy, _, _) = self.fenetre_principale()
        dialogue, _ = self.fenetre_nommee("Connexion", 30, "11-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("gestionnaire")
        self.x.xdotool("key", "Tab")
        self.taper("secret")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 15, "11-echec-connexion-restee")
        image, _, liste = self.liste_des_utilisateurs(gx, gy, len(logins), "12-utilisateurs-apres-redemarrage")
        apres = self.zone(image, liste)
        self.assertGreaterEqual(self.part_identique(apres, par_nom), 0.99,
                                "la liste n'a pas gardé son tri par nom (captures 8 et 12)")
        self.assertLess(self.part_identique(apres, par_login), ALIKE, "la liste est revenue au tri par login")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.console_vivante("après le redémarrage")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
