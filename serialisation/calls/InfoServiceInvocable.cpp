/*
 * Describes callable services as a tree: a service owns methods, a method owns parameters and
 * couplings, and a parameter refers to the serialiser that handles its values. Services, methods
 * and parameters have a full form, a generic V1 form and a trace form. Once a method's parameters
 * are read, CalculerDisposition derives the effective Modes from ModesAPriori and sets the
 * offsets, the stack size and the SSE mask. AdresseDansPile and SansParametresSortants work from
 * those results, so they need the layout to be computed first.
 */
#include "serialisation/calls/InfoServiceInvocable.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Exception.h"
#include "serialisation/calls/SerialisateursParametres.h"

// The byte is the set's own first byte, one bit per mode, and OctetDesModes is the inverse. For
// example 5 gives the two modes of bits 1 and 4, named E and R below.
TypeModesParametre ModesDepuisOctet(uint8_t octet) {
  TypeModesParametre m;
  std::memcpy(m.Bytes(), &octet, 1);
  return m;
}
uint8_t OctetDesModes(const TypeModesParametre& modes) { return modes.Bytes()[0]; }

namespace {
// Bits of the mode byte, so that CalculerDisposition can compare whole combinations at once. R32
// is only an input to that computation: it is cleared before the byte goes into Modes.
constexpr uint8_t E = 1, S = 2, R = 4, R32 = 8;

// The formatter's format class in use when a nested description is written or read.
void Ecrire(TObjetInterfacable* objet, IFormatter* f, TypeClasseFormatSerialisation format) {
  format->SerialiserObjet(objet, f);
}
void Lire(TObjetInterfacable* objet, IFormatter* f, TypeClasseFormatSerialisation format) {
  format->DeserialiserObjet(objet, f);
}

// Writes one "Mode" structure per mode present, by its enumeration name; an empty set still leaves
// the outer structure, with nothing in it.
void TracerModes(IFormatter* f, StringView nom, const TypeModesParametre& modes) {
  f->EcrireDebutStructure(nom);
  for (int v = mpEntrant; v <= mpRegles32En64; ++v)
    if (modes.Contains(static_cast<TypeModeParametre>(v))) {
      f->EcrireDebutStructure(u"Mode");
      f->EcrireString(TypeInfo<TypeModeParametre>()->NomValeur(v));
      f->EcrireFinStructure();
    }
  f->EcrireFinStructure();
}

// An absent object is accepted and gives an empty reference, so a parameter can be read without a
// serialiser; Requis raises later if one is needed. An object of another kind is refused here.
RefPtr<ISerialisateurParametre> LireSerialisateur(IFormatter* f, TypeClasseFormatSerialisation format) {
  RefPtr<IInterface> objet = f->LireObjetInterface(format);
  if (!objet) return {};
  RefPtr<ISerialisateurParametre> s = QueryRef<ISerialisateurParametre>(objet);
  if (!s) throw EIntfCastError(LoadResString(SIntfCastError));
  return s;
}
}  // namespace

// ---------------------------------------------------------------------------
// Parameters

ISerialisateurParametre& TInfoParametreServiceInvocable::Requis() const {
  // Every operation on a value or its size passes through here, so a description without a
  // serialiser fails with the parameter's name in the message.
  if (!Serialisateur) throw EInvalidOperation(u"Paramètre " + Nom + u" sans sérialisateur");
  return *Serialisateur;
}

void TInfoParametreServiceInvocable::SetSerialisateur(const RefPtr<ISerialisateurParametre>& serialisateur) {
  // The check applies only when one serialiser replaces another. Setting null is accepted and
  // drops the current one, after which a serialiser of another kind can be set.
  if (serialisateur && Serialisateur && !serialisateur->EstCompatibleAvec(Serialisateur.get()))
    throw Exception(LoadResString(SSerialisateursIncompatibles));
  Serialisateur = serialisateur;
}

