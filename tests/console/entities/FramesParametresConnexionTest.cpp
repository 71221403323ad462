// The connection-parameter frames on a real form. The web-publication
// server's, over an entity connected to the test server by its real pipe:
// the server's address and port, read-only while the server searches for or
// holds its connection, the connect button still usable, a port of 0 shown
// empty, "Valeurs par défaut" sent to the server. The controller client's,
// over the console's own settings file and its real state machine: the
// choice between controller and server, read-only while a search runs.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "console/entities/FramesParametresConnexion.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "platform/core/Format.h"
#include "tests/console/entities/EntitesServeurEssai.h"

namespace {

using essai_entites::TEntitesServeurEssai;
using nvtest::TServeurEssaiAdministration;

class FramesParametresConnexion : public TEntitesServeurEssai {
 protected:
  RefPtr<IServiceControleServeurEssai> Controle(TGestionServeurAdministre* AEntite) {
    return AEntite->GetService<IServiceControleServeurEssai>();
  }
  // The entity's refresh (the manager reads the server), then the frame's.
  void Rafraichir(TGestionServeurAdministre* AEntite, TFrameParametresConnexionAS* AFrame) {
    Actualiser(AEntite);
    AEntite->ActionConnexion()->Update();
    AFrame->ActualiserAffichage();
  }
};

// Whether the block can be edited: address, port (and search) all alike.
bool Modifiable(TFrame_ConnexionServeurAvecDecouverte* ABloc) {
  EXPECT_EQ(ABloc->BoiteAdresse()->Enabled(), ABloc->BoitePort()->Enabled());
  return ABloc->BoiteAdresse()->Enabled();
}

TEST_F(FramesParametresConnexion, ServeurSecondaireEnLectureSeulePendantLaConnexion) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), true)) << ToUtf8(entite->DerniereErreur());
  Actualiser(entite.get());
  auto* frame = Frame<TFrameParametresConnexionServeurSecondaireTS>(entite.get(), u"PARAMETRESPUBLICATION");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->LabelConnexionServeur->Caption(), u"Connexion directe au serveur");
  EXPECT_EQ(frame->BtnDefaut->Caption(), u"Valeurs par défaut");
  EXPECT_EQ(frame->FrameServeur->LibelleAdresse()->Caption(), u"Adresse IP ou nom de domaine");
  EXPECT_EQ(frame->FrameServeur->LibellePort()->Caption(), u"Port TCP");
  EXPECT_FALSE(frame->FrameServeur->BoutonRecherche()->Visible()) << "no UDP search for a data server";
  EXPECT_EQ(frame->FrameServeur->BoitePort()->Caption(), u"21200");

  struct Cas {
    bool connecte, recherche;
    bool modifiable, jauge;
    const char16_t* connexion;
  };
  for (const Cas& c : {Cas{false, false, true, false, u"Se connecter"}, Cas{false, true, false, true, u"Interrompre"},
                       Cas{true, false, false, false, u"Se déconnecter"}, Cas{false, false, true, false, u"Se connecter"}}) {
    SCOPED_TRACE(ToUtf8(c.connexion));
    Controle(entite.get())->DefinirEtatConnexion(c.connecte, c.recherche, false, c.connecte);
    Rafraichir(entite.get(), frame);
    EXPECT_EQ(Modifiable(frame->FrameServeur), c.modifiable);
    EXPECT_EQ(frame->BtnDefaut->Enabled(), c.modifiable);
    EXPECT_EQ(frame->JaugeRechercheControleur->Visible(), c.jauge);
    // The connect button stays usable to interrupt or disconnect.
    EXPECT_TRUE(frame->BtnConnecter->Enabled());
    EXPECT_EQ(frame->BtnConnecter->Caption(), c.connexion);
  }
}

TEST_F(FramesParametresConnexion, ServeurSecondairePortZeroVideEtValeursParDefaut) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur.Tube());
  ASSERT_TRUE(Connecter(entite.get(), true));
  Actualiser(entite.get());
  auto* frame = Frame<TFrameParametresConnexionServeurSecondaireTS>(entite.get(), u"PARAMETRESPUBLICATION");
  ASSERT_NE(frame, nullptr);
  // What the block reports goes to the server at once.
  frame->FrameServeur->SurChangementAdresse(u"10.1.2.3");
  frame->FrameServeur->SurChangementPort(0);
  Rafraichir(entite.get(), frame);
  EXPECT_EQ(frame->FrameServeur->BoiteAdresse()->Caption(), u"10.1.2.3");
  EXPECT_EQ(frame->FrameServeur->BoitePort()->Caption(), u"") << "a port of 0 is an empty field";
  auto* connexion = entite->GetObjet<TGestionASInformationsConnexionServeurSecondaireTS>();
  EXPECT_EQ(connexion->Parametres().AdresseIp, u"10.1.2.3");
  EXPECT_EQ(connexion->Parametres().PortTcp, 0);

  essai_forms::Cliquer(frame->BtnDefaut, frame->BtnDefaut->Width() / 2, frame->BtnDefaut->Height() / 2);
  essai_forms::Pomper();
  Rafraichir(entite.get(), frame);
  EXPECT_EQ(frame->FrameServeur->BoiteAdresse()->Caption(), u"");
  EXPECT_EQ(frame->FrameServeur->BoitePort()->Caption(), u"21200");

  // Gone with its tab (its blocks and gauge with it): the entity's refresh
  // no longer reaches it.
  delete frame;
  EXPECT_EQ(Fiche->ComponentCount(), 0);
  Actualiser(entite.get());
}

