#include "database/basefiles/NetBase.h"

#include <algorithm>

#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "database/bases/SessionDeTravail.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "database/commands/NetFormatter.h"
#include "database/persistence/ConvertisseursLecture.h"
#include "database/persistence/NetXi.h"
#include "foundation/system/NVFile.h"

int32_t GenreAccesModeOuverture(TypeModeOuvertureFichier AMode) {
  switch (AMode) {
    case GOF_LectureSeule: return 1;
    case GOF_LectureSeuleExclusive: return 0;
    case GOF_LectureEcritureExclusive: return 3;
    default: return 2;
  }
}

namespace {

// The services of the in-memory base: the proxies of the interlocutor it is published on.
class TFournisseurServicesInterlocuteur
    : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
  NV_CLASSE(TFournisseurServicesInterlocuteur, TObjetInterfacable);

 public:
  explicit TFournisseurServicesInterlocuteur(RefPtr<IInterlocuteur> AInterlocuteur)
      : TAvecInterfaces(true), FInterlocuteur(std::move(AInterlocuteur)) {}
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID&, int64_t) override {
    return FInterlocuteur->GetListeProxies();
  }

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace

TNetBase::TNetBase(int32_t AGenre, TBaseXi* ABase, int32_t AOptions, RefPtr<IPersonnalisationNetBase> APersonnalisation,
                   RefPtr<IInformationApplication> AInformationApplication)
    : TAvecInterfaces(false),
      FInformationApplication(std::move(AInformationApplication)),
      FOptions(AOptions),
      FBaseXi(ABase),
      FPersonnalisationConstruction(std::move(APersonnalisation)),
      FGenreCopieDistante(AGenre) {}

TNetBase::~TNetBase() {
  try {
    Demanteler();
  } catch (...) {
    // A destructor lets nothing out; Liberer runs the sequence where it may raise.
  }
}

void TNetBase::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  FEvenements = std::make_unique<TGestionnaireInvocateursMultiples>(geiPoursuivre);
  RefPtr<IPersonnalisationNetBase> personnalisation = std::move(FPersonnalisationConstruction);
  if (!(FOptions & kOptionSansPersonnalisation)) FPersonnalisation = personnalisation;
  if (personnalisation) FListeFormatterClass = personnalisation->CreerListeFormatterClass();
  TBaseXi* base = FBaseXi;
  FBaseXi = nullptr;
  if (base) FChiffreurBase = base->GetChiffreurBase();
  SetBaseXi(base);
  if (personnalisation) {
    FContexteSerialisation = personnalisation->CreerContexteSerialisation(this);
    FFichier = personnalisation->CreerFichier(this);
    if (FFichier) {
      RefPtr<IObservateurEcritureFichierNetBase> observateur = personnalisation->CreerObservateurEcriture();
      FFichier->SetObservateurEcriture(observateur.get());
    }
    // Commands need a class that writes them.
    if (FListeFormatterClass && FListeFormatterClass->FormatterClassCourante())
      FLectureEcritureCommandes =
          std::make_unique<TLectureEcritureCommandesModifications>(FListeFormatterClass, FContexteSerialisation);
    FSessionDeTravail = personnalisation->CreerSessionDeTravail(FEvenements.get(), this, this);
  }
  FDernierModeOuverture = GOF_Aucun;
  FConversionForceeAutorisee = false;
  FFiltre = New<TFiltreCiblesCommandesModification>(this)->InterfaceDeBase();
}

void TNetBase::Liberer() {
  Demanteler();
  Free();
}

void TNetBase::Demanteler() {
  if (FDemantelee) return;
  FDemantelee = true;
  try {
    if (FPersonnalisation) FPersonnalisation->SurFermetureBase(this, false);
  } catch (...) {
    // Whatever happened, the base goes.
  }
  FSessionDeTravail = nullptr;
  FConvertisseurs.reset();
  FControleursPostLecture.clear();
  FControleursPreEcriture.clear();
  FLectureEcritureCommandes.reset();
  try {
    ViderNetDonnees();
  } catch (...) {
  }
  FVerification = nullptr;
  if (FEvenements) Signaler(evt_DestructionBase);
  SetBaseXi(nullptr);
  SetInterlocuteur(nullptr);
  SetInterlocuteurPublication(nullptr);
  FFormateurLecture = nullptr;
  FFichier = nullptr;
  FContexteSerialisation = nullptr;
  FPersonnalisation = nullptr;
  FListeFormatterClass = nullptr;
  FObservateurDiffusion = nullptr;
  FFiltre = nullptr;
  FEvenements.reset();
}

