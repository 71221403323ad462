// The report engine. A caller creates a report, adjusts its options,
// creates printables on it (they register themselves), optionally adds
// sources (one pass of the whole report each), chooses a target and runs
// the report (Lancer) or generates a preview (LancerApercu). The engine
// lays the printables out in blocks on pages recorded as metafiles, draws
// the page header, footer and numbers, records every page in the target's
// document list and hands the pages to the target.
//
// Main thread only; one report generates at a time (the current converter
// is process-wide).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/system/I_Progression.h"
#include "platform/forms/graphics/Metafile.h"
#include "printing/engine/BlocImpression.h"
#include "printing/engine/CibleRapport.h"
#include "printing/engine/Imprimable.h"
#include "printing/engine/OptionsImpression.h"

class TProprietes;

NV_RESOURCESTRING(SBlocVerrouille, u"Bloc verrouillé demandé pour impression");
NV_RESOURCESTRING(SInterruptionImpressionUtilisateur, u"Interruption impression utilisateur");
NV_RESOURCESTRING(SCreationArchives, u"Création des archives...");

// A PDF of one document and the recipients of that document (archives).
using TypeArchiveDocument = std::pair<std::vector<uint8_t>, std::vector<TypeDestinataireImpressionCourrier>>;

class TRapport {
 public:
  TRapport();
  virtual ~TRapport();
  TRapport(const TRapport&) = delete;
  TRapport& operator=(const TRapport&) = delete;

  // ---- Runs
  // Runs the report on the current target; the target's answer. Always ends released.
  bool Lancer();
  void LancerApercu();
  void LibererApercu();
  virtual void GenererPages();
  void ValiderGenerationPage();
  void LibererPages();
  void SetRangePage(int32_t APremierePage, int32_t ADernierePage);
  // The report does not own its current target.
  void SetCibleRapport(TCibleRapport* ACibleRapport, TypeCibleRapport ATypeCibleRapport);
  TCibleRapport* CibleRapport() const { return FCibleCourante; }
  void SetCibleRapportSeule(TCibleRapport* ACible) { FCibleCourante = ACible; }
  TypeCibleRapport GetTypeCibleRapport() const { return FTypeCibleCourante; }
  TListeCibleRapport& ListeCibles() { return *FListeCibles; }

  // ---- Printables and sources
  // The report takes the source over; its position.
  int AjouterSourceImprimable(TSourceImprimable* ASourceImprimable);
  void ViderSourcesImprimable();
  const std::vector<TSourceImprimable*>& SourcesImprimable() const { return FSourcesImprimable; }
  TImprimable* GetImprimable(int ANum) const;
  int NombreImprimables() const { return static_cast<int>(FImprimables.size()); }
  void EnregistrerImprimable(TImprimable* AImprimable);
  void RetirerImprimable(TImprimable* AImprimable);
  TImprimable* ImprimableCourant() const { return FImprimableCourant; }

  // ---- Pages
  // nullptr too for a page already handed to a target that takes pages as they are finished.
  forms::TMetafile* GetPageApercu(int ANum) const;
  forms::TCanvas* GetCanvasApercu(int ANum) const;
  int NumeroDernierePage() const { return static_cast<int>(FListePages.size()); }
  int NombrePagesApercu() const { return NumeroDernierePage(); }
  forms::TCanvas* CanevasCourant() const;
  forms::TSize TaillePage() const { return FTaillePage; }
  void SetTaillePage(forms::TSize ATaille) { FTaillePage = ATaille; }
  forms::TSize TaillePapier() const { return FTaillePapier; }
  void SetTaillePapier(forms::TSize ATaille) { FTaillePapier = ATaille; }
  forms::TPoint OriginePage() const { return FOriginePage; }
  int PosLigneLibreY() const { return FPosLigneLibreY; }
  bool EstApercu() const { return FEstApercu; }
  void SetEstApercu(bool AValeur) { FEstApercu = AValeur; }
  forms::HDC PrinterHandle();
  void SetPrinterHandle(forms::HDC AHandle) { FPrinterHandle = AHandle; }
  bool EnCreationCourriersEnvoyes() const { return FEnCreationCourrierEnvoyes; }
  // The orientation saved when the generation began (the printables' default).
  forms::TPrinterOrientation SauvegardeOrientation() const { return FSauvegardeOrientation; }

  TOptionsRapport& Options() { return *FOptions; }
  TReservationRectsNumeroPage& ReservationRectsNumeroPage() { return *FReservationRectsNumeroPage; }
  TRepartiteurBloc& RepartiteurBloc() { return *FRepartiteurBloc; }
  const RefPtr<IProgression>& Progression() const { return FProgression; }
  void SetProgression(RefPtr<IProgression> AProgression) { FProgression = std::move(AProgression); }

