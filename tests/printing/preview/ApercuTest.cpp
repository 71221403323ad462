// The print preview: its zoom and five-sheet arithmetic, the preview form
// driven by clicks on a report generated for preview (zoom steps and their
// buttons, navigation, the envelope frame of postal letters, the output,
// the zoom kept when closing), the page-range dialog driven by typing, and
// screenshots of the preview at 96 and 144 PPI.
#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/glyphs/NVArdelFontPolice.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"
#include "platform/forms/qt/QtAccess.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/titles/NVPanelTitre.h"
#include "printing/preview/CadreEnveloppe.h"
#include "printing/preview/CalculsApercu.h"
#include "printing/preview/FicheApercuImp.h"
#include "printing/preview/FicheApercuImpConfiguration.h"
#include "printing/preview/ListeMiniatures.h"
#include "printing/targets/CibleRapportMailEva.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using namespace essai_rapport;
using essai_forms::Cliquer;
using essai_forms::Pomper;

namespace {

// A postal target for the preview: one-sided or two-sided, frame suppressed or not.
class TCiblePostaleApercu : public TAvecInterfaces<TCibleEssai, ICadreEnveloppeCourrier> {
 public:
  using TAvecInterfaces::TAvecInterfaces;
  bool FSansCadre = false;
  bool FRectoVerso = false;
  bool SansCadreEnveloppe() override { return FSansCadre; }
  bool ImpressionRectoVerso() override { return FRectoVerso; }
};

// The system's postal target, its service's part left empty (the preview only reads its settings).
class TCiblePostaleReelleApercu : public TCibleRapportMailEva {
 public:
  using TCibleRapportMailEva::TCibleRapportMailEva;
  String GetIdentifiantPli(const TypePaire&, const TypeDestinataireMaileva&) override { return String(); }
  void SignalerRefus(const String&, TypeRefusEnvoiVersMaileva) override {}
  void EnvoyerCourriers(std::map<String, std::vector<uint8_t>>&) override {}
  bool Envoyer() override { return false; }
  uint32_t GetIdentifiantLettre(const TypePaire&) override { return 0; }
  String GetNomLettre(const TypePaire&) override { return String(); }
  void GetServiceEnvoi(RefPtr<IServiceEnvoiCourriers>& AService) override { AService = nullptr; }
  void GetDestinatairesDejaEnvoyes(std::vector<TypeDestinataireImpressionCourrier>&) override {}
  void TransmettreCourriers(IProgression*) override {}
};

// The preview on a report without printer, freed before the report.
class ApercuFiche : public RapportSansImprimante {
 protected:
  // The icon font before any tool button draws (the program loads it at start-up).
  void SetUp() override { essai_police::ChargerPoliceArdelFontEssai(); }
  // The preview shown (not modally) on the report.
  TFicheApercuImp* Ouvrir(TypeCibleRapport type = impCibleImprimante) {
    fiche_ = std::make_unique<TFicheApercuImp>(nullptr);
    fiche_->AffecterRapport(rapport_.get());
    fiche_->AffecterTypeCible(type);
    fiche_->Show();
    Pomper();
    return fiche_.get();
  }
  void TearDown() override {
    fiche_.reset();
    Pomper();
    if (rapport_) rapport_->LibererApercu();
    RapportSansImprimante::TearDown();
  }
  std::unique_ptr<TFicheApercuImp> fiche_;
};

// A report in portrait on an image target, with at least `pages` pages generated for
// preview, through the virtual printer (pages recorded at its 600 DPI, of paper size).
class ApercuRapport : public ApercuFiche {
 protected:
  ImprimanteDuProgramme imprimanteVirtuelle_{"Essai=9"};
  template <class T = TCibleEssai>
  T* Generer(int pages, TypeCibleRapport type = impCibleImprimante) {
    rapport_->Options().FOrientation = poPortrait;
    T* cible = Cible<T>(type);
    int lignes = 20;
    for (;;) {
      auto* t = new TImprimableTableau(rapport_.get(), Tableau(lignes, 3));
      rapport_->LancerApercu();
      if (rapport_->NumeroDernierePage() >= pages) break;
      rapport_->LibererApercu();
      rapport_->LibererPages();
      delete t;
      lignes *= 2;
    }
    return cible;
  }
};

void CliquerBouton(TControl* bouton) { Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2); }

}  // namespace

TEST(CalculsApercu, PasDeZoomEtBoutons) {
  struct Cas {
    int zoom, moins, plus;
    bool plusActif, moinsActif;
  };
  for (const Cas& c : {Cas{30, 20, 50, true, false}, Cas{39, 20, 59, true, false}, Cas{40, 20, 60, true, true},
                       Cas{100, 80, 120, true, true}, Cas{220, 200, 240, true, true},
                       Cas{221, 201, 240, false, true}, Cas{230, 210, 240, false, true},
                       Cas{20, 20, 40, true, false}}) {
    EXPECT_EQ(apercu::ZoomApresMoins(c.zoom), c.moins) << c.zoom;
    EXPECT_EQ(apercu::ZoomApresPlus(c.zoom), c.plus) << c.zoom;
    EXPECT_EQ(apercu::ZoomPlusPossible(c.zoom), c.plusActif) << c.zoom;
    EXPECT_EQ(apercu::ZoomMoinsPossible(c.zoom), c.moinsActif) << c.zoom;
  }
}

