/*
 * Finds the windows of the main thread that are open besides the main form and one form to keep,
 * and asks them to close. ListerFenetresApplication builds the list in stages;
 * FermerFenetresSecondaires walks it, with FermerFiche for forms and FermerFenetreNonFiche for the
 * rest; FermerPopupsEtSortirSaisie then leaves the edit in progress. TUtilitairesFiches offers
 * that last call through the extension dictionary, from InstallerUtilitairesFiches until
 * RetirerUtilitairesFiches.
 */
#include "controls/waiting/Fiche.h"

#include "foundation/objects/JonctionsProcessus.h"

#include <algorithm>

#include "application/services/I_UtilitairesFiches.h"
#include "controls/edits/I_Saisies.h"
#include "drawing/forms/I_NVForm.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

TypeSortirSiEnSaisie GSortieSaisie = nullptr;

constexpr WPARAM kIdCancel = 2, kIdAbort = 3, kIdNo = 7, kIdClose = 8;

bool DejaListee(const std::vector<TypeInfosFenetre>& AListe, HWND AHandle) {
  return std::any_of(AListe.begin(), AListe.end(), [&](const TypeInfosFenetre& f) { return f.Handle == AHandle; });
}

// The windows of the main thread (open menus and hint windows among them),
// added the way the enumeration callback does.
void EnumererFenetres(TypeParametreConstructionListeFenetres& AParametre) {
  for (HWND h : EnumThreadWindows()) {
    if (h == AParametre.HandleARejeter || h == AParametre.HandleMainForm) continue;
    if (!IsWindowVisible(h)) continue;
    const String classe = GetClassName(h);
    if (ClasseFenetreExclue(classe) || DejaListee(AParametre.Fenetres, h)) continue;
    // The null form pointer is what later sends this window to FermerFenetreNonFiche.
    AParametre.Fenetres.push_back(TypeInfosFenetre{h, classe, GetWindowText(h), nullptr});
  }
}

void FermerFenetreNonFiche(HWND AHandle, const String& ANomClasse) {
  // The system's class name for menu windows; a menu has no buttons to answer, so WM_CLOSE alone
  // is posted.
  if (ANomClasse == u"#32768") {
    PostMessage(AHandle, WM_CLOSE, 0, 0);
    return;
  }
  // A hint window of ours hides: the system's windows go away on WM_CLOSE by
  // default, ours do not, and a window left open would be found again at
  // every call.
  if (auto* bulle = dynamic_cast<THintWindow*>(FindControl(AHandle))) {
    bulle->ReleaseHandle();
    return;
  }
  // A dialog may have just some of these buttons, so each refusing answer is tried in turn, and
  // none of them is OK or Yes. The messages are posted, not sent: the window may still be there
  // when this returns.
  for (WPARAM commande : {kIdCancel, kIdAbort, kIdNo, kIdClose}) PostMessage(AHandle, WM_COMMAND, commande, 0);
  PostMessage(AHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
  PostMessage(AHandle, WM_CLOSE, 0, 0);
}

class TUtilitairesFiches : public TAvecInterfaces<TObjetInterfacable, IUtilitairesFiches> {
 public:
  TUtilitairesFiches() : TAvecInterfaces(true) {}

  bool FermerPopupsEtSortirSaisie(TComponent* AControle) override {
    if (!AControle) return false;
    // The form to keep: the control's own (the main window, for a frame of
    // it), or the control when it is a form.
    TCustomForm* fiche = dynamic_cast<TCustomForm*>(AControle);
    // A component that is neither a form nor a control leaves this null, and then no form but the
    // main one is kept.
    if (!fiche)
      if (auto* controle = dynamic_cast<TControl*>(AControle)) fiche = GetParentForm(controle);
    return ::FermerPopupsEtSortirSaisie(fiche);
  }

  bool ListeDeroulanteOuverte() override {
    auto* liste = Screen() ? dynamic_cast<TCustomComboBox*>(Screen()->ActiveControl()) : nullptr;
    return liste && liste->DroppedDown();
  }
};

RefPtr<IUtilitairesFiches> GUtilitairesFiches;
NV_JONCTION_PROCESSUS(GUtilitairesFiches, GUtilitairesFiches);

}  // namespace

bool ClasseFenetreExclue(StringView ANomClasse) {
  static const char16_t* const kExclues[] = {u"Internet Explorer_Hidden", u"NviewButtonWnd", u"UltraMonWndExtInproc",
                                             u"CaptionButton_Floating_Window"};
  for (const char16_t* e : kExclues)
    if (ANomClasse == StringView(e)) return true;
  // Compares the first 11 characters, the length of the prefix, so the name is excluded whatever
  // follows them.
  return ANomClasse.substr(0, 11) == StringView(u"TeamViewer_");
}

