/*
 * Draws one column of a selection list and runs the in-place edit of its cells, asking the list's
 * content for what to show at paint time. Data cells and grouping rows follow one path: default
 * options are prepared, the content adjusts them, merges and buttons change the rectangle, then a
 * shared routine picks the painter's call. The content's own drawing comes last, over the standard
 * one. Content column -1 stands for the check column and is turned aside early to the check box
 * drawing. Data rows count from 0 after the fixed rows, so title rows are negative. Grid, list or
 * content may be absent: the drawing entry points test for them, and the inner helpers rely on
 * that test.
 */
#include "selection/list/InfoColonneListeSelec.h"

#include <algorithm>

#include "controls/menus/NVPopupMenu.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawButtons.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/html/NVHTMLUtils.h"
#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"

using forms::TRect;

// AColContenu is the column's index in the content, not its place in the list, and -1 makes this
// the check column. The list is kept as a plain pointer and is not owned here.
TInfoColonneListeSelec::TInfoColonneListeSelec(TListeSelec* AListeSelec, StringView ANom, int32_t AColContenu,
                                               int32_t ALargeur, StringView ADefaultHintCelluleTitre, bool AEditable)
    : FListeSelec(AListeSelec), FColContenu(AColContenu) {
  CreateNomLargeur(ANom, ALargeur, ADefaultHintCelluleTitre);
  SetEditable(AEditable);
}

// The pseudo states share the pictures of the real ones, so the user sees no difference between
// them. AActive only chooses the greyed variant, and a state outside the cases gives no box at
// all.
TypeCocheSelec TInfoColonneListeSelec::ImageCoche(TypeEtatCoche AEtat, bool AActive) {
  switch (AEtat) {
    case cEtatDecoche:
      return AActive ? csCocheVideAvecCadre : csCocheVideInactiveAvecCadre;
    case cEtatCoche:
    case cEtatPseudoCoche:
      return AActive ? csCocheVerteAvecCadre : csCocheVerteInactiveAvecCadre;
    case cEtatMixte:
    case cEtatPseudoMixte:
      return AActive ? csCocheGriseAvecCadre : csCocheGriseInactiveAvecCadre;
  }
  return csPasDeCoche;
}

// The apostrophe is replaced after the encoding. In the other order the ampersand of the new
// entity would itself be encoded, and "l'an" would show as "l&#39;an" instead of its apostrophe.
String TInfoColonneListeSelec::TexteHtml(StringView ATexteDonnee) {
  // The apostrophe too: a content may quote its attributes either way.
  String texte = HtmlEncode(ATexteDonnee);
  RemplacerTexteHtml(texte, u"'", u"&#39;");
  return texte;
}

// Gives null as long as the column has no grid, no list or no content. A caller that gets a
// painter can therefore use the grid and the content without testing them again.
TPeintreCellules* TInfoColonneListeSelec::PeintrePret() const {
  if (!OstraStringList || !FListeSelec || !FListeSelec->Contenu()) return nullptr;
  return PeintreCellulesDe(*OstraStringList);
}

// The creation row is one of the grid's fixed rows but not a title, so it is taken off: 3 fixed
// rows with a creation row make 2 title rows. The list must be set.
int32_t TInfoColonneListeSelec::NombreLignesTitre() const {
  int32_t lignes = OstraStringList ? OstraStringList->FixedRows() : 0;
  if (FListeSelec->Options().Contains(cSelecAvecLigneNouveau)) --lignes;
  return lignes;
}

// ---- Data cells

void TInfoColonneListeSelec::LireContenuCellule(int32_t AColonne, int32_t ALigne, bool ADessiner,
                                                const TypeOptionsAffichageCellule& AOptions,
                                                TypeContenuCellule& AContenu) {
  // The picture is read first because its presence and its options decide whether the text is
  // wanted. The grid, the list and the content must have been tested by the caller.
  TContenuSelec* contenu = FListeSelec->Contenu();
  AContenu.Image = contenu->GetImageCellule(FListeSelec, AColonne, ALigne, AContenu.OptionsImage);
  // The glyph is placed as the picture would be unless the content places it itself.
  AContenu.OptionsGlyphe = AContenu.OptionsImage;
  // A cell the content declines to draw, and that has no picture, stays empty: its text, document
  // and glyph are not even asked for.
  if (!ADessiner && !AContenu.Image) return;
  const bool exportation = PeintreCellulesDe(*OstraStringList)->EstEnExport();
  // A text marked as meant for export only is left out on screen when a picture stands for it.
  // Without a picture it is read all the same, or the cell would be blank.
  if (!AContenu.OptionsImage.TextePourExportCSVUniquement || !AContenu.Image || exportation)
    AContenu.Texte = contenu->GetTexteCellule(FListeSelec, AColonne, ALigne);
  // The document needs both the cell's HTML option and the list's. When either is missing it stays
  // unset and an HTML cell is drawn from its text.
  if (AOptions.FAfficherEnHtml && FListeSelec->Options().Contains(cSelecAvecDocumentHtml))
    AContenu.Document = contenu->GetDocumentHtml(FListeSelec, AColonne, ALigne);
  AContenu.Glyphe = contenu->GetCaractereCellule(FListeSelec, AColonne, ALigne, AOptions);
  if (AContenu.Glyphe.Initialized())
    contenu->GetOptionsGlypheCellule(FListeSelec, AColonne, ALigne, AContenu.OptionsGlyphe);
}

