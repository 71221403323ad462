// The network search's window on a real offscreen window, with real UDP over
// the loopback: test servers on ports of their own stand for the multicast
// group and the broadcast address (the search's targets aimed at them), and
// answer the requests as servers do. Time moves with the main loop's manual
// clock (the search's timer and the rows' lifetime follow it).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>

#include "communication/network/ParametresReseau.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "dialogs/servers/FicheRechercheServeurParUDP.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/Timer.h"
#include "platform/system/Registry.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/dialogs/servers/ServeurRechercheUDPEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Avancer;
using essai_forms::Pomper;
using essai_serveurs::PomperJusqua;
using essai_serveurs::ServeurRechercheUDPEssai;

namespace {

// A search window shown (not modal) over the two targets.
struct RechercheFenetreEssai {
  essai_serveurs::GrilleEssaiServeurs grille;
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  std::unique_ptr<TFicheRechercheServeurParUDP> fiche;

  explicit RechercheFenetreEssai(uint16_t port = 21200) {
    TypeParametresRechercheUDP p = ParametresRechercheUDPParDefaut();
    p.PortUDP = port;
    fiche = std::make_unique<TFicheRechercheServeurParUDP>(nullptr, p, ParametresRechercheUDPParDefaut(), info.get(),
                                                          essai_serveurs::ArgumentsRechercheEssai());
    fiche->Show();
    Pomper();
    fiche->Demarrer();
  }
  ~RechercheFenetreEssai() {
    fiche.reset();
    Pomper();
  }
  size_t Lignes() { return fiche->Recherche().Lignes().size(); }
  forms::TPoint Milieu(int32_t ligne, int32_t colonne) {
    TListeSelec* l = fiche->Liste();
    const forms::TRect r =
        l->Grille()->CellRect(l->ColonneContenuVersColonneListe(colonne), l->LigneContenuVersLigneListe(ligne), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerLigne(int32_t ligne) {
    const forms::TPoint p = Milieu(ligne, colNomPoste);
    essai_forms::Cliquer(fiche->Liste()->Grille(), p.X, p.Y);
  }
};

TypeVersion VersionConsoleEssai() { return TypeVersion::Create({2024, 0, 5}); }

}  // namespace

TEST(RechercheServeurParUDP, LaRequeteArriveAuGroupeAvecSesOctets) {
  ServeurRechercheUDPEssai groupe;
  ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return groupe.NombreRequetes() == 1; }));
  const auto requete = groupe.Requetes().front();
  const TOctetsRechercheUDP attendue = ConstruireRequeteRechercheUDP(
      e.info->LibelleApplication(4, TypeOptionsLibelleApplication{olaAvecGenre}));
  EXPECT_EQ(requete, attendue);
  const std::vector<uint8_t> entete = {0x50, 0x4E, 0x6F, 0x72, 0x76, 0x61, 0x6E, 0x65};
  EXPECT_EQ(std::vector<uint8_t>(requete.begin(), requete.begin() + 8), entete);
  EXPECT_EQ(std::string(requete.begin() + 8, requete.begin() + 41), "Demande pr\xC3\xA9sence serveur depuis ");
  EXPECT_EQ(diffusion.NombreRequetes(), 0u);
  EXPECT_EQ(e.fiche->Caption(), u"Rechercher un serveur sur le réseau");
  EXPECT_FALSE(e.fiche->BoutonChoisir()->Enabled());
}

