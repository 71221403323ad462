// The controller client's users tab as the main window reaches it: the
// display engine finds the tab's frame factory for the root entity (not
// for its other tabs); the frame it makes shows the three sheets over the
// entity's user base, and only the message that the controller must be
// reached once the base is released. The users list's layout, changed as a
// person does it, is found again by the tab of a console started anew on the
// same settings file; a file whose layout cannot be read is said, and left as
// it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "administration/entities/GestionASMessages.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/entities/InstanciateurFrameTSUtilisateurs.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "platform/forms/Forms.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "controls/menus/NVPopupMenu.h"
#include "platform/forms/Menus.h"
#include "selection/list/ListeSelec.h"
#include "tests/selection/popup/PopupSelecEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/vocabulary/Type_ColonneUtilisateurs.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using namespace forms;

namespace onglet_utilisateurs_console {

using TEntiteRacineUtilisateurs = TGestionServeurAdministreClientControleurServeurSecondaire;

class OngletUtilisateursConsole : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"OngletUtilisateurs.xcfg"}), u"2026.0.0.0");
    CreerEntite();
    EnregistrerOngletUtilisateurs();
  }
  void CreerEntite() {
    Entite.reset(NewObject<TEntiteRacineUtilisateurs>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
        u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get()), GANV_AdminServiceWeb, GANV_ServiceWeb));
  }
  // The console quit and started again: its entity and its settings file go,
  // a new settings file reads the same file, a new entity is made over it.
  void Redemarrer() {
    const String fichier = Persistance->Fichier();
    Entite.reset();
    Persistance = nullptr;
    Persistance = New<TPersistanceParametresApplicatif>(fichier, u"2026.0.0.0");
    CreerEntite();
  }
  // The tab's frame, shown in the host.
  std::unique_ptr<TNVSkinFrame> MontrerOnglet(TForm* AHote) {
    std::unique_ptr<TNVSkinFrame> frame(InstanciateurFrameASPour(Entite.get(), kOngletUtilisateurs)->CreerFrame(AHote));
    frame->SetParent(AHote);
    AHote->Show();
    essai_forms::Pomper();
    return frame;
  }
  // Two families of kind users in the entity's copy of the base, made in the
  // same order at each start (their idents are the same).
  std::vector<uint32_t> Familles() {
    TBaseXiUTI* base = Entite->GestionBaseUtilisateurs()->GetBase();
    std::vector<uint32_t> numeros;
    for (const char16_t* nom : {u"Ateliers", u"Classes"}) {
      TypeFamilleBU f = base->Familles()->ArticleVide();
      f.GUID = NewGUID();
      f.Nom = nom;
      f.GenresFamilles = {GFBU_Utilisateur};
      numeros.push_back(base->Familles()->CreerArticle(f));
    }
    return numeros;
  }
  void TearDown() override {
    RetirerOngletUtilisateurs();
    Entite.reset();
    TAdministrationEssai::TearDown();
  }

  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  nvtest::TEntitePossedee<TEntiteRacineUtilisateurs> Entite;
};

}  // namespace onglet_utilisateurs_console

using namespace onglet_utilisateurs_console;

