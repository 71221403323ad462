// JSON documents and the operations the program uses on them: parsing and
// printing whole objects, storing and reading members addressed by dotted
// paths ("a.b.c": every segment but the last names a nested object), typed
// variables ({"_T": type, "V": value}) and small described objects.
//
// `TJSONValue` is one value of a document: null, Boolean, number, string,
// array or object. A value owns what it contains; values are handed over as
// `std::unique_ptr` and looked at through plain pointers that stay valid while
// their container keeps them. Objects keep their members in insertion order;
// a number keeps its JSON text, and reads as an integer only when that text is
// one ("5" does, "5.0" and "1e3" do not).
//
// `TJSONUtilitaire` never raises for bad content: a text that is not a JSON
// object parses as none, a member that is missing or of another kind reads as
// false with an empty or zero value, and a missing object argument is answered
// the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TJSONValue {
 public:
  enum TypeJSON : uint8_t { jsNull, jsBooleen, jsNombre, jsTexte, jsTableau, jsObjet };

  static std::unique_ptr<TJSONValue> Null();
  static std::unique_ptr<TJSONValue> Booleen(bool valeur);
  static std::unique_ptr<TJSONValue> Nombre(int64_t valeur);
  static std::unique_ptr<TJSONValue> NombreNonSigne(uint64_t valeur);
  // A double that JSON cannot write (infinite, NaN) gives null.
  static std::unique_ptr<TJSONValue> NombreReel(double valeur);
  static std::unique_ptr<TJSONValue> Texte(StringView valeur);
  static std::unique_ptr<TJSONValue> Tableau();
  static std::unique_ptr<TJSONValue> Objet();

  TJSONValue(const TJSONValue&) = delete;
  TJSONValue& operator=(const TJSONValue&) = delete;
  ~TJSONValue();

  TypeJSON Type() const { return FType; }
  bool EstObjet() const { return FType == jsObjet; }
  bool EstTableau() const { return FType == jsTableau; }
  // The text of a string, the JSON text of a number; empty otherwise.
  const String& Valeur() const { return FTexte; }
  bool ValeurBooleen() const { return FBooleen; }

  // Arrays and objects: the number of elements or members, and each of them.
  int32_t Taille() const { return static_cast<int32_t>(FElements.size()); }
  TJSONValue* Element(int32_t index) const;
  const String& NomMembre(int32_t index) const;
  // Arrays: appends the value.
  void AjouterElement(std::unique_ptr<TJSONValue> valeur);
  // Objects: the first member of that name, or null.
  TJSONValue* Membre(StringView nom) const;
  // Appends a member (a name may appear twice, as parsed); answers the value.
  TJSONValue* AjouterMembre(StringView nom, std::unique_ptr<TJSONValue> valeur);
  // Takes out the first member of that name; null when there is none.
  std::unique_ptr<TJSONValue> RetirerMembre(StringView nom);

  std::unique_ptr<TJSONValue> Cloner() const;
  // Compact JSON text: no blanks, strings escaped, other characters as they are.
  String ToJSON() const;

 private:
  explicit TJSONValue(TypeJSON type) : FType(type) {}
  friend class TConstructeurJSON;

  TypeJSON FType;
  bool FBooleen = false;
  String FTexte;
  std::vector<String> FNoms;  // objects: one per element
  std::vector<std::unique_ptr<TJSONValue>> FElements;
};

