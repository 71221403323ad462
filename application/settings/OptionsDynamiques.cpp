/*
 * Lists, edits, validates and saves option records through a property tree. ParcourirChamps
 * flattens a type description into dotted paths with byte offsets, and BindOptions follows that
 * list, copying record to tree on mlInitWrapper and tree to record on mlValidWrapper. File reads
 * and edits change the tree FValeurOptions alone, and the record follows when Valider runs.
 * Initialiser fills the tree, the defaults and the descriptions that the numbered methods look up.
 * ChargerOptionsDeclarees builds each declared wrapper and has it read its file.
 */
#include "application/settings/OptionsDynamiques.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "application/information/I_DossierSpecial.h"
#include "application/information/LigneDeCommande.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"
#include "serialisation/documents/EcritureFichierSure.h"
#include "serialisation/types/EncodageSetOf.h"
#include "serialisation/documents/SauvegardeurXML.h"

namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;

// Directions are seen from the tree: sEcrire puts the variable's value into the tree, sLire brings
// the tree's value out into the variable.
TProprietes::TypeSensLiaison Sens(TypeModeLiaison AMode) {
  return AMode == mlInitWrapper ? TProprietes::sEcrire : TProprietes::sLire;
}

// The file's bytes, and whether only administrators can change it: owned by
// root and writable neither by its group nor by others. Read through one
// descriptor, so the check and the content are of the same file.
bool LireFichierOptions(const String& nom, std::string& octets, bool& administrateursSeuls) {
  int fd = ::open(ToUtf8(nom).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Anything but a regular file, such as a directory, is refused before any read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  administrateursSeuls = ok && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  char tampon[65536];
  // A read may return less than the buffer, so the loop runs until it gets 0: a file of 100000
  // bytes can arrive as 65536, then 34464, then 0. After an error `octets` may hold part of the
  // content, so callers must use it only when the result is true.
  while (ok) {
    ssize_t lu = ::read(fd, tampon, sizeof tampon);
    if (lu < 0) ok = false;
    if (lu <= 0) break;
    octets.append(tampon, static_cast<size_t>(lu));
  }
  ::close(fd);
  return ok;
}

// As the class library's DateTimeToStr: the short date, then the time when
// there is one.
String TexteDateHeure(TDateTime d) {
  // The whole part of a TDateTime counts days and the fraction is the time of day: 45000.0 gives
  // the date alone, while 45000.5 also gets 12:00:00.
  bool avecHeure = d.Value != static_cast<double>(static_cast<int64_t>(d.Value));
  return FormaterDateHeure(avecHeure ? u"ddddd hh:nn:ss" : u"ddddd", d, ParametresDate());
}

std::vector<TFabriqueOptionsWrapper>& OptionsDeclarees() {
  // A local static is created on first use, so a wrapper can be declared from a static initialiser
  // whatever the order in which files are initialised.
  static std::vector<TFabriqueOptionsWrapper> liste;
  return liste;
}

}  // namespace

// ---------------------------------------------------------------------------

TOptionsWrapper::TOptionsWrapper() = default;
TOptionsWrapper::~TOptionsWrapper() = default;

// Each TAutreInfo is held by its own pointer, so the returned reference stays valid when the
// vector grows. Nothing checks for a path already present; Initialiser avoids duplicates by
// emptying the list first.
TAutreInfo& TOptionsWrapper::AjouterInfo(StringView APathProp, StringView ADescr) {
  auto info = std::make_unique<TAutreInfo>();
  info->Description = String(ADescr);
  FAutresInfos.emplace_back(String(APathProp), std::move(info));
  return *FAutresInfos.back().second;
}

// Returns null for a path that was never described, a case the callers below handle with empty or
// neutral values.
const TAutreInfo* TOptionsWrapper::AutreInfo(StringView APath) const {
  for (const auto& [chemin, info] : FAutresInfos)
    if (chemin == APath) return info.get();
  return nullptr;
}

