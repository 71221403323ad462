// The console's main window beside its lock and its title strip: the real
// lock of the screens over the set's entities (its button, its picture over
// the content, the start button on it, the frame going while locked and an
// edit in progress putting the rest off to the main loop); the internal-use
// menu; the login of a server added that already answers, asked under its
// tile; the distribution country's flag; the product's picture; the shield
// on "Ajouter un serveur"; the icon in the notification area; the option that
// forces the bar; the "Ajouter un serveur" dialog for a remote server;
// screenshots of the locked window at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "application/settings/OptionsAdminServeur.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/main/FormePrincipaleAdminServeur.h"
#include "console/main/VerrouillageConsole.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/edits/I_Saisies.h"
#include "controls/titles/NVPanelTitre.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/administration/I_ServiceControleServeurEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/console/main/BarreServeursEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/drawing/images/EssaiImages.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace essai_barre {

namespace {

TypeRessource Png(StringView ANom, const QImage& AImage) {
  return TypeRessource{u"RCDATA", String(ANom), 0, essai_images::Enregistrer(AImage, "PNG")};
}

// One of the program's own pictures, as the build puts it in its resources.
TypeRessource PngProgramme(StringView ANom) {
  // This file is tests/console/main/ in the source tree.
  const std::filesystem::path images = std::filesystem::path(__FILE__).parent_path() / "../../../resources/images";
  QFile f(QString::fromStdString(images.string()) + QStringLiteral("/") + qt::QStr(ANom) + QStringLiteral(".png"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  const QByteArray octets = f.readAll();
  return TypeRessource{u"RCDATA", String(ANom), 0, TOctets(octets.begin(), octets.end())};
}

// A plain picture of that size: a rounded block with a padlock's shape.
QImage Image(int ALargeur, int AHauteur, QColor ACouleur) {
  QImage image(ALargeur, AHauteur, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ACouleur);
  p.drawRoundedRect(QRectF(2, 2, ALargeur - 4, AHauteur - 4), 8, 8);
  p.setBrush(Qt::white);
  const double cx = ALargeur / 2.0, cy = AHauteur / 2.0, t = std::min(ALargeur, AHauteur) / 4.0;
  p.drawRoundedRect(QRectF(cx - t, cy - t / 4, 2 * t, 1.4 * t), 3, 3);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, std::max(2.0, t / 4)));
  p.drawArc(QRectF(cx - 0.65 * t, cy - 1.1 * t, 1.3 * t, 1.6 * t), 0, 180 * 16);
  return image;
}

// The console lock the entities are given: the console's, made after them.
class TVerrouRenvoye : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentification> {
 public:
  TVerrouRenvoye() : TAvecInterfaces(true) {}
  void SetVerrouille(bool AVerrouille) override {
    if (Cible) Cible->SetVerrouille(AVerrouille);
  }
  void AppliquerVerrouille(bool AVerrouille) override {
    if (Cible) Cible->AppliquerVerrouille(AVerrouille);
  }
  RefPtr<IVerrouillageAdministrationAuthentification> Cible;
};

}  // namespace

class FenetrePrincipaleVerrouTest : public BarreServeursEssai {
 protected:
  void TearDown() override {
    Renvoi = nullptr;
    Fenetre.reset();
    VerrouConsole = nullptr;
    VerrouIU = nullptr;
    VerrouAS = nullptr;
    OptionsAdminServeur.ForcerVisibiliteBarre = false;
    TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
    BarreServeursEssai::TearDown();
  }

  // The screens' lock over the set's entities, as the console makes it.
  void CreerVerrou() {
    VerrouAS = New<TVerrouillageAdminAS>(Serveurs->SourceVerrouillage().get());
    VerrouIU = New<TVerrouillageAdminIU>(static_cast<IOperationsVerrouillageAdmin*>(VerrouAS.get()),
                                         static_cast<IPersistanceParametresApplicatif*>(PersistanceListe.get()),
                                         nullptr);
    VerrouConsole = New<TVerrouillageAdministrationAuthentificationConsole>(
        RefPtr<IVerrouillageAdministrationAuthentificationIU>(
            static_cast<IVerrouillageAdministrationAuthentificationIU*>(VerrouIU.get())),
        RefPtr<IVerrouillageAdminAS>(static_cast<IVerrouillageAdminAS*>(VerrouAS.get())),
        RefPtr<IOperationsVerrouillageAdmin>(static_cast<IOperationsVerrouillageAdmin*>(VerrouAS.get())));
  }

