/*
 * Saves a property tree to a stream as tagged binary blocks and reads it back. A block is a
 * signature, a count and that many entries, each made of a name, a tag and a content; a nested
 * tree is a whole block in the place of the content. Ecrire and LireBloc mirror each other field
 * by field, so a change to one needs the same change to the other. Both work from the stream's
 * current position and leave it just after the block, which is what lets nested blocks follow one
 * another. The file methods wrap the stream ones.
 */
#include "serialisation/documents/SauvegardeurTLV.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/texts/Flux.h"
#include "serialisation/documents/EcritureFichierSure.h"

namespace {

// Six bytes without a closing zero, so that sizeof gives exactly the length written and compared.
constexpr char kSignature[6] = {'T', 'L', 'V', 't', 'l', 'v'};

using TP = TProprietes;

void EcrireInt32(TStream& flux, int32_t v) {
  // Lowest byte first: 258 is written as 02 01 00 00.
  uint8_t o[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  flux.WriteBuffer(o, 4);
}

int32_t LireInt32(TStream& flux) {
  uint8_t o[4];
  flux.ReadBuffer(o, 4);
  // The bytes are widened to unsigned before the shifts, so that a high bit in the last one does
  // not overflow a signed int. FE FF FF FF gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(o[0]) | static_cast<uint32_t>(o[1]) << 8 |
                              static_cast<uint32_t>(o[2]) << 16 | static_cast<uint32_t>(o[3]) << 24);
}

// Little-endian bytes of a fixed-size value (the machine is little-endian, as the file).
template <class T>
void EcrireValeur(TStream& flux, const T& v) {
  // The size goes before the value, so that a reader can step over content it does not use.
  EcrireInt32(flux, static_cast<int32_t>(sizeof(T)));
  flux.WriteBuffer(&v, sizeof(T));
}

// Raises the stream's read error when fewer than `nombre` bytes remain, so
// that no size read from the stream makes us allocate or skip past its end.
void VerifierRestant(TStream& flux, int64_t nombre) {
  // Asking for exactly what remains is accepted.
  if (nombre > flux.Size() - flux.Position()) throw EReadError(SReadError);
}

void Sauter(TStream& flux, int32_t nombre) {
  VerifierRestant(flux, nombre);
  flux.Seek(nombre, soCurrent);
}

// `nombre` must not be negative, as it becomes a size_t: LireBloc refuses negative lengths before
// calling. Zero gives an empty string.
std::string LireOctets(TStream& flux, int32_t nombre) {
  VerifierRestant(flux, nombre);
  std::string s(static_cast<size_t>(nombre), '\0');
  if (nombre > 0) flux.ReadBuffer(s.data(), nombre);
  return s;
}

// The size that a fixed-size kind must declare; 0 for the others.
int32_t TailleFixe(uint8_t tag) {
  switch (tag) {
    case TP::tvInteger:
    case TP::tvCardinal:
      return 4;
    case TP::tvInt64:
    case TP::tvDouble:
    case TP::tvTDateTime:
      return 8;
    case TP::tvBoolean:
      return 1;
    case TP::tvSet:
      return TP::TailleSet;
    default:
      return 0;
  }
}

}  // namespace

