// The connection parameters of a service in its real settings file: what is
// written, what reads back, when a change is saved, and files written by hand.
#include "administration/remote/ParametresConnexionServiceNTClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "application/settings/PersistanceParametresApplicatif.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// These tests drive TParametresConnexionServiceNTClient against settings files on disk. A settings
// object opened on a path is handed to the class, setters or handwritten XML supply the values,
// and the result is checked either in the raw bytes of the file or through a second object built
// on a newly opened settings object. Two doubles stand in where calls must be counted: one
// forwards to the real persistence and counts writes, the other supplies numbered names. The file
// must be written before it is opened, because the values are read while the parameters object is
// being constructed.
std::string ContenuFichierServiceNT(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

RefPtr<TPersistanceParametresApplicatif> OuvrirParametresServiceNT(const fs::path& p) {
  return New<TPersistanceParametresApplicatif>(FromUtf8(p.string()), u"2024.0.5.0");
}

// The real settings file, its writes counted.
class TPersistanceCompteeServiceNT : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  explicit TPersistanceCompteeServiceNT(IPersistanceParametresApplicatif* AReelle) : TAvecInterfaces(true), FReelle(AReelle) {}
  bool EcrireFichier() override {
    // Counted before forwarding, so an attempt that fails in the real object is counted too.
    ++Ecritures;
    return FReelle->EcrireFichier();
  }
  // Node lookups and additions pass through uncounted: Ecritures moves only when the whole file is
  // asked to be written.
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override {
    return FReelle->AtteindreNoeud(nom, noeud, modele, version);
  }
  TDomNoeud AjouterNoeud(StringView nom, int32_t version, bool recreer) override {
    return FReelle->AjouterNoeud(nom, version, recreer);
  }
  int Ecritures = 0;

 private:
  RefPtr<IPersistanceParametresApplicatif> FReelle;
};

class TNomServiceEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurNomServiceNTClient> {
 public:
  TNomServiceEssai() : TAvecInterfaces(true) {}
  // The number in the name tells which call produced it, so a caller that keeps the first answer
  // goes on showing 1 while a new request shows 2.
  String GetNom() override {
    ++Appels;
    return u"Service Web " + IntToStr(Appels);
  }
  int Appels = 0;
};

// The children go in as raw text with no escaping, so callers pass well-formed XML. The stream
// closes on return, which leaves the file complete before a test opens it.
void EcrireSectionServiceNT(const fs::path& p, const std::string& enfants) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"2024.0.5.0\"><PARAMETRESSERVICENT VERSION=\"1\">"
    << enfants << "</PARAMETRESSERVICENT></ROOT>";
}

}  // namespace

TEST(ParametresConnexionServiceNTClient, EcritLaSectionEtLaRelit) {
  const fs::path fichier = nvtest::FreshFolder("servicent_relu") / "Service.xcfg";
  {
    // The inner scope drops the writing objects before the file is examined, so what follows
    // depends on what reached the disk.
    auto persistance = OuvrirParametresServiceNT(fichier);
    auto p = New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr);
    EXPECT_TRUE(p->SaisieLoginNecessaire());
    EXPECT_FALSE(p->ParametresComplets());
    p->SetAdresseIP(u"10.0.0.4");
    p->SetPortTCP(21200);
    p->SetLogin(TypeLoginChiffre::Create(u"AdminWeb"));
    // Address, port and login are set here; the missing Empreinte alone keeps the parameters
    // incomplete.
    EXPECT_FALSE(p->ParametresComplets());
    p->SetEmpreinte(TypeMotDePasseChiffre::Create(u"EmpreinteSecrete"));
    EXPECT_TRUE(p->ParametresComplets());
    EXPECT_TRUE(p->SaisieLoginNecessaire());  // method 0
    // With a login already stored, moving from method 0 to 1 is what ends the need to enter one.
    p->SetMethodeLogin(1);
    EXPECT_FALSE(p->SaisieLoginNecessaire());
  }
  const std::string contenu = ContenuFichierServiceNT(fichier);
  // The elements in their order, the secrets never in the clear.
  const char* ordre[] = {"<PARAMETRESSERVICENT VERSION=\"1\">", "<IDENTSERVEURDONNEES>0<", "<IDENTSERVEURSECONDAIRE>0<",
                         "<ADRESSEIPSERVEUR>10.0.0.4<", "<PORTTCPSERVEUR>21200<", "<LOGIN>",
                         "<EMPREINTENUMERIQUE>", "<METHODELOGIN>1<"};
  size_t position = 0;
  for (const char* morceau : ordre) {
    // Each search starts at the previous match, so an element written too early is not found and
    // the test fails. The two identifiers are expected as 0 although nothing set them.
    const size_t trouve = contenu.find(morceau, position);
    ASSERT_NE(trouve, std::string::npos) << morceau << " in " << contenu;
    position = trouve;
  }
  EXPECT_EQ(contenu.find("AdminWeb"), std::string::npos);
  EXPECT_EQ(contenu.find("EmpreinteSecrete"), std::string::npos);

  auto persistance = OuvrirParametresServiceNT(fichier);
  auto relu = New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr);
  EXPECT_EQ(relu->GetAdresseIP(), u"10.0.0.4");
  EXPECT_EQ(relu->GetPortTCP(), 21200);
  EXPECT_EQ(relu->GetLogin().GetValeur(), u"AdminWeb");
  EXPECT_EQ(relu->GetEmpreinte().GetValeur(), u"EmpreinteSecrete");
  EXPECT_EQ(relu->GetMethodeLogin(), 1);
  EXPECT_TRUE(relu->ParametresComplets());
}

