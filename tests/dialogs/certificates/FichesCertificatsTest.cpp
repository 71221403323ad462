// The certificate windows: the fields shown, the reading of the files the
// wizard imports, and the three windows run by the security layer's
// functions, driven by keys and clicks on real offscreen windows. The
// certificates and files are made by the test with OpenSSL.
#include <gtest/gtest.h>

#include <openssl/pem.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "communication/security/DialoguesCertificat.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVListBox.h"
#include "dialogs/certificates/ChampsCertificat.h"
#include "dialogs/certificates/FichesCertificats.h"
#include "foundation/texts/Horloges.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/dialogs/security/EssaiMessagesDialogues.h"

using namespace forms;

namespace {

// 15 January 2026 12:00 UTC and 15 January 2027 12:00 UTC.
constexpr time_t kDebutEssai = 1768478400;
// Exactly 365 days after the start. Both ends fall at noon, so the expected texts also check that
// the time of day is dropped: 15/01/2026 and 15/01/2027.
constexpr time_t kFinEssai = 1800014400;

// A self-signed authority with no alternative names and no enhanced usages. That absence matters:
// the fields test expects it to read as all roles. Its dates are left at the defaults of the
// options.
nvtest::CertificatDeTest AutoriteEssai() {
  nvtest::OptionsCertificat o;
  o.Sujet = {{"O", "Norvane"}, {"CN", "Autorité de test"}};
  o.NomsAlternatifs.clear();
  o.Autorite = true;
  o.UsagesCle = "keyCertSign,cRLSign";
  return nvtest::CreerCertificat(o);
}

// A server certificate signed by the given authority. The key usages, enhanced usages and dates
// set here are spelled out in the texts the fields test expects, so change them together.
nvtest::CertificatDeTest ServeurEssai(const nvtest::CertificatDeTest& autorite, const char* cn = "serveur.exemple.fr") {
  nvtest::OptionsCertificat o;
  o.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", cn}};
  o.UsagesCle = "digitalSignature,keyEncipherment";
  o.UsagesEtendus = "serverAuth,clientAuth";
  o.Debut = kDebutEssai;
  o.Fin = kFinEssai;
  return nvtest::CreerCertificat(o, &autorite);
}

TBytes PemEssai(X509* x) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* donnees = nullptr;
  // The pointer obtained here belongs to the BIO, so the bytes are copied into the result before
  // BIO_free releases them.
  long n = BIO_get_mem_data(bio, &donnees);
  TBytes r(donnees, donnees + n);
  BIO_free(bio);
  return r;
}

// Works out the SHA-1 thumbprint with OpenSSL alone, so that the program's own formatting is
// compared with an independent result. The 20 bytes become upper-case hexadecimal pairs separated
// by spaces, 59 characters in all.
String EmpreinteAttendueEssai(X509* x) {
  unsigned char e[20];
  unsigned int n = 0;
  X509_digest(x, EVP_sha1(), e, &n);
  static const char16_t kHexa[] = u"0123456789ABCDEF";
  String t;
  for (unsigned i = 0; i < n; ++i) {
    if (i) t += u' ';
    // The high half of the byte comes first: 0x3F gives '3' and then 'F'.
    t += kHexa[e[i] >> 4];
    t += kHexa[e[i] & 15];
  }
  return t;
}

// Writes the bytes under NORVANE_ROOT and returns the full path. A file of the same name is
// overwritten, and the stream is closed before the return, so the wizard can read the file at
// once.
std::filesystem::path EcrireFichierEssai(const std::string& nom, const TBytes& octets) {
  const std::filesystem::path dossier = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "fichiers-certificats";
  std::filesystem::create_directories(dossier);
  const std::filesystem::path chemin = dossier / nom;
  std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()),
                                                static_cast<std::streamsize>(octets.size()));
  return chemin;
}

// An empty store of the current user, of a name no other test uses.
RefPtr<IMagasinCertificats> MagasinVideEssai(const char16_t* nom) {
  const std::filesystem::path dossier =
      std::filesystem::path(std::getenv("NORVANE_ROOT")) / "certificates" / "CurrentUser" / ToUtf8(nom);
  // Clearing comes before opening, so the store handed back starts without the certificates of an
  // earlier run.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  return OuvrirMagasinCertificats(nom, false);
}

