/*
 * Drives the whole life of a base: opening, reading, creating, saving, copying and closing it,
 * between an in-memory base, a file object and the personalisation that builds and customises
 * both. A version determines which data blocks exist, so SetVersion rebuilds the registry before a
 * read and again once the content has reached the software's version. File opening checks the
 * header, opens the file, empties the tables and reads through LireBase, then may restart for a
 * repair or a backup recovery. Numbered states, kept as bits in FEtats, tell blocks and hooks
 * which operation is running, and must be taken out on failure paths too. Outcomes travel as
 * IResultat trees, null when there is nothing to report, and as exceptions carrying such a tree.
 */
#include "database/basefiles/NetBase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "database/basefiles/GestionnaireFluxPersonnalisationsUtilisateur.h"
#include "database/bases/SessionDeTravail.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "database/commands/NetFormatter.h"
#include "database/persistence/ConvertisseursLecture.h"
#include "database/persistence/NetXi.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/commands/NetFormatter.h"
#include "foundation/system/DisqueVolumeInformations.h"
#include "foundation/system/I_Progression.h"
#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

// Values other than the three named ones share the answer 2. EnregistrerSous relies on that for
// its copy: GOF_LectureEcriture has no case of its own and yields 2.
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
  // Both arguments are ignored: whatever service is asked for, the answer is the interlocutor's
  // own proxy list. The pointer returned is the one the interlocutor hands out, and FInterlocuteur
  // keeps that interlocutor referenced as long as this provider lives.
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID&, int64_t) override {
    return FInterlocuteur->GetListeProxies();
  }

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace

// Stores its arguments and does no more. The base and the personalisation are parked in fields
// until ApresConstruction, where the object is complete and can be passed as "this" to the
// factories.
TNetBase::TNetBase(int32_t AGenre, TBaseXi* ABase, int32_t AOptions, RefPtr<IPersonnalisationNetBase> APersonnalisation,
                   RefPtr<IInformationApplication> AInformationApplication)
    : TAvecInterfaces(false),
      FInformationApplication(std::move(AInformationApplication)),
      FOptions(AOptions),
      FBaseXi(ABase),
      FPersonnalisationConstruction(std::move(APersonnalisation)),
      FGenreCopieDistante(AGenre) {}

// By the time this body runs, destructors of derived classes have already finished. Liberer is
// therefore the normal way out, since it dismantles a complete object; after it, the call here
// finds FDemantelee set and returns at once.
TNetBase::~TNetBase() {
  try {
    Demanteler();
  } catch (...) {
    // A destructor lets nothing out; Liberer runs the sequence where it may raise.
  }
}

// The order matters. The event dispatcher comes first, because Signaler does nothing without it;
// the formatter list and encryptor precede the objects built from them; the serialisation context
// exists before the command reader that receives it; the session comes last among the
// personalisation's products because it is given the dispatcher.
void TNetBase::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  FEvenements = std::make_unique<TGestionnaireInvocateursMultiples>(geiPoursuivre);
  RefPtr<IPersonnalisationNetBase> personnalisation = std::move(FPersonnalisationConstruction);
  // With kOptionSansPersonnalisation the personalisation still builds the file, context and
  // session below, but is not kept. Such an instance, a clone for example, therefore makes no
  // opening or closing callbacks and cannot pass Initialiser.
  if (!(FOptions & kOptionSansPersonnalisation)) FPersonnalisation = personnalisation;
  if (personnalisation) FListeFormatterClass = personnalisation->CreerListeFormatterClass();
  // The constructor parked the base in FBaseXi without publishing it. Taking it out and passing it
  // through SetBaseXi makes the first attachment follow the same path as later ones, with no
  // previous base to withdraw.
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
  // Created before an interlocutor can be usefully set: AbonnerFiltre returns without subscribing
  // while FFiltre is null.
  FFiltre = New<TFiltreCiblesCommandesModification>(this)->InterfaceDeBase();
  FFluxUtilisateurs = std::make_unique<TGestionnaireFluxPersonnalisationsUtilisateur>();
}

// Dismantles first, while the object is whole, then releases it. The pointer must not be used
// after this call.
void TNetBase::Liberer() {
  Demanteler();
  Free();
}

// The flag is raised before the work, so a second call, or a call made by a callback during the
// sequence, does nothing. What follows goes from dependants to what they depend on: blocks before
// the base, interlocutors before the filter, and the event dispatcher last.
void TNetBase::Demanteler() {
  if (FDemantelee) return;
  FDemantelee = true;
  try {
    if (FPersonnalisation) FPersonnalisation->SurFermetureBase(this, false);
  } catch (...) {
    // Whatever happened, the base goes.
  }
  FSessionDeTravail = nullptr;
  FSourceClone = nullptr;
  FConvertisseurs.reset();
  FControleursPostLecture.clear();
  FControleursPreEcriture.clear();
  FLectureEcritureCommandes.reset();
  // The blocks go while the in-memory base is still attached, because LibererNetDonnee detaches
  // each table block from its table.
  try {
    ViderNetDonnees();
  } catch (...) {
  }
  FVerification = nullptr;
  // Listeners are told while the base, the file and the interlocutors are still in place; from the
  // next lines on there is less and less to consult.
  if (FEvenements) Signaler(evt_DestructionBase);
  // Passing null withdraws the services provider from the in-memory base. The base itself is not
  // freed here.
  SetBaseXi(nullptr);
  // Must come before FFiltre is released further down, since leaving an interlocutor unsubscribes
  // that filter from it.
  SetInterlocuteur(nullptr);
  SetInterlocuteurPublication(nullptr);
  FFormateurLecture = nullptr;
  FFichier = nullptr;
  FContexteSerialisation = nullptr;
  FPersonnalisation = nullptr;
  FListeFormatterClass = nullptr;
  FObservateurDiffusion = nullptr;
  FObservateurOuverture = nullptr;
  FRecuperationBackup = nullptr;
  FObservateurResultat = nullptr;
  FFiltre = nullptr;
  FEvenements.reset();
}

// ---------------------------------------------------------------------------
// States

TypeVersion TNetBase::GetVersionLogiciel() {
  return FInformationApplication ? FInformationApplication->GetVersion() : TypeVersion();
}

// States 0 to 31 are bits of FEtats: state 17 is 1u << 17. A number outside that range cannot be
// stored, so it is passed to the tables as a plain message, without memory, each time it is
// included. Including a state already in has no effect, which also means that inclusions do not
// nest: one exclusion undoes several inclusions.
void TNetBase::InclureEtat(int32_t AEtat) {
  if (AEtat < 0 || AEtat > 31) {
    for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) table->SurInclusionEtat(AEtat);
    return;
  }
  if (EtatInclus(AEtat)) return;
  // Tables react before the bit is set, so EtatInclus still answers false for this state during
  // their reaction. The loop runs on a copy of the list, since a reaction that adds or removes a
  // table would otherwise invalidate the iteration.
  for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) table->SurInclusionEtat(AEtat);
  FEtats |= 1u << AEtat;
  if (AEtat == kEtatNetBaseEnvoiPartiel && FFichier)
    if (RefPtr<INetEnvoiPartiel> envoi = QueryRef<INetEnvoiPartiel>(FFichier)) envoi->SetEnvoiPartiel(true);
}

// Mirror of InclureEtat with the opposite timing: the bit is cleared first, so tables reacting to
// the exclusion already see the state as gone. False comes back at once, with no table notified,
// when the state was not in; cleanup code can thus call this without testing first.
bool TNetBase::ExclureEtat(int32_t AEtat) {
  if (AEtat < 0 || AEtat > 31 || !EtatInclus(AEtat)) return false;
  FEtats &= ~(1u << AEtat);
  bool reponse = true;
  for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) reponse = table->SurExclusionEtat(AEtat);
  if (AEtat == kEtatNetBaseEnvoiPartiel && FFichier)
    if (RefPtr<INetEnvoiPartiel> envoi = QueryRef<INetEnvoiPartiel>(FFichier)) envoi->SetEnvoiPartiel(false);
  return reponse;
}

// State 17 wins over everything else. Without it, the answer is yes just for a partial stream read
// with neither 16 nor 18 in. ReparerParRechargement plays on this: its first pass includes 17 and
// gets yes, its second includes 18 instead and gets no.
bool TNetBase::AvecArticlesInitiauxTablesAbsentes() {
  if (EtatInclus(17)) return true;
  return EnLectureFluxPartielle() && !EtatInclus(16) && !EtatInclus(18);
}

// Changes one bit and keeps the others: with flags 5, setting bit 1 gives 7, and clearing bit 0
// from there gives 6. The flags go back to 0 at the start of a file read and are copied to a
// clone.
void TNetBase::DefinirBitEntete(int32_t ABit, bool AValeur) {
  if (AValeur)
    FFlagsEntete |= 1u << ABit;
  else
    FFlagsEntete &= ~(1u << ABit);
}

// One of the two header indicators is enough to pass; the exception comes when both are off.
void TNetBase::VerifierRetrogradation() {
  if (!GetIndicateurEntete0() && !GetIndicateurEntete1()) throw Exception(SRetrogradationImpossible);
}

// A base of kind 0 answers false whatever its states; for other kinds the production state has to
// be in for commands to be produced.
bool TNetBase::SansProductionCommandes() {
  return FGenreCopieDistante != 0 && !EtatInclus(kEtatNetBaseProductionCommandes);
}

// ---------------------------------------------------------------------------
// IControleBase

void TNetBase::AffecterEcrivainDirect(IEcrivainDirectCommandesModifications* AEcrivain,
                                      INotifiantCommandesModifications*) {
  // Just the presence of a writer is remembered. The pointer is not kept, so the caller stays
  // responsible for it.
  FAvecEcrivainDirect = AEcrivain != nullptr;
}

// The test looks at the switch alone: calling with true while it is already true leaves both
// values as they were. To change them, switch off and then on again. The observer is told on
// switching on, and EcrireBaseInterne sends it the same two values after a successful file write.
void TNetBase::SetDiffusionCommandes(bool AValeur, int32_t AValeur1, int32_t AValeur2) {
  if (AValeur == FDiffusionCommandes) return;
  FDiffusionCommandes = AValeur;
  FValeurDiffusion1 = AValeur1;
  FValeurDiffusion2 = AValeur2;
  if (AValeur && FObservateurDiffusion) FObservateurDiffusion->SurDiffusionCommandes(this, AValeur1, AValeur2);
}

// ---------------------------------------------------------------------------
// Base, publication and interlocutors

void TNetBase::SetBaseXi(TBaseXi* ABase) {
  // A base that is never published (a clone) leaves the in-memory base's provider to its owner.
  if (FBaseXi && FBaseXi != ABase && !(FOptions & kOptionSansPersonnalisation))
    TSetupBaseXi::AffecterFournisseurServices(*FBaseXi, nullptr, 0);
  // The pointer is borrowed: changing or clearing it frees nothing.
  FBaseXi = ABase;
  PublierBase();
}

