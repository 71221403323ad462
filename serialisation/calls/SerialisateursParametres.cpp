/*
 * Moves parameter values between memory and the wire, with one serializer class per kind of value.
 * A serializer creates a container, copies a value into it or reads one there, writes it, then
 * empties and releases it. Records and arrays do the same through sub-containers, one per member,
 * or one element and one index reused for the whole array. Sizes exist in two forms, the one
 * described to peers and the one held in memory, and the two must not be mixed. Finalising a value
 * leaves it empty but alive; destroying it ends the object, so finalising comes first.
 */
#include "serialisation/calls/SerialisateursParametres.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <typeinfo>

#include "foundation/texts/Flux.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/Formateur.h"

namespace {

// Whether `serialisateur` is exactly one of the classes C: a subclass may
// override EcrireValeur / LireValeur, and its direct forms then go through
// them. The type descriptions are compared by address (one program, one
// description per class): at worst a class would be taken for another one
// and go through its EcrireValeur / LireValeur, never the reverse.
template <class... C>
bool ValeursPropres(const TSerialisateurParametre& serialisateur) {
  // On a reference to a polymorphic object, typeid gives the dynamic class, so a subclass of one
  // of C does not match. The fold is true as soon as one address is equal.
  const std::type_info* type = &typeid(serialisateur);
  return ((type == &typeid(C)) || ...);
}

uint8_t* Octets(void* adresse) { return static_cast<uint8_t*>(adresse); }
const uint8_t* Octets(const void* adresse) { return static_cast<const uint8_t*>(adresse); }

// Rounds up to the next multiple: 5 on an alignment of 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8.
// An alignment of 1 or less changes nothing, which also keeps a zero from a description out of the
// division. Int64 leaves room for sums of Int32 sizes; TailleDecrite brings the result back to an
// Int32.
int64_t Arrondir(int64_t valeur, int64_t alignement) {
  if (alignement <= 1) return valeur;
  return (valeur + alignement - 1) / alignement * alignement;
}

// A size or an offset laid out from a description, which may come from a
// peer: beyond what an Int32 holds, the description is refused.
int32_t TailleDecrite(int64_t taille) {
  if (taille < 0 || taille > std::numeric_limits<int32_t>::max()) throw Exception(SReadError);
  return static_cast<int32_t>(taille);
}

// The named structure around the number is what gives it a label in the trace.
void EcrireEntierTrace(IFormatter* formateur, const char16_t* nom, int64_t valeur) {
  formateur->EcrireDebutStructure(nom);
  formateur->EcrireInt64(valeur);
  formateur->EcrireFinStructure();
}

// Objects held by containers follow LireObjet's ownership: one that frees
// itself at its last release carries one reference, any other is owned.
void LibererObjet(TObjetInterfacable* objet) {
  if (objet) LibererObjetLu(objet);
}

}  // namespace

// Starts the life of a value in bare storage, for the kinds that live there as C++ objects. A kind
// without ISerialisateurParametreMemoire has nothing to construct: its storage is left as it is,
// so it must already hold the empty value, zero bytes.
void InitialiserValeurParametre(ISerialisateurParametre* serialisateur, void* adresse) {
  if (RefPtr<ISerialisateurParametreMemoire> m = QueryRef<ISerialisateurParametreMemoire>(serialisateur))
    m->InitialiserValeur(adresse);
}

// Counterpart of InitialiserValeurParametre, to be called once for each value it constructed,
// after the value has been finalised.
void DetruireValeurParametre(ISerialisateurParametre* serialisateur, void* adresse) {
  if (RefPtr<ISerialisateurParametreMemoire> m = QueryRef<ISerialisateurParametreMemoire>(serialisateur))
    m->DetruireValeur(adresse);
}

// The size to use for strides and storage. The memory interface is asked first because an object
// such as a String may take another size in this process than the one described to peers; for the
// other kinds the two are the same. Without a serializer the size is 0.
int32_t TailleEnMemoireParametre(ISerialisateurParametre* serialisateur) {
  if (!serialisateur) return 0;
  if (RefPtr<ISerialisateurParametreMemoire> m = QueryRef<ISerialisateurParametreMemoire>(serialisateur))
    return m->GetTailleEnMemoire();
  return serialisateur->GetTaille();
}

TConteneurParametreRaw::TConteneurParametreRaw(const String& nom, int32_t taille)
    : TConteneurParametre(nom, nullptr) {
  // A value that fits stays inside the container, a longer one gets its own block. The block is
  // counted in 8-byte words, which aligns it on 8 and fills it with zeros: 100 bytes take (100 +
  // 7) / 8 = 13 words, that is 104 bytes.
  if (taille > static_cast<int32_t>(sizeof FCourte)) FLongue = std::make_unique<uint64_t[]>((static_cast<size_t>(taille) + 7) / 8);
  // The base class was given nullptr, since the storage is chosen only here. With the short form
  // the address points into the container itself, so a container must stay where it was created.
  AdresseValeur = FLongue ? static_cast<void*>(FLongue.get()) : static_cast<void*>(FCourte);
}

// ---------------------------------------------------------------------------
// Base

void TSerialisateurParametre::LibererConteneur(TConteneurParametre* conteneur, bool liberer) {
  if (!conteneur) return;
  // The value is emptied while its storage still exists; `liberer` tells whether the objects it
  // owns are freed or only forgotten. Deleting the container first would lose them.
  FinaliserValeur(conteneur->AdresseValeur, liberer);
  delete conteneur;
}

bool TSerialisateurParametre::EstCompatibleAvec(ISerialisateurParametre* autre) {
  // The memory size too: a replacement works on the same storage.
  return autre && autre->GetTaille() == GetTaille() && autre->GetAlignement() == GetAlignement() &&
         TailleEnMemoireParametre(autre) == TailleEnMemoireParametre(this);
}

void TSerialisateurParametre::EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                                  TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  // Default for classes without a direct form: the view lends a formatter to the ordinary
  // EcrireValeur. A subclass that writes only EcrireValeur and LireValeur therefore works through
  // both routes with the same bytes.
  vue.ParFormateur([&](IFormatter* formateur) { EcrireValeur(conteneur, formateur, classeFormat, etatSeul); });
}

void TSerialisateurParametre::LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                                TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  vue.ParFormateur([&](IFormatter* formateur) { LireValeur(conteneur, formateur, classeFormat, etatSeul); });
}

void TSerialisateurParametre::SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  Decrire(formateur, format);
}

void TSerialisateurParametre::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation) {
  // The name written is that of the dynamic class. Overrides call this one first and then add
  // their own fields, so a trace starts with the class at every level.
  formateur->EcrireDebutStructure(u"Classe");
  formateur->EcrireString(ClassNameOf(typeid(*this)));
  formateur->EcrireFinStructure();
}

// ---------------------------------------------------------------------------
// Raw

int32_t TSerialisateurParametreRaw::TailleEnMemoire(int32_t tailleUtile) {
  // Rounds a small value up to the width of an integer: 0 and 1 take 1 byte, 3 takes 4, and 5 to 7
  // take 8. From 8 upwards the size is kept as given, so 9 stays 9.
  if (tailleUtile <= 1) return 1;
  if (tailleUtile == 2) return 2;
  if (tailleUtile <= 4) return 4;
  if (tailleUtile < 8) return 8;
  return tailleUtile;
}

RefPtr<TSerialisateurParametreRaw> TSerialisateurParametreRaw::Create(int32_t tailleUtile, int32_t alignement) {
  RefPtr<TSerialisateurParametreRaw> s = New<TSerialisateurParametreRaw>(true);
  // Definir sets the useful size, the memory size and the alignment together; going through it
  // keeps the three consistent and applies the refusal of negative sizes here too.
  s->Definir(tailleUtile, alignement);
  return s;
}

RefPtr<TSerialisateurParametreRaw> TSerialisateurParametreRaw::CreateBooleen() {
  RefPtr<TSerialisateurParametreRaw> s = Create(1, 1);
  // The mark stays in this process: Serialiser writes only the size and the alignment.
  s->FBooleen = true;
  return s;
}

void TSerialisateurParametreRaw::Definir(int32_t tailleUtile, int32_t alignement) {
  // A description read from a peer must not make us read backwards.
  if (tailleUtile < 0) throw Exception(SReadError);
  // An alignment of -1 means the useful size itself, not the rounded one. Definir(3, -1) gives 3
  // useful bytes, 4 bytes in memory and an alignment of 3; Definir(3, 1) differs only by its
  // alignment of 1.
  FTailleUtile = tailleUtile;
  FTaille = TailleEnMemoire(tailleUtile);
  FAlignement = alignement == -1 ? tailleUtile : alignement;
}

TConteneurParametre* TSerialisateurParametreRaw::CreerConteneur(const String& nom) {
  return new TConteneurParametreRaw(nom, FTaille);
}

void TSerialisateurParametreRaw::CopierValeur(const void* source, void* destination, bool) {
  // Copies the memory size, padding included, so both addresses must offer FTaille bytes. memmove
  // allows source and destination to be the same or to overlap. Raw bytes own nothing, hence the
  // ignored `liberer`.
  std::memmove(destination, source, static_cast<size_t>(FTaille));
}

void TSerialisateurParametreRaw::FinaliserValeur(void* adresse, bool) {
  // Zero bytes are the empty value of this kind, and no object has to be released.
  std::memset(adresse, 0, static_cast<size_t>(FTaille));
}

