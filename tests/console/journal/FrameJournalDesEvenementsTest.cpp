// The event journal viewer on a real offscreen window, fed by a source of
// journal files made by the test: the gathering of pages and their
// boundaries, the rows (newest first) and their cells and hints, the paging
// buttons clicked, the empty state on a failing source, and the classes a
// page may turn into objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/InitialisationApplication.h"
#include "application/objects/I_EvenementJournal.h"
#include "communication/InitialisationCommunication.h"
#include "console/journal/FrameJournalDesEvenements.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Horloges.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "serialisation/Serialisation.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct JournalEssai {
  int Evenements = 0;
  bool Suivant = true;  // JOURNALSUIVANT "true"
};

// Journal k holds events "jk-e0" ... in the order written; each says whether
// an older one follows (the last one never does).
class TSourceJournalEssai : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceJournalEssai, TObjetInterfacable);

 public:
  explicit TSourceJournalEssai(std::vector<JournalEssai> AJournaux)
      : TAvecInterfaces(true), Journaux(std::move(AJournaux)) {}
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t APage) override {
    Demandes.push_back(APage);
    Categories = ACategories;
    if (Panne) throw Exception(u"journal inaccessible");
    if (APage < 0 || static_cast<size_t>(APage) >= Journaux.size()) return {};
    const JournalEssai& j = Journaux[static_cast<size_t>(APage)];
    String xml = u"<ROOT><EVENTS>";
    for (int e = 0; e < j.Evenements; ++e)
      xml += u"<EVENT><DATE>2026-03-05T14:07:09+01:00</DATE><STATUT>" + IntToStr(e % 3) +
             u"</STATUT><CATEGORIE>HIST</CATEGORIE><CATEGORIE>SECURITE</CATEGORIE><MESSAGE>j" + IntToStr(APage) +
             u"-e" + IntToStr(e) + u"</MESSAGE></EVENT>";
    xml += u"</EVENTS>";
    if (j.Suivant && static_cast<size_t>(APage) + 1 < Journaux.size()) xml += u"<JOURNALSUIVANT>true</JOURNALSUIVANT>";
    xml += u"</ROOT>";
    return TDomDocument::DepuisXml(xml);
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override {
    return TDomDocument::DepuisXml(
        u"<ROOT><EVENTS><EVENT><STATUT>0</STATUT><MESSAGE>extrait</MESSAGE></EVENT></EVENTS>"
        u"<JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>");
  }
  std::vector<JournalEssai> Journaux;
  std::vector<int32_t> Demandes;
  std::vector<String> Categories;
  bool Panne = false;
};

// A page of one journal whose events are given as XML.
class TSourceJournalTexteEssai : public TAvecInterfaces<TObjetInterfacable, ISourceJournalEvenements> {
  NV_CLASSE(TSourceJournalTexteEssai, TObjetInterfacable);

 public:
  explicit TSourceJournalTexteEssai(String AEvenements) : TAvecInterfaces(true), Evenements(std::move(AEvenements)) {}
  TDomDocument GetDocumentJournal(const std::vector<String>&, int32_t APage) override {
    if (APage != 0) return {};
    return TDomDocument::DepuisXml(u"<ROOT><EVENTS>" + Evenements + u"</EVENTS></ROOT>");
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>&) override { return {}; }
  String Evenements;
};

// A journal event of a class that is not one of the journal's: a page that
// names it must not create it.
int gInstancesEvenementEtranger = 0;
class TEvenementEtrangerJournalEssai : public TAvecInterfaces<TObjetInterfacable, IEvenementJournal> {
  NV_CLASSE(TEvenementEtrangerJournalEssai, TObjetInterfacable);

 public:
  TEvenementEtrangerJournalEssai() : TAvecInterfaces(true) { ++gInstancesEvenementEtranger; }
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override {
    return TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TEvenementEtrangerJournalEssai>());
  }
  void SerialiserDansXml(TDomNoeud) override {}
  void DeserialiserDepuisXml(TDomNoeud) override {}
  String TexteJournal() override { return u"objet étranger"; }
};

// 2026-03-05T14:07:09Z and some milliseconds, as UTC milliseconds.
int64_t MsDu5Mars2026(uint16_t AMillisecondes) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 14;
  t.wMinute = 7;
  t.wSecond = 9;
  t.wMilliseconds = AMillisecondes;
  return SystemTimeEnMs(t);
}

