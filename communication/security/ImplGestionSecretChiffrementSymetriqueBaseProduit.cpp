/*
 * Keeps two pairs of ciphers for a database's secret: the stored pair opens data already written,
 * the pair in force serves what is written next. The factories fill them from built-in keys, from
 * an older scrambled secret, from a block or from a new secret asked of the exchange. Lire and
 * EnOctets are the two directions of the block format and share the block, padding and fingerprint
 * fields. The stream methods find the canary and replace the block behind it, so EnOctets must
 * give the same length that was there before.
 */
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "communication/security/Brouillage.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// Bounds the memory used by copies and by the canary search, whatever the size of the base file.
constexpr int64_t kTaillePieceCopie = 1024 * 1024;

std::array<uint8_t, 16> OctetsCanary() { return kCanaryChiffrement.ToBytes(); }

// Copies `nombre` bytes from the source's position to the destination's.
void CopierOctets(TStream& source, TStream& destination, int64_t nombre) {
  // The buffer takes the smaller of the two sizes, so a 100-byte copy allocates 100 bytes and a 5
  // MiB copy reuses one 1 MiB buffer five times.
  TBytes tampon(static_cast<size_t>(std::min(nombre, kTaillePieceCopie)));
  while (nombre > 0) {
    int64_t piece = std::min<int64_t>(nombre, static_cast<int64_t>(tampon.size()));
    source.ReadBuffer(tampon.data(), piece);
    destination.WriteBuffer(tampon.data(), piece);
    nombre -= piece;
  }
}

// The rest of the source from its position.
void CopierReste(TStream& source, TStream& destination) {
  TBytes tampon(static_cast<size_t>(kTaillePieceCopie));
  // The length is not known here, so the copy goes on until a read gives nothing; a source already
  // at its end adds no byte.
  for (;;) {
    int64_t lu = source.Read(tampon.data(), static_cast<int64_t>(tampon.size()));
    if (lu <= 0) return;
    destination.WriteBuffer(tampon.data(), lu);
  }
}

// The count goes out low byte first, as LireTableauOctets expects it: 1024 (0x400) is written 00
// 04 00 00, then the 1024 bytes follow.
void EcrireTableauOctets(TStream& flux, const TBytes& octets) {
  uint8_t compte[4];
  const uint32_t n = static_cast<uint32_t>(octets.size());
  for (int i = 0; i < 4; ++i) compte[i] = static_cast<uint8_t>(n >> (8 * i));
  flux.WriteBuffer(compte, 4);
  flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

// The byte array at the stream's position: its Int32 count, then the bytes.
TBytes LireTableauOctets(TStream& flux) {
  uint8_t compte[4];
  flux.ReadBuffer(compte, 4);
  int32_t n =
      static_cast<int32_t>(compte[0] | (compte[1] << 8) | (compte[2] << 16) | (static_cast<uint32_t>(compte[3]) << 24));
  // The count comes from the file, so it is compared with what remains in the stream before any
  // allocation: a negative or oversized count is refused instead of reserving up to 2 GiB.
  if (n < 0 || n > flux.Size() - flux.Position()) throw Exception(SIncoherenceTaillesBlocChiffrement);
  TBytes octets(static_cast<size_t>(n));
  flux.ReadBuffer(octets.data(), n);
  return octets;
}

// Puts a stream's position back when leaving, also on failure.
class TRestaurerPosition {
 public:
  explicit TRestaurerPosition(TStream& flux) : FFlux(flux), FPosition(flux.Position()) {}
  // A destructor may run while another exception unwinds, and one leaving it would end the
  // process; a failed repositioning is therefore swallowed. The stream must outlive this object,
  // which holds only a reference.
  ~TRestaurerPosition() {
    try {
      FFlux.SetPosition(FPosition);
    } catch (...) {
    }
  }

 private:
  TStream& FFlux;
  int64_t FPosition;
};

// The signed index is tested before the callers cast it to size_t, where -1 would become a huge
// subscript.
void VerifierIndice(int32_t indice) {
  if (indice < 0 || indice > 1) throw ERangeError(SRangeError);
}

}  // namespace