void TSerialisateurParametreRaw::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                              TypeClasseFormatSerialisation, bool) {
  // Only the useful bytes travel: a value of 3 bytes held in 4 takes 3 on the wire.
  formateur->EcrireOctets(conteneur->AdresseValeur, FTailleUtile);
}

void TSerialisateurParametreRaw::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                            TypeClasseFormatSerialisation, bool) {
  formateur->LireOctets(conteneur->AdresseValeur, FTailleUtile);
  // The bytes the wire does not carry are cleared, or the remains of an earlier value would show
  // in them. With 3 useful bytes out of 4, the byte at offset 3 becomes 0.
  if (FTaille > FTailleUtile)
    std::memset(Octets(conteneur->AdresseValeur) + FTailleUtile, 0, static_cast<size_t>(FTaille - FTailleUtile));
  NormaliserBooleen(conteneur->AdresseValeur);
}

void TSerialisateurParametreRaw::EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                                     TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  // Only these exact classes take the short way; any other subclass goes back to its own
  // EcrireValeur, which may convert the value before writing it.
  if (!ValeursPropres<TSerialisateurParametreRaw, TSerialisateurParametreFlottant>(*this))
    return TSerialisateurParametre::EcrireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  // The usual widths as one store each; the same bytes as EcrireOctets.
  const void* a = conteneur->AdresseValeur;
  switch (FTailleUtile) {
    case 1: return vue.EcrireByte(nv_formateur::Charger<uint8_t>(a));
    case 2: return vue.EcrireWord(nv_formateur::Charger<uint16_t>(a));
    case 4: return vue.EcrireCardinal(nv_formateur::Charger<uint32_t>(a));
    case 8: return vue.EcrireUInt64(nv_formateur::Charger<uint64_t>(a));
    default: return vue.EcrireOctets(a, FTailleUtile);
  }
}

void TSerialisateurParametreRaw::LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                                   TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreRaw, TSerialisateurParametreFlottant>(*this))
    return TSerialisateurParametre::LireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  void* a = conteneur->AdresseValeur;
  switch (FTailleUtile) {
    case 1: nv_formateur::Stocker(a, vue.LireByte()); break;
    case 2: nv_formateur::Stocker(a, vue.LireWord()); break;
    case 4: nv_formateur::Stocker(a, vue.LireCardinal()); break;
    case 8: nv_formateur::Stocker(a, vue.LireUInt64()); break;
    default: vue.LireOctets(a, FTailleUtile);
  }
  // The widths 1, 2, 4 and 8 fill the memory size entirely, and so does any size above 8. The
  // clearing therefore concerns 0, 3, 5, 6 and 7 useful bytes, which are read by the default case.
  if (FTaille > FTailleUtile)
    std::memset(Octets(conteneur->AdresseValeur) + FTailleUtile, 0, static_cast<size_t>(FTaille - FTailleUtile));
  NormaliserBooleen(a);
}

void TSerialisateurParametreRaw::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  // The memory size is not sent, because Definir works it out again on the reading side.
  // Deserialiser reads the two numbers in this same order.
  formateur->EcrireInteger(FTailleUtile);
  formateur->EcrireInteger(FAlignement);
}

void TSerialisateurParametreRaw::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  int32_t tailleUtile = formateur->LireInteger();
  int32_t alignement = formateur->LireInteger();
  // Both numbers are read before anything is changed, so a refused negative size leaves the
  // previous description as it was.
  Definir(tailleUtile, alignement);
}

void TSerialisateurParametreRaw::SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  // This format carries no alignment; DeserialiserGeneriqueV1 derives one.
  formateur->EcrireInteger(FTailleUtile);
}

void TSerialisateurParametreRaw::DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  int32_t tailleUtile = formateur->LireInteger();
  // The memory size stands in for the alignment that was not sent: 3 useful bytes give an
  // alignment of 4, and 12 give 12.
  Definir(tailleUtile, TailleEnMemoire(tailleUtile));
}

void TSerialisateurParametreRaw::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametre::Decrire(formateur, format);
  EcrireEntierTrace(formateur, u"TailleUtile", FTailleUtile);
  EcrireEntierTrace(formateur, u"Taille", FTaille);
  EcrireEntierTrace(formateur, u"Alignement", FAlignement);
}

RefPtr<TSerialisateurParametreFlottant> TSerialisateurParametreFlottant::Create(int32_t taille) {
  RefPtr<TSerialisateurParametreFlottant> s = New<TSerialisateurParametreFlottant>(true);
  // A float is aligned on its own size. Its separate class matters to OperationsStandard, which
  // could not otherwise tell a vector of double from a vector of 8-byte integers.
  s->Definir(taille, taille);
  return s;
}

// ---------------------------------------------------------------------------
// TickCountRel

RefPtr<TSerialisateurParametreTickCountRel> TSerialisateurParametreTickCountRel::Create(
    TypeGenreConversionTickCountRel genre, int64_t precision) {
  RefPtr<TSerialisateurParametreTickCountRel> s = New<TSerialisateurParametreTickCountRel>(true);
  s->Genre = genre;
  s->Precision = precision;
  return s;
}

void TSerialisateurParametreTickCountRel::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                       TypeClasseFormatSerialisation, bool) {
  // A tick count has meaning only in the process that reads the clock, so it is converted before
  // it leaves: to a UTC time, or to a distance from now. A value of 10500 written when the count
  // is 10000 travels as 500 in the relative form. With any other Genre, 0 is written.
  int64_t t = nv_formateur::Charger<int64_t>(conteneur->AdresseValeur);
  int64_t x = 0;
  if (Genre == gctTickCountAbsolu) x = TickEnUtcMs(t);
  else if (Genre == gctRelatifAMaintenant) x = DifferenceSaturee(t, TickCountMs());
  formateur->EcrireInt64(x);
}

void TSerialisateurParametreTickCountRel::EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                                              TypeClasseFormatSerialisation classeFormat,
                                                              bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreTickCountRel>(*this))
    return TSerialisateurParametre::EcrireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  // The same conversion as in EcrireValeur, written to the view. The two must change together, or
  // the bytes would depend on the route taken.
  int64_t t = nv_formateur::Charger<int64_t>(conteneur->AdresseValeur);
  int64_t x = 0;
  if (Genre == gctTickCountAbsolu) x = TickEnUtcMs(t);
  else if (Genre == gctRelatifAMaintenant) x = DifferenceSaturee(t, TickCountMs());
  vue.EcrireInt64(x);
}

int64_t TSerialisateurParametreTickCountRel::Convertir(int64_t recu) const {
  // Inverse of the conversion made when writing, against the local clock. A distance of 500 read
  // when the count is 70000 gives 70500. A Genre that is neither of the two gives 0, as it does
  // when writing.
  int64_t t = 0;
  if (Genre == gctTickCountAbsolu) t = UtcMsEnTick(recu);
  else if (Genre == gctRelatifAMaintenant) t = SommeSaturee(recu, TickCountMs());
  // Both the value and the precision come from the peer: held to the Int64
  // range (a precision of -1 has no remainder; INT64_MIN % -1 would trap).
  if (Precision != 0) {
    // Adding half the precision and then removing the remainder rounds a positive value to the
    // nearest multiple. With a precision of 100, 1234 becomes 1284, then 1200, while 1250 becomes
    // 1300. The sums saturate, so a value near the end of the Int64 range stays at the end instead
    // of wrapping round.
    t = SommeSaturee(t, Precision / 2);
    if (Precision != -1) t = DifferenceSaturee(t, t % Precision);  // the remainder keeps the sign of t
  }
  return t;
}

void TSerialisateurParametreTickCountRel::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                     TypeClasseFormatSerialisation, bool) {
  // The conversion takes place when the value is read, so a relative value is counted from that
  // moment; the time spent on the way is not deducted.
  nv_formateur::Stocker<int64_t>(conteneur->AdresseValeur, Convertir(formateur->LireInt64()));
}

void TSerialisateurParametreTickCountRel::LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                                            TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreTickCountRel>(*this))
    return TSerialisateurParametre::LireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  nv_formateur::Stocker<int64_t>(conteneur->AdresseValeur, Convertir(vue.LireInt64()));
}

void TSerialisateurParametreTickCountRel::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreRaw::Serialiser(formateur, format);
  // Genre and Precision follow the raw description, and Deserialiser has to read them in that
  // order. Both belong to the description: a reader needs the same Genre as the writer to undo the
  // conversion.
  formateur->GetMethodesParametrees()->Ecrire(Genre);
  formateur->EcrireInt64(Precision);
}

void TSerialisateurParametreTickCountRel::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreRaw::Deserialiser(formateur, format);
  formateur->GetMethodesParametrees()->Lire(Genre);
  Precision = formateur->LireInt64();
}

void TSerialisateurParametreTickCountRel::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreRaw::Decrire(formateur, format);
  EcrireEntierTrace(formateur, u"Genre", Genre);
  EcrireEntierTrace(formateur, u"Precision", Precision);
}

// ---------------------------------------------------------------------------
// Interface

RefPtr<TSerialisateurParametreInterface> TSerialisateurParametreInterface::Create(const GUID& guid) {
  RefPtr<TSerialisateurParametreInterface> s = New<TSerialisateurParametreInterface>(true);
  s->Guid = guid;
  return s;
}

TConteneurParametre* TSerialisateurParametreInterface::CreerConteneur(const String& nom) {
  return new TConteneurParametreInterface(nom);
}

