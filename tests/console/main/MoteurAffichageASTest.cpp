// The tabs of a managed entity in the main window: which tabs a local and a
// remote web-publication service get, in order, with their captions and
// pictures; the publication tab disabled below state 5; a click on the
// current tab displays it again (a new frame); the unlock asked before a
// user's choice; a tab with sub-tabs announcing its sub-tab; the geometry of
// a painted tab with and without picture; the pictures' loading; and the
// strip's screenshots at 96 and 144 PPI in both themes.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/main/AffichagesEntiteAS.h"
#include "console/main/GestionEntiteActive.h"
#include "console/main/MoteurAffichageAS.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/console/main/OngletsEntiteEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using affichage::TGraphicOngletAS;
using affichage::TNVControleCollectionAffichageAS;
using affichage::TObjetAffichage;
using essai_main::TServiceWebOngletsEssai;

namespace {

// A form holding the strip of an entity's tabs, 180 px wide, with the
// display-change events noted.
struct FenetreOnglets {
  // Owns the form. The strip is created with this form as its owner, so nothing here deletes
  // `bande`, and the pointer is valid only while `fiche` lives.
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TNVControleCollectionAffichageAS* bande = nullptr;
  // Pointers into the displayed collection, not owned and in order of announcement. They can be
  // followed only while that collection exists, which is why the tests create the entity or the
  // collection before this structure.
  std::vector<TObjetAffichage*> annonces;

  FenetreOnglets() {
    fiche->SetPosition(poDesigned);
    fiche->SetBounds(100, 100, 180, 320);
    bande = new TNVControleCollectionAffichageAS(fiche.get());
    bande->SetParent(fiche.get());
    bande->SetAlign(alClient);
    // Connected before any collection is assigned, so the announcement made by the first display
    // in `Montrer` is noted too. Tests that count the announcements of a click must therefore
    // clear the list or remember its size first.
    bande->OnChangementAffichage = affichage::TNotifyChangementAffichage(this, &FenetreOnglets::Noter);
  }
  // The strip lets go of the collection while both still exist: the body of the destructor runs
  // before `fiche` is destroyed, and the collection belongs to the test, not to the window.
  ~FenetreOnglets() { bande->AffecterCollection(nullptr); }
  void Noter(TObject*, TObjetAffichage* AObjet) { annonces.push_back(AObjet); }
  // Pumping the messages after `Show` lets the layout and the first display take place, so that
  // the tests can read positions or click straight afterwards.
  void Montrer(affichage::TCollectionAffichage* ACollection) {
    bande->AffecterCollection(ACollection);
    fiche->Show();
    essai_forms::Pomper();
  }
  TGraphicOngletAS* Onglet(StringView AID) { return dynamic_cast<TGraphicOngletAS*>(bande->OngletParID(AID)); }
  void Cliquer(StringView AID) {
    TGraphicOngletAS* o = Onglet(AID);
    // A fatal assertion leaves only this helper, not the calling test, which goes on with its own
    // checks after a missing tab has been reported.
    ASSERT_NE(o, nullptr) << ToUtf8(AID);
    essai_forms::Cliquer(o, o->Width() / 2, o->Height() / 2);
  }
  String Courant() {
    // Read from the model's collection rather than from the painted tabs, so a test sees what was
    // really chosen and not just what looks pressed.
    TObjetAffichage* c = bande->Collection()->ObjetAffichageCourant();
    return c ? c->ID() : u"";
  }
};

class OngletsASTest : public essai_main::TEntitesOngletsEssai {
 protected:
  essai_listparts::RessourcesProgrammeEssai ressources;
};

}  // namespace

