#include "demonstration/userbase/ServicesBaseDemonstration.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "communication/security/Chiffreur.h"
#include "database/InitialisationDatabase.h"
#include "database/journalling/I_NotifieurCSCommandesModifications.h"
#include "platform/core/Format.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/secrets/UtilitaireMotDePasse.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServiceRecupBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/Qui.h"

NV_RESOURCESTRING(SOperationNonProposeeDemonstration, u"Cette modification n'est pas proposée par le serveur de démonstration.");
NV_RESOURCESTRING(SSeulSuperAdministrateurCodePIN, u"Seul un superadministrateur peut réinitialiser un code PIN");
NV_RESOURCESTRING(SPasDeCodePINDemonstration,
                  u"La réinitialisation du code PIN est impossible car cet utilisateur n'a pas choisi la stratégie de "
                  u"saisie d'un code PIN.");
NV_RESOURCESTRING(SModificationsPartiellesDemonstration, u"%d élément(s) sur %d n'ont pas pu être modifiés : %s");

using TNumeros = std::vector<std::pair<uint32_t, uint32_t>>;

struct TServicesBaseDemonstration::TEtat {
  TEtatServeurDemonstration& Serveur;
  TypeBaseUtilisateursDemonstration Base;
  TypeOptionsBaseDemonstration Options;
  std::function<uint32_t()> ActeurExterne;
  std::function<uint32_t()> ActeurAutreLogin;
  std::unique_ptr<TStockageBaseUtilisateursDemonstration> Stockage;
  TBytes Flux;
  bool FluxAJour = false;
  // The product's base the stream is written from; after a change it is
  // brought to the records and its commands go to the consoles' copies.
  std::unique_ptr<TBaseServieDemonstration> Servie;
  TypeNumerotationBaseDemonstration Numeros;
  std::vector<RefPtr<IInterface>> Services;

  TEtat(TEtatServeurDemonstration& AServeur, TypeBaseUtilisateursDemonstration ABase,
        TypeOptionsBaseDemonstration AOptions, std::function<uint32_t()> AActeur)
      : Serveur(AServeur), Base(std::move(ABase)), Options(std::move(AOptions)), ActeurExterne(std::move(AActeur)) {}

  // ---- the acting user and rights

  uint32_t Acteur() {
    uint32_t acteur = 0;
    if (ActeurExterne) {
      acteur = ActeurExterne();
    } else {
      // Through the controller's login first, else the server's own.
      if (ActeurAutreLogin) acteur = ActeurAutreLogin();
      auto it = Serveur.UtilisateursLogues.find(Serveur.Interlocuteur->GetIdSourceRequeteEnCours());
      // The ident the login answered: the user's number in the base the console received.
      if (acteur == 0 && it != Serveur.UtilisateursLogues.end())
        acteur = it->second == C_IdentAdminServeurAnonyme ? ActeurAdministrateurServeur()
                                                          : VersModele(Numeros.Utilisateurs, it->second);
    }
    if (acteur == 0) {
      ++Serveur.RefusSansLogin;
      Serveur.ConsignerRefus(u"console non identifiée");
      throw Exception(u"Authentification nécessaire.");
    }
    return acteur;
  }
  // The server's administrator: with logins from the base, the demonstration
  // account (its rights are its record's); otherwise every right.
  uint32_t ActeurAdministrateurServeur() const {
    if (Options.LoginsDepuisBase)
      if (const TypeUtilisateurBaseDemonstration* u = Base.UtilisateurParLogin(Options.LoginDemonstration))
        return u->Numero;
    return kActeurAdministrateurServeurDemonstration;
  }
  // Reading the base: any console logged in to the server, or an acting user.
  void VerifierLecture() {
    if (Serveur.Logues.count(Serveur.Interlocuteur->GetIdSourceRequeteEnCours())) return;
    Acteur();
  }
  bool EstSuper(uint32_t AActeur) {
    if (AActeur == kActeurAdministrateurServeurDemonstration) return true;
    const TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(AActeur);
    return u && !u->Desactive && EstSuperAdministrateurDemonstration(*u);
  }
  // Every change of the base: an administrator (a super administrator, or
  // assigned to a profile of kind Administration).
  uint32_t VerifierAdministrateur() {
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
    const TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(AActeur);
    Serveur.ConsignerRefus(u"droits insuffisants" + (u ? u" : " + u->Login : String()));
    throw Exception(LoadResString(SDroitsInsuffisantsDemonstration));
  }

  // ---- numbers: the base's (the console's) to the records'

