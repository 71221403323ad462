#!/usr/bin/env python3
"""The console on a laptop's screen under a desktop's panel: 1366 x 768, a
panel along the bottom edge (a dock window reserving its strip) and the
work area the desktop publishes on the root window (_NET_WORKAREA, the
screen less the panel, where Qt reads it). On an X server of its own
(Xvfb), against the demonstration server:

1. On 1366 x 768 with a 48-pixel panel and no window manager (the work
   area published by the scenario; the window stands where the console
   puts it, at the size it asks), the main window stands inside the work
   area: its menu bar takes a click ("Fichier" opens), and so does the
   lowest command of its tallest tab (the journal's "send to the
   assistance" button, under its list, opens the mail to the assistance),
   above the panel, with real X input.
2. The same under a window manager (openbox, which publishes the work area
   from the panel's strip and frames the window): the window, its frame
   and title bar included, stands inside the work area.
3. On 1920 x 1080 under the window manager, the window, frame included,
   keeps the product's minimum size, 1110 x 750.

The window manager frames the window a moment after it shows, with a
frame the console learns only then (it reckons with a usual one before):
under it, both cases wait for the frame it gives (_NET_FRAME_EXTENTS), then
for the window to stand as expected, wherever that moment falls.

The screenshots are kept in OUTPUT_FOLDER (under the build folder), a
folder for each case.

    test_console_petit_ecran.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER [CASE...]
"""
import ctypes
import ctypes.util
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import (PAS_ONGLETS, PREMIER_ONGLET_Y, ONGLETS_X, GeometrieSansCadre, ScenarioPasAPas,  # noqa: E402
                     ServeurX, attendre, pixel)

if len(sys.argv) < 4:
    sys.exit("usage: test_console_petit_ecran.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER [CASE...]")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The panel's height (a usual desktop panel's).
HAUTEUR_PANNEAU = 48
# The panel's colour: a dark blue no window of the console paints.
COULEUR_PANNEAU = (0x30, 0x47, 0x5e)
# From the main window's top left corner (the server bar shown): "Fichier"
# in the menu bar.
MENU_FICHIER = (173, 9)
# The server's tabs: "Journal des opérations" is the fourth.
RANG_JOURNAL = 3
# From the main window's bottom left corner: the journal's "send to the
# assistance" button, at the left of the row of buttons under its list.
BOUTON_ENVOI_JOURNAL = (377, -29)


