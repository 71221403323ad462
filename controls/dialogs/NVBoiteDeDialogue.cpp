/*
 * Builds modal dialogs around one control of the caller's, with a row of standard buttons under
 * it. Construire runs after the constructor, so its virtual steps reach the derived class.
 * SetBoutons rebuilds the buttons from arrays indexed by ordinal, which keep captions, enabled
 * states and handlers from one rebuild to the next. AjusterDisposition sizes the window from the
 * content outwards, then PlacerBoutons aligns the row to the new width. A click or Escape records
 * FBoutonChoisi and closes the form, and ShowModal turns that record into a modal result.
 */
#include "controls/dialogs/NVBoiteDeDialogue.h"

#include <algorithm>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

// The width the system gives a minimised window: a caption always has that much room beside its text.
constexpr int kLargeurFenetreReduite = 160;
// The smallest content of a dialog laid out with its minimum size, at 96 PPI.
constexpr int kLargeurContenuMinimum = 450;
constexpr int kHauteurContenuMinimum = 80;

}  // namespace

String CaptionBoutonBD(TNVBDBouton ABouton) {
  switch (ABouton) {
    case NVBYes: return LoadResString(SBDOui);
    case NVBYesToAll: return LoadResString(SBDOuiPourTous);
    case NVBNo: return LoadResString(SBDNon);
    case NVBNoToAll: return LoadResString(SBDNonPourTous);
    case NVBCancel: return LoadResString(SBDAnnuler);
    case NVBOK: return LoadResString(SBDValider);
    case NVBRetry: return LoadResString(SBDReessayer);
    case NVBVoirDonnees: return LoadResString(SBDVoirDonnees);
    case NVBExtraireDonnees: return LoadResString(SBDExtraireDonnees);
    case NVBFermer: return LoadResString(SBDFermer);
    case NVBCreer: return LoadResString(SBDCreer);
    case NVBInterrompre: return LoadResString(SBDInterrompre);
    case NVBExporter: return LoadResString(SBDExporter);
    case NVBRappErr: return LoadResString(SBDRappErr);
    case NVBSuppression: return LoadResString(SBDSuppression);
    default: return {};
  }
}

// Several buttons share one answer: OK, Fermer and Exporter all give mrOk. A caller that must tell
// them apart reads BoutonChoisi. An ordinal without a case, such as NVBCreer, gives mrNone.
int BoutonVersModalResult(TNVBDBouton ABouton) {
  switch (ABouton) {
    case NVBYes:
    case NVBSuppression: return mrYes;
    case NVBYesToAll: return kMrOuiPourTous;
    case NVBNo: return mrNo;
    case NVBNoToAll: return kMrNonPourTous;
    case NVBCancel: return mrCancel;
    case NVBOK:
    case NVBVoirDonnees:
    case NVBExtraireDonnees:
    case NVBFermer:
    case NVBExporter:
    case NVBRappErr: return mrOk;
    case NVBRetry: return mrRetry;
    default: return mrNone;
  }
}

// ---------------------------------------------------------------------------

