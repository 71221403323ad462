#!/usr/bin/env python3
"""The controller client's "Se connecter" clicked once, as a person gives it,
on an X server of its own (Xvfb) against the demonstration server playing
the controller; each click must ask the login ("Connexion"):

1. The banner's "Se connecter", right after the box saying the
   identification failed is closed (with Return, or with a click on its "Fermer").
2. The connection tab's "Se connecter", right after the controller's
   address typed and Return (Return goes on to the port's in-place edit,
   which is still open when the person clicks), the button held down a
   moment as a person's click lasts: the click ends the edit and is handed
   on to the button once the edit has returned, before the button is let go.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_clics_connexion.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_clics_connexion.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# From the main window's top right corner: the banner's action button.
BOUTON_BANNIERE = (-67, 71)


def largeur_du_libelle(image, droite, haut):
    """The width of the banner button's caption (its longest run of dark
    columns, a word's space included), the window's top right corner being
    (droite, haut); 0 while the button shows nothing."""
    y0, y1 = haut + BOUTON_BANNIERE[1] - 4, haut + BOUTON_BANNIERE[1] + 5
    colonnes = [x for x in range(droite - 260, droite - 6) if any(max(pixel(image, x, y)) < 90 for y in range(y0, y1))]
    meilleure, debut, precedente = 0, None, None
    for x in colonnes + [None]:
        if x is not None and precedente is not None and x - precedente <= 8:
            precedente = x
            continue
        if debut is not None:
            meilleure = max(meilleure, precedente - debut + 1)
        debut = precedente = x
    return meilleure


class ClicsDeConnexion(ScenarioSurEcranX):
    SORTIES = SORTIES

    def cliquer(self, x, y, fois=1):
        # "mousemove --sync" waits for a move: the pointer starts one pixel aside.
        self.x.xdotool("mousemove", str(x + 1), str(y + 1))
        super().cliquer(x, y, fois)

    def cliquer_en_appuyant(self, x, y):
        """A click whose button stays down a moment (a person's lasts a
        tenth of a second or more; xdotool's alone, a few milliseconds)."""
        self.x.xdotool("mousemove", str(x + 1), str(y + 1))
        self.x.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
        time.sleep(0.3)
        self.x.xdotool("mouseup", "1")

    # From the bottom right corner of the box saying the identification failed: its "Fermer".
    FERMER_DE_LA_BOITE = (-46, -19)

    def echec(self, nom):
        return lambda: f"capture : {self.capture(nom)[1]}"

    def console_sur_le_controleur_sans_login(self):
        """The demonstration server as the controller over TCP and the console
        on "Connexion au contrôleur", not yet asked to connect. The main
        window's geometry; the server's TCP port in self.port."""
        serveur = subprocess.Popen([SERVEUR, "--tube", f"norvane-demonstration-clics-{os.getpid()}", "--port-tcp",
                                    "0", "--port-udp", "0", "--sans-annonce", "--genre-tcp", "controleur"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(serveur)
        annonce = lire_ligne(serveur.stdout, 30)
        self.assertTrue(annonce.startswith("PRET ") and len(annonce.split()) == 5,
                        f"le serveur de démonstration n'écoute pas en TCP : {annonce!r}")
        self.port = annonce.split()[4]
        journal = open(os.path.join(self.SORTIES, "console.log"), "ab")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([CONSOLE], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))
        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()

        self.choisir_connexion_au_controleur(fenetre, gx, gy, "1-connexion-au-controleur")
        return gx, gy, largeur, hauteur

    def connexion_demandee(self, echec):
        """The controller's "Connexion" dialog once it shows."""
        return self.fenetre_nommee("Connexion", 20, echec)[0]

    def test_se_connecter_du_bandeau_apres_l_echec_ferme_par_entree(self):
        self.bandeau_apres_l_echec("entree")

    def test_se_connecter_du_bandeau_apres_l_echec_ferme_par_ok(self):
        self.bandeau_apres_l_echec("clic-sur-ok")

    def bandeau_apres_l_echec(self, maniere):
        gx, gy, largeur, _ = self.console_sur_le_controleur_sans_login()
        self.cliquer(gx + self.ADRESSE_CONTROLEUR[0], gy + self.ADRESSE_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("127.0.0.1")
        self.cliquer(gx + self.PORT_CONTROLEUR[0], gy + self.PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper(self.port)
        self.x.xdotool("key", "Tab")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        # A wrong password: the failed identification is said in a box.
        dialogue = self.connexion_demandee(f"2-{maniere}-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("gestionnaire")
        self.x.xdotool("key", "Tab")
        self.taper("faux")
        self.x.xdotool("key", "Return")
        boite = attendre(lambda: self.x.fenetres("--name", "^Information"), 20,
                         lambda: f"l'échec de l'identification n'est pas dit ({self.echec(f'2-{maniere}-echec-pas-de-message')()})")[0]
        self.sans_fenetre("Connexion", 10, f"2-{maniere}-echec-connexion-restee")
        self.capture(f"2-{maniere}-echec-de-l-identification")
        if maniere == "entree":
            self.x.xdotool("windowactivate", "--sync", boite)
            self.x.xdotool("key", "Return")
        else:
            bx, by, bl, bh = self.x.geometrie(boite)
            x, y = bx + bl + self.FERMER_DE_LA_BOITE[0], by + bh + self.FERMER_DE_LA_BOITE[1]
            self.x.xdotool("mousemove", "--sync", str(x + 1), str(y + 1))
            self.capture(f"2-{maniere}-sur-fermer")
            self.cliquer(x, y)
        attendre(lambda: boite not in self.x.fenetres("--name", "^Information"), 10,
                 lambda: f"la boîte ne s'est pas fermée ({self.echec(f'2-{maniere}-echec-boite-restee')()})")
        # The banner's "Se connecter", drawn, clicked once right away.
        droite = gx + largeur
        self.capture_stable(f"2-{maniere}-se-connecter", lambda i: 0 < largeur_du_libelle(i, droite, gy), 10,
                            "le bouton « Se connecter » du bandeau ne s'affiche pas", identiques=False)
        self.cliquer(droite + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        self.connexion_demandee(f"2-{maniere}-echec-clic-perdu")
        self.capture(f"2-{maniere}-connexion-redemandee")

    def test_se_connecter_de_l_onglet_apres_l_adresse_et_entree(self):
        gx, gy, _, _ = self.console_sur_le_controleur_sans_login()
        self.cliquer(gx + self.PORT_CONTROLEUR[0], gy + self.PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper(self.port)
        self.x.xdotool("key", "Tab")
        self.cliquer(gx + self.ADRESSE_CONTROLEUR[0], gy + self.ADRESSE_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("127.0.0.1")
        self.x.xdotool("key", "Return")
        self.capture("3-adresse-et-entree")
        self.cliquer_en_appuyant(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        self.connexion_demandee("3-echec-clic-perdu")
        self.capture("3-connexion-demandee")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
