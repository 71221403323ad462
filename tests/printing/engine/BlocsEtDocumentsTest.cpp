// Print blocks (free lines, reference line, cell ranges), the distribution
// of copies of a page on a sheet, the page-number holder, the sets of
// pages and the documents of a run with the range of pages asked for.
#include <gtest/gtest.h>

#include "printing/engine/BlocImpression.h"
#include "printing/engine/Documents.h"
#include "serialisation/documents/XMLUtils.h"

using namespace forms;

TEST(BlocImpression, LignesLibresEtLigneDeReference) {
  TBlocImpression b;
  b.Reset(nullptr, TRect{100, 200, 900, 1200});
  // The rectangle runs from y 200 to y 1200, so a freshly reset block is 1000 pixels high. Until a
  // cell height is set, one cell takes all of it, hence the single free line.
  EXPECT_EQ(b.HauteurCellule(), 1000);
  EXPECT_EQ(b.NbLignesLibres(), 1);
  b.SetHauteurCellule(50);
  b.Reserve = 100;
  // The reserve is taken off the free height before dividing: (1000 - 100) / 50 = 18.
  EXPECT_EQ(b.NbLignesLibres(), 18);
  // Three lines of 50 pixels leave 1000 - 100 - 150 = 750 free, hence 15 lines. With true, the
  // reference number advances by the same three.
  b.AvancerLigneRef(3, true);
  EXPECT_EQ(b.NbLignesLibres(), 15);
  EXPECT_EQ(b.NumLigneRef, 3);
  EXPECT_EQ(b.GetLignes(3, 1), (TRect{100, 350, 900, 400}));
  EXPECT_EQ(b.PremierPixelYLibre(), 350);
  // Without the numbering following: the position moves, the numbers stay.
  b.AvancerLigneRef(2, false);
  EXPECT_EQ(b.NumLigneRef, 3);
  EXPECT_EQ(b.GetLignes(3, 2), (TRect{100, 450, 900, 550}));
  // -1: one cell as high as what is free.
  b.SetHauteurCellule(-1);
  // The 250 is the five lines of 50 pixels already passed, whether or not the numbering followed
  // them.
  EXPECT_EQ(b.HauteurCellule(), 1000 - 100 - 250);
  EXPECT_EQ(b.NbLignesLibres(), 1);
}

TEST(BlocImpression, UnBlocSurUnRectangleVideNaAucuneLigne) {
  TBlocImpression b;
  b.Reset(nullptr, TRect{10, 10, 10, 10});
  // A height of zero must give zero lines and not a division by zero.
  EXPECT_EQ(b.HauteurCellule(), 0);
  EXPECT_EQ(b.NbLignesLibres(), 0);
  b.Reset(nullptr, TRect{0, 0, 100, 100});
  b.SetHauteurCellule(10);
  b.Reserve = 200;
  // The count is not held at zero: (100 - 200) / 10 = -10. Callers must compare with "greater than
  // zero", not "different from zero".
  EXPECT_EQ(b.NbLignesLibres(), -10);
  b.SetHauteurCellule(-1);  // a negative free height
  // The cell height becomes 100 - 200 = -100, and a plain -100 / -100 would announce one free
  // line. The expected zero pins that a cell height below zero gives no line.
  EXPECT_EQ(b.NbLignesLibres(), 0);
}

TEST(RepartiteurBloc, GrillesDesCopiesSurUneFeuille) {
  TRepartiteurBloc r;
  struct Cas {
    int n;
    std::pair<int, int> portrait;
  };
  // A number without its own grid takes a larger one: 5 gets 2 x 3 and leaves a cell empty. Zero,
  // negative numbers and 65, past the largest grid of 8 x 8, fall back to a single block.
  const Cas cas[] = {{-3, {1, 1}}, {0, {1, 1}}, {1, {1, 1}}, {2, {1, 2}},  {3, {1, 3}},  {4, {2, 2}},  {5, {2, 3}},
                     {6, {2, 3}},  {8, {2, 4}}, {9, {3, 3}}, {10, {2, 5}}, {12, {3, 4}}, {15, {3, 5}}, {16, {4, 4}},
                     {18, {3, 6}}, {20, {4, 5}}, {25, {5, 5}}, {36, {6, 6}}, {49, {7, 7}}, {64, {8, 8}}, {65, {1, 1}}};
  for (const Cas& k : cas) {
    EXPECT_EQ(r.RepartirBlocs(k.n, poPortrait), k.portrait) << k.n;
    // Landscape uses the portrait grid with its two numbers swapped, so the table needs the
    // portrait pairs only.
    EXPECT_EQ(r.RepartirBlocs(k.n, poLandscape), (std::pair{k.portrait.second, k.portrait.first})) << k.n;
  }
  const auto exacts = r.NbExactsPourRepartirBlocs();
  for (int n = 1; n <= 64; ++n) {
    const auto [x, y] = r.RepartirBlocs(n, poPortrait);
    // The set must agree with the grids in both directions: 6 fills 2 x 3 and belongs to it, 5
    // would leave a hole and must not.
    EXPECT_EQ(exacts.Contains(static_cast<uint8_t>(n)), x * y == n) << n;
  }
}

