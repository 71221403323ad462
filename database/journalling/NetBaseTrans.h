// The persistent base with transactions (`TNetBaseTrans`), which turns every
// change of its data into a modification command: the creation, change or
// deletion of articles in its tables (NetXiTrans.h) and the change of a base
// parameter (NetParametresBase.h). A command is serialised at once, then
// either kept by the open transaction until the outermost one commits, or
// handed at once to the base's direct command writer (which appends it to the
// base file) and to its command notifier (which sends it to the clients).
//
// Transactions (`TNetTransaction`, one level over the whole in-memory base,
// database/bases/TransactionBaseMemoire.h) nest: a committed transaction
// hands its commands to its parent, the outermost to the writer and the
// notifier, in production order; a rollback drops the commands its changes
// produced, and only those. A command received from elsewhere while a
// transaction is open is refused by its table ("Tentative de modification de
// la base pendant une transaction."): the reader keeps it, the outermost
// transaction is flagged, and its end executes what was kept.
//
// Commands are produced only by a base that holds its data here (not a
// remote copy, nor a simulation), that is loaded, neither read nor written at
// that moment, and has a direct writer with the diffusion of commands on.
// While a simulation runs the base is published through its own
// interlocutor (DebutSimulation), and its changes are held back.
//
// Main thread only, as every base.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "database/basefiles/NetBase.h"
#include "database/bases/TransactionBaseMemoire.h"

class TCommandeModification;
class TNetBaseTrans;
struct ICustomParametre;

NV_RESOURCESTRING(SParametresBaseAbsents, u"La netdonnee PARAMBASE n'est pas dans la base");

// The transaction of a persistent base with transactions.
struct ITransactionNetBase : ITransactionBase {
  NV_IID("{4B8E2D17-C9A0-4F35-B6E1-0D7A3C5F9B42}", ITransactionBase);
  // Appends commands produced inside the transaction (or by a committed child).
  virtual void AjouterCommandes(std::span<const TypeCommandeSerialisee> ACommandes) = 0;
  // A command from elsewhere was refused meanwhile: the end executes what was kept.
  virtual void SignalerMAJVerrouillee() = 0;
};

struct INetBaseTrans : IBaseTrans {
  NV_IID("{E0A57C31-8D2B-4E96-A1F4-6C3B9D0E7A25}", IBaseTrans);
  virtual bool SansProductionCommandes() = 0;
  virtual void DebutSimulation() = 0;
  virtual void FinSimulation() = 0;
  virtual void DiffuserCommandes(std::span<const TypeCommandeSerialisee> ACommandes, bool AForcer) = 0;
  // The whole base written (level 0); its result is dropped.
  virtual void EnregistrerBase() = 0;
  // The commands kept because a transaction was open, executed now.
  virtual void ExecuterCommandesEnAttente() = 0;
};

// The change of a set of base parameters, as the sets report it (NetParametresBase.h).
struct IGestionNetModifParametreBase : IInterface {
  NV_IID("{96C2F0E8-3A41-4D7B-8E25-B1F7A0C4D963}", IInterface);
  virtual void ModifierParametreBase(const String& ANomParametres, int32_t AOperation,
                                     std::span<const RefPtr<ICustomParametre>> AParametres, bool AForcer) = 0;
};

class TNetTransaction : public TAvecInterfaces<TTransactionBaseMemoire, ITransactionNetBase> {
  NV_CLASSE(TNetTransaction, TTransactionBaseMemoire);

 public:
  TNetTransaction(TNetBaseTrans* ABase, TBaseXi* ABaseXi, bool ASimulation);
  ~TNetTransaction() override;
  // A simulation raises the base's count of simulations (DebutSimulation).
  void ApresConstruction() override;

  // ---- ITransactionBase (the same operations as the memory transaction's)

