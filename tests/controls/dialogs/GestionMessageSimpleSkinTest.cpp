// The skinned handler of the simple-message service and the message boxes
// it shows: the buttons of each kind and mask, the default focus, the
// answers of Escape and of clicks, the pending queue (oldest first, boxes
// freed once shown), and the caller's control kept by a box until the box
// is shown, then given back; driven from inside the modal loops.
#include <gtest/gtest.h>

#include <thread>

#include "application/objects/MessageSimple.h"
#include "controls/InitialisationControls.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/labels/NVLabel.h"
#include "controls/hints/NVHint.h"
#include "controls/titles/NVPanelTitre.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "foundation/system/OuvertureShell.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/controls/dialogs/DialoguesEssai.h"

using namespace forms;
using essai_dialogues::ServicesBoucle;
using essai_forms::Pomper;

namespace {

// The skinned handler registered for the test's time.
struct GestionSkinneeInstallee {
  GestionSkinneeInstallee() { EXPECT_TRUE(InstallerGestionMessageSimpleSkin()); }
  ~GestionSkinneeInstallee() { RetirerGestionMessageSimpleSkin(); }
};

// The text a box without a control shows.
String TexteAffiche(TNVCustomBoiteDeDialogue* d) {
  auto* etiquette = dynamic_cast<TNVLabel*>(d->Controle());
  return etiquette ? etiquette->Caption() : String(u"?");
}

}  // namespace

TEST(GestionMessageSimpleSkin, AfficherInformationNeMontreQueFermer) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  bool verifie = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_NE(dynamic_cast<TNVInformation*>(d), nullptr);
    EXPECT_EQ(d->Boutons(), BoutonBD(NVBFermer));
    ASSERT_NE(d->BoutonCree(NVBFermer), nullptr);
    EXPECT_EQ(d->BoutonCree(NVBFermer)->Caption(), u"&Fermer");
    EXPECT_EQ(d->ActiveControl(), d->BoutonCree(NVBFermer));
    EXPECT_EQ(d->Caption().substr(0, 14), u"Information - ");
    EXPECT_EQ(TexteAffiche(d), u"Titre\n\nLe traitement est terminé.");
    EXPECT_TRUE(MessageEnCoursDAffichage());
    verifie = true;
    essai_forms::Cliquer(d->BoutonCree(NVBFermer), 5, 5);
  });
  EXPECT_EQ(AfficherInformation(u"Le traitement est terminé.", u"Titre"), mrOk);
  EXPECT_TRUE(verifie);
  EXPECT_FALSE(MessageEnCoursDAffichage());
  services.EchapperAuDialogue();
  EXPECT_EQ(AfficherInformation(u"Encore"), mrOk) << "Échap répond comme Fermer";
  // The information answered OK, and the HTML made plain in the text-only box.
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_EQ(TexteAffiche(d), u"Gras");
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(AfficherMessage(u"<b>Gras</b>", kOptionMessageHtml), mrOk);
}

TEST(GestionMessageSimpleSkin, DemanderConfirmationFocaliseOuiEtEchapRepondNon) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  bool verifie = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_NE(dynamic_cast<TNVConfirmation*>(d), nullptr);
    EXPECT_EQ(d->Boutons(), BoutonBD(NVBYes) | BoutonBD(NVBNo));
    EXPECT_EQ(d->ActiveControl(), d->BoutonCree(NVBYes));
    EXPECT_GT(d->BoutonCree(NVBNo)->Left(), d->BoutonCree(NVBYes)->Left()) << "« &Non » à droite de « &Oui »";
    EXPECT_EQ(d->Caption().substr(0, 15), u"Confirmation - ");
    verifie = true;
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?"), mrNo);
  EXPECT_TRUE(verifie);
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue*) {
    // Space on the focused "&Oui".
    essai_forms::Touche(Qt::Key_Space);
  });
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?"), mrYes);
  // Every question, deletions included, opens on "&Oui": Return answers it.
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_EQ(d->ActiveControl(), d->BoutonCree(NVBYes));
    essai_forms::Touche(Qt::Key_Return);
  });
  EXPECT_EQ(DemanderConfirmation(u"Voulez-vous vraiment supprimer la sélection ?"), mrYes);
}