void TOptionsWrapper::MarquerSensible(StringView APathProp) {
  for (auto& [chemin, info] : FAutresInfos)
    if (chemin == APathProp) info->Sensible = true;
}

// Initialisation copies the current value and the default into their trees and records the
// description. Validation goes the other way, in two passes: while FVerificationSeule is set, the
// tree's value is read into a throwaway copy, so one that cannot be converted throws with the
// record unchanged; the next pass reads into the record itself.
template <class T>
void TOptionsWrapper::BindValeur(StringView APathProp, T* AVal, const T* AValDef, StringView ADescr,
                                 TypeModeLiaison AMode) {
  if (AMode == mlInitWrapper) {
    T valeur = *AVal;
    FValeurOptions.Lier(APathProp, valeur, TProprietes::sEcrire);
    T defaut = *AValDef;
    FValeursParDefaut.Lier(APathProp, defaut, TProprietes::sEcrire);
    AjouterInfo(APathProp, ADescr);
  } else if (FVerificationSeule) {
    T copie = *AVal;
    FValeurOptions.Lier(APathProp, copie, TProprietes::sLire);
  } else {
    FValeurOptions.Lier(APathProp, *AVal, TProprietes::sLire);
  }
}

// The Bind overloads serve to choose T for BindValeur. BindOptions calls them by field type, so a
// new type needs an overload here and a branch there.
void TOptionsWrapper::Bind(StringView p, int32_t* v, const int32_t* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, uint32_t* v, const uint32_t* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, int64_t* v, const int64_t* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, double* v, const double* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, TDateTime* v, const TDateTime* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, String* v, const String* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}
void TOptionsWrapper::Bind(StringView p, bool* v, const bool* d, StringView descr, TypeModeLiaison m) {
  BindValeur(p, v, d, descr, m);
}

void TOptionsWrapper::BindEnum(StringView APathProp, uint8_t* AVal, const uint8_t* AValDef, StringView ADescr,
                               const TTypeInfo* ATypeInfoEnum, TypeModeLiaison AMode) {
  if (AMode != mlInitWrapper && ATypeInfoEnum && FValeurOptions.ProprieteExiste(APathProp)) {
    // The record's field holds one of the type's values, never a stray ordinal.
    const int32_t ordinal = FValeurOptions.GetAvecException(APathProp).AsInteger();
    // With bounds 0 and 2, an ordinal of 5 throws here, before LierEnum can store it. The test is
    // skipped when there is no type description or the tree has no such property.
    if (ordinal < ATypeInfoEnum->MinValue || ordinal > ATypeInfoEnum->MaxValue)
      throw EExceptionPropriete(Format(SOptionValeurHorsLimites, ordinal, String(APathProp), String(ATypeInfoEnum->Name)));
  }
  uint8_t copie = *AVal;
  // The checking pass reads into `copie`; initialisation and the final pass work on the record's
  // own byte.
  FValeurOptions.LierEnum(APathProp, FVerificationSeule && AMode != mlInitWrapper ? copie : *AVal, Sens(AMode));
  if (AMode != mlInitWrapper) return;
  uint8_t defaut = *AValDef;
  FValeursParDefaut.LierEnum(APathProp, defaut, TProprietes::sEcrire);
  TAutreInfo& info = AjouterInfo(APathProp, ADescr);
  if (ATypeInfoEnum) {
    info.StrDuType = ATypeInfoEnum->Name;
    info.ListeEnum = ATypeInfoEnum->ValueNames;
    // Kept so that an ordinal can be turned into an index in ListeEnum: with a minimum of 1,
    // ordinal 3 is the name at index 2.
    info.MinEnum = ATypeInfoEnum->MinValue;
  }
}

