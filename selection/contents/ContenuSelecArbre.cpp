/*
 * Holds the rows of a selection tree: the table stores them, finds their parents, orders them and
 * tracks which categories are open, while the content class rebuilds them and translates between
 * check boxes and row selections. Row numbers do not survive a rebuild, so RemplirTable notes
 * checked rows and open categories by identity before emptying the table, and RestaurerCoches
 * turns the identities back into numbers afterwards. FReconstruire decides whether a fill rebuilds
 * the rows or merely keeps them. After a check changes, AjusterCoches writes the result into the
 * Selection field of the rows, which the counts and the selected sets read.
 */
#include "selection/contents/ContenuSelecArbre.h"

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/texts/CompareStringSysteme.h"
#include "foundation/texts/Numerotations.h"
#include "platform/forms/core/WinApi.h"
#include "selection/contents/ServicesListeSelec.h"

namespace {

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the value
// negative; the low toggle bit alone leaves it positive.
bool ToucheArbreEnfoncee(uint16_t ATouche) { return forms::GetKeyState(ATouche) < 0; }

// The case-insensitive order of the user's locale.
int32_t ComparerChainesTriArbre(const String& A1, const String& A2) {
  // The lengths are passed explicitly, so the strings are compared over their full size rather
  // than up to a terminator.
  const int32_t r = CompareString(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A1.c_str(), static_cast<int32_t>(A1.size()),
                                  A2.c_str(), static_cast<int32_t>(A2.size()));
  // CompareString returns 0 on failure, otherwise 1, 2 or 3. A failure falls back to the ordinal
  // order so that a sort still gets a consistent answer; otherwise subtracting CSTR_EQUAL (2)
  // gives -1, 0 or 1.
  if (r == 0) return A1 < A2 ? -1 : A1 > A2 ? 1 : 0;
  return r - CSTR_EQUAL;
}

}  // namespace

// Four fields make up the identity of a row. It is independent of the row number, so it can match
// a row from before a rebuild with its successor.
bool TypeContenuLigne::MemeRefQue(const TypeContenuLigne& AAutre) const {
  return GenreLigne == AAutre.GenreLigne && NumeroRef == AAutre.NumeroRef && ComplementRef == AAutre.ComplementRef &&
         ChaineComplementRef == AAutre.ChaineComplementRef;
}

// ---------------------------------------------------------------------------
// The display table

TTableAffBalaise::TTableAffBalaise(TypeMethodeGetTexteChamp AFuncGetTexteChamp,
                                   TypeMethodeSurDeploiementArticle AFuncSurDeploiementArticle)
    : TTableAff(u"FValeurTri", u"FEstVisible", u"FChampParente", u"FEstDeployable", u"FEstDeploye",
                {u"NumeroRef", u"GenreLigne", u"ComplementRef", u"ChaineComplementRef"}, nullptr),
      FMethodeGetTexteChamp(std::move(AFuncGetTexteChamp)),
      FMethodeSurDeploiementArticle(std::move(AFuncSurDeploiementArticle)) {
  FIndexParIndentation = XiAff()->CreerIndex(false, {u"Indentation"});
}

// The parent is deduced from the order of the calls: it is the last row added one level up. Rows
// must therefore come in reading order, parent before children. With levels 0, 1, 1, 0, 1, the
// last row hangs from the second level-0 row. When no row was recorded one level up, the parent is
// 0, meaning none.
uint32_t TTableAffBalaise::AjouterLigne(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef, uint32_t AComplementRef,
                                        TypeIndentation AIndentation, TypeCliquabiliteLigne ACliquabilite,
                                        TypeEtatCoche ACheckInitiale, TypeSelectionLigne ASelection) {
  const auto it = FDernierNumeroDIndentation.find(AIndentation - 1);
  const uint32_t pere = it != FDernierNumeroDIndentation.end() ? it->second : 0;
  return AjouterLigneAvecParente(AGenreLigne, ANumeroRef, AComplementRef, pere, AIndentation, ACliquabilite,
                                 ACheckInitiale, ASelection);
}