  TFormePrincipaleAdminServeur* MontrerFenetre(const TypePersonnalisationAffichage* AAffichage = nullptr,
                                               bool ADistance = false,
                                               RefPtr<IInformationApplication> AInformation = nullptr) {
    TypeDependancesFormePrincipaleAdminServeur d;
    d.GestionTraitementDiffere = Traitements;
    d.GestionServeurs = Serveurs;
    d.InformationApplication = AInformation ? AInformation : Information;
    d.Attente = Attente;
    d.ListeServeursADistance = Liste;
    if (VerrouConsole)
      d.Verrouillage = RefPtr<IVerrouillageAdministrationAuthentification>(
          static_cast<IVerrouillageAdministrationAuthentification*>(VerrouConsole.get()));
    TFormePrincipaleAdminServeur::DefinirDependances(d);
    Fenetre = std::make_unique<TFormePrincipaleAdminServeur>(nullptr);
    TFormePrincipaleAdminServeur::DefinirDependances({});
    TypePersonnalisationAffichage affichage;
    if (AAffichage) {
      affichage = *AAffichage;
    } else {
      affichage.Init();
    }
    affichage.JeuxCouleursAffichage = JeuxCouleurs();
    affichage.CouleurFond = kCouleurFond;
    Fenetre->InitialiserPersonnalisation(ADistance, affichage, {}, {});
    Fenetre->SetPosition(poDesigned);
    Fenetre->SetBounds(40, 40, 900, 560);
    Fenetre->Show();
    essai_forms::Pomper();
    return Fenetre.get();
  }

  // Serves the connections, the window's events and the treatments until
  // `AFin` holds; false when it did not within `ADelai` ms.
  bool Servir(const std::function<bool()>& AFin, int64_t ADelai = 30000) {
    return nvtest::AttendreServices(
        Attente.get(),
        [&] {
          essai_forms::Pomper();
          while (Traitements->EnAttente()) Traitements->ExecuterProchain(true);
          return AFin();
        },
        ADelai);
  }

  // Two servers, the first in service and made active by a click on its tile.
  void ActiverPremierServeur() {
    Entite(u"SW1")->ChangerEtat(kEtatEnService);
    essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW1"), 3, 3);
    essai_forms::Pomper();
    ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW1"));
  }

  // The entities are given the console's own lock, as the console does: a
  // forwarder, pointed at the console's lock by RenvoyerAuVerrouConsole once
  // that lock is made (after the servers are read).
  void FabriqueAvecVerrouRenvoye() {
    Renvoi = New<TVerrouRenvoye>();
    Fabrique = New<TFabriqueBarreEssai>(Information, RefPtr<IVerrouillageAdministrationAuthentification>(Renvoi.get()),
                                        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
                                        RefPtr<IAttente>(Attente.get()));
  }

  void RenvoyerAuVerrouConsole() {
    Renvoi->Cible = RefPtr<IVerrouillageAdministrationAuthentification>(
        static_cast<IVerrouillageAdministrationAuthentification*>(VerrouConsole.get()));
  }

  // Two servers given the console's own lock, both in service, the window
  // shown with the lock's display and the first server active.
  void MontrerDeuxServeursAuVerrouConsole() {
    FabriqueAvecVerrouRenvoye();
    CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}}, u"Liste des serveurs");
    CreerVerrou();
    RenvoyerAuVerrouConsole();
    const TypePersonnalisationAffichage affichage = AffichageVerrou();
    MontrerFenetre(&affichage);
    Entite(u"SW2")->ChangerEtat(kEtatEnService);
    ActiverPremierServeur();
  }

  // The main loop and every deferred treatment waiting, until none waits.
  void PomperTraitements() {
    essai_forms::Pomper();
    while (Traitements->EnAttente()) Traitements->ExecuterProchain(true);
    essai_forms::Pomper();
  }

  static TypePersonnalisationAffichage AffichageVerrou() {
    TypePersonnalisationAffichage affichage;
    affichage.Init();
    affichage.NomImageVerrouillage = u"AccueilTSServiceWeb";
    affichage.StrechImageVerrouillage = false;
    affichage.NomImageBoutonDemarrer = u"BoutonDemarrerEssai";
    affichage.IdentifiantMFicheDemarrer = u"FICHE-DEMARRER";
    return affichage;
  }

  static std::vector<TypeRessource> RessourcesVerrou() {
    return {PngProgramme(u"AccueilTSServiceWeb"), PngProgramme(u"DiodeVerte"), PngProgramme(u"DiodeRouge"),
            Png(u"BoutonDemarrerEssai", Image(48, 32, QColor(0x3a, 0x9a, 0x48))),
            Png(u"IconeServeurBarre", Image(48, 48, QColor(0, 120, 215)))};
  }

  RefPtr<TVerrouRenvoye> Renvoi;
  RefPtr<TVerrouillageAdminAS> VerrouAS;
  RefPtr<TVerrouillageAdminIU> VerrouIU;
  RefPtr<TVerrouillageAdministrationAuthentificationConsole> VerrouConsole;
  std::unique_ptr<TFormePrincipaleAdminServeur> Fenetre;
};