TEST(GestionMessageSimpleSkin, LesBoutonsSelonLeMasque) {
  struct Cas {
    uint16_t masque;
    TNVBDBoutons boutons;
    int echap;
  };
  const Cas cas[] = {
      {12, BoutonBD(NVBCancel) | BoutonBD(NVBOK), mrCancel},
      {8, BoutonBD(NVBFermer), mrOk},
      {36, BoutonBD(NVBCancel), mrCancel},
      {kBoutonOui | kBoutonFermer, BoutonBD(NVBYes) | BoutonBD(NVBFermer), mrOk},
      {kBoutonReessayer | kBoutonOuiPourTous | kBoutonNonPourTous | (1u << 8) | (1u << 9),
       BoutonBD(NVBRetry) | BoutonBD(NVBYesToAll) | BoutonBD(NVBNoToAll), kMrNonPourTous},
  };
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.masque);
    EXPECT_EQ(BoutonsDepuisMasque(c.masque), c.boutons);
    TNVBDBoutons vus = 0;
    String titre;
    services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
      vus = d->Boutons();
      titre = d->Caption();
      EXPECT_NE(dynamic_cast<TNVBoiteDeDialogueGenerale*>(d), nullptr);
      essai_forms::Touche(Qt::Key_Escape);
    });
    EXPECT_EQ(AfficherMessageSimple(true, u"Question", u"Titre du dialogue", 2, c.masque, nullptr, false, true,
                                    kFileDefaut, 0),
              c.echap);
    EXPECT_EQ(vus, c.boutons);
    EXPECT_EQ(titre, u"Titre du dialogue");
  }
}

TEST(GestionMessageSimpleSkin, SansSkinRienNEstMontre) {
  GestionSkinneeInstallee gestion;
  RefPtr<TGestionMessageSimpleSkin> g = New<TGestionMessageSimpleSkin>(1);
  EXPECT_EQ(g->GetNumero(), 1);
  // Each kind answers what a message nobody saw answers: a question nobody
  // saw is not a yes.
  const struct {
    uint8_t genre;
    uint16_t masque;
    int32_t reponse;
  } cas[] = {{kGenreInformation, 8, mrYes},      {kGenreConfirmation, 3, mrNo},     {2, 12, mrYes},
             {kGenreInformationOK, 8, mrOk},     {kGenreFicheInformation, 8, mrOk}, {7, 8, mrYes}};
  for (const auto& c : cas) {
    EXPECT_EQ(g->MessageSimple(false, u"m", u"t", c.genre, c.masque, nullptr, false, true, 0, 0), c.reponse)
        << int(c.genre);
    // Through the service as the programs call it.
    EXPECT_EQ(AfficherMessageSimple(false, u"m", u"t", c.genre, c.masque, nullptr, false, true, kFileDefaut, 0),
              c.reponse)
        << int(c.genre);
  }
  EXPECT_EQ(essai_dialogues::DialogueAffiche(), nullptr);
  // A stack already registered stays.
  EXPECT_FALSE(InstallerGestionMessageSimpleSkin());
}

TEST(GestionMessageSimpleSkin, DeuxInformationsEnFileApparaissentDansLOrdre) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  EXPECT_FALSE(MessageEnCoursDAffichage());
  std::vector<String> vus;
  std::vector<TComponentRef<TNVCustomBoiteDeDialogue>> boites(2);
  for (int i = 0; i < 2; ++i)
    services.PendantLeDialogue([&, i](TNVCustomBoiteDeDialogue* d) {
      vus.push_back(TexteAffiche(d));
      boites[static_cast<size_t>(i)] = d;
      EXPECT_TRUE(MessageEnCoursDAffichage());
      essai_forms::Touche(Qt::Key_Escape);
    });
  // Shown without wait: queued, nothing on screen yet.
  AfficherMessageSimple(true, u"premier", {}, kGenreInformation, kBoutonFermer, nullptr, false, false, kFileDefaut,
                        0);
  AfficherMessageSimple(true, u"second", {}, kGenreInformation, kBoutonFermer, nullptr, false, false, kFileDefaut, 0);
  EXPECT_EQ(essai_dialogues::DialogueAffiche(), nullptr);
  EXPECT_TRUE(vus.empty());
  // The idle pass: the queue shows them, each after the previous one closed.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(vus, (std::vector<String>{u"premier", u"second"}));
  EXPECT_FALSE(MessageEnCoursDAffichage());
  Pomper();
  EXPECT_FALSE(boites[0]) << "une boîte mise en file sans attente se libère une fois montrée";
  EXPECT_FALSE(boites[1]);
}

