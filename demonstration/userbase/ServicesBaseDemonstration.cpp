/*
 * Answers a console's requests to read and change a user base, over one shared TEtat holding the
 * records, the stream written from them and the numbering the consoles know. A request arrives at
 * one of the service classes, which finds the acting user, checks its rights, translates the
 * console's numbers to the records' and edits `Base`. `Changer` then brings the served base along,
 * broadcasts the modification commands, saves, refreshes the server's logins and writes the
 * journal. The constructor registers the services and makes the first stream, so numbers exist
 * before any call; `Conserver` comes before a console reads, since it replaces the base and
 * numbers it afresh.
 */
#include "demonstration/userbase/ServicesBaseDemonstration.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "communication/security/Chiffreur.h"
#include "database/InitialisationDatabase.h"
#include "database/journalling/I_NotifieurCSCommandesModifications.h"
#include "platform/core/Format.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/Qui.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/services/I_ServiceFamilleBU.h"
#include "userbase/services/I_ServiceIdSourceIdentifiant.h"
#include "userbase/services/I_ServicePaysBU.h"
#include "userbase/services/I_ServiceRegionBU.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/services/I_ServiceSousFamilleBU.h"
#include "userbase/services/I_ServiceVilleBU.h"
#include "userbase/tables/ComparateurLoginIndex.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"

NV_RESOURCESTRING(SSuperAdministrateurExistantDemonstration, u"La base utilisateurs a déjà son superadministrateur.");
NV_RESOURCESTRING(SDefinitionMotDePasseIllisible, u"Cette définition de mot de passe n'est pas lisible.");
NV_RESOURCESTRING(SIdentifiantExterneDejaUtilise, u"Cet identifiant est déjà utilisé par un autre utilisateur.");
NV_RESOURCESTRING(SArticleReferenceDemonstration, u"Tentative de suppression d'un article référencé");
NV_RESOURCESTRING(SCodePINIncorrect, u"Le code PIN ne doit contenir que des chiffres.");
NV_RESOURCESTRING(SSourceConnexionInconnue, u"Cette source de connexion n'est pas connue pour cet utilisateur.");
NV_RESOURCESTRING(SNomVideDemonstration, u"Le nom ne peut pas être vide.");
NV_RESOURCESTRING(SServeurDonneesUniqueDemonstration,
                  u"Le serveur de démonstration ne change pas ainsi ses serveurs de données : aucun écran de la console "
                  u"ne le lui demande.");
NV_RESOURCESTRING(SServeurDonneesSansAdministrateurDemonstration,
                  u"Le serveur de démonstration ne fait personne administrateur du serveur de données qu'il crée.");
NV_RESOURCESTRING(SSeulSuperAdministrateurCodePIN, u"Seul un superadministrateur peut réinitialiser un code PIN");
NV_RESOURCESTRING(SPasDeCodePINDemonstration,
                  u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
                  u"saisie d'un code PIN.");
// The label goes to %s and the value to %d, in that order. The callers pass one of the three
// labels below through LoadResString, then the refused number: a lifetime of 10000 days gives the
// "Durée de vie maximale" label and 10000.
NV_RESOURCESTRING(SReglesMotDePasseValeurIncorrecte, u"Valeur incorrecte pour la règle « %s » : %d");
NV_RESOURCESTRING(SReglesTailleMinimum, u"Taille minimum des mots de passe");
NV_RESOURCESTRING(SReglesDureeMaximum, u"Durée de vie maximale des mots de passe");
NV_RESOURCESTRING(SReglesPolitique, u"Politique expiration mot de passe");
NV_RESOURCESTRING(SServeurDonneesDejaExistant, u"Un serveur de données de ce nom existe déjà.");
NV_RESOURCESTRING(SUrlPubliqueIncorrecteDemonstration,
                  u"L'adresse saisie ne respecte pas la syntaxe d'une URL publique : elle doit impérativement "
                  u"commencer par «http://» ou «https://».");
// Filled by `Tableau` with the number of refusals, the size of the list and the text of the first
// refusal. The order of the arguments must follow the two %d and the %s.
NV_RESOURCESTRING(SModificationsPartiellesDemonstration, u"%d élément(s) sur %d n'ont pas pu être modifiés : %s");

using TNumeros = std::vector<std::pair<uint32_t, uint32_t>>;

// The services keep a plain reference to this state, and two of them also keep references to
// vectors inside it. It lives on the heap behind `FEtat`, so its address holds for the life of the
// services. Records in `Base` carry the model's numbers, while the numbers in requests and answers
// are those of the stream; `Numeros` joins the two.
struct TServicesBaseDemonstration::TEtat {
  TEtatServeurDemonstration& Serveur;
  TypeBaseUtilisateursDemonstration Base;
  TypeOptionsBaseDemonstration Options;
  // When set, this function alone says who acts: `Acteur` then consults neither the other login
  // nor the server's own. It answers a number of the records, not one of the stream, and 0 for
  // nobody.
  std::function<uint32_t()> ActeurExterne;
  // Asked before the server's own login, and allowed to answer 0, in which case the server's login
  // decides. It is empty until `ActeurParAutreLogin` sets it.
  std::function<uint32_t()> ActeurAutreLogin;
  std::unique_ptr<TStockageBaseUtilisateursDemonstration> Stockage;
  // The stream last written from `Servie`. It is meaningful only while `FluxAJour` is true, so
  // readers go through `FluxCourant`, which rewrites it when a change has made it stale.
  TBytes Flux;
  bool FluxAJour = false;
  // The product's base the stream is written from; after a change it is
  // brought to the records and its commands go to the consoles' copies.
  std::unique_ptr<TBaseServieDemonstration> Servie;
  // Pairs of model number and base number, one table for each kind of record. The search by base
  // number in `VersModele` needs each table sorted on the second number; `VersBase` keeps that
  // order by appending the last number plus one.
  TypeNumerotationBaseDemonstration Numeros;
  // Holds the references that keep the services alive. Declared last, it is destroyed first, so
  // these references are released while the base and the numbering the services point into still
  // exist.
  std::vector<RefPtr<IInterface>> Services;

  TEtat(TEtatServeurDemonstration& AServeur, TypeBaseUtilisateursDemonstration ABase,
        TypeOptionsBaseDemonstration AOptions, std::function<uint32_t()> AActeur)
      : Serveur(AServeur), Base(std::move(ABase)), Options(std::move(AOptions)), ActeurExterne(std::move(AActeur)) {}

  // ---- the acting user and rights

  uint32_t Acteur() {
    // 0 stands for nobody throughout: no login found, a login answering 0, or a base number that
    // no longer translates to a record. Each of these ends in the refusal below, so callers can
    // rely on a number other than 0.
    uint32_t acteur = 0;
    if (ActeurExterne) {
      acteur = ActeurExterne();
    } else {
      // Through the controller's login first, else the server's own.
      if (ActeurAutreLogin) acteur = ActeurAutreLogin();
      // The request's source is the key under which the server noted the login. The entry is used
      // only if the other login answered nobody, and its ident needs translating: the anonymous
      // administrator's is special, while another ident is a number of the stream, turned into a
      // record number by `VersModele`.
      auto it = Serveur.UtilisateursLogues.find(Serveur.Interlocuteur->GetIdSourceRequeteEnCours());
      // The ident the login answered: the user's number in the base the console received.
      if (acteur == 0 && it != Serveur.UtilisateursLogues.end())
        acteur = it->second == C_IdentAdminServeurAnonyme ? ActeurAdministrateurServeur()
                                                          : VersModele(Numeros.Utilisateurs, it->second);
    }
    if (acteur == 0) {
      // The refusal is counted and journalled before the exception leaves, because nothing after
      // the throw runs. The journal line names no user, since none was identified.
      ++Serveur.RefusSansLogin;
      Serveur.ConsignerRefus(u"console non identifiée");
      throw Exception(u"Authentification nécessaire.");
    }
    return acteur;
  }
  // The server's administrator: with logins from the base, the demonstration
  // account (its rights are its record's); otherwise every right.
  uint32_t ActeurAdministrateurServeur() const {
    // The account's own number is returned if logins come from the base and its record still
    // exists. If either fails, the special number below is returned, which `EstSuper` and
    // `VerifierAdministrateur` accept without looking for a record.
    if (Options.LoginsDepuisBase)
      if (const TypeUtilisateurBaseDemonstration* u = Base.UtilisateurParLogin(Options.LoginDemonstration))
        return u->Numero;
    return kActeurAdministrateurServeurDemonstration;
  }
  // Reading the base: any console logged in to the server, or an acting user.
  void VerifierLecture() {
    // A console noted in `Logues` may read without an acting user being looked for. Otherwise
    // `Acteur` is called for its exception alone: its result is dropped, so any identified user
    // may read, whatever its rights.
    if (Serveur.Logues.count(Serveur.Interlocuteur->GetIdSourceRequeteEnCours())) return;
    Acteur();
  }
  // The special administrator has no record to look up, so it is tested first. For the others
  // three conditions must hold: the record exists, it is not disabled, and it has the super
  // administrator's function. Disabling a super administrator thus takes the power away without
  // touching its functions.
  bool EstSuper(uint32_t AActeur) {
    if (AActeur == kActeurAdministrateurServeurDemonstration) return true;
    const TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(AActeur);
    return u && !u->Desactive && EstSuperAdministrateurDemonstration(*u);
  }
  // Every change of the base: an administrator (a super administrator, or
  // assigned to a profile of kind Administration).
  uint32_t VerifierAdministrateur() {
    // Returns the acting user's number so that callers can go on to stricter checks, such as
    // `VerifierSuper`, without identifying the console again. The special administrator passes
    // before the search in the base, where it need not have a record.
    const uint32_t acteur = Acteur();
    if (acteur != kActeurAdministrateurServeurDemonstration && !EstAdministrateurDemonstration(Base, acteur))
      RefuserDroits(acteur);
    return acteur;
  }
  void VerifierSuper(uint32_t AActeur) {
    if (!EstSuper(AActeur)) RefuserDroits(AActeur);
  }
  // The journal keeps who was refused.
  [[noreturn]] void RefuserDroits(uint32_t AActeur) {
    // The record may be missing, as for a number the base does not hold; the journal line then
    // carries no login. The function never returns, which is why callers place nothing after it to
    // stop the change.
    const TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(AActeur);
    Serveur.ConsignerRefus(u"droits insuffisants" + (u ? u" : " + u->Login : String()));
    throw Exception(LoadResString(SDroitsInsuffisantsDemonstration));
  }

  // ---- numbers: the base's (the console's) to the records'

  static uint32_t VersModele(const TNumeros& ATable, uint32_t ANumeroBase) {
    // Binary search on the base number, hence the need for a sorted table. With the pairs (7,1),
    // (9,2), (12,5), base number 5 gives record 12, while 3 stops on the pair (12,5), fails the
    // equality test and gives 0, the value callers take as unknown.
    auto it = std::lower_bound(ATable.begin(), ATable.end(), ANumeroBase,
                               [](const std::pair<uint32_t, uint32_t>& p, uint32_t n) { return p.second < n; });
    return it != ATable.end() && it->second == ANumeroBase ? it->first : 0;
  }
  static uint32_t VersBase(TNumeros& ATable, uint32_t ANumeroModele) {
    // A plain scan, because the table is sorted on the base number and not on the model's. A
    // record already numbered keeps its number, so calling this twice for one record gives the
    // same answer.
    for (const auto& [m, b] : ATable)
      if (m == ANumeroModele) return b;
    // A record made since the stream: the number the base would give it next.
    const uint32_t b = ATable.empty() ? 1 : ATable.back().second + 1;
    // With the pairs (7,1) and (9,2), record 12 gets 3 and is remembered. The pair is appended and
    // its number is the highest, so the order `VersModele` searches by still holds. Asking for a
    // number can therefore alter the table.
    ATable.emplace_back(ANumeroModele, b);
    return b;
  }
  [[noreturn]] static void Inexistant(uint32_t ANumero) {
    throw Exception(Format(SElementInexistantDemonstration, ANumero));
  }
  TypeUtilisateurBaseDemonstration& Utilisateur(uint32_t ANumeroBase) {
    // An unknown base number becomes 0 in `VersModele`, the lookup finds no record, and the
    // exception quotes the number the console sent rather than the internal one. The reference
    // returned points into the vector: adding or erasing users makes it unusable.
    if (TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(VersModele(Numeros.Utilisateurs, ANumeroBase))) return *u;
    Inexistant(ANumeroBase);
  }
  TypeGroupeBaseDemonstration& Groupe(uint32_t ANumeroBase) {
    if (TypeGroupeBaseDemonstration* g = Base.Groupe(VersModele(Numeros.Groupes, ANumeroBase))) return *g;
    Inexistant(ANumeroBase);
  }
  TypeServeurDonneesBaseDemonstration& ServeurDonnees(uint32_t ANumeroBase) {
    if (TypeServeurDonneesBaseDemonstration* s = Base.ServeurDonnees(VersModele(Numeros.ServeursDonnees, ANumeroBase)))
      return *s;
    Inexistant(ANumeroBase);
  }
  TypePublicationBaseDemonstration& Publication(uint32_t ANumeroBase) {
    if (TypePublicationBaseDemonstration* p = Base.Publication(VersModele(Numeros.Publications, ANumeroBase))) return *p;
    Inexistant(ANumeroBase);
  }

  // A change of that user by the acting user: the supervisor is changed by
  // nobody (its password by a super administrator), a super administrator
  // only by a super administrator.
  TypeUtilisateurBaseDemonstration& UtilisateurModifiable(uint32_t ANumeroBase, bool AMotDePasse = false) {
    // Rights are checked before the record is looked for, so a caller without rights learns
    // nothing of which numbers exist. Methods using this function need no check of their own
    // unless they want the acting user's number.
    const uint32_t acteur = VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = Utilisateur(ANumeroBase);
    if (EstSuperviseurDemonstration(u) && !AMotDePasse) throw Exception(LoadResString(SModificationSuperviseurImpossible));
    // Acting on one's own record needs no further right here. On another super administrator's,
    // being an ordinary administrator is not enough and `VerifierSuper` raises.
    if (EstSuperAdministrateurDemonstration(u) && u.Numero != acteur) VerifierSuper(acteur);
    return u;
  }

  // Two users of one name and first name: the base's index refuses it.
  void VerifierIdentite(StringView ANom, StringView APrenom, uint32_t ASauf) {
    // `ASauf` is the record being changed, which may of course keep its own name; creations pass
    // 0, which exempts none of the numbered records.
    const TypeUtilisateurBaseDemonstration* autre = Base.UtilisateurParIdentite(ANom, APrenom);
    if (autre && autre->Numero != ASauf) throw Exception(LoadResString(SIdentiteDejaExistante));
  }
  void VerifierLogin(StringView ALogin, uint32_t ASauf) {
    // Length is tested first, so a login of 0 or 1 character gets its own message and is never
    // searched for. As with names, `ASauf` lets a user keep its login, and 0 is passed for a
    // creation.
    if (ALogin.size() < 2) throw Exception(LoadResString(SLoginTropCourt));
    const TypeUtilisateurBaseDemonstration* autre = Base.UtilisateurParLogin(ALogin);
    if (autre && autre->Numero != ASauf) throw Exception(LoadResString(SLoginDejaExistant));
  }