TEST(CalculsApercu, CourrierDeCinqFeuillesAuPlus) {
  struct Cas {
    int pages;
    bool rectoVerso, forcer, depasse;
  };
  for (const Cas& c : {Cas{5, false, false, false}, Cas{6, false, false, true}, Cas{10, true, false, false},
                       Cas{11, true, false, true}, Cas{4, false, true, false}, Cas{5, false, true, true},
                       Cas{1, false, false, false}, Cas{9, true, true, true}}) {
    EXPECT_EQ(apercu::CourrierDepasseCinqFeuilles(c.pages, c.rectoVerso, c.forcer), c.depasse)
        << c.pages << (c.rectoVerso ? " recto-verso" : "") << (c.forcer ? " forcé" : "");
  }
}

TEST(CalculsApercu, ZoomAjusteALaZoneLibre) {
  // 190 mm free on a 210 mm page: floor(90.476 x 100) - 1 = 9046 capped at 240 ... on the
  // width the ratio is in per cent: 190 x 100 / 21000 = 0.9047 -> floor(90.47) - 1 = 89.
  EXPECT_EQ(apercu::ZoomAjuste(190, 1000, 21000, 29700, false), 89);
  // The height decides when it is the smaller ratio: 148.5 mm of a 297 mm page.
  EXPECT_EQ(apercu::ZoomAjuste(1000, 148.5, 21000, 29700, true), 49);
  EXPECT_EQ(apercu::ZoomAjuste(10, 10, 21000, 29700, true), 20);
  EXPECT_EQ(apercu::ZoomAjuste(2000, 2000, 21000, 29700, true), 240);
  EXPECT_EQ(apercu::ZoomAjuste(100, 100, 0, 0, true), 20);
}

TEST_F(ApercuRapport, ZoomMoinsEtPlusAuxBornes) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  f->EditZoom->SetText(u"30");
  Pomper();
  EXPECT_EQ(f->Zoom(), 30);
  // Below 40 the minus button is disabled: the keyboard's zoom still steps, to the minimum.
  EXPECT_FALSE(f->BoutonZoomMoins->Enabled());
  f->SBApercu->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f->Zoom(), 20);
  EXPECT_EQ(f->EditZoom->Text(), u"20");
  f->EditZoom->SetText(u"230");
  Pomper();
  EXPECT_FALSE(f->BoutonZoomPlus->Enabled());
  f->SBApercu->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f->Zoom(), 240);
  EXPECT_FALSE(f->BoutonZoomPlus->Enabled());
  // 200 plus: 220, still offered.
  f->EditZoom->SetText(u"200");
  Pomper();
  CliquerBouton(f->BoutonZoomPlus);
  EXPECT_EQ(f->Zoom(), 220);
  f->EditZoom->SetText(u"220");
  Pomper();
  EXPECT_TRUE(f->BoutonZoomPlus->Enabled());
  f->EditZoom->SetText(u"221");
  Pomper();
  EXPECT_FALSE(f->BoutonZoomPlus->Enabled());
  // A value still being typed (below 20) waits: the zoom stays.
  f->EditZoom->SetText(u"2");
  Pomper();
  EXPECT_EQ(f->Zoom(), 221);
  // 100 % only down, then minus puts it up.
  CliquerBouton(f->BoutonZoom100);
  EXPECT_EQ(f->Zoom(), 100);
  EXPECT_TRUE(f->BoutonZoom100->IsDown());
  CliquerBouton(f->BoutonZoomAjuste);
  EXPECT_TRUE(f->BoutonZoomAjuste->IsDown());
  EXPECT_FALSE(f->BoutonZoom100->IsDown());
  EXPECT_EQ(f->Zoom(), f->CalculerZoomAjuste());
  f->EditZoom->SetText(u"100");
  Pomper();
  EXPECT_FALSE(f->BoutonZoomAjuste->IsDown());
  CliquerBouton(f->BoutonZoomLargeur);
  EXPECT_TRUE(f->BoutonZoomLargeur->IsDown());
  EXPECT_EQ(f->Zoom(), f->CalculerZoomLargeur());
  CliquerBouton(f->BoutonZoomMoins);
  EXPECT_FALSE(f->BoutonZoomLargeur->IsDown());
  EXPECT_EQ(f->LibelleZoom->Caption(), IntToStr(f->Zoom()) + u"%");
}

