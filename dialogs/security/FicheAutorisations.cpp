/*
 * Runs the editing of an object's access list as one modal session: the editor reads the
 * descriptor through the caller's ISecurityInformation into a model, the window edits that model
 * in memory, and a new DACL is written back only after OK on a model marked as modified. The
 * window keeps no rights of its own: a click changes the model, then the boxes are redrawn from
 * it. List item i is account i of the model and row i is its right i, so indices pass between them
 * unchanged. FMiseAJour is raised while code fills the controls, so that their click handlers
 * ignore those changes.
 */
#include "dialogs/security/FicheAutorisations.h"

#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/input/SaisirTexte.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/objects/ErreursWindows.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// Row geometry of the rights, at 96 PPI (the form scales them with itself).
constexpr int kHauteurLigneDroit = 24;
// Box and heading of a column share one centre: 214 + 11 = 225 for the box and 214 - 22 + 66 / 2 =
// 225 for the heading, and likewise 295 for Refuser. Changing the constant moves both together.
constexpr int kColonneAutoriser = 214;
constexpr int kColonneRefuser = 284;
constexpr int kLargeurCase = 18;

// Right-aligned buttons stack from the right edge inwards, so each panel creates its rightmost
// button first. AHaut serves as both the top and the bottom margin.
TNVButton* NouveauBoutonAutorisations(TComponent* AOwner, TWinControl* AParent, int AGauche, int AHaut, int ADroite) {
  auto* b = new TNVButton(AOwner);
  b->SetParent(AParent);
  b->SetAlign(alRight);
  b->SetAlignWithMargins(true);
  b->Margins().SetBounds(AGauche, AHaut, ADroite, AHaut);
  b->SetWidth(84);
  return b;
}

class TEditeurSecuriteFiches : public TAvecInterfaces<TObjetInterfacable, IEditeurSecuriteWindows> {
 public:
  TEditeurSecuriteFiches() : TAvecInterfaces(true) {}

  // False means the object could not even be described, and the reason is in the last error. Past
  // that point a failure is shown to the user here and the result is true, so the caller has
  // nothing left to report.
  bool EditSecurity(HWND, ISecurityInformation* AInfos) override {
    if (!AInfos) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    SI_OBJECT_INFO objet;
    if (AInfos->GetObjectInformation(&objet) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    const SI_ACCESS* droits = nullptr;
    uint32_t nombre = 0, parDefaut = 0;
    // Without a list of rights the window still opens, with the accounts but no rows.
    if (AInfos->GetAccessRights(nullptr, 0, &droits, &nombre, &parDefaut) != 0) nombre = 0;
    TModeleAutorisations modele;
    // The array is copied, but each pszName still points to the caller's text, which has to last
    // as long as the window.
    modele.DefinirDroits(std::vector<SI_ACCESS>(droits, droits + (droits ? nombre : 0)));

    PSECURITY_DESCRIPTOR sd = nullptr;
    DWORD erreur = static_cast<DWORD>(AInfos->GetSecurity(DACL_SECURITY_INFORMATION, &sd, false));
    // Lire runs only after a successful read and puts its own code in erreur when it refuses the
    // list, so one variable serves the message for both failures.
    bool lu = erreur == 0 && modele.Lire(sd, erreur);
    // Freed on success and failure alike: the model has copied the entries and keeps no pointer
    // into the descriptor.
    if (sd) LocalFree(sd);
    if (!lu) {
      // The dialog reports the error itself and closes: nothing was edited.
      AfficherMessage(FormaterErreurWindowsRes(SAutorisationsErreurLecture, erreur));
      return true;
    }
    // Declared after modele, so the window is destroyed first and never outlives the model it
    // borrows.
    auto fiche = std::make_unique<TFicheAutorisations>(nullptr);
    fiche->Preparer(objet.pszObjectName ? StringView(objet.pszObjectName) : StringView(), &modele);
    if (fiche->ShowModal() != mrOk || !modele.Modifie()) return true;
    const String sddl = modele.SddlDacl();
    PSECURITY_DESCRIPTOR nouveau = nullptr;
    // SDDL is just the route to a binary descriptor. It carries the DACL alone, matching the flag
    // given to SetSecurity, so owner and group are not part of the change.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &nouveau, nullptr)) {
      const DWORD e = GetLastError();
      AfficherMessage(FormaterErreurWindowsRes(SAutorisationsErreurLecture, e));
      return true;
    }
    const HRESULT r = AInfos->SetSecurity(DACL_SECURITY_INFORMATION, nouveau);
    LocalFree(nouveau);
    if (r != 0)
      AfficherMessage(FormaterErreurWindowsRes(SAutorisationsErreurLecture, static_cast<DWORD>(r)));
    return true;
  }
};

}  // namespace

