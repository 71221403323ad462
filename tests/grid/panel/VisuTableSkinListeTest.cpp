// The developer's table viewer of a list bound to a display table: opened by
// the button of the vertical bar through the registered factory, brought to
// the front when asked again, told the article of the first selected row,
// selecting the row of an article it asks for, closed with the list; while it
// is open the hints inspect their cell. Also the print layout list recorded in
// the grid and the grid's hint cursor.
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWindow>
#include <vector>

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "grid/panel/VisuTableAff.h"
#include "platform/forms/core/Messages.h"
#include "tests/grid/panel/EspionSkinListeEssai.h"
#include "tests/grid/panel/ListePlateEssai.h"

namespace {

// The viewer form: a real form, and the articles it was told about.
class TFicheVisuTableEssai : public TAvecInterfaces<TObjetInterfacable, IFicheVisuTableAff> {
 public:
  TFicheVisuTableEssai() : TAvecInterfaces(true), fiche(new forms::TForm(nullptr)) {}
  forms::TCustomForm* Fiche() override { return fiche; }
  void AfficherArticle(uint32_t ANumero) override { articles.push_back(ANumero); }
  forms::TForm* fiche;
  std::vector<uint32_t> articles;
};

class TInstanciateurVisuTableEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurVisuTableAff> {
 public:
  TInstanciateurVisuTableEssai() : TAvecInterfaces(true) {}
  void Instancier(RefPtr<IFicheVisuTableAff>& AFiche, TNVCustomSkinListe* AListe, forms::TPoint APosition,
                  IInterfaceurListe* AInterfaceur, IHandlerEventFicheVisuTableAff* AHandler, TNVSkinData*,
                  bool AOption) override {
    ++appels;
    liste = AListe;
    position = APosition;
    interfaceur = AInterfaceur;
    handler = AHandler;
    option = AOption;
    derniere = New<TFicheVisuTableEssai>();
    AFiche = RefPtr<IFicheVisuTableAff>(derniere.get());
  }
  int appels = 0;
  TNVCustomSkinListe* liste = nullptr;
  forms::TPoint position{};
  IInterfaceurListe* interfaceur = nullptr;
  RefPtr<IHandlerEventFicheVisuTableAff> handler;
  bool option = false;
  RefPtr<TFicheVisuTableEssai> derniere;
};

// Three articles A, B, C in one flat list, bound.
struct ListeVisuTable : essai_groupes::ListePlateEssai {
  ListeVisuTable() : ListePlateEssai({u"A", u"B", u"C"}) {}
  void CliquerBoutonVisu() {
    TNVSkinListeBoutonImage* b = liste->GetBoutonInterne(bVisuTableAff);
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    essai_forms::Pomper();
  }
};

// The mouse moved (no button) to a point of the control's client area, through the window's input.
void SurvolerPointVisuTable(forms::TWinControl* control, int x, int y) {
  QWindow* fenetre = forms::qt::WindowOf(control);
  ASSERT_NE(fenetre, nullptr);
  const forms::TPoint ecran = control->ClientToScreen({x, y});
  QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  essai_forms::Pomper();
}

}  // namespace

TEST(VisuTableSkinListe, SansFabriqueLeBoutonNOuvreRien) {
  ListeVisuTable l;
  DefinirInstanciateurVisuTableAff(nullptr);
  l.liste->SetAvecBouton(bVisuTableAff, true);
  essai_forms::Pomper();
  l.CliquerBoutonVisu();
  EXPECT_EQ(l.liste->VisuTableAff(), nullptr);
  EXPECT_FALSE(l.liste->VisuTableAffOuverte());
}