// The tools are the band's: flat icon buttons with their glyphs and hints,
// laid out from the left in order, 5 pixels apart and 10 before the minus
// button, each centred in the band's height.
TEST_F(ApercuRapport, BandeDOutilsDesBoutonsPlats) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  f->PaletteOutil->DisposerMaintenant();
  EXPECT_EQ(f->PaletteOutil->NiveauTitre(), TT_Principal);
  EXPECT_EQ(f->PaletteOutil->Align(), alTop);
  struct Outil {
    TNVFlatBoutonImage* bouton;
    char16_t code;
    const char16_t* hint;
  };
  const Outil outils[] = {{f->BoutonZoomPlus, 61454, u"Zoom +"},
                          {f->BoutonZoomMoins, 61456, u"Zoom -"},
                          {f->BoutonZoomAjuste, 61618, u"Ajuster"},
                          {f->BoutonZoomLargeur, 61566, u"Ajuster sur la largeur"},
                          {f->BoutonZoom100, 59815, u"Taille réelle"},
                          {f->BoutonPremierePage, 61536, u"Première page"},
                          {f->BoutonPagePrec, 59817, u"Page précédente"},
                          {f->BoutonPageSuiv, 59816, u"Page suivante"},
                          {f->BoutonDernierePage, 61537, u"Dernière page"},
                          {f->BoutonOutilImpression, 61613, u"Configurer"}};
  for (const Outil& o : outils) {
    EXPECT_EQ(o.bouton->GenreImage(), kFlatGlyphe) << static_cast<int>(o.code);
    EXPECT_EQ(o.bouton->Glyphe().FCodeChar, o.code) << static_cast<int>(o.code);
    EXPECT_EQ(o.bouton->Hint(), o.hint);
    EXPECT_TRUE(o.bouton->ShowHint());
  }
  for (TNVFlatBoutonImage* b : {f->BoutonZoomAjuste, f->BoutonZoom100, f->BoutonZoomLargeur}) {
    EXPECT_EQ(b->GroupIndex(), 1);
    EXPECT_TRUE(b->AllowAllUp());
  }
  EXPECT_EQ(f->BoutonZoomPlus->GroupIndex(), 0);
  // Order and spacing, separator included.
  const TNVPanelTitre::TListeCtrlRef& zone = f->PaletteOutil->Zone(TNVPanelTitre::kZoneGauche);
  const std::vector<TControl*> attendus{f->BoutonPremierePage, f->BoutonPagePrec, f->LblPage,       f->EditPage,
                                        f->BoutonPageSuiv,     f->BoutonDernierePage, nullptr,       f->BoutonZoomAjuste,
                                        f->BoutonZoom100,      f->BoutonZoomLargeur, f->BoutonZoomMoins, f->EditZoom,
                                        f->LblZoomUnite,       f->BoutonZoomPlus};
  ASSERT_EQ(zone.size(), attendus.size());
  for (size_t i = 0; i < zone.size(); ++i) {
    if (attendus[i] == nullptr) {
      EXPECT_TRUE(zone[i]->TitleSep) << i;
      continue;
    }
    EXPECT_EQ(zone[i]->FCtrl, attendus[i]) << i;
    EXPECT_EQ(zone[i]->FCtrl->Parent(), f->PaletteOutil) << i;
    if (i > 0) {
      EXPECT_GT(zone[i]->FCtrl->Left(), zone[i - 1]->FCtrl->Left()) << i;
    }
    const int h = f->PaletteOutil->Height(), c = zone[i]->FCtrl->Height();
    EXPECT_LE(c, h) << i;
    EXPECT_NEAR(zone[i]->FCtrl->Top(), (h - c) / 2, 1) << i;
  }
  EXPECT_EQ(f->BoutonPagePrec->Left() - f->BoutonPremierePage->Left() - f->BoutonPremierePage->Width(), 5);
  EXPECT_EQ(f->BoutonZoomMoins->Left() - f->BoutonZoomLargeur->Left() - f->BoutonZoomLargeur->Width(), 10);
  // The settings button sits at the bottom, right of the output button.
  EXPECT_EQ(f->BoutonOutilImpression->Parent(), f->PaletteBouton);
  EXPECT_GT(f->BoutonOutilImpression->Left(), f->BoutonImprimer->Left());
}

// Fitting from a large zoom (both scroll bars shown) gives the zoom that
// fitting again gives: the bars of the former zoom do not count.
TEST_F(ApercuRapport, AjusterDeuxFoisDonneLeMemeZoom) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  for (TNVFlatBoutonImage* b : {f->BoutonZoomAjuste, f->BoutonZoomLargeur}) {
    f->EditZoom->SetText(u"240");
    Pomper();
    ASSERT_TRUE(f->SBApercu->HorzScrollBar().IsScrollBarVisible());
    ASSERT_TRUE(f->SBApercu->VertScrollBar().IsScrollBarVisible());
    CliquerBouton(b);
    const int premier = f->Zoom();
    EXPECT_GT(premier, 20);
    EXPECT_LT(premier, 100);
    CliquerBouton(b);
    EXPECT_EQ(f->Zoom(), premier);
    EXPECT_TRUE(b->IsDown());
  }
}

TEST_F(ApercuRapport, LaPageSuitLeZoom) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  f->EditZoom->SetText(u"100");
  Pomper();
  const TRect a = f->RectanglePage();
  f->EditZoom->SetText(u"50");
  Pomper();
  const TRect b = f->RectanglePage();
  EXPECT_NEAR(b.Width() * 2, a.Width(), 2);
  EXPECT_NEAR(b.Height() * 2, a.Height(), 2);
  // A page of 100 % has the metafile's physical size at the screen's 96 PPI.
  const TMetafile* page = rapport_->GetPageApercu(1);
  EXPECT_NEAR(a.Width(), page->MMWidth() * 96 / 2540, 1);
}

