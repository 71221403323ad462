/*
 * Builds a modal form around the journal frame, with a bottom panel holding the close button. The
 * constructor creates the controls without any source; Preparer then hands the source to the frame
 * and sets the width, and Executer does the same before showing the form.
 */
#include "console/journal/FicheModaleJournalEvenements.h"

#include "console/journal/FrameJournalDesEvenements.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/panel/NVSkinListe.h"

using namespace forms;

TFicheModaleJournalEvenements::TFicheModaleJournalEvenements(TComponent* AOwner) : TNVSkinForm(AOwner) {
  SetCaption(LoadResString(SFicheModaleJournalTitre));
  SetClientWidth(760);
  SetClientHeight(480);
  PanelBas = new TNVSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetAlign(alBottom);
  PanelBas->SetHeight(38);
  BtnFermer = new TNVButton(this);
  BtnFermer->SetParent(PanelBas);
  BtnFermer->SetAlign(alRight);
  BtnFermer->SetAlignWithMargins(true);
  // The margins leave the button 22 pixels of the panel's 38, with 8 above and 8 below.
  BtnFermer->Margins().SetBounds(4, 8, 8, 8);
  BtnFermer->SetWidth(84);
  BtnFermer->SetCaption(LoadResString(SFicheModaleJournalFermer));
  // A modal result on the button closes the form without a click handler, and SetCancel makes the
  // Escape key do the same.
  BtnFermer->SetModalResult(mrClose);
  BtnFermer->SetCancel(true);
  Frame = TNVSkinFrame::Creer<TFrameJournalDesEvenements>(this);
  Frame->SetParent(this);
  Frame->SetAlign(alClient);
  // The journal's list offers its CSV export.
  Frame->ListeEvenements->ActiverExportCSV();
}

void TFicheModaleJournalEvenements::Preparer(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                                             const std::vector<String>& ADescripteur,
                                             IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                             IAttente* AAttente) {
  Frame->Initialiser(ASource, ACategories, ADescripteur, AInformation, ASessions, AAttente);
  // Comes after Initialiser, which may hide the category column and so change the width the list
  // needs.
  SetClientWidth(Frame->ListeEvenements->LargeurIdeale());
}

int TFicheModaleJournalEvenements::Executer(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                                            const std::vector<String>& ADescripteur,
                                            IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                            IAttente* AAttente) {
  Preparer(ASource, ACategories, ADescripteur, AInformation, ASessions, AAttente);
  return ShowModal();
}
