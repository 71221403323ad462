#!/usr/bin/env python3
"""Draws the check pictures of list cells (16 px, and 12 px for child checks) as PNG files.

  construire_coches.py DOSSIER

Each picture is a framed box, with a green or grey tick or empty; the inactive
ones are paler. Pure Python (zlib), anti-aliased by distance to the tick's strokes.
"""
import math
import struct
import sys
import zlib

# name: (frame, inside, tick or None)
COCHES = {
    'CocheVerteAvecCadre': ((0x70, 0x70, 0x70), (0xFF, 0xFF, 0xFF), (0x1E, 0x9E, 0x3C)),
    'CocheGriseAvecCadre': ((0x70, 0x70, 0x70), (0xFF, 0xFF, 0xFF), (0x9A, 0x9A, 0x9A)),
    'CocheVideAvecCadre': ((0x70, 0x70, 0x70), (0xFF, 0xFF, 0xFF), None),
    'CocheCocheeInactiveAvecCadre': ((0xB4, 0xB4, 0xB4), (0xF0, 0xF0, 0xF0), (0x8F, 0xCF, 0x9F)),
    'CocheCocheeGriseInactiveAvecCadre': ((0xB4, 0xB4, 0xB4), (0xF0, 0xF0, 0xF0), (0xC8, 0xC8, 0xC8)),
    'cocheInactiveAvecCadre': ((0xB4, 0xB4, 0xB4), (0xF0, 0xF0, 0xF0), None),
}


def distance_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def dessiner(taille, cadre, dedans, coche):
    pixels = []
    # The tick's strokes in units of the box (0..1).
    traits = [(0.22, 0.52, 0.42, 0.72), (0.42, 0.72, 0.78, 0.28)]
    epaisseur = max(1.0, taille / 9.0)
    for y in range(taille):
        ligne = []
        for x in range(taille):
            bord = x == 0 or y == 0 or x == taille - 1 or y == taille - 1
            r, g, b = cadre if bord else dedans
            if coche and not bord:
                cx, cy = x + 0.5, y + 0.5
                d = min(distance_segment(cx, cy, ax * taille, ay * taille, bx * taille, by * taille)
                        for ax, ay, bx, by in traits)
                a = max(0.0, min(1.0, epaisseur / 2 + 0.5 - d))
                r = round(r + (coche[0] - r) * a)
                g = round(g + (coche[1] - g) * a)
                b = round(b + (coche[2] - b) * a)
            ligne.append((r, g, b, 255))
        pixels.append(ligne)
    return pixels


def png(pixels):
    hauteur, largeur = len(pixels), len(pixels[0])
    brut = b''.join(b'\x00' + bytes(c for p in ligne for c in p) for ligne in pixels)

    def bloc(genre, donnees):
        return struct.pack('>I', len(donnees)) + genre + donnees + struct.pack('>I', zlib.crc32(genre + donnees))

    return (b'\x89PNG\r\n\x1a\n' + bloc(b'IHDR', struct.pack('>IIBBBBB', largeur, hauteur, 8, 6, 0, 0, 0)) +
            bloc(b'IDAT', zlib.compress(brut, 9)) + bloc(b'IEND', b''))


def main():
    dossier = sys.argv[1]
    for nom, (cadre, dedans, coche) in COCHES.items():
        for suffixe, taille in (('', 16), ('Petit', 12)):
            # The small inactive empty check is spelt with a capital.
            nom_fichier = ('CocheInactiveAvecCadre' if nom == 'cocheInactiveAvecCadre' and suffixe else nom) + suffixe
            with open(f'{dossier}/{nom_fichier}.png', 'wb') as f:
                f.write(png(dessiner(taille, cadre, dedans, coche)))


if __name__ == '__main__':
    main()