// Dragging the page moves it with the pointer, as a hand moves a sheet: the
// point of the page under the pointer stays under it, so the scroll
// positions go the other way from the pointer, each kept within its range.
TEST_F(ApercuRapport, LaPageGlisseAvecLePointeur) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  f->EditZoom->SetText(u"240");
  Pomper();
  TControlScrollBar& h = f->SBApercu->HorzScrollBar();
  TControlScrollBar& v = f->SBApercu->VertScrollBar();
  ASSERT_TRUE(h.IsScrollBarVisible());
  ASSERT_TRUE(v.IsScrollBarVisible());
  h.SetPosition(100);
  v.SetPosition(200);
  Pomper();
  ASSERT_EQ(f->SBApercu->ControlCount(), 1);
  TControl* page = f->SBApercu->Controls(0);
  // Pressed at (150, 150) in the box, released at (120, 90).
  const TPoint avant = page->ClientToScreen(TPoint{0, 0});
  essai_forms::Glisser(page, 250, 350, 220, 290);
  EXPECT_EQ(h.Position(), 130);
  EXPECT_EQ(v.Position(), 260);
  const TPoint apres = page->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(apres.X - avant.X, -30);
  EXPECT_EQ(apres.Y - avant.Y, -60);
  // Dragged far to the right: the left edge of the page, no further.
  essai_forms::Glisser(page, 250, 350, 550, 350);
  EXPECT_EQ(h.Position(), 0);
  EXPECT_EQ(v.Position(), 260);
}

// Without any printer the pages are the image target's own: at 100 % the
// page shown has the paper's size on a screen of 96 PPI (an A4 page 794 x
// 1123 pixels; the target's own format, 1024 x 768 screen pixels, as many),
// as with a printer.
using ApercuSansImprimante = ApercuFiche;

TEST_F(ApercuSansImprimante, LaPageALaTailleDuPapier) {
  struct Cas {
    TypeFormatDocument format;
    int largeur, hauteur;
  };
  const Cas cas[] = {{impA4, 794, 1123}, {impPersonnalise, 1024, 768}};
  rapport_->Options().FOrientation = poPortrait;
  auto* cible = Cible<TCibleEssai>(impCibleImprimante);
  ASSERT_FALSE(cible->AvecImprimante());
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.largeur);
    cible->OptionsImage().FRenduImage.FFormatDocument = c.format;
    auto* tableau = new TImprimableTableau(rapport_.get(), Tableau(20, 3));
    rapport_->LancerApercu();
    ASSERT_GE(rapport_->NumeroDernierePage(), 1);
    Ouvrir();
    fiche_->EditZoom->SetText(u"100");
    Pomper();
    ASSERT_EQ(fiche_->Zoom(), 100);
    const TRect page = fiche_->RectanglePage();
    EXPECT_NEAR(page.Width(), c.largeur, 2);
    EXPECT_NEAR(page.Height(), c.hauteur, 2);
    // The fitted zoom of a page of the paper's size is a usable one, not the minimum.
    EXPECT_GT(fiche_->CalculerZoomAjuste(), 20);
    fiche_.reset();
    Pomper();
    rapport_->LibererApercu();
    rapport_->LibererPages();
    delete tableau;
  }
}

TEST_F(ApercuRapport, UnePageDesactiveLaNavigation) {
  Generer(1);
  ASSERT_EQ(rapport_->NumeroDernierePage(), 1);
  TFicheApercuImp* f = Ouvrir();
  for (TControl* b : std::initializer_list<TControl*>{f->BoutonPremierePage, f->BoutonPagePrec, f->BoutonPageSuiv,
                                                      f->BoutonDernierePage})
    EXPECT_FALSE(b->Enabled());
  EXPECT_EQ(f->LibellePages->Caption(), u"Page 1 sur 1");
}

TEST_F(ApercuRapport, NavigationEntreLesPages) {
  Generer(3);
  const int n = rapport_->NumeroDernierePage();
  TFicheApercuImp* f = Ouvrir();
  EXPECT_EQ(f->PageCourante(), 1);
  EXPECT_FALSE(f->BoutonPagePrec->Enabled());
  EXPECT_TRUE(f->BoutonPageSuiv->Enabled());
  CliquerBouton(f->BoutonPageSuiv);
  EXPECT_EQ(f->PageCourante(), 2);
  EXPECT_TRUE(f->BoutonPagePrec->Enabled());
  CliquerBouton(f->BoutonDernierePage);
  EXPECT_EQ(f->PageCourante(), n);
  EXPECT_FALSE(f->BoutonDernierePage->Enabled());
  EXPECT_EQ(f->EditPage->Text(), IntToStr(n));
  EXPECT_EQ(f->ListeMiniatures->Selection(), n - 1);
  EXPECT_EQ(f->ListeMiniatures->NombreLignes(), n);
  CliquerBouton(f->BoutonPremierePage);
  EXPECT_EQ(f->PageCourante(), 1);
  // A thumbnail clicked shows its page.
  const TRect ligne = f->ListeMiniatures->RectangleLigne(1);
  Cliquer(f->ListeMiniatures->Zone(), 40, 167 + 40);
  EXPECT_EQ(f->PageCourante(), 2) << ligne.Top;
  // A page typed that does not exist waits; one that exists is shown.
  f->EditPage->SetText(IntToStr(n + 5));
  Pomper();
  EXPECT_EQ(f->PageCourante(), 2);
  f->EditPage->SetText(u"1");
  Pomper();
  EXPECT_EQ(f->PageCourante(), 1);
  // The wheel over the thumbnails turns the pages; with Ctrl over the page it zooms.
  essai_forms::Molette(f->ListeMiniatures, 20, 20, -120);
  EXPECT_EQ(f->PageCourante(), 2);
}

