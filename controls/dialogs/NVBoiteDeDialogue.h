// The dialog base: a skinned form built around one embedded control (a
// frame, a form or any control the caller made and keeps), with a row of
// standard buttons under it, sized to its content, shown modally; the button
// that closed it becomes the answer (a modal result of the form library).
//
// Dialogs are made with CreateDialogue<T>(...): the constructor builds what
// every dialog has, then the creation steps run with the derived class in
// place (its title band, its title, its buttons, its kind's defaults), then
// the first layout.
#pragma once

#include <array>
#include <cstdint>

#include "controls/forms/NVSkinForm.h"

class TNVSkinPanel;
class TNVButton;

// The standard buttons; the order decides placement (highest rightmost) and tab order.
NV_ENUM(TNVBDBouton, NVBAucun, NVBYes, NVBYesToAll, NVBNo, NVBNoToAll, NVBCancel, NVBOK, NVBRetry, NVBVoirDonnees,
        NVBExtraireDonnees, NVBFermer, NVBCreer, NVBInterrompre, NVBExporter, NVBRappErr, NVBSuppression, NVBInfo);
inline constexpr int kNombreBoutonsBD = 17;

// A set of buttons as a mask: bit n stands for the button of ordinal n.
using TNVBDBoutons = uint32_t;
constexpr TNVBDBoutons BoutonBD(TNVBDBouton ABouton) { return TNVBDBoutons{1} << static_cast<int>(ABouton); }
constexpr bool ContientBoutonBD(TNVBDBoutons ABoutons, TNVBDBouton ABouton) {
  return (ABoutons & BoutonBD(ABouton)) != 0;
}

NV_RESOURCESTRING(SBDOui, u"&Oui");
NV_RESOURCESTRING(SBDOuiPourTous, u"Oui pour tous");
NV_RESOURCESTRING(SBDNon, u"&Non");
NV_RESOURCESTRING(SBDNonPourTous, u"Non pour tous");
NV_RESOURCESTRING(SBDAnnuler, u"&Annuler");
NV_RESOURCESTRING(SBDValider, u"&Valider");
NV_RESOURCESTRING(SBDReessayer, u"&Réessayer");
NV_RESOURCESTRING(SBDVoirDonnees, u"Voir les données concernées");
NV_RESOURCESTRING(SBDExtraireDonnees, u"Extraire les données concernées");
NV_RESOURCESTRING(SBDFermer, u"&Fermer");
NV_RESOURCESTRING(SBDCreer, u"&Créer");
NV_RESOURCESTRING(SBDInterrompre, u"&Interrompre");
NV_RESOURCESTRING(SBDExporter, u"&Exporter");
NV_RESOURCESTRING(SBDRappErr, u"&Envoyer le rapport");
NV_RESOURCESTRING(SBDSuppression, u"&Confirmer la suppression");

// The form library's modal results of the "to all" answers.
inline constexpr int kMrNonPourTous = 13;
inline constexpr int kMrOuiPourTous = 14;

// The caption a button receives (empty for NVBAucun and NVBInfo).
String CaptionBoutonBD(TNVBDBouton ABouton);
// The modal result of the form library a button answers when it closes a dialog.
int BoutonVersModalResult(TNVBDBouton ABouton);

class TNVCustomBoiteDeDialogue : public TNVSkinForm {
  NV_OBJET(TNVCustomBoiteDeDialogue, TNVSkinForm);

 public:
  // Constructs T, then runs the creation steps and the first layout.
  template <class T, class... A>
  static T* CreateDialogue(A&&... AArguments) {
    T* boite = new T(static_cast<A&&>(AArguments)...);
    try {
      boite->Construire();
    } catch (...) {
      delete boite;
      throw;
    }
    return boite;
  }
  ~TNVCustomBoiteDeDialogue() override;

  forms::TControl* Controle() const { return FControle; }
  TNVBDBoutons Boutons() const { return FBoutons; }
  void SetBoutons(TNVBDBoutons ABoutons);
  TNVSkinPanel* RangeeBoutons() const { return FRangeeBoutons; }
  // The created button, or none.
  TNVButton* BoutonCree(TNVBDBouton ABouton) const { return FBoutonsCrees[static_cast<size_t>(ABouton)]; }
  TNVBDBouton BoutonChoisi() const { return FBoutonChoisi; }
  void SetBoutonActif(TNVBDBouton ABouton, bool AActif);
  void SetCaptionBouton(TNVBDBouton ABouton, StringView ACaption);

