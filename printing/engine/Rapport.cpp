/*
 * Generates the pages of a report from its sources and printables, then has the current target
 * output them and, where asked, archives them as PDF. Lancer calls GenererPages, which installs
 * the target's unit converter and runs ImprimerSource for each source; blocks are reserved, drawn
 * and released one at a time, and TerminerPage adds header and footer. FListePages and
 * FListeCanevasPages run in parallel, page n at index n - 1, and FEtat carries the progress of the
 * page from one printable to the next. A target must be set with SetCibleRapport before a run, and
 * LibererPages ends it by clearing pages, documents and converter.
 */
#include "printing/engine/Rapport.h"

#include <algorithm>
#include <ctime>

#include "printing/engine/CibleMaileva.h"
#include "printing/engine/DessinImp.h"
#include "printing/engine/ExceptionsImpression.h"
#include "serialisation/documents/Proprietes.h"

namespace {

// Now as "dd/mm/yyyy hh:mm".
String DateHeureEntete() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The text takes 16 characters and its terminator, so 32 bytes leave room.
  char texte[32];
  std::strftime(texte, sizeof texte, "%d/%m/%Y %H:%M", &local);
  return FromUtf8(texte);
}

// CalculerMiseEnPage measures this same text to reserve the height that TerminerPage later draws
// it in, so both must call this function. tm_year counts from 1900, so 130 gives 2030.
String TexteCopyright() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return u"©Norvane " + IntToStr(local.tm_year + 1900);
}

}  // namespace

TRapport::TRapport()
    : FReservationRectsNumeroPage(std::make_unique<TReservationRectsNumeroPage>()),
      FRepartiteurBloc(std::make_unique<TRepartiteurBloc>()),
      FListeCibles(std::make_unique<TListeCibleRapport>()),
      FOptions(std::make_unique<TOptionsRapport>()) {
  // Gives the saved orientation a valid value before the first generation overwrites it.
  FSauvegardeOrientation = FOptions->FOrientation;
}

TRapport::~TRapport() {
  // Each printable would unregister itself: they are told the report goes first.
  const std::vector<TImprimable*> imprimables = FImprimables;
  // The loop below walks the local copy, so a printable that calls RetirerImprimable while being
  // freed finds an empty list and cannot disturb the iteration.
  FImprimables.clear();
  for (TImprimable* i : imprimables) {
    i->OublierRapport();
    i->Free();
  }
  ViderSourcesImprimable();
  // Canvases go before the pages they record into: freeing a canvas writes the end of its
  // recording to the metafile, which must still exist. The buffer pair below follows the same
  // order.
  FListeCanevasPages.clear();
  FListePages.clear();
  RemplacerConvertisseurImpressionCourant(nullptr);
  FCanvasTampon.reset();
  FMetafileTampon.reset();
}

// ---------------------------------------------------------------------------
// Printables and sources

void TRapport::EnregistrerImprimable(TImprimable* AImprimable) {
  // A second registration of the same printable is ignored. The order of registration is kept, as
  // it sets both the printing order and the numbers in the option keys.
  if (std::find(FImprimables.begin(), FImprimables.end(), AImprimable) == FImprimables.end())
    FImprimables.push_back(AImprimable);
}

void TRapport::RetirerImprimable(TImprimable* AImprimable) {
  FImprimables.erase(std::remove(FImprimables.begin(), FImprimables.end(), AImprimable), FImprimables.end());
  // The destructor frees printables, and a printable may also leave earlier; a current pointer
  // left on it would dangle.
  if (FImprimableCourant == AImprimable) FImprimableCourant = nullptr;
}

TImprimable* TRapport::GetImprimable(int ANum) const {
  if (ANum < 0 || ANum >= NombreImprimables()) return nullptr;
  return FImprimables[ANum];
}

// The report takes ownership: ViderSourcesImprimable frees each entry, so the same source must not
// be added twice. Returns the position, 0 for the first.
int TRapport::AjouterSourceImprimable(TSourceImprimable* ASourceImprimable) {
  FSourcesImprimable.push_back(ASourceImprimable);
  return static_cast<int>(FSourcesImprimable.size()) - 1;
}

void TRapport::ViderSourcesImprimable() {
  std::vector<TSourceImprimable*> sources;
  // The member list is already empty while the sources are being freed, so nothing that runs
  // during Free can reach a dead entry through it.
  sources.swap(FSourcesImprimable);
  for (TSourceImprimable* s : sources) s->Free();
}

// The target and its type must agree: the pointer does the work, while the type alone decides
// whether Lancer and CreerArchives generate pages.
void TRapport::SetCibleRapport(TCibleRapport* ACibleRapport, TypeCibleRapport ATypeCibleRapport) {
  FCibleCourante = ACibleRapport;
  FTypeCibleCourante = ATypeCibleRapport;
}

// ---------------------------------------------------------------------------
// Runs

void TRapport::RemettreSources(std::vector<std::pair<size_t, TSourceImprimable*>>& ACopies) {
  // A source that gives a copy of itself is replaced by it for the next
  // run; every other source stays as it is (a run never drops sources).
  for (auto& [position, copie] : ACopies) {
    // The list may have become shorter during the run; a copy whose position no longer exists is
    // freed, as nothing else owns it.
    if (position < FSourcesImprimable.size()) {
      FSourcesImprimable[position]->Free();
      FSourcesImprimable[position] = copie;
    } else {
      copie->Free();
    }
  }
  ACopies.clear();
}