TNVCustomBoiteDeDialogue::TNVCustomBoiteDeDialogue(TComponent* AOwner, TNVBDBoutons ABoutons,
                                                   const String& ACaption, TControl* AControle)
    : TNVSkinForm(AOwner, 1), FControle(AControle), FBoutonsDemandes(ABoutons), FCaptionDemande(ACaption) {
  Loaded();
  SetCaption(ACaption);
  SetDefaultMonitor(dmDesktop);
  SetKeyPreview(true);
  OnKeyDown = TKeyEvent(this, &TNVCustomBoiteDeDialogue::ToucheEnfoncee);
  if (FControle) {
    FControleARendre = FControle;
    FControle->SetAlign(alNone);
    FControle->SetParent(this);
    FLargeurContenu = FControle->Width();
    FHauteurContenu = FControle->Height();
    const int ppi = FControle->CurrentPPI();
    const int gauche = ScaleByPPI(5, ppi);
    FMargesControle = TRect{gauche, ScaleByPPI(10, ppi), gauche, gauche};
  }
  for (int i = 0; i < kNombreBoutonsBD; ++i) {
    FBoutonsActifs[static_cast<size_t>(i)] = i != 0;
    FCaptionsBoutons[static_cast<size_t>(i)] = CaptionBoutonBD(static_cast<TNVBDBouton>(i));
  }
  FRangeeBoutons = new TNVSkinPanel(this);
  FRangeeBoutons->SetParent(this);
  FRangeeBoutons->SetHeight(ScaleByPPI(32, CurrentPPI()));
  FRangeeBoutons->Margins().SetBounds(0, ScaleByPPI(4, CurrentPPI()), 0, 0);
  FRangeeBoutons->SetAlignWithMargins(true);
  FRangeeBoutons->SetParentBackground(false);
  FRangeeBoutons->SetParentColor(false);
  FRangeeBoutons->SetBorderWidth(0);
  FRangeeBoutons->SetBevelOuter(bvNone);
  FRangeeBoutons->SetBevelInner(bvNone);
  FRangeeBoutons->SetAlign(alBottom);
  SetColor(CouleurFond());
  FRangeeBoutons->SetColor(CouleurFond());
}

TNVCustomBoiteDeDialogue::~TNVCustomBoiteDeDialogue() {
  // The caller's control leaves before the dialog frees its children: it is the caller's.
  RestituerControle();
  // Covers a control for which no return was asked. One that RestituerControle has just moved has
  // another parent and is left alone.
  if (TControl* controle = FControleARendre.Get(); controle && controle->Parent() == this) controle->SetParent(nullptr);
  for (TNVButton*& bouton : FBoutonsCrees) {
    delete bouton;
    bouton = nullptr;
  }
}

// The order matters: derived elements such as a title band must exist before the help state and
// the title are given to them, and the buttons before CompleterCreation. With an empty mask the
// row is hidden and no button is built.
void TNVCustomBoiteDeDialogue::Construire() {
  CreerElements();
  MettreAJourAide();
  SetTitre(FCaptionDemande);
  if (FBoutonsDemandes != 0)
    SetBoutons(FBoutonsDemandes);
  else {
    FRangeeBoutons->SetVisible(false);
    CalculerLargeurMinimum();
  }
  CompleterCreation();
  DoCreate();
}

void TNVCustomBoiteDeDialogue::SetTitre(const String& ATitre) { SetCaption(ATitre); }

void TNVCustomBoiteDeDialogue::Afficher(bool) { ShowModal(); }

// Replaces the whole set: old buttons are deleted and new ones take their caption and enabled
// state from the arrays, so settings made earlier still hold. For Yes and No the mask is 2 + 8 =
// 10: No is created first and ends up rightmost, yet Yes gets tab order 0 and No gets 1.
void TNVCustomBoiteDeDialogue::SetBoutons(TNVBDBoutons ABoutons) {
  FBoutons = 0;
  FLargeursBoutons.fill(0);
  for (TNVButton*& bouton : FBoutonsCrees) {
    delete bouton;
    bouton = nullptr;
  }
  for (int i = 1; i < kNombreBoutonsBD; ++i)
    if (ABoutons & (TNVBDBoutons{1} << i)) FBoutons |= TNVBDBoutons{1} << i;
  FRangeeBoutons->SetVisible(FBoutons != 0);
  if (FRangeeBoutons->Visible()) {
    for (int i = kNombreBoutonsBD - 1; i >= 1; --i) {
      if (!ContientBoutonBD(FBoutons, static_cast<TNVBDBouton>(i))) continue;
      const auto n = static_cast<size_t>(i);
      auto* bouton = new TNVButton(FRangeeBoutons);
      bouton->SetParent(FRangeeBoutons);
      bouton->SetAnchors(TAnchors{akTop, akRight});
      bouton->SetCaption(FCaptionsBoutons[n]);
      bouton->SetEnabled(FBoutonsActifs[n]);
      bouton->OnClick = TNotifyEvent(this, &TNVCustomBoiteDeDialogue::ClicBouton);
      FBoutonsCrees[n] = bouton;
      FLargeursBoutons[n] = bouton->Width();
    }
    int ordre = 0;
    for (TNVButton* bouton : FBoutonsCrees)
      if (bouton) bouton->SetTabOrder(ordre++);
    PlacerBoutons();
  }
  CalculerLargeurMinimum();
  if (ComponentState() & csLoading) return;
  AjusterDisposition(false);
}