TConteneurParametre* TInfoParametreServiceInvocable::CreerConteneur() { return Requis().CreerConteneur(Nom); }
// Here and in the two methods below, the caller's flag goes through Liberer first, so the
// serialiser receives the parameter's decision and not the raw argument.
void TInfoParametreServiceInvocable::LibererConteneur(TConteneurParametre* c, bool liberer) {
  Requis().LibererConteneur(c, Liberer(liberer));
}
void TInfoParametreServiceInvocable::CopierValeur(const void* source, void* destination, bool liberer) {
  Requis().CopierValeur(source, destination, Liberer(liberer));
}
void TInfoParametreServiceInvocable::FinaliserValeur(void* adresse, bool liberer) {
  Requis().FinaliserValeur(adresse, Liberer(liberer));
}
void TInfoParametreServiceInvocable::EcrireValeur(TConteneurParametre* c, IFormatter* f,
                                                  TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  Requis().EcrireValeur(c, f, classeFormat, etatSeul);
}
void TInfoParametreServiceInvocable::LireValeur(TConteneurParametre* c, IFormatter* f,
                                                TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  Requis().LireValeur(c, f, classeFormat, etatSeul);
}
void TInfoParametreServiceInvocable::EcrireValeurDirecte(TConteneurParametre* c, TEcritureDirecte& vue,
                                                         TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  Requis().EcrireValeurDirecte(c, vue, classeFormat, etatSeul);
}
void TInfoParametreServiceInvocable::LireValeurDirecte(TConteneurParametre* c, TLectureDirecte& vue,
                                                       TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  Requis().LireValeurDirecte(c, vue, classeFormat, etatSeul);
}
int32_t TInfoParametreServiceInvocable::GetTaille() { return Requis().GetTaille(); }
int32_t TInfoParametreServiceInvocable::GetTailleEnMemoire() { return TailleEnMemoireParametre(&Requis()); }
int32_t TInfoParametreServiceInvocable::GetAlignement() { return Requis().GetAlignement(); }
bool TInfoParametreServiceInvocable::EstGere() { return Requis().EstGere(); }
int32_t TInfoParametreServiceInvocable::GetNombreEmplacements() { return Requis().GetNombreEmplacements(); }

// Gives the address of the value itself in both cases: the slot's own address for a parameter
// passed by value, the pointer stored in the slot for one passed by reference.
void* TInfoParametreServiceInvocable::AdresseDansPile(void* trame) const {
  uint8_t* p = static_cast<uint8_t*>(trame) + Offset;
  if (Modes.Contains(mpParReference)) {
    void* adresse;
    // Copied bytewise, so the slot needs neither a particular alignment nor a declared pointer
    // type.
    std::memcpy(&adresse, p, sizeof adresse);
    return adresse;
  }
  return p;
}
// Counterpart of AdresseDansPile for a parameter by reference: what is stored here is what that
// method then returns. Modes is not checked, so the caller must know that the slot holds an
// address.
void TInfoParametreServiceInvocable::PlacerReference(void* trame, void* adresse) const {
  std::memcpy(static_cast<uint8_t*>(trame) + Offset, &adresse, sizeof adresse);
}

// The whole byte is compared, so a parameter that also has the by-reference bit does not qualify.
bool TInfoParametreServiceInvocable::EstEntreeSortieParValeur() const { return OctetDesModes(Modes) == (E | S); }
// The mode is tested first, so a parameter by reference answers false without needing a
// serialiser.
bool TInfoParametreServiceInvocable::EstFlottantParValeur() {
  return !Modes.Contains(mpParReference) && Requis().EstFlottant();
}
// Rounds the size up to whole 8-byte slots: 12 gives (12 + 7) / 8 * 8 = 16, and 8 stays 8.
int32_t TInfoParametreServiceInvocable::GetTailleEmpilee() {
  // Computed wide: a received type may give a size next to the integers' bound.
  return static_cast<int32_t>(std::clamp<int64_t>((static_cast<int64_t>(GetTaille()) + 7) / 8 * 8, INT32_MIN, INT32_MAX));
}
// Accepts 3, which EstTailleRegistre refuses, and refuses 8, which that one accepts.
// CalculerDisposition relies on this difference between its two by-reference cases.
bool TInfoParametreServiceInvocable::EstPetiteTaille() {
  int32_t t = GetTaille();
  return t >= 1 && t <= 4;
}
bool TInfoParametreServiceInvocable::EstTailleRegistre() {
  int32_t t = GetTaille();
  return t == 1 || t == 2 || t == 4 || t == 8;
}
// A managed value is not returned in a register even when its size is 8; it then takes a slot in
// the frame like an argument.
bool TInfoParametreServiceInvocable::RetourneDansRegistre() { return EstTailleRegistre() && !EstGere(); }