void TSerialisateurParametreInterface::CopierValeur(const void* source, void* destination, bool) {
  // The new reference is taken before the old one is released. Copying an interface onto itself,
  // or replacing an object that holds the last reference to the new one, would otherwise destroy
  // what is being stored. The destination must hold a valid pointer or null, never uninitialised
  // bytes.
  IInterface* nouvelle = nv_formateur::Charger<IInterface*>(source);
  if (nouvelle) nouvelle->_AddRef();
  IInterface* ancienne = nv_formateur::Charger<IInterface*>(destination);
  nv_formateur::Stocker<IInterface*>(destination, nouvelle);
  if (ancienne) ancienne->_Release();
}

void TSerialisateurParametreInterface::FinaliserValeur(void* adresse, bool) {
  IInterface* ancienne = nv_formateur::Charger<IInterface*>(adresse);
  // The slot is cleared before the release, because the release may run a destructor, and nothing
  // reached from there should find a pointer to the dying object.
  nv_formateur::Stocker<IInterface*>(adresse, nullptr);
  if (ancienne) ancienne->_Release();
}

void TSerialisateurParametreInterface::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                    TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  IInterface* valeur = nv_formateur::Charger<IInterface*>(conteneur->AdresseValeur);
  // Without `etatSeul` the object itself is written, null included. With it only the state is
  // written, and a null writes nothing at all: LireValeur makes the same test on its own value, so
  // both sides must be null at the same places for the stream to stay in step.
  if (!etatSeul) {
    formateur->EcrireObjetInterface(valeur, classeFormat);
  } else if (valeur) {
    FormatOuDefaut(classeFormat)->SerialiserInterface(valeur, formateur);
  }
}

void TSerialisateurParametreInterface::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                  TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  IInterface* actuelle = nv_formateur::Charger<IInterface*>(conteneur->AdresseValeur);
  if (etatSeul) {
    // The state is poured into the object already held; with a null there is nothing to fill and
    // nothing is read.
    if (actuelle) FormatOuDefaut(classeFormat)->DeserialiserInterface(actuelle, formateur);
    return;
  }
  // Read before anything is changed: if this raises, the container keeps its present value.
  RefPtr<IInterface> lu = formateur->LireObjetInterface(classeFormat);
  // `lu` holds a reference of its own, given back at the end of the method. A successful
  // QueryInterface adds the one that the container keeps, so the pointer is stored below without a
  // further _AddRef. An empty Guid asks for plain IInterface.
  void* voulue = nullptr;
  // The interface of the parameter's type; an object without it gives nil.
  if (lu && lu->QueryInterface(Guid == GUID{} ? IInterface::IID : Guid, &voulue) != S_OK) voulue = nullptr;
  nv_formateur::Stocker<IInterface*>(conteneur->AdresseValeur, static_cast<IInterface*>(voulue));
  // The previous value can be released here because CopierValeur counts: a copy made from this
  // container holds its own reference.
  if (actuelle) actuelle->_Release();
}

bool TSerialisateurParametreInterface::EstCompatibleAvec(ISerialisateurParametre* autre) {
  // Sizes and alignment cannot tell one interface from another, so the GUID has to be equal as
  // well. A serializer that does not offer ISerialisateurParametreInterface is refused even when
  // the sizes match.
  if (!TSerialisateurParametre::EstCompatibleAvec(autre)) return false;
  RefPtr<ISerialisateurParametreInterface> i = QueryRef<ISerialisateurParametreInterface>(autre);
  return i && i->GetGuid() == Guid;
}

void TSerialisateurParametreInterface::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->EcrireGUID(Guid);
}

void TSerialisateurParametreInterface::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->LireGUID(Guid);
}

void TSerialisateurParametreInterface::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametre::Decrire(formateur, format);
  formateur->EcrireDebutStructure(u"Guid");
  formateur->EcrireGUID(Guid);
  formateur->EcrireFinStructure();
}

// ---------------------------------------------------------------------------
// Object

TConteneurParametre* TSerialisateurParametreObject::CreerConteneur(const String& nom) {
  return new TConteneurParametreObjet(nom);
}

void TSerialisateurParametreObject::CopierValeur(const void* source, void* destination, bool liberer) {
  auto* nouvel = nv_formateur::Charger<TObjetInterfacable*>(source);
  auto* ancien = nv_formateur::Charger<TObjetInterfacable*>(destination);
  // The pointer is copied without any count, so source and destination then designate the same
  // object and only one of them may free it. When both already hold the same object nothing must
  // happen, since `liberer` would free the very object being kept.
  if (nouvel == ancien) return;
  nv_formateur::Stocker<TObjetInterfacable*>(destination, nouvel);
  if (liberer) LibererObjet(ancien);
}

void TSerialisateurParametreObject::FinaliserValeur(void* adresse, bool liberer) {
  auto* ancien = nv_formateur::Charger<TObjetInterfacable*>(adresse);
  // With `liberer` false the object is only forgotten. This is how a copy is given up while
  // another holder still owns the object.
  nv_formateur::Stocker<TObjetInterfacable*>(adresse, nullptr);
  if (liberer) LibererObjet(ancien);
}

void TSerialisateurParametreObject::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                 TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  auto* objet = nv_formateur::Charger<TObjetInterfacable*>(conteneur->AdresseValeur);
  // Same convention as for interfaces: a null object writes nothing when only the state is asked
  // for.
  if (!etatSeul) formateur->EcrireObjet(objet, classeFormat);
  else if (objet) FormatOuDefaut(classeFormat)->SerialiserObjet(objet, formateur);
}

void TSerialisateurParametreObject::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                               TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  auto* objet = nv_formateur::Charger<TObjetInterfacable*>(conteneur->AdresseValeur);
  if (etatSeul) {
    if (objet) FormatOuDefaut(classeFormat)->DeserialiserObjet(objet, formateur);
    return;
  }
  // The previous pointer is overwritten, not freed. LireElements reads each element into the same
  // container after copying the one before it to the array, so freeing here would destroy an
  // element just read. Whoever still owns the old object must hold it elsewhere.
  nv_formateur::Stocker<TObjetInterfacable*>(conteneur->AdresseValeur, formateur->LireObjet(classeFormat));
}

// ---------------------------------------------------------------------------
// String

TConteneurParametre* TSerialisateurParametreString::CreerConteneur(const String& nom) {
  return new TConteneurParametreString(nom);
}

void TSerialisateurParametreString::CopierValeur(const void* source, void* destination, bool) {
  *static_cast<String*>(destination) = *static_cast<const String*>(source);
}

// Empties the String but leaves it a live object that can be assigned again; DetruireValeur is
// what ends it.
void TSerialisateurParametreString::FinaliserValeur(void* adresse, bool) { static_cast<String*>(adresse)->clear(); }

void TSerialisateurParametreString::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                 TypeClasseFormatSerialisation, bool) {
  // `etatSeul` changes nothing for a string: its state is its whole value.
  formateur->EcrireString(*static_cast<const String*>(conteneur->AdresseValeur));
}

void TSerialisateurParametreString::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                               TypeClasseFormatSerialisation, bool) {
  // The byte count comes from the peer: bounded by what the message still
  // holds before any buffer is sized from it, whatever the formatter's own
  // checks. Only the binary encoding begins with that count.
  if (QueryRef<IBinaryFormatter>(formateur)) {
    TStream* flux = formateur->GetFlux();
    // Reading the count moves the stream forward, so the position is kept and put back; LireString
    // then finds the count where it expects it.
    int64_t position = flux->Position();
    int32_t nombre = formateur->LireInteger();
    flux->SetPosition(position);
    // The 4 bytes of the count are not available to the text. In a stream of 20 bytes read at
    // position 10, a count of 6 is accepted and a count of 7 refused.
    if (nombre < 0 || nombre > flux->Size() - position - 4) throw Exception(SReadError);
  }
  formateur->LireString(*static_cast<String*>(conteneur->AdresseValeur));
}

void TSerialisateurParametreString::EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                                        TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreString>(*this))
    return TSerialisateurParametre::EcrireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  vue.EcrireString(*static_cast<const String*>(conteneur->AdresseValeur));
}

void TSerialisateurParametreString::LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                                      TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreString>(*this))
    return TSerialisateurParametre::LireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  // As LireValeur: the count checked first, the position staying before it.
  const int32_t nombre = vue.ConsulterInteger();
  if (nombre < 0 || nombre > vue.Restant() - 4) throw Exception(SReadError);
  vue.LireString(*static_cast<String*>(conteneur->AdresseValeur));
}

// Constructs in place, in storage that holds no String yet; over a live one, its text would be
// lost without being released.
void TSerialisateurParametreString::InitialiserValeur(void* adresse) { new (adresse) String(); }

void TSerialisateurParametreString::DetruireValeur(void* adresse) { static_cast<String*>(adresse)->~String(); }

// ---------------------------------------------------------------------------
// Record

void TSerialisateurParametreRecord::AjouterMembre(const String& nom, const RefPtr<ISerialisateurParametre>& serialisateur) {
  // Appends one member and fills it in. Offsets and sizes are not worked out here: Disposer has to
  // be called after the last member, before any container is created.
  TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(InfoChamps.CreerInfoParametres(1));
  membre->Nom = nom;
  membre->SetSerialisateur(serialisateur);
}

