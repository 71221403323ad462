// Opening, reading and creating persistent bases: the checks of the file's
// header, the open modes and their observer, the recovery question, the
// repair of a conflict with an initial article (once), the recovery of a base
// whose journalled commands cannot be replayed (bounded), reading from a
// stream, creating, and the closed state a failed read leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/I_Progression.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Progress double that stores what the open sends it in plain public fields, so a test can read
// the first title, the final maximum and the visibility once the call has returned. Titles and
// texts are appended rather than replaced, which keeps their order.
class TProgressionOuvertureEssai : public TAvecInterfaces<TObjetInterfacable, IProgression> {
 public:
  TProgressionOuvertureEssai() : TAvecInterfaces(true) {}
  std::vector<String> Titres;
  std::vector<String> Textes;
  // The maximum starts at 100 so that another value found after an open, such as the 3 expected by
  // the conversion test, can only have come through SetValeurMax.
  int32_t Valeur = 0, Min = 0, Max = 100;
  TNVPatienceOptions Options;
  bool Affichee = false;
  // Answers false at every call, so an open driven with this double is not cut short by a user
  // interruption.
  bool EstInterrompue() override { return false; }
  void NettoyerInterruption() override {}
  void SetTitre(const String& ATexte) override { Titres.push_back(ATexte); }
  void SetTexteInfo(const String& ATexte) override { Textes.push_back(ATexte); }
  int32_t GetValeur() override { return Valeur; }
  void SetValeur(int32_t AValeur) override { Valeur = AValeur; }
  int32_t GetValeurMin() override { return Min; }
  void SetValeurMin(int32_t AValeur) override { Min = AValeur; }
  int32_t GetValeurMax() override { return Max; }
  void SetValeurMax(int32_t AValeur) override { Max = AValeur; }
  void Avancer(int32_t APas) override { Valeur += APas; }
  TNVPatienceOptions GetOptions() override { return Options; }
  void SetOptions(TNVPatienceOptions AOptions) override { Options = AOptions; }
  bool EstAffichee() override { return Affichee; }
  TRectEcran GetScreenRect() override { return {}; }
  void Afficher() override { Affichee = true; }
  void Masquer() override { Affichee = false; }
};

// The enum value is used directly as an index, so the table must follow the numeric order of
// TypeModeOuvertureFichier and AMode must lie between 0 and 4. A mode added to the enum needs its
// entry here, at the same rank.
std::string NomMode(TypeModeOuvertureFichier AMode) {
  static const char* noms[] = {"aucun", "LS", "LSX", "LE", "LEX"};
  return noms[AMode];
}

// Turns each callback into one string in a single list, so that one comparison checks the modes,
// their number and their order. A failure in LE followed by a try in LSX gives "echec LE>LSX";
// when no mode is left the second part is "aucun".
class TObservateurOuvertureEssai : public TAvecInterfaces<TObjetInterfacable, IObservateurOuvertureNetBase> {
 public:
  TObservateurOuvertureEssai() : TAvecInterfaces(true) {}
  std::vector<std::string> Vus;
  void SurEchecOuverture(TNetBase*, TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier ASuivant,
                         IFichierNetBase* AFichier) override {
    // The suffix appears only for a null file. Expected strings without it therefore also prove
    // that the failing open handed its file to the observer.
    Vus.push_back("echec " + NomMode(AMode) + ">" + NomMode(ASuivant) + (AFichier ? "" : " sans fichier"));
  }
  void SurOuverture(TNetBase*, TypeModeOuvertureFichier AMode) override { Vus.push_back("ouvert " + NomMode(AMode)); }
};

// Scripted answer to the recovery question. Reponse is set by the test, and Questions accumulates
// over all the opens that share the instance, so a test can tell that an open asked nothing.
class TQuestionRecuperationEssai : public TAvecInterfaces<TObjetInterfacable, IQuestionRecuperationBackup> {
 public:
  TQuestionRecuperationEssai() : TAvecInterfaces(true) {}
  int32_t Questions = 0;
  bool Reponse = false;
  String NomVu;
  bool UtiliserBackup(const String& ANomFichier, String& ATexte) override {
    ++Questions;
    NomVu = ANomFichier;
    // The text is filled in whatever the answer. On a yes, the test finds it again in the abandon
    // exception, which shows the path from this output parameter to NomFichierBackup.
    ATexte = u"sauvegarde du lundi";
    return Reponse;
  }
};

