// The notifications the product's applications show to users: a kind, an
// enciphered title and message, creation and expiry dates. Several
// notifications may share a kind and a title.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChaineChiffree.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

// Stored as the position in this list.
NV_ENUM(TypeGenreNotificationApplicative, GNotifApp_ModifCours, GNotifApp_Sondage, GNotifApp_ReservationSalle,
        GNotifApp_ConvocationVS, GNotifApp_DemandeDocument, GNotifApp_Securite, GNotifApp_TravauxMaintenance,
        GNotifApp_TravauxSecretariat, GNotifApp_ObservationEleve, GNotifApp_DepotCorrige, GNotifApp_ConseilSecurite,
        GNotifApp_TravauxInformatique, GNotifApp_NouveauDocumentTelechargeable, GNotifApp_DroitsIENAValider,
        GNotifApp_DroitsCollectiviteAValider, GNotifApp_CommEtablissement, GNotifApp_AnalyseSecurite,
        GNotifApp_NouveauBilletBlog, GNotifApp_SynchroCloudNorvane, GNotifApp_DossierStageDisponible,
        GNotifApp_NotifPartenaire, GNotifApp_RelanceActu, GNotifApp_Devoir, GNotifApp_Rencontre,
        GNotifApp_Periscolaire, GNotifApp_VerifSuperpositionCours, GNotifApp_VerifCoursPLG,
        GNotifApp_ImportExportAuto, GNotifApp_DeclarationDAbsence);

// One record of the table. The indexes name GenreNotifApp, Titre and DateCreation as text, so
// renaming one of these fields means changing ApresConstruction too.
struct TypeNotificationApplicativeCP {
  NV_FIELDS(TypeNotificationApplicativeCP,
    (Ident, uint32_t),
    (GenreNotifApp, TypeGenreNotificationApplicative),
    (Titre, TypeChaineChiffree),
    (Message, TypeChaineChiffree),
    (DateExpiration, TDateTime),
    (DateCreation, TDateTime))
};

// Ties the record type to the generic table and keeps the indexes at hand for its descendants.
class TXiNotificationApplicativeCP_Base : public TXiCSType<TypeNotificationApplicativeCP> {
  NV_CLASSE(TXiNotificationApplicativeCP_Base, TXiCSType<TypeNotificationApplicativeCP>);

 public:
  // An override must call this one first, or the two index pointers stay null.
  void ApresConstruction() override;

 protected:
  // Kind first, then title: the notifications of one kind lie together, by title within it. Null
  // until ApresConstruction has run.
  TIndex* FIndexGenreTitre = nullptr;
  // By creation date alone; the expiry date has no index here.
  TIndex* FIndexDateCreation = nullptr;
};

// Adds nothing to its base, from which it takes the record type and both indexes.
class TXiNotificationApplicativeCP : public TXiNotificationApplicativeCP_Base {
  NV_CLASSE(TXiNotificationApplicativeCP, TXiNotificationApplicativeCP_Base);
};
