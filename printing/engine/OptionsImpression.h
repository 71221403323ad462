// The options of printing: the report's page settings, each printable's
// settings and each kind of target's, with their defaults, their copies
// and their keys in a property tree. The keys written here are the ones
// every stored report reads back. Lengths are in the unit of their holder
// (centimetres by default); font sizes in points.
//
// The password of protected PDF documents is never stored: a tree written
// here holds no "PDFMdP", and one read back leaves the password as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/Printers.h"
#include "printing/engine/ConvertisseurUnitesImp.h"

class TProprietes;

NV_ENUM(TypeGestionRenvoisImp, impRenvoisAucun, impRenvoisSousBloc, impRenvoisApresPage, impRenvoisCumulesALaFin);
// A run tests this value: impCibleICAL and impCiblePublication go straight to the target's
// Executer, while the other kinds first get pages generated when there are none.
NV_ENUM(TypeCibleRapport, impCibleAucune, impCibleImprimante, impCibleMail, impCiblePDF, impCibleICAL,
        impCiblePublication, impCibleMaileva, impCibleSignatureElectronique);
NV_ENUM(TypeFormatDocument, impA5, impA4, impA3, impPersonnalise);
NV_ENUM(TypeUniteImageImp, imgMillimetre, imgPixel);

using TypeZoom = uint8_t;  // 20..240 (per cent)

// Four lengths (0 left, 1 top, 2 right, 3 bottom) in one unit.
class TMargesBase {
 public:
  TMargesBase() = default;
  virtual ~TMargesBase() = default;
  TypeUniteImp Unite() const { return FUnite; }
  // Relabels the values without converting them: a left margin of 2 centimetres becomes 2 pixels
  // after SetUnite(impPixel). Store new numbers after the change, as CalculerMiseEnPage does for
  // the header and footer heights.
  void SetUnite(TypeUniteImp AUnite) { FUnite = AUnite; }
  // AIndex must be 0 to 3, since the array access does no bounds check.
  double Valeur(int AIndex) const { return FVals[AIndex]; }
  void SetValeur(int AIndex, double AValeur) { FVals[AIndex] = AValeur; }
  // In device pixels through the current converter (0 and 2 horizontal).
  int ValeurEnPixels(int AIndex) const;
  // Millimetres of a value in this unit on one axis.
  double EnMillimetres(double AValeur, bool AEstHorizontale) const;
  void Assign(const TMargesBase& ASource);

 protected:
  std::array<double, 4> FVals{};
  TypeUniteImp FUnite = impCentimetre;
};

class TMarges : public TMargesBase {
 public:
  double Haut() const { return FVals[1]; }
  double Bas() const { return FVals[3]; }
  double Gauche() const { return FVals[0]; }
  double Droite() const { return FVals[2]; }
  void SetHaut(double v) { FVals[1] = v; }
  void SetBas(double v) { FVals[3] = v; }
  void SetGauche(double v) { FVals[0] = v; }
  void SetDroite(double v) { FVals[2] = v; }
  int HautEnPixels() const { return ValeurEnPixels(1); }
  int BasEnPixels() const { return ValeurEnPixels(3); }
  int GaucheEnPixels() const { return ValeurEnPixels(0); }
  int DroiteEnPixels() const { return ValeurEnPixels(2); }
  // Sets the unit to pixels and this one value as it is (callers set all four).
  void SetHautEnPixels(int v) { SetEnPixels(1, v); }
  void SetBasEnPixels(int v) { SetEnPixels(3, v); }
  void SetGaucheEnPixels(int v) { SetEnPixels(0, v); }
  void SetDroiteEnPixels(int v) { SetEnPixels(2, v); }
  // The flag picks the axis: false for vertical lengths, true for horizontal ones. A mix-up would
  // show only on a device whose two resolutions differ.
  double HautEnMillimetres() const { return EnMillimetres(FVals[1], false); }
  double BasEnMillimetres() const { return EnMillimetres(FVals[3], false); }
  double GaucheEnMillimetres() const { return EnMillimetres(FVals[0], true); }
  double DroiteEnMillimetres() const { return EnMillimetres(FVals[2], true); }

