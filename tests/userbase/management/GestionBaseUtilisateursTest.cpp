// The user-base manager of a managed entity: its pair and their events, the
// profiles file opened, created, backed up when unreadable (kept when the
// backup fails), refused when another program holds it, the lock texts, and
// a base carried through a stream as the controller hands it over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "database/InitialisationDatabase.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/services/I_ServiceImportBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Runs the user-base manager against real files in a folder prepared for each test. The usual path
// is to create the base pair, open the file, which yields a result code, then save and release; a
// pair must exist before opening and be released before another is created. Fixtures stand around
// the manager: a journal of pair events, a fixed clock that makes backup names predictable, and
// doubles of the controller's services. Managers that share a file live in successive scopes,
// because one must let go of the file before the next can open it.
class GestionBaseUtilisateursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    // Several tests count the files in this folder or look for one fixed backup name, so leftovers
    // would change their results.
    dossier = FreshFolder("gestionbaseuti");
  }
  // Gives the path in the form the manager takes; CheminNatif converts it back for direct file
  // access.
  String Chemin(const std::string& ANom) const { return CheminDepuisNatif((dossier / ANom).string()); }
  fs::path dossier;
};

// The pairs a fan-out announced, as "C:" or "L:" and whether base and file were given.
struct TJournalPaires {
  // Keeps the address of the announced base so that the release can be matched with it.
  void SurCreation(TypeCreationBaseUtilisateurs& AEvt) {
    Journal.push_back(std::string("C:") + (AEvt.BaseXiUTI && AEvt.NetBaseUTI ? "paire" : "vide"));
    DerniereBase = AEvt.BaseXiUTI;
  }
  void SurLiberation(TypeLiberationBaseUtilisateurs& AEvt) {
    // "meme" requires the released base to be the one last announced. Only the addresses are
    // compared; the base is not read.
    Journal.push_back(std::string("L:") + (AEvt.BaseXiUTI == DerniereBase ? "meme" : "autre"));
  }
  std::vector<std::string> Journal;
  TBaseXiUTI* DerniereBase = nullptr;
};

// The date of every backup in these tests: 14 March 2026, 09:30:05.
TDateTime MomentSauvegarde() { return UtcMsEnDateTime(13417954205000, true); }

// The controller's import of a user-base file, served through its real proxy:
// it keeps what it was sent and answers the result it is told to.
class TServiceImportEssai : public TAvecInterfaces<TServiceInvocable, IServiceImportBaseUtilisateurs> {
 public:
  explicit TServiceImportEssai(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  // Part of the interface but not used by these tests.
  RefPtr<IResultat> RecupererDonnees(const TBytes&, const TypeGenresClientMetier&, const TypeOptionsRecuperation&,
                                     uint32_t&, uint32_t&, uint32_t&, uint32_t&, bool&) override {
    return nullptr;
  }
  RefPtr<IResultat> FusionnerDonnees(const TBytes& ABase, const TypeGenresClientMetier& AGenres,
                                     const TypeOptionsRecuperation& AOptions, uint32_t& AGroupesCrees,
                                     uint32_t& AGroupesModifies, uint32_t& AUtilisateursCrees,
                                     uint32_t& AUtilisateursModifies) override {
    // The arguments are recorded before the possible throw, so a test can tell what was sent even
    // when the call fails.
    Recu = ABase;
    Genres = AGenres;
    Options = AOptions;
    AGroupesCrees = 1;
    AGroupesModifies = AUtilisateursCrees = AUtilisateursModifies = 2;
    // Thrown on the serving side, to see whether the failure reaches the code that asked for the
    // import.
    if (Lever) throw Exception(u"refus du contrôleur");
    return Reponse;
  }
  TBytes Recu;
  TypeGenresClientMetier Genres;
  TypeOptionsRecuperation Options;
  // Left null, it makes the service answer with no result object, which the caller takes as
  // success.
  RefPtr<IResultat> Reponse;
  bool Lever = false;

 protected:
  void DefinirProxies() override { DeclarerProxyService<IServiceImportBaseUtilisateurs>(this); }
};

}  // namespace

