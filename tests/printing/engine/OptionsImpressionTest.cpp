// The print options: their keys in a property tree written and read back,
// the footer lines as one text, the custom document size's clamps, the
// older layouts that are read (ImageHTML, IdentModelePied as Integer), the
// copies, the password never stored and the printer's margins.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Printers.h"
#include "printing/engine/OptionsImpression.h"
#include "serialisation/documents/Proprietes.h"
#include "tests/printing/EssaiRapport.h"

using namespace forms;
using TVP = TProprietes::TypeValeurProp;

TEST(OptionsImpression, OptionsRapportEcritesPuisRelues) {
  TOptionsRapport source;
  // Portrait differs from the default, landscape, so reading it back proves that the value went
  // through the tree.
  source.FOrientation = poPortrait;
  source.FAvecDate = false;
  source.FAvecBase = true;
  source.FAvecPhoto = true;
  source.FAvecNomEtablissement = false;
  source.FMargesPage.SetHaut(2.5);
  source.FMargesPage.SetGauche(0.75);
  source.FPied = {u"Première ligne", u"Seconde ligne"};
  source.FPolicePied = TPoliceImpression(u"Courier", 11, 4);
  source.SetZoomApercu(poPortrait, 150);
  source.SetZoomApercu(poLandscape, 60);
  source.FNomDuJob = u"Travail";
  TProprietes arbre;
  source.EcrireProps(&arbre);

  // Stored as one text, each line followed by CR LF.
  EXPECT_EQ(arbre.GetAvecException(u"Page.Pied").AsString(), u"Première ligne\r\nSeconde ligne\r\n");
  // The enumeration is stored as a plain integer, the type the reader insists on.
  EXPECT_EQ(arbre.GetAvecException(u"Orientation").TypeProp, TProprietes::tvInteger);
  // The job name belongs to one run and is not stored, so the options read back below have an
  // empty one.
  EXPECT_FALSE(arbre.ProprieteExiste(u"NomDuJob"));

  TOptionsRapport lu;
  lu.LireProps(&arbre);
  EXPECT_EQ(lu.FOrientation, poPortrait);
  EXPECT_FALSE(lu.FAvecDate);
  // The source never touched this flag: its default, true, goes through the tree like the values
  // that were set.
  EXPECT_TRUE(lu.FAvecPage);
  EXPECT_TRUE(lu.FAvecBase);
  EXPECT_TRUE(lu.FAvecPhoto);
  EXPECT_FALSE(lu.FAvecNomEtablissement);
  EXPECT_EQ(lu.FMargesPage.Haut(), 2.5);
  EXPECT_EQ(lu.FMargesPage.Gauche(), 0.75);
  // The right margin was not set either and keeps its default of 1.0.
  EXPECT_EQ(lu.FMargesPage.Droite(), 1.0);
  // The CR LF after the last line ends that line and must not produce a third, empty one.
  EXPECT_EQ(lu.FPied, (std::vector<String>{u"Première ligne", u"Seconde ligne"}));
  EXPECT_EQ(lu.FPolicePied.FNom, u"Courier");
  EXPECT_EQ(lu.FPolicePied.FTailleSouhaitee, 11);
  EXPECT_EQ(lu.FPolicePied.FTailleMin, 4);
  // Each orientation has its own zoom, and two different values show that they are not mixed up.
  EXPECT_EQ(lu.GetZoomApercu(poPortrait), 150);
  EXPECT_EQ(lu.GetZoomApercu(poLandscape), 60);
  EXPECT_EQ(lu.FNomDuJob, u"");
}

TEST(OptionsImpression, LectureDunArbrePartielOuMalType) {
  TOptionsRapport o;
  TProprietes partiel;
  // The dotted name is a path in the tree. Keys that are absent leave their fields as they were,
  // so the orientation below is still landscape.
  partiel.Ajouter(u"Page.AvecPied", false);
  o.LireProps(&partiel);
  EXPECT_FALSE(o.FAvecPied);
  EXPECT_EQ(o.FOrientation, poLandscape);

  // A key of another type stops the read with the tree's error.
  TProprietes mal;
  mal.Ajouter(u"Orientation", TVP(u"paysage"));
  EXPECT_THROW(o.LireProps(&mal), EExceptionProprieteTypeMismatch);
  // An orientation that is none leaves the field.
  TProprietes horsBornes;
  horsBornes.Ajouter(u"Orientation", 7);
  o.LireProps(&horsBornes);
  // An out-of-range number is passed over without an exception, unlike the wrong type above.
  EXPECT_EQ(o.FOrientation, poLandscape);
}