TEST_F(ApercuRapport, CtrlPlusEtMoinsDuPaveNumeriqueZooment) {
  Generer(1);
  TFicheApercuImp* f = Ouvrir();
  f->EditZoom->SetText(u"100");
  Pomper();
  f->SBApercu->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f->Zoom(), 120);
  essai_forms::Touche(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  essai_forms::Touche(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(f->Zoom(), 80);
}

TEST_F(ApercuRapport, CadreEnveloppeSelonLeNombreDeFeuilles) {
  TCiblePostaleApercu* cible = Generer<TCiblePostaleApercu>(10, impCibleMaileva);
  cible->SetAvecMargesMaileva(true);
  // Letters laid by hand on the generated pages: A on 1-6, B on 7-11 (or what exists).
  auto poser = [&](std::vector<std::pair<String, std::pair<int, int>>> lettres) {
    cible->Documents().Clear();
    for (auto& [nom, pages] : lettres)
      for (int p = pages.first; p <= pages.second; ++p) cible->Documents().AjouterPage(nom, p, poPortrait, true, {});
  };
  TFicheApercuImp* f = Ouvrir(impCibleMaileva);
  struct Cas {
    int pages;
    bool rectoVerso, sansCadre;
    int cadres;
  };
  for (const Cas& c : {Cas{6, false, false, 0}, Cas{5, false, false, 1}, Cas{10, true, false, 1},
                       Cas{5, false, true, 0}}) {
    cible->FRectoVerso = c.rectoVerso;
    cible->FSansCadre = c.sansCadre;
    poser({{u"Lettre", {1, c.pages}}});
    f->AfficherPageApercu(1, false);
    EXPECT_EQ(f->CadresEnveloppeDessines(), c.cadres)
        << c.pages << " pages" << (c.rectoVerso ? " recto-verso" : "") << (c.sansCadre ? " sans cadre" : "");
    // Never on a page that does not start a letter.
    f->AfficherPageApercu(2, false);
    EXPECT_EQ(f->CadresEnveloppeDessines(), 0);
  }
  // The second letter's first page gets its own frame.
  cible->FSansCadre = false;
  poser({{u"A", {1, 3}}, {u"B", {4, 5}}});
  f->AfficherPageApercu(4, false);
  EXPECT_EQ(f->CadresEnveloppeDessines(), 1);
  // A landscape report gets none.
  rapport_->Options().FOrientation = poLandscape;
  f->AfficherPageApercu(4, false);
  EXPECT_EQ(f->CadresEnveloppeDessines(), 0);
  rapport_->Options().FOrientation = poPortrait;
  // For postal mail the page is not moved by the non-printable margins.
  f->AfficherPageApercu(1, false);
  EXPECT_EQ(f->RectanglePage().TopLeft(), TPoint(10, 10));
}

TEST_F(ApercuRapport, CadreEnveloppeDeLaCiblePostaleDuSysteme) {
  auto* cible = Generer<TCiblePostaleReelleApercu>(10, impCibleMaileva);
  cible->SetAvecMargesMaileva(true);
  cible->Documents().Clear();
  for (int p = 1; p <= 10; ++p) cible->Documents().AjouterPage(u"Lettre", p, poPortrait, true, {});
  TFicheApercuImp* f = Ouvrir(impCibleMaileva);
  f->AfficherPageApercu(1, false);
  EXPECT_EQ(f->CadresEnveloppeDessines(), 0);
  // Printed on both sides, the ten pages take five sheets.
  cible->FRectoVerso = true;
  f->AfficherPageApercu(1, false);
  EXPECT_EQ(f->CadresEnveloppeDessines(), 1);
}

TEST_F(ApercuRapport, CaptionsSelonLaCible) {
  Generer(1);
  TFicheApercuImp f(nullptr);
  struct Cas {
    TypeCibleRapport type;
    const char16_t* titre;
    const char16_t* bouton;
  };
  for (const Cas& c : {Cas{impCibleImprimante, u"Aperçu avant impression", u"Imprimer"},
                       Cas{impCibleMail, u"Aperçu avant impression", u"Imprimer/Mailer"},
                       Cas{impCiblePDF, u"Aperçu avant génération", u"Générer"},
                       Cas{impCiblePublication, u"Aperçu avant génération", u"Générer"},
                       Cas{impCibleMaileva, u"Aperçu avant génération", u"Envoyer"}}) {
    f.AffecterTypeCible(c.type);
    EXPECT_EQ(f.Caption(), c.titre);
    EXPECT_EQ(f.BoutonImprimer->Caption(), c.bouton);
    EXPECT_EQ(f.BoutonImprimer->Hint(), c.bouton);
  }
}

TEST_F(ApercuRapport, SansPagesPasDApercu) {
  // A report without pages is not kept: the preview answers false (the message's answer aside).
  TFicheApercuImp f(nullptr);
  f.AffecterRapport(rapport_.get());
  EXPECT_EQ(f.Rapport(), nullptr);
  EXPECT_FALSE(f.AfficherApercu());
}

TEST_F(ApercuRapport, SortieInterditeEtSortieReussie) {
  TCibleEssai* cible = Generer(2);
  rapport_->Options().FInterdireSortie = true;
  TFicheApercuImp* f = Ouvrir();
  EXPECT_FALSE(f->BoutonImprimer->Enabled());
  EXPECT_FALSE(f->BoutonOutilImpression->Enabled());
  fiche_.reset();
  rapport_->Options().FInterdireSortie = false;
  f = Ouvrir();
  EXPECT_TRUE(f->BoutonImprimer->Enabled());
  EXPECT_TRUE(f->BoutonOutilImpression->Visible());
  CliquerBouton(f->BoutonImprimer);
  EXPECT_EQ(cible->FExecutions, 1);
  EXPECT_EQ(f->ModalResult(), mrOk);
}

namespace {

// Answers the page-range dialog from inside its modal loop (the idle pass):
// pages 2 to 2, three copies, then its print or close button.
struct ReponseDialoguePages {
  bool imprimer = false;
  bool vu = false;
  int pages = 0, courante = 0;
  void Repondre(TObject*, bool& ADone) {
    // Never done: the modal loop turns again and sees the result (it would otherwise sleep).
    ADone = false;
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* d = dynamic_cast<TFicheApercuImpConfiguration*>(Screen()->Forms(i))) {
        if (!d->Visible() || d->ModalResult() != mrNone || vu) continue;
        vu = true;
        pages = d->DocumentImprime().NombrePage;
        courante = d->DocumentImprime().PageCourante;
        d->DocumentImprime().PremierePage = 2;
        d->DocumentImprime().DernierePage = 2;
        d->DocumentImprime().NombreCopie = 3;
        TNVButton* b = imprimer ? d->BoutonImprimer : d->BoutonFermer;
        b->Click();
      }
  }
};

}  // namespace

