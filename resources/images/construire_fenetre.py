#!/usr/bin/env python3
"""Draws the pictures of the console's main window and server bar as PNG files.

  construire_fenetre.py DOSSIER

  DiodeVerte, DiodeRouge           a server's state on its tile: in service, stopped (12 px)
  ConsoleFlecheHautPlanning        the bar's scroll arrows: a pale chevron up or down (32 x 16)
  ConsoleFlecheBasPlanning
  IconeServiceWeb, IconeServiceWeb64
                                   a web service's tile: a globe before a server (48 and 64 px)
  IconeConsoleChoixPlanning, IconeConsoleChoixPlanning64
                                   the controller's tile: a planning sheet (48 and 64 px)
  IconeLogoTS                      the product's picture above the tabs (184 x 40)
  AccueilTSServiceWeb              the picture over the content while the console is locked (240 px)

The loader scales pictures itself at high density, so one size is drawn (two
for the tiles' icons, whose maker names both). Pure Python (zlib), on the
marks' canvas: strokes and fills anti-aliased, on a transparent background.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from construire_coches import distance_segment, png  # noqa: E402
from construire_marques import Toile  # noqa: E402

ECHANTILLONS = 4

ORANGE = (0xE1, 0x84, 0x00)
ORANGE_SOMBRE = (0xB9, 0x61, 0x03)
ORANGE_CLAIR = (0xFF, 0xCA, 0x80)
BLEU = (0x2B, 0x6C, 0xC4)
BLEU_SOMBRE = (0x1C, 0x4E, 0x96)
GRIS = (0x5A, 0x5F, 0x66)
BLANC = (0xFF, 0xFF, 0xFF)


class Canevas(Toile):
    """The marks' canvas with fills bounded to a box (large pictures stay quick)."""

    def remplir_boite(self, dedans, couleur, x0, y0, x1, y1):
        n = ECHANTILLONS
        for y in range(max(0, int(y0)), min(self.hauteur, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.largeur, int(math.ceil(x1)))):
                compte = sum(1 for i in range(n) for j in range(n) if dedans(x + (i + 0.5) / n, y + (j + 0.5) / n))
                self.poser(x, y, couleur, compte / (n * n))

    def tracer_boite(self, lignes, epaisseur, couleur):
        segments = [(a[0], a[1], b[0], b[1]) for ligne in lignes for a, b in zip(ligne, ligne[1:]) if a != b]
        xs = [p for s in segments for p in (s[0], s[2])]
        ys = [p for s in segments for p in (s[1], s[3])]
        marge = epaisseur / 2 + 1
        for y in range(max(0, int(min(ys) - marge)), min(self.hauteur, int(max(ys) + marge) + 1)):
            for x in range(max(0, int(min(xs) - marge)), min(self.largeur, int(max(xs) + marge) + 1)):
                d = min(distance_segment(x + 0.5, y + 0.5, *s) for s in segments)
                self.poser(x, y, couleur, max(0.0, min(1.0, epaisseur / 2 + 0.5 - d)))

    def disque(self, cx, cy, r, couleur):
        self.remplir_boite(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, couleur, cx - r - 1, cy - r - 1,
                           cx + r + 1, cy + r + 1)

    def rectangle_arrondi(self, x0, y0, x1, y1, r, couleur):
        def dedans(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.remplir_boite(dedans, couleur, x0 - 1, y0 - 1, x1 + 1, y1 + 1)


def arc(cx, cy, rx, ry, debut, fin, pas=10):
    return [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
            for a in range(debut, fin + 1, pas)]


def diode(couleur, sombre):
    t = Canevas(12, 12)
    t.disque(6, 6, 5.4, sombre)
    t.disque(6, 6, 4.4, couleur)
    # The light's reflection, up and to the left.
    t.disque(4.6, 4.4, 1.5, tuple(min(255, c + 90) for c in couleur))
    return t


def fleche(vers_le_haut):
    t = Canevas(32, 16)
    haut, bas = (4.5, 11.5) if vers_le_haut else (11.5, 4.5)
    t.tracer_boite([[(9, bas), (16, haut), (23, bas)]], 2.6, (0xF4, 0xF4, 0xF4))
    return t


def service_web(taille):
    t = Canevas(taille, taille)
    k = taille / 48
    # The server: a block with two bays and their lights.
    t.rectangle_arrondi(17 * k, 6 * k, 44 * k, 40 * k, 3 * k, GRIS)
    for baie in (0, 1):
        y = (11 + baie * 11) * k
        t.rectangle_arrondi(20 * k, y, 41 * k, y + 7 * k, 1.5 * k, (0x7D, 0x84, 0x8C))
        t.disque(37 * k, y + 3.5 * k, 1.4 * k, (0x4C, 0xD0, 0x6A))
    # The globe before it.
    cx, cy, r = 17 * k, 29 * k, 14 * k
    t.disque(cx, cy, r + 1.2 * k, BLANC)
    t.disque(cx, cy, r, BLEU)
    lignes = [arc(cx, cy, r * 0.45, r, 0, 360), [(cx - r, cy), (cx + r, cy)], [(cx, cy - r), (cx, cy + r)],
              arc(cx, cy - r * 0.5, r * 0.86, r * 0.18, 0, 360), arc(cx, cy + r * 0.5, r * 0.86, r * 0.18, 0, 360)]
    t.tracer_boite(lignes, 1.3 * k, (0xD6, 0xE6, 0xFA))
    return t


def planning(taille):
    t = Canevas(taille, taille)
    k = taille / 48
    # A sheet with its binding rings, and a grid of slots, some taken.
    t.rectangle_arrondi(6 * k, 9 * k, 42 * k, 42 * k, 3 * k, ORANGE_SOMBRE)
    t.rectangle_arrondi(8 * k, 16 * k, 40 * k, 40 * k, 1.5 * k, BLANC)
    for x in (15, 33):
        t.rectangle_arrondi((x - 1.6) * k, 5 * k, (x + 1.6) * k, 13 * k, 1.6 * k, GRIS)
    pris = {(0, 1), (1, 3), (2, 0), (2, 2), (3, 1)}
    for ligne in range(4):
        for colonne in range(4):
            x = (10 + colonne * 7.5) * k
            y = (18.5 + ligne * 5.3) * k
            couleur = ORANGE if (ligne, colonne) in pris else (0xE4, 0xE4, 0xE4)
            t.rectangle_arrondi(x, y, x + 6 * k, y + 4 * k, 0.8 * k, couleur)
    return t


def logo_produit():
    t = Canevas(184, 40)
    # Three slots of a timetable growing from left to right, then a rule.
    for i, hauteur in enumerate((14, 22, 30)):
        x = 8 + i * 14
        t.rectangle_arrondi(x, 35 - hauteur, x + 10, 35, 2.5, ORANGE if i != 1 else ORANGE_SOMBRE)
    t.rectangle_arrondi(56, 31, 176, 35, 2, ORANGE_CLAIR)
    t.rectangle_arrondi(56, 21, 150, 25, 2, ORANGE_CLAIR)
    t.rectangle_arrondi(56, 11, 120, 15, 2, ORANGE_CLAIR)
    return t


def accueil_verrouille():
    t = Canevas(240, 240)
    # A wide pale disc, the padlock over it: the console waits to be unlocked.
    t.disque(120, 120, 112, (0xF7, 0xE2, 0xC4))
    t.disque(120, 120, 104, (0xFB, 0xEE, 0xDC))
    t.tracer_boite([[(86, 116), (86, 84)] + arc(120, 84, 34, 34, 180, 360, 6) + [(154, 116)]], 16, GRIS)
    t.rectangle_arrondi(66, 108, 174, 190, 12, ORANGE_SOMBRE)
    t.rectangle_arrondi(71, 113, 169, 185, 9, ORANGE)
    t.disque(120, 138, 11, ORANGE_SOMBRE)
    t.remplir_boite(lambda x, y: abs(x - 120) <= 5 + (y - 140) * 0.12 and 140 <= y <= 168, ORANGE_SOMBRE,
                    110, 138, 130, 170)
    return t


def main():
    dossier = sys.argv[1]
    images = {
        'DiodeVerte': diode((0x2E, 0xB8, 0x4C), (0x1B, 0x70, 0x2E)),
        'DiodeRouge': diode((0xD9, 0x30, 0x30), (0x86, 0x1C, 0x1C)),
        'ConsoleFlecheHautPlanning': fleche(True),
        'ConsoleFlecheBasPlanning': fleche(False),
        'IconeServiceWeb': service_web(48),
        'IconeServiceWeb64': service_web(64),
        'IconeConsoleChoixPlanning': planning(48),
        'IconeConsoleChoixPlanning64': planning(64),
        'IconeLogoTS': logo_produit(),
        'AccueilTSServiceWeb': accueil_verrouille(),
    }
    for nom, toile in images.items():
        with open(f'{dossier}/{nom}.png', 'wb') as f:
            f.write(png(toile.pixels))


if __name__ == '__main__':
    main()
