/*
 * Turns a set of article numbers into list rows and turns the user's checks on those rows back
 * into article numbers. Remplir orders and filters the numbers and records them in
 * FNumerosAffiches; from then on ArticleDeLigne maps a row to its article, and the cell, check and
 * move methods go through it. Separer does the same for whole lists of rows when Valider stores
 * the choice. Rows therefore have a meaning only relative to the last fill: they must be converted
 * before FNumerosAffiches is replaced, whereas the stored choice survives any refill.
 */
#include "selection/contents/ContenuSelecXi.h"

#include <algorithm>

#include "grid/core/InterfaceurListe.h"
#include "selection/contents/ServicesListeSelec.h"

namespace {

// The rows of an article table are never grouping rows.
bool SansCumulContenuXi(uint32_t /*ANumero*/, TypeInfoCumul& AInfos) {
  // Cleared even though the answer is false, so no values from an earlier call stay in the
  // caller's structure.
  AInfos = TypeInfoCumul{};
  return false;
}

// Lets the delegating constructors accept a null comparison: the content then has a null table,
// which the methods using FXi here test for.
TCustomXi* TableDeComparaison(TIndexComparaison_* AComparaison) {
  return AComparaison ? AComparaison->Table() : nullptr;
}

}  // namespace

TContenuSelecXi::TContenuSelecXi(TCustomXi* AXi, TIndexComparaison_* AComparaison, std::vector<uint32_t> ANumeros,
                                 const std::vector<uint32_t>& ACochesInitiales)
    : TContenuSelec(false), FXi(AXi), FComparaison(AComparaison), FNumeros(std::move(ANumeros)) {
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(AXi);
  interfaceur->SetGetInfosCumul(TDelegate<bool(uint32_t, TypeInfoCumul&)>(&SansCumulContenuXi));
  FInterfaceurListe = interfaceur;
  // The initial set is what GetEtatCoche keeps reporting; the selected set starts equal to it,
  // then follows Valider and Reinitialiser. In this class nothing after construction changes the
  // initial articles.
  FArticlesCochesInitiaux = TypeEnsemble<uint32_t>(std::span<const uint32_t>(ACochesInitiales));
  FArticlesSelectionnes = FArticlesCochesInitiaux;
}

TContenuSelecXi::TContenuSelecXi(TIndexComparaison_* AComparaison, std::vector<uint32_t> ANumeros,
                                 const std::vector<uint32_t>& ACochesInitiales)
    : TContenuSelecXi(TableDeComparaison(AComparaison), AComparaison, std::move(ANumeros), ACochesInitiales) {}

TContenuSelecXi::TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<uint32_t>& ACochesInitiales)
    : TContenuSelecXi(AComparaison, AComparaison ? AComparaison->GetNumeros() : std::vector<uint32_t>{},
                      ACochesInitiales) {
  // The numbers copied at construction are then no longer the source of the rows:
  // GetNumerosArticles asks the comparison again each time.
  FSurComparaison = true;
}

void TContenuSelecXi::SetComparaison(TIndexComparaison_* AComparaison) {
  // Article numbers mean something only within their own table, so a comparison over another
  // table, or a null one, is ignored and the current order stays.
  if (AComparaison && AComparaison->Table() == FXi) FComparaison = AComparaison;
}

void TContenuSelecXi::SetLignesFixes(const std::vector<String>& ATextes, const std::vector<int32_t>& ACochees,
                                     bool AIndependantes) {
  // No refill happens here, while ArticleDeLigne uses the new number of texts at once. If that
  // number changes after a fill, the rows match their articles again only after the next fill.
  FLignesFixes = ATextes;
  FLignesFixesCocheesInitiales = TypeEnsemble<int32_t>(std::span<const int32_t>(ACochees));
  FLignesFixesIndependantes = AIndependantes;
  FLignesFixesSelectionnees = FLignesFixesCocheesInitiales;
}

std::vector<uint32_t> TContenuSelecXi::GetNumerosSelectionnes() const {
  std::vector<uint32_t> numeros;
  // Articles deleted since the choice was made are dropped from the answer but stay in the set.
  // With a null table the answer is empty.
  for (int32_t i = 0; i < FArticlesSelectionnes.Count(); ++i)
    if (FXi && FXi->Existe(FArticlesSelectionnes[i])) numeros.push_back(FArticlesSelectionnes[i]);
  std::sort(numeros.begin(), numeros.end());
  return numeros;
}

std::vector<int32_t> TContenuSelecXi::GetLignesFixesSelectionnees() const {
  return EnVecteur(FLignesFixesSelectionnees);
}