TEST_F(OngletsASTest, UnServiceLocalACinqOngletsUnDistantQuatreChacunAvecSonLibelleEtSesImages) {
  struct Cas {
    bool local;
    std::vector<std::pair<String, String>> onglets;
  };
  // Pairs of identifier and caption, in display order. The words cross in the first two:
  // PARAMETRESPUBLICATION is captioned as the connection settings and PARAMETRESCONNEXION as the
  // publication settings. The publication tab that the tests find disabled is therefore looked up
  // as PARAMETRESCONNEXION.
  const std::vector<std::pair<String, String>> communs = {
      {u"PARAMETRESPUBLICATION", u"Paramètres de connexion"},
      {u"PARAMETRESCONNEXION", u"Paramètres de publication"},
      {u"MISEAJOUR", u"Mise à jour automatique"},
      {u"JOURNALADMIN", u"Journal des opérations"},
  };
  std::vector<std::pair<String, String>> local = communs;
  // The remote case keeps the four common tabs; the local one adds this fifth at the end, so the
  // indexes of the common tabs are the same in both cases.
  local.push_back({u"ADMINISTRATIONDISTANCE", u"Administration à distance"});
  for (const Cas& c : {Cas{true, local}, Cas{false, communs}}) {
    SCOPED_TRACE(c.local ? "local" : "distant");
    auto entite = ServiceWeb(c.local);
    affichage::TCollectionAffichage* collection = TAffichagesEntiteAS::CollectionDe(entite.get());
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(TAffichagesEntiteAS::CollectionDe(entite.get()), collection) << "made once, kept by the entity";
    // Fatal, because the loop below reads the collection by index up to the expected count.
    ASSERT_EQ(collection->Nombre(), static_cast<int>(c.onglets.size()));
    for (size_t i = 0; i < c.onglets.size(); ++i) {
      auto* onglet = dynamic_cast<affichage::TOngletAS*>(collection->GetItemFromIndex(static_cast<uint32_t>(i)));
      ASSERT_NE(onglet, nullptr);
      EXPECT_EQ(onglet->ID(), c.onglets[i].first);
      EXPECT_EQ(onglet->Libelle, c.onglets[i].second);
      EXPECT_EQ(onglet->Entite(), entite.get());
      // Three states of the strip, each 32 px square.
      for (TNVPngImage* image : {onglet->ImageNormale(), onglet->ImageInactive(), onglet->ImageActive()}) {
        ASSERT_NE(image, nullptr) << ToUtf8(onglet->ID());
        EXPECT_EQ(image->Width(), 32);
        EXPECT_EQ(image->Height(), 32);
      }
    }
    // Below state 5 the publication tab cannot be chosen; the first tab that can stands.
    EXPECT_LT(entite->GetEtatPublication(), kPublicationPrete);
    EXPECT_FALSE(collection->GetItemFromID(u"PARAMETRESCONNEXION")->Actif());
    // Disabled is not hidden: the tab keeps its place in the strip, and so counts in the number
    // checked above.
    EXPECT_TRUE(collection->GetItemFromID(u"PARAMETRESCONNEXION")->Visible());
    EXPECT_EQ(collection->ObjetAffichageCourant(), collection->GetItemFromID(u"PARAMETRESPUBLICATION"));
  }
}

TEST_F(OngletsASTest, SousLEtatCinqLOngletDePublicationEstGriseEtNeSeChoisitPas) {
  auto entite = ServiceWeb(true);
  FenetreOnglets f;
  f.Montrer(TAffichagesEntiteAS::CollectionDe(entite.get()));
  ASSERT_EQ(f.bande->Onglets().size(), 5u);
  TGraphicOngletAS* publication = f.Onglet(u"PARAMETRESCONNEXION");
  ASSERT_NE(publication, nullptr);
  EXPECT_FALSE(publication->Enabled());
  EXPECT_EQ(publication->ImageEtat(), dynamic_cast<affichage::TOngletAS*>(publication->ObjetAffichage())->ImageInactive());
  EXPECT_TRUE(f.Onglet(u"MISEAJOUR")->Enabled());
  // The first display may already have announced a tab, so the click is judged by the count
  // staying the same and not by an empty list.
  const size_t avant = f.annonces.size();
  f.Cliquer(u"PARAMETRESCONNEXION");
  EXPECT_EQ(f.annonces.size(), avant);
  EXPECT_EQ(f.Courant(), u"PARAMETRESPUBLICATION");
  // The click on a disabled tab stops before the unlock is asked: the scripted `Deverrouiller`
  // counts each call, even a refused one.
  EXPECT_EQ(entite->Deverrouillages, 0);
}

