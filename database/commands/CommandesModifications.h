// Modification commands: every change of a persistent base travels as a small
// serialisable object aimed at one data block of the base (NetDonnee.h). The
// base file keeps them in its command section, the server sends them to its
// clients, which replay them (LectureEcritureCommandesModifications.h).
//
// A command class travels under a two-letter alias: its meta-information is
// linked, the first time it is asked for, to an alias meta-information of its
// own GUID (`IAvecAliasCommande` on the class's, `IAliasCommande` on the
// alias's); the formatter of command streams (NetFormatter.h) writes the
// alias in place of the class name and turns it back into the class. The
// start-up registration declares the command classes so that readers find
// their aliases.
//
// Serialised forms (binary formatter), after the alias:
//   every command  string: the name of its target block (resolved on reading
//                  through the formatter's serialisation context)
//   "MP"           string NomParametres, Int32 Indice, Int32 count, then count
//                  times (string name, parameter object with its class name,
//                  its value alone)
//   "NO"           16 bytes IdService, Int32 IndiceMethode, Int32 length and
//                  the bytes of Parametres, the same for DonneesAnnexes, Int32
//                  Autorisations, Int32 count and 16 bytes per addressee,
//                  Int32 NumeroRequete
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "database/persistence/NetDonnee.h"
#include "foundation/objects/MetaInfo.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/objects/ObjetSerialisable.h"

NV_RESOURCESTRING(STranstypageBlocIncorrect, u"Transtypage de classe incorrect");

// On the meta-information of a command class: the alias it travels under.
struct IAvecAliasCommande : IInterface {
  NV_IID("{F820CAB7-61CB-4359-88EE-9530DA93E395}", IInterface);
  virtual RefPtr<IMetaInfo> GetMetaInfoAlias() = 0;
};

// On an alias meta-information: the command class it stands for.
struct IAliasCommande : IInterface {
  NV_IID("{DD33E7A4-1156-4ADD-8829-CD02BA0ED3C7}", IInterface);
  virtual RefPtr<IMetaInfo> GetMetaInfoCommande() = 0;
};

class TDelegueAvecAliasCommande : public TAvecInterfaces<TObjetInterfacable, IAvecAliasCommande> {
  NV_CLASSE(TDelegueAvecAliasCommande, TObjetInterfacable);

 public:
  explicit TDelegueAvecAliasCommande(RefPtr<IMetaInfo> AAlias) : TAvecInterfaces(true), FAlias(std::move(AAlias)) {}
  RefPtr<IMetaInfo> GetMetaInfoAlias() override { return FAlias; }

 private:
  RefPtr<IMetaInfo> FAlias;
};

// Holds the class's name, not its meta-information: the class's holds the alias.
class TDelegueAliasCommande : public TAvecInterfaces<TObjetInterfacable, IAliasCommande> {
  NV_CLASSE(TDelegueAliasCommande, TObjetInterfacable);

 public:
  explicit TDelegueAliasCommande(String ANomClasse) : TAvecInterfaces(true), FNomClasse(std::move(ANomClasse)) {}
  RefPtr<IMetaInfo> GetMetaInfoCommande() override { return TSingletonMetaInfo::GetMetaInfoParNom(FNomClasse); }

 private:
  String FNomClasse;
};

// Links a class's meta-information and its alias both ways, once.
void LierAliasCommande(const RefPtr<IMetaInfoClasse>& AMetaClasse, const RefPtr<IMetaInfo>& AAlias);

// Where a command goes (`TypeActionsCommandeSerialisee`) and its serialised
// form (`TypeCommandeSerialisee`) are declared with the base file's interface
// (database/persistence/I_NetBase.h).

class TCommandeModification : public TAvecInterfaces<TObjetSerialisable, IFSFichierCommandes> {
  NV_CLASSE(TCommandeModification, TObjetSerialisable);

 public:
  // Every command of the system is made for the file and for the clients.
  explicit TCommandeModification(bool AAvecLiberation, TCustomNetDonnee* ACible = nullptr,
                                 TypeActionsCommandeSerialisee AActions = {ACS_EcritureDansFichier,
                                                                           ACS_DiffusionClient})
      : TAvecInterfaces(AAvecLiberation), FCible(ACible), FActions(AActions) {}

