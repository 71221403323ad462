// Automatic service descriptions: the description of a remotely invocable
// service built from the type information of its interface (what the
// interface generator writes, `TInterfaceDistante<I>::TypeInterface()`), with
// for every parameter the serializer of its declared type and the declared
// modes of its passing flags, then the frame numbers of each method.
//
// The rule that picks a serializer for a type (`SerialisateurDuType`) is also
// offered alone, with a list of forbidden types, to units that describe
// records automatically: a forbidden type anywhere in the structure (record
// member, array or dynamic-array element) refuses the whole description.
//
// An interface parameter travels by value (TSerialisateurParametreInterface),
// unless its interface's GUID has a factory registered with
// `RecenserSerialisateurInterface`: callback interfaces, whose values travel
// as handles, are registered so by the communication library.
//
// A type of a kind without serializer (pointers, method pointers, variants,
// class references...) leaves its parameter without serializer; that method's
// frame numbers stay at zero and any use of the parameter raises.
#pragma once

#include <cstdint>
#include <vector>

#include "serialisation/calls/ConcentrateurDInterface.h"
#include "serialisation/calls/SerialisateursParametres.h"

NV_RESOURCESTRING(STypeInterditDansStructure, u"Type interdit dans une structure de ce genre");

class TInfoServiceInvocableAuto : public TInfoServiceInvocable {
  NV_CLASSE(TInfoServiceInvocableAuto, TInfoServiceInvocable);

 public:
  TInfoServiceInvocableAuto() = default;
  // The complete, counted description of the interface: QueryInterface,
  // _AddRef and _Release first (without parameters), then its operations in
  // table order, a function's result as parameter 0 "Result".
  static RefPtr<TInfoServiceInvocableAuto> Create(const TInfoTypeInterface& type);
};

// The serializer of a parameter of interface type `type` (its description).
using TypeFabriqueSerialisateurInterface = RefPtr<ISerialisateurParametre> (*)(const TTypeInfo* type);
// Registers or replaces the factory for interface `guid` (start-up only).
void RecenserSerialisateurInterface(const GUID& guid, TypeFabriqueSerialisateurInterface fabrique);

// The serializer of `type`, or null when its kind has none. Raises
// "Type interdit dans une structure de ce genre" when `type`, or a type it is
// built of, is in `interdits`.
RefPtr<ISerialisateurParametre> SerialisateurDuType(const TTypeInfo* type,
                                                    const std::vector<const TTypeInfo*>& interdits = {});
// An open-array serializer over the serializer of its element type.
RefPtr<TSerialisateurParametreTableauOuvert> SerialisateurTableauOuvert(const TTypeInfo* typeElement);
// Name, serializer and declared modes of a parameter from its declaration
// (flags: 0x01 var, 0x02 const, 0x04 open array, 0x08 by address, 0x10 by
// reference, 0x20 out); for an open array `type` is the element type.
void DecrireParametre(TInfoParametreServiceInvocable& parametre, const String& nom, uint8_t drapeaux,
                      const TTypeInfo* type);

// A description read from a peer carries no C++ types: the memory form of its
// dynamic arrays is known for elements of a primitive kind only (never for
// records). When this process registered the same interface, every parameter
// whose serializer holds such an array takes the serializer of the local
// description, provided both describe it exactly alike in `format` (the form
// the description travelled in): the wire form is the peer's, the memory
// form that of the local types. Parameters that differ keep what was read.
void CompleterDescriptionRecue(IInfoServiceInvocable* recue, TypeClasseFormatSerialisation format);
