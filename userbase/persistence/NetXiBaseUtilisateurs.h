// The persistent tables of the user base: the table block of the
// transactional base file (database/journalling/NetXiTrans.h) whose article
// is stored as a record of its own (`TypeNet...`), that differs from the
// in-memory one: references stored as the referenced article's ident,
// enciphered values as their bytes. A file of an older version is read by
// the reader of that layout, named after the version it precedes
// (`TNetUtilisateurAvant_8_0_12`); a reader is never used to write.
//
// `TNetXiBaseUtilisateursType<T, TNet>` binds one in-memory record to one
// stored record: a table class overrides `ConvertirDepuisNet` (reading) and
// `ConvertirVersNet` (writing). The instanciators (`Instancier` of the
// `TInstanciateur...` classes) choose the class by the version of the data
// held (`GetVersion`): the first threshold the version is below.
//
// The annex block (`EcrireDonneesAnnexes` / `LireDonneesAnnexes`): Int32
// $01020304, Int32 the table's article count; the server tables add their
// run-time states.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/information/Version.h"
#include "database/basefiles/NetBase.h"
#include "database/journalling/NetXiTrans.h"
#include "platform/core/Exception.h"

class TBaseXiUTI;
struct IFormatter;

NV_RESOURCESTRING(SDecalageAnnexe, u"décalage");
NV_RESOURCESTRING(SDecalageNombreArticles, u"décalage entre nombre d'articles");
NV_RESOURCESTRING(SBaseNonUtilisateurs, u"La table %s n'appartient pas à une base utilisateurs");
NV_RESOURCESTRING(SLecteurSeulement, u"La table %s ne lit que les fichiers d'une version antérieure");

inline constexpr int32_t kMarqueurDonneesAnnexes = 0x01020304;

// Raised by a reader to have the article skipped ("abandoned").
NV_EXCEPTION_CLASS(EArticleAIgnorer, EAbort);

// The rights-conversion hook that a creator of a user-base file may set; the
// console sets none.
struct IConvertisseurDroitsUTI : IInterface {
  NV_IID("{6A0F2C4D-93B1-4E57-8C2A-71D5E0B3F948}", IInterface);
  virtual void ConvertirDroitsGroupeAdministration(void* AGroupe, IInfosNetBase* AInfos) = 0;
  virtual void ConvertirDroitsGroupe(void* AGroupe, IInfosNetBase* AInfos) = 0;
  virtual void SetVersionLue(const TypeVersion& AVersion) = 0;
};

// An abandon result: the article being read is skipped, with the message.
RefPtr<IResultat> ResultatAbandonArticle(const String& AMessage);
// Whether the version is below the threshold (given as numbers: {8, 0, 10}).
bool VersionAvant(const TypeVersion& AVersion, std::initializer_list<uint32_t> ASeuil);

class TNetXiBaseUtilisateurs : public TNetXiTrans {
  NV_CLASSE(TNetXiBaseUtilisateurs, TNetXiTrans);

 public:
  // A base that is no user base raises "La table %s n'appartient pas à une base utilisateurs".
  TNetXiBaseUtilisateurs(const TypeCreationNetDonnee& ACreation, String ANom, bool APersistanceChiffree,
                         TypeSensibiliteDonnees ASensibilite);

  virtual void EcrireDonneesAnnexes(IFormatter* AFormateur);
  // "décalage" or "décalage entre nombre d'articles" on a shifted block.
  virtual void LireDonneesAnnexes(IFormatter* AFormateur);

  TBaseXiUTI* BaseUTI() const { return FBaseUTI; }
  TNetBase* NetBase() const { return FNetBase; }
  const RefPtr<IConvertisseurDroitsUTI>& ConvertisseurDroits() const { return FConvertisseurDroits; }
  void SetConvertisseurDroits(RefPtr<IConvertisseurDroitsUTI> AConvertisseur) {
    FConvertisseurDroits = std::move(AConvertisseur);
  }
  // The version of the data the block stands for (the file's while it is read).
  TypeVersion Version() const;
  TDictionnaireConvertisseurs* Convertisseurs() const;

  // Registers the action (the block's from now on) and keeps a way to find it.
  void AjouterActionPostLectureUTI(std::unique_ptr<TActionPostLectureArticle> AAction);
  template <class T>
  T* GetActionPostLecture() const {
    for (TActionPostLectureArticle* a : FActions)
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return nullptr;
  }
  // The table the base registers for a value of a genre enumeration; none when none.
  template <class T>
  TXiClientServeur_* GetXiParGenre(T AValeur) const {
    return XiParGenre(TypeInfo<T>(), static_cast<int32_t>(AValeur));
  }

  // ---- Conversions of references (ident <-> number), errors in the article's result

  uint32_t IdentEnNumero(TXiClientServeur_* ATable, uint32_t AIdent, bool AObligatoire, RefPtr<IResultat>& AResultat);
  uint32_t NumeroEnIdent(TXiClientServeur_* ATable, uint32_t ANumero, bool AObligatoire, RefPtr<IResultat>& AResultat);

 private:
  TXiClientServeur_* XiParGenre(const TTypeInfo* AType, int32_t AValeur) const;

  TBaseXiUTI* FBaseUTI;
  TNetBase* FNetBase;
  RefPtr<IConvertisseurDroitsUTI> FConvertisseurDroits;
  std::vector<TActionPostLectureArticle*> FActions;
};

template <class T, class TNet>
class TNetXiBaseUtilisateursType : public TNetXiBaseUtilisateurs {
  NV_CLASSE(TNetXiBaseUtilisateursType, TNetXiBaseUtilisateurs);

 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;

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
  // A reader of an older layout never writes: it refuses.
  virtual void ConvertirVersNet(RefPtr<IResultat>&, const T&, TNet&) {
    throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
  }
};

// Creates the block of class `TClasse` for the in-memory table class
// `TTable` (none for a block without table), or nothing when the data's
// version is below `AMinimum` (the table then gets automatic idents).
template <class TClasse, class TTable>
TNetXiBaseUtilisateurs* CreerNetXiUTI(TNetBase* ANetBase, const String& ANom, const TypeVersion& AMinimum,
                                      bool APersistanceChiffree, TypeSensibiliteDonnees ASensibilite) {
  TCustomNetDonnee* donnee = ANetBase->CreerNetDonnee(
      [ANom, APersistanceChiffree, ASensibilite](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
        return NewObject<TClasse>(c, ANom, APersistanceChiffree, ASensibilite);
      },
      std::is_void_v<TTable> ? nullptr : &typeid(std::conditional_t<std::is_void_v<TTable>, int, TTable>), AMinimum);
  return static_cast<TNetXiBaseUtilisateurs*>(donnee);
}
