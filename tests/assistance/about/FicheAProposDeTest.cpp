// The about box: the flag of a country other than France, the icon of the
// kind of application, the contact block of the country (an empty address
// line hidden and the rows below moved up), the web address shown without
// its "http://", the content at least 391 pixels wide at 96 PPI, and its
// links.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/about/FicheAProposDe.h"
#include "assistance/about/FicheMentionsLegales.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/controls/Image.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_assistance::Application;

namespace {

// The window filled for a country and shown, as the opener does.
std::unique_ptr<TFicheAProposDeTS> AProposDe(TypePaysDistribution APays, TypeProduitNorvane AProduit = PNV_TS) {
  auto fiche = std::make_unique<TFicheAProposDeTS>(nullptr);
  // The identity is a temporary that lasts until the end of this statement, long enough for
  // Initialiser to read it.
  fiche->Initialiser(Application(APays, AProduit).get());
  fiche->Show();
  essai_forms::Pomper();
  return fiche;
}

// The picture's pixels, as 32-bit rows.
std::vector<uint8_t> Pixels(TGraphic* AGraphic) {
  // Drawing into a 32-bit bitmap first gives both pictures the same pixel format, so their bytes
  // can be compared whatever format they were loaded in.
  TBitmap b(AGraphic->Width(), AGraphic->Height(), pf32bit);
  b.Canvas().Draw(0, 0, AGraphic);
  std::vector<uint8_t> r;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* ligne = static_cast<const uint8_t*>(b.ScanLine(y));
    // Copies four bytes per pixel, 64 for a row 16 pixels wide, and leaves out whatever may
    // separate one row from the next in memory.
    r.insert(r.end(), ligne, ligne + 4 * b.Width());
  }
  return r;
}

}  // namespace

TEST(AProposDe, FranceShowsNoFlagItalyShowsItsOwnAtTheBannersCorner) {
  // Has to exist before the windows are filled: without the resources the banner and the flag stay
  // hidden, as the last test of this group shows.
  essai_assistance::ImagesProgrammeEssai images;
  auto france = AProposDe(FRANCE);
  EXPECT_TRUE(france->Banniere()->Visible());
  EXPECT_FALSE(france->Drapeau()->Visible());

  auto italie = AProposDe(ITALIE);
  ASSERT_TRUE(italie->Drapeau()->Visible());
  TGraphic* drapeau = italie->Drapeau()->Picture().Graphic();
  ASSERT_NE(drapeau, nullptr);
  TNVPngImage attendu;
  // The expected flag is read from the program's own resource, so the test compares what was
  // loaded and does not depend on how the flag is drawn.
  attendu.LoadFromResourceName(ModuleRessourcesImages(), u"flagIT");
  EXPECT_EQ(Pixels(drapeau), Pixels(&attendu));
  // At the picture's top-right corner.
  TImage* banniere = italie->Banniere();
  const TRect image = banniere->DestRect();
  // DestRect is relative to the banner, whose own position is added to compare with the flag. The
  // gap is 2 pixels on both sides: with a picture ending at 300 and a flag 16 wide, the flag
  // starts 282 pixels right of the banner's left edge.
  EXPECT_EQ(italie->Drapeau()->Top(), banniere->Top() + 2);
  EXPECT_EQ(italie->Drapeau()->Left() + italie->Drapeau()->Width() + 2, banniere->Left() + image.Right);
  france->Hide();
  italie->Hide();
}