// Installs the certificate windows for the length of a test and removes them on the way out, even
// when an ASSERT returns early. Without the removal they would stay installed for later tests, and
// one test here relies on their absence.
struct DialoguesInstalles {
  DialoguesInstalles() { InstallerDialoguesCertificats(); }
  ~DialoguesInstalles() { RetirerDialoguesCertificats(); }
};

// Checks that the modal window is of the expected class. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value, so callers must check for null themselves before using
// the result.
template <class F>
F* FicheCertificatDe(TCustomForm* f) {
  auto* fiche = dynamic_cast<F*>(f);
  EXPECT_NE(fiche, nullptr) << ToUtf8(f->ClassName());
  return fiche;
}

void ClicBoutonCertificat(TNVButton* b) { essai_forms::Cliquer(b, 5, 5); }

}  // namespace

TEST(ChampsCertificat, LesChampsDisentQuiQuandEtPourQuoi) {
  const auto autorite = AutoriteEssai();
  const auto serveur = ServeurEssai(autorite);
  RefPtr<ICertificat> c = nvtest::AvecCle(serveur);
  const std::vector<TypeChampCertificat> champs = ChampsCertificat(*c);
  // The order is part of the contract: fields are compared by position, and the certificate window
  // is tested further down against the same list.
  const std::pair<const char16_t*, String> attendus[] = {
      {u"Délivré à :", u"serveur.exemple.fr"},
      {u"Délivré par :", u"Autorité de test"},
      {u"Sujet :", c->GetNomSujet(CERT_X500_NAME_STR)},
      {u"Nom convivial :", u"<Aucun>"},
      {u"Valide du :", u"15/01/2026 au 15/01/2027"},
      {u"Utilisation de la clé :", u"Signature numérique, Chiffrement de clé"},
      {u"Rôles prévus :", u"Authentification du serveur, Authentification du client"},
      {u"Empreinte numérique (SHA-1) :", EmpreinteAttendueEssai(serveur.x509())},
  };
  // An ASSERT, since the loop below indexes both lists with the same counter.
  ASSERT_EQ(champs.size(), std::size(attendus));
  for (size_t i = 0; i < champs.size(); ++i) {
    EXPECT_EQ(champs[i].Nom, attendus[i].first);
    EXPECT_EQ(champs[i].Valeur, attendus[i].second) << ToUtf8(champs[i].Nom);
  }
  // The expected subject above comes from the certificate object itself, so this checks separately
  // that the text really holds the common name.
  EXPECT_NE(champs[2].Valeur.find(u"serveur.exemple.fr"), String::npos);

  // An authority without enhanced usages: all roles; no key usage at all: no restriction.
  RefPtr<ICertificat> a = nvtest::SansCle(autorite);
  EXPECT_EQ(UsagesEtendusEnTexte(a->GetUsagesEtendus()), u"Tous les rôles");
  EXPECT_EQ(UsagesCleEnTexte(a->GetUsagesCle()), u"Signature de certificat, Signature de liste de révocation");
  // An empty set of key usages means the certificate carries no restriction, which is not the same
  // as allowing nothing.
  EXPECT_EQ(UsagesCleEnTexte(TypeUsagesCle()), u"<Aucune restriction>");
}

// DateCertificat takes milliseconds counted from 1 January 1601 UTC and shows the day alone.
TEST(ChampsCertificat, LesDatesSeLisentEnJoursUtc) {
  struct Cas {
    int64_t ms;
    const char16_t* texte;
  };
  constexpr int64_t kJour = 86400000;
  // The first rows sit on either side of midnight: one millisecond before the end of day 0 is
  // still 01/01/1601. The value -1 must give the previous day, so the division has to round down
  // and not towards zero. Day 20468 after 1970 is 15 January 2026, with half a day added to check
  // that the time is ignored; day 11016 is 29 February 2000, a leap day in a century year.
  const Cas cas[] = {
      {0, u"01/01/1601"},
      {kJour - 1, u"01/01/1601"},
      {kJour, u"02/01/1601"},
      {-1, u"31/12/1600"},
      // 1 January 1970: 134774 days after 1601.
      {134774 * kJour, u"01/01/1970"},
      {(134774 + 20468) * kJour + kJour / 2, u"15/01/2026"},
      {(134774 + 11016) * kJour, u"29/02/2000"},
  };
  for (const Cas& c : cas) EXPECT_EQ(DateCertificat(c.ms), c.texte) << c.ms;
}

