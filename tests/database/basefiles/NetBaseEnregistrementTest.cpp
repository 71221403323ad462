// Saving persistent bases: the write with its states, events and controllers,
// the user parameters beside the base and their failures, save-as with its
// refusals, its report and the copy of user files, flushing, the corrective
// patches and deleting a base's files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "communication/channels/FichierReseau.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

struct TObservateurEvenementsEnregistrement {
  std::vector<TypeEvenementNetBase> Evenements;
  void Recevoir(TNetBase*, TypeEvenementNetBase AEvenement) { Evenements.push_back(AEvenement); }
  size_t Nombre(TypeEvenementNetBase AEvenement) const {
    return static_cast<size_t>(std::count(Evenements.begin(), Evenements.end(), AEvenement));
  }
};

class TControleurRefusant : public TAvecInterfaces<TObjetInterfacable, IControleurPreEcriture> {
 public:
  TControleurRefusant() : TAvecInterfaces(true) {}
  bool Refuser = true;
  int32_t Appels = 0;
  void Controler(TNetBase*) override {
    ++Appels;
    if (Refuser) throw EExceptionControlePreEcriture(ErreurDeMessage(u"écriture interdite"));
  }
};

class TCorrecteurEssai : public TAvecInterfaces<TObjetInterfacable, ICorrecteurPatchsNetBase> {
 public:
  TCorrecteurEssai() : TAvecInterfaces(true) {}
  std::vector<int32_t> Niveaux;
  RefPtr<IResultat> AppliquerPatchs(int32_t ANiveau) override {
    Niveaux.push_back(ANiveau);
    return ANiveau == 1 ? ErreurDeMessage(u"patch appliqué") : nullptr;
  }
};

class NetBaseEnregistrementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    dossier = FreshFolder("netbase-enregistrement");
  }
  String Chemin(const fs::path& ARelatif) const { return CheminDepuisNatif((dossier / ARelatif).string()); }
  void Creer(TBaseTransEssai& ABase, const std::string& ANom) {
    ABase->CreerEtEnregistrer(Chemin(ANom), {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    ASSERT_TRUE(ABase->EstChargee());
  }
  static std::vector<String> NomsRelus(const String& ANom) {
    TBaseTransEssai relue{InstanciateurTransEssai()};
    relue->LireBaseDepuisFichiers(ANom, {GOF_LectureSeule}, nullptr, 0, 0, 0, false, nullptr, nullptr);
    std::vector<String> noms;
    for (uint32_t n : relue.Base->Fiches->GetNumeros()) noms.push_back(relue.Base->Fiches->GetArticle(n).Nom);
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  fs::path dossier;
};

}  // namespace

TEST_F(NetBaseEnregistrementTest, UneEcritureSesEtatsSesEvenementsEtSesControleurs) {
  TObservateurEvenementsEnregistrement evenements;
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "ecriture.base");
  b->GetInvocateurEvenementNetBase()->Abonner(
      TEvenementNetBase(&evenements, &TObservateurEvenementsEnregistrement::Recevoir), false);
  CreerFiche(b.Base->Fiches, u"Ada");
  b->EtatsAvantEcriture.clear();
  // The file itself: states 1 and 12; into a stream: 1 and 10.
  EXPECT_EQ(b->Enregistrer(0, 0, 0, nullptr, 0, 0), nullptr);
  TBinaryFormatter flux(TEncoding::UTF8(), new TFluxMemoire(), true);
  b->EcrireBase(flux.CommeIFormatter(), kEcritureVersFlux, 2, 0.0, nullptr);
  EXPECT_EQ(b->EtatsAvantEcriture, (std::vector<std::string>{"1,12", "1,10"}));
  for (int32_t e : {kEtatNetBaseEcriture, kEtatNetBaseEcritureFlux, kEtatNetBaseEcritureFichier})
    EXPECT_FALSE(b->EtatInclus(e));
  EXPECT_EQ(evenements.Nombre(evt_DebutEnregistrer), 1u);
  EXPECT_EQ(evenements.Nombre(evt_FinEnregistrer), 1u);
  EXPECT_EQ(evenements.Nombre(evt_ReussiteEcritureBase), 2u);
  EXPECT_EQ(evenements.Nombre(evt_AvantEcritureBase), 2u);
  EXPECT_EQ(NomsRelus(b->GetNomBase()), std::vector<String>{u"Ada"});
  EXPECT_EQ(b->GetVersionDerniereEcriture(), VersionLogicielEssai());

  // A controller that refuses: nothing written, the failure event, the exception passes on.
  RefPtr<TControleurRefusant> controleur = New<TControleurRefusant>();
  b->AjouterControleurPreEcriture(controleur.get());
  CreerFiche(b.Base->Fiches, u"Bob");
  EXPECT_THROW(b->Enregistrer(0, 0, 0, nullptr, 0, 0), EExceptionControlePreEcriture);
  EXPECT_EQ(evenements.Nombre(evt_EchecEcritureBase), 1u);
  EXPECT_EQ(evenements.Nombre(evt_FinEnregistrer), 1u);
  EXPECT_EQ(NomsRelus(b->GetNomBase()), std::vector<String>{u"Ada"});
  controleur->Refuser = false;
  b->Enregistrer(0, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(NomsRelus(b->GetNomBase()), (std::vector<String>{u"Ada", u"Bob"}));
}

TEST_F(NetBaseEnregistrementTest, LesParametresUtilisateursSelonLeModeEtLeursEchecsRapportes) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "utilisateurs.base");
  const fs::path util = dossier / "utilisateurs" / "UTILISATEURS" / "01_0000002A_03.util";
  b->Preference = u"clair";
  b->Compteur = 9;
  // Mode 0 never, mode 1 when the base says so, mode 2 always.
  b->Enregistrer(1, 42, 3, nullptr, 0, 0);
  EXPECT_FALSE(fs::exists(util));
  b->Enregistrer(1, 42, 3, nullptr, 1, 0);
  EXPECT_FALSE(fs::exists(util));
  b->AvecParametresEnEcriture = true;
  b->Enregistrer(1, 42, 3, nullptr, 1, 0);
  EXPECT_TRUE(fs::exists(util));
  fs::remove(util);
  b->AvecParametresEnEcriture = false;
  b->Enregistrer(1, 42, 3, nullptr, 2, 0);
  ASSERT_TRUE(fs::exists(util));

  // Loaded again for that user.
  b->Preference = u"autre";
  b->ChargerParametresUtilisateurs(1, 42, 3, nullptr);
  EXPECT_EQ(b->Preference, u"clair");
  EXPECT_EQ(b->Compteur, 9);
  // Another user has no stream: the defaults, without reading anything.
  TObservateurEvenementsEnregistrement evenements;
  b->GetInvocateurEvenementNetBase()->Abonner(
      TEvenementNetBase(&evenements, &TObservateurEvenementsEnregistrement::Recevoir), false);
  b->Appels.clear();
  b->ChargerParametresUtilisateurs(1, 43, 3, nullptr);
  EXPECT_EQ(b->NombreAppels("LireParametresUtilisateur"), 0u);
  EXPECT_EQ(b->NombreAppels("InitialiserInfosUtilisateur"), 1u);
  EXPECT_EQ(b->Preference, u"défaut");
  EXPECT_EQ(evenements.Nombre(evt_FinLectureParametresUtilisateurs), 1u);
  // An unreadable stream: the defaults too.
  EcrireOctetsFichier(util, {1, 2});
  b->ChargerParametresUtilisateurs(1, 42, 3, nullptr);
  EXPECT_EQ(b->Preference, u"défaut");
  b->GetInvocateurEvenementNetBase()->Desabonner(
      TEvenementNetBase(&evenements, &TObservateurEvenementsEnregistrement::Recevoir));

  // A failure while saving them: the base is saved, the failure reported.
  b->EchecEcritureParametres = true;
  CreerFiche(b.Base->Fiches, u"Sauvée");
  RefPtr<IResultat> r = b->Enregistrer(1, 42, 3, nullptr, 2, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->EstErreur());
  EXPECT_EQ(TexteResultatComplet(r.get(), false, u"|"),
            u"Erreur enregistrement paramètres utilisateurs|paramètres illisibles");
  EXPECT_EQ(NomsRelus(b->GetNomBase()), std::vector<String>{u"Sauvée"});
  // The same when closing: the base closes, the failure is the answer.
  b->AvecParametresEnEcriture = true;
  RefPtr<IResultat> fermeture = b->Fermer(true, 1, 42, 3, nullptr);
  ASSERT_NE(fermeture, nullptr);
  EXPECT_EQ(TexteResultatComplet(fermeture.get(), false, u"|"),
            u"Erreur enregistrement paramètres utilisateurs|paramètres illisibles");
  EXPECT_FALSE(b->EstChargee());
}

