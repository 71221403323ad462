// TNVSelec, the small pop-up form in which screens let the user choose among
// the rows of a content: one selection list, "Annuler" and "Valider" buttons,
// an optional custom button and a hidden help button. It opens next to the
// control that asked for it while staying inside the work area of its
// monitor, follows the size its list asks for, and answers a modal result:
// 0 a non-modal self-destroying form, 1 validated, 2 cancelled, 3 aborted
// (the content left the list unfilled, a refill failed, the application is
// ending). It owns its list and is the list's owner (IContainerListeSelec).
#pragma once

#include <cstdint>
#include <functional>

#include "controls/forms/NVSkinForm.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/core/Exception.h"

class TListeSelec;
class TContenuSelec;
class TNVButton;
class TNVFlatBoutonImage;
class TNVSkinPanel;
namespace forms {
class TPanel;
class TMonitor;
}  // namespace forms

NV_ENUM(TypeOptionSelec,
        // Shown modally; the form never closes itself on deactivation.
        cSelecModale,
        // A non-modal form stays open when it loses the focus or is hidden.
        cSelecResterSurPerteFocus,
        // A non-modal form: Montrer answers 0 at once and the form frees itself when closed.
        cSelecAutodetruire,
        // The form frees its content when it goes.
        cSelecDetruireContenu,
        cSelecResizeable,
        // A single "Fermer" button instead of "Annuler" and "Valider".
        cSelecAvecBoutonFermer,
        // The list keeps its height when it asks for a new size.
        cSelecSansAdapterHauteurListe);
NV_SET(TypeOptionsSelec, TypeOptionSelec);

NV_ENUM(TypeResultatActionCustom, cActionNeutre, cActionMajGarderSelection, cActionMajOublierSelection);
// The custom button's action: the list's current cell in, what the list does next out.
using TypeActionCustom = std::function<TypeResultatActionCustom(const TypeCoordListeSelec& ACellule)>;

NV_RESOURCESTRING(SSelecChoix, u"Choix");
NV_RESOURCESTRING(SSelecAnnuler, u"Annuler");
NV_RESOURCESTRING(SSelecValider, u"Valider");
NV_RESOURCESTRING(SSelecFermer, u"Fermer");
NV_RESOURCESTRING(SSelecNouveau, u"Nouveau");

// The modal results of the pop-up.
inline constexpr int32_t kResultatSelecOk = 1;
inline constexpr int32_t kResultatSelecAnnule = 2;
inline constexpr int32_t kResultatSelecAbandon = 3;

class TNVSelec : public forms::TComposantAvecInterfaces<TNVSkinForm, IContainerListeSelec> {
  NV_OBJET(TNVSelec, TNVSkinForm);

 public:
  using forms::TControl::Parent;

  // Next to AControle (its bounds on the screen); at the designed place without one.
  static TNVSelec* CreateSurControle(const String& ACaption, forms::TControl* AControle);
  // Below and right of ARect (screen coordinates); at the designed place when it is empty.
  static TNVSelec* CreateSurRect(const String& ACaption, const forms::TRect& ARect);
  TNVSelec(TComponent* AOwner, const String& ACaption, int32_t ANumeroSkin, const forms::TRect& ARect);
  ~TNVSelec() override;

  // Binds and fills the list, then shows the form; 3 when the content did not fill.
  int32_t Executer(TContenuSelec* AContenu, TypeOptionsSelec AOptions, const TypeOptionsListeSelec& AOptionsListe);
  // One row among ANbLignes (ALigneInitiale checked at the start): the first row the user checked,
  // or AResultatAnnulation when cancelled or nothing is checked.
  int32_t ExecuterEnumeration(TContenuSelec* AContenu, int32_t ANbLignes, int32_t ALigneInitiale,
                              int32_t AResultatAnnulation, TypeOptionsSelec AOptions,
                              const TypeOptionsListeSelec& AOptionsListe, int32_t ALargeurMin);
  // The custom button shows ACaption, visible exactly when it is not empty.
  void SetBoutonCustom(const String& ACaption, TypeActionCustom AAction);
  // An extra control shown in the form beside, above or below the list (AAlign 0 without one).
  void SetControleAnnexe(forms::TControl* AControle, forms::TAlign AAlign, bool AReplacer);
  // The modal result; a non-modal form closes.
  void Fermer(int32_t AResultat);