// Builds the fixed controls only: the rows of rights need the model and come in Preparer, most
// texts in DoShow. Top and Left on an aligned control rank it among its siblings and are not its
// final position: 0, 40, 200 and 300 put the label, the list, its buttons and the headings in that
// order.
TFicheAutorisations::TFicheAutorisations(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(380);
  SetClientHeight(400);

  FPanelBoutons = new TNVSkinPanel(this);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(alBottom);
  FPanelBoutons->SetHeight(38);
  FBtnAnnuler = NouveauBoutonAutorisations(this, FPanelBoutons, 4, 6, 8);
  FBtnAnnuler->SetModalResult(mrCancel);
  FBtnAnnuler->SetCancel(true);
  FBtnOk = NouveauBoutonAutorisations(this, FPanelBoutons, 4, 6, 4);
  // Ranks OK ahead of Annuler, so it settles on its left.
  FBtnOk->SetLeft(0);
  FBtnOk->SetModalResult(mrOk);
  FBtnOk->SetDefault(true);

  // The label in a panel of its own: windowed and graphic controls align apart.
  auto* panelComptes = new TNVSkinPanel(this);
  panelComptes->SetParent(this);
  panelComptes->SetHeight(30);
  panelComptes->SetTop(0);
  panelComptes->SetAlign(alTop);
  FLibelleComptes = new TNVLabel(this);
  FLibelleComptes->SetParent(panelComptes);
  FLibelleComptes->SetBounds(10, 10, 360, 18);

  FListeComptes = new TNVListBox(this);
  FListeComptes->SetParent(this);
  FListeComptes->SetHeight(112);
  FListeComptes->SetTop(40);
  FListeComptes->SetAlignWithMargins(true);
  FListeComptes->Margins().SetBounds(10, 4, 10, 0);
  FListeComptes->SetAlign(alTop);
  FListeComptes->OnClick = TNotifyEvent(this, &TFicheAutorisations::SurSelection);

  FPanelGestion = new TNVSkinPanel(this);
  FPanelGestion->SetParent(this);
  FPanelGestion->SetAlign(alTop);
  FPanelGestion->SetHeight(36);
  FPanelGestion->SetTop(200);
  FBtnSupprimer = NouveauBoutonAutorisations(this, FPanelGestion, 4, 5, 10);
  FBtnSupprimer->OnClick = TNotifyEvent(this, &TFicheAutorisations::SurSupprimer);
  FBtnAjouter = NouveauBoutonAutorisations(this, FPanelGestion, 4, 5, 4);
  FBtnAjouter->SetLeft(0);
  FBtnAjouter->OnClick = TNotifyEvent(this, &TFicheAutorisations::SurAjouter);

  FPanelEntete = new TNVSkinPanel(this);
  FPanelEntete->SetParent(this);
  FPanelEntete->SetAlign(alTop);
  FPanelEntete->SetHeight(26);
  FPanelEntete->SetTop(300);
  FLibelleAutorisations = new TNVLabel(this);
  FLibelleAutorisations->SetParent(FPanelEntete);
  FLibelleAutorisations->SetBounds(10, 6, kColonneAutoriser - 20, 18);
  FLibelleAutoriser = new TNVLabel(this);
  FLibelleAutoriser->SetParent(FPanelEntete);
  FLibelleAutoriser->SetBounds(kColonneAutoriser - 22, 6, 66, 18);
  FLibelleAutoriser->SetAlignment(taCenter);
  FLibelleRefuser = new TNVLabel(this);
  FLibelleRefuser->SetParent(FPanelEntete);
  FLibelleRefuser->SetBounds(kColonneRefuser - 22, 6, 66, 18);
  FLibelleRefuser->SetAlignment(taCenter);

  FLibelleNote = new TNVLabel(this);
  FLibelleNote->SetParent(this);
  FLibelleNote->SetAlign(alBottom);
  FLibelleNote->SetAlignWithMargins(true);
  FLibelleNote->Margins().SetBounds(10, 2, 10, 6);
  FLibelleNote->SetWordWrap(true);
  // The height stays fixed whatever the note says, because Preparer adds it to the height of the
  // window.
  FLibelleNote->SetAutoSize(false);
  FLibelleNote->SetHeight(34);

  FPanelDroits = new TNVSkinPanel(this);
  FPanelDroits->SetParent(this);
  // The rows get whatever the other panels leave, hence the window height computed in Preparer.
  FPanelDroits->SetAlign(alClient);
}

