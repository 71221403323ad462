// The operations journal of a managed web-publication server, on a real
// form, read from the test server's real journal over its pipe: the tab opens
// on "HIST", or on every category with Shift and Ctrl held; the error-report
// box follows the server and changes it; without a connection the page is
// empty and a failed change says "Connexion interrompue".
#include <gtest/gtest.h>

#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "console/entities/FrameJournalDesEvenementsAS.h"
#include "controls/html/NVRadioCheck.h"
#include "grid/panel/NVSkinListe.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/entities/EntitesServeurEssai.h"

namespace {

using essai_entites::CtrlMajTenus;
using essai_entites::TEntitesServeurEssai;
using nvtest::TServeurEssaiAdministration;

class FrameJournalAS : public TEntitesServeurEssai {
 protected:
  std::vector<String> Messages(TFrameJournalDesEvenementsAS* AFrame) {
    std::vector<String> messages;
    for (int32_t ligne = 0; ligne < AFrame->NombreLignes(); ++ligne)
      messages.push_back(AFrame->TexteCellule(colMessage, ligne));
    return messages;
  }
};

TEST_F(FrameJournalAS, SOuvreSurHistOuSurToutAvecCtrlMaj) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), false)) << ToUtf8(entite->DerniereErreur());

  auto* frame = Frame<TFrameJournalDesEvenementsAS>(entite.get(), u"JOURNALADMIN");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Categories(), std::vector<String>{u"HIST"});
  ASSERT_TRUE(frame->AvecDocument());
  EXPECT_EQ(Messages(frame), std::vector<String>{u"Serveur d'essai démarré"});
  // Gone with its tab: the entity's refresh no longer reaches it.
  delete frame;
  Actualiser(entite.get());

  // Shift and Ctrl held as the tab opens: every category, the newest first.
  TFrameJournalDesEvenementsAS* tout = nullptr;
  {
    CtrlMajTenus tenus(Fiche.get());
    tout = Frame<TFrameJournalDesEvenementsAS>(entite.get(), u"JOURNALADMIN");
  }
  ASSERT_NE(tout, nullptr);
  EXPECT_TRUE(tout->Categories().empty());
  EXPECT_EQ(Messages(tout), (std::vector<String>{u"Base introuvable", u"Serveur d'essai démarré"}));
  EXPECT_EQ(tout->TexteCellule(colCategorie, 0), u"ERREUR");
}

TEST_F(FrameJournalAS, LaCaseDesRapportsSuitEtChangeLeServeur) {
  essai_console::MessagesConsole messages;
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), true));
  auto* frame = Frame<TFrameJournalDesEvenementsAS>(entite.get(), u"JOURNALADMIN");
  ASSERT_NE(frame, nullptr);
  TNVCheckBox* caseRapports = frame->CaseRapportsErreurs();
  ASSERT_NE(caseRapports, nullptr);
  EXPECT_EQ(caseRapports->Caption(), u"Envoyer automatiquement les rapports d'erreurs du service à Norvane");
  // Above the list, with its margins.
  EXPECT_EQ(caseRapports->Align(), forms::alTop);
  EXPECT_LT(caseRapports->Top(), frame->ListeEvenements->Top());
  EXPECT_TRUE(caseRapports->IsCheckedState()) << "the server sends its reports";

  essai_forms::Cliquer(caseRapports, 6, caseRapports->Height() / 2);
  essai_forms::Pomper();
  EXPECT_FALSE(caseRapports->IsCheckedState());
  RefPtr<IServiceAdministrationApplicatifServeur> administration =
      entite->GetService<IServiceAdministrationApplicatifServeur>();
  EXPECT_FALSE(administration->GetConfigRapportErreur()) << "SetConfigRapportErreur(false) reached the server";
  EXPECT_TRUE(messages.Textes().empty());

  // Changed on the server's side: the next refresh shows it.
  administration->SetConfigRapportErreur(true);
  Actualiser(entite.get());
  EXPECT_TRUE(caseRapports->IsCheckedState());
}

TEST_F(FrameJournalAS, UnRefusDuServeurDitConnexionInterrompue) {
  essai_console::MessagesConsole messages;
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), false));
  auto* frame = Frame<TFrameJournalDesEvenementsAS>(entite.get(), u"JOURNALADMIN");
  ASSERT_NE(frame, nullptr);
  TNVCheckBox* caseRapports = frame->CaseRapportsErreurs();
  // Not logged in: the server refuses the change.
  essai_forms::Cliquer(caseRapports, 6, caseRapports->Height() / 2);
  essai_forms::Pomper();
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Connexion interrompue"});
  EXPECT_TRUE(entite->GetService<IServiceAdministrationApplicatifServeur>()->GetConfigRapportErreur());
  // The box goes back to the server's value at the next refresh.
  Actualiser(entite.get());
  EXPECT_TRUE(caseRapports->IsCheckedState());
}

TEST_F(FrameJournalAS, SansConnexionLaPageEstVide) {
  essai_console::MessagesConsole messages;
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\JournalAbsent");
  auto* frame = Frame<TFrameJournalDesEvenementsAS>(entite.get(), u"JOURNALADMIN");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->NombreLignes(), 0);
  EXPECT_FALSE(frame->AvecDocument());
  EXPECT_FALSE(frame->GetDocumentJournal({}, 0).Racine());
  // A click without a server: the message, nothing else.
  essai_forms::Cliquer(frame->CaseRapportsErreurs(), 6, frame->CaseRapportsErreurs()->Height() / 2);
  essai_forms::Pomper();
  EXPECT_EQ(messages.Textes(), std::vector<String>{u"Connexion interrompue"});
}

}  // namespace