// ---------------------------------------------------------------------------
// States

TypeVersion TNetBase::GetVersionLogiciel() {
  return FInformationApplication ? FInformationApplication->GetVersion() : TypeVersion();
}

void TNetBase::InclureEtat(int32_t AEtat) {
  if (AEtat < 0 || AEtat > 31) {
    for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) table->SurInclusionEtat(AEtat);
    return;
  }
  if (EtatInclus(AEtat)) return;
  for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) table->SurInclusionEtat(AEtat);
  FEtats |= 1u << AEtat;
  if (AEtat == kEtatNetBaseEnvoiPartiel && FFichier)
    if (RefPtr<INetEnvoiPartiel> envoi = QueryRef<INetEnvoiPartiel>(FFichier)) envoi->SetEnvoiPartiel(true);
}

bool TNetBase::ExclureEtat(int32_t AEtat) {
  if (AEtat < 0 || AEtat > 31 || !EtatInclus(AEtat)) return false;
  FEtats &= ~(1u << AEtat);
  bool reponse = true;
  for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) reponse = table->SurExclusionEtat(AEtat);
  if (AEtat == kEtatNetBaseEnvoiPartiel && FFichier)
    if (RefPtr<INetEnvoiPartiel> envoi = QueryRef<INetEnvoiPartiel>(FFichier)) envoi->SetEnvoiPartiel(false);
  return reponse;
}

bool TNetBase::AvecArticlesInitiauxTablesAbsentes() {
  if (EtatInclus(17)) return true;
  return EnLectureFluxPartielle() && !EtatInclus(16) && !EtatInclus(18);
}

void TNetBase::DefinirBitEntete(int32_t ABit, bool AValeur) {
  if (AValeur)
    FFlagsEntete |= 1u << ABit;
  else
    FFlagsEntete &= ~(1u << ABit);
}

void TNetBase::VerifierRetrogradation() {
  if (!GetIndicateurEntete0() && !GetIndicateurEntete1()) throw Exception(SRetrogradationImpossible);
}

bool TNetBase::SansProductionCommandes() {
  return FGenreCopieDistante != 0 && !EtatInclus(kEtatNetBaseProductionCommandes);
}

// ---------------------------------------------------------------------------
// IControleBase

void TNetBase::AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                                      INotifiantCommandesModifications*) {
  FAvecEcrivainDirect = AEcrivain != nullptr;
}

void TNetBase::SetDiffusionCommandes(bool AValeur, int32_t AValeur1, int32_t AValeur2) {
  if (AValeur == FDiffusionCommandes) return;
  FDiffusionCommandes = AValeur;
  if (AValeur && FObservateurDiffusion) FObservateurDiffusion->SurDiffusionCommandes(this, AValeur1, AValeur2);
}

// ---------------------------------------------------------------------------
// Base, publication and interlocutors

void TNetBase::SetBaseXi(TBaseXi* ABase) {
  if (FBaseXi && FBaseXi != ABase) TSetupBaseXi::AffecterFournisseurServices(*FBaseXi, nullptr, 0);
  FBaseXi = ABase;
  PublierBase();
}

void TNetBase::PublierBase() {
  if (!FBaseXi || (FOptions & kOptionSansPersonnalisation)) return;
  FInterlocuteurPublie =
      !FInterlocuteurPublication || FSuspensionsPublication != 0 ? FInterlocuteur : FInterlocuteurPublication;
  TSetupBaseXi::AffecterFournisseurServices(
      *FBaseXi, FInterlocuteurPublie ? New<TFournisseurServicesInterlocuteur>(FInterlocuteurPublie) : nullptr, 0);
}

void TNetBase::DebutSimulation() {
  ++FSuspensionsPublication;
  PublierBase();
}

void TNetBase::FinSimulation() {
  if (FSuspensionsPublication > 0) --FSuspensionsPublication;
  PublierBase();
}

