#!/usr/bin/env python3
"""The user's guide (docs/user-guide.md) walked as it is written, from a
fresh settings root, on an X server of its own (Xvfb), in a network of its
own (its ports are the guide's: the demonstration server started as
scripts/run-console starts it, its data server on 21201, its controller on
21200), section by section:

1. "Finding a server and logging in": the console's first window shows,
   and the server's login ("Identification - Serveur de démonstration")
   comes over it, not on an empty screen before it. The account typed,
   Tab, a wrong password, Return: a message says it ("Information - ..."),
   and once it is closed the login is asked again, the account kept, the
   cursor in the password: the password alone, Return, logs in.
2. "Paramètres de publication" is greyed while the web service is not
   connected; the banner's "Se connecter" asks the login again and
   connects it: the banner's light turns green, the tab opens; "Journal des
   opérations" lists what the server did; "Paramètres de publication",
   logged in as demo, shows its settings (greyed) and no message.
3. "Tiles, banner and tabs": "Mise à jour automatique" and "Administration à
   distance" open on their click ("Autoriser l'administration à distance"
   ticked: the server keeps it at once; its one address block's row and the
   Delete key: the server keeps none, and the console warns under the
   list); "Voir le journal du service de mise à jour" opens the "Journal
   des événements", which Escape closes.
4. "The menus": "Configuration" holds four entries on the server's tile:
   "Administration des paramètres Windows ..." opens its window (its three
   pages each clicked), "A propos ..." the about box, each closed with
   Escape; "Fichier" holds three entries, the second (the server's service)
   greyed. The padlock locks the console (the lock picture) and, clicked
   again, asks the login, the account kept: the password alone unlocks it.
5. "Assistance": the banner's orange button opens the assistance window,
   whose header shows the product's logo (white on the header's dark grey)
   and no stand-in of a missing picture (a red square). "Contacter
   l'assistance par Email" opens the support request form; its "Envoyer"
   first checks the Internet, which the scenario's network lacks: a message
   says so, the form stays; Escape closes the form, then the assistance
   window.
6. "The controller": the tile "Gestion des plannings", "Connexion au
   contrôleur", 127.0.0.1 and 21200 typed, "Se connecter": the "Connexion"
   dialog's account box is empty and has the cursor (the account, Tab, the
   password, Return); connected, its tabs open: "Liste des plannings" and
   "Utilisateurs du réseau".
7. "The publications list": the data server's row chosen, the button under
   the list ("Créer une nouvelle publication") asks the name ("Nommer la
   publication"): typed, Return, the base keeps it; the new row's context
   menu, "Renommer...", asks the new name ("Renommer la publication"):
   typed, Return, the base keeps it; its "Supprimer la publication
   sélectionnée" asks "Confirmation - ...", Return (its "Oui"): the base
   drops it.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder); the guide's pictures of these
sections are taken from them (guide-*.png, the main window's part).

    test_console_guide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (CADENAS, LOGIN, LOGIN_SERVEUR, MenusSurEcranX, ScenarioPasAPas,  # noqa: E402
                     attendre, pixel)
from test_console_guide_commun import (COMPTE, MOT_DE_PASSE, ParcoursDuGuide, dans_un_reseau_a_soi,  # noqa: E402
                                       image_du_guide)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_guide.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window at 96 PPI: from its top right corner, the
# banner's "Assistance" and its action button ("Se connecter"); from its top
# left corner, the menu bar's "Configuration", the banner's light, the tab's
# content.
BOUTON_ASSISTANCE = (-79, 12)
# In the assistance window, from its top left corner.
CONTACTER_ASSISTANCE = (151, 274)
# In the support request form, from its bottom right corner.
ENVOYER_DEMANDE = (-121, -23)
BOUTON_BANNIERE = (-67, 71)
MENU_FICHIER = (173, 9)
MENU_CONFIGURATION = (236, 9)
VOIR_JOURNAL_MAJ = (482, 155)
AUTORISER_ADMINISTRATION = (379, 120)
# The row of the demonstration server's one address block (127.0.0.1/32),
# and the band under the list where the console warns that there is none.
BLOC_UNIQUE = (409, 316)
# The publications list: the data server's row, the first row under it (a
# new publication's, by its name), the button under the list.
LIGNE_SERVEUR_DE_DONNEES = (437, 176)
LIGNE_NOUVELLE = (437, 199)
BOUTON_SOUS_LA_LISTE = (1011, 726)
NOUVELLE, RENOMMEE = "Lycee - Annexe", "Lycee - Aile sud"
AVERTISSEMENT_SANS_BLOC = (376, 700, 897, 715)
BANDEAU = (150, 40, 800, 60)
ONGLETS_SERVEUR = ["parametres-de-connexion", "parametres-de-publication", "mise-a-jour-automatique",
                   "journal-des-operations", "administration-a-distance"]


def rouge_vif(c):
    r, v, b = c
    return r > 200 and v < 60 and b < 60


def rouge(c):
    """The tab's red text."""
    r, v, b = c
    return r > 150 and v < 90 and b < 90


