// The editing inside the Windows administration frame's lists, driven by
// synthetic clicks and keys on real offscreen windows: a prefix typed on the
// reservations' creation line, the rights of a reservation in the access
// editor (scripted in the user's place), a binding's certificate shown or
// said missing, and the host check of a binding for a host name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "communication/security/DialoguesCertificat.h"
#include "communication/security/EditeurSddl.h"
#include "communication/security/Hachage.h"
#include "communication/security/PlateformeSecurite.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/lists/NVComCtrls.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/controls/PageControl.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/services/AdminWindowsEcransEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

using essai_admin_ecrans::EcransAdminWindows;
using essai_admin_ecrans::FicheAdminEssai;
using essai_admin_ecrans::RequeteAdmin;

// The middle of a cell of a list panel's grid (grid rows, titles included).
forms::TPoint MilieuCelluleEdition(TNVSkinListe* liste, int colonne, int ligneGrille) {
  const forms::TRect r = liste->Liste()->CellRect(colonne, ligneGrille, true);
  EXPECT_GT(r.Right, r.Left);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void CliquerCelluleEdition(TNVSkinListe* liste, int colonne, int ligneGrille) {
  const forms::TPoint p = MilieuCelluleEdition(liste, colonne, ligneGrille);
  essai_forms::Cliquer(liste->Liste(), p.X, p.Y);
  essai_forms::Pomper();
}

void DoubleCliquerCelluleEdition(TNVSkinListe* liste, int colonne, int ligneGrille) {
  const forms::TPoint p = MilieuCelluleEdition(liste, colonne, ligneGrille);
  essai_forms::DoubleCliquer(liste->Liste(), p.X, p.Y);
  essai_forms::Pomper();
}

// The access editor in the user's place: it sees the rights offered and the
// DACL shown, and saves what the script makes of it (nothing: cancelled).
class TEditeurDroitsEssaiAdmin : public TAvecInterfaces<TObjetInterfacable, IEditeurSecuriteWindows> {
 public:
  TEditeurDroitsEssaiAdmin() : TAvecInterfaces(true) {}
  std::function<String(const String&)> Utilisateur;
  String ObjetVu, DaclVue;
  std::vector<String> DroitsVus;
  std::vector<uint32_t> MasquesVus;
  bool EditSecurity(HWND, ISecurityInformation* info) override {
    SI_OBJECT_INFO objet;
    info->GetObjectInformation(&objet);
    ObjetVu = objet.pszObjectName;
    const SI_ACCESS* droits = nullptr;
    uint32_t nombre = 0, parDefaut = 0;
    info->GetAccessRights(nullptr, 0, &droits, &nombre, &parDefaut);
    DroitsVus.clear();
    MasquesVus.clear();
    for (uint32_t i = 0; i < nombre; ++i) {
      DroitsVus.push_back(droits[i].pszName);
      MasquesVus.push_back(droits[i].mask);
      EXPECT_EQ(droits[i].dwFlags, SI_ACCESS_GENERAL);
    }
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (info->GetSecurity(DACL_SECURITY_INFORMATION, &sd, false) != 0) return true;
    char16_t* texte = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &texte,
                                                         nullptr);
    DaclVue = texte;
    LocalFree(texte);
    LocalFree(sd);
    const String edite = Utilisateur ? Utilisateur(DaclVue) : String();
    if (edite.empty()) return true;
    PSECURITY_DESCRIPTOR nouveau = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(edite.c_str(), SDDL_REVISION_1, &nouveau, nullptr);
    const HRESULT r = info->SetSecurity(DACL_SECURITY_INFORMATION, nouveau);
    LocalFree(nouveau);
    return r == 0;
  }
};

// The certificate windows: the viewer counts what it shows, the chooser
// answers the given certificate.
class TDialoguesCertificatsEdition : public TAvecInterfaces<TObjetInterfacable, IDialoguesCertificats> {
 public:
  TDialoguesCertificatsEdition() : TAvecInterfaces(true) {}
  void ImporterAvecAssistant(HWND, StringView, StringView, bool) override {}
  void Afficher(ICertificat* c, HWND) override {
    TValeurEmpreinteSha1 empreinte{};
    if (c) c->GetEmpreinteSha1(empreinte.data(), 20);
    Montres.push_back(EmpreinteSHA1EnTexte(empreinte));
  }
  RefPtr<ICertificat> Choisir(IMagasinCertificats*, HWND) override { return Certificat; }
  RefPtr<ICertificat> Certificat;
  std::vector<String> Montres;
};

