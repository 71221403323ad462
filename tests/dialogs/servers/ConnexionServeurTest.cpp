// The server connection frame and "Modifier le serveur" on real offscreen
// windows, driven by synthetic input: what the frame tells its owner of a
// typed host, the forbidden ports of the dialog, and the dialog completed by
// a real search over the loopback.
#include <gtest/gtest.h>
#include <QTest>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVFlatBoutonImage.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/passwords/MotsDePasseEssai.h"
#include "tests/dialogs/servers/ServeurRechercheUDPEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

// Clicks the middle of the control, in its own coordinates, then pumps the pending events so that
// what the click sets off has run before the caller checks anything.
void CliquerControleConnexion(forms::TControl* c) {
  essai_forms::Cliquer(c, c->Width() / 2, c->Height() / 2);
  Pomper();
}

// A shown form with the frame, and what the owner hears.
struct FrameConnexionEssai {
  // The one object the destructor deletes. The frame is created with this form as its owner and is
  // not deleted separately.
  forms::TForm* fiche = nullptr;
  TFrame_ConnexionServeurAvecDecouverte* frame = nullptr;
  // What the callbacks reported, in the order they fired. The tests compare the whole list, so a
  // missing, repeated or misplaced call fails them.
  std::vector<std::string> evenements;

  FrameConnexionEssai() {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(80, 80, 460, 120);
    frame = new TFrame_ConnexionServeurAvecDecouverte(fiche);
    frame->SetParent(fiche);
    frame->SetBounds(8, 8, 430, 60);
    frame->LibelleAdresse()->SetCaption(u"Serveur :");
    frame->LibellePort()->SetCaption(u"Port :");
    // Set before the callbacks are assigned, so these starting values cannot add entries to
    // evenements.
    frame->SetParametres(u"ancien", 21201, true);
    frame->SurChangementAdresse = [this](const String& a) { evenements.push_back("adresse:" + ToUtf8(a)); };
    frame->SurChangementPort = [this](uint16_t p) { evenements.push_back("port:" + std::to_string(p)); };
    frame->SurSaisiePort = [this] { evenements.push_back("saisie-port"); };
    frame->SurFinSaisie = [this] { evenements.push_back("fin"); };
    fiche->Show();
    Pomper();
  }
  ~FrameConnexionEssai() { delete fiche; }
  // The callbacks capture this, and the destructor deletes the form: a copy would share both the
  // form and callbacks pointing at the first object.
  FrameConnexionEssai(const FrameConnexionEssai&) = delete;
  FrameConnexionEssai& operator=(const FrameConnexionEssai&) = delete;
};

}  // namespace

TEST(ConnexionServeur, AdresseTransmiseSansEspacesSeulementPourUneAdresseIp) {
  struct Cas {
    const char16_t* tape;
    const char16_t* transmis;
  };
  const Cas cas[] = {
      {u"192.168. 1. 10", u"192.168.1.10"},
      {u"10 .0.0 .7", u"10.0.0.7"},
      {u"fe80:: 1", u"fe80::1"},
      {u"srv pedago", u"srv pedago"},
      {u"srv.lycee .fr", u"srv.lycee .fr"},
      {u"192.168.1.300 ", u"192.168.1.300 "},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    EXPECT_EQ(AdressePourProprietaire(c.tape), c.transmis);
  }
}

TEST(ConnexionServeur, FrameSaisieEnPlaceDeLAdressePuisDuPort) {
  struct Cas {
    const char16_t* tape;
    std::string attendu;
  };
  const Cas cas[] = {{u" 10. 0. 0. 7 ", "adresse:10.0.0.7"}, {u"srv pedago", "adresse:srv pedago"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.attendu);
    FrameConnexionEssai f;
    essai_editeurs::ActeurEditeur acteur;
    // The steps are queued before the click that opens the editor, because the editor runs a loop
    // of its own and the typing has to happen inside it. Each step serves one editor: the address
    // first, then the port.
    acteur.Puis([&] {
      // Selects the text already there ("ancien"), so that the typing replaces it instead of
      // adding to it.
      Touche(Qt::Key_A, Qt::ControlModifier);
      Taper(c.tape);
      Touche(Qt::Key_Return);
    });
    // The port's edit opens at once after the address.
    acteur.Puis([&] {
      Touche(Qt::Key_A, Qt::ControlModifier);
      Taper(u"8443");
      Touche(Qt::Key_Return);
    });
    CliquerControleConnexion(f.frame->BoiteAdresse());
    Pomper();
    EXPECT_TRUE(acteur.Fini());
    // The address is reported as soon as its own edit ends, before the port is typed. "fin" comes
    // once, after the port, and not between the two edits.
    EXPECT_EQ(f.evenements, (std::vector<std::string>{c.attendu, "port:8443", "saisie-port", "fin"}));
    EXPECT_EQ(f.frame->Port(), 8443);
  }
}