TEST_F(FenetrePrincipaleVerrouTest, LeBoutonVerrouilleEtLImageCouvreLeContenu) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  CreerVerrou();
  const TypePersonnalisationAffichage affichage = AffichageVerrou();
  MontrerFenetre(&affichage);
  ActiverPremierServeur();
  TNVFlatBoutonImage* bouton = Fenetre->BtnVerrou();
  ASSERT_TRUE(bouton->Visible()) << "le serveur actif montre le verrou";
  EXPECT_TRUE(bouton->IsDown()) << "déverrouillé : bouton enfoncé";
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_FALSE(Fenetre->BoutonDemarrer()->Visible());

  // A click locks the console: the picture covers the content, the start
  // button on it, the frame gone.
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  essai_forms::Pomper();
  EXPECT_TRUE(VerrouIU->EstVerrouille());
  EXPECT_TRUE(Entite(u"SW1")->Verrouille());
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_EQ(Fenetre->ImageVerrouillage()->Picture().Width(), 240) << "l'image de la personnalisation";
  EXPECT_TRUE(Fenetre->BoutonDemarrer()->Visible());
  EXPECT_EQ(Fenetre->SkinPanelArrondi()->Align(), alClient);
  EXPECT_FALSE(Fenetre->NVHtmlViewer()->Visible());
  EXPECT_EQ(Fenetre->GestionEntiteActive()->FrameOnglet(), nullptr);
  EXPECT_FALSE(bouton->IsDown()) << "verrouillé : bouton relevé";
  // The start button sits 20 pixels from the right and bottom edges.
  const TRect panneau = Fenetre->SkinPanelArrondi()->ClientRect();
  EXPECT_EQ(panneau.Right - Fenetre->BoutonDemarrer()->Left() - Fenetre->BoutonDemarrer()->Width(), 20);
  EXPECT_EQ(panneau.Bottom - Fenetre->BoutonDemarrer()->Top() - Fenetre->BoutonDemarrer()->Height(), 20);

  // A click while locked asks the active server to unlock: it lets the
  // console in without a login here (it offers no authentication), and the
  // window follows though the lock itself says nothing.
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  essai_forms::Pomper();
  EXPECT_FALSE(VerrouIU->EstVerrouille());
  EXPECT_FALSE(Entite(u"SW1")->Verrouille());
  EXPECT_TRUE(bouton->IsDown());
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_FALSE(Fenetre->BoutonDemarrer()->Visible());
  EXPECT_EQ(Fenetre->SkinPanelArrondi()->Align(), alNone);

  // Locked and unlocked through the lock: the picture comes and goes.
  VerrouIU->SetVerrouille(true);
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_FALSE(bouton->IsDown());
  VerrouIU->SetVerrouille(false);
  essai_forms::Pomper();
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_TRUE(bouton->IsDown());
}

// The padlock is the console's: its click locks every entity, and another
// tile chosen afterwards shows its content locked too, the padlock closed.
TEST_F(FenetrePrincipaleVerrouTest, LeCadenasVerrouilleToutesLesTuiles) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  MontrerDeuxServeursAuVerrouConsole();
  TEntiteAdministrable* racine = Serveurs->GetEntiteRacine();
  ASSERT_NE(racine, nullptr);
  ASSERT_FALSE(Entite(u"SW1")->Verrouille());
  ASSERT_FALSE(Entite(u"SW2")->Verrouille());
  TNVFlatBoutonImage* bouton = Fenetre->BtnVerrou();
  ASSERT_TRUE(bouton->Visible());

  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  PomperTraitements();
  EXPECT_TRUE(Entite(u"SW1")->Verrouille());
  EXPECT_TRUE(Entite(u"SW2")->Verrouille()) << "le cadenas ne ferme pas que la tuile affichée";
  EXPECT_TRUE(racine->Verrouille()) << "le cadenas ne ferme pas que la tuile affichée";

  // The root tile chosen: its content is under the lock picture, no frame to edit.
  essai_forms::Cliquer(Fenetre->Barre()->TuileRacine(), 3, 3);
  PomperTraitements();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), racine);
  EXPECT_TRUE(racine->Verrouille());
  EXPECT_TRUE(VerrouIU->EstVerrouille());
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_EQ(Fenetre->GestionEntiteActive()->FrameOnglet(), nullptr);
  EXPECT_FALSE(bouton->IsDown()) << "cadenas fermé";

  // A server chosen asks its unlock; this one lets the console in without a
  // login: its content shows and the padlock opens with it.
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW2"), 3, 3);
  PomperTraitements();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW2"));
  EXPECT_FALSE(Entite(u"SW2")->Verrouille());
  EXPECT_FALSE(VerrouIU->EstVerrouille());
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible()) << "l'image du verrou sur une console ouverte";
  EXPECT_TRUE(bouton->IsDown()) << "cadenas fermé sur une console ouverte";
}

