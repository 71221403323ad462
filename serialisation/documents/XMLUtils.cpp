/*
 * Helpers over the DOM: they build documents, turn them into indented UTF-8 text, and read or
 * change the values of nodes. Saving goes from the DOM's text through FormaterXML when indentation
 * is wanted, then DeclarationXmlUtf8, then the conversion to bytes. Reading is tolerant: a missing
 * node or a text that is not a number gives the caller's default or an empty result. Changing is
 * strict: setting a value on a null node, or adding a child to one, raises EDomXml. The typed
 * readers and writers rest on ValeurTexte, ValeurAttribut and AffecterTexte, so the rules for
 * empty text are set there.
 */
#include "serialisation/documents/XMLUtils.h"

#include <string>

#include "foundation/texts/Flux.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr StringView kDeclarationUtf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr StringView kFinDeLigne = u"\r\n";

// Takes in every code unit up to the space, control characters included; a no-break space (U+00A0)
// is kept as text.
bool EstBlancOuControleXml(char16_t c) { return c <= u' '; }

StringView RognerXml(StringView s) {
  while (!s.empty() && EstBlancOuControleXml(s.front())) s.remove_prefix(1);
  while (!s.empty() && EstBlancOuControleXml(s.back())) s.remove_suffix(1);
  return s;
}

// The length test comes first, so a position near the end of the text answers false instead of
// reading past it.
bool CommencePar(StringView s, size_t position, StringView motif) {
  return s.size() >= position + motif.size() && s.substr(position, motif.size()) == motif;
}

// Looks at direct children only: for <a><b>x</b>y</a> it finds "y", not "x".
TDomNoeud PremierTexte(TDomNoeud element) {
  for (TDomNoeud n = element.PremierEnfant(); n; n = n.Suivant())
    if (n.Type() == ndTexte) return n;
  return TDomNoeud();
}

