// The console's main window on a real set of local servers: the bar hidden
// while there is one server and no root entity (the window narrower by its
// width) and shown again with a second server; the installation message when
// there is nothing to administer; one pending bar refresh however many are
// asked; a click on a tile makes its server the active entity with its tabs;
// the maker registered by the console's initialisation; screenshots at 96 and
// 144 PPI.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWindow>

#include <memory>
#include <string>

#include "console/InitialisationConsole.h"
#include "console/entities/ElementsBandeau.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "console/main/AffichagesEntiteAS.h"
#include "console/main/FormePrincipaleAdminServeur.h"
#include "controls/edits/I_Saisies.h"
#include "controls/html/NVHTMLViewer.h"
#include "platform/core/Exception.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/main/BarreServeursEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace essai_barre {

namespace {

TypeRessource PngFenetre(StringView ANom, const QImage& AImage) {
  return TypeRessource{u"RCDATA", String(ANom), 0, essai_images::Enregistrer(AImage, "PNG")};
}

QImage IconeFenetre(QColor ACouleur) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(ACouleur);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
  return image;
}

// A banner with the widest button of the web service's banner, at its right.
class TBandeauLargeEssai : public TFrameBandeauEntite {
 public:
  TBandeauLargeEssai(TComponent* AOwner, TColor AFond) : TFrameBandeauEntite(AOwner, nullptr, AFond) {
    Bouton = new TBoutonActionBandeau(this);
    Bouton->SetParent(PanelEtat);
    Bouton->SetCaption(u"Installer le service Windows du Service Web");
  }
  TBoutonActionBandeau* Bouton = nullptr;

 protected:
  std::vector<TBoutonActionBandeau*> BoutonsDroite() override { return {Bouton}; }
};

class TInstanciateurBandeauLargeEssai
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
 public:
  TInstanciateurBandeauLargeEssai() : TAvecInterfaces(true) {}
  TNVSkinFrame* CreerFrameBandeau(TComponent* AOwner, TMainMenu*, TEntiteAdministrable*, TNVSkinData*,
                                  TColor ACouleurFond, const String&, TGestionMenuConfiguration*,
                                  std::vector<TypeInfosMenus>&, RefPtr<IInterface>&) override {
    Dernier = new TBandeauLargeEssai(AOwner, ACouleurFond);
    return Dernier;
  }
  TBandeauLargeEssai* Dernier = nullptr;
};

}  // namespace

class FormePrincipaleAdminServeurTest : public BarreServeursEssai {
 protected:
  void TearDown() override {
    Fenetre.reset();
    BarreServeursEssai::TearDown();
  }

  // The window as the application object makes it, then its look.
  TFormePrincipaleAdminServeur* MontrerFenetre(int32_t ALargeurMin = 0,
                                              RefPtr<IInstanciateurFrameAdminServeur> ABandeau = nullptr) {
    TypeDependancesFormePrincipaleAdminServeur d;
    d.GestionTraitementDiffere = Traitements;
    d.GestionServeurs = Serveurs;
    d.InformationApplication = Information;
    d.Attente = Attente;
    TFormePrincipaleAdminServeur::DefinirDependances(d);
    Fenetre = std::make_unique<TFormePrincipaleAdminServeur>(nullptr);
    TFormePrincipaleAdminServeur::DefinirDependances({});
    TypePersonnalisationAffichage affichage;
    affichage.Init();
    affichage.JeuxCouleursAffichage = JeuxCouleurs();
    affichage.CouleurFond = kCouleurFond;
    affichage.MinWidth = ALargeurMin;
    TypePersonnalisationInstanciationServeursAdministres serveurs;
    serveurs.InstanciateurFrameBandeau = ABandeau;
    Fenetre->InitialiserPersonnalisation(false, affichage, serveurs, {});
    Fenetre->SetPosition(poDesigned);
    Fenetre->SetBounds(40, 40, 900, 560);
    Fenetre->Show();
    essai_forms::Pomper();
    return Fenetre.get();
  }

  std::unique_ptr<TFormePrincipaleAdminServeur> Fenetre;
};