// The parent must already be in the table, because the climb that marks the ancestors stops at the
// first number it cannot read.
uint32_t TTableAffBalaise::AjouterLigneAvecParente(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef,
                                                   uint32_t AComplementRef, uint32_t ANumeroArticlePere,
                                                   TypeIndentation AIndentation, TypeCliquabiliteLigne ACliquabilite,
                                                   TypeEtatCoche ACheckInitiale, TypeSelectionLigne ASelection) {
  TypeContenuLigne ligne{};
  ligne.GenreLigne = AGenreLigne;
  ligne.NumeroRef = ANumeroRef;
  ligne.ComplementRef = AComplementRef;
  ligne.Indentation = AIndentation;
  ligne.Cliquabilite = ACliquabilite;
  ligne.CheckInitiale = ACheckInitiale;
  ligne.Selection = ASelection;
  ligne.FChampParente = ANumeroArticlePere;
  ligne.FEstDeployable = ACliquabilite.Contains(cCategorie);
  // A row that is not a category counts as deployed, having nothing to fold; a category starts
  // folded unless cDeployee is given with it.
  ligne.FEstDeploye = !ACliquabilite.Contains(cCategorie) || ACliquabilite.Contains(cDeployee);
  ligne.InfosLibres = 0;
  ligne.NbSousNoeudsSelectionnables = 0;
  // The counter is raised before use, so later rows get higher values; ComparerArticles uses them
  // to separate rows with equal sort strings.
  ligne.FOrdreCreation = static_cast<int32_t>(++FDernierOrdreCreation);
  // Starts true and turns false once a selectable row is added somewhere below;
  // EstCocheVerrouillee then frees the check box of a cumulating category.
  ligne.FCumulSansEsclave = true;
  ligne.FValeurTri = 0;
  ligne.FEstVisible = false;
  const uint32_t numero = XiAff()->AjouterLigne(ligne);
  // Recorded after the insertion, since the number comes from the table. From here on, rows added
  // one level deeper through AjouterLigne become children of this one.
  FDernierNumeroDIndentation[AIndentation] = numero;
  if (!ACliquabilite.Contains(cNonSelectionnable) && ANumeroArticlePere != 0) {
    // The ancestors now have a row to choose below them.
    std::set<uint32_t> vus;
    // The set of visited numbers ends the climb if the parent links ever form a loop; otherwise it
    // ends at parent 0.
    for (uint32_t a = ANumeroArticlePere; a != 0 && vus.insert(a).second; a = GetNumeroParent(a)) {
      TypeContenuLigne ancetre{};
      if (!XiAff()->LireLigne(a, ancetre)) break;
      // An ancestor already marked is merely not written again; the climb continues above it.
      if (!ancetre.FCumulSansEsclave) continue;
      ancetre.FCumulSansEsclave = false;
      XiAff()->ModifierLigne(a, ancetre);
    }
  }
  return numero;
}

uint32_t TTableAffBalaise::AjouterLigneAvecTri(TypeGenreLigne AGenreLigne, uint32_t ANumeroRef,
                                               uint32_t AComplementRef, TypeIndentation AIndentation,
                                               TypeCliquabiliteLigne ACliquabilite, const String& AStringTri,
                                               TypeEtatCoche ACheckInitiale, TypeSelectionLigne ASelection) {
  // The row goes in without its sort string, then is read back and completed. RecalculerChainesTri
  // replaces this string when a sort method is set.
  const uint32_t numero =
      AjouterLigne(AGenreLigne, ANumeroRef, AComplementRef, AIndentation, ACliquabilite, ACheckInitiale, ASelection);
  TypeContenuLigne ligne{};
  if (XiAff()->LireLigne(numero, ligne)) {
    ligne.FStringTri = AStringTri;
    XiAff()->ModifierLigne(numero, ligne);
  }
  return numero;
}

// The result follows the order of the identities, not that of the rows. An identity with no row
// adds nothing, and one shared by several rows adds all their numbers.
std::vector<uint32_t> TTableAffBalaise::NumerosDeSelections(const std::vector<TypeInfoSelectionBalaise>& AIdentites) {
  std::vector<uint32_t> numeros;
  if (AIdentites.empty()) return numeros;
  // One pass over the rows, then the identities in their order.
  std::vector<std::pair<uint32_t, TypeContenuLigne>> lignes;
  for (uint32_t n : XiAff()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (XiAff()->LireLigne(n, ligne)) lignes.emplace_back(n, std::move(ligne));
  }
  for (const TypeInfoSelectionBalaise& id : AIdentites)
    for (const auto& [n, ligne] : lignes)
      if (ligne.NumeroRef == id.NumeroRef && ligne.GenreLigne == id.GenreLigne &&
          ligne.ComplementRef == id.ComplementRef && ligne.ChaineComplementRef == id.ChaineComplementRef)
        numeros.push_back(n);
  return numeros;
}

bool TTableAffBalaise::CalculerVisibiliteArticle(const TypeContenuLigne& AContenu) {
  return !AContenu.Cliquabilite.Contains(cElementMasque);
}

