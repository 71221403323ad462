// A persistent base with transactions for the tests of journalling, opening
// and saving: the test base of tables (BaseEssai.h) with transactional table
// blocks "FICHES" and "LIENS", the blocks "PARAMBASE" (holding the test
// parameter set) and "NOTIFICATIONS", user parameters (a text and a number
// kept per user), and a record of the calls the tests look for. A direct
// writer that appends the commands to the base file and keeps them, and a
// notifier that keeps what it is given. Header-only: the fuzz targets use it too.
#pragma once

#include <string>
#include <vector>

#include "database/journalling/NetBaseTrans.h"
#include "database/journalling/NetParametresBase.h"
#include "database/journalling/NetXiTrans.h"
#include "tests/database/NetBaseEssai.h"

namespace nvtest {

// TNetXiTrans supplies the storing and the journal; this class settles which record is stored and
// how a card turns into it and back. Both converters cast untyped pointers without a check, so the
// declared stored type and the two casts must change together.
class TNetXiTransFichesEssai : public TNetXiTrans {
  NV_CLASSE(TNetXiTransFichesEssai, TNetXiTrans);

 public:
  // BlocFiches finds the block under the name "FICHES" given here, so the two strings must stay
  // the same.
  TNetXiTransFichesEssai(TObjetInterfacable* ANetBase, RefPtr<ISignalModificationNetBase> ASignal, TBaseXi* ABase,
                         TXiClientServeur_* ATable)
      : TNetXiTrans(ANetBase, ABase, ATable, u"FICHES", std::move(ASignal), u"2024.0.1", nullptr, false, SD_Normale) {}

  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->Declarer<TypeFicheStockee>(NomDeLaClasse());
    // The result is built from the raw pointer while gestion still holds the object, so the object
    // outlives the change from class to interface.
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  // A null result means that nothing went wrong. Nothing is refused here, unlike in the other
  // direction.
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    const auto& s = *static_cast<TypeFicheStockee*>(AStocke);
    auto& a = *static_cast<TypeFicheEssai*>(AArticle);
    a.Ident = s.Ident;
    a.Nom = s.Nom;
    a.Valeur = s.Valeur;
    return nullptr;
  }
  // "<refus>" cannot be stored.
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    const auto& a = *static_cast<const TypeFicheEssai*>(AArticle);
    // The refusal comes before the stored record is touched, so a refused card leaves no
    // half-filled record behind.
    if (a.Nom == u"<refus>") throw EExceptionSerialisationArticle(ErreurDeMessage(u"conversion refusée"));
    auto& s = *static_cast<TypeFicheStockee*>(AStocke);
    s.Ident = a.Ident;
    s.Nom = a.Nom;
    s.Valeur = a.Valeur;
    return nullptr;
  }
};

class TNetXiTransLiensEssai : public TNetXiTrans {
  NV_CLASSE(TNetXiTransLiensEssai, TNetXiTrans);

 public:
  // Takes the whole base rather than one table, because a link is converted with the help of the
  // card table as well as its own.
  TNetXiTransLiensEssai(TObjetInterfacable* ANetBase, RefPtr<ISignalModificationNetBase> ASignal, TBaseEssai* ABase)
      : TNetXiTrans(ANetBase, ABase, ABase->Liens, u"LIENS", std::move(ASignal), u"2024.0.1", nullptr, false,
                    SD_Normale),
        FFiches(ABase->Fiches) {}

  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->Declarer<TypeLienStocke>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    const auto& s = *static_cast<TypeLienStocke*>(AStocke);
    auto& a = *static_cast<TypeLienEssai*>(AArticle);
    a.Ident = s.Ident;
    // A link is stored with the ident of its card, not its number, since numbers are given again
    // after deletions. If the link names card number 3 whose ident is 57, the record holds 57, and
    // reading asks FFiches which number carries 57 at that moment. Zero stands for no card and
    // skips the lookup.
    a.Fiche = s.FicheIdent ? FFiches->NumeroDIdent(s.FicheIdent) : 0;
    a.Texte = s.Texte;
    return nullptr;
  }
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    const auto& a = *static_cast<const TypeLienEssai*>(AArticle);
    auto& s = *static_cast<TypeLienStocke*>(AStocke);
    s.Ident = a.Ident;
    // The inverse of the reading side: number to ident, with zero kept as zero so that a link
    // without a card comes back without one.
    s.FicheIdent = a.Fiche ? FFiches->IdentDeNumero(a.Fiche) : 0;
    s.Texte = a.Texte;
    return nullptr;
  }

 private:
  // Borrowed from the base given to the constructor; the block does not free it, so that base has
  // to outlive the block.
  TTableFichesCS* FFiches;
};