TEST(OptionsImpression, IdentModelePiedLuSeulementEnCardinal) {
  struct Cas {
    TVP valeur;
    uint32_t attendu;
  };
  // A signed 42 is ignored and the field stays at 0, while an unsigned 42 is taken. No exception
  // is raised, in contrast to a mistyped orientation.
  const Cas cas[] = {{TVP(int32_t{42}), 0}, {TVP(uint32_t{42}), 42}};
  for (const Cas& k : cas) {
    TProprietes arbre;
    arbre.Ajouter(u"Pied.IdentModelePied", k.valeur);
    TOptionsImprimable o;
    o.LireProps(&arbre);
    EXPECT_EQ(o.FIdentModelePied, k.attendu);
  }
  TOptionsImprimable source;
  source.FIdentModelePied = 7;
  source.FIdentModeleEnteteEtablissement = 9;
  source.FGestionRenvois = impRenvoisApresPage;
  source.FPolice.FNom = u"Verdana";
  TProprietes arbre;
  source.EcrireProps(&arbre);
  // The writer has to use the cardinal type, since a signed integer would be lost at the next
  // read.
  EXPECT_EQ(arbre.GetAvecException(u"Pied.IdentModelePied").TypeProp, TProprietes::tvCardinal);
  TOptionsImprimable lu;
  lu.LireProps(&arbre);
  EXPECT_EQ(lu.FIdentModelePied, 7u);
  EXPECT_EQ(lu.FIdentModeleEnteteEtablissement, 9u);
  EXPECT_EQ(lu.FGestionRenvois, impRenvoisApresPage);
  EXPECT_EQ(lu.FPolice.FNom, u"Verdana");
}

TEST(OptionsImpression, TailleDocumentPersonnaliseeBornee) {
  struct Cas {
    int32_t x, y;
    int32_t attenduX, attenduY;
  };
  // The two axes are not limited alike: x is cut at 3000 and y is raised to 100, but y passes at
  // 5000 and x passes at -10.
  const Cas cas[] = {{5000, 50, 3000, 100}, {2000, 5000, 2000, 5000}, {-10, 100, -10, 100}};
  for (const Cas& k : cas) {
    TRenduImage r;
    r.SetTailleDocumentPersonnaliseX(k.x);
    r.SetTailleDocumentPersonnaliseY(k.y);
    EXPECT_EQ(r.TailleDocumentPersonnaliseX(), k.attenduX);
    EXPECT_EQ(r.TailleDocumentPersonnaliseY(), k.attenduY);
  }
  TRenduImage a4;
  // Despite the MM in the name, the size is in tenths of a millimetre: A4, 210 x 297 mm, gives
  // 2100 x 2970. It is also the default format.
  EXPECT_EQ(a4.TailleDocumentMM(), (TSize{2100, 2970}));
  a4.FFormatDocument = impA5;
  EXPECT_EQ(a4.TailleDocumentMM(), (TSize{1480, 2100}));
}

TEST(OptionsImpression, OptionsImageLuesSousImageHTMLPuisEcritesAPlat) {
  TProprietes ancien;
  ancien.Ajouter(u"ImageHTML.FormatDocument", int32_t{impA3});
  // The values 5000 and 50 lie outside the limits on purpose, to show that reading goes through
  // the same clamps as the setters and gives 3000 and 100.
  ancien.Ajouter(u"ImageHTML.TailleDocumentPersonnaliseX", int32_t{5000});
  ancien.Ajouter(u"ImageHTML.TailleDocumentPersonnaliseY", int32_t{50});
  ancien.Ajouter(u"ImageHTML.UniteDocumentPersonnalise", int32_t{imgMillimetre});
  TOptionsCibleImage o;
  o.LireProps(&ancien);
  EXPECT_EQ(o.FRenduImage.FFormatDocument, impA3);
  EXPECT_EQ(o.FRenduImage.TailleDocumentPersonnaliseX(), 3000);
  EXPECT_EQ(o.FRenduImage.TailleDocumentPersonnaliseY(), 100);
  EXPECT_EQ(o.FRenduImage.FUniteDocumentPersonnalise, imgMillimetre);
  TProprietes nouveau;
  o.EcrireProps(&nouveau);
  // Writing drops the old ImageHTML level, so a tree read in the older layout and saved again
  // changes to the flat one.
  EXPECT_FALSE(nouveau.ProprieteExiste(u"ImageHTML"));
  EXPECT_EQ(nouveau.GetAvecException(u"FormatDocument").AsInteger(), int32_t{impA3});
  // The clamped value is what gets written, not the 5000 first read.
  EXPECT_EQ(nouveau.GetAvecException(u"TailleDocumentPersonnaliseX").AsInteger(), 3000);
}

