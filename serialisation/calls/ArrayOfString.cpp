/*
 * Implements an array of strings that can be kept sorted. Insertions go through InsererInterne and
 * removals through SupprimerIndice; edits that may break the order clear the sorted flag, which
 * Chercher reads to choose between a binary search and a scan. When ToujoursTrie holds, Ajouter
 * picks the position itself, while SetElement, Inserer and Deplacer silently do nothing. The
 * methods taking an ICustomParametre unwrap its string and forward to the ordinary ones.
 */
#include "serialisation/calls/ArrayOfString.h"

#include <utility>

#include "serialisation/formatters/Formateur.h"
#include "serialisation/calls/Parametres.h"

bool TIterateurArrayOfString::MoveNext() {
  // Steps first, then tests. Past the end, GetCurrent gives an empty string because GetElement
  // checks the range.
  ++FPosition;
  return FPosition < FTableau->GetNombreElements();
}

String TIterateurArrayOfString::GetCurrent() const { return FTableau->GetElement(FPosition); }

TArrayOfString::TArrayOfString(int32_t ATaille, int32_t AIncrementTaille) : TCustomArray(AIncrementTaille) {
  SetTaille(ATaille);
}

// Emptied here because, once the base destructor runs, virtual calls no longer reach this class.
TArrayOfString::~TArrayOfString() { Vider(); }

void TArrayOfString::SetNombreElements(int32_t ANombre) {
  if (ANombre < 0) throw ERangeError(SRangeError);
  // Growing adds empty strings; shrinking drops the last elements without passing through
  // ViderElement.
  FElements.resize(static_cast<size_t>(ANombre));
  if (ANombre > FTaille) FTaille = ANombre;  // never a count beyond the storage
}

void TArrayOfString::SetTaille(int32_t ATaille) {
  // A size not above the current count is ignored, so this never removes elements.
  if (ATaille > GetNombreElements()) FTaille = ATaille;
}

void TArrayOfString::ViderElement(int32_t APosition) {
  if (EnPlage(APosition)) TMethodesString::Vider(FElements[static_cast<size_t>(APosition)], LibererElements());
}

int32_t TArrayOfString::ComparerElements(int32_t APosition1, int32_t APosition2, int32_t AMode) {
  return TMethodesString::Comparer(GetElement(APosition1), GetElement(APosition2), AMode, ParamComparaison().get());
}

void TArrayOfString::SerialiserElement(int32_t APosition, IFormatter* AFormateur,
                                       TypeClasseFormatSerialisation AFormat) {
  TMethodesString::Serialiser(GetElement(APosition), AFormateur, AFormat);
}

void TArrayOfString::DeserialiserElement(int32_t APosition, IFormatter* AFormateur,
                                         TypeClasseFormatSerialisation AFormat) {
  // Read before the range test, so that the formatter consumes the element whatever the position.
  String valeur = TMethodesString::Deserialiser(AFormateur, AFormat);
  if (EnPlage(APosition)) FElements[static_cast<size_t>(APosition)] = std::move(valeur);
}

void TArrayOfString::SupprimerIndice(int32_t APosition) {
  if (!EnPlage(APosition)) return;
  // Must precede the erase, while the position still designates this element. Removal keeps the
  // order of the rest, so the sorted flag stays.
  ViderElement(APosition);
  FElements.erase(FElements.begin() + APosition);
}

bool TArrayOfString::EstElementVide(int32_t APosition) {
  return !EnPlage(APosition) || TMethodesString::EstValeurNulle(FElements[static_cast<size_t>(APosition)]);
}

TArrayOfString& TArrayOfString::Source(TCustomArray* ASource) {
  auto* source = dynamic_cast<TArrayOfString*>(ASource);
  // A null source ends here too, since the cast then gives null.
  if (!source) throw EInvalidCast(STranstypageTableauIncorrect);
  return *source;
}

void TArrayOfString::Assigner(TCustomArray* ASource) {
  // Checked first, so that a source of another class raises before this array is changed.
  TArrayOfString& source = Source(ASource);
  TCustomArray::Assigner(ASource);
  if (&source != this) FElements = source.FElements;
  FTaille = GetNombreElements();
}

