/*
 * Lays out the blocks of a user-base file and ties them to the in-memory base.
 * CreerNetDonneesParametres adds the parameter block, and CreerNetDonnees adds the tables in the
 * order of a static list, then the notifications. FBaseUTI is the base seen as a TBaseXiUTI; when
 * it is null, the user-base blocks and managers are left out. The rights converter and the article
 * managers are kept here, so they can be handed over again when the blocks are rebuilt. Blocks are
 * looked up by name at each use instead of being cached.
 */
#include "userbase/persistence/NetBaseUTI.h"

#include "communication/interlocutors/Interlocuteur.h"
#include "database/journalling/NetParametresBase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/parameters/NetDonneeParametresBaseUTI.h"
#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"
#include "userbase/persistence/MigrationBaseUTI.h"
#include "userbase/persistence/NetGroupeUtilisateurs.h"
#include "userbase/persistence/NetServeursUTI.h"
#include "userbase/persistence/NetTablesUTI.h"
#include "userbase/persistence/NetUtilisateur.h"

namespace {

using TInstancierTableUTI = TNetXi* (*)(TNetBase*, int32_t, bool);

// One table of the file: the function that picks and creates its block for the version of the
// data, and the mean article size passed to it.
struct TypeTableFichierUTI {
  TInstancierTableUTI Instancier;
  int32_t TailleMoyenne;
};

// The tables in the order of their blocks, with the mean size of an article.
constexpr TypeTableFichierUTI kTablesFichierUTI[] = {
    {&TInstanciateurProfilServeur::Instancier, 168},
    {&TInstanciateurCompteExpediteur::Instancier, 96},
    {&TInstanciateurFamilleBU::Instancier, 29},
    {&TInstanciateurGroupeUtilisateurs::Instancier, 50},
    {&TInstanciateurModeleServeurDonnees::Instancier, 50},
    {&TInstanciateurNotificationApplicativeUTI::Instancier, 274},
    {&TInstanciateurPaysBU::Instancier, 37},
    {&TInstanciateurRegionBU::Instancier, 15},
    {&TInstanciateurServeurDonnees::Instancier, 260},
    {&TInstanciateurServeurSecondaire::Instancier, 120},
    {&TInstanciateurSousFamilleBU::Instancier, 33},
    {&TInstanciateurUtilisateurServeurDonnees::Instancier, 148},
    {&TInstanciateurVilleBU::Instancier, 31},
    {&TInstanciateurUtilisateur::Instancier, 148},
    {&TInstanciateurAffectationUtilisateur::Instancier, 16},
    {&TInstanciateurCibleNotificationApplicative::Instancier, 110},
    {&TInstanciateurContexteNotificationApplicative::Instancier, 110},
    {&TInstanciateurIdSourceIdentifiant::Instancier, 128},
    {&TInstanciateurInformationsExpediteur::Instancier, 96},
    {&TInstanciateurModeleAffectationUtilisateur::Instancier, 16},
    {&TInstanciateurRelationFamilleBU::Instancier, 17},
    {&TInstanciateurSourceConnexionConnue::Instancier, 20},
};

}  // namespace

TNetBaseUTI::TNetBaseUTI(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                         RefPtr<IPersonnalisationNetBase> APersonnalisation,
                         RefPtr<IInformationApplication> AInformationApplication)
    : TNetBaseTrans(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformationApplication)),
      FBaseUTI(dynamic_cast<TBaseXiUTI*>(ABase)) {}

void TNetBaseUTI::ApresConstruction() {
  TNetBaseTrans::ApresConstruction();
  FIndicateur = 1;
  FProduitsCompatibles = 0;
  SetInterlocuteur(New<TInterlocuteur>(0, nullptr, nullptr, false).get());
}

// A sub-version of 3 gives the format version 8.0.12.3. Nothing is checked here: the mask is kept
// as given and is only read by ProduitCompatible.
void TNetBaseUTI::DefinirProduit(TypeProduitNorvane AProduit, uint8_t ASousVersion, uint32_t AProduitsCompatibles) {
  FVersionFormat = TypeVersion::Create({8, 0, 12, ASousVersion});
  FProduit = AProduit;
  FProduitsCompatibles = AProduitsCompatibles;
}

bool TNetBaseUTI::ProduitCompatible(TypeProduitNorvane AProduit) const {
  const int32_t code = static_cast<int32_t>(AProduit);
  if (AProduit == FProduit) return true;
  // The range test comes before the shift because shifting a 32-bit value by a negative count or
  // by 32 and more is undefined. A product of code 5 is accepted when the mask has 0x20; one of
  // code 40 can only pass by being FProduit itself.
  return code >= 0 && code <= 31 && (FProduitsCompatibles & (1u << code)) != 0;
}

void TNetBaseUTI::SetBaseXi(TBaseXi* ABase) {
  TNetBaseTrans::SetBaseXi(ABase);
  // The typed pointer must follow the inherited one; it becomes null when the new base is not a
  // TBaseXiUTI, which the other methods test before using it.
  FBaseUTI = dynamic_cast<TBaseXiUTI*>(ABase);
}

