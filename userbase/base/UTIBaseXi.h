// The in-memory user base: the 21 tables of the user base, its
// password-entry policy, its query object and its four display queries, on
// the base with session. The console holds a copy of the controller's base:
// it changes through the controller's commands, never directly.
//
// The base also keeps the report of the initial articles whose remote
// creation failed (GestionnaireArticlesInitiauxUTI.h): its persistent side
// hands it on with the result of the read, so that a missing supervisor,
// administration group or "MonoServeur" is told, not silently left at 0.
#pragma once

#include <cstdint>

#include "serialisation/objects/I_Resultat.h"
#include "userbase/sessions/BaseXiAvecSession.h"

class TParametresSaisieMotsDePasse;
class TRequetesUtilisateur;
class TRequetesVisuFamilleBU;
class TRequetesVisuServeurDonnees;
class TRequetesVisuServeurSecondaire;
class TRequetesVisuUtilisateur;
class TXiAffectationUtilisateur;
class TXiCibleNotificationApplicative;
class TXiCompteExpediteur;
class TXiContexteNotificationApplicative;
class TXiFamilleBU;
class TXiGroupeUtilisateurs;
class TXiIdSourceIdentifiant;
class TXiInformationsExpediteur;
class TXiModeleAffectationUtilisateur;
class TXiModeleServeurDonnees;
class TXiNotificationApplicative;
class TXiPaysBU;
class TXiRegionBU;
class TXiRelationFamilleBU;
class TXiServeurDonnees;
class TXiServeurSecondaire;
class TXiSourceConnexionConnue;
class TXiSousFamilleBU;
class TXiUtilisateur;
class TXiUtilisateurServeurDonnees;
class TXiVilleBU;

NV_RESOURCESTRING(STitreArticlesInitiauxUTI, u"Articles initiaux de la base utilisateurs");

// The base kind of the administration console, and its option set (bit 1 only).
inline constexpr uint8_t kGenreBaseUTIConsole = 2;
inline constexpr uint8_t kOptionsBaseUTIConsole = 0x02;

class TBaseXiUTI : public TBaseXiAvecSession {
  NV_CLASSE(TBaseXiUTI, TBaseXiAvecSession);

 public:
  // The three arguments of the base with session, then the base kind (kept,
  // read by none of the base's operations) and the option set (bit 0: the
  // groups table keeps one designated administration group).
  TBaseXiUTI(int32_t AValeur, RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
             RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession, uint8_t AGenreBase,
             uint8_t AOptions);

  void DeclarerParametres() override;
  void DeclarerTables() override;
  void DeclarerGenres() override;
  void DeclarerRequetes() override;
  void DeclarerRequetesVisu() override;
  // The whole base has been emptied: the password-entry policy back to its defaults.
  void ApresVidage();

  uint8_t GenreBase() const { return FGenreBase; }
  uint8_t Options() const { return FOptions; }

  // ---- The failures of the initial articles' remote creations

  void AjouterEchecArticleInitial(const String& AMessage);
  // The failures noted since the last call (none when there was none), forgotten.
  RefPtr<IResultat> ExtraireEchecsArticlesInitiaux();
  bool AvecEchecsArticlesInitiaux() const { return FEchecsArticlesInitiaux != nullptr; }

  // ---- Content, in the order of creation