// Hands the node back so that the check can stand inside a larger expression.
TDomNoeud VerifierNoeud(TDomNoeud n) {
  if (!n) throw EDomXml(SDomNoeudAbsent);
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Documents

TDomDocument TXMLUtils::NouveauDocument() { return TDomDocument(); }

TDomDocument TXMLUtils::NouveauDocumentAvecRacine(StringView ARacine) {
  TDomDocument document;
  // The declaration has to be added before the root, since XML allows nothing ahead of it. It
  // already names UTF-8, so DeclarationXmlUtf8 leaves it alone when the document is saved.
  document.AjouterEnfant(document.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  document.AjouterEnfant(document.CreerElement(ARacine));
  return document;
}

String TXMLUtils::DocumentEnChaine(const TDomDocument& ADocument, bool AFormater) {
  String texte = ADocument.Xml();
  if (AFormater) texte = FormaterXML(texte);
  DeclarationXmlUtf8(texte);
  return texte;
}

void TXMLUtils::SauverDocument(const TDomDocument& ADocument, StringView AFichier, struct stat* AEcrit) {
  // The three bytes are the UTF-8 byte order mark. The file form always has it and is always
  // indented; the stream form below has no mark and leaves indentation to the caller.
  std::string octets = "\xEF\xBB\xBF" + ToUtf8(DocumentEnChaine(ADocument, true));
  EcrireFichierAtomique(AFichier, octets.data(), octets.size(), false, AEcrit);
}

void TXMLUtils::SauverDocument(const TDomDocument& ADocument, TStream& AStream, bool AFormater) {
  std::string octets = ToUtf8(DocumentEnChaine(ADocument, AFormater));
  AStream.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

// Works on the text alone, in one pass: each turn copies the text before a tag, then the tag. For
// example <a><b>x</b></a> becomes <a>, then a new line with one tab and <b>x</b>, then a new line
// with </a>.
String TXMLUtils::FormaterXML(StringView AContenu) {
  String resultat;
  resultat.reserve(AContenu.size() + AContenu.size() / 4);
  int niveau = 0;
  // An element opened with only text since: its closing tag stays on its line.
  bool ouvertJusteAvant = false;

  auto nouvelleLigne = [&] {
    // Nothing is written yet before the first tag, so the result does not start with an empty
    // line.
    if (!resultat.empty()) resultat += kFinDeLigne;
    resultat.append(static_cast<size_t>(niveau), u'\t');
  };

  const size_t n = AContenu.size();
  size_t pos = 0;
  while (pos < n) {
    // The text up to the next tag; CDATA sections belong to it.
    size_t fin = pos;
    for (;;) {
      fin = AContenu.find(u'<', fin);
      if (fin == StringView::npos) {
        fin = n;
        break;
      }
      // A CDATA section is stepped over whole, so a "<" or ">" inside it is not taken for a tag.
      // In a<![CDATA[<b>]]>c the search resumes after "]]>" and the entire run is one text.
      if (!CommencePar(AContenu, fin, u"<![")) break;
      size_t finCData = AContenu.find(u"]]>", fin + 3);
      if (finCData == StringView::npos) throw Exception(SBaliseNonFermee);
      fin = finCData + 3;
    }
    // Blanks at both ends go, which removes indentation already present: formatting a formatted
    // text does not pile up empty lines.
    resultat += RognerXml(AContenu.substr(pos, fin - pos));
    if (fin >= n) break;

    // A comment runs to its "-->" and an instruction to its "?>", whatever
    // they hold ("->" and ">" alone for texts that have no such end).
    size_t finBalise;
    if (CommencePar(AContenu, fin, u"<!-")) {
      // A comment's end is looked for past its "<!--": "<!--->" opens one.
      size_t p = AContenu.find(u"-->", CommencePar(AContenu, fin, u"<!--") ? fin + 4 : fin + 3);
      if (p != StringView::npos) {
        finBalise = p + 3;
      } else {
        p = AContenu.find(u"->", fin + 3);
        if (p == StringView::npos) throw Exception(SCommentaireNonFerme);
        finBalise = p + 2;
      }
    } else if (CommencePar(AContenu, fin, u"<?") && AContenu.find(u"?>", fin + 2) != StringView::npos) {
      finBalise = AContenu.find(u"?>", fin + 2) + 2;
    } else {
      size_t p = AContenu.find(u'>', fin + 1);
      if (p == StringView::npos) throw Exception(SBaliseNonFermee);
      finBalise = p + 1;
    }
    StringView balise = AContenu.substr(fin, finBalise - fin);
    // The character before the final ">" sorts the tags: "?" ends an instruction, "-" a comment
    // and "/" an empty element such as <a/>. None of these changes the level.
    const char16_t avantFin = balise.size() >= 2 ? balise[balise.size() - 2] : u'\0';

    if (CommencePar(balise, 0, u"</")) {
      // Tested before the decrement: a negative level, cast to size_t in nouvelleLigne, would ask
      // for an enormous run of tabs.
      if (niveau == 0) throw Exception(STropDeBalisesFermantes);
      --niveau;
      // The level is already lowered, so the closing tag lines up with its opening tag. It stays
      // on the same line only when nothing but text came between them.
      if (!ouvertJusteAvant) nouvelleLigne();
      resultat += balise;
      ouvertJusteAvant = false;
    } else if (avantFin == u'?' || avantFin == u'-' || avantFin == u'/') {
      nouvelleLigne();
      resultat += balise;
      ouvertJusteAvant = false;
    } else {
      nouvelleLigne();
      resultat += balise;
      // Raised after the tag is written, so the element keeps its parent's indentation and only
      // its content moves one tab further.
      ++niveau;
      ouvertJusteAvant = true;
    }
    pos = finBalise;
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// Reading values

String TXMLUtils::ValeurAttribut(TDomNoeud ANoeud, StringView AAttributName) {
  if (!ANoeud) return String();
  return ANoeud.Attribut(AAttributName);
}

// An empty path means the node itself. The default serves for a null node, a path that finds
// nothing and an element with no direct text node. A node that is not an element answers its own
// value, even when that is empty.
String TXMLUtils::ValeurTexte(TDomNoeud ANoeud, StringView AXPath, StringView ADefaut) {
  if (!ANoeud) return String(ADefaut);
  TDomNoeud noeud = AXPath.empty() ? ANoeud : ANoeud.SelectionnerNoeud(AXPath);
  if (!noeud) return String(ADefaut);
  if (noeud.Type() == ndElement) {
    TDomNoeud texte = PremierTexte(noeud);
    return texte ? texte.Valeur() : String(ADefaut);
  }
  return noeud.Valeur();
}

namespace {
bool TexteBool(StringView texte, bool defaut) {
  // Only an empty text gives the default. Any other text that is neither "true", in any case, nor
  // "1" is false: "yes" answers false even when the default is true.
  if (texte.empty()) return defaut;
  return SameText(texte, u"true") || texte == u"1";
}
}  // namespace

bool TXMLUtils::ValeurBool(TDomNoeud ANoeud, StringView AXPath, bool ADefaut) {
  return TexteBool(ValeurTexte(ANoeud, AXPath, u""), ADefaut);
}

bool TXMLUtils::ValeurAttributBool(TDomNoeud ANoeud, StringView AAttributName, bool ADefaut) {
  return TexteBool(ValeurAttribut(ANoeud, AAttributName), ADefaut);
}

int32_t TXMLUtils::ValeurInt(TDomNoeud ANoeud, StringView AXPath, int32_t ADefaut) {
  int32_t v;
  // v has no initial value and is read only after the conversion reports success.
  return EssayerTexteEnInt32(ValeurTexte(ANoeud, AXPath, u""), v) ? v : ADefaut;
}

uint32_t TXMLUtils::ValeurCardinal(TDomNoeud ANoeud, StringView AXPath, uint32_t ADefaut) {
  int64_t v;
  // Parsed as 64 bits so that the range can be tested before the cast: "4294967295" is kept, while
  // "4294967296" and "-1" give the default.
  if (!EssayerTexteEnInt64(ValeurTexte(ANoeud, AXPath, u""), v) || v < 0 || v > 0xFFFFFFFFll) return ADefaut;
  return static_cast<uint32_t>(v);
}

int64_t TXMLUtils::ValeurInt64(TDomNoeud ANoeud, StringView AXPath, int64_t ADefaut) {
  int64_t v;
  return EssayerTexteEnInt64(ValeurTexte(ANoeud, AXPath, u""), v) ? v : ADefaut;
}

int32_t TXMLUtils::ValeurTexteInt(TDomNoeud ANoeud, int32_t ADefaut) { return ValeurInt(ANoeud, u"", ADefaut); }

uint32_t TXMLUtils::ValeurTexteCardinal(TDomNoeud ANoeud, uint32_t ADefaut) {
  return ValeurCardinal(ANoeud, u"", ADefaut);
}

int32_t TXMLUtils::ValeurAttributInt(TDomNoeud ANoeud, StringView AAttributName, int32_t ADefaut) {
  int32_t v;
  return EssayerTexteEnInt32(ValeurAttribut(ANoeud, AAttributName), v) ? v : ADefaut;
}

// ---------------------------------------------------------------------------
// Changing nodes

void TXMLUtils::AffecterAttribut(TDomNoeud ANoeud, StringView AAttributName, StringView AValeur) {
  VerifierNoeud(ANoeud);
  if (ANoeud.Type() != ndElement) throw EDomXml(SDomOperationImpossible, ANoeud.Nom());
  // An empty value removes the attribute instead of storing it empty, so a caller cannot use this
  // method to write attr="".
  if (AValeur.empty())
    ANoeud.SupprimerAttribut(AAttributName);
  else
    ANoeud.SetAttribut(AAttributName, AValeur);
}

void TXMLUtils::AffecterAttributNS(TDomNoeud ANoeud, StringView, StringView AAttributName, StringView AValeur) {
  // Only elements carry attributes in this DOM: the qualified name is enough.
  AffecterAttribut(ANoeud, AAttributName, AValeur);
}

void TXMLUtils::AffecterTexte(TDomNoeud ANoeud, StringView AValeur) {
  VerifierNoeud(ANoeud);
  // Only the first direct text node is replaced or removed; child elements and later texts stay.
  // Setting "z" on <a>x<b/>y</a> gives <a>z<b/>y</a>.
  TDomNoeud texte = PremierTexte(ANoeud);
  if (texte) {
    if (AValeur.empty())
      ANoeud.RetirerEnfant(texte);
    else
      texte.SetValeur(AValeur);
  } else if (!AValeur.empty()) {
    ANoeud.AjouterEnfant(ANoeud.CreerTexte(AValeur));
  }
}

void TXMLUtils::AffecterBool(TDomNoeud ANoeud, bool AValeur) { AffecterTexte(ANoeud, AValeur ? u"true" : u"false"); }

TDomNoeud TXMLUtils::AjouterNoeudFils(TDomNoeud ANoeudPere, TDomNoeud ANoeudFils) {
  return VerifierNoeud(ANoeudPere).AjouterEnfant(VerifierNoeud(ANoeudFils));
}

// Returns the new element, already attached, so the caller can go on to fill it, as
// AjouterNoeudTexte does.
TDomNoeud TXMLUtils::AjouterNoeudFils(TDomNoeud ANoeudPere, StringView ANomFils) {
  VerifierNoeud(ANoeudPere);
  return ANoeudPere.AjouterEnfant(ANoeudPere.CreerElement(ANomFils));
}

TDomNoeud TXMLUtils::AjouterNoeudFilsNS(TDomNoeud ANoeudPere, StringView ANamespace, StringView ANomFils) {
  VerifierNoeud(ANoeudPere);
  return ANoeudPere.AjouterEnfant(ANoeudPere.CreerElementNS(ANamespace, ANomFils));
}

TDomNoeud TXMLUtils::AjouterNoeudTexte(TDomNoeud ANoeudPere, StringView ANomFils, StringView AValeur) {
  TDomNoeud fils = AjouterNoeudFils(ANoeudPere, ANomFils);
  // An empty value leaves a bare element, and ValeurTexte then answers its caller's default for
  // it.
  if (!AValeur.empty()) AffecterTexte(fils, AValeur);
  return fils;
}

TDomNoeud TXMLUtils::AjouterNoeudCard(TDomNoeud ANoeudPere, StringView ANomFils, uint32_t AValeur) {
  return AjouterNoeudTexte(ANoeudPere, ANomFils, UIntToStr(AValeur));
}

TDomNoeud TXMLUtils::AjouterNoeudInt(TDomNoeud ANoeudPere, StringView ANomFils, int32_t AValeur) {
  return AjouterNoeudTexte(ANoeudPere, ANomFils, IntToStr(AValeur));
}

TDomNoeud TXMLUtils::AjouterNoeudInt64(TDomNoeud ANoeudPere, StringView ANomFils, int64_t AValeur) {
  return AjouterNoeudTexte(ANoeudPere, ANomFils, IntToStr(AValeur));
}

TDomNoeud TXMLUtils::AjouterNoeudBool(TDomNoeud ANoeudPere, StringView ANomFils, bool AValeur) {
  // Writes the words that TexteBool and XsdBooleen both accept.
  return AjouterNoeudTexte(ANoeudPere, ANomFils, AValeur ? u"true" : u"false");
}

void TXMLUtils::SupprimerNoeud(TDomNoeud ANoeud) {
  if (!ANoeud) return;
  // A node without a parent is left as it is, with no error.
  if (TDomNoeud parent = ANoeud.Parent()) parent.RetirerEnfant(ANoeud);
}

// ---------------------------------------------------------------------------

std::vector<TDomNoeud> SelectionnerNoeuds(TDomNoeud ANoeud, StringView AXPath) {
  // Unlike the methods that change nodes, these free functions accept a null node and answer an
  // empty result.
  if (!ANoeud) return {};
  return ANoeud.SelectionnerNoeuds(AXPath);
}

TDomNoeud SelectionnerNoeud(TDomNoeud ANoeud, StringView AXPath) {
  if (!ANoeud) return TDomNoeud();
  return ANoeud.SelectionnerNoeud(AXPath);
}

bool NoeudExiste(TDomNoeud ANoeud, StringView AXPath) { return static_cast<bool>(SelectionnerNoeud(ANoeud, AXPath)); }

// Edits the text in place so that it declares UTF-8. Only the label changes, not the characters;
// SauverDocument makes the bytes agree by converting with ToUtf8.
void DeclarationXmlUtf8(String& ATexte) {
  if (!CommencePar(ATexte, 0, u"<?")) {
    ATexte.insert(0, String(kDeclarationUtf8) + String(kFinDeLigne));
    return;
  }
  const size_t finDeclaration = ATexte.find(u"?>", 2);
  // An instruction that is never closed leaves the text untouched.
  if (finDeclaration == String::npos) return;
  // A view into ATexte, starting at 0, so positions found in it hold for ATexte too. Any edit
  // invalidates it, which is why each path below searches first and changes the text once at most.
  const StringView declaration = StringView(ATexte).substr(0, finDeclaration);

  // The value of attribute `nom` in the declaration: [debut, fin) of its text,
  // and the position just after its closing quote.
  auto valeur = [&](StringView nom, size_t& debut, size_t& fin) {
    // The name counts only when "=" and a quoted value follow it, with blanks allowed between;
    // otherwise the search goes on from the next character. In <?xml version="1.0"?> the name
    // starts at 6, debut is 15 and fin is 18.
    for (size_t p = declaration.find(nom); p != StringView::npos; p = declaration.find(nom, p + 1)) {
      size_t i = p + nom.size();
      while (i < declaration.size() && declaration[i] <= u' ') ++i;
      if (i >= declaration.size() || declaration[i] != u'=') continue;
      ++i;
      while (i < declaration.size() && declaration[i] <= u' ') ++i;
      if (i >= declaration.size() || (declaration[i] != u'"' && declaration[i] != u'\'')) continue;
      const char16_t guillemet = declaration[i];
      size_t f = declaration.find(guillemet, i + 1);
      if (f == StringView::npos) continue;
      debut = i + 1;
      fin = f;
      return true;
    }
    return false;
  };

  size_t debut, fin;
  if (valeur(u"encoding", debut, fin)) {
    // SameText ignores case, so "utf-8" stays as written, while "ISO-8859-1" is replaced.
    if (!SameText(StringView(ATexte).substr(debut, fin - debut), u"UTF-8")) ATexte.replace(debut, fin - debut, u"UTF-8");
    return;
  }
  // XML wants the encoding after the version. With version="1.0" closing at 18, the insertion at
  // 19 gives <?xml version="1.0" encoding="UTF-8"?>.
  if (valeur(u"version", debut, fin))
    ATexte.insert(fin + 1, u" encoding=\"UTF-8\"");
  else
    ATexte.insert(finDeclaration, u" encoding=\"UTF-8\"");
}

// Stricter than TexteBool: the comparison is exact, so "TRUE", an empty text or surrounding blanks
// raise EConvertError instead of giving false or a default.
bool XsdBooleen(StringView ATexte) {
  if (ATexte == u"true" || ATexte == u"1") return true;
  if (ATexte == u"false" || ATexte == u"0") return false;
  throw EConvertError(SValeurXsdBooleen, ATexte);
}

void TExtensionsMsxml::SetSelectionNamespaces(TDomDocument& ADocument, StringView AValeur) {
  ADocument.SetEspacesSelection(AValeur);
}