 private:
  // FUnite is shared by the four slots, so one call also changes how the other three are read.
  // With 1.5 centimetres in each, SetHautEnPixels(60) leaves the left margin reading as 1.5 pixels
  // until it is set too.
  void SetEnPixels(int AIndex, int v) {
    FUnite = impPixel;
    FVals[AIndex] = v;
  }
};

// Keeps to slots 1 and 3 like TMarges, so that ValeurEnPixels converts on the vertical axis. The
// page layout stores the header height in one and the height of a footer line in the other.
class TMargesHautEtBas : public TMargesBase {
 public:
  double Haut() const { return FVals[1]; }
  double Bas() const { return FVals[3]; }
  void SetHaut(double v) { FVals[1] = v; }
  void SetBas(double v) { FVals[3] = v; }
  int HautEnPixels() const { return ValeurEnPixels(1); }
  int BasEnPixels() const { return ValeurEnPixels(3); }
};

// The length sits in slot 1 because ValeurEnPixels takes the axis from the index; slot 0 would
// convert it with the horizontal resolution.
class TMargeVerticale : public TMargesBase {
 public:
  double Vertical() const { return FVals[1]; }
  void SetVertical(double v) { FVals[1] = v; }
  int VerticalEnPixels() const { return ValeurEnPixels(1); }
};

// The gap between columns is in slot 0 and the gap between lines in slot 1, so each converts on
// its own axis. GetBloc adds them between blocks, not before the first one of a line or page.
class TGouttieres : public TMargesBase {
 public:
  double Horizontal() const { return FVals[0]; }
  double Vertical() const { return FVals[1]; }
  void SetHorizontal(double v) { FVals[0] = v; }
  void SetVertical(double v) { FVals[1] = v; }
  int HorizontalEnPixels() const { return ValeurEnPixels(0); }
  int VerticalEnPixels() const { return ValeurEnPixels(1); }
};

// A font name with the wanted size and the smallest one accepted. The report reserves its header
// from the wanted size and passes the minimum to the routine that fits the text; its © line is
// drawn at the footer font's minimum.
class TPoliceImpression {
 public:
  TPoliceImpression() = default;
  TPoliceImpression(StringView ANom, TypePica ATaille, TypePica AMin) : FTailleSouhaitee(ATaille), FTailleMin(AMin), FNom(ANom) {}
  TypePica FTailleSouhaitee = 8;
  TypePica FTailleMin = 5;
  String FNom = u"Arial";

  int TailleSouhaiteeEnPixels(int ADelta) const;
  int TailleMinEnPixels() const;
  void LireProps(TProprietes* AProprietes);
  void EcrireProps(TProprietes* AProprietes) const;
  void Assign(const TPoliceImpression& ASource);
};

class TRenduTitre {
 public:
  TRenduTitre();
  TPoliceImpression FPolice{u"Arial", 12, 5};
  forms::TFontStyles FStylePolice{forms::fsBold};
  forms::TTextAlign FAlignement = forms::taCenter;
  TMargeVerticale FMargeTitre;
  TMargeVerticale FMargeSousTitre;
};

class TRenduImage {
 public:
  // Fixed formats' width and height in millimetres.
  static forms::TSize FormatEnMillimetres(TypeFormatDocument AFormat);

  TypeFormatDocument FFormatDocument = impA4;
  TypeUniteImageImp FUniteDocumentPersonnalise = imgPixel;
  // Both bounds are plain fields, so changing one does not adjust a size already stored.
  int32_t FTailleMaxDocPerso = 3000;
  int32_t FTailleMinDocPerso = 100;

