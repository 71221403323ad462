#!/usr/bin/env python3
"""The demonstration server stopped and started again from its tile, then
stopped from it once more, on an X server of its own (Xvfb): the server
started as scripts/run-console starts it (its data server and its
controller), the console logged in with the demonstration account, its web
service connected by the banner's "Se connecter" (its base published).

1. "Fichier" > "Arrêter l'application Service web TESSARO": the server ends.
2. "Fichier" > "Démarrer le service Windows du Service Web": the console's
   service manager runs it again; it publishes its base again by itself (it
   keeps that it was published); the console asks its login again (the
   account kept: the password alone).
3. "Fichier" offers "Arrêter le service Windows du Service Web", enabled,
   while the base is published (greyed, nothing in the console stopped the
   server any more); clicked once, the service and its server stop, and the
   entry reads "Démarrer le service Windows du Service Web" again.

One action per step, never repeated. The screenshots are kept in
OUTPUT_FOLDER (under the build folder).

    test_console_service_relance.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (MENU_FICHIER, EtatDeLaDemonstration, MenusSurEcranX, ScenarioPasAPas, attendre,  # noqa: E402
                     clair, pixel, port_libre)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_service_relance.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

from test_console_clics_bandeau import BOUTON_BANNIERE, arreter_affiche, largeur_du_libelle  # noqa: E402

# The tab's content, from the main window's top left corner.
CONTENU = (362, 106, 1105, 745)


class LeServiceRelanceSArreteDepuisSaTuile(EtatDeLaDemonstration, MenusSurEcranX, ScenarioPasAPas):
    SORTIES = SORTIES

    def legende_banniere(self, image):
        gx, gy, largeur, _ = self.g
        return largeur_du_libelle(image, gx + largeur, gy)

    def fichier(self, texte, entrees):
        """"Fichier" opened once, its `entrees` entries painted: the menu's
        window, its entries (middle row, enabled, left, right) and the
        picture's path. The pointer moved off the menu first (an entry under
        it is drawn hovered)."""
        gx, gy = self.g[:2]
        avant = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], 10, self.echec(texte + "-menu"))
        rectangle = self.x.geometrie(menu)
        self.x.xdotool("mousemove", str(gx + 20), str(gy + 600))
        image, chemin = self.capture_stable(self.nom(texte), lambda i: len(self.articles(i, rectangle)) == entrees,
                                            10, f"« Fichier » n'a pas ses {entrees} entrées")
        return menu, self.articles(image, rectangle), chemin

    def test_le_service_demarre_depuis_la_tuile_s_arrete_depuis_elle(self):
        tube = f"norvane-demonstration-service-relance-{os.getpid()}"
        # Whatever happens, the server the console's service manager started goes with the test.
        self.addCleanup(lambda: subprocess.run([SERVEUR, "--service-arreter", "--tube", tube], env=self.env,
                                               stdin=subprocess.DEVNULL, capture_output=True, timeout=30))
        serveur = self.demarrer_demonstration(SERVEUR, tube, port_libre())
        self.lancer_console(CONSOLE)
        self.fenetre, _ = self.fenetre_apres_identification()
        gx, gy, largeur, _ = self.g

        # Its web service connected: its base published.
        self.capture_stable(self.nom("se-connecter"), lambda i: 0 < self.legende_banniere(i) <= 92, 20,
                            "le bouton « Se connecter » du bandeau ne s'est pas affiché")
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        self.identification("se-connecter-identification")
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 20, self.echec("pas-publiee"))
        self.capture_stable(self.nom("publiee"), lambda i: arreter_affiche(self.legende_banniere(i)), 20,
                            "le bandeau ne propose pas « Arrêter la publication »")

        # 1. "Arrêter l'application ...": its first entry, above the service's and "Quitter".
        x0, y0, x1, y1 = CONTENU
        contenu = (gx + x0, gy + y0, x1 - x0, y1 - y0)
        en_service = self.zone(self.x.capture(), contenu)
        _, articles, chemin = self.fichier("fichier-en-service", 3)
        y, actif, gauche, droite = articles[0]
        self.assertTrue(actif, f"« Arrêter l'application ... » est grisée (capture : {chemin})")
        self.cliquer((gauche + droite) // 2, y)
        try:
            self.assertEqual(serveur.wait(20), 0, "le serveur de démonstration ne s'est pas arrêté proprement")
        except subprocess.TimeoutExpired:
            self.fail(f"« Arrêter l'application » n'a pas arrêté le serveur ({self.echec('pas-arrete')()})")
        self.capture_stable(self.nom("arrete"),
                            lambda i: self.part_identique(self.zone(i, contenu), en_service) < 0.98, 30,
                            "la console ne montre pas le serveur arrêté")

        # 2. "Démarrer le service Windows du Service Web", enabled: the service runs it again.
        _, articles, chemin = self.fichier("fichier-arrete", 2)
        y, actif, gauche, droite = articles[0]
        self.assertTrue(actif, f"« Démarrer le service Windows du Service Web » est grisée (capture : {chemin})")
        self.cliquer((gauche + droite) // 2, y)
        attendre(lambda: self.journal_du_serveur().count("Serveur démarré") == 2, 40, self.echec("pas-redemarre"))
        # It publishes again by itself; the console asks its login again.
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 30, self.echec("pas-republiee"))
        self.identification("relance-identification", None)
        self.capture_stable(self.nom("relance-publiee"), lambda i: arreter_affiche(self.legende_banniere(i)), 30,
                            "le serveur relancé n'est pas montré publié")

        # 3. Its "Fichier": the service's stop, enabled; clicked, the server stops.
        arrets = self.journal_du_serveur().count("Serveur arrêté")
        publie = self.zone(self.x.capture(), contenu)
        _, articles, chemin = self.fichier("fichier-service", 2)
        y, actif, gauche, droite = articles[0]
        self.assertTrue(actif, f"« Arrêter le service Windows du Service Web » est grisée (capture : {chemin})")
        self.cliquer((gauche + droite) // 2, y)
        attendre(lambda: self.journal_du_serveur().count("Serveur arrêté") > arrets, 30,
                 self.echec("service-pas-arrete"))
        self.capture_stable(self.nom("service-arrete"),
                            lambda i: self.part_identique(self.zone(i, contenu), publie) < 0.98, 30,
                            "la console ne montre pas le serveur arrêté")
        # The tile offers to start it again.
        menu, articles, chemin = self.fichier("fichier-service-arrete", 2)
        self.assertTrue(articles[0][1], f"« Démarrer le service ... » est grisée (capture : {chemin})")
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10, self.echec("fichier-final-reste"))
        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
