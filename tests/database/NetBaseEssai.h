// A persistent base for the tests of base files: the test base of tables
// (BaseEssai.h) with its persistent side, made by an instantiator as the
// program makes its bases: a block per table ("FICHES", "LIENS", whose links
// are stored by ident) and a block "JOURNAL" that notes the commands aimed at
// it, the article base file's formatter (TNetDatabaseFormatter), a real file,
// and a secret manager over the in-process stand-in of the server's secret
// service. Header-only: the fuzz targets, the benchmark and the test that
// kills a writer use it too.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/basefiles/FichierNetBase.h"
#include "database/basefiles/InstanciateurBase.h"
#include "database/basefiles/NetBase.h"
#include "database/basefiles/NetDatabaseFormatter.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/database/FormateurEssai.h"
#include "tests/database/NetXiEssai.h"

namespace nvtest {

// Default of both InformationApplicationEssai and the instantiator's Version. It lies above the
// 2024.0.1 minimum that CreerNetDonnees sets for the blocks; keep that order when changing either
// one.
inline TypeVersion VersionLogicielEssai() { return TypeVersion::Create({2024, 0, 5, 0}); }

inline RefPtr<IInformationApplication> InformationApplicationEssai(TypeVersion AVersion = VersionLogicielEssai()) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, std::move(AVersion), win64, ITALIE,
                                      sedAucune);
}

// A link as its block stores it: the card it designates by ident.
struct TypeLienStocke {
  NV_FIELDS(TypeLienStocke, (Ident, uint32_t), (FicheIdent, uint32_t), (Texte, String))
};

class TNetXiLiensEssai : public TNetXi {
  NV_CLASSE(TNetXiLiensEssai, TNetXi);

 public:
  // Both tables are read from the base here, so the base must already have run DeclarerTables;
  // before that, Liens and Fiches are still null. FFiches is borrowed and has to outlive this
  // block.
  TNetXiLiensEssai(TObjetInterfacable* ANetBase, RefPtr<ISignalModificationNetBase> ASignal, TBaseEssai* ABase)
      : TNetXi(ANetBase, ABase, ABase->Liens, u"LIENS", std::move(ASignal), u"2024.0.1", nullptr, false, SD_Normale),
        FFiches(ABase->Fiches) {}

  // The article description passed in is ignored: the declared layout is TypeLienStocke, not the
  // TypeLienEssai held in memory. The two conversions below must therefore follow any change to
  // either record.
  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->Declarer<TypeLienStocke>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  // The two untyped pointers are cast without a check: AStocke must be a TypeLienStocke and
  // AArticle a TypeLienEssai.
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    const auto& s = *static_cast<TypeLienStocke*>(AStocke);
    auto& a = *static_cast<TypeLienEssai*>(AArticle);
    a.Ident = s.Ident;
    // Zero means no card and skips the lookup. Any other ident is turned into the number that card
    // has in this base, so the cards must be in FFiches before the links are converted.
    a.Fiche = s.FicheIdent ? FFiches->NumeroDIdent(s.FicheIdent) : 0;
    a.Texte = s.Texte;
    return nullptr;
  }
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    const auto& a = *static_cast<const TypeLienEssai*>(AArticle);
    auto& s = *static_cast<TypeLienStocke*>(AStocke);
    s.Ident = a.Ident;
    // The reverse of the reading: a link to card number 3 is stored with the ident of card 3,
    // while a link with Fiche 0 is stored with FicheIdent 0.
    s.FicheIdent = a.Fiche ? FFiches->IdentDeNumero(a.Fiche) : 0;
    s.Texte = a.Texte;
    return nullptr;
  }
  // The three journal hooks are empty, so changes to links leave no entry through this block.
  void JournaliserCreation(uint32_t) override {}
  void JournaliserModification(uint32_t) override {}
  void JournaliserSuppression(std::span<const uint32_t>, std::span<const uint32_t>) override {}
  // The state asked about is ignored; a test sets ReponseExclusion to false to have every
  // exclusion refused.
  bool SurExclusionEtat(int32_t) override { return ReponseExclusion; }

  bool ReponseExclusion = true;

 private:
  TTableFichesCS* FFiches;
};

// The persistent base of the test base: its blocks, from version 2024.0.1 on.
class TNetBaseEssaiFichier : public TNetBase {
  NV_CLASSE(TNetBaseEssaiFichier, TNetBase);

