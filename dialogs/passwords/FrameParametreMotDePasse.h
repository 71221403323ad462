// The editor of the password rules of a user base (minimum length, mandatory
// kinds of character, expiry policy and maximum lifetime), each change sent
// at once to the base's service, with an advice shown while the rules are
// weaker than recommended; and the modal dialog that hosts it.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVFrame.h"
#include "dialogs/passwords/ContexteMotsDePasse.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"

// Forward declarations are enough for the accessors below: each returns a member of exactly its
// own type, so no conversion needs the full class. Code that calls into one of these controls must
// include that control's own header.
struct IInformationApplication;
struct IServiceParametresSaisieMotsDePasse;
class TNVSkinPanel;
class TNVLabel;
class TNVComboBox;
class TNVCheckBox;
class TNVSpinEdit;
class TNVButton;
class TNVHTMLViewer;
class TLabelLienPolitiqueMdP;
namespace forms {
class TImage;
}

NV_RESOURCESTRING(SMDPTailleMinimum, u"Taille minimum des mots de passe :");
NV_RESOURCESTRING(SMDPCaracteres, u"caractères");
NV_RESOURCESTRING(SMDPOptionChiffre, u"Inclure au moins un caractère numérique");
NV_RESOURCESTRING(SMDPOptionLettre, u"Inclure au moins une lettre");
NV_RESOURCESTRING(SMDPOptionSpecial, u"Inclure au moins un caractère spécial (ni lettre, ni chiffre)");
NV_RESOURCESTRING(SMDPOptionMajMin, u"Mélanger des minuscules et des majuscules");
NV_RESOURCESTRING(SMDPPolitiqueExpiration, u"Politique expiration mot de passe :");
NV_RESOURCESTRING(SMDPDureeMaximale, u"Durée de vie maximale des mots de passe :");
NV_RESOURCESTRING(SMDPJours, u"jours");
NV_RESOURCESTRING(SMDPPolitiqueAucune, u"Aucune");
NV_RESOURCESTRING(SMDPPolitiqueNotifier, u"Notifier seulement à expiration");
NV_RESOURCESTRING(SMDPPolitiqueForcer, u"Forcer changement à expiration");
// The adjacent literals are joined as they stand, so the space closing the first line is what
// separates "aux" from "utilisateurs". The %d takes one integer: filled with 10, the text ends in
// "au moins 10 caractères pour leur mot de passe."
NV_RESOURCESTRING(SMDPConseilCnil,
                  u"Les dernières recommandations de la CNIL indiquent qu'il est préférable d'imposer aux "
                  u"utilisateurs au moins 3 critères de complexité et au moins %d caractères pour leur mot de passe.");
// Same advice without the reference to the CNIL. It keeps the same single %d, so either text can
// be formatted with the same argument; a change to the placeholder in one has to be made in the
// other.
NV_RESOURCESTRING(SMDPConseil,
                  u"Les recommandations en terme de sécurité indiquent qu'il est préférable d'imposer aux "
                  u"utilisateurs au moins 3 critères de complexité et au moins %d caractères pour leur mot de passe.");
NV_RESOURCESTRING(SMDPServiceAbsent, u"Le service des règles de mots de passe de la base n'est pas disponible");
NV_RESOURCESTRING(SMDPReglesTitre, u"Règles de sécurité des mots de passe");
NV_RESOURCESTRING(SMDPReglesFermer, u"Fermer");
NV_RESOURCESTRING(SMDPReglesExplication,
                  u"Règles appliquées à tous les utilisateurs du réseau quel que soit leur statut (administrateurs, "
                  u"enseignants, étudiants...)");

// The length the advice recommends.
inline constexpr int32_t kTailleMDPConseillee = 10;

// The frame holds the context, its own list of lengths and the current options beside the controls
// that display them. It is set up in two steps: construction with an owner only, then Initialiser,
// which brings everything that depends on a user base.
class TFrameParametreMotDePasse : public TNVSkinFrame {
  NV_OBJET(TFrameParametreMotDePasse, TNVSkinFrame);

 public:
  // Neither the context nor the allowed lengths are known here; they arrive with Initialiser, so
  // the frame has no user base to work on before that call.
  explicit TFrameParametreMotDePasse(TComponent* AOwner);

  // Shows the base's rules in AParent; the controls change only when
  // AEditionAutorisee and the session grants the security right.
  void Initialiser(forms::TWinControl* AParent, IContexteMotsDePasseUTI* AContexte,
                   const std::vector<int32_t>& ATaillesPossibles, bool AEditionAutorisee,
                   IInformationApplication* AInformationApplication);
  bool ConseilVisible() const;
  // The width and height the content takes.
  int LargeurContenu() const;
  int HauteurContenu() const;

