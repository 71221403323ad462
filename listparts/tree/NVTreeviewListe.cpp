/*
 * Shows a tree of nodes in a one-column grid. A node table owns the nodes and says which of them
 * have a row, while the list translates between node numbers, data rows counted from 1 and grid
 * rows that also count the fixed title row; 0 stands for "no node" or "no row". When the table
 * reports a change, the rows are counted again, with their heights and the button states. Painting
 * goes the other way: the grid asks for a row's node, the column draws its content, then the list
 * adds the connecting lines. Selection is held by row, so each operation that moves rows has to
 * find the rows of its nodes again afterwards. A batch locks the table, remembers the selected
 * nodes and selects them again at its end.
 */
#include "listparts/tree/NVTreeviewListe.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Format.h"
#include "platform/forms/core/WinApi.h"

namespace {

NV_RESOURCESTRING(SActionImpossibleArbre, u"Cette action n'est pas possible");

constexpr uint16_t kToucheF2 = 0x71;
// The longest caption an in-place edit gives a node.
constexpr int32_t kLongueurMaxLibelle = 255;

// A label of the path title: the first line of the plain text or the caption, trimmed.
String LibelleCheminNoeud(const TypeTreeNode& ANode) {
  String texte = ANode.HtmlDocument ? ANode.HtmlDocument->ToPlainText(u" ") : ANode.Caption;
  // The cut comes before the trim, so blanks left in front of the line break go too: " Nord
  // \r\nSud" gives "Nord". A lone line feed does not end the line.
  if (const size_t fin = texte.find(u"\r\n"); fin != String::npos) texte = texte.substr(0, fin);
  return Trim(texte);
}

// Checked and checkable descendants, at any depth.
void CompterCoches(TTableAffTreeList& ATable, uint32_t ANumero, int32_t& ACochees, int32_t& ATotal) {
  // The counters are added to and not reset, so the caller passes them at zero. ANumero itself is
  // not counted, only what lies below it.
  TypeTreeNode n;
  if (!ATable.LireNoeud(ANumero, n)) return;
  for (uint32_t fils : n.NumerosFils) {
    TypeTreeNode f;
    if (!ATable.LireNoeud(fils, f)) continue;
    if (f.CheckType != ncNone) {
      ++ATotal;
      if (f.Checked) ++ACochees;
    }
    // The descent goes on through a node without a box: a plain folder holding two boxes, one of
    // them checked, adds 1 to ACochees and 2 to ATotal.
    CompterCoches(ATable, fils, ACochees, ATotal);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The column

TInfoColonneTreeList::TInfoColonneTreeList(TNVTreeviewListe* AListe) : FTreeview(AListe) {
  CreateTitreLargeur(u"0", u"", u"", 100, u"", true, nullptr);
}

// InfosCumulNoeud calls this once the table has filled in the node's place in the tree. The
// options are rebuilt from nothing on each call, so a property changed on the list counts at the
// next request without any update of the nodes.
bool TInfoColonneTreeList::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell&) {
  TypeOptionsCumul options;
  if (!FTreeview->LockButtons()) options.Include(ocDeployable);
  if (FTreeview->ActiverDragDrop()) options.Include(ocDraggable);
  if (FTreeview->ActiverEdition()) options.Include(ocEditable);
  bool accepte = true;
  // The handler can only take the right to be selected away: without a handler, or when the node
  // cannot be read, accepte stays true. The question is put each time the node's infos are asked
  // for, so a handler must not take the call as a sign that a selection is under way.
  if (FTreeview->OnNodeChanging) {
    TypeTreeNode n;
    if (FTreeview->LireNoeud(ANumero, n)) FTreeview->OnNodeChanging(FTreeview->TableNoeuds(), ANumero, n, accepte);
  }
  if (accepte) options.Include(ocSelectionnable);
  AInfosCumul.OptionsCumul = options;
  AInfosCumul.GestionFlecheSansFils = gfssInvisible;
  return true;
}

// Draws from left to right with r.Left as the pen: the box, the left images, the caption, the
// right images and the count each start there and move it on. A new part must advance r.Left in
// the same way, or the next one is painted over it.
void TInfoColonneTreeList::DessinerCumulPersonnalise(uint32_t ANumero, const forms::TRect& /*ACellRect*/,
                                                     const forms::TRect& ALineRect, TListOstraDrawState AState,
                                                     const TypeInfoCumul& AInfosCumul) {
  TypeTreeNode n;
  if (!FTreeview->LireNoeud(ANumero, n)) return;
  TNorvaneListe& grille = *FTreeview->Liste();
  forms::TCanvas* c = GetCanvas();
  if (!c) return;
  // The one spacing unit of the whole line. A grid without cell margin gets 0, which closes the
  // gaps between the parts as well.
  const int m = grille.MargeCellule() > 0 ? grille.EchelleZoom(4) : 0;
  // A node the user may tick, in a tree that takes clicks (the tree and its parents enabled).
  const bool actif = n.Enabled && !n.LockEnableCheck && ControleEtParentsActifs(&grille);
  const bool selectionne = AState.Contains(gdSelected);
  forms::TRect r = ALineRect;
  // The content starts where the grid places a node's content, clear of the tree line's connector.
  r.Left = std::max(r.Left, grille.GetDecalageCumul(AInfosCumul));

  // The check box, radio button or toggle, in a square as tall as a row.
  if (n.CheckType != ncNone || n.AlignAsCheckType != ncNone) {
    // The square is centred on the line, then loses m / 2 on each side. With a 20 pixel default
    // row, a line from 0 to 40 and m = 4, it goes from 10 to 30, then from 12 to 28.
    const int cote = FTreeview->TailleCoche();
    forms::TRect carre{r.Left, (r.Top + r.Bottom - cote) / 2, r.Left + cote, (r.Top + r.Bottom + cote) / 2};
    carre = forms::TRect{carre.Left + m / 2, carre.Top + m / 2, carre.Right - m / 2, carre.Bottom - m / 2};
    // A node that has AlignAsCheckType alone gets the room but no box, so that its caption lines
    // up with those of the nodes that can be ticked.
    if (n.CheckType != ncNone) {
      // The box is white in every theme: its border and mark are dark on it
      // (the text's colour, white in the dark theme, left a checked box blank).
      const forms::TColor trait = actif ? forms::clBlack : forms::clGray;
      c->Pen().Color = trait;
      c->Pen().Width = 1;
      c->Brush().Style = forms::bsSolid;
      c->Brush().Color = forms::clWhite;
      if (n.CheckType == ncRadio) {
        c->Ellipse(carre);
        if (n.Checked) {
          c->Brush().Color = trait;
          // The dot is inset by a quarter of the circle, with a floor of 2 pixels so that the ring
          // stays visible at small sizes: a 16 pixel circle gets an 8 pixel dot.
          const int d = std::max(2, carre.Width() / 4);
          c->Ellipse(forms::TRect{carre.Left + d, carre.Top + d, carre.Right - d, carre.Bottom - d});
        }
      } else if (n.CheckType == ncToggle) {
        // A toggle is twice as wide as it is tall. The rectangle itself is widened because its
        // width is read again below to place what follows.
        carre.Right = carre.Left + 2 * carre.Width();
        c->Brush().Color = n.Checked ? trait : forms::clWhite;
        c->RoundRect(carre.Left, carre.Top, carre.Right, carre.Bottom, carre.Height(), carre.Height());
        const int h = carre.Height();
        // The knob sits at the right end when checked and at the left end otherwise, in the colour
        // opposite to the track. In a toggle of 32 by 16 a checked knob starts 16 pixels in and,
        // inset by 2 on each side, is 12 wide.
        const int x = n.Checked ? carre.Right - h : carre.Left;
        c->Brush().Color = n.Checked ? forms::clWhite : trait;
        c->Ellipse(forms::TRect{x + 2, carre.Top + 2, x + h - 2, carre.Bottom - 2});
      } else {
        c->Rectangle(carre);
        if (n.Checked) {
          // The mark is three points in proportion to the box: in a 16 pixel one, (3, 8), (6, 12)
          // and (12, 4). The pen goes back to 1 afterwards so that the thicker stroke does not
          // reach later drawing.
          c->Pen().Width = std::max(1, carre.Width() / 8);
          const int w = carre.Width(), h = carre.Height();
          c->MoveTo(carre.Left + w / 5, carre.Top + h / 2);
          c->LineTo(carre.Left + w * 2 / 5, carre.Top + h * 3 / 4);
          c->LineTo(carre.Left + w * 4 / 5, carre.Top + h / 4);
          c->Pen().Width = 1;
        }
      }
    }
    r.Left = carre.Left + carre.Width() + m;
  }

  // The left images reserve the same room on every node unless the spacing is variable.
  TPeintreCellules& peintre = *PeintreCellulesDe(grille);
  const int carreImage = std::max(0, r.Height() - 2);
  // An expanded node without images of its own for that state keeps showing the ordinary ones.
  const std::vector<int32_t>& gauche =
      n.EstDeploye && !n.LeftImageIndexExpanded.empty() ? n.LeftImageIndexExpanded : n.LeftImageIndex;
  const int debutImages = r.Left;
  const int finImages = DessinerImages(gauche, r, carreImage, m, AState);
  if (FTreeview->VariableIconSpacing()) {
    // Here a node without left images has its caption right after the box, so captions of the same
    // level need not line up.
    r.Left = gauche.empty() ? debutImages : finImages + m;
  } else if (FTreeview->TableNoeuds()->MaxImagesGauche() > 0) {
    // Room for the largest number of left images in the table. With 18 pixel images, m = 4 and a
    // maximum of 2, that is 2 * (18 + 2) + 2 = 42, which is also where the caption falls after two
    // real images (18 + 2 + 18, then m). The larger of the two values keeps the caption clear of a
    // node that shows more images.
    r.Left = std::max(finImages, debutImages + (carreImage + m / 2) * FTreeview->TableNoeuds()->MaxImagesGauche() + m / 2);
  }

  // The caption: its HTML document when it has one.
  c->Brush().Style = forms::bsClear;
  if (n.HtmlDocument) {
    forms::TRect zone = r;
    if (n.NombreLignes > 1) zone.Top -= m;
    zone.Left -= m;
    THtmlDocument& doc = *n.HtmlDocument;
    // A FontColor of 0 counts as "none given": the text then takes the list's colour, dimmed when
    // the node cannot be ticked or the tree is disabled. The plain caption below follows the same
    // rule.
    const forms::TColor couleur =
        n.FontColor != 0 ? static_cast<forms::TColor>(n.FontColor) : CouleurTexte(actif);
    doc.OverrideFontColor = static_cast<forms::TColor>(n.FontColor);
    doc.VCLEnabled = actif;
    doc.DocMargin = 0;
    // Font, colour, spacing and density must all be set before the measure, since the height it
    // returns places the real drawing.
    doc.SetDefaultFont(c->Font().Name(), c->Font().Size(), n.FontStyles);
    doc.SetColorFont(selectionne ? peintre.CouleurTexteEtat(AState, couleur) : couleur);
    doc.SetLineSpacing(lsTiny);
    // Its text in points at the list's density, which may differ from the main form's.
    doc.PPIEcran = grille.CurrentPPI();
    TypeDrawErrors erreurs;
    // Measured first, then drawn centred in the line, over the row's background.
    const forms::TRect mesure = doc.Draw(c, forms::TRect{zone.Left, zone.Top, zone.Right, zone.Top + 65535},
                                         TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode}, erreurs);
    // A document taller than the line would not be drawn at all: it gets its height, centred on the line.
    const int haut = zone.Top + (zone.Height() - mesure.Height()) / 2;
    // The font options are those of the measure, otherwise the height found would not be the
    // height drawn. A document of 26 pixels in a zone of 20 starts 3 pixels above the zone and
    // passes it by 3 below.
    const forms::TRect utilise = doc.Draw(c, forms::TRect{zone.Left, haut, zone.Right, haut + mesure.Height()},
                                          TypeDrawOptions{doForceFontSize, doCompactMode, doDoNotEraseBkg}, erreurs);
    r.Left = std::max(r.Left, utilise.Right) + m;
  } else {
    c->Font().SetStyle(n.FontStyles);
    c->Font().SetColor(n.FontColor != 0 ? static_cast<forms::TColor>(n.FontColor) : CouleurTexte(actif));
    const int largeurLibelle = c->TextWidth(n.Caption);
    c->TextRect(r, n.Caption, forms::taLeftJustify);
    // The pen moves by the full text width even when the caption was cut at the edge, so r.Left
    // may end up beyond r.Right. The count checks for that before drawing.
    r.Left += largeurLibelle + m;
  }
  // The canvas font is shared with what is drawn next, which must not inherit this node's bold or
  // italic.
  c->Font().SetStyle({});

  // The right images.
  if (!n.RightImageIndex.empty()) r.Left = DessinerImages(n.RightImageIndex, r, carreImage, m, AState) + m;

  // The counts: drawn as a cell by the grid's cell painter.
  TypeInfosCell compte;
  bool avecCompte = false;
  const bool avecFils = !n.NumerosFils.empty();
  // The check count wins when both counts are on, and OnNodeCountInfos is then not asked. In child
  // count mode that event is asked for childless nodes too, whereas the default text needs at
  // least one child.
  if (FTreeview->ShowCheckCount()) {
    if (avecFils) {
      compte = TypeInfosCell::CreateStd(TexteCompteur(ANumero), forms::taLeftJustify, u"");
      compte.SetFontStyle(forms::TFontStyles{forms::fsBold, forms::fsItalic});
      avecCompte = true;
    }
  } else if (FTreeview->ShowChildCount()) {
    if (FTreeview->OnNodeCountInfos) {
      compte = FTreeview->OnNodeCountInfos(FTreeview, ANumero, n);
      avecCompte = true;
    } else if (avecFils) {
      compte = TypeInfosCell::CreateStd(TexteCompteur(ANumero), forms::taLeftJustify, u"");
      compte.SetFontStyle(forms::TFontStyles{forms::fsBold, forms::fsItalic});
      avecCompte = true;
    }
  }
  if (avecCompte) {
    if (compte.FontColor() == 0)
      compte.SetFontColor(selectionne || ModeSombreActif() ? CouleurTexteSecondaire() : forms::clGray);
    forms::TRect zone = r;
    // The painter keeps its text margin: the cell starts that much to the left, where the caption's gap is.
    zone.Left -= peintre.MargeTexte();
    // A right-aligned count uses the rest of the line. With an edge at 200, m = 4 and a text
    // margin of 3, the zone ends at 191, so the text stops at 188, three margins from the edge.
    if (compte.TxtHAlign() == forms::taRightJustify) zone.Right = ALineRect.Right - 3 * m + peintre.MargeTexte();
    if (zone.Right > zone.Left) {
      // Drawn as on a grouping row: over the row's background, never filling it.
      c->Brush().Style = forms::bsClear;
      c->Brush().Color = peintre.CouleurFondEtat(AState);
      peintre.DrawInfosCell(zone, compte, AState, true);
    }
  }
}

// An index is looked up in both lists, so one that is valid in each draws a glyph and also an
// icon. Indexes outside a list are skipped without leaving a gap. Returns the right side of the
// last image without margin, or ARect.Left when nothing was drawn; the caller adds its own
// spacing.
int TInfoColonneTreeList::DessinerImages(const std::vector<int32_t>& AIndex, const forms::TRect& ARect, int ACote,
                                         int AMarge, TListOstraDrawState AState) {
  // The glyphs first, then the icons, each in a square one pixel inside the line, m/2 apart.
  TPeintreCellules& peintre = *PeintreCellulesDe(*FTreeview->Liste());
  forms::TCanvas* c = GetCanvas();
  int x = ARect.Left;
  const int haut = ARect.Top + 1;
  bool une = false;
  for (int32_t i : AIndex) {
    if (i < 0 || i >= static_cast<int32_t>(FTreeview->Glyphes().size())) continue;
    // The gap goes before an image and not after it, so the returned position has no trailing
    // space. The flag carries over to the icons, which keeps the gap between the last glyph and
    // the first icon.
    if (une) x += AMarge / 2;
    peintre.DrawArdelFontType(forms::TRect{x, haut, x + ACote, haut + ACote}, FTreeview->Glyphes()[i], AState,
                              forms::taCenter, forms::taVerticalCenter, TPeintreCellules::kCouleurEtat);
    x += ACote;
    une = true;
  }
  for (int32_t i : AIndex) {
    if (i < 0 || i >= static_cast<int32_t>(FTreeview->Icones().size()) || !FTreeview->Icones()[i]) continue;
    if (une) x += AMarge / 2;
    if (c) c->StretchDraw(forms::TRect{x, haut, x + ACote, haut + ACote}, FTreeview->Icones()[i].get());
    x += ACote;
    une = true;
  }
  return x;
}

// The two counts do not have the same reach: "(2/5)" covers checkable nodes at any depth, "(3)"
// covers direct children only. Empty for a leaf.
String TInfoColonneTreeList::TexteCompteur(uint32_t ANumero) const {
  TypeTreeNode n;
  if (!FTreeview->LireNoeud(ANumero, n) || n.NumerosFils.empty()) return String();
  if (FTreeview->ShowCheckCount()) {
    int32_t cochees = 0, total = 0;
    CompterCoches(*FTreeview->TableNoeuds(), ANumero, cochees, total);
    return Format(u"(%d/%d)", {cochees, total});
  }
  if (FTreeview->ShowChildCount()) return Format(u"(%d)", {static_cast<int32_t>(n.NumerosFils.size())});
  return String();
}

// The path of the topmost selected node, from its root down to itself. A negative ALargeurMax or
// an empty AMesure gives the full text; otherwise it is measured once and shortened if too wide.
// The shortened text is not measured again and may still be wider than asked.
String TInfoColonneTreeList::TexteChemin(int32_t ALargeurMax,
                                         const std::function<int32_t(const String&)>& AMesure) const {
  const uint32_t courant = FTreeview->GetNoeudsSelectionnes().empty() ? 0 : FTreeview->GetNoeudsSelectionnes().front();
  if (courant == 0) return String();
  std::vector<String> libelles;
  for (uint32_t n = courant; n != 0; n = FTreeview->NoeudPere(n)) {
    TypeTreeNode noeud;
    if (!FTreeview->LireNoeud(n, noeud)) break;
    // The walk goes upward, so each label is put in front of the ones already found.
    libelles.insert(libelles.begin(), LibelleCheminNoeud(noeud));
    // A chain of parents that closed on itself would never reach 0; this bound ends the walk.
    if (libelles.size() > 4096) break;
  }
  auto joindre = [&](bool raccourcir) {
    String chemin;
    for (size_t i = 0; i < libelles.size(); ++i) {
      // A shortened label is 12 characters long, dots included: "Documentation" (13) becomes
      // "Documenta...", while a label of 12 is left whole.
      String l = libelles[i];
      // The selected node's own label is never shortened.
      if (raccourcir && i + 1 < libelles.size() && l.size() > 12) l = l.substr(0, 9) + u"...";
      if (i > 0) chemin += u"\\";
      chemin += l;
    }
    return String(u" \\") + chemin;
  };
  String texte = joindre(false);
  if (ALargeurMax >= 0 && AMesure && AMesure(texte) > ALargeurMax) texte = joindre(true);
  return texte;
}

// The title cell exists only while SetShowNodePath keeps one fixed row. The text is measured with
// the canvas that draws it, so the width test uses the font in force there.
void TInfoColonneTreeList::DessinerCelluleTitre(int32_t, int32_t, forms::TRect& ARect, TListOstraDrawState) {
  if (!FTreeview->ShowNodePath() || FTreeview->GetNoeudsSelectionnes().empty()) return;
  forms::TCanvas* c = GetCanvas();
  if (!c) return;
  const String texte = TexteChemin(ARect.Width(), [c](const String& s) { return c->TextWidth(s); });
  TPeintreTitres titres(*PeintreCellulesDe(*FTreeview->Liste()));
  titres.DrawTitleExt(ARect, texte, TPeintreTitres::kSansCadre, forms::taLeftJustify, forms::taVerticalCenter);
}

// The edit of a caption from start to end: the node must be enabled and not locked, OnNodeEditing
// may refuse, SaisieTexte gets the text, the table stores it and OnNodeEdited reports it.
// AContinuerEdition is cleared first, so it is false on each early return as well.
void TInfoColonneTreeList::AppliquerProcedureEdition(int32_t, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                     bool& AContinuerEdition) {
  AContinuerEdition = false;
  TNorvaneListe& grille = *FTreeview->Liste();
  // From grid row to data row: with one title row, grid row 1 is data row 1; with none, grid row 0
  // is. A title row gives 0 and the edit stops at the next test.
  const uint32_t numero = FTreeview->NoeudDeLigne(ARow - grille.FixedRows() + 1);
  TypeTreeNode n;
  if (numero == 0 || !FTreeview->LireNoeud(numero, n) || !n.Enabled || n.LockEnableCheck) return;
  String texte = n.Caption;
  bool accepte = true;
  if (FTreeview->OnNodeEditing) FTreeview->OnNodeEditing(FTreeview->TableNoeuds(), numero, n, texte, accepte);
  if (!accepte || !FTreeview->SaisieTexte) return;
  const forms::TRect rect = grille.CellRect(0, ARow, false);
  if (!FTreeview->SaisieTexte(*FTreeview, rect, texte, kLongueurMaxLibelle)) return;
  AToucheFinale = tvRetour;
  // The editor may have run the main loop: the node is read again.
  if (!FTreeview->LireNoeud(numero, n)) return;
  // Only the caption is written into the fresh copy, so whatever changed in the node's other
  // fields while the editor was open is kept.
  n.Caption = texte;
  if (FTreeview->TableNoeuds()->ModifierLigne(numero, n)) {
    grille.Invalidate();
    if (FTreeview->OnNodeEdited) FTreeview->OnNodeEdited(FTreeview->TableNoeuds(), numero, n);
  }
}

// ---------------------------------------------------------------------------
// The list

void TNVTreeviewListe::AjusterCouleursEtats(forms::TColor (&ACouleurs)[8]) { std::fill(ACouleurs, ACouleurs + 8, ACouleurs[7]); }

TNVTreeviewListe::TNVTreeviewListe(TComponent* AOwner) : TNVCustomSkinListe(AOwner) {
  TNorvaneListe& g = *Liste();
  g.SetOptions({});
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.SetRowCount(0);
  g.SetOstraOptions({});
  // A height of 16 before scaling. A ratio of 1.25 makes it 20, and the density scale is applied
  // to that result. The check boxes take their size from this default height too.
  int hauteur = 16;
  if (g.RatioHauteur() != 1.0) hauteur = static_cast<int>(std::lround(hauteur * g.RatioHauteur()));
  g.SetDefaultRowHeight(g.Echelle(hauteur));
  SetScrollBars(forms::ssVertical);
  // Captions are edited with the list companions' text editor over the cell.
  SaisieTexte = [](TNVTreeviewListe& AListe, const forms::TRect& ARect, String& ATexte, int32_t ALongueurMax) {
    TypeToucheDeValidation touche = tvAucune;
    return SaisirTexteSurRect(AListe.Liste(), ARect, ALongueurMax, true, false, ValidationParRetour, touche, ATexte,
                              nullptr, true);
  };
  FTableNoeuds = NewObject<TTableAffTreeList>();
  // From here on each refresh the table asks for goes through MajLignes, which needs the grid set
  // up above.
  FTableNoeuds->SurActualisation = [this] { MajLignes(); };
  FTableNoeuds->SurAccepterDeploiement = TProcAcceptNodeEvent(this, &TNVTreeviewListe::TableDeploiement);
  FTableNoeuds->SurAccepterRepliement = TProcAcceptNodeEvent(this, &TNVTreeviewListe::TableRepliement);
  // An automatic collapse asks the same question as one made by the user, so OnNodeCollapsing can
  // refuse both.
  FTableNoeuds->SurAccepterRepliementAuto = TProcAcceptNodeEvent(this, &TNVTreeviewListe::TableRepliement);
  FTableNoeuds->SurSuppression = TProcDeletingEvent(this, &TNVTreeviewListe::TableSuppression);
  FTableNoeuds->SurCocheNoeud = TProcCheckNodeEvent(this, &TNVTreeviewListe::TableCoche);
  g.SurEtapePeinture = TEtapePeintureEvent(this, &TNVTreeviewListe::EtapePeinture);
  // The panel's constructor applied the default colours before this override existed.
  AjusterCouleursEtatsPeintre();
  FColonne = TInfoColonneTreeList::CreateColTreeList(this);
  AjouterColonne(FColonne);
  SurSuppression = TNotifyListeEvent(this, &TNVTreeviewListe::SurSuppressionListe);
  SurSelection = TNotifyListeEvent(this, &TNVTreeviewListe::SurSelectionListe);
  OnBoutonPlusClick = TNotifyListeEvent(this, &TNVTreeviewListe::SurBoutonPlus);
  OnBoutonCrayonClick = TNotifyListeEvent(this, &TNVTreeviewListe::SurBoutonCrayon);
  auto* interfaceur = static_cast<TInterfaceurListe*>(FTableNoeuds->Interfaceur());
  interfaceur->SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)>(this, &TNVTreeviewListe::InfosCumulNoeud));
  // The grid expands one row through this: the node is noted for the event that follows.
  TMethodesInterfaceur methodes = interfaceur->Methodes();
  // The table's own method is kept before being replaced. In the other order DeployerArticleGrille
  // would find itself here and call itself without end.
  FDeployerArticleTable = methodes.DeployerArticle;
  methodes.DeployerArticle = {this, &TNVTreeviewListe::DeployerArticleGrille};
  interfaceur->LierMethodes(methodes);
  g.OnDragOver = forms::TDragOverEvent(this, &TNVTreeviewListe::SurvolGlisser);
  // The grid receives the table last, once the infos and the expand method are redirected and the
  // list's handlers are bound, so its first requests already go through them.
  SetInterfaceur(FTableNoeuds->Interfaceur());
  LibelleExtraction().SetVisible(false);
  LibelleSelection().SetVisible(false);
  SetAvecBouton(bDeploiement, true);
  AjusterColonne();
  Realigner();
}

