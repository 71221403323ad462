// The assistance actions: a topical item opens its address through the
// program's link opener and nothing else; pictures are freed only by an
// action that owns them; a provider's lists are new objects at each call.
#include <gtest/gtest.h>

#include "assistance/actions/ActionsAssistance.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture that says when it is freed.
class TImageTemoin : public TNVPngImage {
 public:
  // The flag is held by pointer and written in the destructor, so the caller's bool must outlive
  // the picture. It is never set to false here: the test initialises it.
  explicit TImageTemoin(bool* ALiberee) : FLiberee(ALiberee) {}
  ~TImageTemoin() override { *FLiberee = true; }

 private:
  bool* FLiberee;
};

// A reply that can be built directly in a test. It inherits the base constructors and does nothing
// when executed, so that only its caption, picture and ownership matter.
class TReponseEssai : public TActionReponse {
 public:
  using TActionReponse::TActionReponse;
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override {}
};

class TFooterEssai : public TActionFooter {
 public:
  using TActionFooter::TActionFooter;
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_VisibleDisabled; }
  void Execute() override {}
};

class TFournisseurEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurActionsAssistance> {
  NV_CLASSE(TFournisseurEssai, TObjetInterfacable);

 public:
  TFournisseurEssai() : TAvecInterfaces(true) {}
  String GetNomLogo() override { return u"AssistanceLogoNorvane"; }
  TActionsAssistance<TActionQuestion> GetQuestions() override { return {}; }
  // The list is filled afresh inside the call and returned by value. Its unique_ptr elements pass
  // to the caller, and the provider keeps no pointer to them.
  TActionsAssistance<TActionReponse> GetReponses() override {
    TActionsAssistance<TActionReponse> r;
    r.push_back(std::make_unique<TReponseEssai>(u"Une", nullptr, false, forms::clNone));
    r.push_back(std::make_unique<TReponseEssai>(u"Deux", nullptr, false, forms::clNone));
    return r;
  }
  TActionsAssistance<TActionService> GetServices() override { return {}; }
  TActionsAssistance<TActionFooter> GetFooters() override { return {}; }
};

}  // namespace

TEST(ActionsAssistance, AQuestionOpensItsAddressThroughTheLinkOpener) {
  // Declared before any action runs, because it stands in for the opening of links and records the
  // addresses that reach it.
  essai_assistance::OuvreurLiensEssai ouvreur;
  TActionQuestion question(u"Nouveautés", u"https://www.norvane.fr/nouveautes?v=2026&lg=fr", nullptr, false,
                           0x123456);
  EXPECT_EQ(question.Visibilite(), GVAA_Visible);
  EXPECT_EQ(question.CaptionClr(), 0x123456);
  question.Execute();
  // A multiset compares the number of openings as well as their text, so the same address opened
  // twice would fail. The "&" of the query must also arrive unchanged.
  EXPECT_EQ(ouvreur.Ouverts(1), (std::multiset<std::string>{"https://www.norvane.fr/nouveautes?v=2026&lg=fr"}));
}

TEST(ActionsAssistance, AnAddressTheOpenerRefusesRaisesAndStartsNothing) {
  essai_assistance::OuvreurLiensEssai ouvreur;
  // Three forms that must be refused: a file URL, a bare absolute path and a script. Each gets its
  // own action, so one refusal cannot influence the next.
  for (const char16_t* adresse : {u"file:///etc/passwd", u"/etc/passwd", u"javascript:alert(1)"}) {
    TActionQuestion question(u"Q", adresse, nullptr, false, forms::clNone);
    try {
      question.Execute();
      // Reached only when Execute returns without raising. ADD_FAILURE records the address and
      // lets the loop go on to the remaining ones.
      ADD_FAILURE() << ToUtf8(adresse);
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(u"n'a pas été ouvert"), String::npos) << ToUtf8(e.Message());
    }
  }
  // A blank address: said in words, not as a missing file's code.
  TActionQuestion vide(u"Q", u"", nullptr, false, forms::clNone);
  EXPECT_EQ(nvtest::MessageLeve([&] { vide.Execute(); }),
            u"Aucune adresse n'est donnée pour cette page : il n'y a rien à ouvrir.");
  // A good address follows the four refusals. If one of those had been passed on, it would show as
  // an extra entry in the comparison below.
  TActionQuestion bonne(u"Q", u"https://exemple.fr/", nullptr, false, forms::clNone);
  bonne.Execute();
  // Only the address allowed reached the desktop's handler.
  EXPECT_EQ(ouvreur.Ouverts(1), (std::multiset<std::string>{"https://exemple.fr/"}));
}

