// The data blocks of base files: the template of their serialisation, their
// partial sending, their version, their destruction event, and the
// definitions of stored records.
#include <gtest/gtest.h>

#include "communication/security/Type_ChaineChiffree.h"
#include "database/persistence/NetDonnee.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include <ctime>
#include <fstream>

#include "foundation/texts/Flux.h"
#include "tests/support/TestSupport.h"

namespace {

// Each step notes itself; the chosen steps answer an error.
class TBlocEssai : public TCustomNetDonnee {
  NV_CLASSE(TBlocEssai, TCustomNetDonnee);

 public:
  TBlocEssai(std::vector<std::string>* trace, std::vector<std::string> enErreur)
      : TCustomNetDonnee(nullptr, u"ESSAI"), FTrace(trace), FEnErreur(std::move(enErreur)) {}
  // Debuts and Fins count the two partial sending hooks, so a test can tell a change of value from
  // a call that repeats the current one.
  int32_t Debuts = 0, Fins = 0;
  void DebutEnvoiPartiel() override { ++Debuts; }
  void FinEnvoiPartiel() override { ++Fins; }
  RefPtr<IResultat> AvantLecture() override { return Etape("AvantLecture"); }
  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return Etape("LireEntete"); }
  RefPtr<IResultat> LireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return Etape("LireDonnees"); }
  RefPtr<IResultat> ApresLecture() override { return Etape("ApresLecture"); }
  RefPtr<IResultat> AvantEcriture() override { return Etape("AvantEcriture"); }
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return Etape("EcrireEntete"); }
  RefPtr<IResultat> EcrireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return Etape("EcrireDonnees"); }
  RefPtr<IResultat> ApresEcriture() override { return Etape("ApresEcriture"); }

 private:
  // The name goes into the trace before the error is looked up, so a failing step is traced as
  // well. A null result stands for success; a name listed in FEnErreur gives the message "échec "
  // followed by that name.
  RefPtr<IResultat> Etape(const std::string& nom) {
    FTrace->push_back(nom);
    if (std::find(FEnErreur.begin(), FEnErreur.end(), nom) == FEnErreur.end()) return nullptr;
    return ErreurDeMessage(u"échec " + FromUtf8(nom));
  }
  std::vector<std::string>* FTrace;
  std::vector<std::string> FEnErreur;
};

// Holds a block for the length of a scope and ends it through Free(), also when an assertion
// returns early or an exception leaves the test.
struct TBlocEssaiTenu {
  explicit TBlocEssaiTenu(TBlocEssai* b) : Bloc(b) {}
  ~TBlocEssaiTenu() { Bloc->Free(); }
  TBlocEssai* Bloc;
};

}  // namespace

TEST(NetDonnee, LesQuatreEtapesTournentEtLeursErreursSeRassemblent) {
  std::vector<std::string> trace;
  TBlocEssaiTenu sain(NewObject<TBlocEssai>(&trace, std::vector<std::string>{}));
  TFluxMemoire flux;
  // The steps of the test block ignore the formatter they receive, so nothing reaches the stream
  // and this one formatter can serve writing and reading alike.
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  sain.Bloc->Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  EXPECT_EQ(trace, (std::vector<std::string>{"AvantEcriture", "EcrireEntete", "EcrireDonnees", "ApresEcriture"}));

  // The trace is shared by the blocks of this test; without clearing it the four writing steps
  // would stand before the reading ones.
  trace.clear();
  // Two middle steps fail here. The reading is expected to run its remaining steps all the same
  // and to raise one exception at the end, holding both errors in the order of the steps.
  TBlocEssaiTenu malade(NewObject<TBlocEssai>(&trace, std::vector<std::string>{"LireEntete", "LireDonnees"}));
  try {
    malade.Bloc->Deserialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
    FAIL() << "no exception";
  } catch (const EExceptionDeserializationNetDonnee& e) {
    EXPECT_EQ(e.Message(), u"Erreur de désérialisation NetDonnee ESSAI");
    EXPECT_EQ(TexteResultatComplet(e.Resultat().get(), false, u" | "),
              u"Erreur de désérialisation NetDonnee ESSAI | échec LireEntete | échec LireDonnees");
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"AvantLecture", "LireEntete", "LireDonnees", "ApresLecture"}));
  // The failing step is now the last one: an error that comes after the data is written must still
  // raise the exception.
  TBlocEssaiTenu ecriture(NewObject<TBlocEssai>(&trace, std::vector<std::string>{"ApresEcriture"}));
  nvtest::AttendreErreur<EExceptionSerializationNetDonnee>(
      [&] { ecriture.Bloc->Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>()); },
      u"Erreur de sérialisation NetDonnee ESSAI");
}

TEST(NetDonnee, LEnvoiPartielNeChangeQuAuChangementDeValeur) {
  std::vector<std::string> trace;
  TBlocEssaiTenu b(NewObject<TBlocEssai>(&trace, std::vector<std::string>{}));
  // A new block has partial sending off, so setting false changes nothing and neither hook may
  // run.
  b.Bloc->SetEnvoiPartiel(false);
  EXPECT_EQ(b.Bloc->Debuts + b.Bloc->Fins, 0);
  b.Bloc->SetEnvoiPartiel(true);
  // The second true repeats the current value: Debuts must stay at 1.
  b.Bloc->SetEnvoiPartiel(true);
  EXPECT_EQ(b.Bloc->Debuts, 1);
  EXPECT_TRUE(b.Bloc->GetEnvoiPartiel());
  b.Bloc->SetEnvoiPartiel(false);
  EXPECT_EQ(b.Bloc->Fins, 1);
}