TEST_F(ApercuRapport, ReglagesDImpressionDepuisLApercu) {
  TCibleEssai* cible = Generer(3);
  TFicheApercuImp* f = Ouvrir();
  CliquerBouton(f->BoutonPageSuiv);
  ReponseDialoguePages reponse;
  forms::Application()->SetOnIdle(::TApplication::TIdleEvent(&reponse, &ReponseDialoguePages::Repondre));
  CliquerBouton(f->BoutonOutilImpression);
  forms::Application()->SetOnIdle(::TApplication::TIdleEvent());
  EXPECT_TRUE(reponse.vu);
  EXPECT_EQ(reponse.pages, rapport_->NumeroDernierePage());
  EXPECT_EQ(reponse.courante, 2);
  EXPECT_EQ(f->PremierePageAImprimer(), 2);
  EXPECT_EQ(f->DernierePageAImprimer(), 2);
  // Closed without printing: the preview stays open, nothing output.
  EXPECT_EQ(f->ModalResult(), mrNone);
  EXPECT_EQ(cible->FExecutions, 0);
  // Printed from the dialog: the output runs, then the preview closes with cancel.
  ReponseDialoguePages imprimer;
  imprimer.imprimer = true;
  forms::Application()->SetOnIdle(::TApplication::TIdleEvent(&imprimer, &ReponseDialoguePages::Repondre));
  CliquerBouton(f->BoutonOutilImpression);
  forms::Application()->SetOnIdle(::TApplication::TIdleEvent());
  EXPECT_TRUE(imprimer.vu);
  EXPECT_EQ(cible->FExecutions, 1);
  EXPECT_EQ(f->ModalResult(), mrCancel);
}

namespace {

// A target whose run fails (answers false).
class TCibleEnEchec : public TCibleEssai {
 public:
  using TCibleEssai::TCibleEssai;
  bool Executer() override {
    ++FExecutions;
    return false;
  }
};

}  // namespace

TEST_F(ApercuRapport, UneSortieEnEchecFermeAvecAnnulation) {
  TCibleEnEchec* cible = Generer<TCibleEnEchec>(1);
  TFicheApercuImp* f = Ouvrir();
  CliquerBouton(f->BoutonImprimer);
  EXPECT_EQ(cible->FExecutions, 1);
  EXPECT_EQ(f->ModalResult(), mrCancel);
}

