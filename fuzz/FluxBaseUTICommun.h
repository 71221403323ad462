// The user-base manager's reader of a base handed over as a stream
// (`LireDepuisFlux`) driven by the fuzz targets `fuzz_FluxBaseUTI` (reading
// alone) and `fuzz_FluxBaseUTIAllerRetour` (reading, then writing again and
// reading back): the embedded image of a user-base file then the block of
// the servers' run-time states, the way the controller sends its base to the
// console. The first byte chooses the mode: bit 0 clear, the bytes are the
// whole stream; set ("sealed"), the next two bytes give the length L of the
// image's tail: the image is a valid header (whose secret block the fuzzer
// could never make) followed by L of the fuzzer's bytes, embedded as the
// manager expects; the rest is the states block.
//
// Every input must end in a base or in one of the system's own errors (an
// `Exception`).
//
// Seeds: NV_FUZZ_GRAINES_FLUXUTI=<folder> writes a whole stream and a sealed
// one made from a base with users and servers, and stops.
//
// Included by one target's source only (its names are the target's own).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "fuzz/BaseUTIFuzz.h"
#include "fuzz/RacineFuzz.h"
#include "fuzz/RemiseFuzz.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;

namespace {

// The image of a base's file written into memory (the whole file, as the controller copies it).
std::vector<uint8_t> ImageFichier(TNetBaseUTI* ANetBase) {
  TFluxMemoire flux;
  TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
  ANetBase->GetFichierNetBase()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false, false,
                                        nullptr, false);
  return flux.Octets();
}

// The stream the manager reads: the image embedded, then the states block of `AEtats` (or raw bytes).
std::vector<uint8_t> Flux(const std::vector<uint8_t>& AImage, TNetBaseUTI* AEtats, const uint8_t* AReste = nullptr,
                          size_t ATailleReste = 0) {
  TFluxMemoire flux;
  {
    TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
    TFluxMemoire image(AImage.data(), AImage.size());
    cible.EcrireFlux(image);
    if (AEtats) AEtats->EcrireEtatsServeurs(cible.CommeIFormatter());
  }
  std::vector<uint8_t> octets = flux.Octets();
  if (AReste) octets.insert(octets.end(), AReste, AReste + ATailleReste);
  return octets;
}

// A valid base: users, servers with states; its file created in the fuzz root.
struct TSourceFluxUTI {
  TSourceFluxUTI() : Gestion(CheminDepuisNatif((RacineFuzz() / "source.profils").string())) {
    Gestion->CreerBase();
    if (Gestion->OuvrirFichier(false, false, false) != ROF_Cree) std::abort();
    TBaseXiUTI* b = Gestion->GetBase();
    for (const char16_t* login : {u"jdupont", u"mmartin"}) {
      TypeUtilisateur u = b->Utilisateurs()->ArticleVide();
      u.SecretAuthentification.Login = TypeLoginChiffre::Create(login);
      u.Nom = login;
      b->Utilisateurs()->CreerArticle(u);
    }
    TypeServeurDonnees s = b->ServeursDonnees()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = u"A";
    const uint32_t serveur = b->ServeursDonnees()->CreerArticle(s);
    if (!Gestion->Enregistrer()) std::abort();
    s = b->ServeursDonnees()->GetArticle(serveur);
    s.Etat = ES_EnService;
    b->ServeursDonnees()->ModifierArticle(serveur, s);
    Image = ImageFichier(Gestion->GetNetBase());
  }
  TGestionBaseEssai Gestion;
  std::vector<uint8_t> Image;
};

TSourceFluxUTI& Source() {
  static TSourceFluxUTI* source = new TSourceFluxUTI();  // kept to the end: the fuzzer exits without unwinding
  return *source;
}

const std::vector<uint8_t>& EnteteValide() {
  static const std::vector<uint8_t> entete = [] {
    std::vector<uint8_t> e = Source().Image;
    e.resize(PositionParamUTI(e));
    return e;
  }();
  return entete;
}

std::vector<int32_t> ComptesFlux(TBaseXiUTI* ABase) {
  std::vector<int32_t> comptes;
  for (TXiClientServeur_* t : ABase->Tables()) comptes.push_back(t->GetNombre());
  for (uint32_t n : ABase->ServeursDonnees()->Numeros())
    comptes.push_back(static_cast<int32_t>(ABase->ServeursDonnees()->GetArticle(n).Etat));
  return comptes;
}

