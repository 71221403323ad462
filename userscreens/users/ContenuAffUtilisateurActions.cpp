// The users list's deletion and the actions its menu applies to the selected
// rows: each decides which users it may touch, asks what it needs, calls the
// controller and refreshes what changed. The supervisor is deleted by no
// path, and its values are changed only by a super-administrator.
#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "controls/input/SaisirTexte.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "dialogs/passwords/FicheSaisirMotDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "foundation/texts/Type_Telephone.h"
#include "platform/core/Format.h"
#include "selection/list/ListeSelec.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/profiles/ChoixProfils.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"
#include "userscreens/users/OutilsEditionUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

NV_RESOURCESTRING(SSuppressionUtiAucune, u"Ces utilisateurs sélectionnés ne peuvent pas être supprimés :");
// These four full sentences are shown alone when the deletion was asked for one row. The four
// "Phrase" texts further down say the same as list items, for several rows, so a changed reason
// needs both wordings.
NV_RESOURCESTRING(SSuppressionUtiSuperviseur, u"Il est impossible de supprimer l'utilisateur Superviseur !");
NV_RESOURCESTRING(SSuppressionUtiConnecte, u"Il est impossible de supprimer l'utilisateur connecté !");
NV_RESOURCESTRING(SSuppressionUtiAffecte,
                  u"L'utilisateur est affecté à un profil d'utilisation pour au moins un planning !");
NV_RESOURCESTRING(SSuppressionUtiDroits, u"Vos droits sont insuffisants pour supprimer un superadministrateur !");
NV_RESOURCESTRING(SSuppressionUtiPhraseSuperviseur, u"l'utilisateur Superviseur");
NV_RESOURCESTRING(SSuppressionUtiPhraseConnecte, u"l'utilisateur connecté");
NV_RESOURCESTRING(SSuppressionUtiPhraseAffectes,
                  u"les utilisateurs affectés à un profil d'utilisation pour au moins un planning");
NV_RESOURCESTRING(SSuppressionUtiPhraseDroits,
                  u"vos droits sont insuffisants pour supprimer les superadministrateurs");
NV_RESOURCESTRING(SSuppressionUtiQuestion, u"Voulez-vous vraiment supprimer la sélection ?");
NV_RESOURCESTRING(SSuppressionUtiCertains, u"Certains utilisateurs ne peuvent pas être supprimés :");
NV_RESOURCESTRING(SSuppressionUtiPartielle, u"Suppression partielle !");
NV_RESOURCESTRING(SSuppressionUtiImpossible, u"Suppression impossible !");
// The failures come first and the total second, as SignalerEchecs passes them: 2 failures in 5
// rows read "2/5". A translation that swaps the two numbers would be wrong without any error.
NV_RESOURCESTRING(TableAffTS_Utilisateurs_RS_ModificationUtilisateursImpossible_DD,
                  u"%d/%d utilisateurs n'ont pas pu être modifiés");
NV_RESOURCESTRING(SActionUtiStatutImpossible, u"Impossible de modifier le statut des utilisateurs sélectionnés");
NV_RESOURCESTRING(SActionUtiStatutQuestion, u"Voulez vous vraiment modifier le statut de la sélection ?");
NV_RESOURCESTRING(SActionUtiAffecter, u"Affecter...");
NV_RESOURCESTRING(SActionUtiCodePostal, u"Code postal");
NV_RESOURCESTRING(SActionUtiIndicatifFixe, u"Indicatif de téléphone fixe");
NV_RESOURCESTRING(SActionUtiIndicatifPortable, u"Indicatif de téléphone portable");
NV_RESOURCESTRING(SActionUtiIndicatifsRemplaces, u"%d indicatifs absents ou incohérents ont été remplacés");
NV_RESOURCESTRING(SActionUtiEffacerCAS, u"Voulez-vous vraiment effacer les identifiants CAS de la sélection ?");
NV_RESOURCESTRING(SActionUtiEffacerWsFed,
                  u"Voulez-vous vraiment effacer les identifiants Ws-Federation de la sélection ?");
NV_RESOURCESTRING(SActionUtiEffacerSaml, u"Voulez-vous vraiment effacer les identifiants Saml de la sélection ?");
NV_RESOURCESTRING(SActionUtiModificationPartielle, u"Modification partielle !");
NV_RESOURCESTRING(SActionUtiCertainsNonModifies, u"Certains utilisateurs n'ont pas pu pas être modifiés.");
NV_RESOURCESTRING(SActionUtiConfirmerGeneration,
                  u"Confirmez-vous la génération de nouveaux mots de passe pour les éléments sélectionnés (%d)?");
NV_RESOURCESTRING(SActionUtiPublipostage, u"Il vous est possible de Publiposter les mots de passe.");
NV_RESOURCESTRING(SActionUtiForcerChangement,
                  u"Voulez vous vraiment forcer le changement du mot de passe de la sélection ?");

using namespace edition_utilisateurs;