TNVTreeviewListe::~TNVTreeviewListe() {
  if (Liste()) {
    // The links back to this object are cut before the table is freed: a refresh sent while it
    // goes would run MajLignes on a list being destroyed.
    Liste()->SurEtapePeinture = {};
    Liste()->OnDragOver = {};
  }
  if (FTableNoeuds) {
    FTableNoeuds->SurActualisation = nullptr;
    FTableNoeuds->Free();
    FTableNoeuds = nullptr;
  }
}

void TNVTreeviewListe::TableDeploiement(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                        bool& AAccept) {
  if (OnNodeExpanding) OnNodeExpanding(ASender, ANumero, ANode, AAccept);
}

void TNVTreeviewListe::TableRepliement(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                       bool& AAccept) {
  if (OnNodeCollapsing) OnNodeCollapsing(ASender, ANumero, ANode, AAccept);
}

void TNVTreeviewListe::TableSuppression(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros,
                                        bool& AAccept) {
  // Deletion is accepted by default here. Expanding and collapsing differ: without a handler they
  // leave the value the table came with.
  AAccept = true;
  if (OnNodeDeleting) OnNodeDeleting(ASender, ANumeros, AAccept);
}

void TNVTreeviewListe::TableCoche(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                  TypeCheckContext AContext) {
  if (OnNodeChecked) OnNodeChecked(ASender, ANumero, ANode, AContext);
}

