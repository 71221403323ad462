#!/usr/bin/env python3
"""A first start with the demonstration server, checked as a person would run
it on an X server of its own (Xvfb), with a fresh settings root:

1. the demonstration server and the console start; the console finds the
   server and asks for its login, where an administrator of its user base
   is typed (claire.martin, through the profile "Administration": the
   publication settings are changed only by a super administrator or an
   administrator of the publication's data server, and the demonstration
   account `demo` logs in as the server's anonymous administrator, who is no
   user of the base);
2. the server's operations journal ("Journal des opérations") shows, one row
   an event, what the server's journal file holds: its start and the login
   ("Connexion : claire.martin");
3. the server's web service is connected to its controller ("Se connecter"
   in the banner, the account typed again, Return): the server keeps it
   (demonstration/etat-demonstration.xml), publishes its base and journals
   both;
4. its publication settings ("Paramètres de publication") show the
   service's processing options with the size limit the server keeps (the
   console takes no change while the publication is in service); it is
   stopped (the banner's "Arrêter la publication"), and the size limit
   ("Rejeter les messages de plus de") is changed by hand: its field
   clicked, a new size typed, Return. The server keeps it
   (SERVICEWEB/TAILLELIMITE) and journals it; its message on the change
   shows a while and goes; the field shows the new size. The base is
   published again (the banner's "Publier la base"; its message shows and
   goes) and the settings show the new size. The journal then shows the
   connection, the publication's stop, the new size and the publication;
5. the console is quit from its "Fichier" menu ("Quitter") and the server
   stopped by closing its standard input: both end without an error;
6. both start again on the same settings root; after the login the service
   is still connected to its controller and its base published, and the
   publication settings show the new size as before the restart (the field
   painted the same), which the server's file still holds.

Menus and dialogs over the main window show black on a picture of the whole
screen under Xvfb (their content is their own window's): the screenshots
paste their own picture where they are.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_premier_demarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import groupes_d_icones, LOGIN_SERVEUR, ScenarioSurEcranX, attendre, clair, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_premier_demarrage.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

TAILLE_INITIALE = "4194304"
TAILLE_NOUVELLE = "8192"
# A user of the server's base, an administrator through the profile "Administration".
COMPTE, MOT_DE_PASSE = "claire.martin", "demonstration"
CONNEXION = f"Connexion : {COMPTE}"

# Places in the main window, from its top right corner: the banner's action
# button ("Se connecter").
BOUTON_BANNIERE = (-67, 71)
# From its top left corner: the size limit's field of the publication settings,
# before the publication (the frame asks to reserve the URL's prefix above it)
# and once published (it no longer does).
CHAMP_TAILLE_A_PUBLIER = (614, 465)
CHAMP_TAILLE = (614, 446)
# The tabs, counted from the last ("Administration à distance"): their icons
# make a column right of the server bar, under the column's own picture.
ONGLET_PUBLICATION, ONGLET_JOURNAL = -4, -2


def marque_de_niveau(c):
    """A pixel of a row's level mark: the information disc's blue, the warning's orange, the error's red
    (not the green light of a published service's banner)."""
    return max(c) - min(c) > 110 and max(c) > 150 and max(c) != c[1]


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

    def connecte_garde(self):
        etat = self.etat()
        return etat is not None and etat.findtext("CONNEXION/CONNECTE") == "1"

    # ---- The screen

    def cliquer(self, x, y):
        # "mousemove --sync" waits for a move: where the pointer already is, it would wait for ever.
        ici = dict(l.split("=") for l in self.x.xdotool("getmouselocation", "--shell").splitlines() if "=" in l)
        if (ici.get("X"), ici.get("Y")) != (str(x), str(y)):
            self.x.xdotool("mousemove", "--sync", str(x), str(y))
        self.x.xdotool("click", "1")

    def echec(self, nom):
        return lambda: f"capture : {self.capture(nom)[1]}"

    def saisir_identification(self, nom_capture, titre=LOGIN_SERVEUR):
        """The login dialog titled `titre` (a regular expression: by default a
        server's, naming it), once it shows, filled with the administrator's
        account and confirmed."""
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{titre}$"), 20,
                            lambda: f"le login n'a pas été demandé ({self.echec(nom_capture + '-echec')()})")[0]
        self.x.xdotool("windowfocus", "--sync", dialogue)
        self.x.xdotool("type", "--delay", "15", COMPTE)
        self.x.xdotool("key", "Tab")
        self.x.xdotool("type", "--delay", "15", MOT_DE_PASSE)
        self.capture_avec(nom_capture, [dialogue])
        self.x.xdotool("key", "Return")
        attendre(lambda: not self.x.fenetres("--name", f"^{titre}$"), 15,
                 lambda: f"le login n'a pas abouti ({self.echec(nom_capture + '-echec-fin')()})")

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
            groupes = groupes_d_icones(image, droite + 14, droite + 44, gy + 40, gy + hauteur - 3)
            return (droite, groupes) if len(groupes) >= 5 else None

        image, _ = self.capture_stable(nom_capture, onglets, 20, "les onglets du serveur ne sont pas affichés")
        droite, groupes = onglets(image)
        self.g = (gx, gy, largeur, hauteur)
        self.droite_barre = droite
        self.onglets = groupes
        return image

    def onglet_disponible(self, image, index):
        """Whether the tab looks available: its caption black, not the grey of
        a disabled tab (the publication settings stay grey until the console
        has read the service's new state, a moment after the server changed it)."""
        haut, bas = self.onglets[index]
        x0 = self.droite_barre + 50  # right of its picture
        # Many dark red levels: a black caption's letters (or the current
        # tab's dark background), not the pointer's outline; a disabled
        # caption's grey is lighter.
        sombres = sum(image[2][y][3 * x] < 60 for y in range(haut, bas) for x in range(x0, x0 + 130))
        return sombres >= 100

    def ouvrir_onglet(self, index, nom_capture, condition, delai, message):
        """Once the tab looks available, as a person waits to see it, clicks
        its caption once; `condition(image)` then holds on a stable
        screenshot (the tab shows its content)."""
        haut, bas = self.onglets[index]
        attendre(lambda: self.onglet_disponible(self.x.capture(), index), delai,
                 lambda: f"l'onglet reste grisé ({self.echec(nom_capture + '-onglet-grise')()})")
        self.cliquer(self.droite_barre + 90, (haut + bas) // 2)
        return self.capture_stable(nom_capture, condition, delai, message)

    def zone(self):
        """The tab's content: x from the right of the tab column to the window's right, y below the banner."""
        gx, gy, largeur, hauteur = self.g
        return self.droite_barre + 230, gx + largeur - 4, self.onglets[0][0], gy + hauteur - 4

    def lignes_du_journal(self, image):
        """The journal's rows: the runs of rows that hold the level column's mark."""
        x0, x1, y0, y1 = self.zone()
        lignes = []
        for y in range(y0, y1):
            ligne = image[2][y]
            presente = any(marque_de_niveau(ligne[3 * x:3 * x + 3]) for x in range(x0, min(x0 + 200, x1), 2))
            if presente:
                if lignes and y - lignes[-1][1] <= 1:
                    lignes[-1][1] = y
                else:
                    lignes.append([y, y])
        return [l for l in lignes if 8 <= l[1] - l[0] <= 30]

    def champ_taille(self, image, place=CHAMP_TAILLE):
        """The pixels of the size limit's field."""
        gx, gy = self.g[0] + place[0], self.g[1] + place[1]
        return [image[2][y][3 * (gx - 30):3 * (gx + 30)] for y in range(gy - 6, gy + 7)]

    def taille_affichee(self, image, place=CHAMP_TAILLE):
        """Whether the size limit's field shows a text (dark pixels)."""
        return any(min(ligne[i:i + 3]) < 80 for ligne in self.champ_taille(image, place)
                   for i in range(0, len(ligne), 3))

    def message_du_serveur(self, avant, nom_capture):
        """The server's message on a change (a window not in `avant`): shown, pictured, then gone by itself."""
        nouvelles = lambda: [f for f in self.x.fenetres("--class", "norvane") if f not in avant]  # noqa: E731
        message = attendre(nouvelles, 10,
                           lambda: f"le serveur n'a pas signalé le changement ({self.echec(nom_capture + '-absent')()})")
        self.capture_avec(nom_capture, message)
        attendre(lambda: not nouvelles(), 30,
                 lambda: f"le message du serveur reste affiché ({self.echec(nom_capture + '-echec')()})")

    # ---- The scenario

    def test_le_journal_puis_la_connexion_du_service_web_gardee_apres_un_redemarrage(self):
        serveur = self.demarrer_serveur()
        console = self.demarrer_console(1)
        # 1. Found at once, its login asked.
        self.saisir_identification("1-login")
        attendre(lambda: CONNEXION in self.operations(), 10,
                 lambda: f"le serveur n'a pas consigné le login ({self.echec('1-echec-consignation')()})")
        self.disposition("1-fenetre-principale")

        # 2. The journal shows what the server's journal file holds, newest first.
        attendre(lambda: CONNEXION in self.evenements(), 10,
                 "le fichier du journal du serveur n'a pas l'entrée du login")
        evenements = self.evenements()
        self.ouvrir_onglet(
            ONGLET_JOURNAL, "2-journal-des-operations", lambda i: len(self.lignes_du_journal(i)) == len(evenements),
            15, f"le journal n'affiche pas les {len(evenements)} événements de son fichier : {evenements}")

        # 3. The web service connected to its controller: "Se connecter" in the
        # banner, the account typed again. The server keeps it and publishes its base.
        gx, gy, largeur, hauteur = self.g
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        # The web service's login at its controller keeps the plain caption.
        self.saisir_identification("3-login-du-controleur", "Identification")
        attendre(lambda: "Connecté au contrôleur" in self.operations() and self.connecte_garde(), 10,
                 lambda: f"le service web ne s'est pas connecté à son contrôleur ({self.echec('3-echec')()})")

        # 4. Its publication settings: the service's processing options, the
        # size limit among them (no change taken while the publication is in service).
        image, _ = self.ouvrir_onglet(ONGLET_PUBLICATION, "4-parametres-de-publication", self.taille_affichee, 20,
                                      "les paramètres de publication du service web ne sont pas affichés")
        self.assertEqual(self.taille_limite_gardee(), TAILLE_INITIALE)
        taille_publiee_initiale = self.champ_taille(image)

        # The publication stopped ("Arrêter la publication", the banner's
        # button), the settings may be changed: the size limit's field clicked,
        # a new size typed over its selected text, Return. The server keeps it.
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        attendre(lambda: self.etat() is not None and self.etat().findtext("PUBLICATION/PUBLIE") == "0", 10,
                 lambda: f"la publication ne s'est pas arrêtée ({self.echec('4-echec-arret')()})")
        image, _ = self.capture_stable("4-publication-arretee",
                                       lambda i: self.taille_affichee(i, CHAMP_TAILLE_A_PUBLIER), 20,
                                       "la taille limite n'est pas affichée une fois la publication arrêtée")
        taille_initiale = self.champ_taille(image, CHAMP_TAILLE_A_PUBLIER)
        self.cliquer(gx + CHAMP_TAILLE_A_PUBLIER[0], gy + CHAMP_TAILLE_A_PUBLIER[1])
        self.capture_stable("4-champ-en-saisie",
                            lambda i: self.champ_taille(i, CHAMP_TAILLE_A_PUBLIER) != taille_initiale, 10,
                            "la taille limite n'est pas en saisie", identiques=False)
        self.x.xdotool("type", "--delay", "15", TAILLE_NOUVELLE)
        self.capture("4-nouvelle-taille-saisie")
        avant = set(self.x.fenetres("--class", "norvane"))
        self.x.xdotool("key", "Return")
        attendre(lambda: self.taille_limite_gardee() == TAILLE_NOUVELLE, 10,
                 lambda: f"le serveur n'a pas gardé la nouvelle taille ({self.echec('4-echec-taille')()})")
        self.assertIn(f"Taille limite : {TAILLE_NOUVELLE}", self.operations())
        self.message_du_serveur(avant, "4-message-du-serveur")
        image, _ = self.capture_stable(
            "4-nouvelle-taille", lambda i: self.taille_affichee(i, CHAMP_TAILLE_A_PUBLIER) and self.champ_taille(
                i, CHAMP_TAILLE_A_PUBLIER) != taille_initiale, 10, "la nouvelle taille n'est pas affichée")

        # Published again ("Publier la base"), the settings show the new size.
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        attendre(lambda: self.etat() is not None and self.etat().findtext("PUBLICATION/PUBLIE") == "1", 10,
                 lambda: f"la base n'a pas été publiée de nouveau ({self.echec('4-echec-publication')()})")
        self.message_du_serveur(avant, "4-message-de-publication")
        image, _ = self.capture_stable("4-publiee-avec-la-nouvelle-taille", self.taille_affichee, 20,
                                       "la taille limite n'est pas affichée une fois la base publiée de nouveau")
        taille_avant = self.champ_taille(image)
        self.assertNotEqual(taille_avant, taille_publiee_initiale, "la taille publiée est restée l'ancienne")

        # The journal shows the connection too.
        evenements = self.evenements()
        self.assertIn("Connecté au contrôleur", evenements)
        self.ouvrir_onglet(
            ONGLET_JOURNAL, "5-journal-apres-la-connexion",
            lambda i: len(self.lignes_du_journal(i)) == len(evenements), 15,
            f"le journal n'affiche pas les {len(evenements)} événements de son fichier : {evenements}")

        # 5. Both stopped: the console from its "Fichier" menu ("Quitter", its
        # last item), the server by closing its standard input.
        self.quitter_console(console, "6-menu-fichier")
        serveur.stdin.close()
        self.assertEqual(serveur.wait(15), 0, "le serveur de démonstration ne s'est pas arrêté proprement")
        self.assertEqual(self.operations()[-1], "Serveur arrêté")

        # 6. Both started again on the same settings root: after the login the
        # service is still connected to its controller, and its publication
        # settings show what they showed before.
        serveur = self.demarrer_serveur()
        console = self.demarrer_console(2)
        self.saisir_identification("7-login-apres-redemarrage")
        attendre(lambda: self.operations().count(CONNEXION) == 2, 10,
                 lambda: f"le serveur n'a pas consigné le second login ({self.echec('7-echec-consignation')()})")
        self.disposition("7-fenetre-principale")
        image, _ = self.ouvrir_onglet(ONGLET_PUBLICATION, "8-parametres-de-publication-apres-redemarrage",
                                      self.taille_affichee, 20,
                                      "les paramètres de publication ne sont pas affichés après le redémarrage")
        self.assertEqual(self.champ_taille(image), taille_avant,
                         "la taille limite n'est pas affichée comme avant le redémarrage")
        self.assertTrue(self.connecte_garde())
        self.assertEqual(self.etat().findtext("PUBLICATION/PUBLIE"), "1")
        self.assertEqual(self.taille_limite_gardee(), TAILLE_NOUVELLE)
        # The journal kept both runs' events.
        evenements = self.evenements()
        self.assertEqual(evenements.count(CONNEXION), 2, evenements)
        self.ouvrir_onglet(
            ONGLET_JOURNAL, "9-journal-apres-redemarrage",
            lambda i: len(self.lignes_du_journal(i)) == len(evenements), 15,
            f"le journal n'affiche pas les {len(evenements)} événements de son fichier : {evenements}")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
