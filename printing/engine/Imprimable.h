// A printable: one piece of content of a report, laid out block after
// block by the engine; and a source: one pass of the whole report (for a
// letter run, one per recipient). A printable registers itself with its
// report when created; the report frees those still registered.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/forms/graphics/Canvas.h"
#include "printing/engine/BlocImpression.h"
#include "printing/engine/DestinatairesCourrier.h"
#include "printing/engine/ExceptionsImpression.h"
#include "printing/engine/OptionsImpression.h"

class TRapport;
class TProprietes;

// The options a printable gives with each block size (bit positions).
enum TypeOptionBloc : uint8_t {
  obNouvellePage = 0,     // start a new page unless the page is still blank
  obForcerAGauche = 1,    // start a new block line
  obTailleFixe = 2,       // the block keeps its full height
  obHauteurMinimale = 3,  // alone: the printable's minimum height must fit
  obAucunContenu = 6,     // nothing to place for this block
};
using TypeOptionsBloc = TSet<uint8_t, 0, 7>;

// Raised by a printable to abandon the current source; the run goes on with the next.
NV_EXCEPTION_CLASS(EAbortImpressionSource, EAbortImpression);

class TSourceImprimable : public TObjetInterfacable {
 public:
  TSourceImprimable() : TObjetInterfacable(false) {}
  // The pass of this source starts on a new page.
  bool FNouvellePage = true;
  // Set by the engine: the pass's first printable is landscape.
  bool FPremierePagePaysage = false;
};

struct ISourceDestinataire : IInterface {
  NV_IID("{5C0E3B57-2E4A-4F7C-9B0D-6A1E8F3D2C41}", IInterface);
  virtual void GetDestinataire(TypeDestinataireImpressionCourrier& ADestinataire) = 0;
  // A copy of the source, kept by the report for its next run (the report's).
  virtual TObjetInterfacable* CopierSource() = 0;
};

struct ISourceListeDestinataires : IInterface {
  NV_IID("{9A4D7E21-63B8-4C0F-A5E2-1F7B3D8C6E90}", IInterface);
  virtual void GetDestinataires(std::vector<TypeDestinataireImpressionCourrier>& AListe) = 0;
};

struct IModeleEntetePied : IInterface {
  NV_IID("{0F6B2D94-7C31-4E8A-B5D2-93A1E7C4F028}", IInterface);
  virtual int GetHauteur(forms::TCanvas& ACanvas, int ADroite) = 0;
  virtual void Dessiner(forms::TCanvas& ACanvas, const forms::TRect& ARect) = 0;
  virtual void SetContexte(IInterface* AContexte) = 0;
  virtual uint32_t GetIdentifiant() = 0;
};

struct IContexteModeleEntetePied : IInterface {
  NV_IID("{B83E1A70-4D92-4F5C-8E16-2C7A9D0B3F45}", IInterface);
  virtual RefPtr<IInterface> GetContexte() = 0;
};

class TImprimable : public TObjetInterfacable {
 public:
  // Registers with ARapport (layout order is registration order).
  explicit TImprimable(TRapport* ARapport);
  // Unregisters from its report.
  ~TImprimable() override;

  // ---- What a printable implements
  // Draws the next part into the block; true when something was drawn.
  virtual bool ImprimerBloc(TBlocImpression& ABloc, bool APageVierge) = 0;
  virtual void ChargerModeles() {}
  virtual bool ModelesAChanger();
  virtual int HauteurMinimale(TBlocImpression& ABloc);
  virtual void ImprimerRenvois(TBlocImpression& ABloc, bool ATousLesRenvois);
  virtual forms::TSize GetTailleBloc(bool APageVierge, bool AEnRenvois, TypeOptionsBloc& AOptions);
  virtual void InitialiserImpression();
  virtual void LibererRessources() {}
  virtual void FinaliserImpression() {}
  virtual void ApresBloc() = 0;
  virtual bool EstTermine() { return true; }
  virtual bool ARenvoisEnAttente() { return false; }
  virtual bool RenvoisAImprimerMaintenant();
  virtual bool AvecPiedDePage() { return true; }
  virtual void ReserverEntetePage(TBlocImpression& ABloc, forms::TPoint& AOrigine, forms::TSize& ATaille);
  virtual bool EstAImprimer() { return true; }
  virtual void LireOptions(TProprietes* AProprietes);
  virtual void EcrireOptions(TProprietes* AProprietes);
  virtual void PreparerModeles();
  virtual void PreparerNouvellePage() {}
  virtual void GetNomDocument(int32_t ANumeroPage, String& ANom);
  virtual forms::TPrinterOrientation GetOrientation();
  virtual bool AvecCadreAdresse() { return false; }

  // ---- For the engine and the subclasses
  void SetSource(TSourceImprimable* ASource) { FSource = ASource; }
  TSourceImprimable* Source() const { return FSource; }
  bool ResteAImprimer();
  int GetHauteurPiedPersonnalise(forms::TCanvas& ACanvas, int ADroite);
  void DessinerPiedPersonnalise(forms::TCanvas& ACanvas, const forms::TRect& ARect);
  forms::TRect RectAvecMargesTexte(const forms::TRect& ARect, bool AHorizontal, bool AVertical) const;
  void EcrireTexte(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte, forms::TTextAlign AAlignHoriz,
                   forms::TTextAlign AAlignVert, bool ACouperSiDepasse, StringView ATexteCoupure);
  TRapport* Rapport() const { return FRapport; }
  TOptionsImprimable& Options() { return *FOptions; }
  // Called by the report being destroyed: the printable no longer unregisters.
  void OublierRapport() { FRapport = nullptr; }

  bool FPremierBloc = false;
  RefPtr<IModeleEntetePied> FModeleEntete;
  RefPtr<IModeleEntetePied> FModelePied;

 protected:
  TRapport* FRapport;
  std::unique_ptr<TOptionsImprimable> FOptions;
  TSourceImprimable* FSource = nullptr;
};