void TNetBase::AbonnerFiltre(IInterlocuteur* AInterlocuteur, bool AAbonner) {
  if (!AInterlocuteur || !FFiltre) return;
  RefPtr<TObjInvocateurMultipleInterface> abonnes = AInterlocuteur->GetAbonnes();
  if (!abonnes) return;
  if (AAbonner)
    abonnes->Abonner(FFiltre, true);
  else
    abonnes->Desabonner(FFiltre);
}

void TNetBase::SetInterlocuteur(IInterlocuteur* AInterlocuteur) {
  if (AInterlocuteur == FInterlocuteur.get()) return;
  if (FInterlocuteur) {
    FInterlocuteur->Activer(false);
    AbonnerFiltre(FInterlocuteur.get(), false);
  }
  FInterlocuteur = AInterlocuteur;
  AbonnerFiltre(AInterlocuteur, true);
  PublierBase();
}

void TNetBase::SetInterlocuteurPublication(IInterlocuteur* AInterlocuteur) {
  if (AInterlocuteur == FInterlocuteurPublication.get()) return;
  FInterlocuteurPublication = AInterlocuteur;
  PublierBase();
}

// ---------------------------------------------------------------------------
// Naming and identifier

bool TNetBase::SetNomBase(const String& ANom, bool ASansFichier) {
  const String ancien = FNomBase;
  const String etendu = ANom.empty() ? String() : TFile::ExpandName(ANom);
  if (ASansFichier || !FFichier) {
    FNomBase = etendu;
  } else {
    const String nomFichier = FFichier->GetNomFichier();
    if (RefPtr<IResultat> r = FFichier->SetNomFichier(etendu, false); r && r->EstErreur()) {
      // The file keeps the name it had, folder included.
      FFichier->SetNomFichier(nomFichier, false);
      return false;
    }
    FNomBase = FFichier->GetNomFichier();
  }
  if (FNomBase != ancien) Signaler(evt_NomBaseChange);
  return true;
}

String TNetBase::GetIdentifiantBase() { return EtatInclus(kEtatNetBaseEcritureFlux) ? String() : FIdentifiantBase; }

void TNetBase::SetIdentifiantBase(const String& AIdentifiant) {
  FIdentifiantBase = AIdentifiant;
  if (FBaseXi) TSetupBaseXi::AffecterNomBase(*FBaseXi, AIdentifiant);
}

void TNetBase::NouvelIdentifiantBase() {
  SetIdentifiantBase(GUIDToString(NewGUID()));
  Signaler(evt_ChangementIdentifiantBase);
}

// ---------------------------------------------------------------------------
// Versions and blocks

void TNetBase::SetVersion(const TypeVersion& AVersion, bool ALecture) {
  if (ALecture && !EnLectureFluxPartielle() && !AVersion.EstVide() && AVersion != FVersion) {
    FConvertisseurs = std::make_unique<TDictionnaireConvertisseurs>();
    for (TNetXi* table : FNetXi) table->SetConvertisseurs(FConvertisseurs.get());
  }
  const auto retenir = [&] {
    FVersion = AVersion;
    if (ALecture) {
      FVersionLue = AVersion;
      FVersionDerniereEcriture = AVersion;
    }
  };
  if (TypeVersion::Create(FVersion, 3) == TypeVersion::Create(AVersion, 3)) {
    retenir();
    return;
  }
  if (!FVersion.EstVide() && FVersion < TypeVersion::Create(AVersion, 2) && !(FOptions & kOptionIdentifiantConserve))
    NouvelIdentifiantBase();
  retenir();
  ReinitialiserNetDonnees();
}

void TNetBase::ReinitialiserNetDonnees() {
  ViderNetDonnees();
  if (!FVersion.EstVide()) {
    CreerNetDonnees();
  } else {
    FVersionLue = TypeVersion();
    FVersionDerniereEcriture = TypeVersion();
  }
}