namespace actions_selection_utilisateurs {

constexpr int32_t kLongueurCodePostal = 8;
constexpr int32_t kLongueurIndicatifLot = 4;
constexpr int32_t kLongueurMotDePasseSaisi = 32;

// The values index refus, kPhrases and kSeules in Supprimer, and their order is the order of the
// reasons in the message. RS_Nombre sizes the arrays and must stay last; a new reason needs an
// entry in both tables.
enum TypeRefusSuppression { RS_Superviseur, RS_Connecte, RS_Affecte, RS_Droits, RS_Nombre };

// A selected row of a user: its article and its row.
struct TypeLigneUtilisateur {
  // Identifies the row in the display table, not the user: one user can have several articles, so
  // code that calls the controller with user numbers removes duplicates first.
  uint32_t Article;
  // A copy taken when the selection was read. It does not follow later changes of the table, so
  // code that refreshes a row reads it again before writing it back.
  TypeAffUtilisateur Contenu;
};

// The selected rows of users, in the list's order, each article once.
std::vector<TypeLigneUtilisateur> LignesSelectionnees(TContenuAffUtilisateur* AContenu, TListeSelec* AListe) {
  // Starts from the checked rows and keeps those that can still be read, are at user level and
  // carry a user number; other levels and number 0 are dropped silently. A null list gives an
  // empty result, which callers treat as an empty selection.
  std::vector<TypeLigneUtilisateur> lignes;
  if (!AListe) return lignes;
  const std::vector<int32_t> rangs = AListe->GetLignesCocheesCourantes();
  for (uint32_t article : AContenu->Table()->LignesEnNumeros(rangs)) {
    TypeAffUtilisateur contenu;
    if (AContenu->Table()->XiAff()->LireLigne(article, contenu) && contenu.FNiveauAff == NA_Utilisateur &&
        contenu.NumeroUtilisateur != 0)
      lignes.push_back({article, contenu});
  }
  return lignes;
}

// Says nothing when there was no failure. ATotal is the number of selected rows, those left out
// included, so that one refused row among three reads "1/3".
void SignalerEchecs(int32_t AEchecs, int32_t ATotal) {
  if (AEchecs > 0)
    AfficherInformation(Format(TableAffTS_Utilisateurs_RS_ModificationUtilisateursImpossible_DD, AEchecs, ATotal));
}

}  // namespace actions_selection_utilisateurs
using namespace actions_selection_utilisateurs;

// Leaves the supervisor out silently, without counting a failure, unless AAvecSuperviseur. The
// result is sorted and holds each user once: rows of users 7, 3 and 7 give 3 and 7. An empty
// selection gives an empty vector.
std::vector<uint32_t> TContenuAffUtilisateur::NumerosSelectionnesModifiables(TListeSelec* AListe,
                                                                            bool AAvecSuperviseur) {
  std::vector<uint32_t> numeros;
  for (const TypeLigneUtilisateur& ligne : LignesSelectionnees(this, AListe)) {
    if (ligne.Contenu.EstSuperviseur && !AAvecSuperviseur) continue;
    numeros.push_back(ligne.Contenu.NumeroUtilisateur);
  }
  // std::unique removes only neighbouring duplicates, so the sort has to come first; the list's
  // order is lost, which the callers do not rely on.
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  return numeros;
}

// ---- Deletion

bool TContenuAffUtilisateur::PeutSupprimer(TListeSelec*, const std::vector<int32_t>& ALignes, String& AMessage) {
  AMessage.clear();
  for (int32_t rang : ALignes) {
    uint32_t article = 0;
    TypeAffUtilisateur contenu;
    AMessage.clear();
    if (!LigneEnNumero(rang, article) || !Table()->XiAff()->LireLigne(article, contenu)) continue;
    // With a surname, the composed name is preferred and the bare surname is the fallback. Without
    // one the login is used, even when StrNomPrenom holds something.
    AMessage = !contenu.Utilisateur.Nom.empty()
                   ? (contenu.StrNomPrenom.empty() ? contenu.Utilisateur.Nom : contenu.StrNomPrenom)
                   : contenu.LoginUtilisateur;
  }
  return !AMessage.empty();
}

