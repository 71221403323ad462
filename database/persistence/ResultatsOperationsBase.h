// The results of base operations as servers send them back: the outcome of
// one operation applied to an array of articles (`TResultatOperationTableau`:
// how many succeeded, which failed, which were cancelled), its variants with
// a message of their own, single-message results, and the serialisable
// exceptions of refused creations, changes and deletions. They are declared
// at start-up (`RecenserResultatsOperationsBase`) so that a received result
// is rebuilt as its class.
//
// Written form of `TResultatOperationTableau`, after the `TResultat` content:
// the name of the table's persistent block (string), the successes (Int32),
// the count of errors (Int32) and each article's ident (Cardinal), the same
// for the cancellations. Numbers travel as idents: on reading, the block is
// found through the serialisation context of the base and the idents turned
// back into local numbers (0 stays 0). A count read is checked against what
// the stream still holds before anything is sized from it.
#pragma once

#include <cstdint>
#include <span>

#include "database/persistence/ExceptionsBase.h"
#include "foundation/containers/GenericsListe.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/Resultat.h"

class TXiClientServeur_;

NV_RESOURCESTRING(SResultatAnnulationAvecErreur, u"Erreur sur traitement comptabilisée dans les Echecs");
NV_RESOURCESTRING(SResultatAnnulationSansErreur, u"Erreur sur traitement comptabilisée dans les Succes");
NV_RESOURCESTRING(SResultatDroitsInsuffisants, u"Droits insuffisants");
NV_RESOURCESTRING(SResultatSuppressionElementImpossible, u"Erreur(s) lors de la suppression d'un article");
NV_RESOURCESTRING(SResultatModificationElementImpossible, u"Modification impossible");
NV_RESOURCESTRING(SResultatModificationElementParDefautImpossible, u"C'est un article par défaut !!");
NV_RESOURCESTRING(SResultatModeleDocumentOriginalInexistant,
                  u"Le modèle de document original est introuvable sur le disque.");
NV_RESOURCESTRING(SResultatLoginDejaUtilise, u"Cet identifiant est déjà utilisé !");
NV_RESOURCESTRING(SResultatErreurFichierPhoto, u"Erreur lors de la manipulation d'un fichier photo");
NV_RESOURCESTRING(SResultatClassePrevNonConcerne1ereChaire,
                  u"La classe n'est pas soumise à la pondération de 1ère chaire");
NV_RESOURCESTRING(SResultatMefNonConcerne1ereChaire, u"Le mef n'est pas soumis à la pondération de 1ère chaire");
NV_RESOURCESTRING(SResultatErreurModeleDocument, u"Erreur lors de la lecture du modèle de document");
NV_RESOURCESTRING(SResultatSuppressionTableauPartielle, u"Erreur(s) lors de la suppression d'un tableau d'articles");
NV_RESOURCESTRING(SResultatModificationTableauPartielle,
                  u"Erreur(s) lors de la modification d'un tableau d'articles");
NV_RESOURCESTRING(SResultatCreationTableauPartielle, u"Erreur(s) lors de la création d'un tableau d'articles");
NV_RESOURCESTRING(SResultatAjoutModifIndispoRencontre,
                  u"Erreur lors de la modification des indisponibilités rencontres");
NV_RESOURCESTRING(SResultatCreationConseils, u"Problème de construction de conseil pour classe");
NV_RESOURCESTRING(SResultatCreationAPartirEleve, u"Erreur à l'affectation des options des élèves");
NV_RESOURCESTRING(SResultatAjouterAuParticipantConseil,
                  u"Erreur lors de l'ajout des indisponibilités participants conseil");
NV_RESOURCESTRING(SResultatEnleverAuParticipantConseil,
                  u"Erreur lors de la suppression des indisponibilités participants conseil");
NV_RESOURCESTRING(STableResultatInconnue, u"Table du résultat inconnue : %s");

// What an operation on an array does at the first error.
NV_ENUM(TypeOptionOperationTableau, OOT_AnnulerSiErreur, OOT_ContinuerSiErreur, OOT_ContinuerSiErreurRetourSucces);

