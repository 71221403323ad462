// The skin service: the theme it activates from the libraries' options, its
// two sorted lists of colour sets and their look-ups, skin data 0 and 1,
// and the colour-set change event that reaches skin data 1 only.
#include <gtest/gtest.h>

#include <fstream>

#include "application/settings/OptionsLibrairies.h"
#include "communication/remote/InvocateurMultiple.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "drawing/skin/NVSkinData.h"
#include "platform/core/Exception.h"
#include "platform/forms/Themes.h"
#include "platform/system/SettingsRoot.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Puts back the options and the look the test changed.
struct OptionsThemeEssai {
  TypeOptionsLibrairiesGestionThemesVCL avant = OptionsLibrairies.GestionThemesVCL;
  ~OptionsThemeEssai() {
    OptionsLibrairies.GestionThemesVCL = avant;
    TStyleManager::Reset();
  }
};

std::vector<String> NomsPrincipaux(IGestionSkin* skin) {
  std::vector<String> noms;
  for (int i = 0; i < skin->GetNombreJeuxCouleurs(); ++i) noms.push_back(skin->GetNomJeuCouleurs(i));
  return noms;
}

}  // namespace

TEST(GestionSkin, JeuxEtDonneesDeSkinApresConstruction) {
  OptionsThemeEssai remise;
  OptionsLibrairies.GestionThemesVCL.themeactif = false;
  RefPtr<TGestionSkin> skin = New<TGestionSkin>(nullptr);
  // No theme loaded, the lists and the skin data built all the same.
  EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
  EXPECT_EQ(skin->GetJeuCouleurs(0).Nom, u"Citrouille");
  EXPECT_EQ(skin->GetJeuCouleurs(1).Nom, u"NEUTRE");
  EXPECT_EQ(skin->GetSkinData(0)->JeuxCouleurs, skin->GetJeuCouleurs(0));
  EXPECT_EQ(skin->GetSkinData(1)->JeuxCouleurs, skin->GetJeuCouleurs(1));
  EXPECT_EQ(skin->GetJeuCouleursSkinData(0), JeuCouleursStandard(jcCitrouille));
  EXPECT_NE(skin->GetSkinData(0), skin->GetSkinData(1));

  const std::vector<String> attendus = {u"Bleu",     u"Bleu canard", u"Bleu océan", u"Chocolat", u"Citrouille",
                                        u"Emeraude", u"Feuille",     u"Fraise",     u"Framboise", u"Lavande",
                                        u"Mandarine", u"Mûre",       u"Prune",      u"Taupe"};
  EXPECT_EQ(NomsPrincipaux(skin.get()), attendus);
  std::vector<String> supplementaires;
  for (int i = 0; i < skin->GetNombreJeuxCouleursSupplementaires(); ++i)
    supplementaires.push_back(skin->GetNomJeuCouleursSupplementaire(i));
  EXPECT_EQ(supplementaires, (std::vector<String>{u"Bleu", u"Bordeaux", u"Jaune", u"Turquoise", u"Vert", u"Violet"}));

  // Past the end: an empty name, or the default set; below zero: an error.
  EXPECT_EQ(skin->GetNomJeuCouleurs(14), u"");
  EXPECT_THROW(skin->GetNomJeuCouleurs(-1), Exception);
  EXPECT_THROW(skin->GetJeuCouleursParIndex(-1), Exception);
  EXPECT_EQ(skin->GetJeuCouleursParIndex(14).Nom, u"NEUTRE");
  EXPECT_EQ(skin->GetJeuCouleursSupplementaireParIndex(6), JeuCouleursSupplementaire(jsBleu));
  EXPECT_EQ(skin->GetNomJeuCouleursSupplementaire(6), u"");
  EXPECT_EQ(skin->GetJeuCouleursParIndex(0), JeuCouleursStandard(jcBleu));

  // A number or a key the service does not hold.
  EXPECT_THROW(skin->GetSkinData(2), EListError);
  EXPECT_THROW(skin->GetJeuCouleursSkinData(-1), EListError);
  EXPECT_THROW(skin->GetJeuCouleurs(5), EListError);
  // SetJeuCouleurs of a number without skin data: the dictionary takes the set, then it raises.
  EXPECT_THROW(skin->SetJeuCouleurs(3, JeuCouleursStandard(jcPrune)), EListError);
  EXPECT_EQ(skin->GetJeuCouleurs(3).Nom, u"Prune");
  // The component must be skinnable.
  TComponent composant(nullptr);
  EXPECT_THROW(skin->AppliquerSkinData(&composant, 0), EIntfCastError);

  // The set held for callers changes nothing else.
  EXPECT_EQ(skin->GetJeuCouleursCourant(), TJeuxCouleurs{});
  skin->SetJeuCouleursCourant(JeuCouleursStandard(jcTaupe));
  EXPECT_EQ(skin->GetJeuCouleursCourant().Nom, u"Taupe");
  EXPECT_EQ(skin->GetSkinData(0)->JeuxCouleurs.Nom, u"Citrouille");

  // SetJeuCouleurs: the dictionary and the skin data of that number.
  skin->SetJeuCouleurs(0, JeuCouleursStandard(jcEmeraude));
  EXPECT_EQ(skin->GetJeuCouleurs(0).Nom, u"Emeraude");
  EXPECT_EQ(skin->GetSkinData(0)->JeuxCouleurs.Nom, u"Emeraude");
}

