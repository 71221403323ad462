// The persistent side of one client/server table inside a base file: one
// table block.
//
// Block content (little-endian, through the file's binary formatter):
//   header    last ident handed out (UInt32), article count n (UInt32)
//   n records marker (UInt32), then, after the written-article marker only,
//             the article in its stored layout (the block definition's record)
// The written-article marker is "ArTi" (41 72 54 69), the not-written marker
// "AnEc" (41 6E 45 63); any other value tells a shifted stream, and the
// reading of the block stops there with "%s - Canary article non vérifié
// (décalage ?)". Idents above 4294767295 belong to local articles, which are
// never written: such an article leaves a not-written record ("Article local
// pour " and the table's class name), and the records after it read as usual.
// A block is read only into an empty table ("Lecture table contenant des
// articles"); article errors are gathered (the first 1000) while the reading
// goes on.
//
// `TNetXi` is also the table's persistence (`IPersistanceXi`): the guarded
// changes of the table go through it, are journalled as modification
// commands (`JournaliserCreation`... in the transactional variant) and
// signalled to the base file object. A change is journalled only once it was
// made: a deletion refused by the table, or stopped by `AvantSuppression`,
// journals nothing. The commands that other clients or the file's command
// section replay reach the table through `AppliquerCreationModification` and
// `AppliquerSuppression`.
//
// The base file object creates one subclass per table class and file
// version; the subclasses give the stored record types, the conversions and
// the journal. It detaches a block from its table (`DetacherDeLaTable`)
// before freeing it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "communication/security/Type_ChiffrementBase.h"
#include "database/bases/BaseXi.h"
#include "database/persistence/ConvertisseursLecture.h"
#include "database/persistence/NetDonnee.h"
#include "foundation/containers/GenericsEnsemble.h"

NV_RESOURCESTRING(SArticleLocalPour, u"Article local pour ");
NV_RESOURCESTRING(SDemandeEcritureArticleInexistant, u"Demande écriture article inexistant");
NV_RESOURCESTRING(SErreurEcritureDonneesTable, u"Erreur écriture données de la table %s");
NV_RESOURCESTRING(SErreurNombreArticlesEcrits, u"Erreur nombre articles écrits");
NV_RESOURCESTRING(SLectureTableContenantArticles, u"Lecture table contenant des articles");
NV_RESOURCESTRING(SLireDonneeErreurChargement, u"LireDonnee %s : Erreur chargement");
NV_RESOURCESTRING(SArticleNonEcrit, u"%s - Article non écrit");
NV_RESOURCESTRING(SCanaryArticleNonVerifie, u"%s - Canary article non vérifié (décalage ?)");
NV_RESOURCESTRING(SLireArticleErreurConvertion, u"LireArticle %s : Erreur de convertion");
NV_RESOURCESTRING(SLireArticleIdentZero, u"LireArticle %s : Ident = 0");
NV_RESOURCESTRING(SLireArticleIdentLocal, u"LireArticle %s : Ident local %u");
NV_RESOURCESTRING(SLireArticleErreurCreation, u"LireArticle %s : Erreur de création - %s");
NV_RESOURCESTRING(SErreurConvertisseursPostTable, u"Erreur convertisseurs PostTable %s");
NV_RESOURCESTRING(SImpossibleCreerArticle, u"Impossible de créer un article (%s) - Erreur = %d");
NV_RESOURCESTRING(SImpossibleModifierArticle, u"Impossible de modifier un article (%s) - Erreur = %d");
NV_RESOURCESTRING(SImpossibleSupprimerArticles, u"Impossible de supprimer des articles (%s) - Erreur = %d");
NV_RESOURCESTRING(SImpossibleSupprimerArticle, u"Impossible de supprimer un article (%s) - Erreur = %d");
NV_RESOURCESTRING(SExceptionActionPostLecture, u"Exception TActionPostLectureArticle.DoExecuter");
NV_RESOURCESTRING(SErreurConversionDeserialisation, u"Erreur conversion désérialisation %s (%s)");
NV_RESOURCESTRING(SErreurConversionSerialisation, u"Erreur conversion sérialisation %s");
NV_RESOURCESTRING(STexteArticleInexistantTable, u"Article inexistant %s (%s)");
NV_RESOURCESTRING(SExceptionEgal, u"Exception = ");
NV_RESOURCESTRING(SGenreModificationInconnu, u"Genre de modification d'article inconnu : %d");

