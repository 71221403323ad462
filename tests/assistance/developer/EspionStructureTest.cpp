// The control inspector over a real window: the probes, the tree (hidden
// controls, counts, anomalies, export, drops), the property log and the
// editors' states, the debug panel's efficiency and its boxes, and the F11
// launch with the settings kept between openings.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "assistance/InitialisationAssistance.h"
#include "assistance/developer/FicheEspionStructureF11.h"
#include "assistance/developer/SondesControles.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/menus/NVPopupMenu.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/pickers/NVColorDialog.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "controls/html/NVHTMLViewer.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Graphics.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/KeyReleaseHook.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

template <class T>
T* Creer(TComponent* AOwner, TWinControl* AParent, StringView ANom, TRect ABornes) {
  auto* c = new T(AOwner);
  c->SetName(ANom);
  c->SetParent(AParent);
  c->SetBoundsRect(ABornes);
  return c;
}

// A window to inspect:
//   Fiche
//     Efficace (panel): 3 shown labels, 7 hidden ones
//     Cache (hidden panel) > Enfant (panel, Visible)
//     Seul (panel) > Remplissage (panel, alClient)
//     Etiquette (label), Desactive (disabled label)
struct FicheInspectee {
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TPanel* efficace;
  TPanel* cache;
  TPanel* enfant;
  TPanel* seul;
  TPanel* remplissage;
  TLabel* etiquette;
  TLabel* desactive;
  FicheInspectee() {
    fiche->SetName(u"Fiche");
    fiche->SetBounds(40, 40, 420, 320);
    efficace = Creer<TPanel>(fiche.get(), fiche.get(), u"Efficace", TRect{8, 8, 208, 208});
    for (int i = 0; i < 10; ++i) {
      auto* l = Creer<TLabel>(fiche.get(), efficace, u"L" + IntToStr(i), TRect::Bounds(4, 4 + 18 * i, 60, 16));
      l->SetCaption(u"Texte");
      l->SetVisible(i < 3);
    }
    cache = Creer<TPanel>(fiche.get(), fiche.get(), u"Cache", TRect{220, 8, 300, 60});
    enfant = Creer<TPanel>(fiche.get(), cache, u"Enfant", TRect{4, 4, 40, 40});
    cache->SetVisible(false);
    seul = Creer<TPanel>(fiche.get(), fiche.get(), u"Seul", TRect{220, 70, 400, 150});
    remplissage = Creer<TPanel>(fiche.get(), seul, u"Remplissage", TRect{0, 0, 10, 10});
    remplissage->SetAlign(alClient);
    etiquette = Creer<TLabel>(fiche.get(), fiche.get(), u"Etiquette", TRect{220, 170, 300, 186});
    etiquette->SetCaption(u"Etiquette");
    desactive = Creer<TLabel>(fiche.get(), fiche.get(), u"Desactive", TRect{220, 200, 300, 216});
    desactive->SetCaption(u"Désactivé");
    desactive->SetEnabled(false);
    fiche->Show();
    essai_forms::Pomper();
  }
};

// One inspector opened on a control, as the launcher does, without its modal loop.
struct Inspecteur {
  TInstanciateurF11 lanceur;
  std::vector<String> messages;
  explicit Inspecteur(TControl* ACurseur, bool AInvisibles = true, TWinControl* AFocus = nullptr)
      : lanceur(Parametres(AInvisibles)) {
    lanceur.FCtrlCurseur = ACurseur;
    lanceur.FCtrlFocused = AFocus;
    lanceur.FFiche = std::make_unique<TFicheEspionStructureF11>(&lanceur);
    Fiche()->FMessagesAffiches = &messages;
    Fiche()->Preparer(ACurseur, AFocus, nullptr);
    Fiche()->Show();
    essai_forms::Pomper();
  }
  ~Inspecteur() { Fiche()->Hide(); }
  static TypeParametresF11 Parametres(bool AInvisibles) {
    TypeParametresF11 p;
    p.Reset();
    p.ShowInvisibles = AInvisibles;
    return p;
  }
  TFicheEspionStructureF11* Fiche() { return lanceur.FFiche.get(); }
  TNVTreeviewListe* Arbre() { return Fiche()->TVControls; }
  std::vector<String> Captions() {
    std::vector<String> r;
    for (uint32_t n : Arbre()->GetNumerosNoeuds()) r.push_back(Arbre()->GetNoeud(n).Caption);
    return r;
  }
  bool Contient(StringView ATexte) {
    for (const String& c : Captions())
      if (c.find(ATexte) != String::npos) return true;
    return false;
  }
  uint32_t Noeud(TControl* AControle) { return Arbre()->NoeudDeData(AControle); }
  void Focaliser(TControl* AControle) {
    Arbre()->SelectionnerNoeud(Noeud(AControle));
    essai_forms::Pomper();
  }
};

bool ContientLigne(const TJournalProprietes& AJournal, StringView ATexte, bool AAnomalie) {
  for (const TLigneJournal& l : AJournal.Lignes())
    if (l.Texte == ATexte && l.Anomalie == AAnomalie) return true;
  return false;
}

}  // namespace

// ---- Probes -------------------------------------------------------------------

TEST(EspionStructure, SondesDesControles) {
  FicheInspectee f;
  // A hidden label on a shown panel: its parent's window is what counts.
  EXPECT_TRUE(EstVisibleAEcran(f.efficace->Controls(9)));
  EXPECT_TRUE(EstVisibleAEcran(f.efficace));
  EXPECT_FALSE(EstVisibleAEcran(f.enfant));
  EXPECT_TRUE(ControleSeulAlClient(f.seul));
  EXPECT_FALSE(ControleSeulAlClient(f.efficace));
  EXPECT_FALSE(ControleSeulAlClient(f.etiquette));
  EXPECT_EQ(HierarchieClasses(f.efficace, u"TControl"), u"TPanel > TCustomPanel > TCustomControl > TWinControl");
  EXPECT_EQ(HierarchieClasses(f.efficace, u"TPanel"), u"TPanel");
  // Moved past its panel's right edge, a control is masked while still Visible.
  TControl* l0 = f.efficace->Controls(0);
  EXPECT_FALSE(EstMasqueParParent(l0));
  l0->SetLeft(180);
  EXPECT_TRUE(EstMasqueParParent(l0));
  EXPECT_TRUE(l0->Visible());
  // A form's zone grows to its scroll range when its bar shows: a label
  // past its right edge is then within what the form shows.
  f.etiquette->SetLeft(380);
  TRect zone;
  ASSERT_TRUE(ZoneVisible(f.fiche.get(), zone));
  EXPECT_EQ(zone.Width(), f.fiche->HorzScrollBar().IsScrollBarVisible() ? f.fiche->HorzScrollBar().Range()
                                                                        : f.fiche->ClientWidth());
  // A form is compared on visibility alone.
  EXPECT_FALSE(EtatFenetreDesynchronise(f.fiche.get()));
  EXPECT_FALSE(EtatFenetreDesynchronise(f.enfant));
}

// ---- The tree -----------------------------------------------------------------