struct DialoguesEnregistres {
  RefPtr<TDialoguesCertificatsEdition> dialogues = New<TDialoguesCertificatsEdition>();
  DialoguesEnregistres() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IDialoguesCertificats::IID},
                                                        static_cast<IDialoguesCertificats*>(dialogues.get()));
  }
  ~DialoguesEnregistres() { TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesCertificats::IID); }
  DialoguesEnregistres(const DialoguesEnregistres&) = delete;
  DialoguesEnregistres& operator=(const DialoguesEnregistres&) = delete;
};

int LigneReservationEdition(const TFrameConfigAdminWindows* frame, StringView prefixe) {
  for (size_t i = 0; i < frame->Reservations().size(); ++i)
    if (frame->Reservations()[i].PrefixeUrl == prefixe) return static_cast<int>(i);
  return -1;
}

// A server certificate for the given names, with its key, put into the machine's store "MY"
// (its own subject and serial: the chain engine finds its root by subject).
RefPtr<ICertificat> CertificatServeurDansMagasin(const std::string& noms) {
  static long numero = 70;
  ++numero;
  nvtest::OptionsCertificat o;
  o.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", "essai-liaison-" + std::to_string(numero)}};
  o.Serie = numero;
  o.UsagesCle = "digitalSignature,keyEncipherment";
  o.UsagesEtendus = "serverAuth";
  o.NomsAlternatifs = noms;
  const nvtest::CertificatDeTest c = nvtest::CreerCertificat(o);
  OuvrirMagasinCertificats(u"ROOT", true)->Ajouter(nvtest::SansCle(c).get(), u"");
  RefPtr<ICertificat> avecCle = nvtest::AvecCle(c);
  return OuvrirMagasinCertificats(u"MY", true)->Ajouter(avecCle.get(), u"");
}

}  // namespace

TEST(FrameReservationsEdition, UnPrefixeSaisiSurLaLigneDeCreationEstReserve) {
  EcransAdminWindows e;
  e.Reserver(u"http://+:8080/autre/", u"D:(A;;GX;;;BU)");
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServeurHttp})));
  TNVSkinListe* liste = f.frame->ListeReservations();
  const int ligneCreation = liste->FixedRows() - 1;

  // A click on the creation line opens the editor over the prefix's cell,
  // filled in; Enter reserves what was typed.
  essai_editeurs::ActeurEditeur acteur;
  String montre;
  forms::TRect place;
  acteur.Puis([&] {
    forms::TCustomEdit* editeur = essai_editeurs::EditeurOuvert();
    ASSERT_NE(editeur, nullptr);
    montre = editeur->Text();
    place = editeur->BoundsRect();
    essai_forms::Touche(Qt::Key_End);
    essai_forms::Taper(u"norvane/");
    essai_forms::Touche(Qt::Key_Return);
  });
  CliquerCelluleEdition(liste, 1, ligneCreation);
  EXPECT_TRUE(acteur.Fini());
  EXPECT_EQ(montre, u"http://+:80/");
  const forms::TRect cellule = liste->Liste()->CellRect(0, ligneCreation, true);
  EXPECT_TRUE(place.Left >= cellule.Left && place.Right <= cellule.Right && place.Top >= cellule.Top &&
              place.Bottom <= cellule.Bottom)
      << "l'éditeur est posé sur la cellule du préfixe";
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Le préfixe d'URL http://+:80/norvane/ est maintenant réservé"}));
  const int i = LigneReservationEdition(f.frame, u"http://+:80/norvane/");
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.frame->Reservations()[static_cast<size_t>(i)].Sddl, u"D:(A;;GX;;;BU)");
  ASSERT_EQ(liste->Liste()->NombreLignesSelectionnees(), 1);
  EXPECT_EQ(static_cast<int>(liste->Liste()->LigneSelectionnee(1)) - 1, i);
  EXPECT_FALSE(liste->Liste()->EditionEnCours());

  // Escape: nothing reserved, nothing said.
  e.messages.notes->Notes.clear();
  acteur.Puis([&] {
    essai_forms::Taper(u"x");
    essai_forms::Touche(Qt::Key_Escape);
  });
  CliquerCelluleEdition(liste, 0, ligneCreation);
  EXPECT_TRUE(acteur.Fini());
  EXPECT_TRUE(e.messages.Textes().empty());
  EXPECT_EQ(f.frame->Reservations().size(), 2u);

  // A prefix already reserved: the store's refusal is said, the list stays.
  acteur.Puis([&] {
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"http://+:8080/autre/");
    essai_forms::Touche(Qt::Key_Return);
  });
  CliquerCelluleEdition(liste, 0, ligneCreation);
  EXPECT_TRUE(acteur.Fini());
  ASSERT_EQ(e.messages.Textes().size(), 1u);
  EXPECT_EQ(e.messages.Textes()[0].find(u"maintenant réservé"), String::npos) << ToUtf8(e.messages.Textes()[0]);
  EXPECT_EQ(f.frame->Reservations().size(), 2u);

  // A double click on the prefix of an existing reservation edits nothing.
  e.messages.notes->Notes.clear();
  DoubleCliquerCelluleEdition(liste, 0, liste->FixedRows() + i);
  EXPECT_EQ(essai_editeurs::EditeurOuvert(), nullptr);
  EXPECT_TRUE(e.messages.Textes().empty());
}

