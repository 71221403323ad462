// The data blocks of a base file: one block per persisted table, plus blocks
// such as "PARAMBASE" (the base's parameter objects) and "NOTIFICATIONS".
//
// `TCustomNetDonnee` is any block: its name (the name its "DATA" section
// carries), the version of its layout, the base file object that owns it,
// and the template of its serialisation: before, header, data, after, each
// step run even when an earlier one failed, their errors gathered under
// "Erreur de sérialisation NetDonnee %s" (reading: "Erreur de
// désérialisation NetDonnee %s") and raised as one exception. It also
// executes the modification commands aimed at it (`TraiterCommande`).
//
// `TCustomNetTable` adds what a block of articles needs: the definition of
// its stored record (the record type of the block's layout, and the buffer of
// one stored record), the conversions between stored records and in-memory
// articles, and the encipherment of stored records when its persistence is
// enciphered. `TGestionDefinitionsBlocsNetXi` gives the definitions of the
// stored record types declared to it, written and read by the automatic
// record serialiser (`CreerSerialisateurAutoNetTable`), in which the
// in-memory `TypeChaineChiffree` has no place (stored records hold
// `TypeNetChaineChiffree`).
//
// Blocks are created whole with `NewObject` (their definitions come from
// their virtual operations), owned by the base file object and freed with
// `Free`; subscribers of the destruction event are told first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "application/information/Version.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "communication/security/Type_SensibiliteDonnees.h"
#include "database/persistence/ExceptionsBase.h"
#include "database/persistence/I_NetBase.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/objects/ObjetSerialisable.h"

class TBinaryFormatter;
class TCommandeModification;
class TCustomNetDonnee;
class TFileStream;

NV_RESOURCESTRING(SErreurSerialisationNetDonnee, u"Erreur de sérialisation NetDonnee %s");
NV_RESOURCESTRING(SErreurDeserialisationNetDonnee, u"Erreur de désérialisation NetDonnee %s");
NV_RESOURCESTRING(SDefinitionBlocInconnue, u"Aucune définition d'enregistrement stocké pour %s");

// Sending a block partially.
struct INetEnvoiPartiel : IInterface {
  NV_IID("{A0E649A7-7D84-4029-8A12-D2199E61DD2A}", IInterface);
  virtual void DebutEnvoiPartiel() = 0;
  virtual void FinEnvoiPartiel() = 0;
  virtual bool GetEnvoiPartiel() = 0;
  // Stores the value only when it changes, then starts or ends the partial sending.
  virtual void SetEnvoiPartiel(bool AValeur) = 0;
};

// The event of a block that goes.
using TOnDeleteCustomNetDonnee = TDelegate<void(TCustomNetDonnee*)>;

class TCustomNetDonnee : public TAvecInterfaces<TObjetSerialisable, INetEnvoiPartiel> {
  NV_CLASSE(TCustomNetDonnee, TObjetSerialisable);

 public:
  // `ANetBase`: the base file object (its IInfosNetBase is taken when it has one).
  TCustomNetDonnee(TObjetInterfacable* ANetBase, String ANom);
  ~TCustomNetDonnee() override;

  // ---- INetEnvoiPartiel

  void DebutEnvoiPartiel() override {}
  void FinEnvoiPartiel() override {}
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  void SetEnvoiPartiel(bool AValeur) override;

  // ---- Virtual operations

  virtual RefPtr<IResultat> LireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual RefPtr<IResultat> LireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual RefPtr<IResultat> AvantLecture() { return nullptr; }
  virtual RefPtr<IResultat> ApresLecture() { return nullptr; }
  virtual RefPtr<IResultat> EcrireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual RefPtr<IResultat> EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual RefPtr<IResultat> AvantEcriture() { return nullptr; }
  virtual RefPtr<IResultat> ApresEcriture() { return nullptr; }
  // The class name of the in-memory table the block persists; empty here.
  virtual String NomClasseTable() { return {}; }
  // Executes a command aimed at the block; nothing here.
  virtual RefPtr<IResultat> TraiterCommande(TCommandeModification* ACommande);

  // ---- The whole block (see the top of this file)

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const String& NomDonnee() const { return FNom; }
  // The class name of the block, as the "DATA" section writes it.
  String NomDeLaClasse() const { return ClassNameOf(typeid(*this)); }
  TObjetInterfacable* NetBase() const { return FNetBase; }
  // A block flagged not to be read: the reader of a base file skips its section.
  bool NePasLire() const { return FNePasLire; }
  void SetNePasLire(bool AValeur) { FNePasLire = AValeur; }
  IInfosNetBase* InfosNetBase() const { return FInfosNetBase.get(); }
  const TypeVersion& Version() const { return FVersion; }
  // From its text ("2024.0.5.0"); an empty text gives the empty version.
  void SetVersion(StringView ATexte);
  // Subscribe with EvenementDestruction()->Abonner(callback, false).
  const RefPtr<TObjInvocateurMultiplePtrMethode<void(TCustomNetDonnee*)>>& EvenementDestruction() const {
    return FEvenementDestruction;
  }