// Has to be called after any change to what it depends on: the base, either interlocutor or the
// suspension count. An instance without personalisation stops here, so a clone sharing the same
// in-memory base does not replace the provider its source installed.
void TNetBase::PublierBase() {
  if (!FBaseXi || (FOptions & kOptionSansPersonnalisation)) return;
  // The publication interlocutor serves when there is one and no simulation is running; otherwise
  // the main one does. If the chosen one is null, the base is given a null provider.
  FInterlocuteurPublie =
      !FInterlocuteurPublication || FSuspensionsPublication != 0 ? FInterlocuteur : FInterlocuteurPublication;
  TSetupBaseXi::AffecterFournisseurServices(
      *FBaseXi, FInterlocuteurPublie ? New<TFournisseurServicesInterlocuteur>(FInterlocuteurPublie) : nullptr, 0);
}

// Suspensions are counted, so simulations may nest: after two starts and one end the count is 1
// and the main interlocutor is still the one published.
void TNetBase::DebutSimulation() {
  ++FSuspensionsPublication;
  PublierBase();
}

// An end without a start leaves the count at 0; going below would make later simulations miscount.
void TNetBase::FinSimulation() {
  if (FSuspensionsPublication > 0) --FSuspensionsPublication;
  PublierBase();
}

// A missing interlocutor, filter or subscriber list makes this a no-op, which lets
// SetInterlocuteur call it with null when an interlocutor is being withdrawn.
void TNetBase::AbonnerFiltre(IInterlocuteur* AInterlocuteur, bool AAbonner) {
  if (!AInterlocuteur || !FFiltre) return;
  RefPtr<TObjInvocateurMultipleInterface> abonnes = AInterlocuteur->GetAbonnes();
  if (!abonnes) return;
  if (AAbonner)
    abonnes->Abonner(FFiltre, true);
  else
    abonnes->Desabonner(FFiltre);
}

// The outgoing interlocutor is deactivated and loses the filter before the field is overwritten,
// because the assignment may drop the last reference to it. Setting the current one again is
// ignored, so the filter is not subscribed twice.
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

// Unlike SetInterlocuteur, this neither deactivates the former interlocutor nor subscribes the
// filter: the publication interlocutor has a say in PublierBase and nowhere else.
void TNetBase::SetInterlocuteurPublication(IInterlocuteur* AInterlocuteur) {
  if (AInterlocuteur == FInterlocuteurPublication.get()) return;
  FInterlocuteurPublication = AInterlocuteur;
  PublierBase();
}

// ---------------------------------------------------------------------------
// Naming and identifier

bool TNetBase::SetNomBase(const String& ANom, bool ASansFichier) {
  // The former name is kept to decide at the end whether an event is due. An empty name stays
  // empty and is not expanded into a path.
  const String ancien = FNomBase;
  const String etendu = ANom.empty() ? String() : TFile::ExpandName(ANom);
  // ASansFichier changes the base's name alone and leaves the file object's own name in place;
  // SurFermeture uses it to clear the name at closing.
  if (ASansFichier || !FFichier) {
    FNomBase = etendu;
  } else {
    // The file is asked first and may refuse. FNomBase has not been touched at that point, so a
    // refusal leaves both names as they were, signals no event and returns false.
    const String nomFichier = FFichier->GetNomFichier();
    if (RefPtr<IResultat> r = FFichier->SetNomFichier(etendu, false); r && r->EstErreur()) {
      // The file keeps the name it had, folder included.
      FFichier->SetNomFichier(nomFichier, false);
      return false;
    }
    // Read back from the file instead of taken from the argument, because the file has the last
    // word on its name, extension included.
    FNomBase = FFichier->GetNomFichier();
  }
  if (FNomBase != ancien) Signaler(evt_NomBaseChange);
  return true;
}

// While the stream-writing state is in, the base presents itself without an identifier; the field
// keeps its value and shows again when the state goes out. Cloner reads the field directly and so
// is not affected.
String TNetBase::GetIdentifiantBase() { return EtatInclus(kEtatNetBaseEcritureFlux) ? String() : FIdentifiantBase; }

// The in-memory base receives the identifier as its name, so both stay in step. No event is sent
// here; NouvelIdentifiantBase adds it when the identifier is really a new one.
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
  // Converters are prepared when a full read meets a version other than the current one. This
  // comes before FVersion changes, since it compares with the old value, and before the blocks are
  // rebuilt, since CreerNetDonnee hands the dictionary to new tables. LireBase uses it and
  // destroys it.
  if (ALecture && !EnLectureFluxPartielle() && !AVersion.EstVide() && AVersion != FVersion) {
    FConvertisseurs = std::make_unique<TDictionnaireConvertisseurs>();
    // Existing tables are served now because, when the two versions agree at level 3, the blocks
    // below are kept and do not pass through CreerNetDonnee again.
    for (TNetXi* table : FNetXi) table->SetConvertisseurs(FConvertisseurs.get());
  }
  // A read also records the version as the one found in the file. Later calls with ALecture false
  // move FVersion and leave FVersionLue alone, so the file's origin remains known after the base
  // has been brought to the software's version.
  const auto retenir = [&] {
    FVersion = AVersion;
    if (ALecture) {
      FVersionLue = AVersion;
      FVersionDerniereEcriture = AVersion;
    }
  };
  // Versions equal once reduced by TypeVersion::Create at level 3 have the same set of blocks
  // here, so the exact version is noted and nothing is rebuilt.
  if (TypeVersion::Create(FVersion, 3) == TypeVersion::Create(AVersion, 3)) {
    retenir();
    return;
  }
  // A base that moves up past the level 2 of its current version receives a new identifier, unless
  // the option keeps it. An empty current version does not count as a move, so a first version set
  // on a new instance keeps the identifier. The comparison needs the old FVersion, hence its place
  // before the version is recorded.
  if (!FVersion.EstVide() && FVersion < TypeVersion::Create(AVersion, 2) && !(FOptions & kOptionIdentifiantConserve))
    NouvelIdentifiantBase();
  retenir();
  ReinitialiserNetDonnees();
}

// Blocks depend on the version, so they are all released and CreerNetDonnees builds the set for
// FVersion. With an empty version there is no set to build and the two recorded versions are
// emptied as well. Pointers obtained earlier from GetNetDonnee are invalid afterwards.
void TNetBase::ReinitialiserNetDonnees() {
  ViderNetDonnees();
  if (!FVersion.EstVide()) {
    CreerNetDonnees();
  } else {
    FVersionLue = TypeVersion();
    FVersionDerniereEcriture = TypeVersion();
  }
}

// Builds one block if the base's version has reached the block's minimum, then registers it; the
// registry owns it from there. Example: with a minimum of 5.0 and a base at 4.2 there is no block
// and the result is null. Null also comes back when the class creates nothing, so callers have to
// test it.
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
    // SetVersion made the converters before this block existed, so the block receives them here.
    // Outside a conversion the pointer is null.
    if (auto* netXi = dynamic_cast<TNetXi*>(donnee)) netXi->SetConvertisseurs(FConvertisseurs.get());
    EnregistrerNetDonnee(donnee);
    return donnee;
  }
  // The table exists in the in-memory base although this version has no block for it. It is given
  // a persistence object anyway, in place of the one a block would provide.
  if (table) table->SetPersistance(New<TPersistanceBidonPourIdentsAuto>(table));
  return nullptr;
}

// Takes a table block out of FNetXi and off its table before freeing it, so that state
// notifications no longer reach it. The name registry is not touched: callers remove the entry
// beforehand.
void TNetBase::LibererNetDonnee(TCustomNetDonnee* ADonnee) {
  if (auto* netXi = dynamic_cast<TNetXi*>(ADonnee)) {
    std::erase(FNetXi, netXi);
    netXi->DetacherDeLaTable();
  }
  ADonnee->Free();
}

// The name is the key and the latest block wins: another block under the same name is freed.
// Registering the same block twice is harmless, since neither the replacement nor the addition to
// FNetXi takes place again. The file is informed last, once the registry is up to date.
void TNetBase::EnregistrerNetDonnee(TCustomNetDonnee* ADonnee) {
  if (!ADonnee) return;
  auto it = FRegistre.find(ADonnee->NomDonnee());
  if (it != FRegistre.end() && it->second != ADonnee) {
    TCustomNetDonnee* ancienne = it->second;
    // The entry goes before the block is freed, so that a lookup made during the release cannot
    // return the dying block.
    FRegistre.erase(it);
    LibererNetDonnee(ancienne);
  }
  FRegistre[ADonnee->NomDonnee()] = ADonnee;
  if (auto* netXi = dynamic_cast<TNetXi*>(ADonnee))
    if (std::find(FNetXi.begin(), FNetXi.end(), netXi) == FNetXi.end()) FNetXi.push_back(netXi);
  if (FFichier) FFichier->AjouterNetDonnee(ADonnee);
}

// A reading formatter may know the block under another name, so the name goes through it first
// when it offers a translator. An unknown name gives null; the pointer returned remains the
// registry's.
TCustomNetDonnee* TNetBase::GetNetDonnee(const String& ANom) {
  String nom = ANom;
  if (FFormateurLecture)
    if (RefPtr<INetTranslateurNomNetDonnee> t = QueryRef<INetTranslateurNomNetDonnee>(FFormateurLecture))
      nom = t->TraduireNomNetDonnee(ANom);
  auto it = FRegistre.find(nom);
  return it == FRegistre.end() ? nullptr : it->second;
}

// The registry is swapped into a local map before the releases start. A block that consults this
// object while going away finds an empty registry instead of neighbours already freed.
void TNetBase::ViderNetDonnees() {
  FNetXi.clear();
  std::map<String, TCustomNetDonnee*, std::less<>> registre;
  registre.swap(FRegistre);
  for (auto& [nom, donnee] : registre) LibererNetDonnee(donnee);
}

void TNetBase::SetFormateurLecture(INetFormatter* AFormateur) { FFormateurLecture = AFormateur; }

// ---------------------------------------------------------------------------
// Closing

RefPtr<IResultat> TNetBase::Fermer(bool AEnregistrerParametres, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                                   uint8_t AGenreClient, IProgression* AProgression) {
  // User parameters are saved before the closing because they are stored under FNomBase, which
  // SurFermeture empties. The result stays null unless that saving failed.
  RefPtr<IResultat> resultat;
  if (AEnregistrerParametres && AvecParametresUtilisateurs(false)) {
    try {
      EnregistrerParametresUtilisateurs(FNomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
    } catch (const std::exception& e) {
      // The base closes whatever became of its user parameters; the caller learns it.
      AjouterSousResultat(ErreurDeMessage(FromUtf8(e.what())), resultat,
                          LoadResString(SErreurParametresUtilisateurs));
    }
  }
  FermerBase();
  return resultat;
}

// Listeners are called on both sides of SurFermeture, and the tables are emptied after the second
// event, so their content can still be consulted from either. The file object is not closed here;
// FermerFichiers does that.
void TNetBase::FermerBase() {
  Signaler(evt_AvantFermetureBase);
  SurFermeture(0, 0);
  Signaler(evt_ApresFermetureBase);
  if (FBaseXi) FBaseXi->ViderTables();
}

// The personalisation is called while the base still has its name and its loaded state. Clearing
// the name comes last and signals evt_NomBaseChange if there was one.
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

// Prepares empty tables for a read or a creation, and raises if no personalisation is held. The
// table emptying is done with the base's events inhibited, so listeners do not see the records
// disappear one after the other.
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
      // Inhibition and release have to balance on the failure path as well; otherwise the base
      // would stay silent for the rest of its life.
      publisher->DesinhiberEvenementsBase();
      throw;
    }
    publisher->DesinhiberEvenementsBase();
  }
  // The second pass of a repair reloads the same base from memory, so the personalisation is
  // neither told of a closing nor detached in between.
  if (!EtatInclus(kEtatNetBaseRelectureReparation)) {
    FPersonnalisation->SurFermetureBase(this, false);
    FPersonnalisation->DetacherBase(this, 0, 0);
    Signaler(evt_GestionProxiesSurOuvertureBase);
  }
}

