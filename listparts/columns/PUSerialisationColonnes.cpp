/*
 * Stores a list's column settings as paths in a property tree and moves that tree to and from the
 * user's personalisation stream. Setters write a group and key path, and getters read it back,
 * with false meaning that nothing usable is stored. Questions about sorting, rank and visibility
 * have no index: they walk the top-level groups and cut the prefix off to get column names.
 * TPUSerialisationColonnes holds one reference-counted store, empties or streams its tree, and
 * hands that same store to whoever asks for the interface.
 */
#include "listparts/columns/PUSerialisationColonnes.h"

#include <algorithm>
#include <cmath>

#include "serialisation/documents/SauvegardeurTLV.h"

namespace {

// The same text as the class's own kPrefixeGroupe: group names are built with that one and
// recognised here with this one, so the two change together. kLongueurPrefixe is its length and
// also the offset where the column name starts.
constexpr const char16_t* kPrefixeGroupe = u"Colonne_";
constexpr size_t kLongueurPrefixe = 8;
// The nature of a personalisation kept in the user's file.
constexpr uint8_t kNaturePersistanceFichier = 0;

// Folds only a to z: "COLONNE_Nom" matches when case is ignored and fails otherwise. The length
// test comes first because the loop reads eight characters.
bool CommencePar(const String& ANom, bool AIgnorerCasse) {
  if (ANom.size() < kLongueurPrefixe) return false;
  for (size_t i = 0; i < kLongueurPrefixe; ++i) {
    char16_t a = ANom[i], b = kPrefixeGroupe[i];
    if (AIgnorerCasse) {
      if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
      if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// ---- The tree

std::vector<String> TImplPersistanceColonnes::NomsHautNiveau() const {
  // Returns copies of the names, so a caller may remove groups while it walks the result, as
  // SetTri does.
  std::vector<String> noms;
  for (int32_t i = 0; i < FProprietes->NbProprietes(); ++i) {
    String nom;
    TProprietes::TypeValeurProp valeur;
    FProprietes->GetPropNumero(i, nom, valeur);
    // Only groups hold column keys: a list-wide value is no column.
    if (valeur.TypeProp == TProprietes::tvProprietes) noms.push_back(std::move(nom));
  }
  return noms;
}

String TImplPersistanceColonnes::GroupeDuTri(int32_t ANumeroTri) const {
  for (const String& groupe : NomsHautNiveau())
    if (FProprietes->Get(groupe + u".Tri", int32_t{0}) == ANumeroTri) return groupe;
  return String();
}

void TImplPersistanceColonnes::SetDPIMemorise(int32_t ADPI) { FProprietes->Affecter(u"DPIMemorise", ADPI); }

bool TImplPersistanceColonnes::ColonneExiste(const String& ANom) {
  return FProprietes->ProprieteExiste(NomGroupe(ANom));
}

// Scales a width from the density it was stored at to the one asked for and drops the fraction:
// 101 stored at 96 DPI and asked at 120 gives 126.25, so 126. The stored density must not be zero;
// GetTailleEnPX checks that before calling.
int32_t TImplPersistanceColonnes::ConvertirTaille(double AValeur, int32_t ADPI, int32_t ADPIMemorise) {
  // The lower bound test is negated so that a NaN, for which >= is false, returns there and never
  // reaches the cast.
  const double r = std::trunc(AValeur * ADPI / ADPIMemorise);
  // A width beyond the integer range (a crafted file) is held at its bound.
  if (!(r >= INT32_MIN)) return INT32_MIN;
  if (r > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(r);
}

bool TImplPersistanceColonnes::GetTailleEnPX(const String& ANom, int32_t& ALargeur, int32_t ADPI) {
  ALargeur = 0;
  const TProprietes::TypeValeurProp* taille = FProprietes->ValeurEn(Cle(ANom, u"TailleEnPX"));
  const TProprietes::TypeValeurProp* dpi = FProprietes->ValeurEn(u"DPIMemorise");
  // Pixels mean nothing without their density, so both values must be stored and both densities
  // positive; otherwise the width stays 0.
  if (!taille || !dpi) return false;
  const int32_t memorise = dpi->AsInteger();
  if (memorise <= 0 || ADPI <= 0) return false;
  ALargeur = ConvertirTaille(taille->AsInteger(), ADPI, memorise);
  return true;
}

bool TImplPersistanceColonnes::GetTailleEnMM(const String& ANom, int32_t& ALargeurMM) {
  ALargeurMM = 0;
  const TProprietes::TypeValeurProp* taille = FProprietes->ValeurEn(Cle(ANom, u"TailleEnMM"));
  if (!taille) return false;
  ALargeurMM = taille->AsInteger();
  return true;
}

namespace {

// Leaves AValeur untouched when the key is absent, so a caller can load its default first. The key
// view may point into the temporary made by Cle, which lives only until the end of the calling
// expression, and must not be kept.
template <class T>
bool LireSiPresentColonnes(TProprietes& AProps, StringView ACle, T& AValeur) {
  const TProprietes::TypeValeurProp* valeur = AProps.ValeurEn(ACle);
  if (!valeur) return false;
  AValeur = static_cast<T>(*valeur);
  return true;
}

}  // namespace

bool TImplPersistanceColonnes::GetDisponible(const String& ANom, bool& ADisponible) {
  return LireSiPresentColonnes(*FProprietes, Cle(ANom, u"Disponible"), ADisponible);
}

bool TImplPersistanceColonnes::GetEditable(const String& ANom, bool& AEditable) {
  return LireSiPresentColonnes(*FProprietes, Cle(ANom, u"Editable"), AEditable);
}

bool TImplPersistanceColonnes::GetRang(const String& ANom, int32_t& ARang) {
  return LireSiPresentColonnes(*FProprietes, Cle(ANom, u"Rang"), ARang);
}

bool TImplPersistanceColonnes::GetVisible(const String& ANom, bool& AVisible) {
  return LireSiPresentColonnes(*FProprietes, Cle(ANom, u"Visible"), AVisible);
}

bool TImplPersistanceColonnes::GetVisibleMemorise(const String& ANom, bool& AVisible) {
  AVisible = false;
  return GetVisible(ANom, AVisible);
}

bool TImplPersistanceColonnes::GetTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) {
  AAvecSens = false;
  // -1 stands for an absent number, and ANumeroTri then keeps the caller's value.
  const int32_t tri = FProprietes->Get(Cle(ANom, u"Tri"), int32_t{-1});
  if (tri == -1) return false;
  ANumeroTri = tri;
  const int32_t sens = FProprietes->Get(Cle(ANom, u"SensTri"), int32_t{0});
  // A stored direction of 0 counts as none and leaves ASens alone. Otherwise the low byte is read
  // as signed: -1 is 0xFFFFFFFF in 32 bits, its low byte is 0xFF, and that gives -1 again.
  AAvecSens = sens != 0;
  if (AAvecSens) ASens = static_cast<int8_t>(static_cast<uint8_t>(sens & 0xFF));
  return true;
}

bool TImplPersistanceColonnes::GetCumul(int32_t& ACumul) {
  return LireSiPresentColonnes(*FProprietes, u"Cumul", ACumul);
}

bool TImplPersistanceColonnes::GetNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) {
  // One of the two values is enough for a true answer; the missing one then reads as 0.
  const bool existe = FProprietes->ProprieteExiste(u"NombreNiveaux") || FProprietes->ProprieteExiste(u"NiveauCourant");
  ANombreNiveaux = FProprietes->Get(u"NombreNiveaux", int32_t{0});
  ANiveauCourant = FProprietes->Get(u"NiveauCourant", int32_t{0});
  return existe;
}

void TImplPersistanceColonnes::SetRang(const String& ANom, int32_t ARang) {
  FProprietes->Affecter(Cle(ANom, u"Rang"), ARang);
}

void TImplPersistanceColonnes::SetTailleEnPX(const String& ANom, int32_t ALargeur) {
  FProprietes->Affecter(Cle(ANom, u"TailleEnPX"), ALargeur);
}

void TImplPersistanceColonnes::SetTailleEnMM(const String& ANom, int32_t ALargeurMM) {
  FProprietes->Affecter(Cle(ANom, u"TailleEnMM"), ALargeurMM);
}

void TImplPersistanceColonnes::SetVisible(const String& ANom, bool AVisible) {
  FProprietes->Affecter(Cle(ANom, u"Visible"), AVisible);
}

void TImplPersistanceColonnes::SetDisponible(const String& ANom, bool ADisponible) {
  FProprietes->Affecter(Cle(ANom, u"Disponible"), ADisponible);
}

void TImplPersistanceColonnes::SetEditable(const String& ANom, bool AEditable) {
  FProprietes->Affecter(Cle(ANom, u"Editable"), AEditable);
}

void TImplPersistanceColonnes::SetCumul(int32_t ACumul) { FProprietes->Affecter(u"Cumul", ACumul); }

void TImplPersistanceColonnes::SetNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) {
  FProprietes->Affecter(u"NombreNiveaux", ANombreNiveaux);
  FProprietes->Affecter(u"NiveauCourant", ANiveauCourant);
}

void TImplPersistanceColonnes::SetTri(const String& ANom, bool AAvecTri, int32_t ANumeroTri, bool AAvecSens,
                                         int8_t ASens) {
  if (!AAvecTri) {
    FProprietes->Supprimer(Cle(ANom, u"Tri"), true);
    FProprietes->Supprimer(Cle(ANom, u"SensTri"), true);
    return;
  }
  FProprietes->Affecter(Cle(ANom, u"Tri"), ANumeroTri);
  if (AAvecSens) FProprietes->Affecter(Cle(ANom, u"SensTri"), static_cast<int32_t>(ASens));
  // A sort number is held by one column: it leaves the one that had it.
  const String propre = NomGroupe(ANom);
  // The prefix matches in either case, and the column's own group is passed over because it has
  // just received the number. If A holds 1 and B is given 1, A loses its number and its direction.
  for (const String& groupe : NomsHautNiveau()) {
    if (!CommencePar(groupe, true) || groupe == propre) continue;
    if (FProprietes->Get(groupe + u".Tri", int32_t{0}) != ANumeroTri) continue;
    FProprietes->Supprimer(groupe + u".Tri", true);
    FProprietes->Supprimer(groupe + u".SensTri", true);
    break;
  }
}

std::vector<String> TImplPersistanceColonnes::ListeColonnesParRang() {
  std::vector<TypeRang> rangs;
  for (const String& groupe : NomsHautNiveau()) {
    if (!CommencePar(groupe, false)) continue;
    // A missing rank counts as 1 and lower ones are raised to 1. With C at 0, B without a rank and
    // A at 3, the order is B, C, A: B and C tie at 1 and the name decides.
    rangs.push_back(TypeRang{groupe.substr(kLongueurPrefixe), std::max(FProprietes->Get(groupe + u".Rang", int32_t{1}), 1)});
  }
  std::sort(rangs.begin(), rangs.end(), [](const TypeRang& a, const TypeRang& b) {
    if (a.FRang != b.FRang) return a.FRang < b.FRang;
    return a.FNom < b.FNom;  // UTF-16 code units, case counts
  });
  std::vector<String> noms;
  for (TypeRang& r : rangs) noms.push_back(std::move(r.FNom));
  return noms;
}

String TImplPersistanceColonnes::GetColonneDeTri(int32_t ANumeroTri) {
  const String groupe = GroupeDuTri(ANumeroTri);
  // "Colonne_Nom" gives "Nom"; when no group has the number, the name is empty.
  return groupe.size() > kLongueurPrefixe ? groupe.substr(kLongueurPrefixe) : String();
}

bool TImplPersistanceColonnes::GetSensDeTri(int32_t ANumeroTri, int8_t& ASens) {
  // 1 is the answer both when no group has the number and when the group found has no stored
  // direction; only the result tells the two apart.
  ASens = 1;
  for (const String& groupe : NomsHautNiveau()) {
    if (FProprietes->Get(groupe + u".Tri", int32_t{0}) != ANumeroTri) continue;
    ASens = static_cast<int8_t>(FProprietes->Get(groupe + u".SensTri", int32_t{1}));
    return true;
  }
  return false;
}

void TImplPersistanceColonnes::SupprimerColonnes(const std::vector<String>& ANoms) {
  for (const String& nom : ANoms) FProprietes->Supprimer(NomGroupe(nom), true);
}

void TImplPersistanceColonnes::SupprimerTailles(const String& ANom) {
  FProprietes->Supprimer(Cle(ANom, u"TailleEnPX"), true);
  FProprietes->Supprimer(Cle(ANom, u"TailleEnMM"), true);
}

std::vector<String> TImplPersistanceColonnes::ListeColonnesVisibles() {
  std::vector<String> noms;
  for (const String& groupe : NomsHautNiveau()) {
    const String cle = groupe + u".Visible";
    // Only an explicit true counts: a column with no stored visibility is not listed.
    if (FProprietes->ProprieteExiste(cle) && FProprietes->Get(cle, false))
      noms.push_back(groupe.size() > kLongueurPrefixe ? groupe.substr(kLongueurPrefixe) : String());
  }
  return noms;
}

// ---- The personalisation

TPUSerialisationColonnes::TPUSerialisationColonnes(const String& ANom)
    : TPersonnalisationUtilisateur(kNaturePersistanceFichier, 1, 0) {
  FImpl = NewObject<TImplPersistanceColonnes>();
  // This reference keeps the store alive. FImpl is a plain pointer to the same object and is valid
  // only as long as the reference is held.
  FPersistance = RefPtr<IPersistanceColonnes>(FImpl);
  FNom = ANom;
}

TPUSerialisationColonnes::~TPUSerialisationColonnes() {
  FImpl = nullptr;
  FPersistance = nullptr;
}

void TPUSerialisationColonnes::Initialiser() { FImpl->GetProprietes()->Vider(); }

void TPUSerialisationColonnes::Ecrire(ISourceFluxPU* AEcrivain) {
  TSauvegardeurTLV::EcrireTLV(FImpl->GetProprietes(), AEcrivain->GetFlux());
}

void TPUSerialisationColonnes::Lire(ISourceFluxPU* ALecteur) {
  TSauvegardeurTLV::LireTLV(FImpl->GetProprietes(), ALecteur->GetFlux());
}

bool TPUSerialisationColonnes::TrouverInterface(const GUID& iid, void** out) {
  if (iid == IPersistanceColonnes::IID) {
    *out = FPersistance.get();
    // The caller receives a reference of its own and has to release it, as in any COM interface
    // query.
    FPersistance->_AddRef();
    return true;
  }
  return TPersonnalisationUtilisateur::TrouverInterface(iid, out);
}

TPersonnalisationUtilisateur* TInstanciateurPUSerialisationColonnes::CreerPU(const String& ANom) {
  return NewObject<TPUSerialisationColonnes>(ANom);
}
