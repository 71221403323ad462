// The banner's action button, whose action changes its meaning when it runs
// ("Arrêter la publication" becomes "Publier la base"), clicked through the
// form library's input path: a double click runs the action once, its
// second press being the rest of the double click; a click once the
// double-click interval is over runs it again, and so does a click that
// comes right after a click whose work outlasted that interval (the
// disconnection's "Se déconnecter", then "Se connecter" as soon as the
// console shows it disconnected: two clicks, not a double click).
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
  // How long its work keeps the loop (the controller's disconnection ending).
  std::chrono::milliseconds travail{0};
  void Executer(TObject*) {
    ++executions;
    std::this_thread::sleep_for(travail);
    action->SetCaption(executions % 2 ? u"Publier la base" : u"Arrêter la publication");
  }
};

// A form with the banner's button bound to that action.
struct TBoutonEssai {
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TBoutonActionBandeau* bouton = nullptr;
  TActionPublicationEssai publication;

  explicit TBoutonEssai(std::chrono::milliseconds ATravail) {
    fiche->SetPosition(poDesigned);
    fiche->SetBounds(100, 100, 400, 120);
    bouton = new TBoutonActionBandeau(fiche.get());
    bouton->SetParent(fiche.get());
    bouton->SetBounds(20, 20, 200, 30);
    publication.travail = ATravail;
    publication.action = new TAction(fiche.get());
    publication.action->SetCaption(u"Arrêter la publication");
    publication.action->OnExecute = TNotifyEvent(&publication, &TActionPublicationEssai::Executer);
    bouton->SetAction(publication.action);
    fiche->Show();
    essai_forms::Pomper();
  }
};

const std::chrono::milliseconds kPlusQueLIntervalle{GetDoubleClickTime() + 100};

}  // namespace

// Whether the click's work is quick or outlasts the interval, the second
// press of a double click is its rest.
TEST(BoutonActionBandeau, UnDoubleClicNeLanceLActionQuUneFois) {
  for (const std::chrono::milliseconds travail : {std::chrono::milliseconds(0), kPlusQueLIntervalle}) {
    SCOPED_TRACE(travail.count());
    TBoutonEssai essai(travail);
    const int& executions = essai.publication.executions;

    essai_forms::DoubleCliquer(essai.bouton, 100, 15);
    EXPECT_EQ(executions, 1) << "the second press of a double click asked again";
    EXPECT_EQ(essai.bouton->Caption(), u"Publier la base");

    // Once the interval is over, a click is a new request.
    std::this_thread::sleep_for(kPlusQueLIntervalle);
    essai_forms::Cliquer(essai.bouton, 100, 15);
    EXPECT_EQ(executions, 2);
    EXPECT_EQ(essai.bouton->Caption(), u"Arrêter la publication");
  }
}

TEST(BoutonActionBandeau, UnClicJusteApresUnTravailLongEstUneNouvelleDemande) {
  TBoutonEssai essai(kPlusQueLIntervalle);
  essai_forms::Cliquer(essai.bouton, 100, 15);
  ASSERT_EQ(essai.publication.executions, 1);
  // Pressed once the work is over and its new caption shows: a request of its own.
  essai_forms::Cliquer(essai.bouton, 100, 15);
  EXPECT_EQ(essai.publication.executions, 2) << "a click right after a long click's work was taken for a double click";
  EXPECT_EQ(essai.bouton->Caption(), u"Arrêter la publication");
}
