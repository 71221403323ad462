// The servers in the user-base file: the data servers ("ServeurDonnees"),
// the secondary servers ("ServeurSecondaire"), the readers of their layouts
// older than 8.0.3 (ports as texts), and the server profiles of files older
// than version 4 ("ProfilServeur"), which become data servers. The two server
// tables' annex blocks carry the servers' run-time states (ident, state,
// user GUID per article), which their stored records do not hold.
#pragma once

#include <array>
#include <cstdint>

#include "internet/httpserver/Type_ParametresPublication.h"
#include "userbase/persistence/NetXiBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

NV_RESOURCESTRING(SEtatServeurInconnu, u"décalage : état de serveur inconnu %d");
NV_RESOURCESTRING(SProfilSansServeurMono, u"Le profil de serveur %u n'a pas de serveur de données unique");

inline constexpr char16_t kNomTableServeurDonnees[] = u"ServeurDonnees";
inline constexpr char16_t kNomTableServeurSecondaire[] = u"ServeurSecondaire";
inline constexpr char16_t kNomTableProfilServeur[] = u"ProfilServeur";
inline constexpr char16_t kTranslateurProfilServeurEnServeurDonnees[] = u"ProfilServeurEnServeurDonnees";

using TypeReserveNetServeur = std::array<int32_t, 10>;

struct TypeNetServeurDonnees {
  NV_FIELDS(TypeNetServeurDonnees, (Ident, uint32_t), (GUID, String), (NomSysteme, String), (NomPublie, String),
            (FichierBase, String), (Reserve1, TypeReserveNetServeur), (Reserve2, TypeReserveNetServeur),
            (ParametresPublication, TypeParametresPublication))
};

struct TypeNetServeurDonneesAvant_8_0_3 {
  NV_FIELDS(TypeNetServeurDonneesAvant_8_0_3, (Ident, uint32_t), (GUID, String), (NomSysteme, String),
            (NomPublie, String), (FichierBase, String), (Reserve1, TypeReserveNetServeur),
            (Reserve2, TypeReserveNetServeur), (ParametresPublication, TypeParametresPublicationV1))
};

// The kind is kept as its byte and checked.
struct TypeNetServeurSecondaire {
  NV_FIELDS(TypeNetServeurSecondaire, (Ident, uint32_t), (GUID, String), (NomPublie, String), (Genre, uint8_t),
            (IdentServeurDonnees, uint32_t), (ParametresPublication, TypeParametresPublication))
};

struct TypeNetServeurSecondaireAvant_8_0_3 {
  NV_FIELDS(TypeNetServeurSecondaireAvant_8_0_3, (Ident, uint32_t), (GUID, String), (NomPublie, String),
            (Genre, uint8_t), (IdentServeurDonnees, uint32_t), (ParametresPublication, TypeParametresPublicationV1))
};

struct TypeNetProfilServeurAvant_4_0_0 {
  NV_FIELDS(TypeNetProfilServeurAvant_4_0_0, (Ident, uint32_t), (Nom, String), (PortTcpEcoute, String),
            (BaseAssociee, String), (PosteHote, String), (AdresseHote, uint32_t), (Reserve1, TypeReserveNetServeur),
            (Reserve2, TypeReserveNetServeur), (Iconifier, bool), (DemarrerEnService, bool))
};

// The port of a text; 0 for a text that is no port number.
uint16_t PortStockeDepuisTexte(StringView ATexte);

// One run-time state of a server, as the annex blocks carry it.
struct TypeEtatServeurAnnexe {
  uint32_t Ident = 0;
  TypeEtatServeur Etat = ES_Arrete;
  GUID UtilisePar{};
};

// The annex blocks of the two server tables: the states after the common part.
class TNetXiServeurUTI : public TNetXiBaseUtilisateurs {
  NV_CLASSE(TNetXiServeurUTI, TNetXiBaseUtilisateurs);

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;
  void EcrireDonneesAnnexes(IFormatter* AFormateur) override;
  // Every entry read before any is applied; an unknown ident is dropped.
  void LireDonneesAnnexes(IFormatter* AFormateur) override;

 protected:
  virtual TypeEtatServeurAnnexe EtatArticle(uint32_t ANumero) = 0;
  virtual void AppliquerEtat(const TypeEtatServeurAnnexe& AEtat) = 0;
};

template <class T, class TNet>
class TNetXiServeurUTIType : public TNetXiServeurUTI {
  NV_CLASSE(TNetXiServeurUTIType, TNetXiServeurUTI);

