/*
 * Builds a tree of groups and their users for one data server from the loaded user base, and turns
 * clicks, drags and deletions on its rows into calls of the assignment service. RemplirTable works
 * out the acting user's right on the current server, and the editing methods read that flag, so a
 * fill must come before any edit. Rows hold numbers only: texts and sort strings are looked up in
 * the base when asked for. A click on a group row opens a check list, whose validation sends just
 * the difference between the initial and the final checks. Assignments and moves end with a refill
 * of the list, as the service changes the base and not the rows.
 */
#include "userscreens/profiles/AffectationsUtilisateurs.h"

#include <algorithm>
#include <memory>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/containers/Comparaisons.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/DroitGestionServeur.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

String LoginDe(TXiUtilisateur* AUtilisateurs, uint32_t AUtilisateur) {
  return AUtilisateurs->GetLogin(AUtilisateur).GetValeur();
}

String NomDe(TXiUtilisateur* AUtilisateurs, uint32_t AUtilisateur) {
  const TypeUtilisateur* u = nullptr;
  // A number the base no longer knows gives an empty name, so a sort can still go through it.
  return AUtilisateurs->TryGetArticlePtr(AUtilisateur, u) ? u->Nom : String();
}

// Users ordered by login, or by name then login (column 1).
void TrierUtilisateurs(TXiUtilisateur* AUtilisateurs, std::vector<uint32_t>& ANumeros, int32_t AColonne) {
  // With column 1 the login only settles equal names: two users named Martin with logins bm and am
  // come out as am, bm. The stable sort keeps the incoming order of users that compare equal on
  // everything.
  std::stable_sort(ANumeros.begin(), ANumeros.end(), [&](uint32_t A, uint32_t B) {
    if (AColonne == 1) {
      const int32_t r = ComparerChainesSansAccents(NomDe(AUtilisateurs, A), NomDe(AUtilisateurs, B));
      if (r != 0) return r < 0;
    }
    return ComparerChainesSansAccents(LoginDe(AUtilisateurs, A), LoginDe(AUtilisateurs, B)) < 0;
  });
}

bool EstGroupeAdmin(TBaseXiUTI* ABase, uint32_t AGroupe) {
  // Existence is tested first, so a group that has vanished counts as an ordinary one and its
  // article is not asked for.
  return ABase->Groupes()->Existe(AGroupe) && ABase->Groupes()->EstGroupeAdministration(AGroupe);
}

}  // namespace

TQuiUTI* QuiDeLaBase(TBaseXiUTI* ABase) {
  if (!ABase) return nullptr;
  RefPtr<ISessionUtilisateur> session = ABase->GetSession();
  // The cast gives null when the session's identity is of another type. The pointer is not counted
  // and the session reference taken here ends with the function, so callers use the result at once
  // and do not keep it.
  return session ? dynamic_cast<TQuiUTI*>(session->GetQui()) : nullptr;
}

bool PeutAffecterGroupeSurServeur(TBaseXiUTI* ABase, uint32_t AServeurDonnees, uint32_t AGroupe) {
  if (!ABase) return false;
  RefPtr<ISessionUtilisateur> session = ABase->GetSession();
  RefPtr<IInterface> extension;
  // The right is an extension of the session, not of the base: no session, no extension or an
  // extension without the expected interface all mean no.
  if (!session || !session->TryGetExtension(IDroitGestionServeur::IID, extension)) return false;
  RefPtr<IDroitGestionServeur> droit;
  if (!Supports(extension, droit)) return false;
  try {
    return droit->PeutAffecterGroupe(AServeurDonnees, AGroupe);
  } catch (const Exception&) {
    // A group that vanished meanwhile: nobody may hand it out.
    return false;
  }
}

// ---------------------------------------------------------------------------
// The assignments of a data server

