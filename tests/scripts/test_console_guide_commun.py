"""What the walks of the user's guide (test_console_guide*.py) share.

The guide gives fixed ports: the demonstration's controller on 21200, its
data server on 21201, a remote-administration port of 21290. Its walks type
those very numbers, so each runs in a network of its own (a private network
namespace, its loopback up): two walks at once, or a demonstration server
of the developer's, never meet on a port. The X server, the console and the
servers all run inside it (the X server is reached through its socket file)."""
import fcntl
import os
import socket
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from ecran_x import ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y, attendre, noir, pixel

_MARQUE = "NV_GUIDE_RESEAU_PRIVE"


def dans_un_reseau_a_soi():
    """The calling script again in a network namespace of its own (root:
    "unshare -n"; another user maps itself in a user namespace of its own),
    then its loopback brought up. Returns only inside it."""
    if _MARQUE not in os.environ:
        options = ["-n"] if os.geteuid() == 0 else ["-c", "-n"]
        env = dict(os.environ, **{_MARQUE: "1"})
        try:
            os.execvpe("unshare", ["unshare", *options, "--", sys.executable, *sys.argv], env)
        except OSError as e:
            sys.exit(f"unshare introuvable ({e}) : le parcours du guide demande un réseau à lui")
    _boucle_locale_active()


def _boucle_locale_active():
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        drapeaux = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, struct.pack("16sh", b"lo", 0)))[1]
        if not drapeaux & IFF_UP:
            fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh", b"lo", drapeaux | IFF_UP))


def port_libre(port):
    """Whether nothing listens on that TCP port of the loopback."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


def lancer_demonstration(cas, serveur, arguments, env):
    """The demonstration server with those arguments, its standard input a
    pipe the scenario holds (it ends with the scenario); its "PRET" line."""
    from ecran_x import lire_ligne
    processus = subprocess.Popen([serveur, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    cas.processus.append(processus)
    annonce = lire_ligne(processus.stdout, 30)
    cas.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
    return processus, annonce


def image_du_guide(cas, image, rectangle, nom):
    """The main window's part of a screenshot, kept as OUTPUT_FOLDER/guide-<nom>.png:
    the picture docs/images/<nom>.png of the user's guide is taken from it."""
    from ecran_x import decouper, ecrire_png
    x, y, largeur, hauteur = rectangle
    ecrire_png(os.path.join(cas.SORTIES, f"guide-{nom}.png"), decouper(image, x, y, largeur, hauteur))


# The demonstration account, and the options scripts/run-console starts the
# demonstration server with (its data server on 21201, its controller on 21200).
COMPTE, MOT_DE_PASSE = "demo", "demonstration"
OPTIONS_RUN_CONSOLE = ["--port-tcp", "21201", "--port-controleur", "21200"]

# The tab's content in the main window (left, top, right, bottom) at 96 PPI.
CONTENU = (362, 106, 1105, 745)


