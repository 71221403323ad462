#!/usr/bin/env python3
"""The users list's columns as a person meets them over three runs of the
console, under a window manager (openbox), on an X server of its own
(Xvfb): the demonstration server plays the console's controller over TCP;
the console is pointed at it and logged in, then "Utilisateurs du réseau"
is opened.

1. Three runs on the same settings. The first run only looks at the list
   (after "Email": the identifiers LDAP, CAS, WsFed, Saml, then the
   families) and quits. The second finds the same columns, at the same
   widths; one click on the title "Nom" sorts the list by surname and
   leaves the columns as they were. The third finds them again, sorted by
   surname. The settings file holds the layout from the first quit on (the
   telephone columns hidden, each column's place and width).
2. The families column's menu (the button of its title, the list scrolled
   to its end by its scroll bar's thumb) opens under that button, not at
   the screen's top-left corner.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_colonnes_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER [CASE...]
"""
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ListeDesUtilisateursVue, MenusSurEcranX, ScenarioSurEcranX, attendre  # noqa: E402

if len(sys.argv) < 4:
    sys.exit("usage: test_console_colonnes_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER [CASE...]")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]
CAS = sys.argv[4:]

# Places in the main window (from its top left corner) at 96 PPI: the title
# of the surname column.
COLONNE_NOM = 535
# The list's titles, from the left of the list to its vertical bar; from the
# civility column on (no sort mark there, whichever column sorts).
TITRES_X0, TITRES_X1 = 355, 1030
TITRES_APRES_PRENOM = 672
# The list's horizontal scroll bar (the window framed by openbox): its band, and
# the thumb's place at the left.
BARRE_Y = 707
POUCE_X = 624
# The families column's menu button in its title, the list scrolled to its end.
BOUTON_FAMILLES_X = 887
IDENTIQUE = 0.995