// The base: its blocks from version 2024.0.1 on, its user parameters, and
// the calls of its hooks ("ApresLecture", "LireParametresUtilisateur"...).
class TNetBaseTransEssai : public TNetBaseTrans {
  NV_CLASSE(TNetBaseTransEssai, TNetBaseTrans);

 public:
  TNetBaseTransEssai(int32_t AGenre, TBaseEssai* ABase, int32_t AOptions,
                     RefPtr<IPersonnalisationNetBase> APersonnalisation, RefPtr<IInformationApplication> AInformation)
      : TNetBaseTrans(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformation)) {}

  // Both factories capture nothing and draw what they need from their argument, so a block belongs
  // to the base named there and not to the instance that registered it. The minimum repeats the
  // "2024.0.1" that the block constructors pass on.
  void CreerNetDonnees() override {
    TNetBaseTrans::CreerNetDonnees();
    const TypeVersion minimum = TypeVersion::Create({2024, 0, 1});
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          // The base object is passed twice: as the owner of the block and as the signal the block
          // uses to tell of a modification.
          return NewObject<TNetXiTransFichesEssai>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase), c.BaseXi,
                                                   c.Table);
        },
        &typeid(TTableFichesCS), minimum);
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          // The cast holds because the constructor of this class accepts nothing but a TBaseEssai.
          return NewObject<TNetXiTransLiensEssai>(c.NetBase, RefPtr<ISignalModificationNetBase>(c.NetBase),
                                                  static_cast<TBaseEssai*>(c.BaseXi));
        },
        &typeid(TTableLiensCS), minimum);
  }
  // These two blocks are registered with a null type where the table blocks give the class of
  // their table. The parameter block receives its set from the base before it is returned, so it
  // is never handed out without one.
  void CreerNetDonneesParametres() override {
    const TypeVersion minimum = TypeVersion::Create({2024, 0, 1});
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          auto* bloc = NewObject<TNetDonneeParametresBase>(c.NetBase);
          auto* base = static_cast<TBaseEssai*>(c.BaseXi);
          bloc->AjouterNetParametresBase(New<TNetParametresBase>(c.NetBase, u"TParametresEssai", base->Parametres));
          return bloc;
        },
        nullptr, minimum);
    CreerNetDonnee(
        [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
          return NewObject<TNetDonneeNotification>(c.NetBase, c.BaseXi);
        },
        nullptr, minimum);
  }
  // Makes the copy of this same test class, so its blocks and hooks are those above. The switches
  // and records of the current object are not carried over: the new one starts from the field
  // defaults.
  TNetBase* NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                             RefPtr<IPersonnalisationNetBase> APersonnalisation,
                             RefPtr<IInformationApplication> AInformation) override {
    return NewObject<TNetBaseTransEssai>(AGenre, static_cast<TBaseEssai*>(ABase), AOptions,
                                         std::move(APersonnalisation), std::move(AInformation));
  }
  int32_t VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) override {
    const int32_t reponse = TNetBaseTrans::VerifierVersionFichier(ACode, AVersion, AErreur);
    // Only an inherited answer of 0 for code 1 is turned into 1. An inherited 0 for code 2 stays
    // 0, and an inherited 3 for code 1 stays 3.
    return reponse == 0 && ACode == 1 ? 1 : reponse;
  }
  bool AccepterCommandesSurConversion() override { return AccepterCommandes; }

  // ---- User parameters: a text and a number

  bool AvecParametresUtilisateurs(bool ALecture) override {
    // Each direction has its own switch, so a test can write the parameters and then read without
    // them, or the reverse.
    return ALecture ? AvecParametresEnLecture : AvecParametresEnEcriture;
  }
  RefPtr<IResultat> InitialiserInfosUtilisateur() override {
    Appels.push_back("InitialiserInfosUtilisateur");
    // These values repeat the initialisers of the two fields; change both together.
    Preference = u"défaut";
    Compteur = 0;
    return nullptr;
  }
  void LireParametresUtilisateur(IFormatter* AFormateur, IProgression*) override {
    Appels.push_back("LireParametresUtilisateur");
    String texte;
    // Text first, then number, in the order EcrireParametresUtilisateur writes them. Both go to
    // locals before either field is set, so a read that throws on the number leaves the former
    // pair whole.
    AFormateur->LireString(texte);
    const int32_t compteur = AFormateur->LireInteger();
    Preference = texte;
    Compteur = compteur;
  }
  RefPtr<IResultat> EcrireParametresUtilisateur(IFormatter* AFormateur) override {
    TNetBaseTrans::EcrireParametresUtilisateur(AFormateur);
    // The forced failure comes after the inherited part and before the text and the number, so
    // neither of these is written.
    if (EchecEcritureParametres) throw Exception(u"paramètres illisibles");
    AFormateur->EcrireString(Preference);
    AFormateur->EcrireInteger(Compteur);
    return nullptr;
  }
  bool ApresLecture(const TypeVersion& AVersion, bool, IProgression*) override {
    Appels.push_back("ApresLecture");
    VersionApresLecture = AVersion;
    return true;
  }
  void SurEchecOuverture() override { Appels.push_back("SurEchecOuverture"); }
  // Before a write: the states 1, 10 and 12 as they are then ("1", "10", "12").
  RefPtr<IResultat> ControlerEvenement(TypeEvenementNetBase AEvenement) override {
    if (AEvenement == evt_AvantEcritureBase) {
      // With states 1 and 12 set the text is "1,12"; with none it is empty and is still added, so
      // the list holds one entry for each such event.
      std::string etats;
      for (int32_t e : {kEtatNetBaseEcriture, kEtatNetBaseEcritureFlux, kEtatNetBaseEcritureFichier})
        if (EtatInclus(e)) etats += (etats.empty() ? "" : ",") + std::to_string(e);
      EtatsAvantEcriture.push_back(etats);
    }
    return nullptr;
  }

  TBaseEssai* BaseEssai() const { return static_cast<TBaseEssai*>(GetBaseXi()); }
  // The cast gives null when the block found is of another class, so a caller must be sure of the
  // block before using the pointer.
  TNetXiTransFichesEssai* BlocFiches() { return dynamic_cast<TNetXiTransFichesEssai*>(GetNetDonnee(u"FICHES")); }
  TNetXiTransLiensEssai* BlocLiens() { return dynamic_cast<TNetXiTransLiensEssai*>(GetNetDonnee(u"LIENS")); }
  TNetDonneeParametresBase* BlocParametres() {
    return dynamic_cast<TNetDonneeParametresBase*>(GetNetDonnee(u"PARAMBASE"));
  }
  size_t NombreAppels(const std::string& AAppel) const {
    return static_cast<size_t>(std::count(Appels.begin(), Appels.end(), AAppel));
  }

  // Filled in the order of the calls and not cleared by this class, so counts run over the whole
  // life of the object unless a test clears it.
  std::vector<std::string> Appels;
  String Preference = u"défaut";
  int32_t Compteur = 0;
  bool AvecParametresEnLecture = false;
  bool AvecParametresEnEcriture = false;
  bool EchecEcritureParametres = false;
  bool AccepterCommandes = false;
  TypeVersion VersionApresLecture;
  std::vector<std::string> EtatsAvantEcriture;
};

