// The language choice on a real offscreen form, driven by keys and clicks:
// the offered languages, the one in use, the value written under the
// product's "Locales" key named by the executable's path, and the message.
#include <gtest/gtest.h>

#include <memory>

#include "application/information/ImplInformationApplication.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "dialogs/application/FicheChoixLangue.h"
#include "platform/forms/Forms.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

TypeDefinitionsLangues LanguesEssai(int AActive) {
  TypeDefinitionsLangues l;
  const std::pair<LANGID, const char16_t*> langues[] = {{1036, u"Français"}, {1033, u"English"}, {1031, u"Deutsch"}};
  for (int i = 0; i < 3; ++i) {
    TypeDefinitionLangue d = TypeDefinitionLangue::Create(langues[i].first, i == AActive ? langues[i].first : 0);
    d.Description = langues[i].second;
    l.push_back(d);
  }
  return l;
}

RefPtr<IInformationApplication> InformationLangueEssai() {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5}),
                                      win64, FRANCE, sedAucune);
}

LANGID LangueEcrite(StringView AChemin) {
  LANGID l = 0;
  return LireLocaleRegistre(false, AChemin, l) ? l : 0;
}

void CliquerLangue(TControl* ABouton) {
  essai_forms::Cliquer(ABouton, ABouton->Width() / 2, ABouton->Height() / 2);
  Pomper();
}

struct CheminLangueEssai {
  explicit CheminLangueEssai(StringView AChemin) { TFicheChoixLangue::DefinirCheminExecutable(AChemin); }
  ~CheminLangueEssai() { TFicheChoixLangue::DefinirCheminExecutable(u""); }
};

}  // namespace

TEST(FicheChoixLangue, LangueActiveSelectionneeEtTextes) {
  RefPtr<IInformationApplication> info = InformationLangueEssai();
  auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, LanguesEssai(1), info.get());
  EXPECT_EQ(fiche->Caption(), u"Choix de la langue de l'application");
  EXPECT_EQ(fiche->BoutonValider()->Caption(), u"&Valider");
  EXPECT_EQ(fiche->BoutonAnnuler()->Caption(), u"&Annuler");
  EXPECT_EQ(fiche->Explication()->Caption(),
            u"Choisissez la langue dans laquelle vous souhaitez exécuter " + info->GetNomApplication());
  ASSERT_EQ(fiche->Langues()->Items().Count(), 3);
  EXPECT_EQ(fiche->Langues()->Items()[1], u"English");
  EXPECT_EQ(fiche->Langues()->ItemIndex(), 1);
  EXPECT_TRUE(fiche->BoutonValider()->Enabled());
}

TEST(FicheChoixLangue, SansLangueActiveValiderAttendUnChoix) {
  essai_dialogues::MessagesNotes messages;
  CheminLangueEssai chemin(u"/opt/norvane/a/console");
  RefPtr<IInformationApplication> info = InformationLangueEssai();
  auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, LanguesEssai(-1), info.get());
  essai_saisies::ActeurModal acteur;
  bool valideAvant = true, valideApres = false;
  acteur.Pendant([&](TCustomForm* f) {
    auto* c = static_cast<TFicheChoixLangue*>(f);
    EXPECT_EQ(c->Langues()->ItemIndex(), -1);
    valideAvant = c->BoutonValider()->Enabled();
    c->Langues()->SetFocus();
    Pomper();
    essai_forms::Touche(Qt::Key_Down);
    Pomper();
    valideApres = c->BoutonValider()->Enabled();
    CliquerLangue(c->BoutonValider());
  });
  EXPECT_EQ(fiche->ShowModal(), mrOk);
  EXPECT_FALSE(valideAvant);
  EXPECT_TRUE(valideApres);
  EXPECT_EQ(LangueEcrite(u"/opt/norvane/a/console"), 1036);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0],
            u"La langue \"Français\" sera prise en compte au prochain démarrage de l'application.");
}

TEST(FicheChoixLangue, ChaqueExecutableSonChoix_MemeLangueEcriteAussi) {
  essai_dialogues::MessagesNotes messages;
  RefPtr<IInformationApplication> info = InformationLangueEssai();
  struct CasLangue {
    const char16_t* chemin;
    int active;
    LANGID attendue;
  };
  // The language in use chosen again is still written, and its message shown.
  const CasLangue cas[] = {{u"/opt/norvane/a/console", 2, 1031}, {u"/opt/norvane/b/console", 0, 1036}};
  for (const CasLangue& c : cas) {
    CheminLangueEssai chemin(c.chemin);
    auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, LanguesEssai(c.active), info.get());
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) { CliquerLangue(static_cast<TFicheChoixLangue*>(f)->BoutonValider()); });
    EXPECT_EQ(fiche->ShowModal(), mrOk);
  }
  EXPECT_EQ(LangueEcrite(u"/opt/norvane/a/console"), 1031);
  EXPECT_EQ(LangueEcrite(u"/opt/norvane/b/console"), 1036);
  EXPECT_EQ(messages.Messages().size(), 2u);

  // Cancel writes nothing.
  CheminLangueEssai chemin(u"/opt/norvane/c/console");
  auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, LanguesEssai(1), info.get());
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) { CliquerLangue(static_cast<TFicheChoixLangue*>(f)->BoutonAnnuler()); });
  EXPECT_EQ(fiche->ShowModal(), mrCancel);
  EXPECT_EQ(LangueEcrite(u"/opt/norvane/c/console"), 0);
  EXPECT_EQ(messages.Messages().size(), 2u);
}
