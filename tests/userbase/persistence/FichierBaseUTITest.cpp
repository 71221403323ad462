// The user-base file: a console file written then read back (header,
// product, version, the order of its blocks, every table and the password
// policy); the choice of readers by version; the product check; the
// servers' run-time states; the server-state notifications; and files of
// older versions laid out byte by byte, read by their readers, with the
// conversions that need the controller left to an explicit migration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Hexa.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/persistence/MigrationBaseUTI.h"
#include "userbase/persistence/NetFormattersBaseUtilisateurs.h"
#include "userbase/persistence/NetGroupeUtilisateurs.h"
#include "userbase/persistence/NetServeursUTI.h"
#include "userbase/persistence/NetTablesUTI.h"
#include "userbase/persistence/NetUtilisateur.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_VilleBU.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Fixture for the tests that go through real files: it makes the registrations and gives each test
// a folder, where Chemin places the files.
class FichierBaseUTITest : public ::testing::Test {
 protected:
  // Runs before each test body, so the registrations are made before a test builds its first base.
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    dossier = FreshFolder("fichierbaseuti");
  }
  // Gives the path in the form the base's methods take. Code that opens the file directly must
  // convert it back, as the first test does with CheminNatif.
  String Chemin(const std::string& ANom) const { return CheminDepuisNatif((dossier / ANom).string()); }
  fs::path dossier;
};

// Starts from the table's empty record, so fields not set here keep the table's own initial
// values. The number returned is the key that secondary servers and assignments refer to.
uint32_t NouveauServeur(TBaseXiUTI* ABase, const String& ANom, uint16_t APort = 0) {
  TypeServeurDonnees s = ABase->ServeursDonnees()->ArticleVide();
  s.GUID = GUIDToString(NewGUID());
  s.NomSysteme = ANom;
  s.ParametresPublication.PortTcpEcoute = APort;
  return ABase->ServeursDonnees()->CreerArticle(s);
}

// AServeur is the number of a data server in the same base, so that server has to be created
// first.
uint32_t NouveauSecondaire(TBaseXiUTI* ABase, uint32_t AServeur, const String& ANom) {
  TypeServeurSecondaire s = ABase->ServeursSecondaires()->ArticleVide();
  s.GUID = GUIDToString(NewGUID());
  s.NomPublie = ANom;
  s.Genre = GSS_Relais;
  s.NumeroServeurDonnees = AServeur;
  return ABase->ServeursSecondaires()->CreerArticle(s);
}

// The login goes into the authentication secret in its encrypted form, while the name is a plain
// field. Tests find the user again with ChercherParLoginTexte.
uint32_t NouvelUtilisateurDeLaBase(TBaseXiUTI* ABase, const String& ALogin, const String& ANom) {
  TypeUtilisateur u = ABase->Utilisateurs()->ArticleVide();
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
  u.Nom = ANom;
  return ABase->Utilisateurs()->CreerArticle(u);
}

// Origin, rights and permitted connection are given recognisable values so that a field lost
// between writing and reading shows in the comparison.
uint32_t NouveauGroupe(TBaseXiUTI* ABase, const String& ANom) {
  TypeGroupeUtilisateurs g = ABase->Groupes()->ArticleVide();
  g.Nom = ANom;
  g.Autorisations = GA_Modif;
  g.OrigineCreation = OCGU_CPE;
  g.Droits[GCM_Ostra] = {1, 2, 3};
  g.ConnexionAutorisee[GCM_Ostra] = true;
  return ABase->Groupes()->CreerArticle(g);
}

// The position of a "DATA" section of that block name in the file's bytes (npos when none).
size_t PositionBloc(const std::vector<uint8_t>& AOctets, const std::string& ANom) {
  // The pattern is the length of "DATA", "DATA" itself, the length of the name, then the name.
  // With the length included, looking for "ServeurDonnees" doesn't stop inside
  // "ModeleServeurDonnees". That length is put in one byte, so names must stay under 256
  // characters.
  std::vector<uint8_t> motif = {4, 0, 0, 0, 'D', 'A', 'T', 'A', static_cast<uint8_t>(ANom.size()), 0, 0, 0};
  motif.insert(motif.end(), ANom.begin(), ANom.end());
  auto it = std::search(AOctets.begin(), AOctets.end(), motif.begin(), motif.end());
  return it == AOctets.end() ? std::string::npos : static_cast<size_t>(it - AOctets.begin());
}

// Copies the four bytes because the position may not be aligned for a direct read. The caller
// makes sure that four bytes remain, and the value is taken in the machine's byte order.
uint32_t Cardinal(const std::vector<uint8_t>& AOctets, size_t APosition) {
  uint32_t v = 0;
  std::memcpy(&v, AOctets.data() + APosition, 4);
  return v;
}

String TexteResultat(IResultat* AResultat) { return TBaseUTIFichier::TexteResultatComplet(AResultat); }

}  // namespace