// ---- The controller client

// A loopback port nobody listens on.
uint16_t PortLibre() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  uint16_t port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille) == 0)
    port = ntohs(adresse.sin_port);
  ::close(s);
  return port;
}

class FramesParametresConnexionControleur : public essai_entites::TClientControleurEssai {};

TEST_F(FramesParametresConnexionControleur, ChoixEtLectureSeulePendantLaRecherche) {
  auto entite = CreerClientControleur();
  TGestionConnexionControleurOuServeurServeurSecondaire* gestion = entite->GestionConnexion();
  // First start without an address: the search is suspended (not connected).
  ASSERT_TRUE(Attendre([&] { return gestion->GetEtatRecherche() == 0; }));
  auto* frame =
      Frame<TFramePlanningsParametresConnexionControleurOuServeur>(entite.get(), u"PARAMETRESPUBLICATION");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->RBConnexionControleur->Caption(), u"Connexion au contrôleur");
  EXPECT_EQ(frame->RBConnexionServeur->Caption(), u"Connexion au serveur");
  EXPECT_TRUE(frame->RBConnexionServeur->Font().Style().Contains(forms::fsBold));
  // The controller's block has the UDP search; the server's has not.
  EXPECT_TRUE(frame->FrameControleur->BoutonRecherche()->Visible());
  EXPECT_EQ(frame->FrameControleur->LibelleRecherche()->Caption(),
            u"Recherche du contrôleur sur le réseau de l'établissement");
  EXPECT_EQ(frame->FrameControleur->BoutonRecherche()->Left(),
            frame->FrameControleur->LibelleRecherche()->Left() + frame->FrameControleur->LibelleRecherche()->Width() + 10);
  EXPECT_FALSE(frame->FrameServeur->BoutonRecherche()->Visible());

  // The default is a direct connection: the server's block is the editable one.
  EXPECT_TRUE(frame->RBConnexionServeur->Checked());
  EXPECT_FALSE(Modifiable(frame->FrameControleur));
  EXPECT_TRUE(Modifiable(frame->FrameServeur));
  EXPECT_TRUE(frame->BtnDefaut->Enabled());

  // "Connexion au contrôleur": the controller's block opens, the server's closes.
  essai_forms::Cliquer(frame->RBConnexionControleur, 6, frame->RBConnexionControleur->Height() / 2);
  essai_forms::Pomper();
  EXPECT_FALSE(gestion->GetConnexionDirecteAuServeur());
  EXPECT_TRUE(Modifiable(frame->FrameControleur));
  EXPECT_FALSE(Modifiable(frame->FrameServeur));

  // A controller's address on a port nobody listens on, then "Se connecter":
  // the search runs, and nothing but the connect button can be used.
  const uint16_t port = PortLibre();
  frame->FrameControleur->SurChangementPort(port);
  frame->FrameControleur->SurChangementAdresse(u"127.0.0.1");
  EXPECT_EQ(gestion->GetEtatRecherche(), 0) << "a new address does not start the search by itself";
  essai_forms::Cliquer(frame->BtnConnecter, frame->BtnConnecter->Width() / 2, frame->BtnConnecter->Height() / 2);
  essai_forms::Pomper();
  ASSERT_TRUE(Attendre([&] { return gestion->GetEtatRecherche() == 1; }));
  frame->ActualiserAffichage();
  EXPECT_EQ(frame->FrameControleur->BoiteAdresse()->Caption(), u"127.0.0.1");
  EXPECT_EQ(frame->FrameControleur->BoitePort()->Caption(), IntToStr(port));
  EXPECT_FALSE(Modifiable(frame->FrameControleur));
  EXPECT_FALSE(Modifiable(frame->FrameServeur));
  EXPECT_FALSE(frame->RBConnexionControleur->Enabled());
  EXPECT_FALSE(frame->RBConnexionServeur->Enabled());
  EXPECT_FALSE(frame->BtnDefaut->Enabled());
  EXPECT_TRUE(frame->JaugeRechercheControleur->Visible());
  entite->ActionConnexion()->Update();
  EXPECT_TRUE(frame->BtnConnecter->Enabled());
  EXPECT_EQ(frame->BtnConnecter->Caption(), u"Interrompre");
}

}  // namespace
