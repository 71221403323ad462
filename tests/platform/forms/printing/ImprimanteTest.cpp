// The printer object over the virtual printer: the printers listed, the
// device capabilities and papers, a job of pages 2 to 3 of five read back
// from its journal and its PDF, the device mode unchanged by the job, and
// the paths without printer or outside a job.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinterInfo>
#include <cstring>

#include "platform/system/Registry.h"
#include "tests/platform/forms/printing/EssaiImpression.h"

using namespace forms;
using namespace essai_impression;

namespace {

// Job 7 is read from impression-0007.json. A file that cannot be opened or parsed gives an empty
// object, so the caller's checks fail on missing values instead of crashing.
QJsonObject JournalImpression(int numero) {
  char nom[40];
  std::snprintf(nom, sizeof nom, "impression-%04d.json", numero);
  QFile f(QString::fromStdString((Racine() / "impressions" / nom).string()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The number of the last job of the folder (0: none yet); the tests of one
// process share the settings root.
int DernierNumero() {
  int dernier = 0;
  std::error_code ec;
  // The error_code form does not throw when the folder does not exist yet: the loop is skipped and
  // the result stays 0.
  for (const auto& e : std::filesystem::directory_iterator(Racine() / "impressions", ec)) {
    const std::string nom = e.path().filename().string();
    // Only journals count, not the PDFs beside them. The prefix is 11 characters long and atoi
    // stops at the dot, so "impression-0012.json" gives 12.
    if (nom.rfind("impression-", 0) == 0 && e.path().extension() == ".json")
      dernier = std::max(dernier, std::atoi(nom.c_str() + 11));
  }
  return dernier;
}

// -1 marks a document qpdf could not read, which no page count can be confused with.
int PagesPdf(const std::filesystem::path& fichier) {
  LecturePdf pdf(Lire(fichier));
  return pdf.Lue() ? pdf.Pages() : -1;
}

}  // namespace

TEST(Imprimante, LesImprimantesVirtuellesSontListeesAvecLeursPapiers) {
  // Must come before the TPrinter is made. Semicolons separate printers and commas their paper
  // codes; the blanks around the second name are not part of it.
  ImprimantesVirtuelles("Bureau=9,8,11; Atelier = 1,5,77");
  TPrinter p;
  ASSERT_EQ(p.Printers(), (std::vector<String>{u"Bureau", u"Atelier"}));
  EXPECT_EQ(p.PrinterIndex(), 0);

  int16_t codes[8] = {};
  // The result is the number of papers, and the codes fill the caller's array in the order of the
  // description. The array must be large enough, as its size is not passed.
  ASSERT_EQ(p.Capabilities(u"Bureau", DC_PAPERS, codes), 3);
  EXPECT_EQ(codes[0], DMPAPER_A4);
  EXPECT_EQ(codes[1], DMPAPER_A3);
  EXPECT_EQ(codes[2], DMPAPER_A5);
  // Each paper name takes a slot of 64 characters, so the array has one row per name with room to
  // spare.
  char16_t noms[3][64];
  ASSERT_EQ(p.Capabilities(u"Atelier", DC_PAPERNAMES, noms), 2);  // 77 is no paper of the table
  EXPECT_EQ(String(noms[0]), u"Letter");
  EXPECT_EQ(String(noms[1]), u"Legal");
  EXPECT_EQ(p.Capabilities(u"Inconnue", DC_PAPERS, nullptr), -1);

  // The page at 600 DPI, the paper of the device mode; landscape swaps it.
  const HDC dc = p.Handle();
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  // Paper sizes are in tenths of a millimetre and an inch is 254 of them: 2100 x 600 / 254 is
  // 4960.6, which MulDiv rounds to 4961. The same formula gives the other sizes in these tests.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(2100, 600, 254));
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), MulDiv(2970, 600, 254));
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
  // There is no unprintable margin, so the page is as wide as the sheet.
  EXPECT_EQ(p.PageWidth(), MulDiv(2100, 600, 254));
  p.SetOrientation(poLandscape);
  EXPECT_EQ(p.Orientation(), poLandscape);
  EXPECT_EQ(p.PageWidth(), MulDiv(2970, 600, 254));
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALHEIGHT), MulDiv(2100, 600, 254));

  // The second printer: its own device mode (Letter by default).
  p.SetPrinterIndex(1);
  String device, driver, port;
  HGLOBAL mode = 0;
  p.GetPrinter(device, driver, port, mode);
  EXPECT_EQ(device, u"Atelier");
  // The pointer holds until GlobalUnlock, so the fields are read before it.
  const auto* m = static_cast<const TDevMode*>(GlobalLock(mode));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(DevModeDeviceName(*m), u"Atelier");
  EXPECT_EQ(m->dmSize, sizeof(TDevMode));
  GlobalUnlock(mode);
  EXPECT_THROW(p.SetPrinterIndex(2), EPrinter);
  // -1 selects the default printer, here the first; 2 is refused because the list ends at 1.
  p.SetPrinterIndex(-1);
  EXPECT_EQ(p.PrinterIndex(), 0);
}