TEST(RechercheServeurParUDP, AlternanceGroupeDiffusionJusquALaReponseAuGroupe) {
  ServeurRechercheUDPEssai groupe;
  ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  RechercheFenetreEssai e;
  auto compte = [&](size_t g, size_t d) {
    return PomperJusqua([&] { return groupe.NombreRequetes() == g && diffusion.NombreRequetes() == d; });
  };
  ASSERT_TRUE(compte(1, 0));
  // No answer: group, broadcast, group, broadcast... every 5000 ms.
  Avancer(4999);
  EXPECT_TRUE(compte(1, 0));
  Avancer(1);
  EXPECT_TRUE(compte(1, 1));
  Avancer(5000);
  EXPECT_TRUE(compte(2, 1));
  Avancer(5000);
  EXPECT_TRUE(compte(2, 2));
  // An answer to a broadcast request keeps the alternation.
  diffusion.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-B", 21201, u"Base B.xbase", VersionConsoleEssai()));
  Avancer(5000);
  EXPECT_TRUE(compte(3, 2));
  Avancer(5000);
  EXPECT_TRUE(compte(3, 3));
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; }));
  Avancer(5000);
  EXPECT_TRUE(compte(4, 3));
  Avancer(5000);
  EXPECT_TRUE(compte(4, 4));
  // The first answer to a group request stops the broadcasts for good.
  groupe.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-G", 21201, u"Base G.xbase", VersionConsoleEssai()));
  Avancer(5000);
  EXPECT_TRUE(compte(5, 4));
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 2; }));
  groupe.Repondre({});
  for (size_t i = 6; i <= 9; ++i) {
    Avancer(5000);
    EXPECT_TRUE(compte(i, 4)) << i;
  }
}

TEST(RechercheServeurParUDP, UneLigneDisparaitAuPremierRafraichissementApres7000ms) {
  ServeurRechercheUDPEssai groupe;
  ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  groupe.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-A", 21201, u"Base A.xbase", VersionConsoleEssai()));
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; }));
  groupe.Repondre({});
  const int64_t reponse = e.fiche->Recherche().Maintenant();
  EXPECT_EQ(e.fiche->Recherche().Lignes()[0].TickcountMax, reponse + 7000);
  e.CliquerLigne(0);
  EXPECT_TRUE(e.fiche->BoutonChoisir()->Enabled());
  // A second answer from the same sender updates its row.
  Avancer(5000);
  ASSERT_TRUE(PomperJusqua([&] { return groupe.NombreRequetes() == 2; }));
  EXPECT_EQ(e.Lignes(), 1u);
  Avancer(2000);
  e.fiche->Rafraichir();
  EXPECT_EQ(e.Lignes(), 1u) << "7000 ms après la réponse : encore là";
  EXPECT_TRUE(e.fiche->BoutonChoisir()->Enabled());
  Avancer(1);
  e.fiche->Rafraichir();
  EXPECT_EQ(e.Lignes(), 0u);
  EXPECT_EQ(e.fiche->Liste()->NbLignes(), 0);
  EXPECT_TRUE(e.fiche->Liste()->GetLignesSelectionnees().empty());
  EXPECT_FALSE(e.fiche->BoutonChoisir()->Enabled());
}

