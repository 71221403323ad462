/*
 * Builds and reads the byte payloads that interlocutors exchange, and the versioned routing
 * information that crosses processes. Each builder with variable parts writes a fixed header
 * holding their lengths, then the parts; the matching reader accepts a payload only when header
 * plus declared lengths equal its size exactly. The Int32 and GUID helpers check no bounds, so
 * readers check sizes before calling them. Routing information goes through the binary formatter
 * instead, and its read failures come out as EExceptionMauvaisFormatInfoRoutage.
 */
#include "communication/interlocutors/MessagesInterlocuteur.h"

#include <cstring>

#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// Copies `nombre` bytes from `debut` on. Bounds are not checked, so callers validate lengths
// first; a count of zero at the very end gives an empty array.
TBytes Tranche(const TBytes& octets, size_t debut, size_t nombre) {
  return TBytes(octets.begin() + static_cast<std::ptrdiff_t>(debut),
                octets.begin() + static_cast<std::ptrdiff_t>(debut + nombre));
}

}  // namespace

int32_t LireInt32Message(const TBytes& octets, size_t position) {
  uint32_t v = 0;
  // Shifting byte by byte gives the same result on any machine: 2C 01 00 00 reads as 44 + 256 =
  // 300. The cast comes before the shift because a byte of 0x80 or more, promoted to int, would be
  // shifted into the sign bit.
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(octets[position + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

GUID LireGuidMessage(const TBytes& octets, size_t position) {
  GUID g;
  g.D1 = static_cast<uint32_t>(LireInt32Message(octets, position));
  g.D2 = static_cast<uint16_t>(octets[position + 4] | (octets[position + 5] << 8));
  g.D3 = static_cast<uint16_t>(octets[position + 6] | (octets[position + 7] << 8));
  // The last eight bytes are an array, not a number, so they have no byte order to settle.
  std::memcpy(g.D4, octets.data() + position + 8, 8);
  return g;
}

// Overwrites four bytes that must already exist; the array is not grown here. AjouterInt32Message
// is the variant that grows it.
void EcrireInt32Message(TBytes& octets, size_t position, int32_t valeur) {
  const uint32_t v = static_cast<uint32_t>(valeur);
  for (size_t i = 0; i < 4; ++i) octets[position + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Exact mirror of LireGuidMessage: fields at offsets 0, 4, 6 and 8, sixteen bytes that must
// already be in the array.
void EcrireGuidMessage(TBytes& octets, size_t position, const GUID& guid) {
  EcrireInt32Message(octets, position, static_cast<int32_t>(guid.D1));
  octets[position + 4] = static_cast<uint8_t>(guid.D2);
  octets[position + 5] = static_cast<uint8_t>(guid.D2 >> 8);
  octets[position + 6] = static_cast<uint8_t>(guid.D3);
  octets[position + 7] = static_cast<uint8_t>(guid.D3 >> 8);
  std::memcpy(octets.data() + position + 8, guid.D4, 8);
}

void AjouterInt32Message(TBytes& octets, int32_t valeur) {
  // Grown first, since EcrireInt32Message needs the room: an array of 16 bytes becomes 20 and the
  // value lands at offset 16.
  octets.resize(octets.size() + 4);
  EcrireInt32Message(octets, octets.size() - 4, valeur);
}

void AjouterGuidMessage(TBytes& octets, const GUID& guid) {
  octets.resize(octets.size() + 16);
  EcrireGuidMessage(octets, octets.size() - 16, guid);
}

void RecenserExceptionsMessagesInterlocuteur() {
  EExceptionSerialisable::DeclarerMetaInfoClasse<ERoutageImpossible>();
  EExceptionSerialisable::DeclarerMetaInfoClasse<ERoutageImpossibleSilencieux>();
  EExceptionSerialisable::DeclarerMetaInfoClasse<EExceptionMauvaisFormatInfoRoutage>();
}

// ---------------------------------------------------------------------------
// Request

std::array<uint8_t, kTailleEnTeteRequete> EnteteRequete(const GUID& guidService, int32_t indiceMethode,
                                                        size_t tailleParametres, size_t tailleAnnexes) {
  // Left uninitialised because the writes below cover all 28 bytes: the GUID in 0 to 15, then
  // three Int32 at 16, 20 and 24.
  std::array<uint8_t, kTailleEnTeteRequete> entete;
  const auto int32 = [&](size_t position, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) entete[position + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  int32(0, guidService.D1);
  // D2 goes in the low half and D3 in the high half, so the little-endian write puts D2 at offset
  // 4 and D3 at 6. With D2 = 0x1122 and D3 = 0x3344 the bytes are 22 11 44 33, as
  // LireEnteteRequete expects.
  int32(4, static_cast<uint32_t>(guidService.D2) | static_cast<uint32_t>(guidService.D3) << 16);
  std::memcpy(entete.data() + 8, guidService.D4, 8);
  int32(16, static_cast<uint32_t>(indiceMethode));
  int32(20, static_cast<uint32_t>(tailleParametres));
  int32(24, static_cast<uint32_t>(tailleAnnexes));
  return entete;
}

// Ten bytes of parameters and six of annexes give 44 bytes: the header says 10 at offset 20 and 6
// at offset 24, the parameters start at 28 and the annexes at 38.
TBytes ConstruireRequete(const GUID& guidService, int32_t indiceMethode, const TBytes& parametres,
                         const TBytes& annexes) {
  // Reserved, not zero-filled: the header, then each part appended once.
  const auto entete = EnteteRequete(guidService, indiceMethode, parametres.size(), annexes.size());
  TBytes octets;
  octets.reserve(kTailleEnTeteRequete + parametres.size() + annexes.size());
  octets.insert(octets.end(), entete.begin(), entete.end());
  octets.insert(octets.end(), parametres.begin(), parametres.end());
  octets.insert(octets.end(), annexes.begin(), annexes.end());
  return octets;
}

// Only the first 28 bytes are read; `taille` is the announced size of the whole request, so the
// parts need not lie behind the header in memory. The output arguments are written after both
// checks, and so keep their values when it throws. The annexes' length is what remains: `taille` -
// 28 - the returned value.
size_t LireEnteteRequete(const uint8_t* entete, size_t taille, GUID& guidService, int32_t& indiceMethode) {
  if (taille < kTailleEnTeteRequete) throw EExceptionSerialisable(SRequeteFormatIncorrect);
  const auto int32 = [&](size_t position) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(entete[position + i]) << (8 * i);
    return static_cast<int32_t>(v);
  };
  const int32_t p = int32(20);
  const int32_t a = int32(24);
  // Negative lengths are refused before the casts would make them huge, and the sum is done in 64
  // bits so that two large lengths cannot wrap round. Equality refuses extra bytes as well as
  // missing ones: with a size of 44, lengths 10 and 6 pass, 10 and 7 do not.
  if (p < 0 || a < 0 ||
      static_cast<uint64_t>(kTailleEnTeteRequete) + static_cast<uint64_t>(p) + static_cast<uint64_t>(a) != taille)
    throw EExceptionSerialisable(SRequeteFormatIncorrect);
  guidService.D1 = static_cast<uint32_t>(int32(0));
  guidService.D2 = static_cast<uint16_t>(entete[4] | (entete[5] << 8));
  guidService.D3 = static_cast<uint16_t>(entete[6] | (entete[7] << 8));
  std::memcpy(guidService.D4, entete + 8, 8);
  indiceMethode = int32(16);
  return static_cast<size_t>(p);
}

TypeRequeteInterlocuteur LireRequete(const TBytes& octets) {
  TypeRequeteInterlocuteur requete;
  const size_t p = LireEnteteRequete(octets.data(), octets.size(), requete.GuidService, requete.IndiceMethode);
  requete.Parametres = Tranche(octets, kTailleEnTeteRequete, p);
  // The subtraction cannot go below zero: LireEnteteRequete has just established that 28 + p +
  // annexes equals the size.
  requete.DonneesAnnexes = Tranche(octets, kTailleEnTeteRequete + p, octets.size() - kTailleEnTeteRequete - p);
  return requete;
}

// ---------------------------------------------------------------------------
// Response

TBytes ConstruireReponse(bool estException, const TBytes& donnees) {
  TBytes octets(kTailleEnTeteReponse + donnees.size());
  octets[0] = estException ? 1 : 0;
  EcrireInt32Message(octets, 1, static_cast<int32_t>(donnees.size()));
  // An empty array may have a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!donnees.empty()) std::memcpy(octets.data() + kTailleEnTeteReponse, donnees.data(), donnees.size());
  return octets;
}

TypeReponseInterlocuteur LireReponse(const TBytes& octets) {
  if (octets.size() < kTailleEnTeteReponse) throw EExceptionSerialisable(SReponseFormatIncorrect);
  const int32_t l = LireInt32Message(octets, 1);
  // The size test above makes bytes 1 to 4 readable; this one makes the slice below fit exactly. A
  // response of 12 bytes must declare 7.
  if (l < 0 || static_cast<uint64_t>(kTailleEnTeteReponse) + static_cast<uint64_t>(l) != octets.size())
    throw EExceptionSerialisable(SReponseFormatIncorrect);
  TypeReponseInterlocuteur reponse;
  reponse.EstException = octets[0] != 0;  // any kind other than 0 is an exception
  reponse.Donnees = Tranche(octets, kTailleEnTeteReponse, static_cast<size_t>(l));
  return reponse;
}

// ---------------------------------------------------------------------------
// Hop notification and GUID-only message

TBytes ConstruireNotificationIntermediaire(const GUID& idInterlocuteur, const TBytes& donnees) {
  // GUID at offset 0, length at 16, data from 20 on.
  TBytes octets(kTailleEnTeteNotification + donnees.size());
  EcrireGuidMessage(octets, 0, idInterlocuteur);
  EcrireInt32Message(octets, 16, static_cast<int32_t>(donnees.size()));
  if (!donnees.empty()) std::memcpy(octets.data() + kTailleEnTeteNotification, donnees.data(), donnees.size());
  return octets;
}

TypeNotificationIntermediaire LireNotificationIntermediaire(const TBytes& octets) {
  if (octets.size() < kTailleEnTeteNotification) throw EExceptionSerialisable(SReponseFormatIncorrect);
  const int32_t l = LireInt32Message(octets, 16);
  if (l < 0 || static_cast<uint64_t>(kTailleEnTeteNotification) + static_cast<uint64_t>(l) != octets.size())
    throw EExceptionSerialisable(SReponseFormatIncorrect);
  TypeNotificationIntermediaire notification;
  notification.IdInterlocuteur = LireGuidMessage(octets, 0);
  notification.Donnees = Tranche(octets, kTailleEnTeteNotification, static_cast<size_t>(l));
  return notification;
}

TBytes ConstruireMessageGuid(const GUID& idInterlocuteur) {
  TBytes octets(16);
  EcrireGuidMessage(octets, 0, idInterlocuteur);
  return octets;
}

GUID LireMessageGuid(const TBytes& octets) {
  // A longer payload is refused too, not cut to its first 16 bytes.
  if (octets.size() != 16) throw EExceptionSerialisable(SReponseFormatIncorrect);
  return LireGuidMessage(octets, 0);
}

// ---------------------------------------------------------------------------
// Routing information

TypeInfoInterlocuteurConnectePortable TypeInfoInterlocuteurConnectePortable::Create(
    const TypeInfoInterlocuteurConnecte& info) {
  TypeInfoInterlocuteurConnectePortable portable;
  portable.Identifiant = info.Identifiant;
  // A route without a target still gives an entry; the fields taken from the target then keep
  // their defaults.
  if (info.Cible) {
    portable.IdCible = info.Cible->GetIdentifiant();
    // The names cross here: the target's own identifier went into IdCible, while the target's
    // GetIdCible goes into IdInterlocuteurOrig.
    portable.IdInterlocuteurOrig = info.Cible->GetIdCible();
    portable.IdInterlocuteurDeclarant = info.Cible->GetIdDeclarant();
    portable.Fonctions = info.Cible->GetFonctions();
    portable.InfoProtection = info.Cible->GetInfoProtectionOctets();
  }
  portable.IdIsolation = info.IdIsolation;
  // A provisional itinerary is left empty, so the reader sees zero steps.
  if (!info.InfoItineraireProvisoire) portable.InfoItineraire = info.InfoItineraire;
  return portable;
}

// The order of these writes is the format itself, since no field names are written.
// DeserialiserDepuis reads in the same order, and the two must change together.
void TypeInfoInterlocuteurConnectePortable::SerialiserDans(IFormatter* f) const {
  f->EcrireGUID(Identifiant);
  f->EcrireGUID(IdCible);
  f->EcrireGUID(IdInterlocuteurOrig);
  f->EcrireGUID(IdInterlocuteurDeclarant);
  f->EcrireInteger(Fonctions);
  f->EcrireBytes(InfoProtection);
  f->EcrireGUID(IdIsolation);
  f->EcrireInteger(static_cast<int32_t>(InfoItineraire.size()));
  for (const TypeInfoEtapeItineraire& etape : InfoItineraire) {
    f->EcrireString(etape.Nom);
    f->EcrireBoolean(etape.EstInterlocuteur);
    // The flag goes first because the reader needs it to know whether a GUID follows.
    if (etape.EstInterlocuteur) f->EcrireGUID(etape.IDInterlocuteur);
  }
}

// Fills the fields as it reads, so a failure leaves the object half filled. Deserialiser therefore
// reads into a fresh entry and drops it on error.
void TypeInfoInterlocuteurConnectePortable::DeserialiserDepuis(IFormatter* f) {
  try {
    f->LireGUID(Identifiant);
    f->LireGUID(IdCible);
    f->LireGUID(IdInterlocuteurOrig);
    f->LireGUID(IdInterlocuteurDeclarant);
    Fonctions = f->LireInteger();
    f->LireBytes(InfoProtection);
    f->LireGUID(IdIsolation);
    const int32_t nombre = f->LireInteger();
    // Without this test a negative count would skip the loop and pass for an empty itinerary.
    if (nombre < 0) throw EExceptionMauvaisFormatInfoRoutage();
    InfoItineraire.clear();
    // Steps are read one at a time, never sized from the count: a count
    // larger than the bytes ends in a read error.
    for (int32_t i = 0; i < nombre; ++i) {
      TypeInfoEtapeItineraire etape;
      f->LireString(etape.Nom);
      etape.EstInterlocuteur = f->LireBoolean();
      if (etape.EstInterlocuteur) f->LireGUID(etape.IDInterlocuteur);
      InfoItineraire.push_back(std::move(etape));
    }
  } catch (const EExceptionMauvaisFormatInfoRoutage&) {
    throw;
  } catch (const Exception&) {
    // Whatever the formatter raises on bad bytes becomes the one type that callers of routing
    // information expect.
    throw EExceptionMauvaisFormatInfoRoutage();
  }
}

TBytes TypeInfoInterlocuteursConnectesPortableEtDeclarant::Serialiser() const {
  TFluxMemoire flux;
  {
    // The inner block destroys the formatter before the bytes are taken from the stream, so
    // nothing it does at its end is missed.
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireInteger(kVersion);
    f.EcrireGUID(IdInterlocuteurDeclarant);
    f.EcrireInteger(static_cast<int32_t>(InfoInterlocuteursConnectes.size()));
    for (const TypeInfoInterlocuteurConnectePortable& info : InfoInterlocuteursConnectes)
      info.SerialiserDans(f.CommeIFormatter());
  }
  return flux.Octets();
}

void TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(const TBytes& octets) {
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  // Everything is read into locals and assigned after the last entry, so a refused payload leaves
  // this object as it was.
  TypeInfoInterlocuteursConnectesPortables lues;
  GUID declarant;
  try {
    // Tested first, as another version may lay out the rest differently.
    if (f.LireInteger() != kVersion) throw EExceptionMauvaisFormatInfoRoutage();
    f.LireGUID(declarant);
    const int32_t nombre = f.LireInteger();
    // An entry takes far more than one byte, so a count above the payload's size is false: 1000
    // entries announced in 40 bytes are refused before the loop starts.
    if (nombre < 0 || static_cast<uint64_t>(nombre) > octets.size()) throw EExceptionMauvaisFormatInfoRoutage();
    for (int32_t i = 0; i < nombre; ++i) {
      TypeInfoInterlocuteurConnectePortable info;
      info.DeserialiserDepuis(f.CommeIFormatter());
      lues.push_back(std::move(info));
    }
  } catch (const EExceptionMauvaisFormatInfoRoutage&) {
    throw;
  } catch (const Exception&) {
    throw EExceptionMauvaisFormatInfoRoutage();
  }
  IdInterlocuteurDeclarant = declarant;
  InfoInterlocuteursConnectes = std::move(lues);
}