TContenuTS_AffectationsUtilisateurs::TContenuTS_AffectationsUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase)
    : FGestionBase(std::move(AGestionBase)) {
  // Gives the table its sort strings. A group row sorts by its name whichever column is chosen, a
  // user row by name or login following FColonneTri. The function captures this object, so the
  // table must not call it once the content is destroyed.
  GetTableAffBalaise()->FMethodeTriParChaine = [this](const TypeContenuLigne& ALigne, int32_t&) -> String {
    TBaseXiUTI* base = Base();
    if (!base) return {};
    if (ALigne.GenreLigne == kGenreLigneProfilAffectation) {
      const TypeGroupeUtilisateurs* g = nullptr;
      return base->Groupes()->TryGetArticlePtr(ALigne.NumeroRef, g) ? g->Nom : String();
    }
    return FColonneTri == kColonneNomUtilisateurAffectation ? NomDe(base->Utilisateurs(), ALigne.NumeroRef)
                                                            : LoginDe(base->Utilisateurs(), ALigne.NumeroRef);
  };
}

// Null when there is no manager or when the manager has no base at the moment. The base can go
// away between two events, so each handler asks again and tests the result instead of keeping the
// pointer.
TBaseXiUTI* TContenuTS_AffectationsUtilisateurs::Base() const { return FGestionBase ? FGestionBase->GetBase() : nullptr; }

RefPtr<IServiceAffectationUtilisateur> TContenuTS_AffectationsUtilisateurs::Service() {
  // Needs a loaded base: Supprimer and DeplacerVersLigne test Base() before they come here.
  return Base()->GetService<IServiceAffectationUtilisateur>();
}

uint32_t TContenuTS_AffectationsUtilisateurs::UtilisateurActeur() {
  TQuiUTI* qui = QuiDeLaBase(Base());
  // 0 stands for no acting user. Supprimer and DeplacerVersLigne compare this number with each
  // selected row to leave out one's own.
  return qui ? qui->GetNumeroUtilisateur() : 0;
}

uint32_t TContenuTS_AffectationsUtilisateurs::GroupeDeLigne(const TypeContenuLigne& ALigne) {
  // ConstruireLignes stores the group of a user row as its complement. The row of user 12 under
  // group 3 gives 3, and so does the row of group 3 itself, so a drop on a section or on one of
  // its users aims at the same group.
  return ALigne.GenreLigne == kGenreLigneUtilisateurAffectation ? ALigne.ComplementRef : ALigne.NumeroRef;
}

void TContenuTS_AffectationsUtilisateurs::RemplirTable(TListeSelec* AListe, bool AConserverSelection) {
  TBaseXiUTI* base = Base();
  TQuiUTI* qui = QuiDeLaBase(base);
  // Set before the inherited fill, and for the server current at that time: after
  // SetServeurDonnees the flag still speaks of the former server until the next fill. Server 0
  // means none is chosen and gives no right, even to a super administrator.
  FPeutAdministrer = qui && FServeurDonnees != 0 &&
                     (qui->EstSuperAdministrateur() || qui->EstAdministrateurServeurDonnees(FServeurDonnees));
  TContenuSelecBalaise::RemplirTable(AListe, AConserverSelection);
}

void TContenuTS_AffectationsUtilisateurs::ConstruireLignes() {
  TBaseXiUTI* base = Base();
  // Without a base or a chosen server no row is added and the list stays empty.
  if (!base || FServeurDonnees == 0) return;
  TTableAffBalaise* table = GetTableAffBalaise();
  for (uint32_t groupe : base->Groupes()->GetNumeros()) {
    // The section row is added even when no user follows, so an empty group can still receive
    // users by a click or a drop. Its cCategorie mark is what AccepteDepot tests to refuse
    // dragging a whole section.
    table->AjouterLigne(kGenreLigneProfilAffectation, groupe, 0, 0,
                        TypeCliquabiliteLigne{cNonSelectionnable, cCategorie, cDeployee, cCumulableSiCheck});
    for (uint32_t utilisateur : base->Affectations()->UtilisateursDuGroupeSurServeur(groupe, FServeurDonnees)) {
      // An assignment may still name a user who is gone from the base; he gets no row.
      if (!base->Utilisateurs()->Existe(utilisateur)) continue;
      table->AjouterLigne(kGenreLigneUtilisateurAffectation, utilisateur, groupe, 1, TypeCliquabiliteLigne{});
    }
  }
}

