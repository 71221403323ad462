#!/usr/bin/env python3
"""The run command's pieces that run without building: scripts/serveur-present
(whether a server of the product is on this machine) and the demonstration
server as scripts/run-console starts it.

    test_lancement_console.py SOURCE_FOLDER DEMONSTRATION_SERVER CONSOLE
"""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import dossiers_de_la_racine  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_lancement_console.py SOURCE_FOLDER DEMONSTRATION_SERVER CONSOLE")
SOURCES, SERVEUR, CONSOLE = sys.argv[1], sys.argv[2], sys.argv[3]
DETECTION = os.path.join(SOURCES, "scripts", "serveur-present")


def port_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Detection(unittest.TestCase):
    def setUp(self):
        self.racine = tempfile.TemporaryDirectory()
        self.services = os.path.join(self.racine.name, "services")
        os.mkdir(self.services)
        self.env = dict(os.environ, **dossiers_de_la_racine(self.racine.name),
                        NORVANE_DOSSIERS_SERVICES=self.services)

    def tearDown(self):
        self.racine.cleanup()

    def detecter(self, *ports):
        return subprocess.run([DETECTION, *map(str, ports)], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def test_un_serveur_qui_ecoute_est_trouve_un_port_libre_non(self):
        with socket.socket() as ecoute:
            ecoute.bind(("127.0.0.1", 0))
            ecoute.listen()
            port = ecoute.getsockname()[1]
            # The first port free, the second held: every port is tried.
            r = self.detecter(port_libre(), port)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(f"port {port}", r.stdout)
        r = self.detecter(port)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(r.stdout, "")

    def test_un_serveur_installe_comme_service_est_trouve(self):
        port = port_libre()
        for nom, attendu in [("autre.service", 1), ("norvane-serveur.service", 0),
                             ("norvane-controleur-2026.service", 0)]:
            with self.subTest(nom=nom):
                chemin = os.path.join(self.services, nom)
                with open(chemin, "w") as f:
                    f.write("[Service]\n")
                r = self.detecter(port)
                self.assertEqual(r.returncode, attendu, r.stdout + r.stderr)
                if attendu == 0:
                    self.assertIn(chemin, r.stdout)
                os.remove(chemin)

    def test_un_port_errone_est_refuse(self):
        for port in ["abc", "0", "65536", "-1", "123456", ""]:
            with self.subTest(port=port):
                r = self.detecter(port)
                self.assertEqual(r.returncode, 2)
                self.assertIn("n'est pas un port TCP", r.stderr)


class PaquetsManquants(unittest.TestCase):
    """scripts/commun.sh's package check, with dpkg-query and apt-get of the
    test's own in front of the PATH: dpkg is asked once for every package
    (a start spent 6 s asking it once a package), and those it does not
    report installed (removed, unknown to it) are installed."""

    def test_une_seule_question_a_dpkg_et_les_manquants_installes(self):
        with tempfile.TemporaryDirectory() as dossier:
            outils = os.path.join(dossier, "outils")
            os.makedirs(os.path.join(dossier, "scripts"))
            os.mkdir(outils)
            with open(os.path.join(dossier, "scripts", "packages.txt"), "w") as f:
                f.write("# a comment\npresent\n\nretire\ninconnu\nautre-present\n")
            traces = os.path.join(dossier, "appels")
            # The status of each package dpkg knows; "inconnu" it does not.
            faux = {
                "dpkg-query": 'echo "dpkg-query $*" >> "$TRACES"\n'
                              'for p in "$@"; do case "$p" in\n'
                              '  present|autre-present) echo "ii  $p" ;;\n'
                              '  retire) echo "rc  $p" ;;\n'
                              '  -*) ;;\n'
                              '  inconnu) echo "dpkg-query: no packages found matching $p" >&2 ;;\n'
                              'esac; done\nexit 1\n',
                "apt-get": 'echo "apt-get $*" >> "$TRACES"\n',
                "sudo": 'exec "$@"\n',
            }
            for nom, corps in faux.items():
                chemin = os.path.join(outils, nom)
                with open(chemin, "w") as f:
                    f.write("#!/bin/bash\n" + corps)
                os.chmod(chemin, 0o755)
            env = dict(os.environ, PATH=outils + ":" + os.environ["PATH"], TRACES=traces)
            r = subprocess.run(["bash", "-c", f". {os.path.join(SOURCES, 'scripts', 'commun.sh')} && "
                                "installer_paquets_manquants"], cwd=dossier, env=env, capture_output=True,
                               text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            with open(traces) as f:
                appels = f.read().splitlines()
            self.assertEqual([a for a in appels if a.startswith("dpkg-query")],
                             ["dpkg-query -W -f=${db:Status-Abbrev} ${Package}\\n present retire inconnu "
                              "autre-present"])
            self.assertEqual([a for a in appels if a.startswith("apt-get")],
                             ["apt-get update", "apt-get install -y retire inconnu"])


class Paquets(unittest.TestCase):
    def test_les_programmes_du_bureau_que_la_console_lance_sont_installes(self):
        """The run command installs the package of each desktop program the
        console hands links, documents and folders to."""
        with open(os.path.join(SOURCES, "scripts", "packages.txt"), encoding="utf-8") as f:
            paquets = {ligne.strip() for ligne in f if ligne.strip() and not ligne.startswith("#")}
        for programme, paquet in [("xdg-open", "xdg-utils")]:
            with self.subTest(programme=programme):
                self.assertIn(paquet, paquets)


class ServeurDeDemonstration(unittest.TestCase):
    """The demonstration server started as scripts/run-console starts it (on a
    port the test picks): it listens, the detection sees it, it stops when its
    standard input closes and the port is free again."""

    def test_demarre_est_vu_puis_s_arrete(self):
        with tempfile.TemporaryDirectory() as racine:
            env = dict(os.environ, **dossiers_de_la_racine(racine), NORVANE_DOSSIERS_SERVICES=racine)
            serveur = subprocess.Popen(
                [SERVEUR, "--tube", f"norvane-demonstration-{os.getpid()}", "--port-tcp", "0", "--port-udp", "0"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
            try:
                annonce = serveur.stdout.readline().split()
                self.assertEqual(annonce[:2], ["PRET", str(serveur.pid)], annonce)
                port = int(annonce[4])
                self.assertNotEqual(port, 0)
                r = subprocess.run([DETECTION, str(port)], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                serveur.stdin.close()
                self.assertEqual(serveur.wait(timeout=10), 0)
                r = subprocess.run([DETECTION, str(port)], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            finally:
                if serveur.poll() is None:
                    serveur.kill()
                    serveur.wait()
                serveur.stdout.close()


    def test_le_serveur_de_donnees_et_son_controleur_ecoutent(self):
        """As scripts/run-console starts it: its data server and, beside it,
        its controller, each on a port of its own that the detection sees."""
        with tempfile.TemporaryDirectory() as racine:
            env = dict(os.environ, **dossiers_de_la_racine(racine), NORVANE_DOSSIERS_SERVICES=racine)
            serveur = subprocess.Popen(
                [SERVEUR, "--tube", f"norvane-demonstration-{os.getpid()}", "--port-tcp", "0", "--port-udp", "0",
                 "--port-controleur", "0", "--sans-annonce"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
            try:
                annonce = serveur.stdout.readline().split()
                self.assertEqual(annonce[:2], ["PRET", str(serveur.pid)], annonce)
                self.assertTrue(annonce[-1].startswith("controleur="), annonce)
                ports = [int(annonce[4]), int(annonce[-1].partition("=")[2])]
                self.assertNotIn(0, ports)
                self.assertNotEqual(ports[0], ports[1])
                for port in ports:
                    r = subprocess.run([DETECTION, str(port)], env=env, capture_output=True, text=True, timeout=30)
                    self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                serveur.stdin.close()
                self.assertEqual(serveur.wait(timeout=10), 0)
            finally:
                if serveur.poll() is None:
                    serveur.kill()
                    serveur.wait()
                serveur.stdout.close()

    def test_la_recherche_des_consoles_trouve_le_serveur_de_donnees_et_le_controleur(self):
        """A console's search for servers on the network (a request on the
        search's UDP port) is answered for each TCP endpoint: the data
        server's and the controller's, each from an address of its own (the
        console lists one row per answering address), each naming its kind
        and its TCP port."""
        with tempfile.TemporaryDirectory() as racine, \
                socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as console:
            console.bind(("127.0.0.1", 0))
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.bind(("127.0.0.1", 0))
                port_udp = s.getsockname()[1]
            env = dict(os.environ, **dossiers_de_la_racine(racine), NORVANE_DOSSIERS_SERVICES=racine)
            serveur = subprocess.Popen(
                [SERVEUR, "--tube", f"norvane-demonstration-{os.getpid()}", "--port-tcp", "0", "--port-udp",
                 str(port_udp), "--port-controleur", "0", "--sans-annonce"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
            try:
                annonce = serveur.stdout.readline().split()
                self.assertEqual(annonce[:2], ["PRET", str(serveur.pid)], annonce)
                attendus = {int(annonce[4]): "GANV_ServeurDonnees",
                            int(annonce[-1].partition("=")[2]): "GANV_Controleur"}
                # The search's request: its signature, then the console's words.
                console.sendto(b"PNorvane" + "Demande présence serveur".encode(), ("127.0.0.1", port_udp))
                recus = {}
                console.settimeout(0.5)
                limite = time.monotonic() + 5
                while len(recus) < 2 and time.monotonic() < limite:
                    try:
                        octets, emetteur = console.recvfrom(65536)
                    except socket.timeout:
                        continue
                    self.assertEqual(octets[:8], b"PNorvane")
                    xml = ET.fromstring(octets[12:])
                    recus[emetteur] = (int(xml.findtext("PortTcp")), xml.findtext("GenreApplication"))
                self.assertEqual(sorted(recus.values()), sorted(attendus.items()),
                                 f"réponses reçues : {recus}")
                serveur.stdin.close()
                self.assertEqual(serveur.wait(timeout=10), 0)
            finally:
                if serveur.poll() is None:
                    serveur.kill()
                    serveur.wait()
                serveur.stdout.close()

    def test_avec_une_console_ouverte_le_serveur_demarre_comme_service_et_reste(self):
        """What the run command does when a console is already open: it asks
        whether one is (none, then one running), and starts the server as
        the console's service, which outlives the command that started it
        and stops when asked."""
        with tempfile.TemporaryDirectory() as racine:
            env = dict(os.environ, **dossiers_de_la_racine(racine), NORVANE_DOSSIERS_SERVICES=racine)
            tube = f"norvane-demonstration-service-{os.getpid()}"

            def console_ouverte():
                return subprocess.run([SERVEUR, "--console-ouverte"], env=env, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=30).returncode

            self.assertEqual(console_ouverte(), 1)
            console = subprocess.Popen([CONSOLE], env=dict(env, QT_QPA_PLATFORM="offscreen"),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                limite = time.monotonic() + 30
                while console_ouverte() != 0 and time.monotonic() < limite:
                    time.sleep(0.2)
                self.assertEqual(console_ouverte(), 0, "la console ouverte n'est pas vue")
                r = subprocess.run([SERVEUR, "--service-demarrer", "--tube", tube, "--port-tcp", "0",
                                    "--port-udp", "0"], env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=60)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertTrue(r.stdout.startswith("SERVICE "), r.stdout)
                pid = int(r.stdout.split()[1])
                # The command is over; its server serves on.
                os.kill(pid, 0)
                journal = os.path.join(racine, "demonstration", "etat-demonstration.xml")
                with open(journal, encoding="utf-8") as f:
                    self.assertIn("Serveur démarré", f.read())
                r = subprocess.run([SERVEUR, "--service-arreter", "--tube", tube], env=env,
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                limite = time.monotonic() + 10
                while time.monotonic() < limite:
                    try:
                        os.kill(pid, 0)
                    except ProcessLookupError:
                        break
                    time.sleep(0.1)
                with open(journal, encoding="utf-8") as f:
                    self.assertIn("Serveur arrêté", f.read())
            finally:
                subprocess.run([SERVEUR, "--service-arreter", "--tube", tube], env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=60)
                console.terminate()
                try:
                    console.wait(10)
                except subprocess.TimeoutExpired:
                    console.kill()
                    console.wait()

    def test_une_ligne_de_commande_erronee_est_refusee(self):
        with tempfile.TemporaryDirectory() as racine:
            env = dict(os.environ, **dossiers_de_la_racine(racine))
            for arguments, texte in [(["--bidon"], "option inconnue"), (["--tube"], "Valeur manquante"),
                                     (["--port-tcp", "70000"], "Port TCP incorrect"),
                                     (["--genre-tcp", "controleur"], "demande --port-tcp"),
                                     (["--port-tcp", "0", "--genre-tcp", "controleur", "--sans-base-utilisateurs"],
                                      "la base d'utilisateurs"),
                                     (["--port-tcp", "0", "--genre-tcp", "controleur", "--compte-controleur", "SPR:x"],
                                      "Compte du contrôleur"),
                                     (["--compte-controleur", "gestionnaire"], "LOGIN:MOTDEPASSE"),
                                     (["--port-controleur", "0"], "--port-controleur demande --port-tcp"),
                                     (["--port-tcp", "0", "--genre-tcp", "controleur", "--port-controleur", "0"],
                                      "--port-controleur demande"),
                                     (["--port-tcp", "0", "--port-controleur", "70000"], "Port du contrôleur incorrect")]:
                with self.subTest(arguments=arguments):
                    r = subprocess.run([SERVEUR, *arguments], stdin=subprocess.DEVNULL, env=env,
                                       capture_output=True, text=True, timeout=30)
                    self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
                    self.assertIn(texte, r.stderr)
                    self.assertNotIn("PRET", r.stdout)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
