// The Windows administration frame on real offscreen windows: a request's
// reservation, the consult-only frame of a user who is not an administrator,
// the default bindings made by a click, the actions a selection of services
// allows; over the HTTP server's configuration store and the service manager
// under the test's settings root.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "communication/security/DialoguesCertificat.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/services/FichesConfigAdminWindows.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "console/services/ServicesAdminWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/lists/NVComCtrls.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/controls/PageControl.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/services/AdminWindowsEcransEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

using essai_admin_ecrans::FicheAdminEssai;
using essai_admin_ecrans::RequeteAdmin;
using essai_admin_ecrans::EcransAdminWindows;

// Clicks the middle of a data row of a list panel, with Ctrl when asked.
void CliquerLigneAdmin(TNVSkinListe* liste, int ligne, bool ctrl) {
  TNorvaneListe* g = liste->Liste();
  // The row asked for counts from 0 among the data rows, while CellRect wants a grid row, hence
  // the fixed rows added. With the administrator's two fixed rows, data row 1 is grid row 3; with
  // the single fixed row of a plain user it is grid row 2.
  const forms::TRect r = liste->CellRect(g->LeftCol(), liste->FixedRows() + ligne, true);
  // An empty rectangle would give a click outside the row. A failed assertion leaves only this
  // helper: the calling test goes on and fails on its own expectations.
  ASSERT_GT(r.Right, r.Left);
  QWindow* w = forms::qt::WindowOf(g);
  ASSERT_NE(w, nullptr);
  // The point goes from the grid's client area to the screen, then to the Qt window, so it stays
  // right when the grid does not start at the window's corner.
  const forms::TPoint ecran = g->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  QTest::mouseClick(w, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                    w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

// The index of the selected row, usable directly in Reservations(); -1 when no row or several are
// selected. The list numbers both its selected rows and its data rows from 1, the fixed rows left
// out: the first selected row answering 2 gives index 1.
int LigneSelectionneeAdmin(TNVSkinListe* liste) {
  TNorvaneListe* g = liste->Liste();
  if (g->NombreLignesSelectionnees() != 1) return -1;
  return static_cast<int>(g->LigneSelectionnee(1)) - 1;
}

// The certificate windows of the test: the chooser answers the given one.
class TDialoguesCertificatsEssaiAdmin : public TAvecInterfaces<TObjetInterfacable, IDialoguesCertificats> {
 public:
  TDialoguesCertificatsEssaiAdmin() : TAvecInterfaces(true) {}
  void ImporterAvecAssistant(HWND, StringView, StringView, bool) override { ++Imports; }
  void Afficher(ICertificat*, HWND) override {}
  RefPtr<ICertificat> Choisir(IMagasinCertificats*, HWND) override {
    // Counted so that a test can tell a click refused before the choice from one refused because
    // of the certificate.
    ++Choix;
    return Certificat;
  }
  // What the chooser will answer at the next click. The test replaces it between clicks, to play
  // first an unsuitable certificate and then a suitable one.
  RefPtr<ICertificat> Certificat;
  int Choix = 0;
  int Imports = 0;
};

}  // namespace

TEST(FrameConfigAdminWindows, UnPrefixeDejaReserveEstSelectionneEtSignale) {
  // Both reservations exist before the form is built, and the request names one of them. With two
  // rows, finding the right one selected cannot be an effect of the list having a single row.
  EcransAdminWindows e;
  e.Reserver(u"http://+:8091/norvane/", u"D:(A;;GX;;;BU)");
  e.Reserver(u"http://+:8080/autre/", u"D:(A;;GX;;;BU)");
  TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp});
  r.UrlAReserver = u"http://+:8091/norvane/";
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(r));
  // The message shows once the initialisation returned.
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Le préfixe d'URL http://+:8091/norvane/ est déjà réservé."}));
  TNVSkinListe* liste = f.frame->ListeReservations();
  // The index is checked before it is used below: -1 turned into a size_t would read far outside
  // the reservations.
  const int i = LigneSelectionneeAdmin(liste);
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.frame->Reservations()[static_cast<size_t>(i)].PrefixeUrl, u"http://+:8091/norvane/");
  // The administrator gets the creation line and may delete.
  EXPECT_EQ(liste->FixedRows(), 2);
  EXPECT_TRUE(liste->OstraOptions().Contains(AvecCreation));
  EXPECT_TRUE(f.frame->OngletReservations()->TabVisible());
  EXPECT_FALSE(f.frame->OngletServices()->TabVisible());

  // A click on the other row selects it; Delete asks, then deletes.
  e.messages.notes->Notes.clear();
  // The order of the list is not assumed. Since there are exactly two reservations, looking at the
  // first is enough to know where the other prefix is.
  const int autre = f.frame->Reservations()[0].PrefixeUrl == u"http://+:8080/autre/" ? 0 : 1;
  CliquerLigneAdmin(liste, autre, false);
  EXPECT_EQ(LigneSelectionneeAdmin(liste), autre);
  liste->DemanderSuppression();
  Pomper();
  // The whole list of messages is compared, so the order counts too: the question first, then the
  // report. The fixture's default answer accepts the question, otherwise the row would still be
  // there.
  EXPECT_EQ(e.messages.Textes(),
            (std::vector<String>{u"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:8080/autre/ ?",
                                 u"La réservation du préfixe d'URL http://+:8080/autre/ a été supprimée."}));
  ASSERT_EQ(f.frame->Reservations().size(), 1u);
  EXPECT_EQ(f.frame->Reservations()[0].PrefixeUrl, u"http://+:8091/norvane/");
}