// The table answers first and its refusal is final; the column then adds the options. The cell
// passed along is a throwaway, since this caller has no use for it.
bool TNVTreeviewListe::InfosCumulNoeud(uint32_t ANumero, TypeInfoCumul& AInfos) {
  if (!FTableNoeuds->GetInfosCumul(ANumero, AInfos)) return false;
  AInfos.NumeroArticle = ANumero;
  TypeInfosCell cellule;
  return FColonne ? FColonne->CompleterInfosCumul(ANumero, AInfos, cellule) : true;
}

void TNVTreeviewListe::AjusterColonne() {
  // The single column takes the width left beside the grid's other parts. A list narrower than
  // those parts gives 0 and not a negative width.
  Liste()->SetColWidths(0, std::max(0, Width() - LargeurHorsColonnes()));
}

void TNVTreeviewListe::SurFinRedimensionnement() {
  TNVCustomSkinListe::SurFinRedimensionnement();
  AjusterColonne();
}

void TNVTreeviewListe::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomSkinListe::ChangeScale(M, D, AIsDpiChange);
  if (!Liste() || !FTableNoeuds) return;
  // In the grid's batch: the panel's own layout is the inherited scaling's business.
  TNorvaneListe& g = *Liste();
  g.BeginUpdate();
  try {
    AjusterColonne();
    // Variable heights are multiples of the default row height, so they have to be worked out
    // again after the inherited scaling and not before it.
    MajLignes();
  } catch (...) {
    g.EndUpdate();
    throw;
  }
  g.EndUpdate();
}