TCustomNetDonnee* TNetBase::CreerNetDonnee(const TClasseNetDonnee& AClasse, TClassXiCS ATableClasse,
                                           const TypeVersion& AVersionMinimale) {
  TXiClientServeur_* table = FBaseXi && ATableClasse ? FBaseXi->TableDeClasse(ATableClasse) : nullptr;
  if (AClasse && FVersion >= AVersionMinimale) {
    TypeCreationNetDonnee creation;
    creation.NetBase = this;
    creation.BaseXi = FBaseXi;
    creation.Table = table;
    creation.Session = FSessionDeTravail.get();
    creation.VersionMinimale = AVersionMinimale;
    creation.Chiffreur = FChiffreurBase;
    TCustomNetDonnee* donnee = AClasse(creation);
    if (!donnee) return nullptr;
    if (auto* netXi = dynamic_cast<TNetXi*>(donnee)) netXi->SetConvertisseurs(FConvertisseurs.get());
    EnregistrerNetDonnee(donnee);
    return donnee;
  }
  if (table) table->SetPersistance(New<TPersistanceBidonPourIdentsAuto>(table));
  return nullptr;
}

void TNetBase::LibererNetDonnee(TCustomNetDonnee* ADonnee) {
  if (auto* netXi = dynamic_cast<TNetXi*>(ADonnee)) {
    std::erase(FNetXi, netXi);
    netXi->DetacherDeLaTable();
  }
  ADonnee->Free();
}

void TNetBase::EnregistrerNetDonnee(TCustomNetDonnee* ADonnee) {
  if (!ADonnee) return;
  auto it = FRegistre.find(ADonnee->NomDonnee());
  if (it != FRegistre.end() && it->second != ADonnee) {
    TCustomNetDonnee* ancienne = it->second;
    FRegistre.erase(it);
    LibererNetDonnee(ancienne);
  }
  FRegistre[ADonnee->NomDonnee()] = ADonnee;
  if (auto* netXi = dynamic_cast<TNetXi*>(ADonnee))
    if (std::find(FNetXi.begin(), FNetXi.end(), netXi) == FNetXi.end()) FNetXi.push_back(netXi);
  if (FFichier) FFichier->AjouterNetDonnee(ADonnee);
}

TCustomNetDonnee* TNetBase::GetNetDonnee(const String& ANom) {
  String nom = ANom;
  if (FFormateurLecture)
    if (RefPtr<INetTranslateurNomNetDonnee> t = QueryRef<INetTranslateurNomNetDonnee>(FFormateurLecture))
      nom = t->TraduireNomNetDonnee(ANom);
  auto it = FRegistre.find(nom);
  return it == FRegistre.end() ? nullptr : it->second;
}

void TNetBase::ViderNetDonnees() {
  FNetXi.clear();
  std::map<String, TCustomNetDonnee*, std::less<>> registre;
  registre.swap(FRegistre);
  for (auto& [nom, donnee] : registre) LibererNetDonnee(donnee);
}

void TNetBase::SetFormateurLecture(INetFormatter* AFormateur) { FFormateurLecture = AFormateur; }

// ---------------------------------------------------------------------------
// Closing

