// The cell inspector, a developer aid: the hint of a cell followed by a table
// telling how the cell was obtained (its column, its coordinates, the data
// contract, the grouping information, the cell information and its export
// text). The hints show it while the paint spy is on or the table viewer of
// the panel is open.
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/core/Format.h"
#include "platform/core/TypeInfo.h"

namespace {

// Looks the value up in the type's table of names. A type without information, or a value past the
// table, gives an empty text; a negative value becomes a huge size_t in the cast and so fails the
// same bound test.
template <class E>
String NomValeurInspecteur(E AValeur) {
  const TTypeInfo* info = NvTypeInfo(static_cast<E*>(nullptr));
  const size_t i = static_cast<size_t>(AValeur);
  return info && i < info->ValueNames.size() ? info->ValueNames[i] : String();
}

String TitreInspecteur(StringView ATitre) {
  return Format(
      u"<tr><th colspan=\"2\" style=\"font-weight: bold; background-color: gray; color: white;\">%s</th></tr>",
      {String(ATitre)});
}

String PaireInspecteur(StringView ANom, StringView AValeur) {
  return Format(u"<tr><td>%s</td><td>%s</td></tr>", {String(ANom), String(AValeur)});
}

// Puts ", " after each element it describes, the last one included. A set holding nothing but
// pkEmpty elements gives an empty text, which InspecterCellule relies on to leave the row out.
String ElementsInspecteur(const TElementInfos& AElements) {
  String t;
  for (const TElementInfo& e : AElements) {
    switch (e.FKind) {
      // This continues the for loop, not just the switch, so an empty element adds no separator
      // either.
      case pkEmpty: continue;
      case pkArdel: t += TDebuggerListeImage::NomCaractere(e.FInfoChar.FCodeChar); break;
      case pkShapeAF:
        t += NomValeurInspecteur(e.FInfoShape.FShape) + u" " + TDebuggerListeImage::NomCaractere(e.FInfoChar.FCodeChar);
        break;
      case pkShapeTxt: t += NomValeurInspecteur(e.FInfoShape.FShape) + u" " + HtmlEncode(e.FText); break;
      case pkPng: t += HtmlEncode(e.FText); break;
      case pkDrawCtrl: t += e.FDrawCtrl ? ClassNameOf(typeid(*e.FDrawCtrl)) : String(); break;
    }
    t += u", ";
  }
  return t;
}

}  // namespace

String TNorvaneListe::InspecterCellule(const String& AHint, int X, int Y) {
  const TListCoord cellule = MouseCoord(X, Y);
  // The column stays null when the point falls on no column; the column section is then skipped
  // while the coordinates are still shown.
  TAbstractInfoColonneBase* colonne = cellule.X >= 0 ? GetColonne(cellule.X) : nullptr;
  String hint = AHint;
  // The marker has to come off before the table is joined on, since the last line of the method
  // puts one back in front of the whole text.
  if (EstTexteHtml(hint)) {
    int largeur = 0;
    hint = RetirerMarqueurHtml(hint, largeur, 0);
  } else
    hint = TextToHtml(hint);  // a plain hint is text, not markup
  if (hint.empty()) hint = u"<i>Pas de hint sur place suffisante</i>";
  String t = u"<table style=\"border: 1px black solid; font-family: courier new; margin-top: 12px;\">";
  if (colonne) {
    t += TitreInspecteur(u"Info colonne");
    t += PaireInspecteur(u"ClassName", ClassNameOf(typeid(*colonne)));
    t += PaireInspecteur(u"Nom", HtmlEncode(colonne->Nom));
    t += PaireInspecteur(u"Titre Long", HtmlEncode(colonne->TitreLong));
    t += PaireInspecteur(u"Titrel Court", HtmlEncode(colonne->TitreCourt));
  }
  // Rank 1 is the first row under the fixed ones: with 2 fixed rows, row 2 gives 2 - 2 + 1 = 1. On
  // a fixed row the rank is zero or negative.
  const int rang = cellule.Y - FFixedRows + 1;
  t += TitreInspecteur(u"DrawCell");
  t += PaireInspecteur(u"Coord", Format(u"Col %d, Row %d", {cellule.X, cellule.Y}));
  t += PaireInspecteur(u"Rang", Format(u"%d", {rang}));
  if (IInterfaceurListe* interfaceur = Interfaceur()) {
    t += TitreInspecteur(u"Interfaceur liste");
    if (interfaceur->GetOrdreCourant()) {
      t += PaireInspecteur(u"Numero", Format(u"%d", {NumeroALaLigneInterfaceur(interfaceur, rang)}));
      t += PaireInspecteur(u"GestionParente", interfaceur->GetArborescent() ? u"True" : u"False");
    } else {
      t += PaireInspecteur(u"<span style=\"color: red;\">SansIndexAffichage", u"");
    }
  }
  // LireInfosCumul is handed both structures, so the cell information may already be filled here;
  // the code below asks for it only if it is not.
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  // The bounds are tested first, so the grouping information is read only for a valid column under
  // the fixed rows.
  if (cellule.X >= 0 && cellule.Y >= FFixedRows && LireInfosCumul(cellule.X, cellule.Y, cumul, infos)) {
    t += TitreInspecteur(u"Info cumuls");
    t += PaireInspecteur(u"Level/LevelMax", Format(u"%d/%d", {cumul.FLevel, cumul.FLevelMax}));
    t += PaireInspecteur(u"DessinCumul", NomValeurInspecteur(cumul.DessinCumul));
    if (!cumul.Texte.empty())
      t += PaireInspecteur(infos.Initialized() ? u"<span style=\"color: red;\">Texte + InfosCell ???" : u"Texte",
                           HtmlEncode(cumul.Texte));
  }
  // InfosCellule is the second source, tried when the grouping gave no cell information. If it
  // fails too, a lone DessinerCellule row says so and the Info Cells section is left out.
  if (!infos.Initialized() && !InfosCellule(cellule, infos)) t += PaireInspecteur(u"DessinerCellule", u"");
  if (infos.Initialized()) {
    t += TitreInspecteur(u"Info Cells");
    t += PaireInspecteur(u"TypeInfoCell", NomValeurInspecteur(infos.DrawCell()));
    t += PaireInspecteur(u"ToString", HtmlEncode(infos.ToString(iceDefault)));
    // ElementsInspecteur has already encoded the elements' texts, so they are added below as they
    // are; encoding them again would show the entities themselves.
    const std::pair<const char16_t*, String> listes[] = {
        {u"ElementInfo", ElementsInspecteur(TElementInfos{infos.SingleElementInfo()})},
        {u"EltsInfosLeft", ElementsInspecteur(infos.LeftElementInfos())},
        {u"EltsInfosCenter", ElementsInspecteur(infos.CenterElementInfos())},
        {u"EltsInfosRight", ElementsInspecteur(infos.RightElementInfos())}};
    for (const auto& [nom, texte] : listes)
      if (!texte.empty()) t += PaireInspecteur(nom, texte);
    // A custom export text takes the place of the computed one, and the row's name tells which of
    // the two is shown.
    if (infos.CustomExportCSV.empty())
      t += PaireInspecteur(u"ExportCSV", HtmlEncode(infos.ToString(iceCsv)));
    else
      t += PaireInspecteur(u"CustomExportCSV", HtmlEncode(infos.CustomExportCSV));
  }
  return AjouterMarqueurHtml(hint + t + u"</table>", 0);
}
