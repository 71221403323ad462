#include "foundation/diagnostics/Debogage.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/TestSupport.h"

namespace {
struct TAfficheurScripte : IAfficheurBoitesDebogage {
  std::vector<int32_t> Reponses;
  std::vector<String> Titres;
  TypeNomsBoutons DerniersNoms;
  int32_t Afficher(StringView titre, StringView, uint32_t, const TypeNomsBoutons& noms) override {
    Titres.emplace_back(titre);
    DerniersNoms = noms;
    if (Reponses.empty()) return IDNO;
    int32_t r = Reponses.front();
    Reponses.erase(Reponses.begin());
    return r;
  }
};
void Fonction() {}
}  // namespace

TEST(Debogage, AdresseDansModule) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&Fonction), &info), 0);
  uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  EXPECT_EQ(AdresseDansModule(base + 0x1234, false), nvtest::ProgramName() + u"+1234");
  EXPECT_EQ(AdresseDansModule(0x10, false), u"");
  EXPECT_EQ(AdresseDansModule(0x10, true), u"0000000000000010");
  EXPECT_EQ(AdresseHexa(0xABCDEF), u"0000000000ABCDEF");
  NoterAdresseExceptionCourante(0);
  EXPECT_EQ(AdresseExceptionCourante(), u"0000000000000000");
}

TEST(Debogage, ModesParThreadEtIgnorerToujours) {
  TOptionsDebogage options;
  options.OptionAssertThreadPrincipal = ModeAssertDialogue;
  options.OptionAssertAutreThread = ModeAssertStd;
  DefinirOptionsDebogage(options);
  TAfficheurScripte afficheur;
  DefinirAfficheurBoitesDebogage(&afficheur);
  InstallerGestionnaireAssertion();

  bool leve = false;
  std::thread([&] {
    try {
      Assertion(false, u"dans un thread");
    } catch (const EAssertionFailed& e) {
      leve = e.Message().find(u"dans un thread") != String::npos;
    }
  }).join();
  EXPECT_TRUE(leve);
  EXPECT_TRUE(afficheur.Titres.empty());

  // Cancel, then confirm: silenced for the run.
  afficheur.Reponses = {IDCANCEL, IDYES};
  GestionnaireAssertion(u"x", u"/src/a.cpp", 12, 0x1000);
  EXPECT_EQ(afficheur.Titres, (std::vector<String>{u"Assertion non valide : x", u"Confirmation"}));
  EXPECT_EQ(afficheur.DerniersNoms.Nom[IDYES], u"");
  GestionnaireAssertion(u"x", u"/src/a.cpp", 12, 0x1000);
  EXPECT_EQ(afficheur.Titres.size(), 2u);
  // Another assertion still asks; Cancel then No goes back to the first box.
  afficheur.Reponses = {IDCANCEL, IDNO, IDNO};
  GestionnaireAssertion(u"", u"/src/b.cpp", 7, 0x2000);
  ASSERT_EQ(afficheur.Titres.size(), 5u);
  EXPECT_EQ(afficheur.Titres[2], u"Assertion non valide : b.cpp (ligne 7)");
  EXPECT_EQ(afficheur.Titres[4], afficheur.Titres[2]);
  EXPECT_EQ(afficheur.DerniersNoms.Nom[IDCANCEL], u"Tjs ignorer");
  // Stop without a debugger: told so, then the first box again.
  if (!DebogueurPresent()) {
    afficheur.Titres.clear();
    afficheur.Reponses = {IDYES, IDOK, IDNO};
    GestionnaireAssertion(u"Echec de l'assertion", u"c.cpp", 1, 0x3000);
    EXPECT_EQ(afficheur.Titres, (std::vector<String>{u"Echec de l'assertion", u"Opération impossible",
                                                     u"Echec de l'assertion"}));
  }
  DesinstallerGestionnaireAssertion();
  EXPECT_TRUE(AssertionsIgnorees().Count() == 0);
  EXPECT_EQ(GestionnaireAssertionCourant(), &GestionnaireAssertionStandard);
  DefinirAfficheurBoitesDebogage(nullptr);
  EXPECT_THROW(Assertion(false, u"std"), EAssertionFailed);
  DefinirOptionsDebogage(TOptionsDebogage());
}

TEST(Debogage, TamponEvaluations) {
  EXPECT_EQ(TTamponEvaluationsDebogueur::AjouterEvaluation(u""), 0u);
  uint32_t n = TTamponEvaluationsDebogueur::AjouterEvaluation(u"l'a");
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(n), u"l'a");
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(n), 6);
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(0), u"");
  EXPECT_THROW(TTamponEvaluationsDebogueur::GetEvaluation(n + 100), EListError);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  try {
    TTamponEvaluationsDebogueur::AjouterEvaluation(u"x");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le tampon d'évaluations a déjà été détruit.");
  }
}

TEST(Debogage, DonneesInspecteurs) {
  TypeDicoDebug dico;
  dico.AppendOrSetValueDbg(dgErreur, u"a");
  dico.AppendOrSetValueDbg(dgErreur, u"b");
  EXPECT_EQ(dico[dgErreur], u"a<br>b");
  auto* nouveau = new TypeDicoDebug();
  (*nouveau)[dgErreur] = u"c";
  (*nouveau)[dgInfos] = u"i";
  dico.MergeAndFreeDico(nouveau);
  EXPECT_EQ(nouveau, nullptr);
  EXPECT_EQ(dico[dgErreur], u"a<br>b<br>c");
  EXPECT_EQ(dico[dgInfos], u"i");
  EXPECT_EQ(TexteRect(1, 2, 3, 4), u"(1,2) (3,4)");
  EXPECT_EQ(TexteErreurHtml(u"x"), u"<div style=\"color: red; font-weight: bold;\">x</div>");
  TDbgCommandList liste;
  liste.AddCommand(u"c", nullptr, 3, nullptr);
  EXPECT_EQ(liste[0].Tag, 3);

  TDebuggerListeImage::TraceTexteBrut(u"t");
  EXPECT_TRUE(TDebuggerListeImage::Textes(TDebuggerListeImage::dtTextBrut).empty());
  TOptionsDebogage options;
  options.EspionStructureNorvane = true;
  DefinirOptionsDebogage(options);
  TDebuggerListeImage::TraceTexteBrut(u"t");
  TDebuggerListeImage::TraceImgRessource(u"");
  EXPECT_EQ(TDebuggerListeImage::Textes(TDebuggerListeImage::dtTextBrut).size(), 1u);
  EXPECT_TRUE(TDebuggerListeImage::Textes(TDebuggerListeImage::dtPng).empty());
  TDebuggerListeImage::Reset();
  EXPECT_TRUE(TDebuggerListeImage::Textes(TDebuggerListeImage::dtTextBrut).empty());
  DefinirOptionsDebogage(TOptionsDebogage());
}