  // The record of that base number in one of the tables.
  template <class T>
  T& Article(std::vector<T>& ATable, TNumeros& ANumeros, uint32_t ANumeroBase) {
    // The translation is done once, before the scan. An unknown number gives 0, and the test
    // against 0 in the loop keeps it from matching a record that would itself carry 0; the
    // function then ends in the exception.
    const uint32_t numero = VersModele(ANumeros, ANumeroBase);
    for (T& a : ATable)
      if (numero != 0 && a.Numero == numero) return a;
    Inexistant(ANumeroBase);
  }
  // A value the console enciphered under the secret of the base it read.
  template <class T>
  String Dechiffrer(const T& AValeur) {
    // Called for its effect: it makes `Servie` if there is none, so the next line has a base to
    // ask. The secret belongs to that base's stream, which is why the value is given to `Servie`
    // and not to a cipher of this class.
    FluxCourant();
    return Trim(Servie->Dechiffrer(AValeur));
  }
  // The user's identifier for that source; an empty one takes it away. An
  // identifier of a source (without case and accents, as the base's index
  // compares) belongs to one user only.
  void ModifierIdentifiantExterne(uint32_t ANumeroBase, TypeSrcIdentifiant ASource, const String& AIdentifiant,
                                  bool AChanger = true) {
    // This is both the check of the rights and the translation to the record number. It comes
    // first, so a refused caller gets the refusal of rights rather than a message about the
    // identifier.
    const uint32_t utilisateur = UtilisateurModifiable(ANumeroBase).Numero;
    const String identifiant = Trim(AIdentifiant);
    const auto source = static_cast<uint8_t>(ASource);
    if (!identifiant.empty()) {
      // Both texts are wrapped as logins because the comparator works on that type. Other sources
      // are passed over, so one text may serve for two sources; the user's own entry is passed
      // over too, so writing the same identifier again is accepted.
      const TypeLoginChiffre cle = TypeLoginChiffre::Create(identifiant);
      RefPtr<TComparateurLoginIndex> comparateur = New<TComparateurLoginIndex>();
      for (const TypeIdentifiantExterneBaseDemonstration& i : Base.IdentifiantsExternes) {
        const TypeLoginChiffre autre = TypeLoginChiffre::Create(i.Identifiant);
        if (i.Source == source && i.Utilisateur != utilisateur && comparateur->Comparer(&cle, &autre) == 0)
          throw Exception(LoadResString(SIdentifiantExterneDejaUtilise));
      }
    }
    auto it = std::find_if(Base.IdentifiantsExternes.begin(), Base.IdentifiantsExternes.end(),
                           [&](const TypeIdentifiantExterneBaseDemonstration& i) {
                             return i.Utilisateur == utilisateur && i.Source == source;
                           });
    // Three outcomes follow from the text and from what exists. An empty text erases the entry, or
    // does nothing if there is none; a text replaces that of an existing entry, which keeps its
    // number; otherwise an entry is appended, and callers may find it at the end of the table.
    if (identifiant.empty()) {
      if (it != Base.IdentifiantsExternes.end()) Base.IdentifiantsExternes.erase(it);
    } else if (it != Base.IdentifiantsExternes.end()) {
      it->Identifiant = identifiant;
    } else {
      Base.IdentifiantsExternes.push_back({Base.NouveauNumeroIdentifiantExterne(), utilisateur, source, identifiant});
    }
    // `AChanger` is false when the call comes from inside `Tableau`, which runs `Changer` once
    // after its loop. With true there, the base would be synchronised, broadcast and saved for
    // each user of the list.
    if (AChanger) Changer(u"Identifiant externe modifié : " + Base.Utilisateur(utilisateur)->Login);
  }

  // ---- after a change

  void Changer(const String& AOperation) {
    // A model keeps no row of a user or profile that went.
    Base.PurgerModelesAffectations();
    // The flag drops before the push, so a reader coming after the change has the stream written
    // again. If `Pousser` raises, the steps below are skipped: nothing is saved, no login is
    // refreshed and the journal gets no line for the operation.
    FluxAJour = false;
    Pousser();
    if (Stockage) {
      try {
        // Reached only once the served base has taken the records, so a refused change is not
        // written. A failure to write goes to the error output and the change stays in memory; a
        // later successful save writes the whole base, this change included.
        Stockage->Enregistrer(Base);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
    // After the push, since the idents of the logins are base numbers and `Numeros` has just been
    // updated. A password, a deactivation or a deletion therefore takes effect on the server's
    // login with the same change.
    SynchroniserLogins();
    Serveur.Consigner(AOperation);
  }

  // What a controller does after each change it accepts: its base takes
  // the change, and the modification commands go to the copy of every console logged in
  // (the requesting console's proxies named as their source).
  void Pousser() {
    // Without a served base there is no copy to bring along: `FluxCourant` will make one from the
    // records as they then stand.
    if (!Servie) return;
    TBytes commandes;
    try {
      // Compares the records with the served base and fills `commandes` with the difference.
      // `Numeros` is passed to be updated, and records that a service has already numbered get
      // their article under the number it answered.
      Servie->Synchroniser(Base, Numeros, commandes);
    } catch (const std::exception& e) {
      // The copies cannot be brought along: the next reading makes the base again.
      std::fprintf(stderr, "%s\n", e.what());
      // A base that failed halfway cannot be trusted to match the records, so it is dropped and
      // made again at once. If that works the change stands, the caller goes on to save it, and no
      // command is sent.
      Servie.reset();
      FluxAJour = false;
      try {
        FluxCourant();
      } catch (const std::exception&) {
        // Records the product's base refuses are not kept: back to the base last written, the change refused.
        if (Stockage) {
          String avertissement;
          // The records as changed could not be turned into a base, so those last written replace
          // them. The current `Base` is handed to `Charger` as its fallback argument. The served
          // base is then dropped and made from what was read back, which also renews the
          // numbering.
          Base = Stockage->Charger(Base, avertissement);
          Servie.reset();
          FluxAJour = false;
          FluxCourant();
        }
        // The inner handler does not name its exception, so `e` is still the one from
        // `Synchroniser`, and its text is what the console receives. The exception crosses
        // `Changer`, whose later steps do not run.
        throw Exception(FromUtf8(e.what()));
      }
      return;
    }
    // A change that leaves the articles as they were produces no command, and nothing is
    // broadcast. The caller still saves and writes its journal line.
    if (commandes.empty()) return;
    // Only to the consoles logged in: the commands carry the users' names and logins.
    struct TAuxLogues {
      // The flag belongs to the server and outlives this call. Lowering it in a destructor ensures
      // that later notifications are not restricted by mistake, even when an exception leaves the
      // broadcast.
      bool& Drapeau;
      explicit TAuxLogues(bool& ADrapeau) : Drapeau(ADrapeau) { Drapeau = true; }
      ~TAuxLogues() { Drapeau = false; }
    } auxLogues(Serveur.NotificationsAuxLoguesSeulement);
    try {
      Serveur.Diffuseur<INotifieurCSCommandesModifications>()->SurNotificationCommandes(
          commandes, Serveur.Interlocuteur->GetIdSourceRequeteEnCours());
    } catch (const std::exception& e) {
      // A console that cannot be told reads the change at its next loading.
      std::fprintf(stderr, "%s\n", e.what());
    }
  }

  // The server's own login lets in the base's users that have a password.
  void SynchroniserLogins() {
    // Without this option the server's own list of users is left as configured, and changes of the
    // base do not affect who can log in.
    if (!Options.LoginsDepuisBase) return;
    std::vector<TypeUtilisateurDemonstration> logins;
    for (const TypeUtilisateurBaseDemonstration& u : Base.Utilisateurs) {
      // A user without fingerprint has no password to compare with, and a disabled one must not
      // get in. Both stay in the base and in the stream, and are merely absent from the list of
      // logins.
      if (u.Empreinte.FValeurChiffree.empty() || u.Desactive) continue;
      TypeUtilisateurDemonstration l;
      l.Login = TypeLoginChiffre::Create(u.Login);
      l.Alea = u.Alea;
      l.Empreinte = u.Empreinte;
      // The demonstration account logs in as the server's administrator (the console's session of a
      // local administrator); its rights on the base are its record's.
      l.Ident = SameText(u.Login, Options.LoginDemonstration) ? C_IdentAdminServeurAnonyme
                                                              : VersBase(Numeros.Utilisateurs, u.Numero);
      logins.push_back(std::move(l));
    }
    // An empty list is not installed: the server keeps the one it had, so a base in which nobody
    // has a password does not leave the server without any login.
    if (!logins.empty()) Serveur.Options.Utilisateurs = std::move(logins);
  }

  const TBytes& FluxCourant() {
    if (!Servie) {
      // Numbered afresh: no console holds a copy of an earlier base.
      Servie = std::make_unique<TBaseServieDemonstration>(Base, Options.Echange);
      // A new served base brings its own numbering, and the old one is replaced whole. Base
      // numbers obtained earlier are worth nothing after this, which is why it happens only when
      // `Servie` has been dropped or never made.
      Numeros = Servie->Numerotation();
      FluxAJour = false;
    }
    if (!FluxAJour) {
      // Writes the stream again only after a change; between two changes the same bytes are
      // returned. The result is a reference to the member, so a caller wanting to keep it past the
      // next change must copy it.
      Flux = Servie->Flux();
      FluxAJour = true;
    }
    return Flux;
  }

  String Nom(const TypeUtilisateurBaseDemonstration& AUtilisateur) const {
    return AUtilisateur.Login;
  }

  // Deletes a user unless a rule forbids it; the refusal's text otherwise.
  String SupprimerUtilisateur(uint32_t AActeur, uint32_t ANumeroBase) {
    // The refusal is returned as text rather than raised, and an empty text means the user is
    // gone. The caller holds the acting user's rights already checked, raises the text if there is
    // one, and runs `Changer`, which this function does not do.
    const uint32_t numero = VersModele(Numeros.Utilisateurs, ANumeroBase);
    TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(numero);
    if (!u) return Format(SElementInexistantDemonstration, ANumeroBase);
    if (EstSuperviseurDemonstration(*u)) return LoadResString(SSuppressionSuperviseurImpossible);
    if (u->Numero == AActeur) return LoadResString(SSuppressionUtilisateurConnecteImpossible);
    if (EstSuperAdministrateurDemonstration(*u) && !EstSuper(AActeur))
      return LoadResString(SSuppressionSuperAdministrateurRefusee);
    // The records pointing to the user go before the user itself, so nothing in these four tables
    // refers to a number that no longer exists. Relations are filtered on Genre 0, the users',
    // because a profile may carry the same number. The rows of models are left to the purge in
    // `Changer`.
    std::erase_if(Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) { return a.Utilisateur == numero; });
    std::erase_if(Base.RelationsFamilles,
                  [&](const TypeRelationFamilleBaseDemonstration& r) { return r.Genre == 0 && r.Element == numero; });
    std::erase_if(Base.IdentifiantsExternes,
                  [&](const TypeIdentifiantExterneBaseDemonstration& i) { return i.Utilisateur == numero; });
    std::erase_if(Base.SourcesConnexion,
                  [&](const TypeSourceConnexionBaseDemonstration& c) { return c.Utilisateur == numero; });
    std::erase_if(Base.Utilisateurs, [&](const TypeUtilisateurBaseDemonstration& x) { return x.Numero == numero; });
    return {};
  }

  // Applies `AAction` to each number; the refusals are gathered, the others applied.
  template <class F>
  RefPtr<IResultat> Tableau(const std::vector<uint32_t>& ANumeros, const String& AOperation, F AAction) {
    // Applies the action number by number without stopping at a refusal. A number listed twice is
    // treated twice: for a deletion the second pass finds no record and counts as a refusal, so
    // {4, 4} deletes one user and reports 1 failure out of 2.
    int echecs = 0;
    String premier;
    for (uint32_t n : ANumeros) {
      try {
        AAction(n);
      } catch (const std::exception& e) {
        if (!echecs++) premier = FromUtf8(e.what());
      }
    }
    // `Changer` runs once for the whole list, and only if at least one number went through. With 5
    // numbers and 2 refusals it runs; with 3 out of 3 refused, or an empty list, it does not.
    if (static_cast<size_t>(echecs) < ANumeros.size()) Changer(AOperation);
    // Raised after the accepted changes have been pushed and saved, so this exception does not
    // mean that nothing was done. It carries the counts and the first refusal only, for instance 2
    // out of 5; without refusal the result is null.
    if (echecs)
      throw Exception(Format(SModificationsPartiellesDemonstration, echecs, static_cast<int>(ANumeros.size()), premier));
    return nullptr;
  }
};

namespace {

using TEtatBase = TServicesBaseDemonstration::TEtat;


// Hands the stream to a console. Reading asks for a login but no right of administration, unlike
// the services below, which change the base.
class TServiceRecupBaseDemo : public TAvecInterfaces<TServiceInvocable, IServiceRecupBaseUtilisateurs> {
 public:
  TServiceRecupBaseDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  TBytes RecupererBaseUtilisateurs(const GUID& AIdCible, RefPtr<ICallbackFinFabricationFlux> ACallback) override {
    F.VerifierLecture();
    // The target of the commands: the console's peer of this server, whose requests come from it.
    if (AIdCible != F.Serveur.Interlocuteur->GetIdSourceRequeteEnCours())
      throw Exception(u"La cible des commandes de modification est inconnue.");
    // Taken by reference and copied on return. The callback runs between the two, after the stream
    // exists and before the console has received it.
    const TBytes& flux = F.FluxCourant();
    // The stream is built: the console drops what it held back meanwhile.
    if (ACallback) ACallback->SurFinTraitementServeur();
    return flux;
  }
  TBytes RecupererFichierProfils(String& ANomFichier) override {
    F.VerifierLecture();
    // The same stream as the other reading method, here as the content of a file whose name comes
    // from the options. No target of commands is asked for.
    ANomFichier = F.Options.NomFichierProfils;
    return F.FluxCourant();
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceRecupBaseUtilisateurs>()));
  }

 private:
  TEtatBase& F;
};

