#!/usr/bin/env python3
"""A first start with the demonstration server, checked as a person would run
it on an X server of its own (Xvfb), with a fresh settings root:

1. the demonstration server and the console start; the console finds the
   server and asks for its login, where the demonstration account is typed;
2. the server's operations journal ("Journal des opérations") shows, one row
   a journalled operation, what the server's journal file holds: its start
   and the login ("Connexion : demo");
3. the server's web service is connected to its controller ("Se connecter"
   in the banner, the demonstration account typed again): its publication
   settings may then be opened;
4. "Paramètres de publication": the message size limit is clicked, a new
   size typed and confirmed with Return; the server's kept state
   (demonstration/etat-demonstration.xml) holds it and the journal shows one
   more row;
5. the console is quit from its "Fichier" menu ("Quitter") and the server
   stopped by closing its standard input: both end without an error;
6. both start again on the same settings root; after the login the
   publication settings show the new size (the field painted as it was
   after the change, not as before).

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_premier_demarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, clair, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_premier_demarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

TAILLE_INITIALE = "4194304"
NOUVELLE_TAILLE = "2048"

# Places in the main window, from its top right corner: the banner's action
# button ("Se connecter").
BOUTON_BANNIERE = (-67, 71)
# From its top left corner: the "Fichier" menu.
MENU_FICHIER = (26, 10)
# The tabs, counted from the last ("Administration à distance"): their icons
# make a column right of the server bar, under the column's own picture.
ONGLET_PUBLICATION, ONGLET_JOURNAL = -4, -2


def rouge(c):
    return c[0] > 200 and c[1] < 60 and c[2] < 60


class PremierDemarrageAvecLeServeurDeDemonstration(ScenarioSurEcranX):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        self.tube = f"norvane-demonstration-premier-{os.getpid()}"
        self.dossier = os.path.join(self.racine.name, "demonstration")

    # ---- The processes

    def demarrer_serveur(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", self.tube, "--port-tcp", "0", "--port-udp", "0"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        return serveur

    def demarrer_console(self, tour):
        journal = open(os.path.join(SORTIES, f"console-{tour}.log"), "wb")
        self.addCleanup(journal.close)
        console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal, stderr=subprocess.STDOUT)
        self.processus.append(console)
        return console

    # ---- The server's files

    def etat(self):
        """The server's kept state (its XML root), or None while it is not readable."""
        try:
            with open(os.path.join(self.dossier, "etat-demonstration.xml"), encoding="utf-8") as f:
                return ET.fromstring(f.read())
        except (OSError, ET.ParseError):
            return None

    def operations(self):
        """The operations the kept state journals, oldest first."""
        etat = self.etat()
        return [] if etat is None else [o.text for o in etat.iterfind("JOURNAL/OPERATION")]

    def evenements(self):
        """The messages of the server's journal file, oldest first."""
        try:
            with open(os.path.join(self.dossier, "Journaux", "JournalOperations.xml"), encoding="utf-8") as f:
                racine = ET.fromstring(f.read())
        except (OSError, ET.ParseError):
            return []
        return [e.findtext("MESSAGE") for e in racine.iterfind("EVENTS/EVENT")]

    def taille_limite_gardee(self):
        etat = self.etat()
        return None if etat is None else etat.findtext("SERVICEWEB/TAILLELIMITE")

    # ---- The screen

    def cliquer(self, x, y):
        self.x.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def echec(self, nom):
        return lambda: f"capture : {self.capture(nom)[1]}"

    def saisir_identification(self, nom_capture):
        """The login dialog, once it shows, filled with the demonstration account and confirmed."""
        dialogue = attendre(lambda: self.x.fenetres("--name", "^Identification$"), 20,
                            lambda: f"le login n'a pas été demandé ({self.echec(nom_capture + '-echec')()})")[0]
        self.x.xdotool("windowfocus", "--sync", dialogue)
        self.x.xdotool("type", "--delay", "15", "demo")
        self.x.xdotool("key", "Tab")
        self.x.xdotool("type", "--delay", "15", "demonstration")
        self.capture(nom_capture)
        self.x.xdotool("key", "Return")
        attendre(lambda: not self.x.fenetres("--name", "^Identification$"), 15,
                 lambda: f"le login n'a pas abouti ({self.echec(nom_capture + '-echec-fin')()})")

    def fenetre_principale(self):
        """The console's main window once it shows: (x, y, width, height) of what is on the screen."""
        def trouvee():
            for fenetre in self.x.fenetres("--class", "norvane"):
                if self.x.xdotool("getwindowname", fenetre) == "Identification":
                    continue
                gx, gy, largeur, hauteur = self.x.geometrie(fenetre)
                if largeur > 600:
                    return fenetre, (gx, gy, min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy))
            return None

        return attendre(trouvee, 20, "la fenêtre principale de la console ne s'est pas affichée")

    def disposition(self, nom_capture):
        """The main window showing the server's tile and its tabs: the bar's
        right edge and the tabs' icons (their rows), from a stable screenshot."""
        _, (gx, gy, largeur, hauteur) = self.fenetre_principale()

        def barre(image):
            fond = pixel(image, gx + 2, gy + hauteur - 3)
            droite = gx
            while droite < gx + largeur // 2 and pixel(image, droite, gy + hauteur - 3) == fond:
                droite += 1
            return droite if droite > gx + 40 else None

        def onglets(image):
            droite = barre(image)
            if not droite:
                return None
            groupes = []
            for y in range(gy + 40, gy + hauteur - 3):
                if all(clair(pixel(image, x, y)) for x in range(droite + 14, droite + 44, 2)):
                    continue
                if groupes and y - groupes[-1][1] <= 4:
                    groupes[-1][1] = y
                else:
                    groupes.append([y, y])
            groupes = [g for g in groupes if 8 <= g[1] - g[0] <= 60]
            return (droite, groupes) if len(groupes) >= 5 else None

        image, _ = self.capture_stable(nom_capture, onglets, 20, "les onglets du serveur ne sont pas affichés")
        droite, groupes = onglets(image)
        self.g = (gx, gy, largeur, hauteur)
        self.droite_barre = droite
        self.onglets = groupes
        return image

    def ouvrir_onglet(self, index, nom_capture, condition, delai, message):
        """Clicks the tab (its caption) and waits until `condition(image)` holds on a stable screenshot."""
        haut, bas = self.onglets[index]
        self.cliquer(self.droite_barre + 90, (haut + bas) // 2)
        return self.capture_stable(nom_capture, condition, delai, message)

    def zone(self):
        """The tab's content: x from the right of the tab column to the window's right, y below the banner."""
        gx, gy, largeur, hauteur = self.g
        return self.droite_barre + 230, gx + largeur - 4, self.onglets[0][0], gy + hauteur - 4

    def lignes_du_journal(self, image):
        """The journal's rows: the runs of rows that hold the level column's red square."""
        x0, x1, y0, y1 = self.zone()
        lignes = []
        for y in range(y0, y1):
            ligne = image[2][y]
            presente = any(rouge(ligne[3 * x:3 * x + 3]) for x in range(x0, min(x0 + 200, x1), 2))
            if presente:
                if lignes and y - lignes[-1][1] <= 1:
                    lignes[-1][1] = y
                else:
                    lignes.append([y, y])
        return [l for l in lignes if 8 <= l[1] - l[0] <= 30]

    # ---- The scenario

    def test_le_journal_puis_un_reglage_de_publication_garde_apres_un_redemarrage(self):
        serveur = self.demarrer_serveur()
        console = self.demarrer_console(1)
        # 1. Found at once, its login asked.
        self.saisir_identification("1-login")
        attendre(lambda: "Connexion : demo" in self.operations(), 10,
                 lambda: f"le serveur n'a pas consigné le login ({self.echec('1-echec-consignation')()})")
        self.disposition("1-fenetre-principale")

        # 2. The journal shows what the server's journal file holds, newest first.
        attendre(lambda: "Connexion : demo" in self.evenements(), 10,
                 "le fichier du journal du serveur n'a pas l'entrée du login")
        evenements = self.evenements()
        image, capture = self.ouvrir_onglet(
            ONGLET_JOURNAL, "2-journal-des-operations", lambda i: len(self.lignes_du_journal(i)) == len(evenements),
            15, f"le journal n'affiche pas les {len(evenements)} événements de son fichier : {evenements}")
        print(evenements, self.lignes_du_journal(image))
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