 public:
  TNetBaseEssaiFichier(int32_t AGenre, TBaseEssai* ABase, int32_t AOptions,
                       RefPtr<IPersonnalisationNetBase> APersonnalisation,
                       RefPtr<IInformationApplication> AInformation, bool AAvecJournal)
      : TNetBase(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformation)),
        FAvecJournal(AAvecJournal) {}

  // The inherited declarations come first, then one factory per block. The typeid ties a factory
  // to its table class, and the journal, which has no table, passes null instead. The lambdas
  // capture nothing: all they need comes through the creation record.
  void CreerNetDonnees() override {
    TNetBase::CreerNetDonnees();
    const TypeVersion minimum = TypeVersion::Create({2024, 0, 1});
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          return NewObject<TNetXiEssai>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase), c.BaseXi, c.Table);
        },
        &typeid(TTableFichesCS), minimum);
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          // The cast relies on this base being built over a TBaseEssai, as Instancier does.
          return NewObject<TNetXiLiensEssai>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase),
                                             static_cast<TBaseEssai*>(c.BaseXi));
        },
        &typeid(TTableLiensCS), minimum);
    if (FAvecJournal)
      CreerNetDonnee(
          [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
            // The null base means that "MP" commands aimed at the journal are noted in Executees
            // but not applied to any parameter object.
            return NewObject<TBlocCommandesEssai>(u"JOURNAL", nullptr, c.NetBase);
          },
          nullptr, minimum);
  }

  // FAvecJournal is passed on so that the new instance declares the same blocks. AccepterFichiers
  // is not: it starts at true again, whatever this instance holds. ABase must be a TBaseEssai, as
  // the cast is unchecked.
  TNetBase* NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                             RefPtr<IPersonnalisationNetBase> APersonnalisation,
                             RefPtr<IInformationApplication> AInformation) override {
    return NewObject<TNetBaseEssaiFichier>(AGenre, static_cast<TBaseEssai*>(ABase), AOptions,
                                           std::move(APersonnalisation), std::move(AInformation), FAvecJournal);
  }
  // The kind accepts the files its formatter read (code 1), unless told not to.
  int32_t VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) override {
    // Only an inherited answer of 0 for code 1 is replaced. With AccepterFichiers true, (code 1,
    // answer 0) gives 1, while (code 2, answer 0) stays 0 and a nonzero answer is returned
    // unchanged.
    const int32_t reponse = TNetBase::VerifierVersionFichier(ACode, AVersion, AErreur);
    return reponse == 0 && ACode == 1 && AccepterFichiers ? 1 : reponse;
  }

  bool AccepterFichiers = true;

  TBaseEssai* BaseEssai() const { return static_cast<TBaseEssai*>(GetBaseXi()); }
  // The block accessors look up by name and then check the type, so a block of another class gives
  // null rather than a wrong pointer.
  TNetXiEssai* BlocFiches() { return dynamic_cast<TNetXiEssai*>(GetNetDonnee(u"FICHES")); }
  TNetXiLiensEssai* BlocLiens() { return dynamic_cast<TNetXiLiensEssai*>(GetNetDonnee(u"LIENS")); }
  TBlocCommandesEssai* BlocJournal() { return dynamic_cast<TBlocCommandesEssai*>(GetNetDonnee(u"JOURNAL")); }

 private:
  bool FAvecJournal;
};

// The registry of the article base file's formatter.
class TListeFormateursBaseEssai : public TListeNetFormatterClass {
  NV_CLASSE(TListeFormateursBaseEssai, TListeNetFormatterClass);

 public:
  explicit TListeFormateursBaseEssai(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ASource)
      : TListeNetFormatterClass(nullptr, std::move(ASource)) {}
  // The same class is the current one and the sole known one, so the list offers no other
  // formatter to fall back on.
  void Initialiser() override {
    FClasseCourante = ClasseNetFormatter<TNetDatabaseFormatter>();
    FClassesConnues = {FClasseCourante};
  }
};

class TInstanciateurBaseEssai : public TCustomInstanciateurBase {
  NV_CLASSE(TInstanciateurBaseEssai, TCustomInstanciateurBase);

 public:
  explicit TInstanciateurBaseEssai(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange)
      : TCustomInstanciateurBase(nullptr, nullptr, nullptr), Echange(std::move(AEchange)) {}