void TNetBase::ExecuterControleursPostLecture() {
  // Runs on a copy, whose references also keep the controllers alive: a controller may add others
  // or bring about their removal without disturbing the loop. An exception from one stops those
  // after it.
  const std::vector<RefPtr<IControleurPostLecture>> controleurs = FControleursPostLecture;
  for (const RefPtr<IControleurPostLecture>& c : controleurs) c->Controler(this);
}

// A null controller is ignored; the others run in the order they were added.
void TNetBase::AjouterControleurPostLecture(IControleurPostLecture* AControleur) {
  if (AControleur) FControleursPostLecture.emplace_back(AControleur);
}

void TNetBase::AjouterControleurPreEcriture(IControleurPreEcriture* AControleur) {
  if (AControleur) FControleursPreEcriture.emplace_back(AControleur);
}

void TNetBase::CreerRapportVerification() {
  // When the personalisation supplies no report, FVerification keeps its present value. LireBase
  // calls this near its end, and the callers later turn FVerification into a sub-result.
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
  // FCibles is kept sorted, which the binary search depends on. APosition is useful in both cases:
  // the place of the identifier when found, the place to insert it when not. With {A, C}, looking
  // for B gives false and 1.
  auto it = std::lower_bound(FCibles.begin(), FCibles.end(), AId);
  APosition = static_cast<int32_t>(it - FCibles.begin());
  return it != FCibles.end() && *it == AId;
}

bool TNetBase::CibleAutorisee(const GUID& AId) {
  int32_t position = 0;
  return ChercherCible(AId, position);
}

// Removing an absent target does nothing; erasing by position leaves the rest sorted.
void TNetBase::SupprimerCible(const GUID& AId) {
  int32_t position = 0;
  if (ChercherCible(AId, position)) FCibles.erase(FCibles.begin() + position);
}

// Inserting at the position given by the search keeps the order, and a target already present is
// not added again.
void TNetBase::AjouterCible(const GUID& AId) {
  int32_t position = 0;
  if (!ChercherCible(AId, position)) FCibles.insert(FCibles.begin() + position, AId);
}

// ---------------------------------------------------------------------------
// What the file and its formatter read and write

