#!/usr/bin/python3
"""Builds the icon font "Ardel-Font" (TrueType) from its sources.

  construire_police.py SORTIE --table NVArdelFontCodes.cpp --glyphes glyphes.txt --svg DOSSIER
                              --fa fontawesome-webfont.svg --texte DejaVuSans-Bold.ttf

The icons and their code points are read from the C++ table (one source for
the program and the font); glyphes.txt says where each shape comes from. Needs
Debian's python3-fonttools. The font is written to a temporary file and
renamed into place.
"""
import argparse, html, os, re, sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont

EM = 1000
ASCENT = 850
DESCENT = -150


def lire_table(chemin):
    texte = open(chemin, encoding='utf-8').read()
    icones = [(int(c, 16), n) for c, n in re.findall(r'\{0x([0-9A-F]{4}), u"C_icon_(\w+)"\}', texte)]
    if not icones:
        sys.exit(f'{chemin} : aucune icône trouvée')
    return icones


def lire_glyphes(chemin):
    sources = {}
    for ligne in open(chemin, encoding='utf-8'):
        ligne = ligne.strip()
        if not ligne or ligne.startswith('#'):
            continue
        nom, _, source = ligne.partition('=')
        sources[nom.strip()] = source.strip()
    return sources


def lire_fa(chemin):
    """Font Awesome's SVG font: glyphs by name and by code point (path, advance)."""
    texte = open(chemin, encoding='utf-8').read()
    m = re.search(r'units-per-em="(\d+)"', texte)
    upm = int(m.group(1))
    defaut = int(re.search(r'<font[^>]*horiz-adv-x="(\d+)"', texte).group(1))
    par_nom, par_code = {}, {}
    for g in re.finditer(r'<glyph\b([^>]*)/>', texte, re.S):
        attributs = dict(re.findall(r'([\w-]+)="([^"]*)"', g.group(1)))
        d = attributs.get('d')
        if not d:
            continue
        avance = int(float(attributs.get('horiz-adv-x', defaut)))
        entree = (d, avance)
        if 'glyph-name' in attributs:
            par_nom[attributs['glyph-name']] = entree
        u = html.unescape(attributs.get('unicode', ''))
        if len(u) == 1:
            par_code[ord(u)] = entree
    return upm, par_nom, par_code


def contour_fa(pen, d, avance, upm):
    # Font units (y up, baseline 0, ascent 1536 of 1792) scaled to our em,
    # narrower glyphs centred in a square cell.
    k = EM / upm
    dx = (EM - avance * k) / 2 if avance * k < EM else 0
    parse_path(d, TransformPen(pen, (k, 0, 0, k, dx, 0)))
    return max(EM, round(avance * k))


def contour_svg(pen, chemin):
    texte = open(chemin, encoding='utf-8').read()
    for d in re.findall(r'<path[^>]*\sd="([^"]*)"', texte):
        # 1000 units, y down: flipped onto the baseline.
        parse_path(d, TransformPen(pen, (1, 0, 0, -1, 0, ASCENT)))
    return EM


def rectangle_arrondi(pen, x0, y0, x1, y1, r, sens):
    """A rounded rectangle (font coordinates); sens 1 clockwise (y up), -1 the other way."""
    k = 0.5523 * r
    points = [
        ('m', (x0 + r, y1)),
        ('l', (x1 - r, y1)), ('c', (x1 - r + k, y1), (x1, y1 - r + k), (x1, y1 - r)),
        ('l', (x1, y0 + r)), ('c', (x1, y0 + r - k), (x1 - r + k, y0), (x1 - r, y0)),
        ('l', (x0 + r, y0)), ('c', (x0 + r - k, y0), (x0, y0 + r - k), (x0, y0 + r)),
        ('l', (x0, y1 - r)), ('c', (x0, y1 - r + k), (x0 + r - k, y1), (x0 + r, y1)),
    ]
    trace_contour(pen, points, sens)


def cercle(pen, cx, cy, r, sens):
    k = 0.5523 * r
    points = [
        ('m', (cx, cy + r)),
        ('c', (cx + k, cy + r), (cx + r, cy + k), (cx + r, cy)),
        ('c', (cx + r, cy - k), (cx + k, cy - r), (cx, cy - r)),
        ('c', (cx - k, cy - r), (cx - r, cy - k), (cx - r, cy)),
        ('c', (cx - r, cy + k), (cx - k, cy + r), (cx, cy + r)),
    ]
    trace_contour(pen, points, sens)


def trace_contour(pen, elements, sens):
    """Elements drawn clockwise (y up); for sens -1 the same outline walked backwards."""
    if sens < 0:
        fins = [elements[0][1]] + [e[-1] for e in elements[1:]]
        inverse = []
        for i in range(len(elements) - 1, 0, -1):
            e, debut = elements[i], fins[i - 1]
            inverse.append(('l', debut) if e[0] == 'l' else ('c', e[2], e[1], debut))
        elements = [('m', fins[-1])] + inverse
    pen.moveTo(elements[0][1])
    for e in elements[1:]:
        if e[0] == 'l':
            pen.lineTo(e[1])
        else:
            pen.curveTo(e[1], e[2], e[3])
    pen.closePath()