String TContenuTS_AffectationsUtilisateurs::GetTexteChampLigne(uint32_t, const TypeContenuLigne& ALigne,
                                                              int32_t AColonne) {
  TBaseXiUTI* base = Base();
  if (!base) return {};
  if (ALigne.GenreLigne == kGenreLigneProfilAffectation) {
    const TypeGroupeUtilisateurs* g = nullptr;
    return base->Groupes()->TryGetArticlePtr(ALigne.NumeroRef, g) ? g->Nom : String();
  }
  if (AColonne == kColonneLoginAffectation) return LoginDe(base->Utilisateurs(), ALigne.NumeroRef);
  // The label shown carries the civility and first name, while the sort uses the name alone, so a
  // civility does not weigh in the order.
  if (AColonne == kColonneNomUtilisateurAffectation)
    return base->Utilisateurs()->GetLibelleUtilisateur(ALigne.NumeroRef, kFormatLibelleAffectation);
  return {};
}

String TContenuTS_AffectationsUtilisateurs::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne == kColonneLoginAffectation) return LoadResString(SColonneIdentifiantConnexionAffectation);
  if (AColonne == kColonneNomUtilisateurAffectation) return LoadResString(SColonneNomAffectation);
  return {};
}

forms::TGraphic* TContenuTS_AffectationsUtilisateurs::GetImageCelluleContenu(
    TListeSelec*, uint32_t, const TypeContenuLigne& AContenu, int32_t, int32_t,
    TypeOptionsAffichageImageCellule& AOptions) {
  // Only section rows carry the add button, as only a click on them opens the candidates.
  if (AContenu.GenreLigne != kGenreLigneProfilAffectation) return nullptr;
  AOptions.HAlign = forms::taLeftJustify;
  // A picture the resources lack leaves the row without its button; the row stays usable.
  try {
    return GetCachedImage(kImageAjoutAuProfil);
  } catch (const Exception&) {
    return nullptr;
  }
}

bool TContenuTS_AffectationsUtilisateurs::GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t,
                                                                           const TypeContenuLigne& AContenu,
                                                                           int32_t AColonne, int32_t,
                                                                           TypeOptionsAffichageCellule& AOptions) {
  if (AContenu.GenreLigne == kGenreLigneProfilAffectation) {
    AOptions.InitCumul(1, false);
    AOptions.DecalageDroiteTexte = 3;
    return true;
  }
  // Section rows have already returned, so the indentation sets the users' logins back from the
  // group name above them.
  if (AColonne == kColonneLoginAffectation) AOptions.Indentation = 1;
  return true;
}

bool TContenuTS_AffectationsUtilisateurs::EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero,
                                                                  const TypeContenuLigne& AContenu,
                                                                  int32_t AColonne) {
  // The kind of row is settled first; a user row may still be refused by the inherited rule.
  if (AContenu.GenreLigne != kGenreLigneUtilisateurAffectation) return false;
  return TContenuSelecBalaise::EstSelectionnableContenu(AListe, ANumero, AContenu, AColonne);
}

void TContenuTS_AffectationsUtilisateurs::Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) {
  if (AColonneTri1 == kColonneLoginAffectation || AColonneTri1 == kColonneNomUtilisateurAffectation) {
    // The column is recorded before the strings are recalculated, because the sort function set in
    // the constructor reads it, and both come before the inherited sort so that it finds strings
    // of the new column. Any other column leaves the strings as they are.
    FColonneTri = AColonneTri1;
    RecalculerChainesTri();
  }
  TContenuSelecBalaise::Trier(AListe, AColonneTri1, AColonneTri2);
}