// The copies are taken before anything is printed and put back whether the output succeeds or
// throws, so the report can be run again. The outer handler covers the remaining steps, and
// LibererPages runs on both paths.
bool TRapport::Lancer() {
  bool resultat = false;
  try {
    std::vector<std::pair<size_t, TSourceImprimable*>> copies;
    for (size_t i = 0; i < FSourcesImprimable.size(); ++i)
      if (RefPtr<ISourceDestinataire> d = QueryRef<ISourceDestinataire>(FSourcesImprimable[i])) {
        TObjetInterfacable* copie = d->CopierSource();
        // A null copy fails this cast as well, hence the separate test before Free. A copy of
        // another class cannot go into the list and is freed at once.
        if (auto* source = dynamic_cast<TSourceImprimable*>(copie))
          copies.emplace_back(i, source);
        else if (copie)
          copie->Free();
      }
    try {
      // Pages that already exist, after a preview for instance, are reused instead of being
      // generated again.
      if (NumeroDernierePage() == 0 && FTypeCibleCourante != impCibleICAL &&
          FTypeCibleCourante != impCiblePublication) {
        GenererPages();
        ValiderGenerationPage();
      }
      resultat = FCibleCourante->Executer();
    } catch (...) {
      RemettreSources(copies);
      throw;
    }
    RemettreSources(copies);
    // Archiving waits for a successful output and comes before LibererPages, which clears the
    // documents it reads.
    if (EstImpressionArchivee() && resultat) {
      if (FProgression) {
        FProgression->SetOptions(FProgression->GetOptions().Inclure(NVPOChiffreProgression));
        FProgression->SetTitre(LoadResString(SCreationArchives));
      }
      CreerArchives();
    }
    LibererPages();
  } catch (...) {
    LibererPages();
    throw;
  }
  return resultat;
}

void TRapport::LancerApercu() {
  // Set before the target generates, because GenererPages reads it to decide that the pages are
  // kept. It stays true until LibererApercu.
  FEstApercu = true;
  FCibleCourante->GenererApercu();
  ValiderGenerationPage();
}

void TRapport::LibererApercu() {
  FEstApercu = false;
  if (FCibleCourante) FCibleCourante->LibererApercu();
}

void TRapport::GenererPages() {
  try {
    FCibleCourante->AvantGeneration();
    // The converter must be in place before any length is turned into pixels, which the page
    // layout does from its first lines.
    RemplacerConvertisseurImpressionCourant(FCibleCourante->CreerConvertisseur());
    // Called while FGenerationEnCours is still false, so it fetches a fresh handle and caches it;
    // once the flag is true, later calls return the cached one.
    PrinterHandle();
    // A preview keeps its pages, and so does a run whose documents are archived after the output.
    FPagesAuFil = !FEstApercu && !EstImpressionArchivee() && FCibleCourante->PagesAuFil();
    FPagesLivrees = 0;
    FGenerationEnCours = true;
    GenererContenu();
    FGenerationEnCours = false;
  } catch (...) {
    // On failure nothing partial is kept. On success the pages and the converter stay, because the
    // target's output comes next and LibererPages removes them afterwards.
    FGenerationEnCours = false;
    LibererPages();
    RemplacerConvertisseurImpressionCourant(nullptr);
    throw;
  }
}

// Freeing the canvases completes the recordings; the metafiles themselves stay in FListePages.
void TRapport::ValiderGenerationPage() { FListeCanevasPages.clear(); }

void TRapport::LibererPages() {
  FCanvasTampon.reset();
  FMetafileTampon.reset();
  FListeCanevasPages.clear();
  FListePages.clear();
  FPagesAuFil = false;
  FPagesLivrees = 0;
  RemplacerConvertisseurImpressionCourant(nullptr);
  if (FCibleCourante) {
    FCibleCourante->LibererPagesCible();
    FCibleCourante->Documents().Clear();
  }
  FImprimableCourant = nullptr;
}

void TRapport::SetRangePage(int32_t APremierePage, int32_t ADernierePage) {
  FCibleCourante->Documents().SetPremierePage(APremierePage);
  FCibleCourante->Documents().SetDernierePage(ADernierePage);
}

// Numbers start at 1: with three pages, 0 and 4 give null and 3 reads index 2. A page already
// handed to the target also gives null, since its slot is kept but emptied.
forms::TMetafile* TRapport::GetPageApercu(int ANum) const {
  if (ANum < 1 || ANum > NumeroDernierePage()) return nullptr;
  return FListePages[ANum - 1].get();
}

// Bounded by the canvases rather than the pages: after ValiderGenerationPage the pages are still
// there but this returns null.
forms::TCanvas* TRapport::GetCanvasApercu(int ANum) const {
  if (ANum < 1 || ANum > static_cast<int>(FListeCanevasPages.size())) return nullptr;
  return FListeCanevasPages[ANum - 1].get();
}

forms::TCanvas* TRapport::CanevasCourant() const {
  // While a buffer page is open, drawing goes there rather than to the real page.
  // AppliquerMassicotage relies on this: once it frees the buffer canvas, the same call returns
  // the real one.
  if (FCanvasTampon) return FCanvasTampon.get();
  return FListeCanevasPages.empty() ? nullptr : FListeCanevasPages.back().get();
}

forms::HDC TRapport::PrinterHandle() {
  if (!FGenerationEnCours) FPrinterHandle = TConvertisseurUnitesImp::GetPrinterHandle();
  return FPrinterHandle;
}

// ---------------------------------------------------------------------------
// Generation

void TRapport::GenererContenu() {
  FReservationRectsNumeroPage->Vider();
  // NouvellePage overwrites the orientation for each printable, so the starting value is restored
  // on both ways out, together with the paper size.
  FSauvegardeOrientation = FOptions->FOrientation;
  const forms::TSize taillePapier = FTaillePapier;
  FEtat = TypeEtatGeneration{};
  try {
    if (!FSourcesImprimable.empty()) {
      // Iterates over a copy of the list, so a change to FSourcesImprimable during printing does
      // not invalidate the loop.
      for (TSourceImprimable* s : std::vector<TSourceImprimable*>(FSourcesImprimable)) {
        try {
          if (ImprimerSource(s)) FEtat.AImprime = true;
        } catch (const EAbortImpressionSource&) {
          // Only this source is abandoned.
          if (FBlocEstReserve) ReleaseBloc(FEtat.Bloc, false);
        }
      }
    } else if (ImprimerSource(nullptr)) {
      FEtat.AImprime = true;
    }
    if (FBlocEstReserve) ReleaseBloc(FEtat.Bloc, false);
    // GenererPages catches this, drops the pages and passes it on, so a report without data never
    // reaches the target's output.
    if (!FEtat.AImprime) throw EExceptionImpressionAucuneDonnee();
    // The last page has not been finished yet, as a page is normally closed when the next one
    // opens. It is skipped if it was withdrawn, or is blank with no last block printed.
    if (NumeroDernierePage() > 0 && !FEtat.PageRetiree && (!FEtat.PageVierge || FEtat.DernierBlocImprime)) TerminerPage();
    // Numbers come after the last page, since a total such as 2/3 is not known earlier, and before
    // the delivery below, which frees the canvases they are drawn on.
    NumeroterPages();
    LivrerPagesTerminees(NumeroDernierePage(), true);
    FReservationRectsNumeroPage->Vider();
  } catch (...) {
    FOptions->FOrientation = FSauvegardeOrientation;
    FTaillePapier = taillePapier;
    throw;
  }
  FOptions->FOrientation = FSauvegardeOrientation;
  FTaillePapier = taillePapier;
}