// Works from the right edge leftwards, highest ordinal first. In a row 300 wide at 96 PPI with two
// buttons of 80, the first starts at 300 - 6 - 80 = 214 and the next at 214 - 6 - 80 = 128. It
// reads the row's present width, so it has to run again after a change of client width.
void TNVCustomBoiteDeDialogue::PlacerBoutons() {
  const int ecart = ScaleByPPI(6, CurrentPPI());
  int x = FRangeeBoutons->Width() - ecart;
  for (int i = kNombreBoutonsBD - 1; i >= 1; --i) {
    TNVButton* bouton = FBoutonsCrees[static_cast<size_t>(i)];
    if (!bouton) continue;
    bouton->SetBounds(x - bouton->Width(), (FRangeeBoutons->Height() - bouton->Height()) / 2, bouton->Width(),
                      bouton->Height());
    x = bouton->Left() - ecart;
  }
}

// Sets the narrowest width the form may take. Two buttons of 80 without a skin, with side margins
// of 5, give 1 + 2 * (80 + 15) + 5 + 5 = 201. Without buttons the value is 0, which lifts the
// constraint.
void TNVCustomBoiteDeDialogue::CalculerLargeurMinimum() {
  int largeur = 0;
  bool boutons = false;
  const bool sansSkin = GetNVSkinData() == nullptr;
  for (TNVButton* bouton : FBoutonsCrees) {
    if (!bouton) continue;
    boutons = true;
    largeur += bouton->Width() + (sansSkin ? 15 : 0);
  }
  Constraints().SetMinWidth(boutons ? 1 + largeur + FMargesControle.Left + FMargesControle.Right : 0);
}

// The state is stored even when the button does not exist yet, so a later SetBoutons applies it.
void TNVCustomBoiteDeDialogue::SetBoutonActif(TNVBDBouton ABouton, bool AActif) {
  if (ABouton == NVBAucun) return;
  FBoutonsActifs[static_cast<size_t>(ABouton)] = AActif;
  if (TNVButton* bouton = BoutonCree(ABouton)) bouton->SetEnabled(AActif);
}

void TNVCustomBoiteDeDialogue::SetCaptionBouton(TNVBDBouton ABouton, StringView ACaption) {
  if (ABouton == NVBAucun) return;
  FCaptionsBoutons[static_cast<size_t>(ABouton)] = String(ACaption);
  if (TNVButton* bouton = BoutonCree(ABouton)) {
    bouton->SetCaption(String(ACaption));
    PlacerBoutons();
    CalculerLargeurMinimum();
  }
}

void TNVCustomBoiteDeDialogue::SetTailleControle(int AWidth, int AHeight) {
  if (FControle) FControle->SetBounds(FControle->Left(), FControle->Top(), AWidth, AHeight);
  FLargeurContenu = AWidth;
  FHauteurContenu = AHeight;
  // Cleared before the layout, which would otherwise read the size back from the control and
  // overwrite the two values just stored.
  FTailleAutomatique = false;
  AjusterDisposition(false);
}