TEST(NetDonnee, LaVersionDuBlocEtSonEvenementDeDestruction) {
  std::vector<std::string> trace;
  // No holder this time: the test calls Free() itself, since the destruction is what it observes,
  // and a holder would free the block a second time.
  auto* b = NewObject<TBlocEssai>(&trace, std::vector<std::string>{});
  b->SetVersion(u"2024.0.5.12");
  EXPECT_EQ(b->Version(), TypeVersion::Create({2024, 0, 5, 12}));
  // An empty text is accepted and empties the version, whereas the lone dot tried below is
  // refused, as are an empty number between dots, a letter, and 99999999999, which passes the
  // 32-bit limit of 4294967295.
  b->SetVersion(u"");
  EXPECT_TRUE(b->Version().EstVide());
  for (const char16_t* faux : {u"2024..1", u"2024.a", u".", u"99999999999"})
    EXPECT_EQ(MessageLeve([&] { b->SetVersion(faux); }), u"Numéros de version invalides.") << ToUtf8(faux);
  EXPECT_EQ(b->NomDonnee(), u"ESSAI");
  EXPECT_EQ(b->NomDeLaClasse(), u"TBlocEssai");
  EXPECT_EQ(b->NomClasseTable(), u"");

  std::vector<TCustomNetDonnee*> detruits;
  // The observer notes the block and then throws, which checks that a failing subscriber does not
  // keep Free() from returning normally.
  struct TObservateur {
    std::vector<TCustomNetDonnee*>* Detruits;
    void Surveiller(TCustomNetDonnee* d) {
      Detruits->push_back(d);
      throw Exception(u"observateur en échec");
    }
  } observateur{&detruits};
  b->EvenementDestruction()->Abonner(TOnDeleteCustomNetDonnee(&observateur, &TObservateur::Surveiller), false);
  b->Free();
  // The block is gone by now: its pointer is compared as an address and must not be followed.
  EXPECT_EQ(detruits, std::vector<TCustomNetDonnee*>{b});
}

namespace {
// The two records differ in the type of their enciphered text: a TypeChaineChiffree field makes
// the creation of the serialiser fail, while TypeNetChaineChiffree below goes through.
struct TypeStockeChiffre {
  NV_FIELDS(TypeStockeChiffre, (Ident, uint32_t), (Nom, TypeChaineChiffree))
};
struct TypeStockeSimple {
  NV_FIELDS(TypeStockeSimple, (Ident, uint32_t), (Noms, std::vector<String>), (Nom, TypeNetChaineChiffree))
};
}  // namespace

TEST(NetDonnee, LesDefinitionsDesEnregistrementsStockes) {
  RecenserSerialisation();
  EXPECT_EQ(MessageLeve([] { CreerSerialisateurAutoNetTable(TypeInfo<TypeStockeChiffre>()); }),
            u"Type interdit dans une structure de ce genre");
  RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
  gestion->Declarer<TypeStockeSimple>(u"TNetXiSimple");
  EXPECT_EQ(MessageLeve([&] { gestion->ObtenirDefinition(u"TNetXiAutre"); }),
            u"Aucune définition d'enregistrement stocké pour TNetXiAutre");
  TDefinitionBlocNetXi* def = gestion->ObtenirDefinition(u"TNetXiSimple");
  // The reference points into the definition's own record, so it follows what ViderTampon and
  // LireTampon do to it, and it must not be used once LibererDefinition has run.
  TypeStockeSimple& s = def->Enregistrement<TypeStockeSimple>();
  s.Ident = 3;
  s.Noms = {u"un", u"deux"};
  s.Nom.FValeurChiffree = {1, 2, 3};
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  gestion->EcrireTampon(def, f.CommeIFormatter());
  // Emptying the record between writing and reading makes the final comparisons prove that the
  // values come from the stream and not from what was left in place.
  gestion->ViderTampon(def);
  EXPECT_EQ(s.Ident, 0u);
  EXPECT_TRUE(s.Noms.empty());
  // Writing left the position at the end of the stream; the reading has to start again from the
  // first byte.
  flux.SetPosition(0);
  gestion->LireTampon(def, f.CommeIFormatter());
  EXPECT_EQ(s.Ident, 3u);
  EXPECT_EQ(s.Noms, (std::vector<String>{u"un", u"deux"}));
  EXPECT_EQ(s.Nom.FValeurChiffree, (TBytes{1, 2, 3}));
  gestion->LibererDefinition(def);
}

TEST(NetDonnee, LaDateDUnFichierDArchive) {
  const auto chemin = nvtest::FreshFolder("archive") / "base.net";
  { std::ofstream(chemin) << "x"; }
  // The output stream above is a temporary, closed at the end of its statement, so the file is
  // complete before it is opened here.
  TFileStream flux(chemin.u16string(), fmOpenRead);
  TypeInformationsArchiveStream infos;
  infos.SetBaseDirectory(u"Bases");
  EXPECT_TRUE(infos.AvecBaseDirectory);
  EXPECT_EQ(infos.BaseDirectory, u"Bases");
  infos.SetDerniereModificationForFileStream(flux);
  EXPECT_TRUE(infos.AvecDerniereModification);
  // The upper 16 bits hold the date: years since 1980 from bit 9, the month from bit 5, then the
  // day. tm_year counts from 1900 and tm_mon from 0, hence -80 and +1. For 15 March 2024: 44 << 9
  // | 3 << 5 | 15 = 22528 + 96 + 15 = 22639. The lower half, the time of day, is not compared.
  std::time_t maintenant = std::time(nullptr);
  std::tm local{};
  localtime_r(&maintenant, &local);
  // The date of the packed form is today's.
  EXPECT_EQ(static_cast<uint32_t>(infos.DerniereModification) >> 16,
            static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday));
}
