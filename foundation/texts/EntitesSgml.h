// Character references of SGML, XML and HTML 4.01, XML escaping and the
// decoding and encoding of entities in texts.
//
// An entity table maps code points and names (case-sensitive) to entities;
// `TEntitesHtml` holds exactly the 252 references of HTML 4.01 (no "apos").
// Entities are reference counted and outlive their table while held.
// `EntitesHtmlParDefaut` is the one shared HTML table: created on first use,
// read-only afterwards, freed at the early class finalisation. The text
// functions below read tables without touching any reference count, so the
// shared table may serve several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

class TEncoding;

NV_RESOURCESTRING(SEntiteInconnue, u"L'entité '%s' est inconnue");
NV_RESOURCESTRING(SEntiteNonTerminee, u"Une entité n'est pas terminée dans la chaîne \"%0:s\".");
NV_RESOURCESTRING(SErreurConversionUcs4, u"Erreur de conversion UTF-16 vers UCS-4.");

// One character and its references.
struct IEntiteSgml : IInterface {
  NV_IID("{E1265D89-4288-477E-87DF-36A585748A28}", IInterface);
  virtual uint32_t GetCaractere() = 0;       // the code point
  virtual String GetChaine() = 0;            // the character as text (one or two code units)
  virtual String GetEntite() = 0;            // "&name;", or the numeric reference without a name
  virtual String GetEntiteNumerique() = 0;   // "&#" decimal code point ";"
};

class TEntiteSgml : public TAvecInterfaces<TObjetInterfacable, IEntiteSgml> {
 public:
  // Freed with its last reference. An empty name makes an unnamed entity.
  explicit TEntiteSgml(uint32_t caractere, StringView nom = {});

  uint32_t GetCaractere() override { return FCaractere; }
  String GetChaine() override { return FChaine; }
  String GetEntite() override { return FEntite; }
  String GetEntiteNumerique() override { return FEntiteNumerique; }

  // The same, without an interface call, for readers of a shared table.
  uint32_t Caractere() const { return FCaractere; }
  const String& Chaine() const { return FChaine; }
  const String& Entite() const { return FEntite; }

 private:
  uint32_t FCaractere;
  String FChaine;
  String FEntite;
  String FEntiteNumerique;
};

// Owner of its entries; knows quot, amp, lt and gt.
class TEntitesSgml {
 public:
  TEntitesSgml();
  TEntitesSgml(const TEntitesSgml&) = delete;
  TEntitesSgml& operator=(const TEntitesSgml&) = delete;
  virtual ~TEntitesSgml();

  // The registered entity of the character, or a new unregistered one whose
  // named reference is the numeric one.
  RefPtr<IEntiteSgml> ChercherEntiteParCaractere(uint32_t caractere) const;
  // Whether `nom` is known. "#" followed by a number (decimal, or hexadecimal
  // after "x", "X", "$" or "0x"; leading blanks and "+" accepted) is the
  // numeric reference of that code point; a number that is no Unicode scalar
  // value (above U+10FFFF, or a surrogate) is not known.
  bool TryChercherEntiteParNom(StringView nom, RefPtr<IEntiteSgml>& entite) const;
  // The same, raising "L'entité '%s' est inconnue".
  RefPtr<IEntiteSgml> ChercherEntiteParNom(StringView nom) const;

  size_t NombreEntitesNommees() const { return FDictParNom.size(); }

  // Uncounted lookups for the text functions (see the header's note).
  const TEntiteSgml* TrouverParCaractere(uint32_t caractere) const;
  // The code point named by `nom` (a name or a numeric reference).
  bool TrouverCaractereParNom(StringView nom, uint32_t& caractere) const;

 protected:
  // Registers `nom` for `caractere`; a name or a code point already present
  // keeps its first entry.
  void Enregistrer(uint32_t caractere, StringView nom);

 private:
  std::unordered_map<uint32_t, RefPtr<TEntiteSgml>> FDictParCaractere;
  std::unordered_map<String, RefPtr<TEntiteSgml>> FDictParNom;
};

// Adds apos.
class TEntitesXml : public TEntitesSgml {
 public:
  TEntitesXml();
};

// The 252 character entity references of HTML 4.01.
class TEntitesHtml : public TEntitesSgml {
 public:
  TEntitesHtml();
};

// Holder of the shared HTML table, finalised early.
class TEntitesHtmlParDefaut : public TClasseFinalisable {
 public:
  static TEntitesHtml& Instance();
  static void Finaliser();
};

TEntitesHtml& EntitesHtmlParDefaut();

// Every character of `texte` that does not survive a round trip through
// `encodage` replaced, everywhere, by its reference in `table` (named, else
// numeric). Raises "Erreur de conversion UTF-16 vers UCS-4." when the round
// trip differs only in length.
String EncoderEntitesNonRepresentables(StringView texte, const TEncoding* encodage, const TEntitesSgml& table);

// "&" to "&amp;" first, then "<" and ">"; with `guillemets`, '"' to "&quot;".
String EchapperXml(StringView texte, bool guillemets);
// The reverse, "&amp;" last.
String DesechapperXml(StringView texte, bool guillemets);

// Every reference "&name;" replaced by its character; the ampersand is decoded
// last, so "&amp;lt;" gives "&lt;". With `seulementNonAscii`, references of
// characters up to 127 stay as they are. An "&" without a later ";" raises
// "Une entité n'est pas terminée dans la chaîne ..."; an unknown name raises
// "L'entité '...' est inconnue".
String DecoderEntites(StringView texte, const TEntitesSgml& table, bool seulementNonAscii = false);

// Every CR LF becomes "<br>" CR LF.
String FinsDeLigneEnHtml(StringView texte);
// EchapperXml without quotes, then FinsDeLigneEnHtml.
String TexteEnHtml(StringView texte);