TEST(RechercheServeurParUDP, ServeurLocalEnTeteEtVersionIncompatibleEnRougeNonChoisissable) {
  String locale;
  for (const String& a : TextesAdressesIpv4Locales())
    if (a != u"127.0.0.1") locale = a;
  if (locale.empty()) GTEST_SKIP() << "aucune adresse de carte réseau hors bouclage";
  ServeurRechercheUDPEssai local(ToUtf8(locale));
  ServeurRechercheUDPEssai distant;  // 127.0.0.1: the loopback does not count as local
  essai_serveurs::CiblesRechercheEssai cibles(local.Adresse(), distant.Adresse());
  local.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-LOCAL", 21201, u"Locale.xbase", VersionConsoleEssai()));
  distant.Repondre(
      ServeurRechercheUDPEssai::Reponse(u"SRV-ANCIEN", 21202, u"Ancienne.xbase", TypeVersion::Create({2024, 0, 3})));
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; }));
  e.fiche->Recherche().Envoyer(kCibleDiffusionUDP);
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 2; }));
  const auto& lignes = e.fiche->Recherche().Lignes();
  // The local row first, although its address bytes come after 127.0.0.1.
  EXPECT_TRUE(lignes[0].AdresseLocale);
  EXPECT_EQ(lignes[0].Hote, u"SRV-LOCAL");
  EXPECT_FALSE(lignes[1].AdresseLocale);
  EXPECT_EQ(lignes[1].Hote, u"SRV-ANCIEN");
  EXPECT_EQ(lignes[1].VersionCompatible, CA_VersionsIncompatibles);
  TListeSelec* liste = e.fiche->Liste();
  EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, colNomPoste, 1), u"SRV-ANCIEN : 21202");
  EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, colNomBase, 0), u"Locale.xbase");
  EXPECT_EQ(liste->Contenu()->GetTexteCellule(liste, colVersion, 1), u"2024.0.3");
  TypeOptionsAffichageCellule rouge, normale;
  liste->Contenu()->GetOptionsAffichageCellule(liste, colVersion, 1, rouge);
  liste->Contenu()->GetOptionsAffichageCellule(liste, colVersion, 0, normale);
  EXPECT_EQ(rouge.FontColor, forms::clRed);
  EXPECT_NE(normale.FontColor, forms::clRed);
  // The incompatible row cannot be chosen, by the button or by a double click.
  e.CliquerLigne(1);
  EXPECT_EQ(liste->GetLignesSelectionnees(), std::vector<int32_t>{1});
  EXPECT_FALSE(e.fiche->BoutonChoisir()->Enabled());
  const forms::TPoint p1 = e.Milieu(1, colNomPoste);
  essai_forms::DoubleCliquer(liste->Grille(), p1.X, p1.Y);
  EXPECT_EQ(e.fiche->ModalResult(), forms::mrNone);
  e.CliquerLigne(0);
  EXPECT_TRUE(e.fiche->BoutonChoisir()->Enabled());
  TypeAffichageServeurUDP choisi;
  ASSERT_TRUE(e.fiche->ServeurSelectionne(choisi));
  EXPECT_EQ(choisi.Hote, u"SRV-LOCAL");
  const forms::TPoint p0 = e.Milieu(0, colNomPoste);
  essai_forms::DoubleCliquer(liste->Grille(), p0.X, p0.Y);
  EXPECT_EQ(e.fiche->ModalResult(), forms::mrOk);
}

// The red version of a server that cannot be chosen, on its row clicked: the
// selection's dark blue under it left it unreadable; it takes the
// selection's own light text there, red again once the row is left.
TEST(RechercheServeurParUDP, LaVersionEnRougeSeLitSurLaLigneSelectionnee) {
  ServeurRechercheUDPEssai ancien;
  essai_serveurs::CiblesRechercheEssai cibles(ancien.Adresse(), ancien.Adresse());
  ancien.Repondre(
      ServeurRechercheUDPEssai::Reponse(u"SRV-ANCIEN", 21202, u"Ancienne.xbase", TypeVersion::Create({2024, 0, 3})));
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; }));
  TListeSelec* liste = e.fiche->Liste();
  // The pixels of the version's cell: red ones, light ones.
  auto encre = [&] {
    Pomper();
    const QImage image = forms::qt::Capture(liste->Grille());
    const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(colVersion),
                                                     liste->LigneContenuVersLigneListe(0), true);
    int rouges = 0, claires = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++rouges;
        if (c.red() > 170 && c.green() > 170 && c.blue() > 170) ++claires;
      }
    return std::pair{rouges, claires};
  };
  EXPECT_GT(encre().first, 10) << "la version incompatible n'est pas en rouge";
  e.CliquerLigne(0);
  ASSERT_EQ(liste->GetLignesSelectionnees(), std::vector<int32_t>{0});
  const auto [rouges, claires] = encre();
  EXPECT_LE(rouges, 2) << "la version reste en rouge sur le bleu de la sélection";
  EXPECT_GT(claires, 10) << "la version ne se lit pas sur la sélection";
}