TEST_F(OngletUtilisateursConsole, LeMoteurTrouveLeCadreDeLOngletEtSonMessageSansBase) {
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(Entite.get(), kOngletUtilisateurs);
  auto* utilisateurs = dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(instanciateur.get());
  ASSERT_NE(utilisateurs, nullptr);
  EXPECT_EQ(utilisateurs->Pages(), 7);
  // Another tab of the entity is not this one's.
  EXPECT_EQ(dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(
                InstanciateurFrameASPour(Entite.get(), kOngletListePlannings).get()),
            nullptr);

  std::unique_ptr<TForm> hote(new TForm(nullptr));
  {
    // The entity holds its copy of the user base: the three sheets.
    ASSERT_NE(Entite->GestionBaseUtilisateurs()->GetBase(), nullptr);
    std::unique_ptr<TNVSkinFrame> frame(instanciateur->CreerFrame(hote.get()));
    auto* onglet = dynamic_cast<TFrameASUtilisateursPlanning*>(frame.get());
    ASSERT_NE(onglet, nullptr);
    onglet->SetParent(hote.get());
    hote->Show();
    essai_forms::Pomper();
    EXPECT_EQ(onglet->Entite(), Entite.get());
    // The entity keeps the list's display settings among its companions.
    EXPECT_NE(TGestionASParametresAffichage::De(Entite.get()), nullptr);
    EXPECT_EQ(onglet->NombreFeuillesVisibles(), 3);
    EXPECT_FALSE(onglet->LblMessage->Visible());
  }
  {
    // No base: the message alone.
    Entite->GestionBaseUtilisateurs()->LibererBase();
    std::unique_ptr<TNVSkinFrame> frame(instanciateur->CreerFrame(hote.get()));
    auto* onglet = dynamic_cast<TFrameASUtilisateursPlanning*>(frame.get());
    ASSERT_NE(onglet, nullptr);
    onglet->SetParent(hote.get());
    essai_forms::Pomper();
    EXPECT_TRUE(onglet->LblMessage->Visible());
    EXPECT_EQ(onglet->LblMessage->Caption(),
              u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
    EXPECT_FALSE(onglet->PageControlUtilisateurs->Visible());
    EXPECT_EQ(onglet->NombreFeuillesVisibles(), 0);
  }
  // Withdrawn: the engine no longer finds it.
  RetirerOngletUtilisateurs();
  EXPECT_EQ(dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(
                InstanciateurFrameASPour(Entite.get(), kOngletUtilisateurs).get()),
            nullptr);
}

namespace onglet_utilisateurs_console {

// The users list as the tab's first page (as the console registers it at start-up), for a test.
struct AvecLaListeDesUtilisateurs {
  AvecLaListeDesUtilisateurs() { EnregistrerPageListeUtilisateurs(); }
  ~AvecLaListeDesUtilisateurs() { RetirerFabriquePageUtilisateurs(kPageListeUtilisateurs); }
};

// The users list of the tab's frame.
TFicheListeUtilisateurs* ListeDe(TNVSkinFrame* AFrame) {
  auto* onglet = dynamic_cast<TFrameASUtilisateursPlanning*>(AFrame);
  return onglet ? dynamic_cast<TFicheListeUtilisateurs*>(onglet->FicheListe()) : nullptr;
}

// The rectangle of a content column's title cell in the grid.
TRect TitreDe(TListeSelec* AListe, int32_t AColonne) {
  return AListe->Grille()->CellRect(AListe->ColonneContenuVersColonneListe(AColonne),
                                    AListe->ListeChoix()->LigneTitreTri(), true);
}

// A file's bytes.
std::string Contenu(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
void Ecrire(const std::string& AChemin, const std::string& ATexte) {
  std::ofstream f(AChemin, std::ios::binary | std::ios::trunc);
  f << ATexte;
}

// The position of a column among those shown; -1 when hidden.
ptrdiff_t Position(const std::vector<int32_t>& AOrdre, int32_t AColonne) {
  const auto it = std::find(AOrdre.begin(), AOrdre.end(), AColonne);
  return it == AOrdre.end() ? -1 : it - AOrdre.begin();
}

}  // namespace onglet_utilisateurs_console

TEST_F(OngletUtilisateursConsole, LaDispositionDeLaListeDesUtilisateursResteApresUnRedemarrage) {
  const AvecLaListeDesUtilisateurs avecLaListe;
  std::unique_ptr<TForm> hote(new TForm(nullptr));
  hote->SetClientWidth(1000);
  hote->SetClientHeight(500);
  const std::vector<uint32_t> familles = Familles();
  std::vector<int32_t> ordre;
  {
    std::unique_ptr<TNVSkinFrame> frame = MontrerOnglet(hote.get());
    TFicheListeUtilisateurs* page = ListeDe(frame.get());
    ASSERT_NE(page, nullptr);
    TListeSelec* liste = page->Liste();
    TNorvaneListe* grille = liste->Grille();
    ASSERT_EQ(liste->ColonneTri1(), ColUtilisateurIdentifiantConnexion);
    // A click on the surname's title sorts by it.
    const TRect nom = TitreDe(liste, ColUtilisateurNom);
    essai_forms::Cliquer(grille, (nom.Left + nom.Right) / 2, (nom.Top + nom.Bottom) / 2);
    ASSERT_EQ(liste->ColonneTri1(), ColUtilisateurNom);
    // The first name's column dragged by its title in front of the surname's.
    const TRect prenom = TitreDe(liste, ColUtilisateurPrenom);
    const TRect vers = TitreDe(liste, ColUtilisateurNom);
    const int y = (prenom.Top + prenom.Bottom) / 2;
    essai_forms::Glisser(grille, (prenom.Left + prenom.Right) / 2, y, vers.Left + 10, y, 8);
    essai_forms::Pomper();
    ordre = liste->GetColonnesAffichees();
    ASSERT_LT(Position(ordre, ColUtilisateurPrenom), Position(ordre, ColUtilisateurNom));
    // "Classes" shown in the families column (its header's menu), the list by sections of "Classes" (the
    // cumul button, then the title band's combo).
    page->Contenu()->RemplirMenuFamilles();
    ASSERT_EQ(page->Contenu()->MenuFamilles()->Items()->Count(), 3);
    page->Contenu()->MenuFamilles()->Items()->Items(2)->Click();
    essai_forms::Pomper();
    ASSERT_EQ(page->Contenu()->Table()->NumeroFamilleCourante(), familles[1]);
    TNVSkinListeBoutonImage* cumul = liste->ListeChoix()->GetBoutonInterne(bCumulEnListe);
    ASSERT_NE(cumul, nullptr);
    essai_selection::CliquerAuMilieu(cumul);
    essai_forms::Pomper();
    ASSERT_TRUE(page->Contenu()->Table()->AffichageParCumul());
    page->CBOrdonnerRubriques->SetItemIndex(1);
    page->CBOrdonnerRubriquesChange(page->CBOrdonnerRubriques);
    essai_forms::Pomper();
    ASSERT_EQ(page->Contenu()->Table()->NumeroFamilleCumul(), familles[1]);
  }
  hote.reset(new TForm(nullptr));
  hote->SetClientWidth(1000);
  hote->SetClientHeight(500);
  Redemarrer();
  ASSERT_EQ(Familles(), familles);
  std::unique_ptr<TNVSkinFrame> frame = MontrerOnglet(hote.get());
  TFicheListeUtilisateurs* page = ListeDe(frame.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Liste()->ColonneTri1(), ColUtilisateurNom);
  EXPECT_EQ(page->Liste()->GetColonnesAffichees(), ordre);
  EXPECT_TRUE(page->Contenu()->Table()->AffichageParCumul());
  EXPECT_EQ(page->Contenu()->Table()->NumeroFamilleCumul(), familles[1]);
  EXPECT_EQ(page->Contenu()->Table()->NumeroFamilleCourante(), familles[1]);
  EXPECT_EQ(page->CBOrdonnerRubriques->Text(), u"Classes");
}

TEST_F(OngletUtilisateursConsole, UneDispositionIllisibleEstDiteEtLeFichierResteTelQuel) {
  const AvecLaListeDesUtilisateurs avecLaListe;
  const std::string fichier = ToUtf8(Persistance->Fichier());
  {
    // A first run sorts by surname: the file holds the list's layout.
    std::unique_ptr<TForm> hote(new TForm(nullptr));
    std::unique_ptr<TNVSkinFrame> frame = MontrerOnglet(hote.get());
    TListeSelec* liste = ListeDe(frame.get())->Liste();
    const TRect nom = TitreDe(liste, ColUtilisateurNom);
    essai_forms::Cliquer(liste->Grille(), (nom.Left + nom.Right) / 2, (nom.Top + nom.Bottom) / 2);
    ASSERT_EQ(liste->ColonneTri1(), ColUtilisateurNom);
  }
  Entite.reset();
  // Then the file edited by hand: a visibility that is no Boolean.
  std::string texte = Contenu(fichier);
  const std::string visible = "<Visibilite>-1</Visibilite>";
  const size_t position = texte.find(visible);
  ASSERT_NE(position, std::string::npos) << texte;
  texte.replace(position, visible.size(), "<Visibilite>peut-etre</Visibilite>");
  Ecrire(fichier, texte);
  Redemarrer();
  {
    std::unique_ptr<TForm> hote(new TForm(nullptr));
    std::unique_ptr<TNVSkinFrame> frame = MontrerOnglet(hote.get());
    // The tab and its list show, with the default layout; the entity says why.
    TFicheListeUtilisateurs* page = ListeDe(frame.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Visible());
    EXPECT_EQ(page->Liste()->ColonneTri1(), ColUtilisateurIdentifiantConnexion);
    TGestionASMessages* messages = Entite->GetObjet<TGestionASMessages>();
    ASSERT_NE(messages, nullptr);
    TypeMessagesServeur message;
    ASSERT_TRUE(messages->ExtraireMessage(message));
    EXPECT_NE(message.Message.find(u"La disposition de la liste des utilisateurs n'a pas pu être lue"),
              String::npos)
        << ToUtf8(message.Message);
    EXPECT_NE(message.Message.find(u"peut-etre"), String::npos) << ToUtf8(message.Message);
  }
  // Nothing written over what the person wrote, neither when the tab goes nor when the console quits.
  Entite.reset();
  EXPECT_EQ(Contenu(fichier), texte);
}