 protected:
  // Raises the destruction event, then releases the base file object's information.
  void AvantDestruction() override;

 private:
  RefPtr<TObjInvocateurMultiplePtrMethode<void(TCustomNetDonnee*)>> FEvenementDestruction;
  bool FEnvoiPartiel = false;
  bool FNePasLire = false;
  String FNom;
  TObjetInterfacable* FNetBase;
  RefPtr<IInfosNetBase> FInfosNetBase;
  TypeVersion FVersion;
};

// ---------------------------------------------------------------------------
// Stored records

// The definition of the stored record of one table class: the serialiser of
// its record type and the buffer of one record (in the C++ layout of the type).
class TDefinitionBlocNetXi {
 public:
  TDefinitionBlocNetXi(String ANomClasse, RefPtr<ISerialisateurParametre> ASerialisateur);
  // Over a container made by that serializer and emptied (`Detacher`), now the definition's.
  TDefinitionBlocNetXi(String ANomClasse, RefPtr<ISerialisateurParametre> ASerialisateur,
                       TConteneurParametre* AConteneur);
  TDefinitionBlocNetXi(const TDefinitionBlocNetXi&) = delete;
  TDefinitionBlocNetXi& operator=(const TDefinitionBlocNetXi&) = delete;
  ~TDefinitionBlocNetXi();

  const String& NomClasse() const { return FNomClasse; }
  ISerialisateurParametre* Serialisateur() const { return FSerialisateur.get(); }
  void* Tampon() const { return FConteneur->AdresseValeur; }
  template <class T>
  T& Enregistrement() const {
    return *static_cast<T*>(Tampon());
  }
  // Ends the record and leaves an empty one.
  void Vider();
  // Whether a read writes every byte of the buffer (a record of plain bytes,
  // numbers and strings: each value stored whole, its unused bytes zeroed,
  // each string assigned), so that it needs no emptying first.
  bool LectureEcritTout() const;
  void Ecrire(IFormatter* AFormateur);
  // Reads a record over the empty one; through a direct view of the bytes
  // when the formatter is the one given to SetFormateurLecture and offers
  // one (a binary formatter over memory): the same record and the same
  // errors, without a formatter's call per value.
  void Lire(IFormatter* AFormateur);
  // While a block is read: its formatter, and the same as a binary formatter
  // (none when it is not one); nothing, nothing afterwards.
  void SetFormateurLecture(IFormatter* AFormateur, TBinaryFormatter* ABinaire) {
    FFormateurLecture = AFormateur;
    FBinaireLecture = ABinaire;
  }
  // The container emptied (as between two records) and handed to the caller;
  // the definition is then only to be deleted.
  TConteneurParametre* Detacher();

 private:
  String FNomClasse;
  RefPtr<ISerialisateurParametre> FSerialisateur;
  TConteneurParametre* FConteneur;
  // Asked once: the buffer is emptied for every record read or written.
  RefPtr<ISerialisateurParametreMemoire> FMemoire;
  // The serializer as a record, when it is one (held by FSerialisateur).
  TSerialisateurParametreRecord* FRecord = nullptr;
  size_t FTailleEnMemoire = 0;
  IFormatter* FFormateurLecture = nullptr;
  TBinaryFormatter* FBinaireLecture = nullptr;
};

struct IGestionDefinitionsBlocsNetXi : IInterface {
  NV_IID("{ADE31B90-B133-4BF5-873F-70DD1FF54FB3}", IInterface);
  // A new definition for the class name (the caller's until LibererDefinition).
  virtual TDefinitionBlocNetXi* ObtenirDefinition(StringView ANomClasse) = 0;
  virtual void LibererDefinition(TDefinitionBlocNetXi* ADefinition) = 0;
  virtual void ViderTampon(TDefinitionBlocNetXi* ADefinition) = 0;
  virtual void EcrireTampon(TDefinitionBlocNetXi* ADefinition, IFormatter* AFormateur) = 0;
  virtual void LireTampon(TDefinitionBlocNetXi* ADefinition, IFormatter* AFormateur) = 0;
};

// The automatic record serialiser of a stored record type; raises "Type
// interdit dans une structure de ce genre" when it holds a TypeChaineChiffree.
RefPtr<ISerialisateurParametre> CreerSerialisateurAutoNetTable(const TTypeInfo* ATypeStocke);

class TCacheSerialisateursStockes;

// Definitions of the stored record types declared by class name. Their
// serialisers are lent by a cache (CacheSerialisateursStockes.h, the
// process's by default) and given back when the manager goes.
class TGestionDefinitionsBlocsNetXi : public TAvecInterfaces<TObjetInterfacable, IGestionDefinitionsBlocsNetXi> {
  NV_CLASSE(TGestionDefinitionsBlocsNetXi, TObjetInterfacable);

