// Screenshots of the language choice at 96 and 144 PPI, light and dark.
#include <gtest/gtest.h>

#include <memory>

#include "application/information/ImplInformationApplication.h"
#include "dialogs/application/FicheChoixLangue.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

void CapturerChoixLangue(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  RefPtr<IInformationApplication> info =
      New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5}),
                                   win64, FRANCE, sedAucune);
  TypeDefinitionsLangues langues;
  const std::pair<LANGID, const char16_t*> offertes[] = {{1036, u"Français"}, {1033, u"English"}};
  for (const auto& [id, nom] : offertes) {
    TypeDefinitionLangue d = TypeDefinitionLangue::Create(id, 1036);
    d.Description = nom;
    langues.push_back(d);
  }
  auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, langues, info.get());
  essai_controls::CapturerFiche(fiche.get(), ANom);
}

}  // namespace

TEST(CapturesChoixLangue, Clair) { CapturerChoixLangue(false, "choix-langue-clair"); }

TEST(CapturesChoixLangue, Sombre) { CapturerChoixLangue(true, "choix-langue-sombre"); }
