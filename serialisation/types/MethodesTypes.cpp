/*
 * Gives each basic type the same small set of static operations: reset to a default, write to a
 * formatter, read back, and declare its meta information. Serialiser and Deserialiser are mirror
 * images, so the Ecrire and Lire calls of a type must stay paired or stored data will not read
 * back. The declarations all pass through TCustomMethodes::DeclarerMetaInfoType, and
 * RecenserMethodesTypes runs them in one go. No state is kept here, and the format argument and
 * the second argument of Vider are ignored throughout.
 */
#include "serialisation/types/MethodesTypes.h"

#include "serialisation/types/ComparateursNonTypes.h"
#include "serialisation/formatters/Formateur.h"

// The single route from the types below to TSingletonMetaInfo. The list of other names refers to a
// temporary array that lasts only for the caller's expression, so it must be used or copied during
// the call.
RefPtr<IMetaInfo> TCustomMethodes::DeclarerMetaInfoType(const GUID& AGuid, const String& ANom,
                                                        std::initializer_list<String> AAutresNoms) {
  return TSingletonMetaInfo::GetMetaInfo(AGuid, ANom, AAutresNoms);
}

// Boolean ----------------------------------------------------------------

void TMethodesBooleen::Vider(bool& AValeur, bool) { AValeur = false; }
// The value goes out through the formatter's Boolean call, so the formatter, not this class,
// decides how it is represented.
void TMethodesBooleen::Serialiser(const bool& AValeur, IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  AFormateur->EcrireBoolean(AValeur);
}
bool TMethodesBooleen::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  return AFormateur->LireBoolean();
}
RefPtr<IMetaInfo> TMethodesBooleen::DeclarerMetaInfo() {
  // The identifier belongs to this type alone; a block copied for a new type needs its own
  // identifier and name.
  return DeclarerMetaInfoType("{D5381AE6-CC50-4DE4-A078-91796D74706F}"_guid, u"BOOLEAN");
}

// Byte: widened to an Integer on the wire ------------------------------------

void TMethodesByte::Vider(uint8_t& AValeur, bool) { AValeur = 0; }
void TMethodesByte::Serialiser(const uint8_t& AValeur, IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // The conversion from unsigned byte to Integer keeps the value: 200 is written as 200, never as
  // a negative number.
  AFormateur->EcrireInteger(AValeur);
}
uint8_t TMethodesByte::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // Restores exactly what Serialiser wrote, which lies between 0 and 255. The cast keeps the low 8
  // bits, so an Integer of 300 from another source would read as 44.
  return static_cast<uint8_t>(AFormateur->LireInteger());
}
RefPtr<IMetaInfo> TMethodesByte::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{40AAC242-CA51-4E20-A92A-2B46AC8CCF5E}"_guid, u"BYTE");
}

// TBytes --------------------------------------------------------------------

void TMethodesBytes::Vider(std::vector<uint8_t>& AValeur, bool) { AValeur.clear(); }
void TMethodesBytes::Serialiser(const std::vector<uint8_t>& AValeur, IFormatter* AFormateur,
                                const TCustomFormatSerialisation*) {
  // The whole array goes out in one call, not byte by byte through EcrireInteger as a single byte
  // does.
  AFormateur->EcrireBytes(AValeur);
}
std::vector<uint8_t> TMethodesBytes::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // LireBytes fills a variable passed to it instead of returning one, so an empty vector is
  // prepared first.
  std::vector<uint8_t> valeur;
  AFormateur->LireBytes(valeur);
  return valeur;
}
RefPtr<IMetaInfo> TMethodesBytes::DeclarerMetaInfo() {
  // The trailing list gives further names for the same type, declared under one identifier.
  return DeclarerMetaInfoType("{CF6E2D22-3BF4-4CC6-8AF9-BBE5E0682370}"_guid, u"TBYTES", {u"TBYTEDYNARRAY"});
}

// Cardinal ------------------------------------------------------------------

void TMethodesCardinal::Vider(uint32_t& AValeur, bool) { AValeur = 0; }
void TMethodesCardinal::Serialiser(const uint32_t& AValeur, IFormatter* AFormateur,
                                   const TCustomFormatSerialisation*) {
  // Uses its own call because the upper half of the range does not fit a signed Integer:
  // 3000000000 is above 2147483647.
  AFormateur->EcrireCardinal(AValeur);
}
uint32_t TMethodesCardinal::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  return AFormateur->LireCardinal();
}
RefPtr<IMetaInfo> TMethodesCardinal::DeclarerMetaInfo() {
  // All four names lead to one declaration, so data described with any of them concerns the same
  // unsigned 32-bit type.
  return DeclarerMetaInfoType("{D4B4E294-DF27-413D-9616-D75D69765B60}"_guid, u"CARDINAL",
                              {u"LONGWORD", u"LONGCARD", u"UINT32"});
}

// TDateTime -----------------------------------------------------------------

void TMethodesDateTime::Vider(TDateTime& AValeur, bool) { AValeur = 0; }
void TMethodesDateTime::Serialiser(const TDateTime& AValeur, IFormatter* AFormateur,
                                   const TCustomFormatSerialisation*) {
  // Dates have their own call instead of EcrireDouble, which lets a formatter tell a date from a
  // plain number.
  AFormateur->EcrireDateTime(AValeur);
}
TDateTime TMethodesDateTime::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // Must stay the counterpart of EcrireDateTime; reading with LireDouble would assume that a
  // formatter treats both alike.
  return AFormateur->LireDateTime();
}
RefPtr<IMetaInfo> TMethodesDateTime::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{C975B4F3-007D-4FC7-BC86-0EF14028FD5D}"_guid, u"TDateTime");
}