TypeProduitNorvane TNetBase::GetProduit() {
  // Application information is optional. The getters here then fall back on fixed values: an
  // unassigned product, an undefined kind of application and, for the country, FRANCE.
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

// The secret lives in the in-memory base's encryptor. Without one the call has no effect and
// GetGestionSecret returns null.
void TNetBase::SetGestionSecret(IGestionSecretChiffrementSymetrique* AGestion) {
  if (FChiffreurBase) FChiffreurBase->SetGestionSecret(AGestion);
}

// ---------------------------------------------------------------------------
// Events

RefPtr<TObjInvocateurMultiplePtrMethode<void(TNetBase*, TypeEvenementNetBase)>>
TNetBase::GetInvocateurEvenementNetBase() {
  // Needs the dispatcher, which exists from ApresConstruction until the end of Demanteler.
  // Signaler makes that test for its callers; code that calls this directly has to respect those
  // bounds.
  return FEvenements->GetInvocateur<void(TNetBase*, TypeEvenementNetBase)>();
}

void TNetBase::Signaler(TypeEvenementNetBase AEvenement) {
  if (!FEvenements) return;
  GetInvocateurEvenementNetBase()->Diffuser(this, AEvenement);
}

// ---------------------------------------------------------------------------
// Opening, reading and creating

namespace {

String TexteExceptionNetBase(const std::exception& e) { return FromUtf8(e.what()); }

// The result an exception of the family carries, else an error with its message.
RefPtr<IResultat> ResultatDeException(const std::exception& e) {
  if (const auto* avecResultat = dynamic_cast<const EResultat*>(&e))
    if (avecResultat->Resultat()) return avecResultat->Resultat();
  return ErreurDeMessage(TexteExceptionNetBase(e));
}

// The progress options forced for a step, restored after it.
class TOptionsProgressionForcees {
 public:
  // SetOptions receives a fresh set holding just AOptions: the former options are replaced for the
  // step, not completed. A null progress is accepted and makes both ends do nothing.
  TOptionsProgressionForcees(IProgression* AProgression, uint8_t AOptions) : FProgression(AProgression) {
    if (!FProgression) return;
    FAnciennes = FProgression->GetOptions();
    TNVPatienceOptions forcees;
    forcees.Bits = AOptions;
    FProgression->SetOptions(forcees);
  }
  // A copy would put the old options back twice, the first time too early, so copying is ruled
  // out.
  TOptionsProgressionForcees(const TOptionsProgressionForcees&) = delete;
  TOptionsProgressionForcees& operator=(const TOptionsProgressionForcees&) = delete;
  ~TOptionsProgressionForcees() {
    if (FProgression) FProgression->SetOptions(FAnciennes);
  }

 private:
  IProgression* FProgression;
  TNVPatienceOptions FAnciennes;
};

// States included for a scope, excluded at its end in reverse order.
class TEtatsTemporaires {
 public:
  // States go in from left to right and come out from right to left: {17, 19, 21} leaves as 21,
  // 19, 17. As states do not nest, one that was already in before the scope is out after it.
  TEtatsTemporaires(TNetBase* ABase, std::initializer_list<int32_t> AEtats) : FBase(ABase), FEtats(AEtats) {
    for (int32_t e : FEtats) FBase->InclureEtat(e);
  }
  TEtatsTemporaires(const TEtatsTemporaires&) = delete;
  TEtatsTemporaires& operator=(const TEtatsTemporaires&) = delete;
  ~TEtatsTemporaires() {
    for (auto it = FEtats.rbegin(); it != FEtats.rend(); ++it) {
      try {
        FBase->ExclureEtat(*it);
      } catch (...) {
        // A table's reaction to the end of a state does not stop the others.
      }
    }
  }

 private:
  TNetBase* FBase;
  std::vector<int32_t> FEtats;
};

// The sub-result under a title of its own, whether or not the result already exists.
void AjouterSousResultatTitre(const RefPtr<IResultat>& ASousResultat, RefPtr<IResultat>& AResultat, StringView ATitre) {
  // A null sub-result adds nothing, so callers can pass on what an operation returned without
  // testing it.
  if (!ASousResultat) return;
  RefPtr<IResultat> noeud = ErreurDeMessage(String(ATitre));
  noeud->AjouterResultat(ASousResultat.get());
  if (!AResultat)
    AResultat = noeud;
  else
    AResultat->AjouterResultat(noeud.get());
}

bool EstModeLectureSeule(TypeModeOuvertureFichier AMode) {
  return AMode == GOF_LectureSeule || AMode == GOF_LectureSeuleExclusive;
}

}  // namespace

// Called at the end of reads and writes, also with a null result when there was nothing to report,
// so observers must accept null.
void TNetBase::SignalerResultat(IResultat* AResultat) {
  if (!FObservateurResultat) return;
  try {
    FObservateurResultat->SurResultat(this, AResultat);
  } catch (const std::exception&) {
    // The observer's failure does not change the operation's outcome.
  }
}

// Code 1 alone leads to a comparison of versions: a file above the software at level 3 gives -1
// and its own message. Equal or older versions give 0 and leave AErreur as it was.
int32_t TNetBase::VerifierVersionFichier(int32_t ACode, const TypeVersion& AVersion, String& AErreur) {
  if (ACode == 1 && TypeVersion::Create(AVersion, 3) > TypeVersion::Create(GetVersionLogiciel(), 3)) {
    AErreur = LoadResString(SVersionSuperieure);
    return -1;
  }
  return 0;
}

// Turns the code from the header check into an exception. Code 1 has two outcomes: a file newer
// than the software keeps the message about versions, another one falls to the switch and is
// reported as invalid, like -1. A code absent from the switch, 0 for example, leaves the message
// empty and the method returns normally.
void TNetBase::ControlerCodeFichier(int32_t ACode, const TypeVersion& AVersion) {
  String erreur;
  if (VerifierVersionFichier(ACode, AVersion, erreur) == 0) {
    switch (ACode) {
      case 1:
      case -1: erreur = LoadResString(SFichierInvalide); break;
      case -2: erreur = LoadResString(SBaseEnCoursDUtilisation); break;
      case -3: erreur = LoadResString(SFichierNExistePas); break;
      case -5: erreur = LoadResString(SDateLimiteZIRDepassee); break;
      default: break;
    }
  }
  if (!erreur.empty()) throw EExceptionNet(ErreurDeMessage(erreur));
}

void TNetBase::VerifierFichier(uint8_t AMode, const String& ANom, TypeVersion& AVersion, TypeProduitNorvane& AProduit,
                               RefPtr<IGestionSecretChiffrementSymetrique>& ASecret) {
  // Without a formatter list the code stays at -1, which the control below reports as an invalid
  // file. The version, product and secret are outputs, filled by the header reading.
  int32_t code = -1;
  if (FListeFormatterClass) {
    TNetFormatterClass classe = nullptr;
    code = FListeFormatterClass->LireVersionFichier(AMode, ANom.empty() ? String() : TFile::ExpandName(ANom), classe,
                                                    AVersion, AProduit, ASecret);
  }
  ControlerCodeFichier(code, AVersion);
}

// The mode is recorded before the observer is called. An observer passed for this opening replaces
// the permanent one; they are not both called.
void TNetBase::SignalerOuverture(TypeModeOuvertureFichier AMode, IObservateurOuvertureNetBase* AObservateur) {
  FDernierModeOuverture = AMode;
  IObservateurOuvertureNetBase* observateur = AObservateur ? AObservateur : FObservateurOuverture.get();
  if (observateur) observateur->SurOuverture(this, AMode);
}

void TNetBase::SignalerEchecOuverture(TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier AModeSuivant,
                                      IObservateurOuvertureNetBase* AObservateur) {
  IObservateurOuvertureNetBase* observateur = AObservateur ? AObservateur : FObservateurOuverture.get();
  if (observateur) observateur->SurEchecOuverture(this, AMode, AModeSuivant, FFichier.get());
}

// Tries the modes in order and stops at the first that works. With {GOF_LectureEcritureExclusive,
// GOF_LectureSeule}, access 3 is tried, then 1. A failed mode is reported together with the one to
// be tried next, GOF_Aucun after the last. Running out of modes raises nothing by itself: the file
// is left closed and FDernierModeOuverture keeps its earlier value.
void TNetBase::OuvrirFichiers(const std::vector<TypeModeOuvertureFichier>& AModes,
                              IObservateurOuvertureNetBase* AObservateur, IQuestionRecuperationBackup* ARecuperation) {
  if (!FFichier) throw Exception(SPersonnalisationAbsente);
  const bool creationPermise = EtatInclus(kEtatNetBaseCreationNouvelle) || EtatInclus(kEtatNetBaseCreationAutorisee);
  for (size_t i = 0; i < AModes.size(); ++i) {
    const TypeModeOuvertureFichier mode = AModes[i];
    const int32_t genreAcces = GenreAccesModeOuverture(mode);
    // A file still open from an earlier use would get in the way of the new access mode.
    FFichier->Fermer();
    bool echec = false;
    // With creation permitted, an existing file is opened and a missing one is created; exceptions
    // count as a failure of the mode, so the next one gets its chance.
    if (creationPermise) {
      try {
        if (FFichier->Existe()) {
          RefPtr<IResultat> r = FFichier->Ouvrir(genreAcces, false);
          echec = r && r->EstErreur();
        } else {
          FFichier->Creer(genreAcces);
        }
      } catch (const std::exception&) {
        echec = true;
      }
    } else if (FFichier->Existe()) {
      // In this branch just an error result passes to the next mode; an exception from Ouvrir goes
      // straight to the caller.
      RefPtr<IResultat> r = FFichier->Ouvrir(genreAcces, false);
      echec = r && r->EstErreur();
    } else if (EtatInclus(kEtatNetBaseEcritureFichier)) {
      try {
        FFichier->Creer(genreAcces);
      } catch (const std::exception&) {
        echec = true;
      }
    }
    if (!echec) {
      SignalerOuverture(mode, AObservateur);
      // The question about a backup is asked once the file is open, and not for the two read-only
      // modes. A yes leaves by exception, carrying the text supplied by the answerer.
      if (ARecuperation && !EstModeLectureSeule(mode)) {
        String texte;
        if (ARecuperation->UtiliserBackup(FFichier->GetNomFichier(), texte))
          throw EExceptionAbandonPourRecuperationBackup(texte, nullptr);
      }
      return;
    }
    FFichier->Fermer();
    SignalerEchecOuverture(mode, i + 1 < AModes.size() ? AModes[i + 1] : GOF_Aucun, AObservateur);
  }
}

void TNetBase::InitialiserProgressionLecture(IProgression* AProgression) {
  if (!AProgression) return;
  const TypeVersion logiciel = GetVersionLogiciel();
  // The title announces a conversion when the version read is below the software's at level 3, or
  // when conversion is forced; otherwise it announces a plain reading with the base's name.
  if (TypeVersion::Create(FVersionLue, 3) < TypeVersion::Create(logiciel, 3) || EtatInclus(kEtatNetBaseConversionForcee)) {
    String lue = FVersionLue.EnChaine();
    String actuelle = logiciel.EnChaine();
    if (FInformationApplication) {
      lue = Trim(FInformationApplication->LibelleApplicationProduit(FVersionLue, 4, {olaSansNom}, FProduitFichier,
                                                                   GANV_Indefini));
      actuelle = Trim(FInformationApplication->LibelleApplicationVersion(logiciel, 4, {olaSansNom}));
    }
    AProgression->SetTitre(Format(SConversionBase, lue, actuelle));
  } else {
    AProgression->SetTitre(Format(SLectureBase, FNomBase));
  }
  AProgression->SetValeur(0);
  // One unit per table, plus one for the step LireBase adds once the file has been read. With 12
  // tables the maximum is 13.
  AProgression->SetValeurMax(static_cast<int32_t>(FNetXi.size()) + 1);
  AProgression->Afficher();
}

// After the read the content has the software's structure, so the version follows. Passing false
// keeps FVersionLue on the file's version, and SetVersion rebuilds the blocks if the two differ. A
// failed read skips this step.
RefPtr<IResultat> TNetBase::LireBaseAvecFournisseur(uint8_t AMode, IFournisseurFluxLecture* AFournisseur,
                                                    IProgression* AProgression) {
  RefPtr<IResultat> resultat = LireBase(AMode, AFournisseur, AProgression);
  SetVersion(GetVersionLogiciel(), false);
  return resultat;
}

// The reading common to files, streams and repair; the supplier decides where the data comes from.
// The stages are: prepare, read with events inhibited, fill what the data did not contain,
// convert, correct, verify, then declare the base loaded. Each failure goes through the same
// cleanup before it leaves.
RefPtr<IResultat> TNetBase::LireBase(uint8_t AMode, IFournisseurFluxLecture* AFournisseur,
                                     IProgression* AProgression) {
  RefPtr<IResultat> resultat;
  const String titre = kTitreErreurLectureBase;
  // The file object is required even for a stream read, because the supplier acts on it and its
  // Lire does the work.
  if (!FFichier || !FBaseXi || !AFournisseur) throw EExceptionAbandonLecture(ErreurInconnue, ErreurDeMessage(LoadResString(SPersonnalisationAbsente)));
  TPublisherBaseXi* publisher = FBaseXi->Publisher();
  bool verrou = false;
  bool suiviEnregistre = false;
  std::vector<String> noms;
  // The two flags make this valid at whatever point the read stopped: it releases an inhibition or
  // a registration that was really made, and not twice.
  const auto terminer = [&] {
    // Whatever happened: no read in progress, notifications back, converters
    // and the tracking of initial articles gone.
    ExclureEtat(kEtatNetBaseLecture);
    if (verrou) {
      verrou = false;
      publisher->DesinhiberEvenementsBase();
    }
    for (TNetXi* table : FNetXi) table->SetConvertisseurs(nullptr);
    FConvertisseurs.reset();
    if (suiviEnregistre) {
      suiviEnregistre = false;
      FBaseXi->DeEnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(true);
    }
  };
  try {
    if (FChiffreurBase && FChiffreurBase->DoitRechiffrer() && FSessionDeTravail) FSessionDeTravail->Ouvrir();
    Signaler(evt_AvantLectureDonnees);
    if (AProgression) AProgression->SetValeur(0);
    AjouterSousResultat(VerifierAvantLecture(), resultat, titre);
    // A tracker remaining from an earlier read is removed before the new one is registered, so
    // records of two reads do not mix.
    FBaseXi->DeEnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(true);
    FBaseXi->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(FBaseXi), true);
    suiviEnregistre = true;
    ExclureEtat(kEtatNetBaseChargee);
    publisher->InhiberEvenementsBase();
    verrou = true;
    InclureEtat(kEtatNetBaseLecture);
    try {
      // Each preparation of the file is matched by one restoration: the inner handler restores it
      // when Lire raises, the normal path restores it after the progress step.
      AFournisseur->PreparerFichier(FFichier.get());
      RefPtr<IResultat> lu;
      try {
        // Besides the result, Lire fills noms with the names of the tables it met, which the step
        // after the read needs.
        lu = FFichier->Lire(AMode, &noms, AProgression);
      } catch (...) {
        AFournisseur->RestaurerFichier(FFichier.get());
        throw;
      }
      AjouterSousResultat(lu, resultat, titre);
      if (AProgression) AProgression->Avancer(1);
      AFournisseur->RestaurerFichier(FFichier.get());
    } catch (const EExceptionFormatFichierInconnu& e) {
      // Format and reading errors become an abandoned read here and then reach the outer handler
      // for that type, which adds their details to what has been collected so far.
      throw EExceptionAbandonLecture(ErreurInconnue, e.Resultat());
    } catch (const EExceptionLectureFichier& e) {
      throw EExceptionAbandonLecture(ErreurInconnue, e.Resultat());
    }
    const bool absentes = AvecArticlesInitiauxTablesAbsentes();
    // Tables not named by the data receive their initial records instead of staying empty: with
    // tables A, B and C and names {A, B}, just C is treated. The list is copied because the loop
    // calls back into the base that owns it.
    for (TXiClientServeur_* table : std::vector<TXiClientServeur_*>(FBaseXi->Tables()))
      if (table && std::find(noms.begin(), noms.end(), table->NomClasse()) == noms.end())
        FBaseXi->CreerArticlesInitiaux(&typeid(*table), absentes);
    FBaseXi->ReinitialiserReferencesTables();
    // Present when SetVersion met another version. This runs after the initial records exist and
    // before the reading state ends, so the tables still regard the changes as part of the read.
    if (FConvertisseurs) {
      if (AProgression) AProgression->SetValeur(0);
      TOptionsProgressionForcees options(AProgression, 2);
      AjouterSousResultat(FConvertisseurs->TraiterPostLecture(), resultat, titre);
    }
    ExclureEtat(kEtatNetBaseLecture);
    if (FChiffreurBase) FChiffreurBase->OublierSecretStocke();
    // A full file or stream read gets its opening call elsewhere or not at all; here the
    // personalisation is told just for a partial stream, and not while a repair reads its own copy
    // back.
    if (EnLectureFluxPartielle() && FPersonnalisation && !EtatInclus(kEtatNetBaseRelectureReparation))
      FPersonnalisation->SurOuvertureBase(this);
    DeverrouillerModifications();
    Signaler(evt_FinLectureDonnees);
    CreerRapportVerification();
    {
      // The four steps in this scope run under forced progress options, and the caller's options
      // return at its end, also on an exception. Corrections are applied before the loading is
      // finalised, and the final verification sees the corrected content.
      TOptionsProgressionForcees options(AProgression, 2);
      AjouterSousResultat(ControlerEvenement(evt_FinLectureBase), resultat, titre);
      AjouterSousResultat(AppliquerPatchsCorrectifs(), resultat, titre);
      FBaseXi->FinaliserChargement();
      AjouterSousResultat(VerifierApresLecture(AProgression), resultat, titre);
    }
    // The base is declared loaded while events are still inhibited, so listeners woken by the
    // release already find it in that state.
    FBaseXi->SignalerChargement(1);
    InclureEtat(kEtatNetBaseChargee);
    // Lowered before the release, so that an exception coming from a listener does not make the
    // cleanup release the inhibition a second time.
    verrou = false;
    publisher->DesinhiberEvenementsBase();
    Signaler(evt_ChargementBaseChange);
  } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
    // This type and the two after it leave unchanged, apart from the cleanup:
    // LireBaseDepuisFichiersInterne recognises two of them by type to start a repair or a
    // recovery. Wrapped in an abandoned read, they would look like ordinary failures.
    terminer();
    throw;
  } catch (const EExceptionAbandonUtilisateur&) {
    terminer();
    throw;
  } catch (const EExceptionLectureCommandesSurConversion&) {
    terminer();
    throw;
  } catch (EExceptionAbandonLecture& e) {
    terminer();
    // The exception may already carry this very result; adding it to itself would make the tree
    // contain itself. The handler then places the complete tree in the exception, caught by
    // reference, so the rethrow carries it.
    if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, titre);
    e.SetResultat(resultat);
    throw;
  } catch (const EExceptionNet& e) {
    terminer();
    AjouterSousResultat(e.Resultat(), resultat, titre);
    throw EExceptionAbandonLecture(ErreurInconnue, resultat);
  } catch (const std::exception& e) {
    terminer();
    AjouterSousResultat(ErreurDeMessage(TexteExceptionNetBase(e)), resultat, titre);
    throw EExceptionAbandonLecture(ErreurInconnue, resultat);
  }
  // On success the reading state is already out and the inhibition released, so what remains to
  // remove is the converters and the tracker.
  terminer();
  return resultat;
}