// ARect is changed in place: merges widen or move it and buttons take their share of it, so the
// steps below must keep their order.
void TInfoColonneListeSelec::DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOstraDrawState AState) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre) return;
  // With 2 fixed rows, grid row 5 is data row 3.
  const int32_t ligne = ARow - grille->FixedRows();
  if (FColContenu == -1) {
    DessinerCaseCoche(ligne, ARect);
    return;
  }
  // Without a content the cell still gets its background, so that nothing painted earlier stays
  // visible.
  if (!contenu) {
    peintre->FillStdCell(ARect, AState);
    return;
  }
  const TypeOptionsListeSelec& optionsListe = FListeSelec->Options();
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ligne, AState.Contains(gdFixed));
  if (optionsListe.Contains(cSelecCentrer)) options.HAlign = forms::taCenter;
  // A list that does not colour its selection gets the plain look here, although the grid's state
  // still says selected.
  options.FEstSelectionne = AState.Contains(gdSelected) && !optionsListe.Contains(cSelecSansColorierSelection);
  int32_t colonne = FColContenu;
  bool dessiner = true;
  // The creation row has no data behind it, so the content is not asked for its options and no
  // merge applies: the defaults stand and the cell is drawn.
  if (!FListeSelec->EstLigneCreation(ligne)) {
    options.EstEditable = !AState.Contains(gdNotEditable) && FListeSelec->EstCelluleEditable(colonne, ligne);
    dessiner = contenu->GetOptionsAffichageCellule(FListeSelec, colonne, ligne, options);
    // Merges are applied once the content has filled the options, since they are described there.
    // The contents are read afterwards, with the column as this call leaves it.
    FListeSelec->AppliquerFusions(options, ligne, ARect, colonne, false);
  }
  TypeContenuCellule cellule;
  LireContenuCellule(colonne, ligne, dessiner, options, cellule);
  // The background goes first, then the buttons cut their width out of ARect. The text rectangle
  // is copied from ARect only after that, so the text does not run under a button placed at a
  // side.
  if (!options.FBoutonsCellule.empty()) {
    peintre->FillStdCell(ARect, options.GetState());
    DeclarerBoutonsCellule(options.FBoutonsCellule, ARect);
  }
  TRect rectTexte = ARect;
  if (dessiner || cellule.Image) {
    if (options.Indentation > 0 || options.MargeGauche > 0 || options.MargeDroite > 0) {
      int32_t indentation = 0;
      if (options.Indentation > 0) {
        // The indentation is measured as that of a grouping level, with one more level as the
        // maximum, so that indented rows line up with the grouping rows.
        const TypeInfoCumul niveau =
            TypeInfoCumul::CreateLevel(true, options.Indentation, options.Indentation + 1, dcLigne);
        indentation = grille->IndentationCumul(niveau, false);
      }
      // With ARect.Left at 100, an indentation of 12 and a left margin of 4, the text starts at
      // 116.
      rectTexte.Left = ARect.Left + indentation + options.MargeGauche;
      rectTexte.Right -= options.MargeDroite;
      // An empty content is painted over the whole cell first. The real one then covers only the
      // narrowed rectangle, and without this pass the margins would keep what was there before.
      DessinerContenuCellule(TypeContenuCellule{}, ARect, options, ACol, ARow);
    }
    // A left-aligned picture would touch the cell's edge. A thin strip is painted empty with the
    // cell's own look and the picture starts after it. The minimum keeps the strip inside a cell
    // narrower than the strip.
    if (cellule.Image && cellule.OptionsImage.HAlign == forms::taLeftJustify) {
      const int32_t bande = grille->Echelle(2);
      TRect r = rectTexte;
      r.Right = std::min(r.Right, r.Left + bande);
      DessinerContenuCellule(TypeContenuCellule{}, r, options, ACol, ARow);
      rectTexte.Left += bande;
    }
    // Room the picture takes beside the text when the column's width is worked out. It is the
    // value of the last cell painted with a picture, not the largest one met.
    if (cellule.Image) FMargeLargeurMaxCol = cellule.Image->Width() + grille->Echelle(8);
    DessinerContenuCellule(cellule, rectTexte, options, ACol, ARow);
  }
  // Called even when the standard drawing was skipped, so a content that declines it can paint the
  // whole cell itself. It gets the rectangle left after buttons, indentation and margins.
  contenu->DessinerCellule(FListeSelec, colonne, ligne, options, GetCanvas(), rectTexte);
}

