// The message boxes: dialogs drawn without the system's frame, a coloured
// title band with an icon-font glyph on top, the content below, the button
// row at the bottom and a thin frame in the band's colour around it all.
// Three kinds: information, confirmation, information sheet.
//
// An information box may wait in the pending queue instead of showing at
// once: an idle service shows queued boxes one after the other, oldest
// first, whenever no other message box is on screen, so that informations
// arriving together do not pile up as modal windows. Main thread only.
#pragma once

#include <deque>
#include <vector>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "foundation/system/ServicesApplication.h"

class TNVPanelTitre;

NV_RESOURCESTRING(SMsgInformation, u"Information");
NV_RESOURCESTRING(SMsgConfirmation, u"Confirmation");

// Whether a box may go to the pending queue.
struct IGestionEmpilable : IInterface {
  NV_IID("{026E9895-F86C-4C04-83E3-C974CDAEFD62}", IInterface);
  virtual void SetEmpilable(bool AValeur) = 0;
};

// The main form's task-bar notifications (nothing of this program implements them).
struct ITaskbarNotifications : IInterface {
  NV_IID("{44A8167E-87B8-4754-BE3A-DF2F783252F7}", IInterface);
  virtual void Demarrer() = 0;
  virtual void Arreter() = 0;
  virtual void SignalerConfirmation() = 0;
  virtual void SignalerInformation() = 0;
  virtual void FinSignalement() = 0;
  virtual void SetProgression(int APosition) = 0;
  virtual void SetEtat(int AEtat) = 0;
};

// The colours and glyphs of the three kinds.
inline constexpr forms::TColor kCouleurTitreInformation = 0x0065941B;
inline constexpr forms::TColor kCouleurTitreConfirmation = 0x005555E5;
inline constexpr forms::TColor kCouleurTitreFiche = 0x00198FF3;
inline constexpr TypeCodeChar kGlypheInformation = 0xF05A;
inline constexpr TypeCodeChar kGlypheConfirmation = 0xF06A;
inline constexpr TypeCodeChar kGlypheFiche = 0xF059;

// "Information - <application>": the name the application information gives, else the program's file name.
String CaptionMessage(StringView AGenre);

class TNVCustomMessage : public TComposantAvecInterfaces<TNVCustomBoiteDeDialogue, IGestionEmpilable> {
  NV_OBJET(TNVCustomMessage, TNVCustomBoiteDeDialogue);

 public:
  ~TNVCustomMessage() override;

  void SetEmpilable(bool AValeur) override { FEmpilable = AValeur; }
  bool Empilable() const { return FEmpilable; }
  void SetCouleurTitre(forms::TColor ACouleur);
  void SetGlyphe(const TypeInfoChar& AGlyphe);
  TNVPanelTitre* BandeTitre() const { return FBandeTitre; }
  // Called by the band's help button when the form has no information sheet.
  TNotifyEvent OnAide;

  // Queueable: into the pending queue; without wait the box frees itself
  // once shown and closed, and this returns at once. Otherwise shown now.
  void Afficher(bool AAttendre) override;
  bool EstModale() override { return false; }
  // Set by the queue: the box frees itself after it was shown.
  bool LibererApresAffichage() const { return FLibererApresAffichage; }

  // ---- Own virtual operations
  virtual void Reinitialiser() { FEmpilable = false; }
  virtual void SurAffichage(TObject* ASender);
  virtual void FocaliserBoutonParDefaut();

  void CreerElements() override;
  int GetHauteurEntete() override;
  void MettreAJourAide() override;
  void SetTitre(const String& ATitre) override;

 protected:
  TNVCustomMessage(TComponent* AOwner, TNVBDBoutons ABoutons, const String& ACaption, forms::TControl* AControle)
      : TComposantAvecInterfaces(AOwner, ABoutons, ACaption, AControle) {}
  void CompleterCreation() override;
  void Dispatch(forms::TMessage& AMessage) override;
  void SignalerBarreDesTaches(bool AConfirmation);

 private:
  friend class TPileMessagesEnAttente;
  void SurAideBande(TObject* ASender);
  void SurAppuiSouris(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void DessinerCadre();
  void AccorderGlyphe();

  bool FEmpilable = false;
  bool FLibererApresAffichage = false;
  TNVPanelTitre* FBandeTitre = nullptr;
};

class TNVInformation : public TNVCustomMessage {
  NV_OBJET(TNVInformation, TNVCustomMessage);

 public:
  TNVInformation(TComponent* AOwner, forms::TControl* AControle);
  void Reinitialiser() override;
};

class TNVConfirmation : public TNVCustomMessage {
  NV_OBJET(TNVConfirmation, TNVCustomMessage);

 public:
  TNVConfirmation(TComponent* AOwner, TNVBDBoutons ABoutons, forms::TControl* AControle);
  void Reinitialiser() override;
};

class TNVMrFiche : public TNVCustomMessage {
  NV_OBJET(TNVMrFiche, TNVCustomMessage);

 public:
  TNVMrFiche(TComponent* AOwner, const String& ATitre, forms::TControl* AControle);
  void Reinitialiser() override;
};

// The pending queue, an idle service of first priority.
class TPileMessagesEnAttente : public TServiceNorvaneNonReentrant {
  NV_CLASSE(TPileMessagesEnAttente, TServiceNorvaneNonReentrant);

 public:
  TPileMessagesEnAttente();
  ~TPileMessagesEnAttente() override;

  void Empiler(TNVCustomMessage* ABoite);
  // The oldest queued box still alive, or none.
  TNVCustomMessage* Depiler();
  bool EnAttente(const TNVCustomMessage* ABoite) const;
  void AfficherModal(TNVCustomMessage* ABoite);
  void AfficherMessagesEnAttente();
  // The last displayed box that is visible.
  bool TrouverMessageVisible(TNVCustomMessage*& ABoite);
  bool MessageAffiche() const { return !FAffiches.empty(); }
  bool Executer() override;

 private:
  friend class TNVCustomMessage;
  void Retirer(TNVCustomMessage* ABoite);
  std::deque<TNVCustomMessage*> FFile;
  std::vector<TNVCustomMessage*> FAffiches;
};

// The service, made on first use (freed at the early finalisation).
TPileMessagesEnAttente* PileMessagesEnAttente();
// Whether the service shows a box now (false before its first use).
bool MessageEnCoursDAffichage();
