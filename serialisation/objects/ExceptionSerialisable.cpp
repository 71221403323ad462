/*
 * Carries exceptions through a formatter as objects and raises them again after reading. Each
 * class handles the message first, then its own field, in the same order both ways.
 * SerialiserException writes a serialisable exception as it is and wraps another kind with its
 * message and class name; LeverExceptionSerialisee reads the object, raises a copy and releases
 * what it read.
 */
#include "serialisation/objects/ExceptionSerialisable.h"

#include <typeinfo>

#include "serialisation/objects/Resultat.h"

// A null from the creator is passed on as null. The result is a raw pointer, and nothing here
// keeps or frees the new exception.
IInterface* TInstanciateurExceptionSerialisable::Instancier() {
  EExceptionSerialisable* e = FCreateur();
  return e ? e->InterfaceDeBase() : nullptr;
}

// ---------------------------------------------------------------------------
// EExceptionSerialisable

// The count is kept (a reader hands an exception read as an interface over to
// its references, see IFormatter::LireObjetInterface), but never frees an
// exception created to live as an exception.
int32_t EExceptionSerialisable::_AddRef() {
  // The real count moves in the base class, but the fixed 1 hides it, so a caller cannot take a
  // result for the last release.
  TAvecInterfaces::_AddRef();
  return 1;
}

int32_t EExceptionSerialisable::_Release() {
  TAvecInterfaces::_Release();
  return 1;
}

void EExceptionSerialisable::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->EcrireString(Message());
}

// The message goes through a local, so a failed read leaves the previous one in place.
void EExceptionSerialisable::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  String message;
  formateur->LireString(message);
  SetMessage(std::move(message));
}

RefPtr<IMetaInfoClasse> EExceptionSerialisable::MetaInfoDeLaClasse() {
  return DeclarerMetaInfoClasse<EExceptionSerialisable>();
}

RefPtr<IMetaInfoClasse> EExceptionSerialisable::GetMetaInfoClasse() {
  RefPtr<IMetaInfoClasse> meta = MetaInfoDeLaClasse();
  const TClasse* classe = meta ? meta->GetClasse() : nullptr;
  // The description must be that of the exact runtime class. A derived exception answering with
  // its parent's description would pass for the parent, so a mismatch raises, as does a missing
  // description. The null tests come first because the comparison dereferences Type().
  if (!classe || !classe->Type() || *classe->Type() != typeid(*this))
    throw Exception(SExceptionNonDeclaree, ClassNameOf(typeid(*this)));
  return meta;
}

// ---------------------------------------------------------------------------

void EExceptionSerialisableAvecTitre::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  // The parent's data must come first on both sides. Message and title are both strings, so a
  // reader with the order reversed would swap them without any error.
  EExceptionSerialisable::Serialiser(formateur, format);
  formateur->EcrireString(FTitre);
}

void EExceptionSerialisableAvecTitre::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Deserialiser(formateur, format);
  formateur->LireString(FTitre);
}

void EExceptionRendueSerialisable::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Serialiser(formateur, format);
  // The original class travels as text, so the receiver can name a class it does not have.
  formateur->EcrireString(FNomClasseExceptionOrigine);
}

void EExceptionRendueSerialisable::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Deserialiser(formateur, format);
  formateur->LireString(FNomClasseExceptionOrigine);
}

EResultat::EResultat(RefPtr<IResultat> resultat) : TAvecInterfaces(String()), FResultat(std::move(resultat)) {
  // Reads FResultat because the parameter has been moved from. With a null result the message
  // stays empty.
  if (FResultat) SetMessage(FResultat->GetMessage());
}

void EResultat::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Serialiser(formateur, format);
  formateur->EcrireObjetInterface(FResultat.get(), format);
}

void EResultat::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Deserialiser(formateur, format);
  RefPtr<IInterface> objet = formateur->LireObjetInterface(format);
  // When the object read does not give an IResultat, FResultat is empty and the message read by
  // the parent stays. Otherwise the result's own message replaces it, which is why this follows
  // the parent's read.
  FResultat = QueryRef<IResultat>(objet);
  if (FResultat) SetMessage(FResultat->GetMessage());
}

