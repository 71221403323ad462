// The base of the screens' columns: attached to a panel's grid in one step,
// or built from the screen's column utility found among the interfaces.
#include <gtest/gtest.h>

#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"

namespace {

// A screen's utility: answers per column name.
class TUtilitaireColonneEssai : public TAvecInterfaces<TObjetInterfacable, IUtilitaireAffichageColonneStr> {
 public:
  TUtilitaireColonneEssai() : TAvecInterfaces(true) {}
  String TitreLong(const String& n) override { return u"Long " + n; }
  // The empty answer for "SansCourt" exercises the fallback: the column then shows its long title
  // as its short one.
  String TitreCourt(const String& n) override { return n == u"SansCourt" ? String() : u"Court " + n; }
  forms::TPicture* ImageTitre(const String&) override { return nullptr; }
  int32_t LargeurDPI96(const String&) override { return 77; }
  String ChaineLargeurInitiale(const String&) override { return u"0000"; }
  String HintTitre(const String& n) override { return u"Aide " + n; }
  bool ToujoursVisible(const String& n) override { return n == u"Toujours"; }
  // Only "Fige" is refused editing, as only "Toujours" is always visible, so each special name
  // varies a single answer and the others act as controls.
  bool Editable(const String& n) override { return n != u"Fige"; }
};

using TColonneClientEssai = TNVInfoColonneClientGraphique;

}  // namespace

// With no utility to ask, CreateIO keeps just the name: titles stay empty, the width stays 0 and
// the column is neither authorised nor editable. The empty object map also leaves it without a
// grid.
TEST(ClientGraphiqueSkinListe, CreateIOSansUtilitaire) {
  TColonneClientEssai::TObjetsColonne objets;
  auto* c = new TColonneClientEssai();
  c->CreateIO(u"Col", objets, {});
  EXPECT_EQ(c->Nom, u"Col");
  EXPECT_TRUE(c->TitreCourt.empty());
  EXPECT_TRUE(c->TitreLong.empty());
  EXPECT_EQ(c->Largeur, 0);
  EXPECT_FALSE(c->Autorisee);
  EXPECT_FALSE(c->GetEditable());
  EXPECT_EQ(c->OstraStringList, nullptr);
  delete c;
  // The utility filed under another interface's GUID is not found.
  auto autre = New<TUtilitaireColonneEssai>();
  // The same kind of utility as in the next test, so the key alone makes the lookup miss: the map
  // is searched by IID.
  TColonneClientEssai::TInterfacesColonne interfaces{
      {IUtilitaireAffichageColonneMinimal::IID, QueryRef<IInterface>(autre.get())}};
  auto* d = new TColonneClientEssai();
  d->CreateIO(u"Col", objets, interfaces);
  EXPECT_FALSE(d->Autorisee);
  EXPECT_TRUE(d->TitreLong.empty());
  delete d;
}

