// The failures of base files and of the persistent operations on tables.
//
// Exceptions: the `EExceptionNet` family (serialisation/objects/ExceptionsNet.h
// holds its root and `EExceptionLectureFichier`). Each carries a result tree
// (`IResultat`) whose message it shows, and crosses remote calls with its
// own class: `RecenserExceptionsBase` declares them for readers. The two that
// stop the communication (`EExceptionArretServeurNecessaire`,
// `EExceptionArretClientNecessaire`) answer `IArretCommunicationNecessaire`.
//
// Results (`TResultatBase` and below): why a persistent creation,
// modification or deletion was refused; they travel too, and build the
// exception they are raised as (`CreerException`): a refusal by a unique
// index is a cancellation.
//
// `AjouterSousResultat` gathers errors under a title: the result is created
// as an error with the title at the first sub-result, then holds them all.
#pragma once

#include <cstdint>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "platform/core/Format.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/objects/ExceptionsNet.h"
#include "serialisation/objects/Resultat.h"

class TCustomNetDonnee;

NV_RESOURCESTRING(SElementDictionnaireNonTrouve, u"Elément non trouvé");
NV_RESOURCESTRING(STitreLectureBaseImpossible, u"Lecture de la base impossible");
NV_RESOURCESTRING(STitreConsultationBaseClientImpossible, u"Consultation de la base client impossible !");
NV_RESOURCESTRING(SCertificatIntervenantManquant,
                  u"Il vous manque le certificat \"Intervenant ZIR\" pour lire des bases client !!!");
