// The versioned secret of a database: the object that reads the secret block
// of a base file, obtains the ciphers through the exchange with the server,
// generates a new secret when asked, writes the block back and rewrites it
// inside a base file.
//
// Secret block, 1024 bytes, written with the binary formatter (little-endian):
// the version (Int32, always 1), the support flag (1 byte), the client block
// and the support block (each an Int32 count and its bytes), the SHA-256 of
// these four fields as written (32 bytes), then padding up to 1024 bytes. In a
// base file the block follows the 16-byte encryption canary as a byte array
// (Int32 count 1024, then the bytes).
//
// Guarantees: a block always has 1024 bytes; reading refuses an unknown
// version and a block whose fingerprint does not match its content; rewriting
// a block in a stream keeps every byte around it. The ciphers of data written
// before bases had a secret use the built-in key and vector of
// ClesParDefaut.h. One thread uses an object at a time.
#pragma once

#include <cstdint>

#include "communication/security/Hachage.h"
#include "communication/security/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SVersionSecretInconnue, u"La version du secret de chiffrement (%d) est inconnue");
NV_RESOURCESTRING(SCanaryChiffrementIntrouvable, u"Canary chiffrement introuvable");
NV_RESOURCESTRING(SIncoherenceTaillesBlocChiffrement, u"Incohérence entre les tailles de bloc de chiffrement");
// A block whose fingerprint does not match what it holds (damaged or altered).
NV_RESOURCESTRING(SEmpreinteSecretIncorrecte,
                  u"Le secret de chiffrement est altéré : son empreinte ne correspond pas à son contenu.");
// The client and support blocks leave no room in the 1024 bytes.
NV_RESOURCESTRING(SSecretTropGrand, u"Le secret de chiffrement ne tient pas dans son bloc de %d octets (%d octets).");
// An operation that needs the server's exchange on an object that has none.
NV_RESOURCESTRING(
    SEchangeSecretAbsent,
    u"Le secret de chiffrement ne peut pas être obtenu : aucun échange avec le serveur n'est disponible.");

// The encryption canary that the base-file writer puts before the block.
inline constexpr GUID kCanaryChiffrement = "{F4AFD291-3AA5-4C92-BC3F-CC16F3529D72}"_guid;
inline constexpr int32_t kTailleBlocSecret = 1024;
inline constexpr int32_t kVersionBlocSecret = 1;

// Reading a block: 0 keeps the secret, 1 renews it when it has expired, 2
// renews it (both only when the exchange has renewal enabled).
inline constexpr int32_t kModeLectureSecretConserver = 0;
inline constexpr int32_t kModeLectureSecretSiExpire = 1;
inline constexpr int32_t kModeLectureSecretRenouveler = 2;

class TGestionSecretChiffrementSymetrique
    : public TAvecInterfaces<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
  NV_CLASSE(TGestionSecretChiffrementSymetrique, TObjetInterfacable);

 public:
  // Data written before bases had a secret: the stored ordinary cipher is
  // the built-in one; a new secret is generated.
  static RefPtr<TGestionSecretChiffrementSymetrique> Create(
      IGestionChiffrementAsymSecretChiffrementSymetrique* echange);
  // Bases that carried the secret and the vector as two scrambled arrays.
  static RefPtr<TGestionSecretChiffrementSymetrique> CreateDepuisAncienSecret(
      IGestionChiffrementAsymSecretChiffrementSymetrique* echange, const TBytes& secretBrouille,
      const TBytes& vecteurBrouille);
  // A base file's block (none for a base without one); `cache`, when its
  // fingerprint matches, gives the ciphers without asking the server.
  static RefPtr<TGestionSecretChiffrementSymetrique> CreateDepuisBloc(
      IGestionChiffrementAsymSecretChiffrementSymetrique* echange, const TBytes* bloc, int32_t mode,
      IGestionSecretChiffrementSymetrique* cache);
  static RefPtr<TGestionSecretChiffrementSymetrique> CreateNouveau(
      IGestionChiffrementAsymSecretChiffrementSymetrique* echange, TypeStrategieCertificatChiffrement strategie);

  TBytes EnOctets(TDateTime finAccesSupport, TypeStrategieCertificatChiffrement strategie,
                  TypeOptionsBlocSecret options) override;
  TypeEmpreinteSha256 GetEmpreinte() override { return FEmpreinte; }
  RefPtr<IChiffreur> GetChiffreurStocke(int32_t indice) override;
  RefPtr<IChiffreur> GetChiffreurEnVigueur(int32_t indice) override;
  bool ChiffreursChanges() override;
  void OublierChiffreursStockes() override { FChiffreursStockes = {}; }
  void GetContenu(TBytes& blocClient, TBytes& blocSupport, TBytes& remplissage,
                  TypeEmpreinteSha1& empreinteCertificat) override;
  bool NecessiteRechiffrement(TypeStrategieCertificatChiffrement strategie) override;
  void EcrireDansFlux(TStream& source, TStream& destination, TypeStrategieCertificatChiffrement strategie,
                      TDateTime finAccesSupport) override;
  bool MettreAJourDansFlux(TStream& flux, TypeStrategieCertificatChiffrement strategie, TDateTime finAccesSupport,
                           bool canaryOptionnel) override;

  bool RenouvellementActif() const { return FRenouvellementActif; }
  int32_t AgeMaximal() const { return FAgeMaximal; }
  bool Support() const { return FSupport; }

  explicit TGestionSecretChiffrementSymetrique(IGestionChiffrementAsymSecretChiffrementSymetrique* echange);

 private:
  IGestionChiffrementAsymSecretChiffrementSymetrique& Echange();
  void Regenerer(TypeStrategieCertificatChiffrement strategie);
  // Reads a block; `expire` tells whether the secret is older than allowed.
  void Lire(const TBytes& bloc, IGestionSecretChiffrementSymetrique* cache, bool verifierAge, bool& expire);

  bool FRenouvellementActif = false;
  int32_t FAgeMaximal = 0;
  bool FSupport = false;
  TypeEmpreinteSha256 FEmpreinte;
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FEchange;
  TBytes FBlocClient;
  TBytes FBlocSupport;
  TBytes FRemplissage;
  TypeEmpreinteSha1 FEmpreinteCertificat;
  TypeTableauChiffreurs FChiffreursStockes;
  TypeTableauChiffreurs FChiffreursEnVigueur;
};

// The position just after the first canary of the stream (searched from its
// start), or -1 when there is none. The position is left changed.
int64_t TrouverCanary(TStream& flux);