// The import reads the file, sends its bytes to the controller and turns the answer into a
// boolean: no result or a plain result gives true, an error result gives false.
TEST_F(GestionBaseUtilisateursTest, UnFichierEstConfieAuControleurPourEtreFusionne) {
  // The zero byte in the middle shows that the content is sent as raw bytes, not as text that
  // would stop there.
  const std::vector<uint8_t> fichier = {'P', 'R', 'O', 'F', 'I', 'L', 'S', 0, 1, 2};
  EcrireOctetsFichier(dossier / "autre.profils", fichier);
  TControleurUTIEssai controleur;
  // Registered on the double's server side; the client side needs its own proxy, made on the next
  // line, before any import.
  RefPtr<TServiceImportEssai> import = New<TServiceImportEssai>(&controleur.Serveur);
  ProxyDirect<IServiceImportBaseUtilisateurs>(controleur.Fournisseur->Clients, controleur.Invocateur);
  TGestionBaseEssai g;
  g->CreerBase();
  controleur.Brancher(g->GetBase());

  EXPECT_TRUE(g->ImporterFichier(Chemin("autre.profils")));
  EXPECT_EQ(import->Recu, fichier);
  // The caller gives only a path: the client kinds and the options below are chosen by the
  // manager.
  EXPECT_EQ(import->Genres, (TypeGenresClientMetier{GCM_Ostra, GCM_VODURIZOZEV}));
  EXPECT_EQ(import->Options, (TypeOptionsRecuperation{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin}));
  import->Reponse = ErreurDeMessage(u"fusion impossible");
  // An error result is reported by the return value, without an exception.
  EXPECT_FALSE(g->ImporterFichier(Chemin("autre.profils")));
  import->Reponse = TResultat::Creer();
  EXPECT_TRUE(g->ImporterFichier(Chemin("autre.profils")));
  // A missing file is not sent; a failing call passes to the caller.
  import->Reponse = nullptr;
  import->Recu.clear();
  EXPECT_FALSE(g->ImporterFichier(Chemin("absent.profils")));
  // Recu was emptied just before, so finding it still empty proves that no call reached the
  // controller.
  EXPECT_TRUE(import->Recu.empty());
  import->Lever = true;
  // MessageLeve answers "(rien)" when nothing is thrown, so any other text means the exception
  // came through.
  EXPECT_NE(MessageLeve([&] { g->ImporterFichier(Chemin("autre.profils")); }), u"(rien)");
}