bool TRapport::ImprimerSource(TSourceImprimable* ASource) {
  TypeEtatGeneration& e = FEtat;
  // The flag is cleared so that the return value speaks for this source alone, then merged at the
  // end. If the first source printed and the second did not, the second call returns false while
  // FEtat.AImprime stays true.
  const bool avantAImprime = e.AImprime;
  e.AImprime = false;
  for (int i = 0; i < NombreImprimables(); ++i) {
    TImprimable* p = FImprimables[i];
    // Runs before FImprimableCourant changes, because TerminerPage draws the footer of the current
    // printable, which must still be the one that filled the page.
    if (NumeroDernierePage() > 0 && !e.PageRetiree) TerminerPage();
    FImprimableCourant = p;
    p->SetSource(ASource);
    if (!p->EstAImprimer()) continue;
    try {
      p->InitialiserImpression();
      // Besides telling the printable, this keeps NouvellePage from finishing the previous page a
      // second time and makes it compute the layout again.
      p->FPremierBloc = true;
      auto nouvellePageSource = [&] {
        // A block still reserved would make the GetBloc call inside PreparerPage throw.
        if (FBlocEstReserve) ReleaseBloc(e.Bloc, false);
        e.DernierBlocImprime = false;
        e.PageVierge = true;
        e.ModeRenvois = false;
        NouvellePage(true);
      };
      if (NumeroDernierePage() == 0) {
        NouvellePage(true);
        CalculerMiseEnPage();
        // Needed for page 1 alone: NouvellePage calls PreparerPage itself from the second page on.
        PreparerPage();
      } else if (ASource == nullptr || (ASource->FNouvellePage && i == 0)) {
        nouvellePageSource();
      } else if (!e.PageVierge && p->GetOrientation() != FOptions->FOrientation) {
        // A page holds one orientation, so a printable with another one opens a new page, unless
        // the current page is still blank.
        nouvellePageSource();
      }
      if (i == 0 && ASource) ASource->FPremierePagePaysage = p->GetOrientation() == forms::poLandscape;
      while (p->ResteAImprimer()) {
        TypeOptionsBloc options;
        forms::TSize taille = p->GetTailleBloc(e.PageVierge, e.ModeRenvois, options);
        // The printable has nothing to draw for this step. ApresBloc is still called so that it
        // moves on; without it the loop would meet the same step again.
        if (options.Contains(obAucunContenu) && !e.ModeRenvois && !p->EstTermine()) {
          e.DernierBlocImprime = false;
          p->ApresBloc();
          continue;
        }
        const TGouttieres* gouttieres = &p->Options().FGouttieresBlocs;
        e.Bloc = GetBloc(gouttieres, taille, options.Contains(obForcerAGauche));
        auto pageSuivante = [&] {
          if (e.Bloc) ReleaseBloc(e.Bloc, false);
          NouvellePage(false);
          e.PageVierge = true;
          e.ModeRenvois = p->RenvoisAImprimerMaintenant();
          // The size is asked again because it may depend on the blank page and on the renvois
          // mode, both just changed.
          taille = p->GetTailleBloc(e.PageVierge, e.ModeRenvois, options);
          e.Bloc = GetBloc(gouttieres, taille, options.Contains(obForcerAGauche));
        };
        // The content is finished and the page is still blank, so the renvois can start here: the
        // block goes back unused and is reserved again with the size they need.
        if (p->EstTermine() && e.PageVierge && p->RenvoisAImprimerMaintenant()) {
          if (e.Bloc) ReleaseBloc(e.Bloc, true);
          e.ModeRenvois = true;
          taille = p->GetTailleBloc(e.PageVierge, e.ModeRenvois, options);
          e.Bloc = GetBloc(gouttieres, taille, options.Contains(obForcerAGauche));
        } else if (!e.PageVierge && (e.Bloc == nullptr || options.Contains(obNouvellePage))) {
          pageSuivante();
        }
        // The block does not fit even here, so it is cut down to the whole usable area: one column
        // by one line, with no gutter to subtract.
        if (e.Bloc == nullptr) {
          taille = DecoupageRegulierDeLaPage(1, 1, gouttieres);
          e.Bloc = GetBloc(gouttieres, taille, options.Contains(obForcerAGauche));
        }
        if (e.Bloc) e.Bloc->Canvas->Font().SetName(p->Options().FPolice.FNom);
        // Applies when obHauteurMinimale is the only option, not merely one of several. The test
        // on PageVierge avoids moving from one blank page to another when the minimum height
        // exceeds a full page.
        if (e.Bloc && options == TypeOptionsBloc{obHauteurMinimale} && !e.PageVierge &&
            p->HauteurMinimale(*e.Bloc) > taille.cy)
          pageSuivante();
        if (e.Bloc == nullptr) continue;
        if (e.ModeRenvois) {
          p->ImprimerRenvois(*e.Bloc, !p->Options().FEstRenvoisParBloc);
          e.DernierBlocImprime = true;
        } else if (p->EstTermine()) {
          e.DernierBlocImprime = true;
        } else {
          // An error of this class costs one block, not the run: the block counts as not printed
          // and ApresBloc still moves the printable on.
          try {
            e.DernierBlocImprime = p->ImprimerBloc(*e.Bloc, e.PageVierge);
          } catch (const EExceptionImpressionErreur&) {
            e.DernierBlocImprime = false;
          }
          p->ApresBloc();
        }
        p->FPremierBloc = false;
        if (e.DernierBlocImprime) {
          e.AImprime = true;
          e.PageVierge = false;
          // Without obTailleFixe, the next line starts at the first free pixel under what was
          // drawn, not at the bottom of the reserved height.
          if (!options.Contains(obTailleFixe)) AppliquerBlocAdaptatif(*e.Bloc);
          ReleaseBloc(e.Bloc, false);
        } else {
          // Nothing was drawn, so the position goes back to where it was and the next block takes
          // the same place.
          ReleaseBloc(e.Bloc, true);
        }
      }
      // A printable that leaves its last page blank has that page withdrawn. The previous page
      // becomes current again and counts as used, so PageVierge turns false if there is one.
      e.PageRetiree = !e.DernierBlocImprime && e.PageVierge;
      if (e.PageRetiree) {
        RetirerDernierePage();
        if (FBlocEstReserve) ReleaseBloc(e.Bloc, false);
        e.DernierBlocImprime = true;
        if (NumeroDernierePage() > 0) e.PageVierge = false;
      }
    } catch (...) {
      // FinaliserImpression runs on both paths, even when InitialiserImpression itself threw.
      p->FinaliserImpression();
      throw;
    }
    p->FinaliserImpression();
  }
  const bool imprime = e.AImprime;
  e.AImprime = avantAImprime || imprime;
  // Makes the page count even between sources sharing one document: after 3 pages a blank fourth
  // is added, so a source that opens a new page starts on page 5.
  if (FCibleCourante && !FCibleCourante->Options().FUnDocumentParRessource && FOptions->FAvecGestionRectoVerso &&
      FSourcesImprimable.size() > 1 && NumeroDernierePage() % 2 == 1)
    NouvellePageBlanche();
  return imprime;
}

