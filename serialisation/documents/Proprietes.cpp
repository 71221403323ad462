/*
 * Stores, finds, removes and enumerates typed values in a tree addressed by dotted paths. An
 * access cuts the first name off the path with Decouper, finds it in the sorted level with
 * Chercher and, when names remain, hands the rest to the nested tree, so one call handles one
 * level. Ajouter, Affecter and AjouterSet first build an owned value and then give it to
 * SetValeur, which inserts it where the order requires. Reads hand out views whose buffers and
 * nested trees still belong to the tree. The sorted order of each level is what the binary search,
 * the numbered access and the enumeration all rest on.
 */
#include "serialisation/documents/Proprietes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/containers/Comparaisons.h"

namespace {

constexpr char16_t kSeparateur = u'.';

// The path cut at its first separator: the name at this level and the rest.
struct TypeCheminDecoupe {
  // Both views point into the caller's path, so cutting copies nothing; they are valid only while
  // that path lives.
  StringView Nom;
  StringView Reste;
  bool AReste = false;
};

// The first separator of the path, found by memchr on its byte: the paths are
// cut at every access, and a loop over the units costs more than the search.
size_t PositionSeparateur(StringView path) {
  // The search runs over bytes while the answer is in units. For "A.B" the byte is found at offset
  // 2, which gives unit 1.
  const char* debut = reinterpret_cast<const char*>(path.data());
  const char* fin = debut + path.size() * sizeof(char16_t);
  for (const char* p = debut; p < fin; ++p) {
    p = static_cast<const char*>(std::memchr(p, static_cast<char>(kSeparateur), static_cast<size_t>(fin - p)));
    if (!p) break;
    // The byte may be half of another unit: only a whole separator counts.
    const size_t i = static_cast<size_t>(p - debut) / sizeof(char16_t);
    // A unit such as U+2E41 also contains the byte 2E, so the unit itself is compared; on a
    // mismatch the search goes on from the next byte.
    if (path[i] == kSeparateur) return i;
  }
  return StringView::npos;
}

// Cuts one level only: "A.B.C" gives the name "A" and the rest "B.C", which the nested tree cuts
// in its turn. A path without separator, the empty one included, is a name in itself.
TypeCheminDecoupe Decouper(StringView path) {
  TypeCheminDecoupe d;
  size_t p = PositionSeparateur(path);
  if (p == StringView::npos) {
    d.Nom = path;
    return d;
  }
  // A leading separator would give an empty name. "A..B" is caught here too, one level down, when
  // the rest ".B" is cut.
  if (p == 0)
    throw EExceptionProprietePathInvalide(SProprieteSeparateurMalPlace, String(1, kSeparateur), String(path));
  d.Nom = path.substr(0, p);
  d.Reste = path.substr(p + 1);
  // "A." names A itself.
  d.AReste = !d.Reste.empty();
  return d;
}

int32_t Num(TProprietes::TypeTypeProp t) { return static_cast<int32_t>(t); }

// Answers null for an empty or missing source, so callers test the result to decide whether to
// keep the size or set it to 0. The copy is allocated with new[], to match the delete[] in
// Finaliser.
uint8_t* CopieOctets(const uint8_t* source, int32_t taille) {
  if (taille <= 0 || source == nullptr) return nullptr;
  auto* copie = new uint8_t[static_cast<size_t>(taille)];
  std::memcpy(copie, source, static_cast<size_t>(taille));
  return copie;
}

}  // namespace

// ---------------------------------------------------------------------------
// TypeValeurProp

void TProprietes::TypeValeurProp::VerifierType(TypeTypeProp attendu) const {
  // The kinds must match exactly, with no widening: a Cardinal read as an Int64 raises. The
  // message takes the expected kind first, then the one found.
  if (TypeProp != attendu) throw EExceptionProprieteTypeMismatch(SProprieteTypeMismatch, Num(attendu), Num(TypeProp));
}