TEST(LireFichierCertificat, ChaqueFormeDeFichierEstReconnue) {
  const auto autorite = AutoriteEssai();
  const auto serveur = ServeurEssai(autorite);
  const TBytes p12 = nvtest::Pkcs12(serveur, {autorite.x509()}, "secret");
  const TBytes p12SansMotDePasse = nvtest::Pkcs12(serveur, {}, "");
  // Keeping the first half leaves a file that begins like a PKCS#12 archive but cannot be parsed,
  // so it must be reported as unreadable and not as a wrong password.
  TBytes tronque(p12.begin(), p12.begin() + static_cast<std::ptrdiff_t>(p12.size() / 2));
  struct Cas {
    const char* nom;
    TBytes octets;
    const char16_t* motDePasse;
    TypeFichierCertificat type;
    bool motDePasseIncorrect;
    bool certificat;
    bool cle;
  };
  // A wrong or missing password still reports the PKCS#12 type, with the flag set and no
  // certificate. This lets a caller tell a file that needs another password from one that is not a
  // certificate. "Secret" differs from "secret" by case alone, and an archive made with an empty
  // password opens with an empty one.
  const Cas cas[] = {
      {"PEM", PemEssai(serveur.x509()), u"", TypeFichierCertificat::PemOuDer, false, true, false},
      {"DER", nvtest::Der(serveur.x509()), u"", TypeFichierCertificat::PemOuDer, false, true, false},
      {"PKCS#12", p12, u"secret", TypeFichierCertificat::Pkcs12, false, true, true},
      {"PKCS#12, mauvais mot de passe", p12, u"Secret", TypeFichierCertificat::Pkcs12, true, false, false},
      {"PKCS#12, sans mot de passe donné", p12, u"", TypeFichierCertificat::Pkcs12, true, false, false},
      {"PKCS#12 sans mot de passe", p12SansMotDePasse, u"", TypeFichierCertificat::Pkcs12, false, true, true},
      {"PKCS#12 tronqué", tronque, u"secret", TypeFichierCertificat::Illisible, false, false, false},
      {"texte", TBytes{'b', 'o', 'n', 'j', 'o', 'u', 'r'}, u"", TypeFichierCertificat::Illisible, false, false, false},
      {"vide", TBytes{}, u"", TypeFichierCertificat::Illisible, false, false, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TypeLectureFichierCertificat lu = LireFichierCertificat(c.octets, c.motDePasse);
    EXPECT_EQ(lu.Type, c.type);
    EXPECT_EQ(lu.MotDePasseIncorrect, c.motDePasseIncorrect);
    // Stops the test on a mismatch; the null check below then covers the rows where no certificate
    // is expected.
    ASSERT_EQ(lu.Certificat != nullptr, c.certificat);
    if (lu.Certificat) {
      EXPECT_EQ(NomSujetAffiche(*lu.Certificat), u"serveur.exemple.fr");
      EXPECT_EQ(lu.Certificat->ACleePrivee(), c.cle);
    }
  }
}

// No DialoguesInstalles is declared here, on purpose: the security layer's functions must return
// at once when no windows are installed.
TEST(DialoguesCertificats, SansFenetresInstalleesRienNeSAffiche) {
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAISANSFENETRE");
  // The store holds a certificate, so the null result below cannot be put down to an empty store.
  magasin->Ajouter(nvtest::SansCle(AutoriteEssai()).get(), u"");
  EXPECT_EQ(ChoisirCertificat(magasin.get(), 0), nullptr);
  // The vector returned by GetCertificats is a temporary that lives until the end of the
  // statement, so the raw pointer stays valid during the call.
  AfficherCertificat(magasin->GetCertificats()[0].get(), 0);
  ImporterCertificatAvecAssistant(0, u"", u"ESSAISANSFENETRE", false);
}

TEST(FicheCertificat, AfficheLesChampsEtLaClePrivee) {
  DialoguesInstalles dialogues;
  const auto autorite = AutoriteEssai();
  const auto serveur = ServeurEssai(autorite);
  for (bool avecCle : {true, false}) {
    SCOPED_TRACE(avecCle ? "avec clé" : "sans clé");
    RefPtr<ICertificat> c = avecCle ? nvtest::AvecCle(serveur) : nvtest::SansCle(serveur);
    // Set inside the action and checked after the window closes. Without it, a window that never
    // opened would skip all the checks and the test would still pass.
    bool vu = false;
    essai_saisies::ActeurModal acteur;
    // The action is registered before the window opens, because AfficherCertificat does not return
    // until the window is closed. An ASSERT inside the lambda leaves the lambda, not the test.
    acteur.Pendant([&](TCustomForm* f) {
      auto* fiche = FicheCertificatDe<TFicheCertificat>(f);
      ASSERT_NE(fiche, nullptr);
      vu = true;
      EXPECT_EQ(fiche->Caption(), u"Certificat");
      const std::vector<TypeChampCertificat> champs = ChampsCertificat(*c);
      ASSERT_EQ(fiche->NombreChamps(), champs.size());
      for (size_t i = 0; i < champs.size(); ++i) {
        EXPECT_EQ(fiche->Nom(i)->Caption(), champs[i].Nom);
        EXPECT_EQ(fiche->Valeur(i)->Caption(), champs[i].Valeur);
      }
      // The test's dates are those of 2026: today may be past them.
      const bool valide = CertificatEnCoursDeValidite(*c, MaintenantUtcMs());
      String note = valide ? String() : String(u"Ce certificat a expiré ou n'est pas encore valide.");
      // The line break is added just when the expiry sentence is already there. With a key, a
      // valid certificate gives one line and an expired one gives two; a valid certificate without
      // a key gives an empty note.
      if (avecCle) note += String(note.empty() ? u"" : u"\n") + u"Vous avez une clé privée qui correspond à ce certificat.";
      EXPECT_EQ(fiche->LibelleNote()->Caption(), note);
      EXPECT_EQ(fiche->BoutonFermer()->Caption(), u"Fermer");
      // The window has to be closed from within the action, or the modal call below would not
      // return.
      essai_forms::Touche(Qt::Key_Escape);
    });
    AfficherCertificat(c.get(), 0);
    EXPECT_TRUE(vu);
  }
}

TEST(FicheChoixCertificat, LeCertificatChoisiEstCeluiDuMagasin) {
  DialoguesInstalles dialogues;
  const auto autorite = AutoriteEssai();
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAICHOIX");
  magasin->Ajouter(nvtest::AvecCle(ServeurEssai(autorite, "alpha.exemple.fr")).get(), u"");
  magasin->Ajouter(nvtest::AvecCle(ServeurEssai(autorite, "beta.exemple.fr")).get(), u"");
  // The store's own order is the reference: row i of the list must show presents[i], and the
  // expected indexes below refer to it.
  const std::vector<RefPtr<ICertificat>> presents = magasin->GetCertificats();
  ASSERT_EQ(presents.size(), 2u);

  struct Cas {
    const char* nom;
    // A plain function pointer is enough, as the gestures capture nothing and get the window as
    // their argument.
    void (*geste)(TFicheChoixCertificat*);
    int attendu;  // index in the store, -1: none
  };
  // The window opens on the first row, so a single Down followed by Return chooses index 1. Escape
  // and the cancel button must both give no certificate, even though a row is selected at the
  // time.
  const Cas cas[] = {
      {"flèche puis Entrée",
       [](TFicheChoixCertificat*) {
         essai_forms::Touche(Qt::Key_Down);
         essai_forms::Touche(Qt::Key_Return);
       },
       1},
      {"double clic sur la première ligne",
       [](TFicheChoixCertificat* f) {
         // Half an item's height falls in the middle of the first row, whatever the font size.
         essai_forms::DoubleCliquer(f->Liste(), 20, f->Liste()->ItemHeight() / 2);
       },
       0},
      {"Échap", [](TFicheChoixCertificat*) { essai_forms::Touche(Qt::Key_Escape); }, -1},
      {"Annuler", [](TFicheChoixCertificat* f) { ClicBoutonCertificat(f->BoutonAnnuler()); }, -1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      auto* fiche = FicheCertificatDe<TFicheChoixCertificat>(f);
      ASSERT_NE(fiche, nullptr);
      EXPECT_EQ(fiche->Caption(), u"Sélectionner un certificat");
      ASSERT_EQ(fiche->Liste()->Count(), 2);
      for (int i = 0; i < 2; ++i) EXPECT_EQ(fiche->Liste()->Items()[i], LigneChoixCertificat(*presents[static_cast<size_t>(i)]));
      EXPECT_EQ(fiche->Texte()->Caption(), u"Sélectionnez le certificat à utiliser :");
      EXPECT_TRUE(fiche->BoutonOk()->Enabled());
      // The gesture comes after the checks because it closes the window.
      c.geste(fiche);
    });
    RefPtr<ICertificat> choisi = ChoisirCertificat(magasin.get(), 0);
    if (c.attendu < 0) {
      EXPECT_EQ(choisi, nullptr);
      // Nothing was chosen, so the checks below, which dereference the result, are skipped.
      continue;
    }
    ASSERT_NE(choisi, nullptr);
    // Certificates are compared by thumbprint, not by pointer, so the test does not depend on the
    // store returning the same object twice.
    EXPECT_EQ(EmpreinteEnTexte(*choisi), EmpreinteEnTexte(*presents[static_cast<size_t>(c.attendu)]));
    // The choice must keep its link to the private key, which both certificates had when they were
    // added.
    EXPECT_TRUE(choisi->ACleePrivee());
  }
}

