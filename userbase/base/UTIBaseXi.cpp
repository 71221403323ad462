/*
 * Assembles a user base: its password-entry parameters, its tables, the links from enumeration
 * values to tables, and its queries. The tables come first among these last three, since the links
 * and queries are built from the table members that DeclarerTables fills. The base also gathers
 * the failures met while creating initial articles, until a reader extracts them.
 */
#include "userbase/base/UTIBaseXi.h"

#include "database/persistence/ExceptionsBase.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/queries/Requetes_Utilisateur.h"
#include "userbase/queries/RequetesVisu_FamilleBU.h"
#include "userbase/queries/RequetesVisu_ServeurDonnees.h"
#include "userbase/queries/RequetesVisu_Utilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_CibleNotificationApplicative.h"
#include "userbase/tables/TableUTI_CompteExpediteur.h"
#include "userbase/tables/TableUTI_ContexteNotificationApplicative.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_InformationsExpediteur.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUTI_UtilisateurServeurDonnees.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/tables/TableUti_NotificationApplicative.h"

// FOptions is set only after the inherited constructor has run, and DeclarerTables passes it to
// the groups table, so the tables can be declared only once construction is over.
TBaseXiUTI::TBaseXiUTI(int32_t AValeur, RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                       RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession, uint8_t AGenreBase,
                       uint8_t AOptions)
    : TBaseXiAvecSession(AValeur, std::move(AAccesseurSessionCourante), std::move(ANotifieurEventImpactantSession)),
      FGenreBase(AGenreBase),
      FOptions(AOptions) {}

// The defaults are applied here for a new base and again in ApresVidage, so both start from the
// same parameter values.
void TBaseXiUTI::DeclarerParametres() {
  TBaseXiAvecSession::DeclarerParametres();
  FParametresSaisie = NewObject<TParametresSaisieMotsDePasse>();
  AjouterParametres(FParametresSaisie);
  FParametresSaisie->InitialiserParDefaut();
}

// The order matters: each table receives in its constructor the tables it refers to, and the
// assignment inside each call fills the member that later lines read. For example, FUtilisateurs
// needs FPays, FRegions and FVilles, and FAffectations then needs FUtilisateurs. Moving a line
// above one it depends on would pass a member not yet assigned.
void TBaseXiUTI::DeclarerTables() {
  AjouterTable(FComptesExpediteurs = NewObject<TXiCompteExpediteur>());
  AjouterTable(FFamilles = NewObject<TXiFamilleBU>());
  AjouterTable(FGroupes = NewObject<TXiGroupeUtilisateurs>(FOptions));
  AjouterTable(FModelesServeursDonnees = NewObject<TXiModeleServeurDonnees>());
  AjouterTable(FNotifications = NewObject<TXiNotificationApplicative>());
  AjouterTable(FPays = NewObject<TXiPaysBU>());
  AjouterTable(FRegions = NewObject<TXiRegionBU>());
  AjouterTable(FServeursDonnees = NewObject<TXiServeurDonnees>());
  AjouterTable(FServeursSecondaires = NewObject<TXiServeurSecondaire>(FServeursDonnees));
  AjouterTable(FSousFamilles = NewObject<TXiSousFamilleBU>(FFamilles));
  AjouterTable(FUtilisateursServeursDonnees = NewObject<TXiUtilisateurServeurDonnees>(FServeursDonnees));
  AjouterTable(FVilles = NewObject<TXiVilleBU>());
  AjouterTable(FUtilisateurs = NewObject<TXiUtilisateur>(FPays, FRegions, FVilles));
  AjouterTable(FAffectations = NewObject<TXiAffectationUtilisateur>(FGroupes, FServeursDonnees, FUtilisateurs));
  AjouterTable(FCiblesNotifications = NewObject<TXiCibleNotificationApplicative>(FNotifications, FUtilisateurs));
  AjouterTable(FContextesNotifications = NewObject<TXiContexteNotificationApplicative>(FNotifications, FUtilisateurs));
  AjouterTable(FIdSourcesIdentifiants = NewObject<TXiIdSourceIdentifiant>(FUtilisateurs));
  AjouterTable(FInformationsExpediteurs = NewObject<TXiInformationsExpediteur>(
                   FComptesExpediteurs, FServeursDonnees, FUtilisateurs, FUtilisateursServeursDonnees));
  AjouterTable(FModelesAffectations =
                   NewObject<TXiModeleAffectationUtilisateur>(FGroupes, FModelesServeursDonnees, FUtilisateurs));
  AjouterTable(FRelationsFamilles = NewObject<TXiRelationFamilleBU>(FFamilles, FGroupes, FSousFamilles, FUtilisateurs));
  AjouterTable(FSourcesConnexionConnues = NewObject<TXiSourceConnexionConnue>(FUtilisateurs));
}