int32_t TProprietes::TypeValeurProp::AsInteger() const {
  VerifierType(tvInteger);
  return VInteger;
}
uint32_t TProprietes::TypeValeurProp::AsCardinal() const {
  VerifierType(tvCardinal);
  return VCardinal;
}
int64_t TProprietes::TypeValeurProp::AsInt64() const {
  VerifierType(tvInt64);
  return VInt64;
}
double TProprietes::TypeValeurProp::AsDouble() const {
  VerifierType(tvDouble);
  return VDouble;
}
TDateTime TProprietes::TypeValeurProp::AsTDateTime() const {
  VerifierType(tvTDateTime);
  return VTDateTime;
}
String TProprietes::TypeValeurProp::AsString() const {
  VerifierType(tvString);
  // Texts are held as UTF-8, so each call decodes a new String.
  return FromUtf8(VString);
}
bool TProprietes::TypeValeurProp::AsBoolean() const {
  VerifierType(tvBoolean);
  return VBoolean;
}
TProprietes::TypeByteSet TProprietes::TypeValeurProp::AsSet() const {
  VerifierType(tvSet);
  return VSet;
}
TProprietes* TProprietes::TypeValeurProp::AsProprietes() const {
  VerifierType(tvProprietes);
  // The tree is not copied: the pointer still belongs to whoever owns the value.
  return VProprietes;
}

// Does not look at SeraFinalise, so it must be called only by the holder of the content, never on
// a view. The pointers are cleared, which makes a second call on the same record harmless; another
// copy of the record would still hold the freed pointer.
void TProprietes::TypeValeurProp::Finaliser() {
  switch (TypeProp) {
    case tvProprietes:
      delete VProprietes;
      VProprietes = nullptr;
      break;
    case tvBlob:
      delete[] VBuffer;
      VBuffer = nullptr;
      VTaille = 0;
      break;
    default:
      break;
  }
}

bool operator==(const TProprietes::TypeValeurProp& a, const TProprietes::TypeValeurProp& b) {
  using P = TProprietes;
  if (a.TypeProp != b.TypeProp) return false;
  switch (a.TypeProp) {
    case P::tvInteger:
      return a.VInteger == b.VInteger;
    case P::tvCardinal:
      return a.VCardinal == b.VCardinal;
    case P::tvBoolean:
      return a.VBoolean == b.VBoolean;
    case P::tvInt64:
      return a.VInt64 == b.VInt64;
    case P::tvProprietes:
      // Two trees with the same content but at different addresses are unequal, so a clone differs
      // from its source.
      return a.VProprietes == b.VProprietes;
    case P::tvDouble: {
      // The tolerance grows with the smaller magnitude but never falls below 1e-12. Around 1000 it
      // is 1e-9, so 1000 and 1000.0000000005 are equal; around 0 it stays 1e-12. Equality is
      // therefore not transitive.
      double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a.VDouble), std::fabs(b.VDouble)));
      return std::fabs(a.VDouble - b.VDouble) <= tolerance;
    }
    case P::tvTDateTime:
      return a.VTDateTime.Value == b.VTDateTime.Value;
    case P::tvString:
      return a.VString == b.VString;
    case P::tvSet:
      return a.VSet == b.VSet;
    case P::tvBlob:
      // The size test comes first, so that memcmp is not called on empty blobs, whose buffers may
      // be null.
      return a.VTaille == b.VTaille &&
             (a.VTaille <= 0 || std::memcmp(a.VBuffer, b.VBuffer, static_cast<size_t>(a.VTaille)) == 0);
  }
  return false;
}

// ---------------------------------------------------------------------------
// TValeurProp

TProprietes::TValeurProp::TValeurProp(const TypeValeurProp& valeur) : FValeur(valeur) {
  if (valeur.SeraFinalise) {
    // A view: what it refers to stays its owner's, so take private copies.
    if (valeur.TypeProp == tvBlob) {
      FValeur.VBuffer = CopieOctets(valeur.VBuffer, valeur.VTaille);
      FValeur.VTaille = FValeur.VBuffer ? valeur.VTaille : 0;
    } else if (valeur.TypeProp == tvProprietes) {
      // A null tree becomes an empty one, here and in the branch below, because the path methods
      // follow VProprietes without testing it.
      FValeur.VProprietes = valeur.VProprietes ? valeur.VProprietes->Cloner().release() : new TProprietes();
    }
  } else if (valeur.TypeProp == tvProprietes && FValeur.VProprietes == nullptr) {
    FValeur.VProprietes = new TProprietes();
  }
  // From here on this object owns the content, and the records copied out of Valeur() are marked
  // as views.
  FValeur.SeraFinalise = true;
}