// Opens a second modal window from the first, then checks that closing the inner one leaves the
// chooser open and usable.
TEST(FicheChoixCertificat, AfficherOuvreLeCertificatChoisi) {
  DialoguesInstalles dialogues;
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAIAFFICHER");
  magasin->Ajouter(nvtest::SansCle(ServeurEssai(AutoriteEssai())).get(), u"");
  // The certificate window runs inside the chooser's action: the nested actor
  // plays the second action on it, not on the chooser.
  essai_dialogues::ActeurModalImbrique acteur;
  String vu;
  bool choixFerme = false;
  // First action, played on the chooser. It is still running when its click opens the certificate
  // window, so the two actions overlap rather than follow one another.
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheChoixCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    ClicBoutonCertificat(fiche->BoutonAfficher());  // the certificate window runs here, closed by the next action
    EXPECT_EQ(vu, u"serveur.exemple.fr") << "the certificate window ran and closed inside the click";
    EXPECT_EQ(fiche->ModalResult(), mrNone) << "the chooser stays open";
    ClicBoutonCertificat(fiche->BoutonAnnuler());
    // Reached after the last click, so it shows that the action ran to its end and was not cut
    // short by an ASSERT.
    choixFerme = true;
  });
  // Second action, played on the certificate window. It must be registered before the chooser
  // opens, as the first action needs it to close the inner window. The value read is the first
  // field, the name the certificate was issued to.
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    vu = fiche->Valeur(0)->Caption();
    ClicBoutonCertificat(fiche->BoutonFermer());
  });
  // Viewing a certificate does not choose it: the chooser was cancelled, so the result is null.
  EXPECT_EQ(ChoisirCertificat(magasin.get(), 0), nullptr);
  EXPECT_TRUE(choixFerme);
  EXPECT_EQ(vu, u"serveur.exemple.fr");
}