// Every time, not once per process: a test before may have finalised the
// early singletons, the class registry among them; registering again is
// harmless.
void RecenserJournalEssai() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserApplication();
  RecenserClasse<TEvenementEtrangerJournalEssai>();
}

// The frame on a shown offscreen form.
struct FicheJournalEssai {
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TFrameJournalDesEvenements* frame = nullptr;
  FicheJournalEssai() {
    fiche->SetBounds(100, 100, 800, 460);
    frame = new TFrameJournalDesEvenements(fiche.get());
    frame->SetParent(fiche.get());
    frame->SetAlign(alClient);
    fiche->Show();
    essai_forms::Pomper();
  }
  void Initialiser(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories = {}) {
    frame->Initialiser(ASource, ACategories, {}, nullptr, nullptr, nullptr);
    essai_forms::Pomper();
  }
  void Cliquer(TControl* AControle) {
    ASSERT_TRUE(AControle->Enabled());
    essai_forms::Cliquer(AControle, AControle->Width() / 2, AControle->Height() / 2);
  }
  String Message(int ARow) const { return frame->TexteCellule(colMessage, ARow); }
};

}  // namespace

TEST(JournalEvenementsPages, LesPagesRassemblentLesJournauxJusquaCinqCentsEvenements) {
  struct Cas {
    const char* nom;
    std::vector<JournalEssai> journaux;
    int evenements;                  // on page 1
    std::vector<int32_t> debuts;     // after page 1 is loaded
    const char* premier;             // the first row: the newest event
  };
  const Cas cas[] = {
      {"300 + 250 > 500", {{300}, {250}}, 300, {0, 1}, "j0-e299"},
      {"800 seul", {{800}}, 800, {0}, "j0-e799"},
      {"800 puis 100", {{800}, {100}}, 800, {0, 1}, "j0-e799"},
      {"exactement 500", {{200}, {300}}, 500, {0}, "j0-e199"},
      {"un journal vide est sauté", {{100}, {0}, {200}, {300}}, 300, {0, 3}, "j0-e99"},
      {"pas de journal suivant annoncé", {{100, false}, {200}}, 100, {0}, "j0-e99"},
      // A full first journal followed by an empty one: the older journal
      // still makes the next page.
      {"800, un vide, puis 50", {{800}, {0}, {50}}, 800, {0, 2}, "j0-e799"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto source = New<TSourceJournalEssai>(c.journaux);
    std::vector<int32_t> debuts{0};
    TDomDocument page = RassemblerPageJournal(source.get(), {}, {}, debuts, 0);
    ASSERT_TRUE(page.Racine());
    EXPECT_EQ(static_cast<int>(EvenementsDePage(page).size()), c.evenements);
    EXPECT_EQ(debuts, c.debuts);
    // The older journals' events come first in the document: the last node is the newest event.
    EXPECT_EQ(EvenementsDePage(page).back().SelectionnerNoeud(u"MESSAGE").Texte(), FromUtf8(c.premier));
  }
}

TEST(JournalEvenementsPages, LesBoutonsParcourentLesPagesEtRafraichirRevientALaPremiere) {
  RecenserJournalEssai();
  FicheJournalEssai f;
  auto source = New<TSourceJournalEssai>(std::vector<JournalEssai>{{300}, {250}, {100}, {600}, {20}});
  f.Initialiser(source.get());
  EXPECT_EQ(f.frame->NombreLignes(), 300);
  EXPECT_EQ(f.frame->ListeEvenements->RowCount(), 301) << "une ligne fixe et une par événement";
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"1");
  EXPECT_FALSE(f.frame->BtnPrecedent->Enabled());
  EXPECT_TRUE(f.frame->BtnSuivant->Enabled());
  EXPECT_EQ(f.Message(0), u"j0-e299");
  EXPECT_EQ(f.Message(299), u"j0-e0");
  EXPECT_FALSE(f.frame->ListeEvenements->ZoneLibre().Visible());

  f.Cliquer(f.frame->BtnSuivant);  // page 2: 250 + 100 (350), then 600 would pass 500
  EXPECT_EQ(f.frame->PageCourante(), 1);
  EXPECT_EQ(f.frame->NombreLignes(), 350);
  EXPECT_EQ(f.Message(0), u"j1-e249") << "les lignes commencent par le dernier événement du premier journal";
  EXPECT_EQ(f.Message(250), u"j2-e99");
  EXPECT_EQ(f.frame->DebutsPages(), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"2");
  EXPECT_TRUE(f.frame->BtnPrecedent->Enabled());

  f.Cliquer(f.frame->BtnSuivant);  // page 3: 600 alone, then 20 left for page 4
  EXPECT_EQ(f.frame->NombreLignes(), 600);
  EXPECT_EQ(f.frame->DebutsPages(), (std::vector<int32_t>{0, 1, 3, 4}));

  // Back to page 2 and forward again: the known start ends the page where it did.
  f.Cliquer(f.frame->BtnPrecedent);
  EXPECT_EQ(f.frame->NombreLignes(), 350);
  EXPECT_EQ(f.frame->DebutsPages(), (std::vector<int32_t>{0, 1, 3}));
  f.Cliquer(f.frame->BtnSuivant);
  EXPECT_EQ(f.frame->NombreLignes(), 600);
  f.Cliquer(f.frame->BtnSuivant);
  EXPECT_EQ(f.frame->NombreLignes(), 20);
  EXPECT_FALSE(f.frame->BtnSuivant->Enabled()) << "pas de page après le dernier journal";
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"4");

  f.Cliquer(f.frame->BtnPrecedent);
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"3");
  f.Cliquer(f.frame->BtnRafraichir);
  EXPECT_EQ(f.frame->PageCourante(), 0);
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"1");
  EXPECT_FALSE(f.frame->BtnPrecedent->Enabled());
  EXPECT_EQ(f.frame->DebutsPages(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(f.frame->NombreLignes(), 300);
}

TEST(JournalEvenementsPages, UneSourceEnPanneLaisseLaVisionneuseVide) {
  RecenserJournalEssai();
  FicheJournalEssai f;
  EXPECT_TRUE(f.frame->ListeEvenements->ZoneLibre().Visible()) << "sans source";
  auto source = New<TSourceJournalEssai>(std::vector<JournalEssai>{{300}, {250}});
  f.Initialiser(source.get());
  f.Cliquer(f.frame->BtnSuivant);
  ASSERT_EQ(f.frame->NombreLignes(), 250);
  source->Panne = true;
  f.Cliquer(f.frame->BtnRafraichir);
  EXPECT_EQ(f.frame->NombreLignes(), 0);
  EXPECT_EQ(f.frame->ListeEvenements->RowCount(), 1);
  EXPECT_EQ(f.frame->LabelIndex->Caption(), u"");
  EXPECT_FALSE(f.frame->BtnPrecedent->Enabled());
  EXPECT_FALSE(f.frame->BtnSuivant->Enabled());
  EXPECT_TRUE(f.frame->ListeEvenements->ZoneLibre().Visible());
  EXPECT_EQ(f.frame->DebutsPages(), (std::vector<int32_t>{0})) << "les débuts connus ne changent pas";
  // The source mended, Rafraîchir tries again.
  source->Panne = false;
  f.Cliquer(f.frame->BtnRafraichir);
  EXPECT_EQ(f.frame->NombreLignes(), 300);
  EXPECT_FALSE(f.frame->ListeEvenements->ZoneLibre().Visible());
}

TEST(JournalEvenementsPages, UnDescripteurDemandeLExtractionPourLePremierJournal) {
  auto source = New<TSourceJournalEssai>(std::vector<JournalEssai>{{300}, {100}});
  std::vector<int32_t> debuts{0};
  TDomDocument page = RassemblerPageJournal(source.get(), {u"HIST"}, {u"Article", u"12"}, debuts, 0);
  ASSERT_EQ(EvenementsDePage(page).size(), 101u);
  EXPECT_EQ(EvenementsDePage(page).back().SelectionnerNoeud(u"MESSAGE").Texte(), u"extrait");
  EXPECT_EQ(source->Demandes, (std::vector<int32_t>{1}));
  EXPECT_EQ(source->Categories, (std::vector<String>{u"HIST"}));
}

TEST(JournalEvenementsCellules, NiveauDateCategorieEtMessage) {
  RecenserJournalEssai();
  FicheJournalEssai f;
  // In the order written: the last one shows first.
  auto source = New<TSourceJournalTexteEssai>(
      u"<EVENT><DATE>2026-03-05T14:07:09.120Z</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
      u"<MESSAGE>première ligne&#13;\nseconde ligne\ntroisième</MESSAGE></EVENT>"
      u"<EVENT><DATE>le 5 mars</DATE><STATUT>1</STATUT><MESSAGE>date illisible</MESSAGE></EVENT>"
      u"<EVENT><DATE></DATE><STATUT>2</STATUT><CATEGORIE>A</CATEGORIE><CATEGORIE>B</CATEGORIE>"
      u"<MESSAGE>&lt;!doctype html&gt;&lt;html&gt;&lt;body&gt;rapport&lt;/body&gt;&lt;/html&gt;</MESSAGE></EVENT>"
      u"<EVENT><DATE>2026-02-30T10:00:00Z</DATE><STATUT>3</STATUT><MESSAGE>niveau inconnu</MESSAGE></EVENT>");
  f.Initialiser(source.get());
  ASSERT_EQ(f.frame->NombreLignes(), 4);
  // STATUT "3": no level, no hint; 31 February is no date.
  EXPECT_EQ(NiveauEvenement(f.frame->EvenementDeLigne(0)), -1);
  EXPECT_EQ(f.frame->HintCellule(colNiveau, 0), u"");
  EXPECT_EQ(f.frame->TexteCellule(colDate, 0), u"???");
  // Error, empty date, the last category, an HTML message.
  EXPECT_EQ(f.frame->HintCellule(colNiveau, 1), u"Erreur");
  EXPECT_EQ(f.frame->TexteCellule(colDate, 1), u"");
  EXPECT_EQ(f.frame->TexteCellule(colCategorie, 1), u"B");
  EXPECT_NE(f.frame->HintCellule(colMessage, 1), f.Message(1)) << "le message HTML est marqué pour le rendu HTML";
  EXPECT_NE(f.frame->HintCellule(colMessage, 1).find(u"rapport"), String::npos);
  // Warning, unreadable date.
  EXPECT_EQ(f.frame->HintCellule(colNiveau, 2), u"Avertissement");
  EXPECT_EQ(f.frame->TexteCellule(colDate, 2), u"???");
  // Information: the date in local time, the message on one line in its
  // cell and with its line break in its hint.
  EXPECT_EQ(f.frame->HintCellule(colNiveau, 3), u"Information");
  EXPECT_EQ(f.frame->TexteCellule(colDate, 3),
            FormaterDateHeure(u"ddddd hh:nn:ss", UtcMsEnDateTime(MsDu5Mars2026(120), false), ParametresDate()));
  EXPECT_EQ(f.Message(3), u"première ligne seconde ligne troisième");
  EXPECT_EQ(f.frame->HintCellule(colMessage, 3), u"première ligne\r\nseconde ligne\ntroisième");
  // Hints are forced on the level and message columns only.
  EXPECT_TRUE(f.frame->ListeEvenementsSurForcerHint(nullptr, 1, u"Niveau"));
  EXPECT_TRUE(f.frame->ListeEvenementsSurForcerHint(nullptr, 1, u"Message"));
  EXPECT_FALSE(f.frame->ListeEvenementsSurForcerHint(nullptr, 1, u"Date"));
  int32_t largeur = 0;
  EXPECT_EQ(f.frame->ListeEvenementsSurAccederHint(nullptr, 1, 3, u"Niveau", largeur), u"Avertissement");
  EXPECT_EQ(f.frame->ListeEvenementsSurAccederHint(nullptr, 2, 3, u"Categorie", largeur), u"");
  // The list paints every row without fault.
  f.frame->ListeEvenements->Liste()->Repaint();
  essai_forms::Pomper();
}

TEST(JournalEvenementsCellules, LesDatesXsdEtLeursDecalages) {
  struct Cas {
    const char16_t* texte;
    bool lisible;
    int64_t decalageMs;  // from 2026-03-05T14:07:09Z
  };
  const Cas cas[] = {
      {u"2026-03-05T14:07:09Z", true, 0},
      {u"2026-03-05T15:07:09+01:00", true, 0},
      {u"2026-03-05T09:37:09-04:30", true, 0},
      {u"2026-03-05T14:07:09", true, 0},
      {u"2026-03-05T14:07:09.5Z", true, 500},
      {u"2026-03-05", false, 0},
      {u"2026-03-05T14:07:09+1", false, 0},
      {u"2026-03-05T25:07:09Z", false, 0},
      {u"2026-13-05T14:07:09Z", false, 0},
      {u"2026-03-05T14:07:09Zx", false, 0},
      {u"2026-03-05T14:07:09.Z", false, 0},
      {u"", false, 0},
  };
  const int64_t reference = MsDu5Mars2026(0);
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.texte)));
    int64_t ms = 0;
    EXPECT_EQ(LireDateXsd(c.texte, ms), c.lisible);
    if (c.lisible) {
      EXPECT_EQ(ms, reference + c.decalageMs);
    }
  }
}

