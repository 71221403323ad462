// Parameter serializers: for each kind of value a remote call carries, the
// container that holds one value during the call, the copy between a call
// frame and a container, the finalisation, and the wire form written and read
// through a formatter.
//
//   Raw, Flottant      TailleUtile raw bytes (reading zeroes up to Taille)
//   TickCountRel       Int64: UTC milliseconds, or milliseconds from now
//   Interface, Object  the object with its class name (or its state only)
//   String             Int32 byte count, then UTF-8
//   Record             each member's wire form, in member order
//   TableauDynamique   Int32 count (0 for nil), then each element
//   TableauOuvert      Int32 high index (count - 1), then each element
//   TableauTailleFixe  each element, no count
//
// Guarantees: a count read from a message is checked before anything is sized
// from it (arrays: not negative and count × element size, without overflow,
// within four times the stream's size; strings: within what the message
// still holds), failing with "Erreur de lecture du flux" and leaving no
// partial array in the container.
//
// Two sizes. `GetTaille` is the size that descriptions carry and peers see
// (frame offsets, `TaillePile`, the modes a parameter gets by its size, record
// member offsets and sizes in the V1 form): a string, an interface, an object
// and a dynamic array take 8 bytes there, as references, whatever our objects'
// size. The memory representation is this object model's own: a string is a
// `String` object (`sizeof(String)` bytes), an interface one counted
// `IInterface*`, an object one `TObjetInterfacable*`, a dynamic array a
// `std::vector<T>` (what generated frames and all C++ code hold), reached
// through the operations of its type description (serialisation/
// TableauxDynamiques.h), an open array a `TypeTableauOuvert`. Records and
// fixed-size arrays holding such values are therefore larger in memory than
// in their description: their images are laid out with the memory sizes
// (`TailleEnMemoireParametre`, a record member's `OffsetEnMemoire`), their
// descriptions with the others.
// Storages built from raw bytes (record images, array elements) have their
// members constructed and destroyed through `ISerialisateurParametreMemoire`,
// so that strings live in them as proper objects.
//
// Every concrete class is declared in the meta-information registry by
// `RecenserSerialisateursParametres()`, so that descriptions can be read back.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "serialisation/calls/InfoServiceInvocable.h"
#include "serialisation/formatters/TableauxDynamiques.h"
#include "serialisation/objects/ObjetSerialisable.h"

NV_RESOURCESTRING(STableauDynamiqueSansOperations,
                  u"Tableau dynamique dont la représentation en mémoire est inconnue (éléments %s)");

// Construction and destruction of a value in raw storage, for the kinds whose
// zeroed bytes are not a valid value in this object model (strings), and the
// size of such a value in memory, which may differ from its description's.
struct ISerialisateurParametreMemoire : IInterface {
  NV_IID("{6E0C1E0A-5B0B-4E53-9C3B-2D4B0F7A8E11}", IInterface);
  // Turns `GetTailleEnMemoire` zeroed bytes at `adresse` into an empty value.
  virtual void InitialiserValeur(void* adresse) = 0;
  // Ends the value at `adresse` (already finalised); the bytes may be freed after.
  virtual void DetruireValeur(void* adresse) = 0;
  // The bytes one value takes in memory.
  virtual int32_t GetTailleEnMemoire() = 0;
};

// Helpers over any serializer: zeroing, then construction when it asks for it.
void InitialiserValeurParametre(ISerialisateurParametre* serialisateur, void* adresse);
void DetruireValeurParametre(ISerialisateurParametre* serialisateur, void* adresse);
// The bytes one value takes in memory: `GetTailleEnMemoire` for the kinds that
// say it, `GetTaille` for the others (raw values, interfaces, objects, open arrays).
int32_t TailleEnMemoireParametre(ISerialisateurParametre* serialisateur);

struct ISerialisateurParametreInterface : IInterface {
  NV_IID("{19FC36D6-8795-4997-961C-42103E004649}", IInterface);
  virtual GUID GetGuid() = 0;
};

// ---------------------------------------------------------------------------
// Containers

class TConteneurParametreRaw : public TConteneurParametre {
 public:
  TConteneurParametreRaw(const String& nom, int32_t taille);
  // AdresseValeur may point into the container itself: never moved or copied.
  TConteneurParametreRaw(const TConteneurParametreRaw&) = delete;
  TConteneurParametreRaw& operator=(const TConteneurParametreRaw&) = delete;

