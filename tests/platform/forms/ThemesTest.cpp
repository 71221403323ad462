// The theme engine's stand-in: theme files read and written back, their
// errors with the line; the built-in light and dark themes and the system
// colours they give; the style-hook registry (reference counts, the nearest
// class, hooks seeing messages first, StyleElements); the two painters.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Indexes of system colours in a theme's table.
constexpr int kFace = 0x0F, kFenetre = 0x05;

TColor Pixel(TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// The test's settings root (a fresh folder given by the test main).
std::string Dossier() { return std::getenv("NORVANE_ROOT"); }

// Back to the system's look whatever a test did.
struct ThemeSysteme {
  ~ThemeSysteme() { TStyleManager::Reset(); }
};

}  // namespace

TEST(Themes, UnFichierDeThemeSeRelitALIdentique) {
  for (const TThemeData* t : {&LightTheme(), &DarkTheme()}) {
    const TThemeData relu = ReadThemeText(WriteThemeText(*t));
    EXPECT_EQ(relu.Name, t->Name);
    EXPECT_EQ(relu.Painter, t->Painter);
    EXPECT_TRUE(std::equal(relu.System, relu.System + SystemColourCount, t->System));
    EXPECT_TRUE(std::equal(relu.Style, relu.Style + StyleColourCount, t->Style));
  }
  // What a file leaves out keeps the light theme's; names and sections ignore case; comments.
  const TThemeData t = ReadThemeText(
      u"; un thème\n[theme]\nname = Bleu\nPAINTER=dark\n\n# couleurs\n[SystemColors]\nclBtnFace=$00FF0000\n"
      u"[StyleColors]\nbuttonface=16711680\r\n");
  EXPECT_EQ(t.Name, u"Bleu");
  EXPECT_EQ(t.Painter, tpDark);
  EXPECT_EQ(t.System[kFace], 0xFF0000);
  EXPECT_EQ(t.Style[scButtonFace], 0xFF0000);
  EXPECT_EQ(t.Style[scEditBorder], LightTheme().Style[scEditBorder]);
  EXPECT_EQ(t.System[kFenetre], LightTheme().System[kFenetre]);
}

TEST(Themes, LesErreursDesFichiersDeTheme) {
  struct Cas {
    const char16_t* texte;
    const char16_t* message;
  } cas[] = {
      {u"", u"Fichier de thème non valide (ligne 1) : le thème n'a pas de nom"},
      {u"[Theme]\nName=A\n[Autre]", u"Fichier de thème non valide (ligne 3) : section inconnue « Autre »"},
      {u"[Theme\nName=A", u"Fichier de thème non valide (ligne 1) : section non fermée"},
      {u"Name=A", u"Fichier de thème non valide (ligne 1) : valeur hors section"},
      {u"[Theme]\nName", u"Fichier de thème non valide (ligne 2) : « = » attendu"},
      {u"[Theme]\nName=", u"Fichier de thème non valide (ligne 2) : nom vide"},
      {u"[Theme]\nName=A\nPainter=Gris", u"Fichier de thème non valide (ligne 3) : peintre inconnu « Gris »"},
      {u"[Theme]\nName=A\nCouleur=1", u"Fichier de thème non valide (ligne 3) : clé inconnue « Couleur »"},
      {u"[Theme]\nName=A\n[SystemColors]\nclRed=$FF", u"Fichier de thème non valide (ligne 4) : couleur système inconnue « clRed »"},
      {u"[Theme]\nName=A\n[SystemColors]\nclBtnFace=$1000000",
       u"Fichier de thème non valide (ligne 4) : couleur non valide « $1000000 »"},
      {u"[Theme]\nName=A\n[StyleColors]\nButtonFace=$GG", u"Fichier de thème non valide (ligne 4) : couleur non valide « $GG »"},
      {u"[Theme]\nName=A\n[StyleColors]\nBouton=1", u"Fichier de thème non valide (ligne 4) : élément inconnu « Bouton »"},
      {u"[Theme]\nName=A\u0001B", u"Fichier de thème non valide (ligne 2) : caractère de contrôle dans le nom"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte));
    try {
      ReadThemeText(c.texte);
      ADD_FAILURE() << "lu sans erreur";
    } catch (const EStyleEngineException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(Themes, LeThemeActifDonneLesCouleursSysteme) {
  ThemeSysteme garde;
  EXPECT_EQ(TStyleManager::ActiveStyleName(), u"Windows");
  EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
  const TColor faceClaire = ColorToRGB(clBtnFace);
  EXPECT_EQ(TStyleManager::LoadFromResource(u"THEME_NVSOMBRE"), u"Norvane Sombre");
  EXPECT_EQ(TStyleManager::LoadFromResource(u"theme_nvsombre"), u"Norvane Sombre") << "déjà chargé";
  EXPECT_EQ(TStyleManager::LoadFromResource(u"THEME_NV"), u"Norvane Clair");
  EXPECT_EQ(TStyleManager::StyleNames(), (std::vector<String>{u"Windows", u"Norvane Sombre", u"Norvane Clair"}));
  TStyleManager::SetStyle(u"Norvane Sombre");
  EXPECT_TRUE(TStyleManager::IsCustomStyleActive());
  EXPECT_EQ(ColorToRGB(clBtnFace), DarkTheme().System[kFace]);
  EXPECT_EQ(StyleColor(scButtonFace), DarkTheme().Style[scButtonFace]);
  EXPECT_EQ(ThemePainter().Kind(), tpDark);
  // Errors: an unknown theme or resource, a name loaded twice, an unreadable file.
  EXPECT_THROW(TStyleManager::SetStyle(u"Inconnu"), EStyleEngineException);
  EXPECT_FALSE(TStyleManager::TrySetStyle(u"Inconnu"));
  EXPECT_EQ(TStyleManager::ActiveStyleName(), u"Norvane Sombre");
  EXPECT_THROW(TStyleManager::LoadFromResource(u"THEME_X"), EStyleEngineException);
  EXPECT_THROW(TStyleManager::LoadFromText(u"[Theme]\nName=norvane sombre"), EStyleEngineException);
  EXPECT_THROW(TStyleManager::LoadFromText(u"[Theme]\nName=Windows"), EStyleEngineException);
  EXPECT_THROW(TStyleManager::LoadFromFile(FromUtf8(Dossier() + "/absent.theme")), EStyleEngineException);
  // A theme file on disk.
  const String chemin = FromUtf8(Dossier() + "/vert.theme");
  {
    std::ofstream f(ToUtf8(chemin), std::ios::binary);
    f << "[Theme]\nName=Vert\n[SystemColors]\nclBtnFace=$0000FF00\n";
  }
  EXPECT_EQ(TStyleManager::LoadFromFile(chemin), u"Vert");
  TStyleManager::SetStyle(u"vert");
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x00FF00);
  EXPECT_EQ(ThemePainter().Kind(), tpLight);
  TStyleManager::SetStyle(u"Windows");
  EXPECT_EQ(ColorToRGB(clBtnFace), faceClaire);
}

namespace {

// A hook that swallows WM_USER + 9 and restyles everything.
class CrochetEssai : public TStyleHook {
  NV_OBJET(CrochetEssai, TStyleHook);

 public:
  using TStyleHook::TStyleHook;
  static int vus;
  bool Restyles(TStyleElement) const override { return true; }

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_USER + 9) {
      ++vus;
      handled_ = true;
    }
  }
};
int CrochetEssai::vus = 0;