TEST(OptionsImpression, LeMotDePassePdfNestJamaisEcritNiRelu) {
  TOptionsCiblePDF o;
  o.FPDFProtegeParMdp = true;
  o.FPDFMotDePasse = u"secret";
  o.FPDFImprimable = false;
  o.FOuvertureDossier = true;
  TProprietes arbre;
  o.EcrireProps(&arbre);
  // Checking the key alone would miss a password stored under another name, hence the loop over
  // the entries, which looks at the values.
  EXPECT_FALSE(arbre.ProprieteExiste(u"PDFMdP"));
  for (const auto& c : arbre)
    EXPECT_NE(c.ValeurProp.TypeProp == TProprietes::tvString ? c.ValeurProp.AsString() : String(), u"secret");
  // An older tree that held it in clear: not taken back.
  arbre.Ajouter(u"PDFMdP", TVP(u"ancien"));
  TOptionsCiblePDF lu;
  lu.LireProps(&arbre);
  // The protection flag does come back, so after a read the options can ask for protection while
  // the password is empty.
  EXPECT_TRUE(lu.FPDFProtegeParMdp);
  EXPECT_FALSE(lu.FPDFImprimable);
  EXPECT_TRUE(lu.FOuvertureDossier);
  EXPECT_EQ(lu.FPDFMotDePasse, u"");
}

TEST(OptionsImpression, CopierDeuxFoisNeDoublePasLesFormatsEtLaClasseEstVerifiee) {
  // The program is put in its state without a printer before the options are built, so that a
  // printer of the machine cannot influence the margins.
  essai_rapport::ImprimanteDuProgramme sansImprimante;
  TOptionsCibleImprimante source;
  // No printer: four zero margins.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(source.FMargesNonImprimable.Valeur(i), 0.0);
  source.FFormatPapierDisponible = {u"A4", u"A5"};
  source.FNbCopies = 3;
  source.FNoirEtBlanc = true;
  TOptionsCibleImprimante copie;
  copie.Assign(source);
  // The second copy has to replace the list of formats. If it appended, A4 and A5 would each
  // appear twice.
  copie.Assign(source);
  EXPECT_EQ(copie.FFormatPapierDisponible, (std::vector<String>{u"A4", u"A5"}));
  EXPECT_EQ(copie.FNbCopies, 3);
  EXPECT_TRUE(copie.FNoirEtBlanc);
  TOptionsCiblePDF pdf;
  // Copying from the options of another kind of target is refused with an exception.
  EXPECT_THROW(copie.Assign(pdf), EInvalidCast);
  // The PDF options carry the image rendering and the protection.
  TOptionsCiblePDF a, b;
  a.FRenduImage.FFormatDocument = impA3;
  a.FPDFMotDePasse = u"x";
  a.FRepertoire = u"/tmp";
  b.Assign(a);
  EXPECT_EQ(b.FRenduImage.FFormatDocument, impA3);
  // The password is copied between objects in memory, although it is never written to a tree.
  EXPECT_EQ(b.FPDFMotDePasse, u"x");
  EXPECT_EQ(b.FRepertoire, u"/tmp");
}

TEST(OptionsImpression, EnTetePresenteEtMargesEnPixels) {
  TOptionsRapport o;
  EXPECT_TRUE(o.EnTetePagePresente());
  // With date and page number off, the establishment flag is still on, but its text is empty and
  // so no header is counted.
  o.FAvecDate = o.FAvecPage = false;
  EXPECT_FALSE(o.EnTetePagePresente());  // establishment without its text
  o.FEnteteGauche = u"Établissement";
  EXPECT_TRUE(o.EnTetePagePresente());
  o.FAvecNomEtablissement = false;
  o.FAvecBase = true;
  // A database name made of blanks counts as no text, so its flag alone does not produce a header.
  o.FNomBase = u"  ";
  EXPECT_FALSE(o.EnTetePagePresente());
  // Outside a run the margins convert at 600 DPI.
  EXPECT_EQ(o.FMargesPage.GaucheEnPixels(), 236);
  // Setting a margin in pixels also switches the unit to pixels, which is why 100 is read back
  // without any conversion.
  o.FMargesPage.SetGaucheEnPixels(100);
  EXPECT_EQ(o.FMargesPage.Unite(), impPixel);
  EXPECT_EQ(o.FMargesPage.GaucheEnPixels(), 100);
  // New margins are in centimetres, so 2.5 becomes 25 millimetres.
  EXPECT_DOUBLE_EQ(TMarges().EnMillimetres(2.5, true), 25.0);
}