// Offset and Modes are left out because the method that reads the parameters recomputes both from
// ModesAPriori and the serialiser. The fields must stay in the order in which Deserialiser reads
// them.
void TInfoParametreServiceInvocable::Serialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireString(Nom);
  f->EcrireByte(OctetDesModes(ModesAPriori));
  f->EcrireObjetInterface(Serialisateur.get(), format);
  f->EcrireBoolean(NePasLibererLaValeur);
  f->EcrireBoolean(PlusieursParametres);
}
void TInfoParametreServiceInvocable::Deserialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireString(Nom);
  ModesAPriori = ModesDepuisOctet(f->LireByte());
  // Assigned directly, without the compatibility check of SetSerialisateur: what is read replaces
  // any earlier serialiser.
  Serialisateur = LireSerialisateur(f, format);
  NePasLibererLaValeur = f->LireBoolean();
  PlusieursParametres = f->LireBoolean();
}
void TInfoParametreServiceInvocable::SerialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireString(Nom);
  // This form counts offsets from 8 bytes further on, so 32 is written as 24. Zero, the offset of
  // a result returned in a register, stays zero instead of becoming -8.
  f->EcrireInteger(Offset == 0 ? 0 : Offset - 8);
  f->EcrireByte(OctetDesModes(Modes));
  f->EcrireObjetInterface(Serialisateur.get(), format);
  f->EcrireBoolean(NePasLibererLaValeur);
  f->EcrireBoolean(PlusieursParametres);
}
void TInfoParametreServiceInvocable::DeserialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireString(Nom);
  // The offset is read only to move past it; CalculerDisposition sets Offset afterwards.
  f->LireInteger();
  // The writer put the effective modes here, but they are taken as declared modes, from which the
  // layout is worked out again.
  ModesAPriori = ModesDepuisOctet(f->LireByte());
  Serialisateur = LireSerialisateur(f, format);
  NePasLibererLaValeur = f->LireBoolean();
  PlusieursParametres = f->LireBoolean();
}
// Differs from the generic V1 form in that the offset is written unshifted and is restored by the
// reader.
void TInfoParametreServiceInvocable::SerialiserSousParametre(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireString(Nom);
  f->EcrireInteger(Offset);
  f->EcrireByte(OctetDesModes(Modes));
  f->EcrireObjetInterface(Serialisateur.get(), format);
  f->EcrireBoolean(NePasLibererLaValeur);
  f->EcrireBoolean(PlusieursParametres);
}
void TInfoParametreServiceInvocable::DeserialiserSousParametre(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireString(Nom);
  Offset = f->LireInteger();
  ModesAPriori = ModesDepuisOctet(f->LireByte());
  Serialisateur = LireSerialisateur(f, format);
  NePasLibererLaValeur = f->LireBoolean();
  PlusieursParametres = f->LireBoolean();
}
void TInfoParametreServiceInvocable::SerialiserPourTrace(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireDebutStructure(u"Classe");
  f->EcrireString(ClasseDe<TInfoParametreServiceInvocable>()->Nom());
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"Nom");
  f->EcrireString(Nom);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"Offset");
  f->EcrireInteger(Offset);
  f->EcrireFinStructure();
  // Declared and effective modes are both traced, which shows what CalculerDisposition changed,
  // such as an input of 3 bytes turned into one by reference.
  TracerModes(f, u"ModesAPriori", ModesAPriori);
  TracerModes(f, u"Modes", Modes);
  f->EcrireDebutStructure(u"Serialisateur");
  f->EcrireObjetInterface(Serialisateur.get(), format);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"NePasLibererLaValeur");
  f->EcrireBoolean(NePasLibererLaValeur);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"PlusieursParametres");
  f->EcrireBoolean(PlusieursParametres);
  f->EcrireFinStructure();
}

// ---------------------------------------------------------------------------
// Lists and couplings

