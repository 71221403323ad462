// Option sets: records of developer and support switches that the code reads
// directly as global records, each with compiled defaults, a one-line
// description per option and a persistent form as an XML file (root "Options").
//
// `TOptionsWrapper` binds such a record to two property trees (current values
// and defaults, keyed by dotted option path), lists the options for the options
// editor, changes or resets one, and loads and saves the values as XML.
// `TOptionsWrapperRTTI<T>` derives the list of options of a record type from
// its type description: a field is an option when the record's
// `TAttributOptionsChamps` gives it a `DeclOption`; a field of a record type
// is walked too, its options being named "outer.inner".
//
// Guarantees:
// - a file that sets only some options changes only those; values a file
//   brings that the set does not declare stay in the tree and never reach the
//   record;
// - a damaged file is deleted and the record keeps its values (a value of
//   the wrong kind, or an enumerated value none of the type's, leaves every
//   field as it was: `Valider` checks every value before it changes any);
//   saving never raises;
// - options declared with `DeclOptionSensible` (those that loosen security:
//   login-token tolerance, redirected service addresses) are taken from a file
//   only when that file can be written by administrators alone (owned by root,
//   writable neither by its group nor by others); otherwise they keep their
//   present values.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/objects/MetaInfo.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/Proprietes.h"

class TComponent;

NV_RESOURCESTRING(SQuestionLectureFichierOptions,
                  u"Voulez-vous lire le fichier xml (%s) d'options alors que le logiciel a été compilé en mode "
                  u"release\r\net que le fichier xml ne contient pas forcément les options de production ?");
NV_RESOURCESTRING(SCaptionModificationOption, u"Modification de %s (%s)");
NV_RESOURCESTRING(SOptionNumeroHorsLimites, u"Numéro d'option hors limites (%d)");
NV_RESOURCESTRING(SOptionValeurHorsLimites, u"Valeur %d hors limites pour l'option \"%s\" (%s)");
NV_RESOURCESTRING(SOptionChampInconnu, u"Option \"%s\" déclarée sur un champ inexistant de %s");

// An option that loosens security: honoured from a file only when that file
// is writable by administrators alone.
class DeclOptionSensible : public DeclOption {
 public:
  using DeclOption::DeclOption;
};

// The set's name, as a type attribute of the option record.
class TAttributNomOptions : public TCustomAttribute, public DeclNomOptions {
 public:
  using DeclNomOptions::DeclNomOptions;
};

// The `DeclOption` of each option field of a record, by field name. The type
// descriptions carry no per-field attributes, so the record carries this table
// as one of its type attributes; every name must be a field of the record.
class TAttributOptionsChamps : public TCustomAttribute {
 public:
  struct TypeChampOption {
    const char16_t* Champ;
    std::shared_ptr<const DeclOption> Decl;
  };
  explicit TAttributOptionsChamps(std::vector<TypeChampOption> champs) : FChamps(std::move(champs)) {}
  const std::vector<TypeChampOption>& Champs() const { return FChamps; }

 private:
  std::vector<TypeChampOption> FChamps;
};
// Entries of the table: an option, and an option that loosens security.
inline TAttributOptionsChamps::TypeChampOption Opt(const char16_t* champ, const char16_t* description) {
  return {champ, std::make_shared<DeclOption>(description)};
}
inline TAttributOptionsChamps::TypeChampOption OptSensible(const char16_t* champ, const char16_t* description) {
  return {champ, std::make_shared<DeclOptionSensible>(description)};
}

// The editor that asks the user for a non-Boolean value (the options editor
// assigns it).
struct IOptionSaisiesDiverses : IInterface {
  NV_IID("{32DF87D5-B3FE-4235-A270-3162E2EDA608}", IInterface);
  // AValeur in and out; AListeEnum and AMinEnum describe an enumerated value.
  // True when the user confirmed.
  virtual bool SaisirValeur(TProprietes::TypeValeurProp& AValeur, StringView ACaption, TComponent* AParent,
                            const std::vector<String>& AListeEnum, int32_t AMinEnum) = 0;
};

