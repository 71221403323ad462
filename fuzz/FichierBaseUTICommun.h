// The reader of user-base files driven by the fuzz targets
// `fuzz_FichierBaseUTI` (reading alone) and `fuzz_FichierBaseUTIAllerRetour`
// (reading, then writing again and reading back), in every layout version:
// the header, the parameter section (the password policy of that version),
// the "DATA" blocks of the user-base tables read by the readers of that
// version (the server profiles, the hexadecimal logins of 3.x files, the
// plain texts of 6.x files...) and the conversions after the read. The first
// byte chooses the mode: bit 0 clear, the bytes are the whole file; set
// ("sealed"), the bytes follow a valid header of the version chosen by the
// other bits, whose secret block the fuzzer could never make.
//
// Every input must end in a base or in one of the system's own errors (an
// `Exception`): anything else that escapes (a crash, std::bad_alloc, a
// sanitizer report, a leak) is a finding.
//
// Seeds: NV_FUZZ_GRAINES_UTI=<folder> writes one sealed seed per version
// (its tables empty, the current version with articles) and stops.
//
// Included by one target's source only (its names are the target's own).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/InitialisationDatabase.h"
#include "fuzz/BaseUTIFuzz.h"
#include "fuzz/RacineFuzz.h"
#include "fuzz/RemiseFuzz.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/persistence/NetGroupeUtilisateurs.h"
#include "userbase/persistence/NetServeursUTI.h"
#include "userbase/persistence/NetTablesUTI.h"
#include "userbase/persistence/NetUtilisateur.h"

using namespace nvtest;

