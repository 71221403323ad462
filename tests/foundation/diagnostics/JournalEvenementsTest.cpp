#include "foundation/diagnostics/JournalEvenements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

TEST(TJournalEvenements, IdentifiantsTypesEtMessages) {
  auto journal = New<TJournalEvenementsWindows>(u"/opt/norvane/Console.exe", u"2025");
  const String source = u"Console 2025";
  EXPECT_EQ(journal->Logger().NomSource(), source);
  EXPECT_FALSE(journal->Logger().SourceEnregistree());
  journal->Ecrire(u"Application", u"Informations", u"t", u"d");
  EXPECT_TRUE(journal->Logger().SourceEnregistree());
  journal->Ecrire(u"application", u"Avertissement", u"", u"");
  journal->Ecrire(u"X", u"SuccesSecurite", u"a\tb%", u"");
  journal->Ecrire(u"X", u"EchecSecurite", u"", u"");
  journal->Ecrire(u"X", u"Anomalie", u"", u"");
  auto ev = LireJournalEvenements(source);
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].Message, u"Application\r\nt\r\nd\r\n");
  EXPECT_EQ(ev[0].Identifiant, 10u);
  EXPECT_EQ(ev[0].Type, EVENTLOG_INFORMATION_TYPE);
  EXPECT_EQ(ev[1].Message, u"application\r\n\r\n\r\n");
  EXPECT_EQ(ev[1].Identifiant, 1u);
  EXPECT_EQ(ev[1].Type, EVENTLOG_WARNING_TYPE);
  EXPECT_EQ(ev[2].Message, u"X\r\na\tb%\r\n\r\n");
  EXPECT_EQ(ev[2].Type, EVENTLOG_AUDIT_SUCCESS);
  EXPECT_EQ(ev[3].Type, EVENTLOG_AUDIT_FAILURE);
  EXPECT_EQ(ev[4].Type, EVENTLOG_ERROR_TYPE);
  EXPECT_EQ(ev[4].Categorie, 0);
}

// Another process of the user, or a damaged disk, may leave anything in the
// file: a number out of its field's range, signed or followed by other
// characters makes the record unreadable; it is never read as another number.
TEST(TJournalEvenements, UnNombreHorsDeSonChampRendLEnregistrementIllisible) {
  const String source = u"Nombres 1";
  EnsureSettingsAreaFolder(SettingsArea::EventLog);
  struct Cas {
    const char* Ligne;
    bool Lu;
  };
  const Cas cas[] = {
      {"2026-01-01T00:00:00.000Z\t4\t65535\t4294967295\tbon", true},
      {"2026-01-01T00:00:00.000Z\t65540\t0\t1\ttype trop grand", false},
      {"2026-01-01T00:00:00.000Z\t4\t70000\t1\tcategorie trop grande", false},
      {"2026-01-01T00:00:00.000Z\t4\t0\t4294967296\tidentifiant trop grand", false},
      {"2026-01-01T00:00:00.000Z\t-1\t0\t1\tsigne", false},
      {"2026-01-01T00:00:00.000Z\t 4\t0\t1\tblanc", false},
      {"2026-01-01T00:00:00.000Z\t4x\t0\t1\tsuite", false},
      {"2026-01-01T00:00:00.000Z\t\t0\t1\tvide", false},
  };
  for (const Cas& c : cas) {
    std::ofstream(FichierJournalEvenements(source), std::ios::binary | std::ios::trunc) << c.Ligne << "\n";
    const std::vector<TypeEvenementJournal> ev = LireJournalEvenements(source);
    ASSERT_EQ(ev.size(), c.Lu ? 1u : 0u) << c.Ligne;
    if (c.Lu) {
      EXPECT_EQ(ev[0].Type, 4u);
      EXPECT_EQ(ev[0].Categorie, 65535u);
      EXPECT_EQ(ev[0].Identifiant, 4294967295u);
    }
  }
}

TEST(TJournalEvenements, EcrivainsConcurrentsNeMelangentPasLesEnregistrements) {
  const String source = u"Concurrence 1";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      TEventLogger logger(u"Concurrence", u"1");
      for (int i = 0; i < 200; ++i) logger.EcrireMessageInformation(String(500, u'x'), 1, 0);
    });
  for (auto& t : threads) t.join();
  auto ev = LireJournalEvenements(source);
  ASSERT_EQ(ev.size(), 800u);
  for (const auto& e : ev) ASSERT_EQ(e.Message.size(), 500u);
}

TEST(TJournalEvenements, EchecsSilencieuxEtVisionneurQuiLeve) {
  std::string ancien = std::getenv("NORVANE_ROOT");
  std::filesystem::path fichier = nvtest::FreshFolder("racine") / "pas-un-dossier";
  std::ofstream(fichier) << "x";
  setenv("NORVANE_ROOT", fichier.c_str(), 1);
  auto journal = New<TJournalEvenementsWindows>(u"a", u"b");
  EXPECT_NO_THROW(journal->Ecrire(u"Application", u"Informations", u"t", u"d"));
  EXPECT_FALSE(journal->Logger().SourceEnregistree());
  try {
    journal->AfficherJournal();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"Impossible de lancer ", 0), 0u) << ToUtf8(e.Message());
  }
  setenv("NORVANE_ROOT", ancien.c_str(), 1);
}
