// The tagged binary property file: a property tree saved as tag-length-value
// blocks, read back tolerantly.
//
// A block is the six bytes "TLVtlv", an Int32 count, then one record per
// property in the tree's name order: Int32 name length, UTF-8 name, one tag
// byte (the kind's number, TProprietes::TypeTypeProp), an Int32 size (absent
// for a nested tree, whose whole block follows the tag) and the value's bytes.
// All integers are little-endian.
//
// Reading skips, without error, a fixed-size value whose size is not its
// kind's; it skips and counts a property whose tag it does not know. Anything
// else that is wrong raises `EExceptionSauvegardeurTLV` (or the stream's read
// error when the stream ends inside a block); the tree then holds what was
// read before the failure. Reading never allocates more than the stream still
// holds, and nests at most `kProfondeurMaxTLV` blocks deep.
#pragma once

#include <cstdint>

#include "serialisation/documents/Proprietes.h"

class TStream;

NV_RESOURCESTRING(SEnteteTLVNonRespecte, u"Header \"%s\" non respecté, trouvé $%s");
NV_RESOURCESTRING(SCorruptionNombreProprietes, u"Corruption : header indique %d propriétés");
NV_RESOURCESTRING(SCorruptionNomVide, u"Corruption : nom de propriété vide");
NV_RESOURCESTRING(SCorruptionTailleVide, u"Corruption : taille de propriété vide");
NV_RESOURCESTRING(SEcrireTLVNomVide, u"EcrireTLV : écriture d'une propriété de nom vide");
NV_RESOURCESTRING(STagInconnuEcrireTLV, u"Tag de type %d inconnu dans EcrireTLV");
NV_RESOURCESTRING(SCorruptionProfondeurTLV, u"Corruption : propriétés imbriquées sur plus de %d niveaux");

NV_EXCEPTION_CLASS(EExceptionSauvegardeurTLV, EExceptionSauvegardeur);

// No settings tree nests a tenth as deep; a crafted file must not exhaust the stack.
inline constexpr int kProfondeurMaxTLV = 256;

class TSauvegardeurTLV : public TSauvegardeur {
 public:
  // A saver over the stream, which stays its owner's.
  explicit TSauvegardeurTLV(TStream* AStream) : FSTream(AStream) {}

  // Empties the tree, reads one block from the stream's position into it and
  // answers the number of properties ignored for an unknown tag, nested
  // blocks included.
  int32_t Lire(TProprietes* AProps) override;
  // Writes one block for the tree at the stream's position; nothing for no tree.
  void Ecrire(TProprietes* AProps) override;
  // Back to the start of the stream.
  void Rewind() override;

  static void EcrireTLV(TProprietes* AProps, TStream* AStream);
  static int32_t LireTLV(TProprietes* AProps, TStream* AStream);

  // The tree as the whole content of a file, replaced in one step (never
  // left half-written), and read back from such a file.
  static void EcrireFichierTLV(TProprietes* AProps, StringView nomFichier);
  static int32_t LireFichierTLV(TProprietes* AProps, StringView nomFichier);

 private:
  int32_t LireBloc(TProprietes* AProps, int profondeur);

  TStream* FSTream;
};
