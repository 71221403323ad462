// The users list's creation row and in-place edits: each column's dialogue
// and local checks, the one call to the controller that applies a validated
// change, and the creation of a user. The display table changes only once
// the controller accepted the change.
#include <algorithm>

#include "application/objects/MessageSimple.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "foundation/texts/Type_Telephone.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Format.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/Resultat.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/services/I_ServiceIdSourceIdentifiant.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userscreens/profiles/ChoixProfils.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"
#include "userscreens/users/OutilsEditionUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

// Each of the first four texts is completed by RefuserSuperviseur with the surname in quotes and
// an exclamation mark, so it carries no final punctuation. For the surname Martin, the last of
// them ends in: la civilité de l'utilisateur "Martin" !
NV_RESOURCESTRING(SEditionUtiLoginSuperviseur, u"Impossible de modifier l'identifiant de connexion");
NV_RESOURCESTRING(SEditionUtiNomSuperviseur, u"Impossible de modifier le nom de l'utilisateur");
NV_RESOURCESTRING(SEditionUtiPrenomSuperviseur, u"Impossible de modifier le prénom de l'utilisateur");
NV_RESOURCESTRING(SEditionUtiCiviliteSuperviseur, u"Impossible de modifier la civilité de l'utilisateur");
NV_RESOURCESTRING(SEditionUtiNomEgalMotDePasse, u"Le nouveau nom doit être différent du mot de passe");
NV_RESOURCESTRING(SEditionUtiNomObligatoire, u"La saisie du nom est obligatoire");
NV_RESOURCESTRING(SEditionUtiLoginTropCourt, u"Le login doit avoir 2 caractères minimum");
NV_RESOURCESTRING(SEditionUtiIdentifiantExistant, u"Identifiant déjà existant");
// The general failure text of ValiderModification, thrown when a column has put no more precise
// text in its place.
NV_RESOURCESTRING(SEditionUtiEchecModification, u"L'utilisateur n'a pas pu être modifié.");
NV_RESOURCESTRING(SEditionUtiNomPrenomExistant, u"Il existe déjà un utilisateur avec ce nom et ce prénom.");
NV_RESOURCESTRING(SEditionUtiStatutSuperviseur, u"Le superviseur est toujours superadministrateur !");
NV_RESOURCESTRING(SEditionUtiIdentifiantAutreUtilisateur, u"L'identifiant est déjà affecté à un autre utilisateur.");

using namespace edition_utilisateurs;

