// One identity provider to which the product delegates the login of its
// users: the protocol it speaks, its identity (GUID and name), the source of
// external identifiers its logins are matched against, whether it is active,
// and the product spaces and login modes it applies to.
//
// `TParametresDelegationAuthentification` is the common base of the four
// protocol classes (SAML, WS-Federation, CAS, EduConnect). A parameter set has
// a binary form (remote calls: protocol, Id, name, identifier source) and an
// XML form (the servers' stored settings), written onto an element that the
// caller supplies, each protocol adding its own children. Decorations are
// objects attached under a GUID that write themselves into, and read
// themselves from, the same element.
//
// The concrete classes are created by name when read from remote data: each
// attaches its instantiator to its class meta-information the first time its
// `GetMetaInfo` is asked (the console asks at start-up,
// `RecenserDelegationAuthentification`). The factory
// `TFabriqueDelegationAuthentification` holds, per protocol, the instantiators
// that a host registers; the console registers none.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "application/instances/Type_ModeDeLogin.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/ResString.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/formatters/FormatsSerialisation.h"
#include "userbase/delegation/I_DelegationAuthentification.h"
#include "userbase/delegation/Type_DelegationAuthentification.h"

NV_RESOURCESTRING(SProtocoleIncorrect, u"Protocole incorrect :%s <> %s");

// A decoration writes itself into, and reads itself from, the XML element of
// the parameter set that carries it.
struct IDecorationParametresDelegationAuthentification : IInterface {
  NV_IID("{4E8D2B71-C9A3-4F56-B1E0-7A2D5C3F9B18}", IInterface);
  virtual void EcrireDansXml(TDomNoeud ANoeud) = 0;
  virtual void LireDepuisXml(TDomNoeud ANoeud) = 0;
};

// The entity identifier of older WS-Federation settings, kept in memory only.
struct IDecorationParametresAvecEntityId : IDecorationParametresDelegationAuthentification {
  NV_IID("{A7C3E5F1-2B8D-4A96-8E40-3F1B6D9C2E57}", IDecorationParametresDelegationAuthentification);
  virtual String GetEntityId() = 0;
  virtual void SetEntityId(StringView AEntityId) = 0;
};

struct IParametresDelegationAuthentification : IInterface {
  NV_IID("{A3DA8182-3EED-49FD-9288-4548A3723F42}", IInterface);
  virtual GUID GetId() = 0;
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  virtual void SetProtocole(TypeDelegationAuthentification AProtocole) = 0;
  virtual String GetNom() = 0;
  virtual void SetNom(StringView ANom) = 0;
  virtual GUID GetIdSourceIdentifiant() = 0;
  virtual void SetIdSourceIdentifiant(const GUID& AId) = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  virtual void SetEspaces(const TypeOrdinauxEspaces& AEspaces) = 0;
  virtual TypeModesDeLogin GetModes() = 0;
  virtual void SetModes(const TypeModesDeLogin& AModes) = 0;
  // Whether users may enter as guests without going through the provider.
  virtual bool GetAccesInvite() = 0;
  virtual void SetAccesInvite(bool AValeur) = 0;
  virtual void AjouterDecoration(const GUID& AGuid, const RefPtr<IInterface>& ADecoration) = 0;
  virtual void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) = 0;
  // Version 2 is the older form (its "Id" is the identifier source's, the Id
  // comes from the name); versions above 2 add the source and "Actif".
  virtual bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) = 0;
  // Raises "Protocole incorrect :" for another protocol.
  virtual bool EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) = 0;
  virtual bool DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) = 0;
  // Copies the protocol's settings of another set.
  virtual void Assigner(const RefPtr<IParametresDelegationAuthentification>& ASource) = 0;
  virtual bool EstLoginDirect() = 0;
  virtual void SetIdentite(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant) = 0;
  // Releases what the set keeps outside itself when it is deleted.
  virtual void Supprimer() = 0;
};

// The creation of a parameter set of one protocol.
struct IInstanciateurParametresDelegationAuthentification : IInterface {
  NV_IID("{5B9E1D37-8C4A-4F2E-A063-D1F7B2C8E94A}", IInterface);
  virtual RefPtr<IParametresDelegationAuthentification> Instancier(const GUID& AId, StringView ANom,
                                                                   const GUID& AIdSourceIdentifiant) = 0;
};

// ---------------------------------------------------------------------------