TEST(GestionMessageSimpleSkin, UneBoiteAvecControleLeGardeJusquALAffichagePuisLeRend) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 400, 300);
  auto* contenu = new TPanel(&fiche);
  contenu->SetParent(&fiche);
  contenu->SetBounds(0, 0, 250, 90);
  contenu->SetAlign(alClient);

  // A queued information without wait: the control stays in the box until it is shown.
  TComponentRef<TNVCustomBoiteDeDialogue> boite;
  TWinControl* parentPendant = nullptr;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    boite = d;
    parentPendant = contenu->Parent();
    essai_forms::Touche(Qt::Key_Escape);
  });
  AfficherMessageSimple(true, {}, {}, kGenreInformation, kBoutonFermer, contenu, false, false, kFileDefaut, 0);
  auto* enFile = dynamic_cast<TNVInformation*>(contenu->Parent());
  ASSERT_NE(enFile, nullptr) << "la boîte en file garde le contrôle";
  EXPECT_TRUE(PileMessagesEnAttente()->EnAttente(enFile));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(parentPendant, enFile) << "la boîte montrée n'est pas vide";
  Pomper();
  EXPECT_FALSE(boite);
  EXPECT_EQ(contenu->Parent(), &fiche);
  EXPECT_EQ(contenu->Align(), alClient);

  // A confirmation shown without wait is shown at once, answered, then freed.
  boite = nullptr;
  bool dansLaConfirmation = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    boite = d;
    dansLaConfirmation = dynamic_cast<TNVConfirmation*>(d) && contenu->Parent() == d;
    essai_forms::Cliquer(d->BoutonCree(NVBYes), 5, 5);
  });
  EXPECT_EQ(AfficherMessageSimple(true, {}, {}, kGenreConfirmation, kBoutonOui | kBoutonNon, contenu, false, false,
                                  kFileDefaut, 0),
            mrYes);
  EXPECT_TRUE(dansLaConfirmation);
  EXPECT_FALSE(boite) << "une boîte montrée sans attente est libérée";
  EXPECT_EQ(contenu->Parent(), &fiche);
  EXPECT_EQ(contenu->Align(), alClient);

  // With wait, the information sheet: the title as caption.
  String titre;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    titre = d->Caption();
    EXPECT_NE(dynamic_cast<TNVMrFiche*>(d), nullptr);
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(AfficherMessageSimple(true, {}, u"Fiche", kGenreFicheInformation, kBoutonFermer, contenu, false, true,
                                  kFileDefaut, 0),
            mrOk);
  EXPECT_EQ(titre, u"Fiche");
  EXPECT_EQ(contenu->Parent(), &fiche);
}

TEST(GestionMessageSimpleSkin, UneConfirmationPasseDevantUneInformationAffichee) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  std::vector<String> ordre;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* info) {
    ordre.push_back(TexteAffiche(info));
    // While the information is up, a question comes: shown at once, above it.
    services.ParMessageAuDialogue([&, info](TNVCustomBoiteDeDialogue* question) {
      ordre.push_back(TexteAffiche(question));
      EXPECT_NE(question, info);
      EXPECT_TRUE(info->Visible());
      essai_forms::Touche(Qt::Key_Escape);
    });
    EXPECT_EQ(DemanderConfirmation(u"question"), mrNo);
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(AfficherMessageSimple(true, u"information", {}, kGenreInformation, kBoutonFermer, nullptr, false, true,
                                  kFileNon, 0),
            mrOk);
  EXPECT_EQ(ordre, (std::vector<String>{u"information", u"question"}));
}

TEST(GestionMessageSimpleSkin, AjusterLaLargeurSelonLeTexte) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  const String ligne(60, u'W');
  int largeur = 0;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    largeur = d->TailleContenu().cx;
    essai_forms::Touche(Qt::Key_Escape);
  });
  AfficherMessageSimple(true, u"court\r\n" + ligne, u"t", kGenreInformation, kBoutonFermer, nullptr, true, true,
                        kFileNon, 0);
  TFont police;
  InitFontTaille9(&police);
  EXPECT_EQ(largeur, LargeurTexteSelonPolice(police, ligne) + 30);
}

TEST(GestionMessageSimpleSkin, LeDemarrageDesControlesInstalleLaGestionSkinnee) {
  ServicesBoucle services;
  InitialiserControls();
  RefPtr<IPileGestionMessageSimple> pile;
  ASSERT_TRUE(TryGetPileGestionMessageSimple(pile));
  EXPECT_EQ(pile->GetNumero(), 0);
  // The program's entry points reach the skinned boxes.
  bool montre = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    montre = dynamic_cast<TNVConfirmation*>(d) != nullptr;
    essai_forms::Cliquer(d->BoutonCree(NVBYes), 5, 5);
  });
  EXPECT_EQ(DemanderConfirmation(u"Continuer ?"), mrYes);
  EXPECT_TRUE(montre);
  FinaliserControls();
  EXPECT_FALSE(TryGetPileGestionMessageSimple(pile)) << "retirée à la fin";
  // Nothing shown any more: a question nobody saw is not a yes.
  EXPECT_EQ(DemanderConfirmation(u"Continuer ?"), mrNo);
}

