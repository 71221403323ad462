#!/usr/bin/env python3
"""The console's update checked as a person would run it, on an X server of
its own (Xvfb), against the fake update service (tests/fixtures/svcmaj), which
serves the update service's pipe of the test's settings root and writes one
line per call it serves.

The console is switched to the list of remote servers
(INSTALLATION_ADMINADISTANCE): that is the mode in which it makes its update
client and shows "Mise à jour ..." in its Configuration menu. The
workstation's update policy "the latest version" (MajDerniereVersion in the
shared settings file config.xcfg; a deployment sets it, no screen does) is
written before the console starts: with it the update screen searches the
latest version itself; without it the console only learns of a version from
the servers it administers, which it cannot reach here (no server of the
product serves the console's channels over TCP).

Two runs, each on a fresh settings root:
- the update installed: the service offers 2024.0.6.0, not yet downloaded.
  The menu is opened once the main window shows its list, "Mise à jour ..."
  chosen (enabled), the screen connects to the service and recommends
  nothing; it is closed, the service announces the version to the console
  (NouvelleVersionDisponible), and the screen opened again recommends it in
  red ("Il existe une mise à jour plus récente : 2024.0.6.0, ...").
  "Rechercher les mises à jour maintenant" searches (the service sees
  ChercherDerniereVersionEx and VersionDisponible), the console asks whether
  to download and install, then whether to stop its other copies (the
  service counts two); both answered "Oui", the service downloads and
  installs. The service then asks the console to stop for the installation:
  the console's countdown question answered "Oui", the console ends (exit
  code 0) and tells the service to start it again ("ARRET 1 1").
- the installation refused by the service (--erreur-installation): the
  version is already downloaded; the console asks whether to install it,
  then about its other copies, the service raises its installation error,
  and the console shows it; nothing more is asked, the console goes on.
  The screen's "Voir le journal du service de mise à jour" then shows the
  service's history page (GetJournal HIST), closed with Escape.

The service's --echec-installation (InstallerVersionAEchoue) is not used: the
console never asks it (only an automatic update does, which the console
does not run).

The screenshots are kept in OUTPUT_FOLDER/<run> (under the build folder);
dialogs and menus are windows of their own with an alpha channel that the
screen's picture shows black here, so each picture lays their own pictures
over the screen's (a dialog under another one still shows black: the
update screen under the journal).

    test_console_mise_a_jour.py UPDATE_SERVICE CONSOLE OUTPUT_FOLDER
"""
import glob
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import Echec, LignesDUnProcessus, ScenarioSurEcranX, attendre, pixel, rectangles  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_mise_a_jour.py UPDATE_SERVICE CONSOLE OUTPUT_FOLDER")
SERVICE, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

VERSION = "2024.0.6.0"
# The workstation's update settings: automatic, at start-up, the latest version.
POLITIQUE = ('<?xml version="1.0" encoding="UTF-8"?>\n<ROOT VERSION="2024.0.5.0">'
             '<TypeParamClientSvcMajV1 MajAutomatique="-1" MajHeureFixe="0" MajDerniereVersion="-1" '
             'HeureMaj="0" MajDemarrage="-1"/></ROOT>\n')
# The service's journal: its history page, a download and the failure.
JOURNAL = ('<ROOT><EVENTS>'
           '<EVENT><DATE>2026-03-05T08:12:40Z</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>'
           f'<MESSAGE>TESSARO – Téléchargement de la version {VERSION} terminé.</MESSAGE></EVENT>'
           '<EVENT><DATE>2026-03-05T08:13:02Z</DATE><STATUT>2</STATUT><CATEGORIE>HIST</CATEGORIE>'
           '<MESSAGE>Au moins un processus en exécution empêche le lancement de l\'installation. '
           'norvane-console</MESSAGE></EVENT>'
           '</EVENTS></ROOT>')
# "Configuration" in the menu bar, from the main window's top left corner.
MENU_CONFIGURATION = (236, 10)
# The rows of the remote list's creation row ("Administrer un nouveau
# serveur"), from the main window's top.
LIGNE_CREATION = (168, 184)
# The face of the screens' buttons.
FACE_BOUTON = (225, 225, 225)
QUESTION = "^Confirmation - "
# The console's double-click interval (500 ms), with some room, in seconds.
DOUBLE_CLIC = 0.6


