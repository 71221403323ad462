// The console started in the test's process as the program file starts it
// (ExecuterProgramme: the form library's application, the program's start-up,
// the application object of the entry point's factory, its run), offscreen in
// the test's settings root; a scenario runs once the main loop runs, as a
// person acts on the console, and the loop ends after it. The boxes the
// scenario opens are answered from inside their own loops by posted messages,
// with synthetic input.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "application/services/ApresPremierAffichage.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/dialogs/NVSkinCadreNCheckBox.h"
#include "controls/labels/NVLabel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "programme/ApplicationAdminServeur.h"
#include "programme/InitialisationProgramme.h"
#include "programme/PointEntree.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace nvtest {

// The top-most visible box that is not closing, or none.
inline TNVCustomBoiteDeDialogue* BoiteAffichee() {
  forms::TScreen* ecran = forms::Screen();
  TNVCustomBoiteDeDialogue* trouvee = nullptr;
  for (int i = 0; i < ecran->FormCount(); ++i)
    if (auto* d = dynamic_cast<TNVCustomBoiteDeDialogue*>(ecran->Forms(i));
        d && d->Visible() && d->ModalResult() == forms::mrNone)
      if (!trouvee || d == ecran->ActiveForm()) trouvee = d;
  return trouvee;
}

// The visible forms of that class.
template <class T>
std::vector<T*> FichesAffichees() {
  std::vector<T*> fiches;
  forms::TScreen* ecran = forms::Screen();
  for (int i = 0; i < ecran->FormCount(); ++i)
    if (auto* f = dynamic_cast<T*>(ecran->Forms(i)); f && f->Visible()) fiches.push_back(f);
  return fiches;
}

class ConsoleLancee {
 public:
  ConsoleLancee() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
  ~ConsoleLancee() {
    if (acteur_) forms::DeallocateHWnd(acteur_);
  }
  ConsoleLancee(const ConsoleLancee&) = delete;
  ConsoleLancee& operator=(const ConsoleLancee&) = delete;

  // The whole run; `AAvantDemarrage` runs once the form library's
  // application exists, before the program's start-up (boxes it shows are
  // answered by the actions given then).
  void Executer(const std::function<void(TApplicationAdminServiceWebTS&)>& AScenario,
                const std::function<void()>& AAvantDemarrage = nullptr) {
    const char* const argv[] = {"/opt/norvane/norvane-console"};
    auto boucle = std::make_unique<forms::TApplication>();
    if (AAvantDemarrage) AAvantDemarrage();
    InitialiserProgramme(1, argv);
    std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
    auto* console = dynamic_cast<TApplicationAdminServiceWebTS*>(application.get());
    ASSERT_NE(console, nullptr);
    OuvrirAttentePremierAffichage();
    // Looked at every 10 ms until the main loop runs: a start-up that waits
    // (a server's connection) turns the loop meanwhile, and a scenario queued
    // again at each turn would keep it from anything else.
    const HWND depart = forms::AllocateHWnd([&](forms::TMessage& m) {
      if (m.Msg != WM_TIMER || !boucle->Running()) return;
      forms::KillTimer(departEnCours_, 1);
      ScenarioJoue = true;
      AScenario(*console);
      boucle->Terminate();
    });
    departEnCours_ = depart;
    forms::SetTimer(depart, 1, 10);
    application->Execute();
    forms::KillTimer(depart, 1);
    forms::DeallocateHWnd(depart);
    departEnCours_ = 0;
    TerminerAttentePremierAffichage();
    CodeSortie = console->CodeSortie();
    application.reset();
    FinaliserProgramme();
    if (acteur_) forms::DeallocateHWnd(acteur_);
    acteur_ = 0;
    EXPECT_TRUE(ScenarioJoue) << "the console's main loop never ran";
    EXPECT_EQ(CodeSortie, 0);
    EXPECT_TRUE(actions_.empty()) << actions_.size() << " box(es) expected, never shown";
  }

  // Acts on the next box that shows (from inside its own loop).
  void AuProchainDialogue(std::function<void(TNVCustomBoiteDeDialogue*)> AAction) {
    AuProchainAffichage([]() -> forms::TCustomForm* { return BoiteAffichee(); },
                        [AAction](forms::TCustomForm* f) { AAction(static_cast<TNVCustomBoiteDeDialogue*>(f)); });
  }
  // Acts on the next form of that class that shows and is not closing.
  template <class T>
  void AuProchainFormulaire(std::function<void(T*)> AAction) {
    AuProchainAffichage(
        []() -> forms::TCustomForm* {
          for (T* f : FichesAffichees<T>())
            if (f->ModalResult() == forms::mrNone) return f;
          return nullptr;
        },
        [AAction](forms::TCustomForm* f) { AAction(static_cast<T*>(f)); });
  }
  // Clicks that button of the next box, noting the box's kind and buttons.
  void CliquerAuProchainDialogue(TNVBDBouton ABouton) {
    AuProchainDialogue([this, ABouton](TNVCustomBoiteDeDialogue* d) {
      Boites.push_back(d);
      String texte;
      // A plain label, or the message of the boxes laid out as HTML.
      for (int i = 0; i < d->ComponentCount(); ++i)
        if (auto* l = dynamic_cast<TNVLabel*>(d->Components(i)))
          texte += l->Caption();
        else if (auto* c = dynamic_cast<TFrameNCheckBox*>(d->Components(i)))
          texte += c->TexteNumero(TFrameNCheckBox::kTitreMessage) + u"\n" +
                   c->TexteNumero(TFrameNCheckBox::kTexteMessage);
      Textes.push_back(texte);
      ASSERT_NE(d->BoutonCree(ABouton), nullptr);
      essai_forms::Cliquer(d->BoutonCree(ABouton), 5, 5);
    });
  }

  void AuProchainAffichage(std::function<forms::TCustomForm*()> ATrouver,
                           std::function<void(forms::TCustomForm*)> AAction) {
    if (!acteur_) acteur_ = forms::AllocateHWnd([this](forms::TMessage& m) { Agir(m); });
    actions_.push_back({std::move(ATrouver), std::move(AAction)});
    debut_ = std::chrono::steady_clock::now();
    forms::SetTimer(acteur_, 1, 20);
  }

  bool ScenarioJoue = false;
  int32_t CodeSortie = -1;
  std::vector<TNVCustomBoiteDeDialogue*> Boites;  // the boxes answered (valid while they show)
  std::vector<String> Textes;                     // their texts

 private:
  // Every 20 ms while an action waits: the box once it shows (a timer, so
  // that the loop's idle work that opens it still runs).
  void Agir(forms::TMessage& AMessage) {
    if (AMessage.Msg != WM_TIMER || actions_.empty()) return;
    forms::TCustomForm* d = actions_.front().Trouver();
    if (!d) {
      if (std::chrono::steady_clock::now() - debut_ > std::chrono::seconds(30)) {
        forms::KillTimer(acteur_, 1);
        actions_.clear();
        ADD_FAILURE() << "no box shown";
      }
      return;
    }
    auto action = std::move(actions_.front().Agir);
    actions_.pop_front();
    if (actions_.empty()) forms::KillTimer(acteur_, 1);
    debut_ = std::chrono::steady_clock::now();
    action(d);
  }

  HWND acteur_ = 0;
  HWND departEnCours_ = 0;
  std::chrono::steady_clock::time_point debut_;
  struct TypeAction {
    std::function<forms::TCustomForm*()> Trouver;
    std::function<void(forms::TCustomForm*)> Agir;
  };
  std::deque<TypeAction> actions_;
};

}  // namespace nvtest