class TServiceUtilisateurDemo : public TAvecInterfaces<TServiceInvocable, IServiceUtilisateur> {
 public:
  TServiceUtilisateurDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}

  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
             const TypeFonctionsUtilisateur& AFonctions, uint32_t& ANumeroCree) override {
    // The number is kept because two rights are at stake: an administrator may create a user, but
    // giving the super administrator's function needs `VerifierSuper` on top. The supervisor's
    // function is refused to everybody, super administrators included.
    const uint32_t acteur = F.VerifierAdministrateur();
    // Super administrators and the supervisor's function are given by a super administrator only.
    if (AFonctions.Contains(FU_SuperAdministrateur)) F.VerifierSuper(acteur);
    if (AFonctions.Contains(FU_SPRHistorique)) F.RefuserDroits(acteur);
    const String login = ALogin.GetValeur();
    // Login, then name, are checked before a record is built or a number drawn, so a refused
    // creation leaves the base untouched. 0 is passed as the exempted record since the user does
    // not exist yet.
    F.VerifierLogin(login, 0);
    F.VerifierIdentite(ANom, APrenom, 0);
    TypeUtilisateurBaseDemonstration u;
    u.Numero = F.Base.NouveauNumeroUtilisateur();
    u.Civilite = ACivilite;
    u.Nom = ANom;
    u.Prenom = APrenom;
    u.Login = login;
    u.Fonctions = AFonctions;
    // Set whatever the console asked for, so a user created with no function at all still has this
    // one. No password is given here; a user without fingerprint is not let in by
    // `SynchroniserLogins`.
    u.Fonctions.Include(FU_UtilisateurBase);
    F.Base.Utilisateurs.push_back(u);
    // Numbered before `Changer`, so that the synchronisation finds the new record in `Numeros` and
    // creates its article under the very number the console is told.
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Utilisateurs, u.Numero);
    F.Changer(u"Utilisateur créé : " + login);
  }
  void CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                               const TypeFonctionsUtilisateur& AFonctions, const TypeLoginChiffre& ALogin,
                               uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe, uint32_t& ANumeroCree) override {
    // The data server and the profile are resolved before `Creer` runs, so an unknown number stops
    // the request with no user created.
    const uint32_t serveur = F.ServeurDonnees(ANumeroServeurDonnees).Numero;
    const TypeGroupeBaseDemonstration& groupe = F.Groupe(ANumeroGroupe);
    // Creating a user asks for an administrator, but placing one in a profile of kind
    // Administration asks for a super administrator. For the other profiles the check of rights is
    // left to `Creer`.
    if (groupe.Autorisation == GA_Admin) F.VerifierSuper(F.VerifierAdministrateur());
    const uint32_t numeroGroupe = groupe.Numero;
    Creer(ACivilite, ANom, APrenom, ALogin, AFonctions, ANumeroCree);
    // `Creer` has appended the user, so it is the last of the table. Two changes go out in order,
    // the user and then its assignment: the user exists for the consoles before an assignment
    // refers to it.
    F.Base.Affectations.push_back(
        {F.Base.NouveauNumeroAffectation(), serveur, F.Base.Utilisateurs.back().Numero, numeroGroupe});
    F.Changer(u"Utilisateur affecté : " + ALogin.GetValeur());
  }
  void CreerPremierSuperAdministrateur(const String&, const String&, const TypeLoginChiffre&,
                                       const TypeMotDePasseChiffre&) override {
    // The base of the demonstration always has its super administrator.
    F.VerifierSuper(F.Acteur());
    throw Exception(LoadResString(SSuperAdministrateurExistantDemonstration));
  }
  void ModifierCivilite(uint32_t ANumero, const String& ACivilite) override {
    F.UtilisateurModifiable(ANumero).Civilite = ACivilite;
    F.Changer(u"Civilité modifiée");
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    // The pair of name and first name must be unique, so the new name is tested with the first
    // name already in the record. `ModifierPrenom` does the same the other way round. The record's
    // own number is exempted, which lets a mere change of case through.
    F.VerifierIdentite(ANom, u.Prenom, u.Numero);
    u.Nom = ANom;
    F.Changer(u"Nom modifié : " + u.Login);
  }
  void ModifierPrenom(uint32_t ANumero, const String& APrenom) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    F.VerifierIdentite(u.Nom, APrenom, u.Numero);
    u.Prenom = APrenom;
    F.Changer(u"Prénom modifié : " + u.Login);
  }
  void ModifierLogin(uint32_t ANumero, const TypeLoginChiffre& ALogin) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    const String login = ALogin.GetValeur();
    F.VerifierLogin(login, u.Numero);
    // The old login is copied before the assignment because the journal line shows both.
    const String ancien = u.Login;
    u.Login = login;
    F.Changer(u"Identifiant modifié : " + ancien + u" → " + login);
  }
  void EffacerMotDePasse(uint32_t ANumero, uint32_t) override {
    // The second argument lets the supervisor's record through, which `UtilisateurModifiable`
    // refuses for other changes. The methods dealing with passwords all pass it.
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero, true);
    AffecterMotDePasseDemonstration(u, u"");
    F.Changer(u"Mot de passe effacé : " + u.Login);
  }
  void AffecterMotDePasseInitial(uint32_t ANumero, const TypeMotDePasseChiffre& AMotDePasse, uint32_t) override {
    MotDePasse(ANumero, AMotDePasse);
  }
  void AffecterMotDePassePersonnalise(uint32_t ANumero, const TypeMotDePasseChiffre& AMotDePasse, uint32_t) override {
    MotDePasse(ANumero, AMotDePasse);
  }
  RefPtr<IResultat> GenererAutomatiquementMotDePasseTableau(const std::vector<uint32_t>& ANumeros, uint32_t) override {
    return F.Tableau(ANumeros, u"Mots de passe générés", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n, true);
      // Nobody is told it: an administrator gives it afterwards, or the user asks for a new one.
      AffecterMotDePasseDemonstration(u, FromUtf8(OctetsEnTexte(OctetsAleatoires(12))));
      u.ChangementMotDePasseForce = false;
    });
  }
  RefPtr<IResultat> AffecterMotDePasseInitialTableau(const std::vector<uint32_t>& ANumeros,
                                                     const TypeMotDePasseChiffre& AMotDePasse, uint32_t) override {
    // Read once for the whole list, while the rules are checked again for each user, since they
    // take the user's name and login into account. A password refused for one user can thus be
    // accepted for the others, and `Tableau` reports the difference.
    const String clair = AMotDePasse.GetValeur();
    return F.Tableau(ANumeros, u"Mots de passe affectés", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n, true);
      VerifierReglesMotDePasse(u, clair);
      AffecterMotDePasseDemonstration(u, clair);
      u.ChangementMotDePasseForce = false;
    });
  }
  void AffecterDefinitionMotDePasse(uint32_t ANumero, const TBytes&) override {
    // No console sends one: whatever its form, it is not taken for a password.
    F.UtilisateurModifiable(ANumero, true);
    throw Exception(LoadResString(SDefinitionMotDePasseIllisible));
  }
  void GererDesactivation(uint32_t ANumero, bool ADesactive) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    // One's own account can be enabled but not disabled, so an administrator cannot lock itself
    // out. The refusal goes through `RefuserDroits` and is therefore journalled.
    if (u.Numero == acteur && ADesactive) F.RefuserDroits(acteur);
    u.Desactive = ADesactive;
    F.Changer((ADesactive ? u"Utilisateur désactivé : " : u"Utilisateur réactivé : ") + u.Login);
  }
  void ModifierFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    // The three methods on functions differ only in how they work out the new set: here the given
    // one replaces the old. The checks and the write are shared in `Fonctions`.
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur&) { return AFonctions; });
  }
  void AjouterFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur& f) {
      TypeFonctionsUtilisateur r = f;
      // Tries the ordinals from 0 to that of FU_SPRHistorique, included. The set is copied and the
      // copy extended, so `f` keeps the old functions for the comparison made by `Fonctions`. A
      // function with a higher ordinal would be ignored here, so the bound must follow the
      // enumeration.
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
        if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(i))) r.Include(static_cast<TypeFonctionUtilisateur>(i));
      return r;
    });
  }
  void RetirerFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur& f) {
      // Starts from an empty set and takes over what is kept, so a function outside the loop's
      // range would be lost. If the user has A and B and the request names B and C, the result is
      // A: naming an absent function is no error.
      TypeFonctionsUtilisateur r{};
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i) {
        const auto fonction = static_cast<TypeFonctionUtilisateur>(i);
        if (f.Contains(fonction) && !AFonctions.Contains(fonction)) r.Include(fonction);
      }
      return r;
    });
  }
  void ModifierAdminPotentiel(uint32_t ANumero, bool AAdminPotentiel) override {
    // A list of one goes through the same path as many. A refusal therefore reaches the console in
    // the table's wording, 1 element out of 1, followed by the reason.
    ModifierTableauAdminPotentiel({ANumero}, AAdminPotentiel);
  }
  RefPtr<IResultat> ModifierTableauAdminPotentiel(const std::vector<uint32_t>& ANumeros, bool AAdminPotentiel) override {
    return F.Tableau(ANumeros, u"Statut modifié", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n);
      // The set is rebuilt without the function and the function added back if asked for, so
      // giving it twice or taking it from a user who lacks it changes nothing. The other functions
      // are copied as they were.
      TypeFonctionsUtilisateur r{};
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i) {
        const auto fonction = static_cast<TypeFonctionUtilisateur>(i);
        if (u.Fonctions.Contains(fonction) && fonction != FU_AdminBasePotentiel) r.Include(fonction);
      }
      if (AAdminPotentiel) r.Include(FU_AdminBasePotentiel);
      u.Fonctions = r;
    });
  }
  void ModifierSuperAdministrateur(uint32_t ANumero, bool ASuper) override {
    ModifierTableauSuperAdministrateur({ANumero}, ASuper);
  }
  RefPtr<IResultat> ModifierTableauSuperAdministrateur(const std::vector<uint32_t>& ANumeros, bool ASuper) override {
    // Checked once before the loop: a request from an ordinary administrator is refused as a
    // whole, with its own message, instead of as a list of refusals. `UtilisateurModifiable` then
    // still guards each record, the supervisor's in particular.
    F.VerifierSuper(F.VerifierAdministrateur());
    return F.Tableau(ANumeros, u"Statut de superadministrateur modifié", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n);
      TypeFonctionsUtilisateur r{};
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i) {
        const auto fonction = static_cast<TypeFonctionUtilisateur>(i);
        if (u.Fonctions.Contains(fonction) && fonction != FU_SuperAdministrateur) r.Include(fonction);
      }
      if (ASuper) r.Include(FU_SuperAdministrateur);
      u.Fonctions = r;
    });
  }
  void ModifierAdresse1(uint32_t ANumero, const TypeChaineChiffree& AAdresse) override { Adresse(ANumero, 0, AAdresse); }
  void ModifierAdresse2(uint32_t ANumero, const TypeChaineChiffree& AAdresse) override { Adresse(ANumero, 1, AAdresse); }
  void ModifierAdresse3(uint32_t ANumero, const TypeChaineChiffree& AAdresse) override { Adresse(ANumero, 2, AAdresse); }
  void ModifierAdresse4(uint32_t ANumero, const TypeChaineChiffree& AAdresse) override { Adresse(ANumero, 3, AAdresse); }
  RefPtr<IResultat> ModifierTableauCodePostal(const std::vector<uint32_t>& ANumeros, const TypeChaineChiffree& ACodePostal,
                                              TypeOptionOperationTableau) override {
    // Rights come before deciphering, and the value is deciphered before the loop. A value that
    // cannot be read raises here, with no user changed, and the clear text is shared by the whole
    // list.
    F.VerifierAdministrateur();
    const String clair = F.Dechiffrer(ACodePostal);
    return F.Tableau(ANumeros, u"Code postal modifié", [&](uint32_t n) { F.UtilisateurModifiable(n).CodePostal = clair; });
  }
  RefPtr<IResultat> ModifierTableauVille(const std::vector<uint32_t>& ANumeros, uint32_t AVille,
                                         TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    // 0 means no town and is stored as such. Another number is resolved once before the loop, so
    // an unknown town refuses the request as a whole. What the user keeps is the record's number,
    // not the console's; regions and countries work the same way.
    const uint32_t ville = AVille ? F.Article(F.Base.Villes, F.Numeros.Villes, AVille).Numero : 0;
    return F.Tableau(ANumeros, u"Ville modifiée", [&](uint32_t n) { F.UtilisateurModifiable(n).Ville = ville; });
  }
  RefPtr<IResultat> ModifierTableauRegion(const std::vector<uint32_t>& ANumeros, uint32_t ARegion,
                                          TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    const uint32_t region = ARegion ? F.Article(F.Base.Regions, F.Numeros.Regions, ARegion).Numero : 0;
    return F.Tableau(ANumeros, u"Région modifiée", [&](uint32_t n) { F.UtilisateurModifiable(n).Region = region; });
  }
  RefPtr<IResultat> ModifierTableauPays(const std::vector<uint32_t>& ANumeros, uint32_t APays,
                                        TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    const uint32_t pays = APays ? F.Article(F.Base.Pays, F.Numeros.Pays, APays).Numero : 0;
    return F.Tableau(ANumeros, u"Pays modifié", [&](uint32_t n) { F.UtilisateurModifiable(n).Pays = pays; });
  }
  void ModifierEmail(uint32_t ANumero, const TypeChaineChiffreeSensible& AEmail) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    u.Email = Trim(F.Dechiffrer(AEmail));
    F.Changer(u"Adresse e-mail modifiée : " + u.Login);
  }
  void ModifierIndicatifTelephonePortable(uint32_t ANumero, const String& AIndicatif) override {
    // The four telephone methods pass the field to write as a pointer to member, so filtering and
    // shortening are the same for prefixes and numbers.
    Telephone(ANumero, &TypeUtilisateurBaseDemonstration::IndicatifPortable, AIndicatif);
  }
  void ModifierNumeroTelephonePortable(uint32_t ANumero, const String& ANumeroTelephone) override {
    Telephone(ANumero, &TypeUtilisateurBaseDemonstration::TelephonePortable, ANumeroTelephone);
  }
  void ModifierIndicatifTelephoneFixe(uint32_t ANumero, const String& AIndicatif) override {
    Telephone(ANumero, &TypeUtilisateurBaseDemonstration::IndicatifFixe, AIndicatif);
  }
  void ModifierNumeroTelephoneFixe(uint32_t ANumero, const String& ANumeroTelephone) override {
    Telephone(ANumero, &TypeUtilisateurBaseDemonstration::TelephoneFixe, ANumeroTelephone);
  }
  void ModifierIdentifiantLDAP(uint32_t ANumero, const String& AIdentifiant) override {
    F.ModifierIdentifiantExterne(ANumero, SI_LDap, AIdentifiant);
  }
  void ModifierIdentifiantCAS(uint32_t ANumero, const String& AIdentifiant) override {
    F.ModifierIdentifiantExterne(ANumero, SI_Cas, AIdentifiant);
  }
  void EffacerIdentifiantCASTableau(const std::vector<uint32_t>& ANumeros) override { Effacer(ANumeros, SI_Cas); }
  void ModifierIdentifiantADFS(uint32_t ANumero, const String& AIdentifiant) override {
    F.ModifierIdentifiantExterne(ANumero, SI_WsFed, AIdentifiant);
  }
  void EffacerIdentifiantADFSTableau(const std::vector<uint32_t>& ANumeros) override { Effacer(ANumeros, SI_WsFed); }
  void ModifierIdentifiantSAML(uint32_t ANumero, const String& AIdentifiant) override {
    F.ModifierIdentifiantExterne(ANumero, SI_Saml, AIdentifiant);
  }
  void EffacerIdentifiantSAMLTableau(const std::vector<uint32_t>& ANumeros) override { Effacer(ANumeros, SI_Saml); }
  void ForcerChangementMotPasse(uint32_t ANumero, uint32_t AServeur) override {
    ForcerChangementMotPasseTableau({ANumero}, AServeur);
  }
  RefPtr<IResultat> ForcerChangementMotPasseTableau(const std::vector<uint32_t>& ANumeros, uint32_t) override {
    return F.Tableau(ANumeros, u"Changement de mot de passe imposé", [&](uint32_t n) {
      F.UtilisateurModifiable(n, true).ChangementMotDePasseForce = true;
    });
  }
  void GenererMotDePasseTelechargementCertificat(uint32_t ANumero, TypeMotDePasseChiffre& AMotDePasse) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    // Given once to the administrator who asked; the base keeps its fingerprint only.
    const String clair = FromUtf8(OctetsEnTexte(OctetsAleatoires(12)));
    // A new random value is drawn each time, then the fingerprint is computed with it: the two
    // must be stored together, since one cannot be checked without the other. Generating again
    // replaces both, and the former password stops working.
    u.AleaCertificat = TypeSecretAuthentification::NouvelAlea();
    u.EmpreinteCertificat =
        TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(clair), u.AleaCertificat, false);
    u.DateCertificat = static_cast<double>(MaintenantSecret());
    // The only way out for the clear text. It is wrapped for the console and not stored in the
    // record, so a lost password can only be replaced by a new one.
    AMotDePasse = TypeMotDePasseChiffre::Create(clair);
    F.Changer(u"Mot de passe de téléchargement du certificat généré : " + u.Login);
  }
  void EffacerMotDePasseTelechargementCertificat(uint32_t ANumero) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    // The random value, the fingerprint and the date are cleared together, so that no half of a
    // former password remains in the record.
    u.AleaCertificat = {};
    u.EmpreinteCertificat = {};
    u.DateCertificat = 0;
    F.Changer(u"Mot de passe de téléchargement du certificat effacé : " + u.Login);
  }
  void ModifierAutorisationAccesConsoleHebergement(uint32_t ANumero, bool AAutoriser) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    u.AccesConsoleHebergement = AAutoriser;
    F.Changer(u"Accès à la console d'hébergement modifié : " + u.Login);
  }
  void Supprimer(uint32_t ANumero) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    // The acting user is passed along because two of the rules concern it: nobody deletes its own
    // account, and a super administrator is deleted only by another one. Text in the answer means
    // nothing was deleted.
    const String refus = F.SupprimerUtilisateur(acteur, ANumero);
    if (!refus.empty()) throw Exception(refus);
    F.Changer(u"Utilisateur supprimé");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Utilisateurs supprimés", [&](uint32_t n) {
      const String refus = F.SupprimerUtilisateur(acteur, n);
      if (!refus.empty()) throw Exception(refus);
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceUtilisateur>()));
  }

 private:
  // `ALigne` goes from 0 to 3, for the methods numbered 1 to 4. The record is found and the rights
  // checked before the value is deciphered, and a value that cannot be deciphered raises before
  // `Changer`.
  void Adresse(uint32_t ANumero, int ALigne, const TypeChaineChiffree& AAdresse) {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    u.Adresses[ALigne] = F.Dechiffrer(AAdresse);
    F.Changer(u"Adresse modifiée : " + u.Login);
  }
  // As the base keeps a number: its digits only, the last 12.
  void Telephone(uint32_t ANumero, String TypeUtilisateurBaseDemonstration::*AChamp, const String& ATexte) {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    String chiffres;
    for (char16_t c : ATexte)
      if (c >= u'0' && c <= u'9') chiffres += c;
    // Digits are dropped from the left, where the prefixes stand. "0033 6 12 34 56 78" gives 13
    // digits, one too many, and is kept as 033612345678; a text without digits gives an empty
    // number and so clears the field.
    if (chiffres.size() > 12) chiffres.erase(0, chiffres.size() - 12);
    u.*AChamp = chiffres;
    F.Changer(u"Téléphone modifié : " + u.Login);
  }
  void Effacer(const std::vector<uint32_t>& ANumeros, TypeSrcIdentifiant ASource) {
    F.VerifierAdministrateur();
    // The result of `Tableau` is not needed, because refusals come out as an exception. The
    // erasing is done here rather than through `ModifierIdentifiantExterne`, and a user without
    // identifier for the source counts as done.
    F.Tableau(ANumeros, u"Identifiants externes effacés", [&](uint32_t n) {
      const uint32_t utilisateur = F.UtilisateurModifiable(n).Numero;
      std::erase_if(F.Base.IdentifiantsExternes, [&](const TypeIdentifiantExterneBaseDemonstration& i) {
        return i.Utilisateur == utilisateur && i.Source == static_cast<uint8_t>(ASource);
      });
    });
  }
  void MotDePasse(uint32_t ANumero, const TypeMotDePasseChiffre& AMotDePasse) {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero, true);
    // The rules are checked before the record is touched, so a refused password leaves the old one
    // in force. A password set this way also lifts the obligation to change it.
    VerifierReglesMotDePasse(u, AMotDePasse.GetValeur());
    AffecterMotDePasseDemonstration(u, AMotDePasse.GetValeur());
    u.ChangementMotDePasseForce = false;
    F.Changer(u"Mot de passe modifié : " + u.Login);
  }
  // A console checks a new password before sending it; one that did not
  // (or another program) is refused all the same. The rules are those of the
  // base the consoles receive, as its administrators set them.
  void VerifierReglesMotDePasse(const TypeUtilisateurBaseDemonstration& AUtilisateur, StringView AMotDePasse) const {
    // The rules are read from the base at each check, so a change made through the rules service
    // applies from the next password on. Existing passwords are not looked at again.
    TypeParametresSaisieMotsDePasse regles;
    regles.TailleMin = F.Base.ReglesMotsDePasse.TailleMin;
    regles.CaracteresObligatoires = F.Base.ReglesMotsDePasse.Options;
    TUtilitaireMotDePasse::VerifierNouveauMotDePasseServeur(regles, AMotDePasse,
                                                            {AUtilisateur.Nom, AUtilisateur.Login});
  }
  // `ANouvelles` receives the current functions and returns the new ones. It must not modify its
  // argument, though that comes by reference: the old set is compared with the new one below, and
  // a change made in place would hide what was added or taken away.
  template <class G>
  void Fonctions(uint32_t ANumero, G ANouvelles) {
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    TypeFonctionsUtilisateur nouvelles = ANouvelles(u.Fonctions);
    // The super administrator's function is given and taken by a super administrator;
    // the supervisor's, by nobody.
    if (nouvelles.Contains(FU_SuperAdministrateur) != u.Fonctions.Contains(FU_SuperAdministrateur))
      F.VerifierSuper(acteur);
    // Compares presence before and after, so a request that leaves the supervisor's function as it
    // is goes through, while one that adds or removes it is refused to everybody. The super
    // administrator's function above is compared the same way.
    if (nouvelles.Contains(FU_SPRHistorique) != u.Fonctions.Contains(FU_SPRHistorique)) F.RefuserDroits(acteur);
    u.Fonctions = nouvelles;
    F.Changer(u"Fonctions modifiées : " + u.Login);
  }
  static std::string OctetsEnTexte(const TBytes& AOctets) {
    static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string texte;
    // sizeof also counts the terminating zero, hence the minus one: the index stays within the 55
    // characters. Byte 60 gives 60 % 55 = 5, the letter f.
    for (uint8_t o : AOctets) texte += kAlphabet[o % (sizeof kAlphabet - 1)];
    return texte;
  }
  TEtatBase& F;
};

