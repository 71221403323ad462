// How a server describes delegated authentication to the console: for one
// protocol, the login modes and product spaces that use it and its identity
// providers, each with its settings and the state of its metadata. Plain
// serialisable values that travel in the binary form of remote calls; the
// console reads them and computes nothing from them. The WS-Federation and
// CAS settings travel as XML text inside the binary form.
#pragma once

#include <vector>

#include "serialisation/objects/ObjetSerialisable.h"
#include "userbase/delegation/ParametresDelegationCas.h"
#include "userbase/delegation/ParametresDelegationWsFed.h"

// The part that every provider has in common, whatever its protocol. A delegation hands out its
// providers through this interface alone, so a reader that wants the protocol's own settings has
// to query the object for one of the four interfaces derived below.
struct IParametresASDelegation : IInterface {
  NV_IID("{FE24367E-94DD-4844-B8D3-A137EA644709}", IInterface);
  virtual GUID GetId() = 0;
  virtual String GetNom() = 0;
  virtual bool GetActif() = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
};

// The contact state keeps its WS-Federation name here too, as it does in the result of the SAML
// metadata reader; in this set it concerns the SAML provider. The methods are not in alphabetical
// order, and moving them would change the virtual table that callers compiled against the
// interface rely on.
struct IParametresASDelegationSaml : IParametresASDelegation {
  NV_IID("{8E246359-249B-4C0F-BDEF-31ACBB5E8444}", IParametresASDelegation);
  virtual String GetTexteA() = 0;
  virtual TypeStatutContactServeur GetServeurWsFedContacte() = 0;
  virtual bool GetOptionD() = 0;
  virtual bool GetOptionA() = 0;
  virtual bool GetOptionB() = 0;
  virtual bool GetOptionC() = 0;
  virtual String GetTexteD() = 0;
  virtual String GetTexteC() = 0;
  virtual String GetTexteB() = 0;
  virtual TypeClaims GetClaims() = 0;
};

// Unlike the SAML set, which spreads its settings over separate getters, this one keeps the
// protocol's settings together in one structured value and adds only a text, the contact state and
// a flag beside it.
struct IParametresASDelegationWsFed : IParametresASDelegation {
  NV_IID("{D742020F-B682-4245-89C9-2DA1068E5A22}", IParametresASDelegation);
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  virtual String GetTexte() = 0;
  virtual TypeStatutContactServeur GetServeurWsFedContacte() = 0;
  virtual bool GetIndicateur() = 0;
};

// Has no contact state: a reader that wants to show one must first find out whether it holds a
// SAML or a WS-Federation set.
struct IParametresASDelegationCAS : IParametresASDelegation {
  NV_IID("{875427CB-F7A5-4BA6-985C-4F7416C432C6}", IParametresASDelegation);
  virtual TypeParamAuthCas GetParamAuthCas() = 0;
  virtual String GetTexte() = 0;
};

struct IParametresASDelegationEduConnect : IParametresASDelegation {
  NV_IID("{3DADEC89-06EA-4DCE-B779-86391464655F}", IParametresASDelegation);
  virtual std::vector<String> GetUrlsServiceDeclarees() = 0;
};

// Modes and spaces exist at two levels: those given here belong to the delegation as a whole,
// those of each object in GetParametres belong to that provider. Nothing in these types reconciles
// the two, so a reader has to choose the level it means.
struct IDelegationAuthentificationAS : IInterface {
  NV_IID("{1938E4ED-FF68-46DC-A65E-29ED15EFBCF8}", IInterface);
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  virtual bool GetIndicateur() = 0;
  virtual std::vector<RefPtr<IParametresASDelegation>> GetParametres() = 0;
};

