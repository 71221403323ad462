// The console's Configuration menu for one managed entity (or none, at
// start-up): which of the common configuration actions show for that
// entity. Without entity only the languages and "A propos ..."; a local
// server (reached through a named pipe on this workstation) gets the HTTP
// configuration, the Windows administration and the configuration files;
// the client of the controller and the list of remote servers the Windows
// administration; a remote server nothing more. The sending profiles, the
// connection diagnosis, the holiday file and "A propos de la base ..." never
// show in the console. The sector "SecteurConfigurationComplement" (after a
// separator, in "SecteurConfigurationNorvane1") is where the entity's
// banner adds its own actions; it is emptied at each initialisation.
#pragma once

#include "console/menus/GestionMenuConfiguration.h"

class TEntiteAdministrable;

inline constexpr char16_t kSecteurConfigurationComplement[] = u"SecteurConfigurationComplement";

class TGestionMenuConfigurationAdminServeur : public TGestionMenuConfiguration {
  NV_OBJET(TGestionMenuConfigurationAdminServeur, TGestionMenuConfiguration);

 public:
  // AEntite (not owned) may be none. The entity gives its application's
  // information and its special folders; the pages are those of the
  // Windows administration screen.
  TGestionMenuConfigurationAdminServeur(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                        ISessionsClientsHttp* ASessions, IAttente* AAttente,
                                        const TypeAffichagesConfigAdminWindows& APagesAdminWindows = {});

  // The initial visibility of the actions, and the complement sector
  // emptied; the main window runs it again once the menu is attached.
  void Initialiser();

  void Action_GestionProfilMessagerieUpdate(TObject* ASender) override;
  void Action_GestionProfilMessagerieExecute(TObject*) override {}
  void Action_AdministrerParametresWindowsUpdate(TObject* ASender) override;
  void Action_AccederFichiersConfigurationUpdate(TObject* ASender) override;
  void Action_AProposUpdate(TObject* ASender) override;
  // The about box: the web-publication service's own for such an entity,
  // the console's otherwise (no entity, the root entity). Run by the menu's
  // item itself: a banner that gives the action another handler after the
  // menu was built does not reach the item.
  void Action_AProposExecute(TObject* ASender) override;

  TEntiteAdministrable* Entite() const { return FEntite; }
  // An entity reached through a named pipe on this workstation.
  bool EntiteLocale() const;

 private:
  TEntiteAdministrable* FEntite;
};
