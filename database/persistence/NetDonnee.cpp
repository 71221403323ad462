/*
 * Runs the fixed read and write sequences of a block and moves single stored records between an
 * in-memory buffer and a formatter. A table block gets its definition manager after construction
 * and borrows one definition from it; each article is converted into that definition's buffer,
 * then written directly or through a private stream that is enciphered as one byte array. Reading
 * takes the same path backwards. Serialisers come from a shared cache, and emptied containers are
 * recycled by class name, so a definition has to go back to its manager before the manager itself
 * is released.
 */
#include "database/persistence/NetDonnee.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "communication/security/Type_ChaineChiffree.h"
#include "database/persistence/CacheSerialisateursStockes.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/BinaryFormatter.h"

// ---------------------------------------------------------------------------
// Any block

TCustomNetDonnee::TCustomNetDonnee(TObjetInterfacable* ANetBase, String ANom)
    : TAvecInterfaces(false),
      FEvenementDestruction(TInvocateurMultiple::CreerPourPtrMethode<void(TCustomNetDonnee*)>(geiPoursuivre)),
      FNom(std::move(ANom)),
      FNetBase(ANetBase),
      FInfosNetBase(ANetBase ? QueryRef<IInfosNetBase>(ANetBase->InterfaceDeBase()) : nullptr) {}

TCustomNetDonnee::~TCustomNetDonnee() = default;

// Subscribers are told before the owner's information is dropped, so they can still reach
// `InfosNetBase()` from the block they receive.
void TCustomNetDonnee::AvantDestruction() {
  TAvecInterfaces::AvantDestruction();
  TCustomNetDonnee* moi = this;
  FEvenementDestruction->Diffuser(moi);
  FInfosNetBase = nullptr;
}

// The flag is stored before the hook runs, so an override of either hook that calls
// `GetEnvoiPartiel` sees the new value.
void TCustomNetDonnee::SetEnvoiPartiel(bool AValeur) {
  if (AValeur == FEnvoiPartiel) return;
  FEnvoiPartiel = AValeur;
  if (AValeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}

RefPtr<IResultat> TCustomNetDonnee::TraiterCommande(TCommandeModification*) { return nullptr; }

// The loop runs one step past the text so that its end closes the last number just as a dot does.
// "1.20" gives 1 and 20, while ".1", "1." and "1..2" raise because a number has no digit.
// `FVersion` is assigned last, so a refused text leaves the previous version in place.
void TCustomNetDonnee::SetVersion(StringView ATexte) {
  std::vector<uint32_t> numeros;
  if (!ATexte.empty()) {
    uint64_t valeur = 0;
    bool chiffre = false;
    for (size_t i = 0; i <= ATexte.size(); ++i) {
      if (i == ATexte.size() || ATexte[i] == u'.') {
        if (!chiffre) throw Exception(SNumerosVersionInvalides);
        numeros.push_back(static_cast<uint32_t>(valeur));
        valeur = 0;
        chiffre = false;
      } else if (ATexte[i] >= u'0' && ATexte[i] <= u'9') {
        valeur = valeur * 10 + static_cast<uint32_t>(ATexte[i] - u'0');
        // Tested at every digit: the value is at most 4294967295 before it is multiplied by ten,
        // so the 64-bit total cannot wrap. 4294967296 is refused.
        if (valeur > UINT32_MAX) throw Exception(SNumerosVersionInvalides);
        chiffre = true;
      } else {
        throw Exception(SNumerosVersionInvalides);
      }
    }
  }
  FVersion = TypeVersion::Create(std::move(numeros));
}

// Only failures returned as results are gathered; a step that throws ends the sequence at once,
// and `ApresEcriture` is then not called.
void TCustomNetDonnee::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  RefPtr<IResultat> erreur;
  const auto ajouter = [&](const RefPtr<IResultat>& r) {
    AjouterSousResultatFormat(r, erreur, SErreurSerialisationNetDonnee, FNom);
  };
  ajouter(AvantEcriture());
  ajouter(EcrireEntete(AFormateur, AFormat));
  ajouter(EcrireDonnees(AFormateur, AFormat));
  ajouter(ApresEcriture());
  if (erreur) throw EExceptionSerializationNetDonnee(erreur);
}

// `ApresLecture` also runs after a header or data step has returned an error, so an override must
// cope with a block that is only partly read.
void TCustomNetDonnee::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  RefPtr<IResultat> erreur;
  const auto ajouter = [&](const RefPtr<IResultat>& r) {
    AjouterSousResultatFormat(r, erreur, SErreurDeserialisationNetDonnee, FNom);
  };
  ajouter(AvantLecture());
  ajouter(LireEntete(AFormateur, AFormat));
  ajouter(LireDonnees(AFormateur, AFormat));
  ajouter(ApresLecture());
  if (erreur) throw EExceptionDeserializationNetDonnee(erreur);
}

