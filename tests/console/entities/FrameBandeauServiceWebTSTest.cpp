// The web service's banner over an entity of the test server: the display
// and buttons of a service the console cannot reach (with and without its
// Windows service), of a published service, and of a service whose
// connection to its controller is down; the File-menu entries; the buttons
// kept at the right edge when the window is widened; and pictures of the
// banner, light and dark, at 96 and 144 PPI.
#include <gtest/gtest.h>

#include "console/band/EcransAssistance.h"
#include "console/entities/FrameBandeauServiceWebTS.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "controls/labels/NVLabel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/entities/EntitesServiceWebEssai.h"
#include "tests/console/entities/JeuCouleursConsoleEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_entites::TServiceWebEcransEssai;
using nvtest::TServeurEssaiAdministration;

namespace {

class FrameBandeauServiceWebTS : public essai_entites::TEcransServiceWebEssai {
 protected:
  TFrameBandeauServiceWebTS* Bandeau(TServiceWebEcransEssai* AEntite) {
    Menus.clear();
    RefPtr<IInterface> fournisseur;
    RefPtr<TInstanciateurFrameBandeauServiceWebTS> instanciateur = New<TInstanciateurFrameBandeauServiceWebTS>();
    TNVSkinFrame* frame = instanciateur->CreerFrameBandeau(Hote.get(), nullptr, AEntite, nullptr, CouleurFondControle(), u"", nullptr,
                                                           Menus, fournisseur);
    auto* bandeau = dynamic_cast<TFrameBandeauServiceWebTS*>(frame);
    if (!bandeau) return nullptr;
    bandeau->SetParent(Hote.get());
    bandeau->SetAlign(alTop);
    Hote->Show();
    essai_forms::Pomper();
    return bandeau;
  }
  // The connection to the controller through the banner's button, with the credentials asked.
  void ConnecterAuControleur(TServiceWebEcransEssai* AEntite, TFrameBandeauServiceWebTS* ABandeau) {
    ASSERT_EQ(Etat(AEntite, false, false), kPublicationSansControleur);
    ASSERT_EQ(ABandeau->BtnAction->Action(), AEntite->ActionConnexion());
    Ecrans->Saisies = {{u"admin", u"admin"}};
    ABandeau->BtnAction->Click();
    AEntite->ServiceActualisation()->Actualiser(true);
  }
  static int MargeDroite(TFrameBandeauServiceWebTS* ABandeau, TControl* ABouton) {
    return ABandeau->PanelEtat->ClientWidth() - (ABouton->Left() + ABouton->Width());
  }
  std::vector<TypeInfosMenus> Menus;
};

TEST_F(FrameBandeauServiceWebTS, SansServiceWindowsNiConnexionOnProposeLaSuppressionEtLInstallation) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  entite->EtatService = 0;
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  EXPECT_EQ(entite->GetEtatPublication(), kPublicationNonConnecte);
  EXPECT_FALSE(bandeau->ImageDiode->Visible());
  EXPECT_EQ(bandeau->LabelEtat->Caption(), entite->Nom() + u" indisponible");
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"Aucun service windows associé");
  EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"");
  EXPECT_EQ(bandeau->BtnAction->Action(), entite->ActionSuppression());
  EXPECT_EQ(bandeau->BtnAction->Caption(), u"Supprimer le service web");
  EXPECT_FALSE(bandeau->BtnAction->AvecBouclier()) << "pas de service Windows : pas d'élévation";
  ASSERT_TRUE(bandeau->BtnActnServiceWindows->Visible());
  EXPECT_EQ(bandeau->BtnActnServiceWindows->Caption(), u"Installer le service Windows du Service Web");
  EXPECT_TRUE(bandeau->BtnActnServiceWindows->AvecBouclier());

  // The File menu: the stop action after a separator, then the Windows service's, elevated.
  ASSERT_EQ(Menus.size(), 1u);
  ASSERT_EQ(Menus[0].MenusPeres.size(), 1u);
  EXPECT_EQ(Menus[0].MenusPeres[0].Caption, u"Fichier");
  EXPECT_FALSE(Menus[0].MenusPeres[0].Break);
  EXPECT_EQ(Menus[0].MenusPeres[0].GroupIndex, 0);
  ASSERT_EQ(Menus[0].Actions.size(), 2u);
  EXPECT_EQ(Menus[0].Actions[0].Action, entite->ActionArret());
  EXPECT_TRUE(Menus[0].Actions[0].Options.Contains(OFM_Break));
  EXPECT_EQ(Menus[0].Actions[1].Action, entite->ActionServiceWindows());
  EXPECT_TRUE(Menus[0].Actions[1].Options.Contains(OFM_Elevation));
}

