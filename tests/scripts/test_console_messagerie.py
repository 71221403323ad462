#!/usr/bin/env python3
"""Mail as a person sets it and sends it, on an X server of its own (Xvfb).

The SMTP server is the test's own (aiosmtpd, tests/fixtures/internet/
serveur_smtp.py) on a loopback port it picks, asking for STARTTLS and then
a login, with a certificate made here and signed by an authority made here.
The authority is made a trusted root of the machine as an administrator
imports one (the platform's machine store, certificates/LocalMachine/ROOT
under the settings root, which the console's TLS clients trust). The server
is first checked to be what the console will meet: it offers STARTTLS,
whose handshake holds against that authority alone, and AUTH only then.

The console is pointed at the demonstration server playing its controller
(ecran_x.ScenarioSurEcranX.console_sur_le_controleur) and logged in. In
"Utilisateurs du réseau", the teacher secured by a PIN code (the
demonstration base's nathalie.garnier, with her e-mail address) gets a new
code: her row, its context menu "Modifier" > "Générer un nouveau code PIN",
the confirmation answered "Oui". The box that shows the code offers
"Envoyer par e-mail"; its click finds the workstation's sending settings
incomplete and opens them ("Paramétrer l'envoi d'e-mails pour ce poste"):
the sender's name and address are typed, the gear button opens "Paramètres
du serveur SMTP" where the server 127.0.0.1, the server's port, the STARTTLS
encryption (offered first), "Mon serveur requiert une authentification",
the login and the password are set, "Valider". Back in the settings,
"Tester l'envoi d'e-mails" sends the test mail and shows "La connexion avec
le serveur SMTP a pu être établie à partir de ce poste." ("Fermer"); then
"Valider" keeps the settings and the letter leaves. Its result, "Envoi
d'e-mails", shows once the box of the code is closed (informations do not
pile up over one another).

Checked at the server: two mails, each over TLS with the login, from the
sender's address; the test mail to the sender, its subject "Test d'envoi
d'e-mail (...)" and "Ceci est un test."; the letter to the teacher's address
and name, its subject "Le code PIN a bien été réinitialisé" and the
letter's text as the console wrote it, with the new six-digit code. Checked
under the settings root: the settings file (Config.xcfg) holds the server,
its port and the sender, and the password is in clear in no file.

Two faults of the console were mended for this path: "Envoyer par e-mail"
showed only once the workstation's settings could send, while the console
has no other way to them, so it never showed on a new workstation (it now
shows while they are incomplete when the settings editor can complete them
at the sending); and the test's result, asked for from the settings form
opened over the box of the code, waited for that box to close, which the
person cannot do before the form: the console hung (a box that waits now
shows at once when a modal form stands above the box on screen).

Not offered by the console: a list of sending profiles ("Gérer les profils
d'envoi d'e-mails" is never shown in its Configuration menu, and no server
here serves the profiles that "Récupérer un profil d'envoi d'e-mails" would
offer): the workstation's own SMTP account is what is set here. The
screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_messagerie.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER
"""
import email
import email.policy
import glob
import html
import json
import os
import re
import smtplib
import ssl
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import Echec, PointeurDecaleAuClic, ScenarioSurEcranX, attendre, lire_ligne, pixel  # noqa: E402

if len(sys.argv) != 5:
    sys.exit("usage: test_console_messagerie.py DEMONSTRATION_SERVER CONSOLE SOURCE_FOLDER OUTPUT_FOLDER")
SERVEUR, CONSOLE, SOURCES, SORTIES = sys.argv[1:5]

LOGIN_SMTP = "secretariat@lycee-essai.fr"
MOT_DE_PASSE_SMTP = "Passe-Smtp-81"
NOM_EXPEDITEUR = "Secretariat du lycee"
# The teacher secured by a PIN code in the demonstration base, and her address.
LOGIN_PIN = "nathalie.garnier"
ADRESSE_PIN = "nathalie.garnier@lycee-demo.example"
# aiosmtpd is the system's package: the system's Python.
PYTHON_SYSTEME = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

# Places in the main window (from its top left corner) at 96 PPI: the users
# list's first column (each row's status disc), the rows' span, the surname
# column.
COLONNE_NOM = 535