// A root tile with no login to ask (the controller's client not connected),
// locked with the console: chosen, it stays locked (it opened at once, with
// nothing asked); a login on a server's tile shown opens it with the
// console; a server that goes (unlocked without a login) does not.
TEST_F(FenetrePrincipaleVerrouTest, UneTuileSansLoginResteVerrouilleeJusquAUnLogin) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  MontrerDeuxServeursAuVerrouConsole();
  auto* racine = dynamic_cast<TEntiteRacineBarreEssai*>(Serveurs->GetEntiteRacine());
  ASSERT_NE(racine, nullptr);
  racine->SansLogin = true;
  // A few passes of the main loop and of the deferred treatments (some wait
  // for a login this test does not give).
  auto pomper = [&] {
    for (int i = 0; i < 5; ++i) {
      essai_forms::Pomper();
      Traitements->ExecuterProchain(true);
      Traitements->ExecuterProchain(false);
    }
    essai_forms::Pomper();
  };
  TNVFlatBoutonImage* bouton = Fenetre->BtnVerrou();

  // Locked, the root chosen: still locked, the picture over it, the padlock
  // shown closed; a server chosen then opens by its login (this one asks
  // none), and the root with it.
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  pomper();
  ASSERT_TRUE(racine->Verrouille());
  essai_forms::Cliquer(Fenetre->Barre()->TuileRacine(), 3, 3);
  pomper();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), racine);
  EXPECT_TRUE(racine->Verrouille());
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_TRUE(bouton->Visible());
  EXPECT_FALSE(bouton->IsDown());
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW2"), 3, 3);
  pomper();
  ASSERT_FALSE(Entite(u"SW2")->Verrouille());
  EXPECT_FALSE(racine->Verrouille()) << "le login du serveur n'a pas ouvert la tuile sans login";

  // Locked again on that server, which then goes: unlocked without a login,
  // it opens nothing else.
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  pomper();
  ASSERT_TRUE(racine->Verrouille());
  ASSERT_TRUE(Entite(u"SW2")->Verrouille());
  Entite(u"SW2")->ChangerEtat(kEtatInaccessible);
  pomper();
  VerrouAS->VerrouillerEntite(Entite(u"SW2"), false);
  pomper();
  EXPECT_TRUE(racine->Verrouille()) << "un serveur perdu a ouvert la tuile sans login";
}

// The lock picture is the shown tile's: the console locked on a server, a
// tile that is not locked chosen next (a controller client disconnected in
// the meantime has nothing left to lock, and no lock is told of it) shows its
// content without the picture (nor the start button on it), laid out with
// its margins as an open console shows it. A locked tile chosen shows the
// picture: LeCadenasVerrouilleToutesLesTuiles.
TEST_F(FenetrePrincipaleVerrouTest, UneTuileNonVerrouilleeNeGardePasLImageDuVerrou) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  CreerVerrou();
  const TypePersonnalisationAffichage affichage = AffichageVerrou();
  MontrerFenetre(&affichage);
  Entite(u"SW2")->ChangerEtat(kEtatEnService);
  ActiverPremierServeur();
  const bool margesOuverte = Fenetre->ScrollBoxContainer()->AlignWithMargins();
  TNVFlatBoutonImage* bouton = Fenetre->BtnVerrou();
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  PomperTraitements();
  ASSERT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  ASSERT_TRUE(Entite(u"SW2")->Verrouille());
  Entite(u"SW2")->SetVerrouille(false);

  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW2"), 3, 3);
  PomperTraitements();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW2"));
  EXPECT_FALSE(VerrouIU->EstVerrouille());
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible()) << "l'image du verrou de l'autre tuile";
  EXPECT_FALSE(Fenetre->BoutonDemarrer()->Visible());
  EXPECT_EQ(Fenetre->ScrollBoxContainer()->AlignWithMargins(), margesOuverte);
  EXPECT_EQ(Fenetre->SkinPanelArrondi()->Align(), alNone);
  EXPECT_TRUE(bouton->IsDown()) << "cadenas ouvert";
}

