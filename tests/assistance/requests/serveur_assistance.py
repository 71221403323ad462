#!/usr/bin/env python3
"""A support web service for the support request tests, on a loopback port it picks.

Usage: serveur_assistance.py DOSSIER
Prints the port on its first line, then serves until killed. Every request is
appended to DOSSIER/journal.jsonl as one JSON line: method, path, headers
(a list of [name, value] in the order received), body length, and the body as
text for the mail (UTF-8).

What it answers is read, at every request, from DOSSIER/scenario.json
(absent: the defaults):
  "cookies_206":  the Set-Cookie value of each successive 206 reply to a
                  chunk that is not the last of its file (null: none; past the
                  end of the list: none)
  "uploads":      by file name (X-Upload-Content-Name), the JSON reply to the
                  file's last chunk, or {"texte": ...} for a raw body; default
                  {"Statut": 0, "UploadStatus": 0, "NomFichier": "recu-NAME",
                   "IdentifiantFichier": "id-NAME"}
  "mail":         the JSON reply to the mail, or {"texte": ...}; default
                  {"Statut": 0}
Endpoints: any path ending in "/Upload" (PUT) or "/Mail" (POST); anything else: 404.
"""
import http.server
import json
import os
import re
import sys
import threading

dossier = sys.argv[1]
journal = os.path.join(dossier, "journal.jsonl")
verrou = threading.Lock()
compteur_206 = [0]


def scenario():
    try:
        with open(os.path.join(dossier, "scenario.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def repondre(self, statut, corps=b"", entetes=(), type_contenu="application/json; charset=utf-8"):
        self.send_response(statut)
        self.send_header("Content-Type", type_contenu)
        for nom, valeur in entetes:
            self.send_header(nom, valeur)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        self.wfile.write(corps)

    def corps_reponse(self, reponse):
        if isinstance(reponse, dict) and "texte" in reponse:
            return reponse["texte"].encode(), "text/html; charset=utf-8"
        return json.dumps(reponse).encode(), "application/json; charset=utf-8"

    def traiter(self):
        longueur = int(self.headers.get("Content-Length") or 0)
        corps = self.rfile.read(longueur) if longueur else b""
        p = self.path.split("?")[0]
        ligne = {"methode": self.command, "chemin": self.path, "entetes": [[n, v] for n, v in self.headers.items()],
                 "longueur": len(corps)}
        if p.endswith("/Mail"):
            ligne["corps"] = corps.decode("utf-8", "replace")
        with verrou:
            with open(journal, "a") as f:
                f.write(json.dumps(ligne) + "\n")
        s = scenario()
        if p.endswith("/Upload") and self.command == "PUT":
            nom = self.headers.get("X-Upload-Content-Name") or ""
            plage = self.headers.get("Content-Range")
            if plage:
                m = re.match(r"bytes (\d+)-(\d+)/(\d+)$", plage)
                if m and int(m.group(2)) + 1 < int(m.group(3)):
                    with verrou:
                        n = compteur_206[0]
                        compteur_206[0] += 1
                    cookies = s.get("cookies_206", [])
                    valeur = cookies[n] if n < len(cookies) else None
                    self.repondre(206, b"", [("Set-Cookie", valeur)] if valeur else [])
                    return
            reponse = s.get("uploads", {}).get(nom, {"Statut": 0, "UploadStatus": 0, "NomFichier": "recu-" + nom,
                                                     "IdentifiantFichier": "id-" + nom})
            octets, genre = self.corps_reponse(reponse)
            self.repondre(200, octets, type_contenu=genre)
        elif p.endswith("/Mail") and self.command == "POST":
            octets, genre = self.corps_reponse(s.get("mail", {"Statut": 0}))
            self.repondre(200, octets, type_contenu=genre)
        else:
            self.repondre(404, b"absent", type_contenu="text/plain")

    do_GET = do_POST = do_PUT = traiter


serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestionnaire)
print(serveur.server_address[1], flush=True)
serveur.serve_forever()