TEST_F(FormePrincipaleAdminServeurTest, UnSeulServeurSansRacineCacheLaBarreEtRetrecitLaFenetre) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  EXPECT_FALSE(Fenetre->PanelListeServeurs()->Visible());
  const int largeurBarre = Fenetre->PanelListeServeurs()->Width();
  const int largeurSansBarre = Fenetre->ClientWidth();
  EXPECT_EQ(largeurSansBarre, 900 - largeurBarre) << "moins la largeur de la barre";
  const int largeurZone = Fenetre->PanelServeurActif()->Width();

  // A second server: the bar is back, the window wider by its width.
  EcrireFichierLocal({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), largeurSansBarre + largeurBarre);
  EXPECT_EQ(Fenetre->PanelServeurActif()->Width(), largeurZone) << "la zone de l'entité garde sa taille";

  // Back to one: hidden again.
  Serveurs->SupprimerServeur(Entite(u"SW2"), false);
  essai_forms::Pomper();
  EXPECT_FALSE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), largeurSansBarre);
}

// The bar hidden and shown again with no minimum width given: the window's
// minimum follows the bar first, so the active entity's area keeps its width
// whatever minimum the bar's former visibility asked (with the bar, 680
// pixels, above the window's 546 without it); and the window stays inside
// the work area when the bar widens it.
TEST_F(FormePrincipaleAdminServeurTest, LaBarreCacheePuisMontreeLaZoneDeLEntiteGardeSaLargeur) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  MontrerFenetre();
  ASSERT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  const int barre = Fenetre->PanelListeServeurs()->Width();
  const int minimumAvecBarre = Fenetre->Constraints().MinWidth();
  ASSERT_GT(minimumAvecBarre, barre);
  // Just above the minimum with the bar: without it, below that minimum.
  Fenetre->SetClientWidth(minimumAvecBarre + 16);
  essai_forms::Pomper();
  const int avecBarre = Fenetre->ClientWidth();
  ASSERT_EQ(avecBarre, minimumAvecBarre + 16);
  const int zoneEntite = Fenetre->PanelServeurActif()->Width();

  Serveurs->SupprimerServeur(Entite(u"SW2"), false);
  essai_forms::Pomper();
  ASSERT_FALSE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), avecBarre - barre) << "held by the minimum the bar asked";
  EXPECT_EQ(Fenetre->Constraints().MinWidth(), minimumAvecBarre - barre);
  EXPECT_EQ(Fenetre->PanelServeurActif()->Width(), zoneEntite);

  EcrireFichierLocal({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  ASSERT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), avecBarre);
  EXPECT_EQ(Fenetre->Constraints().MinWidth(), minimumAvecBarre);
  EXPECT_EQ(Fenetre->PanelServeurActif()->Width(), zoneEntite);

  // Almost as wide as the work area without the bar: shown again, the bar
  // widens the window up to the work area, not past it.
  Serveurs->SupprimerServeur(Entite(u"SW2"), false);
  essai_forms::Pomper();
  ASSERT_FALSE(Fenetre->PanelListeServeurs()->Visible());
  const TRect zone = Fenetre->Monitor()->WorkareaRect();
  Fenetre->SetBounds(zone.Left + 20, Fenetre->Top(), zone.Width() - 40, Fenetre->Height());
  essai_forms::Pomper();
  EcrireFichierLocal({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  ASSERT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->Width(), zone.Width());
  EXPECT_GE(Fenetre->Left(), zone.Left);
  EXPECT_LE(Fenetre->Left() + Fenetre->Width(), zone.Right);
}

TEST_F(FormePrincipaleAdminServeurTest, AvecUneLargeurMinimaleLaFenetreGardeSaLargeur) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre(700);
  const int largeur = Fenetre->ClientWidth();
  EXPECT_FALSE(Fenetre->PanelListeServeurs()->Visible());
  EcrireFichierLocal({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), largeur);
}

