// The journal viewer in a modal form of its own (the update service's
// journal, opened from its settings): the list offers its CSV export there.
#pragma once

#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "platform/core/ResString.h"

class TFrameJournalDesEvenements;
class TNVButton;
class TNVSkinPanel;
struct ISourceJournalEvenements;
struct IInformationApplication;
struct ISessionsClientsHttp;
struct IAttente;

NV_RESOURCESTRING(SFicheModaleJournalTitre, u"Journal des événements");
NV_RESOURCESTRING(SFicheModaleJournalFermer, u"Fermer");

class TFicheModaleJournalEvenements : public TNVSkinForm {
  NV_OBJET(TFicheModaleJournalEvenements, TNVSkinForm);

 public:
  explicit TFicheModaleJournalEvenements(TComponent* AOwner);

  // Binds the source, fits the width to every column and shows the form modally.
  int Executer(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
               const std::vector<String>& ADescripteur, IInformationApplication* AInformation,
               ISessionsClientsHttp* ASessions, IAttente* AAttente);
  // Binds the source and fits the width, without showing the form.
  void Preparer(ISourceJournalEvenements* ASource, const std::vector<String>& ACategories,
                const std::vector<String>& ADescripteur, IInformationApplication* AInformation,
                ISessionsClientsHttp* ASessions, IAttente* AAttente);

  TFrameJournalDesEvenements* Frame = nullptr;
  TNVSkinPanel* PanelBas = nullptr;
  TNVButton* BtnFermer = nullptr;
};
