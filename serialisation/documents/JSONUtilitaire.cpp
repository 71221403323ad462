/*
 * Holds JSON documents as trees of owned values, builds them from text, prints them back and reads
 * or changes members by dotted path. Parse feeds UTF-8 text to nlohmann's event parser, and
 * TConstructeurJSON turns the events straight into a tree, without an nlohmann document in
 * between. The path readers go through Trouver, which changes nothing, while the writers go
 * through AddPair, which creates what the path lacks. Numbers stay as text in the tree and are
 * converted only when GetInteger or GetCardinal asks.
 */
#include "serialisation/documents/JSONUtilitaire.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/texts/Chaine.h"
#include "foundation/texts/UtilitairesChaine.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

// Limit on the containers open at once while parsing; the 513th nested one stops the parse.
constexpr size_t kProfondeurMax = 512;
constexpr int32_t kTailleParDefaut = 10000;

bool EstBlancOuControle(char16_t c) { return c <= u' '; }

String Rogner(StringView s) {
  while (!s.empty() && EstBlancOuControle(s.front())) s.remove_prefix(1);
  while (!s.empty() && EstBlancOuControle(s.back())) s.remove_suffix(1);
  return String(s);
}

// A JSON number's text read as an integer: digits, with "-" before.
bool EntierJSON(const String& texte, int64_t& valeur) {
  if (texte.empty()) return false;
  // Refuses what EssayerTexteEnInt64 would accept beyond plain digits, such as leading spaces, "+"
  // or "$". "5.0" and "1e3" stop at "." and "e"; a lone "-" passes this loop and is refused by the
  // conversion, as is a value beyond 64 bits.
  for (size_t i = texte[0] == u'-' ? 1 : 0; i < texte.size(); ++i)
    if (texte[i] < u'0' || texte[i] > u'9') return false;
  return EssayerTexteEnInt64(texte, valeur);
}

void EchapperJSON(std::string& sortie, const std::string& utf8) {
  sortie += '"';
  // Unsigned, because as signed values the UTF-8 bytes from 0x80 up would be negative and be taken
  // for control codes below.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': sortie += "\\\""; break;
      case '\\': sortie += "\\\\"; break;
      case '\b': sortie += "\\b"; break;
      case '\f': sortie += "\\f"; break;
      case '\n': sortie += "\\n"; break;
      case '\r': sortie += "\\r"; break;
      case '\t': sortie += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char kHexa[] = "0123456789abcdef";
          sortie += "\\u00";
          sortie += kHexa[c >> 4];
          sortie += kHexa[c & 15];
        } else {
          sortie += static_cast<char>(c);
        }
    }
  }
  sortie += '"';
}

}  // namespace

// ---------------------------------------------------------------------------
// Building values while the parser reads (nlohmann's event interface).