RefPtr<IResultat> TNetBase::LireBaseDepuisFichiers(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                                   IProgression* AProgression, uint8_t AGenreUtilisateur,
                                                   int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
                                                   IObservateurOuvertureNetBase* AObservateurOuverture,
                                                   IQuestionRecuperationBackup* ARecuperation) {
  // The bounds of recoveries hold for one open, nested re-reads included.
  if (FProfondeurOuverture == 0) FNombreRecuperations = 0;
  // The repair calls this method again from within. The depth is then above 0 and the recovery
  // count is not reset, which keeps the whole opening bounded; the small structure lowers the
  // depth however the call ends.
  ++FProfondeurOuverture;
  struct TProfondeur {
    int32_t& Valeur;
    ~TProfondeur() { --Valeur; }
  } profondeur{FProfondeurOuverture};
  return LireBaseDepuisFichiersInterne(ANom, std::move(AModes), AProgression, AGenreUtilisateur, AIdentUtilisateur,
                                       AGenreClient, AModeEntete, AObservateurOuverture, ARecuperation);
}

// Works in three stages: read, then control, then clean up and decide what follows. Exceptions of
// the first two are held until the files and the base are closed, so a repair or a recovery starts
// from a closed base and a plain failure leaves one behind it.
RefPtr<IResultat> TNetBase::LireBaseDepuisFichiersInterne(
    const String& ANom, std::vector<TypeModeOuvertureFichier> AModes, IProgression* AProgression,
    uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
    IObservateurOuvertureNetBase* AObservateurOuverture, IQuestionRecuperationBackup* ARecuperation) {
  RefPtr<IResultat> resultat;
  SetIdentifiantBase(String());
  FFlagsEntete = 0;
  FDernierModeOuverture = GOF_Aucun;
  const uint8_t modeLecture = AModeEntete ? 2 : 1;
  // The header is checked before anything is opened or emptied: a refused
  // file leaves the base as it was.
  TypeVersion versionFichier;
  TypeProduitNorvane produitFichier = PNV_NONASSIGNE;
  RefPtr<IGestionSecretChiffrementSymetrique> secret;
  VerifierFichier(modeLecture, ANom, versionFichier, produitFichier, secret);

  // Set in the handlers and acted upon after the cleanup, since starting a new read inside a
  // handler would happen before the files are closed.
  enum class TSuite { Aucune, Reparation, Recuperation } suite = TSuite::Aucune;
  bool reussi = false;
  bool complete = false;
  std::exception_ptr erreur;
  try {
    // The encryptor needs the file's secret before the content is read. It is set before
    // SetVersion, whose new blocks receive that encryptor.
    if (FChiffreurBase) FChiffreurBase->SetGestionSecret(secret.get());
    FProduitFichier = produitFichier;
    SetVersion(versionFichier, true);
    SetNomBase(ANom, false);
    // A copy, because the personalisation may fill it and a repair or a recovery needs the
    // caller's list as it was given.
    std::vector<TypeModeOuvertureFichier> modes = AModes;
    if (modes.empty() && FPersonnalisation) FPersonnalisation->ModesOuvertureFichier(modes);
    OuvrirFichiers(modes, AObservateurOuverture, ARecuperation);
    Initialiser();
    // Forced conversion takes both the permission and the Shift key held down at this moment. It
    // changes the progress title and the level of the corrections, and is taken out during the
    // cleanup whatever happened.
    if (FConversionForceeAutorisee && ToucheMajusculeEnfoncee()) InclureEtat(kEtatNetBaseConversionForcee);
    ApresOuvertureFichiers(false);
    if (AProgression) InitialiserProgressionLecture(AProgression);
    RefPtr<IResultat> lu;
    {
      // The state covers the reading of the files alone; the scope closes before the user
      // parameters are loaded.
      TEtatsTemporaires etat(this, {kEtatNetBaseLectureFichiers});
      RefPtr<IFournisseurFluxLecture> fournisseur(New<TFournisseurFluxLectureFichiersVerrouilles>().get());
      lu = LireBaseAvecFournisseur(modeLecture, fournisseur.get(), AProgression);
    }
    AjouterSousResultat(lu, resultat, kTitreErreursLireBaseDepuisFichiers);
    InitialiserParametresUtilisateurs();
    if (AvecParametresUtilisateurs(true))
      ChargerParametresUtilisateurs(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
    // From here a failure belongs to the control stage. It sets erreur and leaves complete false,
    // which is enough to have the base closed.
    reussi = true;
    if (AProgression) AProgression->Masquer();
  } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
    suite = TSuite::Reparation;
  } catch (const EExceptionLectureCommandesSurConversion&) {
    suite = TSuite::Recuperation;
  } catch (...) {
    erreur = std::current_exception();
  }
  if (reussi) {
    try {
      ExecuterControleursPostLecture();
      // Receives the version found in the file's header, because FVersion has by now moved to the
      // software's.
      ApresLecture(versionFichier, false, AProgression);
      SurFinLecture();
      Signaler(evt_FinLectureBase);
      if (FVerification) {
        RefPtr<IResultat> rapport;
        ConstruireRapportVerificationFinLecture(FVerification.get(), rapport);
        AjouterSousResultat(rapport, resultat, kTitreErreurLectureBase);
      }
      complete = true;
    } catch (EExceptionAbandonLecture& e) {
      if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, kTitreErreurLectureBase);
      e.SetResultat(resultat);
      erreur = std::current_exception();
    } catch (...) {
      erreur = std::current_exception();
    }
  }
  // The observer gets the collected result before the closing, and also when an exception is about
  // to leave.
  SignalerResultat(resultat.get());
  try {
    ExclureEtat(kEtatNetBaseConversionForcee);
    if (AProgression) AProgression->Masquer();
    // Also true when a repair or a recovery is to follow: the file must be released before it is
    // opened again or replaced.
    if (!reussi || !complete) {
      FermerFichiers();
      FermerBase();
      SurEchecOuverture();
    }
  } catch (...) {
    // A failure of the closing does not hide the failure of the read.
    if (!erreur) erreur = std::current_exception();
  }
  if (erreur) std::rethrow_exception(erreur);

  if (suite == TSuite::Reparation) {
    // A conflict met while the repair reads the files again cannot be
    // repaired by reading once more.
    if (FReparationEnCours) {
      AjouterSousResultat(ErreurDeMessage(LoadResString(SReparationImpossible)), resultat,
                          kTitreErreursLireBaseDepuisFichiers);
      throw EExceptionAbandonLecture(ErreurInconnue, resultat);
    }
    // Tells the nested read that a repair is running, so a second conflict ends in an abandoned
    // read instead of another repair. The structure lowers the flag on exceptions too.
    FReparationEnCours = true;
    struct TFinReparation {
      bool& Valeur;
      ~TFinReparation() { Valeur = false; }
    } finReparation{FReparationEnCours};
    AjouterSousResultat(ReparerParRechargement(ANom, AModes, AProgression, AGenreUtilisateur, AIdentUtilisateur,
                                               AGenreClient, AModeEntete, AObservateurOuverture, ARecuperation),
                        resultat, kTitreErreursLireBaseDepuisFichiers);
  } else if (suite == TSuite::Recuperation) {
    // Tested before the increment, so exactly kNombreMaxRecuperations recoveries can be attempted
    // during one outermost opening.
    if (FNombreRecuperations >= kNombreMaxRecuperations) {
      AjouterSousResultat(ErreurDeMessage(LoadResString(SRecuperationImpossible)), resultat,
                          kTitreErreursLireBaseDepuisFichiers);
      throw EExceptionAbandonLecture(ErreurInconnue, resultat);
    }
    ++FNombreRecuperations;
    if (!FRecuperationBackup ||
        !FRecuperationBackup->RecupererBackup(ANom, FInformationApplication.get(), produitFichier, versionFichier,
                                              AProgression))
      throw EExceptionAbandonLecture(ErreurInconnue, resultat);
    // Starts again from the header check, since the file may now have another version, product or
    // secret. The result of the failed attempt is dropped: the caller gets that of the new read.
    return LireBaseDepuisFichiersInterne(ANom, std::move(AModes), AProgression, AGenreUtilisateur, AIdentUtilisateur,
                                         AGenreClient, AModeEntete, AObservateurOuverture, ARecuperation);
  }
  return resultat;
}

RefPtr<IResultat> TNetBase::LireBaseDepuisStream(IFormatter* AFormateur, IFormatter* AFormateurUtilisateur,
                                                 IProgression* AProgression, int32_t AOptions,
                                                 IRecepteurFormateurNetBase* ARecepteur,
                                                 RefPtr<IContexteArticlesInitiaux> AGestionnaireArticlesInitiaux) {
  RefPtr<IResultat> resultat;
  if (!AFormateur) throw EArgumentException(SPersonnalisationAbsente);
  // Two independent bits. Bit 1 marks a partial read, bit 2 an agglomerated stream: 0 is a
  // complete raw read, 3 a partial agglomerated one.
  const bool complet = !(AOptions & 1);
  InclureEtat(kEtatNetBaseLectureFlux);
  if (complet) InclureEtat(kEtatNetBaseLectureFluxComplete);
  if (FBaseXi) FBaseXi->AffecterContexteArticlesInitiaux(AGestionnaireArticlesInitiaux);
  // Reports the result while the stream states are still in, then undoes them in reverse order and
  // withdraws the context for initial records, which is meant for this read alone.
  const auto terminer = [&] {
    SignalerResultat(resultat.get());
    if (complet) ExclureEtat(kEtatNetBaseLectureFluxComplete);
    ExclureEtat(kEtatNetBaseLectureFlux);
    if (FBaseXi) FBaseXi->AffecterContexteArticlesInitiaux(nullptr);
  };
  try {
    RefPtr<IFournisseurFluxLecture> fournisseur;
    if (AOptions & 2) {
      // The agglomerated form needs a binary formatter; any other kind is refused before the read
      // begins.
      RefPtr<IBinaryFormatter> binaire = QueryRef<IBinaryFormatter>(AFormateur);
      if (!binaire) throw EInvalidCast(SIntfCastError);
      fournisseur = RefPtr<IFournisseurFluxLecture>(New<TFournisseurFluxLectureFluxAgglomere>(binaire).get());
    } else {
      fournisseur = RefPtr<IFournisseurFluxLecture>(
          New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(AFormateur)).get());
    }
    AjouterSousResultat(LireBaseAvecFournisseur(0, fournisseur.get(), AProgression), resultat,
                        kTitreErreursLireBaseDepuisStream);
    // The receiver gets the formatter after the base has been read from it and before the user
    // parameters are treated.
    if (ARecepteur) ARecepteur->RecevoirFormateur(AFormateur);
    // User parameters come from a second formatter. Defaults are set first, so they are in place
    // whatever the reading finds.
    if (AFormateurUtilisateur) {
      AjouterSousResultat(InitialiserParametresUtilisateurs(), resultat, kTitreErreursInitialiserInfosUtilisateur);
      LireParametresUtilisateurDepuisFormateur(AFormateurUtilisateur, AProgression);
    }
    ExecuterControleursPostLecture();
    SurFinLecture();
    Signaler(evt_FinLectureBase);
    if (FVerification) {
      RefPtr<IResultat> rapport;
      ConstruireRapportVerificationFinLecture(FVerification.get(), rapport);
      AjouterSousResultat(rapport, resultat, kTitreErreurLectureBase);
    }
  } catch (...) {
    terminer();
    throw;
  }
  terminer();
  return resultat;
}

