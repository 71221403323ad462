// The simple-message service: the free functions without a stack, from
// another thread, on an empty stack and through pushed handlers; the
// results shown by kind; a question nobody saw is answered "no".
#include <gtest/gtest.h>

#include <thread>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/core/Types.h"
#include "serialisation/objects/Resultat.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// Checks what the simple-message functions answer and where their calls go, using a real stack
// whose handlers are doubles that record what they receive. A free function called in the main
// thread reaches the registered stack, which passes the call to the handler on top; that handler
// appends an AppelMessage and returns the answer fixed at its construction. Without a stack, or
// from another thread, no handler runs and the kind of message decides: a question gives mrNo, a
// notice mrYes. The stack lives in a singleton dictionary, so a test must keep its PileRecensee
// alive for as long as it expects handlers to answer.
struct AppelMessage {
  bool delai = false;
  bool skinne = false;
  String message, titre;
  uint8_t genre = 0;
  uint16_t boutons = 0;
  bool ajuster = false, attendre = false;
  uint8_t file = 0, options = 0;
};

// A handler that notes each call and answers what it is told.
class TGestionMessageEssai : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessageEssai, TObjetInterfacable);

 public:
  explicit TGestionMessageEssai(int32_t reponse) : TAvecInterfaces(true), reponse_(reponse) {}
  int32_t MessageSimple(bool s, const String& m, const String& t, uint8_t g, uint16_t b, forms::TControl*, bool a,
                        bool w, uint8_t f, uint8_t o) override {
    // The values follow the field order of AppelMessage, since the aggregate is filled by
    // position. The leading false marks a call without delay.
    appels.push_back({false, s, m, t, g, b, a, w, f, o});
    return reponse_;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t g, uint16_t b, bool w, uint8_t f,
                           uint8_t o) override {
    // This entry point receives neither a skin flag nor an adjust flag, so both are noted as
    // false. The delay itself is not kept, and a test cannot check it through this double.
    appels.push_back({true, false, m, t, g, b, false, w, f, o});
    return reponse_;
  }
  int32_t GetNumero() override { return 9; }
  std::vector<AppelMessage> appels;

 private:
  int32_t reponse_;
};

// The stack registered for the test's time.
struct PileRecensee {
  RefPtr<TPileGestionMessageSimple> pile;
  // Puts the first handler at the bottom of a new stack, then registers the stack under its
  // interface identifier, which is how the free functions find it. The RefPtr keeps a reference of
  // its own, so a test can push and pop while the stack is registered.
  explicit PileRecensee(IGestionMessageSimple* premier) : pile(New<TPileGestionMessageSimple>(premier)) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  // Runs before the member RefPtr lets go of the stack. Without it the next test would still find
  // a stack, and the one that expects none would fail.
  ~PileRecensee() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
};

}  // namespace

TEST(MessageSimple, SansPileRienNestAfficheEtUneQuestionRepondNon) {
  RefPtr<IPileGestionMessageSimple> pile;
  EXPECT_FALSE(TryGetPileGestionMessageSimple(pile));
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?"), forms::mrNo);
  EXPECT_EQ(AfficherInformation(u"Fait."), forms::mrYes);
  EXPECT_EQ(AfficherMessage(u"Fait."), forms::mrYes);
  EXPECT_EQ(AfficherMessageAvecTitre(u"Fait.", u"Titre"), forms::mrYes);
  // The same delayed function gives both answers below: the kind decides, not the delay or the
  // buttons.
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"Continuer ?", u"", 10000, kGenreConfirmation, kBoutonOui | kBoutonNon,
                                           true, kFileDefaut, 0),
            forms::mrNo);
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"Info", u"", 10000, kGenreInformation, kBoutonFermer, true, kFileDefaut, 0),
            forms::mrYes);
}

TEST(MessageSimple, HorsDuThreadPrincipalLaPileNestPasDemandee) {
  RefPtr<TGestionMessageEssai> gestion = New<TGestionMessageEssai>(forms::mrYes);
  PileRecensee recensee(gestion.get());
  // Neither answer is -1, so a thread that never stored its results would be noticed.
  int32_t confirmation = -1, information = -1;
  // The lambda writes to locals by reference, so the thread is joined before they are read.
  std::thread([&] {
    confirmation = DemanderConfirmation(u"Supprimer ?");
    information = AfficherInformation(u"Fait.");
  }).join();
  // The registered handler would have said mrYes, so mrNo can only be the answer given without
  // asking it.
  EXPECT_EQ(confirmation, forms::mrNo);
  EXPECT_EQ(information, forms::mrYes);
  // For the notice both routes give mrYes; only the empty list shows that the handler was not
  // called.
  EXPECT_TRUE(gestion->appels.empty());
  // In the main thread the handler answers.
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?"), forms::mrYes);
  ASSERT_EQ(gestion->appels.size(), 1u);
}

TEST(MessageSimple, PileVide) {
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(nullptr);
  EXPECT_EQ(pile->MessageSimple(true, u"Info", u"", kGenreInformation, kBoutonFermer, nullptr, false, true, 0, 0),
            forms::mrYes);
  EXPECT_EQ(pile->MessageSimple(true, u"Info", u"", kGenreInformationOK, kBoutonFermer, nullptr, false, true, 0, 0),
            forms::mrYes);
  // A delayed notice on an empty stack gives 0, unlike the mrYes of the undelayed one. A delayed
  // question still gives mrNo.
  EXPECT_EQ(pile->MessageAvecDelai(u"Info", u"", 5000, kGenreInformation, kBoutonFermer, true, 0, 0), 0);
  EXPECT_EQ(pile->MessageSimple(true, u"Oui ?", u"", kGenreConfirmation, kBoutonOui | kBoutonNon, nullptr, false, true,
                                0, 0),
            forms::mrNo);
  EXPECT_EQ(pile->MessageAvecDelai(u"Oui ?", u"", 5000, kGenreConfirmation, kBoutonOui | kBoutonNon, true, 0, 0),
            forms::mrNo);
  EXPECT_EQ(pile->GetNumero(), 0);
  pile->Depiler();  // nothing to pop
  EXPECT_EQ(pile->Profondeur(), 0);
}

