#!/usr/bin/env python3
"""The creation row of the list of remote servers, as a person uses it, on an
X server of its own (Xvfb), when the port typed is refused: the console
switched to the list of remote servers (INSTALLATION_ADMINADISTANCE); in the
creation row the person types the name, Return, the address 127.0.0.1,
Return, then a port the console keeps for itself (21201), Return.
- The console says the port is not allowed ("Le port 21201 n'est pas autorisé
  dans ce contexte"); Return closes the message.
- The row still holds the name and the address typed, and the port's cell is
  open again on the refused port: the person types the right one there (a
  loopback port the test picked and closed, so that nothing answers on it),
  Return.
- The console's settings file holds the server with the name and address
  typed once, and the port corrected; its tile, refused by the closed port,
  leaves the entry as it is.
Before typing, the script waits until the cell editor shows in the column.
The screenshots (the X server's framebuffer) are kept in OUTPUT_FOLDER.

    test_console_liste_distante_port_refuse.py CONSOLE OUTPUT_FOLDER
"""
import os
import socket
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, cadre_editeur, clair, pixel  # noqa: E402

if len(sys.argv) != 3:
    sys.exit("usage: test_console_liste_distante_port_refuse.py CONSOLE OUTPUT_FOLDER")
CONSOLE, SORTIES = sys.argv[1], sys.argv[2]

NOM_SERVEUR = "Lycee distant"
PORT_REFUSE = "21201"
MESSAGE = "Information - "
# Places in the main window (from its top left corner) of the list of remote
# servers: the name cell of the creation row and of the first server's row;
# the middle of the name, address and port columns, the row just below the
# creation row, where the cell editor's border shows, and the part of the
# address column that the empty creation row's own text never reaches.
CELLULE_CREATION = (445, 176)
CELLULE_PREMIERE_LIGNE = (469, 198)
COLONNES = {"nom": 468, "adresse": 650, "port": 756}
BORD_EDITEUR = range(187, 192)
TEXTE_ADRESSE = (575, 640)


def port_ferme():
    """A loopback port nothing listens on: bound by the test, then closed."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return str(s.getsockname()[1])


class PortRefuseDansLaLigneDeCreation(ScenarioSurEcranX):
    SORTIES = SORTIES

    def test_le_nom_et_l_adresse_restent_apres_un_port_refuse(self):
        port = port_ferme()
        with self.assertRaises(ConnectionRefusedError, msg=f"le port {port} n'est pas fermé"):
            socket.create_connection(("127.0.0.1", int(port)), timeout=5).close()

        self.installer_liste_distante(CONSOLE)
        self.lancer_console(CONSOLE)
        console = self.console

        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()

        def tuile_selectionnee(image):
            lignes = [y for y in range(gy, gy + min(hauteur, self.x.hauteur - gy) - 3) if clair(pixel(image, gx + 3, y))]
            return (lignes[0], lignes[-1]) if lignes else None

        def ligne_sombre(image, y, de, a):
            """Whether the row y of the window has dark pixels (text) between those x."""
            return any(max(pixel(image, gx + x, gy + y)) < 110 for x in range(de, a))

        def editeur_dans(colonne):
            """Whether the cell editor (its frame in the list's accent) is in that column of the creation row."""
            def ouvert(image):
                return any(cadre_editeur(pixel(image, gx + COLONNES[colonne], gy + y)) for y in BORD_EDITEUR)
            return ouvert

        self.capture_stable(
            "1-liste-vide", lambda i: tuile_selectionnee(i) and ligne_sombre(i, CELLULE_CREATION[1], 380, 560),
            15, "la liste des serveurs à distance ne s'est pas affichée")

        def saisir(nom_capture, colonne, texte):
            self.capture_stable(nom_capture, editeur_dans(colonne), 10,
                                f"la colonne « {colonne} » de la ligne de création ne s'édite pas")
            self.x.xdotool("key", "ctrl+a")
            self.taper(texte)

        # (One double click edits the creation row's name.)
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.x.xdotool("mousemove", "--sync", str(gx + CELLULE_CREATION[0]), str(gy + CELLULE_CREATION[1]),
                       "click", "--repeat", "2", "--delay", "80", "1")
        saisir("2-saisie-nom", "nom", NOM_SERVEUR)
        self.x.xdotool("key", "Return")
        saisir("3-saisie-adresse", "adresse", "127.0.0.1")
        self.x.xdotool("key", "Return")
        saisir("4-saisie-port", "port", PORT_REFUSE)
        self.capture("5-port-refuse-saisi")
        self.x.xdotool("key", "Return")

        # The refusal is said; Return closes the message (its "Fermer" has the focus).
        message = attendre(lambda: self.x.fenetres("--name", f"^{MESSAGE}"), 10,
                           lambda: f"le port refusé n'a pas été signalé (capture : {self.capture('6-echec')[1]})")[0]
        attendre(lambda: self.x.xdotool("getwindowfocus") == message, 10, "le message n'a pas le focus du clavier")
        self.capture("6-port-refuse")
        self.x.xdotool("key", "Return")
        self.sans_fenetre(f"{MESSAGE}.*", 10, "6-echec-message-reste")

        # The row keeps what was typed: the address shows, the port's cell is
        # open again; nothing is saved yet.
        self.capture_stable(
            "7-ligne-gardee",
            lambda i: editeur_dans("port")(i) and ligne_sombre(i, CELLULE_CREATION[1], *TEXTE_ADRESSE), 10,
            "la ligne de création n'a pas gardé l'adresse saisie ou le port ne s'édite plus")
        self.assertEqual(self.serveurs_du_fichier(), [], "un serveur a été enregistré avec le port refusé")

        # The person corrects the port only.
        self.x.xdotool("key", "ctrl+a")
        self.taper(port)
        self.capture("8-port-corrige")
        self.x.xdotool("key", "Return")
        attendre(lambda: self.serveurs_du_fichier() == [(NOM_SERVEUR, "127.0.0.1", port)], 10,
                 lambda: f"le serveur n'est pas dans le fichier de la console avec le nom et l'adresse saisis : "
                         f"{self.serveurs_du_fichier()} (capture : {self.capture('8-echec-fichier')[1]})")
        self.capture_stable("9-serveur-ajoute", lambda i: not editeur_dans("port")(i), 10,
                            "la ligne de création est restée ouverte")
        # Its tile connects to a port nothing answers on: the server is said
        # inaccessible, and the entry stays as typed.
        self.assertEqual(self.serveurs_du_fichier(), [(NOM_SERVEUR, "127.0.0.1", port)])
        self.assertIsNone(console.poll(), "la console s'est arrêtée")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
