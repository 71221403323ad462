#!/usr/bin/env python3
"""The HTTP client configuration as a person sets it, on an X server of its
own (Xvfb): a local HTTP server, and tinyproxy in front of it asking for
Basic credentials, both on loopback ports the test picks. The console,
logged in to the demonstration server (a local server: its Configuration
menu offers "Configuration HTTP..."), opens the dialog from that menu;
"Utiliser des paramètres personnalisés" is chosen, the proxy typed into the
HTTP proxy chooser's new row ("127.0.0.1:<port>") and chosen; "Tester la
configuration" meets tinyproxy's 407, the console asks "Demande
d'authentification" and the login and password are typed. In the results
the local server's address is added as a test address and the test run
again: it succeeds through the proxy (the server saw the request, with
tinyproxy's Via header: tinyproxy forwards nothing without the
credentials). The dialog then lists the proxy among those with stored
credentials; the settings hold them enciphered, the password in clear in
no file of the settings root.
The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_client_http.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 5:
    sys.exit("usage: test_console_client_http.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER")
SERVEUR, CONSOLE, SOURCES, SORTIES = sys.argv[1:5]

UTILISATEUR_PROXY = "essai-proxy"
MOT_DE_PASSE_PROXY = "Passe-Proxy-81"

# Places, from the top left corner of their window (96 PPI): the main
# window's "Configuration" menu; in "Configuration HTTP", the radio button
# of the own settings, the "..." of the HTTP proxy, its box, the credentials
# list's rows (under its title row) and the two buttons; in a chooser or a results list, the new row.
MENU_CONFIGURATION = (236, 9)
RADIO_PERSONNALISE = (17, 155)
BOUTON_PROXY_HTTP = (626, 179)
CASE_PROXY_HTTP = (400, 179)
LISTE_AUTHENTIFIANTS = (range(40, 540), range(432, 515))
BOUTON_TESTER = (-189, -24)
BOUTON_FERMER = (-47, -24)
LIGNE_NOUVEAU = (70, 14)
VALIDER_CHOIX = (-183, -16)  # from the right: the buttons keep to the right edge
LIGNE_AJOUTER_ADRESSE = (90, 44)


def peinte(geometrie):
    """Whether a window shows painted in a screenshot (its corner is not the black of an unpainted one)."""
    x, y, _, _ = geometrie
    return lambda image: pixel(image, x + 2, y + 2) != (0, 0, 0)


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ConfigurationHttpParUnProxyAvecAuthentification(ScenarioSurEcranX):
    SORTIES = SORTIES

    def demarrer_serveur_http(self):
        """The suites' HTTP server (tests/fixtures/internet): its port and journal."""
        dossier = tempfile.mkdtemp(dir=self.racine.name, prefix="http-")
        journal = os.path.join(dossier, "journal.jsonl")
        serveur = subprocess.Popen([sys.executable, os.path.join(SOURCES, "tests/fixtures/internet/serveur_essai.py"),
                                    journal], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processus.append(serveur)
        port = lire_ligne(serveur.stdout, 15)
        self.assertTrue(port.isdigit(), f"le serveur HTTP d'essai n'a pas démarré : {port!r}")
        return int(port), journal

    def demarrer_tinyproxy(self):
        """tinyproxy asking for Basic credentials on a loopback port picked
        here (tried again should another process take it first); its port and log."""
        # Outside the settings root: run as root, tinyproxy writes its log as nobody.
        dossier = tempfile.mkdtemp(prefix="norvane-tinyproxy-")
        self.addCleanup(shutil.rmtree, dossier, True)
        os.chmod(dossier, 0o777)
        journal = os.path.join(dossier, "tinyproxy.log")
        for _ in range(5):
            port = port_libre()
            conf = os.path.join(dossier, "tinyproxy.conf")
            with open(conf, "w") as f:
                f.write(f"Port {port}\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                        f'LogFile "{journal}"\nLogLevel Connect\n'
                        f"BasicAuth {UTILISATEUR_PROXY} {MOT_DE_PASSE_PROXY}\n")
                if os.getuid() == 0:
                    f.write("User nobody\nGroup nogroup\n")
            proxy = subprocess.Popen(["tinyproxy", "-d", "-c", conf], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            self.processus.append(proxy)

            def ecoute():
                if proxy.poll() is not None:
                    return "arrêté"
                try:
                    with socket.create_connection(("127.0.0.1", port), timeout=1):
                        return "prêt"
                except OSError:
                    return None

            if attendre(ecoute, 15, "tinyproxy n'écoute pas") == "prêt":
                return port, journal
        self.fail("tinyproxy n'a pas pu démarrer")

    def requetes_recues(self, journal, chemin):
        if not os.path.exists(journal):
            return []
        with open(journal, encoding="utf-8") as f:
            return [r for r in (json.loads(ligne) for ligne in f if ligne.strip()) if r["chemin"] == chemin]

    def fichiers_de_la_racine(self):
        """Every regular file under the settings root but the HTTP server's own."""
        for dossier, sous_dossiers, fichiers in os.walk(self.racine.name):
            sous_dossiers[:] = [d for d in sous_dossiers if not d.startswith("http-")]
            for nom in fichiers:
                if os.path.isfile(chemin := os.path.join(dossier, nom)):  # not the pipes
                    yield chemin

    def identifiants_enregistres(self):
        """The settings files that hold proxy credentials."""
        trouves = []
        for chemin in self.fichiers_de_la_racine():
            try:
                with open(chemin, "rb") as f:
                    if b"InfoAuthProxy" in f.read():
                        trouves.append(chemin)
            except OSError:
                pass
        return trouves

    def clic_dans(self, geometrie, point):
        """A click at a point of a window; negative coordinates from its right or bottom edge."""
        x, y, largeur, hauteur = geometrie
        px = x + (point[0] if point[0] >= 0 else largeur + point[0])
        py = y + (point[1] if point[1] >= 0 else hauteur + point[1])
        self.cliquer(px, py)

    def authentification_demandee(self, etape):
        """Answers the proxy's credential request if it shows; whether it did."""
        fenetres = self.x.fenetres("--name", "^Demande d'authentification$")
        if not fenetres:
            return False
        self.x.xdotool("windowactivate", "--sync", fenetres[-1])
        # Keys typed while a loaded X server still swings the focus are lost: typed once the dialog keeps it.
        def focus_garde():
            for _ in range(3):
                if self.x.xdotool("getwindowfocus") != fenetres[-1]:
                    return False
                time.sleep(0.1)
            return True

        attendre(focus_garde, 10, "la demande d'authentification n'a pas le focus du clavier")
        self.taper(UTILISATEUR_PROXY)
        self.x.xdotool("key", "Tab")
        attendre(focus_garde, 10, "la demande d'authentification n'a pas le focus du clavier")
        self.taper(MOT_DE_PASSE_PROXY)
        self.capture(f"{etape}-authentification-saisie")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Demande d'authentification", 15, f"{etape}-echec-authentification")
        return True

    def resultats_du_test(self, etape, geometrie):
        """Presses "Tester la configuration", then types the credentials each
        time the console asks them, until the results show; their window's geometry."""
        titre = "Test de la configuration courante"
        self.clic_dans(geometrie, BOUTON_TESTER)
        while not self.x.fenetres("--name", "^" + titre + "$"):
            attendre(lambda: self.authentification_demandee(etape) or self.x.fenetres("--name", "^" + titre + "$"), 90,
                     lambda: f"les résultats du test ne se sont pas affichés "
                             f"(capture : {self.capture(etape + '-echec-test')[1]})")
        return self.fenetre_nommee(titre, 5, etape + "-echec")[1]

    def test_un_proxy_avec_identifiants_choisi_puis_teste(self):
        port_http, journal_http = self.demarrer_serveur_http()
        port_proxy, journal_proxy = self.demarrer_tinyproxy()
        proxy = f"127.0.0.1:{port_proxy}"
        adresse_test = f"http://127.0.0.1:{port_http}/statut/200"

        fenetre, (gx, gy, largeur, hauteur) = self.console_sur_la_demonstration(
            SERVEUR, CONSOLE, f"norvane-demonstration-http-{os.getpid()}")
        self.capture("1-console-connectee")

        # Configuration > Configuration HTTP... (the first entry for a local server).
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + MENU_CONFIGURATION[0], gy + MENU_CONFIGURATION[1])
        self.capture("2-menu-configuration")
        self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Return")
        _, geometrie = self.fenetre_nommee("Configuration HTTP", 20, "2-echec-pas-de-configuration-http")
        dx, dy, _, _ = geometrie
        self.capture_stable("3-configuration-http", peinte(geometrie), 10, "la configuration HTTP ne s'est pas peinte")

        # The own settings, then the HTTP proxy's chooser: the proxy typed in its new row.
        self.clic_dans(geometrie, RADIO_PERSONNALISE)
        self.clic_dans(geometrie, BOUTON_PROXY_HTTP)
        _, geometrie_choix = self.fenetre_nommee("Serveurs proxy", 15, "4-echec-pas-de-choix-du-proxy")
        self.capture_stable("4-choix-du-proxy", peinte(geometrie_choix), 10, "le choix du proxy ne s'est pas peint")
        cx, cy, _, _ = geometrie_choix
        self.cliquer(cx + LIGNE_NOUVEAU[0], cy + LIGNE_NOUVEAU[1], fois=2)
        self.taper(proxy)
        self.capture("4-proxy-saisi")
        self.x.xdotool("key", "Return")
        self.capture("4-proxy-ajoute")
        self.clic_dans(geometrie_choix, VALIDER_CHOIX)
        self.sans_fenetre("Serveurs proxy", 10, "4-echec-choix-ouvert")

        # The box shows the proxy (dark text on the active white).
        def proxy_affiche(image):
            return any(max(pixel(image, dx + x, dy + CASE_PROXY_HTTP[1])) < 50 for x in range(228, 330))

        self.capture_stable("5-proxy-choisi", proxy_affiche, 10, "le proxy choisi n'est pas dans la case HTTP")

        # The test: tinyproxy's 407 makes the console ask for credentials.
        geometrie_resultats = self.resultats_du_test("6", geometrie)
        self.capture_stable("6-resultats-du-premier-test", peinte(geometrie_resultats), 10,
                            "les résultats du premier test ne se sont pas peints")

        # The local server's address added as a test address.
        rx, ry, _, _ = geometrie_resultats
        self.cliquer(rx + LIGNE_AJOUTER_ADRESSE[0], ry + LIGNE_AJOUTER_ADRESSE[1], fois=2)
        self.taper(adresse_test)
        self.capture("7-adresse-de-test-saisie")
        self.x.xdotool("key", "Return")
        self.capture("7-adresse-de-test-ajoutee")
        self.x.xdotool("key", "Escape")
        self.sans_fenetre("Test de la configuration courante", 10, "7-echec-resultats-ouverts")

        # The test again: the local server reached through the proxy.
        avant = len(self.requetes_recues(journal_http, "/statut/200"))
        geometrie_resultats = self.resultats_du_test("8", geometrie)

        # The local server's row says "Succès" with its green tick.
        # The window is looked up at each picture: a loaded X server may still move it after it shows.
        def succes(image):
            fenetres = self.x.fenetres("--name", "^Test de la configuration courante$")
            x0, y0, l, h = self.x.geometrie(fenetres[-1]) if fenetres else geometrie_resultats
            return any((c := pixel(image, x, y))[1] > 120 and c[0] < 90 and c[2] < 110
                       for y in range(y0, y0 + h) for x in range(x0 + 250, x0 + 360))

        self.capture_stable("8-resultats-du-second-test", succes, 30, "le second test ne montre aucun succès",
                            identiques=False)
        requetes = self.requetes_recues(journal_http, "/statut/200")
        self.assertGreater(len(requetes), avant, "le serveur HTTP n'a pas reçu la requête du test")
        via = requetes[-1]["entetes"].get("Via", "")
        self.assertIn("tinyproxy", via, f"la requête n'est pas passée par le proxy : {requetes[-1]['entetes']}")
        with open(journal_proxy, encoding="utf-8", errors="replace") as f:
            self.assertIn(f"GET {adresse_test}", f.read(), "tinyproxy n'a pas consigné la requête du test")
        self.x.xdotool("key", "Escape")
        self.sans_fenetre("Test de la configuration courante", 10, "8-echec-resultats-ouverts")

        # The dialog lists the proxy among those with credentials.
        def liste_remplie(image):
            xs, ys = LISTE_AUTHENTIFIANTS
            return any(max(pixel(image, dx + x, dy + y)) < 100 for y in ys for x in xs[:80:2])

        self.capture_stable("9-proxy-avec-identifiants", liste_remplie, 10,
                            "le proxy n'est pas dans la liste des authentifiants enregistrés")
        self.clic_dans(geometrie, BOUTON_FERMER)
        self.sans_fenetre("Configuration HTTP", 10, "9-echec-configuration-ouverte")

        # Kept enciphered: the password in clear in no file of the settings root.
        fichiers = attendre(self.identifiants_enregistres, 10, "aucun fichier ne garde les identifiants du proxy")
        self.assertEqual([os.path.basename(f) for f in fichiers], ["ConfigClientsHttp.xcfg"])
        with open(fichiers[0], encoding="utf-8-sig") as f:
            entrees = ET.fromstring(f.read()).findall(".//InfoAuthProxies/InfoAuthProxy")
        self.assertEqual([e.get("Proxy") for e in entrees], [proxy])
        for champ in ("Identifiant", "MotDePasse"):
            self.assertRegex(entrees[0].findtext(champ) or "", r"^[0-9A-Fa-f]{16,}$",
                             f"« {champ} » n'est pas gardé chiffré")
        for chemin in self.fichiers_de_la_racine():
            with open(chemin, "rb") as f:
                octets = f.read()
            for forme in (MOT_DE_PASSE_PROXY.encode("utf-8"), MOT_DE_PASSE_PROXY.encode("utf-16-le")):
                self.assertNotIn(forme, octets, f"le mot de passe du proxy est en clair dans {chemin}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