void TOptionsWrapper::BindSet(StringView APathProp, void* AVal, const void* AValDef, int32_t ATaille,
                              StringView ADescr, const TTypeInfo* ATypeInfoSetof, TypeModeLiaison AMode) {
  // A set has no fixed C++ type here, just an address and a size in bytes, so the copy for the
  // checking pass is a byte buffer. A negative size counts as 0.
  std::vector<uint8_t> copie(static_cast<size_t>(std::max<int32_t>(ATaille, 0)));
  if (!copie.empty()) std::memcpy(copie.data(), AVal, copie.size());
  FValeurOptions.LierSet(APathProp, FVerificationSeule && AMode != mlInitWrapper ? copie.data() : AVal, ATaille,
                         Sens(AMode));
  if (AMode != mlInitWrapper) return;
  FValeursParDefaut.AjouterSet(APathProp, AValDef, ATaille);
  TAutreInfo& info = AjouterInfo(APathProp, ADescr);
  if (ATypeInfoSetof) {
    info.StrDuType = ATypeInfoSetof->Name;
    if (ATypeInfoSetof->ElemType) {
      const TTypeInfo* elem = ATypeInfoSetof->ElemType();
      info.ListeEnum = elem->ValueNames;
      // Names of an enumeration start at its lowest ordinal; for other element types the ordinal
      // itself is the index.
      info.MinEnum = elem->Kind == tkEnumeration ? elem->MinValue : 0;
    }
  }
}

void TOptionsWrapper::BindSet(StringView APathProp, void* AVal, const void* AValDef, int32_t ATaille,
                              StringView ADescr, TypeModeLiaison AMode) {
  // Without a type description no element names are recorded, so StrValeur shows such a set in its
  // encoded text form.
  BindSet(APathProp, AVal, AValDef, ATaille, ADescr, nullptr, AMode);
}

// ---------------------------------------------------------------------------

void TOptionsWrapper::AddSubTree(StringView ANomClef) {
  // Both trees get the branch, so values and defaults keep the same shape. A branch already
  // present is left with its content.
  for (TProprietes* arbre : {&FValeurOptions, &FValeursParDefaut})
    if (!arbre->ProprieteExiste(ANomClef)) arbre->Ajouter(ANomClef, TypeValeurProp(new TProprietes()));
}

void TOptionsWrapper::Vider() {
  FValeurOptions.Vider();
  FValeursParDefaut.Vider();
  FAutresInfos.clear();
}

void TOptionsWrapper::Initialiser() {
  // Emptying first is needed because AjouterInfo appends: a second run would otherwise leave two
  // descriptions for each path.
  Vider();
  BindOptions(mlInitWrapper);
}

void TOptionsWrapper::Valider() {
  // First every value is checked against its field, the record untouched;
  // then, all being sound, they are given to it.
  FVerificationSeule = true;
  try {
    BindOptions(mlValidWrapper);
  } catch (...) {
    // The flag must drop before the exception leaves, or a later validation binding would go on
    // reading into copies and never reach the record.
    FVerificationSeule = false;
    throw;
  }
  FVerificationSeule = false;
  // Second pass, now into the record. RecordValide is called after it, so an override sees the
  // complete new values.
  BindOptions(mlValidWrapper);
  RecordValide();
}

int32_t TOptionsWrapper::NbOptions() const {
  int32_t n = 0;
  for (auto it = FValeurOptions.begin(); it != FValeurOptions.end(); ++it) ++n;
  return n;
}

// An option's number is its position in the tree's enumeration, from 0 to NbOptions() - 1. Adding
// or removing a property can shift it, so keep the path rather than the number across such
// changes. Negative or too large numbers throw ERangeError.
TProprietes::TypeCoupleEnumere TOptionsWrapper::Option(int32_t ANumero) const {
  int32_t n = 0;
  if (ANumero >= 0)
    for (const auto& couple : FValeurOptions)
      if (n++ == ANumero) return couple;
  throw ERangeError(Format(SOptionNumeroHorsLimites, ANumero));
}

String TOptionsWrapper::StrIdentifiant(int32_t ANumero) const { return Option(ANumero).PathProp; }