// Shrunk by the window system (a user's drag, or a resize with no window
// manager to refuse it) to 400 x 300, the window keeps a size that shows the
// banner's button whole and the title buttons beside the menu bar, at 96 and
// 144 PPI; the window system is told that minimum.
TEST_F(FormePrincipaleAdminServeurTest, RetrecieLaFenetreGardeChaqueCommandeEnVue) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  RefPtr<TInstanciateurBandeauLargeEssai> bandeaux = New<TInstanciateurBandeauLargeEssai>();
  MontrerFenetre(0, bandeaux);
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW1"), 3, 3);
  essai_forms::Pomper();
  ASSERT_NE(bandeaux->Dernier, nullptr);
  ASSERT_EQ(Fenetre->Bandeau(), bandeaux->Dernier);
  Fenetre->AfficherBoutonVerrou(true);
  Fenetre->ArrangerBoutonsTitre();
  QWindow* fenetre = forms::qt::WindowOf(Fenetre.get());
  ASSERT_NE(fenetre, nullptr);
  // Whole inside the window's client area.
  auto dansLaFenetre = [&](TControl* AControle) {
    const TPoint o = Fenetre->ScreenToClient(AControle->ClientToScreen({0, 0}));
    return o.X >= 0 && o.Y >= 0 && o.X + AControle->Width() <= fenetre->width() &&
           o.Y + AControle->Height() <= fenetre->height();
  };
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    if (ppi != 96) Fenetre->ScaleForPPI(ppi);
    essai_forms::Pomper();
    fenetre->resize(400, 300);
    essai_forms::Pomper();
    EXPECT_GT(fenetre->width(), 400);
    EXPECT_EQ(fenetre->width(), Fenetre->ClientWidth()) << "the window and the form agree";
    EXPECT_EQ(fenetre->height(), Fenetre->ClientHeight());
    EXPECT_EQ(fenetre->minimumSize(), QSize(Fenetre->ClientWidth(), Fenetre->ClientHeight()))
        << "a window manager keeps it there";
    TBoutonActionBandeau* bouton = bandeaux->Dernier->Bouton;
    EXPECT_TRUE(dansLaFenetre(bouton));
    EXPECT_GE(bouton->Width(), bouton->LargeurIdeale()) << "its caption whole";
    TControl* boutons = Fenetre->BtnVerrou()->Parent();
    EXPECT_TRUE(dansLaFenetre(boutons));
    int finMenus = 0;
    for (int i = 0; i < Fenetre->MainToolBar()->ButtonCount(); ++i) {
      TControl* b = Fenetre->MainToolBar()->Buttons(i);
      if (b->Visible()) finMenus = std::max(finMenus, Fenetre->ScreenToClient(b->ClientToScreen({b->Width(), 0})).X);
    }
    EXPECT_GT(finMenus, 0);
    EXPECT_GE(Fenetre->ScreenToClient(boutons->ClientToScreen({0, 0})).X, finMenus)
        << "the title buttons do not cover the menu bar";
  }
}

// The piloting area's frame, right of the tab strip: 2 scaled pixels and one
// more, in the colour set's dark colour, on its left and top edges, at 96
// and 144 PPI.
TEST_F(FormePrincipaleAdminServeurTest, LeCadreDuPilotageALEpaisseurDeDeuxPixelsMisALEchellePlusUn) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  MontrerFenetre();
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW1"), 3, 3);
  essai_forms::Pomper();
  const TColor foncee = static_cast<TColor>(JeuxCouleurs().CouleurFoncee);
  const QColor attendue(GetRValue(foncee), GetGValue(foncee), GetBValue(foncee));
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    if (ppi != 96) Fenetre->ScaleForPPI(ppi);
    essai_forms::Pomper();
    const QImage image = qt::Capture(Fenetre.get());
    TNVSkinPanel* pilotage = Fenetre->PanelPilotageServeur();
    const TPoint o = Fenetre->ScreenToClient(pilotage->ClientToScreen({Fenetre->PanelBarreNavigation()->Width(), 0}));
    // Counted from the edge inwards, across the middle of each side.
    auto epaisseur = [&](int x, int y, int dx, int dy) {
      int n = 0;
      while (image.valid(x, y) && image.pixelColor(x, y) == attendue) {
        ++n;
        x += dx;
        y += dy;
      }
      return n;
    };
    const int attendu = MulDiv(2, ppi, 96) + 1;
    EXPECT_EQ(epaisseur(o.X, o.Y + pilotage->ClientHeight() / 2, 1, 0), attendu) << "left side";
    EXPECT_EQ(epaisseur(o.X + (pilotage->ClientWidth() - Fenetre->PanelBarreNavigation()->Width()) / 2, o.Y, 0, 1),
              attendu)
        << "top side";
  }
}

TEST_F(FormePrincipaleAdminServeurTest, UneRacineMontreLaBarreMemeAvecUnServeur) {
  CreerServeurs({{u"SW1", u"Pédagogie"}}, u"Serveurs administrés");
  MontrerFenetre();
  EXPECT_TRUE(Fenetre->PanelListeServeurs()->Visible());
  EXPECT_EQ(Fenetre->ClientWidth(), 900);
}