// ---------------------------------------------------------------------------
// Pages

void TRapport::LivrerPagesTerminees(int ADernierePage, bool AFinGeneration) {
  if (!FPagesAuFil) return;
  while (FPagesLivrees < ADernierePage) {
    const int numero = FPagesLivrees + 1;
    // A page with a space reserved for its number waits for the end of generation. Later pages
    // wait behind it, since delivery is in order: with a reservation on page 2 of 4, only page 1
    // can leave early.
    if (!AFinGeneration && FReservationRectsNumeroPage->Contient(numero)) return;
    // Freeing the canvas completes the recording.
    if (numero <= static_cast<int>(FListeCanevasPages.size())) FListeCanevasPages[numero - 1].reset();
    // The slot is emptied but not erased, so page n stays at index n - 1 for the pages that
    // follow.
    if (std::unique_ptr<forms::TMetafile>& page = FListePages[numero - 1]) {
      FCibleCourante->PrendrePage(numero, *page);
      page.reset();
    }
    FPagesLivrees = numero;
  }
}

// With three pages present, adding a fourth delivers at most pages 1 and 2; page 3 keeps its
// canvas in case the fourth is withdrawn.
void TRapport::AjouterPageDeCible() {
  // The pages before the current one are finished: only the newest page is
  // ever withdrawn, and the page before it then becomes current again.
  LivrerPagesTerminees(NumeroDernierePage() - 1, false);
  std::unique_ptr<forms::TMetafile> page;
  std::unique_ptr<forms::TMetafileCanvas> canvas;
  FCibleCourante->CreerPage(page, canvas);
  FListePages.push_back(std::move(page));
  FListeCanevasPages.push_back(std::move(canvas));
}

void TRapport::NouvellePage(bool APremierePage) {
  FPremierePage = APremierePage;
  bool orientationChangee = false;
  if (FImprimableCourant) {
    if (NumeroDernierePage() > 0 && !FImprimableCourant->FPremierBloc) TerminerPage();
    const forms::TPrinterOrientation avant = FOptions->FOrientation;
    FOptions->FOrientation = FImprimableCourant->GetOrientation();
    // The target learns the orientation before AjouterPageDeCible asks it to create the page.
    FCibleCourante->NouvellePage(FOptions->FOrientation);
    orientationChangee = avant != FOptions->FOrientation;
  }
  AjouterPageDeCible();
  // Saved before the layout below resets them: RetirerDernierePage needs them to resume on the
  // previous page where it was left.
  FDernierePagePosBlocLibre = FPosBlocLibre;
  FDernierePagePosLigneLibreY = FPosLigneLibreY;
  // The layout is kept from page to page within a printable. It is computed again for a new
  // orientation or a new printable, whose own footer may have another height.
  if (orientationChangee || (FImprimableCourant && FImprimableCourant->FPremierBloc)) CalculerMiseEnPage();
  if (NumeroDernierePage() > 1) PreparerPage();
}

void TRapport::NouvellePageBlanche() {
  if (NumeroDernierePage() > 0) TerminerPage();
  AjouterPageDeCible();
}

void TRapport::RetirerDernierePage() {
  if (FListePages.empty()) return;
  // The sizes differ once the canvases have been cleared; popping then would touch an empty list.
  if (FListeCanevasPages.size() == FListePages.size()) FListeCanevasPages.pop_back();
  FListePages.pop_back();
  if (FDernierePagePosLigneLibreY != -1) {
    FPosBlocLibre = FDernierePagePosBlocLibre;
    FPosLigneLibreY = FDernierePagePosLigneLibreY;
  }
}

void TRapport::ReinitialiserPositionsLibres() {
  FPosBlocLibre = FOriginePage;
  FPosLigneLibreY = FOriginePage.Y;
  // The value -1 means there is no reservation for ReleaseBloc to undo.
  FAnciennePosLigneLibreY = -1;
}