TEST(FrameConfigAdminWindows, UnNonAdministrateurNePeutQueConsulter) {
  EcransAdminWindows e;
  // The identity is replaced before the form is built, because the frame is asked for its rights
  // before the request is even given to it. The reservation that follows still succeeds, as it
  // goes straight to the store and not through the frame.
  e.NonAdministrateur();
  e.Reserver(u"http://+:8092/norvane/", u"D:(A;;GX;;;BU)");
  TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp, cawServices});
  r.UrlAReserver = u"http://+:8092/norvane/";
  FicheAdminEssai f;
  EXPECT_FALSE(f.frame->EstAdministrateur());
  ASSERT_TRUE(f.Ouvrir(r));
  // A single message is expected although the request names a reserved prefix: the notice about
  // rights stands alone, without the "déjà réservé" message an administrator gets for the same
  // request.
  EXPECT_EQ(e.messages.Textes(),
            (std::vector<String>{
                u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter."}));
  TNVSkinListe* liste = f.frame->ListeReservations();
  // No creation line, nothing to change; the prefix is selected all the same.
  EXPECT_EQ(liste->FixedRows(), 1);
  EXPECT_FALSE(liste->OstraOptions().Contains(AvecCreation));
  EXPECT_FALSE(liste->OstraOptions().Contains(AvecSuppression));
  EXPECT_FALSE(liste->OstraOptions().Contains(AvecModification));
  const int i = LigneSelectionneeAdmin(liste);
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.frame->Reservations()[static_cast<size_t>(i)].PrefixeUrl, u"http://+:8092/norvane/");
  EXPECT_FALSE(f.frame->BtnCreerLiaisons()->Enabled());
  EXPECT_FALSE(f.frame->BtnAssistantImportCertificats()->Enabled());
  EXPECT_FALSE(f.frame->CbDefautIpV4()->Enabled());
  // The set is compared whole, so creation or deletion appearing among the options would fail here
  // as well.
  EXPECT_EQ(f.frame->ListeLiaisons()->OstraOptions(), TOstraOptions{AvecModification});
  // No context menu of actions for who cannot run them.
  EXPECT_EQ(f.frame->MenuServices(), nullptr);
  // Delete changes nothing.
  e.messages.notes->Notes.clear();
  // The reservation is selected at this point, so the silence comes from the missing rights and
  // not from an empty selection. Neither a question nor a report may appear.
  liste->DemanderSuppression();
  Pomper();
  EXPECT_TRUE(e.messages.Textes().empty());
  EXPECT_EQ(f.frame->Reservations().size(), 1u);
}

TEST(FrameConfigAdminWindows, LesDeuxLiaisonsParDefautParUnClic) {
  EcransAdminWindows e;
  // The expectations below count bindings from an empty list, and the fixture's constructor clears
  // reservations only.
  e.ViderLiaisons();
  auto dialogues = New<TDialoguesCertificatsEssaiAdmin>();
  // First a certificate that cannot identify a server.
  const nvtest::CertificatDeTest client = nvtest::CreerCertificat(nvtest::OptionsCertificat{});
  dialogues->Certificat = nvtest::AvecCle(client);
  // Registered under the interface's identifier before the form exists, so that the button's
  // request for a certificate reaches this object. The local reference stays at hand to read the
  // counter and change the answer.
  TSingletonDictionnaireExtensions::AjouterExtensions({IDialoguesCertificats::IID},
                                                      static_cast<IDialoguesCertificats*>(dialogues.get()));
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServeurHttp})));
  f.frame->Onglets()->SetActivePage(f.frame->OngletLiaisons());
  Pomper();
  EXPECT_TRUE(f.frame->CbDefautIpV4()->Checked());
  EXPECT_TRUE(f.frame->CbDefautIpV6()->Checked());
  // One box left: the button speaks of one binding; both again: of several.
  TNVCheckBox* v6 = f.frame->CbDefautIpV6();
  // Six pixels from the left edge at mid-height lands on the box itself, whatever the length of
  // its caption.
  essai_forms::Cliquer(v6, 6, v6->Height() / 2);
  EXPECT_FALSE(v6->Checked());
  EXPECT_EQ(f.frame->BtnCreerLiaisons()->Caption(), u"Créer la liaison ...");
  essai_forms::Cliquer(v6, 6, v6->Height() / 2);
  EXPECT_EQ(f.frame->BtnCreerLiaisons()->Caption(), u"Créer les liaisons ...");
  // No port: refused with the message any typed port gets, before a certificate is asked for.
  TNVButton* b = f.frame->BtnCreerLiaisons();
  // The port is set to 0 while both boxes are checked, so the port is the only thing to refuse.
  // The counter still at 0 after the click proves that the port is examined before the chooser
  // opens.
  f.frame->EdPortTcp()->SetValue(0);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  EXPECT_EQ(dialogues->Choix, 0);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"0 n'est pas un numéro de port valide."}));
  e.messages.notes->Notes.clear();
  f.frame->EdPortTcp()->SetValue(8443);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  // The valid port lets the click through to the chooser, once; the refusal then comes from the
  // certificate's role, and the empty list shows that neither of the two bindings was made before
  // it.
  EXPECT_EQ(dialogues->Choix, 1);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Le certificat ne convient pas car il n'a pas pour rôle de "
                                                      u"garantir l'identité d'un serveur distant."}));
  EXPECT_TRUE(f.frame->Liaisons().empty());
  e.messages.notes->Notes.clear();
  nvtest::OptionsCertificat serveur;
  // These usages are what the first certificate lacked: the extended usage serverAuth declares
  // that it identifies a server.
  serveur.UsagesCle = "digitalSignature,keyEncipherment";
  serveur.UsagesEtendus = "serverAuth";
  const nvtest::CertificatDeTest certServeur = nvtest::CreerCertificat(serveur);
  // ROOT is the Windows store of trusted root authorities. The certificate goes there without its
  // private key, before the click that offers the same certificate with its key.
  OuvrirMagasinCertificats(u"ROOT", true)->Ajouter(nvtest::SansCle(certServeur).get(), u"");
  dialogues->Certificat = nvtest::AvecCle(certServeur);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  // The counter runs over the whole test: 0 after the refused port, 1 after the refused
  // certificate, 2 now.
  EXPECT_EQ(dialogues->Choix, 2);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Liaisons créées avec succès"}));
  ASSERT_EQ(f.frame->Liaisons().size(), 2u);
  // One header row plus the two bindings, for IPv4 and for IPv6. Unlike the administrator's
  // reservations, this list has no creation line.
  EXPECT_EQ(f.frame->ListeLiaisons()->RowCount(), 3);
  for (const TypeLiaisonCertificat& l : f.frame->Liaisons()) EXPECT_EQ(l.StrPortTcp, u"8443");
  // The same again: the store refuses, the message says why, the list stays.
  e.messages.notes->Notes.clear();
  // Nothing changed since the success, so the click asks for the two bindings that already exist.
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  ASSERT_EQ(e.messages.Textes().size(), 1u);
  // Only the absence of the success text is checked, because the reason given comes from the
  // store's refusal.
  EXPECT_NE(e.messages.Textes()[0], u"Liaisons créées avec succès");
  EXPECT_EQ(f.frame->Liaisons().size(), 2u);
  // The host check: a host name to give first.
  e.messages.notes->Notes.clear();
  // The box is enabled only where the system offers bindings by host name; elsewhere this part is
  // passed over. No host is typed after the box is checked, so the button has to ask for one.
  if (f.frame->CbHote()->Enabled()) {
    essai_forms::Cliquer(f.frame->CbHote(), 6, f.frame->CbHote()->Height() / 2);
    EXPECT_TRUE(f.frame->EdHote()->Enabled());
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    EXPECT_EQ(e.messages.Textes(),
              (std::vector<String>{
                  u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat."}));
  }
  // The registry is shared by the process, so the test's chooser is taken out before later tests
  // can get it. The bindings are emptied by hand because the fixture's destructor clears only
  // reservations and services.
  TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesCertificats::IID);
  e.ViderLiaisons();
}

TEST(FrameConfigAdminWindows, UneSelectionDUnServiceDemarreEtDUnArrete) {
  EcransAdminWindows e;
  // InstallerService returns for the first service only once it is reported running, so the states
  // read below do not depend on how fast it starts.
  e.InstallerService(u"NvEcranA", u"Service A", true);
  e.InstallerService(u"NvEcranB", u"Service B", false);
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServices})));
  EXPECT_FALSE(f.frame->OngletReservations()->TabVisible());
  // The request names the services alone: the reservations tab is hidden and the services page is
  // the one opened, without a click.
  EXPECT_EQ(f.frame->Onglets()->ActivePage(), f.frame->OngletServices());
  ASSERT_EQ(f.frame->Services().size(), 2u);
  // The states are those of the Windows service manager: 4 is running, 1 is stopped.
  EXPECT_EQ(f.frame->Services()[0].Etat, 4u);
  EXPECT_EQ(f.frame->Services()[1].Etat, 1u);
  ASSERT_NE(f.frame->MenuServices(), nullptr);
  TNVSkinListe* liste = f.frame->ListeServices();
  CliquerLigneAdmin(liste, 0, false);
  // The service's command line as the manager keeps it.
  EXPECT_EQ(f.frame->EditExecutable()->Text().find(u"\"" + e.ProgrammeService() + u"\""), 0u);
  EXPECT_TRUE(f.frame->EditExecutable()->Enabled());
  // Ctrl adds the second row to the selection; a plain click would have replaced the first.
  CliquerLigneAdmin(liste, 1, true);
  ASSERT_EQ(f.frame->ServicesSelectionnes().size(), 2u);
  EXPECT_EQ(f.frame->EditExecutable()->Text(), u"2 services sélectionnés");
  EXPECT_FALSE(f.frame->EditExecutable()->Enabled());
  // One service is eligible for each action: singular captions, all enabled.
  EXPECT_EQ(f.frame->ActionLancerService()->Caption(), u"Lancer le service");
  // The captions follow the number of services an action can apply to, not the number selected: of
  // the two, only B can be started and only A can be stopped.
  EXPECT_EQ(f.frame->ActionArreterService()->Caption(), u"Arrêter le service");
  EXPECT_EQ(f.frame->ActionSupprimerService()->Caption(), u"Supprimer le service");
  EXPECT_TRUE(f.frame->ActionLancerService()->Enabled());
  EXPECT_TRUE(f.frame->ActionArreterService()->Enabled());
  EXPECT_TRUE(f.frame->ActionSupprimerService()->Enabled());
  // A refresh keeps both selected.
  TNVButton* actualiser = f.frame->BtnActualiserServices();
  // A refresh reads the services again, so the selection has to be carried over to the new rows.
  // The stop that follows relies on it.
  essai_forms::Cliquer(actualiser, actualiser->Width() / 2, actualiser->Height() / 2);
  EXPECT_EQ(f.frame->ServicesSelectionnes().size(), 2u);
  // Stopping through the action: confirmed, the running one stops.
  f.frame->ActionArreterService()->Execute();
  Pomper();
  // The question names service A alone although B is selected too, since B is already stopped. The
  // name shown is the title given at installation preceded by "Norvane - ".
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Voulez-vous vraiment arrêter le service Norvane - Service A ?"}));
  // The new state is read without another refresh: the action itself brings the list up to date.
  // Both services are now stopped, so two can be started, hence the plural, and none can be
  // stopped, hence the disabled action.
  EXPECT_EQ(f.frame->Services()[0].Etat, 1u);
  EXPECT_EQ(f.frame->ActionLancerService()->Caption(), u"Lancer les services");
  EXPECT_FALSE(f.frame->ActionArreterService()->Enabled());
}

