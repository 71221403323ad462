// The cell information: texts by purpose (the statistics texts of checks and
// drawn controls, the export's own text, a text computed once per purpose),
// the hint that never takes a data text for markup, the typed cells read back
// from texts with the settings' separators, and the grouping information.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/drawncontrols/NVDrawZones.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/core/Format.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// The process's decimal and thousands separators for one test.
struct SeparateursCellule {
  // Copied by the member initialiser, so it runs before the constructor body and holds the
  // settings as they were, not the two separators set below.
  TFormatSettings sauve = FormatSettings();
  SeparateursCellule(char16_t decimal, char16_t milliers) {
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = milliers;
  }
  // Puts the whole record back, also when an ASSERT returns early or an exception leaves the test.
  // The object must be a named local: a temporary would restore the settings at the end of its own
  // statement.
  ~SeparateursCellule() { FormatSettings() = sauve; }
};

}  // namespace

TEST(TypeInfosCell, UnTexteEstReluCommeCelluleTypeeAvecLaVirguleDecimale) {
  SeparateursCellule separateurs(u',', u'\u00A0');
  struct Cas {
    const char16_t* texte;
    TypeDrawCell genre;
    double valeur;
    // Compared only for numbers and values with a unit; the 0 in the text and duration rows is not
    // checked.
    int precision;
    const char16_t* prefixe;
    const char16_t* suffixe;
  };
  // A decimal point is accepted beside the comma of the settings, and the no-break space is taken
  // as the thousands separator. A fraction is computed, so 3/4 gives 0.75 with precision 2, while
  // 1/0 has no value and stays text. The suffix keeps its leading space. For 2h30 the prefix and
  // suffix carry the hours and minutes, and the value is a fraction of a day: 2.5 / 24.
  const Cas cas[] = {
      {u"12,50", dwNombre, 12.5, 2, u"", u""},
      {u"12", dwNombre, 12, 0, u"", u""},
      {u"-3,5", dwNombre, -3.5, 1, u"", u""},
      {u"12.5", dwNombre, 12.5, 1, u"", u""},
      {u"3/4 kg", dwValTexte, 0.75, 2, u"", u" kg"},
      {u"1/0", dwTexte, 0, 0, u"", u""},
      {u"-", dwTexte, 0, 0, u"", u""},
      {u"abc", dwTexte, 0, 0, u"", u""},
      {u"100%", dwValTexte, 100, 0, u"", u"%"},
      {u"2h30", dwDuree, 2.5 / 24, 0, u"2", u"30"},
      {u"1\u00A0250,5", dwNombre, 1250.5, 1, u"", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte));
    const TypeInfosCell info = TypeInfosCell::CreateFromText(c.texte);
    EXPECT_EQ(info.DrawCell(), c.genre);
    // Text that cannot be read as a value must come back unchanged for each of the four uses,
    // left-aligned. The value, precision and affixes mean nothing here, hence the continue.
    if (c.genre == dwTexte) {
      EXPECT_EQ(info.Texte(), c.texte);
      for (TypeInfoCellExport usage : {iceDefault, iceStat, iceParseur, iceCsv})
        EXPECT_EQ(info.ToString(usage), c.texte);
      EXPECT_EQ(info.TxtHAlign(), forms::taLeftJustify);
      continue;
    }
    EXPECT_NEAR(info.Value(), c.valeur, 1e-12);
    if (c.genre != dwDuree) {
      EXPECT_EQ(info.Precision(), c.precision);
    }
    EXPECT_EQ(info.Prefix(), c.prefixe);
    EXPECT_EQ(info.Suffix(), c.suffixe);
    // A value with its unit keeps the text it was read from.
    if (c.genre == dwValTexte) {
      EXPECT_EQ(info.ToString(iceDefault), c.texte);
    }
  }
  // A duration is rewritten from what was read, with hours on two digits, unlike a value with its
  // unit, which keeps its source text.
  EXPECT_EQ(TypeInfosCell::CreateFromText(u"2h30").ToString(iceDefault), u"02h30");
  // The point that was read comes out as the comma of the settings: the text is formatted again,
  // not copied.
  EXPECT_EQ(TypeInfosCell::CreateFromText(u"12.5").ToString(iceDefault), u"12,5");
  // Empty input gives an uninitialised cell, not a text cell holding an empty string.
  EXPECT_FALSE(TypeInfosCell::CreateFromText(u"").Initialized());
}