// Recovery handler whose behaviour is supplied as a lambda. Appels is raised before the action
// runs, so it counts the requests and not the successes.
class TRecuperationEssai : public TAvecInterfaces<TObjetInterfacable, IRecuperationBackupNetBase> {
 public:
  TRecuperationEssai() : TAvecInterfaces(true) {}
  int32_t Appels = 0;
  std::function<bool()> Action;
  bool RecupererBackup(const String&, IInformationApplication*, TypeProduitNorvane, const TypeVersion&,
                       IProgression*) override {
    ++Appels;
    // An empty std::function would throw when called, hence the test first; without an action the
    // handler answers that nothing was recovered.
    return Action ? Action() : false;
  }
};

class TObservateurResultatOuverture : public TAvecInterfaces<TObjetInterfacable, IObservateurResultatNetBase> {
 public:
  TObservateurResultatOuverture() : TAvecInterfaces(true) {}
  int32_t Appels = 0;
  void SurResultat(TNetBase*, IResultat*) override { ++Appels; }
};

// Gives the card table an article "Initial": always, or only when creation is allowed.
class TGestionnaireInitialEssai : public TGestionnaireArticlesInitiaux {
 public:
  // The table is kept as a plain pointer without ownership, so it must outlive the manager's last
  // call to Creer.
  TGestionnaireInitialEssai(TTableFichesCS* ATable, bool AToujours) : FTable(ATable), FToujours(AToujours) {}
  int32_t Appels = 0;
  void Creer(bool AOption) override {
    // Counted before the early return, so a call that creates nothing still counts. The repair
    // test relies on this number to bound the attempts.
    ++Appels;
    // A true AOption asks for no creation. It is obeyed only when FToujours is false; with
    // FToujours true the article is created at each call, which brings the conflict back.
    if (AOption && !FToujours) return;
    TypeFicheEssai f = Fiche(u"Initial");
    FTable->CreerArticle(f);
  }

 private:
  TTableFichesCS* FTable;
  bool FToujours;
};

// Simulates the keyboard with Shift held and Control released, the combination by which an open
// can be asked to force a conversion.
class TTouchesOuvertureEssai : public TAvecInterfaces<TObjetInterfacable, IEtatTouchesModificatrices> {
 public:
  TTouchesOuvertureEssai() : TAvecInterfaces(true) {}
  bool ToucheControleEnfoncee() override { return false; }
  bool ToucheMajusculeEnfoncee() override { return true; }
};

// Keeps the events in order of arrival and counts them by type. It is subscribed by address, so it
// must outlive the base that calls it.
struct TObservateurEvenementsOuverture {
  std::vector<TypeEvenementNetBase> Evenements;
  void Recevoir(TNetBase*, TypeEvenementNetBase AEvenement) { Evenements.push_back(AEvenement); }
  size_t Nombre(TypeEvenementNetBase AEvenement) const {
    return static_cast<size_t>(std::count(Evenements.begin(), Evenements.end(), AEvenement));
  }
};

class NetBaseOuvertureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netbase-ouverture");
  }
  String Chemin(const std::string& ANom) const { return CheminDepuisNatif((dossier / ANom).string()); }
  // A base file with cards, written by a base of that version; commands appended when asked.
  String Ecrire(const std::string& ANom, TypeVersion AVersion = VersionLogicielEssai(),
                std::vector<String> ANoms = {u"Ada", u"Bob"}, std::vector<String> ACommandes = {}) {
    TBaseTransEssai b{InstanciateurTransEssai(AVersion)};
    // The base is first created and saved empty, which gives it its file; the cards exist only in
    // memory until the Enregistrer below.
    b->CreerEtEnregistrer(Chemin(ANom), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    for (const String& nom : ANoms) CreerFiche(b.Base->Fiches, nom);
    b->Enregistrer(0, 0, 0, nullptr, 0, 0);
    // The direct writer is attached after the save. Cards created from here on reach the file as
    // commands behind the saved state: Ecrire with {Ada} and {Journalisée} gives a file with one
    // stored card and one creation to replay.
    RefPtr<TEcrivainDirectEssai> ecrivain = New<TEcrivainDirectEssai>(b.NetBase);
    b->AffecterEcrivainDirect(ecrivain.get(), nullptr);
    b->SetDiffusionCommandes(true, 0, 0);
    for (const String& nom : ACommandes) CreerFiche(b.Base->Fiches, nom);
    return Chemin(ANom);
  }
  static std::vector<String> Noms(TBaseTransEssai& ABase) {
    std::vector<String> noms;
    for (uint32_t n : ABase.Base->Fiches->GetNumeros()) noms.push_back(ABase.Base->Fiches->GetArticle(n).Nom);
    // Sorted so that the comparisons depend on the names alone and not on the numbers the cards
    // received.
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // Shortens the call for the tests: users, levels and flags stay at zero or false, and an empty
  // mode list leaves the choice of modes to the base.
  static RefPtr<IResultat> Ouvrir(TBaseTransEssai& ABase, const String& ANom,
                                  std::vector<TypeModeOuvertureFichier> AModes = {},
                                  IObservateurOuvertureNetBase* AObservateur = nullptr,
                                  IQuestionRecuperationBackup* AQuestion = nullptr, IProgression* AProgression = nullptr) {
    return ABase->LireBaseDepuisFichiers(ANom, std::move(AModes), AProgression, 0, 0, 0, false, AObservateur, AQuestion);
  }

  fs::path dossier;
};

}  // namespace