// Asked before a file is read by a program started without any parameter
// (registered by the screens layer; without it the file is not read).
struct IConfirmationLectureOptions : IInterface {
  NV_IID("{6B0D3E52-47A1-4C0B-9E55-1F2C8A3D7E61}", IInterface);
  // A Yes/No question with the error icon; true for Yes.
  virtual bool Confirmer(StringView AQuestion) = 0;
};

enum TypeModeLiaison : uint8_t {
  mlInitWrapper = 0,   // record towards the trees
  mlValidWrapper = 1,  // trees towards the record
};

class TAutreInfo {
 public:
  String Description;
  String StrDuType;                // enumeration or set type name; empty for plain types
  std::vector<String> ListeEnum;   // value names, lowest first
  int32_t MinEnum = 0;
  bool Sensible = false;           // loosens security (see the header)
};

class TOptionsWrapper {
 public:
  TOptionsWrapper();
  TOptionsWrapper(const TOptionsWrapper&) = delete;
  TOptionsWrapper& operator=(const TOptionsWrapper&) = delete;
  virtual ~TOptionsWrapper();

  // Lists every option through the Bind family; each concrete set supplies it.
  virtual void BindOptions(TypeModeLiaison AMode) = 0;
  // The class name shown in the reading question.
  virtual String NomClasse() const = 0;

  int32_t NbOptions() const;
  const String& NomOptions() const { return FNomOptions; }
  void SetNomOptions(StringView ANom) { FNomOptions = String(ANom); }
  IOptionSaisiesDiverses* OptionSaisiesDiverses() const { return FOptionSaisiesDiverses.get(); }
  void SetOptionSaisiesDiverses(IOptionSaisiesDiverses* AEditeur) { FOptionSaisiesDiverses = AEditeur; }

  String StrIdentifiant(int32_t ANumero) const;
  String StrDescription(int32_t ANumero) const;
  String StrType(int32_t ANumero) const;
  String StrValeur(int32_t ANumero) const;
  bool EstValeurParDefaut(int32_t ANumero) const;

  void AddSubTree(StringView ANomClef);
  void Vider();
  void Initialiser();
  // The trees' values to the record, all or none: raises EExceptionPropriete
  // (and changes no field) when a value is of the wrong kind or out of its
  // enumeration.
  void Valider();
  // A Boolean toggles at once; another value goes through the editor. True
  // when the value could be edited (false without an editor).
  bool EditerOptionNumero(int32_t ANumero, TComponent* AParent);
  bool AffecterValeurParDefautAOptionNumero(int32_t ANumero);

  bool FromFile(StringView ANom = StringView());
  void ToFile();
  void ToXmlNode(TDomNoeud ANodePere);
  void FromXMLNode(TDomNoeud ANode);
  void DeleteFile();
  // The set's file in the executable's internal folder.
  String FichierSauvegarde() const;

  TProprietes& ValeurOptions() { return FValeurOptions; }
  const TProprietes& ValeursParDefaut() const { return FValeursParDefaut; }
  // The information of an option path, or null for a value no option declares.
  const TAutreInfo* AutreInfo(StringView APath) const;