void TContenuTS_AffectationsUtilisateurs::SurClicCellule(TListeSelec* AListe, int32_t ARang, int32_t AColonne,
                                                        forms::TShiftState AShift, const forms::TPoint& APoint) {
  // The inherited handling runs for every click, whatever the row or the right; only what follows
  // is kept for administrators on section rows.
  TContenuSelecBalaise::SurClicCellule(AListe, ARang, AColonne, AShift, APoint);
  TypeContenuLigne ligne;
  if (!FPeutAdministrer || !TryGetContenuDeLigne(ARang, ligne) || ligne.GenreLigne != kGenreLigneProfilAffectation)
    return;
  // The click on the section's expand glyph only folds or unfolds it.
  if (AListe && AListe->Grille()) {
    const forms::TRect cellule = AListe->GetRectCellule(ARang, AColonne);
    // The glyph is taken to be as wide as a row is high. With a cell starting at 200 and rows 20
    // high, a click up to 220 stops here and one from 221 on opens the candidates.
    if (APoint.X <= cellule.Left + AListe->Grille()->DefaultRowHeight()) return;
  }
  AffecterAuProfil(AListe, ligne.NumeroRef);
}

void TContenuTS_AffectationsUtilisateurs::AffecterAuProfil(TListeSelec* AListe, uint32_t AGroupe) {
  TBaseXiUTI* base = Base();
  if (!FPeutAdministrer || !base) return;
  // For an ordinary group the flag is enough. An administration group also needs the session's own
  // right for that group, asked before the pop-up opens so that nobody picks users in vain.
  if (EstGroupeAdmin(base, AGroupe) && !PeutAffecterGroupeSurServeur(base, FServeurDonnees, AGroupe)) {
    AfficherInformation(LoadResString(SAdministrateurSeulementDansSonProfil), LoadResString(SAffectationImpossible));
    return;
  }
  ChoisirUtilisateursAAffecter(FGestionBase, FServeurDonnees, AGroupe);
  // The refill follows a cancelled pop-up too, since the result of the choice is not looked at.
  if (AListe) AListe->Actualiser(true);
}

bool TContenuTS_AffectationsUtilisateurs::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes,
                                                       String& AMessage) {
  TBaseXiUTI* base = Base();
  // Deletion is not refused here: without the right the message is left as it came, and Supprimer
  // does the refusing.
  if (!FPeutAdministrer || !base) return true;
  AMessage.clear();
  for (int32_t rang : ALignes) {
    TypeContenuLigne ligne;
    if (!TryGetContenuDeLigne(rang, ligne) || ligne.GenreLigne != kGenreLigneUtilisateurAffectation) continue;
    // The line break goes before each label except the first, so the text neither starts nor ends
    // with an empty line.
    if (!AMessage.empty()) AMessage += u"\r\n";
    AMessage += base->Utilisateurs()->GetLibelleUtilisateur(ligne.NumeroRef, kFormatLibelleAffectation);
  }
  return true;
}