  static uint32_t VersModele(const TNumeros& ATable, uint32_t ANumeroBase) {
    auto it = std::lower_bound(ATable.begin(), ATable.end(), ANumeroBase,
                               [](const std::pair<uint32_t, uint32_t>& p, uint32_t n) { return p.second < n; });
    return it != ATable.end() && it->second == ANumeroBase ? it->first : 0;
  }
  static uint32_t VersBase(TNumeros& ATable, uint32_t ANumeroModele) {
    for (const auto& [m, b] : ATable)
      if (m == ANumeroModele) return b;
    // A record made since the stream: the number the base would give it next.
    const uint32_t b = ATable.empty() ? 1 : ATable.back().second + 1;
    ATable.emplace_back(ANumeroModele, b);
    return b;
  }
  [[noreturn]] static void Inexistant(uint32_t ANumero) {
    throw Exception(Format(SElementInexistantDemonstration, ANumero));
  }
  TypeUtilisateurBaseDemonstration& Utilisateur(uint32_t ANumeroBase) {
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
    const uint32_t acteur = VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = Utilisateur(ANumeroBase);
    if (EstSuperviseurDemonstration(u) && !AMotDePasse) throw Exception(LoadResString(SModificationSuperviseurImpossible));
    if (EstSuperAdministrateurDemonstration(u) && u.Numero != acteur) VerifierSuper(acteur);
    return u;
  }

  // Two users of one name and first name: the base's index refuses it.
  void VerifierIdentite(StringView ANom, StringView APrenom, uint32_t ASauf) {
    const TypeUtilisateurBaseDemonstration* autre = Base.UtilisateurParIdentite(ANom, APrenom);
    if (autre && autre->Numero != ASauf) throw Exception(LoadResString(SIdentiteDejaExistante));
  }
  void VerifierLogin(StringView ALogin, uint32_t ASauf) {
    if (ALogin.size() < 2) throw Exception(LoadResString(SLoginTropCourt));
    const TypeUtilisateurBaseDemonstration* autre = Base.UtilisateurParLogin(ALogin);
    if (autre && autre->Numero != ASauf) throw Exception(LoadResString(SLoginDejaExistant));
  }

  // ---- after a change