TEST(GestionSkin, RecherchesParNomChacuneDansSaListe) {
  OptionsThemeEssai remise;
  OptionsLibrairies.GestionThemesVCL.themeactif = false;
  RefPtr<TGestionSkin> skin = New<TGestionSkin>(nullptr);
  struct Cas {
    const char16_t* nom;
    bool principal;
    bool trouve;
    TJeuxCouleurs attendu;
  };
  const Cas cas[] = {
      {u"citrouille", true, true, JeuCouleursStandard(jcCitrouille)},
      {u"MÛRE", true, true, JeuCouleursStandard(jcMure)},
      {u"Bleu", true, true, JeuCouleursStandard(jcBleu)},
      {u"Bleu", false, true, JeuCouleursSupplementaire(jsBleu)},
      {u"bordeaux", false, true, JeuCouleursSupplementaire(jsBordeaux)},
      {u"Bordeaux", true, false, TJeuxCouleurs{}},
      {u"Citrouille", false, false, TJeuxCouleurs{}},
      {u"NEUTRE", true, false, TJeuxCouleurs{}},
      {u"", true, false, TJeuxCouleurs{}},
  };
  for (const Cas& c : cas) {
    TJeuxCouleurs jeu = JeuCouleursStandard(jcGris);
    const bool trouve = c.principal ? skin->TrouverJeuCouleurs(c.nom, jeu)
                                    : skin->TrouverJeuCouleursSupplementaire(c.nom, jeu);
    EXPECT_EQ(trouve, c.trouve) << ToUtf8(c.nom);
    EXPECT_EQ(jeu, c.attendu) << ToUtf8(c.nom);
  }
  // The two "Bleu" are not the same set.
  EXPECT_NE(JeuCouleursStandard(jcBleu), JeuCouleursSupplementaire(jsBleu));
}

TEST(GestionSkin, LeChangementDeJeuNeToucheQueLaDonneeUn) {
  OptionsThemeEssai remise;
  OptionsLibrairies.GestionThemesVCL.themeactif = false;
  TGestionnaireInvocateursMultiples gestionnaire(geiAbandonner);
  auto invocateur = gestionnaire.GetInvocateur<SignatureJeuCouleursFenetreChange>();
  {
    RefPtr<TGestionSkin> skin = New<TGestionSkin>(&gestionnaire);
    EXPECT_EQ(invocateur->GetNombreAbonnes(), 1);
    invocateur->Diffuser(JeuCouleursStandard(jcLavande));
    EXPECT_EQ(skin->GetSkinData(1)->JeuxCouleurs.Nom, u"Lavande");
    EXPECT_EQ(skin->GetSkinData(0)->JeuxCouleurs.Nom, u"Citrouille");
    EXPECT_EQ(skin->GetJeuCouleurs(1).Nom, u"NEUTRE");
    EXPECT_EQ(skin->GetJeuCouleurs(0).Nom, u"Citrouille");
  }
  // Freed with its last reference, the service left the event.
  EXPECT_EQ(invocateur->GetNombreAbonnes(), 0);
  invocateur->Diffuser(JeuCouleursStandard(jcPrune));

  // Without a manager nothing subscribes.
  RefPtr<TGestionSkin> sansGestionnaire = New<TGestionSkin>(nullptr);
  EXPECT_EQ(invocateur->GetNombreAbonnes(), 0);
}

TEST(GestionSkin, LeThemeSuitLesOptions) {
  OptionsThemeEssai remise;
  OptionsLibrairies.GestionThemesVCL.themeactif = true;
  OptionsLibrairies.GestionThemesVCL.chargementdepuisfichier = false;
  OptionsLibrairies.GestionThemesVCL.ModeSombre = false;
  {
    RefPtr<TGestionSkin> clair = New<TGestionSkin>(nullptr);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), LightTheme().Name);
  }
  // The theme stays in force after the service; a second service loads the dark one.
  EXPECT_EQ(TStyleManager::ActiveStyleName(), LightTheme().Name);
  OptionsLibrairies.GestionThemesVCL.ModeSombre = true;
  {
    RefPtr<TGestionSkin> sombre = New<TGestionSkin>(nullptr);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), DarkTheme().Name);
    EXPECT_EQ(TStyleManager::ActiveTheme().Painter, tpDark);
  }

  // From a file, the dark mode is ignored: the file decides.
  TStyleManager::Reset();
  TThemeData fichier = LightTheme();
  fichier.Name = u"Thème d'essai";
  const String chemin = FromUtf8((SettingsRoot() / "theme-essai.txt").string());
  {
    std::ofstream sortie(ToUtf8(chemin), std::ios::binary);
    sortie << ToUtf8(WriteThemeText(fichier));
  }
  OptionsLibrairies.GestionThemesVCL.chargementdepuisfichier = true;
  OptionsLibrairies.GestionThemesVCL.fichier = chemin;
  {
    RefPtr<TGestionSkin> depuisFichier = New<TGestionSkin>(nullptr);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), u"Thème d'essai");
    EXPECT_EQ(TStyleManager::ActiveTheme().Painter, tpLight);
  }

  // A damaged file: the constructor raises and no theme is activated.
  TStyleManager::Reset();
  {
    std::ofstream sortie(ToUtf8(chemin), std::ios::binary | std::ios::trunc);
    sortie << "[Theme]\nName=Abime\n[Inconnu]\n";
  }
  EXPECT_THROW(New<TGestionSkin>(nullptr), EStyleEngineException);
  EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
  OptionsLibrairies.GestionThemesVCL.fichier = chemin + u".absent";
  EXPECT_THROW(New<TGestionSkin>(nullptr), EStyleEngineException);
  EXPECT_FALSE(TStyleManager::IsCustomStyleActive());
}