TEST(EspionStructure, SansLesInvisiblesUnPanneauCacheEtSesEnfantsManquent) {
  FicheInspectee f;
  {
    Inspecteur i(f.etiquette, false);
    EXPECT_FALSE(i.Contient(u"Cache"));
    EXPECT_FALSE(i.Contient(u"Enfant"));
    // A hidden label on a shown panel is on screen for the probe: it stays.
    EXPECT_TRUE(i.Contient(u"L9: TLabel"));
  }
  Inspecteur i(f.etiquette, true);
  EXPECT_TRUE(i.Contient(u"INVISIBLE - Cache: TPanel"));
  EXPECT_TRUE(i.Contient(u"INVISIBLE - Enfant: TPanel"));
  // Hidden labels on a shown panel are shown on screen for the probe.
  EXPECT_TRUE(i.Contient(u"L9: TLabel"));

  // The invisibles button, once up, rebuilds without them and keeps the focused node's control.
  i.Focaliser(f.seul);
  i.Fiche()->FBoutonsArbre[4]->SetDownSilently(false);
  i.Fiche()->CliquerBoutonArbre(4);
  essai_forms::Pomper();
  EXPECT_FALSE(i.lanceur.FParams.ShowInvisibles);
  EXPECT_FALSE(i.Contient(u"Cache"));
  TControl* focus = nullptr;
  ASSERT_TRUE(i.Fiche()->ControleFocused(focus));
  EXPECT_EQ(focus, f.seul);
}

TEST(EspionStructure, LesNoeudsAvecDescendantsPortentLeursNombres) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  // The form: 5 children, 10 labels, Enfant and Remplissage under them = 17
  // descendants; top nodes are at level 1, the deepest at 3.
  const TypeTreeNode racine = i.Arbre()->GetNoeud(i.Noeud(f.fiche.get()));
  EXPECT_EQ(racine.Caption, u"Fiche: TForm [ 17 - 1/3 ]");
  EXPECT_EQ(racine.Numeros, (std::vector<uint32_t>{17, 1, 3}));
  EXPECT_EQ(i.Arbre()->GetNoeud(i.Noeud(f.seul)).Caption, u"Seul: TPanel [ 1 - 2/3 ]");
  // A leaf has no counts, and no table in its hint.
  EXPECT_EQ(i.Arbre()->GetNoeud(i.Noeud(f.etiquette)).Caption, u"Etiquette: TLabel");
  EXPECT_EQ(i.Fiche()->HintNoeud(i.Noeud(f.etiquette)), u"");
  const String hint = i.Fiche()->HintNoeud(i.Noeud(f.seul));
  EXPECT_EQ(hint.rfind(u"<norvanehtml!>[640]<table", 0), 0u);
  EXPECT_NE(hint.find(u"</span>Seul ne contient que Remplissage aligné alClient</div>"), String::npos) << ToUtf8(hint);
  // The form and the lone alClient container carry their images; only the latter is an anomaly.
  EXPECT_EQ(racine.LeftImageIndex, (std::vector<int32_t>{0}));
  EXPECT_EQ(i.Arbre()->GetNoeud(i.Noeud(f.seul)).LeftImageIndex, (std::vector<int32_t>{1}));
  i.Fiche()->CliquerBoutonArbre(2);
  EXPECT_EQ(i.Arbre()->NoeudsSelectionnes(), (std::vector<uint32_t>{i.Noeud(f.seul)}));
  EXPECT_TRUE(i.messages.empty());
  // The deepest node button focuses the first node at level 3 in the tree's order.
  i.Fiche()->CliquerBoutonArbre(3);
  TControl* c = nullptr;
  ASSERT_TRUE(i.Fiche()->ControleFocused(c));
  EXPECT_EQ(c, f.efficace->Controls(0));
}

TEST(EspionStructure, SansAnomalieLeBoutonDesConseilsLeDit) {
  FicheInspectee f;
  f.remplissage->SetAlign(alNone);
  Inspecteur i(f.etiquette, true);
  i.Fiche()->CliquerBoutonArbre(2);
  EXPECT_EQ(i.messages, (std::vector<String>{u"Aucun conseil disponible dans cet arbre"}));
}

TEST(EspionStructure, LaFicheSOuvreSurLeControleSousLeCurseurEtLeDesactiveSeVoitGrise) {
  FicheInspectee f;
  Inspecteur i(f.desactive, true, f.fiche.get());
  TControl* c = nullptr;
  ASSERT_TRUE(i.Fiche()->ControleFocused(c));
  EXPECT_EQ(c, f.desactive);
  EXPECT_EQ(i.Fiche()->EdName->Text(), u"Desactive");
  EXPECT_EQ(i.Fiche()->EdClassName->Text(), u"TLabel > TCustomLabel > TGraphicControl");
  EXPECT_EQ(i.Fiche()->EdOwner->Text(), u"Fiche :TForm");
  EXPECT_NE(i.Arbre()->GetNoeud(i.Noeud(f.desactive)).FontColor, i.Arbre()->GetNoeud(i.Noeud(f.etiquette)).FontColor);
  i.Fiche()->CliquerBoutonArbre(0);
  ASSERT_TRUE(i.Fiche()->ControleFocused(c));
  EXPECT_EQ(c, f.fiche.get());
}

TEST(EspionStructure, ExporterLesFilsEcritUneLigneParNoeudIndenteeParNiveau) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  const std::filesystem::path dossier = essai_assistance::DossierNeuf("export");
  const auto lire = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // From a leaf: one line, without indentation.
  i.Focaliser(f.etiquette);
  i.Fiche()->ExporterFils(FromUtf8((dossier / "feuille.txt").string()));
  EXPECT_EQ(lire(dossier / "feuille.txt"), "Etiquette: TLabel\r\n");
  i.Focaliser(f.seul);
  i.Fiche()->ExporterFils(FromUtf8((dossier / "seul.txt").string()));
  EXPECT_EQ(lire(dossier / "seul.txt"), "Seul: TPanel [ 1 - 2/3 ]\r\n    Remplissage: TPanel\r\n");
}

TEST(EspionStructure, UnDepotSurUneEtiquetteEstRefuseSurUnPanneauIlChangeLeParent) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TypeNodeInfo origine = i.Arbre()->InfosNoeud(i.Noeud(f.etiquette));
  TypeNodeInfo surEtiquette = i.Arbre()->InfosNoeud(i.Noeud(f.desactive));
  TypeDropKind genre = dkInside;
  bool accepte = true;
  ASSERT_TRUE(i.Arbre()->OnDropInfos);
  i.Arbre()->OnDropInfos(i.Arbre(), nullptr, dtiExchangePos, origine, surEtiquette, genre, accepte);
  EXPECT_FALSE(accepte);
  EXPECT_EQ(f.etiquette->Parent(), f.fiche.get());
  EXPECT_FALSE(i.Fiche()->AccepteDepot(i.Noeud(f.desactive)));

  TypeNodeInfo surPanneau = i.Arbre()->InfosNoeud(i.Noeud(f.seul));
  accepte = true;
  i.Arbre()->OnDropInfos(i.Arbre(), nullptr, dtiExchangePos, origine, surPanneau, genre, accepte);
  EXPECT_TRUE(accepte);
  EXPECT_EQ(f.etiquette->Parent(), f.seul);
  // The form under the mouse may not be dragged when it is the main form.
  forms::Application()->SetMainForm(f.fiche.get());
  EXPECT_FALSE(i.Arbre()->OnDragCreate(i.Arbre(), i.Arbre()->InfosNoeud(i.Noeud(f.fiche.get()))));
  EXPECT_TRUE(i.Arbre()->OnDragCreate(i.Arbre(), i.Arbre()->InfosNoeud(i.Noeud(f.seul))));
  forms::Application()->SetMainForm(nullptr);
}

// ---- The property panel -------------------------------------------------------

