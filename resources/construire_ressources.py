#!/usr/bin/env python3
"""Builds a resource bundle (.nvres, see docs/resources.md) from source files.

  construire_ressources.py SORTIE [--version V] [--drc FICHIER.drc] [--chaines LANGID=FICHIER.xml]... [--rcdata NOM=FICHIER]...

--drc adds the DRC text as RCDATA "DRC" and its string table as STRING entries
(language 12); --chaines adds one RCDATA "CHAINES" per language; --rcdata NOM=FICHIER
adds the file's bytes as RCDATA NOM (language 0). The bundle is
written to a temporary file and renamed into place.
"""
import argparse, os, re

def echappes(t):
    out, i = [], 0
    while i < len(t):
        c = t[i]
        if c == '\\' and i + 1 < len(t):
            n = t[i + 1]; i += 2
            if n == 'r': out.append('\r')
            elif n == 'n': out.append('\n')
            elif n == 't': out.append('\t')
            elif n == 'x' and re.fullmatch(r'[0-9A-Fa-f]{4}', t[i:i + 4]): out.append(chr(int(t[i:i + 4], 16))); i += 4
            else: out.append(n)
        else:
            out.append(c); i += 1
    return ''.join(out)

def main():
    p = argparse.ArgumentParser()
    p.add_argument('sortie'); p.add_argument('--version'); p.add_argument('--drc')
    p.add_argument('--chaines', action='append', default=[])
    p.add_argument('--rcdata', action='append', default=[])
    a = p.parse_args()
    res = []
    if a.drc:
        brut = open(a.drc, 'rb').read()
        res.append(('RCDATA', 'DRC', 0, brut))
        texte = brut.decode('utf-8-sig') if brut.startswith(b'\xef\xbb\xbf') else brut.decode('cp1252')
        ids = {m.group(1): int(m.group(2)) for m in re.finditer(r'#define (\S+) (\d{5})', texte)}
        for m in re.finditer(r'\t([^,\t]+),\tL"((?:[^"\\]|\\.)*)"', texte):
            if m.group(1) in ids:
                res.append(('STRING', str(ids[m.group(1)]), 12, echappes(m.group(2)).encode('utf-8')))
    for r in a.rcdata:
        nom, fichier = r.split('=', 1)
        res.append(('RCDATA', nom, 0, open(fichier, 'rb').read()))
    for c in a.chaines:
        langue, fichier = c.split('=', 1)
        res.append(('RCDATA', 'CHAINES', int(langue), open(fichier, 'rb').read()))
    out = bytearray(b'NVRES 1\n')
    if a.version: out += b'VERSION ' + a.version.encode() + b'\n'
    for t, n, l, d in res:
        out += f'RESSOURCE {t} {n} {l} {len(d)}\n'.encode() + d + b'\n'
    out += b'FIN\n'
    tmp = a.sortie + '.tmp'
    with open(tmp, 'wb') as f: f.write(out)
    os.replace(tmp, a.sortie)

if __name__ == '__main__':
    main()