std::unique_ptr<TProprietes::TValeurProp> TProprietes::TValeurProp::CreateSet(int32_t taille, const void* set) {
  // The default constructor is private and out of reach of std::make_unique, hence the direct new.
  std::unique_ptr<TValeurProp> v(new TValeurProp());
  v->FValeur.TypeProp = tvSet;
  v->FValeur.SeraFinalise = true;
  // A size of 40 copies 32 bytes and a negative one copies none; members beyond the bytes given
  // stay absent.
  int32_t n = std::clamp<int32_t>(taille, 0, TailleSet);
  if (n > 0 && set) std::memcpy(v->FValeur.VSet.Bytes(), set, static_cast<size_t>(n));
  return v;
}

std::unique_ptr<TProprietes::TValeurProp> TProprietes::TValeurProp::CreateBlob(const void* buffer, int32_t taille) {
  std::unique_ptr<TValeurProp> v = CreateBlobVide();
  v->FValeur.VBuffer = CopieOctets(static_cast<const uint8_t*>(buffer), taille);
  // A null buffer or a size of 0 or less gives an empty blob with size 0, so the size never
  // promises bytes that are not there.
  v->FValeur.VTaille = v->FValeur.VBuffer ? taille : 0;
  return v;
}

std::unique_ptr<TProprietes::TValeurProp> TProprietes::TValeurProp::CreateBlobVide() {
  std::unique_ptr<TValeurProp> v(new TValeurProp());
  v->FValeur.TypeProp = tvBlob;
  v->FValeur.SeraFinalise = true;
  return v;
}

TProprietes::TValeurProp::~TValeurProp() { FValeur.Finaliser(); }

// ---------------------------------------------------------------------------
// TProprietes

TProprietes::TProprietes() = default;

// The values free themselves through their owner pointers; a nested tree is deleted by its value's
// Finaliser, which brings the call back here one level down.
TProprietes::~TProprietes() { Vider(); }

void TProprietes::Vider() {
  // Taken out first, so that the tree is consistent while values are freed.
  std::vector<TypeEntree> anciens;
  anciens.swap(FProps);
}

std::unique_ptr<TProprietes> TProprietes::Cloner() const {
  auto copie = std::make_unique<TProprietes>();
  copie->FProps.reserve(FProps.size());
  // The source is already sorted, so appending in the same order keeps the copy sorted without any
  // search. Valeur() is a view, so the TValeurProp constructor copies blobs and calls Cloner again
  // for nested trees.
  for (const TypeEntree& e : FProps)
    copie->FProps.push_back(TypeEntree{e.Nom, std::make_unique<TValeurProp>(e.Valeur->Valeur())});
  return copie;
}

// A remembered position is tried first, then a binary search for the first name that is not before
// `nom`. With A, C, E and the name D, the middle C is before, then E is after, and the answer is
// 2: where D must be inserted.
size_t TProprietes::Chercher(StringView nom, bool& trouve) const {
  // A name asked for again (a column's group holds several values) is taken
  // where it was last found, without the collation.
  const size_t dernier = FDernierTrouve.load(std::memory_order_relaxed);
  // (An empty view may have no data: memcmp is not given it.)
  if (dernier < FProps.size() && FProps[dernier].Nom.size() == nom.size() &&
      (nom.empty() || std::memcmp(FProps[dernier].Nom.data(), nom.data(), nom.size() * sizeof(char16_t)) == 0)) {
    // Only an identical spelling gets here; the same name in another case goes through the search.
    // A position made stale by an insertion or a removal fails the size or name test above.
    trouve = true;
    return dernier;
  }
  size_t bas = 0, haut = FProps.size();
  trouve = false;
  while (bas < haut) {
    size_t milieu = (bas + haut) / 2;
    int32_t ordre;
    ComparerChaines(FProps[milieu].Nom, nom, ordre);
    if (ordre < 0) {
      bas = milieu + 1;
    } else {
      // The search goes on after a match, so that `bas` ends on the matching entry itself.
      if (ordre == 0) trouve = true;
      haut = milieu;
    }
  }
  // Relaxed order is enough, since the index is the only thing passed on and it is checked against
  // FProps before use.
  if (trouve) FDernierTrouve.store(bas, std::memory_order_relaxed);
  return bas;
}