// An empty table answers false, but a table with rows and no foldable category answers true.
// Categories marked cSansEffetSurToutDeployer are ignored, as in ToutDeployer, so that deploying
// everything does make this true.
bool TTableAffBalaise::EstToutDeploye() {
  if (NombreArticles() == 0) return false;
  for (uint32_t n : XiAff()->GetNumeros()) {
    const TypeContenuLigne* ligne = nullptr;
    if (!XiAff()->TryGetArticle(n, ligne)) continue;
    if (ligne->Cliquabilite.Contains(cCategorie) && !ligne->Cliquabilite.Contains(cSansEffetSurToutDeployer) &&
        !ligne->Cliquabilite.Contains(cDeployee))
      return false;
  }
  return true;
}

bool TTableAffBalaise::ToutDeployer(bool ADeployer) {
  for (uint32_t n : XiAff()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!XiAff()->LireLigne(n, ligne)) continue;
    if (!ligne.Cliquabilite.Contains(cCategorie) || ligne.Cliquabilite.Contains(cSansEffetSurToutDeployer)) continue;
    if (ADeployer)
      ligne.Cliquabilite.Include(cDeployee);
    else
      ligne.Cliquabilite.Exclude(cDeployee);
    // The flag and the field hold the same state and must change together: RemplirTable saves the
    // field, while EstToutDeploye and FormatCumulStd read the flag.
    ligne.FEstDeploye = ADeployer;
    XiAff()->ModifierLigne(n, ligne);
  }
  // Done once after the loop, because folding or opening a category affects the visibility of
  // other rows.
  MajVisibilitesEtTri();
  return true;
}

// The kind comes from FGenreLignePrincipale, which RemplirTable updates while counting the rows
// under the categories. ChaineComplementRef is left as the caller had it.
void TTableAffBalaise::RemplirContenuRef(TypeContenuLigne& AContenu, uint32_t ANumeroArticleRef) {
  AContenu.NumeroRef = ANumeroArticleRef;
  AContenu.GenreLigne = FGenreLignePrincipale;
  AContenu.ComplementRef = 0;
}

int32_t TTableAffBalaise::ComparerArticles(const TypeContenuLigne& A1, const TypeContenuLigne& A2, int32_t ACol) {
  const bool special1 = A1.GenreLigne == cGenreLigneSpeciale;
  const bool special2 = A2.GenreLigne == cGenreLigneSpeciale;
  // Special rows come before the others whatever their sort strings; the strings decide only
  // between rows of the same sort.
  if (special1 != special2) return special1 ? -1 : 1;
  const int32_t r = ComparerChainesTriArbre(A1.FStringTri, A2.FStringTri);
  // Creation order breaks ties only for column -1. For another column, equal strings return 0.
  if (r != 0 || ACol != -1) return r;
  return A1.FOrdreCreation < A2.FOrdreCreation ? -1 : A1.FOrdreCreation > A2.FOrdreCreation ? 1 : 0;
}

String TTableAffBalaise::GetTexteChampStd(uint32_t ANumero, const TypeContenuLigne& AContenu, int32_t ACol) {
  return FMethodeGetTexteChamp ? FMethodeGetTexteChamp(ANumero, AContenu, ACol) : String();
}

void TTableAffBalaise::FormatCumulStd(uint32_t, const TypeContenuLigne& AContenu, TypeOptionsAffichageCumul& AOptions) {
  const TypeCliquabiliteLigne& c = AContenu.Cliquabilite;
  if (c.Contains(cCategorie)) {
    // Indentation counts from 0 for the outermost rows here, and the cumul level is one more: a
    // category at indentation 0 is given level 1.
    AOptions.InitCumulLigne(c.Contains(cDeployee), false, AContenu.Indentation + 1, NbNiveaux());
    AOptions.FGenreCumul = dcLigne;
  }
  // The selection echoed to the children also propagates the check, except where the check column
  // is recoverable; cCumulableSiCheck propagates it in either case.
  AOptions.FPropagerCoche = c.Contains(cCumulableSiCheck) ||
                            (c.Contains(cEchoSelectionVersFils) && !c.Contains(cColonneCocheRecuperable));
  AOptions.FEstCheckCumul = c.Contains(cCumulableSiCheck) && !c.Contains(cEchoSelectionVersFils) &&
                            !c.Contains(cColonneCocheRecuperable);
  AOptions.FEstSelectionnable = !c.Contains(cNonSelectionnable);
}

void TTableAffBalaise::SurDeploiementArticle(uint32_t ANumero, const TypeContenuLigne& AContenu, bool ADeployer) {
  TTableAff::SurDeploiementArticle(ANumero, AContenu, ADeployer);
  // The base class handles the deployment first, so the callback runs after it. The callback is
  // optional.
  if (FMethodeSurDeploiementArticle) FMethodeSurDeploiementArticle(ANumero, AContenu, ADeployer);
}

// ---------------------------------------------------------------------------
// The content