  void Changer(const String& AOperation) {
    FluxAJour = false;
    Pousser();
    if (Stockage) {
      try {
        Stockage->Enregistrer(Base);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
    SynchroniserLogins();
    Serveur.Consigner(AOperation);
  }

  // What a controller does after each change it accepts: its base takes
  // the change, and the modification commands go to the copy of every console logged in
  // (the requesting console's proxies named as their source).
  void Pousser() {
    if (!Servie) return;
    TBytes commandes;
    try {
      Servie->Synchroniser(Base, Numeros, commandes);
    } catch (const std::exception& e) {
      // The copies cannot be brought along: the next reading makes the base again.
      std::fprintf(stderr, "%s\n", e.what());
      Servie.reset();
      return;
    }
    if (commandes.empty()) return;
    // Only to the consoles logged in: the commands carry the users' names and logins.
    struct TAuxLogues {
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
    if (!Options.LoginsDepuisBase) return;
    std::vector<TypeUtilisateurDemonstration> logins;
    for (const TypeUtilisateurBaseDemonstration& u : Base.Utilisateurs) {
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
    if (!logins.empty()) Serveur.Options.Utilisateurs = std::move(logins);
  }

  const TBytes& FluxCourant() {
    if (!Servie) {
      // Numbered afresh: no console holds a copy of an earlier base.
      Servie = std::make_unique<TBaseServieDemonstration>(Base, Options.Echange);
      Numeros = Servie->Numerotation();
      FluxAJour = false;
    }
    if (!FluxAJour) {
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
    const uint32_t numero = VersModele(Numeros.Utilisateurs, ANumeroBase);
    TypeUtilisateurBaseDemonstration* u = Base.Utilisateur(numero);
    if (!u) return Format(SElementInexistantDemonstration, ANumeroBase);
    if (EstSuperviseurDemonstration(*u)) return LoadResString(SSuppressionSuperviseurImpossible);
    if (u->Numero == AActeur) return LoadResString(SSuppressionUtilisateurConnecteImpossible);
    if (EstSuperAdministrateurDemonstration(*u) && !EstSuper(AActeur))
      return LoadResString(SSuppressionSuperAdministrateurRefusee);
    std::erase_if(Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) { return a.Utilisateur == numero; });
    std::erase_if(Base.Utilisateurs, [&](const TypeUtilisateurBaseDemonstration& x) { return x.Numero == numero; });
    return {};
  }

  // Applies `AAction` to each number; the refusals are gathered, the others applied.
  template <class F>
  RefPtr<IResultat> Tableau(const std::vector<uint32_t>& ANumeros, const String& AOperation, F AAction) {
    int echecs = 0;
    String premier;
    for (uint32_t n : ANumeros) {
      try {
        AAction(n);
      } catch (const std::exception& e) {
        if (!echecs++) premier = FromUtf8(e.what());
      }
    }
    if (static_cast<size_t>(echecs) < ANumeros.size()) Changer(AOperation);
    if (echecs)
      throw Exception(Format(SModificationsPartiellesDemonstration, echecs, static_cast<int>(ANumeros.size()), premier));
    return nullptr;
  }
};

namespace {

using TEtatBase = TServicesBaseDemonstration::TEtat;

[[noreturn]] void NonPropose() { throw Exception(LoadResString(SOperationNonProposeeDemonstration)); }

class TServiceRecupBaseDemo : public TAvecInterfaces<TServiceInvocable, IServiceRecupBaseUtilisateurs> {
 public:
  TServiceRecupBaseDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  TBytes RecupererBaseUtilisateurs(const GUID& AIdCible, RefPtr<ICallbackFinFabricationFlux> ACallback) override {
    F.VerifierLecture();
    // The target of the commands: the console's peer of this server, whose requests come from it.
    if (AIdCible != F.Serveur.Interlocuteur->GetIdSourceRequeteEnCours())
      throw Exception(u"La cible des commandes de modification est inconnue.");
    const TBytes& flux = F.FluxCourant();
    // The stream is built: the console drops what it held back meanwhile.
    if (ACallback) ACallback->SurFinTraitementServeur();
    return flux;
  }
  TBytes RecupererFichierProfils(String& ANomFichier) override {
    F.VerifierLecture();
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
    const uint32_t acteur = F.VerifierAdministrateur();
    // Super administrators and the supervisor's function are given by a super administrator only.
    if (AFonctions.Contains(FU_SuperAdministrateur)) F.VerifierSuper(acteur);
    if (AFonctions.Contains(FU_SPRHistorique)) F.RefuserDroits(acteur);
    const String login = ALogin.GetValeur();
    F.VerifierLogin(login, 0);
    F.VerifierIdentite(ANom, APrenom, 0);
    TypeUtilisateurBaseDemonstration u;
    u.Numero = F.Base.NouveauNumeroUtilisateur();
    u.Civilite = ACivilite;
    u.Nom = ANom;
    u.Prenom = APrenom;
    u.Login = login;
    u.Fonctions = AFonctions;
    u.Fonctions.Include(FU_UtilisateurBase);
    F.Base.Utilisateurs.push_back(u);
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Utilisateurs, u.Numero);
    F.Changer(u"Utilisateur créé : " + login);
  }
  void CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                               const TypeFonctionsUtilisateur& AFonctions, const TypeLoginChiffre& ALogin,
                               uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe, uint32_t& ANumeroCree) override {
    const uint32_t serveur = F.ServeurDonnees(ANumeroServeurDonnees).Numero;
    const TypeGroupeBaseDemonstration& groupe = F.Groupe(ANumeroGroupe);
    if (groupe.Autorisation == GA_Admin) F.VerifierSuper(F.VerifierAdministrateur());
    const uint32_t numeroGroupe = groupe.Numero;
    Creer(ACivilite, ANom, APrenom, ALogin, AFonctions, ANumeroCree);
    F.Base.Affectations.push_back(
        {F.Base.NouveauNumeroAffectation(), serveur, F.Base.Utilisateurs.back().Numero, numeroGroupe});
    F.Changer(u"Utilisateur affecté : " + ALogin.GetValeur());
  }
  void CreerPremierSuperAdministrateur(const String&, const String&, const TypeLoginChiffre&,
                                       const TypeMotDePasseChiffre&) override {
    // The base of the demonstration always has its super administrator.
    F.VerifierSuper(F.Acteur());
    NonPropose();
  }
  void ModifierCivilite(uint32_t ANumero, const String& ACivilite) override {
    F.UtilisateurModifiable(ANumero).Civilite = ACivilite;
    F.Changer(u"Civilité modifiée");
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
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
    const String ancien = u.Login;
    u.Login = login;
    F.Changer(u"Identifiant modifié : " + ancien + u" → " + login);
  }
  void EffacerMotDePasse(uint32_t ANumero, uint32_t) override {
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
    });
  }
  RefPtr<IResultat> AffecterMotDePasseInitialTableau(const std::vector<uint32_t>& ANumeros,
                                                     const TypeMotDePasseChiffre& AMotDePasse, uint32_t) override {
    const String clair = AMotDePasse.GetValeur();
    return F.Tableau(ANumeros, u"Mots de passe affectés", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n, true);
      VerifierReglesMotDePasse(u, clair);
      AffecterMotDePasseDemonstration(u, clair);
    });
  }
  void AffecterDefinitionMotDePasse(uint32_t, const TBytes&) override { Refuser(); }
  void GererDesactivation(uint32_t ANumero, bool ADesactive) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    if (u.Numero == acteur && ADesactive) F.RefuserDroits(acteur);
    u.Desactive = ADesactive;
    F.Changer((ADesactive ? u"Utilisateur désactivé : " : u"Utilisateur réactivé : ") + u.Login);
  }
  void ModifierFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur&) { return AFonctions; });
  }
  void AjouterFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur& f) {
      TypeFonctionsUtilisateur r = f;
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i)
        if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(i))) r.Include(static_cast<TypeFonctionUtilisateur>(i));
      return r;
    });
  }
  void RetirerFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Fonctions(ANumero, [&](TypeFonctionsUtilisateur& f) {
      TypeFonctionsUtilisateur r{};
      for (int i = 0; i <= static_cast<int>(FU_SPRHistorique); ++i) {
        const auto fonction = static_cast<TypeFonctionUtilisateur>(i);
        if (f.Contains(fonction) && !AFonctions.Contains(fonction)) r.Include(fonction);
      }
      return r;
    });
  }
  void ModifierAdminPotentiel(uint32_t ANumero, bool AAdminPotentiel) override {
    ModifierTableauAdminPotentiel({ANumero}, AAdminPotentiel);
  }
  RefPtr<IResultat> ModifierTableauAdminPotentiel(const std::vector<uint32_t>& ANumeros, bool AAdminPotentiel) override {
    return F.Tableau(ANumeros, u"Statut modifié", [&](uint32_t n) {
      TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(n);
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
  void ModifierAdresse1(uint32_t, const TypeChaineChiffree&) override { Refuser(); }
  void ModifierAdresse2(uint32_t, const TypeChaineChiffree&) override { Refuser(); }
  void ModifierAdresse3(uint32_t, const TypeChaineChiffree&) override { Refuser(); }
  void ModifierAdresse4(uint32_t, const TypeChaineChiffree&) override { Refuser(); }
  RefPtr<IResultat> ModifierTableauCodePostal(const std::vector<uint32_t>&, const TypeChaineChiffree&,
                                              TypeOptionOperationTableau) override {
    Refuser();
  }
  RefPtr<IResultat> ModifierTableauVille(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Refuser();
  }
  RefPtr<IResultat> ModifierTableauRegion(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Refuser();
  }
  RefPtr<IResultat> ModifierTableauPays(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Refuser();
  }
  void ModifierEmail(uint32_t, const TypeChaineChiffreeSensible&) override { Refuser(); }
  void ModifierIndicatifTelephonePortable(uint32_t, const String&) override { Refuser(); }
  void ModifierNumeroTelephonePortable(uint32_t, const String&) override { Refuser(); }
  void ModifierIndicatifTelephoneFixe(uint32_t, const String&) override { Refuser(); }
  void ModifierNumeroTelephoneFixe(uint32_t, const String&) override { Refuser(); }
  void ModifierIdentifiantLDAP(uint32_t, const String&) override { Refuser(); }
  void ModifierIdentifiantCAS(uint32_t, const String&) override { Refuser(); }
  void EffacerIdentifiantCASTableau(const std::vector<uint32_t>&) override { Refuser(); }
  void ModifierIdentifiantADFS(uint32_t, const String&) override { Refuser(); }
  void EffacerIdentifiantADFSTableau(const std::vector<uint32_t>&) override { Refuser(); }
  void ModifierIdentifiantSAML(uint32_t, const String&) override { Refuser(); }
  void EffacerIdentifiantSAMLTableau(const std::vector<uint32_t>&) override { Refuser(); }
  void ForcerChangementMotPasse(uint32_t, uint32_t) override { Refuser(); }
  RefPtr<IResultat> ForcerChangementMotPasseTableau(const std::vector<uint32_t>&, uint32_t) override { Refuser(); }
  void GenererMotDePasseTelechargementCertificat(uint32_t, TypeMotDePasseChiffre&) override { Refuser(); }
  void EffacerMotDePasseTelechargementCertificat(uint32_t) override { Refuser(); }
  void ModifierAutorisationAccesConsoleHebergement(uint32_t, bool) override { Refuser(); }
  void Supprimer(uint32_t ANumero) override {
    const uint32_t acteur = F.VerifierAdministrateur();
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
  // What the demonstration does not keep is refused after the rights, as
  // the controller would refuse it first for want of rights.
  [[noreturn]] void Refuser() {
    F.VerifierAdministrateur();
    NonPropose();
  }
  void MotDePasse(uint32_t ANumero, const TypeMotDePasseChiffre& AMotDePasse) {
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero, true);
    VerifierReglesMotDePasse(u, AMotDePasse.GetValeur());
    AffecterMotDePasseDemonstration(u, AMotDePasse.GetValeur());
    F.Changer(u"Mot de passe modifié : " + u.Login);
  }
  // A console checks a new password before sending it; one that did not
  // (or another program) is refused all the same. The rules are those of the
  // base the consoles receive: its defaults, which the demonstration keeps.
  static void VerifierReglesMotDePasse(const TypeUtilisateurBaseDemonstration& AUtilisateur, StringView AMotDePasse) {
    TypeParametresSaisieMotsDePasse regles;
    regles.TailleMin = kTailleMinMotDePasseParDefaut;
    regles.CaracteresObligatoires = kOptionsGenerationMotDePasseParDefaut;
    TUtilitaireMotDePasse::VerifierNouveauMotDePasseServeur(regles, AMotDePasse,
                                                            {AUtilisateur.Nom, AUtilisateur.Login});
  }
  template <class G>
  void Fonctions(uint32_t ANumero, G ANouvelles) {
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeUtilisateurBaseDemonstration& u = F.UtilisateurModifiable(ANumero);
    TypeFonctionsUtilisateur nouvelles = ANouvelles(u.Fonctions);
    // The super administrator's function is given and taken by a super administrator;
    // the supervisor's, by nobody.
    if (nouvelles.Contains(FU_SuperAdministrateur) != u.Fonctions.Contains(FU_SuperAdministrateur))
      F.VerifierSuper(acteur);
    if (nouvelles.Contains(FU_SPRHistorique) != u.Fonctions.Contains(FU_SPRHistorique)) F.RefuserDroits(acteur);
    u.Fonctions = nouvelles;
    F.Changer(u"Fonctions modifiées : " + u.Login);
  }
  static std::string OctetsEnTexte(const TBytes& AOctets) {
    static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string texte;
    for (uint8_t o : AOctets) texte += kAlphabet[o % (sizeof kAlphabet - 1)];
    return texte;
  }
  TEtatBase& F;
};

class TServiceGroupeDemo : public TAvecInterfaces<TServiceInvocable, IServiceGroupeUtilisateurs> {
 public:
  TServiceGroupeDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat) : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom, const TypeConnexionAutoriseeGenreClientMetier&,
             const TypeDroitsGenreClientMetier&, uint32_t& ANumeroCree) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    // A profile of kind Administration gives every right: a super administrator's decision.
    if (AAutorisation == GA_Admin) F.VerifierSuper(acteur);
    VerifierNom(ANom, 0);
    F.Base.Groupes.push_back({F.Base.NouveauNumeroGroupe(), ANom, AAutorisation});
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
      TypeGroupeBaseDemonstration copie = F.Groupe(n);
      if (copie.Autorisation == GA_Admin) F.VerifierSuper(acteur);
      String nom = copie.Nom + u" (copie)";
      for (int i = 2; NomPris(nom, 0); ++i) nom = copie.Nom + u" (copie " + IntToStr(i) + u")";
      copie.Nom = nom;
      copie.Numero = F.Base.NouveauNumeroGroupe();
      F.Base.Groupes.push_back(copie);
      ADupliques.push_back(TEtatBase::VersBase(F.Numeros.Groupes, copie.Numero));
    });
  }
  void ModifierAutorisation(uint32_t ANumero, TypeGenreAutorisation AAutorisation) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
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
  void ModifierDroits(uint32_t ANumero, TypeGenreClientMetier, const TBytes&) override { Droits(ANumero); }
  void ModifierDroitsTousGenresClientMetier(uint32_t ANumero, const TypeDroitsGenreClientMetier&) override {
    Droits(ANumero);
  }
  void ModifierConnexionAutorisee(uint32_t ANumero, TypeGenreClientMetier, bool) override { Droits(ANumero); }
  void ModifierOptionsDeconnexionAutomatique(uint32_t ANumero, bool AActive, int32_t ADelai) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    if (ADelai < 0) throw Exception(u"Le délai de déconnexion automatique ne peut pas être négatif.");
    g.DeconnexionAuto = AActive;
    g.DelaiDeconnexion = static_cast<uint32_t>(ADelai);
    F.Changer(u"Déconnexion automatique du profil modifiée : " + g.Nom);
  }
  void Supprimer(uint32_t ANumero) override {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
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
    const uint32_t acteur = F.VerifierAdministrateur();
    TypeGroupeBaseDemonstration& g = F.Groupe(ANumero);
    if (g.Autorisation == GA_Admin) F.VerifierSuper(acteur);
    return g;
  }
  // The rights themselves live in the consoles' copies: the server checks who
  // changes them, and journals it.
  void Droits(uint32_t ANumero) {
    TypeGroupeBaseDemonstration& g = Modifiable(ANumero);
    F.Changer(u"Droits du profil modifiés : " + g.Nom);
  }
  bool NomPris(const String& ANom, uint32_t ASauf) const {
    for (const TypeGroupeBaseDemonstration& g : F.Base.Groupes)
      if (g.Numero != ASauf && SameText(g.Nom, ANom)) return true;
    return false;
  }
  void VerifierNom(const String& ANom, uint32_t ASauf) const {
    if (ANom.empty() || NomPris(ANom, ASauf)) throw Exception(LoadResString(SProfilDejaExistant));
  }
  void SupprimerGroupe(uint32_t ANumero) {
    std::erase_if(F.Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) { return a.Groupe == ANumero; });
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
    if (AGroupe.Autorisation == GA_Admin || (EstSuperAdministrateurDemonstration(AUtilisateur) && AUtilisateur.Numero != AActeur))
      F.VerifierSuper(AActeur);
  }
  uint32_t Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    const uint32_t acteur = F.VerifierAdministrateur();
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(AUtilisateur);
    const TypeGroupeBaseDemonstration& g = F.Groupe(AGroupe);
    Verifier(acteur, g, u);
    // One profile per user and data server: an assignment there is changed.
    for (TypeAffectationBaseDemonstration& a : F.Base.Affectations)
      if (a.ServeurDonnees == serveur && a.Utilisateur == u.Numero) {
        a.Groupe = g.Numero;
        return TEtatBase::VersBase(F.Numeros.Affectations, a.Numero);
      }
    F.Base.Affectations.push_back({F.Base.NouveauNumeroAffectation(), serveur, u.Numero, g.Numero});
    return TEtatBase::VersBase(F.Numeros.Affectations, F.Base.Affectations.back().Numero);
  }
  void Retirer(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    const uint32_t acteur = F.VerifierAdministrateur();
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(AUtilisateur);
    const TypeGroupeBaseDemonstration& g = F.Groupe(AGroupe);
    Verifier(acteur, g, u);
    std::erase_if(F.Base.Affectations, [&](const TypeAffectationBaseDemonstration& a) {
      return a.ServeurDonnees == serveur && a.Utilisateur == u.Numero && a.Groupe == g.Numero;
    });
  }
  void SupprimerAffectation(uint32_t ANumeroBase) {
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
    for (const TypeModeleBaseDemonstration& m : F.Base.Modeles)
      if (SameText(m.Nom, ANom)) throw Exception(LoadResString(SModeleDejaExistant));
    if (ANom.empty()) throw Exception(LoadResString(SModeleDejaExistant));
    F.Base.Modeles.push_back({F.Base.NouveauNumeroModele(), ANom});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Modeles, F.Base.Modeles.back().Numero);
    F.Changer(u"Modèle créé : " + ANom);
  }
  void CreerDepuisServeurDonnees(uint32_t AServeur, uint32_t& ANumeroCree) override {
    CreerDepuisServeurDonneesEtNom(AServeur, F.ServeurDonnees(AServeur).NomSysteme, ANumeroCree);
  }
  void CreerDepuisServeurDonneesEtNom(uint32_t AServeur, const String& ANom, uint32_t& ANumeroCree) override {
    F.ServeurDonnees(AServeur);
    Creer(ANom, ANumeroCree);
  }
  void Supprimer(uint32_t ANumeroBase) override {
    F.VerifierAdministrateur();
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
  TEtatBase& F;
};