namespace {

// The darkest grey of a tab's caption area (0 black, 255 white).
int PlusSombreDuLibelle(const QImage& ABande, TGraphicOngletAS* AOnglet) {
  // `RectTexte` is relative to the tab while the capture is of the whole strip, hence the tab's
  // `Top` and `Left` added to each bound below.
  const TRect t = AOnglet->RectTexte();
  // The darkest pixel is kept rather than an average, since most of the area is background and
  // would hide the colour of the letters. Starting at 255, an area without pixels reads as white.
  int sombre = 255;
  for (int y = AOnglet->Top() + t.Top; y < AOnglet->Top() + t.Bottom; ++y)
    for (int x = AOnglet->Left() + t.Left; x < AOnglet->Left() + t.Right; ++x)
      sombre = std::min(sombre, qGray(ABande.pixel(x, y)));
  return sombre;
}

// The strip's answer to a hint over the middle of a tab: empty when refused.
String BulleSur(TNVControleCollectionAffichageAS* ABande, TGraphicOngletAS* AOnglet) {
  THintInfo info;
  info.HintControl = ABande;
  info.CursorPos = {AOnglet->Left() + AOnglet->Width() / 2, AOnglet->Top() + AOnglet->Height() / 2};
  // A marker put in beforehand: if the strip accepts the hint without writing its own text, the
  // marker comes back and the comparison with the expected reason fails.
  info.HintStr = u"(parent)";
  // A result other than zero means that the control refuses the hint. The message is handled
  // before `Perform` returns, so passing the address of a local structure is enough.
  if (ABande->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) return u"";
  EXPECT_EQ(info.CursorRect, AOnglet->BoundsRect()) << "the hint is asked again off the tab";
  return info.HintStr;
}

}  // namespace

// A disabled tab greys its caption as it greys its picture, and the strip
// says why it is disabled over it; enabled tabs keep their black captions and
// no hint.
TEST_F(OngletsASTest, LOngletInactifGriseSonLibelleEtDitPourquoi) {
  auto entite = ServiceWeb(true);
  FenetreOnglets f;
  f.Montrer(TAffichagesEntiteAS::CollectionDe(entite.get()));
  TGraphicOngletAS* publication = f.Onglet(u"PARAMETRESCONNEXION");
  TGraphicOngletAS* journal = f.Onglet(u"JOURNALADMIN");
  ASSERT_NE(publication, nullptr);
  ASSERT_NE(journal, nullptr);
  ASSERT_FALSE(publication->Enabled());
  // The tab compared must be neither disabled nor current, so that its caption shows the ordinary
  // enabled colour.
  ASSERT_FALSE(journal->EstCourant());
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    // The first pass measures the form as created; only the 144 pass scales it, and the same form
    // serves both.
    if (ppi != 96) f.fiche->ScaleForPPI(ppi);
    essai_forms::Pomper();
    const QImage bande = forms::qt::Capture(f.bande);
    // The bounds leave a gap between the two cases: an enabled caption must have a pixel darker
    // than 40, a disabled one none at 90 or below.
    EXPECT_LT(PlusSombreDuLibelle(bande, journal), 40) << "an enabled caption is black";
    EXPECT_GT(PlusSombreDuLibelle(bande, publication), 90) << "a disabled caption is grey";
  }
  EXPECT_EQ(BulleSur(f.bande, publication),
            u"Les paramètres de publication sont accessibles lorsque le service web est connecté au contrôleur et "
            u"qu'une base y est chargée.");
  EXPECT_EQ(BulleSur(f.bande, journal), u"");
  // A strip disabled as a whole (a locked entity) gives no reason for any tab.
  f.bande->SetEnabled(false);
  EXPECT_EQ(BulleSur(f.bande, publication), u"");
}