TEST(FrameConfigAdminWindows, F5EtFermerDansLaFicheSkinnee) {
  EcransAdminWindows e;
  TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp, cawServices});
  r.Titre = u"Administration Windows";
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(r, nullptr, nullptr));
  EXPECT_EQ(fiche->Caption(), u"Administration Windows");
  EXPECT_EQ(fiche->Constraints().MinWidth(), 900);
  EXPECT_EQ(fiche->Constraints().MinHeight(), 400);
  // With KeyPreview the form receives keys before the focused control does, which lets F5 work
  // wherever the focus is.
  EXPECT_TRUE(fiche->KeyPreview());
  fiche->Show();
  Pomper();
  EXPECT_TRUE(fiche->Frame()->Reservations().empty());
  // Reserved directly in the store, unknown to the open frame, so the row can only come from the
  // refresh made by F5.
  e.Reserver(u"http://+:8093/f5/", u"D:(A;;GX;;;BU)");
  essai_forms::Touche(Qt::Key_F5);
  ASSERT_EQ(fiche->Frame()->Reservations().size(), 1u);
  // Two fixed rows, the header and the creation line, plus the one reservation.
  EXPECT_EQ(fiche->Frame()->ListeReservations()->RowCount(), 3);
  TNVButton* fermer = fiche->Frame()->BtnFermer();
  essai_forms::Cliquer(fermer, fermer->Width() / 2, fermer->Height() / 2);
  Pomper();
  // The window can still be questioned after it closed because the test's unique_ptr owns it:
  // closing hides it.
  EXPECT_FALSE(fiche->Visible());
}