void TSauvegardeurTLV::Ecrire(TProprietes* AProps) {
  // Without a tree nothing is written, not even a signature.
  if (!AProps) return;
  TStream& flux = *FSTream;
  flux.WriteBuffer(kSignature, sizeof kSignature);
  int32_t nombre = AProps->NbProprietes();
  // The count is written ahead of the entries, so the loop must write each of them or raise;
  // skipping one would make the reader take what follows for an entry. An entry "A" holding the
  // Integer 5 takes 14 bytes: length 1, the letter, tag 0, size 4, value 5.
  EcrireInt32(flux, nombre);
  for (int32_t i = 0; i < nombre; ++i) {
    String nom;
    TP::TypeValeurProp v;
    AProps->GetPropNumero(i, nom, v);
    std::string nomUtf8 = ToUtf8(nom);
    // The tree accepts an empty name but LireBloc refuses one, so it is stopped at writing.
    if (nomUtf8.empty()) throw EExceptionSauvegardeurTLV(SEcrireTLVNomVide);
    EcrireInt32(flux, static_cast<int32_t>(nomUtf8.size()));
    flux.WriteBuffer(nomUtf8.data(), static_cast<int64_t>(nomUtf8.size()));
    uint8_t tag = v.TypeProp;
    switch (v.TypeProp) {
      case TP::tvInteger:
        flux.WriteBuffer(&tag, 1);
        EcrireValeur(flux, v.VInteger);
        break;
      case TP::tvCardinal:
        flux.WriteBuffer(&tag, 1);
        EcrireValeur(flux, v.VCardinal);
        break;
      case TP::tvInt64:
        flux.WriteBuffer(&tag, 1);
        EcrireValeur(flux, v.VInt64);
        break;
      case TP::tvDouble:
        flux.WriteBuffer(&tag, 1);
        EcrireValeur(flux, v.VDouble);
        break;
      case TP::tvTDateTime:
        flux.WriteBuffer(&tag, 1);
        EcrireValeur(flux, v.VTDateTime.Value);
        break;
      case TP::tvString:
        flux.WriteBuffer(&tag, 1);
        EcrireInt32(flux, static_cast<int32_t>(v.VString.size()));
        if (!v.VString.empty()) flux.WriteBuffer(v.VString.data(), static_cast<int64_t>(v.VString.size()));
        break;
      case TP::tvBoolean: {
        flux.WriteBuffer(&tag, 1);
        uint8_t b = v.VBoolean ? 1 : 0;
        EcrireValeur(flux, b);
        break;
      }
      case TP::tvSet:
        flux.WriteBuffer(&tag, 1);
        EcrireInt32(flux, TP::TailleSet);
        flux.WriteBuffer(v.VSet.Bytes(), TP::TailleSet);
        break;
      case TP::tvBlob:
        flux.WriteBuffer(&tag, 1);
        EcrireInt32(flux, v.VTaille);
        if (v.VTaille > 0) flux.WriteBuffer(v.VBuffer, v.VTaille);
        break;
      case TP::tvProprietes:
        flux.WriteBuffer(&tag, 1);
        // No size comes between the tag and the nested block, unlike for the other kinds; LireBloc
        // counts on this.
        EcrireTLV(v.VProprietes, FSTream);
        break;
      default:
        throw EExceptionSauvegardeurTLV(STagInconnuEcrireTLV, static_cast<int32_t>(tag));
    }
  }
}

int32_t TSauvegardeurTLV::Lire(TProprietes* AProps) { return LireBloc(AProps, 0); }