std::vector<TypeInfosFenetre> ListerFenetresApplication(TCustomForm* AFicheAGarder) {
  TScreen* ecran = Screen();
  TCustomForm* principale = forms::Application() ? forms::Application()->MainForm() : nullptr;
  TypeParametreConstructionListeFenetres parametre;
  // 0 stands for no window: no real handle equals it, so the comparisons below then reject
  // nothing.
  parametre.HandleMainForm = principale && principale->HandleAllocated() ? principale->Handle() : 0;
  parametre.HandleARejeter = AFicheAGarder && AFicheAGarder->HandleAllocated() ? AFicheAGarder->Handle() : 0;
  // 1. The forms.
  for (int i = 0; i < ecran->FormCount(); ++i) {
    TCustomForm* fiche = ecran->Forms(i);
    // A form with a parent is embedded in another window and goes with it, so it is not listed by
    // itself.
    if (fiche == AFicheAGarder || fiche->Parent() || fiche == principale || !fiche->HandleAllocated()) continue;
    if (!fiche->Visible() && !IsWindowVisible(fiche->Handle())) continue;
    parametre.Fenetres.push_back(TypeInfosFenetre{fiche->Handle(), fiche->ClassName(), fiche->Caption(), fiche});
  }
  // 2. The other windows of the main thread.
  EnumererFenetres(parametre);
  // 3 and 4. The windows owned, directly or through others, by those.
  TypeParametreConstructionListeFenetres toutes;
  toutes.HandleMainForm = parametre.HandleMainForm;
  toutes.HandleARejeter = parametre.HandleARejeter;
  // Each window of the thread but the two kept ones is a candidate here, visible or not.
  for (HWND h : EnumThreadWindows())
    if (h != toutes.HandleMainForm && h != toutes.HandleARejeter)
      toutes.Fenetres.push_back(TypeInfosFenetre{h, String(), String(), nullptr});
  // Passes repeat until one adds nothing, since an owned window may be enumerated before its
  // owner. With A listed, B owned by A, C owned by B and the order C, B: the first pass adds B,
  // the second C, the third ends the loop.
  for (bool ajout = true; ajout;) {
    ajout = false;
    for (const TypeInfosFenetre& f : toutes.Fenetres) {
      if (DejaListee(parametre.Fenetres, f.Handle)) continue;
      const HWND proprietaire = GetWindow(f.Handle, GW_OWNER);
      // The main form and the form to keep are not in the list, so being owned by one of them does
      // not bring a window in.
      if (proprietaire && DejaListee(parametre.Fenetres, proprietaire)) {
        parametre.Fenetres.push_back(
            TypeInfosFenetre{f.Handle, GetClassName(f.Handle), GetWindowText(f.Handle), nullptr});
        ajout = true;
      }
    }
  }
  return parametre.Fenetres;
}

void FermerFiche(TCustomForm* AFiche) {
  if (!AFiche || (forms::Application() && AFiche == forms::Application()->MainForm())) return;
  RefPtr<INVForm> nvForm;
  // Must come before Close, which would otherwise be free to ask for confirmation.
  if (Supports(static_cast<TComponent*>(AFiche), nvForm)) nvForm->SetFermetureForcee(true);
  AFiche->Perform(WM_CANCELMODE, 0, 0);
  // A modal form is ended by its result: its own modal loop sees it and closes the form, so Close
  // is not called here.
  if (AFiche->FormState().Contains(fsModal)) {
    AFiche->SetModalResult(mrCancel);
    return;
  }
  if (!AFiche->Visible()) AFiche->SetVisible(true);
  AFiche->Close();
}

bool FermerFenetresSecondaires(TCustomForm* AFicheAGarder) {
  // Listed before the menu and hint are dismissed, so a menu that EndMenu takes away still counts
  // in the result.
  const std::vector<TypeInfosFenetre> fenetres = ListerFenetresApplication(AFicheAGarder);
  EndMenu();
  if (forms::Application()) forms::Application()->CancelHint();
  TCustomForm* principale = forms::Application() ? forms::Application()->MainForm() : nullptr;
  // The test keeps the main form from getting the message twice when it is also the form to keep.
  if (AFicheAGarder && AFicheAGarder != principale) AFicheAGarder->Perform(WM_CANCELMODE, 0, 0);
  if (principale) principale->Perform(WM_CANCELMODE, 0, 0);
  for (const TypeInfosFenetre& f : fenetres) {
    // A form closed before may have taken this one along.
    if (!IsWindow(f.Handle)) continue;
    if (f.CustomForm)
      FermerFiche(f.CustomForm);
    else
      FermerFenetreNonFiche(f.Handle, f.NomClasse);
  }
  return !fenetres.empty();
}

bool FermerPopupsEtSortirSaisie(TCustomForm* AFicheAGarder) {
  const bool fermees = FermerFenetresSecondaires(AFicheAGarder);
  // The in-place editing state leaves its edit, validating it; tests may
  // put their own exit in its place.
  const bool sortie = GSortieSaisie ? GSortieSaisie() : TSingletonGestionSaisies::SortirSiEnSaisie(false);
  // Both steps have already run: joining the calls themselves with || would skip leaving the edit
  // whenever a window was closed.
  return fermees || sortie;
}

void DefinirSortieSaisie(TypeSortirSiEnSaisie ASortie) { GSortieSaisie = ASortie; }

void InstallerUtilitairesFiches() {
  if (GUtilitairesFiches) return;
  GUtilitairesFiches = RefPtr<IUtilitairesFiches>(New<TUtilitairesFiches>());
  TSingletonDictionnaireExtensions::AjouterExtensions({IUtilitairesFiches::IID}, GUtilitairesFiches.get());
}

void RetirerUtilitairesFiches() {
  if (!GUtilitairesFiches) return;
  RefPtr<IUtilitairesFiches> enregistres;
  // The registration is removed only while it is still this object, so one that has since taken
  // its place is left alone.
  if (TSingletonDictionnaireExtensions::TryGet(enregistres) && enregistres == GUtilitairesFiches)
    TSingletonDictionnaireExtensions::SupprimerExtension(IUtilitairesFiches::IID);
  GUtilitairesFiches = nullptr;
}