TEST_F(GestionBaseUtilisateursTest, LesPairesSontAnnonceesEtLaCreationSansEvenementSeDistingue) {
  TJournalPaires journal;  // outlives the manager, whose end releases the pair
  TGestionBaseEssai g;
  // Both subscriptions come before CreerBase; made later, they would miss the first announcement.
  g.Invocateurs.GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Abonner(
      TEvenementCreationBaseUtilisateurs(&journal, &TJournalPaires::SurCreation), false);
  g.Invocateurs.GetInvocateur<void(TypeLiberationBaseUtilisateurs&)>()->Abonner(
      TEvenementLiberationBaseUtilisateurs(&journal, &TJournalPaires::SurLiberation), false);
  EXPECT_EQ(g->GetBase(), nullptr);
  g->CreerBase();
  ASSERT_NE(g->GetBase(), nullptr);
  ASSERT_NE(g->GetNetBase(), nullptr);
  EXPECT_EQ(g->GetNetBase()->Produit(), PNV_TS);
  EXPECT_NE(g->GestionnaireVerrouillage(), nullptr);
  // A second pair before the first is released is refused; the first stays.
  TBaseXiUTI* premiere = g->GetBase();
  // The second creation fails before replacing anything, so the first base and its address remain
  // valid.
  EXPECT_EQ(MessageLeve([&] { g->CreerBase(); }), u"La base utilisateurs précédente n'a pas été libérée");
  EXPECT_EQ(g->GetBase(), premiere);
  g->LibererBase();
  EXPECT_EQ(g->GetBase(), nullptr);
  EXPECT_EQ(g->GetNetBase(), nullptr);
  // Two entries only: the refused creation announced nothing, and the release named the base that
  // had been announced.
  EXPECT_EQ(journal.Journal, (std::vector<std::string>{"C:paire", "L:meme"}));

  TBaseXiUTI* base = nullptr;
  TNetBaseUTI* netBase = nullptr;
  // The pair is handed to the caller through the two references, and no event is sent: the journal
  // stays at two entries.
  g->CreerBaseSansEvenement(base, netBase);
  EXPECT_TRUE(g->EstCreeeSansEvenement());
  EXPECT_EQ(journal.Journal.size(), 2u);
  // The caller ends this pair itself, the net base first and then the base. The CreerBase that
  // follows is accepted.
  netBase->Liberer();
  base->Free();
  g->CreerBase();
  // An ordinary creation resets the mark left by the silent one.
  EXPECT_FALSE(g->EstCreeeSansEvenement());
  EXPECT_FALSE(g->GetOption());

  // Without a fan-out the pair is freed without any event.
  RefPtr<TGestionBaseUtilisateurs> seul = New<TGestionBaseUtilisateurs>(InformationApplicationUTI(), InstanciateurUTITS(), nullptr);
  // The null fan-out must be tolerated both on creation and on release.
  seul->CreerBase();
  seul->LibererBase();
  EXPECT_EQ(seul->GetBase(), nullptr);

  // A folder provider and a name make the file name.
  RefPtr<TGestionBaseUtilisateurs> nomme = New<TGestionBaseUtilisateurs>(
      InformationApplicationUTI(), InstanciateurUTITS(), nullptr, nullptr, [] { return String(u"/srv/profils"); },
      u"base.profils", 1);
  // The folder comes from a function and is joined to the name with a separator.
  EXPECT_EQ(nomme->GetNomFichier(), u"/srv/profils/base.profils");
  EXPECT_TRUE(nomme->GetOption());
}

// Three stages: no file name, a missing file that gets created, then the same file reopened by a
// second manager that must find the saved user.
TEST_F(GestionBaseUtilisateursTest, LeFichierEstCreePuisRouvertEtEnregistre) {
  TMessagesUTIPublies messages;
  const String chemin = Chemin("console.profils");
  {
    TGestionBaseEssai sansNom;
    sansNom->CreerBase();
    // A missing name has its own result code, distinct from a file that could not be opened.
    EXPECT_EQ(sansNom->OuvrirFichier(true, false, false), ROF_SansNomFichier);
  }
  {
    TGestionBaseEssai g(chemin);
    g->CreerBase();
    EXPECT_EQ(g->OuvrirFichier(false, false, false), ROF_Cree);
    EXPECT_TRUE(fs::exists(CheminNatif(chemin)));
    EXPECT_NE(g->GetFluxFichier(), nullptr);
    TypeUtilisateur u = g->GetBase()->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"jdupont");
    u.Nom = u"Dupont";
    g->GetBase()->Utilisateurs()->CreerArticle(u);
    // The user is added after the file was created, so finding it on reopening depends on this
    // save.
    EXPECT_TRUE(g->Enregistrer());
  }
  {
    TGestionBaseEssai g(chemin);
    g->CreerBase();
    EXPECT_EQ(g->OuvrirFichier(true, false, false), ROF_Ouvert);
    // Searched in capitals although created in lower case: the login search ignores case.
    EXPECT_NE(g->GetBase()->Utilisateurs()->ChercherParLoginTexte(u"JDUPONT"), 0u);
  }
  // The streamed part is evaluated only when the check fails, that is when there is a first
  // message to read.
  EXPECT_TRUE(messages.Textes().empty()) << messages.Textes().front();
  // Nothing else was made beside the file.
  int32_t fichiers = 0;
  // Adds 1 for each file with the backup extension; neither creating nor reopening a readable file
  // may leave one.
  for (const auto& e : fs::directory_iterator(dossier)) fichiers += e.path().extension() == ".xprofils";
  EXPECT_EQ(fichiers, 0);
}

