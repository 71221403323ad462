#!/usr/bin/env python3
"""The user's guide (docs/user-guide.md) on which account does what, walked
as it is written, from a fresh settings root, on an X server of its own
(Xvfb), in a network of its own (the guide's ports: the demonstration
server started as scripts/run-console starts it):

1. *Publications*: at the server's first "Identification", `claire.martin`
   / `demonstration`; "Se connecter" in the banner, the same account given
   to its "Identification": the web service connects, its base published,
   the server's journal keeping no refusal; "Arrêter la publication"; in
   "Paramètres de publication", "Rejeter les messages de plus de" clicked,
   a new size typed, Return: the server keeps it; "Publier la base": the
   base published again.
2. *The controller*: "Gestion des plannings", "Connexion au contrôleur",
   127.0.0.1 and 21200, "Se connecter": the "Connexion" dialog's account
   box empty, the cursor in it (the account, Tab, the password, Return).
   "Se déconnecter", then "Se connecter" again: within the same run the
   dialog proposes the account last used, the cursor in the password (the
   password alone, Return, connects). "Fichier" > "Quitter"; the console
   started again: the dialog's account box is empty again, the cursor in
   it (the account, Tab, the password, Return, connects; typed over a
   proposed account, they would not).

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_guide_comptes.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import TUILE_PLANNINGS, MenusSurEcranX, ScenarioPasAPas, attendre, clair, pixel  # noqa: E402
from test_console_guide_commun import (COMPTE, MOT_DE_PASSE, OPTIONS_RUN_CONSOLE, ParcoursDuGuide,  # noqa: E402
                                       dans_un_reseau_a_soi, lancer_demonstration)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_guide_comptes.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]
from test_console_clics_bandeau import INTERVALLE_DOUBLE_CLIC  # noqa: E402

# The guide's account that changes the publication's settings.
COMPTE_PUBLICATION = "claire.martin"
# Places in the main window at 96 PPI: from its top right corner, the
# banner's button; from its top left corner, the menu bar's "Fichier" and,
# the publication stopped, the field "Rejeter les messages de plus de".
BOUTON_BANNIERE = (-67, 71)
MENU_FICHIER = (173, 9)
CHAMP_TAILLE = (614, 465)
TAILLE_NOUVELLE = "8192"


class ComptesDuGuide(ParcoursDuGuide, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def bouton_banniere(self):
        gx, gy, largeur, _ = self.g
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])

    def connexions_au_controleur(self):
        return self.operations_du_serveur().count("Connexion au contrôleur : " + COMPTE)

    def lancer(self):
        journal = open(os.path.join(self.SORTIES, f"console-{self.etape}.log"), "wb")
        self.addCleanup(journal.close)
        self.console = subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                        stderr=subprocess.STDOUT)
        self.processus.append(self.console)

    def premier_login(self, texte):
        """The server's login at the console's start, the account box empty: claire.martin."""
        self.identification(texte, COMPTE_PUBLICATION, MOT_DE_PASSE)
        self.fenetre, self.g = self.fenetre_principale()
        # Its first tab, or, published, "Paramètres de publication".
        self.capture_stable(self.nom(texte + "-fenetre"),
                            lambda i: self.onglet_choisi(i, 0) or self.onglet_choisi(i, 1), 20,
                            "les onglets du serveur ne se sont pas affichés après le login")

    def connexion(self, texte, compte_propose):
        """The "Connexion" dialog once it has the keyboard: the password alone
        when it proposes the account, else the account, Tab, the password;
        Return. It closes and the controller journals one more connection."""
        avant = self.connexions_au_controleur()
        self.login_au_clavier("Connexion", texte)
        self.capture(self.nom(texte))
        if not compte_propose:
            self.taper(COMPTE)
            self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, self.nom(texte + "-echec-restee"))
        attendre(lambda: self.connexions_au_controleur() == avant + 1, 20,
                 lambda: f"{texte} : le contrôleur n'a pas consigné la connexion ({self.operations_du_serveur()}, "
                         f"{self.echec(texte + '-pas-consignee')()})")

    def test_les_comptes_du_guide(self):
        lancer_demonstration(self, SERVEUR, OPTIONS_RUN_CONSOLE, self.env)
        self.lancer()

        # 1. "Publications": claire.martin at the server's login.
        self.premier_login("identification")
        self.bouton_banniere()
        self.identification("se-connecter-identification", COMPTE_PUBLICATION, MOT_DE_PASSE)
        attendre(lambda: self.etat_du_serveur("PUBLICATION/PUBLIE") == "1", 20, self.echec("pas-publiee"))
        self.assertIn("Connecté au contrôleur", self.operations_du_serveur())
        self.assertFalse([o for o in self.operations_du_serveur() if o and o.startswith("Refusé")],
                         f"le serveur a refusé : {self.operations_du_serveur()}")
        # "Arrêter la publication", the size changed, "Publier la base".
        gx, gy = self.g[:2]
        self.capture_stable(self.nom("publie"), lambda i: self.onglet_actif(i, 1), 20,
                            "« Paramètres de publication » reste grisé, le service web connecté")
        self.onglet(1, "parametres-de-publication")
        self.bouton_banniere()
        attendre(lambda: self.etat_du_serveur("PUBLICATION/PUBLIE") == "0", 20, self.echec("pas-arretee"))

        def champ_blanc(image):
            return clair(pixel(image, gx + CHAMP_TAILLE[0] + 40, gy + CHAMP_TAILLE[1]))

        self.capture_stable(self.nom("publication-arretee"), champ_blanc, 20,
                            "la taille limite n'est pas modifiable une fois la publication arrêtée (claire.martin)")
        champ = self.rect((CHAMP_TAILLE[0] - 50, CHAMP_TAILLE[1] - 8, 100, 16))
        avant_saisie = self.zone(self.x.capture(), champ)
        self.cliquer(gx + CHAMP_TAILLE[0], gy + CHAMP_TAILLE[1])
        # Its in-place edit opens over it, its text selected.
        self.capture_stable(self.nom("taille-en-saisie"),
                            lambda i: self.part_identique(self.zone(i, champ), avant_saisie) < 0.95, 10,
                            "le champ de la taille limite ne s'est pas ouvert en saisie", identiques=False)
        self.x.xdotool("key", "ctrl+a")
        self.taper(TAILLE_NOUVELLE)
        self.capture(self.nom("taille-saisie"))
        self.x.xdotool("key", "Return")
        attendre(lambda: self.etat_du_serveur("SERVICEWEB/TAILLELIMITE") == TAILLE_NOUVELLE, 20,
                 self.echec("taille-pas-gardee"))
        # Its message shows a while and goes.
        avant = self.fenetres()
        message = attendre(lambda: sorted(self.fenetres() - {self.fenetre}), 20, self.echec("pas-de-message"))
        attendre(lambda: not set(message) & self.fenetres(), 30, self.echec("message-reste"))
        self.bouton_banniere()
        attendre(lambda: self.etat_du_serveur("PUBLICATION/PUBLIE") == "1", 20, self.echec("pas-republiee"))
        message = attendre(lambda: sorted(self.fenetres() - avant), 20, self.echec("pas-de-message-publiee"))
        attendre(lambda: not set(message) & self.fenetres(), 30, self.echec("message-publiee-reste"))
        self.assertFalse([o for o in self.operations_du_serveur() if o and o.startswith("Refusé")],
                         f"le serveur a refusé : {self.operations_du_serveur()}")

        # 2. "The controller": the account box empty the first time.
        self.plannings_vers_le_controleur(self.fenetre, gx, gy, 21200, "plannings")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        self.connexion("connexion-premiere", compte_propose=False)
        # The banner's "Se déconnecter", then "Se connecter": within the run, the account proposed.
        self.capture_stable(self.nom("connecte"), lambda i: self.onglet_actif(i, 2) or self.onglet_choisi(i, 2), 20,
                            "« Utilisateurs du réseau » reste grisé")
        self.bouton_banniere()
        self.capture_stable(self.nom("deconnecte"),
                            lambda i: min(pixel(i, gx + self.ADRESSE_CONTROLEUR[0],
                                                gy + self.ADRESSE_CONTROLEUR[1])) >= 245, 20,
                            "« Se déconnecter » n'a pas rendu l'adresse du contrôleur modifiable")
        self.assertEqual(self.fenetres(), {self.fenetre}, "une boîte s'est ouverte sur « Se déconnecter »")
        # Two clicks of the banner within the double-click interval are one
        # request: a person clicking for a second one waits longer.
        time.sleep(INTERVALLE_DOUBLE_CLIC)
        self.bouton_banniere()
        self.connexion("connexion-dans-la-meme-execution", compte_propose=True)

        # "Fichier" > "Quitter" (its second entry, under "Se déconnecter",
        # above "Utilitaires"); started again, the account box is empty again.
        avant = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 10, self.echec("menu-fichier"))
        rectangle = self.x.geometrie(menu)
        image, _ = self.capture_stable(self.nom("fichier"), lambda i: len(self.articles(i, rectangle)) >= 2, 10,
                                       "« Fichier » ne s'est pas peint")
        y, _, gauche, droite = self.articles(image, rectangle)[1]
        self.cliquer((gauche + droite) // 2, y)
        try:
            code = self.console.wait(20)
        except subprocess.TimeoutExpired:
            self.fail(f"« Quitter » n'a pas fermé la console ({self.echec('quitter')()})")
        self.assertEqual(code, 0, "la console ne s'est pas terminée sans erreur")

        self.lancer()
        self.premier_login("identification-relance")
        gx, gy = self.g[:2]
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])
        # It keeps where its controller is and connects by itself: its
        # "Connexion" dialog comes, the account box empty.
        self.connexion("connexion-apres-relance", compte_propose=False)


if __name__ == "__main__":
    dans_un_reseau_a_soi()
    unittest.main(argv=sys.argv[:1], verbosity=2)