TEST_F(ApercuRapport, LeZoomEstGardeALaFermeture) {
  Generer(1);
  rapport_->Options().SetZoomApercu(poPortrait, 60);
  TFicheApercuImp* f = Ouvrir();
  EXPECT_EQ(f->Zoom(), 60);
  CliquerBouton(f->BoutonZoomPlus);
  f->Close();
  Pomper();
  EXPECT_EQ(rapport_->Options().GetZoomApercu(poPortrait), 80);
  EXPECT_EQ(rapport_->Options().GetZoomApercu(poLandscape), 100);
}

// ---- The page-range dialog

namespace {

class DialoguePages : public ::testing::Test {
 protected:
  TFicheApercuImpConfiguration* Ouvrir(int pages, int courante, int copies) {
    dialogue_ = std::make_unique<TFicheApercuImpConfiguration>(nullptr);
    TDocumentImprime& d = dialogue_->DocumentImprime();
    d.NombrePage = pages;
    d.PageCourante = courante;
    d.NombreCopie = copies;
    dialogue_->Show();
    Pomper();
    return dialogue_.get();
  }
  // Types into an edit (its text replaced), then leaves it for another.
  void Saisir(TEdit* edit, const std::u16string& texte, TWinControl* suivant) {
    edit->SetFocus();
    Pomper();
    edit->SelectAll();
    essai_forms::Taper(texte);
    suivant->SetFocus();
    Pomper();
  }
  void TearDown() override {
    dialogue_.reset();
    Pomper();
  }
  std::unique_ptr<TFicheApercuImpConfiguration> dialogue_;
};

}  // namespace

TEST_F(DialoguePages, TextesEtChoixALOuverture) {
  TFicheApercuImpConfiguration* d = Ouvrir(12, 3, 1);
  EXPECT_EQ(d->Caption(), u"Pages à imprimer");
  EXPECT_EQ(d->GroupBoxSelectionPage->Caption(), u" Sélection de pages ");
  EXPECT_EQ(d->RadioBoutonToutesLesPages->Caption(), u"Toutes");
  EXPECT_EQ(d->RadioBoutonPageEnCours->Caption(), u"Page courante (n°3)");
  EXPECT_EQ(d->RadioBoutonPagesChoisies->Caption(), u"Pages de");
  EXPECT_EQ(d->LabelA->Caption(), u"à");
  EXPECT_EQ(d->LabelNombreCopies->Caption(), u"Nb. de copies");
  EXPECT_TRUE(d->RadioBoutonToutesLesPages->Checked());
  EXPECT_EQ(d->DocumentImprime().PremierePage, 1);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 12);
  EXPECT_EQ(d->EditPremierePageImp->Text(), u"1");
  EXPECT_EQ(d->EditDernierePageImp->Text(), u"12");
  EXPECT_TRUE(d->RadioBoutonPagesChoisies->Enabled());
  CliquerBouton(d->RadioBoutonPageEnCours);
  EXPECT_EQ(d->DocumentImprime().PremierePage, 3);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 3);
  CliquerBouton(d->RadioBoutonToutesLesPages);
  EXPECT_EQ(d->DocumentImprime().PremierePage, 1);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 12);
}

TEST_F(DialoguePages, UnePageSeulementToutes) {
  TFicheApercuImpConfiguration* d = Ouvrir(1, 1, 1);
  EXPECT_FALSE(d->RadioBoutonPageEnCours->Enabled());
  EXPECT_FALSE(d->RadioBoutonPagesChoisies->Enabled());
  EXPECT_FALSE(d->EditPremierePageImp->Enabled());
  EXPECT_FALSE(d->EditDernierePageImp->Enabled());
  EXPECT_FALSE(d->LabelA->Enabled());
  EXPECT_EQ(d->DocumentImprime().PremierePage, 1);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 1);
}

TEST_F(DialoguePages, DernierePageHorsLimitesRefusee) {
  TFicheApercuImpConfiguration* d = Ouvrir(12, 3, 1);
  CliquerBouton(d->RadioBoutonPagesChoisies);
  Saisir(d->EditDernierePageImp, u"15", d->EditNombreCopies);
  EXPECT_EQ(d->EditDernierePageImp->Text(), u"12");
  EXPECT_EQ(d->DocumentImprime().DernierePage, 12);
  Saisir(d->EditDernierePageImp, u"5", d->EditNombreCopies);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 5);
  Saisir(d->EditDernierePageImp, u"9", d->EditNombreCopies);
  EXPECT_EQ(d->DocumentImprime().DernierePage, 9);
  EXPECT_EQ(d->EditDernierePageImp->Text(), u"9");
  // The first page goes from 1 to the last page.
  Saisir(d->EditPremierePageImp, u"10", d->EditNombreCopies);
  EXPECT_EQ(d->EditPremierePageImp->Text(), u"1");
  Saisir(d->EditPremierePageImp, u"4", d->EditNombreCopies);
  EXPECT_EQ(d->DocumentImprime().PremierePage, 4);
  // The last page then stays at or above it.
  Saisir(d->EditDernierePageImp, u"3", d->EditNombreCopies);
  EXPECT_EQ(d->EditDernierePageImp->Text(), u"9");
  Saisir(d->EditPremierePageImp, u"0", d->EditNombreCopies);
  EXPECT_EQ(d->EditPremierePageImp->Text(), u"4");
  Saisir(d->EditPremierePageImp, u"", d->EditNombreCopies);
  EXPECT_EQ(d->EditPremierePageImp->Text(), u"4");
}