void TNetBaseUTI::CopierParametresDe(TNetBase* ASource) {
  TNetBaseTrans::CopierParametresDe(ASource);
  // The version is taken from whatever source is given, while the product and its mask exist only
  // in another TNetBaseUTI and are otherwise left as they were.
  FVersionFormat = ASource->GetVersionLogiciel();
  if (auto* source = dynamic_cast<TNetBaseUTI*>(ASource)) {
    FProduit = source->FProduit;
    FProduitsCompatibles = source->FProduitsCompatibles;
  }
}

int32_t TNetBaseUTI::VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) {
  const int32_t reponse = TNetBaseTrans::VerifierVersionFichier(ACode, AVersion, AErreur);
  // An inherited answer of 0 becomes 1 and the others pass through unchanged, so this override
  // does not return 0.
  return reponse == 0 ? 1 : reponse;
}

RefPtr<IResultat> TNetBaseUTI::VerifierApresLecture(IProgression* AProgression) {
  RefPtr<IResultat> resultat = TNetBaseTrans::VerifierApresLecture(AProgression);
  // The version read is passed to the converter after the inherited check, and even when the base
  // is not a user base.
  if (FConvertisseurDroits) FConvertisseurDroits->SetVersionLue(GetVersionLue());
  if (FBaseUTI) {
    const String titre = LoadResString(STitreVerificationBaseUTI);
    AjouterSousResultat(FBaseUTI->ExtraireEchecsArticlesInitiaux(), resultat, titre);
    // De creates an empty queue when no reader noted a step, in which case nothing is added to the
    // result. The steps are only listed here; they stay queued for Appliquer.
    AjouterSousResultat(TMigrationBaseUTI::De(FBaseUTI)->ResultatEnAttente(), resultat, titre);
  }
  return resultat;
}

void TNetBaseUTI::Initialiser() {
  TNetBaseTrans::Initialiser();
  if (!FBaseUTI) return;
  FBaseUTI->ApresVidage();
  FBaseUTI->ExtraireEchecsArticlesInitiaux();
  // The queued steps hold article numbers and names taken from the last read, so they must go when
  // the content they refer to is emptied.
  TMigrationBaseUTI::De(FBaseUTI)->Vider();
}

void TNetBaseUTI::CreerNetDonneesParametres() {
  TNetBaseTrans::CreerNetDonneesParametres();
  if (!FBaseUTI) return;
  // The lambda captures nothing and works from the creation context it receives. Its static_cast
  // is unchecked and relies on the FBaseUTI test above.
  CreerNetDonnee(
      [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
        auto* base = static_cast<TBaseXiUTI*>(c.BaseXi);
        auto* bloc = NewObject<TNetDonneeParametresBaseUTI>(c.NetBase);
        // The policy object wraps the base's own password-entry parameters, so reading or writing
        // this block works on the base itself.
        bloc->AjouterNetParametresBase(
            New<TNetParametresSaisieMotsDePasse>(c.NetBase, base->ParametresSaisieMotsDePasse()));
        return bloc;
      },
      nullptr, TypeVersion());
}

void TNetBaseUTI::CreerNetDonnees() {
  TNetBaseTrans::CreerNetDonnees();
  if (!FBaseUTI) return;
  // The list order fixes the order of the blocks, so an entry moved or inserted changes the file
  // layout. Each function looks at the version of the data itself to choose its block class.
  for (const TypeTableFichierUTI& t : kTablesFichierUTI) t.Instancier(this, t.TailleMoyenne, false);
  CreerNetDonnee(
      [](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
        return NewObject<TNetDonneeNotification>(c.NetBase, c.BaseXi);
      },
      nullptr, TypeVersion());
  // This must follow the creation of the tables, since the converter is handed to the blocks
  // themselves. A table missing from this version of the data gives a null and is skipped.
  if (FConvertisseurDroits)
    for (const char16_t* nom :
         {kNomTableServeurDonnees, kNomTableUtilisateur, kNomTableGroupeUtilisateurs, kNomTableAffectationUtilisateur})
      if (TNetXiBaseUtilisateurs* table = TableUTI(nom)) table->SetConvertisseurDroits(FConvertisseurDroits);
  EnregistrerGestionnaires();
}

// Called after each block creation and by each manager setter, so managers may be set before or
// after the blocks are made. All five are offered each time, and those not set are skipped, so a
// null does not reach the base's registry.
void TNetBaseUTI::EnregistrerGestionnaires() {
  if (!FBaseUTI) return;
  const auto enregistrer = [this](TClassXiCS AClasse, const RefPtr<IGestionnaireArticlesInitiaux>& AGestionnaire) {
    if (AGestionnaire) FBaseUTI->EnregistrerGestionnaireArticlesInitiaux(AClasse, AGestionnaire);
  };
  enregistrer(&typeid(TXiServeurDonnees), FGestionnaireServeursDonnees);
  enregistrer(&typeid(TXiServeurSecondaire), FGestionnaireServeursSecondaires);
  enregistrer(&typeid(TXiUtilisateur), FGestionnaireUtilisateurs);
  enregistrer(&typeid(TXiGroupeUtilisateurs), FGestionnaireGroupes);
  enregistrer(&typeid(TXiAffectationUtilisateur), FGestionnaireAffectations);
}