 public:
  TGestionDefinitionsBlocsNetXi();
  explicit TGestionDefinitionsBlocsNetXi(TCacheSerialisateursStockes& ACache);
  ~TGestionDefinitionsBlocsNetXi() override;
  // The stored record type of a class name (its serialiser obtained at once).
  void Declarer(StringView ANomClasse, const TTypeInfo* ATypeStocke);
  template <class TStocke>
  void Declarer(StringView ANomClasse) {
    Declarer(ANomClasse, TypeInfo<TStocke>());
  }

  // Raises "Aucune définition d'enregistrement stocké pour %s" for an undeclared name.
  TDefinitionBlocNetXi* ObtenirDefinition(StringView ANomClasse) override;
  // Its container is kept, emptied, for the next definition of the name (and
  // goes back to the cache with the serializer).
  void LibererDefinition(TDefinitionBlocNetXi* ADefinition) override;
  void ViderTampon(TDefinitionBlocNetXi* ADefinition) override { ADefinition->Vider(); }
  void EcrireTampon(TDefinitionBlocNetXi* ADefinition, IFormatter* AFormateur) override {
    ADefinition->Ecrire(AFormateur);
  }
  void LireTampon(TDefinitionBlocNetXi* ADefinition, IFormatter* AFormateur) override {
    ADefinition->Lire(AFormateur);
  }

 private:
  // Containers kept for the next definitions of one name; a block holds
  // one definition at a time, a command on articles another.
  static constexpr size_t kMaxConteneursInactifs = 4;
  struct TypeDeclare {
    const TTypeInfo* Type = nullptr;
    RefPtr<ISerialisateurParametre> Serialisateur;
    std::vector<TConteneurParametre*> Conteneurs;  // emptied, made by Serialisateur
  };
  TCacheSerialisateursStockes* FCache;
  std::map<String, TypeDeclare, std::less<>> FTypes;
};

// What a block of articles keeps of its table's encipherment.
struct TypeInfosArticle {
  RefPtr<IChiffreurBase> ChiffreurBase;
  bool PersistanceChiffree = false;
  TypeSensibiliteDonnees SensibiliteDonnees = SD_Normale;
};

class TCustomNetTable : public TCustomNetDonnee {
  NV_CLASSE(TCustomNetTable, TCustomNetDonnee);

 public:
  TCustomNetTable(TObjetInterfacable* ANetBase, String ANom, StringView AVersion, RefPtr<IChiffreurBase> AChiffreur,
                  bool APersistanceChiffree, TypeSensibiliteDonnees ASensibilite);
  ~TCustomNetTable() override;
  // Obtains the definitions (CreerGestionDefinitions) and the block's own,
  // by its class name.
  void ApresConstruction() override;

  // ---- Virtual operations

  virtual RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle& AInfos) = 0;
  // The stored record (layout of the block's version) into the in-memory article.
  virtual RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t AMode) = 0;
  // The in-memory article (number `ANumero`) into the stored record.
  virtual RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t AMode,
                                                  uint32_t ANumero) = 0;
  virtual uint32_t NombreArticles() = 0;
  // After an article built from a stored record was created; nothing here.
  virtual RefPtr<IResultat> ApresLectureArticleStocke(void* AStocke, uint32_t ANumero, void* AArticle);

  // ---- Entries with the definition

  RefPtr<IResultat> ConvertirDepuisStockage(TDefinitionBlocNetXi* ADefinition, void* AArticle, int32_t AMode) {
    return ConvertirDepuisStockage(ADefinition->Tampon(), AArticle, AMode);
  }
  // Empties the definition's buffer first.
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, TDefinitionBlocNetXi* ADefinition, int32_t AMode,
                                          uint32_t ANumero);

  const TypeInfosArticle& InfosArticle() const { return FInfosArticle; }
  IGestionDefinitionsBlocsNetXi* GestionDefinitions() const { return FGestionDefinitions.get(); }
  TDefinitionBlocNetXi* Definition() const { return FDefinition; }

 protected:
  // The stored record of a definition, enciphered when the persistence is:
  // then a byte array (Int32 length, the enciphered bytes).
  void EcrireEnregistrementStocke(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition);
  void LireEnregistrementStocke(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition);

 private:
  TypeInfosArticle FInfosArticle;
  RefPtr<IGestionDefinitionsBlocsNetXi> FGestionDefinitions;
  TDefinitionBlocNetXi* FDefinition = nullptr;
  TBinaryFormatter* FFormateurChiffrement = nullptr;  // over its own memory stream
};

// The description of one entry of an archive copy of a base file.
struct TypeInformationsArchiveStream {
  bool AvecBaseDirectory = false;
  bool AvecDerniereModification = false;
  bool AvecAttributsExternes = false;
  String BaseDirectory;
  int32_t DerniereModification = 0;  // packed date and time of the file system
  uint32_t AttributsExternes = 0;

  void SetBaseDirectory(const String& ATexte);
  // The last modification of the stream's file, in local time; unchanged
  // when the system cannot tell it.
  void SetDerniereModificationForFileStream(TFileStream& AFlux);
};