class PanneauEssai : public TPanel {
  NV_OBJET(PanneauEssai, TPanel);

 public:
  using TPanel::TPanel;
  int vus = 0;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_USER + 9) ++vus;
    TPanel::Dispatch(m);
  }
};

}  // namespace

TEST(Themes, LeRegistreDesCrochetsDeStyle) {
  ThemeSysteme garde;
  const TStyleHookClass& crochet = StyleHookClass<CrochetEssai>();
  // The standard hooks are there; the nearest registered class counts.
  ASSERT_NE(TStyleManager::StyleHookFor(ClasseDe<TButton>()), nullptr);
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<TButton>())->Classe, ClasseDe<TButtonStyleHook>());
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<PanneauEssai>())->Classe, ClasseDe<TPanelStyleHook>());
  // Registered twice, unregistered once: still there; the second time: gone.
  TStyleManager::RegisterStyleHook(ClasseDe<PanneauEssai>(), crochet);
  TStyleManager::RegisterStyleHook(ClasseDe<PanneauEssai>(), crochet);
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<PanneauEssai>()), &crochet);
  TStyleManager::UnRegisterStyleHook(ClasseDe<PanneauEssai>(), crochet);
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<PanneauEssai>()), &crochet);

  TForm fiche(nullptr);
  auto* p = new PanneauEssai(&fiche);
  p->SetParent(&fiche);
  fiche.Show();
  Pomper();
  // No theme: no hook, the control sees its messages and paints its parts.
  EXPECT_EQ(StyleHookOf(p), nullptr);
  p->Perform(WM_USER + 9);
  EXPECT_EQ(p->vus, 1);
  EXPECT_FALSE(StylePaints(p, seClient));
  // A theme: the hook sees the message first and may keep it.
  TStyleManager::LoadFromResource(u"THEME_NV");
  TStyleManager::SetStyle(u"Norvane Clair");
  ASSERT_NE(StyleHookOf(p), nullptr);
  EXPECT_TRUE(StyleHookOf(p)->InheritsFrom(ClasseDe<CrochetEssai>()));
  p->Perform(WM_USER + 9);
  EXPECT_EQ(p->vus, 1);
  EXPECT_EQ(CrochetEssai::vus, 1);
  EXPECT_TRUE(StylePaints(p, seClient));
  // StyleElements: without seClient the control keeps its own colour; none: no hook.
  p->SetColor(clRed);
  p->SetStyleElements(TStyleElements{seFont, seBorder});
  EXPECT_FALSE(StylePaints(p, seClient));
  EXPECT_EQ(ControlColor(p, seClient, clRed, scButtonFace), clRed);
  EXPECT_EQ(ControlColor(p, seFont, clRed, scButtonText), StyleColor(scButtonText));
  p->SetStyleElements(TStyleElements{});
  EXPECT_EQ(StyleHookOf(p), nullptr);
  p->Perform(WM_USER + 9);
  EXPECT_EQ(p->vus, 2);
  TStyleManager::UnRegisterStyleHook(ClasseDe<PanneauEssai>(), crochet);
  EXPECT_EQ(TStyleManager::StyleHookFor(ClasseDe<PanneauEssai>())->Classe, ClasseDe<TPanelStyleHook>());
}

