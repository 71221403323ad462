// The "Assistance" window and the band button that opens it. The window is
// dark and skinned: a drawn header (the welcome text and the provider's
// logo, which drags the window), up to three sections of large tiles
// (topical items, answers, personalised services) and a footer with the
// maker's logo and optional small controls. Each tile and footer control runs
// its assistance action when clicked. The provider is asked for its actions
// every time the window opens; the window owns them until it is freed.
#pragma once

#include <vector>

#include "assistance/actions/ActionsAssistance.h"
#include "console/band/TuningEcranPrincipaux2022.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/labels/NVLabel.h"
#include "controls/zones/NVDrawingZone.h"
#include "platform/core/ResString.h"

namespace forms {
class TImage;
}
struct IGestionSkin;
class TNVFlowPanel;
class TNVPanelTitre;

NV_RESOURCESTRING(TuningBoutonAssistance2022_RS_Assistance, u"Assistance");
NV_RESOURCESTRING(FicheCPAssistance_RS_Bienvenue, u"BIENVENUE DANS LE SERVICE D'ASSISTANCE");
NV_RESOURCESTRING(FicheCPAssistance_RS_QuestionsTitle, u"EN CE MOMENT");
NV_RESOURCESTRING(FicheCPAssistance_RS_ReponsesTitle, u"LES RÉPONSES À MES QUESTIONS");
NV_RESOURCESTRING(FicheCPAssistance_RS_ServicesTitle, u"SERVICE PERSONNALISÉ");

// The name of the maker's logo in the footer (a cached image).
inline constexpr const char16_t* kNomLogoFooterAssistance = u"AssistanceLogoNorvane";
// The colours of the window (blue-green-red values).
inline constexpr forms::TColor kCouleurFicheAssistance = 0x4B4B4B;
inline constexpr forms::TColor kCouleurFaceTuileClaire = 0xF6F6F6;
inline constexpr forms::TColor kCouleurFondServices = 0xDCDBD9;
inline constexpr forms::TColor kCouleurTitresAssistance = 0x595451;

// Which questions show: the last five at most, in order (the first index).
size_t PremiereQuestionAffichee(size_t ANbQuestions);
// Answer tiles a row: 7 for exactly seven answers, else 6.
int TuilesParLigneReponses(size_t ANbReponses);
// The width of a tile for n tiles a row in a section of that client width.
int LargeurTuileAssistance(int ALargeurClient, int ANbParLigne, int AMargeGauche, int AMargeDroite);

// A tile or footer button bound to an action (not owned): a click runs it.
class TFlatBoutonAssistance : public TNVFlatBoutonImage {
  NV_OBJET(TFlatBoutonAssistance, TNVFlatBoutonImage);

 public:
  using TNVFlatBoutonImage::TNVFlatBoutonImage;
  TActionAssistance* FActionAssistance = nullptr;
  void Click() override;
};

// A footer link bound to an action (not owned).
class TLabelLienAssistance : public TNVLabel {
  NV_OBJET(TLabelLienAssistance, TNVLabel);

 public:
  using TNVLabel::TNVLabel;
  TActionAssistance* FActionAssistance = nullptr;
  void Click() override;
};

class TFicheAssistance : public TNVSkinForm {
  NV_OBJET(TFicheAssistance, TNVSkinForm);

 public:
  // The whole window built, the provider asked for its actions (none without one).
  TFicheAssistance(TComponent* AOwner, IGestionSkin* AGestionSkin, IFournisseurActionsAssistance* AFournisseur);
  ~TFicheAssistance() override;