TEST(ConnexionServeur, UnClicHorsDeLEditeurDuPortLeValideEtAgit) {
  // Return in the address opens the port's edit at once; a click on a button
  // of the form then ends that edit, keeping the port typed, and clicks the
  // button once (it was swallowed, the person had to click again).
  FrameConnexionEssai f;
  auto* bouton = new forms::TButton(f.fiche);
  bouton->SetParent(f.fiche);
  // Below the frame, which ends at 8 + 60 = 68, so the click lands outside both edits.
  bouton->SetBounds(350, 80, 80, 24);
  int clics = 0;
  // TNotifyEvent binds an object and one of its methods, hence this small receiver. It counts
  // through a pointer, so the test reads the total in clics.
  struct Compteur {
    int* n;
    void Clic(forms::TObject*) { ++*n; }
  } compteur{&clics};
  bouton->OnClick = forms::TNotifyEvent(&compteur, &Compteur::Clic);
  Pomper();
  essai_editeurs::ActeurEditeur acteur;
  acteur.Puis([] {
    Touche(Qt::Key_A, Qt::ControlModifier);
    Taper(u"10.0.0.7");
    Touche(Qt::Key_Return);
  });
  acteur.Puis([&] {
    Touche(Qt::Key_A, Qt::ControlModifier);
    Taper(u"8443");
    // The click as the window system hands it, inside the editor's loop.
    QWindow* fenetre = forms::qt::WindowOf(bouton);
    const forms::TPoint ecran = bouton->ClientToScreen({10, 10});
    // QTest wants a position relative to the window, while the point is known relative to the
    // button. It therefore goes through screen coordinates and back.
    QTest::mouseClick(fenetre, Qt::LeftButton, Qt::NoModifier, fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  });
  CliquerControleConnexion(f.frame->BoiteAdresse());
  Pomper();
  EXPECT_TRUE(acteur.Fini());
  // The click must leave no edit open. Checked apart from the events, which tell only what was
  // reported.
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_EQ(f.evenements, (std::vector<std::string>{"adresse:10.0.0.7", "port:8443", "saisie-port", "fin"}));
  EXPECT_EQ(clics, 1);
}

TEST(ConnexionServeur, PortInterditGardeValiderInactifEtLeDit) {
  // Collects the messages the dialog would show. Declared before the dialog, so it is destroyed
  // after it.
  essai_mdp::MessagesMDP messages;
  auto fiche = std::make_unique<TFicheSaisieConnexionClient>(nullptr);
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  TypeProduitsNorvane produits;
  produits.Include(PNV_TS);
  TypeGenresApplicationNorvane genres;
  genres.Include(GANV_ServeurDonnees);
  // 8080 and 9090 are the forbidden ports. The opening port, 21201, is not among them, so the
  // dialog starts with its button enabled.
  fiche->Initialiser(info.get(), ParametresRechercheUDPParDefaut(), ParametresRechercheUDPParDefaut(), true, 3,
                     produits, genres, {8080, 9090}, u"srv-pedago", 21201, u"Base pédagogique");
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->Caption(), u"Modifier le serveur");
  EXPECT_TRUE(fiche->BoutonValider()->Enabled());
  fiche->EditPortSaisi()->SetFocus();
  Pomper();
  Touche(Qt::Key_A, Qt::ControlModifier);
  Taper(u"8080");
  Pomper();
  // The button follows the text as it is typed: it is already disabled while the focus is still in
  // the port's edit.
  EXPECT_FALSE(fiche->BoutonValider()->Enabled());
  // Trying to leave the edit is what brings the message. The focus then goes back to the port,
  // which is why the next keys are typed without another SetFocus.
  CliquerControleConnexion(fiche->EditDesignation());
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].Texte, u"Le port 8080 n'est pas autorisé dans ce contexte");
  EXPECT_EQ(fiche->ActiveControl(), fiche->EditPortSaisi());
  Touche(Qt::Key_A, Qt::ControlModifier);
  Taper(u"8443");
  Pomper();
  EXPECT_TRUE(fiche->BoutonValider()->Enabled());
  // An empty description disables it again.
  fiche->EditDesignation()->SetText(u"");
  Pomper();
  EXPECT_FALSE(fiche->BoutonValider()->Enabled());
}

