// Descriptions of remotely invocable services: the service (its GUID, name and
// methods in the order of the interface's table), each method and each
// parameter with the serializer that turns its value into bytes and back.
//
// Guarantees:
// - method index i on the wire is position i in the service's method list;
//   0, 1 and 2 are QueryInterface, _AddRef and _Release, without parameters;
// - `CalculerDisposition` derives the effective modes and the frame numbers
//   of the Windows x64 convention (`Offset`, `TaillePile`, `MasqueSse`) as data:
//   older peers read them from the V1 format; nothing here depends on the
//   machine we run on;
// - parameter and method descriptions are owned by their list and freed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/formatters/FormatsSerialisation.h"

NV_RESOURCESTRING(SSerialisateursIncompatibles, u"Les types sérialisateurs de paramètres sont incompatibles.");

NV_ENUM(TypeModeParametre, mpEntrant, mpSortant, mpParReference, mpRegles32En64);
// One byte, bit n for the mode of ordinal n.
NV_SET(TypeModesParametre, TypeModeParametre);

// Sets of modes from and to their byte.
TypeModesParametre ModesDepuisOctet(uint8_t octet);
uint8_t OctetDesModes(const TypeModesParametre& modes);

// The holder of one value during a call. It does not own its sub-containers:
// the serializer that created them releases them.
class TConteneurParametre {
 public:
  TConteneurParametre(String nom, void* adresseValeur) : Nom(std::move(nom)), AdresseValeur(adresseValeur) {}
  virtual ~TConteneurParametre() = default;

  String Nom;
  void* AdresseValeur;

  int32_t NombreSousConteneurs() const { return static_cast<int32_t>(FSousConteneurs.size()); }
  void SetNombreSousConteneurs(int32_t n) { FSousConteneurs.resize(n < 0 ? 0 : static_cast<size_t>(n), nullptr); }
  TConteneurParametre* GetSousConteneurs(int32_t i) const { return FSousConteneurs.at(static_cast<size_t>(i)); }
  void SetSousConteneurs(int32_t i, TConteneurParametre* c) { FSousConteneurs.at(static_cast<size_t>(i)) = c; }

  int32_t NombreConteneursCouples() const { return static_cast<int32_t>(FCouples.size()); }
  TConteneurParametre* GetConteneursCouples(int32_t i) const { return FCouples.at(static_cast<size_t>(i)); }
  void CouplerAvec(TConteneurParametre* c) { FCouples.push_back(c); }

 private:
  std::vector<TConteneurParametre*> FSousConteneurs;
  std::vector<TConteneurParametre*> FCouples;
};

// The contract of a per-type serializer (implementations: the parameter
// serializers unit). Operations in slot order.
class TEcritureDirecte;
class TLectureDirecte;

struct ISerialisateurParametre : IInterface {
  NV_IID("{BAC53061-D6D5-4963-857D-48129418906F}", IInterface);
  virtual TConteneurParametre* CreerConteneur(const String& nom) = 0;
  virtual void LibererConteneur(TConteneurParametre* conteneur, bool liberer) = 0;
  virtual void CopierValeur(const void* source, void* destination, bool liberer) = 0;
  virtual void FinaliserValeur(void* adresse, bool liberer) = 0;
  virtual void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                            TypeClasseFormatSerialisation classeFormat, bool etatSeul) = 0;
  virtual void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur,
                          TypeClasseFormatSerialisation classeFormat, bool etatSeul) = 0;
  // The same as EcrireValeur / LireValeur through the view's formatter, by
  // the direct view of a plain binary formatter (BinaryFormatter.h): the
  // same bytes, the same errors.
  virtual void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                                   TypeClasseFormatSerialisation classeFormat, bool etatSeul) = 0;
  virtual void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue,
                                 TypeClasseFormatSerialisation classeFormat, bool etatSeul) = 0;
  virtual int32_t GetTaille() = 0;
  virtual int32_t GetAlignement() = 0;
  virtual bool EstGere() = 0;
  virtual bool EstFlottant() = 0;
  virtual int32_t GetNombreEmplacements() = 0;
  virtual bool EstCompatibleAvec(ISerialisateurParametre* autre) = 0;
};

