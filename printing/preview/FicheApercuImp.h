// The modal preview of a report whose pages were generated for preview
// (TRapport::LancerApercu): one page at a time at a zoom of 20 to 240 %,
// a column of page thumbnails, navigation and zoom tools, the button that
// sends the report to its target, the print settings for a printer target,
// and for postal mail the envelope frame over each letter's first page.
//
// The caller creates the form, gives it the report (AffecterRapport) and the
// kind of target (AffecterTypeCible), runs AfficherApercu, frees the form
// and then ends the preview on the report (LibererApercu).
#pragma once

#include <memory>

#include "controls/forms/NVSkinForm.h"
#include "printing/engine/OptionsImpression.h"

namespace forms {
class TBitmap;
class TEdit;
class TImage;
class TLabel;
class TScrollBox;
}  // namespace forms
class TImageApercu;
class TListeMiniaturesApercu;
class TNVButton;
class TNVFlatBoutonImage;
class TNVPanelTitre;
class TNVSkinPanel;
class TRapport;

NV_RESOURCESTRING(SApercuAvantImpression, u"Aperçu avant impression");
NV_RESOURCESTRING(SApercuAvantGeneration, u"Aperçu avant génération");
NV_RESOURCESTRING(SImprimerMailer, u"Imprimer/Mailer");
NV_RESOURCESTRING(SGenerer, u"Générer");
NV_RESOURCESTRING(SEnvoyer, u"Envoyer");
NV_RESOURCESTRING(SApercuImpossible, u"Aperçu impossible");
NV_RESOURCESTRING(SErreurApercu, u"Impossible d'afficher l'aperçu, une erreur s'est produite.");
NV_RESOURCESTRING(SPageApercu, u"Page");
NV_RESOURCESTRING(SSurApercu, u"sur");
NV_RESOURCESTRING(SZoomPlus, u"Zoom +");
NV_RESOURCESTRING(SZoomMoins, u"Zoom -");
NV_RESOURCESTRING(SAjuster, u"Ajuster");
NV_RESOURCESTRING(SAjusterLargeur, u"Ajuster sur la largeur");
NV_RESOURCESTRING(STailleReelle, u"Taille réelle");
NV_RESOURCESTRING(SPremierePage, u"Première page");
NV_RESOURCESTRING(SPagePrecedente, u"Page précédente");
NV_RESOURCESTRING(SPageSuivante, u"Page suivante");
NV_RESOURCESTRING(SDernierePage, u"Dernière page");
NV_RESOURCESTRING(SConfigurer, u"Configurer");
NV_RESOURCESTRING(SCadreEnveloppe, u"CADRE ENVELOPPE RÉSERVÉ À MAILEVA");
NV_RESOURCESTRING(SAdresseReference, u"Adresse, référence de suivi");

// Runs around an output (the report's run through its target): the SMTP
// check of the mail target and the report's progress. The screens of the
// console register it; without it the mail check passes.
struct IVerificationSortieApercu : IInterface {
  NV_IID("{0C7E4A91-3D58-4F26-8B1A-6E92D5C3F704}", IInterface);
  // False: the mail settings are not usable, nothing is output.
  virtual bool VerifierParametresSMTP() = 0;
};

class TFicheApercuImp : public TNVSkinForm {
  NV_OBJET(TFicheApercuImp, TNVSkinForm);

 public:
  explicit TFicheApercuImp(TComponent* AOwner);
  ~TFicheApercuImp() override;

  void AffecterRapport(TRapport* ARapport);
  void AffecterTypeCible(TypeCibleRapport ATypeCible);
  // False without a report (after the message) or when the form closed
  // otherwise than after a successful output.
  bool AfficherApercu();
  void AfficherPageApercu(int ANumeroPage, bool AReconstruireMiniatures);
  int CalculerZoomAjuste();
  int CalculerZoomLargeur();
  void DessinerCadreMaileva(forms::TCanvas& ACanvas);

  TRapport* Rapport() const { return FRapport; }
  int PageCourante() const { return FPageCourante; }
  int Zoom() const { return FZoom; }
  forms::TRect RectanglePage() const { return FRectanglePage; }
  int PremierePageAImprimer() const { return FPremierePageAImprimer; }
  int DernierePageAImprimer() const { return FDernierePageAImprimer; }
  // How many envelope frames the last page shown got (0 or 1).
  int CadresEnveloppeDessines() const { return FCadresDessines; }