// Works in four steps: collect the distinct users of the rows, sort them into deletable and
// refused, ask once, then delete and drop the rows whose user has left the base. False means that
// no deletion was attempted; true means that the controller was called, not that it accepted
// everything.
bool TContenuAffUtilisateur::Supprimer(TListeSelec*, const std::vector<int32_t>& ALignes) {
  if (ControleurInactif(this)) return false;
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  TXiUtilisateur* utilisateurs = base->Utilisateurs();
  const bool super = EstSuperAdministrateurCourant();
  const uint32_t acteur = NumeroActeur(base);

  // articles keeps every readable row, for the clean-up at the end, while selection keeps each
  // user once, for the checks and the call. A user standing on two rows gives two articles and one
  // number.
  std::vector<uint32_t> articles;
  std::vector<uint32_t> selection;
  for (int32_t rang : ALignes) {
    uint32_t article = 0;
    TypeAffUtilisateur contenu;
    if (!LigneEnNumero(rang, article) || !Table()->XiAff()->LireLigne(article, contenu)) continue;
    articles.push_back(article);
    if (contenu.FNiveauAff == NA_Utilisateur && contenu.NumeroUtilisateur != 0 &&
        std::find(selection.begin(), selection.end(), contenu.NumeroUtilisateur) == selection.end())
      selection.push_back(contenu.NumeroUtilisateur);
  }

  // One flag for each reason, not one for each user: two refused super-administrators produce a
  // single line in the message.
  bool refus[RS_Nombre] = {};
  std::vector<uint32_t> supprimables;
  for (uint32_t numero : selection) {
    // A user already gone from the base is neither refused nor deleted again. If the deletion of
    // others goes ahead, the last loop removes its leftover row as well.
    if (!utilisateurs->ContenuSiExiste(numero)) continue;
    // The first matching reason wins, so a supervisor who is also the connected user is reported
    // as supervisor only. The first two refusals hold for everyone; the next two are lifted for a
    // super-administrator, who may delete assigned users and other super-administrators.
    if (utilisateurs->EstUtilisateurSPR(numero))
      refus[RS_Superviseur] = true;
    else if (numero == acteur)
      refus[RS_Connecte] = true;
    else if (!super && base->Affectations()->UtilisateurAffecte(numero))
      refus[RS_Affecte] = true;
    else if (!super && utilisateurs->EstSuperAdministrateur(numero))
      refus[RS_Droits] = true;
    else
      supprimables.push_back(numero);
  }

  String texte;
  const bool avecRefus = std::find(std::begin(refus), std::end(refus), true) != std::end(refus);
  if (avecRefus) {
    // This heading is for the case where nothing can be deleted. When some users can, the
    // confirmation below brings its own heading, and texte then holds just the list of reasons.
    if (supprimables.empty()) texte = LoadResString(SSuppressionUtiAucune) + u"\r\n";
    static const ResString* const kPhrases[RS_Nombre] = {&SSuppressionUtiPhraseSuperviseur,
                                                         &SSuppressionUtiPhraseConnecte,
                                                         &SSuppressionUtiPhraseAffectes, &SSuppressionUtiPhraseDroits};
    // Same order as kPhrases and the enum. Both tables hold addresses of the resources, so the
    // text is loaded when the message is built.
    static const ResString* const kSeules[RS_Nombre] = {&SSuppressionUtiSuperviseur, &SSuppressionUtiConnecte,
                                                        &SSuppressionUtiAffecte, &SSuppressionUtiDroits};
    for (int32_t k = 0; k < RS_Nombre; ++k) {
      if (!refus[k]) continue;
      // The test is on the rows received, not on the users kept. With one row the sentence
      // replaces the heading set above; with several, each reason adds a " - " line, so the
      // supervisor and the connected user selected together give the heading and two lines.
      if (ALignes.size() == 1)
        texte = LoadResString(*kSeules[k]);
      else
        texte += u" - " + LoadResString(*kPhrases[k]) + u"\r\n";
    }
  }

  if (supprimables.empty()) {
    AfficherInformation(texte, LoadResString(SSuppressionUtiImpossible));
    return false;
  }
  // The question box runs events, and this object may be destroyed while it is open. The weak
  // pointer sits on the stack and expires with FVie, so it can be tested after the box before any
  // member is touched.
  const std::weak_ptr<char> vie = FVie;
  const int32_t reponse =
      avecRefus ? DemanderConfirmation(LoadResString(SSuppressionUtiQuestion) + u"\r\n" +
                                           LoadResString(SSuppressionUtiCertains) + u"\r\n" + texte,
                                       LoadResString(SSuppressionUtiPartielle))
                : DemanderConfirmation(LoadResString(SSuppressionUtiQuestion));
  if (reponse != kReponseOui || vie.expired()) return false;
  // The box ran the console's events: the server may have gone while it was
  // open, its base unloaded; nothing taken before it is used then.
  if (Base(this) != base) return false;
  // Tested again because the controller may have become inactive while the box was open. This time
  // the user has already confirmed, so the refusal is announced, whereas the first test returns
  // silently.
  if (ControleurInactif(this)) {
    AfficherControleurDesactive();
    return false;
  }
  try {
    Service(base)->SupprimerTableau(supprimables);
  } catch (const Exception&) {
    // What the controller refused stays: the rows below follow the base.
  }
  // The base decides, not the list sent: a row goes if its user no longer exists there and stays
  // if the controller kept the user. Rows of other levels are skipped. The utilisateurs pointer
  // dates from before the box and is usable because the base was found unchanged.
  for (uint32_t article : articles) {
    TypeAffUtilisateur contenu;
    if (Table()->XiAff()->LireLigne(article, contenu) && contenu.FNiveauAff == NA_Utilisateur &&
        !utilisateurs->ContenuSiExiste(contenu.NumeroUtilisateur))
      Table()->SupprimerArticleUtilisateur(article);
  }
  return true;
}

// ---- Bulk edits of one value

