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
