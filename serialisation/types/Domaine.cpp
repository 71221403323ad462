/*
 * Gives the one-word domain its set view, order, text and stored form, and publishes them in the
 * type's description. The word is the only state: the set view is copied out of it and back, and
 * the text is built from its bits and read into them. The free functions and declaration classes
 * adapt these operations to untyped addresses, and the attributes in the description name those
 * classes.
 */
#include "serialisation/types/Domaine.h"

#include <cstddef>
#include <cstring>

#include "serialisation/types/EncodageSetOf.h"
#include "serialisation/formatters/Formateur.h"

TypeNumerosCycles TypeDomaine::Cycles() const {
  TypeNumerosCycles c;
  std::memcpy(c.Bytes(), &Valeur, sizeof Valeur);
  return c;
}

void TypeDomaine::SetCycles(const TypeNumerosCycles& ACycles) { std::memcpy(&Valeur, ACycles.Bytes(), sizeof Valeur); }

int32_t TypeDomaine::Comparer(const TypeDomaine& A, const TypeDomaine& B) {
  // The highest cycle that differs decides: {3} is 8 and sorts after {1,2}, which is 6.
  return A.Valeur < B.Valeur ? -1 : (A.Valeur > B.Valeur ? 1 : 0);
}

String TypeDomaine::ToString() const {
  return TEncodageSetOf::EncoderEnsemble(kPremierCycle, kDernierCycle,
                                         [this](int32_t k) { return ((Valeur >> k) & 1u) != 0; });
}

bool TypeDomaine::FromString(StringView ATexte) {
  // Bits gather in a local because the decoder reports members before it meets a bad piece:
  // "[1,99]" sets bit 1, then fails, and the domain keeps its old value. The bounds hold k to 62
  // at most, within the 64-bit shift.
  uint64_t lu = 0;
  if (!TEncodageSetOf::DecoderEnsemble(ATexte, kPremierCycle, kDernierCycle,
                                       [&](int32_t k) { lu |= uint64_t{1} << k; }))
    return false;
  Valeur = lu;
  return true;
}

int32_t ComparerDomaines(const void* A, const void* B) {
  return TypeDomaine::Comparer(*static_cast<const TypeDomaine*>(A), *static_cast<const TypeDomaine*>(B));
}

void SerialiserDomaine(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  auto* domaine = static_cast<TypeDomaine*>(AContenu);
  // Any mode other than mSerialise reads, overwriting the whole word.
  if (AMode == mSerialise)
    AFormateur->EcrireUInt64(domaine->Valeur);
  else
    domaine->Valeur = AFormateur->LireUInt64();
}

RefPtr<IComparateurNonType> TComparerDomaine::GetComparateur() const { return CreerComparateurFonction(&ComparerDomaines); }

TSerialiseur_ TSerializerDomaine::GetSerialiseur() const { return &SerialiserDomaine; }

String TStringReprDomaine::ToStringRepr(const void* AContenu) const {
  return static_cast<const TypeDomaine*>(AContenu)->ToString();
}

bool TStringReprDomaine::FromStrinRepr(void* AContenu, StringView ARepr) const {
  return static_cast<TypeDomaine*>(AContenu)->FromString(ARepr);
}

const TTypeInfo* NvTypeInfo(TypeDomaine*) {
  // Built on the first call and kept for later ones; the three attributes are obtained during that
  // call.
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypeDomaine", sizeof(TypeDomaine),
      {TRecordField{u"Valeur", &TypeInfoRef<uint64_t>, static_cast<int32_t>(offsetof(TypeDomaine, Valeur))},
       TRecordField{u"Cycles", &TypeInfoRef<TypeNumerosCycles>, 0}},
      {AttributDefaultComparer<TComparerDomaine>(), AttributDefaultSerializer<TSerializerDomaine>(),
       AttributDefaultStringRepr<TStringReprDomaine>()});
  return info;
}
