#!/usr/bin/env python3
"""A tour of the console as a newcomer makes it from scripts/run-console, on an
X server of its own (Xvfb): the demonstration server started as that script
starts it (its data server and its controller, on ports of its own here),
the console logged in to each tile with the demonstration account.

On the demonstration server's tile: every tab clicked ("Paramètres de
publication", greyed, only once the banner's "Se connecter" has connected
the web service), "Voir le journal du service de mise à jour", every entry
of "Configuration" (the pages of "Administration des paramètres Windows"
each clicked), "Assistance", the padlock (the console locked, then unlocked
by the login). On "Gestion des plannings", connected to the controller:
every tab, the sheets of "Utilisateurs du réseau", every entry of
"Configuration", "Assistance", then "Fichier": "Utilitaires" > "Modifier le
mot de passe", "Se déconnecter" and "Se connecter" (the banner's status
line says each). On the server's tile, "Fichier" > "Installer le service
Windows du Service Web" shows greyed: its click changes nothing. Every
window they open is closed with Escape: it must leave the screen and the
main window show again where it stood. Last, back on the server's tile, "Fichier" > "Arrêter l'application
..." (the demonstration server ends cleanly, the tile shows it stopped) and
"Fichier" > "Quitter".

One click per action, never repeated. The scenario fails on a click that
changes nothing (no window and no visible change), a message box where a
window was asked for, a window that does not close on Escape, a window
left over at the end, a line in the console's output (its standard output
and error) or an event of warning or error level in its operations journal,
and a console that does not end cleanly.

The desktop's handler of documents and folders (xdg-open: the file manager
for "Accéder aux fichiers de configuration de l'application ...", the
browser for the maker's pages) is a stand-in on the console's PATH that
writes what it was asked to open: the console's side of those entries is
what is checked.

The screenshots are kept in OUTPUT_FOLDER (under the build folder); the
user's guide takes pictures from them.

    test_console_tour.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import re
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y, TUILE_DEMONSTRATION,  # noqa: E402
                     TUILE_PLANNINGS, MenusSurEcranX, ScenarioPasAPas, attendre, lire_ligne, noir, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_tour.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

COMPTE, MOT_DE_PASSE = "demo", "demonstration"
# The login's caption, alone or followed by the server's name.
IDENTIFICATION = "Identification( - .*)?"



def orange(couleur):
    """The lock picture's padlock (225, 132, 0)."""
    r, v, b = couleur
    return r >= 200 and 100 <= v <= 160 and b <= 40


# Places in the main window at 96 PPI, from its top left corner (besides
# the tiles and tabs ecran_x knows): the menu bar's captions, the tab's
# content.
MENU_FICHIER = (173, 9)
MENU_CONFIGURATION = (236, 9)
CONTENU = (362, 106, 1105, 745)
# From its top right corner: the banner's "Assistance" (the web service's
# banner has the padlock right of it) and its action button.
ASSISTANCE_SERVEUR = (-79, 12)
ASSISTANCE_PLANNINGS = (-54, 12)
BOUTON_BANNIERE = (-67, 71)
# From its top left corner, on "Mise à jour automatique".
VOIR_JOURNAL_MAJ = (482, 155)

# The sheets of "Utilisateurs du réseau" (from the window's top left corner),
# the first one last.
FEUILLES_UTILISATEURS = [("profils-d-utilisation", (525, 119)), ("affectation-dans-les-profils", (643, 119)),
                         ("liste-des-utilisateurs", (421, 119))]
ONGLETS_SERVEUR = ["Paramètres de connexion", "Paramètres de publication", "Mise à jour automatique",
                   "Journal des opérations", "Administration à distance"]
ONGLETS_PLANNINGS = ["Paramètres de connexion", "Liste des plannings", "Utilisateurs du réseau"]

# The desktop's handler of documents and folders: what it is asked to open
# is written to the file named by its environment.
OUVREUR = """#!/bin/sh
for a in "$@"; do printf '%s\\n' "$a" >> "$NORVANE_TOUR_OUVERTURES"; done
"""


