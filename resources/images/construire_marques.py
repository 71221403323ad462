#!/usr/bin/env python3
"""Draws the marks of the column chooser and of the password rules as PNG files.

  construire_marques.py DOSSIER

  Sigma, SigmaInactif            the sign of a column that can be summed (16 px), dark or pale
  DeployerPourListe1..9          the grouping level badges: a strip of 6 states of 16 px
  CumulSans                      the no-grouping mark, the same strip form
  PaletteDesCouleurs             the colour palette (16 px)
  CocheVerte, CocheCroixRouge    a rule met / not met (16 px)
  CocheGrise                     a test passed with a warning: the tick in grey (16 px)
  VerrouJaune                    a test stopped by a proxy that asks for a password: a yellow padlock (16 px)
  Cnil                           the privacy advice emblem (32 px)
  IconeMdpPersonnalise           a personal password still to be changed (users list): an orange clock (16 px)

The loader scales pictures itself at high density, so one size is drawn.
Pure Python (zlib); shapes are strokes (anti-aliased by distance) and fills
(anti-aliased by 4 x 4 samples per pixel), on a transparent background.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from construire_coches import distance_segment, png  # noqa: E402

ECHANTILLONS = 4


class Toile:
    """Straight (not premultiplied) RGBA pixels, painted over with coverage."""

    def __init__(self, largeur, hauteur):
        self.largeur, self.hauteur = largeur, hauteur
        self.pixels = [[(0, 0, 0, 0) for _ in range(largeur)] for _ in range(hauteur)]

    def poser(self, x, y, couleur, couverture):
        if couverture <= 0:
            return
        a = min(1.0, couverture) * (couleur[3] / 255 if len(couleur) > 3 else 1.0)
        r0, g0, b0, a0 = self.pixels[y][x]
        a0 /= 255
        af = a + a0 * (1 - a)
        if af <= 0:
            return
        mel = [(c * a + c0 * a0 * (1 - a)) / af for c, c0 in zip(couleur[:3], (r0, g0, b0))]
        self.pixels[y][x] = (round(mel[0]), round(mel[1]), round(mel[2]), round(af * 255))

    def remplir(self, dedans, couleur, x0=0):
        """Fills where dedans(x, y) holds, x and y in pixels from this picture's (x0, 0)."""
        n = ECHANTILLONS
        for y in range(self.hauteur):
            for x in range(self.largeur):
                compte = sum(1 for i in range(n) for j in range(n)
                             if dedans(x - x0 + (i + 0.5) / n, y + (j + 0.5) / n))
                self.poser(x, y, couleur, compte / (n * n))

    def tracer(self, lignes, epaisseur, couleur, x0=0):
        """Strokes polylines (lists of points in pixels) with round ends."""
        segments = [(a[0] + x0, a[1], b[0] + x0, b[1]) for ligne in lignes for a, b in zip(ligne, ligne[1:]) if a != b]
        for y in range(self.hauteur):
            for x in range(self.largeur):
                cx, cy = x + 0.5, y + 0.5
                d = min(distance_segment(cx, cy, *s) for s in segments)
                self.poser(x, y, couleur, max(0.0, min(1.0, epaisseur / 2 + 0.5 - d)))


# Digits as strokes in a unit box (x right, y down).
def _ellipse(cx, cy, rx, ry, debut=0, fin=360, pas=15):
    return [(cx + rx * math.cos(math.radians(t)), cy + ry * math.sin(math.radians(t)))
            for t in range(debut, fin + 1, pas)]