TEST(MessageSimple, LesAppelsVontAuGestionnaireDuSommet) {
  RefPtr<TGestionMessageEssai> dessous = New<TGestionMessageEssai>(forms::mrNo);
  RefPtr<TGestionMessageEssai> dessus = New<TGestionMessageEssai>(forms::mrYes);
  PileRecensee recensee(dessous.get());
  EXPECT_EQ(DemanderConfirmation(u"Supprimer ?", u"Titre", kOptionMessageHtml), forms::mrNo);
  ASSERT_EQ(dessous->appels.size(), 1u);
  const AppelMessage& a = dessous->appels[0];
  EXPECT_TRUE(a.skinne);
  EXPECT_EQ(a.message, u"Supprimer ?");
  EXPECT_EQ(a.titre, u"Titre");
  EXPECT_EQ(a.genre, kGenreConfirmation);
  // The caller passed only a text, a title and an option; the function itself chose the kind, the
  // buttons, the waiting and the queue.
  EXPECT_EQ(a.boutons, kBoutonOui | kBoutonNon);
  EXPECT_FALSE(a.ajuster);
  EXPECT_TRUE(a.attendre);
  EXPECT_EQ(a.file, kFileDefaut);
  EXPECT_EQ(a.options, kOptionMessageHtml);

  recensee.pile->Empiler(dessus.get());
  EXPECT_EQ(AfficherInformation(u"Fait."), forms::mrYes);
  EXPECT_EQ(AfficherMessage(u"Sans titre"), forms::mrYes);
  // This question gives mrNo when no handler is there, so mrYes shows that the top handler's
  // answer comes back unchanged.
  EXPECT_EQ(AfficherMessageSimpleAvecDelai(u"Compte", u"T", 10000, kGenreConfirmation, kBoutonOui | kBoutonNon, true,
                                           kFileNon, 0),
            forms::mrYes);
  ASSERT_EQ(dessus->appels.size(), 3u);
  EXPECT_EQ(dessus->appels[0].genre, kGenreInformation);
  EXPECT_EQ(dessus->appels[0].boutons, kBoutonFermer);
  EXPECT_EQ(dessus->appels[1].genre, kGenreInformationOK);
  EXPECT_EQ(dessus->appels[1].titre, u"");
  EXPECT_TRUE(dessus->appels[2].delai);
  EXPECT_EQ(dessus->appels[2].file, kFileNon);
  // Still the single call made before the push: the top handler's calls are not passed on to the
  // one below.
  EXPECT_EQ(dessous->appels.size(), 1u);

  recensee.pile->Depiler();
  // A notice can return mrNo too, because the handler's answer is not corrected according to the
  // kind.
  EXPECT_EQ(AfficherInformation(u"Encore"), forms::mrNo);
  EXPECT_EQ(dessous->appels.size(), 2u);
  EXPECT_EQ(dessus->appels.size(), 3u);
}

TEST(MessageSimple, AfficherResultatSelonLeGenreDuResultat) {
  RefPtr<TGestionMessageEssai> gestion = New<TGestionMessageEssai>(forms::mrOk);
  PileRecensee recensee(gestion.get());

  RefPtr<IErreur> annulation = TErreurAnnulation::Creer(u"Annulé par l'utilisateur");
  EXPECT_EQ(AfficherResultat(annulation.get(), u"", true), 1);
  // The ignored cancellation returned without reaching the handler.
  EXPECT_TRUE(gestion->appels.empty());

  RefPtr<IErreur> erreur = TErreur::Creer(u"Échec de l'enregistrement");
  // A nested error, so that the shown text has to include details and not just the main message.
  erreur->AjouterResultat(TErreur::Creer(u"Disque plein").get());
  EXPECT_EQ(AfficherResultat(erreur.get(), u"Titre", true, kFileOui, true), forms::mrOk);
  ASSERT_EQ(gestion->appels.size(), 1u);
  EXPECT_EQ(gestion->appels[0].genre, kGenreInformation);
  EXPECT_EQ(gestion->appels[0].boutons, kBoutonFermer);
  EXPECT_EQ(gestion->appels[0].message, TexteResultatAvecDetails(erreur.get(), false));
  EXPECT_NE(gestion->appels[0].message.find(u"Disque plein"), String::npos);
  EXPECT_TRUE(gestion->appels[0].ajuster);
  EXPECT_EQ(gestion->appels[0].file, kFileOui);
  EXPECT_EQ(gestion->appels[0].options, 0);

  // A cancellation shown when not ignored, as the error it is.
  AfficherResultat(annulation.get(), u"", false);
  ASSERT_EQ(gestion->appels.size(), 2u);
  EXPECT_EQ(gestion->appels[1].genre, kGenreInformation);

  RefPtr<IResultat> succes = TResultat::Creer();
  // A success goes through the handler as well, but with the kind kGenreInformationOK where errors
  // had kGenreInformation.
  AfficherResultat(succes.get());
  ASSERT_EQ(gestion->appels.size(), 3u);
  EXPECT_EQ(gestion->appels[2].genre, kGenreInformationOK);
}