 private:
  // Whole words, zeroed: aligned for any value. Up to 16 bytes (every scalar,
  // a GUID) in the container itself: a call's containers are made and freed
  // at each call, and a separate block for an integer cost as much again.
  alignas(16) uint64_t FCourte[2] = {0, 0};
  std::unique_ptr<uint64_t[]> FLongue;
};

class TConteneurParametreInterface : public TConteneurParametre {
 public:
  explicit TConteneurParametreInterface(const String& nom) : TConteneurParametre(nom, &FValeur) {}
  IInterface* FValeur = nullptr;  // counted when set
};

class TConteneurParametreObjet : public TConteneurParametre {
 public:
  explicit TConteneurParametreObjet(const String& nom) : TConteneurParametre(nom, &FValeur) {}
  TObjetInterfacable* FValeur = nullptr;
};

class TConteneurParametreString : public TConteneurParametre {
 public:
  explicit TConteneurParametreString(const String& nom) : TConteneurParametre(nom, &FValeur) {}
  String FValeur;
};

class TConteneurParametreRecord : public TConteneurParametreRaw {
 public:
  using TConteneurParametreRaw::TConteneurParametreRaw;
};

// Every `std::vector` has this size and alignment in memory, whatever its elements.
inline constexpr int32_t TailleTableauDynamique = static_cast<int32_t>(sizeof(std::vector<uint8_t>));
// What a string or a dynamic array takes in a description: one reference.
inline constexpr int32_t TailleReference = 8;

// The description of V with its operations recorded (TypeInfoSerialisable),
// for code that builds dynamic-array serializers by hand.
template <class V>
const TTypeInfo* TypeInfoTableauParametre() {
  static_assert(nv_tableaux::EstVecteur<V>::value, "a std::vector is expected");
  return TypeInfoSerialisable<V>();
}

class TConteneurParametreTableauDynamique : public TConteneurParametre {
 public:
  // Holds an empty vector built by `operations`, destroyed with the container.
  TConteneurParametreTableauDynamique(const String& nom, const TOperationsTableauDynamique* operations);
  ~TConteneurParametreTableauDynamique() override;
  alignas(std::vector<uint8_t>) unsigned char FValeur[sizeof(std::vector<uint8_t>)];

 private:
  const TOperationsTableauDynamique* FOperations;
};

class TConteneurParametreTableauOuvert : public TConteneurParametre {
 public:
  explicit TConteneurParametreTableauOuvert(const String& nom) : TConteneurParametre(nom, &FValeur) {}
  TypeTableauOuvert FValeur;
  std::vector<uint64_t> FStockage;  // the received elements
  int64_t FNombreStockes = 0;       // how many of them are constructed
};

class TConteneurParametreTableauTailleFixe : public TConteneurParametreRaw {
 public:
  using TConteneurParametreRaw::TConteneurParametreRaw;
};

// ---------------------------------------------------------------------------

class TSerialisateurParametre
    : public TAvecInterfaces<TObjetSerialisable, ISerialisateurParametre, IFSPourTrace> {
  NV_CLASSE(TSerialisateurParametre, TObjetSerialisable);

 public:
  explicit TSerialisateurParametre(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // Finalises the container's value with `liberer` and frees the container.
  void LibererConteneur(TConteneurParametre* conteneur, bool liberer) override;
  int32_t GetAlignement() override { return 8; }
  bool EstGere() override { return false; }
  bool EstFlottant() override { return false; }
  int32_t GetNombreEmplacements() override { return 1; }
  // Same size and same alignment, in the description and in memory.
  bool EstCompatibleAvec(ISerialisateurParametre* autre) override;

  // By default through the view's formatter: EcrireValeur / LireValeur.
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) override;
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul) override;

  void SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  // The trace: a "Classe" structure holding the class name, then the kind's items.
  virtual void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format);
  // CreerConteneur, CopierValeur, FinaliserValeur, EcrireValeur, LireValeur
  // and GetTaille belong to each kind.
};