// A manager whose base is made once and put back after each input, as the
// console empties a base before reading it again: tables emptied, password
// policy and migration back to their defaults, blocks and version released,
// the initial secret. Making a base (its 21 tables and their fields'
// descriptions) cost most of an input. A manager that only reads sealed
// streams (`GarderVersion`: their image's header is of the current version)
// keeps the blocks of that version, as the console keeps them to read a base
// of the same version again: making them again twice an input (the image's
// version, then the current one) cost most of what remained.
struct TLecteurFlux {
  TLecteurFlux() {
    Gestion->CreerBase();
    Secret = Gestion->GetNetBase()->GetGestionSecret();
  }
  void Remettre() {
    TNetBaseUTI* netBase = Gestion->GetNetBase();
    netBase->Initialiser();
    if (!GarderVersion) netBase->SetVersion(TypeVersion(), false);
    netBase->SetGestionSecret(Secret.get());
  }
  TGestionBaseEssai Gestion;
  RefPtr<IGestionSecretChiffrementSymetrique> Secret;
  bool GarderVersion = false;
};

// Reads the stream into the manager's base; false when the reader refused it.
bool LireFlux(TLecteurFlux& ALecteur, const std::vector<uint8_t>& AOctets) {
  TFluxMemoire flux(AOctets.data(), AOctets.size());
  try {
    ALecteur.Gestion->LireDepuisFlux(flux);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// What an input came to: the step where it stopped and what was read.
struct TIssueFlux {
  int Etape = 0;
  std::vector<int32_t> Comptes;
  bool operator==(const TIssueFlux&) const = default;
};

// Reads the stream into the manager's base: the step where it stopped and what was read.
TIssueFlux LireFluxSeul(TLecteurFlux& ALecteur, const std::vector<uint8_t>& AOctets) {
  TIssueFlux issue;
  if (!LireFlux(ALecteur, AOctets)) return issue;
  issue.Etape = 1;
  issue.Comptes = ComptesFlux(ALecteur.Gestion->GetBase());
  return issue;
}

// The targets' start: what readers re-create by name registered; with
// NV_FUZZ_GRAINES_FLUXUTI, the seeds written and the process stopped.
int InitialiserFuzzFluxBaseUTI() {
  RecenserBaseUTIFuzz();
  if (const char* dossier = std::getenv("NV_FUZZ_GRAINES_FLUXUTI")) {
    std::vector<uint8_t> complet = {0};
    const std::vector<uint8_t> flux = Flux(Source().Image, Source().Gestion->GetNetBase());
    complet.insert(complet.end(), flux.begin(), flux.end());
    EcrireGraineUTI(std::string(dossier) + "/complet", complet);
    const std::vector<uint8_t>& image = Source().Image;
    const size_t debut = PositionParamUTI(image);
    const size_t queue = image.size() - debut;
    std::vector<uint8_t> scelle = {1, static_cast<uint8_t>(queue & 0xFF), static_cast<uint8_t>((queue >> 8) & 0xFF)};
    scelle.insert(scelle.end(), image.begin() + static_cast<std::ptrdiff_t>(debut), image.end());
    const std::vector<uint8_t> etats = Flux({}, Source().Gestion->GetNetBase());
    std::vector<uint8_t> seulsEtats = Flux({}, nullptr);
    scelle.insert(scelle.end(), etats.begin() + static_cast<std::ptrdiff_t>(seulsEtats.size()), etats.end());
    EcrireGraineUTI(std::string(dossier) + "/scelle", scelle);
    std::exit(0);
  }
  EnteteValide();
  return 0;
}

// The stream an input stands for (see the modes above); empty for an input
// too short.
std::vector<uint8_t> FluxDeLEntree(const uint8_t* donnees, size_t taille) {
  RecenserBaseUTIFuzz();
  std::vector<uint8_t> octets;
  if (donnees[0] & 1) {
    const size_t longueur = std::min<size_t>(donnees[1] | (donnees[2] << 8), taille - 3);
    std::vector<uint8_t> image = EnteteValide();
    image.insert(image.end(), donnees + 3, donnees + 3 + longueur);
    octets = Flux(image, nullptr, donnees + 3 + longueur, taille - 3 - longueur);
  } else {
    octets.assign(donnees + 1, donnees + taille);
  }
  return octets;
}

// The set of managers an input is read on: 1 for sealed streams, 0 for whole ones.
size_t JeuDeLEntreeFlux(const uint8_t* donnees) { return donnees[0] & 1; }

// Whether an input stands for a stream at all.
bool EntreeFluxValable(const uint8_t* donnees, size_t taille) {
  return taille != 0 && (!(donnees[0] & 1) || taille >= 3);
}

}  // namespace