TEST_F(NetBaseEnregistrementTest, EnregistrerSousLeNomDeLaBaseEstRefuseSansRienEcrire) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "origine.base");
  CreerFiche(b.Base->Fiches, u"Non écrite");
  const fs::path fichier = dossier / "origine.base";
  const std::vector<uint8_t> avant = OctetsFichier(fichier);
  fs::create_hard_link(fichier, dossier / "lien.base");
  const String noms[] = {b->GetNomBase(), Chemin("origine"), Chemin("./sous/../origine.base"), Chemin("lien.base")};
  for (const String& nom : noms) {
    RefPtr<IResultat> r = b->EnregistrerSous(nom, 2, true, true, 0.0);
    ASSERT_NE(r, nullptr) << ToUtf8(nom);
    EXPECT_TRUE(r->EstErreur());
    EXPECT_EQ(r->GetMessage(),
              u"Il est impossible de créer une copie de la base courante sous le nom de la base d'origine (" + nom + u")");
  }
  EXPECT_EQ(OctetsFichier(fichier), avant);
  size_t nombre = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dossier)) ++nombre;
  // The base, its link, its folder of user files: nothing else.
  EXPECT_LE(nombre, 3u);
  EXPECT_TRUE(b->FichierOuvertValide());
}

TEST_F(NetBaseEnregistrementTest, EnregistrerSousCopieLaBaseEtSesFichiersUtilisateurs) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "source.base");
  CreerFiche(b.Base->Fiches, u"Ada");
  const fs::path utilisateurs = dossier / "source" / "UTILISATEURS";
  fs::create_directories(utilisateurs / "sous-dossier");
  EcrireOctetsFichier(utilisateurs / "01_00000001_04.util", {1, 2, 3});
  EcrireOctetsFichier(utilisateurs / "01_00000001_04.imp", {4});
  EcrireOctetsFichier(utilisateurs / "sous-dossier" / "ignore.util", {5});
  const String original = b->GetNomBase();
  // Published on its interlocutor: the copy's clone leaves that alone.
  RefPtr<TInterlocuteur> interlocuteur = New<TInterlocuteur>(1, nullptr, nullptr, false);
  b->SetInterlocuteur(interlocuteur.get());
  ASSERT_NE(b.Base->GetFournisseurServices(), nullptr);

  EXPECT_EQ(b->EnregistrerSous(Chemin("copies/copie.base"), 2, true, false, 0.0), nullptr);
  EXPECT_NE(b.Base->GetFournisseurServices(), nullptr);
  b->SetInterlocuteur(nullptr);
  // The copy holds the base as it is in memory; the base stays as it was.
  EXPECT_EQ(NomsRelus(Chemin("copies/copie.base")), std::vector<String>{u"Ada"});
  EXPECT_EQ(NomsRelus(original), std::vector<String>{});
  EXPECT_EQ(b->GetNomBase(), original);
  EXPECT_TRUE(b->FichierOuvertValide());
  // The regular files of the folder, its folders left out.
  const fs::path copies = dossier / "copies" / "copie" / "UTILISATEURS";
  EXPECT_EQ(OctetsFichier(copies / "01_00000001_04.util"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(OctetsFichier(copies / "01_00000001_04.imp"), std::vector<uint8_t>{4});
  EXPECT_FALSE(fs::exists(copies / "sous-dossier"));
  // Without the user files: the base only.
  EXPECT_EQ(b->EnregistrerSous(Chemin("seule.base"), 2, false, false, 0.0), nullptr);
  EXPECT_TRUE(fs::exists(dossier / "seule.base"));
  EXPECT_FALSE(fs::exists(dossier / "seule"));
}

TEST_F(NetBaseEnregistrementTest, EnregistrerSousRapporteLesErreursDeLEcritureEtDeLaCopie) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "rapport.base");
  CreerFiche(b.Base->Fiches, u"Ada");
  CreerFiche(b.Base->Fiches, u"<refus>");
  const fs::path utilisateurs = dossier / "rapport" / "UTILISATEURS";
  fs::create_directories(utilisateurs);
  EcrireOctetsFichier(utilisateurs / "00_00000001_04.util", {1});
  // Where a user file must go, a folder: the copy cannot be made (even by root).
  fs::create_directories(dossier / "cible" / "UTILISATEURS" / "00_00000001_04.util");

  RefPtr<IResultat> r = b->EnregistrerSous(Chemin("cible.base"), 2, true, false, 0.0);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->EstErreur());
  const String texte = TexteResultatComplet(r.get(), false, u"|");
  // The article that could not be stored, and the file that could not be copied.
  EXPECT_NE(texte.find(u"conversion refusée"), String::npos) << ToUtf8(texte);
  EXPECT_NE(texte.find(u"Erreur copie des fichiers utilisateurs"), String::npos) << ToUtf8(texte);
  EXPECT_NE(texte.find(u"Erreur de copie du fichier"), String::npos) << ToUtf8(texte);
  // The copy itself is there, with what could be stored.
  EXPECT_EQ(NomsRelus(Chemin("cible.base")), std::vector<String>{u"Ada"});

  // A pre-write controller's refusal and the refusal to delete same-name files: results, not exceptions.
  RefPtr<TControleurRefusant> controleur = New<TControleurRefusant>();
  b->AjouterControleurPreEcriture(controleur.get());
  RefPtr<IResultat> refus = b->EnregistrerSous(Chemin("refusee.base"), 2, false, false, 0.0);
  ASSERT_NE(refus, nullptr);
  EXPECT_EQ(refus->GetMessage(), u"écriture interdite");
  EXPECT_FALSE(fs::exists(dossier / "refusee.base"));
  controleur->Refuser = false;
  fs::create_directories(dossier / "occupee.base");
  RefPtr<IResultat> occupee = b->EnregistrerSous(Chemin("occupee.base"), 2, false, true, 0.0);
  ASSERT_NE(occupee, nullptr);
  EXPECT_TRUE(occupee->EstErreur());

  // A base that keeps no personalisation has no file to copy through.
  RefPtr<TInstanciateurBaseTransEssai> sansPersonnalisation = InstanciateurTransEssai();
  sansPersonnalisation->Options = TNetBase::kOptionSansPersonnalisation;
  TBaseTransEssai nue{sansPersonnalisation};
  RefPtr<IResultat> impossible = nue->EnregistrerSous(Chemin("nue.base"), 2, false, false, 0.0);
  ASSERT_NE(impossible, nullptr);
  EXPECT_EQ(TexteResultatComplet(impossible.get(), false, u"|"), u"Erreur écriture base|Aucune personnalisation pour la base");
  EXPECT_FALSE(fs::exists(dossier / "nue.base"));
}