TNetBase* TNetBaseUTI::NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                                        RefPtr<IPersonnalisationNetBase> APersonnalisation,
                                        RefPtr<IInformationApplication> AInformationApplication) {
  auto* clone =
      NewObject<TNetBaseUTI>(AGenre, ABase, AOptions, std::move(APersonnalisation), std::move(AInformationApplication));
  clone->DefinirProduit(FProduit,
                        FVersionFormat.NombreNumeros() == 4 ? static_cast<uint8_t>(FVersionFormat.Numeros[3]) : 0,
                        FProduitsCompatibles);
  return clone;
}

// Unlike the manager setters, this only stores the converter. The tables receive it in
// CreerNetDonnees, so it has to be set before the blocks are created.
void TNetBaseUTI::SetConvertisseurDroits(RefPtr<IConvertisseurDroitsUTI> AConvertisseur) {
  FConvertisseurDroits = std::move(AConvertisseur);
}

// The manager is kept for later block creations and also registered at once when the base is a
// user base. The four setters below work the same way.
void TNetBaseUTI::SetGestionnaireServeursDonnees(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGestionnaireServeursDonnees = std::move(AGestionnaire);
  EnregistrerGestionnaires();
}

void TNetBaseUTI::SetGestionnaireServeursSecondaires(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGestionnaireServeursSecondaires = std::move(AGestionnaire);
  EnregistrerGestionnaires();
}

void TNetBaseUTI::SetGestionnaireUtilisateurs(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGestionnaireUtilisateurs = std::move(AGestionnaire);
  EnregistrerGestionnaires();
}

void TNetBaseUTI::SetGestionnaireGroupes(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGestionnaireGroupes = std::move(AGestionnaire);
  EnregistrerGestionnaires();
}

void TNetBaseUTI::SetGestionnaireAffectations(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGestionnaireAffectations = std::move(AGestionnaire);
  EnregistrerGestionnaires();
}

TNetDonneeParametresBaseUTI* TNetBaseUTI::BlocParametres() {
  return dynamic_cast<TNetDonneeParametresBaseUTI*>(GetNetDonnee(u"PARAMBASE"));
}

// Answers null when the block or the policy in it is absent, which callers have to test.
TNetParametresSaisieMotsDePasse* TNetBaseUTI::NetParametresSaisie() {
  TNetDonneeParametresBaseUTI* bloc = BlocParametres();
  return bloc ? dynamic_cast<TNetParametresSaisieMotsDePasse*>(
                    bloc->Dictionnaire().GetParametre(kNomParametresSaisieMotsDePasse))
              : nullptr;
}

std::vector<TNetXiBaseUtilisateurs*> TNetBaseUTI::TablesUTI() {
  std::vector<TNetXiBaseUtilisateurs*> tables;
  // The cast keeps the user-base tables and drops other kinds of block, without changing the
  // order.
  for (TNetXi* t : GetNetXi())
    if (auto* u = dynamic_cast<TNetXiBaseUtilisateurs*>(t)) tables.push_back(u);
  return tables;
}

// Null means either that no block has this name or that the block is not a user-base table.
TNetXiBaseUtilisateurs* TNetBaseUTI::TableUTI(const String& ANom) {
  return dynamic_cast<TNetXiBaseUtilisateurs*>(GetNetDonnee(ANom));
}

void TNetBaseUTI::EcrireEtatsServeurs(IFormatter* AFormateur) {
  for (const char16_t* nom : {kNomTableServeurDonnees, kNomTableServeurSecondaire}) {
    if (TNetXiBaseUtilisateurs* table = TableUTI(nom)) {
      table->EcrireDonneesAnnexes(AFormateur);
    } else {
      // A missing table is replaced by the marker and a zero, so the data still holds two sections
      // in a fixed order.
      AFormateur->EcrireInteger(kMarqueurDonneesAnnexes);
      AFormateur->EcrireInteger(0);
    }
  }
}

void TNetBaseUTI::LireEtatsServeurs(IFormatter* AFormateur) {
  for (const char16_t* nom : {kNomTableServeurDonnees, kNomTableServeurSecondaire}) {
    TNetXiBaseUtilisateurs* table = TableUTI(nom);
    // Without its table a section cannot be consumed, and what follows would be read from the
    // wrong position, so the read stops. States already read for the first table stay applied.
    if (!table) throw Exception(SDecalageAnnexe);
    table->LireDonneesAnnexes(AFormateur);
  }
}