# Places in the windows of the mail settings (from their top left corners, 96 PPI).
# "Paramétrer l'envoi d'e-mails pour ce poste":
EDITEUR_NOM = (330, 74)
EDITEUR_ADRESSE = (330, 102)
EDITEUR_ENGRENAGE = (468, 343)
# "Tester l'envoi d'e-mails" and "Valider", from the bottom left corner.
EDITEUR_TESTER = (165, -78)
EDITEUR_VALIDER = (366, -26)
# A message box's "Fermer", from its bottom right corner.
FERMER = (-46, -20)
# "Paramètres du serveur SMTP":
SMTP_SERVEUR = (240, 69)
SMTP_PORT = (432, 99)
SMTP_AUTHENTIFICATION = (27, 321)
SMTP_IDENTIFIANT = (310, 343)
SMTP_MOT_DE_PASSE = (310, 395)
SMTP_VALIDER = (346, 535)


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True, timeout=60)


class MessagerieAvecStartTls(PointeurDecaleAuClic, ScenarioSurEcranX):
    SORTIES = SORTIES
    # The messages, the context menu and the skinned dialogs are windows of their own.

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

    def serveur_smtp(self):
        """The SMTP server with STARTTLS and a login, its certificate's
        authority trusted by the machine, checked: its port and its folder."""
        autorite, certificat, cle = self.certificats()
        # The authority made a trusted root of the machine.
        racines = os.path.join(self.racine.name, "certificates", "LocalMachine", "ROOT")
        os.makedirs(racines, exist_ok=True)
        with open(autorite, "rb") as source, open(os.path.join(racines, "autorite-essai-smtp.pem"), "wb") as copie:
            copie.write(source.read())

        dossier = tempfile.mkdtemp(dir=self.racine.name, prefix="smtp-")
        smtp = subprocess.Popen([PYTHON_SYSTEME, os.path.join(SOURCES, "tests/fixtures/internet/serveur_smtp.py"),
                                 dossier, "--cert", certificat, "--key", cle, "--starttls",
                                 "--auth", f"{LOGIN_SMTP}:{MOT_DE_PASSE_SMTP}"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processus.append(smtp)
        self.smtp = smtp
        port = lire_ligne(smtp.stdout, 30)
        self.assertTrue(port.isdigit(), f"le serveur SMTP d'essai n'a pas démarré : {port!r}")

        # What the console will meet: STARTTLS offered, a handshake that the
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
        return port, dossier

    # ---- What the screens show.

    def nouvelle_fenetre(self, avant, delai, echec):
        """A window of the console that shows and was not among `avant`, with
        a title of its own (the wait form, untitled, bears the program's
        name): its id and title."""
        def trouvee():
            for f in self.x.fenetres("--class", "norvane"):
                nom = self.x.xdotool("getwindowname", f)
                if f not in avant and nom and nom != "norvane":
                    return f, nom
            return None

        return attendre(trouvee, delai, lambda: f"aucune fenêtre ne s'est affichée (capture : {self.capture(echec)[1]})")

    def fermee(self, fenetre, delai, echec):
        attendre(lambda: fenetre not in self.x.fenetres("--class", "norvane"), delai,
                 lambda: f"la fenêtre ne s'est pas fermée (capture : {self.capture(echec)[1]})")

    def peinte(self, fenetre, nom, delai, message):
        """Screenshot `nom` once the window `fenetre` has painted (its middle
        row not black) and is still: the picture and the window's geometry."""
        fx, fy, fl, fh = self.x.geometrie(fenetre)

        def prete(image):
            return any(sum(pixel(image, x, fy + fh // 2)) > 60 for x in range(fx + 5, fx + fl - 5, 7))

        image, _ = self.capture_stable(nom, prete, delai, message)
        return image, (fx, fy, fl, fh)

    def fermer(self, fenetre, geometrie, echec):
        """A click on the "Fermer" of the message box `fenetre` at that place
        (its bottom right corner); the box closes."""
        x, y, largeur, hauteur = geometrie
        self.cliquer(x + largeur + FERMER[0], y + hauteur + FERMER[1])
        self.fermee(fenetre, 10, echec)

    def saisir(self, x, y, texte):
        """A click in an edit, its text selected and replaced by `texte`."""
        self.cliquer(x, y)
        self.x.xdotool("key", "ctrl+a")
        self.taper(texte)

    def courriers(self, dossier):
        """The mails the server accepted: its journal's lines and the parsed messages (by recipient)."""
        journal = []
        chemin = os.path.join(dossier, "journal.jsonl")
        if os.path.exists(chemin):
            with open(chemin, encoding="utf-8") as f:
                journal = [json.loads(ligne) for ligne in f if ligne.strip()]
        messages = []
        for fichier in sorted(glob.glob(os.path.join(dossier, "boite", "new", "*"))):
            with open(fichier, "rb") as f:
                messages.append(email.message_from_binary_file(f, policy=email.policy.default))
        return journal, messages

    # ---- The scenario.

    def test_un_compte_smtp_avec_starttls_et_la_lettre_du_code_pin_par_e_mail(self):
        port, dossier_smtp = self.serveur_smtp()

        serveur, console, fenetre, (gx, gy, _, _) = self.console_sur_le_controleur(SERVEUR, CONSOLE)
        base = self.utilisateurs_de_la_base()
        self.assertIn(LOGIN_PIN, base, "la base de démonstration n'a pas l'utilisatrice au code PIN")

        # "Utilisateurs du réseau": one row per user of the kept base, in the logins' order.
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        image, _ = self.capture_stable("7-utilisateurs-du-reseau", lambda i: len(self.lignes(i, gx, gy)) == len(base),
                                       20, f"la liste ne montre pas les {len(base)} utilisateurs de la base")
        ligne = self.lignes(image, gx, gy)[sorted(base, key=str.casefold).index(LOGIN_PIN)]

        # Her row, its context menu: "Modifier" > "Générer un nouveau code PIN"
        # (the eleventh item of "Modifier").
        self.cliquer(gx + COLONNE_NOM, gy + ligne)
        self.x.xdotool("click", "3")
        avant = set(self.x.fenetres("--class", "norvane"))
        attendre(lambda: set(self.x.fenetres("--name", ".*")) - avant, 10,
                 lambda: f"le menu de la liste ne s'est pas ouvert (capture : {self.capture('8-echec-menu')[1]})")
        self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Right")
        for _ in range(10):
            self.x.xdotool("key", "Down")
        self.capture("8-menu-nouveau-code-pin")
        avant = set(self.x.fenetres("--class", "norvane"))
        self.x.xdotool("key", "Return")

        # The confirmation (its box "Supprimer également tous les appareils
        # ou navigateurs enregistrés" checked), answered Yes.
        confirmation, nom = self.nouvelle_fenetre(avant, 10, "9-echec-pas-de-confirmation")
        self.assertTrue(nom.startswith("Confirmation"), f"pas de confirmation du nouveau code PIN : {nom!r}")
        self.peinte(confirmation, "9-confirmation-nouveau-code", 10, "la confirmation ne s'est pas peinte")
        avant = set(self.x.fenetres("--class", "norvane"))
        self.x.xdotool("windowactivate", "--sync", confirmation)
        self.x.xdotool("key", "Return")
        self.fermee(confirmation, 10, "9-echec-confirmation-restee")

        # The box of the new code, with "Envoyer par e-mail" above "Générer un PDF pour l'imprimer".
        boite, nom = self.nouvelle_fenetre(avant - {confirmation}, 20, "10-echec-pas-de-code")
        self.assertTrue(nom.startswith("Information"), f"pas de boîte du nouveau code : {nom!r}")
        image, (bx, by, bl, bh) = self.peinte(boite, "10-nouveau-code-pin", 10, "la boîte du code ne s'est pas peinte")
        boutons = self.faces_de_boutons(image, bx + bl - 40, by, by + bh)
        self.assertEqual(len(boutons), 2, f"la boîte n'offre pas l'e-mail et le PDF : {boutons}")

        # "Envoyer par e-mail": the workstation's settings are incomplete, they open.
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(bx + 100, boutons[0])
        editeur, nom = self.nouvelle_fenetre(avant, 10, "11-echec-pas-de-parametres")
        self.assertEqual(nom, "Paramétrer l'envoi d'e-mails pour ce poste")
        image, (ex, ey, el, eh) = self.peinte(editeur, "11-parametres-du-poste", 10,
                                             "les paramètres du poste ne se sont pas peints")
        # The sender: a name and an address.
        self.x.xdotool("windowactivate", "--sync", editeur)
        self.saisir(ex + EDITEUR_NOM[0], ey + EDITEUR_NOM[1], NOM_EXPEDITEUR)
        self.saisir(ex + EDITEUR_ADRESSE[0], ey + EDITEUR_ADRESSE[1], LOGIN_SMTP)
        self.capture("11-expediteur-saisi")

        # The gear: "Paramètres du serveur SMTP".
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(ex + EDITEUR_ENGRENAGE[0], ey + EDITEUR_ENGRENAGE[1])
        compte, nom = self.nouvelle_fenetre(avant, 10, "12-echec-pas-de-compte-smtp")
        self.assertEqual(nom, "Paramètres du serveur SMTP")
        image, (sx, sy, sl, sh) = self.peinte(compte, "12-compte-smtp", 10, "le compte SMTP ne s'est pas peint")
        # The server, its port; STARTTLS is the encryption offered first; the login and the password.
        self.x.xdotool("windowactivate", "--sync", compte)
        self.saisir(sx + SMTP_SERVEUR[0], sy + SMTP_SERVEUR[1], "127.0.0.1")
        self.saisir(sx + SMTP_PORT[0], sy + SMTP_PORT[1], port)
        self.cliquer(sx + SMTP_AUTHENTIFICATION[0], sy + SMTP_AUTHENTIFICATION[1])
        self.saisir(sx + SMTP_IDENTIFIANT[0], sy + SMTP_IDENTIFIANT[1], LOGIN_SMTP)
        self.saisir(sx + SMTP_MOT_DE_PASSE[0], sy + SMTP_MOT_DE_PASSE[1], MOT_DE_PASSE_SMTP)
        self.capture("12-compte-smtp-saisi")
        self.cliquer(sx + SMTP_VALIDER[0], sy + SMTP_VALIDER[1])
        self.fermee(compte, 10, "12-echec-compte-smtp-reste")

        # Back in the workstation's settings: the server and its port summed up.
        ex, ey, el, eh = self.x.geometrie(editeur)
        self.capture_stable("13-parametres-du-poste-complets", lambda i: True, 10, "les paramètres ne se sont pas peints")

        # "Tester l'envoi d'e-mails": the test mail, and its result.
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(ex + EDITEUR_TESTER[0], ey + eh + EDITEUR_TESTER[1])
        resultat, nom = self.nouvelle_fenetre(avant, 30, "14-echec-pas-de-resultat-du-test")
        _, geometrie = self.peinte(resultat, "14-resultat-du-test", 10, "le résultat du test ne s'est pas peint")
        self.fermer(resultat, geometrie, "14-echec-resultat-reste")

        # "Valider": the settings kept, the letter leaves. Its result waits
        # for the box of the code to close (informations do not pile up).
        avant = set(self.x.fenetres("--class", "norvane"))
        self.cliquer(ex + EDITEUR_VALIDER[0], ey + eh + EDITEUR_VALIDER[1])
        self.fermee(editeur, 10, "15-echec-parametres-restes")
        attendre(lambda: len(self.courriers(dossier_smtp)[0]) >= 2, 30,
                 lambda: f"la lettre n'est pas arrivée au serveur SMTP (capture : {self.capture('15-echec-pas-de-lettre')[1]})")
        self.capture_stable("15-boite-du-code-apres-l-envoi", lambda i: True, 10, "la boîte ne s'est pas peinte")
        self.fermer(boite, (bx, by, bl, bh), "16-echec-boite-du-code-restee")
        resultat, nom = self.nouvelle_fenetre(avant - {boite}, 30, "16-echec-pas-de-resultat-de-l-envoi")
        _, geometrie = self.peinte(resultat, "16-resultat-de-l-envoi", 10, "le résultat de l'envoi ne s'est pas peint")
        self.fermer(resultat, geometrie, "16-echec-resultat-reste")
        self.capture("17-console-apres-l-envoi")
        self.assertIsNone(serveur.poll(), "le serveur de démonstration s'est arrêté")
        self.assertIsNone(console.poll(), "la console s'est arrêtée")

        self.les_courriers_recus(dossier_smtp)
        self.les_parametres_gardes(port)

    def les_courriers_recus(self, dossier):
        """The test mail and the letter, as the server received them."""
        journal, messages = self.courriers(dossier)
        self.assertEqual(len(journal), 2, journal)
        self.assertEqual(len(messages), 2)
        for entree in journal:
            # Over TLS (STARTTLS), with the login typed, from the sender typed.
            self.assertTrue(entree["tls"], entree)
            self.assertEqual(entree["login"], LOGIN_SMTP)
            self.assertEqual(entree["de"], LOGIN_SMTP)
        self.assertEqual([entree["a"] for entree in journal], [[LOGIN_SMTP], [ADRESSE_PIN]])

        def texte(message):
            corps = message.get_body(preferencelist=("html", "plain"))
            return re.sub(r"\s+", " ", html.unescape(corps.get_content()))

        par_destinataire = {str(m["To"]): m for m in messages}
        test = next(m for a, m in par_destinataire.items() if LOGIN_SMTP in a)
        lettre = next(m for a, m in par_destinataire.items() if ADRESSE_PIN in a)
        for message in (test, lettre):
            self.assertIn(NOM_EXPEDITEUR, str(message["From"]))
            self.assertIn(LOGIN_SMTP, str(message["From"]))
        # The test mail: to the sender itself.
        self.assertTrue(str(test["Subject"]).startswith("Test d'envoi d'e-mail ("), test["Subject"])
        self.assertIn("Ceci est un test.", texte(test))
        # The letter: to the teacher, by her name; its text as the console wrote it, with a new code.
        self.assertIn("Nathalie", str(lettre["To"]))
        self.assertIn("Garnier", str(lettre["To"]))
        self.assertEqual(str(lettre["Subject"]), "Le code PIN a bien été réinitialisé")
        corps = texte(lettre)
        self.assertIn("Mme Nathalie Garnier,", corps)
        self.assertIn("Votre établissement a réinitialisé le code PIN requis lors des connexions", corps)
        self.assertRegex(corps, r"Votre nouveau code PIN est <strong>\d{6}</strong>\.")
        self.assertIn("Veuillez modifier ce code PIN au plus tôt afin de renseigner une valeur seulement connue "
                      "par vous.", corps)
        self.assertIn("Cordialement,", corps)
        self.assertIn("Votre administrateur.", corps)

    def les_parametres_gardes(self, port):
        """The workstation's settings file holds the account; the password is
        in clear in no file of the settings root."""
        chemin = self.fichier_de_la_racine("Config.xcfg")
        self.assertIsNotNone(chemin, "les paramètres d'envoi ne sont pas gardés")
        with open(chemin, encoding="utf-8", errors="replace") as f:
            contenu = f.read()
        for attendu in ("127.0.0.1", port, LOGIN_SMTP, NOM_EXPEDITEUR):
            self.assertIn(attendu, contenu, f"{attendu} n'est pas dans {chemin}")
        # The login and the password of the account are kept enciphered (hex).
        for element in ("IdentifiantChiffre", "MotDePasseChiffre"):
            self.assertRegex(contenu, rf"<{element}>[0-9A-Fa-f]{{16,}}</{element}>", f"{element} dans {chemin}")
        motifs = (MOT_DE_PASSE_SMTP.encode("utf-8"), MOT_DE_PASSE_SMTP.encode("utf-16-le"))
        for dossier, _, fichiers in os.walk(self.racine.name):
            for nom in fichiers:
                fichier = os.path.join(dossier, nom)
                if not os.path.isfile(fichier) or os.path.islink(fichier):
                    continue
                with open(fichier, "rb") as f:
                    octets = f.read()
                self.assertFalse(any(m in octets for m in motifs), f"le mot de passe SMTP est en clair dans {fichier}")

    @staticmethod
    def faces_de_boutons(image, x, haut, bas):
        """The middles of the flat buttons' faces (light grey, at least 15
        pixels high) met down the column x between haut and bas."""
        milieux, debut = [], None
        for y in range(haut, bas + 1):
            face = y < bas and pixel(image, x, y) == (248, 248, 248)
            if face and debut is None:
                debut = y
            elif not face and debut is not None:
                if y - debut >= 15:
                    milieux.append((debut + y) // 2)
                debut = None
        return milieux


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
