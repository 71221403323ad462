// The actions of the console's Configuration menu and their layout in it: one
// action list, grouped in named sectors of a menu structure and rebuilt into
// the attached menu item whenever an action is added. The services the
// actions need are handed to the constructor; one left out hides or disables
// the actions that need it. Most handlers are virtual: the console's own
// subclass changes what some actions do or when they show.
#pragma once

#include <memory>

#include "application/menus/StructureMenu.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/loop/ActnList.h"
#include "platform/loop/ImgList.h"
#include "platform/loop/Menus.h"

struct IAccesseurLectureSessionCourante;
struct IAttente;
struct IDossierSpecial;
struct IInformationApplication;
struct IInterlocuteur;
struct ISessionsClientsHttp;
namespace forms {
class TBitmap;
}

NV_RESOURCESTRING(SMenuConfigProfilsMessagerie, u"Gérer les profils d'envoi d'e-mails");
NV_RESOURCESTRING(SMenuConfigClientsHttp, u"Configuration HTTP...");
NV_RESOURCESTRING(SMenuConfigDiagnostic, u"Diagnostiquer la connexion réseau ...");
NV_RESOURCESTRING(SMenuConfigVacances, u"Mettre à jour le fichier vacances");
NV_RESOURCESTRING(SMenuConfigAdminWindows, u"Administration des paramètres Windows ...");
NV_RESOURCESTRING(SMenuConfigFichiers, u"Accéder aux fichiers de configuration de l'application ...");
NV_RESOURCESTRING(SMenuConfigLangues, u"Langues ...");
NV_RESOURCESTRING(SMenuConfigAPropos, u"A propos ...");
NV_RESOURCESTRING(SMenuConfigAProposBase, u"A propos de la base ...");
NV_RESOURCESTRING(SMenuConfigTitreAdminWindows, u"Administration des paramètres Windows");
NV_RESOURCESTRING(SMenuConfigActionImpossible, u"Cette action n'est pas réalisable pour le moment.");

inline constexpr char16_t kSecteurMenuConfiguration[] = u"SecteurMenuConfiguration";
inline constexpr char16_t kSecteurConfigurationNorvane1[] = u"SecteurConfigurationNorvane1";
inline constexpr char16_t kSecteurConfigurationNorvane2[] = u"SecteurConfigurationNorvane2";
inline constexpr char16_t kSecteurConfigurationTuto[] = u"SecteurConfigurationTuto";
inline constexpr char16_t kSecteurConfigurationConfig[] = u"SecteurConfigurationConfig";
inline constexpr char16_t kSecteurConfigurationAdmin[] = u"SecteurConfigurationAdmin";
inline constexpr char16_t kSecteurAPropos[] = u"SecteurAPropos";

// The holiday file's service: whether an update can be made, and the update.
struct IFichierVacances : IInterface {
  NV_IID("{5C0E3B7A-9D21-4F6E-8A43-2B7D1E6F9C05}", IInterface);
  virtual bool MiseAJourPossible() = 0;
  virtual void MettreAJourFichierVacances() = 0;
};

// The network diagnosis: it updates its menu action itself, and runs.
struct IDiagnostiqueurReseau : IInterface {
  NV_IID("{A3F81C64-27B5-4D9E-B0C2-6E4D8F1A7B39}", IInterface);
  virtual void MettreAJourAction(TAction* AAction) = 0;
  virtual void Executer() = 0;
};

// The sending-profiles editor, registered by the part of the console that
// has it: opened with the application information, the HTTP sessions, the
// wait service and the interlocutor that serves the profiles, editing
// allowed and older TLS versions offered. None registered: the action fails
// with its message.
using TEditeurProfilsMessagerie = void (*)(IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                           IAttente* AAttente, IInterlocuteur* AInterlocuteur);
void EnregistrerEditeurProfilsMessagerie(TEditeurProfilsMessagerie AEditeur);

// The elevation shield, 16 x 16 on black (black being its transparent
// colour): what marks a command that asks for the administrator's rights.
void DessinerBouclier(forms::TBitmap& ABitmap);

class TGestionMenuConfiguration : public TComponent {
  NV_OBJET(TGestionMenuConfiguration, TComponent);