int64_t TrouverCanary(TStream& flux) {
  const std::array<uint8_t, 16> canary = OctetsCanary();
  const int64_t taille = flux.Size();
  // Start positions i with i < size - 16, read by pieces that overlap by 15 bytes.
  TBytes tampon(static_cast<size_t>(kTaillePieceCopie) + 15);
  // The 15 extra bytes let a canary that straddles two pieces be seen whole. The first piece
  // covers bytes 0 to 1048590, so its last start is 1048575, and the next piece begins at 1048576:
  // no start is skipped or tested twice. A canary that ends exactly at the end of the stream is
  // not reported, since no block can follow it.
  for (int64_t debut = 0; debut < taille - 16; debut += kTaillePieceCopie) {
    flux.SetPosition(debut);
    int64_t lu = flux.Read(tampon.data(), static_cast<int64_t>(tampon.size()));
    for (int64_t j = 0; j + 16 <= lu && debut + j < taille - 16; ++j)
      if (std::memcmp(tampon.data() + j, canary.data(), 16) == 0) return debut + j + 16;
  }
  return -1;
}

TGestionSecretChiffrementSymetrique::TGestionSecretChiffrementSymetrique(
    IGestionChiffrementAsymSecretChiffrementSymetrique* echange)
    : TAvecInterfaces(true), FEchange(echange) {
  // Without an exchange the defaults stay, renewal off and age 0, which keeps CreateDepuisBloc
  // from ever reaching Regenerer.
  if (FEchange) FEchange->GetParametresRenouvellement(FRenouvellementActif, FAgeMaximal);
}

// Used where the server is indispensable; Lire and NecessiteRechiffrement test FEchange themselves
// because they have an answer without it.
IGestionChiffrementAsymSecretChiffrementSymetrique& TGestionSecretChiffrementSymetrique::Echange() {
  if (!FEchange) throw Exception(SEchangeSecretAbsent);
  return *FEchange;
}

RefPtr<TGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::Create(
    IGestionChiffrementAsymSecretChiffrementSymetrique* echange) {
  RefPtr<TGestionSecretChiffrementSymetrique> g = New<TGestionSecretChiffrementSymetrique>(echange);
  // Called only for its check: a missing exchange fails here, before any key is prepared.
  g->Echange();
  g->FChiffreursStockes[0] = CreerChiffreurAES(CleSecretBaseParDefaut(), VecteurSecretBaseParDefaut());
  // Regenerer fills only the pair in force, so the built-in cipher stays in stored slot 0 and
  // ChiffreursChanges can tell that the data needs the new one.
  g->Regenerer(SCC_CertificatConfigure);
  return g;
}

RefPtr<TGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::CreateDepuisAncienSecret(
    IGestionChiffrementAsymSecretChiffrementSymetrique* echange, const TBytes& secretBrouille,
    const TBytes& vecteurBrouille) {
  RefPtr<TGestionSecretChiffrementSymetrique> g = New<TGestionSecretChiffrementSymetrique>(echange);
  g->Echange();
  TBytes secret = DechiffrerOctetsBrouilles(secretBrouille);
  // The MD5 read as a GUID, written back in its big-endian byte form.
  TValeurEmpreinteMD5 md5 = HacherMD5Octets(secret);
  std::fill(secret.begin(), secret.end(), 0);
  TBytes cle(md5.begin(), md5.end());
  // A GUID's first three fields (4, 2 and 2 bytes) change byte order and the last eight bytes do
  // not: 00 01 02 03 04 05 06 07 becomes 03 02 01 00 05 04 07 06. Leaving this out gives another
  // AES key, and the old data could no longer be read.
  std::reverse(cle.begin(), cle.begin() + 4);
  std::reverse(cle.begin() + 4, cle.begin() + 6);
  std::reverse(cle.begin() + 6, cle.begin() + 8);
  TBytes vecteur = DechiffrerOctetsBrouilles(vecteurBrouille);
  g->FChiffreursStockes[0] = CreerChiffreurAES(cle, vecteur);
  std::fill(cle.begin(), cle.end(), 0);
  g->Regenerer(SCC_CertificatConfigure);
  return g;
}

