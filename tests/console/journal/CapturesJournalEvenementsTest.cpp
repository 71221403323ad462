// Screenshots of the journal viewer in its modal form at 96 and 144 PPI, in
// the light and the dark theme, compared with the references of
// tests/fixtures/ecrans/. Times are shown in UTC so that the dates do not
// depend on the machine's zone. With the program's pictures, the rows show
// their level's mark (information, warning, error).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "console/journal/FicheModaleJournalEvenements.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "grid/InitialisationGrid.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Serves fixed XML whatever categories are asked for, so the pictures depend on no real journal;
// past journal 1 the document is empty.
class TSourceCaptureJournal : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceCaptureJournal, TObjetInterfacable);

 public:
  TSourceCaptureJournal() : TAvecInterfaces(true) {}
  TDomDocument GetDocumentJournal(const std::vector<String>&, int32_t APage) override {
    // The viewer gathers journals up to 500 events a page: 4 from journal 0 and this one make 5
    // rows on the first page. With no JOURNALSUIVANT here, the gathering stops.
    if (APage == 1)
      return TDomDocument::DepuisXml(
          u"<ROOT><EVENTS><EVENT><DATE>2026-03-04T08:00:00Z</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
          u"<MESSAGE>Journal précédent</MESSAGE></EVENT></EVENTS></ROOT>");
    if (APage != 0) return {};
    return TDomDocument::DepuisXml(
        u"<ROOT><EVENTS>"
        u"<EVENT><DATE>2026-03-05T08:12:40Z</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
        u"<MESSAGE>Démarrage du service de mise à jour</MESSAGE></EVENT>"
        u"<EVENT><DATE>2026-03-05T09:30:02Z</DATE><STATUT>1</STATUT><CATEGORIE>SECURITE</CATEGORIE>"
        u"<MESSAGE>Trois tentatives de connexion refusées\r\npour le compte ADMIN</MESSAGE></EVENT>"
        u"<EVENT><DATE>2026-03-05T10:05:17Z</DATE><STATUT>2</STATUT><CATEGORIE>HIST</CATEGORIE>"
        u"<MESSAGE>Echec du téléchargement de la mise à jour (code 404)</MESSAGE></EVENT>"
        u"<EVENT><DATE>date inconnue</DATE><STATUT>3</STATUT><CATEGORIE>HIST</CATEGORIE>"
        u"<MESSAGE>Evénement sans niveau connu</MESSAGE></EVENT>"
        u"</EVENTS><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>");
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return {}; }
};

// The empty body is enough: being registered is what makes the button visible.
void EnvoiAssistanceCapture(ISourceJournalEvenements*, IInformationApplication*, ISessionsClientsHttp*, IAttente*) {}

void CapturerJournal(bool ASombre, const std::vector<String>& ACategories, const std::string& ANom) {
  // tzset makes the C library reread TZ. Neither is restored, so later tests in the same process
  // also run in UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  // The support button shows as it does once the support subsystem registered its sending.
  EnregistrerEnvoiJournalAssistance(&EnvoiAssistanceCapture);
  auto source = New<TSourceCaptureJournal>();
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  fiche->Preparer(source.get(), ACategories, {}, nullptr, nullptr, nullptr);
  fiche->SetClientHeight(300);
  essai_controls::CapturerFiche(fiche.get(), ANom);
  // The form was given raw pointers and holds a grid list, so it goes before the source is
  // released and the grid finalised.
  fiche.reset();
  // The registration is global: left in place, it would show the button in later tests that expect
  // it hidden.
  EnregistrerEnvoiJournalAssistance(nullptr);
  FinaliserGrid();
}

}  // namespace

TEST(CapturesJournalEvenements, Clair) { CapturerJournal(false, {}, "journal-evenements"); }

TEST(CapturesJournalEvenements, Sombre) { CapturerJournal(true, {}, "journal-evenements-sombre"); }

// One category hides the category column; the source does not filter, so the SECURITE event keeps
// its row.
TEST(CapturesJournalEvenements, UneCategorie) { CapturerJournal(false, {u"HIST"}, "journal-evenements-hist"); }

TEST(CapturesJournalEvenements, AvecLesImagesDuProgramme) {
  essai_listparts::RessourcesProgrammeEssai ressources;
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  CapturerJournal(false, {}, "journal-evenements-niveaux");
  // Unregisters the picture cache so that later captures in this process are again drawn without
  // it.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}