TEST(Themes, LesDeuxPeintres) {
  ThemeSysteme garde;
  TStyleManager::LoadFromResource(u"THEME_NVSOMBRE");
  for (const bool sombre : {false, true}) {
    SCOPED_TRACE(sombre);
    TStyleManager::SetStyle(sombre ? u"Norvane Sombre" : u"Windows");
    TThemePainter& peintre = ThemePainter();
    EXPECT_EQ(&peintre, sombre ? &DarkThemePainter() : &LightThemePainter());
    TBitmap b(40, 30, pf32bit);
    // A default button: its face, and its border twice.
    peintre.DrawButton(b.Canvas(), TRect{0, 0, 40, 30}, TButtonDrawState{.Default = true}, clDefault);
    EXPECT_EQ(Pixel(b, 20, 15), StyleColor(scButtonFace));
    EXPECT_EQ(Pixel(b, 0, 15), StyleColor(scButtonBorderDefault));
    EXPECT_EQ(Pixel(b, 1, 15), StyleColor(scButtonBorderDefault));
    EXPECT_EQ(Pixel(b, 2, 15), StyleColor(scButtonFace));
    peintre.DrawButton(b.Canvas(), TRect{0, 0, 40, 30}, TButtonDrawState{.Pressed = true}, clDefault);
    EXPECT_EQ(Pixel(b, 20, 15), StyleColor(scButtonFacePressed));
    // A checked box: 13 x 13 centred, its mark inside.
    b.Canvas().Brush().Color = clFuchsia;
    b.Canvas().FillRect(TRect{0, 0, 40, 30});
    peintre.DrawCheckBox(b.Canvas(), TRect{0, 0, 40, 30}, TCheckDrawState{.State = cbChecked}, 96);
    const TRect boite = TRect::Bounds((40 - 13) / 2, (30 - 13) / 2, 13, 13);
    EXPECT_EQ(Pixel(b, boite.Left - 1, boite.Top), clFuchsia);
    EXPECT_EQ(Pixel(b, boite.Left, boite.Top + 6), StyleColor(scCheckBorder));
    int marque = 0;
    for (int y = boite.Top + 1; y < boite.Bottom - 1; ++y)
      for (int x = boite.Left + 1; x < boite.Right - 1; ++x) marque += Pixel(b, x, y) == StyleColor(scCheckMark);
    EXPECT_GT(marque, 6);
    // At 144 PPI the box is 19 pixels.
    b.Canvas().Brush().Color = clFuchsia;
    b.Canvas().FillRect(TRect{0, 0, 40, 30});
    peintre.DrawCheckBox(b.Canvas(), TRect{0, 0, 40, 30}, TCheckDrawState{}, 144);
    EXPECT_EQ(Pixel(b, (40 - 19) / 2, 15), StyleColor(scCheckBorder));
    EXPECT_EQ(Pixel(b, (40 - 19) / 2 - 1, 15), clFuchsia);
    // An edit frame, focused.
    peintre.DrawEditFrame(b.Canvas(), TRect{0, 0, 40, 30}, 1, true, false, false);
    EXPECT_EQ(Pixel(b, 0, 10), StyleColor(scEditBorderFocused));
  }
  // A button on a form takes the dark face under the dark theme.
  TStyleManager::SetStyle(u"Norvane Sombre");
  TForm fiche(nullptr);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(10, 10, 75, 25);
  fiche.Show();
  Pomper();
  auto* separateur = new TSplitter(&fiche);
  separateur->SetParent(&fiche);
  separateur->SetAlign(alRight);
  separateur->SetWidth(5);
  Pomper();
  const QImage ecran = qt::Capture(bouton);
  const QRgb p = ecran.pixel(37, 5);
  EXPECT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), DarkTheme().Style[scButtonFace]);
  // The splitter's bar in the theme's colour; its own colour without seClient.
  const QRgb s = qt::Capture(&fiche).pixel(separateur->Left() + 2, 20);
  EXPECT_EQ(RGB(qRed(s), qGreen(s), qBlue(s)), DarkTheme().Style[scSplitter]);
  separateur->SetColor(clRed);
  separateur->SetStyleElements(TStyleElements{seFont, seBorder});
  Pomper();
  const QRgb r = qt::Capture(&fiche).pixel(separateur->Left() + 2, 20);
  EXPECT_EQ(RGB(qRed(r), qGreen(r), qBlue(r)), clRed);
}