void TArrayOfString::AjouterTableau(TCustomArray* ASource) {
  // A copy: adding an array to itself must not run on elements it adds.
  std::vector<String> valeurs = Source(ASource).FElements;
  for (const String& v : valeurs) Ajouter(v);
}

void TArrayOfString::RetirerTableau(TCustomArray* ASource) {
  // A copy, as an array may be removed from itself. The -1 below removes every occurrence of each
  // value, so a value repeated in the source finds nothing the second time.
  std::vector<String> valeurs = Source(ASource).FElements;
  for (const String& v : valeurs) Retirer(v, -1);
}

void TArrayOfString::Echanger(int32_t APosition1, int32_t APosition2) {
  if (APosition1 == APosition2 || !EnPlage(APosition1) || !EnPlage(APosition2)) return;
  std::swap(FElements[static_cast<size_t>(APosition1)], FElements[static_cast<size_t>(APosition2)]);
  SetTrie(false);  // a binary search must not trust the old order
}

void TArrayOfString::Deplacer(int32_t ADe, int32_t AVers) {
  // Checked before anything is removed, so that the element is never lost.
  if (ADe == AVers || ToujoursTrie() || !EnPlage(ADe) || !EnPlage(AVers)) return;
  String valeur = FElements[static_cast<size_t>(ADe)];
  SupprimerIndice(ADe);
  // AVers is the final position, counted after the removal: moving 0 to 2 in A, B, C, D leaves B,
  // C, D, then gives B, C, A, D. The last valid AVers equals the reduced count, which Inserer
  // accepts as an append.
  Inserer(valeur, AVers);
}

void TArrayOfString::LireElementDansParametre(int32_t APosition, ICustomParametre* AParametre) {
  InterfaceExigee<IParametreString>(AParametre)->SetValeur(GetElement(APosition));
}

void TArrayOfString::EcrireElementDepuisParametre(int32_t APosition, ICustomParametre* AParametre) {
  SetElement(APosition, InterfaceExigee<IParametreString>(AParametre)->GetValeur());
}

void TArrayOfString::InsererDepuisParametre(ICustomParametre* AParametre, int32_t APosition) {
  Inserer(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), APosition);
}

int32_t TArrayOfString::AjouterDepuisParametre(ICustomParametre* AParametre) {
  return Ajouter(InterfaceExigee<IParametreString>(AParametre)->GetValeur());
}

int32_t TArrayOfString::RetirerDepuisParametre(ICustomParametre* AParametre, int32_t AMaximum) {
  return Retirer(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), AMaximum);
}

bool TArrayOfString::ChercherDepuisParametre(ICustomParametre* AParametre, int32_t AMode,
                                             IInterface* AParamComparaison, int32_t& APosition, int32_t ADebut,
                                             bool AEnAvant) {
  return Chercher(InterfaceExigee<IParametreString>(AParametre)->GetValeur(), AMode, AParamComparaison, APosition,
                  ADebut, AEnAvant);
}

String TArrayOfString::GetElement(int32_t APosition) const {
  return EnPlage(APosition) ? FElements[static_cast<size_t>(APosition)] : String();
}

void TArrayOfString::SetElement(int32_t APosition, StringView AValeur) {
  if (ToujoursTrie() || !EnPlage(APosition)) return;
  if (LibererElements()) ViderElement(APosition);
  FElements[static_cast<size_t>(APosition)] = String(AValeur);
  SetTrie(false);
}

void TArrayOfString::InsererInterne(StringView AValeur, int32_t APosition) {
  // Callers must have checked the position (0 to the count) and must handle the sorted flag.
  // FTaille is only a nominal size; the vector allocates its own storage.
  if (GetNombreElements() >= FTaille) FTaille = GetNombreElements() + Croissance();
  FElements.insert(FElements.begin() + APosition, String(AValeur));
}

void TArrayOfString::Inserer(StringView AValeur, int32_t APosition) {
  if (ToujoursTrie() || APosition < 0 || APosition > GetNombreElements()) return;
  InsererInterne(AValeur, APosition);
  SetTrie(false);
}