TEST(FicheChoixCertificat, UnMagasinVideNePermetPasDeValider) {
  DialoguesInstalles dialogues;
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAIVIDE");
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheChoixCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Texte()->Caption(), u"Aucun certificat n'est disponible dans ce magasin.");
    EXPECT_FALSE(fiche->BoutonOk()->Enabled());
    EXPECT_FALSE(fiche->BoutonAfficher()->Enabled());
    // With the OK button disabled, Return must not validate anything; Escape is what closes the
    // window.
    essai_forms::Touche(Qt::Key_Return);
    essai_forms::Touche(Qt::Key_Escape);
  });
  EXPECT_EQ(ChoisirCertificat(magasin.get(), 0), nullptr);
}

TEST(FicheImportCertificat, UnFichierPemEntreDansLeMagasin) {
  DialoguesInstalles dialogues;
  // Records the message texts in order, so that they can be checked by index here and after the
  // wizard has closed.
  essai_dialogues::MessagesNotes messages;
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAIIMPORTPEM");
  const auto serveur = ServeurEssai(AutoriteEssai());
  const std::filesystem::path fichier = EcrireFichierEssai("serveur.pem", PemEssai(serveur.x509()));
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheImportCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Caption(), u"Importer le certificat du serveur web");
    EXPECT_EQ(fiche->Etape(), 0);
    EXPECT_EQ(fiche->TitreEtape()->Caption(), u"Fichier à importer");
    EXPECT_FALSE(fiche->BoutonPrecedent()->Enabled());
    // Return on an empty file name must give a message and stay on the first page.
    essai_forms::Touche(Qt::Key_Return);
    // The count is asserted first, since the next line reads the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0], u"Indiquez le fichier à importer.");
    EXPECT_EQ(fiche->Etape(), 0);
    // Typed without clicking anywhere, so the file box must have the focus again after the
    // message. The next Return goes from step 0 straight to step 2.
    essai_forms::Taper(FromUtf8(fichier.string()));
    essai_forms::Touche(Qt::Key_Return);
    // A certificate without a key asks no password.
    EXPECT_EQ(fiche->Etape(), 2);
    EXPECT_EQ(fiche->TexteMagasin()->Caption(),
              u"Le certificat sera placé dans le magasin \"ESSAIIMPORTPEM\" de l'utilisateur actuel.");
    EXPECT_EQ(fiche->TexteCertificat()->Caption(), u"Certificat : serveur.exemple.fr");
    EXPECT_EQ(fiche->BoutonSuivant()->Caption(), u"Terminer");
    EXPECT_TRUE(magasin->GetCertificats().empty()) << "rien n'est importé avant Terminer";
    // On the last page Return acts as the "Terminer" button, which performs the import.
    essai_forms::Touche(Qt::Key_Return);
  });
  ImporterCertificatAvecAssistant(0, u"Importer le certificat du serveur web", u"ESSAIIMPORTPEM", false);
  // The first message was the complaint about the missing file name; the second is the report of
  // success.
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], u"L'importation s'est correctement déroulée.");
  // This store was opened before the wizard ran, so it must see a certificate added through
  // another opening of the same store.
  const std::vector<RefPtr<ICertificat>> importes = magasin->GetCertificats();
  ASSERT_EQ(importes.size(), 1u);
  EXPECT_EQ(EmpreinteEnTexte(*importes[0]), EmpreinteAttendueEssai(serveur.x509()));
}

