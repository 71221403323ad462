// Serialisable exceptions: the exceptions that cross a remote call. The side
// that served the call writes the exception into the reply; the caller reads
// it back by its class's meta-information name and raises it again, so the
// caller can test for the exact serialisable class raised remotely. Any other
// exception crosses as `EExceptionRendueSerialisable`, with its message and the
// class name of the exception first raised.
//
// An exception is also an interfaced object (IFSTout, IAvecMetaInfoClasse)
// without a lifetime of its own: add-reference and release answer 1 and never
// free it; the exception mechanism, or the reader that created it, does.
//
// A serialisable exception class declares itself in its body with
// `NV_EXCEPTION_SERIALISABLE(EClasse, EParente)` and is declared at start-up
// with `EClasse::DeclarerMetaInfoClasse<EClasse>()`. Written forms: the message
// as a String, then what the class adds (a title, the original class name, the
// carried result as an object, the disconnection reason as a ShortInt).
#pragma once

#include <exception>
#include <memory>

#include "foundation/objects/MetaInfo.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/FormatsSerialisation.h"
#include "serialisation/objects/I_Resultat.h"
#include "serialisation/objects/Type_ModeDeconnexionApplicatif.h"

NV_RESOURCESTRING(SExceptionNonDeclaree,
                  u"Erreur interne : la classe %s ne se déclare pas comme exception sérialisable.");
NV_RESOURCESTRING(SExceptionDistanteIllisible, u"L'objet reçu n'est pas une exception sérialisable.");

class EExceptionSerialisable;
using TypeCreateurException = EExceptionSerialisable* (*)();

// The instantiator of a serialisable exception class: an instance with an
// empty message (or, for EResultat, an empty result).
class TInstanciateurExceptionSerialisable : public TCustomInstanciateur {
  NV_CLASSE(TInstanciateurExceptionSerialisable, TCustomInstanciateur);

 public:
  TInstanciateurExceptionSerialisable(const TClasse* classe, TypeCreateurException createur)
      : TCustomInstanciateur(classe), FCreateur(createur) {}
  IInterface* Instancier() override;

 private:
  TypeCreateurException FCreateur;
};

class TInstanciateurEResultat : public TInstanciateurExceptionSerialisable {
  NV_CLASSE(TInstanciateurEResultat, TInstanciateurExceptionSerialisable);

 public:
  using TInstanciateurExceptionSerialisable::TInstanciateurExceptionSerialisable;
};

class EExceptionSerialisable : public Exception,
                               public TAvecInterfaces<TObjetInterfacable, IFSTout, IAvecMetaInfoClasse> {
  NV_CLASSE(EExceptionSerialisable, Exception);

 public:
  explicit EExceptionSerialisable(String message = {}) : Exception(std::move(message)), TAvecInterfaces(false) {}
  explicit EExceptionSerialisable(const ResString& message) : Exception(message), TAvecInterfaces(false) {}
  template <class A0, class... A>
  EExceptionSerialisable(StringView format, const A0& a0, const A&... a)
      : Exception(format, a0, a...), TAvecInterfaces(false) {}
  template <class A0, class... A>
  EExceptionSerialisable(const ResString& format, const A0& a0, const A&... a)
      : Exception(format, a0, a...), TAvecInterfaces(false) {}
  // A copy is a new object with a count of its own.
  EExceptionSerialisable(const EExceptionSerialisable& autre) : Exception(autre), TAvecInterfaces(false) {}
  EExceptionSerialisable& operator=(const EExceptionSerialisable&) = delete;

  int32_t _AddRef() override;
  int32_t _Release() override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

  // Class-level: the class's meta-information, its instantiator attached on
  // first use; the attachment; the creation of an empty instance.
  template <class T>
  static RefPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    TSectionMetaInfo section;
    RefPtr<IMetaInfoClasse> meta = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<T>());
    if (!QueryRef<IInstanciateur>(meta)) T::template DeclarerMetaInfo<T>(meta);
    return meta;
  }
  template <class T>
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta) {
    meta->AjouterExtension(IInstanciateur::IID,
                           New<TInstanciateurExceptionSerialisable>(ClasseDe<T>(), &T::template CreerInstance<T>));
  }
  template <class T>
  static EExceptionSerialisable* CreerInstance() {
    return NewObject<T>(String());
  }

  NV_EXCEPTION_METHODS(EExceptionSerialisable)

 protected:
  // DeclarerMetaInfoClasse of the exception's class; written by the macro.
  virtual RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse();
};

