#include "foundation/diagnostics/Traces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "foundation/system/NVPath.h"
#include "platform/system/Registry.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
std::string Lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
String Chemin(const fs::path& p) { return CheminDepuisNatif(p.string()); }
}  // namespace

TEST(TCustomTraceur, IndentationSignatureNumerosEtAjout) {
  fs::path fichier = nvtest::FreshFolder("traceur") / "t.log";
  {
    TCustomTraceur t(Chemin(fichier));
    t.SetIndentation(2);
    t.SetTailleIndent(3);
    EXPECT_EQ(t.TracerChaine(u"a\r\nb"), u"      a\r\n      b\r\n");
    EXPECT_EQ(t.TracerChaine(u""), u"");
    EXPECT_EQ(t.LigneCourante(), 1);
  }
  EXPECT_EQ(Lire(fichier), "\xEF\xBB\xBF      a\r\n      b\r\n");
  {
    TCustomTraceur t(Chemin(fichier));
    t.SetAvecNumerosDeLigne(true);
    EXPECT_EQ(t.TracerAttribut(u"clé", u"v"), u"[     1 ] clé = v\r\n");
  }
  EXPECT_EQ(Lire(fichier), "\xEF\xBB\xBF      a\r\n      b\r\n[     1 ] cl\xC3\xA9 = v\r\n");
}

TEST(TCustomTraceur, BornesEtMemoire) {
  TCustomTraceur t(u"");
  t.SetTailleIndent(0);
  EXPECT_EQ(t.TailleIndent(), 1);
  t.SetTailleIndent(20);
  EXPECT_EQ(t.TailleIndent(), 8);
  t.SetIndentation(-4);
  EXPECT_EQ(t.Indentation(), 0);
  t.TracerChaine(u"x");
  EXPECT_EQ(t.Stream()->Size(), 6);  // signature, x, CR LF
  t.SetStream(nullptr);
  EXPECT_EQ(t.TracerChaine(u"y"), u"y\r\n");
  EXPECT_EQ(t.LigneCourante(), 2);
  // A file that cannot be opened falls back to memory.
  TCustomTraceur m(Chemin(nvtest::FreshFolder("absent") / "non" / "la" / "t.log"));
  EXPECT_EQ(m.TracerChaine(u"z"), u"z\r\n");
}

TEST(TTraceSimple, NiveauxDatesControleEtDossiers) {
  fs::path fichier = nvtest::FreshFolder("simple") / "Debug" / "Sous" / "Etats.traces";
  {
    TTraceSimple trace(u"Etats", Chemin(fichier), true, 2, true);
    EXPECT_EQ(TTraceSimple::Trouver(u"Etats"), &trace);
    EXPECT_EQ(TTraceSimple::Trouver(u"etats"), nullptr);
    trace.Tracer(u"niveau 0", 0);
    trace.Tracer(u"niveau 1", 1);
    TTraceSimple::Activer(u"Etats", 3);
    TTraceSimple::Activer(u"Etats", 3);
    TTraceSimple::Tracer(u"Etats", u"niveau 3", 3);
    trace.Indenter();
    trace.FormatterEtTracer(u"n=%d", {4}, 4);
    trace.FormatterEtTracer(u"n=%d", {2}, 2);
    trace.Desindenter();
    trace.Desindenter();
    EXPECT_EQ(trace.NiveauIndentation(), 0);
  }
  EXPECT_EQ(TTraceSimple::Trouver(u"Etats"), nullptr);
  std::string contenu = Lire(fichier);
  std::regex ligne(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} : (.*)\r\n)");
  std::vector<std::string> textes;
  for (std::sregex_iterator it(contenu.begin(), contenu.end(), ligne), fin; it != fin; ++it)
    textes.push_back((*it)[1]);
  EXPECT_EQ(textes, (std::vector<std::string>{"niveau 0", "Trace activ\xC3\xA9" "e (3).", "niveau 3", "  n=2",
                                              "Trace d\xC3\xA9sactiv\xC3\xA9" "e."}));
  EXPECT_EQ(contenu.substr(0, 3) == "\xEF\xBB\xBF", false);
}

TEST(TTraceSimple, SansDateEtDestructionFinale) {
  fs::path fichier = nvtest::FreshFolder("sansdate") / "s.traces";
  auto* trace = new TTraceSimple(u"S", Chemin(fichier), false, 1, false);
  trace->Activer(1);
  trace->Tracer(u"x", 1);
  trace->Indenter();
  trace->Desindenter();
  EXPECT_EQ(Lire(fichier), "x\r\n");
  TTraceSimple::Effacer(u"S");
  EXPECT_FALSE(fs::exists(fichier));
  TTraceSimple::DetruireTout();
  EXPECT_EQ(TTraceSimple::NombreTraces(), 0u);
}

TEST(TTraceSimple, NiveauLuDansLeRegistre) {
  EXPECT_EQ(NiveauTraceRegistre(u"EtatsServeur"), 0);
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, CleRegistreTraces, u"EtatsServeur", 2), ERROR_SUCCESS);
  EXPECT_EQ(NiveauTraceRegistre(u"EtatsServeur"), 2);
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, CleRegistreTraces, u"Texte", u"3"), ERROR_SUCCESS);
  EXPECT_EQ(NiveauTraceRegistre(u"Texte", 7), 7);
}