  // Gives the control that size, keeps it as the content's size (no more automatic size) and lays out again.
  void SetTailleControle(int AWidth, int AHeight);
  forms::TSize TailleContenu() const { return {FLargeurContenu, FHauteurContenu}; }
  bool TailleAutomatique() const { return FTailleAutomatique; }
  void AjusterDisposition(bool ATailleMinimum);
  // Ignored for NVBAucun.
  void SetGestionnaireBouton(TNVBDBouton ABouton, TNotifyEvent AGestionnaire);
  // The button, or the row when the button does not exist; only when it can take the focus.
  void FocaliserBouton(TNVBDBouton ABouton);
  int LargeurBordure() const { return FLargeurBordure; }
  forms::TRect MargesControle() const { return FMargesControle; }

  // At the dialog's end (or when Restituer is called), the control goes back to that parent and alignment.
  void RestituerControleALaFin(forms::TWinControl* AParent, forms::TAlign AAlign);
  void RestituerControle();

  // The first dialog up the parents of a control, or none.
  static TNVCustomBoiteDeDialogue* DialogueParent(forms::TControl* AControle);

  // ---- Own virtual operations
  virtual void CreerElements() {}
  virtual int GetHauteurEntete() { return 0; }
  virtual void MettreAJourAide() {}
  virtual void SetTitre(const String& ATitre);
  // Shows the dialog; the base always waits (ShowModal).
  virtual void Afficher(bool AAttendre);

  // The answer is that of the button that closed the dialog (0 when none did).
  int ShowModal() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 protected:
  TNVCustomBoiteDeDialogue(TComponent* AOwner, TNVBDBoutons ABoutons, const String& ACaption,
                           forms::TControl* AControle);
  // The creation steps that need the derived class: its elements, the title, the buttons.
  virtual void Construire();
  // The derived class's own creation steps, before the first layout.
  virtual void CompleterCreation() {}
  void ApresCreation() override;
  void AvantAffichage() override;
  void SurIdentifiantAideChange() override { MettreAJourAide(); }
  void SetLargeurBordure(int AValeur) { FLargeurBordure = AValeur; }
  void ClicBouton(TObject* ASender);
  void ToucheEnfoncee(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void CalculerLargeurMinimum();
  void PlacerBoutons();

  forms::TControl* FControle;
  TNVBDBoutons FBoutons = 0;
  TNVSkinPanel* FRangeeBoutons = nullptr;
  std::array<TNVButton*, kNombreBoutonsBD> FBoutonsCrees{};
  std::array<int, kNombreBoutonsBD> FLargeursBoutons{};
  std::array<TNotifyEvent, kNombreBoutonsBD> FGestionnairesBoutons{};
  std::array<bool, kNombreBoutonsBD> FBoutonsActifs{};
  std::array<String, kNombreBoutonsBD> FCaptionsBoutons{};
  TNVBDBouton FBoutonChoisi = NVBAucun;
  int FLargeurContenu = 0;
  int FHauteurContenu = 0;
  bool FTailleAutomatique = true;
  int FLargeurBordure = 3;
  forms::TRect FMargesControle{};

 private:
  TNVBDBoutons FBoutonsDemandes;
  bool FRestitution = false;
  TComponentRef<forms::TControl> FControleARendre;
  TComponentRef<forms::TWinControl> FParentARendre;
  forms::TAlign FAlignARendre = forms::alNone;
  String FCaptionDemande;
};

// The plain dialog with a single border.
class TNVBoiteDeDialogueGenerale : public TNVCustomBoiteDeDialogue {
  NV_OBJET(TNVBoiteDeDialogueGenerale, TNVCustomBoiteDeDialogue);

 public:
  TNVBoiteDeDialogueGenerale(TComponent* AOwner, TNVBDBoutons ABoutons, const String& ACaption,
                             forms::TControl* AControle);

 protected:
  void Paint() override;
};
