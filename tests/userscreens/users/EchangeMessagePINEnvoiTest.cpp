// The PIN letter by e-mail over the workstation's real settings storage: the
// button is offered when the settings can send, and also while they are
// incomplete when the workstation's editor can complete them (the console's
// only way to those settings); its click opens the editor, which completes
// them, and the letter reaches a real SMTP server on loopback (the fixtures'
// aiosmtpd).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "controls/InitialisationControls.h"
#include "controls/buttons/NVFlatBoutonImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "platform/forms/Forms.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/BoitesNoteesEssai.h"
#include "userscreens/users/Frame_EchangeMessage.h"

using namespace forms;

namespace {

// The recipient accepts mail and has a complete address, so in both tests the mail button depends
// on the settings and the editor alone. The second test looks for this same address in the
// server's journal and in the message.
typeInfoDestinataireEchange Destinataire() {
  typeInfoDestinataireEchange d;
  d.Civilite = u"Mme";
  d.Prenom = u"Claire";
  d.Nom = u"Martin";
  d.AccepteMail = true;
  d.AdresseMail = u"claire.martin@lycee.fr";
  return d;
}

// The console's storage over its settings file (emptied first), with its
// sending-method manager, published with the boxes while the object lives.
struct StockageLettre {
  // The settings file is removed before the storage is created over it, so nothing saved by an
  // earlier run can be read back. The sending-method manager is attached before the storage is
  // published, so code that finds the storage in the dictionary finds it already equipped to send.
  StockageLettre() {
    std::filesystem::remove_all(std::filesystem::path(ToUtf8(Application.DossierCommun())) / "Config.xcfg");
    Stockage = New<TStockageParametresInternet>(kGenreStockageFichierParametres, 0, Application.Dossiers.get(), nullptr,
                                                Attente.get(), nullptr);
    Gestionnaire = New<TGestionnaireMethodeEnvoiEMail>(New<TInstanciateurConvertisseurStandard>().get(), nullptr);
    Gestionnaire->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(Attente.get()).get());
    Stockage->SetGestionnaireMethodeEnvoi(Gestionnaire.get());
    // CreerFrameCodePIN is given no storage, so the frame reaches the settings through this
    // published interface; the exchange built by hand in the first test receives the storage as an
    // argument instead.
    TSingletonDictionnaireExtensions::AjouterExtensions({IStockageParametresInternet::IID},
                                                        static_cast<IStockageParametresInternet*>(Stockage.get()));
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Boites.get()));
    InitialiserControls();
  }
  // A destructor's body runs before the members are destroyed, so both interfaces are withdrawn
  // while the storage and the boxes still exist.
  ~StockageLettre() {
    FinaliserControls();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID);
  }
  // A copy's destructor would withdraw the process-wide registrations that the first object still
  // relies on, hence no copying.
  StockageLettre(const StockageLettre&) = delete;
  StockageLettre& operator=(const StockageLettre&) = delete;

  // Declared first and so destroyed last: the storage is built over its folders and over Attente,
  // and both must outlast it.
  nvtest::ApplicationMailEssai Application;
  RefPtr<IAttente> Attente{new TAttenteBloquante};
  RefPtr<TStockageParametresInternet> Stockage;
  RefPtr<TGestionnaireMethodeEnvoiEMail> Gestionnaire;
  // Created by its initializer, before the constructor's body runs, because the body publishes it.
  RefPtr<TBoitesNoteesEssai> Boites = New<TBoitesNoteesEssai>();
};

}  // namespace