bool TNVTreeviewListe::DeployerArticleGrille(uint32_t ANumero, bool ADeployer, bool& AImposee,
                                             std::vector<uint32_t>& ALignes) {
  // NotifierDeploiement is not told which node was opened, so the number is left here for it. It
  // has to be set before the call, in case the event comes from within.
  FNoeudDeploiement = ANumero;
  if (!FDeployerArticleTable) return false;
  return FDeployerArticleTable(ANumero, ADeployer, AImposee, ALignes);
}

void TNVTreeviewListe::NotifierDeploiement(bool ADeployer) {
  TNVCustomSkinListe::NotifierDeploiement(ADeployer);
  // The noted node is used once and cleared. When no single row was the cause the number is 0, and
  // the event then gets 0 with an empty node, as it does for a node that has gone in the meantime.
  const uint32_t numero = std::exchange(FNoeudDeploiement, 0);
  TypeTreeNode n;
  LireNoeud(numero, n);
  const TProcNodeEvent& evenement = ADeployer ? OnNodeExpanded : OnNodeCollapsed;
  if (evenement) evenement(FTableNoeuds, FTableNoeuds->Existe(numero) ? numero : 0, n);
}

void TNVTreeviewListe::MettreAJourEtatBoutons() {
  TNVCustomSkinListe::MettreAJourEtatBoutons();
  // Not before the table exists (the constructor's own layout).
  if (!Liste() || !AscenseurV() || !FTableNoeuds) return;
  TNorvaneListe& g = *Liste();
  const bool selection = g.NombreLignesSelectionnees() > 0;
  const bool lignes = FTableNoeuds->NombreLignes() > 0;
  if (TNVSkinListeBoutonImage* b = AscenseurV()->BoutonInterne(bPoubelle); b && AvecBouton(bPoubelle)) {
    bool permis = selection;
    // The owner is asked about the first selected row only, even when several are selected. The
    // column of the cell is 0 and its row is a grid row: data row 3 is grid row 3 under a title
    // and 2 without one.
    if (selection && SurRequeteSuppression)
      permis = SurRequeteSuppression(
          this, TListCoord{0, static_cast<int32_t>(g.LigneSelectionnee(1)) + g.FixedRows() - 1});
    b->SetEnabled(permis);
  }
  // Expanding and exporting concern the whole tree, so these buttons depend on there being rows,
  // while the bin and the pencil depend on the selection.
  for (TypeBoutonInterne genre : {bDeploiement, bExport})
    if (TNVSkinListeBoutonImage* b = AscenseurV()->BoutonInterne(genre); b && AvecBouton(genre)) ActiverBouton(b, lignes);
  if (TNVSkinListeBoutonImage* b = AscenseurV()->BoutonInterne(bCrayon); b && AvecBouton(bCrayon))
    b->SetEnabled(selection);
}

void TNVTreeviewListe::SetOnNodeAccederHint(TProcNodeStringEvent AEvenement) {
  FOnNodeAccederHint = AEvenement;
  // Removing the handler does not unbind the list's event: AccederHintNoeud goes on answering,
  // with the node's own text.
  if (FOnNodeAccederHint) SurAccederHint = TSurAccederHintEvent(this, &TNVTreeviewListe::AccederHintNoeud);
}

void TNVTreeviewListe::SetOnNodeForcerHint(TProcAcceptNodeEvent AEvenement) {
  FOnNodeForcerHint = AEvenement;
  if (FOnNodeForcerHint) SurForcerHint = TSurForcerHintEvent(this, &TNVTreeviewListe::ForcerHintNoeud);
}

// ALigne is already a data row, so it is not corrected for the fixed rows. The handler starts from
// the node's text and what it leaves there is shown; a row without node gives an empty hint.
String TNVTreeviewListe::AccederHintNoeud(TObject*, int32_t, int32_t ALigne, const String&, int32_t&) {
  const uint32_t numero = NoeudDeLigne(ALigne);
  TypeTreeNode n;
  if (!LireNoeud(numero, n)) return String();
  String texte = n.HtmlDocument ? n.HtmlDocument->ToPlainText(u" ") : n.Caption;
  if (FOnNodeAccederHint) FOnNodeAccederHint(FTableNoeuds, numero, n, texte);
  return texte;
}

bool TNVTreeviewListe::ForcerHintNoeud(TObject*, int32_t ALigne, const String&) {
  const uint32_t numero = NoeudDeLigne(ALigne);
  TypeTreeNode n;
  if (!LireNoeud(numero, n)) return false;
  bool force = false;
  if (FOnNodeForcerHint) FOnNodeForcerHint(FTableNoeuds, numero, n, force);
  return force;
}

// Painting and the click test both take the size of the box from here, which keeps the sensitive
// area on the drawn one.
int32_t TNVTreeviewListe::TailleCoche() const { return Liste()->DefaultRowHeight(); }

uint32_t TNVTreeviewListe::NoeudPere(uint32_t ANumero) const { return FTableNoeuds->GetNumeroPere(ANumero); }

std::vector<uint32_t> TNVTreeviewListe::GetFils(uint32_t ANumero) const {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n)) return {};
  // A node marked as having children but holding none yet answers with a single 0, which sets it
  // apart from a leaf. Callers must not use that 0 as a node number.
  if (n.NumerosFils.empty() && n.HasChildren) return {0};
  return n.NumerosFils;
}

uint32_t TNVTreeviewListe::NoeudSuivant(uint32_t ANumero) const {
  return FTableNoeuds->Existe(ANumero) ? FTableNoeuds->FrereSuivant(ANumero) : 0;
}

uint32_t TNVTreeviewListe::NoeudPrecedent(uint32_t ANumero) const {
  return FTableNoeuds->Existe(ANumero) ? FTableNoeuds->FrerePrecedent(ANumero) : 0;
}

bool TNVTreeviewListe::LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const {
  if (ANumero == 0 || !FTableNoeuds->Existe(ANumero) || !FTableNoeuds->LireNoeud(ANumero, ANode)) {
    // The node is reset on failure, so a caller that ignores the result works on an empty node and
    // not on leftovers from an earlier read.
    ANode = TypeTreeNode{};
    return false;
  }
  return true;
}

TypeTreeNode TNVTreeviewListe::GetNoeud(uint32_t ANumero) const {
  TypeTreeNode n;
  FTableNoeuds->LireLigneOuErreur(ANumero, n);
  return n;
}

uint32_t TNVTreeviewListe::AjouterNoeud(uint32_t AParent, int32_t AGenre, const TypeTreeNode& ANode) {
  // The value 2 puts the new node before its brothers; any other value puts it after them.
  return FTableNoeuds->AjouterNoeud(AParent, AGenre == 2 ? pnPremierFils : pnDernierFils, ANode);
}

// Copies the descriptive fields over the table's present node. Parent, children, level and
// expansion are not taken from ANode, so an outdated copy cannot undo a move made since it was
// read. A new descriptive field of TypeTreeNode must be added to this list to be saved.
void TNVTreeviewListe::ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  TypeTreeNode n;
  if (ANumero == 0 || !FTableNoeuds->LireNoeud(ANumero, n)) return;
  // Compared before CheckType is overwritten. The Checked field is left out of the copy on purpose
  // of order: the tick is applied further down through Cocher.
  const bool cocheChangee = n.Checked != ANode.Checked || n.CheckType != ANode.CheckType;
  n.IdString = ANode.IdString;
  n.ClassInfo = ANode.ClassInfo;
  n.ExtendedInfo = ANode.ExtendedInfo;
  n.Data = ANode.Data;
  n.Tag = ANode.Tag;
  n.NumeroData = ANode.NumeroData;
  n.Numeros = ANode.Numeros;
  n.Caption = ANode.Caption;
  n.Enabled = ANode.Enabled;
  n.CheckType = ANode.CheckType;
  n.CheckCtrls = ANode.CheckCtrls;
  n.LeftImageIndex = ANode.LeftImageIndex;
  n.LeftImageIndexExpanded = ANode.LeftImageIndexExpanded;
  n.RightImageIndex = ANode.RightImageIndex;
  n.CustomIdInteger = ANode.CustomIdInteger;
  n.CustomSortIndex = ANode.CustomSortIndex;
  n.NombreLignes = ANode.NombreLignes;
  n.HasChildren = ANode.HasChildren;
  n.ActionDrop = ANode.ActionDrop;
  n.IndexDropIn = ANode.IndexDropIn;
  n.LockEnableCheck = ANode.LockEnableCheck;
  n.FontColor = ANode.FontColor;
  n.FontStyles = ANode.FontStyles;
  // The old document goes only when it is another object than the new one.
  if (n.HtmlDocument != ANode.HtmlDocument) delete n.HtmlDocument;
  // The node now holds this document, and a later call with a different one deletes it. The caller
  // must therefore not free it, nor give the same document to a second node.
  n.HtmlDocument = ANode.HtmlDocument;
  FTableNoeuds->ModifierNoeud(ANumero, n);
  // Done after the node is stored, so that Cocher finds the new CheckType and CheckCtrls in the
  // table.
  if (cocheChangee) FTableNoeuds->Cocher(ANumero, ANode.Checked, ccConstraints);
  Rafraichir();
}