namespace {

// One version per layout of the tables (the thresholds of their readers).
const std::vector<TypeVersion>& VersionsUTI() {
  static const std::vector<TypeVersion> versions = [] {
    std::vector<TypeVersion> v;
    for (std::initializer_list<uint32_t> n :
         {std::initializer_list<uint32_t>{3, 0, 0, 0}, {3, 0, 1, 0}, {3, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 0, 0},
          {4, 0, 1, 0}, {4, 0, 2, 0}, {4, 0, 3, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 1, 0}, {7, 0, 1, 0},
          {8, 0, 0, 0}, {8, 0, 2, 0}, {8, 0, 3, 0}, {8, 0, 4, 0}, {8, 0, 5, 0}, {8, 0, 6, 0}, {8, 0, 9, 0},
          {8, 0, 10, 0}, {8, 0, 11, 0}, {8, 0, 12, 0}})
      v.push_back(TypeVersion::Create(n));
    return v;
  }();
  return versions;
}

// The tables a file of that version holds, empty.
std::vector<TypeTableAncienneEssai> TablesVides(const TypeVersion& AVersion) {
  std::vector<TypeTableAncienneEssai> tables;
  const auto ajouter = [&](const char16_t* ANom) { tables.push_back({ANom, 0, {}}); };
  const bool v4 = !(AVersion < TypeVersion::Create({4}));
  const bool v6 = !(AVersion < TypeVersion::Create({6, 0, 0, 0}));
  const bool v8 = !(AVersion < TypeVersion::Create({8, 0, 0, 0}));
  if (!v4) ajouter(kNomTableProfilServeur);
  ajouter(kNomTableCompteExpediteur);
  if (v6) ajouter(kNomTableFamilleBU);
  ajouter(kNomTableGroupeUtilisateurs);
  if (v4) ajouter(kNomTableModeleServeurDonnees);
  ajouter(kNomTableNotificationApplicativeUTI);
  if (v6) {
    ajouter(kNomTablePaysBU);
    ajouter(kNomTableRegionBU);
  }
  ajouter(kNomTableServeurDonnees);
  ajouter(kNomTableServeurSecondaire);
  if (v6) ajouter(kNomTableSousFamilleBU);
  ajouter(kNomTableUtilisateurServeurDonnees);
  if (v6) ajouter(kNomTableVilleBU);
  ajouter(kNomTableUtilisateur);
  ajouter(kNomTableAffectationUtilisateur);
  if (v8) {
    ajouter(kNomTableCibleNotificationApplicative);
    ajouter(kNomTableContexteNotificationApplicative);
  }
  ajouter(kNomTableIdSourceIdentifiant);
  ajouter(kNomTableInformationsExpediteur);
  if (v4) ajouter(kNomTableModeleAffectationUtilisateur);
  if (v6) ajouter(kNomTableRelationFamilleBU);
  ajouter(kNomTableSourceConnexionConnue);
  return tables;
}

std::vector<uint8_t> OctetsDuFichier(const String& AChemin) {
  std::ifstream f(CheminNatif(AChemin), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Under the target's own settings root, never the user's folders.
String CheminTemporaire(const char* ANom) { return CheminDepuisNatif((RacineFuzz() / ANom).string()); }

// A whole file of that version: its tables empty, or for the current version a few articles.
std::vector<uint8_t> FichierValide(const TypeVersion& AVersion) {
  const String chemin = CheminTemporaire("fuzz_fichier_uti.profils");
  if (AVersion == TypeVersion::Create({8, 0, 12, 0})) {
    TBaseUTIFichier base;
    base.CreerEtEcrire(chemin, [](TBaseXiUTI* b) {
      TypeServeurDonnees s = b->ServeursDonnees()->ArticleVide();
      s.GUID = u"{00000000-0000-0000-0000-000000000001}";
      s.NomSysteme = u"MonoServeur";
      const uint32_t serveur = b->ServeursDonnees()->CreerArticle(s);
      TypeUtilisateur u = b->Utilisateurs()->ArticleVide();
      u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"SPR");
      u.Nom = u"Superviseur";
      const uint32_t utilisateur = b->Utilisateurs()->CreerArticle(u);
      TypeGroupeUtilisateurs g = b->Groupes()->ArticleVide();
      g.Nom = u"Administration";
      const uint32_t groupe = b->Groupes()->CreerArticle(g);
      TypeAffectationUtilisateur a = b->Affectations()->ArticleVide();
      a.NumeroServeurDonnees = serveur;
      a.NumeroUtilisateur = utilisateur;
      a.NumeroGroupeUtilisateurs = groupe;
      b->Affectations()->CreerArticle(a);
      TypeVilleBU v = b->Villes()->ArticleVide();
      v.Nom = u"Lyon";
      b->Villes()->CreerArticle(v);
    });
  } else {
    EcrireFichierAncien(chemin, PNV_TS, AVersion, TablesVides(AVersion));
  }
  std::vector<uint8_t> octets = OctetsDuFichier(chemin);
  std::filesystem::remove(CheminNatif(chemin));
  return octets;
}

// The headers of valid files, up to their "PARAM" section, one per version.
const std::vector<std::vector<uint8_t>>& EntetesValides() {
  static const std::vector<std::vector<uint8_t>> entetes = [] {
    std::vector<std::vector<uint8_t>> e;
    for (const TypeVersion& v : VersionsUTI()) {
      std::vector<uint8_t> octets = FichierValide(v);
      octets.resize(PositionParamUTI(octets));
      e.push_back(std::move(octets));
    }
    return e;
  }();
  return entetes;
}

// Reads the bytes into the base; the read's result, or false when the reader refused them.
bool Lire(TBaseUTIFichier& ABase, const uint8_t* ADonnees, size_t ATaille, RefPtr<IResultat>& AResultat) {
  TFluxMemoire flux(ADonnees, ATaille);
  TBinaryFormatter source(TEncoding::UTF8(), &flux, false);
  RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
      New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(source.CommeIFormatter()));
  IFichierNetBase* fichier = ABase->GetFichierNetBase().get();
  fournisseur->PreparerFichier(fichier);
  bool lue = true;
  try {
    AResultat = fichier->Lire(0, nullptr, nullptr);
  } catch (const Exception&) {
    lue = false;
  }
  fournisseur->RestaurerFichier(fichier);
  return lue;
}

std::vector<int32_t> Comptes(TBaseXiUTI* ABase) {
  std::vector<int32_t> comptes;
  for (TXiClientServeur_* t : ABase->Tables()) comptes.push_back(t->GetNombre());
  return comptes;
}

bool SansErreur(IResultat* AResultat) {
  if (!AResultat) return true;
  if (AResultat->EstErreur()) return false;
  for (const RefPtr<IResultat>& r : AResultat->GetResultats())
    if (!SansErreur(r.get())) return false;
  return true;
}

RefPtr<TInstanciateurBaseUTIClient>& InstanciateurFuzz() {
  static RefPtr<TInstanciateurBaseUTIClient> instanciateur = InstanciateurUTI();
  return instanciateur;
}

// A base made without the blocks of the current version, which a read
// replaces with those of the file's version anyway.
struct TBaseFuzz {
  TBaseFuzz() : Base(InstanciateurFuzz(), false), Secret(Base->GetGestionSecret()) {}
  // Back to the state it was made in, as the console empties a base before
  // reading it again: tables emptied, password policy and migration back to
  // their defaults, blocks and version released, the initial secret. A base
  // that only ever reads one version (`GarderVersion`: a sealed input's
  // header, a file written again) keeps the blocks of that version, as the
  // console keeps them to read a base of the same version again: making
  // them again for every input cost most of it.
  void Remettre() {
    Base->Initialiser();
    if (!GarderVersion) Base->SetVersion(TypeVersion(), false);
    Base->SetGestionSecret(Secret.get());
  }
  TBaseUTIFichier Base;
  RefPtr<IGestionSecretChiffrementSymetrique> Secret;
  bool GarderVersion = false;
};

// What an input came to: the step where it stopped, the version read, the article counts.
struct TIssue {
  int Etape = 0;
  String Version;
  std::vector<int32_t> Comptes;
  bool operator==(const TIssue&) const = default;
};

// Reads the file into the base: the step where it stopped, the version read, the article counts.
TIssue LireFichier(TBaseFuzz& ALecteur, const std::vector<uint8_t>& AFichier) {
  TIssue issue;
  RefPtr<IResultat> resultat;
  if (!Lire(ALecteur.Base, AFichier.data(), AFichier.size(), resultat)) return issue;
  issue.Etape = 1;
  issue.Version = ALecteur.Base->GetVersionLue().EnChaine(u".");
  issue.Comptes = Comptes(ALecteur.Base.Base);
  if (ALecteur.Base->GetVersionLue() == TypeVersion::Create({8, 0, 12, 0}) && SansErreur(resultat.get()))
    issue.Etape = 2;
  return issue;
}

// The targets' start: what readers re-create by name registered; with
// NV_FUZZ_GRAINES_UTI, the seeds written and the process stopped.
int InitialiserFuzzFichierBaseUTI() {
  RecenserBaseUTIFuzz();
  if (const char* dossier = std::getenv("NV_FUZZ_GRAINES_UTI")) {
    for (size_t i = 0; i < VersionsUTI().size(); ++i) {
      std::vector<uint8_t> octets = FichierValide(VersionsUTI()[i]);
      std::vector<uint8_t> graine = {static_cast<uint8_t>(1 | (i << 1))};
      graine.insert(graine.end(), octets.begin() + static_cast<std::ptrdiff_t>(PositionParamUTI(octets)), octets.end());
      EcrireGraineUTI(std::string(dossier) + "/scelle-" + ToUtf8(VersionsUTI()[i].EnChaine(u"-")), graine);
      std::vector<uint8_t> complet = {static_cast<uint8_t>(i << 1)};
      complet.insert(complet.end(), octets.begin(), octets.end());
      if (i + 1 == VersionsUTI().size())
        EcrireGraineUTI(std::string(dossier) + "/complet-" + ToUtf8(VersionsUTI()[i].EnChaine(u"-")), complet);
    }
    std::exit(0);
  }
  EntetesValides();
  return 0;
}

// The set of bases an input is read on: one per version for the sealed mode
// (whose header is of that version), set 0 for whole files.
size_t JeuDeLEntree(const uint8_t* ADonnees, size_t ATaille) {
  if (ATaille == 0 || !(ADonnees[0] & 1)) return 0;
  return 1 + (ADonnees[0] >> 1) % VersionsUTI().size();
}

// The file an input stands for: the bytes after the first, behind a valid
// header of the chosen version in the sealed mode; empty for no input.
std::vector<uint8_t> FichierDeLEntree(const uint8_t* ADonnees, size_t ATaille) {
  RecenserBaseUTIFuzz();
  std::vector<uint8_t> fichier;
  if (ATaille == 0) return fichier;
  const size_t indice = (ADonnees[0] >> 1) % VersionsUTI().size();
  if (ADonnees[0] & 1) fichier = EntetesValides()[indice];
  fichier.insert(fichier.end(), ADonnees + 1, ADonnees + ATaille);
  return fichier;
}

}  // namespace