// More hours than a duration's text can count: read as something else than a
// duration, whose texts are made for every use (the duration's raised).
TEST(TypeInfosCell, DesHeuresTropNombreusesNeFontPasUneDuree) {
  SeparateursCellule separateurs(u',', u'\u00A0');
  // The second text sits exactly on the limit: 2400000000000 hours are 100000000000 days. One hour
  // less, checked after the loop, is still a duration.
  for (const char16_t* texte : {u"999999999999999h997", u"2400000000000h0"}) {
    SCOPED_TRACE(ToUtf8(texte));
    const TypeInfosCell info = TypeInfosCell::CreateFromText(texte);
    EXPECT_NE(info.DrawCell(), dwDuree);
    for (TypeInfoCellExport usage : {iceDefault, iceStat, iceParseur, iceCsv})
      EXPECT_NO_THROW((void)info.ToString(usage));
  }
  EXPECT_EQ(TypeInfosCell::CreateFromText(u"2399999999999h0").DrawCell(), dwDuree);
}

TEST(TypeInfosCell, UnTexteEstReluCommeDateOuHeureSelonLesParametres) {
  // Sets only the two number separators; the date and time settings in force are left as they are.
  SeparateursCellule separateurs(u',', u'\u00A0');
  const TypeInfosCell date = TypeInfosCell::CreateFromText(u"14/07/2024");
  // ASSERT rather than EXPECT, because the value and format checked next only make sense for a
  // date cell.
  ASSERT_EQ(date.DrawCell(), dwDate);
  // 45487 days after 30/12/1899.
  EXPECT_EQ(date.Value(), 45487.0);
  EXPECT_EQ(date.DateFormat(), (TypeDateTimeFormat{dfAnnee4Digits}));
  EXPECT_EQ(date.TxtHAlign(), forms::taCenter);
  // February has no 31st: the text stays text instead of rolling over into March.
  EXPECT_EQ(TypeInfosCell::CreateFromText(u"31/02/2024").DrawCell(), dwTexte);
  const TypeInfosCell heure = TypeInfosCell::CreateFromText(u"08:30");
  ASSERT_EQ(heure.DrawCell(), dwTime);
  EXPECT_NEAR(heure.Value(), 8.5 / 24, 1e-12);
  // Read with a colon but written with an h, so the display text is not the source text.
  EXPECT_EQ(heure.ToString(iceDefault), u"08h30");
}

