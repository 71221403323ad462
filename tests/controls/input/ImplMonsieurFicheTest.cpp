// The information-sheet service over sheets served by a test resource loader,
// and the help buttons of forms, title bands and message boxes that open a
// sheet through it (or give their own event without it).
#include <gtest/gtest.h>

#include <memory>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/titles/NVPanelTitre.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"

using namespace forms;

namespace {

// Stands in for the program's resources: the service asks for a sheet by name and gets the JSON
// text chosen here, from which it takes a title, a body and a size. The names cover a full sheet,
// one without title, an empty one, one without body and one cut short. False means the resource
// does not exist, which is a different case from "VIDE", found but holding no bytes.
bool ChargeurFichesEssai(uintptr_t module, StringView nom, StringView type, TBytes& contenu) {
  if (module != 0 || type != u"HTML") return false;
  std::string texte;
  if (nom == u"AIDE_IMPORT")
    texte = R"({"titre":"Aide à l'import","html":"<p>Choisissez un fichier <b>CSV</b>.</p>","width":360,"height":120})";
  else if (nom == u"SANS_TITRE")
    texte = R"({"html":"<p>x</p>"})";
  else if (nom == u"VIDE")
    texte = "";
  else if (nom == u"SANS_HTML")
    texte = R"({"titre":"Rien à montrer"})";
  else if (nom == u"ABIMEE")
    texte = R"({"titre":"Aide)";
  else
    return false;
  // The output buffer is filled only when a sheet was found; on the false paths it is left as it
  // came.
  contenu.assign(texte.begin(), texte.end());
  return true;
}

// Installs the test loader on construction and restores the previous one on destruction, even when
// an ASSERT leaves the test early. It is declared first in each test so that the service and the
// forms declared after it are destroyed before the loader changes back.
struct FichesEssai {
  TChargeurRessources avant = DefinirChargeurRessources(&ChargeurFichesEssai);
  ~FichesEssai() { DefinirChargeurRessources(avant); }
};

}  // namespace

// An untitled, empty or damaged sheet gives an empty title, whereas an unknown name throws.
// Callers can therefore tell a missing resource from a sheet that has no title.
TEST(MonsieurFiche, TitresDesFiches) {
  FichesEssai fiches;
  auto service = New<TMonsieurFiche>();
  EXPECT_EQ(service->GetTitreFiche(u"AIDE_IMPORT"), u"Aide à l'import");
  EXPECT_EQ(service->GetTitreFiche(u"SANS_TITRE"), u"");
  EXPECT_EQ(service->GetTitreFiche(u"VIDE"), u"");
  EXPECT_EQ(service->GetTitreFiche(u"ABIMEE"), u"") << "un texte qui n'est pas du JSON n'a pas de titre";
  EXPECT_THROW(service->GetTitreFiche(u"INCONNUE"), ::EResNotFound);
}

TEST(MonsieurFiche, AfficherUneFicheRendLaReponseDeSonBouton) {
  FichesEssai fiches;
  auto service = New<TMonsieurFiche>();
  // The cast selects the interface that matches the identifier it is registered under. The
  // registration is global to the process, so it is removed at the end of the test;
  // SansFicheAAfficherLaReponseEstZero expects to find no service.
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, static_cast<IMonsieurFiche*>(service.get()));
  RefPtr<IMonsieurFiche> trouve;
  ASSERT_TRUE(TryGetMonsieurFiche(trouve));

  essai_saisies::ActeurModal acteur;
  bool vu = false;
  acteur.Pendant([&](TCustomForm* f) {
    auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
    ASSERT_NE(boite, nullptr);
    vu = true;
    EXPECT_EQ(f->Caption(), u"Aide à l'import");
    auto* html = dynamic_cast<TNVHTMLViewer*>(boite->Controle());
    ASSERT_NE(html, nullptr);
    // The viewer takes its width from the sheet's own "width" entry.
    EXPECT_EQ(html->Width(), 360);
    ASSERT_NE(boite->BoutonCree(NVBFermer), nullptr);
    essai_forms::Cliquer(boite->BoutonCree(NVBFermer), 5, 5);
  });
  // The call goes through the interface found in the dictionary, not through the local service,
  // and returns the modal result of the button clicked.
  EXPECT_EQ(trouve->AfficherFiche(u"AIDE_IMPORT"), BoutonVersModalResult(NVBFermer));
  EXPECT_TRUE(vu);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
}

// Here an unknown sheet is not an error: AfficherFiche answers 0 where GetTitreFiche throws. The
// form count shows that no dialog was opened and left behind.
TEST(MonsieurFiche, SansFicheAAfficherLaReponseEstZero) {
  FichesEssai fiches;
  auto service = New<TMonsieurFiche>();
  const int avant = Screen()->FormCount();
  for (const char16_t* nom : {u"", u"INCONNUE", u"VIDE", u"SANS_HTML", u"ABIMEE"}) {
    SCOPED_TRACE(ToUtf8(nom));
    EXPECT_EQ(service->AfficherFiche(nom), 0);
    EXPECT_EQ(Screen()->FormCount(), avant);
  }
  RefPtr<IMonsieurFiche> absent;
  // Creating the service does not register it, so the lookup still finds nothing.
  EXPECT_FALSE(TryGetMonsieurFiche(absent));
}