TEST_F(OngletsASTest, LeChoixDUnOngletDemandeDAbordLeDeverrouillageDeLEntite) {
  auto entite = ServiceWeb(true);
  FenetreOnglets f;
  f.Montrer(TAffichagesEntiteAS::CollectionDe(entite.get()));
  ASSERT_EQ(f.Courant(), u"PARAMETRESPUBLICATION");
  // Drops what the first display announced, so the sizes checked below count the clicks of this
  // test alone.
  f.annonces.clear();

  // Refused (or cancelled): nothing changes.
  entite->ReponseDeverrouillage = false;
  f.Cliquer(u"MISEAJOUR");
  // The refusal still counts as one request. The second click brings the count to 2, which shows
  // that a refusal is not remembered and the question is put again.
  EXPECT_EQ(entite->Deverrouillages, 1);
  EXPECT_EQ(f.Courant(), u"PARAMETRESPUBLICATION");
  EXPECT_TRUE(f.annonces.empty());

  // Granted: the tab is current, the model's too, and it is announced.
  entite->ReponseDeverrouillage = true;
  f.Cliquer(u"MISEAJOUR");
  EXPECT_EQ(entite->Deverrouillages, 2);
  EXPECT_EQ(f.Courant(), u"MISEAJOUR");
  ASSERT_EQ(f.annonces.size(), 1u);
  EXPECT_EQ(f.annonces[0]->ID(), u"MISEAJOUR");
  EXPECT_EQ(entite->Affichages()->Courant(), entite->Affichages()->GetItemFromID(u"MISEAJOUR"));

  // An activation by the program itself asks for nothing.
  ASSERT_TRUE(affichage::ActiverObjetAffichage(f.bande->Collection()->GetItemFromID(u"JOURNALADMIN"), false, false));
  EXPECT_EQ(entite->Deverrouillages, 2);
}