void TRapport::CalculerMiseEnPage() {
  TOptionsRapport& o = *FOptions;
  int hauteurEntete = o.FPoliceEntete.TailleSouhaiteeEnPixels(0);
  const int hauteurLignePied = o.FPolicePied.TailleSouhaiteeEnPixels(0);
  if (!o.EnTetePagePresente()) hauteurEntete = 0;
  o.FTaillesEnteteEtPied.SetUnite(impPixel);
  o.FTaillesEnteteEtPied.SetHaut(hauteurEntete);
  o.FTaillesEnteteEtPied.SetBas(hauteurLignePied);
  FHauteurEntete = hauteurEntete;

  forms::TSize taille;
  FCibleCourante->InitialiserTaillePage(taille);
  FTaillePage = taille;
  if (TConvertisseurUnitesImp* c = ConvertisseurImpressionCourant())
    FTaillePapier = {static_cast<int>(c->PixelsEnMillimetresX(taille.cx) / 10),
                     static_cast<int>(c->PixelsEnMillimetresY(taille.cy) / 10)};

  const auto [nx, ny] = FRepartiteurBloc->RepartirBlocs(o.FNbRepetitionsPourMassicotage, o.FOrientation);
  const forms::TSize cellule{taille.cx / nx, taille.cy / ny};
  // The margins shrink with the cells. On a 2 by 2 grid, a page of 4000 by 6000 gives cells of
  // 2000 by 3000, and a left margin of 200 pixels becomes 100.
  const int gauche = o.FMargesPage.GaucheEnPixels() / nx, droite = o.FMargesPage.DroiteEnPixels() / nx;
  const int haut = o.FMargesPage.HautEnPixels() / ny, bas = o.FMargesPage.BasEnPixels() / ny;
  const TMarges& np = FCibleCourante->Options().FMargesNonImprimable;
  int limiteDroite = cellule.cx - std::max(droite, np.DroiteEnPixels());
  int limiteBas = cellule.cy - std::max(bas, np.BasEnPixels());
  // The first branch measures from the edge of the sheet, the second from the edge of the
  // printable area. With a cell of 2000, margins of 100 and a non-printable edge of 40 on each
  // side, the origin is 100 in the first and 60 in the second; the width is 1800 in both.
  if (FCibleCourante->AvecMargesMaileva()) {
    FOriginePage = {std::max(0, std::max(gauche, np.GaucheEnPixels())), std::max(0, std::max(haut, np.HautEnPixels()))};
    FTaillePage = {limiteDroite - FOriginePage.X, limiteBas - FOriginePage.Y};
  } else {
    FOriginePage = {std::max(0, gauche - np.GaucheEnPixels()), std::max(0, haut - np.HautEnPixels())};
    limiteDroite -= FOriginePage.X + np.GaucheEnPixels();
    limiteBas -= FOriginePage.Y + np.HautEnPixels();
    FTaillePage.cx = std::min(FTaillePage.cx, limiteDroite);
    FTaillePage.cy = std::min(FTaillePage.cy, limiteBas);
  }
  forms::TCanvas* canvas = CanevasCourant();
  int hauteurCopyright = 0;
  if (canvas) {
    // The © line is measured with the name and size TerminerPage uses to draw it; a change on one
    // side must be made on the other.
    TDessinImp::FixerPolice(canvas->Font(), o.FPolicePied.FNom, o.FPolicePied.FTailleMin > 0 ? o.FPolicePied.FTailleMin : 1);
    hauteurCopyright = canvas->TextHeight(TexteCopyright());
  }
  FHauteurPiedDePagePersonnalise =
      FImprimableCourant && canvas ? FImprimableCourant->GetHauteurPiedPersonnalise(*canvas, FOriginePage.X + FTaillePage.cx) : 0;
  const int lignesPied = o.FAvecPied ? static_cast<int>(o.FPied.size()) : 0;
  // At least one footer line is reserved, even when nothing is printed there. With a © line of 25,
  // two lines of 40, no custom footer and a margin of 15, the total is 25 + 80 + 15 = 120.
  FHauteurReelPiedPage = std::max<int>(static_cast<int>(o.FTaillesEnteteEtPied.Bas()),
                                       hauteurCopyright * (o.FAvecCopyright ? 1 : 0) + hauteurLignePied * lignesPied +
                                           FHauteurPiedDePagePersonnalise + o.FMargePiedPage.VerticalEnPixels());
  FOriginePage.Y += hauteurEntete;
  FTaillePage.cy -= hauteurEntete + FHauteurReelPiedPage;
  // Kept apart because a page moves its own origin and size, as AppliquerMassicotage does.
  // PreparerPage and TerminerPage start again from these.
  FOriginePourNouvellePage = FOriginePage;
  FTaillePourNouvellePage = FTaillePage;
  ReinitialiserPositionsLibres();
}

void TRapport::PreparerPage() {
  if (FOptions->FNbRepetitionsPourMassicotage > 1) {
    FCanvasTampon.reset();
    FMetafileTampon.reset();
    FCibleCourante->CreerPage(FMetafileTampon, FCanvasTampon);
  }
  FOriginePage = FOriginePourNouvellePage;
  FTaillePage = FTaillePourNouvellePage;
  ReinitialiserPositionsLibres();
  if (FImprimableCourant) {
    // Lends the printable the whole page as one block so that it can draw and reserve its page
    // header.
    TBlocImpression* bloc = GetBloc(nullptr, FTaillePage, false);
    try {
      FImprimableCourant->PreparerModeles();
      FImprimableCourant->PreparerNouvellePage();
      if (bloc) FImprimableCourant->ReserverEntetePage(*bloc, FOriginePage, FTaillePage);
      // Reserving the full page pushed the free line to the bottom. The positions restart from
      // FOriginePage, and the release below, made with false, leaves them as they are.
      ReinitialiserPositionsLibres();
    } catch (...) {
      if (bloc) ReleaseBloc(bloc, false);
      throw;
    }
    if (bloc) ReleaseBloc(bloc, false);
  }
}