def contour_texte(pen, texte, police, forme):
    gs = police.getGlyphSet()
    cmap = police.getBestCmap()
    noms = [cmap.get(ord(c)) or '.notdef' for c in texte[:3]]
    largeur = sum(gs[n].width for n in noms)
    # Ink height of the text (capitals and digits).
    bp = BoundsPen(gs)
    x = 0
    for n in noms:
        gs[n].draw(TransformPen(bp, (1, 0, 0, 1, x, 0)))
        x += gs[n].width
    xmin, ymin, xmax, ymax = bp.bounds or (0, 0, largeur, 700)
    if forme == 'cercle':
        cercle(pen, 500, 350, 480, 1)
        cercle(pen, 500, 350, 390, -1)
        boite = 520
    else:
        rectangle_arrondi(pen, 20, -130, 980, 830, 160, 1)
        rectangle_arrondi(pen, 100, -50, 900, 750, 100, -1)
        boite = 680
    k = min(boite / max(1, xmax - xmin), boite * 0.8 / max(1, ymax - ymin))
    dx = 500 - (xmin + xmax) / 2 * k
    dy = 350 - (ymin + ymax) / 2 * k
    x = 0
    for n in noms:
        gs[n].draw(TransformPen(pen, (k, 0, 0, k, dx + x * k, dy)))
        x += gs[n].width
    return EM


def texte_du_nom(nom):
    mots = [m for m in re.split(r'_+', nom) if m]
    if len(mots) == 1:
        return mots[0][:3].capitalize()
    return ''.join(m[0] for m in mots[:3]).upper()


def main():
    p = argparse.ArgumentParser()
    p.add_argument('sortie')
    p.add_argument('--table', required=True)
    p.add_argument('--glyphes', required=True)
    p.add_argument('--svg', required=True)
    p.add_argument('--fa', required=True)
    p.add_argument('--texte', required=True)
    a = p.parse_args()

    icones = lire_table(a.table)
    sources = lire_glyphes(a.glyphes)
    inconnues = set(sources) - {n for _, n in icones}
    if inconnues:
        sys.exit('glyphes.txt : icônes inconnues : ' + ', '.join(sorted(inconnues)))
    upm, fa_nom, fa_code = lire_fa(a.fa)
    police_texte = TTFont(a.texte)

    ordre = ['.notdef', 'space']
    glyphes, metriques, cmap = {}, {}, {0x20: 'space'}

    ttpen = TTGlyphPen(None)
    pen = Cu2QuPen(ttpen, max_err=1.0, reverse_direction=False)
    rectangle_arrondi(pen, 100, 0, 500, 700, 1, 1)
    rectangle_arrondi(pen, 160, 60, 440, 640, 1, -1)
    glyphes['.notdef'] = ttpen.glyph()
    metriques['.notdef'] = (600, 100)
    glyphes['space'] = TTGlyphPen(None).glyph()
    metriques['space'] = (EM // 3, 0)

    for code, nom in icones:
        source = sources.get(nom)
        if source is None:
            source = f'fa:{code:04X}' if code in fa_code else 'texte:' + texte_du_nom(nom)
        genre, _, valeur = source.partition(':')
        ttpen = TTGlyphPen(None)
        pen = Cu2QuPen(ttpen, max_err=1.0, reverse_direction=False)
        if genre == 'fa':
            entree = fa_nom.get(valeur)
            if entree is None and re.fullmatch(r'[0-9A-Fa-f]{4}', valeur):
                entree = fa_code.get(int(valeur, 16))
            if entree is None:
                sys.exit(f'{nom} : pas de glyphe Font Awesome « {valeur} »')
            avance = contour_fa(pen, entree[0], entree[1], upm)
        elif genre == 'svg':
            avance = contour_svg(pen, os.path.join(a.svg, valeur))
        elif genre in ('texte', 'cercle'):
            avance = contour_texte(pen, valeur, police_texte, genre)
        else:
            sys.exit(f'{nom} : source inconnue « {source} »')
        nom_glyphe = 'C_icon_' + nom
        glyphes[nom_glyphe] = ttpen.glyph()
        ordre.append(nom_glyphe)
        metriques[nom_glyphe] = (avance, 0)
        cmap[code] = nom_glyphe

    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(ordre)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphes)
    glyf = fb.font['glyf']
    metriques = {n: (w, glyf[n].xMin if hasattr(glyf[n], 'xMin') else 0) for n, (w, _) in metriques.items()}
    fb.setupHorizontalMetrics(metriques)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({'familyName': 'Ardel-Font', 'styleName': 'Regular', 'uniqueFontIdentifier': 'Ardel-Font Regular',
                       'fullName': 'Ardel-Font', 'psName': 'Ardel-Font', 'version': 'Version 1.0',
                       'licenseDescription': 'Glyphs from Font Awesome 4.7 by Dave Gandy (SIL OFL 1.1) '
                                             'and our own drawings.'})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT,
                achVendID='NRVN', fsType=0)
    fb.setupPost()
    # The same sources give the same bytes: a fixed date in the header.
    fb.font['head'].created = fb.font['head'].modified = timestampFromString('Thu Jan  1 00:00:00 2026')
    tmp = a.sortie + '.tmp'
    fb.save(tmp)
    os.replace(tmp, a.sortie)


if __name__ == '__main__':
    main()