TEST(ParametresConnexionServiceNTClient, LectureDeFichiersEcritsALaMain) {
  // One row holds the XML children and the values expected from them; an absent element is
  // expected as zero or empty.
  struct Cas {
    const char* enfants;
    uint32_t identDonnees;
    const char16_t* adresse;
    uint16_t port;
    uint8_t methode;
    bool loginVide;
  };
  // The stored form comes from the type itself, so the test does not depend on fixed scrambled
  // bytes.
  const String loginHexa = TypeLoginChiffre::Create(u"adm").GetHexa();
  const std::string login = "<LOGIN>" + ToUtf8(loginHexa) + "</LOGIN>";
  // Values out of range fall back to zero rather than being wrapped or cut: port 70000 is above
  // 65535 and must read as 0, not 4464, and methods 2, -1 and "un" all read as 0. Blanks around
  // the address are trimmed.
  const Cas cas[] = {
      {"<METHODELOGIN>2</METHODELOGIN>", 0, u"", 0, 0, true},
      {"<METHODELOGIN>-1</METHODELOGIN>", 0, u"", 0, 0, true},
      {"<METHODELOGIN>un</METHODELOGIN>", 0, u"", 0, 0, true},
      {"<IDENTSERVEURDONNEES>7</IDENTSERVEURDONNEES><ADRESSEIPSERVEUR> \t srv.local \n</ADRESSEIPSERVEUR>"
       "<PORTTCPSERVEUR>21201</PORTTCPSERVEUR><METHODELOGIN>1</METHODELOGIN>",
       7, u"srv.local", 21201, 1, true},
      {"<IDENTSERVEURDONNEES>-3</IDENTSERVEURDONNEES><PORTTCPSERVEUR>70000</PORTTCPSERVEUR>", 0, u"", 0, 0, true},
      {"<LOGIN></LOGIN><METHODELOGIN>1</METHODELOGIN>", 0, u"", 0, 1, true},
  };
  int n = 0;
  for (const Cas& c : cas) {
    // The counter gives each row its own folder, so no row reads a section left by another.
    const fs::path fichier = nvtest::FreshFolder("servicent_main_" + std::to_string(n++)) / "Service.xcfg";
    EcrireSectionServiceNT(fichier, c.enfants);
    auto persistance = OuvrirParametresServiceNT(fichier);
    auto p = New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr);
    EXPECT_EQ(p->GetIdentServeurDonnees(), c.identDonnees) << c.enfants;
    EXPECT_EQ(p->GetAdresseIP(), String(c.adresse)) << c.enfants;
    EXPECT_EQ(p->GetPortTCP(), c.port) << c.enfants;
    EXPECT_EQ(p->GetMethodeLogin(), c.methode) << c.enfants;
    EXPECT_EQ(p->GetLogin().FValeurChiffree.empty(), c.loginVide) << c.enfants;
    // True even for the rows with method 1, because their login is empty.
    EXPECT_TRUE(p->SaisieLoginNecessaire()) << c.enfants;
  }

  const fs::path fichier = nvtest::FreshFolder("servicent_main_login") / "Service.xcfg";
  // The counterpart of the rows above: method 1 with a login present no longer asks for one.
  EcrireSectionServiceNT(fichier, login + "<METHODELOGIN>1</METHODELOGIN>");
  auto persistance = OuvrirParametresServiceNT(fichier);
  auto p = New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr);
  EXPECT_EQ(p->GetLogin().GetValeur(), u"adm");
  EXPECT_FALSE(p->SaisieLoginNecessaire());
}

TEST(ParametresConnexionServiceNTClient, UnSecretIllisibleEstRefuseSansToucherAuFichier) {
  const fs::path fichier = nvtest::FreshFolder("servicent_illisible") / "Service.xcfg";
  EcrireSectionServiceNT(fichier, "<PORTTCPSERVEUR>21200</PORTTCPSERVEUR><LOGIN>pas de l'hexa</LOGIN>");
  // Taken before the file is opened, so a rewrite by the opening or by the failed construction
  // would show.
  const std::string avant = ContenuFichierServiceNT(fichier);
  auto persistance = OuvrirParametresServiceNT(fichier);
  // The constructor itself decodes the login, so the exception comes out of New and no object is
  // obtained.
  EXPECT_EQ(nvtest::MessageLeve([&] { New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr); }),
            u"Valeur héxadécimale incorrecte");
  EXPECT_EQ(ContenuFichierServiceNT(fichier), avant);
}

