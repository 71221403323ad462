// Untyped serialisers: write a value given by its address through a formatter,
// or read it back into the same storage, for generic code that knows the
// value's type only by its description.
//
// Each serialiser of `TBaseSerialiseur` touches exactly the storage of the type
// it is named after. The "Comme" serialisers keep the wire form the system has
// always used for types narrower than that form (a narrow integer travels as a
// 4-byte Integer, a one-byte character as a Char, a Single as a Double) while
// reading and writing only the value's own bytes in memory; on reading they
// keep the low bits of what arrives, as the typed parameters do for bytes.
#pragma once

#include <cstdint>

struct IFormatter;

enum TypeModeSerialisation : uint8_t { mSerialise, mDeserialise };

// mSerialise writes the value at `AContenu` through `AFormateur`; mDeserialise
// reads one back into it.
using TSerialiseur_ = void (*)(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);

// The basic serialisers (used as a class: never instantiated).
class TBaseSerialiseur {
 public:
  static void SerialiserBool(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserChar(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserWord(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserCardinal(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserDouble(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserTDateTime(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserString(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);

  // Narrow types in the wire form of a wider one (see above).
  static void SerialiserShortIntCommeInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserByteCommeInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserSmallIntCommeInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserWordCommeInteger(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserAnsiCharCommeChar(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);
  static void SerialiserSingleCommeDouble(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);

 protected:
  TBaseSerialiseur() = default;
};