TEST(FrameConfigAdminWindows, LaFermetureVerifieLaLiaisonDuPortHttps) {
  EcransAdminWindows e;
  // The port must have no binding, or closing would have nothing to ask.
  e.ViderLiaisons();
  e.Reserver(u"https://+:8444/securise/", u"D:(A;;GX;;;BU)");
  TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp});
  r.UrlAReserver = u"https://+:8444/securise/";
  auto fiche = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
  ASSERT_TRUE(fiche->Initialiser(r, nullptr, nullptr));
  fiche->Show();
  Pomper();
  // Opening on a prefix that is already reserved leaves its own message; it is dropped so that the
  // closing question is the only one counted.
  e.messages.notes->Notes.clear();
  // No binding on the port: asked, answered No, the window stays on the bindings.
  e.messages.notes->Reponse = kReponseNon;
  fiche->Close();
  Pomper();
  ASSERT_EQ(e.messages.Textes().size(), 1u);
  // Copied, so that the text stays at hand whatever happens to the list of messages. Only its
  // ending is checked, the part that offers to close all the same.
  const String question = e.messages.Textes()[0];
  EXPECT_NE(question.find(u"\r\nSouhaitez-vous malgré tout fermer cette fenêtre ?"), String::npos);
  EXPECT_TRUE(fiche->Visible());
  EXPECT_EQ(fiche->Frame()->Onglets()->ActivePage(), fiche->Frame()->OngletLiaisons());
  // The port field has taken 8444 from the request's URL, ready for the missing binding to be
  // created.
  EXPECT_EQ(fiche->Frame()->EdPortTcp()->Value(), 8444);
  // The port still has no binding, so the changed answer alone is what lets the second Close
  // succeed.
  e.messages.notes->Reponse = kReponseOui;
  fiche->Close();
  Pomper();
  EXPECT_FALSE(fiche->Visible());
}

