/*
 * Fetches the comparer or serialiser from a declaration object once, at construction; a null
 * declaration leaves the attribute holding null.
 */
#include "serialisation/types/AttributsTypes.h"

bool TStringReprDecl::FromStrinRepr(void*, StringView) const { return false; }

DefaultComparer::DefaultComparer(const TComparerDecl* ADeclComparateur)
    : FComparateur(ADeclComparateur ? ADeclComparateur->GetComparateur() : nullptr) {}

DefaultSerializer::DefaultSerializer(const TSerializerDecl* ADeclSerializer)
    : FSerialiseur(ADeclSerializer ? ADeclSerializer->GetSerialiseur() : nullptr) {}
