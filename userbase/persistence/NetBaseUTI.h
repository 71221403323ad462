// The user-base file: the transactional persistent base of a user base
// (`TBaseXiUTI`) whose blocks are, in this order, "PARAMBASE" (the
// password-entry policy "PSM"), the 22 persistent tables of the user base
// (those the data's version has) and "NOTIFICATIONS". It declares the
// user-base format version 8.0.12.n and the product whose files it accepts,
// keeps the initial-article managers of five tables, and writes and reads the
// block of the servers' run-time states.
//
// After a read, its result also tells the initial articles whose remote
// creation failed and the conversions that wait for an explicit migration
// (MigrationBaseUTI.h): a read changes nothing on the controller.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/Type_ProduitNorvane.h"
#include "database/journalling/NetBaseTrans.h"
#include "userbase/persistence/NetXiBaseUtilisateurs.h"

class TBaseXiUTI;
class TNetDonneeParametresBaseUTI;
class TNetParametresSaisieMotsDePasse;
struct IGestionnaireArticlesInitiaux;

NV_RESOURCESTRING(STitreVerificationBaseUTI, u"Vérification de la base utilisateurs");

class TNetBaseUTI : public TNetBaseTrans {
  NV_CLASSE(TNetBaseUTI, TNetBaseTrans);

 public:
  TNetBaseUTI(int32_t AGenre, TBaseXi* ABase, int32_t AOptions, RefPtr<IPersonnalisationNetBase> APersonnalisation,
              RefPtr<IInformationApplication> AInformationApplication);
  // The base's own peer (no channel), then the base published on it.
  void ApresConstruction() override;

  // ---- Product and version

  // Version 8.0.12.<sous-version>, the product and the other products whose files are accepted (bit n: code n).
  void DefinirProduit(TypeProduitNorvane AProduit, uint8_t ASousVersion, uint32_t AProduitsCompatibles);
  // The product itself, or a code up to 31 whose bit is set.
  bool ProduitCompatible(TypeProduitNorvane AProduit) const;
  TypeProduitNorvane Produit() const { return FProduit; }
  uint32_t ProduitsCompatibles() const { return FProduitsCompatibles; }
  const TypeVersion& VersionFormat() const { return FVersionFormat; }
  uint8_t Indicateur() const { return FIndicateur; }

  // ---- TNetBase

  TypeVersion GetVersionLogiciel() override { return FVersionFormat; }
  void SetBaseXi(TBaseXi* ABase) override;
  void CopierParametresDe(TNetBase* ASource) override;
  // A user-base file is refused here only for a newer version.
  int32_t VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) override;
  RefPtr<IResultat> VerifierApresLecture(IProgression* AProgression) override;
  void CreerNetDonnees() override;
  void CreerNetDonneesParametres() override;
  // The base emptied, then the policy at its defaults and the migration of the last read forgotten.
  void Initialiser() override;
  TNetBase* NouvelleInstance(int32_t AGenre, TBaseXi* ABase, int32_t AOptions,
                             RefPtr<IPersonnalisationNetBase> APersonnalisation,
                             RefPtr<IInformationApplication> AInformationApplication) override;

  // ---- The servers' run-time states: the annex blocks of the data servers, then of the secondary servers

  void EcrireEtatsServeurs(IFormatter* AFormateur);
  void LireEtatsServeurs(IFormatter* AFormateur);

  // ---- Hooks and managers

  const RefPtr<IConvertisseurDroitsUTI>& ConvertisseurDroits() const { return FConvertisseurDroits; }
  void SetConvertisseurDroits(RefPtr<IConvertisseurDroitsUTI> AConvertisseur);
  void SetGestionnaireServeursDonnees(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireServeursSecondaires(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireUtilisateurs(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireGroupes(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireAffectations(RefPtr<IGestionnaireArticlesInitiaux> AGestionnaire);

  // ---- Content

  TBaseXiUTI* BaseUTI() const { return FBaseUTI; }
  // Found by name each time: the blocks are made again whenever the data's version changes.
  TNetDonneeParametresBaseUTI* BlocParametres();
  TNetParametresSaisieMotsDePasse* NetParametresSaisie();
  // The persistent tables, in the order of their blocks.
  std::vector<TNetXiBaseUtilisateurs*> TablesUTI();
  TNetXiBaseUtilisateurs* TableUTI(const String& ANom);

 private:
  void EnregistrerGestionnaires();

  TBaseXiUTI* FBaseUTI = nullptr;
  RefPtr<IConvertisseurDroitsUTI> FConvertisseurDroits;
  TypeVersion FVersionFormat;
  TypeProduitNorvane FProduit = PNV_NONASSIGNE;
  uint32_t FProduitsCompatibles = 0;
  RefPtr<IGestionnaireArticlesInitiaux> FGestionnaireServeursDonnees;
  RefPtr<IGestionnaireArticlesInitiaux> FGestionnaireServeursSecondaires;
  RefPtr<IGestionnaireArticlesInitiaux> FGestionnaireUtilisateurs;
  RefPtr<IGestionnaireArticlesInitiaux> FGestionnaireGroupes;
  RefPtr<IGestionnaireArticlesInitiaux> FGestionnaireAffectations;
  uint8_t FIndicateur = 0;
};