void EExceptionDeconnexionClient::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Serialiser(formateur, format);
  // An ordinal above 127 goes out negative: 200 is written as -56, and the reader's cast through
  // uint8_t restores 200.
  formateur->EcrireShortInt(static_cast<int8_t>(FModeDeconnexion));
}

void EExceptionDeconnexionClient::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  EExceptionSerialisable::Deserialiser(formateur, format);
  // Every ordinal passes unchanged, named or not.
  FModeDeconnexion = static_cast<TypeModeDeconnexionApplicatif>(static_cast<uint8_t>(formateur->LireShortInt()));
}

// ---------------------------------------------------------------------------
// Crossing a remote call

namespace {

String MessageDe(const std::exception& e) {
  if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  // Other exceptions only offer bytes, which are taken as UTF-8.
  return FromUtf8(e.what());
}

String NomClasseDe(const std::exception& e) {
  if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->ClassName();
  // Applied to a reference, typeid gives the runtime class, such as std::out_of_range, and not
  // std::exception.
  return ClassNameOf(typeid(e));
}

// Releases the object when the scope ends, whether normally or by an exception.
class TLiberationObjet {
 public:
  explicit TLiberationObjet(TObjetInterfacable* objet) : FObjet(objet) {}
  ~TLiberationObjet() {
    // An error leaving a destructor would end the process, so a failed release is swallowed and
    // the exception under way continues.
    try {
      LibererObjetLu(FObjet);
    } catch (...) {
    }
  }
  // A copy would release the same object twice.
  TLiberationObjet(const TLiberationObjet&) = delete;
  TLiberationObjet& operator=(const TLiberationObjet&) = delete;

 private:
  TObjetInterfacable* FObjet;
};

}  // namespace

void SerialiserException(IFormatter* formateur, const std::exception& e) {
  TypeClasseFormatSerialisation format = ClasseFormat<TFSTout>();
  // Tested first so that a serialisable exception keeps its class and its own fields instead of
  // being reduced to message and class name.
  if (auto* serialisable = dynamic_cast<const EExceptionSerialisable*>(&e)) {
    // Written, not changed: the formatter asks its interfaces only.
    formateur->EcrireObjet(const_cast<EExceptionSerialisable*>(serialisable), format);
    return;
  }
  EExceptionRendueSerialisable* rendue = NewObject<EExceptionRendueSerialisable>(MessageDe(e), NomClasseDe(e));
  // In place before the write, so the wrapper is released even if the formatter raises.
  TLiberationObjet liberation(rendue);
  formateur->EcrireObjet(rendue, format);
}

// Does not return normally: it ends by raising the exception read, or the error that prevented
// this.
void LeverExceptionSerialisee(IFormatter* formateur) {
  TObjetInterfacable* objet = formateur->LireObjet(ClasseFormat<TFSTout>());
  std::exception_ptr leve;
  {
    TLiberationObjet liberation(objet);
    auto* e = dynamic_cast<EExceptionSerialisable*>(objet);
    // The cast gives null both for a null object and for one of another kind, so one test refuses
    // both.
    if (!e) throw Exception(SExceptionDistanteIllisible);
    // Raised as a copy of its own class; the object read goes with this scope.
    try {
      e->Raise();
    } catch (...) {
      // The exception_ptr keeps the raised copy alive after the object read is released at the end
      // of this block.
      leve = std::current_exception();
    }
  }
  // Rethrown outside the block, so the object is already released when the caller's handler runs.
  std::rethrow_exception(leve);
}

// Makes the declarations at registration, ahead of the first GetMetaInfoClasse call on an
// instance.
void RecenserExceptionsSerialisables() {
  EExceptionSerialisable::DeclarerMetaInfoClasse<EExceptionSerialisable>();
  EExceptionSerialisableAvecTitre::DeclarerMetaInfoClasse<EExceptionSerialisableAvecTitre>();
  EExceptionRendueSerialisable::DeclarerMetaInfoClasse<EExceptionRendueSerialisable>();
  EResultat::DeclarerMetaInfoClasse<EResultat>();
  EResultatAnnulation::DeclarerMetaInfoClasse<EResultatAnnulation>();
  EExceptionDeconnexionClient::DeclarerMetaInfoClasse<EExceptionDeconnexionClient>();
}
