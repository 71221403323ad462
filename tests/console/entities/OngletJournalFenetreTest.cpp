// The journal tab of a web-publication server in the console's main window
// at its default size: the window sizes the tab's panel as the larger of the
// frame's design size and its content area, so a frame designed larger than
// that area gets scroll bars and its buttons ("Rafraîchir", the paging) are
// cut. The frame fits, and its buttons show whole within the area.
#include <gtest/gtest.h>

#include "console/entities/FrameJournalDesEvenementsAS.h"
#include "console/main/FormePrincipaleAdminServeur.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "tests/console/entities/EntitesServeurEssai.h"

using namespace forms;

namespace {

class OngletJournalFenetre : public essai_entites::TEntitesServeurEssai {
 protected:
  void TearDown() override {
    Fenetre.reset();
    TEntitesServeurEssai::TearDown();
  }
  // The rectangle of `AControle` in the coordinates of `AConteneur`, one of its parents.
  static TRect Dans(TControl* AControle, TWinControl* AConteneur) {
    TRect r{AControle->Left(), AControle->Top(), AControle->Left() + AControle->Width(),
            AControle->Top() + AControle->Height()};
    for (TWinControl* p = AControle->Parent(); p && p != AConteneur; p = p->Parent()) {
      r.Left += p->Left();
      r.Right += p->Left();
      r.Top += p->Top();
      r.Bottom += p->Top();
    }
    return r;
  }
  std::unique_ptr<TFormePrincipaleAdminServeur> Fenetre;
};

}  // namespace

TEST_F(OngletJournalFenetre, LeJournalTientDansLaFenetreParDefautAvecSesBoutons) {
  TypeDependancesFormePrincipaleAdminServeur d;
  d.GestionTraitementDiffere = Traitements;
  d.Attente = Attente;
  TFormePrincipaleAdminServeur::DefinirDependances(d);
  Fenetre = std::make_unique<TFormePrincipaleAdminServeur>(nullptr);
  TFormePrincipaleAdminServeur::DefinirDependances({});
  TypePersonnalisationAffichage affichage;
  affichage.Init();
  Fenetre->InitialiserPersonnalisation(false, affichage, {}, {});
  Fenetre->Show();
  essai_forms::Pomper();
  TScrollBox* zone = Fenetre->ScrollBoxContainer();
  ASSERT_NE(zone, nullptr);
  const int largeurZone = zone->ClientWidth();
  const int hauteurZone = zone->ClientHeight();

  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\OngletJournalAbsent");
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(entite.get(), u"JOURNALADMIN");
  ASSERT_TRUE(instanciateur);
  // Placed as the main window places a tab's frame: a panel as large as the
  // frame's design or the area, the frame filling it.
  TNVSkinPanel* panel = new TNVSkinPanel(Fenetre.get());
  panel->SetParent(zone);
  auto* frame = dynamic_cast<TFrameJournalDesEvenementsAS*>(instanciateur->CreerFrame(Fenetre.get()));
  ASSERT_NE(frame, nullptr);
  EXPECT_LE(frame->Width(), largeurZone) << "the frame's design is wider than the default window's area";
  EXPECT_LE(frame->Height(), hauteurZone) << "the frame's design is taller than the default window's area";
  panel->SetBounds(0, 0, std::max(frame->Width(), largeurZone), std::max(frame->Height(), hauteurZone));
  frame->SetParent(panel);
  frame->SetAlign(alClient);
  essai_forms::Pomper();

  // The buttons show whole within the area.
  const TRect visible{0, 0, zone->ClientWidth(), zone->ClientHeight()};
  for (TControl* c : {static_cast<TControl*>(frame->BtnRafraichir), static_cast<TControl*>(frame->PanelNavigation)}) {
    const TRect r = Dans(c, zone);
    EXPECT_GE(r.Left, visible.Left) << ToUtf8(c->ClassName());
    EXPECT_GE(r.Top, visible.Top) << ToUtf8(c->ClassName());
    EXPECT_LE(r.Right, visible.Right) << ToUtf8(c->ClassName()) << " " << r.Right << " > " << visible.Right;
    EXPECT_LE(r.Bottom, visible.Bottom) << ToUtf8(c->ClassName()) << " " << r.Bottom << " > " << visible.Bottom;
  }
  delete frame;
}