inline constexpr uint32_t kMarqueurArticleEcrit = 0x69547241;     // "ArTi"
inline constexpr uint32_t kMarqueurArticleNonEcrit = 0x63456E41;  // "AnEc"
// The last ident a base file holds; those above belong to local articles.
inline constexpr uint32_t kDernierIdentPersistant = 4294767295u;

// Marks the error by which a conversion asks that the article being read be dropped.
struct IAbandonLectureArticle : IInterface {
  NV_IID("{886249B2-7FDE-40FE-A9EC-51E98758E173}", IInterface);
};

class TErreurAbandonLectureArticle : public TAvecInterfaces<TErreur, IAbandonLectureArticle> {
  NV_OBJET_SERIALISABLE(TErreurAbandonLectureArticle, TErreur);

 public:
  using TAvecInterfaces::TAvecInterfaces;
};

// An action run after each article created from a stored record, while it
// is active: `Init` before each article deactivates it, a conversion that
// needs it activates it.
class TActionPostLectureArticle {
 public:
  explicit TActionPostLectureArticle(TBaseXi* ABaseXi) : FBaseXi(ABaseXi) {}
  TActionPostLectureArticle(const TActionPostLectureArticle&) = delete;
  TActionPostLectureArticle& operator=(const TActionPostLectureArticle&) = delete;
  virtual ~TActionPostLectureArticle() = default;

  virtual void Init() { FActif = false; }
  virtual RefPtr<IResultat> Executer(uint32_t ANumero) = 0;

  void Activer() { FActif = true; }
  bool Actif() const { return FActif; }
  TBaseXi* BaseXi() const { return FBaseXi; }
  // Nothing while inactive; an exception becomes the error "Exception
  // TActionPostLectureArticle.DoExecuter" followed by its message.
  RefPtr<IResultat> DoExecuter(uint32_t ANumero);

 protected:
  bool FActif = false;
  TBaseXi* FBaseXi;
};

class TNetXi : public TAvecInterfaces<TCustomNetTable, IPersistanceXi> {
  NV_CLASSE(TNetXi, TCustomNetTable);

 public:
  // `ATable` may be none (the base has no table of that class).
  TNetXi(TObjetInterfacable* ANetBase, TBaseXi* ABaseXi, TXiClientServeur_* ATable, String ANom,
         RefPtr<ISignalModificationNetBase> ASignal, StringView AVersion, RefPtr<IChiffreurBase> AChiffreur,
         bool APersistanceChiffree, TypeSensibiliteDonnees ASensibilite);
  ~TNetXi() override;
  // Attaches itself to the table as its persistence, unless the base file
  // object's options say its tables keep their own.
  void ApresConstruction() override;
  // Gives the table its own persistence back (none) when it is this block.
  void DetacherDeLaTable();

  // ---- Hooks around the changes; nothing here

  virtual void AvantCreation(void* AArticle, uint32_t AIdent);
  virtual void ApresCreation(uint32_t ANumero);
  virtual void AvantModification(uint32_t ANumero, const void* AArticle);
  virtual void ApresModification(uint32_t ANumero);
  virtual void AvantSuppression(std::span<const uint32_t> ANumeros);
  virtual void ApresSuppression(std::span<const uint32_t> ANumeros);

  // ---- The base file object's states (IInfosNetBase::InclureEtat / ExclureEtat)

  // Told before a state is included (always for a number above 31); nothing here.
  virtual void SurInclusionEtat(int32_t) {}
  // Told after a state is excluded; the answer is the base file object's. True here.
  virtual bool SurExclusionEtat(int32_t) { return true; }
  // Told that the base file object creates a new, empty base; nothing here.
  virtual void SurNouvelleBase() {}

  // ---- The stored record of a definition: a failure of the reading raises
  // EExceptionLectureFichier, of the writing EExceptionEcritureFichier, with its message.