  // Options, Version and AvecJournal are read at this moment, so a test sets them before the call.
  // The instantiator also hands itself over as the customization through a RefPtr, so it should be
  // made with New, as InstanciateurEssai does. The caller receives both objects and frees them.
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override {
    auto* base = NewObject<TBaseEssai>();
    ABase = base;
    ANetBase = NewObject<TNetBaseEssaiFichier>(AGenre, base, Options, RefPtr<IPersonnalisationNetBase>(this),
                                               InformationApplicationEssai(Version), AvecJournal);
  }
  // While InterlocuteurApplication is unset, the caller gets a null reference and false.
  bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) override {
    AInterlocuteur = InterlocuteurApplication;
    return AInterlocuteur != nullptr;
  }
  RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) override {
    return New<TFichierNetBase>(ANetBase, Extension);
  }
  RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() override {
    return New<TListeFormateursBaseEssai>(Echange);
  }

  // Shared by the formatter lists made here and by the new secret of TBaseFichierEssai, so both
  // work over the same exchange.
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> Echange;
  RefPtr<IInterlocuteur> InterlocuteurApplication;
  String Extension = u".base";
  TypeVersion Version = VersionLogicielEssai();
  int32_t Options = 0;
  bool AvecJournal = true;
};

// A persistent base and its tables, made whole, with a new secret, at the
// software's version (its blocks created); freed at the end of the scope.
struct TBaseFichierEssai {
  explicit TBaseFichierEssai(RefPtr<TInstanciateurBaseEssai> AInstanciateur, int32_t AGenre = 0)
      : Instanciateur(std::move(AInstanciateur)) {
    TBaseXi* base = nullptr;
    TNetBase* netBase = nullptr;
    // Uses the member, since the parameter has already been moved from. The casts after it undo
    // the general types of Instancier's signature and hold only for the classes it creates.
    Instanciateur->Instancier(AGenre, base, netBase);
    Base = static_cast<TBaseEssai*>(base);
    NetBase = static_cast<TNetBaseEssaiFichier*>(netBase);
    NetBase->SetGestionSecret(
        TGestionSecretChiffrementSymetrique::CreateNouveau(Instanciateur->Echange.get(), SCC_CertificatConfigure).get());
    NetBase->SetVersion(Instanciateur->Version, false);
  }
  // The destructor frees two plain pointers, so a copy would free them a second time.
  TBaseFichierEssai(const TBaseFichierEssai&) = delete;
  TBaseFichierEssai& operator=(const TBaseFichierEssai&) = delete;
  // The persistent side goes first because its blocks refer to the tables of Base. A test that
  // frees either object early must set the member to null, or it is freed again here.
  ~TBaseFichierEssai() {
    if (NetBase) NetBase->Liberer();
    if (Base) Base->Free();
  }
  // The pointer carries no ownership; it is usable only as long as the net base keeps its file
  // object.
  IFichierNetBase* Fichier() const { return NetBase->GetFichierNetBase().get(); }
  TFichierNetBase* FichierNet() const { return dynamic_cast<TFichierNetBase*>(Fichier()); }
  TNetBaseEssaiFichier* operator->() const { return NetBase; }

  RefPtr<TInstanciateurBaseEssai> Instanciateur;
  TBaseEssai* Base = nullptr;
  TNetBaseEssaiFichier* NetBase = nullptr;
};

// Each call makes its own exchange. To have two instantiators share one, construct the second with
// the first's Echange.
inline RefPtr<TInstanciateurBaseEssai> InstanciateurEssai() {
  return New<TInstanciateurBaseEssai>(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>()));
}

// The bytes of a file.
inline std::vector<uint8_t> OctetsFichier(const std::filesystem::path& chemin) {
  // For a missing file, file_size throws before anything is opened; the empty result below is for
  // a file that exists but cannot be opened.
  std::vector<uint8_t> octets(std::filesystem::file_size(chemin));
  FILE* f = std::fopen(chemin.c_str(), "rb");
  if (!f) return {};
  const size_t lus = std::fread(octets.data(), 1, octets.size(), f);
  std::fclose(f);
  // Keeps only what was really read: if the size was 100 and 60 bytes came back, the result has 60
  // bytes, not 40 trailing zeros.
  octets.resize(lus);
  return octets;
}

inline void EcrireOctetsFichier(const std::filesystem::path& chemin, const std::vector<uint8_t>& octets) {
  // Opening with "wb" empties an existing file first, so nothing of a longer previous content
  // remains. If the opening fails, the function returns without telling the caller.
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (!f) return;
  std::fwrite(octets.data(), 1, octets.size(), f);
  std::fclose(f);
}

}  // namespace nvtest