// ---------------------------------------------------------------------------
// Stored records

TDefinitionBlocNetXi::TDefinitionBlocNetXi(String ANomClasse, RefPtr<ISerialisateurParametre> ASerialisateur)
    : TDefinitionBlocNetXi(ANomClasse, ASerialisateur, ASerialisateur->CreerConteneur(ANomClasse)) {}

// The later members are initialised from `FSerialisateur`, not from the parameter, which has been
// moved from by then; this relies on the declaration order of the members. `FRecord` is a plain
// pointer that lives as long as `FSerialisateur`.
TDefinitionBlocNetXi::TDefinitionBlocNetXi(String ANomClasse, RefPtr<ISerialisateurParametre> ASerialisateur,
                                           TConteneurParametre* AConteneur)
    : FNomClasse(std::move(ANomClasse)),
      FSerialisateur(std::move(ASerialisateur)),
      FConteneur(AConteneur),
      FMemoire(QueryRef<ISerialisateurParametreMemoire>(FSerialisateur)),
      FRecord(dynamic_cast<TSerialisateurParametreRecord*>(static_cast<IInterface*>(FSerialisateur.get()))),
      FTailleEnMemoire(static_cast<size_t>(TailleEnMemoireParametre(FSerialisateur.get()))) {
  // A recycled container may still carry the name it was last given.
  FConteneur->Nom = FNomClasse;
}

TDefinitionBlocNetXi::~TDefinitionBlocNetXi() {
  if (FConteneur) FSerialisateur->LibererConteneur(FConteneur, true);
}

// Emptying comes first: if it throws, the definition still owns the container and its destructor
// releases it. Afterwards `FConteneur` is null, so `Tampon()` must no longer be called.
TConteneurParametre* TDefinitionBlocNetXi::Detacher() {
  Vider();
  return std::exchange(FConteneur, nullptr);
}

void TDefinitionBlocNetXi::Vider() {
  void* tampon = Tampon();
  // A record of plain bytes and strings is empty once finalised: its strings
  // keep their buffers for the next record instead of being made again.
  if (FRecord && FRecord->FinaliserSiVide(tampon)) return;
  // The order matters: the old value is finalised and destroyed while its contents are intact, the
  // bytes are zeroed, and only then is a new value initialised, since zeroing later would
  // overwrite it.
  FSerialisateur->FinaliserValeur(tampon, true);
  if (FMemoire) FMemoire->DetruireValeur(tampon);
  std::memset(tampon, 0, FTailleEnMemoire);
  if (FMemoire) FMemoire->InitialiserValeur(tampon);
}

bool TDefinitionBlocNetXi::LectureEcritTout() const { return FRecord && FRecord->FinalisationVide(); }

void TDefinitionBlocNetXi::Ecrire(IFormatter* AFormateur) {
  FSerialisateur->EcrireValeur(FConteneur, AFormateur, ClasseFormat<TFSTout>(), false);
}

void TDefinitionBlocNetXi::Lire(IFormatter* AFormateur) {
  // The pointer comparison keeps the direct view for the block's own formatter. An enciphered
  // record arrives through the table's private formatter, a different one, and so takes the
  // ordinary path below.
  if (FBinaireLecture && AFormateur == FFormateurLecture)
    if (std::optional<TLectureDirecte> vue = FBinaireLecture->LectureDirecte()) {
      FSerialisateur->LireValeurDirecte(FConteneur, *vue, ClasseFormat<TFSTout>(), false);
      return;
    }
  FSerialisateur->LireValeur(FConteneur, AFormateur, ClasseFormat<TFSTout>(), false);
}

RefPtr<ISerialisateurParametre> CreerSerialisateurAutoNetTable(const TTypeInfo* ATypeStocke) {
  return SerialisateurDuType(ATypeStocke, {TypeInfo<TypeChaineChiffree>()});
}

TGestionDefinitionsBlocsNetXi::TGestionDefinitionsBlocsNetXi()
    : TGestionDefinitionsBlocsNetXi(TCacheSerialisateursStockes::Global()) {}

// The cache is held by plain pointer and used again in the destructor, so it must outlive the
// manager.
TGestionDefinitionsBlocsNetXi::TGestionDefinitionsBlocsNetXi(TCacheSerialisateursStockes& ACache)
    : TAvecInterfaces(true), FCache(&ACache) {}

TGestionDefinitionsBlocsNetXi::~TGestionDefinitionsBlocsNetXi() {
  for (auto& [nom, declare] : FTypes)
    FCache->Rendre(declare.Type, std::move(declare.Serialisateur), std::move(declare.Conteneurs));
}