TEST(ConnexionServeur, LaRechercheRemplitEtFermeEtLaDesignationRendueEstCelleAffichee) {
  essai_serveurs::GrilleEssaiServeurs grille;
  essai_serveurs::ServeurRechercheUDPEssai groupe;
  essai_serveurs::ServeurRechercheUDPEssai diffusion;
  essai_serveurs::CiblesRechercheEssai cibles(groupe.Adresse(), diffusion.Adresse());
  // The answer is prepared before the search starts, so the first request to the group can already
  // receive it.
  groupe.Repondre(essai_serveurs::ServeurRechercheUDPEssai::Reponse(u"SRV-CDI", 21207, u"Base du CDI.xbase",
                                                                    TypeVersion::Create({2024, 0, 5})));
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  TypeProduitsNorvane produits;
  produits.Include(PNV_TS);
  TypeGenresApplicationNorvane genres;
  genres.Include(GANV_ServeurDonnees);

  auto fiche = std::make_unique<TFicheSaisieConnexionClient>(nullptr);
  TypeParametresRechercheUDP parametres = ParametresRechercheUDPParDefaut();
  // A port of its own, so that the last check of the test can tell that the dialog kept these
  // parameters.
  parametres.PortUDP = 21300;
  fiche->Initialiser(info.get(), ParametresRechercheUDPParDefaut(), parametres, true, 3, produits, genres, {},
                     u"ancien-serveur", 21201, u"Ancienne désignation");
  fiche->Show();
  Pomper();
  EXPECT_TRUE(fiche->PanneauRecherche()->Visible());
  essai_mdp::ActeurModalMDP acteur;
  // Registered before RechercherServeurUDP, which opens the search as a modal window: the steps
  // have to run while that call is still in progress.
  acteur.Pendant([&](forms::TCustomForm* f) {
    auto* r = dynamic_cast<TFicheRechercheServeurParUDP*>(f);
    ASSERT_NE(r, nullptr);
    // The answer travels through a real socket, so the events are pumped until its row is there.
    // The result is kept rather than asserted, because the window must be closed before giving up.
    const bool listee = essai_serveurs::PomperJusqua([&] { return r->Recherche().Lignes().size() == 1; });
    if (!listee) {
      // Closed, so that the test ends and says why.
      r->SetModalResult(forms::mrCancel);
      // FAIL leaves this lambda only, not the test: the checks after RechercherServeurUDP still
      // run and may fail as well.
      FAIL() << "aucun serveur listé ; requêtes reçues " << groupe.NombreRequetes() << ", réponses "
             << groupe.NombreReponses();
    }
    TListeSelec* l = r->Liste();
    // The grid has its own column and row numbers, so the content's column and row 0, the only
    // server, are converted before asking for the cell's rectangle.
    const forms::TRect c =
        l->Grille()->CellRect(l->ColonneContenuVersColonneListe(colNomPoste), l->LigneContenuVersLigneListe(0), true);
    essai_forms::Cliquer(l->Grille(), (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
    Pomper();
    EXPECT_EQ(r->BoutonChoisir()->Caption(), u"Sélectionner");
    CliquerControleConnexion(r->BoutonChoisir());
  });
  fiche->RechercherServeurUDP();
  // Chosen: the dialog closes at once with the server's host and port.
  EXPECT_EQ(fiche->ModalResult(), forms::mrOk);
  EXPECT_TRUE(fiche->CompleteParRecherche());
  EXPECT_EQ(fiche->EditHote()->Text(), u"SRV-CDI");
  EXPECT_EQ(fiche->EditPortSaisi()->Text(), u"21207");
  // The server announced "Base du CDI.xbase": the extension is dropped, and the name replaces the
  // description given at opening.
  EXPECT_EQ(fiche->EditDesignation()->Text(), u"Base du CDI");
  String hote;
  uint16_t port = 0;
  String description;
  // Starts unassigned, so the PNV_TS checked below can only come from Resultat.
  TypeProduitNorvane produit = PNV_NONASSIGNE;
  fiche->Resultat(hote, port, description, produit);
  EXPECT_EQ(hote, u"SRV-CDI");
  EXPECT_EQ(port, 21207);
  // What the box shows, not the description given at opening.
  EXPECT_EQ(description, u"Base du CDI");
  EXPECT_EQ(produit, PNV_TS);
  EXPECT_EQ(fiche->Parametres().PortUDP, 21300);
}

TEST(ConnexionServeur, AnnulerNeRendRienMaisLesParametresDeRecherche) {
  RefPtr<IInformationApplication> info = essai_serveurs::InformationConsoleEssai();
  essai_dialogues::ActeurModalImbrique acteur;
  acteur.Pendant([&](forms::TCustomForm* f) {
    auto* d = dynamic_cast<TFicheSaisieConnexionClient*>(f);
    ASSERT_NE(d, nullptr);
    // The panel stays hidden here, with false passed where the previous test passes true and sees
    // it.
    EXPECT_FALSE(d->PanneauRecherche()->Visible());
    d->EditHote()->SetFocus();
    Pomper();
    // The host is really changed before cancelling. Without that, finding "srv" afterwards would
    // not show that the typed text was dropped.
    Touche(Qt::Key_A, Qt::ControlModifier);
    Taper(u"autre");
    CliquerControleConnexion(d->BoutonAnnuler());
  });
  TypeParametresRechercheUDP parametres = ParametresRechercheUDPParDefaut();
  String hote = u"srv";
  uint16_t port = 21201;
  String description = u"Base";
  // A value other than PNV_NONASSIGNE, so that a reset on cancelling would be noticed.
  TypeProduitNorvane produit = PNV_OSTRA;
  EXPECT_FALSE(ModifierConnexionServeur(info.get(), ParametresRechercheUDPParDefaut(), parametres, false, 3, {}, {},
                                        {}, hote, port, description, produit));
  EXPECT_EQ(hote, u"srv");
  EXPECT_EQ(produit, PNV_OSTRA);
}