String TOptionsWrapper::StrDescription(int32_t ANumero) const {
  const TAutreInfo* info = AutreInfo(Option(ANumero).PathProp);
  return info ? info->Description : String();
}

String TOptionsWrapper::StrType(int32_t ANumero) const {
  auto option = Option(ANumero);
  const TAutreInfo* info = AutreInfo(option.PathProp);
  // The declared enum or set name wins, since the tree itself knows no more than the general kind
  // of value.
  if (info && !info->StrDuType.empty()) return info->StrDuType;
  switch (option.ValeurProp.TypeProp) {
    case TProprietes::tvInteger: return u"Integer";
    case TProprietes::tvCardinal: return u"Cardinal";
    case TProprietes::tvInt64: return u"Int64";
    case TProprietes::tvDouble: return u"Double";
    case TProprietes::tvString: return u"STRING";
    case TProprietes::tvBoolean: return u"Boolean";
    case TProprietes::tvProprietes: return u"Proprietes";
    case TProprietes::tvSet: return u"Set";
    case TProprietes::tvBlob: return u"Blob";
    case TProprietes::tvTDateTime: return u"TDateTime";
  }
  return String();
}

String TOptionsWrapper::StrValeur(int32_t ANumero) const {
  auto option = Option(ANumero);
  const TAutreInfo* info = AutreInfo(option.PathProp);
  static const std::vector<String> aucunNom;
  const std::vector<String>& noms = info ? info->ListeEnum : aucunNom;
  int64_t minEnum = info ? info->MinEnum : 0;
  const int64_t nbNoms = static_cast<int64_t>(noms.size());
  const TypeValeurProp& v = option.ValeurProp;
  switch (v.TypeProp) {
    case TProprietes::tvInteger: {
      int64_t d = static_cast<int64_t>(v.VInteger) - minEnum;
      // With MinEnum 1 and two names, a stored 2 gives index 1, so the second name is shown.
      if (d >= 0 && d < nbNoms) return noms[static_cast<size_t>(d)];
      return IntToStr(d);
    }
    case TProprietes::tvCardinal: return UIntToStr(v.VCardinal);
    case TProprietes::tvInt64: return IntToStr(v.VInt64);
    case TProprietes::tvDouble: return FloatToStr(v.VDouble);
    case TProprietes::tvString: return v.AsString();
    case TProprietes::tvBoolean: return v.VBoolean ? u"TRUE" : u"FALSE";
    case TProprietes::tvProprietes: return u"...";
    case TProprietes::tvSet: {
      if (noms.empty()) {
        String texte;
        TEncodageSetOf::EncoderSetOfEnCHaine(texte, v.VSet);
        return texte;
      }
      String texte;
      // Covers every ordinal a byte can hold. The counter is an int because a uint8_t would wrap
      // from 255 to 0 and never end the loop. With names A and B from 0, the set {0, 1, 9} shows
      // as `[A, B, 9]`.
      for (int i = 0; i <= 255; ++i) {
        if (!v.VSet.Contains(static_cast<uint8_t>(i))) continue;
        if (!texte.empty()) texte += u", ";
        int64_t position = i - minEnum;
        texte += position >= 0 && position < nbNoms ? noms[static_cast<size_t>(position)] : IntToStr(i);
      }
      return u"[" + texte + u"]";
    }
    case TProprietes::tvBlob: return u"Blob";
    case TProprietes::tvTDateTime: return TexteDateHeure(v.VTDateTime);
  }
  return String();
}

bool TOptionsWrapper::EstValeurParDefaut(int32_t ANumero) const {
  auto option = Option(ANumero);
  // An option with no recorded default counts as changed; the test also keeps GetAvecException
  // from throwing.
  if (!FValeursParDefaut.ProprieteExiste(option.PathProp)) return false;
  return option.ValeurProp == FValeursParDefaut.GetAvecException(option.PathProp);
}

