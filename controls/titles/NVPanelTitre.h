// TNVPanelTitre, the title band at the top of screens, dialogs and
// sections: a skinned panel of fixed height with a caption, up to nine
// standard buttons on its right (help, configuration, contact, photo ...),
// an optional icon-font glyph, an optional expand button that shows and
// hides a linked control, and the controls a screen places in three zones
// (left, right, centre) with spacing and separators. It lays everything out
// itself at paint time, shrinks the zone controls when it is too narrow and
// gives the tab order. TNVCustomPanelTitre holds the machinery.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/zones/NVDrawingZone.h"

NV_ENUM(TypeTitre, TT_Principal, TT_Secondaire, TT_SecondaireSkin, TT_PiedDePage, TT_CommandesApplication);

NV_RESOURCESTRING(SPanelTitreParentsDifferents, u"Les parents du panel titre et du contrôle doivent être identiques");
NV_RESOURCESTRING(SPanelTitreAlignCorrige,
                  u"La propriété align du contrôle devrait être alTop ou éventuellement alClient. Corrigé par le "
                  u"composant !");
NV_RESOURCESTRING(SPanelTitreHintDeployer, u"Cliquer ici pour déployer le volet");
NV_RESOURCESTRING(SPanelTitreHintPhoto, u"Photo");
NV_RESOURCESTRING(SPanelTitreHintContact, u"Fiche contact");
NV_RESOURCESTRING(SPanelTitreHintAide, u"Aide");
NV_RESOURCESTRING(SPanelTitreHintConfiguration, u"Paramètres de l'affichage");

// A standard button of a band; it remembers whether it was visible at the last layout.
class TNVBoutonTitre : public TNVFlatBoutonImage {
  NV_OBJET(TNVBoutonTitre, TNVFlatBoutonImage);

 public:
  using TNVFlatBoutonImage::TNVFlatBoutonImage;
  bool FVisibleDisposition = false;
};

// A one-pixel separator between zone controls.
class TTitleSep : public forms::TGraphicControl {
  NV_OBJET(TTitleSep, forms::TGraphicControl);

 public:
  explicit TTitleSep(TComponent* AOwner);

 protected:
  void Paint() override;
};

class TNVCustomPanelTitre : public TNVCustomSkinPanel {
  NV_OBJET(TNVCustomPanelTitre, TNVCustomSkinPanel);

 public:
  // Zones of AjouterControle.
  static constexpr int kZoneGauche = 0;
  static constexpr int kZoneDroite = 1;
  static constexpr int kZoneCentre = 2;
  // The standard buttons, by number.
  static constexpr int kBoutonBasculeCours = 1;
  static constexpr int kBoutonPhoto = 2;
  static constexpr int kBoutonContact = 3;
  static constexpr int kBoutonAssistant = 4;
  static constexpr int kBoutonAide = 5;
  static constexpr int kBoutonPunaise = 6;
  static constexpr int kBoutonPleinEcran = 7;
  static constexpr int kBoutonConfiguration = 8;
  static constexpr int kBoutonQuitter = 9;

  // One placed control.
  struct TCtrlRef {
    int FCtrlRefSpace = 0;
    std::vector<std::unique_ptr<TCtrlRef>>* FCtrlsList = nullptr;
    int FDefaultWidth = 0;
    int FLastWidth = 0;
    bool FLastVisible = false;
    forms::TControl* FCtrl = nullptr;
    bool TitleSep = false;
    // The space before the control, in its pixels.
    int CtrlSpace() const;
  };
  using TListeCtrlRef = std::vector<std::unique_ptr<TCtrlRef>>;

  explicit TNVCustomPanelTitre(TComponent* AOwner);
  ~TNVCustomPanelTitre() override;

  TypeTitre NiveauTitre() const { return FNiveauTitre; }
  virtual void SetNiveauTitre(TypeTitre AValeur);
  // The caption is shown when it is not empty and is not the component's Name.
  const String& Caption() const { return FCaptionTitre; }
  void SetCaption(StringView ATexte);
  bool CaptionAffichee() const;
  forms::TRect ZoneCaption() const { return FZoneCaption; }
  int Hauteur() const { return FHauteur; }
  int Espacement() const { return FEspacement; }