TEST_F(FichierBaseUTITest, UnFichierDeLaConsoleSEcritPuisSeRelitAvecTousSesBlocsDansLOrdre) {
  const String chemin = Chemin("console.profils");
  uint32_t utilisateur = 0, groupe = 0, serveur = 0, ville = 0;
  {
    // The writer lives in its own block and is gone before the file is examined, so what follows
    // depends on the file alone.
    TBaseUTIFichier ecrivain;
    EXPECT_EQ(ecrivain->VersionFormat(), TypeVersion::Create({8, 0, 12, 0}));
    RefPtr<IResultat> r = ecrivain.CreerEtEcrire(chemin, [&](TBaseXiUTI* b) {
      // 13 is not the default length, so finding it again after the read shows that the policy
      // went through the file.
      b->ParametresSaisieMotsDePasse()->SetTailleMinMotDePasse(13);
      TypeVilleBU v = b->Villes()->ArticleVide();
      v.Nom = u"Lyon";
      // The city is created before the user, who stores its number. The same holds below for the
      // family before its sub-family, and for the server, user and group before the assignment.
      ville = b->Villes()->CreerArticle(v);
      utilisateur = NouvelUtilisateurDeLaBase(b, u"jdupont", u"Dupont");
      // A record is changed by copying it, altering the copy and giving it back to
      // ModifierArticle.
      TypeUtilisateur u = b->Utilisateurs()->GetArticle(utilisateur);
      u.NumeroVille = ville;
      // E-mail and address use two different encryptions. Each has to be read back with its own
      // counterpart, DechiffrerChaineSensible for the first and DechiffrerChaine for the second.
      u.Email = b->ChiffrerChaineSensible(u"j.dupont@exemple.fr");
      u.Adresse1 = b->ChiffrerChaine(u"1 rue de la Paix");
      b->Utilisateurs()->ModifierArticle(utilisateur, u);
      groupe = NouveauGroupe(b, u"Vie scolaire");
      serveur = NouveauServeur(b, u"Serveur A", 8443);
      NouveauSecondaire(b, serveur, u"Relais");
      TypeAffectationUtilisateur a = b->Affectations()->ArticleVide();
      a.NumeroServeurDonnees = serveur;
      a.NumeroUtilisateur = utilisateur;
      a.NumeroGroupeUtilisateurs = groupe;
      b->Affectations()->CreerArticle(a);
      TypeFamilleBU f = b->Familles()->ArticleVide();
      f.GUID = NewGUID();
      f.Nom = u"Famille";
      const uint32_t famille = b->Familles()->CreerArticle(f);
      TypeSousFamilleBU sf = b->SousFamilles()->ArticleVide();
      sf.GUID = NewGUID();
      sf.Nom = u"Sous-famille";
      sf.NumeroFamille = famille;
      b->SousFamilles()->CreerArticle(sf);
    });
    // The result may be null when there is nothing to report, and may carry messages that are not
    // errors. The test fails on an error alone.
    EXPECT_FALSE(r && r->EstErreur()) << ToUtf8(TexteResultat(r.get()));
  }
  const std::vector<uint8_t> octets = OctetsFichier(CheminNatif(chemin));
  // The header checks below read up to offset 35. Stopping here on a short file keeps those reads
  // inside the buffer.
  ASSERT_GT(octets.size(), 40u);
  // The signature takes two bytes, low byte first: 0x55 then 0x01 give 341.
  EXPECT_EQ(octets[0] | (octets[1] << 8), 341);           // signature
  EXPECT_EQ(Cardinal(octets, 4), static_cast<uint32_t>(PNV_TS));  // the writer's product
  // The version is stored as a count of parts followed by the parts, four bytes each: 4 at offset
  // 16, then 8, 0, 12 and 0 up to offset 35.
  EXPECT_EQ(Cardinal(octets, 16), 4u);                     // version: 8.0.12.0
  EXPECT_EQ(Cardinal(octets, 20), 8u);
  EXPECT_EQ(Cardinal(octets, 24), 0u);
  EXPECT_EQ(Cardinal(octets, 28), 12u);
  EXPECT_EQ(Cardinal(octets, 32), 0u);
  // The order is part of the format. Tables that are referred to come before those that refer to
  // them: servers before secondary servers, cities before users, and users, groups and servers
  // before assignments. Tables left empty by this test, such as PAYSBU, still have their block.
  const std::vector<std::string> ordre = {
      "PARAMBASE",     "CompteExpediteur",  "FAMILLEBU",      "GroupeUtilisateurs", "ModeleServeurDonnees",
      "NOTIFICATIONAPPLICATIVE", "PAYSBU",   "REGIONBU",       "ServeurDonnees",     "ServeurSecondaire",
      "SOUSFAMILLEBU", "UTILISATEURSERVEURDONNEES", "VILLEBU", "Utilisateur",        "AffectationUtilisateur",
      "CIBLENOTIFICATIONAPPLICATIVE", "CONTEXTENOTIFICATIONAPPLICATIVE", "IdSourceIdentifiant",
      "InformationsExpediteur", "ModeleAffectationUtilisateur", "RELATIONFAMILLEBU", "SOURCECONNEXIONCONNUE",
      "NOTIFICATIONS"};
  size_t precedente = 0;
  for (const std::string& nom : ordre) {
    const size_t position = PositionBloc(octets, nom);
    // Checked before the comparison because npos is the largest size_t and would pass as a
    // position further on.
    ASSERT_NE(position, std::string::npos) << nom;
    EXPECT_GT(position, precedente) << nom;
    precedente = position;
  }
  // Server profiles belong to the layouts before version 4, so the current format writes no such
  // block.
  EXPECT_EQ(PositionBloc(octets, "ProfilServeur"), std::string::npos);

  // A second base, filled from the file alone. Links are checked below against numbers looked up
  // in this base, not against those the writer returned.
  TBaseUTIFichier lecteur;
  RefPtr<IResultat> r = lecteur.Lire(chemin);
  ASSERT_TRUE(lecteur->EstChargee());
  EXPECT_FALSE(r && r->EstErreur()) << ToUtf8(TexteResultat(r.get()));
  TBaseXiUTI* b = lecteur.Base;
  EXPECT_EQ(b->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse(), 13);
  ASSERT_EQ(b->Utilisateurs()->GetNombre(), 1);
  // The user was created as "jdupont", so finding "JDUPONT" shows that the search by login ignores
  // case.
  const uint32_t lu = b->Utilisateurs()->ChercherParLoginTexte(u"JDUPONT");
  // Zero means not found. The test stops here because the next line fetches the record by that
  // number.
  ASSERT_NE(lu, 0u);
  const TypeUtilisateur& u = b->Utilisateurs()->GetArticle(lu);
  EXPECT_EQ(u.Nom, u"Dupont");
  // The writer did not set this field itself; it is expected to be true once the record has been
  // saved and read.
  EXPECT_TRUE(u.Synchronise);
  EXPECT_EQ(b->Villes()->GetArticle(u.NumeroVille).Nom, u"Lyon");
  EXPECT_EQ(b->DechiffrerChaineSensible(u.Email), u"j.dupont@exemple.fr");
  EXPECT_EQ(b->DechiffrerChaine(u.Adresse1), u"1 rue de la Paix");
  const TypeGroupeUtilisateurs& g = b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Vie scolaire"));
  EXPECT_EQ(g.OrigineCreation, OCGU_CPE);
  EXPECT_EQ(g.Droits[GCM_Ostra], (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(g.ConnexionAutorisee[GCM_Ostra]);
  const uint32_t s = b->ServeursDonnees()->ChercherParNomSysteme(u"Serveur A");
  EXPECT_EQ(b->ServeursDonnees()->GetArticle(s).ParametresPublication.PortTcpEcoute, 8443);
  ASSERT_EQ(b->ServeursSecondaires()->GetNombre(), 1);
  EXPECT_EQ(b->ServeursSecondaires()->GetArticle(*b->ServeursSecondaires()->Numeros().begin()).NumeroServeurDonnees, s);
  ASSERT_EQ(b->Affectations()->GetNombre(), 1);
  const TypeAffectationUtilisateur& a = b->Affectations()->GetArticle(*b->Affectations()->Numeros().begin());
  EXPECT_EQ(a.NumeroUtilisateur, lu);
  EXPECT_EQ(a.NumeroServeurDonnees, s);
  EXPECT_EQ(b->SousFamilles()->GetNombre(), 1);
  // The expected link is the number of the one family when that family has an ident, and 0
  // otherwise.
  EXPECT_EQ(b->SousFamilles()->GetArticle(*b->SousFamilles()->Numeros().begin()).NumeroFamille,
            b->Familles()->GetArticle(*b->Familles()->Numeros().begin()).Ident ? *b->Familles()->Numeros().begin() : 0u);
}

TEST_F(FichierBaseUTITest, LeLecteurDependDeLaVersionDuFichier) {
  // What one file version must select: the reader class for users and for groups, whether their
  // blocks are encrypted, and which optional tables exist.
  struct TCas {
    TypeVersion Version;
    const char* ClasseUtilisateurs;
    bool Chiffree;
    const char* ClasseGroupes;
    bool AvecFamilles;
    bool AvecModeles;
    bool AvecProfils;
  };
  const TCas cas[] = {
      {TypeVersion::Create({8, 0, 12, 0}), "TNetUtilisateur", true, "TNetGroupeUtilisateurs", true, true, false},
      {TypeVersion::Create({8, 0, 11, 3}), "TNetUtilisateurAvant_8_0_12", true, "TNetGroupeUtilisateurs", true, true, false},
      {TypeVersion::Create({8, 0, 10, 0}), "TNetUtilisateurAvant_8_0_11", true, "TNetGroupeUtilisateurs", true, true, false},
      {TypeVersion::Create({8, 0, 9, 0}), "TNetUtilisateurAvant_8_0_10", false, "TNetGroupeUtilisateurs", true, true, false},
      {TypeVersion::Create({8, 0, 4, 0}), "TNetUtilisateurAvant_8_0_5", false, "TNetGroupeUtilisateurs", true, true, false},
      {TypeVersion::Create({8, 0, 3, 0}), "TNetUtilisateurAvant_8_0_4", false, "TNetGroupeUtilisateursAvant_8_0_4", true, true, false},
      {TypeVersion::Create({6, 0, 0, 0}), "TNetUtilisateurAvant_6_0_1", false, "TNetGroupeUtilisateursAvant_8_0_4", true, true, false},
      {TypeVersion::Create({5, 0, 0, 0}), "TNetUtilisateurAvant_6_0_0", false, "TNetGroupeUtilisateursAvant_8_0_4", false, true, false},
      {TypeVersion::Create({4, 0, 0, 0}), "TNetUtilisateurAvant_4_0_1", false, "TNetGroupeUtilisateursAvant_4_0_2", false, true, false},
      {TypeVersion::Create({3, 9, 0, 0}), "TNetUtilisateurAvant_4_0_1", false, "TNetGroupeUtilisateursAvant_4_0_0", false, false, true},
      {TypeVersion::Create({3, 0, 0, 0}), "TNetUtilisateurAvant_3_0_1", false, "TNetGroupeUtilisateursAvant_3_0_1", false, false, true},
  };
  TBaseUTIFichier fichier;
  for (const TCas& c : cas) {
    const std::string nom = ToUtf8(c.Version.EnChaine());
    // The same file object goes from one version to the next. The tables are asked for again after
    // each change, since a pointer obtained earlier belongs to the previous selection.
    fichier->SetVersion(c.Version, false);
    TNetXiBaseUtilisateurs* utilisateurs = fichier->TableUTI(kNomTableUtilisateur);
    ASSERT_TRUE(utilisateurs) << nom;
    EXPECT_EQ(ToUtf8(utilisateurs->NomDeLaClasse()), c.ClasseUtilisateurs) << nom;
    EXPECT_EQ(utilisateurs->InfosArticle().PersistanceChiffree, c.Chiffree) << nom;
    // Sensitivity does not follow the version: user data is marked sensitive even where the block
    // is stored unencrypted.
    EXPECT_EQ(utilisateurs->InfosArticle().SensibiliteDonnees, SD_Sensible) << nom;
    TNetXiBaseUtilisateurs* groupes = fichier->TableUTI(kNomTableGroupeUtilisateurs);
    EXPECT_EQ(ToUtf8(groupes->NomDeLaClasse()), c.ClasseGroupes) << nom;
    EXPECT_EQ(groupes->InfosArticle().PersistanceChiffree, c.Chiffree) << nom;
    // These six tables come as a group: present in 6.0.0, absent in 5.0.0.
    for (const char16_t* t : {kNomTableFamilleBU, kNomTablePaysBU, kNomTableRegionBU, kNomTableVilleBU,
                              kNomTableSousFamilleBU, kNomTableRelationFamilleBU})
      EXPECT_EQ(fichier->TableUTI(t) != nullptr, c.AvecFamilles) << nom << " " << ToUtf8(t);
    // Models and profiles exclude each other in these cases. Models exist from 4.0.0, and profiles
    // up to 3.9.
    EXPECT_EQ(fichier->TableUTI(kNomTableModeleServeurDonnees) != nullptr, c.AvecModeles) << nom;
    EXPECT_EQ(fichier->TableUTI(kNomTableProfilServeur) != nullptr, c.AvecProfils) << nom;
    EXPECT_EQ(fichier->TableUTI(kNomTableUtilisateurServeurDonnees)->InfosArticle().PersistanceChiffree, c.Chiffree)
        << nom;
  }
  // Without the tables of its version, the in-memory table still gives idents (automatic ones).
  fichier->SetVersion(TypeVersion::Create({5, 0, 0, 0}), false);
  TypeVilleBU v = fichier.Base->Villes()->ArticleVide();
  v.Nom = u"Nantes";
  EXPECT_NE(fichier.Base->Villes()->CreerArticle(v), 0u);
}

TEST_F(FichierBaseUTITest, UnAutreProduitEstRefuseSaufSIlEstCompatible) {
  const String chemin = Chemin("autre.profils");
  {
    // The file is written by another product than the one of the default reader below, with one
    // user so that an accidental load would be visible.
    TBaseUTIFichier ecrivain(InstanciateurUTI(PNV_PELION));
    ecrivain.CreerEtEcrire(chemin, [](TBaseXiUTI* b) { NouvelUtilisateurDeLaBase(b, u"u1", u"Un"); });
  }
  {
    TBaseUTIFichier console;
    String message;
    console.Lire(chemin, &message);
    EXPECT_FALSE(console->EstChargee());
    EXPECT_NE(ToUtf8(message).find("Fichier profils avec mauvais nom de produit"), std::string::npos)
        << ToUtf8(message);
    // The refusal has to come before any record is loaded, so the base is still empty.
    EXPECT_EQ(console.Base->Utilisateurs()->GetNombre(), 0);
  }
  {
    // The product among the compatible ones: read.
    TBaseUTIFichier accueillant(InstanciateurUTI(PNV_TS, FRANCE, kOptionsBaseUTIConsole, 1u << PNV_PELION));
    accueillant.Lire(chemin);
    EXPECT_TRUE(accueillant->EstChargee());
    EXPECT_EQ(accueillant.Base->Utilisateurs()->GetNombre(), 1);
  }
  TBaseUTIFichier f;
  // The second argument ends up as the last part of the format's version: 8.0.12 becomes 8.0.12.3.
  f->DefinirProduit(PNV_TS, 3, 1u << PNV_OSTRA);
  EXPECT_EQ(f->VersionFormat(), TypeVersion::Create({8, 0, 12, 3}));
  // The mask names another product only. A file's own product is accepted without having its bit
  // set.
  EXPECT_TRUE(f->ProduitCompatible(PNV_TS));
  EXPECT_TRUE(f->ProduitCompatible(PNV_OSTRA));
  EXPECT_FALSE(f->ProduitCompatible(PNV_PELION));
  // Products numbered 32 and up have no bit in a 32-bit mask, and shifting by 40 or 41 has no
  // defined result in C++. So 40 passes as the file's own product, and 41 is refused although the
  // mask is full.
  f->DefinirProduit(static_cast<TypeProduitNorvane>(40), 0, 0xFFFFFFFFu);
  EXPECT_TRUE(f->ProduitCompatible(static_cast<TypeProduitNorvane>(40)));
  EXPECT_FALSE(f->ProduitCompatible(static_cast<TypeProduitNorvane>(41)));
}

TEST_F(FichierBaseUTITest, LeBlocDesEtatsDesServeursSEcritEtSeRelit) {
  // Both bases below load this one file, so the idents written by the first designate the same
  // servers in the second.
  const String chemin = Chemin("etats.profils");
  {
    TBaseUTIFichier ecrivain;
    ecrivain.CreerEtEcrire(chemin, [&](TBaseXiUTI* b) {
      const uint32_t s1 = NouveauServeur(b, u"A");
      NouveauServeur(b, u"B");
      NouveauSecondaire(b, s1, u"Web");
    });
  }
  const GUID g1 = NewGUID(), g2 = NewGUID();
  // Declared outside the blocks because it carries the states from the source base, destroyed
  // first, to the copy.
  TFluxMemoire flux;
  {
    // The states as the controller's copy holds them.
    TBaseUTIFichier source;
    source.Lire(chemin);
    ASSERT_TRUE(source->EstChargee());
    TXiServeurDonnees* sd = source.Base->ServeursDonnees();
    const auto changer = [&](uint32_t n, TypeEtatServeur e, const GUID& g) {
      TypeServeurDonnees s = sd->GetArticle(n);
      s.Etat = e;
      s.UtilisePar = g;
      sd->ModifierArticle(n, s);
    };
    changer(sd->ChercherParNomSysteme(u"A"), ES_EnService, g1);
    // This server has a state and an empty GUID, so the block is also tried with a server that
    // nobody is using.
    changer(sd->ChercherParNomSysteme(u"B"), ES_Lance, GUID{});
    const uint32_t sec = *source.Base->ServeursSecondaires()->Numeros().begin();
    TypeServeurSecondaire ss = source.Base->ServeursSecondaires()->GetArticle(sec);
    ss.Etat = ES_Lance;
    ss.UtilisePar = g2;
    source.Base->ServeursSecondaires()->ModifierArticle(sec, ss);
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    source->EcrireEtatsServeurs(f.CommeIFormatter());
  }
  // Each list begins with 8 bytes, a marker and a count. Each entry takes 24: ident 4, state 4,
  // GUID 16. Two data servers and one secondary give 8 + 48 + 8 + 24 = 88.
  EXPECT_EQ(flux.Octets().size(), 8u + 2u * 24u + 8u + 24u);

  TBaseUTIFichier copie;
  String message;
  RefPtr<IResultat> lu = copie.Lire(chemin, &message);
  ASSERT_TRUE(copie->EstChargee()) << ToUtf8(message + TexteResultat(lu.get()));
  {
    // The stream still stands at its end after the writing, so it is rewound before the copy reads
    // it.
    flux.SetPosition(0);
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    copie->LireEtatsServeurs(f.CommeIFormatter());
    // The reader must stop exactly at the end of the block. Whatever follows it in a longer stream
    // would otherwise be misread.
    EXPECT_EQ(flux.Position(), 88);
  }
  TXiServeurDonnees* serveurs = copie.Base->ServeursDonnees();
  const TypeServeurDonnees& a = serveurs->GetArticle(serveurs->ChercherParNomSysteme(u"A"));
  EXPECT_EQ(a.Etat, ES_EnService);
  EXPECT_EQ(a.UtilisePar, g1);
  EXPECT_EQ(serveurs->GetArticle(serveurs->ChercherParNomSysteme(u"B")).Etat, ES_Lance);
  const TypeServeurSecondaire& s = copie.Base->ServeursSecondaires()->GetArticle(
      *copie.Base->ServeursSecondaires()->Numeros().begin());
  EXPECT_EQ(s.Etat, ES_Lance);
  EXPECT_EQ(s.UtilisePar, g2);

  // A block announcing three data servers read into two; a shifted block.
  {
    TFluxMemoire trois;
    // One formatter serves both ways: it writes the block, then reads it once the stream is back
    // at 0.
    TBinaryFormatter f(TEncoding::UTF8(), &trois, false);
    f.EcrireInteger(kMarqueurDonneesAnnexes);
    // The marker is right and the count is not: three entries for a base with two data servers.
    // The refusal comes from the count, and the GUID set earlier is still there.
    f.EcrireInteger(3);
    for (int i = 0; i < 3; ++i) {
      f.EcrireCardinal(static_cast<uint32_t>(i + 1));
      f.EcrireInteger(ES_Lance);
      f.EcrireGUID(NewGUID());
    }
    trois.SetPosition(0);
    EXPECT_EQ(MessageLeve([&] { copie->LireEtatsServeurs(f.CommeIFormatter()); }), u"décalage entre nombre d'articles");
    EXPECT_EQ(serveurs->GetArticle(serveurs->ChercherParNomSysteme(u"A")).UtilisePar, g1);
  }
  {
    TFluxMemoire decale;
    TBinaryFormatter f(TEncoding::UTF8(), &decale, false);
    // The wrong marker is followed by the right count, 2, so the refusal can come from the marker
    // alone. Its message is the shorter of the two.
    f.EcrireInteger(0x01020305);
    f.EcrireInteger(2);
    decale.SetPosition(0);
    EXPECT_EQ(MessageLeve([&] { copie->LireEtatsServeurs(f.CommeIFormatter()); }), u"décalage");
  }
  // An entry of an unknown ident is read whole and dropped; an unknown state is refused before anything is applied.
  {
    TFluxMemoire inconnu;
    TBinaryFormatter f(TEncoding::UTF8(), &inconnu, false);
    f.EcrireInteger(kMarqueurDonneesAnnexes);
    // The count agrees with the base so that the reading goes past the first checks and reaches
    // the entries.
    f.EcrireInteger(2);
    f.EcrireCardinal(999);
    f.EcrireInteger(ES_Arrete);
    f.EcrireGUID(GUID{});
    // Entries carry the ident, not the number used as a key in memory, hence the conversion. This
    // second entry is found only if the 24 bytes of the unknown one were consumed in full.
    f.EcrireCardinal(serveurs->IdentDeNumero(serveurs->ChercherParNomSysteme(u"B")));
    f.EcrireInteger(7);
    f.EcrireGUID(GUID{});
    inconnu.SetPosition(0);
    EXPECT_NE(ToUtf8(MessageLeve([&] { copie->LireEtatsServeurs(f.CommeIFormatter()); })).find("décalage"), std::string::npos);
    // B keeps the state it had before the call, since state 7 is refused.
    EXPECT_EQ(serveurs->GetArticle(serveurs->ChercherParNomSysteme(u"B")).Etat, ES_Lance);
  }
}

TEST_F(FichierBaseUTITest, LesNotificationsDEtatVerifientLaLongueurDeLIdentifiant) {
  // Two bases at once, to check at the end that notifications are kept apart by base.
  TBaseUTIFichier a, b;
  EXPECT_NE(a.Base, b.Base);
  const uint32_t s = NouveauServeur(a.Base, u"A");
  const uint32_t sec = NouveauSecondaire(a.Base, s, u"W");
  RefPtr<TObjInvocateurMultipleInterface> invocateur =
      a.Base->Invocateurs()->TrouverInvocateurService(INotifieurCSModificationDonneesRAMUTI::IID);
  ASSERT_TRUE(invocateur);
  // The one subscriber is there without the test adding any, so it comes with the base itself. It
  // updates the states when a notification is sent.
  EXPECT_EQ(invocateur->GetNombreAbonnes(), 1);
  RefPtr<INotifieurCSModificationDonneesRAMUTI> diffuseur = invocateur->Diffuseur<INotifieurCSModificationDonneesRAMUTI>();
  const GUID g = NewGUID();
  // The notification carries the user's GUID as raw bytes, so its length must be that of a GUID,
  // 16.
  TBytes octets(sizeof g);
  std::memcpy(octets.data(), &g, sizeof g);
  diffuseur->SurModificationEtatServeurDonnees(s, ES_EnService, octets);
  EXPECT_EQ(a.Base->ServeursDonnees()->GetArticle(s).Etat, ES_EnService);
  EXPECT_EQ(a.Base->ServeursDonnees()->GetArticle(s).UtilisePar, g);
  diffuseur->SurModificationEtatServeurSecondaire(sec, ES_Lance, octets);
  EXPECT_EQ(a.Base->ServeursSecondaires()->GetArticle(sec).UtilisePar, g);
  // Fifteen or seventeen bytes: refused, nothing changes; an unknown number is ignored.
  for (size_t taille : {size_t{15}, size_t{17}, size_t{0}}) {
    // The refusal may or may not come back as an exception, and the test accepts both. What counts
    // is the record checked after it: neither the stopped state nor the 0xAB bytes may have
    // reached it.
    try {
      diffuseur->SurModificationEtatServeurDonnees(s, ES_Arrete, TBytes(taille, 0xAB));
    } catch (const std::exception&) {
      // The fan-out may hand the refusal back.
    }
    EXPECT_EQ(a.Base->ServeursDonnees()->GetArticle(s).Etat, ES_EnService) << taille;
    EXPECT_EQ(a.Base->ServeursDonnees()->GetArticle(s).UtilisePar, g) << taille;
  }
  // The bytes have the right length here, so the unknown number is the only peculiarity. It must
  // pass without an exception.
  EXPECT_NO_THROW(diffuseur->SurModificationEtatServeurDonnees(s + 100, ES_Arrete, octets));
  // The other base has its own subscriber.
  EXPECT_NE(b.Base->Invocateurs()->TrouverInvocateurService(INotifieurCSModificationDonneesRAMUTI::IID), invocateur);
}

TEST_F(FichierBaseUTITest, FermerLaCopieLeSignaleAuControleur) {
  const String chemin = Chemin("fermeture.profils");
  TBaseUTIFichier base;
  // No callback is given, so the base is written without test records. The controller is connected
  // after that, and its journal starts with the closing.
  base.CreerEtEcrire(chemin, nullptr);
  TControleurUTIEssai controleur;
  controleur.Brancher(base.Base);
  // Closed explicitly while the controller still exists. It is declared after the base and is
  // therefore destroyed before it.
  base->Fermer(false, 0, 0, 0, nullptr);
  EXPECT_EQ(controleur.Appels("SignalerFermeture").size(), 1u);
}

// ---------------------------------------------------------------------------
// Older files

TEST_F(FichierBaseUTITest, UnFichier5xSeLitParSesLecteursEtSesIdentifiantsDeviennentExternes) {
  const String chemin = Chemin("v5.profils");
  const TypeLoginChiffre login1 = TypeLoginChiffre::Create(u"mmartin");
  const TypeLoginChiffre login2 = TypeLoginChiffre::Create(u"sso");
  const TypeLoginChiffre login3 = TypeLoginChiffre::Create(u"admin");
  const TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::Create(u"secret");
  // Returns a function that writes one user in the 5.0.0 layout. The inner lambda captures by
  // value because it runs later, inside EcrireFichierAncien, when the arguments of this call no
  // longer exist.
  const auto utilisateur = [&](uint32_t AIdent, uint8_t AGenre, const TypeLoginChiffre& ALogin, bool AAdmin,
                               const char16_t* ALdap, const char16_t* ACas) {
    return [=](IFormatter* f) {
      // The order and width of these writes are the layout itself. One field added, removed or
      // moved would make the reader take the next ones at the wrong place.
      f->EcrireCardinal(AIdent);
      f->EcrireByte(AGenre);
      f->EcrireString(u"M.");
      f->EcrireString(u"Martin");
      f->EcrireString(u"Marc");
      EcrireLoginStockeV2(f, ALogin);
      EcrireMotDePasseStockeV2(f, mdp);
      f->EcrireBoolean(true);    // MasquerMdP
      f->EcrireBoolean(false);   // MDPTemporaire
      f->EcrireBoolean(true);    // MDPModifiable
      f->EcrireBoolean(AAdmin);  // AdminPotentiel
      f->EcrireString(u"m.martin@exemple.fr");
      EcrireTelephoneStocke(f, u"33", u"0102030405");
      EcrireTelephoneStocke(f, u"", u"0607080910");
      f->EcrireString(ALdap);
      f->EcrireString(ACas);
      f->EcrireCardinal(77);  // IdentO365
      f->EcrireBoolean(true);
      EcrireMotDePasseStockeV2(f, mdp);
      // A date stored as a number of days, where the fraction .5 is noon. It is compared below as
      // a TDateTime of the same value.
      f->EcrireDouble(45000.5);
    };
  };
  // Group layout of 5.0.0. Unlike the 3.x layout further down, it ends with an origin byte, so the
  // origin can come from the file.
  const auto groupe = [](uint32_t AIdent, const char16_t* ANom, uint32_t AAutorisation, uint8_t AOrigine) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireString(ANom);
      f->EcrireCardinal(AAutorisation);
      f->EcrireBoolean(true);
      f->EcrireBoolean(false);
      f->EcrireBytes(TBytes{7});
      f->EcrireBytes(TBytes{});
      f->EcrireBoolean(true);
      f->EcrireCardinal(600);
      f->EcrireCardinal(12345);  // IdentO365
      f->EcrireByte(AOrigine);
    };
  };
  // Ports are texts in this layout. The second server passes an empty one to reach the conversion
  // to 0.
  const auto serveur = [](uint32_t AIdent, const char16_t* ANom, const char16_t* APort) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireString(GUIDToString(NewGUID()));
      f->EcrireString(ANom);
      f->EcrireString(ANom);
      f->EcrireString(u"base.edt");
      EcrireReserveServeur(f);
      EcrireParametresPublicationV1(f, APort);
    };
  };
  // The groups and servers are placed before the users, in the table order of the current format.
  // The three users cover an ordinary account with external identifiers, an SSO account and a
  // super-administrator.
  EcrireFichierAncien(chemin, PNV_TS, TypeVersion::Create({5, 0, 0, 0}),
                      {{kNomTableGroupeUtilisateurs, 2, {groupe(1, u"Profs", GA_Modif, OCGU_CPE),
                                                          groupe(2, u"Direction", GA_Admin, OCGU_Admin)}},
                       {kNomTableServeurDonnees, 2, {serveur(1, u"S1", u"8080"), serveur(2, u"S2", u"")}},
                       {kNomTableUtilisateur, 3,
                        {utilisateur(1, OGU_Standard, login1, true, u"  ldap-mm ", u"cas-mm"),
                         utilisateur(2, OGU_SSO, login2, false, u"", u""),
                         utilisateur(3, OGU_SuperAdministrateur, login3, false, u"", u"")}}});

  // The controller outlives the file, which tells it of its closing.
  TControleurUTIEssai controleur;
  TBaseUTIFichier lecteur;
  controleur.Brancher(lecteur.Base);
  RefPtr<IResultat> r = lecteur.Lire(chemin);
  ASSERT_TRUE(lecteur->EstChargee());
  // Reading may convert records in memory but must ask nothing of the controller, so its journal
  // stays empty.
  EXPECT_TRUE(controleur.Etat.Journal.empty());
  TBaseXiUTI* b = lecteur.Base;
  // The SSO user is skipped, the others converted.
  ASSERT_EQ(b->Utilisateurs()->GetNombre(), 2);
  const uint32_t mm = b->Utilisateurs()->ChercherParLoginTexte(u"mmartin");
  ASSERT_NE(mm, 0u);
  // The old potential-administrator Boolean, true for this user, becomes a function added to that
  // of base user.
  EXPECT_EQ(b->Utilisateurs()->GetFonctions(mm), (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdminBasePotentiel}));
  EXPECT_EQ(b->Utilisateurs()->ChercherParLoginTexte(u"sso"), 0u);
  const uint32_t admin = b->Utilisateurs()->ChercherParLoginTexte(u"admin");
  // One old kind of user expands into four functions. The potential-administrator Boolean was
  // false for this account and adds none.
  EXPECT_EQ(b->Utilisateurs()->GetFonctions(admin),
            (TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_AdministrateurReseau, FU_SuperAdministrateur,
                                      FU_SPRHistorique}));
  const TypeUtilisateur& u = b->Utilisateurs()->GetArticle(mm);
  EXPECT_EQ(b->DechiffrerChaineSensible(u.Email), u"m.martin@exemple.fr");
  EXPECT_EQ(u.TelephoneFixe.GetIndicatif(b->GetFournisseurChiffreurs().get()), u"33");
  EXPECT_EQ(u.TelephonePortable.GetNumero(b->GetFournisseurChiffreurs().get()), u"0607080910");
  EXPECT_EQ(u.DateGenerationMotDePasseTelechargementCertificat, TDateTime(45000.5));
  EXPECT_TRUE(u.AutorisationAccesConsoleHebergement);
  // Its LDAP and CAS identifiers became external identifiers, CAS first, trimmed.
  std::vector<std::pair<TypeSrcIdentifiant, String>> ids;
  // The administrator's LDAP and CAS texts are empty and create nothing, so the two identifiers
  // found both belong to the first user.
  for (uint32_t n : b->IdSourcesIdentifiants()->Numeros()) {
    const TypeIdSourceIdentifiant& id = b->IdSourcesIdentifiants()->GetArticle(n);
    EXPECT_EQ(id.NumeroUtilisateur, mm);
    ids.emplace_back(id.SourceIdentifiant, id.Identifiant.GetValeur());
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].first, SI_Cas);
  EXPECT_EQ(ids[1].first, SI_LDap);
  EXPECT_EQ(ToUtf8(ids[1].second), "ldap-mm");
  // Groups of 5.x: the origin from the file, the 365 ident dropped; without option bit 0, a group of
  // origin "Admin" of a file before 5.0.1 ends of origin "Utilisateur".
  EXPECT_EQ(b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Profs")).OrigineCreation, OCGU_CPE);
  EXPECT_EQ(b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Direction")).OrigineCreation, OCGU_Utilisateur);
  // The timeout written in the file is kept, while the 365 ident written right after it has no
  // place in the group any more.
  EXPECT_EQ(b->Groupes()->GetArticle(b->Groupes()->ChercherParNom(u"Profs")).DelaiDeconnexion, 600u);
  // Ports as texts: "8080" and "" (and "abc") give 8080 and 0.
  const TypeServeurDonnees& s1 = b->ServeursDonnees()->GetArticle(b->ServeursDonnees()->ChercherParNomSysteme(u"S1"));
  EXPECT_EQ(s1.ParametresPublication.PortTcpEcoute, 8080);
  EXPECT_EQ(s1.ParametresPublication.PortTcpAdmin, 0);
  EXPECT_EQ(b->ServeursDonnees()->GetArticle(b->ServeursDonnees()->ChercherParNomSysteme(u"S2"))
                .ParametresPublication.PortTcpEcoute,
            0);
  // The policy of that version, from the file's parameter section.
  EXPECT_EQ(b->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse(), 9);
  // Once read, the blocks are those of the format's version.
  EXPECT_EQ(ToUtf8(lecteur->TableUTI(kNomTableUtilisateur)->NomDeLaClasse()), "TNetUtilisateur");
  EXPECT_TRUE(lecteur->TableUTI(kNomTableFamilleBU));
}

TEST_F(FichierBaseUTITest, UnFichier7xDonneLeSuperviseurParSonLogin) {
  const String chemin = Chemin("v7.profils");
  // Writes one user in the 7.x layout, where personal fields are byte arrays and not texts. Empty
  // arrays stand for the fields the test doesn't use.
  const auto utilisateur = [](uint32_t AIdent, const String& ALogin, uint8_t AFonctions = 0x01) {
    return [=](IFormatter* f) {
      TypeSecretAuthentification secret;
      secret.Initialiser();
      secret.Login = TypeLoginChiffre::Create(ALogin);
      f->EcrireCardinal(AIdent);
      f->EcrireByte(AFonctions);  // FonctionsUtilisateur (bit 0: base user, bit 5: deleted)
      f->EcrireString(u"");
      f->EcrireString(ALogin);
      f->EcrireString(u"");
      EcrireSecretStocke(f, secret);
      for (int i = 0; i < 5; ++i) f->EcrireBytes(TBytes{});  // addresses and postal code
      f->EcrireCardinal(0);
      f->EcrireCardinal(0);
      f->EcrireCardinal(0);
      f->EcrireBytes(TBytes{});  // Email
      for (int i = 0; i < 4; ++i) f->EcrireBytes(TBytes{});  // two telephones
      f->EcrireCardinal(0);      // IdentO365
      f->EcrireBoolean(false);
      EcrireMotDePasseStocke(f, TypeMotDePasseChiffre::Create(u""));
      f->EcrireDouble(0.0);
    };
  };
  // The third user has functions 0x21: bit 0 for base user and bit 5 for deleted. The first two
  // differ by their logins, to show which one is recognised as the supervisor.
  EcrireFichierAncien(chemin, PNV_TS, TypeVersion::Create({7, 0, 5, 0}),
                      {{kNomTableUtilisateur, 3,
                        {utilisateur(1, u"SPR"), utilisateur(2, u"spr2"), utilisateur(3, u"parti", 0x21)}}});
  // The controller outlives the file, which tells it of its closing.
  TControleurUTIEssai controleur;
  TBaseUTIFichier lecteur;
  controleur.Brancher(lecteur.Base);
  String message;
  RefPtr<IResultat> r = lecteur.Lire(chemin, &message);
  ASSERT_TRUE(lecteur->EstChargee()) << ToUtf8(message);
  TXiUtilisateur* u = lecteur.Base->Utilisateurs();
  // The user marked deleted is still counted, because the read leaves the deletion to the
  // migration.
  ASSERT_EQ(u->GetNombre(), 3);
  EXPECT_TRUE(u->GetFonctions(u->ChercherParLoginTexte(u"SPR")).Contains(FU_SPRHistorique));
  // The login has to be "SPR" itself. One that merely begins with the same letters does not make a
  // supervisor.
  EXPECT_FALSE(u->GetFonctions(u->ChercherParLoginTexte(u"spr2")).Contains(FU_SPRHistorique));
  // The user marked deleted of a file before 8.0.9 is to be deleted on the controller: a migration step,
  // not a call of the read (the historic supervisor stays: the product is not the primary one).
  EXPECT_TRUE(controleur.Etat.Journal.empty());
  const uint32_t parti = u->ChercherParLoginTexte(u"parti");
  TMigrationBaseUTI* migration = TMigrationBaseUTI::De(lecteur.Base);
  // The deleted user is the only source of a step here.
  ASSERT_EQ(migration->Etapes().size(), 1u);
  EXPECT_EQ(migration->Etapes()[0].Description, Format(u"Supprimer l'utilisateur %u (%s)", parti, u"parti"));
  // A null result means that the steps went through with nothing to report.
  EXPECT_FALSE(migration->Appliquer(lecteur.Base));
  // The deletion is asked of the controller by user number, and appears in its journal only after
  // the explicit Appliquer.
  EXPECT_EQ(controleur.Appels("Supprimer:"), (std::vector<std::string>{"Supprimer:" + std::to_string(parti)}));
}

TEST_F(FichierBaseUTITest, UnFichier3xDUnProduitVoisinLaisseSesConversionsAUneMigrationExplicite) {
  const String chemin = Chemin("v3.profils");
  const auto hexa = [](const TBytes& AOctets) { return OctetsEnHexa(AOctets.data(), AOctets.size()); };
  // The braces set the whole block to zero before the five letters are copied in, so the
  // hexadecimal text written later is the same at each run.
  TypeLoginChiffreV1 blocLogin{};
  const char* texteLogin = "prof1";
  std::memcpy(blocLogin.data(), texteLogin, 5);
  TypeMotDePasseChiffreV1 blocMdp{};
  const auto utilisateur = [&](uint32_t AIdent) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      // The kind of user takes four bytes here, while the 5.0.0 layout above uses one.
      f->EcrireCardinal(OGU_Standard);
      f->EcrireString(u"Mme");
      f->EcrireString(u"Prof");
      f->EcrireString(u"Une");
      // This version stores login and password as hexadecimal text. The block is therefore
      // converted and written as a string.
      f->EcrireString(hexa(TBytes(blocLogin.begin(), blocLogin.end())));
      f->EcrireString(hexa(TBytes(blocMdp.begin(), blocMdp.end())));
      f->EcrireBoolean(true);
      f->EcrireBoolean(false);
      f->EcrireString(u"prof@exemple.fr");
      // A telephone is one plain string in this layout, with no separate country code.
      f->EcrireString(u"0102");
      f->EcrireString(u"0607");
      f->EcrireString(u"");
      f->EcrireString(u"");
      f->EcrireCardinal(0);
    };
  };
  // The layout has two sets of rights. The first, {5, 6}, is expected in GCM_VODURIZOZEV and the
  // last, {9}, in GCM_Ostra. It has no origin byte.
  const auto groupe = [](uint32_t AIdent, const String& ANom, uint32_t AAutorisation) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireString(ANom);
      f->EcrireCardinal(AAutorisation);
      f->EcrireBytes(TBytes{5, 6});
      f->EcrireBoolean(false);
      f->EcrireCardinal(0);
      f->EcrireCardinal(0);          // IdentLiveEdu
      f->EcrireBytes(TBytes{9});     // DroitsOstra
    };
  };
  const auto profil = [](uint32_t AIdent, const char16_t* ANom, const char16_t* APort) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireString(ANom);
      f->EcrireString(APort);
      f->EcrireString(u"base");
      f->EcrireString(u"poste");
      f->EcrireCardinal(0x0100007F);
      EcrireReserveServeur(f);
      f->EcrireBoolean(false);
      f->EcrireBoolean(true);
    };
  };
  // An assignment names a profile where later versions name a data server. The read has to
  // translate it through the profiles loaded from the same file.
  const auto affectation = [](uint32_t AIdent, uint32_t AProfil, uint32_t AUtilisateur, uint32_t AGroupe) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireCardinal(AProfil);
      f->EcrireCardinal(AUtilisateur);
      f->EcrireCardinal(AGroupe);
    };
  };
  // The number after a table's name is not a count of rows: the profile table has one row, of
  // ident 7, and gives 7. The second assignment names profile 8, which is not in the file, and two
  // group names are spelling variants of the same title.
  EcrireFichierAncien(
      chemin, PNV_PELION, TypeVersion::Create({3, 0, 2, 0}),
      {{kNomTableProfilServeur, 7, {profil(7, u"Serveur EDT", u"2000")}},
       {kNomTableGroupeUtilisateurs, 5,
        {groupe(1, u"surveillants", GA_Modif), groupe(2, u"Assistantes d'éducation", GA_Modif),
         groupe(3, u"assistant  education", GA_Modif), groupe(4, u"Direction", GA_Admin), groupe(5, u"Autres", GA_Consult)}},
       {kNomTableUtilisateur, 1, {utilisateur(1)}},
       {kNomTableAffectationUtilisateur, 2, {affectation(1, 7, 1, 1), affectation(2, 8, 1, 2)}}});

  TControleurUTIEssai controleur;  // outlives the file, which tells it of its closing
  // Built for the product that wrote the file, so the product check passes and the conversions can
  // be observed.
  TBaseUTIFichier lecteur(InstanciateurUTI(PNV_PELION, FRANCE));
  controleur.Brancher(lecteur.Base);
  String message;
  RefPtr<IResultat> r = lecteur.Lire(chemin, &message);
  ASSERT_TRUE(lecteur->EstChargee()) << ToUtf8(message);
  // The read changed nothing on the controller...
  EXPECT_TRUE(controleur.Etat.Journal.empty());
  TBaseXiUTI* b = lecteur.Base;
  TXiGroupeUtilisateurs* groupes = b->Groupes();
  const uint32_t surveillants = groupes->ChercherParNom(u"surveillants");
  ASSERT_NE(surveillants, 0u);
  // The file says nothing of the origin, so it is deduced from the group's name.
  EXPECT_EQ(groupes->GetArticle(surveillants).OrigineCreation, OCGU_Surveillant);
  EXPECT_EQ(groupes->GetArticle(surveillants).Droits[GCM_VODURIZOZEV], (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(groupes->GetArticle(surveillants).Droits[GCM_Ostra], (std::vector<uint8_t>{9}));
  EXPECT_TRUE(groupes->GetArticle(surveillants).ConnexionAutorisee[GCM_VODURIZOZEV]);
  // ...an administrators' group of a file before 5.0.1 ends of origin "Utilisateur" without option bit 0.
  EXPECT_EQ(groupes->GetArticle(groupes->ChercherParNom(u"Direction")).OrigineCreation, OCGU_Utilisateur);
  // ...the user of the hexadecimal forms is read, the policy stays at its defaults (a file of version 4.0 or less).
  const uint32_t prof = b->Utilisateurs()->ChercherParNomPrenom(u"Prof", u"Une");
  ASSERT_NE(prof, 0u) << ToUtf8(TexteResultat(r.get()));
  EXPECT_EQ(b->Utilisateurs()->GetFonctions(prof), TypeFonctionsUtilisateur{FU_UtilisateurBase});
  // Compared with a newly built base and not with a number, so that changing the defaults doesn't
  // break this test.
  EXPECT_EQ(b->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse(),
            TBaseUTIFichier().Base->ParametresSaisieMotsDePasse()->GetTailleMinMotDePasse());
  // ...the profile became a data server, and the assignment storing it points there; the other, of an unknown
  // profile, has no server and is skipped.
  ASSERT_EQ(b->ServeursDonnees()->GetNombre(), 1);
  const uint32_t serveur = *b->ServeursDonnees()->Numeros().begin();
  EXPECT_EQ(b->ServeursDonnees()->GetArticle(serveur).NomSysteme, u"Serveur EDT");
  EXPECT_EQ(b->ServeursDonnees()->GetArticle(serveur).ParametresPublication.PortTcpEcoute, 2000);
  // Two assignments were written and one remains. Keeping the other would leave a record that
  // points to no server.
  ASSERT_EQ(b->Affectations()->GetNombre(), 1);
  const TypeAffectationUtilisateur& a = b->Affectations()->GetArticle(*b->Affectations()->Numeros().begin());
  EXPECT_EQ(a.NumeroServeurDonnees, serveur);
  EXPECT_EQ(a.NumeroGroupeUtilisateurs, surveillants);
  // ...and the conversions that need the controller wait, told by the read's result.
  const std::string texte = ToUtf8(TexteResultat(r.get()));
  EXPECT_NE(texte.find("Conversion en attente d'une migration explicite"), std::string::npos) << texte;
  TMigrationBaseUTI* migration = TMigrationBaseUTI::De(b);
  std::vector<std::string> etapes;
  // The descriptions are collected while the steps are still waiting, because a successful
  // migration empties the list.
  for (const auto& e : migration->Etapes()) etapes.push_back(ToUtf8(e.Description));
  const auto contient = [&](const std::string& AFragment) {
    return std::any_of(etapes.begin(), etapes.end(),
                       [&](const std::string& e) { return e.find(AFragment) != std::string::npos; });
  };
  // The two variants receive numbered names, _0 and _1, and the bare name goes to "surveillants".
  // The three groups thus end with different names.
  EXPECT_TRUE(contient("\"Assistantes d'éducation\" en \"Assistants d'éducation_0\"")) << texte;
  EXPECT_TRUE(contient("\"assistant  education\" en \"Assistants d'éducation_1\"")) << texte;
  EXPECT_TRUE(contient("\"surveillants\" en \"Assistants d'éducation\"")) << texte;
  EXPECT_TRUE(contient("Créer l'utilisateur \"AE\"")) << texte;
  EXPECT_TRUE(contient("Créer l'utilisateur \"PE\"")) << texte;
  // At this point the steps are only descriptions. The group still has its old name in the base.
  EXPECT_EQ(groupes->GetArticle(groupes->ChercherParNom(u"Assistantes d'éducation")).Nom, u"Assistantes d'éducation");

  // The explicit migration: each step asked of the controller, the accounts unable to log in until they have a password.
  RefPtr<IResultat> m = migration->Appliquer(b);
  EXPECT_FALSE(m) << ToUtf8(TexteResultat(m.get()));
  // One call for each of the three renames listed above.
  EXPECT_EQ(controleur.Appels("RenommerGroupe").size(), 3u);
  EXPECT_EQ(controleur.Appels("Creer:"), (std::vector<std::string>{"Creer:AE", "Creer:PE"}));
  // One password call for each of the two accounts created.
  EXPECT_EQ(controleur.Appels("AffecterMotDePassePersonnalise").size(), 2u);
  // The test controller creates its accounts in this same base, so the new user can be found there
  // by login.
  const uint32_t ae = b->Utilisateurs()->ChercherParLoginTexte(u"AE");
  ASSERT_NE(ae, 0u);
  // The journal's text is server, user and group joined by colons. The account "AE" must join the
  // supervisors' group on the single server.
  EXPECT_EQ(controleur.Appels("Affecter:").front(), "Affecter:" + std::to_string(b->ServeursDonnees()->NumeroServeurMonoServeur()) +
                                                       ":" + std::to_string(ae) + ":" + std::to_string(surveillants));
  // Steps that succeeded are removed, so a second Appliquer would not create the accounts or
  // rename the groups again.
  EXPECT_TRUE(migration->EstVide());

  // A refusal of the controller is reported by the migration, step by step.
  migration->Ajouter(u"étape refusée", [](TBaseXiUTI*) -> String { throw Exception(u"refus"); });
  RefPtr<IResultat> refus = migration->Appliquer(b);
  ASSERT_TRUE(refus);
  EXPECT_NE(ToUtf8(TexteResultat(refus.get())).find("Etape de migration en échec : étape refusée - refus"),
            std::string::npos);
}

// A single-server base of a file older than version 4: its one server profile
// becomes "MonoServeur", made by the read as soon as the profile is met, and
// the assignments go there; a second profile cannot, and then no old
// assignment is kept. Never an assignment without its data server.
TEST_F(FichierBaseUTITest, LesProfilsDUneBaseMonoServeurDeviennentLeMonoServeur) {
  const auto hexa = [](const TBytes& AOctets) { return OctetsEnHexa(AOctets.data(), AOctets.size()); };
  TypeLoginChiffreV1 blocLogin{};
  std::memcpy(blocLogin.data(), "prof1", 5);
  TypeMotDePasseChiffreV1 blocMdp{};
  // Already a writer in itself, with no parameters, because the assignments below all use user 1
  // and group 1.
  const auto utilisateur = [&](IFormatter* f) {
    f->EcrireCardinal(1);
    f->EcrireCardinal(OGU_Standard);
    f->EcrireString(u"Mme");
    f->EcrireString(u"Prof");
    f->EcrireString(u"Une");
    f->EcrireString(hexa(TBytes(blocLogin.begin(), blocLogin.end())));
    f->EcrireString(hexa(TBytes(blocMdp.begin(), blocMdp.end())));
    f->EcrireBoolean(true);
    f->EcrireBoolean(false);
    // Five empty texts for the e-mail, the two telephones and the two strings after them in the
    // 3.x layout.
    for (int i = 0; i < 5; ++i) f->EcrireString(u"");
    f->EcrireCardinal(0);
  };
  const auto groupe = [](IFormatter* f) {
    f->EcrireCardinal(1);
    f->EcrireString(u"Direction");
    f->EcrireCardinal(GA_Admin);
    f->EcrireBytes(TBytes{});
    f->EcrireBoolean(false);
    f->EcrireCardinal(0);
    f->EcrireCardinal(0);
    f->EcrireBytes(TBytes{});
  };
  const auto profil = [](uint32_t AIdent) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      // Each profile has its own name, so finding "MonoServeur" after the read shows that the name
      // was not taken from the profile.
      f->EcrireString(u"Profil " + IntToStr(static_cast<int32_t>(AIdent)));
      f->EcrireString(u"2000");
      f->EcrireString(u"base");
      f->EcrireString(u"poste");
      f->EcrireCardinal(0x0100007F);
      EcrireReserveServeur(f);
      f->EcrireBoolean(false);
      f->EcrireBoolean(true);
    };
  };
  const auto affectation = [](uint32_t AIdent, uint32_t AProfil) {
    return [=](IFormatter* f) {
      f->EcrireCardinal(AIdent);
      f->EcrireCardinal(AProfil);
      f->EcrireCardinal(1);
      f->EcrireCardinal(1);
    };
  };
  // One run: the profiles put in the file and the number of assignments that must remain.
  struct TCas {
    std::vector<uint32_t> Profils;
    int32_t Affectations;  // kept, all on "MonoServeur"
  };
  // Assignments name profiles 7 (known) and 8 (unknown).
  const TCas cas[] = {{{7}, 1}, {{7, 9}, 0}};
  int32_t numero = 0;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Profils.size());
    // The number gives each case its own file, mono1 then mono2, so the second run cannot read the
    // first one's data.
    const String chemin = Chemin("mono" + std::to_string(++numero) + ".profils");
    std::vector<std::function<void(IFormatter*)>> profils;
    for (uint32_t p : c.Profils) profils.push_back(profil(p));
    EcrireFichierAncien(chemin, PNV_TS, TypeVersion::Create({3, 0, 2, 0}),
                        {{kNomTableProfilServeur, 9, profils},
                         {kNomTableGroupeUtilisateurs, 1, {groupe}},
                         {kNomTableUtilisateur, 1, {utilisateur}},
                         {kNomTableAffectationUtilisateur, 2, {affectation(1, 7), affectation(2, 8)}}});
    // Created anew for each case and declared before the reader, so it is still there when the
    // file reports its closing.
    TControleurUTIEssai controleur;  // outlives the file, which tells it of its closing
    TBaseUTIFichier lecteur(InstanciateurUTITS());
    controleur.Brancher(lecteur.Base);
    // Set before the read, because the profiles are converted while the file is being read.
    // Switching the mode afterwards would be too late.
    lecteur.Base->ServeursDonnees()->SetModeMonoServeur(true);
    String message;
    RefPtr<IResultat> r = lecteur.Lire(chemin, &message);
    ASSERT_TRUE(lecteur->EstChargee()) << ToUtf8(message);
    TXiServeurDonnees* serveurs = lecteur.Base->ServeursDonnees();
    const uint32_t mono = serveurs->NumeroServeurMonoServeur();
    // The single server must exist in both cases, including the one where the second profile could
    // not be converted.
    ASSERT_NE(mono, 0u) << ToUtf8(TexteResultat(r.get()));
    EXPECT_EQ(serveurs->GetArticle(mono).NomSysteme, u"MonoServeur");
    EXPECT_EQ(serveurs->GetNombre(), 1);
    TXiAffectationUtilisateur* affectations = lecteur.Base->Affectations();
    EXPECT_EQ(affectations->GetNombre(), c.Affectations) << ToUtf8(TexteResultat(r.get()));
    // Runs once in the first case and not at all in the second, where the count above is the whole
    // check.
    for (uint32_t n : affectations->Numeros()) {
      EXPECT_EQ(affectations->GetArticle(n).NumeroServeurDonnees, mono);
      EXPECT_NE(affectations->GetArticle(n).NumeroUtilisateur, 0u);
      EXPECT_NE(affectations->GetArticle(n).NumeroGroupeUtilisateurs, 0u);
    }
  }
}

