// The grid's rows as delimited text: the title lines, then the data rows
// (all, the selected ones or those of one grouping level), each cell taken
// from its column's information or read back by painting it into a
// recording canvas; the copy to the clipboard with its toast.
#include <algorithm>
#include <map>

#include "grid/core/EnregistrementGrille.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "platform/core/ResString.h"
#include "platform/forms/controls/Clipboard.h"
#include "platform/forms/core/Screen.h"

using forms::TRect;

// Turns grid rows into delimited lines and, on request, puts them on the clipboard. ExporterCSV
// drives the work: it opens a recording canvas, writes the title lines, chooses the rows, then
// walks them while the parent moves its data cursor. A cell's text comes from the owner, a cumul,
// the column's information or, failing these, from TexteCelluleDessinee, which paints the cell
// into the canvas. JoindreCellulesCSV then quotes and joins each line. FEnregistrementCourant
// shares the canvas during the walk, and FLignesCSVSeules makes the lines come back instead of
// reaching the clipboard.
NV_RESOURCESTRING(SSelectionCopiee, u"La sélection a été copiée dans le presse-papiers");
NV_RESOURCESTRING(SListeCopiee, u"La liste a été copiée dans le presse-papiers");
NV_RESOURCESTRING(SLignesCopiees, u"Les lignes ont été copiées dans le presse-papiers");

namespace {

// What the owner's OnIndexationLigne may answer.
constexpr int32_t kIdxAjouter = 0;
// The owner's text stands in for this cell and the walk goes on with the next column.
constexpr int32_t kIdxRemplacerCellule = 1;
// The owner's text ends the line: the remaining columns are not read.
constexpr int32_t kIdxRemplacerLigne = 2;

// A spreadsheet runs a pasted cell that starts with one of these as a formula: the copy keeps it a text.
bool CommeFormuleCopie(const String& cellule) {
  // Tested first because the next line reads the first character.
  if (cellule.empty()) return false;
  const char16_t c = cellule[0];
  return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

}  // namespace

// Joins cells with the delimiter, quoting those that hold it, a quote, a space or a control
// character. With a semicolon, the cells a, b;c and d"e give a;"b;c";"d""e".
String TNorvaneListe::JoindreCellulesCSV(const std::vector<String>& ACellules, char16_t ADelimiteur) {
  // A line made of one empty cell would otherwise be an empty line, which a reader could take for
  // no record at all.
  if (ACellules.size() == 1 && ACellules[0].empty()) return u"\"\"";
  String ligne;
  for (size_t i = 0; i < ACellules.size(); ++i) {
    if (i > 0) ligne += ADelimiteur;
    const String& cellule = ACellules[i];
    const bool entreGuillemets = std::any_of(cellule.begin(), cellule.end(), [&](char16_t c) {
      return c <= 32 || c == u'"' || c == ADelimiteur;
    });
    if (!entreGuillemets) {
      ligne += cellule;
      continue;
    }
    ligne += u'"';
    for (char16_t c : cellule) {
      // A quote inside a quoted cell is doubled, so that it does not close the cell.
      if (c == u'"') ligne += u'"';
      ligne += c;
    }
    ligne += u'"';
  }
  return ligne;
}

// Paints one cell into a recording canvas and returns the text that was drawn. An empty result
// means nothing was recorded, or no canvas was available.
String TNorvaneListe::TexteCelluleDessinee(int ACol, int ARow) {
  ICanevasEnregistrement* enregistrement = nullptr;
  String texte;
  // The walk's canvas is the current export canvas; a cell read alone gets its own.
  std::unique_ptr<TEnregistrementGrille> propre;
  if (!FCanvasExport) {
    propre = std::make_unique<TEnregistrementGrille>(*this, TModeEnregistrement::meCSV);
    enregistrement = propre->canevas.get();
  } else {
    enregistrement = FEnregistrementCourant;
  }
  if (!enregistrement) return texte;
  TListDrawInfo info;
  // The layout is computed for a huge extent instead of the window's size, as the copied cell may
  // lie outside the visible part.
  CalcDrawInfoXY(info, 0x3FFFFFFF, 0x3FFFFFFF);
  TRect r{0, 0, GetColWidths(ACol), GetRowHeights(ARow)};
  enregistrement->PreparerCellule(r);
  DrawCell(info, ACol, ARow, r, TListOstraDrawState{});
  texte = enregistrement->TexteEnregistre();
  // A cell that drew only an image is described by its hint: the column's default title hint in
  // the fixed rows, the parent's hint for a data row, which takes column and row from 1.
  if (texte.empty() && enregistrement->ImageEnregistree()) {
    if (ARow < FFixedRows) {
      if (TAbstractInfoColonneBase* colonne = GetColonne(ACol)) texte = colonne->DefaultHintCelluleTitre();
    } else if (FParente) {
      TAbstractInfoColonneBase* colonne = GetColonne(ACol);
      FParente->AccederHint(ACol + 1, ARow - FFixedRows + 1, colonne ? colonne->Nom : String(), texte);
    }
  }
  return texte;
}

// Gets the plain text of HTML content by letting the cell painter draw it into the walk's canvas.
// It works only while ExporterCSV has set FEnregistrementCourant, and returns an empty text
// otherwise.
String TNorvaneListe::TexteHtmlRendu(const TypeInfosCell& AInfos) {
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre || !FEnregistrementCourant) return String();
  TypeInfosCell infos = AInfos;
  // The area is the whole grid and not the cell, so the text has more room than a narrow column
  // would give it.
  const TRect r{0, 0, Width(), Height()};
  FEnregistrementCourant->PreparerCellule(r);
  peintre->DessinerInfosCell(r, infos);
  return FEnregistrementCourant->TexteEnregistre();
}

