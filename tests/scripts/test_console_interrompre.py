#!/usr/bin/env python3
"""A server that hangs (stopped, SIGSTOP) under the console, on an X server
of its own (Xvfb): the demonstration server started as scripts/run-console
starts it, the console logged in with the demonstration account. The tab
"Administration à distance" is clicked: the tile's calls to the server wait,
the wait form ("Traitement en cours...", "Interrompre") shows. "Interrompre"
is clicked once, as a person does: the form goes, and the console does not
call the silent server again at once (the next screens of the same refresh
would wait, their form back three seconds later: the click looked lost); it
does at its next periodic refresh only. The console is alive throughout.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_interrompre.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ONGLETS_X, PAS_ONGLETS, PREMIER_ONGLET_Y, ScenarioPasAPas, attendre  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_interrompre.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

ONGLET_ADMINISTRATION_A_DISTANCE = 4
# The form's next showing, after the click, comes from the next periodic
# refresh (ten seconds apart) only: not within this delay.
SANS_FORME = 6


class InterrompreUnServeurQuiNeRepondPas(ScenarioPasAPas):
    SORTIES = SORTIES

    def test_un_clic_sur_interrompre(self):
        serveur = self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-interrompre-{os.getpid()}")
        self.lancer_console(CONSOLE)
        _, (gx, gy, largeur, _) = self.fenetre_apres_identification()

        serveur.send_signal(signal.SIGSTOP)
        self.cliquer(gx + ONGLETS_X, gy + PREMIER_ONGLET_Y + ONGLET_ADMINISTRATION_A_DISTANCE * PAS_ONGLETS)
        self.cliquer_interrompre()
        clic = time.monotonic()
        attendre(lambda: not self.formes_d_attente(), 10,
                 lambda: f"« Interrompre » n'a pas fermé la fiche d'attente ({self.echec('apres-clic')()})")
        self.capture(self.nom("interrompu"))
        while time.monotonic() - clic < SANS_FORME:
            self.console_vivante("après le clic")
            if self.formes_d_attente():
                self.fail(f"la fiche d'attente est revenue {time.monotonic() - clic:.1f} s après le clic : "
                          f"la passe d'actualisation a continué d'appeler le serveur muet ({self.echec('revenue')()})")
            time.sleep(0.3)
        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