class PanneauX:
    """A desktop's panel: a dock window along the screen's bottom edge that
    reserves its strip, as a real desktop's panel does (Xlib through ctypes:
    no binding is needed). Closing the connection takes it away."""

    def __init__(self, display, largeur, hauteur_ecran, hauteur):
        x11 = self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        p, ul, i, ui = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        x11.XOpenDisplay.restype, x11.XOpenDisplay.argtypes = p, [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype, x11.XDefaultRootWindow.argtypes = ul, [p]
        x11.XCreateSimpleWindow.restype = ul
        x11.XCreateSimpleWindow.argtypes = [p, ul, i, i, ui, ui, ui, ul, ul]
        x11.XInternAtom.restype, x11.XInternAtom.argtypes = ul, [p, ctypes.c_char_p, i]
        x11.XChangeProperty.argtypes = [p, ul, ul, ul, i, i, p, i]
        x11.XMapWindow.argtypes = [p, ul]
        x11.XSync.argtypes = [p, i]
        x11.XCloseDisplay.argtypes = [p]
        self.connexion = x11.XOpenDisplay(display.encode())
        if not self.connexion:
            raise AssertionError(f"pas de connexion à l'écran {display}")
        r, v, b = COULEUR_PANNEAU
        fenetre = x11.XCreateSimpleWindow(self.connexion, x11.XDefaultRootWindow(self.connexion), 0,
                                          hauteur_ecran - hauteur, largeur, hauteur, 0, 0, (r << 16) | (v << 8) | b)

        def propriete(nom, genre, valeurs):
            # Format 32: C longs, as Xlib takes them.
            tableau = (ctypes.c_long * len(valeurs))(*valeurs)
            x11.XChangeProperty(self.connexion, fenetre, x11.XInternAtom(self.connexion, nom, 0), genre, 32, 0,
                                ctypes.cast(tableau, p), len(valeurs))

        XA_ATOM, XA_CARDINAL, XA_WM_SIZE_HINTS = 4, 6, 41
        # Where it stands (USPosition, USSize): a window manager keeps it there.
        propriete(b"WM_NORMAL_HINTS", XA_WM_SIZE_HINTS, [1 | 2, 0, hauteur_ecran - hauteur, largeur, hauteur] + [0] * 13)
        propriete(b"_NET_WM_WINDOW_TYPE", XA_ATOM, [x11.XInternAtom(self.connexion, b"_NET_WM_WINDOW_TYPE_DOCK", 0)])
        propriete(b"_NET_WM_STRUT", XA_CARDINAL, [0, 0, 0, hauteur])
        propriete(b"_NET_WM_STRUT_PARTIAL", XA_CARDINAL, [0, 0, 0, hauteur, 0, 0, 0, 0, 0, 0, 0, largeur - 1])
        x11.XMapWindow(self.connexion, fenetre)
        x11.XSync(self.connexion, 0)

    def fermer(self):
        if self.connexion:
            self.x11.XCloseDisplay(self.connexion)
            self.connexion = None


def entiers(texte):
    """The numbers of an xprop answer's value."""
    return [int(n) for n in re.findall(r"-?\d+", texte.partition("=")[2])]


class PetitEcran(GeometrieSansCadre, ScenarioPasAPas):
    def setUp(self):
        # A folder of screenshots for each case.
        self.SORTIES = os.path.join(SORTIES, self._testMethodName.removeprefix("test_"))
        super().setUp()

    def bureau(self, largeur, hauteur, gestionnaire):
        """An X server of that size with a panel along its bottom edge, and
        the work area a desktop publishes then. With `gestionnaire`, a window
        manager (openbox) frames the windows and publishes the work area
        from the strip the panel reserves; without, the scenario publishes
        it and the windows stand where the console puts them, at the size it
        asks. The work area (x, y, width, height)."""
        # The scenario's X server is the screen asked for.
        self.x.arreter()
        self.x = ServeurX(largeur, hauteur)
        self.addCleanup(self.x.arreter)
        zone = [0, 0, largeur, hauteur - HAUTEUR_PANNEAU]
        env = self.x.env(os.environ)
        panneau = PanneauX(self.x.display, largeur, hauteur, HAUTEUR_PANNEAU)
        self.addCleanup(panneau.fermer)
        if gestionnaire:
            # Started after the panel, it takes it with the windows already
            # there (a panel mapped while it sets itself up may be missed).
            self.processus.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            attendre(lambda: entiers(self.xprop("-root", "_NET_WORKAREA"))[:4] == zone, 10,
                     lambda: "openbox ne retire pas le panneau de la zone de travail "
                             f"({self.xprop('-root', '_NET_WORKAREA')})")
        else:
            subprocess.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                            ", ".join(map(str, zone))], env=env, check=True, timeout=10)
        return zone

    def xprop(self, *arguments):
        return subprocess.run(["xprop", *arguments], env=self.x.env(os.environ), capture_output=True, text=True,
                              timeout=10).stdout

    def marges(self, fenetre):
        """The frame the window manager put around the window (left, right,
        top, bottom), None while it has not said it."""
        valeurs = entiers(self.xprop("-id", fenetre, "_NET_FRAME_EXTENTS"))
        return valeurs if len(valeurs) == 4 else None

    def cadre(self, fenetre, marges=(0, 0, 0, 0)):
        """The window with that frame around it: (x, y, width, height)."""
        gauche, droite, haut, bas = marges
        x, y, largeur, hauteur = self.geometrie(fenetre)
        return x - gauche, y - haut, largeur + gauche + droite, hauteur + haut + bas

    def cadre_attendu(self, fenetre, gestionnaire, attendu, texte):
        """The window with its frame once `attendu(cadre)` holds: the window
        manager frames the window a moment after it shows, with a frame
        that the console may not have reckoned with; the window then takes
        its size and place again. Waited for: the frame the window manager
        gives (_NET_FRAME_EXTENTS), then the console's answer to it. The
        frame-included (x, y, width, height), or a failure that says the
        last one seen."""
        marges = (0, 0, 0, 0)
        if gestionnaire:
            marges = attendre(lambda: self.marges(fenetre), 10,
                              lambda: f"openbox ne dit pas le cadre de la fenêtre principale ({self.echec(texte)()})")
        vu = {}

        def tenu():
            vu["cadre"] = self.cadre(fenetre, marges)
            return vu["cadre"] if attendu(vu["cadre"]) else None

        return attendre(tenu, 10, lambda: f"la fenêtre principale, cadre compris ({marges}), reste en "
                                          f"{vu['cadre']} ({self.echec(texte)()})")

    def console(self):
        """The demonstration server, the console logged in to it; the main
        window's id and its geometry (x, y, width, height)."""
        fenetre, _ = self.console_sur_la_demonstration(SERVEUR, CONSOLE,
                                                       f"norvane-demonstration-petit-ecran-{os.getpid()}")
        return fenetre, self.geometrie(fenetre)

    def nouvelle_fenetre(self, avant, texte):
        """A window of the console that was not there, once it shows: its id."""
        return attendre(lambda: sorted(self.fenetres() - avant), 20,
                        lambda: f"{texte} : rien ne s'est ouvert ({self.echec(texte)()})")[0]

    def test_sur_1366_x_768_sous_un_panneau_chaque_commande_est_atteinte(self):
        self.chaque_commande_atteinte(False)

    def test_sous_un_gestionnaire_de_fenetres_aussi(self):
        self.chaque_commande_atteinte(True)

    def chaque_commande_atteinte(self, gestionnaire):
        zone = self.bureau(1366, 768, gestionnaire)
        fenetre, _ = self.console()

        def dans_la_zone(cadre):
            cx, cy, cl, ch = cadre
            return cx >= zone[0] and cy >= zone[1] and cx + cl <= zone[0] + zone[2] and cy + ch <= zone[1] + zone[3]

        # Its title bar, menu bar and bottom within reach.
        self.cadre_attendu(fenetre, gestionnaire, dans_la_zone, f"deborde-de-la-zone-de-travail-{zone}")
        # Where it stands now: the clicks are placed from there.
        gx, gy, largeur, hauteur = self.geometrie(fenetre)
        image, chemin = self.capture_stable(self.nom("fenetre-principale"), lambda i: True, 10, "")
        self.assertEqual(pixel(image, 5, 768 - HAUTEUR_PANNEAU // 2), COULEUR_PANNEAU,
                         f"le panneau ne se voit pas au bas de l'écran (capture : {chemin})")

        # The menu bar takes a click: "Fichier" opens, Escape closes it.
        self.x.xdotool("windowactivate", "--sync", fenetre)
        avant = self.fenetres()
        self.cliquer(gx + MENU_FICHIER[0], gy + MENU_FICHIER[1])
        menu = self.nouvelle_fenetre(avant, "menu-fichier")
        self.capture(self.nom("menu-fichier"))
        self.x.xdotool("key", "Escape")
        attendre(lambda: menu not in self.fenetres(), 10,
                 lambda: f"« Fichier » ne s'est pas fermé sur Échap ({self.echec('menu-fichier-reste')()})")

        # The journal, the tallest of the server's tabs: the button under its
        # list stands above the panel and takes a click.
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + RANG_JOURNAL * PAS_ONGLETS)
        bx, by = gx + BOUTON_ENVOI_JOURNAL[0], gy + hauteur + BOUTON_ENVOI_JOURNAL[1]

        def bouton_dessine(i):
            # The paper plane: dark strokes on the button's light face.
            return any(max(pixel(i, x, y)) < 120 for x in range(bx - 8, bx + 9) for y in range(by - 8, by + 9))

        image, chemin = self.capture_stable(self.nom("journal"), bouton_dessine, 20,
                                            "le bouton d'envoi du journal ne s'est pas affiché au bas de l'onglet")
        self.assertLess(by + 12, zone[1] + zone[3], f"le bouton d'envoi du journal est sous le panneau ({chemin})")
        avant = self.fenetres()
        self.cliquer(bx, by)
        courrier = self.nouvelle_fenetre(avant, "envoi-du-journal")
        titre = self.x.xdotool("getwindowname", courrier)
        self.capture(self.nom("envoi-du-journal"))
        self.assertRegex(titre, "(?i)assistance", f"« {titre} » s'est ouvert au lieu du courrier à l'assistance")

    def test_sur_1920_x_1080_la_fenetre_garde_sa_taille_minimale(self):
        zone = self.bureau(1920, 1080, True)
        fenetre, _ = self.console()
        _, cy, _, ch = self.cadre_attendu(fenetre, True, lambda cadre: cadre[2:] == (1110, 750),
                                          "pas-la-taille-minimale-1110-x-750")
        _, chemin = self.capture_stable(self.nom("fenetre-principale"), lambda i: True, 10, "")
        self.assertTrue(cy >= zone[1] and cy + ch <= zone[1] + zone[3],
                        f"la fenêtre principale sort de la zone de travail (capture : {chemin})")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