void TSerialisateurParametreRecord::Disposer() {
  // The same rule twice: with the sizes peers see, then with ours in memory.
  // In memory, a member holding objects of ours (strings, vectors, references)
  // stays on 8 bytes even in a compact record: they live there as objects.
  constexpr int32_t kAlignementObjets = 8;
  // `p` follows the described layout and `m` the layout in memory. A byte, an Int32 and a byte are
  // placed at 0, 4 and 8 for a size of 12, or at 0, 1 and 5 for a size of 6 when compact. A String
  // after one byte in a compact record is described at offset 1 but held at offset 8.
  int64_t p = 0, m = 0;
  bool objets = false;
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    const int32_t alignement = membre->GetAlignement();
    const bool gere = membre->EstGere();
    objets = objets || gere;
    // Each offset is checked as it is produced, and the next total starts from a checked Int32, so
    // the Int64 sums cannot overflow however many members a description lists.
    membre->Offset = TailleDecrite(Compacte ? p : Arrondir(p, alignement));
    p = static_cast<int64_t>(membre->Offset) + membre->GetTaille();
    const int64_t alignementEnMemoire = gere ? std::max(alignement, kAlignementObjets) : (Compacte ? 1 : alignement);
    membre->OffsetEnMemoire = TailleDecrite(Arrondir(m, alignementEnMemoire));
    m = static_cast<int64_t>(membre->OffsetEnMemoire) + membre->GetTailleEnMemoire();
  }
  const bool vide = InfoChamps.GetNombre() == 0;
  FTaille = vide ? 0 : TailleDecrite(Compacte ? p : Arrondir(p, GetAlignement()));
  const int32_t alignementObjets = objets ? kAlignementObjets : 1;
  // The size of the image is also the stride between records in an array. Rounding it to the
  // strictest alignment keeps the objects of the second record, and of those after it, on 8 bytes,
  // even when the record is compact.
  const int64_t alignementImage = Compacte ? alignementObjets : std::max(GetAlignement(), alignementObjets);
  FTailleEnMemoire = vide ? 0 : TailleDecrite(Arrondir(m, alignementImage));
  // Comes last, because the plan copies the offsets just computed.
  EtablirPlan();
}

void TSerialisateurParametreRecord::DefinirDispositionEnMemoire(const std::vector<int32_t>& offsets, int32_t taille) {
  // Replaces the memory offsets with those of a real structure; the described offsets are not
  // touched, so the wire form stays the same. Must come after Disposer, which would overwrite
  // them. If `offsets` is shorter than the list of members, the remaining members keep the place
  // Disposer gave them.
  for (int32_t i = 0; i < InfoChamps.GetNombre() && static_cast<size_t>(i) < offsets.size(); ++i)
    InfoChamps.GetInfoParametre(i)->OffsetEnMemoire = offsets[static_cast<size_t>(i)];
  FTailleEnMemoire = taille;
  EtablirPlan();
}

void TSerialisateurParametreRecord::EtablirPlan() {
  // The old plan goes first and the new one is built aside, then moved in whole: an early return
  // leaves no plan, never half of one.
  FPlan.clear();
  const int32_t n = InfoChamps.GetNombre();
  std::vector<TypePlanMembre> plan(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    if (!membre->Serialisateur) return;  // no plan: the operations report the member without serializer
    TypePlanMembre& p = plan[static_cast<size_t>(i)];
    p.Serialisateur = membre->Serialisateur;
    p.OffsetEnMemoire = membre->OffsetEnMemoire;
    // Held by the member's serializer, which the plan holds too.
    p.Memoire = QueryRef<ISerialisateurParametreMemoire>(p.Serialisateur).get();
    // Exactly these classes: a subclass may give its values another life.
    IInterface* s = p.Serialisateur.get();
    const std::type_info& classe = typeid(*s);
    // Values of these classes are bytes or a String, with no reference to count and no object to
    // own, so they can be read and written at their place in the image without passing through a
    // copy.
    p.EnPlace = classe == typeid(TSerialisateurParametreRaw) || classe == typeid(TSerialisateurParametreFlottant) ||
                classe == typeid(TSerialisateurParametreTickCountRel) ||
                classe == typeid(TSerialisateurParametreString);
  }
  FPlan = std::move(plan);
}

const std::vector<TSerialisateurParametreRecord::TypePlanMembre>* TSerialisateurParametreRecord::Plan() const {
  const size_t n = InfoChamps.FInfoParametres.size();
  // A record without members has no plan either; callers then take their general loop, which does
  // nothing.
  if (n == 0 || FPlan.size() != n) return nullptr;
  for (size_t i = 0; i < n; ++i) {
    const TInfoParametreServiceInvocable* membre = InfoChamps.FInfoParametres[i];
    // The plan is compared with the members at each use, because a member's serializer or offset
    // can be replaced without a call to EtablirPlan. A stale plan would send a value to the wrong
    // place; returning null makes the caller work from the descriptions instead.
    if (membre->Serialisateur.get() != FPlan[i].Serialisateur.get() ||
        membre->OffsetEnMemoire != FPlan[i].OffsetEnMemoire)
      return nullptr;
  }
  return &FPlan;
}

bool TSerialisateurParametreRecord::FinalisationVide() const {
  const std::vector<TypePlanMembre>* plan = Plan();
  // True only when every member is in place, so that finalising the record cannot release a
  // reference or free an object. Without a valid plan the answer is false.
  return plan && std::all_of(plan->begin(), plan->end(), [](const TypePlanMembre& p) { return p.EnPlace; });
}

bool TSerialisateurParametreRecord::FinaliserSiVide(void* adresse) {
  const std::vector<TypePlanMembre>* plan = Plan();
  // A false result means that nothing was touched and the value still has to be finalised with the
  // proper `liberer`.
  if (!plan || !std::all_of(plan->begin(), plan->end(), [](const TypePlanMembre& p) { return p.EnPlace; }))
    return false;
  // Bytes and strings: what they free does not depend on `liberer`.
  for (const TypePlanMembre& p : *plan) p.Serialisateur->FinaliserValeur(Octets(adresse) + p.OffsetEnMemoire, true);
  return true;
}

namespace {
// Points a container at another value for the time of one operation.
class TAdresseEmpruntee {
 public:
  TAdresseEmpruntee(TConteneurParametre* conteneur, void* adresse)
      : FConteneur(conteneur), FPropre(conteneur->AdresseValeur) {
    // The container's own address has already been kept by the initialiser list at this point; the
    // destructor could not give it back otherwise.
    conteneur->AdresseValeur = adresse;
  }
  // A copy would restore the address a second time, possibly after another loan had begun.
  TAdresseEmpruntee(const TAdresseEmpruntee&) = delete;
  TAdresseEmpruntee& operator=(const TAdresseEmpruntee&) = delete;
  // Runs on an exception too. A sub-container left pointing into the image would have that member
  // finalised as if it were its own value when it is released.
  ~TAdresseEmpruntee() { FConteneur->AdresseValeur = FPropre; }

 private:
  TConteneurParametre* FConteneur;
  void* FPropre;
};
}  // namespace

bool TSerialisateurParametreRecord::EstCompacte(const std::vector<int32_t>& offsetsReels,
                                                const std::vector<int32_t>& taillesMembres,
                                                const std::vector<int32_t>& alignementsMembres, int32_t tailleReelle,
                                                int32_t alignement) {
  // Deduces from the real offsets of a structure whether it is packed. Each member is compared
  // with the place it would have if aligned and with the end of the previous member. A byte
  // followed by an Int32 settles it at once: offset 4 means aligned, offset 1 means compact. Both
  // size lists must be at least as long as `offsetsReels`.
  int64_t p = 0;
  int decision = -1;  // undecided
  auto tester = [&](int64_t reel, int64_t aligne) {
    // When the aligned place and the packed place coincide, the member proves nothing. The first
    // member that tells them apart decides, and later ones are not consulted.
    if (decision >= 0 || aligne == p) return;
    if (reel == aligne) decision = 0;
    else if (reel == p) decision = 1;
  };
  for (size_t i = 0; i < offsetsReels.size(); ++i) {
    tester(offsetsReels[i], Arrondir(p, alignementsMembres[i]));
    p = static_cast<int64_t>(offsetsReels[i]) + taillesMembres[i];
  }
  // The padding at the end may be the only evidence. An Int32 and a byte lie at 0 and 4 in both
  // forms, but the total is 8 when aligned and 5 when compact. If this does not decide either, the
  // record is taken as aligned.
  tester(tailleReelle, Arrondir(p, alignement));
  return decision == 1;
}

int32_t TSerialisateurParametreRecord::GetAlignement() {
  if (Compacte) return 1;
  // The strictest member sets the alignment, and never less than 1. An enclosing record places
  // this one by it, as it would a simple value.
  int32_t alignement = 1;
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i)
    alignement = std::max(alignement, InfoChamps.GetInfoParametre(i)->GetAlignement());
  return alignement;
}

bool TSerialisateurParametreRecord::EstGere() {
  // One managed member is enough, at any depth, since a member that is a record answers in the
  // same way. Disposer of an enclosing record then keeps this one on 8 bytes in memory.
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i)
    if (InfoChamps.GetInfoParametre(i)->EstGere()) return true;
  return false;
}

TConteneurParametre* TSerialisateurParametreRecord::CreerConteneur(const String& nom) {
  auto* conteneur = new TConteneurParametreRecord(nom, FTailleEnMemoire);
  // The image is constructed before any sub-container is created, because the release in the
  // failure path finalises and destroys it.
  InitialiserValeur(conteneur->AdresseValeur);
  int32_t n = InfoChamps.GetNombre();
  conteneur->SetNombreSousConteneurs(n);
  try {
    for (int32_t i = 0; i < n; ++i) conteneur->SetSousConteneurs(i, InfoChamps.GetInfoParametre(i)->CreerConteneur());
  } catch (...) {
    // A member may fail to create its container. The ones already created are released along with
    // the image, which is still empty, so there is nothing to free.
    LibererConteneur(conteneur, false);
    throw;
  }
  return conteneur;
}