int32_t TypeListeInfoParametresServiceInvocable::CreerInfoParametres(int32_t n) {
  // The index of the first new entry is the count before the additions. Deserialiser uses it to
  // reach the description it has just created.
  int32_t premier = GetNombre();
  for (int32_t i = 0; i < n; ++i) FInfoParametres.push_back(NewObject<TInfoParametreServiceInvocable>());
  return premier;
}
// The list owns its descriptions through plain pointers, so each must be freed before the vector
// is cleared; pointers handed out earlier are dead after this.
void TypeListeInfoParametresServiceInvocable::Vider() {
  for (TInfoParametreServiceInvocable* p : FInfoParametres) p->Free();
  FInfoParametres.clear();
}
void TypeListeInfoParametresServiceInvocable::Serialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireInteger(GetNombre());
  for (TInfoParametreServiceInvocable* p : FInfoParametres) Ecrire(p, f, format);
}
void TypeListeInfoParametresServiceInvocable::Deserialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  int32_t n = f->LireInteger();
  // Tested before Vider, so a negative count leaves the previous parameters in place. A failure
  // further on leaves those read so far, including the one being read.
  if (n < 0) throw EReadError(u"Nombre de paramètres invalide");
  Vider();
  // Created as they are read: a count beyond what the message holds ends in
  // a read error, not in as many descriptions made in advance.
  for (int32_t i = 0; i < n; ++i) Lire(GetInfoParametre(CreerInfoParametres(1)), f, format);
}
void TypeListeInfoParametresServiceInvocable::SerialiserPourTrace(IFormatter* f, TypeClasseFormatSerialisation format) {
  for (TInfoParametreServiceInvocable* p : FInfoParametres) {
    f->EcrireDebutStructure(u"Parametre");
    p->SerialiserPourTrace(f, format);
    f->EcrireFinStructure();
  }
}

void TypeInfoCouplagesParametresServiceInvocable::SerialiserTout(IFormatter* f) {
  f->EcrireInteger(static_cast<int32_t>(Elements.size()));
  for (auto& c : Elements) {
    f->EcrireIntegers(c.CheminParamUtilisateur);
    f->EcrireIntegers(c.CheminParamUtilise);
  }
}
void TypeInfoCouplagesParametresServiceInvocable::DeserialiserTout(IFormatter* f) {
  int32_t n = f->LireInteger();
  if (n < 0) throw EReadError(u"Nombre de couplages invalide");
  Elements.clear();
  for (int32_t i = 0; i < n; ++i) {
    TypeInfoCouplageParametresServiceInvocable c;
    f->LireIntegers(c.CheminParamUtilisateur);
    f->LireIntegers(c.CheminParamUtilise);
    // Added only once both paths are read, so a failure midway leaves no half-filled coupling in
    // the list.
    Elements.push_back(std::move(c));
  }
}
void TypeInfoCouplagesParametresServiceInvocable::SerialiserPourTrace(IFormatter* f) {
  for (auto& c : Elements) {
    f->EcrireDebutStructure(u"InfoCouplage");
    f->EcrireDebutStructure(u"CheminParamUtilisateur");
    f->EcrireIntegers(c.CheminParamUtilisateur);
    f->EcrireFinStructure();
    f->EcrireDebutStructure(u"CheminParamUtilise");
    f->EcrireIntegers(c.CheminParamUtilise);
    f->EcrireFinStructure();
    f->EcrireFinStructure();
  }
}
// Follows the paths of each coupling and joins the two containers found. Couplings are handled in
// order, so those before an invalid path are already joined when the exception leaves.
void TypeInfoCouplagesParametresServiceInvocable::CouplerConteneurs(
    const std::vector<TConteneurParametre*>& conteneurs) const {
  auto resoudre = [&](const std::vector<int32_t>& chemin) {
    // The first index selects a top-level container, so an empty path has no meaning and is
    // refused along with an index out of range.
    if (chemin.empty() || chemin[0] < 0 || static_cast<size_t>(chemin[0]) >= conteneurs.size())
      throw ERangeError(LoadResString(SRangeError));
    TConteneurParametre* c = conteneurs[static_cast<size_t>(chemin[0])];
    // The other indexes go down one level each: the path 2, 0 means sub-container 0 of
    // conteneurs[2].
    for (size_t i = 1; i < chemin.size(); ++i) c = c->GetSousConteneurs(chemin[i]);
    return c;
  };
  for (auto& c : Elements) resoudre(c.CheminParamUtilisateur)->CouplerAvec(resoudre(c.CheminParamUtilise));
}