  // The accessors hand out the live control, not a copy. Their const covers only the pointer held
  // by the frame: a caller can still alter the control through the result.
  TNVComboBox* ComboTaille() const { return CBNbCaracteres; }
  TNVCheckBox* CaseChiffre() const { return CBOptionCaractereNumerique; }
  TNVCheckBox* CaseLettre() const { return CBOptionCaractereLettre; }
  // May be null before Initialiser, since the label's constructor asks for an
  // IInformationApplication and the frame is given one only there.
  TLabelLienPolitiqueMdP* Lien() const { return FLien; }
  // The rules' controls (the link and the advice below them are apart).
  TNVSkinPanel* PanneauRegles() const { return PanelComplexite; }
  TNVCheckBox* CaseSpecial() const { return CBOptionCaractereSpecial; }
  TNVCheckBox* CaseMajMin() const { return CBOptionMelangerMinusculeMajuscule; }
  TNVComboBox* ComboPolitique() const { return CBPolitiqueExpirationMdp; }
  TNVSpinEdit* SpinDuree() const { return SpinDureeMaxMdp; }
  TNVHTMLViewer* Conseil() const { return NVHTMLViewerConseil; }
  // Why nothing can change, when the base offers no service for the rules.
  TNVLabel* RaisonServiceAbsent() const { return LabelServiceAbsent; }
  // The picture beside the advice.
  forms::TControl* ImageConseil() const { return FImageConseil; }

 private:
  // Returns a counted reference, which keeps the service alive while the caller works with it. A
  // base may offer no service for the rules, so the result has to be tested before use.
  RefPtr<IServiceParametresSaisieMotsDePasse> Service();
  int32_t TailleChoisie() const;
  void MettreAJourConseil();
  void SurChangementTaille(TObject* ASender);
  void SurClicOption(TObject* ASender);
  void SurChangementDuree(TObject* ASender);
  // AKey comes by reference, so a value written to it goes back to the control that raised the
  // event; setting it to 0 is the usual way to swallow a key in this framework.
  void SurToucheDuree(TObject* ASender, uint16_t& AKey, forms::TShiftState AShift);
  void SurChangementPolitique(TObject* ASender);

  // Counted reference: the context stays alive as long as the frame holds it, even if the caller
  // of Initialiser drops its own.
  RefPtr<IContexteMotsDePasseUTI> FContexte;
  // Held by value, so the caller's vector need not outlive the call to Initialiser.
  std::vector<int32_t> FTaillesPossibles;
  // A set of OGMDP_ flags, the same type that the constraint viewer turns into required kinds of
  // character and displayed lines.
  TypeOptionsGenerationMotDePasse FOptions;
  TLabelLienPolitiqueMdP* FLien = nullptr;
  // Typed as the base control so that ImageConseil can return it without the full image class
  // being known here.
  forms::TControl* FImageConseil = nullptr;

  // The control pointers start as null, so an accessor called before its control is built returns
  // null and not an indeterminate address.
  TNVSkinPanel* PanelComplexite = nullptr;
  TNVSkinPanel* PanelNbCaracteres = nullptr;
  TNVLabel* LabelTailleMdp = nullptr;
  TNVComboBox* CBNbCaracteres = nullptr;
  TNVLabel* LabelCaracteres = nullptr;
  TNVCheckBox* CBOptionCaractereNumerique = nullptr;
  TNVCheckBox* CBOptionCaractereLettre = nullptr;
  TNVCheckBox* CBOptionCaractereSpecial = nullptr;
  TNVCheckBox* CBOptionMelangerMinusculeMajuscule = nullptr;
  TNVSkinPanel* PanelPolitiqueExpirationMotDePasse = nullptr;
  TNVLabel* LabelPolitiqueMotDePasse = nullptr;
  TNVComboBox* CBPolitiqueExpirationMdp = nullptr;
  TNVSkinPanel* PanelDureeVieMaximaleMdp = nullptr;
  TNVLabel* LabelDureeMaxMdp = nullptr;
  TNVSpinEdit* SpinDureeMaxMdp = nullptr;
  TNVLabel* LabelJours = nullptr;
  TNVSkinPanel* PanelConseil = nullptr;
  TNVSkinPanel* PanelLienImage = nullptr;
  TNVLabel* LabelServiceAbsent = nullptr;
  TNVHTMLViewer* NVHTMLViewerConseil = nullptr;
};

// The dialog receives its data in a separate step from its construction, so the order is:
// construct, AffecterContexte, then show.
class TFicheParametresSecuriteMotDePasse : public TNVSkinForm {
  NV_OBJET(TFicheParametresSecuriteMotDePasse, TNVSkinForm);

 public:
  explicit TFicheParametresSecuriteMotDePasse(TComponent* AOwner);
  // Given before the form is shown.
  void AffecterContexte(IContexteMotsDePasseUTI* AContexte, IInformationApplication* AInformationApplication);
  TFrameParametreMotDePasse* Frame() const { return FFrame; }

 protected:
  // Runs as the form is being shown, which is why the context must have been assigned by then: the
  // members it would find are otherwise empty.
  void DoShow() override;

 private:
  // Both references are kept from AffecterContexte onwards, so the objects survive for the
  // dialog's lifetime even if the caller releases its own.
  RefPtr<IContexteMotsDePasseUTI> FContexte;
  RefPtr<IInformationApplication> FInformationApplication;
  TFrameParametreMotDePasse* FFrame = nullptr;
  TNVLabel* LBTitreTop = nullptr;
  TNVSkinPanel* PanelBtn = nullptr;
  TNVButton* BtnFermer = nullptr;
  TNVSkinPanel* PanelParametres = nullptr;
};