void TSerialisateurParametreRecord::LibererConteneur(TConteneurParametre* conteneur, bool liberer) {
  if (!conteneur) return;
  // Sub-containers hold copies of the members: released without freeing, so
  // that an object member is freed once, by the record image below.
  for (int32_t i = 0; i < conteneur->NombreSousConteneurs(); ++i)
    if (TConteneurParametre* sous = conteneur->GetSousConteneurs(i))
      InfoChamps.GetInfoParametre(i)->LibererConteneur(sous, false);
  conteneur->SetNombreSousConteneurs(0);
  // Emptied first, then ended, then its storage goes with the container: each step needs the one
  // before it.
  FinaliserValeur(conteneur->AdresseValeur, liberer);
  DetruireValeur(conteneur->AdresseValeur);
  delete conteneur;
}

void TSerialisateurParametreRecord::CopierValeur(const void* source, void* destination, bool liberer) {
  // Member by member rather than as one block, so that strings are assigned and references
  // counted. The bytes between members are not copied.
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    membre->CopierValeur(Octets(source) + membre->OffsetEnMemoire, Octets(destination) + membre->OffsetEnMemoire, liberer);
  }
}

void TSerialisateurParametreRecord::FinaliserValeur(void* adresse, bool liberer) {
  // Each member is emptied according to its kind and remains constructed; the image can receive a
  // new value afterwards.
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    membre->FinaliserValeur(Octets(adresse) + membre->OffsetEnMemoire, liberer);
  }
}

namespace {
// A member's value through a formatter or through a direct view.
template <class S>
void EcrireValeurSelon(S& s, TConteneurParametre* c, IFormatter* f, TypeClasseFormatSerialisation classeFormat,
                       bool etatSeul) {
  s.EcrireValeur(c, f, classeFormat, etatSeul);
}
// The overload is chosen by the type of the third argument. This lets EcrireMembres and
// LireMembres be written once for both routes, which keeps their order, and so the bytes, the
// same.
template <class S>
void EcrireValeurSelon(S& s, TConteneurParametre* c, TEcritureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                       bool etatSeul) {
  s.EcrireValeurDirecte(c, vue, classeFormat, etatSeul);
}
template <class S>
void LireValeurSelon(S& s, TConteneurParametre* c, IFormatter* f, TypeClasseFormatSerialisation classeFormat,
                     bool etatSeul) {
  s.LireValeur(c, f, classeFormat, etatSeul);
}
template <class S>
void LireValeurSelon(S& s, TConteneurParametre* c, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                     bool etatSeul) {
  s.LireValeurDirecte(c, vue, classeFormat, etatSeul);
}
}  // namespace

template <class V>
void TSerialisateurParametreRecord::EcrireMembres(TConteneurParametre* conteneur, V& formateur,
                                                  TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  int32_t n = InfoChamps.GetNombre();
  // The plan is used only if the container has one sub-container per member, since both are walked
  // with the same index.
  if (const std::vector<TypePlanMembre>* plan = Plan(); plan && conteneur->NombreSousConteneurs() == n) {
    // The members in place are written from the image itself; the others
    // from their copy, taken first for all as below.
    for (int32_t i = 0; i < n; ++i) {
      const TypePlanMembre& p = (*plan)[static_cast<size_t>(i)];
      if (!p.EnPlace)
        InfoChamps.GetInfoParametre(i)->CopierValeur(Octets(conteneur->AdresseValeur) + p.OffsetEnMemoire,
                                                     conteneur->GetSousConteneurs(i)->AdresseValeur, false);
    }
    for (int32_t i = 0; i < n; ++i) {
      const TypePlanMembre& p = (*plan)[static_cast<size_t>(i)];
      TConteneurParametre* sous = conteneur->GetSousConteneurs(i);
      if (p.EnPlace) {
        // The sub-container is lent the member's address for the time of one write, which spares a
        // copy of the bytes or of the text. It gets its own address back before the next member.
        TAdresseEmpruntee emprunt(sous, Octets(conteneur->AdresseValeur) + p.OffsetEnMemoire);
        EcrireValeurSelon(*p.Serialisateur, sous, formateur, classeFormat, etatSeul);
      } else {
        EcrireValeurSelon(*InfoChamps.GetInfoParametre(i), sous, formateur, classeFormat, etatSeul);
      }
    }
    return;
  }
  // Used when the plan is missing or stale: every member goes through the copy in its
  // sub-container, at the offset its description gives now. The bytes written are the same as with
  // the plan.
  for (int32_t i = 0; i < n; ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    membre->CopierValeur(Octets(conteneur->AdresseValeur) + membre->OffsetEnMemoire,
                         conteneur->GetSousConteneurs(i)->AdresseValeur, false);
  }
  for (int32_t i = 0; i < n; ++i)
    EcrireValeurSelon(*InfoChamps.GetInfoParametre(i), conteneur->GetSousConteneurs(i), formateur, classeFormat,
                      etatSeul);
}

template <class V>
void TSerialisateurParametreRecord::LireMembres(TConteneurParametre* conteneur, V& formateur,
                                                TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  const std::vector<TypePlanMembre>* plan = Plan();
  if (plan && conteneur->NombreSousConteneurs() == InfoChamps.GetNombre()) {
    // Members are read in their declared order, each reaching the image before the next is read.
    // If one fails, the earlier ones are already replaced, and the later ones keep what they had.
    for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
      const TypePlanMembre& p = (*plan)[static_cast<size_t>(i)];
      TConteneurParametre* sous = conteneur->GetSousConteneurs(i);
      void* cible = Octets(conteneur->AdresseValeur) + p.OffsetEnMemoire;
      if (p.EnPlace) {
        // Read straight into the image: what the copy would have put there.
        TAdresseEmpruntee emprunt(sous, cible);
        LireValeurSelon(*p.Serialisateur, sous, formateur, classeFormat, etatSeul);
      } else {
        TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
        LireValeurSelon(*membre, sous, formateur, classeFormat, etatSeul);
        // An object read here is then designated by the sub-container and by the image. The image
        // is its owner: LibererConteneur releases the sub-containers without freeing.
        membre->CopierValeur(sous->AdresseValeur, cible, false);
      }
    }
    return;
  }
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    TConteneurParametre* sous = conteneur->GetSousConteneurs(i);
    LireValeurSelon(*membre, sous, formateur, classeFormat, etatSeul);
    membre->CopierValeur(sous->AdresseValeur, Octets(conteneur->AdresseValeur) + membre->OffsetEnMemoire, false);
  }
}

void TSerialisateurParametreRecord::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                 TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  EcrireMembres(conteneur, formateur, classeFormat, etatSeul);
}

void TSerialisateurParametreRecord::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                               TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  LireMembres(conteneur, formateur, classeFormat, etatSeul);
}

void TSerialisateurParametreRecord::EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                                        TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  if (!ValeursPropres<TSerialisateurParametreRecord>(*this))
    return TSerialisateurParametre::EcrireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  EcrireMembres(conteneur, vue, classeFormat, etatSeul);
}

void TSerialisateurParametreRecord::LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                                      TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  // The exact class only: a subclass with its own LireValeur is served through a formatter, so
  // that its version is the one that runs.
  if (!ValeursPropres<TSerialisateurParametreRecord>(*this))
    return TSerialisateurParametre::LireValeurDirecte(conteneur, vue, classeFormat, etatSeul);
  LireMembres(conteneur, vue, classeFormat, etatSeul);
}

void TSerialisateurParametreRecord::InitialiserValeur(void* adresse) {
  if (const std::vector<TypePlanMembre>* plan = Plan()) {
    // The plan already knows which members need construction and avoids asking each one for its
    // interface. Members without it keep the bytes of the storage.
    for (const TypePlanMembre& p : *plan)
      if (p.Memoire) p.Memoire->InitialiserValeur(Octets(adresse) + p.OffsetEnMemoire);
    return;
  }
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    InitialiserValeurParametre(membre->Serialisateur.get(), Octets(adresse) + membre->OffsetEnMemoire);
  }
}

void TSerialisateurParametreRecord::DetruireValeur(void* adresse) {
  // Ends the same members that InitialiserValeur constructed, and must find the same offsets.
  // Changing the layout between the two calls would destroy objects where there are none.
  if (const std::vector<TypePlanMembre>* plan = Plan()) {
    for (const TypePlanMembre& p : *plan)
      if (p.Memoire) p.Memoire->DetruireValeur(Octets(adresse) + p.OffsetEnMemoire);
    return;
  }
  for (int32_t i = 0; i < InfoChamps.GetNombre(); ++i) {
    TInfoParametreServiceInvocable* membre = InfoChamps.GetInfoParametre(i);
    DetruireValeurParametre(membre->Serialisateur.get(), Octets(adresse) + membre->OffsetEnMemoire);
  }
}

void TSerialisateurParametreRecord::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // Neither offsets nor sizes are sent: the reader lays the record out again from this flag and
  // the members' own sizes.
  formateur->EcrireBoolean(Compacte);
  InfoChamps.Serialiser(formateur, format);
}

void TSerialisateurParametreRecord::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  Compacte = formateur->LireBoolean();
  // A description can be read into a serializer that already has members; without this the new
  // ones would be added after them.
  InfoChamps.Vider();
  InfoChamps.Deserialiser(formateur, format);
  // Last, because the layout depends on the flag and on the size and alignment of each member just
  // read.
  Disposer();
}