// This interface and the next two declare the same single getter but stay separate, because the
// identifier is what tells the protocols apart in a query. TDelegationAvecTexteAS implements
// whichever of them it is given.
struct IDelegationSamlAS : IDelegationAuthentificationAS {
  NV_IID("{6E1B8C42-95D7-4A3F-B2E6-0C8D4F7A1B39}", IDelegationAuthentificationAS);
  virtual String GetTexte() = 0;
};
struct IDelegationWsFedAS : IDelegationAuthentificationAS {
  NV_IID("{B7F2D9A1-3C6E-4815-9D0B-E4A2C7F15836}", IDelegationAuthentificationAS);
  virtual String GetTexte() = 0;
};
struct IDelegationCASAS : IDelegationAuthentificationAS {
  NV_IID("{2A9E6F3C-D18B-4C72-A5E0-7B3D1F8C4E96}", IDelegationAuthentificationAS);
  virtual String GetTexte() = 0;
};
// Adds no method; its own identifier is enough for a query to recognise an EduConnect delegation.
struct IDelegationEduConnectAS : IDelegationAuthentificationAS {
  NV_IID("{F0C4A7E2-6B91-4D38-8E5F-2D7A9C1B6E43}", IDelegationAuthentificationAS);
};

// ---------------------------------------------------------------------------
// One identity provider.