// Crosses complete or incomplete settings with an editor present or absent. The button is expected
// when either one is there: incomplete without an editor gives false, incomplete with an editor
// gives true. The exchange's answer and the frame's button are checked separately, so they cannot
// drift apart.
TEST(EchangeMessagePINEnvoi, LeMailEstOffertQuandLesParametresEnvoientOuQuUnEditeurPeutLesCompleter) {
  StockageLettre essai;
  struct Cas {
    const char* nom;
    bool complets, editeur, attendu;
  };
  for (const Cas& c :
       {Cas{"incomplets sans éditeur", false, false, false}, Cas{"incomplets avec éditeur", false, true, true},
        Cas{"complets sans éditeur", true, false, true}, Cas{"complets avec éditeur", true, true, true}}) {
    SCOPED_TRACE(c.nom);
    // Settings and editor are both set again at each turn, so a case inherits nothing from the one
    // before. No button is clicked here, so the port merely makes the settings complete.
    essai.Stockage->SetParametresSmtp(c.complets ? nvtest::ParametresMailEssai(25) : TypeParametresSmtp::ParDefaut());
    RefPtr<nvtest::EditeurEssai> editeur =
        c.editeur ? New<nvtest::EditeurEssai>([](TypeParametresSmtp&) { return false; }) : nullptr;
    essai.Stockage->SetEditeurParametresEMails(editeur.get());
    auto echange = New<TGestionEchangeMessagePIN>(essai.Application.Information, Destinataire(),
                                                  RefPtr<IStockageParametresInternet>(essai.Stockage.get()));
    EXPECT_EQ(echange->PeutEnvoyerMail(), c.attendu);
    std::unique_ptr<TFrameEchangeMessage> frame(
        TFrameEchangeMessage::CreerFrameCodePIN(u"4821", Destinataire(), essai.Application.Information));
    EXPECT_EQ(frame->BtnMail->Visible(), c.attendu);
    // Asking costs no editor.
    if (editeur) EXPECT_EQ(editeur->Ouvertures, 0);
  }
}

TEST(EchangeMessagePINEnvoi, LeClicOuvreLEditeurPuisLaLettreArriveAuServeurSmtp) {
  nvtest::ServeurSmtpEssai serveur({});
  ASSERT_GT(serveur.Port(), 0);
  StockageLettre essai;
  essai.Stockage->SetParametresSmtp(TypeParametresSmtp::ParDefaut());
  // The user completes the settings in the editor and validates.
  const int port = serveur.Port();
  // The lambda stands for the person at the editor: it replaces the settings through the reference
  // and returns true to validate. The port is captured by value because the server's port is known
  // at run time.
  RefPtr<nvtest::EditeurEssai> editeur = New<nvtest::EditeurEssai>([port](TypeParametresSmtp& AParametres) {
    AParametres = nvtest::ParametresMailEssai(port, u"Secrétariat", u"secretariat@lycee.fr");
    return true;
  });
  essai.Stockage->SetEditeurParametresEMails(editeur.get());

  // Declared before the frame, so destroyed after it: the frame is parented on this form but
  // belongs to its own unique_ptr.
  std::unique_ptr<TForm> fiche(new TForm(nullptr));
  std::unique_ptr<TFrameEchangeMessage> frame(
      TFrameEchangeMessage::CreerFrameCodePIN(u"4821", Destinataire(), essai.Application.Information));
  fiche->SetClientWidth(frame->Width());
  frame->SetParent(fiche.get());
  fiche->SetClientHeight(frame->Height());
  fiche->Show();
  essai_forms::Pomper();
  ASSERT_TRUE(frame->BtnMail->Visible());
  // The checks below read the journal without pumping or waiting, so this one click has to cover
  // the whole path before it returns: editor, saved settings, SMTP exchange and final box.
  essai_forms::Cliquer(frame->BtnMail, 10, 10);

  EXPECT_EQ(editeur->Ouvertures, 1);
  EXPECT_FALSE(frame->BtnMail->Enabled());
  // The editor's settings are the workstation's now.
  EXPECT_FALSE(essai.Stockage->GetParametresSmtp().ParametresIncomplets());
  ASSERT_EQ(essai.Boites->Boites.size(), 1u);
  EXPECT_EQ(essai.Boites->Boites[0].second, u"Envoi d'e-mails");
  const std::vector<std::string> journal = serveur.Journal();
  // The size is asserted first because the next lines index the entry. The journal gives the
  // sender under "de" and the recipients under "a".
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_NE(journal[0].find("\"de\": \"secretariat@lycee.fr\""), std::string::npos) << journal[0];
  EXPECT_NE(journal[0].find("\"a\": [\"claire.martin@lycee.fr\"]"), std::string::npos) << journal[0];
  const std::vector<std::string> messages = serveur.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("claire.martin@lycee.fr"), std::string::npos);
}