TEST(EspionStructure, LeJournalSignaleEnRougeLeHintSansShowHintEtLesAncresIncompatibles) {
  FicheInspectee f;
  f.efficace->SetHint(u"Aide du panneau");
  f.efficace->SetShowHint(false);
  f.efficace->SetAnchors(TAnchors{akLeft, akRight});
  Inspecteur i(f.efficace, true);
  const TJournalProprietes& j = i.Fiche()->Journal();
  EXPECT_TRUE(ContientLigne(j, u"         Hint : Aide du panneau", false));
  EXPECT_TRUE(ContientLigne(j, u"Hint sans ShowHint :Aide du panneau", true));
  EXPECT_TRUE(ContientLigne(j, u"Anchors incompatible DPI ! [akLeft,akRight]", true));
  EXPECT_TRUE(ContientLigne(j, u"   ParentFont : True", false));
  const String html = i.Fiche()->HtmlJournal();
  EXPECT_NE(html.find(u"color: red;\">Hint sans ShowHint :Aide du panneau</td>"), String::npos) << ToUtf8(html);
  EXPECT_NE(html.find(u"color: red;\">Anchors incompatible DPI ! [akLeft,akRight]</td>"), String::npos);

  // Left and top: the plain line.
  f.etiquette->SetAnchors(TAnchors{akLeft, akTop});
  i.Focaliser(f.etiquette);
  EXPECT_TRUE(ContientLigne(i.Fiche()->Journal(), u"      Anchors : akLeft,akTop", false));
  // Aligned: "Align".
  i.Focaliser(f.remplissage);
  EXPECT_TRUE(ContientLigne(i.Fiche()->Journal(), u"      Anchors : Align", false));
  EXPECT_FALSE(ContientLigne(i.Fiche()->Journal(), u"Contrôle seul AlClient", true));
  i.Focaliser(f.seul);
  EXPECT_TRUE(ContientLigne(i.Fiche()->Journal(), u"Contrôle seul AlClient", true));
}

TEST(EspionStructure, UnNombreImpairDeLignesLaisseUneCelluleALaDerniereRangee) {
  TJournalProprietes j;
  j.AjouterInfo(u"Tag", u"0");
  j.AjouterAnomalie(u"Rouge");
  j.AjouterInfo(u"CurrentPPI", u"96");
  EXPECT_EQ(j.Html(),
            u"<table style=\"width: 100%;\"><tr><td style=\"width: 50%;\">          Tag : 0</td>"
            u"<td style=\"color: red;\">Rouge</td></tr><tr><td style=\"width: 50%;\">   CurrentPPI : 96</td></tr>"
            u"</table>");
}

TEST(EspionStructure, LesEditeursDeBornesSuiventLAlignement) {
  struct Cas {
    TAlign align;
    bool gauche, haut, largeur, hauteur;
  } cas[] = {{alNone, true, true, true, true},   {alClient, false, false, false, false},
             {alTop, false, true, false, true},  {alBottom, false, true, false, true},
             {alLeft, true, false, true, false}, {alRight, true, false, true, false}};
  for (const Cas& c : cas) {
    const TEtatsBornes e = EtatsBornes(c.align);
    EXPECT_EQ(e.Left, c.gauche);
    EXPECT_EQ(e.Top, c.haut);
    EXPECT_EQ(e.Width, c.largeur);
    EXPECT_EQ(e.Height, c.hauteur);
  }
  FicheInspectee f;
  Inspecteur i(f.remplissage, true);
  EXPECT_FALSE(i.Fiche()->EdLeft->Enabled());
  EXPECT_FALSE(i.Fiche()->EdTop->Enabled());
  EXPECT_FALSE(i.Fiche()->EdWidth->Enabled());
  EXPECT_FALSE(i.Fiche()->EdHeight->Enabled());
  i.Focaliser(f.etiquette);
  EXPECT_TRUE(i.Fiche()->EdLeft->Enabled());
  EXPECT_TRUE(i.Fiche()->EdHeight->Enabled());
  // A change of a bound edit applies to every selected control.
  const std::vector<uint32_t> trois{i.Noeud(f.etiquette), i.Noeud(f.desactive), i.Noeud(f.efficace)};
  i.Arbre()->SelectionnerNoeuds(trois);
  essai_forms::Pomper();
  // The edit's change, as the user's typing gives it.
  i.Fiche()->EdWidth->SetValueSansEvenement(77);
  i.Fiche()->EdWidth->OnChange(i.Fiche()->EdWidth);
  essai_forms::Pomper();
  EXPECT_EQ(f.etiquette->Width(), 77);
  EXPECT_EQ(f.desactive->Width(), 77);
  EXPECT_EQ(f.efficace->Width(), 77);
  EXPECT_EQ(f.desactive->BoundsRect(), f.efficace->BoundsRect());
}

// ---- The debug panel ----------------------------------------------------------

TEST(EspionStructure, LEfficienceEnPourcentageEtSaCouleur) {
  const String rouge = u"<span style=\"font-weight: bold; background-color: red; color: white;\">";
  const String orange = u"<span style=\"font-weight: bold; background-color: orange; color: white;\">";
  EXPECT_EQ(TexteEfficience(3, 7), orange + u"30%</span>");
  EXPECT_EQ(TexteEfficience(2, 8), rouge + u"20%</span>");
  EXPECT_EQ(TexteEfficience(1, 1), u"50%");
  EXPECT_EQ(TexteEfficience(1, 2), orange + u"33%</span>");
  EXPECT_EQ(TexteEfficience(0, 0), u".");
  EXPECT_EQ(TexteEfficience(5, 0), u"100%");

  FicheInspectee f;
  Inspecteur i(f.efficace, true);
  const String html = i.Fiche()->HtmlInfosDebug();
  EXPECT_EQ(html.rfind(u"<div style=\"text-decoration: underline; font-weight: bold;font-size: 9pt; "
                       u"margin-bottom: 6px;\">Efficience</div><table border=\"1\"",
                       0),
            0u)
      << ToUtf8(html);
  EXPECT_NE(html.find(u"<tr><td style=\"text-align: left;\">TLabel</td><td>3</td><td>7</td><td>" + orange +
                      u"30%</span></td></tr>"),
            String::npos)
      << ToUtf8(html);
  EXPECT_NE(html.find(u"<tr><th>1</th><th>3</th><th>7</th><th>" + orange + u"30%</span></th></tr></table>"),
            String::npos);
  // Without descendants: the section's title alone.
  i.Focaliser(f.etiquette);
  EXPECT_EQ(i.Fiche()->HtmlInfosDebug().rfind(
                u"<div style=\"text-decoration: underline; font-weight: bold;font-size: 9pt; margin-bottom: "
                u"6px;\">Efficience</div><div",
                0),
            0u)
      << ToUtf8(i.Fiche()->HtmlInfosDebug());
}

TEST(EspionStructure, AltClicSurMenuNeLaisseQueMenuCoche) {
  FicheInspectee f;
  auto* menu = new TNVPopupMenu(f.fiche.get());
  auto* item = new TMenuItem(f.fiche.get());
  item->SetCaption(u"Ouvrir");
  menu->Items()->Add(item);
  f.efficace->SetPopupMenu(menu);
  Inspecteur i(f.efficace, true);
  TFicheEspionStructureF11* e = i.Fiche();
  TNVCheckBox* caseMenu = e->FCasesDebug[dgInfosMenu];
  EXPECT_TRUE(e->CBEfficiency->Checked());
  EXPECT_TRUE(e->CBPictures->Checked());
  EXPECT_FALSE(caseMenu->Checked());

  QWindow* fenetre = qt::WindowOf(e);
  ASSERT_NE(fenetre, nullptr);
  QTest::keyPress(fenetre, Qt::Key_Alt);
  essai_forms::Cliquer(caseMenu, 6, caseMenu->Height() / 2);
  QTest::keyRelease(fenetre, Qt::Key_Alt);
  essai_forms::Pomper();

  EXPECT_TRUE(caseMenu->Checked());
  EXPECT_FALSE(e->CBEfficiency->Checked());
  EXPECT_FALSE(e->CBPictures->Checked());
  for (int k = 0; k < kNombreTypesDebug; ++k) EXPECT_EQ(e->FCasesDebug[k]->Checked(), k == dgInfosMenu) << k;
  const TypeParametresF11& p = i.lanceur.FParams;
  EXPECT_FALSE(p.ShowEfficiency);
  EXPECT_FALSE(p.ShowPictures);
  EXPECT_EQ(p.CheckBoxDebugState, (std::array<bool, 5>{false, false, false, true, false}));
  // The menu section alone, titled "Menu".
  const String html = e->HtmlInfosDebug();
  EXPECT_EQ(html.find(u"Efficience"), String::npos);
  EXPECT_NE(html.find(u"margin-bottom: 6px;\">Menu</div>"), String::npos) << ToUtf8(html);
  EXPECT_NE(html.find(u"Ouvrir"), String::npos);

  // A plain click adds its box, the others stay.
  essai_forms::Cliquer(e->CBEfficiency, 6, e->CBEfficiency->Height() / 2);
  EXPECT_TRUE(e->CBEfficiency->Checked());
  EXPECT_TRUE(caseMenu->Checked());
}

