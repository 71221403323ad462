// The handling of print failures and what reaches the message seam, the
// font saved around drawing, and the printer checks without a printer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Printers.h"
#include "platform/forms/core/Types.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/UtilitaireGestionImprimante.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;

namespace {

struct MessageRecu {
  String titre, texte;
};

// Collects the messages shown while it lives.
class MessagesRecus {
 public:
  // The callback holds this object's address, so the object has to stay in place for as long as
  // the callback is installed.
  MessagesRecus() {
    ancien_ = FixerAfficheurMessageImpression(
        [this](const String& titre, const String& texte) { recus.push_back({titre, texte}); });
  }
  // Putting the previous display function back lets collectors nest, provided they are destroyed
  // in the reverse order of their creation.
  ~MessagesRecus() { FixerAfficheurMessageImpression(std::move(ancien_)); }
  std::vector<MessageRecu> recus;

 private:
  TAfficheurMessageImpression ancien_;
};

}  // namespace

TEST(ExceptionImpression, TraiterMontreCeQuiEstAnnonceEtLaisseLeReste) {
  struct Cas {
    // The call is wrapped so that it runs only once the collector of its own case is in place.
    // Called while the table is built, its message would go elsewhere.
    std::function<bool()> traiter;
    // True means the failure was dealt with, even silently. False leaves it to the caller.
    bool attendu;
    std::vector<MessageRecu> messages;
  };
  // A text given to the space failure is added on a second line under the fixed sentence, and an
  // empty one adds no line break. Interruptions and errors already shown count as handled without
  // a message, whereas the base class and foreign exceptions are refused.
  const Cas cas[] = {
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionImpossibleEspace(String())); }, true,
       {{u"Impression impossible !", u"Espace trop restreint sur la page."}}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionImpossibleEspace(u"Le tableau est trop large")); },
       true, {{u"Impression impossible !", u"Espace trop restreint sur la page.\nLe tableau est trop large"}}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionAucuneDonnee()); }, true,
       {{u"", u"Aucune donnée à imprimer !"}}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionAnnoncee(u"Annoncée")); }, true, {{u"", u"Annoncée"}}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionInterruption(u"stop")); }, true, {}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpressionErreur(u"déjà montrée")); }, true, {}},
      {[] { return TExceptionImpression::Traiter(EExceptionImpression(u"simple")); }, false, {}},
      {[] { return TExceptionImpression::Traiter(Exception(u"autre")); }, false, {}},
  };
  for (const Cas& k : cas) {
    // A new collector for each case keeps the messages of one case out of the count of the next.
    MessagesRecus m;
    EXPECT_EQ(k.traiter(), k.attendu);
    // The sizes must match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(m.recus.size(), k.messages.size());
    for (size_t i = 0; i < m.recus.size(); ++i) {
      EXPECT_EQ(m.recus[i].titre, k.messages[i].titre);
      EXPECT_EQ(m.recus[i].texte, k.messages[i].texte);
    }
  }
}

// A handler of the simple-message service that notes what it is asked to show.
class TGestionMessageImpressionEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessageImpressionEssai, TObjetInterfacable);

 public:
  TGestionMessageImpressionEssai() : TAvecInterfaces(true) {}
  // The service passes the text before the title, while MessageRecu holds the title first, hence
  // the swapped order when storing. Answering mrOk at once keeps the test from waiting for a user.
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    recus.push_back({t, m});
    return mrOk;
  }
  // Timed messages go into the same list, so the test does not depend on which of the two calls
  // the engine picks.
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    recus.push_back({t, m});
    return mrOk;
  }
  int32_t GetNumero() override { return 1; }
  std::vector<MessageRecu> recus;
};