class TParametresDelegationAuthentification
    : public TAvecInterfaces<TObjetInterfacableExtensible, IFSTout, IAvecMetaInfoClasse,
                             IParametresDelegationAuthentification> {
  NV_CLASSE(TParametresDelegationAuthentification, TObjetInterfacableExtensible);

 public:
  // Frees itself at its last release.
  explicit TParametresDelegationAuthentification(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur);

  // ---- IFSTout: protocol, Id, name, identifier source; subclasses append theirs.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return MetaInfoDeLaClasse(); }

  // ---- IParametresDelegationAuthentification
  GUID GetId() override { return FId; }
  TypeDelegationAuthentification GetProtocole() override { return FProtocole; }
  void SetProtocole(TypeDelegationAuthentification AProtocole) override { FProtocole = AProtocole; }
  String GetNom() override { return FNom; }
  void SetNom(StringView ANom) override { FNom = String(ANom); }
  GUID GetIdSourceIdentifiant() override { return FIdSourceIdentifiant; }
  void SetIdSourceIdentifiant(const GUID& AId) override { FIdSourceIdentifiant = AId; }
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }
  void SetEspaces(const TypeOrdinauxEspaces& AEspaces) override { FEspaces = AEspaces; }
  TypeModesDeLogin GetModes() override { return FModes; }
  void SetModes(const TypeModesDeLogin& AModes) override { FModes = AModes; }
  bool GetAccesInvite() override { return false; }
  void SetAccesInvite(bool) override {}
  void AjouterDecoration(const GUID& AGuid, const RefPtr<IInterface>& ADecoration) override;
  void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) override;
  bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) override;
  bool EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  bool DesigneMemeFournisseur(const RefPtr<IParametresDelegationAuthentification>& AAutre) override;
  void Assigner(const RefPtr<IParametresDelegationAuthentification>&) override {}
  bool EstLoginDirect() override { return false; }
  void SetIdentite(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant) override;
  void Supprimer() override {}

  // The GUIDs of the decorations, in order of attachment.
  const std::vector<GUID>& GuidsDecorations() const { return FGuidsDecorations; }
  RefPtr<IAccesseurEspacesModesDeLogin> GetAccesseur() const { return FAccesseur; }

  // ---- Class-level operations, resolved on the class given: the class
  // meta-information, declared with the class's instantiator on first use.
  template <class T>
  static RefPtr<IMetaInfoClasse> GetMetaInfo() {
    TSectionMetaInfo section;
    RefPtr<IMetaInfoClasse> meta = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<T>());
    if (!QueryRef<IInstanciateur>(meta)) T::DeclarerMetaInfo(meta);
    return meta;
  }
  // The base attaches nothing.
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>&) {}
  // Attaches two instances of the class's instantiator, one for each of its
  // interfaces (an attached extension answers for its host only under the
  // GUID it was attached with).
  template <class TInst>
  static void AttacherInstanciateurs(const RefPtr<IMetaInfoClasse>& AMeta) {
    AMeta->AjouterExtension(IInstanciateur::IID, New<TInst>());
    AMeta->AjouterExtension(IInstanciateurParametresDelegationAuthentification::IID, New<TInst>());
  }

 protected:
  virtual RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse();
  // The protocol of the set itself, as its identifier ("daSAML").
  static String NomProtocole(TypeDelegationAuthentification AProtocole);
  // Raises "Protocole incorrect :..." unless AAutre speaks this set's protocol.
  void VerifierMemeProtocole(const RefPtr<IParametresDelegationAuthentification>& AAutre);
  // The decoration that answers for AGuid, or null.
  IDecorationParametresDelegationAuthentification* DecorationSous(const GUID& AGuid) const;

 private:
  RefPtr<IAccesseurEspacesModesDeLogin> FAccesseur;
  GUID FId{};
  TypeDelegationAuthentification FProtocole = daAucune;
  String FNom;
  GUID FIdSourceIdentifiant{};
  bool FActif = false;
  std::vector<GUID> FGuidsDecorations;
  // The decorations attached, under their GUID; they live as long as this set.
  std::vector<std::pair<GUID, IDecorationParametresDelegationAuthentification*>> FDecorations;
  TypeOrdinauxEspaces FEspaces;
  TypeModesDeLogin FModes;
};

// In the body of a concrete parameter class: its parent and the link from its
// instances to its class-level GetMetaInfo.
#define NV_PARAMETRES_DELEGATION(Classe, Parente)                                   \
  NV_CLASSE(Classe, Parente);                                                       \
                                                                                    \
 protected:                                                                         \
  RefPtr<IMetaInfoClasse> MetaInfoDeLaClasse() override {                           \
    return TParametresDelegationAuthentification::GetMetaInfo<Classe>();            \
  }                                                                                 \
                                                                                    \
 public:

// ---------------------------------------------------------------------------
// Decorations