TEST(JournalEvenementsCellules, UneSeuleCategorieMasqueLaColonneCategorie) {
  RecenserJournalEssai();
  FicheJournalEssai f;
  auto source = New<TSourceJournalEssai>(std::vector<JournalEssai>{{3}});
  TNorvaneListe* grille = f.frame->ListeEvenements->Liste();
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"Categorie"));
  f.Initialiser(source.get(), {u"HIST"});
  EXPECT_FALSE(grille->EstColonneVisibleParNom(u"Categorie"));
  EXPECT_EQ(source->Categories, (std::vector<String>{u"HIST"}));
  f.Initialiser(source.get(), {u"HIST", u"SECURITE"});
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"Categorie"));
  f.Initialiser(source.get(), {});
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"Categorie"));
  EXPECT_TRUE(grille->EstColonneVisibleParNom(u"Message"));
}

TEST(JournalEvenementsCellules, SeulesLesClassesDEvenementsDuJournalDeviennentDesObjets) {
  RecenserJournalEssai();
  gInstancesEvenementEtranger = 0;
  struct Cas {
    const char16_t* evenement;
    const char16_t* message;
  };
  const Cas cas[] = {
      // An event of the update service's journal: its object's text.
      {u"<EVENT metainfo=\"TEvenementChangOpt\" produit=\"EDT\" majAuto=\"False\" heureFixe=\"True\" "
       u"horaire=\"600\"><MESSAGE>texte brut</MESSAGE></EVENT>",
       u"EDT – Désactivation de la mise à jour automatique."},
      // Another class, even one that would give a journal text: not created.
      {u"<EVENT metainfo=\"TEvenementEtrangerJournalEssai\"><MESSAGE>texte du serveur</MESSAGE></EVENT>",
       u"texte du serveur"},
      // Unknown class, no class, a journal class that cannot read itself.
      {u"<EVENT metainfo=\"TInconnue\"><MESSAGE>inconnue</MESSAGE></EVENT>", u"inconnue"},
      {u"<EVENT><MESSAGE>simple</MESSAGE></EVENT>", u"simple"},
      {u"<EVENT metainfo=\"TEvenementChangOpt\" horaire=\"x\"><MESSAGE>repli</MESSAGE></EVENT>", u"repli"},
      {u"<EVENT metainfo=\"TEvenementEtrangerJournalEssai\"/>", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(String(c.evenement)));
    TDomDocument d = TDomDocument::DepuisXml(c.evenement);
    EXPECT_EQ(TexteMessageEvenement(d.Racine()), String(c.message));
  }
  EXPECT_EQ(gInstancesEvenementEtranger, 0);
  EXPECT_TRUE(ClasseEvenementJournalAdmise(u"TEVENEMENTCHANGOPT"));
  EXPECT_FALSE(ClasseEvenementJournalAdmise(u"TEvenementEtrangerJournalEssai"));
  EXPECT_FALSE(ClasseEvenementJournalAdmise(u""));
}