void TContenuAffUtilisateur::ModifierCodePostal(TListeSelec* AListe) {
  TBaseXiUTI* base = Base(this);
  if (!base) return;
  // The postal code is kept encrypted in the rows: it is decrypted to be offered for editing and
  // encrypted again before it goes to the controller.
  IFournisseurChiffreurs* chiffreurs = base->GetFournisseurChiffreurs().get();
  const bool super = EstSuperAdministrateurCourant();
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(this, AListe);
  std::vector<uint32_t> eligibles;
  int32_t echecs = 0;
  // Each eligible row overwrites it, so the pop-up opens on the code of the last one: rows holding
  // 75001 then 69002 offer 69002. With no eligible row it opens empty.
  String valeur;
  for (const TypeLigneUtilisateur& ligne : lignes) {
    if (ligne.Contenu.EstSuperviseur && !super) {
      // Failures are counted by row while eligibles holds each user once, which matches the total
      // given to SignalerEchecs, also a number of rows.
      ++echecs;
      continue;
    }
    if (std::find(eligibles.begin(), eligibles.end(), ligne.Contenu.NumeroUtilisateur) == eligibles.end())
      eligibles.push_back(ligne.Contenu.NumeroUtilisateur);
    valeur = DechiffrerChaine(ligne.Contenu.Utilisateur.CodePostal, chiffreurs);
  }
  if (!SaisirTexte(LoadResString(SActionUtiAffecter), kLongueurCodePostal, LoadResString(SActionUtiCodePostal), true,
                   valeur, true))
    return;
  // When the supervisor is the only selected row and the actor is no super-administrator, nothing
  // is sent and the message below reads "1/1".
  if (!eligibles.empty()) {
    try {
      Service(base)->ModifierTableauCodePostal(eligibles, ChiffrerChaine(valeur, chiffreurs), OOT_ContinuerSiErreur);
    } catch (const Exception&) {
      // The refreshed rows show what the controller kept.
    }
  }
  SignalerEchecs(echecs, static_cast<int32_t>(lignes.size()));
  if (AListe) AListe->Actualiser(true);
}

namespace actions_selection_utilisateurs {

// The eligible users of a bulk edit (the supervisor only for a
// super-administrator, the others counted as failures), each once.
std::vector<uint32_t> UtilisateursEligibles(const std::vector<TypeLigneUtilisateur>& ALignes, bool ASuper,
                                            int32_t& AEchecs, const TypeAffUtilisateur** ADerniere = nullptr) {
  // Repeated users are merged but failures are counted by row. For an actor who is no
  // super-administrator, rows of users 4, 4, the supervisor and 9 give the numbers 4 and 9 and add
  // one failure.
  std::vector<uint32_t> eligibles;
  for (const TypeLigneUtilisateur& ligne : ALignes) {
    if (ligne.Contenu.EstSuperviseur && !ASuper) {
      ++AEchecs;
      continue;
    }
    if (std::find(eligibles.begin(), eligibles.end(), ligne.Contenu.NumeroUtilisateur) == eligibles.end())
      eligibles.push_back(ligne.Contenu.NumeroUtilisateur);
    // Points into ALignes, so the caller must keep that vector alive and unchanged while it uses
    // the pointer. It is left as it was when no row is eligible, hence the null start value in
    // ModifierLieu.
    if (ADerniere) *ADerniere = &ligne.Contenu;
  }
  return eligibles;
}

// One town, region or country for the selection, chosen in the console's pop-up.
void ModifierLieu(TContenuAffUtilisateur* AContenu, TListeSelec* AListe, bool ASuper, TypeLieuUtilisateur ALieu) {
  const TChoixAttributsUtilisateurs& choix = ChoixAttributsUtilisateurs();
  TBaseXiUTI* base = Base(AContenu);
  // Without a registered chooser the action ends here, before the selection is read.
  if (!base || !choix.ChoisirLieu) return;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(AContenu, AListe);
  int32_t echecs = 0;
  const TypeAffUtilisateur* derniere = nullptr;
  const std::vector<uint32_t> eligibles = UtilisateursEligibles(lignes, ASuper, echecs, &derniere);
  // Serves both ways: it goes in as the place of the last eligible user, or 0 when there is none,
  // and comes out as the entry chosen. On a cancelled choice nothing is sent and no failure is
  // reported.
  uint32_t numero = 0;
  if (derniere) {
    const TypeUtilisateur& u = derniere->Utilisateur;
    numero = ALieu == LU_Ville ? u.NumeroVille : ALieu == LU_Region ? u.NumeroRegion : u.NumeroPays;
  }
  if (!choix.ChoisirLieu(AContenu->GestionBaseUtilisateurs().get(), ALieu, numero)) return;
  if (!eligibles.empty()) {
    try {
      RefPtr<IServiceUtilisateur> service = Service(base);
      // The number means a town, a region or a country depending on ALieu, so the call has to
      // match the kind with which the chooser was opened.
      switch (ALieu) {
        case LU_Ville: service->ModifierTableauVille(eligibles, numero, OOT_ContinuerSiErreur); break;
        case LU_Region: service->ModifierTableauRegion(eligibles, numero, OOT_ContinuerSiErreur); break;
        case LU_Pays: service->ModifierTableauPays(eligibles, numero, OOT_ContinuerSiErreur); break;
      }
    } catch (const Exception&) {
      // The refreshed rows show what the controller kept.
    }
  }
  SignalerEchecs(echecs, static_cast<int32_t>(lignes.size()));
  if (AListe) AListe->Actualiser(true);
}

// The users a status change reported as failed leave the set and count.
void RetirerEchecs(const RefPtr<IResultat>& AResultat, std::vector<uint32_t>& AUtilisateurs, int32_t& AEchecs) {
  // A result that does not offer the array interface gives no detail: the set and the count stay
  // as they are.
  RefPtr<IResultatOperationTableau> tableau = QueryRef<IResultatOperationTableau>(AResultat.get());
  if (!tableau) return;
  int32_t nommes = 0;
  for (uint32_t numero : tableau->GetErreurs()) {
    auto it = std::find(AUtilisateurs.begin(), AUtilisateurs.end(), numero);
    // A number that is not, or no longer, in the set is skipped, so the same user named twice is
    // counted once.
    if (it == AUtilisateurs.end()) continue;
    // Taking the failed users out matters to ModifierStatut, which passes the same vector to its
    // second call: a user refused by the first is not tried again.
    AUtilisateurs.erase(it);
    ++nommes;
  }
  // Failures that came back as a count only still count.
  AEchecs += std::max(nommes, tableau->NbErreurs());
}

}  // namespace actions_selection_utilisateurs
using namespace actions_selection_utilisateurs;