// Walks down the path, creating the missing trees, and stores at the last name. On an empty tree
// "A.B.C" creates A here, then B inside it, then puts C in B. `modifiable` concerns only the last
// name: adding "A.C" after "A.B" is no duplicate.
void TProprietes::SetValeur(StringView path, std::unique_ptr<TValeurProp> valeur, bool modifiable) {
  // `valeur` is freed by its owner pointer whenever the store fails.
  TypeCheminDecoupe d = Decouper(path);
  bool trouve;
  size_t pos = Chercher(d.Nom, trouve);
  if (!d.AReste) {
    if (trouve) {
      if (!modifiable) throw EListError(SListeChainesDoublons);
      // Only the value changes, so the entry keeps the spelling of its first store. When the old
      // value is a tree, all of its content goes with it.
      std::unique_ptr<TValeurProp> ancien = std::move(FProps[pos].Valeur);
      FProps[pos].Valeur = std::move(valeur);
      return;  // the old value goes with `ancien`
    }
    // `pos` is the insertion point given by Chercher; inserting anywhere else would break the
    // order that the search needs.
    FProps.insert(FProps.begin() + static_cast<std::ptrdiff_t>(pos), TypeEntree{String(d.Nom), std::move(valeur)});
    return;
  }
  TProprietes* fils;
  if (trouve) {
    const TypeValeurProp& v = FProps[pos].Valeur->Valeur();
    if (v.TypeProp != tvProprietes)
      throw EExceptionProprietePathInvalide(SProprietePathInvalideEcriture, Num(v.TypeProp), Num(tvProprietes));
    fils = v.VProprietes;
  } else {
    auto nouveau = std::make_unique<TValeurProp>(TypeValeurProp(new TProprietes()));
    // The nested tree has its own allocation, so this pointer stays good when `nouveau` is moved
    // and when the vector reallocates.
    fils = nouveau->Valeur().VProprietes;
    FProps.insert(FProps.begin() + static_cast<std::ptrdiff_t>(pos), TypeEntree{String(d.Nom), std::move(nouveau)});
  }
  fils->SetValeur(d.Reste, std::move(valeur), modifiable);
}

// Turns a record into an owned value. If that fails, a record that carries its content is released
// here, as nobody else would free it; a view is left to its owner.
std::unique_ptr<TProprietes::TValeurProp> TProprietes::NouvelleValeur(TypeValeurProp valeur) const {
  try {
    return std::make_unique<TValeurProp>(valeur);
  } catch (...) {
    if (!valeur.SeraFinalise) valeur.Finaliser();
    throw;
  }
}

void TProprietes::Ajouter(StringView path, TypeValeurProp valeur) {
  // The content of a carrying record is consumed whether the store succeeds or fails, so the
  // caller must not call Finaliser afterwards.
  SetValeur(path, NouvelleValeur(std::move(valeur)), false);
}

void TProprietes::Affecter(StringView path, TypeValeurProp valeur) {
  // The new value is complete before SetValeur touches the tree, so a view taken from the very
  // value being replaced can be passed.
  SetValeur(path, NouvelleValeur(std::move(valeur)), true);
}

void TProprietes::AjouterSet(StringView path, const void* set, int32_t taille) {
  SetValeur(path, TValeurProp::CreateSet(taille, set), false);
}

const TProprietes::TValeurProp* TProprietes::Trouver(StringView path) const {
  TypeCheminDecoupe d = Decouper(path);
  bool trouve;
  size_t pos = Chercher(d.Nom, trouve);
  if (!trouve) return nullptr;
  const TValeurProp* v = FProps[pos].Valeur.get();
  if (!d.AReste) return v;
  // A path that goes on below a plain value is an error here, unlike in ValeurEn: with A an
  // Integer, "A.B" raises instead of answering null.
  if (v->Valeur().TypeProp != tvProprietes)
    throw EExceptionProprietePathInvalide(SProprietePathInvalideLecture, Num(v->Valeur().TypeProp), Num(tvProprietes));
  return v->Valeur().VProprietes->Trouver(d.Reste);
}