struct IResultatOperationTableau : IResultat {
  NV_IID("{8E4F2B1C-6A3D-4E57-9C0B-2D7A5E1F3B68}", IResultat);
  virtual int32_t NbSucces() = 0;
  virtual TypeListe<uint32_t> GetErreurs() = 0;
  virtual TypeListe<uint32_t> GetAnnulations() = 0;
  virtual int32_t NbErreurs() = 0;
};

struct IEditionResultatOperationTableau : IInterface {
  NV_IID("{3C9A7D51-0E2B-4F86-A1D4-6B8E0C2F9A37}", IInterface);
  // Records the exception's own result when it carries one, else an error
  // with its message (AjouterResultat); answers true.
  virtual bool AjouterException(const std::exception& AException, uint32_t ANumero,
                                TypeOptionOperationTableau AOption) = 0;
  // The same only for an exception that carries a result; answers whether it did.
  virtual bool AjouterExceptionAvecResultat(const std::exception& AException, uint32_t ANumero,
                                            TypeOptionOperationTableau AOption) = 0;
  // None: a success. Otherwise a sub-result (unless it is this object): a
  // result neither error nor cancellation is a success; a cancellation goes to
  // the cancellations, an error to the errors and, with OOT_AnnulerSiErreur,
  // its exception is raised at once. Answers whether the article succeeded.
  virtual bool AjouterResultat(IResultat* AResultat, uint32_t ANumero, TypeOptionOperationTableau AOption) = 0;
  // This object with OOT_ContinuerSiErreurRetourSucces or when it holds a sub-result; else none.
  virtual RefPtr<IResultat> ResultatFinal(TypeOptionOperationTableau AOption) = 0;
  // Counts the numbers as successes (not kept).
  virtual void AjouterSucces(std::span<const uint32_t> ANumeros) = 0;
  virtual void AjouterErreur(uint32_t ANumero) = 0;
  virtual void AjouterAnnulation(uint32_t ANumero) = 0;
  virtual void AjouterSousResultat(IResultat* AResultat) = 0;
  // Writing then turns a number without article into ident 0 instead of failing.
  virtual void SetToleranceArticlesInexistants(bool AValeur) = 0;
  virtual void SetTable(TXiClientServeur_* ATable) = 0;
};