void TNVTreeviewListe::Vider() {
  FTableNoeuds->Vider();
  MajLignes();
}

void TNVTreeviewListe::SupprimerNoeuds(std::span<const uint32_t> ANumeros) {
  // In a batch, the surviving nodes of the selection are selected again at the end by node number,
  // whatever rows they have moved to. The batch is closed on an exception as well.
  const bool ouvert = BeginUpdate();
  try {
    FTableNoeuds->SupprimerNoeuds(ANumeros);
  } catch (...) {
    if (ouvert) EndUpdate();
    throw;
  }
  if (ouvert) EndUpdate();
}

uint32_t TNVTreeviewListe::PremierNoeud() const { return FTableNoeuds->PremierNoeud(); }

std::vector<uint32_t> TNVTreeviewListe::GetNumerosNoeuds() const {
  return ParcourirSousArbres(FTableNoeuds->GetRacine().NumerosFils, 0);
}

std::vector<uint32_t> TNVTreeviewListe::ParcourirSousArbres(const std::vector<uint32_t>& ARacines,
                                                            uint32_t AExclu) const {
  // Depth first, each node before its children; a node met twice is walked once.
  std::vector<uint32_t> r;
  // Pushed in reverse because the last one in is the first one out: roots 1 and 2, with 3 and 4
  // under 1, come out as 1, 3, 4, 2.
  std::vector<uint32_t> pile(ARacines.rbegin(), ARacines.rend());
  // The excluded number counts as already met, so NoeudsDescendants never returns the node it
  // started from, even if a child list led back to it.
  std::set<uint32_t> vus{AExclu};
  while (!pile.empty()) {
    const uint32_t n = pile.back();
    pile.pop_back();
    TypeTreeNode noeud;
    if (!vus.insert(n).second || !FTableNoeuds->LireNoeud(n, noeud)) continue;
    r.push_back(n);
    pile.insert(pile.end(), noeud.NumerosFils.rbegin(), noeud.NumerosFils.rend());
  }
  return r;
}

int32_t TNVTreeviewListe::NombreNoeuds() const { return FTableNoeuds->NombreNoeuds(); }

int32_t TNVTreeviewListe::NiveauMax() const {
  int32_t niveau = 0;
  for (uint32_t n : FTableNoeuds->GetNumeroNoeuds()) {
    TypeTreeNode noeud;
    if (FTableNoeuds->LireNoeud(n, noeud)) niveau = std::max(niveau, noeud.Level);
  }
  return niveau;
}

// Returns the first match in the table's order. A null AData matches the first node that carries
// no data.
uint32_t TNVTreeviewListe::NoeudDeData(const TObject* AData) const {
  for (uint32_t n : FTableNoeuds->GetNumeroNoeuds()) {
    TypeTreeNode noeud;
    if (FTableNoeuds->LireNoeud(n, noeud) && noeud.Data == AData) return n;
  }
  return 0;
}

std::vector<uint32_t> TNVTreeviewListe::NoeudsDescendants(uint32_t ANumero) const {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n)) return {};
  return ParcourirSousArbres(n.NumerosFils, ANumero);
}

// Starts at the parent, so a node is not its own ancestor. The set of numbers already met ends the
// walk if the parents form a loop.
bool TNVTreeviewListe::EstAncetre(uint32_t ANumero, uint32_t AAncetre) const {
  if (AAncetre == 0) return false;
  std::set<uint32_t> vus;
  for (uint32_t p = NoeudPere(ANumero); p != 0 && vus.insert(p).second; p = NoeudPere(p))
    if (p == AAncetre) return true;
  return false;
}

void TNVTreeviewListe::DeployerNoeud(uint32_t ANumero, bool ARecursif) {
  const bool ouvert = BeginUpdate();
  FTableNoeuds->Deployer(ANumero, ARecursif);
  if (ouvert) EndUpdate();
}

void TNVTreeviewListe::BasculerCoche(uint32_t ANumero) {
  TypeTreeNode n;
  if (!LireNoeud(ANumero, n) || n.CheckType == ncNone || !n.Enabled) return;
  // The context separates a tick made by the user from the ccConstraints of ModifierNoeud, and
  // TableCoche hands it on to OnNodeChecked. OnNodeChecking is asked by the mouse handling before
  // it comes here, not at this point.
  FTableNoeuds->Cocher(ANumero, !n.Checked, ccUserAction);
  Rafraichir();
}

// Rows out of range give 0, which lets callers convert a title row or the empty space below the
// tree without testing it first.
uint32_t TNVTreeviewListe::NoeudDeLigne(int32_t ALigne) const {
  if (ALigne < 1 || ALigne > FTableNoeuds->NombreLignes()) return 0;
  return FTableNoeuds->NumeroALaLigne(ALigne);
}

int32_t TNVTreeviewListe::LigneDeNoeud(uint32_t ANumero) const {
  // A node without a row gives 0, and a negative answer from the table is brought to 0 as well.
  // Callers test for a result above 0 before using it.
  return ANumero == 0 || !FTableNoeuds->Existe(ANumero) ? 0 : std::max(0, FTableNoeuds->LigneDuNumero(ANumero));
}

TypeNodeInfo TNVTreeviewListe::InfosNoeud(uint32_t ANumero) const {
  TypeNodeInfo info;
  if (!LireNoeud(ANumero, info.Node)) return TypeNodeInfo{};
  info.Numero = ANumero;
  info.Index = FTableNoeuds->IndexDansParent(ANumero);
  // Counted from 0, unlike the data rows. A node that has no row at the moment gets -1.
  info.AbsoluteIndex = LigneDeNoeud(ANumero) - 1;
  return info;
}

bool TNVTreeviewListe::LireInfosNoeudDeRangee(int32_t ARangee, TypeNodeInfo& AInfo) const {
  AInfo = TypeNodeInfo{};
  const uint32_t n = NoeudDeLigne(ARangee - Liste()->FixedRows() + 1);
  if (n == 0) return false;
  AInfo = InfosNoeud(n);
  return true;
}

// ---- Selection

void TNVTreeviewListe::Rafraichir() {
  if (!FTableNoeuds->EstVerrouille()) Liste()->Invalidate();
}

std::vector<uint32_t> TNVTreeviewListe::GetNoeudsSelectionnes() {
  std::vector<uint32_t> r;
  std::vector<uint32_t> lignes;
  for (uint32_t l : Liste()->EnsembleSelection()) lignes.push_back(l);
  // The sort gives the result its meaning: front() is the topmost selected node and back() the
  // lowest, whatever order the rows were selected in.
  std::sort(lignes.begin(), lignes.end());
  for (uint32_t l : lignes)
    if (const uint32_t n = NoeudDeLigne(static_cast<int32_t>(l))) r.push_back(n);
  return r;
}

uint32_t TNVTreeviewListe::GetNoeudCourant() {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  // The lowest selected node, whereas OnNodeChange and the path title use the topmost one. The two
  // differ only when several rows are selected.
  return s.empty() ? 0 : s.back();
}

// Replaces the selection with these data rows without raising OnNodeChange; an empty span clears
// it. The silence is a counter and not a flag, so it can be nested, and it is lowered on an
// exception too, without which the list would report no selection any more.
void TNVTreeviewListe::SelectionnerLignesSeules(std::span<const int32_t> ALignes) {
  ++FSilenceSelection;
  try {
    TypeEnsemble<uint32_t> lignes;
    for (int32_t l : ALignes)
      if (l > 0) lignes.Add(static_cast<uint32_t>(l));
    Liste()->DefinirSelection(lignes);
    // The current cell goes to the first row given, which is why SelectionnerNoeuds sorts its rows
    // beforehand.
    if (!ALignes.empty() && ALignes.front() > 0)
      Liste()->MoveCurrent(0, ALignes.front() + Liste()->FixedRows() - 1, false);
    Liste()->RendreSelectionVisible();
  } catch (...) {
    --FSilenceSelection;
    throw;
  }
  --FSilenceSelection;
  Liste()->Invalidate();
}

void TNVTreeviewListe::MontrerNoeud(uint32_t ANumero) {
  if (!FTableNoeuds->Existe(ANumero)) return;
  TypeTreeNode n;
  FTableNoeuds->LireNoeud(ANumero, n);
  // A node inside a closed branch has no row, so its parents are opened first and the row is read
  // only after that, since opening them shifts the rows.
  if (!n.Visible) FTableNoeuds->DeployerParents(ANumero);
  const int32_t ligne = LigneDeNoeud(ANumero);
  // Without a row the span is empty, and the selection is then cleared rather than left on another
  // node.
  SelectionnerLignesSeules(std::span<const int32_t>(&ligne, ligne > 0 ? 1 : 0));
}