// Makes the table base and its persistent base as a pair. The public fields are read when they are
// needed, so a test sets Version and Options before Instancier.
class TInstanciateurBaseTransEssai : public TCustomInstanciateurBase {
  NV_CLASSE(TInstanciateurBaseTransEssai, TCustomInstanciateurBase);

 public:
  explicit TInstanciateurBaseTransEssai(RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange)
      : TCustomInstanciateurBase(nullptr, nullptr, nullptr), Echange(std::move(AEchange)) {}

  // Both objects come back as raw pointers that the caller must free; TBaseTransEssai does so. The
  // instantiator passes itself on as a counted reference, which is why InstanciateurTransEssai
  // holds it in a RefPtr from the start.
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override {
    auto* base = NewObject<TBaseEssai>();
    ABase = base;
    ANetBase = NewObject<TNetBaseTransEssai>(AGenre, base, Options, RefPtr<IPersonnalisationNetBase>(this),
                                             InformationApplicationEssai(Version));
  }
  bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) override {
    AInterlocuteur = InterlocuteurApplication;
    return AInterlocuteur != nullptr;
  }
  RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) override {
    return New<TFichierNetBase>(ANetBase, u".base");
  }
  RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() override {
    // The formatters get the same exchange that TBaseTransEssai uses to create the secret, so both
    // sides work with one key exchange.
    return New<TListeFormateursBaseEssai>(Echange);
  }
  // The application's interlocutor, none unless a test gives one.
  RefPtr<IInterlocuteur> InterlocuteurApplication;
  RefPtr<ICorrecteurPatchsNetBase> CreerCorrecteurPatchs(TNetBase*) override { return Correcteur; }

  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> Echange;
  RefPtr<ICorrecteurPatchsNetBase> Correcteur;
  TypeVersion Version = VersionLogicielEssai();
  int32_t Options = 0;
};