TEST(AProposDe, IdentityAndContactOfTheCountry) {
  essai_assistance::ImagesProgrammeEssai images;
  auto fiche = AProposDe(ITALIE);
  EXPECT_EQ(fiche->Caption(), u"A propos");
  EXPECT_EQ(fiche->BoutonFermer()->Caption(), u"Fermer");
  // The version {2026, 0, 5, 0} and the win64 platform given by Application() appear here as
  // "2026.0.5.0" and "(64bit)".
  EXPECT_EQ(fiche->NomApplication()->Caption(), u"Administration Service web TESSARO 2026.0.5.0 (64bit)");
  EXPECT_TRUE(fiche->NomApplication()->Font().Style().Contains(fsBold));
  EXPECT_TRUE(fiche->Copyright()->Caption().starts_with(u"© "));
  EXPECT_TRUE(fiche->IconeProduit()->Visible());
  // Centred on the window, the icon just left of it.
  const int centre = fiche->PanneauCopyright()->Left() + fiche->NomApplication()->Left() +
                     fiche->NomApplication()->Width() / 2;
  // Halving in integers drops the remainder, a width of 101 giving 50, so the two centres may
  // differ by one pixel.
  EXPECT_LE(std::abs(centre - fiche->ClientWidth() / 2), 1);
  EXPECT_EQ(fiche->IconeProduit()->Left() + fiche->IconeProduit()->Width() + 5, fiche->NomApplication()->Left());

  // The expected contact values come from the record the window itself holds, so a changed
  // telephone number or address does not break this test.
  const TypeInfosNorvane& infos = fiche->InfosNorvane();
  EXPECT_EQ(fiche->Societe()->Caption(), infos.Nom);
  EXPECT_TRUE(fiche->Societe()->Font().Style().Contains(fsBold));
  EXPECT_EQ(fiche->Telephone()->Caption(), infos.Telephone);
  EXPECT_EQ(fiche->LibelleTelephone()->Caption(), u"Tél :");
  EXPECT_EQ(fiche->Fax()->Caption(), infos.Fax);
  // The mail address is chosen by product; PNV_TS is the one Application() uses by default.
  EXPECT_EQ(fiche->EMail()->Caption(), infos.AdresseMailZIR[PNV_TS]);
  EXPECT_EQ(fiche->WebML()->Caption(), u"Crédits aux composants Open Source");
  EXPECT_TRUE(fiche->Adresse1()->Visible());
  EXPECT_TRUE(fiche->Adresse2()->Visible());
  // The values in a column right of the captions.
  EXPECT_EQ(fiche->Telephone()->Top(), fiche->LibelleTelephone()->Top());
  EXPECT_EQ(fiche->Telephone()->Left(), fiche->Fax()->Left());
  EXPECT_GE(fiche->Telephone()->Left(), fiche->LibelleTelephone()->Width() + 5);
  fiche->Hide();
}

TEST(AProposDe, AnEmptyAddressLineIsHiddenAndTheRowsBelowMoveUp) {
  auto italie = AProposDe(ITALIE);   // two address lines
  auto france = AProposDe(FRANCE);   // the first one empty
  EXPECT_FALSE(france->Adresse1()->Visible());
  EXPECT_TRUE(france->Adresse2()->Visible());
  // Measured on the Italian window, where the row is visible; this one height is the shift
  // expected everywhere below.
  const int ligne = italie->Adresse1()->Height();
  // With rows 15 pixels high and Italy's second address line at 40, France's stands at 25.
  EXPECT_EQ(france->Adresse2()->Top(), italie->Adresse2()->Top() - ligne);
  for (auto [f, i] : {std::pair{france->Telephone(), italie->Telephone()}, std::pair{france->Fax(), italie->Fax()},
                      std::pair{france->EMail(), italie->EMail()}, std::pair{france->Web(), italie->Web()},
                      std::pair{france->WebML(), italie->WebML()}})
    EXPECT_EQ(f->Top(), i->Top() - ligne);
  // The panel shrinks by the same row, so no blank space is left at its bottom.
  EXPECT_EQ(france->PanneauPropos()->Height(), italie->PanneauPropos()->Height() - ligne);
  italie->Hide();
  france->Hide();
}

TEST(AProposDe, TheWebAddressIsShownFromItsWww) {
  EXPECT_EQ(AdresseWebAffichee(u"http://www.x"), u"www.x");
  EXPECT_EQ(AdresseWebAffichee(u"http://www.a.fr ou http://www.b.fr"), u"www.a.fr ou www.b.fr");
  EXPECT_EQ(AdresseWebAffichee(u"https://www.x"), u"https://www.x");
  EXPECT_EQ(AdresseWebAffichee(u"http://x.fr"), u"http://x.fr");
  auto fiche = AProposDe(FRANCE);
  ASSERT_TRUE(fiche->InfosNorvane().SiteWEB.starts_with(u"http://www."));
  EXPECT_EQ(fiche->Web()->Caption(), fiche->InfosNorvane().SiteWEB.substr(7));
  fiche->Hide();
}

