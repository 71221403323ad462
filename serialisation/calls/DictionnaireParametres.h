// Typed parameters collected by name (names compared exactly, case included),
// with typed reads: `TryGetXxx` answers false for a missing name, `GetXxx`
// raises EExceptionLectureFichier "Nom de paramètres inconnu" for it. A
// parameter of another type than the read asks for raises EIntfCastError.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "serialisation/calls/Parametres.h"

NV_RESOURCESTRING(SNomParametresInconnu, u"Nom de paramètres inconnu");

class TDictionnaireParametres {
 public:
  using TypeTable = std::unordered_map<String, RefPtr<ICustomParametre>>;

  // The dictionary operations of the class library.
  // Adds a new name; a name present raises EListError "Doublons non autorisés".
  void Add(StringView ANom, RefPtr<ICustomParametre> AParametre);
  void AddOrSetValue(StringView ANom, RefPtr<ICustomParametre> AParametre);
  bool TryGetValue(StringView ANom, RefPtr<ICustomParametre>& AParametre) const;
  bool ContainsKey(StringView ANom) const { return FTable.count(String(ANom)) != 0; }
  void Remove(StringView ANom) { FTable.erase(String(ANom)); }
  void Clear() { FTable.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FTable.size()); }
  TypeTable::const_iterator begin() const { return FTable.begin(); }
  TypeTable::const_iterator end() const { return FTable.end(); }

  // The parameter of that name, or none.
  RefPtr<ICustomParametre> GetParametre(StringView ANomParametre) const;

  bool TryGetBooleen(StringView ANomParametre, bool& AValeur) const;
  bool TryGetInteger(StringView ANomParametre, int32_t& AValeur) const;
  bool TryGetCardinal(StringView ANomParametre, uint32_t& AValeur) const;
  bool GetBooleen(StringView ANomParametre) const;
  int32_t GetInteger(StringView ANomParametre) const;
  uint32_t GetCardinal(StringView ANomParametre) const;

 private:
  TypeTable FTable;
};
