"""What the end-to-end checks of the console share: an X server of their own
(Xvfb on a free display), screenshots of its framebuffer as PNG files
(converted here: no image library is needed), and waits that poll."""
import glob
import os
import re
import select
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import xml.etree.ElementTree as ET
import zlib


class Echec(AssertionError):
    pass


def dossiers_de_la_racine(racine):
    """The settings root of a test and, in its folder "maison", the home
    and XDG folders: the console, its servers and the desktop's tools (Qt's
    file dialog history, xdg-open's choices, the window manager's cache)
    keep their files there, never in the user's own folders."""
    maison = os.path.join(racine, "maison")
    os.makedirs(maison, exist_ok=True)
    return {"NORVANE_ROOT": racine, "HOME": maison, "XDG_CONFIG_HOME": os.path.join(maison, ".config"),
            "XDG_DATA_HOME": os.path.join(maison, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(maison, ".cache"),
            "XDG_STATE_HOME": os.path.join(maison, ".local", "state")}


# Whatever a script starts with its own environment (Xvfb, the window
# manager, xdotool, test programs) has a root and a home of the script's.
_RACINE_DU_SCRIPT = tempfile.TemporaryDirectory(prefix="norvane-script-")
os.environ.update(dossiers_de_la_racine(_RACINE_DU_SCRIPT.name))


# A sanitized build's console is several times slower: its tests say by how
# much (CTest sets it from the build's NV_FACTEUR_DELAIS), 1 otherwise.
FACTEUR_DELAIS = max(1, int(os.environ.get("NV_FACTEUR_DELAIS", "1") or "1"))


# On a wait form, from its top left corner: its button "Interrompre", and
# the left end of its endless gauge.
INTERROMPRE_ATTENTE = (271, 82)
JAUGE_ATTENTE = (120, 43)


def attendre(condition, delai, message):
    """Polls `condition` until it answers something true; that answer, or Echec(message).
    `delai` is what an idle machine needs; a loaded one (the suite runs four
    tests a core) gets three times that, CTest's limit bounding the run; a
    sanitized build that times its factor."""
    limite = time.monotonic() + 3 * delai * FACTEUR_DELAIS
    while True:
        resultat = condition()
        if resultat:
            return resultat
        if time.monotonic() >= limite:
            raise Echec(message() if callable(message) else message)
        time.sleep(0.05)


class ServeurX:
    """Xvfb on the first free display it picks itself (-displayfd), its
    framebuffer kept in a file (-fbdir): the screen as a viewer reads it."""

    def __init__(self, largeur=1280, hauteur=1024):
        self.largeur, self.hauteur = largeur, hauteur
        self._dossier = tempfile.TemporaryDirectory(prefix="xvfb-")
        lecture, ecriture = os.pipe()
        self.processus = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0", f"{largeur}x{hauteur}x24", "-fbdir",
             self._dossier.name, "-nolisten", "tcp", "-noreset"], pass_fds=(ecriture,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(ecriture)
        with os.fdopen(lecture) as f:
            numero = f.readline().strip()
        if not numero:
            self.arreter()
            raise Echec("Xvfb n'a pas démarré")
        self.display = ":" + numero
        self.ecran = os.path.join(self._dossier.name, "Xvfb_screen0")
        self._lettres_accentuees()

    # The letters of French a person finds on the keyboard, with their
    # capitals. Xvfb's keyboard has none: xdotool would map each on a spare
    # key just for its press and undo the mapping at once, and a program busy
    # enough to read the keyboard's map after that undo loses the letter
    # ("Mathmatiques"). Kept on keys of their own, they are typed as any other.
    LETTRES = ("eacute Eacute", "egrave Egrave", "ecircumflex Ecircumflex", "ediaeresis Ediaeresis",
               "agrave Agrave", "acircumflex Acircumflex", "ccedilla Ccedilla", "ugrave Ugrave",
               "ucircumflex Ucircumflex", "udiaeresis Udiaeresis", "icircumflex Icircumflex",
               "idiaeresis Idiaeresis", "ocircumflex Ocircumflex", "oe OE", "ae AE", "ssharp ssharp")

    def _lettres_accentuees(self):
        carte = subprocess.run(["xmodmap", "-pke"], env=self.env(os.environ), capture_output=True, text=True,
                               timeout=10).stdout
        libres = [ligne.split()[1] for ligne in carte.splitlines() if ligne.split()[:1] == ["keycode"]
                  and len(ligne.split()) == 3 and 8 < int(ligne.split()[1]) < 255]
        if len(libres) < len(self.LETTRES):
            raise Echec(f"le clavier de Xvfb n'a que {len(libres)} touches libres pour les lettres accentuées")
        expressions = [f"keycode {code} = {lettres}" for code, lettres in zip(reversed(libres), self.LETTRES)]
        r = subprocess.run(["xmodmap", "-"], input="\n".join(expressions) + "\n", env=self.env(os.environ),
                           capture_output=True, text=True, timeout=10)
        if r.returncode != 0:
            raise Echec(f"les lettres accentuées n'ont pas pu être mises au clavier de Xvfb : {r.stderr}")

    def arreter(self):
        if self.processus.poll() is None:
            self.processus.terminate()
            try:
                self.processus.wait(5)
            except subprocess.TimeoutExpired:
                self.processus.kill()
                self.processus.wait()
        self._dossier.cleanup()

    def env(self, base):
        env = dict(base, DISPLAY=self.display)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def xdotool(self, *arguments):
        r = subprocess.run(["xdotool", *arguments], env=self.env(os.environ), capture_output=True, text=True,
                           timeout=10)
        return r.stdout.strip() if r.returncode == 0 else ""

    def fenetres(self, *critere):
        """The visible windows that match (xdotool search), as ids."""
        return self.xdotool("search", "--onlyvisible", *critere).split()

    def geometrie(self, fenetre):
        """(x, y, width, height) of a window on the screen."""
        valeurs = {}
        for ligne in self.xdotool("getwindowgeometry", "--shell", fenetre).splitlines():
            cle, _, valeur = ligne.partition("=")
            valeurs[cle] = int(valeur)
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= valeurs.keys():
            raise Echec(f"la fenêtre {fenetre} n'est pas sur l'écran")
        return valeurs["X"], valeurs["Y"], valeurs["WIDTH"], valeurs["HEIGHT"]

    def capture(self):
        """The whole screen as a person sees it: the server's framebuffer
        (an XWD picture Xvfb keeps up to date in its -fbdir file), as (width,
        height, rows of RGB bytes). A picture of the root window is not
        that: xwd -root builds it region by region after each window's
        visual and colormap, and Qt gives every top-level window a colormap
        of its own (never installed); the dialogs, menus and boxes over the
        main window came out black there, while the framebuffer shows them
        as they are."""
        with open(self.ecran, "rb") as f:
            return lire_xwd(f.read())

    def capture_fenetre(self, fenetre):
        """The part of the screen a window covers, as (width, height, RGB
        rows): what a person sees of it."""
        x, y, largeur, hauteur = self.geometrie(fenetre)
        return decouper(self.capture(), x, y, largeur, hauteur)


def decouper(image, x, y, largeur, hauteur):
    """The rectangle of `image` at (x, y), cut at the image's edges."""
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + largeur, image[0]), min(y + hauteur, image[1])
    return max(x1 - x0, 0), max(y1 - y0, 0), [ligne[3 * x0:3 * x1] for ligne in image[2][y0:y1]]