RefPtr<TGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::CreateDepuisBloc(
    IGestionChiffrementAsymSecretChiffrementSymetrique* echange, const TBytes* bloc, int32_t mode,
    IGestionSecretChiffrementSymetrique* cache) {
  RefPtr<TGestionSecretChiffrementSymetrique> g = New<TGestionSecretChiffrementSymetrique>(echange);
  bool expire = false;
  if (bloc) g->Lire(*bloc, cache, mode == kModeLectureSecretSiExpire, expire);
  // Expiry is known only when Lire asked the server for the client block, so a cache hit in the
  // "if expired" mode does not renew. With no block at all, only the renewing mode generates a
  // secret; otherwise both pairs stay empty.
  if (g->FRenouvellementActif &&
      (mode == kModeLectureSecretRenouveler || (mode == kModeLectureSecretSiExpire && expire))) {
    g->Regenerer(SCC_CertificatConfigure);
  } else {
    // Without renewal the pair in force shares the stored objects, which makes ChiffreursChanges
    // answer false. Slots already filled from the cache are left alone, as the cache may hold a
    // newer cipher in force.
    for (size_t i = 0; i < 2; ++i)
      if (!g->FChiffreursEnVigueur[i]) g->FChiffreursEnVigueur[i] = g->FChiffreursStockes[i];
  }
  return g;
}

RefPtr<TGestionSecretChiffrementSymetrique> TGestionSecretChiffrementSymetrique::CreateNouveau(
    IGestionChiffrementAsymSecretChiffrementSymetrique* echange, TypeStrategieCertificatChiffrement strategie) {
  RefPtr<TGestionSecretChiffrementSymetrique> g = New<TGestionSecretChiffrementSymetrique>(echange);
  // The stored pair stays empty, as there is no earlier data to read.
  g->Regenerer(strategie);
  return g;
}

void TGestionSecretChiffrementSymetrique::Regenerer(TypeStrategieCertificatChiffrement strategie) {
  IGestionChiffrementAsymSecretChiffrementSymetrique& echange = Echange();
  // The old values are dropped before the call, so a failing exchange cannot leave an earlier
  // cipher or block that passes for the new secret. FEmpreinte is not touched: it changes only
  // when a block is read or written.
  FChiffreursEnVigueur = {};
  FBlocClient.clear();
  FBlocSupport.clear();
  echange.GenererSecret(kTaillesClesBase, kTailleVecteurBase, strategie, FEmpreinteCertificat, FChiffreursEnVigueur,
                        FBlocClient, FBlocSupport);
}

void TGestionSecretChiffrementSymetrique::Lire(const TBytes& bloc, IGestionSecretChiffrementSymetrique* cache,
                                               bool verifierAge, bool& expire) {
  expire = false;
  TFluxMemoire flux(bloc);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  int32_t version = formateur.LireInteger();
  if (version != kVersionBlocSecret) throw Exception(Format(SVersionSecretInconnue, version));
  bool support = formateur.LireBoolean();
  TBytes blocClient, blocSupport;
  formateur.LireBytes(blocClient);
  formateur.LireBytes(blocSupport);
  // Marks the end of the hashed part. With a client block of 300 bytes and a support block of 200,
  // that is 4 + 1 + 4 + 300 + 4 + 200 = 513; the fingerprint ends at 545 and the remaining 479
  // bytes are padding, which the fingerprint does not cover.
  const int64_t longueurContenu = flux.Position();
  TypeEmpreinteSha256 empreinte;
  formateur.LireOctets(empreinte.Valeur.data(), static_cast<int32_t>(empreinte.Valeur.size()));
  // The fingerprint must be the one of what the block holds.
  TBytes contenu(bloc.begin(), bloc.begin() + longueurContenu);
  if (HacherSHA256Octets(contenu) != empreinte.Valeur) throw Exception(SEmpreinteSecretIncorrecte);
  TBytes remplissage(bloc.begin() + flux.Position(), bloc.end());

  // The fields are assigned only once the version and fingerprint have been accepted, so a refused
  // block leaves the object as it was.
  FSupport = support;
  FBlocClient = std::move(blocClient);
  FBlocSupport = std::move(blocSupport);
  FRemplissage = std::move(remplissage);
  FEmpreinte = empreinte;

  // Equal fingerprints mean equal versions, flags and blocks, so the cache's ciphers fit.
  // GetContenu also brings the certificate's fingerprint, which the block does not carry in clear
  // and which would otherwise need the server.
  if (cache && cache->GetEmpreinte() == empreinte) {
    for (int32_t i = 0; i < 2; ++i) {
      FChiffreursStockes[static_cast<size_t>(i)] = cache->GetChiffreurStocke(i);
      FChiffreursEnVigueur[static_cast<size_t>(i)] = cache->GetChiffreurEnVigueur(i);
    }
    cache->GetContenu(FBlocClient, FBlocSupport, FRemplissage, FEmpreinteCertificat);
    return;
  }
  if (!FEchange) return;
  FChiffreursStockes = {};
  // The support block is used only if the base is flagged and the server reports an employee
  // context. This branch yields neither a generation date nor a certificate fingerprint, so the
  // age is not checked.
  if (FSupport && FEchange->EstDansUnContexteEmploye()) {
    FEchange->DechiffrerBlocZIR(version, FBlocSupport, kTaillesClesBase, kTailleVecteurBase, FChiffreursStockes);
  } else {
    TDateTime generation;
    FEchange->DechiffrerBlocClient(version, FEmpreinte, FBlocClient, kTaillesClesBase, kTailleVecteurBase,
                                   FEmpreinteCertificat, generation, FChiffreursStockes);
    if (verifierAge && FAgeMaximal > 0) {
      double maintenant = UtcMsEnDateTime(MaintenantUtcMs(), false);
      // The small addend absorbs the rounding of a date held as a fraction of days: 3599.9999995 s
      // counts as 3600. With a maximum of 3600, an age of 3600 is still accepted and 3601 has
      // expired.
      double secondes = std::floor((maintenant - generation) * 86400.0 + 1e-6);
      expire = secondes > FAgeMaximal;
    }
  }
}