  TParametresSaisieMotsDePasse* ParametresSaisieMotsDePasse() const { return FParametresSaisie; }
  TXiCompteExpediteur* ComptesExpediteurs() const { return FComptesExpediteurs; }
  TXiFamilleBU* Familles() const { return FFamilles; }
  TXiGroupeUtilisateurs* Groupes() const { return FGroupes; }
  TXiModeleServeurDonnees* ModelesServeursDonnees() const { return FModelesServeursDonnees; }
  TXiNotificationApplicative* Notifications() const { return FNotifications; }
  TXiPaysBU* Pays() const { return FPays; }
  TXiRegionBU* Regions() const { return FRegions; }
  TXiServeurDonnees* ServeursDonnees() const { return FServeursDonnees; }
  TXiServeurSecondaire* ServeursSecondaires() const { return FServeursSecondaires; }
  TXiSousFamilleBU* SousFamilles() const { return FSousFamilles; }
  TXiUtilisateurServeurDonnees* UtilisateursServeursDonnees() const { return FUtilisateursServeursDonnees; }
  TXiVilleBU* Villes() const { return FVilles; }
  TXiUtilisateur* Utilisateurs() const { return FUtilisateurs; }
  TXiAffectationUtilisateur* Affectations() const { return FAffectations; }
  TXiCibleNotificationApplicative* CiblesNotifications() const { return FCiblesNotifications; }
  TXiContexteNotificationApplicative* ContextesNotifications() const { return FContextesNotifications; }
  TXiIdSourceIdentifiant* IdSourcesIdentifiants() const { return FIdSourcesIdentifiants; }
  TXiInformationsExpediteur* InformationsExpediteurs() const { return FInformationsExpediteurs; }
  TXiModeleAffectationUtilisateur* ModelesAffectations() const { return FModelesAffectations; }
  TXiRelationFamilleBU* RelationsFamilles() const { return FRelationsFamilles; }
  TXiSourceConnexionConnue* SourcesConnexionConnues() const { return FSourcesConnexionConnues; }
  TRequetesUtilisateur* RequetesUtilisateur() const { return FRequetes; }
  TRequetesVisuFamilleBU* VisuFamilles() const { return FVisuFamilles; }
  TRequetesVisuServeurDonnees* VisuServeursDonnees() const { return FVisuServeurs; }
  TRequetesVisuServeurSecondaire* VisuServeursSecondaires() const { return FVisuSecondaires; }
  TRequetesVisuUtilisateur* VisuUtilisateurs() const { return FVisuUtilisateurs; }

 private:
  uint8_t FGenreBase;
  uint8_t FOptions;
  RefPtr<IResultat> FEchecsArticlesInitiaux;
  TParametresSaisieMotsDePasse* FParametresSaisie = nullptr;
  TXiCompteExpediteur* FComptesExpediteurs = nullptr;
  TXiFamilleBU* FFamilles = nullptr;
  TXiGroupeUtilisateurs* FGroupes = nullptr;
  TXiModeleServeurDonnees* FModelesServeursDonnees = nullptr;
  TXiNotificationApplicative* FNotifications = nullptr;
  TXiPaysBU* FPays = nullptr;
  TXiRegionBU* FRegions = nullptr;
  TXiServeurDonnees* FServeursDonnees = nullptr;
  TXiServeurSecondaire* FServeursSecondaires = nullptr;
  TXiSousFamilleBU* FSousFamilles = nullptr;
  TXiUtilisateurServeurDonnees* FUtilisateursServeursDonnees = nullptr;
  TXiVilleBU* FVilles = nullptr;
  TXiUtilisateur* FUtilisateurs = nullptr;
  TXiAffectationUtilisateur* FAffectations = nullptr;
  TXiCibleNotificationApplicative* FCiblesNotifications = nullptr;
  TXiContexteNotificationApplicative* FContextesNotifications = nullptr;
  TXiIdSourceIdentifiant* FIdSourcesIdentifiants = nullptr;
  TXiInformationsExpediteur* FInformationsExpediteurs = nullptr;
  TXiModeleAffectationUtilisateur* FModelesAffectations = nullptr;
  TXiRelationFamilleBU* FRelationsFamilles = nullptr;
  TXiSourceConnexionConnue* FSourcesConnexionConnues = nullptr;
  TRequetesUtilisateur* FRequetes = nullptr;
  TRequetesVisuFamilleBU* FVisuFamilles = nullptr;
  TRequetesVisuServeurDonnees* FVisuServeurs = nullptr;
  TRequetesVisuServeurSecondaire* FVisuSecondaires = nullptr;
  TRequetesVisuUtilisateur* FVisuUtilisateurs = nullptr;
};