TEST(ParametresConnexionServiceNTClient, SauveSeulementCeQuiChange) {
  const fs::path fichier = nvtest::FreshFolder("servicent_sauve") / "Service.xcfg";
  auto reelle = OuvrirParametresServiceNT(fichier);
  auto persistance = New<TPersistanceCompteeServiceNT>(reelle.get());
  auto nom = New<TNomServiceEssai>();
  auto p = New<TParametresConnexionServiceNTClient>(persistance.get(), nom.get());
  // Loading alone must not cause a save.
  EXPECT_EQ(persistance->Ecritures, 0);

  p->SetLogin(TypeLoginChiffre::Create(u"Admin"));
  EXPECT_EQ(persistance->Ecritures, 1);
  // The same login in another case, scrambled into other bytes: the same login.
  const TypeLoginChiffre autreCasse = TypeLoginChiffre::Create(u"ADMIN");
  // Without this difference in bytes, the next check would also pass if logins were compared in
  // their scrambled form.
  ASSERT_NE(autreCasse.FValeurChiffree, p->GetLogin().FValeurChiffree);
  p->SetLogin(autreCasse);
  EXPECT_EQ(persistance->Ecritures, 1);
  p->SetEmpreinte(TypeMotDePasseChiffre::Create(u"abc"));
  p->SetEmpreinte(TypeMotDePasseChiffre::Create(u"abc"));
  EXPECT_EQ(persistance->Ecritures, 2);
  p->SetEmpreinte(TypeMotDePasseChiffre::Create(u"ABC"));  // a password compares strictly
  EXPECT_EQ(persistance->Ecritures, 3);
  // The method is already 0 by default, so setting it again saves nothing.
  p->SetMethodeLogin(0);
  EXPECT_EQ(persistance->Ecritures, 3);
  p->SetMethodeLogin(1);
  EXPECT_EQ(persistance->Ecritures, 4);
  p->SetAdresseIP(u"10.1.1.1");
  p->SetAdresseIP(u"10.1.1.1");  // address and port are saved every time
  p->SetPortTCP(21200);
  // Four writes so far plus three: the repeated address counts as well.
  EXPECT_EQ(persistance->Ecritures, 7);

  EXPECT_EQ(p->GetNom(), u"Service Web 1");
  EXPECT_EQ(p->GetNom(), u"Service Web 1");
  // The second GetNom was answered from the name kept after the first.
  EXPECT_EQ(nom->Appels, 1);

  p->Reinitialiser();
  // Login, Empreinte and method are cleared with a single write, while address and port stay.
  EXPECT_EQ(persistance->Ecritures, 8);
  EXPECT_TRUE(p->GetLogin().FValeurChiffree.empty());
  EXPECT_TRUE(p->GetEmpreinte().FValeurChiffree.empty());
  EXPECT_EQ(p->GetMethodeLogin(), 0);
  EXPECT_EQ(p->GetAdresseIP(), u"10.1.1.1");
  EXPECT_EQ(p->GetPortTCP(), 21200);
  EXPECT_EQ(p->GetNom(), u"Service Web 2");  // the name is asked again

  // A new reading shows that the reset reached the file, not just the object in memory.
  auto relu = New<TParametresConnexionServiceNTClient>(OuvrirParametresServiceNT(fichier).get(), nullptr);
  EXPECT_EQ(relu->GetAdresseIP(), u"10.1.1.1");
  EXPECT_TRUE(relu->SaisieLoginNecessaire());
}

TEST(ParametresConnexionServiceNTClient, EnregistrerEcritDansUnAutreFichier) {
  const fs::path dossier = nvtest::FreshFolder("servicent_autre");
  auto propre = OuvrirParametresServiceNT(dossier / "Console.xcfg");
  auto p = New<TParametresConnexionServiceNTClient>(propre.get(), nullptr);
  p->SetAdresseIP(u"192.168.0.9");
  p->SetPortTCP(21210);
  auto service = OuvrirParametresServiceNT(dossier / "ServiceWeb.xcfg");
  // Address and port come from the object, while login, Empreinte and method come from the
  // arguments; the target is the other file's settings object.
  p->Enregistrer(service.get(), TypeLoginChiffre::Create(u"svc"), TypeMotDePasseChiffre::Create(u"fp"), 1);
  auto relu = New<TParametresConnexionServiceNTClient>(OuvrirParametresServiceNT(dossier / "ServiceWeb.xcfg").get(),
                                                        nullptr);
  EXPECT_EQ(relu->GetAdresseIP(), u"192.168.0.9");
  EXPECT_EQ(relu->GetPortTCP(), 21210);
  EXPECT_EQ(relu->GetLogin().GetValeur(), u"svc");
  EXPECT_EQ(relu->GetEmpreinte().GetValeur(), u"fp");
  EXPECT_EQ(relu->GetMethodeLogin(), 1);
  EXPECT_TRUE(p->GetLogin().FValeurChiffree.empty());  // the object's own values are unchanged
}