_SIX = [(0.74, 0.12), (0.5, 0.06), (0.3, 0.2)] + _ellipse(0.5, 0.68, 0.27, 0.25, 180, 540)
CHIFFRES = {
    1: [[(0.28, 0.28), (0.56, 0.06), (0.56, 0.94)]],
    2: [_ellipse(0.5, 0.3, 0.28, 0.24, 180, 360) + [(0.62, 0.56), (0.2, 0.94), (0.82, 0.94)]],
    3: [_ellipse(0.48, 0.28, 0.26, 0.22, 200, 450), _ellipse(0.48, 0.71, 0.3, 0.23, 270, 520)],
    4: [[(0.64, 0.94), (0.64, 0.06), (0.14, 0.68), (0.88, 0.68)]],
    5: [[(0.78, 0.06), (0.3, 0.06), (0.25, 0.45)] + _ellipse(0.5, 0.67, 0.29, 0.27, 230, 490)],
    6: [_SIX],
    7: [[(0.18, 0.06), (0.82, 0.06), (0.4, 0.94)]],
    8: [_ellipse(0.5, 0.27, 0.24, 0.21), _ellipse(0.5, 0.71, 0.29, 0.23)],
    9: [[(1 - x, 1 - y) for x, y in _SIX]],
}

NOIR_SIGMA = (0x20, 0x20, 0x20)
GRIS_SIGMA = (0xA8, 0xA8, 0xA8)
# The badge states of the strip: normal, hot, pressed, disabled, selected, spare.
FONDS_BADGE = [(0x2B, 0x6C, 0xC4), (0x3C, 0x85, 0xE0), (0x1C, 0x4E, 0x96),
               (0xA8, 0xA8, 0xA8), (0x2B, 0x6C, 0xC4), (0x2B, 0x6C, 0xC4)]
ETATS = 6
TAILLE = 16


def sigma(couleur):
    t = Toile(TAILLE, TAILLE)
    # A Σ of strokes: bars with small end ticks, joined by the two diagonals.
    t.tracer([[(11.5, 4.6), (11.5, 3), (4.5, 3), (8.6, 8), (4.5, 13), (11.5, 13), (11.5, 11.4)]], 1.6, couleur)
    return t


def badge(chiffre):
    t = Toile(TAILLE * ETATS, TAILLE)
    for etat, fond in enumerate(FONDS_BADGE):
        x0 = etat * TAILLE
        t.remplir(lambda x, y: (x - 8) ** 2 + (y - 8) ** 2 <= 7.4 ** 2, fond, x0)
        lignes = [[(5.2 + px * 5.6, 3.6 + py * 8.8) for px, py in ligne] for ligne in CHIFFRES[chiffre]]
        t.tracer(lignes, 1.5, (0xFF, 0xFF, 0xFF), x0)
    return t


def cumul_sans():
    t = Toile(TAILLE * ETATS, TAILLE)
    for etat in range(ETATS):
        x0 = etat * TAILLE
        couleur = (0xA8, 0xA8, 0xA8) if etat == 3 else (0x80, 0x80, 0x80)
        # A ring crossed by a slash: no grouping on this column.
        t.remplir(lambda x, y: 5.6 ** 2 <= (x - 8) ** 2 + (y - 8) ** 2 <= 7.2 ** 2, couleur, x0)
        t.tracer([[(3.6, 12.4), (12.4, 3.6)]], 1.6, couleur, x0)
    return t