NV_RESOURCESTRING(SServiceWebRGPDInjoignable, u"Service Web RGPD injoignable");
NV_RESOURCESTRING(SLectureFichierDonneesImpossible, u"Lecture de ce fichier de données impossible !");
NV_RESOURCESTRING(STitreMiseAJourConsultation, u"Mettez à jour votre version de consultation de %s !");
NV_RESOURCESTRING(STitreMiseAJour, u"Mettez à jour %s !");
NV_RESOURCESTRING(SInstallerDerniereVersion,
                  u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de");
NV_RESOURCESTRING(SMenuAssistance, u"Assistance");
NV_RESOURCESTRING(SMenuMiseAJour, u"Mise à jour...");
NV_RESOURCESTRING(SModificationSousTransaction, u"Tentative de modification de la base pendant une transaction.");
NV_RESOURCESTRING(SResultatArticleInexistant, u"Article Inexistant");
NV_RESOURCESTRING(SResultatCreationImpossible, u"Cet article existe déjà");
NV_RESOURCESTRING(SResultatModificationImpossible, u"Modification impossible");
NV_RESOURCESTRING(SResultatSuppressionImpossible, u"Suppression impossible");
NV_RESOURCESTRING(SResultatArticleParDefaut, u"Le traitement n'est pas autorisé sur un article par défaut");

// Why the reading of a base is abandoned; the ordinals travel, so the values
// without a name of their own keep their place.
NV_ENUM(TypeCauseAbandonLecture, PasDErreur, CauseReservee1, CauseReservee2, VersionUlterieure, CauseReservee4,
        CauseReservee5, CauseReservee6, CauseReservee7, CauseReservee8, ResterSilencieux, CausePreRenseignee,
        BaseClientNonConsultable, ServiceWebRGPDInjoignable, ErreurInconnue);

#define NV_EXCEPTION_NET(Classe, Parente)          \
  class Classe : public Parente {                  \
    NV_EXCEPTION_SERIALISABLE(Classe, Parente);    \
                                                   \
   public:                                         \
    using Parente::Parente;                        \
  }

NV_EXCEPTION_NET(EExceptionAbandonUtilisateur, EExceptionNet);
NV_EXCEPTION_NET(EExceptionDeserializationNetDonnee, EExceptionNet);
NV_EXCEPTION_NET(EExceptionLectureStream, EExceptionNet);
NV_EXCEPTION_NET(EExceptionFormatFichierInconnu, EExceptionNet);
NV_EXCEPTION_NET(EExceptionFichierManquant, EExceptionNet);
NV_EXCEPTION_NET(EExceptionLectureCommandesSurConversion, EExceptionNet);
NV_EXCEPTION_NET(EExceptionLectureConflitCommandeCreationArticleInitial, EExceptionNet);
NV_EXCEPTION_NET(EExceptionAbandonEcriture, EExceptionNet);
NV_EXCEPTION_NET(EExceptionSerializationNetDonnee, EExceptionNet);
NV_EXCEPTION_NET(EExceptionEcritureFichier, EExceptionNet);
NV_EXCEPTION_NET(EExceptionEcritureFichierPhysique, EExceptionEcritureFichier);
NV_EXCEPTION_NET(EExceptionEcritureDisqueNonPret, EExceptionEcritureFichier);
NV_EXCEPTION_NET(EExceptionEcritureCommande, EExceptionNet);
NV_EXCEPTION_NET(EExceptionSerialisationArticle, EExceptionNet);
NV_EXCEPTION_NET(EExceptionDeserialisationArticle, EExceptionNet);
NV_EXCEPTION_NET(EExceptionVerrouillageFichier, EExceptionNet);
NV_EXCEPTION_NET(EExceptionControlePostLecture, EExceptionNet);
NV_EXCEPTION_NET(EExceptionControlePreEcriture, EExceptionNet);

#undef NV_EXCEPTION_NET

// The error of `AMessage` as the result an exception of the family carries.
RefPtr<IResultat> ErreurDeMessage(String AMessage);

// Reading is abandoned for a cause; the title and message follow from it.
class EExceptionAbandonLecture : public EExceptionNet {
  NV_EXCEPTION_SERIALISABLE(EExceptionAbandonLecture, EExceptionNet);

 public:
  // The reader's form: `ErreurInconnue`, no result.
  explicit EExceptionAbandonLecture(RefPtr<IResultat> AResultat = nullptr);
  EExceptionAbandonLecture(TypeCauseAbandonLecture ACause, RefPtr<IResultat> AResultat);

  TypeCauseAbandonLecture Cause() const { return FCause; }
  const String& Titre() const { return FTitre; }
  // Sets the title and the message from the cause: nothing for
  // `ResterSilencieux`, nor for `CausePreRenseignee` that has a message.
  virtual void DeterminerMessageEtTitreSelonCause();

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  void DeterminerSelonCause();
  TypeCauseAbandonLecture FCause;
  String FTitre;
};

// The base was saved by a later version of the product.
class EExceptionAbandonLectureVersionUlterieure : public EExceptionAbandonLecture {
  NV_EXCEPTION_SERIALISABLE(EExceptionAbandonLectureVersionUlterieure, EExceptionAbandonLecture);

 public:
  explicit EExceptionAbandonLectureVersionUlterieure(RefPtr<IResultat> AResultat = nullptr);
  EExceptionAbandonLectureVersionUlterieure(RefPtr<IResultat> AResultat, String AURLSiteWeb, bool ACommandeMAJ,
                                            bool AEnConsult, String ANomProduit, String AVersionLue);

  // "Mettez à jour ..." and "Pour pouvoir ouvrir cette base, ..." followed by
  // the menu path of the update command, or the link to the web site.
  void DeterminerMessageEtTitreSelonCause() override;

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  const String& URLSiteWeb() const { return FURLSiteWeb; }
  bool CommandeMAJ() const { return FCommandeMAJ; }
  bool EnConsult() const { return FEnConsult; }
  const String& NomProduit() const { return FNomProduit; }
  const String& VersionLue() const { return FVersionLue; }

 private:
  void DeterminerVersionUlterieure();
  String FURLSiteWeb;
  bool FCommandeMAJ = false;
  bool FEnConsult = false;
  String FNomProduit;
  String FVersionLue;
};

// Reading is abandoned in favour of a backup file.
class EExceptionAbandonPourRecuperationBackup : public EExceptionNet {
  NV_EXCEPTION_SERIALISABLE(EExceptionAbandonPourRecuperationBackup, EExceptionNet);

 public:
  explicit EExceptionAbandonPourRecuperationBackup(RefPtr<IResultat> AResultat = nullptr)
      : EExceptionNet(std::move(AResultat)) {}
  EExceptionAbandonPourRecuperationBackup(String ANomFichierBackup, RefPtr<IResultat> AResultat)
      : EExceptionNet(std::move(AResultat)), FNomFichierBackup(std::move(ANomFichierBackup)) {}
  const String& NomFichierBackup() const { return FNomFichierBackup; }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 private:
  String FNomFichierBackup;
};

// The server, respectively the client, must stop communicating.
class EExceptionArretServeurNecessaire : public TAvecInterfaces<EExceptionNet, IArretCommunicationNecessaire> {
  NV_EXCEPTION_SERIALISABLE(EExceptionArretServeurNecessaire, EExceptionNet);

 public:
  using TAvecInterfaces::TAvecInterfaces;
};

class EExceptionArretClientNecessaire : public TAvecInterfaces<EExceptionNet, IArretCommunicationNecessaire> {
  NV_EXCEPTION_SERIALISABLE(EExceptionArretClientNecessaire, EExceptionNet);

 public:
  using TAvecInterfaces::TAvecInterfaces;
};

// A data block refuses a command while the base is inside a transaction:
// "Tentative de modification de la base pendant une transaction.". The
// command can be played again once the transaction is over.
class EExceptionTraitementCommandeSousTransaction : public EExceptionNet {
  NV_EXCEPTION_SERIALISABLE(EExceptionTraitementCommandeSousTransaction, EExceptionNet);

 public:
  // Without a result: the standard message.
  explicit EExceptionTraitementCommandeSousTransaction(RefPtr<IResultat> AResultat = nullptr);
};

// ---------------------------------------------------------------------------
// Results

// A marker: the result of an operation on an article that does not exist.
struct IBaseArticleInexistant : IInterface {
  NV_IID("{8016C428-8066-48EA-A5C8-9D3796703489}", IInterface);
};

class TResultatBase : public TErreur_ {
  NV_OBJET_SERIALISABLE(TResultatBase, TErreur_);
};

// Names the table block concerned (not written).
class TResultatBaseOperationTable : public TResultatBase {
  NV_OBJET_SERIALISABLE(TResultatBaseOperationTable, TResultatBase);

 public:
  explicit TResultatBaseOperationTable(TCustomNetDonnee* ATable = nullptr) : FTable(ATable) {}
  TCustomNetDonnee* Table() const { return FTable; }
  void SetTable(TCustomNetDonnee* ATable) { FTable = ATable; }

 protected:
  // The block's name, "???" without a block.
  String NomTable() const;

 private:
  TCustomNetDonnee* FTable;
};

class TResultatBaseArticleInexistant
    : public TAvecInterfaces<TResultatBaseOperationTable, IBaseArticleInexistant> {
  NV_OBJET_SERIALISABLE(TResultatBaseArticleInexistant, TResultatBaseOperationTable);

 public:
  using TAvecInterfaces::TAvecInterfaces;
  String GetMessage() override { return LoadResString(SResultatArticleInexistant); }
};

// Adds the description of the index that refused (written after the sub-results).
class TResultatBaseInfosIndex : public TResultatBaseOperationTable {
  NV_OBJET_SERIALISABLE(TResultatBaseInfosIndex, TResultatBaseOperationTable);

 public:
  explicit TResultatBaseInfosIndex(TCustomNetDonnee* ATable = nullptr, String AInfosIndex = {})
      : TResultatBaseOperationTable(ATable), FInfosIndex(std::move(AInfosIndex)) {}
  const String& InfosIndex() const { return FInfosIndex; }
  void SetInfosIndex(String AInfosIndex) { FInfosIndex = std::move(AInfosIndex); }

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

 protected:
  // The text, then with the library option "debug" and an index
  // description ": description (block)".
  String MessageAvecIndex(const ResString& ATexte) const;

 private:
  String FInfosIndex;
};

// "Cet article existe déjà"; a cancellation when an index refused.
class TResultatBaseCreationImpossible : public TResultatBaseInfosIndex {
  NV_OBJET_SERIALISABLE(TResultatBaseCreationImpossible, TResultatBaseInfosIndex);

 public:
  using TResultatBaseInfosIndex::TResultatBaseInfosIndex;
  String GetMessage() override { return MessageAvecIndex(SResultatCreationImpossible); }
  bool EstAnnulation() override { return !InfosIndex().empty(); }
};

// "Modification impossible"; a cancellation when an index refused.
class TResultatBaseModificationImpossible : public TResultatBaseInfosIndex {
  NV_OBJET_SERIALISABLE(TResultatBaseModificationImpossible, TResultatBaseInfosIndex);

 public:
  using TResultatBaseInfosIndex::TResultatBaseInfosIndex;
  String GetMessage() override { return MessageAvecIndex(SResultatModificationImpossible); }
  bool EstAnnulation() override { return !InfosIndex().empty(); }
};

class TResultatBaseSuppressionImpossible : public TResultatBaseOperationTable {
  NV_OBJET_SERIALISABLE(TResultatBaseSuppressionImpossible, TResultatBaseOperationTable);

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  String GetMessage() override { return LoadResString(SResultatSuppressionImpossible); }
};

class TResultatBaseArticleParDefaut : public TResultatBaseOperationTable {
  NV_OBJET_SERIALISABLE(TResultatBaseArticleParDefaut, TResultatBaseOperationTable);

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  String GetMessage() override { return LoadResString(SResultatArticleParDefaut); }
};

// Raises the exception that the result builds.
[[noreturn]] void LeverExceptionResultat(IResultat* AResultat);

// ---------------------------------------------------------------------------
// Gathering errors under a title

// Nothing for no sub-result; otherwise `AResultat` is first created as an
// error with the title when it is still empty, then takes the sub-result.
void AjouterSousResultat(const RefPtr<IResultat>& ASousResultat, RefPtr<IResultat>& AResultat, StringView ATitre);
// The sub-result given as any interface, taken as a result (none when it is not one).
void AjouterSousResultatInterface(IInterface* ASousResultat, RefPtr<IResultat>& AResultat, StringView ATitre);
// The title as a format, formatted only when the result is created.
template <class... A>
void AjouterSousResultatFormat(const RefPtr<IResultat>& ASousResultat, RefPtr<IResultat>& AResultat,
                               const ResString& AFormat, const A&... AArguments) {
  if (!ASousResultat) return;
  if (!AResultat) AResultat = TErreur::Creer(Format(AFormat, AArguments...));
  AResultat->AjouterResultat(ASousResultat.get());
}

// Declares the serialisable exceptions and results of this unit.
void RecenserExceptionsBase();