TEST(VisuTableSkinListe, OuvertureSelectionEtFermeture) {
  RefPtr<TInstanciateurVisuTableEssai> fabrique = New<TInstanciateurVisuTableEssai>();
  DefinirInstanciateurVisuTableAff(fabrique.get());
  {
    ListeVisuTable l;
    l.liste->SetAvecBouton(bVisuTableAff, true);
    essai_forms::Pomper();
    l.CliquerBoutonVisu();
    ASSERT_EQ(fabrique->appels, 1);
    ASSERT_NE(l.liste->VisuTableAff(), nullptr);
    EXPECT_EQ(fabrique->liste, l.liste);
    EXPECT_EQ(fabrique->interfaceur, l.liste->GetInterfaceur());
    EXPECT_TRUE(fabrique->option);
    // At the panel's top right: beside the vertical bar, which reaches further than the grid.
    TNVAscenseurVListe* barre = l.liste->AscenseurV();
    const forms::TPoint attendu =
        l.liste->ClientToScreen(forms::TPoint{std::max(l.liste->Liste()->Width(), barre->Left() + barre->Width()), 0});
    EXPECT_EQ(fabrique->position, attendu);
    // Asked again: the same viewer.
    l.CliquerBoutonVisu();
    EXPECT_EQ(fabrique->appels, 1);

    // The selection tells the viewer the article of its first row.
    TFicheVisuTableEssai* visu = fabrique->derniere.get();
    l.liste->Liste()->SelectionnerLigne(2);
    l.liste->NotifierSelection();
    ASSERT_FALSE(visu->articles.empty());
    EXPECT_EQ(visu->articles.back(), l.articles[1]);
    // The viewer asks for an article: its row alone is selected.
    EXPECT_TRUE(fabrique->handler->SelectionnerArticle(l.articles[2]));
    EXPECT_EQ(l.liste->Liste()->NombreLignesSelectionnees(), 1);
    EXPECT_EQ(l.liste->Liste()->LigneSelectionnee(1), 3u);
    EXPECT_FALSE(fabrique->handler->SelectionnerArticle(9999));
    EXPECT_EQ(l.liste->Liste()->LigneSelectionnee(1), 3u);

    // While it is open, the hints inspect their cell.
    TNorvaneListe* g = l.liste->Liste();
    const forms::TRect r = g->CellRect(0, g->FixedRows(), true);
    forms::THintInfo info;
    info.HintControl = g;
    info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.HintStr.find(u"Interfaceur liste"), String::npos);

    // The viewer closed by the user: the list forgets it, and the next click makes another.
    visu->fiche->Close();
    essai_forms::Pomper();
    EXPECT_EQ(l.liste->VisuTableAff(), nullptr);
    l.CliquerBoutonVisu();
    EXPECT_EQ(fabrique->appels, 2);
    EXPECT_NE(l.liste->VisuTableAff(), nullptr);
  }
  // The list went with the viewer open: it released it, and the viewer's requests find no list.
  EXPECT_EQ(fabrique->derniere->fiche->OnClose, forms::TCloseEvent());
  EXPECT_FALSE(fabrique->handler->SelectionnerArticle(1));
  DefinirInstanciateurVisuTableAff(nullptr);
}

TEST(VisuTableSkinListe, ListeParametrableEnregistreeDansLaGrille) {
  essai_espion::ListeEspion l;
  EXPECT_EQ(l.Grille().ListeParametrable(), nullptr);
  auto* hote = reinterpret_cast<TNVSkinListeParametrable*>(l.fiche);
  l.liste->SetListeParametrable(hote);
  EXPECT_EQ(l.Grille().ListeParametrable(), hote);
  l.liste->SetListeParametrable(nullptr);
  EXPECT_EQ(l.Grille().ListeParametrable(), nullptr);
}

TEST(VisuTableSkinListe, CurseurDesCellulesAvecHint) {
  essai_groupes::ListePlateEssai l({u"A", u"B"});
  l.nom->cellules[l.articles[0]] = TypeInfosCell::CreateStd(u"A", forms::taLeftJustify, u"Le hint de A");
  l.liste->SetCursorListe(forms::crDefault);
  l.liste->SetHintCursor(forms::crHelp);
  l.liste->SetNormalCursor(forms::crArrow);
  TNorvaneListe* g = l.liste->Liste();
  const forms::TPoint a = l.CentreLigne(1), b = l.CentreLigne(2);
  SurvolerPointVisuTable(g, a.X, a.Y);
  EXPECT_EQ(g->Cursor(), forms::crHelp);
  SurvolerPointVisuTable(g, b.X, b.Y);
  EXPECT_EQ(g->Cursor(), forms::crArrow);
  // Without a hint cursor the grid's cursor is left alone.
  l.liste->SetHintCursor(forms::crDefault);
  l.liste->SetCursorListe(forms::crCross);
  SurvolerPointVisuTable(g, a.X, a.Y);
  EXPECT_EQ(g->Cursor(), forms::crCross);
}
