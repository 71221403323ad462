// The HTML viewer: zoom steps with Ctrl and the wheel (and the size it asks
// for), SetMarges sizing the viewer to the text and stopping at a height
// with a scroll bar, documents taller than 65,535 pixels laid out whole and
// scrolled to their ends (one beyond the viewer's limit ending with a line
// that says it was cut), the scroll keys, radio inputs grouped by name and
// check boxes of the document, links opened through the link opener only,
// node click events, the selection of whole words and the room kept for an
// absent scroll bar in the viewer's ground; driven by synthetic
// mouse, wheel and key input.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/richedit/NVHTMLMemoDebug.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/controls/ListBox.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/RichEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/html/EssaiHtmlControles.h"
#include "tests/dialogs/ActeurModalImbrique.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;
using essai_html_controles::MoletteAvecCtrl;
using essai_html_controles::SurvolerEtCliquer;

namespace {

TPoint CentreRectViewer(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

struct SceneViewer {
  TForm fiche{nullptr};
  TNVHTMLViewer* viewer;
  SceneViewer(int largeur = 500, int hauteur = 220) {
    fiche.SetBounds(100, 100, 640, 480);
    viewer = new TNVHTMLViewer(&fiche);
    viewer->SetParent(&fiche);
    viewer->SetBounds(10, 10, largeur, hauteur);
    fiche.Show();
    Pomper();
  }
  // The node whose id attribute is `id`.
  THtmlInLine* Noeud(StringView id) {
    for (THtmlContent* n : viewer->Document().FlatChildNodes)
      if (n->FId == id) return dynamic_cast<THtmlInLine*>(n);
    ADD_FAILURE() << "pas de noeud " << ToUtf8(id);
    return nullptr;
  }
  // A click at the centre of the node's first fragment, on the drawing zone.
  void CliquerNoeud(THtmlContent* n) {
    ASSERT_NE(n, nullptr);
    std::vector<TRect> rects = n->FRects;
    for (auto& e : n->FChildNodes) rects.insert(rects.end(), e->FRects.begin(), e->FRects.end());
    ASSERT_FALSE(rects.empty());
    const TPoint c = CentreRectViewer(rects.front());
    SurvolerEtCliquer(viewer->Zone(), c.X, c.Y);
  }
};

String LignesViewer(int n) {
  String s;
  for (int i = 0; i < n; ++i) s += u"<p>Ligne numéro " + IntToStr(i + 1) + u" du document</p>";
  return s;
}

struct EcouteurViewer {
  int zooms = 0, changements = 0, clicsNoeud = 0, navigations = 0, boutons = 0;
  bool accepter = true, executer = true;
  String proc;
  void Zoom(TNVCustomHTMLViewer*) { ++zooms; }
  void Change(TNVCustomHTMLViewer*, THtmlInLine*) { ++changements; }
  void Bouton(TNVCustomHTMLViewer*, THtmlInLine*) { ++boutons; }
  void PeutCocher(TNVCustomHTMLViewer*, THtmlInLine*, bool& a, bool) { a = accepter; }
  void ClicNoeud(TNVCustomHTMLViewer*, TShiftState, const String& p, THtmlContent*) {
    ++clicsNoeud;
    proc = p;
  }
  void AvantNavigation(TNVCustomHTMLViewer*, THtmlContent*, bool& e) {
    ++navigations;
    e = executer;
  }
};

class ViewerLiens : public essai_html_controles::LiensOuvertsEssai {};

}  // namespace

TEST(HtmlViewerZoom, PasDuZoomALaMolette) {
  SceneViewer s;
  s.viewer->SetHTML(u"<p>Le texte à agrandir</p>");
  EcouteurViewer e;
  s.viewer->OnPostZoom = TNVHTMLViewerNotifyEvent(&e, &EcouteurViewer::Zoom);
  auto pas = [&](int delta) {
    MoletteAvecCtrl(s.viewer, 50, 50, delta);
    return s.viewer->Document().ZoomFactor;
  };
  EXPECT_EQ(pas(120), 2.0f);
  EXPECT_EQ(pas(120), 3.0f);
  EXPECT_EQ(pas(120), 4.0f);
  // The zoom ends 500 ms after the last step: one notification, the layout done again.
  Avancer(500);
  EXPECT_EQ(e.zooms, 1);
  // Ctrl+0 comes back to 1.
  s.viewer->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(s.viewer->Document().ZoomFactor, 1.0f);
  EXPECT_EQ(pas(-120), 0.5f);
  EXPECT_EQ(pas(-120), 0.25f);
  EXPECT_EQ(pas(-120), 0.25f);  // the smallest
  EXPECT_EQ(pas(120), 0.5f);
  EXPECT_EQ(pas(120), 1.0f);
  EXPECT_EQ(pas(120), 2.0f);
  EXPECT_EQ(pas(120), 3.0f);
  EXPECT_EQ(pas(-120), 2.0f);
  EXPECT_EQ(pas(-120), 1.0f);
  EXPECT_EQ(pas(-120), 0.5f);
}

namespace {
struct MoletteFiche {
  int recues = 0;
  void Recue(TObject*, TShiftState, int, TPoint, bool& AHandled) {
    ++recues;
    AHandled = true;
  }
};
}  // namespace

TEST(HtmlViewerZoom, UnPetitViewerNeZoomePasSaufEnDebug) {
  SceneViewer s(120, 60);
  s.viewer->SetHTML(u"<p>Petit</p>");
  MoletteFiche f;
  s.fiche.OnMouseWheel = TMouseWheelEvent(&f, &MoletteFiche::Recue);
  MoletteAvecCtrl(s.viewer, 10, 10, 120);
  EXPECT_EQ(s.viewer->Document().ZoomFactor, 1.0f);
  // Not the viewer's: the wheel goes on to the form, as over a plain control.
  EXPECT_EQ(f.recues, 1);
  const bool avant = OptionsLibrairies.debug;
  OptionsLibrairies.debug = true;
  MoletteAvecCtrl(s.viewer, 10, 10, 120);
  OptionsLibrairies.debug = avant;
  EXPECT_EQ(s.viewer->Document().ZoomFactor, 2.0f);
  // A zoom step is the viewer's own.
  EXPECT_EQ(f.recues, 1);
}

TEST(HtmlViewerZoom, UnPetitViewerLaisseCtrlMoletteALaFicheCommeUnPanneau) {
  // Whatever the small viewer holds, Ctrl+wheel over it reaches the form's
  // OnMouseWheel, as over a plain panel, and changes nothing in it.
  enum class Contenu { Panneau, Court, Long, ChampEnEdition };
  const struct {
    Contenu contenu;
    const char* quoi;
  } cas[] = {{Contenu::Panneau, "un panneau"},
             {Contenu::Court, "un petit viewer"},
             {Contenu::Long, "un petit viewer qui defile"},
             {Contenu::ChampEnEdition, "un petit viewer dont un champ est en edition"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    SceneViewer s(120, 60);
    MoletteFiche f;
    s.fiche.OnMouseWheel = TMouseWheelEvent(&f, &MoletteFiche::Recue);
    TControl* sous = s.viewer;
    if (c.contenu == Contenu::Panneau) {
      auto* panneau = new TPanel(&s.fiche);
      panneau->SetParent(&s.fiche);
      panneau->SetBounds(200, 10, 120, 60);
      Pomper();
      sous = panneau;
    } else if (c.contenu == Contenu::Court) {
      s.viewer->SetHTML(u"<p>Petit</p>");
    } else if (c.contenu == Contenu::Long) {
      s.viewer->SetHTML(LignesViewer(20));
      ASSERT_TRUE(s.viewer->VerticalScrollBarShown());
    } else {
      s.viewer->SetHTML(u"<p><input type=\"text\" id=\"champ\" value=\"abc\" /></p>");
      Pomper();
      s.CliquerNoeud(s.Noeud(u"champ"));
      ASSERT_NE(s.viewer->Editor(), nullptr);
      ASSERT_TRUE(s.viewer->Editor()->Focused());
    }
    Pomper();
    const int position = s.viewer->VertScrollBar().Position();
    MoletteAvecCtrl(sous, 5, 52, 120);
    EXPECT_EQ(f.recues, 1);
    EXPECT_EQ(s.viewer->Document().ZoomFactor, 1.0f);
    EXPECT_EQ(s.viewer->VertScrollBar().Position(), position);
  }
}

TEST(HtmlViewerMarges, TailleDuTexteEtHauteurMaximale) {
  SceneViewer s;
  const int barre = GetSystemMetrics(SM_CXVSCROLL, s.viewer->CurrentPPI());
  // A short text: as wide and as high as it needs.
  s.viewer->SetMarges(300, 200);
  s.viewer->SetHTML(u"<p>Court</p>");
  TRect besoin;
  s.viewer->CalculerTailleDocument(besoin, 300 + barre);
  EXPECT_EQ(s.viewer->Width(), besoin.Right + barre);
  EXPECT_EQ(s.viewer->Height(), besoin.Bottom);
  EXPECT_LT(s.viewer->Height(), 200);
  EXPECT_LT(s.viewer->Width(), 300);
  EXPECT_FALSE(s.viewer->VerticalScrollBarShown());
  // A long text: 200 high, and a scroll bar.
  s.viewer->SetHTML(LignesViewer(40));
  Pomper();
  EXPECT_EQ(s.viewer->Height(), 200);
  EXPECT_TRUE(s.viewer->VerticalScrollBarShown());
  EXPECT_GT(s.viewer->Zone()->Height(), 200);
  EXPECT_EQ(s.viewer->Zone()->Width(), s.viewer->Width() - barre);
}

TEST(HtmlViewerDefilement, DocumentTresHautEntierEtTouches) {
  SceneViewer s;
  // Far beyond 65,535 pixels: nothing is cut here.
  s.viewer->SetHTML(LignesViewer(5000));
  Pomper();
  const int hauteur = s.viewer->Zone()->Height();
  EXPECT_GT(hauteur, 65535);
  EXPECT_EQ(s.viewer->VertScrollBar().Range(), hauteur);
  EXPECT_TRUE(s.viewer->VerticalScrollBarShown());
  s.viewer->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_End);
  EXPECT_EQ(s.viewer->ScrollPosition(), hauteur - s.viewer->ClientHeight());
  EXPECT_EQ(s.viewer->Zone()->Top(), -s.viewer->ScrollPosition());
  // The last line is where the zone shows it.
  int basTexte = 0;
  for (THtmlContent* n : s.viewer->Document().FlatChildNodes)
    if (TestInLineType(n, {hiText}))
      for (const TRect& r : n->FRects) basTexte = std::max(basTexte, r.Bottom);
  EXPECT_GT(basTexte, 65535);
  EXPECT_LE(basTexte, hauteur);
  essai_forms::Touche(Qt::Key_Home);
  EXPECT_EQ(s.viewer->ScrollPosition(), 0);
  essai_forms::Touche(Qt::Key_Down);
  EXPECT_EQ(s.viewer->ScrollPosition(), 10);
  essai_forms::Touche(Qt::Key_PageDown);
  EXPECT_EQ(s.viewer->ScrollPosition(), 10 + s.viewer->ClientHeight());
  essai_forms::Touche(Qt::Key_PageUp);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(s.viewer->ScrollPosition(), 0);
}

TEST(HtmlViewerSaisies, RadiosGroupesParNomEtCases) {
  SceneViewer s;
  s.viewer->SetHTML(
      u"<p><input type=\"radio\" name=\"periode\" id=\"jour\" checked /> Jour "
      u"<input type=\"radio\" name=\"periode\" id=\"semaine\" /> Semaine</p>"
      u"<p><input type=\"radio\" name=\"sortie\" id=\"ecran\" checked /> Écran "
      u"<input type=\"radio\" name=\"sortie\" id=\"papier\" /> Papier</p>"
      u"<p><input type=\"checkbox\" id=\"case\" /> Détails</p>");
  Pomper();
  EcouteurViewer e;
  s.viewer->OnInlineChanged = TNVHTMLViewerInlineEvent(&e, &EcouteurViewer::Change);
  s.viewer->OnCanCheck = TNVHTMLViewerCanCheck(&e, &EcouteurViewer::PeutCocher);
  s.CliquerNoeud(s.Noeud(u"semaine"));
  EXPECT_TRUE(s.Noeud(u"semaine")->Checked());
  EXPECT_FALSE(s.Noeud(u"jour")->Checked());
  EXPECT_TRUE(s.Noeud(u"ecran")->Checked());
  EXPECT_FALSE(s.Noeud(u"papier")->Checked());
  EXPECT_EQ(e.changements, 1);
  // A radio click always checks.
  s.CliquerNoeud(s.Noeud(u"semaine"));
  EXPECT_TRUE(s.Noeud(u"semaine")->Checked());
  // A check box toggles.
  s.CliquerNoeud(s.Noeud(u"case"));
  EXPECT_TRUE(s.Noeud(u"case")->Checked());
  s.CliquerNoeud(s.Noeud(u"case"));
  EXPECT_FALSE(s.Noeud(u"case")->Checked());
  // Refused: every state kept.
  e.accepter = false;
  s.CliquerNoeud(s.Noeud(u"papier"));
  EXPECT_TRUE(s.Noeud(u"ecran")->Checked());
  EXPECT_FALSE(s.Noeud(u"papier")->Checked());
  // Not editable: nothing changes.
  e.accepter = true;
  s.viewer->SetEditable(false);
  s.CliquerNoeud(s.Noeud(u"papier"));
  EXPECT_FALSE(s.Noeud(u"papier")->Checked());
}

TEST(HtmlViewerSaisies, BoutonsEtClicsDeNoeuds) {
  SceneViewer s;
  s.viewer->SetHTML(
      u"<p><input type=\"button\" id=\"btn\" value=\"Valider\" /></p>"
      u"<p><span onclick=\"ouvrir:42\" id=\"zone\">Ouvrir la fiche</span></p>");
  Pomper();
  EcouteurViewer e;
  s.viewer->OnButtonClick = TNVHTMLViewerInlineEvent(&e, &EcouteurViewer::Bouton);
  s.viewer->NodeOnMouseClick = TNVHTMLViewerNodeMouseEvent(&e, &EcouteurViewer::ClicNoeud);
  s.CliquerNoeud(s.Noeud(u"btn"));
  EXPECT_EQ(e.boutons, 1);
  EXPECT_FALSE(s.Noeud(u"btn")->Down());
  s.CliquerNoeud(s.Noeud(u"zone"));
  EXPECT_EQ(e.clicsNoeud, 1);
  EXPECT_EQ(e.proc, u"ouvrir:42");
}

TEST_F(ViewerLiens, LiensParLOuvreurSeulement) {
  SceneViewer s;
  s.viewer->SetHTML(
      u"<p><a href=\"https://exemple.fr/aide\" id=\"web\">aide en ligne</a></p>"
      u"<p><a href=\"file:///etc/passwd\" id=\"fichier\">fichier</a></p>"
      u"<p><a href=\"mailto:support@exemple.fr\" id=\"mail\">écrire</a></p>");
  Pomper();
  EcouteurViewer e;
  s.viewer->OnBeforeBrowse = TNVHTMLViewerBeforeBrowse(&e, &EcouteurViewer::AvantNavigation);
  s.CliquerNoeud(s.Noeud(u"web"));
  EXPECT_NE(s.viewer->HotLink(), nullptr);
  s.CliquerNoeud(s.Noeud(u"fichier"));
  e.executer = false;
  s.CliquerNoeud(s.Noeud(u"mail"));
  EXPECT_EQ(e.navigations, 3);
  // The file link is refused, the mail link was kept closed by OnBeforeBrowse.
  EXPECT_EQ(OuvertsApresPause(1), std::vector<std::string>{"[https://exemple.fr/aide]"});
}

TEST(HtmlViewerSelection, MotsEntiersEtCopie) {
  SceneViewer s;
  s.viewer->SetHTML(u"<p>Premier paragraphe du texte</p><p>Second paragraphe ici</p>");
  Pomper();
  // From inside "paragraphe" (each word fragment keeps the blank after it) of the first line to inside "paragraphe" of
  // the second.
  std::vector<TRect> mots;
  for (THtmlContent* n : s.viewer->Document().FlatChildNodes)
    if (TestInLineType(n, {hiText})) mots.insert(mots.end(), n->FRects.begin(), n->FRects.end());
  ASSERT_GE(mots.size(), 7u);
  const TPoint a{mots[1].Left + 3, (mots[1].Top + mots[1].Bottom) / 2};
  const TPoint b{mots[5].Left + 3, (mots[5].Top + mots[5].Bottom) / 2};
  essai_forms::Glisser(s.viewer->Zone(), a.X, a.Y, b.X, b.Y);
  EXPECT_EQ(s.viewer->GetSelectedText(), u"paragraphe du texte\r\nSecond paragraphe ");
  // Upwards, the same.
  essai_forms::Glisser(s.viewer->Zone(), b.X, b.Y, a.X, a.Y);
  EXPECT_EQ(s.viewer->GetSelectedText(), u"paragraphe du texte\r\nSecond paragraphe ");
  // A click without moving clears it.
  essai_forms::Cliquer(s.viewer->Zone(), a.X, a.Y);
  EXPECT_TRUE(s.viewer->Selection().empty());
  // Ctrl+A, Ctrl+C.
  s.viewer->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), u"Premier paragraphe du texte\r\nSecond paragraphe ici");
}