TEST(FrameReservationsEdition, LesDroitsDUneReservationDansLEditeurDAcces) {
  EcransAdminWindows e;
  e.Reserver(u"http://+:8097/droits/", u"D:(A;;GA;;;BU)");
  auto editeur = New<TEditeurDroitsEssaiAdmin>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEditeurSecuriteWindows::IID}, editeur->InterfaceDeBase());
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServeurHttp})));
  TNVSkinListe* liste = f.frame->ListeReservations();
  ASSERT_EQ(f.frame->Reservations().size(), 1u);

  // Closed without a change: the reservation stays as it was.
  DoubleCliquerCelluleEdition(liste, 1, liste->FixedRows());
  EXPECT_EQ(editeur->ObjetVu, u"http://+:8097/droits/");
  EXPECT_EQ(editeur->DroitsVus, (std::vector<String>{u"Écouter", u"Déléguer"}));
  EXPECT_EQ(editeur->MasquesVus, (std::vector<uint32_t>{GENERIC_EXECUTE, GENERIC_WRITE}));
  // Generic-all is shown as both rights.
  EXPECT_NE(editeur->DaclVue.find(u"BU"), String::npos);
  EXPECT_EQ(editeur->DaclVue.find(u"GA"), String::npos) << ToUtf8(editeur->DaclVue);
  EXPECT_EQ(f.frame->Reservations()[0].Sddl, u"D:(A;;GA;;;BU)");

  // The users may listen only, the administrators delegate: stored as left,
  // never widened back, and shown again.
  editeur->Utilisateur = [](const String&) { return String(u"D:(A;;GX;;;BU)(A;;GW;;;BA)"); };
  DoubleCliquerCelluleEdition(liste, 1, liste->FixedRows());
  ASSERT_EQ(f.frame->Reservations().size(), 1u);
  EXPECT_EQ(f.frame->Reservations()[0].PrefixeUrl, u"http://+:8097/droits/");
  EXPECT_EQ(f.frame->Reservations()[0].Sddl, u"D:(A;;GX;;;BU)(A;;GW;;;BA)");
  EXPECT_EQ(TAdminConfigHttp().ListerReservationsUrl().at(0).Sddl, u"D:(A;;GX;;;BU)(A;;GW;;;BA)");
  EXPECT_TRUE(e.messages.Textes().empty());
  TSingletonDictionnaireExtensions::SupprimerExtension(IEditeurSecuriteWindows::IID);
}