// Shared by data cells, grouping rows and bottom rows. The options alone choose the painter's
// call. ACleCol and ACleRow do not place anything: they only identify the hint zones.
void TInfoColonneListeSelec::DessinerContenuCellule(const TypeContenuCellule& AContenu, const TRect& ARect,
                                                    const TypeOptionsAffichageCellule& AOptions, int32_t ACleCol,
                                                    int32_t ACleRow) {
  TNorvaneListe* grille = OstraStringList;
  TPeintreCellules& peintre = *PeintreCellulesDe(*grille);
  forms::TBrushStyle brush = AOptions.BrushStyle;
  TListOstraDrawState etat = AOptions.GetState();
  // An export cannot carry the picture here, so only the text is recorded, at the cell's top left
  // corner, and the rest of the drawing is skipped.
  if (AContenu.Image && peintre.EstEnExport()) {
    peintre.AjouterTexteExport(ARect.Left, ARect.Top, AContenu.Texte, AOptions.FontStyles, AOptions.FontColor,
                               forms::clWhite);
    return;
  }
  TRect r = ARect;
  // An HTML cell that keeps its background goes through both drawings: the standard one with a
  // single space as text, for the background, then the HTML over it.
  bool standard = !AOptions.FAfficherEnHtml || AOptions.FConserverFondCelluleHtml;
  if (standard) {
    const String texte = AOptions.FAfficherEnHtml ? String(u" ") : AContenu.Texte;
    // To keep its own font colour on a selected row, the cell is filled as selected first. The
    // selected state is then removed and the brush made clear, so the painter writes in the given
    // colour without wiping the selection's background.
    if (etat.Contains(gdSelected) && AOptions.FontColorMemeSurSelection) {
      peintre.FillStdCell(r, etat);
      brush = forms::bsClear;
      etat.Exclude(gdSelected);
    }
    // The glyph is drawn before the text and takes its width out of r. The clear brush keeps the
    // background just filled, while its colour is still set to the one the state gives.
    if (AContenu.Glyphe.Initialized()) {
      peintre.FillStdCell(r, etat);
      forms::TCanvas& canevas = *grille->GetCanvasCourant();
      canevas.Brush().Style = forms::bsClear;
      canevas.Brush().Color = peintre.CouleurFondEtat(etat);
      TRect zone = r;
      // One pixel is left free on each side so that the glyph does not cover the cell's border.
      zone.Left += 1;
      zone.Top += 1;
      zone.Right -= 1;
      zone.Bottom -= 1;
      const TRect glyphe = peintre.DrawArdelFontType(zone, AContenu.Glyphe, etat, AContenu.OptionsGlyphe.HAlign,
                                                     AContenu.OptionsGlyphe.VAlign, cCouleurNonDefinie);
      AjouterZoneHint(glyphe, AContenu.OptionsGlyphe.Hint, ACleCol, ACleRow);
      // The text gets what the glyph leaves: for a cell from 0 to 100 whose left-aligned glyph
      // ends at 17, it runs from 17 to 100. A centred glyph leaves no text, and the return skips
      // the HTML drawing as well.
      switch (AContenu.OptionsGlyphe.HAlign) {
        case forms::taLeftJustify:
          r.Left = glyphe.Right;
          break;
        case forms::taRightJustify:
          r.Right = glyphe.Left;
          break;
        default:
          // The cell shows the glyph alone.
          return;
      }
    }
    // A fixed cell has a single look, so its cell type is not consulted.
    if (AOptions.FFixedCell) {
      peintre.DrawFixedCell(r, texte, etat, AOptions.HAlign, AOptions.FontStyles, AOptions.FontColor, brush);
    } else {
      switch (AOptions.FTypeCellule) {
        case caa_Standard:
          if (AContenu.Image) {
            const TypeZonesImageTexte zones =
                peintre.DrawPicCell(r, AContenu.Image, etat, AContenu.OptionsImage.HAlign,
                                    AContenu.OptionsImage.VAlign, texte, AOptions.HAlign, AOptions.FontStyles,
                                    AOptions.FontColor, brush);
            // The painter returns where the picture really landed, which is the only area that
            // should show the picture's hint.
            AjouterZoneHint(zones.ZoneImage, AContenu.OptionsImage.Hint, ACleCol, ACleRow);
          } else {
            peintre.DrawStdCell(r, texte, etat, AOptions.HAlign, AOptions.FontStyles, AOptions.FontColor, brush,
                                AOptions.VAlign, AOptions.DecalageDroiteTexte);
          }
          break;
        case caa_Shade:
          if (AContenu.Image)
            peintre.DrawPicShadeCell(r, AContenu.Image, AContenu.OptionsImage.HAlign, AContenu.OptionsImage.VAlign,
                                     etat, texte, AOptions.HAlign, AOptions.FontStyles, 2);
          else
            peintre.DrawShadeCell(r, texte, etat, AOptions.HAlign, AOptions.FontStyles, -1);
          break;
        case caa_Total:
          if (AContenu.Image) break;
          if (AOptions.EstEditable)
            peintre.DrawEditableTotalCell(r, texte, etat, AOptions.HAlign, AOptions.FTotalStyle,
                                          AOptions.FontStyles, AOptions.FontColor);
          else
            peintre.DrawTotalCell(r, texte, etat, AOptions.HAlign, AOptions.FTotalStyle, AOptions.FontStyles,
                                  AOptions.FontColor);
          break;
        case caa_Deactivated:
          peintre.DrawDeactivatedCell(r);
          break;
        // The cell shows a swatch of the colour with a black edge, set in by a scaled margin.
        // Neither text nor picture is drawn. The cell is filled first so that the margin shows its
        // normal background.
        case caa_Couleur: {
          peintre.FillStdCell(r, etat);
          forms::TCanvas& canevas = *grille->GetCanvasCourant();
          canevas.Brush().Color = AOptions.FCouleur;
          canevas.Pen().Color = forms::clBlack;
          const int32_t marge = grille->Echelle(2);
          canevas.Rectangle(r.Left + marge, r.Top + marge, r.Right - marge, r.Bottom - marge);
          break;
        }
        // Picture and editable state give four calls. They all take the level and the greatest
        // level, from which the painter gets the look of the grouping row.
        case caa_Cumul: {
          const TypeInfoCumul& cumul = AOptions.InfosCumul;
          if (AContenu.Image) {
            if (AOptions.EstEditable)
              peintre.DrawPicEditableCumul(r, AContenu.Image, AContenu.OptionsImage.HAlign,
                                           AContenu.OptionsImage.VAlign, etat, texte, cumul.FLevel,
                                           cumul.FLevelMax, AOptions.HAlign, AOptions.FontStyles);
            else
              peintre.DrawPicCumul(r, AContenu.Image, AContenu.OptionsImage.HAlign, AContenu.OptionsImage.VAlign,
                                   etat, texte, cumul.FLevel, cumul.FLevelMax, AOptions.HAlign);
          } else if (AOptions.EstEditable) {
            peintre.DrawEditableCumul(r, texte, etat, AOptions.HAlign, cumul.FLevel, cumul.FLevelMax,
                                      AOptions.FontStyles);
          } else {
            peintre.DrawStdCumul(r, texte, etat, cumul.FLevel, cumul.FLevelMax, AOptions.HAlign,
                                 AOptions.FontStyles, forms::clBlack);
          }
          break;
        }
      }
    }
  }
  // From here on the full ARect is used, not r, which a glyph may have narrowed.
  if (!AOptions.FAfficherEnHtml) return;
  // A document prepared by the content is preferred to the raw text. The clear brush chosen above
  // for a selected cell tells the painter that the background is already in place.
  if (AContenu.Document) {
    // The list's current element is shown only in the selected cell whose document holds it.
    peintre.DrawStdHTMLCache(ARect, AContenu.Document, etat, nullptr, brush == forms::bsClear);
  } else {
    peintre.DrawStdHTML(ARect, AContenu.Texte, etat, AOptions.FConserverFondCelluleHtml);
  }
}