namespace {

// One counter receives the help events of the form, the band and the box, so its total tells
// whether any of them fired.
struct CompteurAide {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

// A form with a help button of its own and a title band, and a message box, all for one sheet.
struct BoutonsAide {
  TNVSkinForm fiche{nullptr};
  TNVFlatBoutonImage* boutonFiche = new TNVFlatBoutonImage(&fiche);
  TNVPanelTitre* bande = new TNVPanelTitre(&fiche);
  // The members are destroyed in reverse order, so the box goes before the content panel it
  // displays, and the form goes last. Moving these declarations would change that.
  std::unique_ptr<TPanel> contenu = std::make_unique<TPanel>(nullptr);
  std::unique_ptr<TNVInformation> boite;
  CompteurAide compteur;
  // The help identifiers are given while this constructor runs, and that is when the buttons are
  // decided. A test that wants the sheets must register the service before it builds this object.
  BoutonsAide() {
    fiche.SetBounds(100, 100, 420, 200);
    bande->SetParent(&fiche);
    bande->SetAlign(alTop);
    bande->SetCaption(u"Import");
    bande->OnAideClick = TNotifyEvent(&compteur, &CompteurAide::Clic);
    boutonFiche->SetParent(&fiche);
    boutonFiche->SetBounds(10, 80, 24, 24);
    fiche.OnBoutonAideTitreClick = TNotifyEvent(&compteur, &CompteurAide::Clic);
    fiche.SetIdentifiantAide(u"AIDE_IMPORT", boutonFiche);
    bande->SetIdentifiantAide(u"AIDE_IMPORT");
    fiche.Show();
    essai_forms::Pomper();
    contenu->SetBounds(0, 0, 240, 60);
    boite.reset(TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformation>(nullptr, contenu.get()));
    boite->OnAide = TNotifyEvent(&compteur, &CompteurAide::Clic);
    boite->SetIdentifiantAide(u"AIDE_IMPORT");
    boite->Show();
    essai_forms::Pomper();
  }
  // Looked up again on each call instead of being kept, because changing the identifier can remove
  // the button. The result is null when the box has none.
  TNVBoutonTitre* AideDeLaBoite() { return boite->BandeTitre()->BoutonStandard(TNVCustomPanelTitre::kBoutonAide); }
};

}  // namespace

TEST(MonsieurFiche, LesBoutonsAideMontrentLaFicheDeLeurIdentifiant) {
  FichesEssai fiches;
  auto service = New<TMonsieurFiche>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID}, static_cast<IMonsieurFiche*>(service.get()));
  {
    // The inner block destroys the forms and their help buttons before the service is taken out of
    // the dictionary below.
    BoutonsAide b;
    EXPECT_EQ(b.boutonFiche->Glyphe().FCodeChar, 0xF128);
    EXPECT_TRUE(b.boutonFiche->AutoSize());
    ASSERT_NE(b.bande->BoutonStandard(TNVCustomPanelTitre::kBoutonAide), nullptr);
    // The hint is the title read from the sheet, not the name of the resource.
    EXPECT_EQ(b.bande->BoutonStandard(TNVCustomPanelTitre::kBoutonAide)->Hint(), u"Aide à l'import");
    ASSERT_NE(b.AideDeLaBoite(), nullptr);
    EXPECT_EQ(b.AideDeLaBoite()->Hint(), u"Aide à l'import");
    // Each click shows the sheet, instead of the button's event.
    for (TControl* bouton : {static_cast<TControl*>(b.boutonFiche),
                             static_cast<TControl*>(b.bande->BoutonStandard(TNVCustomPanelTitre::kBoutonAide)),
                             static_cast<TControl*>(b.AideDeLaBoite())}) {
      essai_dialogues::ActeurModalImbrique acteur;
      // Declared inside the loop, so a click that opens nothing leaves it empty and fails the
      // comparison.
      String titre;
      acteur.Pendant([&](TCustomForm* f) {
        titre = f->Caption();
        auto* feuille = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
        ASSERT_NE(feuille, nullptr);
        essai_forms::Cliquer(feuille->BoutonCree(NVBFermer), 5, 5);
      });
      // The click returns only after the sheet has been closed, so the action must already be
      // queued and the title is known on the next line.
      essai_forms::Cliquer(bouton, 5, 5);
      EXPECT_EQ(titre, u"Aide à l'import");
    }
    // Three sheets were shown and none of the three events fired: the sheet replaces the event, it
    // does not add to it.
    EXPECT_EQ(b.compteur.clics, 0);
    // A sheet the program does not carry gives no button that would open nothing.
    b.boite->SetIdentifiantAide(u"INCONNUE");
    EXPECT_EQ(b.AideDeLaBoite(), nullptr);
    TNVPanelTitre* autre = new TNVPanelTitre(&b.fiche);
    autre->SetIdentifiantAide(u"INCONNUE");
    EXPECT_EQ(autre->BoutonStandard(TNVCustomPanelTitre::kBoutonAide), nullptr);
  }
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
}

// The form's button is still there because the scene created it itself, while the band and the box
// create theirs only when a sheet can be shown. With no service registered, its click falls back
// to the event and the counter reaches 1.
TEST(MonsieurFiche, SansServiceLesBoutonsAideDonnentLeurEvenement) {
  FichesEssai fiches;
  BoutonsAide b;
  // The band and the box show no help button of their own; the form's button fires its event.
  EXPECT_EQ(b.bande->BoutonStandard(TNVCustomPanelTitre::kBoutonAide), nullptr);
  EXPECT_EQ(b.AideDeLaBoite(), nullptr);
  essai_forms::Cliquer(b.boutonFiche, 5, 5);
  EXPECT_EQ(b.compteur.clics, 1);
}