  TListeSelec* ListeSelec() const { return FListeSelec; }
  TypeOptionsSelec OptionsSelec() const { return FOptions; }
  TNVButton* BoutonValider() const { return FBoutonValider; }
  TNVButton* BoutonFermer() const { return FBoutonFermer; }
  TNVButton* BoutonCustom() const { return FBoutonCustom; }
  TNVFlatBoutonImage* BoutonAide() const { return FBoutonAide; }
  forms::TPanel* PanelBoutons() const { return FPanelBoutons; }
  TNVSkinPanel* PanelPrincipal() const { return FPanelPrincipal; }

  // ---- IContainerListeSelec
  void SurChangementSelection(IListeSelec* AListe) override;
  void SurEtatValidation(IListeSelec* AListe, TypeEtatValidation AEtat) override;
  void SurModificationListe(IListeSelec* AListe, int32_t AGenre, int32_t ARang) override;
  void SurEditionEnCours(IListeSelec* AListe, bool AEnCours) override;
  void SurDimensionnement(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) override;

  // ---- Sizes
  int32_t GetLargeurBoutons();
  // The room outside the list: the annex, the buttons' band and the main panel's margins.
  forms::TSize GetTailleHorsListe();
  int32_t GetLargeurHorsListe();
  int32_t GetHauteurHorsListe();
  // The work area the form is placed in.
  forms::TRect ZoneDeTravailSelec();

 protected:
  // Placed by Placer next to its control; without one, as a skinned form
  // opens (by the pointer that opened it, inside the work area).
  void PlacerAuPremierAffichage() override;
  // The pop-up never adds scroll bars to fit the work area.
  void AutoriserBarresDefilement(bool& AAutoriser) override;

 private:
  void FormCreate();
  void CreerControles();
  int32_t Montrer();
  void Placer();
  bool AdapterAZoneDeTravail(int32_t AHauteurMinListe);
  void SetTailleListe(int32_t AHauteurMin, int32_t ALargeur, int32_t AHauteur);
  void Redimensionner(bool APlacerAnnexe, bool AForcer);
  void RetablirHauteurListe();
  void PlacerControleAnnexe();
  forms::TMonitor* GetMoniteur();
  bool EstValidable();

  void NVSkinFormActivate(TObject* ASender);
  void NVSkinFormArrondieShow(TObject* ASender);
  void NVSkinFormArrondieClose(TObject* ASender, forms::TCloseAction& AAction);
  void NVSkinFormArrondieDeactivate(TObject* ASender);
  void NVSkinFormConstrainedResize(TObject* ASender, int& AMinWidth, int& AMinHeight, int& AMaxWidth,
                                   int& AMaxHeight);
  void NVSkinFormResize(TObject* ASender);
  void SelecCanResize(TObject* ASender, int& ANewWidth, int& ANewHeight, bool& AResize);
  void BoutonValiderClick(TObject* ASender);
  void BoutonFermerClick(TObject* ASender);
  void BoutonCustomClick(TObject* ASender);

  forms::TPanel* FPanelBoutons = nullptr;
  TNVButton* FBoutonValider = nullptr;
  TNVButton* FBoutonFermer = nullptr;
  TNVButton* FBoutonCustom = nullptr;
  TNVFlatBoutonImage* FBoutonAide = nullptr;
  TNVSkinPanel* FPanelPrincipal = nullptr;

  TListeSelec* FListeSelec = nullptr;
  TypeOptionsSelec FOptions;
  forms::TRect FRectControle{};
  // Made next to a control (FRectControle is emptied once the form is placed).
  bool FSurControle = false;
  int32_t FLargeurAnnexe = 0;
  int32_t FHauteurAnnexe = 0;
  int32_t FLargeurListe = 0;
  forms::TControl* FControleAnnexe = nullptr;
  int32_t FHauteurControleAnnexe = 0;
  int32_t FLargeurControleAnnexe = 0;
  forms::TAlign FAlignControleAnnexe = forms::alNone;
  bool FInitialise = false;
  TypeActionCustom FActionCustom;
  bool FAdapteUneFois = false;
  // The list's height the form was last sized for, and whether the shown form was checked against it.
  int32_t FHauteurListeDemandee = 0;
  // The control and the work area of the last placing, to place the form again for its new size.
  forms::TRect FRectControlePlace{};
  forms::TRect FZonePlace{};
  bool FHauteurListeRetablie = false;
  // Closing already under way (a close from the hide event).
  bool FEnFermeture = false;
};