void TContenuAffUtilisateur::ModifierVille(TListeSelec* AListe) {
  ModifierLieu(this, AListe, EstSuperAdministrateurCourant(), LU_Ville);
}

void TContenuAffUtilisateur::ModifierRegion(TListeSelec* AListe) {
  ModifierLieu(this, AListe, EstSuperAdministrateurCourant(), LU_Region);
}

void TContenuAffUtilisateur::ModifierPays(TListeSelec* AListe) {
  ModifierLieu(this, AListe, EstSuperAdministrateurCourant(), LU_Pays);
}

void TContenuAffUtilisateur::ModifierFamille(TListeSelec* AListe, uint32_t ANumeroFamille) {
  const TChoixAttributsUtilisateurs& choix = ChoixAttributsUtilisateurs();
  TBaseXiUTI* base = Base(this);
  if (!base || !choix.ChoisirFamilles) return;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(this, AListe);
  int32_t echecs = 0;
  // Rows of the supervisor left out here are reported after the pop-up closes. A family number of
  // 0 opens the pop-up with every family shown, any other opens it on that family.
  const std::vector<uint32_t> eligibles = UtilisateursEligibles(lignes, EstSuperAdministrateurCourant(), echecs);
  // The pop-up changes the memberships itself; its answer tells nothing more.
  choix.ChoisirFamilles(FGestionBaseUtilisateurs.get(), eligibles, ANumeroFamille, ANumeroFamille == 0);
  SignalerEchecs(echecs, static_cast<int32_t>(lignes.size()));
  TTableAffUtilisateur* table = Table();
  // In the display by cumul, the heading of each edited user joins the unfolded ones before the
  // table is rebuilt, so that the user's row is not hidden under a folded heading afterwards.
  if (table->AffichageParCumul()) {
    for (uint32_t numero : eligibles) table->RubriquesDeployees().Add(table->PremiereRubriqueDUtilisateur(numero));
  }
  // The table gets its own current settings back: the view stays the same but is built again from
  // the changed memberships. Visibility and sorting are then worked out on the new rows.
  table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
  table->MajVisibilitesEtTri();
  if (AListe) AListe->Actualiser(true);
  // The articles are looked up after the rebuild, since those read before it may no longer match.
  // Each article of an edited user is checked, so a user on two rows gets both; if none is found
  // the checks are left alone.
  if (AListe && table->AffichageParCumul()) {
    std::vector<uint32_t> articles;
    for (uint32_t numero : eligibles)
      for (uint32_t article : table->NumerosArticlesDUtilisateurNumero(numero)) articles.push_back(article);
    if (!articles.empty()) SetNumerosCoches(AListe, articles);
  }
}

bool TContenuAffUtilisateur::ModifierStatut(TListeSelec* AListe) {
  // Reserved to super-administrators, which the later steps rely on: an actor found in the
  // selection is known to hold that status and can therefore lose it.
  if (!EstSuperAdministrateurCourant()) {
    AfficherInformation(LoadResString(SEditionUtiStatutNonSuper));
    return false;
  }
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(this, AListe);
  std::vector<uint32_t> utilisateurs;
  for (const TypeLigneUtilisateur& ligne : lignes)
    if (std::find(utilisateurs.begin(), utilisateurs.end(), ligne.Contenu.NumeroUtilisateur) == utilisateurs.end())
      utilisateurs.push_back(ligne.Contenu.NumeroUtilisateur);
  if (utilisateurs.empty()) {
    AfficherInformation(LoadResString(SActionUtiStatutImpossible), LoadResString(SEditionUtiModificationImpossible));
    return false;
  }
  const uint32_t acteur = NumeroActeur(base);
  // An actor number of 0 stands for no known actor and must not match a row.
  const bool avecActeur =
      acteur != 0 && std::find(utilisateurs.begin(), utilisateurs.end(), acteur) != utilisateurs.end();
  TypeFonctionUtilisateur statut = FU_UtilisateurBase;
  if (!ChoisirStatutUtilisateur(statut)) return false;
  // The actor gets the special warning if the chosen status would take away the actor's own
  // super-administrator rights; choosing FU_SuperAdministrateur changes nothing for the actor.
  const bool soiMeme = avecActeur && statut != FU_SuperAdministrateur;
  if (DemanderConfirmation(LoadResString(soiMeme ? SEditionUtiStatutSoiMeme : SActionUtiStatutQuestion)) !=
      kReponseOui)
    return false;
  int32_t echecs = 0;
  // The supervisor stays a super-administrator whatever the selection gets.
  if (statut != FU_SuperAdministrateur) {
    // The supervisor is erased at the first row met, and further rows of the same user no longer
    // find the number, so this adds one failure however many rows there are.
    for (const TypeLigneUtilisateur& ligne : lignes) {
      auto it = std::find(utilisateurs.begin(), utilisateurs.end(), ligne.Contenu.NumeroUtilisateur);
      if (!ligne.Contenu.EstSuperviseur || it == utilisateurs.end()) continue;
      utilisateurs.erase(it);
      ++echecs;
    }
  }
  // Only EErreurModificationImpossible is absorbed here. Another exception leaves the method
  // before the failure message and the refresh of the rows.
  try {
    RefPtr<IServiceUtilisateur> service = Service(base);
    // Two flags make up the status. FU_UtilisateurBase sends false for both; a status between the
    // two sends true for the potential administrator and false for the super-administrator;
    // FU_SuperAdministrateur skips the first call and sends true in the second. Failures of the
    // first call have left the set before the second.
    if (statut != FU_SuperAdministrateur)
      RetirerEchecs(service->ModifierTableauAdminPotentiel(utilisateurs, statut != FU_UtilisateurBase), utilisateurs,
                    echecs);
    RetirerEchecs(service->ModifierTableauSuperAdministrateur(utilisateurs, statut == FU_SuperAdministrateur),
                  utilisateurs, echecs);
  } catch (const EErreurModificationImpossible&) {
    // The controller refused the whole change; the refreshed rows show it.
  }
  SignalerEchecs(echecs, static_cast<int32_t>(lignes.size()));
  // Every selected row is read again, the refused ones included, so that the list shows what the
  // controller holds. The method then returns true even if some or all changes were refused.
  for (const TypeLigneUtilisateur& ligne : lignes) RafraichirLigne(this, ligne.Article);
  return true;
}