TEST_F(NetBaseOuvertureTest, UnFichierDUneVersionSuperieureOuInvalideEstRefuseAvantToutEffet) {
  // The major number 2025 is above the test software's 2024.0.5.0, so the header is well formed
  // but too recent.
  const String superieure = Ecrire("superieure.base", TypeVersion::Create({2025, 0, 1, 0}));
  const String correcte = Ecrire("correcte.base");
  const String illisible = Chemin("illisible.base");
  EcrireOctetsFichier(CheminNatif(illisible), {1, 2, 3, 4, 5, 6, 7, 8});
  struct Cas {
    String Nom;
    bool Accepter;
    const char16_t* Message;
  };
  const Cas cas[] = {
      {superieure, true, u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"},
      // A plain persistent base accepts no file read (code 1) by itself.
      {correcte, false, u"Fichier invalide"},
      {illisible, true, u"Fichier invalide"},
      {Chemin("absente.base"), true, u"Le fichier n'existe pas !"},
  };
  for (const Cas& c : cas) {
    // Each case gets a fresh base, so a refusal cannot be influenced by the state left by the
    // previous one.
    TBaseFichierEssai b(InstanciateurEssai());
    b->AccepterFichiers = c.Accepter;
    // The card is a witness: if the refused read had emptied or filled the base, the count checked
    // at the end of the loop would no longer be 1.
    CreerFiche(b.Base->Fiches, u"Déjà là");
    RefPtr<TObservateurOuvertureEssai> observateur = New<TObservateurOuvertureEssai>();
    String message;
    try {
      b->LireBaseDepuisFichiers(c.Nom, {}, nullptr, 0, 0, 0, false, observateur.get(), nullptr);
    } catch (const EExceptionNet& e) {
      // If no exception comes, the message stays empty and the comparison below fails with the
      // name of the file concerned, without a separate check.
      message = e.Message();
    }
    EXPECT_EQ(message, c.Message) << ToUtf8(c.Nom);
    // Nothing opened nor emptied.
    EXPECT_TRUE(observateur->Vus.empty());
    EXPECT_FALSE(b->FichierOuvertValide());
    EXPECT_EQ(b.Base->Fiches->GetNombre(), 1);
  }
  // The same file opens when the kind accepts it.
  TBaseFichierEssai b(InstanciateurEssai());
  // Counterpart of the refused case: the same file, with acceptance left at this kind's default,
  // replaces the empty base by the two cards Ada and Bob.
  EXPECT_NO_THROW(b->LireBaseDepuisFichiers(correcte, {}, nullptr, 0, 0, 0, false, nullptr, nullptr));
  EXPECT_EQ(b.Base->Fiches->GetNombre(), 2);
}

TEST_F(NetBaseOuvertureTest, LesModesLaQuestionDeRecuperationEtApresLecture) {
  const String nom = Ecrire("modes.base");
  // One question object serves the whole test, and its counter runs on: 1 after the read and write
  // open, still 1 after both read-only opens, 2 after the last one.
  RefPtr<TQuestionRecuperationEssai> question = New<TQuestionRecuperationEssai>();
  // No mode given: the personalisation's, read and write; the question is asked.
  {
    TBaseTransEssai b{InstanciateurTransEssai()};
    RefPtr<TObservateurOuvertureEssai> observateur = New<TObservateurOuvertureEssai>();
    Ouvrir(b, nom, {}, observateur.get(), question.get());
    EXPECT_EQ(observateur->Vus, std::vector<std::string>{"ouvert LE"});
    EXPECT_EQ(question->Questions, 1);
    EXPECT_EQ(question->NomVu, nom);
    EXPECT_EQ(b->GetDernierModeOuverture(), GOF_LectureEcriture);
    EXPECT_EQ(Noms(b), (std::vector<String>{u"Ada", u"Bob"}));
    EXPECT_TRUE(b->EstChargee());
    // A file open calls ApresLecture once, with the file's version.
    EXPECT_EQ(b->NombreAppels("ApresLecture"), 1u);
    EXPECT_EQ(b->VersionApresLecture, VersionLogicielEssai());
  }
  // Read-only modes never ask.
  for (TypeModeOuvertureFichier mode : {GOF_LectureSeule, GOF_LectureSeuleExclusive}) {
    TBaseTransEssai b{InstanciateurTransEssai()};
    Ouvrir(b, nom, {mode}, nullptr, question.get());
    EXPECT_EQ(question->Questions, 1) << NomMode(mode);
    EXPECT_TRUE(b->EstChargee());
  }
  // An answer yes stops the open for the backup.
  question->Reponse = true;
  TBaseTransEssai b{InstanciateurTransEssai()};
  // A try block is used because the exception's content is checked too. ADD_FAILURE is reached
  // only if the open returns normally.
  try {
    Ouvrir(b, nom, {GOF_LectureEcritureExclusive}, nullptr, question.get());
    ADD_FAILURE() << "pas d'abandon";
  } catch (const EExceptionAbandonPourRecuperationBackup& e) {
    EXPECT_EQ(e.NomFichierBackup(), u"sauvegarde du lundi");
  }
  EXPECT_EQ(question->Questions, 2);
  // The abandon must leave the base as closed as any failed open: not loaded and with no valid
  // open file.
  EXPECT_FALSE(b->EstChargee());
  EXPECT_FALSE(b->FichierOuvertValide());
}

TEST_F(NetBaseOuvertureTest, QuandChaqueModeEchoueLObservateurLeSaitEtLaBaseResteFermee) {
  const String nom = Ecrire("occupe.base");
  // Held elsewhere in writing, others allowed to read: the header can be
  // checked, but neither writing nor reading alone is allowed.
  TBaseTransEssai detenteur{InstanciateurTransEssai()};
  // This base stays alive until the end of the test, so its hold on the file covers both series of
  // attempts below.
  Ouvrir(detenteur, nom, {GOF_LectureEcriture});
  ASSERT_TRUE(detenteur->EstChargee());

  TBaseTransEssai b{InstanciateurTransEssai()};
  RefPtr<TObservateurOuvertureEssai> observateur = New<TObservateurOuvertureEssai>();
  RefPtr<TObservateurResultatOuverture> resultats = New<TObservateurResultatOuverture>();
  b->SetObservateurResultat(resultats.get());
  EXPECT_THROW(Ouvrir(b, nom, {GOF_LectureEcriture, GOF_LectureSeuleExclusive}, observateur.get()),
               EExceptionAbandonLecture);
  // The two requested modes are tried in their order. The first failure announces LSX as the next
  // try, the second announces none, and only then is the exception thrown.
  EXPECT_EQ(observateur->Vus, (std::vector<std::string>{"echec LE>LSX", "echec LSX>aucun"}));
  EXPECT_FALSE(b->EstChargee());
  EXPECT_FALSE(b->FichierOuvertValide());
  EXPECT_EQ(b->GetNomBase(), u"");
  // One call for the whole open although two modes failed: this hook reports the final failure,
  // while the observer above follows each mode. The result observer is likewise told once.
  EXPECT_EQ(b->NombreAppels("SurEchecOuverture"), 1u);
  EXPECT_EQ(b->NombreAppels("ApresLecture"), 0u);
  EXPECT_EQ(resultats->Appels, 1);
  // No state of the read is left behind.
  EXPECT_FALSE(b->EtatInclus(kEtatNetBaseLecture));
  EXPECT_FALSE(b->EtatInclus(kEtatNetBaseLectureFichiers));
  // The default observer when none is given.
  RefPtr<TObservateurOuvertureEssai> parDefaut = New<TObservateurOuvertureEssai>();
  b->SetObservateurOuvertureParDefaut(parDefaut.get());
  EXPECT_THROW(Ouvrir(b, nom, {GOF_LectureEcritureExclusive}), EExceptionAbandonLecture);
  // The observer of the first open must not be kept for later ones: this call passes none, and the
  // default one receives the single failure.
  EXPECT_EQ(parDefaut->Vus, std::vector<std::string>{"echec LEX>aucun"});
}

TEST_F(NetBaseOuvertureTest, LaMajusculeForceLaConversionSeulementQuandElleEstPermise) {
  const String nom = Ecrire("conversion.base");
  RefPtr<TTouchesOuvertureEssai> touches = New<TTouchesOuvertureEssai>();
  // The dictionary is shared by the whole process, so the simulated Shift key is seen by every
  // open until the extension is removed at the end of the test.
  TSingletonDictionnaireExtensions::AjouterExtensions({IEtatTouchesModificatrices::IID}, touches->InterfaceDeBase());
  for (bool permise : {false, true}) {
    TBaseTransEssai b{InstanciateurTransEssai()};
    b->SetConversionForceeAutorisee(permise);
    RefPtr<TProgressionOuvertureEssai> progression = New<TProgressionOuvertureEssai>();
    RefPtr<ICorrecteurPatchsNetBase> correcteur;
    Ouvrir(b, nom, {GOF_LectureSeule}, nullptr, nullptr, progression.get());
    ASSERT_FALSE(progression->Titres.empty());
    // The file is already at the software's version, so nothing but the key can cause a
    // conversion. That is why the expected title names 2024.0.5.0 on both sides when it is
    // permitted, and a plain read when it is not.
    const String attendu = permise ? u"Conversion de la base de 2024.0.5.0 en 2024.0.5.0" : u"Lecture de la base " + nom;
    EXPECT_EQ(progression->Titres.front(), attendu);
    EXPECT_EQ(progression->Max, 3);  // two tables and one step
    EXPECT_FALSE(progression->Affichee);
    // The forced state belongs to a single open. Left in place, it would make later work on this
    // base still count as a forced conversion.
    EXPECT_FALSE(b->EtatInclus(kEtatNetBaseConversionForcee));
  }
  TSingletonDictionnaireExtensions::SupprimerExtension(IEtatTouchesModificatrices::IID);
}

TEST_F(NetBaseOuvertureTest, UnConflitAvecUnArticleInitialEstRepareUneSeuleFois) {
  // Ada is in the saved part and Journalisée exists only as a command, so the open has a creation
  // to replay, which can collide with an article created by the initial manager.
  const String nom = Ecrire("conflit.base", VersionLogicielEssai(), {u"Ada"}, {u"Journalisée"});
  for (bool toujours : {false, true}) {
    TBaseTransEssai b{InstanciateurTransEssai()};
    RefPtr<TGestionnaireInitialEssai> initial = New<TGestionnaireInitialEssai>(b.Base->Fiches, toujours);
    // Registered under the type of the card table and before the open, since the manager has to be
    // in place when the read asks for the initial articles.
    b.Base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableFichesCS),
                                                    RefPtr<IGestionnaireArticlesInitiaux>(initial.get()));
    if (!toujours) {
      // The manager that honours the repair's option: the journal replays; read
      // again from memory, the base gets its initial article back.
      Ouvrir(b, nom);
      EXPECT_EQ(Noms(b), (std::vector<String>{u"Ada", u"Initial", u"Journalisée"}));
      EXPECT_TRUE(b->EstChargee());
      EXPECT_TRUE(b->FichierOuvertValide());
      // The repair reads the data a second time, yet the end of the open must be announced once
      // only.
      EXPECT_EQ(b->NombreAppels("ApresLecture"), 1u);
      // The read and repair pass through several states, given here by number; none may survive
      // the open, or the base would still behave as if it were being read.
      for (int32_t e : {17, 18, 19, 20, 21, 9}) EXPECT_FALSE(b->EtatInclus(e)) << e;
    } else {
      // One that creates anyway: the conflict comes back during the repair, which stops there.
      try {
        Ouvrir(b, nom);
        ADD_FAILURE() << "pas d'abandon";
      } catch (const EExceptionAbandonLecture& e) {
        ASSERT_NE(e.Resultat(), nullptr);
        EXPECT_NE(TexteResultatComplet(e.Resultat().get(), false, u"|").find(
                      u"La base n'a pas pu être corrigée par une nouvelle lecture"),
                  String::npos);
      }
      EXPECT_FALSE(b->EstChargee());
      // One call for the first read and one for the repair. A third would mean that the repair had
      // started again on its own conflict.
      EXPECT_EQ(initial->Appels, 2);
    }
  }
}

