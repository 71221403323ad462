#!/usr/bin/env python3
"""The user's guide, section "The list of remote servers", walked as it is
written, from a fresh settings root, on an X server of its own (Xvfb), in a
network of its own (its ports are the guide's):

1. The guide's recipe: "norvane-console INSTALLATION_ADMINADISTANCE" (it
   ends at once), "norvane-demo --port-admin 21290 --sans-annonce" (its
   remote-administration port is 21290), then the console: it starts on
   its one tile, "Gestion des serveurs distants", whose list is empty but
   for its creation row; its "Fichier" holds one entry ("Quitter"), its
   "Configuration" three (the console's "Mise à jour ..." among them).
2. "double-click the first row and type its name, its address and its
   port (8294 is proposed), pressing Return after each": the name, Return,
   the address 127.0.0.1, Return, the port 21290 (typed over the proposed
   one), Return. The entry is in the console's settings file; "The server
   gets its own tile on the bar", which asks for the login.
3. "log in as claire.martin / demonstration": a wrong password first is
   refused in a message; the login is asked again, the account kept, the
   cursor in the password: the password alone, Return.
4. "the server's tabs show what it serves, its journal among them": the
   tab "Journal des opérations" shows one row per event of the server's
   journal file.
5. "The padlock at the top right locks the console: the tabs give way to the
   lock picture until the padlock is clicked again and the password typed".
6. "To open it later, choose its row and press "Administrer"": back on the
   list, the row clicked, "Administrer" makes the server's tile active.
7. "some ports are refused": a new row with the port 21200 (the
   controller's) is refused by a message; the row keeps the name and the
   address, its port's cell open again; Escape drops the row.
8. "When the server does not answer": a new row with a port nothing listens
   on; its tile shows that the server cannot be reached and what to check,
   its tabs greyed; no login is asked.
9. "to remove a server from the list, use the context menu (the console
   asks for confirmation)": the row's context menu, "Supprimer
   l'administration à distance", the question answered "Oui": the entry
   leaves the settings file and the list.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder); the guide's pictures of the list of
remote servers are taken from them.

    test_console_guide_distant.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import re
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, LOGIN_SERVEUR, ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y, MenusSurEcranX,  # noqa: E402
                     ScenarioPasAPas, attendre, cadre_editeur, image_du_verrou, noir, pixel)
from test_console_guide_commun import (dans_un_reseau_a_soi, image_du_guide, lancer_demonstration,  # noqa: E402
                                       port_libre)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_guide_distant.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

NOM, ANNEXE = "Lycee distant", "Annexe"
COMPTE, MOT_DE_PASSE = "claire.martin", "demonstration"
PORT_ADMIN, PORT_REFUSE, PORT_MUET = 21290, 21200, 21291

# Places in the main window (from its top left corner) at 96 PPI: the list's
# creation row and the rows below it (one every 22 pixels), the columns'
# middles, the band where the cell editor's border shows on the creation row;
# the root tile; "Administrer" from the window's bottom right corner; the
# middle of the lock picture.
CREATION = (445, 176)
PAS_LIGNES = 22
COLONNES = {"nom": 468, "adresse": 650, "port": 756}
BORD_EDITEUR = range(187, 192)
TUILE_RACINE = (75, 95)
ADMINISTRER = (-54, -25)
ONGLET_JOURNAL = 3
MENUS = {"fichier": (173, 9), "configuration": (236, 9)}


class ListeDesServeursDistantsSelonLeGuide(MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    # ---- What the screen shows.

    def operations_du_serveur(self):
        """The operations the demonstration server's state journals."""
        try:
            racine = ET.parse(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")).getroot()
        except (OSError, ET.ParseError):
            return []
        return [o.text for o in racine.iterfind("JOURNAL/OPERATION")]

    def evenements_du_journal(self):
        """The messages of the server's journal file."""
        try:
            racine = ET.parse(os.path.join(self.racine.name, "demonstration", "Journaux",
                                           "JournalOperations.xml")).getroot()
        except (OSError, ET.ParseError):
            return []
        return [e.findtext("MESSAGE") for e in racine.iterfind("EVENTS/EVENT")]

    def ecrit(self, image, y, de, a):
        """Whether the row y of the window holds dark pixels (text) between those x."""
        gx, gy = self.g[:2]
        return any(max(pixel(image, gx + x, gy + y)) < 110 for x in range(de, a))

    def editeur_dans(self, colonne, y=CREATION[1]):
        """Whether the cell editor (its frame in the list's accent) is open in that column of the row at y."""
        gx, gy = self.g[:2]
        bord = [y + d - CREATION[1] for d in BORD_EDITEUR]

        def ouvert(image):
            return any(cadre_editeur(pixel(image, gx + COLONNES[colonne], gy + yy)) for yy in bord)
        return ouvert

    def message(self, texte):
        """A message box of the console ("Information - ...") once it shows and has the keyboard."""
        boite = attendre(lambda: self.x.fenetres("--name", "^Information - "), 20, self.echec(texte))[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == boite, 10, self.echec(texte + "-focus"))
        self.capture_stable(self.nom(texte), lambda i: True, 10, "l'écran ne se stabilise pas")
        return boite

    def login_au_clavier(self, texte):
        """The server's login once it shows with the keyboard."""
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 20, self.echec(texte))[-1]
        self.assertEqual(self.x.xdotool("getwindowname", dialogue), f"Identification - {NOM}")
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec(texte + "-focus"))
        return dialogue

    def tuile_active(self, image):
        """The light block of the server bar (the selected tile): (top, bottom) from the window's top."""
        gx, gy, _, hauteur = self.g
        lignes = [y for y in range(0, hauteur - 3) if min(pixel(image, gx + 3, gy + y)) >= 240]
        return (lignes[0], lignes[-1]) if lignes else None

    def image_du_verrou(self, image):
        return image_du_verrou(image, *self.g[:2])

    def onglet_actif(self, image, rang):
        """Whether a tab's caption is black (enabled), not grey."""
        gx, gy = self.g[:2]
        y = gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
        return sum(noir(pixel(image, x, yy)) for yy in range(y - 6, y + 7) for x in range(gx + ONGLETS_X - 50,
                                                                                          gx + ONGLETS_X + 80)) >= 80

    def lignes_du_journal(self, image):
        """The journal's rows: the runs of rows holding a level mark (its information disc's blue)."""
        gx, gy, _, hauteur = self.g
        lignes = []
        for y in range(gy + 170, gy + hauteur - 60):
            if any((c := pixel(image, x, y))[2] > 150 and c[0] < 80 and c[1] < 160
                   for x in range(gx + 490, gx + 512, 2)):
                if lignes and y - lignes[-1][1] <= 1:
                    lignes[-1][1] = y
                else:
                    lignes.append([y, y])
        return [l for l in lignes if 6 <= l[1] - l[0] <= 30]

    # ---- Acts, as the guide words them.

    def nouvelle_ligne(self, nom, adresse, port, texte):
        """The creation row double-clicked; the name, Return, the address,
        Return, the port typed over the one proposed (a picture of it first),
        Return."""
        gx, gy = self.g[:2]
        self.x.xdotool("windowactivate", "--sync", self.fenetre)
        self.cliquer(gx + CREATION[0], gy + CREATION[1], fois=2)
        for colonne, valeur in (("nom", nom), ("adresse", adresse), ("port", port)):
            self.capture_stable(self.nom(f"{texte}-{colonne}"), self.editeur_dans(colonne), 10,
                                f"{texte} : la colonne « {colonne} » de la ligne de création ne s'édite pas")
            self.taper(valeur)
            if colonne == "port":
                image, _ = self.capture(self.nom(f"{texte}-saisi"))
                if texte == "ajout":
                    image_du_guide(self, image, self.g, "liste-distante-saisie")
            self.x.xdotool("key", "Return")

    def test_la_liste_des_serveurs_distants_comme_le_guide_la_decrit(self):
        # 1. The recipe.
        for port in (PORT_ADMIN, PORT_REFUSE, PORT_MUET):
            self.assertTrue(port_libre(port), f"le port {port} est déjà pris dans le réseau du scénario")
        self.installer_liste_distante(CONSOLE)
        serveur, annonce = lancer_demonstration(self, SERVEUR, ["--port-admin", str(PORT_ADMIN), "--sans-annonce"],
                                                self.env)
        self.assertIn(f"admin={PORT_ADMIN}", annonce.split())
        self.lancer_console(CONSOLE)
        console = self.console
        self.fenetre, self.g = self.fenetre_principale()
        gx, gy, largeur, hauteur = self.g
        self.assertTrue(self.x.xdotool("getwindowname", self.fenetre).endswith(" - Administration à distance"),
                        self.x.xdotool("getwindowname", self.fenetre))
        image, _ = self.capture_stable(self.nom("liste-vide"),
                                       lambda i: self.tuile_active(i) and self.ecrit(i, CREATION[1], 380, 560), 20,
                                       "la liste des serveurs distants ne s'est pas affichée")
        racine = self.tuile_active(image)
        self.assertLess(racine[1] - racine[0], 120, "la tuile de la liste n'est pas seule sur la barre")
        self.assertFalse(self.ecrit(image, CREATION[1] + PAS_LIGNES, 360, 700), "la liste n'est pas vide")
        self.assertEqual(self.serveurs_du_fichier(), [])
        # Its menus: "Fichier" ("Quitter" alone), "Configuration"
        # ("Administration des paramètres Windows ...", "Mise à jour ...", the
        # console's own update, and "A propos ...").
        entrees = {}
        for menu, (x, y) in MENUS.items():
            avant = self.fenetres()
            self.cliquer(gx + x, gy + y)
            fenetre = attendre(lambda: sorted(self.fenetres() - avant), 10, self.echec("menu-" + menu))[-1]
            rectangle = self.x.geometrie(fenetre)
            self.x.xdotool("mousemove", "--sync", str(gx + 20), str(gy + 600))
            image, _ = self.capture_stable(self.nom("menu-" + menu), lambda i: self.articles(i, rectangle), 10,
                                           f"le menu « {menu} » ne s'est pas peint")
            entrees[menu] = self.articles(image, rectangle)
            self.x.xdotool("key", "Escape")
            attendre(lambda: fenetre not in self.fenetres(), 10, self.echec("menu-reste-" + menu))
        self.assertEqual([len(entrees["fichier"]), len(entrees["configuration"])], [1, 3],
                         f"les menus de la liste n'ont pas leurs entrées : {entrees}")

        # 2. The server added; its tile joins the bar and asks for the login.
        self.nouvelle_ligne(NOM, "127.0.0.1", str(PORT_ADMIN), "ajout")
        attendre(lambda: self.serveurs_du_fichier() == [(NOM, "127.0.0.1", str(PORT_ADMIN))], 10,
                 lambda: f"le serveur n'est pas dans le fichier de la console : {self.serveurs_du_fichier()} "
                         f"({self.echec('ajout-fichier')()})")

        # 3. The login: a wrong password refused, then the right one.
        self.login_au_clavier(self.nom("echec-login"))
        self.capture_stable(self.nom("login-demande"), lambda i: (t := self.tuile_active(i)) and t[0] > racine[1],
                            10, "la tuile du serveur ajouté n'est pas la tuile active")
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper("mauvais")
        self.x.xdotool("key", "Return")
        self.message("mot-de-passe-refuse")
        self.assertNotIn(f"Connexion : {COMPTE}", self.operations_du_serveur(), "un login refusé a été consigné")
        self.x.xdotool("key", "Return")
        self.login_au_clavier(self.nom("echec-login-redemande"))
        self.capture(self.nom("login-redemande"))
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, self.nom("echec-login-reste"))
        attendre(lambda: self.operations_du_serveur().count(f"Connexion : {COMPTE}") == 1, 20,
                 lambda: f"le serveur n'a pas consigné le login ({self.echec('login-consigne')()})")

        # 4. The journal tab: one row per event of the server's journal.
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + ONGLET_JOURNAL * PAS_ONGLETS)
        attendu = {}

        def journal_affiche(image):
            attendu["evenements"] = self.evenements_du_journal()
            return attendu["evenements"] and len(self.lignes_du_journal(image)) == len(attendu["evenements"])

        image, _ = self.capture_stable(self.nom("distant-journal"), journal_affiche, 20,
                                       lambda: f"le journal n'affiche pas les événements de son fichier : {attendu}")
        image_du_guide(self, image, self.g, "distant-journal")
        self.assertIn(f"Connexion : {COMPTE}", attendu["evenements"])

        # 5. The padlock locks; again, with the password, unlocks.
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        image, _ = self.capture_stable(self.nom("console-verrouillee"), self.image_du_verrou, 10,
                                       "le cadenas n'a pas verrouillé la console")
        image_du_guide(self, image, self.g, "console-verrouillee")
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        self.login_au_clavier(self.nom("echec-login-deverrouillage"))
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, self.nom("echec-deverrouillage"))
        self.capture_stable(self.nom("deverrouillee"), lambda i: not self.image_du_verrou(i) and journal_affiche(i), 20,
                            "la console n'est pas revenue au journal une fois déverrouillée")

        # 6. Back on the list: the row chosen, "Administrer".
        self.cliquer(gx + TUILE_RACINE[0], gy + TUILE_RACINE[1])
        ligne = CREATION[1] + PAS_LIGNES
        self.capture_stable(self.nom("retour-a-la-liste"),
                            lambda i: (t := self.tuile_active(i)) and t[0] <= racine[0] + 2
                            and self.ecrit(i, ligne, 360, 700), 10, "la liste ne montre pas le serveur ajouté")
        self.cliquer(gx + COLONNES["nom"], gy + ligne)

        def choisie(image):
            r, v, b = pixel(image, gx + COLONNES["nom"] + 250, gy + ligne)
            return b > r + 80
        image, _ = self.capture_stable(self.nom("liste-distante-administrer"), choisie, 10,
                                       "la ligne n'a pas été choisie")
        image_du_guide(self, image, self.g, "liste-distante-administrer")
        self.cliquer(gx + largeur + ADMINISTRER[0], gy + hauteur + ADMINISTRER[1])
        self.capture_stable(self.nom("administre"), lambda i: (t := self.tuile_active(i)) and t[0] > racine[1]
                            and self.onglet_actif(i, 0), 10,
                            "« Administrer » n'a pas rendu active la tuile du serveur")

        # 7. A refused port: a message; the port's cell opens again; Escape drops the new row.
        self.cliquer(gx + TUILE_RACINE[0], gy + TUILE_RACINE[1])
        self.capture_stable(self.nom("liste"), lambda i: (t := self.tuile_active(i)) and t[0] <= racine[0] + 2,
                            10, "la liste ne s'est pas affichée")
        self.nouvelle_ligne(ANNEXE, "127.0.0.1", str(PORT_REFUSE), "port-refuse")
        self.message("port-refuse-message")
        self.x.xdotool("key", "Return")
        attendre(lambda: not self.x.fenetres("--name", "^Information - "), 10, self.echec("message-reste"))
        self.capture_stable(self.nom("port-refuse-a-corriger"), self.editeur_dans("port"), 10,
                            "la console n'a pas rouvert d'elle-même la cellule du port refusé")
        self.assertEqual(self.serveurs_du_fichier(), [(NOM, "127.0.0.1", str(PORT_ADMIN))])
        self.x.xdotool("key", "Escape")
        self.capture_stable(self.nom("port-refuse-ligne-abandonnee"),
                            lambda i: not any(self.editeur_dans(c)(i) for c in COLONNES), 10,
                            "la ligne refusée reste en saisie")
        self.assertEqual(self.serveurs_du_fichier(), [(NOM, "127.0.0.1", str(PORT_ADMIN))])

        # 8. A server that does not answer: its tabs greyed, no login asked.
        self.nouvelle_ligne(ANNEXE, "127.0.0.1", str(PORT_MUET), "muet")
        attendre(lambda: len(self.serveurs_du_fichier() or []) == 2, 10, self.echec("muet-fichier"))

        def inaccessible(image):
            t = self.tuile_active(image)
            return t and t[0] > racine[1] and not any(self.onglet_actif(image, r) for r in (1, 2, 3))
        image, _ = self.capture_stable(self.nom("serveur-inaccessible"), inaccessible, 20,
                                       "la tuile du serveur muet ne montre pas ses onglets grisés")
        image_du_guide(self, image, self.g, "serveur-inaccessible")
        time.sleep(1)
        self.assertEqual(self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), [], "un login est demandé au serveur muet")

        # 9. Removed through the row's context menu, after the question.
        self.cliquer(gx + TUILE_RACINE[0], gy + TUILE_RACINE[1])
        self.capture_stable(self.nom("liste-a-deux"),
                            lambda i: (t := self.tuile_active(i)) and t[0] <= racine[0] + 2
                            and self.ecrit(i, ligne + PAS_LIGNES, 360, 700), 10, "la liste n'a pas ses deux serveurs")
        # The rows in the order of their names: "Annexe" first.
        avant = self.fenetres()
        self.x.xdotool("mousemove", "--sync", str(gx + COLONNES["nom"]), str(gy + ligne), "click", "3")
        menu = attendre(lambda: sorted(self.fenetres() - avant), 10, self.echec("menu-contextuel"))[-1]
        mx, my, ml, mh = self.x.geometrie(menu)
        self.capture_stable(self.nom("menu-contextuel"), lambda i: True, 10, "l'écran ne se stabilise pas")
        # Its two entries, "Administrer" and "Supprimer l'administration à distance": the second.
        self.cliquer(mx + ml // 2, my + mh * 3 // 4)
        question = attendre(lambda: sorted(self.fenetres() - avant - {menu}), 10, self.echec("pas-de-question"))[-1]
        titre = self.x.xdotool("getwindowname", question)
        self.assertTrue(re.match("^Confirmation", titre), f"la question a pour titre « {titre} »")
        attendre(lambda: self.x.xdotool("getwindowfocus") == question, 10, self.echec("question-focus"))
        self.capture_stable(self.nom("suppression-demandee"), lambda i: True, 10, "l'écran ne se stabilise pas")
        self.x.xdotool("key", "Return")
        attendre(lambda: self.serveurs_du_fichier() == [(NOM, "127.0.0.1", str(PORT_ADMIN))], 10,
                 lambda: f"le serveur n'a pas quitté le fichier : {self.serveurs_du_fichier()} "
                         f"({self.echec('suppression')()})")
        self.capture_stable(self.nom("supprime"), lambda i: not self.ecrit(i, ligne + PAS_LIGNES, 360, 700), 10,
                            "la ligne supprimée reste dans la liste")

        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    dans_un_reseau_a_soi()
    unittest.main(argv=sys.argv[:1], verbosity=2)