void TSerialisateurParametreRecord::SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  // The size leads here, where Serialiser puts the packing flag; the members are written in the
  // sub-parameter format of this version, whatever format was asked for.
  formateur->EcrireInteger(FTaille);
  InfoChamps.Serialiser(formateur, ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>());
}

void TSerialisateurParametreRecord::DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->LireInteger();  // the size is laid out again below
  InfoChamps.Vider();
  InfoChamps.Deserialiser(formateur, ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>());
  // This format has no packing flag, so the record is always laid out aligned.
  Compacte = false;
  Disposer();
}

void TSerialisateurParametreRecord::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametre::Decrire(formateur, format);
  EcrireEntierTrace(formateur, u"Taille", FTaille);
  formateur->EcrireDebutStructure(u"InfoChamps");
  InfoChamps.SerialiserPourTrace(formateur, format);
  formateur->EcrireFinStructure();
}

// ---------------------------------------------------------------------------
// Arrays

TSerialisateurParametreTableau::TSerialisateurParametreTableau(bool AAvecLiberation)
    : TAvecInterfaces(AAvecLiberation) {
  FSousParametres.CreerInfoParametres(2);
  TInfoParametreServiceInvocable* elements = FSousParametres.GetInfoParametre(0);
  elements->Nom = u"Elements";
  elements->PlusieursParametres = true;
  TInfoParametreServiceInvocable* indices = FSousParametres.GetInfoParametre(1);
  indices->Nom = u"Elements.@Indice";
  indices->PlusieursParametres = true;
  // The index is described as 4 raw bytes, the width that EcrireElements and LireElements store in
  // its container. It is fixed here and not part of the serialized description. The element's
  // serializer stays unset until SetSerialisateurElements or a description read back supplies it.
  indices->SetSerialisateur(TSerialisateurParametreRaw::Create(4));
}

void TSerialisateurParametreTableau::SetSerialisateurElements(const RefPtr<ISerialisateurParametre>& serialisateur) {
  DescriptionElements()->SetSerialisateur(serialisateur);
}

// The distance between two elements in memory, which may differ from the size described to peers.
// The loops below step by it and must not use GetTaille instead.
int32_t TSerialisateurParametreTableau::TailleElement() { return DescriptionElements()->GetTailleEnMemoire(); }

void TSerialisateurParametreTableau::AjouterSousConteneurs(TConteneurParametre* conteneur) {
  // A single element container and a single index container serve the whole array, one element
  // after the other. Their order, element at 0 and index at 1, is relied on by the loops and by
  // the release.
  conteneur->SetNombreSousConteneurs(2);
  conteneur->SetSousConteneurs(0, DescriptionElements()->CreerConteneur());
  conteneur->SetSousConteneurs(1, DescriptionIndices()->CreerConteneur());
}

void TSerialisateurParametreTableau::LibererConteneur(TConteneurParametre* conteneur, bool liberer) {
  if (!conteneur) return;
  if (conteneur->NombreSousConteneurs() >= 2) {
    // The element container still holds a copy of the last element handled. It is released without
    // freeing, because the array owns that object.
    if (TConteneurParametre* indice = conteneur->GetSousConteneurs(1)) DescriptionIndices()->LibererConteneur(indice, false);
    if (TConteneurParametre* element = conteneur->GetSousConteneurs(0))
      DescriptionElements()->LibererConteneur(element, false);
  }
  conteneur->SetNombreSousConteneurs(0);
  FinaliserValeur(conteneur->AdresseValeur, liberer);
  // Raw storage (fixed-size arrays) has its elements ended here; a dynamic
  // array's container ends its own vector.
  if (dynamic_cast<TConteneurParametreRaw*>(conteneur)) DetruireValeurParametre(this, conteneur->AdresseValeur);
  delete conteneur;
}

void TSerialisateurParametreTableau::EcrireElements(TConteneurParametre* conteneur, IFormatter* formateur,
                                                    TypeClasseFormatSerialisation format, bool etatSeul,
                                                    const void* premier, int64_t nombre) {
  int32_t taille = TailleElement();
  // What the elements take on the wire, about: their description's size.
  int64_t octets = nombre * DescriptionElements()->GetTaille();
  // Only a hint to the formatter, so an estimate will do: 1000 elements described as 12 bytes ask
  // for 12000. The product is made in Int64 and capped to fit the argument.
  formateur->ReserverCapacite(static_cast<int32_t>(std::min<int64_t>(octets, std::numeric_limits<int32_t>::max())));
  TInfoParametreServiceInvocable* elements = DescriptionElements();
  TConteneurParametre* element = conteneur->GetSousConteneurs(0);
  TConteneurParametre* indice = conteneur->GetSousConteneurs(1);
  for (int64_t i = 0; i < nombre; ++i) {
    // Set before the element is handled, so the index container always matches the element in
    // progress.
    nv_formateur::Stocker<int32_t>(indice->AdresseValeur, static_cast<int32_t>(i));
    // The element is copied without freeing what the container held, since that was a copy of the
    // previous element, still owned by the array.
    elements->CopierValeur(Octets(premier) + i * taille, element->AdresseValeur, false);
    elements->EcrireValeur(element, formateur, format, etatSeul);
  }
}

void TSerialisateurParametreTableau::LireElements(TConteneurParametre* conteneur, IFormatter* formateur,
                                                  TypeClasseFormatSerialisation format, bool etatSeul, void* premier,
                                                  int64_t nombre) {
  int32_t taille = TailleElement();
  TInfoParametreServiceInvocable* elements = DescriptionElements();
  TConteneurParametre* element = conteneur->GetSousConteneurs(0);
  TConteneurParametre* indice = conteneur->GetSousConteneurs(1);
  for (int64_t i = 0; i < nombre; ++i) {
    nv_formateur::Stocker<int32_t>(indice->AdresseValeur, static_cast<int32_t>(i));
    elements->LireValeur(element, formateur, format, etatSeul);
    // With `liberer` false, an object already in the slot is replaced without being freed. A
    // caller that owns such objects has to finalise the array before reading.
    elements->CopierValeur(element->AdresseValeur, Octets(premier) + i * taille, false);
  }
}

void TSerialisateurParametreTableau::VerifierNombreLu(IFormatter* formateur, int64_t nombre) {
  // Against the description's size: every value travels in a quarter of it
  // at least (a string, 8, in 4 bytes or more).
  int64_t taille = DescriptionElements()->GetTaille();
  // Bounds a count before any storage is sized from it. In a stream of 1000 bytes the limit is
  // 4000, so elements described as 8 bytes may number 500, and 501 is refused. Elements of size 0
  // are checked for a negative count only.
  int64_t limite = 4 * formateur->GetFlux()->Size();
  // element size × count, compared without overflow
  if (nombre < 0 || (taille > 0 && nombre > limite / taille)) throw Exception(SReadError);
}

void TSerialisateurParametreTableau::InitialiserElements(void* premier, int64_t nombre) {
  ISerialisateurParametre* s = DescriptionElements()->Serialisateur.get();
  // Elements that are not C++ objects need no construction and start from the bytes of the
  // storage. The null address is that of an empty array.
  if (!premier || !QueryRef<ISerialisateurParametreMemoire>(s)) return;
  int32_t taille = TailleElement();
  for (int64_t i = 0; i < nombre; ++i) InitialiserValeurParametre(s, Octets(premier) + i * taille);
}

void TSerialisateurParametreTableau::DetruireElements(void* premier, int64_t nombre) {
  ISerialisateurParametre* s = DescriptionElements()->Serialisateur.get();
  // The same test as in InitialiserElements, so exactly the elements constructed there are ended
  // here. They should have been finalised before, since destroying a pointer frees nothing.
  if (!premier || !QueryRef<ISerialisateurParametreMemoire>(s)) return;
  int32_t taille = TailleElement();
  for (int64_t i = 0; i < nombre; ++i) DetruireValeurParametre(s, Octets(premier) + i * taille);
}

void TSerialisateurParametreTableau::FinaliserElements(void* premier, int64_t nombre, bool liberer) {
  // Empties each element and leaves it constructed, unlike DetruireElements. A count of 0 or below
  // does nothing, which is the case of an open array whose high bound is -1.
  if (!premier) return;
  TInfoParametreServiceInvocable* elements = DescriptionElements();
  int32_t taille = TailleElement();
  for (int64_t i = 0; i < nombre; ++i) elements->FinaliserValeur(Octets(premier) + i * taille, liberer);
}

void TSerialisateurParametreTableau::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // Only the element description is written; the description of the index is the same for every
  // array and is set by the constructor.
  FormatOuDefaut(format)->SerialiserInterface(DescriptionElements()->InterfaceDeBase(), formateur);
}

void TSerialisateurParametreTableau::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // The existing element description is filled in place, so the array may get another element
  // serializer here. A dynamic array without a type therefore chooses its operations at each use.
  FormatOuDefaut(format)->DeserialiserInterface(DescriptionElements()->InterfaceDeBase(), formateur);
}

void TSerialisateurParametreTableau::SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  // The elements are written in the sub-parameter format of this version rather than in the format
  // received, which is ignored. The reading side does the same.
  ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>()->SerialiserInterface(
      DescriptionElements()->InterfaceDeBase(), formateur);
}

void TSerialisateurParametreTableau::DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation) {
  ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>()->DeserialiserInterface(
      DescriptionElements()->InterfaceDeBase(), formateur);
}