def orange(c):
    """The lock picture's padlock."""
    r, v, b = c
    return r >= 200 and 100 <= v <= 160 and b <= 40


def feu_vert(c):
    r, v, b = c
    return v > 150 and r < 120 and b < 120


class GuideDeLUtilisateur(ParcoursDuGuide, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def principale_visible(self):
        """The main window, when it shows (a visible window of the console,
        wider than the login box, that is no login box)."""
        for fenetre in self.x.fenetres("--class", "norvane"):
            nom = self.x.xdotool("getwindowname", fenetre)
            if nom.startswith("Identification"):
                continue
            gx, gy, largeur, hauteur = self.x.geometrie(fenetre)
            if largeur > 600:
                return fenetre, (gx, gy, min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy))
        return None

    # ---- What the screen shows.

    def avertissement_sans_bloc(self, image):
        """Whether red text shows under the blocks' list."""
        gx, gy = self.g[:2]
        x0, y0, x1, y1 = AVERTISSEMENT_SANS_BLOC
        return sum(rouge(pixel(image, gx + x, gy + y)) for x in range(x0, x1) for y in range(y0, y1)) >= 100

    def blocs_du_serveur(self):
        """How many address blocks the server keeps for remote administration."""
        try:
            racine = ET.parse(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")).getroot()
        except (OSError, ET.ParseError):
            return None
        plages = racine.find("ADMINISTRATIONDISTANCE/PLAGES")
        return None if plages is None else len(plages)

    # ---- The walk.

    def test_le_guide_pas_a_pas(self):
        self.demarrer_comme_run_console(SERVEUR, CONSOLE)
        self.premier_login()
        self.se_connecter_au_controleur_du_serveur()
        self.onglets_et_menus()
        self.assistance()
        self.controleur()
        self.publications()

    def publications(self):
        """7. "The publications list": a new one named from its data server's
        row, renamed with "Renommer la publication", deleted after the question."""
        self.onglet(1, "liste-des-plannings-encore")
        gx, gy = self.g[:2]
        self.assertIn("Lycée - Espace numérique", self.publications_du_controleur())
        self.assertNotIn(NOUVELLE, self.publications_du_controleur())
        # The data server's row: the button under the list offers the creation.
        self.cliquer(gx + LIGNE_SERVEUR_DE_DONNEES[0], gy + LIGNE_SERVEUR_DE_DONNEES[1])
        self.capture_stable(self.nom("serveur-de-donnees-choisi"), lambda i: True, 10, "l'écran ne se stabilise pas")
        avant = self.fenetres()
        self.cliquer(gx + BOUTON_SOUS_LA_LISTE[0], gy + BOUTON_SOUS_LA_LISTE[1])
        dialogue, _ = self.fenetre_nommee("Nommer la publication", 10, self.nom("echec-nommer"))
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec("nommer-focus"))
        self.x.xdotool("key", "ctrl+a")
        self.taper(NOUVELLE)
        self.capture(self.nom("nommer-la-publication"))
        self.x.xdotool("key", "Return")
        attendre(lambda: NOUVELLE in self.publications_du_controleur(), 20,
                 lambda: f"le contrôleur n'a pas la nouvelle publication ({self.echec('nommee')()})")
        self.sans_fenetre("Nommer la publication", 10, self.nom("echec-nommer-reste"))
        # Its row comes first under the data server (the rows by name).
        self.capture_stable(self.nom("publication-nommee"), lambda i: True, 10, "l'écran ne se stabilise pas")

        # "Renommer la publication": the row's context menu, "Renommer...".
        self.menu_de_la_publication("menu-renommer", 0)
        dialogue, _ = self.fenetre_nommee("Renommer la publication", 10, self.nom("echec-renommer"))
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec("renommer-focus"))
        self.x.xdotool("key", "ctrl+a")
        self.taper(RENOMMEE)
        self.x.xdotool("key", "Return")
        attendre(lambda: (noms := self.publications_du_controleur()) and RENOMMEE in noms and NOUVELLE not in noms, 20,
                 lambda: f"le contrôleur n'a pas le nouveau nom ({self.echec('renommee')()})")
        self.sans_fenetre("Renommer la publication", 10, self.nom("echec-renommer-reste"))
        self.capture_stable(self.nom("publication-renommee"), lambda i: True, 10, "l'écran ne se stabilise pas")

        # Deleted after the console's question ("Supprimer la publication sélectionnée").
        self.menu_de_la_publication("menu-supprimer", 1)
        question = attendre(lambda: self.x.fenetres("--name", "^Confirmation - "), 10,
                            self.echec("pas-de-question"))[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == question, 10, self.echec("question-focus"))
        self.capture_stable(self.nom("suppression-demandee"), lambda i: True, 10, "l'écran ne se stabilise pas")
        self.assertIn(RENOMMEE, self.publications_du_controleur(), "supprimée avant la réponse")
        self.x.xdotool("key", "Return")
        attendre(lambda: RENOMMEE not in self.publications_du_controleur(), 20,
                 lambda: f"le contrôleur garde la publication ({self.echec('supprimee')()})")
        self.capture_stable(self.nom("publication-supprimee"), lambda i: True, 10, "l'écran ne se stabilise pas")

    def menu_de_la_publication(self, texte, rang):
        """The new publication's row's context menu; its entry `rang` clicked."""
        gx, gy = self.g[:2]
        avant = self.fenetres()
        self.x.xdotool("mousemove", "--sync", str(gx + LIGNE_NOUVELLE[0]), str(gy + LIGNE_NOUVELLE[1]), "click", "3")
        menu = attendre(lambda: sorted(self.fenetres() - avant), 10, self.echec(texte))[-1]
        rectangle = self.x.geometrie(menu)
        image, _ = self.capture_stable(self.nom(texte), lambda i: len(self.articles(i, rectangle)) == 3, 10,
                                       lambda: "le menu de la publication n'a pas ses trois entrées : "
                                               f"{self.articles(self.x.capture(), rectangle)}")
        self.cliquer(rectangle[0] + rectangle[2] // 2, self.articles(image, rectangle)[rang][0])

    def publications_du_controleur(self):
        """The published names the demonstration's base keeps (any of its files)."""
        noms = set()
        for dossier, _, fichiers in os.walk(self.racine.name):
            for fichier in fichiers:
                if not fichier.endswith(".xml"):
                    continue
                try:
                    racine = ET.parse(os.path.join(dossier, fichier)).getroot()
                except (OSError, ET.ParseError):
                    continue
                for e in racine.iter():
                    if "nomPublie" in e.attrib:
                        noms.add(e.attrib["nomPublie"])
                    if e.tag == "nomPublie" and e.text:
                        noms.add(e.text)
        return noms

    def premier_login(self):
        # 1. The login comes over the console's first window.
        dialogue, (dx, dy, dl, dh) = self.fenetre_nommee(LOGIN_SERVEUR, 20, "1-echec-login-pas-demande")
        self.assertEqual(self.x.xdotool("getwindowname", dialogue), "Identification - Serveur de démonstration")
        principale = attendre(self.principale_visible, 5,
                              lambda: "la boîte « Identification » est seule à l'écran : la fenêtre principale ne "
                                      f"s'affiche qu'après (capture : {self.capture('1-echec-identification-seule')[1]})")
        self.fenetre, self.g = principale
        gx, gy, largeur, hauteur = self.g
        if not (gx <= dx and gy <= dy and dx + dl <= gx + largeur and dy + dh <= gy + hauteur):
            self.fail(f"la boîte n'est pas sur la fenêtre principale (capture : {self.capture('1-echec-ou')[1]})")
        image, _ = self.capture_stable(self.nom("identification-sur-la-fenetre"), lambda i: True, 10,
                                       "l'écran ne se stabilise pas")
        image_du_guide(self, image, self.g, "identification")
        # As the guide says: the account, Tab, the password, Return; a wrong
        # one first.
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper("mauvais")
        self.x.xdotool("key", "Return")
        refus = attendre(lambda: self.x.fenetres("--name", "^Information - "), 20, self.echec("pas-de-refus"))[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == refus, 10, self.echec("refus-focus"))
        self.capture_stable(self.nom("mot-de-passe-refuse"), lambda i: True, 10, "l'écran ne se stabilise pas")
        self.x.xdotool("key", "Return")
        self.login_au_clavier(LOGIN_SERVEUR, "login-redemande")
        self.capture(self.nom("login-redemande"))
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, self.nom("echec-login"))
        time.sleep(1)
        if self.x.fenetres("--name", f"^{LOGIN}$"):
            self.fail(f"le login est redemandé (capture : {self.capture('1-echec-login-redemande')[1]})")
        self.fenetre, self.g = self.fenetre_principale()
        image, _ = self.capture_stable(self.nom("premier-demarrage"), lambda i: self.onglet_choisi(i, 0), 20,
                                       "les onglets du serveur ne se sont pas affichés après le login")
        image_du_guide(self, image, self.g, "premier-demarrage")

    def se_connecter_au_controleur_du_serveur(self):
        # 2. "Paramètres de publication" greyed until "Se connecter".
        gx, gy, largeur, _ = self.g
        self.assertFalse(self.onglet_actif(self.x.capture(), 1), "« Paramètres de publication » n'est pas grisé")
        bandeau = self.rect(BANDEAU)
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        self.login_au_clavier(LOGIN, "se-connecter-login")
        self.capture(self.nom("se-connecter-login"))
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN, 15, self.nom("echec-se-connecter-login"))

        def publie(image):
            x, y, l, h = bandeau
            verts = sum(feu_vert(pixel(image, xx, yy)) for xx in range(x, x + l, 2) for yy in range(y, y + h, 2))
            return verts > 10 and self.onglet_actif(image, 1)
        self.capture_stable(self.nom("publie"), publie, 20,
                            "le bandeau n'a pas de feu vert, ou « Paramètres de publication » reste grisé")
        attendu = "Connexion au contrôleur : " + COMPTE
        self.assertTrue(any(o and o.startswith("Connexion") for o in self.operations_du_serveur()),
                        f"le serveur n'a pas consigné la connexion ({attendu}) : {self.operations_du_serveur()}")
        self.onglet(3, "journal-des-operations", "journal-du-serveur")
        # "Paramètres de publication", logged in as demo (no user of the base):
        # the settings greyed, no message.
        avant = self.fenetres()
        self.onglet(1, "parametres-de-publication")
        time.sleep(1)
        self.assertEqual(self.fenetres(), avant, "un message s'est ouvert sur « Paramètres de publication »")

    def onglets_et_menus(self):
        # 3. The tabs "Mise à jour automatique" and "Administration à distance".
        self.onglet(2, "mise-a-jour-automatique", "mise-a-jour-automatique")
        self.onglet(4, "administration-a-distance", "administration-a-distance")
        # "Tick "Autoriser l'administration à distance" ... Every change goes
        # to the server at once": the server keeps it.
        self.assertEqual(self.etat_du_serveur("ADMINISTRATIONDISTANCE/ACTIVER"), "0")
        gx, gy = self.g[:2]
        self.cliquer(gx + AUTORISER_ADMINISTRATION[0], gy + AUTORISER_ADMINISTRATION[1])
        attendre(lambda: self.etat_du_serveur("ADMINISTRATIONDISTANCE/ACTIVER") == "1", 20,
                 lambda: f"le serveur n'a pas gardé l'administration à distance autorisée ({self.echec('autoriser')()})")
        self.capture_stable(self.nom("administration-a-distance-autorisee"), lambda i: True, 10,
                            "l'écran ne se stabilise pas")
        # "without any block the console warns": the one block's row chosen,
        # the Delete key; the server keeps no block, and the warning shows
        # under the list.
        self.assertFalse(self.avertissement_sans_bloc(self.x.capture()), "l'avertissement est là avec un bloc")
        self.cliquer(gx + BLOC_UNIQUE[0], gy + BLOC_UNIQUE[1])
        self.x.xdotool("key", "Delete")
        attendre(lambda: self.blocs_du_serveur() == 0, 20,
                 lambda: f"le serveur garde son bloc d'adresses ({self.echec('bloc-supprime')()})")
        self.capture_stable(self.nom("sans-bloc-d-adresses"), self.avertissement_sans_bloc, 10,
                            "sans bloc d'adresses, la console n'avertit pas")
        self.onglet(0, "parametres-de-connexion", "serveur-et-onglets")

        # "Voir le journal du service de mise à jour": the update service's journal.
        self.onglet(2, "mise-a-jour-automatique-encore")
        gx, gy, largeur, _ = self.g
        avant = self.fenetres()
        self.cliquer(gx + VOIR_JOURNAL_MAJ[0], gy + VOIR_JOURNAL_MAJ[1])
        self.fenetre_puis_echap(avant, "journal-du-service-de-mise-a-jour", "Journal des événements")

        # 4. "Configuration": four entries; "Administration des paramètres
        # Windows ..." (its three pages), "A propos ..." (the about box).
        for rang, texte, titre in ((1, "administration-parametres-windows", "Administration des paramètres Windows"),
                                   (3, "a-propos", "A propos")):
            image, rectangle, articles = self.menu(MENU_CONFIGURATION, "menu-configuration")
            self.assertEqual(len(articles), 4, f"« Configuration » n'a pas ses quatre entrées : {articles}")
            if rang == 1:
                image_du_guide(self, image, self.g, "menu-configuration")
            y, actif, gauche, droite = articles[rang]
            self.assertTrue(actif, f"« {titre} ... » est grisé")
            self.cliquer((gauche + droite) // 2, y)
            self.fenetre_puis_echap(avant, texte, titre)

        # "Fichier": "Arrêter l'application ...", the server's service's entry
        # (greyed while the server runs), "Quitter".
        menu_ouvert = self.menu(MENU_FICHIER, "menu-fichier")
        articles = menu_ouvert[2]
        self.assertEqual([a[1] for a in articles], [True, False, True],
                         f"« Fichier » n'a pas ses trois entrées, la deuxième grisée : {articles}")
        self.x.xdotool("key", "Escape")
        attendre(lambda: self.fenetres() == avant, 10, self.echec("menu-fichier-reste"))

        # The padlock: the lock picture; again, the login (the account kept).
        zone = self.contenu()
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        milieu = (zone[0] + zone[2] // 2, zone[1] + zone[3] // 2)
        self.capture_stable(self.nom("verrouillee"), lambda i: orange(pixel(i, *milieu)), 20,
                            "le cadenas n'a pas verrouillé la console")
        self.cliquer(gx + largeur + CADENAS[0], gy + CADENAS[1])
        self.login_au_clavier(LOGIN, "deverrouillage")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN, 15, self.nom("echec-deverrouillage"))
        self.capture_stable(self.nom("deverrouillee"), lambda i: not orange(pixel(i, *milieu)), 20,
                            "la console reste verrouillée après le login")

    def menu(self, point, texte):
        """A menu of the menu bar opened by its click: the picture, its rectangle, its entries."""
        gx, gy = self.g[:2]
        avant = self.fenetres()
        self.cliquer(gx + point[0], gy + point[1])
        menu = self.nouvelle(avant, 10, texte)
        rectangle = self.x.geometrie(menu)
        # The pointer leaves the first entry, which it would light.
        self.x.xdotool("mousemove", "--sync", str(gx + 20), str(gy + 600))
        image, _ = self.capture_stable(self.nom(texte), lambda i: self.articles(i, rectangle), 10,
                                       f"le menu « {texte} » ne s'est pas peint")
        return image, rectangle, self.articles(image, rectangle)

    def fenetre_puis_echap(self, avant, texte, titre):
        """The window a click opened: its title starts with `titre`; its
        pages (a strip of captions on its top row), if it has some, each
        clicked; Escape closes it."""
        fenetre = self.nouvelle(avant, 30, texte)
        nom = self.x.xdotool("getwindowname", fenetre)
        self.assertTrue(nom.startswith(titre), f"{texte} : la fenêtre ouverte est « {nom} »")
        attendre(lambda: self.x.xdotool("getwindowfocus") == fenetre, 10, self.echec(texte + "-focus"))
        image, _ = self.capture_stable(self.nom(texte), lambda i: True, 10, "l'écran ne se stabilise pas")
        if titre == "Administration des paramètres Windows":
            x, y, _, _ = self.x.geometrie(fenetre)
            rectangle = self.x.geometrie(fenetre)
            for dx in (207, 331):
                ancien = self.zone(image, rectangle)
                self.cliquer(x + dx, y + 11)
                image, _ = self.capture_stable(self.nom(f"{texte}-page-{dx}"),
                                               lambda i: self.part_identique(self.zone(i, rectangle), ancien) < 0.95,
                                               10, f"{texte} : la page ne s'est pas affichée")
        image_du_guide(self, image, self.g, texte)
        self.x.xdotool("key", "Escape")
        attendre(lambda: fenetre not in self.fenetres(), 10, self.echec(texte + "-reste"))

    def assistance(self):
        # 5. "Assistance": the header shows the product's logo, no red square.
        gx, gy, largeur, _ = self.g
        self.x.xdotool("windowactivate", "--sync", self.fenetre)
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(gx + largeur + BOUTON_ASSISTANCE[0], gy + BOUTON_ASSISTANCE[1])

        def nouvelle():
            for f in self.x.fenetres("--class", "norvane"):
                if f not in avant and self.x.geometrie(f)[2] > 300:
                    return f, self.x.geometrie(f)
            return None

        assistance, (ax, ay, al, ah) = attendre(nouvelle, 15, lambda: "la fenêtre d'assistance ne s'est pas "
                                                f"ouverte (capture : {self.capture('2-echec-pas-d-assistance')[1]})")
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))

        def entete_peinte(image):
            # The header: the window's top band, dark grey, the welcome text
            # and the logo in white.
            blancs = sum(1 for x in range(ax + al // 2, ax + al - 4, 2) for y in range(ay + 4, ay + 56, 2)
                         if min(pixel(image, x, y)) > 235)
            return blancs > 40

        image, chemin = self.capture_stable(self.nom("assistance"), entete_peinte, 15,
                                            "l'en-tête de la fenêtre d'assistance ne montre pas de logo")
        image_du_guide(self, image, self.g, "assistance")
        rouges = sum(1 for x in range(ax, ax + al, 2) for y in range(ay, ay + 70, 2) if rouge_vif(pixel(image, x, y)))
        self.assertLess(rouges, 20, f"un carré rouge à la place du logo de l'en-tête (capture : {chemin})")
        # "Contacter l'assistance par Email": the support request form.
        avant = self.fenetres()
        self.cliquer(ax + CONTACTER_ASSISTANCE[0], ay + CONTACTER_ASSISTANCE[1])
        formulaire = self.nouvelle(avant, 20, "demande-d-assistance")
        attendre(lambda: self.x.xdotool("getwindowfocus") == formulaire, 10, self.echec("demande-focus"))
        self.capture_stable(self.nom("demande-d-assistance"), lambda i: True, 10, "l'écran ne se stabilise pas")
        # "Envoyer" checks first that the console reaches the Internet: the
        # scenario's network has none, which the console says (before the
        # sender's address, mistyped here, or the empty description).
        self.taper("Claire Martin")
        self.x.xdotool("key", "Tab")
        self.taper("claire.martin-lycee-essai.fr")
        fx, fy, fl, fh = self.x.geometrie(formulaire)
        self.cliquer(fx + fl + ENVOYER_DEMANDE[0], fy + fh + ENVOYER_DEMANDE[1])
        refus = attendre(lambda: self.x.fenetres("--name", "^(Information|Erreur|Avertissement) - "), 20,
                         self.echec("envoi-sans-message"))[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == refus, 10, self.echec("refus-adresse-focus"))
        self.capture_stable(self.nom("envoi-sans-internet"), lambda i: True, 10, "l'écran ne se stabilise pas")
        self.x.xdotool("key", "Return")
        attendre(lambda: refus not in self.fenetres(), 10, self.echec("refus-adresse-reste"))
        attendre(lambda: self.x.xdotool("getwindowfocus") == formulaire, 10, self.echec("demande-focus-2"))
        self.x.xdotool("key", "Escape")
        attendre(lambda: formulaire not in self.fenetres(), 10, self.echec("demande-reste"))
        self.x.xdotool("windowactivate", "--sync", assistance)
        self.x.xdotool("key", "Escape")
        attendre(lambda: assistance not in self.x.fenetres("--class", "norvane"), 10,
                 lambda: f"la fenêtre d'assistance reste (capture : {self.capture('2-echec-assistance-reste')[1]})")


if __name__ == "__main__":
    dans_un_reseau_a_soi()
    unittest.main(argv=sys.argv[:1], verbosity=2)
