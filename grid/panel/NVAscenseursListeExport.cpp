// The export button's menu: the copy of the whole list, of the selection,
// and for the developer the copy of the rows of one level of grouping.
#include "controls/menus/NVPopupMenu.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/columns/StatistiquesListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"

NV_RESOURCESTRING(SMenuCopierListe, u"Copier dans le presse-papier (format CSV)");
NV_RESOURCESTRING(SMenuCopierSelection, u"Copier la sélection dans le presse-papier (format CSV)");
NV_RESOURCESTRING(SMenuDebug, u"DEBUG - ");
NV_RESOURCESTRING(SMenuActiverMode, u"Activer le mode ");
NV_RESOURCESTRING(SMenuQuitterMode, u"Quitter le mode ");
NV_RESOURCESTRING(SMenuTableur, u"\"Tableur et statistiques\"");
// The button's hint is appended to this text in quotes; the numbered form below serves when no
// level button yields an entry.
NV_RESOURCESTRING(SMenuCopierNiveauHint, u"Copier les lignes affichées de niveau ");
NV_RESOURCESTRING(SMenuCopierNiveau, u"Copier les lignes affichées de niveau %d");
NV_RESOURCESTRING(SMenuSansGroupements, u"Copier les lignes sans les groupements");
NV_RESOURCESTRING(SMenuAvecGroupements, u"Copier toutes les lignes avec les groupements");

using namespace forms;

// Builds one entry owned by FMenuExport and appends it to AParent, so FMenuExport must exist
// before the first call. ATag carries the level that CopierNiveauClick reads back. A null AClic
// leaves the entry without a handler, as for a separator.
TMenuItem* TNVAscenseurVListe::NouvelleEntree(TMenuItem* AParent, StringView ACaption, intptr_t ATag,
                                              void (TNVAscenseurVListe::*AClic)(TObject*)) {
  auto* entree = new TMenuItem(FMenuExport);
  entree->SetCaption(ACaption);
  entree->SetTag(ATag);
  if (AClic) entree->OnClick = TNotifyEvent(this, AClic);
  AParent->Add(entree);
  return entree;
}

void TNVAscenseurVListe::PreparerMenuExport() {
  TNVSkinListeBoutonImage* b = GetBoutonInterne(bExport);
  b->OnClick = TNotifyEvent(this, &TNVAscenseurVListe::CompleterMenuExport);
  b->SetHint(LoadResString(SMenuCopierListe));
  if (!FMenuExport) {
    FMenuExport = new TNVPopupMenu(this);
    b->SetPopupMenu(FMenuExport);
  }
  TMenuItem* racine = FMenuExport->Items();
  // The menu object stays while its entries are rebuilt, so the entry pointers are assigned again
  // below; those from an earlier call no longer belong to the menu.
  racine->Clear();
  FEntreeCopierListe = NouvelleEntree(racine, LoadResString(SMenuCopierListe), 0, &TNVAscenseurVListe::CopierListeClick);
  FEntreeCopierListe->SetShortCut(MakeShortCut('C', true, true, false));
  FEntreeCopierSelection =
      NouvelleEntree(racine, LoadResString(SMenuCopierSelection), 0, &TNVAscenseurVListe::CopierSelectionClick);
  FEntreeCopierSelection->SetShortCut(MakeShortCut('C', false, true, false));
  FEntreeModeTableur = nullptr;
  if (OptionsDebogage().EspionStructureNorvane) {
    FEntreeModeTableur = NouvelleEntree(
        racine,
        LoadResString(SMenuDebug) +
            LoadResString(FSkinListe->ModeTableur() ? SMenuQuitterMode : SMenuActiverMode) +
            LoadResString(SMenuTableur),
        0, nullptr);
    // NouvelleEntree can only bind a method of the bar. This handler belongs to the panel, so the
    // entry is made with a null one and bound here.
    FEntreeModeTableur->OnClick = TNotifyEvent(FSkinListe, &TNVCustomSkinListe::BasculerModeTableur);
    // The spreadsheet mode needs a statistics form: offered only when a statistics factory is registered.
    FEntreeModeTableur->SetVisible(GInstanciateurStatistiquesListe != nullptr);
  }
}