void TNVTreeviewListe::SelectionnerSeul(uint32_t ANumero) { MontrerNoeud(ANumero); }

void TNVTreeviewListe::SelectionnerNoeud(uint32_t ANumero) {
  if (ANumero == 0 || !FTableNoeuds->Existe(ANumero)) {
    SelectionnerLignesSeules({});
  } else {
    MontrerNoeud(ANumero);
  }
  // The selection above was made in silence, so this is the one event of the call. It comes even
  // when the node was already selected, and with node 0 when the number is unknown.
  NotifierChangementNoeud();
  Rafraichir();
}

void TNVTreeviewListe::SelectionnerNoeuds(std::span<const uint32_t> ANumeros) {
  // All the branches are opened before any row is read: opening three rows above a node on row 5
  // moves it to row 8, so a number read in the same loop could be out of date.
  for (uint32_t n : ANumeros) {
    TypeTreeNode noeud;
    if (FTableNoeuds->LireNoeud(n, noeud) && !noeud.Visible) FTableNoeuds->DeployerParents(n);
  }
  std::vector<int32_t> lignes;
  for (uint32_t n : ANumeros)
    if (const int32_t l = LigneDeNoeud(n); l > 0) lignes.push_back(l);
  std::sort(lignes.begin(), lignes.end());
  SelectionnerLignesSeules(lignes);
  NotifierChangementNoeud();
  Rafraichir();
}

void TNVTreeviewListe::NotifierChangementNoeud() {
  if (!OnNodeChange) return;
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  TypeTreeNode n;
  // With several nodes selected only the topmost is reported. With none, the handler still runs
  // and gets 0 with an empty node.
  const uint32_t numero = s.empty() ? 0 : s.front();
  LireNoeud(numero, n);
  OnNodeChange(FTableNoeuds, numero, n);
}

void TNVTreeviewListe::SurSelectionListe(TObject*) {
  if (FSilenceSelection == 0) NotifierChangementNoeud();
}

bool TNVTreeviewListe::EditerNoeudSelectionne() {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  if (s.empty()) return false;
  const int32_t ligne = LigneDeNoeud(s.front());
  if (ligne <= 0) return false;
  const bool edite = Liste()->EditerCellule(TListCoord{0, ligne + Liste()->FixedRows() - 1});
  if (Liste()->CanFocus()) Liste()->SetFocus();
  return edite;
}

void TNVTreeviewListe::CreerNoeud() {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  const TypeTreeNode neuf = DefaultTreeNode(String(), nullptr);
  const int32_t fixes = Liste()->FixedRows();
  // The new node stays when its cell could be edited, whatever caption it got (none included);
  // an edit that did not happen (not editable, cancelled) leaves no node behind.
  if (s.empty()) {
    const uint32_t n = FTableNoeuds->AjouterNoeud(0, pnPremierFils, neuf);
    if (n == 0) return;
    // The node was added as first child of the root, so it is on data row 1, whatever the tree
    // already held.
    const int32_t un = 1;
    SelectionnerLignesSeules(std::span<const int32_t>(&un, 1));
    if (Liste()->EditerCellule(TListCoord{0, fixes})) {
      SelectionnerLignesSeules(std::span<const int32_t>(&un, 1));
    } else {
      FTableNoeuds->SupprimerNoeuds(std::span<const uint32_t>(&n, 1));
      SelectionnerLignesSeules({});
    }
    return;
  }
  const uint32_t pere = s.front();
  const int32_t r = LigneDeNoeud(pere);
  const uint32_t n = FTableNoeuds->AjouterNoeud(pere, pnPremierFils, neuf);
  if (n == 0) return;
  // The parent must be open for the new child to have a row. Being its first child, the node is
  // then on the row right below: parent on row 4, node on row 5.
  FTableNoeuds->Deployer(pere, false);
  const int32_t suivante = r + 1;
  SelectionnerLignesSeules(std::span<const int32_t>(&suivante, 1));
  if (Liste()->EditerCellule(TListCoord{0, suivante + fixes - 1})) {
    SelectionnerLignesSeules(std::span<const int32_t>(&suivante, 1));
  } else {
    // The empty node is removed and the parent, whose row lies above it and has not moved, is
    // selected again.
    FTableNoeuds->SupprimerNoeuds(std::span<const uint32_t>(&n, 1));
    SelectionnerLignesSeules(std::span<const int32_t>(&r, 1));
  }
}

void TNVTreeviewListe::SurSuppressionListe(TObject*) {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  // Read before the deletion, while the rows still match the selection.
  const uint32_t derniere = Liste()->NombreLignesSelectionnees() > 0
                                ? Liste()->LigneSelectionnee(Liste()->NombreLignesSelectionnees())
                                : 0;
  SupprimerNoeuds(s);
  // Selects whatever has come up to the last deleted row's number: with rows 3 and 4 removed, row
  // 4 now holds the former row 6. Past the new end there is no node, so the selection is cleared.
  SelectionnerNoeud(NoeudDeLigne(static_cast<int32_t>(derniere)));
}

void TNVTreeviewListe::SurBoutonPlus(TObject*) { CreerNoeud(); }

void TNVTreeviewListe::SurBoutonCrayon(TObject*) { EditerNoeudSelectionne(); }

// ---- Batches

bool TNVTreeviewListe::BeginUpdate() {
  const bool ouvert = TNVCustomSkinListe::BeginUpdate();
  // The selection is saved only when the table reports that it took the lock. It is kept as node
  // numbers because rows may appear, vanish or move before EndUpdate.
  if (FTableNoeuds && FTableNoeuds->Verrouiller()) {
    FBatchOuvert = true;
    FSelectionSauvee = GetNoeudsSelectionnes();
  }
  return ouvert;
}

void TNVTreeviewListe::EndUpdate() {
  if (FBatchOuvert) {
    FBatchOuvert = false;
    const std::vector<uint32_t> sauves = std::move(FSelectionSauvee);
    FSelectionSauvee.clear();
    // The table is unlocked before the rows are looked up, so that they are read from its final
    // state. Saved nodes that were deleted or hidden meanwhile have no row and drop out.
    FTableNoeuds->Deverrouiller();
    if (!sauves.empty()) {
      std::vector<int32_t> lignes;
      for (uint32_t n : sauves)
        if (const int32_t l = LigneDeNoeud(n); l > 0) lignes.push_back(l);
      // Putting the same nodes back is not a change made by the user, so OnNodeChange stays quiet.
      ++FSilenceSelection;
      TypeEnsemble<uint32_t> e;
      for (int32_t l : lignes) e.Add(static_cast<uint32_t>(l));
      Liste()->DefinirSelection(e);
      --FSilenceSelection;
    }
  }
  // The inherited batch closes last, so the restored selection is still part of it.
  TNVCustomSkinListe::EndUpdate();
}

void TNVTreeviewListe::MajLignes() {
  TNorvaneListe& g = *Liste();
  // The grid's row count comes from the table alone. Heights follow it, since they can be set only
  // on rows that exist.
  g.InitialiserLignes(FTableNoeuds->NombreLignes(), 0, 0);
  if (FVariableRowHeight) {
    g.BeginUpdate();
    const int32_t fixes = g.FixedRows();
    for (int32_t l = 1; l <= FTableNoeuds->NombreLignes() && fixes + l - 1 < g.RowCount(); ++l) {
      TypeTreeNode n;
      // Each text line is worth one default row: a node of 3 lines over a default of 20 gets 60. A
      // count of 0 or less, or a node that cannot be read, is treated as one line.
      const int32_t lignesTexte = LireNoeud(NoeudDeLigne(l), n) ? std::max(1, n.NombreLignes) : 1;
      g.SetRowHeights(fixes + l - 1, g.DefaultRowHeight() * lignesTexte);
    }
    g.EndUpdate();
  }
  g.Invalidate();
  MettreAJourEtatBoutons();
}

void TNVTreeviewListe::SetVariableRowHeight(bool AValeur) {
  TNorvaneListe& g = *Liste();
  // Going back to even rows resets the heights here, because MajLignes writes them only while the
  // option is on and would leave the tall rows as they are.
  if (FVariableRowHeight && !AValeur) {
    g.BeginUpdate();
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) g.SetRowHeights(r, g.DefaultRowHeight());
    g.EndUpdate();
  }
  FVariableRowHeight = AValeur;
  MajLignes();
}

// ---- Properties

void TNVTreeviewListe::ChangerOption(TOstraOption AOption, bool AValeur) {
  TOstraOptions o = OstraOptions();
  if (AValeur) o.Include(AOption);
  else o.Exclude(AOption);
  SetOstraOptions(o);
}

void TNVTreeviewListe::SetActiverDragDrop(bool AValeur) { ChangerOption(AvecDragDrop, AValeur); }

void TNVTreeviewListe::SetActiverEdition(bool AValeur) {
  // The button and the option change together, so the pencil is not offered in a tree whose
  // captions cannot be edited.
  SetAvecBouton(bCrayon, AValeur);
  ChangerOption(AvecModification, AValeur);
}

void TNVTreeviewListe::SetActiverSuppression(bool AValeur) {
  SetAvecBouton(bPoubelle, AValeur);
  ChangerOption(AvecSuppression, AValeur);
}