void TSerialisateurParametreTableau::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametre::Decrire(formateur, format);
  formateur->EcrireDebutStructure(u"SousParametreElements");
  DescriptionElements()->SerialiserPourTrace(formateur, format);
  formateur->EcrireFinStructure();
  formateur->EcrireDebutStructure(u"SousParametreIndices");
  DescriptionIndices()->SerialiserPourTrace(formateur, format);
  formateur->EcrireFinStructure();
}

// ---------------------------------------------------------------------------
// Dynamic array

namespace {

template <class E>
const TOperationsTableauDynamique* Standard() {
  // Called for its effect alone, before the table is handed out. The table is static, so
  // containers can keep its address.
  TypeInfoSerialisable<std::vector<E>>();
  return &nv_tableaux::Operations<std::vector<E>>::Table;
}

// The standard vector whose element description is exactly `element`.
template <class... E>
const TOperationsTableauDynamique* StandardDeLElement(const TTypeInfo* element) {
  // Types are tried in order and the first match is kept; Standard is called for that one only.
  // Null means that none of the types listed is the element's.
  const TOperationsTableauDynamique* o = nullptr;
  ((o = o ? o : (element == TypeInfo<E>() ? Standard<E>() : nullptr)), ...);
  return o;
}

// A vector description without recorded operations: the standard vector of
// the same element type, never one of another type of the same size.
const TOperationsTableauDynamique* OperationsDuType(const TTypeInfo* type) {
  // Operations recorded for the exact type come first. An element type outside the list below
  // gives null, and the array then raises when Operations() is called, not when its type is set.
  if (const TOperationsTableauDynamique* o = OperationsTableauDynamique(type)) return o;
  const TTypeInfo* element = type->ElemType ? type->ElemType() : nullptr;
  if (!element) return nullptr;
  return StandardDeLElement<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, char16_t, float,
                            double, String, GUID, TDateTime>(element);
}

// A description read from a peer says the element kind only: the standard
// vector of that kind.
const TOperationsTableauDynamique* OperationsStandard(ISerialisateurParametre* elements) {
  // The order of the tests matters: the time and floating-point serializers are raw serializers
  // too, and tested after them a double would be handled as a uint64_t.
  if (!elements) return nullptr;
  IInterface* i = elements;
  if (dynamic_cast<TSerialisateurParametreString*>(i)) return Standard<String>();
  if (dynamic_cast<TSerialisateurParametreInterface*>(i)) return Standard<RefPtr<IInterface>>();
  if (dynamic_cast<TSerialisateurParametreObject*>(i)) return Standard<TObjetInterfacable*>();
  if (dynamic_cast<TSerialisateurParametreTickCountRel*>(i)) return Standard<int64_t>();
  if (auto* f = dynamic_cast<TSerialisateurParametreFlottant*>(i)) {
    if (f->GetTaille() == 4) return Standard<float>();
    if (f->GetTaille() == 8) return Standard<double>();
    return nullptr;
  }
  if (auto* r = dynamic_cast<TSerialisateurParametreRaw*>(i)) {
    // The width is all that is known, and it is enough to hold the bytes: a signed array is kept
    // as its unsigned counterpart. A width without a case, such as 12, has no standard vector.
    switch (r->GetTaille()) {
      case 1: return Standard<uint8_t>();
      case 2: return Standard<uint16_t>();
      case 4: return Standard<uint32_t>();
      case 8: return Standard<uint64_t>();
      case 16: return Standard<GUID>();
      default: return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

TConteneurParametreTableauDynamique::TConteneurParametreTableauDynamique(const String& nom,
                                                                         const TOperationsTableauDynamique* operations)
    : TConteneurParametre(nom, nullptr), FOperations(operations) {
  // The vector is constructed inside the container, which keeps the operations used. Its
  // destructor thus ends the vector with the same table, even if the serializer has changed its
  // choice since then.
  FOperations->Construire(FValeur);
  AdresseValeur = FValeur;
}

// Ends the vector, not the objects its pointers may designate: LibererConteneur finalises the
// value before it comes to this.
TConteneurParametreTableauDynamique::~TConteneurParametreTableauDynamique() { FOperations->Detruire(FValeur); }

RefPtr<TSerialisateurParametreTableauDynamique> TSerialisateurParametreTableauDynamique::Create(
    const RefPtr<ISerialisateurParametre>& elements, const TTypeInfo* type) {
  RefPtr<TSerialisateurParametreTableauDynamique> s = New<TSerialisateurParametreTableauDynamique>(true);
  s->SetSerialisateurElements(elements);
  s->DefinirType(type);
  return s;
}

void TSerialisateurParametreTableauDynamique::DefinirType(const TTypeInfo* type) {
  FType = type;
  // A null type leaves the choice to the kind of the elements. A type without known operations is
  // different: FType stays set, and Operations() then refuses to choose by kind.
  FOperations = type ? OperationsDuType(type) : nullptr;
}

const TOperationsTableauDynamique& TSerialisateurParametreTableauDynamique::Operations() {
  // Without a type, the element serializer may change (description read
  // back): the choice by kind is made at each use, without state.
  const TOperationsTableauDynamique* o = FOperations;
  // The kind is consulted only when no type was given. For a known type, the standard vector of a
  // similar kind might not have its memory form.
  if (!o && !FType) o = OperationsStandard(DescriptionElements()->Serialisateur.get());
  if (!o) {
    ISerialisateurParametre* e = DescriptionElements()->Serialisateur.get();
    const TTypeInfo* element = FType && FType->ElemType ? FType->ElemType() : nullptr;
    // Names the most precise thing known: the element type, otherwise the class of its serializer,
    // otherwise a question mark.
    throw Exception(STableauDynamiqueSansOperations,
                    element ? element->Name : e ? ClassNameOf(typeid(*static_cast<IInterface*>(e))) : String(u"?"));
  }
  return *o;
}

void TSerialisateurParametreTableauDynamique::InitialiserValeur(void* adresse) { Operations().Construire(adresse); }
void TSerialisateurParametreTableauDynamique::DetruireValeur(void* adresse) { Operations().Detruire(adresse); }

TConteneurParametre* TSerialisateurParametreTableauDynamique::CreerConteneur(const String& nom) {
  auto* conteneur = new TConteneurParametreTableauDynamique(nom, &Operations());
  try {
    AjouterSousConteneurs(conteneur);
  } catch (...) {
    delete conteneur;
    throw;
  }
  return conteneur;
}

void TSerialisateurParametreTableauDynamique::CopierValeur(const void* source, void* destination, bool liberer) {
  // Copying an array onto itself has no work to do, and the lengths below are read as those of two
  // separate vectors.
  if (source == destination) return;
  const TOperationsTableauDynamique& o = Operations();
  int64_t nombre = o.Longueur(source);
  int64_t ancien = o.Longueur(destination);
  int32_t taille = TailleElement();
  // The destination's elements beyond the new length end with their vector slots.
  if (ancien > nombre) FinaliserElements(Octets(o.ElementsModifiables(destination)) + nombre * taille, ancien - nombre, liberer);
  // From 5 elements to 3, the elements at 3 and 4 were finalised above and the first three are
  // overwritten below. From 3 to 5, resizing adds two new slots that the copy then fills.
  o.Redimensionner(destination, nombre);
  TInfoParametreServiceInvocable* elements = DescriptionElements();
  const uint8_t* de = Octets(o.Elements(source));
  // Taken after the resizing, which may move the elements to another block.
  uint8_t* vers = Octets(o.ElementsModifiables(destination));
  for (int64_t i = 0; i < nombre; ++i) elements->CopierValeur(de + i * taille, vers + i * taille, liberer);
}

void TSerialisateurParametreTableauDynamique::FinaliserValeur(void* adresse, bool liberer) {
  const TOperationsTableauDynamique& o = Operations();
  int64_t nombre = o.Longueur(adresse);
  if (nombre == 0) return;
  // Before the vector is shortened: a slot holding a plain pointer disappears without releasing
  // what it designates.
  FinaliserElements(o.ElementsModifiables(adresse), nombre, liberer);
  o.Redimensionner(adresse, 0);
}

void TSerialisateurParametreTableauDynamique::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  const TOperationsTableauDynamique& o = Operations();
  const void* tableau = conteneur->AdresseValeur;
  int64_t nombre = o.Longueur(tableau);
  // The count travels as an Int32. It is checked before the first byte, so a refusal leaves
  // nothing of this value in the stream.
  if (nombre > std::numeric_limits<int32_t>::max()) throw Exception(SWriteError);
  formateur->EcrireInteger(static_cast<int32_t>(nombre));
  EcrireElements(conteneur, formateur, classeFormat, etatSeul, o.Elements(tableau), nombre);
}

void TSerialisateurParametreTableauDynamique::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                         TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  const TOperationsTableauDynamique& o = Operations();
  void* tableau = conteneur->AdresseValeur;
  // The old elements are given up without freeing the objects they designate, as in the other
  // reads. This comes before the count is read, so a refused count leaves an empty array.
  FinaliserValeur(tableau, false);
  int32_t nombre = formateur->LireInteger();
  // Must precede the resizing, which reserves memory in proportion to the count.
  VerifierNombreLu(formateur, nombre);
  if (nombre == 0) return;
  o.Redimensionner(tableau, nombre);
  try {
    LireElements(conteneur, formateur, classeFormat, etatSeul, o.ElementsModifiables(tableau), nombre);
  } catch (...) {
    // No partial array stays behind: what was read so far is ours to free.
    FinaliserElements(o.ElementsModifiables(tableau), nombre, true);
    o.Redimensionner(tableau, 0);
    throw;
  }
}

// ---------------------------------------------------------------------------
// Open array

RefPtr<TSerialisateurParametreTableauOuvert> TSerialisateurParametreTableauOuvert::Create(
    const RefPtr<ISerialisateurParametre>& elements) {
  RefPtr<TSerialisateurParametreTableauOuvert> s = New<TSerialisateurParametreTableauOuvert>(true);
  s->SetSerialisateurElements(elements);
  return s;
}

TConteneurParametre* TSerialisateurParametreTableauOuvert::CreerConteneur(const String& nom) {
  auto* conteneur = new TConteneurParametreTableauOuvert(nom);
  AjouterSousConteneurs(conteneur);
  return conteneur;
}

void TSerialisateurParametreTableauOuvert::LibererConteneur(TConteneurParametre* conteneur, bool liberer) {
  if (!conteneur) return;
  // Relies on the container having been made by this class's CreerConteneur, with both
  // sub-containers present.
  auto* ouvert = static_cast<TConteneurParametreTableauOuvert*>(conteneur);
  DescriptionIndices()->LibererConteneur(conteneur->GetSousConteneurs(1), false);
  DescriptionElements()->LibererConteneur(conteneur->GetSousConteneurs(0), false);
  conteneur->SetNombreSousConteneurs(0);
  // Finalised first (the value may point into the storage), then the
  // received elements are destroyed with their storage.
  FinaliserValeur(conteneur->AdresseValeur, liberer);
  // Concerns only elements constructed by LireValeur in the container's own storage. When the
  // value designates a caller's array, that array is not destroyed here.
  DetruireElements(ouvert->FStockage.data(), ouvert->FNombreStockes);
  delete ouvert;
}

void TSerialisateurParametreTableauOuvert::CopierValeur(const void* source, void* destination, bool) {
  // An open array value is an address and a high bound. Only these are copied, so the destination
  // looks at the same elements, which must outlive it.
  std::memmove(destination, source, sizeof(TypeTableauOuvert));
}

void TSerialisateurParametreTableauOuvert::FinaliserValeur(void* adresse, bool liberer) {
  // Since copies share their elements, a release without freeing has nothing to do: the elements
  // belong to someone else. With `liberer` they are emptied where they lie.
  if (!liberer) return;
  auto* valeur = static_cast<TypeTableauOuvert*>(adresse);
  FinaliserElements(valeur->Adresse, valeur->Haut + 1, true);
}

void TSerialisateurParametreTableauOuvert::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                        TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  auto* valeur = static_cast<TypeTableauOuvert*>(conteneur->AdresseValeur);
  // The high bound travels, not the count: three elements are announced by 2 and an empty array by
  // -1.
  formateur->EcrireInteger(static_cast<int32_t>(valeur->Haut));
  EcrireElements(conteneur, formateur, classeFormat, etatSeul, valeur->Adresse, valeur->Haut + 1);
}

void TSerialisateurParametreTableauOuvert::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                      TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  auto* ouvert = static_cast<TConteneurParametreTableauOuvert*>(conteneur);
  // Held in an Int64 so that adding 1 cannot overflow for the highest Int32. A bound of -1 gives a
  // count of 0 and is accepted; -2 gives -1 and is refused.
  int64_t haut = formateur->LireInteger();
  VerifierNombreLu(formateur, haut + 1);
  // Only after the count has been accepted, so a refused one leaves the former value whole. The
  // elements are ended before their storage is reassigned.
  DetruireElements(ouvert->FStockage.data(), ouvert->FNombreStockes);
  ouvert->FNombreStockes = 0;
  int64_t nombre = haut + 1;
  int64_t octets = nombre * TailleElement();
  // Counted in 8-byte words and filled with zeros: three elements of 4 bytes make 12 bytes, so 2
  // words. The zeros are the empty value of elements that need no construction.
  ouvert->FStockage.assign(static_cast<size_t>((octets + 7) / 8), 0);
  void* premier = nombre > 0 ? ouvert->FStockage.data() : nullptr;
  InitialiserElements(premier, nombre);
  // Set once the elements are constructed, because this number decides how many LibererConteneur
  // destroys.
  ouvert->FNombreStockes = nombre;
  ouvert->FValeur = {premier, haut};
  try {
    LireElements(conteneur, formateur, classeFormat, etatSeul, premier, nombre);
  } catch (...) {
    // What was read is freed, the elements are ended and the container returns to an empty view.
    // LibererConteneur then finds a null address and a count of 0, and does not treat the same
    // elements twice.
    FinaliserElements(premier, nombre, true);
    DetruireElements(premier, nombre);
    ouvert->FNombreStockes = 0;
    ouvert->FStockage.clear();
    ouvert->FValeur = {};
    throw;
  }
}