TEST(RechercheServeurParUDP, DatagrammesEtrangersIgnores) {
  ServeurRechercheUDPEssai groupe;
  ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return groupe.NombreRequetes() == 1; }));
  // Answers that are not: too short, another header, a wrong check word, a payload that is not a description.
  TOctetsRechercheUDP bonne =
      ServeurRechercheUDPEssai::Reponse(u"SRV-A", 21201, u"Base.xbase", VersionConsoleEssai());
  TOctetsRechercheUDP autreEntete = bonne;
  autreEntete[1] = 'n';
  TOctetsRechercheUDP motFaux = bonne;
  motFaux[9] ^= 0x40;
  const std::vector<uint8_t> pasXml = {'p', 'a', 's', ' ', 'X', 'M', 'L'};
  const std::vector<TOctetsRechercheUDP> mauvais = {TOctetsRechercheUDP(bonne.begin(), bonne.begin() + 12),
                                                    autreEntete, motFaux, ConstruireReponseRechercheUDP(pasXml)};
  size_t reponses = 0;
  for (const auto& m : mauvais) {
    groupe.Repondre(m);
    Avancer(5000);
    Avancer(5000);
    ++reponses;
    ASSERT_TRUE(PomperJusqua([&] { return groupe.NombreReponses() == reponses; }));
    Pomper();
    EXPECT_EQ(e.Lignes(), 0u);
  }
  // The broadcasts travel as the group's requests do: counted once arrived.
  EXPECT_TRUE(PomperJusqua([&] { return diffusion.NombreRequetes() == 4u; })) << diffusion.NombreRequetes();
  // The last one passed the check (its description alone was unreadable): an
  // answer to the group came, so the broadcasts stop.
  groupe.Repondre({});
  Avancer(5000);
  Avancer(5000);
  EXPECT_TRUE(PomperJusqua([&] { return groupe.NombreRequetes() == 7; }));
  EXPECT_EQ(diffusion.NombreRequetes(), 4u);
}

TEST(RechercheServeurParUDP, ChangerLePortRelanceLaRecherche) {
  ServeurRechercheUDPEssai groupe;
  ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  groupe.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-A", 21201, u"Base.xbase", VersionConsoleEssai()));
  RechercheFenetreEssai e;
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; }));
  EXPECT_EQ(e.fiche->EditPort()->Text(), u"21200");
  groupe.Repondre({});
  // The same port again: nothing restarts.
  e.fiche->EditPort()->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Taper(u" 21200 ");
  e.fiche->BoutonFin()->SetFocus();
  Pomper();
  EXPECT_EQ(e.Lignes(), 1u);
  EXPECT_EQ(groupe.NombreRequetes(), 1u);
  // Another port: the list empties and a request goes to the group at once.
  e.fiche->EditPort()->SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Taper(u"21300");
  e.fiche->BoutonFin()->SetFocus();
  Pomper();
  EXPECT_EQ(e.fiche->Parametres().PortUDP, 21300);
  EXPECT_EQ(e.Lignes(), 0u);
  EXPECT_TRUE(PomperJusqua([&] { return groupe.NombreRequetes() == 2; }));
}

