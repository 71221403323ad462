#!/usr/bin/env python3
"""Mail as a person would set it, on an X server of its own (Xvfb): an SMTP
server of the test's own (aiosmtpd, tests/fixtures/internet/serveur_smtp.py)
on a loopback port it picks, asking for STARTTLS and a login, with a
certificate made here and signed by an authority made here; the authority
is made a trusted root of the machine as an administrator imports one (the
platform's machine store, certificates/LocalMachine/ROOT under the settings
root, which the console's TLS clients trust). The server is checked to be
what the console would meet: it offers STARTTLS, whose handshake holds
against that authority alone, and then AUTH. The console, logged in to the
demonstration server, shows its Configuration menu.

Where it stops: the running console gives a person no way to the SMTP
settings. "Gérer les profils d'envoi d'e-mails" is never shown in the
console's Configuration menu (the console's menu hides it for every
entity, and no server here serves the sending profiles), and the
workstation's sending settings ("Paramétrer l'envoi d'e-mails pour ce
poste", with "Paramètres du serveur SMTP" and "Tester l'envoi d'e-mails")
open only when a screen must send a mail and finds them incomplete. The only
such screen of the console is the new PIN code's letter ("Envoyer par
e-mail"), which needs a user whose double authentication is by PIN code, and
the demonstration server keeps neither that mode (its service refuses the
change) nor e-mail addresses. Filling the SMTP settings (server, port,
STARTTLS, login and password), the test mail, its arrival at aiosmtpd
(sender, recipient, subject), "La connexion avec le serveur SMTP a pu être
établie à partir de ce poste." and the settings kept in the console's file
wait for such a path (a user with a PIN code and an address on the
demonstration server, or a menu entry for the workstation's settings). The
dialogs themselves are exercised against this same server by the dialogs'
suites (tests/dialogs/mail).
The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_messagerie.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER
"""
import os
import smtplib
import ssl
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ScenarioSurEcranX, attendre, lire_ligne  # noqa: E402

if len(sys.argv) != 5:
    sys.exit("usage: test_console_messagerie.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER")
SERVEUR, CONSOLE, SOURCES, SORTIES = sys.argv[1:5]

LOGIN_SMTP = "secretariat@lycee-essai.fr"
MOT_DE_PASSE_SMTP = "Passe-Smtp-81"
# The main window's "Configuration" menu, from its top left corner (96 PPI).
MENU_CONFIGURATION = (236, 9)
# aiosmtpd is the system's package: the system's Python.
PYTHON_SYSTEME = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True, timeout=60)


class MessagerieAvecStartTls(ScenarioSurEcranX):
    SORTIES = SORTIES
    COMPOSER = True

    def certificats(self):
        """An authority and the server's certificate for 127.0.0.1 it signs
        (PEM files): the paths of the authority, the certificate and the key."""
        dossier = tempfile.mkdtemp(dir=self.racine.name, prefix="certificats-")
        autorite, cle_autorite = os.path.join(dossier, "autorite.pem"), os.path.join(dossier, "autorite.key")
        certificat, cle = os.path.join(dossier, "serveur.pem"), os.path.join(dossier, "serveur.key")
        demande = os.path.join(dossier, "serveur.csr")
        extensions = os.path.join(dossier, "serveur.ext")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cle_autorite, "-out", autorite,
                "-days", "2", "-subj", "/C=FR/O=Lycee essai/CN=Autorite d'essai",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", cle, "-out", demande,
                "-subj", "/C=FR/O=Lycee essai/CN=127.0.0.1")
        with open(extensions, "w") as f:
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n"
                    "basicConstraints=CA:FALSE\n")
        openssl("x509", "-req", "-in", demande, "-CA", autorite, "-CAkey", cle_autorite, "-CAcreateserial",
                "-out", certificat, "-days", "2", "-extfile", extensions)
        return autorite, certificat, cle

    def test_le_serveur_smtp_avec_starttls_et_le_menu_de_la_console(self):
        autorite, certificat, cle = self.certificats()
        # The authority made a trusted root of the machine.
        racines = os.path.join(self.racine.name, "certificates", "LocalMachine", "ROOT")
        os.makedirs(racines, exist_ok=True)
        with open(autorite, "rb") as source, open(os.path.join(racines, "autorite-essai-smtp.pem"), "wb") as copie:
            copie.write(source.read())

        dossier_smtp = tempfile.mkdtemp(dir=self.racine.name, prefix="smtp-")
        smtp = subprocess.Popen([PYTHON_SYSTEME, os.path.join(SOURCES, "tests/fixtures/internet/serveur_smtp.py"),
                                 dossier_smtp, "--cert", certificat, "--key", cle, "--starttls",
                                 "--auth", f"{LOGIN_SMTP}:{MOT_DE_PASSE_SMTP}"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processus.append(smtp)
        port = lire_ligne(smtp.stdout, 30)
        self.assertTrue(port.isdigit(), f"le serveur SMTP d'essai n'a pas démarré : {port!r}")

        # What the console would meet: STARTTLS offered, a handshake that the
        # authority alone vouches for, then AUTH (offered only under TLS).
        contexte = ssl.create_default_context(cafile=autorite)
        with smtplib.SMTP("127.0.0.1", int(port), timeout=30) as client:
            client.ehlo()
            self.assertTrue(client.has_extn("starttls"), "le serveur SMTP n'offre pas STARTTLS")
            self.assertFalse(client.has_extn("auth"), "le serveur SMTP offre AUTH avant TLS")
            client.starttls(context=contexte)
            client.ehlo()
            self.assertTrue(client.has_extn("auth"), "le serveur SMTP n'offre pas AUTH sous TLS")
            self.assertEqual(client.sock.getpeercert()["subjectAltName"][0], ("IP Address", "127.0.0.1"))

        fenetre, (gx, gy, _, _) = self.console_sur_la_demonstration(
            SERVEUR, CONSOLE, f"norvane-demonstration-messagerie-{os.getpid()}")
        self.capture("1-console-connectee")

        # The Configuration menu, as a person opens it: its pop-up shows.
        avant = set(self.x.fenetres("--class", "norvane"))
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + MENU_CONFIGURATION[0], gy + MENU_CONFIGURATION[1])
        attendre(lambda: set(self.x.fenetres("--class", "norvane")) - avant, 10,
                 lambda: f"le menu Configuration ne s'est pas ouvert (capture : {self.capture('2-echec-menu')[1]})")
        self.capture("2-menu-configuration")
        self.x.xdotool("key", "Escape")
        attendre(lambda: not (set(self.x.fenetres("--class", "norvane")) - avant), 10,
                 lambda: f"le menu Configuration ne s'est pas fermé (capture : {self.capture('2-echec-menu')[1]})")
        self.assertIsNone(smtp.poll(), "le serveur SMTP d'essai s'est arrêté")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
