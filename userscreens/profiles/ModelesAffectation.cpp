/*
 * Shows the assignment models of a user base as a tree of models, their profiles and their users,
 * and lets the user pick or delete a model in a modal popup. The content class builds rows holding
 * only numbers, and looks the texts up in the base when the list asks for them. Three free
 * functions use the base: one runs the popup, one applies the chosen model to a data server, and
 * one creates a model from a data server. Changes go through the base's services, and an exception
 * from them becomes a message and a false result.
 */
#include "userscreens/profiles/ModelesAffectation.h"

#include <algorithm>
#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/input/SaisirTexte.h"
#include "foundation/containers/Comparaisons.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// The numbers in the order of their texts (then of their numbers).
template <class F>
void TrierParTexte(std::vector<uint32_t>& ANumeros, F ATexte) {
  // The stable sort makes equal texts keep their incoming order, so the tie order by number relies
  // on the tables giving their numbers in ascending order. Texts that differ only by accents, such
  // as "Eva" and "Éva", count as equal here.
  std::stable_sort(ANumeros.begin(), ANumeros.end(),
                   [&](uint32_t A, uint32_t B) { return ComparerChainesSansAccents(ATexte(A), ATexte(B)) < 0; });
}

}  // namespace

TContenuSelecModeleUtilisateur::TContenuSelecModeleUtilisateur(TBaseXiUTI* ABase) : FBase(ABase) {}

// Adds rows depth first, so each parent precedes its children. Model 7 with profile 3 and users 12
// and 15 gives (7, parent 0, level 0), (3, parent 7, level 1), (12, parent 3, level 2) and (15,
// parent 3, level 2).
void TContenuSelecModeleUtilisateur::ConstruireLignes() {
  if (!FBase) return;
  TTableAffBalaise* table = GetTableAffBalaise();
  TXiModeleServeurDonnees* modeles = FBase->ModelesServeursDonnees();
  TXiModeleAffectationUtilisateur* affectations = FBase->ModelesAffectations();
  TXiGroupeUtilisateurs* groupes = FBase->Groupes();
  TXiUtilisateur* utilisateurs = FBase->Utilisateurs();
  std::vector<uint32_t> numerosModeles = modeles->GetNumeros();
  TrierParTexte(numerosModeles, [&](uint32_t N) { return modeles->GetArticle(N).NomModeleServeurDonnees; });
  for (uint32_t modele : numerosModeles) {
    table->AjouterLigne(kGenreLigneModele, modele, 0, 0, TypeCliquabiliteLigne{cCategorie});
    std::vector<uint32_t> numerosGroupes = affectations->GroupesDuModele(modele);
    // An assignment may name a profile that the profile table does not hold. Dropping it before
    // the sort keeps the text lookup and the rows to existing profiles.
    std::erase_if(numerosGroupes, [&](uint32_t G) { return !groupes->Existe(G); });
    TrierParTexte(numerosGroupes, [&](uint32_t G) { return groupes->GetArticle(G).Nom; });
    for (uint32_t groupe : numerosGroupes) {
      // The model number is stored as the parent because the same profile can appear under several
      // models.
      table->AjouterLigne(kGenreLigneProfilModele, groupe, modele, 1,
                          TypeCliquabiliteLigne{cNonSelectionnable, cCategorie, cDeployee});
      // Filtered by model and profile together, so a user is listed under a profile only for the
      // assignments of this model.
      std::vector<uint32_t> numerosUtilisateurs = affectations->UtilisateursDuGroupeDansModele(modele, groupe);
      std::erase_if(numerosUtilisateurs, [&](uint32_t U) { return !utilisateurs->Existe(U); });
      TrierParTexte(numerosUtilisateurs, [&](uint32_t U) { return utilisateurs->GetLogin(U).GetValeur(); });
      for (uint32_t utilisateur : numerosUtilisateurs)
        table->AjouterLigne(kGenreLigneUtilisateurModele, utilisateur, groupe, 2,
                            TypeCliquabiliteLigne{cNonSelectionnable});
    }
  }
}