// Double --------------------------------------------------------------------

void TMethodesDouble::Vider(double& AValeur, bool) { AValeur = 0; }
void TMethodesDouble::Serialiser(const double& AValeur, IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // The value is passed on unrounded; any loss of precision would come from the formatter's own
  // representation.
  AFormateur->EcrireDouble(AValeur);
}
double TMethodesDouble::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  return AFormateur->LireDouble();
}
RefPtr<IMetaInfo> TMethodesDouble::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{D7216D02-09B3-4B38-9C83-F7435A77B025}"_guid, u"DOUBLE", {u"REAL"});
}

// Int64 ---------------------------------------------------------------------

void TMethodesInt64::Vider(int64_t& AValeur, bool) { AValeur = 0; }
void TMethodesInt64::Serialiser(const int64_t& AValeur, IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // Needs the 64-bit call: 4294967296 has no bits in its lower half and would become 0 if narrowed
  // to an Integer.
  AFormateur->EcrireInt64(AValeur);
}
int64_t TMethodesInt64::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  return AFormateur->LireInt64();
}
RefPtr<IMetaInfo> TMethodesInt64::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{D15B85B0-D6DE-4430-BC7C-300B6B69116C}"_guid, u"INT64");
}

// Integer -------------------------------------------------------------------

void TMethodesInteger::Vider(int32_t& AValeur, bool) { AValeur = 0; }
void TMethodesInteger::Serialiser(const int32_t& AValeur, IFormatter* AFormateur,
                                  const TCustomFormatSerialisation*) {
  // The same formatter call serves TMethodesByte, so the two types differ in their declaration and
  // in the cast on reading, not in what the formatter is asked to write.
  AFormateur->EcrireInteger(AValeur);
}
int32_t TMethodesInteger::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  return AFormateur->LireInteger();
}
RefPtr<IMetaInfo> TMethodesInteger::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{E1964C5D-A1DE-4C43-B074-B4E5071FCDA2}"_guid, u"INTEGER", {u"LONGINT"});
}

// TIntegerDynArray ----------------------------------------------------------

void TMethodesIntegerDynArray::Vider(std::vector<int32_t>& AValeur, bool) { AValeur.clear(); }
void TMethodesIntegerDynArray::Serialiser(const std::vector<int32_t>& AValeur, IFormatter* AFormateur,
                                          const TCustomFormatSerialisation*) {
  // Writes the array as a unit; an empty array is passed on like any other.
  AFormateur->EcrireIntegers(AValeur);
}
std::vector<int32_t> TMethodesIntegerDynArray::Deserialiser(IFormatter* AFormateur,
                                                            const TCustomFormatSerialisation*) {
  // Starts empty for the same reason as in TMethodesBytes: the formatter fills the caller's
  // vector.
  std::vector<int32_t> valeur;
  AFormateur->LireIntegers(valeur);
  return valeur;
}
RefPtr<IMetaInfo> TMethodesIntegerDynArray::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{E60715E5-D9CB-49C8-804A-4D3EEBEE38BE}"_guid, u"TINTEGERDYNARRAY");
}

// String --------------------------------------------------------------------

void TMethodesString::Vider(String& AValeur, bool) { AValeur.clear(); }
void TMethodesString::Serialiser(const String& AValeur, IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // An empty string is also handed to the formatter; nothing is skipped at this level.
  AFormateur->EcrireString(AValeur);
}
String TMethodesString::Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation*) {
  // Filled in place by LireString, then returned by value, so the caller owns the text.
  String valeur;
  AFormateur->LireString(valeur);
  return valeur;
}
RefPtr<IMetaInfo> TMethodesString::DeclarerMetaInfo() {
  return DeclarerMetaInfoType("{D1A6AC12-502B-45F7-ACB9-66CBE41680B7}"_guid, u"STRING");
}
// Only a string of length zero counts as null; one made of spaces does not.
bool TMethodesString::EstValeurNulle(const String& AValeur) { return AValeur.empty(); }
// Takes its order from TBaseComparer::ComparerTexte, the function the comparer registry also gives
// to strings, so both sort alike. Mode 1 reverses the order and any other mode leaves it: a result
// of -1 becomes 1, while equal texts stay at 0. The last argument plays no part.
int32_t TMethodesString::Comparer(const String& AValeur1, const String& AValeur2, int32_t AMode, const void*) {
  int32_t ordre = TBaseComparer::ComparerTexte(&AValeur1, &AValeur2);
  return AMode == 1 ? -ordre : ordre;
}

// Calls the declarations for their effect and drops the returned references. A type added above
// must be added here too, or it stays undeclared until something else calls its DeclarerMetaInfo.
void RecenserMethodesTypes() {
  TMethodesBooleen::DeclarerMetaInfo();
  TMethodesByte::DeclarerMetaInfo();
  TMethodesBytes::DeclarerMetaInfo();
  TMethodesCardinal::DeclarerMetaInfo();
  TMethodesDateTime::DeclarerMetaInfo();
  TMethodesDouble::DeclarerMetaInfo();
  TMethodesInt64::DeclarerMetaInfo();
  TMethodesInteger::DeclarerMetaInfo();
  TMethodesIntegerDynArray::DeclarerMetaInfo();
  TMethodesString::DeclarerMetaInfo();
}
