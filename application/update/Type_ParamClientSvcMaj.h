// The update settings of a program (whether it updates itself, at which hour,
// whether at start-up) and their element "TypeParamClientSvcMajV1" in a
// settings file: five attributes, Booleans written "-1" or "0" and read back
// as a number (non-zero is true) or as the words "True" and "False".
#pragma once

#include <cstdint>

#include "platform/core/TypeInfo.h"
#include "serialisation/documents/DomXml.h"

NV_ENUM(TypeOptionSvcMaj, osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion);
NV_SET(TypeOptionsSvcMaj, TypeOptionSvcMaj);

inline constexpr const char16_t* kElementParamClientSvcMaj = u"TypeParamClientSvcMajV1";

struct TypeParamClientSvcMaj {
  NV_FIELDS(TypeParamClientSvcMaj,
            (OptionsMaj, TypeOptionsSvcMaj),
            (HeureMaj, int32_t),
            (MajDemarrage, bool))

  // Finds (or creates and appends) the element under `ANoeud`, then sets its
  // five attributes.
  void SerialiserDansXml(TDomNoeud ANoeud) const;
  // False, the record unchanged, when the element is absent. A missing or
  // unreadable attribute of a present element raises EConvertError, the
  // record unchanged.
  bool DeserialiserDepuisXml(TDomNoeud ANoeud);

  friend bool operator==(const TypeParamClientSvcMaj&, const TypeParamClientSvcMaj&) = default;

  // The defaults of the console and of the programs it starts: updated
  // automatically, checked at start-up, the hour left at midnight.
  static TypeParamClientSvcMaj ParDefautConsole() {
    TypeParamClientSvcMaj defaut;
    defaut.OptionsMaj.Include(osmMajAutomatique);
    defaut.HeureMaj = 0;
    defaut.MajDemarrage = true;
    return defaut;
  }
};