class TResultatOperationTableau
    : public TAvecInterfaces<TResultat, IResultatOperationTableau, IEditionResultatOperationTableau> {
  NV_OBJET_SERIALISABLE(TResultatOperationTableau, TResultat);

 public:
  explicit TResultatOperationTableau(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  // ---- IResultat: an error while an article is in error; a cancellation
  // when none succeeded, some were cancelled and every one in error was too.

  String GetMessage() override { return TResultat::GetMessage(); }
  bool EstErreur() override { return !FErreurs.IsEmpty(); }
  bool EstAnnulation() override;
  int32_t NombreResultats() override { return TResultat::NombreResultats(); }
  TypeResultats GetResultats() override { return TResultat::GetResultats(); }
  TypeResultats GetTousLesResultats() override { return TResultat::GetTousLesResultats(); }
  std::unique_ptr<EResultat> CreerException() override { return TResultat::CreerException(); }
  void AjouterResultat(IResultat* AResultat) override { TResultat::AjouterResultat(AResultat); }
  void Accepter(IVisiteurResultat* AVisiteur) override { TResultat::Accepter(AVisiteur); }

  // ---- IResultatOperationTableau

  int32_t NbSucces() override { return FSucces; }
  TypeListe<uint32_t> GetErreurs() override { return FErreurs; }
  TypeListe<uint32_t> GetAnnulations() override { return FAnnulations; }
  int32_t NbErreurs() override { return FErreurs.Count(); }

  // ---- IEditionResultatOperationTableau

  bool AjouterException(const std::exception& AException, uint32_t ANumero,
                        TypeOptionOperationTableau AOption) override;
  bool AjouterExceptionAvecResultat(const std::exception& AException, uint32_t ANumero,
                                    TypeOptionOperationTableau AOption) override;
  bool AjouterResultat(IResultat* AResultat, uint32_t ANumero, TypeOptionOperationTableau AOption) override;
  RefPtr<IResultat> ResultatFinal(TypeOptionOperationTableau AOption) override;
  void AjouterSucces(std::span<const uint32_t> ANumeros) override {
    FSucces += static_cast<int32_t>(ANumeros.size());
  }
  void AjouterErreur(uint32_t ANumero) override { FErreurs.Append(ANumero); }
  void AjouterAnnulation(uint32_t ANumero) override { FAnnulations.Append(ANumero); }
  void AjouterSousResultat(IResultat* AResultat) override { TResultat::AjouterResultat(AResultat); }
  void SetToleranceArticlesInexistants(bool AValeur) override { FToleranceArticlesInexistants = AValeur; }
  void SetTable(TXiClientServeur_* ATable) override { FTable = ATable; }

  TXiClientServeur_* Table() const { return FTable; }

  // A number without article raises EExceptionArticleInexistant unless tolerated.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // A block name that designates no persistent table: "Table du résultat
  // inconnue : %s"; an ident without article: EExceptionArticleInexistant.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  void EcrireNumeros(IFormatter* AFormateur, const TypeListe<uint32_t>& ANumeros);
  TypeListe<uint32_t> LireNumeros(IFormatter* AFormateur);

  int32_t FSucces = 0;
  TypeListe<uint32_t> FErreurs;
  TypeListe<uint32_t> FAnnulations;
  TXiClientServeur_* FTable = nullptr;
  bool FToleranceArticlesInexistants = false;
};

// ---------------------------------------------------------------------------
// Results with a fixed message

// The marker by which callers recognise a refusal for lack of rights.
struct IResultatDroitsInsuffisant : IInterface {
  NV_IID("{5D21F0A8-7B3E-4C69-8E12-A4F6C0B9D357}", IInterface);
};

// Derived from TResultatBase (an error, made without argument), respectively
// from TResultat (made with the release flag).
#define NV_RESULTAT_BASE_MESSAGE(Classe, Parente, Texte, Erreur, Annulation) \
  class Classe : public Parente {                                            \
    NV_OBJET_SERIALISABLE(Classe, Parente);                                  \
                                                                             \
   public:                                                                   \
    String GetMessage() override { return LoadResString(Texte); }            \
    bool EstErreur() override { return Erreur; }                             \
    bool EstAnnulation() override { return Annulation; }                     \
  }
#define NV_RESULTAT_MESSAGE(Classe, Parente, Texte, Erreur, Annulation)                    \
  class Classe : public Parente {                                                          \
    NV_OBJET_SERIALISABLE(Classe, Parente);                                                \
                                                                                           \
   public:                                                                                 \
    explicit Classe(bool AAvecLiberation = true) : Parente(AAvecLiberation) {}             \
    String GetMessage() override { return LoadResString(Texte); }                          \
    bool EstErreur() override { return Erreur; }                                           \
    bool EstAnnulation() override { return Annulation; }                                   \
  }

NV_RESULTAT_BASE_MESSAGE(TResultatBaseAnnulationTraitementAvecErreur, TResultatBase, SResultatAnnulationAvecErreur,
                         true, true);
NV_RESULTAT_MESSAGE(TResultatBaseAnnulationTraitementSansErreur, TResultat, SResultatAnnulationSansErreur, false,
                    true);
NV_RESULTAT_BASE_MESSAGE(TResultatBaseSuppressionElementImpossible, TResultatBase,
                         SResultatSuppressionElementImpossible, true, false);
NV_RESULTAT_BASE_MESSAGE(TResultatBaseModificationElementImpossible, TResultatBase,
                         SResultatModificationElementImpossible, true, false);
NV_RESULTAT_BASE_MESSAGE(TResultatBaseModificationElementParDefautImpossible, TResultatBase,
                         SResultatModificationElementParDefautImpossible, true, false);
NV_RESULTAT_BASE_MESSAGE(TResultatModeleDocumentOriginalInexistant, TResultatBase,
                         SResultatModeleDocumentOriginalInexistant, true, false);
NV_RESULTAT_BASE_MESSAGE(TResultatBaseLoginDejaUtilise, TResultatBase, SResultatLoginDejaUtilise, true, false);
NV_RESULTAT_MESSAGE(TResultatErreurFichierPhoto, TResultat, SResultatErreurFichierPhoto, false, false);
NV_RESULTAT_MESSAGE(TResultatBaseClassePrevNonConcerne1ereChaire, TResultatBaseAnnulationTraitementSansErreur,
                    SResultatClassePrevNonConcerne1ereChaire, false, true);
NV_RESULTAT_MESSAGE(TResultatBaseMefNonConcerne1ereChaire, TResultatBaseAnnulationTraitementSansErreur,
                    SResultatMefNonConcerne1ereChaire, false, true);
NV_RESULTAT_MESSAGE(TResultatErreurModeleDocument, TResultatBaseAnnulationTraitementSansErreur,
                    SResultatErreurModeleDocument, true, true);

class TResultatBaseDroitsInsuffisants
    : public TAvecInterfaces<TResultatBaseAnnulationTraitementAvecErreur, IResultatDroitsInsuffisant> {
  NV_OBJET_SERIALISABLE(TResultatBaseDroitsInsuffisants, TResultatBaseAnnulationTraitementAvecErreur);

 public:
  String GetMessage() override { return LoadResString(SResultatDroitsInsuffisants); }
};

// ---------------------------------------------------------------------------
// Operations on arrays with a message of their own

#define NV_RESULTAT_TABLEAU_MESSAGE(Classe, Texte)                                        \
  class Classe : public TResultatOperationTableau {                                       \
    NV_OBJET_SERIALISABLE(Classe, TResultatOperationTableau);                             \
                                                                                          \
   public:                                                                                \
    explicit Classe(bool AAvecLiberation = true) : TResultatOperationTableau(AAvecLiberation) {} \
    String GetMessage() override { return LoadResString(Texte); }                         \
  }

NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseSuppressionTableauPartielle, SResultatSuppressionTableauPartielle);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseModificationTableauPartielle, SResultatModificationTableauPartielle);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseCreationTableauPartielle, SResultatCreationTableauPartielle);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseAJoutModifIndispoRencontreTableauPartielle, SResultatAjoutModifIndispoRencontre);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseCreationConseilsTableauPartielle, SResultatCreationConseils);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseCreationTableauPartielleAPartirEleve, SResultatCreationAPartirEleve);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseAjouterAuParticipantConseilTableauPartielle,
                            SResultatAjouterAuParticipantConseil);