void TNorvaneListe::CopierTexteDansPressePapiers(const String& ATexte, const String& AMessage) {
  // With nothing to copy, the clipboard keeps its content and no message appears.
  if (ATexte.empty()) return;
  forms::Clipboard()->SetAsText(ATexte);
  AfficherToastListe(AMessage);
}

void TNorvaneListe::AfficherToastListe(const String& AMessage) {
  if (FParente) FParente->AfficherToast(AMessage);
  DefinirTimer(kTimerToastCopie, 2500);
}

void TNorvaneListe::MasquerToastListe() {
  // When the parent reports that it hid no toast, the timer, the window and the focus are left
  // alone.
  if (!FParente || !FParente->MasquerToast()) return;
  // During destruction the toast is still hidden, but the window must not be restored or focused
  // any more.
  if (FDestruction) return;
  ArreterTimer(kTimerToastCopie);
  RestaurerFenetre();
  if (Visible() && Enabled() && !Focused() && CanFocus()) SetFocus();
}

std::vector<String> TNorvaneListe::ExporterCSV(char16_t ADelimiteur, int32_t ANiveau, bool ASelectionSeule,
                                               bool AVersPressePapiers) {
  std::vector<String> lignes;
  // If the display list and the grid's column count disagree, column indexes are not reliable, so
  // no line is produced.
  if (NombreColonnesAffichage() != FColCount) return lignes;
  // Declared outside the block below because the clipboard message still needs it after the canvas
  // and the cursor guard are gone.
  bool selection = false;
  {
  // The hourglass while the rows are walked, the cursor before it back whatever happens.
  struct SablierCopie {
    forms::TCursor avant = forms::Screen()->Cursor();
    SablierCopie() { forms::Screen()->SetCursor(forms::crHourGlass); }
    ~SablierCopie() { forms::Screen()->SetCursor(avant); }
  } sablier;
  TEnregistrementGrille enregistrement(*this, TModeEnregistrement::meCSV);
  if (!enregistrement.canevas) return lignes;
  FEnregistrementCourant = enregistrement.canevas.get();
  // Declared after the canvas, so it is destroyed first: the shared pointer is cleared before the
  // canvas it points to is freed, also when an exception leaves the walk.
  struct FinCourant {
    TNorvaneListe* grille;
    ~FinCourant() { grille->FEnregistrementCourant = nullptr; }
  } finCourant{this};
  IInterfaceurListe* interfaceur = FParente ? FParente->InterfaceurListe() : nullptr;
  // True only with a parent, since the interface comes from it; the row loop relies on this when
  // it calls FParente without a test.
  const bool parArticle = interfaceur && interfaceur->GetOrdreCourant();
  // Only copies to the clipboard reach a spreadsheet.
  auto ajouterCellule = [&](std::vector<String>& ligne, String cellule) {
    // The apostrophe comes before the quoting, so -5 is copied as '-5. Lines meant for other uses
    // keep the cell unchanged.
    if (AVersPressePapiers && CommeFormuleCopie(cellule)) cellule.insert(cellule.begin(), u'\'');
    ligne.push_back(std::move(cellule));
  };

  // Title lines: the creation row is never copied.
  const int lignesTitre = FFixedRows - (FOstraOptions.Contains(AvecCreation) ? 1 : 0);
  for (int r = 0; r < lignesTitre; ++r) {
    std::vector<String> ligne;
    for (int c = 0; c < FColCount; ++c) {
      TAbstractInfoColonneBase* colonne = GetColonne(c);
      const TGroupeColonne* groupe = nullptr;
      if (colonne)
        for (const TGroupeColonne& g : FGroupes)
          if (g.Row == r && g.NomsColonnes.Contains(colonne->Nom)) {
            groupe = &g;
            break;
          }
      if (groupe) {
        ajouterCellule(ligne, !groupe->Titre.empty() ? groupe->Titre : TexteCelluleDessinee(c, r));
        // The title stands over the first column of the group and the adjoining ones get empty
        // cells, which keeps later titles above their data. A group over three columns writes its
        // title and two blanks.
        while (c + 1 < FColCount && GetColonne(c + 1) && groupe->NomsColonnes.Contains(GetColonne(c + 1)->Nom)) {
          ligne.emplace_back();
          ++c;
        }
      } else if (colonne && !colonne->TitreLong.empty()) {
        ajouterCellule(ligne, colonne->TitreLong);
      } else if (colonne && !colonne->TitreCourt.empty()) {
        ajouterCellule(ligne, colonne->TitreCourt);
      } else {
        ajouterCellule(ligne, TexteCelluleDessinee(c, r));
      }
    }
    lignes.push_back(JoindreCellulesCSV(ligne, ADelimiteur));
  }

  // Ranges, and the rows (with their selected columns) of a copy of the selection.
  int colDebut = 0, colFin = FColCount - 1, ligneDebut = FFixedRows, ligneFin = FRowCount - 1;
  bool modeCellules = false;
  std::map<int, std::vector<int>> carte;
  if (ASelectionSeule) {
    if (FOptions.Contains(goCellSelect)) {
      if (!FCellsSelection.empty()) {
        // Starting from impossible bounds, the loop shrinks them to the box around the cells:
        // cells (2,5) and (4,7) give columns 2 to 4 and rows 5 to 7.
        colDebut = ligneDebut = 0x7FFFFFFF;
        colFin = ligneFin = -1;
        for (const TListCoord& c : FCellsSelection) {
          colDebut = std::min(colDebut, c.X);
          colFin = std::max(colFin, c.X);
          ligneDebut = std::min(ligneDebut, c.Y);
          ligneFin = std::max(ligneFin, c.Y);
          carte[c.Y].push_back(c.X);
        }
        modeCellules = true;
      }
    } else if (!FEnsembleSelection.IsEmpty()) {
      ligneDebut = 0x7FFFFFFF;
      ligneFin = -1;
      for (uint32_t n : FEnsembleSelection) {
        // Selected rows are numbered from 1 after the fixed ones: with 2 fixed rows, number 1 is
        // grid row 2.
        const int ligne = static_cast<int>(n) + FFixedRows - 1;
        // The lookup alone creates the entry. Its empty column list is not consulted in row mode;
        // the key is what marks the row as selected.
        carte[ligne];
        ligneDebut = std::min(ligneDebut, ligne);
        ligneFin = std::max(ligneFin, ligne);
      }
    }
  }
  // A copy of the selection with nothing selected falls back on the whole list, and the message
  // below follows this value, not the request.
  selection = !carte.empty();
  if (!selection) {
    colDebut = 0;
    colFin = FColCount - 1;
    ligneDebut = FFixedRows;
    ligneFin = FRowCount - 1;
  }

  // The parent's position is saved before the walk moves it, and finCurseur restores it on the way
  // out, exceptions included.
  if (FParente) {
    FParente->SurSauverPointeurs();
    FParente->SurAccederAuPremier(TListCoord{0, ligneDebut});
  }
  struct FinCurseur {
    IListeParente* parente;
    ~FinCurseur() {
      if (parente) parente->SurRestaurerPointeurs();
    }
  } finCurseur{FParente};

  bool premiere = true;
  for (int r = ligneDebut; r <= ligneFin; ++r) {
    // Rows of zero height are not shown, so they are not copied.
    if (GetRowHeights(r) == 0) continue;
    const auto dansCarte = carte.find(r);
    if (selection && dansCarte == carte.end()) continue;
    if (ANiveau >= 0 && !FInfosCellColonne.empty()) {
      // Level information is indexed by grid row; past its end no later row can match, so the walk
      // stops.
      if (r >= static_cast<int>(FInfosCellColonne.size())) break;
      if (FInfosCellColonne[static_cast<size_t>(r)].Level != ANiveau) continue;
    }
    uint32_t numero = 0;
    if (parArticle) {
      FParente->NumeroArticleDeLigne(r, numero);
    } else {
      if (!premiere && FParente) FParente->SurAvancer(TListCoord{0, r});
      if (FParente) FParente->NumeroArticleDeLigne(r, numero);
    }
    premiere = false;
    std::vector<String> ligne;
    std::vector<int> colonnesLigne;
    if (modeCellules) {
      // The lines start at column 0 like the titles. With a selection that begins at column 2, two
      // empty cells keep the data under its own titles.
      for (int c = 0; c < colDebut; ++c) ligne.emplace_back();
      colonnesLigne = dansCarte->second;
    }
    auto horsSelection = [&](int c) {
      return modeCellules && std::find(colonnesLigne.begin(), colonnesLigne.end(), c) == colonnesLigne.end();
    };
    bool finLigne = false;
    for (int c = colDebut; c <= colFin && !finLigne;) {
      int32_t type = kIdxAjouter;
      String texteProprietaire;
      if (FParente) FParente->IndexationLigne(c, r - FFixedRows, type, texteProprietaire);
      // With the default answer this is an extra cell placed before the grid's own. An empty text
      // adds nothing.
      if (!texteProprietaire.empty()) ajouterCellule(ligne, texteProprietaire);
      if (type == kIdxRemplacerCellule) {
        ++c;
        continue;
      }
      if (type == kIdxRemplacerLigne) break;
      TypeInfosCell infos;
      bool avecInfos = false;
      if (numero != 0) {
        TypeInfoCumul cumul;
        TypeInfosCell infosCumul;
        if (LireInfosCumul(c, r, cumul, infosCumul)) {
          // A cumul of these two kinds covers the row: its text is written once and finLigne ends
          // the column loop. With an empty text, or another kind, the cell is read by painting it.
          if (cumul.DessinCumul == dcLigne || cumul.DessinCumul == dcTitre) {
            String texte = infosCumul.Initialized() ? infosCumul.ToString(iceCsv) : cumul.Texte;
            if (!texte.empty()) {
              ajouterCellule(ligne, texte);
              finLigne = true;
              continue;
            }
          }
        } else if (IColonneAffichage* colonne = ColonneAffichage(c)) {
          TListOstraDrawState etat;
          // Marks that a cell is being queried for as long as GetInfosCell runs. The catch resets
          // the flag before rethrowing, or it would stay set after a failure.
          FRequeteCelluleEnCours = true;
          try {
            avecInfos = colonne->GetInfosCell(numero, etat, infos);
          } catch (...) {
            FRequeteCelluleEnCours = false;
            throw;
          }
          FRequeteCelluleEnCours = false;
        }
      }
      if (avecInfos) {
        String texte;
        if (infos.Initialized()) texte = infos.DrawCell() == dwHtml ? TexteHtmlRendu(infos) : infos.ToString(iceCsv);
        if (horsSelection(c)) {
          ligne.emplace_back();
        } else {
          ajouterCellule(ligne, texte);
          // A cell spanning 3 columns writes its text and two blanks, without padding the line
          // beyond the grid's column count.
          for (int k = 1; k < infos.ColSpan && static_cast<int>(ligne.size()) < FColCount; ++k) ligne.emplace_back();
        }
        // The lower bound of 1 keeps the loop moving when ColSpan is 0.
        c += std::max(1, infos.ColSpan);
        continue;
      }
      if (horsSelection(c))
        ligne.emplace_back();
      else
        ajouterCellule(ligne, TexteCelluleDessinee(c, r));
      ++c;
    }
    lignes.push_back(JoindreCellulesCSV(ligne, ADelimiteur));
  }
  }
  // The panel's bottom rows, in a recording canvas of their own.
  if (FParente && FParente->AvecLignesBas()) {
    TEnregistrementGrille bas(*this, TModeEnregistrement::meCSV);
    if (bas.canevas) FParente->AjouterLignesBasCSV(*bas.canevas, lignes);
  }
  // The recording canvas is gone and the owner's cursor is back.
  if (!AVersPressePapiers || FLignesCSVSeules) return lignes;
  String texte;
  for (const String& l : lignes) {
    texte += l;
    texte += u"\r\n";
  }
  String message = LoadResString(SLignesCopiees);
  if (selection)
    message = LoadResString(SSelectionCopiee);
  else if (ANiveau == -1)
    message = LoadResString(SListeCopiee);
  CopierTexteDansPressePapiers(texte, message);
  return {};
}

// Asks for the whole list in its clipboard form, formula apostrophes included, but gets the lines
// back with the clipboard untouched. The guard lowers the flag again even if the export throws;
// left set, it would stop later copies from reaching the clipboard.
std::vector<String> TNorvaneListe::LignesCSVPressePapiers(char16_t ADelimiteur) {
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{FLignesCSVSeules};
  FLignesCSVSeules = true;
  return ExporterCSV(ADelimiteur, -1, false, true);
}