class TServiceServeurSecondaireDemo : public TAvecInterfaces<TServiceInvocable, IServiceServeurSecondaire> {
 public:
  TServiceServeurSecondaireDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void Creer(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, const String& ANom, const String& ARacine,
             uint32_t& ANumeroCree) override {
    CreerAvecGUID(AServeur, GUIDToString(NewGUID()), AGenre, ANom, ARacine, ANumeroCree);
  }
  void CreerAvecGUID(uint32_t AServeur, const String& AGuid, TypeGenreServeurSecondaire AGenre, const String& ANom,
                     const String& ARacine, uint32_t& ANumeroCree) override {
    F.VerifierAdministrateur();
    const uint32_t serveur = F.ServeurDonnees(AServeur).Numero;
    GUID guid{};
    if (!TryStringToGUID(AGuid, guid)) throw Exception(u"Identifiant de publication incorrect.");
    VerifierNom(ANom, 0);
    F.Base.Publications.push_back({F.Base.NouveauNumeroPublication(), serveur, AGuid, AGenre, ANom, ARacine, u"", 0, u""});
    ANumeroCree = TEtatBase::VersBase(F.Numeros.Publications, F.Base.Publications.back().Numero);
    F.Changer(u"Publication créée : " + ANom);
  }
  void ModifierNomPublie(uint32_t ANumero, const String& ANom) override {
    F.VerifierAdministrateur();
    TypePublicationBaseDemonstration& p = F.Publication(ANumero);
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
  // Where a publication listens is its host's business: checked, journalled, not kept.
  void ModifierAdresseIpEcouteDonnees(uint32_t ANumero, const String&) override { Noter(ANumero); }
  void ModifierPortTcpEcouteDonnees(uint32_t ANumero, uint16_t) override { Noter(ANumero); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t ANumero, const String&) override { Noter(ANumero); }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t ANumero, uint16_t) override { Noter(ANumero); }
  void ModifierChiffre(uint32_t ANumero, bool) override { Noter(ANumero); }
  void ModifierAdressesIpLocalesDonnees(uint32_t ANumero, const std::vector<String>&) override { Noter(ANumero); }
  void ModifierNomMachineLocaleDonnees(uint32_t ANumero, const String&) override { Noter(ANumero); }
  void ModifierUrlPubliqueDonnees(uint32_t ANumero, const String&) override { Noter(ANumero); }
  void ModifierPortTcpPublicDonnees(uint32_t ANumero, uint16_t) override { Noter(ANumero); }
  void SupprimerAssociationPosteHote(uint32_t ANumero) override { Noter(ANumero); }
  void Supprimer(uint32_t ANumero) override {
    F.VerifierAdministrateur();
    const uint32_t numero = F.Publication(ANumero).Numero;
    std::erase_if(F.Base.Publications, [&](const TypePublicationBaseDemonstration& p) { return p.Numero == numero; });
    F.Changer(u"Publication supprimée");
  }
  void SupprimerTableau(const std::vector<uint32_t>& ANumeros) override {
    F.VerifierAdministrateur();
    F.Tableau(ANumeros, u"Publications supprimées", [&](uint32_t n) {
      const uint32_t numero = F.Publication(n).Numero;
      std::erase_if(F.Base.Publications, [&](const TypePublicationBaseDemonstration& p) { return p.Numero == numero; });
    });
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceServeurSecondaire>()));
  }

 private:
  void Noter(uint32_t ANumero) {
    F.VerifierAdministrateur();
    F.Changer(u"Paramètres de publication modifiés : " + F.Publication(ANumero).NomPublie);
  }
  void VerifierNom(const String& ANom, uint32_t ASauf) {
    if (ANom.empty()) throw Exception(LoadResString(SPublicationDejaExistante));
    for (const TypePublicationBaseDemonstration& p : F.Base.Publications)
      if (p.Numero != ASauf && SameText(p.NomPublie, ANom)) throw Exception(LoadResString(SPublicationDejaExistante));
  }
  TEtatBase& F;
};