class TInfoParametreServiceInvocable;
// The member descriptions of a compound serializer.
struct TypeListeInfoParametresServiceInvocable;
struct ISerialisateurAvecSousParametres : IInterface {
  NV_IID("{1813DCA9-0DCF-4B26-9565-28A6EE57BDB8}", IInterface);
  virtual TypeListeInfoParametresServiceInvocable& GetSousParametres() = 0;
};

class TInfoParametreServiceInvocable
    : public TAvecInterfaces<TObjetInterfacable, IFSTout, IFSSerialisationGeneriqueV1,
                             IFSSerialisationGeneriqueV1SousParametre, IFSPourTrace> {
  NV_CLASSE(TInfoParametreServiceInvocable, TObjetInterfacable);

 public:
  // Owned by its list: never freed by its reference count.
  TInfoParametreServiceInvocable() : TAvecInterfaces(false) {}

  String Nom;
  // A parameter's place in the frame, a record member's in the record, as
  // descriptions carry them (the serializers' `GetTaille`).
  int32_t Offset = 0;
  // A record member's place in this process's image of the record, which
  // holds our own objects (strings, vectors) and may be larger; never sent.
  int32_t OffsetEnMemoire = 0;
  TypeModesParametre ModesAPriori;
  TypeModesParametre Modes;
  RefPtr<ISerialisateurParametre> Serialisateur;
  bool NePasLibererLaValeur = false;
  bool PlusieursParametres = false;

  // Refuses a serializer that cannot take the place of the current one.
  void SetSerialisateur(const RefPtr<ISerialisateurParametre>& serialisateur);

  TConteneurParametre* CreerConteneur();
  void LibererConteneur(TConteneurParametre* conteneur, bool liberer);
  void CopierValeur(const void* source, void* destination, bool liberer);
  void FinaliserValeur(void* adresse, bool liberer);
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul);
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul);
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul);
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul);
  int32_t GetTaille();
  int32_t GetTailleEnMemoire();
  int32_t GetAlignement();
  bool EstGere();
  int32_t GetNombreEmplacements();

  // The value's address in a machine frame laid out by CalculerDisposition.
  void* AdresseDansPile(void* trame) const;
  void PlacerReference(void* trame, void* adresse) const;

  bool EstEntreeSortieParValeur() const;
  bool EstFlottantParValeur();
  int32_t GetTailleEmpilee();
  bool EstPetiteTaille();
  bool EstTailleRegistre();
  bool RetourneDansRegistre();

  // Formats.
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserSousParametre(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserSousParametre(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  ISerialisateurParametre& Requis() const;
  bool Liberer(bool liberer) const { return liberer && !NePasLibererLaValeur; }
};

// The owned parameter descriptions of a method (or the members of a compound serializer).
struct TypeListeInfoParametresServiceInvocable {
  TypeListeInfoParametresServiceInvocable() = default;
  TypeListeInfoParametresServiceInvocable(const TypeListeInfoParametresServiceInvocable&) = delete;
  TypeListeInfoParametresServiceInvocable& operator=(const TypeListeInfoParametresServiceInvocable&) = delete;
  ~TypeListeInfoParametresServiceInvocable() { Vider(); }

  std::vector<TInfoParametreServiceInvocable*> FInfoParametres;

  int32_t GetNombre() const { return static_cast<int32_t>(FInfoParametres.size()); }
  TInfoParametreServiceInvocable* GetInfoParametre(int32_t i) const { return FInfoParametres.at(static_cast<size_t>(i)); }
  int32_t CreerInfoParametres(int32_t n);
  void Vider();
  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format);
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format);
  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format);
};

struct TypeInfoCouplageParametresServiceInvocable {
  std::vector<int32_t> CheminParamUtilisateur;
  std::vector<int32_t> CheminParamUtilise;
};
struct TypeInfoCouplagesParametresServiceInvocable {
  std::vector<TypeInfoCouplageParametresServiceInvocable> Elements;