def sombre(couleur, seuil):
    return max(couleur) < seuil


def rouge(couleur):
    return couleur[0] > 200 and couleur[1] < 80 and couleur[2] < 80


def recommande(image):
    """Whether a screen shows a line in red (the recommended version)."""
    largeur, hauteur, _ = image
    return any(rouge(pixel(image, x, y)) for y in range(hauteur) for x in range(0, largeur, 2))


class MiseAJourDeLaConsole(ScenarioSurEcranX):
    SORTIES = SORTIES

    def setUp(self):
        # One folder of pictures per run.
        self.SORTIES = os.path.join(SORTIES, self._testMethodName.removeprefix("test_"))
        super().setUp()

    # ---- the pieces

    def demarrer_service(self, *options):
        service = subprocess.Popen([SERVICE, "--derniere", VERSION, *options], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, env=self.env)
        self.processus.append(service)
        self.lignes = LignesDUnProcessus(service.stdout)
        self.lignes.attendre("PRET ", 15, "le service de mise à jour factice n'a pas démarré")
        return service

    def demarrer_console(self):
        """The console in remote mode with the update policy; its main window."""
        bascule = subprocess.run([CONSOLE, "INSTALLATION_ADMINADISTANCE"], env=self.x.env(self.env),
                                 capture_output=True, timeout=60)
        self.assertEqual(bascule.returncode, 0, bascule.stdout + bascule.stderr)
        fichiers = glob.glob(os.path.join(self.racine.name, "**", "norvane-console.xcfg"), recursive=True)
        self.assertEqual(len(fichiers), 1, "le fichier de paramètres de la console n'a pas été écrit")
        # The shared settings of this version lie beside the console's own.
        with open(os.path.join(os.path.dirname(fichiers[0]), "config.xcfg"), "w", encoding="utf-8") as f:
            f.write(POLITIQUE)

        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                        stderr=subprocess.STDOUT)
        self.processus.append(self.console)

        def trouvee():
            for fenetre in self.x.fenetres("--class", "norvane"):
                geometrie = self.x.geometrie(fenetre)
                if geometrie[2] > 600:
                    return fenetre, geometrie
            return None

        self.principale, self.geometrie_principale = attendre(
            trouvee, 20, lambda: "la fenêtre principale de la console ne s'est pas affichée "
                                 f"(capture : {self.photo('0-echec-pas-de-fenetre')[1]})")
        # As a person would, the menu is opened once the window shows its
        # list: the creation row's text painted.
        gx, gy, _, _ = self.geometrie_principale
        self.capture_stable(
            "0-console", lambda image: any(sombre(pixel(image, gx + x, gy + y), 100)
                                           for y in range(LIGNE_CREATION[0], LIGNE_CREATION[1])
                                           for x in range(440, 700, 2)),
            20, "la liste des serveurs distants ne s'est pas affichée")

    def autres_fenetres(self):
        """The console's menus and dialogs that show, lowest first."""
        return [f for f in self.x.fenetres("--class", "norvane") if f != self.principale]

    def photo(self, nom):
        return self.capture(nom)

    def photo_stable(self, nom, fenetre, condition, message):
        """Pictures of `fenetre` until `condition` holds on two equal ones in
        a row; the screen with it is kept; the window's picture."""
        etat = {"avant": None}

        def stable():
            try:
                image = self.x.capture_fenetre(fenetre)
            except Echec:
                return None  # not mapped yet
            pareil = etat["avant"] is not None and etat["avant"][2] == image[2]
            etat["avant"] = image
            return image if pareil and condition(image) else None

        image = attendre(stable, 20, lambda: f"{message} (capture : {self.photo(nom + '-echec')[1]})")
        self.photo(nom)
        return image

    def cliquer(self, x, y):
        # A click at the place of the one that closed a box, sooner than the
        # double-click interval, is that double click's second one: the
        # console drops it. A person reads the box that shows there next
        # (the questions follow one another at one place) before answering.
        if getattr(self, "dernier_clic", None) and self.dernier_clic[0] == (x, y):
            reste = DOUBLE_CLIC - (time.monotonic() - self.dernier_clic[1])
            if reste > 0:
                time.sleep(reste)
        # A move with --sync to where the pointer already is waits for ever.
        if getattr(self, "pointeur", None) == (x, y):
            self.x.xdotool("click", "1")
        else:
            self.x.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        self.pointeur = (x, y)
        self.dernier_clic = ((x, y), time.monotonic())

    def boutons(self, image):
        """The buttons of a window's picture, as (left, top, right, bottom):
        the inner face a focused button shows inside its frame left out."""
        tous = [r for r in rectangles(image, FACE_BOUTON) if r[3] - r[1] >= 12]
        boutons = [r for r in tous if not any(a != r and a[0] <= r[0] and r[2] <= a[2] and a[1] <= r[1] and
                                              r[3] <= a[3] for a in tous)]
        # In rows (a focused button's face starts a pixel lower), then left to right.
        lignes = []
        for b in sorted(boutons, key=lambda r: r[1]):
            if lignes and b[1] - lignes[-1][0][1] <= 4:
                lignes[-1].append(b)
            else:
                lignes.append([b])
        return [b for ligne in lignes for b in sorted(ligne, key=lambda r: r[0])]

    def cliquer_bouton(self, fenetre, bouton):
        gx, gy, _, _ = self.x.geometrie(fenetre)
        self.cliquer(gx + (bouton[0] + bouton[2]) // 2, gy + (bouton[1] + bouton[3]) // 2)

    def question(self, nom, message):
        """The console's question box once painted (its two buttons shown):
        the window, its picture."""
        fenetre = attendre(lambda: (self.x.fenetres("--name", QUESTION) or [None])[-1], 20,
                           lambda: f"{message} (capture : {self.photo(nom + '-echec')[1]}, "
                                   f"lignes : {self.lignes.copie()})")
        # The pointer (on the screen's pictures) away from the buttons it
        # clicked in the box before, which showed at the same place.
        self.x.xdotool("mousemove", "0", "0")
        self.pointeur = (0, 0)
        image = self.photo_stable(nom, fenetre, lambda i: len(self.boutons(i)) == 2, message)
        return fenetre, image

    def repondre_oui(self, fenetre, image, message):
        """"Oui", the left one of the box's two buttons; the box goes."""
        oui = min(self.boutons(image), key=lambda r: r[0])
        self.cliquer_bouton(fenetre, oui)
        attendre(lambda: fenetre not in self.x.fenetres("--name", QUESTION), 10, message)

    def ouvrir_l_ecran_de_mise_a_jour(self, etape="1", version_recommandee=False):
        """Configuration, then "Mise à jour ...": the screen, connected to the
        service, recommending a version (a line in red) or not; its window
        and picture. The pictures' names begin with `etape`."""
        gx, gy, _, _ = self.geometrie_principale
        self.cliquer(gx + MENU_CONFIGURATION[0], gy + MENU_CONFIGURATION[1])
        menu = attendre(lambda: (self.autres_fenetres() or [None])[-1], 10,
                        lambda: f"le menu Configuration ne s'est pas ouvert (capture : "
                                f"{self.photo('1-echec-menu')[1]})")

        # The items are rows of text; "Mise à jour ..." is the one above the last
        # ("A propos ..."), in black: enabled (a disabled item is grey).
        def items(image):
            largeur, hauteur, _ = image
            groupes = []
            for y in range(hauteur):
                if not any(sombre(pixel(image, x, y), 200) for x in range(20, largeur - 20)):
                    continue
                if groupes and y - groupes[-1][1] <= 3:
                    groupes[-1][1] = y
                else:
                    groupes.append([y, y])
            return [g for g in groupes if g[1] - g[0] >= 5]

        image = self.photo_stable(f"{etape}-menu-configuration", menu, lambda i: len(items(i)) >= 2,
                                  "le menu Configuration n'a pas d'éléments")
        haut, bas = items(image)[-2]
        largeur = image[0]
        self.assertTrue(any(sombre(pixel(image, x, y), 100) for y in range(haut, bas + 1)
                            for x in range(20, largeur - 20)),
                        "« Mise à jour ... » est désactivé dans le menu Configuration")
        mx, my, _, _ = self.x.geometrie(menu)
        self.cliquer(mx + 60, my + (haut + bas) // 2)

        ecran = attendre(lambda: (self.x.fenetres("--name", "^Mise à jour$") or [None])[0], 15,
                         lambda: f"l'écran de mise à jour ne s'est pas ouvert (capture : "
                                 f"{self.photo(etape + '-echec-ecran')[1]})")
        # It connected to the service as it opened: the service asked who it is.
        info = self.lignes.attendre("INFO ", 15, "l'écran ne s'est pas connecté au service de mise à jour")
        self.assertIn(" 2024.0.5.0 ", info)
        self.lignes.attendre("CONNECTE", 15, "le service n'a pas vu la console prête")
        # Connected: the search button and the journal's beside it, then
        # "Fermer"; the recommendation in red when a version is known.
        nom = f"{etape}-ecran-mise-a-jour" + ("-version-recommandee" if version_recommandee else "")
        image = self.photo_stable(nom, ecran, lambda i: len(self.boutons(i)) == 3 and
                                  recommande(i) == version_recommandee,
                                  "l'écran de mise à jour n'a pas ses trois boutons" +
                                  (" et la version recommandée" if version_recommandee else " seuls"))
        return ecran, image

    def fermer(self, ecran, image):
        """"Fermer", the screen's last button."""
        self.cliquer_bouton(ecran, self.boutons(image)[-1])
        attendre(lambda: ecran not in self.autres_fenetres(), 10, "l'écran de mise à jour est resté")

    def rechercher(self, ecran, image):
        """"Rechercher les mises à jour maintenant": the service is asked for
        the latest version, then whether it is downloaded."""
        rechercher, journal, _ = self.boutons(image)
        self.assertEqual(rechercher[1], journal[1], "les deux boutons de l'écran ne sont pas sur une ligne")
        self.cliquer_bouton(ecran, rechercher)
        self.lignes.attendre("APPEL ChercherDerniereVersionEx 1", 15, "la recherche n'a pas été demandée")
        self.lignes.attendre(f"APPEL VersionDisponible {VERSION}", 15,
                             "le service n'a pas été interrogé sur la version trouvée")

    # ---- the runs

    def test_installee(self):
        service = self.demarrer_service()
        self.demarrer_console()
        # Connected, no version known yet.
        ecran, image = self.ouvrir_l_ecran_de_mise_a_jour("1")
        self.fermer(ecran, image)
        # The service announces the version to the console.
        service.stdin.write(f"version {VERSION}\n".encode())
        service.stdin.flush()
        self.lignes.attendre("ANNONCE", 15, "l'annonce de la version n'est pas passée")
        # "Il existe une mise à jour plus récente : 2024.0.6.0, nous vous recommandons de l'installer."
        ecran, image = self.ouvrir_l_ecran_de_mise_a_jour("2", version_recommandee=True)
        self.rechercher(ecran, image)

        # Not downloaded yet: "Voulez-vous télécharger et installer une version plus récente ?"
        boite, image = self.question("3-telecharger-et-installer", "la console n'a pas proposé la version")
        self.repondre_oui(boite, image, "la question de l'installation est restée")
        self.lignes.attendre(f"APPEL TelechargerVersion {VERSION}", 15, "le téléchargement n'a pas été demandé")
        self.lignes.attendre("APPEL NombreAutresClientsDeMemeExecutable", 15,
                             "les autres copies de la console n'ont pas été comptées")
        # Two other copies run: "… est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus … ?"
        boite, image = self.question("4-autres-copies", "la console n'a pas demandé l'arrêt de ses autres copies")
        self.repondre_oui(boite, image, "la question des autres copies est restée")
        self.lignes.attendre(f"APPEL InstallerVersion {VERSION}", 15, "l'installation n'a pas été demandée")
        self.photo_stable("5-installation-demandee", ecran, recommande, "l'écran de mise à jour n'est plus là")

        # The service stops the console to install: its countdown question.
        service.stdin.write(b"arret\n")
        service.stdin.flush()
        boite, image = self.question("6-arret-pour-installer", "la console n'a pas demandé son arrêt")
        self.repondre_oui(boite, image, "la question de l'arrêt est restée")
        # Stop possible, and the console asks to be started again.
        self.lignes.attendre("ARRET ", 15, "le service n'a pas eu la réponse de l'arrêt")
        self.assertEqual(self.lignes.commencant_par("ARRET "), ["ARRET 1 1"])
        self.assertEqual(attendre(lambda: self.console.poll() is not None and [self.console.returncode], 30,
                                  "la console ne s'est pas arrêtée pour l'installation"), [0])
        self.photo("7-console-arretee")
        self.assertEqual(self.lignes.commencant_par("ERREUR"), [])
        self.assertEqual(len(self.lignes.commencant_par("APPEL InstallerVersion ")), 1)

    def test_installation_refusee(self):
        self.demarrer_service("--disponible", "--erreur-installation", "norvane-console", "--journal", JOURNAL)
        self.demarrer_console()
        ecran, image = self.ouvrir_l_ecran_de_mise_a_jour()
        self.rechercher(ecran, image)

        # Downloaded already: "Une version plus récente est disponible. Voulez-vous l'installer ?"
        boite, image = self.question("3-installer", "la console n'a pas proposé la version")
        self.repondre_oui(boite, image, "la question de l'installation est restée")
        boite, image = self.question("4-autres-copies", "la console n'a pas demandé l'arrêt de ses autres copies")
        self.repondre_oui(boite, image, "la question des autres copies est restée")
        self.lignes.attendre(f"APPEL InstallerVersion {VERSION}", 15, "l'installation n'a pas été demandée")

        # The service's error, shown in a box of one button: "Au moins un processus
        # en exécution empêche le lancement de l'installation. norvane-console"
        def message():
            for fenetre in reversed(self.autres_fenetres()):
                if fenetre != ecran and not self.x.fenetres("--name", QUESTION):
                    return fenetre
            return None

        boite = attendre(message, 20, lambda: "l'erreur du service n'a pas été montrée (capture : "
                                              f"{self.photo('5-echec-pas-d-erreur')[1]})")
        image = self.photo_stable("5-erreur-du-service", boite, lambda i: len(self.boutons(i)) == 1,
                                  "la boîte de l'erreur n'a pas son bouton")
        nom = self.x.xdotool("getwindowname", boite)
        self.assertNotRegex(nom, QUESTION, "l'erreur est posée comme une question")
        self.cliquer_bouton(boite, self.boutons(image)[0])
        attendre(lambda: boite not in self.autres_fenetres(), 10, "la boîte de l'erreur est restée")

        # Nothing downloaded (it was), nothing more asked; the console goes on.
        image = self.photo_stable("6-apres-l-erreur", ecran, lambda i: len(self.boutons(i)) >= 3,
                                  "l'écran de mise à jour n'est plus là")

        # The service's journal, from the screen: its history page.
        self.cliquer_bouton(ecran, self.boutons(image)[1])
        self.lignes.attendre("APPEL GetJournal HIST ", 15, "le journal n'a pas été demandé au service")

        def journal():
            autres = [f for f in self.autres_fenetres() if f != ecran]
            return autres[-1] if autres else None

        fenetre = attendre(journal, 20, lambda: "le journal du service ne s'est pas ouvert (capture : "
                                                f"{self.photo('7-echec-journal')[1]})")
        # Its page of events (the download, then the failure), its buttons painted.
        self.photo_stable("7-journal-du-service", fenetre, lambda i: len(self.boutons(i)) >= 2,
                          "le journal du service ne s'est pas affiché")
        # A modal form of its own placement opens one cursor width (32 pixels
        # at 96 PPI) right of the pointer that opened it, moved back inside
        # the screen's work area where it would pass its edges (here its
        # right one: the journal is as wide as its columns).
        px, py = self.pointeur
        x, y, largeur, hauteur = self.x.geometrie(fenetre)
        self.assertEqual((x, y), (min(px + 32, self.x.largeur - largeur), min(py, self.x.hauteur - hauteur)),
                         f"le journal ne s'est pas ouvert au pointeur ({px}, {py}) dans l'écran")
        self.assertTrue(0 <= x and x + largeur <= self.x.largeur and 0 <= y and y + hauteur <= self.x.hauteur,
                        f"le journal dépasse de l'écran : {(x, y, largeur, hauteur)}")
        self.x.xdotool("key", "--window", fenetre, "Escape")
        attendre(lambda: fenetre not in self.autres_fenetres(), 10, "le journal est resté ouvert")
        self.assertEqual(self.lignes.commencant_par("APPEL TelechargerVersion"), [])
        self.assertEqual(self.lignes.commencant_par("ARRET"), [])
        self.assertEqual(self.lignes.commencant_par("ERREUR"), [])
        self.assertIsNone(self.console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