TEST_F(FichierBaseUTITest, UnTexteHexadecimalFauxArreteLaLectureAvecSonMessage) {
  const String chemin = Chemin("hexa.profils");
  // The user layout of 3.0.1 is shorter than that of 3.0.2 used above: one name string, then the
  // login and the password.
  EcrireFichierAncien(chemin, PNV_TS, TypeVersion::Create({3, 0, 1, 0}),
                      {{kNomTableUtilisateur, 1, {[](IFormatter* f) {
                          f->EcrireCardinal(1);
                          f->EcrireCardinal(OGU_Standard);
                          f->EcrireString(u"Nom");
                          // "ZZ" contains no hexadecimal digit, while the "00" after it is valid.
                          // The error can thus come from the login only.
                          f->EcrireString(u"ZZ");
                          f->EcrireString(u"00");
                          f->EcrireBoolean(true);
                          f->EcrireBoolean(false);
                          f->EcrireString(u"");
                          f->EcrireString(u"");
                          f->EcrireCardinal(0);
                        }}}});
  TBaseUTIFichier lecteur;
  String message;
  RefPtr<IResultat> r = lecteur.Lire(chemin, &message);
  // The text may arrive through the message or through the result, so both are searched together.
  const std::string texte = ToUtf8(message + TexteResultat(r.get()));
  EXPECT_NE(texte.find("Valeur héxadécimale incorrecte"), std::string::npos) << texte;
  // The faulty user must not remain in the base half read.
  EXPECT_EQ(lecteur.Base->Utilisateurs()->GetNombre(), 0);
}