bool TContenuTS_AffectationsUtilisateurs::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  TBaseXiUTI* base = Base();
  // The only way out that returns false. A declined question and a failed call both return true
  // further down, so true does not mean that something was withdrawn.
  if (!FPeutAdministrer || !base) return false;
  const uint32_t acteur = UtilisateurActeur();
  std::vector<uint32_t> affectations;
  for (int32_t rang : ALignes) {
    TypeContenuLigne ligne;
    if (!TryGetContenuDeLigne(rang, ligne) || ligne.GenreLigne != kGenreLigneUtilisateurAffectation) continue;
    // An administrator does not withdraw himself this way.
    if (ligne.NumeroRef == acteur) continue;
    // The service deletes assignments, not users, so each row's user is turned into his assignment
    // number on this server. 0 means he has none, for instance because it was withdrawn since the
    // last fill.
    const uint32_t affectation = base->Affectations()->NumeroAffectation(FServeurDonnees, ligne.NumeroRef);
    if (affectation != 0) affectations.push_back(affectation);
  }
  // Tested before the question, so nothing is asked when the selection held only section rows or
  // one's own.
  if (affectations.empty()) return true;
  if (DemanderConfirmation(LoadResString(SConfirmerRetraitDuProfil)) != kReponseOui) return true;
  RefPtr<IResultat> resultat;
  try {
    resultat = Service()->SupprimerTableau(affectations, OOT_ContinuerSiErreur);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SRetraitDroitsInsuffisants), LoadResString(SRetraitSuppressionImpossible));
    return true;
  }
  // Failures on single assignments come back in the result, not as an exception. With 2 errors
  // among 5 assignments the message starts with 2/5.
  RefPtr<IResultatOperationTableau> tableau;
  if (resultat && Supports(resultat, tableau) && tableau->NbErreurs() > 0) {
    AfficherMessageAvecTitre(IntToStr(tableau->NbErreurs()) + u"/" +
                                 IntToStr(static_cast<int32_t>(affectations.size())) + u" " +
                                 LoadResString(SAffectationsNonSupprimees),
                             LoadResString(SRetraitSuppressionImpossible));
  }
  return true;
}

bool TContenuTS_AffectationsUtilisateurs::PeutCommencerGlisser(TListeSelec* AListe, TObject*,
                                                              const TypeCoordListeSelec&) {
  // With no list given, the right alone decides; a list whose search is showing does not start a
  // drag.
  return FPeutAdministrer && !(AListe && AListe->RechercheVisible());
}

bool TContenuTS_AffectationsUtilisateurs::AccepteDepot(int32_t ARangOrigine, int32_t ARangCible) {
  TBaseXiUTI* base = Base();
  if (!FPeutAdministrer || !base) return false;
  TypeContenuLigne origine, cible;
  if (!TryGetContenuDeLigne(ARangOrigine, origine) || !TryGetContenuDeLigne(ARangCible, cible)) return false;
  // Only user rows can be dragged, so from here on the origin's NumeroRef is a user number.
  if (origine.Cliquabilite.Contains(cCategorie)) return false;
  const uint32_t groupe = GroupeDeLigne(cible);
  if (!base->Groupes()->Existe(groupe)) return false;
  const uint32_t utilisateur = origine.NumeroRef;
  // An ordinary group takes any user except a super administrator; an administration group takes
  // only those marked as potential administrators of the base.
  if (!base->Groupes()->EstGroupeAdministration(groupe)) return !base->Utilisateurs()->EstSuperAdministrateur(utilisateur);
  if (!base->Utilisateurs()->EstAdminBasePotentiel(utilisateur)) return false;
  TQuiUTI* qui = QuiDeLaBase(base);
  // An administrator who is not a super administrator may only fill the administration group he
  // belongs to himself on this server: assigned to group 3, he can drop on 3 but not on another
  // administration group 7.
  if (qui && !qui->EstSuperAdministrateur())
    return base->Affectations()->GroupeDeUtilisateur(qui->GetNumeroUtilisateur(), FServeurDonnees) == groupe;
  return true;
}

void TContenuTS_AffectationsUtilisateurs::SurInfosGlisser(TListeSelec*, TDragControlNorvane* ADrag, int32_t,
                                                         const TypeCoordListeSelec& AOrigine,
                                                         const TypeCoordListeSelec& ADestination) {
  if (!ADrag) return;
  TypeContenuLigne cible;
  // A negative rank means the pointer is over no row; the drop is refused and the rest of the
  // drag's look is left as it was.
  if (ADestination.Rang < 0 || !TryGetContenuDeLigne(ADestination.Rang, cible)) {
    ADrag->SetAcceptDrag(false);
    return;
  }
  ADrag->SetLookDragAction(dlaChangerPosition);
  ADrag->Hint = LoadResString(SChangerDeProfil);
  // The line is drawn on the side the row comes towards: from rank 8 to rank 3 above the target,
  // from 3 to 8 below it.
  ADrag->OverlayLine = ADestination.Rang < AOrigine.Rang ? dlpTop : dlpBottom;
  ADrag->SetAcceptDrag(AccepteDepot(AOrigine.Rang, ADestination.Rang));
}