void TBaseXiUTI::DeclarerGenres() {
  TBaseXiAvecSession::DeclarerGenres();
  // One array of tables per enumeration, indexed by the value.
  TAssocParGenreValeurEtTable& a = AssociationsGenres();
  // The first call for a type sizes its array and later calls ignore ANombre, so calls for one
  // type must agree on it. AValeur must be below ANombre, as the index is not checked: a third
  // value of TypeGenreFamilleBU would mean raising 2 to 3 in both of its calls. A slot that is not
  // filled stays null.
  auto associer = [&a](const TTypeInfo* AType, int32_t AValeur, int32_t ANombre, TXiClientServeur_* ATable) {
    auto& tables = a.FAssoc[AType];
    if (tables.empty()) tables.resize(static_cast<size_t>(ANombre), nullptr);
    tables[static_cast<size_t>(AValeur)] = ATable;
  };
  // One table may serve several enumerations: FUtilisateurs is reached through TypeGenreFamilleBU,
  // TypeGenreUtilisateur and TypeGenreContexteNotifApp.
  associer(TypeInfo<TypeGenreFamilleBU>(), GFBU_Utilisateur, 2, FUtilisateurs);
  associer(TypeInfo<TypeGenreFamilleBU>(), GFBU_GroupeUtilisateurs, 2, FGroupes);
  associer(TypeInfo<TypeGenreUtilisateur>(), GU_BaseUti, 2, FUtilisateurs);
  associer(TypeInfo<TypeGenreUtilisateur>(), GU_ServeurDonnees, 2, FUtilisateursServeursDonnees);
  associer(TypeInfo<TypeGenreContexteNotifApp>(), GContexteNotif_Utilisateur, 1, FUtilisateurs);
}

// The query object is given the tables themselves, so DeclarerTables must have run before.
void TBaseXiUTI::DeclarerRequetes() {
  TBaseXiAvecSession::DeclarerRequetes();
  AjouterRequetes(FRequetes =
                      NewObject<TRequetesUtilisateur>(FUtilisateurs, FGroupes, FAffectations, FServeursDonnees));
}

void TBaseXiUTI::DeclarerRequetesVisu() {
  TBaseXiAvecSession::DeclarerRequetesVisu();
  // These objects also take their tables at construction; a new display query that needs another
  // table must receive it here.
  AjouterRequetes(FVisuFamilles = NewObject<TRequetesVisuFamilleBU>(FFamilles, FSousFamilles, FRelationsFamilles));
  AjouterRequetes(FVisuServeurs = NewObject<TRequetesVisuServeurDonnees>(FServeursDonnees));
  AjouterRequetes(FVisuSecondaires = NewObject<TRequetesVisuServeurSecondaire>(FServeursDonnees, FServeursSecondaires));
  AjouterRequetes(FVisuUtilisateurs = NewObject<TRequetesVisuUtilisateur>(FUtilisateurs, FVilles, FRegions, FPays,
                                                                          FIdSourcesIdentifiants));
}

void TBaseXiUTI::ApresVidage() {
  // The test covers a base emptied before DeclarerParametres has created the parameters.
  if (FParametresSaisie) FParametresSaisie->InitialiserParDefaut();
}

// Failures accumulate under a single title: several messages added before an extraction come out
// together in one result.
void TBaseXiUTI::AjouterEchecArticleInitial(const String& AMessage) {
  AjouterSousResultat(ErreurDeMessage(AMessage), FEchecsArticlesInitiaux, LoadResString(STitreArticlesInitiauxUTI));
}

// Extraction empties the report, so a failure is delivered once. The result is null when nothing
// was added since the last extraction, and callers must expect that.
RefPtr<IResultat> TBaseXiUTI::ExtraireEchecsArticlesInitiaux() {
  RefPtr<IResultat> r = std::move(FEchecsArticlesInitiaux);
  // The explicit reset makes the member null whatever state the move leaves it in, ready for the
  // next failure.
  FEchecsArticlesInitiaux = nullptr;
  return r;
}
