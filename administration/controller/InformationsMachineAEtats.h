// The information a connection state machine keeps beside its state (see
// I_InformationsMachineAEtats.h). The controller client creates one for its
// machine and shares it with its connection manager.
//
// Times are tick counts in milliseconds, read from the clock given at
// construction (the tick counter by default). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "administration/controller/I_InformationsMachineAEtats.h"
#include "communication/remote/InvocateurMultiple.h"
#include "foundation/objects/ObjetInterfacable.h"

// The information object handed to subscribers when a re-establishment starts and again when it
// ends. Its dictionary is emptied after the end has been broadcast, so a subscriber must read what
// it needs during that call.
class TInfosRetablissementConnexion
    : public TAvecInterfaces<TObjetInterfacable, IInfosRetablissementConnexion, IPriveeInfosRetablissementConnexion> {
  NV_CLASSE(TInfosRetablissementConnexion, TObjetInterfacable);

 public:
  TInfosRetablissementConnexion();
  // The pointer is lent: the dictionary belongs to this object and goes with it.
  TDictionnaireObjetParClasseEx* GetDictionnaire() override { return FDictionnaire.get(); }
  void ViderDictionnaire() override { FDictionnaire->Vider(); }

 private:
  std::unique_ptr<TDictionnaireObjetParClasseEx> FDictionnaire;
};

// Two things keep attempts going here, the search flag and a re-establishment under way, and they
// are independent: leaving the re-establishment does not clear the flag, and clearing the flag
// does not end the re-establishment.
class TInformationsMachineAEtats : public TAvecInterfaces<TObjetInterfacable, IInformationsMachineAEtats> {
  NV_CLASSE(TInformationsMachineAEtats, TObjetInterfacable);

 public:
  using THorloge = std::function<int64_t()>;
  // `AAvecAbonnes`: the re-establishment's fan-out is created (the console
  // asks for none). No clock: the tick counter.
  explicit TInformationsMachineAEtats(bool AAvecAbonnes, THorloge AHorloge = nullptr);

  RefPtr<IInfosLogin> GetInfosLogin() override { return FInfosLogin; }
  void SetInfosLogin(const RefPtr<IInfosLogin>& AInfosLogin) override { FInfosLogin = AInfosLogin; }
  void SetRechercheActive(bool AActive) override;
  // True during a re-establishment even when SetRechercheActive(false) was called, so PeutTenter
  // and MarquerTentative go on working.
  bool EstRechercheActive() override { return FRechercheActive || EstEnRetablissement(); }
  bool PeutTenter(double APeriodeMinutes, double ALimiteMinutes, bool ADoublement) override;
  void MarquerTentative() override;
  void EntrerModeRetablissement(int32_t ASecondesMax) override;
  void SortirModeRetablissement(TypeRaisonSortieModeRetablissementConnexion ARaison) override;
  // The presence of the information object is the mode itself; no separate flag has to be kept in
  // step with it.
  bool EstEnRetablissement() override { return static_cast<bool>(FInfosRetablissement); }
  RefPtr<IInfosRetablissementConnexion> GetInfosRetablissement() override { return FInfosRetablissement; }
  // Null when the object was built without subscribers, so callers must test it.
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnesRetablissement() override { return FAbonnesRetablissement; }

  // Indice turns a negative index into 3, one past the last slot, so that -1 raises through at
  // just as 3 does.
  String GetValeurTexte(int32_t AIndice) override { return FTextes.at(Indice(AIndice)); }
  void SetValeurTexte(int32_t AIndice, const String& AValeur) override { FTextes.at(Indice(AIndice)) = AValeur; }
  int32_t GetValeurEntier(int32_t AIndice) override { return FEntiers.at(Indice(AIndice)); }
  void SetValeurEntier(int32_t AIndice, int32_t AValeur) override { FEntiers.at(Indice(AIndice)) = AValeur; }
  TypeVersion GetValeurVersion() override { return FVersion; }
  void SetValeurVersion(const TypeVersion& AValeur) override { FVersion = AValeur; }
  uint8_t GetValeurOctet() override { return FOctet; }
  void SetValeurOctet(uint8_t AValeur) override { FOctet = AValeur; }
  bool GetIndicateur() override { return FIndicateur; }
  void SetIndicateur(bool AValeur) override { FIndicateur = AValeur; }
  // Unlike GetIndicateur, which gives the stored flag alone, this is also true during a
  // re-establishment.
  bool EstIndicateurActif() override { return FIndicateur || EstEnRetablissement(); }
  bool GetIndicateurSecondaire() override { return FIndicateurSecondaire; }
  void SetIndicateurSecondaire(bool AValeur) override { FIndicateurSecondaire = AValeur; }
  bool GetIndicateurInitialementVrai() override { return FIndicateurInitialementVrai; }
  void SetIndicateurInitialementVrai(bool AValeur) override { FIndicateurInitialementVrai = AValeur; }

  // The clock of the attempts, for the state machines' traces.
  int64_t GetDebut() const { return FDebut; }
  int64_t GetDerniereTentative() const { return FDerniereTentative; }

 private:
  // An index outside 0..2 raises std::out_of_range through `at`.
  static size_t Indice(int32_t AIndice) { return AIndice < 0 ? 3 : static_cast<size_t>(AIndice); }
  int64_t Maintenant() const { return FHorloge(); }

  // Set in the initializer list, before the constructor body first reads the time; an empty clock
  // is replaced there by TickCountMs.
  THorloge FHorloge;
  RefPtr<TObjInvocateurMultipleInterface> FAbonnesRetablissement;
  // Non-null exactly while a re-establishment is in progress, including while its end is being
  // broadcast.
  RefPtr<IInfosRetablissementConnexion> FInfosRetablissement;
  RefPtr<IInfosLogin> FInfosLogin;
  bool FRechercheActive = false;
  // Start of the current search or re-establishment, from which the limit and the doubling waits
  // are measured.
  int64_t FDebut = 0;
  // Equal to FDebut until an attempt is marked. With a start at 0 and an attempt at 1000, the
  // doubling rule allows the next one after 2000.
  int64_t FDerniereTentative = 0;
  std::array<String, 3> FTextes;
  std::array<int32_t, 3> FEntiers{};
  TypeVersion FVersion;
  uint8_t FOctet = 0;
  bool FIndicateur = false;
  bool FIndicateurSecondaire = false;
  // The one flag here that starts true.
  bool FIndicateurInitialementVrai = true;
};
