// Feeds arbitrary bytes to the reader of article base files: the header (and
// the older headers), the "PARAM" section, the "DATA" blocks of the test
// base's tables and the "CMD" blocks replayed on its journal block. The first
// byte chooses the mode: 0, the bytes are the whole file; 1 ("sealed"), the
// bytes follow a valid header whose secret block (fingerprinted, enciphered)
// the fuzzer could never make, so that what lies behind it is reached.
//
// Every input must end in a base or in one of the system's own errors (an
// `Exception`): anything else that escapes (a crash, std::bad_alloc, a
// sanitizer report, a leak) is a finding. A base read whole must come out
// the same when written again and read back (its cards and links; commands
// are not part of a full write).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>

#include "database/InitialisationDatabase.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "fuzz/RemiseFuzz.h"
#include "tests/database/NetBaseEssai.h"

using namespace nvtest;

namespace {

RefPtr<TInstanciateurBaseEssai>& Instanciateur() {
  static RefPtr<TInstanciateurBaseEssai> instanciateur = InstanciateurEssai();
  return instanciateur;
}

// Reads the bytes into the base; false when the reader refused them.
bool Lire(TBaseFichierEssai& base, const uint8_t* donnees, size_t taille) {
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter source(TEncoding::UTF8(), &flux, false);
  RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
      New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(source.CommeIFormatter()));
  fournisseur->PreparerFichier(base.Fichier());
  bool lue = true;
  try {
    base.Fichier()->Lire(0, nullptr, nullptr);
  } catch (const Exception&) {
    lue = false;
  }
  fournisseur->RestaurerFichier(base.Fichier());
  return lue;
}

std::vector<uint8_t> Ecrire(TBaseFichierEssai& base) {
  TFluxMemoire flux;
  TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
  base.Fichier()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false, false, nullptr, false);
  return flux.Octets();
}

// The header of a valid file, up to its "PARAM" section.
const std::vector<uint8_t>& EnteteValide() {
  static const std::vector<uint8_t> entete = [] {
    TBaseFichierEssai base(Instanciateur());
    std::vector<uint8_t> octets = Ecrire(base);
    static const uint8_t param[] = {5, 0, 0, 0, 'P', 'A', 'R', 'A', 'M'};
    auto it = std::search(octets.begin(), octets.end(), std::begin(param), std::end(param));
    if (it == octets.end()) std::abort();
    octets.erase(it, octets.end());
    return octets;
  }();
  return entete;
}

using TypeCartes = std::map<uint32_t, std::tuple<String, int32_t, uint32_t>>;

// The cards (name, value) and links (the ident of the card they designate) by ident.
TypeCartes Contenu(TBaseFichierEssai& base) {
  TypeCartes contenu;
  for (uint32_t n : base.Base->Fiches->GetNumeros()) {
    const TypeFicheEssai& f = base.Base->Fiches->GetArticle(n);
    if (f.Nom == u"<refus>") continue;  // never stored
    contenu[f.Ident] = {f.Nom, f.Valeur, 0};
  }
  for (uint32_t n : base.Base->Liens->GetNumeros()) {
    const TypeLienEssai& l = base.Base->Liens->GetArticle(n);
    contenu[0x80000000u | l.Ident] = {l.Texte, 0, base.Base->Fiches->IdentDeNumero(l.Fiche)};
  }
  return contenu;
}

// A base made once (making one, its tables and a new secret, cost more than
// most readings) and put back after each input as the program empties a base
// before reading it again: tables emptied, blocks and version released then
// made again at the software's version (the journal block's noted commands
// with them), the initial secret. Only a base an input read is put back.
struct TBaseFuzz {
  TBaseFuzz() : Base(Instanciateur()), Secret(Base->GetGestionSecret()) {}
  void Remettre() {
    if (!Lue) return;
    Lue = false;
    Base->Initialiser();
    Base->SetVersion(TypeVersion(), false);
    Base->SetGestionSecret(Secret.get());
    Base->SetVersion(Base.Instanciateur->Version, false);
  }
  bool Lire(const std::vector<uint8_t>& AOctets) {
    Lue = true;
    return ::Lire(Base, AOctets.data(), AOctets.size());
  }
  TBaseFichierEssai Base;
  RefPtr<IGestionSecretChiffrementSymetrique> Secret;
  bool Lue = false;
};

// What an input came to: the step where it stopped and the cards read.
struct TIssue {
  int Etape = 0;
  TypeCartes Lu;
  bool operator==(const TIssue&) const = default;
};

TIssue LireEcrireRelire(TBaseFuzz& ALecteur, TBaseFuzz& ARelue, const std::vector<uint8_t>& AFichier) {
  TIssue issue;
  if (!ALecteur.Lire(AFichier)) return issue;
  issue.Etape = 1;
  issue.Lu = Contenu(ALecteur.Base);

  // The way back.
  std::vector<uint8_t> ecrit;
  try {
    ecrit = Ecrire(ALecteur.Base);
  } catch (const EExceptionEcritureFichier&) {
    // Cards the test block refuses to store end the write with their errors.
    return issue;
  }
  issue.Etape = 2;
  if (!ARelue.Lire(ecrit)) std::abort();
  if (Contenu(ARelue.Base) != issue.Lu) std::abort();
  return issue;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RecenserSerialisation();
  RecenserDatabase();
  EnteteValide();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  std::vector<uint8_t> fichier;
  if (donnees[0] & 1) fichier = EnteteValide();
  fichier.insert(fichier.end(), donnees + 1, donnees + taille);
  // Two bases for every input, put back after each.
  TraiterAvecRemise<TBaseFuzz>(
      [&](TBaseFuzz& ALecteur, TBaseFuzz& ARelue) { return LireEcrireRelire(ALecteur, ARelue, fichier); });
  return 0;
}