TEST_F(OngletsASTest, CliquerLOngletCourantLAfficheDeNouveauAvecUneNouvelleFrame) {
  auto entite = ServiceWeb(true, u"LOCAL1");
  // Forces the entity to be reachable. With the default of -1 the answer would come from the
  // connection, and no server listens on the test's pipe.
  entite->Accessibilite = 1;
  RefPtr<essai_main::TInstanciateurFrameEssai> instanciateur = New<essai_main::TInstanciateurFrameEssai>(entite.get());
  // Registered as "MiseAJour" but reached by a click on MISEAJOUR and looked up under that
  // spelling at the end: the test relies on the case being ignored. The factory is captured by
  // reference, so the registration must be removed before this test returns.
  const int enregistrement = EnregistrerInstanciateurFrameAS<TServiceWebOngletsEssai>(
      u"MiseAJour", [&](TEntiteAdministrable*) { return RefPtr<IInstanciateurFrameAS>(instanciateur.get()); });

  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetBounds(100, 100, 640, 400);
  auto* bande = new TNVControleCollectionAffichageAS(fiche.get());
  bande->SetParent(fiche.get());
  bande->SetBounds(0, 0, 180, 400);
  auto* zone = new TScrollBox(fiche.get());
  zone->SetParent(fiche.get());
  zone->SetBounds(180, 0, 460, 400);
  auto* panel = new TNVSkinPanel(fiche.get());
  panel->SetParent(zone);
  auto* html = new TNVCustomHTMLViewer(fiche.get());
  html->SetParent(panel);
  essai_main::TFenetreEssai fenetre;
  auto* gestion = new TGestionEntiteActive(fiche.get(), &fenetre, bande, zone, panel, html, nullptr, Traitements.get());
  fiche->Show();
  essai_forms::Pomper();
  // The arguments are the former entity, then the new one; the end of the test passes them the
  // other way round to withdraw it. `ExecuterTraitements` then runs the queued work, 50 treatments
  // at most.
  gestion->SurChangementServeurActif(nullptr, entite.get(), false);
  ExecuterTraitements();
  // The clicks below need an enabled strip; stopping here tells a failed activation from a failed
  // click.
  ASSERT_TRUE(bande->Enabled());

  auto cliquer = [&](StringView AID) {
    auto* o = bande->OngletParID(AID);
    ASSERT_NE(o, nullptr);
    essai_forms::Cliquer(o, o->Width() / 2, o->Height() / 2);
    // Runs the work the click has queued before the caller counts frames, so that the count does
    // not depend on when the main loop gets to it.
    ExecuterTraitements();
  };
  cliquer(u"MISEAJOUR");
  ASSERT_EQ(instanciateur->Creations, 1);
  TNVSkinFrame* premiere = gestion->FrameOnglet();
  EXPECT_EQ(premiere, instanciateur->Frames.back());
  EXPECT_EQ(premiere->Parent(), panel);

  // The current tab again: another frame replaces the first.
  TComponentRef<TNVSkinFrame> ancienne(premiere);
  cliquer(u"MISEAJOUR");
  EXPECT_EQ(instanciateur->Creations, 2);
  // `ancienne` turns null when the component is destroyed, whereas `premiere` and the first entry
  // of `Frames` keep the old address. From here on only the last entry of `Frames` may be used.
  EXPECT_EQ(ancienne.Get(), nullptr) << "the first frame is freed";
  EXPECT_EQ(gestion->FrameOnglet(), instanciateur->Frames.back());

  // An idle rebuild that keeps the current tab does not make a third.
  gestion->ActualisationInactivite();
  bande->Rafraichir(false);
  ExecuterTraitements();
  EXPECT_EQ(instanciateur->Creations, 2);

  // The entity is withdrawn while its factory is still registered; the registration goes next, and
  // the last check shows that the lookup finds nothing any more.
  gestion->SurChangementServeurActif(entite.get(), nullptr, false);
  DesenregistrerInstanciateurFrameAS(enregistrement);
  EXPECT_EQ(InstanciateurFrameASPour(entite.get(), u"MISEAJOUR").get(), nullptr);
}

TEST_F(OngletsASTest, UnOngletAvecDesSousOngletsAnnonceSonSousOngletCourant) {
  affichage::TCollectionAffichage collection(nullptr);
  affichage::TOngletAS* simple = affichage::TOngletAS::Creer(&collection, u"SIMPLE", nullptr);
  affichage::TOngletAS* parent = affichage::TOngletAS::Creer(&collection, u"PARENT", nullptr);
  ASSERT_NE(simple, nullptr);
  ASSERT_NE(parent, nullptr);
  // The identifier differs from the first only by case, so uniqueness ignores case. A refused
  // creation returns null instead of raising.
  EXPECT_EQ(affichage::TOngletAS::Creer(&collection, u"simple", nullptr), nullptr) << "an identifier taken";
  simple->Libelle = u"Simple";
  parent->Libelle = u"Parent";
  TObjetAffichage* a = TObjetAffichage::Creer<TObjetAffichage>(parent->SousCollection(), u"A");
  TObjetAffichage* b = TObjetAffichage::Creer<TObjetAffichage>(parent->SousCollection(), u"B");
  // The second sub-tab is made current on purpose: announcing `b` then proves that the
  // sub-collection's choice is followed and not simply its first item.
  parent->SousCollection()->SetObjetAffichageCourant(b);
  collection.SetObjetAffichageCourant(simple);
  FenetreOnglets f;
  f.Montrer(&collection);
  ASSERT_FALSE(f.annonces.empty());
  EXPECT_EQ(f.annonces.back(), simple);

  f.Cliquer(u"PARENT");
  EXPECT_EQ(f.annonces.back(), b);
  // Without visible sub-tabs, the tab itself.
  affichage::TSetupObjetAffichage::SetVisible(a, false);
  affichage::TSetupObjetAffichage::SetVisible(b, false);
  // PARENT is already current here, so this also relies on a click on the current tab being
  // announced again.
  f.Cliquer(u"PARENT");
  EXPECT_EQ(f.annonces.back(), parent);
  // No menu of sub-tabs for a tab without visible ones.
  EXPECT_EQ(f.Onglet(u"SIMPLE")->CreerMenu(), nullptr);
}