def palette():
    t = Toile(TAILLE, TAILLE)
    couleurs = [(0xE0, 0x30, 0x30), (0x30, 0xA0, 0x40), (0x30, 0x60, 0xD0), (0xF0, 0xC0, 0x20)]
    for i, c in enumerate(couleurs):
        gx, gy = 1 + (i % 2) * 7, 1 + (i // 2) * 7
        t.remplir(lambda x, y, gx=gx, gy=gy: gx <= x < gx + 7 and gy <= y < gy + 7, (0x50, 0x50, 0x50))
        t.remplir(lambda x, y, gx=gx, gy=gy: gx + 1 <= x < gx + 6 and gy + 1 <= y < gy + 6, c)
    return t


def coche_verte():
    t = Toile(TAILLE, TAILLE)
    t.tracer([[(3.2, 8.4), (6.6, 11.8), (12.8, 4.4)]], 2.2, (0x1E, 0x9E, 0x3C))
    return t


def croix_rouge():
    t = Toile(TAILLE, TAILLE)
    t.tracer([[(4, 4), (12, 12)], [(12, 4), (4, 12)]], 2.2, (0xD0, 0x20, 0x20))
    return t


def coche_grise():
    t = Toile(TAILLE, TAILLE)
    t.tracer([[(3.2, 8.4), (6.6, 11.8), (12.8, 4.4)]], 2.2, (0x8C, 0x8C, 0x8C))
    return t


def verrou_jaune():
    # A shackle over a body with a keyhole; the dark outline keeps it visible on light rows.
    t = Toile(TAILLE, TAILLE)
    t.tracer([[(5, 8), (5, 5.5)] + _arc(8, 5.5, 3) + [(11, 8)]], 1.6, (0x6E, 0x5A, 0x10))
    t.remplir(lambda x, y: 2.5 <= x <= 13.5 and 7.5 <= y <= 14.5, (0x6E, 0x5A, 0x10))
    t.remplir(lambda x, y: 3.5 <= x <= 12.5 and 8.5 <= y <= 13.5, (0xF2, 0xC4, 0x1A))
    t.remplir(lambda x, y: (x - 8) ** 2 + (y - 10.5) ** 2 <= 1.1 ** 2 or (7.5 <= x <= 8.5 and 10.5 <= y <= 12.5),
              (0x6E, 0x5A, 0x10))
    return t


def mdp_personnalise():
    # A clock: the password the user chose is temporary, it must still change.
    t = Toile(TAILLE, TAILLE)
    t.tracer([_ellipse(8, 8, 5.6, 5.6)], 1.6, (0xD8, 0x6E, 0x0C))
    t.tracer([[(8, 4.9), (8, 8.2), (10.6, 9.8)]], 1.5, (0xD8, 0x6E, 0x0C))
    return t


def embleme_vie_privee():
    # A shield with a padlock: the advice is about protecting personal data.
    t = Toile(32, 32)

    def bouclier(x, y):
        if y < 3 or y > 30:
            return False
        if y <= 17:
            return 5 <= x <= 27
        # The lower half narrows to the tip.
        demi = 11 * math.sqrt(max(0.0, 1 - ((y - 17) / 13.2) ** 2))
        return abs(x - 16) <= demi

    t.remplir(bouclier, (0x1F, 0x4E, 0x9A))
    t.remplir(lambda x, y: bouclier(x, y) and not (6.5 <= x <= 25.5 and 4.5 <= y <= 17) and
              abs(x - 16) <= 11 and y >= 3, (0x14, 0x36, 0x70))
    # The padlock: a shackle and a body with a keyhole.
    t.tracer([[(12.5, 15), (12.5, 11.5)] + _arc(16, 11.5, 3.5) + [(19.5, 15)]], 1.8, (0xFF, 0xFF, 0xFF))
    t.remplir(lambda x, y: 10.5 <= x <= 21.5 and 14.5 <= y <= 23.5, (0xFF, 0xFF, 0xFF))
    t.remplir(lambda x, y: (x - 16) ** 2 + (y - 18) ** 2 <= 1.6 ** 2 or (15.3 <= x <= 16.7 and 18 <= y <= 21.5),
              (0x1F, 0x4E, 0x9A))
    return t


def _arc(cx, cy, r):
    return [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(180, 361, 15)]


def main():
    dossier = sys.argv[1]
    images = {
        'Sigma': sigma(NOIR_SIGMA),
        'SigmaInactif': sigma(GRIS_SIGMA),
        'CumulSans': cumul_sans(),
        'PaletteDesCouleurs': palette(),
        'CocheVerte': coche_verte(),
        'CocheCroixRouge': croix_rouge(),
        'CocheGrise': coche_grise(),
        'VerrouJaune': verrou_jaune(),
        'Cnil': embleme_vie_privee(),
        'IconeMdpPersonnalise': mdp_personnalise(),
    }
    for n in range(1, 10):
        images[f'DeployerPourListe{n}'] = badge(n)
    for nom, toile in images.items():
        with open(f'{dossier}/{nom}.png', 'wb') as f:
            f.write(png(toile.pixels))


if __name__ == '__main__':
    main()