namespace actions_selection_utilisateurs {

// The dialling-code edits: one typed code for every eligible row, row by row.
void ModifierIndicatif(TContenuAffUtilisateur* AContenu, TListeSelec* AListe, bool APortable, bool ASuper) {
  TBaseXiUTI* base = Base(AContenu);
  if (!base) return;
  IFournisseurChiffreurs* chiffreurs = base->GetFournisseurChiffreurs().get();
  const bool super = ASuper;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(AContenu, AListe);
  // Rows are kept here instead of user numbers, because each row's own copy is changed and written
  // back. A user on two rows is therefore sent twice, and both rows are updated.
  std::vector<TypeLigneUtilisateur> eligibles;
  int32_t echecs = 0;
  String valeur;
  for (const TypeLigneUtilisateur& ligne : lignes) {
    if (ligne.Contenu.EstSuperviseur && !super) {
      ++echecs;
      continue;
    }
    eligibles.push_back(ligne);
    const TypeTelephoneChiffre& telephone =
        APortable ? ligne.Contenu.Utilisateur.TelephonePortable : ligne.Contenu.Utilisateur.TelephoneFixe;
    valeur = telephone.GetIndicatif(chiffreurs);
  }
  if (!SaisirTexte(LoadResString(SActionUtiAffecter), kLongueurIndicatifLot,
                   LoadResString(APortable ? SActionUtiIndicatifPortable : SActionUtiIndicatifFixe), true, valeur,
                   true))
    return;
  int32_t remplaces = 0;
  // Obtained inside the loop's try, at the first row that needs it: if that fails, the row counts
  // as a failure and the next row tries again, where a call before the loop would let the
  // exception out.
  RefPtr<IServiceUtilisateur> service;
  for (TypeLigneUtilisateur& ligne : eligibles) {
    TypeUtilisateur& u = ligne.Contenu.Utilisateur;
    try {
      if (!service) service = Service(base);
      if (APortable) {
        // A mobile code is checked together with the row's own number, so one typed code may be
        // kept for one user and replaced for another. A non-empty message signals the replacement;
        // its text is dropped and only the number of replacements is shown. The landline branch
        // sends the typed code unchanged.
        String message;
        const TypeTelephone telephone = CorrigerIndicatif(
            TypeTelephone::Create(valeur, u.TelephonePortable.GetNumero(chiffreurs)), AContenu->IndicatifParDefaut(),
            message);
        if (!message.empty()) ++remplaces;
        service->ModifierIndicatifTelephonePortable(ligne.Contenu.NumeroUtilisateur, telephone.GetIndicatif());
        // The copy changes after the controller has accepted the code. If the call throws, this
        // line and EcrireLigne are skipped and the displayed row keeps its old code.
        u.TelephonePortable.SetIndicatif(telephone.GetIndicatif(), chiffreurs);
      } else {
        service->ModifierIndicatifTelephoneFixe(ligne.Contenu.NumeroUtilisateur, valeur);
        u.TelephoneFixe.SetIndicatif(valeur, chiffreurs);
      }
      EcrireLigne(AContenu, ligne.Article, ligne.Contenu);
    } catch (const Exception&) {
      ++echecs;
    }
  }
  if (remplaces > 0) AfficherInformation(Format(SActionUtiIndicatifsRemplaces, remplaces));
  SignalerEchecs(echecs, static_cast<int32_t>(lignes.size()));
  if (AListe) AListe->Actualiser(true);
}

// The external identifiers of one source erased for the selection.
// The supervisor's only for a super-administrator.
bool EffacerIdentifiants(TContenuAffUtilisateur* AContenu, TListeSelec* AListe, bool ASuper, const ResString& AQuestion,
                         String TypeAffUtilisateur::*AChamp,
                         void (IServiceUtilisateur::*AEffacer)(const std::vector<uint32_t>&)) {
  // AChamp and AEffacer must name the same source: one is the column emptied in the rows, the
  // other the controller call that erases it. False means that the question was declined; each
  // later path returns true.
  if (DemanderConfirmation(LoadResString(AQuestion)) != kReponseOui) return false;
  TBaseXiUTI* base = Base(AContenu);
  if (!base) return true;
  // The right of a super-administrator decides whether the supervisor is included. Those left out
  // are not reported, unlike in the edits that count failures.
  const std::vector<uint32_t> numeros = AContenu->NumerosSelectionnesModifiables(AListe, ASuper);
  try {
    (Service(base).get()->*AEffacer)(numeros);
  } catch (const Exception&) {
    AfficherInformation(LoadResString(SActionUtiCertainsNonModifies), LoadResString(SActionUtiModificationPartielle));
  }
  for (const TypeLigneUtilisateur& ligne : LignesSelectionnees(AContenu, AListe)) {
    // Rows of users who were not sent, such as a supervisor left out, keep their identifier on
    // screen.
    if (std::find(numeros.begin(), numeros.end(), ligne.Contenu.NumeroUtilisateur) == numeros.end()) continue;
    if (!RafraichirLigne(AContenu, ligne.Article)) continue;
    // Read again after the refresh: ligne.Contenu dates from before it, and writing that copy back
    // would undo what was just refreshed.
    TypeAffUtilisateur contenu;
    AContenu->Table()->XiAff()->LireLigne(ligne.Article, contenu);
    (contenu.*AChamp).clear();
    EcrireLigne(AContenu, ligne.Article, contenu);
  }
  return true;
}

}  // namespace actions_selection_utilisateurs
using namespace actions_selection_utilisateurs;