namespace {
struct EcouteurSurvolViewer {
  int survols = 0, sorties = 0, defilements = 0, defilementsFinis = 0;
  TypeNodeOverEffect effets{noeSelection};
  void Survol(TNVCustomHTMLViewer*, TShiftState, const String&, THtmlContent*, TypeNodeOverEffect& e) {
    ++survols;
    e = effets;
  }
  void Sortie(TNVCustomHTMLViewer*, TShiftState, const String&, THtmlContent*) { ++sorties; }
  void Defilement(TObject*) { ++defilements; }
  void DefilementFini(TNVCustomHTMLViewer*) { ++defilementsFinis; }
};
}  // namespace

TEST(HtmlViewerSurvol, EffetsDeNoeudEffacesHorsDuViewer) {
  SceneViewer s;
  s.viewer->SetHTML(
      u"<p><span id=\"carte\" onmouseover=\"montrer\" onmouseout=\"cacher\">Carte du serveur</span></p>"
      u"<p>Autre texte</p><p><input type=\"checkbox\" id=\"case\" /> Case</p>");
  Pomper();
  EcouteurSurvolViewer e;
  s.viewer->NodeOnMouseOver = TNVHTMLViewerNodeMouseOverEvent(&e, &EcouteurSurvolViewer::Survol);
  s.viewer->NodeOnMouseOut = TNVHTMLViewerNodeMouseEvent(&e, &EcouteurSurvolViewer::Sortie);
  const TRect r = s.Noeud(u"carte")->ZoneRect();
  essai_html_controles::Survoler(s.viewer->Zone(), r.Left + 5, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(e.survols, 1);
  EXPECT_TRUE(s.viewer->NodeEffects().Contains(noeSelection));
  // Out of the viewer: within 200 ms the effects go and the mouse-out event fires.
  essai_html_controles::Survoler(&s.fiche, 600, 400);
  Avancer(200);
  EXPECT_TRUE(s.viewer->NodeEffects().Empty());
  EXPECT_EQ(e.sorties, 1);
  // A changeable input under the mouse is the hover node, with its Over flag.
  THtmlInLine* c = s.Noeud(u"case");
  const TRect rc = c->FRects.front();
  essai_html_controles::Survoler(s.viewer->Zone(), (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
  EXPECT_EQ(s.viewer->HoverNode(), c);
  EXPECT_TRUE(c->Over);
  EXPECT_EQ(s.viewer->Zone()->Cursor(), crHandPoint);
  essai_html_controles::Survoler(s.viewer->Zone(), r.Left + 5, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(s.viewer->HoverNode(), nullptr);
  EXPECT_FALSE(c->Over);
}

TEST(HtmlViewerDefilement, SansDefilementRedimensionnementEtAjout) {
  SceneViewer s;
  s.viewer->SetRemoveScroll(true);
  s.viewer->SetHTML(LignesViewer(40));
  Pomper();
  // Never a scroll bar, the whole width for the document.
  EXPECT_FALSE(s.viewer->VerticalScrollBarShown());
  EXPECT_EQ(s.viewer->Zone()->Width(), s.viewer->Width());
  s.viewer->SetRemoveScroll(false);
  s.viewer->Reload();
  EXPECT_TRUE(s.viewer->VerticalScrollBarShown());
  EcouteurSurvolViewer e;
  s.viewer->OnScroll = TNotifyEvent(&e, &EcouteurSurvolViewer::Defilement);
  s.viewer->OnPostScroll = TNVHTMLViewerNotifyEvent(&e, &EcouteurSurvolViewer::DefilementFini);
  essai_forms::Molette(s.viewer, 20, 20, -120);
  essai_forms::Molette(s.viewer, 20, 20, -120);
  EXPECT_EQ(s.viewer->ScrollPosition(), 2 * s.viewer->VertScrollBar().Increment());
  EXPECT_EQ(e.defilements, 2);
  EXPECT_EQ(e.defilementsFinis, 0);
  Avancer(500);
  EXPECT_EQ(e.defilementsFinis, 1);
  // A size change lays out again 50 ms later, back at the top.
  s.viewer->SetBounds(10, 10, 400, 180);
  Avancer(50);
  EXPECT_EQ(s.viewer->ScrollPosition(), 0);
  EXPECT_EQ(s.viewer->Zone()->Width(), 400 - GetSystemMetrics(SM_CXVSCROLL, s.viewer->CurrentPPI()));
  // Appended text: laid out again 50 ms later, scrolled to the bottom.
  const int avant = s.viewer->Zone()->Height();
  EXPECT_TRUE(s.viewer->AppendHTML(u"<p>Une ligne ajoutée</p><p>Et une autre</p>"));
  Avancer(50);
  EXPECT_GT(s.viewer->Zone()->Height(), avant);
  EXPECT_EQ(s.viewer->ScrollPosition(), s.viewer->Zone()->Height() - s.viewer->ClientHeight());
}

// A document shorter than the viewer keeps room for a scroll bar that does not
// show: that strip is the viewer's ground, whatever the ground (a dark theme's),
// never the window's default white.
TEST(HtmlViewerDefilement, PlaceDeLaBarreAbsenteALaCouleurDuFond) {
  for (const TColor fond : {TColor(0x1E1E1E), TColor(0x30A0F0)}) {
    SCOPED_TRACE(fond);
    SceneViewer s(300, 120);
    s.viewer->SetColor(fond);
    s.viewer->SetHTML(u"<p>Une ligne</p>");
    Pomper();
    ASSERT_FALSE(s.viewer->VerticalScrollBarShown());
    ASSERT_EQ(s.viewer->ClientWidth() - s.viewer->Zone()->Width(),
              GetSystemMetrics(SM_CXVSCROLL, s.viewer->CurrentPPI()));
    const QImage image = qt::Capture(s.viewer).convertToFormat(QImage::Format_RGB32);
    const int dx = (image.width() - s.viewer->ClientWidth()) / 2, dy = (image.height() - s.viewer->ClientHeight()) / 2;
    const QRgb attendu = qRgb(fond & 0xFF, (fond >> 8) & 0xFF, (fond >> 16) & 0xFF);
    int autres = 0;
    for (int y = 0; y < s.viewer->ClientHeight(); ++y)
      for (int x = s.viewer->Zone()->Width(); x < s.viewer->ClientWidth(); ++x)
        autres += image.pixel(dx + x, dy + y) != attendu;
    EXPECT_EQ(autres, 0);
  }
}

namespace {
struct EcouteurEditionViewer {
  int changements = 0, demandes = 0;
  bool accepter = true;
  TypePrepareEdit mode = peSelectEnd;
  String propose;
  void Change(TNVCustomHTMLViewer*, THtmlInLine*) { ++changements; }
  void PeutEditer(TNVCustomHTMLViewer*, THtmlInLine*, bool& a, const String& t) {
    ++demandes;
    propose = t;
    a = accepter;
  }
  void Prepare(TNVCustomHTMLViewer*, THtmlInLine*, const String&, TypePrepareEdit& m) { m = mode; }
};
}  // namespace

TEST(HtmlViewerEdition, ChampTexteListeEtZoneDeTexte) {
  SceneViewer s;
  s.viewer->SetHTML(
      u"<p>Nom : <input type=\"text\" id=\"nom\" value=\"Dupont\" /></p>"
      u"<p>Pays : <select id=\"pays\"><option>France</option><option>Belgique</option></select></p>"
      u"<p><textarea id=\"note\" maxlength=\"0\">Lecture seule</textarea></p>");
  Pomper();
  EcouteurEditionViewer e;
  s.viewer->OnInlineChanged = TNVHTMLViewerInlineEvent(&e, &EcouteurEditionViewer::Change);
  s.viewer->OnCanEdit = TNVHTMLViewerCanEdit(&e, &EcouteurEditionViewer::PeutEditer);
  // A field: the editor over it, the caret at the end; Return writes the text back.
  THtmlInLine* nom = s.Noeud(u"nom");
  s.CliquerNoeud(nom);
  auto* edit = dynamic_cast<TEdit*>(s.viewer->Editor());
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->Text(), u"Dupont");
  essai_forms::Taper(u"-Martin");
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(s.viewer->Editor(), nullptr);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(nom->Value(), u"Dupont-Martin");
  EXPECT_EQ(e.demandes, 1);
  EXPECT_EQ(e.propose, u"Dupont-Martin");
  EXPECT_EQ(e.changements, 1);
  // Refused by OnCanEdit: the node keeps its value; Escape ends too.
  e.accepter = false;
  s.CliquerNoeud(s.Noeud(u"nom"));
  essai_forms::Taper(u"X");
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_EQ(s.Noeud(u"nom")->Value(), u"Dupont-Martin");
  EXPECT_EQ(e.changements, 1);
  // Prepared to be erased: an emptied field.
  e.accepter = true;
  e.mode = peEraseAll;
  s.viewer->OnPrepareEdit = TNVHTMLViewerPrepareEdit(&e, &EcouteurEditionViewer::Prepare);
  s.CliquerNoeud(s.Noeud(u"nom"));
  EXPECT_EQ(s.viewer->Editor()->Text(), u"");
  essai_forms::Touche(Qt::Key_Escape);
  s.viewer->OnPrepareEdit = nullptr;
  // A select: the list under it, an item clicked becomes its text.
  THtmlInLine* pays = s.Noeud(u"pays");
  s.CliquerNoeud(pays);
  auto* liste = dynamic_cast<TListBox*>(s.viewer->Editor());
  ASSERT_NE(liste, nullptr);
  ASSERT_EQ(liste->Items().Count(), 2);
  EXPECT_EQ(liste->Items()[1], u"Belgique");
  EXPECT_EQ(liste->Top(), pays->FRects.front().Bottom - s.viewer->ScrollPosition());
  essai_forms::Cliquer(liste, 10, liste->ItemHeight() + liste->ItemHeight() / 2);
  EXPECT_EQ(s.Noeud(u"pays")->ClearText(), u"Belgique");
  EXPECT_FALSE(liste->Visible());
  // A text area whose MaxLength is 0 opens read-only.
  s.CliquerNoeud(s.Noeud(u"note"));
  auto* memo = dynamic_cast<TRichEdit*>(s.viewer->Editor());
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->ReadOnly());
  EXPECT_EQ(memo->Text(), u"Lecture seule");
  // A click elsewhere ends the edit: the text is written back unchanged.
  const int avant = e.changements;
  essai_forms::Cliquer(s.viewer->Zone(), 300, 5);
  EXPECT_EQ(s.viewer->Editor(), nullptr);
  EXPECT_EQ(e.changements, avant + 1);
}

TEST(HtmlViewerEdition, TexteInchangeSansDemandeMaisEcritEtAnnonce) {
  // A field (its text is its Value) and a text area (its ClearText), each
  // left as it was: the owner is not asked, the text is written back.
  struct Cas {
    const char16_t* id;
    Qt::Key fin;
  };
  for (const Cas& c : {Cas{u"champ", Qt::Key_Return}, Cas{u"zone", Qt::Key_Escape}}) {
    SCOPED_TRACE(ToUtf8(c.id));
    SceneViewer s;
    s.viewer->SetHTML(u"<p>Code : <input type=\"text\" id=\"champ\" value=\"abc\" /></p>"
                      u"<p><textarea id=\"zone\">abc</textarea></p>");
    Pomper();
    EcouteurEditionViewer e;
    s.viewer->OnInlineChanged = TNVHTMLViewerInlineEvent(&e, &EcouteurEditionViewer::Change);
    s.viewer->OnCanEdit = TNVHTMLViewerCanEdit(&e, &EcouteurEditionViewer::PeutEditer);
    s.CliquerNoeud(s.Noeud(c.id));
    ASSERT_NE(s.viewer->Editor(), nullptr);
    EXPECT_EQ(s.viewer->Editor()->Text(), u"abc");
    essai_forms::Touche(c.fin);
    EXPECT_EQ(s.viewer->Editor(), nullptr);
    EXPECT_EQ(e.demandes, 0);
    EXPECT_EQ(e.changements, 1);
  }
}

TEST(HtmlViewerSurvol, BulleDuTitre) {
  SceneViewer s;
  s.viewer->SetHTML(u"<p>Sans titre</p><p><span title=\"Dernière connexion : hier\" id=\"info\">Connexion</span></p>");
  Pomper();
  const TRect r = s.Noeud(u"info")->ZoneRect();
  forms::Application()->CancelHint();
  essai_html_controles::Survoler(&s.fiche, 600, 400);
  essai_html_controles::Survoler(s.viewer->Zone(), r.Left + 4, (r.Top + r.Bottom) / 2);
  Avancer(600);
  THintWindow* w = forms::Application()->HintWindow();
  EXPECT_TRUE(w && w->Active());
  EXPECT_EQ(w ? w->Caption() : String(), u"Dernière connexion : hier");
  forms::Application()->CancelHint();
}

namespace {
std::vector<std::u16string> TextesMenuViewer(const std::vector<essai_forms::ElementMenuOuvert>& v) {
  std::vector<std::u16string> r;
  for (const auto& e : v) r.push_back(e.texte + (e.actif || e.texte == u"-" ? u"" : u" (inactif)"));
  return r;
}
}  // namespace

namespace {
// The source memo's factory, as the application registers it.
class TFabriqueMemoEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurMemoDebugger> {
 public:
  TFabriqueMemoEssai() : TAvecInterfaces(true) {}
  RefPtr<IHTMLMemoDebug> Instancier(TComponent* AOwner) override {
    return RefPtr<IHTMLMemoDebug>(static_cast<IHTMLMemoDebug*>(new TNVHTMLMemoDebug(AOwner)));
  }
};
}  // namespace

TEST(HtmlViewerMenu, LeSourceSeRouvreOuIlAEteLaisseDepuisUnAutreViewer) {
  // A dialog's message panel is a new viewer at each showing: the source
  // window, moved from one, opens where it was left from the next, through
  // "Voir le source" as through "Extraire le texte".
  RefPtr<TFabriqueMemoEssai> fabrique = New<TFabriqueMemoEssai>();
  DefinirInstanciateurMemoDebugger(fabrique.get());
  essai_dialogues::ActeurModalImbrique acteur;
  TRect ouverte[3], laissee[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneViewer s;
    s.viewer->SetHTML(u"<p>Texte du message</p>");
    Pomper();
    acteur.Pendant([&, i](TCustomForm* f) {
      ouverte[i] = f->BoundsRect();
      f->SetBounds(f->Left() + 5, f->Top() + 5, f->Width(), f->Height());
      Pomper();
      laissee[i] = f->BoundsRect();
      f->SetModalResult(mrCancel);
    });
    if (i == 1)
      s.viewer->ExtraireTexte(TPoint{4, 4});
    else
      s.viewer->VoirSource();
  }
  DefinirInstanciateurMemoDebugger(nullptr);
  EXPECT_EQ(ouverte[1], laissee[0]);
  EXPECT_EQ(ouverte[2], laissee[1]);
}

TEST(HtmlViewerMenu, MenuDuDeveloppeurEtCommandes) {
  SceneViewer s;
  s.viewer->SetHTML(u"<p id=\"p\">Un <b>texte</b> à copier</p>");
  Pomper();
  const bool avant = OptionsLibrairies.debug;
  // Without the debug option: only the copy, disabled while nothing is selected.
  OptionsLibrairies.debug = false;
  std::vector<essai_forms::ElementMenuOuvert> vus;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    EndMenu();
  });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  EXPECT_EQ(TextesMenuViewer(vus), (std::vector<std::u16string>{u"-", u"Copier la sélection (inactif)"}));
  // Everything selected: the copy works from the menu.
  s.viewer->SelectAll();
  essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Copier la s"); });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  EXPECT_EQ(Clipboard()->AsText(), u"Un texte à copier");
  // With the debug option, the developer's items; a block outline ticked.
  OptionsLibrairies.debug = true;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"Afficher les contours des blocs");
  });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  OptionsLibrairies.debug = avant;
  EXPECT_EQ(TextesMenuViewer(vus),
            (std::vector<std::u16string>{u"Afficher les contours des blocs", u"Afficher les contours des inlines",
                                         u"Afficher les parents", u"Voir debugger", u"Voir le source", u"SaveToFile",
                                         u"Extraire le texte", u"Navigation automatique (inactif)", u"Recharger", u"-",
                                         u"Copier la sélection"}));
  EXPECT_TRUE(s.viewer->ContoursBlocs());
  EXPECT_FALSE(s.viewer->ContoursInlines());
  // The debug commands click the items.
  std::unique_ptr<TDbgCommandList> commandes(s.viewer->GetCommandesDebug());
  ASSERT_EQ(commandes->size(), 10u);
  EXPECT_EQ((*commandes)[1].Name, u"Afficher les contours des inlines");
  (*commandes)[1].Execute((*commandes)[1]);
  EXPECT_TRUE(s.viewer->ContoursInlines());
  EXPECT_EQ(commandes->back().Name, u"Copier la sélection");
  EXPECT_EQ(commandes->back().Tag, 10);
}