namespace edition_cellules_utilisateurs {

// The placeholder the password cell shows for a personalised password.
constexpr const char16_t* kMotDePassePersonnaliseMasque = u"◌◌◌◌◌";

// Longest entries the cell editor accepts, passed as its length limit. The surname's limit also
// serves the first name, and the address limit also serves the postal code.
constexpr int32_t kLongueurLogin = 128;
constexpr int32_t kLongueurNom = 100;
constexpr int32_t kLongueurCivilite = 30;
constexpr int32_t kLongueurMotDePasse = 32;
constexpr int32_t kLongueurEmail = 100;
constexpr int32_t kLongueurIndicatif = 4;
constexpr int32_t kLongueurTelephone = 20;
constexpr int32_t kLongueurIdentifiantExterne = 80;
constexpr int32_t kLongueurAdresse = 60;

// The in-place editor over the cell; the trimmed text when validated.
bool SaisirCellule(TListeSelec* AListe, int32_t AColonne, int32_t ARang, int32_t ALongueurMax, String& ATexte) {
  // A missing list or grid gives the same false as a cancelled entry, so callers have a single
  // exit for both.
  if (!AListe || !AListe->Grille()) return false;
  TypeToucheDeValidation touche = tvAucune;
  // ATexte goes in as the starting text and comes back as the entry. The column and row of the
  // content are first converted to those of the list, which the cell editor expects.
  if (!SaisirTexteSurCellule(AListe->Grille(), AListe->ColonneContenuVersColonneListe(AColonne),
                             AListe->LigneContenuVersLigneListe(ARang), ALongueurMax, true, false, nullptr, touche,
                             ATexte))
    return false;
  // Trimmed before any caller checks it: an entry made of spaces becomes empty and is then caught
  // by the tests on emptiness or length.
  ATexte = Trim(ATexte);
  return true;
}

// The supervisor's cells of identity are not edited: the column's text, then the surname quoted.
void RefuserSuperviseur(const ResString& ATexte, const TypeAffUtilisateur& AContenu) {
  AfficherInformation(LoadResString(ATexte) + u" \"" + AContenu.Utilisateur.Nom + u"\" !");
}

// Must stay in step with IdentifiantDeColonne: ValiderModification calls both for the same column,
// and a mismatch would register one source's identifier under another. SAML is the fallback of
// both.
TypeSrcIdentifiant SourceDeColonne(int32_t AColonne) {
  switch (AColonne) {
    case ColUtilisateurIdentCAS: return SI_Cas;
    case ColUtilisateurIdentWsFed: return SI_WsFed;
    default: return SI_Saml;
  }
}

// Returns a reference into AContenu, so the edit writes the new identifier straight through it.
// The reference is valid as long as AContenu is.
String& IdentifiantDeColonne(TypeAffUtilisateur& AContenu, int32_t AColonne) {
  switch (AColonne) {
    case ColUtilisateurIdentCAS: return AContenu.IdentifiantCas;
    case ColUtilisateurIdentWsFed: return AContenu.IdentifiantWsFed;
    default: return AContenu.IdentifiantSaml;
  }
}

// Gives the encrypted field itself, to be read and replaced through the reference. The postal code
// is the fallback, so a new address column needs its own case here or it would overwrite the
// postal code.
TypeChaineChiffree& AdresseDeColonne(TypeUtilisateur& AUtilisateur, int32_t AColonne) {
  switch (AColonne) {
    case ColUtilisateurAdresse1: return AUtilisateur.Adresse1;
    case ColUtilisateurAdresse2: return AUtilisateur.Adresse2;
    case ColUtilisateurAdresse3: return AUtilisateur.Adresse3;
    case ColUtilisateurAdresse4: return AUtilisateur.Adresse4;
    default: return AUtilisateur.CodePostal;
  }
}

// The status a user's functions show.
TypeFonctionUtilisateur StatutDe(const TypeUtilisateur& AUtilisateur) {
  // The highest status is tested first because EditerStatut gives a super-administrator
  // FU_AdminBasePotentiel as well. In the reverse order he would be shown with the lower status.
  if (AUtilisateur.FonctionsUtilisateur.Contains(FU_SuperAdministrateur)) return FU_SuperAdministrateur;
  if (AUtilisateur.FonctionsUtilisateur.Contains(FU_AdminBasePotentiel)) return FU_AdminBasePotentiel;
  return FU_UtilisateurBase;
}

// The status cell: the chooser, the warning of a super-administrator who
// demotes himself, then the functions that go with the status.
bool EditerStatut(TBaseXiUTI* ABase, bool ASuper, TypeAffUtilisateur& AContenu) {
  // Tested before the rights of the person editing, so that even a super-administrator cannot
  // change the supervisor's status.
  if (AContenu.EstSuperviseur) {
    AfficherInformation(LoadResString(SEditionUtiStatutSuperviseur));
    return false;
  }
  if (!ASuper) {
    AfficherInformation(LoadResString(SEditionUtiStatutNonSuper));
    return false;
  }
  TypeUtilisateur& u = AContenu.Utilisateur;
  TypeFonctionUtilisateur statut = StatutDe(u);
  // Cancelled, the status stays what it was and is sent as such.
  ChoisirStatutUtilisateur(statut);
  // The question comes last in the chain, so it is asked only when a super-administrator is about
  // to lower his own status. The test on zero keeps the creation row from being taken for the
  // person editing. Any answer but yes leaves before the functions are touched.
  if (TXiUtilisateur::EstSuperAdministrateur(u) && AContenu.NumeroUtilisateur != 0 &&
      NumeroActeur(ABase) == AContenu.NumeroUtilisateur && statut != FU_SuperAdministrateur &&
      DemanderConfirmation(LoadResString(SEditionUtiStatutSoiMeme)) != kReponseOui)
    return false;
  switch (statut) {
    case FU_AdminBasePotentiel:
      u.FonctionsUtilisateur.Include(FU_AdminBasePotentiel);
      u.FonctionsUtilisateur.Exclude(FU_SuperAdministrateur);
      break;
    // The statuses are cumulative: this one sets both functions. Stepping down to
    // FU_AdminBasePotentiel therefore removes one function, and stepping down to the base status
    // removes both. The set's other functions are left as they are.
    case FU_SuperAdministrateur:
      u.FonctionsUtilisateur.Include(FU_AdminBasePotentiel);
      u.FonctionsUtilisateur.Include(FU_SuperAdministrateur);
      break;
    default:
      u.FonctionsUtilisateur.Exclude(FU_AdminBasePotentiel);
      u.FonctionsUtilisateur.Exclude(FU_SuperAdministrateur);
      break;
  }
  // Recomputed on display.
  AContenu.OrdreFctUtilisateur = 0;
  return true;
}

// The town, region or country cell: the console's chooser on the current number.
bool EditerLieu(TContenuAffUtilisateur* AContenu, int32_t AColonne, TypeUtilisateur& AUtilisateur) {
  const TChoixAttributsUtilisateurs& choix = ChoixAttributsUtilisateurs();
  // The chooser is a callback that may not be set; the cell then cannot be edited.
  if (!choix.ChoisirLieu) return false;
  // This reference and the kind of place chosen just below must follow the same column mapping,
  // otherwise a region's number could be stored as a town's.
  uint32_t& champ = AColonne == ColUtilisateurVille    ? AUtilisateur.NumeroVille
                    : AColonne == ColUtilisateurRegion ? AUtilisateur.NumeroRegion
                                                       : AUtilisateur.NumeroPays;
  const TypeLieuUtilisateur lieu = AColonne == ColUtilisateurVille    ? LU_Ville
                                   : AColonne == ColUtilisateurRegion ? LU_Region
                                                                      : LU_Pays;
  // The chooser works on a copy, so a cancelled choice leaves the record intact. Choosing the
  // current number again, say 12 over 12, also counts as no change and nothing is sent to the
  // controller.
  uint32_t numero = champ;
  if (!choix.ChoisirLieu(AContenu->GestionBaseUtilisateurs().get(), lieu, numero) || numero == champ) return false;
  champ = numero;
  return true;
}

// The families of kind users, in the table's order.
std::vector<uint32_t> FamillesUtilisateurs(TBaseXiUTI* ABase) {
  return ABase->Familles()->ListerFamillesDuGenre(GFBU_Utilisateur);
}

// The section a user's row goes to in the sectioned display: its current one
// while the user is still in it, else the first of its sections.
uint32_t RubriqueAAfficher(TBaseXiUTI* ABase, TTableAffUtilisateur* ATable, uint32_t AUtilisateur,
                           uint32_t ARubriqueCourante) {
  const std::vector<uint32_t> rubriques =
      ABase->RelationsFamilles()->ListerSousFamillesElement(GFBU_Utilisateur, AUtilisateur, ATable->NumeroFamilleCumul());
  // Keeps the row from jumping to another section without need. A user in sections 4 and 7 who is
  // shown under 7 stays there; once removed from 7, he goes to the section given by
  // PremiereRubriqueDUtilisateur.
  if (std::find(rubriques.begin(), rubriques.end(), ARubriqueCourante) != rubriques.end()) return ARubriqueCourante;
  return ATable->PremiereRubriqueDUtilisateur(AUtilisateur);
}

// The families cell: the console's chooser for this one user; it changes the
// memberships itself.
bool EditerFamilles(TContenuAffUtilisateur* AContenu, TListeSelec* AListe, TBaseXiUTI* ABase, int32_t AColonne,
                    int32_t& ARang, TypeAffUtilisateur& AContenuLigne) {
  const TChoixAttributsUtilisateurs& choix = ChoixAttributsUtilisateurs();
  // A creation row has no user number yet, hence no memberships to change.
  if (!choix.ChoisirFamilles || AContenuLigne.NumeroUtilisateur == 0) return false;
  TTableAffUtilisateur* table = AContenu->Table();
  const uint32_t famille = table->FamilleDeColonne(AColonne);
  // Taken before the chooser opens, to find out afterwards whether the list of families itself
  // changed, as opposed to this user's memberships.
  const std::vector<uint32_t> avant = FamillesUtilisateurs(ABase);
  bool modifie = false;
  // The chooser runs first and the families are compared only once it is validated. The edit is
  // reported as a change only if the families are the same as before and the display is not
  // sectioned; in every other case the function returns false and relies on the refresh below.
  if (choix.ChoisirFamilles(AContenu->GestionBaseUtilisateurs().get(), {AContenuLigne.NumeroUtilisateur}, famille,
                            true) &&
      FamillesUtilisateurs(ABase) == avant && !table->AffichageParCumul()) {
    ++ARang;
    modifie = true;
  }
  // The memberships may have just changed, so the sections held in the row can no longer be relied
  // on.
  AContenuLigne.Rubriques.Clear();
  if (table->AffichageParCumul()) {
    const uint32_t rubrique =
        RubriqueAAfficher(ABase, table, AContenuLigne.NumeroUtilisateur, AContenuLigne.NumeroRubrique);
    // The section is added to the expanded ones ahead of the refresh, so that the rebuilt list can
    // show the user's row in it.
    table->RubriquesDeployees().Add(rubrique);
    table->FEnEdition = false;
    // Rafraichir() returns a callback that may be empty, hence the test; the second pair of
    // parentheses calls it.
    if (AContenu->Rafraichir()) AContenu->Rafraichir()();
    if (AListe) {
      // The same user can have one row per section, so his rows are looked up after the refresh
      // and the one in the chosen section is checked. A row that cannot be read is skipped before
      // its section is looked at.
      for (uint32_t article : table->NumerosArticlesDUtilisateurNumero(AContenuLigne.NumeroUtilisateur)) {
        TypeAffUtilisateur ligne;
        if (!table->XiAff()->LireLigne(article, ligne) || ligne.NumeroRubrique != rubrique) continue;
        AContenu->SetNumerosCoches(AListe, {article});
        break;
      }
    }
  } else {
    // When the edit is reported as a change, the saving step is still to come, so the table's
    // editing flag is left alone here.
    if (!modifie) table->FEnEdition = false;
    if (AContenu->Rafraichir()) AContenu->Rafraichir()();
  }
  return modifie;
}

}  // namespace edition_cellules_utilisateurs
using namespace edition_cellules_utilisateurs;