TEST_F(FormePrincipaleAdminServeurTest, RienAAdministrerAfficheLeProblemeDInstallation) {
  CreerServeurs({});
  MontrerFenetre();
  EXPECT_FALSE(Fenetre->LabelErreur()->Visible());
  Fenetre->ActualisationPeriodique();
  EXPECT_TRUE(Fenetre->LabelErreur()->Visible());
  const String attendu = Format(
      u"Un problème est survenu lors de l'installation.\r\n Veuillez arrêter tous les services windows %s avant de "
      u"relancer l'installation.",
      {Information->GetNomProduit()});
  EXPECT_EQ(Fenetre->LabelErreur()->Caption(), attendu);

  // With a server the message goes.
  EcrireFichierLocal({{u"SW1", u"Pédagogie"}});
  Serveurs->Recharger(false);
  essai_forms::Pomper();
  Fenetre->ActualisationPeriodique();
  EXPECT_FALSE(Fenetre->LabelErreur()->Visible());
}

TEST_F(FormePrincipaleAdminServeurTest, UneSeuleActualisationDeLaBarreEnAttente) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}}, u"Serveurs administrés");
  MontrerFenetre();
  essai_forms::Pomper();
  Traitements->Vider();
  for (int i = 0; i < 15; ++i) {
    Fenetre->GestionEntiteActive()->Actualiser(u"SW1");
    Fenetre->GestionEntiteActive()->Actualiser(u"sw2");
    Fenetre->ActualisationPeriodique();
  }
  int executes = 0;
  while (Traitements->Contient(kIdTraitementDiffActualisationBarre) && executes < 40) {
    Traitements->ExecuterProchain(true);
    ++executes;
  }
  EXPECT_EQ(executes, 1);
}

TEST_F(FormePrincipaleAdminServeurTest, UnClicSurUneTuileRendSonServeurActifAvecSesOnglets) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  MontrerFenetre();
  TBarreServeursAdministrables* barre = Fenetre->Barre();
  ASSERT_NE(barre->Tuile(u"SW1"), nullptr);
  essai_forms::Cliquer(barre->Tuile(u"SW1"), 3, 3);
  essai_forms::Pomper();
  EXPECT_TRUE(barre->Tuile(u"SW1")->Selectionne());
  EXPECT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW1"));
  affichage::TCollectionAffichage* onglets = TAffichagesEntiteAS::CollectionDe(Entite(u"SW1"));
  ASSERT_NE(onglets, nullptr);
  EXPECT_EQ(Fenetre->OngletsAS()->Collection(), onglets);

  essai_forms::Cliquer(barre->Tuile(u"SW2"), 3, 3);
  essai_forms::Pomper();
  EXPECT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW2"));
  EXPECT_EQ(Fenetre->OngletsAS()->Collection(), TAffichagesEntiteAS::CollectionDe(Entite(u"SW2")));
  EXPECT_EQ(Fenetre->Caption(), Entite(u"SW2")->GetLibelleVersion());
  // The title the window system shows follows too, not only the form's;
  // without an active entity it is the application's again.
  QWindow* fenetre = forms::qt::WindowOf(Fenetre.get());
  ASSERT_NE(fenetre, nullptr);
  EXPECT_EQ(fenetre->title().toStdU16String(), std::u16string(Entite(u"SW2")->GetLibelleVersion()));
  Fenetre->GestionEntiteActive()->SurChangementServeurActif(Entite(u"SW2"), nullptr, false);
  essai_forms::Pomper();
  ASSERT_NE(Fenetre->Caption(), Entite(u"SW2")->GetLibelleVersion());
  EXPECT_EQ(fenetre->title().toStdU16String(), std::u16string(Fenetre->Caption()));
}