TEST(HtmlViewerDefilement, F3VersLesNoeudsTrouves) {
  SceneViewer s;
  s.viewer->SetHTML(LignesViewer(60) + u"<p>Le mot cherché</p>" + LignesViewer(60) + u"<p>Encore cherché</p>" +
                    LignesViewer(60));
  Pomper();
  std::vector<THtmlContent*> trouves = s.viewer->Document().SearchWords({u"cherché"}, {});
  ASSERT_EQ(trouves.size(), 2u);
  s.viewer->Zone()->Repaint();
  Pomper();
  s.viewer->SetFoundNodes(trouves);
  s.viewer->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_F3);
  ASSERT_FALSE(trouves[0]->FRects.empty());
  EXPECT_EQ(s.viewer->ScrollPosition(), trouves[0]->FRects.front().Top);
  essai_forms::Touche(Qt::Key_F3);
  EXPECT_EQ(s.viewer->ScrollPosition(), trouves[1]->FRects.front().Top);
  // Round to the first.
  essai_forms::Touche(Qt::Key_F3);
  EXPECT_EQ(s.viewer->ScrollPosition(), trouves[0]->FRects.front().Top);
}

TEST_F(ViewerLiens, EnregistrerLeSourceEtLOuvrir) {
  SceneViewer s;
  s.viewer->SetHTML(u"<p>Source à garder</p>");
  Pomper();
  const auto temporaire = DossierEssai("temporaire-viewer");
  const char* ancien = getenv("TMPDIR");
  const std::string avant = ancien ? ancien : "";
  setenv("TMPDIR", temporaire.c_str(), 1);
  std::unique_ptr<TDbgCommandList> commandes(s.viewer->GetCommandesDebug());
  auto it =
      std::find_if(commandes->begin(), commandes->end(), [](const TDbgCommand& c) { return c.Name == u"SaveToFile"; });
  ASSERT_NE(it, commandes->end());
  it->Execute(*it);
  if (ancien)
    setenv("TMPDIR", avant.c_str(), 1);
  else
    unsetenv("TMPDIR");
  // One file, "Html <application> - <date>.html", holding the source; handed to the desktop's handler.
  std::vector<std::filesystem::path> fichiers;
  for (const auto& e : std::filesystem::directory_iterator(temporaire)) fichiers.push_back(e.path());
  ASSERT_EQ(fichiers.size(), 1u);
  const std::string nom = fichiers[0].filename().string();
  EXPECT_EQ(nom.rfind("Html ", 0), 0u) << nom;
  EXPECT_EQ(nom.substr(nom.size() - 5), ".html");
  std::ifstream in(fichiers[0]);
  std::stringstream contenu;
  contenu << in.rdbuf();
  EXPECT_EQ(contenu.str(), "<p>Source à garder</p>");
  EXPECT_EQ(Ouverts(1), std::vector<std::string>{"[" + fichiers[0].string() + "]"});
}