def lire_xwd(octets):
    """A ZPixmap XWD picture of 24 or 32 bits a pixel as (width, height, RGB rows)."""
    entete = struct.unpack(">25I", octets[:100])
    taille_entete, largeur, hauteur = entete[0], entete[4], entete[5]
    ordre, bits_par_pixel, octets_par_ligne, couleurs = entete[7], entete[11], entete[12], entete[19]
    masques = entete[14:17]
    if entete[2] != 2 or bits_par_pixel not in (24, 32):
        raise Echec(f"capture XWD non prise en charge (format {entete[2]}, {bits_par_pixel} bits)")
    debut = taille_entete + 12 * couleurs
    pas = bits_par_pixel // 8
    decalages = [(m & -m).bit_length() - 1 for m in masques]
    lignes = []
    for y in range(hauteur):
        ligne = octets[debut + y * octets_par_ligne: debut + y * octets_par_ligne + largeur * pas]
        rgb = bytearray(3 * largeur)
        if ordre == 0 and decalages == [16, 8, 0]:
            # The usual cases (BGRX or BGR bytes): whole rows at a time (a
            # pixel at a time cost a scenario half its CPU time).
            rgb[0::3], rgb[1::3], rgb[2::3] = ligne[2::pas], ligne[1::pas], ligne[0::pas]
            lignes.append(bytes(rgb))
            continue
        for x in range(largeur):
            p = int.from_bytes(ligne[x * pas:(x + 1) * pas], "little" if ordre == 0 else "big")
            rgb[3 * x] = (p >> decalages[0]) & 0xFF
            rgb[3 * x + 1] = (p >> decalages[1]) & 0xFF
            rgb[3 * x + 2] = (p >> decalages[2]) & 0xFF
        lignes.append(bytes(rgb))
    return largeur, hauteur, lignes


def ecrire_png(chemin, image):
    largeur, hauteur, lignes = image
    brut = b"".join(b"\0" + ligne for ligne in lignes)

    def morceau(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees +
                struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))

    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(morceau(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 2, 0, 0, 0)))
        f.write(morceau(b"IDAT", zlib.compress(brut, 6)))
        f.write(morceau(b"IEND", b""))


def groupes_d_icones(image, x0, x1, y0, y1):
    """The icons of a column between x0 and x1: the runs of rows from y0 to y1
    (first, last) that hold a pixel not light (every other one looked at),
    runs 4 rows apart or less being one icon (thin lines leave light rows in
    it); only those 8 to 60 rows tall."""
    groupes = []
    for y in range(y0, y1):
        if all(clair(pixel(image, x, y)) for x in range(x0, x1, 2)):
            continue
        if groupes and y - groupes[-1][1] <= 4:
            groupes[-1][1] = y
        else:
            groupes.append([y, y])
    return [g for g in groupes if 8 <= g[1] - g[0] <= 60]


def pixel(image, x, y):
    ligne = image[2][y]
    return tuple(ligne[3 * x:3 * x + 3])


def lire_ligne(flux, delai):
    """One line of a child's output, or "" when none came in time."""
    limite = time.monotonic() + delai * FACTEUR_DELAIS
    ligne = b""
    while time.monotonic() < limite:
        pret, _, _ = select.select([flux], [], [], 0.1)
        if not pret:
            continue
        c = os.read(flux.fileno(), 1)
        if not c or c == b"\n":
            break
        ligne += c
    return ligne.decode("utf-8", "replace")


def rectangles(image, couleur, largeur_min=40, hauteur_min=8):
    """The blocks of `couleur` at least that wide and high (the faces of
    buttons, which their captions cut in the middle rows), as (left, top,
    right, bottom), top to bottom then left to right."""
    largeur, hauteur, lignes = image
    motif = bytes(couleur)
    blocs = {}
    for y in range(hauteur):
        ligne = lignes[y]
        x = 0
        while x < largeur:
            if ligne[3 * x:3 * x + 3] != motif:
                x += 1
                continue
            debut = x
            while x < largeur and ligne[3 * x:3 * x + 3] == motif:
                x += 1
            if x - debut >= largeur_min:
                blocs.setdefault((debut, x - 1), []).append(y)
    resultat = []
    for (gauche, droite), ys in blocs.items():
        # Rows of one block lie close together; a caption leaves a gap.
        groupe = [ys[0], ys[0]]
        for y in ys[1:] + [None]:
            if y is not None and y - groupe[1] <= 20:
                groupe[1] = y
                continue
            if groupe[1] - groupe[0] + 1 >= hauteur_min:
                resultat.append((gauche, groupe[0], droite, groupe[1]))
            if y is not None:
                groupe = [y, y]
    return sorted(resultat, key=lambda r: (r[1], r[0]))


class LignesDUnProcessus:
    """The lines a child writes on its standard output, read by a thread of
    their own as they come, kept in order."""

    def __init__(self, flux):
        self.lignes = []
        self._verrou = threading.Lock()
        self._fil = threading.Thread(target=self._lire, args=(flux,), daemon=True)
        self._fil.start()

    def _lire(self, flux):
        try:
            for brute in iter(flux.readline, b""):
                with self._verrou:
                    self.lignes.append(brute.decode("utf-8", "replace").rstrip("\n"))
        except (OSError, ValueError):
            pass  # the stream was closed at the scenario's end

    def copie(self):
        with self._verrou:
            return list(self.lignes)

    def commencant_par(self, debut):
        return [ligne for ligne in self.copie() if ligne.startswith(debut)]

    def attendre(self, debut, delai, message):
        """The first line that starts with `debut` (waited for), or Echec."""
        return attendre(lambda: (self.commencant_par(debut) or [None])[0], delai,
                        lambda: f"{message() if callable(message) else message} (lignes : {self.copie()})")


def clair(couleur):
    """White or nearly (the background of a selected tile, of the tab strip)."""
    return min(couleur) >= 240


# The main window's padlock, from its top right corner (96 PPI).
CADENAS = (-16, 12)
# The middle of the lock picture, from the main window's top left corner.
VERROU = (738, 443)


def image_du_verrou(image, gx, gy):
    """Whether the lock picture (an orange padlock) shows in the main window
    whose top left corner is (gx, gy)."""
    orange = 0
    for y in range(gy + VERROU[1] - 100, gy + VERROU[1] + 100, 4):
        for x in range(gx + VERROU[0] - 100, gx + VERROU[0] + 100, 4):
            r, v, b = pixel(image, x, y)
            orange += r > 200 and 100 < v < 170 and b < 80
    return orange > 100