class TDecorateurParametresDelegationAuthentification
    : public TAvecInterfaces<TObjetInterfacable, IDecorationParametresDelegationAuthentification> {
  NV_CLASSE(TDecorateurParametresDelegationAuthentification, TObjetInterfacable);

 public:
  TDecorateurParametresDelegationAuthentification() : TAvecInterfaces(true) {}
};

class TDecorationParametresAvecEntityId
    : public TAvecInterfaces<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecEntityId> {
  NV_CLASSE(TDecorationParametresAvecEntityId, TDecorateurParametresDelegationAuthentification);

 public:
  explicit TDecorationParametresAvecEntityId(StringView AEntityId) : FEntityId(AEntityId) {}

  // The identifier lives in memory only: nothing is written or read.
  void EcrireDansXml(TDomNoeud) override {}
  void LireDepuisXml(TDomNoeud) override {}
  String GetEntityId() override { return FEntityId; }
  void SetEntityId(StringView AEntityId) override { FEntityId = String(AEntityId); }

 private:
  String FEntityId;
};

// ---------------------------------------------------------------------------
// Instantiators: one per concrete class, attached to its meta-information.

class TCustomInstanciateurParametresDelegation
    : public TAvecInterfaces<TCustomInstanciateur, IInstanciateurParametresDelegationAuthentification> {
  NV_CLASSE(TCustomInstanciateurParametresDelegation, TCustomInstanciateur);

 public:
  TCustomInstanciateurParametresDelegation(const TClasse* AClasse, RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur)
      : TAvecInterfaces(AClasse), FAccesseur(std::move(AAccesseur)) {}

  // IInstanciateur: a set with empty GUIDs and name and no accessor, count 0.
  IInterface* Instancier() override;
  // IInstanciateurParametresDelegationAuthentification: with this accessor,
  // an empty name replaced by NomParDefaut.
  RefPtr<IParametresDelegationAuthentification> Instancier(const GUID& AId, StringView ANom,
                                                           const GUID& AIdSourceIdentifiant) override;

  RefPtr<IAccesseurEspacesModesDeLogin> GetAccesseur() const { return FAccesseur; }
  void SetAccesseur(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) { FAccesseur = std::move(AAccesseur); }

 protected:
  // The name given to a set created without one; empty keeps it empty.
  virtual String NomParDefaut() const { return {}; }
  // A new set of the class (count 0).
  virtual TParametresDelegationAuthentification* Creer(const GUID& AId, StringView ANom,
                                                       const GUID& AIdSourceIdentifiant,
                                                       RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) = 0;

 private:
  RefPtr<IAccesseurEspacesModesDeLogin> FAccesseur;
};

// ---------------------------------------------------------------------------
// The factory: per protocol, what a host registered.

class TFabriqueDelegationAuthentification : public TClasseFinalisable {
 public:
  static RefPtr<IInstanciateurDelegationAuthentification> InstanciateurDelegation(
      TypeDelegationAuthentification ADelegation);
  static void SetInstanciateurDelegation(TypeDelegationAuthentification ADelegation,
                                         RefPtr<IInstanciateurDelegationAuthentification> AInstanciateur);
  static RefPtr<IInstanciateurParametresDelegationAuthentification> InstanciateurParametres(
      TypeDelegationAuthentification ADelegation);
  static void SetInstanciateurParametres(TypeDelegationAuthentification ADelegation,
                                         RefPtr<IInstanciateurParametresDelegationAuthentification> AInstanciateur);
  static RefPtr<IInstanciateurClientAuthentification> InstanciateurClientLourd(
      TypeDelegationAuthentification ADelegation);
  static void SetInstanciateurClientLourd(TypeDelegationAuthentification ADelegation,
                                          RefPtr<IInstanciateurClientAuthentification> AInstanciateur);
  static RefPtr<IInstanciateurClientAuthentification> InstanciateurClientLeger(
      TypeDelegationAuthentification ADelegation);
  static void SetInstanciateurClientLeger(TypeDelegationAuthentification ADelegation,
                                          RefPtr<IInstanciateurClientAuthentification> AInstanciateur);
  static RefPtr<IAccesseurEspacesModesDeLogin> AccesseurEspaces(TypeDelegationAuthentification ADelegation);
  static void SetAccesseurEspaces(TypeDelegationAuthentification ADelegation,
                                  RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur);

  // The set made by the parameters instantiator of `ADelegation`; empty when
  // none is registered (as in the console).
  static RefPtr<IParametresDelegationAuthentification> InstancierParametres(TypeDelegationAuthentification ADelegation,
                                                                          const GUID& AIdParametres, StringView ANom,
                                                                          const GUID& AIdSourceIdentifiant);
  // Releases every entry.
  static void Finaliser();
};