void TContenuTS_AffectationsUtilisateurs::SurDepot(TListeSelec* AListe, TDragControlNorvane*, TDropTargetInfo,
                                                  const TypeCoordListeSelec& AOrigine,
                                                  const TypeCoordListeSelec& ADestination) {
  // The rule shown while dragging is applied again at the drop, as the base may have changed in
  // between. It covers the dragged row only; the other selected rows are examined one by one in
  // DeplacerVersLigne.
  if (ADestination.Rang < 0 || !AccepteDepot(AOrigine.Rang, ADestination.Rang)) return;
  DeplacerVersLigne(AListe, ADestination.Rang);
}

void TContenuTS_AffectationsUtilisateurs::DeplacerVersLigne(TListeSelec* AListe, int32_t ARangCible) {
  TBaseXiUTI* base = Base();
  TypeContenuLigne cible;
  if (!FPeutAdministrer || !base || !TryGetContenuDeLigne(ARangCible, cible)) return;
  const uint32_t groupe = GroupeDeLigne(cible);
  const uint32_t acteur = UtilisateurActeur();
  // The ranks are taken once and stay meaningful through the loop because the list is refilled
  // only after it.
  const std::vector<int32_t> lignes = AListe ? AListe->GetLignesSelectionnees() : std::vector<int32_t>{};
  String texte;
  for (int32_t rang : lignes) {
    TypeContenuLigne ligne;
    if (!TryGetContenuDeLigne(rang, ligne) || ligne.GenreLigne != kGenreLigneUtilisateurAffectation) continue;
    // One's own row is passed over without a message. The group is looked up again at each turn,
    // since the messages and service calls of earlier turns leave time for it to vanish.
    if (ligne.NumeroRef == acteur || !base->Groupes()->Existe(groupe)) continue;
    bool permis = true;
    // Two conditions hold for an administration group: the user is marked as a potential
    // administrator, and the acting user may hand out that group. For other groups this loop asks
    // nothing more and leaves the answer to the service.
    if (base->Groupes()->EstGroupeAdministration(groupe)) {
      if (base->Utilisateurs()->EstAdminBasePotentiel(ligne.NumeroRef)) {
        permis = PeutAffecterGroupeSurServeur(base, FServeurDonnees, groupe);
        if (!permis) texte = LoadResString(SAdministrateurSeulementDansSonProfil);
      } else {
        permis = false;
        texte += u"\r\n" + LoadResString(SAdministrationReserveeAuxAdministrateurs);
      }
    }
    if (!permis) {
      AfficherInformation(texte, LoadResString(SAffectationImpossible));
      continue;
    }
    // One call for each user, with its own catch, so a refusal for one does not stop the moves of
    // those after him.
    try {
      uint32_t numero = 0;
      Service()->AffecterUtilisateurAuGroupe(FServeurDonnees, ligne.NumeroRef, groupe, numero);
    } catch (const Exception&) {
      AfficherInformation(texte, LoadResString(SAffectationImpossible));
    }
  }
  if (AListe) AListe->Actualiser(true);
}

// ---------------------------------------------------------------------------
// The candidates