TContenuSelecBalaise::TContenuSelecBalaise()
    : TBaseBalaise(new TTableAffBalaise(
          [this](uint32_t n, const TypeContenuLigne& l, int32_t c) { return GetTexteChampLigne(n, l, c); },
          [this](uint32_t n, const TypeContenuLigne& l, bool d) { SurDeploiementLigne(n, l, d); })) {
  FournisseurLibelleSelection = TFournisseurLibelleSelec(this, &TContenuSelecBalaise::GetTexteNbLignesSelectionnees);
  FournisseurLibelleExtraction = TFournisseurLibelleSelec(this, &TContenuSelecBalaise::GetTexteNbLignesExtraites);
}

// On false, AContenu must not be relied on, although ANumero has already been assigned.
bool TContenuSelecBalaise::LigneDe(int32_t ARang, uint32_t& ANumero, TypeContenuLigne& AContenu) {
  ANumero = ArticleDeLigne(ARang);
  return Lire(ANumero, AContenu);
}

void TContenuSelecBalaise::SetMethodeTriParChaine(TListeSelec* AListe, TypeMethodeGetString AMethode) {
  GetTableAffBalaise()->FMethodeTriParChaine = std::move(AMethode);
  RecalculerChainesTri();
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
}

TypeContenuLigne TContenuSelecBalaise::GetContenuDeLigne(int32_t ARang) {
  // A negative rank designates the row being created, which is kept outside the table rows.
  if (ARang < 0) return GetTableAff()->FContenuLigneEnCreation;
  return GetTableAff()->GetContenuDeLigne(ARang, {});
}

bool TContenuSelecBalaise::TryGetContenuDeLigne(int32_t ARang, TypeContenuLigne& AContenu) {
  return GetTableAff()->TryGetContenuDeLigne(ARang, {}, AContenu);
}

// An explicit choice wins over the initial check. A row checked initially belongs to the selected
// set while its Selection is cSelectionInitiale, and moves to the other set once it becomes
// cSelectionMoins. A row left at an initial state that is neither checked nor unchecked is in
// neither set. Masked and non-selectable rows are left out.
TypeEnsemble<uint32_t> TContenuSelecBalaise::NumerosDeSelection(bool ASelectionnes) {
  TypeEnsemble<uint32_t> numeros;
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    const TypeContenuLigne* l = nullptr;
    if (!GetTableXi()->TryGetArticle(n, l)) continue;
    if (l->Cliquabilite.Contains(cElementMasque) || l->Cliquabilite.Contains(cNonSelectionnable)) continue;
    const bool choisie = ASelectionnes ? l->Selection == cSelectionPlus ||
                                             (l->Selection == cSelectionInitiale && l->CheckInitiale == cEtatCoche)
                                       : l->Selection == cSelectionMoins ||
                                             (l->Selection == cSelectionInitiale && l->CheckInitiale == cEtatDecoche);
    if (choisie) numeros.Add(n);
  }
  return numeros;
}

TypeEnsemble<uint32_t> TContenuSelecBalaise::GetNumerosRefDeGenre(TypeGenreLigne AGenre, bool ASelectionnes) {
  TypeEnsemble<uint32_t> refs;
  for (uint32_t n : NumerosDeSelection(ASelectionnes)) {
    const TypeContenuLigne* l = nullptr;
    if (GetTableXi()->TryGetArticle(n, l) && l->GenreLigne == AGenre) refs.Add(l->NumeroRef);
  }
  return refs;
}

// Counts distinct references per kind, not rows: reference 7 shown twice under one kind counts
// once, but under two kinds it counts twice. Cumulating categories are skipped because they only
// sum up their children.
String TContenuSelecBalaise::CompterLignes(bool ASelectionnees) {
  std::map<TypeGenreLigne, TypeEnsemble<uint32_t>> parGenre;
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    const TypeContenuLigne* l = nullptr;
    if (!GetTableXi()->TryGetArticle(n, l)) continue;
    const TypeCliquabiliteLigne& c = l->Cliquabilite;
    if (c.Contains(cElementMasque) || c.Contains(cNonSelectionnable) ||
        (c.Contains(cCategorie) && c.Contains(cCumulableSiCheck)))
      continue;
    // An initial state counts as selected unless it is plainly unchecked, so an intermediate state
    // is counted here while NumerosDeSelection(true) leaves it out.
    if (ASelectionnees && !(l->Selection == cSelectionPlus ||
                            (l->Selection == cSelectionInitiale && l->CheckInitiale != cEtatDecoche)))
      continue;
    parGenre[l->GenreLigne].Add(l->NumeroRef);
  }
  int64_t total = 0;
  for (const auto& [genre, refs] : parGenre) total += refs.Count();
  return EntierAvecSeparateurMilliers(total);
}

