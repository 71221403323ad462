// The merge of a banner's menu entries into a main menu and its undoing:
// parents found by caption whatever the case and hot-key marks, the order of
// the items under a parent, parents hidden while all their children are,
// the shield of the items that need rights, and a pre-existing menu left in
// place. The banner factories are chosen by entity.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "console/elevation/AdministrationWindows.h"
#include "console/main/FusionMenusAdminServeur.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"

using namespace forms;

namespace {

// The items' captions under a menu item ("-" for a separator).
std::vector<String> Legendes(const TMenuItem* AMenu) {
  std::vector<String> l;
  for (int i = 0; i < AMenu->Count(); ++i) l.push_back(AMenu->Items(i)->Caption());
  return l;
}

struct ElevationMenus {
  explicit ElevationMenus(bool AAdministrateur) {
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = AAdministrateur ? +[] { return true; } : +[] { return false; };
    DefinirElevationAdministrationWindows(e);
  }
  ~ElevationMenus() { DefinirElevationAdministrationWindows({}); }
};

class FusionMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    fiche = std::make_unique<TForm>(nullptr);
    menu = new TMainMenu(fiche.get());
    fichier = new TMenuItem(fiche.get());
    fichier->SetCaption(u"Fichier");
    menu->Items()->Add(fichier);
    quitter = new TMenuItem(fiche.get());
    quitter->SetCaption(u"Quitter");
    quitter->OnClick = TNotifyEvent([](TObject*) {});
    fichier->Add(quitter);
    fusion = new TFusionMenusAdminServeur(fiche.get(), menu);
  }
  // An action of the banner: with a handler unless `ASansGestionnaire`.
  TAction* Action(const String& ACaption, int AGroupe = 0, bool ASansGestionnaire = false) {
    auto* a = new TAction(banniere.get());
    a->SetCaption(ACaption);
    a->SetGroupIndex(AGroupe);
    if (!ASansGestionnaire) a->OnExecute = TNotifyEvent([](TObject*) {});
    return a;
  }
  // The window's own "Fichier" as the console makes it: a separator, "Ajouter un serveur" and a
  // separator above "Quitter".
  void FichierDeLaConsole() {
    for (const char16_t* l : {u"-", u"Ajouter un serveur", u"-"}) {
      auto* item = new TMenuItem(fiche.get());
      item->SetCaption(l);
      if (String(l) != u"-") item->OnClick = TNotifyEvent([](TObject*) {});
      fichier->Insert(fichier->IndexOf(quitter), item);
    }
  }
  // The entries of "Fichier" in their order: an action's entry by its name in `ANoms`, the others by
  // their caption.
  std::vector<String> Ordre(const std::map<TBasicAction*, String>& ANoms) const {
    std::vector<String> ordre;
    for (int i = 0; i < fichier->Count(); ++i) {
      TMenuItem* item = fichier->Items(i);
      const auto nom = ANoms.find(item->Action());
      ordre.push_back(nom != ANoms.end() ? nom->second : item->Caption());
    }
    return ordre;
  }
  std::unique_ptr<TComponent> banniere = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TForm> fiche;
  TMainMenu* menu;
  TMenuItem* fichier;
  TMenuItem* quitter;
  TFusionMenusAdminServeur* fusion;
};

}  // namespace

