/*
 * Checks how side data travels with a remote call and how the transaction read from it brackets
 * that call. Two helpers write a manager's data to a memory stream and read it back, while a pair
 * of tracing classes logs the calls a composed manager makes to its parts. The reading side works
 * in a fixed order: reading the data gives a transaction, Debuter puts it into effect, and
 * Terminer ends it with the call's success or failure. The expected values pin both the exact
 * bytes and the order of those calls.
 */
#include "communication/remote/GestionDonneesAnnexes.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/texts/Flux.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

TBytes EcrireAnnexes(IGestionDonneesAnnexes* g, int32_t options) {
  TFluxMemoire flux;
  TBinaryFormatter f(nullptr, &flux, false);
  g->EcrireDonneesAnnexes(&f, options);
  return flux.Octets();
}

// The options must match those used when writing, since they decide whether there is anything to
// read. The result may be null, as with option 0x10 for the language preferences.
RefPtr<ITransactionBackendServices> LireAnnexes(IGestionDonneesAnnexes* g, const TBytes& octets, int32_t options) {
  TFluxMemoire flux(octets);
  TBinaryFormatter f(nullptr, &flux, false);
  return g->LireDonneesAnnexes(&f, options);
}

// A part that writes one byte and opens a transaction tracing into `trace`.
class TPartieTrace : public TAvecInterfaces<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TPartieTrace(String nom, String* trace, bool echecDebut = false)
      : TAvecInterfaces(true), FNom(std::move(nom)), FTrace(trace), FEchecDebut(echecDebut) {}
  // Only the first character is written, cut to one byte, so parts need distinct one-letter ASCII
  // names for the trace to tell them apart.
  void EcrireDonneesAnnexes(TCustomFormateur* f, int32_t) override { f->EcrireByte(static_cast<uint8_t>(FNom[0])); }
  RefPtr<ITransactionBackendServices> LireDonneesAnnexes(TCustomFormateur* f, int32_t) override;

  String FNom;
  String* FTrace;
  bool FEchecDebut;
};

// Logs to the part's trace through a plain pointer, so the part must outlive its transaction.
class TTransactionTrace : public TAvecInterfaces<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionTrace(TPartieTrace* p) : TAvecInterfaces(true), FPartie(p) {}
  void Debuter(IInterface*) override {
    // Thrown before the trace is touched: a part that refuses to begin leaves no "D" entry.
    if (FPartie->FEchecDebut) throw Exception(u"refus " + FPartie->FNom);
    *FPartie->FTrace += u"D" + FPartie->FNom + u";";
  }
  void Terminer(bool succes) override { *FPartie->FTrace += String(succes ? u"T" : u"F") + FPartie->FNom + u";"; }
  TPartieTrace* FPartie;
};

// Logs the byte taken from the stream, not FNom, so parts reading in another order than they wrote
// would show in the trace. Defined here because it needs the complete TTransactionTrace.
RefPtr<ITransactionBackendServices> TPartieTrace::LireDonneesAnnexes(TCustomFormateur* f, int32_t) {
  *FTrace += u"L" + String(1, static_cast<char16_t>(f->LireByte())) + u";";
  return New<TTransactionTrace>(this);
}

}  // namespace

TEST(GestionDonneesAnnexes, LanguagePreferencesTravelAsCountThenWords) {
  auto g = New<TGestionDonneesAnnexesPreferencesLinguistiques>();
  LanguesUI()->SetLanguesUIThread({0x040C, 0x0409});
  // A four-byte count, then two bytes per language, low byte first: 2 gives 02 00 00 00 and 0x040C
  // gives 0C 04.
  EXPECT_EQ(EcrireAnnexes(g.get(), 0), (TBytes{0x02, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x09, 0x04}));
  // A notification between client and server carries none.
  EXPECT_TRUE(EcrireAnnexes(g.get(), 0x10).empty());
  // The stream is empty, so a null result also shows that no count was looked for.
  EXPECT_FALSE(LireAnnexes(g.get(), TBytes{}, 0x10 | 0x4));
}