// A server that refuses the login three times: the entity stays locked and
// the window says so (the lock picture over the content, the padlock
// closed) instead of an empty panel; the padlock asks the login again. The
// server answers before its tile is chosen (the login is asked as soon as
// the active entity has changed) or after (asked once it answers). The
// root entity, open before, stays open: the refusals lock the server chosen.
class TroisLoginsRefuses : public FenetrePrincipaleVerrouTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TroisLoginsRefuses, MontrentLeVerrouEtLeCadenasRedemande) {
  const bool connecteAvantLeChoix = GetParam();
  // The test server offers its control service too: the console knows it.
  RecenserInterfaceDistante<IServiceControleServeurEssai>();
  nvtest::TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  essai_controls::ApparenceCapture apparence(false);
  std::vector<TypeRessource> images = RessourcesVerrou();
  images.push_back(Png(u"IconeRacineBarre", Image(48, 48, QColor(0x80, 0x50, 0xa0))));
  essai_images::RessourcesEssai ressources(images);
  essai_police::ChargerPoliceArdelFontEssai();
  PublierCacheImages();
  FabriqueAvecVerrouRenvoye();
  // The lock is made before the servers are read, as the console does: they
  // start locked.
  CreerServeurs({{u"SW1", u"Pédagogie", serveur.Tube(), serveur.Guid()}, {u"SW2", u"Administration"}},
                u"Liste des serveurs", [&] { CreerVerrou(); });
  RenvoyerAuVerrouConsole();
  const TypePersonnalisationAffichage affichage = AffichageVerrou();
  MontrerFenetre(&affichage);
  TEntiteBarreEssai* entite = Entite(u"SW1");
  TEntiteAdministrable* racine = Serveurs->GetEntiteRacine();
  essai_forms::Cliquer(Fenetre->Barre()->TuileRacine(), 3, 3);
  essai_forms::Pomper();
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), racine);
  VerrouIU->SetVerrouille(false);
  ASSERT_FALSE(racine->Verrouille());
  if (connecteAvantLeChoix) ASSERT_TRUE(Servir([&] { return entite->EstConnecte(); }));

  // Chosen, its login is asked once it answers: three wrong passwords.
  Ecrans->Saisies = {{u"admin", u"faux1"}, {u"admin", u"faux2"}, {u"admin", u"faux3"}};
  essai_forms::Cliquer(Fenetre->Barre()->Tuile(u"SW1"), 3, 3);
  ASSERT_TRUE(Servir([&] { return Ecrans->DemandesLogin >= 3; }))
      << Ecrans->DemandesLogin << (entite->EstConnecte() ? " connecté " : " non connecté ")
      << ToUtf8(entite->DerniereErreur());
  Servir([] { return false; }, 300);  // what follows the refusals, and no fourth login
  ASSERT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), entite);
  EXPECT_EQ(Ecrans->DemandesLogin, 3);
  EXPECT_TRUE(entite->Verrouille());
  EXPECT_FALSE(racine->Verrouille()) << "les refus ne ferment que le serveur choisi";
  EXPECT_TRUE(VerrouIU->EstVerrouille());
  TNVFlatBoutonImage* bouton = Fenetre->BtnVerrou();
  ASSERT_TRUE(bouton->Visible()) << "le moyen de se connecter à nouveau";
  EXPECT_FALSE(bouton->IsDown()) << "cadenas fermé";
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible()) << "l'image du verrou, pas un panneau vide";
  EXPECT_TRUE(Fenetre->BoutonDemarrer()->Visible());
  EXPECT_EQ(Fenetre->SkinPanelArrondi()->Align(), alClient);
  EXPECT_FALSE(Fenetre->NVHtmlViewer()->Visible());
  EXPECT_EQ(Fenetre->GestionEntiteActive()->FrameOnglet(), nullptr);
  if (connecteAvantLeChoix)
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Fenetre.get()), "fenetre-principale-logins-refuses-96"));

  // The padlock asks the login again; the right one opens.
  Ecrans->Saisies = {{u"admin", u"admin"}};
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  essai_forms::Pomper();
  EXPECT_EQ(Ecrans->DemandesLogin, 4);
  EXPECT_FALSE(entite->Verrouille());
  EXPECT_FALSE(VerrouIU->EstVerrouille());
  EXPECT_TRUE(bouton->IsDown());
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible());
}

INSTANTIATE_TEST_SUITE_P(FenetrePrincipaleVerrouTest, TroisLoginsRefuses, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return AInfo.param ? "ConnecteAvantLeChoix" : "ConnecteApresLeChoix";
                         });