  // A standard button (1 to 9): made or freed.
  bool Bouton(int ANumero) const;
  void SetBouton(int ANumero, bool AValeur);
  TNVBoutonTitre* BoutonStandard(int ANumero) const;
  void SetHintBoutonStandard(int ANumero, StringView AHint);
  void SetCouleurTexte(forms::TColor AColor);
  void SetStyleTexte(forms::TFontStyles AStyle);
  void SetGlyphe(const TypeInfoChar& AGlyphe);
  TNVArdelFontImage* GlypheControle() const { return FGlyphe; }

  // Places ACtrl in a zone (0 left, 1 right, 2 centre); answers its position
  // in the zone, or -1 when ACtrl is none, already in the band, or the zone unknown.
  int AjouterControle(forms::TControl* ACtrl, int AZone, int ACtrlSpace);
  // A separator named after its zone and position, unique in the band.
  TTitleSep* AjouterSeparateur(int AZone);
  const TListeCtrlRef& Zone(int AZone) const;

  int LargeurNecessaire(bool AParDefaut);
  void DemanderDisposition();
  void DisposerMaintenant();
  bool DispositionFaite() const { return FDispositionFaite; }

  forms::TControl* ExpandControl() const { return FExpandControl.Get(); }
  void SetExpandControl(forms::TControl* AControl);
  bool Expanded() const;
  void SetExpanded(bool AValeur);
  TNVFlatBoutonImage* BoutonDeploiement() const { return FBoutonDeploiement; }

  bool AfficherCoursSelection = true;
  // The help identifier: with one whose sheet the information-sheet service
  // has, the help button is made, its hint the sheet's title; a click on the
  // help button shows the sheet (else OnAideClick).
  const String& IdentifiantAide() const { return FIdentifiantAide; }
  void SetIdentifiantAide(const String& AIdentifiant);

  TNotifyEvent OnConfigurationClick, OnAideClick, OnContactClick, OnPhotoClick, OnPunaiseClick, OnAssistantClick,
      OnBasculeCoursClick, OnPleinEcranClick, OnCtrlPosUpdated, OnExpand, OnCollapse, OnQuitterClick;

  // The height is the level's (but for TT_CommandesApplication).
  bool CanResize(int& ANewWidth, int& ANewHeight) override;
  void SurSkinDataAttache(TNVSkinData* ASkinData) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Paint() override;
  void BoundsChanged(bool ASizeChanged) override;
  // A zone control, a standard button, the glyph or the expand button going away leaves the band.
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  virtual void Disposer();

 private:
  bool VerifierDisposition();
  void AjusterSeparateurs(TListeCtrlRef& AZone);
  void CalculerHauteur();
  void AppliquerNiveau();
  void AppliquerDeploiement();
  void ClicBouton(TObject* ASender);
  void ClicDeploiement(TObject* ASender);
  bool ControleDansLaBande(forms::TControl* ACtrl) const;
  bool EnFonctionnement() const;

  TypeTitre FNiveauTitre = TT_Principal;
  TNVArdelFontImage* FGlyphe = nullptr;
  int FHauteur = 0;
  int FEspacement = 5;
  forms::TFontStyles FStyleTexte{forms::fsBold};
  forms::TColor FCouleurTexte = forms::clWindowText;
  String FCaptionTitre;
  forms::TRect FZoneCaption{};
  bool FDispositionDemandee = false;
  bool FDispositionFaite = false;
  TComponentRef<forms::TControl> FExpandControl;
  std::array<TNVBoutonTitre*, 10> FBoutons{};
  TNVFlatBoutonImage* FBoutonDeploiement = nullptr;
  TListeCtrlRef FControlesGauche, FControlesDroite, FControlesCentre;
  String FIdentifiantAide;
};

class TNVPanelTitre : public TNVCustomPanelTitre {
  NV_OBJET(TNVPanelTitre, TNVCustomPanelTitre);

 public:
  using TNVCustomPanelTitre::TNVCustomPanelTitre;
};

// The band's background for a level, in the theme in use.
forms::TColor CouleurNiveauTitre(TypeTitre ANiveau, TNVSkinData* ASkinData);