  void SerialiserTout(IFormatter* formateur);
  void DeserialiserTout(IFormatter* formateur);
  void SerialiserPourTrace(IFormatter* formateur);
  // Couples the containers of one call (one per parameter, in index order).
  void CouplerConteneurs(const std::vector<TConteneurParametre*>& conteneurs) const;
};

class TInfoMethodeServiceInvocable
    : public TAvecInterfaces<TObjetInterfacable, IFSTout, IFSSerialisationGeneriqueV1, IFSPourTrace> {
  NV_CLASSE(TInfoMethodeServiceInvocable, TObjetInterfacable);

 public:
  TInfoMethodeServiceInvocable() : TAvecInterfaces(false) {}

  String Nom;
  int32_t TaillePile = 0;
  bool AvecValeurRetour = false;
  int32_t AutorisationsSpeciales = 0;
  int32_t OffsetInterface = 24;
  uint8_t MasqueSse = 0;
  TypeListeInfoParametresServiceInvocable Parametres;
  TypeInfoCouplagesParametresServiceInvocable InfoCouplages;

  int32_t GetNombreParametres() const { return Parametres.GetNombre(); }
  TInfoParametreServiceInvocable* GetParametre(int32_t i) const { return Parametres.GetInfoParametre(i); }
  void CreerParametres(int32_t n) { Parametres.CreerInfoParametres(n); }
  bool ResultatDansRegistre();
  // Effective modes, offsets, TaillePile and MasqueSse from the declared modes.
  void CalculerDisposition();

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
};

struct IInfoServiceInvocable : IInterface {
  NV_IID("{9CD0A60C-5742-45A3-9147-B151E1CAF5DB}", IInterface);
  virtual GUID GetGuidService() = 0;
  virtual TInfoMethodeServiceInvocable* GetMethode(int32_t i) = 0;
  virtual TInfoMethodeServiceInvocable* GetMethodeParNom(const String& nom) = 0;
  virtual int32_t GetNombreMethodes() = 0;
  virtual String GetNomService() = 0;
  virtual int32_t GetAutorisationsSpeciales() = 0;
  virtual void SetAutorisationsSpeciales(int32_t valeur) = 0;
  virtual bool SansParametresSortants(bool strict) = 0;
};

struct IAvecInfoServiceInvocable : IInterface {
  NV_IID("{AFF270EC-4244-46DB-965F-6E11AC8CDDD3}", IInterface);
  virtual RefPtr<IInfoServiceInvocable> GetInfoService() = 0;
};

class TInfoServiceInvocable
    : public TAvecInterfaces<TObjetInterfacable, IInfoServiceInvocable, IFSTout, IFSSerialisationGeneriqueV1,
                             IFSPourTrace> {
  NV_CLASSE(TInfoServiceInvocable, TObjetInterfacable);

 public:
  TInfoServiceInvocable() : TAvecInterfaces(true) {}
  ~TInfoServiceInvocable() override { Redimensionner(0); }
  // A new, empty, counted description.
  static RefPtr<TInfoServiceInvocable> Create() { return New<TInfoServiceInvocable>(); }

  GUID GuidService{};
  std::vector<TInfoMethodeServiceInvocable*> Methodes;
  String NomService;
  int32_t AutorisationsSpeciales = 0;

  // Frees the methods beyond n, creates empty ones up to n.
  void Redimensionner(int32_t n);

  GUID GetGuidService() override { return GuidService; }
  TInfoMethodeServiceInvocable* GetMethode(int32_t i) override { return Methodes.at(static_cast<size_t>(i)); }
  TInfoMethodeServiceInvocable* GetMethodeParNom(const String& nom) override;
  int32_t GetNombreMethodes() override { return static_cast<int32_t>(Methodes.size()); }
  String GetNomService() override { return NomService; }
  int32_t GetAutorisationsSpeciales() override { return AutorisationsSpeciales; }
  void SetAutorisationsSpeciales(int32_t valeur) override { AutorisationsSpeciales = valeur; }
  bool SansParametresSortants(bool strict) override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
};
