// The user base as it travels to a console: the stream of a base file of
// the product, its enciphered fields under a secret of this run, and the
// service behind that secret that the console asks to read it.
//
// The secret's blocks are enciphered with a key drawn at random when the
// server starts and never written anywhere: a stream is made again at each
// run, so nothing outlives the process that can decipher it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "demonstration/userbase/BaseUtilisateursDemonstration.h"

// The key of this run's secret blocks (drawn once per process).
RefPtr<IChiffreur> CleSecretBaseDemonstration();

// The secret's side in this process: the base being written asks it for a
// new secret and its blocks.
RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> CreerEchangeSecretDemonstration();

// The served side: a console reading the base asks it to decipher the client
// block. Registers itself in `AListe`.
RefPtr<IInterface> CreerServiceSecretDemonstration(TListeProxiesServicesInvocables* AListe);

// What the stream's base numbers the records: the number each record of the
// model got in the base file, by table, in the order of the model's records.
struct TypeNumerotationBaseDemonstration {
  std::vector<std::pair<uint32_t, uint32_t>> Utilisateurs;  // model number, base number
  std::vector<std::pair<uint32_t, uint32_t>> Groupes;
  std::vector<std::pair<uint32_t, uint32_t>> ServeursDonnees;
  std::vector<std::pair<uint32_t, uint32_t>> Publications;
  std::vector<std::pair<uint32_t, uint32_t>> Affectations;
  std::vector<std::pair<uint32_t, uint32_t>> Modeles;
  std::vector<std::pair<uint32_t, uint32_t>> ModelesAffectations;
  std::vector<std::pair<uint32_t, uint32_t>> Familles;
  std::vector<std::pair<uint32_t, uint32_t>> SousFamilles;
  std::vector<std::pair<uint32_t, uint32_t>> RelationsFamilles;
  std::vector<std::pair<uint32_t, uint32_t>> Pays;
  std::vector<std::pair<uint32_t, uint32_t>> Regions;
  std::vector<std::pair<uint32_t, uint32_t>> Villes;
  std::vector<std::pair<uint32_t, uint32_t>> IdentifiantsExternes;
  std::vector<std::pair<uint32_t, uint32_t>> SourcesConnexion;
};

// The product's base of the records, kept for the server's run: the stream
// a console reads, and the modification commands that bring the consoles'
// copies along after a change of the records.
class TBaseServieDemonstration {
 public:
  // Raises when the product's base refuses a record.
  TBaseServieDemonstration(const TypeBaseUtilisateursDemonstration& ABase,
                           RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange = nullptr);
  ~TBaseServieDemonstration();
  TBaseServieDemonstration(const TBaseServieDemonstration&) = delete;
  TBaseServieDemonstration& operator=(const TBaseServieDemonstration&) = delete;

  // The stream of the base as it stands.
  TBytes Flux();
  const TypeNumerotationBaseDemonstration& Numerotation() const;
  // Brings the base to `ABase`. `ANumeros`: the numbering the consoles know
  // (a record numbered there but without article yet is created), updated.
  // Appends to `ACommandes` the "CMD" blocks of the change: "SB" for the
  // articles whose records went, "MA" for the created and the altered ones.
  // A record left as it was sends nothing.
  void Synchroniser(const TypeBaseUtilisateursDemonstration& ABase, TypeNumerotationBaseDemonstration& ANumeros,
                    TBytes& ACommandes);
  // The clear text of a value a console enciphered under the secret of this
  // base's stream (addresses, e-mail); raises the cipher's message otherwise.
  String Dechiffrer(const TypeChaineChiffree& AValeur);
  String Dechiffrer(const TypeChaineChiffreeSensible& AValeur);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The stream of the base (the console's `LireDepuisFlux` reads it). Raises
// when the product's base refuses a record.
// `AEchange`: the secret's side that enciphers it; none: this run's (CreerEchangeSecretDemonstration).
TBytes ConstruireFluxBaseDemonstration(const TypeBaseUtilisateursDemonstration& ABase,
                                       TypeNumerotationBaseDemonstration* ANumerotation = nullptr,
                                       RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange = nullptr);