class TSerialisateurParametreRaw
    : public TAvecInterfaces<TSerialisateurParametre, IFSSerialisationGeneriqueV1> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreRaw, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreRaw(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  // `alignement` −1: `tailleUtile`.
  static RefPtr<TSerialisateurParametreRaw> Create(int32_t tailleUtile, int32_t alignement = -1);
  // A Boolean's byte: any byte read other than 0 is kept as 1, the one true a
  // C++ bool may hold (a file's or a peer's 8 loaded as a bool is undefined).
  // Not part of the description sent to a peer, which stays a raw byte.
  static RefPtr<TSerialisateurParametreRaw> CreateBooleen();

  void Definir(int32_t tailleUtile, int32_t alignement);
  int32_t TailleUtile() const { return FTailleUtile; }
  int32_t Taille() const { return FTaille; }
  // The bytes a value of `tailleUtile` useful bytes takes in memory.
  static int32_t TailleEnMemoire(int32_t tailleUtile);

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) override;
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return FTaille; }
  int32_t GetAlignement() override { return FAlignement; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  int32_t FTailleUtile = 0;
  int32_t FTaille = 1;
  int32_t FAlignement = 0;
  bool FBooleen = false;

 private:
  void NormaliserBooleen(void* adresse) const {
    if (FBooleen) *static_cast<uint8_t*>(adresse) = *static_cast<const uint8_t*>(adresse) != 0;
  }
};

class TSerialisateurParametreFlottant : public TSerialisateurParametreRaw {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreFlottant, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurParametreFlottant(bool AAvecLiberation = true) : TSerialisateurParametreRaw(AAvecLiberation) {}
  // 4 (Single) or 8 (Double).
  static RefPtr<TSerialisateurParametreFlottant> Create(int32_t taille);
  bool EstFlottant() override { return true; }
};

NV_ENUM(TypeGenreConversionTickCountRel, gctTickCountAbsolu, gctRelatifAMaintenant);

class TSerialisateurParametreTickCountRel : public TSerialisateurParametreRaw {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreTickCountRel, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurParametreTickCountRel(bool AAvecLiberation = true)
      : TSerialisateurParametreRaw(AAvecLiberation) {
    Definir(8, 8);
  }
  static RefPtr<TSerialisateurParametreTickCountRel> Create(TypeGenreConversionTickCountRel genre, int64_t precision);

  TypeGenreConversionTickCountRel Genre = gctTickCountAbsolu;
  int64_t Precision = 0;

  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) override;
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  // The tick time a received value stands for, in this process.
  int64_t Convertir(int64_t recu) const;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
};

class TSerialisateurParametreInterface
    : public TAvecInterfaces<TSerialisateurParametre, ISerialisateurParametreInterface> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreInterface, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreInterface(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  static RefPtr<TSerialisateurParametreInterface> Create(const GUID& guid);

  GUID Guid{};
  GUID GetGuid() override { return Guid; }

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return 8; }
  bool EstGere() override { return true; }
  bool EstCompatibleAvec(ISerialisateurParametre* autre) override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
};

class TSerialisateurParametreObject : public TSerialisateurParametre {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreObject, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreObject(bool AAvecLiberation = true) : TSerialisateurParametre(AAvecLiberation) {}
  static RefPtr<TSerialisateurParametreObject> Create() { return New<TSerialisateurParametreObject>(); }

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return 8; }
};

class TSerialisateurParametreString
    : public TAvecInterfaces<TSerialisateurParametre, ISerialisateurParametreMemoire> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreString, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreString(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  static RefPtr<TSerialisateurParametreString> Create() { return New<TSerialisateurParametreString>(); }

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) override;
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul) override;
  // The announced byte count is checked against what the message still holds.
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return TailleReference; }
  bool EstGere() override { return true; }

  void InitialiserValeur(void* adresse) override;
  void DetruireValeur(void* adresse) override;
  int32_t GetTailleEnMemoire() override { return static_cast<int32_t>(sizeof(String)); }
};