// A Boolean is flipped at once, with no dialog. Other kinds need FOptionSaisiesDiverses, and false
// means that none is set. The record itself changes at the next Valider.
bool TOptionsWrapper::EditerOptionNumero(int32_t ANumero, TComponent* AParent) {
  auto option = Option(ANumero);
  if (option.ValeurProp.TypeProp == TProprietes::tvBoolean) {
    FValeurOptions.Affecter(option.PathProp, TypeValeurProp(!option.ValeurProp.VBoolean));
    return true;
  }
  if (!FOptionSaisiesDiverses) return false;
  const TAutreInfo* info = AutreInfo(option.PathProp);
  std::vector<String> noms = info ? info->ListeEnum : std::vector<String>();
  int32_t minEnum = info ? info->MinEnum : 0;
  TypeValeurProp valeur = option.ValeurProp;
  String caption = Format(SCaptionModificationOption, option.PathProp, StrType(ANumero));
  // The dialog works on the local `valeur`, so the tree keeps its old value unless SaisirValeur
  // returns true.
  if (FOptionSaisiesDiverses->SaisirValeur(valeur, caption, AParent, noms, minEnum))
    FValeurOptions.Affecter(option.PathProp, valeur);
  return true;
}

bool TOptionsWrapper::AffecterValeurParDefautAOptionNumero(int32_t ANumero) {
  auto option = Option(ANumero);
  // Resets the tree's value alone, as an edit does; Valider is still needed to carry it to the
  // record.
  FValeurOptions.Affecter(option.PathProp, FValeursParDefaut.GetAvecException(option.PathProp));
  return true;
}

// ---------------------------------------------------------------------------

String TOptionsWrapper::FichierSauvegarde() const { return DossierInterneApplication() + FNomOptions + u".xml"; }

void TOptionsWrapper::RetirerOptionsSensibles() {
  for (const String& chemin : CheminsSensibles()) FValeurOptions.Supprimer(chemin, true);
}

// The base class marks nothing as sensitive; TOptionsWrapperRTTIBase overrides this from its field
// list.
std::vector<String> TOptionsWrapper::CheminsSensibles() const { return {}; }

bool TOptionsWrapper::FromFile(StringView ANom) {
  String fichier = ANom.empty() ? FichierSauvegarde() : String(ANom);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(ToUtf8(fichier)), ec)) return false;
  // When both counts show a start without arguments, the user has to agree before the file is
  // read. If no confirmation service is registered, nobody can be asked and the file is left
  // unread.
  if (TLigneDeCommande::ParamCount() == 0 && NombreParametresProcessus() <= 1) {
    RefPtr<IConfirmationLectureOptions> confirmation;
    if (!TSingletonDictionnaireExtensions::TryGet(confirmation)) return false;
    if (!confirmation->Confirmer(Format(SQuestionLectureFichierOptions, NomClasse()))) return false;
  }
  std::string octets;
  bool administrateursSeuls = false;
  if (!LireFichierOptions(fichier, octets, administrateursSeuls)) return false;
  TDomDocument document;
  if (!document.ChargerOctets(octets.data(), octets.size()) || !document.Racine()) {
    // A file that does not parse or has no root element is deleted, so the next start does not
    // stumble on it again.
    std::filesystem::remove(std::filesystem::path(ToUtf8(fichier)), ec);
    return false;
  }
  TSauvegardeurXML::LireXML(&FValeurOptions, document.Racine());
  // Has to come before Valider, which would otherwise copy the sensitive values from the tree into
  // the record.
  if (!administrateursSeuls) RetirerOptionsSensibles();
  try {
    Valider();
  } catch (const EExceptionPropriete&) {
    // A value refused in the checking pass leaves the record as it was, and the file is removed so
    // that it is not refused again at each load. Exceptions of other types pass through to the
    // caller.
    std::filesystem::remove(std::filesystem::path(ToUtf8(fichier)), ec);
    return false;
  }
  return true;
}