  int32_t GetProfondeur() override { return TTransactionBaseMemoire::GetProfondeur(); }
  void Rollback() override { TTransactionBaseMemoire::Rollback(); }
  void Commit() override { TTransactionBaseMemoire::Commit(); }
  RefPtr<ITransactionBase> DemarrerSousTransaction() override {
    return TTransactionBaseMemoire::DemarrerSousTransaction();
  }
  int32_t AjouterInfosTransaction(TypeInfosTransaction AInfos) override {
    return TTransactionBaseMemoire::AjouterInfosTransaction(std::move(AInfos));
  }
  TInfosTransactionSupplementaire* ChercherInfosTransaction(StringView ANom) override {
    return TTransactionBaseMemoire::ChercherInfosTransaction(ANom);
  }
  void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) override {
    TTransactionBaseMemoire::AjouterTraitementPostCommit(std::move(ATraitement));
  }
  TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) override {
    return TTransactionBaseMemoire::ChercherTraitementPostCommit(ANom);
  }
  RefPtr<ITransactionBase> GetTransactionParente() override { return TTransactionBaseMemoire::GetTransactionParente(); }
  bool EstSimulation() override { return TTransactionBaseMemoire::EstSimulation(); }

  // ---- ITransactionNetBase

  void AjouterCommandes(std::span<const TypeCommandeSerialisee> ACommandes) override;
  void SignalerMAJVerrouillee() override { FMAJVerrouillee = true; }

  const std::vector<TypeCommandeSerialisee>& CommandesEnAttente() const { return FCommandes; }
  bool MAJVerrouillee() const { return FMAJVerrouillee; }

 protected:
  // The levels rolled back, then the pending commands dropped.
  void AnnulerTransactionBase() override;
  // The levels committed, then the pending commands to the parent, or diffused.
  void ValiderTransactionBase() override;
  // The parent current again; the simulation's end; the kept commands executed.
  void RestaurerTransactionParente() override;

 private:
  TNetBaseTrans* FNetBase;
  bool FMAJVerrouillee = false;
  std::vector<TypeCommandeSerialisee> FCommandes;
};

class TNetBaseTrans : public TAvecInterfaces<TNetBase, INetBaseTrans, IGestionNetModifParametreBase> {
  NV_CLASSE(TNetBaseTrans, TNetBase);

 public:
  using TAvecInterfaces::TAvecInterfaces;

  // ---- IControleBase: the writer and the notifier are kept

  void AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                              INotifiantCommandesModifications* ANotifiant) override;

  // ---- IBaseTrans / INetBaseTrans

  // Without the simulation flag a remote in-memory base raises 64123.
  RefPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) override;
  RefPtr<ITransactionBase> GetTransactionCourante() override { return FTransactionCourante; }
  // Kept when it is a transaction of this kind; none otherwise.
  void SetTransactionCourante(ITransactionBase* ATransaction) override;
  // While a simulation runs.
  bool ChangementsRetenus() override;
  TGestionnaireInvocateursMultiples* GetInvocateurs() override { return GetGestionnaireEvenements(); }
  // The remote copy's (TNetBase), or a simulation under way.
  bool SansProductionCommandes() override;
  void DebutSimulation() override { TNetBase::DebutSimulation(); }
  void FinSimulation() override { TNetBase::FinSimulation(); }
  void DiffuserCommandes(std::span<const TypeCommandeSerialisee> ACommandes, bool AForcer) override;
  void EnregistrerBase() override;
  void ExecuterCommandesEnAttente() override;

  // ---- IGestionNetModifParametreBase: an "MP" command on "PARAMBASE"

  void ModifierParametreBase(const String& ANomParametres, int32_t AOperation,
                             std::span<const RefPtr<ICustomParametre>> AParametres, bool AForcer) override;

  // ---- TNetBase

  // The in-memory base detached from, then attached to, this base's transactions.
  void SetBaseXi(TBaseXi* ABase) override;
  bool TransactionEnCours() override { return FTransactionCourante != nullptr; }
  // The open transactions rolled back, innermost first, then the flush.
  void Flush() override;

  // ---- Commands

  virtual RefPtr<ITransactionBase> CreerTransaction(bool ASimulation);
  // The command serialised and kept by the current transaction, or diffused.
  void ProduireCommande(TCommandeModification* ACommande, bool AForcer);
  // See the top of this file.
  bool DoitProduireCommandes();
  const RefPtr<IEcrivainDirectCommandesModifications>& Ecrivain() const { return FEcrivain; }
  const RefPtr<INotifiantCommandesModifications>& Notifiant() const { return FNotifiant; }

 protected:
  // The writer and the notifier cleared, the open transactions let go, then the base's sequence.
  void Demanteler() override;

 private:
  RefPtr<IEcrivainDirectCommandesModifications> FEcrivain;
  RefPtr<INotifiantCommandesModifications> FNotifiant;
  RefPtr<ITransactionNetBase> FTransactionCourante;
};