class ParcoursDuGuide:
    """What the walks of the guide read on the main window (mixed into a
    ScenarioPasAPas whose self.g is the main window's (x, y, width, height))."""

    def rect(self, rectangle):
        gx, gy = self.g[:2]
        x, y, largeur, hauteur = rectangle
        return gx + x, gy + y, largeur, hauteur

    def contenu(self):
        x0, y0, x1, y1 = CONTENU
        return self.rect((x0, y0, x1 - x0, y1 - y0))

    def onglet_actif(self, image, rang):
        """Whether a tab's caption is black (enabled, not chosen), not grey."""
        gx, gy = self.g[:2]
        y = gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
        return sum(noir(pixel(image, x, yy)) for yy in range(y - 6, y + 7)
                   for x in range(gx + ONGLETS_X - 50, gx + ONGLETS_X + 80)) >= 80

    def onglet_choisi(self, image, rang):
        """Whether a tab is the chosen one (its row white on blue)."""
        gx, gy = self.g[:2]
        r, v, b = pixel(image, gx + ONGLETS_X + 60, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS - 16)
        return b > 100 and r < 60

    def etat_du_serveur(self, chemin):
        """A value of the demonstration server's kept state (its path from the root), or None."""
        try:
            racine = ET.parse(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")).getroot()
        except (OSError, ET.ParseError):
            return None
        return racine.findtext(chemin)

    def operations_du_serveur(self):
        try:
            racine = ET.parse(os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")).getroot()
        except (OSError, ET.ParseError):
            return []
        return [o.text for o in racine.iterfind("JOURNAL/OPERATION")]

    def nouvelle(self, avant, delai, texte):
        """A window of the console that shows and was not among `avant`."""
        fenetre = attendre(lambda: (sorted(self.fenetres() - avant) or [None])[-1], delai,
                           lambda: f"{texte} : aucune fenêtre ne s'est ouverte ({self.echec(texte)()})")
        return fenetre

    def login_au_clavier(self, nom, texte):
        """The login titled `nom` once it shows and has the keyboard."""
        dialogue, _ = self.fenetre_nommee(nom, 20, self.nom("echec-" + texte))
        attendre(lambda: self.x.xdotool("getwindowfocus") == dialogue, 10, self.echec(texte + "-focus"))
        return dialogue

    def onglet(self, rang, texte, guide=None):
        """A click on a tab; its content shows (it becomes the chosen tab)."""
        gx, gy = self.g[:2]
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS)
        # The pointer leaves the caption it would hide in the picture.
        self.x.xdotool("mousemove", "0", str(self.x.hauteur - 1))
        image, _ = self.capture_stable(self.nom(texte), lambda i: self.onglet_choisi(i, rang), 20,
                                       f"l'onglet « {texte} » ne s'est pas ouvert à son clic")
        if guide:
            image_du_guide(self, image, self.g, guide)
        return image

    def demarrer_comme_run_console(self, serveur, console):
        """The demonstration server as scripts/run-console starts it, then the console."""
        for port in (21200, 21201):
            self.assertTrue(port_libre(port), f"le port {port} est déjà pris dans le réseau du scénario")
        lancer_demonstration(self, serveur, OPTIONS_RUN_CONSOLE, self.env)
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([console], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))

    def controleur(self):
        """The guide's "The controller": the tile "Gestion des plannings" pointed at
        127.0.0.1:21200, the account typed in its "Connexion" dialog; its tabs opened."""
        gx, gy = self.g[:2]
        self.plannings_vers_le_controleur(self.fenetre, gx, gy, 21200, "plannings")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        # The first time, the account box is empty and has the cursor.
        self.login_au_clavier("Connexion", "connexion")
        self.taper(COMPTE)
        self.x.xdotool("key", "Tab")
        self.taper(MOT_DE_PASSE)
        image, _ = self.capture_stable(self.nom("connexion-au-controleur"), lambda i: True, 10,
                                       "l'écran ne se stabilise pas", identiques=False)
        image_du_guide(self, image, self.g, "connexion-au-controleur")
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, self.nom("echec-connexion-restee"))
        attendre(lambda: "Connexion au contrôleur : " + COMPTE in self.operations_du_serveur(), 20,
                 lambda: f"le contrôleur n'a pas consigné la connexion : {self.operations_du_serveur()} "
                         f"({self.echec('connexion-pas-consignee')()})")
        # Connected: its tabs enabled, "Liste des plannings" and "Utilisateurs du réseau" open.
        self.capture_stable(self.nom("plannings-connecte"), lambda i: self.onglet_actif(i, 2) or
                            self.onglet_choisi(i, 2), 20, "« Utilisateurs du réseau » reste grisé")
        self.onglet(1, "liste-des-plannings", "liste-des-plannings")
        self.onglet(2, "utilisateurs-du-reseau", "utilisateurs-du-reseau")