// The PIN codes of the two-factor login: a new code for a user secured by a
// PIN code, drawn by the server and given once to the super administrator
// who asked (the demonstration keeps no code); the rest is not offered.
class TServiceDoubleAuthentificationDemo
    : public TAvecInterfaces<TServiceInvocable, IServiceGestionDoubleAuthentification> {
 public:
  TServiceDoubleAuthentificationDemo(TListeProxiesServicesInvocables* AListe, TEtatBase& AEtat)
      : TAvecInterfaces(AListe), F(AEtat) {}
  void ReInitialiserCodePIN(uint32_t ANumero, bool, String& ANouveauCodePIN) override {
    const uint32_t acteur = F.VerifierAdministrateur();
    if (!F.EstSuper(acteur)) throw Exception(LoadResString(SSeulSuperAdministrateurCodePIN));
    const TypeUtilisateurBaseDemonstration& u = F.Utilisateur(ANumero);
    if (!u.CodePIN) throw Exception(LoadResString(SPasDeCodePINDemonstration));
    ANouveauCodePIN.clear();
    for (uint8_t o : OctetsAleatoires(6)) ANouveauCodePIN += static_cast<char16_t>(u'0' + o % 10);
    F.Serveur.Consigner(u"Code PIN réinitialisé : " + u.Login);
  }
  void ModifierMode(uint32_t, TypeModeGestionDoubleAuthentification) override { Refuser(); }
  void AffecterCodePIN(uint32_t, const TypeChaineChiffreeSensible&) override { Refuser(); }
  void CreerSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                  const TypeChaineChiffree&, const TypeChaineChiffree&) override {
    Refuser();
  }
  void RenommerSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                     const TypeChaineChiffree&) override {
    Refuser();
  }
  void ModifierSourceConnexionConnue(uint32_t, TypeGenreSourceConnexion, const TypeChaineChiffree&,
                                     const TypeChaineChiffree&, const TypeChaineChiffree&) override {
    Refuser();
  }
  void SupprimerSourceConnexionConnue(uint32_t) override { Refuser(); }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(
        DescriptionServiceDemonstration<IServiceGestionDoubleAuthentification>()));
  }

 private:
  [[noreturn]] void Refuser() {
    F.VerifierAdministrateur();
    NonPropose();
  }
  TEtatBase& F;
};

}  // namespace