TEST(ExceptionImpression, SansAfficheurLeMessageVaAuServiceDesMessages) {
  // With no display function installed, the messages take the service route. The previous one is
  // kept so that it can be put back at the end.
  TAfficheurMessageImpression ancien = FixerAfficheurMessageImpression(nullptr);
  // No stack of handlers: nothing is shown, the failure is still handled.
  EXPECT_TRUE(TExceptionImpression::Traiter(EExceptionImpressionAucuneDonnee()));
  // The test keeps its own reference to the handler because it reads the notes after the service
  // has been unregistered.
  RefPtr<TGestionMessageImpressionEssai> gestion = New<TGestionMessageImpressionEssai>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(gestion.get());
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                      static_cast<IPileGestionMessageSimple*>(pile.get()));
  EXPECT_TRUE(TExceptionImpression::Traiter(EExceptionImpressionImpossibleEspace(String())));
  EXPECT_TRUE(TExceptionImpression::Traiter(EExceptionImpressionAucuneDonnee()));
  // The dictionary is shared by the whole program, so an entry left behind would still be found by
  // the tests that follow.
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  FixerAfficheurMessageImpression(std::move(ancien));
  // Three failures were handled but two messages are expected: the first came before the service
  // was registered.
  ASSERT_EQ(gestion->recus.size(), 2u);
  EXPECT_EQ(gestion->recus[0].titre, u"Impression impossible !");
  EXPECT_EQ(gestion->recus[0].texte, u"Espace trop restreint sur la page.");
  EXPECT_EQ(gestion->recus[1].titre, u"");
  EXPECT_EQ(gestion->recus[1].texte, u"Aucune donnée à imprimer !");
}

TEST(FontSauvegarde, LaPoliceRevientApresLeDessin) {
  TFont police;
  police.SetName(u"Arial");
  police.SetHeight(-30);
  police.SetColor(clBlue);
  {
    // The inner block matters: the font is put back when this object is destroyed, so the checks
    // have to come after the closing brace.
    TFontSauvegarde sauvegarde(police);
    police.SetHeight(-80);
    police.SetColor(clRed);
    police.SetStyle(TFontStyles{fsBold});
  }
  EXPECT_EQ(police.Height(), -30);
  EXPECT_EQ(police.Color(), clBlue);
  // The style was empty before the save, so the bold set inside must be gone as well.
  EXPECT_TRUE(police.Style().Empty());
}

TEST(UtilitaireGestionImprimante, SansImprimanteUnSeulMessageEtFaux) {
  {
    essai_rapport::ImprimanteDuProgramme sansImprimante;
    MessagesRecus m;
    EXPECT_FALSE(TUtilitaireGestionImprimante::ImprimanteDisponible());
    // The count is taken before the default printer is asked for, so it covers the availability
    // check alone.
    ASSERT_EQ(m.recus.size(), 1u);
    EXPECT_EQ(m.recus[0].titre, u"Impression impossible !");
    EXPECT_EQ(m.recus[0].texte, u"Aucune imprimante n'est disponible");
    EXPECT_FALSE(TUtilitaireGestionImprimante::ImprimanteParDefautExiste());
  }
  // A virtual printer: available, and its device mode can be had.
  {
    essai_rapport::ImprimanteDuProgramme bureau("Bureau=9");
    MessagesRecus m;
    EXPECT_TRUE(TUtilitaireGestionImprimante::ImprimanteDisponible());
    HGLOBAL h = 0;
    EXPECT_TRUE(TUtilitaireGestionImprimante::GetPrinterHandle(h));
    void* mode = nullptr;
    EXPECT_TRUE(TUtilitaireGestionImprimante::GetDevMode(h, mode));
    EXPECT_NE(mode, nullptr);
    // The mode pointer leads into the memory behind the handle and is checked before the unlock,
    // after which it must not be used.
    GlobalUnlock(h);
    // A value that is no handle raises the abort and also shows a message. As it is the only one
    // collected, the successful calls above were silent.
    EXPECT_THROW(TUtilitaireGestionImprimante::GetDevMode(0xDEAD, mode), EAbortImpression);
    ASSERT_EQ(m.recus.size(), 1u);
    // The first 47 characters are exactly the expected sentence. Whatever follows it is left open.
    EXPECT_EQ(m.recus[0].texte.substr(0, 47), u"Erreur à la récupération du driver d'imprimante");
  }
}