TEST_F(FusionMenus, UnParentParLegendeSansCasseNiRaccourciEtLeMenuExistantReste) {
  TAction* ouvrir = Action(u"Ouvrir la base");
  TAction* exporter = Action(u"Exporter");
  TAction* publier = Action(u"Publier");
  fusion->FusionnerMenus({
      ConstruireInfosMenus({u"&Fichier"}, {false}, {0}, {ouvrir}, {{OFM_Break}}),
      ConstruireInfosMenus({u"&Service", u"Outils"}, {false, false}, {0, 0}, {exporter}, {{}}),
      ConstruireInfosMenus({u"service", u"OUTILS"}, {false, false}, {0, 0}, {publier}, {{OFM_Break}}),
  });
  // By caption as it stands: "&" sorts before the letters.
  EXPECT_EQ(Legendes(menu->Items()), (std::vector<String>{u"&Service", u"Fichier"}))
      << "\"&Service\" et \"service\" : un seul menu";
  EXPECT_EQ(Legendes(fichier), (std::vector<String>{u"-", u"Ouvrir la base", u"Quitter"}));
  EXPECT_FALSE(fichier->Items(0)->Visible()) << "un séparateur en tête d'un menu de la barre est caché";
  TMenuItem* outils = menu->Items()->Find(u"service")->Items(0);
  EXPECT_EQ(outils->Caption(), u"Outils");
  EXPECT_EQ(Legendes(outils), (std::vector<String>{u"-", u"Exporter", u"Publier"}))
      << "le séparateur nouveau passe devant";
  auto* verification = dynamic_cast<TActionVerifierFilsVisible*>(outils->Action());
  ASSERT_NE(verification, nullptr) << "un menu créé porte l'action qui vérifie ses fils";
  EXPECT_EQ(verification->MenuPere(), outils);
  EXPECT_TRUE(outils->Enabled());
  // Made: the two parents, the two separators and the three items.
  EXPECT_EQ(fusion->MenusAjoutes().size(), 7u);

  fusion->SupprimerMenusAjoutes();
  EXPECT_TRUE(fusion->MenusAjoutes().empty());
  EXPECT_EQ(Legendes(menu->Items()), (std::vector<String>{u"Fichier"}));
  EXPECT_EQ(Legendes(fichier), (std::vector<String>{u"Quitter"}));
  EXPECT_EQ(ouvrir->ClientCount(), 0) << "les actions de la bannière ne servent plus aucun élément";
  // Merged again, the same way.
  fusion->FusionnerMenus({ConstruireInfosMenus({u"fichier"}, {false}, {0}, {ouvrir}, {{}})});
  EXPECT_EQ(Legendes(fichier), (std::vector<String>{u"Ouvrir la base", u"Quitter"}));
}

TEST_F(FusionMenus, OrdreDansUnParent) {
  // Inserted one by one, in this order, under one parent.
  struct Cas {
    String legende;
    int groupe;
    bool sansGestionnaire;
    bool separateur;
  };
  const Cas cas[] = {
      {u"zèbre", 1, false, false}, {u"Alpha", 1, false, false}, {u"éclair", 1, false, false},
      {u"Sans action", 1, true, false}, {u"Bêta", 0, false, false}, {u"alpha", 1, false, false},
      {u"Zéro", 256, false, false}, {u"Après", 2, false, false}, {u"Gamma", 1, false, true},
  };
  std::vector<TypeInfosMenus> infos;
  for (const Cas& c : cas)
    infos.push_back(ConstruireInfosMenus({u"Outils"}, {false}, {0},
                                         {Action(c.legende, c.groupe, c.sansGestionnaire)},
                                         {c.separateur ? TypeOptionsFabricationMenus{OFM_Break}
                                                       : TypeOptionsFabricationMenus{}}));
  fusion->FusionnerMenus(infos);
  TMenuItem* outils = menu->Items()->Find(u"Outils");
  ASSERT_NE(outils, nullptr);
  // Group 256 counts as 0; in group 1 the separator comes first, then the
  // item without a handler, then by caption (accents and case aside), the
  // two "alpha" in their order of insertion.
  EXPECT_EQ(Legendes(outils), (std::vector<String>{u"Bêta", u"Zéro", u"-", u"Sans action", u"Alpha", u"alpha",
                                                   u"éclair", u"Gamma", u"zèbre", u"Après"}));
  EXPECT_TRUE(outils->Items(2)->Visible()) << "un séparateur entre deux groupes reste";
  EXPECT_EQ(outils->Items(1)->GroupIndex(), 256);
  EXPECT_EQ(outils->Items(2)->GroupIndex(), 1);
}