String TRapport::TexteDroitEntete(StringView ADate, int ANumeroPage) const {
  String texte;
  auto joindre = [&texte](const String& morceau) {
    // Empty parts add no separator, so a missing date or base name leaves no stray dash.
    if (morceau.empty()) return;
    if (!texte.empty()) texte += u" - ";
    texte += morceau;
  };
  if (FOptions->FAvecDate) joindre(String(ADate));
  if (FOptions->FAvecPage) joindre(TReservationRectsNumeroPage::StrPage() + u" " + IntToStr(ANumeroPage));
  if (FOptions->FAvecBase) joindre(FOptions->FNomBase);
  return texte;
}

void TRapport::TerminerPage() {
  // Comes first so that the documents already count this page when the header reads its number
  // from them.
  FCibleCourante->EnregistrerPage(NumeroDernierePage());
  forms::TCanvas* canvas = CanevasCourant();
  if (canvas == nullptr) return;
  TOptionsRapport& o = *FOptions;
  {
    // The font goes back before the cut-up below, which frees the buffer canvas.
    TFontSauvegarde sauvegarde(canvas->Font());
    // The page may have moved its origin, so header and footer are placed from the saved layout.
    FOriginePage = FOriginePourNouvellePage;
    FTaillePage = FTaillePourNouvellePage;
    if (o.EnTetePagePresente()) {
      if (!o.FPoliceEntete.FNom.empty()) canvas->Font().SetName(o.FPoliceEntete.FNom);
      // A negative height asks for the character height, as in GDI, where a positive one would
      // mean the full cell.
      if (o.FPoliceEntete.FTailleSouhaitee > 0) canvas->Font().SetHeight(-o.FPoliceEntete.TailleSouhaiteeEnPixels(0));
      TListeDocuments& docs = FCibleCourante->Documents();
      const int numero = FCibleCourante->Options().FUnDocumentParRessource ? docs.NombrePagesDocumentCourant()
                                                                          : docs.DocumentUnique().Pages.Count();
      const String droite = TexteDroitEntete(o.FAvecDate ? DateHeureEntete() : String(), numero);
      const String gauche = o.FAvecNomEtablissement ? o.FEnteteGauche : String();
      // The header band lies just above the origin, which CalculerMiseEnPage lowered by the same
      // height.
      const forms::TRect rect{FOriginePage.X, FOriginePage.Y - FHauteurEntete, FOriginePage.X + FTaillePage.cx,
                              FOriginePage.Y};
      TDessinImp::EcrireTextesDroiteEtGaucheAjustes(*canvas, rect, droite, gauche, o.FPoliceEntete.TailleMinEnPixels(),
                                                    forms::taLeftJustify);
      if (o.FDebugTrace) TTraceDebug::TraceZone(*canvas, rect, forms::clBlue, u"debug entete");
    }
    // The footer is stacked upwards from here. With bas at 3000, two lines of 40 and a custom
    // footer of 60, the lines take 2920 to 2960 and 2960 to 3000, the custom footer 2860 to 2920,
    // and the © line ends at 2860.
    int bas = FOriginePage.Y + FTaillePage.cy + FHauteurReelPiedPage;
    canvas->Font().SetName(o.FPolicePied.FNom);
    TDessinImp::FixerPolice(canvas->Font(), o.FPolicePied.FNom, std::max(1, o.FPolicePied.FTailleMin));
    canvas->Font().SetColor(forms::clBlack);
    canvas->Font().SetStyle(forms::TFontStyles{});
    const bool lignesPied = (FImprimableCourant == nullptr || FImprimableCourant->AvecPiedDePage()) && o.FAvecPied &&
                            !o.FPied.empty();
    const int h = o.FPolicePied.TailleSouhaiteeEnPixels(0);
    const int n = lignesPied ? static_cast<int>(o.FPied.size()) : 0;
    if (o.FAvecCopyright) {
      // The © line sits right-aligned above the footer lines and the printable's own footer.
      const int basCopyright = bas - n * h - FHauteurPiedDePagePersonnalise;
      const String copyright = TexteCopyright();
      const forms::TRect rect{FOriginePage.X, basCopyright - canvas->TextHeight(copyright),
                              FOriginePage.X + FTaillePage.cx, basCopyright};
      TDessinImp::EcrireTexte(*canvas, rect, copyright, forms::taRightJustify, forms::taCenter, true, u".");
    }
    if (lignesPied) {
      canvas->Font().SetHeight(-h);
      for (int k = 0; k < n; ++k) {
        const forms::TRect rect{FOriginePage.X, bas - (n - k) * h, FOriginePage.X + FTaillePage.cx,
                                bas - (n - k - 1) * h};
        TDessinImp::EcrireTexte(*canvas, rect, o.FPied[k], forms::taLeftJustify, forms::taCenter, true, u".");
      }
    }
    if (FHauteurPiedDePagePersonnalise > 0 && FImprimableCourant) {
      // Lifts the base above the footer lines, so the custom footer ends where the first of them
      // begins.
      if (lignesPied) bas -= n * h;
      FImprimableCourant->DessinerPiedPersonnalise(
          *canvas,
          forms::TRect{FOriginePage.X, bas - FHauteurPiedDePagePersonnalise, FOriginePage.X + FTaillePage.cx, bas});
    }
    if (o.FDebugTrace)
      TTraceDebug::TraceZone(*canvas,
                             forms::TRect{FOriginePage.X, FOriginePage.Y + FTaillePage.cy,
                                          FOriginePage.X + FTaillePage.cx,
                                          FOriginePage.Y + FTaillePage.cy + FHauteurReelPiedPage},
                             forms::clLime, u"");
  }
  AppliquerMassicotage();
}