class TServiceGroupeDemo : public TAvecInterfaces<TServiceInvocable, IServiceGroupeUtilisateurs> {
 public:
  TServiceGroupeDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexion, const TypeDroitsGenreClientMetier& ADroits,
             uint32_t& ANumeroCree) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    // A profile of kind Administration gives every right: a super administrator's decision.
    if (AAutorisation == GA_Admin) F.VerifierSuper(acteur);
    // The name is checked before the record is built, with 0 as the exempted number since the
    // profile is new.
    VerifierNom(ANom, 0);
    TypeGroupeBaseDemonstration g{F.Base.NouveauNumeroGroupe(), ANom, AAutorisation};
    // Has to come before the two assignments below: it marks the rights as detailed and resets
    // them to the defaults, so calling it afterwards would wipe what the console asked for. The
    // automatic disconnection keeps the defaults set there.
    DetaillerDroits(g);
    g.ConnexionAutorisee = AConnexion;
    g.Droits = ADroits;
    F.Base.Groupes.push_back(std::move(g));
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Groupes, F.Base.Groupes.back().Numero);
    F.Changer(u"Profil créé : " + ANom);
  }
  void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur,
                                const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexion,
                                const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    Creer(AAutorisation, ANom, AConnexion, ADroits, ANumeroCree);
  }
  RefPtr<IResultat> DupliquerTableau(const std::vector<uint32_t>& ANumeros, std::vector<uint32_t>& ADupliques,
                                     TypeOptionOperationTableau) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    ADupliques.clear();
    return F.Tableau(ANumeros, u"Profils dupliqués", [&](uint32_t n) {
      // A copy by value, since the push below may move the table and with it the original. Rights
      // and disconnection settings come along; the users assigned to the original do not.
      TypeGroupeBaseDemonstration copie = F.Groupe(n);
      if (copie.Autorisation == GA_Admin) F.VerifierSuper(acteur);
      String nom = copie.Nom + u" (copie)";
      // For a profile named "Lecture" the names tried are "Lecture (copie)", then "Lecture (copie
      // 2)", "Lecture (copie 3)" and so on. The copies made earlier in the same request are
      // already in the table, so they count too.
      for (int i = 2; NomPris(nom, 0); ++i) nom = copie.Nom + u" (copie " + IntToStr(i) + u")";
      copie.Nom = nom;
      copie.Numero = F.Base.NouveauNumeroGroupe();
      F.Base.Groupes.push_back(copie);
      // Only the successful copies are added, so the list can be shorter than the one requested
      // and does not show by itself which original was refused.
      ADupliques.push_back(TEtatBase::VersBase(F.Numeros.Groupes, copie.Numero));
    });
  }
  void ModifierAutorisation(uint32_t ANumero, TypeGenreAutorisation AAutorisation) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    // `Modifiable` has already covered a profile that is of kind Administration now; this covers
    // one about to become so. Both directions therefore need a super administrator.
    if (AAutorisation == GA_Admin) F.VerifierSuper(F.Acteur());
    g.Autorisation = AAutorisation;
    F.Changer(u"Genre du profil modifié : " + g.Nom);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    VerifierNom(ANom, g.Numero);
    const String ancien = g.Nom;
    g.Nom = ANom;
    F.Changer(u"Profil renommé : " + ancien + u" → " + ANom);
  }
  void ModifierDroits(uint32_t ANumero, TypeGenreClientMetier AGenre, const TBytes& ADroits) override {
    // Changes the rights for one kind of client and leaves the others. On a profile still on the
    // defaults, `Droits` first makes them explicit, so the kinds not named here get the reset
    // values.
    Droits(ANumero, [&](TypeGroupeBaseDemonstration& g) { g.Droits[AGenre] = ADroits; });
  }
  void ModifierDroitsTousGenresClientMetier(uint32_t ANumero, const TypeDroitsGenreClientMetier& ADroits) override {
    Droits(ANumero, [&](TypeGroupeBaseDemonstration& g) { g.Droits = ADroits; });
  }
  void ModifierConnexionAutorisee(uint32_t ANumero, TypeGenreClientMetier AGenre, bool AAutorise) override {
    Droits(ANumero, [&](TypeGroupeBaseDemonstration& g) { g.ConnexionAutorisee[AGenre] = AAutorise; });
  }
  void ModifierOptionsDeconnexionAutomatique(uint32_t ANumero, bool AActive, int32_t ADelai) override {
    // Refused before the conversion below, where -1 would become 4294967295. 0 is accepted.
    if (ADelai < 0) throw Exception(u"Délai de déconnexion incorrect.");
    Droits(ANumero, [&](TypeGroupeBaseDemonstration& g) {
      g.DeconnexionAuto = AActive;
      g.DelaiDeconnexion = static_cast<uint32_t>(ADelai);
    });
  }
  void Supprimer(uint32_t ANumero) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    // Number and name are copied before the deletion: erasing shifts the elements of the table,
    // after which `g` would designate another profile or none.
    const uint32_t numero = g.Numero;
    const String nom = g.Nom;
    SupprimerGroupe(numero);
    F.Changer(u"Profil supprimé : " + nom);
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    return F.Tableau(ANumeros, u"Profils supprimés", [&](uint32_t n) { SupprimerGroupe(Modifiable(n).Numero); });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceGroupeUtilisateurs>()));
  }

 private:
  // A profile of kind Administration is changed by a super administrator only.
  TypeGroupeBaseDemonstration& Modifiable(uint32_t ANumero) {
    // The acting user is asked for before the profile is looked up, and its number serves for the
    // second check. The methods changing an existing profile go through here, so a new one should
    // too.
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeGroupeBaseDemonstration& g = F.Groupe(ANumero);
    if (g.Autorisation == GA_Admin) F.VerifierSuper(acteur);
    return g;
  }
  // A profile's rights are kept as set; until a first change they are the base's defaults.
  static void DetaillerDroits(TypeGroupeBaseDemonstration& AGroupe) {
    // Works once per profile: a second call returns at once, which protects the rights set since.
    // Setting the flag without resetting the fields would make whatever they held count as chosen
    // by an administrator.
    if (AGroupe.DroitsDetailles) return;
    AGroupe.DroitsDetailles = true;
    AGroupe.ConnexionAutorisee = {};
    AGroupe.Droits = {};
    AGroupe.DeconnexionAuto = false;
    AGroupe.DelaiDeconnexion = kDelaiDeconnexionParDefaut;
  }
  // `AChanger` edits the profile after its rights have become explicit, and the journal line is
  // the same whichever setting was touched. Checks on the values themselves belong to the callers.
  template <class G>
  void Droits(uint32_t ANumero, G AChanger) {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    DetaillerDroits(g);
    AChanger(g);
    F.Changer(u"Droits du profil modifiés : " + g.Nom);
  }
  bool NomPris(const String& ANom, uint32_t ASauf) const {
    for (const TypeGroupeBaseDemonstration& g : F.Base.Groupes)
      if (g.Numero != ASauf && SameText(g.Nom, ANom)) return true;
    return false;
  }
  void VerifierNom(const String& ANom, uint32_t ASauf) const {
    // An empty name and a taken one get the same message. On renaming, the profile itself is
    // exempted, so its case can be changed.
    if (ANom.empty() || NomPris(ANom, ASauf)) throw Exception(LoadResString(SProfilDejaExistant));
  }
  void SupprimerGroupe(uint32_t ANumero) {
    // Assignments and relations to families go before the profile, so none of them is left
    // pointing to a missing one. Genre 1 is the profiles' in the relations: without the test, a
    // user with the same number would lose its own. `Changer` takes care of the models' rows.
    std::erase_if(F.Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) { return a.Groupe == ANumero; });
    std::erase_if(F.Base.RelationsFamilles,
                  [&](const TypeRelationFamilleBaseDemonstration& r) { return r.Genre == 1 && r.Element == ANumero; });
    std::erase_if(F.Base.Groupes, [&](const TypeGroupeBaseDemonstration& g) { return g.Numero == ANumero; });
  }
  TEtatBase& F;
};