TEST_F(FusionMenus, UnParentDontTousLesFilsSontCachesEstCache) {
  TAction* a = Action(u"Un");
  TAction* b = Action(u"Deux");
  a->SetVisible(false);
  b->SetVisible(false);
  fusion->FusionnerMenus(
      {ConstruireInfosMenus({u"Service", u"Avancé"}, {false, true}, {0, 0}, {a, b}, {{}, {OFM_Break}})});
  TMenuItem* service = menu->Items()->Find(u"Service");
  ASSERT_NE(service, nullptr);
  TMenuItem* avance = service->Find(u"Avancé");
  ASSERT_NE(avance, nullptr);
  EXPECT_FALSE(avance->Visible()) << "tous ses fils sont cachés";
  service->InitiateAction();
  EXPECT_FALSE(service->Visible()) << "son seul fils visible serait un séparateur";
  // One child shows again: the parents follow at their next update.
  b->SetVisible(true);
  service->InitiateAction();
  EXPECT_TRUE(avance->Visible());
  EXPECT_TRUE(service->Visible());
  b->SetVisible(false);
  avance->InitiateAction();
  EXPECT_FALSE(avance->Visible());
}

TEST_F(FusionMenus, BouclierSeulementSansLesDroits) {
  struct Cas {
    bool administrateur;
    int indice;
    int attendu;
  };
  for (const Cas& c : {Cas{false, 0, 0}, Cas{false, 2, 2}, Cas{true, 0, -1}, Cas{false, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.administrateur << " " << c.indice);
    ElevationMenus elevation(c.administrateur);
    fusion->SetIndexImageElevation(c.indice);
    TAction* installer = Action(u"Installer");
    TAction* lire = Action(u"Lire");
    fusion->FusionnerMenus(
        {ConstruireInfosMenus({u"Service"}, {false}, {0}, {installer, lire}, {{OFM_Elevation}, {}})});
    TMenuItem* service = menu->Items()->Find(u"Service");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Find(u"Installer")->ImageIndex(), c.attendu);
    EXPECT_EQ(service->Find(u"Lire")->ImageIndex(), -1);
    fusion->SupprimerMenusAjoutes();
  }
}

TEST_F(FusionMenus, SansCheminLesActionsVontSurLaBarre) {
  TAction* aide = Action(u"Aide", 9);
  fusion->FusionnerMenus({ConstruireInfosMenus({}, {}, {}, {aide}, {{}})});
  EXPECT_EQ(Legendes(menu->Items()), (std::vector<String>{u"Fichier", u"Aide"}));
  EXPECT_EQ(menu->Items()->Items(1)->Action(), aide);
  EXPECT_THROW(ConstruireInfosMenus({u"A", u"B"}, {false}, {0, 0}, {}, {}), EArgumentException);
  EXPECT_THROW(ConstruireInfosMenus({}, {}, {}, {aide}, {}), EArgumentException);
}

namespace {

// A banner factory of the tests: a frame-less banner and one entry.
class TInstanciateurBandeauEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
 public:
  explicit TInstanciateurBandeauEssai(TAction* AAction) : TAvecInterfaces(true), FAction(AAction) {}
  TNVSkinFrame* CreerFrameBandeau(TComponent*, TMainMenu*, TEntiteAdministrable* AEntite, TNVSkinData*, TColor,
                                  const String&, TGestionMenuConfiguration*, std::vector<TypeInfosMenus>& AInfosMenus,
                                  RefPtr<IInterface>&) override {
    Entites.push_back(AEntite);
    AInfosMenus.push_back(ConstruireInfosMenus({u"Service"}, {false}, {0}, {FAction}, {{}}));
    return nullptr;
  }
  std::vector<TEntiteAdministrable*> Entites;

 private:
  TAction* FAction;
};

}  // namespace

