"""What the end-to-end checks of the console share: an X server of their own
(Xvfb on a free display), screenshots of it as PNG files (xwd, converted
here: no image library is needed), and waits that poll."""
import os
import select
import struct
import subprocess
import tempfile
import time
import unittest
import zlib


class Echec(AssertionError):
    pass


def attendre(condition, delai, message):
    """Polls `condition` until it answers something true; that answer, or Echec(message)."""
    limite = time.monotonic() + delai
    while True:
        resultat = condition()
        if resultat:
            return resultat
        if time.monotonic() >= limite:
            raise Echec(message() if callable(message) else message)
        time.sleep(0.05)


class ServeurX:
    """Xvfb on the first free display it picks itself (-displayfd)."""

    def __init__(self, largeur=1280, hauteur=1024):
        self.largeur, self.hauteur = largeur, hauteur
        lecture, ecriture = os.pipe()
        self.processus = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0", f"{largeur}x{hauteur}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(ecriture,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(ecriture)
        with os.fdopen(lecture) as f:
            numero = f.readline().strip()
        if not numero:
            self.arreter()
            raise Echec("Xvfb n'a pas démarré")
        self.display = ":" + numero

    def arreter(self):
        if self.processus.poll() is None:
            self.processus.terminate()
            try:
                self.processus.wait(5)
            except subprocess.TimeoutExpired:
                self.processus.kill()
                self.processus.wait()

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
        return valeurs["X"], valeurs["Y"], valeurs["WIDTH"], valeurs["HEIGHT"]

    def capture(self):
        """The whole screen: (width, height, rows of RGB bytes)."""
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.env(os.environ), capture_output=True,
                             timeout=10, check=True).stdout
        return lire_xwd(xwd)

    def capture_fenetre(self, fenetre):
        """One window's own content: (width, height, rows of RGB bytes). A menu
        shows black on the screen's picture under Xvfb (its content is its
        window's only), so a picture of it is taken from it."""
        xwd = subprocess.run(["xwd", "-id", str(fenetre), "-silent"], env=self.env(os.environ), capture_output=True,
                             timeout=10, check=True).stdout
        return lire_xwd(xwd)


def incruster(image, morceau, x, y):
    """`image` with `morceau` pasted at (x, y), cut at the image's edges."""
    largeur, hauteur, lignes = image
    lignes = list(lignes)
    for dy, ligne in enumerate(morceau[2]):
        if not 0 <= y + dy < hauteur:
            continue
        debut, fin = max(x, 0), min(x + morceau[0], largeur)
        if debut >= fin:
            continue
        cible = bytearray(lignes[y + dy])
        cible[3 * debut:3 * fin] = ligne[3 * (debut - x):3 * (fin - x)]
        lignes[y + dy] = bytes(cible)
    return largeur, hauteur, lignes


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
        if pas == 4 and ordre == 0 and decalages == [16, 8, 0]:
            # The usual case (BGRX bytes): whole rows at a time.
            rgb[0::3], rgb[1::3], rgb[2::3] = ligne[2::4], ligne[1::4], ligne[0::4]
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


def pixel(image, x, y):
    ligne = image[2][y]
    return tuple(ligne[3 * x:3 * x + 3])


def lire_ligne(flux, delai):
    """One line of a child's output, or "" when none came in time."""
    limite = time.monotonic() + delai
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


def clair(couleur):
    """White or nearly (the background of a selected tile, of the tab strip)."""
    return min(couleur) >= 240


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
        self.env = dict(os.environ, NORVANE_ROOT=self.racine.name)
        self.processus = []
        self.x = ServeurX()
        self.addCleanup(self.x.arreter)
        self.addCleanup(self.racine.cleanup)
        self.addCleanup(self.arreter_processus)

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

    def capture_avec_fenetres(self, nom, fenetres):
        """The screen now with those windows' own content pasted where they
        are (menus), kept as SORTIES/<nom>.png; the picture and its path."""
        image = self.x.capture()
        for fenetre in fenetres:
            gx, gy, _, _ = self.x.geometrie(fenetre)
            image = incruster(image, self.x.capture_fenetre(fenetre), gx, gy)
        chemin = os.path.join(self.SORTIES, nom + ".png")
        ecrire_png(chemin, image)
        return image, chemin

    def capture_stable(self, nom, condition, delai, message):
        """Screenshots until `condition(image)` holds on two in a row that are
        the same (the window has finished painting); the last one is kept.
        The picture and its path."""
        etat = {"avant": None, "chemin": None}

        def stable():
            image, etat["chemin"] = self.capture(nom)
            pareil = etat["avant"] is not None and etat["avant"][2] == image[2]
            etat["avant"] = image
            return image if pareil and condition(image) else None

        return attendre(stable, delai, lambda: f"{message} (capture : {etat['chemin']})"), etat["chemin"]