void TNetBase::Fermer(bool AEnregistrerParametres, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                      uint8_t AGenreClient, IProgression* AProgression) {
  if (AEnregistrerParametres && AvecParametresUtilisateurs(false)) {
    try {
      EnregistrerParametresUtilisateurs(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
    } catch (...) {
      // The base closes whatever became of its user parameters.
    }
  }
  FermerBase();
}

void TNetBase::FermerBase() {
  Signaler(evt_AvantFermetureBase);
  SurFermeture(0, 0);
  Signaler(evt_ApresFermetureBase);
  if (FBaseXi) FBaseXi->ViderTables();
}

void TNetBase::SurFermeture(int32_t AValeur1, int32_t AValeur2) {
  if (FPersonnalisation) {
    FPersonnalisation->SurFinUtilisation(this, AValeur1, AValeur2);
    FPersonnalisation->SurFermetureBase(this, false);
  }
  ExclureEtat(kEtatNetBaseChargee);
  if (FBaseXi) FBaseXi->SignalerChargement(0);
  Signaler(evt_ChargementBaseChange);
  SetNomBase(String(), true);
}

void TNetBase::Initialiser() {
  if (!FPersonnalisation) throw Exception(SPersonnalisationAbsente);
  if (FBaseXi) FBaseXi->ReinitialiserReferencesTables();
  FPersonnalisation->SurAvantFermeture(this);
  if (FBaseXi) {
    TPublisherBaseXi* publisher = FBaseXi->Publisher();
    publisher->InhiberEvenementsBase();
    try {
      FBaseXi->ViderTables();
    } catch (...) {
      publisher->DesinhiberEvenementsBase();
      throw;
    }
    publisher->DesinhiberEvenementsBase();
  }
  if (!EtatInclus(kEtatNetBaseRelectureReparation)) {
    FPersonnalisation->SurFermetureBase(this, false);
    FPersonnalisation->DetacherBase(this, 0, 0);
    Signaler(evt_GestionProxiesSurOuvertureBase);
  }
}

void TNetBase::ExecuterControleursPostLecture() {
  const std::vector<RefPtr<IControleurPostLecture>> controleurs = FControleursPostLecture;
  for (const RefPtr<IControleurPostLecture>& c : controleurs) c->Controler(this);
}

void TNetBase::AjouterControleurPostLecture(IControleurPostLecture* AControleur) {
  if (AControleur) FControleursPostLecture.emplace_back(AControleur);
}

void TNetBase::AjouterControleurPreEcriture(IControleurPreEcriture* AControleur) {
  if (AControleur) FControleursPreEcriture.emplace_back(AControleur);
}

void TNetBase::CreerRapportVerification() {
  if (!FPersonnalisation) return;
  if (RefPtr<IVerificationFinLecture> verification = FPersonnalisation->FournirRapportVerification(FBaseXi))
    FVerification = verification;
}

// ---------------------------------------------------------------------------
// Commands and updates

void TNetBase::VerrouillerModifications() {
  if (FLectureEcritureCommandes) FLectureEcritureCommandes->VerrouillerMAJ();
  if (FPersonnalisation) FPersonnalisation->SurVerrouillageMAJ(this);
}

void TNetBase::DeverrouillerModifications() {
  if (FLectureEcritureCommandes) FLectureEcritureCommandes->DeverrouillerMAJ(FEvenements.get());
}

// ---------------------------------------------------------------------------
// Targets of command notifications

bool TNetBase::ChercherCible(const GUID& AId, int32_t& APosition) {
  auto it = std::lower_bound(FCibles.begin(), FCibles.end(), AId);
  APosition = static_cast<int32_t>(it - FCibles.begin());
  return it != FCibles.end() && *it == AId;
}

bool TNetBase::CibleAutorisee(const GUID& AId) {
  int32_t position = 0;
  return ChercherCible(AId, position);
}

void TNetBase::SupprimerCible(const GUID& AId) {
  int32_t position = 0;
  if (ChercherCible(AId, position)) FCibles.erase(FCibles.begin() + position);
}

void TNetBase::AjouterCible(const GUID& AId) {
  int32_t position = 0;
  if (!ChercherCible(AId, position)) FCibles.insert(FCibles.begin() + position, AId);
}

// ---------------------------------------------------------------------------
// What the file and its formatter read and write

TypeProduitNorvane TNetBase::GetProduit() {
  return FInformationApplication ? FInformationApplication->GetProduit() : PNV_NONASSIGNE;
}

TypeGenreApplicationNorvane TNetBase::GetGenreApplication() {
  return FInformationApplication ? FInformationApplication->GetGenreApplication() : GANV_Indefini;
}

TypePaysDistribution TNetBase::GetPaysDistribution() {
  return FInformationApplication ? FInformationApplication->GetPaysDistribution() : FRANCE;
}

RefPtr<IGestionSecretChiffrementSymetrique> TNetBase::GetGestionSecret() {
  return FChiffreurBase ? FChiffreurBase->GetGestionSecret() : nullptr;
}

void TNetBase::SetGestionSecret(IGestionSecretChiffrementSymetrique* AGestion) {
  if (FChiffreurBase) FChiffreurBase->SetGestionSecret(AGestion);
}

// ---------------------------------------------------------------------------
// Events

RefPtr<TObjInvocateurMultiplePtrMethode<void(TNetBase*, TypeEvenementNetBase)>>
TNetBase::GetInvocateurEvenementNetBase() {
  return FEvenements->GetInvocateur<void(TNetBase*, TypeEvenementNetBase)>();
}

void TNetBase::Signaler(TypeEvenementNetBase AEvenement) {
  if (!FEvenements) return;
  GetInvocateurEvenementNetBase()->Diffuser(this, AEvenement);
}