TEST(GestionDonneesAnnexes, TheServingThreadRunsInTheCallersLanguagesThenGetsItsOwnBack) {
  auto g = New<TGestionDonneesAnnexesPreferencesLinguistiques>();
  TBytes annexes{0x02, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x09, 0x04};
  std::vector<uint16_t> pendant, apres;
  bool leve = false;
  // The languages belong to a thread, so a separate one plays the server, starting with 0x0407 as
  // its own setting.
  std::thread serveur([&] {
    RefPtr<ILanguesUI> langues = LanguesUI();
    langues->SetLanguesUIThread({0x0407});
    RefPtr<ITransactionBackendServices> t = LireAnnexes(g.get(), annexes, 0);
    ASSERT_TRUE(t);
    t->Debuter(nullptr);
    try {
      pendant = langues->GetLanguesUIThread();
      throw Exception(u"l'appel échoue");
    } catch (const Exception&) {
      leve = true;
      // Ending with failure must still restore the thread's languages; `apres` is read after this
      // to prove it.
      t->Terminer(false);
    }
    apres = langues->GetLanguesUIThread();
  });
  // The join must precede the checks, as the thread writes the captured variables.
  serveur.join();
  EXPECT_TRUE(leve);
  EXPECT_EQ(pendant, (std::vector<uint16_t>{0x040C, 0x0409}));
  EXPECT_EQ(apres, (std::vector<uint16_t>{0x0407}));
}

TEST(GestionDonneesAnnexes, MalformedLanguageDataAreRefused) {
  auto g = New<TGestionDonneesAnnexesPreferencesLinguistiques>();
  // In turn: a count cut at three bytes, two languages announced but one present, a count of
  // 2147483647 with two bytes behind it, and a count with all bits set. Each must give the same
  // stream error.
  for (const TBytes& octets : {TBytes{0x02, 0, 0}, TBytes{0x02, 0, 0, 0, 0x0C, 0x04}, TBytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2},
                               TBytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
    try {
      LireAnnexes(g.get(), octets, 0);
      ADD_FAILURE() << octets.size();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
    }
  }
}

TEST(GestionDonneesAnnexes, ComposedManagerChainsPartsAndTheirTransactions) {
  String trace;
  auto compose = New<TGestionDonneesAnnexesComposee>();
  compose->Ajouter(New<TPartieTrace>(u"a", &trace));
  compose->Ajouter(New<TPartieTrace>(u"b", &trace));
  TBytes octets = EcrireAnnexes(compose.get(), 0);
  EXPECT_EQ(octets, (TBytes{'a', 'b'}));
  RefPtr<ITransactionBackendServices> t = LireAnnexes(compose.get(), octets, 0);
  ASSERT_TRUE(t);
  t->Debuter(nullptr);
  t->Terminer(true);
  // Reading and beginning follow the order of adding; ending runs backwards, so b ends before a.
  EXPECT_EQ(trace, u"La;Lb;Da;Db;Tb;Ta;");

  // One part alone gives its own transaction.
  auto seul = New<TGestionDonneesAnnexesComposee>();
  seul->Ajouter(New<TPartieTrace>(u"c", &trace));
  EXPECT_TRUE(dynamic_cast<TTransactionTrace*>(LireAnnexes(seul.get(), TBytes{'c'}, 0).get()));

  // A part failing to begin ends those already begun, in reverse order.
  trace.clear();
  auto echec = New<TGestionDonneesAnnexesComposee>();
  echec->Ajouter(New<TPartieTrace>(u"a", &trace));
  echec->Ajouter(New<TPartieTrace>(u"b", &trace));
  echec->Ajouter(New<TPartieTrace>(u"x", &trace, true));
  RefPtr<ITransactionBackendServices> te = LireAnnexes(echec.get(), TBytes{'a', 'b', 'x'}, 0);
  try {
    te->Debuter(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"refus x");
  }
  // x was read but never began, so it gets no "F"; b and a are ended with false.
  EXPECT_EQ(trace, u"La;Lb;Lx;Da;Db;Fb;Fa;");
}

TEST(GestionDonneesAnnexes, ManagersTravelAsSerialisedObjects) {
  RecenserGestionDonneesAnnexes();
  auto compose = New<TGestionDonneesAnnexesComposee>();
  compose->Ajouter(New<TGestionDonneesAnnexesPreferencesLinguistiques>());
  TFluxMemoire flux;
  {
    TBinaryFormatter f(nullptr, &flux, false);
    f.EcrireObjetInterface(compose->InterfaceDeBase(), nullptr);
  }
  // Writing left the position at the end, so the stream is rewound before the second formatter
  // reads it.
  flux.SetPosition(0);
  TBinaryFormatter f(nullptr, &flux, false);
  RefPtr<IGestionDonneesAnnexes> relu = QueryRef<IGestionDonneesAnnexes>(f.LireObjetInterface(nullptr));
  ASSERT_TRUE(relu);
  auto* c = dynamic_cast<TGestionDonneesAnnexesComposee*>(relu.get());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Parties().size(), 1u);
  LanguesUI()->SetLanguesUIThread({0x0409});
  // One language gives six bytes, showing that the part inside the reread manager still works.
  EXPECT_EQ(EcrireAnnexes(relu.get(), 0), (TBytes{1, 0, 0, 0, 0x09, 0x04}));
}