// Has to run before the window is shown, since the handlers use the model without testing it. The
// pointer is borrowed, not owned. A second call is possible and replaces the rows of the first.
void TFicheAutorisations::Preparer(StringView ANomObjet, TModeleAutorisations* AModele) {
  FModele = AModele;
  SetCaption(Format(SAutorisationsTitre, ANomObjet));
  // Deleting a control also detaches it from its parent and owner, so no box of an earlier model
  // stays on the panel.
  for (Ligne& l : FLignes) {
    delete l.Nom;
    delete l.Autoriser;
    delete l.Refuser;
  }
  FLignes.clear();
  const auto& droits = FModele->Droits();
  for (size_t i = 0; i < droits.size(); ++i) {
    // Row 0 starts at 4, row 1 at 28, row 2 at 52.
    const int haut = 4 + static_cast<int>(i) * kHauteurLigneDroit;
    Ligne l;
    l.Nom = new TNVLabel(this);
    l.Nom->SetParent(FPanelDroits);
    l.Nom->SetBounds(20, haut + 3, kColonneAutoriser - 30, 18);
    l.Nom->SetCaption(droits[i].pszName ? StringView(droits[i].pszName) : StringView());
    l.Autoriser = new TNVCheckBox(this);
    l.Autoriser->SetParent(FPanelDroits);
    l.Autoriser->SetBounds(kColonneAutoriser + 11 - kLargeurCase / 2, haut + 2, kLargeurCase, 20);
    // All the boxes share one handler, which finds the row and the column by comparing the sender.
    l.Autoriser->OnClick = TNotifyEvent(this, &TFicheAutorisations::SurCase);
    l.Refuser = new TNVCheckBox(this);
    l.Refuser->SetParent(FPanelDroits);
    l.Refuser->SetBounds(kColonneRefuser + 11 - kLargeurCase / 2, haut + 2, kLargeurCase, 20);
    l.Refuser->OnClick = TNotifyEvent(this, &TFicheAutorisations::SurCase);
    FLignes.push_back(l);
  }
  // Room for every right above the note and the buttons.
  const int hauteurDroits = 8 + static_cast<int>(droits.size()) * kHauteurLigneDroit;
  // The first four numbers are the label panel (30) and the list's top margin (4); the 8 is the
  // note's margins. With five rights at 96 PPI: 34 + 112 + 36 + 26 + 128 + 34 + 8 + 38 = 416. The
  // minimum of 56 keeps room for two rows.
  SetClientHeight(10 + 18 + 2 + 4 + FListeComptes->Height() + FPanelGestion->Height() + FPanelEntete->Height() +
                  std::max(hauteurDroits, 56) + FLibelleNote->Height() + 8 + FPanelBoutons->Height());
  String note;
  if (FModele->SansListe())
    note = LoadResString(SAutorisationsSansListe);
  else if (FModele->AEntreesHeritees())
    note = LoadResString(SAutorisationsHerite);
  FLibelleNote->SetCaption(note);
  RemplirComptes(FModele->Comptes().empty() ? -1 : 0);
}

// Refills the whole list, because a removal shifts the indices. ASelection is an account index, or
// -1 for none. FMiseAJour is a plain flag that does not nest, so it is lowered before
// AfficherCompte raises it again.
void TFicheAutorisations::RemplirComptes(int ASelection) {
  FMiseAJour = true;
  FListeComptes->Items().Clear();
  for (const String& sid : FModele->Comptes()) FListeComptes->Items().Add(NomCompte(sid));
  FListeComptes->SetItemIndex(ASelection);
  FMiseAJour = false;
  AfficherCompte();
}