TProprietes::TypeValeurProp TProprietes::GetAvecException(StringView path) const {
  const TValeurProp* v = Trouver(path);
  if (!v) throw EExceptionProprieteInexistante(SProprieteNonTrouvee, String(path));
  // The record is copied, its text included, but a nested tree or blob buffer is still the tree's:
  // do not call Finaliser on it.
  return v->Valeur();
}

int32_t TProprietes::Get(StringView path, int32_t defaut) const {
  const TValeurProp* v = Trouver(path);
  // The default covers a missing path only; a value of another kind, even a Cardinal, raises.
  return v ? v->Valeur().AsInteger() : defaut;
}

bool TProprietes::Get(StringView path, bool defaut) const {
  const TValeurProp* v = Trouver(path);
  return v ? v->Valeur().AsBoolean() : defaut;
}

// When the path is missing `set` is left untouched.
bool TProprietes::GetSet(StringView path, void* set, int32_t taille) const {
  const TValeurProp* v = Trouver(path);
  if (!v) return false;
  // Only a set holds set bytes: any other kind would hand out unrelated memory.
  v->Valeur().VerifierType(tvSet);
  // With 4 bytes the caller gets the members 0 to 31. Asked for more than 32, only 32 are written
  // and the rest of the buffer keeps its content.
  int32_t n = std::clamp<int32_t>(taille, 0, TailleSet);
  if (n > 0) std::memcpy(set, v->Valeur().VSet.Bytes(), static_cast<size_t>(n));
  return true;
}

template <class T, class Lecture>
void TProprietes::LierValeur(StringView path, T& valeur, TypeSensLiaison sens, Lecture lire) {
  if (sens == sLire) {
    if (const TValeurProp* v = Trouver(path)) valeur = lire(v->Valeur());
  } else if (sens == sEcrire) {
    Ajouter(path, TypeValeurProp(valeur));
  }
}

// In each overload the kind follows the variable's type. Changing a variable from int32_t to
// int64_t makes trees saved earlier raise a type mismatch on reading.
void TProprietes::Lier(StringView path, int32_t& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsInteger(); });
}
void TProprietes::Lier(StringView path, uint32_t& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsCardinal(); });
}
void TProprietes::Lier(StringView path, int64_t& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsInt64(); });
}
void TProprietes::Lier(StringView path, double& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsDouble(); });
}
void TProprietes::Lier(StringView path, TDateTime& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsTDateTime(); });
}
void TProprietes::Lier(StringView path, String& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsString(); });
}
void TProprietes::Lier(StringView path, bool& valeur, TypeSensLiaison sens) {
  LierValeur(path, valeur, sens, [](const TypeValeurProp& v) { return v.AsBoolean(); });
}

// Reading keeps the low byte: a stored 257 comes back as 1.
void TProprietes::LierEnum(StringView path, uint8_t& valeur, TypeSensLiaison sens) {
  if (sens == sLire) {
    const TValeurProp* v = Trouver(path);
    // Stored as an Integer: any other kind is a mismatch, not bytes to reinterpret.
    if (v) valeur = static_cast<uint8_t>(v->Valeur().AsInteger() & 0xFF);
  } else if (sens == sEcrire) {
    Ajouter(path, TypeValeurProp(static_cast<int32_t>(valeur)));
  }
}

void TProprietes::LierSet(StringView path, void* set, int32_t taille, TypeSensLiaison sens) {
  if (sens == sLire)
    GetSet(path, set, taille);
  else if (sens == sEcrire)
    AjouterSet(path, set, taille);
}

// A nested tree counts as a value: once "A.B" is stored, "A" exists too.
bool TProprietes::ProprieteExiste(StringView path) const { return ValeurEn(path) != nullptr; }

const TProprietes::TypeValeurProp* TProprietes::ValeurEn(StringView path) const {
  TypeCheminDecoupe d = Decouper(path);
  bool trouve;
  size_t pos = Chercher(d.Nom, trouve);
  if (!trouve) return nullptr;
  const TypeValeurProp& v = FProps[pos].Valeur->Valeur();
  if (!d.AReste) return &v;
  // Going on below a value that is not a tree answers null.
  return v.TypeProp == tvProprietes ? v.VProprietes->ValeurEn(d.Reste) : nullptr;
}

