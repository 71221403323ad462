/*
 * Supplies the default behaviour of a printable, which subclasses override where their content
 * needs it. The constructor and destructor keep the report's registration in step with the
 * object's life. Before a run the templates are reloaded if the options name others, and during it
 * the engine asks for block sizes, pending notes and remaining work. Text helpers shrink
 * rectangles by the margins held in the options.
 */
#include "printing/engine/Imprimable.h"

#include "printing/engine/DessinImp.h"
#include "printing/engine/Rapport.h"
#include "serialisation/documents/Proprietes.h"

TImprimable::TImprimable(TRapport* ARapport)
    : TObjetInterfacable(false), FRapport(ARapport), FOptions(std::make_unique<TOptionsImprimable>()) {
  // Registration happens while the subclass part is not yet built, so the report must not call the
  // printable's virtual methods at this point.
  if (FRapport) FRapport->EnregistrerImprimable(this);
}

// OublierRapport clears FRapport when the report goes first, which avoids a call into a destroyed
// report. The source is only borrowed and is not freed.
TImprimable::~TImprimable() {
  if (FRapport) FRapport->RetirerImprimable(this);
  FRapport = nullptr;
  FSource = nullptr;
}

// Identifier 0 stands for no template. A loaded footer 12 with option 0 therefore counts as a
// change, as does option 12 with nothing loaded.
bool TImprimable::ModelesAChanger() {
  const TOptionsImprimable& o = *FOptions;
  if (!FModeleEntete && o.FIdentModeleEnteteEtablissement != 0) return true;
  if (!FModelePied && o.FIdentModelePied != 0) return true;
  if (FModeleEntete && FModeleEntete->GetIdentifiant() != o.FIdentModeleEnteteEtablissement) return true;
  if (FModelePied && FModelePied->GetIdentifiant() != o.FIdentModelePied) return true;
  return false;
}

int TImprimable::HauteurMinimale(TBlocImpression& ABloc) {
  (void)ABloc;
  return 0;
}

void TImprimable::ImprimerRenvois(TBlocImpression& ABloc, bool ATousLesRenvois) {
  (void)ABloc;
  (void)ATousLesRenvois;
}

// By default the block is the whole page, cut 1 by 1 with the block gutters; a report is required.
forms::TSize TImprimable::GetTailleBloc(bool APageVierge, bool AEnRenvois, TypeOptionsBloc& AOptions) {
  (void)APageVierge;
  (void)AEnRenvois;
  AOptions = TypeOptionsBloc{obTailleFixe};
  return FRapport->DecoupageRegulierDeLaPage(1, 1, &FOptions->FGouttieresBlocs);
}

void TImprimable::InitialiserImpression() {
  FRapport->InitProgression(0);
  LibererRessources();
  if (ModelesAChanger()) {
    // Cleared first, so that a ChargerModeles that loads nothing leaves no stale template behind.
    FModeleEntete = nullptr;
    FModelePied = nullptr;
    ChargerModeles();
  }
}

// Notes placed under the block or after the page are due at once; the other modes wait for the end
// of the content, and impRenvoisAucun never prints them.
bool TImprimable::RenvoisAImprimerMaintenant() {
  if (!ARenvoisEnAttente() || FOptions->FRenvoisSontDelegues) return false;
  const TypeGestionRenvoisImp g = FOptions->FGestionRenvois;
  if (g == impRenvoisSousBloc || g == impRenvoisApresPage) return true;
  return EstTermine() && g != impRenvoisAucun;
}

void TImprimable::ReserverEntetePage(TBlocImpression& ABloc, forms::TPoint& AOrigine, forms::TSize& ATaille) {
  (void)ABloc;
  (void)AOrigine;
  (void)ATaille;
}

void TImprimable::LireOptions(TProprietes* AProprietes) {
  FOptions->LireProps(AProprietes->GetAvecException(u"OptionsImprimable").AsProprietes());
}

void TImprimable::EcrireOptions(TProprietes* AProprietes) {
  // The empty node goes into the tree first and is then filled through the tree's own pointer.
  AProprietes->Ajouter(u"OptionsImprimable", TProprietes::TypeValeurProp(new TProprietes()));
  FOptions->EcrireProps(AProprietes->GetAvecException(u"OptionsImprimable").AsProprietes());
}

void TImprimable::PreparerModeles() {
  RefPtr<IContexteModeleEntetePied> c = QueryRef<IContexteModeleEntetePied>(this);
  if (!c) return;
  RefPtr<IInterface> contexte = c->GetContexte();
  if (!contexte) return;
  if (FModeleEntete) FModeleEntete->SetContexte(contexte.get());
  if (FModelePied) FModelePied->SetContexte(contexte.get());
}

void TImprimable::GetNomDocument(int32_t ANumeroPage, String& ANom) {
  (void)ANumeroPage;
  ANom.clear();
}

forms::TPrinterOrientation TImprimable::GetOrientation() {
  return FRapport ? FRapport->SauvegardeOrientation() : forms::poLandscape;
}

bool TImprimable::ResteAImprimer() { return !EstTermine() || (ARenvoisEnAttente() && !FOptions->FRenvoisSontDelegues); }

int TImprimable::GetHauteurPiedPersonnalise(forms::TCanvas& ACanvas, int ADroite) {
  return FModelePied ? FModelePied->GetHauteur(ACanvas, ADroite) : 0;
}

void TImprimable::DessinerPiedPersonnalise(forms::TCanvas& ACanvas, const forms::TRect& ARect) {
  if (FModelePied) FModelePied->Dessiner(ACanvas, ARect);
}

// Margins wider than the rectangle collapse it instead of inverting it: 0..100 with 60 on each
// side gives Left 60 and Right 40, then Right is raised to 60.
forms::TRect TImprimable::RectAvecMargesTexte(const forms::TRect& ARect, bool AHorizontal, bool AVertical) const {
  forms::TRect r = ARect;
  const TMarges& m = FOptions->FMargesTexte;
  if (AHorizontal) {
    r.Right -= m.DroiteEnPixels();
    r.Left += m.GaucheEnPixels();
    if (r.Right < r.Left) r.Right = r.Left;
  }
  if (AVertical) {
    r.Top += m.HautEnPixels();
    r.Bottom -= m.BasEnPixels();
    if (r.Bottom < r.Top) r.Bottom = r.Top;
  }
  return r;
}

void TImprimable::EcrireTexte(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte,
                              forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert, bool ACouperSiDepasse,
                              StringView ATexteCoupure) {
  const forms::TRect r = RectAvecMargesTexte(ARect, true, true);
  if (r.Top >= r.Bottom || r.Left >= r.Right) return;
  TDessinImp::EcrireTexte(ACanvas, r, ATexte, AAlignHoriz, AAlignVert, ACouperSiDepasse, ATexteCoupure);
}