inline RefPtr<TInstanciateurBaseTransEssai> InstanciateurTransEssai(TypeVersion AVersion = VersionLogicielEssai()) {
  RefPtr<TInstanciateurBaseTransEssai> instanciateur = New<TInstanciateurBaseTransEssai>(
      RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDeTest>()));
  instanciateur->Version = std::move(AVersion);
  return instanciateur;
}

// Keeps the commands it is given and, with a base, appends them to its file.
class TEcrivainDirectEssai : public TAvecInterfaces<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
 public:
  // Without a base the writer only keeps the commands and no file is touched.
  explicit TEcrivainDirectEssai(TNetBase* ABase = nullptr) : TAvecInterfaces(true), FBase(ABase) {}
  void EcrireCommandes(std::span<const TypeCommandeSerialisee> ACommandes) override {
    ++Appels;
    // The commands are kept before the file is written, so they stay on record even if the write
    // throws. Batches are joined end to end; only Appels tells how many there were.
    Commandes.insert(Commandes.end(), ACommandes.begin(), ACommandes.end());
    if (FBase && FBase->GetFichierNetBase()) FBase->GetFichierNetBase()->EcrireCommandes(ACommandes);
  }
  int32_t Appels = 0;
  std::vector<TypeCommandeSerialisee> Commandes;

 private:
  TNetBase* FBase;
};

class TNotifiantEssai : public TAvecInterfaces<TObjetInterfacable, INotifiantCommandesModifications> {
 public:
  TNotifiantEssai() : TAvecInterfaces(true) {}
  void NotifierCommandes(std::span<const TypeCommandeSerialisee> ACommandes, const GUID& AIdSource) override {
    Commandes.insert(Commandes.end(), ACommandes.begin(), ACommandes.end());
    // One source is added for each call but one entry for each command: a call with three commands
    // adds three to Commandes and one here, so the indexes of the two lists do not match.
    Sources.push_back(AIdSource);
  }
  std::vector<TypeCommandeSerialisee> Commandes;
  std::vector<GUID> Sources;
};

// A persistent base with transactions and its tables, made whole, with a new
// secret, at the instantiator's version; freed at the end of the scope.
struct TBaseTransEssai {
  explicit TBaseTransEssai(RefPtr<TInstanciateurBaseTransEssai> AInstanciateur, int32_t AGenre = 0)
      : Instanciateur(std::move(AInstanciateur)) {
    TBaseXi* base = nullptr;
    TNetBase* netBase = nullptr;
    Instanciateur->Instancier(AGenre, base, netBase);
    Base = static_cast<TBaseEssai*>(base);
    NetBase = static_cast<TNetBaseTransEssai*>(netBase);
    // The new secret is a temporary that lives until the end of this statement, so the base has to
    // take its own reference during the call.
    NetBase->SetGestionSecret(
        TGestionSecretChiffrementSymetrique::CreateNouveau(Instanciateur->Echange.get(), SCC_CertificatConfigure).get());
    NetBase->SetVersion(Instanciateur->Version, false);
  }
  // A copy would free the same two raw pointers a second time.
  TBaseTransEssai(const TBaseTransEssai&) = delete;
  TBaseTransEssai& operator=(const TBaseTransEssai&) = delete;
  ~TBaseTransEssai() {
    // The persistent base goes first, because its blocks hold pointers to the tables of the other.
    if (NetBase) NetBase->Liberer();
    if (Base) Base->Free();
  }
  // The raw pointer does not keep the file object alive; it is good only while the base still
  // holds it.
  IFichierNetBase* Fichier() const { return NetBase->GetFichierNetBase().get(); }
  TNetBaseTransEssai* operator->() const { return NetBase; }

  // Released after the destructor body has run, so the instantiator is still there while both
  // bases are being freed.
  RefPtr<TInstanciateurBaseTransEssai> Instanciateur;
  TBaseEssai* Base = nullptr;
  TNetBaseTransEssai* NetBase = nullptr;
};

}  // namespace nvtest