// The zone is looked up by column key, row key and hint, so painting the same cell again moves its
// zone. Data cells give grid coordinates as keys, while grouping rows give the display rank and
// the content row. An empty hint or an export makes no zone.
void TInfoColonneListeSelec::AjouterZoneHint(const TRect& ARect, const String& AHint, int32_t ACleCol,
                                             int32_t ACleRow) {
  if (AHint.empty() || PeintreCellulesDe(*OstraStringList)->EstEnExport()) return;
  TDrawControl* zone = FListeSelec->ZoneHint(ACleCol, ACleRow, AHint);
  if (!zone) return;
  zone->SetVisible(true);
  zone->SetBoundsRect(ARect);
}

// Places the buttons in the order given. ARect shrinks as they are placed, so each button is laid
// out in what the earlier ones left, and the caller then draws its text in the remainder.
void TInfoColonneListeSelec::DeclarerBoutonsCellule(const std::vector<TypeBoutonCellule>& ABoutons, TRect& ARect) {
  TNorvaneListe* grille = OstraStringList;
  const bool exportation = PeintreCellulesDe(*grille)->EstEnExport();
  for (const TypeBoutonCellule& bouton : ABoutons) {
    // The first three kinds are handed to the inherited title button helpers, and ARect is left as
    // it is for them. Only the last kind is placed by the code below.
    switch (bouton.GenreBouton) {
      case GB_Action:
        DeclarerBtnTitreAction(bouton.InfoChar, bouton.Hint, bouton.OnClick, bouton.Nom);
        continue;
      case GB_Parametre:
        DeclarerBtnTitreParametre(bouton.Hint, bouton.OnClick);
        continue;
      case GB_Popup:
        DeclarerBtnTitrePopup(dynamic_cast<TNVPopupMenu*>(bouton.PopupMenu), bouton.Hint, bouton.OnClick);
        continue;
      case GB_Autre:
        break;
    }
    // The name is the button's identity: a control made by an earlier paint is found again and
    // only moved. Two buttons of one grid with the same name would share one control.
    TDrawControl* controle = grille->ChercherBouton(bouton.Nom);
    // An export creates no controls, since they would appear on screen for a drawing that is not
    // shown there.
    if (!controle && !exportation) {
      RefPtr<IDrawControlManager> fabrique = grille->DrawControlManager();
      if (!fabrique) continue;
      // When several are given, the glyph wins over the three dots, and those win over the
      // picture.
      if (bouton.ArdelFont != 0)
        controle = fabrique->CreerBoutonGlyphe(bouton.Nom, bouton.ArdelFont, bouton.Hint, bouton.OnClick, 0, 0,
                                               dckInnerCells);
      else if (bouton.Btn3Pts)
        controle = fabrique->CreerBoutonTroisPoints(bouton.Nom, bouton.Hint, bouton.OnClick, 0, dckInnerCells);
      else
        controle = fabrique->CreerBoutonImage(bouton.Nom, bouton.Image5Etats, bouton.Hint, bouton.OnClick,
                                              dckInnerCells);
    }
    if (!controle) continue;
    // The hint is written only when it differs, because the control may have been made for an
    // earlier content of the cell.
    if (controle->GetHint() != bouton.Hint) controle->SetHint(bouton.Hint);
    const int32_t largeur = controle->GetActualWidth();
    const int32_t hauteur = controle->GetActualHeight();
    // A button wider than its cell is neither placed nor shown.
    if (largeur >= ARect.Width()) continue;
    // Centred in height: a button 16 high in a cell that starts at 10 and is 30 high goes to 17.
    const int32_t haut = ARect.Top + (ARect.Height() - hauteur) / 2;
    const int32_t ecart = grille->Echelle(2);
    int32_t gauche = 0;
    switch (bouton.Pos) {
      // With ARect.Left at 100, a scaled gap of 2 and a button 16 wide, the button stands at 102
      // and the text starts at 118. The right-hand case mirrors this.
      case ptpLeftPicCenterTxt:
        gauche = ARect.Left + ecart;
        ARect.Left = gauche + largeur;
        break;
      case ptpRightPicCenterTxt:
        gauche = ARect.Right - largeur - ecart;
        ARect.Right = gauche;
        break;
      // The button stands in the middle and the text keeps only the part on its left. The next
      // case keeps the part on its right.
      case ptpCenterPicLeftTxt:
        gauche = ARect.Left + (ARect.Width() - largeur) / 2;
        ARect.Right = gauche;
        break;
      case ptpCenterPicRightTxt:
        gauche = ARect.Left + (ARect.Width() - largeur) / 2;
        ARect.Left = gauche + largeur;
        break;
      // The other positions put the button at the left without cutting ARect, so the text may
      // share its place.
      default:
        gauche = ARect.Left + ecart;
        break;
    }
    controle->SetBounds(gauche, haut, largeur, hauteur);
    controle->SetVisible(true);
  }
}

// ---- Check boxes