// ---- The launch ---------------------------------------------------------------

TEST(EspionStructure, LesReglagesDepart) {
  TypeParametresF11 p;
  p.ShowEfficiency = false;
  p.DrawingType = TWCtrlFrameRect::dtNone;
  p.Reset();
  EXPECT_EQ(p.CheckBoxDebugState, (std::array<bool, 5>{true, true, false, false, true}));
  EXPECT_TRUE(p.ShowEfficiency);
  EXPECT_TRUE(p.ShowPictures);
  EXPECT_TRUE(p.ShowInvisibles);
  EXPECT_EQ(p.DrawingType, TWCtrlFrameRect::dtControls);
}

TEST(EspionStructure, F11OuvreUnSeulInspecteurSurLeControleSousLaSourisEtGardeSesReglages) {
  FicheInspectee f;
  TOptionsDebogage avant = OptionsDebogage();
  // The developer option off: the key is left alone.
  TOptionsDebogage sans = avant;
  sans.EspionStructureNorvane = false;
  DefinirOptionsDebogage(sans);
  EXPECT_FALSE(TraiterRelachementF11(WM_KEYUP, VK_F11));

  TOptionsDebogage avec = avant;
  avec.EspionStructureNorvane = true;
  DefinirOptionsDebogage(avec);
  EXPECT_FALSE(TraiterRelachementF11(WM_KEYDOWN, VK_F11));
  EXPECT_FALSE(TraiterRelachementF11(WM_KEYUP, VK_F11 + 1));

  // Over the disabled label: that label, not its form.
  const TPoint p = f.desactive->ClientToScreen(TPoint{5, 5});
  SetCursorPos(p.X, p.Y);
  ParametresF11().Reset();
  // The real key, released over the window: the start-up's hook opens the inspector.
  essai_saisies::ActeurModal acteur;
  bool secondOuvert = true;
  TControl* sousLaSouris = nullptr;
  InitialiserAssistance();
  EXPECT_EQ(KeyReleaseHook(), &TraiterRelachementF11);
  f.fiche->SetFocus();
  essai_forms::Pomper();
  // The test's own window may still be the active one when the actor first
  // looks: it waits for the inspector.
  std::function<void(TCustomForm*)> action = [&](TCustomForm* fiche) {
    if (!dynamic_cast<TFicheEspionStructureF11*>(fiche)) {
      acteur.Pendant(action);
      return;
    }
    TInstanciateurF11* en = InstanciateurF11EnCours();
    ASSERT_NE(en, nullptr);
    sousLaSouris = en->FCtrlCurseur;
    secondOuvert = TraiterRelachementF11(WM_KEYUP, VK_F11);
    auto* e = static_cast<TFicheEspionStructureF11*>(fiche);
    e->CliquerCaseDebug(e->FCasesDebug[dgInfosMenu], true);
    e->CBCtrlInfos->SetItemIndex(TWCtrlFrameRect::dtMargins);
    e->CBCtrlInfos->OnChange(e->CBCtrlInfos);
    essai_forms::Touche(Qt::Key_Escape);
  };
  acteur.Pendant(action);
  essai_forms::Touche(Qt::Key_F11);
  FinaliserAssistance();
  EXPECT_EQ(KeyReleaseHook(), nullptr);
  EXPECT_FALSE(secondOuvert);
  EXPECT_EQ(sousLaSouris, f.desactive);
  EXPECT_EQ(InstanciateurF11EnCours(), nullptr);
  // The settings changed in that opening are found at the next.
  EXPECT_EQ(ParametresF11().CheckBoxDebugState, (std::array<bool, 5>{false, false, false, true, false}));
  EXPECT_FALSE(ParametresF11().ShowEfficiency);
  EXPECT_EQ(ParametresF11().DrawingType, TWCtrlFrameRect::dtMargins);
  {
    TInstanciateurF11 suivant(ParametresF11());
    TFicheEspionStructureF11 e(&suivant);
    EXPECT_EQ(e.CBCtrlInfos->ItemIndex(), TWCtrlFrameRect::dtMargins);
    EXPECT_TRUE(e.FCasesDebug[dgInfosMenu]->Checked());
    EXPECT_FALSE(e.CBEfficiency->Checked());
  }
  ParametresF11().Reset();
  DefinirOptionsDebogage(avant);
}

using essai_forms::CaptureEcranX;