String TContenuSelecBalaise::GetTexteNbLignesExtraites() { return CompterLignes(false); }

String TContenuSelecBalaise::GetTexteNbLignesSelectionnees() { return CompterLignes(true); }

void TContenuSelecBalaise::RecalculerChainesTri() {
  TTableAffBalaise* table = GetTableAffBalaise();
  // Without a method, the strings given when the rows were added stay in force.
  if (!table->FMethodeTriParChaine) return;
  // The characters rise with the position, so the prefix groups the rows before their text is
  // compared. Position 2 with the text "abc" gives "5abc"; a position of 7 is brought back to 4
  // and gives "9abc".
  static constexpr char16_t kPrefixes[] = u"01589";
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!Lire(n, ligne)) continue;
    // The default position, which the method may change: first for special rows, middle for the
    // others, leaving room on both sides.
    int32_t position = ligne.GenreLigne == cGenreLigneSpeciale ? 0 : 2;
    const String texte = table->FMethodeTriParChaine(ligne, position);
    // A method that goes out of the five positions gets the nearest.
    position = std::clamp(position, 0, 4);
    ligne.FStringTri = String(1, kPrefixes[position]) + texte;
    GetTableXi()->ModifierLigne(n, ligne);
  }
}

// ---- Rebuilding the rows

void TContenuSelecBalaise::RemplirTable(TListeSelec* AListe, bool AConserverSelection) {
  // The false value serves for one fill only: Trier and SurBoutonDeploiement set it, and it is put
  // back here so that the following fill rebuilds.
  if (!FReconstruire) {
    // A sort or the deployment button: the rows stay, the fill re-sorts and recounts them.
    FReconstruire = true;
    return;
  }
  TTableAffBalaise* table = GetTableAffBalaise();
  TXiTableAffListeSelec<TypeContenuLigne>* xi = GetTableXi();
  std::vector<TypeContenuLigne> deployees;
  std::vector<TypeContenuLigne> repliees;
  // An empty table has nothing to keep, so a first fill is treated as a fresh one even when the
  // caller asks for the selection to be kept.
  FGarderSelection = AConserverSelection && xi->GetNombre() > 0;
  FSelectionsCochees.clear();
  FSelectionsDecochees.clear();
  // Must precede the loop below, which reads the checked and unchecked sets to save their
  // identities.
  if (!FGarderSelection) TBaseBalaise::InitialiserCoches();
  for (uint32_t n : xi->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!Lire(n, ligne)) continue;
    // The deployment the grid gave the category last (the flag follows it at each deployment).
    if (ligne.Cliquabilite.Contains(cCategorie)) (ligne.FEstDeploye ? deployees : repliees).push_back(ligne);
    if (FNumerosCoches.Contains(n))
      FSelectionsCochees.push_back(ligne.Identite());
    else if (FNumerosDecoches.Contains(n))
      FSelectionsDecochees.push_back(ligne.Identite());
  }
  // From here the old row numbers mean nothing; whatever must outlive the rebuild has been copied
  // into the local vectors and the two identity lists.
  xi->Vider();
  table->OublierConstruction();
  ConstruireLignes();
  ApresChangementCocheContenu(AListe);
  RecalculerChainesTri();
  const bool avecCheck = AvecCheck(AListe);
  TypeEnsemble<uint32_t> ancetres;
  // Without check boxes, the categories above the chosen rows are collected so that they can be
  // opened. The climb stops at an ancestor already collected, since those above it were collected
  // with it.
  if (!avecCheck) {
    for (uint32_t n : RefsEnNumeros(FRefsCochees))
      for (uint32_t a = table->GetNumeroParent(n); a != 0 && !ancetres.Contains(a); a = table->GetNumeroParent(a))
        ancetres.Add(a);
  }
  TypeEnsemble<uint32_t> plus;
  for (uint32_t n : xi->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!Lire(n, ligne)) continue;
    if (ligne.Selection == cSelectionPlus) plus.Add(n);
    if (!ligne.Cliquabilite.Contains(cCategorie)) continue;
    if (FGarderSelection) {
      // For a category known before the rebuild, the former state overrides both its construction
      // flag and the need to show a chosen row. A new category follows those two. If the same
      // identity was both open and folded, open wins.
      bool deployee = ligne.Cliquabilite.Contains(cDeployee) || ancetres.Contains(n);
      const auto meme = [&ligne](const TypeContenuLigne& l) { return l.MemeRefQue(ligne); };
      if (std::any_of(deployees.begin(), deployees.end(), meme))
        deployee = true;
      else if (std::any_of(repliees.begin(), repliees.end(), meme))
        deployee = false;
      if (deployee)
        ligne.Cliquabilite.Include(cDeployee);
      else
        ligne.Cliquabilite.Exclude(cDeployee);
      ligne.FEstDeploye = deployee;
    }
    ligne.NbSousNoeudsSelectionnables = 0;
    // Descendants at any depth are counted, not just direct children. Masked, non-selectable and
    // echoing rows are left out.
    for (uint32_t d : Descendants(n)) {
      const TypeContenuLigne* fils = nullptr;
      if (!xi->TryGetArticle(d, fils)) continue;
      const TypeCliquabiliteLigne& c = fils->Cliquabilite;
      if (c.Contains(cElementMasque) || c.Contains(cNonSelectionnable) || c.Contains(cEchoSelectionVersFils)) continue;
      ++ligne.NbSousNoeudsSelectionnables;
      // Overwritten at each counted row, so the kind of the last one counted remains.
      // RefsEnNumeros and RemplirContenuRef depend on it.
      table->FGenreLignePrincipale = fils->GenreLigne;
    }
    xi->ModifierLigne(n, ligne);
  }
  // Comes after the loop because the sort strings and the deployment states must be final before
  // visibility and order are computed.
  table->MajVisibilitesEtTri();
  // On a fresh fill without check boxes, the rows built with cSelectionPlus become the current
  // choice; when the selection is kept, RestaurerCoches supplies it instead.
  if (!FGarderSelection && !avecCheck) FNumerosCoches = plus;
}