TEST(ReservationRectsNumeroPage, UnDetenteurNeufEstVide) {
  TReservationRectsNumeroPage r;
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.DernierRect(), TRect{});
  // A page that was never added gives an empty rectangle, not an error.
  EXPECT_EQ(r.GetRectPageNumero(1), TRect{});
  r.SetDernierRect(TRect{1, 2, 3, 4});  // ignored: no pair
  EXPECT_EQ(r.DernierRect(), TRect{});
  // Ajouter opens the entry for page 3 and SetDernierRect then fills the latest entry, so the
  // calls must come in this order.
  r.Ajouter(3);
  r.SetDernierRect(TRect{1, 2, 3, 4});
  EXPECT_EQ(r.GetRectPageNumero(3), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(TReservationRectsNumeroPage::StrPage(), u"Page");
  r.Vider();
  EXPECT_EQ(r.Count(), 0);
}

TEST(EnsemblePages, PagesTrieesSansDoublonEtIndexNegatif) {
  TypeEnsemblePages p;
  // Twelve numbers go in out of order with 2 given twice, so eleven pages remain.
  for (int n : {5, 2, 9, 2, 7, 1, 3, 4, 6, 8, 10, 11}) p.Add(TPage{n, poPortrait});
  EXPECT_EQ(p.Count(), 11);
  std::vector<int> numeros;
  for (const TPage& page : p.Items()) numeros.push_back(page.FNumeroPage);
  EXPECT_EQ(numeros, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Pages are compared by number alone: another orientation does not make page 5 a new page.
  EXPECT_FALSE(p.Add(TPage{5, poLandscape}));
  // Negative indexes count from the end. With eleven pages the accepted range is -11 to 10, and
  // the two throws below sit just outside it.
  EXPECT_EQ(p[-1].FNumeroPage, 11);
  EXPECT_EQ(p[0].FNumeroPage, 1);
  EXPECT_THROW(p[11], ERangeErrorPages);
  EXPECT_THROW(p[-12], ERangeErrorPages);
  int position = -1;
  EXPECT_FALSE(p.Dichotomy(TPage{12, poPortrait}, 0, position));
  // When the page is absent, the position is where it would be inserted: 12 comes after all eleven
  // pages, at index 11.
  EXPECT_EQ(position, 11);
  TypeEnsemblePages q;
  q.Add(TPage{5, poPortrait});
  q.Add(TPage{2, poPortrait});
  q.Add(TPage{9, poPortrait});
  EXPECT_EQ(q[0].FNumeroPage, 2);
  EXPECT_EQ(q[1].FNumeroPage, 5);
  EXPECT_EQ(q[2].FNumeroPage, 9);
}

TEST(ListeDocuments, PagesRangeesParDocumentEtPlageDemandee) {
  TListeDocuments l;
  EXPECT_TRUE(l.AjouterPage(u"A", 3, poPortrait, false, {}));
  EXPECT_TRUE(l.AjouterPage(u"B", 4, poLandscape, true, {}));
  // A page number belongs to one document of the list. Page 3 is already in A, so B keeps its
  // single page and the call returns false.
  EXPECT_FALSE(l.AjouterPage(u"B", 3, poPortrait, false, {}));
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetValeur(1)->Nom, u"B");
  EXPECT_EQ(l.GetValeur(1)->Pages.Count(), 1);
  EXPECT_EQ(l.GetValeur(1)->Pages[0].FNumeroPage, 4);
  EXPECT_TRUE(l.GetValeur(1)->AvecCadreAdresse);
  // An index past the last document gives null, so callers have to test the result.
  EXPECT_EQ(l.GetValeur(2), nullptr);
  // The single document gathers the pages of the whole list, here 3 from A and 4 from B.
  EXPECT_EQ(l.DocumentUnique().Pages.Count(), 2);
  // An empty name: "DocumentSansNom".
  TypeDestinataireImpressionCourrier d;
  d.Nom = u"Dupont";
  // A name made of blanks counts as empty.
  EXPECT_TRUE(l.AjouterPage(u"  ", 5, poPortrait, false, {d}));
  EXPECT_EQ(l.GetValeur(2)->Nom, u"DocumentSansNom");
  EXPECT_TRUE(l.GetValeur(2)->Destinataires.at(0).Equals(d));
  EXPECT_EQ(l.NombrePagesDocumentCourant(), 1);

  TListeDocuments r;
  for (int n = 1; n <= 5; ++n) r.AjouterPage(u"X", n, poPortrait, false, {});
  EXPECT_EQ(r.NumeroPremierePage(), 1);
  EXPECT_EQ(r.NumeroDernierePage(), 5);
  r.SetPremierePage(0);
  // Bounds outside the pages are brought back to them: 0 reads as page 1, and 9 below reads as
  // page 5.
  EXPECT_EQ(r.NumeroPremierePage(), 1);
  r.SetDernierePage(9);
  EXPECT_EQ(r.NumeroDernierePage(), 5);
  r.SetDernierePage(2);
  // The first page asked for, 4, now lies after the last, 2. The first one wins and the range
  // shrinks to page 4 alone.
  r.SetPremierePage(4);
  EXPECT_EQ(r.NumeroPremierePage(), 4);
  EXPECT_EQ(r.NumeroDernierePage(), 4);
  r.Clear();
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.NumeroPremierePage(), 0);
  EXPECT_TRUE(r.DocumentUnique().Pages.IsEmpty());
}