void TContenuSelecXi::Reinitialiser(TListeSelec* AListe, const std::vector<uint32_t>& AArticles,
                                    const std::vector<int32_t>& ALignesFixes) {
  // Emptying the displayed numbers is the signal by which Remplir, called without keeping the
  // selection, takes its checks from the two sets assigned below. Without it the refill would
  // start with no user check.
  FNumerosAffiches.clear();
  FArticlesSelectionnes = TypeEnsemble<uint32_t>(std::span<const uint32_t>(AArticles));
  FLignesFixesSelectionnees = TypeEnsemble<int32_t>(std::span<const int32_t>(ALignesFixes));
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(false);
}

// With 2 fixed rows and displayed numbers {7, 4}, row 1 gives 0, row 2 gives 7, row 3 gives 4 and
// row 4 gives 0. A negative row also gives 0, so 0 can't serve as the number of a displayed
// article.
uint32_t TContenuSelecXi::ArticleDeLigne(int32_t ARang) const {
  const int32_t k = NbLignesFixes();
  if (ARang < k) return 0;
  const size_t position = static_cast<size_t>(ARang - k);
  return position < FNumerosAffiches.size() ? FNumerosAffiches[position] : 0;
}

void TContenuSelecXi::Separer(const std::vector<int32_t>& ALignes, TypeEnsemble<uint32_t>& AArticles,
                              TypeEnsemble<int32_t>& AFixes) const {
  // Both results are emptied first, so each call replaces the former split instead of adding to
  // it.
  AArticles.Clear();
  AFixes.Clear();
  for (int32_t ligne : ALignes) {
    if (const uint32_t numero = ArticleDeLigne(ligne))
      AArticles.Add(numero);
    else
      AFixes.Add(ligne);
  }
}

// ---- Own operations

void TContenuSelecXi::GetNumerosArticles(std::vector<uint32_t>& ANumeros) {
  if (!FComparaison) {
    ANumeros = FNumeros;
    return;
  }
  // Here FNumeros is ignored, so articles that entered or left the comparison since the last fill
  // are followed.
  if (FSurComparaison) {
    const std::vector<uint32_t> tous = FComparaison->GetNumeros();
    ANumeros = FComparaison->TrierNumeros(tous, false);
    return;
  }
  ANumeros = FComparaison->TrierNumeros(FNumeros, false);
}

// An override must accept article 0: GetOptionsAffichageCellule passes it for the fixed rows and
// for rows past the articles.
bool TContenuSelecXi::GetOptionsArticle(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, int32_t /*AColonne*/,
                                        TypeOptionsAffichageCellule& /*AOptions*/) {
  return true;
}

forms::TGraphic* TContenuSelecXi::GetImageArticle(TListeSelec* /*AListe*/, uint32_t /*ANumero*/,
                                                  int32_t /*AColonne*/,
                                                  TypeOptionsAffichageImageCellule& /*AOptions*/) {
  return nullptr;
}

TypeInfoChar TContenuSelecXi::GetCaractereArticle(TListeSelec* /*AListe*/, uint32_t /*ANumero*/,
                                                  int32_t /*AColonne*/,
                                                  const TypeOptionsAffichageCellule& /*AOptions*/) {
  return TypeInfoChar{};
}

void TContenuSelecXi::DessinerArticle(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, int32_t /*AColonne*/,
                                      int32_t /*ARang*/, const TypeOptionsAffichageCellule& /*AOptions*/,
                                      forms::TCanvas* /*ACanvas*/, const forms::TRect& /*ARect*/) {}

void TContenuSelecXi::DeplacerArticle(TListeSelec* /*AListe*/, uint32_t /*ANumero*/, int32_t& /*AOrigine*/,
                                      int32_t& /*ADestination*/) {}

// ---- The content contract

void TContenuSelecXi::GetInterfaceurListe(RefPtr<IInterfaceurListe>& AInterfaceur) {
  AInterfaceur = FInterfaceurListe;
}

bool TContenuSelecXi::Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                              const std::vector<int32_t>& ADecocheesUtilisateur) {
  IServicesListeSelec* services = ServicesListe(AListe);
  // The full choice comes from the list's current checks, which include the initially checked rows
  // left as they were. Without a list the former choice is kept, but the user's checks and
  // unchecks below are still replaced.
  if (IListeSelec* liste = services ? services->InterfaceListe() : nullptr)
    Separer(liste->GetLignesCocheesCourantes(), FArticlesSelectionnes, FLignesFixesSelectionnees);
  Separer(ACocheesUtilisateur, FArticlesCoches, FLignesFixesCochees);
  Separer(ADecocheesUtilisateur, FArticlesDecoches, FLignesFixesDecochees);
  return true;
}