// In the body of a serialisable exception class. Leaves access public.
#define NV_EXCEPTION_SERIALISABLE(Classe, Parente)                \
  NV_CLASSE(Classe, Parente);                                     \
  NV_EXCEPTION_METHODS(Classe)                                    \
                                                                  \
 protected:                                                       \
  RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse() override {         \
    return Classe::template DeclarerMetaInfoClasse<Classe>();     \
  }                                                               \
                                                                  \
 public:

// An exception with a title to show above its message.
class EExceptionSerialisableAvecTitre : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EExceptionSerialisableAvecTitre, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  const String& Titre() const { return FTitre; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  String FTitre;  // set by derived classes
};

// Any other exception, made serialisable: its message and its class name.
class EExceptionRendueSerialisable : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EExceptionRendueSerialisable, EExceptionSerialisable);

 public:
  explicit EExceptionRendueSerialisable(String message = {}, String nomClasseExceptionOrigine = {})
      : EExceptionSerialisable(std::move(message)), FNomClasseExceptionOrigine(std::move(nomClasseExceptionOrigine)) {}
  const String& NomClasseExceptionOrigine() const { return FNomClasseExceptionOrigine; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  String FNomClasseExceptionOrigine;
};

// The exception that carries a result; its message is the result's.
class EResultat : public TAvecInterfaces<EExceptionSerialisable, IExceptionAvecResultat> {
  NV_EXCEPTION_SERIALISABLE(EResultat, EExceptionSerialisable);

 public:
  explicit EResultat(RefPtr<IResultat> resultat = nullptr);

  RefPtr<IResultat> GetResultat() override { return FResultat; }
  const RefPtr<IResultat>& Resultat() const { return FResultat; }
  // Replaces the carried result (a caller that gathered more on the way);
  // the message stays the one the exception shows.
  void SetResultat(RefPtr<IResultat> resultat) { FResultat = std::move(resultat); }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  // Readers create results-carrying exceptions with an empty result.
  template <class T>
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta) {
    meta->AjouterExtension(IInstanciateur::IID,
                           New<TInstanciateurEResultat>(ClasseDe<T>(), &T::template CreerInstance<T>));
  }
  template <class T>
  static EExceptionSerialisable* CreerInstance() {
    return NewObject<T>(RefPtr<IResultat>());
  }

 private:
  RefPtr<IResultat> FResultat;
};

class EResultatAnnulation : public EResultat {
  NV_EXCEPTION_SERIALISABLE(EResultatAnnulation, EResultat);

 public:
  using EResultat::EResultat;
};

// A server disconnects the client, for the reason given.
class EExceptionDeconnexionClient : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EExceptionDeconnexionClient, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  EExceptionDeconnexionClient(String message, TypeModeDeconnexionApplicatif mode)
      : EExceptionSerialisable(std::move(message)), FModeDeconnexion(mode) {}
  TypeModeDeconnexionApplicatif ModeDeconnexion() const { return FModeDeconnexion; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  TypeModeDeconnexionApplicatif FModeDeconnexion = MDA_Aucun;
};

// Crossing a remote call. Writes `e` as an object (format TFSTout): itself
// when it is serialisable, otherwise as an EExceptionRendueSerialisable with
// its message and class name.
void SerialiserException(IFormatter* formateur, const std::exception& e);
// Reads an exception written by SerialiserException and raises it with its
// own class. Raises "L'objet reçu n'est pas une exception sérialisable." when
// the object read is none.
[[noreturn]] void LeverExceptionSerialisee(IFormatter* formateur);

// Declares the serialisable exceptions of this library. Part of the library's
// registration.
void RecenserExceptionsSerialisables();