TEST_F(OngletsASTest, LeTexteSuitLImageEtLaLongueurEstLaPlusGrandeDesDeuxHauteurs) {
  affichage::TCollectionAffichage collection(nullptr);
  affichage::TOngletAS* nu = affichage::TOngletAS::Creer(&collection, u"NU", nullptr);
  affichage::TOngletAS* image = affichage::TOngletAS::Creer(&collection, u"IMAGE", nullptr);
  nu->Libelle = u"Sans image";
  image->Libelle = u"Avec image";
  image->ChargerImagesEtats(u"ConsoleJournal");
  FenetreOnglets f;
  f.Montrer(&collection);

  TGraphicOngletAS* o = f.Onglet(u"NU");
  const int hauteurTexte = o->HauteurRectTexte();
  {
    // Three lines of "0" in the tab's font (Tahoma 10 at 96 PPI).
    TBitmap mesure;
    // One pixel is enough, as the bitmap only lends its canvas to measure text and nothing is
    // drawn on it.
    mesure.SetSize(1, 1);
    mesure.Canvas().Font().Assign(o->Font());
    mesure.Canvas().Font().SetSize(10);
    EXPECT_EQ(hauteurTexte, 3 * mesure.Canvas().TextHeight(u"0"));
  }
  EXPECT_EQ(o->TailleImage(), TPoint(0, 0));
  EXPECT_EQ(o->RectTexte().Left, 0);
  EXPECT_EQ(o->RectTexte().Right, o->Width());
  // Despite its name, this gives the length along the stacking direction, here the height. Without
  // a picture it is the three text lines alone; the strip then raises it to at least 40.
  EXPECT_EQ(o->LargeurPreferee(0), hauteurTexte);
  EXPECT_EQ(o->Height(), std::max(40, hauteurTexte)) << "the strip's least length";
  EXPECT_EQ(o->Width(), f.bande->Width()) << "as wide as the strip";

  TGraphicOngletAS* p = f.Onglet(u"IMAGE");
  EXPECT_EQ(p->TailleImage(), TPoint(32, 32));
  // 32 × 1.1 = 35.2, cut to 35. The same 35 serves as the least length of a tab with a picture in
  // the next check, where the text height wins if it is larger.
  EXPECT_EQ(p->RectTexte().Left, 35) << "1.1 times the image, truncated";
  EXPECT_EQ(p->LargeurPreferee(0), std::max(35, hauteurTexte));
  EXPECT_EQ(p->Top(), o->Top() + o->Height()) << "stacked in collection order";
  // The image at the left, centred vertically, at its size.
  const TRect r = p->RectImage();
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Width(), 32);
  EXPECT_EQ(r.Top, (p->Height() - 32) / 2);
  // A tab lower than its image gets it scaled down, proportions kept.
  p->SetHeight(20);
  // With a height of 20 for a picture of 32, both sides are scaled by 20/32, which gives 20 by 20.
  // It fills the height, so the centring offset falls to 0.
  EXPECT_EQ(p->RectImage(), TRect(0, 0, 20, 20));
}