void TInfoColonneListeSelec::DessinerCaseCoche(int32_t ALigne, const TRect& ARect) {
  // ALigne counts from the first data row, so any negative value means the general box of the
  // titles. The creation row has no box.
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre || !contenu || FListeSelec->EstLigneCreation(ALigne)) return;
  const bool titre = ALigne < 0;
  if (titre && FListeSelec->Options().Contains(cSelecSansCocheGenerale)) return;
  TRect r = ARect;
  bool celluleCumul = false;
  if (titre) {
    // The general box spans every title row: only the last one paints it.
    if (NombreLignesTitre() > 1) {
      // This gives the title row's rank counted back from the end. With 4 fixed rows, one of them
      // the creation row, there are 3 title rows: grid row 2 comes in as -2, and -2 + 4 - 3 is -1,
      // the last title row.
      const int32_t titreLigne = ALigne + grille->FixedRows() - NombreLignesTitre();
      if (titreLigne != -1) return;
      // The grid's top is 0, so the box is centred over the height of all the title rows.
      r.Top = 0;
    }
  } else {
    // The content's options of the row's first column tell whether the row is a grouping row.
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ALigne, false);
    const std::vector<int32_t>& colonnes = FListeSelec->ColonnesDefinies();
    if (!colonnes.empty()) contenu->GetOptionsAffichageCellule(FListeSelec, colonnes.front(), ALigne, options);
    celluleCumul = options.FTypeCellule == caa_Cumul;
  }
  // The cell is first painted without a box. The exits that follow then leave a clean empty cell
  // when the row has no box or when the content draws its own.
  peintre->DrawStdCoche(r, csPasDeCoche, false);
  // The content knows the general box as row -1, whichever title row is being painted.
  const int32_t ligneCoche = titre ? -1 : ALigne;
  const TypeEtatCoche etat = FListeSelec->GetEtatCocheCourant(ligneCoche);
  if (!contenu->AvecCoche(ligneCoche)) return;
  // A content that returns false has drawn the box itself, and the standard one must not cover it.
  if (!contenu->DessinerCoche(FListeSelec, ligneCoche, r, etat, GetCanvas())) return;
  // The box looks usable only if the list is active, is not read-only and the content lets this
  // row change.
  const bool active = FListeSelec->EstActive() && !FListeSelec->Options().Contains(cSelecLectureSeule) &&
                      contenu->EstCocheModifiable(ligneCoche);
  const TypeCocheSelec image = ImageCoche(etat, active);
  if (titre) {
    TPeintreTitres(*peintre).DrawStdCocheTitle(r, image);
  } else {
    // The small box is for ordinary rows. One sign of grouping is enough for the full size: the
    // cell type, the content's own answer for the row, or its choice of the grouping style.
    const bool petite = !celluleCumul && !contenu->EstLigneCumul(FListeSelec, ALigne) &&
                        !contenu->EstCocheStyleCumul(ALigne);
    peintre->DrawStdCoche(r, image, petite);
  }
}

// ---- Grouping rows

void TInfoColonneListeSelec::DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect,
                                                       const TRect& ALineRect, TListOstraDrawState AState,
                                                       const TypeInfoCumul& AInfosCumul) {
  // Grouping rows come with the content's number for them, not with a grid row. NumeroEnLigne
  // turns it into a content row, and ligne keeps -1 if it is not filled.
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  if (!grille || !contenu || !PeintreCellulesDe(*grille)) return;
  int32_t ligne = -1;
  contenu->NumeroEnLigne(ANumero, ligne);
  if (FColContenu == -1) {
    DessinerCaseCoche(ligne, ACellRect);
    return;
  }
  const TypeOptionsListeSelec& optionsListe = FListeSelec->Options();
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ligne, AState.Contains(gdFixed));
  // Level 0 borrows the colours of level 1.
  if (AInfosCumul.AvecCouleurs) options.InitCumul(AInfosCumul.FLevel == 0 ? 1 : AInfosCumul.FLevel, false);
  if (optionsListe.Contains(cSelecCentrer)) options.HAlign = forms::taCenter;
  options.FEstSelectionne = AState.Contains(gdSelected) && !optionsListe.Contains(cSelecSansColorierSelection);
  options.InfosCumul = AInfosCumul;
  // Set before the content is asked, so that the content can still refuse the merge of the whole
  // row.
  if (options.InfosCumul.DessinCumul == dcLigneCustom) options.FusionLigneEntiere = true;
  int32_t colonne = FColContenu;
  options.EstEditable = !AState.Contains(gdNotEditable) && FListeSelec->EstCelluleEditable(colonne, ligne);
  const bool dessiner = contenu->GetOptionsAffichageCellule(FListeSelec, colonne, ligne, options);
  TRect rect = ACellRect;
  FListeSelec->AppliquerFusions(options, ligne, rect, colonne, false);
  // The text starts at the row's left when this cell opens the row's text.
  const std::vector<int32_t>& affichees = FListeSelec->GetColonnesAffichees();
  // An empty display gives -1, which no content column can equal at this point, as the check
  // column has already left.
  const int32_t premiere = affichees.empty() ? -1 : affichees.front();
  const int32_t rang = FListeSelec->RangAffichage(FColContenu);
  const auto fusionne = [&options](int32_t c) {
    return std::find(options.ColsContenuAFusionner.begin(), options.ColsContenuAFusionner.end(), c) !=
           options.ColsContenuAFusionner.end();
  };
  // The text starts at the row's left edge in four cases: this column and the first shown one are
  // merged together, the whole row is merged, no column is named and this is the first one, or
  // this column's rank is the one named. Otherwise the text stays within its own cell.
  if ((fusionne(FColContenu) && fusionne(premiere)) || options.FusionLigneEntiere ||
      (options.InfosCumul.CustomColIndex == -1 && FColContenu == premiere) ||
      options.InfosCumul.CustomColIndex == rang)
    rect.Left = ALineRect.Left;
  rect.Right -= options.MargeDroite;
  TypeContenuCellule cellule;
  LireContenuCellule(colonne, ligne, dessiner, options, cellule);
  if (!options.FBoutonsCellule.empty()) {
    PeintreCellulesDe(*grille)->FillStdCell(rect, options.GetState());
    DeclarerBoutonsCellule(options.FBoutonsCellule, rect);
  }
  if (dessiner || cellule.Image) {
    if (cellule.Image) FMargeLargeurMaxCol = cellule.Image->Width() + grille->Echelle(8);
    // The rank and the content row serve as hint keys, since no grid coordinates are given to this
    // method.
    DessinerContenuCellule(cellule, rect, options, rang, ligne);
  }
  contenu->DessinerCellule(FListeSelec, colonne, ligne, options, GetCanvas(), rect);
}