TEST(FrameReservationsEdition, LeCertificatDUneLiaisonMontreOuIntrouvable) {
  EcransAdminWindows e;
  e.ViderLiaisons();
  // A user who only looks may see the certificates too.
  e.NonAdministrateur();
  DialoguesEnregistres d;
  const RefPtr<ICertificat> present = CertificatServeurDansMagasin("DNS:localhost");
  TypeLiaisonCertificat absente = e.Lier(present.get(), 8451);
  absente.Sha1Certificat.Valeur.fill(0xAB);
  absente.MasqueReseau = TypeLiaisonCertificat::Adresse(u"0.0.0.0", 8452);
  TAdminConfigHttp().CreerLiaisonCertificat(absente);

  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServeurHttp})));
  f.frame->Onglets()->SetActivePage(f.frame->OngletLiaisons());
  essai_forms::Pomper();
  e.messages.notes->Notes.clear();
  ASSERT_EQ(f.frame->Liaisons().size(), 2u);
  TNVSkinListe* liste = f.frame->ListeLiaisons();
  const int ligneAbsente = f.frame->Liaisons()[0].StrPortTcp == u"8452" ? 0 : 1;
  // The host and port cells show nothing.
  DoubleCliquerCelluleEdition(liste, 0, liste->FixedRows() + 1 - ligneAbsente);
  EXPECT_TRUE(d.dialogues->Montres.empty());
  DoubleCliquerCelluleEdition(liste, 2, liste->FixedRows() + 1 - ligneAbsente);
  TValeurEmpreinteSha1 empreinte{};
  present->GetEmpreinteSha1(empreinte.data(), 20);
  EXPECT_EQ(d.dialogues->Montres, (std::vector<String>{EmpreinteSHA1EnTexte(empreinte)}));
  EXPECT_TRUE(e.messages.Textes().empty());
  DoubleCliquerCelluleEdition(liste, 2, liste->FixedRows() + ligneAbsente);
  EXPECT_EQ(d.dialogues->Montres.size(), 1u);
  EXPECT_EQ(e.messages.Textes(),
            (std::vector<String>{u"Certificat ABABABABABABABABABABABABABABABABABABABAB introuvable dans le magasin de "
                                 u"certificats MY de l'ordinateur local"}));
  e.ViderLiaisons();
}

TEST(FrameReservationsEdition, UneLiaisonPourUnHoteQueLeCertificatNIdentifiePas) {
  EcransAdminWindows e;
  e.ViderLiaisons();
  DialoguesEnregistres d;
  d.dialogues->Certificat = CertificatServeurDansMagasin("DNS:*.exemple.fr");
  FicheAdminEssai f;
  ASSERT_TRUE(f.Ouvrir(RequeteAdmin({cawServeurHttp})));
  // The store here binds by host name (SNI).
  ASSERT_TRUE(f.frame->CbHote()->Enabled());
  f.frame->Onglets()->SetActivePage(f.frame->OngletLiaisons());
  essai_forms::Pomper();
  e.messages.notes->Notes.clear();
  // The host only.
  for (TNVCheckBox* c : {f.frame->CbDefautIpV4(), f.frame->CbDefautIpV6()})
    if (c->Checked()) essai_forms::Cliquer(c, 6, c->Height() / 2);
  essai_forms::Cliquer(f.frame->CbHote(), 6, f.frame->CbHote()->Height() / 2);
  EXPECT_EQ(f.frame->BtnCreerLiaisons()->Caption(), u"Créer la liaison ...");
  f.frame->EdPortTcp()->SetValue(8453);
  f.frame->EdHote()->SetText(u"exemple.fr");
  TNVButton* b = f.frame->BtnCreerLiaisons();
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  EXPECT_EQ(e.messages.Textes(),
            (std::vector<String>{u"Ce certificat ne peut pas être utilisé pour identifier l'hôte exemple.fr."}));
  EXPECT_TRUE(f.frame->Liaisons().empty());
  // A name the wildcard covers, typed in capitals: bound in lower case.
  e.messages.notes->Notes.clear();
  f.frame->EdHote()->SetText(u" WWW.Exemple.fr ");
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  EXPECT_EQ(e.messages.Textes(), (std::vector<String>{u"Liaison créée avec succès"}));
  ASSERT_EQ(f.frame->Liaisons().size(), 1u);
  EXPECT_EQ(f.frame->Liaisons()[0].Hote, u"www.exemple.fr");
  e.ViderLiaisons();
}