TEST(TypeInfosCell, TextesParGenreEtParUsage) {
  SeparateursCellule separateurs(u',', u'\u00A0');
  EXPECT_EQ(TypeInfosCell::CreateTel(u"33", u"0102", ftNone).ToString(iceDefault), u"(33) 0102");
  // An empty country code leaves no parentheses, and ft2par2 groups the ten digits in pairs.
  EXPECT_EQ(TypeInfosCell::CreateTel(u"", u"0102030405", ft2par2).Texte(), u"01 02 03 04 05");
  EXPECT_EQ(TypeInfosCell::CreateNombre(3.14159, 2).ToString(iceDefault), u"3,14");
  EXPECT_EQ(TypeInfosCell::CreateValTexte(12.5, u"kg", u"", 1).ToString(iceDefault), u"12,5 kg");
  // Day zero and negative days display as empty, not as 30/12/1899 or an earlier date.
  EXPECT_EQ(TypeInfosCell::CreateDate(0, TypeDateTimeFormat{dfAnnee4Digits}).ToString(iceDefault), u"");
  EXPECT_EQ(TypeInfosCell::CreateDate(-3, TypeDateTimeFormat{dfAnnee4Digits}).ToString(iceDefault), u"");
  EXPECT_EQ(TypeInfosCell::CreateTotal(u"Total", tsDarkTotal).ToString(iceDefault), u"");
  // Markup has no plain display text, but the CSV use returns it as it was given.
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"<b>x</b>").ToString(iceDefault), u"");
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"<b>x</b>").ToString(iceCsv), u"<b>x</b>");

  struct CasCoche {
    TypeCocheSelec coche;
    const char16_t* stat;
  };
  // The inactive variants give the same mark as the active ones, and an empty box gives the same
  // single space as no box. Only the statistics use has a text; display and CSV stay empty.
  for (const CasCoche& c : {CasCoche{csCocheVerteAvecCadre, u"[X]"}, CasCoche{csCocheVerteInactiveAvecCadre, u"[X]"},
                            CasCoche{csCocheGriseAvecCadre, u"[/]"}, CasCoche{csCocheGriseInactiveAvecCadre, u"[/]"},
                            CasCoche{csCocheVideAvecCadre, u" "}, CasCoche{csPasDeCoche, u" "}}) {
    const TypeInfosCell info = TypeInfosCell::CreateCoche(c.coche, false);
    EXPECT_EQ(info.ToString(iceStat), c.stat);
    EXPECT_EQ(info.ToString(iceDefault), u"");
    EXPECT_EQ(info.ToString(iceCsv), u"");
  }

  // Elements: pictures give their resource name to statistics and their hint to exports.
  TypeInfosCell custom;
  // Adding elements to a default-constructed cell is enough to make it dwCustom.
  custom.AddElementsToCell({TElementInfo::CreatePng(u"ICO_A", u"Alerte", forms::taVerticalCenter)},
                           forms::taLeftJustify);
  TShapeInfos forme;
  forme.FShape = csRect;
  forme.FText = u"V";
  forme.FHint = u"Validé";
  custom.AddElementsToCell({TElementInfo::CreateShapeText(forme, forms::taVerticalCenter)}, forms::taRightJustify);
  EXPECT_EQ(custom.DrawCell(), dwCustom);
  // The leading space belongs to the expected text. The shape gives its hint here, whereas the CSV
  // text below also has the shape's own text in brackets and starts without a space.
  EXPECT_EQ(custom.ToString(iceStat), u" ICO_A Validé");
  EXPECT_EQ(custom.ToString(iceCsv), u"Alerte [V] Validé");
  EXPECT_EQ(custom.ToString(iceDefault), u"");

  TypeInfosCell vide;
  EXPECT_FALSE(vide.Initialized());
  EXPECT_EQ(vide.ToString(iceCsv), u"");
}

TEST(TypeInfosCell, LeTexteDExportNEstPasCeluiDeLAffichageDejaCalcule) {
  TypeInfosCell info = TypeInfosCell::CreateStd(u"Affiché", forms::taLeftJustify, u"");
  info.CustomExportCSV = u"exporté tel quel";
  // The display text is asked for first so that it is already computed when the CSV text is
  // requested; asking again afterwards shows that the export text did not replace it.
  EXPECT_EQ(info.ToString(iceDefault), u"Affiché");
  EXPECT_EQ(info.ToString(iceCsv), u"exporté tel quel");
  EXPECT_EQ(info.ToString(iceDefault), u"Affiché");
  // A copy keeps what was computed.
  const TypeInfosCell copie = info;
  EXPECT_EQ(copie.ToString(iceCsv), u"exporté tel quel");
}