// Prepares a grouping row before it is drawn: the content's options are copied back into
// AInfosCumul, and ASpecialiserCell receives a ready-made cell when plain text is not enough. The
// result is true on every path, even when nothing could be filled.
bool TInfoColonneListeSelec::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul,
                                                 TypeInfosCell& ASpecialiserCell) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  if (!grille || !contenu) return true;
  int32_t ligne = -1;
  contenu->NumeroEnLigne(ANumero, ligne);
  const TypeOptionsListeSelec& optionsListe = FListeSelec->Options();
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ligne, false);
  if (AInfosCumul.FLevel > 0) options.InitCumul(AInfosCumul.FLevel, false);
  // Put in after InitCumul so that the values received are the ones the content sees and may
  // change.
  options.InfosCumul = AInfosCumul;
  options.SpecialiserCell = ASpecialiserCell;
  if (optionsListe.Contains(cSelecCentrer)) options.HAlign = forms::taCenter;
  // Both plain kinds become their custom counterparts and the text is sent to column 1, since
  // column 0 holds the box. AInfosCumul is updated at once because the check column leaves just
  // below.
  if (optionsListe.Contains(cSelecAvecCheck)) {
    // The check column keeps its own cell: the row's text starts after it.
    if (options.InfosCumul.DessinCumul == dcLigne) options.InfosCumul.DessinCumul = dcLigneCustom;
    if (options.InfosCumul.DessinCumul == dcCellule) options.InfosCumul.DessinCumul = dcCustom;
    options.InfosCumul.CustomColIndex = 1;
    AInfosCumul = options.InfosCumul;
  }
  if (FColContenu == -1) {
    AInfosCumul.OptionsCumul.Include(ocEditable);
    return true;
  }
  options.EstEditable = FListeSelec->EstCelluleEditable(FColContenu, ligne);
  contenu->GetOptionsAffichageCellule(FListeSelec, FColContenu, ligne, options);
  // The content may name another article for the row. Zero means it did not, and the row's own
  // number is used.
  if (options.InfosCumul.NumeroArticle == 0) options.InfosCumul.NumeroArticle = ANumero;
  AInfosCumul = options.InfosCumul;
  if (options.EstEditable) AInfosCumul.OptionsCumul.Include(ocEditable);
  // A row drawn in one piece is only possible if the content merges it entirely. Otherwise it
  // becomes custom, so that its columns can show their own cells.
  if (AInfosCumul.DessinCumul == dcLigne && !options.FusionLigneEntiere) AInfosCumul.DessinCumul = dcLigneCustom;
  ASpecialiserCell = options.SpecialiserCell;
  TypeContenuCellule cellule;
  cellule.Texte = contenu->GetTexteCellule(FListeSelec, FColContenu, ligne);
  if (options.FAfficherEnHtml && optionsListe.Contains(cSelecAvecDocumentHtml))
    cellule.Document = contenu->GetDocumentHtml(FListeSelec, FColContenu, ligne);
  cellule.Glyphe = contenu->GetCaractereCellule(FListeSelec, FColContenu, ligne, options);
  if (cellule.Glyphe.Initialized())
    contenu->GetOptionsGlypheCellule(FListeSelec, FColContenu, ligne, cellule.OptionsGlyphe);
  // The custom kinds stop here, as their contents are read again when DessinerCumulPersonnalise
  // draws them.
  if (AInfosCumul.DessinCumul == dcLigneCustom || AInfosCumul.DessinCumul == dcCustom) return true;
  AInfosCumul.Texte = cellule.Texte;
  bool specialisee = true;
  // The first match wins: a glyph, then HTML that does not keep its background, then a text that
  // is not left-aligned and has no right margin. Anything else keeps the special cell as the
  // content left it, and its font style is not touched.
  if (cellule.Glyphe.Initialized())
    ASpecialiserCell = TypeInfosCell::CreateArdelFontInfos(cellule.Glyphe, cellule.OptionsGlyphe.HAlign,
                                                           forms::taVerticalCenter, cellule.Texte, options.HAlign);
  else if (options.FAfficherEnHtml && !options.FConserverFondCelluleHtml)
    ASpecialiserCell = optionsListe.Contains(cSelecAvecDocumentHtml) ? TypeInfosCell::CreateHtmlCache(cellule.Document)
                                                                     : TypeInfosCell::CreateHtmlStd(cellule.Texte);
  else if (options.HAlign != forms::taLeftJustify && options.MargeDroite == 0)
    ASpecialiserCell = TypeInfosCell::CreateStd(cellule.Texte, options.HAlign, u"");
  else
    specialisee = false;
  if (specialisee) ASpecialiserCell.SetFontStyle(options.FontStyles);
  return true;
}

// ---- Overlay, titles, creation row

void TInfoColonneListeSelec::DessinerCelluleOverlay(int32_t /*ACol*/, int32_t ARow, const TRect& ARect,
                                                    forms::TCanvas* ACanvasOverlay, bool ASurLigneCreation,
                                                    bool& ARefresh) {
  // The content receives the row counted from the first data row, together with the flag for the
  // creation row, as that row has no data index of its own.
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  if (!contenu || !OstraStringList) return;
  contenu->DessinerOverlay(FListeSelec, FColContenu, ARow - OstraStringList->FixedRows(), ARect, ACanvasOverlay,
                           ASurLigneCreation, ARefresh);
}