TEST_F(GestionBaseUtilisateursTest, UnFichierIlisibleEstSauvegardeAvantDEtreRemplace) {
  TMessagesUTIPublies messages;
  const String chemin = Chemin("abime.profils");
  const std::vector<uint8_t> abime = {'N', 'I', ' ', 'U', 'N', 'E', ' ', 'B', 'A', 'S', 'E', 0, 1, 2, 3};
  EcrireOctetsFichier(CheminNatif(chemin), abime);

  // The name is the date and time written as year, month, day, hour, minute and second: 14 March
  // 2026 at 09:30:05 gives 20260314093005.
  EXPECT_EQ(NomSauvegardeFichierUTI(MomentSauvegarde()), u"20260314093005.xprofils");
  TGestionBaseEssai g(chemin);
  // The clock must be set before opening, since the backup is named during OuvrirFichier.
  g->SetHorloge(MomentSauvegarde);
  g->CreerBase();
  EXPECT_EQ(g->OuvrirFichier(false, false, false), ROF_RemplaceApresSauvegarde);
  const fs::path sauvegarde = dossier / "20260314093005.xprofils";
  ASSERT_TRUE(fs::exists(sauvegarde));
  // The backup keeps the unreadable bytes exactly, so nothing is lost when the file is replaced.
  EXPECT_EQ(OctetsFichier(sauvegarde), abime);
  // The new file is a user-base file.
  EXPECT_NE(OctetsFichier(CheminNatif(chemin)), abime);
  ASSERT_EQ(messages.Textes().size(), 1u);
  // rfind from position 0 compared with 0 is a "starts with" test: the cause in brackets is left
  // free.
  EXPECT_EQ(messages.Textes()[0].rfind("Lecture de la base utilisateurs abime.profils impossible (", 0), 0u)
      << messages.Textes()[0];
  // Lets go of the new file so that the next manager can open it.
  g->LibererBase();

  TGestionBaseEssai relu(chemin);
  relu->CreerBase();
  // The replacement opens normally, so it was written as a valid base and not just emptied.
  EXPECT_EQ(relu->OuvrirFichier(false, false, false), ROF_Ouvert);
}

// The file layer has an extension of its own (".profils"): a manager keeps
// the name it was given, whatever its extension, for the file it creates,
// reopens, and backs up when it cannot read it.
TEST_F(GestionBaseUtilisateursTest, LeFichierGardeLeNomDonneAuGestionnaire) {
  TMessagesUTIPublies messages;
  // The names cover the backup's own extension, no extension, the usual one, and a dot in the
  // folder name, which must not be taken for the file's extension.
  for (const std::string nom : {"profils.xprofils", "sans-extension", "donnees.profils", "v2.dossier/base.xprofils"}) {
    SCOPED_TRACE(nom);
    const fs::path natif = dossier / nom;
    fs::create_directories(natif.parent_path());
    const String chemin = CheminDepuisNatif(natif.string());
    {
      TGestionBaseEssai g(chemin);
      g->CreerBase();
      EXPECT_EQ(g->OuvrirFichier(true, false, false), ROF_Cree);
      // The file layer must report the name as given, with no extension added or changed.
      EXPECT_EQ(g->GetNetBase()->GetFichierNetBase()->GetNomFichier(), chemin);
    }
    EXPECT_TRUE(fs::is_regular_file(natif));
    // Only that file was made beside it.
    int32_t fichiers = 0;
    // Counts regular files only, so subfolders do not matter. The expected 1 relies on the
    // previous turn having removed its file and its backup.
    for (const auto& e : fs::directory_iterator(natif.parent_path())) fichiers += e.is_regular_file();
    EXPECT_EQ(fichiers, 1);
    {
      TGestionBaseEssai g(chemin);
      g->CreerBase();
      EXPECT_EQ(g->OuvrirFichier(true, false, false), ROF_Ouvert);
    }
    // Unreadable: the file backed up is the one given, and the new base takes its place.
    const std::vector<uint8_t> abime = {'a', 'b', 'i', 'm', 0xE9, 0};
    // Written once the previous manager is gone, so nothing else holds the file while it is
    // overwritten.
    EcrireOctetsFichier(natif, abime);
    {
      TGestionBaseEssai g(chemin);
      g->SetHorloge(MomentSauvegarde);
      g->CreerBase();
      EXPECT_EQ(g->OuvrirFichier(false, false, false), ROF_RemplaceApresSauvegarde);
    }
    const fs::path sauvegarde = natif.parent_path() / "20260314093005.xprofils";
    ASSERT_TRUE(fs::exists(sauvegarde));
    EXPECT_EQ(OctetsFichier(sauvegarde), abime);
    // The clock is fixed, so the next name would need the same backup name in the same folder.
    fs::remove(sauvegarde);
    {
      TGestionBaseEssai g(chemin);
      g->CreerBase();
      // Opened, not created: the base that took the unreadable file's place is itself readable
      // under the given name.
      EXPECT_EQ(g->OuvrirFichier(false, false, false), ROF_Ouvert);
    }
    fs::remove(natif);
  }
  // One message per unreadable file, and nothing else.
  EXPECT_EQ(messages.Textes().size(), 4u);
}