void TContenuSelecBalaise::RestaurerCoches() {
  // To be called after RemplirTable, which fills the identity lists and sets this flag. Rows that
  // no longer exist drop out silently, since NumerosDeSelections finds no number for them.
  if (!FGarderSelection) return;
  TTableAffBalaise* table = GetTableAffBalaise();
  const std::vector<uint32_t> cochees = table->NumerosDeSelections(FSelectionsCochees);
  const std::vector<uint32_t> decochees = table->NumerosDeSelections(FSelectionsDecochees);
  FNumerosCoches = TypeEnsemble<uint32_t>(std::span<const uint32_t>(cochees));
  FNumerosDecoches = TypeEnsemble<uint32_t>(std::span<const uint32_t>(decochees));
}

TypeEnsemble<uint32_t> TContenuSelecBalaise::RefsEnNumeros(std::span<const uint32_t> ARefs) {
  // A bare reference designates the row of the main kind without complement.
  TypeEnsemble<uint32_t> refs(ARefs);
  // 0 stands for no reference and would otherwise match rows created without one.
  refs.Remove(0u);
  TypeEnsemble<uint32_t> numeros;
  if (refs.IsEmpty()) return numeros;
  const TypeGenreLigne genre = GetTableAffBalaise()->FGenreLignePrincipale;
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    const TypeContenuLigne* l = nullptr;
    if (!GetTableXi()->TryGetArticle(n, l)) continue;
    // Several rows can carry the same reference, and each one that passes the tests is returned.
    // Categories whose check sums up their children are excluded, as theirs is not a choice of its
    // own.
    if (refs.Contains(l->NumeroRef) && l->GenreLigne == genre && l->ComplementRef == 0 &&
        l->ChaineComplementRef.empty() && !EstCumulAvecCoche(n))
      numeros.Add(n);
  }
  return numeros;
}

// ---- Set-up, sorting and deployment

void TContenuSelecBalaise::ApresMiseEnPlace(TListeSelec* AListe) {
  TBaseBalaise::ApresMiseEnPlace(AListe);
  FReconstruire = true;
}

void TContenuSelecBalaise::ApresChangementRegroupement(TListeSelec* AListe) {
  TBaseBalaise::ApresChangementRegroupement(AListe);
  // Cancels a false left by an earlier sort, and must come before the refill is requested: the new
  // grouping needs new rows, not the old ones sorted again.
  FReconstruire = true;
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
}

void TContenuSelecBalaise::Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) {
  TBaseBalaise::Trier(AListe, AColonneTri1, AColonneTri2);
  IServicesListeSelec* services = ServicesListe(AListe);
  // Before the list is in place, the rows may not have been built yet, so the sort must not
  // suppress the rebuild.
  if (services && services->ListeMiseEnPlace()) FReconstruire = false;
}

void TContenuSelecBalaise::SurBoutonDeploiement(TListeSelec* AListe, bool AEnfonce) {
  TBaseBalaise::SurBoutonDeploiement(AListe, AEnfonce);
  // Set before the refill, so that the fill keeps the rows and their new deployment instead of
  // building them again.
  FReconstruire = false;
  if (IServicesListeSelec* services = ServicesListe(AListe)) services->RemplirDeNouveau(true);
}

