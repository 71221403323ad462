// The console's screens behind the managed entities: published by the main
// window only when no screens are published yet (and withdrawn with it), the
// login asked in the real "Identification" dialog and handed back
// enciphered, the server's labels in their real dialog.
#include <gtest/gtest.h>

#include "console/main/EcransAdministrationConsole.h"
#include "console/servers/FicheSaisieLibellesServeurAdministre.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using namespace essai_forms;

namespace {

void Clic(TControl* ABouton) {
  Cliquer(ABouton, ABouton->Width() / 2, ABouton->Height() / 2);
  Pomper();
}

bool EcransPublies(RefPtr<IEcransAdministration>& AEcrans) {
  return TSingletonDictionnaireExtensions::TryGet(AEcrans);
}

}  // namespace

TEST(EcransAdministrationConsole, PublieesSeulementQuandAucunesNeLeSont) {
  RefPtr<IEcransAdministration> ecrans;
  ASSERT_FALSE(EcransPublies(ecrans));
  {
    TPublicationEcransConsole publication;
    EXPECT_TRUE(publication.Publiees());
    ASSERT_TRUE(EcransPublies(ecrans));
    EXPECT_NE(dynamic_cast<TEcransAdministrationConsole*>(ecrans.get()), nullptr);
    ecrans = nullptr;
    // A second window (or a test's own screens) leaves the first in place.
    TPublicationEcransConsole seconde;
    EXPECT_FALSE(seconde.Publiees());
  }
  EXPECT_FALSE(EcransPublies(ecrans));

  // Screens published by someone else stay when the window goes.
  auto autres = New<TEcransAdministrationConsole>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEcransAdministration::IID},
                                                      static_cast<IEcransAdministration*>(autres.get()));
  { TPublicationEcransConsole publication; EXPECT_FALSE(publication.Publiees()); }
  ASSERT_TRUE(EcransPublies(ecrans));
  EXPECT_EQ(ecrans.get(), static_cast<IEcransAdministration*>(autres.get()));
  ecrans = nullptr;
  TSingletonDictionnaireExtensions::SupprimerExtension(IEcransAdministration::IID);
}

TEST(EcransAdministrationConsole, LoginDansLeDialogueReel) {
  auto ecrans = New<TEcransAdministrationConsole>();
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* dlg = static_cast<TDlgVerificationMDP*>(f);
    EXPECT_EQ(f->Caption(), u"Identification");
    // The proposed login is there: the password has the focus.
    EXPECT_EQ(dlg->EditLogin()->Text(), u"demo");
    EXPECT_EQ(f->ActiveControl(), dlg->EditMotDePasse());
    Taper(u"demonstration");
    Clic(dlg->BoutonOK());
  });
  TypeLoginChiffre login;
  TypeMotDePasseChiffre motDePasse;
  ASSERT_TRUE(ecrans->SaisirLogin(u"Identification", TypeLoginChiffre::Create(u"demo"), login, motDePasse));
  EXPECT_EQ(login.GetValeur(), u"demo");
  EXPECT_EQ(motDePasse.GetValeur(), u"demonstration");

  acteur.Pendant([&](TCustomForm* f) { Clic(static_cast<TDlgVerificationMDP*>(f)->BoutonAnnuler()); });
  EXPECT_FALSE(ecrans->SaisirLogin(u"Identification", TypeLoginChiffre::Create(u"demo"), login, motDePasse));
}

TEST(EcransAdministrationConsole, LibellesDansLeDialogueReel) {
  auto ecrans = New<TEcransAdministrationConsole>();
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = static_cast<TFicheSaisieLibellesServeurAdministre*>(f);
    EXPECT_EQ(fiche->EditNom->Text(), u"Serveur A");
    fiche->EditNom->SetText(u"Serveur B");
    fiche->EditDescription->SetText(u"Salle 12");
    Clic(fiche->BtnValider);
  });
  String nom = u"Serveur A", descriptif;
  ASSERT_TRUE(ecrans->SaisirLibellesServeur(nom, descriptif));
  EXPECT_EQ(nom, u"Serveur B");
  EXPECT_EQ(descriptif, u"Salle 12");

  acteur.Pendant([&](TCustomForm* f) { Clic(static_cast<TFicheSaisieLibellesServeurAdministre*>(f)->BtnAnnuler); });
  EXPECT_FALSE(ecrans->SaisirLibellesServeur(nom, descriptif));
  EXPECT_EQ(nom, u"Serveur B");
}
