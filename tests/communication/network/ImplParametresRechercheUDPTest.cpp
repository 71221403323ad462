/*
 * Tests the UDP search parameters: how they are read from and saved to an XML settings file, how
 * the registry moves the default port, and how datagrams are built and checked. Ouvrir gives each
 * case a fresh folder, a settings file, a persistence object over it and the parameters that use
 * it. The persistence object counts its writes, which is how the tests tell a save from a mere
 * read. The expected default of 21200 holds only while the registry key is absent, so the test
 * that sets the key also deletes it.
 */
#include "communication/network/ImplParametresRechercheUDP.h"

#include <netinet/in.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "platform/system/Registry.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// An application-settings file over a real XML file, as the application's
// persistence keeps it: sections under "ROOT", written on demand.
class TFichierParametresDeTest : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  // A missing or unreadable file gives a new document with just a ROOT element, so the other
  // methods have a root to work under. Nothing reaches the disk until EcrireFichier.
  explicit TFichierParametresDeTest(fs::path fichier) : TAvecInterfaces(true), FFichier(std::move(fichier)) {
    if (!fs::exists(FFichier) || !FDocument.ChargerFichier(FFichier.u16string())) {
      FDocument.AjouterEnfant(FDocument.CreerElement(u"ROOT"));
    }
  }
  bool EcrireFichier() override {
    ++Ecritures;
    // The temporary stream is closed at the end of this statement, so a test can read the file
    // back as soon as the call returns.
    std::ofstream(FFichier, std::ios::binary) << ToUtf8(FDocument.Xml());
    return true;
  }
  // The result says whether the section exists; modele and version get the same fixed values
  // either way.
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override {
    noeud = FDocument.Racine().SelectionnerNoeud(nom);
    modele = false;
    version = 1;
    return static_cast<bool>(noeud);
  }
  // Returns the existing section unless recreer asks for a new one, in which case the old one and
  // its content are removed first. A version of 0 writes no VERSION attribute.
  TDomNoeud AjouterNoeud(StringView nom, int32_t version, bool recreer) override {
    TDomNoeud noeud = FDocument.Racine().SelectionnerNoeud(nom);
    if (noeud && recreer) {
      FDocument.Racine().RetirerEnfant(noeud);
      // Emptying the handle is what makes the next test create the new element.
      noeud = TDomNoeud();
    }
    if (!noeud) noeud = FDocument.Racine().AjouterEnfant(FDocument.CreerElement(nom));
    if (version != 0) noeud.SetAttribut(u"VERSION", IntToStr(version));
    return noeud;
  }
  int Ecritures = 0;

 private:
  fs::path FFichier;
  TDomDocument FDocument;
};

// Read in binary, so that comparisons are byte for byte.
std::string LireFichierUDP(const fs::path& f) {
  std::ifstream e(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(e), {}};
}

struct Contexte {
  fs::path fichier;
  RefPtr<TFichierParametresDeTest> persistance;
  RefPtr<TParametresRechercheUDP> parametres;
};

// With empty content no file is created, and the persistence object starts from a bare ROOT.
Contexte Ouvrir(const std::string& nom, const std::string& contenu) {
  Contexte c;
  c.fichier = nvtest::FreshFolder(nom) / "config.xcfg";
  if (!contenu.empty()) std::ofstream(c.fichier) << contenu;
  c.persistance = New<TFichierParametresDeTest>(c.fichier);
  // The defaults are read from the registry at this point, so a key set beforehand changes them.
  c.parametres = New<TParametresRechercheUDP>(c.persistance.get(), ParametresRechercheUDPParDefaut());
  return c;
}

