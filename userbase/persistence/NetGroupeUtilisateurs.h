// The user groups in the user-base file: the table "GroupeUtilisateurs", its
// stored record, the readers of the five older layouts (rights and creation
// origins rebuilt from old files), the post-read action that adjusts the
// administration groups of files older than 5.0.1, and the converter of a
// sibling product's files older than 6.0.0.0. That converter's renamings and
// account creations belong to the controller: it notes them as steps of the
// base's migration (MigrationBaseUTI.h), run only when asked; the accounts
// "AE" and "PE" it creates are made unable to log in until they have a password.
#pragma once

#include <cstdint>

#include "database/persistence/ConvertisseursLecture.h"
#include "userbase/persistence/NetXiBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"

NV_RESOURCESTRING(SNomAssistantsEducation, u"Assistants d'éducation");
NV_RESOURCESTRING(SNomPsychologuesEN, u"Psychologues E.N.");
NV_RESOURCESTRING(SNomAssistantEducation, u"Assistant d'éducation");
NV_RESOURCESTRING(SNomPsychologueEN, u"Psychologue E.N.");
NV_RESOURCESTRING(SAutorisationsInconnues, u"Autorisations de groupe inconnues : %u");
NV_RESOURCESTRING(SOrigineCreationInconnue, u"Origine de création de groupe inconnue : %u");
NV_RESOURCESTRING(SMigrationRenommerGroupe, u"Renommer le groupe %u \"%s\" en \"%s\"");
NV_RESOURCESTRING(SMigrationCreerCompte,
                  u"Créer l'utilisateur \"%s\" (%s), sans mot de passe utilisable, et l'affecter au groupe %u");

inline constexpr char16_t kNomTableGroupeUtilisateurs[] = u"GroupeUtilisateurs";
inline constexpr char16_t kConvertisseurGroupeUtilisateurAvant6_0_0_0[] = u"TConvertisseurGroupeUtilisateurAvant6_0_0_0";

// The enumerations are kept as their bytes and checked: an unknown value is
// an error of the article, not a broken stream.
struct TypeNetGroupeUtilisateurs {
  NV_FIELDS(TypeNetGroupeUtilisateurs,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t),
    (ConnexionAutorisee, TypeConnexionAutoriseeGenreClientMetier), (Droits, TypeDroitsGenreClientMetier),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t), (OrigineCreation, uint8_t))
};

struct TypeNetGroupeUtilisateursAvant_8_0_4 {
  NV_FIELDS(TypeNetGroupeUtilisateursAvant_8_0_4,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t),
    (ConnexionAutorisee, TypeConnexionAutoriseeGenreClientMetier), (Droits, TypeDroitsGenreClientMetier),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t), (IdentO365, uint32_t), (OrigineCreation, uint8_t))
};

struct TypeNetGroupeUtilisateursAvant_4_0_2 {
  NV_FIELDS(TypeNetGroupeUtilisateursAvant_4_0_2,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t),
    (ConnexionAutorisee, TypeConnexionAutoriseeGenreClientMetier), (Droits, TypeDroitsGenreClientMetier),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t), (IdentLiveEdu, uint32_t))
};

struct TypeNetGroupeUtilisateursAvant_4_0_0 {
  NV_FIELDS(TypeNetGroupeUtilisateursAvant_4_0_0,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t), (Droits, TBytes),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t), (IdentLiveEdu, uint32_t), (DroitsOstra, TBytes))
};

struct TypeNetGroupeUtilisateursAvant_3_0_2 {
  NV_FIELDS(TypeNetGroupeUtilisateursAvant_3_0_2,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t), (Droits, TBytes),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t), (IdentLiveEdu, uint32_t))
};

struct TypeNetGroupeUtilisateursAvant_3_0_1 {
  NV_FIELDS(TypeNetGroupeUtilisateursAvant_3_0_1,
    (Ident, uint32_t), (Nom, String), (Autorisations, uint32_t), (Droits, TBytes),
    (DeconnexionAuto, bool), (DelaiDeconnexion, uint32_t))
};

// The origin of a group of an old file, from its name (see the table of
// names by country in NetGroupeUtilisateurs.cpp).
TypeOrigineCreationGroupeUtilisateur OrigineCreationSelonNom(const TypeGroupeUtilisateurs& AGroupe,
                                                             TypeProduitNorvane AProduit, TypePaysDistribution APays);

class TNetGroupeUtilisateursCommun : public TNetXiBaseUtilisateurs {
  NV_CLASSE(TNetGroupeUtilisateursCommun, TNetXiBaseUtilisateurs);

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;