TEST(FicheImportCertificat, UnMauvaisMotDePasseEstRefuseAvecSonMessage) {
  DialoguesInstalles dialogues;
  essai_dialogues::MessagesNotes messages;
  // The user's store has the same name as the machine store used for the import. If the wizard
  // mixed up the two locations, the certificate would turn up here.
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAIIMPORTPFX");
  const auto serveur = ServeurEssai(AutoriteEssai());
  const std::filesystem::path fichier = EcrireFichierEssai("serveur.pfx", nvtest::Pkcs12(serveur, {}, "secret"));
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheImportCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->Caption(), u"Assistant Importation de certificat");
    essai_forms::Taper(FromUtf8(fichier.string()));
    essai_forms::Touche(Qt::Key_Return);
    ASSERT_EQ(fiche->Etape(), 1);
    EXPECT_EQ(fiche->TitreEtape()->Caption(), u"Protection de la clé privée");
    // The focus matters because the password is typed below without a click on its box.
    EXPECT_EQ(fiche->ActiveControl(), fiche->EditMotDePasse());
    essai_forms::Taper(u"Secret");
    essai_forms::Touche(Qt::Key_Return);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0], u"Le mot de passe que vous avez entré est incorrect.");
    EXPECT_EQ(fiche->Etape(), 1) << "l'assistant reste sur le mot de passe";
    // The refused password is cleared, so the next attempt is not appended to it.
    EXPECT_EQ(fiche->EditMotDePasse()->Text(), u"");
    // Back to the file and forward again: the password is asked again.
    ClicBoutonCertificat(fiche->BoutonPrecedent());
    EXPECT_EQ(fiche->Etape(), 0);
    // The file path is kept when going back, so the next button works without typing it again.
    ClicBoutonCertificat(fiche->BoutonSuivant());
    EXPECT_EQ(fiche->Etape(), 1);
    essai_forms::Taper(u"secret");
    essai_forms::Touche(Qt::Key_Return);
    EXPECT_EQ(fiche->Etape(), 2);
    EXPECT_EQ(fiche->TexteMagasin()->Caption(),
              u"Le certificat sera placé dans le magasin \"ESSAIIMPORTPFX\" de l'ordinateur local.");
    // At this step the same button finishes the wizard and starts the import.
    ClicBoutonCertificat(fiche->BoutonSuivant());
  });
  // The machine's store of that name.
  const std::filesystem::path dossierMachine =
      std::filesystem::path(std::getenv("NORVANE_ROOT")) / "certificates" / "LocalMachine" / "ESSAIIMPORTPFX";
  // Created before the wizard runs, so the import has a folder to write to.
  std::filesystem::create_directories(dossierMachine);
  // The last argument selects the machine's store, and the empty title makes the wizard use its
  // default caption, checked above.
  ImporterCertificatAvecAssistant(0, u"", u"ESSAIIMPORTPFX", true);
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], u"L'importation s'est correctement déroulée.");
  EXPECT_TRUE(magasin->GetCertificats().empty()) << "le magasin de l'utilisateur n'est pas touché";
  const std::vector<RefPtr<ICertificat>> importes = OuvrirMagasinCertificats(u"ESSAIIMPORTPFX", true)->GetCertificats();
  ASSERT_EQ(importes.size(), 1u);
  // An import from PKCS#12 must bring the private key along with the certificate.
  EXPECT_TRUE(importes[0]->ACleePrivee());
  EXPECT_EQ(EmpreinteEnTexte(*importes[0]), EmpreinteAttendueEssai(serveur.x509()));
}

