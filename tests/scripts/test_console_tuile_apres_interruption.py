#!/usr/bin/env python3
"""A server slow to answer the web service's connection to its controller,
on an X server of its own (Xvfb): the demonstration server started as
scripts/run-console starts it, the console logged in with the demonstration
account; its tile "Serveur de démonstration" reads "Indisponible" (its web
service is not connected to its controller). "Se connecter" is clicked in
the banner, the controller's account typed in "Identification"; the server
stops answering (SIGSTOP) before the Return that sends it: the call waits,
its wait form shows, and "Interrompre" is clicked once, as a person does
(the console says "Appel interrompu sur demande de l'utilisateur"; the
message is left open).

The server answers again (SIGCONT): it carries out the connection it was
asked, and publishes its base. The tile follows the server at once: its
green diode ("Publié") shows within a few seconds of the publication, not
at the entity's next periodic refresh, up to ten seconds later (the
console had dropped the state's reading that follows the call, and waited
for that refresh). The console is alive throughout.

The screenshots are kept in OUTPUT_FOLDER (under the build folder).

    test_console_tuile_apres_interruption.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER
"""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import EtatDeLaDemonstration, ScenarioPasAPas, attendre, pixel  # noqa: E402

if len(sys.argv) != 4:
    sys.exit("usage: test_console_tuile_apres_interruption.py DEMONSTRATION_SERVER CONSOLE OUTPUT_FOLDER")
SERVEUR, CONSOLE, SORTIES = sys.argv[1], sys.argv[2], sys.argv[3]

# The banner's button ("Se connecter"), from the main window's top right corner.
BOUTON_BANNIERE = (-67, 71)
# The state line of the tile "Serveur de démonstration", from the main
# window's top left corner: its diode lies in it.
LIGNE_ETAT = (range(10, 140), range(200, 214))
# The tile follows within this delay of the publication (three times it on
# a loaded machine); the periodic refresh came six seconds later here.
SUIVI = 1.5


def diode_verte(image, gx, gy):
    xs, ys = LIGNE_ETAT
    return sum(1 for x in xs for y in ys
               if (lambda c: c[1] > 140 and c[0] < 110 and c[2] < 110)(pixel(image, gx + x, gy + y))) >= 6


class TuileApresUnAppelInterrompu(EtatDeLaDemonstration, ScenarioPasAPas):
    SORTIES = SORTIES

    def test_la_tuile_suit_le_serveur_qui_repond_de_nouveau(self):
        serveur = self.demarrer_demonstration(SERVEUR, f"norvane-demonstration-tuile-{os.getpid()}")
        self.lancer_console(CONSOLE)
        fenetre, (gx, gy, largeur, _) = self.fenetre_apres_identification()
        self.x.xdotool("windowactivate", "--sync", fenetre)
        self.assertFalse(diode_verte(self.x.capture(), gx, gy), "la tuile est verte avant toute connexion")

        self.cliquer(gx + largeur + BOUTON_BANNIERE[0], gy + BOUTON_BANNIERE[1])
        dialogue, _ = self.fenetre_nommee("Identification", 20, self.nom("echec-identification"))
        self.x.xdotool("windowactivate", "--sync", dialogue)
        self.taper("demo")
        self.x.xdotool("key", "Tab")
        self.taper("demonstration")
        self.capture(self.nom("identification"))
        serveur.send_signal(signal.SIGSTOP)
        self.x.xdotool("key", "Return")

        self.cliquer_interrompre()
        attendre(lambda: not self.formes_d_attente(), 10,
                 lambda: f"« Interrompre » n'a pas fermé la fiche d'attente ({self.echec('apres-clic')()})")
        self.capture(self.nom("interrompu"))
        self.console_vivante("après le clic")

        serveur.send_signal(signal.SIGCONT)
        attendre(lambda: self.etat("PUBLICATION/PUBLIE") == "1", 15,
                 lambda: f"le serveur n'a pas publié sa base ({self.echec('sans-publication')()})")
        publiee = time.monotonic()
        self.capture_stable(self.nom("publiee"), lambda i: diode_verte(i, gx, gy), SUIVI,
                            "la tuile « Serveur de démonstration » ne suit pas le serveur qui a publié sa base",
                            identiques=None)
        print(f"tuile verte {time.monotonic() - publiee:.1f} s après la publication", file=sys.stderr)
        self.console_vivante("à la fin")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