def cadenas_de(image, fenetre):
    """The padlock's square of the main window at (x, y, width, height), as rows of RGB."""
    gx, gy, largeur, _ = fenetre
    return decouper(image, gx + largeur + CADENAS[0] - 10, gy + CADENAS[1] - 10, 20, 20)[2]

# The login box a managed server asks for, titles as regular expressions: it
# names its server ("Identification - Serveur de démonstration").
LOGIN_SERVEUR = "Identification - .+"
# Any login box: a server's, or the plain "Identification" of a controller's.
LOGIN = "Identification( - .+)?"

# Places in the main window (from its top left corner) at 96 PPI: the tiles
# of the server bar, the tabs' captions (one row every 45 pixels from the
# first).
TUILE_PLANNINGS = (75, 85)
TUILE_DEMONSTRATION = (75, 170)
ONGLETS_X, PREMIER_ONGLET_Y, PAS_ONGLETS = 260, 167, 45


def onglet_disponible(image, gx, gy, rang):
    """Whether that tab of the main window whose top left corner is (gx, gy)
    is drawn enabled (its caption black; grey when the strip is disabled) or
    is the chosen one (white on blue)."""
    x, y = gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS
    legende = [pixel(image, xx, yy) for yy in range(y - 6, y + 7) for xx in range(x - 50, x + 80)]
    r, v, b = pixel(image, x + 60, y - 16)
    choisi = b > 100 and r < 60
    return choisi or sum(noir(c) for c in legende) >= 80


# The main window's "Fichier" menu, from its top left corner.
MENU_FICHIER = (173, 9)

# "Administration à distance", the fifth tab of a web-publication server;
# on its page, from the main window's top left corner at 96 PPI: the box
# "Autoriser l'administration à distance", the grid's creation row "Ajouter
# un bloc d'adresses IP" (its caption starts at the first x), the server's
# first block, the field "Port d'administration TCP" and the start of its
# caption.
ONGLET_ADMINISTRATION_A_DISTANCE = 4
AUTORISER = (379, 120)
AJOUTER_BLOC_IP = (477, 295)
LIBELLE_AJOUTER_BLOC_IP = range(410, 600)
PREMIER_BLOC_IP = (477, 315)
PORT_ADMINISTRATION = (589, 202)
LIBELLE_PORT_ADMINISTRATION = (376, 202)


# The frame of a list's in-place editor: the accent of the list's colour set
# (the dark grey of the lists' grey set, in the light theme).
CADRE_EDITEUR = (0x6B, 0x6E, 0x77)


def cadre_editeur(c):
    """A pixel of the frame of a list's in-place editor."""
    return all(abs(a - b) <= 3 for a, b in zip(c, CADRE_EDITEUR))

# The rank of "Utilisateurs du réseau" among the tabs of "Gestion des plannings".
ONGLET_UTILISATEURS_DU_RESEAU = 2


def noir(c):
    """A pixel of an enabled caption: black."""
    return max(c) < 90


def encre(c):
    """A pixel of a caption, enabled (black) or disabled (grey)."""
    return max(c) < 175 and max(c) - min(c) < 40


# ---- The console's message boxes ("Information - ..."), at (x, y) of that width.

def titre_de_boite(image, x, y, largeur):
    """Whether the box shows a heading in black ("Modification impossible
    !"...; a network error's box has none: its text starts at the top)."""
    return sum(noir(pixel(image, xx, yy)) for yy in range(y + 46, y + 62)
               for xx in range(x + 12, x + min(largeur - 12, 330), 2)) > 20


def raison_courte(image, x, y, largeur):
    """Whether the box shows a heading in black and one short line of text
    under it: a reason in words (a raw error naming a service's GUID runs far
    longer)."""
    encrees = [xx for xx in range(x + 12, x + largeur - 12) for yy in range(y + 80, y + 91)
               if noir(pixel(image, xx, yy))]
    return titre_de_boite(image, x, y, largeur) and bool(encrees) and max(encrees) - x < 300


def essai_gtest_sous_x(cas, programme, essai, captures=None):
    """One test of a GoogleTest program run at an X server of its own (Xvfb,
    no window manager, as the scenarios run the console), the test driving
    it with xdotool itself; `cas` (a unittest.TestCase) fails unless that
    one test passes, not skipped. The test finds the server's framebuffer
    file in NV_ECRAN_XVFB and, with `captures`, the folder (emptied first)
    where it keeps its pictures of the screen in NV_CAPTURES."""
    serveur = ServeurX()
    try:
        env = serveur.env(os.environ)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["NV_ECRAN_XVFB"] = serveur.ecran
        if captures:
            os.makedirs(captures, exist_ok=True)
            for ancienne in os.listdir(captures):
                os.remove(os.path.join(captures, ancienne))
            env["NV_CAPTURES"] = captures
        resultat = subprocess.run([programme, "--gtest_filter=" + essai], env=env, capture_output=True,
                                  text=True, timeout=120)
    finally:
        serveur.arreter()
    sortie = resultat.stdout + resultat.stderr
    cas.assertIn("[  PASSED  ] 1 test", resultat.stdout, sortie)
    cas.assertNotIn("SKIPPED", resultat.stdout, sortie)
    cas.assertEqual(resultat.returncode, 0, sortie)