// A server added that already answers when the bar hears of it (its entity
// connected while it was made: the console's wait serves the connections,
// and a loaded machine lets them through then): its login is asked with its
// tile in the bar, laid out under the root tile, chosen, as a person sees
// the bar under the login box.
TEST_F(FenetrePrincipaleVerrouTest, LeLoginDUnServeurAjouteQuiRepondDejaMontreSaTuile) {
  RecenserInterfaceDistante<IServiceControleServeurEssai>();
  nvtest::TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  PublierCacheImages();
  CreerServeurs({{u"SW2", u"Administration"}}, u"Liste des serveurs");
  MontrerFenetre();
  TBarreServeursAdministrables* barre = Fenetre->Barre();
  TControleInstanciateurServeur* racine = barre->TuileRacine();
  ASSERT_NE(racine, nullptr);
  Fabrique->ApresCreation = [this](TEntiteBarreEssai* AEntite) {
    ASSERT_TRUE(nvtest::AttendreServices(Attente.get(), [&] {
      essai_forms::Pomper();
      return AEntite->EstConnecte();
    }));
  };
  bool vu = false;
  Ecrans->Saisies = {{u"admin", u"admin"}};
  Ecrans->PendantLogin = [&] {
    vu = true;
    TControleServeurAdministrable* tuile = barre->Tuile(u"SW1");
    ASSERT_NE(tuile, nullptr) << "pas de tuile pour le serveur ajouté";
    EXPECT_EQ(Fenetre->GestionEntiteActive()->EntiteActive(), Entite(u"SW1"));
    EXPECT_TRUE(tuile->Visible()) << "la tuile du serveur ajouté n'est pas affichée pendant son login";
    EXPECT_TRUE(tuile->Selectionne());
    EXPECT_GE(tuile->Top(), racine->Top() + racine->Height());
    EXPECT_LE(tuile->Top() + tuile->Height(), barre->Height());
    const QImage image = qt::Capture(barre);
    EXPECT_EQ(QColor(image.pixel(tuile->Left() + 2, tuile->Top() + 2)), qt::MapColor(kCouleurFond))
        << "la barre ne montre pas la tuile choisie";
  };
  EcrireFichierLocal({{u"SW2", u"Administration"}, {u"SW1", u"Pédagogie", serveur.Tube(), serveur.Guid()}});
  Serveurs->Recharger(false);
  ASSERT_TRUE(Servir([&] { return Ecrans->DemandesLogin >= 1; }));
  EXPECT_TRUE(vu);
  EXPECT_EQ(Ecrans->DemandesLogin, 1);
  EXPECT_FALSE(Entite(u"SW1")->Verrouille());
  Ecrans->PendantLogin = nullptr;
  Fabrique->ApresCreation = nullptr;
}

TEST_F(FenetrePrincipaleVerrouTest, SansBoutonVerrouNiIdentifiantLImageSeuleOuRien) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  CreerVerrou();
  TypePersonnalisationAffichage affichage = AffichageVerrou();
  affichage.IdentifiantMFicheDemarrer.clear();
  MontrerFenetre(&affichage);
  ActiverPremierServeur();
  VerrouIU->SetVerrouille(true);
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
  EXPECT_FALSE(Fenetre->BoutonDemarrer()->Visible()) << "pas de fiche : pas de bouton";
  VerrouIU->SetVerrouille(false);
  essai_forms::Pomper();

  // An entity that shows no lock button (unreachable) leaves the picture
  // forced hidden.
  Entite(u"SW1")->ChangerEtat(kEtatInaccessible);
  for (int i = 0; i < 10 && Fenetre->BtnVerrou()->Visible(); ++i) {
    essai_forms::Pomper();
    Traitements->ExecuterProchain(false);
  }
  ASSERT_FALSE(Fenetre->BtnVerrou()->Visible());
  VerrouIU->SetVerrouille(true);
  essai_forms::Pomper();
  EXPECT_TRUE(VerrouIU->EstVerrouille());
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible());
}

TEST_F(FenetrePrincipaleVerrouTest, UneSaisieEnCoursEstAbandonneeEtLaSuiteAttendLaBoucle) {
  essai_images::RessourcesEssai ressources(RessourcesVerrou());
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  CreerVerrou();
  const TypePersonnalisationAffichage affichage = AffichageVerrou();
  MontrerFenetre(&affichage);
  ActiverPremierServeur();
  Traitements->Vider();
  bool enSaisie = true;
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([&enSaisie] { return enSaisie; });
  VerrouIU->SetVerrouille(true);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
  EXPECT_FALSE(Fenetre->ImageVerrouillage()->Visible()) << "pas pendant la saisie";
  enSaisie = false;
  int executes = 0;
  while (Traitements->EnAttente() && executes < 20) {
    Traitements->ExecuterProchain(true);
    ++executes;
  }
  EXPECT_TRUE(Fenetre->ImageVerrouillage()->Visible());
}