TEST(ActionsAssistance, WithoutTheDesktopsHandlerTheMessageSaysWhatToInstall) {
  const char* path = getenv("PATH");
  // Copied at once, since setenv may invalidate the pointer that getenv returned. The null given
  // for an unset variable must not reach the string's constructor.
  const std::string avant = path ? path : "";
  // PATH belongs to the whole process. Reduced to this single directory, it leaves xdg-open
  // impossible to find by name, whatever the machine has installed.
  setenv("PATH", essai_assistance::DossierNeuf("sans-programmes").c_str(), 1);
  TActionQuestion question(u"Q", u"https://exemple.fr", nullptr, false, forms::clNone);
  try {
    question.Execute();
    ADD_FAILURE();
  } catch (const Exception& e) {
    // What failed and what to do, in words, not the code of a missing file.
    EXPECT_EQ(e.Message(),
              u"\"https://exemple.fr\" n'a pas pu être ouvert : aucun programme du bureau n'ouvre les liens et les "
              u"fichiers sur ce poste (la commande « xdg-open » est introuvable). Installez le paquet « xdg-utils » "
              u"(sudo apt install xdg-utils), puis recommencez.");
  }
  // Every later test in the process depends on this restoration. The checks above use EXPECT and
  // ADD_FAILURE, which do not leave the function, so a failed one still arrives here.
  setenv("PATH", avant.c_str(), 1);
}

TEST(ActionsAssistance, OnlyAnActionThatOwnsItsPictureFreesIt) {
  bool liberee = false;
  auto image = std::make_unique<TImageTemoin>(&liberee);
  {
    // The action borrows the picture: get() leaves the unique_ptr as owner and false tells the
    // action so. The inner block destroys the action before the flag is read.
    TReponseEssai partagee(u"R", image.get(), false, forms::clNone);
    EXPECT_EQ(partagee.ImgAssistance(), image.get());
  }
  EXPECT_FALSE(liberee);
  {
    // release() gives up the test's ownership at the moment the action takes it with true. Passing
    // get() here would have the picture freed twice.
    TReponseEssai proprietaire(u"R", image.release(), true, forms::clNone);
  }
  EXPECT_TRUE(liberee);
  // Ownership claimed over no picture: the action must accept null and have nothing to free when
  // the test ends.
  TReponseEssai sansImage(u"R", nullptr, true, forms::clNone);
  EXPECT_EQ(sansImage.ImgAssistance(), nullptr);
}

TEST(ActionsAssistance, EachCallOfAProviderGivesNewActions) {
  RefPtr<IFournisseurActionsAssistance> fournisseur = New<TFournisseurEssai>();
  TActionsAssistance<TActionReponse> a = fournisseur->GetReponses();
  TActionsAssistance<TActionReponse> b = fournisseur->GetReponses();
  // ASSERT rather than EXPECT, because a[1] is read further down and would be out of range in a
  // shorter list.
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // All four pairs are compared while both lists are alive. No address can have been reused by the
  // allocator, so different pointers do mean different objects.
  for (const auto& x : a)
    for (const auto& y : b) EXPECT_NE(x.get(), y.get());
  EXPECT_EQ(a[1]->Caption(), u"Deux");
  TFooterEssai lien(u"Forum", nullptr, false, forms::clNone, TActionFooter::cfLien);
  EXPECT_EQ(lien.CtrlFooter(), TActionFooter::cfLien);
}