void TNVTreeviewListe::SetActiverMultiSelection(bool AValeur) { ChangerOption(AvecMultiSelec, AValeur); }

void TNVTreeviewListe::SetShowChildCount(bool AValeur) {
  FShowChildCount = AValeur;
  Rafraichir();
}

void TNVTreeviewListe::SetShowCheckCount(bool AValeur) {
  FShowCheckCount = AValeur;
  Rafraichir();
}

void TNVTreeviewListe::SetShowLines(bool AValeur) {
  FShowLines = AValeur;
  Rafraichir();
}

void TNVTreeviewListe::SetLockButtons(bool AValeur) {
  FLockButtons = AValeur;
  Rafraichir();
}

void TNVTreeviewListe::SetVariableIconSpacing(bool AValeur) {
  FVariableIconSpacing = AValeur;
  MajLignes();
}

void TNVTreeviewListe::SetShowNodePath(bool AValeur) {
  FShowNodePath = AValeur;
  TNorvaneListe& g = *Liste();
  if (AValeur) {
    // An empty tree has no row to turn into the title, so one is added before it is fixed. From
    // then on a grid row is its data row plus 0; without the title it is one less.
    if (g.RowCount() < 1) g.SetRowCount(1);
    g.SetFixedRows(1);
    g.SetRowHeights(0, g.DefaultRowHeight());
  } else {
    g.SetFixedRows(0);
    g.SetRowCount(std::max(0, g.RowCount() - 1));
  }
  MajLignes();
}

// ---- Mouse and keys

void TNVTreeviewListe::AvantMouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) {
  TNVCustomSkinListe::AvantMouseDown(AButton, AShift, X, Y);
  FEditionAuClic = false;
  if (AButton != forms::mbLeft || AShift.Contains(forms::ssDouble)) return;
  const TListCoord cellule = MouseCoord(X, Y);
  const uint32_t n = NoeudDeLigne(cellule.Y - Liste()->FixedRows() + 1);
  // Remembers whether the press falls on the node that is already current, since only a second
  // click on it opens the editor. On release it would be too late to know, the first click having
  // selected the node by then. A double click does not arm it.
  FEditionAuClic = n != 0 && n == GetNoeudCourant();
}

void TNVTreeviewListe::NotifierMouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) {
  TNVCustomSkinListe::NotifierMouseUp(AButton, AShift, X, Y);
  if (AButton != forms::mbLeft) return;
  const TListCoord cellule = MouseCoord(X, Y);
  if (cellule.Y < Liste()->FixedRows()) return;
  const uint32_t numero = NoeudDeLigne(cellule.Y - Liste()->FixedRows() + 1);
  TypeTreeNode n;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  // The infos are needed for the node's indentation: X is compared with the same content start as
  // the one used to draw the box.
  if (numero == 0 || !LireNoeud(numero, n) || !Liste()->LireInfosCumul(0, cellule.Y, cumul, infos)) return;
  const int d = Liste()->GetDecalageCumul(cumul);
  const int coche = TailleCoche();
  // With a content start of 20 and a 20 pixel row, X from 20 to 40 is on the box. Such a click
  // ends here even when OnNodeChecking refuses, so it does not also open the editor.
  if (n.CheckType != ncNone && X >= d && X <= d + coche) {
    bool accepte = true;
    if (OnNodeChecking) OnNodeChecking(FTableNoeuds, numero, n, accepte);
    if (accepte) BasculerCoche(numero);
    return;
  }
  if (FEditionAuClic && X >= (n.CheckType == ncNone ? d : d + coche)) {
    // Disarmed before the editor opens, as the editor may run the main loop and let other clicks
    // in.
    FEditionAuClic = false;
    Liste()->EditerCellule(cellule);
  }
}

void TNVTreeviewListe::ToucheGrille(uint16_t& AKey, forms::TShiftState AShift) {
  // The inherited handling comes first and receives the key by reference, so what is tested below
  // is the key as it left it.
  TNVCustomSkinListe::ToucheGrille(AKey, AShift);
  if (AKey == forms::VK_SPACE) {
    const std::vector<uint32_t> s = GetNoeudsSelectionnes();
    // With several nodes selected, the space bar turns the topmost one only.
    if (!s.empty()) BasculerCoche(s.front());
  } else if (AKey == forms::VK_ADD) {
    if (ActiverCreation()) CreerNoeud();
  } else if (AKey == kToucheF2) {
    if (ActiverEdition()) EditerNoeudSelectionne();
  }
}

// ---- Moves among siblings

void TNVTreeviewListe::BoutonFlecheClick(int ATag) {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  if (s.size() == 1 && (ATag == 1 || ATag == -1)) {
    const TypeNodeInfo origine = InfosNoeud(s.front());
    bool accepte = true;
    // A tag of 1 goes toward the next brother and -1 toward the previous one. At either end there
    // is no neighbour, so OnNodeUpDown is not asked and the table decides alone.
    const uint32_t voisin = ATag == 1 ? NoeudSuivant(origine.Numero) : NoeudPrecedent(origine.Numero);
    if (OnNodeUpDown && voisin != 0) OnNodeUpDown(this, origine, InfosNoeud(voisin), accepte);
    if (accepte && FTableNoeuds->MonterDescendre(origine.Numero, ATag)) {
      // The node has changed row, so the selection follows it, in silence because the selected
      // node is still the same.
      const int32_t ligne = LigneDeNoeud(origine.Numero);
      SelectionnerLignesSeules(std::span<const int32_t>(&ligne, ligne > 0 ? 1 : 0));
    }
  }
  TNVCustomSkinListe::BoutonFlecheClick(ATag);
}

bool TNVTreeviewListe::DemanderEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) {
  const std::vector<uint32_t> s = GetNoeudsSelectionnes();
  // Both arrows start disabled. Several nodes selected without an OnNodeAcceptUpDown handler leave
  // them so.
  ABasEnabled = AHautEnabled = false;
  if (OnNodeAcceptUpDown) {
    OnNodeAcceptUpDown(FTableNoeuds, s, ABasEnabled, AHautEnabled);
  } else if (s.size() == 1) {
    FTableNoeuds->EtatFleches(s.front(), ABasEnabled, AHautEnabled);
  }
  return true;
}

// ---- Drag and drop

String TNVTreeviewListe::TitreGlisser(const TListCoord& AOrigine) {
  TypeNodeInfo info;
  if (!LireInfosNoeudDeRangee(AOrigine.Y, info)) return String();
  return info.Node.HtmlDocument ? info.Node.HtmlDocument->ToPlainText(u" ") : info.Node.Caption;
}

bool TNVTreeviewListe::AutoriserCreationDrag(const TListCoord& AOrigin, TDragControlNorvane*& ACustomDragCtrl) {
  ACustomDragCtrl = nullptr;
  TypeNodeInfo origine;
  if (!LireInfosNoeudDeRangee(AOrigin.Y, origine)) return false;
  // Without a handler each row that has a node may be dragged; the title and the empty space were
  // already turned away.
  return OnDragCreate ? OnDragCreate(this, origine) : true;
}

// Decides what a drop at this place would do and shows it on the drag: refused, inside the target
// node, or beside it. The target's ActionDrop drives the choice, and NotifierDropInfos later
// relies on the action left here.
void TNVTreeviewListe::NotifierDragInfos(TDragControlNorvane* ADragInfos, int32_t AState, const TListCoord& AOrigin,
                                         const TListCoord& ADestination) {
  TypeNodeInfo a, b;
  const bool avecA = LireInfosNoeudDeRangee(AOrigin.Y, a);
  const bool avecB = LireInfosNoeudDeRangee(ADestination.Y, b);
  const bool lesDeux = b.Node.ActionDrop == TypeActionDrop{adDropIn, adMovePos};
  FReevaluerGlisser = false;
  // One end is not a node of this tree. For the list's own drag there is nothing to add; for one
  // from another control the owner's event answers, with an empty node for the missing end.
  if (!avecA || !avecB) {
    if (ADragInfos->Control() == Liste()) return;
    FReevaluerGlisser = avecB && lesDeux;
    if (OnDragInfos) OnDragInfos(this, ADragInfos, AState, a, b);
    return;
  }
  const bool differents = AOrigin.Y != ADestination.Y;
  ADragInfos->SetAcceptDrag(differents);
  ADragInfos->HintParDefaut();
  auto refuser = [&] {
    ADragInfos->SetLookDragAction(dlaChangerPosition);
    ADragInfos->SetAcceptDrag(false);
    ADragInfos->Hint = LoadResString(SActionImpossibleArbre);
  };
  auto dedans = [&] {
    // A drop into the node's present parent would change nothing, so it is shown as impossible.
    if (b.Numero != a.Node.NumeroPere) {
      ADragInfos->SetLookDragAction(dlaInsererDedans);
      ADragInfos->OverlayLine = dlpInside;
    } else {
      refuser();
    }
  };
  const bool versLeBas = AOrigin.Y < ADestination.Y;
  auto repositionner = [&] {
    ADragInfos->SetLookDragAction(dlaChangerPosition);
    ADragInfos->OverlayLine = versLeBas ? dlpBottom : dlpTop;
  };
  if (differents) {
    // Tested before the target's own setting: a node dropped somewhere in its own branch would cut
    // that branch off from the tree.
    if (EstAncetre(b.Numero, a.Numero)) {
      refuser();
    } else if (b.Node.ActionDrop == TypeActionDrop{adDropIn}) {
      dedans();
    } else if (lesDeux) {
      FReevaluerGlisser = true;
      const forms::TRect rect = Liste()->CellRect(ADestination.X < 0 ? 0 : ADestination.X, ADestination.Y, false);
      ADragInfos->OverlayRect = rect;
      const int yMilieu = (rect.Top + rect.Bottom) / 2;
      // The pointer of the drag's last move over the grid (the cursor's place otherwise).
      const int y = FYGlisserConnu ? FYGlisser : Liste()->ScreenToClient(forms::GetCursorPos()).Y;
      // The half of the row farther along the drag's direction means "beside", the nearer half
      // "inside". For a row from 100 to 120 reached from above, Y = 115 places the node after it
      // and Y = 105 drops it in; coming from below, the halves swap.
      if ((versLeBas && y > yMilieu) || (!versLeBas && y < yMilieu))
        repositionner();
      else
        dedans();
    } else if (b.Node.ActionDrop == TypeActionDrop{adMovePos}) {
      repositionner();
    } else {
      refuser();
    }
  }
  // The owner comes last, so its handler finds the list's decision already set and can replace it.
  if (OnDragInfos) OnDragInfos(this, ADragInfos, AState, a, b);
}