TContenuSelecUtilisateurs::TContenuSelecUtilisateurs(RefPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                     uint32_t AServeurDonnees, uint32_t AGroupe,
                                                     std::vector<uint32_t> ACandidats)
    : TContenuSelecXi(AGestionBase->GetBase()->Utilisateurs(), nullptr, ACandidats, [&] {
        // The inherited part is built before the members, so AGestionBase is still whole here and
        // is moved into FGestionBase only afterwards. It must hold a loaded base, which
        // ChoisirUtilisateursAAffecter makes sure of.
        std::vector<uint32_t> deja;
        TBaseXiUTI* base = AGestionBase->GetBase();
        // Any assignment on the server counts as already checked. This holds because
        // CandidatsAffectation leaves out users assigned to another group there; a list not
        // filtered that way would show them as members of this one.
        for (uint32_t u : ACandidats)
          if (base->Affectations()->NumeroAffectation(AServeurDonnees, u) != 0) deja.push_back(u);
        return deja;
      }()),
      FGestionBase(std::move(AGestionBase)),
      FServeurDonnees(AServeurDonnees),
      FGroupe(AGroupe) {}

String TContenuSelecUtilisateurs::GetTexteArticle(uint32_t ANumero, int32_t AColonne) {
  TXiUtilisateur* utilisateurs = FGestionBase->GetBase()->Utilisateurs();
  if (AColonne == 0) return LoginDe(utilisateurs, ANumero);
  if (AColonne == 1) return utilisateurs->GetLibelleUtilisateur(ANumero, kFormatLibelleAffectation);
  return {};
}

void TContenuSelecUtilisateurs::GetNumerosArticles(std::vector<uint32_t>& ANumeros) {
  TXiUtilisateur* utilisateurs = FGestionBase->GetBase()->Utilisateurs();
  ANumeros.clear();
  // The candidates were fixed when the pop-up opened; those deleted from the base since then are
  // dropped at each reading.
  for (uint32_t u : FNumeros)
    if (utilisateurs->Existe(u)) ANumeros.push_back(u);
  TrierUtilisateurs(utilisateurs, ANumeros, FColonneTri);
}

String TContenuSelecUtilisateurs::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  if (AColonne == 0) return LoadResString(SColonneIdConnexionCandidats);
  if (AColonne == 1) return LoadResString(SColonneNomAffectation);
  return {};
}

void TContenuSelecUtilisateurs::Trier(TListeSelec* AListe, int32_t AColonneTri1, int32_t AColonneTri2) {
  // Recorded for GetNumerosArticles, which does the ordering; any other column keeps the last
  // valid choice.
  if (AColonneTri1 == 0 || AColonneTri1 == 1) FColonneTri = AColonneTri1;
  TContenuSelecXi::Trier(AListe, AColonneTri1, AColonneTri2);
}

bool TContenuSelecUtilisateurs::Valider(TListeSelec* AListe, const std::vector<int32_t>& ACocheesUtilisateur,
                                        const std::vector<int32_t>& ADecocheesUtilisateur) {
  if (!TContenuSelecXi::Valider(AListe, ACocheesUtilisateur, ADecocheesUtilisateur)) return false;
  TBaseXiUTI* base = FGestionBase->GetBase();
  // The client application changes nothing while its controller is away.
  if (RefPtr<IInformationApplication> information = FGestionBase->GetInformationApplication();
      information && information->GetGenreApplication() == GANV_Client)
    return false;
  // The final checks are compared with those at opening: from 4 and 7 to 7 and 9, user 9 is
  // assigned, 4 is withdrawn and 7 is not sent at all.
  const std::vector<uint32_t> choisis = GetNumerosSelectionnes();
  std::vector<uint32_t> ajouts, retraits;
  for (uint32_t u : choisis)
    if (!FArticlesCochesInitiaux.Contains(u)) ajouts.push_back(u);
  for (int32_t i = 0; i < FArticlesCochesInitiaux.Count(); ++i)
    if (std::find(choisis.begin(), choisis.end(), FArticlesCochesInitiaux[i]) == choisis.end())
      retraits.push_back(FArticlesCochesInitiaux[i]);
  RefPtr<IServiceAffectationUtilisateur> service = base->GetService<IServiceAffectationUtilisateur>();
  // An empty list makes no call, so validating without a change sends nothing. Additions go first;
  // an exception there leaves this method and the withdrawals are not sent.
  if (!ajouts.empty()) service->AffecterTableauUtilisateursAuGroupe(FServeurDonnees, ajouts, FGroupe);
  if (!retraits.empty()) service->RetirerTableauUtilisateursDuGroupe(FServeurDonnees, retraits, FGroupe);
  return true;
}