TEST(Imprimante, LesPages2A3DeCinqDonnentDeuxFeuillesAuxReglagesDuModeDePeripherique) {
  ImprimantesVirtuelles("Bureau=9,8");
  TPrinter p;
  String device, driver, port;
  HGLOBAL handle = 0;
  p.GetPrinter(device, driver, port, handle);
  auto* mode = static_cast<TDevMode*>(GlobalLock(handle));
  ASSERT_NE(mode, nullptr);
  // The mode is edited in place through the handle and never handed back with SetPrinter. The
  // checks on Copies and on the page width show that the printer reads this same memory.
  mode->dmCopies = 3;
  mode->dmCollate = DMCOLLATE_TRUE;
  mode->dmPaperSize = DMPAPER_A3;
  mode->dmFields |= DM_COPIES | DM_COLLATE | DM_PAPERSIZE;
  TDevMode avant;
  // A raw copy of the bytes, padding included, because the comparison at the end uses memcmp.
  std::memcpy(&avant, mode, sizeof avant);
  GlobalUnlock(handle);
  EXPECT_EQ(p.Copies(), 3);
  // The page follows the device mode's paper (A3).
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALWIDTH), MulDiv(2970, 600, 254));

  std::vector<std::unique_ptr<TMetafile>> pages;
  for (int n = 1; n <= 5; ++n)
    pages.push_back(PageTexte(p.Handle(), u"Page " + String(1, static_cast<char16_t>(u'0' + n)), 600, 600, 100));
  p.SetTitle(u"Relevé de l'atelier");
  // Taken before BeginDoc: the next job uses the number after the last journal, and reading it
  // later could count the job itself.
  const int numero = DernierNumero() + 1;
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  for (int n = 2; n <= 3; ++n) {
    p.Canvas().Draw(0, 0, pages[static_cast<size_t>(n - 1)].get());
    // BeginDoc already opens the first sheet, so NewPage goes only between pages; calling it after
    // page 3 would add an empty third sheet.
    if (n < 3) p.NewPage();
  }
  // Counts the sheets of this job, not the pages of the source: page 3 of five is sheet 2.
  EXPECT_EQ(p.PageNumber(), 2);
  p.EndDoc();
  EXPECT_FALSE(p.Printing());
  EXPECT_FALSE(p.Aborted());

  const QJsonObject journal = JournalImpression(numero);
  EXPECT_EQ(journal[QStringLiteral("imprimante")].toString(), QStringLiteral("Bureau"));
  EXPECT_EQ(journal[QStringLiteral("etat")].toString(), QStringLiteral("imprimee"));
  const QJsonArray feuilles = journal[QStringLiteral("feuilles")].toArray();
  ASSERT_EQ(feuilles.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QJsonObject f = feuilles[i].toObject();
    EXPECT_EQ(f[QStringLiteral("numero")].toInt(), i + 1);
    EXPECT_EQ(f[QStringLiteral("titre")].toString(), QStringLiteral("Relevé de l'atelier"));
    EXPECT_EQ(f[QStringLiteral("copies")].toInt(), 3);
    EXPECT_TRUE(f[QStringLiteral("assemblees")].toBool());
    EXPECT_EQ(f[QStringLiteral("papier")].toInt(), DMPAPER_A3);
    EXPECT_EQ(f[QStringLiteral("nomPapier")].toString(), QStringLiteral("A3"));
    EXPECT_EQ(f[QStringLiteral("orientation")].toString(), QStringLiteral("portrait"));
  }
  const std::filesystem::path pdf = Racine() / "impressions" / journal[QStringLiteral("fichier")].toString().toStdString();
  EXPECT_EQ(PagesPdf(pdf), 2);

  // The device mode reads back unchanged.
  HGLOBAL apres = 0;
  p.GetPrinter(device, driver, port, apres);
  // The same handle comes back, so code that kept it still sees the current mode after a job.
  EXPECT_EQ(apres, handle);
  EXPECT_EQ(std::memcmp(GlobalLock(apres), &avant, sizeof avant), 0);
  GlobalUnlock(apres);

  // A second job gets the next file.
  p.BeginDoc();
  p.EndDoc();
  // Nothing was drawn, yet the job has one sheet, the one BeginDoc opened.
  EXPECT_EQ(JournalImpression(numero + 1)[QStringLiteral("feuilles")].toArray().size(), 1);
}

