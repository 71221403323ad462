#!/usr/bin/env python3
"""Another tile chosen while a page's call to its server still waits, on an X
server of its own (Xvfb): the demonstration server started as
scripts/run-console starts it (with its controller), the console logged in
with the demonstration account, "Gestion des plannings" pointed at the
server's controller and logged in to, "Utilisateurs du réseau" ›
"Profils d'utilisation" shown, the profile "Enseignants" chosen.

The server stops answering (SIGSTOP, its connections stay open); the box of
the right "Accéder aux plannings" is clicked: the call that records it waits
(at most the calls' maximum wait, 30 seconds), its wait form shows. The
windows are not disabled meanwhile: the person clicks the tile "Serveur de
démonstration", then "Interrompre" on the wait form, once each.

The page of the rights list that was clicked goes with the tile it belonged
to while its call still waits under it: the console must keep it until
that call has returned (it crashed there, the page freed under its list's
click). "Interrompre" ends the whole wait, not only the tile's call: the
right's call below it ends at once too, the server still silent, and the
console says that the right could not be recorded ("Modification
impossible !", the reason read "Appel interrompu sur demande de
l'utilisateur", not the maximum wait's "La durée d'exécution maximale est
dépassée." of a call that went on waiting). The server answers again then
(SIGCONT), the message is closed (Return), and the tile "Serveur de
démonstration" is the chosen one, its page "Paramètres de connexion" shown.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_tuile_pendant_un_appel.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (ONGLET_UTILISATEURS_DU_RESEAU, ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y,  # noqa: E402
                     TUILE_DEMONSTRATION, ScenarioPasAPas, attendre, clair, noir, pixel, port_libre, raison_courte)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_tuile_pendant_un_appel.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# Places in the main window (from its top left corner) at 96 PPI, besides
# those ecran_x knows: the page "Profils d'utilisation" of "Utilisateurs du
# réseau" (in "Gestion des plannings"), the name of its profile
# "Enseignants" (third row) and, once it is chosen, the middle of the box of
# its first right "Accéder aux plannings", which "Enseignants" does not hold.
PAGE_PROFILS = (525, 119)
PROFIL_ENSEIGNANTS = (402, 269)
DROIT_PLANNINGS = (805, 200)
# On the page "Paramètres de connexion" of "Serveur de démonstration": the
# start of its caption "Connexion directe au serveur".
CONNEXION_DIRECTE = (374, 150)


class TuileChoisiePendantUnAppel(ScenarioPasAPas):
    SORTIES = SORTIES

    def droit_coche(self, image):
        """The box of "Accéder aux plannings" shows its tick."""
        gx, gy = self.g[:2]
        x, y = gx + DROIT_PLANNINGS[0], gy + DROIT_PLANNINGS[1]
        return sum(not clair(pixel(image, xx, yy)) for xx in range(x - 4, x + 5) for yy in range(y - 4, y + 5)) >= 5

    def tuile_choisie(self, image, tuile):
        """The tile's background is the selection's (white)."""
        gx, gy = self.g[:2]
        return clair(pixel(image, gx + 10, gy + tuile[1]))

    def test_tuile_choisie_pendant_l_appel_d_une_page(self):
        port_controleur = port_libre()
        serveur = self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-tuile-{os.getpid()}", port_controleur)
        self.lancer_console(CONSOLE)
        fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # "Gestion des plannings" pointed at the server's controller, logged in.
        self.plannings_vers_le_controleur(fenetre, gx, gy, port_controleur, "plannings")
        self.se_connecter_au_controleur(gx, gy)

        # "Utilisateurs du réseau" › "Profils d'utilisation", "Enseignants" chosen.
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + ONGLET_UTILISATEURS_DU_RESEAU * PAS_ONGLETS)
        self.capture_stable(self.nom("utilisateurs"), lambda i: len(self.lignes(i, gx, gy)) > 2, 30,
                            "la liste des utilisateurs ne s'est pas affichée")
        self.cliquer(gx + PAGE_PROFILS[0], gy + PAGE_PROFILS[1])
        px, py = gx + PROFIL_ENSEIGNANTS[0], gy + PROFIL_ENSEIGNANTS[1]
        self.capture_stable(self.nom("profils"), lambda i: any(noir(pixel(i, xx, py)) for xx in range(px - 20, px + 40)),
                            20, "la page « Profils d'utilisation » ne s'est pas affichée")
        self.cliquer(px, py)
        dx, dy = gx + DROIT_PLANNINGS[0], gy + DROIT_PLANNINGS[1]

        def droits(image):
            legende = sum(noir(pixel(image, xx, dy)) for xx in range(dx + 20, dx + 100))
            return legende >= 5 and not self.droit_coche(image)

        self.capture_stable(self.nom("droits"), droits, 20,
                            "les autorisations d'« Enseignants » ne se sont pas affichées sans « Accéder aux plannings »")

        # The server stops answering; the right is ticked: its call waits.
        serveur.send_signal(signal.SIGSTOP)
        self.cliquer(dx, dy)
        self.x.xdotool("mousemove", str(dx + 200), str(dy + 300))
        self.capture_stable(self.nom("en-attente"), self.droit_coche, 10,
                            "le clic sur « Accéder aux plannings » ne s'est pas vu")

        # The other tile, during the call.
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        self.capture(self.nom("tuile-cliquee"))
        self.cliquer_interrompre(20)
        self.capture(self.nom("interrompu"))
        self.console_vivante("après « Interrompre »")

        # The right's call below ends with the interruption, the server
        # still silent: the person is told at once, not at its maximum wait.
        fenetre_info = attendre(lambda: self.console_vivante("après « Interrompre »") or
                                self.x.fenetres("--name", "^Information - "), 20,
                                lambda: f"l'échec de l'appel n'est pas dit ({self.noms_des_fenetres()}, "
                                        f"{self.echec('pas-dit')()})")[-1]
        self.capture(self.nom("appel-termine"))
        # The server answers again then (the reason is said already): the
        # calls the console makes meanwhile end, no wait form comes over it.
        serveur.send_signal(signal.SIGCONT)
        attendre(lambda: self.console_vivante("après l'appel") or not self.formes_d_attente(), 20,
                 lambda: f"une fiche d'attente reste ({self.echec('attente-restee')()})")
        bx, by, blargeur, _ = self.x.geometrie(fenetre_info)

        # The heading "Modification impossible !" in black, one short line
        # of text under it: the reason.
        image, chemin = self.capture_stable(self.nom("modification-impossible"),
                                            lambda i: raison_courte(i, bx, by, blargeur), 20,
                                            "le message « Modification impossible ! » ne s'est pas peint")
        premier_mot = self.premier_mot(image, bx + 12, bx + blargeur - 12, by + 80, by + 91)
        # "Appel" (interrupted) is some 30 pixels wide, "La" (the maximum
        # wait) some 11.
        if premier_mot < 20:
            self.fail(f"la raison dite n'est pas l'interruption (premier mot de {premier_mot} pixels : "
                      f"l'appel a attendu sa durée maximale ; capture : {chemin})")
        self.x.xdotool("key", "Return")
        attendre(lambda: fenetre_info not in self.fenetres(), 10,
                 lambda: f"le message ne s'est pas fermé ({self.echec('message-reste')()})")

        # The tile clicked is the chosen one and shows its page
        # "Paramètres de connexion" ("Connexion directe au serveur").
        cx, cy = gx + CONNEXION_DIRECTE[0], gy + CONNEXION_DIRECTE[1]

        def page_de_la_tuile(image):
            legende = sum(noir(pixel(image, xx, yy)) for xx in range(cx, cx + 150) for yy in range(cy - 5, cy + 6))
            return self.tuile_choisie(image, TUILE_DEMONSTRATION) and legende >= 40

        self.capture_stable(self.nom("page-de-la-tuile"), page_de_la_tuile, 20,
                            "la tuile « Serveur de démonstration » ne montre pas sa page")
        self.console_vivante("à la fin")

    @staticmethod
    def premier_mot(image, x0, x1, y0, y1):
        """The width of the first word of a line of text: from its first
        inked column to the first gap of three clear columns."""
        colonnes = [any(noir(pixel(image, xx, yy)) for yy in range(y0, y1)) for xx in range(x0, x1)]
        if True not in colonnes:
            return 0
        debut = colonnes.index(True)
        fin = debut
        while fin < len(colonnes) and any(colonnes[fin:fin + 3]):
            fin += 1
        return fin - debut

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