  TNVPanelTitre* PaletteOutil = nullptr;
  TNVFlatBoutonImage* BoutonPremierePage = nullptr;
  TNVFlatBoutonImage* BoutonPagePrec = nullptr;
  forms::TLabel* LblPage = nullptr;
  forms::TEdit* EditPage = nullptr;
  TNVFlatBoutonImage* BoutonPageSuiv = nullptr;
  TNVFlatBoutonImage* BoutonDernierePage = nullptr;
  TNVFlatBoutonImage* BoutonZoomAjuste = nullptr;
  TNVFlatBoutonImage* BoutonZoom100 = nullptr;
  TNVFlatBoutonImage* BoutonZoomLargeur = nullptr;
  TNVFlatBoutonImage* BoutonZoomMoins = nullptr;
  forms::TEdit* EditZoom = nullptr;
  forms::TLabel* LblZoomUnite = nullptr;
  TNVFlatBoutonImage* BoutonZoomPlus = nullptr;
  TNVSkinPanel* PaletteBouton = nullptr;
  TNVFlatBoutonImage* BoutonOutilImpression = nullptr;
  TNVButton* BoutonImprimer = nullptr;
  TNVButton* BoutonFermer = nullptr;
  forms::TScrollBox* SBApercu = nullptr;
  // The rendered page (its picture kept between pages: a new picture of a
  // page at 240 % costs tens of megabytes each time).
  TImageApercu* Image1 = nullptr;
  TListeMiniaturesApercu* ListeMiniatures = nullptr;
  // The list's two information labels: the zoom, and "Page n sur m".
  forms::TLabel* LibelleZoom = nullptr;
  forms::TLabel* LibellePages = nullptr;

 protected:
  void AvantAffichage() override;
  void AutoriserBarresDefilement(bool& AAutoriser) override;
  void DoClose(forms::TCloseAction& AAction) override;
  void Resize() override;
  void KeyDown(uint16_t& AKey, forms::TShiftState AShift) override;

 private:
  void ZoomMoins(TObject* ASender);
  void ZoomPlus(TObject* ASender);
  void Zoom100(TObject* ASender);
  void ZoomAjuste(TObject* ASender);
  void ZoomLargeur(TObject* ASender);
  void PremierePage(TObject* ASender);
  void PagePrecedente(TObject* ASender);
  void PageSuivante(TObject* ASender);
  void DernierePage(TObject* ASender);
  void EditZoomChange(TObject* ASender);
  void EditPageChange(TObject* ASender);
  void EditZoomSortie(TObject* ASender);
  void EditPageSortie(TObject* ASender);
  void Imprimer(TObject* ASender);
  void OutilImpression(TObject* ASender);
  void Fermer(TObject* ASender);
  void MoletteApercu(TObject* ASender, forms::TShiftState AShift, int ADelta, forms::TPoint APos, bool& AGere);
  void MoletteMiniatures(TObject* ASender, forms::TShiftState AShift, int ADelta, forms::TPoint APos, bool& AGere);
  void MoletteFiche(TObject* ASender, forms::TShiftState AShift, int ADelta, forms::TPoint APos, bool& AGere);
  void ImageAppui(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void ImageDeplacement(TObject* ASender, forms::TShiftState AShift, int X, int Y);
  void ImageRelache(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void DessinerMiniature(forms::TCanvas& ACanvas, int ALigne, const forms::TRect& ACellule);
  void MiniatureChoisie(int ALigne);
  void ChangerZoom(int AZoom);
  // A flat icon button of the tools, its hint shown.
  TNVFlatBoutonImage* CreerBoutonOutil(char16_t ACode, const String& AHint);
  forms::TSize TailleLibreApercu() const;
  void DisposerOutils();
  // The output; false when it failed (the form's result is then cancel).
  bool LancerSortie();
  // The target's non-printable left and top margins in screen pixels.
  forms::TPoint MargesNonImprimablesEcran() const;
  bool CadreEnveloppeAttendu(int ANumeroPage);

  TRapport* FRapport = nullptr;
  int FPageCourante = 0;
  forms::TRect FRectanglePage{};
  int FZoom = 100;
  int FPremierePageAImprimer = 1;
  int FDernierePageAImprimer = 1;
  TypeCibleRapport FTypeCible = impCibleAucune;
  bool FGlissement = false;
  forms::TPoint FDernierePosition{};
  std::unique_ptr<forms::TBitmap> FBitmapMiniature;
  bool FMiseAJourEdits = false;
  int FCadresDessines = 0;
};