void TInfoColonneListeSelec::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect,
                                                  TListOstraDrawState AState) {
  TPeintreCellules* peintre = PeintrePret();
  if (!peintre) return;
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (FColContenu == -1) return DessinerCaseCoche(ARow - grille->FixedRows(), ARect);
  // Title rows count back from the data: with 3 of them, grid row 0 is -3 and grid row 2 is -1.
  // The creation row is not in the count.
  const TypeLigneTitre titre = ARow - NombreLignesTitre();
  TypeOptionsAffichageTitre options = TypeOptionsAffichageTitre::Create();
  TypeOptionsAffichageImageTitre optionsImage;
  // These defaults are set before the call so that a content that only returns a picture gets it
  // centred and always shown.
  optionsImage.PositionImage = ptpCenterPicRightTxt;
  optionsImage.ImageSeulementSiTexteTropLong = false;
  forms::TGraphic* image = contenu->GetImageTitre(FListeSelec, FColContenu, titre, optionsImage);
  // A picture is enough to draw the title even when the content declines its options. With
  // neither, only the list's own title drawing at the end takes place.
  if (contenu->GetOptionsAffichageTitre(FListeSelec, titre, FColContenu, options) || image) {
    const String long_ = contenu->GetTitreColonne(FListeSelec, FColContenu, titre);
    const String court = contenu->GetLibelleCourtColonne(FListeSelec, FColContenu, titre);
    const TypeInfoChar glyphe = contenu->GetCaractereTitre(FListeSelec, FColContenu, titre);
    if (options.FCelluleFusionnee) {
      const TRect fusion =
          FListeSelec->RectTitreFusionne(options.FColsContenuFusion, options.FTopRowFusion, options.FBottomRowFusion);
      // The merged area replaces the cell only if it covers the cell's full width, so a column
      // outside the merge keeps its own rectangle.
      if (!fusion.IsEmpty() && ARect.Left >= fusion.Left && ARect.Right <= fusion.Right) ARect = fusion;
    }
    TPeintreTitres titres(*peintre);
    // An empty title is painted first as a background. The buttons then take their place, and the
    // title is laid out in what they leave.
    if (!options.FBoutonsCellule.empty()) {
      titres.DrawTitleExt(ARect, u"", cCouleurNonDefinie, forms::taCenter, forms::taVerticalCenter);
      DeclarerBoutonsCellule(options.FBoutonsCellule, ARect);
    }
    forms::TCanvas& canevas = *grille->GetCanvasCourant();
    const int32_t largeurTexte = canevas.TextWidth(long_);
    // This picture only stands in for a title that does not fit. With a cell 120 wide, a picture
    // of 16 and a text of 90, the 104 left are enough and the picture is dropped.
    if (image && optionsImage.ImageSeulementSiTexteTropLong && ARect.Width() - image->Width() >= largeurTexte)
      image = nullptr;
    // The order is a priority: glyph, picture, check box, then plain text.
    if (glyphe.Initialized()) {
      titres.DrawArdelFontTitle(ARect, glyphe, optionsImage.PositionImage, long_, court);
    } else if (image) {
      // When the long title does not fit beside the picture, the short one is given in its place.
      const bool tropLong = ARect.Width() - image->Width() < largeurTexte;
      titres.DrawPicTitle(ARect, image, optionsImage.PositionImage, tropLong ? court : long_, court);
    } else if (options.FAfficherCoche) {
      titres.DrawStdCocheTitle(ARect, options.FEtatCocheSelec);
    } else {
      // The base class draws from these two fields, so they must be filled just before the call.
      TitreLong = long_;
      TitreCourt = court;
      TAbstractInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    }
  }
  FListeSelec->DessinerTitre(titre, FColContenu, GetCanvas(), ARect);
}

// The content is asked for row -1, the row that stands for the one being created. The cell has a
// fixed plain look and takes no display options.
void TInfoColonneListeSelec::DessinerCelluleCreation(int32_t /*ACol*/, int32_t ARow, TRect& ARect,
                                                     TListOstraDrawState /*AState*/) {
  TPeintreCellules* peintre = PeintrePret();
  if (!peintre) return;
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (FColContenu == -1) return DessinerCaseCoche(ARow - grille->FixedRows(), ARect);
  peintre->DrawStdCell(ARect, contenu->GetTexteCellule(FListeSelec, FColContenu, -1), TListOstraDrawState{},
                       forms::taLeftJustify, {}, forms::clBlack, forms::bsSolid, forms::taVerticalCenter, -1);
}

// ---- Fixed bottom rows

void TInfoColonneListeSelec::DessinerCelluleLigneBas(int32_t AColonne, int32_t ARow, const TRect& ARect,
                                                     TypeOptionsAffichageCellule& AOptions) {
  // The two callers have already tested the grid, the list, the content and the painter, and they
  // set the default options. ARow counts bottom rows and is passed on as it is.
  TContenuSelec* contenu = FListeSelec->Contenu();
  TypeContenuCellule cellule;
  cellule.Image = contenu->GetImageTotal(FListeSelec, AColonne, ARow, cellule.OptionsImage);
  // The text comes before the merges and the drawing because this call takes the options that both
  // of them read.
  cellule.Texte = contenu->GetTexteTotal(FListeSelec, AColonne, ARow, AOptions);
  TRect rect = ARect;
  int32_t colonne = AColonne;
  FListeSelec->AppliquerFusions(AOptions, ARow, rect, colonne, true);
  // The panel paints its bottom rows through the grid's export canvas, where the painters write text
  // only: a total cell gets its own background first, or its light text would sit on the panel's.
  TNorvaneListe& grille = *OstraStringList;
  TPeintreCellules& peintre = *PeintreCellulesDe(grille);
  // The fill is needed only when the painter is in export mode but the canvas is not a recording
  // one, that is, when the panel is really painting on screen.
  if (AOptions.FTypeCellule == caa_Total && !cellule.Image && peintre.EstEnExport() &&
      !dynamic_cast<ICanevasEnregistrement*>(grille.GetCanvasCourant())) {
    forms::TColor fond = 0, texte = 0;
    peintre.CouleursTotal(AOptions.GetState(), AOptions.FTotalStyle, fond, texte);
    forms::TCanvas& canevas = *grille.GetCanvasCourant();
    // The brush style is put back because the painters that follow use the same canvas.
    const forms::TBrushStyle style = canevas.Brush().Style;
    canevas.Brush().Style = forms::bsSolid;
    canevas.Brush().Color = fond;
    canevas.FillRect(rect);
    canevas.Brush().Style = style;
  }
  DessinerContenuCellule(cellule, rect, AOptions, colonne, ARow);
  // The content gets the column it was asked about, not the one the merges may have left.
  contenu->DessinerTotal(FListeSelec, AColonne, ARow, AOptions, GetCanvas(), rect);
}

void TInfoColonneListeSelec::DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const TRect& ACellRect,
                                                    TListOstraDrawState /*AState*/) {
  TNorvaneListe* grille = OstraStringList;
  if (!grille || !FListeSelec || !FListeSelec->Contenu() || !PeintreCellulesDe(*grille)) return;
  // ACol counts from the column where the bottom rows begin: if they begin at list column 2, ACol
  // 1 is list column 3.
  const int32_t colonne = FListeSelec->ColonneContenuDeColonneListe(ACol + FListeSelec->ColonneDebutLignesBas());
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ARow, false);
  // The dark total look is the default and is set first, so that the content can change it.
  options.InitTotal(tsDarkTotal);
  DessinerCelluleLigneBas(colonne, ARow, ACellRect, options);
}

