// Results and errors behind IResultat, and the texts made from them.
//
// A result frees itself at its last release, also when a reader creates it.
// An error answers IResultat twice in C++ (itself and through IErreur): hold
// one as `RefPtr<IErreur>`, or make one with `TErreur::Creer`, which converts
// to `RefPtr<IResultat>` at once.
// Written forms: TResultat is an Integer count then each direct sub-result as
// an object (same format class); TErreur adds its message as a String. On
// reading, an object that is not a result is dropped. `TResultat` and
// `TErreur_` are bases only: they are not declared, so they are never read.
#pragma once

#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/I_Resultat.h"
#include "serialisation/objects/ObjetSerialisable.h"

NV_RESOURCESTRING(SDetailResultat, u"Détail :");

class TResultat : public TAvecInterfaces<TObjetSerialisable, IResultat> {
  NV_OBJET_SERIALISABLE(TResultat, TObjetSerialisable);

 public:
  // The flag is ignored: a result always frees itself at its last release.
  explicit TResultat(bool AAvecLiberation = true);
  ~TResultat() override;
  static RefPtr<IResultat> Creer() { return New<TResultat>(); }

  String GetMessage() override { return {}; }
  bool EstErreur() override { return false; }
  bool EstAnnulation() override { return false; }
  int32_t NombreResultats() override { return static_cast<int32_t>(FResultats.size()); }
  TypeResultats GetResultats() override { return FResultats; }
  TypeResultats GetTousLesResultats() override;
  std::unique_ptr<EResultat> CreerException() override;
  void AjouterResultat(IResultat* resultat) override;
  void Accepter(IVisiteurResultat* visiteur) override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  // Readers create results without arguments.
  template <class T>
  static TObjetSerialisable* CreerInstance(bool) {
    return NewObject<T>();
  }

 private:
  TypeResultats FResultats;
};

// The base of error results: no message of its own.
class TErreur_ : public TAvecInterfaces<TResultat, IErreur> {
  NV_OBJET_SERIALISABLE(TErreur_, TResultat);

 public:
  TErreur_() : TAvecInterfaces(true) {}

  bool EstErreur() override { return true; }
  void AjouterDans(RefPtr<IResultat>& resultat, StringView message) override;

  // IResultat again, for IErreur.
  String GetMessage() override { return TResultat::GetMessage(); }
  bool EstAnnulation() override { return TResultat::EstAnnulation(); }
  int32_t NombreResultats() override { return TResultat::NombreResultats(); }
  TypeResultats GetResultats() override { return TResultat::GetResultats(); }
  TypeResultats GetTousLesResultats() override { return TResultat::GetTousLesResultats(); }
  std::unique_ptr<EResultat> CreerException() override { return TResultat::CreerException(); }
  void AjouterResultat(IResultat* resultat) override { TResultat::AjouterResultat(resultat); }
  void Accepter(IVisiteurResultat* visiteur) override { TResultat::Accepter(visiteur); }
};

class TErreur : public TErreur_ {
  NV_OBJET_SERIALISABLE(TErreur, TErreur_);

 public:
  explicit TErreur(String message = {}) : FMessage(std::move(message)) {}
  static RefPtr<IErreur> Creer(String message) { return New<TErreur>(std::move(message)); }

  String GetMessage() override { return FMessage; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  String FMessage;
};

// The error a cancelled operation returns.
class TErreurAnnulation : public TErreur {
  NV_OBJET_SERIALISABLE(TErreurAnnulation, TErreur);

 public:
  using TErreur::TErreur;
  static RefPtr<IErreur> Creer(String message) { return New<TErreurAnnulation>(std::move(message)); }
  bool EstAnnulation() override { return true; }
};

// The result's message, then for each of GetTousLesResultats in order the
// separator, the entry's detail followed by CR LF when `avecDetails` and the
// entry has one, and the entry's message. Empty for no result.
String TexteResultatComplet(IResultat* resultat, bool avecDetails, StringView separateur);

// The result's message, then when it has sub-results "Détail :" and each
// sub-message: inline, " (Détail : a - b)"; otherwise two line breaks,
// "Détail :", and each sub-message after a line break.
String TexteResultatAvecDetails(IResultat* resultat, bool enLigne);

// Declares TErreur and TErreurAnnulation. Part of the library's registration.
void RecenserResultats();