TEST_F(DialoguePages, ZeroCopieDevientUne) {
  TFicheApercuImpConfiguration* d = Ouvrir(12, 3, 2);
  EXPECT_EQ(d->EditNombreCopies->Text(), u"2");
  Saisir(d->EditNombreCopies, u"0", d->EditPremierePageImp);
  EXPECT_EQ(d->EditNombreCopies->Text(), u"1");
  EXPECT_EQ(d->DocumentImprime().NombreCopie, 1);
  Saisir(d->EditNombreCopies, u"", d->EditPremierePageImp);
  EXPECT_EQ(d->EditNombreCopies->Text(), u"1");
  Saisir(d->EditNombreCopies, u"3", d->EditPremierePageImp);
  EXPECT_EQ(d->DocumentImprime().NombreCopie, 3);
}

TEST_F(DialoguePages, UneLettreTapeeEstRefusee) {
  TFicheApercuImpConfiguration* d = Ouvrir(12, 3, 1);
  CliquerBouton(d->RadioBoutonPagesChoisies);
  // Letters never reach the edits: nothing to convert, nothing raised on leaving.
  Saisir(d->EditNombreCopies, u"2a", d->EditPremierePageImp);
  EXPECT_EQ(d->EditNombreCopies->Text(), u"2");
  EXPECT_EQ(d->DocumentImprime().NombreCopie, 2);
  Saisir(d->EditDernierePageImp, u"x7", d->EditNombreCopies);
  EXPECT_EQ(d->EditDernierePageImp->Text(), u"7");
  EXPECT_EQ(d->DocumentImprime().DernierePage, 7);
  Saisir(d->EditPremierePageImp, u"-", d->EditNombreCopies);
  EXPECT_EQ(d->EditPremierePageImp->Text(), u"1");
  int32_t v = 0;
  EXPECT_FALSE(EntierStrict(u"12a", v));
  EXPECT_FALSE(EntierStrict(u"-3", v));
  EXPECT_FALSE(EntierStrict(u"99999999999", v));
  EXPECT_TRUE(EntierStrict(u"0042", v));
  EXPECT_EQ(v, 42);
}

TEST_F(DialoguePages, ImprimerEtFermer) {
  TFicheApercuImpConfiguration* d = Ouvrir(12, 3, 1);
  CliquerBouton(d->BoutonImprimer);
  EXPECT_TRUE(d->DocumentImprime().ImprimerDepuisConfig);
  EXPECT_EQ(d->ModalResult(), mrOk);
  d->SetModalResult(mrNone);
  CliquerBouton(d->BoutonFermer);
  EXPECT_FALSE(d->DocumentImprime().ImprimerDepuisConfig);
  EXPECT_EQ(d->ModalResult(), mrCancel);
}

// ---- Screenshots

namespace {

struct ApparenceApercu {
  TypeOptionsLibrairiesGestionThemesVCL avant = OptionsLibrairies.GestionThemesVCL;
  RefPtr<TGestionSkin> service;
  ApparenceApercu() {
    OptionsLibrairies.GestionThemesVCL.themeactif = true;
    OptionsLibrairies.GestionThemesVCL.chargementdepuisfichier = false;
    OptionsLibrairies.GestionThemesVCL.ModeSombre = false;
    RecenserStylesNVStdCtrls();
    service = New<TGestionSkin>(nullptr);
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSkin::IID}, static_cast<IGestionSkin*>(service.get()));
  }
  ~ApparenceApercu() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID);
    service = nullptr;
    RetirerStylesNVStdCtrls();
    TStyleManager::Reset();
    OptionsLibrairies.GestionThemesVCL = avant;
  }
};

}  // namespace

TEST_F(ApercuRapport, CapturesDeLApercu) {
  ApparenceApercu apparence;
  // No date in the header: the pictures stay the same from day to day.
  rapport_->Options().FAvecDate = false;
  Generer(2);
  rapport_->Options().SetZoomApercu(poPortrait, 40);
  fiche_ = std::make_unique<TFicheApercuImp>(nullptr);
  fiche_->AffecterRapport(rapport_.get());
  fiche_->AffecterTypeCible(impCibleImprimante);
  fiche_->Show();
  Pomper();
  fiche_->SetBounds(0, 0, 760, 520);
  Pomper();
  fiche_->AfficherPageApercu(1, true);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche_.get()), "apercu-impression-96"));
  forms::Application()->SetMainForm(fiche_.get());
  fiche_->ScaleForPPI(144);
  Pomper();
  fiche_->AfficherPageApercu(1, true);
  Pomper();
  EXPECT_EQ(fiche_->PaletteOutil->Height(), 39);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche_.get()), "apercu-impression-144"));
  forms::Application()->SetMainForm(nullptr);
}