  // Writes, respectively reads, the command's form (the common part first).
  virtual void EcrireCommande(IFormatter* AFormateur);
  virtual void LireCommande(IFormatter* AFormateur);
  // The alias meta-information of the command's class.
  virtual RefPtr<IMetaInfo> GetAlias() = 0;

  // Hands the command to its target block and answers what it answers.
  RefPtr<IResultat> ExecuterCommande();

  TCustomNetDonnee* Cible() const { return FCible; }
  void SetCible(TCustomNetDonnee* ACible) { FCible = ACible; }
  TypeActionsCommandeSerialisee Actions() const { return FActions; }

  void SerialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation) override {
    EcrireCommande(AFormateur);
  }
  void DeserialiserFichierCommandes(IFormatter* AFormateur, TypeClasseFormatSerialisation) override {
    LireCommande(AFormateur);
  }

  // Class-level: the meta-information of a command class, linked to its alias
  // (`T::MetaInfoAlias()`) on first use.
  template <class T>
  static RefPtr<IMetaInfoClasse> GetMetaInfo() {
    RefPtr<IMetaInfoClasse> meta = TObjetSerialisable::GetMetaInfo<T>();
    LierAliasCommande(meta, T::MetaInfoAlias());
    return meta;
  }

 private:
  TCustomNetDonnee* FCible;
  TypeActionsCommandeSerialisee FActions;
};

// "MP": a change of a set of base parameters, replayed by the block
// "PARAMBASE" on the set named `NomParametres` with `Indice` and the values.
class TCommandeModificationParametreBase : public TCommandeModification {
  NV_OBJET_SERIALISABLE(TCommandeModificationParametreBase, TCommandeModification);

 public:
  explicit TCommandeModificationParametreBase(bool AAvecLiberation = true) : TCommandeModification(AAvecLiberation) {}
  // Each parameter is kept under its own name.
  TCommandeModificationParametreBase(TCustomNetDonnee* ABloc, String ANomParametres, int32_t AIndice,
                                     std::span<const RefPtr<ICustomParametre>> AParametres);

  static RefPtr<IMetaInfo> MetaInfoAlias();
  RefPtr<IMetaInfo> GetAlias() override { return MetaInfoAlias(); }
  void EcrireCommande(IFormatter* AFormateur) override;
  // Creates the dictionary when there is none.
  void LireCommande(IFormatter* AFormateur) override;

  String NomParametres;
  int32_t Indice = 0;
  std::unique_ptr<TDictionnaireParametres> Parametres;
};

// A marker: the command carries a notification.
struct ICommandeNotification : IInterface {
  NV_IID("{E82A0DFF-B601-4BDA-9309-411940A5CEBE}", IInterface);
};

// Bits of `Autorisations` of a "NO" command.
inline constexpr int32_t kAutorisationNotificationInvocation = 16;
inline constexpr int32_t kAutorisationNotificationReponse = 1048576;

// "NO": a service call or a response carried to the clients through the
// block "NOTIFICATIONS", which executes it with the base's interlocutor. The
// console only reads and executes it.
class TCommandeNotification : public TAvecInterfaces<TCommandeModification, ICommandeNotification> {
  NV_OBJET_SERIALISABLE(TCommandeNotification, TCommandeModification);

 public:
  explicit TCommandeNotification(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}

  static RefPtr<IMetaInfo> MetaInfoAlias();
  RefPtr<IMetaInfo> GetAlias() override { return MetaInfoAlias(); }
  void EcrireCommande(IFormatter* AFormateur) override;
  void LireCommande(IFormatter* AFormateur) override;

  // Nothing unless the interlocutor is an addressee. With the invocation bit
  // the call is served by the interlocutor's invokers (a service without
  // handler here is ignored); else with the response bit the response goes to
  // its pending exchange (-1: the exchange ends without data; an exchange 0,
  // which would stand for every pending exchange, is ignored).
  void Executer(IInterlocuteur* AInterlocuteur);

  GUID IdService{};
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
  int32_t Autorisations = 0;
  TypeIdInterlocuteurs Destinataires;
  int32_t NumeroRequete = 0;
};