TEST(TypeInfosCell, LesControlesDessinesDonnentLeurEtatAuxStatistiques) {
  forms::TBitmap tampon(200, 40), fenetre(200, 40);
  // Declared after the bitmaps, so it is destroyed before them, while the canvases whose addresses
  // the controls received still exist.
  TDrawControlList controles;
  // The pointer argument serves only to deduce T, which is why the calls pass a typed null; it is
  // unnamed and not dereferenced.
  auto creer = [&]<class T>(T*) {
    T* c = CreerDrawControl<T>(nullptr, &tampon.Canvas(), &fenetre.Canvas(), false, 0);
    controles.emplace_back(c);
    return c;
  };
  auto* coche = creer(static_cast<TDrawCheckbox*>(nullptr));
  auto* radio = creer(static_cast<TDrawRadioButton*>(nullptr));
  auto* groupe = creer(static_cast<TDrawGroupButtons*>(nullptr));
  auto* inter = creer(static_cast<TDrawToggleSwitch*>(nullptr));
  // Multiple selection is set before the checks because buttons 0 and 2 must both stay checked for
  // the expected [Lun][Mer].
  groupe->SetSelectionMode(TDrawGroupButtons::kSelectionPlusieurs);
  groupe->AddButton(u"Lun", TGroupButtonColor{});
  groupe->AddButton(u"Mar", TGroupButtonColor{});
  groupe->AddButton(u"Mer", TGroupButtonColor{});
  groupe->SetChecked(0, true);
  groupe->SetChecked(2, true);
  inter->SetTexts(u"Non", u"Oui");

  // Builds a new cell at each call. A cell keeps the text computed for a purpose, so reusing one
  // could return the control's earlier state.
  auto stat = [](TDrawControl* c) {
    return TypeInfosCell::CreateDrawControl(c, forms::taCenter, forms::taVerticalCenter).ToString(iceStat);
  };
  // A checked box is the filled square.
  coche->SetChecked(true);
  EXPECT_EQ(stat(coche), u"\u25A0");
  coche->SetChecked(false);
  EXPECT_EQ(stat(coche), u"\u25A1");
  radio->SetChecked(true);
  EXPECT_EQ(stat(radio), u"\u25CF");
  radio->SetChecked(false);
  EXPECT_EQ(stat(radio), u"\u25CB");
  EXPECT_EQ(stat(groupe), u"[Lun][Mer]");
  // The switch has not been set yet: it starts unchecked and gives the first of its two texts.
  EXPECT_EQ(stat(inter), u"Non");
  inter->SetChecked(true);
  EXPECT_EQ(stat(inter), u"Oui");
  EXPECT_EQ(TypeInfosCell::CreateDrawControl(coche, forms::taCenter, forms::taVerticalCenter).ToString(iceCsv), u"");
}

TEST(TypeInfosCell, LaBulleNePrendJamaisUnTexteDeDonneesPourDuBalisage) {
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"<b>Gras</b>").ToHint(), u"<norvanehtml!>[0]<b>Gras</b>");
  // Empty HTML gives an empty hint, without the marker, rather than a marked hint with nothing in
  // it.
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"").ToHint(), u"");
  THtmlDocument doc;
  doc.SetHTMLString(u"<i>prêt</i>");
  EXPECT_EQ(TypeInfosCell::CreateHtmlCache(&doc).ToHint(), u"<norvanehtml!>[0]<i>prêt</i>");
  // A data text that happens to begin with the marker is shown as the text it is.
  EXPECT_EQ(TypeInfosCell::CreateStd(u"<norvanehtml!><img src=x>", forms::taLeftJustify, u"").ToHint(),
            u"<norvanehtml!>[0]&lt;norvanehtml!&gt;&lt;img src=x&gt;");
  // Angle brackets alone do not cause escaping: a text that does not begin with the marker is
  // returned as it is.
  EXPECT_EQ(TypeInfosCell::CreateStd(u"Dupont <b>", forms::taLeftJustify, u"").ToHint(), u"Dupont <b>");
}