TEST_F(NetBaseOuvertureTest, LaRecuperationDesCommandesSurConversionEstBornee) {
  const TypeVersion ancienne = TypeVersion::Create({2024, 0, 1, 0});
  // The backup has the same old version and the same saved card but no commands. It can thus be
  // converted, whereas the file below has a command to replay, which stops its conversion.
  const String sauvegarde = Ecrire("sauvegarde.base", ancienne, {u"Ada"});
  const String nom = Ecrire("ancienne.base", ancienne, {u"Ada"}, {u"Journalisée"});
  // Without handler: abandoned.
  {
    TBaseTransEssai b{InstanciateurTransEssai()};
    EXPECT_THROW(Ouvrir(b, nom), EExceptionAbandonLecture);
    EXPECT_FALSE(b->EstChargee());
  }
  // A handler that always says yes, recovering nothing: asked a bounded number of times.
  {
    TBaseTransEssai b{InstanciateurTransEssai()};
    RefPtr<TRecuperationEssai> recuperation = New<TRecuperationEssai>();
    // Says yes without touching the file, so each new attempt meets the same commands. Only the
    // base's own limit ends the loop, and the count must equal kNombreMaxRecuperations exactly.
    recuperation->Action = [] { return true; };
    b->SetRecuperationBackup(recuperation.get());
    EXPECT_THROW(Ouvrir(b, nom), EExceptionAbandonLecture);
    EXPECT_EQ(recuperation->Appels, TNetBase::kNombreMaxRecuperations);
    EXPECT_FALSE(b->EstChargee());
  }
  // A handler that puts the backup in place: the open goes on with it.
  {
    TBaseTransEssai b{InstanciateurTransEssai()};
    RefPtr<TRecuperationEssai> recuperation = New<TRecuperationEssai>();
    recuperation->Action = [&] {
      // The file to replace exists, so overwrite_existing is required: without it copy_file would
      // throw instead of putting the backup in place.
      fs::copy_file(CheminNatif(sauvegarde), CheminNatif(nom), fs::copy_options::overwrite_existing);
      return true;
    };
    b->SetRecuperationBackup(recuperation.get());
    Ouvrir(b, nom);
    EXPECT_EQ(recuperation->Appels, 1);
    // Journalisée is absent because it existed only in the commands of the replaced file; the
    // backup brings Ada alone.
    EXPECT_EQ(Noms(b), std::vector<String>{u"Ada"});
    EXPECT_EQ(b->NombreAppels("ApresLecture"), 1u);
    // ApresLecture receives the version found in the file, not the one reached after conversion,
    // so it can still tell old data from new.
    EXPECT_EQ(b->VersionApresLecture, ancienne);
    // Once read and converted, the data is at the software's version.
    EXPECT_EQ(b->GetVersion(), VersionLogicielEssai());
  }
}

