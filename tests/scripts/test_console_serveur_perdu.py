#!/usr/bin/env python3
"""A server that goes while a dialog or an in-place edit of its tile is
open, on an X server of its own (Xvfb): the demonstration server started as
scripts/run-console starts it (with its controller), the console logged in
with the demonstration account. For each dialog and each in-place edit of
the tiles "Serveur de démonstration" and "Gestion des plannings" in the
table below, opened as a person opens it: the server is killed (SIGKILL)
underneath, then the person answers it ("Valider", "OK", "Oui" clicked; an
in-place edit validated by a click beside it) or cancels it (Escape), once. The console must go on: no crash, no hang, no
window left over, no raw error; the tile shows what it shows of a server
that cannot be reached (its tabs greyed, the content panel saying why),
and a click on the main window afterwards reaches a live console. The
server is started again and logged in to before the next case.

"Gestion des plannings" is pointed at the server's controller ("Connexion
au contrôleur", its address and port typed); its cases: the dialog
"Connexion", a user's surname edited in place in "Utilisateurs du réseau",
a profile's name edited in place in "Profils d'utilisation", the confirmation of a user's deletion (the Delete key),
a profile's right ticked (a call to the controller at once) while the
server no longer answers (stopped, SIGSTOP), then killed under the call:
the tick must not stay; the person is told under "Modification
impossible !" and the tree shows the right as the base holds it, not
granted. Once its
controller is lost it shows "Déconnecté du contrôleur", and, when it was
logged in, tries again: the information "Une erreur réseau est survenue
(...)" it may show then is closed (Return); any other box (a raw error
such as "Service non recensé {...}" under "Modification impossible !")
fails the case.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_serveur_perdu.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (AJOUTER_BLOC_IP, AUTORISER, LOGIN, ONGLET_UTILISATEURS_DU_RESEAU, PORT_ADMINISTRATION,  # noqa: E402
                     PREMIER_BLOC_IP, TUILE_DEMONSTRATION, TUILE_PLANNINGS, ScenarioPasAPas, attendre, clair, noir,
                     pixel, port_libre, raison_courte)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_serveur_perdu.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

COMPTE, MOT_DE_PASSE = "demo", "demonstration"

# Places in the main window (from its top left corner) at 96 PPI, besides
# the tiles, tabs and the page "Administration à distance" ecran_x knows
# (its list of blocks takes a click once "Autoriser ..." is ticked).
# A place of the frame beside its fields ("Paramètres de sécurité"): a click
# there ends an in-place edit, validating it.
AILLEURS = (435, 172)
# In the dialog "Saisie des adresses IP", from its top left corner: the
# field "Première adresse IP du bloc", the button "Valider".
PREMIERE_ADRESSE = (159, 92)
VALIDER = (472, 237)
# On "Gestion des plannings": the users list's column of surnames; a place
# of the list below its rows (a click there ends an in-place edit,
# validating it). In the dialog "Connexion", from its top left corner: the
# button "Valider".
COLONNE_NOM = 535
SOUS_LES_LIGNES = (700, 600)
VALIDER_CONNEXION = (338, 98)
# In "Utilisateurs du réseau": the page "Profils d'utilisation" and the name
# of its profile "Enseignants" (the third row).
PAGE_PROFILS = (525, 119)
PROFIL_ENSEIGNANTS = (402, 269)
# Once a profile is chosen there: the middle of the check box of its first
# right, "Accéder aux plannings" (category "Groupes de travail"), which the
# demonstration's "Enseignants" does not hold.
DROIT_PLANNINGS = (805, 200)


class ServeurPerduSousUnDialogue(ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        self.tube = f"norvane-demonstration-perdu-{os.getpid()}"
        self.port_controleur = port_libre()
        self.serveur = None
        # The case's "Connexion" dialog was open when the server went.
        self.login_ouvert = False

    # ---- What is shared by the cases.

    def demarrer_serveur(self):
        self.serveur = self.demarrer_demonstration(SERVEUR, self.tube, self.port_controleur)

    def tuer_le_serveur(self):
        self.serveur.send_signal(signal.SIGKILL)
        self.serveur.wait(10)

    def serveur_perdu(self, texte, tuile=TUILE_DEMONSTRATION):
        """What the console shows once the server is gone: its windows
        closed but the main one, the tile's tabs greyed (those of "Gestion
        des plannings": "Déconnecté du contrôleur"); still alive after a
        click on the tile."""
        principale = self.fenetre
        attendre(lambda: self.console.poll() is not None or self.fenetres() - self.erreurs_reseau(texte) == {principale},
                 20, lambda: f"{texte} : des fenêtres restent ouvertes ({self.echec(texte + '-fenetres')()})")
        self.console_vivante(texte)
        # Held on two pictures in a row, not two pictures alike: the page
        # "Paramètres de connexion" of a client still trying to reach its
        # controller shows a gauge that moves as long as it tries.
        self.capture_stable(self.nom(texte + "-serveur-perdu"),
                            lambda i: self.console.poll() is not None or
                            not any(self.etat_onglet(i, rang) for rang in range(1, 5)), 20,
                            f"{texte} : la console ne montre pas le serveur perdu", identiques=None)
        self.console_vivante(texte)
        # A click anywhere then reaches a live console (an editor left
        # behind kept its mouse hook): the tile.
        gx, gy = self.g[:2]
        self.cliquer(gx + tuile[0], gy + tuile[1])
        time.sleep(1)
        self.console_vivante(texte + " (clic après coup)")
        # Besides the main window, only the gauge of the controller client's
        # next try (a window without title) may show.
        restees = {f for f in self.fenetres() - self.erreurs_reseau(texte) - {principale}
                   if self.x.xdotool("getwindowname", f) != "norvane"}
        if restees:
            self.fail(f"{texte} : une fenêtre s'est ouverte au clic ({self.noms_des_fenetres()}, "
                      f"{self.echec(texte + '-clic')()})")

    def erreurs_reseau(self, texte):
        """The boxes "Information" that say the network error of a lost
        controller ("Une erreur réseau est survenue (...)" and "Vérifiez les
        paramètres de communication et l'état des applications.": two lines
        of plain text at the top of the box, no heading; a raw error came
        under the heading "Modification impossible !", its text lower), the
        one that says that the connection to a controller the console was
        logged in to was lost (three lines, the first one across the box: "La
        connexion au contrôleur ... a été perdue ..."), and, in the cases of
        the "Connexion" dialog, the one that says the login was dropped (a
        heading, lines under it), closed as a person does (Return: "Fermer").
        The ids of those closed."""
        fermees = set()
        for fenetre in self.x.fenetres("--name", "^Information - "):
            try:
                x, y, largeur, _ = self.x.geometrie(fenetre)
            except AssertionError:
                continue  # gone meanwhile
            image = self.x.capture()

            def encre(y0, y1):
                return sum(noir(pixel(image, xx, yy)) for yy in range(y + y0, y + y1)
                           for xx in range(x + 12, x + min(largeur - 12, 330), 2))

            def droite_de_l_encre(y0, y1):
                return max((xx for yy in range(y + y0, y + y1) for xx in range(x + 12, x + largeur - 12, 2)
                            if noir(pixel(image, xx, yy))), default=x) - x

            deuxieme_ligne, troisieme_ligne, plus_bas = encre(64, 75), encre(80, 91), encre(96, 107)
            erreur = deuxieme_ligne > 20 and troisieme_ligne == 0
            perte = deuxieme_ligne > 20 and troisieme_ligne > 20 and plus_bas == 0 and droite_de_l_encre(48, 60) > 300
            if self.login_ouvert and encre(46, 62) > 20 and troisieme_ligne > 20:
                # The login dropped by the server's going, said under its
                # heading ("Connexion au contrôleur interrompue"):
                # test_console_connexion_perdue.py checks it.
                self.login_ouvert = False
            elif not (erreur or perte):
                continue
            self.capture(self.nom(texte + "-erreur-reseau"))
            self.x.xdotool("key", "Return")
            fermees.add(fenetre)
            attendre(lambda: fenetre not in self.fenetres(), 10,
                     lambda: f"{texte} : le message d'erreur réseau ne s'est pas fermé ({self.echec(texte)()})")
        return fermees

    def serveur_revenu(self, texte, compte=COMPTE, mot_de_passe=MOT_DE_PASSE):
        """The server started again: the console finds it and, the tile shown
        locked again (the server has forgotten the login), asks its login at
        once, the account kept (the password typed alone); then shows its
        tabs again. `compte` names the account the login proposes."""
        self.demarrer_serveur()
        onglets = self.nom(texte + "-serveur-revenu")
        attendre(lambda: self.x.fenetres("--name", f"^{LOGIN}$"), 30,
                 lambda: f"{texte} : le serveur revenu ne demande pas son login ({self.echec(onglets)()})")
        self.identification(texte + "-identification", None, mot_de_passe)

    def plannings(self, texte):
        self.plannings_vers_le_controleur(self.fenetre, self.g[0], self.g[1], self.port_controleur, texte)

    def adresse_modifiable(self, image):
        """The controller's address editable (white): the controller client
        neither connected nor connecting."""
        gx, gy = self.g[:2]
        return min(pixel(image, gx + self.ADRESSE_CONTROLEUR[0], gy + self.ADRESSE_CONTROLEUR[1])) >= 245

    def dialogue_connexion(self, texte):
        """"Se connecter" clicked once the controller client is idle: its
        dialog "Connexion" (its id), the account typed in it."""
        gx, gy = self.g[:2]
        self.capture_stable(self.nom(texte + "-deconnecte"), self.adresse_modifiable, 20,
                            f"{texte} : « Gestion des plannings » ne montre pas ses paramètres de connexion")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        dialogue, (x, y, _, _) = self.fenetre_nommee("Connexion", 20, self.nom(texte + "-echec-connexion"))
        self.geometrie_dialogue = (x, y)
        self.capture_stable(self.nom(texte + "-connexion"), lambda i: clair(pixel(i, x + 250, y + 20)), 20,
                            f"{texte} : le dialogue « Connexion » ne s'est pas peint")
        self.remplir_connexion(x, y)
        return dialogue

    def connecte_au_controleur(self, texte):
        """Logged in to the controller: its dialog gone, "Utilisateurs du
        réseau" available."""
        dialogue = self.dialogue_connexion(texte)
        self.x.xdotool("key", "Return")
        attendre(lambda: dialogue not in self.fenetres(), 20,
                 lambda: f"{texte} : le dialogue « Connexion » est resté ({self.echec(texte + '-connexion')()})")
        self.capture_stable(self.nom(texte + "-connecte"), lambda i: self.etat_onglet(i, ONGLET_UTILISATEURS_DU_RESEAU),
                            30, f"{texte} : « Utilisateurs du réseau » n'est pas disponible après la connexion")

    def plannings_revenu(self, texte):
        """The server started again. A controller client that lost its
        login tries again by itself and asks it ("Connexion"), cancelled
        here (Escape) so that each case opens it itself; one that was not
        logged in waits for "Se connecter"."""
        self.demarrer_serveur()
        gx, gy = self.g[:2]

        def pret():
            if self.x.fenetres("--name", "^Connexion$"):
                return "connexion"
            image = self.x.capture()
            return "inactif" if self.adresse_modifiable(image) else None

        etat = attendre(pret, 30, lambda: f"{texte} : « Gestion des plannings » n'a pas retrouvé le serveur "
                                          f"({self.echec(texte + '-revenu')()})")
        if etat == "connexion":
            self.capture(self.nom(texte + "-connexion-redemandee"))
            self.x.xdotool("key", "Escape")
            self.sans_fenetre("Connexion", 20, self.nom(texte + "-connexion-restee"))

    # ---- The dialogs and edits, opened as a person opens them.

    def autoriser(self, texte):
        """"Administration à distance" opened, its "Autoriser ..." ticked."""
        gx, gy = self.g[:2]
        image = self.administration_a_distance(texte)
        if not self.administration_autorisee(image):
            self.cliquer(gx + AUTORISER[0], gy + AUTORISER[1])
            self.capture_stable(self.nom(texte + "-autorisee"), self.administration_autorisee, 20,
                                "« Autoriser l'administration à distance » ne s'est pas coché")

    def bloc_ip(self, texte):
        """"Ajouter un bloc d'adresses IP": the dialog "Saisie des adresses
        IP", an address typed in its first field and taken (Return),
        "Valider" enabled: Return then validates."""
        gx, gy = self.g[:2]
        self.autoriser(texte)
        avant = self.fenetres()
        self.cliquer(gx + AJOUTER_BLOC_IP[0], gy + AJOUTER_BLOC_IP[1])
        dialogue = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 20,
                            lambda: f"{texte} : le dialogue ne s'est pas ouvert ({self.echec(texte)()})")
        x, y, _, _ = self.x.geometrie(dialogue)
        self.geometrie_dialogue = (x, y)
        self.capture_stable(self.nom(texte + "-dialogue"),
                            lambda i: clair(pixel(i, x + PREMIERE_ADRESSE[0], y + PREMIERE_ADRESSE[1])), 20,
                            f"{texte} : le dialogue ne s'est pas peint")
        self.cliquer(x + PREMIERE_ADRESSE[0], y + PREMIERE_ADRESSE[1])
        time.sleep(0.5)
        self.taper("10.0.0.0")
        self.x.xdotool("key", "Return")
        return dialogue

    def bloc_ip_existant(self, texte):
        """The first block of the list ("127.0.0.1/32") double-clicked: the
        same dialog, that block in it."""
        gx, gy = self.g[:2]
        self.autoriser(texte)
        avant = self.fenetres()
        self.cliquer(gx + PREMIER_BLOC_IP[0], gy + PREMIER_BLOC_IP[1], 2)
        dialogue = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 20,
                            lambda: f"{texte} : le dialogue ne s'est pas ouvert ({self.echec(texte)()})")
        x, y, _, _ = self.x.geometrie(dialogue)
        self.geometrie_dialogue = (x, y)
        self.capture_stable(self.nom(texte + "-dialogue"),
                            lambda i: clair(pixel(i, x + PREMIERE_ADRESSE[0], y + PREMIERE_ADRESSE[1])), 20,
                            f"{texte} : le dialogue ne s'est pas peint")
        return dialogue

    def port(self, texte):
        """"Port d'administration TCP" clicked, its in-place edit open, a port typed."""
        gx, gy = self.g[:2]
        self.autoriser(texte)
        self.cliquer(gx + PORT_ADMINISTRATION[0], gy + PORT_ADMINISTRATION[1])
        time.sleep(0.5)
        self.taper("4321")
        return None

    def connexion(self, texte):
        """"Se connecter": the dialog "Connexion", the controller's account typed."""
        dialogue = self.dialogue_connexion(texte)
        self.login_ouvert = True
        return dialogue

    def utilisateurs(self, texte):
        """Logged in to the controller, "Utilisateurs du réseau" shown: the
        middles of its users' rows."""
        gx, gy = self.g[:2]
        self.connecte_au_controleur(texte)
        self.onglet(ONGLET_UTILISATEURS_DU_RESEAU, texte + "-onglet")
        image, _ = self.capture_stable(self.nom(texte + "-utilisateurs"), lambda i: len(self.lignes(i, gx, gy)) > 2,
                                       30, f"{texte} : la liste des utilisateurs ne s'est pas affichée")
        return self.lignes(image, gx, gy)

    def nom_utilisateur(self, texte):
        """A user's surname double-clicked: its in-place edit, a new name typed."""
        gx, gy = self.g[:2]
        lignes = self.utilisateurs(texte)
        self.cliquer(gx + COLONNE_NOM, gy + lignes[0], 2)
        time.sleep(0.5)
        self.x.xdotool("key", "ctrl+a")
        self.taper("Renomme")
        return None

    def page_profils(self, texte):
        """Logged in, "Utilisateurs du réseau" › "Profils d'utilisation"
        shown: the place of the profile "Enseignants"'s name."""
        gx, gy = self.g[:2]
        self.utilisateurs(texte)
        self.cliquer(gx + PAGE_PROFILS[0], gy + PAGE_PROFILS[1])
        x, y = gx + PROFIL_ENSEIGNANTS[0], gy + PROFIL_ENSEIGNANTS[1]
        self.capture_stable(self.nom(texte + "-profils"), lambda i: any(noir(pixel(i, xx, y)) for xx in range(x - 20, x + 40)),
                            20, f"{texte} : la page « Profils d'utilisation » ne s'est pas affichée")
        return x, y

    def nom_profil(self, texte):
        """A profile of "Profils d'utilisation" ("Enseignants"): its name
        double-clicked, its in-place edit open, a new name typed."""
        x, y = self.page_profils(texte)
        self.cliquer(x, y, 2)
        time.sleep(0.5)
        self.x.xdotool("key", "ctrl+a")
        self.taper("Renomme")
        return None

    def droit_coche(self, image):
        """Whether the box of "Accéder aux plannings" shows its tick: ink
        inside its frame (the pointer kept away from it)."""
        gx, gy = self.g[:2]
        x, y = gx + DROIT_PLANNINGS[0], gy + DROIT_PLANNINGS[1]
        return sum(not clair(pixel(image, xx, yy)) for xx in range(x - 4, x + 5) for yy in range(y - 4, y + 5)) >= 5

    def droit_sans_serveur(self, texte):
        """"Enseignants" chosen in "Profils d'utilisation", its rights
        shown; the server stopped (it no longer answers, its connection
        stays open), then the box of "Accéder aux plannings" clicked: the
        call waits, the tick shown meanwhile."""
        gx, gy = self.g[:2]
        x, y = self.page_profils(texte)
        self.cliquer(x, y)
        dx, dy = gx + DROIT_PLANNINGS[0], gy + DROIT_PLANNINGS[1]

        def droits(image):
            # The right's caption in black beside its box, the box without its tick.
            legende = sum(noir(pixel(image, xx, dy)) for xx in range(dx + 20, dx + 100))
            return legende >= 5 and not self.droit_coche(image)

        self.capture_stable(self.nom(texte + "-droits"), droits, 20,
                            f"{texte} : les autorisations du profil ne se sont pas affichées sans « Accéder aux plannings »")
        self.serveur.send_signal(signal.SIGSTOP)
        self.cliquer(dx, dy)
        self.x.xdotool("mousemove", str(dx + 200), str(dy + 300))
        self.capture_stable(self.nom(texte + "-en-attente"), self.droit_coche, 10,
                            f"{texte} : le clic sur « Accéder aux plannings » ne s'est pas vu")
        return None

    def refus_dit(self, dialogue):
        """The server killed under the call. The person told that the click
        was not kept: a box "Information" with the heading "Modification
        impossible !" and one short line of text under it (a raw error
        naming a service's GUID runs far longer), the tree showing the right
        not granted behind it; closed as a person does (Return)."""
        texte = "droit-tue-pendant-l-appel"

        fenetre, image = attendre(lambda: self.boite_information(raison_courte), 20,
                                  lambda: f"{texte} : l'échec du clic n'est pas dit "
                                          f"({self.noms_des_fenetres()}, {self.echec(texte + '-pas-dit')()})")
        self.capture(self.nom(texte + "-modification-impossible"))
        if self.droit_coche(image):
            self.fail(f"{texte} : « Accéder aux plannings » reste coché sans avoir été enregistré "
                      f"({self.echec(texte + '-reste-coche')()})")
        self.x.xdotool("key", "Return")
        attendre(lambda: fenetre not in self.fenetres(), 10,
                 lambda: f"{texte} : le message ne s'est pas fermé ({self.echec(texte + '-message-reste')()})")

    def suppression(self, texte):
        """A user's row clicked, then the Delete key: the confirmation of
        "Supprimer la sélection"."""
        gx, gy = self.g[:2]
        lignes = self.utilisateurs(texte)
        self.cliquer(gx + COLONNE_NOM, gy + lignes[0])
        time.sleep(0.5)
        avant = self.fenetres()
        self.x.xdotool("key", "Delete")
        return attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 20,
                        lambda: f"{texte} : la confirmation ne s'est pas affichée ({self.echec(texte)()})")

    # How the person answers: a click on the dialog's button or beside the
    # edit, or Escape. (Not Return: once the console has closed the dialog,
    # Return goes to the main window's focused control.)
    def valider_bloc_ip(self, dialogue):
        x, y = self.geometrie_dialogue
        self.cliquer(x + VALIDER[0], y + VALIDER[1])

    def valider_saisie(self, dialogue):
        gx, gy = self.g[:2]
        self.cliquer(gx + AILLEURS[0], gy + AILLEURS[1])

    def valider_connexion(self, dialogue):
        x, y = self.geometrie_dialogue
        self.cliquer(x + VALIDER_CONNEXION[0], y + VALIDER_CONNEXION[1])

    def valider_nom(self, dialogue):
        gx, gy = self.g[:2]
        self.cliquer(gx + SOUS_LES_LIGNES[0], gy + SOUS_LES_LIGNES[1])

    def retour(self, dialogue):
        """Return: the confirmation's default button, while it has the focus."""
        self.x.xdotool("key", "Return")

    def echap(self, dialogue):
        self.x.xdotool("key", "Escape")

    def retour_apres_fermeture(self, dialogue):
        """The person has not answered: the console closes the dialog
        itself; a Return pressed then reaches the main window, where it
        must open nothing (no question of a destructive button that took
        the focus)."""
        principale = self.fenetre
        attendre(lambda: self.console.poll() is not None or self.fenetres() == {principale}, 20,
                 lambda: f"le dialogue n'a pas été fermé par la console ({self.echec('retour-fenetres')()})")
        self.console_vivante("retour")
        time.sleep(1)
        self.x.xdotool("key", "Return")
        time.sleep(2)
        self.console_vivante("retour")
        if self.fenetres() != {principale}:
            self.fail(f"une fenêtre s'est ouverte au retour : {self.noms_des_fenetres()} "
                      f"({self.echec('retour-ouverte')()})")

    CAS = [
        ("bloc-ip-valider", bloc_ip, valider_bloc_ip),
        ("bloc-ip-echap", bloc_ip, echap),
        ("bloc-ip-retour", bloc_ip, retour_apres_fermeture),
        ("bloc-existant-valider", bloc_ip_existant, valider_bloc_ip),
        ("bloc-existant-echap", bloc_ip_existant, echap),
        ("bloc-existant-retour", bloc_ip_existant, retour_apres_fermeture),
        ("port-valider", port, valider_saisie),
        ("port-echap", port, echap),
        ("port-retour", port, retour_apres_fermeture),
    ]
    # On "Gestion des plannings", the server playing its controller.
    CAS_PLANNINGS = [
        ("connexion-valider", connexion, valider_connexion),
        ("connexion-echap", connexion, echap),
        ("nom-valider", nom_utilisateur, valider_nom),
        ("nom-echap", nom_utilisateur, echap),
        ("profil-valider", nom_profil, valider_nom),
        ("profil-echap", nom_profil, echap),
        ("suppression-oui", suppression, retour),
        ("suppression-echap", suppression, echap),
        ("droit-tue-pendant-l-appel", droit_sans_serveur, refus_dit),
    ]

    def test_chaque_dialogue_le_serveur_tue_dessous(self):
        self.demarrer_serveur()
        self.lancer_console(CONSOLE)
        self.fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        for rang, (texte, ouvrir, repondre) in enumerate(self.CAS):
            if self.console.poll() is not None:
                break  # the console's end is reported by the case where it came
            with self.subTest(texte):
                if rang:
                    self.serveur_revenu(texte)
                try:
                    dialogue = ouvrir(self, texte)
                    self.capture(self.nom(texte + "-ouvert"))
                finally:
                    # Gone in any case: the next case starts it again.
                    self.tuer_le_serveur()
                repondre(self, dialogue)
                self.serveur_perdu(texte)

        if self.console.poll() is None:
            self.serveur_revenu("plannings")
            self.plannings("plannings")
        for rang, (texte, ouvrir, repondre) in enumerate(self.CAS_PLANNINGS):
            if self.console.poll() is not None:
                break
            with self.subTest(texte):
                if rang:
                    self.plannings_revenu(texte)
                self.login_ouvert = False
                try:
                    dialogue = ouvrir(self, texte)
                    self.capture(self.nom(texte + "-ouvert"))
                finally:
                    self.tuer_le_serveur()
                repondre(self, dialogue)
                self.serveur_perdu(texte, TUILE_PLANNINGS)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