bool TContenuSelecXi::Remplir(TListeSelec* AListe, std::vector<int32_t>& ACocheesUtilisateur,
                              std::vector<int32_t>& ADecocheesUtilisateur, int32_t& ANbLignes,
                              bool AConserverSelection) {
  TypeEnsemble<uint32_t> articlesACocher, articlesADecocher;
  TypeEnsemble<int32_t> fixesACocher, fixesADecocher;
  // The incoming rows belong to the previous fill, so they are converted to articles while
  // FNumerosAffiches still describes it. Otherwise the checks would land on other articles after a
  // re-sort.
  if (AConserverSelection) {
    Separer(ACocheesUtilisateur, articlesACocher, fixesACocher);
    Separer(ADecocheesUtilisateur, articlesADecocher, fixesADecocher);
  } else if (FNumerosAffiches.empty()) {
    articlesACocher = FArticlesSelectionnes;
    fixesACocher = FLignesFixesSelectionnees;
  }
  // What the content reports checked needs no user check.
  IServicesListeSelec* services = ServicesListe(AListe);
  // GetEtatCoche already reports these rows as checked when the list has boxes. Without boxes they
  // stay in the list of user checks, since that is then how they get selected.
  if (services && services->GetOptionsListe().Contains(cSelecAvecCheck)) {
    articlesACocher.Remove(FArticlesCochesInitiaux);
    fixesACocher.Remove(FLignesFixesCocheesInitiales);
  }
  ANbLignes = 0;
  ACocheesUtilisateur.clear();
  ADecocheesUtilisateur.clear();
  const int32_t k = NbLignesFixes();
  for (int32_t i = 0; i < k; ++i) {
    if (fixesACocher.Contains(i)) ACocheesUtilisateur.push_back(i);
    if (fixesADecocher.Contains(i)) ADecocheesUtilisateur.push_back(i);
    ++ANbLignes;
  }
  std::vector<uint32_t> numeros;
  GetNumerosArticles(numeros);
  // The numbers are reversed before rows are assigned, so the fixed rows stay on top in both
  // directions.
  if (FInterfaceurListe && FInterfaceurListe->GetSensTri()[1] == -1) std::reverse(numeros.begin(), numeros.end());
  FNumerosAffiches.clear();
  for (uint32_t numero : numeros) {
    // A rejected article takes no row number, which keeps positions contiguous. With 2 fixed rows
    // and numbers {7, 9, 4}, rejecting 9 puts 7 at row 2 and 4 at row 3. A check kept on 9 is
    // dropped.
    if (FFiltre && !FFiltre(numero)) continue;
    const int32_t ligne = ANbLignes++;
    if (articlesACocher.Contains(numero)) ACocheesUtilisateur.push_back(ligne);
    if (articlesADecocher.Contains(numero)) ADecocheesUtilisateur.push_back(ligne);
    FNumerosAffiches.push_back(numero);
  }
  return false;
}

bool TContenuSelecXi::LigneEnNumero(int32_t ARang, uint32_t& ANumero) {
  ANumero = ArticleDeLigne(ARang);
  return ANumero != 0;
}

TypeEtatCoche TContenuSelecXi::GetEtatCoche(TListeSelec* /*AListe*/, int32_t ARang) {
  // Answers from the initial sets, not from the user's current checks; Remplir relies on this when
  // it removes those articles from the user checks.
  if (const uint32_t numero = ArticleDeLigne(ARang))
    return FArticlesCochesInitiaux.Contains(numero) ? cEtatCoche : cEtatDecoche;
  return FLignesFixesCocheesInitiales.Contains(ARang) ? cEtatCoche : cEtatDecoche;
}

TypeEtatCoche TContenuSelecXi::GetEtatCocheGenerale(TListeSelec* AListe) {
  TypeEtatCoche etat = TContenuSelec::GetEtatCocheGenerale(AListe);
  IServicesListeSelec* services = ServicesListe(AListe);
  IListeSelec* liste = services ? services->InterfaceListe() : nullptr;
  if (!liste) return etat;
  // Checked when exactly the article rows with a box are checked.
  std::vector<int32_t> avecCoche;
  // Rows are collected in ascending order, so sorting the checked rows is enough to compare the
  // two lists. One checked fixed row makes them differ, and the base class's state then stands.
  for (int32_t ligne = NbLignesFixes(); ligne < services->GetNbLignesListe(); ++ligne)
    if (AvecCoche(ligne)) avecCoche.push_back(ligne);
  std::vector<int32_t> cochees = liste->GetLignesCocheesCourantes();
  std::sort(cochees.begin(), cochees.end());
  if (!avecCoche.empty() && cochees == avecCoche) etat = cEtatCoche;
  return etat;
}