TEST_F(FichierBaseUTITest, UnFichierDUneVersionSuperieureEstRefuseAvantToutVidage) {
  const String recent = Chemin("recent.profils");
  // One step above the current 8.0.12, from the same product and with no rows, so the version is
  // the only reason to refuse.
  EcrireFichierAncien(recent, PNV_TS, TypeVersion::Create({8, 0, 13, 0}), {{kNomTableUtilisateur, 0, {}}});
  const String courant = Chemin("courant.profils");
  {
    TBaseUTIFichier ecrivain;
    // An ordinary current file, with one user, opened first by the same reader object.
    ecrivain.CreerEtEcrire(courant, [](TBaseXiUTI* b) { NouvelUtilisateurDeLaBase(b, u"u1", u"Un"); });
  }
  TBaseUTIFichier lecteur;
  lecteur.Lire(courant);
  ASSERT_TRUE(lecteur->EstChargee());
  // The reader has already loaded and closed a good file. The next call must not report itself as
  // loaded because of that earlier success.
  lecteur->Fermer(false, 0, 0, 0, nullptr);
  String message;
  lecteur.Lire(recent, &message);
  EXPECT_FALSE(lecteur->EstChargee());
  // Looking for this message makes sure that the refusal is due to the version and not to another
  // failure of the read.
  EXPECT_NE(ToUtf8(message).find("La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"),
            std::string::npos)
      << ToUtf8(message);
}