// Computes the content size, then places the control and sizes the client area around it. With a
// border of 3, margins 5, 10, 5, 5, no header, a row of 32 + 4 and content of 400 by 200, the
// client area is 6 + 400 + 10 = 416 by 6 + 200 + 15 + 36 = 257.
void TNVCustomBoiteDeDialogue::AjusterDisposition(bool ATailleMinimum) {
  const int b = BorderWidth();
  const int h0 = GetHauteurEntete();
  const int r = FRangeeBoutons->Visible() ? FRangeeBoutons->Height() + FRangeeBoutons->Margins().Top() : 0;
  if (!FControle) {
    SetClientWidth(2 * b + ScaleByPPI(300, CurrentPPI()));
    SetClientHeight(ScaleByPPI(100, CurrentPPI()) + h0 + r);
    PlacerBoutons();
    return;
  }
  FControle->SetVisible(true);
  if (FTailleAutomatique) {
    FLargeurContenu = FControle->Width();
    FHauteurContenu = FControle->Height();
    auto* conteneur = dynamic_cast<TWinControl*>(FControle);
    if (conteneur && conteneur->ControlCount() > 0 &&
        (dynamic_cast<TCustomFrame*>(FControle) || dynamic_cast<TNVCustomForm*>(FControle))) {
      const TSize etendue = CalculerTailleContenu(conteneur, false);
      FLargeurContenu = etendue.cx;
      FHauteurContenu = etendue.cy;
    }
  }
  // TextWidth measures with the canvas font, so the form's font has to be set first.
  Canvas().Font() = Font();
  FLargeurContenu = std::max(FLargeurContenu, Canvas().TextWidth(Caption()) + kLargeurFenetreReduite);
  if (ATailleMinimum) {
    FLargeurContenu = std::max(FLargeurContenu, ScaleByPPI(kLargeurContenuMinimum, CurrentPPI()));
    FHauteurContenu = std::max(FHauteurContenu, ScaleByPPI(kHauteurContenuMinimum, CurrentPPI()));
  }
  // Applied last, so the control's own maximum height wins over the minimum asked for above.
  if (FControle->Constraints().MaxHeight() > 0)
    FHauteurContenu = std::min(FHauteurContenu, FControle->Constraints().MaxHeight());
  const TRect& m = FMargesControle;
  FControle->SetBounds(m.Left, b + m.Top + h0, FLargeurContenu, FHauteurContenu);
  SetClientWidth(2 * b + FLargeurContenu + m.Left + m.Right);
  SetClientHeight(2 * b + FHauteurContenu + m.Top + m.Bottom + h0 + r);
  PlacerBoutons();
}

void TNVCustomBoiteDeDialogue::SetGestionnaireBouton(TNVBDBouton ABouton, TNotifyEvent AGestionnaire) {
  if (ABouton == NVBAucun) return;
  FGestionnairesBoutons[static_cast<size_t>(ABouton)] = std::move(AGestionnaire);
}

void TNVCustomBoiteDeDialogue::FocaliserBouton(TNVBDBouton ABouton) {
  TWinControl* cible = BoutonCree(ABouton);
  if (!cible) cible = FRangeeBoutons;
  try {
    if (cible->CanFocus()) cible->SetFocus();
  } catch (const Exception&) {
    // The focus is a courtesy: a form that refuses it keeps its own.
  }
}

// Only records the wish; the control stays in the dialog until RestituerControle runs, called
// directly or by the destructor.
void TNVCustomBoiteDeDialogue::RestituerControleALaFin(TWinControl* AParent, TAlign AAlign) {
  FRestitution = true;
  FControleARendre = FControle;
  FParentARendre = AParent;
  FAlignARendre = AAlign;
}

// Works once per request: the flag is cleared first, so the destructor's call does nothing after
// an explicit one. A control already moved elsewhere keeps its parent but still gets the recorded
// alignment. FControle is emptied, after which AjusterDisposition takes its branch without a
// control.
void TNVCustomBoiteDeDialogue::RestituerControle() {
  if (!FRestitution) return;
  FRestitution = false;
  TControl* controle = FControleARendre.Get();
  if (!controle) return;
  if (controle->Parent() == this) controle->SetParent(FParentARendre.Get());
  controle->SetAlign(FAlignARendre);
  if (FControle == controle) FControle = nullptr;
}

