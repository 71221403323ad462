// The controller client's list of publications: under each timetable base
// (data server) the logged-in user administers, the publications of the
// console's own kind. From it a publication is named and created, renamed,
// deleted and launched on this workstation. Every change goes to the
// controller through its secondary-server service; the console's copy of the
// user base is only read. What lies outside the user base (the Windows
// services, the local servers this console knows, the deferred treatments)
// comes through `TypeEnvironnementListePlannings`, which the frame fills.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "console/entities/LancementPublication.h"
#include "platform/core/ResString.h"
#include "selection/contents/ContenuSelecArbre.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"

class TBaseXiUTI;
class TXiAffectationUtilisateur;
class TXiServeurDonnees;
class TXiUtilisateur;

NV_RESOURCESTRING(STitreColonneNomPlanning, u"Nom");
NV_RESOURCESTRING(STitreColonneAdministrateurPlanning, u"Administrateur");
NV_RESOURCESTRING(STitreColonneLocalisationPlanning, u"Localisation");
NV_RESOURCESTRING(SHintAdministrateursPlanning, u"Nom des administrateurs de ce serveur");
NV_RESOURCESTRING(SNomPublicationNonModifie, u"Le nom de la publication n'a pas pu être modifié.");
NV_RESOURCESTRING(SModificationPublicationImpossible, u"Modification impossible !");
NV_RESOURCESTRING(SNommerPublication, u"Nommer la publication");
NV_RESOURCESTRING(SRenommerPublication, u"Renommer la publication");
NV_RESOURCESTRING(SPublicationExisteDeja, u"Une publication de ce nom existe déjà.");
NV_RESOURCESTRING(SCreationPublicationImpossible, u"Création impossible !");
NV_RESOURCESTRING(SSuppressionPublicationOuverte, u"Il est impossible de supprimer une publication ouverte !");
NV_RESOURCESTRING(SSuppressionPublicationNetEtService,
                  u"Confirmez-vous la suppression de cette publication, de son TESSARO.Net et du service windows "
                  u"associé ?");
NV_RESOURCESTRING(SSuppressionPublicationSWEtService,
                  u"Confirmez-vous la suppression de cette publication, de son service web et du service windows "
                  u"associé ?");
NV_RESOURCESTRING(SSuppressionPublicationNet, u"Confirmez-vous la suppression de cette publication et de son TESSARO.Net?");
NV_RESOURCESTRING(SSuppressionPublicationSW,
                  u"Confirmez-vous la suppression de cette publication et de son service web ?");
NV_RESOURCESTRING(SSuppressionPublicationSeule, u"Confirmez-vous la suppression de cette publication  ?");

inline constexpr TypeGenreLigne kGenreLigneServeurDonneesPlanning = 1;
inline constexpr TypeGenreLigne kGenreLignePublicationPlanning = 2;

inline constexpr int32_t kColonneNomPlanning = 1;
inline constexpr int32_t kColonneAdministrateursPlanning = 2;
inline constexpr int32_t kColonneLocalisationPlanning = 3;

// The longest names typed: in the cell, and in the input form.
inline constexpr int32_t kLongueurNomPublicationCellule = 255;
inline constexpr int32_t kLongueurNomPublicationSaisie = 100;

inline constexpr const char16_t* kImageServeurDonneesPlanning = u"IdentificationApplicationServeurTS";

// The user-base tables the list reads.
struct TypeTablesListePlannings {
  TXiServeurDonnees* ServeursDonnees = nullptr;
  TXiServeurSecondaire* Secondaires = nullptr;
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiAffectationUtilisateur* Affectations = nullptr;
  static TypeTablesListePlannings De(TBaseXiUTI* ABase);
};

// What the list asks outside the user base.
struct TypeEnvironnementListePlannings {
  // The Windows service's name of a publication, from its GUID (the console's service factory).
  std::function<String(const String& AGUID)> NomServiceWindows;
  // The Service Control Manager's state of a service, 0 when it is not installed.
  std::function<uint32_t(StringView ANomService)> EtatServiceWindows;
  // The state of the local server this console knows under that name
  // (kEtatEteint ... kEtatEnService); false when it knows none.
  std::function<bool(StringView ANomService, uint8_t& AEtat)> EtatServeurLocal;
  // Posts the removal of the local server known under that name.
  std::function<void(StringView ANomService)> SupprimerServeurLocal;
  // Posts the deferred installation and launch of a publication.
  std::function<void(uint32_t ANumero)> PosterInstallation;
  // This workstation, for the launch checks.
  std::function<TypePosteLancement()> Poste;
};

// Creates a publication on the controller with the root of its kind ("ts",
// "tssw", none); on the controller's refusal, shows "Une publication de ce
// nom existe déjà." and answers 0.
uint32_t CreerServeurSecondaire(IServiceServeurSecondaire* AService, uint32_t AServeurDonnees,
                                TypeGenreServeurSecondaire AGenre, const String& ANom);

