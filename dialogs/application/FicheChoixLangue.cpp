/*
 * Builds a modal dialog in code, fills its list with the languages it is given and writes the
 * chosen one's identifier to the registry. Executer creates the form and shows it; the constructor
 * lays out the controls, selects the active language and connects the handlers last.
 * SurChangementLangue keeps the confirm button in step with the selection, and SurValider stores
 * the choice and announces it.
 */
#include "dialogs/application/FicheChoixLangue.h"

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

String GCheminExecutableLangue;

constexpr int kMargeExplicationLangue = 12;

}  // namespace

void TFicheChoixLangue::DefinirCheminExecutable(StringView AChemin) { GCheminExecutableLangue = String(AChemin); }

String TFicheChoixLangue::CheminExecutable() {
  // Setting an empty path brings back the main module's own file name.
  return GCheminExecutableLangue.empty() ? NomFichierModule(ModulePrincipal()) : GCheminExecutableLangue;
}

TFicheChoixLangue::TFicheChoixLangue(TComponent* AOwner, const TypeDefinitionsLangues& ALangues,
                                     IInformationApplication* AInformation)
    : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  PanelFermer = new TNVSkinPanel(this);
  PanelFermer->SetParent(this);
  PanelFermer->SetAlign(alBottom);
  PanelFermer->SetHeight(36);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelFermer);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 6, 8, 6);
  BtnValider->SetWidth(80);
  BtnValider->SetDefault(true);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(PanelFermer);
  BtnAnnuler->SetAlign(alRight);
  BtnAnnuler->SetAlignWithMargins(true);
  BtnAnnuler->Margins().SetBounds(4, 6, 4, 6);
  BtnAnnuler->SetWidth(80);
  BtnAnnuler->SetLeft(0);
  BtnAnnuler->SetCancel(true);
  // This button needs no handler, as its modal result closes the dialog. BtnValider is given none,
  // because SurValider must check the selection before it sets mrOk.
  BtnAnnuler->SetModalResult(mrCancel);
  PanelBas = new TNVSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetAlign(alBottom);
  PanelBas->SetHeight(40);
  // Both panels align to the bottom; the top of 0 places this one above the button panel, as the
  // left of 0 places BtnAnnuler before BtnValider.
  PanelBas->SetTop(0);
  CBLangues = new TNVComboBox(this);
  CBLangues->SetParent(PanelBas);
  CBLangues->SetBounds(kMargeExplicationLangue, 8, 396, 23);
  LabelExplication = new TNVLabel(this);
  LabelExplication->SetParent(this);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetAutoSize(true);
  LabelExplication->SetBounds(kMargeExplicationLangue, kMargeExplicationLangue, 396, 17);

  SetCaption(LoadResString(SChoixLangueTitre));
  BtnAnnuler->SetCaption(LoadResString(SChoixLangueAnnuler));
  BtnValider->SetCaption(LoadResString(SChoixLangueValider));

  RefPtr<IInformationApplication> information(AInformation);
  // The caller's object wins and the dictionary is only a fallback. With neither, the name stays
  // empty in the explanation.
  if (!information) TSingletonDictionnaireExtensions::TryGet(information);
  if (information) FNomApplication = information->GetNomApplication();
  LabelExplication->SetCaption(Format(LoadResString(SChoixLangueExplication), {FNomApplication}));
  // Must follow the caption, since the label's height depends on its wrapped text. A label 17 high
  // gives 12 + 17 + 12 + 40 + 36 = 117.
  SetClientHeight(LabelExplication->Top() + LabelExplication->Height() + kMargeExplicationLangue +
                  PanelBas->Height() + PanelFermer->Height());

  int active = -1;
  for (const TypeDefinitionLangue& d : ALangues) {
    // The list items point at these copies. Each is allocated separately, so growth of the vector
    // does not move them.
    FDefinitions.push_back(std::make_unique<TDefinitionLangue>(d));
    const int index = CBLangues->Items().AddObject(d.Description, FDefinitions.back().get());
    // If several languages are marked active the last one is selected; if none is, the index stays
    // -1 and the confirm button starts disabled.
    if (d.Actif) active = index;
  }
  CBLangues->SetItemIndex(active);
  BtnValider->SetEnabled(active >= 0);

  // Connected after the initial selection, so nothing above can call the handlers.
  CBLangues->OnChange = TNotifyEvent(this, &TFicheChoixLangue::SurChangementLangue);
  BtnValider->OnClick = TNotifyEvent(this, &TFicheChoixLangue::SurValider);
}

TFicheChoixLangue::~TFicheChoixLangue() = default;

int TFicheChoixLangue::Executer() {
  auto fiche = std::make_unique<TFicheChoixLangue>(nullptr, DefinitionsLangues(), nullptr);
  return fiche->ShowModal();
}

void TFicheChoixLangue::SurChangementLangue(TObject* /*ASender*/) { BtnValider->SetEnabled(CBLangues->ItemIndex() >= 0); }

void TFicheChoixLangue::SurValider(TObject* /*ASender*/) {
  const int index = CBLangues->ItemIndex();
  if (index < 0) return;
  auto* definition = dynamic_cast<TDefinitionLangue*>(CBLangues->Items().Objects(index));
  // Both early returns come before mrOk, so without a usable selection the dialog stays open.
  if (!definition) return;
  SetModalResult(mrOk);
  // A key that cannot be opened is left alone: the choice is only lost.
  EcrireLocaleRegistre(false, CheminExecutable(), definition->Definition.IdLangue);
  AfficherMessage(Format(LoadResString(SChoixLangueProchainDemarrage), {definition->Definition.Description}));
}
