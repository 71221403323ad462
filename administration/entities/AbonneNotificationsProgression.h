// The progress forms a server drives on the console, by GUID: created,
// shown while the entity's refresh runs and the main window is not
// minimised, hidden (with a refresh of the entity), updated and freed as the
// server's notifications (IFabriqueProgressionAsync) say. Calls about a GUID
// that has no form do nothing.
#pragma once

#include <map>

#include "foundation/system/I_Progression.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"

class TGestionServeurAdministreSignale;

class TAbonneNotificationsProgression : public TAvecInterfaces<TObjetInterfacable, IFabriqueProgressionAsync> {
  NV_CLASSE(TAbonneNotificationsProgression, TObjetInterfacable);

 public:
  explicit TAbonneNotificationsProgression(TGestionServeurAdministreSignale* AEntite);

  void Instancier(const GUID& AIdentifiant, TNVPatienceOptions AOptions, const String& ACaption) override;
  void Liberer(const GUID& AIdentifiant) override;
  void Afficher(const GUID& AIdentifiant) override;
  void Masquer(const GUID& AIdentifiant) override;
  void SetChangeTitre(const GUID& AIdentifiant, const String& ATexte) override;
  void SetTexteInfo(const GUID& AIdentifiant, const String& ATexte) override;
  void SetValeur(const GUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMin(const GUID& AIdentifiant, int32_t AValeurMin) override;
  void SetValeurMax(const GUID& AIdentifiant, int32_t AValeurMax) override;
  void SetOptions(const GUID& AIdentifiant, TNVPatienceOptions AOptions) override;

  // The entity is going: nothing more reaches it.
  void Detacher() { FEntite = nullptr; }

 private:
  RefPtr<IProgression> Progression(const GUID& AIdentifiant);
  TGestionServeurAdministreSignale* FEntite;
};
