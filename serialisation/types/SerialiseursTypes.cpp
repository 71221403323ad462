/*
 * Moves one value between raw memory and a formatter, in the direction the mode selects. The
 * public serialisers fix a C++ type and the formatter calls that go with it; small templates do
 * the memory access by byte copy, and another one serves the narrow integers. Nothing is kept
 * between calls and no type tag is written here, so a reader must repeat the writer's sequence of
 * serialisers. The caller supplies a formatter and the address of storage of the named type.
 */
#include "serialisation/types/SerialiseursTypes.h"

#include <cstring>

#include "serialisation/formatters/Formateur.h"

namespace {

// Copying bytes instead of dereferencing a T pointer accepts an address of any alignment, such as
// a field of a packed record. T must be trivially copyable, which is why strings do not pass
// through here.
template <class T>
T LuSerialiseur(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Overwrites exactly sizeof(T) bytes, so neighbouring fields keep their values. Callers name T
// explicitly, so the size written does not depend on the type of the argument.
template <class T>
void Ecrit(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A value of type T travelling as a 4-byte Integer: widened on writing, its
// low bits kept on reading (two's complement truncation).
template <class T>
void CommeInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  // Widening follows the sign of T: the byte 0xFF goes out as 255 for uint8_t and as -1 for
  // int8_t. On reading, 300 (0x12C) becomes 44 in a uint8_t, and 200 becomes -56 in an int8_t.
  if (AMode == mSerialise)
    AFormateur->EcrireInteger(static_cast<int32_t>(LuSerialiseur<T>(AContenu)));
  else
    Ecrit<T>(AContenu, static_cast<T>(static_cast<uint32_t>(AFormateur->LireInteger())));
}

}  // namespace

void TBaseSerialiseur::SerialiserBool(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  // The storage is read as a byte because loading a bool whose byte is neither 0 nor 1 is
  // undefined; here 2 simply counts as true.
  if (AMode == mSerialise)
    AFormateur->EcrireBoolean(LuSerialiseur<uint8_t>(AContenu) != 0);
  else
    Ecrit<bool>(AContenu, AFormateur->LireBoolean());
}

void TBaseSerialiseur::SerialiserChar(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  if (AMode == mSerialise)
    AFormateur->EcrireChar(LuSerialiseur<char16_t>(AContenu));
  else
    Ecrit<char16_t>(AContenu, AFormateur->LireChar());
}

void TBaseSerialiseur::SerialiserInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  if (AMode == mSerialise)
    AFormateur->EcrireInteger(LuSerialiseur<int32_t>(AContenu));
  else
    Ecrit<int32_t>(AContenu, AFormateur->LireInteger());
}

void TBaseSerialiseur::SerialiserWord(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  // Uses the formatter's word calls, unlike SerialiserWordCommeInteger: a field must be read back
  // with whichever of the two wrote it.
  if (AMode == mSerialise)
    AFormateur->EcrireWord(LuSerialiseur<uint16_t>(AContenu));
  else
    Ecrit<uint16_t>(AContenu, AFormateur->LireWord());
}

void TBaseSerialiseur::SerialiserCardinal(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  if (AMode == mSerialise)
    AFormateur->EcrireCardinal(LuSerialiseur<uint32_t>(AContenu));
  else
    Ecrit<uint32_t>(AContenu, AFormateur->LireCardinal());
}

void TBaseSerialiseur::SerialiserDouble(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  if (AMode == mSerialise)
    AFormateur->EcrireDouble(LuSerialiseur<double>(AContenu));
  else
    Ecrit<double>(AContenu, AFormateur->LireDouble());
}

void TBaseSerialiseur::SerialiserTDateTime(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  if (AMode == mSerialise)
    AFormateur->EcrireDateTime(LuSerialiseur<TDateTime>(AContenu));
  else
    Ecrit<TDateTime>(AContenu, AFormateur->LireDateTime());
}

void TBaseSerialiseur::SerialiserString(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur) {
  // The String is used in place as an object, not through the byte helpers. When reading too,
  // AContenu must already hold a constructed String, since LireString receives it by reference.
  if (AMode == mSerialise)
    AFormateur->EcrireString(*static_cast<const String*>(AContenu));
  else
    AFormateur->LireString(*static_cast<String*>(AContenu));
}

void TBaseSerialiseur::SerialiserShortIntCommeInteger(TypeModeSerialisation AMode, void* AContenu,
                                                      IFormatter* AFormateur) {
  CommeInteger<int8_t>(AMode, AContenu, AFormateur);
}
void TBaseSerialiseur::SerialiserByteCommeInteger(TypeModeSerialisation AMode, void* AContenu,
                                                  IFormatter* AFormateur) {
  CommeInteger<uint8_t>(AMode, AContenu, AFormateur);
}
void TBaseSerialiseur::SerialiserSmallIntCommeInteger(TypeModeSerialisation AMode, void* AContenu,
                                                      IFormatter* AFormateur) {
  CommeInteger<int16_t>(AMode, AContenu, AFormateur);
}
void TBaseSerialiseur::SerialiserWordCommeInteger(TypeModeSerialisation AMode, void* AContenu,
                                                  IFormatter* AFormateur) {
  CommeInteger<uint16_t>(AMode, AContenu, AFormateur);
}

void TBaseSerialiseur::SerialiserAnsiCharCommeChar(TypeModeSerialisation AMode, void* AContenu,
                                                   IFormatter* AFormateur) {
  // The byte is the character's code, as the system's one-byte characters are
  // written; reading keeps the low 8 bits.
  if (AMode == mSerialise)
    AFormateur->EcrireChar(static_cast<char16_t>(LuSerialiseur<uint8_t>(AContenu)));
  else
    Ecrit<uint8_t>(AContenu, static_cast<uint8_t>(AFormateur->LireChar()));
}

void TBaseSerialiseur::SerialiserSingleCommeDouble(TypeModeSerialisation AMode, void* AContenu,
                                                   IFormatter* AFormateur) {
  // Float to double is exact, so a finite value written here comes back unchanged. A double that
  // no float can represent, such as 0.1, is rounded on reading.
  if (AMode == mSerialise)
    AFormateur->EcrireDouble(static_cast<double>(LuSerialiseur<float>(AContenu)));
  else
    Ecrit<float>(AContenu, static_cast<float>(AFormateur->LireDouble()));
}