void TRapport::AppliquerMassicotage() {
  // No buffer means the page was drawn directly and there is nothing to repeat.
  if (!FCanvasTampon) return;
  FTaillePage = FCibleCourante->GetTaillePagePixels();
  const auto [nx, ny] = FRepartiteurBloc->RepartirBlocs(FOptions->FNbRepetitionsPourMassicotage, FOptions->FOrientation);
  const forms::TSize cellule{FTaillePage.cx / nx, FTaillePage.cy / ny};
  // The recorded picture already holds its margins, so the cells start at the corner of the sheet.
  // PreparerPage restores the usual origin and size for the next page.
  FOriginePage = {0, 0};
  ReinitialiserPositionsLibres();
  // Completes the recording so that it can be drawn, and makes GetBloc hand out the canvas of the
  // real page.
  FCanvasTampon.reset();
  // GetBloc fills each line from the left, then moves down, and returns null when no cell fits.
  // Cells of 1000 by 1500 on a page of 2000 by 3000 give four copies; the fifth call ends the
  // loop.
  while (TBlocImpression* bloc = GetBloc(nullptr, cellule, false)) {
    bloc->Canvas->Draw(bloc->Rect.Left, bloc->Rect.Top, FMetafileTampon.get());
    ReleaseBloc(bloc, false);
  }
  FMetafileTampon.reset();
  if (FOptions->FDebugRectCanvas)
    if (forms::TCanvas* c = CanevasCourant()) {
      const forms::TPen stylo = c->Pen();
      c->Pen().Color = forms::clRed;
      c->Pen().Width = 5;
      c->Brush().Style = forms::bsClear;
      c->Rectangle(c->ClipRect());
      c->Pen() = stylo;
    }
}

void TRapport::NumeroterPages() {
  if (FReservationRectsNumeroPage->Count() == 0 || FCibleCourante == nullptr) return;
  TReservationRectsNumeroPage& r = *FReservationRectsNumeroPage;
  TListeDocuments& docs = FCibleCourante->Documents();
  for (int d = 0; d < docs.Count(); ++d) {
    TDocument* document = docs.GetValeur(d);
    const std::vector<TPage> pages = document->Pages.Items();
    for (size_t i = 0; i < pages.size(); ++i) {
      // FNumeroPage counts through the whole report, while the printed number counts within the
      // document. If a document holds report pages 4 to 6, page 5 shows 2, or 2/3 with the total.
      const forms::TRect rect = r.GetRectPageNumero(pages[i].FNumeroPage);
      forms::TCanvas* canvas = GetCanvasApercu(pages[i].FNumeroPage);
      // A document of one page is numbered only when AvecPageDeDocumentUnique asks for it. An
      // empty rectangle means that nothing was reserved on that page.
      if (!(pages.size() > 1 || r.AvecPageDeDocumentUnique) || canvas == nullptr || rect.IsEmpty()) continue;
      TFontSauvegarde sauvegarde(canvas->Font());
      TDessinImp::FixerPolice(canvas->Font(), r.Police.FNom, r.Police.FTailleSouhaitee);
      canvas->Font().SetStyle(r.Style);
      String texte = r.AvecPageTotale ? IntToStr(static_cast<int64_t>(i + 1)) + u"/" + IntToStr(static_cast<int64_t>(pages.size()))
                                      : IntToStr(static_cast<int64_t>(i + 1));
      if (r.LibellePage) texte = TReservationRectsNumeroPage::StrPage() + u" " + texte;
      TDessinImp::EcrireTexteAjuste(*canvas, rect, texte, 1, r.Alignment(), forms::taCenter, false, u".");
      if (FOptions->FDebugTrace) TTraceDebug::TraceZone(*canvas, rect, forms::clGreen, u"debug no page");
    }
  }
}

// ---------------------------------------------------------------------------
// Blocks

TBlocImpression* TRapport::GetBloc(const TGouttieres* AGouttieres, forms::TSize ATailleBloc, bool AForceAGauche) {
  // There is a single FBloc, returned by address, so a second reservation would overwrite the one
  // in use. The caller does not own it and gives it back with ReleaseBloc.
  if (FBlocEstReserve) throw EExceptionImpression(SBlocVerrouille);
  FAnciennePosBlocLibre = FPosBlocLibre;
  FAnciennePosLigneLibreY = FPosLigneLibreY;
  const int gh = AGouttieres ? AGouttieres->HorizontalEnPixels() : 0;
  const int gv = AGouttieres ? AGouttieres->VerticalEnPixels() : 0;
  forms::TRect r;
  // The gutter is added only after a previous block: at the left edge or the top of the page the
  // offset is 0.
  r.Left = FPosBlocLibre.X + (FPosBlocLibre.X > FOriginePage.X ? gh : 0);
  r.Top = FPosBlocLibre.Y + (FPosBlocLibre.Y > FOriginePage.Y ? gv : 0);
  r.Right = r.Left + ATailleBloc.cx;
  r.Bottom = r.Top + ATailleBloc.cy;
  const int droite = FOriginePage.X + FTaillePage.cx, bas = FOriginePage.Y + FTaillePage.cy;
  // When the block does not fit beside the previous one, or must go left, it is tried at the start
  // of the next line. If that fails too, the positions stay untouched and the caller gets null.
  if (AForceAGauche || r.Right > droite || r.Bottom > bas) {
    r.Left = FOriginePage.X;
    r.Top = FPosLigneLibreY + (FPosLigneLibreY > FOriginePage.Y ? gv : 0);
    r.Right = r.Left + ATailleBloc.cx;
    r.Bottom = r.Top + ATailleBloc.cy;
    if (r.Right > droite || r.Bottom > bas) {
      FAnciennePosLigneLibreY = -1;
      return nullptr;
    }
    // Takes the line position before it is moved on the next line, and without the gutter: the
    // next block beside this one adds the gutter itself and so lands at the same height.
    FPosBlocLibre = {r.Right, FPosLigneLibreY};
    FPosLigneLibreY = r.Bottom;
  } else {
    FPosBlocLibre.X = r.Right;
    // A line is as tall as its tallest block: heights of 50 then 80 put the next line at 80.
    FPosLigneLibreY = std::max(FPosLigneLibreY, r.Bottom);
  }
  forms::TCanvas* canvas = CanevasCourant();
  // Lifts any clipping left by an earlier block, which would hide what is drawn in this one.
  if (canvas) canvas->SelectClipRect(nullptr);
  FBloc.Reset(canvas, r);
  FBlocEstReserve = true;
  return &FBloc;
}