// Here CreateIO finds both of its sources: the utility under its IID, which fills titles, width,
// hint and states, and the panel under its class, which supplies the grid.
TEST(ClientGraphiqueSkinListe, CreateIOAvecUtilitaire) {
  essai_skin_liste::FicheSkinListe f;
  auto util = New<TUtilitaireColonneEssai>();
  TColonneClientEssai::TInterfacesColonne interfaces{
      {IUtilitaireAffichageColonneStr::IID, QueryRef<IInterface>(util.get())}};
  TColonneClientEssai::TObjetsColonne objets{{ClasseDe<TNVSkinListe>(), f.liste}};
  struct Cas {
    const char16_t* nom;
    const char16_t* court;
    bool editable, toujours;
  };
  // Each case isolates one answer. For "SansCourt" the utility returns an empty short title, so
  // TitreCourt is expected to be "Long SansCourt"; "Fige" changes only the editable state,
  // "Toujours" only the permanent visibility.
  for (const Cas& c :
       {Cas{u"A", u"Court A", true, false}, Cas{u"Fige", u"Court Fige", false, false},
        Cas{u"Toujours", u"Court Toujours", true, true}, Cas{u"SansCourt", u"Long SansCourt", true, false}}) {
    auto* col = new TColonneClientEssai();
    col->CreateIO(c.nom, objets, interfaces);
    EXPECT_EQ(col->Nom, c.nom);
    EXPECT_EQ(col->TitreCourt, c.court);
    EXPECT_EQ(col->TitreLong, String(u"Long ") + c.nom);
    EXPECT_EQ(col->Largeur, 77);
    EXPECT_EQ(col->LargeurDefautDPI96(), 77);
    EXPECT_EQ(col->HintCelluleTitre(), String(u"Aide ") + c.nom);
    EXPECT_TRUE(col->Autorisee);
    EXPECT_EQ(col->GetEditable(), c.editable);
    EXPECT_EQ(col->ToujoursVisible, c.toujours);
    EXPECT_EQ(col->ChaineLargeurInitialeUC, u"0000");
    // The panel among the objects gives its grid; the column is not added to it.
    EXPECT_EQ(col->OstraStringList, f.liste->Liste());
    EXPECT_EQ(f.liste->Liste()->NombreColonnes(), 0);
    // CreateIO bound the column to the grid without adding it, so the test still owns it and must
    // free it on each pass.
    delete col;
  }
}

// Unlike CreateIO, these three creators add the column to the grid of the panel they are given, so
// the test does not delete n, t or c.
TEST(ClientGraphiqueSkinListe, ConstructeursAttachesALaListe) {
  essai_skin_liste::FicheSkinListe f;
  essai_skin_liste::FicheSkinListe autre;
  // A panel among the objects does not replace the grid given.
  TColonneClientEssai::TObjetsColonne objets{{ClasseDe<TNVSkinListe>(), autre.liste}};
  auto* n = new TColonneClientEssai();
  n->CreateNom(f.liste, objets, u"N", 50, u"aide");
  auto* t = new TColonneClientEssai();
  t->CreateTitre(f.liste, objets, u"T", u"tc", u"tl", 60, u"", true, nullptr);
  auto* c = new TColonneClientEssai();
  // The long title is left empty, so it takes the short one, "cc": the reverse of the fallback
  // seen with CreateIO. The 5 is a number of characters, read back through NombreDefaultChar, not
  // a pixel width.
  c->CreateNbChr(f.liste, objets, u"C", u"cc", u"", u"", 5, false, nullptr);
  TNorvaneListe& g = *f.liste->Liste();
  EXPECT_EQ(g.NombreColonnes(), 3);
  // Number 1 is the first column attached, so the order of the creator calls above matters.
  EXPECT_EQ(g.ColonneParNumero(1), n);
  EXPECT_EQ(n->OstraStringList, &g);
  EXPECT_EQ(t->OstraStringList, &g);
  EXPECT_EQ(c->OstraStringList, &g);
  EXPECT_EQ(n->Largeur, 50);
  EXPECT_EQ(t->TitreLong, u"tl");
  EXPECT_TRUE(t->ToujoursVisible);
  EXPECT_EQ(c->TitreLong, u"cc");
  EXPECT_EQ(c->NombreDefaultChar(), 5);
  EXPECT_TRUE(n->Autorisee);

  // From a utility: bound to the grid, not added, the utility not kept.
  auto util = New<TUtilitaireColonneEssai>();
  TColonneClientEssai::TObjetsColonne aucun;
  auto* u = new TColonneClientEssai();
  // This creator takes the grid itself rather than the panel, and the utility directly, so the
  // empty object map is no obstacle.
  u->CreateUtil(&g, u"U", util.get(), aucun);
  EXPECT_EQ(u->OstraStringList, &g);
  EXPECT_EQ(u->TitreCourt, u"Court U");
  EXPECT_EQ(u->Largeur, 77);
  EXPECT_EQ(u->ChaineLargeurInitialeUC, u"0000");
  EXPECT_EQ(g.NombreColonnes(), 3);
  // The count stayed at 3, so u is not among the grid's columns and is freed here.
  delete u;
}