void TInfoColonneListeSelec::DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ATitleRect,
                                                         TListOstraDrawState /*AState*/) {
  TNorvaneListe* grille = OstraStringList;
  if (!grille || !FListeSelec || !FListeSelec->Contenu() || !PeintreCellulesDe(*grille)) return;
  const bool avecCoche = FListeSelec->Options().Contains(cSelecAvecCheck);
  const int32_t debut = FListeSelec->ColonneDebutLignesBas();
  // This only serves to find the area under the check column, which gives -1. With a check column,
  // a start of 1 and ACol 0, it is 1 + 0 - 1, then one less, so -1. Without a check column -1
  // means there is nothing to paint.
  int32_t position = debut + ACol - (avecCoche ? 1 : 0);
  if (ACol == 0) --position;
  if (position == -1) {
    if (!avecCoche) return;
    // Under the check column: the control's background and the column's border line.
    forms::TCanvas& canevas = *grille->GetCanvasCourant();
    const forms::TColor couleurPinceau = canevas.Pen().Color;
    const forms::TBrushStyle style = canevas.Brush().Style;
    canevas.Brush().Style = forms::bsSolid;
    canevas.Brush().Color = CouleurFondControle();
    // The fill goes one pixel past the left, top and bottom edges to cover the lines around the
    // cell.
    canevas.FillRect(TRect{ATitleRect.Left - 1, ATitleRect.Top - 1, ATitleRect.Right, ATitleRect.Bottom + 1});
    const int32_t x = ATitleRect.Left + grille->GetColWidths(0) + 1;
    canevas.Pen().Color = CouleurBordure();
    canevas.MoveTo(x, ATitleRect.Top);
    canevas.LineTo(x, ATitleRect.Bottom);
    // The pen colour and the brush style are restored for whatever the grid paints next on this
    // canvas.
    canevas.Pen().Color = couleurPinceau;
    canevas.Brush().Style = style;
    return;
  }
  // The title takes its text from the column just before the one where the bottom rows begin,
  // whatever ACol is.
  const int32_t colonne = FListeSelec->ColonneContenuDeColonneListe(debut - 1);
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ARow, false);
  options.HAlign = forms::taRightJustify;
  DessinerCelluleLigneBas(colonne, ARow, ATitleRect, options);
}

// The content is told its own column index, so the grid's ACol is not needed.
void TInfoColonneListeSelec::DoubleClickFixedBottomRow(int32_t /*ACol*/, int32_t ARow) {
  if (FListeSelec && FListeSelec->Contenu()) FListeSelec->Contenu()->SurDoubleClicTotal(FListeSelec, FColContenu, ARow);
}

// Without a list or a content the hint is empty.
String TInfoColonneListeSelec::HintFixedBottomRow(int32_t ARow) {
  if (!FListeSelec || !FListeSelec->Contenu()) return String();
  return FListeSelec->Contenu()->GetHintTotal(FListeSelec, FColContenu, ARow);
}

// ---- In-place edit

void TInfoColonneListeSelec::AppliquerProcedureEdition(int32_t /*ACol*/, int32_t ARow,
                                                       TypeToucheDeValidation& AToucheFinale,
                                                       bool& AContinuerEdition) {
  // Both results are set before any exit, so a column without grid, list or content ends the edit
  // cleanly.
  AToucheFinale = tvAucune;
  AContinuerEdition = false;
  TNorvaneListe* grille = OstraStringList;
  if (!grille || !FListeSelec || !FListeSelec->Contenu()) return;
  // Sets the final key when the method ends, whichever branch was taken. It holds references, so
  // it sees the last value of AContinuerEdition: an edit that goes on is reported as ended by the
  // Return key.
  struct Fin {
    TypeToucheDeValidation& touche;
    bool& continuer;
    ~Fin() {
      if (continuer) touche = tvRetour;
    }
  } fin{AToucheFinale, AContinuerEdition};
  int32_t ligne = ARow - grille->FixedRows();
  if (FListeSelec->EstLigneCreation(ligne)) {
    const bool accepte = FListeSelec->EditerCelluleCreation(FColContenu);
    // After an accepted value the edit goes on to the next column. On the last column of the
    // creation row it stops, unless the list is set to chain creations.
    AContinuerEdition = accepte && (FListeSelec->Options().Contains(cSelecItererCreation) ||
                                    FListeSelec->DerniereColonneLigneCreation() != FColContenu);
  } else {
    bool encore = true;
    // EditerCellule may send back another row. From row 4: 5 ends the loop and lets the edit go on
    // if the result is 1, 4 ends it, 7 moves the choice to row 7 and edits there, and 2 edits row
    // 4 again.
    while (encore) {
      const int32_t memorisee = ligne;
      int32_t retournee = ligne;
      const int32_t resultat = FListeSelec->EditerCellule(FColContenu, retournee);
      AContinuerEdition = resultat == 1 && retournee == memorisee + 1;
      if (retournee > memorisee + 1) {
        // The list's chosen rows (selected, or checked in a list without a cursor) become that row.
        if (FListeSelec->AvecCurseurSelection())
          FListeSelec->SetLignesSelectionnees({retournee});
        else
          FListeSelec->SetLignesCochees({retournee});
        // The owner is told and the list redrawn before the next turn, so the cell is edited in
        // the row now shown as chosen.
        FListeSelec->SignalerSelection();
        FListeSelec->Actualiser(true);
      }
      encore = retournee > memorisee + 1 || retournee < memorisee;
      // A row further up is not followed: the edit stays on the row it had.
      ligne = retournee < memorisee ? memorisee : retournee;
    }
    // Done once, after the loop, for the row where the edit ended, as the new value may need
    // another height.
    FListeSelec->AdapterHauteurLigne(ligne);
  }
  // Sent for both branches, even when the value was refused or the row did not change.
  FListeSelec->SignalerSelection();
}