void TGestionDefinitionsBlocsNetXi::Declarer(StringView ANomClasse, const TTypeInfo* ATypeStocke) {
  TypeDeclare& declare = FTypes[String(ANomClasse)];
  TypeDeclare ancien = std::move(declare);
  // The entry is reset before a serialiser is requested: if `Prendre` throws, the name stays in
  // the map without one and `ObtenirDefinition` treats it as undeclared.
  declare = TypeDeclare{};
  FCache->Rendre(ancien.Type, std::move(ancien.Serialisateur), std::move(ancien.Conteneurs));
  declare.Serialisateur = FCache->Prendre(ATypeStocke, declare.Conteneurs);
  declare.Type = ATypeStocke;
}

TDefinitionBlocNetXi* TGestionDefinitionsBlocsNetXi::ObtenirDefinition(StringView ANomClasse) {
  auto it = FTypes.find(ANomClasse);
  if (it == FTypes.end() || !it->second.Serialisateur) throw Exception(SDefinitionBlocInconnue, ANomClasse);
  TypeDeclare& declare = it->second;
  if (declare.Conteneurs.empty()) return new TDefinitionBlocNetXi(String(ANomClasse), declare.Serialisateur);
  TConteneurParametre* conteneur = declare.Conteneurs.back();
  declare.Conteneurs.pop_back();
  return new TDefinitionBlocNetXi(String(ANomClasse), declare.Serialisateur, conteneur);
}

void TGestionDefinitionsBlocsNetXi::LibererDefinition(TDefinitionBlocNetXi* ADefinition) {
  if (!ADefinition) return;
  // Takes ownership at once, so every return below deletes the definition, along with its
  // container unless that was detached.
  std::unique_ptr<TDefinitionBlocNetXi> definition(ADefinition);
  auto it = FTypes.find(StringView(definition->NomClasse()));
  // Kept only for the serializer it was made by (a name declared again has another).
  if (it == FTypes.end() || it->second.Serialisateur.get() != definition->Serialisateur() ||
      it->second.Conteneurs.size() >= kMaxConteneursInactifs)
    return;
  // Room is reserved while the definition still owns the container, so the final `push_back`
  // cannot fail once nobody else holds it. With four containers already kept, a fifth never gets
  // here and goes with its definition.
  it->second.Conteneurs.reserve(kMaxConteneursInactifs);
  TConteneurParametre* conteneur = nullptr;
  try {
    conteneur = definition->Detacher();
  } catch (...) {
    return;  // not emptied: released with the definition, as without reuse
  }
  it->second.Conteneurs.push_back(conteneur);
}

// ---------------------------------------------------------------------------
// Blocks of articles

TCustomNetTable::TCustomNetTable(TObjetInterfacable* ANetBase, String ANom, StringView AVersion,
                                 RefPtr<IChiffreurBase> AChiffreur, bool APersistanceChiffree,
                                 TypeSensibiliteDonnees ASensibilite)
    : TCustomNetDonnee(ANetBase, std::move(ANom)) {
  SetVersion(AVersion);
  FInfosArticle.ChiffreurBase = std::move(AChiffreur);
  FInfosArticle.PersistanceChiffree = APersistanceChiffree;
  FInfosArticle.SensibiliteDonnees = ASensibilite;
  if (APersistanceChiffree) FFormateurChiffrement = NewObject<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
}

// The definition is returned while the manager is still referenced. The null tests cover a block
// destroyed before `ApresConstruction` had finished.
TCustomNetTable::~TCustomNetTable() {
  if (FFormateurChiffrement) FFormateurChiffrement->Free();
  if (FDefinition && FGestionDefinitions) FGestionDefinitions->LibererDefinition(FDefinition);
}

// This cannot be done in the constructor: `CreerGestionDefinitions` is pure virtual here, and
// `NomDeLaClasse` gives the derived class only once the object is complete. The manager must have
// declared that exact name, or `ObtenirDefinition` raises.
void TCustomNetTable::ApresConstruction() {
  TCustomNetDonnee::ApresConstruction();
  FGestionDefinitions = CreerGestionDefinitions(FInfosArticle);
  FDefinition = FGestionDefinitions->ObtenirDefinition(NomDeLaClasse());
}

RefPtr<IResultat> TCustomNetTable::ApresLectureArticleStocke(void*, uint32_t, void*) { return nullptr; }

RefPtr<IResultat> TCustomNetTable::ConvertirVersStockage(const void* AArticle, TDefinitionBlocNetXi* ADefinition,
                                                         int32_t AMode, uint32_t ANumero) {
  // Fields that the conversion leaves unassigned are then empty instead of keeping values from the
  // previous article.
  FGestionDefinitions->ViderTampon(ADefinition);
  return ConvertirVersStockage(AArticle, ADefinition->Tampon(), AMode, ANumero);
}