// The types of a typed variable, "_T".
enum TypeHttpVariable : uint8_t {
  TypeHttpCategorie,
  TypeHttpCardinal,
  TypeHttpBoolean,
  TypeHttpString,
  TypeHttpColor,
  TypeHttpAlignment_Inutilise,
  TypeHttpFontStyles_Inutilise,
  TypeHttpDateTime,
  TypeHttpDomaine,
  TypeHttpTraduction,
  TypeHttpNote,
  TypeHttpEnsembleCardinal,
  _TypeHttpLongNote_Inutilise,
  TypeHttpDouble,
  TypeHttpArrondi,
  TypeHttpEnsemble,
  TypeHttpIP,
  TypeHttpUrl,
  TypeHttpSetOf_MrFiche,
  _TypeHttpDoubleNote_Inutilise,
  TypeHttpInteger,
  TypeHttpHtml,
  _TypeHttpJSON_Inutilise,
  TypeHttpChaineBrute,
  TypeHttpElement,
  TypeHttpFichierBase64,
  TypeHttpEnsembleNombre,
  TypeHttpHtmlSafe,
};
inline constexpr int kNombreTypesHttpVariable = 28;

class TJSONUtilitaire : public TClasseNonInstanciable {
 public:
  // The parsed object; none for a text that is not JSON or not an object.
  // Nesting deeper than 512 levels is not JSON that this program reads.
  static std::unique_ptr<TJSONValue> Parse(StringView AChaine);
  // Compact text; empty for none.
  static String ToStr(const TJSONValue* AObjet);

  // Stores the value under the trimmed dotted name, creating the missing
  // objects on the way (a member that is not an object is replaced by one) and
  // replacing a member of that name. Answers the object that received the
  // member; none, with the value left to the caller, when the object or the
  // value is missing or the name is empty.
  static TJSONValue* AddPair(TJSONValue* AObjet, StringView ANom, std::unique_ptr<TJSONValue>&& AValeur);
  // The text with its line breaks as LF.
  static TJSONValue* SetString(TJSONValue* AObjet, StringView ANom, StringView AValeur);
  static TJSONValue* SetCardinal(TJSONValue* AObjet, StringView ANom, uint32_t AValeur);
  // AddPair when there is an array; else the object, unchanged.
  static TJSONValue* AjouterTableau(TJSONValue* AObjet, StringView ANom, std::unique_ptr<TJSONValue>&& ATableau);
  // "G" when AGenre >= 0, "L" when ALibelle is not empty, "P" when APosition >= 0.
  static std::unique_ptr<TJSONValue> CreerObjet(int32_t AGenre, StringView ALibelle, int32_t APosition);

  // Reading members by dotted name.
  static bool GetObjet(const TJSONValue* AObjet, StringView ANom, TJSONValue*& AResultat);
  // A JSON string (not a number), unchanged.
  static bool GetStringNative(const TJSONValue* AObjet, StringView ANom, String& AValeur);
  // Then, unless ATailleMax is 0: line breaks as LF, and the text cut to
  // ATailleMax characters (-1: 10000; a surrogate pair is never cut in two);
  // in every case line breaks are then CR LF.
  static bool GetString(const TJSONValue* AObjet, StringView ANom, String& AValeur, int32_t ATailleMax);
  static bool GetInteger(const TJSONValue* AObjet, StringView ANom, int32_t& AValeur);
  // A number from 0 to 4294967295; anything else answers false and 0.
  static bool GetCardinal(const TJSONValue* AObjet, StringView ANom, uint32_t& AValeur);

  // Typed variables. "_T" must be a number below 28.
  static bool GetTypeVariable(const TJSONValue* AJSONVariable, TypeHttpVariable& ATypeVariable);
  static TJSONValue* GetValueVariable(const TJSONValue* AJSONVariable);
  // The variable is the member ANom (an object), or AObjet itself for an
  // empty name; its type must be AType. Answers whether "V" exists.
  static bool GetVariable(const TJSONValue* AObjet, StringView ANom, TypeHttpVariable AType,
                          TJSONValue*& AJSONValue);
  // The text of "V" when it is a string or a number.
  static bool GetVariable(const TJSONValue* AObjet, StringView ANom, TypeHttpVariable AType, String& AValeur);
  // True when the member is an object (read as a TypeHttpChaineBrute variable).
  static bool GetStringBrute(const TJSONValue* AObjet, StringView ANom, String& AValeur);
};
