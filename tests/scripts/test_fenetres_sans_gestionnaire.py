#!/usr/bin/env python3
"""The form library's window tests that need real X input (xdotool) on a
real X server (Xvfb, as the scenarios run the console), instead of the
offscreen platform: without a window manager, a form keeps the size it was
given; keys typed while a wait keeps a form disabled reach its field
afterwards; keys typed after the Return that ends a field's loop reach the
next field; a click on a box its button's click opened reaches it; the
double click that closes a box does not reach the form beneath; a click
made during a call of the program's own reaches its button afterwards
(the pointer moved on meanwhile too), as does one the call cut between its
press and its release, on a form or
on a modal box, and two quick clicks made during such a call are two;
the key typed right after the Escape that closed a context menu reaches
the list beneath; the path typed as a save dialog opens, before it has the
keyboard, is its whole name; a
form moved by the window system places its menus where it is; the main
form, clicked or brought to the front, stays beneath the forms shown over
it (a modeless dialog, a modal box). The last is
run again under a window manager (openbox, Debian's), which moves windows
itself; under it too, the first window of a border style, framed once it
shows with a frame the library learns then, stands inside its form's
bounds with that frame."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ecran_x import ServeurX, attendre  # noqa: E402

PROGRAMME = None

SANS_GESTIONNAIRE = ["Fenetre.UneFicheMontreeGardeLaTailleDonnee",
                     "Fenetre.LesTouchesTapeesPendantQueLaFicheEstDesactiveeArriventApres",
                     "Fenetre.LesTouchesTapeesApresLeRetourQuiFinitUneBoucleVontAuChampSuivant",
                     "Fenetre.LeClicSurUneBoiteOuverteParUnBoutonYArrive",
                     "Fenetre.LeDoubleClicQuiFermeUneBoiteNAtteintPasLaFicheDessous",
                     "Fenetre.UnClicPendantUnAppelDuProgrammeArriveApresPasPendantUnAppelDeLaPersonne",
                     "Fenetre.UnClicCoupeParUnAppelDuProgrammeSAcheveApres",
                     "Fenetre.LaToucheTapeeQuandLeMenuContextuelSeFermeArriveALaListe",
                     "Fenetre.DeuxClicsRapidesPendantUnAppelDuProgrammeSontDeuxClics",
                     "Fenetre.LeCheminTapeDesQueLeDialogueDEnregistrementSOuvreArriveEntier",
                     "Fenetre.UneFicheDeplaceeParLeSystemeDeFenetresSuitSaFenetre",
                     "Fenetre.LaFrappeDansUnDialogueModalPendantDesAppelsDuProgrammeArriveEntiere",
                     "Fenetre.LaFrappePendantUnAppelQuUneToucheGardeeLanceArriveEntiere",
                     "Fenetre.LaFrappeDansUnDialogueOuvertParUnClicGardeArriveEntiere",
                     "Fenetre.UnDoubleClicSurLaFichePrincipaleLaisseDessusLaFicheOuverteSurElle",
                     "Fenetre.LaFichePrincipaleAmeneeDevantResteSousLaBoiteModale"]
SOUS_UN_GESTIONNAIRE = ["Fenetre.UneFicheDeplaceeParLeSystemeDeFenetresSuitSaFenetre"]
# Alone in its program: the first window of its border style, framed with a
# frame the library learns once the window shows.
CADRE_APPRIS = ["Fenetre.SousUnGestionnaireLaFenetreSePlaceDansSonCadreUneFoisConnu"]


class FenetresSurUnServeurX(unittest.TestCase):
    def executer(self, essais, gestionnaire=None):
        serveur = ServeurX()
        processus = None
        try:
            env = serveur.env(os.environ)
            if gestionnaire:
                processus = subprocess.Popen(gestionnaire, env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                # Managing once it names itself on the root window.
                attendre(lambda: "window id #" in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                    text=True).stdout, 10, f"{gestionnaire[0]} n'a pas démarré")
                time.sleep(0.5)
            env["QT_QPA_PLATFORM"] = "xcb"
            resultat = subprocess.run([PROGRAMME, "--gtest_filter=" + ":".join(essais)], env=env,
                                      capture_output=True, text=True, timeout=120)
        finally:
            if processus:
                processus.terminate()
                processus.wait(5)
            serveur.arreter()
        sortie = resultat.stdout + resultat.stderr
        self.assertIn(f"[  PASSED  ] {len(essais)} test", resultat.stdout, sortie)
        self.assertNotIn("SKIPPED", resultat.stdout, sortie)
        self.assertEqual(resultat.returncode, 0, sortie)

    def test_sans_gestionnaire_de_fenetres(self):
        self.executer(SANS_GESTIONNAIRE)

    def test_sous_un_gestionnaire_de_fenetres(self):
        self.executer(SOUS_UN_GESTIONNAIRE, ["openbox", "--sm-disable"])

    def test_sous_un_gestionnaire_de_fenetres_le_cadre_appris_apres_coup(self):
        self.executer(CADRE_APPRIS, ["openbox", "--sm-disable"])


if __name__ == "__main__":
    PROGRAMME = sys.argv.pop(1)
    unittest.main()