  // ---- What tests look at
  TNVFlowPanel* SectionQuestions() const { return FlowQuestions; }
  TNVFlowPanel* SectionReponses() const { return FlowReponses; }
  TNVFlowPanel* SectionServices() const { return FlowService; }
  TNVSkinPanel* Footer() const { return PanelFooter; }
  TNVFlatBoutonImage* BoutonFermer() const { return BtnClose; }
  TNVDrawingZone* Entete() const { return DZHeader; }
  TNVLabel* TitreQuestions() const { return LblQuestions; }
  TNVLabel* TitreReponses() const { return LblReponses; }
  TNVLabel* TitreServices() const { return LblServices; }
  // The tiles of a section, in order.
  std::vector<TFlatBoutonAssistance*> Tuiles(TNVFlowPanel* ASection) const;
  // The footer's controls bound to actions, from the right edge.
  std::vector<forms::TControl*> ControlesFooter() const;
  int TuilesParLigne(TNVFlowPanel* ASection) const;

 protected:
  void Paint() override;
  // A change of density fits the sections and the window to their content again.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  struct Section {
    TNVFlowPanel* Flow;
    TNVSkinPanel* Titre;
    forms::TColor Face;
    forms::TColor Texte;  // clNone: the action's own colour
    TypeFlatTextLayout Disposition;
    TypeFaceStyle Style;
    int ParLigne;
    int Hauteur;
  };
  void CreerControles();
  void CreerSection(TNVFlowPanel*& AFlow, TNVSkinPanel*& ATitre, TNVArdelFontImage*& AImage, TNVLabel*& ALabel,
                    int ATop, int AHauteur);
  TFlatBoutonAssistance* CreerTuile(const Section& ASection, TActionAssistance* AAction);
  void CreerFooter();
  void AjusterHauteurs();
  void DZHeaderCustomDraw(TNVDrawingZone* ASender, forms::TCanvas& ACanvas, TDrawContexts AContexts);
  void DZHeaderMouseDown(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void BtnCloseClick(TObject* ASender);

  TNVDrawingZone* DZHeader = nullptr;
  TNVFlowPanel* FlowQuestions = nullptr;
  TNVSkinPanel* PanelTitreQuestions = nullptr;
  TNVArdelFontImage* ImgQuestions = nullptr;
  TNVLabel* LblQuestions = nullptr;
  TNVFlowPanel* FlowReponses = nullptr;
  TNVSkinPanel* PanelTitreReponses = nullptr;
  TNVArdelFontImage* ImgReponses = nullptr;
  TNVLabel* LblReponses = nullptr;
  TNVFlowPanel* FlowService = nullptr;
  TNVSkinPanel* PanelTitreService = nullptr;
  TNVArdelFontImage* ImgServices = nullptr;
  TNVLabel* LblServices = nullptr;
  TNVFlatBoutonImage* BtnClose = nullptr;
  TNVSkinPanel* PanelFooter = nullptr;
  forms::TImage* ImgFooter = nullptr;

  RefPtr<IGestionSkin> FGestionSkin;
  forms::TGraphic* FLogo = nullptr;
  TActionsAssistance<TActionQuestion> FQuestions;
  TActionsAssistance<TActionReponse> FReponses;
  TActionsAssistance<TActionService> FServices;
  TActionsAssistance<TActionFooter> FFooters;
};

// The "Assistance" button of the main window's title band: opens the
// assistance window of its provider; does nothing without one.
class TBoutonAssistance : public TBoutonSansImageEcranPrincipaux {
  NV_OBJET(TBoutonAssistance, TBoutonSansImageEcranPrincipaux);

 public:
  // Added to the title band's right zone; colours from the current colour set.
  TBoutonAssistance(TNVPanelTitre* APanelTitre, IGestionSkin* AGestionSkin, IFournisseurActionsAssistance* AFournisseur);

  IFournisseurActionsAssistance* Fournisseur() const { return FFournisseur.get(); }
  void SetFournisseur(IFournisseurActionsAssistance* AFournisseur) { FFournisseur = AFournisseur; }

  void SetParent(forms::TWinControl* AParent) override;
  void Click() override;

 private:
  RefPtr<IGestionSkin> FGestionSkin;
  RefPtr<IFournisseurActionsAssistance> FFournisseur;
};