// ---------------------------------------------------------------------------
// Fixed-size array

RefPtr<TSerialisateurParametreTableauTailleFixe> TSerialisateurParametreTableauTailleFixe::Create(
    const RefPtr<ISerialisateurParametre>& elements, int32_t nombreElements) {
  RefPtr<TSerialisateurParametreTableauTailleFixe> s = New<TSerialisateurParametreTableauTailleFixe>(true);
  s->SetSerialisateurElements(elements);
  s->NombreElements = nombreElements;
  return s;
}

// The size described to peers, from the element's described size; containers and strides use the
// memory size instead.
int32_t TSerialisateurParametreTableauTailleFixe::GetTaille() { return NombreElements * DescriptionElements()->GetTaille(); }
// An array is aligned as one of its elements, whatever their number.
int32_t TSerialisateurParametreTableauTailleFixe::GetAlignement() { return DescriptionElements()->GetAlignement(); }
bool TSerialisateurParametreTableauTailleFixe::EstGere() { return DescriptionElements()->EstGere(); }

TConteneurParametre* TSerialisateurParametreTableauTailleFixe::CreerConteneur(const String& nom) {
  auto* conteneur = new TConteneurParametreTableauTailleFixe(nom, GetTailleEnMemoire());
  // The elements are constructed as soon as the storage exists. As this container is raw storage
  // that knows nothing of them, the array's LibererConteneur has to end them.
  InitialiserElements(conteneur->AdresseValeur, NombreElements);
  AjouterSousConteneurs(conteneur);
  return conteneur;
}

void TSerialisateurParametreTableauTailleFixe::CopierValeur(const void* source, void* destination, bool liberer) {
  TInfoParametreServiceInvocable* elements = DescriptionElements();
  int32_t taille = TailleElement();
  // Goes through the element's own copy, so strings are assigned and references counted. Both
  // arrays must hold NombreElements constructed elements.
  for (int32_t i = 0; i < NombreElements; ++i)
    elements->CopierValeur(Octets(source) + i * taille, Octets(destination) + i * taille, liberer);
}

void TSerialisateurParametreTableauTailleFixe::FinaliserValeur(void* adresse, bool liberer) {
  FinaliserElements(adresse, NombreElements, liberer);
}

void TSerialisateurParametreTableauTailleFixe::EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                            TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  // No count is written: it belongs to the description, so both sides must have the same
  // NombreElements for the values that follow to be found.
  EcrireElements(conteneur, formateur, classeFormat, etatSeul, conteneur->AdresseValeur, NombreElements);
}

void TSerialisateurParametreTableauTailleFixe::LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                                                          TypeClasseFormatSerialisation classeFormat, bool etatSeul) {
  // The number comes from the description, already bounded when it was read, and the storage
  // exists, hence no check against the stream here.
  LireElements(conteneur, formateur, classeFormat, etatSeul, conteneur->AdresseValeur, NombreElements);
}

void TSerialisateurParametreTableauTailleFixe::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreTableau::Serialiser(formateur, format);
  // The count comes after the element description, and Deserialiser depends on this order to check
  // it.
  formateur->EcrireInteger(NombreElements);
}

void TSerialisateurParametreTableauTailleFixe::Deserialiser(IFormatter* formateur,
                                                            TypeClasseFormatSerialisation format) {
  TSerialisateurParametreTableau::Deserialiser(formateur, format);
  int32_t nombre = formateur->LireInteger();
  // Neither size of the array may go beyond an Int32.
  const int64_t element = std::max<int64_t>(DescriptionElements()->GetTaille(), TailleElement());
  if (nombre < 0 || (element > 0 && nombre > std::numeric_limits<int32_t>::max() / element))
    throw Exception(SReadError);
  // Assigned only after the check, so GetTaille never multiplies by a count that was refused.
  NombreElements = nombre;
}

void TSerialisateurParametreTableauTailleFixe::Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TSerialisateurParametreTableau::Decrire(formateur, format);
  EcrireEntierTrace(formateur, u"NombreElements", NombreElements);
}

void RecenserSerialisateursParametres() {
  // Each concrete serializer class is declared so that a description read from a stream can name
  // it. A new class has to be added here for the same reason.
  DeclarerClasseSerialisable<TSerialisateurParametreRaw>();
  DeclarerClasseSerialisable<TSerialisateurParametreFlottant>();
  DeclarerClasseSerialisable<TSerialisateurParametreTickCountRel>();
  DeclarerClasseSerialisable<TSerialisateurParametreInterface>();
  DeclarerClasseSerialisable<TSerialisateurParametreObject>();
  DeclarerClasseSerialisable<TSerialisateurParametreString>();
  DeclarerClasseSerialisable<TSerialisateurParametreRecord>();
  DeclarerClasseSerialisable<TSerialisateurParametreTableauDynamique>();
  DeclarerClasseSerialisable<TSerialisateurParametreTableauOuvert>();
  DeclarerClasseSerialisable<TSerialisateurParametreTableauTailleFixe>();
}
