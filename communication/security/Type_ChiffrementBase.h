// The cipher of a database and the stored forms of its enciphered strings.
//
// A database enciphers its personal data with two ciphers drawn from its
// versioned secret (ImplGestionSecretChiffrementSymetriqueBaseProduit.h),
// index 0 for ordinary data and 1 for sensitive data. The secret manager keeps
// two pairs: the stored pair (the secret the data was written with) and the
// pair in force (the secret used to write from now on). `TChiffreurBase`
// answers both as a cipher provider; when they differ, values read from a
// base file are enciphered again with the pair in force
// (`TypeNetChaineChiffree.EnChaineChiffree`).
//
// Reading can also check every converted value by deciphering it once more
// (`VerificationDechiffrementALaLecture`, the library option
// "netbase.VerifierDechiffrementALaLecture" that the application sets).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/security/Hachage.h"
#include "communication/security/I_Chiffreur.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_SensibiliteDonnees.h"
#include "communication/security/Type_StrategieCertificatChiffrement.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/DateTime.h"
#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"

class TStream;

// Key sizes in bytes, index 0 ordinary data, 1 sensitive data: always (16, 32).
using TypeTableauTailleCles = std::array<int32_t, 2>;
// The two ciphers, same indexing.
using TypeTableauChiffreurs = std::array<RefPtr<IChiffreur>, 2>;

inline constexpr TypeTableauTailleCles kTaillesClesBase = {16, 32};
inline constexpr int32_t kTailleVecteurBase = 16;

// Options of the secret block: keep the padding as it is (bit 0); hand the
// support block to the service when the client block is enciphered again (bit 1).
NV_ENUM(TypeOptionBlocSecret, obsConserverRemplissage, obsTransmettreBlocSupport);
NV_SET(TypeOptionsBlocSecret, TypeOptionBlocSecret);

struct IGestionSecretChiffrementSymetrique : IInterface {
  NV_IID("{6E3761ED-F75D-447E-80AA-0B34C8B151A7}", IInterface);
  // The 1024-byte secret block. `finAccesSupport`: 0 keeps the support access
  // as it is, 1.0 withdraws it, any other date limits it to that date.
  virtual TBytes EnOctets(TDateTime finAccesSupport, TypeStrategieCertificatChiffrement strategie,
                          TypeOptionsBlocSecret options) = 0;
  virtual TypeEmpreinteSha256 GetEmpreinte() = 0;
  virtual RefPtr<IChiffreur> GetChiffreurStocke(int32_t indice) = 0;
  virtual RefPtr<IChiffreur> GetChiffreurEnVigueur(int32_t indice) = 0;
  // The stored ordinary cipher exists and is not the one in force.
  virtual bool ChiffreursChanges() = 0;
  virtual void OublierChiffreursStockes() = 0;
  virtual void GetContenu(TBytes& blocClient, TBytes& blocSupport, TBytes& remplissage,
                          TypeEmpreinteSha1& empreinteCertificat) = 0;
  virtual bool NecessiteRechiffrement(TypeStrategieCertificatChiffrement strategie) = 0;
  // Copies `source` into `destination` with a new secret block after the canary.
  virtual void EcrireDansFlux(TStream& source, TStream& destination, TypeStrategieCertificatChiffrement strategie,
                              TDateTime finAccesSupport) = 0;
  // Rewrites the block in place when it must change; answers whether it did.
  virtual bool MettreAJourDansFlux(TStream& flux, TypeStrategieCertificatChiffrement strategie,
                                   TDateTime finAccesSupport, bool canaryOptionnel) = 0;
};

// "Chiffreur non assigné".
inline constexpr const ResString& SChiffreurNonAssigne = SChiffreurChaineNonAssigne;

// `quel`: 0 the stored pair, 1 the pair in force; `indice`: 0 ordinary, 1 sensitive.
struct IChiffreurBase : IInterface {
  NV_IID("{7A03F32B-2A39-4D84-8131-69D7181C6A79}", IInterface);
  virtual void SetGestionSecret(IGestionSecretChiffrementSymetrique* gestion) = 0;
  virtual RefPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() = 0;
  virtual bool DoitRechiffrer() = 0;
  // None for another value of `quel`, or when the manager has none.
  virtual RefPtr<IChiffreur> ChoisirChiffreur(int32_t quel, int32_t indice) = 0;
  virtual void OublierSecretStocke() = 0;
  // With `quel` 0 the stored cipher, or the one in force when there is none.
  virtual TBytes DechiffrerOctets(const TBytes& octets, int32_t quel, int32_t indice) = 0;
  virtual TBytes ChiffrerOctets(const TBytes& octets, int32_t indice) = 0;
};

class TChiffreurBase : public TAvecInterfaces<TObjetInterfacable, IFournisseurChiffreurs, IChiffreurBase> {
  NV_CLASSE(TChiffreurBase, TObjetInterfacable);

 public:
  explicit TChiffreurBase(IGestionSecretChiffrementSymetrique* gestion = nullptr)
      : TAvecInterfaces(true), FGestionSecret(gestion) {}

  RefPtr<IChiffreur> GetChiffreur(bool secretPrecedent) override;
  RefPtr<IChiffreur> GetChiffreurSensible(bool secretPrecedent) override;

  void SetGestionSecret(IGestionSecretChiffrementSymetrique* gestion) override { FGestionSecret = gestion; }
  RefPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() override { return FGestionSecret; }
  bool DoitRechiffrer() override;
  RefPtr<IChiffreur> ChoisirChiffreur(int32_t quel, int32_t indice) override;
  void OublierSecretStocke() override;
  TBytes DechiffrerOctets(const TBytes& octets, int32_t quel, int32_t indice) override;
  TBytes ChiffrerOctets(const TBytes& octets, int32_t indice) override;

 private:
  RefPtr<IGestionSecretChiffrementSymetrique> FGestionSecret;
};

// The library option "Vérifier déchiffrement des chaines chiffrées lors de la lecture".
void DefinirVerificationDechiffrementALaLecture(bool verifier);
bool VerificationDechiffrementALaLecture();

// An enciphered string as a base file stores it.
struct TypeNetChaineChiffree {
  NV_FIELDS(TypeNetChaineChiffree, (FValeurChiffree, TBytes))

  // The in-memory value, enciphered again with the cipher in force when the
  // base's secret changed since the value was written.
  TypeChaineChiffree EnChaineChiffree(IChiffreurBase* chiffreurBase) const;
  void DepuisChaineChiffree(const TypeChaineChiffree& valeur) { FValeurChiffree = valeur.FValeurChiffree; }
};

struct TypeNetChaineChiffreeSensible {
  NV_FIELDS(TypeNetChaineChiffreeSensible, (FValeurChiffree, TBytes))

  // `stockeeSensible`: false for bases that stored the value as ordinary data;
  // it is then deciphered with the stored ordinary cipher and enciphered again
  // as sensitive data, even when the secret did not change.
  TypeChaineChiffreeSensible EnChaineChiffreeSensible(IChiffreurBase* chiffreurBase, bool stockeeSensible) const;
  void DepuisChaineChiffree(const TypeChaineChiffreeSensible& valeur) { FValeurChiffree = valeur.FValeurChiffree; }
};

struct TypeNetTelephoneChiffreSensible {
  NV_FIELDS(TypeNetTelephoneChiffreSensible, (Indicatif, TypeNetChaineChiffreeSensible),
            (Numero, TypeNetChaineChiffreeSensible))
};