TEST(Imprimante, UnTravailAbandonneNeLaissePasDeDocument) {
  ImprimantesVirtuelles("Bureau");
  TPrinter p;
  const int numero = DernierNumero() + 1;
  p.BeginDoc();
  p.Canvas().TextOut(100, 100, u"Perdu");
  p.NewPage();
  p.Abort();
  EXPECT_TRUE(p.Aborted());
  EXPECT_FALSE(p.Printing());
  const QJsonObject journal = JournalImpression(numero);
  EXPECT_EQ(journal[QStringLiteral("etat")].toString(), QStringLiteral("annulee"));
  // An abandoned job still leaves its journal, with both sheets begun before Abort; only the
  // document is absent.
  EXPECT_EQ(journal[QStringLiteral("feuilles")].toArray().size(), 2);
  char pdf[40];
  std::snprintf(pdf, sizeof pdf, "impression-%04d.pdf", numero);
  EXPECT_FALSE(std::filesystem::exists(Racine() / "impressions" / pdf));
  // The partial file must be gone as well as the final one.
  EXPECT_FALSE(std::filesystem::exists(Racine() / "impressions" / (std::string(pdf) + ".part")));
  EXPECT_EQ(journal[QStringLiteral("fichier")].toString(), QString());
}

TEST(Imprimante, HorsDUnTravailLesOperationsDuTravailSontRefusees) {
  ImprimantesVirtuelles("Bureau");
  TPrinter p;
  for (auto operation : {&TPrinter::NewPage, &TPrinter::EndDoc, &TPrinter::Abort}) {
    try {
      (p.*operation)();
      // ADD_FAILURE records the failure without leaving the test, so the remaining operations are
      // still tried.
      ADD_FAILURE() << "accepted outside a job";
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), u"L'imprimante n'imprime pas actuellement");
    }
  }
  p.BeginDoc();
  // The refused calls must leave the running job intact, since EndDoc then has to succeed.
  // Choosing a printer is refused even for the index already selected.
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_THROW(p.SetPrinterIndex(0), EPrinter);
  p.EndDoc();
}

TEST(Imprimante, SansImprimanteConfigureeAucuneNEstDisponible) {
  ImprimantesVirtuelles("");
  TPrinter p;
  EXPECT_TRUE(p.Printers().empty());
  EXPECT_EQ(p.PrinterIndex(), -1);
  try {
    p.BeginDoc();
    // FAIL returns from the test at once. The try block is used instead of EXPECT_THROW because
    // the message is checked too.
    FAIL() << "a job started without printer";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), u"Aucune imprimante n'est disponible");
  }
  EXPECT_THROW(p.Canvas(), EPrinter);
  String device, driver, port;
  HGLOBAL mode = 0;
  EXPECT_THROW(p.GetPrinter(device, driver, port, mode), EPrinter);
  EXPECT_FALSE(p.Printing());
}