void TNVTreeviewListe::SurvolGlisser(TObject*, TObject* ASource, int X, int Y, forms::TDragState AState,
                                     bool& AAccept) {
  // The grid answers for itself once this returns; it asks the list again only when the pointer
  // changes cell, so a move within a row whose answer depends on the half is asked here.
  AAccept = false;
  auto* drag = dynamic_cast<TDragControlNorvane*>(ASource);
  if (!drag) return;
  // Kept for the half-row choice in NotifierDragInfos. Leaving the grid makes the value stale, and
  // the cursor's own position is then used.
  FYGlisser = Y;
  FYGlisserConnu = AState != forms::dsDragLeave;
  TNorvaneListe& g = *Liste();
  if (!FReevaluerGlisser || AState != forms::dsDragMove || drag->DragTarget() != &g) return;
  const TListCoord cellule = g.MouseCoord(X, Y);
  const TListCoord depot = g.CelluleDepot();
  // Only a move within the current drop cell is handled here; on a change of cell the grid asks by
  // itself, and doing both would ask twice.
  if (cellule.Y < g.FixedRows() || cellule.Y != depot.Y || cellule.X != depot.X) return;
  // The drag is put back to its neutral state before the new question, so that nothing of the
  // previous half's answer, such as its line or its action, shows through.
  drag->SetLookDragAction(drag->OnOrigin() ? dlaAucun : drag->DefaultAction());
  drag->OverlayRect = forms::TRect{};
  drag->OverlayLine = dlpNone;
  drag->SetAcceptDrag(false);
  NotifierDragInfos(drag, static_cast<int32_t>(AState), g.CelluleSourceGlisser(),
                    TListCoord{std::max(depot.X, g.FixedCols()), depot.Y});
  drag->RecreateImgDrag(&g, AState);
  g.Invalidate();
}

void TNVTreeviewListe::NotifierDropInfos(TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo,
                                         const TListCoord& AOrigin, const TListCoord& ADestination) {
  TypeNodeInfo a, b;
  if (ATargetInfo == dtiExchangePos && ADestination.Y >= 0 && ADestination.Y != AOrigin.Y &&
      LireInfosNoeudDeRangee(AOrigin.Y, a) && LireInfosNoeudDeRangee(ADestination.Y, b)) {
    // The kind follows what the drag last showed. Unless it was "inside", the direction decides:
    // from row 8 to row 3 the node goes above the target, from 3 to 8 below it.
    TypeDropKind genre = ADragInfos->LookDragAction() == dlaInsererDedans ? dkInside
                         : AOrigin.Y > ADestination.Y                      ? dkUp
                                                                           : dkBottom;
    bool accepte = true;
    if (OnDropInfos) OnDropInfos(this, ADragInfos, ATargetInfo, a, b, genre, accepte);
    if (accepte && FTableNoeuds->DeplacerNoeud(a.Numero, b.Numero, genre)) {
      // The row is read after the move, since the node and its neighbours have shifted. When the
      // node landed in a closed branch it has no row and the selection is cleared.
      const int32_t ligne = LigneDeNoeud(a.Numero);
      SelectionnerLignesSeules(std::span<const int32_t>(&ligne, ligne > 0 ? 1 : 0));
      Rafraichir();
    }
  }
  // For a drag coming from another control the list moves nothing at this point: neither accepte
  // nor genre is read afterwards, and the owner's handler does the work.
  if (ADragInfos->Control() != Liste() && OnDropInfos) {
    TypeDropKind genre = dkInside;
    bool accepte = true;
    OnDropInfos(this, ADragInfos, ATargetInfo, a, b, genre, accepte);
  }
  // Cleared whether or not the drop took place, so the next drag does not start with this one's
  // pointer or half-row mode.
  FReevaluerGlisser = false;
  FYGlisserConnu = false;
}

// ---- Tree lines

int32_t TNVTreeviewListe::AbscisseNiveau(int32_t ANiveau) {
  TypeInfoCumul c = TypeInfoCumul::CreateLevel(true, ANiveau, std::max(ANiveau + 1, NiveauMax() + 1), dcLigneCustom);
  // The line runs through the middle of the expand button: an indentation of 40 and a button of 12
  // give 46.
  return Liste()->IndentationCumul(c, true) + Liste()->TailleFlecheCumul(false) / 2;
}

void TNVTreeviewListe::EtapePeinture(TObject*, int32_t AEtape, bool&) {
  if (AEtape == 2) DessinerLignes();
}

void TNVTreeviewListe::DessinerLignes() {
  if (!FShowLines || FTableNoeuds->NombreLignes() == 0) return;
  TNorvaneListe& g = *Liste();
  forms::TCanvas* c = g.GetCanvasCourant();
  if (!c) return;
  const int fixes = g.FixedRows();
  const int w = g.TailleFlecheCumul(false);
  // Dotted on even coordinates, so that the pieces drawn row by row join.
  auto verticale = [c](int x, int y1, int y2) {
    // An odd start moves down to the next even pixel, so from 21 the dots fall on 22, 24, 26, in
    // step with those of the row above.
    for (int y = y1 + (y1 & 1); y <= y2; y += 2) c->SetPixel(x, y, forms::clGray);
  };
  auto horizontale = [c](int x1, int x2, int y) {
    for (int x = x1 + (x1 & 1); x <= x2; x += 2) c->SetPixel(x, y, forms::clGray);
  };
  // The rows shown, from the top row.
  const int premiere = std::max(g.TopRow(), fixes);
  std::vector<std::pair<int, uint32_t>> lignes;
  for (int r = premiere; r < g.RowCount(); ++r) {
    // Rows of no height are left out, and the walk stops at the first row below the visible area,
    // so the work depends on what is shown and not on the size of the tree.
    if (g.GetRowHeights(r) <= 0) continue;
    const forms::TRect rect = g.CellRect(0, r, false);
    if (rect.Top >= g.Height()) break;
    lignes.emplace_back(r, NoeudDeLigne(r - fixes + 1));
  }
  const uint32_t premierNoeud = PremierNoeud();
  // Each row draws its piece of its own level's line and of its ancestors' lines that go on below.
  for (const auto& [r, numero] : lignes) {
    TypeTreeNode n;
    if (!LireNoeud(numero, n)) continue;
    const forms::TRect rect = g.CellRect(0, r, false);
    const int milieu = (rect.Top + rect.Bottom) / 2;
    const int x = AbscisseNiveau(n.Level);
    TypeInfoCumul cumul;
    TypeInfosCell infos;
    // When the grid gives no infos for the row, a content start a little past the button is
    // assumed, which lets the connector keep its full length.
    const int debutContenu = g.LireInfosCumul(0, r, cumul, infos) ? g.GetDecalageCumul(cumul) : x + w + 4;
    horizontale(x + 2, std::min(x + w, debutContenu - 3), milieu);
    // The first node of the tree has nothing above it, so its line starts at mid-row; a last
    // brother has nothing below, so its line stops there. A node between two brothers gets the
    // full height.
    verticale(x, numero == premierNoeud ? milieu : rect.Top, FTableNoeuds->FrereSuivant(numero) != 0 ? rect.Bottom : milieu);
    std::set<uint32_t> vus{numero};
    for (uint32_t a = n.NumeroPere; a != 0 && vus.insert(a).second;) {
      TypeTreeNode ancetre;
      if (!LireNoeud(a, ancetre)) break;
      // An ancestor's line crosses this row only if that ancestor has a brother further down;
      // otherwise it already ended at the ancestor's own row.
      if (FTableNoeuds->FrereSuivant(a) != 0) verticale(AbscisseNiveau(ancetre.Level), rect.Top, rect.Bottom);
      a = ancetre.NumeroPere;
    }
  }
  // The buttons again, over the lines.
  for (const auto& [r, numero] : lignes) {
    TypeTreeNode n;
    // A node whose children are announced but not loaded has a button too, like one that holds
    // some.
    if (!LireNoeud(numero, n) || (n.NumerosFils.empty() && !n.HasChildren)) continue;
    TypeInfoCumul cumul;
    TypeInfosCell infos;
    if (!g.LireInfosCumul(0, r, cumul, infos)) continue;
    g.DessinerFlecheCumul(*c, numero, g.CellRect(0, r, false), cumul, {}, false);
  }
}