TEST_F(GestionBaseUtilisateursTest, UneSauvegardeImpossibleLaisseLeFichierIntact) {
  TMessagesUTIPublies messages;
  const String chemin = Chemin("abime.profils");
  const std::vector<uint8_t> abime = {'X', 'Y', 'Z', 0, 0, 0, 9};
  EcrireOctetsFichier(CheminNatif(chemin), abime);
  // A folder holds the backup's name: the copy cannot be made, whoever runs the test.
  fs::create_directory(dossier / "20260314093005.xprofils");

  TGestionBaseEssai g(chemin);
  g->SetHorloge(MomentSauvegarde);
  g->CreerBase();
  // Without a backup the manager gives up opening rather than create a new base over the only
  // copy.
  EXPECT_EQ(g->OuvrirFichier(true, false, false), ROF_NonOuvert);
  EXPECT_EQ(OctetsFichier(CheminNatif(chemin)), abime);
  // Two messages in order: the reading failure first, then the backup that could not be made.
  ASSERT_EQ(messages.Textes().size(), 2u);
  EXPECT_EQ(messages.Textes()[0].rfind("Lecture de la base utilisateurs abime.profils impossible (", 0), 0u);
  EXPECT_EQ(messages.Textes()[1],
            "Le fichier abime.profils n'a pas pu être sauvegardé en 20260314093005.xprofils : il est conservé tel "
            "quel et aucune nouvelle base n'est créée.");
}

TEST_F(GestionBaseUtilisateursTest, UnFichierTenuParUnAutreProgrammeNEstNiLuNiRemplace) {
  TMessagesUTIPublies messages;
  const String chemin = Chemin("tenu.profils");
  {
    TGestionBaseEssai g(chemin);
    g->CreerBase();
    // Starts from a valid base, so the refusal below can only come from the file being held and
    // not from its content.
    ASSERT_EQ(g->OuvrirFichier(false, false, false), ROF_Cree);
  }
  // Taken after the first manager has gone, when the file has its final content.
  const std::vector<uint8_t> avant = OctetsFichier(CheminNatif(chemin));
  {
    // Held read-write, nobody else allowed, as another console holds it.
    RefPtr<TFichierReseau> autre = New<TFichierReseau>(chemin, 3, false, false, false);
    // The other holder is declared first in this scope, so it keeps the file until after this
    // manager is destroyed.
    TGestionBaseEssai g(chemin);
    g->SetHorloge(MomentSauvegarde);
    g->CreerBase();
    EXPECT_EQ(g->OuvrirFichier(true, false, false), ROF_NonOuvert);
  }
  // The only message is about use, with none about reading: a held file must not be taken for an
  // unreadable one, which would lead to a backup and a replacement.
  EXPECT_EQ(messages.Textes(), (std::vector<std::string>{"Le fichier tenu.profils est en cours d'utilisation."}));
  EXPECT_EQ(OctetsFichier(CheminNatif(chemin)), avant);
  EXPECT_FALSE(fs::exists(dossier / "20260314093005.xprofils"));
}