void TContenuSelecBalaise::Deployer(TListeSelec* AListe, bool ADeploye) {
  TBaseBalaise::Deployer(AListe, ADeploye);
  // The category keeps the deployment the grid gave it.
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    TypeContenuLigne ligne{};
    // Only rows where the flag and the field disagree are rewritten. Rows that are not categories
    // have FEstDeploye true from creation and can receive cDeployee here, so the flag has to be
    // read together with cCategorie.
    if (!Lire(n, ligne) || ligne.Cliquabilite.Contains(cDeployee) == ligne.FEstDeploye) continue;
    if (ligne.FEstDeploye)
      ligne.Cliquabilite.Include(cDeployee);
    else
      ligne.Cliquabilite.Exclude(cDeployee);
    GetTableXi()->ModifierLigne(n, ligne);
  }
}

bool TContenuSelecBalaise::EstLigneCandidateRecherche(TListeSelec*, int32_t ARang) {
  uint32_t n = 0;
  TypeContenuLigne ligne{};
  if (!LigneDe(ARang, n, ligne)) return true;
  // A folded category remains a candidate and an open one does not. A rank that cannot be read is
  // not excluded.
  return !(ligne.Cliquabilite.Contains(cCategorie) && ligne.Cliquabilite.Contains(cDeployee));
}

void TContenuSelecBalaise::SurLigneTrouvee(TListeSelec* AListe, int32_t ARang) {
  TBaseBalaise::SurLigneTrouvee(AListe, ARang);
  GetTableAffBalaise()->ToutDeployer(true);
}

// ---- Checks

bool TContenuSelecBalaise::EstCocheVerrouillee(int32_t ARang) {
  uint32_t n = 0;
  TypeContenuLigne ligne{};
  if (!LigneDe(ARang, n, ligne)) return false;
  const TypeCliquabiliteLigne& c = ligne.Cliquabilite;
  // The box of a non-selectable row is free only if it cumulates its children and at least one
  // selectable row was added below it; with nothing to drive, it stays locked.
  if (c.Contains(cNonSelectionnable)) return !(c.Contains(cCumulableSiCheck) && !ligne.FCumulSansEsclave);
  return c.Contains(cSelectionImposee) || c.Contains(cNonMultiSelectionnable);
}

bool TContenuSelecBalaise::AvecCoche(int32_t ARang) {
  uint32_t n = 0;
  TypeContenuLigne ligne{};
  if (!LigneDe(ARang, n, ligne)) return true;
  // An imposed selection keeps its box visible though locked, so that the user sees the choice; a
  // locked non-selectable row shows none.
  if (ligne.Cliquabilite.Contains(cSelectionImposee)) return true;
  return !(ligne.Cliquabilite.Contains(cNonSelectionnable) && EstCocheVerrouillee(ARang));
}

bool TContenuSelecBalaise::EstCelluleVerrouillee(TListeSelec*, int32_t, int32_t ARang) {
  if (ARang == -1) return false;
  uint32_t n = 0;
  TypeContenuLigne ligne{};
  return LigneDe(ARang, n, ligne) && ligne.Cliquabilite.Contains(cNonSelectionnable);
}

TypeEtatCoche TContenuSelecBalaise::GetEtatCocheContenu(TListeSelec* AListe, uint32_t ANumero,
                                                        const TypeContenuLigne& AContenu) {
  // A cumulating category that cannot be chosen has no state of its own: it is worked out from the
  // cumul, and its CheckInitiale is ignored.
  if (AContenu.Cliquabilite.Contains(cNonSelectionnable) && AContenu.Cliquabilite.Contains(cCumulableSiCheck))
    return GetEtatCocheCumul(AListe, ANumero, true);
  return AContenu.CheckInitiale;
}

// Judges by the flags alone. Unlike EstCocheVerrouillee, it does not look at whether there is a
// selectable row below, and an imposed selection blocks even a cumulating category.
bool TContenuSelecBalaise::EstCocheModifiableContenu(const TypeContenuLigne& AContenu) {
  const TypeCliquabiliteLigne& c = AContenu.Cliquabilite;
  if (c.Contains(cNonSelectionnable) && !c.Contains(cCumulableSiCheck)) return false;
  return !c.Contains(cSelectionImposee) && !c.Contains(cNonMultiSelectionnable);
}

// Returns 0, the number that means no row, so nothing is created from here.
void TContenuSelecBalaise::AjouterContenu(const TypeContenuLigne&, uint32_t& ANumero) { ANumero = 0; }