// ---------------------------------------------------------------------------
// Methods

bool TInfoMethodeServiceInvocable::ResultatDansRegistre() {
  // With a return value, parameter 0 describes the result. The count is tested before that entry
  // is fetched, as the list may be empty.
  return AvecValeurRetour && GetNombreParametres() > 0 && GetParametre(0)->RetourneDansRegistre();
}

// Works in three passes: effective modes, then offsets and stack size, then the SSE mask. The
// order matters, because the slot size and the mask both depend on whether a parameter ended up by
// reference. ModesAPriori is not modified, so the computation can be run again.
void TInfoMethodeServiceInvocable::CalculerDisposition() {
  for (TInfoParametreServiceInvocable* p : Parametres.FInfoParametres) {
    uint8_t m = OctetDesModes(p->ModesAPriori);
    // The size matters only to the four input-only combinations handled below; others keep their
    // modes, apart from R32.
    int32_t t = (m == E || m == (E | R) || m == (E | R32) || m == (E | R | R32)) ? p->GetTaille() : 0;
    if (m == E) {
      // Inputs of 3, 5, 6 or 7 bytes go by reference. Sizes 1, 2 and 4 stay by value, and so do
      // those of 8 and more, over several slots if needed.
      if (t < 8 && t != 1 && t != 2 && t != 4) m = E | R;
    } else if (m == (E | R)) {
      // The reverse case: a declared reference is dropped when the value has 1, 2, 4 or 8 bytes.
      if (p->EstTailleRegistre()) m = E;
    } else if (m == (E | R32)) {
      // With R32, 3 bytes also stay by value, so only 5, 6 and 7 among the positive sizes switch
      // to a reference.
      if (t < 8 && !(t >= 1 && t <= 4)) m = E | R;
    } else if (m == (E | R | R32)) {
      // With R32, a declared reference is dropped for 1 to 4 bytes only; a value of 8 bytes stays
      // by reference, unlike in the case without R32.
      if (p->EstPetiteTaille()) m = E;
    }
    p->Modes = ModesDepuisOctet(static_cast<uint8_t>(m & ~R32));
  }
  OffsetInterface = 24;
  // The first 8 bytes are the slot of the interface at offset 24, so the first parameter placed
  // comes right after it, at 32.
  TaillePile = 8;
  auto placer = [this](TInfoParametreServiceInvocable* p) {
    // Summed wide: a description received from a peer may give any size, and
    // a frame past the integers' range is no method's.
    const int64_t taille =
        p->Modes.Contains(mpParReference) ? 8 : (static_cast<int64_t>(p->GetTaille()) + 7) / 8 * 8;
    const int64_t suite = static_cast<int64_t>(TaillePile) + taille;
    // The margin of 64 leaves room for the 24 added to the offset and the 15 added in the final
    // rounding, so neither can overflow.
    if (suite > INT32_MAX - 64 || suite < INT32_MIN + 64) throw EReadError(u"Taille de pile invalide");
    // Must use TaillePile before it grows: the first parameter gets 8 + 24 = 32, and after one
    // 8-byte slot the next gets 40.
    p->Offset = TaillePile + 24;
    TaillePile = static_cast<int32_t>(suite);
  };
  int32_t debut = 0;
  if (AvecValeurRetour && GetNombreParametres() > 0) {
    TInfoParametreServiceInvocable* r = GetParametre(0);
    if (r->RetourneDansRegistre()) {
      // A result in a register takes no room in the frame. Its by-reference bit is dropped too
      // when the modes are exactly S and R, since no address is passed for it.
      r->Offset = 0;
      if (OctetDesModes(r->Modes) == (S | R)) r->Modes = ModesDepuisOctet(S);
    } else {
      placer(r);
    }
    // Parameter 0 is dealt with in either case, so the loop must not place it a second time.
    debut = 1;
  }
  for (int32_t i = debut; i < GetNombreParametres(); ++i) placer(GetParametre(i));
  // At least 32 bytes, then a multiple of 16: four 8-byte parameters make 8 + 32 = 40, rounded up
  // to 48.
  TaillePile = TaillePile < 32 ? 32 : (TaillePile + 15) / 16 * 16;

  MasqueSse = 0;
  // Bit 1 stands for the interface's position, so parameters start at bit 2 and the loop ends
  // after bit 8. A result in a register has no position and is skipped; one in the frame uses up a
  // bit.
  uint32_t b = 2;
  for (int32_t i = ResultatDansRegistre() ? 1 : 0; i < GetNombreParametres() && b <= 8; ++i) {
    TInfoParametreServiceInvocable* p = GetParametre(i);
    if (p->EstFlottantParValeur()) MasqueSse = static_cast<uint8_t>(MasqueSse | b);
    // Moves on by the slots taken, floating or not: an integer of one slot followed by a floating
    // value gives the mask 4.
    b <<= p->GetNombreEmplacements();
  }
}