TBytes TGestionSecretChiffrementSymetrique::EnOctets(TDateTime finAccesSupport,
                                                     TypeStrategieCertificatChiffrement strategie,
                                                     TypeOptionsBlocSecret options) {
  TFluxMemoire flux;
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.EcrireInteger(kVersionBlocSecret);
  const double fin = finAccesSupport;
  // An end date of 0 keeps the flag as it was, 1 clears it, and another value sets it.
  FSupport = fin != 1.0 && (fin != 0 || FSupport);
  formateur.EcrireBoolean(FSupport);

  // The order of the tests spares the exchange: with SCC_CertificatActuel and an end date of 0,
  // the block is written without any server call.
  const bool garderClient = strategie == SCC_CertificatActuel ||
                            (FSupport && strategie == SCC_CertificatConfigure && Echange().EstDansUnContexteEmploye());
  if (!garderClient) {
    TBytes support = options.Contains(obsTransmettreBlocSupport) ? FBlocSupport : TBytes();
    FBlocClient = Echange().ChiffrerBlocClient(strategie, FBlocClient, support, kTaillesClesBase, kTailleVecteurBase,
                                               FEmpreinteCertificat);
  }
  formateur.EcrireBytes(FBlocClient);
  if (fin != 0)
    formateur.EcrireBytes(
        Echange().ChiffrerBlocZIRDureeLimitee(FBlocClient, kTaillesClesBase, kTailleVecteurBase, finAccesSupport));
  else
    formateur.EcrireBytes(FBlocSupport);

  // Taken while the stream holds just the four fields, the same bytes that Lire hashes again;
  // anything written earlier or later would make the block unreadable.
  FEmpreinte.Valeur = HacherSHA256Flux(flux);
  formateur.EcrireOctets(FEmpreinte.Valeur.data(), static_cast<int32_t>(FEmpreinte.Valeur.size()));

  const int64_t reste = kTailleBlocSecret - flux.Size();
  if (reste < 0) throw Exception(Format(SSecretTropGrand, kTailleBlocSecret, static_cast<int32_t>(flux.Size())));
  // The option keeps the old padding, cut or extended with zeros. Otherwise padding of the right
  // length is reused, so unchanged content gives an identical block, and a new length draws fresh
  // random bytes.
  if (options.Contains(obsConserverRemplissage))
    FRemplissage.resize(static_cast<size_t>(reste), 0);
  else if (static_cast<int64_t>(FRemplissage.size()) != reste)
    FRemplissage = OctetsAleatoires(static_cast<int32_t>(reste));
  if (reste > 0) formateur.EcrireOctets(FRemplissage.data(), static_cast<int32_t>(reste));
  return flux.Octets();
}