TEST(DestinatairesCourrier, EgaliteSansLesChampsPostauxEtTextesDAffranchissement) {
  TypeDestinataireImpressionCourrier a, b;
  a.Nom = b.Nom = u"Martin";
  // The postal fields stay out of the comparison, while the resource number changed below counts.
  a.ChampsMaileva.Ville = u"Lyon";
  EXPECT_TRUE(a.Equals(b));
  b.NumeroRessource = 4;
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(TexteAffranchissement(AMNV_LETTRE_GRAND_COMPTE), u"Envoi Courant J+3");
  EXPECT_EQ(TexteAffranchissement(AMNV_ECOPLI_GRAND_COMPTE), u"Envoi Economique J+4");
  EXPECT_EQ(TexteAffranchissement(AMNV_ECOPLI_ECONOMIQUE), u"Ecopli Economique J+4");
  EXPECT_EQ(TexteAffranchissement(AMNV_STD_LETTRE_PRIORITAIRE), TexteAffranchissement(AMNV_LETTRE_VERTE));
  TDocument doc;
  doc.Nom = u"Relevé : été/2024";
  // Accents are stripped, and the colon and slash are dropped without a replacement. The two
  // spaces that stood around the colon both stay.
  EXPECT_EQ(doc.NomEnAscii(), u"Releve  ete2024");
}

TEST(DestinatairesCourrier, ChampsPostauxEnElementsDansLOrdreDuCourrier) {
  TypeDestinataireMaileva m;
  m.Civ = u"M.";
  m.Nom = u"Lefèvre";
  m.Ville = u"Nantes";
  m.EnCouleur = true;
  m.Affranchissement = AMNV_LETTRE_VERTE;
  m.NombrePages = 3;
  TDomDocument doc = TXMLUtils::NouveauDocumentAvecRacine(u"Destinataire");
  m.SaveToXMLNode(doc.Racine());
  // An empty country is left out altogether, unlike the other empty fields, which are written as
  // empty elements such as Prenom.
  EXPECT_EQ(doc.Xml().find(u"<Pays"), String::npos);
  // The whole text is compared because the order of the elements matters. Booleans are written as
  // words and the postage as its number.
  const String attendu =
      u"<Destinataire><Civ>M.</Civ><Nom>Lefèvre</Nom><Prenom/><Civ2/><Nom2/><Prenom2/><NomEntite/><AdrLigne1/>"
      u"<AdrLigne2/><AdrLigne3/><AdrLigne4/><CP/><Ville>Nantes</Ville><Coul>true</Coul><Reduc>false</Reduc>"
      u"<FPaysage>false</FPaysage><RV>false</RV><PND>false</PND><Affranchissement>2</Affranchissement>"
      u"<AjusterAffranchissement>false</AjusterAffranchissement><AjoutPageGarde>false</AjoutPageGarde>"
      u"<NPages>3</NPages><Email/><Destinataire2AAfficherEnPremier>false</Destinataire2AAfficherEnPremier>"
      u"</Destinataire>";
  EXPECT_NE(doc.Xml().find(attendu), String::npos) << ToUtf8(doc.Xml());
  m.Pays = u"FRANCE";
  TDomDocument avecPays = TXMLUtils::NouveauDocumentAvecRacine(u"Destinataire");
  m.SaveToXMLNode(avecPays.Racine());
  // Once filled in, the country takes its place between the town and the colour flag.
  EXPECT_NE(avecPays.Xml().find(u"<Ville>Nantes</Ville><Pays>FRANCE</Pays><Coul>"), String::npos);
}
