#!/usr/bin/env python3
"""Draws the level and notice marks of the lists, and the remote list's tile icon, as PNG files.

  construire_etats.py DOSSIER

  EvenementInformation             a journal row's level: information, a blue disc with an "i" (16 px)
  EvenementAvertissement           warning: an orange triangle with an "!" (16 px)
  EvenementErreur                  error: a red disc with a white cross (16 px)
  infos                            a right's explanation in the profiles' rights: the information mark (16 px)
  AttentionPetit                   a right that needs care: the warning mark (16 px)
  +AjoutItem                       a profile's row in the assignments: add users to it, an orange disc with a plus (16 px)
  IconeAjouterServeur              the remote list's tile: a server with an orange plus (48 px)
  DiodeGris                        a server's tile while its Windows service is stopped: a grey light (12 px)
  DiodeVerte24, DiodeRouge24, DiodeGris24
                                   the web service's banner: its lights of construire_fenetre.py (24 px)

The loader scales pictures itself at high density, so one size is drawn.
The colours are the journal's drawn marks' (a build without these pictures
draws plain discs of them), the plus the orange of the console's creation
rows. Pure Python (zlib), on the marks' canvas: strokes and fills
anti-aliased, on a transparent background.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from construire_coches import png  # noqa: E402
from construire_fenetre import BLANC, GRIS, ORANGE, ORANGE_SOMBRE, Canevas  # noqa: E402

TAILLE = 16
BLEU_INFO = (0x1E, 0x7A, 0xC0)
BLEU_INFO_SOMBRE = (0x14, 0x55, 0x88)
ORANGE_AVERTISSEMENT = (0xE8, 0x9B, 0x1E)
ORANGE_AVERTISSEMENT_SOMBRE = (0xA8, 0x66, 0x0A)
ROUGE_ERREUR = (0xD0, 0x2A, 0x2A)
ROUGE_ERREUR_SOMBRE = (0x8C, 0x1A, 0x1A)


def disque_borde(t, couleur, sombre):
    t.disque(8, 8, 7.4, sombre)
    t.disque(8, 8, 6.4, couleur)


def information():
    t = Canevas(TAILLE, TAILLE)
    disque_borde(t, BLEU_INFO, BLEU_INFO_SOMBRE)
    # The "i": its dot, then its stem.
    t.disque(8, 4.5, 1.15, BLANC)
    t.tracer_boite([[(8, 7.9), (8, 11.7)]], 2.0, BLANC)
    return t


def avertissement():
    t = Canevas(TAILLE, TAILLE)
    sommets = [(8, 1.2), (15.3, 14.6), (0.7, 14.6)]

    def triangle(marge):
        # Inside when at least `marge` from each side (the sides taken clockwise).
        def dedans(x, y):
            for (ax, ay), (bx, by) in zip(sommets, sommets[1:] + sommets[:1]):
                longueur = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
                if ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / longueur < marge:
                    return False
            return True
        return dedans

    t.remplir_boite(triangle(0), ORANGE_AVERTISSEMENT_SOMBRE, 0, 0, TAILLE, TAILLE)
    t.remplir_boite(triangle(1.0), ORANGE_AVERTISSEMENT, 0, 0, TAILLE, TAILLE)
    # The "!": its stroke, then its dot.
    t.tracer_boite([[(8, 5.6), (8, 8.7)]], 1.8, BLANC)
    t.disque(8, 12.0, 1.0, BLANC)
    return t


def erreur():
    t = Canevas(TAILLE, TAILLE)
    disque_borde(t, ROUGE_ERREUR, ROUGE_ERREUR_SOMBRE)
    t.tracer_boite([[(5.3, 5.3), (10.7, 10.7)], [(10.7, 5.3), (5.3, 10.7)]], 2.0, BLANC)
    return t


def ajout():
    t = Canevas(TAILLE, TAILLE)
    disque_borde(t, ORANGE, ORANGE_SOMBRE)
    t.tracer_boite([[(8, 4.4), (8, 11.6)], [(4.4, 8), (11.6, 8)]], 2.0, BLANC)
    return t


def ajouter_serveur(taille):
    t = Canevas(taille, taille)
    k = taille / 48
    # The server of the web service's tile: a block with two bays and their lights.
    t.rectangle_arrondi(10 * k, 6 * k, 38 * k, 40 * k, 3 * k, GRIS)
    for baie in (0, 1):
        y = (11 + baie * 11) * k
        t.rectangle_arrondi(13 * k, y, 35 * k, y + 7 * k, 1.5 * k, (0x7D, 0x84, 0x8C))
        t.disque(31 * k, y + 3.5 * k, 1.4 * k, (0x4C, 0xD0, 0x6A))
    # The plus before its lower right corner: one more server to administer.
    cx, cy, r = 34 * k, 34 * k, 10 * k
    t.disque(cx, cy, r + 1.4 * k, BLANC)
    t.disque(cx, cy, r, ORANGE_SOMBRE)
    t.disque(cx, cy, r - 1.2 * k, ORANGE)
    t.tracer_boite([[(cx, cy - 5.6 * k), (cx, cy + 5.6 * k)], [(cx - 5.6 * k, cy), (cx + 5.6 * k, cy)]], 2.6 * k,
                   BLANC)
    return t


def diode(taille, couleur, sombre):
    # The tiles' light (construire_fenetre.py) at any size.
    t = Canevas(taille, taille)
    k = taille / 12
    t.disque(6 * k, 6 * k, 5.4 * k, sombre)
    t.disque(6 * k, 6 * k, 4.4 * k, couleur)
    # The light's reflection, up and to the left.
    t.disque(4.6 * k, 4.4 * k, 1.5 * k, tuple(min(255, c + 90) for c in couleur))
    return t


VERT, VERT_SOMBRE = (0x2E, 0xB8, 0x4C), (0x1B, 0x70, 0x2E)
ROUGE, ROUGE_SOMBRE = (0xD9, 0x30, 0x30), (0x86, 0x1C, 0x1C)
GRIS_DIODE, GRIS_DIODE_SOMBRE = (0xA2, 0xA6, 0xAB), (0x62, 0x66, 0x6B)


def main():
    dossier = sys.argv[1]
    images = {
        'EvenementInformation': information(),
        'EvenementAvertissement': avertissement(),
        'EvenementErreur': erreur(),
        'infos': information(),
        'AttentionPetit': avertissement(),
        '+AjoutItem': ajout(),
        'IconeAjouterServeur': ajouter_serveur(48),
        'DiodeGris': diode(12, GRIS_DIODE, GRIS_DIODE_SOMBRE),
        'DiodeVerte24': diode(24, VERT, VERT_SOMBRE),
        'DiodeRouge24': diode(24, ROUGE, ROUGE_SOMBRE),
        'DiodeGris24': diode(24, GRIS_DIODE, GRIS_DIODE_SOMBRE),
    }
    for nom, toile in images.items():
        with open(f'{dossier}/{nom}.png', 'wb') as f:
            f.write(png(toile.pixels))


if __name__ == '__main__':
    main()
