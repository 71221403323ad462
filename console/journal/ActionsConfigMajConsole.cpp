/*
 * Supplies the actions that the update settings frame looks up in the extension dictionary under
 * the IActionsFrameConfigMaj identifier. Installing puts one object there, and withdrawing removes
 * whatever is held under that identifier. The object has no state of its own: it fetches the
 * sessions and the wait service at each opening of the journal.
 */
#include "console/journal/ActionsConfigMajConsole.h"

#include <memory>

#include "console/elevation/AdministrationWindows.h"
#include "console/journal/FicheModaleJournalEvenements.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/I_Attente.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/forms/Forms.h"

namespace {

class TActionsConfigMajConsole : public TAvecInterfaces<TObjetInterfacable, IActionsFrameConfigMaj> {
 public:
  TActionsConfigMajConsole() : TAvecInterfaces(true) {}

  void DemarrerServiceWindows(StringView ANomService) override {
    DemarrerServiceWindowsParNom(ANomService, false, false);
  }

  // The viewer always opens on the newest page: the frame's position (0, or
  // -1 for every category) says no more than that.
  void AfficherJournal(ISourceJournalEvenements* ASource, IInformationApplication* AInformation,
                       const std::vector<String>& ACategories, int32_t) override {
    // Both services are optional: the answers of TryGet are not tested and the form opens either
    // way. The references live until the modal call returns.
    RefPtr<ISessionsClientsHttp> sessions;
    TSingletonDictionnaireExtensions::TryGet(sessions);
    RefPtr<IAttente> attente;
    TSingletonDictionnaireExtensions::TryGet(attente);
    auto fiche = std::make_unique<TFicheModaleJournalEvenements>(forms::Application());
    // The empty list is the descriptor, which makes the journal be read by categories.
    fiche->Executer(ASource, ACategories, {}, AInformation, sessions.get(), attente.get());
  }
};

}  // namespace

void InstallerActionsConfigMajConsole() {
  RefPtr<TActionsConfigMajConsole> actions = New<TActionsConfigMajConsole>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IActionsFrameConfigMaj::IID},
                                                      static_cast<IActionsFrameConfigMaj*>(actions.get()));
}

void RetirerActionsConfigMajConsole() { TSingletonDictionnaireExtensions::SupprimerExtension(IActionsFrameConfigMaj::IID); }