TEST_F(FrameBandeauServiceWebTS, UnServiceWindowsInstalleMaisArreteDemandeLElevation) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  entite->EtatService = 1;
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  EXPECT_FALSE(bandeau->ImageDiode->Visible());
  EXPECT_EQ(bandeau->ImageDiode->NomImage(), u"DiodeGris24");
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"Le service windows est arrêté");
  EXPECT_TRUE(bandeau->BtnAction->AvecBouclier());
  EXPECT_TRUE(bandeau->BtnActnServiceWindows->Visible());
}

TEST_F(FrameBandeauServiceWebTS, PublieeLaDiodeEstVerteEtLeBoutonArreteLaPublication) {
  TServeurEssaiAdministration serveur({"--nom", "SW-CDI"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  Connecter(entite.get());
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);

  // The service lost its controller: connect, no Windows-service button.
  ASSERT_EQ(Etat(entite.get(), false, false), kPublicationSansControleur);
  EXPECT_EQ(bandeau->BtnAction->Action(), entite->ActionConnexion());
  EXPECT_FALSE(bandeau->BtnActnServiceWindows->Visible());
  EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"Déconnecté du serveur");
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"");

  // Connected without a base, and no user base in the console that knows the
  // publication: the publish button, an empty second line.
  ASSERT_EQ(Etat(entite.get(), true, false), kPublicationSansBase);
  EXPECT_EQ(bandeau->BtnAction->Action(), entite->ActionPublication());
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"");
  EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"");
  EXPECT_EQ(bandeau->ImageDiode->NomImage(), u"DiodeRouge24");

  // "Se connecter" on the banner's button: the service connects with its base, to publish.
  ConnecterAuControleur(entite.get(), bandeau);
  ASSERT_EQ(entite->GetEtatPublication(), kPublicationPrete);
  EXPECT_EQ(bandeau->BtnAction->Caption(), u"Publier la base");
  EXPECT_EQ(bandeau->ImageDiode->NomImage(), u"DiodeRouge24");
  EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"À publier");
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"Base d'essai");

  // Published: the state change reaches the banner by itself.
  entite->ActionPublication()->Execute();
  entite->ServiceActualisation()->Actualiser(true);
  ASSERT_EQ(entite->GetEtatPublication(), kPublicationPubliee);
  EXPECT_TRUE(bandeau->ImageDiode->Visible());
  EXPECT_EQ(bandeau->ImageDiode->NomImage(), u"DiodeVerte24");
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"Base d'essai");
  EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"");
  EXPECT_EQ(bandeau->BtnAction->Caption(), u"Arrêter la publication");
  EXPECT_FALSE(bandeau->BtnAction->AvecBouclier());
  EXPECT_EQ(bandeau->LabelEtat->Caption(), entite->Nom() + u" publié");
  // The diode sits 10 pixels right of the availability line.
  EXPECT_EQ(bandeau->ImageDiode->Left(), bandeau->LabelEtat->Left() + bandeau->LabelEtat->Width() + 10);
}

TEST_F(FrameBandeauServiceWebTS, SansBaseChargeeUnePublicationConnueDitQuiNEstPasEnService) {
  TServeurEssaiAdministration serveur(essai_entites::kServeurAvecPublication);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube(), serveur.Guid());
  Connecter(entite.get());
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  ASSERT_EQ(Etat(entite.get(), true, false), kPublicationSansBase);
  EXPECT_EQ(bandeau->LabelNomBase->Caption(), u"SRV1 n'est pas en service");
}

IInformationApplication* gAProposDe = nullptr;
int gAProposAffiches = 0;
void NoterAProposDe(IInformationApplication* AInformation) {
  gAProposDe = AInformation;
  ++gAProposAffiches;
}