 protected:
  void Bind(StringView APathProp, int32_t* AVal, const int32_t* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void Bind(StringView APathProp, uint32_t* AVal, const uint32_t* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void Bind(StringView APathProp, int64_t* AVal, const int64_t* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void Bind(StringView APathProp, double* AVal, const double* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void Bind(StringView APathProp, TDateTime* AVal, const TDateTime* AValDef, StringView ADescr,
            TypeModeLiaison AMode);
  void Bind(StringView APathProp, String* AVal, const String* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void Bind(StringView APathProp, bool* AVal, const bool* AValDef, StringView ADescr, TypeModeLiaison AMode);
  void BindEnum(StringView APathProp, uint8_t* AVal, const uint8_t* AValDef, StringView ADescr,
                const TTypeInfo* ATypeInfoEnum, TypeModeLiaison AMode);
  void BindSet(StringView APathProp, void* AVal, const void* AValDef, int32_t ATaille, StringView ADescr,
               const TTypeInfo* ATypeInfoSetof, TypeModeLiaison AMode);
  void BindSet(StringView APathProp, void* AVal, const void* AValDef, int32_t ATaille, StringView ADescr,
               TypeModeLiaison AMode);
  // The record has just taken the trees' values (each `Valider`, a file read too).
  virtual void RecordValide() {}
  // Marks an option bound in mlInitWrapper as loosening security.
  void MarquerSensible(StringView APathProp);
  // The paths of the options that loosen security.
  virtual std::vector<String> CheminsSensibles() const;

  String FNomOptions;

 private:
  template <class T>
  void BindValeur(StringView APathProp, T* AVal, const T* AValDef, StringView ADescr, TypeModeLiaison AMode);
  TAutreInfo& AjouterInfo(StringView APathProp, StringView ADescr);
  TProprietes::TypeCoupleEnumere Option(int32_t ANumero) const;
  // Removes the options that loosen security from the values tree.
  void RetirerOptionsSensibles();

  TProprietes FValeurOptions;
  TProprietes FValeursParDefaut;
  std::vector<std::pair<String, std::unique_ptr<TAutreInfo>>> FAutresInfos;
  // While `Valider` checks the values: the binds read into copies, never the record.
  bool FVerificationSeule = false;
  RefPtr<IOptionSaisiesDiverses> FOptionSaisiesDiverses;
};

// Start-up loading: each declared set reads its file once.
using TFabriqueOptionsWrapper = std::unique_ptr<TOptionsWrapper> (*)();
void DeclarerOptionsWrapper(TFabriqueOptionsWrapper AFabrique);
// Creates each declared set in declaration order, reads its file and frees it;
// the list is then emptied. An error other than a property error while
// validating leaves at once (the remaining sets are not read).
void ChargerOptionsDeclarees();

// One option found in a record's description.
struct TypeInfoOpt {
  String Name;
  String Descr;
  int32_t Offset = 0;
  int32_t Taille = 0;
  const TTypeInfo* TypeInf = nullptr;
  bool Sensible = false;
};

// The walk of a record's description (names, descriptions, offsets, sizes and
// types of its option fields, nested records included, in declaration order).
std::vector<TypeInfoOpt> OptionsDuType(const TTypeInfo* AType);
// The name given by the record's `TAttributNomOptions`, empty without one.
String NomOptionsDuType(const TTypeInfo* AType);

class TOptionsWrapperRTTIBase : public TOptionsWrapper {
 public:
  void BindOptions(TypeModeLiaison AMode) override;

 protected:
  std::vector<String> CheminsSensibles() const override;
  void InitialiserOptionsBase(void* AAdresse, const void* ADefauts, const TTypeInfo* AType);

  void* FAddrGlobale = nullptr;
  const void* FAddrDefauts = nullptr;
  std::vector<TypeInfoOpt> FOpts;
};

template <class T>
class TOptionsWrapperRTTI : public TOptionsWrapperRTTIBase {
 public:
  const T& OptionsDef() const { return FOptionsDef; }

 protected:
  void InitialiserOptions(T* AAdresse, const T& ADefauts) {
    FOptionsDef = ADefauts;
    InitialiserOptionsBase(AAdresse, &FOptionsDef, TypeInfo<T>());
  }

 private:
  T FOptionsDef{};
};

// Declares a wrapper class for start-up loading.
template <class W>
void Declarer() {
  DeclarerOptionsWrapper([]() -> std::unique_ptr<TOptionsWrapper> { return std::make_unique<W>(); });
}