class TConstructeurJSON : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::unique_ptr<TJSONValue> Racine;

  bool null() override { return Scalaire(TJSONValue::Null()); }
  bool boolean(bool v) override { return Scalaire(TJSONValue::Booleen(v)); }
  bool number_integer(number_integer_t v) override { return Scalaire(TJSONValue::Nombre(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalaire(TJSONValue::NombreNonSigne(v)); }
  // The number keeps the text it was written with.
  bool number_float(number_float_t, const string_t& texte) override {
    // Built by hand rather than by NombreReel, so that 1.50 stays "1.50" and is not rewritten from
    // a double. Integers too large for 64 bits also arrive here and keep their digits.
    std::unique_ptr<TJSONValue> n(new TJSONValue(TJSONValue::jsNombre));
    n->FTexte = FromUtf8(texte);
    return Scalaire(std::move(n));
  }
  bool string(string_t& v) override { return Scalaire(TJSONValue::Texte(FromUtf8(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Ouvrir(TJSONValue::Objet()); }
  bool key(string_t& v) override {
    // Kept until the value arrives. A nested object may overwrite it, since its own container was
    // stored under the earlier key when it opened.
    FCle = FromUtf8(v);
    return true;
  }
  bool end_object() override { return Fermer(); }
  bool start_array(std::size_t) override { return Ouvrir(TJSONValue::Tableau()); }
  bool end_array() override { return Fermer(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Attaches a value to the innermost open container, or makes it the root when none is open. The
  // plain pointer stays valid after the move, because the vectors hold unique_ptr: growing them
  // moves the pointers, not the values.
  TJSONValue* Placer(std::unique_ptr<TJSONValue> valeur) {
    TJSONValue* v = valeur.get();
    if (FPile.empty()) {
      Racine = std::move(valeur);
    } else if (FPile.back()->EstObjet()) {
      FPile.back()->AjouterMembre(FCle, std::move(valeur));
    } else {
      FPile.back()->AjouterElement(std::move(valeur));
    }
    return v;
  }
  bool Scalaire(std::unique_ptr<TJSONValue> valeur) { return Placer(std::move(valeur)) != nullptr; }
  // The container is attached at its opening and filled in place afterwards, so closing it only
  // has to pop the stack.
  bool Ouvrir(std::unique_ptr<TJSONValue> conteneur) {
    if (FPile.size() >= kProfondeurMax) return false;
    FPile.push_back(Placer(std::move(conteneur)));
    return true;
  }
  bool Fermer() {
    FPile.pop_back();
    return true;
  }

  std::vector<TJSONValue*> FPile;
  String FCle;
};

// ---------------------------------------------------------------------------
// TJSONValue

TJSONValue::~TJSONValue() = default;

std::unique_ptr<TJSONValue> TJSONValue::Null() { return std::unique_ptr<TJSONValue>(new TJSONValue(jsNull)); }

std::unique_ptr<TJSONValue> TJSONValue::Booleen(bool valeur) {
  std::unique_ptr<TJSONValue> v(new TJSONValue(jsBooleen));
  v->FBooleen = valeur;
  return v;
}

std::unique_ptr<TJSONValue> TJSONValue::Nombre(int64_t valeur) {
  std::unique_ptr<TJSONValue> v(new TJSONValue(jsNombre));
  // Numbers are held as text whatever their origin, so reading and printing have a single form to
  // handle.
  v->FTexte = IntToStr(valeur);
  return v;
}

std::unique_ptr<TJSONValue> TJSONValue::NombreNonSigne(uint64_t valeur) {
  std::unique_ptr<TJSONValue> v(new TJSONValue(jsNombre));
  v->FTexte = UIntToStr(valeur);
  return v;
}

std::unique_ptr<TJSONValue> TJSONValue::NombreReel(double valeur) {
  if (!std::isfinite(valeur)) return Null();
  std::unique_ptr<TJSONValue> v(new TJSONValue(jsNombre));
  v->FTexte = DoubleEnTexte(valeur);
  return v;
}

std::unique_ptr<TJSONValue> TJSONValue::Texte(StringView valeur) {
  std::unique_ptr<TJSONValue> v(new TJSONValue(jsTexte));
  v->FTexte = String(valeur);
  return v;
}

std::unique_ptr<TJSONValue> TJSONValue::Tableau() { return std::unique_ptr<TJSONValue>(new TJSONValue(jsTableau)); }
std::unique_ptr<TJSONValue> TJSONValue::Objet() { return std::unique_ptr<TJSONValue>(new TJSONValue(jsObjet)); }

TJSONValue* TJSONValue::Element(int32_t index) const {
  if (index < 0 || index >= Taille()) return nullptr;
  return FElements[static_cast<size_t>(index)].get();
}

const String& TJSONValue::NomMembre(int32_t index) const {
  // Answered by reference, so the empty name has to outlive the call.
  static const String kVide;
  if (FType != jsObjet || index < 0 || index >= Taille()) return kVide;
  return FNoms[static_cast<size_t>(index)];
}

void TJSONValue::AjouterElement(std::unique_ptr<TJSONValue> valeur) {
  // A null value is dropped, which lets printing and cloning follow every element without a test.
  if (FType != jsTableau || !valeur) return;
  FElements.push_back(std::move(valeur));
}

TJSONValue* TJSONValue::Membre(StringView nom) const {
  if (FType != jsObjet) return nullptr;
  for (size_t i = 0; i < FNoms.size(); ++i)
    if (FNoms[i] == nom) return FElements[i].get();
  return nullptr;
}

TJSONValue* TJSONValue::AjouterMembre(StringView nom, std::unique_ptr<TJSONValue> valeur) {
  if (FType != jsObjet || !valeur) return nullptr;
  // Name and value go in together: FNoms and FElements share their indices, and a member is found
  // in one and read from the other.
  FNoms.emplace_back(nom);
  FElements.push_back(std::move(valeur));
  return FElements.back().get();
}

std::unique_ptr<TJSONValue> TJSONValue::RetirerMembre(StringView nom) {
  if (FType != jsObjet) return nullptr;
  for (size_t i = 0; i < FNoms.size(); ++i) {
    if (FNoms[i] == nom) {
      // Moved out before the erase, which would otherwise destroy the value; both vectors then
      // lose the same index to stay aligned.
      std::unique_ptr<TJSONValue> v = std::move(FElements[i]);
      FElements.erase(FElements.begin() + static_cast<std::ptrdiff_t>(i));
      FNoms.erase(FNoms.begin() + static_cast<std::ptrdiff_t>(i));
      return v;
    }
  }
  return nullptr;
}

// Deep copy: each child is cloned in turn, so the copy shares nothing with the source and may
// outlive it.
std::unique_ptr<TJSONValue> TJSONValue::Cloner() const {
  std::unique_ptr<TJSONValue> copie(new TJSONValue(FType));
  copie->FBooleen = FBooleen;
  copie->FTexte = FTexte;
  copie->FNoms = FNoms;
  copie->FElements.reserve(FElements.size());
  for (const auto& e : FElements) copie->FElements.push_back(e->Cloner());
  return copie;
}

namespace {

// Without recursion: a document nested as deep as memory allows still prints.
void Imprimer(const TJSONValue* racine, std::string& sortie) {
  struct Cadre {
    const TJSONValue* Valeur;
    int32_t Suivant;
  };
  std::vector<Cadre> pile;
  auto scalaire = [&](const TJSONValue* v) {
    switch (v->Type()) {
      case TJSONValue::jsNull: sortie += "null"; break;
      case TJSONValue::jsBooleen: sortie += v->ValeurBooleen() ? "true" : "false"; break;
      case TJSONValue::jsNombre: sortie += ToUtf8(v->Valeur()); break;
      case TJSONValue::jsTexte: EchapperJSON(sortie, ToUtf8(v->Valeur())); break;
      default: break;
    }
  };
  auto entrer = [&](const TJSONValue* v) {
    if (v->EstObjet() || v->EstTableau()) {
      sortie += v->EstObjet() ? '{' : '[';
      pile.push_back({v, 0});
    } else {
      scalaire(v);
    }
  };
  entrer(racine);
  // Each turn prints one child of the innermost container or closes it. For {"a":[1,2]}, the first
  // turn writes "a":[ and the next ones 1, then ,2, then ] and }. An empty container closes on its
  // first turn.
  while (!pile.empty()) {
    Cadre& c = pile.back();
    if (c.Suivant >= c.Valeur->Taille()) {
      sortie += c.Valeur->EstObjet() ? '}' : ']';
      pile.pop_back();
      continue;
    }
    // Advanced before entrer, so that the container resumes at the next child once this one is
    // closed.
    const int32_t i = c.Suivant++;
    if (i > 0) sortie += ',';
    if (c.Valeur->EstObjet()) {
      EchapperJSON(sortie, ToUtf8(c.Valeur->NomMembre(i)));
      sortie += ':';
    }
    entrer(c.Valeur->Element(i));  // may grow the stack: `c` is not used after
  }
}

}  // namespace

String TJSONValue::ToJSON() const {
  std::string sortie;
  Imprimer(this, sortie);
  return FromUtf8(sortie);
}

// ---------------------------------------------------------------------------
// TJSONUtilitaire

namespace {

// The object holding the last segment of the path, or null (lookup only).
const TJSONValue* Parent(const TJSONValue* objet, StringView nom, String& dernier) {
  if (!objet || !objet->EstObjet()) return nullptr;
  std::vector<String> segments = DecouperChaine(nom, u".");
  const TJSONValue* courant = objet;
  // For "a.b.c" this goes through a and b, answers the object b and sets dernier to "c"; for a
  // name without a dot it answers the starting object itself. Whether the last member exists is
  // left to the caller.
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    const TJSONValue* m = courant->Membre(segments[i]);
    if (!m || !m->EstObjet()) return nullptr;
    courant = m;
  }
  dernier = segments.back();
  return courant;
}

const TJSONValue* Trouver(const TJSONValue* objet, StringView nom) {
  String dernier;
  const TJSONValue* parent = Parent(objet, nom, dernier);
  return parent ? parent->Membre(dernier) : nullptr;
}

}  // namespace

std::unique_ptr<TJSONValue> TJSONUtilitaire::Parse(StringView AChaine) {
  const std::string utf8 = ToUtf8(AChaine);
  TConstructeurJSON constructeur;
  bool ok = false;
  try {
    // The last argument makes the parser refuse text after the document, as in "{} x".
    ok = nlohmann::json::sax_parse(utf8.begin(), utf8.end(), &constructeur, nlohmann::json::input_format_t::json,
                                   true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok || !constructeur.Racine || !constructeur.Racine->EstObjet()) return nullptr;
  return std::move(constructeur.Racine);
}

String TJSONUtilitaire::ToStr(const TJSONValue* AObjet) { return AObjet ? AObjet->ToJSON() : String(); }

// Walks to the last object of the path, then puts the value there. AValeur is moved from only at
// the last step, which is why an early return leaves it with the caller. With "a.b" on {"a":5},
// the 5 is taken out, a becomes an object and b is stored in it.
TJSONValue* TJSONUtilitaire::AddPair(TJSONValue* AObjet, StringView ANom, std::unique_ptr<TJSONValue>&& AValeur) {
  if (!AObjet || !AObjet->EstObjet() || !AValeur) return nullptr;
  const String nom = Rogner(ANom);
  if (nom.empty()) return nullptr;
  std::vector<String> segments = DecouperChaine(nom, u".");
  TJSONValue* courant = AObjet;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    TJSONValue* m = courant->Membre(segments[i]);
    if (!m || !m->EstObjet()) {
      // Removing does nothing when the member is absent, so one branch serves a missing member and
      // one of another kind; in the second case the old value is destroyed.
      courant->RetirerMembre(segments[i]);
      m = courant->AjouterMembre(segments[i], TJSONValue::Objet());
    }
    courant = m;
  }
  // The new value goes to the end of the object, even when it takes the place of an earlier
  // member, so the printed order can change.
  courant->RetirerMembre(segments.back());
  courant->AjouterMembre(segments.back(), std::move(AValeur));
  return courant;
}

TJSONValue* TJSONUtilitaire::SetString(TJSONValue* AObjet, StringView ANom, StringView AValeur) {
  return AddPair(AObjet, ANom, TJSONValue::Texte(NormaliserFinsDeLigne(AValeur, tlbsLF)));
}

TJSONValue* TJSONUtilitaire::SetCardinal(TJSONValue* AObjet, StringView ANom, uint32_t AValeur) {
  return AddPair(AObjet, ANom, TJSONValue::NombreNonSigne(AValeur));
}

TJSONValue* TJSONUtilitaire::AjouterTableau(TJSONValue* AObjet, StringView ANom,
                                            std::unique_ptr<TJSONValue>&& ATableau) {
  // Tested before AddPair, which would answer null for a missing value; here the caller gets back
  // the object it passed.
  if (!ATableau) return AObjet;
  return AddPair(AObjet, ANom, std::move(ATableau));
}

// Zero is a valid AGenre or APosition; only a negative leaves the member out. CreerObjet(2, "x",
// -1) prints as {"G":2,"L":"x"}.
std::unique_ptr<TJSONValue> TJSONUtilitaire::CreerObjet(int32_t AGenre, StringView ALibelle, int32_t APosition) {
  std::unique_ptr<TJSONValue> objet = TJSONValue::Objet();
  if (AGenre >= 0) AddPair(objet.get(), u"G", TJSONValue::Nombre(AGenre));
  if (!ALibelle.empty()) SetString(objet.get(), u"L", ALibelle);
  if (APosition >= 0) AddPair(objet.get(), u"P", TJSONValue::Nombre(APosition));
  return objet;
}

bool TJSONUtilitaire::GetObjet(const TJSONValue* AObjet, StringView ANom, TJSONValue*& AResultat) {
  const TJSONValue* m = Trouver(AObjet, ANom);
  if (!m || !m->EstObjet()) {
    AResultat = nullptr;
    return false;
  }
  AResultat = const_cast<TJSONValue*>(m);
  return true;
}

bool TJSONUtilitaire::GetStringNative(const TJSONValue* AObjet, StringView ANom, String& AValeur) {
  const TJSONValue* m = Trouver(AObjet, ANom);
  // A number keeps its text in the same field, so without the test on the kind it would read as a
  // string.
  if (!m || m->Type() != TJSONValue::jsTexte) {
    AValeur.clear();
    return false;
  }
  AValeur = m->Valeur();
  return true;
}

bool TJSONUtilitaire::GetString(const TJSONValue* AObjet, StringView ANom, String& AValeur, int32_t ATailleMax) {
  const bool trouve = GetStringNative(AObjet, ANom, AValeur);
  if (ATailleMax != 0) {
    // The cut is made in the LF form, where a line break counts as one unit; the CR LF pass at the
    // end can make the result longer than the limit. With a limit of 3, "a", CR LF, "b" shrinks to
    // 3 units, is kept whole and comes back as 4.
    AValeur = NormaliserFinsDeLigne(AValeur, tlbsLF);
    const size_t limite = ATailleMax == -1 ? kTailleParDefaut : static_cast<size_t>(std::max(ATailleMax, 0));
    if (AValeur.size() > limite) {
      size_t coupure = limite;
      // The high half of a pair does not stay alone at the end.
      if (coupure > 0 && AValeur[coupure - 1] >= 0xD800 && AValeur[coupure - 1] <= 0xDBFF) --coupure;
      AValeur.resize(coupure);
    }
  }
  AValeur = NormaliserFinsDeLigne(AValeur, tlbsCRLF);
  return trouve;
}

bool TJSONUtilitaire::GetInteger(const TJSONValue* AObjet, StringView ANom, int32_t& AValeur) {
  AValeur = 0;
  const TJSONValue* m = Trouver(AObjet, ANom);
  int64_t v;
  // The order matters: v has no value until EntierJSON succeeds, and the range is tested in 64
  // bits before the narrowing cast.
  if (!m || m->Type() != TJSONValue::jsNombre || !EntierJSON(m->Valeur(), v) || v < INT32_MIN || v > INT32_MAX)
    return false;
  AValeur = static_cast<int32_t>(v);
  return true;
}

bool TJSONUtilitaire::GetCardinal(const TJSONValue* AObjet, StringView ANom, uint32_t& AValeur) {
  AValeur = 0;
  const TJSONValue* m = Trouver(AObjet, ANom);
  // Signed 64 bits are wide enough: a number that does not fit them is outside the accepted range
  // anyway, and the conversion refuses it.
  int64_t v;
  // Beyond 32 bits the value is refused, not cut to its low bits.
  if (!m || m->Type() != TJSONValue::jsNombre || !EntierJSON(m->Valeur(), v) || v < 0 || v > 0xFFFFFFFFll)
    return false;
  AValeur = static_cast<uint32_t>(v);
  return true;
}

bool TJSONUtilitaire::GetTypeVariable(const TJSONValue* AJSONVariable, TypeHttpVariable& ATypeVariable) {
  uint32_t type;
  // The bound is tested before the cast, so the enum receives only its own values; ATypeVariable
  // is untouched on failure.
  if (!GetCardinal(AJSONVariable, u"_T", type) || type >= kNombreTypesHttpVariable) return false;
  ATypeVariable = static_cast<TypeHttpVariable>(type);
  return true;
}

TJSONValue* TJSONUtilitaire::GetValueVariable(const TJSONValue* AJSONVariable) {
  if (!AJSONVariable) return nullptr;
  return AJSONVariable->Membre(u"V");
}

bool TJSONUtilitaire::GetVariable(const TJSONValue* AObjet, StringView ANom, TypeHttpVariable AType,
                                  TJSONValue*& AJSONValue) {
  AJSONValue = nullptr;
  const TJSONValue* variable = AObjet;
  if (!ANom.empty()) {
    TJSONValue* membre;
    if (!GetObjet(AObjet, ANom, membre)) return false;
    variable = membre;
  }
  if (!variable) return false;
  TypeHttpVariable type;
  if (!GetTypeVariable(variable, type) || type != AType) return false;
  AJSONValue = GetValueVariable(variable);
  return AJSONValue != nullptr;
}

bool TJSONUtilitaire::GetVariable(const TJSONValue* AObjet, StringView ANom, TypeHttpVariable AType, String& AValeur) {
  AValeur.clear();
  TJSONValue* valeur;
  if (!GetVariable(AObjet, ANom, AType, valeur)) return false;
  if (valeur->Type() != TJSONValue::jsTexte && valeur->Type() != TJSONValue::jsNombre) return false;
  // A number comes out as its JSON text: {"_T":13,"V":1.50} read as TypeHttpDouble gives "1.50".
  AValeur = valeur->Valeur();
  return true;
}

bool TJSONUtilitaire::GetStringBrute(const TJSONValue* AObjet, StringView ANom, String& AValeur) {
  AValeur.clear();
  TJSONValue* membre;
  if (!GetObjet(AObjet, ANom, membre)) return false;
  // The answer is not passed on: an object that is no such variable gives true, with the empty
  // text that GetVariable sets first.
  GetVariable(membre, u"", TypeHttpChaineBrute, AValeur);
  return true;
}