// Repairs by a round trip: the files are read with states that make absent tables receive their
// initial records, the result is written to memory, and that copy is read back as an ordinary
// complete stream. Conflicting records from the files are thus replaced by a consistent set
// written by the base itself.
RefPtr<IResultat> TNetBase::ReparerParRechargement(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                                   IProgression* AProgression, uint8_t AGenreUtilisateur,
                                                   int32_t AIdentUtilisateur, uint8_t AGenreClient, bool AModeEntete,
                                                   IObservateurOuvertureNetBase* AObservateurOuverture,
                                                   IQuestionRecuperationBackup* ARecuperation) {
  RefPtr<IResultat> resultat;
  {
    // The inner scope matters: these states must be out before the base is written and read again.
    // State 17 left in would override 18 in AvecArticlesInitiauxTablesAbsentes.
    TEtatsTemporaires etats(this, {17, 19, 21});
    if (AProgression) {
      AProgression->SetTitre(LoadResString(SChargementBaseEnCours));
      AProgression->SetOptions(AProgression->GetOptions().Inclure(NVPOInfoSecondaire));
      AProgression->SetTexteInfo(LoadResString(SDetectionProblemes));
    }
    AjouterSousResultat(LireBaseDepuisFichiers(ANom, AModes, AProgression, AGenreUtilisateur, AIdentUtilisateur,
                                               AGenreClient, AModeEntete, AObservateurOuverture, ARecuperation),
                        resultat, kTitreErreursLireBaseDepuisFichiers);
  }
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(), true);
  if (AProgression) AProgression->SetTitre(LoadResString(SEcritureBaseEnCours));
  AjouterSousResultat(EcrireBase(formateur.CommeIFormatter(), 0, 2, 0.0, AProgression), resultat,
                      LoadResString(SErreurEcritureBase));
  // Writing left the position at the end of the stream; the read has to start from the beginning.
  formateur.GetFlux()->SetPosition(0);
  if (AProgression) AProgression->SetTitre(LoadResString(SChargementBaseEnCours));
  // Lasts until the method returns. The re-reading state makes Initialiser and LireBase leave the
  // personalisation attached instead of closing and reopening around the copy.
  TEtatsTemporaires etats(this, {18, kEtatNetBaseRelectureReparation, 20});
  // The base read from the files is read again from memory: into empty tables.
  Initialiser();
  AjouterSousResultat(LireBaseDepuisStream(formateur.CommeIFormatter(), nullptr, AProgression, 0, nullptr, nullptr),
                      resultat, kTitreErreursLireBaseDepuisStream);
  // The memory copy was read without a formatter for the user parameters, so they are loaded from
  // their own storage.
  if (AvecParametresUtilisateurs(true))
    ChargerParametresUtilisateurs(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
  return resultat;
}

// Builds a new base in memory and writes no file. Problems come out as exceptions after the base
// has been closed, which is why the returned result is null.
RefPtr<IResultat> TNetBase::Creer(const std::function<void(TNetBase*)>& AInitialiseur, bool ANotifier,
                                  bool AIndicateur1) {
  try {
    SetIndicateurEntete1(AIndicateur1);
    if (FListeFormatterClass) {
      // A new base gets a secret of its own, set before the version so that the blocks are built
      // with it in place.
      RefPtr<TGestionSecretChiffrementSymetrique> secret =
          TGestionSecretChiffrementSymetrique::CreateNouveau(FListeFormatterClass->ObjetSource().get(),
                                                             SCC_CertificatConfigure);
      SetGestionSecret(secret.get());
      if (TNetFormatterClass classe = FListeFormatterClass->FormatterClassCourante())
        FProduitFichier = classe->ProduitFichier();
    }
    // Passed as if read, so the recorded versions also start at the software's.
    SetVersion(GetVersionLogiciel(), true);
    TPublisherBaseXi* publisher = FBaseXi ? FBaseXi->Publisher() : nullptr;
    if (publisher) publisher->InhiberEvenementsBase();
    try {
      Initialiser();
      // The caller's function works on emptied tables, before the identifier and the initial
      // records exist. It runs under inhibited events.
      if (AInitialiseur) AInitialiseur(this);
      NouvelIdentifiantBase();
      for (TNetXi* table : std::vector<TNetXi*>(FNetXi)) table->SurNouvelleBase();
      if (FBaseXi) {
        // No class is named here, whereas LireBase names one table at a time.
        FBaseXi->CreerArticlesInitiaux(nullptr, false);
        FBaseXi->ReinitialiserReferencesTables();
      }
      ControlerEvenement(evt_FinLectureBase);
      SurCreationBase();
      if (FBaseXi) FBaseXi->InitialiserNouvelleBase();
      InitialiserParametresUtilisateurs();
      if (ANotifier) {
        if (FBaseXi) FBaseXi->SignalerChargement(1);
        InclureEtat(kEtatNetBaseChargee);
      }
    } catch (...) {
      if (publisher) publisher->DesinhiberEvenementsBase();
      throw;
    }
    if (publisher) publisher->DesinhiberEvenementsBase();
    // Events go out after the inhibition has been released. With ANotifier false none of this
    // happens: CreerEtEnregistrer uses that, because the read which follows makes its own
    // announcements.
    if (ANotifier) {
      if (FBaseXi) FBaseXi->SignalerChargement(1);
      InclureEtat(kEtatNetBaseChargee);
      CreerRapportVerification();
      Signaler(evt_ChargementBaseChange);
      SurFinLecture();
      Signaler(evt_FinLectureDonnees);
      Signaler(evt_FinLectureBase);
      Signaler(evt_FinLectureParametresUtilisateurs);
    }
  } catch (...) {
    FermerBase();
    throw;
  }
  return nullptr;
}

// Writes the base now in memory to new files, empties the tables and reads the files back, so a
// new base goes through the same path as an opened one. It is saved a second time at the end to
// store what the read and the controls changed.
RefPtr<IResultat> TNetBase::CreerNouvelleBase(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                              IProgression* AProgression, IObservateurOuvertureNetBase* AObservateur,
                                              uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur,
                                              uint8_t AGenreClient) {
  RefPtr<IResultat> resultat;
  SetNomBase(ANom, false);
  // Lets OuvrirFichiers create the file when it does not exist. The state stays in for the whole
  // creation and leaves with the method, also on failure.
  TEtatsTemporaires etat(this, {kEtatNetBaseCreationNouvelle});
  try {
    if (AModes.empty() && FPersonnalisation) FPersonnalisation->ModesOuvertureFichier(AModes);
    OuvrirFichiers(AModes, AObservateur, nullptr);
    if (AProgression) {
      AProgression->SetTitre(Format(SCreationBase, FNomBase));
      AProgression->Afficher();
    }
    AjouterSousResultat(Enregistrer(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, nullptr, 1, 0), resultat,
                        kTitreErreursLireBaseDepuisFichiers);
    InitialiserProgressionLecture(AProgression);
    // The tables are emptied just after the first save, so the read starts from nothing and the
    // content comes from the file alone.
    Initialiser();
    ApresOuvertureFichiers(false);
    {
      TEtatsTemporaires lecture(this, {kEtatNetBaseLectureFichiers});
      RefPtr<IFournisseurFluxLecture> fournisseur(New<TFournisseurFluxLectureFichiersVerrouilles>().get());
      AjouterSousResultat(LireBaseAvecFournisseur(0, fournisseur.get(), AProgression), resultat,
                          kTitreErreursLireBaseDepuisFichiers);
    }
    if (AvecParametresUtilisateurs(true))
      ChargerParametresUtilisateurs(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
    try {
      ExecuterControleursPostLecture();
    } catch (EExceptionAbandonLecture& e) {
      if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, kTitreErreurLectureBase);
      e.SetResultat(resultat);
      throw;
    }
    ApresLecture(FVersion, false, AProgression);
    SurFinLecture();
    Signaler(evt_FinLectureBase);
    Signaler(evt_FinLectureParametresUtilisateurs);
    if (FBaseXi) FBaseXi->FinaliserChargement();
    AjouterSousResultat(Enregistrer(AGenreUtilisateur, AIdentUtilisateur, AGenreClient, nullptr, 1, 0), resultat,
                        kTitreErreursLireBaseDepuisFichiers);
  } catch (...) {
    // Closes without saving user parameters, as the creation did not succeed. The final throw
    // sends on the original exception, since the inner handler has finished by then.
    try {
      Fermer(false, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, nullptr);
      SurEchecOuverture();
    } catch (...) {
      // The creation's own failure is the one that matters.
    }
    throw;
  }
  return resultat;
}

void TNetBase::CreerEtEnregistrer(const String& ANom, std::vector<TypeModeOuvertureFichier> AModes,
                                  const std::function<void(TNetBase*)>& AInitialiseur, IProgression* AProgression,
                                  uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                  bool AIndicateur1, IObservateurOuvertureNetBase* AObservateur) {
  // Named before Creer so that the caller's function and the hooks already see the final name.
  // CreerNouvelleBase sets it again, which signals nothing when it has not changed.
  SetNomBase(ANom, false);
  Creer(AInitialiseur, false, AIndicateur1);
  CreerNouvelleBase(ANom, std::move(AModes), AProgression, AObservateur, AGenreUtilisateur, AIdentUtilisateur,
                    AGenreClient);
}

// ---------------------------------------------------------------------------
// Saving

void TNetBase::ExecuterControleursPreEcriture() {
  // A copy for the same reason as the controllers after reading. A controller stops the save by
  // raising.
  const std::vector<RefPtr<IControleurPreEcriture>> controleurs = FControleursPreEcriture;
  for (const RefPtr<IControleurPreEcriture>& c : controleurs) c->Controler(this);
}

