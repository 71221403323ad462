#!/usr/bin/env python3
"""The controller's login when the controller goes, on an X server of its own
(Xvfb): the demonstration server started as scripts/run-console starts it
(with its controller), the console logged in with the demonstration
account, "Gestion des plannings" pointed at the server's controller and
logged in to through its "Connexion" dialog, as a person types it.

The server is killed (SIGKILL) and started again: the console finds it by
itself and asks the login again, its "Connexion" dialog drawn with
"Annuler" and "Valider" enabled, as they are (they came greyed, as they
were drawn while the first login ran), its area free of the red squares
of the connection page's gauge that may still move just under it for a
moment after it came. Any box "Information" that says
the network error of the lost controller meanwhile is closed with one
Return, which closes that box only.

The dialog filled in, the server is killed again: the dialog closes by
itself and a box says why (its heading "Connexion au contrôleur
interrompue"; nothing said it). One Return closes that box, and only it:
no other window follows (no "La saisie du mot de passe est obligatoire"
of a dialog validated by the same key). The server started again, the
dialog comes back by itself, its buttons enabled; Escape closes it.

Lost while the person looks at the server's tile, the controller's loss is
said once "Gestion des plannings" is chosen again: its box stands over the
tile's own page, painted (its title strip), not over a blank page that
still showed the server tile's explanation ("... vous devez le redémarrer
pour pouvoir le piloter.") beside the box.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_connexion_perdue.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (TUILE_DEMONSTRATION, TUILE_PLANNINGS, ScenarioPasAPas, attendre, clair, ecrire_png,  # noqa: E402
                     noir, pixel, port_libre, titre_de_boite)

if len(sys.argv) != 4:
    sys.exit("usage: test_console_connexion_perdue.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# In the dialog "Connexion", from its top left corner: the middles of the
# captions of "Annuler" and "Valider".
ANNULER, VALIDER = (261, 98), (338, 98)
CONNEXION = "Connexion"
INFORMATION = "^Information - "
# In the main window, from its top left corner: the caption of the title
# strip of the chosen tab's page (its first 140 pixels), and the middle of
# the explanation a tile out of reach shows in its page.
TITRE_DE_PAGE = (range(365, 505), range(114, 129))
EXPLICATION = range(380, 480)


def carre_de_jauge(c):
    """A pixel of the endless gauge's squares: red."""
    return c[0] > 200 and c[1] < 60 and c[2] < 60


