#!/usr/bin/env python3
"""A server that goes while a window or an in-place edit of its tab
"Paramètres de publication" is open, on an X server of its own (Xvfb): the
demonstration server started as console-serveur-perdu starts it, the
console logged in to it as a user of its base who administers its data
server (claire.martin; the settings of `demo` are greyed); its web service
connected to its controller ("Se connecter" in the banner, the same account
given to "Identification"), which publishes the base, then the publication
stopped ("Arrêter la publication" clicked once): only then are the
settings open to change. Each time the page shows, its fields are white
and "Ouvrir dans un navigateur" greyed (it opens a publication in service
only).

For each case of the table below, opened as a person opens it: the button
"Réserver le préfixe d'URL ...", its window "Configuration du serveur
HTTP" and over it the message that the prefix is reserved ("... est
maintenant réservé", "... est déjà réservé" the next times), either that
message closed first (Return) or left open; or the in-place edit of "Port
d'écoute" (the TCP port's editor), "Racine", "Adresse publique" or
"Rejeter les messages de plus de" (the text editor), a text typed in it
and seen there. The server is killed (SIGKILL) underneath, then the person
answers it (the window's or the message's "Fermer" clicked; an edit
validated by a click beside it) or cancels it (Escape), once: each editor
validated and cancelled at least once. Three times the person does not
answer ("-retour": the window; the file chooser "Assistant Importation de
certificat" three windows deep, from the window's "Liaisons avec les
certificats", "Lancer l'assistant...", "Parcourir..."; the size's edit):
the console ends them itself, and a Return pressed a moment later reaches
the main window, where it must open nothing. The checks are those of console-serveur-perdu: no crash, no
hang, no window left over, no raw error (no box comes); the tile's tabs
greyed, and a click on the main window afterwards reaches a live console.
The server is started again before the next case and logged in to when
the console asks; its kept state brings its web service back connected
and the publication as it was (stopped; were it published, the banner's
button would stop it, once).

"Adresse IP" and "Nom" have no case: a web service connected to its
controller is a publication in use, whose address and machine name are no
longer changed (a click there opens no edit).

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_serveur_perdu_publication.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
if len(sys.argv) != 4:
    sys.exit("usage: test_console_serveur_perdu_publication.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
import test_console_serveur_perdu as perdu  # noqa: E402
from ecran_x import EtatDeLaDemonstration, attendre, clair, encre, noir, pixel  # noqa: E402
from test_console_clics_bandeau import (BOUTON_BANNIERE, arreter_affiche, largeur_du_libelle,  # noqa: E402
                                        publier_affiche)

# A user of the server's base, an administrator of its data server: the
# publication's settings are his to change.
COMPTE, MOT_DE_PASSE = "claire.martin", "demonstration"

ONGLET_PUBLICATION = 1
# On "Paramètres de publication", from the main window's top left corner
# (96 PPI): the button "Réserver le préfixe d'URL ...", the fields (a click
# there opens their in-place edit), a place of the page with nothing on it
# (a click there ends an edit, validating it), and the caption of "Ouvrir
# dans un navigateur" (from its left to its right, on its middle row).
RESERVER = (516, 169)
ADRESSE_IP = (594, 226)
PORT_ECOUTE = (525, 251)
RACINE = (594, 303)
ADRESSE_PUBLIQUE = (655, 384)
TAILLE_LIMITE = (608, 465)
A_COTE = (800, 650)
NAVIGATEUR = (845, 965, 384)
# A place inside the field "Port d'écoute" right of its text.
FOND_PORT = (545, 251)
# In the window "Configuration du serveur HTTP", from its bottom right
# corner: its one button, "Fermer".
FERMER = (-44, -21)
CONFIGURATION_HTTP = "Configuration du serveur HTTP"
# The message over it ("Le préfixe d'URL ... est maintenant réservé"), its
# "Fermer" from its bottom right corner.
INFORMATION = "Information - .+"
FERMER_MESSAGE = (-45, -18)
# The window's tab "Liaisons avec les certificats" and on it "Lancer
# l'assistant...", from the window's top left corner; on the first page of
# the assistant it opens ("Import de certificats"), from its top left
# corner, "Parcourir...": the file chooser "Assistant Importation de
# certificat".
LIAISONS = (207, 8)
LANCER_ASSISTANT = (700, 259)
ASSISTANT = "Import de certificats"
PARCOURIR = (426, 73)
CHOIX_DU_FICHIER = "Assistant Importation de certificat"
# Its "Annuler", from its bottom right corner.
ANNULER_CHOIX = (-43, -22)


def legende_noire(image, x, y):
    """A button's caption drawn about (x, y), in black: painted and enabled."""
    return sum(noir(pixel(image, xx, yy)) for xx in range(x - 18, x + 19) for yy in range(y - 4, y + 5)) >= 10