void TNVAscenseurVListe::CompleterMenuExport(TObject*) {
  if (FSkinListe->OnBoutonCSVClick || !FEntreeCopierListe) return;
  // Emptied before anything is added, otherwise each opening of the menu would append the level
  // entries once more.
  FEntreeCopierListe->Clear();
  TNorvaneListe* g = FSkinListe->Liste();
  if (g->NombreColonnesAffichage() == 0) return;
  FEntreeCopierSelection->SetEnabled(g->NombreLignesSelectionnees() > 0 || !g->CellsSelection().empty());
  if (!OptionsDebogage().EspionStructureNorvane) return;
  // The levels of the first column's rows; the grid keeps the collected cells for the copy by level.
  int32_t mini = -1, maxi = -1;
  // The sub-entries need a deepest level of at least 2: with rows of levels 0 to 1 the whole-list
  // entry stays a plain command.
  if (!FSkinListe->BornesNiveauxExport(mini, maxi) || mini < 0 || maxi <= 1) return;
  const int nombreNiveaux = FSkinListe->NombreNiveaux();
  int entreesNiveau = 0;
  // The no-grouping button stands for no level: it gets no entry.
  for (int slot = 0; slot < kNombreBoutonsNiveaux; ++slot) {
    const TNVSkinListeBoutonImage* b = FBoutonsNiveaux[static_cast<size_t>(slot)];
    if (!b || slot == kBoutonSansCumul) continue;
    // Tags count the levels downwards: with 3 levels, tag 0 gives level 3 and tag 2 gives level 1.
    // A level beyond maxi has no rows to copy and is skipped.
    const int niveau = nombreNiveaux - static_cast<int>(b->Tag());
    if (niveau > maxi) continue;
    NouvelleEntree(FEntreeCopierListe, LoadResString(SMenuCopierNiveauHint) + u"\"" + b->Hint() + u"\"", niveau,
                   &TNVAscenseurVListe::CopierNiveauClick);
    ++entreesNiveau;
  }
  // Rows of level 0 are the ungrouped ones when they exist; otherwise the deepest level plays that
  // part. With levels 0 to 3 the entry below copies level 0 and 1 to 3 remain as groupings; with
  // levels 1 to 3 it copies level 3 and 1 to 2 remain.
  const int compte = mini <= 0 ? maxi : maxi - 1;
  NouvelleEntree(FEntreeCopierListe, LoadResString(SMenuSansGroupements), mini <= 0 ? 0 : maxi,
                 &TNVAscenseurVListe::CopierNiveauClick);
  if (entreesNiveau > 0) {
    auto* separateur = new TMenuItem(FMenuExport);
    separateur->SetCaption(u"-");
    // Both insertions go to index 0, so the separator must come first: the final order is all
    // rows, separator, level entries, rows without groupings.
    FEntreeCopierListe->Insert(0, separateur);
    auto* toutes = new TMenuItem(FMenuExport);
    toutes->SetCaption(LoadResString(SMenuAvecGroupements));
    toutes->SetTag(-1);
    toutes->OnClick = TNotifyEvent(this, &TNVAscenseurVListe::CopierNiveauClick);
    FEntreeCopierListe->Insert(0, toutes);
  } else {
    NouvelleEntree(FEntreeCopierListe, LoadResString(SMenuAvecGroupements), -1, &TNVAscenseurVListe::CopierNiveauClick);
    NouvelleEntree(FEntreeCopierListe, u"-", 0, nullptr);
    // Without level buttons there are no hints to quote, so the groupings are listed by number
    // from the outermost inwards.
    for (int n = 1; n <= compte; ++n)
      NouvelleEntree(FEntreeCopierListe, Format(LoadResString(SMenuCopierNiveau), {n}), n,
                     &TNVAscenseurVListe::CopierNiveauClick);
  }
}

// An owner's handler replaces the built-in copy entirely. The -1 passed otherwise is the same
// value the entry for all rows carries as its tag.
void TNVAscenseurVListe::CopierListeClick(TObject*) {
  if (FSkinListe->OnBoutonCSVClick) {
    FSkinListe->OnBoutonCSVClick(FSkinListe);
    return;
  }
  // An entry with sub-entries is reached only by its shortcut: the whole list then too.
  FSkinListe->CopierListeCSV(-1);
}

void TNVAscenseurVListe::CopierSelectionClick(TObject*) { FSkinListe->CopierCSV(true); }

// One handler serves every level entry, the level being read from the sender's tag; a sender that
// is not a menu entry is ignored.
void TNVAscenseurVListe::CopierNiveauClick(TObject* ASender) {
  if (auto* entree = dynamic_cast<TMenuItem*>(ASender)) FSkinListe->CopierListeCSV(static_cast<int32_t>(entree->Tag()));
}