// EditerContenu turns away rows of any other level, so a creation row without this level could not
// be filled in.
void TContenuAffUtilisateur::InitialiserNouveauContenu(TypeAffUtilisateur& AContenu) {
  AContenu.FNiveauAff = NA_Utilisateur;
}

// Works on AContenu alone and returns true when there is something to save; the controller is
// called later, by ValiderModification. The families are the exception, since their chooser
// applies the change itself. A cancelled or refused entry leaves its case with modifie still
// false.
bool TContenuAffUtilisateur::EditerContenu(TListeSelec* AListe, TypeModeEditionSelec, int32_t AColonne,
                                           int32_t& ARang, TypeAffUtilisateur& AContenu) {
  FEditionEnCours = true;
  bool modifie = false;
  // Whatever ends the edit, an edit that changed nothing is over.
  struct TFin {
    TContenuAffUtilisateur* contenu;
    bool& modifie;
    // modifie is held by reference, so the destructor sees its final value on each way out,
    // exceptions included. After a real change the flag stays raised until ValiderModification has
    // written the row or, for a new user, until CreerArticle ends.
    ~TFin() {
      if (!modifie) contenu->SetEditionEnCours(false);
    }
  } fin{this, modifie};

  if (AContenu.FNiveauAff != NA_Utilisateur) return false;
  TBaseXiUTI* base = Base(this);
  if (!base) return false;
  // The row keeps only what the list shows: the edit checks against the whole record.
  RestaurerSecretsUtilisateur(AContenu, base->Utilisateurs());
  IFournisseurChiffreurs* chiffreurs = base->GetFournisseurChiffreurs().get();
  const bool super = EstSuperAdministrateurCourant();
  const bool superviseur = AContenu.EstSuperviseur;
  TypeUtilisateur& u = AContenu.Utilisateur;
  // The supervisor's other values are the super-administrators' alone, without a word.
  const bool superviseurProtege = superviseur && !super;
  String texte;

  switch (AColonne) {
    case ColUtilisateurDesactive: {
      // No dialogue here: the edit simply reverses the current state. EstDesactive must follow the
      // record, because it is the value ValiderModification sends.
      const bool desactive = !TXiUtilisateur::EstConnexionInterdite(u);
      TXiUtilisateur::SetConnexionInterdite(u, desactive);
      AContenu.EstDesactive = desactive;
      modifie = true;
      break;
    }
    case ColUtilisateurIdentifiantConnexion: {
      if (superviseur) {
        RefuserSuperviseur(SEditionUtiLoginSuperviseur, AContenu);
        break;
      }
      // The creation row starts from an empty entry, even after an earlier login was typed in it.
      texte = AContenu.NumeroUtilisateur != 0 ? u.SecretAuthentification.Login.GetValeur() : String();
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurLogin, texte)) break;
      const TypeLoginChiffre login = TypeLoginChiffre::Create(texte);
      // At rank -1 this control is skipped, but the length and duplicate checks below still apply.
      if (ARang != -1) {
        String message;
        if (!u.SecretAuthentification.ControlerNouveauLogin(login, message, false)) {
          AfficherInformation(message);
          break;
        }
      }
      // Counted after trimming: "A" with spaces around it is refused, "Al" passes.
      if (texte.size() < 2) {
        AfficherInformation(LoadResString(SEditionUtiLoginTropCourt), LoadResString(SEditionUtiCreationImpossible));
        break;
      }
      u.SecretAuthentification.Login = login;
      AContenu.LoginUtilisateur = texte;
      AContenu.CleLogin = {};
      // Zero means that nobody holds the login. An existing user may also validate his own login
      // again: user 5 is accepted when the holder found is 5, and refused when it is 8. On the
      // creation row any holder is a duplicate.
      const uint32_t detenteur = base->Utilisateurs()->ChercherParLoginTexte(texte);
      if (detenteur == 0 || (AContenu.NumeroUtilisateur != 0 && detenteur == AContenu.NumeroUtilisateur)) {
        modifie = true;
        break;
      }
      AfficherInformation(LoadResString(SEditionUtiIdentifiantExistant),
                          LoadResString(AContenu.NumeroUtilisateur == 0 ? SEditionUtiCreationImpossible
                                                                        : SEditionUtiModificationImpossible));
      break;
    }
    case ColUtilisateurNom: {
      if (superviseur) {
        RefuserSuperviseur(SEditionUtiNomSuperviseur, AContenu);
        break;
      }
      texte = u.Nom;
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurNom, texte)) break;
      // The counterpart of the password column, which forbids the surname as a password. A user
      // whose initial password is "Martin" cannot be renamed "Martin". The check applies only to
      // existing users whose password is still the initial one.
      if (AContenu.NumeroUtilisateur != 0 && u.SecretAuthentification.EstUnMotDePasseInitial() &&
          u.SecretAuthentification.VerifierMotDePasse(TypeMotDePasseChiffre::Create(texte))) {
        AfficherInformation(LoadResString(SEditionUtiNomEgalMotDePasse));
        break;
      }
      u.Nom = texte;
      // Emptied so that the combined name text does not go on showing the former surname.
      AContenu.StrNomPrenom.clear();
      if (texte.empty()) {
        AfficherInformation(LoadResString(SEditionUtiNomObligatoire));
        break;
      }
      modifie = true;
      break;
    }
    case ColUtilisateurPrenom:
    case ColUtilisateurCivilite: {
      // The two columns differ only in the field, the length limit and the refusal text. Unlike
      // the surname, both may be left empty.
      const bool prenom = AColonne == ColUtilisateurPrenom;
      if (superviseur) {
        RefuserSuperviseur(prenom ? SEditionUtiPrenomSuperviseur : SEditionUtiCiviliteSuperviseur, AContenu);
        break;
      }
      String& champ = prenom ? u.Prenom : u.Civilite;
      texte = champ;
      if (!SaisirCellule(AListe, AColonne, ARang, prenom ? kLongueurNom : kLongueurCivilite, texte)) break;
      champ = texte;
      AContenu.StrNomPrenom.clear();
      modifie = true;
      break;
    }
    case ColUtilisateurMotDePasse: {
      // The right is checked before the current password's editing text is fetched, so nothing of
      // it reaches the editor without that right.
      if (!PeutGererMotDePasse(AContenu)) {
        AfficherInformation(LoadResString(SEditionUtiDroitsInsuffisants));
        break;
      }
      texte = u.SecretAuthentification.StrMotDePasseEdition(false);
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurMotDePasse, texte)) break;
      // Validating the placeholder as it stands means that no new password was typed. Without this
      // test the five circles themselves would become the password.
      if (texte == kMotDePassePersonnaliseMasque) break;
      TParametresSaisieMotsDePasse* politique = base->ParametresSaisieMotsDePasse();
      // The words the new password is checked against: the surname and the login, each added only
      // if it is filled in, so that no empty word is passed to the check.
      std::vector<String> interdites;
      if (!u.Nom.empty()) interdites.push_back(u.Nom);
      const String login = u.SecretAuthentification.Login.GetValeur();
      if (!login.empty()) interdites.push_back(login);
      if (!TUtilitaireMotDePasseFrame::VerifContraintesMessageNV(politique->GetTailleMinMotDePasse(),
                                                                 politique->GetOptionsGenerationMotDePasse(), texte,
                                                                 interdites, false, false))
        break;
      // Kept apart from the record because ValiderModification needs the entry itself to send it,
      // and clears it afterwards. The record holds it as an initial password for now;
      // ValiderModification makes it a personalised one when the user is changing his own.
      AContenu.MotDePasseSaisi = TypeMotDePasseChiffre::Create(texte);
      u.SecretAuthentification.AffecterMotDePasseInitial(AContenu.MotDePasseSaisi);
      AContenu.StrMotDePasseVisu.clear();
      modifie = true;
      break;
    }
    case ColUtilisateurEmail: {
      if (superviseurProtege) break;
      // The address is decrypted for the editor and encrypted again before it goes back into the
      // record, so the row never holds it in clear.
      texte = DechiffrerChaineSensible(u.Email, chiffreurs);
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurEmail, texte)) break;
      u.Email = ChiffrerChaineSensible(texte, chiffreurs);
      modifie = true;
      break;
    }
    case ColUtilisateurIndicatifTelFixe:
    case ColUtilisateurIndicatifTelPortable:
    case ColUtilisateurTelFixe:
    case ColUtilisateurTelPortable: {
      if (superviseurProtege) break;
      // Four columns share two telephone fields, each with a dialling code and a number. For
      // ColUtilisateurIndicatifTelPortable, fixe is false and indicatif is true: the mobile
      // phone's code is edited, with at most 4 characters.
      const bool fixe = AColonne == ColUtilisateurIndicatifTelFixe || AColonne == ColUtilisateurTelFixe;
      const bool indicatif =
          AColonne == ColUtilisateurIndicatifTelFixe || AColonne == ColUtilisateurIndicatifTelPortable;
      TypeTelephoneChiffre& telephone = fixe ? u.TelephoneFixe : u.TelephonePortable;
      texte = indicatif ? telephone.GetIndicatif(chiffreurs) : telephone.GetNumero(chiffreurs);
      if (!SaisirCellule(AListe, AColonne, ARang, indicatif ? kLongueurIndicatif : kLongueurTelephone, texte)) break;
      if (indicatif)
        telephone.SetIndicatif(texte, chiffreurs);
      else
        telephone.SetNumero(texte, chiffreurs);
      modifie = true;
      break;
    }
    case ColUtilisateurIdentCAS:
    case ColUtilisateurIdentWsFed:
    case ColUtilisateurIdentSaml: {
      if (superviseurProtege) break;
      String& identifiant = IdentifiantDeColonne(AContenu, AColonne);
      texte = identifiant;
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurIdentifiantExterne, texte)) break;
      identifiant = texte;
      modifie = true;
      ++ARang;
      break;
    }
    case ColUtilisateurAdresse1:
    case ColUtilisateurAdresse2:
    case ColUtilisateurAdresse3:
    case ColUtilisateurAdresse4:
    case ColUtilisateurCodePostal: {
      if (superviseurProtege) break;
      TypeChaineChiffree& champ = AdresseDeColonne(u, AColonne);
      // The comparison is made on the decrypted texts, so validating an unchanged address neither
      // encrypts it again nor calls the controller.
      const String ancien = DechiffrerChaine(champ, chiffreurs);
      texte = ancien;
      if (!SaisirCellule(AListe, AColonne, ARang, kLongueurAdresse, texte)) break;
      if (texte != ancien) {
        champ = ChiffrerChaine(texte, chiffreurs);
        modifie = true;
      }
      break;
    }
    case ColUtilisateurStatut: modifie = EditerStatut(base, super, AContenu); break;
    case ColUtilisateurVille:
    case ColUtilisateurRegion:
    case ColUtilisateurPays:
      if (superviseurProtege) break;
      modifie = EditerLieu(this, AColonne, u);
      break;
    case ColUtilisateurFamille: modifie = EditerFamilles(this, AListe, base, AColonne, ARang, AContenu); break;
    default:
      // The family columns; the identifier LDAP is never edited.
      if (AColonne >= cPremiereColonneFamilleUtilisateurs)
        modifie = EditerFamilles(this, AListe, base, AColonne, ARang, AContenu);
      break;
  }
  return modifie;
}