void TInfoMethodeServiceInvocable::Serialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireString(Nom);
  f->EcrireBoolean(AvecValeurRetour);
  f->EcrireInteger(AutorisationsSpeciales);
  Parametres.Serialiser(f, format);
  InfoCouplages.SerialiserTout(f);
}
void TInfoMethodeServiceInvocable::Deserialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireString(Nom);
  AvecValeurRetour = f->LireBoolean();
  AutorisationsSpeciales = f->LireInteger();
  Parametres.Deserialiser(f, format);
  // Has to come after the parameters and AvecValeurRetour are read, as both decide the layout. An
  // oversized frame or a missing serialiser that is needed therefore makes the read fail here,
  // before the couplings.
  CalculerDisposition();
  InfoCouplages.DeserialiserTout(f);
}
// Couplings are not part of this form, and the boolean tells whether the result is in a register,
// not whether there is one.
void TInfoMethodeServiceInvocable::SerialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireString(Nom);
  f->EcrireInteger(TaillePile);
  f->EcrireBoolean(ResultatDansRegistre());
  f->EcrireInteger(AutorisationsSpeciales);
  f->EcrireInteger(OffsetInterface == 0 ? 0 : OffsetInterface - 8);
  Parametres.Serialiser(f, format);
}
void TInfoMethodeServiceInvocable::DeserialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireString(Nom);
  // The stack size, the register flag and the interface offset are read to keep the position in
  // the stream; CalculerDisposition supplies its own values.
  f->LireInteger();
  f->LireBoolean();
  AutorisationsSpeciales = f->LireInteger();
  f->LireInteger();
  Parametres.Deserialiser(f, format);
  // This form does not say whether the method returns a value, so a first parameter named exactly
  // "Result" is taken as the sign. It must be settled before the layout is computed.
  AvecValeurRetour = GetNombreParametres() > 0 && GetParametre(0)->Nom == u"Result";
  CalculerDisposition();
}
void TInfoMethodeServiceInvocable::SerialiserPourTrace(IFormatter* f, TypeClasseFormatSerialisation format) {
  auto champ = [f](StringView nom, auto ecrire) {
    f->EcrireDebutStructure(nom);
    ecrire();
    f->EcrireFinStructure();
  };
  champ(u"Classe", [&] { f->EcrireString(ClasseDe<TInfoMethodeServiceInvocable>()->Nom()); });
  champ(u"Nom", [&] { f->EcrireString(Nom); });
  champ(u"AvecValeurRetour", [&] { f->EcrireBoolean(AvecValeurRetour); });
  champ(u"TaillePile", [&] { f->EcrireInteger(TaillePile); });
  champ(u"AutorisationsSpeciales", [&] { f->EcrireInteger(AutorisationsSpeciales); });
  champ(u"OffsetInterface", [&] { f->EcrireInteger(OffsetInterface); });
  champ(u"MasqueSse", [&] { f->EcrireByte(MasqueSse); });
  champ(u"Parametres", [&] { Parametres.SerialiserPourTrace(f, format); });
  champ(u"InfoCouplages", [&] { InfoCouplages.SerialiserPourTrace(f); });
}