class TSerialisateurParametreRecord
    : public TAvecInterfaces<TSerialisateurParametre, IFSSerialisationGeneriqueV1, ISerialisateurAvecSousParametres,
                             ISerialisateurParametreMemoire> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreRecord, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreRecord(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  bool Compacte = false;
  TypeListeInfoParametresServiceInvocable InfoChamps;

  // Appends a member; call Disposer once they are all there.
  void AjouterMembre(const String& nom, const RefPtr<ISerialisateurParametre>& serialisateur);
  // Offsets and size from the members' sizes and alignments: those of the
  // description (`Offset`, `Taille`) and those of the image in memory
  // (`OffsetEnMemoire`, `TailleEnMemoire`).
  void Disposer();
  // The image of a record whose real layout is known (a described C++
  // record): its members' offsets, in member order, and its size.
  void DefinirDispositionEnMemoire(const std::vector<int32_t>& offsets, int32_t taille);
  // Decides `Compacte` from the real offsets and size of a described record.
  static bool EstCompacte(const std::vector<int32_t>& offsetsReels, const std::vector<int32_t>& taillesMembres,
                          const std::vector<int32_t>& alignementsMembres, int32_t tailleReelle, int32_t alignement);
  int32_t Taille() const { return FTaille; }
  int32_t TailleEnMemoire() const { return FTailleEnMemoire; }
  // Every member is of plain bytes or a string: finalising an image leaves
  // each member as construction in zeroed storage would (the padding
  // between members aside), with the strings' buffers kept for the next value.
  bool FinalisationVide() const;
  // When FinalisationVide holds: finalises the image member by member and
  // answers true; otherwise does nothing and answers false.
  bool FinaliserSiVide(void* adresse);

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void LibererConteneur(TConteneurParametre* conteneur, bool liberer) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void EcrireValeurDirecte(TConteneurParametre* conteneur, TEcritureDirecte& vue,
                           TypeClasseFormatSerialisation classeFormat, bool etatSeul) override;
  void LireValeurDirecte(TConteneurParametre* conteneur, TLectureDirecte& vue, TypeClasseFormatSerialisation classeFormat,
                         bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return FTaille; }
  int32_t GetAlignement() override;
  bool EstGere() override;
  TypeListeInfoParametresServiceInvocable& GetSousParametres() override { return InfoChamps; }
  void InitialiserValeur(void* adresse) override;
  void DetruireValeur(void* adresse) override;
  int32_t GetTailleEnMemoire() override { return FTailleEnMemoire; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  // What the record's operations need of a member, taken once its layout is
  // known (Disposer, DefinirDispositionEnMemoire) instead of asked of the
  // member at each value: its serializer (held, so that the plan can tell
  // whether the member still has it), the construction in raw storage when
  // it asks for one, and whether its value is written and read in place in
  // the record's image (values of plain bytes and strings, whose operations
  // touch nothing but the container's address) rather than through a copy
  // in its sub-container.
  struct TypePlanMembre {
    RefPtr<ISerialisateurParametre> Serialisateur;
    ISerialisateurParametreMemoire* Memoire = nullptr;
    int32_t OffsetEnMemoire = 0;
    bool EnPlace = false;
  };
  void EtablirPlan();
  // The bodies of EcrireValeur / LireValeur and of their direct forms.
  template <class V>
  void EcrireMembres(TConteneurParametre* conteneur, V& sortie, TypeClasseFormatSerialisation classeFormat,
                     bool etatSeul);
  template <class V>
  void LireMembres(TConteneurParametre* conteneur, V& entree, TypeClasseFormatSerialisation classeFormat,
                   bool etatSeul);
  // The plan, when every member still has the serializer and the place it
  // was made with (members may be changed through GetSousParametres); none
  // otherwise, and the operations then ask each member as they go.
  const std::vector<TypePlanMembre>* Plan() const;

  int32_t FTaille = 0;
  int32_t FTailleEnMemoire = 0;
  std::vector<TypePlanMembre> FPlan;
};

class TSerialisateurParametreTableau
    : public TAvecInterfaces<TSerialisateurParametre, IFSSerialisationGeneriqueV1, ISerialisateurAvecSousParametres> {
  NV_CLASSE(TSerialisateurParametreTableau, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreTableau(bool AAvecLiberation = true);

  // Goes through the compatibility check of the element description.
  void SetSerialisateurElements(const RefPtr<ISerialisateurParametre>& serialisateur);
  TInfoParametreServiceInvocable* DescriptionElements() const { return FSousParametres.GetInfoParametre(0); }
  TInfoParametreServiceInvocable* DescriptionIndices() const { return FSousParametres.GetInfoParametre(1); }
  TypeListeInfoParametresServiceInvocable& GetSousParametres() override { return FSousParametres; }

  void LibererConteneur(TConteneurParametre* conteneur, bool liberer) override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void SerialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void DeserialiserGeneriqueV1(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  // The distance between two elements in memory.
  int32_t TailleElement();
  // Gives `conteneur` its element and index sub-containers.
  void AjouterSousConteneurs(TConteneurParametre* conteneur);
  void EcrireElements(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation format,
                      bool etatSeul, const void* premier, int64_t nombre);
  void LireElements(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation format,
                    bool etatSeul, void* premier, int64_t nombre);
  // Refuses a count read from the stream before anything is sized from it.
  void VerifierNombreLu(IFormatter* formateur, int64_t nombre);
  void InitialiserElements(void* premier, int64_t nombre);
  void DetruireElements(void* premier, int64_t nombre);
  void FinaliserElements(void* premier, int64_t nombre, bool liberer);

 private:
  TypeListeInfoParametresServiceInvocable FSousParametres;
};

class TSerialisateurParametreTableauDynamique
    : public TAvecInterfaces<TSerialisateurParametreTableau, ISerialisateurParametreMemoire> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreTableauDynamique, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauDynamique(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  // `type`: the vector's description; its recorded operations are used. When
  // none are recorded, the standard vector whose element description is the
  // type's own element description is used (numbers, strings, GUIDs, dates,
  // interfaces); another element type is refused. A description read from a
  // peer carries no type: the standard vector of the element kind is used,
  // unless the local description gave it its serializer
  // (CompleterDescriptionRecue, InfoServiceInvocableAuto.h).
  static RefPtr<TSerialisateurParametreTableauDynamique> Create(const RefPtr<ISerialisateurParametre>& elements,
                                                                const TTypeInfo* type = nullptr);

  void DefinirType(const TTypeInfo* type);
  // The vector's description; null for one read from a peer.
  const TTypeInfo* Type() const { return FType; }
  // The operations on the values; raises when neither the type nor, without
  // a type, the element kind gives them.
  const TOperationsTableauDynamique& Operations();

  TConteneurParametre* CreerConteneur(const String& nom) override;
  // Element by element (each with the element serializer's copy): the
  // destination keeps its own vector.
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  // Finalises the elements, then empties the vector.
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return TailleReference; }
  bool EstGere() override { return true; }
  void InitialiserValeur(void* adresse) override;
  void DetruireValeur(void* adresse) override;
  int32_t GetTailleEnMemoire() override { return TailleTableauDynamique; }

 private:
  const TTypeInfo* FType = nullptr;                          // the vector's description, when known
  const TOperationsTableauDynamique* FOperations = nullptr;  // those of the type, when known
};

class TSerialisateurParametreTableauOuvert : public TSerialisateurParametreTableau {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreTableauOuvert, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauOuvert(bool AAvecLiberation = true)
      : TSerialisateurParametreTableau(AAvecLiberation) {}
  static RefPtr<TSerialisateurParametreTableauOuvert> Create(const RefPtr<ISerialisateurParametre>& elements);

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void LibererConteneur(TConteneurParametre* conteneur, bool liberer) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override { return 16; }
  int32_t GetNombreEmplacements() override { return 2; }
};

class TSerialisateurParametreTableauTailleFixe
    : public TAvecInterfaces<TSerialisateurParametreTableau, ISerialisateurParametreMemoire> {
  NV_OBJET_SERIALISABLE(TSerialisateurParametreTableauTailleFixe, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauTailleFixe(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  static RefPtr<TSerialisateurParametreTableauTailleFixe> Create(const RefPtr<ISerialisateurParametre>& elements,
                                                                 int32_t nombreElements);

  int32_t NombreElements = 0;

  TConteneurParametre* CreerConteneur(const String& nom) override;
  void CopierValeur(const void* source, void* destination, bool liberer) override;
  void FinaliserValeur(void* adresse, bool liberer) override;
  void EcrireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                    bool etatSeul) override;
  void LireValeur(TConteneurParametre* conteneur, IFormatter* formateur, TypeClasseFormatSerialisation classeFormat,
                  bool etatSeul) override;
  int32_t GetTaille() override;
  int32_t GetAlignement() override;
  bool EstGere() override;
  void InitialiserValeur(void* adresse) override { InitialiserElements(adresse, NombreElements); }
  void DetruireValeur(void* adresse) override { DetruireElements(adresse, NombreElements); }
  int32_t GetTailleEnMemoire() override { return NombreElements * TailleElement(); }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Decrire(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
};

// Declares every serializer class of this unit in the meta-information
// registry; part of the library's registration at start-up.
void RecenserSerialisateursParametres();