NV_RESULTAT_TABLEAU_MESSAGE(TResultatBaseEnleverAuParticipantConseilTableauPartielle,
                            SResultatEnleverAuParticipantConseil);

#undef NV_RESULTAT_BASE_MESSAGE
#undef NV_RESULTAT_MESSAGE
#undef NV_RESULTAT_TABLEAU_MESSAGE

// ---------------------------------------------------------------------------
// Serialisable exceptions of refused operations, with a title

#define NV_EXCEPTION_AVEC_TITRE(Classe)                                     \
  class Classe : public EExceptionSerialisableAvecTitre {                   \
    NV_EXCEPTION_SERIALISABLE(Classe, EExceptionSerialisableAvecTitre);     \
                                                                            \
   public:                                                                  \
    using EExceptionSerialisableAvecTitre::EExceptionSerialisableAvecTitre; \
  }

NV_EXCEPTION_AVEC_TITRE(EExceptionValeurObligatoire);
NV_EXCEPTION_AVEC_TITRE(EExceptionDoublon);
NV_EXCEPTION_AVEC_TITRE(EErreurModificationImpossible);
NV_EXCEPTION_AVEC_TITRE(EErreurCreationImpossible);
NV_EXCEPTION_AVEC_TITRE(EErreurSuppressionImpossible);

#undef NV_EXCEPTION_AVEC_TITRE

// Declares the results and exceptions above for readers.
void RecenserResultatsOperationsBase();