int32_t TSauvegardeurTLV::LireBloc(TProprietes* AProps, int profondeur) {
  // The earlier content is gone even if the reading then fails; after a failure partway the tree
  // holds the entries read until then.
  AProps->Vider();
  TStream& flux = *FSTream;
  // Each nested tree costs a recursive call, so the depth is bounded before anything of the block
  // is read.
  if (profondeur >= kProfondeurMaxTLV) throw EExceptionSauvegardeurTLV(SCorruptionProfondeurTLV, kProfondeurMaxTLV);

  uint8_t signature[sizeof kSignature];
  flux.ReadBuffer(signature, sizeof signature);
  if (std::memcmp(signature, kSignature, sizeof kSignature) != 0) {
    String hexa;
    // The bytes found are shown in hexadecimal, as they may not be printable.
    for (uint8_t o : signature) hexa += IntToHex(o, 2);
    throw EExceptionSauvegardeurTLV(SEnteteTLVNonRespecte, String(u"TLVtlv"), hexa);
  }
  int32_t nombre = LireInt32(flux);
  if (nombre < 0) throw EExceptionSauvegardeurTLV(SCorruptionNombreProprietes, nombre);

  int32_t ignores = 0;
  for (int32_t i = 0; i < nombre; ++i) {
    int32_t longueurNom = LireInt32(flux);
    if (longueurNom <= 0) throw EExceptionSauvegardeurTLV(SCorruptionNomVide);
    String nom = FromUtf8(LireOctets(flux, longueurNom));
    uint8_t tag;
    flux.ReadBuffer(&tag, 1);

    // Handled before the size is read, because a nested block has none: its signature comes right
    // after the tag.
    if (tag == TP::tvProprietes) {
      auto fils = std::make_unique<TProprietes>();
      TSauvegardeurTLV lecteur(FSTream);
      // Reads on from the same stream. `fils` keeps the tree until its block is complete, so a
      // failure frees it; unknown entries met inside add to this level's count.
      ignores += lecteur.LireBloc(fils.get(), profondeur + 1);
      auto valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(fils.release()));
      // With false, a name that appears twice in a block raises the duplicate error instead of
      // replacing the first value.
      AProps->SetValeur(nom, std::move(valeur), false);
      continue;
    }

    int32_t taille = LireInt32(flux);
    if (taille < 0) throw EExceptionSauvegardeurTLV(SCorruptionTailleVide);

    std::unique_ptr<TP::TValeurProp> valeur;
    // The declared size allows an unknown kind to be stepped over: tag 12 with size 3 skips three
    // bytes and counts as one ignored entry.
    if (tag > TP::tvTDateTime) {
      Sauter(flux, taille);
      ++ignores;
      continue;
    }
    // The reads below take a fixed number of bytes, so another size would shift everything after
    // it. An Integer declared with 8 bytes is skipped, and its name does not appear in the tree.
    if (int32_t attendue = TailleFixe(tag); attendue != 0 && taille != attendue) {
      Sauter(flux, taille);  // a value of another width: dropped, not counted
      continue;
    }
    switch (static_cast<TP::TypeTypeProp>(tag)) {
      case TP::tvInteger: {
        int32_t x = LireInt32(flux);
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(x));
        break;
      }
      case TP::tvCardinal: {
        uint32_t x = static_cast<uint32_t>(LireInt32(flux));
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(x));
        break;
      }
      case TP::tvInt64: {
        int64_t x;
        flux.ReadBuffer(&x, 8);
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(x));
        break;
      }
      case TP::tvDouble: {
        double x;
        flux.ReadBuffer(&x, 8);
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(x));
        break;
      }
      case TP::tvTDateTime: {
        double x;
        flux.ReadBuffer(&x, 8);
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(TDateTime(x)));
        break;
      }
      case TP::tvBoolean: {
        uint8_t b;
        flux.ReadBuffer(&b, 1);
        // Any byte other than 0 reads as true, though Ecrire writes only 0 and 1.
        valeur = std::make_unique<TP::TValeurProp>(TP::TypeValeurProp(b != 0));
        break;
      }
      case TP::tvSet: {
        uint8_t octets[TP::TailleSet];
        flux.ReadBuffer(octets, TP::TailleSet);
        valeur = TP::TValeurProp::CreateSet(TP::TailleSet, octets);
        break;
      }
      case TP::tvString: {
        // The record is filled by hand because the text constructors expect UTF-16 and would need
        // a conversion each way.
        TP::TypeValeurProp v;
        v.TypeProp = TP::tvString;
        v.VString = LireOctets(flux, taille);  // kept as UTF-8, as the tree holds texts
        valeur = std::make_unique<TP::TValeurProp>(v);
        break;
      }
      case TP::tvBlob: {
        // Going through LireOctets checks the size against the stream before memory is taken;
        // CreateBlob then makes the tree's own copy.
        std::string octets = LireOctets(flux, taille);
        valeur = TP::TValeurProp::CreateBlob(octets.data(), taille);
        break;
      }
      case TP::tvProprietes:
        break;  // handled above
    }
    AProps->SetValeur(nom, std::move(valeur), false);
  }
  // Counts the entries of unknown kind, nested ones included, but not those dropped for their
  // width.
  return ignores;
}

// Goes to position 0 of the stream, which is not the start of the block if that was written
// further on.
void TSauvegardeurTLV::Rewind() { FSTream->SetPosition(0); }

// Also the path by which Ecrire writes nested trees, on the same stream.
void TSauvegardeurTLV::EcrireTLV(TProprietes* AProps, TStream* AStream) {
  TSauvegardeurTLV sauvegardeur(AStream);
  sauvegardeur.Ecrire(AProps);
}

int32_t TSauvegardeurTLV::LireTLV(TProprietes* AProps, TStream* AStream) {
  TSauvegardeurTLV sauvegardeur(AStream);
  return sauvegardeur.Lire(AProps);
}

void TSauvegardeurTLV::EcrireFichierTLV(TProprietes* AProps, StringView nomFichier) {
  // The whole block is built in memory first: a tree that cannot be written
  // (an empty name) fails before the file is touched.
  TMemoryStream memoire;
  EcrireTLV(AProps, &memoire);
  // The finished bytes go out in a single write.
  EcrireFichierRemplacement(nomFichier, [&](TStream& flux) { flux.WriteBuffer(memoire.Memory(), memoire.Size()); });
}

int32_t TSauvegardeurTLV::LireFichierTLV(TProprietes* AProps, StringView nomFichier) {
  // Others may read the file meanwhile but not write to it, so the content cannot change during
  // the reading.
  TFileStream flux(nomFichier, fmOpenRead | fmShareDenyWrite);
  return LireTLV(AProps, &flux);
}