TEST_F(FrameBandeauServiceWebTS, LAProposMontreLInformationDuService) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  auto* menu = new TGestionMenuConfiguration(Hote.get());
  std::vector<TypeInfosMenus> menus;
  RefPtr<IInterface> fournisseur;
  TNVSkinFrame* bandeau = New<TInstanciateurFrameBandeauServiceWebTS>()->CreerFrameBandeau(
      Hote.get(), nullptr, entite.get(), nullptr, CouleurFondControle(), u"", menu, menus, fournisseur);
  ASSERT_NE(bandeau, nullptr);
  EXPECT_EQ(fournisseur, nullptr) << "les actions d'assistance viennent avec les écrans d'assistance";
  EnregistrerEcransAssistance(nullptr, nullptr, &NoterAProposDe);
  gAProposAffiches = 0;
  menu->Action_APropos->Execute();
  EnregistrerEcransAssistance(nullptr, nullptr, nullptr);
  EXPECT_EQ(gAProposAffiches, 1);
  EXPECT_EQ(gAProposDe, entite->InformationApplication().get());
}

TEST_F(FrameBandeauServiceWebTS, ElargirLaFenetreGardeLesBoutonsASixPixelsDuBord) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  for (int largeur : {900, 1300, 700}) {
    Hote->SetClientWidth(largeur);
    essai_forms::Pomper();
    EXPECT_EQ(MargeDroite(bandeau, bandeau->BtnAction), 6) << largeur;
    EXPECT_EQ(MargeDroite(bandeau, bandeau->BtnActnServiceWindows), 6) << largeur;
  }
}

// A status line alone sits level with the title, not below it; a long
// name leaves it no room beside the title: it goes under it, whole; in a
// window too narrow for it there too, it stops before the buttons (its whole
// text in its hint) instead of running under them; at 96 and 144 PPI.
TEST_F(FrameBandeauServiceWebTS, LaLigneDEtatSeCentreSurLeTitreEtSArreteAvantLesBoutons) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  entite->EtatService = 0;
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  struct Cas {
    const char16_t* nom;
    int largeur;
    bool dessous, coupee;
  };
  for (int ppi : {96, 144}) {
    if (ppi != 96) Hote->ScaleForPPI(ppi);
    for (const Cas& cas : {Cas{u"SW", 1100, false, false}, Cas{u"SW-CDI-BATIMENT-B", 760, true, false},
                           Cas{u"SW-CDI-BATIMENT-B", 470, true, true}}) {
      SCOPED_TRACE(std::to_string(ppi) + " " + ToUtf8(cas.nom) + " " + std::to_string(cas.largeur));
      entite->MettreAJourLibelles(cas.nom, u"");
      Hote->SetClientWidth(MulDiv(cas.largeur, ppi, 96));
      bandeau->ActualiserAffichage();
      essai_forms::Pomper();
      EXPECT_FALSE(bandeau->LabelEtatConnexionServeur->Visible()) << "an empty line takes no place";
      TNVLabel* ligne = bandeau->LabelNomBase;
      ASSERT_TRUE(ligne->Visible());
      TNVLabel* titre = bandeau->LabelEtat;
      if (cas.dessous) {
        EXPECT_EQ(ligne->Left(), titre->Left());
        EXPECT_GE(ligne->Top(), titre->Top() + titre->Height());
        EXPECT_LE(ligne->Top() + ligne->Height(), bandeau->PanelEtat->ClientHeight());
      } else {
        EXPECT_NEAR(ligne->Top() + ligne->Height() / 2, titre->Top() + titre->Height() / 2, 1);
        EXPECT_LT(titre->Left() + titre->Width(), ligne->Left());
      }
      ASSERT_TRUE(bandeau->BtnActnServiceWindows->Visible());
      const int boutons = std::min(bandeau->BtnAction->Left(), bandeau->BtnActnServiceWindows->Left());
      EXPECT_GT(ligne->Width(), 0);
      EXPECT_LE(ligne->Left() + ligne->Width(), boutons);
      auto* libelle = dynamic_cast<TLibelleBandeau*>(ligne);
      ASSERT_NE(libelle, nullptr);
      const String affiche = libelle->TexteAffiche();
      if (!cas.coupee) {
        EXPECT_EQ(affiche, u"Aucun service windows associé");
        EXPECT_EQ(ligne->Hint(), u"");
        continue;
      }
      EXPECT_EQ(ligne->Hint(), u"Aucun service windows associé");
      // Cut, it ends with "..." after whole characters, and what it draws fits.
      ASSERT_TRUE(affiche.ends_with(u"...")) << ToUtf8(affiche);
      EXPECT_TRUE(String(u"Aucun service windows associé").starts_with(affiche.substr(0, affiche.size() - 3)))
          << ToUtf8(affiche);
      ligne->Canvas().Font() = ligne->Font();
      EXPECT_LE(ligne->Canvas().TextWidth(affiche), ligne->Width()) << ToUtf8(affiche);
    }
  }
}