class TParametresASDelegationAuthentification
    : public TAvecInterfaces<TObjetSerialisable, IParametresASDelegation> {
  NV_OBJET_SERIALISABLE(TParametresASDelegationAuthentification, TObjetSerialisable)

  explicit TParametresASDelegationAuthentification(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // Serialiser and Deserialiser are a pair: a field added to one must be added to the other at the
  // same place, or the fields after it are read from the wrong position in the stream.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  GUID GetId() override { return Id; }
  String GetNom() override { return Nom; }
  bool GetActif() override { return Actif; }
  // Sets are returned by value, so a caller that changes what it received leaves this object as it
  // was. The public field is the way to fill it.
  TypeModesDeLogin GetModes() override { return Modes; }
  TypeOrdinauxEspaces GetEspaces() override { return Espaces; }

  // The braces give the GUID a defined value from construction on; as a plain structure it could
  // otherwise hold indeterminate bytes until it is read or assigned.
  GUID Id{};
  String Nom;
  // A provider counts as inactive until a read or the code that fills the object says otherwise.
  bool Actif = false;
  TypeModesDeLogin Modes;
  TypeOrdinauxEspaces Espaces;
};

// The base's getters again for a derived interface that repeats them.
#define NV_GETTERS_PARAMETRES_AS                                                                 \
  GUID GetId() override { return TParametresASDelegationAuthentification::GetId(); }             \
  String GetNom() override { return TParametresASDelegationAuthentification::GetNom(); }         \
  bool GetActif() override { return TParametresASDelegationAuthentification::GetActif(); }       \
  TypeModesDeLogin GetModes() override { return TParametresASDelegationAuthentification::GetModes(); } \
  TypeOrdinauxEspaces GetEspaces() override { return TParametresASDelegationAuthentification::GetEspaces(); }

// An object of this class contains IParametresASDelegation twice, once through its parent class
// and once through the SAML interface. A direct conversion to that interface is therefore
// ambiguous: go through one of the two branches, or query for it, when adding the object to a
// delegation's list. The three classes after it are built the same way.
class TParametresASDelegationSaml
    : public TAvecInterfaces<TParametresASDelegationAuthentification, IParametresASDelegationSaml> {
  NV_OBJET_SERIALISABLE(TParametresASDelegationSaml, TParametresASDelegationAuthentification)

  explicit TParametresASDelegationSaml(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Overriding here covers both copies of the common getters. Without this line those that come
  // through IParametresASDelegationSaml would stay pure virtual and the class could not be
  // instantiated.
  NV_GETTERS_PARAMETRES_AS
  String GetTexteA() override { return TexteA; }
  TypeStatutContactServeur GetServeurWsFedContacte() override { return ServeurWsFedContacte; }
  // The getters follow the interface's order, with D first, while the fields are declared from A
  // to D. Getter and field are matched by letter, not by position.
  bool GetOptionD() override { return OptionD; }
  bool GetOptionA() override { return OptionA; }
  bool GetOptionB() override { return OptionB; }
  bool GetOptionC() override { return OptionC; }
  String GetTexteD() override { return TexteD; }
  String GetTexteC() override { return TexteC; }
  String GetTexteB() override { return TexteB; }
  TypeClaims GetClaims() override { return Claims; }

  String TexteA, TexteB, TexteC, TexteD;
  // An enumeration member has no defined value of its own accord, so the state is set explicitly.
  // It is also the value the metadata reader starts from before it has looked at a file.
  TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
  bool OptionA = false, OptionB = false, OptionC = false, OptionD = false;
  // Empty until filled. The SAML metadata reader builds a value of the same type from the name and
  // friendly name of each attribute the provider offers.
  TypeClaims Claims;
};

class TParametresASDelegationWsFed
    : public TAvecInterfaces<TParametresASDelegationAuthentification, IParametresASDelegationWsFed> {
  NV_OBJET_SERIALISABLE(TParametresASDelegationWsFed, TParametresASDelegationAuthentification)

  explicit TParametresASDelegationWsFed(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  NV_GETTERS_PARAMETRES_AS
  TypeParamAuthWsFed GetParamAuthWsFed() override { return ParamAuthWsFed; }
  String GetTexte() override { return Texte; }
  TypeStatutContactServeur GetServeurWsFedContacte() override { return ServeurWsFedContacte; }
  bool GetIndicateur() override { return Indicateur; }

  // Returned whole by its getter, so a caller works on a copy and must assign this field to change
  // the settings.
  TypeParamAuthWsFed ParamAuthWsFed;
  String Texte;
  TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
  bool Indicateur = false;
};

class TParametresASDelegationCAS
    : public TAvecInterfaces<TParametresASDelegationAuthentification, IParametresASDelegationCAS> {
  NV_OBJET_SERIALISABLE(TParametresASDelegationCAS, TParametresASDelegationAuthentification)

  explicit TParametresASDelegationCAS(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  NV_GETTERS_PARAMETRES_AS
  TypeParamAuthCas GetParamAuthCas() override { return ParamAuthCas; }
  String GetTexte() override { return Texte; }

  TypeParamAuthCas ParamAuthCas;
  String Texte;
};

class TParametresASDelegationEduConnect
    : public TAvecInterfaces<TParametresASDelegationAuthentification, IParametresASDelegationEduConnect> {
  NV_OBJET_SERIALISABLE(TParametresASDelegationEduConnect, TParametresASDelegationAuthentification)

  explicit TParametresASDelegationEduConnect(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  NV_GETTERS_PARAMETRES_AS
  std::vector<String> GetUrlsServiceDeclarees() override { return UrlsServiceDeclarees; }

  // An empty list is a valid value and the initial one; its getter returns a copy of the strings.
  std::vector<String> UrlsServiceDeclarees;
};

// ---------------------------------------------------------------------------
// The delegation of one protocol.

class TDelegationAuthentificationAS : public TAvecInterfaces<TObjetSerialisable, IDelegationAuthentificationAS> {
  NV_OBJET_SERIALISABLE(TDelegationAuthentificationAS, TObjetSerialisable)

  explicit TDelegationAuthentificationAS(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // An object of the list that is not a provider's parameters fails the read
  // with "Interface non supportée".
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TypeDelegationAuthentification GetProtocole() override { return Protocole; }
  TypeModesDeLogin GetModes() override { return Modes; }
  TypeOrdinauxEspaces GetEspaces() override { return Espaces; }
  bool GetIndicateur() override { return Indicateur; }
  // The vector is copied but its elements are shared: adding to the result does not touch this
  // delegation, while changing a provider through one of the pointers does.
  std::vector<RefPtr<IParametresASDelegation>> GetParametres() override { return Parametres; }

  // The constructors of the derived classes do not set this field either, so even a new
  // TDelegationSamlAS starts with daAucune. Whoever builds a delegation must fill it in to agree
  // with the class chosen.
  TypeDelegationAuthentification Protocole = daAucune;
  TypeModesDeLogin Modes;
  TypeOrdinauxEspaces Espaces;
  bool Indicateur = false;
  // Holds the providers by counted reference, so each lives at least as long as the delegation
  // that lists it.
  std::vector<RefPtr<IParametresASDelegation>> Parametres;
};

// Same need as for the providers' getters: each protocol interface brings a second copy of the
// common methods, which the class implementing it has to override again. A getter added to
// IDelegationAuthentificationAS must be added here too, or the concrete classes become abstract.
#define NV_GETTERS_DELEGATION_AS                                                                              \
  TypeDelegationAuthentification GetProtocole() override { return TDelegationAuthentificationAS::GetProtocole(); } \
  TypeModesDeLogin GetModes() override { return TDelegationAuthentificationAS::GetModes(); }                  \
  TypeOrdinauxEspaces GetEspaces() override { return TDelegationAuthentificationAS::GetEspaces(); }           \
  bool GetIndicateur() override { return TDelegationAuthentificationAS::GetIndicateur(); }                    \
  std::vector<RefPtr<IParametresASDelegation>> GetParametres() override {                                     \
    return TDelegationAuthentificationAS::GetParametres();                                                    \
  }

// The three protocols whose delegation carries a text of its own.
template <class IDelegation>
class TDelegationAvecTexteAS : public TAvecInterfaces<TDelegationAuthentificationAS, IDelegation> {
 public:
  using TAvecInterfaces<TDelegationAuthentificationAS, IDelegation>::TAvecInterfaces;

  // The common part goes first and the text last. The call names the base explicitly, since an
  // unqualified one would come back to this same override without end.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TDelegationAuthentificationAS::Serialiser(AFormateur, AFormat);
    AFormateur->EcrireString(Texte);
  }
  // Mirrors the writing: the base has to consume exactly what it wrote before the text can be
  // found in the stream.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TDelegationAuthentificationAS::Deserialiser(AFormateur, AFormat);
    AFormateur->LireString(Texte);
  }
  NV_GETTERS_DELEGATION_AS
  String GetTexte() override { return Texte; }

  String Texte;
};

class TDelegationSamlAS : public TDelegationAvecTexteAS<IDelegationSamlAS> {
  // The parent named here is TDelegationAuthentificationAS rather than the template in between,
  // which has no such declaration of its own. The same holds for the WS-Federation and CAS
  // classes.
  NV_OBJET_SERIALISABLE(TDelegationSamlAS, TDelegationAuthentificationAS)
  explicit TDelegationSamlAS(bool AAvecLiberation = true) : TDelegationAvecTexteAS(AAvecLiberation) {}
};
class TDelegationWsFedAS : public TDelegationAvecTexteAS<IDelegationWsFedAS> {
  NV_OBJET_SERIALISABLE(TDelegationWsFedAS, TDelegationAuthentificationAS)
  explicit TDelegationWsFedAS(bool AAvecLiberation = true) : TDelegationAvecTexteAS(AAvecLiberation) {}
};
class TDelegationCASAS : public TDelegationAvecTexteAS<IDelegationCASAS> {
  NV_OBJET_SERIALISABLE(TDelegationCASAS, TDelegationAuthentificationAS)
  explicit TDelegationCASAS(bool AAvecLiberation = true) : TDelegationAvecTexteAS(AAvecLiberation) {}
};
// Derives from the common class directly, having no text to carry. It inherits Serialiser and
// Deserialiser unchanged, so its fields in the stream are those of the common class.
class TDelegationEduConnectAS : public TAvecInterfaces<TDelegationAuthentificationAS, IDelegationEduConnectAS> {
  NV_OBJET_SERIALISABLE(TDelegationEduConnectAS, TDelegationAuthentificationAS)
  explicit TDelegationEduConnectAS(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  NV_GETTERS_DELEGATION_AS
};