void TContenuAffUtilisateur::EnregistrerEditionCellule(uint32_t ANumero, const TypeAffUtilisateur& AContenu,
                                                       int32_t AColonne) {
  // The creation row's cells wait for the creation.
  if (AContenu.NumeroUtilisateur == 0) return;
  // A copy, because ValiderModification alters the content it is given: it clears the typed
  // password and may correct the mobile phone's dialling code.
  TypeAffUtilisateur contenu = AContenu;
  ValiderModification(ANumero, contenu, AColonne);
}

// Sends the one edited column to the service, then writes the row. A failure during the calls is
// noted in reussi and echec and thrown as EResultat before the row is written, so the list keeps
// showing the former value; TraiterException displays the text.
void TContenuAffUtilisateur::ValiderModification(uint32_t ANumero, TypeAffUtilisateur& AContenu, int32_t AColonne) {
  String echec = LoadResString(SEditionUtiEchecModification);
  bool reussi = true;
  TBaseXiUTI* base = Base(this);
  if (base && !ControleurInactif(this)) {
    const uint32_t numero = AContenu.NumeroUtilisateur;
    TypeUtilisateur& u = AContenu.Utilisateur;
    IFournisseurChiffreurs* chiffreurs = base->GetFournisseurChiffreurs().get();
    RefPtr<IServiceUtilisateur> service = Service(base);
    // The mobile phone with a missing or inconsistent dialling code replaced; the message of the replacement.
    auto normaliserPortable = [&](String& AMessage) {
      const TypeTelephone telephone =
          CorrigerIndicatif(u.TelephonePortable.EnTypeTelephone(chiffreurs), IndicatifParDefaut(), AMessage);
      // The corrected code is also put back into the record, so that the row written at the end
      // shows the same code as the one sent.
      u.TelephonePortable.SetIndicatif(telephone.GetIndicatif(), chiffreurs);
      return telephone;
    };
    try {
      switch (AColonne) {
        case ColUtilisateurDesactive: service->GererDesactivation(numero, AContenu.EstDesactive); break;
        case ColUtilisateurIdentifiantConnexion: service->ModifierLogin(numero, u.SecretAuthentification.Login); break;
        case ColUtilisateurNom:
        case ColUtilisateurPrenom:
          // Set before the call, because the outer handler drops the exception's own text and
          // reports whatever echec holds at that moment.
          echec = LoadResString(SEditionUtiNomPrenomExistant);
          if (AColonne == ColUtilisateurNom)
            service->ModifierNom(numero, u.Nom);
          else
            service->ModifierPrenom(numero, u.Prenom);
          break;
        case ColUtilisateurCivilite: service->ModifierCivilite(numero, u.Civilite); break;
        case ColUtilisateurStatut: service->ModifierFonctions(numero, u.FonctionsUtilisateur); break;
        case ColUtilisateurMotDePasse:
          // A password the user sets for himself is a personalised one; set for somebody else, it
          // is an initial one. User 8 editing row 8 takes the first branch, user 8 editing row 9
          // the second. The local record follows only after the service call has returned.
          if (numero == NumeroActeur(base)) {
            service->AffecterMotDePassePersonnalise(numero, AContenu.MotDePasseSaisi,
                                                    FNumeroServeurDonneesModificateur);
            u.SecretAuthentification.AffecterMotDePassePersonnalise(AContenu.MotDePasseSaisi);
          } else {
            service->AffecterMotDePasseInitial(numero, AContenu.MotDePasseSaisi, FNumeroServeurDonneesModificateur);
            u.SecretAuthentification.AffecterMotDePasseInitial(AContenu.MotDePasseSaisi);
          }
          // Cleared before the row is written, so that the typed password does not stay in the
          // display table.
          AContenu.MotDePasseSaisi = TypeMotDePasseChiffre{};
          break;
        case ColUtilisateurEmail: service->ModifierEmail(numero, u.Email); break;
        case ColUtilisateurIndicatifTelFixe:
          service->ModifierIndicatifTelephoneFixe(numero, u.TelephoneFixe.GetIndicatif(chiffreurs));
          break;
        case ColUtilisateurTelFixe:
          service->ModifierNumeroTelephoneFixe(numero, u.TelephoneFixe.GetNumero(chiffreurs));
          break;
        case ColUtilisateurIndicatifTelPortable:
        case ColUtilisateurTelPortable: {
          try {
            String message;
            // Done for both mobile columns, since a new number can make the code inconsistent. If
            // a number is entered while the code is missing, the message is filled and the code is
            // sent before the number; with a consistent code, only the number is sent.
            const TypeTelephone telephone = normaliserPortable(message);
            if (AColonne == ColUtilisateurIndicatifTelPortable || !message.empty())
              service->ModifierIndicatifTelephonePortable(numero, telephone.GetIndicatif());
            // Shown after the code has been sent: if that call fails, no replacement is announced.
            if (!message.empty()) AfficherInformation(message);
            if (AColonne == ColUtilisateurTelPortable)
              service->ModifierNumeroTelephonePortable(numero, u.TelephonePortable.GetNumero(chiffreurs));
          } catch (const Exception&) {
            reussi = false;
          }
          break;
        }
        case ColUtilisateurIdentCAS:
        case ColUtilisateurIdentWsFed:
        case ColUtilisateurIdentSaml: {
          const TypeSrcIdentifiant source = SourceDeColonne(AColonne);
          const String& identifiant = IdentifiantDeColonne(AContenu, AColonne);
          TXiIdSourceIdentifiant* identifiants = base->IdSourcesIdentifiants();
          // An empty entry is not searched for and counts as having no holder, which lets the
          // user's identifier be erased.
          const uint32_t detenteur =
              identifiant.empty()
                  ? 0
                  : identifiants->UtilisateurDeIdentifiant(source, TypeLoginChiffre::Create(identifiant));
          if (detenteur != 0 && detenteur != numero) {
            echec = LoadResString(SEditionUtiIdentifiantAutreUtilisateur);
            reussi = false;
          } else if (detenteur == numero) {
            reussi = false;
          } else {
            try {
              // CAS identifiers have their own calls on the user service, while the other sources
              // are kept as rows of the identifier service. In both cases the former identifier is
              // removed before the new one is set.
              if (source == SI_Cas) {
                service->EffacerIdentifiantCASTableau({numero});
                service->ModifierIdentifiantCAS(numero, identifiant);
              } else {
                RefPtr<IServiceIdSourceIdentifiant> sources = base->GetService<IServiceIdSourceIdentifiant>();
                // Zero means that the user has no row for this source, so there is nothing to
                // delete. With an empty entry the deletion is the whole change and no new row is
                // made.
                if (const uint32_t existant = identifiants->ChercherParUtilisateur(numero, source))
                  sources->Supprimer(existant);
                if (!identifiant.empty()) sources->Modifier(numero, source, TypeLoginChiffre::Create(identifiant));
              }
            } catch (const Exception& e) {
              echec = e.Message();
              reussi = false;
            }
          }
          break;
        }
        case ColUtilisateurAdresse1: service->ModifierAdresse1(numero, u.Adresse1); break;
        case ColUtilisateurAdresse2: service->ModifierAdresse2(numero, u.Adresse2); break;
        case ColUtilisateurAdresse3: service->ModifierAdresse3(numero, u.Adresse3); break;
        case ColUtilisateurAdresse4: service->ModifierAdresse4(numero, u.Adresse4); break;
        case ColUtilisateurCodePostal:
          // This service call and the next three take a list of users; an edit in a cell passes a
          // list of one.
          service->ModifierTableauCodePostal({numero}, u.CodePostal, OOT_ContinuerSiErreur);
          break;
        case ColUtilisateurVille:
          service->ModifierTableauVille({numero}, u.NumeroVille, OOT_ContinuerSiErreur);
          break;
        case ColUtilisateurRegion:
          service->ModifierTableauRegion({numero}, u.NumeroRegion, OOT_ContinuerSiErreur);
          break;
        case ColUtilisateurPays:
          service->ModifierTableauPays({numero}, u.NumeroPays, OOT_ContinuerSiErreur);
          break;
        // The family columns end up here: their chooser has already changed the memberships, so
        // only the row remains to be written.
        default: break;
      }
    } catch (const Exception&) {
      reussi = false;
    }
  }
  // Thrown outside the try block, whose handler would otherwise swallow it. Nothing below runs
  // after a failure.
  if (!reussi) throw EResultat(RefPtr<IResultat>(TErreur::Creer(echec).get()));
  EcrireLigne(this, ANumero, AContenu);
  FEditionEnCours = false;
}