// The demonstration's service stopped, in the console's window as it opens:
// "Le service windows est arrêté" beside "Serveur de démonstration
// indisponible" and its two buttons had the room for "Le service window..."
// only; it goes under the title, whole, before the buttons and within the
// banner; at 96 and 144 PPI.
TEST_F(FrameBandeauServiceWebTS, UneLigneDEtatSansPlaceACoteDuTitrePasseDessous) {
  auto entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  entite->EtatService = 1;
  entite->MettreAJourLibelles(u"Serveur de démonstration", u"");
  TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
  ASSERT_NE(bandeau, nullptr);
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    if (ppi != 96) Hote->ScaleForPPI(ppi);
    // The banner's width in the console's window as it first opens.
    Hote->SetClientWidth(MulDiv(958, ppi, 96));
    bandeau->ActualiserAffichage();
    essai_forms::Pomper();
    auto* ligne = dynamic_cast<TLibelleBandeau*>(bandeau->LabelNomBase);
    ASSERT_NE(ligne, nullptr);
    ASSERT_TRUE(ligne->Visible());
    EXPECT_EQ(ligne->TexteAffiche(), u"Le service windows est arrêté");
    EXPECT_EQ(ligne->Hint(), u"");
    const int boutons = std::min(bandeau->BtnAction->Left(), bandeau->BtnActnServiceWindows->Left());
    EXPECT_LE(ligne->Left() + ligne->Width(), boutons);
    EXPECT_EQ(ligne->Left(), bandeau->LabelEtat->Left());
    EXPECT_GE(ligne->Top(), bandeau->LabelEtat->Top() + bandeau->LabelEtat->Height());
    EXPECT_GE(bandeau->LabelEtat->Top(), 0);
    EXPECT_LE(ligne->Top() + ligne->Height(), bandeau->PanelEtat->ClientHeight());
    ligne->Canvas().Font() = ligne->Font();
    EXPECT_LE(ligne->Canvas().TextWidth(ligne->Caption()), ligne->Width());
  }
}

TEST_F(FrameBandeauServiceWebTS, UneAutreEntiteNAPasCeBandeau) {
  auto entite = nvtest::TEntitePossedee<nvtest::TEntiteEssai>(NewObject<nvtest::TEntiteEssai>(
      RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(u"\\\\.\\pipe\\Absent")), u"",
      RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
      RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, false,
      u"IconeServiceWeb", u"IconeServiceWeb64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  std::vector<TypeInfosMenus> menus;
  RefPtr<IInterface> fournisseur;
  EXPECT_EQ(New<TInstanciateurFrameBandeauServiceWebTS>()->CreerFrameBandeau(Hote.get(), nullptr, entite.get(), nullptr,
                                                                             clWhite, u"", nullptr, menus, fournisseur),
            nullptr);
  EXPECT_TRUE(menus.empty());
}

// The banner of a published service on a form of the banner's size, at 96
// then 144 PPI.
class CapturesBandeauServiceWeb : public FrameBandeauServiceWebTS {
 protected:
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_entites::AppliquerJeuCouleursConsole();
    TServeurEssaiAdministration serveur({"--nom", "SW-CDI"});
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    auto entite = Entite(serveur.Tube());
    Connecter(entite.get());
    // The labels the set of servers gives a discovered service.
    entite->MettreAJourLibelles(u"SW-CDI", u"");
    TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
    ASSERT_NE(bandeau, nullptr);
    ConnecterAuControleur(entite.get(), bandeau);
    ASSERT_EQ(entite->GetEtatPublication(), kPublicationPrete);
    entite->ActionPublication()->Execute();
    entite->ServiceActualisation()->Actualiser(true);
    ASSERT_EQ(entite->GetEtatPublication(), kPublicationPubliee);
    Hote->SetClientWidth(760);
    Hote->SetClientHeight(bandeau->Height());
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Hote.get());
    Hote->ScaleForPPI(144);
    essai_forms::Pomper();
    Hote->SetClientHeight(bandeau->Height());
    essai_forms::Pomper();
    EXPECT_EQ(MargeDroite(bandeau, bandeau->BtnAction), 6);
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-144"));
    forms::Application()->SetMainForm(nullptr);
  }
};

TEST_F(CapturesBandeauServiceWeb, Claire) { Capturer(false, "bandeau-service-web-claire"); }

TEST_F(CapturesBandeauServiceWeb, Sombre) { Capturer(true, "bandeau-service-web-sombre"); }

}  // namespace