void TOptionsWrapper::ToFile() {
  try {
    TDomDocument document;
    document.AjouterEnfant(document.CreerInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
    TDomNoeud racine = document.AjouterEnfant(document.CreerElement(u"Options"));
    TSauvegardeurXML::EcrireXML(&FValeurOptions, racine);
    String fichier = FichierSauvegarde();
    std::filesystem::path chemin(ToUtf8(fichier));
    // The folder may not exist at the first save. The document is then turned into text in full
    // before the file is written.
    std::filesystem::create_directories(chemin.parent_path());
    std::string texte = ToUtf8(document.Xml());
    EcrireFichierAtomique(fichier, texte.data(), texte.size());
  } catch (...) {
    // Saving options is a developer's convenience: it never interrupts the program.
  }
}

void TOptionsWrapper::ToXmlNode(TDomNoeud ANodePere) { TSauvegardeurXML::EcrireXML(&FValeurOptions, ANodePere); }

// Reads from a node the caller supplies, so no file is involved: a refused value reaches the
// caller as an exception and nothing is deleted.
void TOptionsWrapper::FromXMLNode(TDomNoeud ANode) {
  TSauvegardeurXML::LireXML(&FValeurOptions, ANode);
  Valider();
}

void TOptionsWrapper::DeleteFile() {
  std::error_code ec;
  // With the error_code overload a missing file, or one that cannot be removed, throws nothing.
  std::filesystem::remove(std::filesystem::path(ToUtf8(FichierSauvegarde())), ec);
}

// ---------------------------------------------------------------------------

void DeclarerOptionsWrapper(TFabriqueOptionsWrapper AFabrique) { OptionsDeclarees().push_back(AFabrique); }

void ChargerOptionsDeclarees() {
  std::vector<TFabriqueOptionsWrapper> liste = std::move(OptionsDeclarees());
  // The list is taken out and emptied before any factory runs, so a wrapper declared meanwhile
  // goes into a fresh list instead of the one being walked. A second call does not load the same
  // wrappers again. The explicit clear is there because a moved-from vector has no guaranteed
  // content.
  OptionsDeclarees().clear();
  for (TFabriqueOptionsWrapper fabrique : liste) {
    // The wrapper is destroyed at the end of each turn, so what it loads lasts only if its record
    // lives elsewhere, as the global option records do.
    std::unique_ptr<TOptionsWrapper> wrapper = fabrique();
    wrapper->FromFile();
  }
}

// ---------------------------------------------------------------------------

namespace {

// Adds one entry per described field and calls itself for nested records, carrying the path prefix
// and the offset along. A nested record at offset 40 with a field at 8 gives offset 48, and the
// path joins both names with a dot.
void ParcourirChamps(const TTypeInfo* AType, int32_t ADecalage, const String& APrefixe,
                     std::vector<TypeInfoOpt>& AOpts) {
  const TAttributOptionsChamps* table = AType->Attribut<TAttributOptionsChamps>();
  if (table)
    for (const auto& entree : table->Champs()) {
      bool connu = std::any_of(AType->Fields.begin(), AType->Fields.end(),
                               [&](const TRecordField& f) { return StringView(f.Name) == entree.Champ; });
      // Catches a misspelt table entry the first time the list is built, instead of silently
      // losing the option.
      if (!connu) throw Exception(Format(SOptionChampInconnu, String(entree.Champ), AType->Name));
    }
  for (const TRecordField& champ : AType->Fields) {
    const TTypeInfo* type = champ.Type();
    if (table)
      for (const auto& entree : table->Champs()) {
        if (StringView(entree.Champ) != champ.Name) continue;
        TypeInfoOpt opt;
        opt.Name = APrefixe + champ.Name;
        opt.Descr = entree.Decl->Description();
        opt.Offset = ADecalage + champ.Offset;
        opt.Taille = type->Size;
        opt.TypeInf = type;
        opt.Sensible = dynamic_cast<const DeclOptionSensible*>(entree.Decl.get()) != nullptr;
        AOpts.push_back(std::move(opt));
      }
    // Nested records are entered whether or not the outer table mentions them; their own tables
    // decide which fields become options.
    if (type->Kind == tkRecord)
      ParcourirChamps(type, ADecalage + champ.Offset, APrefixe + champ.Name + u".", AOpts);
  }
}

}  // namespace

std::vector<TypeInfoOpt> OptionsDuType(const TTypeInfo* AType) {
  std::vector<TypeInfoOpt> opts;
  ParcourirChamps(AType, 0, String(), opts);
  return opts;
}

String NomOptionsDuType(const TTypeInfo* AType) {
  const TAttributNomOptions* nom = AType->Attribut<TAttributNomOptions>();
  return nom ? nom->Description() : String();
}

void TOptionsWrapperRTTIBase::InitialiserOptionsBase(void* AAdresse, const void* ADefauts, const TTypeInfo* AType) {
  // Both addresses are kept as they are, with no copy, so the record and its defaults must outlive
  // the wrapper's use of them.
  FAddrGlobale = AAdresse;
  FAddrDefauts = ADefauts;
  String nom = NomOptionsDuType(AType);
  // A type without a name attribute leaves FNomOptions unchanged, which matters because it forms
  // the name of the saved file.
  if (!nom.empty()) FNomOptions = nom;
  FOpts = OptionsDuType(AType);
}

std::vector<String> TOptionsWrapperRTTIBase::CheminsSensibles() const {
  std::vector<String> chemins;
  for (const TypeInfoOpt& opt : FOpts)
    if (opt.Sensible) chemins.push_back(opt.Name);
  return chemins;
}

void TOptionsWrapperRTTIBase::BindOptions(TypeModeLiaison AMode) {
  auto* base = static_cast<uint8_t*>(FAddrGlobale);
  auto* baseDef = static_cast<const uint8_t*>(FAddrDefauts);
  for (const TypeInfoOpt& opt : FOpts) {
    void* val = base + opt.Offset;
    const void* def = baseDef + opt.Offset;
    const TTypeInfo* t = opt.TypeInf;
    const StringView chemin = opt.Name;
    // Exact types are tested before the broader tests on kind and size, so keep that order when
    // adding a branch. A field that fits none of them is skipped.
    if (t == TypeInfo<bool>())
      Bind(chemin, static_cast<bool*>(val), static_cast<const bool*>(def), opt.Descr, AMode);
    else if (t == TypeInfo<uint32_t>())
      Bind(chemin, static_cast<uint32_t*>(val), static_cast<const uint32_t*>(def), opt.Descr, AMode);
    else if (t == TypeInfo<int32_t>())
      Bind(chemin, static_cast<int32_t*>(val), static_cast<const int32_t*>(def), opt.Descr, AMode);
    else if (t == TypeInfo<String>())
      Bind(chemin, static_cast<String*>(val), static_cast<const String*>(def), opt.Descr, AMode);
    else if (t->Kind == tkEnumeration && t->Size == 1)
      BindEnum(chemin, static_cast<uint8_t*>(val), static_cast<const uint8_t*>(def), opt.Descr, t, AMode);
    else if (t->Kind == tkSet)
      BindSet(chemin, val, def, opt.Taille, opt.Descr, t, AMode);
    else if (t->Kind == tkFloat && t->Size == static_cast<int32_t>(sizeof(TDateTime)))
      // A Single would not hold the 8 bytes of a date-time: it is no option.
      Bind(chemin, static_cast<TDateTime*>(val), static_cast<const TDateTime*>(def), opt.Descr, AMode);
    else if (t->Kind == tkInt64 && t->Size == 8)
      Bind(chemin, static_cast<int64_t*>(val), static_cast<const int64_t*>(def), opt.Descr, AMode);
    else
      continue;
    // Must follow the binding: MarquerSensible searches the descriptions, and AjouterInfo has just
    // added this one during initialisation.
    if (AMode == mlInitWrapper && opt.Sensible) MarquerSensible(chemin);
  }
}