  int32_t TailleDocumentPersonnaliseX() const { return FTailleDocumentPersonnaliseX; }
  int32_t TailleDocumentPersonnaliseY() const { return FTailleDocumentPersonnaliseY; }
  // Kept at or below TailleMaxDocPerso (the width) / at or above TailleMinDocPerso (the height).
  void SetTailleDocumentPersonnaliseX(int32_t AValeur);
  void SetTailleDocumentPersonnaliseY(int32_t AValeur);
  // Screen pixels.
  forms::TSize TailleDocumentPixel() const;
  // Tenths of a millimetre.
  forms::TSize TailleDocumentMM() const;
  forms::TSize TailleDocumentPersonnaliseMM() const;
  void Assign(const TRenduImage& ASource);

 private:
  int32_t FTailleDocumentPersonnaliseX = 1024;
  int32_t FTailleDocumentPersonnaliseY = 768;
};

// TRapport also writes FOrientation and FTaillesEnteteEtPied while it generates pages, so neither
// is a stable setting in the middle of a run.
class TOptionsRapport {
 public:
  TOptionsRapport();

  bool FDebugTrace = false;
  bool FDebugRectCanvas = false;
  // NouvellePage replaces this with the orientation of the current printable; GenererContenu puts
  // the starting value back at the end, on failure too.
  forms::TPrinterOrientation FOrientation = forms::poLandscape;
  String FNomDuJob;
  int32_t F_CategorieImpression = 0;
  bool FAvecDate = true;
  bool FAvecPage = true;
  bool FAvecBase = false;
  bool FAvecPhoto = false;
  uint32_t FNumeroPhoto = 0;
  bool FAvecNomEtablissement = true;
  String FEnteteGauche;
  bool FAvecPied = true;
  // One entry per footer line, each given the wanted height of FPolicePied. An empty list reserves
  // no lines even when FAvecPied is true.
  std::vector<String> FPied;
  TMarges FMargesPage;
  TMargesHautEtBas FTaillesEnteteEtPied;
  TPoliceImpression FPoliceEntete;
  TPoliceImpression FPolicePied;
  TMargeVerticale FMargePiedPage;
  String FNomBase;
  String FNomProduit;
  // Above 1, each page is recorded once in a buffer and then drawn in the cells of a grid on the
  // sheet; at 1 the blocks draw straight on the page.
  int32_t FNbRepetitionsPourMassicotage = 1;
  TGouttieres FGouttieresMassicotage;
  bool FInterdireSortie = false;
  bool FAvecCopyright = true;
  bool FIgnorerNVMessages = false;
  bool FGraphicModeAdvanced = false;
  // With several sources in a single document, a source that ends on an odd page is followed by a
  // blank one: 3 pages become 4.
  bool FAvecGestionRectoVerso = false;

  // The orientation itself is the index, so its values must stay 0 and 1 to fit the two entries.
  TypeZoom GetZoomApercu(forms::TPrinterOrientation AOrientation) const { return FZooms[AOrientation]; }
  // Stored as given: the caller must keep it within the range of TypeZoom.
  void SetZoomApercu(forms::TPrinterOrientation AOrientation, TypeZoom AZoomApercu) { FZooms[AOrientation] = AZoomApercu; }
  bool EnTetePagePresente() const;
  void LireProps(TProprietes* AProprietes);
  void EcrireProps(TProprietes* AProprietes) const;

 private:
  std::array<TypeZoom, 2> FZooms{100, 100};
};

// ImprimerSource reads these again for each block: the gutters place it and FPolice names the font
// set on its canvas.
class TOptionsImprimable {
 public:
  TOptionsImprimable();

