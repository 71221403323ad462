// The event journal viewer: the events of a server's journal files in a
// skinned list, the last written first, one page at a time. A page gathers
// the journal file it starts at, whole, then older files while the total
// stays at most 500 events; the page starts met so far are remembered so
// that going back and forth gives the same pages. The viewer only reads
// the page documents an ISourceJournalEvenements hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/objects/I_SourceJournalEvenements.h"
#include "controls/panels/NVFrame.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"

class TNVSkinListe;
class TNVSkinPanel;
class TNVLabel;
class TNVButton;
class TNVFlatBoutonImage;
class TTableElargissementsColonnes;
struct IInformationApplication;
struct ISessionsClientsHttp;
struct IAttente;

NV_RESOURCESTRING(SJournalRafraichir, u"Rafraîchir");
NV_RESOURCESTRING(SJournalPrecedents, u"Précédents");
NV_RESOURCESTRING(SJournalSuivants, u"Suivants");
NV_RESOURCESTRING(SJournalEnvoyerAssistance, u"Envoyer le journal d'évènements à l'assistance de Norvane");
NV_RESOURCESTRING(SJournalTitreDate, u"Date");
NV_RESOURCESTRING(SJournalTitreNiveau, u"Niv.");
NV_RESOURCESTRING(SJournalTitreCategorie, u"Catégorie");
NV_RESOURCESTRING(SJournalTitreMessage, u"Message");
NV_RESOURCESTRING(SJournalNiveauInformation, u"Information");
NV_RESOURCESTRING(SJournalNiveauAvertissement, u"Avertissement");
NV_RESOURCESTRING(SJournalNiveauErreur, u"Erreur");
NV_RESOURCESTRING(SJournalDateIllisible, u"???");
NV_RESOURCESTRING(SJournalAucunEvenement, u"Aucun événement à afficher.");

NV_ENUM(TypeColListeEvenements, colDate, colNiveau, colCategorie, colMessage);

// Most events a page gathers from several journal files (the first file of a
// page is taken whole, however many it holds).
inline constexpr int32_t kEvenementsMaxParPage = 500;

// The gathering of page APage (0 first) from ASource: the document of the
// page, its ROOT/EVENTS/EVENT nodes the older files' first; an empty
// document when none came or when anything failed. ADebuts (the journal
// number each known page starts at, element 0 being 0) is updated only on
// success: the starts up to this page, then the next page's when one is
// known. A descriptor asks the page's first journal as an extraction.
TDomDocument RassemblerPageJournal(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                                   const std::vector<String>& ADescripteur, std::vector<int32_t>& ADebuts,
                                   int32_t APage);

// ---- Reading an event (EVENT element of a page)
// The ROOT/EVENTS/EVENT nodes of a page, in document order.
std::vector<TDomNoeud> EvenementsDePage(const TDomDocument& APage);
// Whether ROOT/JOURNALSUIVANT says "true".
bool JournalSuivantDePage(const TDomDocument& APage);
// DATE read as an XML Schema dateTime, in local time, with the short date
// and the long time; "???" when it cannot be read, empty when it is empty.
String TexteDateEvenement(TDomNoeud AEvenement);
// The message: the text of the journal event object the element is the
// serialisation of, when its class is one of the journal's event classes;
// otherwise (or on any failure) the MESSAGE child's text.
String TexteMessageEvenement(TDomNoeud AEvenement);
// The last CATEGORIE's text.
String TexteCategorieEvenement(TDomNoeud AEvenement);
// STATUT: 0 information, 1 warning, 2 error; -1 for anything else.
int32_t NiveauEvenement(TDomNoeud AEvenement);
// Whether a "metainfo" class name is one of the journal's event classes,
// the only ones a page may turn into objects.
bool ClasseEvenementJournalAdmise(StringView ANomClasse);
// XML Schema dateTime to UTC milliseconds since 1601; false when unreadable.
bool LireDateXsd(StringView ATexte, int64_t& AUtcMs);

// Sending a journal to the maker's support, which the support subsystem
// (above this one) registers at start-up: a journal attachment over the
// source, no base joined. Until one is registered the viewer offers no
// support button.
using TEnvoiJournalAssistance = void (*)(ISourceJournalEvenements* ASource, IInformationApplication* AInformation,
                                         ISessionsClientsHttp* ASessions, IAttente* AAttente);
void EnregistrerEnvoiJournalAssistance(TEnvoiJournalAssistance AEnvoi);

class TFrameJournalDesEvenements : public TNVSkinFrame {
  NV_OBJET(TFrameJournalDesEvenements, TNVSkinFrame);

 public:
  explicit TFrameJournalDesEvenements(TComponent* AOwner);
  ~TFrameJournalDesEvenements() override;

  // Called once at the end of construction: where a subclass adds its controls.
  virtual void CompleterFrame() {}
  // Loads the current page and shows it.
  virtual void Actualiser();

  void Initialiser(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                   const std::vector<String>& ADescripteur, IInformationApplication* AInformation,
                   ISessionsClientsHttp* ASessions, IAttente* AAttente);

  void BtnPrecedentClick(TObject* ASender);
  void BtnSuivantClick(TObject* ASender);
  void BtnRafraichirClick(TObject* ASender);
  void BtnAssistanceClick(TObject* ASender);
  String ListeEvenementsSurAccederHint(TObject* ASender, int32_t AColonne, int32_t ALigne, const String& ANomCol,
                                       int32_t& ALargeurSup);
  bool ListeEvenementsSurForcerHint(TObject* ASender, int32_t ANumLigne, const String& ANomCol);
  void NVSkinFrameResize();
  void Resize() override;

  // ---- What is shown
  int32_t NombreLignes() const { return static_cast<int32_t>(FEvenements.size()); }
  // The event of data row ARow (0 under the fixed row): the last of the page first.
  TDomNoeud EvenementDeLigne(int32_t ARow) const;
  String TexteCellule(TypeColListeEvenements AColonne, int32_t ARow) const;
  // The hint of a cell; empty for none.
  String HintCellule(TypeColListeEvenements AColonne, int32_t ARow) const;
  const std::vector<int32_t>& DebutsPages() const { return FDebutsPages; }
  int32_t PageCourante() const { return FPageCourante; }
  bool AvecDocument() const { return FAvecDocument; }

  TNVSkinListe* ListeEvenements = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVFlatBoutonImage* BtnAssistance = nullptr;
  TNVSkinPanel* PanelNavigation = nullptr;
  TNVLabel* LabelIndex = nullptr;
  TNVFlatBoutonImage* BtnSuivant = nullptr;
  TNVFlatBoutonImage* BtnPrecedent = nullptr;
  TNVButton* BtnRafraichir = nullptr;

 private:
  void Afficher();

  RefPtr<ISourceJournalEvenements> FSource;
  TDomDocument FDocument;
  bool FAvecDocument = false;
  std::vector<TDomNoeud> FEvenements;
  std::vector<int32_t> FDebutsPages{0};
  int32_t FPageCourante = 0;
  std::unique_ptr<TTableElargissementsColonnes> FElargissements;
  std::vector<String> FCategories;
  std::vector<String> FDescripteur;
  IInformationApplication* FInformation = nullptr;
  ISessionsClientsHttp* FSessions = nullptr;
  IAttente* FAttente = nullptr;
};

// Shows the journal in a general skinned dialog over the front-most form;
// answers true.
bool AfficherJournalEvenements(const String& ATitre, ISourceJournalEvenements* ASource,
                               const std::vector<String>& ACategories, const std::vector<String>& ADescripteur,
                               IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                               IAttente* AAttente);