namespace {
// Empties a memory stream whatever happens.
class TViderFlux {
 public:
  explicit TViderFlux(TStream* flux) : FFlux(flux) {}
  TViderFlux(const TViderFlux&) = delete;
  TViderFlux& operator=(const TViderFlux&) = delete;
  ~TViderFlux() {
    FFlux->SetSize(0);
    FFlux->SetPosition(0);
  }

 private:
  TStream* FFlux;
};

// Writing and reading must pass the same index for a given table, so both take it from here. Every
// sensitivity other than `SD_Sensible` gives 0.
int32_t IndiceChiffreur(TypeSensibiliteDonnees sensibilite) { return sensibilite == SD_Sensible ? 1 : 0; }
}  // namespace

void TCustomNetTable::EcrireEnregistrementStocke(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) {
  if (!FInfosArticle.PersistanceChiffree) {
    FGestionDefinitions->EcrireTampon(ADefinition, AFormateur);
    return;
  }
  // A missing cipher raises before anything is written, instead of falling back to a record in
  // clear.
  if (!FInfosArticle.ChiffreurBase) throw Exception(SChiffreurNonAssigne);
  TStream* flux = FFormateurChiffrement->GetFlux();
  // Also runs when serialising or enciphering throws, so the shared stream holds no plain record
  // between calls.
  TViderFlux vider(flux);
  flux->SetSize(0);
  // Strings inside the enciphered bytes follow the target's encoding; the reader likewise sets its
  // private formatter from the source before decoding.
  FFormateurChiffrement->SetEncodage(AFormateur->GetEncodage());
  FGestionDefinitions->EcrireTampon(ADefinition, FFormateurChiffrement->CommeIFormatter());
  TBytes clair(static_cast<size_t>(flux->Size()));
  flux->SetPosition(0);
  flux->ReadBuffer(clair.data(), static_cast<int64_t>(clair.size()));
  AFormateur->EcrireBytes(
      FInfosArticle.ChiffreurBase->ChiffrerOctets(clair, IndiceChiffreur(FInfosArticle.SensibiliteDonnees)));
}

// The byte array is consumed whole from the source before it is deciphered, so the source's
// position no longer depends on how the record is decoded.
void TCustomNetTable::LireEnregistrementStocke(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) {
  if (!FInfosArticle.PersistanceChiffree) {
    FGestionDefinitions->LireTampon(ADefinition, AFormateur);
    return;
  }
  if (!FInfosArticle.ChiffreurBase) throw Exception(SChiffreurNonAssigne);
  TBytes chiffre;
  AFormateur->LireBytes(chiffre);
  const TBytes clair =
      FInfosArticle.ChiffreurBase->DechiffrerOctets(chiffre, 0, IndiceChiffreur(FInfosArticle.SensibiliteDonnees));
  TStream* flux = FFormateurChiffrement->GetFlux();
  TViderFlux vider(flux);
  flux->SetSize(0);
  flux->WriteBuffer(clair.data(), static_cast<int64_t>(clair.size()));
  // Writing left the position at the end, and the record is read from the start.
  flux->SetPosition(0);
  FFormateurChiffrement->SetEncodage(AFormateur->GetEncodage());
  FGestionDefinitions->LireTampon(ADefinition, FFormateurChiffrement->CommeIFormatter());
}

// ---------------------------------------------------------------------------

void TypeInformationsArchiveStream::SetBaseDirectory(const String& ATexte) {
  // An empty text still sets the flag, so it is the flag that tells whether a directory was given.
  BaseDirectory = ATexte;
  AvecBaseDirectory = true;
}

void TypeInformationsArchiveStream::SetDerniereModificationForFileStream(TFileStream& AFlux) {
  struct stat etat {};
  if (::fstat(AFlux.Handle(), &etat) != 0) return;
  std::tm local{};
  const std::time_t instant = etat.st_mtime;
  // `tm_year` counts from 1900 and the packed form starts in 1980, so 80 is the first year it can
  // hold; earlier dates leave the fields untouched.
  if (!::localtime_r(&instant, &local) || local.tm_year < 80) return;
  // The file system's packed form: date in the high word, time in the low one.
  const uint32_t date = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // Seconds are stored halved, so an odd second is rounded down. 14:30:20 gives 28672 + 960 + 10 =
  // 29642.
  const uint32_t heure = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  // 15 March 2024 gives a date word of 22528 + 96 + 15 = 22639, and with the time 14:30:20 the
  // result is 0x586F73CA. From 2044 the top bit is set and the signed value is negative, with the
  // same bits.
  DerniereModification = static_cast<int32_t>(date << 16 | heure);
  AvecDerniereModification = true;
}