  // ---- Blocks
  // nullptr when the block does not fit on the page; EExceptionImpression
  // "Bloc verrouillé demandé pour impression" while the block is handed out.
  TBlocImpression* GetBloc(const TGouttieres* AGouttieres, forms::TSize ATailleBloc, bool AForceAGauche);
  void ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge);
  void AppliquerBlocAdaptatif(const TBlocImpression& ABloc);
  forms::TSize DecoupageRegulierDeLaPage(int ANbBlocsX, int ANbBlocsY, const TGouttieres* AGouttieres) const;
  static forms::TSize DecoupageRegulier(int ANbBlocsX, int ANbBlocsY, const TGouttieres* AGouttieres,
                                        forms::TSize ATaille);

  // ---- Pages and their furniture
  void NouvellePage(bool APremierePage);
  void NouvellePageBlanche();
  void CalculerMiseEnPage();
  void PreparerPage();
  void TerminerPage();
  void AppliquerMassicotage();
  void NumeroterPages();
  void ReinitialiserPositionsLibres();
  // The header's right text: date, page and base joined by " - ", empty ones skipped.
  String TexteDroitEntete(StringView ADate, int ANumeroPage) const;
  // The height of the footer band (pixels) as the last layout computed it.
  int HauteurReelPiedPage() const { return FHauteurReelPiedPage; }

  // ---- Progress (nothing without a reporter)
  void InitProgression(uint32_t AMax);
  // EExceptionImpressionInterruption when the user interrupted.
  void Progresser(uint32_t AVariation);
  void TitreInfoProgression(const String& ATexteTitre);
  void MasquerProgression();
  void AfficherProgression();

  // ---- Options
  // Raises on a missing "OptionsRapport" or "Imprimable"+n.
  virtual bool LireOptions(TProprietes* AProprietes);
  // False instead of raising.
  virtual bool EcrireOptions(TProprietes* AProprietes);

  // ---- What report kinds specialise
  virtual void GenererContenu();
  virtual void ArchiverDocuments(std::vector<TypeArchiveDocument>& AArchives) { (void)AArchives; }
  virtual void CreerArchives();
  virtual bool EstImpressionArchivee() { return false; }
  virtual double GetMargeMailevaEnCm() { return 1.3; }
  virtual TypeDestinataireMaileva GetChampsIndividuMaileva(const TypeDestinataireImpressionCourrier& ADestImpression,
                                                           int32_t ACategorie, bool AAvecPays);

  // A PDF of one document of the target's list (the PDF targets' library does it).
  std::vector<uint8_t> GenererStreamPDFDocument(TDocument* ADocument, bool APourArchivage);

 private:
  bool ImprimerSource(TSourceImprimable* ASource);
  void RetirerDernierePage();
  void AjouterPageDeCible();
  // Hands the finished pages up to ADernierePage to a target that takes
  // them as they come, in order, stopping at a page that waits for its
  // number unless AFinGeneration.
  void LivrerPagesTerminees(int ADernierePage, bool AFinGeneration);
  void RemettreSources(std::vector<std::pair<size_t, TSourceImprimable*>>& ACopies);

  TBlocImpression FBloc;
  bool FBlocEstReserve = false;
  std::unique_ptr<forms::TMetafile> FMetafileTampon;
  std::unique_ptr<forms::TMetafileCanvas> FCanvasTampon;
  std::unique_ptr<TReservationRectsNumeroPage> FReservationRectsNumeroPage;
  forms::HDC FPrinterHandle = 0;
  bool FGenerationEnCours = false;
  RefPtr<IProgression> FProgression;
  std::vector<TImprimable*> FImprimables;
  std::vector<TSourceImprimable*> FSourcesImprimable;
  bool FEnCreationCourrierEnvoyes = false;
  std::unique_ptr<TRepartiteurBloc> FRepartiteurBloc;
  TCibleRapport* FCibleCourante = nullptr;
  TypeCibleRapport FTypeCibleCourante = impCibleAucune;
  std::unique_ptr<TListeCibleRapport> FListeCibles;
  std::unique_ptr<TOptionsRapport> FOptions;
  TImprimable* FImprimableCourant = nullptr;
  bool FPremierePage = false;
  std::vector<std::unique_ptr<forms::TMetafile>> FListePages;
  std::vector<std::unique_ptr<forms::TMetafileCanvas>> FListeCanevasPages;
  forms::TPoint FOriginePage;
  forms::TSize FTaillePage;
  forms::TPoint FOriginePourNouvellePage;
  forms::TSize FTaillePourNouvellePage;
  forms::TSize FTaillePapier;
  int FHauteurEntete = 0;
  int FHauteurReelPiedPage = 0;
  int FHauteurPiedDePagePersonnalise = 0;
  forms::TPoint FPosBlocLibre;
  int FPosLigneLibreY = 0;
  forms::TPoint FAnciennePosBlocLibre;
  int FAnciennePosLigneLibreY = -1;
  forms::TPoint FDernierePagePosBlocLibre{-1, -1};
  int FDernierePagePosLigneLibreY = -1;
  forms::TPrinterOrientation FSauvegardeOrientation = forms::poLandscape;
  bool FEstApercu = false;
  // This generation's pages go to the target as they are finished; how many went.
  bool FPagesAuFil = false;
  int FPagesLivrees = 0;

  // The state of one generation.
  struct TypeEtatGeneration {
    TBlocImpression* Bloc = nullptr;
    bool DernierBlocImprime = true;
    bool PageVierge = true;
    bool ModeRenvois = false;
    bool PageRetiree = false;
    bool AImprime = false;
  };
  TypeEtatGeneration FEtat;
};