// The text is read from the base at each call, so a renamed record shows its new name without
// rebuilding the rows. A model or profile that has since disappeared gives an empty text.
String TContenuSelecModeleUtilisateur::GetTexteChampLigne(uint32_t, const TypeContenuLigne& ALigne, int32_t) {
  if (!FBase) return {};
  switch (ALigne.GenreLigne) {
    case kGenreLigneModele: {
      const TypeModeleServeurDonnees* m = nullptr;
      return FBase->ModelesServeursDonnees()->TryGetArticlePtr(ALigne.NumeroRef, m) ? m->NomModeleServeurDonnees
                                                                                    : String();
    }
    case kGenreLigneProfilModele: {
      const TypeGroupeUtilisateurs* g = nullptr;
      return FBase->Groupes()->TryGetArticlePtr(ALigne.NumeroRef, g) ? g->Nom : String();
    }
    case kGenreLigneUtilisateurModele: return FBase->Utilisateurs()->GetLibelleUtilisateur(ALigne.NumeroRef, 5);
    default: return {};
  }
}

String TContenuSelecModeleUtilisateur::GetTitreColonne(TListeSelec*, int32_t AColonne, TypeLigneTitre) {
  return AColonne == 0 ? LoadResString(STitreColonneModeles) : String();
}

// The indentation repeats the levels given in ConstruireLignes: none for a model, 1 for a profile,
// 2 for a user. Keep the two in step when adding a level.
bool TContenuSelecModeleUtilisateur::GetOptionsAffichageCelluleContenu(TListeSelec*, uint32_t,
                                                                      const TypeContenuLigne& AContenu, int32_t,
                                                                      int32_t, TypeOptionsAffichageCellule& AOptions) {
  if (AContenu.GenreLigne == kGenreLigneModele) {
    AOptions.InitCumul(1, false);
  } else if (AContenu.GenreLigne == kGenreLigneProfilModele) {
    // InitCumul runs before the fields below are set, so nothing it writes can replace them.
    AOptions.InitCumul(1, false);
    AOptions.Indentation = 1;
    // A profile is a heading under its model, without the section colours.
    AOptions.InfosCumul.AvecCouleurs = false;
  } else if (AContenu.GenreLigne == kGenreLigneUtilisateurModele) {
    AOptions.Indentation = 2;
  }
  return true;
}

// Both tests must pass: the row must be a model, and the base class must accept it too. This backs
// up the cNonSelectionnable flag set on the profile and user rows.
bool TContenuSelecModeleUtilisateur::EstSelectionnableContenu(TListeSelec* AListe, uint32_t ANumero,
                                                             const TypeContenuLigne& AContenu, int32_t AColonne) {
  if (AContenu.GenreLigne != kGenreLigneModele) return false;
  return TContenuSelecBalaise::EstSelectionnableContenu(AListe, ANumero, AContenu, AColonne);
}

// Returns the first selected model in the order the list gives its rows, passing over other kinds
// of row. 0 means that no model is selected.
uint32_t TContenuSelecModeleUtilisateur::ModeleSelectionne(TListeSelec* AListe) {
  for (int32_t rang : AListe->GetLignesSelectionnees()) {
    TypeContenuLigne ligne;
    if (TryGetContenuDeLigne(rang, ligne) && ligne.GenreLigne == kGenreLigneModele) return ligne.NumeroRef;
  }
  return 0;
}