class TServiceAffectationDemo : public TAvecInterfaces<TServiceInvocable, IServiceAffectationUtilisateur> {
 public:
  TServiceAffectationDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    // The deletion and the notification are separate so that `SupprimerTableau` can call the first
    // for each number and leave the single `Changer` to `Tableau`.
    SupprimerAffectation(ANumero);
    F.Changer(u"Affectation supprimée");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Affectations supprimées", [&](uint32_t n) { SupprimerAffectation(n); });
  }
  void AffecterUtilisateurAuGroupe(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe,
                                   uint32_t& ANumero) override {
    ANumero = Affecter(AServeur, AUtilisateur, AGroupe);
    F.Changer(u"Utilisateur affecté à un profil");
  }
  void AffecterTableauUtilisateursAuGroupe(uint32_t AServeur, const std::vector<uint32_t>& AUtilisateurs,
                                           uint32_t AGroupe) override {
    // `n` is a user and the profile and data server stay fixed. They are looked up again for each
    // user, so an unknown profile shows as a refusal of every number rather than one error for the
    // whole.
    F.Tableau(AUtilisateurs, u"Utilisateurs affectés à un profil", [&](uint32_t n) { Affecter(AServeur, n, AGroupe); });
  }
  void RetirerUtilisateurDuGroupe(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) override {
    Retirer(AServeur, AUtilisateur, AGroupe);
    F.Changer(u"Utilisateur retiré d'un profil");
  }
  void RetirerTableauUtilisateursDuGroupe(uint32_t AServeur, const std::vector<uint32_t>& AUtilisateurs,
                                          uint32_t AGroupe) override {
    F.Tableau(AUtilisateurs, u"Utilisateurs retirés d'un profil", [&](uint32_t n) { Retirer(AServeur, n, AGroupe); });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceAffectationUtilisateur>()));
  }

 private:
  // Assigning to (or taking from) a profile of kind Administration, or
  // touching a super administrator, takes a super administrator.
  void Verifier(uint32_t AActeur, const TypeGroupeBaseDemonstration& AGroupe,
                const TypeUtilisateurBaseDemonstration& AUtilisateur) {
    // A super administrator may change its own assignment to an ordinary profile without
    // `VerifierSuper` being asked. A profile of kind Administration asks for it whoever the user
    // is.
    if (AGroupe.Autorisation == GA_Admin || (EstSuperAdministrateurDemonstration(AUtilisateur) && AUtilisateur.Numero != AActeur))
      F.VerifierSuper(AActeur);
  }
  uint32_t Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    const uint32_t acteur = F.VerifierAdministrateur();
    // The three console numbers are resolved before anything is written, and an unknown one raises
    // with the number that was sent.
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(AUtilisateur);
    const TypeGroupeBaseDemonstration& g = F.Groupe(AGroupe);
    Verifier(acteur, g, u);
    // One profile per user and data server: an assignment there is changed.
    for (TypeAffectationBaseDemonstration& a : F.Base.Affectations)
      if (a.ServeurDonnees == serveur && a.Utilisateur == u.Numero) {
        // The existing record is kept and only its profile changes: moving a user from profile 2
        // to profile 3 keeps the assignment's number, and the consoles see an altered article
        // instead of a deletion and a creation.
        a.Groupe = g.Numero;
        return TEtatBase::VersBase(F.Numeros.Affectations, a.Numero);
      }
    // The new assignment is numbered for the console straight away, but not announced: the caller
    // runs `Changer`, or `Tableau` does so for a list.
    F.Base.Affectations.push_back({F.Base.NouveauNumeroAffectation(), serveur, u.Numero, g.Numero});
    return TEtatBase::VersBase(F.Numeros.Affectations, F.Base.Affectations.back().Numero);
  }
  void Retirer(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    const uint32_t acteur = F.VerifierAdministrateur();
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(AUtilisateur);
    const TypeGroupeBaseDemonstration& g = F.Groupe(AGroupe);
    Verifier(acteur, g, u);
    // The data server, the user and the profile must all match. If the user has another profile
    // there, nothing is erased and no error is raised, and the caller still runs `Changer`.
    std::erase_if(F.Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) {
      return a.ServeurDonnees == serveur && a.Utilisateur == u.Numero && a.Groupe == g.Numero;
    });
  }
  void SupprimerAffectation(uint32_t ANumeroBase) {
    // Only identifies the acting user, for the comparison in `Verifier`. That it is an
    // administrator has been checked by the two public methods, and another caller would have to
    // do the same.
    const uint32_t acteur = F.Acteur();
    const uint32_t numero = TEtatBase::VersModele(F.Numeros.Affectations, ANumeroBase);
    TypeAffectationBaseDemonstration* a = F.Base.Affectation(numero);
    if (!a) TEtatBase::Inexistant(ANumeroBase);
    const TypeGroupeBaseDemonstration* g = F.Base.Groupe(a->Groupe);
    const TypeUtilisateurBaseDemonstration* u = F.Base.Utilisateur(a->Utilisateur);
    if (g && u) Verifier(acteur, *g, *u);
    std::erase_if(F.Base.Affectations, [&](const TypeAffectationBaseDemonstration& x) { return x.Numero == numero; });
  }
  TEtatBase& F;
};

class TServiceModeleDemo : public TAvecInterfaces<TServiceInvocable, IServiceModeleServeurDonnees> {
 public:
  TServiceModeleDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(const String& ANom, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    VerifierNom(ANom);
    F.Base.Modeles.push_back({F.Base.NouveauNumeroModele(), ANom});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Modeles, F.Base.Modeles.back().Numero);
    F.Changer(u"Modèle créé : " + ANom);
  }
  void CreerDepuisServeurDonnees(uint32_t AServeur, uint32_t& ANumeroCree) override {
    // The model takes the data server's system name. Names of models are unique, so a second call
    // for the same data server is refused while a model of that name exists.
    CreerDepuisServeurDonneesEtNom(AServeur, F.ServeurDonnees(AServeur).NomSysteme, ANumeroCree);
  }
  // The model of the data server's assignments as they stand.
  void CreerDepuisServeurDonneesEtNom(uint32_t AServeur, const String& ANom, uint32_t& ANumeroCree) override {
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    F.VerifierAdministrateur();
    VerifierNom(ANom);
    // Drawn once and reused for the model and its rows. The profile of each user on that data
    // server is copied: later changes of the assignments do not reach the model.
    const uint32_t modele = F.Base.NouveauNumeroModele();
    F.Base.Modeles.push_back({modele, ANom});
    for (const TypeAffectationBaseDemonstration& a : F.Base.Affectations)
      if (a.ServeurDonnees == serveur)
        F.Base.ModelesAffectations.push_back({F.Base.NouveauNumeroModeleAffectation(), modele, a.Utilisateur, a.Groupe});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Modeles, modele);
    F.Changer(u"Modèle créé : " + ANom);
  }
  void Supprimer(uint32_t ANumeroBase) override {
    F.VerifierAdministrateur();
    // Translated by hand instead of through `Article`, with the same outcome: an unknown number
    // gives 0, no model is found, and the exception quotes what the console sent.
    const uint32_t numero = TEtatBase::VersModele(F.Numeros.Modeles, ANumeroBase);
    if (!F.Base.Modele(numero)) TEtatBase::Inexistant(ANumeroBase);
    std::erase_if(F.Base.Modeles, [&](const TypeModeleBaseDemonstration& m) { return m.Numero == numero; });
    F.Changer(u"Modèle supprimé");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceModeleServeurDonnees>()));
  }

 private:
  void VerifierNom(const String& ANom) const {
    if (ANom.empty()) throw Exception(LoadResString(SModeleDejaExistant));
    for (const TypeModeleBaseDemonstration& m : F.Base.Modeles)
      if (SameText(m.Nom, ANom)) throw Exception(LoadResString(SModeleDejaExistant));
  }
  TEtatBase& F;
};

// The data servers: the console applies an assignment model to one (its
// assignments replaced by the model's), renames them, and creates the one a
// base without any needs (its initial articles); none is duplicated or
// deleted, and their listening settings are the demonstration's own.
class TServiceServeurDonneesDemo : public TAvecInterfaces<TServiceInvocable, IServiceServeurDonnees> {
 public:
  TServiceServeurDonneesDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void AppliquerUnModele(uint32_t AServeur, uint32_t AModele) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    const TypeServeurDonneesBaseDemonstration& serveur = F.ServeurDonnees(AServeur);
    const uint32_t numeroModele = TEtatBase::VersModele(F.Numeros.Modeles, AModele);
    const TypeModeleBaseDemonstration* modele = F.Base.Modele(numeroModele);
    if (!modele) TEtatBase::Inexistant(AModele);
    // The profile each user gets there; none: the user leaves the data server.
    std::map<uint32_t, uint32_t> profils;
    // One profile per user. If a model held two rows for the same user, the later one in the table
    // would win.
    for (const TypeModeleAffectationBaseDemonstration& m : F.Base.ModelesAffectations)
      if (m.Modele == numeroModele) profils[m.Utilisateur] = m.Groupe;
    // Every assignment taken or given is checked first, as one by one: all of them or none.
    std::vector<TypeAffectationBaseDemonstration> gardees;
    // Starts as what the model wants and loses what the data server already has; what is left is
    // to be created. Nothing in the base changes while this is worked out, so an exception from
    // `verifier` leaves the assignments as they were.
    std::map<uint32_t, uint32_t> restantes = profils;
    // Asks for a super administrator in the same two cases as the assignment service: a profile of
    // kind Administration, or another user who is a super administrator. It applies to assignments
    // taken away as well as to those given.
    auto verifier = [&](uint32_t AUtilisateur, uint32_t AGroupe) {
      const TypeUtilisateurBaseDemonstration* u = F.Base.Utilisateur(AUtilisateur);
      const TypeGroupeBaseDemonstration* g = F.Base.Groupe(AGroupe);
      if (u && g && (g->Autorisation == GA_Admin || (EstSuperAdministrateurDemonstration(*u) && u->Numero != acteur)))
        F.VerifierSuper(acteur);
    };
    // Say the model wants A in profile 1 and B in 2, and the data server has A in 1, B in 3 and C
    // in 1. A's assignment is kept, B's and C's are checked and dropped, and B in 2 remains to be
    // created. Assignments on other data servers are kept untouched.
    for (const TypeAffectationBaseDemonstration& a : F.Base.Affectations) {
      if (a.ServeurDonnees != serveur.Numero) {
        gardees.push_back(a);
        continue;
      }
      auto it = restantes.find(a.Utilisateur);
      if (it != restantes.end() && it->second == a.Groupe) {
        gardees.push_back(a);  // already so: the assignment keeps its number
        restantes.erase(it);
      } else {
        verifier(a.Utilisateur, a.Groupe);
      }
    }
    // The second half of the checks, on what will be given. It has to finish before the next line,
    // which is the first to modify the base.
    for (const auto& [utilisateur, groupe] : restantes) verifier(utilisateur, groupe);
    F.Base.Affectations = std::move(gardees);
    // After the replacement, so the new numbers are drawn from the table as it now stands. A user
    // moved to another profile gets a new assignment here, unlike in the assignment service, where
    // the old one is altered.
    for (const auto& [utilisateur, groupe] : restantes)
      F.Base.Affectations.push_back({F.Base.NouveauNumeroAffectation(), serveur.Numero, utilisateur, groupe});
    F.Changer(u"Modèle appliqué : " + modele->Nom + u" → " + serveur.NomSysteme);
  }
  void ModifierNomSysteme(uint32_t AServeur, const String& ANom) override {
    F.VerifierAdministrateur();
    TypeServeurDonneesBaseDemonstration& s = F.ServeurDonnees(AServeur);
    // The record's own number is exempted, so its name can be written again with another case. The
    // published name, in the next method, is not checked for duplicates.
    VerifierNom(ANom, s.Numero);
    s.NomSysteme = ANom;
    F.Changer(u"Serveur de données renommé : " + ANom);
  }
  void ModifierNomPublie(uint32_t AServeur, const String& ANom) override {
    F.VerifierAdministrateur();
    F.ServeurDonnees(AServeur).NomPublie = ANom;
    F.Changer(u"Nom publié du serveur de données modifié : " + ANom);
  }
  void Creer(const String& ANomSysteme, bool ADevenirAdmin, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    // The console asks it for nobody (the initial articles' data server).
    if (ADevenirAdmin) throw Exception(LoadResString(SServeurDonneesSansAdministrateurDemonstration));
    VerifierNom(ANomSysteme, 0);
    // The identifier is drawn here and the published name starts empty. The record has no
    // assignment yet, and giving one takes a further request.
    F.Base.ServeursDonnees.push_back(
        {F.Base.NouveauNumeroServeurDonnees(), GUIDToString(NewGUID()), ANomSysteme, String()});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.ServeursDonnees, F.Base.ServeursDonnees.back().Numero);
    F.Changer(u"Serveur de données créé : " + ANomSysteme);
  }
  void CreerSansNom(uint32_t&) override { Refuser(); }
  void CreerAvecGUID(const String&, uint32_t&) override { Refuser(); }
  void Dupliquer(uint32_t, bool, uint32_t&) override { Refuser(); }
  void ModifierAdresseIpEcoute(uint32_t, const String&) override { Refuser(); }
  void ModifierPortTcpEcoute(uint32_t, uint16_t) override { Refuser(); }
  void ModifierAdresseIpEcouteAdmin(uint32_t, const String&) override { Refuser(); }
  void ModifierPortTcpEcouteAdmin(uint32_t, uint16_t) override { Refuser(); }
  void ModifierAdressesIpLocales(uint32_t, const std::vector<String>&) override { Refuser(); }
  void ModifierNomMachineLocale(uint32_t, const String&) override { Refuser(); }
  void ModifierAdressePublique(uint32_t, const String&) override { Refuser(); }
  void ModifierPortTcpPublic(uint32_t, uint16_t) override { Refuser(); }
  void SupprimerAssociationPosteHote(uint32_t) override { Refuser(); }
  void Supprimer(uint32_t) override { Refuser(); }
  void SupprimerTableau(const std::vector<uint32_t>&) override { Refuser(); }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceServeurDonnees>()));
  }

 private:
  // What no screen of the console calls on a data server.
  [[noreturn]] void Refuser() {
    // The rights come first: a caller who is no administrator gets the refusal of rights, with its
    // journal line, and an administrator gets the message saying the operation does not exist
    // here.
    F.VerifierAdministrateur();
    throw Exception(LoadResString(SServeurDonneesUniqueDemonstration));
  }
  // Its name unique, as the base's index on it wants it (an empty one too).
  void VerifierNom(const String& ANom, uint32_t ASauf) const {
    if (ANom.empty()) throw Exception(LoadResString(SServeurDonneesDejaExistant));
    for (const TypeServeurDonneesBaseDemonstration& autre : F.Base.ServeursDonnees)
      if (autre.Numero != ASauf && SameText(autre.NomSysteme, ANom))
        throw Exception(LoadResString(SServeurDonneesDejaExistant));
  }
  TEtatBase& F;
};

class TServiceServeurSecondaireDemo : public TAvecInterfaces<TServiceInvocable, IServiceServeurSecondaire> {
 public:
  TServiceServeurSecondaireDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom, const String& ARacine,
             uint32_t& ANumeroCree) override {
    // Drawing the identifier is the only difference with `CreerAvecGUID`, which makes the checks.
    CreerAvecGUID(AServeur, GUIDToString(NewGUID()), AGenre, ANom, ARacine, ANumeroCree);
  }
  void CreerAvecGUID(uint32_t AServeur, const String& AGuid, TypeGenreServeurSecondaire AGenre, const String& ANom,
                     const String& ARacine, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    GUID guid{};
    // The parsed value is not used further: parsing only proves the text is an identifier, and the
    // text is stored as received.
    if (!TryStringToGUID(AGuid, guid)) throw Exception(u"Identifiant de publication incorrect.");
    VerifierNom(ANom, 0);
    F.Base.Publications.push_back({.Numero = F.Base.NouveauNumeroPublication(), .ServeurDonnees = serveur, .Guid = AGuid,
                                   .Genre = AGenre, .NomPublie = ANom, .Racine = ARacine});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Publications, F.Base.Publications.back().Numero);
    F.Changer(u"Publication créée : " + ANom);
  }
  void ModifierNomPublie(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypePublicationBaseDemonstration& p = F.Publication(ANumero);
    // Names are compared across the publications of all data servers, not just those of this one,
    // and the publication being renamed is exempted.
    VerifierNom(ANom, p.Numero);
    const String ancien = p.NomPublie;
    p.NomPublie = ANom;
    F.Changer(u"Publication renommée : " + ancien + u" → " + ANom);
  }
  void ModifierRacine(uint32_t ANumero, const String& ARacine) override {
    F.VerifierAdministrateur();
    TypePublicationBaseDemonstration& p = F.Publication(ANumero);
    p.Racine = ARacine;
    F.Changer(u"Racine de publication modifiée : " + p.NomPublie);
  }
  // Its listening settings, kept as the console sets them (the console checks the addresses it sends).
  void ModifierAdresseIpEcouteDonnees(uint32_t ANumero, const String& AAdresse) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.AdresseIpEcoute = AAdresse; });
  }
  void ModifierPortTcpEcouteDonnees(uint32_t ANumero, uint16_t APort) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.Port = APort; });
  }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t ANumero, const String& AAdresse) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.AdresseIpEcouteAdmin = AAdresse; });
  }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t ANumero, uint16_t APort) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.PortAdmin = APort; });
  }
  void ModifierChiffre(uint32_t ANumero, bool AChiffre) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.Chiffre = AChiffre; });
  }
  void ModifierAdressesIpLocalesDonnees(uint32_t ANumero, const std::vector<String>& AAdresses) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.AdressesIpLocales = AAdresses; });
  }
  void ModifierNomMachineLocaleDonnees(uint32_t ANumero, const String& ANom) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.NomMachine = ANom; });
  }
  void ModifierUrlPubliqueDonnees(uint32_t ANumero, const String& AUrl) override {
    // The public address is the URL the users type: empty, or http(s)://...
    const bool url = AUrl.empty() || AUrl.starts_with(u"http://") || AUrl.starts_with(u"https://");
    // The test on the URL is made outside but raised inside, after `Modifier` has checked the
    // rights and found the publication, so those errors come first. Raising before the assignment
    // leaves the old URL. An empty text clears it; the prefixes are compared exactly, so an
    // upper-case scheme is refused.
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) {
      if (!url) throw Exception(LoadResString(SUrlPubliqueIncorrecteDemonstration));
      p.UrlPublique = AUrl;
    });
  }
  void ModifierPortTcpPublicDonnees(uint32_t ANumero, uint16_t APort) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) { p.PortPublic = APort; });
  }
  // Launched from another host: the host it was tied to (its name and local
  // addresses) is forgotten, set again by its next start.
  void SupprimerAssociationPosteHote(uint32_t ANumero) override {
    Modifier(ANumero, [&](TypePublicationBaseDemonstration& p) {
      // The port, the listening addresses and the public URL stay as they are; only what describes
      // the machine is cleared.
      p.NomMachine.clear();
      p.AdressesIpLocales.clear();
    });
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    const uint32_t numero = F.Publication(ANumero).Numero;
    std::erase_if(F.Base.Publications, [&](const TypePublicationBaseDemonstration& p) { return p.Numero == numero; });
    F.Changer(u"Publication supprimée");
  }
  void SupprimerTableau(const std::vector<uint32_t>& ANumeros) override {
    F.VerifierAdministrateur();
    F.Tableau(ANumeros, u"Publications supprimées", [&](uint32_t n) {
      // The number is copied out of the record before the erasure moves the elements. A
      // publication listed twice is no longer found the second time and counts as a refusal.
      const uint32_t numero = F.Publication(n).Numero;
      std::erase_if(F.Base.Publications, [&](const TypePublicationBaseDemonstration& p) { return p.Numero == numero; });
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceServeurSecondaire>()));
  }

 private:
  // `AModification` gets the publication once the rights are checked, and may raise to refuse a
  // value: `Changer` is then not reached, provided it raises before writing.
  template <class M>
  void Modifier(uint32_t ANumero, M AModification) {
    F.VerifierAdministrateur();
    TypePublicationBaseDemonstration& p = F.Publication(ANumero);
    AModification(p);
    F.Changer(u"Paramètres de publication modifiés : " + p.NomPublie);
  }
  void VerifierNom(const String& ANom, uint32_t ASauf) {
    if (ANom.empty()) throw Exception(LoadResString(SPublicationDejaExistante));
    for (const TypePublicationBaseDemonstration& p : F.Base.Publications)
      if (p.Numero != ASauf && SameText(p.NomPublie, ANom)) throw Exception(LoadResString(SPublicationDejaExistante));
  }
  TEtatBase& F;
};

