// The journal viewer's two modal hosts on real offscreen windows: the modal
// form of the update service's journal (its caption and button, its width
// fitted to the list, closed by its button) and the general dialog that
// AfficherJournalEvenements opens over the front-most form.
#include <gtest/gtest.h>

#include <memory>

#include "console/InitialisationConsole.h"
#include "console/journal/FicheModaleJournalEvenements.h"
#include "console/journal/JournalEnvoiCourriers.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "platform/core/Exception.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// One journal of three events of category HIST.
class TSourceModaleJournalEssai : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceModaleJournalEssai, TObjetInterfacable);

 public:
  TSourceModaleJournalEssai() : TAvecInterfaces(true) {}
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override {
    Categories = ACategories;
    if (APage != 0) return {};
    return TDomDocument::DepuisXml(
        u"<ROOT><EVENTS><EVENT><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE><MESSAGE>un</MESSAGE></EVENT>"
        u"<EVENT><STATUT>1</STATUT><CATEGORIE>HIST</CATEGORIE><MESSAGE>deux</MESSAGE></EVENT>"
        u"<EVENT><STATUT>2</STATUT><CATEGORIE>HIST</CATEGORIE><MESSAGE>trois</MESSAGE></EVENT></EVENTS></ROOT>");
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return {}; }
  std::vector<String> Categories;
};

}  // namespace

TEST(FicheModaleJournalEvenements, LaFicheSAjusteALaListeEtSeFermeParSonBouton) {
  essai_saisies::ActeurModal acteur;
  auto source = New<TSourceModaleJournalEssai>();
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  EXPECT_EQ(fiche->Caption(), u"Journal des événements");
  EXPECT_EQ(fiche->BtnFermer->Caption(), u"Fermer");
  bool vu = false;
  acteur.Pendant([&](TCustomForm* f) {
    vu = f == fiche.get();
    EXPECT_EQ(fiche->Frame->NombreLignes(), 3);
    EXPECT_EQ(fiche->Frame->TexteCellule(colMessage, 0), u"trois");
    // One category: the category column is hidden, and the form is as wide as the list needs.
    EXPECT_FALSE(fiche->Frame->ListeEvenements->Liste()->EstColonneVisibleParNom(u"Categorie"));
    EXPECT_EQ(fiche->ClientWidth(), fiche->Frame->ListeEvenements->LargeurIdeale());
    essai_forms::Cliquer(fiche->BtnFermer, 5, 5);
  });
  EXPECT_EQ(fiche->Executer(source.get(), {u"HIST"}, {}, nullptr, nullptr, nullptr), mrClose);
  EXPECT_TRUE(vu);
  EXPECT_EQ(source->Categories, (std::vector<String>{u"HIST"}));
}

TEST(FicheModaleJournalEvenements, AfficherJournalEvenementsOuvreUnDialogueAuTitreDonne) {
  essai_saisies::ActeurModal acteur;
  auto source = New<TSourceModaleJournalEssai>();
  String titre;
  int lignes = -1;
  acteur.Pendant([&](TCustomForm* f) {
    titre = f->Caption();
    for (int i = 0; i < f->ControlCount(); ++i)
      if (auto* frame = dynamic_cast<TFrameJournalDesEvenements*>(f->Controls(i))) lignes = frame->NombreLignes();
    f->SetModalResult(mrCancel);
  });
  EXPECT_TRUE(AfficherJournalEvenements(u"Journal d'essai", source.get(), {}, {}, nullptr, nullptr, nullptr));
  EXPECT_EQ(titre, u"Journal d'essai");
  EXPECT_EQ(lignes, 3);
}

// The update settings frame reaches the journal through what the console
// registers at its start-up: the modal journal form over the given source
// and categories, gone again once the console ends.
TEST(FicheModaleJournalEvenements, LaConsoleOffreLeJournalAuCadreDesMisesAJour) {
  InitialiserConsole();
  RefPtr<IActionsFrameConfigMaj> actions;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(actions));
  essai_saisies::ActeurModal acteur;
  auto source = New<TSourceModaleJournalEssai>();
  int lignes = -1;
  String titre;
  acteur.Pendant([&](TCustomForm* f) {
    titre = f->Caption();
    if (auto* fiche = dynamic_cast<TFicheModaleJournalEvenements*>(f)) {
      lignes = fiche->Frame->NombreLignes();
      essai_forms::Cliquer(fiche->BtnFermer, 5, 5);
    } else {
      f->SetModalResult(mrCancel);
    }
  });
  actions->AfficherJournal(source.get(), nullptr, {u"HIST"}, 0);
  EXPECT_EQ(titre, u"Journal des événements");
  EXPECT_EQ(lignes, 3);
  EXPECT_EQ(source->Categories, (std::vector<String>{u"HIST"}));
  actions = nullptr;
  FinaliserConsole();
  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet(actions));
}

// The workstation's mail settings reach the server's mail-sending journal
// through the console: a dialog titled with the product, over a source that
// answers no page while no server offers the service, and refuses
// extractions.
TEST(FicheModaleJournalEvenements, LeJournalDEnvoiDesCourriersSansServeur) {
  RefPtr<IInformationApplication> information = CreerInformationApplicationConsole();
  String titre;
  int lignes = -1;
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    titre = f->Caption();
    for (int i = 0; i < f->ControlCount(); ++i)
      if (auto* frame = dynamic_cast<TFrameJournalDesEvenements*>(f->Controls(i))) lignes = frame->NombreLignes();
    f->SetModalResult(mrCancel);
  });
  AfficherJournalEnvoiCourriers(information.get(), nullptr, nullptr);
  EXPECT_EQ(titre, u"Journal d'envoi d'emails par le serveur " + information->GetNomProduit());
  EXPECT_EQ(lignes, 0);
  auto source = New<TSourceJournalEvenementEnvoiCourrier>();
  EXPECT_FALSE(source->GetDocumentJournal({u"HIST"}, 0).Racine());
  try {
    source->GetDocumentExtractionJournal({u"x"});
    ADD_FAILURE() << "an extraction must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Extraction sur ce journal non implémentée");
  }
}