RefPtr<IChiffreur> TGestionSecretChiffrementSymetrique::GetChiffreurStocke(int32_t indice) {
  VerifierIndice(indice);
  return FChiffreursStockes[static_cast<size_t>(indice)];
}

RefPtr<IChiffreur> TGestionSecretChiffrementSymetrique::GetChiffreurEnVigueur(int32_t indice) {
  VerifierIndice(indice);
  return FChiffreursEnVigueur[static_cast<size_t>(indice)];
}

bool TGestionSecretChiffrementSymetrique::ChiffreursChanges() {
  // Compares the objects, not their keys, and only for slot 0. An empty stored slot counts as
  // unchanged.
  return FChiffreursStockes[0] && FChiffreursStockes[0].get() != FChiffreursEnVigueur[0].get();
}

void TGestionSecretChiffrementSymetrique::GetContenu(TBytes& blocClient, TBytes& blocSupport, TBytes& remplissage,
                                                     TypeEmpreinteSha1& empreinteCertificat) {
  blocClient = FBlocClient;
  blocSupport = FBlocSupport;
  remplissage = FRemplissage;
  empreinteCertificat = FEmpreinteCertificat;
}

bool TGestionSecretChiffrementSymetrique::NecessiteRechiffrement(TypeStrategieCertificatChiffrement strategie) {
  // Without the server nothing can be enciphered again: the block stays as it is.
  if (!FEchange) return false;
  return FEchange->StrategieNecessiteRechiffrement(FEmpreinteCertificat, strategie);
}

void TGestionSecretChiffrementSymetrique::EcrireDansFlux(TStream& source, TStream& destination,
                                                         TypeStrategieCertificatChiffrement strategie,
                                                         TDateTime finAccesSupport) {
  // The destination is emptied before the source is read, so the two must be different streams; a
  // later failure leaves the destination incomplete.
  destination.SetSize(0);
  destination.SetPosition(0);
  TRestaurerPosition restaurer(source);
  const int64_t p = TrouverCanary(source);
  if (p <= 0) throw Exception(SCanaryChiffrementIntrouvable);
  // The old block must be one of 1024 bytes: the rest of the file starts after it.
  source.SetPosition(p);
  if (LireTableauOctets(source).size() != static_cast<size_t>(kTailleBlocSecret))
    throw Exception(SIncoherenceTaillesBlocChiffrement);
  TBytes bloc = EnOctets(finAccesSupport, strategie, {});
  source.SetPosition(0);
  CopierOctets(source, destination, p);
  EcrireTableauOctets(destination, bloc);
  // Skips the old count and block. With p = 116, bytes 0 to 115 are copied, 1028 are written and
  // copying resumes at 1144, so what follows keeps its offset.
  source.SetPosition(p + 4 + kTailleBlocSecret);
  CopierReste(source, destination);
}

bool TGestionSecretChiffrementSymetrique::MettreAJourDansFlux(TStream& flux,
                                                              TypeStrategieCertificatChiffrement strategie,
                                                              TDateTime finAccesSupport, bool canaryOptionnel) {
  TRestaurerPosition restaurer(flux);
  const int64_t p = TrouverCanary(flux);
  if (p <= 0) {
    if (!canaryOptionnel) throw Exception(SCanaryChiffrementIntrouvable);
    return false;
  }
  flux.SetPosition(p);
  TBytes ancien = LireTableauOctets(flux);
  bool expire = false;
  // Replaces this object's state with the block of the stream. It has to come before
  // NecessiteRechiffrement, which judges the certificate fingerprint obtained here.
  Lire(ancien, nullptr, false, expire);
  if (!NecessiteRechiffrement(strategie) && static_cast<double>(finAccesSupport) == 0) return false;
  TBytes nouveau = EnOctets(finAccesSupport, strategie, {});
  // Checked before the first write: the block is overwritten in place, and a different length
  // would damage the bytes after it or leave old ones behind.
  if (nouveau.size() != ancien.size()) throw Exception(SIncoherenceTaillesBlocChiffrement);
  flux.SetPosition(p);
  EcrireTableauOctets(flux, nouveau);
  return true;
}