// The password rules of the whole base (the users list's "Règles de sécurité
// des mots de passe"): changed by an administrator of the base, kept, and
// sent to the consoles' copies as the base's own parameter changes.
class TServiceParametresMotsDePasseDemo
    : public TAvecInterfaces<TServiceInvocable, IServiceParametresSaisieMotsDePasse> {
 public:
  TServiceParametresMotsDePasseDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void ModifierOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AOptions) override {
    Modifier(u"options", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.Options = AOptions; });
  }
  void ModifierTailleMinMotDePasse(const int32_t& ATaille) override {
    // The accepted sizes are a list and not a range, so a number between two of them is refused
    // like one outside. The console's value is therefore looked for in the list itself.
    const std::vector<int32_t> tailles = TUtilitaireMotDePasse::TaillesPossiblesMinMotDePasse();
    if (std::find(tailles.begin(), tailles.end(), ATaille) == tailles.end())
      throw Exception(Format(SReglesMotDePasseValeurIncorrecte, LoadResString(SReglesTailleMinimum), ATaille));
    Modifier(u"taille minimum", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.TailleMin = ATaille; });
  }
  void ModifierDureeMaximumMotDePasse(int32_t ANombreJours) override {
    // From 1 to 9999 days, both included. 0 is refused: it does not stand for an unlimited
    // lifetime here.
    if (ANombreJours < 1 || ANombreJours > 9999)
      throw Exception(Format(SReglesMotDePasseValeurIncorrecte, LoadResString(SReglesDureeMaximum), ANombreJours));
    Modifier(u"durée de vie", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.DureeMaximum = ANombreJours; });
  }
  void SetPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) override {
    // The value comes from the network, where nothing guarantees that a number belongs to the
    // enumeration. It is compared as a number with the first and the last policy, so both bounds
    // must follow the enumeration if it grows.
    const int32_t ordinal = static_cast<int32_t>(APolitique);
    if (ordinal < PCMPP_Aucune || ordinal > PCMMP_ForcerChangement)
      throw Exception(Format(SReglesMotDePasseValeurIncorrecte, LoadResString(SReglesPolitique), ordinal));
    Modifier(u"politique d'expiration", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.Politique = APolitique; });
  }
  void ActiverEnvoiCodePINParSMS(bool AActiver) override {
    Modifier(u"code PIN par SMS", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.EnvoiCodePINParSMS = AActiver; });
  }
  void ImposerDoubleAuthentification(const TypeModesGestionDoubleAuthentification& AModes) override {
    Modifier(u"double authentification",
             [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.ModesDoubleAuthentification = AModes; });
  }
  void ReInitialiserParDefaut() override {
    // Replaces the rules as a whole by a newly made value, so a rule added to the type is reset as
    // well without a change here.
    Modifier(u"valeurs par défaut", [&](TypeReglesMotsDePasseBaseDemonstration& r) { r = {}; });
  }
  void AutoriserReInitialisationCodePIN(bool AAutoriser) override {
    Modifier(u"réinitialisation du code PIN",
             [&](TypeReglesMotsDePasseBaseDemonstration& r) { r.ReInitialisationCodePIN = AAutoriser; });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(
        DescriptionServiceDemonstration<IServiceParametresSaisieMotsDePasse>()));
  }

 private:
  // An administrator of the base who may administer its security (the console's
  // own condition to offer the rules for editing).
  template <class M>
  void Modifier(StringView ARegle, M AModification) {
    const uint32_t acteur = F.VerifierAdministrateur();
    // Tested before the search for a record, because the server's special administrator may have
    // none and would otherwise be refused. An administrator who is no super administrator needs
    // the FU_AdminBasePotentiel function.
    if (!F.EstSuper(acteur)) {
      const TypeUtilisateurBaseDemonstration* u = F.Base.Utilisateur(acteur);
      if (!u || !u->Fonctions.Contains(FU_AdminBasePotentiel)) F.RefuserDroits(acteur);
    }
    // The rules are changed in place and checked by the callers beforehand. `ARegle` names the
    // rule in the journal, which does not show the new value.
    AModification(F.Base.ReglesMotsDePasse);
    F.Changer(u"Règles des mots de passe modifiées : " + String(ARegle));
  }
  TEtatBase& F;
};

// The families of the base and their sub-families ("rubriques"): names
// unique (a sub-family's within its family), as the base's indexes want them.
class TServiceFamilleDemo : public TAvecInterfaces<TServiceInvocable, IServiceFamilleBU> {
 public:
  TServiceFamilleDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(const String& ANom, const TypeGenresFamillesBU& AGenres, uint32_t& ANumeroCree) override {
    // A new family is a family recreated with a fresh identifier and no sub-family, so both
    // requests pass through the same checks.
    Recreer({ANom, NewGUID()}, {}, AGenres, ANumeroCree);
  }
  void Recreer(const TypeNomEtGUID& AFamille, const std::vector<TypeNomEtGUID>& ASousFamilles,
               const TypeGenresFamillesBU& AGenres, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    const String nom = VerifierNom(AFamille.Nom, 0);
    const String guid = GUIDToString(AFamille.GUID);
    // Families and sub-families share one space of identifiers: one already used in either table
    // is refused for both.
    auto guidPris = [&](const String& AGuid) {
      return std::any_of(F.Base.Familles.begin(), F.Base.Familles.end(),
                         [&](const TypeFamilleBaseDemonstration& f) { return SameText(f.Guid, AGuid); }) ||
             std::any_of(F.Base.SousFamilles.begin(), F.Base.SousFamilles.end(),
                         [&](const TypeSousFamilleBaseDemonstration& r) { return SameText(r.Guid, AGuid); });
    };
    if (guidPris(guid)) throw Exception(LoadResString(SIdentiteDejaExistante));
    std::vector<TypeSousFamilleBaseDemonstration> rubriques;
    // The sub-families are put together apart and enter the base only when all are accepted. The
    // next number is read once and counted up here, because the table does not grow meanwhile:
    // with 8 as the next number, three sub-families get 8, 9 and 10.
    uint32_t suivante = F.Base.NouveauNumeroSousFamille();
    for (const TypeNomEtGUID& r : ASousFamilles) {
      const String nomRubrique = Trim(r.Nom);
      const String guidRubrique = GUIDToString(r.GUID);
      if (nomRubrique.empty()) throw Exception(LoadResString(SNomVideDemonstration));
      // Compares with the sub-families of this same request, which are not in the base yet and
      // which `guidPris` cannot see. The names need comparing only among themselves, since the
      // family is new.
      for (const TypeSousFamilleBaseDemonstration& autre : rubriques)
        if (SameText(autre.Nom, nomRubrique) || SameText(autre.Guid, guidRubrique))
          throw Exception(LoadResString(SIdentiteDejaExistante));
      if (guidPris(guidRubrique) || SameText(guidRubrique, guid)) throw Exception(LoadResString(SIdentiteDejaExistante));
      // The family's number is not known yet, so 0 holds the place until the loop below fills it
      // in.
      rubriques.push_back({suivante++, guidRubrique, nomRubrique, 0});
    }
    // From here on nothing is refused any more, and the base can be modified. Both identifiers and
    // the trimmed names have been checked above.
    TypeFamilleBaseDemonstration f{F.Base.NouveauNumeroFamille(), guid, nom, OctetGenres(AGenres)};
    for (TypeSousFamilleBaseDemonstration& r : rubriques) {
      r.Famille = f.Numero;
      F.Base.SousFamilles.push_back(std::move(r));
    }
    F.Base.Familles.push_back(std::move(f));
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Familles, F.Base.Familles.back().Numero);
    F.Changer(u"Famille créée : " + nom);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypeFamilleBaseDemonstration& f = F.Article(F.Base.Familles, F.Numeros.Familles, ANumero);
    // The trimmed name is what is compared, stored and journalled, so spaces around it neither
    // make a name different nor reach the base.
    const String nom = VerifierNom(ANom, f.Numero);
    const String ancien = f.Nom;
    f.Nom = nom;
    F.Changer(u"Famille renommée : " + ancien + u" → " + nom);
  }
  RefPtr<IResultat> ModifierGenresTableau(const std::vector<uint32_t>& ANumeros, const TypeGenresFamillesBU& AGenres,
                                          TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Genres des familles modifiés", [&](uint32_t n) {
      TypeFamilleBaseDemonstration& f = F.Article(F.Base.Familles, F.Numeros.Familles, n);
      f.Genres = OctetGenres(AGenres);
      // An element of a genre the family no longer classifies leaves it.
      std::erase_if(F.Base.RelationsFamilles, [&](const TypeRelationFamilleBaseDemonstration& r) {
        // A relation does not name its family, which is found through the sub-family. With
        // `Genres` at 1, users only, a profile's relation has Genre 1, 1 << 1 is 2 and 1 & 2 is 0,
        // so it is erased; a user's gives 1 & 1 and stays.
        const TypeSousFamilleBaseDemonstration* rubrique = F.Base.SousFamille(r.SousFamille);
        return rubrique && rubrique->Famille == f.Numero && !(f.Genres & (1u << r.Genre));
      });
    });
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    SupprimerFamille(F.Article(F.Base.Familles, F.Numeros.Familles, ANumero).Numero);
    F.Changer(u"Famille supprimée");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Familles supprimées", [&](uint32_t n) {
      SupprimerFamille(F.Article(F.Base.Familles, F.Numeros.Familles, n).Numero);
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceFamilleBU>()));
  }

 private:
  static uint8_t OctetGenres(const TypeGenresFamillesBU& AGenres) {
    // Bit 0 is for users and bit 1 for profiles: both give 3, none gives 0. The bit's position is
    // the Genre of the relations, which `ModifierGenresTableau` relies on when it shifts 1 by that
    // Genre.
    return static_cast<uint8_t>((AGenres.Contains(GFBU_Utilisateur) ? 1 : 0) |
                                (AGenres.Contains(GFBU_GroupeUtilisateurs) ? 2 : 0));
  }
  // Returns the trimmed name, and callers must store that result and not their argument. Names are
  // compared across the whole table, while those of sub-families are compared within one family.
  String VerifierNom(const String& ANom, uint32_t ASauf) {
    const String nom = Trim(ANom);
    if (nom.empty()) throw Exception(LoadResString(SNomVideDemonstration));
    for (const TypeFamilleBaseDemonstration& f : F.Base.Familles)
      if (f.Numero != ASauf && SameText(f.Nom, nom)) throw Exception(LoadResString(SIdentiteDejaExistante));
    return nom;
  }
  // Its sub-families and the references to them go with it.
  void SupprimerFamille(uint32_t ANumero) {
    // The relations have to go first, as they find their family through the sub-family: once the
    // sub-families were erased the lookup would give null and the relations would stay. Deleting a
    // family takes the attached elements' relations along, whereas deleting a single sub-family in
    // use is refused.
    std::erase_if(F.Base.RelationsFamilles, [&](const TypeRelationFamilleBaseDemonstration& r) {
      const TypeSousFamilleBaseDemonstration* rubrique = F.Base.SousFamille(r.SousFamille);
      return rubrique && rubrique->Famille == ANumero;
    });
    std::erase_if(F.Base.SousFamilles, [&](const TypeSousFamilleBaseDemonstration& r) { return r.Famille == ANumero; });
    std::erase_if(F.Base.Familles, [&](const TypeFamilleBaseDemonstration& f) { return f.Numero == ANumero; });
  }
  TEtatBase& F;
};

class TServiceSousFamilleDemo : public TAvecInterfaces<TServiceInvocable, IServiceSousFamilleBU> {
 public:
  TServiceSousFamilleDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(const String& ANom, uint32_t AFamille, uint32_t& ANumeroCree) override {
    Recreer(ANom, NewGUID(), AFamille, ANumeroCree);
  }
  void Recreer(const String& ANom, const GUID& AGuid, uint32_t AFamille, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    // The family is resolved first, since the name has to be unique only within it. The same name
    // may exist in another family.
    const uint32_t famille = F.Article(F.Base.Familles, F.Numeros.Familles, AFamille).Numero;
    const String nom = VerifierNom(ANom, famille, 0);
    const String guid = GUIDToString(AGuid);
    for (const TypeSousFamilleBaseDemonstration& r : F.Base.SousFamilles)
      if (SameText(r.Guid, guid)) throw Exception(LoadResString(SIdentiteDejaExistante));
    F.Base.SousFamilles.push_back({F.Base.NouveauNumeroSousFamille(), guid, nom, famille});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.SousFamilles, F.Base.SousFamilles.back().Numero);
    F.Changer(u"Rubrique créée : " + nom);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypeSousFamilleBaseDemonstration& r = F.Article(F.Base.SousFamilles, F.Numeros.SousFamilles, ANumero);
    // The sub-family stays in its family, so the name is compared there, with the record itself
    // exempted.
    const String nom = VerifierNom(ANom, r.Famille, r.Numero);
    const String ancien = r.Nom;
    r.Nom = nom;
    F.Changer(u"Rubrique renommée : " + ancien + u" → " + nom);
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    SupprimerRubrique(ANumero);
    F.Changer(u"Rubrique supprimée");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Rubriques supprimées", [&](uint32_t n) { SupprimerRubrique(n); });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceSousFamilleBU>()));
  }

 private:
  String VerifierNom(const String& ANom, uint32_t AFamille, uint32_t ASauf) {
    const String nom = Trim(ANom);
    if (nom.empty()) throw Exception(LoadResString(SNomVideDemonstration));
    for (const TypeSousFamilleBaseDemonstration& r : F.Base.SousFamilles)
      if (r.Numero != ASauf && r.Famille == AFamille && SameText(r.Nom, nom))
        throw Exception(LoadResString(SIdentiteDejaExistante));
    return nom;
  }
  // A sub-family an element is attached to is referenced: it stays.
  void SupprimerRubrique(uint32_t ANumeroBase) {
    // The relations are searched before the deletion, and one is enough to refuse it. In a list,
    // the sub-families in use are reported by `Tableau` and the free ones deleted.
    const uint32_t numero = F.Article(F.Base.SousFamilles, F.Numeros.SousFamilles, ANumeroBase).Numero;
    for (const TypeRelationFamilleBaseDemonstration& r : F.Base.RelationsFamilles)
      if (r.SousFamille == numero) throw Exception(LoadResString(SArticleReferenceDemonstration));
    std::erase_if(F.Base.SousFamilles, [&](const TypeSousFamilleBaseDemonstration& r) { return r.Numero == numero; });
  }
  TEtatBase& F;
};

