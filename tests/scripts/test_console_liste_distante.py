#!/usr/bin/env python3
"""The list of remote servers checked as a person would use it, on an X server
of its own (Xvfb): the console switched to the list of remote servers
(INSTALLATION_ADMINADISTANCE) shows the root tile and its list; a server is
added by typing its name, the address 127.0.0.1 and the remote-administration
port of the demonstration server (started with --port-admin 0 and
--sans-annonce, so that the console cannot know it as a local server) into
the creation row; the entry is in the console's settings file and its tile
joins the bar; back on the list, the row is chosen and "Administrer" opens
its tile again. The tile connects over TCP and asks for the login
("Identification - " and the server's name); when it asked at once (it
connected while active), that first login is cancelled with Escape, and
"Administrer" asks it again. The account is an administrator of the server's
user base (claire.martin): the console opens that user's session over TCP,
read in the base it loads after the login. (The demonstration account logs
in as the server's anonymous administrator, whose session the console opens
over the local pipe only.)
- A wrong password is refused: a message over the login, and the server's
  state file journals no "Connexion : claire.martin".
- The login is asked again, the login typed kept and the keyboard in the
  password: the right password ("demonstration") closes it, and the server
  journals "Connexion : claire.martin".
- The server's four tabs show, with their content: the current tab's frame
  shows at once, and the tab "Journal des opérations", clicked, shows one row
  an event of the server's journal file (Journaux/JournalOperations.xml: its
  start and the login).
- The console's padlock (the title strip's right end) locks it: the tab's
  frame gives way to the lock picture.
- The padlock again asks the login (the login kept); the right password is
  accepted by the server, which journals a second login; no message shows,
  the lock picture is gone and the journal tab shows the file's events again,
  the second login among them.
Before typing, the script waits until the dialog has the X server's keyboard
focus (xdotool types into the focused window).
The screenshots (the X server's framebuffer) are kept in OUTPUT_FOLDER
(under the build folder).

    test_console_liste_distante.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (groupes_d_icones, CADENAS, LOGIN_SERVEUR, ScenarioSurEcranX, attendre, cadre_editeur,  # noqa: E402
                     clair, image_du_verrou, lire_ligne, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_liste_distante.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

NOM_SERVEUR = "Lycee distant"

# Places in the main window (from its top left corner) of the list of remote
# servers: the name cell of the creation row and of the first server's row;
# the middle of the name, address and port columns, and the row just below
# the creation row, where the cell editor's border shows.
CELLULE_CREATION = (445, 176)
CELLULE_PREMIERE_LIGNE = (469, 198)
COLONNES = {"nom": 468, "adresse": 650, "port": 756}
BORD_EDITEUR = range(187, 192)
# "Administrer", from the window's bottom right corner.
BOUTON_ADMINISTRER = (-54, -25)
# The account that administers the server: an administrator of its user base
# (the demonstration account is the server's anonymous administrator, whose
# session the console opens over the local channel only).
LOGIN = "claire.martin"
MOT_DE_PASSE = "demonstration"
# The tabs of a server administered through its address, counted from the
# last ("Journal des opérations"): their icons make a column right of the bar.
ONGLET_JOURNAL = -1


def marque_de_niveau(c):
    """A pixel of a journal row's level mark: the information disc's blue, the warning's orange, the error's red."""
    return max(c) - min(c) > 110 and max(c) > 150 and max(c) != c[1]


class ListeDesServeursADistance(ScenarioSurEcranX):
    SORTIES = SORTIES

    def cliquer(self, x, y, fois=1):
        # (xdotool's "mousemove --sync" waits for a move: none comes when the
        # pointer is already there.)
        if self.x.xdotool("getmouselocation", "--shell").splitlines()[:2] == [f"X={x}", f"Y={y}"]:
            self.x.xdotool("click", "--repeat", str(fois), "--delay", "80", "1")
        else:
            self.x.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", str(fois), "--delay", "80", "1")

    def saisir_login(self, nom_capture, login, mot_de_passe):
        """Waits for the login ("Identification") to show with the keyboard
        focus of the X server, in its empty login field, and types the login,
        Tab, the password, Return."""
        dialogue = attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 20,
                            lambda: "le login du serveur n'a pas été demandé "
                                    f"(capture : {self.capture(nom_capture + '-echec')[1]})")[0]
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, "le login n'a pas le focus du clavier")
        self.taper(login)
        self.x.xdotool("key", "Tab")
        self.taper(mot_de_passe)
        self.capture(nom_capture)
        self.x.xdotool("key", "Return")

    def autres_fenetres(self, principale):
        """The console's visible windows besides the main one and the login."""
        return [f for f in self.x.fenetres("--class", "norvane")
                if f != principale and not re.fullmatch(LOGIN_SERVEUR, self.x.xdotool("getwindowname", f))]

    def test_un_serveur_ajoute_par_son_adresse_et_son_port_puis_administre(self):
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-distante-{os.getpid()}",
                                    "--port-admin", "0", "--sans-annonce"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        champ = [c for c in annonce.split() if c.startswith("admin=")]
        self.assertTrue(champ, f"le serveur de démonstration n'a pas de port d'administration à distance : {annonce!r}")
        port = champ[0][len("admin="):]

        # The console is switched to the list of remote servers, as the
        # installer does, then started.
        self.installer_liste_distante(CONSOLE)
        self.lancer_console(CONSOLE)
        console = self.console

        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()
        largeur, hauteur = min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy)

        # The selected tile is the light block of the bar (the window's left strip).
        def tuile_selectionnee(image):
            lignes = [y for y in range(gy, gy + hauteur - 3) if clair(pixel(image, gx + 3, y))]
            return (lignes[0], lignes[-1]) if lignes else None

        def ligne_sombre(image, y, de, a):
            """Whether the row y of the window has dark pixels (text) between those x."""
            return any(max(pixel(image, gx + x, gy + y)) < 110 for x in range(de, a))

        # The root tile is the only one and is selected; the list shows its creation row.
        image, _ = self.capture_stable(
            "1-liste-vide", lambda i: tuile_selectionnee(i) and ligne_sombre(i, CELLULE_CREATION[1], 380, 560),
            15, "la liste des serveurs à distance ne s'est pas affichée")
        tuile_racine = tuile_selectionnee(image)
        self.assertLess(tuile_racine[1] - tuile_racine[0], 120,
                        "la tuile sélectionnée n'a pas la hauteur d'une tuile")
        self.assertFalse(ligne_sombre(image, CELLULE_PREMIERE_LIGNE[1], 360, 700), "la liste n'est pas vide")

        # The creation row: a double click edits its name; Return goes on to
        # the address, then to the port (8294 is offered, replaced).
        def editeur_dans(colonne):
            """Whether the cell editor (its frame in the list's accent) is in that column of the creation row."""
            def ouvert(image):
                return any(cadre_editeur(pixel(image, gx + COLONNES[colonne], gy + y)) for y in BORD_EDITEUR)
            return ouvert

        def saisir(colonne, texte):
            self.capture_stable(f"2-saisie-{colonne}", editeur_dans(colonne), 10,
                                f"la colonne « {colonne} » de la ligne de création ne s'édite pas")
            self.x.xdotool("key", "ctrl+a")
            self.x.xdotool("type", "--delay", "15", texte)

        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + CELLULE_CREATION[0], gy + CELLULE_CREATION[1], fois=2)
        saisir("nom", NOM_SERVEUR)
        self.x.xdotool("key", "Return")
        saisir("adresse", "127.0.0.1")
        self.x.xdotool("key", "Return")
        saisir("port", port)
        self.capture("2-serveur-saisi")
        self.x.xdotool("key", "Return")

        # The entry is saved, and its tile joins the bar below the root's,
        # made the active one.
        attendre(lambda: self.serveurs_du_fichier() == [(NOM_SERVEUR, "127.0.0.1", port)], 10,
                 lambda: f"le serveur ajouté n'est pas dans le fichier de la console : {self.serveurs_du_fichier()} "
                         f"(capture : {self.capture('2-echec-fichier')[1]})")
        etat_serveur = os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")

        # The tile connects over TCP and asks for the login as soon as it is
        # the active tile of a connected server.
        def parcourir_liste():
            self.capture_stable(
                "3-tuile-du-serveur-ajoute", lambda i: (t := tuile_selectionnee(i)) and sum(t) // 2 > tuile_racine[1], 10,
                "la tuile du serveur ajouté n'est pas la tuile active")

            # Back on the root tile, the list shows the server's row; chosen,
            # "Administrer" makes its tile the active one again.
            self.cliquer(gx + 70, (tuile_racine[0] + tuile_racine[1]) // 2)
            self.capture_stable(
                "4-liste-avec-le-serveur",
                lambda i: (t := tuile_selectionnee(i)) and t[0] <= tuile_racine[0] + 2
                and ligne_sombre(i, CELLULE_PREMIERE_LIGNE[1], 360, 700),
                10, "la ligne du serveur ajouté n'est pas dans la liste")
            self.cliquer(gx + CELLULE_PREMIERE_LIGNE[0], gy + CELLULE_PREMIERE_LIGNE[1])

            def ligne_choisie(image):
                r, v, b = pixel(image, gx + CELLULE_PREMIERE_LIGNE[0] + 250, gy + CELLULE_PREMIERE_LIGNE[1])
                return b > r + 80

            self.capture_stable("5-ligne-choisie", ligne_choisie, 10, "la ligne du serveur n'a pas été choisie")
            self.cliquer(gx + largeur + BOUTON_ADMINISTRER[0], gy + hauteur + BOUTON_ADMINISTRER[1])
            self.capture_stable(
                "6-serveur-administre", lambda i: (t := tuile_selectionnee(i)) and sum(t) // 2 > tuile_racine[1], 10,
                "« Administrer » n'a pas rendu active la tuile du serveur")

        def connexions_consignees(langues=False):
            """How many logins of the demonstration account the server's state
            journals; with `langues`, the interface languages each carried."""
            try:
                with open(etat_serveur, encoding="utf-8") as f:
                    racine = ET.fromstring(f.read())
            except (OSError, ET.ParseError):
                return [] if langues else 0
            connexions = [o for o in racine.iterfind("JOURNAL/OPERATION") if o.text == f"Connexion : {LOGIN}"]
            return [o.get("langues") for o in connexions] if langues else len(connexions)

        def login_au_clavier(nom_capture):
            """The login ("Identification") once it shows and has the keyboard
            focus of the X server: xdotool types into the focused window."""
            dialogue = attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 20,
                                lambda: f"le login n'est pas demandé (capture : {self.capture(nom_capture + '-echec')[1]})")[0]
            attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10,
                     lambda: "le login n'a pas le focus du clavier, qui est à "
                             f"{self.x.xdotool('getwindowname', self.x.xdotool('getwindowfocus'))!r} "
                             f"(capture : {self.capture(nom_capture + '-echec-focus')[1]})")
            return dialogue

        def identifier():
            # A wrong password, refused: a message over the login, and the
            # server saw no login.
            self.saisir_login("7-login-mauvais-mot-de-passe", LOGIN, "mauvais")
            refus = attendre(lambda: self.autres_fenetres(fenetre), 15,
                             lambda: "le refus du mot de passe ne s'est pas affiché "
                                     f"(capture : {self.capture('7-echec-pas-de-refus')[1]})")[0]
            self.capture("8-mot-de-passe-refuse")
            self.assertEqual(connexions_consignees(), 0, "le serveur a consigné un login refusé")
            attendre(lambda: self.x.xdotool("getwindowfocus") == refus, 10, "le refus n'a pas le focus du clavier")
            self.x.xdotool("key", "Return")
            attendre(lambda: refus not in self.x.fenetres("--class", "norvane"), 10,
                     lambda: f"le refus ne s'est pas fermé (capture : {self.capture('8-echec-refus-ouvert')[1]})")
            # The login is asked again, the login typed kept: the focus is in
            # the password, and the typing goes to the dialog that shows.
            login_au_clavier("9-login-redemande")
            self.capture("9-login-redemande")
            self.taper(MOT_DE_PASSE)
            self.capture("10-bon-mot-de-passe")
            self.x.xdotool("key", "Return")
            self.sans_fenetre(LOGIN_SERVEUR, 15, "10-echec-login-reste")
            attendre(lambda: connexions_consignees() == 1, 20,
                     lambda: f"le serveur n'a pas consigné le login (capture : {self.capture('10-echec-pas-consigne')[1]})")
            # Over TCP too, the call carried the console's interface languages.
            self.assertEqual(connexions_consignees(langues=True), ["fr-FR"])
            self.capture_stable("10-apres-le-login", lambda i: True, 10, "l'écran ne se stabilise pas")

        # The login comes at once when the tile connected while it was the
        # active one; it is then cancelled (Escape), and "Administrer" asks it
        # again, as when the connection came later.
        try:
            attendre(lambda: self.x.fenetres("--name", f"^{LOGIN_SERVEUR}$"), 5, "")
            login_d_abord = True
        except AssertionError:
            login_d_abord = False
        if login_d_abord:
            login_au_clavier("6-login-a-la-connexion")
            self.capture("6-login-a-la-connexion")
            self.x.xdotool("key", "Escape")
            self.sans_fenetre(LOGIN_SERVEUR, 10, "6-echec-login-pas-annule")
        parcourir_liste()
        identifier()

        # The server's tabs, with their content: the journal shows, one row an
        # event, what the server's journal file holds (its start, the logins).
        dossier_journal = os.path.join(self.racine.name, "demonstration", "Journaux", "JournalOperations.xml")

        def evenements():
            """The messages of the server's journal file, oldest first."""
            try:
                with open(dossier_journal, encoding="utf-8") as f:
                    racine = ET.fromstring(f.read())
            except (OSError, ET.ParseError):
                return []
            return [e.findtext("MESSAGE") for e in racine.iterfind("EVENTS/EVENT")]

        def barre(image):
            """The right edge of the server bar (the window's left strip)."""
            fond = pixel(image, gx + 2, gy + hauteur - 3)
            droite = gx
            while droite < gx + largeur // 2 and pixel(image, droite, gy + hauteur - 3) == fond:
                droite += 1
            return droite if droite > gx + 40 else None

        def onglets(image):
            """The dark runs right of the bar (the banner's title, the column's own picture, then the 4
            tabs' icons), as (bar's right edge, [rows]); None without them."""
            droite = barre(image)
            if not droite:
                return None
            groupes = groupes_d_icones(image, droite + 14, droite + 44, gy + 40, gy + hauteur - 3)
            return (droite, groupes) if len(groupes) >= 6 else None

        def lignes_du_journal(image, disposition):
            """The journal's rows: the runs of rows that hold the level column's mark (below the banner,
            whose red light is not one)."""
            droite, groupes = disposition
            x0, x1, y0, y1 = droite + 230, gx + largeur - 4, groupes[1][0], gy + hauteur - 4
            lignes = []
            for y in range(y0, y1):
                ligne = image[2][y]
                if any(marque_de_niveau(ligne[3 * x:3 * x + 3]) for x in range(x0, min(x0 + 200, x1), 2)):
                    if lignes and y - lignes[-1][1] <= 1:
                        lignes[-1][1] = y
                    else:
                        lignes.append([y, y])
            return [l for l in lignes if 8 <= l[1] - l[0] <= 30]

        def journal_affiche(nom_capture):
            """The tabs show; the journal tab, clicked once, shows the journal
            file's events (read again at each picture: the server may add one)."""
            image, _ = self.capture_stable(nom_capture + "-onglets", onglets, 20,
                                           "les onglets du serveur ne sont pas affichés")
            disposition = onglets(image)
            haut, bas = disposition[1][ONGLET_JOURNAL]
            attendu = {}

            def tous_affiches(image):
                attendu["evenements"] = evenements()
                return attendu["evenements"] and len(lignes_du_journal(image, disposition)) == len(
                    attendu["evenements"])

            self.cliquer(disposition[0] + 90, (haut + bas) // 2)
            self.capture_stable(nom_capture, tous_affiches, 20,
                                lambda: f"le journal n'affiche pas les {len(attendu.get('evenements', []))} "
                                        f"événements de son fichier : {attendu.get('evenements')}")
            return attendu["evenements"]

        def contenu_affiche(image):
            """Whether the tab's place (right of the tabs, below the banner) shows a frame: dark pixels (text)."""
            disposition = onglets(image)
            if not disposition:
                return False
            droite, groupes = disposition
            return any(max(pixel(image, x, y)) < 90 for y in range(groupes[1][0], gy + hauteur - 8, 3)
                       for x in range(droite + 200, gx + largeur - 8, 3))

        # The current tab ("Paramètres de connexion") shows its frame at once.
        self.capture_stable("10-onglet-courant", contenu_affiche, 20,
                            "l'onglet courant n'affiche rien après le login")
        vus = journal_affiche("10-journal-du-serveur")
        self.assertIn(f"Connexion : {LOGIN}", " ".join(m or "" for m in vus),
                      f"le journal du serveur n'a pas le login : {vus}")

        # The console locked with its padlock (the title strip's right end):
        # the tab's frame gives way to the lock picture.
        self.assertFalse(image_du_verrou(self.x.capture(), gx, gy), "l'image du verrou est déjà là")
        # Clicked once: a click made while a call of the console's own keeps
        # the windows disabled (a refresh) reaches the padlock when it ends.
        cadenas = lambda: self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])  # noqa: E731
        cadenas()
        self.capture_stable("11-console-verrouillee", lambda i: image_du_verrou(i, gx, gy), 10,
                            "le cadenas n'a pas verrouillé la console (pas d'image du verrou)")

        # Unlocked with the padlock: the login is asked (the login kept, the
        # focus in the password) and the server accepts the password.
        cadenas()
        login_au_clavier("12-login-pour-deverrouiller")
        self.capture("12-login-pour-deverrouiller")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, "12-echec-login-reste")
        attendre(lambda: connexions_consignees() == 2, 20,
                 lambda: f"le serveur n'a pas consigné le second login (capture : {self.capture('12-echec')[1]})")
        # The tabs are back, with their content: the journal has the new login too
        # (its page loads under a wait form, gone once the page is there).
        attendre(lambda: not self.autres_fenetres(fenetre), 15,
                 lambda: f"une fenêtre s'est ouverte après le login (capture : {self.capture('12-echec-fenetre')[1]})")
        revus = journal_affiche("12-journal-apres-le-deverrouillage")
        self.assertGreater(len(revus), len(vus), "le journal n'a pas d'événement de plus après le second login")
        self.assertFalse(image_du_verrou(self.x.capture(), gx, gy), "l'image du verrou est encore là")

        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