RefPtr<IResultat> TNetBase::EcrireBaseInterne(IFormatter* AFormateur, int32_t AOptions, uint8_t AModeEcriture,
                                              TDateTime ADate, IProgression* AProgression) {
  RefPtr<IResultat> resultat;
  const String titre = LoadResString(SErreurEcritureBase);
  // Runs before any state is included and outside the try block, so a refusal reaches the caller
  // with its own type and leaves nothing to undo.
  ExecuterControleursPreEcriture();
  AvantEcriture(AFormateur != nullptr);
  InclureEtat(kEtatNetBaseEcriture);
  bool etatFichier = false;
  const auto terminer = [&] {
    if (etatFichier) ExclureEtat(kEtatNetBaseEcritureFichier);
    ExclureEtat(kEtatNetBaseEcriture);
  };
  try {
    // No formatter means writing to the base's own file. The file state, the mark for unwritten
    // commands and the version of the last write concern that case alone; an export to a stream
    // leaves them as they are.
    if (!AFormateur) {
      ExclureEtat(kEtatNetBaseCommandesNonEcrites);
      InclureEtat(kEtatNetBaseEcritureFichier);
      etatFichier = true;
      FVersionDerniereEcriture = FVersion;
    }
    if (AProgression) {
      AProgression->SetValeur(0);
      AProgression->SetValeurMax(static_cast<int32_t>(FNetXi.size()) + 1);
    }
    Signaler(evt_AvantEcritureBase);
    if (!(AOptions & kEcritureSansControleEvenement))
      AjouterSousResultat(ControlerEvenement(evt_AvantEcritureBase), resultat, titre);
    if (!FFichier) throw Exception(SPersonnalisationAbsente);
    // Each option is an independent bit of AOptions, so several can be combined in one call.
    AjouterSousResultat(FFichier->Ecrire(AFormateur, AModeEcriture, ADate, AOptions & kEcritureCibleBinaire,
                                         AOptions & kEcritureObserverAvant, AOptions & kEcritureObserverApres,
                                         AProgression, true),
                        resultat, titre);
    if (AProgression) AProgression->Avancer(1);
    // Reached when the write raised nothing: the session stays open after a failure. The
    // distribution observer is likewise told after a file write and not after an export.
    if (!(AOptions & kEcritureSansFinSession) && FSessionDeTravail) FSessionDeTravail->Fermer();
    if (!AFormateur && FDiffusionCommandes && FObservateurDiffusion)
      FObservateurDiffusion->SurDiffusionCommandes(this, FValeurDiffusion1, FValeurDiffusion2);
  } catch (const EExceptionNet& e) {
    // Both handlers clean up first and then raise one type, EExceptionEcritureFichier, carrying
    // all that was collected. EcrireBase relies on it to report the result.
    terminer();
    if (e.Resultat().get() != resultat.get()) AjouterSousResultat(e.Resultat(), resultat, titre);
    throw EExceptionEcritureFichier(resultat);
  } catch (const std::exception& e) {
    terminer();
    AjouterSousResultat(ErreurDeMessage(TexteExceptionNetBase(e)), resultat, titre);
    throw EExceptionEcritureFichier(resultat);
  }
  terminer();
  return resultat;
}

// Wraps the write with its announcements: the observer gets the result, then one event tells
// success or failure. Failures without a result send the event alone.
RefPtr<IResultat> TNetBase::EcrireBase(IFormatter* AFormateur, int32_t AOptions, uint8_t AModeEcriture, TDateTime ADate,
                                       IProgression* AProgression) {
  // State 10 is this write's only when it was out before.
  const bool versFlux = (AOptions & kEcritureVersFlux) && !EtatInclus(kEtatNetBaseEcritureFlux);
  if (versFlux) InclureEtat(kEtatNetBaseEcritureFlux);
  const auto terminer = [&](bool AReussi) {
    // Sent before the stream state goes out, so during this event listeners still see the base
    // without its identifier.
    Signaler(AReussi ? evt_ReussiteEcritureBase : evt_EchecEcritureBase);
    if (versFlux) ExclureEtat(kEtatNetBaseEcritureFlux);
  };
  RefPtr<IResultat> resultat;
  try {
    resultat = EcrireBaseInterne(AFormateur, AOptions, AModeEcriture, ADate, AProgression);
  } catch (const EExceptionEcritureFichier& e) {
    SignalerResultat(e.Resultat().get());
    terminer(false);
    throw;
  } catch (...) {
    terminer(false);
    throw;
  }
  SignalerResultat(resultat.get());
  terminer(true);
  return resultat;
}

RefPtr<IResultat> TNetBase::EcrireBaseSelonMode(IProgression* AProgression, uint8_t AModeEcriture, uint8_t ANiveau) {
  // Level 1 observes before, level 2 after, and other levels give no option. The null formatter
  // passed below means the base's own file.
  const int32_t options = ANiveau == 1 ? kEcritureObserverAvant : ANiveau == 2 ? kEcritureObserverApres : 0;
  return EcrireBase(nullptr, options, AModeEcriture, 0.0, AProgression);
}

RefPtr<IResultat> TNetBase::Enregistrer(uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                        IProgression* AProgression, uint8_t AModeParametresUtilisateur,
                                        uint8_t ANiveau) {
  Signaler(evt_DebutEnregistrer);
  if (AProgression) AProgression->SetTitre(LoadResString(SEnregistrementBaseEnCours));
  RefPtr<IResultat> resultat = EcrireBaseSelonMode(AProgression, 2, ANiveau);
  // Mode 2 saves the user parameters unconditionally, mode 1 when the base uses them, other modes
  // not at all. A failure there becomes a sub-result, while a failure of the base's write has
  // already left as an exception.
  if (AModeParametresUtilisateur == 2 || (AModeParametresUtilisateur == 1 && AvecParametresUtilisateurs(false))) {
    try {
      EnregistrerParametresUtilisateurs(FNomBase, AGenreUtilisateur, AIdentUtilisateur, AGenreClient, AProgression);
    } catch (const std::exception& e) {
      // The base is saved; its user parameters are not, and the caller learns it.
      AjouterSousResultat(ErreurDeMessage(TexteExceptionNetBase(e)), resultat,
                          LoadResString(SErreurParametresUtilisateurs));
    }
  }
  Signaler(evt_FinEnregistrer);
  return resultat;
}

// Recognises the base's own file under another name, so that a copy is not written over its
// source. An empty name on either side means no match.
bool TNetBase::EstFichierDeLaBase(const String& ANom) {
  if (ANom.empty() || FNomBase.empty()) return false;
  std::vector<String> candidats{TFile::ExpandName(ANom)};
  // The name the copy's file takes: the file's extension in place of the name's.
  if (FFichier) {
    // With a name ending in copie.txt and a file object whose extension is .ext, copie.ext is
    // checked too, since that is the file which would really be written.
    const String extension = ExtensionNomFichier(candidats[0]);
    candidats.push_back(candidats[0].substr(0, candidats[0].size() - extension.size()) + FFichier->GetExtension());
  }
  const String base = CheminComplet(FNomBase);
  const std::string natifBase = CheminNatif(FNomBase);
  for (const String& candidat : candidats) {
    if (CheminComplet(candidat) == base) return true;
    // Another name of the same file (a link, another spelling of the path).
    struct stat a {}, b {};
    // Two existing paths with the same device and inode are one file, which comparing texts cannot
    // show for links. When one of them does not exist the test fails and the names alone decide.
    const std::string natif = CheminNatif(candidat);
    if (!natif.empty() && !natifBase.empty() && ::stat(natif.c_str(), &a) == 0 && ::stat(natifBase.c_str(), &b) == 0 &&
        a.st_dev == b.st_dev && a.st_ino == b.st_ino)
      return true;
  }
  return false;
}

// Writes the copy through a clone, so this base keeps its name, its file and its states. Standard
// exceptions are turned into the returned result, including those rethrown after the clone's
// cleanup.
RefPtr<IResultat> TNetBase::EnregistrerSous(const String& ANouveauNom, uint8_t AModeEcriture,
                                            bool ACopierFichiersUtilisateurs, bool ASupprimerAvant, TDateTime ADate) {
  RefPtr<IResultat> resultat;
  try {
    if (EstFichierDeLaBase(ANouveauNom)) return ErreurDeMessage(Format(SCopieSurBaseOrigine, ANouveauNom));
    // The copy is written by a clone, which needs the personalisation's file.
    if (!FPersonnalisation || !FFichier) throw Exception(SPersonnalisationAbsente);
    String message;
    if (!TDisqueInfos::LeDisqueEstPret(ExtraireDossier(TFile::ExpandName(ANouveauNom)), &message))
      return ErreurDeMessage(message);
    try {
      // The controllers belong to this base and the clone has none. The copy is written directly
      // by the file object, without EcrireBase, so they have to be run here.
      ExecuterControleursPreEcriture();
    } catch (const EExceptionControlePreEcriture& e) {
      return ErreurDeMessage(e.Resultat() ? e.Resultat()->GetMessage() : e.Message());
    }
    TNetBase* clone = Cloner();
    bool ecrit = false;
    try {
      clone->SetNomBase(ANouveauNom, false);
      // When the existing files cannot be removed, nothing is written and the result says so.
      if (ASupprimerAvant && !clone->SupprimerFichiers()) {
        resultat = ErreurDeMessage(LoadResString(SSuppressionFichiersMemeNom));
      } else {
        // A borrowed pointer: the clone holds the file, so it must not be used after
        // clone->Liberer().
        IFichierNetBase* fichier = clone->GetFichierNetBase().get();
        bool cree = false;
        try {
          fichier->Creer(GenreAccesModeOuverture(GOF_LectureEcriture));
          cree = true;
        } catch (const std::exception& e) {
          resultat = ResultatDeException(e);
        }
        if (cree) {
          // These two calls stand in for what EcrireBaseInterne does around a normal write. The
          // hook is told the write is not to the base's own file.
          clone->AvantEcriture(true);
          clone->ControlerEvenement(evt_AvantEcritureBase);
          RefPtr<IResultat> r = fichier->Ecrire(nullptr, AModeEcriture, ADate, false, false, false, nullptr, true);
          ecrit = true;
          // What the write reports is the copy's: the caller learns it.
          AjouterSousResultatTitre(r, resultat, LoadResString(SErreurEcritureBase));
        }
      }
    } catch (...) {
      // An interrupted copy is not left on the disk: it is closed, deleted, and the clone released
      // before the exception goes on to the outer handler.
      clone->GetFichierNetBase()->Fermer();
      clone->GetFichierNetBase()->Supprimer();
      clone->Liberer();
      throw;
    }
    clone->GetFichierNetBase()->Fermer();
    if (!ecrit) clone->GetFichierNetBase()->Supprimer();
    // The name is copied out now, because the next line frees the clone.
    const String nomCopie = clone->GetNomBase();
    clone->Liberer();
    // User files follow a copy that was written, while this base's own file is open and the copy
    // has a different name. Passing the file object to the listing leaves the base's own file out
    // of the list, as it has already been written.
    if (ecrit && FichierOuvertValide() && nomCopie != FFichier->GetNomFichier()) {
      const std::vector<String> liste = ListerFichiersBase(FNomBase, ACopierFichiersUtilisateurs, FFichier.get());
      AjouterSousResultatTitre(CopierFichiersUtilisateurs(FNomBase, ANouveauNom, nullptr, liste, true), resultat,
                               LoadResString(SErreurCopieFichiersUtilisateurs));
    }
  } catch (const std::exception& e) {
    AjouterSousResultat(ErreurDeMessage(TexteExceptionNetBase(e)), resultat, LoadResString(SErreurEcritureBase));
  }
  return resultat;
}