// The search's port is the machine's setting (the registry under the
// settings root, here this test's own): a search on a test's port hears the
// servers on that port only, not a server answering on the product's port
// 21200 (a running console's demonstration server) nor one on another
// test's port, even on the same address.
TEST(RechercheServeurParUDP, UneRechercheSurLePortDUnEssaiNEntendQueSesServeurs) {
  const std::string boucle = "127.0.0.2";
  ServeurRechercheUDPEssai sien(boucle);
  ServeurRechercheUDPEssai autreEssai(boucle);
  ServeurRechercheUDPEssai produit(boucle, kPortUDPRechercheParDefaut);
  sien.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-ESSAI", 21201, u"Base de l'essai.xbase", VersionConsoleEssai()));
  autreEssai.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-AUTRE", 21201, u"Autre.xbase", VersionConsoleEssai()));
  produit.Repondre(ServeurRechercheUDPEssai::Reponse(u"SRV-DEMO", 21201, u"Démonstration", VersionConsoleEssai()));
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP, kValeurPortRechercheUDP, sien.Port()),
            ERROR_SUCCESS);
  essai_serveurs::CiblesBoucleLocaleEssai cibles(boucle);
  // The window on the application's settings, as the console opens it.
  RechercheFenetreEssai e(ParametresRechercheUDPParDefaut().PortUDP);
  EXPECT_EQ(e.fiche->EditPort()->Text(), IntToStr(sien.Port()));
  ASSERT_TRUE(PomperJusqua([&] { return e.Lignes() == 1; })) << "requêtes reçues : " << sien.NombreRequetes();
  EXPECT_EQ(e.fiche->Recherche().Lignes()[0].Hote, u"SRV-ESSAI");
  // Both targets, at every period.
  Avancer(5000);
  ASSERT_TRUE(PomperJusqua([&] { return sien.NombreRequetes() == 2; }));
  EXPECT_EQ(autreEssai.NombreRequetes(), 0u);
  EXPECT_EQ(produit.NombreRequetes(), 0u);
  EXPECT_EQ(e.Lignes(), 1u);
}

// The window resized for real (its width set, the list following by its
// alignment): "Poste" keeps its width, at 96 PPI and after a change to 144,
// and the other columns take the rest of the list, in proportion to their
// widths when the base-name column shows.
TEST(RechercheServeurParUDP, LePosteGardeSaLargeurQuandLaFenetreChangeDeTaille) {
  essai_serveurs::GrilleEssaiServeurs grille;
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  for (const bool avecNomBase : {false, true}) {
    SCOPED_TRACE(avecNomBase);
    auto fiche = std::make_unique<TFicheRechercheServeurParUDP>(nullptr, ParametresRechercheUDPParDefaut(),
                                                               ParametresRechercheUDPParDefaut(), info.get(),
                                                               essai_serveurs::ArgumentsRechercheEssai(avecNomBase));
    fiche->Show();
    Pomper();
    TListeSelec* l = fiche->Liste();
    auto largeur = [l](int32_t colonne) {
      return l->Grille()->GetColWidths(l->ColonneContenuVersColonneListe(colonne));
    };
    auto verifier = [&](int32_t poste) {
      EXPECT_EQ(largeur(colNomPoste), poste);
      int32_t total = l->GetLargeurHorsColonnes();
      for (const int32_t c : l->GetColonnesAffichees()) total += largeur(c);
      EXPECT_NEAR(total, l->Width(), 2) << "the columns fill the list";
      if (avecNomBase) EXPECT_NEAR(largeur(colNomBase) * 230.0 / largeur(colVersion), 390.0, 6.0);
    };
    // At the opening size the columns have their own widths.
    verifier(162);
    EXPECT_NEAR(largeur(colVersion), 230, 4);
    if (avecNomBase) EXPECT_NEAR(largeur(colNomBase), 390, 4);
    const int32_t version = largeur(colVersion);
    const int32_t ouverture = fiche->Width();
    fiche->SetWidth(ouverture + 200);
    Pomper();
    verifier(162);
    EXPECT_GT(largeur(colVersion), version + (avecNomBase ? 60 : 190));
    fiche->SetWidth(ouverture - 60);
    Pomper();
    verifier(162);
    EXPECT_LT(largeur(colVersion), version);
    fiche->SetWidth(ouverture);
    Pomper();
    verifier(162);
    EXPECT_NEAR(largeur(colVersion), version, 1);
    // At 144 PPI: 162 px at 96, then through a resize.
    forms::Application()->SetMainForm(fiche.get());
    fiche->ScaleForPPI(144);
    Pomper();
    verifier(243);
    fiche->SetWidth(fiche->Width() + 150);
    Pomper();
    verifier(243);
    forms::Application()->SetMainForm(nullptr);
    fiche.reset();
    Pomper();
  }
}