TEST_F(FenetrePrincipaleVerrouTest, LeMenuInterneEtSesCommandesDeServeur) {
  CreerServeurs({});
  MontrerFenetre();
  TMenuItem* menu = Fenetre->MenuNorvane1();
  EXPECT_EQ(menu->Caption(), u"MenuNorvane");
  std::vector<String> libelles;
  for (int i = 0; i < menu->Count(); ++i) libelles.push_back(menu->Items(i)->Caption());
  EXPECT_EQ(libelles, (std::vector<String>{u"Options debug AdminServeur", u"Options debug Serveur",
                                           u"Explorer Options debug Serveur", u"-", u"Déclencher une exception",
                                           u"Déclencher une exception sur le service"}));
  EXPECT_TRUE(Fenetre->CmdOptionsDebugServeur()->Visible());
  EXPECT_TRUE(Fenetre->ExplorerOptionsdebugServeur()->Visible());

  // The command on the service waits for an active entity (idle refresh).
  auto* service = static_cast<IServiceNorvane*>(Fenetre.get());
  service->Executer();
  EXPECT_FALSE(Fenetre->CmdDeclencherExceptionServeur()->Enabled()) << "aucune entité active";
  Fenetre.reset();
  Liberer();
  CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
  MontrerFenetre();
  ActiverPremierServeur();
  service = static_cast<IServiceNorvane*>(Fenetre.get());
  service->Executer();
  EXPECT_TRUE(Fenetre->CmdDeclencherExceptionServeur()->Enabled());
  Fenetre.reset();

  // Remote: no server options on this machine.
  MontrerFenetre(nullptr, true);
  EXPECT_FALSE(Fenetre->CmdOptionsDebugServeur()->Visible());
  EXPECT_FALSE(Fenetre->ExplorerOptionsdebugServeur()->Visible());
  EXPECT_TRUE(Fenetre->CmdOptionsdebug()->Visible());
}

TEST_F(FenetrePrincipaleVerrouTest, LeDrapeauDuPaysDeDistribution) {
  essai_images::RessourcesEssai ressources({Png(u"flagIT", Image(24, 16, QColor(0, 140, 69)))});
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  struct Cas {
    TypePaysDistribution pays;
    bool visible;
  };
  // France shows none; Italy its flag; Morocco has no picture here: hidden.
  for (const Cas& c : {Cas{FRANCE, false}, Cas{ITALIE, true}, Cas{MAROC, false}}) {
    MontrerFenetre(nullptr, false, nvtest::InformationConsoleEssai(kVersionConsoleBarre, c.pays));
    EXPECT_EQ(Fenetre->ImageDrapeau()->Visible(), c.visible) << static_cast<int>(c.pays);
    if (c.visible) {
      EXPECT_EQ(Fenetre->ImageDrapeau()->Picture().Width(), 24);
      EXPECT_EQ(Fenetre->ImageDrapeau()->Parent(), Fenetre->PanelBoutons());
    }
    Fenetre.reset();
  }
}

TEST_F(FenetrePrincipaleVerrouTest, LImageDuProduitPrendSaHauteur) {
  essai_images::RessourcesEssai ressources({Png(u"ProduitEssai", Image(180, 44, QColor(0x8c, 0x6a, 0x4b)))});
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  TypePersonnalisationAffichage affichage;
  affichage.Init();
  affichage.NomImageProduit = u"ProduitEssai";
  MontrerFenetre(&affichage);
  EXPECT_EQ(Fenetre->ImageProduit()->Parent(), Fenetre->PanelBarreNavigation());
  EXPECT_EQ(Fenetre->ImageProduit()->Height(), 44);
  Fenetre.reset();
  // A picture that is not there leaves no room.
  affichage.NomImageProduit = u"Absente";
  MontrerFenetre(&affichage);
  EXPECT_EQ(Fenetre->ImageProduit()->Height(), 0);
}

TEST_F(FenetrePrincipaleVerrouTest, LeBouclierSurAjouterUnServeurSansLesDroits) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  if (UtilisateurAdministrateurWindows()) {
    EXPECT_EQ(Fenetre->IndexImageElevation(), -1);
    EXPECT_EQ(Fenetre->Ajouterunserveur()->ImageIndex(), -1);
  } else {
    EXPECT_EQ(Fenetre->IndexImageElevation(), 0);
    EXPECT_EQ(Fenetre->Ajouterunserveur()->ImageIndex(), 0);
    ASSERT_NE(Fenetre->MainMenu()->Images(), nullptr);
    EXPECT_EQ(Fenetre->MainMenu()->Images()->Count(), 1);
  }
}

