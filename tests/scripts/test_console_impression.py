#!/usr/bin/env python3
"""What the console prints, reached as a person reaches it, on an X server
of its own (Xvfb): the demonstration server plays the console's controller
over TCP with 150 generated users added to its base (--utilisateurs 150);
the console is pointed at it and logged in
(ecran_x.ScenarioSurEcranX.console_sur_le_controleur), then "Utilisateurs du
réseau" is opened: the list fills with a row per user, its context menu
opens over a user's row, End brings the last users into view and Home the
first ones back.

The users list itself is not printed: the console offers no way to print
it. Its bar has no print button and its context menu no print entry (the
list's items are "Modifier", the families, the places, the status, the
password and PIN items, the identifiers and "Supprimer la sélection"); the
print form of the printing subsystem (TNVSkinFormImpression with its "PDF"
output) is built and tested on its own in tests/printing but opened by no
screen of the console.

What the console prints from the users screens is the PIN letter, and that
is what is printed here: the demonstration base's teacher secured by a PIN
code (nathalie.garnier) is selected, her context menu's "Modifier" >
"Générer un nouveau code PIN" confirmed ("Oui"), and in the box that shows
the new code "Générer un PDF pour l'imprimer" asks where to write the file:
a path under the test's settings root is typed in "Enregistrer sous". The
console then opens the file with the desktop's program for it: the real
xdg-open, whose program chosen for PDF files notes what it is given and
fails (ecran_x.BureauEnEchec), so the console says in a box that the letter
could not be opened and in which folder it is (before, nothing opened and
nothing said so). The file is checked: pdfinfo's pages (at least one), each page rendered by
"pdftoppm -r 50 -png" and kept with the screenshots, the first one not
blank, and pdftotext holds the letter to her (her civility and names, the
reset, the new six-digit code, the request to change it, the greeting).
The box's other command, "Envoyer par e-mail", is not used here
(console-messagerie plays that way).

The screenshots (windows laid over the root: pop-up menus, dialogs) are
kept in OUTPUT_FOLDER (under the build folder).

    test_console_impression.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import glob
import os
import re
import struct
import subprocess
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import BureauEnEchec, EtatDeLaDemonstration, ScenarioSurEcranX, attendre, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_impression.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

UTILISATEURS_AJOUTES = 150
# The users list's first column (each row's status disc), the rows' span,
# and a place in the first user's row (main window, 96 PPI).
PREMIERE_LIGNE = (520, 224)
# The teacher secured by a PIN code (the demonstration base's).
LOGIN_CODE_PIN = "nathalie.garnier"
# The items of the list's menu "Modifier", and the place of "Générer un nouveau code PIN" among them.
ITEMS_MODIFIER = 14
ITEM_CODE_PIN = 10
# In the box that shows a new PIN code (96 PPI): "Générer un PDF pour
# l'imprimer" from its bottom, "Fermer" from its bottom right corner.
BOUTON_PDF_DEPUIS_LE_BAS = -61
BOUTON_FERMER_DEPUIS_LE_COIN = (-46, -20)
# The save dialog's background (Qt's own dialog, in the console's light theme).
FOND_DIALOGUE = (240, 240, 240)


class ListeDesUtilisateursEtLettreDuCodePIN(EtatDeLaDemonstration, BureauEnEchec, ScenarioSurEcranX):
    SORTIES = SORTIES

    def test_la_liste_sur_plusieurs_pages_puis_la_lettre_du_code_pin_en_pdf(self):
        # The desktop's program for PDF files notes what it is given and fails.
        self.bureau_en_echec()
        imprimes = os.path.join(self.racine.name, "impressions")
        os.makedirs(imprimes)
        serveur, console, fenetre, (gx, gy, largeur, hauteur) = self.console_sur_le_controleur(
            SERVEUR, CONSOLE, ["--utilisateurs", str(UTILISATEURS_AJOUTES)])
        logins = self.logins_de_la_base()
        generes = [login for login in logins if login and login.startswith("utilisateur.")]
        self.assertEqual(len(generes), UTILISATEURS_AJOUTES, "la base ne tient pas les utilisateurs ajoutés")

        def centres_des_lignes(image):
            """The middle heights (on the screen) of the users' rows, top to
            bottom: a green disc in the first column, or that column blue
            beside the disc (the selected row, whose disc is white)."""
            def plages(x, couleur):
                centres, debut = [], None
                for y in self.LIGNES_LISTE:
                    dedans = couleur(pixel(image, gx + x, gy + y))
                    if dedans and debut is None:
                        debut = y
                    elif not dedans and debut is not None:
                        centres.append(gy + (debut + y - 1) // 2)
                        debut = None
                return centres

            verts = plages(self.COLONNE_DISQUES, lambda p: p[1] > 100 and p[0] < 60 and p[2] < 60)
            bleus = plages(self.COLONNE_DISQUES - 8, bleu)
            return sorted(verts + bleus)

        def disques(image):
            """The rows of the list whose first column holds a green disc (a user's row)."""
            lignes, avant = 0, False
            for y in self.LIGNES_LISTE:
                r, v, b = pixel(image, gx + self.COLONNE_DISQUES, gy + y)
                vert = v > 100 and r < 60 and b < 60
                lignes += vert and not avant
                avant = vert
            return lignes

        # "Utilisateurs du réseau": the list is full of users' rows, far fewer
        # than the base holds (several pages of them).
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        haut, _ = self.capture_stable("7-utilisateurs-du-reseau", lambda i: disques(i) >= 15, 30,
                                      "la liste ne s'est pas remplie d'utilisateurs")
        visibles = disques(haut)
        self.assertLess(visibles, len(logins), "toute la base tient sur un écran : pas de pages")

        # A user's row, then its context menu (a pop-up window of its own).
        self.cliquer(gx + PREMIERE_LIGNE[0], gy + PREMIERE_LIGNE[1])
        avant = set(self.x.fenetres("--name", ".*"))
        # (The pointer is there already: a --sync move to it would wait forever.)
        self.x.xdotool("click", "3")
        menu = attendre(lambda: set(self.x.fenetres("--name", ".*")) - avant, 10,
                        lambda: f"le menu de la liste ne s'est pas ouvert (capture : {self.capture('8-echec-menu')[1]})")
        self.capture_stable("8-menu-de-la-liste", lambda i: True, 10, "le menu ne s'est pas stabilisé")
        self.x.xdotool("key", "Escape")
        attendre(lambda: not (set(self.x.fenetres("--name", ".*")) & menu), 10,
                 lambda: f"le menu ne s'est pas fermé (capture : {self.capture('9-echec-menu-reste')[1]})")

        # End: the list's last rows come into view, another page than the one
        # shown once the menu closed (its first row now selected).
        premiere_page, _ = self.capture_stable("9-menu-ferme", lambda i: disques(i) >= 15, 10,
                                               "la liste ne s'est pas redessinée après le menu")
        self.x.xdotool("key", "End")
        bas, _ = self.capture_stable("9-fin-de-la-liste",
                                     lambda i: disques(i) >= 15 and
                                     i[2][gy + 205:gy + 640] != premiere_page[2][gy + 205:gy + 640],
                                     20, "Fin n'a pas mené aux dernières lignes de la liste")

        # Home: back to the first page.
        self.x.xdotool("key", "Home")
        haut, _ = self.capture_stable("10-debut-de-la-liste",
                                      lambda i: disques(i) >= 15 and i[2][gy + 205:gy + 640] != bas[2][gy + 205:gy + 640],
                                      20, "Début n'a pas ramené aux premières lignes de la liste")
        self.lettre_du_code_pin(haut, gx, gy, centres_des_lignes, imprimes)

        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")

    def lettre_du_code_pin(self, haut, gx, gy, centres_des_lignes, imprimes):
        """The PIN letter of the user secured by a PIN code, printed to a PDF
        file as a person does it from the users list; the file checked."""
        # Her row: the list is in logins' order, without regard to case.
        rang = sorted(self.logins_de_la_base(), key=str.lower).index(LOGIN_CODE_PIN)
        centres = centres_des_lignes(haut)
        self.assertLess(rang, len(centres), f"{LOGIN_CODE_PIN} n'est pas sur la première page de la liste")
        self.cliquer(gx + PREMIERE_LIGNE[0], centres[rang])

        # Its context menu, "Modifier", then "Générer un nouveau code PIN" (pop-up windows of their own).
        avant = set(self.x.fenetres("--name", ".*"))
        self.x.xdotool("click", "3")
        menu = attendre(lambda: set(self.x.fenetres("--name", ".*")) - avant, 10,
                        lambda: f"le menu de la liste ne s'est pas ouvert (capture : {self.capture('11-echec-menu')[1]})")
        self.assertEqual(len(menu), 1, "le menu de la liste n'est pas une seule fenêtre")
        mx, my, ml, mh = self.x.geometrie(next(iter(menu)))
        avant = set(self.x.fenetres("--name", ".*"))
        # "Modifier" is the first of its two items.
        self.cliquer(mx + ml // 2, my + mh // 4)
        sous_menu = attendre(lambda: set(self.x.fenetres("--name", ".*")) - avant, 10,
                             lambda: f"« Modifier » n'a pas ouvert son menu (capture : {self.capture('11-echec-modifier')[1]})")
        self.assertEqual(len(sous_menu), 1, "le menu « Modifier » n'est pas une seule fenêtre")
        sx, sy, sl, sh = self.x.geometrie(next(iter(sous_menu)))
        # Its items are of one height: "Générer un nouveau code PIN" is the eleventh of fourteen.
        item_y = sy + sh * (2 * ITEM_CODE_PIN + 1) // (2 * ITEMS_MODIFIER)
        self.x.xdotool("mousemove", "--sync", str(sx + sl // 2), str(item_y))
        # The item under the pointer is highlighted (blue) before it is clicked.
        self.capture_stable("11-generer-un-nouveau-code-pin", lambda i: bleu(pixel(i, sx + 8, item_y)), 10,
                            "« Générer un nouveau code PIN » ne s'est pas mis en évidence")
        self.x.xdotool("click", "1")

        # The confirmation (registered devices erased too, as it proposes), then the box with the new code.
        confirmation, _ = self.fenetre_nommee("Confirmation - .*", 20, "12-echec-pas-de-confirmation")
        self.capture_stable("12-confirmation", lambda i: True, 10, "la confirmation ne s'est pas stabilisée")
        self.x.xdotool("windowactivate", "--sync", confirmation)
        # "Oui" has the focus.
        self.x.xdotool("key", "Return")
        boite, (bx, by, bl, bh) = self.fenetre_nommee("Information - .*", 20, "13-echec-pas-de-code")
        self.capture_stable("13-nouveau-code-pin", lambda i: True, 10, "la boîte du code ne s'est pas stabilisée")
        attendre(lambda: f"Code PIN réinitialisé : {LOGIN_CODE_PIN}" in self.journal_du_serveur(), 10,
                 "le serveur n'a pas noté le nouveau code PIN")

        # "Générer un PDF pour l'imprimer" (the box's lower command, under "Envoyer par e-mail"), then the
        # save dialog: the file's path typed over the name it proposes.
        self.cliquer(bx + bl // 2, by + bh + BOUTON_PDF_DEPUIS_LE_BAS)
        dialogue, (dx, dy, dl, dh) = self.fenetre_nommee("Enregistrer sous", 20, "14-echec-pas-de-dialogue")
        # Shown once painted over the list: its own background along its bottom (the window is
        # mapped before the dialog has laid itself out and taken its keys; a slow console took
        # the path typed then only in part).
        self.capture_stable("14-enregistrer-sous",
                            lambda i: all(pixel(i, x, dy + dh - 4) == FOND_DIALOGUE for x in (dx + 4, dx + dl - 4)),
                            10, "le dialogue ne s'est pas affiché")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        chemin = os.path.join(imprimes, "lettre-code-pin")
        self.x.xdotool("key", "ctrl+a")
        self.taper(chemin)
        self.capture("15-chemin-saisi")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Enregistrer sous", 20, "15-echec-dialogue-reste")
        pdf = chemin + ".pdf"

        # Once written, the console hands it to the desktop's program for it,
        # which fails: a box says so and where the letter is.
        self.assertEqual(self.ouverture_impossible("16-pdf-non-ouvert", 0, {boite}), pdf)
        # "Fermer" closes the box.
        self.cliquer(bx + bl + BOUTON_FERMER_DEPUIS_LE_COIN[0], by + bh + BOUTON_FERMER_DEPUIS_LE_COIN[1])
        self.sans_fenetre("Information - .*", 10, "17-echec-boite-reste")

        # The file: a PDF of at least one page; each page rendered and kept;
        # the first one not blank; its text the letter to that user.
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=60)
        self.assertEqual(info.returncode, 0, f"pdfinfo refuse le fichier : {info.stderr}")
        pages = int(re.search(r"^Pages:\s+(\d+)", info.stdout, re.M).group(1))
        self.assertGreaterEqual(pages, 1)
        racine_pages = os.path.join(self.SORTIES, "17-lettre-page")
        subprocess.run(["pdftoppm", "-r", "50", "-png", pdf, racine_pages], check=True, timeout=60)
        rendues = sorted(glob.glob(racine_pages + "-*.png"))
        self.assertEqual(len(rendues), pages, "pdftoppm n'a pas rendu chaque page")
        largeur, hauteur, lignes = lire_png(rendues[0])
        encre = sum(1 for ligne in lignes for k in range(0, len(ligne), 3) if min(ligne[k:k + 3]) < 128)
        self.assertGreater(encre, largeur * hauteur // 500, f"la première page est blanche ({rendues[0]})")
        texte = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, timeout=60,
                               check=True).stdout
        texte = " ".join(texte.split())
        for attendu in ["Mme Nathalie Garnier,",
                        "Votre établissement a réinitialisé le code PIN requis lors des connexions à",
                        "depuis un appareil \"non reconnu\".",
                        "Veuillez modifier ce code PIN au plus tôt afin de renseigner une valeur seulement connue "
                        "par vous.",
                        "Cordialement,", "Votre administrateur."]:
            self.assertIn(attendu, texte, f"la lettre ne dit pas « {attendu} »")
        self.assertRegex(texte, r"Votre nouveau code PIN est \d{6}\.")


def bleu(couleur):
    """The blue of a selected row or a highlighted menu item."""
    r, v, b = couleur
    return b > 180 and r < 60 and 90 < v < 150


def lire_png(chemin):
    """A PNG file of 8-bit RGB or grey pixels (pdftoppm's), not interlaced:
    (width, height, rows of RGB bytes)."""
    with open(chemin, "rb") as f:
        octets = f.read()
    position, donnees = 8, b""
    while position < len(octets):
        (longueur,) = struct.unpack(">I", octets[position:position + 4])
        genre = octets[position + 4:position + 8]
        contenu = octets[position + 8:position + 8 + longueur]
        if genre == b"IHDR":
            largeur, hauteur, profondeur, couleur, _, _, entrelace = struct.unpack(">IIBBBBB", contenu)
            if profondeur != 8 or couleur not in (0, 2) or entrelace:
                raise ValueError(f"PNG non pris en charge : {chemin}")
        elif genre == b"IDAT":
            donnees += contenu
        position += 12 + longueur
    brut = zlib.decompress(donnees)
    pas = 3 if couleur == 2 else 1
    taille = largeur * pas
    lignes, precedente = [], bytearray(taille)
    for y in range(hauteur):
        debut = y * (taille + 1)
        filtre, ligne = brut[debut], bytearray(brut[debut + 1:debut + 1 + taille])
        for x in range(taille):
            a = ligne[x - pas] if x >= pas else 0
            b = precedente[x]
            c = precedente[x - pas] if x >= pas else 0
            if filtre == 1:
                ligne[x] = (ligne[x] + a) & 0xFF
            elif filtre == 2:
                ligne[x] = (ligne[x] + b) & 0xFF
            elif filtre == 3:
                ligne[x] = (ligne[x] + (a + b) // 2) & 0xFF
            elif filtre == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                ligne[x] = (ligne[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        precedente = ligne
        lignes.append(bytes(ligne) if pas == 3 else bytes(v for v in ligne for _ in range(3)))
    return largeur, hauteur, lignes

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