TEST_F(OngletsASTest, LesImagesDEtatSeDecoupentEnTroisOuSeLiberent) {
  affichage::TOngletAS* onglet = NewObject<affichage::TOngletAS>(u"X", nullptr);
  onglet->ChargerImagesEtats(u"ConsoleMiseAJour");
  ASSERT_NE(onglet->ImageNormale(), nullptr);
  // The three states differ: slate, grey, orange.
  auto pixel = [](TNVPngImage* AImage) {
    for (int y = 0; y < AImage->Height(); ++y) {
      // Four bytes per pixel with the opacity last. The first fully opaque pixel gives its three
      // colour bytes, so half-transparent edges do not blur the comparison between states.
      const uint8_t* p = AImage->ScanLine(y);
      for (int x = 0; x < AImage->Width(); ++x)
        if (p[4 * x + 3] == 255) return std::vector<uint8_t>(p + 4 * x, p + 4 * x + 3);
    }
    // A picture without any opaque pixel gives an empty vector; two such pictures would compare
    // equal and fail the checks that the states differ.
    return std::vector<uint8_t>{};
  };
  EXPECT_NE(pixel(onglet->ImageNormale()), pixel(onglet->ImageInactive()));
  EXPECT_NE(pixel(onglet->ImageNormale()), pixel(onglet->ImageActive()));
  TNVPngImage* avant = onglet->ImageNormale();
  EXPECT_THROW(onglet->ChargerImagesEtats(u"ImageQuiNExistePas"), EInvalidGraphic);
  EXPECT_EQ(onglet->ImageNormale(), avant) << "kept as they were";
  onglet->ChargerImagesEtats(u"");
  EXPECT_EQ(onglet->ImageNormale(), nullptr);
  EXPECT_EQ(onglet->ImageInactive(), nullptr);
  EXPECT_EQ(onglet->ImageActive(), nullptr);
  // This tab was created outside any collection, so the test has to free it itself.
  onglet->Free();
}

namespace {

void CapturerOngletsAS(essai_main::TEntitesOngletsEssai& AEssai, TServiceWebOngletsEssai* AEntite, bool ASombre,
                       const std::string& ANom) {
  (void)AEssai;
  // Set before the form is created, so the strip is built and painted in the chosen theme, and
  // undone only after the form is gone, locals being destroyed in reverse order.
  essai_controls::ApparenceCapture apparence(ASombre);
  FenetreOnglets f;
  f.Montrer(TAffichagesEntiteAS::CollectionDe(AEntite));
  // The mouse on "Mise à jour automatique": hovered.
  auto survoler = [&] {
    TGraphicOngletAS* onglet = f.Onglet(u"MISEAJOUR");
    QWindow* fenetre = forms::qt::WindowOf(f.fiche.get());
    // `QTest::mouseMove` expects a position inside the window, so the middle of the tab goes to
    // screen coordinates and then back into those of the window.
    const TPoint e = onglet->ClientToScreen({onglet->Width() / 2, onglet->Height() / 2});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(e.X, e.Y)));
    essai_forms::Pomper();
    ASSERT_TRUE(onglet->Survole());
  };
  survoler();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.bande), ANom + "-96"));

  f.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  // Stacked, as wide as the strip, none overlapping.
  int y = 0;
  for (const char16_t* id : {u"PARAMETRESPUBLICATION", u"PARAMETRESCONNEXION", u"MISEAJOUR", u"JOURNALADMIN",
                             u"ADMINISTRATIONDISTANCE"}) {
    TGraphicOngletAS* o = f.Onglet(id);
    ASSERT_NE(o, nullptr);
    // `y` adds up the heights of the tabs already passed, so equality excludes a gap as well as an
    // overlap.
    EXPECT_EQ(o->Top(), y);
    EXPECT_EQ(o->Width(), f.bande->Width());
    y += o->Height();
  }
  EXPECT_LE(y, f.bande->Height());
  // Scaling has moved the tab, so the mouse is placed on it again before the second capture.
  survoler();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.bande), ANom + "-144"));
}

}  // namespace

TEST_F(OngletsASTest, CaptureClaire) {
  auto entite = ServiceWeb(true);
  // The name is a prefix: the helper adds "-96" and "-144", so each theme is compared with two
  // reference pictures.
  CapturerOngletsAS(*this, entite.get(), false, "onglets-as-claire");
}

TEST_F(OngletsASTest, CaptureSombre) {
  auto entite = ServiceWeb(true);
  CapturerOngletsAS(*this, entite.get(), true, "onglets-as-sombre");
}