// What the desktop's handler failed to open, said by the opener from the
// thread that watched the handler, shows once the controls are started as
// the program's error box, in the main thread, its title saying what happened.
TEST(GestionMessageSimpleSkin, UneOuvertureImpossibleSeDitDansUneBoiteDuThreadPrincipal) {
  ServicesBoucle services;
  InitialiserControls();
  const TSignalementOuverture signaler = DefinirSignalementOuverture(nullptr);
  DefinirSignalementOuverture(signaler);
  ASSERT_TRUE(signaler) << "les contrôles démarrés ne disent pas les ouvertures impossibles";
  const String mots = MessageOuvertureEchouee(TGenreOuverture::Lien, u"https://exemple.fr/aide", 3 << 8);
  std::thread([&] { signaler(mots); }).join();
  bool montre = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* d) {
    EXPECT_NE(dynamic_cast<TNVInformation*>(d), nullptr);
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    TFrameNCheckBox* cadre = dynamic_cast<TFrameNCheckBox*>(d->Controle());
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->HTMLViewer()->Document().ToPlainText(u" "), u"Ouverture impossible " + mots);
    montre = true;
    essai_forms::Cliquer(d->BoutonCree(NVBFermer), 5, 5);
  });
  // The queued words are taken at the main loop's next pass.
  forms::Application()->CheckSynchronize();
  EXPECT_TRUE(montre);
  FinaliserControls();
  EXPECT_FALSE(DefinirSignalementOuverture(nullptr)) << "retiré à la fin";
}

TEST(GestionMessageSimpleSkin, UneInformationEnFileAvecAttenteAttendLaFermetureDeLaBoiteAffichee) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  std::vector<String> fermes;
  bool premiereCacheeAvant = false;
  TNVCustomBoiteDeDialogue* premiere = nullptr;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* a) {
    premiere = a;
    // The user closes the first box while the second waits, then the second.
    services.ParMessageAuDialogue([&](TNVCustomBoiteDeDialogue* d) {
      fermes.push_back(TexteAffiche(d));
      essai_forms::Touche(Qt::Key_Escape);
      services.ParMessageAuDialogue([&](TNVCustomBoiteDeDialogue* seconde) {
        premiereCacheeAvant = !premiere->Visible();
        fermes.push_back(TexteAffiche(seconde));
        essai_forms::Touche(Qt::Key_Escape);
      });
    });
    EXPECT_EQ(AfficherMessageSimple(true, u"seconde", {}, kGenreInformation, kBoutonFermer, nullptr, false, true,
                                    kFileOui, 0),
              mrOk);
  });
  EXPECT_EQ(AfficherMessageSimple(true, u"premiere", {}, kGenreInformation, kBoutonFermer, nullptr, false, true,
                                  kFileNon, 0),
            mrOk);
  EXPECT_EQ(fermes, (std::vector<String>{u"premiere", u"seconde"}));
  EXPECT_TRUE(premiereCacheeAvant) << "la seconde ne s'ouvre qu'une fois la première fermée";
}

// A form shown modally from a box (the settings a box's button opens): an
// information that waits, coming from that form, shows at once above it.
// Waiting for the box below would wait for ever: the person can close that
// box only after the form.
TEST(GestionMessageSimpleSkin, UneInformationEnFileVenantDUneFicheModaleOuverteDepuisLaBoiteSAfficheAussitot) {
  ServicesBoucle services;
  GestionSkinneeInstallee gestion;
  std::vector<String> vus;
  bool premiereVisible = false;
  services.PendantLeDialogue([&](TNVCustomBoiteDeDialogue* premiere) {
    vus.push_back(TexteAffiche(premiere));
    TForm fiche(nullptr);
    fiche.SetBounds(20, 20, 300, 200);
    // Inside the form's modal loop.
    services.ParMessageAuDialogue([&](TNVCustomBoiteDeDialogue*) {
      services.ParMessageAuDialogue([&](TNVCustomBoiteDeDialogue* d) {
        vus.push_back(TexteAffiche(d));
        premiereVisible = premiere->Visible();
        if (d == premiere) {
          // Not shown: the test lets the waiting box go.
          premiere->SetModalResult(mrOk);
          services.ParMessageAuDialogue([](TNVCustomBoiteDeDialogue*) { essai_forms::Touche(Qt::Key_Escape); });
          return;
        }
        essai_forms::Touche(Qt::Key_Escape);
      });
      EXPECT_EQ(AfficherMessageSimple(true, u"seconde", {}, kGenreInformation, kBoutonFermer, nullptr, false, true,
                                      kFileOui, 0),
                mrOk);
      fiche.SetModalResult(mrCancel);
    });
    EXPECT_EQ(fiche.ShowModal(), mrCancel);
    if (premiere->Visible() && premiere->ModalResult() == mrNone)
      essai_forms::Cliquer(premiere->BoutonCree(NVBFermer), 5, 5);
  });
  AfficherMessageSimple(true, u"premiere", {}, kGenreInformation, kBoutonFermer, nullptr, false, true, kFileNon, 0);
  EXPECT_EQ(vus, (std::vector<String>{u"premiere", u"seconde"}));
  EXPECT_TRUE(premiereVisible) << "la seconde s'affiche au-dessus de la fiche, la première encore ouverte";
}
