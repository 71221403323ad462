// The banner's action button, whose action changes its meaning when it runs
// ("Arrêter la publication" becomes "Publier la base"), clicked through the
// form library's input path: a double click runs the action once, its
// second press being the rest of the double click; a click once the
// double-click interval is over runs it again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "console/entities/ElementsBandeau.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/loop/ActnList.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// The publication's action as the entity makes it: its caption changes when it runs.
struct TActionPublicationEssai {
  TAction* action = nullptr;
  int executions = 0;
  void Executer(TObject*) {
    ++executions;
    action->SetCaption(executions % 2 ? u"Publier la base" : u"Arrêter la publication");
  }
};

}  // namespace

TEST(BoutonActionBandeau, UnDoubleClicNeLanceLActionQuUneFois) {
  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetPosition(poDesigned);
  fiche->SetBounds(100, 100, 400, 120);
  auto* bouton = new TBoutonActionBandeau(fiche.get());
  bouton->SetParent(fiche.get());
  bouton->SetBounds(20, 20, 200, 30);
  TActionPublicationEssai publication;
  publication.action = new TAction(fiche.get());
  publication.action->SetCaption(u"Arrêter la publication");
  publication.action->OnExecute = TNotifyEvent(&publication, &TActionPublicationEssai::Executer);
  bouton->SetAction(publication.action);
  const int& executions = publication.executions;
  fiche->Show();
  essai_forms::Pomper();

  essai_forms::DoubleCliquer(bouton, 100, 15);
  EXPECT_EQ(executions, 1) << "the second press of a double click asked again";
  EXPECT_EQ(bouton->Caption(), u"Publier la base");

  // Once the interval is over, a click is a new request.
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
  essai_forms::Cliquer(bouton, 100, 15);
  EXPECT_EQ(executions, 2);
  EXPECT_EQ(bouton->Caption(), u"Arrêter la publication");
}
