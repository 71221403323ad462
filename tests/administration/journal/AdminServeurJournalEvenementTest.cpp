// The operations journal in real files: events written, splits into archives,
// the archive list trimmed, pages read and filtered, and the failures that
// must be told rather than lose events or files.
#include "administration/journal/AdminServeurJournalEvenement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/services/ApresPremierAffichage.h"
#include "foundation/system/NVPath.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Read in binary, so the comparison is byte for byte. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ContenuJournal(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Missing parent folders are created and former content is dropped. Only the parent is created, so
// a path naming the journal's folder itself makes a plain file there, which the write failure test
// relies on.
void EcrireFichierJournal(const fs::path& p, const std::string& contenu) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << contenu;
}

String CheminTexteJournal(const fs::path& p) { return FromUtf8(p.string()); }

// A journal in `dossier`/"Journal", with the console's names and the given limits.
RefPtr<TAdminServeurJournalEvenement> OuvrirJournal(const fs::path& dossier, int32_t conserve = 500,
                                                    int32_t maxJournaux = 50, int64_t tailleMax = 512000,
                                                    StringView messageInitial = u"") {
  // The three limits go in the order events kept, journals kept, size in bytes; two of them share
  // the type int32_t, so a swap would compile.
  return New<TAdminServeurJournalEvenement>(CheminTexteJournal(dossier), messageInitial, u"Journal",
                                            kModeleArchiveJournalOperations, kNomFichierJournalOperations, conserve,
                                            maxJournaux, tailleMax);
}

// The messages of the events of a journal file, in order.
std::vector<std::string> MessagesDuFichierJournal(const fs::path& p) {
  TDomDocument document;
  // A failed load is recorded with its path but does not stop the helper, so a test expecting an
  // empty list still fails when the file is missing or unreadable.
  EXPECT_TRUE(document.ChargerFichier(CheminTexteJournal(p))) << p;
  std::vector<std::string> messages;
  for (TDomNoeud e : document.SelectionnerNoeuds(u"/ROOT/EVENTS/EVENT/MESSAGE")) messages.push_back(ToUtf8(e.Texte()));
  return messages;
}

// The path is relative because a page is the ROOT element itself, unlike the files above, which
// are searched from the document.
std::vector<std::string> MessagesDeLaPage(TDomNoeud page) {
  std::vector<std::string> messages;
  for (TDomNoeud e : page.SelectionnerNoeuds(u"EVENTS/EVENT/MESSAGE")) messages.push_back(ToUtf8(e.Texte()));
  return messages;
}

// Both bounds are included: 3 and 5 give "evenement 3", "evenement 4" and "evenement 5".
std::vector<std::string> EvenementsNumerotes(int premier, int dernier) {
  std::vector<std::string> v;
  for (int i = premier; i <= dernier; ++i) v.push_back("evenement " + std::to_string(i));
  return v;
}

// Stands in for the console's error listener. It stores the messages in order of arrival, so a
// test can check the wording and also that one failure is told once.
class TAbonneErreursEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneErreursJournal> {
 public:
  TAbonneErreursEssai() : TAvecInterfaces(true) {}
  void SurErreurJournal(StringView AMessage) override { Messages.emplace_back(AMessage); }
  std::vector<String> Messages;
};