TEST(Imprimante, LeReglageDuRegistreChoisitLesImprimantesVirtuelles) {
  ::unsetenv("NORVANE_IMPRIMANTES_VIRTUELLES");
  // The registry value is reached here because the environment variable has just been removed.
  // Code 11 is A5, whose width of 1480 gives 3496 pixels at 600 DPI.
  ASSERT_EQ(RegWriteString(HKEY_CURRENT_USER, u"Software\\Norvane\\Impression", u"ImprimantesVirtuelles",
                           u"Registre=11"),
            ERROR_SUCCESS);
  TPrinter p;
  ASSERT_EQ(p.Printers(), (std::vector<String>{u"Registre"}));
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALWIDTH), MulDiv(1480, 600, 254));

  // The program's printer and SetPrinter.
  ImprimantesVirtuelles("Programme");
  // The registry still names "Registre" at this point, so finding "Programme" shows that the
  // environment comes first. SetPrinter returns the previous printer, which must be kept to be put
  // back.
  TPrinter* ancien = SetPrinter(new TPrinter);
  EXPECT_EQ(Printer()->Printers(), (std::vector<String>{u"Programme"}));
  EXPECT_EQ(DeviceCapabilities(u"Programme", u"", DC_PAPERS, nullptr, nullptr), 1);
  // Puts the former printer back and deletes the one it replaces, which the call returns to the
  // caller.
  delete SetPrinter(ancien);
  // The setting would otherwise reach later tests that run without the environment variable.
  RegDeleteKeyValue(HKEY_CURRENT_USER, u"Software\\Norvane\\Impression", u"ImprimantesVirtuelles");
}

TEST(Imprimante, SansReglageLesImprimantesSontCellesDuSysteme) {
  // Neither the environment nor the registry: the system's printers (CUPS),
  // as Qt lists them (none on a machine without printer).
  ::unsetenv("NORVANE_IMPRIMANTES_VIRTUELLES");
  RegDeleteKeyValue(HKEY_CURRENT_USER, u"Software\\Norvane\\Impression", u"ImprimantesVirtuelles");
  TPrinter p;
  const QList<QPrinterInfo> systeme = QPrinterInfo::availablePrinters();
  ASSERT_EQ(p.Printers().size(), static_cast<size_t>(systeme.size()));
  // The outcome depends on the machine, so each branch checks only what holds there: no selection
  // and no job without printers, a valid index and some resolution with them.
  if (systeme.isEmpty()) {
    EXPECT_EQ(p.PrinterIndex(), -1);
    EXPECT_THROW(p.BeginDoc(), EPrinter);
  } else {
    EXPECT_GE(p.PrinterIndex(), 0);
    EXPECT_GT(GetDeviceCaps(p.Handle(), LOGPIXELSX), 0);
  }
}

TEST(Imprimante, LaPoigneeDeLImprimanteSuitSesReglagesEtSurvitAuTravail) {
  ImprimantesVirtuelles("Bureau=9,11;Salle=8");
  TPrinter p;
  const HDC poignee = p.Handle();
  p.SetOrientation(poLandscape);
  // The handle was taken before the orientation changed, yet it answers with the landscape width:
  // it follows the printer's settings and need not be fetched again.
  EXPECT_EQ(GetDeviceCaps(poignee, PHYSICALWIDTH), MulDiv(2970, 600, 254));
  const int numero = DernierNumero() + 1;
  p.BeginDoc();
  p.EndDoc();
  EXPECT_EQ(p.Handle(), poignee);
  EXPECT_EQ(GetDeviceCaps(poignee, LOGPIXELSY), 600);
  const QJsonArray feuilles = JournalImpression(numero)[QStringLiteral("feuilles")].toArray();
  ASSERT_EQ(feuilles.size(), 1);
  EXPECT_EQ(feuilles[0].toObject()[QStringLiteral("orientation")].toString(), QStringLiteral("paysage"));

  // Another printer chosen with a device mode of the caller's: A5, two copies.
  HGLOBAL mode = GlobalAlloc(GHND, sizeof(TDevMode));
  auto* m = static_cast<TDevMode*>(GlobalLock(mode));
  *m = DefaultDevMode(u"Salle", DMPAPER_A5, 600);
  m->dmCopies = 2;
  GlobalUnlock(mode);
  p.SetPrinter(u"Salle", u"", u"", mode);
  // Freed before the checks below: the printer must have taken its own copy of the mode, and the
  // caller keeps ownership of the block.
  GlobalFree(mode);
  EXPECT_EQ(p.PrinterIndex(), 1);
  EXPECT_EQ(p.Copies(), 2);
  // The mode passed in replaces the landscape setting made earlier on the first printer.
  EXPECT_EQ(p.Orientation(), poPortrait);
  // The handle obtained for "Bureau" now describes "Salle" and its A5 paper.
  EXPECT_EQ(GetDeviceCaps(poignee, PHYSICALWIDTH), MulDiv(1480, 600, 254));
  EXPECT_THROW(p.SetPrinter(u"Inconnue", u"", u"", 0), EPrinter);
  EXPECT_EQ(GlobalLock(mode), nullptr);
}