// A user or a usage profile attached to a sub-family (the family being the sub-family's).
class TServiceRelationFamilleDemo : public TAvecInterfaces<TServiceInvocable, IServiceRelationFamilleBU> {
 public:
  TServiceRelationFamilleDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t ASousFamille, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    // 0 for users and 1 for anything else, which is read as a profile. The choice decides in which
    // table the next line looks for the element, as the two have separate numbers.
    const uint8_t genre = AGenre == GFBU_Utilisateur ? 0 : 1;
    const uint32_t element = genre == 0 ? F.Utilisateur(AElement).Numero : F.Groupe(AElement).Numero;
    const TypeSousFamilleBaseDemonstration& rubrique =
        F.Article(F.Base.SousFamilles, F.Numeros.SousFamilles, ASousFamille);
    // The same element may be attached to several sub-families, but once to each. The genre takes
    // part in the comparison because user 3 and profile 3 are different elements.
    for (const TypeRelationFamilleBaseDemonstration& r : F.Base.RelationsFamilles)
      if (r.Genre == genre && r.Element == element && r.SousFamille == rubrique.Numero)
        throw Exception(LoadResString(SIdentiteDejaExistante));
    F.Base.RelationsFamilles.push_back({F.Base.NouveauNumeroRelationFamille(), genre, element, rubrique.Numero});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.RelationsFamilles, F.Base.RelationsFamilles.back().Numero);
    F.Changer(u"Élément rattaché à la rubrique : " + rubrique.Nom);
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    SupprimerRelation(ANumero);
    F.Changer(u"Élément détaché d'une rubrique");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Éléments détachés de rubriques", [&](uint32_t n) { SupprimerRelation(n); });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceRelationFamilleBU>()));
  }

 private:
  void SupprimerRelation(uint32_t ANumeroBase) {
    // Resolves the console's number, or raises if there is none. The element and the sub-family
    // are left as they are; only the link goes.
    const uint32_t numero = F.Article(F.Base.RelationsFamilles, F.Numeros.RelationsFamilles, ANumeroBase).Numero;
    std::erase_if(F.Base.RelationsFamilles,
                  [&](const TypeRelationFamilleBaseDemonstration& r) { return r.Numero == numero; });
  }
  TEtatBase& F;
};

// The places of the users' postal addresses: unique names (and a country's
// nationality); a place a user points to cannot be deleted.
template <class T>
String NomLieuUnique(const std::vector<T>& ALieux, const String& ANom, uint32_t ASauf) {
  // Written once for countries, regions and towns, which have `Numero` and `Nom` in common. The
  // trimmed name is returned for the caller to store, and `ASauf` is the place being renamed, or
  // 0.
  const String nom = Trim(ANom);
  if (nom.empty()) throw Exception(LoadResString(SNomVideDemonstration));
  for (const T& l : ALieux)
    if (l.Numero != ASauf && SameText(l.Nom, nom)) throw Exception(LoadResString(SIdentiteDejaExistante));
  return nom;
}

// `AChamp` says which field of the user points to this kind of place. It must go with the table
// given: with another field, the search for references would look at the wrong numbers.
template <class T>
void SupprimerLieu(TEtatBase& F, std::vector<T>& ALieux, TNumeros& ANumeros, uint32_t ANumeroBase,
                   uint32_t TypeUtilisateurBaseDemonstration::*AChamp) {
  const uint32_t numero = F.Article(ALieux, ANumeros, ANumeroBase).Numero;
  // One user is enough to refuse the deletion. Numbers are the records' on both sides, the
  // console's having been translated just above.
  for (const TypeUtilisateurBaseDemonstration& u : F.Base.Utilisateurs)
    if (u.*AChamp == numero) throw Exception(LoadResString(SArticleReferenceDemonstration));
  std::erase_if(ALieux, [&](const T& l) { return l.Numero == numero; });
}

class TServicePaysDemo : public TAvecInterfaces<TServiceInvocable, IServicePaysBU> {
 public:
  TServicePaysDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(const String& ANom, const String& ANationalite, const String& ACode, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    const String nom = NomLieuUnique(F.Base.Pays, ANom, 0);
    // Both values are checked before the country is added, so a nationality already taken leaves
    // no country behind. The code is trimmed but not compared with the others.
    const String nationalite = Nationalite(ANationalite, 0);
    F.Base.Pays.push_back({F.Base.NouveauNumeroPays(), nom, nationalite, Trim(ACode)});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Pays, F.Base.Pays.back().Numero);
    F.Changer(u"Pays créé : " + nom);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypePaysBaseDemonstration& p = F.Article(F.Base.Pays, F.Numeros.Pays, ANumero);
    // The function on the right raises before the assignment if the name is taken, so a refused
    // country keeps its former name.
    p.Nom = NomLieuUnique(F.Base.Pays, ANom, p.Numero);
    F.Changer(u"Pays renommé : " + p.Nom);
  }
  void ModifierNationalite(uint32_t ANumero, const String& ANationalite) override {
    F.VerifierAdministrateur();
    TypePaysBaseDemonstration& p = F.Article(F.Base.Pays, F.Numeros.Pays, ANumero);
    p.Nationalite = Nationalite(ANationalite, p.Numero);
    F.Changer(u"Nationalité du pays modifiée : " + p.Nom);
  }
  void ModifierCode(uint32_t ANumero, const String& ACode) override {
    F.VerifierAdministrateur();
    TypePaysBaseDemonstration& p = F.Article(F.Base.Pays, F.Numeros.Pays, ANumero);
    p.Code = Trim(ACode);
    F.Changer(u"Code du pays modifié : " + p.Nom);
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    SupprimerLieu(F, F.Base.Pays, F.Numeros.Pays, ANumero, &TypeUtilisateurBaseDemonstration::Pays);
    F.Changer(u"Pays supprimé");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, u"Pays supprimés", [&](uint32_t n) {
      SupprimerLieu(F, F.Base.Pays, F.Numeros.Pays, n, &TypeUtilisateurBaseDemonstration::Pays);
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServicePaysBU>()));
  }

 private:
  // The base's index on nationalities is unique: an empty one too.
  String Nationalite(const String& ANationalite, uint32_t ASauf) {
    const String nationalite = Trim(ANationalite);
    for (const TypePaysBaseDemonstration& p : F.Base.Pays)
      if (p.Numero != ASauf && SameText(p.Nationalite, nationalite))
        throw Exception(LoadResString(SIdentiteDejaExistante));
    return nationalite;
  }
  TEtatBase& F;
};

// Regions and towns: the same service on two tables.
template <class I>
class TServiceLieuDemo : public TAvecInterfaces<TServiceInvocable, I> {
 public:
  // The records and the numbering are kept as references to members of the state. They stay valid
  // when `Base` or `Numeros` is assigned as a whole, since the assignment replaces the contents of
  // the vectors and not the vectors themselves. Table, numbering, user field and journal word must
  // all be for the same kind of place.
  TServiceLieuDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat, std::vector<TypeLieuBaseDemonstration>& ALieux,
                   TNumeros& ANumeros, uint32_t TypeUtilisateurBaseDemonstration::*AChamp, String AGenre)
      : TAvecInterfaces<TServiceInvocable, I>(AListe), F(AEtat), FLieux(ALieux), FNumeros(ANumeros), FChamp(AChamp),
        FGenre(std::move(AGenre)) {}
  void Creer(const String& ANom, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    const String nom = NomLieuUnique(FLieux, ANom, 0);
    // 1 in an empty table, else the last number plus one: after region 14 comes 15. The number is
    // worked out here and not by the base, because the class does not know which of the two tables
    // it serves.
    FLieux.push_back({FLieux.empty() ? 1 : FLieux.back().Numero + 1, nom});
    ANumeroCree = TEtatBase::VersBase(FNumeros, FLieux.back().Numero);
    F.Changer(FGenre + u" créée : " + nom);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypeLieuBaseDemonstration& l = F.Article(FLieux, FNumeros, ANumero);
    l.Nom = NomLieuUnique(FLieux, ANom, l.Numero);
    F.Changer(FGenre + u" renommée : " + l.Nom);
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    SupprimerLieu(F, FLieux, FNumeros, ANumero, FChamp);
    F.Changer(FGenre + u" supprimée");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(ANumeros, FGenre + u"s supprimées", [&](uint32_t n) { SupprimerLieu(F, FLieux, FNumeros, n, FChamp); });
  }

 protected:
  void DefinirProxies() override {
    // `this->` is needed because the base class depends on the template's parameter: the compiler
    // does not look into it for a plain name.
    this->AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<I>()));
  }

 private:
  TEtatBase& F;
  std::vector<TypeLieuBaseDemonstration>& FLieux;
  TNumeros& FNumeros;
  uint32_t TypeUtilisateurBaseDemonstration::*FChamp;
  String FGenre;
};

// The users' identifiers of the external identity sources (the console's
// "Identifiant Saml" and "Ident. WsFed" cells).
class TServiceIdSourceIdentifiantDemo : public TAvecInterfaces<TServiceInvocable, IServiceIdSourceIdentifiant> {
 public:
  TServiceIdSourceIdentifiantDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, const TypeLoginChiffre& AIdentifiant,
             uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    // This method only creates: an identifier that exists for the user and source is refused,
    // where `Modifier` would replace it.
    const uint32_t utilisateur = F.Utilisateur(AUtilisateur).Numero;
    for (const TypeIdentifiantExterneBaseDemonstration& i : F.Base.IdentifiantsExternes)
      if (i.Utilisateur == utilisateur && i.Source == static_cast<uint8_t>(ASource))
        throw Exception(LoadResString(SIdentiteDejaExistante));
    // An empty text would be taken as a removal by `ModifierIdentifiantExterne`, and the last
    // element read below would not be a new one. It is refused here for that reason.
    if (Trim(AIdentifiant.GetValeur()).empty()) throw Exception(LoadResString(SNomVideDemonstration));
    F.ModifierIdentifiantExterne(AUtilisateur, ASource, AIdentifiant.GetValeur());
    // The two checks above leave appending as the only outcome, so the new identifier is the last
    // of the table. `Changer` has already run inside the call.
    ANumeroCree = TEtatBase::VersBase(F.Numeros.IdentifiantsExternes, F.Base.IdentifiantsExternes.back().Numero);
  }
  void Modifier(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, const TypeLoginChiffre& AIdentifiant) override {
    F.VerifierAdministrateur();
    F.ModifierIdentifiantExterne(AUtilisateur, ASource, AIdentifiant.GetValeur());
  }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    const TypeIdentifiantExterneBaseDemonstration& i =
        F.Article(F.Base.IdentifiantsExternes, F.Numeros.IdentifiantsExternes, ANumero);
    // Called for its checks, the result being dropped: taking an identifier away is a change of
    // its user. The record holds the model's number while the function expects the console's,
    // hence the translation back.
    F.UtilisateurModifiable(TEtatBase::VersBase(F.Numeros.Utilisateurs, i.Utilisateur));
    const uint32_t numero = i.Numero;
    std::erase_if(F.Base.IdentifiantsExternes,
                  [&](const TypeIdentifiantExterneBaseDemonstration& x) { return x.Numero == numero; });
    F.Changer(u"Identifiant externe supprimé");
  }
  RefPtr<IResultat> SupprimerIDSourceIdentifiantDesUtilisateurs(const std::vector<uint32_t>& AUtilisateurs,
                                                                 TypeSrcIdentifiant ASource,
                                                                 TypeOptionOperationTableau) override {
    F.VerifierAdministrateur();
    return F.Tableau(AUtilisateurs, u"Identifiants externes effacés", [&](uint32_t n) {
      // False, because `Tableau` runs `Changer` itself after the loop. An empty text removes the
      // identifier, and a user who has none goes through without error.
      F.ModifierIdentifiantExterne(n, ASource, u"", false);
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceIdSourceIdentifiant>()));
  }

 private:
  TEtatBase& F;
};