TEST(AProposDe, TheContentIsAtLeast391PixelsWideAndWiderWhenTheContactNeedsIt) {
  auto fiche = AProposDe(FRANCE);
  EXPECT_EQ(fiche->LargeurMinimale(), 391);
  // The content has a margin of 10 pixels on the left and on the right, hence a window 411 wide
  // for the minimum of 391.
  EXPECT_EQ(fiche->ClientWidth(), 391 + 20);
  EXPECT_EQ(fiche->PanneauPropos()->Width(), 391);
  EXPECT_EQ(fiche->PanneauPropos()->Left(), 10);
  EXPECT_EQ(fiche->PanneauFermer()->Width(), fiche->ClientWidth());
  EXPECT_EQ(fiche->BoutonFermer()->Left(), fiche->ClientWidth() - 10 - fiche->BoutonFermer()->Width());
  EXPECT_EQ(fiche->ClientHeight(), fiche->PanneauFermer()->Top() + fiche->PanneauFermer()->Height() + 5);
  EXPECT_EQ(fiche->PanneauPropos()->Top(),
            fiche->PanneauCopyright()->Top() + fiche->PanneauCopyright()->Height() + 5);
  // Every value of the contact block fits in the window, whatever the country.
  for (TypePaysDistribution pays : {FRANCE, ITALIE, BELGIQUE, PAYSBAS, CANADA, USA}) {
    auto autre = AProposDe(pays);
    // A lower bound, since a country with longer contact values may widen the window beyond 391.
    EXPECT_GE(autre->LargeurMinimale(), 391);
    // A label's Left counts from its panel, so the panel's own Left is added before comparing with
    // the window's width.
    for (TNVLabel* l : {autre->Telephone(), autre->Fax(), autre->EMail(), autre->Web(), autre->WebML()})
      EXPECT_LE(autre->PanneauPropos()->Left() + l->Left() + l->Width(), autre->ClientWidth()) << ToUtf8(l->Caption());
    autre->Hide();
  }
  fiche->Hide();
}

TEST(AProposDe, LinksOpenTheSiteTheMailAndTheCredits) {
  // Needed before the first click, so that the links go to the recording script and no browser or
  // mail program is started.
  essai_assistance::OuvreurLiensEssai ouvreur;
  essai_saisies::ActeurModal acteur;
  auto fiche = AProposDe(FRANCE);
  String produitMentions;
  size_t lignes = 0;
  essai_forms::Cliquer(fiche->Web(), 2, 2);
  essai_forms::Cliquer(fiche->EMail(), 2, 2);
  // The credits open modally over the about box.
  acteur.Pendant([&](TCustomForm* f) {
    // The values are copied out while the notices are open, because the window is not available to
    // the test once the click has returned.
    if (auto* m = dynamic_cast<TFicheMentionsLegales*>(f)) {
      lignes = m->Lignes().size();
      produitMentions = m->Explication()->Caption();
    }
    f->SetModalResult(mrOk);
  });
  // The click returns once the handler above has closed the notices, so both captured values are
  // filled from here on.
  essai_forms::Cliquer(fiche->WebML(), 2, 2);
  // The two links run as separate processes that may finish in either order, which is why the
  // result is awaited and compared as a multiset.
  EXPECT_EQ(ouvreur.Ouverts(2),
            (std::multiset<std::string>{ToUtf8(fiche->InfosNorvane().SiteWEB),
                                        "mailto:" + ToUtf8(fiche->InfosNorvane().AdresseMailZIR[PNV_TS])}));
  // The console's product: every component, under the product's name with one number.
  EXPECT_EQ(lignes, static_cast<size_t>(kNbMentionsLegales));
  // The version 2026.0.5.0 is shortened to its first number in the product's name.
  EXPECT_EQ(produitMentions, u"Dans TESSARO 2026, Norvane utilise les composants suivants :");
  // The product decides the mode: 1 for PNV_OSTRA and 3 for PNV_TS, both of which list every
  // component.
  EXPECT_EQ(ModeMentionsLegales(Application(FRANCE, PNV_OSTRA).get()), 1);
  EXPECT_EQ(ModeMentionsLegales(Application(FRANCE, PNV_TS).get()), 3);
  fiche->Hide();
}

TEST(AProposDe, TheIconFollowsTheKindOfApplication) {
  EXPECT_EQ(NomIconeApplicationTS(GANV_AdminServiceWeb), u"IdentificationApplicationServiceWebTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_ServeurDonnees), u"IdentificationApplicationServeurTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_AdminServeurHttp), u"IdentificationApplicationServeurHttpTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_Controleur), u"IdentificationApplicationControleurTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_ClientEchangeData), u"IdentificationApplicationClientEchangeDataTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_Monoposte), u"IdentificationApplicationMonoposteTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_Client), u"IdentificationApplicationClientTS");
  EXPECT_EQ(NomIconeApplicationTS(GANV_Relais), u"");
  EXPECT_EQ(NomIconeApplicationTS(GANV_Tarnel), u"");
  // Without its resources the window hides the pictures it cannot load.
  auto fiche = AProposDe(ITALIE);
  // No ImagesProgrammeEssai exists in this test. Italy is used because its flag would otherwise be
  // visible; with France the flag is hidden in any case and the check would prove nothing.
  EXPECT_FALSE(fiche->Banniere()->Visible());
  EXPECT_FALSE(fiche->Drapeau()->Visible());
  EXPECT_FALSE(fiche->IconeProduit()->Visible());
  fiche->Hide();
}