bool TContenuSelecXi::GetLignesCocheGenerale(TListeSelec* AListe, TypeEtatCoche AEtatGeneral,
                                             std::vector<int32_t>& ALignes) {
  const bool resultat = TContenuSelec::GetLignesCocheGenerale(AListe, AEtatGeneral, ALignes);
  const int32_t k = NbLignesFixes();
  // A mixed general state always spares dependent fixed rows; an unchecked one does so only if no
  // article or fixed row was initially checked. In the other cases the base class's rows are
  // returned unchanged.
  if (!FLignesFixesIndependantes && k > 0 && (AEtatGeneral == cEtatDecoche || AEtatGeneral == cEtatMixte) &&
      (AEtatGeneral != cEtatDecoche || (FArticlesCochesInitiaux.IsEmpty() && FLignesFixesCocheesInitiales.IsEmpty()))) {
    // The general box leaves the fixed rows alone.
    const int32_t n = static_cast<int32_t>(ALignes.size());
    ALignes.clear();
    for (int32_t i = k; i < n; ++i) ALignes.push_back(i);
  }
  return resultat;
}

void TContenuSelecXi::ApresSuppression(TListeSelec* /*AListe*/, const std::vector<int32_t>& ALignes) {
  for (int32_t ligne : ALignes) {
    const uint32_t numero = ArticleDeLigne(ligne);
    // Only articles really gone from the table leave FNumeros. The rows are read through the last
    // fill, so this must run before the list is refilled.
    if (numero == 0 || (FXi && FXi->Existe(numero))) continue;
    FNumeros.erase(std::remove(FNumeros.begin(), FNumeros.end(), numero), FNumeros.end());
  }
}

int32_t TContenuSelecXi::Deplacer(TListeSelec* AListe, int32_t AOrigine, int32_t ADestination) {
  // Both positions are passed by reference, so an override may adjust the destination, and the
  // adjusted row is the one selected below. A fixed row isn't moved, but the destination is still
  // selected.
  if (const uint32_t numero = ArticleDeLigne(AOrigine)) DeplacerArticle(AListe, numero, AOrigine, ADestination);
  IServicesListeSelec* services = ServicesListe(AListe);
  if (IListeSelec* liste = services ? services->InterfaceListe() : nullptr) liste->SetLignesSelectionnees({ADestination});
  return -1;
}

bool TContenuSelecXi::SontCompatibles(TListeSelec* /*AListe*/, int32_t ARang, int32_t ARangCoche) {
  if (FLignesFixesIndependantes) return true;
  const int32_t k = NbLignesFixes();
  // Rows go together when they are on the same side of the limit: with one fixed row, rows 1 and 3
  // are compatible, rows 0 and 1 are not. Two fixed rows are compatible too.
  return (ARang >= k) == (ARangCoche >= k);
}

String TContenuSelecXi::GetTexteCellule(TListeSelec* /*AListe*/, int32_t AColonne, int32_t ARang) {
  // The column plays no part: a fixed row has a single text, shown across the whole line through
  // the merge set in GetOptionsAffichageCellule.
  if (ARang >= 0 && ARang < NbLignesFixes()) return FLignesFixes[static_cast<size_t>(ARang)];
  const uint32_t numero = ArticleDeLigne(ARang);
  return numero ? GetTexteArticle(numero, AColonne) : String();
}

bool TContenuSelecXi::GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                                 TypeOptionsAffichageCellule& AOptions) {
  uint32_t numero = ArticleDeLigne(ARang);
  if (ARang >= 0 && ARang < NbLignesFixes()) {
    AOptions.FusionLigneEntiere = true;
    numero = 0;
  }
  return GetOptionsArticle(AListe, numero, AColonne, AOptions);
}

forms::TGraphic* TContenuSelecXi::GetImageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                                  TypeOptionsAffichageImageCellule& AOptions) {
  const uint32_t numero = ArticleDeLigne(ARang);
  return numero ? GetImageArticle(AListe, numero, AColonne, AOptions) : nullptr;
}

TypeInfoChar TContenuSelecXi::GetCaractereCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                                  const TypeOptionsAffichageCellule& AOptions) {
  const uint32_t numero = ArticleDeLigne(ARang);
  return numero ? GetCaractereArticle(AListe, numero, AColonne, AOptions) : TypeInfoChar{};
}

void TContenuSelecXi::DessinerCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang,
                                      const TypeOptionsAffichageCellule& AOptions, forms::TCanvas* ACanvas,
                                      const forms::TRect& ARect) {
  // Fixed rows never reach DessinerArticle, so an override may count on a non-zero article number.
  if (const uint32_t numero = ArticleDeLigne(ARang))
    DessinerArticle(AListe, numero, AColonne, ARang, AOptions, ACanvas, ARect);
}