 public:
  // The components alone, with their own captions: no services, no menu structure.
  explicit TGestionMenuConfiguration(TComponent* AOwner);
  TGestionMenuConfiguration(TComponent* AOwner, bool AAutoriserProfilsMessagerie, bool AAfficherAProposDeLaBase,
                            IFichierVacances* AFichierVacances, IAccesseurLectureSessionCourante* ASessionCourante,
                            IDossierSpecial* ADossierSpecial, IInformationApplication* AInformation,
                            IDiagnostiqueurReseau* ADiagnostiqueur, ISessionsClientsHttp* ASessions,
                            IAttente* AAttente, const TypeAffichagesConfigAdminWindows& AAffichages);
  ~TGestionMenuConfiguration() override;

  // Attaches the Configuration menu item: it takes the action list's images
  // unless it has its own, then is rebuilt.
  void SetMenuConfiguration(TMenuItem* AMenu);
  // Adds another part's action to a sector (nothing for an unknown sector),
  // then rebuilds the menu.
  void AjouterAction(StringView ASecteur, TAction* AAction, TypePositionDansSecteur APosition);
  // Rebuilds the attached menu item; nothing while none is attached.
  void ActualiserMenu();

  TActionList* ActionsMenuConfiguration = nullptr;
  TAction* Action_GestionProfilMessagerie = nullptr;
  TAction* Action_ConfigClientsHttp = nullptr;
  TAction* Action_TesterPerformancesConnexion = nullptr;
  TAction* Action_MettreAJourFichierVacances = nullptr;
  TAction* Action_AdministrerParametresWindows = nullptr;
  TAction* Action_AccederFichiersConfiguration = nullptr;
  TAction* Action_APropos = nullptr;
  TAction* Action_AProposDeLaBase = nullptr;
  TAction* Action_ChoixLangues = nullptr;

  // Update handlers (at every idle pass) and execute handlers.
  virtual void Action_TelechargerGuideEnseignantUpdate(TObject*) {}
  virtual void Action_TelechargerGuideVSUpdate(TObject*) {}
  virtual void Action_GestionProfilMessagerieUpdate(TObject* ASender);
  virtual void Action_MettreAJourFichierVacancesUpdate(TObject* ASender);
  virtual void Action_AdministrerParametresWindowsUpdate(TObject*) {}
  virtual void Action_AccederFichiersConfigurationUpdate(TObject*) {}
  virtual void Action_AProposUpdate(TObject*) {}
  virtual void Action_AProposDeLaBaseUpdate(TObject* ASender);
  virtual void Action_ChoixLanguesUpdate(TObject* ASender);
  virtual void Action_RenouvelerMonContratDHebergementExecute(TObject*) {}
  virtual void Action_GestionProfilMessagerieExecute(TObject* ASender);
  virtual void Action_MettreAJourFichierVacancesExecute(TObject* ASender);
  virtual void Action_AdministrerParametresWindowsExecute(TObject* ASender);
  virtual void Action_AccederFichiersConfigurationExecute(TObject* ASender);
  virtual void Action_AProposExecute(TObject*) {}
  virtual void Action_AProposDeLaBaseExecute(TObject*) {}
  virtual void Action_ChoixLanguesExecute(TObject* ASender);
  void Action_TesterPerformancesConnexionUpdate(TObject* ASender);
  void Action_TesterPerformancesConnexionExecute(TObject* ASender);
  void Action_ConfigClientsHttpExecute(TObject* ASender);

  TStructureMenu* StructureMenu() const { return FStructureMenu.get(); }
  TMenuItem* MenuConfiguration() const { return FMenuConfiguration; }

 private:
  void CreerComposants();
  void PreparerBouclier();

  std::unique_ptr<TStructureMenu> FStructureMenu;
  TMenuItem* FMenuConfiguration = nullptr;
  bool FAfficherAProposDeLaBase = false;
  bool FAutoriserProfilsMessagerie = false;
  RefPtr<IFichierVacances> FFichierVacances;
  RefPtr<IAccesseurLectureSessionCourante> FSessionCourante;
  RefPtr<IDossierSpecial> FDossierSpecial;
  RefPtr<IInformationApplication> FInformation;
  RefPtr<ISessionsClientsHttp> FSessions;
  RefPtr<IAttente> FAttente;
  TypeAffichagesConfigAdminWindows FAffichages;
  RefPtr<IDiagnostiqueurReseau> FDiagnostiqueur;
};