TEST_F(FenetrePrincipaleVerrouTest, LIconeDeNotificationRameneLaFenetre) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  EXPECT_FALSE(Fenetre->TrayIcon()->Visible()) << "cachée par défaut";
  ASSERT_EQ(Fenetre->TrayIcon()->PopupMenu(), Fenetre->PopupMenuTrayIcon());
  ASSERT_EQ(Fenetre->PopupMenuTrayIcon()->Items()->Count(), 1);
  EXPECT_EQ(Fenetre->CmdOuvrir()->Caption(), u"Ouvrir ...");

  Fenetre->Hide();
  Fenetre->TrayIcon()->SetVisible(true);
  essai_forms::Pomper();
  Fenetre->TrayIcon()->DblClick();
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->Visible());
  EXPECT_FALSE(Fenetre->TrayIcon()->Visible());

  // "Ouvrir ..." does the same.
  Fenetre->Hide();
  Fenetre->TrayIcon()->SetVisible(true);
  Fenetre->CmdOuvrir()->Click();
  essai_forms::Pomper();
  EXPECT_TRUE(Fenetre->Visible());
  EXPECT_FALSE(Fenetre->TrayIcon()->Visible());
}

TEST_F(FenetrePrincipaleVerrouTest, LOptionDeDebugForceLaBarre) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  OptionsAdminServeur.ForcerVisibiliteBarre = true;
  MontrerFenetre();
  EXPECT_TRUE(Fenetre->PanelListeServeurs()->Visible()) << "un seul serveur, barre forcée";
}

TEST_F(FenetrePrincipaleVerrouTest, AjouterUnServeurADistanceParSaBoite) {
  CreerServeurs({{u"SW1", u"Pédagogie"}});
  MontrerFenetre();
  TypeServeurAdministreADistance serveur;
  serveur.AdresseServeur = u"srv-cdi";
  serveur.PortServeur = 21210;
  serveur.Description = u"Base du CDI";
  {
    essai_dialogues::ActeurModalImbrique acteur;
    acteur.Pendant([&](TCustomForm* f) {
      auto* d = dynamic_cast<TFicheSaisieConnexionClient*>(f);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->EditHote()->Text(), u"srv-cdi");
      EXPECT_EQ(d->EditPortSaisi()->Text(), u"21210");
      // The network search finds no server this list can administer.
      EXPECT_FALSE(d->PanneauRecherche()->Visible());
      d->EditHote()->SetText(u"srv-internat");
      d->EditDesignation()->SetText(u"Internat");
      essai_forms::Pomper();
      essai_forms::Cliquer(d->BoutonValider(), d->BoutonValider()->Width() / 2, d->BoutonValider()->Height() / 2);
      essai_forms::Pomper();
    });
    EXPECT_TRUE(Fenetre->SaisirServeurADistance(serveur));
  }
  EXPECT_EQ(serveur.AdresseServeur, u"srv-internat");
  EXPECT_EQ(serveur.PortServeur, 21210);
  EXPECT_EQ(serveur.Description, u"Internat");

  // A forbidden port of the list is refused by the box: cancelled, nothing changes.
  {
    essai_dialogues::ActeurModalImbrique acteur;
    acteur.Pendant([&](TCustomForm* f) {
      auto* d = dynamic_cast<TFicheSaisieConnexionClient*>(f);
      ASSERT_NE(d, nullptr);
      d->EditPortSaisi()->SetText(u"21201");
      essai_forms::Pomper();
      EXPECT_FALSE(d->BoutonValider()->Enabled());
      f->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(Fenetre->SaisirServeurADistance(serveur));
  }
  EXPECT_EQ(serveur.AdresseServeur, u"srv-internat");
}

class CapturesFenetreVerrouillee : public FenetrePrincipaleVerrouTest {
 protected:
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_images::RessourcesEssai ressources(RessourcesVerrou());
    essai_police::ChargerPoliceArdelFontEssai();
    PublierCacheImages();
    CreerServeurs({{u"SW1", u"Pédagogie"}, {u"SW2", u"Administration"}});
    CreerVerrou();
    const TypePersonnalisationAffichage affichage = AffichageVerrou();
    MontrerFenetre(&affichage);
    ActiverPremierServeur();
    VerrouIU->SetVerrouille(true);
    essai_forms::Pomper();
    ASSERT_TRUE(Fenetre->ImageVerrouillage()->Visible());
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Fenetre.get()), ANom + "-96"));
    Fenetre->ScaleForPPI(144);
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(Fenetre.get()), ANom + "-144"));
  }
};

TEST_F(CapturesFenetreVerrouillee, Claire) { Capturer(false, "fenetre-principale-verrou-claire"); }

TEST_F(CapturesFenetreVerrouillee, Sombre) { Capturer(true, "fenetre-principale-verrou-sombre"); }

}  // namespace essai_barre