TypeBaseUtilisateursDemonstration BaseInitialeDemonstration(const TypeOptionsBaseDemonstration& AOptions) {
  TypeBaseUtilisateursDemonstration base =
      BaseEcoleDemonstration(AOptions.LoginDemonstration, AOptions.MotDePasseDemonstration);
  AjouterUtilisateursGeneres(base, AOptions.UtilisateursGeneres);
  LierServiceWebDemonstration(base, AOptions.GuidServiceWeb);
  if (!AOptions.LoginCompte.empty()) AssurerCompteDemonstration(base, AOptions.LoginCompte, AOptions.MotDePasseCompte);
  return base;
}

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
  RecenserInterfaceDistante<IServiceGestionDoubleAuthentification>();
  TListeProxiesServicesInvocables* liste = AEtat.Interlocuteur->GetListeProxies();
  auto garder = [&](auto service) { FEtat->Services.push_back(RefPtr<IInterface>(service->InterfaceDeBase())); };
  garder(New<TServiceRecupBaseDemo>(liste, *FEtat));
  garder(New<TServiceUtilisateurDemo>(liste, *FEtat));
  garder(New<TServiceGroupeDemo>(liste, *FEtat));
  garder(New<TServiceAffectationDemo>(liste, *FEtat));
  garder(New<TServiceModeleDemo>(liste, *FEtat));
  garder(New<TServiceServeurSecondaireDemo>(liste, *FEtat));
  garder(New<TServiceDoubleAuthentificationDemo>(liste, *FEtat));
  if (!FEtat->Options.Echange) FEtat->Services.push_back(CreerServiceSecretDemonstration(liste));
  // Made now: the numbers the consoles will send, and the login's idents, are known before the first call.
  FEtat->FluxCourant();
  FEtat->SynchroniserLogins();
}

