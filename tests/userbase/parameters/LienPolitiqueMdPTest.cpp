// The model of the password-policy link: its caption, its address on the
// maker's redirection page fixed when it is made, and the opening of that
// address by the desktop's handler (a stand-in of xdg-open first on PATH that
// writes down what it was given).
#include "userbase/parameters/LienPolitiqueMdP.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/information/ImplInformationApplication.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/loop/Component.h"
#include "tests/support/OuvreurLienEssai.h"
#include "tests/support/TestSupport.h"

namespace {

RefPtr<IInformationApplication> ConsoleLienMdP(TypeVersion version) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, version, win64, FRANCE, sedAucune);
}

}  // namespace

TEST(LienPolitiqueMdP, LibelleEtAdresseFixeeALaCreation) {
  auto modele = New<TModeleLienPolitiqueMdP>(ConsoleLienMdP(TypeVersion::Create({2024, 0, 5})).get());
  EXPECT_EQ(modele->GetLibelle(), u"Consulter notre politique de sécurité des mots de passe");
  const String url = modele->GetUrl();
  const size_t requete = url.find(u'?');
  ASSERT_NE(requete, String::npos) << ToUtf8(url);
  // The keys in their order, the version as four numbers.
  const String attendu = u"produit=" + url.substr(requete + 9, url.find(u'&') - requete - 9) +
                         u"&page=FaqMotDePasse&version=2024.0.5.0&distrib=";
  EXPECT_EQ(url.substr(requete + 1, attendu.size()), attendu) << ToUtf8(url);
  EXPECT_TRUE(url.ends_with(u"&lg=fr&flag=clientlourd")) << ToUtf8(url);
  EXPECT_EQ(url, UrlRedirectionSiteApplication(ConsoleLienMdP(TypeVersion::Create({2024, 0, 5})).get(),
                                               u"FaqMotDePasse", u"fr", u"clientlourd"));
  // Another version later: the address made before stays.
  auto autre = New<TModeleLienPolitiqueMdP>(ConsoleLienMdP(TypeVersion::Create({2025, 1})).get());
  EXPECT_NE(autre->GetUrl(), url);
  EXPECT_EQ(modele->GetUrl(), url);
}

TEST(LienPolitiqueMdP, LeClicOuvreLAdresseAvecLeGestionnaireDuBureau) {
  auto modele = New<TModeleLienPolitiqueMdP>(ConsoleLienMdP(TypeVersion::Create({2024, 0, 5})).get());
  auto fiche = std::make_unique<TComponent>(nullptr);
  EXPECT_EQ(nvtest::MessageLeve([&] { modele->Ouvrir(nullptr, u"LblPolitique"); }),
            u"Le contrôle 'LblPolitique' n'a pas de fenêtre parente");
  {
    essai_support::OuvreurLienEssai ouvreur(false);
    modele->Ouvrir(fiche.get(), u"LblPolitique");
    EXPECT_EQ(ouvreur.Recu(), "[" + ToUtf8(modele->GetUrl()) + "]");
  }
  {
    essai_support::OuvreurLienEssai ouvreur(true);
    // No handler of links on this desktop: what to install, in words.
    EXPECT_EQ(nvtest::MessageLeve([&] { modele->Ouvrir(fiche.get(), u"LblPolitique"); }),
              u"\"" + modele->GetUrl() +
                  u"\" n'a pas pu être ouvert : aucun programme du bureau n'ouvre les liens et les fichiers sur ce "
                  u"poste (la commande « xdg-open » est introuvable). Installez le paquet « xdg-utils » (sudo apt "
                  u"install xdg-utils), puis recommencez.");
  }
}
