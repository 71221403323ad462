// The developer report of the grid (its fixed counts, its column lists and
// its column groups as HTML tables), and the panel's part in the paint spy:
// the report and the commands are the grid's, the worst-cell search exports
// the list, and the hints inspect their cell while the table viewer is open.
#include <algorithm>

#include "drawing/html/NVHTMLUtils.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/core/Format.h"

using forms::TRect;

namespace {

// The glyph of a title button as an icon-font element, empty without a button.
String CelluleBoutonDebug(const TDrawButton* ABouton) {
  // A null button still writes its empty cell, so the cells after it stay under their headings.
  return Format(u"<td>%s</td>", {ABouton ? ArdelFontToHtml(ABouton->Glyph(), u"", 0, u"", u"") : String()});
}

// The class name less its first "TInfoColonne" (letter case ignored).
String ClasseColonneDebug(const TAbstractInfoColonneBase& AColonne) {
  String nom = ClassNameOf(typeid(AColonne));
  // The search runs on an upper-case copy. Letters are replaced one for one, so a position found
  // there is valid in nom as well: TInfoColonneDate matches at 0, loses 12 characters and leaves
  // Date. A name without the prefix comes back whole.
  String majuscules = nom, cherche = u"TINFOCOLONNE";
  std::transform(majuscules.begin(), majuscules.end(), majuscules.begin(),
                 [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
  const size_t p = majuscules.find(cherche);
  if (p != String::npos) nom.erase(p, cherche.size());
  return nom;
}

}  // namespace

// Builds one table from AColonnes, less the columns also present in AExclues. ARang is shared with
// the caller and moves on by one per row written, so a second table continues the numbering of the
// first. If no column remains, the result is an empty string and ARang does not move.
String TNorvaneListe::TableColonnesDebug(const TTableInfoColonneOrdonnee& AColonnes, bool AAvecRect,
                                         const TTableInfoColonneOrdonnee* AExclues, int& ARang) {
  std::vector<TAbstractInfoColonneBase*> colonnes;
  for (int32_t i = 0; i < AColonnes.Count(); ++i) {
    TAbstractInfoColonneBase* c = AColonnes[i];
    bool exclue = false;
    // Columns are compared by address, so two columns with the same name are still told apart.
    if (AExclues)
      for (int32_t j = 0; j < AExclues->Count() && !exclue; ++j) exclue = (*AExclues)[j] == c;
    if (!exclue) colonnes.push_back(c);
  }
  if (colonnes.empty()) return String();
  TPeintreCellules* peintre = PeintreCellulesDe(*this);
  String t =
      u"<table border=\"1\"><tr><th>Rang</th><th>Numero</th><th>Nom</th><th>Long</th><th>Court</th><th>DPI96</th>"
      u"<th>Largeur</th><th>LuePersistance</th><th>TInfoColonne</th><th>BtnPop</th><th>BtnAct</th><th>BtnPrm</th>"
      u"<th>Rect</th></tr>";
  for (TAbstractInfoColonneBase* c : colonnes) {
    // ARang counts from 1 and the fixed columns from 0: with two fixed columns, ranks 1 and 2 pass
    // the test and rank 3 does not. It relies on the caller starting at 1 and on ARang being
    // advanced only at the end of the row.
    const bool fixe = ARang - 1 < FFixedCols;
    String style;
    // Red for an always visible column wins over the fixed text colour. Without a cell painter no
    // other text colour is written, and the background falls back on the grid's own.
    if (c->ToujoursVisible)
      style = u"color: red;";
    else if (fixe && peintre)
      style = Format(u"color: %s;", {ColorToHtml(peintre->CouleurTexteEtat(TListOstraDrawState{gdFixed}, forms::clBlack))});
    const forms::TColor fond = !peintre ? FCouleurFond
                               : fixe   ? peintre->CouleurFondEtat(TListOstraDrawState{gdFixed})
                                        : peintre->CouleurFondEtat(TListOstraDrawState{});
    t += Format(u"<tr style=\"%sbackground-color: %s;\">", {style, ColorToHtml(fond)});
    t += Format(u"<td>%d</td><td>%d</td><td>%s</td><td>%s</td><td>%s</td><td>%d</td><td>%d</td><td>%s</td><td>%s</td>",
                {ARang, c->Numero, c->Nom, c->TitreLong, c->TitreCourt, c->LargeurDefautDPI96(), c->Largeur,
                 String(c->LargeurLuePersistance() ? u"True" : u"False"), ClasseColonneDebug(*c)});
    // The title buttons belong to TAbstractInfoColonne, not to its base. For a column that is only
    // of the base type the cast gives null, and the three button cells are written empty.
    const auto* info = dynamic_cast<const TAbstractInfoColonne*>(c);
    t += CelluleBoutonDebug(info ? info->BtnTitlePopupMenu : nullptr);
    t += CelluleBoutonDebug(info ? info->BtnTitleAction : nullptr);
    t += CelluleBoutonDebug(info ? info->BtnTitleParametre : nullptr);
    // GetInfosDebug passes false for the columns that are not displayed, so they show Null instead
    // of a rectangle.
    if (AAvecRect) {
      const TRect& r = c->DisplayRect();
      t += Format(u"<td>%s</td>", {TexteRect(r.Left, r.Top, r.Right, r.Bottom)});
    } else {
      t += u"<td>Null</td>";
    }
    t += u"</tr>";
    ++ARang;
  }
  return t + u"</table>";
}

// The dictionary is allocated here and the grid keeps no pointer to it. The fixed counts come
// first, then one of three cases for the columns, then the column groups if there are some.
TypeDicoDebug* TNorvaneListe::GetInfosDebug() {
  auto* dico = new TypeDicoDebug;
  dico->AppendOrSetValueDbg(dgInfos, Format(u"FixedCols: %d", {FFixedCols}));
  dico->AppendOrSetValueDbg(dgInfos, Format(u"FixedRows: %d", {FFixedRows}));
  if (FColCount == 0) {
    dico->AppendOrSetValueDbg(dgInfos, u"Aucune colonne");
  } else if (FColonnesOrdonnees.Count() > 0) {
    int rang = 1;
    // Must run before the next table, since it advances rang. With 3 displayed columns they take
    // ranks 1 to 3, and the others, filtered by FColonnesAffichees, go on from 4.
    dico->AppendOrSetValueDbg(dgInfosColonnes,
                              u"Triées visibles<br>" + TableColonnesDebug(FColonnesAffichees, true, nullptr, rang));
    dico->AppendOrSetValueDbg(
        dgInfosColonnes, u"Triées toutes<br>" + TableColonnesDebug(FColonnesOrdonnees, false, &FColonnesAffichees, rang));
  } else {
    dico->AppendOrSetValueDbg(dgRecommande,
                              u"<div style=\"color: red; font-weight: bold;\">Liste codée sans InfoColonnes !</div>");
  }
  if (!FGroupes.empty()) {
    String t =
        u"<table border=\"1\"><caption>Groupes de colonnes</caption><tr><th>ID</th><th>Titre</th><th>Rect</th>"
        u"<th>BtnPop</th><th>BtnAct</th><th>BtnPrm</th><th>NomsColonnes</th><th>Row</th></tr>";
    for (const TGroupeColonne& g : FGroupes) {
      String style, rect;
      const String texteRect = TexteRect(g.Rect.Left, g.Rect.Top, g.Rect.Right, g.Rect.Bottom);
      // A group whose PeintureOk is not set is shown in red. Its rectangle then tells two cases
      // apart: with a width it is printed with a remark, without one only the remark appears.
      if (g.PeintureOk) {
        rect = texteRect;
      } else {
        style = u"color: red; font-weight: bold;";
        rect = g.Rect.Width() > 0 ? texteRect + u"<br/>DessinerCelluleTitre à éradiquer"
                                  : String(u"Groupe non appliqué<br/>peinture écrasée");
      }
      String noms;
      for (const String& n : g.NomsColonnes) noms += n + u"<br />";
      const String boutons =
          CelluleBoutonDebug(g.BtnPopup) + CelluleBoutonDebug(g.BtnAction) + CelluleBoutonDebug(g.BtnParametres);
      t += Format(u"<tr style=\"%s\"><td>%d</td><td>%s</td><td>%s</td>%s<td>%s</td><td>%d</td></tr>",
                  {style, g.ID, g.Titre, rect, boutons, noms, g.Row});
    }
    dico->AppendOrSetValueDbg(dgInfosColonnes, t + u"</table>");
  }
  Repaint();
  return dico;
}

// ---- The panel's part

TDbgCommandList* TNVCustomSkinListe::GetCommandesDebug() { return FListe->GetCommandesDebug(); }

// Goes straight to the grid's export, without the multi-list text that the copy commands may use,
// and passes false as the last argument where they pass true. ActiverExportCSV comes before the
// empty test, so it runs for an empty grid too.
void TNVCustomSkinListe::ExporterPourEspion() {
  ActiverExportCSV();
  if (FListe->ColCount() == 0 || FListe->RowCount() == 0) return;
  FListe->ExporterCSV(u'\t', -1, false, false);
}