// A journal file written by hand: `archives` entries, `evenements` events
// whose messages are `taille` characters long.
std::string JournalALaMain(const std::vector<std::string>& archives, int evenements, size_t taille = 10,
                           const char* indiceMax = nullptr) {
  // Texts are inserted without escaping, so archive names passed here must hold no XML markup
  // characters.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><JOURNAUXPRECEDENTS";
  // A null index leaves the attribute out, which differs from "0": the journal must then find the
  // highest number from the entries themselves.
  if (indiceMax) xml += std::string(" INDICEMAX=\"") + indiceMax + "\"";
  xml += ">";
  for (const std::string& a : archives) xml += "<JOURNAL>" + a + "</JOURNAL>";
  xml += "</JOURNAUXPRECEDENTS><EVENTS>";
  for (int i = 1; i <= evenements; ++i) {
    std::string message = "evenement " + std::to_string(i);
    // Messages are padded but never cut. With 1800, "evenement 1" (11 characters) receives 1789
    // "x"; with the default of 10 no message is short enough to be padded.
    if (message.size() < taille) message += std::string(taille - message.size(), 'x');
    xml += "<EVENT><CATEGORIE>HIST</CATEGORIE><STATUT>0</STATUT><MESSAGE>" + message +
           "</MESSAGE><DATE>2024-03-05T14:07:09.123+01:00</DATE></EVENT>";
  }
  return xml + "</EVENTS></ROOT>";
}

}  // namespace