TEST(ParametresRechercheUDP, SansSectionLesDefautsEtRienDEcrit) {
  auto c = Ouvrir("sans", "<ROOT><AUTRE/></ROOT>");
  const auto p = c.parametres->GetParametres();
  EXPECT_EQ(p.PortUDP, 21200);
  EXPECT_EQ(AdresseSocketEnTexte(p.AdresseGroupeMulticast), u"239.192.0.48");
  EXPECT_EQ(c.persistance->Ecritures, 0);
  // The file is unchanged to the byte: using defaults does not add the absent section.
  EXPECT_EQ(LireFichierUDP(c.fichier), "<ROOT><AUTRE/></ROOT>");

  // The same port again writes nothing; another port is saved at once.
  c.parametres->SetPortUDP(21200);
  EXPECT_EQ(c.persistance->Ecritures, 0);
  c.parametres->SetPortUDP(21300);
  EXPECT_EQ(c.persistance->Ecritures, 1);
  // Setting the address already in use writes nothing, as for the port.
  c.parametres->SetAdresseGroupeMulticast(c.parametres->GetParametres().AdresseGroupeMulticast);
  EXPECT_EQ(c.persistance->Ecritures, 1);
  c.parametres->SetAdresseGroupeMulticast(AdresseSocketDepuisTexte(AF_INET, u"239.192.0.99"));
  EXPECT_EQ(c.persistance->Ecritures, 2);

  // A fresh object reads back what was saved; the defaults stay the defaults.
  auto relu = New<TParametresRechercheUDP>(New<TFichierParametresDeTest>(c.fichier).get(),
                                           ParametresRechercheUDPParDefaut());
  EXPECT_EQ(relu->GetParametres().PortUDP, 21300);
  EXPECT_EQ(AdresseSocketEnTexte(relu->GetParametres().AdresseGroupeMulticast), u"239.192.0.99");
  // The saved 21300 changes the current value only, not the default.
  EXPECT_EQ(relu->GetParametresParDefaut().PortUDP, 21200);
  const std::string xml = LireFichierUDP(c.fichier);
  // The text stops before the section's closing tag, so further elements may follow these two
  // without breaking the test.
  EXPECT_NE(xml.find("<PARAMETRESCONNEXIONSCLIENT VERSION=\"1\"><PORTUDPSERVEUR>21300</PORTUDPSERVEUR>"
                     "<ADRESSEGROUPEMULTICASTV4>239.192.0.99</ADRESSEGROUPEMULTICASTV4>"),
            std::string::npos)
      << xml;
}

TEST(ParametresRechercheUDP, SectionIllisibleRemplaceeParLesDefauts) {
  // Three unreadable sections: a port that is no number, a good port beside a bad address, and a
  // port beyond 16 bits.
  for (const char* section : {"<PORTUDPSERVEUR>abc</PORTUDPSERVEUR>",
                              "<PORTUDPSERVEUR>1234</PORTUDPSERVEUR><ADRESSEGROUPEMULTICASTV4>pas.une.adresse.ip</ADRESSEGROUPEMULTICASTV4>",
                              "<PORTUDPSERVEUR>70000</PORTUDPSERVEUR>"}) {
    auto c = Ouvrir("illisible", std::string("<ROOT><PARAMETRESCONNEXIONSCLIENT>") + section +
                                     "</PARAMETRESCONNEXIONSCLIENT></ROOT>");
    const auto p = c.parametres->GetParametres();
    // One bad value discards the whole section: in the second case the readable 1234 is dropped
    // too.
    EXPECT_EQ(p.PortUDP, 21200) << section;
    EXPECT_EQ(AdresseSocketEnTexte(p.AdresseGroupeMulticast), u"239.192.0.48") << section;
    // The section is repaired on disk in a single write.
    EXPECT_EQ(c.persistance->Ecritures, 1) << section;
    EXPECT_NE(LireFichierUDP(c.fichier).find("<PORTUDPSERVEUR>21200</PORTUDPSERVEUR>"), std::string::npos) << section;
  }
  // A partial section keeps what it says and the defaults for the rest.
  auto c = Ouvrir("partielle", "<ROOT><PARAMETRESCONNEXIONSCLIENT><PORTUDPSERVEUR>4000</PORTUDPSERVEUR>"
                               "</PARAMETRESCONNEXIONSCLIENT></ROOT>");
  EXPECT_EQ(c.parametres->GetParametres().PortUDP, 4000);
  EXPECT_EQ(AdresseSocketEnTexte(c.parametres->GetParametres().AdresseGroupeMulticast), u"239.192.0.48");
  // A missing element is not an error, so unlike an unreadable section this one is not rewritten.
  EXPECT_EQ(c.persistance->Ecritures, 0);
}