TEST_F(NetBaseEnregistrementTest, SupprimerLesFichiersDUneBase) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "supprimee.base");
  const fs::path utilisateurs = dossier / "supprimee" / "UTILISATEURS";
  fs::create_directories(utilisateurs);
  EcrireOctetsFichier(utilisateurs / "00_00000001_04.util", {1});
  EXPECT_EQ(b->ListerFichiersBase(b->GetNomBase(), true, nullptr),
            (std::vector<String>{b->GetNomBase(), Chemin("supprimee/UTILISATEURS/00_00000001_04.util")}));
  EXPECT_EQ(b->ListerFichiersBase(b->GetNomBase(), false, b->GetFichierNetBase().get()), std::vector<String>{});
  b->FermerFichiers();
  EXPECT_TRUE(b->SupprimerFichiers());
  EXPECT_FALSE(fs::exists(dossier / "supprimee.base"));
  EXPECT_FALSE(fs::exists(utilisateurs / "00_00000001_04.util"));
  // Nothing left to delete: done all the same.
  EXPECT_TRUE(b->SupprimerFichiers());
}

TEST_F(NetBaseEnregistrementTest, FlushEtPatchsCorrectifs) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  EXPECT_TRUE(b->DebuterFlush());
  EXPECT_FALSE(b->DebuterFlush());
  b->Flush();
  EXPECT_TRUE(b->DebuterFlush());
  b->Flush();
  // A local change asks for a flush.
  b->SignalerModification();
  EXPECT_FALSE(b->DebuterFlush());
  b->Flush();

  // A flush the system refuses (a device without synchronisation in place of
  // the file): the base closes and the server must stop.
  TBaseTransEssai refusee{InstanciateurTransEssai()};
  Creer(refusee, "flush-refuse.base");
  refusee.Fichier()->SetFichierReseau(New<TFichierReseau>(u"/dev/null", 2, false, false, false).get());
  TypeCommandeSerialisee commande;
  commande.Flux = {1, 2, 3};
  commande.Actions = {ACS_EcritureDansFichier};
  refusee.Fichier()->EcrireCommandes({&commande, 1});
  ASSERT_TRUE(refusee.Fichier()->CommandesEcrites());
  EXPECT_EQ(MessageLeve([&] { refusee->Flush(); }), u"Erreur écriture fichier : Flush");
  EXPECT_FALSE(refusee->EstChargee());

  // No corrector: nothing.
  EXPECT_EQ(b->AppliquerPatchsCorrectifs(), nullptr);
  RefPtr<TCorrecteurEssai> correcteur = New<TCorrecteurEssai>();
  b.Instanciateur->Correcteur = RefPtr<ICorrecteurPatchsNetBase>(correcteur.get());
  // The software's version: level 0; an older file: 1; a forced conversion: 1, under "PATCHS CORRECTIFS".
  EXPECT_EQ(b->AppliquerPatchsCorrectifs(), nullptr);
  b->SetVersion(TypeVersion::Create({2024, 0, 4, 9}), false);
  RefPtr<IResultat> r = b->AppliquerPatchsCorrectifs();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(TexteResultatComplet(r.get(), false, u"|"), u"PATCHS CORRECTIFS|patch appliqué");
  b->SetVersion(VersionLogicielEssai(), false);
  b->InclureEtat(kEtatNetBaseConversionForcee);
  b->AppliquerPatchsCorrectifs();
  b->ExclureEtat(kEtatNetBaseConversionForcee);
  EXPECT_EQ(correcteur->Niveaux, (std::vector<int32_t>{0, 1, 1}));

  // Opening an older file applies them at level 1 once.
  correcteur->Niveaux.clear();
  TBaseTransEssai ancienne{InstanciateurTransEssai(TypeVersion::Create({2024, 0, 1, 0}))};
  Creer(ancienne, "ancienne.base");
  TBaseTransEssai lue{InstanciateurTransEssai()};
  lue.Instanciateur->Correcteur = RefPtr<ICorrecteurPatchsNetBase>(correcteur.get());
  RefPtr<IResultat> resultat = lue->LireBaseDepuisFichiers(Chemin("ancienne.base"), {GOF_LectureSeule}, nullptr, 0, 0,
                                                           0, false, nullptr, nullptr);
  EXPECT_EQ(correcteur->Niveaux, std::vector<int32_t>{1});
  ASSERT_NE(resultat, nullptr);
  EXPECT_NE(TexteResultatComplet(resultat.get(), false, u"|").find(u"PATCHS CORRECTIFS|patch appliqué"), String::npos);
}

TEST_F(NetBaseEnregistrementTest, CopierLeFichierOuvertDansUnFormateur) {
  TBaseTransEssai b{InstanciateurTransEssai()};
  Creer(b, "export.base");
  const std::vector<uint8_t> octets = OctetsFichier(dossier / "export.base");
  TBinaryFormatter imbrique(TEncoding::UTF8(), new TFluxMemoire(), true);
  b->CopierFichierDansFormateur(imbrique.CommeIFormatter(), true);
  const TBytes lu = static_cast<TFluxMemoire*>(imbrique.GetFlux())->Octets();
  ASSERT_EQ(lu.size(), octets.size() + 4);
  EXPECT_TRUE(std::equal(octets.begin(), octets.end(), lu.begin() + 4));
  // No file to check: the copy fails aloud.
  TBaseTransEssai sansFichier{InstanciateurTransEssai()};
  EXPECT_FALSE(sansFichier->VerifierValiditeFichiersOuverts(true));
  EXPECT_THROW(sansFichier->CopierFichierDansFormateur(imbrique.CommeIFormatter(), false), EExceptionEcritureFichier);
}
