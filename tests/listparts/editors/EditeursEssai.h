// What the in-place editors' tests share: a form with an edit-looking panel
// and a button, shown offscreen; steps played inside the editor's local loop
// (posted before the call, each run once the editor shows, the next posted
// when one ends); the simple messages recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_editeurs {

struct NoteMessage {
  String titre;
  String texte;
  uint8_t genre = 0;
};

class TGestionMessagesEditeurs : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessagesEditeurs, TObjetInterfacable);

 public:
  TGestionMessagesEditeurs() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t genre, uint16_t, forms::TControl*, bool,
                        bool, uint8_t, uint8_t) override {
    Notes.push_back({t, m, genre});
    return 1;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({t, m, genre});
    return 1;
  }
  int32_t GetNumero() override { return 7; }
  std::vector<NoteMessage> Notes;
};

// The recorder on top of the program's stack of message handlers while it lives.
class MessagesEnregistres {
 public:
  MessagesEnregistres() : gestion_(New<TGestionMessagesEditeurs>()) {
    if (!TryGetPileGestionMessageSimple(pile_)) {
      pile_ = RefPtr<IPileGestionMessageSimple>(New<TPileGestionMessageSimple>().get());
      TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, pile_.get());
      propre_ = true;
    }
    pile_->Empiler(gestion_.get());
  }
  ~MessagesEnregistres() {
    pile_->Depiler();
    if (propre_) TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  }
  MessagesEnregistres(const MessagesEnregistres&) = delete;
  MessagesEnregistres& operator=(const MessagesEnregistres&) = delete;
  const std::vector<NoteMessage>& Notes() const { return gestion_->Notes; }

 private:
  RefPtr<TGestionMessagesEditeurs> gestion_;
  RefPtr<IPileGestionMessageSimple> pile_;
  bool propre_ = false;
};

// Steps run inside the editor's loop, one per posted message, once an editor shows.
class ActeurEditeur {
 public:
  ActeurEditeur() {
    fenetre_ = forms::AllocateHWnd([this](forms::TMessage& m) {
      if (m.Msg != WM_USER + 91 || etapes_.empty()) return;
      if (!TSingletonGestionSaisies::EstEnSaisie()) {
        if (++attentes_ < 50)
          forms::PostMessage(fenetre_, WM_USER + 91, 0, 0);
        else
          ADD_FAILURE() << "aucun éditeur ouvert";
        return;
      }
      attentes_ = 0;
      auto etape = std::move(etapes_.front());
      etapes_.pop_front();
      etape();
      if (!etapes_.empty()) forms::PostMessage(fenetre_, WM_USER + 91, 0, 0);
    });
  }
  ~ActeurEditeur() { forms::DeallocateHWnd(fenetre_); }
  ActeurEditeur(const ActeurEditeur&) = delete;
  ActeurEditeur& operator=(const ActeurEditeur&) = delete;

  void Puis(std::function<void()> etape) {
    etapes_.push_back(std::move(etape));
    if (etapes_.size() == 1) forms::PostMessage(fenetre_, WM_USER + 91, 0, 0);
  }
  bool Fini() const { return etapes_.empty(); }

 private:
  HWND fenetre_ = 0;
  int attentes_ = 0;
  std::deque<std::function<void()>> etapes_;
};

// The editor open now, as an edit (none when no edit runs).
inline forms::TCustomEdit* EditeurOuvert() {
  IControleDynamiqueSaisie* c = TSingletonGestionSaisies::ControleDynamiqueSaisie();
  return c ? dynamic_cast<forms::TCustomEdit*>(forms::FindControl(c->GetHandle())) : nullptr;
}

// The editor open now lies inside the field it edits, over its text, as the
// field shows it: the field's frame around it, its font and its alignment.
inline void EditeurDansLeChamp(TNVPanelEdit* AChamp) {
  forms::TCustomEdit* editeur = EditeurOuvert();
  ASSERT_NE(editeur, nullptr);
  EXPECT_EQ(editeur->Parent(), AChamp);
  const forms::TRect r = editeur->BoundsRect();
  EXPECT_GT(r.Left, 0);
  EXPECT_GT(r.Top, 0);
  EXPECT_LT(r.Right, AChamp->ClientWidth());
  EXPECT_LT(r.Bottom, AChamp->ClientHeight());
  EXPECT_EQ(editeur->Alignment(), AChamp->Alignment());
  EXPECT_EQ(editeur->Font().Name(), AChamp->Font().Name());
  EXPECT_EQ(editeur->Font().Height(), AChamp->Font().Height());
  EXPECT_EQ(editeur->Font().Style(), AChamp->Font().Style());
}

// A shown form with an edit-looking panel (where editors open) and a button elsewhere.
struct FicheEditeurs {
  forms::TForm* fiche = nullptr;
  TNVPanelEdit* panneau = nullptr;
  forms::TButton* bouton = nullptr;

  FicheEditeurs() {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(80, 80, 360, 200);
    panneau = new TNVPanelEdit(fiche);
    panneau->SetParent(fiche);
    panneau->SetBounds(10, 10, 200, 20);
    bouton = new forms::TButton(fiche);
    bouton->SetParent(fiche);
    bouton->SetBounds(10, 120, 90, 25);
    fiche->Show();
    essai_forms::Pomper();
  }
  ~FicheEditeurs() { delete fiche; }
  FicheEditeurs(const FicheEditeurs&) = delete;
  FicheEditeurs& operator=(const FicheEditeurs&) = delete;
};

}  // namespace essai_editeurs