class TourDeLaConsole(MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        dossier = tempfile.mkdtemp(dir=self.racine.name, prefix="bureau-")
        ouvreur = os.path.join(dossier, "xdg-open")
        with open(ouvreur, "w") as f:
            f.write(OUVREUR)
        os.chmod(ouvreur, stat.S_IRWXU)
        self.ouvertures = os.path.join(dossier, "ouvertures")
        execution = os.path.join(dossier, "execution")
        os.mkdir(execution, 0o700)
        self.env.update(PATH=dossier + os.pathsep + self.env.get("PATH", ""), NORVANE_TOUR_OUVERTURES=self.ouvertures,
                        XDG_RUNTIME_DIR=execution)

    # ---- What the screen shows.

    def titre(self, fenetre):
        return self.x.xdotool("getwindowname", fenetre)

    def contenu(self):
        gx, gy = self.g[:2]
        x0, y0, x1, y1 = CONTENU
        return gx + x0, gy + y0, x1 - x0, y1 - y0

    def peinte(self, rectangle):
        """Whether a window's rectangle is painted: its middle row not all black."""
        x, y, l, h = rectangle

        def condition(image):
            return any(sum(pixel(image, xx, y + h // 2)) > 60 for xx in range(x + 3, x + l - 3, 5))
        return condition

    def nouvelle(self, avant, delai, texte):
        """A window of the console that shows and was not among `avant`: its
        id, its title and its rectangle once painted."""
        fenetre = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], delai,
                           lambda: f"{texte} : aucune fenêtre ne s'est ouverte ({self.echec(texte)()})")
        rectangle = self.x.geometrie(fenetre)
        self.capture_stable(self.nom(texte), self.peinte(rectangle), 20, f"{texte} : la fenêtre ne s'est pas peinte")
        return fenetre, self.titre(fenetre), rectangle

    def fermer_par_echap(self, fenetre, rectangle, avant, texte):
        """Escape, as a person presses it in the window that has opened: the
        window leaves the screen, the main window shows again where it stood."""
        self.x.xdotool("key", "Escape")
        attendre(lambda: fenetre not in self.fenetres(), 10,
                 lambda: f"{texte} : la fenêtre ne s'est pas fermée sur Échap ({self.echec(texte + '-restee')()})")
        attendu = self.zone(avant, rectangle)
        self.capture_stable(self.nom(texte + "-fermee"),
                            lambda i: self.part_identique(self.zone(i, rectangle), attendu) >= 0.9, 10,
                            f"{texte} : la fenêtre principale n'est pas revenue à sa place")

    # ---- The tabs.

    def onglet(self, rang, texte):
        """A click on a tab: its content changes (or, a disabled tab, nothing
        does: its caption is grey). Whether it opened."""
        gx, gy = self.g[:2]
        x, y = gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
        avant = self.x.capture()
        choisi, actif = self.etat_onglet(avant, rang)
        if not actif:
            self.capture(self.nom(texte + "-desactive"))
            return False
        zone = self.contenu()
        ancien = self.zone(avant, zone)
        self.cliquer(x, y)
        # The chosen tab (the console may choose one itself, "Liste des
        # plannings" once connected) stays as it is.
        self.capture_stable(self.nom(texte),
                            lambda i: choisi or self.part_identique(self.zone(i, zone), ancien) < 0.98, 20,
                            f"l'onglet « {texte} » n'a rien changé")
        return True

    def etat_onglet(self, image, rang):
        """Whether the tab is chosen (white on blue), whether it is enabled:
        chosen, or its caption black (a grey caption is disabled; the
        pointer, if there, is fewer black pixels)."""
        gx, gy = self.g[:2]
        x, y = gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
        legende = [pixel(image, xx, yy) for yy in range(y - 6, y + 7) for xx in range(x - 50, x + 80)]
        r, v, b = pixel(image, x + 60, y - 16)
        choisi = b > 100 and r < 60
        return choisi, choisi or sum(noir(c) for c in legende) >= 80

    def onglets(self, noms, mot):
        """Every tab of the tile, the first one last (it shows when the tile
        is chosen): the names of those disabled."""
        desactives = []
        for rang in list(range(1, len(noms))) + [0]:
            if not self.onglet(rang, f"{mot}-onglet-{rang + 1}"):
                desactives.append(noms[rang])
        return desactives

    # ---- The menus.

    def ouvrir_menu(self, point, texte):
        """A click on a caption of the menu bar: the menu's window, its
        rectangle and its entries."""
        gx, gy = self.g[:2]
        avant = self.fenetres()
        self.cliquer(gx + point[0], gy + point[1])
        menu, _, rectangle = self.nouvelle(avant, 10, texte)
        image = self.x.capture()
        return menu, rectangle, self.articles(image, rectangle)

    def entree(self, point, rang, texte):
        """The menu opened, its entry `rang` clicked: a window opens, shown,
        then closed with Escape; or the desktop is asked to open a folder or
        a page (that folder must be there). What opened: a window's title or
        the path asked of the desktop."""
        avant_image = self.x.capture()
        avant = self.fenetres()
        ouvertures = len(self.ouvertures_demandees())
        menu, _, articles = self.ouvrir_menu(point, texte + "-menu")
        y, _, gauche, droite = articles[rang]
        self.cliquer((gauche + droite) // 2, y)
        attendre(lambda: menu not in self.fenetres(), 10,
                 lambda: f"{texte} : le menu ne s'est pas fermé au clic ({self.echec(texte)()})")
        attendre(lambda: self.fenetres() - avant or len(self.ouvertures_demandees()) > ouvertures, 30,
                 lambda: f"{texte} : l'entrée n'a rien ouvert ({self.echec(texte)()})")
        if not self.fenetres() - avant:
            chemin = self.ouvertures_demandees()[-1]
            self.assertTrue(os.path.isdir(chemin) or re.match("^(https?|mailto):", chemin),
                            f"{texte} : le bureau doit ouvrir « {chemin} », qui n'existe pas")
            self.capture(self.nom(texte))
            return chemin
        fenetre, titre, rectangle = self.nouvelle(avant, 30, texte)
        self.pas_une_boite(titre, texte)
        self.fenetre_ouverte(fenetre, rectangle, texte)
        self.fermer_par_echap(fenetre, rectangle, avant_image, texte)
        return titre

    def pas_une_boite(self, titre, texte):
        """A message box instead of the window asked for is a fault (the
        console says what went wrong in one)."""
        if re.match("^(Information|Erreur|Avertissement)", titre):
            self.fail(f"{texte} : « {titre} » au lieu de la fenêtre demandée ({self.echec(texte + '-boite')()})")

    def fenetre_ouverte(self, fenetre, rectangle, texte):
        """What is looked at in a window before it is closed: its own tabs,
        each clicked once (a strip of captions at its top left)."""
        x, y, l, h = rectangle
        image = self.x.capture()
        # "Administration des paramètres Windows": its second and third pages
        # (their captions on its top row).
        if not self.titre(fenetre).startswith("Administration des paramètres Windows"):
            return
        for dx in (207, 331):
            ancien = self.zone(image, rectangle)
            self.cliquer(x + dx, y + 11)
            image, _ = self.capture_stable(self.nom(f"{texte}-page-{dx}"),
                                           lambda i: self.part_identique(self.zone(i, rectangle), ancien) < 0.95, 10,
                                           f"{texte} : la page de la fenêtre ne s'est pas affichée")

    def menu(self, point, mot):
        """Every enabled entry of a menu, each from the menu opened anew (once
        first, closed with Escape, to find them). The entries and what each
        opened."""
        _, _, articles = self.ouvrir_menu(point, mot + "-menu")
        self.x.xdotool("key", "Escape")
        attendre(lambda: len(self.fenetres()) == 1, 10,
                 lambda: f"le menu « {mot} » ne s'est pas fermé sur Échap ({self.echec(mot)()})")
        titres = []
        for rang, (_, actif, _, _) in enumerate(articles):
            if actif:
                titres.append(self.entree(point, rang, f"{mot}-{rang + 1}"))
        return articles, titres

    # ---- The console's own account of the tour.

    def journal_console(self):
        """The console's output, line by line."""
        with open(os.path.join(self.SORTIES, "console.log"), encoding="utf-8", errors="replace") as f:
            return [ligne.rstrip("\n") for ligne in f if ligne.strip()]

    def evenements_console(self):
        """The events of the console's own operations journal: (status, message)."""
        evenements = []
        for chemin in self.fichiers_de_la_racine("JournalOperations.xml"):
            if os.sep + "ADMINSERVICEWEB" + os.sep not in chemin:
                continue
            for evenement in ET.parse(chemin).getroot().iterfind("EVENTS/EVENT"):
                evenements.append((evenement.findtext("STATUT"), evenement.findtext("MESSAGE")))
        return evenements

    def fichiers_de_la_racine(self, nom):
        trouves = []
        for dossier, _, fichiers in os.walk(self.racine.name):
            trouves += [os.path.join(dossier, f) for f in fichiers if f == nom]
        return trouves

    def ouvertures_demandees(self):
        if not os.path.exists(self.ouvertures):
            return []
        with open(self.ouvertures, encoding="utf-8") as f:
            return f.read().splitlines()

    # ---- The tour.

    def identification(self, texte, compte_garde=False):
        """The login, typed as a person does once it shows: the account and
        its password, or the password alone when the login keeps the
        account (the padlock's, the focus in its password)."""
        dialogue, _ = self.fenetre_nommee(IDENTIFICATION, 20, self.nom(texte + "-echec"))
        self.capture_stable(self.nom(texte), self.peinte(self.x.geometrie(dialogue)), 10,
                            "le login ne s'est pas peint")
        if not compte_garde:
            self.taper(COMPTE)
            self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(IDENTIFICATION, 15, self.nom(texte + "-echec-restee"))

    def test_chaque_tuile_onglet_menu_et_fenetre_une_fois(self):
        # As scripts/run-console starts it: announced, with its controller.
        demonstration = subprocess.Popen(
            [SERVEUR, "--tube", f"norvane-demonstration-tour-{os.getpid()}", "--port-tcp", "0",
             "--port-controleur", "0", "--port-udp", "0"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        port_controleur = annonce.split()[-1].partition("=")[2]
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal, stderr=subprocess.STDOUT)
        self.processus.append(console)

        # The demonstration server's login, asked at once.
        fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # The server's tile: its tabs, its menus, its banner's buttons.
        desactives = self.onglets(ONGLETS_SERVEUR, "serveur")
        self.assertLessEqual(set(desactives), {"Paramètres de publication"}, "des onglets ne s'ouvrent pas")
        # "Mise à jour automatique": "Voir le journal du service de mise à jour".
        self.onglet(2, "serveur-mise-a-jour")
        avant_image, avant = self.x.capture(), self.fenetres()
        self.cliquer(gx + VOIR_JOURNAL_MAJ[0], gy + VOIR_JOURNAL_MAJ[1])
        fenetre, titre, rectangle = self.nouvelle(avant, 30, "journal-mise-a-jour")
        self.pas_une_boite(titre, "journal-mise-a-jour")
        self.fermer_par_echap(fenetre, rectangle, avant_image, "journal-mise-a-jour")

        _, ouverts = self.menu(MENU_CONFIGURATION, "serveur-configuration")
        self.assertEqual(ouverts[:2] + ouverts[3:], ["Configuration HTTP", "Administration des paramètres Windows",
                                                     "A propos"])
        self.assertTrue(ouverts[2].rstrip("/").endswith("SERVICEWEB"), ouverts)
        self.assistance(ASSISTANCE_SERVEUR, "serveur-assistance")
        self.installer_service_windows()

        # The banner's "Se connecter": the web service connected to its
        # controller (the login asked again); "Paramètres de publication" opens then.
        bandeau = (gx + 150, gy + 40, largeur - 300, 60)
        ancien = self.zone(self.x.capture(), bandeau)
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        self.identification("serveur-se-connecter")
        self.capture_stable(self.nom("serveur-connecte"),
                            lambda i: self.part_identique(self.zone(i, bandeau), ancien) < 0.98, 20,
                            "le bandeau ne montre pas le service web connecté")
        self.assertTrue(self.onglet(1, "serveur-parametres-de-publication"),
                        "« Paramètres de publication » reste désactivé, le service web connecté")

        # The padlock locks the console (the lock picture), and a click on it
        # asks the login again, which opens the tab again.
        zone = self.contenu()
        ancien = self.zone(self.x.capture(), zone)
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        # The lock picture's orange padlock in the middle of the content, not
        # merely a content that changed (a tab refreshed would change it too).
        milieu = (zone[0] + zone[2] // 2, zone[1] + zone[3] // 2)
        verrouillee, _ = self.capture_stable(self.nom("verrouillee"),
                                             lambda i: self.part_identique(self.zone(i, zone), ancien) < 0.9
                                             and orange(pixel(i, *milieu)), 20,
                                             "le cadenas n'a pas verrouillé la console")
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        self.identification("deverrouillage", compte_garde=True)
        self.capture_stable(self.nom("deverrouillee"),
                            lambda i: self.part_identique(self.zone(i, zone), ancien) > 0.9, 20,
                            "l'onglet n'est pas revenu une fois la console déverrouillée")

        # "Gestion des plannings", pointed at the demonstration's controller.
        bandeau = (gx + 150, gy + 40, largeur - 300, 60)
        ancien = self.zone(self.x.capture(), bandeau)
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])
        self.capture_stable(self.nom("plannings"), lambda i: self.part_identique(self.zone(i, bandeau), ancien) < 0.98,
                            20, "« Gestion des plannings » ne s'est pas affichée")
        # Its tab "Paramètres de connexion" shows chosen with its content at
        # once (the console's lock learns the new tile before the window
        # does); a person clicks the tab all the same, which changes nothing.
        self.onglet(0, "plannings-onglet-1-premier")

        def blanc(image, point):
            return min(pixel(image, gx + point[0], gy + point[1])) >= 245

        self.cliquer(gx + self.RADIO_CONTROLEUR[0], gy + self.RADIO_CONTROLEUR[1])
        self.capture_stable(self.nom("connexion-au-controleur"), lambda i: blanc(i, self.ADRESSE_CONTROLEUR), 10,
                            "« Connexion au contrôleur » n'a pas rendu son adresse modifiable")
        self.cliquer(gx + self.ADRESSE_CONTROLEUR[0], gy + self.ADRESSE_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("127.0.0.1")
        self.cliquer(gx + self.PORT_CONTROLEUR[0], gy + self.PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper(port_controleur)
        self.x.xdotool("key", "Tab")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        dialogue, _ = self.fenetre_nommee("Connexion", 20, self.nom("echec-pas-de-connexion"))
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.capture(self.nom("connexion"))
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, self.nom("echec-connexion-restee"))
        # The tabs are enabled once the login has read the user base, a
        # moment after its dialog has closed.
        self.capture_stable(self.nom("plannings-connecte"),
                            lambda i: all(self.etat_onglet(i, rang)[1] for rang in range(len(ONGLETS_PLANNINGS))),
                            20, "les onglets restent désactivés, la console connectée au contrôleur")
        desactives = self.onglets(ONGLETS_PLANNINGS, "plannings")
        self.assertEqual(desactives, [], "des onglets ne s'ouvrent pas")
        # "Utilisateurs du réseau" again: its sheets, each shown by its click.
        self.onglet(2, "plannings-utilisateurs")
        zone = self.contenu()
        for nom, (x, y) in FEUILLES_UTILISATEURS:
            ancien = self.zone(self.x.capture(), zone)
            self.cliquer(gx + x, gy + y)
            self.capture_stable(self.nom("utilisateurs-" + nom),
                                lambda i: self.part_identique(self.zone(i, zone), ancien) < 0.98, 20,
                                f"la feuille « {nom} » ne s'est pas affichée")
        _, ouverts = self.menu(MENU_CONFIGURATION, "plannings-configuration")
        self.assertEqual(ouverts, ["Administration des paramètres Windows", "A propos"])
        self.assistance(ASSISTANCE_PLANNINGS, "plannings-assistance")
        self.fichier_des_plannings()

        # Back to the server's tile; its "Fichier" menu: "Arrêter l'application
        # ..." (its longest caption) stops the demonstration server, with the
        # console still connected to its controller; the server ends cleanly
        # and the tile says so. Then "Quitter" (the shortest).
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        self.capture_stable(self.nom("retour-au-serveur"), lambda i: self.lignes_de_texte(i) >= 2, 20,
                            "le serveur de démonstration ne montre plus ses onglets")
        _, _, articles = self.ouvrir_menu(MENU_FICHIER, "serveur-fichier")
        self.assertEqual(len(articles), 3, f"« Fichier » n'a pas ses trois entrées : {articles}")
        actifs = [a for a in articles if a[1]]
        y, _, gauche, droite = max(actifs, key=lambda a: a[3] - a[2])
        ancien = self.zone(self.x.capture(), self.contenu())
        self.cliquer((gauche + droite) // 2, y)
        try:
            code = demonstration.wait(20)
        except subprocess.TimeoutExpired:
            self.fail(f"« Arrêter l'application » n'a pas arrêté le serveur ({self.echec('arreter')()})")
        self.assertEqual(code, 0, "le serveur de démonstration ne s'est pas arrêté proprement")
        self.capture_stable(self.nom("serveur-arrete"),
                            lambda i: self.part_identique(self.zone(i, self.contenu()), ancien) < 0.98, 20,
                            "la console ne montre pas le serveur arrêté")
        _, _, articles = self.ouvrir_menu(MENU_FICHIER, "serveur-fichier")
        actifs = [a for a in articles if a[1]]
        y, _, gauche, droite = min(actifs, key=lambda a: a[3] - a[2])
        self.cliquer((gauche + droite) // 2, y)
        try:
            code = console.wait(20)
        except subprocess.TimeoutExpired:
            self.fail(f"« Quitter » n'a pas fermé la console ({self.echec('quitter')()})")
        self.assertEqual(code, 0, "la console ne s'est pas terminée sans erreur")
        self.assertEqual(self.fenetres(), set(), "des fenêtres de la console sont restées")

        # Nothing went wrong on the console's side.
        self.assertEqual(self.journal_console(), [], "la console a écrit sur sa sortie")
        self.assertEqual([e for e in self.evenements_console() if e[0] != "0"], [],
                         "le journal de la console a des avertissements ou des erreurs")

    # ---- "Fichier" on each tile.

    def installer_service_windows(self):
        """The server's "Fichier": the entry of its service ("Démarrer le
        service Windows du Service Web": the demonstration server is a
        service of the console's own, started otherwise) shows greyed while
        the server runs, above "Arrêter l'application ..." and "Quitter".
        Its click opens nothing, asks nothing of the desktop and leaves the
        menu as it stands, which Escape then closes."""
        menu, rectangle, _ = self.ouvrir_menu(MENU_FICHIER, "serveur-fichier-installer-menu")
        # The pointer, left on "Fichier", touches the first entry's caption:
        # it moves off the menu before the entries are read.
        gx, gy = self.g[:2]
        self.x.xdotool("mousemove", "--sync", str(gx + 20), str(gy + 600))
        articles = self.articles(self.x.capture(), rectangle)
        inactifs = [a for a in articles if not a[1]]
        self.assertEqual((len(articles), len(inactifs)), (3, 1),
                         f"« Fichier » n'a pas ses trois entrées, « Installer ... » grisée : {articles}")
        y, _, gauche, droite = inactifs[0]
        avant, ouvertures = self.fenetres(), len(self.ouvertures_demandees())
        image_menu = self.zone(self.x.capture(), rectangle)
        self.cliquer((gauche + droite) // 2, y)
        # Nothing is to come: the screen is watched for a while all the same.
        limite = time.monotonic() + 2
        while time.monotonic() < limite:
            if self.fenetres() != avant:
                self.fail(f"« Installer ... », grisée, a changé les fenêtres ({self.echec('installer')()})")
            time.sleep(0.1)
        self.assertEqual(len(self.ouvertures_demandees()), ouvertures, "« Installer ... » a sollicité le bureau")
        self.capture_stable(self.nom("serveur-fichier-installer"),
                            lambda i: self.part_identique(self.zone(i, rectangle), image_menu) >= 0.98, 10,
                            "le menu a changé au clic sur « Installer ... », grisée")
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10,
                 lambda: f"« Fichier » ne s'est pas fermé sur Échap ({self.echec('installer-menu-reste')()})")

    def entrees_fichier(self, mot):
        """"Fichier" opened on the tile: the menu, its rectangle, its entries
        split in two: those that open a submenu (their arrow at the menu's
        right edge) and the others."""
        menu, rectangle, articles = self.ouvrir_menu(MENU_FICHIER, mot)
        bord = rectangle[0] + rectangle[2] - 12
        return (menu, rectangle, [a for a in articles if a[3] >= bord], [a for a in articles if a[3] < bord])

    def fichier_des_plannings(self):
        """The plannings tile's "Fichier", connected: "Quitter", "Se
        déconnecter" and "Utilitaires" > "Modifier le mot de passe", in an
        order that changes with the tiles visited. "Modifier le mot de
        passe" opens its window, closed with Escape; "Se déconnecter" (the
        longer of the two plain entries) disconnects from the controller and
        "Se connecter", found there then, connects again after the login
        (the account kept, the password typed): the banner's status line
        says each."""
        gx, gy, largeur, _ = self.g
        menu, _, sous_menus, simples = self.entrees_fichier("plannings-fichier-menu")
        self.assertEqual((len(sous_menus), len(simples)), (1, 2),
                         f"« Fichier » n'a pas « Quitter », « Se déconnecter », « Utilitaires » : "
                         f"{sous_menus} {simples}")
        avant_image, avant = self.x.capture(), self.fenetres()
        y, _, gauche, droite = sous_menus[0]
        self.cliquer((gauche + droite) // 2, y)
        utilitaires, _, rectangle = self.nouvelle(avant, 10, "plannings-utilitaires")
        articles = self.articles(self.x.capture(), rectangle)
        self.assertEqual([a[1] for a in articles], [True], f"« Utilitaires » n'a pas sa seule entrée : {articles}")
        y, _, gauche, droite = articles[0]
        self.cliquer((gauche + droite) // 2, y)
        attendre(lambda: not {menu, utilitaires} & self.fenetres(), 10,
                 lambda: f"les menus ne se sont pas fermés au clic ({self.echec('utilitaires')()})")
        fenetre, titre, rectangle = self.nouvelle(avant, 30, "modifier-le-mot-de-passe")
        self.pas_une_boite(titre, "modifier-le-mot-de-passe")
        self.fermer_par_echap(fenetre, rectangle, avant_image, "modifier-le-mot-de-passe")

        bandeau = (gx + 150, gy + 40, largeur - 300, 60)
        connecte = self.zone(self.x.capture(), bandeau)
        for sens in ("se-deconnecter", "se-connecter"):
            menu, _, sous_menus, simples = self.entrees_fichier(f"plannings-{sens}-menu")
            self.assertEqual(len(simples), 2, f"« Fichier » n'a pas « Quitter » et « {sens} » : {simples}")
            y, _, gauche, droite = max(simples, key=lambda a: a[3] - a[2])
            ancien = self.zone(self.x.capture(), bandeau)
            avant = self.fenetres() - {menu}
            self.cliquer((gauche + droite) // 2, y)
            attendre(lambda: menu not in self.fenetres(), 10,
                     lambda: f"{sens} : le menu ne s'est pas fermé au clic ({self.echec(sens)()})")
            if sens == "se-connecter":
                # The login keeps the account it was given, the focus in
                # its password.
                self.fenetre_nommee("Connexion", 20, self.nom("echec-pas-de-connexion-par-fichier"))
                self.taper(MOT_DE_PASSE)
                self.capture(self.nom("plannings-connexion-par-fichier"))
                self.x.xdotool("key", "Return")
                self.sans_fenetre("Connexion", 20, self.nom("echec-connexion-par-fichier-restee"))
            # Disconnected, the banner changes; connected again, it shows
            # what it showed before.
            if sens == "se-deconnecter":
                def condition(i):
                    return self.part_identique(self.zone(i, bandeau), ancien) < 0.98
            else:
                def condition(i):
                    return self.part_identique(self.zone(i, bandeau), connecte) >= 0.98
            self.capture_stable(self.nom(f"plannings-{sens}"), condition, 20,
                                f"{sens} : le bandeau ne dit pas l'état attendu")
            if self.fenetres() != avant:
                self.fail(f"{sens} : une fenêtre est restée ({self.echec(sens)()})")
        self.assertEqual(len(self.entrees_fichier("plannings-reconnecte-menu")[2]), 1,
                         "« Utilitaires » manque au menu une fois la console reconnectée")
        self.x.xdotool("key", "Escape")
        attendre(lambda: len(self.fenetres()) == 1, 10,
                 lambda: f"« Fichier » ne s'est pas fermé sur Échap ({self.echec('fichier-reste')()})")

    def assistance(self, point, texte):
        gx, gy, largeur, _ = self.g
        avant_image = self.x.capture()
        avant = self.fenetres()
        self.cliquer(gx + largeur + point[0], gy + point[1])
        fenetre, titre, rectangle = self.nouvelle(avant, 30, texte)
        self.pas_une_boite(titre, texte)
        self.fermer_par_echap(fenetre, rectangle, avant_image, texte)

    def lignes_de_texte(self, image):
        """The runs of rows of the tab's content that hold a dark pixel."""
        x, y, l, h = self.contenu()
        lignes, dans = 0, False
        for yy in range(y, min(y + h, len(image[2]))):
            sombre = any(sum(pixel(image, xx, yy)) < 200 for xx in range(x, x + l, 3))
            if sombre and not dans:
                lignes += 1
            dans = sombre
        return lignes


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