 public:
  using TNetXiServeurUTI::TNetXiServeurUTI;
  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->template Declarer<TNet>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    RefPtr<IResultat> resultat;
    ConvertirDepuisNet(resultat, *static_cast<const TNet*>(AStocke), *static_cast<T*>(AArticle));
    return resultat;
  }
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    RefPtr<IResultat> resultat;
    ConvertirVersNet(resultat, *static_cast<const T*>(AArticle), *static_cast<TNet*>(AStocke));
    return resultat;
  }
  virtual void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TNet& ANet, T& AArticle) = 0;
  virtual void ConvertirVersNet(RefPtr<IResultat>&, const T&, TNet&) {
    throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
  }

 protected:
  TypeEtatServeurAnnexe EtatArticle(uint32_t ANumero) override {
    TypeEtatServeurAnnexe e;
    T article;
    if (auto* table = dynamic_cast<TXiCSType<T>*>(Table()); table && table->TryGetArticle(ANumero, article)) {
      e.Ident = article.Ident;
      e.Etat = article.Etat;
      e.UtilisePar = article.UtilisePar;
    }
    return e;
  }
  void AppliquerEtat(const TypeEtatServeurAnnexe& AEtat) override {
    auto* table = dynamic_cast<TXiCSType<T>*>(Table());
    if (!table) return;
    const uint32_t numero = table->NumeroDIdent(AEtat.Ident);
    T article;
    if (numero == 0 || !table->TryGetArticle(numero, article)) return;
    article.Etat = AEtat.Etat;
    article.UtilisePar = AEtat.UtilisePar;
    table->ModifierArticle(numero, article);
  }
};

class TNetServeurDonnees : public TNetXiServeurUTIType<TypeServeurDonnees, TypeNetServeurDonnees> {
  NV_CLASSE(TNetServeurDonnees, TNetXiServeurUTIType);

 public:
  using TNetXiServeurUTIType::TNetXiServeurUTIType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetServeurDonnees& ANet,
                          TypeServeurDonnees& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeServeurDonnees& AArticle,
                        TypeNetServeurDonnees& ANet) override;
};

class TNetServeurDonneesAvant_8_0_3
    : public TNetXiServeurUTIType<TypeServeurDonnees, TypeNetServeurDonneesAvant_8_0_3> {
  NV_CLASSE(TNetServeurDonneesAvant_8_0_3, TNetXiServeurUTIType);

 public:
  using TNetXiServeurUTIType::TNetXiServeurUTIType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetServeurDonneesAvant_8_0_3& ANet,
                          TypeServeurDonnees& AArticle) override;
};

class TNetServeurSecondaire : public TNetXiServeurUTIType<TypeServeurSecondaire, TypeNetServeurSecondaire> {
  NV_CLASSE(TNetServeurSecondaire, TNetXiServeurUTIType);

 public:
  using TNetXiServeurUTIType::TNetXiServeurUTIType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetServeurSecondaire& ANet,
                          TypeServeurSecondaire& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeServeurSecondaire& AArticle,
                        TypeNetServeurSecondaire& ANet) override;
};

class TNetServeurSecondaireAvant_8_0_3
    : public TNetXiServeurUTIType<TypeServeurSecondaire, TypeNetServeurSecondaireAvant_8_0_3> {
  NV_CLASSE(TNetServeurSecondaireAvant_8_0_3, TNetXiServeurUTIType);

 public:
  using TNetXiServeurUTIType::TNetXiServeurUTIType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetServeurSecondaireAvant_8_0_3& ANet,
                          TypeServeurSecondaire& AArticle) override;
};

// The server profiles of files older than version 4: no in-memory table;
// each profile read becomes a data server of the copy (or the single one),
// and the translator "ProfilServeurEnServeurDonnees" maps its ident to the
// data server's. The single data server is only looked up: a read asks the
// controller for nothing.
class TNetProfilServeurAvant_4_0_0 : public TNetXiBaseUtilisateurs {
  NV_CLASSE(TNetProfilServeurAvant_4_0_0, TNetXiBaseUtilisateurs);

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;
  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override;
  RefPtr<IResultat> ConvertirDepuisStockage(void*, void*, int32_t) override { return nullptr; }
  RefPtr<IResultat> ConvertirVersStockage(const void*, void*, int32_t, uint32_t) override;
  // The stored profile, then its conversion.
  void LireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) override;

 private:
  void ConvertirProfil(const TypeNetProfilServeurAvant_4_0_0& AProfil);
};

class TInstanciateurServeurDonnees {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurServeurSecondaire {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};

class TInstanciateurProfilServeur {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};