// The machine's setting of the default port (the console and the
// demonstration server read it): a REG_DWORD from 1 to 65535 moves the
// default; anything else keeps 21200, says why in French, and neither the
// setting nor the application's settings file is written.
TEST(ParametresRechercheUDP, LeReglageDuPortParDefaut) {
  struct Cas {
    const char* nom;
    std::function<void()> regler;
    uint16_t port;
    const char16_t* raison;  // null: no error
  };
  // The inner lambda copies v because it runs after the outer call has returned. ASSERT_EQ leaves
  // only that lambda, not the test, so the case still goes on after a failed registry write.
  auto dword = [](DWORD v) { return [v] { ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP, kValeurPortRechercheUDP, v), ERROR_SUCCESS); }; };
  // 65535 is the last port accepted; 0 and 70000 lie on either side of the range. The text "21345"
  // is refused for its type, although it would read as a valid port.
  const Cas cas[] = {
      {"absent", [] {}, 21200, nullptr},
      {"réglé", dword(21345), 21345, nullptr},
      {"bornes", dword(65535), 65535, nullptr},
      {"zéro", dword(0), 21200, u"0 n'est pas un port de 1 à 65535"},
      {"trop grand", dword(70000), 21200, u"70000 n'est pas un port de 1 à 65535"},
      {"texte",
       [] { ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP, kValeurPortRechercheUDP, u"21345"), ERROR_SUCCESS); },
       21200, u"une valeur REG_DWORD est attendue"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case starts without the key; otherwise a value set by the previous case would remain.
    RegDeleteTree(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP);
    c.regler();
    const fs::path registre = RegistryFile(HKEY_LOCAL_MACHINE);
    // Taken after the setting is made and before it is read, so any later difference comes from
    // the code under test. A missing file counts as empty.
    const std::string avant = fs::exists(registre) ? LireFichierUDP(registre) : std::string();
    String erreur;
    const TypeParametresRechercheUDP defauts = ParametresRechercheUDPParDefaut(&erreur);
    EXPECT_EQ(defauts.PortUDP, c.port);
    EXPECT_EQ(AdresseSocketEnTexte(defauts.AdresseGroupeMulticast), u"239.192.0.48");
    if (c.raison)
      EXPECT_EQ(erreur, u"Le port de recherche UDP réglé dans le registre (Software\\Norvane\\RechercheUDP\\PortUDP) "
                        u"est incorrect : " + String(c.raison) + u". Le port 21200 est utilisé.");
    else
      EXPECT_EQ(erreur, u"");
    // The application's parameters take it as their default, and write nothing.
    auto contexte = Ouvrir("reglage", "<ROOT/>");
    // Built from defauts, the very values checked above, over the persistence object that Ouvrir
    // made.
    auto parametres = New<TParametresRechercheUDP>(contexte.persistance.get(), defauts);
    EXPECT_EQ(parametres->GetParametres().PortUDP, c.port);
    EXPECT_EQ(contexte.persistance->Ecritures, 0);
    EXPECT_EQ(fs::exists(registre) ? LireFichierUDP(registre) : std::string(), avant);
  }
  // Leaves no key behind, since the other tests expect 21200.
  RegDeleteTree(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP);
}

TEST(ParametresRechercheUDP, VerificationDuDatagramme) {
  const TBytes charge{'s', 'e', 'r', 'v', 'e', 'u', 'r'};
  const TBytes datagramme = ConstruireDatagrammeReponseRecherche(charge);
  // An answer carries a 12-byte header before its payload.
  ASSERT_EQ(datagramme.size(), 12 + charge.size());
  EXPECT_EQ(VerifierDatagrammeRecherche(datagramme), charge);

  // The header alone, or less, yields nothing.
  EXPECT_TRUE(VerifierDatagrammeRecherche(std::span(datagramme).first(12)).empty());
  // Shorter than the header, so the length must be checked before any header field is read.
  EXPECT_TRUE(VerifierDatagrammeRecherche(std::span(datagramme).first(5)).empty());
  EXPECT_TRUE(VerifierDatagrammeRecherche({}).empty());
  // Any single bit changed anywhere yields nothing.
  for (size_t octet = 0; octet < datagramme.size(); ++octet)
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy each round, so exactly one bit differs: 19 bytes of 8 bits make 152 altered
      // datagrams.
      TBytes abime = datagramme;
      abime[octet] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_TRUE(VerifierDatagrammeRecherche(abime).empty()) << octet << ":" << bit;
    }
  // A request is not an answer.
  EXPECT_TRUE(VerifierDatagrammeRecherche(ConstruireRequeteRecherche(TBytes(20, 7))).empty());
  // A request has a header of 8 bytes, 4 fewer than an answer.
  EXPECT_EQ(ConstruireRequeteRecherche(charge).size(), 8 + charge.size());
}

}  // namespace
