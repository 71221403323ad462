#!/usr/bin/env python3
"""Draws the pictures of the main window's tabs as PNG files.

  construire_onglets.py DOSSIER

Each picture is a strip of three 32 px states side by side: normal (a
slate blue that reads on the light and the dark theme's backgrounds),
disabled (grey) and active (orange, readable on the strip's dark and light
blues).

  ConsoleParametresConnexion   two chain links: the connection to the controller
  ConsoleParametreConnexion    a globe: the publication on the web
  ConsoleMiseAJour             two turning arrows: the automatic update
  ConsoleJournal               a page of lines: the operations journal
  ConsoleServeurDistant        a server and waves: the remote administration
  ConsolePlanningReseau        a calendar: the list of plannings
  ConsoleUtilisateursReseau    two people: the users of the network
  ConsoleListeServeur          three stacked servers: the list of servers

The loader takes them at their own size (no density scaling).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from construire_coches import png  # noqa: E402
from construire_marques import Toile  # noqa: E402

TAILLE = 32
# Normal, disabled, active.
COULEURS = [(0x5B, 0x72, 0x8E), (0x9A, 0x9A, 0x9A), (0xF5, 0x9A, 0x23)]
TRAIT = 2.2


def arc(cx, cy, r, debut, fin, pas=10):
    pas = pas if fin >= debut else -pas
    return [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
            for a in range(debut, fin + pas, pas)]


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)]


def maillons(t, c, x0):
    # Two rounded links crossing each other at a slant.
    for cx, cy in ((11.5, 20.5), (20.5, 11.5)):
        lien = arc(cx - 3, cy + 3, 4.2, 45, 225) + arc(cx + 3, cy - 3, 4.2, 225, 405)
        t.tracer([lien + lien[:1]], TRAIT, c, x0)


def globe(t, c, x0):
    t.tracer([arc(16, 16, 11.5, 0, 360)], TRAIT, c, x0)
    meridien = [(16 + 5.2 * math.cos(math.radians(a)), 16 + 11.5 * math.sin(math.radians(a)))
                for a in range(0, 361, 10)]
    t.tracer([meridien, [(16, 4.5), (16, 27.5)], [(4.5, 16), (27.5, 16)],
              [(6.5, 10), (25.5, 10)], [(6.5, 22), (25.5, 22)]], 1.6, c, x0)


def fleches(t, c, x0):
    t.tracer([arc(16, 16, 10, 200, 340), arc(16, 16, 10, 20, 160)], TRAIT, c, x0)
    # Arrow heads at the ends of both arcs.
    for angle, sens in ((340, 1), (160, 1)):
        a = math.radians(angle)
        px, py = 16 + 10 * math.cos(a), 16 + 10 * math.sin(a)
        tx, ty = -math.sin(a) * sens, math.cos(a) * sens
        t.remplir(lambda x, y, px=px, py=py, tx=tx, ty=ty: _triangle(x, y, px, py, tx, ty), c, x0)


def _triangle(x, y, px, py, tx, ty):
    # A head of 5 px pointing along (tx, ty) from (px, py).
    dx, dy = x - px, y - py
    avant = dx * tx + dy * ty
    cote = abs(-dx * ty + dy * tx)
    return -1.5 <= avant <= 4.5 and cote <= (4.5 - avant) * 0.75


def journal(t, c, x0):
    t.tracer([[(8, 4), (20, 4), (25, 9), (25, 28), (8, 28), (8, 4)], [(20, 4), (20, 9), (25, 9)]], TRAIT, c, x0)
    t.tracer([[(11.5, 13.5), (21.5, 13.5)], [(11.5, 18), (21.5, 18)], [(11.5, 22.5), (18, 22.5)]], 1.6, c, x0)


def serveur_distant(t, c, x0):
    t.tracer([rectangle(5, 13, 20, 28)], TRAIT, c, x0)
    t.tracer([[(8.5, 18), (16.5, 18)], [(8.5, 23), (16.5, 23)]], 1.6, c, x0)
    for r in (4.5, 8.5):
        t.tracer([arc(20, 12, r, -80, 0)], 1.8, c, x0)


def calendrier(t, c, x0):
    t.tracer([rectangle(5, 7, 27, 27), [(5, 12.5), (27, 12.5)], [(11, 4), (11, 9)], [(21, 4), (21, 9)]],
             TRAIT, c, x0)
    for i in range(3):
        for j in range(2):
            gx, gy = 9 + i * 6, 16 + j * 5.5
            t.remplir(lambda x, y, gx=gx, gy=gy: gx <= x <= gx + 2.6 and gy <= y <= gy + 2.6, c, x0)


def personnes(t, c, x0):
    for cx, cy, r in ((20.5, 10, 4), (11, 12, 4.6)):
        t.tracer([arc(cx, cy, r, 0, 360)], 1.9, c, x0)
    t.tracer([arc(20.5, 25, 7, 200, 340)], 1.9, c, x0)
    t.tracer([arc(11, 28, 8, 190, 350)], 1.9, c, x0)


def liste_serveurs(t, c, x0):
    for k in range(3):
        y = 5 + k * 8
        t.tracer([rectangle(6, y, 26, y + 6)], 1.8, c, x0)
        t.remplir(lambda x, yy, y=y: (x - 21.5) ** 2 + (yy - (y + 3)) ** 2 <= 1.3 ** 2, c, x0)


DESSINS = {
    'ConsoleParametresConnexion': maillons,
    'ConsoleParametreConnexion': globe,
    'ConsoleMiseAJour': fleches,
    'ConsoleJournal': journal,
    'ConsoleServeurDistant': serveur_distant,
    'ConsolePlanningReseau': calendrier,
    'ConsoleUtilisateursReseau': personnes,
    'ConsoleListeServeur': liste_serveurs,
}


def onglet(dessin):
    t = Toile(TAILLE * len(COULEURS), TAILLE)
    for etat, couleur in enumerate(COULEURS):
        dessin(t, couleur, etat * TAILLE)
    return t


def main():
    dossier = sys.argv[1]
    for nom, dessin in DESSINS.items():
        with open(f'{dossier}/{nom}.png', 'wb') as f:
            f.write(png(onglet(dessin).pixels))


if __name__ == '__main__':
    main()
