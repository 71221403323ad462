#!/usr/bin/env python3
"""The page "Administration à distance" of the demonstration server, on an
X server of its own (Xvfb), as a person meets it: the demonstration server
started as scripts/run-console starts it, the console logged in with the
demonstration account, the tab clicked.

Remote administration forbidden ("Autoriser l'administration à distance"
unticked, as the demonstration starts), the grid of blocks takes no click:
its row "Ajouter un bloc d'adresses IP" is drawn disabled (its caption grey,
nothing of it in black). A click and a double click on it open nothing:
the box is then ticked (a click), which the console takes in order after
them, and no other window has come meanwhile. Ticked, the row is drawn
active (its caption in black), and one click on it opens "Saisie des
adresses IP", which Escape closes. The whole screen is pictured at each
step.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_administration_distance.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (AJOUTER_BLOC_IP, AUTORISER, LIBELLE_AJOUTER_BLOC_IP, ScenarioPasAPas,  # noqa: E402
                     clair, encre, noir, pixel)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_administration_distance.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]


class AjouterUnBlocDAdressesSousX(ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        # Qt keeps its own files under HOME: the test's root, not the user's.
        self.env["HOME"] = self.racine.name

    def legende(self, image):
        """The pixels of the caption "Ajouter un bloc d'adresses IP": how
        many are black, how many are ink at all (black or grey)."""
        gx, gy = self.g[:2]
        y = gy + AJOUTER_BLOC_IP[1]
        pixels = [pixel(image, gx + x, yy) for x in LIBELLE_AJOUTER_BLOC_IP for yy in range(y - 6, y + 7)]
        return sum(noir(c) for c in pixels), sum(encre(c) for c in pixels)

    def test_la_ligne_d_ajout_se_dessine_inactive_tant_que_l_administration_est_interdite(self):
        self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-distance-{os.getpid()}")
        self.lancer_console(CONSOLE)
        self.fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # Forbidden: the row drawn disabled, its caption there but grey.
        image = self.administration_a_distance("interdite")
        self.assertFalse(self.administration_autorisee(image),
                         "la démonstration commence avec l'administration à distance autorisée")
        noirs, traces = self.legende(image)
        chemin = self.capture(self.nom("ligne-d-ajout-inactive"))[1]
        self.assertGreater(traces, 40, f"la ligne « Ajouter un bloc d'adresses IP » n'est pas là ({chemin})")
        self.assertEqual(noirs, 0, f"la ligne « Ajouter un bloc d'adresses IP » est dessinée active ({chemin})")

        # A click, then a double click on it; then the box ticked.
        avant = self.fenetres()
        self.cliquer(gx + AJOUTER_BLOC_IP[0], gy + AJOUTER_BLOC_IP[1])
        self.cliquer(gx + AJOUTER_BLOC_IP[0], gy + AJOUTER_BLOC_IP[1], 2)
        self.cliquer(gx + AUTORISER[0], gy + AUTORISER[1])
        self.capture_stable(self.nom("autorisee"),
                            lambda i: self.administration_autorisee(i) and self.legende(i)[0] > 20, 20,
                            "cochée, « Autoriser l'administration à distance » ne rend pas la ligne d'ajout active")
        self.assertEqual(self.fenetres(), avant,
                         f"un clic sur la ligne inactive a ouvert une fenêtre ({self.noms_des_fenetres()})")

        # Allowed: one click opens the dialog, Escape closes it.
        self.cliquer(gx + AJOUTER_BLOC_IP[0], gy + AJOUTER_BLOC_IP[1])
        dialogue, (x, y, _, _) = self.fenetre_nommee("Saisie des adresses IP", 20, self.nom("echec-dialogue"))
        self.capture_stable(self.nom("saisie-des-adresses-ip"), lambda i: clair(pixel(i, x + 159, y + 92)), 20,
                            "le dialogue « Saisie des adresses IP » ne s'est pas peint")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.x.xdotool("key", "Escape")
        self.sans_fenetre("Saisie des adresses IP", 20, self.nom("echec-dialogue-reste"))
        self.console_vivante("fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