TEST(FrameConfigAdminWindows, LHoteDeLaPublicationEstProposePourUneLiaisonSni) {
  // The host is trimmed and put in lower case: "  Publication.Exemple.FR " becomes
  // "publication.exemple.fr". Three spaces leave nothing, so no host is proposed. The last case
  // gives a perfectly usable host, which is ignored for want of rights.
  struct Cas {
    const char* Nom;
    bool Administrateur;
    String Hote;
    String Attendu;  // empty: the box stays unchecked
  } cas[] = {
      {"administrateur", true, u"  Publication.Exemple.FR ", u"publication.exemple.fr"},
      {"administrateur, hôte blanc", true, u"   ", u""},
      {"non administrateur", false, u"publication.exemple.fr", u""},
  };
  for (const Cas& c : cas) {
    // Each case has its own fixture, which makes the user an administrator again; the third case
    // then withdraws the rights, before its form is built.
    EcransAdminWindows e;
    if (!c.Administrateur) e.NonAdministrateur();
    TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp});
    r.HotePourLiaisonSni = c.Hote;
    FicheAdminEssai f;
    // The host's binding exists on this system.
    ASSERT_EQ(f.frame->CbHote()->Enabled(), c.Administrateur) << c.Nom;
    ASSERT_TRUE(f.Ouvrir(r));
    EXPECT_EQ(f.frame->EdHote()->Text(), c.Attendu) << c.Nom;
    // One expected value decides three things: the text, the box and the field's state. An empty
    // one means an unchecked box and a field that cannot be edited.
    EXPECT_EQ(f.frame->CbHote()->Checked(), !c.Attendu.empty()) << c.Nom;
    // Checked, the host may be changed and the button counts its binding.
    EXPECT_EQ(f.frame->EdHote()->Enabled(), !c.Attendu.empty()) << c.Nom;
    if (!c.Attendu.empty())
      EXPECT_EQ(f.frame->BtnCreerLiaisons()->Caption(), u"Créer les liaisons ...") << c.Nom;
  }
}