// The two-factor login: a new code for a user secured by a PIN code, drawn
// by the server and given once to the super administrator who asked (the
// demonstration keeps no code it draws); a user's mode, a PIN code given (its
// fingerprint) and the connection sources a user is known from, kept.
class TServiceDoubleAuthentificationDemo
    : public TAvecInterfaces<TServiceInvocable, IServiceGestionDoubleAuthentification> {
 public:
  TServiceDoubleAuthentificationDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void ReInitialiserCodePIN(uint32_t ANumero, bool, String& ANouveauCodePIN) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    // The refusal has its own text and does not go through `RefuserDroits`, so it leaves no line
    // in the journal.
    if (!F.EstSuper(acteur)) throw Exception(LoadResString(SSeulSuperAdministrateurCodePIN));
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(ANumero);
    if (!u.CodePIN) throw Exception(LoadResString(SPasDeCodePINDemonstration));
    ANouveauCodePIN.clear();
    // Six random bytes give six digits, 137 becoming 7. The code is built as text, so leading
    // zeros remain.
    for (uint8_t o : OctetsAleatoires(6)) ANouveauCodePIN += static_cast<char16_t>(u'0' + o % 10);
    // Only the journal is written to, as no record has changed: with no `Changer`, there is
    // nothing to push to the consoles or to save.
    F.Serveur.Consigner(u"Code PIN réinitialisé : " + u.Login);
  }
  void ModifierMode(uint32_t ANumero, TypeModeGestionDoubleAuthentification AMode) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    // The PIN code is a flag of its own and the other modes are a number. When the flag is set the
    // number is put back to 0, so that a user never has both at once; `AffecterCodePIN` keeps the
    // same rule.
    u.CodePIN = AMode == MGDA_SaisieCodePIN;
    u.ModeDoubleAuthentification = u.CodePIN ? 0 : static_cast<uint8_t>(AMode);
    F.Changer(u"Mode de double authentification modifié : " + u.Login);
  }
  void AffecterCodePIN(uint32_t ANumero, const TypeChaineChiffreeSensible& ACodePIN) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    const String code = F.Dechiffrer(ACodePIN);
    // The empty test is needed because `all_of` answers true for an empty text. Length is not
    // limited here.
    if (code.empty() || !std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
      throw Exception(LoadResString(SCodePINIncorrect));
    // Kept as its fingerprint only, as passwords are.
    u.AleaCodePIN = TypeSecretAuthentification::NouvelAlea();
    u.EmpreinteCodePIN =
        TypeSecretAuthentification::CalculerEmpreinte(TypeMotDePasseChiffre::Create(code), u.AleaCodePIN, false);
    u.CodePIN = true;
    u.ModeDoubleAuthentification = 0;
    F.Changer(u"Code PIN affecté : " + u.Login);
  }
  void CreerSourceConnexionConnue(uint32_t ANumero, TypeGenreSourceConnexion AGenre,
                                  const TypeChaineChiffree& ALibelleSysteme, const TypeChaineChiffree& ALibelleSaisi,
                                  const TypeChaineChiffree& AIdentifiantSysteme) override {
    const uint32_t utilisateur = F.UtilisateurModifiable(ANumero).Numero;
    const String identifiant = F.Dechiffrer(AIdentifiantSysteme);
    if (identifiant.empty()) throw Exception(LoadResString(SNomVideDemonstration));
    // The identifier is deciphered before it is compared, since the comparison is made on clear
    // values. Genre takes part in it, so the same identifier may exist under another genre for
    // that user.
    if (Source(utilisateur, AGenre, identifiant)) throw Exception(LoadResString(SIdentiteDejaExistante));
    TypeSourceConnexionBaseDemonstration c{F.Base.NouveauNumeroSourceConnexion(),
                                           utilisateur,
                                           static_cast<uint8_t>(AGenre),
                                           identifiant,
                                           F.Dechiffrer(ALibelleSysteme),
                                           F.Dechiffrer(ALibelleSaisi),
                                           0,
                                           0};
    // The record is complete except for its dates, and not yet in the table. Its new number
    // matches none there, so every source of that user and genre takes part in the comparison of
    // labels.
    VerifierLibelles(c);
    c.DatePremiere = c.DateDerniere = static_cast<double>(MaintenantSecret());
    F.Base.SourcesConnexion.push_back(std::move(c));
    F.Changer(u"Source de connexion créée : " + F.Base.Utilisateur(utilisateur)->Login);
  }
  void RenommerSourceConnexionConnue(uint32_t ANumero, TypeGenreSourceConnexion AGenre,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override {
    const uint32_t utilisateur = F.UtilisateurModifiable(ANumero).Numero;
    TypeSourceConnexionBaseDemonstration& c = SourceExistante(utilisateur, AGenre, F.Dechiffrer(AIdentifiantSysteme));
    // The change is prepared on a copy and written only after the check, so labels already taken
    // leave the record as it was. The copy keeps its number, by which `VerifierLibelles` avoids
    // comparing the source with itself.
    TypeSourceConnexionBaseDemonstration renommee = c;
    renommee.LibelleSaisi = F.Dechiffrer(ALibelleSaisi);
    VerifierLibelles(renommee);
    c = renommee;
    F.Changer(u"Source de connexion renommée : " + F.Base.Utilisateur(utilisateur)->Login);
  }
  void ModifierSourceConnexionConnue(uint32_t ANumero, TypeGenreSourceConnexion AGenre,
                                     const TypeChaineChiffree& ALibelleSaisi, const TypeChaineChiffree& ALibelleSysteme,
                                     const TypeChaineChiffree& AIdentifiantSysteme) override {
    const uint32_t utilisateur = F.UtilisateurModifiable(ANumero).Numero;
    TypeSourceConnexionBaseDemonstration& c = SourceExistante(utilisateur, AGenre, F.Dechiffrer(AIdentifiantSysteme));
    TypeSourceConnexionBaseDemonstration modifiee = c;
    // The labels and the identifier have the same type but come in a different order in the three
    // methods: typed then system here, system then typed when creating. A swap would compile
    // without a warning.
    modifiee.LibelleSaisi = F.Dechiffrer(ALibelleSaisi);
    modifiee.LibelleSysteme = F.Dechiffrer(ALibelleSysteme);
    // The date of last use moves here but not on a renaming, while that of first use stays as set
    // at creation.
    modifiee.DateDerniere = static_cast<double>(MaintenantSecret());
    VerifierLibelles(modifiee);
    c = modifiee;
    F.Changer(u"Source de connexion modifiée : " + F.Base.Utilisateur(utilisateur)->Login);
  }
  void SupprimerSourceConnexionConnue(uint32_t ANumeroSource) override {
    F.VerifierAdministrateur();
    const TypeSourceConnexionBaseDemonstration& c =
        F.Article(F.Base.SourcesConnexion, F.Numeros.SourcesConnexion, ANumeroSource);
    // As for the external identifiers, the owner must be one the acting user may change; the call
    // is made for that check, with the number translated to the console's form.
    F.UtilisateurModifiable(TEtatBase::VersBase(F.Numeros.Utilisateurs, c.Utilisateur));
    const uint32_t numero = c.Numero;
    std::erase_if(F.Base.SourcesConnexion,
                  [&](const TypeSourceConnexionBaseDemonstration& x) { return x.Numero == numero; });
    F.Changer(u"Source de connexion supprimée");
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(
        DescriptionServiceDemonstration<IServiceGestionDoubleAuthentification>()));
  }

 private:
  // One source per user, kind and system identifier (compared by clear value).
  TypeSourceConnexionBaseDemonstration* Source(uint32_t AUtilisateur, TypeGenreSourceConnexion AGenre,
                                               const String& AIdentifiant) {
    // Null when there is none, which is the good case for a creation. Renaming and modifying go
    // through `SourceExistante`, which turns it into an exception. The pointer is valid until
    // sources are added or erased.
    for (TypeSourceConnexionBaseDemonstration& c : F.Base.SourcesConnexion)
      if (c.Utilisateur == AUtilisateur && c.Genre == static_cast<uint8_t>(AGenre) &&
          SameText(c.IdentifiantSysteme, AIdentifiant))
        return &c;
    return nullptr;
  }
  TypeSourceConnexionBaseDemonstration& SourceExistante(uint32_t AUtilisateur, TypeGenreSourceConnexion AGenre,
                                                        const String& AIdentifiant) {
    if (TypeSourceConnexionBaseDemonstration* c = Source(AUtilisateur, AGenre, AIdentifiant)) return *c;
    throw Exception(LoadResString(SSourceConnexionInconnue));
  }
  // And one per user, kind, system label and typed label.
  void VerifierLibelles(const TypeSourceConnexionBaseDemonstration& ASource) {
    // Both labels must coincide to be a duplicate: two sources may share the system label if the
    // typed ones differ.
    for (const TypeSourceConnexionBaseDemonstration& c : F.Base.SourcesConnexion)
      if (c.Numero != ASource.Numero && c.Utilisateur == ASource.Utilisateur && c.Genre == ASource.Genre &&
          SameText(c.LibelleSysteme, ASource.LibelleSysteme) && SameText(c.LibelleSaisi, ASource.LibelleSaisi))
        throw Exception(LoadResString(SIdentiteDejaExistante));
  }
  TEtatBase& F;
};

}  // namespace

// Builds the base in steps that add to one another: the school with its demonstration account, the
// generated users, the link to the web service, then the extra account if a login is given for
// one. `Conserver` falls back on it when a stored base is refused.
TypeBaseUtilisateursDemonstration BaseInitialeDemonstration(const TypeOptionsBaseDemonstration& AOptions) {
  TypeBaseUtilisateursDemonstration base =
      BaseEcoleDemonstration(AOptions.LoginDemonstration, AOptions.MotDePasseDemonstration);
  AjouterUtilisateursGeneres(base, AOptions.UtilisateursGeneres);
  LierServiceWebDemonstration(base, AOptions.GuidServiceWeb);
  if (!AOptions.LoginCompte.empty()) AssurerCompteDemonstration(base, AOptions.LoginCompte, AOptions.MotDePasseCompte);
  return base;
}

// `FEtat` is complete before the first service is made, as each takes a reference to it. The
// interfaces are registered before the services, whose proxies are described from them; a service
// added to the list below needs its registration here too.
TServicesBaseDemonstration::TServicesBaseDemonstration(TEtatServeurDemonstration& AEtat,
                                                       TypeBaseUtilisateursDemonstration ABase,
                                                       TypeOptionsBaseDemonstration AOptions,
                                                       std::function<uint32_t()> AActeur)
    : FEtat(std::make_unique<TEtat>(AEtat, std::move(ABase), std::move(AOptions), std::move(AActeur))) {
  // Before the services' descriptions are made: the base's callbacks (the end of a stream's making)
  // are described as remote interfaces, not as objects sent by value.
  RecenserDatabase();
  RecenserInterfaceDistante<IServiceRecupBaseUtilisateurs>();
  RecenserInterfaceDistante<IServiceUtilisateur>();
  RecenserInterfaceDistante<IServiceGroupeUtilisateurs>();
  RecenserInterfaceDistante<IServiceAffectationUtilisateur>();
  RecenserInterfaceDistante<IServiceModeleServeurDonnees>();
  RecenserInterfaceDistante<IServiceServeurSecondaire>();
  RecenserInterfaceDistante<IServiceServeurDonnees>();
  RecenserInterfaceDistante<IServiceParametresSaisieMotsDePasse>();
  RecenserInterfaceDistante<IServiceGestionDoubleAuthentification>();
  RecenserInterfaceDistante<IServiceFamilleBU>();
  RecenserInterfaceDistante<IServiceSousFamilleBU>();
  RecenserInterfaceDistante<IServiceRelationFamilleBU>();
  RecenserInterfaceDistante<IServicePaysBU>();
  RecenserInterfaceDistante<IServiceRegionBU>();
  RecenserInterfaceDistante<IServiceVilleBU>();
  RecenserInterfaceDistante<IServiceIdSourceIdentifiant>();
  TListeProxiesServicesInvocables* liste = AEtat.Interlocuteur->GetListeProxies();
  // The reference keeps the service alive for as long as the state. Registering with the server is
  // done through `liste`, given to each constructor.
  auto garder = [&](auto service) { FEtat->Services.push_back(RefPtr<IInterface>(service->InterfaceDeBase())); };
  garder(New<TServiceRecupBaseDemo>(liste, *FEtat));
  garder(New<TServiceUtilisateurDemo>(liste, *FEtat));
  garder(New<TServiceGroupeDemo>(liste, *FEtat));
  garder(New<TServiceAffectationDemo>(liste, *FEtat));
  garder(New<TServiceModeleDemo>(liste, *FEtat));
  garder(New<TServiceServeurSecondaireDemo>(liste, *FEtat));
  garder(New<TServiceServeurDonneesDemo>(liste, *FEtat));
  garder(New<TServiceParametresMotsDePasseDemo>(liste, *FEtat));
  garder(New<TServiceDoubleAuthentificationDemo>(liste, *FEtat));
  garder(New<TServiceFamilleDemo>(liste, *FEtat));
  garder(New<TServiceSousFamilleDemo>(liste, *FEtat));
  garder(New<TServiceRelationFamilleDemo>(liste, *FEtat));
  garder(New<TServicePaysDemo>(liste, *FEtat));
  // One class makes two services, told apart by the arguments: the table, its numbering, the
  // user's field and the word for the journal. The four must change together.
  garder(New<TServiceLieuDemo<IServiceRegionBU>>(liste, *FEtat, FEtat->Base.Regions, FEtat->Numeros.Regions,
                                                 &TypeUtilisateurBaseDemonstration::Region, u"Région"));
  garder(New<TServiceLieuDemo<IServiceVilleBU>>(liste, *FEtat, FEtat->Base.Villes, FEtat->Numeros.Villes,
                                                &TypeUtilisateurBaseDemonstration::Ville, u"Ville"));
  garder(New<TServiceIdSourceIdentifiantDemo>(liste, *FEtat));
  // The service deciphering this run's secret is needed only when the stream is enciphered under
  // that secret. With an exchange given in the options, `FluxCourant` uses that one and no such
  // service is created here.
  if (!FEtat->Options.Echange) FEtat->Services.push_back(CreerServiceSecretDemonstration(liste));
  // Made now: the numbers the consoles will send, and the login's idents, are known before the first call.
  FEtat->FluxCourant();
  // After the stream, because the idents of the logins are base numbers: before it, `VersBase`
  // would invent numbers in an empty table, to be replaced by those of the served base.
  FEtat->SynchroniserLogins();
}

TServicesBaseDemonstration::~TServicesBaseDemonstration() = default;

void TServicesBaseDemonstration::Conserver(const std::filesystem::path& ADossier, String& AAvertissement) {
  FEtat->Stockage = std::make_unique<TStockageBaseUtilisateursDemonstration>(ADossier);
  // Asked before the loading, and kept to decide at the end whether the base must be written for
  // the first time.
  const bool existe = FEtat->Stockage->Existe();
  // The base in memory is given as the one to use when there is nothing to read. The result stays
  // in a local variable until the additions below are made, so the state passes from one complete
  // base to the other.
  TypeBaseUtilisateursDemonstration base = FEtat->Stockage->Charger(FEtat->Base, AAvertissement);
  // Compared at the end with the number of users to see whether any were added, which makes a save
  // necessary. Like the two flags below, it avoids writing a file that would not change.
  const size_t avant = base.Utilisateurs.size();
  AjouterUtilisateursGeneres(base, FEtat->Options.UtilisateursGeneres);
  // A base made before the server knew itself as its web service.
  const bool lie = LierServiceWebDemonstration(base, FEtat->Options.GuidServiceWeb);
  bool compteChange = false;
  if (!FEtat->Options.LoginCompte.empty())
    compteChange = AssurerCompteDemonstration(base, FEtat->Options.LoginCompte, FEtat->Options.MotDePasseCompte);
  // The vectors inside `Base` receive new contents but stay where they are, so the references held
  // by the services for regions and towns remain good.
  FEtat->Base = std::move(base);
  // Another base, before any console reads it: made again, numbered afresh.
  FEtat->Servie.reset();
  FEtat->FluxAJour = false;
  try {
    // Makes the stream at once, so a base that cannot be served is discovered here and not at a
    // console's first request.
    FEtat->FluxCourant();
  } catch (const std::exception& e) {
    // A base the product's base refuses is not served in part: the initial one is, the file left as it is.
    AAvertissement = Format(SBaseDemonstrationIllisible, FromUtf8(FEtat->Stockage->Fichier().string()),
                            FromUtf8(e.what()), FromUtf8(FEtat->Stockage->Fichier().string()));
    FEtat->Base = BaseInitialeDemonstration(FEtat->Options);
    FEtat->Servie.reset();
    FEtat->FluxAJour = false;
    FEtat->FluxCourant();
    // Storage is given up for this run: later changes stay in memory, and the file is not
    // overwritten by the replacement base. It comes after the warning, which still needs the
    // file's name.
    FEtat->Stockage.reset();
  }
  FEtat->SynchroniserLogins();
  if (!FEtat->Stockage) return;
  // The school made at first start (or after a damaged file) is written at once.
  if (!existe || !AAvertissement.empty() || FEtat->Base.Utilisateurs.size() != avant || lie || compteChange) {
    // A failure to write does not stop the server: the base is served from memory and the error
    // goes to the error output. The next change tries to save again.
    try {
      FEtat->Stockage->Enregistrer(FEtat->Base);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
}

const TypeBaseUtilisateursDemonstration& TServicesBaseDemonstration::Base() const { return FEtat->Base; }

// Not const, since asking for the stream may write it again. The reference is to the state's own
// buffer, whose contents are replaced at the first reading after a change.
const TBytes& TServicesBaseDemonstration::Flux() { return FEtat->FluxCourant(); }

const TypeNumerotationBaseDemonstration& TServicesBaseDemonstration::Numerotation() const { return FEtat->Numeros; }

// May be called after the services exist: `Acteur` reads the function at each request. It has no
// effect when the constructor was given its own way of naming the acting user.
void TServicesBaseDemonstration::ActeurParAutreLogin(std::function<uint32_t()> AActeur) {
  FEtat->ActeurAutreLogin = std::move(AActeur);
}

// Turns a record's number into the one consoles use. It is not const because a number not in the
// table yet is given the next one and remembered, and the argument is not checked against the
// base.
uint32_t TServicesBaseDemonstration::NumeroBaseUtilisateur(uint32_t ANumero) {
  return TEtat::VersBase(FEtat->Numeros.Utilisateurs, ANumero);
}