// A split happens when the count reaches twice the number of events kept: with 500, event 1000
// sends the oldest 500 to an archive and leaves the newest 500.
TEST(AdminServeurJournalEvenement, LeMilliemeEvenementArchiveLesCinqCentsPremiers) {
  const fs::path dossier = nvtest::FreshFolder("journal_mille");
  auto journal = OuvrirJournal(dossier);
  const fs::path courant = dossier / "Journal" / "JournalOperations.xml";
  ASSERT_TRUE(fs::exists(courant));  // a new journal is saved at once
  // 999 is one short of 2 x 500, the last count at which no archive may exist.
  for (int i = 1; i <= 999; ++i) journal->Ecrire({u"BASE"}, 2, Format(u"evenement %d", i));
  EXPECT_FALSE(fs::exists(dossier / "Journal" / "JournalOperations_1.xml"));
  // The file is read while the journal is still open, so this also proves that events reach the
  // disk as they are written, not when the journal closes.
  EXPECT_EQ(MessagesDuFichierJournal(courant).size(), 999u);
  journal->Ecrire({u"BASE"}, 2, u"evenement 1000");

  EXPECT_EQ(MessagesDuFichierJournal(dossier / "Journal" / "JournalOperations_1.xml"), EvenementsNumerotes(1, 500));
  EXPECT_EQ(MessagesDuFichierJournal(courant), EvenementsNumerotes(501, 1000));
  TDomDocument document = TDomDocument::DepuisFichier(CheminTexteJournal(courant));
  // INDICEMAX keeps the highest archive number used, from which the next number is sought.
  EXPECT_EQ(document.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS").Attribut(u"INDICEMAX"), u"1");
  EXPECT_EQ(document.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL[1]").Texte(), u"JournalOperations_1.xml");
  // The archive holds no list of its own.
  TDomDocument archive = TDomDocument::DepuisFichier(CheminTexteJournal(dossier / "Journal" / "JournalOperations_1.xml"));
  EXPECT_FALSE(archive.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS"));
  EXPECT_EQ(journal->GetDerniereErreur(), u"");
}

// Before the console's first window a new journal is not saved yet; once it
// is painted it is, unless an event written meanwhile saved it, which stays.
TEST(AdminServeurJournalEvenement, SousAttentePremierAffichageLeNouveauJournalEstSauveApres) {
  for (const bool evenement : {false, true}) {
    SCOPED_TRACE(evenement ? "un événement avant le premier affichage" : "sans événement");
    const fs::path dossier = nvtest::FreshFolder("journal_premier_affichage");
    const fs::path courant = dossier / "Journal" / "JournalOperations.xml";
    // The wait must be open before the journal is created, since creation is when the first save
    // is either done or put off.
    OuvrirAttentePremierAffichage();
    auto journal = OuvrirJournal(dossier);
    if (evenement) journal->Ecrire({u"BASE"}, 2, u"avant");
    // Without an event nothing is on disk yet; with one, writing it saves the file in spite of the
    // wait.
    EXPECT_EQ(fs::exists(courant), evenement);
    TerminerAttentePremierAffichage();
    ASSERT_TRUE(fs::exists(courant));
    // In the second pass this shows that ending the wait does not replace the saved event with an
    // empty journal.
    EXPECT_EQ(MessagesDuFichierJournal(courant), evenement ? std::vector<std::string>{"avant"} : std::vector<std::string>{});
  }
}

TEST(AdminServeurJournalEvenement, UnEvenementEstCompletEtDate) {
  const fs::path dossier = nvtest::FreshFolder("journal_evenement");
  // The initial message becomes an event of its own, with category HIST and status 0, so the event
  // written next is the second one.
  auto journal = OuvrirJournal(dossier, 500, 50, 512000, u"Démarrage");
  // The space after \x01 is needed: a hexadecimal escape takes in all the hex digits that follow,
  // and the "f" of "fin" is one.
  journal->Ecrire({u"BASE", u"TRACE"}, 2, u"  Échec de \"connexion\" <tcp> & \x01 fin ");

  TDomDocument document = TDomDocument::DepuisFichier(journal->GetCheminFichier());
  const std::vector<TDomNoeud> evenements = document.SelectionnerNoeuds(u"/ROOT/EVENTS/EVENT");
  ASSERT_EQ(evenements.size(), 2u);
  EXPECT_EQ(evenements[0].SelectionnerNoeud(u"CATEGORIE").Texte(), u"HIST");
  EXPECT_EQ(evenements[0].SelectionnerNoeud(u"STATUT").Texte(), u"0");
  EXPECT_EQ(evenements[0].SelectionnerNoeud(u"MESSAGE").Texte(), u"Démarrage");
  std::vector<String> noms;
  for (TDomNoeud e : evenements[1].Enfants()) noms.push_back(e.Nom());
  // Two categories give two CATEGORIE elements rather than one joined text, and the order of the
  // children is part of the format.
  EXPECT_EQ(noms, (std::vector<String>{u"CATEGORIE", u"CATEGORIE", u"STATUT", u"MESSAGE", u"DATE"}));
  // The text XML cannot carry is replaced, the rest kept exactly.
  EXPECT_EQ(evenements[1].SelectionnerNoeud(u"MESSAGE").Texte(), u"  Échec de \"connexion\" <tcp> & \uFFFD fin ");
  const String date = evenements[1].SelectionnerNoeud(u"DATE").Texte();
  // The moment is not known, so only the shape is checked: 23 characters up to the milliseconds,
  // then "Z" (24 in all) or an offset such as "+01:00" (29).
  EXPECT_EQ(date.size() == 24 || date.size() == 29, true) << ToUtf8(date);
  EXPECT_EQ(date[10], u'T');
  EXPECT_EQ(date[19], u'.');
  EXPECT_EQ(journal->EncadrerMotCle(u"mot"), u"<*mot*>");
}

// One instant is formatted under four time zones. TZ belongs to the whole process, so its former
// value is put back at the end for the tests that follow.
TEST(AdminServeurJournalEvenement, FormatDeLaDate) {
  const char* ancien = std::getenv("TZ");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string sauve = ancien ? ancien : "";
  struct Cas {
    const char* tz;
    const char16_t* attendu;
  };
  // POSIX signs run opposite to ISO ones: "CET-1" is one hour ahead of UTC and is written
  // "+01:00". The instant is 13:07:09 UTC, so "NST+3:30" gives 09:37:09 and "IST-5:30" gives
  // 18:37:09. The half hours check that minutes are kept in the offset.
  const Cas cas[] = {{"CET-1", u"2024-03-05T14:07:09.123+01:00"},
                     {"UTC0", u"2024-03-05T13:07:09.123Z"},
                     {"NST+3:30", u"2024-03-05T09:37:09.123-03:30"},
                     {"IST-5:30", u"2024-03-05T18:37:09.123+05:30"}};
  for (const Cas& c : cas) {
    setenv("TZ", c.tz, 1);
    // Makes the C library read TZ again; setenv alone need not change the zone used by local time
    // functions.
    tzset();
    EXPECT_EQ(DateJournalOperations(1709644029, 123), String(c.attendu)) << c.tz;
  }
  // A variable that was not set is removed rather than set to an empty text, which is a different
  // state.
  if (ancien)
    setenv("TZ", sauve.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(AdminServeurJournalEvenement, UnFichierTropGrosSeCoupeEnDeux) {
  const fs::path dossier = nvtest::FreshFolder("journal_taille");
  const fs::path courant = dossier / "Journal" / "JournalOperations.xml";
  // 300 messages of 1800 characters make 540000 bytes, above the limit of 512000, while 300 events
  // stay far below the 1000 that would split by count. Only the size can cause this split.
  EcrireFichierJournal(courant, JournalALaMain({}, 300, 1800, "0"));
  // Checks the premise: with a smaller file the test would no longer exercise the size limit.
  ASSERT_GE(fs::file_size(courant), 512000u);
  auto journal = OuvrirJournal(dossier);
  journal->Ecrire({u"HIST"}, 0, u"evenement 301");
  const std::vector<std::string> archive = MessagesDuFichierJournal(dossier / "Journal" / "JournalOperations_1.xml");
  const std::vector<std::string> reste = MessagesDuFichierJournal(courant);
  // A split by size halves the events instead of keeping 500. Halving 300 and then adding one, or
  // halving 301 with the odd one staying, both give 150 and 151, so these counts do not tell at
  // which moment the cut is made.
  EXPECT_EQ(archive.size(), 150u);
  EXPECT_EQ(reste.size(), 151u);
  EXPECT_EQ(reste.back(), "evenement 301");
  // The "x" after the 1 is the padding; it tells event 1 from events 10 or 100.
  EXPECT_EQ(archive.front().substr(0, 12), "evenement 1x");
}

TEST(AdminServeurJournalEvenement, UneArchiveNeRemplaceJamaisUnFichier) {
  const fs::path dossier = nvtest::FreshFolder("journal_existant");
  const fs::path etranger = dossier / "Journal" / "JournalOperations_1.xml";
  // The file takes the first archive number without being in the journal's list, so only a look at
  // the disk can reveal it.
  EcrireFichierJournal(etranger, "ne pas toucher");
  // With 3 events kept, the split comes at the sixth event.
  auto journal = OuvrirJournal(dossier, 3);
  for (int i = 1; i <= 6; ++i) journal->Ecrire({u"HIST"}, 0, Format(u"evenement %d", i));
  EXPECT_EQ(ContenuJournal(etranger), "ne pas toucher");
  EXPECT_EQ(MessagesDuFichierJournal(dossier / "Journal" / "JournalOperations_2.xml"), EvenementsNumerotes(1, 3));
  TDomDocument document = TDomDocument::DepuisFichier(journal->GetCheminFichier());
  // The index follows the number really used, 2, and not the number of archives, which is 1.
  EXPECT_EQ(document.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS").Attribut(u"INDICEMAX"), u"2");
  EXPECT_EQ(document.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL").Texte(), u"JournalOperations_2.xml");

  // No free number at all: the split is told and the events stay.
  const fs::path dossierPlein = nvtest::FreshFolder("journal_plein");
  // 2147483647 is the largest int32_t. Starting from 2147483646 leaves a single number to try, and
  // the file written next occupies it.
  EcrireFichierJournal(dossierPlein / "Journal" / "JournalOperations.xml",
                       JournalALaMain({}, 0, 10, "2147483646"));
  EcrireFichierJournal(dossierPlein / "Journal" / "JournalOperations_2147483647.xml", "occupé");
  // With one event kept, the second event already asks for a split.
  auto plein = OuvrirJournal(dossierPlein, 1);
  auto abonne = New<TAbonneErreursEssai>();
  plein->SetAbonneErreurs(abonne.get());
  plein->Ecrire({u"HIST"}, 0, u"evenement 1");
  plein->Ecrire({u"HIST"}, 0, u"evenement 2");
  // Fatal on purpose: the next line calls back(), which is undefined on an empty vector.
  ASSERT_FALSE(abonne->Messages.empty());
  EXPECT_NE(abonne->Messages.back().find(u"n'ont pas pu être archivés"), String::npos);
  // The failed split does not prevent the save: both events are in the current file, beyond the
  // usual limit.
  EXPECT_EQ(MessagesDuFichierJournal(dossierPlein / "Journal" / "JournalOperations.xml"), EvenementsNumerotes(1, 2));
  EXPECT_EQ(ContenuJournal(dossierPlein / "Journal" / "JournalOperations_2147483647.xml"), "occupé");
}

TEST(AdminServeurJournalEvenement, UneEcritureImpossibleEstSignaleeEtRattrapee) {
  const fs::path dossier = nvtest::FreshFolder("journal_echec");
  auto journal = OuvrirJournal(dossier);
  auto abonne = New<TAbonneErreursEssai>();
  journal->SetAbonneErreurs(abonne.get());
  journal->Ecrire({u"HIST"}, 0, u"evenement 1");
  // The journal's folder becomes a plain file: no one, root included, writes there.
  fs::remove_all(dossier / "Journal");
  // The path is the former folder itself, so an empty plain file takes its name and the journal
  // can neither create nor open a file below it.
  EcrireFichierJournal(dossier / "Journal", "");
  journal->Ecrire({u"HIST"}, 0, u"evenement 2");
  ASSERT_EQ(abonne->Messages.size(), 1u);
  EXPECT_NE(abonne->Messages[0].find(u"Le journal des opérations n'a pas pu être enregistré"), String::npos);
  // The text given to the listener is also kept as the last error, for callers that have no
  // listener.
  EXPECT_EQ(journal->GetDerniereErreur(), abonne->Messages[0]);
  // The event was kept: the next save that succeeds writes it.
  fs::remove(dossier / "Journal");
  // The test does not recreate the folder, so the journal has to. All three events are expected
  // although the file holding event 1 was deleted: a save writes the whole journal from memory,
  // not just the new event.
  journal->Ecrire({u"HIST"}, 0, u"evenement 3");
  EXPECT_EQ(MessagesDuFichierJournal(dossier / "Journal" / "JournalOperations.xml"), EvenementsNumerotes(1, 3));
  // A successful save clears the last error, and the listener is not called for it: the count of
  // messages stays at one.
  EXPECT_EQ(journal->GetDerniereErreur(), u"");
  EXPECT_EQ(abonne->Messages.size(), 1u);
}

// A file that cannot serve as a journal is renamed with its bytes intact and a new journal starts
// in its place.
TEST(AdminServeurJournalEvenement, UnFichierIllisibleEstMisDeCote) {
  struct Cas {
    const char* nom;
    std::string contenu;
  };
  // Only the first case fails to parse as XML. The others are well formed but refused for their
  // content: another root, no EVENTS element, or a document type declaration.
  const Cas cas[] = {{"pas_xml", "ceci n'est pas du XML <"},
                     {"autre_racine", "<?xml version=\"1.0\"?><AUTRE><EVENTS/></AUTRE>"},
                     {"sans_events", "<?xml version=\"1.0\"?><ROOT><JOURNAUXPRECEDENTS/></ROOT>"},
                     {"dtd", "<?xml version=\"1.0\"?><!DOCTYPE ROOT [<!ENTITY e \"x\">]><ROOT><EVENTS/></ROOT>"}};
  for (const Cas& c : cas) {
    const fs::path dossier = nvtest::FreshFolder(std::string("journal_illisible_") + c.nom);
    const fs::path courant = dossier / "Journal" / "JournalOperations.xml";
    EcrireFichierJournal(courant, c.contenu);
    // Occupies the first name for files set aside, so the new one must go to "corrompu_2" and
    // leave this one unchanged.
    EcrireFichierJournal(dossier / "Journal" / "JournalOperations.corrompu.xml", "plus ancien");
    auto journal = OuvrirJournal(dossier);
    EXPECT_EQ(ContenuJournal(dossier / "Journal" / "JournalOperations.corrompu_2.xml"), c.contenu) << c.nom;
    EXPECT_EQ(ContenuJournal(dossier / "Journal" / "JournalOperations.corrompu.xml"), "plus ancien") << c.nom;
    // The trouble arises while opening, before a listener can be attached, so the last error is
    // where it can be read.
    EXPECT_NE(journal->GetDerniereErreur().find(u"était illisible"), String::npos) << c.nom;
    journal->Ecrire({u"HIST"}, 0, u"evenement 1");
    EXPECT_EQ(MessagesDuFichierJournal(courant), EvenementsNumerotes(1, 1)) << c.nom;
  }
}

TEST(AdminServeurJournalEvenement, LaListeDesArchivesEstBornee) {
  const fs::path dossier = nvtest::FreshFolder("journal_liste");
  const fs::path journalDossier = dossier / "Journal";
  std::vector<std::string> archives;
  // Entries are listed from newest to oldest, the order the journal keeps, so trimming takes from
  // the end.
  for (int i = 60; i >= 1; --i) {
    archives.push_back("JournalOperations_" + std::to_string(i) + ".xml");
    EcrireFichierJournal(journalDossier / archives.back(), JournalALaMain({}, 1));
  }
  // An entry naming a file outside the journal's folder deletes nothing.
  EcrireFichierJournal(dossier / "dehors.xml", "dehors");
  archives.push_back("../dehors.xml");
  EcrireFichierJournal(journalDossier / "notes.txt", "notes");  // nor one that is not an archive
  archives.push_back("notes.txt");
  // The list holds 62 entries: 60 archives, then the two foreign names at the end, where they are
  // certain to be trimmed.
  EcrireFichierJournal(journalDossier / "JournalOperations.xml", JournalALaMain(archives, 2));
  // Opening is enough to trim the list and save it; no event is written in this test.
  auto journal = OuvrirJournal(dossier);
  TDomDocument document = TDomDocument::DepuisFichier(journal->GetCheminFichier());
  const std::vector<TDomNoeud> entrees = document.SelectionnerNoeuds(u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL");
  // 49 entries and the current journal make the 50 allowed. Numbers 60 down to 12 stay; the 13
  // entries dropped are archives 11 to 1 and the two foreign names.
  ASSERT_EQ(entrees.size(), 49u);
  EXPECT_EQ(entrees.front().Texte(), u"JournalOperations_60.xml");
  EXPECT_EQ(entrees.back().Texte(), u"JournalOperations_12.xml");
  for (int i = 1; i <= 11; ++i) EXPECT_FALSE(fs::exists(journalDossier / ("JournalOperations_" + std::to_string(i) + ".xml"))) << i;
  EXPECT_TRUE(fs::exists(journalDossier / "JournalOperations_12.xml"));
  // Both entries left the list, yet their files remain: removal from the list deletes a file only
  // when it is an archive in the journal's own folder.
  EXPECT_EQ(ContenuJournal(dossier / "dehors.xml"), "dehors");
  EXPECT_EQ(ContenuJournal(journalDossier / "notes.txt"), "notes");
  // "INDICEMAX" was missing: the highest number of the entries read.
  EXPECT_EQ(document.SelectionnerNoeud(u"/ROOT/JOURNAUXPRECEDENTS").Attribut(u"INDICEMAX"), u"60");
}

TEST(AdminServeurJournalEvenement, PagesEtCategories) {
  const fs::path dossier = nvtest::FreshFolder("journal_pages");
  // With 2 events kept, the split comes at the fourth event, leaving 3 and 4 in the current file
  // before 5 is added.
  auto journal = OuvrirJournal(dossier, 2);
  journal->Ecrire({u"HIST"}, 0, u"evenement 1");
  journal->Ecrire({u"abc"}, 0, u"evenement 2");
  journal->Ecrire({u"BASE"}, 2, u"evenement 3");
  journal->Ecrire({u"TRACE", u"HIST"}, 2, u"evenement 4");  // the split: 1 and 2 archived
  journal->Ecrire({u"BASE"}, 2, u"evenement 5");

  // Page 0 is the current file and page 1 the newest archive. No category means no filter.
  // "Précédent" points to more recent events and "suivant" to older ones, hence false and true
  // here.
  TDomNoeud page = journal->GetJournal({}, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(page.Nom(), u"ROOT");
  EXPECT_EQ(page.SelectionnerNoeud(u"JOURNALPRECEDENT").Texte(), u"false");
  EXPECT_EQ(page.SelectionnerNoeud(u"JOURNALSUIVANT").Texte(), u"true");
  EXPECT_EQ(MessagesDeLaPage(page), EvenementsNumerotes(3, 5));

  // An event is kept if it has one of the categories asked for. "a/b.c" finds the event of
  // category "abc", so the punctuation is ignored in the comparison.
  page = journal->GetJournal({u"HIST", u"a/b.c"}, 1);
  ASSERT_TRUE(page);
  EXPECT_EQ(page.SelectionnerNoeud(u"JOURNALPRECEDENT").Texte(), u"true");
  EXPECT_EQ(page.SelectionnerNoeud(u"JOURNALSUIVANT").Texte(), u"false");
  EXPECT_EQ(MessagesDeLaPage(page), EvenementsNumerotes(1, 2));
  // Quotes and XPath signs in a category must not alter the selection: only event 4 has HIST on
  // this page, and it has it as its second category.
  EXPECT_EQ(MessagesDeLaPage(journal->GetJournal({u"HIST", u"\"]|//*[\""}, 0)), EvenementsNumerotes(4, 4));
  // There is one archive, so 1 is the last page; a number beyond it or below zero gives an empty
  // node.
  EXPECT_FALSE(journal->GetJournal({}, 2));
  EXPECT_FALSE(journal->GetJournal({}, -1));

  const String xml = journal->GetJournalXml({u"BASE"}, 0);
  TDomDocument relu = TDomDocument::DepuisXml(xml);
  EXPECT_EQ(relu.SelectionnerNoeuds(u"/ROOT/EVENTS/EVENT").size(), 2u);
  TDomDocument source = journal->GetDocumentJournal({u"TRACE"}, 0);
  EXPECT_EQ(MessagesDeLaPage(source.Racine()), EvenementsNumerotes(4, 4));
  // For a page that does not exist, the text form is an empty string and the document form has no
  // root.
  EXPECT_EQ(journal->GetJournalXml({}, 5), u"");
  EXPECT_FALSE(journal->GetDocumentJournal({}, 5).Racine());

  // The newest archive deleted by hand: no page 1, and page 0 has no next.
  fs::remove(dossier / "Journal" / "JournalOperations_1.xml");
  EXPECT_FALSE(journal->GetJournal({}, 1));
  EXPECT_EQ(journal->GetJournal({}, 0).SelectionnerNoeud(u"JOURNALSUIVANT").Texte(), u"false");
}

TEST(AdminServeurJournalEvenement, EvenementAvecObjetEtComplements) {
  RecenserResultatsEnvoiMailServeur();
  const fs::path dossier = nvtest::FreshFolder("journal_objet");
  auto journal = OuvrirJournal(dossier);

  // Receives the event's node and its message by reference, so it can both add elements and change
  // the text that will be recorded.
  class TCompleteurEssai : public TAvecInterfaces<TObjetInterfacable, ICompleteurEvenementJournal> {
   public:
    TCompleteurEssai() : TAvecInterfaces(true) {}
    void Completer(TDomNoeud AEvenement, String& AMessage) override {
      TXMLUtils::AjouterNoeudTexte(AEvenement, u"POSTE", u"PC-12");
      AMessage = u"[PC-12] " + AMessage;
    }
  };
  // The temporary reference ends with this statement, so the journal has to hold its own for the
  // later call.
  journal->SetCompleteurEvenement(New<TCompleteurEssai>().get());

  auto resultat = New<TResultatEnvoiCourrier>();
  resultat->SetNbSucces(3);
  // The object gives the event its fields and its message text; the caller supplies only the
  // categories and the status.
  journal->EcrireObjet({u"MAIL"}, 1, QueryRef<IFSSerialisableXml>(resultat->InterfaceDeBase()).get());

  TDomDocument document = TDomDocument::DepuisFichier(journal->GetCheminFichier());
  TDomNoeud evenement = document.SelectionnerNoeud(u"/ROOT/EVENTS/EVENT");
  ASSERT_TRUE(evenement);
  EXPECT_EQ(evenement.Attribut(u"metainfo"), u"TRESULTATENVOICOURRIER");
  std::vector<String> noms;
  for (TDomNoeud e : evenement.Enfants()) noms.push_back(e.Nom());
  // Guards the index noms.size() - 5 below, which would wrap round with fewer than five children.
  ASSERT_GE(noms.size(), 5u);
  EXPECT_EQ(noms[0], u"NbSucces");
  EXPECT_EQ(evenement.SelectionnerNoeud(u"NbSucces").Texte(), u"3");
  // The last five children are POSTE, CATEGORIE, STATUT, MESSAGE and DATE: the object's own fields
  // come first, then the added element, then the usual ones.
  EXPECT_EQ(noms[noms.size() - 5], u"POSTE");
  EXPECT_EQ(evenement.SelectionnerNoeud(u"MESSAGE").Texte(),
            u"[PC-12] " + QueryRef<IEvenementJournal>(resultat->InterfaceDeBase())->TexteJournal());
  // The event element can be read back as an object despite the journal's extra children, so their
  // names and place matter to the serialisation.
  auto relu = TFSSerialisationXml::DeserialiserDepuisXml(evenement);
  ASSERT_TRUE(relu);

  // Returns XML naming the file received and the first descriptor, which shows that both reach the
  // extractor. An empty descriptor list would make at(0) throw.
  class TExtracteurEssai : public TAvecInterfaces<TObjetInterfacable, IExtracteurJournal> {
   public:
    TExtracteurEssai() : TAvecInterfaces(true) {}
    String Extraire(StringView ACheminFichier, const std::vector<String>& ADescripteur) override {
      return u"<EXTRAIT fichier=\"" + String(ExtraireNomFichier(ACheminFichier)) + u"\">" + ADescripteur.at(0) +
             u"</EXTRAIT>";
    }
  };
  // Without an extractor, extraction gives an empty text and a document with no root rather than
  // an error.
  EXPECT_EQ(journal->GetExtractionJournal({u"x"}), u"");
  EXPECT_FALSE(journal->GetDocumentExtractionJournal({u"x"}).Racine());
  journal->SetExtracteur(New<TExtracteurEssai>().get());
  EXPECT_EQ(journal->GetExtractionJournal({u"x"}), u"<EXTRAIT fichier=\"JournalOperations.xml\">x</EXTRAIT>");
  EXPECT_EQ(journal->GetDocumentExtractionJournal({u"y"}).Racine().Texte(), u"y");
}

// The journal is used here through its interface alone, with the names and limits chosen by the
// factory rather than by the test.
TEST(AdminServeurJournalEvenement, LaFabriqueEtLeDossierDeDonnees) {
  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                  TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
  auto dossiers = New<TDossierSpecial>(information.get());
  auto fabrique = New<TFabriqueAdminJournalEvenement>();
  RefPtr<IAdminJournalEvenement> journal = fabrique->Creer(dossiers.get());
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->GetCheminFichier(),
            TPath::Combine({dossiers->GetDossierDonnees(), u"Journaux", u"JournalOperations", u"JournalOperations.xml"}));
  journal->Ecrire({u"HIST"}, 0, u"evenement 1");
  // Reading the event back from that path shows that the journal creates the missing folders below
  // the data folder.
  EXPECT_EQ(MessagesDuFichierJournal(ToUtf8(journal->GetCheminFichier())), EvenementsNumerotes(1, 1));
}
