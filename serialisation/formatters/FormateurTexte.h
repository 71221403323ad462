// The text formatters: the typed values of the formatter contract
// (Formateur.h) as readable text tokens, for dumps of serialisable objects in
// traces and inspection.
//
// `TCustomFormateurTexte` gives every value its text form: integers in
// decimal, floats in the general format with 15 significant digits and "."
// (0.1, 1E20, 1E-10), Booleans "true"/"false", date-times in ISO 8601 with
// the local offset ("0" for zero), GUIDs in braces, bytes in Base64 with CR LF
// every 76 characters. Reading a token that is not of its type raises
// EConvertError; an integer outside its type raises "Débordement d'entier".
//
// `TFormateurTexte` lays the tokens out one a line, indented by structure
// level; it only writes. `TFormateurXml` writes the tokens as the text of
// nested elements after EF BB BF and the XML declaration, and reads its own
// output back: two tokens written one after the other are kept apart by an
// empty comment, so that they read back as two values.
//
// The four dump functions render an object with the trace format class and
// answer the text, or the message of the error that stopped them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/formatters/Formateur.h"

NV_RESOURCESTRING(SPasUneValeurBooleenne, u"'%s' n'est pas une valeur booléenne");
NV_RESOURCESTRING(SDebordementEntier, u"Débordement d'entier");
NV_RESOURCESTRING(SNombreCaracteresInattendu, u"L'expression \"%s\" n'a pas le nombre de caractères attendu.");
NV_RESOURCESTRING(SDateIso8601Incorrecte, u"'%s' n'est pas une date et heure ISO 8601 correcte");
NV_RESOURCESTRING(SXmlMalForme, u"XML mal formé");
NV_RESOURCESTRING(STypeNoeudInattendu, u"Type de noeud inattendu");
NV_RESOURCESTRING(SBalisesXmlDiscordantes, u"Des balises XML ouvrantes et fermantes ne concordent pas.");

class TCustomFormateurTexte : public TCustomFormateur {
  NV_CLASSE(TCustomFormateurTexte, TCustomFormateur);

 public:
  // `prefixe`: written before the first token of an empty stream.
  TCustomFormateurTexte(TEncoding* encodage, TStream* flux, bool possedeFlux, StringView prefixe);

  // Every typed operation writes and reads through these two. An empty token
  // writes nothing, not even the prefix; a short write raises "Erreur
  // d'écriture dans le flux". Reading gives nothing here.
  virtual void EcrireJeton(StringView texte);
  virtual void LireJeton(String& texte);

  void EcrireBoolean(bool valeur) override;
  bool LireBoolean() override;
  void EcrireShortInt(int8_t valeur) override;
  int8_t LireShortInt() override;
  void EcrireSmallInt(int16_t valeur) override;
  int16_t LireSmallInt() override;
  void EcrireInteger(int32_t valeur) override;
  int32_t LireInteger() override;
  void EcrireInt64(int64_t valeur) override;
  int64_t LireInt64() override;
  void EcrireByte(uint8_t valeur) override;
  uint8_t LireByte() override;
  void EcrireWord(uint16_t valeur) override;
  uint16_t LireWord() override;
  void EcrireCardinal(uint32_t valeur) override;
  uint32_t LireCardinal() override;
  void EcrireUInt64(uint64_t valeur) override;
  uint64_t LireUInt64() override;
  void EcrireSingle(float valeur) override;
  float LireSingle() override;
  void EcrireDouble(double valeur) override;
  double LireDouble() override;
  void EcrireDateTime(TDateTime valeur) override;
  TDateTime LireDateTime() override;
  void EcrireChar(char16_t valeur) override;
  char16_t LireChar() override;
  void EcrireString(StringView valeur) override;
  void LireString(String& valeur) override;
  void EcrireGUID(const GUID& valeur) override;
  void LireGUID(GUID& valeur) override;
  void EcrireBytes(std::span<const uint8_t> valeur) override;
  void LireBytes(TBytes& valeur) override;
  void EcrireOctets(const void* tampon, int32_t nombre) override;
  void LireOctets(void* tampon, int32_t nombre) override;

 protected:
  String LireJetonTexte();

 private:
  String FPrefixe;
};

class TFormateurTexte : public TCustomFormateurTexte {
  NV_CLASSE(TFormateurTexte, TCustomFormateurTexte);

 public:
  // `unite`: the indentation added per open structure.
  TFormateurTexte(TEncoding* encodage, TStream* flux, bool possedeFlux, StringView prefixe, StringView unite);

  // The indentation, the token and CR LF.
  void EcrireJeton(StringView texte) override;
  void EcrireDebutStructure(StringView nom) override;
  void EcrireFinStructure() override;
  void LireDebutStructure(StringView nom) override;
  void LireFinStructure() override;

 private:
  String FUnite;
  String FIndentation;
};

class TFormateurXml : public TCustomFormateurTexte {
  NV_CLASSE(TFormateurXml, TCustomFormateurTexte);

 public:
  // Always UTF-8.
  TFormateurXml(TStream* flux, bool possedeFlux);

  void EcrireJeton(StringView texte) override;
  // The first read made at the stream's start loads the whole stream ("XML
  // mal formé" when it is not a document); a text node under the cursor is
  // the token, anything else reads as an empty token.
  void LireJeton(String& texte) override;
  // "&", "<" and ">" escaped (and CR, so that it survives the reading).
  void EcrireString(StringView valeur) override;
  void EcrireChar(char16_t valeur) override;
  void EcrireDebutStructure(StringView nom) override;
  // "Des balises XML ouvrantes et fermantes ne concordent pas." with no structure open.
  void EcrireFinStructure() override;
  // The node under the cursor must be the element `nom`: else "Type de noeud inattendu".
  void LireDebutStructure(StringView nom) override;
  void LireFinStructure() override;

 protected:
  void VerifierElementsALire(int64_t nombre, int64_t tailleMinimale) override;

 private:
  void ChargerSiDebut();

  std::vector<String> FStructures;
  // Reading: the document's elements, texts and comments in document order.
  std::unique_ptr<TDomDocument> FDocument;
  std::vector<TDomNoeud> FNoeuds;
  size_t FCurseur = 0;
  // The last write (read) was a token, not a tag: a token that follows is
  // kept apart from it by an empty comment.
  bool FApresJetonEcrit = false;
  bool FApresJetonLu = false;
};

// Dumps for traces: the object written with the trace format class, as text
// (one token a line, two spaces per level) or as XML.
String InterfaceEnTexte(IInterface* AObjet);
String ObjetEnTexte(TObjetInterfacable* AObjet);
String InterfaceEnXml(IInterface* AObjet);
String ObjetEnXml(TObjetInterfacable* AObjet);