bool TProprietes::Supprimer(StringView path, bool supprimerPropsVide) {
  TypeCheminDecoupe d = Decouper(path);
  bool trouve;
  size_t pos = Chercher(d.Nom, trouve);
  if (!trouve) return false;
  if (!d.AReste) {
    // The value is taken out first, so it is freed only after its entry has left the list.
    std::unique_ptr<TValeurProp> ancien = std::move(FProps[pos].Valeur);
    FProps.erase(FProps.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
  }
  const TypeValeurProp& v = FProps[pos].Valeur->Valeur();
  if (v.TypeProp != tvProprietes) return false;
  bool supprime = v.VProprietes->Supprimer(d.Reste, supprimerPropsVide);
  // The test is made at each level on the way back, so removing "A.B.C" can take B and then A.
  // Nothing is pruned when nothing was removed, even if the nested tree was already empty.
  if (supprime && supprimerPropsVide && v.VProprietes->NbProprietes() == 0) {
    std::unique_ptr<TValeurProp> ancien = std::move(FProps[pos].Valeur);
    FProps.erase(FProps.begin() + static_cast<std::ptrdiff_t>(pos));
  }
  return supprime;
}

void TProprietes::GetPropNumero(int32_t numero, String& nom, TypeValeurProp& valeur) const {
  // The two ends raise different errors: a negative index the list error, an index at or past the
  // count the missing property error.
  if (numero < 0) throw EListError(SListeIndexHorsLimites, numero);
  if (numero >= NbProprietes()) throw EExceptionProprieteInexistante(SProprieteIndexHorsLimites, numero);
  const TypeEntree& e = FProps[static_cast<size_t>(numero)];
  nom = e.Nom;
  valeur = e.Valeur->Valeur();
}

std::unique_ptr<TProprietes::TEnumerateurProprietes> TProprietes::GetEnumerator() const {
  return std::make_unique<TEnumerateurProprietes>(this);
}

// ---------------------------------------------------------------------------
// Enumeration

TProprietes::TEnumerateurProprietes::TEnumerateurProprietes(const TProprietes* props, String prefixe)
    : Props(props), Prefixe(std::move(prefixe)) {}

// While Fils is walking a nested tree, Indice stays on that tree's entry. With A=1, B={C=2} and an
// empty D, the calls stop on "A", then on "B.C", then answer false, and go on answering false.
bool TProprietes::TEnumerateurProprietes::MoveNext() {
  if (Fils) {
    if (Fils->MoveNext()) return true;
    Fils.reset();
  }
  while (Indice < Props->NbProprietes() - 1) {
    ++Indice;
    const TypeEntree& e = Props->FProps[static_cast<size_t>(Indice)];
    const TypeValeurProp& v = e.Valeur->Valeur();
    if (v.TypeProp != tvProprietes) return true;
    String prefixe = Prefixe.empty() ? e.Nom : Prefixe + kSeparateur + e.Nom;
    Fils = std::make_unique<TEnumerateurProprietes>(v.VProprietes, std::move(prefixe));
    if (Fils->MoveNext()) return true;
    Fils.reset();  // an empty nested tree yields nothing
  }
  return false;
}

// Valid only after MoveNext has answered true: Indice starts at -1. The innermost enumerator
// builds the path, as its prefix already holds the names above it.
TProprietes::TypeCoupleEnumere TProprietes::TEnumerateurProprietes::GetCurrent() const {
  if (Fils) return Fils->GetCurrent();
  const TypeEntree& e = Props->FProps[static_cast<size_t>(Indice)];
  TypeCoupleEnumere c;
  c.PathProp = Prefixe.empty() ? e.Nom : Prefixe + kSeparateur + e.Nom;
  c.ValeurProp = e.Valeur->Valeur();
  return c;
}

TProprietes::iterator::iterator(const TProprietes* props) : FEnum(std::make_shared<TEnumerateurProprietes>(props)) {
  // Steps onto the first value at once; on a tree without values this empties FEnum, which makes
  // the iterator equal to end().
  ++*this;
}

// Copies of an iterator share one enumerator, so advancing one moves the walk for the others: it
// is good for a single pass.
TProprietes::iterator& TProprietes::iterator::operator++() {
  if (FEnum && FEnum->MoveNext())
    FCourant = FEnum->GetCurrent();
  else
    FEnum.reset();
  return *this;
}