TEST_F(NetBaseOuvertureTest, UneLectureDepuisUnFluxNAppellePasApresLecture) {
  TBaseTransEssai source{InstanciateurTransEssai()};
  source->CreerEtEnregistrer(Chemin("flux.base"), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
  CreerFiche(source.Base->Fiches, u"Ada");
  TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(), true);
  // Writes the base as it is in memory. Ada was added after the file was saved, so finding her in
  // the other base proves that the data came through the stream.
  source->EcrireBase(formateur.CommeIFormatter(), kEcritureVersFlux, 2, 0.0, nullptr);
  // Writing leaves the position at the end of the stream; without going back to 0 the read would
  // start after the data.
  formateur.GetFlux()->SetPosition(0);
  // The user's parameters travel beside it.
  TBinaryFormatter utilisateur(TEncoding::UTF8(), new TFluxMemoire(), true);
  // Text first, then the integer: the reader takes Preference and Compteur in that order, and the
  // binary stream must be filled the same way.
  utilisateur.EcrireString(u"sombre");
  utilisateur.EcrireInteger(4);
  utilisateur.GetFlux()->SetPosition(0);

  TBaseTransEssai b{InstanciateurTransEssai(), 1};
  RefPtr<TObservateurResultatOuverture> resultats = New<TObservateurResultatOuverture>();
  b->SetObservateurResultat(resultats.get());
  b->LireBaseDepuisStream(formateur.CommeIFormatter(), utilisateur.CommeIFormatter(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(Noms(b), std::vector<String>{u"Ada"});
  EXPECT_TRUE(b->EstChargee());
  // The read succeeds and the base is loaded, but this hook is kept for opens from a file.
  EXPECT_EQ(b->NombreAppels("ApresLecture"), 0u);
  EXPECT_EQ(b->Preference, u"sombre");
  EXPECT_EQ(b->Compteur, 4);
  EXPECT_EQ(resultats->Appels, 1);
  for (int32_t e : {kEtatNetBaseLectureFlux, kEtatNetBaseLectureFluxComplete, kEtatNetBaseLecture})
    EXPECT_FALSE(b->EtatInclus(e)) << e;
}

TEST_F(NetBaseOuvertureTest, CreerAvecOuSansNotification) {
  for (bool notifier : {false, true}) {
    // Declared first: the base tells it of its destruction.
    TObservateurEvenementsOuverture evenements;
    TBaseTransEssai b{InstanciateurTransEssai()};
    b->GetInvocateurEvenementNetBase()->Abonner(
        TEvenementNetBase(&evenements, &TObservateurEvenementsOuverture::Recevoir), false);
    // Taken before the creation, because Creer gives the base a new identifier whether or not it
    // notifies.
    const String avant = b->GetIdentifiantBase();
    bool initialise = false;
    b->Creer([&](TNetBase*) { initialise = true; }, notifier, true);
    EXPECT_TRUE(initialise);
    EXPECT_TRUE(b->GetIndicateurEntete1());
    EXPECT_NE(b->GetIdentifiantBase(), avant);
    // The same flag decides both the loaded state and the events: without notification the base is
    // initialised but stays unloaded, and none of the four events is sent.
    EXPECT_EQ(b->EstChargee(), notifier);
    for (TypeEvenementNetBase e :
         {evt_ChargementBaseChange, evt_FinLectureDonnees, evt_FinLectureBase, evt_FinLectureParametresUtilisateurs})
      EXPECT_EQ(evenements.Nombre(e), notifier ? 1u : 0u) << static_cast<int>(e);
  }
}

TEST_F(NetBaseOuvertureTest, UneLectureQuiEchoueApresLOuvertureLaisseLaBaseFermee) {
  const String nom = Ecrire("tronque.base");
  std::vector<uint8_t> octets = OctetsFichier(CheminNatif(nom));
  // The end of the last block cut off: its canary is lost.
  octets.resize(octets.size() - 6);
  EcrireOctetsFichier(CheminNatif(nom), octets);
  TBaseTransEssai b{InstanciateurTransEssai()};
  EXPECT_THROW(Ouvrir(b, nom, {GOF_LectureSeule}), EExceptionAbandonLecture);
  EXPECT_FALSE(b->EstChargee());
  EXPECT_FALSE(b->FichierOuvertValide());
  // The base must not keep part of the file: neither Ada nor Bob remains after the failure.
  EXPECT_EQ(b.Base->Fiches->GetNombre(), 0);
  EXPECT_EQ(b->NombreAppels("SurEchecOuverture"), 1u);
  EXPECT_FALSE(b->EtatInclus(kEtatNetBaseLecture));
  // Inhibitions of the publisher must be balanced even when the read leaves by an exception; a
  // count left above 0 would keep later publications held back.
  EXPECT_EQ(b.Base->Publisher()->Inhibitions(), 0);
}
