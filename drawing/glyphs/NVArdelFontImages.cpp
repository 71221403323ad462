/*
 * Paints an icon-font glyph onto a white bitmap and copies it into a PNG, which can then be
 * embedded in an HTML img tag. It also builds an HTML table of the pictures and texts a control
 * paints. For that table the shared tracer is cleared, the control tree is repainted with tracing
 * switched on, and the recorded sets are read back by kind. The record has to be reset before the
 * repaint and read after it, since it belongs to the tracer and not to a call.
 */
#include "drawing/glyphs/NVArdelFontImages.h"

#include <algorithm>
#include <set>

#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/glyphs/NVArdelFontPolice.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/diagnostics/Debogage.h"
#include "foundation/texts/EntitesSgml.h"
#include "platform/core/Format.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

bool RegisterArdelFont() { return ChargerPoliceArdelFont(); }

std::unique_ptr<TNVPngImage> ArdelGlyphToPng(const TSize& size, const TypeInfoChar& glyph, bool transparent,
                                             TColor color) {
  if (!glyph.Initialized()) return nullptr;
  // One pixel is enough to obtain a canvas for measuring; the real size is set once the width is
  // known.
  TBitmap bitmap(1, 1, pf24bit);
  TCanvas& c = bitmap.Canvas();
  c.Font().SetName(kArdelFontFamily);
  TSize taille = size;
  TSize mesure = size;
  // The measured width can only narrow the picture: asked for 20 x 20, a glyph 14 wide gives 14 x
  // 20, while one 26 wide stays at 20. A failed fit or a zero width keeps the requested width.
  if (FitArdelFontHeight(c, mesure, glyph.CharsString()) && mesure.cx > 0) taille.cx = std::min(size.cx, mesure.cx);
  taille.cx = std::max(0, taille.cx);
  taille.cy = std::max(0, taille.cy);
  bitmap.SetSize(taille.cx, taille.cy);
  c.Font().SetColor(color);
  c.Brush().Color = clWhite;
  c.Brush().Style = bsSolid;
  const TRect tout{0, 0, taille.cx, taille.cy};
  c.FillRect(tout);
  DrawArdelFontChar(c, tout, glyph, 2, 2, clNone);
  if (transparent) {
    // The transparent colour must stay the one the background was filled with above.
    bitmap.SetTransparentColor(clWhite);
    bitmap.SetTransparent(true);
  }
  auto image = std::make_unique<TNVPngImage>();
  image->Assign(bitmap);
  return image;
}

String ArdelGlyphToHtmlImg(int size, const TypeInfoChar& glyph, TColor color) {
  const std::unique_ptr<TNVPngImage> image = ArdelGlyphToPng(TSize{size, size}, glyph, true, color);
  return image ? GraphicToHtmlImg(image.get(), TRect{}, u"", u"") : String();
}

namespace {

// The renderer's icon-font element of a plain glyph, as the HTML documents write it.
String BaliseArdelFontDebug(char16_t code) {
  return Format(u"<%s %s %s/>", {u"ardelfont", Format(u"ardelcode=\"%s\" style=\"\"", {String(1, code)}), u""});
}

// Pads to four hexadecimal digits, so U+00E9 gives "#00e9".
String CodeArdelFontDebug(char16_t code) { return Format(u"#%.4x", {static_cast<int>(code)}); }

// A null component or one that is not a control ends the recursion, because the cast then yields
// null. Only windowed children are followed.
void RepeindreArborescence(TComponent* composant) {
  auto* controle = dynamic_cast<TControl*>(composant);
  if (!controle) return;
  controle->Repaint();
  if (auto* fenetre = dynamic_cast<TWinControl*>(controle))
    for (int i = 0; i < fenetre->ControlCount(); ++i)
      if (auto* enfant = dynamic_cast<TWinControl*>(fenetre->Controls(i))) RepeindreArborescence(enfant);
}

// The tracer on while the tree repaints (a developer asked for the listing).
class TTraceurActif {
 public:
  // Keeps the whole option set and changes one flag, so the destructor can put back exactly what
  // was there, even when a repaint throws.
  TTraceurActif() : FAvant(OptionsDebogage()) {
    TOptionsDebogage options = FAvant;
    options.EspionStructureNorvane = true;
    DefinirOptionsDebogage(options);
  }
  ~TTraceurActif() { DefinirOptionsDebogage(FAvant); }

 private:
  TOptionsDebogage FAvant;
};

}  // namespace

String DebugImagesHtml(TComponent* control, bool embedded) {
  TDebuggerListeImage::Reset();
  {
    // The inner scope ends the tracing before the table is built, so rendering the glyphs below
    // runs under the caller's options.
    TTraceurActif traceur;
    RepeindreArborescence(control);
  }
  String lignes;
  const std::set<String> caracteres = TDebuggerListeImage::Textes(TDebuggerListeImage::dtArdelChar);
  if (!caracteres.empty()) {
    lignes += u"<tr><th>ArdelFont</th></tr>";
    for (const String& valeur : caracteres) {
      String cellules;
      // Each UTF-16 unit gets a code cell and a name cell, so a value of two characters fills four
      // cells; the glyph column shows the first character.
      for (char16_t code : valeur)
        cellules += Format(u"<td>%s</td><td>%s</td>",
                           {CodeArdelFontDebug(code), u" " + TDebuggerListeImage::NomCaractere(code)});
      if (valeur.empty()) cellules = u"<td></td>";
      String glyphe;
      if (!valeur.empty()) {
        glyphe = embedded ? ArdelGlyphToHtmlImg(20, TypeInfoChar::CreateBasic(valeur[0], clBlack, efsNormal, rGrand),
                                                clBlack)
                          : BaliseArdelFontDebug(valeur[0]);
      }
      lignes += Format(u"<tr>%s<td>%s</td></tr>", {cellules, glyphe});
    }
  }
  const std::set<String> images = TDebuggerListeImage::Textes(TDebuggerListeImage::dtPng);
  if (!images.empty()) {
    lignes += u"<tr><th>PngImage</th></tr>";
    const RefPtr<IGestionCacheImages> cache = GestionCacheImages();
    for (const String& nom : images) {
      TGraphic* image = cache->GetImage(nom);
      const String balise = embedded ? GraphicToHtmlImg(image, TRect{}, u"", u"") : cache->GetHtmlImg(nom, TRect{}, u"", u"");
      // A name for which the cache returns null is still listed, with 0 x 0 as its size.
      lignes += Format(u"<tr><td>%s</td><td>%s</td><td style=\"text-align: right;\">&nbsp;%d</td>"
                       u"<td style=\"text-align: center;\">x</td><td>%d&nbsp;</td></tr>",
                       {EchapperXml(nom, false), balise, image ? image->Width() : 0, image ? image->Height() : 0});
    }
  }
  const std::set<String> textes = TDebuggerListeImage::Textes(TDebuggerListeImage::dtTextBrut);
  if (!textes.empty()) {
    lignes += u"<tr><th>Texte brut</th></tr>";
    // Recorded text may contain markup characters, so it is escaped to show as text in the table.
    for (const String& texte : textes) lignes += Format(u"<tr><td>%s</td></tr>", {EchapperXml(texte, false)});
  }
  return lignes.empty() ? String() : u"<table border=\"1\">" + lignes + u"</table>";
}

String DebugCodeEtNomArdelFont(StringView valeur) {
  if (valeur.empty()) return String();
  return CodeArdelFontDebug(valeur[0]) + u":" + TDebuggerListeImage::NomCaractere(valeur[0]);
}