// Row positions are turned into model numbers before anything is deleted, since a position only
// has meaning against the current rows.
bool TContenuSelecModeleUtilisateur::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  if (!FBase) return false;
  std::vector<uint32_t> modeles;
  for (int32_t rang : ALignes) {
    TypeContenuLigne ligne;
    if (TryGetContenuDeLigne(rang, ligne) && ligne.GenreLigne == kGenreLigneModele) modeles.push_back(ligne.NumeroRef);
  }
  // Tested before the question, so a selection without any model ends quietly instead of asking
  // for a pointless confirmation.
  if (modeles.empty()) return false;
  if (DemanderConfirmation(LoadResString(SConfirmerSuppressionModele)) != kReponseOui) return false;
  try {
    RefPtr<IServiceModeleServeurDonnees> service = FBase->GetService<IServiceModeleServeurDonnees>();
    for (uint32_t modele : modeles) service->Supprimer(modele);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SSuppressionModeleImpossible), LoadResString(SErreurSuppressionModele));
    return false;
  }
  return true;
}

bool ChoisirModeleAffectation(uint32_t& AModele, TBaseXiUTI* ABase) {
  // Declared before the popup, so the popup is destroyed first even when an exception leaves the
  // function. The list inside it uses this content.
  auto contenu = std::make_unique<TContenuSelecModeleUtilisateur>(ABase);
  std::unique_ptr<TNVSelec> popup(
      TNVSelec::CreateSurRect(LoadResString(STitreChoixModeleAffectation), forms::TRect{}));
  TListeSelec* liste = popup->ListeSelec();
  // A single column, number 0, which is the one GetTitreColonne gives a title to.
  liste->DefinirColonnes({0}, {300});
  liste->SetNbLignesVisiblesMax(30);
  liste->DefinirLignesTitre({0.0});
  const int32_t resultat = popup->Executer(contenu.get(), TypeOptionsSelec{cSelecModale, cSelecResizeable},
                                           TypeOptionsListeSelec{cSelecSupprPoubelle});
  const bool choisi = resultat == kResultatSelecOk;
  // Must be read before the popup is released, because the list belongs to it. On cancel AModele
  // keeps the caller's value.
  if (choisi) AModele = contenu->ModeleSelectionne(liste);
  // The list goes before its content.
  popup.reset();
  return choisi;
}

// Returns true only once the service call has completed. A null base, a cancelled choice, a
// refused confirmation and an exception all give false, so false does not always mean an error.
bool AppliquerModeleAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees) {
  if (!ABase) return false;
  uint32_t modele = 0;
  if (!ChoisirModeleAffectation(modele, ABase)) return false;
  if (DemanderConfirmation(LoadResString(SConfirmerApplicationModele)) != kReponseOui) return false;
  try {
    ABase->GetService<IServiceServeurDonnees>()->AppliquerUnModele(AServeurDonnees, modele);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SApplicationModeleImpossible), LoadResString(SCreationModeleImpossible));
    return false;
  }
  return true;
}

bool EnregistrerModeleAffectation(TBaseXiUTI* ABase, uint32_t AServeurDonnees) {
  const TypeServeurDonnees* serveur = nullptr;
  // The base is tested first, so a null one is never dereferenced. An unknown data server ends
  // here, before any prompt, and serveur is valid from this point on.
  if (!ABase || !ABase->ServeursDonnees()->TryGetArticlePtr(AServeurDonnees, serveur)) return false;
  // Proposes the default label, a space and the server's system name: a server named "SRV1" gives
  // the label followed by " SRV1". The service later receives whatever nom holds after the prompt.
  String nom = LoadResString(SNomModeleParDefaut) + u" " + serveur->NomSysteme;
  if (!SaisirTexte(LoadResString(SCaptionCreerModele), kLongueurNomModele, LoadResString(SLibelleNomModele), false,
                   nom, true))
    return false;
  try {
    // The service call needs a variable for the new model's number; the caller learns only whether
    // the creation succeeded.
    uint32_t numero = 0;
    ABase->GetService<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(AServeurDonnees, nom, numero);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SModeleExisteDeja), LoadResString(SCreationModeleImpossible));
    return false;
  }
  return true;
}
