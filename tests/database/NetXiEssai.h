// The persistent side of the test base's card table: a stand-in of the base
// file object (its states, options and change signal), a reversible cipher
// of stored records, and a table block whose stored record holds a card's
// ident, name and value, whose journal is a list of texts, and whose hooks
// can be told to refuse. Header-only: the fuzz targets use it too.
#pragma once

#include <string>
#include <vector>

#include "database/persistence/NetXi.h"
#include "tests/database/BaseEssai.h"

namespace nvtest {

class TNetBaseEssai : public TAvecInterfaces<TObjetInterfacable, IInfosNetBase, ISignalModificationNetBase> {
  NV_CLASSE(TNetBaseEssai, TObjetInterfacable);

 public:
  TNetBaseEssai() : TAvecInterfaces(true) {}

  int32_t Etats = 0;
  int32_t Options = 0;
  bool ArticlesInitiauxTablesAbsentes = false;
  int32_t Signaux = 0;

  RefPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TypeProduitNorvane GetProduitEcrivain() override { return PNV_BASEUTILISATEUR; }
  TypeVersion GetVersionLue() override { return TypeVersion::Create({2024, 0, 1, 0}); }
  TypeVersion GetVersion() override { return TypeVersion::Create({2024, 0, 1, 0}); }
  TypeVersion GetVersionLogiciel() override { return TypeVersion::Create({2024, 0, 1, 0}); }
  int32_t GetEtats() override { return Etats; }
  int32_t GetOptions() override { return Options; }
  void InclureEtat(int32_t AEtat) override { Etats |= 1 << AEtat; }
  bool ExclureEtat(int32_t AEtat) override {
    const bool present = Etats & (1 << AEtat);
    Etats &= ~(1 << AEtat);
    return present;
  }
  int32_t GetGenreCopieDistante() override { return 0; }
  bool AvecArticlesInitiauxTablesAbsentes() override { return ArticlesInitiauxTablesAbsentes; }
  bool GetIndicateurEntete0() override { return false; }
  bool GetIndicateurEntete1() override { return false; }
  void SetIndicateurEntete0(bool) override {}
  void SetIndicateurEntete1(bool) override {}
  void SignalerModification() override { ++Signaux; }

  bool EnLecture() const { return Etats & (1 << kEtatNetBaseLectureFichier); }
  void SetLecture(bool ALecture) {
    if (ALecture)
      InclureEtat(kEtatNetBaseLectureFichier);
    else
      ExclureEtat(kEtatNetBaseLectureFichier);
  }
};

// Enciphers by adding the level to each byte and prefixing the level.
class TChiffreurBaseEssai : public TAvecInterfaces<TObjetInterfacable, IChiffreurBase> {
 public:
  TChiffreurBaseEssai() : TAvecInterfaces(true) {}
  void SetGestionSecret(IGestionSecretChiffrementSymetrique*) override {}
  RefPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() override { return nullptr; }
  bool DoitRechiffrer() override { return false; }
  RefPtr<IChiffreur> ChoisirChiffreur(int32_t, int32_t) override { return nullptr; }
  void OublierSecretStocke() override {}
  TBytes DechiffrerOctets(const TBytes& AOctets, int32_t, int32_t AIndice) override {
    if (AOctets.empty() || AOctets[0] != 0xC0 + AIndice) throw Exception(u"Bloc chiffré non valide");
    TBytes clair(AOctets.begin() + 1, AOctets.end());
    for (uint8_t& o : clair) o = static_cast<uint8_t>(o - 1 - AIndice);
    return clair;
  }
  TBytes ChiffrerOctets(const TBytes& AOctets, int32_t AIndice) override {
    TBytes chiffre{static_cast<uint8_t>(0xC0 + AIndice)};
    for (uint8_t o : AOctets) chiffre.push_back(static_cast<uint8_t>(o + 1 + AIndice));
    return chiffre;
  }
};

// A card as the block stores it.
struct TypeFicheStockee {
  NV_FIELDS(TypeFicheStockee, (Ident, uint32_t), (Nom, String), (Valeur, int32_t))
};

class TNetXiEssai : public TNetXi {
  NV_CLASSE(TNetXiEssai, TNetXi);