  bool FRenvoisSontDelegues = false;
  TRenduTitre FRenduTitre;
  String FTitre = u"Titre non précisé";
  TGouttieres FGouttieresBlocs;
  TMarges FMargesTexte;
  TPoliceImpression FPolice{u"Arial", 8, 3};
  // ImprimerSource passes the opposite of this flag as the second argument of ImprimerRenvois; a
  // change of meaning here must be followed there.
  bool FEstRenvoisParBloc = false;
  TypeGestionRenvoisImp FGestionRenvois = impRenvoisAucun;
  TPoliceImpression FPoliceCommentaire{u"Arial", 8, 3};
  TMargeVerticale FMargeCommentaire;
  uint32_t FIdentModelePied = 0;
  uint32_t FIdentModeleEnteteEtablissement = 0;

  void LireProps(TProprietes* AProprietes);
  void EcrireProps(TProprietes* AProprietes) const;
};

class TOptionsCible {
 public:
  TOptionsCible();
  virtual ~TOptionsCible() = default;
  // A copy through the base would slice off the fields of the derived class, so copying goes
  // through the virtual Assign.
  TOptionsCible(const TOptionsCible&) = delete;
  TOptionsCible& operator=(const TOptionsCible&) = delete;

  // On the right and at the bottom, the page layout keeps the larger of this and the report's own
  // margin.
  TMarges FMargesNonImprimable;
  // When true, the header counts pages within the current document, and no blank page is inserted
  // to make a source end on an even page.
  bool FUnDocumentParRessource = false;
  bool FDeclencherAlerteCible = false;
  int32_t FLimiteAlerteCible = 0;

  virtual void LireProps(TProprietes* AProprietes);
  virtual void EcrireProps(TProprietes* AProprietes) const;
  // EInvalidCast when ASource is not of this class.
  virtual void Assign(const TOptionsCible& ASource);

 protected:
  // Not virtual, so an override of Assign can copy the shared fields without going back through
  // the class check.
  void AssignBase(const TOptionsCible& ASource);
};

class TOptionsCibleImprimante : public TOptionsCible {
 public:
  // Computes the non-printable margins of the current printer.
  TOptionsCibleImprimante();

  int32_t FNbCopies = 1;
  int16_t FFormatPapier = 0;
  bool FCopiesTriees = false;
  int16_t FQualite = 0;
  std::vector<String> FFormatPapierDisponible;
  bool FNoirEtBlanc = false;
  bool FLisibiliteNoirEtBlanc = false;

  void CalculerMargesNonImprimable();
  void LireProps(TProprietes* AProprietes) override;
  void EcrireProps(TProprietes* AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;
};

class TOptionsCibleImage : public TOptionsCible {
 public:
  TOptionsCibleImage();
  TRenduImage FRenduImage;

  void LireProps(TProprietes* AProprietes) override;
  void EcrireProps(TProprietes* AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;
};

class TOptionsCibleAvecProtectionPDF : public TOptionsCibleImage {
 public:
  bool FPDFModifiable = false;
  bool FPDFImprimable = true;
  bool FPDFProtegeParMdp = false;
  bool FAutorisePDFImprimable = true;
  // Never persisted (see above).
  String FPDFMotDePasse;
  bool FInclurePolices = false;

  void LireProps(TProprietes* AProprietes) override;
  void EcrireProps(TProprietes* AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;

 protected:
  void AssignProtection(const TOptionsCibleAvecProtectionPDF& ASource);
};

class TOptionsCiblePDF : public TOptionsCibleAvecProtectionPDF {
 public:
  TOptionsCiblePDF();
  String FRepertoire;
  bool FOuvertureDossier = false;
  bool FOuvertureFichier = false;
  bool FConfirmationRepertoire = true;

  void LireProps(TProprietes* AProprietes) override;
  void EcrireProps(TProprietes* AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;
};

// Overrides neither LireProps nor EcrireProps, so it uses the same keys as TOptionsCibleImage and
// has no PDF protection fields. A field added here would need both overrides and a line in Assign.
class TOptionsCibleMaileva : public TOptionsCibleImage {
 public:
  TOptionsCibleMaileva();
  void Assign(const TOptionsCible& ASource) override;
};