TEST_F(FormePrincipaleAdminServeurTest, LaSuppressionDuServeurActifLeRetireDeLaFenetre) {
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}, {u"SW3", u"Internat"}});
  MontrerFenetre();
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW3"), 3, 3);
  essai_forms::Pomper();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW3"));
  TGestionServeurAdministreSignale* supprime = Entite(u"SW3");
  Serveurs->SupprimerServeur(supprime, false);
  essai_forms::Pomper();
  TEntiteAdministrable* active = Fenetre->GestionEntiteActive()->EntiteActive();
  EXPECT_NE(active, nullptr) << "la barre choisit la première tuile";
  EXPECT_EQ(active, Entite(u"SW2"));
  EXPECT_EQ(Fenetre->OngletsAS()->Collection(), TAffichagesEntiteAS::CollectionDe(Entite(u"SW2")));
  EXPECT_TRUE(Fenetre->PanelListeServeurs()->Visible()) << "deux serveurs restent";
}

TEST_F(FormePrincipaleAdminServeurTest, LeMenuFichierEtConfiguration) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  ASSERT_EQ(Fenetre->MainToolBar()->Menu(), Fenetre->MainMenu());
  const auto items = Fenetre->MainMenu()->ShownItems();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0]->Caption(), u"Fichier");
  EXPECT_EQ(items[1]->Caption(), u"Configuration");
  EXPECT_EQ(Fenetre->CmdQuitter()->Caption(), u"Quitter");
}

TEST_F(FormePrincipaleAdminServeurTest, FermerPendantUneSaisieLaValideEtGardeLaFenetre) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  bool enSaisie = true;
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([&enSaisie] { return enSaisie; });
  Fenetre->Close();
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->Visible());
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
  enSaisie = false;
  Fenetre->Close();
  essai_forms::Pomper();
  EXPECT_FALSE(Fenetre->Visible());
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
}

TEST_F(FormePrincipaleAdminServeurTest, LExceptionDeTestDuMenuInterne) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  ASSERT_NE(Fenetre->CmdDeclencherException(), nullptr);
  try {
    Fenetre->CmdDeclencherException()->OnClick(Fenetre->CmdDeclencherException());
    FAIL() << "pas d'exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Exception de test du rapport d'erreur (MenuNorvane)");
  }
}

TEST(FormePrincipaleAdminServeurMaker, InitialiserConsoleEnregistreLaFenetre) {
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
  InitialiserConsole();
  EXPECT_NE(FabriqueFormePrincipaleAdminServeur(), nullptr);
  FinaliserConsole();
  EXPECT_EQ(FabriqueFormePrincipaleAdminServeur(), nullptr);

  // Another maker registered first keeps its place, and stays after the end.
  class TAutreFabrique : public TFabriqueFormePrincipaleAdminServeur {
   public:
    TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur&) override { return nullptr; }
    void InitialiserPersonnalisation(TCustomForm*, bool, const TypePersonnalisationAffichage&,
                                     const TypePersonnalisationInstanciationServeursAdministres&,
                                     const TypePersonnalisationInstanciateurServeurs&) override {}
  } autre;
  EnregistrerFabriqueFormePrincipaleAdminServeur(&autre);
  InitialiserConsole();
  EXPECT_EQ(FabriqueFormePrincipaleAdminServeur(), &autre);
  FinaliserConsole();
  EXPECT_EQ(FabriqueFormePrincipaleAdminServeur(), &autre);
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
}

class CapturesFormePrincipale : public FormePrincipaleAdminServeurTest {
 protected:
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_images::RessourcesEssai ressources({PngFenetre(u"IconeServeurBarre", IconeFenetre(QColor(0, 120, 215)))});
    PublierCacheImages();
    CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
    MontrerFenetre();
    essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW1"), 3, 3);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Fenetre.get()), ANom + "-96"));
    TNVCustomHTMLViewer* explication = Fenetre->NVHtmlViewer();
    ASSERT_TRUE(explication->Visible());
    const int hauteur96 = explication->Height();
    // The window is not the application's main form here: its explanation follows its own density.
    ASSERT_NE(forms::Application()->MainForm(), Fenetre.get());
    Fenetre->ScaleForPPI(144);
    essai_forms::Pomper();
    // Laid out the same at 1.5 times the size, its lines as many and 1.5 times as high.
    EXPECT_NEAR(explication->Height(), hauteur96 * 3 / 2, 3) << hauteur96;
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Fenetre.get()), ANom + "-144"));
  }
};

TEST_F(CapturesFormePrincipale, Claire) { Capturer(false, "fenetre-principale-claire"); }

TEST_F(CapturesFormePrincipale, Sombre) { Capturer(true, "fenetre-principale-sombre"); }

}  // namespace essai_barre