// Each reservation row is as high as a row times the lines of its rights
// text; the rows the request filters are painted money green, the others not.
TEST(FrameConfigAdminWindows, LignesDesReservationsSelonLeursDroitsEtFiltreesEnVertMonnaie) {
  EcransAdminWindows e;
  // Three access entries give three lines of rights; the other reservation has a single entry and
  // does not match the filter, so the two rows differ in height and in colour.
  e.Reserver(u"http://+:8080/norvane/", u"D:(A;;GX;;;BU)(A;;GW;;;BA)(A;;GA;;;SY)");
  e.Reserver(u"http://+:80/autre/", u"D:(A;;GX;;;WD)");
  TypeParamConfigAdminWindows r = RequeteAdmin({cawServeurHttp});
  r.FiltreReservations = u"/norvane/";
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(r));
  TNVSkinListe* liste = f.frame->ListeReservations();
  TNorvaneListe* g = liste->Liste();
  // A selected row is painted in the selection's colours, which would hide the background this
  // test reads.
  liste->ViderSelection();
  Pomper();
  const QImage image = forms::qt::Capture(g);
  ASSERT_EQ(f.frame->Reservations().size(), 2u);
  for (size_t i = 0; i < f.frame->Reservations().size(); ++i) {
    const String& droits = f.frame->DroitsReservations()[i];
    int lignes = 1;
    // Counts the separators and adds one: "a\r\nb\r\nc" holds two, so three lines. The search
    // resumes two characters further, just past the separator found.
    for (size_t p = droits.find(u"\r\n"); p != String::npos; p = droits.find(u"\r\n", p + 2)) ++lignes;
    const bool norvane = f.frame->Reservations()[i].PrefixeUrl == u"http://+:8080/norvane/";
    SCOPED_TRACE(ToUtf8(f.frame->Reservations()[i].PrefixeUrl));
    // Pins the count to 3, otherwise a rights text reduced to one line would still agree with a
    // row of ordinary height. At 22 pixels a line, that row is 66 high.
    if (norvane) ASSERT_EQ(lignes, 3) << ToUtf8(droits);
    const int ligne = liste->FixedRows() + static_cast<int>(i);
    EXPECT_EQ(g->GetRowHeights(ligne), g->DefaultRowHeight() * lignes);
    // The background at the cell's bottom right corner, clear of its text.
    const forms::TRect cellule = liste->CellRect(g->LeftCol(), ligne, true);
    // The image is that of the grid alone, so the cell's coordinates serve as they are to find the
    // pixel.
    const QColor fond = image.pixelColor(cellule.Right - 4, cellule.Bottom - 3);
    const bool vert = fond == QColor(0xC0, 0xDC, 0xC0);
    // Checked both ways: the filtered row has to be green and the other must not be.
    EXPECT_EQ(vert, norvane) << fond.name().toStdString();
  }
  EXPECT_EQ(g->DefaultRowHeight(), 22);
}