namespace {
ISourceJournalEvenements* gSourceEnvoyeeAssistance = nullptr;
int gEnvoisAssistance = 0;
void EnvoiAssistanceEssai(ISourceJournalEvenements* ASource, IInformationApplication*, ISessionsClientsHttp*,
                          IAttente*) {
  gSourceEnvoyeeAssistance = ASource;
  ++gEnvoisAssistance;
}
}  // namespace

TEST(JournalEvenementsPages, LeBoutonDAssistanceEnvoieLeJournalQuandUnEnvoiEstEnregistre) {
  RecenserJournalEssai();
  gEnvoisAssistance = 0;
  {
    FicheJournalEssai sans;
    EXPECT_FALSE(sans.frame->BtnAssistance->Visible()) << "pas d'envoi enregistré : pas de bouton";
  }
  EnregistrerEnvoiJournalAssistance(&EnvoiAssistanceEssai);
  FicheJournalEssai f;
  auto source = New<TSourceJournalEssai>(std::vector<JournalEssai>{{3}});
  f.Initialiser(source.get());
  ASSERT_TRUE(f.frame->BtnAssistance->Visible());
  EXPECT_EQ(f.frame->BtnAssistance->Hint(), u"Envoyer le journal d'évènements à l'assistance de Norvane");
  f.Cliquer(f.frame->BtnAssistance);
  EXPECT_EQ(gEnvoisAssistance, 1);
  EXPECT_EQ(gSourceEnvoyeeAssistance, static_cast<ISourceJournalEvenements*>(source.get()));
  EnregistrerEnvoiJournalAssistance(nullptr);
}
