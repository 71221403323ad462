// Screenshots of the managed-server dialogs at 96 and 144 PPI, in the light
// theme, compared with the references of tests/fixtures/ecrans/: the network
// search with rows of every kind (received as datagrams from fixed senders,
// so the picture does not depend on this machine's addresses), its settings
// dialog, "Modifier le serveur" and the connection frame. The search is shown
// without the base-name column: with it the window is wider than the test
// screen.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "dialogs/servers/FicheRechercheServeurParUDP.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/servers/ServeurRechercheUDPEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;
using essai_serveurs::ServeurRechercheUDPEssai;

namespace {

// Builds each server dialog from fixed values and hands it to `CapturerFiche` with the name of its
// picture, the light appearance being held for the whole test. The search window gets its rows
// from hand-made replies passed straight to its search object, each with a sender address made
// here, so nothing waits for the network. The connection frame is not a window, so a plain form
// carries it.
TypeAdresseWinsock EmetteurCapture(const char* ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Socket addresses hold the port in network byte order: 21200 is 0x52D0, stored as the bytes 52
  // then D0.
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, ip, &a.sin_addr);
  // Zeroed first because the IPv4 address fills only the start of the structure. The copy below
  // needs the destination to be at least as large as sockaddr_in.
  TypeAdresseWinsock s{};
  std::memcpy(&s, &a, sizeof(a));
  return s;
}

}  // namespace

TEST(CapturesServeurs, RechercheAvecServeursDeChaqueSorte) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  essai_serveurs::GrilleEssaiServeurs grille;
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  auto fiche = std::make_unique<TFicheRechercheServeurParUDP>(nullptr, ParametresRechercheUDPParDefaut(),
                                                             ParametresRechercheUDPParDefaut(), info.get(),
                                                             essai_serveurs::ArgumentsRechercheEssai(false));
  // A reference to the window's own search object, so what it receives below is what the window
  // lists.
  TRechercheServeursUDP& r = fiche->Recherche();
  // The four replies differ on purpose: version 2024.0.5, an older 2024.0.3, a newer 2024.0.9
  // without a server name, and one with no assigned product and "?" as its base.
  r.TraiterDatagramme(ServeurRechercheUDPEssai::Reponse(u"SRV-PEDAGO", 21201, u"Lycée Victor Hugo.xbase",
                                                        TypeVersion::Create({2024, 0, 5})),
                      EmetteurCapture("10.20.0.4", 21200));
  r.TraiterDatagramme(ServeurRechercheUDPEssai::Reponse(u"SRV-ANCIEN", 21201, u"Collège Jean Moulin.xbase",
                                                        TypeVersion::Create({2024, 0, 3})),
                      EmetteurCapture("10.20.0.9", 21200));
  r.TraiterDatagramme(ServeurRechercheUDPEssai::Reponse(u"", 21205, u"Base du CDI.xbase",
                                                        TypeVersion::Create({2024, 0, 9})),
                      EmetteurCapture("10.20.1.2", 21200));
  r.TraiterDatagramme(ServeurRechercheUDPEssai::Reponse(u"INCONNU", 21209, u"?", TypeVersion::Create({2024, 0, 5}),
                                                        PNV_NONASSIGNE),
                      EmetteurCapture("10.20.1.7", 21200));
  // Fatal, so that no picture is taken if one of the four replies was dropped or merged with
  // another.
  ASSERT_EQ(r.Lignes().size(), 4u);
  essai_controls::CapturerFiche(fiche.get(), "serveurs-recherche", [&] {
    // Refreshed before ticking, so that index 0 refers to a row of the up-to-date list.
    fiche->Rafraichir();
    fiche->Liste()->SetLignesCochees({0});
  });
}

TEST(CapturesServeurs, ParametrageRecherche) {
  essai_controls::ApparenceCapture claire(false);
  // Two sets of default settings are all this dialog needs, and nothing has to be filled in during
  // the capture.
  auto fiche = std::make_unique<TFicheParametrageRechercheUDP>(nullptr, ParametresRechercheUDPParDefaut(),
                                                              ParametresRechercheUDPParDefaut());
  essai_controls::CapturerFiche(fiche.get(), "serveurs-parametrage-recherche");
}

TEST(CapturesServeurs, ModifierLeServeur) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  auto fiche = std::make_unique<TFicheSaisieConnexionClient>(nullptr);
  TypeProduitsNorvane produits;
  produits.Include(PNV_TS);
  TypeGenresApplicationNorvane genres;
  genres.Include(GANV_ServeurDonnees);
  // The sets hold a single product and a single kind of application. The address, port and name
  // come last and must stay fixed, since they are part of the picture.
  fiche->Initialiser(info.get(), ParametresRechercheUDPParDefaut(), ParametresRechercheUDPParDefaut(), true, 3,
                     produits, genres, {}, u"srv-pedago.lycee.fr", 21201, u"Lycée Victor Hugo");
  essai_controls::CapturerFiche(fiche.get(), "serveurs-modifier-connexion");
}

TEST(CapturesServeurs, FrameConnexion) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto fiche = std::make_unique<forms::TForm>(nullptr);
  fiche->SetBorderStyle(forms::bsDialog);
  fiche->SetClientWidth(440);
  fiche->SetClientHeight(64);
  // The form is passed as the owner, which is why nothing deletes the frame here. Setting the
  // parent as well is what places it inside the form.
  auto* frame = new TFrame_ConnexionServeurAvecDecouverte(fiche.get());
  frame->SetParent(fiche.get());
  // Fits the client area of 440 by 64: 8 + 420 ends at 428 and 4 + 56 at 60.
  frame->SetBounds(8, 4, 420, 56);
  frame->LibelleAdresse()->SetCaption(u"Adresse du serveur :");
  frame->LibellePort()->SetCaption(u"Port TCP :");
  frame->ActiverRechercheUDP(3, {}, {}, true, u"", u"");
  frame->SetParametres(u"192.168.10.4", 21201, true);
  essai_controls::CapturerFiche(fiche.get(), "serveurs-frame-connexion");
}