void TFicheAutorisations::AfficherCompte() {
  FMiseAJour = true;
  const int compte = FListeComptes->ItemIndex();
  FLibelleAutorisations->SetCaption(
      compte < 0 ? String() : Format(SAutorisationsPour, FListeComptes->Items()[compte]));
  for (size_t i = 0; i < FLignes.size(); ++i) {
    const bool actif = compte >= 0;
    // actif is tested first, so that a selection of -1 is never converted to a huge index.
    FLignes[i].Autoriser->SetChecked(actif && FModele->Autorise(static_cast<size_t>(compte), i));
    FLignes[i].Refuser->SetChecked(actif && FModele->Refuse(static_cast<size_t>(compte), i));
    FLignes[i].Autoriser->SetEnabled(actif);
    FLignes[i].Refuser->SetEnabled(actif);
  }
  FBtnSupprimer->SetEnabled(compte >= 0);
  FMiseAJour = false;
}

void TFicheAutorisations::SurSelection(TObject*) {
  if (!FMiseAJour) AfficherCompte();
}

// For a right that is only inherited, the click asks the model to withdraw it; the model leaves
// inherited entries alone, and the redraw ticks the box again.
void TFicheAutorisations::SurCase(TObject* ASender) {
  if (FMiseAJour) return;
  const int compte = FListeComptes->ItemIndex();
  if (compte < 0) return;
  // A click toggles what the model holds (the box may show an inherited right).
  const size_t c = static_cast<size_t>(compte);
  for (size_t i = 0; i < FLignes.size(); ++i) {
    if (ASender == FLignes[i].Autoriser)
      FModele->DefinirAutorise(c, i, !FModele->Autorise(c, i));
    else if (ASender == FLignes[i].Refuser)
      FModele->DefinirRefuse(c, i, !FModele->Refuse(c, i));
  }
  // The opposite box follows, and an inherited right stays checked.
  AfficherCompte();
}

// An unknown name gives the message and leaves the list as it was. An account already listed is
// not added twice: the model returns its index and it is simply selected.
void TFicheAutorisations::AjouterCompteNomme(StringView ANom) {
  const String sid = SidDeNomCompte(ANom);
  if (sid.empty()) {
    AfficherMessage(Format(SAutorisationsCompteInconnu, Trim(ANom)));
    return;
  }
  const size_t indice = FModele->AjouterCompte(sid);
  RemplirComptes(static_cast<int>(indice));
}

// Cancelling and typing only blanks both end silently, before the name is looked up.
void TFicheAutorisations::SurAjouter(TObject*) {
  String nom;
  if (!SaisirTexte(LoadResString(SAutorisationsAjouterTitre), 60, LoadResString(SAutorisationsNomCompte), false, nom,
                   true) ||
      Trim(nom).empty())
    return;
  AjouterCompteNomme(nom);
}

void TFicheAutorisations::SurSupprimer(TObject*) {
  const int compte = FListeComptes->ItemIndex();
  if (compte < 0) return;
  FModele->SupprimerCompte(static_cast<size_t>(compte));
  const int reste = static_cast<int>(FModele->Comptes().size());
  // The selection stays at the same place or falls back to the last account: removing index 2 of
  // three leaves two, and min(2, 1) selects 1. An account kept for its inherited entries stays
  // selected.
  RemplirComptes(reste == 0 ? -1 : std::min(compte, reste - 1));
}

// These captions are the same for every object; the title and the note depend on it and are set by
// Preparer.
void TFicheAutorisations::DoShow() {
  FLibelleComptes->SetCaption(LoadResString(SAutorisationsComptes));
  FBtnAjouter->SetCaption(LoadResString(SAutorisationsAjouter));
  FBtnSupprimer->SetCaption(LoadResString(SAutorisationsSupprimer));
  FLibelleAutoriser->SetCaption(LoadResString(SAutorisationsAutoriser));
  FLibelleRefuser->SetCaption(LoadResString(SAutorisationsRefuser));
  FBtnOk->SetCaption(LoadResString(SAutorisationsOk));
  FBtnAnnuler->SetCaption(LoadResString(SAutorisationsAnnuler));
  TNVSkinForm::DoShow();
  // The keyboard starts in the list, since the selected account decides what the boxes show.
  SetActiveControl(FListeComptes);
}

// The editor is registered under its interface id, the key by which RetirerEditeurSecurite
// withdraws it, so no pointer to it has to be kept.
void InstallerEditeurSecurite() {
  RefPtr<TEditeurSecuriteFiches> editeur = New<TEditeurSecuriteFiches>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEditeurSecuriteWindows::IID},
                                                      static_cast<IEditeurSecuriteWindows*>(editeur.get()));
}

void RetirerEditeurSecurite() { TSingletonDictionnaireExtensions::SupprimerExtension(IEditeurSecuriteWindows::IID); }