TEST_F(GestionBaseUtilisateursTest, LesTextesDUnVerrouillageManque) {
  const String lectureSeule = Chemin("seul.profils");
  EcrireOctetsFichier(CheminNatif(lectureSeule), {1, 2, 3});
  // Removes the write permission for everyone, which is what separates this case from the next
  // one.
  ASSERT_EQ(::chmod(CheminNatif(lectureSeule).c_str(), 0444), 0);
  const String ecrivable = Chemin("occupe.profils");
  EcrireOctetsFichier(CheminNatif(ecrivable), {1, 2, 3});
  struct TCas {
    String Chemin;
    const char16_t* Attendu;
  };
  // The handler receives only the outcome and the path, so it picks the text from the state of the
  // file: read-only, writable and therefore taken to be in use, or absent.
  const TCas cas[] = {{lectureSeule, u"Le fichier seul.profils est en lecture seule."},
                      {ecrivable, u"Le fichier occupe.profils est en cours d'utilisation."},
                      {Chemin("absent.profils"),
                       u"Vous ne possédez pas les droits permettant d'écrire le fichier absent.profils"}};
  RefPtr<TGestionnaireResultatVerrouillageFichierUTI> gestionnaire = New<TGestionnaireResultatVerrouillageFichierUTI>();
  for (const TCas& c : cas) {
    // Called directly with a failed outcome; no lock is really attempted.
    AttendreErreur<EExceptionVerrouillageFichier>([&] { gestionnaire->SurResultatVerrouillage(false, c.Chemin); },
                                                  c.Attendu);
    // With a successful outcome the file is not questioned: even the absent path raises nothing.
    EXPECT_EQ(MessageLeve([&] { gestionnaire->SurResultatVerrouillage(true, c.Chemin); }), u"(rien)");
  }
}

TEST_F(GestionBaseUtilisateursTest, UneBaseTraverseUnFluxAvecLesEtatsDeSesServeurs) {
  const String chemin = Chemin("source.profils");
  // The controller creates the initial articles the source lacks; the copy finds them in the stream.
  TControleurUTIEssai controleur;
  TGestionBaseEssai source(chemin);
  source->CreerBase();
  // Must come before OuvrirFichier, because creating the file is what asks the controller for the
  // initial articles.
  controleur.Brancher(source->GetBase());
  ASSERT_EQ(source->OuvrirFichier(false, false, false), ROF_Cree);
  TBaseXiUTI* b = source->GetBase();
  TypeUtilisateur u = b->Utilisateurs()->ArticleVide();
  u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"mmartin");
  u.Nom = u"Martin";
  b->Utilisateurs()->CreerArticle(u);
  TypeServeurDonnees s = b->ServeursDonnees()->ArticleVide();
  s.GUID = GUIDToString(NewGUID());
  s.NomSysteme = u"Serveur A";
  const uint32_t serveur = b->ServeursDonnees()->CreerArticle(s);
  ASSERT_TRUE(source->Enregistrer());
  // Read again after the save so that the change starts from the stored article; only the state
  // differs.
  s = b->ServeursDonnees()->GetArticle(serveur);
  s.Etat = ES_EnService;
  // Changed after Enregistrer and not saved again, so the file on disk cannot be where the copy
  // gets this state.
  b->ServeursDonnees()->ModifierArticle(serveur, s);

  TFluxMemoire flux;
  source->EcrireDansFlux(flux);
  ASSERT_GT(flux.Octets().size(), 0u);

  // The copy has neither a file name nor a controller, so everything found in it comes from the
  // stream.
  TGestionBaseEssai copie;
  copie->CreerBase();
  copie->LireDepuisFlux(flux);
  TBaseXiUTI* c = copie->GetBase();
  // The supervisor was among the initial articles made for the source, and the copy knows its
  // number without creating it again.
  EXPECT_NE(c->Utilisateurs()->NumeroUtilisateurSPR(), 0u);
  EXPECT_NE(c->Utilisateurs()->ChercherParLoginTexte(u"MMARTIN"), 0u);
  // Looked up by system name, so the test does not assume that the copy uses the same article
  // number.
  const uint32_t lu = c->ServeursDonnees()->ChercherParNomSysteme(u"Serveur A");
  ASSERT_NE(lu, 0u);
  // The stream carries the state at the time of writing, not the one at the last save.
  EXPECT_EQ(c->ServeursDonnees()->GetArticle(lu).Etat, ES_EnService);
}