TNetBase* TNetBase::Cloner() {
  // The clone works on the same in-memory base. The option keeps it from publishing on that base
  // or calling the personalisation, which would disturb the source. The caller owns the clone and
  // must end it with Liberer.
  TNetBase* clone = NouvelleInstance(FGenreCopieDistante, FBaseXi, kOptionSansPersonnalisation,
                                     FPersonnalisation ? FPersonnalisation : FPersonnalisationConstruction,
                                     FInformationApplication);
  // NouvelleInstance has to produce the exact class of this object, so a derived class must supply
  // its own.
  if (!clone || typeid(*clone) != typeid(*this)) {
    // A clone of another class would write other blocks: the copy would lose data.
    if (clone) clone->Liberer();
    throw Exception(SClonageImpossible, ClassNameOf(typeid(*this)));
  }
  try {
    clone->SetIdentifiantBase(FIdentifiantBase);
    clone->FFlagsEntete = FFlagsEntete;
    clone->FObservateurOuverture = FObservateurOuverture;
    clone->FSourceClone = this;
    clone->CopierParametresDe(this);
    // Set last, once the secret and the extension are in place, because this is what creates the
    // clone's blocks. With ALecture false no converters are prepared.
    clone->SetVersion(FVersion, false);
    if (EtatInclus(kEtatNetBaseEcritureFlux)) clone->InclureEtat(kEtatNetBaseEcritureFlux);
  } catch (...) {
    clone->Liberer();
    throw;
  }
  return clone;
}

void TNetBase::CopierParametresDe(TNetBase* ASource) {
  if (!ASource) return;
  FProduitFichier = ASource->FProduitFichier;
  // When both share one encryptor, as a clone on the same in-memory base does, the secret is
  // already common and there is nothing to transfer.
  if (ASource->FChiffreurBase && ASource->FChiffreurBase != FChiffreurBase)
    if (FChiffreurBase) FChiffreurBase->SetGestionSecret(ASource->GetGestionSecret().get());
  // The extension has to match before the copy is named, since naming goes through the file
  // object.
  if (FFichier && ASource->FFichier && FFichier->GetExtension() != ASource->FFichier->GetExtension())
    FFichier->SetExtension(ASource->FFichier->GetExtension());
}

// A file object in AFichier means the base's file is handled by other means, so ANom is left out;
// null puts it first in the list.
std::vector<String> TNetBase::ListerFichiersBase(const String& ANom, bool AAvecFichiersUtilisateurs,
                                                 IFichierNetBase* AFichier) {
  std::vector<String> fichiers;
  fichiers.reserve(100);
  if (!AFichier) fichiers.push_back(ANom);
  if (AAvecFichiersUtilisateurs)
    for (String& f : ListerFichiersUtilisateurs(ANom)) fichiers.push_back(std::move(f));
  return fichiers;
}

// Copies the base's file if one is given, then the listed files, each to the same place relative
// to the new folder. AEcraser concerns the base's file; the listed files overwrite their targets.
// A failure stops the loop and becomes the result, with the files already copied left in place.
RefPtr<IResultat> TNetBase::CopierFichiersUtilisateurs(const String& AAncienNom, const String& ANouveauNom,
                                                       IFichierNetBase* AFichier, const std::vector<String>& AListe,
                                                       bool AEcraser) {
  try {
    if (AFichier) {
      if (RefPtr<IResultat> r = AFichier->PreparerCopieVers(ANouveauNom); r && r->EstErreur()) return r;
      if (RefPtr<IResultat> r = AFichier->CopierVers(ANouveauNom, AEcraser); r && r->EstErreur()) return r;
    }
    const String ancienDossier = DossierBaseSansExtension(TFile::ExpandName(AAncienNom));
    const String nouveauDossier = DossierBaseSansExtension(TFile::ExpandName(ANouveauNom));
    for (const String& source : AListe) {
      // A listed file that no longer exists, or a folder, is passed over without an error.
      if (!TPath::Exists(source) || TDirectory::Exists(source)) continue;
      // Just paths beginning with the old folder can be moved to the new one. With /a/base1 and
      // /b/base2 as folders, /a/base1/u/x.dat becomes /b/base2/u/x.dat.
      if (source.compare(0, ancienDossier.size(), ancienDossier) != 0) continue;
      const String cible = nouveauDossier + source.substr(ancienDossier.size());
      if (cible == source) continue;
      // The target may lie in a subfolder that the new location does not have yet.
      TDirectory::CreateDirectory(ExtraireDossier(cible));
      if (!TFile::DoCopy(source, cible, true)) throw EInOutError(Format(SErreurCopieFichier, source, cible));
    }
  } catch (const std::exception& e) {
    return ErreurDeMessage(TexteExceptionNetBase(e));
  }
  return nullptr;
}

// With no file object there is nothing to delete, and that counts as success.
bool TNetBase::SupprimerFichierBase() { return !FFichier || FFichier->Supprimer(); }

bool TNetBase::SupprimerFichiers() {
  // The user files are touched after the base's own file has gone. If that one resists, they stay,
  // so a base still present keeps its companions. Their own removal is attempted without checking
  // the outcome.
  const bool supprime = SupprimerFichierBase();
  if (supprime)
    for (const String& fichier : ListerFichiersBase(FNomBase, true, nullptr)) {
      const std::string natif = CheminNatif(fichier);
      if (!natif.empty()) std::remove(natif.c_str());
    }
  return supprime;
}

void TNetBase::FermerFichiers() {
  if (FFichier) FFichier->Fermer();
}

bool TNetBase::FichierOuvertValide() { return FFichier && FFichier->EstOuvert(); }

// Groups requests: the first caller gets true and is the one to arrange the flush, later ones get
// false until Flush has begun.
bool TNetBase::DebuterFlush() {
  if (FFlushEnAttente) return false;
  FFlushEnAttente = true;
  return true;
}

void TNetBase::Flush() {
  // Lowered before the work, so a request arriving during the flush is accepted as a new one. It
  // is lowered even when there turns out to be nothing to write.
  FFlushEnAttente = false;
  if (!FFichier || !FFichier->CommandesEcrites()) return;
  try {
    FFichier->Flush();
  } catch (const EExceptionEcritureFichierPhysique&) {
    // After a physical write error the base in memory no longer matches its file. It is closed,
    // and the exception type tells the server to stop. Other exceptions pass through unchanged.
    FermerBase();
    throw EExceptionArretServeurNecessaire(ErreurDeMessage(kErreurFlush));
  }
}

bool TNetBase::VerifierValiditeFichiersOuverts(bool AReouvertureAutorisee) {
  // Turns each way of failing, exceptions included, into false, so callers have a single test to
  // make.
  try {
    if (!FFichier) return false;
    FFichier->VerifierOuverture(AReouvertureAutorisee);
    return true;
  } catch (...) {
    return false;
  }
}

void TNetBase::CopierFichierDansFormateur(IFormatter* AFormateur, bool AImbrique) {
  // The files may be reopened for this check. The export then reports errors by exception, whether
  // they come from the check or from the result.
  if (!VerifierValiditeFichiersOuverts(true))
    throw EExceptionEcritureFichier(ErreurDeMessage(kEchecVerifierValiditeFichiersOuverts));
  RefPtr<IResultat> r = FFichier->ExporterVers(AFormateur, AImbrique);
  if (r && r->EstErreur()) throw EExceptionEcritureFichier(r);
}

RefPtr<IResultat> TNetBase::AppliquerPatchsCorrectifs() {
  if (!FPersonnalisation) return nullptr;
  RefPtr<ICorrecteurPatchsNetBase> correcteur = FPersonnalisation->CreerCorrecteurPatchs(this);
  if (!correcteur) return nullptr;
  // Level 1 is for a base older than the software at level 3, or a forced conversion. LireBase
  // calls this before the version is raised, so FVersion is still the file's.
  const int32_t niveau = EtatInclus(kEtatNetBaseConversionForcee) ||
                                 TypeVersion::Create(FVersion, 3) < TypeVersion::Create(GetVersionLogiciel(), 3)
                             ? 1
                             : 0;
  RefPtr<IResultat> resultat;
  AjouterSousResultat(correcteur->AppliquerPatchs(niveau), resultat, kTitrePatchsCorrectifs);
  return resultat;
}

// ---------------------------------------------------------------------------
// User parameters

RefPtr<IResultat> TNetBase::InitialiserParametresUtilisateurs() {
  // The event precedes the defaults, so a listener is called before they are put in place.
  Signaler(evt_InitialisationParametresUtilisateurs);
  return InitialiserInfosUtilisateur();
}

void TNetBase::ChargerParametresUtilisateurs(uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                             IProgression* AProgression) {
  // Stays empty when nothing could be recovered, and an empty stream leads the method below to the
  // defaults. Failing to find user parameters therefore does not prevent the base from opening.
  TBytes flux;
  try {
    flux = FFluxUtilisateurs->RecupererFlux(FNomBase, AGenreUtilisateur, static_cast<uint32_t>(AIdentUtilisateur),
                                            static_cast<TypeProduitNorvane>(AGenreClient));
  } catch (const std::exception&) {
    // An unreadable stream gives the defaults.
    flux.clear();
  }
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(flux), true);
  LireParametresUtilisateurDepuisFormateur(formateur.CommeIFormatter(), AProgression);
}

void TNetBase::LireParametresUtilisateurDepuisFormateur(IFormatter* AFormateur, IProgression* AProgression) {
  // Held until the method returns, so whatever the hook ties to the life of this object covers the
  // reading, the defaults and the final event.
  RefPtr<IInterface> garde = AvantLectureParametresUtilisateur(AProgression);
  TStream* flux = AFormateur ? AFormateur->GetFlux() : nullptr;
  bool defauts = true;
  // Nothing left to read counts as no parameters, and the defaults apply.
  if (flux && flux->Size() > flux->Position()) {
    if (AProgression) AProgression->SetTitre(LoadResString(SChargementParametresUtilisateur));
    try {
      LireParametresUtilisateur(AFormateur, AProgression);
      defauts = false;
    } catch (const std::exception&) {
      // Unreadable parameters give the defaults, never an error.
      defauts = true;
    }
  }
  // Also repairs a reading that stopped halfway: the defaults are set after it. The event and the
  // final hook follow in both cases, so listeners need not know which one occurred.
  if (defauts) InitialiserParametresUtilisateurs();
  Signaler(evt_FinLectureParametresUtilisateurs);
  ApresLectureParametresUtilisateur();
}

// Signals and writes nothing to the formatter here. A stream left empty is read back as defaults.
RefPtr<IResultat> TNetBase::EcrireParametresUtilisateur(IFormatter*) {
  Signaler(evt_DebutEnregistrerParametresUtilisateur);
  return nullptr;
}

void TNetBase::EnregistrerParametresUtilisateurs(const String& ANomBase, uint8_t AGenreUtilisateur,
                                                 int32_t AIdentUtilisateur, uint8_t AGenreClient,
                                                 IProgression* AProgression) {
  if (AProgression) AProgression->SetTitre(LoadResString(SEnregistrementParametresUtilisateurs));
  // The parameters are written to memory first and stored in one go, so an exception while writing
  // them leaves the stored ones untouched.
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(), true);
  EcrireParametresUtilisateur(formateur.CommeIFormatter());
  // The cast holds because the formatter was built just above on a TFluxMemoire.
  FFluxUtilisateurs->SauverFlux(static_cast<TFluxMemoire*>(formateur.GetFlux())->Octets(), ANomBase, AGenreUtilisateur,
                                static_cast<uint32_t>(AIdentUtilisateur), static_cast<TypeProduitNorvane>(AGenreClient));
}
