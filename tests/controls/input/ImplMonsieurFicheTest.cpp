// The information-sheet service over sheets served by a test resource loader.
#include <gtest/gtest.h>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;

namespace {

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
  contenu.assign(texte.begin(), texte.end());
  return true;
}

struct FichesEssai {
  TChargeurRessources avant = DefinirChargeurRessources(&ChargeurFichesEssai);
  ~FichesEssai() { DefinirChargeurRessources(avant); }
};

}  // namespace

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
    EXPECT_EQ(html->Width(), 360);
    ASSERT_NE(boite->BoutonCree(NVBFermer), nullptr);
    essai_forms::Cliquer(boite->BoutonCree(NVBFermer), 5, 5);
  });
  EXPECT_EQ(trouve->AfficherFiche(u"AIDE_IMPORT"), BoutonVersModalResult(NVBFermer));
  EXPECT_TRUE(vu);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
}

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
  EXPECT_FALSE(TryGetMonsieurFiche(absent));
}