class ColonnesDeLaListeDesUtilisateurs(ListeDesUtilisateursVue, MenusSurEcranX, ScenarioSurEcranX):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        env = self.x.env(os.environ)
        self.processus.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        # Managing once it names itself on the root window.
        attendre(lambda: "window id #" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                         capture_output=True, text=True, timeout=10).stdout,
                 10, "openbox n'a pas démarré")

    def fenetre_principale(self, delai=20):
        """The main window once the window manager has framed it (its frame said on it): its id and
        (x, y, width, height) of its client area. xdotool counts the frame's left and top twice in the
        place of a framed window: they are taken off."""
        env = self.x.env(os.environ)

        def cadree():
            fenetre, (gx, gy, largeur, hauteur) = ScenarioSurEcranX.fenetre_principale(self, delai)
            cadre = subprocess.run(["xprop", "-id", fenetre, "_NET_FRAME_EXTENTS"], env=env, capture_output=True,
                                   text=True, timeout=10).stdout
            if "=" not in cadre:
                return None
            gauche, _, haut, _ = (int(v) for v in cadre.split("=")[1].split(","))
            return fenetre, (gx - gauche, gy - haut, largeur, hauteur)

        return attendre(cadree, delai, lambda: "openbox n'a pas encadré la fenêtre principale "
                                               f"(capture : {self.capture('0-echec-pas-de-cadre')[1]})")

    @staticmethod
    def titres(image, gx, titres, pas, x0=TITRES_X0):
        """The band of the list's titles, from x0 (from the window's left) to the list's vertical bar."""
        haut = titres - 3 * pas // 4
        return image, (gx + x0, haut, TITRES_X1 - x0, 5 * pas // 4)

    def bande(self, image, gx, titres, pas, x0=TITRES_X0):
        return self.zone(*self.titres(image, gx, titres, pas, x0))

    def colonnes_du_fichier(self):
        """{element: (Rang, Visibilite, Largeur)} of the users list in the console's settings file."""
        racine = ET.parse(self.fichier_de_la_racine("norvane-console.xcfg")).getroot()
        return {e.tag: (e.findtext("Rang"), e.findtext("Visibilite"), e.findtext("Largeur"))
                for e in racine.iterfind("ParamsAffListeUtilisateurs/ListeColonnes/*")}

    def relancer(self, nom):
        """The console started again on the same settings and logged in again; the main window's corner."""
        self.lancer_console(CONSOLE)
        _, (gx, gy, _, _) = self.fenetre_principale()
        dialogue, _ = self.fenetre_nommee("Connexion", 30, nom + "-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("gestionnaire")
        self.x.xdotool("key", "Tab")
        self.taper("secret")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 15, nom + "-echec-connexion-restee")
        return gx, gy

    @unittest.skipUnless(not CAS or "trois-demarrages" in CAS, "cas non demandé")
    def test_les_colonnes_reviennent_telles_quelles_sur_trois_demarrages(self):
        serveur, console, _, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        nombre = len(self.logins_de_la_base())
        image, _, titres, pas = self.liste_ouverte(gx, gy, nombre, "7-premier-demarrage")
        premier = self.bande(image, gx, titres, pas)
        apres_prenom = self.bande(image, gx, titres, pas, TITRES_APRES_PRENOM)

        # Quit without changing anything: the layout the person saw is kept.
        self.quitter_console(console, "8-quitter", article=1)
        colonnes = self.colonnes_du_fichier()

        # Second run: the same columns, the same titles.
        gx, gy = self.relancer("9")
        image, _, titres, pas = self.liste_ouverte(gx, gy, nombre, "9-deuxieme-demarrage")
        self.assertGreaterEqual(self.part_identique(self.bande(image, gx, titres, pas), premier), IDENTIQUE,
                                "les colonnes ont changé au deuxième démarrage (captures 7 et 9)")
        # What the first quit wrote: each column's place, visibility and width.
        vides = [nom for nom, valeurs in colonnes.items() if valeurs == (None, None, None)]
        self.assertEqual(vides, [], "le fichier de paramètres garde des colonnes sans rang, visibilité ni largeur")
        for nom in ("ColUtilisateurIndicatifTelFixe", "ColUtilisateurTelFixe", "ColUtilisateurIndicatifTelPortable",
                    "ColUtilisateurTelPortable"):
            self.assertEqual(colonnes[nom][1], "0", f"{nom} n'est pas gardée cachée")
        self.assertEqual(colonnes["ColUtilisateurIdentLDAP"][1], "-1", "l'identifiant LDAP n'est pas gardé visible")

        # Sorted by surname: a click on its title; the rows take the surnames' order, the columns stay.
        lignes = self.zone(image, (gx + TITRES_X0, titres + pas // 2, TITRES_X1 - TITRES_X0, nombre * pas))
        self.cliquer(gx + COLONNE_NOM, titres)
        attendre(lambda: self.part_identique(self.zone(self.x.capture(), (gx + TITRES_X0, titres + pas // 2,
                                                                          TITRES_X1 - TITRES_X0, nombre * pas)),
                                             lignes) < 0.99, 10,
                 lambda: f"le clic sur « Nom » n'a pas trié la liste (capture : {self.capture('10-echec')[1]})")
        image, _, titres, pas = self.liste_vue(gx, gy, nombre, "10-triee-par-nom")
        self.assertGreaterEqual(self.part_identique(self.bande(image, gx, titres, pas, TITRES_APRES_PRENOM),
                                                    apres_prenom), IDENTIQUE,
                                "le tri par nom a changé les colonnes (captures 7 et 10)")
        triee = self.zone(image, (gx + TITRES_X0, titres + pas // 2, TITRES_X1 - TITRES_X0, nombre * pas))
        self.quitter_console(self.console, "11-quitter", article=1)

        # Third run: the same columns again, sorted by surname.
        gx, gy = self.relancer("12")
        image, _, titres, pas = self.liste_ouverte(gx, gy, nombre, "12-troisieme-demarrage")
        self.assertGreaterEqual(self.part_identique(self.bande(image, gx, titres, pas, TITRES_APRES_PRENOM),
                                                    apres_prenom), IDENTIQUE,
                                "les colonnes ont changé au troisième démarrage (captures 7 et 12)")
        self.assertGreaterEqual(self.part_identique(
            self.zone(image, (gx + TITRES_X0, titres + pas // 2, TITRES_X1 - TITRES_X0, nombre * pas)), triee),
            0.99, "la liste n'a pas gardé son tri par nom (captures 10 et 12)")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.console_vivante("au troisième démarrage")

    @unittest.skipUnless(not CAS or "menu-familles" in CAS, "cas non demandé")
    def test_le_menu_des_familles_s_ouvre_sous_son_bouton(self):
        serveur, self.console, _, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        nombre = len(self.logins_de_la_base())
        image, _, titres, pas = self.liste_ouverte(gx, gy, nombre, "7-liste")
        # The list scrolled to its last column by its scroll bar's thumb, dragged to the right.
        self.x.xdotool("mousemove", "--sync", str(gx + POUCE_X), str(gy + BARRE_Y), "mousedown", "1")
        self.x.xdotool("mousemove", "--sync", str(gx + POUCE_X + 200), str(gy + BARRE_Y))
        self.x.xdotool("mousemove", "--sync", str(gx + TITRES_X1 + 60), str(gy + BARRE_Y), "mouseup", "1")
        # Scrolled: the families column's title shows its menu button where the list's last titles end.
        debut = self.bande(image, gx, titres, pas)
        self.capture_stable("8-fin-de-liste",
                            lambda i: self.part_identique(self.bande(i, gx, titres, pas), debut) < 0.9, 10,
                            "la liste n'a pas défilé jusqu'à sa dernière colonne")
        avant = self.fenetres()
        bouton = (gx + BOUTON_FAMILLES_X, titres)
        self.cliquer(*bouton)
        menu = attendre(lambda: sorted(self.fenetres() - avant), 10,
                        lambda: f"le menu des familles ne s'est pas ouvert (capture : {self.capture('9-echec')[1]})")[0]
        mx, my, _, _ = self.x.geometrie(menu)
        self.capture("9-menu-des-familles")
        # Under its button, its left edge by the button's: as a person looks for it.
        self.assertLess(abs(mx - bouton[0]), 40, f"le menu des familles s'ouvre à ({mx}, {my}), loin de son bouton "
                                                 f"{bouton} (capture 9)")
        self.assertTrue(0 < my - bouton[1] < 40, f"le menu des familles s'ouvre à ({mx}, {my}), pas sous son bouton "
                                                 f"{bouton} (capture 9)")
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10, "Échap n'a pas fermé le menu des familles")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.console_vivante("après le menu des familles")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
