// The controller client's tab "LISTEPLANNINGS": the list of the timetable
// bases the acting user administers and of their publications, a title, an
// action button and a context menu. From it a publication is created,
// renamed, deleted, installed and started as a Windows service on this
// workstation, stopped, removed as a service, and administered (the console
// switches to its tile). The installation is posted as a deferred treatment
// so that it runs outside the click that asked for it; the Windows services
// are changed through the elevated Windows-administration mode.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/services/TraitementDiffere.h"
#include "administration/publication/ParametresServiceNTServiceWeb.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "console/entities/CommandesListePlannings.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/panels/NVFrame.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "grid/tables/TypeListeSelec.h"

namespace forms {
class TPopupMenu;
}  // namespace forms
class TGestionServeurAdministreClientControleur;
class TContenuListePlanningsClients;
class TConteneurListeSelecRelais;
class TListeSelec;
class TNVButton;
class TNVPanelTitre;
class TNVSkinPanel;
struct IGestionBaseUtilisateurs;
struct IInitialisateurContexte;
struct IAbonneDemandeActionSurEntiteAdministrable;

NV_RESOURCESTRING(STitreListePlanningsConcus, u" Liste des serveurs Tessaro connectés");
NV_RESOURCESTRING(STitreListePlanningsDe, u"Plannings de");
NV_RESOURCESTRING(STitreServiceWindowsPublication, u"%s (%s)");

// What a context-menu item does.
enum class TypeCommandeListePlannings : intptr_t { Creer, Renommer, Supprimer, Installer, Arreter, SupprimerService, VoirGUID };

// The Windows-service description of a publication, from its GUID; its
// identifier is the service's name.
using TFabriqueServicePublication = std::function<RefPtr<IParametresServicesNT>(const String& AGUID)>;

// The console's service factory: the web service's parameters made by the
// root entity's instantiator (`AInstanciateur`), whose service name is
// "SVCWEBTS" with the version and the checksum of the GUID. A publication
// whose service an earlier version of the console installed under the GUID
// itself keeps that service: while no service of the new name exists and
// one of the GUID does, the description is that one's (run by `AExecutable`),
// so that it is still shown, started, stopped, removed and switched to, and
// never installed a second time.
TFabriqueServicePublication FabriqueServicePublication(RefPtr<IInstanciateurParametresServiceNT> AInstanciateur,
                                                       String AExecutable);
// The description of a publication's service installed under its GUID.
RefPtr<IParametresServicesNT> ParametresServicePublicationNommeParGUID(const String& AGUID, const String& AExecutable);

// What the frame and its treatments are given by the controller-client entity.
struct TypeDependancesListePlannings {
  RefPtr<IGestionBaseUtilisateurs> GestionBase;
  TFabriqueServicePublication Fabrique;
  RefPtr<IInitialisateurContexte> Initialisateur;
  TypeGenreApplicationNorvane GenreConsole = GANV_AdminServiceWeb;
  // The data server's public address and port for the installed service.
  bool AdressePublique = false;
  // The console already runs with the administrators' rights (no shield).
  bool Eleve = false;
};

// Installs (when missing) and starts (when stopped) the Windows service of a
// publication, then switches the console to it; always done after one run.
class TTraitementDiffereInstallerServiceServeurSecondaire : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereInstallerServiceServeurSecondaire, TTraitementDiffere);

 public:
  // `AEntite`: its subscribers are asked to switch; not owned, may be none.
  TTraitementDiffereInstallerServiceServeurSecondaire(const TypeDependancesListePlannings& ADependances,
                                                      RefPtr<IInformationApplication> AInformation,
                                                      TEntiteAdministrable* AEntite, uint32_t APublication);
  void Executer() override;

 private:
  TypeDependancesListePlannings FDependances;
  RefPtr<IInformationApplication> FInformation;
  TEntiteAdministrable* FEntite;
  uint32_t FPublication;
};

// The Windows service's title of a publication: the application's title and the published name.
String TitreServicePublication(IInformationApplication* AInformation, StringView ANomPublie);

class TFrameAS_ListePlanningsClients : public forms::TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TFrameAS_ListePlanningsClients, TNVSkinFrame);

 public:
  TFrameAS_ListePlanningsClients(TComponent* AOwner, TGestionServeurAdministreClientControleur* AEntite,
                                 TypeDependancesListePlannings ADependances);
  ~TFrameAS_ListePlanningsClients() override;

  // ---- IActualisable: the title and the list for the acting user.
  void Actualiser() override;

  // Fills the context menu for the selected rows (emptied first).
  void RemplirMenuContextuel(forms::TPopupMenu* AMenu, const std::vector<int32_t>& ALignes);
  // The selection as the button and the menu see it.
  TypeSelectionListePlannings Selection();
  void BtnInstallerClick(TObject* ASender);
  // The data server's GUID when its number is given, else the publication's.
  void VoirGUID(uint32_t AServeurDonnees, uint32_t APublication);
  // Checks, then posts the installation of the selected publication.
  void InstallerSelection();
  void ArreterServiceSelection();
  void SupprimerServiceSelection();
  void Commander(TypeCommandeListePlannings ACommande);
  void MenuClick(TObject* ASender);

  TNVSkinPanel* PanelPrincipal = nullptr;
  TNVSkinPanel* PanelBouton = nullptr;
  TNVButton* BtnInstaller = nullptr;
  TNVPanelTitre* PanelTitreListe = nullptr;
  TNVSkinPanel* PanelListe = nullptr;
  TListeSelec* Liste() const { return FListe; }
  TContenuListePlanningsClients* Contenu() const { return FContenu; }
  // The button asks for the administrators' rights (shown with the shield).
  bool BoutonAvecBouclier() const { return FBouclier; }
  const String& NomHote() const { return FNomHote; }
  const TypeDependancesListePlannings& Dependances() const { return FDependances; }

 private:
  void SurChangementSelection();
  void PosterInstallation(uint32_t APublication);
  RefPtr<IParametresServicesNT> ServiceDe(uint32_t APublication);
  RefPtr<IInformationApplication> Information() const;
  // Where the selected publication's service is changed (the elevated mode).
  void ActionService(bool AArreter);

  TGestionServeurAdministreClientControleur* FEntite;  // not owned
  TypeDependancesListePlannings FDependances;
  RefPtr<TConteneurListeSelecRelais> FConteneur;
  TListeSelec* FListe = nullptr;
  TContenuListePlanningsClients* FContenu = nullptr;  // owned
  String FNomHote;
  bool FBouclier = false;
};

// Makes the frame above for the controller-client entity.
class TInstanciateurFrameListePlanningsClients : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameListePlanningsClients, TInstanciateurFrameAS);

 public:
  TInstanciateurFrameListePlanningsClients(TGestionServeurAdministreClientControleur* AEntite,
                                           TypeDependancesListePlannings ADependances);
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;

 private:
  TGestionServeurAdministreClientControleur* FEntiteClient;
  TypeDependancesListePlannings FDependances;
};