void TContenuAffUtilisateur::ModifierIndicatifTelFixe(TListeSelec* AListe) {
  ModifierIndicatif(this, AListe, false, EstSuperAdministrateurCourant());
}

void TContenuAffUtilisateur::ModifierIndicatifTelPortable(TListeSelec* AListe) {
  ModifierIndicatif(this, AListe, true, EstSuperAdministrateurCourant());
}

bool TContenuAffUtilisateur::EffacerIdentifiantsCAS(TListeSelec* AListe) {
  return EffacerIdentifiants(this, AListe, EstSuperAdministrateurCourant(), SActionUtiEffacerCAS,
                             &TypeAffUtilisateur::IdentifiantCas,
                             &IServiceUtilisateur::EffacerIdentifiantCASTableau);
}

bool TContenuAffUtilisateur::EffacerIdentifiantsWsFed(TListeSelec* AListe) {
  // The Ws-Federation identifiers pair with the service call named after ADFS; the other two
  // sources carry the same name on both sides.
  return EffacerIdentifiants(this, AListe, EstSuperAdministrateurCourant(), SActionUtiEffacerWsFed,
                             &TypeAffUtilisateur::IdentifiantWsFed,
                             &IServiceUtilisateur::EffacerIdentifiantADFSTableau);
}

bool TContenuAffUtilisateur::EffacerIdentifiantsSaml(TListeSelec* AListe) {
  return EffacerIdentifiants(this, AListe, EstSuperAdministrateurCourant(), SActionUtiEffacerSaml,
                             &TypeAffUtilisateur::IdentifiantSaml,
                             &IServiceUtilisateur::EffacerIdentifiantSAMLTableau);
}

// ---- Passwords

bool TContenuAffUtilisateur::ReinitialiserMotDePasse(TListeSelec* AListe) {
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  // Stricter than the other bulk edits: the supervisor's password is touched only when the actor
  // is the supervisor, and being a super-administrator is not enough. Otherwise the supervisor's
  // row is left out without a message.
  const bool acteurSuperviseur = base->Utilisateurs()->EstUtilisateurSPR(NumeroActeur(base));
  const std::vector<uint32_t> numeros = NumerosSelectionnesModifiables(AListe, acteurSuperviseur);
  // The number shown is that of distinct users: three rows covering two users ask about 2
  // passwords.
  if (DemanderConfirmation(Format(SActionUtiConfirmerGeneration, static_cast<int32_t>(numeros.size())) +
                           u"\r\n\r\n" + LoadResString(SActionUtiPublipostage)) != kReponseOui)
    return false;
  try {
    Service(base)->GenererAutomatiquementMotDePasseTableau(numeros, FNumeroServeurDonneesModificateur);
  } catch (const Exception&) {
    // The refreshed rows show what the controller did.
  }
  for (const TypeLigneUtilisateur& ligne : LignesSelectionnees(this, AListe)) {
    if (std::find(numeros.begin(), numeros.end(), ligne.Contenu.NumeroUtilisateur) == numeros.end()) continue;
    if (!RafraichirLigne(this, ligne.Article)) continue;
    TypeAffUtilisateur contenu;
    Table()->XiAff()->LireLigne(ligne.Article, contenu);
    // The displayed password predates the generation, so it is emptied in the fresh copy of the
    // row before that is written back.
    contenu.StrMotDePasseVisu.clear();
    EcrireLigne(this, ligne.Article, contenu);
  }
  // False is returned on every path, so it says nothing about success; the rows have already been
  // brought up to date here.
  return false;
}