void TContenuAffUtilisateur::AjouterContenu(const TypeAffUtilisateur& AContenu, uint32_t& ANumero) {
  ANumero = CreerArticle(AContenu);
}

uint32_t TContenuAffUtilisateur::CreerArticle(const TypeAffUtilisateur& AContenu) {
  // Lowers the editing flag on each way out: a disconnected controller, a refused creation or a
  // success.
  struct TFin {
    TContenuAffUtilisateur* contenu;
    ~TFin() { contenu->SetEditionEnCours(false); }
  } fin{this};
  // Has its own exception type so that TraiterException can tell a disconnected controller from
  // the other causes of a failed creation.
  if (ControleurInactif(this)) throw EControleurDeconnecte(LoadResString(SControleurDesactive));
  TBaseXiUTI* base = Base(this);
  if (!base) return 0;
  // A new user starts with the base function alone; a higher status is given afterwards, through
  // the status cell.
  TypeFonctionsUtilisateur fonctions;
  fonctions.Include(FU_UtilisateurBase);
  uint32_t cree = 0;
  Service(base)->Creer(String(), AContenu.Utilisateur.Nom, AContenu.Utilisateur.Prenom,
                       AContenu.Utilisateur.SecretAuthentification.Login, fonctions, cree);
  // The service returns the new user's number in cree. Zero means that none was created, and the
  // display table is then left untouched.
  if (cree == 0) return 0;
  TTableAffUtilisateur* table = Table();
  const uint32_t article = table->AjouterArticleUtilisateurNumero(cree, 0);
  if (table->AffichageParCumul()) {
    // In the sectioned display the new row hangs under a section. That section's row is read and
    // written again, then the section is added to the expanded ones so that the new user can be
    // seen. A parent of zero means there is no section to update.
    const uint32_t parent = table->GetNumeroParent(article);
    TypeAffUtilisateur section;
    if (parent != 0 && table->XiAff()->LireLigne(parent, section)) {
      EcrireLigne(this, parent, section);
      table->RubriquesDeployees().Add(section.NumeroRubrique);
    }
  }
  return article;
}

bool TContenuAffUtilisateur::TraiterException(int32_t AGenreAction, const Exception& AException) {
  if (AGenreAction == cActionSelecLigneCreation) {
    // The cast is made on a pointer, so another type of exception gives null and takes the other
    // branch instead of throwing.
    if (dynamic_cast<const EControleurDeconnecte*>(&AException))
      AfficherInformation(LoadResString(SControleurDesactive), LoadResString(SEditionUtiModificationImpossible));
    else
      AfficherInformation(LoadResString(SEditionUtiNomPrenomExistant), LoadResString(SEditionUtiCreationImpossible));
  } else {
    // For an edit, the message is the one ValiderModification put into its EResultat, such as an
    // identifier already assigned to another user.
    AfficherInformation(AException.Message(), LoadResString(SEditionUtiModificationImpossible));
  }
  // True in each case, since every branch above has already informed the user.
  return true;
}
