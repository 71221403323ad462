// What a connection state machine keeps beside its state: whether the
// connection is wanted, the clock of the attempts with the rule that says
// when the next one is due, the login information prepared for the next
// login, and an optional re-establishment mode with its subscribers.
#pragma once

#include <cstdint>

#include "application/information/Version.h"
#include "foundation/containers/DictionnaireObjetParClasse.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/login/InfosLogin.h"

NV_ENUM(TypeRaisonSortieModeRetablissementConnexion, RSMRC_Connecte, RSMRC_ReconnexionImpossible,
        RSMRC_AbandonUtilisateur);

// The objects that the parties of one re-establishment register by class.
struct IInfosRetablissementConnexion : IInterface {
  NV_IID("{09A0CA41-4BFF-4116-A68C-CAD9DC0173DA}", IInterface);
  virtual TDictionnaireObjetParClasseEx* GetDictionnaire() = 0;
};

struct IPriveeInfosRetablissementConnexion : IInterface {
  NV_IID("{BAFD3695-4872-4847-8A48-077243CA1C5D}", IInterface);
  // Frees what the dictionary owns and forgets the rest.
  virtual void ViderDictionnaire() = 0;
};

class TObjInvocateurMultipleInterface;

struct IInformationsMachineAEtats : IInterface {
  NV_IID("{F50A6576-92ED-4CCE-995B-D5F776297B08}", IInterface);
  virtual RefPtr<IInfosLogin> GetInfosLogin() = 0;
  virtual void SetInfosLogin(const RefPtr<IInfosLogin>& AInfosLogin) = 0;
  // True restarts the clock: the next PeutTenter answers at once.
  virtual void SetRechercheActive(bool AActive) = 0;
  // The search is on, or a re-establishment is in progress.
  virtual bool EstRechercheActive() = 0;
  // Whether an attempt is due: every `APeriodeMinutes` after the last one, or,
  // with `ADoublement`, after a wait as long as the time already spent; never
  // beyond `ALimiteMinutes` (above 0) after the start, which ends a
  // re-establishment.
  virtual bool PeutTenter(double APeriodeMinutes, double ALimiteMinutes, bool ADoublement) = 0;
  // Records an attempt now (only while the search is on).
  virtual void MarquerTentative() = 0;
  virtual void EntrerModeRetablissement(int32_t ASecondesMax) = 0;
  virtual void SortirModeRetablissement(TypeRaisonSortieModeRetablissementConnexion ARaison) = 0;
  virtual bool EstEnRetablissement() = 0;
  virtual RefPtr<IInfosRetablissementConnexion> GetInfosRetablissement() = 0;
  // The fan-out of IAbonneGestionRetablissementConnexion_, or none.
  virtual RefPtr<TObjInvocateurMultipleInterface> GetAbonnesRetablissement() = 0;

  // Plain values other state machines keep here; no behaviour of their own.
  virtual String GetValeurTexte(int32_t AIndice) = 0;  // 0..2
  virtual void SetValeurTexte(int32_t AIndice, const String& AValeur) = 0;
  virtual int32_t GetValeurEntier(int32_t AIndice) = 0;  // 0..2
  virtual void SetValeurEntier(int32_t AIndice, int32_t AValeur) = 0;
  virtual TypeVersion GetValeurVersion() = 0;
  virtual void SetValeurVersion(const TypeVersion& AValeur) = 0;
  virtual uint8_t GetValeurOctet() = 0;
  virtual void SetValeurOctet(uint8_t AValeur) = 0;
  // Initially false; EstIndicateurActif also answers true while a
  // re-establishment is in progress.
  virtual bool GetIndicateur() = 0;
  virtual void SetIndicateur(bool AValeur) = 0;
  virtual bool EstIndicateurActif() = 0;
  // Initially false.
  virtual bool GetIndicateurSecondaire() = 0;
  virtual void SetIndicateurSecondaire(bool AValeur) = 0;
  // Initially true.
  virtual bool GetIndicateurInitialementVrai() = 0;
  virtual void SetIndicateurInitialementVrai(bool AValeur) = 0;
};