  virtual void LireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition);
  virtual void EcrireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition);

  // ---- The journal of the changes made (the transactional variant records commands)

  virtual void JournaliserCreation(uint32_t ANumero) = 0;
  virtual void JournaliserModification(uint32_t ANumero) = 0;
  // After the deletion: the numbers deleted and the idents they bore.
  virtual void JournaliserSuppression(std::span<const uint32_t> ANumeros, std::span<const uint32_t> AIdents) = 0;
  // "Article inexistant <block> (<class>)".
  virtual String TexteArticleInexistant();

  // ---- IPersistanceXi

  // The next ident, the article, the journal, the signal; the stored article
  // is copied back. A refusal raises the exception of a
  // TResultatBaseCreationImpossible (with the refusing index's text).
  uint32_t Creer(void* AArticle) override;
  // A refusal raises the exception of a TResultatBaseModificationImpossible.
  void Modifier(uint32_t ANumero, const void* AArticle) override;
  // A refusal raises the exception of a TResultatBaseSuppressionImpossible.
  void Supprimer(std::span<const uint32_t> ANumeros) override;
  String Nom() override { return NomDonnee(); }

  // ---- Records

  RefPtr<IResultat> LireArticle(IFormatter* AFormateur, uint32_t AOrdinal);
  RefPtr<IResultat> EcrireArticle(IFormatter* AFormateur, uint32_t ANumero, uint32_t AOrdinal);

  // ---- Commands

  // Applies an "MA" command: kind 0 creates, 1 modifies the article of the
  // ident (an ident without article changes nothing). The kind comes from the
  // wire: any other value is refused ("Genre de modification d'article inconnu : %d").
  RefPtr<IResultat> AppliquerCreationModification(TDefinitionBlocNetXi* ADefinition, uint8_t AGenre, uint32_t AIdent);
  // Applies an "SB" command.
  RefPtr<IResultat> AppliquerSuppression(std::span<const uint32_t> ANumeros);
  // The stored record of live article N in the definition (ident 0 when not live).
  void PreparerArticleSerialise(uint32_t ANumero, uint32_t& AIdent, TDefinitionBlocNetXi* ADefinition);
  // One stored record with its conversion; a conversion error raises its exception.
  void LireArticleSerialise(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition, void* ACible);
  // `AArticle` may be a record outside the table: its number is that of the article of its ident.
  void EcrireArticleSerialise(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition, const void* AArticle);

  // ---- Conversions and post-read actions

  void AjouterActionPostLecture(std::unique_ptr<TActionPostLectureArticle> AAction);
  // Adds "Erreur conversion désérialisation <block> (<class>)" holding the message.
  void AjouterErreurConversionLecture(RefPtr<IResultat>& AResultat, StringView AMessage);
  // Adds "Erreur conversion sérialisation <block>" holding the message.
  void AjouterErreurConversionEcriture(RefPtr<IResultat>& AResultat, StringView AMessage);
  TypeChaineChiffree EnChaineChiffree(const TypeNetChaineChiffree& AValeur);
  TypeChaineChiffreeSensible EnChaineChiffreeSensible(const TypeNetChaineChiffreeSensible& AValeur,
                                                      bool AStockeeSensible);
  // Given by the base file object when it reads an older version (none otherwise).
  void SetConvertisseurs(TDictionnaireConvertisseurs* AConvertisseurs) { FConvertisseurs = AConvertisseurs; }

  // ---- Overrides

  String NomClasseTable() override;
  uint32_t NombreArticles() override;
  void DebutEnvoiPartiel() override { FIdentsEnvoiPartiel.Clear(); }
  void FinEnvoiPartiel() override { FIdentsEnvoiPartiel.Clear(); }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  RefPtr<IResultat> EcrireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  RefPtr<IResultat> EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  RefPtr<IResultat> LireEntete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  RefPtr<IResultat> LireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  RefPtr<IResultat> ApresLecture() override;

  TXiClientServeur_* Table() const { return FTable; }
  TBaseXi* BaseXi() const { return FBaseXi; }
  uint32_t NombreArticlesBloc() const { return FNombreArticles; }
  TypeEnsemble<uint32_t>& IdentsEnvoiPartiel() { return FIdentsEnvoiPartiel; }

 private:
  bool EnLecture();
  void Signaler();
  // The live numbers of the partial set, in ascending ident order.
  std::vector<uint32_t> NumerosEnvoiPartiel();

  TypeEnsemble<uint32_t> FIdentsEnvoiPartiel;
  uint32_t FNombreArticles = 0;
  TXiClientServeur_* FTable;
  TBaseXi* FBaseXi;
  RefPtr<ISignalModificationNetBase> FSignal;
  TDictionnaireConvertisseurs* FConvertisseurs = nullptr;
  std::vector<std::unique_ptr<TActionPostLectureArticle>> FActionsPostLecture;
};
