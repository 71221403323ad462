#!/usr/bin/env python3
"""The users of the network as a person reaches them, on an X server of its
own (Xvfb): the demonstration server plays the console's controller over
TCP (--genre-tcp controleur); the console, in its ordinary installation,
opens on its controller client's "Paramètres de connexion"; the person
chooses "Connexion au contrôleur", types the address and the port the
server printed, clicks "Se connecter", types the controller's account in
the "Connexion" dialog, then opens "Utilisateurs du réseau": the list shows
one row per user of the server's kept user base. The screenshots are kept
in OUTPUT_FOLDER (under the build folder).

Then the users as a person changes them: a click on the creation row's
login cell edits it, the login, the surname and the first name are typed
with Return between the cells; the new user is looked for in the server's
kept base file. Renamed in place (a double click on its surname), given a
new password ("Modifier" > "Réinitialiser le mot de passe..." in its
context menu, confirmed) and deleted (the Delete key, confirmed), each
checked in that file. Then the supervisor's row and the Delete key: the
information "Suppression impossible !" shows, the supervisor stays.

Each change goes through the user service of the console's copy of the
base, which is the controller's: every step is required.

    test_console_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import MessagesSurLaConsole, PointeurDecaleAuClic, ScenarioSurEcranX, attendre, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_utilisateurs.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI.
ONGLET_UTILISATEURS = (260, 257)
# The users list's first column (each row's status disc) and the rows' span.
# The users list's login and surname columns.
COLONNE_LOGIN = 443
COLONNE_NOM = 535
# The user created, then renamed (its login sorts after every other one).
LOGIN_ESSAI, NOM_ESSAI, PRENOM_ESSAI = "zoe.essai", "Essai", "Zoe"
NOM_RENOMME = "Renomme"


class UtilisateursDuControleur(MessagesSurLaConsole, PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES
    # The messages and the context menu are windows of their own.

    def base_telle_que(self, condition, delai, message, echec):
        return attendre(lambda: condition(self.utilisateurs_de_la_base()), delai,
                        lambda: f"{message} : {self.utilisateurs_de_la_base()} (capture : {self.capture(echec)[1]})")

    def les_utilisateurs_a_la_main(self, fenetre, gx, gy):
        """Issue 81's users scenario on the list shown: create, rename, reset
        a password, delete, and the supervisor's protection."""
        self.fenetre = fenetre
        avant = self.utilisateurs_de_la_base()
        image, _ = self.capture("8-avant-creation")
        rangs = self.lignes(image, gx, gy)
        pas = rangs[1] - rangs[0]
        ligne_creation = rangs[0] - pas

        # The creation row: a click on its login cell edits it; Return goes
        # on to the surname, then the first name; the row then starts again
        # for another user (Escape leaves it).
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + COLONNE_LOGIN, gy + ligne_creation)
        self.capture("8-creation-ouverte")
        for texte in (LOGIN_ESSAI, NOM_ESSAI, PRENOM_ESSAI):
            self.taper(texte)
            self.capture(f"8-creation-{texte}")
            self.x.xdotool("key", "Return")
        cible = LOGIN_ESSAI
        self.base_telle_que(lambda b: b.get(LOGIN_ESSAI, ())[:2] == (NOM_ESSAI, PRENOM_ESSAI), 15,
                            "l'utilisateur créé n'est pas dans la base du serveur", "8-echec-creation")
        self.x.xdotool("key", "Escape")
        attendu = len(avant) + 1
        image, _ = self.capture_stable("8-apres-creation", lambda i: len(self.lignes(i, gx, gy)) == attendu,
                                       10, "la liste n'a pas le nombre de lignes attendu")
        ordre = sorted(self.utilisateurs_de_la_base(), key=str.casefold)
        ligne = self.lignes(image, gx, gy)[ordre.index(cible)]
        empreinte = self.utilisateurs_de_la_base()[cible][2]

        # Renamed in place: a double click on its surname.
        self.cliquer(gx + COLONNE_NOM, gy + ligne, fois=2)
        self.capture("9-nom-en-edition")
        self.x.xdotool("key", "ctrl+a")
        self.taper(NOM_RENOMME)
        self.capture("9-nom-saisi")
        self.x.xdotool("key", "Return")
        self.base_telle_que(lambda b: b.get(cible, ())[:1] == (NOM_RENOMME,), 15,
                            "le nom modifié n'est pas dans la base du serveur", "9-echec-renommage")
        self.x.xdotool("key", "Escape")
        self.capture("9-utilisateur-renomme")

        # "Modifier" > "Réinitialiser le mot de passe..." in its context menu; confirmed.
        self.cliquer(gx + COLONNE_NOM, gy + ligne)
        self.x.xdotool("click", "3")
        self.capture("10-menu")
        self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Right")
        for _ in range(7):
            self.x.xdotool("key", "Down")
        self.capture("10-menu-reinitialiser")
        self.x.xdotool("key", "Return")
        boite, nom = self.dialogue(10, "10-echec-pas-de-confirmation")
        self.capture("10-confirmation")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, "10-echec-confirmation-restee")
        self.base_telle_que(lambda b: b.get(cible, (None,) * 3)[2] not in (None, empreinte), 15,
                            "le mot de passe n'a pas été réinitialisé dans la base du serveur", "10-echec-mot-de-passe")
        self.capture("10-mot-de-passe-reinitialise")

        # Deleted: the Delete key on its row, confirmed.
        self.cliquer(gx + COLONNE_NOM, gy + ligne)
        self.x.xdotool("key", "Delete")
        boite, nom = self.dialogue(10, "11-echec-pas-de-confirmation")
        self.capture("11-confirmation-suppression")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, "11-echec-confirmation-restee")
        self.base_telle_que(lambda b: cible not in b, 15,
                            "l'utilisateur supprimé est resté dans la base du serveur", "11-echec-suppression")
        image, _ = self.capture_stable("11-utilisateur-supprime", lambda i: len(self.lignes(i, gx, gy)) == attendu - 1,
                                       10, "la ligne de l'utilisateur supprimé est restée")

        self.le_superviseur_reste(gx, gy, attendu - 1)

    def le_superviseur_reste(self, gx, gy, lignes):
        """The supervisor ("SPR", the last row) cannot be deleted."""
        image, _ = self.capture_stable("12-avant-superviseur", lambda i: len(self.lignes(i, gx, gy)) == lignes, 10,
                                       "la liste n'a pas le nombre de lignes attendu")
        self.cliquer(gx + COLONNE_NOM, gy + self.lignes(image, gx, gy)[-1])
        self.x.xdotool("key", "Delete")
        boite, nom = self.dialogue(10, "12-echec-pas-de-refus")
        # An information (its heading "Suppression impossible !", its text
        # "Il est impossible de supprimer l'utilisateur Superviseur !": seen
        # on the screenshot), no confirmation.
        self.assertTrue(nom.startswith("Information"), nom)
        self.capture("12-suppression-impossible")
        self.x.xdotool("windowactivate", "--sync", boite)
        self.x.xdotool("key", "Return")
        self.sans_dialogue(boite, 10, "12-echec-refus-reste")
        self.assertIn("SPR", self.utilisateurs_de_la_base())
        self.capture_stable("12-superviseur-garde", lambda i: len(self.lignes(i, gx, gy)) == lignes, 10,
                            "la liste a perdu une ligne")

    def test_le_controleur_par_son_adresse_puis_ses_utilisateurs(self):
        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        logins = self.logins_de_la_base()
        self.assertIn("gestionnaire", logins)

        # "Utilisateurs du réseau": one row, with its status disc, per user of the kept base.
        self.cliquer(gx + ONGLET_UTILISATEURS[0], gy + ONGLET_UTILISATEURS[1])

        def disques(image):
            return len(self.lignes(image, gx, gy))

        self.capture_stable("7-utilisateurs-du-reseau", lambda i: disques(i) == len(logins), 20,
                            f"la liste ne montre pas les {len(logins)} utilisateurs de la base")
        self.les_utilisateurs_a_la_main(fenetre, gx, gy)
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