bool TContenuSelecBalaise::EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero,
                                                    const TypeContenuLigne& AContenu, int32_t AColonne) {
  const TypeOptionsListeSelec options = OptionsListe(AListe);
  const bool avecCheck = options.Contains(cSelecAvecCheck);
  const TypeCliquabiliteLigne& c = AContenu.Cliquabilite;
  // With check boxes, a cumulating category can be reached although it is not a choice itself,
  // because its box acts for its children.
  if (c.Contains(cNonSelectionnable) && !(c.Contains(cCumulableSiCheck) && avecCheck)) return false;
  // Without check boxes an imposed choice is a row like the others.
  if (c.Contains(cSelectionImposee) && avecCheck) return false;
  // Such a row can only be chosen alone: it is refused where there are check boxes, and also while
  // Shift or Ctrl is held in a multi-selection list.
  if (c.Contains(cNonMultiSelectionnable)) {
    const bool multiEnCours = options.Contains(cSelecAvecMultiSelection) &&
                              (ToucheArbreEnfoncee(forms::VK_SHIFT) || ToucheArbreEnfoncee(forms::VK_CONTROL));
    if (avecCheck || multiEnCours) return false;
  }
  return TBaseBalaise::EstSelectionnableContenu(AListe, ANumero, AContenu, AColonne);
}

bool TContenuSelecBalaise::EstConcerneParCocheGenerale(const TypeContenuLigne& AContenu) {
  // A special row is left out of the general check unless it is marked as non-exclusive.
  if (AContenu.GenreLigne == cGenreLigneSpeciale && !AContenu.Cliquabilite.Contains(cSpecialeNonExclusive))
    return false;
  return !AContenu.Cliquabilite.Contains(cNonSelectionnable);
}

bool TContenuSelecBalaise::AjusterCoches(TListeSelec* AListe, bool AAjout, bool AParCoches,
                                         std::vector<int32_t>& ACocheesUtilisateur,
                                         std::vector<int32_t>& ADecocheesUtilisateur) {
  // The base class runs first; the loop then copies the checked and unchecked sets into the rows,
  // and its result is returned unchanged.
  const bool change = TBaseBalaise::AjusterCoches(AListe, AAjout, AParCoches, ACocheesUtilisateur, ADecocheesUtilisateur);
  // Each row's selection mirrors its state against its own.
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!Lire(n, ligne)) continue;
    const TypeEtatCoche propre = GetEtatCocheContenu(AListe, n, ligne);
    TypeEtatCoche courant = propre;
    // A locked row ignores both sets and keeps its own state, which brings its Selection back to
    // cSelectionInitiale.
    if (EstCocheModifiableContenu(ligne)) {
      if (FNumerosCoches.Contains(n))
        courant = cEtatCoche;
      else if (FNumerosDecoches.Contains(n))
        courant = cEtatDecoche;
    }
    TypeSelectionLigne selection = ligne.Selection;
    // Selection records a difference, not a state. A row with CheckInitiale checked that is found
    // in FNumerosDecoches becomes cSelectionMoins; checked again, it equals its own state and
    // returns to cSelectionInitiale.
    if (courant == propre) {
      selection = cSelectionInitiale;
    } else if (!ligne.Cliquabilite.Contains(cNonSelectionnable)) {
      switch (courant) {
        case cEtatDecoche:
        case cEtatPseudoMixte: selection = cSelectionMoins; break;
        case cEtatCoche:
        case cEtatPseudoCoche: selection = cSelectionPlus; break;
        default: selection = propre != cEtatDecoche ? cSelectionMoins : cSelectionPlus; break;
      }
    }
    if (selection == ligne.Selection) continue;
    ligne.Selection = selection;
    GetTableXi()->ModifierLigne(n, ligne);
  }
  // Comes after the rows are written, so that whatever reacts to the change reads the updated
  // selections.
  ApresChangementCocheContenu(AListe);
  return change;
}

void TContenuSelecBalaise::SurEtatValidationCreation(TListeSelec* AListe, TypeEtatValidation AEtat) {
  TBaseBalaise::SurEtatValidationCreation(AListe, AEtat);
  const TypeOptionsListeSelec options = OptionsListe(AListe);
  // Only a successful validation in a list with neither check boxes nor multi-selection goes
  // further. There the rows at cSelectionPlus return to cSelectionInitiale, while those at
  // cSelectionMoins are left alone.
  if (AEtat != cValidationOk || options.Contains(cSelecAvecCheck) || options.Contains(cSelecAvecMultiSelection)) return;
  for (uint32_t n : GetTableXi()->GetNumeros()) {
    TypeContenuLigne ligne{};
    if (!Lire(n, ligne) || ligne.Selection != cSelectionPlus) continue;
    ligne.Selection = cSelectionInitiale;
    GetTableXi()->ModifierLigne(n, ligne);
  }
}