class ConnexionPerdue(ScenarioPasAPas):
    SORTIES = SORTIES

    def setUp(self):
        super().setUp()
        self.tube = f"norvane-demonstration-connexion-perdue-{os.getpid()}"
        self.port_controleur = port_libre()

    def demarrer(self):
        self.serveur = self.demarrer_demonstration(SERVEUR, self.tube, self.port_controleur)

    def tuer(self):
        self.serveur.send_signal(signal.SIGKILL)
        self.serveur.wait(10)

    @staticmethod
    def bouton_actif(image, x, y, point):
        """The button's caption in black (enabled), not grey."""
        cx, cy = x + point[0], y + point[1]
        return sum(noir(pixel(image, xx, yy)) for xx in range(cx - 20, cx + 21) for yy in range(cy - 5, cy + 6)) >= 10

    def fermer_erreurs_reseau(self, texte):
        """The boxes "Information" of the network error of a lost controller,
        each closed with one Return once painted; each closes, and nothing
        else opens with it."""
        for fenetre in self.x.fenetres("--name", INFORMATION):
            try:
                bx, by, bl, bh = self.x.geometrie(fenetre)
            except AssertionError:
                continue

            def peint(image):
                # Its coloured title band and its light button row: painted
                # (a point in its text may fall on a letter). The box closes
                # by itself after a while: no waiting for it to be gone.
                return not clair(pixel(image, bx + bl - 20, by + 12)) and clair(pixel(image, bx + 30, by + bh - 20))

            self.capture_stable(self.nom(texte + "-erreur-reseau"), peint, 5, f"{texte} : le message ne s'est pas peint")
            avant = self.fenetres() - {fenetre}
            self.x.xdotool("key", "Return")
            attendre(lambda: fenetre not in self.fenetres(), 10,
                     lambda: f"{texte} : le message ne s'est pas fermé ({self.echec(texte + '-message-reste')()})")
            self.rien_d_autre(avant, texte)

    def rien_d_autre(self, avant, texte):
        """No window besides those of `avant` (and the next "Connexion" the
        console asks by itself) came with the Return that closed a box."""
        time.sleep(1)
        self.console_vivante(texte)
        nouvelles = {f for f in self.fenetres() - avant
                     if self.x.xdotool("getwindowname", f) not in ("norvane", CONNEXION)}
        if nouvelles:
            self.fail(f"{texte} : une fenêtre s'est ouverte avec le Retour qui fermait le message : "
                      f"{self.noms_des_fenetres()} ({self.echec(texte + '-retour-de-trop')()})")

    def sans_carres_de_jauge(self, texte, rectangle):
        """The second after the dialog came, picture after picture: its area
        never shows the red squares of the connection page's gauge, which
        may still move for a moment just under it (the page follows the
        connection a little later); without a window manager the dialog has
        no frame, and its background is the page's."""
        x, y, largeur, hauteur = rectangle
        fin = time.monotonic() + 1
        while time.monotonic() < fin:
            image = self.x.capture()
            rouges = [(xx, yy) for yy in range(y, min(y + hauteur, image[1]))
                      for xx in range(x, min(x + largeur, image[0])) if carre_de_jauge(pixel(image, xx, yy))]
            if rouges:
                chemin = os.path.join(self.SORTIES, self.nom(texte + "-jauge-sur-connexion") + ".png")
                ecrire_png(chemin, image)
                self.fail(f"{texte} : la jauge est dessinée sur le dialogue « Connexion » ({len(rouges)} points, "
                          f"dont {rouges[0]} ; capture : {chemin})")

    def connexion_redemandee(self, texte):
        """The console asks the login again by itself: its "Connexion"
        dialog, painted, both buttons enabled; the network errors said
        meanwhile closed. Its id and (x, y)."""
        def dialogue():
            if self.x.fenetres("--name", INFORMATION):
                self.fermer_erreurs_reseau(texte)
            fenetres = self.x.fenetres("--name", f"^{CONNEXION}$")
            return fenetres[-1] if fenetres else None

        fenetre = attendre(dialogue, 40, lambda: f"{texte} : la connexion n'est pas redemandée "
                                                 f"({self.noms_des_fenetres()}, {self.echec(texte + '-pas-redemandee')()})")
        x, y, largeur, hauteur = self.x.geometrie(fenetre)
        self.sans_carres_de_jauge(texte, (x, y, largeur, hauteur))
        image, chemin = self.capture_stable(self.nom(texte + "-connexion"), lambda i: clair(pixel(i, x + 250, y + 20)),
                                            20, f"{texte} : le dialogue « Connexion » ne s'est pas peint")
        for nom, point in (("Annuler", ANNULER), ("Valider", VALIDER)):
            if not self.bouton_actif(image, x, y, point):
                self.fail(f"{texte} : « {nom} » est dessiné grisé alors qu'il est actif (capture : {chemin})")
        return fenetre, (x, y)

    def test_la_connexion_perdue_est_dite_et_un_retour_ferme_une_boite(self):
        self.demarrer()
        self.lancer_console(CONSOLE)
        self.fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        # Logged in to the controller, as a person does it.
        self.plannings_vers_le_controleur(self.fenetre, gx, gy, self.port_controleur, "plannings")
        self.se_connecter_au_controleur(gx, gy)

        # The server restarted: the login asked again, its buttons as they are.
        self.tuer()
        self.demarrer()
        dialogue, (x, y) = self.connexion_redemandee("redemarrage")

        # Filled in, the server killed under it: the dialog goes, the reason is said.
        self.remplir_connexion(x, y)
        self.capture(self.nom("rempli"))
        self.tuer()
        attendre(lambda: self.console_vivante("serveur tué sous le dialogue") or dialogue not in self.fenetres(), 30,
                 lambda: f"le dialogue « Connexion » est resté ({self.echec('dialogue-reste')()})")

        def titre_et_texte(image, bx, by, blargeur):
            # A heading in black (a network error has none), text under it.
            texte = sum(noir(pixel(image, xx, yy)) for yy in range(by + 80, by + 91)
                        for xx in range(bx + 12, bx + blargeur - 12, 2))
            return titre_de_boite(image, bx, by, blargeur) and texte > 20

        def dite():
            trouvee = self.boite_information(titre_et_texte)
            return trouvee[0] if trouvee else None

        boite = attendre(lambda: self.console_vivante("après la perte") or dite(), 20,
                         lambda: f"la connexion interrompue n'est pas dite ({self.noms_des_fenetres()}, "
                                 f"{self.echec('pas-dite')()})")
        self.capture_stable(self.nom("connexion-interrompue"), lambda i: dite() is not None, 10,
                            "le message ne s'est pas peint")
        avant = self.fenetres() - {boite}
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.fenetres(), 10,
                 lambda: f"le message ne s'est pas fermé ({self.echec('message-reste')()})")
        self.rien_d_autre(avant, "connexion-interrompue")
        self.capture(self.nom("message-ferme"))

        # The server back: the login asked again by itself; Escape closes it.
        self.demarrer()
        dialogue, _ = self.connexion_redemandee("retour")
        self.x.xdotool("key", "Escape")
        attendre(lambda: dialogue not in self.fenetres(), 10,
                 lambda: f"Échap n'a pas fermé « Connexion » ({self.echec('echap')()})")
        self.console_vivante("à la fin")

    def test_la_perte_dite_au_retour_sur_la_tuile_couvre_sa_propre_page(self):
        self.demarrer()
        self.lancer_console(CONSOLE)
        self.fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()
        self.plannings_vers_le_controleur(self.fenetre, gx, gy, self.port_controleur, "plannings")
        self.se_connecter_au_controleur(gx, gy)

        # On the server's tile, the server killed: its tile explains it is stopped.
        self.cliquer(gx + TUILE_DEMONSTRATION[0], gy + TUILE_DEMONSTRATION[1])
        self.capture_stable(self.nom("tuile-serveur"),
                            lambda i: clair(pixel(i, gx + 8, gy + TUILE_DEMONSTRATION[1])),
                            20, "la tuile du serveur n'a pas été choisie")
        self.tuer()

        def explication(image):
            return sum(noir(pixel(image, xx, yy)) for yy in range(gy + EXPLICATION.start, gy + EXPLICATION.stop)
                       for xx in range(gx + 380, gx + largeur - 20, 2)) >= 50

        self.capture_stable(self.nom("serveur-arrete"), explication, 30,
                            "la tuile du serveur n'explique pas qu'il est arrêté")

        # Back on "Gestion des plannings": the loss said over its own page.
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])

        def peinte(image, bx, by, blargeur):
            return not clair(pixel(image, bx + blargeur - 20, by + 12)) and clair(pixel(image, bx + 30, by + 40))

        boite = attendre(lambda: self.console_vivante("retour sur la tuile") or self.boite_information(peinte), 30,
                         lambda: f"la perte du contrôleur n'est pas dite ({self.noms_des_fenetres()}, "
                                 f"{self.echec('perte-pas-dite')()})")[0]
        bx, by, bl, bh = self.x.geometrie(boite)
        image, chemin = self.capture_stable(self.nom("perte-sur-la-page"), lambda i: True, 10,
                                            "le message ne s'est pas peint")
        beside = sum(noir(pixel(image, xx, yy)) for yy in range(by, by + bh)
                     for xx in range(bx + bl + 4, gx + largeur - 16))
        self.assertLess(beside, 10, f"à côté du message, la page montre encore le texte de l'autre tuile "
                                    f"(capture : {chemin})")
        titre = sum(noir(pixel(image, gx + xx, gy + yy)) for xx in TITRE_DE_PAGE[0] for yy in TITRE_DE_PAGE[1])
        self.assertGreaterEqual(titre, 20, f"sous le message, la page de la tuile n'est pas peinte (capture : {chemin})")
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.fenetres(), 10,
                 lambda: f"le message ne s'est pas fermé ({self.echec('message-reste')()})")
        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