class TContenuListePlanningsClients : public TContenuSelecBalaise {
  NV_CLASSE(TContenuListePlanningsClients, TContenuSelecBalaise);

 public:
  TContenuListePlanningsClients(const TypeTablesListePlannings& ATables, RefPtr<IServiceServeurSecondaire> AService,
                                TypeGenreApplicationNorvane AGenreConsole, TypeEnvironnementListePlannings AEnvironnement);

  // The user base again (the controller client builds a new one at each connection).
  void Rebrancher(const TypeTablesListePlannings& ATables, RefPtr<IServiceServeurSecondaire> AService) {
    FTables = ATables;
    FService = std::move(AService);
  }
  // Keeps the acting user and the data-server filter (0: none) and refills, keeping the selection.
  void DefinirUtilisateur(TListeSelec* AListe, uint32_t AUtilisateur, uint32_t AFiltreServeurDonnees);
  // The reference of the last selected row of that kind, 0 when none.
  uint32_t GetServeurDonneesSelectionne(TListeSelec* AListe);
  uint32_t GetPublicationSelectionnee(TListeSelec* AListe);
  // On a data-server row: creates a publication and launches it; on a
  // publication row: launches it (the checks first, then the deferred installation).
  void LancerOuCreer(TListeSelec* AListe, int32_t ARang);
  // Asks the name of a new publication of that data server and creates it; 0 when none was made.
  uint32_t CreerPublication(uint32_t AServeurDonnees);
  // Sends a new name (trimmed); a refusal is shown. True when the controller took it.
  bool Renommer(uint32_t ANumero, const String& ANom);
  // The one selected publication renamed through the input form.
  void RenommerSelection(TListeSelec* AListe);
  // False only on the name of a stopped publication: there a double-click renames.
  bool EstCliquable(int32_t ARang, int32_t AColonne);
  bool ControlerLancement(uint32_t ANumero);
  bool EstServiceInstalle(uint32_t ANumero);
  uint32_t EtatService(uint32_t ANumero);
  String NomServiceWindows(uint32_t ANumero);
  // The image of a row's name cell; empty for none.
  String NomImage(const TypeContenuLigne& ALigne);
  // The deletion question of that publication, for this console's kind.
  String QuestionSuppression(uint32_t ANumero);
  // The publication, when it exists.
  bool LirePublication(uint32_t ANumero, TypeServeurSecondaire& APublication);
  bool ServeurDonneesExiste(uint32_t ANumero);
  TypeGenreApplicationNorvane GenreConsole() const { return FGenreConsole; }
  IServiceServeurSecondaire* Service() const { return FService.get(); }
  const TypeTablesListePlannings& Tables() const { return FTables; }

  // ---- The tree's part
  void ConstruireLignes() override;
  String GetTexteChampLigne(uint32_t ANumero, const TypeContenuLigne& ALigne, int32_t AColonne) override;

  // ---- Overrides
  String GetTitreColonne(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  String GetHintTitre(TListeSelec* AListe, int32_t AColonne, TypeLigneTitre ALigneTitre) override;
  forms::TGraphic* GetImageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                          int32_t AColonne, int32_t ARang,
                                          TypeOptionsAffichageImageCellule& AOptions) override;
  bool GetOptionsAffichageCelluleContenu(TListeSelec* AListe, uint32_t ANumero, const TypeContenuLigne& AContenu,
                                         int32_t AColonne, int32_t ARang,
                                         TypeOptionsAffichageCellule& AOptions) override;
  // Renames in place on the name of a stopped publication, launches elsewhere;
  // no row of the table is edited here.
  bool Editer(TListeSelec* AListe, TypeModeEditionSelec AMode, int32_t AColonne, int32_t& ARang) override;
  bool PeutSupprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes, String& AMessage) override;
  // Asks first; true when the controller deleted it.
  bool Supprimer(TListeSelec* AListe, const std::vector<int32_t>& ALignes) override;

 private:
  bool Publication(uint32_t ANumero, const TypeServeurSecondaire*& APublication);
  String Administrateurs(uint32_t AServeurDonnees);
  uint32_t DerniereSelection(TListeSelec* AListe, TypeGenreLigne AGenre);

  TypeTablesListePlannings FTables;
  RefPtr<IServiceServeurSecondaire> FService;
  TypeGenreApplicationNorvane FGenreConsole;
  TypeGenreServeurSecondaire FGenrePublication = GSS_ServeurHttp;
  String FSuffixe;
  TypeEnvironnementListePlannings FEnvironnement;
  uint32_t FUtilisateur = 0;
  uint32_t FFiltreServeurDonnees = 0;
  bool FEditionEnCours = false;
};