TServicesBaseDemonstration::~TServicesBaseDemonstration() = default;

void TServicesBaseDemonstration::Conserver(const std::filesystem::path& ADossier, String& AAvertissement) {
  FEtat->Stockage = std::make_unique<TStockageBaseUtilisateursDemonstration>(ADossier);
  const bool existe = FEtat->Stockage->Existe();
  TypeBaseUtilisateursDemonstration base = FEtat->Stockage->Charger(FEtat->Base, AAvertissement);
  const size_t avant = base.Utilisateurs.size();
  AjouterUtilisateursGeneres(base, FEtat->Options.UtilisateursGeneres);
  // A base made before the server knew itself as its web service.
  const bool lie = LierServiceWebDemonstration(base, FEtat->Options.GuidServiceWeb);
  bool compteChange = false;
  if (!FEtat->Options.LoginCompte.empty())
    compteChange = AssurerCompteDemonstration(base, FEtat->Options.LoginCompte, FEtat->Options.MotDePasseCompte);
  FEtat->Base = std::move(base);
  // Another base, before any console reads it: made again, numbered afresh.
  FEtat->Servie.reset();
  FEtat->FluxAJour = false;
  try {
    FEtat->FluxCourant();
  } catch (const std::exception& e) {
    // A base the product's base refuses is not served in part: the initial one is, the file left as it is.
    AAvertissement = Format(SBaseDemonstrationIllisible, FromUtf8(FEtat->Stockage->Fichier().string()),
                            FromUtf8(e.what()), FromUtf8(FEtat->Stockage->Fichier().string()));
    FEtat->Base = BaseInitialeDemonstration(FEtat->Options);
    FEtat->Servie.reset();
    FEtat->FluxAJour = false;
    FEtat->FluxCourant();
    FEtat->Stockage.reset();
  }
  FEtat->SynchroniserLogins();
  if (!FEtat->Stockage) return;
  // The school made at first start (or after a damaged file) is written at once.
  if (!existe || !AAvertissement.empty() || FEtat->Base.Utilisateurs.size() != avant || lie || compteChange) {
    try {
      FEtat->Stockage->Enregistrer(FEtat->Base);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
}

const TypeBaseUtilisateursDemonstration& TServicesBaseDemonstration::Base() const { return FEtat->Base; }

const TBytes& TServicesBaseDemonstration::Flux() { return FEtat->FluxCourant(); }

const TypeNumerotationBaseDemonstration& TServicesBaseDemonstration::Numerotation() const { return FEtat->Numeros; }

void TServicesBaseDemonstration::ActeurParAutreLogin(std::function<uint32_t()> AActeur) {
  FEtat->ActeurAutreLogin = std::move(AActeur);
}

uint32_t TServicesBaseDemonstration::NumeroBaseUtilisateur(uint32_t ANumero) {
  return TEtat::VersBase(FEtat->Numeros.Utilisateurs, ANumero);
}