// Documents taller than 65,535 pixels, of paragraphs, tables and lists, are
// laid out whole: every text node placed, the last one shown at the end of
// the scroll range. One taller than the viewer's limit (16,777,215 pixels)
// ends with a line that says it was cut, never silently.
TEST(HtmlViewerDefilement, DocumentsTresHautsEntiersOuTronquesVisiblement) {
  const auto repete = [](const char16_t* avant, const char16_t* apres) {
    String s;
    for (int i = 0; i < 6000; ++i) s += avant + (u"Ligne numéro " + IntToStr(i + 1) + u" du document") + apres;
    return s;
  };
  // Seventeen rules of 1,000,000 pixels (the largest length a style gives).
  String regles;
  for (int i = 0; i < 17; ++i) regles += u"<hr style=\"height: 1000000px\">";
  const struct {
    const char* nom;
    String html;
    bool tronque;
  } cas[] = {
      {"paragraphes", repete(u"<p>", u"</p>"), false},
      {"tableaux", repete(u"<table border=\"1\"><tr><td>", u"</td><td>b</td></tr></table>"), false},
      {"listes", repete(u"<ul><li>", u"</li></ul>"), false},
      {"au-dela de la limite", u"<p>Début</p>" + regles + u"<p>Fin</p>", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    SceneViewer s;
    s.viewer->SetHTML(c.html);
    Pomper();
    s.viewer->SetFocus();
    Pomper();
    essai_forms::Touche(Qt::Key_End);
    Pomper();
    const int hauteur = s.viewer->Zone()->Height();
    EXPECT_GT(hauteur, 65535);
    EXPECT_EQ(s.viewer->ScrollPosition(), hauteur - s.viewer->ClientHeight());
    // The text nodes placed, and the last one's bottom.
    size_t textes = 0, places = 0;
    THtmlContent* dernier = nullptr;
    for (THtmlContent* n : s.viewer->Document().FlatChildNodes)
      if (TestInLineType(n, {hiText})) {
        ++textes;
        if (!n->FRects.empty()) ++places;
        dernier = n;
      }
    ASSERT_NE(dernier, nullptr);
    const QImage image = qt::Capture(s.viewer);
    // The bottom rows of what shows: the document's last line, or the band.
    const int basVisible = s.viewer->ClientHeight();
    const QColor fondBande(ColorToRGB(clInfoBk) & 0xFF, (ColorToRGB(clInfoBk) >> 8) & 0xFF,
                           (ColorToRGB(clInfoBk) >> 16) & 0xFF);
    int pixelsBande = 0;
    for (int y = basVisible - 6; y < basVisible; ++y)
      for (int x = 0; x < s.viewer->Zone()->Width(); ++x) pixelsBande += QColor(image.pixel(x, y)) == fondBande;
    // The text of the window shown at the end is painted (dark pixels).
    int pixelsTexte = 0;
    for (int y = 0; y < basVisible; ++y)
      for (int x = 0; x < s.viewer->Zone()->Width(); ++x) pixelsTexte += QColor(image.pixel(x, y)).lightness() < 100;
    EXPECT_GT(pixelsTexte, 200);
    if (!c.tronque) {
      EXPECT_EQ(places, textes);
      EXPECT_EQ(pixelsBande, 0);
      // Reached by scrolling: within the visible window at the end.
      EXPECT_FALSE(dernier->FRects.empty());
      if (!dernier->FRects.empty()) {
        EXPECT_GE(dernier->FRects.back().Top, s.viewer->ScrollPosition());
        EXPECT_LE(dernier->FRects.back().Bottom, s.viewer->ScrollPosition() + s.viewer->ClientHeight());
      }
    } else {
      EXPECT_EQ(hauteur, kHauteurMaxDocumentViewer);
      EXPECT_TRUE(dernier->FRects.empty());
      // The band, across the width, under its text.
      EXPECT_GT(pixelsBande, s.viewer->Zone()->Width() * 3);
    }
  }
}