def edition(point, saisie):
    """A field clicked: its in-place edit, its text replaced by `saisie`,
    seen in the field (it differs from what the field showed before)."""
    def ouvrir(self, texte):
        gx, gy = self.g[:2]
        x, y = gx + point[0], gy + point[1]

        def champ(image):
            return [image[2][yy][3 * (x - 60):3 * (x + 60)] for yy in range(y - 6, y + 7)]

        avant = champ(self.x.capture())
        self.cliquer(x, y)
        time.sleep(0.5)
        self.x.xdotool("key", "ctrl+a")
        self.taper(saisie)
        self.capture_stable(self.nom(texte + "-saisie"), lambda i: champ(i) != avant, 10,
                            f"{texte} : la saisie sur place ne s'est pas ouverte", identiques=False)
        return None
    return ouvrir


class PublicationPerdue(EtatDeLaDemonstration, perdu.ServeurPerduSousUnDialogue):

    # ---- The way to the settings.

    def bouton_banniere(self):
        gx, gy, largeur, _ = self.g
        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])

    def legende_banniere(self, image):
        gx, gy, largeur, _ = self.g
        return largeur_du_libelle(image, gx + largeur, gy)

    def publiee_puis_arretee(self, texte):
        """"Se connecter" in the banner, the account given: the base
        published; then "Arrêter la publication" clicked."""
        self.capture_stable(self.nom(texte + "-se-connecter"), lambda i: 0 < self.legende_banniere(i) <= 92, 20,
                            f"{texte} : le bouton « Se connecter » du bandeau ne s'est pas affiché")
        self.bouton_banniere()
        self.identification(texte + "-controleur", COMPTE, MOT_DE_PASSE)
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 15,
                 lambda: f"{texte} : la base n'a pas été publiée à la connexion ({self.echec(texte + '-publication')()})")
        self.arreter(texte)

    def arreter(self, texte):
        """The banner's "Arrêter la publication" clicked once it shows."""
        self.capture_stable(self.nom(texte + "-publiee"), lambda i: arreter_affiche(self.legende_banniere(i)), 20,
                            f"{texte} : le bandeau ne propose pas « Arrêter la publication »")
        self.bouton_banniere()
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "0", 15,
                 lambda: f"{texte} : la publication ne s'est pas arrêtée ({self.echec(texte + '-arret')()})")

    def page_modifiable(self, image):
        """The page "Paramètres de publication" shown, its fields open to
        change (white), "Ouvrir dans un navigateur" greyed (its caption in
        grey ink, none black), the banner offering "Publier la base"."""
        gx, gy = self.g[:2]
        x0, x1, y = NAVIGATEUR
        legende = [pixel(image, gx + x, gy + yy) for x in range(x0, x1) for yy in range(y - 5, y + 6)]
        return (all(clair(pixel(image, gx + x, gy + y)) for x, y in (FOND_PORT, ADRESSE_IP, ADRESSE_PUBLIQUE))
                and sum(encre(c) for c in legende) >= 80 and not any(noir(c) for c in legende)
                and publier_affiche(self.legende_banniere(image)))

    def page_publication(self, texte):
        self.onglet(ONGLET_PUBLICATION, texte + "-onglet")
        self.capture_stable(self.nom(texte + "-parametres"), self.page_modifiable, 20,
                            f"{texte} : les paramètres de publication ne sont pas modifiables, ou « Ouvrir dans un "
                            f"navigateur » n'est pas grisé")

    def revenu(self, texte):
        """The server again, its publication stopped, the page shown."""
        self.serveur_revenu(texte, COMPTE, MOT_DE_PASSE)
        publie = attendre(lambda: self.etat("PUBLICATION/PUBLIE"), 15, f"{texte} : l'état du serveur est illisible")
        if publie == "1":
            self.arreter(texte)
        self.page_publication(texte)

    # ---- The window and the edits, opened as a person opens them.

    def message_de_reservation(self, texte):
        """"Réserver le préfixe d'URL ..." clicked: its window, and over it
        the message that the prefix is reserved (the window reserves it as
        it opens: "... est maintenant réservé", then "... est déjà
        réservé"). The message's id."""
        gx, gy = self.g[:2]
        self.cliquer(gx + RESERVER[0], gy + RESERVER[1])
        self.fenetre_nommee(CONFIGURATION_HTTP, 20, self.nom(texte + "-echec-fenetre"))
        message, (x, y, largeur, hauteur) = self.fenetre_nommee(INFORMATION, 20, self.nom(texte + "-echec-message"))
        self.bouton_du_message = (x + largeur + FERMER_MESSAGE[0], y + hauteur + FERMER_MESSAGE[1])
        self.capture_stable(self.nom(texte + "-prefixe-reserve"), lambda i: legende_noire(i, *self.bouton_du_message),
                            20, f"{texte} : le message ne s'est pas peint")
        return message

    def reserver(self, texte):
        """The window of "Réserver le préfixe d'URL ...", its message read
        and closed as a person does (Return: its "Fermer")."""
        message = self.message_de_reservation(texte)
        self.x.xdotool("windowactivate", "--sync", message)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(INFORMATION, 10, self.nom(texte + "-echec-message-reste"))
        fenetre, geometrie = self.fenetre_nommee(CONFIGURATION_HTTP, 20, self.nom(texte + "-echec-fenetre"))
        self.geometrie_dialogue = geometrie
        x, y, largeur, hauteur = geometrie
        bouton = (x + largeur + FERMER[0], y + hauteur + FERMER[1])
        self.capture_stable(self.nom(texte + "-fenetre"), lambda i: legende_noire(i, *bouton), 20,
                            f"{texte} : la fenêtre « {CONFIGURATION_HTTP} » ne s'est pas peinte")
        return fenetre

    def fichier_de_certificat(self, texte):
        """From the window of "Réserver le préfixe d'URL ...": "Liaisons avec
        les certificats", "Lancer l'assistant...", then "Parcourir...": the
        file chooser, three windows deep."""
        self.reserver(texte)
        x, y = self.geometrie_dialogue[:2]
        self.cliquer(x + LIAISONS[0], y + LIAISONS[1])
        lancer = (x + LANCER_ASSISTANT[0], y + LANCER_ASSISTANT[1])
        self.capture_stable(self.nom(texte + "-liaisons"), lambda i: legende_noire(i, *lancer), 20,
                            f"{texte} : « Liaisons avec les certificats » ne s'est pas affiché")
        self.cliquer(*lancer)
        _, (ax, ay, _, _) = self.fenetre_nommee(ASSISTANT, 20, self.nom(texte + "-echec-assistant"))
        parcourir = (ax + PARCOURIR[0], ay + PARCOURIR[1])
        self.capture_stable(self.nom(texte + "-assistant"), lambda i: legende_noire(i, *parcourir), 20,
                            f"{texte} : l'assistant « {ASSISTANT} » ne s'est pas peint")
        self.cliquer(*parcourir)
        choix, (cx, cy, largeur, hauteur) = self.fenetre_nommee(CHOIX_DU_FICHIER, 20, self.nom(texte + "-echec-choix"))
        annuler = (cx + largeur + ANNULER_CHOIX[0], cy + hauteur + ANNULER_CHOIX[1])
        self.capture_stable(self.nom(texte + "-choix"), lambda i: legende_noire(i, *annuler), 20,
                            f"{texte} : « {CHOIX_DU_FICHIER} » ne s'est pas peint")
        return choix

    # ---- How the person answers.

    def fermer(self, fenetre):
        x, y, largeur, hauteur = self.geometrie_dialogue
        self.cliquer(x + largeur + FERMER[0], y + hauteur + FERMER[1])

    def fermer_message(self, message):
        self.cliquer(*self.bouton_du_message)

    def a_cote(self, fenetre):
        gx, gy = self.g[:2]
        self.cliquer(gx + A_COTE[0], gy + A_COTE[1])

    echap = perdu.ServeurPerduSousUnDialogue.echap
    retour_apres_fermeture = perdu.ServeurPerduSousUnDialogue.retour_apres_fermeture

    CAS_PUBLICATION = [
        ("reserver-fermer", reserver, fermer),
        ("reserver-echap", reserver, echap),
        ("message-de-reservation-fermer", message_de_reservation, fermer_message),
        ("reserver-retour", reserver, retour_apres_fermeture),
        ("fichier-de-certificat-retour", fichier_de_certificat, retour_apres_fermeture),
        ("port-echap", edition(PORT_ECOUTE, "8443"), echap),
        ("racine-valider", edition(RACINE, "autre"), a_cote),
        ("adresse-publique-echap", edition(ADRESSE_PUBLIQUE, "https://lycee.example"), echap),
        ("taille-valider", edition(TAILLE_LIMITE, "2048"), a_cote),
        ("port-valider", edition(PORT_ECOUTE, "8443"), a_cote),
        ("taille-retour", edition(TAILLE_LIMITE, "2048"), retour_apres_fermeture),
    ]

    def test_chaque_fenetre_de_la_publication_le_serveur_tue_dessous(self):
        self.demarrer_serveur()
        self.lancer_console(perdu.CONSOLE)
        self.identification("identification", COMPTE, MOT_DE_PASSE)
        self.fenetre, self.g = self.fenetre_principale()
        self.x.xdotool("windowactivate", "--sync", self.fenetre)
        self.publiee_puis_arretee("publication")
        self.page_publication("publication")

        for rang, (texte, ouvrir, repondre) in enumerate(self.CAS_PUBLICATION):
            if self.console.poll() is not None:
                break  # the console's end is reported by the case where it came
            with self.subTest(texte):
                if rang:
                    self.revenu(texte)
                try:
                    dialogue = ouvrir(self, texte)
                    self.capture(self.nom(texte + "-ouvert"))
                finally:
                    self.tuer_le_serveur()
                repondre(self, dialogue)
                self.serveur_perdu(texte)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + ["PublicationPerdue.test_chaque_fenetre_de_la_publication_le_serveur_tue_dessous"],
                  verbosity=2)
