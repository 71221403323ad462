#include "selection/list/InfoColonneListeSelec.h"

#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVSkinListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"

using forms::TRect;

TInfoColonneListeSelec::TInfoColonneListeSelec(TListeSelec* AListeSelec, StringView ANom, int32_t AColContenu,
                                               int32_t ALargeur, StringView ADefaultHintCelluleTitre, bool AEditable)
    : FListeSelec(AListeSelec), FColContenu(AColContenu) {
  CreateNomLargeur(ANom, ALargeur, ADefaultHintCelluleTitre);
  SetEditable(AEditable);
}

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

void TInfoColonneListeSelec::DessinerCellule(int32_t /*ACol*/, int32_t ARow, TRect& ARect,
                                             TListOstraDrawState AState) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre) return;
  const int32_t ligne = ARow - grille->FixedRows();
  if (FColContenu == -1) {
    DessinerCaseCoche(ligne, ARect);
    return;
  }
  if (!contenu) {
    peintre->FillStdCell(ARect, AState);
    return;
  }
  if (FListeSelec->Options().Contains(cSelecSansColorierSelection)) AState.Exclude(gdSelected);
  const forms::TTextAlign alignement =
      FListeSelec->Options().Contains(cSelecCentrer) ? forms::taCenter : forms::taLeftJustify;
  const String texte = contenu->GetTexteCellule(FListeSelec, FColContenu, ligne);
  peintre->DrawStdCell(ARect, texte, AState, alignement, {}, TypeInfosCell::kCouleurNonDefinie, forms::bsSolid,
                       forms::taVerticalCenter, 0);
  const TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(grille, ligne, AState.Contains(gdFixed));
  contenu->DessinerCellule(FListeSelec, FColContenu, ligne, options, GetCanvas(), ARect);
}

void TInfoColonneListeSelec::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect,
                                                  TListOstraDrawState AState) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  if (!grille || !contenu) return;
  if (FColContenu == -1) {
    DessinerCaseCoche(ARow - grille->FixedRows(), ARect);
    return;
  }
  // Title rows are numbered -N to -1 from the top, the creation row aside.
  int32_t lignesTitre = grille->FixedRows();
  if (FListeSelec->Options().Contains(cSelecAvecLigneNouveau)) --lignesTitre;
  const TypeLigneTitre titre = ARow - lignesTitre;
  TitreLong = contenu->GetTitreColonne(FListeSelec, FColContenu, titre);
  TitreCourt = contenu->GetLibelleCourtColonne(FListeSelec, FColContenu, titre);
  TAbstractInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
  FListeSelec->DessinerTitre(titre, FColContenu, GetCanvas(), ARect);
}

void TInfoColonneListeSelec::DessinerCelluleCreation(int32_t /*ACol*/, int32_t /*ARow*/, TRect& ARect,
                                                     TListOstraDrawState /*AState*/) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre || FColContenu == -1 || !contenu) return;
  peintre->DrawStdCell(ARect, contenu->GetTexteCellule(FListeSelec, FColContenu, -1), TListOstraDrawState{},
                       forms::taLeftJustify, {}, forms::clBlack, forms::bsSolid, forms::taVerticalCenter, -1);
}

void TInfoColonneListeSelec::DessinerCaseCoche(int32_t ALigne, const TRect& ARect) {
  TNorvaneListe* grille = OstraStringList;
  TContenuSelec* contenu = FListeSelec ? FListeSelec->Contenu() : nullptr;
  TPeintreCellules* peintre = grille ? PeintreCellulesDe(*grille) : nullptr;
  if (!peintre || !contenu || (ALigne == -1 && FListeSelec->EstLigneCreation(-1))) return;
  const bool titre = ALigne < 0;
  if (titre && FListeSelec->Options().Contains(cSelecSansCocheGenerale)) return;
  TRect r = ARect;
  if (titre) {
    // The general box spans every title row: only the last one paints it.
    int32_t lignesTitre = grille->FixedRows();
    if (FListeSelec->Options().Contains(cSelecAvecLigneNouveau)) --lignesTitre;
    const int32_t titreLigne = ALigne + grille->FixedRows() - lignesTitre;
    if (lignesTitre > 1) {
      if (titreLigne != -1) return;
      r.Top = 0;
    }
  }
  peintre->DrawStdCoche(r, csPasDeCoche, false);
  const int32_t ligneCoche = titre ? -1 : ALigne;
  const TypeEtatCoche etat = FListeSelec->GetEtatCocheCourant(titre ? -1 : ALigne);
  if (!contenu->AvecCoche(ligneCoche)) return;
  if (!contenu->DessinerCoche(FListeSelec, ligneCoche, r, etat, GetCanvas())) return;
  const bool active = FListeSelec->ListeChoix()->EnabledListe() && !FListeSelec->Options().Contains(cSelecLectureSeule) &&
                      contenu->EstCocheModifiable(ligneCoche);
  const TypeCocheSelec image = ImageCoche(etat, active);
  if (titre) {
    TPeintreTitres(*peintre).DrawStdCocheTitle(r, image);
  } else {
    const bool petite = !contenu->EstLigneCumul(FListeSelec, ALigne) && !contenu->EstCocheStyleCumul(ALigne);
    peintre->DrawStdCoche(r, image, petite);
  }
}
