// Where a report's pages go: the base of every target. A target owns its
// options and the list of documents its pages are recorded in; it gives
// the engine the page size, the unit converter and the page recordings,
// and outputs the pages when the report runs (Executer).
#pragma once

#include <array>
#include <memory>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/graphics/Metafile.h"
#include "printing/engine/ConvertisseurUnitesImp.h"
#include "printing/engine/Documents.h"
#include "printing/engine/OptionsImpression.h"

class TRapport;
class TProprietes;

class TCibleRapport : public TObjetInterfacable {
 public:
  explicit TCibleRapport(TRapport* ARapport);
  ~TCibleRapport() override;

  virtual TOptionsCible* CreerOptions() = 0;
  virtual void InitialiserTaillePage(forms::TSize& ATaille);
  virtual void LibererPagesCible() {}
  virtual forms::TSize GetTaillePagePixels() { return {}; }
  // Records the page in the document list, under the current printable's document.
  virtual void EnregistrerPage(int32_t ANumeroPage);
  virtual bool AvecMargesMaileva() { return FAvecMargesMaileva; }
  virtual void LireOptions(TProprietes* AProprietes);
  virtual void EcrireOptions(TProprietes* AProprietes);
  // A new converter for the run (the caller's): by default the screen's.
  virtual TConvertisseurUnitesImp* CreerConvertisseur();
  virtual void CreerPage(std::unique_ptr<forms::TMetafile>& AMetafile, std::unique_ptr<forms::TMetafileCanvas>& ACanvas) {
    (void)AMetafile;
    (void)ACanvas;
  }
  virtual void LireParametresPeripherique(bool& AFormatModifie) { AFormatModifie = false; }
  virtual void AvantGeneration() {}
  virtual void NouvellePage(forms::TPrinterOrientation AOrientation) { (void)AOrientation; }
  virtual void GenererApercu();
  virtual void LibererApercu();
  virtual bool Executer() = 0;
  // A target that outputs each page as soon as it is finished answers true:
  // outside previews and archived runs, the engine then hands it the pages
  // in order (PrendrePage) and frees them, so that a long report holds a
  // bounded number of pages. A page that waits for its number (drawn once
  // the documents' page counts are known) is kept until the end, and so
  // are the pages after it.
  virtual bool PagesAuFil() { return false; }
  // The finished page ANumeroPage, its recording complete; the engine frees it afterwards.
  virtual void PrendrePage(int32_t ANumeroPage, forms::TMetafile& APage) {
    (void)ANumeroPage;
    (void)APage;
  }
  virtual bool EnNoirEtBlanc() { return false; }
  virtual bool AvecLisibiliteNoirEtBlanc() { return false; }

  void SetAvecMargesMaileva(bool AValue);
  void AppliquerMargesMaileva();
  TOptionsCible& Options();
  TListeDocuments& Documents() { return *FDocuments; }
  TRapport* Rapport() const { return FRapport; }

 protected:
  TRapport* FRapport;
  std::unique_ptr<TOptionsCible> FOptions;
  std::unique_ptr<TListeDocuments> FDocuments;
  bool FAvecMargesMaileva = false;
};

// One target per kind, owned (a print form that offers several outputs).
class TListeCibleRapport {
 public:
  TListeCibleRapport() = default;
  ~TListeCibleRapport() { Vider(); }
  TListeCibleRapport(const TListeCibleRapport&) = delete;
  TListeCibleRapport& operator=(const TListeCibleRapport&) = delete;

  void Vider();
  // nullptr for impCibleAucune.
  TCibleRapport* GetCibleRapport(TypeCibleRapport ATypeCible) const;
  // Frees the target held for that kind, then keeps ACible.
  void AjouterCible(TCibleRapport* ACible, TypeCibleRapport ATypeCible);

 private:
  std::array<TCibleRapport*, 8> FListe{};
};
