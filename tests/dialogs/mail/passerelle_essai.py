#!/usr/bin/env python3
"""Relay gateway, device endpoint and token endpoint for the OAuth dialogs'
tests, on a loopback port it picks.

Usage: passerelle_essai.py JOURNAL
Prints the port on its first line, then serves until killed. Every request is
appended to JOURNAL as one JSON line (method, path, headers, body as text).

Gateways, by their base path B (the program appends /init, /pull, /cancel):
  /gw-ok        /init 200 "G-1"; /pull 428 twice, then a 400 whose body holds
                "authorization_pending", then "state=<the state sent>&code=code-42"
  /gw-rapide    the same without the waiting answers
  /gw-503       /init 503 "Service en maintenance"
  /gw-sanscode  /pull answers "state=<the state sent>&erreur=refus"
  /gw-etat      /pull answers "state=autre&code=code-42" (a state not sent)
  /gw-lent      /pull answers 428 after 3 seconds
Device endpoints (POST, form):
  /device          200 JSON with "interval": 1 and a complete address
  /device-5        the same without "interval"
  /device-sansuri  the same without "verification_uri"
Token endpoint /token (POST, form), by grant_type:
  authorization_code  200 {"access_token": "acces-code", "refresh_token": "actu-code", "expires_in": 3600}
  device_code         by the device code: "lent" answers "slow_down" once then pending
                      once then tokens; others: pending once, then tokens
  refresh_token       "garde": a token without refresh_token; "revoque": 400; else a new pair
anything else: 404.
"""
import http.server
import json
import sys
import threading
import time
import urllib.parse

journal = sys.argv[1]
verrou = threading.Lock()
etat = {"pull": {}, "device": {}, "init": {}}


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def repondre(self, statut, corps=b"", type_contenu="text/plain"):
        if isinstance(corps, str):
            corps = corps.encode()
        self.send_response(statut)
        self.send_header("Content-Type", type_contenu)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        self.wfile.write(corps)

    def json(self, statut, objet):
        self.repondre(statut, json.dumps(objet), "application/json; charset=utf-8")

    def do_POST(self):
        longueur = int(self.headers.get("Content-Length") or 0)
        corps = self.rfile.read(longueur) if longueur else b""
        texte = corps.decode("utf-8", "replace")
        with open(journal, "a") as f:
            f.write(json.dumps({"methode": self.command, "chemin": self.path,
                                "entetes": dict(self.headers.items()), "corps": texte}) + "\n")
        p = self.path.split("?")[0]
        if p.startswith("/gw-"):
            base, _, action = p.rpartition("/")
            self.passerelle(base, action, texte)
        elif p.startswith("/device"):
            reponse = {"device_code": "lent" if "scope=lent" in texte else "dc-1", "user_code": "ABCD-EFGH",
                       "verification_uri": "https://exemple.fr/activer",
                       "verification_uri_complete": "https://exemple.fr/activer?code=ABCD-EFGH",
                       "expires_in": 900}
            if p == "/device":
                reponse["interval"] = 1
            if p == "/device-sansuri":
                del reponse["verification_uri"]
            self.json(200, reponse)
        elif p == "/token":
            self.jeton(urllib.parse.parse_qs(texte, keep_blank_values=True))
        else:
            self.repondre(404, "absent")

    def passerelle(self, base, action, texte):
        if action == "init":
            if base == "/gw-503":
                self.repondre(503, "Service en maintenance", "text/plain; charset=utf-8")
                return
            demande = json.loads(texte)
            with verrou:
                etat["init"][base] = demande
                etat["pull"][base] = 0
            self.repondre(200, "G-1")
        elif action == "pull":
            with verrou:
                n = etat["pull"].get(base, 0)
                etat["pull"][base] = n + 1
                demande = etat["init"].get(base, {})
            envoye = demande.get("paramcallback", "")
            if base == "/gw-lent":
                time.sleep(3)
                self.repondre(428, "attente")
            elif base == "/gw-ok" and n < 2:
                self.repondre(428, "attente")
            elif base == "/gw-ok" and n == 2:
                self.json(400, {"error": "authorization_pending"})
            elif base == "/gw-sanscode":
                self.repondre(200, envoye + "&erreur=refus")
            elif base == "/gw-etat":
                self.repondre(200, "state=autre&code=code-42")
            else:
                self.repondre(200, envoye + "&code=code-42")
        elif action == "cancel":
            self.repondre(200, "")
        else:
            self.repondre(404, "absent")

    def jeton(self, champs):
        genre = champs.get("grant_type", [""])[0]
        if genre == "authorization_code":
            self.json(200, {"access_token": "acces-code", "refresh_token": "actu-code", "expires_in": 3600,
                            "token_type": "Bearer"})
        elif genre == "urn:ietf:params:oauth:grant-type:device_code":
            code = champs.get("device_code", [""])[0]
            with verrou:
                n = etat["device"].get(code, 0)
                etat["device"][code] = n + 1
            if code == "lent" and n == 0:
                self.json(400, {"error": "slow_down"})
            elif (code == "lent" and n == 1) or (code != "lent" and n == 0):
                self.json(400, {"error": "authorization_pending"})
            else:
                self.json(200, {"access_token": "acces-appareil", "refresh_token": "actu-appareil",
                                "expires_in": 600})
        elif genre == "refresh_token":
            actu = champs.get("refresh_token", [""])[0]
            if actu == "revoque":
                self.json(400, {"error": "invalid_grant"})
            elif actu == "garde":
                self.json(200, {"access_token": "acces-garde", "expires_in": 60})
            else:
                self.json(200, {"access_token": "acces-nouveau", "refresh_token": "actu-nouveau",
                                "expires_in": 120})
        else:
            self.json(400, {"error": "unsupported_grant_type"})


serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestionnaire)
print(serveur.server_address[1], flush=True)
serveur.serve_forever()