// ---------------------------------------------------------------------------
// Services

void TInfoServiceInvocable::Redimensionner(int32_t n) {
  // A negative size counts as zero. Shrinking frees methods from the end, and growing appends
  // empty ones, so the methods kept hold their index and address.
  if (n < 0) n = 0;
  while (static_cast<int32_t>(Methodes.size()) > n) {
    Methodes.back()->Free();
    Methodes.pop_back();
  }
  while (static_cast<int32_t>(Methodes.size()) < n) Methodes.push_back(NewObject<TInfoMethodeServiceInvocable>());
}

TInfoMethodeServiceInvocable* TInfoServiceInvocable::GetMethodeParNom(const String& nom) {
  // SameText ignores case, and the first match wins if two methods share a name.
  for (TInfoMethodeServiceInvocable* m : Methodes)
    if (SameText(m->Nom, nom)) return m;
  return nullptr;
}

// When strict, a parameter with the output mode is enough to answer false; otherwise one that is
// also an input is tolerated. The return value is not set apart, so it counts if its modes include
// output.
bool TInfoServiceInvocable::SansParametresSortants(bool strict) {
  for (TInfoMethodeServiceInvocable* m : Methodes)
    for (TInfoParametreServiceInvocable* p : m->Parametres.FInfoParametres)
      if (p->Modes.Contains(mpSortant) && (strict || !p->Modes.Contains(mpEntrant))) return false;
  return true;
}

void TInfoServiceInvocable::Serialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireGUID(GuidService);
  f->EcrireString(NomService);
  f->EcrireInteger(AutorisationsSpeciales);
  f->EcrireInteger(GetNombreMethodes());
  for (TInfoMethodeServiceInvocable* m : Methodes) Ecrire(m, f, format);
}
void TInfoServiceInvocable::Deserialiser(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireGUID(GuidService);
  f->LireString(NomService);
  AutorisationsSpeciales = f->LireInteger();
  int32_t n = f->LireInteger();
  // The identifier and name are already replaced at this point, but the old methods are still
  // there if the count is refused.
  if (n < 0) throw EReadError(u"Nombre de méthodes invalide");
  Redimensionner(0);
  // Created as they are read, as the parameters.
  for (int32_t i = 0; i < n; ++i) {
    // Adds exactly one method, which back() then returns for reading; those already read are
    // untouched.
    Redimensionner(i + 1);
    Lire(Methodes.back(), f, format);
  }
}
void TInfoServiceInvocable::SerialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireGUID(GuidService);
  f->EcrireString(NomService);
  f->EcrireInteger(GetNombreMethodes());
  for (TInfoMethodeServiceInvocable* m : Methodes) Ecrire(m, f, format);
}
void TInfoServiceInvocable::DeserialiserGeneriqueV1(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->LireGUID(GuidService);
  f->LireString(NomService);
  int32_t n = f->LireInteger();
  if (n < 0) throw EReadError(u"Nombre de méthodes invalide");
  Redimensionner(0);
  // Created as they are read, as the parameters.
  for (int32_t i = 0; i < n; ++i) {
    Redimensionner(i + 1);
    Lire(Methodes.back(), f, format);
  }
  // The V1 form carries no such field for the service, so a fixed value replaces whatever the
  // object held. It is set last, hence only after all methods were read.
  AutorisationsSpeciales = 256;
}
void TInfoServiceInvocable::SerialiserPourTrace(IFormatter* f, TypeClasseFormatSerialisation format) {
  f->EcrireDebutStructure(u"GuidService");
  f->EcrireGUID(GuidService);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"NomService");
  f->EcrireString(NomService);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"AutorisationsSpeciales");
  f->EcrireInteger(AutorisationsSpeciales);
  f->EcrireFinStructure();
  f->EcrireDebutStructure(u"Methodes");
  for (TInfoMethodeServiceInvocable* m : Methodes) {
    f->EcrireDebutStructure(u"Methode");
    // Goes through the format class, whereas a method traces its parameters by calling them
    // directly.
    Ecrire(m, f, format);
    f->EcrireFinStructure();
  }
  f->EcrireFinStructure();
}