 protected:
  // The end of every reader: synchronised, the rights hook, the post-read action.
  void TerminerLecture(TypeGroupeUtilisateurs& AArticle);
  // The stored authorisation (its low byte), checked.
  TypeGenreAutorisation Autorisations(uint32_t AValeur, RefPtr<IResultat>& AResultat);
  TypeOrigineCreationGroupeUtilisateur Origine(uint8_t AValeur, RefPtr<IResultat>& AResultat);
  TypeOrigineCreationGroupeUtilisateur OrigineSelonNom(const TypeGroupeUtilisateurs& AGroupe);
  // The stored rights of the oldest layouts, by the product that wrote the file.
  void RepartirDroitsSelonProduit(TypeGroupeUtilisateurs& AGroupe, const TBytes& ADroits);
  // A group of a layout without connection flags connects to the writer's
  // business client; an administrators' group to both.
  void AutoriserConnexionSelonProduit(TypeGroupeUtilisateurs& AGroupe);
  // The fields every layout stores alike.
  template <class TNet>
  void LireChampsCommuns(RefPtr<IResultat>& AResultat, const TNet& ANet, TypeGroupeUtilisateurs& AArticle) {
    AArticle.Ident = ANet.Ident;
    AArticle.Nom = ANet.Nom;
    AArticle.Autorisations = Autorisations(ANet.Autorisations, AResultat);
    AArticle.DeconnexionAuto = ANet.DeconnexionAuto;
    AArticle.DelaiDeconnexion = ANet.DelaiDeconnexion;
  }

 private:
  TypeGenreClientMetier GenreSelonEcrivain();
};

template <class TNet>
class TNetGroupeUtilisateursType : public TNetGroupeUtilisateursCommun {
  NV_CLASSE(TNetGroupeUtilisateursType, TNetGroupeUtilisateursCommun);

 public:
  using TNetGroupeUtilisateursCommun::TNetGroupeUtilisateursCommun;
  RefPtr<IGestionDefinitionsBlocsNetXi> CreerGestionDefinitions(const TypeInfosArticle&) override {
    RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
    gestion->template Declarer<TNet>(NomDeLaClasse());
    return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
  }
  RefPtr<IResultat> ConvertirDepuisStockage(void* AStocke, void* AArticle, int32_t) override {
    RefPtr<IResultat> resultat;
    auto& article = *static_cast<TypeGroupeUtilisateurs*>(AArticle);
    ConvertirDepuisNet(resultat, *static_cast<const TNet*>(AStocke), article);
    TerminerLecture(article);
    return resultat;
  }
  RefPtr<IResultat> ConvertirVersStockage(const void* AArticle, void* AStocke, int32_t, uint32_t) override {
    RefPtr<IResultat> resultat;
    ConvertirVersNet(resultat, *static_cast<const TypeGroupeUtilisateurs*>(AArticle), *static_cast<TNet*>(AStocke));
    return resultat;
  }
  virtual void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TNet& ANet, TypeGroupeUtilisateurs& AArticle) = 0;
  virtual void ConvertirVersNet(RefPtr<IResultat>&, const TypeGroupeUtilisateurs&, TNet&) {
    throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
  }
};

class TNetGroupeUtilisateurs : public TNetGroupeUtilisateursType<TypeNetGroupeUtilisateurs> {
  NV_CLASSE(TNetGroupeUtilisateurs, TNetGroupeUtilisateursType);

 public:
  using TNetGroupeUtilisateursType::TNetGroupeUtilisateursType;
  void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetGroupeUtilisateurs& ANet,
                          TypeGroupeUtilisateurs& AArticle) override;
  void ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeGroupeUtilisateurs& AArticle,
                        TypeNetGroupeUtilisateurs& ANet) override;
};

#define NV_LECTEUR_GROUPE(Version)                                                                           \
  class TNetGroupeUtilisateursAvant_##Version                                                                \
      : public TNetGroupeUtilisateursType<TypeNetGroupeUtilisateursAvant_##Version> {                        \
    NV_CLASSE(TNetGroupeUtilisateursAvant_##Version, TNetGroupeUtilisateursType);                            \
                                                                                                             \
   public:                                                                                                   \
    using TNetGroupeUtilisateursType::TNetGroupeUtilisateursType;                                            \
    void ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetGroupeUtilisateursAvant_##Version& ANet, \
                            TypeGroupeUtilisateurs& AArticle) override;                                      \
  }

NV_LECTEUR_GROUPE(8_0_4);
NV_LECTEUR_GROUPE(4_0_2);
NV_LECTEUR_GROUPE(4_0_0);
NV_LECTEUR_GROUPE(3_0_2);
NV_LECTEUR_GROUPE(3_0_1);

#undef NV_LECTEUR_GROUPE

// Files older than 5.0.1 read without a designated administration group:
// a group of origin "Admin" becomes a group of origin "Utilisateur".
class TActionModificationOrigineCreationGroupeAdministration : public TActionPostLectureArticle {
 public:
  using TActionPostLectureArticle::TActionPostLectureArticle;
  RefPtr<IResultat> Executer(uint32_t ANumero) override;
};

// A sibling product's files older than 6.0.0.0: see the top of this file.
class TConvertisseurGroupeUtilisateurAvant6_0_0_0
    : public TAvecInterfaces<TObjetInterfacable, IConvertisseurPostLecture> {
  NV_CLASSE(TConvertisseurGroupeUtilisateurAvant6_0_0_0, TObjetInterfacable);

 public:
  explicit TConvertisseurGroupeUtilisateurAvant6_0_0_0(TBaseXiUTI* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  RefPtr<IResultat> Executer() override;

 private:
  TBaseXiUTI* FBase;
};

class TInstanciateurGroupeUtilisateurs {
 public:
  static TNetXi* Instancier(TNetBase* ANetBase, int32_t ATailleMoyenne, bool ACacheServeurOptimise);
};