TNVCustomBoiteDeDialogue* TNVCustomBoiteDeDialogue::DialogueParent(TControl* AControle) {
  for (TControl* c = AControle ? AControle->Parent() : nullptr; c; c = c->Parent())
    if (auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(c)) return boite;
  return nullptr;
}

// The value returned by the inherited ShowModal is ignored: the answer comes from FBoutonChoisi,
// set by a click or Escape.
int TNVCustomBoiteDeDialogue::ShowModal() {
  if (auto* fiche = dynamic_cast<TCustomForm*>(Owner())) SetPopupParent(fiche);
  TNVSkinForm::ShowModal();
  return BoutonVersModalResult(FBoutonChoisi);
}

void TNVCustomBoiteDeDialogue::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinForm::ChangeScale(M, D, AIsDpiChange);
  FLargeurBordure = MulDiv(FLargeurBordure, M, D);
}

void TNVCustomBoiteDeDialogue::ApresCreation() {
  TNVSkinForm::ApresCreation();
  SetPosition(poOwnerFormCenter);
  AjusterDisposition(false);
}

void TNVCustomBoiteDeDialogue::AvantAffichage() {
  TNVSkinForm::AvantAffichage();
  CalculerLargeurMinimum();
}

// The choice is recorded before the handler runs, so the handler can read BoutonChoisi. The close
// comes after it, so a handler that throws skips the close. NVBInfo only runs its handler; it
// neither answers nor closes.
void TNVCustomBoiteDeDialogue::ClicBouton(TObject* ASender) {
  int ordinal = -1;
  for (int i = 1; i < kNombreBoutonsBD; ++i)
    if (FBoutonsCrees[static_cast<size_t>(i)] == ASender) ordinal = i;
  if (ordinal < 0) return;
  const auto bouton = static_cast<TNVBDBouton>(ordinal);
  if (bouton != NVBInfo) FBoutonChoisi = bouton;
  const TNotifyEvent& gestionnaire = FGestionnairesBoutons[static_cast<size_t>(ordinal)];
  if (ContientBoutonBD(FBoutons, bouton) && gestionnaire) gestionnaire(ASender);
  if (bouton != NVBInfo) Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Escape answers with the first of Cancel, NoToAll and No that the dialog has. A Yes/No dialog
// thus gives mrNo; with OK alone the choice is NVBFermer, which gives mrOk although that button is
// not there. The button's handler is not run.
void TNVCustomBoiteDeDialogue::ToucheEnfoncee(TObject*, uint16_t& AKey, TShiftState) {
  if (AKey != VK_ESCAPE) return;
  AKey = 0;
  if (ContientBoutonBD(FBoutons, NVBCancel))
    FBoutonChoisi = NVBCancel;
  else if (ContientBoutonBD(FBoutons, NVBNoToAll))
    FBoutonChoisi = NVBNoToAll;
  else if (ContientBoutonBD(FBoutons, NVBNo))
    FBoutonChoisi = NVBNo;
  else
    FBoutonChoisi = NVBFermer;
  Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---------------------------------------------------------------------------

TNVBoiteDeDialogueGenerale::TNVBoiteDeDialogueGenerale(TComponent* AOwner, TNVBDBoutons ABoutons,
                                                       const String& ACaption, TControl* AControle)
    : TNVCustomBoiteDeDialogue(AOwner, ABoutons, ACaption, AControle) {
  SetBorderStyle(bsSingle);
}

// Draws an outline only when the border style is bsNone; the constructor sets bsSingle. The clear
// brush keeps the painted content visible.
void TNVBoiteDeDialogueGenerale::Paint() {
  TNVCustomBoiteDeDialogue::Paint();
  if (BorderStyle() != bsNone) return;
  TCanvas& c = Canvas();
  c.Brush().Style = bsClear;
  c.Pen().Color = CouleurBordure();
  c.Pen().Style = psSolid;
  c.Pen().Width = 1;
  c.Rectangle(ClientRect());
}