bool TContenuAffUtilisateur::SaisirMotDePasse(TListeSelec* AListe) {
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  const bool acteurSuperviseur = base->Utilisateurs()->EstUtilisateurSPR(NumeroActeur(base));
  const std::vector<uint32_t> numeros = NumerosSelectionnesModifiables(AListe, acteurSuperviseur);
  // The password may hold neither the login nor the surname of a selected user.
  std::vector<String> interdites;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(this, AListe);
  for (const TypeLigneUtilisateur& ligne : lignes)
    for (const String& texte : {ligne.Contenu.LoginUtilisateur, ligne.Contenu.Utilisateur.Nom})
      if (!texte.empty() && std::find(interdites.begin(), interdites.end(), texte) == interdites.end())
        interdites.push_back(texte);
  TParametresSaisieMotsDePasse* politique = base->ParametresSaisieMotsDePasse();
  // The dialog is owned here by a plain pointer: it is deleted once on the normal path and once in
  // the handler that rethrows, so an early return added between the two would leak it. The
  // password is copied out before the deletion.
  auto* fiche = new TFicheSaisirMotDePasse(nullptr);
  String motDePasse;
  try {
    fiche->Initialiser(politique->GetOptionsGenerationMotDePasse(), politique->GetTailleMinMotDePasse(),
                       kLongueurMotDePasseSaisi, interdites, FInformationApplication.get());
    if (fiche->ShowModal() == forms::mrOk) motDePasse = fiche->GetMotDePasse();
  } catch (...) {
    delete fiche;
    throw;
  }
  delete fiche;
  // A cancelled dialog and an empty password end the same way: nothing is sent and no row is
  // touched.
  if (motDePasse.empty()) return false;
  try {
    Service(base)->AffecterMotDePasseInitialTableau(numeros, TypeMotDePasseChiffre::Create(motDePasse),
                                                    FNumeroServeurDonneesModificateur);
  } catch (const Exception&) {
    // The refreshed rows show what the controller did.
  }
  for (const TypeLigneUtilisateur& ligne : lignes) {
    if (std::find(numeros.begin(), numeros.end(), ligne.Contenu.NumeroUtilisateur) == numeros.end()) continue;
    if (!RafraichirLigne(this, ligne.Article)) continue;
    TypeAffUtilisateur contenu;
    Table()->XiAff()->LireLigne(ligne.Article, contenu);
    contenu.StrMotDePasseVisu.clear();
    EcrireLigne(this, ligne.Article, contenu);
  }
  return false;
}

bool TContenuAffUtilisateur::PeutForcerChangementMotDePasse(TListeSelec* AListe) {
  // One suitable row is enough for true: a personalised, non-empty password belonging to someone
  // other than the actor. PeutGererMotDePasse is not consulted here, so the action can still end
  // with the message on insufficient rights.
  const uint32_t acteur = NumeroActeur(Base(this));
  for (const TypeLigneUtilisateur& ligne : LignesSelectionnees(this, AListe)) {
    const TypeSecretAuthentification& secret = ligne.Contenu.Utilisateur.SecretAuthentification;
    if (secret.EstUnMotDePassePersonnalise() && secret.EstUnMotDePasseNonVide() &&
        ligne.Contenu.NumeroUtilisateur != acteur)
      return true;
  }
  return false;
}

bool TContenuAffUtilisateur::ForcerChangementMotDePasse(TListeSelec* AListe) {
  if (ControleurInactif(this)) return false;
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  std::vector<uint32_t> numeros;
  const std::vector<TypeLigneUtilisateur> lignes = LignesSelectionnees(this, AListe);
  for (const TypeLigneUtilisateur& ligne : lignes) {
    const TypeSecretAuthentification& secret = ligne.Contenu.Utilisateur.SecretAuthentification;
    // Rows that do not qualify are passed over without being counted; the message on rights
    // appears only if no user at all remains. Each user is sent once even when shown on several
    // rows.
    if (secret.EstUnMotDePassePersonnalise() && secret.EstUnMotDePasseNonVide() &&
        PeutGererMotDePasse(ligne.Contenu) &&
        std::find(numeros.begin(), numeros.end(), ligne.Contenu.NumeroUtilisateur) == numeros.end())
      numeros.push_back(ligne.Contenu.NumeroUtilisateur);
  }
  if (numeros.empty()) {
    AfficherInformation(LoadResString(SEditionUtiDroitsInsuffisants));
    return false;
  }
  if (DemanderConfirmation(LoadResString(SActionUtiForcerChangement)) != kReponseOui) return false;
  // No handler surrounds this call: an exception from the controller goes to the caller, and the
  // rows are then not refreshed.
  Service(base)->ForcerChangementMotPasseTableau(numeros, FNumeroServeurDonneesModificateur);
  bool rafraichi = false;
  // RafraichirLigne stands on the left of the || so that it runs for each row. With the operands
  // swapped, the first success would stop the refresh of all the rows after it. The result is true
  // when at least one row was refreshed.
  for (const TypeLigneUtilisateur& ligne : lignes) rafraichi = RafraichirLigne(this, ligne.Article) || rafraichi;
  return rafraichi;
}