int32_t TArrayOfString::Ajouter(StringView AValeur) {
  if (!ToujoursTrie()) {
    int32_t position = GetNombreElements();
    InsererInterne(AValeur, position);
    SetTrie(false);
    return position;
  }
  int32_t position = 0;
  // On a miss in a sorted array, the forward search leaves the position where the value belongs: D
  // in A, C, E gives 2.
  bool trouve = ChercherSelonTableau(AValeur, position, 0, true);
  // An empty array answers "not found" at position 0 (the start is out of range).
  if (GetNombreElements() == 0) position = 0;
  // A refused duplicate adds nothing, and the caller receives the position of the existing
  // element.
  if (!trouve || DoublonsAutorises()) InsererInterne(AValeur, position);
  return position;
}

int32_t TArrayOfString::Retirer(StringView AValeur, int32_t AMaximum) {
  int32_t retires = 0;
  // A negative maximum removes all matches and zero removes none. Each pass searches again from 0
  // because a removal shifts the positions.
  while (AMaximum < 0 || retires < AMaximum) {
    int32_t position = 0;
    if (!ChercherSelonTableau(AValeur, position, 0, true)) break;
    SupprimerIndice(position);
    ++retires;
  }
  return retires;
}

bool TArrayOfString::Chercher(StringView AValeur, int32_t AMode, IInterface* AParamComparaison, int32_t& APosition,
                              int32_t ADebut, bool AEnAvant) const {
  APosition = ADebut;
  int32_t nombre = GetNombreElements();
  if (ADebut < 0 || ADebut >= nombre) return false;
  String valeur(AValeur);
  auto comparer = [&](int32_t i) {
    return TMethodesString::Comparer(valeur, FElements[static_cast<size_t>(i)], AMode, AParamComparaison);
  };
  bool trouve = false;
  // The stored order only helps a search that uses the same mode and the very same parameter
  // object; any other comparison must scan.
  if (Trie() && AMode == ModeComparaison() && AParamComparaison == ParamComparaison().get()) {
    if (AEnAvant) {
      // Both bounds lie outside the range still to examine: elements from ADebut to bas are below
      // the value, those from haut on are not. A match does not stop the loop, so it ends on the
      // first one: B in A, B, B, C from 0 gives 1.
      int32_t bas = ADebut - 1, haut = nombre;
      while (haut > bas + 1) {
        int32_t milieu = bas + (haut - bas) / 2;
        int32_t c = comparer(milieu);
        if (c <= 0) {
          if (c == 0) trouve = true;
          haut = milieu;
        } else {
          bas = milieu;
        }
      }
      APosition = haut;
    } else {
      // The mirror search ends on the last match at or before ADebut: B in A, B, B, C from 3 gives
      // 2. A miss gives the last smaller element, or -1.
      int32_t bas = -1, haut = ADebut + 1;
      while (haut > bas + 1) {
        int32_t milieu = bas + (haut - bas) / 2;
        int32_t c = comparer(milieu);
        if (c < 0) {
          haut = milieu;
        } else {
          if (c == 0) trouve = true;
          bas = milieu;
        }
      }
      APosition = bas;
    }
    return trouve;
  }
  // A miss in this scan gives the count or -1, not an insertion place as in the sorted branch.
  if (AEnAvant) {
    for (int32_t i = ADebut; i < nombre; ++i)
      if (comparer(i) == 0) {
        APosition = i;
        return true;
      }
    APosition = nombre;
  } else {
    for (int32_t i = ADebut; i >= 0; --i)
      if (comparer(i) == 0) {
        APosition = i;
        return true;
      }
    APosition = -1;
  }
  return false;
}

bool TArrayOfString::ChercherSelonTableau(StringView AValeur, int32_t& APosition, int32_t ADebut,
                                          bool AEnAvant) const {
  // Passing the array's own mode and parameter is what lets a sorted array use the binary search.
  return Chercher(AValeur, ModeComparaison(), ParamComparaison().get(), APosition, ADebut, AEnAvant);
}

void RecenserArrays() {
  RecenserCustomArray();
  // Declared at start-up, so that a process can read a string array it never wrote.
  DeclarerClasseSerialisable<TArrayOfString>();
}
