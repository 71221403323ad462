#!/usr/bin/env python3
"""What a person gives the users of the network is kept by the demonstration
server, on an X server of its own (Xvfb): the demonstration server plays the
console's controller over TCP; the console is pointed at it and logged in as
the controller's account, then "Utilisateurs du réseau" is opened.

On the users list the person:
- types an e-mail address in a user's "Email" cell (a double click, the
  address, Return);
- forces the change of the user's password (context menu "Modifier" >
  "Forcer le changement de mot de passe", confirmed);
- gives the user a landline's dialling code ("Modifier" > "Indicatif
  téléphonique" > "Fixe", the code, Return), a postcode ("Modifier" >
  "Code postal", the code, Return)
  and a town ("Modifier" > "Ville": the chooser's creation row, the town's
  name, Return, "Valider");
- creates a family with a rubrique from the users' families chooser
  ("Modifier" > "Familles" > "Toutes les familles": its creation row opens
  the families editor; "Nouveau", the family's name, Return; the
  rubriques' "Nouveau", the rubrique's name, Return; "Fermer") and
  attaches the user to the rubrique (the family unfolded, the rubrique's
  box ticked, "Valider");
- types the user's "Identifiant CAS", "Ident. WsFed" and "Identifiant
  Saml" cells, then clears the CAS identifiers of the selection
  ("Modifier" > "Effacer les identifiants CAS", confirmed).
Each change is looked for in the server's kept base file as soon as it is
made. Then both programs are stopped, the console's settings removed, the
demonstration server started again on its kept folder and the console
logged in again: the list shows the address, the forced change's clock, the
WS-Federation and SAML identifiers and the rubrique (no CAS identifier), and
the kept file still holds every change.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_base_tenue_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import shutil
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (MessagesSurLaConsole, PointeurDecaleAuClic, ScenarioSurEcranX, attendre,  # noqa: E402
                     dossiers_de_la_racine, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_base_tenue_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI: the tab
# "Utilisateurs du réseau", the users list's surname and e-mail columns.
ONGLET_UTILISATEURS = (260, 257)
COLONNE_NOM = 535
COLONNE_EMAIL = 871
COLONNE_CAS = 1040
# In a chooser's box (towns, families), from its top left corner: its
# creation row, its "Valider"; a family's row, the triangle that unfolds it,
# its first rubrique's row and check box.
CREATION_CHOIX = (50, 43)
VALIDER_VILLE = (138, 128)
VALIDER_CHOIX = (177, 127)
FAMILLE_CHOIX, DEPLIER_FAMILLE = (60, 63), (30, 63)
RUBRIQUE_CHOIX, CASE_RUBRIQUE = (60, 82), (14, 82)
# In the families editor: the families' creation row, the rubriques' one, "Fermer".
CREATION_FAMILLE, CREATION_RUBRIQUE, BOUTON_FERMER = (60, 43), (474, 43), (594, 359)
# Once the list scrolled a page to the right (a click in its horizontal bar).
BARRE_HORIZONTALE = (950, 738)
COLONNE_WSFED, COLONNE_SAML = 697, 787
COLONNE_CAS_DEFILEE, COLONNE_FAMILLE = 606, 876
# The clock the password's cell shows for a change forced.
HORLOGE_MOT_DE_PASSE = 810
# The user changed, and what is given.
LOGIN = "lucas.petit"
EMAIL = "lucas.petit@lycee-demo.example"
CODE_POSTAL = "69007"
INDICATIF = "33"
VILLE = "Lyon"
FAMILLE, RUBRIQUE = "Disciplines", "Mathématiques"
CAS = "lpetit"
WSFED = "LYCEE\\lpetit"
SAML = "lpetit@idp.lycee-demo.example"
# The identity sources' numbers in the kept file.
SI_WSFED, SI_CAS, SI_SAML = "0", "1", "4"


class BaseTenueDesUtilisateurs(MessagesSurLaConsole, PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES

    def base(self):
        """The root of the server's kept user base file; None while it is not readable."""
        chemin = self.fichier_de_la_racine("base-utilisateurs.xml")
        if not chemin:
            return None
        try:
            return ET.parse(chemin).getroot()
        except (ET.ParseError, OSError):
            return None

    def utilisateur(self, login=LOGIN):
        """The attributes of that user's record in the kept file ({} when none)."""
        racine = self.base()
        if racine is None:
            return {}
        for u in racine.iterfind("UTILISATEURS/UTILISATEUR"):
            if u.get("login") == login:
                return dict(u.attrib)
        return {}

    def base_telle_que(self, condition, message, echec, delai=15):
        attendre(lambda: self.base() is not None and condition(), delai,
                 lambda: f"{message} (capture : {self.capture(echec)[1]})")

    def liste(self, gx, gy, nom):
        """"Utilisateurs du réseau" clicked, until its list shows one row per user of the kept base."""
        logins = self.logins_de_la_base()
        self.cliquer(gx + ONGLET_UTILISATEURS[0], gy + ONGLET_UTILISATEURS[1])
        image, _ = self.capture_stable(nom, lambda i: len(self.lignes(i, gx, gy)) == len(logins), 20,
                                       f"la liste ne montre pas les {len(logins)} utilisateurs de la base")
        # Sorted by login, as the list opens.
        ordre = sorted(logins, key=str.casefold)
        return image, self.lignes(image, gx, gy)[ordre.index(LOGIN)]

    def noms(self, chemin):
        """The names of the records of one table of the kept file."""
        racine = self.base()
        return [] if racine is None else [n.get("nom") for n in racine.iterfind(chemin)]

    def numero(self, chemin, nom):
        """The number of the record of that name in one table of the kept file."""
        racine = self.base()
        for n in [] if racine is None else racine.iterfind(chemin):
            if n.get("nom") == nom:
                return n.get("numero")
        return None

    @staticmethod
    def texte_en(image, x, y, marge=12):
        """Whether something dark (letters, a tick) is drawn around that point: what was clicked for shows."""
        return any(max(pixel(image, x + dx, y + dy)) < 90 for dx in range(-marge, marge + 1)
                   for dy in range(-min(marge, 5), min(marge, 5) + 1))

    @staticmethod
    def horloge_en(image, x, y):
        """Whether the orange clock of a forced password change is drawn around that point."""
        return any(r > 200 and 90 < v < 190 and b < 90 for r, v, b in
                   (pixel(image, x + dx, y + dy) for dx in range(-10, 11) for dy in range(-6, 7)))

    @staticmethod
    def coche_en(image, x, y):
        """Whether a check box's green tick is drawn around that point."""
        return any(v > 120 and r < 100 and b < 100 for r, v, b in
                   (pixel(image, x + dx, y + dy) for dx in range(-6, 7) for dy in range(-6, 7)))

    def identifiant(self, source, login=LOGIN):
        """The user's identifier of that source in the kept file; None when it has none."""
        racine = self.base()
        numero = self.utilisateur(login).get("numero")
        for i in [] if racine is None else racine.iterfind("IDENTIFIANTSEXTERNES/IDENTIFIANTEXTERNE"):
            if i.get("utilisateur") == numero and i.get("source") == source:
                return i.get("identifiant")
        return None

    def rattache(self, login=LOGIN):
        """Whether the user is attached to the rubrique in the kept file."""
        racine = self.base()
        numero = self.utilisateur(login).get("numero")
        rubrique = self.numero("RUBRIQUES/RUBRIQUE", RUBRIQUE)
        return racine is not None and any(
            r.get("genre") == "0" and r.get("element") == numero and r.get("rubrique") == rubrique
            for r in racine.iterfind("RELATIONSFAMILLES/RELATIONFAMILLE"))

    def menu_modifier(self, gx, gy, ligne, rang, nom):
        """The context menu of the row at `ligne`, its "Modifier" submenu
        opened, `rang` entries down it (0: "Familles"), as a person goes
        down it with the keyboard."""
        self.cliquer(gx + COLONNE_NOM, gy + ligne)
        self.x.xdotool("click", "3")
        self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Right")
        for _ in range(rang):
            self.x.xdotool("key", "Down")
        self.capture(nom)

    def confirmer(self, nom):
        boite, _ = self.dialogue(10, f"{nom}-echec-pas-de-question")
        self.capture(nom)
        self.x.xdotool("windowactivate", "--sync", boite)
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, f"{nom}-echec-question-restee")

    def test_ce_qui_est_donne_aux_utilisateurs_est_garde(self):
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        self.fenetre = fenetre
        image, ligne = self.liste(gx, gy, "7-utilisateurs-du-reseau")

        # The e-mail address: a double click on the cell, the address, Return.
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + COLONNE_EMAIL, gy + ligne, fois=2)
        self.capture("8-email-en-edition")
        self.taper(EMAIL)
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda: self.utilisateur().get("email") == EMAIL,
                            "l'adresse e-mail n'est pas dans la base du serveur", "8-echec-email")
        self.capture("8-email-saisi")
        self.x.xdotool("key", "Escape")

        # The password change forced for the user.
        self.menu_modifier(gx, gy, ligne, 9, "9-menu-forcer")
        self.x.xdotool("key", "Return")
        self.confirmer("9-confirmation-forcer")
        self.base_telle_que(lambda: self.utilisateur().get("changementForce") == "1",
                            "le changement de mot de passe imposé n'est pas dans la base du serveur",
                            "9-echec-forcer")
        self.capture("9-changement-force")

        # The postcode: "Modifier" > "Code postal", the code typed in the box that asks it.
        self.menu_modifier(gx, gy, ligne, 1, "10-menu-code-postal")
        self.x.xdotool("key", "Return")
        boite, nom = self.dialogue(10, "10-echec-pas-de-saisie")
        self.capture("10-saisie-code-postal")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.taper(CODE_POSTAL)
        self.capture("10-code-postal-tape")
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, "10-echec-saisie-restee")
        self.base_telle_que(lambda: self.utilisateur().get("codePostal") == CODE_POSTAL,
                            "le code postal n'est pas dans la base du serveur", "10-echec-code-postal")
        self.capture("10-code-postal-donne")

        # The landline's dialling code: "Modifier" > "Indicatif téléphonique" > "Fixe", typed in its box.
        self.menu_modifier(gx, gy, ligne, 5, "10-menu-indicatif")
        self.x.xdotool("key", "Right")
        self.capture("10-menu-indicatif-fixe")
        self.x.xdotool("key", "Return")
        boite, nom = self.dialogue(10, "10-echec-pas-de-saisie-indicatif")
        self.capture("10-saisie-indicatif")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.taper(INDICATIF)
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, "10-echec-saisie-indicatif-restee")
        self.base_telle_que(lambda: self.utilisateur().get("indicatifFixe") == INDICATIF,
                            "l'indicatif téléphonique n'est pas dans la base du serveur", "10-echec-indicatif")
        self.capture("10-indicatif-donne")

        # The town: "Modifier" > "Ville".
        self.menu_modifier(gx, gy, ligne, 2, "11-menu-ville")
        self.x.xdotool("key", "Return")
        boite, nom = self.dialogue(10, "11-echec-pas-de-choix")
        self.capture("11-choix-ville")
        # Its creation row, the town's name, Return: the town is created, its row chosen; "Valider".
        bx, by, _, _ = self.x.geometrie(boite)
        self.x.xdotool("windowactivate", "--sync", boite)
        self.cliquer(bx + CREATION_CHOIX[0], by + CREATION_CHOIX[1])
        self.capture("11-nouvelle-ville")
        self.taper(VILLE)
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda: VILLE in self.noms("VILLES/VILLE"), "la ville créée n'est pas dans la base du serveur",
                            "11-echec-ville-creee")
        self.capture("11-ville-creee")
        self.cliquer(bx + VALIDER_VILLE[0], by + VALIDER_VILLE[1])
        self.sans_dialogue(boite, 10, "11-echec-choix-reste")
        self.base_telle_que(lambda: self.utilisateur().get("ville") == self.numero("VILLES/VILLE", VILLE),
                            "la ville de l'utilisateur n'est pas dans la base du serveur", "11-echec-ville")
        self.capture("11-ville-donnee")

        # Its families: "Modifier" > "Familles" > "Toutes les familles": the chooser of the
        # users' families; its creation row opens the families editor.
        self.menu_modifier(gx, gy, ligne, 0, "12-menu-familles")
        self.x.xdotool("key", "Right")
        self.capture("12-menu-toutes-les-familles")
        self.x.xdotool("key", "Return")
        choix, _ = self.dialogue(10, "12-echec-pas-de-choix")
        bx, by, _, _ = self.x.geometrie(choix)
        self.capture_stable("12-choix-familles", lambda i: self.texte_en(i, bx + CREATION_CHOIX[0], by + CREATION_CHOIX[1]),
                            10, "le choix des familles ne montre pas sa ligne de création")
        self.x.xdotool("windowactivate", "--sync", choix)
        self.cliquer(bx + CREATION_CHOIX[0], by + CREATION_CHOIX[1])
        editeur, (ex, ey, _, _) = self.fenetre_nommee("Familles", 10, "13-echec-pas-d-editeur")
        self.capture_stable("13-editeur", lambda i: self.texte_en(i, ex + CREATION_FAMILLE[0], ey + CREATION_FAMILLE[1]),
                            10, "l'éditeur des familles ne montre pas sa ligne de création")
        # "Nouveau", the family's name, Return.
        self.x.xdotool("windowactivate", "--sync", editeur)
        self.cliquer(ex + CREATION_FAMILLE[0], ey + CREATION_FAMILLE[1])
        self.capture("13-nouvelle-famille")
        self.taper(FAMILLE)
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda: FAMILLE in self.noms("FAMILLES/FAMILLE"),
                            "la famille créée n'est pas dans la base du serveur", "13-echec-famille")
        # The new family chosen, its rubriques' list shows: its "Nouveau", the rubrique's name, Return.
        self.capture_stable("13-famille-creee",
                            lambda i: self.texte_en(i, ex + CREATION_RUBRIQUE[0], ey + CREATION_RUBRIQUE[1]), 10,
                            "la liste des rubriques de la famille créée ne s'est pas montrée")
        self.cliquer(ex + CREATION_RUBRIQUE[0], ey + CREATION_RUBRIQUE[1])
        self.capture("13-nouvelle-rubrique")
        self.taper(RUBRIQUE)
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda: RUBRIQUE in self.noms("RUBRIQUES/RUBRIQUE"),
                            "la rubrique créée n'est pas dans la base du serveur", "13-echec-rubrique")
        self.capture("13-rubrique-creee")
        # The creation row starts again for another rubrique: Escape leaves it; "Fermer".
        self.x.xdotool("key", "Escape")
        self.cliquer(ex + BOUTON_FERMER[0], ey + BOUTON_FERMER[1])
        self.sans_fenetre("Familles", 10, "13-echec-editeur-reste")
        # The chooser shows the family: its row unfolded shows the rubrique, ticked; "Valider".
        self.capture_stable("14-choix-avec-la-famille", lambda i: self.texte_en(i, bx + FAMILLE_CHOIX[0], by + FAMILLE_CHOIX[1]),
                            10, "le choix des familles ne montre pas la famille créée")
        self.x.xdotool("windowactivate", "--sync", choix)
        self.cliquer(bx + DEPLIER_FAMILLE[0], by + DEPLIER_FAMILLE[1])
        self.capture_stable("14-famille-depliee",
                            lambda i: self.texte_en(i, bx + RUBRIQUE_CHOIX[0], by + RUBRIQUE_CHOIX[1]), 10,
                            "la famille dépliée ne montre pas sa rubrique")
        self.cliquer(bx + CASE_RUBRIQUE[0], by + CASE_RUBRIQUE[1])
        self.capture_stable("14-rubrique-cochee", lambda i: self.coche_en(i, bx + CASE_RUBRIQUE[0], by + CASE_RUBRIQUE[1]),
                            10, "la case de la rubrique n'est pas cochée")
        self.cliquer(bx + VALIDER_CHOIX[0], by + VALIDER_CHOIX[1])
        self.sans_dialogue(choix, 10, "14-echec-choix-reste")
        self.base_telle_que(lambda: self.rattache(), "le rattachement à la rubrique n'est pas dans la base du serveur",
                            "14-echec-rattachement")
        self.capture("14-rattache")

        # The CAS identifier: a double click on its cell (the column after "Identifiant LDAP").
        self.cliquer(gx + COLONNE_CAS, gy + ligne, fois=2)
        self.capture("15-cas-en-edition")
        self.taper(CAS)
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda: self.identifiant(SI_CAS) == CAS, "l'identifiant CAS n'est pas dans la base du serveur",
                            "15-echec-cas")
        self.capture("15-cas-saisi")
        # Return went on to the next row's cell: Escape leaves it.
        self.x.xdotool("key", "Escape")
        # The WS-Federation and SAML identifiers: the list scrolled a page to the right
        # (a click in its horizontal bar), then a double click on each cell.
        for source, colonne, valeur, nom in ((SI_WSFED, COLONNE_WSFED, WSFED, "wsfed"),
                                            (SI_SAML, COLONNE_SAML, SAML, "saml")):
            self.cliquer(gx + BARRE_HORIZONTALE[0], gy + BARRE_HORIZONTALE[1])
            # Scrolled: the rows' status discs, in the first column, went out of sight.
            self.capture_stable(f"15-defile-{nom}", lambda i: not self.lignes(i, gx, gy), 10, "la liste n'a pas défilé")
            self.cliquer(gx + colonne, gy + ligne, fois=2)
            self.capture(f"15-{nom}-en-edition")
            self.taper(valeur)
            self.x.xdotool("key", "Return")
            self.base_telle_que(lambda: self.identifiant(source) == valeur,
                                f"l'identifiant {nom} n'est pas dans la base du serveur", f"15-echec-{nom}")
            self.x.xdotool("key", "Escape")
            self.capture(f"15-{nom}-saisi")

        # The CAS identifiers of the selection cleared: "Modifier" > "Effacer les identifiants CAS", confirmed.
        self.menu_modifier(gx, gy, ligne, 11, "16-menu-effacer-cas")
        self.x.xdotool("key", "Return")
        self.confirmer("16-confirmation-effacer-cas")
        self.base_telle_que(lambda: self.identifiant(SI_CAS) is None and self.identifiant(SI_WSFED) == WSFED,
                            "l'identifiant CAS effacé est resté dans la base du serveur", "16-echec-effacer-cas")
        self.capture("16-cas-efface")

        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")
        self.tout_est_garde("16-echec-base")

        # Both stopped; the console's settings gone, the demonstration's folder kept.
        for p in (console, serveur):
            p.terminate()
            p.wait(10)
        for entree in os.listdir(self.racine.name):
            if entree != "demonstration":
                shutil.rmtree(os.path.join(self.racine.name, entree))
        self.env.update(dossiers_de_la_racine(self.racine.name))
        # Started again on the kept folder, the console logged in again: the list shows what was given.
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        self.fenetre = fenetre
        image, ligne = self.liste(gx, gy, "17-apres-redemarrage")
        self.assertTrue(self.texte_en(image, gx + COLONNE_EMAIL, gy + ligne, 30), "l'adresse e-mail ne s'affiche plus")
        self.assertTrue(self.horloge_en(image, gx + HORLOGE_MOT_DE_PASSE, gy + ligne),
                        "le changement de mot de passe imposé ne s'affiche plus")
        self.cliquer(gx + BARRE_HORIZONTALE[0], gy + BARRE_HORIZONTALE[1])
        image, _ = self.capture_stable("17-apres-redemarrage-defile", lambda i: not self.lignes(i, gx, gy), 10,
                                       "la liste n'a pas défilé")
        for colonne, nom in ((COLONNE_WSFED, "WS-Federation"), (COLONNE_SAML, "SAML"), (COLONNE_FAMILLE, "la famille")):
            self.assertTrue(self.texte_en(image, gx + colonne, gy + ligne, 30), f"l'identifiant {nom} ne s'affiche plus")
        self.assertFalse(self.texte_en(image, gx + COLONNE_CAS_DEFILEE, gy + ligne, 30),
                         "l'identifiant CAS effacé s'affiche")
        self.tout_est_garde("17-echec-base")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")

    def tout_est_garde(self, echec):
        """Every change made is in the server's kept file."""
        u = self.utilisateur()
        attendus = {"email": EMAIL, "changementForce": "1", "codePostal": CODE_POSTAL, "indicatifFixe": INDICATIF,
                    "ville": self.numero("VILLES/VILLE", VILLE)}
        self.assertEqual({c: u.get(c) for c in attendus}, attendus, f"capture : {self.capture(echec)[1]}")
        self.assertTrue(self.rattache(), "le rattachement à la rubrique n'est plus dans la base")
        self.assertEqual((self.identifiant(SI_CAS), self.identifiant(SI_WSFED), self.identifiant(SI_SAML)),
                         (None, WSFED, SAML))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