TEST_F(FusionMenus, LInstanciateurDeLaRacineOuDesServeurs) {
  auto serveurs = New<TInstanciateurBandeauEssai>(Action(u"Publier"));
  auto racine = New<TInstanciateurBandeauEssai>(Action(u"Ajouter un serveur"));
  TInstanciateursBandeaux instanciateurs;
  EXPECT_EQ(instanciateurs.Pour(nullptr, nullptr), nullptr);
  instanciateurs.Enregistrer(RefPtr<IInstanciateurFrameAdminServeur>(serveurs.get()),
                             RefPtr<IInstanciateurFrameAdminServeur>(racine.get()));
  // Entities stand here as addresses only.
  auto* entiteRacine = reinterpret_cast<TEntiteAdministrable*>(0x1000);
  auto* entiteServeur = reinterpret_cast<TEntiteAdministrable*>(0x2000);
  EXPECT_EQ(instanciateurs.Pour(entiteRacine, entiteRacine), racine.get());
  EXPECT_EQ(instanciateurs.Pour(entiteServeur, entiteRacine), serveurs.get());
  EXPECT_EQ(instanciateurs.Pour(entiteServeur, nullptr), serveurs.get());
  EXPECT_EQ(instanciateurs.Pour(nullptr, entiteRacine), nullptr);

  std::vector<TypeInfosMenus> infos;
  RefPtr<IInterface> assistance;
  IInstanciateurFrameAdminServeur* choisi = instanciateurs.Pour(entiteServeur, entiteRacine);
  EXPECT_EQ(choisi->CreerFrameBandeau(fiche.get(), menu, entiteServeur, nullptr, clWhite, u"", nullptr, infos,
                                      assistance),
            nullptr);
  fusion->FusionnerMenus(infos);
  EXPECT_EQ(Legendes(menu->Items()->Find(u"Service")), (std::vector<String>{u"Publier"}));
}

// The web service's banner puts its two actions in the window's "Fichier";
// their captions follow the state (application named once it answers; the
// Windows service to install, start or stop). Whatever the state at the
// moment of the merge, the same items come in the same order.
TEST_F(FusionMenus, LesEntreesDUnBandeauGardentLeurOrdreQuelQueSoitLEtat) {
  FichierDeLaConsole();
  const String arrets[] = {u"Arrêter ", u"Arrêter Serveur Norvane", u"Arrêter Alpha"};
  const String services[] = {u"Installer le service Windows du Service Web",
                             u"Démarrer le service Windows du Service Web",
                             u"Arrêter le service Windows du Service Web"};
  TAction* arret = Action(u"");
  TAction* service = Action(u"");
  for (const String& a : arrets)
    for (const String& s : services) {
      SCOPED_TRACE(ToUtf8(a) + " / " + ToUtf8(s));
      arret->SetCaption(a);
      service->SetCaption(s);
      fusion->FusionnerMenus({ConstruireInfosMenus({u"Fichier"}, {false}, {0}, {arret, service},
                                                   {{OFM_Break}, {OFM_Elevation}})});
      EXPECT_EQ(Ordre({{arret, u"[arrêt]"}, {service, u"[service]"}}),
                (std::vector<String>{u"-", u"-", u"Ajouter un serveur", u"-", u"[arrêt]", u"[service]", u"Quitter"}));
      fusion->SupprimerMenusAjoutes();
    }
}

// The controller client's "Fichier": its connection action ("Se connecter",
// "Interrompre" or "Se déconnecter" at the moment of the merge, a cancelled
// login merging it again) and its "Utilitaires". "Quitter" stays the last
// entry in every state: by caption alone it came before "Se connecter" and
// after "Interrompre".
TEST_F(FusionMenus, QuitterResteLeDernierQuelQueSoitLEtatDeLaConnexion) {
  FichierDeLaConsole();
  TAction* connexion = Action(u"");
  TAction* motDePasse = Action(u"Modifier le mot de passe");
  for (const char16_t* legende : {u"Se connecter", u"Interrompre", u"Se déconnecter"}) {
    SCOPED_TRACE(ToUtf8(legende));
    connexion->SetCaption(legende);
    fusion->FusionnerMenus({ConstruireInfosMenus({u"Fichier"}, {false}, {0}, {connexion}, {{}}),
                            ConstruireInfosMenus({u"Fichier", u"Utilitaires"}, {false, true}, {0, 50}, {motDePasse},
                                                 {{}})});
    EXPECT_EQ(Ordre({{connexion, u"[connexion]"}}),
              (std::vector<String>{u"-", u"Ajouter un serveur", u"-", u"[connexion]", u"Quitter", u"-",
                                   u"Utilitaires"}));
    fusion->SupprimerMenusAjoutes();
  }
}