TEST(FicheImportCertificat, UnFichierIllisibleOuAbsentResteALaPremiereEtape) {
  DialoguesInstalles dialogues;
  essai_dialogues::MessagesNotes messages;
  RefPtr<IMagasinCertificats> magasin = MagasinVideEssai(u"ESSAIIMPORTMAUVAIS");
  const std::filesystem::path texte = EcrireFichierEssai("note.txt", TBytes{'p', 'a', 's', ' ', 'u', 'n'});
  const std::filesystem::path absent = texte.parent_path() / "absent.cer";
  // One byte over the limit. The message expected for this file is about its size, not its
  // content, so the size has to be checked before any attempt to recognise a certificate.
  TBytes gros(kTailleMaxFichierCertificat + 1, 0x30);
  const std::filesystem::path tropGros = EcrireFichierEssai("gros.cer", gros);
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = FicheCertificatDe<TFicheImportCertificat>(f);
    ASSERT_NE(fiche, nullptr);
    // The same window takes the three files in turn, which also checks that a refusal leaves the
    // wizard ready for another try.
    for (const auto& chemin : {texte, absent, tropGros}) {
      // Clears the path just refused, as typing would otherwise add to it. The focus must still be
      // in the file box after each message.
      fiche->EditFichier()->SetText(u"");
      essai_forms::Taper(FromUtf8(chemin.string()));
      essai_forms::Touche(Qt::Key_Return);
      EXPECT_EQ(fiche->Etape(), 0);
    }
    essai_forms::Touche(Qt::Key_Escape);
  });
  ImporterCertificatAvecAssistant(0, u"", u"ESSAIIMPORTMAUVAIS", false);
  // Same order as the files above: unrecognised content, missing file, oversized file. Each cause
  // has its own message, and comparing the whole list also rules out extra ones.
  const std::vector<String> attendus = {
      u"Le fichier \"" + FromUtf8(texte.string()) + u"\" ne contient pas de certificat reconnu.",
      u"Impossible de lire le fichier \"" + FromUtf8(absent.string()) + u"\".",
      u"Le fichier \"" + FromUtf8(tropGros.string()) + u"\" est trop volumineux pour contenir un certificat.",
  };
  EXPECT_EQ(messages.Messages(), attendus);
  // A refused file must leave nothing in the store.
  EXPECT_TRUE(magasin->GetCertificats().empty());
}
