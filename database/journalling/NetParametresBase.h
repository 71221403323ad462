// The persistent side of a base's parameter sets and of its notifications.
//
// `TNetParametresBase` is the persistence of one parameter set (database/
// bases/ParametresBase.h): a change of the set becomes a parameter-base
// command ("MP") through the base with transactions (NetBaseTrans.h), aimed
// at the block "PARAMBASE" (`TNetDonneeParametresBase`), which hands the
// change back to the set when the command is replayed (from the base file or
// received from the server). `TDictionnaireNetParametresBase` keeps the sets
// of a base by name. "NOTIFICATIONS" (`TNetDonneeNotification`) executes the
// notification commands ("NO") with the base's interlocutor. Both blocks
// write an empty "DATA" section: their whole state travels as commands.
//
// A set written in a base file starts with its name (`EcrireEnteteParametres`);
// the reading checks it without regard to case ("Nom de paramètres de base
// incorrect (décalage ?)" for another name, a shifted stream).
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "database/bases/ParametresBase.h"
#include "database/persistence/NetDonnee.h"

class TBaseXi;
class TNetBase;

NV_RESOURCESTRING(SNomParametresBaseIncorrect, u"Nom de paramètres de base incorrect (décalage ?)");

inline constexpr char16_t kNomNetDonneeParametresBase[] = u"PARAMBASE";
inline constexpr char16_t kNomNetDonneeNotifications[] = u"NOTIFICATIONS";

class TNetParametresBase : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresBase> {
  NV_CLASSE(TNetParametresBase, TObjetInterfacable);

 public:
  // With a set, and unless the base keeps no personalisation (options bit 0),
  // the set takes this object as its persistence and the base as its
  // transaction manager.
  TNetParametresBase(TNetBase* ABase, String ANom, TParametresBase* AParametres);
  ~TNetParametresBase() override;
  // The set's links to this object and to the base withdrawn (idempotent).
  void Detacher();

  // ---- IPersistanceParametresBase

  // ModificationDirecte.
  bool ModificationAutorisee(TParametresBase*) override { return ModificationDirecte(); }
  // EnregistrerModification.
  void NotifierModification(TParametresBase*, int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs,
                            bool AForcer) override {
    EnregistrerModification(ACode, AValeurs, AForcer);
  }

  // The base's ModifierParametreBase with this set's name.
  void EnregistrerModification(int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs, bool AForcer);
  // True without base; otherwise true exactly when the base diffuses no
  // commands, and then, unless the base is being read, its work session is told.
  bool ModificationDirecte();
  bool EstCopieDistante();
  String GetNomBase();
  bool EstBaseChargee();

  // The set's name written, respectively read and checked.
  virtual void EcrireEnteteParametres(IFormatter* AFormateur);
  virtual void LireEnteteParametres(IFormatter* AFormateur);

  const String& Nom() const { return FNom; }
  TParametresBase* Parametres() const { return FParametres; }
  TNetBase* Base() const { return FBase; }

 private:
  bool Rattache() const;

  String FNom;
  TNetBase* FBase;
  TParametresBase* FParametres;
  bool FAttache = false;
};

// The sets by name (exact comparison); it owns them.
class TDictionnaireNetParametresBase {
 public:
  TDictionnaireNetParametresBase() = default;
  TDictionnaireNetParametresBase(const TDictionnaireNetParametresBase&) = delete;
  TDictionnaireNetParametresBase& operator=(const TDictionnaireNetParametresBase&) = delete;
  // The sets detached from their in-memory sets and released.
  ~TDictionnaireNetParametresBase();

  // A name already there is refused ("Doublons non autorisés"); none is ignored.
  void AjouterNetParametresBase(RefPtr<TNetParametresBase> AParametres);
  TNetParametresBase* GetParametre(StringView ANom) const;
  int32_t Count() const { return static_cast<int32_t>(FParametres.size()); }

 private:
  std::map<String, RefPtr<TNetParametresBase>, std::less<>> FParametres;
};

class TNetDonneeParametresBase : public TCustomNetDonnee {
  NV_CLASSE(TNetDonneeParametresBase, TCustomNetDonnee);

 public:
  explicit TNetDonneeParametresBase(TObjetInterfacable* ANetBase);

  void AjouterNetParametresBase(RefPtr<TNetParametresBase> AParametres) {
    FDictionnaire.AjouterNetParametresBase(std::move(AParametres));
  }
  TDictionnaireNetParametresBase& Dictionnaire() { return FDictionnaire; }

  // Nothing is read or written: an empty section.
  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> LireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  // An "MP" command: its set's apply step with the command's code and values;
  // a set this base does not have is ignored.
  RefPtr<IResultat> TraiterCommande(TCommandeModification* ACommande) override;

 private:
  TDictionnaireNetParametresBase FDictionnaire;
};

class TNetDonneeNotification : public TCustomNetDonnee {
  NV_CLASSE(TNetDonneeNotification, TCustomNetDonnee);

 public:
  TNetDonneeNotification(TObjetInterfacable* ANetBase, TBaseXi* ABaseXi);

  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> LireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  // A "NO" command, executed with the base's interlocutor.
  RefPtr<IResultat> TraiterCommande(TCommandeModification* ACommande) override;

  TBaseXi* BaseXi() const { return FBaseXi; }

 private:
  TBaseXi* FBaseXi;
};