class ScenarioSurEcranX(unittest.TestCase):
    """A scenario on an X server of its own, with a fresh settings root;
    its screenshots go to the class's SORTIES folder (emptied first), the
    processes it starts (self.processus) are stopped at its end."""

    SORTIES = None

    def setUp(self):
        os.makedirs(self.SORTIES, exist_ok=True)
        for ancien in os.listdir(self.SORTIES):
            os.remove(os.path.join(self.SORTIES, ancien))
        self.racine = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, **dossiers_de_la_racine(self.racine.name))
        # Every lookup of the extension dictionary that misses, noted by the consoles started here.
        self.extensions_manquantes = os.path.join(self.racine.name, "extensions-manquantes.txt")
        self.env["NORVANE_JOURNAL_EXTENSIONS_MANQUANTES"] = self.extensions_manquantes
        self.processus = []
        self.x = ServeurX()
        self.addCleanup(self.x.arreter)
        self.addCleanup(self.racine.cleanup)
        self.addCleanup(self.verifier_extensions_manquantes)
        self.addCleanup(self.arreter_processus)

    def verifier_extensions_manquantes(self):
        """Once the processes are stopped: no console asked for an extension
        that nothing published, except the entries it may lack
        (tests/programme/JonctionsFacultatives.txt)."""
        if not os.path.exists(self.extensions_manquantes):
            return
        with open(self.extensions_manquantes, encoding="utf-8") as f:
            guids = {ligne.strip().upper() for ligne in f if ligne.strip()}
        if not guids:
            return
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        if os.path.join(source, "tools") not in sys.path:
            sys.path.insert(0, os.path.join(source, "tools"))
        import jonctions_produit
        noms = jonctions_produit.noms_des_guids(source)
        facultatives = jonctions_produit.facultatives(os.path.join(source, "tests", "programme",
                                                                   "JonctionsFacultatives.txt"))
        manquantes = sorted(noms.get(g, g) for g in guids if noms.get(g, g) not in facultatives)
        self.assertFalse(manquantes, f"la console a demandé des extensions que rien n'a publiées : {manquantes}")

    def arreter_processus(self):
        for p in reversed(self.processus):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
            for flux in (p.stdin, p.stdout):
                if flux:
                    flux.close()

    def capture(self, nom):
        """The screen now, kept as SORTIES/<nom>.png; the picture and its path."""
        image = self.x.capture()
        chemin = os.path.join(self.SORTIES, nom + ".png")
        ecrire_png(chemin, image)
        return image, chemin

    def capture_avec(self, nom, fenetres):
        """The screen now, those windows on it as a person sees them (the
        framebuffer holds every window), kept as SORTIES/<nom>.png."""
        return self.capture(nom)

    def capture_stable(self, nom, condition, delai, message, identiques=True):
        """Screenshots until `condition(image)` holds on two in a row that are
        the same (the window has finished painting); the last one is kept
        (written once: encoding a picture at each poll cost the most CPU of
        a scenario). The picture and its path. `identiques=False`: the first
        picture where it holds (a blinking caret never leaves two pictures
        alike when a loaded machine takes half a second a picture);
        `identiques=None`: the second picture in a row where it holds, alike
        or not (a caret, a moving gauge)."""
        etat = {"avant": None, "tenue": 0}
        chemin = os.path.join(self.SORTIES, nom + ".png")

        def stable():
            image = self.x.capture()
            if identiques is None:
                etat["avant"] = image
                etat["tenue"] = etat["tenue"] + 1 if condition(image) else 0
                return image if etat["tenue"] >= 2 else None
            pareil = not identiques or (etat["avant"] is not None and etat["avant"][2] == image[2])
            etat["avant"] = image
            return image if pareil and condition(image) else None

        def echec():
            if etat["avant"] is not None:
                ecrire_png(chemin, etat["avant"])
            return f"{message() if callable(message) else message} (capture : {chemin})"

        image = attendre(stable, delai, echec)
        ecrire_png(chemin, image)
        return image, chemin

    # ---- What the scenarios over the demonstration server share.

    def cliquer(self, x, y, fois=1):
        """A click (or several) of the left button at that point of the screen."""
        self.x.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", str(fois), "--delay", "80", "1")

    def fenetres(self):
        """The console's windows on the screen now."""
        return set(self.x.fenetres("--class", "norvane"))

    def taper(self, texte):
        """Text typed as a person types it, into the window with the focus."""
        self.x.xdotool("type", "--delay", "15", texte)

    def fenetre_nommee(self, nom, delai, echec):
        """The visible window titled exactly `nom` once it shows: its id and
        geometry (x, y, width, height); Echec with a screenshot `echec` else."""
        def trouvee():
            fenetres = self.x.fenetres("--name", "^" + nom + "$")
            return (fenetres[-1], self.x.geometrie(fenetres[-1])) if fenetres else None

        return attendre(trouvee, delai, lambda: f"la fenêtre « {nom} » ne s'est pas affichée "
                                                f"(capture : {self.capture(echec)[1]} ; "
                                                f"fenêtres visibles : {self.noms_des_fenetres()})")

    def boite_information(self, condition):
        """The first box "Information - ..." on the screen now for which
        condition(image, x, y, width) holds on a screenshot (a box gone
        meanwhile is passed over): its id and that screenshot; None else."""
        for fenetre in self.x.fenetres("--name", "^Information - "):
            try:
                x, y, largeur, _ = self.x.geometrie(fenetre)
            except AssertionError:
                continue
            image = self.x.capture()
            if condition(image, x, y, largeur):
                return fenetre, image
        return None

    def noms_des_fenetres(self):
        """The titles of the visible windows, to tell what showed instead."""
        noms = []
        for fenetre in self.x.fenetres("--name", "."):
            noms.append(self.x.xdotool("getwindowname", fenetre))
        return noms

    # The users list in the main window, from its top left corner: the
    # column of the rows' status discs and the band its rows fill.
    COLONNE_DISQUES = 381
    LIGNES_LISTE = range(205, 640)

    @classmethod
    def lignes(cls, image, gx, gy):
        """The middles (from the window's top) of the users list's rows whose
        first column holds a status disc (a user's row), top to bottom."""
        milieux, debut = [], None
        for y in list(cls.LIGNES_LISTE) + [None]:
            vert = False
            if y is not None:
                r, v, b = pixel(image, gx + cls.COLONNE_DISQUES, gy + y)
                vert = v > 100 and r < 60 and b < 60
                if not vert and min(r, v, b) > 230:
                    # A selected row's disc: white on the selection's blue.
                    r, v, b = pixel(image, gx + cls.COLONNE_DISQUES - 9, gy + y)
                    vert = b > 150 and r < 60
            if vert and debut is None:
                debut = y
            elif not vert and debut is not None:
                milieux.append((debut + y - 1) // 2 if y is not None else debut)
                debut = None
        return milieux

    def sans_fenetre(self, nom, delai, echec):
        """Waits until no visible window is titled `nom`."""
        attendre(lambda: not self.x.fenetres("--name", "^" + nom + "$"), delai,
                 lambda: f"la fenêtre « {nom} » ne s'est pas fermée (capture : {self.capture(echec)[1]})")

    def console_sur_la_demonstration(self, serveur, console, tube):
        """The demonstration server on the pipe `tube` and the console, logged
        in with the demonstration account as a person types it when the
        console asks; the main window's id and the part of it on the screen
        (x, y, width, height)."""
        demonstration = subprocess.Popen([serveur, "--tube", tube], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 15)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.processus.append(subprocess.Popen([console], env=self.x.env(self.env), stdout=journal,
                                               stderr=subprocess.STDOUT))

        # Asked when the server answers, however late on a busy machine.
        dialogue, _ = self.fenetre_nommee(LOGIN_SERVEUR, 20, "0-login-pas-demande")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("demo")
        self.x.xdotool("key", "Tab")
        self.taper("demonstration")
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN_SERVEUR, 15, "0-echec-login")

        return self.fenetre_principale()

    # ---- The console pointed at the demonstration server playing its controller.

    # Places in the main window (from its top left corner) at 96 PPI, on the
    # controller client's "Paramètres de connexion" and in its tabs.
    RADIO_CONTROLEUR = (380, 156)
    ADRESSE_CONTROLEUR = (513, 206)
    ADRESSE_SERVEUR = (513, 316)
    PORT_CONTROLEUR = (683, 206)
    BOUTON_SE_CONNECTER = (557, 121)
    ONGLET_UTILISATEURS = (260, 257)

    def installer_liste_distante(self, console):
        """The console switched to the list of remote servers, as its
        installer does (the call ends at once)."""
        installation = subprocess.run([console, "INSTALLATION_ADMINADISTANCE"], env=self.x.env(self.env),
                                      capture_output=True, timeout=60)
        self.assertEqual(installation.returncode, 0, installation.stderr.decode("utf-8", "replace"))

    def lancer_console(self, console):
        """The console started (self.console), its output kept in SORTIES/console.log."""
        journal = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal.close)
        self.console = subprocess.Popen([console], env=self.x.env(self.env), stdout=journal,
                                        stderr=subprocess.STDOUT)
        self.processus.append(self.console)

    def sortie_console(self):
        with open(os.path.join(self.SORTIES, "console.log"), encoding="utf-8", errors="replace") as f:
            return [ligne.rstrip("\n") for ligne in f if ligne.strip()]

    def console_vivante(self, texte):
        code = self.console.poll()
        if code is not None:
            self.fail(f"{texte} : la console s'est arrêtée (code {code}, sortie : {self.sortie_console()[-15:]})")

    def fichier_de_la_racine(self, nom):
        """The first file of that name under the settings root, or None."""
        fichiers = glob.glob(os.path.join(self.racine.name, "**", nom), recursive=True)
        return fichiers[0] if fichiers else None

    def serveurs_du_fichier(self):
        """The remote servers of the console's settings file: (name, address,
        port) each; [] without the file, None when it cannot be read."""
        fichier = self.fichier_de_la_racine("norvane-console.xcfg")
        if not fichier:
            return []
        try:
            racine = ET.parse(fichier).getroot()
        except (ET.ParseError, OSError):
            return None
        return [(s.findtext("NOM"), s.findtext("NOMDOMAINE"), s.findtext("PORTTCP"))
                for s in racine.iterfind("LISTESERVEURSADMINADISTANCE/SERVEURS/SERVEUR")]

    def quitter_console(self, console, nom_capture, article=None):
        """"Quitter" in the "Fichier" menu (its last entry, or the entry of that rank among those the
        menu shows: MenusSurEcranX); the console then ends without an error."""
        fenetre, (gx, gy, _, _) = self.fenetre_principale()
        avant = set(self.x.fenetres("--class", "norvane"))
        ouvert = lambda: [f for f in self.x.fenetres("--class", "norvane") if f not in avant]  # noqa: E731
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = attendre(ouvert, 10, lambda: "le menu « Fichier » ne s'est pas ouvert "
                                            f"(capture : {self.capture(nom_capture + '-echec')[1]})")[0]
        mx, my, ml, mh = self.x.geometrie(menu)

        # Its last item: a text on the menu's background (the window's own content, painted once it shows).
        def dernier_article(image):
            return any(min(image[2][mh - 12 + dy][3 * x:3 * x + 3]) < 110 for dy in range(5) for x in range(4, 80))
        attendre(lambda: dernier_article(self.x.capture_fenetre(menu)), 10, "le menu « Fichier » ne s'affiche pas")
        image, _ = self.capture_avec(nom_capture, [menu])
        if article is None:
            self.cliquer(mx + ml // 2, my + mh - 10)
        else:
            y, actif, gauche, droite = self.articles(image, (mx, my, ml, mh))[article]
            self.assertTrue(actif, "« Quitter » est grisé")
            self.cliquer((gauche + droite) // 2, y)
        try:
            code = console.wait(20)
        except subprocess.TimeoutExpired:
            self.fail(f"« Quitter » n'a pas fermé la console (capture : {self.capture(nom_capture + '-echec-quitter')[1]})")
        self.assertEqual(code, 0, "la console ne s'est pas terminée sans erreur")

    def fenetre_principale(self, delai=20):
        """The console's main window once it shows (not its login box): its
        id and (x, y, width, height) of what is on the screen."""
        def trouvee():
            for fenetre in self.x.fenetres("--class", "norvane"):
                if re.fullmatch(LOGIN, self.x.xdotool("getwindowname", fenetre)):
                    continue
                gx, gy, largeur, hauteur = self.x.geometrie(fenetre)
                if largeur > 600:
                    return fenetre, (gx, gy, min(largeur, self.x.largeur - gx), min(hauteur, self.x.hauteur - gy))
            return None

        return attendre(trouvee, delai, lambda: "la fenêtre principale de la console ne s'est pas affichée "
                                                f"(capture : {self.capture('0-echec-pas-de-fenetre')[1]})")

    def utilisateurs_de_la_base(self):
        """The users of the demonstration server's kept user base, in its
        order: {login: (nom, prenom, empreinte)}; empty while it is not
        written or not readable."""
        chemin = self.fichier_de_la_racine("base-utilisateurs.xml")
        if not chemin:
            return {}
        try:
            racine = ET.parse(chemin).getroot()
        except (ET.ParseError, OSError):
            return {}
        return {u.get("login"): (u.get("nom"), u.get("prenom"), u.get("empreinte"))
                for u in racine.iterfind("UTILISATEURS/UTILISATEUR")}

    def logins_de_la_base(self):
        """The logins of the server's kept user base, in its order."""
        return list(self.utilisateurs_de_la_base())

    def choisir_connexion_au_controleur(self, fenetre, gx, gy, nom_apres):
        """On the controller client's connection parameters of the main window
        `fenetre` (its top left corner at gx, gy), once they take a click:
        "Connexion au contrôleur" clicked, until the controller's address is
        editable (screenshots "1-parametres-de-connexion" and `nom_apres`)."""
        def blanc(image, point):
            return min(pixel(image, gx + point[0], gy + point[1])) >= 245

        def radio_disponible(image):
            # Drawn (a window mapped but not yet painted is black) and taking
            # a click: the caption "Connexion au contrôleur" in black, not in
            # the greyed text of a search still running, and the server's
            # address editable, white.
            x0, y0 = gx + self.RADIO_CONTROLEUR[0] + 15, gy + self.RADIO_CONTROLEUR[1] - 5
            libelle = any(max(pixel(image, x, y)) < 60 for x in range(x0, x0 + 120) for y in range(y0, y0 + 10))
            return libelle and blanc(image, self.ADRESSE_SERVEUR)

        # The controller client opens on its connection parameters: a direct
        # connection to a server is chosen, the controller's block is grey.
        # Its radio buttons take a click once the window is painted and no
        # search runs, as a person sees it.
        self.capture_stable("1-parametres-de-connexion",
                            lambda i: not blanc(i, self.ADRESSE_CONTROLEUR) and radio_disponible(i), 20,
                            "les paramètres de connexion ne se sont pas affichés, ou « Connexion au contrôleur » "
                            "est resté grisé")
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.cliquer(gx + self.RADIO_CONTROLEUR[0], gy + self.RADIO_CONTROLEUR[1])
        self.capture_stable(nom_apres, lambda i: blanc(i, self.ADRESSE_CONTROLEUR), 10,
                            "« Connexion au contrôleur » n'a pas rendu son adresse modifiable")

    def adresse_du_controleur(self, gx, gy, port):
        """The controller's address (the loopback) and `port` typed over
        what its fields of the main window at (gx, gy) held, each clicked
        first, then Tab, as a person does it."""
        self.cliquer(gx + self.ADRESSE_CONTROLEUR[0], gy + self.ADRESSE_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper("127.0.0.1")
        self.cliquer(gx + self.PORT_CONTROLEUR[0], gy + self.PORT_CONTROLEUR[1])
        self.x.xdotool("key", "ctrl+a")
        self.taper(str(port))
        self.x.xdotool("key", "Tab")

    def console_sur_le_controleur(self, serveur, console, arguments=()):
        """The demonstration server as the console's controller over TCP (with
        `arguments` added to its command line) and the console in its
        ordinary installation, pointed at it and logged in as a person does
        it: "Connexion au contrôleur", the address and port typed, "Se
        connecter", the controller's account typed in its "Connexion"
        dialog. Screenshots 1 to 5 on the way. The server's process, the
        console's, the main window's id and its geometry (x, y, width,
        height)."""
        demonstration = subprocess.Popen([serveur, "--tube", f"norvane-demonstration-controleur-{os.getpid()}",
                                          "--port-tcp", "0", "--port-udp", "0", "--sans-annonce",
                                          "--genre-tcp", "controleur", *arguments],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(demonstration)
        annonce = lire_ligne(demonstration.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        champs = annonce.split()
        self.assertEqual(len(champs), 5, f"le serveur de démonstration n'écoute pas en TCP : {annonce!r}")
        port = champs[4]

        journal_console = open(os.path.join(self.SORTIES, "console.log"), "wb")
        self.addCleanup(journal_console.close)
        processus_console = subprocess.Popen([console], env=self.x.env(self.env), stdout=journal_console,
                                             stderr=subprocess.STDOUT)
        self.processus.append(processus_console)

        fenetre, (gx, gy, largeur, hauteur) = self.fenetre_principale()
        self.choisir_connexion_au_controleur(fenetre, gx, gy, "2-connexion-au-controleur")
        self.adresse_du_controleur(gx, gy, port)
        self.capture("3-adresse-et-port")
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])

        # The controller answers: its "Connexion" dialog takes the account.
        dialogue, _ = self.fenetre_nommee("Connexion", 20, "4-echec-pas-de-connexion")
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.capture("4-connexion")
        self.taper("gestionnaire")
        self.x.xdotool("key", "Tab")
        self.taper("secret")
        self.capture("5-compte-saisi")
        self.x.xdotool("key", "Return")

        def journal_du_serveur():
            chemin = self.fichier_de_la_racine("etat-demonstration.xml")
            if not chemin:
                return ""
            with open(chemin, encoding="utf-8", errors="replace") as f:
                return f.read()

        attendre(lambda: "Connexion au contrôleur : gestionnaire" in journal_du_serveur(), 20,
                 lambda: "le serveur n'a pas noté la connexion au contrôleur (capture : "
                         f"{self.capture('6-echec-login')[1]})")
        self.sans_fenetre("Connexion", 10, "6-echec-connexion-restee")
        # Logged in as a person sees it: "Utilisateurs du réseau" drawn
        # available (a click on it while still grey is rightly lost).
        self.capture_stable("6-connecte", lambda i: onglet_disponible(i, gx, gy, ONGLET_UTILISATEURS_DU_RESEAU), 30,
                            "« Utilisateurs du réseau » n'est pas disponible après la connexion")
        return demonstration, processus_console, fenetre, (gx, gy, largeur, hauteur)


class MenusSurEcranX:
    """What the scenarios reading the console's windows and open menus share
    (mixed into a ScenarioSurEcranX)."""

    def zone(self, image, rectangle):
        x, y, largeur, hauteur = rectangle
        return decouper(image, x, y, largeur, hauteur)[2]

    @staticmethod
    def part_identique(a, b):
        """The share of the pixels alike in two pictures of one rectangle (rows of RGB)."""
        total = pareils = 0
        for la, lb in zip(a, b):
            for i in range(0, min(len(la), len(lb)), 6):
                total += 1
                pareils += la[i:i + 3] == lb[i:i + 3]
        return pareils / total if total else 1.0

    def articles(self, image, rectangle):
        """The entries of an open menu, top to bottom: (middle row, enabled,
        caption's left, caption's right) on the screen. A separator is too
        thin to be one."""
        x, y, largeur, hauteur = rectangle
        lignes = []
        for yy in range(y + 2, y + hauteur - 2):
            xs = [xx for xx in range(x + 6, x + largeur - 6) if encre(pixel(image, xx, yy))]
            lignes.append((yy, xs, any(noir(pixel(image, xx, yy)) for xx in xs)))
        articles, courant = [], None
        for yy, xs, sombre in lignes + [(None, [], False)]:
            if xs:
                if courant is None:
                    courant = [yy, yy, min(xs), max(xs), sombre]
                else:
                    courant[1] = yy
                    courant[2], courant[3] = min(courant[2], min(xs)), max(courant[3], max(xs))
                    courant[4] = courant[4] or sombre
            elif courant is not None:
                if courant[1] - courant[0] >= 5:
                    articles.append(((courant[0] + courant[1]) // 2, courant[4], courant[2], courant[3]))
                courant = None
        return articles


class BureauEnEchec:
    """Mixed into a ScenarioSurEcranX: the desktop the real xdg-open finds
    under the scenario's home has no desktop environment and one program
    chosen for web links, PDF files and folders, which notes what it is given
    and fails (a browser or a file manager that cannot start)."""

    ECHEC = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$NORVANE_OUVERTURES_DEMANDEES\"\nexit 1\n"

    def bureau_en_echec(self):
        programme = os.path.join(self.racine.name, "programme-en-echec")
        with open(programme, "w") as f:
            f.write(self.ECHEC)
        os.chmod(programme, 0o700)
        maison = self.env["HOME"]
        applications = os.path.join(maison, ".local", "share", "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, "norvane-echec.desktop"), "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName=Echec\nExec={programme} %u\n")
        os.makedirs(os.path.join(maison, ".config"), exist_ok=True)
        with open(os.path.join(maison, ".config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" + "".join(
                f"{genre}=norvane-echec.desktop\n"
                for genre in ("x-scheme-handler/http", "x-scheme-handler/https", "application/pdf",
                              "inode/directory")))
        self.demandees = os.path.join(self.racine.name, "ouvertures-demandees")
        # No desktop environment: xdg-open's own search, as on a bare X session.
        self.env.update(XDG_CURRENT_DESKTOP="X-Generic", NORVANE_OUVERTURES_DEMANDEES=self.demandees)
        self.env.pop("BROWSER", None)

    def ouvertures_demandees(self):
        """What the program chosen was given, in order."""
        if not os.path.exists(self.demandees):
            return []
        with open(self.demandees, encoding="utf-8") as f:
            return f.read().splitlines()

    def ouverture_impossible(self, nom, demandes, avant):
        """Once the program chosen has been given one more thing than the
        `demandes` before, and has failed: the console's box that says so (a
        window "Information - ..." not among `avant`), with the keyboard,
        kept as the screenshot `nom`, then closed by Return. What the program
        was given."""
        attendre(lambda: len(self.ouvertures_demandees()) > demandes, 30,
                 lambda: f"{nom} : xdg-open n'a rien reçu (capture : {self.capture(nom + '-echec')[1]})")
        boite = attendre(lambda: sorted(set(self.x.fenetres("--name", "^Information - ")) - avant), 30,
                         lambda: f"{nom} : aucune boîte ne dit l'échec (capture : {self.capture(nom + '-echec')[1]})")
        boite = boite[-1]
        attendre(lambda: self.x.xdotool("getwindowfocus") == boite, 10,
                 lambda: f"{nom} : la boîte n'a pas le clavier (capture : {self.capture(nom + '-echec')[1]})")
        # The pointer out of the way of the words.
        self.x.xdotool("mousemove", "5", "5")
        self.capture_stable(nom, lambda i: True, 10, "la boîte ne s'est pas stabilisée")
        self.x.xdotool("key", "Return")
        attendre(lambda: boite not in self.x.fenetres("--name", "^Information - "), 10,
                 lambda: f"{nom} : la boîte ne s'est pas fermée (capture : {self.capture(nom + '-reste')[1]})")
        return self.ouvertures_demandees()[-1]


def port_libre():
    """A loopback TCP port free when asked."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The demonstration server's own account, which its login takes.
COMPTE_DEMONSTRATION, MOT_DE_PASSE_DEMONSTRATION = "demo", "demonstration"
# The account of its controller, which "Gestion des plannings" logs in to,
# and the two fields of that login's dialog "Connexion", from its top left
# corner.
COMPTE_CONTROLEUR, MOT_DE_PASSE_CONTROLEUR = "gestionnaire", "secret"
LOGIN_CONNEXION, MOT_DE_PASSE_CONNEXION = (269, 25), (269, 56)


class ScenarioPasAPas(ScenarioSurEcranX):
    """A scenario whose screenshots are numbered in its order, its pointer
    moved to each click."""

    def setUp(self):
        super().setUp()
        self.etape = 0

    def nom(self, texte):
        """The next screenshot's name: a number in the scenario's order and a word."""
        self.etape += 1
        return f"{self.etape:02d}-{texte}"

    def echec(self, texte):
        return lambda: f"capture : {self.capture(self.nom('echec-' + texte))[1]}"

    def demarrer_demonstration(self, serveur, tube, port_controleur=0):
        """The demonstration server (its web service and, on
        `port_controleur`, its controller), once it said it is ready. Killed
        at the end even while stopped (SIGTERM would wait for SIGCONT)."""
        processus = subprocess.Popen(
            [serveur, "--tube", tube, "--port-tcp", "0", "--port-controleur", str(port_controleur),
             "--port-udp", "0"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env)
        self.processus.append(processus)
        self.addCleanup(lambda: processus.poll() is None and processus.kill())
        annonce = lire_ligne(processus.stdout, 30)
        self.assertTrue(annonce.startswith("PRET "), f"le serveur de démonstration n'a pas démarré : {annonce!r}")
        return processus

    def identification(self, texte, compte=COMPTE_DEMONSTRATION, mot_de_passe=MOT_DE_PASSE_DEMONSTRATION):
        """The server's login, typed as a person does once it shows; `compte`
        None: the login proposes the account kept, the cursor in the
        password, which is typed alone."""
        dialogue, _ = self.fenetre_nommee(LOGIN, 30, self.nom(texte + "-echec"))
        self.x.xdotool("windowactivate", "--sync", dialogue)
        if compte is not None:
            self.taper(compte)
            self.x.xdotool("key", "Tab")
        self.taper(mot_de_passe)
        self.x.xdotool("key", "Return")
        self.sans_fenetre(LOGIN, 20, self.nom(texte + "-echec-restee"))

    def fenetre_apres_identification(self):
        """The server's login typed (identification), then the console's
        main window once it shows and is painted (a window mapped but not yet
        painted is black, its menu band light): its id and (x, y, width,
        height), the latter kept as self.g."""
        self.identification("identification")
        fenetre, self.g = self.fenetre_principale()
        gx, gy, largeur, _ = self.g
        self.capture_stable(self.nom("serveur"), lambda i: clair(pixel(i, gx + largeur // 2, gy + 5)), 20,
                            "la fenêtre principale ne s'est pas peinte")
        return fenetre, self.g

    def plannings_vers_le_controleur(self, fenetre, gx, gy, port_controleur, texte):
        """"Gestion des plannings" chosen, pointed at the server's
        controller as a person does it: "Connexion au contrôleur", its
        address and port typed."""
        self.cliquer(gx + TUILE_PLANNINGS[0], gy + TUILE_PLANNINGS[1])
        self.choisir_connexion_au_controleur(fenetre, gx, gy, self.nom(texte + "-controleur"))
        self.adresse_du_controleur(gx, gy, port_controleur)
        self.capture(self.nom(texte + "-adresse-et-port"))

    # ---- The tabs of the chosen tile (self.g: the main window's place).

    def etat_onglet(self, image, rang):
        """Whether the tab's caption is drawn enabled (black; grey when the
        strip is disabled) or the tab is the chosen one (white on blue)."""
        return onglet_disponible(image, *self.g[:2], rang)

    def onglet(self, rang, texte):
        """The tab clicked once it is drawn available."""
        gx, gy = self.g[:2]
        self.capture_stable(self.nom(texte + "-disponible"), lambda i: self.etat_onglet(i, rang), 30,
                            f"l'onglet {rang + 1} n'est pas disponible")
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + rang * PAS_ONGLETS)

    def administration_a_distance(self, texte):
        """The tab "Administration à distance" opened, its page painted: the
        caption "Port d'administration TCP" in black. The tab is chosen
        before its page replaces the one shown: on a loaded machine the page
        "Paramètres de connexion" was still there, whose black caption lay
        where the box "Autoriser ..." comes. The picture."""
        gx, gy = self.g[:2]
        self.onglet(ONGLET_ADMINISTRATION_A_DISTANCE, texte + "-onglet")

        def peinte(image):
            lx, ly = gx + LIBELLE_PORT_ADMINISTRATION[0], gy + LIBELLE_PORT_ADMINISTRATION[1]
            return sum(noir(pixel(image, xx, yy)) for xx in range(lx, lx + 94) for yy in range(ly - 5, ly + 6)) >= 40

        image, _ = self.capture_stable(self.nom(texte + "-administration"), peinte, 20,
                                       "« Administration à distance » ne s'est pas affiché")
        return image

    def administration_autorisee(self, image):
        """Whether "Autoriser l'administration à distance" shows its tick."""
        x, y = self.g[0] + AUTORISER[0], self.g[1] + AUTORISER[1]
        return sum(noir(pixel(image, xx, yy)) for xx in range(x - 3, x + 4) for yy in range(y - 3, y + 4)) >= 5

    def remplir_connexion(self, x, y):
        """The controller's account typed in the dialog "Connexion" at (x,
        y): each field clicked and replaced (the login remembered from the
        last time may be there already)."""
        for champ, texte in ((LOGIN_CONNEXION, COMPTE_CONTROLEUR), (MOT_DE_PASSE_CONNEXION, MOT_DE_PASSE_CONTROLEUR)):
            self.cliquer(x + champ[0], y + champ[1])
            self.x.xdotool("key", "ctrl+a")
            self.taper(texte)

    def se_connecter_au_controleur(self, gx, gy):
        """"Se connecter", the dialog "Connexion" filled in and validated
        (Return) as a person does: the dialog gone, "Utilisateurs du
        réseau" available."""
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        dialogue, (x, y, _, _) = self.fenetre_nommee("Connexion", 20, self.nom("echec-connexion"))
        self.capture_stable(self.nom("connexion"), lambda i: clair(pixel(i, x + 250, y + 20)), 20,
                            "le dialogue « Connexion » ne s'est pas peint")
        self.remplir_connexion(x, y)
        self.x.xdotool("key", "Return")
        attendre(lambda: dialogue not in self.fenetres(), 20,
                 lambda: f"le dialogue « Connexion » est resté ({self.echec('connexion-restee')()})")
        self.capture_stable(self.nom("connecte"), lambda i: self.etat_onglet(i, ONGLET_UTILISATEURS_DU_RESEAU), 30,
                            "« Utilisateurs du réseau » n'est pas disponible après la connexion")

    def se_connecter_au_clavier(self, gx, gy, compte, mot_de_passe):
        """"Se connecter", then the dialog "Connexion" filled in with the
        keyboard alone once it shows: the account (in the box that has the
        cursor), Tab, the password, Return; the dialog gone."""
        self.cliquer(gx + self.BOUTON_SE_CONNECTER[0], gy + self.BOUTON_SE_CONNECTER[1])
        dialogue, _ = self.fenetre_nommee("Connexion", 20, self.nom("echec-pas-de-connexion"))
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper(compte)
        self.x.xdotool("key", "Tab")
        self.taper(mot_de_passe)
        self.x.xdotool("key", "Return")
        self.sans_fenetre("Connexion", 20, self.nom("echec-connexion-restee"))

    def formes_d_attente(self):
        """The console's windows without title: the wait forms."""
        return {f for f in self.fenetres() if self.x.xdotool("getwindowname", f) == "norvane"}

    def cliquer_interrompre(self, delai=40):
        """The wait form once it shows and is painted (its endless gauge's
        white ground), then one click on its "Interrompre", as a person does."""
        formes = attendre(lambda: sorted(self.formes_d_attente()) or None, delai,
                          lambda: f"la fiche d'attente ne s'est pas affichée ({self.echec('attente')()})")
        x, y, _, _ = self.x.geometrie(formes[-1])
        self.capture_stable(self.nom("attente"),
                            lambda i: clair(pixel(i, x + JAUGE_ATTENTE[0], y + JAUGE_ATTENTE[1])), 10,
                            "la fiche d'attente ne s'est pas peinte", identiques=None)
        self.cliquer(x + INTERROMPRE_ATTENTE[0], y + INTERROMPRE_ATTENTE[1])

    def cliquer(self, x, y, fois=1):
        # A pointer already at that point never moves: "mousemove --sync"
        # would wait for it. It starts one pixel aside.
        self.x.xdotool("mousemove", str(x + 1), str(y + 1))
        super().cliquer(x, y, fois)


class PointeurDecaleAuClic:
    """Mixed in before ScenarioSurEcranX: each click first moves the pointer
    one pixel aside. A pointer already at that point never moves, and
    "mousemove --sync" would wait for it."""

    def cliquer(self, x, y, fois=1):
        self.x.xdotool("mousemove", str(x + 1), str(y + 1))
        super().cliquer(x, y, fois)


class MessagesSurLaConsole:
    """Mixed in before ScenarioSurEcranX, whose main window is self.fenetre:
    the message windows that show over it."""

    def dialogue(self, delai, echec):
        """The message window that shows over the console (a window of the
        console with no title of the main window's); its id and name."""
        def trouve():
            for f in self.x.fenetres("--class", "norvane"):
                nom = self.x.xdotool("getwindowname", f)
                if f != self.fenetre and nom and not nom.startswith("TESSARO"):
                    return f, nom
            return None

        return attendre(trouve, delai, lambda: f"aucun message ne s'est affiché (capture : {self.capture(echec)[1]})")

    def sans_dialogue(self, dialogue, delai, echec):
        attendre(lambda: dialogue not in self.x.fenetres("--class", "norvane"), delai,
                 lambda: f"le message ne s'est pas fermé (capture : {self.capture(echec)[1]})")


class EtatDeLaDemonstration:
    """Mixed in before ScenarioSurEcranX: the demonstration server's kept
    state file under the settings root, read while the scenario runs."""

    def chemin_etat(self):
        return os.path.join(self.racine.name, "demonstration", "etat-demonstration.xml")

    def journal_du_serveur(self):
        """The file's text (its journal with it); "" while it is not there."""
        try:
            with open(self.chemin_etat(), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def etat(self, cle):
        """The text of the element at the path `cle` of the file; None while it cannot be read."""
        try:
            return ET.parse(self.chemin_etat()).getroot().findtext(cle)
        except (OSError, ET.ParseError):
            return None


class GeometrieSansCadre:
    """Mixed in before ScenarioSurEcranX, for the scenarios under a window
    manager: a window's area as the X server has it."""

    def geometrie(self, fenetre):
        """The window's area on the screen (x, y, width, height), as the X
        server has it (xwininfo; under a window manager "xdotool
        getwindowgeometry" counts its frame twice)."""
        sortie = subprocess.run(["xwininfo", "-id", fenetre], env=self.x.env(os.environ), capture_output=True,
                                text=True, timeout=10).stdout
        valeurs = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                  sortie, re.M))
        return tuple(int(valeurs[cle]) for cle in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                   "Height"))


class ListeDesUtilisateursVue:
    """Mixed in before ScenarioSurEcranX: the users list of the main window
    read by its rows and its titles."""

    def liste_ouverte(self, gx, gy, nombre, nom):
        """"Utilisateurs du réseau" clicked, until its list shows one row per
        user (`nombre`); then the list as liste_vue reads it."""
        self.cliquer(gx + self.ONGLET_UTILISATEURS[0], gy + self.ONGLET_UTILISATEURS[1])
        self.capture_stable(nom + "-ouverte", lambda i: len(self.lignes(i, gx, gy)) == nombre, 20,
                            f"la liste ne montre pas les {nombre} utilisateurs de la base")
        return self.liste_vue(gx, gy, nombre, nom)

    def liste_vue(self, gx, gy, nombre, nom):
        """The list as it stands once it shows one row per user, the pointer
        away from it (no title drawn hot under it): the screenshot `nom`, the
        middles of its rows, the y of its titles and the rows' step."""
        self.x.xdotool("mousemove", "1", "1")
        image, _ = self.capture_stable(nom, lambda i: len(self.lignes(i, gx, gy)) == nombre, 20,
                                       f"la liste ne montre pas les {nombre} utilisateurs de la base")
        rangs = self.lignes(image, gx, gy)
        pas = rangs[1] - rangs[0]
        # The creation row above the first user, the titles above it.
        return image, rangs, gy + rangs[0] - 2 * pas, pas