TEST(TypeInfosCell, StyleCouleursEtPreparationsDesUsages) {
  TypeInfosCell mail = TypeInfosCell::CreateMail(u"a@b.fr");
  mail.SetFontStyle(forms::TFontStyles{forms::fsBold});
  // A mail cell ignores the bold it was given; its style stays empty until ConvertToStat
  // underlines it below.
  EXPECT_EQ(mail.FontStyle(), forms::TFontStyles{});
  TypeInfosCell texte = TypeInfosCell::CreateStd(u"Élève Ñandú", forms::taRightJustify, u"");
  texte.SetFontStyle(forms::TFontStyles{forms::fsBold});
  EXPECT_EQ(texte.FontStyle(), forms::TFontStyles{forms::fsBold});
  // Rewrites the cell's own text in lower case without accents, so Texte changes too, not just the
  // parser's text.
  texte.ConvertToParseur();
  EXPECT_EQ(texte.Texte(), u"eleve nandu");
  EXPECT_EQ(texte.ToString(iceParseur), u"eleve nandu");

  mail.ConvertToStat();
  EXPECT_TRUE(mail.FontStyle().Contains(forms::fsUnderline));
  EXPECT_EQ(mail.FontColor(), 0xD25214);
  TypeInfosCell nombre = TypeInfosCell::CreateNombre(1, 0);
  // Colour, alternation and span are given values other than those expected after ConvertToStat,
  // so that each reset can be seen.
  nombre.SetFontColor(forms::clRed);
  nombre.Alterne = true;
  nombre.ColSpan = 3;
  nombre.ConvertToStat();
  EXPECT_EQ(nombre.FontColor(), forms::clBlack);
  EXPECT_FALSE(nombre.Alterne);
  EXPECT_EQ(nombre.ColSpan, 0);

  // Only picture, glyph and drawn-control cells take a single element.
  TypeInfosCell image = TypeInfosCell::CreateImage(u"A", forms::taLeftJustify, u"", forms::taVerticalCenter, u"",
                                                   forms::taLeftJustify);
  image.SetSingleElementInfo(TElementInfo::CreatePng(u"B", u"", forms::taAlignTop));
  EXPECT_EQ(image.SingleElementInfo().FText, u"B");
  TypeInfosCell std_ = TypeInfosCell::CreateStd(u"x", forms::taLeftJustify, u"");
  // The setter is silently ignored on a standard cell: its single element stays pkEmpty.
  std_.SetSingleElementInfo(TElementInfo::CreatePng(u"B", u"", forms::taAlignTop));
  EXPECT_EQ(std_.SingleElementInfo().FKind, pkEmpty);
  EXPECT_EQ(TypeInfosCell::CreateTotal(u"T", tsLightTotal).FontColor(), TypeInfosCell::kCouleurNonDefinie);
  EXPECT_EQ(NomPoliceCellule(fontChasseFixe), u"Courier New");
}

TEST(TypeInfosCell, InformationDeCumul) {
  // A level given as 0 comes out as 1, and the maximum given as 1 comes out as 2, so the row still
  // has a level below it and can be expanded.
  const TypeInfoCumul zero = TypeInfoCumul::CreateLevel(true, 0, 1, dcLigne);
  EXPECT_EQ(zero.FLevel, 1);
  EXPECT_EQ(zero.FLevelMax, 2);
  EXPECT_EQ(zero.CustomColIndex, -1);
  EXPECT_TRUE(zero.AvecCouleurs);
  EXPECT_TRUE(zero.EstDeployable());
  // At the deepest level, 2 of 2, there is nothing further to expand.
  EXPECT_FALSE(TypeInfoCumul::CreateLevel(true, 2, 2, dcLigne).EstDeployable());
  EXPECT_FALSE(TypeInfoCumul::CreateLigneSeule(false, dcTitre).EstDeployable());
  TypeInfoCumul sansOption = TypeInfoCumul::CreateLigneSeule(false, dcLigne);
  // Emptying the options is enough to make a dcLigne row not expandable.
  sansOption.OptionsCumul = TypeOptionsCumul{};
  EXPECT_FALSE(sansOption.EstDeployable());
}