void TRapport::ReleaseBloc(TBlocImpression*& ABloc, bool AEstResteVierge) {
  FBlocEstReserve = false;
  // True gives the space back; false consumes it and drops the saved position. Either way the
  // caller's pointer becomes null.
  if (AEstResteVierge) {
    if (FAnciennePosLigneLibreY != -1) {
      FPosBlocLibre = FAnciennePosBlocLibre;
      FPosLigneLibreY = FAnciennePosLigneLibreY;
    }
  } else {
    FAnciennePosLigneLibreY = -1;
  }
  ABloc = nullptr;
}

void TRapport::AppliquerBlocAdaptatif(const TBlocImpression& ABloc) { FPosLigneLibreY = ABloc.PremierPixelYLibre(); }

forms::TSize TRapport::DecoupageRegulier(int ANbBlocsX, int ANbBlocsY, const TGouttieres* AGouttieres,
                                         forms::TSize ATaille) {
  const int gh = AGouttieres ? AGouttieres->HorizontalEnPixels() : 0;
  const int gv = AGouttieres ? AGouttieres->VerticalEnPixels() : 0;
  // The gutters lie between blocks, so there is one fewer than blocks. For 3 columns in 1000
  // pixels with gaps of 20, each gets (1000 - 40) / 3 = 320. The division rounds down, so the
  // blocks fit, and both counts must be at least 1.
  return {(ATaille.cx - (ANbBlocsX - 1) * gh) / ANbBlocsX, (ATaille.cy - (ANbBlocsY - 1) * gv) / ANbBlocsY};
}

forms::TSize TRapport::DecoupageRegulierDeLaPage(int ANbBlocsX, int ANbBlocsY, const TGouttieres* AGouttieres) const {
  return DecoupageRegulier(ANbBlocsX, ANbBlocsY, AGouttieres, FTaillePage);
}

// ---------------------------------------------------------------------------
// Progress

void TRapport::InitProgression(uint32_t AMax) {
  if (!FProgression) return;
  FProgression->SetValeurMin(0);
  FProgression->SetValeur(0);
  FProgression->SetValeurMax(static_cast<int32_t>(AMax));
}

void TRapport::Progresser(uint32_t AVariation) {
  if (!FProgression) return;
  // An interruption by the user leaves as an exception before the bar advances, so whoever calls
  // this in a loop must let it pass.
  if (FProgression->EstInterrompue()) throw EExceptionImpressionInterruption(SInterruptionImpressionUtilisateur);
  FProgression->Avancer(static_cast<int32_t>(AVariation));
}

void TRapport::TitreInfoProgression(const String& ATexteTitre) {
  if (FProgression) FProgression->SetTitre(ATexteTitre);
}

void TRapport::MasquerProgression() {
  if (FProgression) FProgression->Masquer();
}

void TRapport::AfficherProgression() {
  if (FProgression) FProgression->Afficher();
}

// ---------------------------------------------------------------------------
// Options

bool TRapport::LireOptions(TProprietes* AProprietes) {
  // A missing key throws, and the exception reaches the caller; EcrireOptions instead turns a
  // std::exception into false.
  FOptions->LireProps(AProprietes->GetAvecException(u"OptionsRapport").AsProprietes());
  for (int n = 0; n < NombreImprimables(); ++n)
    FImprimables[n]->LireOptions(AProprietes->GetAvecException(u"Imprimable" + IntToStr(n + 1)).AsProprietes());
  return true;
}

bool TRapport::EcrireOptions(TProprietes* AProprietes) {
  try {
    auto ajouter = [AProprietes](const String& nom) {
      // The subtree is added empty and then fetched by name, so the options are written into the
      // node held by the tree.
      AProprietes->Ajouter(nom, TProprietes::TypeValeurProp(new TProprietes()));
      return AProprietes->GetAvecException(nom).AsProprietes();
    };
    FOptions->EcrireProps(ajouter(u"OptionsRapport"));
    // Keys count from 1 in registration order, as LireOptions expects: the first printable writes
    // under Imprimable1. Registering printables in another order would give them each other's
    // settings.
    for (int n = 0; n < NombreImprimables(); ++n) FImprimables[n]->EcrireOptions(ajouter(u"Imprimable" + IntToStr(n + 1)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Archives

void TRapport::CreerArchives() {
  std::vector<TypeArchiveDocument> archives;
  if (FProgression) FProgression->SetValeurMax(FCibleCourante->Documents().Count());
  // An output that left no documents still needs pages to archive, so they are generated here,
  // except for the two kinds of target that work without pages.
  if (FCibleCourante->Documents().Count() == 0 && FTypeCibleCourante != impCibleICAL &&
      FTypeCibleCourante != impCiblePublication) {
    GenererPages();
    ValiderGenerationPage();
  }
  size_t total = 0;
  TListeDocuments& docs = FCibleCourante->Documents();
  for (int i = 0; i < docs.Count(); ++i) {
    TDocument* d = docs.GetValeur(i);
    archives.emplace_back(GenererStreamPDFDocument(d, true), d->Destinataires);
    total += archives.back().first.size();
    if (FProgression) FProgression->Avancer(1);
    // Documents are sent in batches to limit what is held in memory. With sizes of 60, 60 and 10
    // million, the first two leave together once the total reaches 120 million, and the last one
    // leaves because it ends the list.
    if (total > 100000000 || i == docs.Count() - 1) {
      ArchiverDocuments(archives);
      archives.clear();
      total = 0;
    }
  }
  if (FCibleCourante->AvecMargesMaileva())
    if (RefPtr<ICibleMaileva> maileva = QueryRef<ICibleMaileva>(FCibleCourante)) maileva->TransmettreCourriers(FProgression.get());
}

TypeDestinataireMaileva TRapport::GetChampsIndividuMaileva(const TypeDestinataireImpressionCourrier& ADestImpression,
                                                           int32_t ACategorie, bool AAvecPays) {
  (void)ADestImpression;
  (void)ACategorie;
  (void)AAvecPays;
  // This version ignores its arguments and returns an empty recipient.
  return TypeDestinataireMaileva{};
}