std::vector<uint32_t> CandidatsAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees, uint32_t AGroupe) {
  std::vector<uint32_t> candidats;
  if (!ABase || !ABase->Groupes()->Existe(AGroupe)) return candidats;
  const bool administration = ABase->Groupes()->GetArticle(AGroupe).Autorisations == GA_Admin;
  TXiUtilisateur* utilisateurs = ABase->Utilisateurs();
  for (uint32_t u : utilisateurs->GetNumeros()) {
    const TypeUtilisateur* article = nullptr;
    // Users marked as deleted still have an article in the base, so the mark is tested as well as
    // the presence.
    if (!utilisateurs->TryGetArticlePtr(u, article) || article->FonctionsUtilisateur.Contains(FU_Supprime)) continue;
    // Asked for group 3, a user without assignment or already in 3 is kept, while one in group 5
    // is left out: he changes group by a drag in the main list, not through this pop-up.
    const uint32_t affectation = ABase->Affectations()->NumeroAffectation(AServeurDonnees, u);
    if (affectation != 0 && ABase->Affectations()->GetArticle(affectation).NumeroGroupeUtilisateurs != AGroupe)
      continue;
    // The same split as in AccepteDepot: an administration group wants the potential
    // administrators, any other group refuses the super administrators.
    if (administration ? !article->FonctionsUtilisateur.Contains(FU_AdminBasePotentiel)
                       : article->FonctionsUtilisateur.Contains(FU_SuperAdministrateur))
      continue;
    candidats.push_back(u);
  }
  return candidats;
}

bool ChoisirUtilisateursAAffecter(RefPtr<IGestionBaseUtilisateurs> AGestionBase, uint32_t AServeurDonnees,
                                  uint32_t AGroupe) {
  TBaseXiUTI* base = AGestionBase ? AGestionBase->GetBase() : nullptr;
  if (!base) return false;
  std::vector<uint32_t> candidats = CandidatsAffectation(base, AServeurDonnees, AGroupe);
  // Returns false like a cancelled pop-up, after a message that depends on the kind of group.
  if (candidats.empty()) {
    AfficherInformation(LoadResString(EstGroupeAdmin(base, AGroupe) ? SPasDAdministrateurDisponible
                                                                     : SPasDUtilisateurDisponible),
                        LoadResString(SAffectationImpossible));
    return false;
  }
  // Declared before the pop-up, which works on a bare pointer to it: if an exception leaves the
  // function, the pop-up is still destroyed first.
  auto contenu = std::make_unique<TContenuSelecUtilisateurs>(AGestionBase, AServeurDonnees, AGroupe,
                                                             std::move(candidats));
  std::unique_ptr<TNVSelec> popup(
      TNVSelec::CreateSurRect(LoadResString(STitreCandidatsAffectation), forms::TRect{}));
  TListeSelec* liste = popup->ListeSelec();
  liste->DefinirColonnes({0, 1}, {100, 150});
  liste->DefinirLignesTitre({0.0});
  // Opens sorted by login, matching the initial FColonneTri of the content.
  liste->SetColonnesTri(0, -1);
  const int32_t resultat =
      popup->Executer(contenu.get(), TypeOptionsSelec{cSelecModale, cSelecResterSurPerteFocus, cSelecResizeable},
                      TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecAvecCheck, cSelecToujoursValidable});
  // The list goes before its content.
  popup.reset();
  // The assignments are sent by the content's Valider, so there is nothing left to apply here.
  return resultat == kResultatSelecOk;
}
