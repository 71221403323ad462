#!/usr/bin/env python3
"""The password rules and an assignment model as a person changes them, on
an X server of its own (Xvfb): the demonstration server plays the console's
controller over TCP; the console is pointed at it and logged in with the
controller's account, then "Utilisateurs du réseau" is opened.

1. The password rules, from the settings button of the password column's
   title: the dialog "Règles de sécurité des mots de passe" opens editable;
   the minimum length's list is opened with a click and 12 chosen (Down,
   Return), "Inclure au moins un caractère spécial" is clicked; each change
   is in the server's kept base file. Closed ("Fermer") and opened again:
   the dialog shows the rules as set.
2. "Affectation dans les profils", SRV-LYCEE, "Appliquer un modèle
   d'affectations": the models' pop-up, "Modèle de rentrée" clicked,
   "Valider", the confirmation answered "Oui": the assignments shown lose
   the reader's (the model has everybody's but his), and so does the
   server's kept base file.
3. The console quit, the demonstration server stopped and started again on
   its folder and port, the console started again and logged in: the rules
   dialog and SRV-LYCEE's assignments show as they were left.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_regles_et_modeles.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (MenusSurEcranX, PointeurDecaleAuClic, ScenarioSurEcranX, attendre, lire_ligne, pixel,  # noqa: E402
                     port_libre)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_regles_et_modeles.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the tab
# "Utilisateurs du réseau", the password column's settings button, the sheet
# "Affectation dans les profils", its data server SRV-LYCEE (the first row)
# and its button "Appliquer un modèle d'affectations"; the assignments list.
ONGLET_UTILISATEURS = (260, 257)
BOUTON_MOT_DE_PASSE = 824
FEUILLE_AFFECTATIONS = (643, 119)
SRV_LYCEE = (403, 206)
APPLIQUER_MODELE = (735, 175)
LISTE_AFFECTATIONS = (630, 225, 455, 500)
# In the rules dialog (from its top left corner): the minimum length's list,
# the special character's box, "Fermer"; the rules' part of the dialog.
TAILLE_MINIMUM = (218, 52)
CARACTERE_SPECIAL = (15, 141)
FERMER = (428, 266)
REGLES_AFFICHEES = (0, 20, 472, 230)
# In the models' pop-up (from its top left corner): the first model's row,
# "Valider"; in the confirmation (from its bottom right corner): "Oui".
PREMIER_MODELE = (68, 44)
VALIDER = (218, 110)
OUI = (-117, -18)
REGLES = "Règles de sécurité des mots de passe"
MODELES = "Sélectionnez le modèle à appliquer"
CONFIRMATION = "Confirmation - .+"
# Options of the rules: letter 1, digit 2, special 4, mixed case 8.
OPTIONS_INITIALES, OPTIONS_AVEC_SPECIAL = 11, 15


class ReglesEtModelesALaMain(PointeurDecaleAuClic, MenusSurEcranX, ScenarioSurEcranX):
    SORTIES = SORTIES

    def base(self):
        """The server's kept base file: its password rules' attributes and each login's profiles on
        SRV-LYCEE ({} while it is not written or not readable)."""
        chemin = self.fichier_de_la_racine("base-utilisateurs.xml")
        try:
            racine = ET.parse(chemin).getroot() if chemin else None
        except (ET.ParseError, OSError):
            racine = None
        if racine is None:
            return {}, {}
        regles = racine.find("REGLESMOTSDEPASSE")
        logins = {u.get("numero"): u.get("login") for u in racine.iterfind("UTILISATEURS/UTILISATEUR")}
        profils = {p.get("numero"): p.get("nom") for p in racine.iterfind("PROFILS/PROFIL")}
        affectations = {}
        for a in racine.iterfind("AFFECTATIONS/AFFECTATION"):
            affectations.setdefault(logins.get(a.get("utilisateur")), []).append(profils.get(a.get("profil")))
        return (dict(regles.attrib) if regles is not None else {}), affectations

    def base_telle_que(self, condition, message, echec):
        attendre(lambda: condition(*self.base()), 15,
                 lambda: f"{message} : {self.base()} (capture : {self.capture(echec)[1]})")

    def ouvrir_les_regles(self, gx, gy, nom):
        """The users list shown, the password column's settings button clicked: the rules dialog,
        its geometry, and its picture once painted."""
        nombre = len(self.logins_de_la_base())
        self.x.xdotool("mousemove", "1", "1")
        image, _ = self.capture_stable(nom + "-liste", lambda i: len(self.lignes(i, gx, gy)) == nombre, 20,
                                       f"la liste ne montre pas les {nombre} utilisateurs de la base")
        rangs = self.lignes(image, gx, gy)
        titres = gy + rangs[0] - 2 * (rangs[1] - rangs[0])
        self.cliquer(gx + BOUTON_MOT_DE_PASSE, titres)
        regles, (rx, ry, rl, rh) = self.fenetre_nommee(REGLES, 10, nom + "-echec-pas-de-regles")
        self.x.xdotool("mousemove", "1", "1")
        # Painted: "Fermer"'s caption in black.
        image, _ = self.capture_stable(nom, lambda i: any(max(pixel(i, rx + FERMER[0] + d, ry + FERMER[1])) < 60
                                                          for d in range(-20, 20)), 10,
                                       "les règles des mots de passe ne se sont pas affichées")
        return regles, (rx, ry, rl, rh), image

    def affichees(self, image, geometrie):
        rx, ry = geometrie[:2]
        x, y, largeur, hauteur = REGLES_AFFICHEES
        return self.zone(image, (rx + x, ry + y, largeur, hauteur))

    def fermer_les_regles(self, regles, geometrie, nom):
        rx, ry = geometrie[:2]
        self.cliquer(rx + FERMER[0], ry + FERMER[1])
        self.sans_fenetre(REGLES, 10, nom + "-echec-regles-restees")

    def affectations_de_srv_lycee(self, gx, gy, nom, condition=lambda image: True):
        """The sheet "Affectation dans les profils" clicked, then SRV-LYCEE: its assignments' picture
        once painted and `condition` holds."""
        self.cliquer(gx + FEUILLE_AFFECTATIONS[0], gy + FEUILLE_AFFECTATIONS[1])
        # Its data servers' list: SRV-LYCEE's caption in black.
        self.capture_stable(nom + "-feuille", lambda i: any(
            max(pixel(i, gx + SRV_LYCEE[0] + d, gy + SRV_LYCEE[1])) < 60 for d in range(-40, 40)), 20,
            "la feuille « Affectation dans les profils » ne montre pas SRV-LYCEE")
        self.cliquer(gx + SRV_LYCEE[0], gy + SRV_LYCEE[1])
        self.x.xdotool("mousemove", "1", "1")
        x, y, largeur, hauteur = LISTE_AFFECTATIONS

        def montree(image):
            # The list's rows: text in black in its first column.
            zone = self.zone(image, (gx + x, gy + y, largeur, hauteur))
            return sum(any(min(ligne[i:i + 3]) < 60 for i in range(0, 3 * 150, 3)) for ligne in zone) > 50
        image, _ = self.capture_stable(nom, lambda i: montree(i) and condition(i), 20,
                                       "les affectations de SRV-LYCEE ne se sont pas affichées")
        return image, self.zone(image, (gx + x, gy + y, largeur, hauteur))

    def demonstration_sur(self, port):
        """The demonstration server started again on the settings root and port of the first one."""
        demonstration = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-controleur-{os.getpid()}",
                                          "--port-tcp", port, "--port-udp", "0", "--sans-annonce",
                                          "--genre-tcp", "controleur"],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas redémarré : {annonce!r}")
        return demonstration

    def test_les_regles_et_un_modele_restent_apres_un_redemarrage(self):
        # A port of its own, the same once the server is started again (the console keeps it).
        port = str(port_libre())
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE,
                                                                                   ("--port-tcp", port))
        self.console = console
        regles_initiales, affectations_initiales = self.base()
        self.assertEqual(regles_initiales.get("tailleMin"), "10")
        self.assertEqual(affectations_initiales.get("lecteur"), ["Consultation"])
        self.cliquer(gx + ONGLET_UTILISATEURS[0], gy + ONGLET_UTILISATEURS[1])

        # 1. The rules: 12 characters at least, a special one.
        regles, geometrie, image = self.ouvrir_les_regles(gx, gy, "7-regles")
        avant = self.affichees(image, geometrie)
        rx, ry = geometrie[:2]
        self.x.xdotool("windowactivate", "--sync", regles)
        self.cliquer(rx + TAILLE_MINIMUM[0], ry + TAILLE_MINIMUM[1])
        self.capture("8-liste-des-tailles")
        self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda r, a: r.get("tailleMin") == "12",
                            "la taille minimum choisie n'est pas dans la base du serveur", "8-echec-taille")
        self.cliquer(rx + CARACTERE_SPECIAL[0], ry + CARACTERE_SPECIAL[1])
        self.base_telle_que(lambda r, a: r.get("options") == str(OPTIONS_AVEC_SPECIAL),
                            "le caractère spécial coché n'est pas dans la base du serveur", "9-echec-special")
        self.x.xdotool("mousemove", "1", "1")
        image, _ = self.capture_stable("9-regles-changees", lambda i: self.part_identique(
            self.affichees(i, geometrie), avant) < 0.995, 10, "les règles affichées n'ont pas changé")
        changees = self.affichees(image, geometrie)
        self.fermer_les_regles(regles, geometrie, "9")
        regles, geometrie, image = self.ouvrir_les_regles(gx, gy, "10-regles-rouvertes")
        self.assertGreaterEqual(self.part_identique(self.affichees(image, geometrie), changees), 0.99,
                                "rouvertes, les règles ne sont pas celles choisies (captures 9 et 10)")
        self.fermer_les_regles(regles, geometrie, "10")

        # 2. "Modèle de rentrée" applied to SRV-LYCEE: the reader leaves it.
        image, avant = self.affectations_de_srv_lycee(gx, gy, "11-affectations")
        self.cliquer(gx + APPLIQUER_MODELE[0], gy + APPLIQUER_MODELE[1])
        modeles, (mx, my, _, _) = self.fenetre_nommee(MODELES, 10, "12-echec-pas-de-modeles")
        self.capture_stable("12-modeles", lambda i: True, 10, "les modèles ne se stabilisent pas")
        self.cliquer(mx + PREMIER_MODELE[0], my + PREMIER_MODELE[1])
        # "Valider" takes a click once a model is chosen: its caption in black.
        self.capture_stable("13-modele-choisi", lambda i: any(
            max(pixel(i, mx + VALIDER[0] + d, my + VALIDER[1])) < 60 for d in range(-15, 15)), 10,
            "« Valider » est resté grisé")
        self.cliquer(mx + VALIDER[0], my + VALIDER[1])
        boite, (bx, by, bl, bh) = self.fenetre_nommee(CONFIRMATION, 10, "14-echec-pas-de-confirmation")
        self.capture_stable("14-confirmation", lambda i: True, 10, "la confirmation ne se stabilise pas")
        self.cliquer(bx + bl + OUI[0], by + bh + OUI[1])
        self.sans_fenetre(CONFIRMATION, 10, "15-echec-confirmation-restee")
        attendu = {login: profils for login, profils in affectations_initiales.items() if login != "lecteur"}
        self.base_telle_que(lambda r, a: a == attendu, "le modèle n'a pas été appliqué dans la base du serveur",
                            "15-echec-modele")
        # The list shown follows: the reader's row and his profile's go.
        liste = tuple(a + b for a, b in zip((gx, gy, 0, 0), LISTE_AFFECTATIONS))
        self.x.xdotool("mousemove", "1", "1")
        image, _ = self.capture_stable("15-modele-applique",
                                       lambda i: self.part_identique(self.zone(i, liste), avant) < 0.99, 20,
                                       "les affectations affichées n'ont pas changé")
        apres = self.zone(image, liste)

        # 3. Everything stopped and started again.
        self.quitter_console(console, "16-quitter", article=1)
        serveur.terminate()
        serveur.wait(10)
        self.demonstration_sur(port)
        self.lancer_console(CONSOLE)
        fenetre, (gx, gy, _, _) = self.fenetre_principale()
        dialogue, _ = self.fenetre_nommee("Connexion", 30, "17-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("gestionnaire")
        self.x.xdotool("key", "Tab")
        self.taper("secret")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 15, "17-echec-connexion-restee")
        self.cliquer(gx + ONGLET_UTILISATEURS[0], gy + ONGLET_UTILISATEURS[1])
        regles, geometrie, image = self.ouvrir_les_regles(gx, gy, "18-regles-apres-redemarrage")
        self.assertGreaterEqual(self.part_identique(self.affichees(image, geometrie), changees), 0.99,
                                "après le redémarrage, les règles ne sont pas celles choisies (captures 9 et 18)")
        self.fermer_les_regles(regles, geometrie, "18")
        image, relues = self.affectations_de_srv_lycee(gx, gy, "19-affectations-apres-redemarrage")
        self.assertGreaterEqual(self.part_identique(relues, apres), 0.99,
                                "après le redémarrage, les affectations ne sont pas celles du modèle (captures 15 et 19)")
        self.console_vivante("après le redémarrage")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