 public:
  TNetXiEssai(TNetBaseEssai* ANetBase, TBaseXi* ABase, TXiClientServeur_* ATable, bool AChiffre = false,
              RefPtr<IChiffreurBase> AChiffreur = nullptr)
      : TNetXi(ANetBase, ABase, ATable, u"FICHES", RefPtr<ISignalModificationNetBase>(ANetBase), u"2024.0.1",
               std::move(AChiffreur), AChiffre, SD_Sensible) {}
  // The block of any base file object (a real persistent base).
  TNetXiEssai(TObjetInterfacable* ANetBase, RefPtr<ISignalModificationNetBase> ASignal, TBaseXi* ABase,
              TXiClientServeur_* ATable, bool AChiffre = false, RefPtr<IChiffreurBase> AChiffreur = nullptr)
      : TNetXi(ANetBase, ABase, ATable, u"FICHES", std::move(ASignal), u"2024.0.1", std::move(AChiffreur), AChiffre,
               SD_Sensible) {}

  std::vector<std::string> Journal;
  std::vector<std::string> Crochets;
  bool RefuserSuppression = false;
  uint32_t NumeroConverti = 0;  // the article number of the last conversion for storage
  // The states the base file object told ("+n", "-n"), and the answer to an exclusion.
  std::vector<std::string> Etats;
  bool ReponseExclusion = true;

  void SurInclusionEtat(int32_t AEtat) override { Etats.push_back("+" + std::to_string(AEtat)); }
  bool SurExclusionEtat(int32_t AEtat) override {
    Etats.push_back("-" + std::to_string(AEtat));
    return ReponseExclusion;
  }

  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->Declarer<TypeFicheStockee>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  // "<abandon>" drops the article; "<erreur>" reports a conversion error.
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    const auto& s = *static_cast<TypeFicheStockee*>(AStocke);
    auto& a = *static_cast<TypeFicheEssai*>(AArticle);
    if (s.Nom == u"<abandon>") return RefPtr<IResultat>(static_cast<IErreur*>(New<TErreurAbandonLectureArticle>(u"abandon").get()));
    a.Ident = s.Ident;
    a.Nom = s.Nom;
    a.Valeur = s.Valeur;
    RefPtr<IResultat> r;
    if (s.Nom == u"<erreur>") AjouterErreurConversionLecture(r, u"nom réservé");
    return r;
  }
  // "<refus>" cannot be stored.
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t ANumero) override {
    NumeroConverti = ANumero;
    const auto& a = *static_cast<const TypeFicheEssai*>(AArticle);
    if (a.Nom == u"<refus>") throw EExceptionSerialisationArticle(ErreurDeMessage(u"conversion refusée"));
    auto& s = *static_cast<TypeFicheStockee*>(AStocke);
    s.Ident = a.Ident;
    s.Nom = a.Nom;
    s.Valeur = a.Valeur;
    return nullptr;
  }

  void JournaliserCreation(uint32_t ANumero) override { Journal.push_back("C:" + std::to_string(ANumero)); }
  void JournaliserModification(uint32_t ANumero) override { Journal.push_back("M:" + std::to_string(ANumero)); }
  void JournaliserSuppression(std::span<const uint32_t> ANumeros, std::span<const uint32_t> AIdents) override {
    std::string texte = "S:";
    for (size_t i = 0; i < ANumeros.size(); ++i)
      texte += (i ? "," : "") + std::to_string(ANumeros[i]) + "/" + std::to_string(AIdents[i]);
    Journal.push_back(texte);
  }

  void AvantCreation(void*, uint32_t AIdent) override { Crochets.push_back("avantC:" + std::to_string(AIdent)); }
  void ApresCreation(uint32_t ANumero) override { Crochets.push_back("apresC:" + std::to_string(ANumero)); }
  void AvantModification(uint32_t ANumero, const void*) override {
    Crochets.push_back("avantM:" + std::to_string(ANumero));
  }
  void ApresModification(uint32_t ANumero) override { Crochets.push_back("apresM:" + std::to_string(ANumero)); }
  void AvantSuppression(std::span<const uint32_t> ANumeros) override {
    Crochets.push_back("avantS:" + std::to_string(ANumeros.size()));
    if (RefuserSuppression) throw Exception(u"suppression refusée par le crochet");
  }
  void ApresSuppression(std::span<const uint32_t> ANumeros) override {
    Crochets.push_back("apresS:" + std::to_string(ANumeros.size()));
  }
};

// A block made whole and detached from its table before it is freed.
template <class T = TNetXiEssai>
struct TBlocTenu {
  template <class... A>
  explicit TBlocTenu(A&&... args) : Bloc(NewObject<T>(std::forward<A>(args)...)) {}
  TBlocTenu(const TBlocTenu&) = delete;
  TBlocTenu& operator=(const TBlocTenu&) = delete;
  ~TBlocTenu() {
    Bloc->DetacherDeLaTable();
    Bloc->Free();
  }
  T* operator->() const { return Bloc; }
  T* Bloc;
};

}  // namespace nvtest
