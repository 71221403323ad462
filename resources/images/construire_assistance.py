#!/usr/bin/env python3
"""Draws the pictures of the assistance window and of the about box.

  construire_assistance.py DOSSIER

  APropos_TS.jpg                         the about box's banner (411 x 110, JPEG)
  AssistanceLogoNorvane                  the maker's logo, white, for dark grounds (132 x 28)
  AssistanceLogoTS                       the product's logo, white, for the assistance
                                         window's dark header (132 x 28)
  flagIT, flagBE, flagCH, flagNL, flagDE,
  flagGB, flagMA, flagCA, flagUS, flagFR the distribution countries' flags (24 x 16)
  IdentificationApplication*TS           the icons of the kinds of application (32 px)
  AssistanceAide, AssistanceFAQ, AssistanceForum, AssistanceTuto,
  AssistanceDocumentation, AssistanceRGPD, AssistanceEmail,
  AssistanceTel, AssistanceTelechargement the assistance window's tiles (32 px)

Pure Python (zlib), on construire_marques.py's canvas; the banner is written
by the small baseline JPEG encoder below (4:4:4, quality 90, fixed-length
Huffman codes: valid for every decoder, if not the smallest file).
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from construire_coches import png  # noqa: E402
from construire_marques import Toile, _ellipse  # noqa: E402

BLANC = (0xFF, 0xFF, 0xFF)

# Capitals as strokes in a unit box (x right, y down).
LETTRES = {
    'N': [[(0, 1), (0, 0), (1, 1), (1, 0)]],
    'O': [_ellipse(0.5, 0.5, 0.5, 0.5)],
    'R': [[(0, 1), (0, 0), (0.55, 0)] + _ellipse(0.55, 0.25, 0.3, 0.25, 270, 450) + [(0, 0.5)],
          [(0.45, 0.5), (0.9, 1)]],
    'V': [[(0, 0), (0.5, 1), (1, 0)]],
    'A': [[(0, 1), (0.5, 0), (1, 1)], [(0.22, 0.62), (0.78, 0.62)]],
    'E': [[(0.9, 0), (0, 0), (0, 1), (0.9, 1)], [(0, 0.5), (0.7, 0.5)]],
    'T': [[(0, 0), (1, 0)], [(0.5, 0), (0.5, 1)]],
    'S': [_ellipse(0.5, 0.27, 0.42, 0.25, 340, 450) + _ellipse(0.5, 0.27, 0.42, 0.25, 90, 90) +
          _ellipse(0.5, 0.74, 0.45, 0.26, 270, 450)[:1],
          _ellipse(0.5, 0.27, 0.42, 0.25, 90, 270)[::-1][:0]],
}
# "S" written plainly: upper bowl counter-clockwise, lower bowl clockwise.
LETTRES['S'] = [_ellipse(0.5, 0.26, 0.42, 0.24, 20, 270)[::-1] + _ellipse(0.5, 0.74, 0.44, 0.26, -90, 160)]


def texte(t, mot, x, y, hauteur, epaisseur, couleur, chasse=0.75, espace=0.35):
    lignes = []
    for lettre in mot:
        for ligne in LETTRES[lettre]:
            lignes.append([(x + px * hauteur * chasse, y + py * hauteur) for px, py in ligne])
        x += hauteur * (chasse + espace)
    t.tracer(lignes, epaisseur, couleur)
    return x


def logo():
    t = Toile(132, 28)
    # A ring with a dot, then the name.
    t.remplir(lambda x, y: 8.5 ** 2 <= (x - 14) ** 2 + (y - 14) ** 2 <= 11.5 ** 2, BLANC)
    t.remplir(lambda x, y: (x - 14) ** 2 + (y - 14) ** 2 <= 4 ** 2, BLANC)
    texte(t, 'NORVANE', 32, 8, 12, 2.0, BLANC, 0.72, 0.36)
    return t


def bandes(l, h, couleurs, verticales):
    t = Toile(l, h)
    n = len(couleurs)
    for i, c in enumerate(couleurs):
        if verticales:
            t.remplir(lambda x, y, i=i: i * l / n <= x < (i + 1) * l / n, c)
        else:
            t.remplir(lambda x, y, i=i: i * h / n <= y < (i + 1) * h / n, c)
    return t


def cadre(t):
    gris = (0x80, 0x80, 0x80, 0x90)
    for x in range(t.largeur):
        t.poser(x, 0, gris, 1)
        t.poser(x, t.hauteur - 1, gris, 1)
    for y in range(1, t.hauteur - 1):
        t.poser(0, y, gris, 1)
        t.poser(t.largeur - 1, y, gris, 1)
    return t


def drapeaux():
    L, H = 24, 16
    rouge, blanc, bleu = (0xCE, 0x11, 0x26), BLANC, (0x00, 0x24, 0x7D)
    d = {
        'flagFR': bandes(L, H, [(0x00, 0x23, 0x95), blanc, (0xED, 0x29, 0x39)], True),
        'flagIT': bandes(L, H, [(0x00, 0x92, 0x46), blanc, (0xCE, 0x2B, 0x37)], True),
        'flagBE': bandes(L, H, [(0x20, 0x20, 0x20), (0xFD, 0xDA, 0x24), (0xEF, 0x33, 0x40)], True),
        'flagNL': bandes(L, H, [(0xAE, 0x1C, 0x28), blanc, (0x21, 0x46, 0x8B)], False),
        'flagDE': bandes(L, H, [(0x20, 0x20, 0x20), (0xDD, 0x00, 0x00), (0xFF, 0xCE, 0x00)], False),
    }
    ch = bandes(L, H, [(0xDA, 0x29, 0x1C)], True)
    ch.remplir(lambda x, y: (10.5 <= x <= 13.5 and 3.5 <= y <= 12.5) or (7.5 <= x <= 16.5 and 6.5 <= y <= 9.5), blanc)
    d['flagCH'] = ch
    gb = bandes(L, H, [bleu], True)
    gb.tracer([[(0, 0), (L, H)], [(0, H), (L, 0)]], 3.0, blanc)
    gb.tracer([[(0, 0), (L, H)], [(0, H), (L, 0)]], 1.0, rouge)
    gb.remplir(lambda x, y: 9.5 <= x <= 14.5 or 5.5 <= y <= 10.5, blanc)
    gb.remplir(lambda x, y: 10.5 <= x <= 13.5 or 6.5 <= y <= 9.5, rouge)
    d['flagGB'] = gb
    ma = bandes(L, H, [(0xC1, 0x27, 0x2D)], True)
    etoile = [(12 + 5.2 * math.sin(math.radians(144 * k)), 8.3 - 5.2 * math.cos(math.radians(144 * k))) for k in range(6)]
    ma.tracer([etoile], 1.1, (0x00, 0x62, 0x33))
    d['flagMA'] = ma
    ca = bandes(L, H, [rouge, blanc, blanc, rouge], True)
    ca.remplir(lambda x, y: abs(x - 12) + abs(y - 8.5) <= 4.2, rouge)
    ca.remplir(lambda x, y: 11.5 <= x <= 12.5 and 11 <= y <= 13.5, rouge)
    d['flagCA'] = ca
    us = bandes(L, H, [rouge if i % 2 == 0 else blanc for i in range(7)], False)
    us.remplir(lambda x, y: x < 11 and y < 8.6, (0x3C, 0x3B, 0x6E))
    for cx in (2.5, 5.5, 8.5):
        for cy in (2.2, 4.5, 6.6):
            us.remplir(lambda x, y, cx=cx, cy=cy: (x - cx) ** 2 + (y - cy) ** 2 <= 0.55, blanc)
    d['flagUS'] = us
    return {nom: cadre(t) for nom, t in d.items()}


# The icons: a rounded square of the kind's colour with a white sign.
def carre(t, couleur):
    r = 6
    t.remplir(lambda x, y: (max(abs(x - 16) - (14 - r), 0) ** 2 + max(abs(y - 16) - (14 - r), 0) ** 2) <= r * r, couleur)


def icones():
    def ecran(t):
        t.tracer([[(8, 9), (24, 9), (24, 20), (8, 20), (8, 9)], [(16, 20), (16, 24)], [(11, 24.5), (21, 24.5)]], 2, BLANC)

    def serveur(t):
        for y in (8, 14.5, 21):
            t.tracer([[(9, y), (23, y), (23, y + 4), (9, y + 4), (9, y)]], 1.6, BLANC)
            t.remplir(lambda x, yy, y=y: (x - 20) ** 2 + (yy - y - 2) ** 2 <= 1.2, BLANC)

    def globe(t):
        t.tracer([_ellipse(16, 16, 8.5, 8.5), _ellipse(16, 16, 3.8, 8.5), [(7.5, 16), (24.5, 16)],
                  [(9, 11.5), (23, 11.5)], [(9, 20.5), (23, 20.5)]], 1.5, BLANC)

    def roue(t):
        t.tracer([_ellipse(16, 16, 4, 4)], 2, BLANC)
        for k in range(8):
            a = math.radians(45 * k)
            t.tracer([[(16 + 6.5 * math.cos(a), 16 + 6.5 * math.sin(a)), (16 + 9.5 * math.cos(a), 16 + 9.5 * math.sin(a))]], 2.6, BLANC)
        t.tracer([_ellipse(16, 16, 7, 7)], 1.6, BLANC)

    def echange(t):
        t.tracer([[(8, 12), (23, 12)], [(19, 8), (23, 12), (19, 16)], [(24, 20), (9, 20)], [(13, 16), (9, 20), (13, 24)]], 2, BLANC)

    def client(t):
        ecran(t)
        t.remplir(lambda x, y: (x - 16) ** 2 + (y - 14.5) ** 2 <= 4.5, BLANC)

    genres = {
        'Monoposte': ((0x2B, 0x6C, 0xC4), ecran),
        'Client': ((0x1F, 0x8A, 0x70), client),
        'Serveur': ((0x6A, 0x4C, 0x93), serveur),
        'ServeurHttp': ((0xC0, 0x56, 0x1A), globe),
        'Controleur': ((0x4B, 0x4B, 0x4B), roue),
        'ServiceWeb': ((0x00, 0x7F, 0xA3), globe),
        'ClientEchangeData': ((0xA3, 0x2E, 0x5A), echange),
    }
    r = {}
    for nom, (couleur, signe) in genres.items():
        t = Toile(32, 32)
        carre(t, couleur)
        signe(t)
        r[f'IdentificationApplication{nom}TS'] = t
    return r


# The assistance window's tiles: the maker's pages, the support services
# and the download, each a rounded square with a white sign.
def icones_assistance():
    def aide(t):
        t.tracer([_ellipse(16, 12, 5, 4.5, 180, 400) + [(16, 17.5), (16, 19.5)]], 2.4, BLANC)
        t.remplir(lambda x, y: (x - 16) ** 2 + (y - 23.5) ** 2 <= 2.6, BLANC)

    def bulle(t, x0, y0, l, h, couleur=BLANC):
        t.tracer([[(x0, y0), (x0 + l, y0), (x0 + l, y0 + h), (x0 + 7, y0 + h), (x0 + 3, y0 + h + 4),
                   (x0 + 3, y0 + h), (x0, y0 + h), (x0, y0)]], 1.8, couleur)

    def faq(t):
        bulle(t, 8, 8, 16, 11)
        t.tracer([[(11.5, 12), (20.5, 12)], [(11.5, 15.5), (18, 15.5)]], 1.5, BLANC)

    def forum(t):
        bulle(t, 6, 7, 13, 9)
        t.tracer([[(22, 12), (26, 12), (26, 21), (24, 21), (24, 24.5), (20.5, 21), (13, 21), (13, 19)]], 1.8, BLANC)

    def tuto(t):
        t.tracer([[(7, 9), (25, 9), (25, 23), (7, 23), (7, 9)]], 1.8, BLANC)
        t.remplir(lambda x, y: x >= 13.5 and abs(y - 16) <= (20 - x) * 0.75, BLANC)

    def documentation(t):
        t.tracer([[(10, 7), (19, 7), (23, 11), (23, 25), (10, 25), (10, 7)], [(19, 7), (19, 11), (23, 11)]], 1.7, BLANC)
        t.tracer([[(13, 15), (20, 15)], [(13, 18.5), (20, 18.5)], [(13, 22), (18, 22)]], 1.4, BLANC)

    def rgpd(t):
        t.tracer([[(16, 6.5), (24, 9.5), (23.5, 17), (16, 25.5), (8.5, 17), (8, 9.5), (16, 6.5)]], 1.8, BLANC)
        t.tracer([[(12.5, 16), (15, 18.5), (19.5, 13)]], 1.8, BLANC)

    def courriel(t):
        t.tracer([[(7, 10), (25, 10), (25, 23), (7, 23), (7, 10)], [(7, 10.5), (16, 17.5), (25, 10.5)]], 1.8, BLANC)

    def telephone(t):
        t.tracer([_ellipse(16, 17, 9, 8.5, 200, 340)], 4, BLANC)
        t.remplir(lambda x, y: abs(x - 9) <= 2.5 and 13.5 <= y <= 19 or abs(x - 23) <= 2.5 and 13.5 <= y <= 19, BLANC)
        t.tracer([[(11, 24), (21, 24)]], 2.2, BLANC)

    def telechargement(t):
        t.tracer([[(16, 7), (16, 19)], [(11, 14.5), (16, 19.5), (21, 14.5)], [(8, 20), (8, 24.5), (24, 24.5), (24, 20)]],
                 2.2, BLANC)

    signes = {
        'AssistanceAide': ((0x2B, 0x6C, 0xC4), aide),
        'AssistanceFAQ': ((0x1F, 0x8A, 0x70), faq),
        'AssistanceForum': ((0x6A, 0x4C, 0x93), forum),
        'AssistanceTuto': ((0xC0, 0x56, 0x1A), tuto),
        'AssistanceDocumentation': ((0x00, 0x7F, 0xA3), documentation),
        'AssistanceRGPD': ((0x4B, 0x4B, 0x4B), rgpd),
        'AssistanceEmail': ((0x1A, 0x70, 0xC6), courriel),
        'AssistanceTel': ((0x2D, 0x7C, 0x6D), telephone),
        'AssistanceTelechargement': ((0xA3, 0x2E, 0x5A), telechargement),
    }
    r = {}
    for nom, (couleur, signe) in signes.items():
        t = Toile(32, 32)
        carre(t, couleur)
        signe(t)
        r[nom] = t
    return r


def banniere():
    L, H = 411, 110
    t = Toile(L, H)
    # A dark ground lightening to the maker's teal, with two soft rings.
    for y in range(H):
        for x in range(L):
            k = x / (L - 1)
            t.pixels[y][x] = (round(0x3A + (0x0B - 0x3A) * k), round(0x3F + (0x6E - 0x3F) * k),
                              round(0x44 + (0x7A - 0x44) * k), 255)
    t.remplir(lambda x, y: 70 ** 2 <= (x - 350) ** 2 + (y - 30) ** 2 <= 78 ** 2, (0xFF, 0xFF, 0xFF, 0x30))
    t.remplir(lambda x, y: 40 ** 2 <= (x - 385) ** 2 + (y - 95) ** 2 <= 44 ** 2, (0xFF, 0xFF, 0xFF, 0x28))
    t.remplir(lambda x, y: 13 ** 2 <= (x - 46) ** 2 + (y - 55) ** 2 <= 18 ** 2, BLANC)
    t.remplir(lambda x, y: (x - 46) ** 2 + (y - 55) ** 2 <= 6.5 ** 2, BLANC)
    texte(t, 'TESSARO', 80, 38, 24, 3.4, BLANC, 0.7, 0.38)
    texte(t, 'NORVANE', 82, 74, 9, 1.4, (0xCF, 0xE8, 0xEC), 0.7, 0.45)
    return t


# ---- Baseline JPEG
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]
Q_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
          29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
          121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
Q_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66,
            99, 99, 99, 99, 99, 99] + [99] * 32
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1) / 2 for x in range(8)]
       for u in range(8)]


def _qualite(table, q):
    s = 5000 / q if q < 50 else 200 - 2 * q
    return [max(1, min(255, (v * s + 50) // 100)) for v in table]


class _Bits:
    def __init__(self):
        self.octets, self.acc, self.n = bytearray(), 0, 0

    def ecrire(self, valeur, longueur):
        for i in range(longueur - 1, -1, -1):
            self.acc = (self.acc << 1) | ((valeur >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.octets.append(self.acc)
                if self.acc == 0xFF:
                    self.octets.append(0)
                self.acc, self.n = 0, 0

    def fin(self):
        if self.n:
            self.ecrire((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.octets)


# Fixed-length codes: 12 DC sizes in 4 bits, the 162 AC symbols in 8 bits.
DC_SYMBOLES = list(range(12))
AC_SYMBOLES = [0x00, 0xF0] + [(r << 4) | s for r in range(16) for s in range(1, 11)]
DC_CODES = {s: (i, 4) for i, s in enumerate(DC_SYMBOLES)}
AC_CODES = {s: (i, 8) for i, s in enumerate(AC_SYMBOLES)}


def _dht(classe, ident, longueur, symboles):
    bits = [0] * 16
    bits[longueur - 1] = len(symboles)
    corps = bytes([(classe << 4) | ident]) + bytes(bits) + bytes(symboles)
    return b'\xFF\xC4' + struct.pack('>H', 2 + len(corps)) + corps


def _taille(v):
    return 0 if v == 0 else abs(v).bit_length()


def _amplitude(v, s):
    return v if v >= 0 else v + (1 << s) - 1


def jpeg(pixels, qualite=90):
    h, l = len(pixels), len(pixels[0])
    ql, qc = _qualite(Q_LUMA, qualite), _qualite(Q_CHROMA, qualite)
    plans = [[], [], []]
    for ligne in pixels:
        py, pb, pr = [], [], []
        for r, g, b, _ in ligne:
            py.append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            pb.append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            pr.append(0.5 * r - 0.418688 * g - 0.081312 * b)
        for p, v in zip(plans, (py, pb, pr)):
            p.append(v)
    bits = _Bits()
    precedents = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, l, 8):
            for c in range(3):
                plan, q = plans[c], (ql if c == 0 else qc)
                bloc = [[plan[min(by + y, h - 1)][min(bx + x, l - 1)] for x in range(8)] for y in range(8)]
                lignes = [[sum(COS[u][x] * bloc[y][x] for x in range(8)) for u in range(8)] for y in range(8)]
                coef = [0] * 64
                for v in range(8):
                    for u in range(8):
                        coef[v * 8 + u] = round(sum(COS[v][y] * lignes[y][u] for y in range(8)) / q[v * 8 + u])
                zz = [coef[i] for i in ZIGZAG]
                diff = zz[0] - precedents[c]
                precedents[c] = zz[0]
                s = _taille(diff)
                bits.ecrire(*DC_CODES[s])
                if s:
                    bits.ecrire(_amplitude(diff, s), s)
                course = 0
                for v in zz[1:]:
                    if v == 0:
                        course += 1
                        continue
                    while course > 15:
                        bits.ecrire(*AC_CODES[0xF0])
                        course -= 16
                    s = _taille(v)
                    bits.ecrire(*AC_CODES[(course << 4) | s])
                    bits.ecrire(_amplitude(v, s), s)
                    course = 0
                if course:
                    bits.ecrire(*AC_CODES[0x00])
    donnees = bits.fin()
    sortie = bytearray(b'\xFF\xD8')
    sortie += b'\xFF\xE0' + struct.pack('>H5sBBBHHBB', 16, b'JFIF\0', 1, 1, 1, 96, 96, 0, 0)
    for ident, table in ((0, ql), (1, qc)):
        sortie += b'\xFF\xDB' + struct.pack('>HB', 67, ident) + bytes(table[i] for i in ZIGZAG)
    sortie += b'\xFF\xC0' + struct.pack('>HBHHB', 17, 8, h, l, 3)
    for ident, table in ((1, 0), (2, 1), (3, 1)):
        sortie += struct.pack('>BBB', ident, 0x11, table)
    for ident in (0, 1):
        sortie += _dht(0, ident, 4, DC_SYMBOLES) + _dht(1, ident, 8, AC_SYMBOLES)
    sortie += b'\xFF\xDA' + struct.pack('>HB', 12, 3)
    for ident, table in ((1, 0), (2, 1), (3, 1)):
        sortie += struct.pack('>BB', ident, (table << 4) | table)
    sortie += bytes([0, 63, 0]) + donnees + b'\xFF\xD9'
    return bytes(sortie)


def logo_produit():
    t = Toile(132, 28)
    # A rounded square with a "T", then the product's name.
    t.remplir(lambda x, y: 3 <= x <= 25 and 3 <= y <= 25 and not (6 <= x <= 22 and 6 <= y <= 22), BLANC)
    texte(t, 'T', 9, 9, 10, 2.0, BLANC, 1.0, 0)
    texte(t, 'TESSARO', 32, 8, 12, 2.0, BLANC, 0.72, 0.36)
    return t


def main():
    dossier = sys.argv[1]
    images = {'AssistanceLogoNorvane': logo(), 'AssistanceLogoTS': logo_produit()}
    images.update(drapeaux())
    images.update(icones())
    images.update(icones_assistance())
    for nom, toile in images.items():
        with open(f'{dossier}/{nom}.png', 'wb') as f:
            f.write(png(toile.pixels))
    with open(f'{dossier}/APropos_TS.jpg', 'wb') as f:
        f.write(jpeg(banniere().pixels))


if __name__ == '__main__':
    main()