// The same at a real X server, as a person does it (xdotool on Xvfb: the
// CTest entry inspecteur-sous-x runs it; the offscreen platform has no X
// input): F11 released over a window opens the inspector with its overlay
// laid over the control; the person chooses another overlay in its list,
// then presses Escape once, which closes the inspector. The overlay takes
// neither the activation nor the keyboard, at its first showing nor when it
// is drawn again for the overlay chosen.
TEST(EspionStructure, SousXEchapFermeLInspecteurApresLeChoixDUneSurimpression) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  // The inspector as the program shows it: its tree's rows and its buttons' glyphs.
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  FicheInspectee f;
  f.fiche->SetCaption(u"Fiche inspectee");
  // Above the inspector, which opens in the middle of the screen: the
  // overlay shows whole over the inspected panel.
  f.fiche->SetTop(0);
  f.fiche->BringToFrontAndActivate();
  essai_forms::Pomper();
  const TOptionsDebogage avant = OptionsDebogage();
  TOptionsDebogage avec = avant;
  avec.EspionStructureNorvane = true;
  DefinirOptionsDebogage(avec);
  ParametresF11().Reset();
  InitialiserAssistance();
  // Over the panel that fills "Seul": the inspector opens on it.
  const TPoint p = f.remplissage->ClientToScreen(TPoint{f.remplissage->Width() / 2, f.remplissage->Height() / 2});
  const auto xdotool = essai_forms::Xdotool;
  auto visible = [&](const char* titre) { return xdotool(std::string("search --onlyvisible --name '") + titre + "'"); };
  auto clic = [&](int AX, int AY) {
    return xdotool("mousemove --sync " + std::to_string(AX) + " " + std::to_string(AY) + " click 1");
  };
  // Never left hanging: an inspector still open once the person is done is
  // closed by the test, which notes who had the activation then.
  bool secours = false;
  String actifAuSecours;
  HWND fenetreSecours = forms::AllocateHWnd([&](forms::TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    TInstanciateurF11* en = InstanciateurF11EnCours();
    if (!en || !en->FFiche) return;
    secours = true;
    actifAuSecours = Screen()->ActiveForm() ? Screen()->ActiveForm()->ClassName() : String(u"aucune");
    en->FFiche->SetModalResult(mrCancel);
  });
  // What the person sees, published by the loop: the list of overlays, then
  // the item to choose in it once it has dropped down.
  std::atomic<int> listeX{-1}, listeY{-1}, choixX{-1}, choixY{-1};
  std::atomic<bool> choisi{false}, gestesFaits{false}, constate{false}, inspecteurVu{false};
  const String libelleChoisi = TWCtrlFrameRect::Libelle(TWCtrlFrameRect::dtControl);
  auto pomper = [](int ms, const std::function<bool()>& fini) {
    for (int i = 0; i < ms / 10 && !fini(); ++i) {
      essai_forms::Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  auto inspecteur = []() -> TFicheEspionStructureF11* {
    TInstanciateurF11* en = InstanciateurF11EnCours();
    return en && en->FFiche && en->FFiche->Visible() ? en->FFiche.get() : nullptr;
  };
  auto surimpression = []() -> TWCtrlFrameRect* {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* o = dynamic_cast<TWCtrlFrameRect*>(Screen()->Forms(i)); o && o->Visible()) return o;
    return nullptr;
  };
  auto active = [] { return Screen()->ActiveForm() ? Screen()->ActiveForm()->ClassName() : String(u"aucune"); };
  // What the loop notes while the inspector is open (its own modal loop
  // runs this, once the person has seen it).
  bool vuOuvert = false, surimpressionChoisieVue = false;
  String actifALOuverture, actifApresLeChoix;
  TWCtrlFrameRect::TDrawingType typeChoisi = TWCtrlFrameRect::dtNone;
  HWND observateur = forms::AllocateHWnd([&](forms::TMessage& m) {
    if (m.Msg != WM_USER + 2) return;
    // The tree built and the overlay shown over the panel.
    pomper(10000, [&] { return inspecteur() && surimpression() && Screen()->Cursor() == crDefault; });
    pomper(300, [] { return false; });
    TFicheEspionStructureF11* e = inspecteur();
    if (e && surimpression()) {
      vuOuvert = true;
      actifALOuverture = active();
      CaptureEcranX("inspecteur-ouvert");
      const TPoint l =
          e->CBCtrlInfos->ClientToScreen(TPoint{e->CBCtrlInfos->Width() / 2, e->CBCtrlInfos->Height() / 2});
      listeY = l.Y;
      listeX = l.X;
      auto* combo = qt::WidgetOf(e->CBCtrlInfos)->findChild<QComboBox*>();
      pomper(10000, [&] { return e->CBCtrlInfos->DroppedDown(); });
      if (combo && e->CBCtrlInfos->DroppedDown()) {
        pomper(300, [] { return false; });
        CaptureEcranX("liste-des-surimpressions");
        const int rang = combo->findText(QString::fromStdU16String(libelleChoisi));
        const QRect r = combo->view()->visualRect(combo->model()->index(rang, 0));
        const QPoint c = combo->view()->viewport()->mapToGlobal(r.center());
        choixY = c.y();
        choixX = c.x();
        pomper(10000, [&] { return e->FDrawingType == TWCtrlFrameRect::dtControl; });
        pomper(500, [] { return false; });
        typeChoisi = e->FDrawingType;
        surimpressionChoisieVue = surimpression() != nullptr;
        actifApresLeChoix = active();
        CaptureEcranX("surimpression-choisie");
      }
    }
    choisi = true;
  });
  std::thread personne([&] {
    auto attendre = [](int ms, const std::function<bool()>& fini) {
      for (int i = 0; i < ms / 20 && !fini(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return fini();
    };
    attendre(10000, [&] { return visible("^Fiche inspectee$"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool("mousemove --sync " + std::to_string(p.X) + " " + std::to_string(p.Y));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xdotool("key F11");
    inspecteurVu = attendre(10000, [&] { return visible("^Emplacement contr"); });
    if (inspecteurVu) forms::PostMessage(observateur, WM_USER + 2, 0, 0);
    // The person reads the tree built, finds the list of overlays and opens it.
    if (attendre(15000, [&] { return listeX >= 0 || choisi; }) && listeX >= 0) {
      clic(listeX, listeY);
      // Then clicks the overlay wanted in the list dropped down.
      if (attendre(15000, [&] { return choixX >= 0 || choisi; }) && choixX >= 0) clic(choixX, choixY);
    }
    attendre(15000, [&] { return choisi.load(); });
    xdotool("key Escape");
    gestesFaits = true;
    attendre(6000, [&] { return constate.load(); });
    if (!constate) forms::PostMessage(fenetreSecours, WM_USER + 1, 0, 0);
  });
  // The loop runs here; the inspector's own modal loop runs inside it.
  pomper(60000, [&] { return gestesFaits.load(); });
  pomper(3000, [&] { return secours || InstanciateurF11EnCours() == nullptr; });
  constate = true;
  personne.join();
  pomper(3000, [&] { return InstanciateurF11EnCours() == nullptr; });
  pomper(300, [] { return false; });
  CaptureEcranX("inspecteur-ferme");
  forms::DeallocateHWnd(observateur);
  forms::DeallocateHWnd(fenetreSecours);
  FinaliserAssistance();
  FinaliserGrid();
  ParametresF11().Reset();
  DefinirOptionsDebogage(avant);
  EXPECT_TRUE(inspecteurVu.load()) << "F11 opens the inspector";
  EXPECT_TRUE(vuOuvert) << "the inspector shows its tree and its overlay";
  EXPECT_EQ(actifALOuverture, u"TFicheEspionStructureF11");
  EXPECT_EQ(typeChoisi, TWCtrlFrameRect::dtControl) << "the overlay clicked in the list is chosen";
  EXPECT_TRUE(surimpressionChoisieVue);
  EXPECT_EQ(actifApresLeChoix, u"TFicheEspionStructureF11");
  EXPECT_FALSE(secours) << "Escape closes the inspector; the active form was " << ToUtf8(actifAuSecours);
  EXPECT_EQ(InstanciateurF11EnCours(), nullptr);
}

TEST(EspionStructure, LeMenuDesInclusionsGroupeSousLesCommentaires) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TSearchPathUses r;
  r.UsesInterfaces = {u"/a/X.cpp", u"// groupe", u"/b/Y.cpp", u"/c/Z.cpp"};
  r.UsesImplementation = {u"// seul commentaire"};
  i.Fiche()->RemplirMenuUses(r);
  ::TMenuItem* racine = i.Fiche()->PopupMenuUses->Items();
  ASSERT_EQ(racine->Count(), 2);
  ::TMenuItem* interfaces = racine->Items(0);
  EXPECT_EQ(interfaces->Caption(), u"Uses Interface (3)");
  ASSERT_EQ(interfaces->Count(), 2);
  EXPECT_EQ(interfaces->Items(0)->Caption(), u"// Pas de commentaires (1)");
  EXPECT_EQ(interfaces->Items(0)->Items(0)->Caption(), u"/a/X.cpp");
  EXPECT_EQ(interfaces->Items(1)->Caption(), u"// groupe (2)");
  EXPECT_EQ(interfaces->Items(1)->Count(), 2);
  EXPECT_EQ(racine->Items(1)->Caption(), u"Uses Implementation (0)");
  // An empty list adds nothing.
  r.UsesImplementation.clear();
  i.Fiche()->RemplirMenuUses(r);
  EXPECT_EQ(i.Fiche()->PopupMenuUses->Items()->Count(), 1);
}

TEST(EspionStructure, AppliquerTexteChangeLeControleFocaliseUnNomRefuseLaisseLAncien) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  EXPECT_EQ(e->EdCaption->Text(), u"Etiquette");
  e->EdCaption->SetText(u"Nouveau texte");
  e->BtnApplyString->OnClick(e->BtnApplyString);
  EXPECT_EQ(f.etiquette->Caption(), u"Nouveau texte");
  e->CBChangeString->SetItemIndex(2);
  e->CBChangeString->OnChange(e->CBChangeString);
  EXPECT_EQ(e->EdCaption->Text(), u"Etiquette");
  // Names the form library refuses (taken, or no identifier): the click
  // raises the library's error and the label keeps its name.
  struct Refus {
    const char16_t* nom;
    const char16_t* message;
  };
  const Refus refus[] = {
      {u"Desactive", u"Un composant nommé Desactive existe déjà"},
      {u"1abc", u"« 1abc » n'est pas un nom de composant valide"},
      {u"nom compose", u"« nom compose » n'est pas un nom de composant valide"},
      {u"a-b", u"« a-b » n'est pas un nom de composant valide"},
  };
  std::vector<String> erreurs;
  struct Recueil {
    std::vector<String>& m;
    void OnException(TObject*, const Exception& x) { m.push_back(x.Message()); }
  } recueil{erreurs};
  forms::Application()->OnException = ::TApplication::TExceptionEvent(&recueil, &Recueil::OnException);
  auto appliquer = [&](const char16_t* ANom) {
    e->EdCaption->SetText(ANom);
    essai_forms::Cliquer(e->BtnApplyString, e->BtnApplyString->Width() / 2, e->BtnApplyString->Height() / 2);
    essai_forms::Pomper();
  };
  for (const Refus& r : refus) {
    SCOPED_TRACE(ToUtf8(r.nom));
    erreurs.clear();
    appliquer(r.nom);
    EXPECT_EQ(erreurs, std::vector<String>{r.message});
    EXPECT_EQ(f.etiquette->Name(), u"Etiquette");
  }
  // Identifiers are taken, accented letters and "_" among them.
  erreurs.clear();
  for (const char16_t* nom : {u"_abc1", u"Étiquette2", u"Etiquette"}) {
    appliquer(nom);
    EXPECT_EQ(f.etiquette->Name(), nom);
  }
  EXPECT_EQ(erreurs, std::vector<String>{});
  forms::Application()->OnException = {};
}

namespace {

// A panel that publishes its own debug information and commands.
class TPanneauBavard : public TComposantAvecInterfaces<TPanel, IInfoDebug, ICommandesDebug> {
  NV_OBJET(TPanneauBavard, TPanel);

 public:
  using TComposantAvecInterfaces::TComposantAvecInterfaces;
  TypeDicoDebug* GetInfosDebug() override {
    auto* d = new TypeDicoDebug();
    (*d)[dgErreur] = u"<b>erreur publiée</b>";
    (*d)[dgInfosColonnes] = u"colonnes publiées";
    if (avecMenu) (*d)[dgInfosMenu] = u"menu publié";
    return d;
  }
  TDbgCommandList* GetCommandesDebug() override {
    auto* l = new TDbgCommandList();
    l->AddCommand(u"Compter", TDbgCommand::TCmdProc(this, &TPanneauBavard::Compter), 7, nullptr);
    l->AddCommand(u"Evenement", TDbgCommand::TCmdProc(this, &TPanneauBavard::Compter), 8, nullptr);
    l->back().Event = TDelegate<void()>(this, &TPanneauBavard::Evenement);
    return l;
  }
  void Compter(const TDbgCommand& ACommande) { executees.push_back(ACommande.Tag); }
  void Evenement() { ++evenements; }
  bool avecMenu = false;
  std::vector<int32_t> executees;
  int evenements = 0;
};

}  // namespace

TEST(EspionStructure, CeQuUnControlePublieRemplitLesSectionsEtLesCommandes) {
  FicheInspectee f;
  auto* bavard = Creer<TPanneauBavard>(f.fiche.get(), f.fiche.get(), u"Bavard", TRect{8, 220, 100, 300});
  auto* menu = new TNVPopupMenu(f.fiche.get());
  auto* item = new TMenuItem(f.fiche.get());
  item->SetCaption(u"Générique");
  menu->Items()->Add(item);
  bavard->SetPopupMenu(menu);
  essai_forms::Pomper();
  Inspecteur i(bavard, true);
  TFicheEspionStructureF11* e = i.Fiche();
  // Errors ticked, columns not: only the error section; without its own menu
  // text, the generic menu section when "Menu" is ticked.
  String html = e->HtmlInfosDebug();
  EXPECT_NE(html.find(u"6px;\">Erreur</div><b>erreur publiée</b>"), String::npos) << ToUtf8(html);
  EXPECT_EQ(html.find(u"colonnes publiées"), String::npos);
  EXPECT_EQ(html.find(u"Générique"), String::npos);
  e->FCasesDebug[dgInfosMenu]->SetCheckedSilently(true);
  e->CliquerCaseDebug(e->FCasesDebug[dgInfosMenu], false);
  html = e->HtmlInfosDebug();
  EXPECT_NE(html.find(u"Générique"), String::npos) << ToUtf8(html);
  // Its own menu text replaces the generic section.
  bavard->avecMenu = true;
  e->RefreshInfosDebug();
  html = e->HtmlInfosDebug();
  EXPECT_NE(html.find(u"6px;\">Menu</div>menu publié"), String::npos) << ToUtf8(html);
  EXPECT_EQ(html.find(u"Générique"), String::npos);

  // The commands fill "Commandes debug": without an event its Execute runs, with one the event.
  ASSERT_EQ(e->CmdDebug->Count(), 2);
  EXPECT_EQ(e->CmdDebug->Items(0)->Caption(), u"Compter");
  e->CmdDebug->Items(0)->Click();
  EXPECT_EQ(bavard->executees, (std::vector<int32_t>{7}));
  e->CmdDebug->Items(1)->Click();
  EXPECT_EQ(bavard->evenements, 1);
  EXPECT_EQ(bavard->executees.size(), 1u);
}

TEST(EspionStructure, LeCadreDesControlesIdentiquesCouvreLaFiche) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TWCtrlFrameRect cadre(nullptr);
  cadre.FArbre = i.Arbre();
  cadre.Show();
  // Every label of the form: the overlay takes the form's window.
  cadre.DessinerControle(f.etiquette, TWCtrlFrameRect::dtFindFormControls);
  EXPECT_EQ(cadre.BoundsRect(), f.fiche->BoundsRect());
  EXPECT_EQ(cadre.Bitmap()->Width(), f.fiche->Width());
  // A form inspected on itself finds no match below it and frames the whole overlay.
  cadre.DessinerControle(f.fiche.get(), TWCtrlFrameRect::dtFindTVControls);
  EXPECT_EQ(cadre.BoundsRect(), f.fiche->BoundsRect());
  // A zero-sized control still gets a one-pixel overlay.
  f.etiquette->SetAutoSize(false);
  f.etiquette->SetBounds(220, 170, 0, 0);
  cadre.DessinerControle(f.etiquette, TWCtrlFrameRect::dtControl);
  EXPECT_EQ(cadre.Width(), 1);
  EXPECT_EQ(cadre.Height(), 1);
  cadre.Hide();
}

TEST(EspionStructure, MargesPaddingEtAutosizeSuiventLeControle) {
  FicheInspectee f;
  f.efficace->SetAutoSize(true);
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  // A label: no padding, no double buffering; margins only with AlignWithMargins.
  EXPECT_FALSE(e->EdPadding[0]->Enabled());
  EXPECT_FALSE(e->CBDoubleBuffered->Enabled());
  EXPECT_FALSE(e->EdMarges[0]->Enabled());
  EXPECT_FALSE(e->CBAlignWithMargins->Enabled());
  // A windowed panel of no listed class with auto-size on: the anomaly.
  i.Focaliser(f.efficace);
  EXPECT_TRUE(e->EdPadding[0]->Enabled());
  EXPECT_TRUE(e->CBAutosize->Checked());
  EXPECT_TRUE(ContientLigne(e->Journal(), u"Autosize non recommandé sur un TWinControl", true));
  // Aligned with margins: the margin edits apply to the selection.
  i.Focaliser(f.remplissage);
  EXPECT_TRUE(e->CBAlignWithMargins->Enabled());
  e->CBAlignWithMargins->SetCheckedSilently(true);
  e->CBAlignWithMargins->OnClick(e->CBAlignWithMargins);
  EXPECT_TRUE(f.remplissage->AlignWithMargins());
  EXPECT_TRUE(e->EdMarges[0]->Enabled());
  e->EdMarges[0]->SetValueSansEvenement(9);
  e->EdMarges[0]->OnChange(e->EdMarges[0]);
  EXPECT_EQ(f.remplissage->Margins().Left(), 9);
}

TEST(EspionStructure, LesStylesChangentPuisLeNoeudRedevientLeFocus) {
  FicheInspectee f;
  Inspecteur i(f.efficace, true);
  TFicheEspionStructureF11* e = i.Fiche();
  e->CBseClient->SetCheckedSilently(false);
  e->CBseClient->OnClick(e->CBseClient);
  essai_forms::Pomper();
  EXPECT_FALSE(f.efficace->StyleElements().Contains(seClient));
  EXPECT_TRUE(f.efficace->StyleElements().Contains(seFont));
  TControl* c = nullptr;
  ASSERT_TRUE(e->ControleFocused(c));
  EXPECT_EQ(c, f.efficace);
  EXPECT_FALSE(e->CBseClient->Checked());
}

TEST(EspionStructure, LesBarresDeDefilementDUnConteneurEtLesCouleurs) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  // A label scrolls nothing.
  EXPECT_FALSE(e->CBVScroll->Enabled());
  EXPECT_EQ(e->EdColor->Text(), ColorToString(f.etiquette->Color()));
  EXPECT_EQ(e->PFtClr->Color(), f.etiquette->Font().Color());
  i.Focaliser(f.fiche.get());
  ASSERT_TRUE(e->CBVScroll->Enabled());
  e->CBVScroll->SetCheckedSilently(true);
  e->CBVScroll->OnClick(e->CBVScroll);
  EXPECT_TRUE(f.fiche->VertScrollBar().IsScrollBarVisible());
  EXPECT_TRUE(e->CBVScroll->Checked());
  e->CBVScroll->SetCheckedSilently(false);
  e->CBVScroll->OnClick(e->CBVScroll);
  EXPECT_FALSE(f.fiche->VertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(e->CBVScroll->Checked());
}

// The ranges the boxes give a form hold against the form's own automatic
// ranges (its children's extent), and go back to 0 once the boxes are
// unticked. The boxes are clicked as a person clicks them.
TEST(EspionStructure, LesPlagesDesBarresDUneFicheSuiventLesCasesEtNonSesEnfants) {
  TForm fiche(nullptr);
  fiche.SetName(u"Defilante");
  fiche.SetBounds(60, 60, 100, 100);
  fiche.SetClientWidth(300);
  fiche.SetClientHeight(200);
  Creer<TPanel>(&fiche, &fiche, u"Contenu", TRect{0, 0, 208, 158});
  fiche.Show();
  essai_forms::Pomper();
  ASSERT_EQ(fiche.ClientWidth(), 300);
  ASSERT_EQ(fiche.ClientHeight(), 200);
  Inspecteur i(&fiche, true);
  TFicheEspionStructureF11* e = i.Fiche();
  i.Focaliser(&fiche);
  auto cliquer = [&](TNVCheckBox* ACase) {
    ASSERT_TRUE(ACase->Enabled());
    essai_forms::Cliquer(ACase, 6, ACase->Height() / 2);
    essai_forms::Pomper();
  };
  const int plus2 = MulDiv(2, e->CurrentPPI(), 96), plus20 = MulDiv(20, e->CurrentPPI(), 96);
  cliquer(e->CBHScroll);
  ASSERT_TRUE(e->CBHScroll->Checked());
  EXPECT_EQ(fiche.HorzScrollBar().Range(), 300 + plus2);
  EXPECT_TRUE(fiche.HorzScrollBar().IsScrollBarVisible());
  const int hauteurAvecBarre = fiche.ClientHeight();
  cliquer(e->CBVScroll);
  ASSERT_TRUE(e->CBVScroll->Checked());
  EXPECT_EQ(fiche.VertScrollBar().Range(), hauteurAvecBarre + plus20);
  EXPECT_TRUE(fiche.VertScrollBar().IsScrollBarVisible());
  // A realign of the form (its size changed) leaves them.
  fiche.SetWidth(fiche.Width() + 10);
  essai_forms::Pomper();
  EXPECT_EQ(fiche.HorzScrollBar().Range(), 300 + plus2);
  EXPECT_EQ(fiche.VertScrollBar().Range(), hauteurAvecBarre + plus20);
  cliquer(e->CBHScroll);
  cliquer(e->CBVScroll);
  EXPECT_FALSE(e->CBHScroll->Checked());
  EXPECT_FALSE(e->CBVScroll->Checked());
  EXPECT_EQ(fiche.HorzScrollBar().Range(), 0);
  EXPECT_EQ(fiche.VertScrollBar().Range(), 0);
  EXPECT_FALSE(fiche.HorzScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(fiche.VertScrollBar().IsScrollBarVisible());
}

TEST(EspionStructure, OuvrirLUniteOuvreSaSourceOuDitPourquoiPas) {
  essai_assistance::OuvreurLiensEssai ouvreur;
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  // A unit of this tree, listed in the test program's project file: its source opens.
  e->EdClassUnit->SetText(u"ResolveUnitPathDebug");
  e->BtnOpenClassUnit->OnClick(e->BtnOpenClassUnit);
  const std::filesystem::path source =
      std::filesystem::path(NV_FIXTURES_DIR).parent_path().parent_path() / "assistance/developer/ResolveUnitPathDebug.cpp";
  EXPECT_EQ(ouvreur.Ouverts(1), (std::multiset<std::string>{source.string()}));
  EXPECT_TRUE(i.messages.empty());
  // A unit the project file does not list: the message, nothing opened.
  e->EdUnit->SetText(u"UniteQuiNExistePas");
  e->BtnOpenUnit->OnClick(e->BtnOpenUnit);
  EXPECT_EQ(i.messages, (std::vector<String>{u"Cette unité n'est pas référencée dans le dpr de cet exécutable"}));
}

// ---- Colours, a skinned list's bars, the layout of the names and of the boxes ----

TEST(EspionStructure, LesCouleursSeChoisissentDansLeDialogueDeCouleur) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  f.etiquette->SetTransparent(true);
  f.desactive->SetTransparent(true);
  i.Focaliser(f.etiquette);
  essai_dialogues::ActeurModalImbrique acteur;
  TColor ancienne = 0;
  const auto choisir = [&](std::optional<TColor> ACouleur) {
    acteur.Pendant([&, ACouleur](TCustomForm* fiche) {
      auto* d = dynamic_cast<TNVPickColorDialog*>(fiche);
      ASSERT_NE(d, nullptr);
      ancienne = d->AncienneCouleur();
      if (ACouleur) {
        d->SetNouvelleCouleur(*ACouleur);
        essai_forms::Cliquer(d->BtnOK, 5, 5);
      } else {
        essai_forms::Cliquer(d->BtnCancel, 5, 5);
      }
    });
  };
  // The font colour's swatch: the dialog opens on the font colour.
  const TColor police = f.etiquette->Font().Color();
  choisir(0x336699);
  essai_forms::DoubleCliquer(e->PFtClr, 5, 5);
  essai_forms::Pomper();
  EXPECT_EQ(ancienne, ColorToRGB(police));
  EXPECT_EQ(f.etiquette->Font().Color(), 0x336699);
  EXPECT_EQ(e->EdFtClr->Text(), ColorToString(0x336699));
  // Cancelled from the colour's field: nothing changes.
  const TColor fond = f.etiquette->Color();
  choisir(std::nullopt);
  essai_forms::DoubleCliquer(e->EdColor, 5, 5);
  essai_forms::Pomper();
  EXPECT_EQ(ancienne, ColorToRGB(fond));
  EXPECT_EQ(f.etiquette->Color(), fond);
  EXPECT_TRUE(f.etiquette->Transparent());
  // Two labels selected: both opaque, without the client style element, in the colour.
  const std::vector<uint32_t> deux{i.Noeud(f.desactive), i.Noeud(f.etiquette)};
  i.Arbre()->SelectionnerNoeuds(deux);
  essai_forms::Pomper();
  choisir(0x00C000);
  essai_forms::DoubleCliquer(e->PColor, 5, 5);
  essai_forms::Pomper();
  for (TLabel* l : {f.etiquette, f.desactive}) {
    EXPECT_EQ(l->Color(), 0x00C000) << ToUtf8(l->Name());
    EXPECT_FALSE(l->Transparent()) << ToUtf8(l->Name());
    EXPECT_FALSE(l->StyleElements().Contains(seClient)) << ToUtf8(l->Name());
    EXPECT_TRUE(l->StyleElements().Contains(seFont)) << ToUtf8(l->Name());
  }
  EXPECT_EQ(e->PColor->Color(), 0x00C000);
}

TEST(EspionStructure, LesBarresDUneListeHabilleeSuiventLesDeuxCases) {
  InitialiserGrid();
  {
    FicheInspectee f;
    auto* liste = new TNVSkinListe(f.fiche.get());
    liste->SetName(u"Liste");
    liste->SetParent(f.fiche.get());
    liste->SetBounds(8, 220, 200, 90);
    essai_forms::Pomper();
    Inspecteur i(liste, true);
    TFicheEspionStructureF11* e = i.Fiche();
    i.Focaliser(liste);
    ASSERT_TRUE(e->CBHScroll->Enabled());
    ASSERT_TRUE(e->CBVScroll->Enabled());
    EXPECT_TRUE(e->CBHScroll->Checked());
    EXPECT_TRUE(e->CBVScroll->Checked());
    const struct {
      bool h, v;
      TScrollStyle attendu;
    } cas[] = {{false, true, ssVertical}, {false, false, ssNone}, {true, false, ssHorizontal}, {true, true, ssBoth}};
    for (const auto& c : cas) {
      e->CBHScroll->SetCheckedSilently(c.h);
      e->CBVScroll->SetCheckedSilently(c.v);
      e->CBVScroll->OnClick(e->CBVScroll);
      EXPECT_EQ(liste->ScrollBars(), c.attendu) << c.h << c.v;
      // The refresh reads the list's setting back.
      EXPECT_EQ(e->CBHScroll->Checked(), c.h);
      EXPECT_EQ(e->CBVScroll->Checked(), c.v);
    }
  }
  FinaliserGrid();
}

TEST(EspionStructure, LaGrilleDesNomsEtLaBarreDesCasesSuiventLaLargeur) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  essai_forms::Pomper();
  // The middle column takes what the label and button columns leave.
  const auto milieu = [&] { return e->GridNames->ColumnWidths().at(1); };
  // Wide enough for the three columns.
  e->SetClientWidth(e->ClientWidth() + 300);
  essai_forms::Avancer(500);
  EXPECT_EQ(milieu(), e->GridNames->Width() - 82 - 146);
  const int avant = milieu(), nomAvant = e->EdName->Width();
  e->SetClientWidth(e->ClientWidth() + 200);
  essai_forms::Avancer(500);
  EXPECT_EQ(milieu(), avant + 200);
  EXPECT_EQ(e->EdName->Width(), nomAvant + 200);
  EXPECT_GT(e->EdUnit->Width(), 0);
  EXPECT_LE(e->EdUnit->Left() + e->EdUnit->Width(), e->PanelUnit->Left());

  // The seven boxes: on two lines (twice the first height) while the bar is
  // narrower than they are side by side, on one line otherwise.
  const int ligne = e->FHauteurFiltres;
  ASSERT_GT(ligne, 0);
  int largeurCases = 0;
  for (int k = 0; k < e->PanelTitreInfosDebug->ControlCount(); ++k) {
    TControl* c = e->PanelTitreInfosDebug->Controls(k);
    largeurCases += c->Width() + c->Margins().Left() + c->Margins().Right();
  }
  const auto surUneLigne = [&] {
    for (int k = 1; k < e->PanelTitreInfosDebug->ControlCount(); ++k)
      if (e->PanelTitreInfosDebug->Controls(k)->Top() != e->PanelTitreInfosDebug->Controls(0)->Top()) return false;
    return true;
  };
  // The bar follows once the panel's resizing has settled.
  e->SetClientWidth(e->ClientWidth() - e->PanelTitreInfosDebug->Width() + largeurCases - 40);
  essai_forms::Avancer(500);
  ASSERT_LT(e->PanelTitreInfosDebug->Width(), largeurCases);
  EXPECT_EQ(e->PanelTitreInfosDebug->Height(), 2 * ligne);
  EXPECT_FALSE(surUneLigne());
  EXPECT_TRUE(e->CBPictures->Visible());
  e->SetClientWidth(e->ClientWidth() + 80);
  essai_forms::Avancer(500);
  ASSERT_GE(e->PanelTitreInfosDebug->Width(), largeurCases);
  EXPECT_EQ(e->PanelTitreInfosDebug->Height(), ligne);
  EXPECT_TRUE(surUneLigne());
}

namespace {
String ImagePng(int w, int h) {
  TBitmap b(w, h, pfDevice);
  b.Canvas().Brush().Color = clBlue;
  b.Canvas().FillRect(TRect{0, 0, w, h});
  TPngImage png;
  png.Assign(b);
  return u"data:image/png;base64," + EncoderBase64(png.SaveToBytes());
}
}  // namespace

// The viewer's reddish pixels (the theme's red, antialiased text included).
static int PixelsRouges(TNVHTMLViewer* v) {
  const QImage image = qt::Capture(v).convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > qGreen(p) + 50 && qRed(p) > qBlue(p) + 50) ++n;
    }
  return n;
}

TEST(EspionStructure, UneImageSansPlaceDitEnRougeDAgrandir) {
  FicheInspectee f;
  Inspecteur i(f.etiquette, true);
  TFicheEspionStructureF11* e = i.Fiche();
  TNVHTMLViewer* v = e->HTMLViewer;
  // A picture that fits is drawn: nothing to say.
  v->SetHTML(u"<p>Avant</p><div id=\"petite\"><img style=\"width: 20px; height: 10px\" src=\"" + ImagePng(2, 2) + u"\"></div>");
  essai_forms::Pomper();
  v->Zone()->Repaint();
  essai_forms::Pomper();
  EXPECT_TRUE(e->ZonesImagesNonDessinees().empty());
  EXPECT_EQ(PixelsRouges(v), 0);
  // One wider than the viewer finds no room: its parent's zone gets the text, in red.
  v->SetHTML(u"<p>Avant</p><div id=\"grande\"><img style=\"width: 3000px; height: 30px\" src=\"" + ImagePng(2, 2) +
             u"\"></div><p>Après</p>");
  essai_forms::Pomper();
  v->Zone()->Repaint();
  essai_forms::Pomper();
  const std::vector<TRect> zones = e->ZonesImagesNonDessinees();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_GT(PixelsRouges(v), 20) << "le texte rouge";
}
