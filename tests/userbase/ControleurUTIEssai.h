// The controller's side of the user base, in this process, for the tests:
// the services the console calls (data servers, users, groups, assignments,
// the closing signal) served through their real proxies and the remote
// invocation's frames (AppelDirectEssai.h). Each call is noted in a journal;
// a creation makes the article in the console's copy, as the controller's
// modification commands would, or fails when told to refuse.
// Header-only, shared by the suites of tests/userbase.
#pragma once

#include <string>
#include <vector>

#include "communication/remote/ProxyServiceInvocable.h"
#include "database/bases/BaseXi.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/services/I_ServiceSignalementNetBaseDistante.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace nvtest {

// The state that the five services share. TControleurUTIEssai owns one and hands its address to
// each service, so a switch set by a test takes effect from the next call, on whichever service
// reads it.
struct TControleurUTIEssaiEtat {
  // Entries are in order of arrival and do not name the service: "SupprimerTableau" can come from
  // data servers, users, groups or assignments, and "Creer:" from data servers or users. A test
  // that uses several services must tell them apart by the arguments or the order.
  std::vector<std::string> Journal;
  // Read by Creer of data servers, users and groups, by CreerAvecOrigineCreation and by
  // ModifierDroits. The other methods note the call and go on whatever its value.
  bool Refuser = false;
  // Separate from Refuser, so that a test can let the creation of a user succeed and have the
  // password that follows refused.
  bool RefuserMotDePasse = false;
  // Null until Brancher sets it. The creations that make an article follow it without a check, so
  // Brancher must come before them.
  TBaseXiUTI* Base = nullptr;
};

// The part common to the five services, kept apart from the service interfaces and added to each
// class as a second base: the journal, the switches and the making of articles in the console's
// copy.
class TControleurUTIEssaiPart {
 public:
  // AEtat must not be null and must outlive the service: the references are bound to its fields
  // here, and the pointer is kept for the journal.
  explicit TControleurUTIEssaiPart(TControleurUTIEssaiEtat* AEtat)
      : Refuser(AEtat->Refuser), RefuserMotDePasse(AEtat->RefuserMotDePasse), Base(AEtat->Base), FEtat(AEtat) {}

 protected:
  // Called first in each service method, before a refusal is raised, so a refused call still
  // leaves its entry.
  void Noter(const std::string& ATexte) { FEtat->Journal.push_back(ATexte); }
  // Starts from the table's blank article, so fields not set here keep the table's own defaults.
  // Returns the number CreerArticle gives, which the caller passes back to the console.
  uint32_t CreerServeurDonneesCopie(const String& ANomSysteme) {
    TypeServeurDonnees s = Base->ServeursDonnees()->ArticleVide();
    // A new GUID for each article keeps two data servers of the same system name distinct.
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = ANomSysteme;
    return Base->ServeursDonnees()->CreerArticle(s);
  }
  // Carries over only the login, the name and the functions; the other details given to Creer are
  // not stored. A test that reads another field of the new user finds the blank article's value.
  uint32_t CreerUtilisateurCopie(const TypeLoginChiffre& ALogin, const String& ANom,
                                 const TypeFonctionsUtilisateur& AFonctions) {
    TypeUtilisateur u = Base->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = ALogin;
    u.Nom = ANom;
    u.FonctionsUtilisateur = AFonctions;
    return Base->Utilisateurs()->CreerArticle(u);
  }
  // Connections and rights are left as in the blank article; Creer of the groups' service sets
  // them afterwards, in a second write.
  uint32_t CreerGroupeCopie(const String& ANom, TypeGenreAutorisation AAutorisation,
                            TypeOrigineCreationGroupeUtilisateur AOrigine) {
    TypeGroupeUtilisateurs g = Base->Groupes()->ArticleVide();
    g.Nom = ANom;
    g.Autorisations = AAutorisation;
    g.OrigineCreation = AOrigine;
    return Base->Groupes()->CreerArticle(g);
  }

  // References and not copies: a copy taken at construction would freeze the switches at false,
  // since the services are built before a test can set them.
  bool& Refuser;
  bool& RefuserMotDePasse;
  // A reference to the pointer itself, because the services exist before Brancher gives the base;
  // a plain pointer would stay null.
  TBaseXiUTI*& Base;

 private:
  TControleurUTIEssaiEtat* FEtat;
};

// Data servers: Creer alone makes an article. The other methods leave the copy as it is, so a test
// checks them through the journal.
class TServiceServeurDonneesEssai : public TAvecInterfaces<TServiceInvocable, IServiceServeurDonnees>, public TControleurUTIEssaiPart {
 public:
  TServiceServeurDonneesEssai(TListeProxiesServicesInvocables* AListe, TControleurUTIEssaiEtat* AEtat)
      : TAvecInterfaces(AListe), TControleurUTIEssaiPart(AEtat) {}
  void Creer(const String& ANomSysteme, bool, uint32_t& ANumeroCree) override {
    Noter("Creer:" + ToUtf8(ANomSysteme));
    // Raised before the creation, so a refusal leaves neither an article nor a number.
    if (Refuser) throw Exception(u"refus du contrôleur");
    // With a base that has no table of data servers, the call succeeds, answers 0 and makes
    // nothing.
    ANumeroCree = Base->ServeursDonnees() ? CreerServeurDonneesCopie(ANomSysteme) : 0;
  }
  void CreerSansNom(uint32_t& ANumeroCree) override {
    Noter("CreerSansNom");
    // Gives 0: no article is made, and the console receives no usable number. The same holds for
    // CreerAvecGUID and Dupliquer below.
    ANumeroCree = {};
  }
  void CreerAvecGUID(const String&, uint32_t& ANumeroCree) override {
    Noter("CreerAvecGUID");
    ANumeroCree = {};
  }
  void Dupliquer(uint32_t, bool, uint32_t& ANumeroCree) override {
    Noter("Dupliquer");
    ANumeroCree = {};
  }
  // From here on the entries hold the method's name alone. A test that needs the number or the
  // value must first have them added to the entry, as Creer does with the name.
  void ModifierNomSysteme(uint32_t, const String&) override {
    Noter("ModifierNomSysteme");
  }
  void ModifierNomPublie(uint32_t, const String&) override {
    Noter("ModifierNomPublie");
  }
  void ModifierAdresseIpEcoute(uint32_t, const String&) override {
    Noter("ModifierAdresseIpEcoute");
  }
  void ModifierPortTcpEcoute(uint32_t, uint16_t) override {
    Noter("ModifierPortTcpEcoute");
  }
  void ModifierAdresseIpEcouteAdmin(uint32_t, const String&) override {
    Noter("ModifierAdresseIpEcouteAdmin");
  }
  void ModifierPortTcpEcouteAdmin(uint32_t, uint16_t) override {
    Noter("ModifierPortTcpEcouteAdmin");
  }
  void ModifierAdressesIpLocales(uint32_t, const std::vector<String>&) override {
    Noter("ModifierAdressesIpLocales");
  }
  void ModifierNomMachineLocale(uint32_t, const String&) override {
    Noter("ModifierNomMachineLocale");
  }
  void ModifierAdressePublique(uint32_t, const String&) override {
    Noter("ModifierAdressePublique");
  }
  void ModifierPortTcpPublic(uint32_t, uint16_t) override {
    Noter("ModifierPortTcpPublic");
  }
  void SupprimerAssociationPosteHote(uint32_t) override {
    Noter("SupprimerAssociationPosteHote");
  }
  void Supprimer(uint32_t) override {
    Noter("Supprimer");
  }
  void SupprimerTableau(const std::vector<uint32_t>&) override {
    Noter("SupprimerTableau");
  }
  void AppliquerUnModele(uint32_t, uint32_t) override {
    Noter("AppliquerUnModele");
  }

 protected:
  // Offers the interface on the serving side: the call describes IServiceServeurDonnees, builds a
  // generic proxy for it and adds that proxy to this service. Each service class does the same
  // with its own interface, which must match the one it inherits.
  void DefinirProxies() override { DeclarerProxyService<IServiceServeurDonnees>(this); }
};

// Users: Creer makes an article in the copy. Four methods put arguments in their entries: Creer,
// AffecterMotDePassePersonnalise, GererDesactivation and Supprimer.
class TServiceUtilisateurEssai : public TAvecInterfaces<TServiceInvocable, IServiceUtilisateur>, public TControleurUTIEssaiPart {
 public:
  TServiceUtilisateurEssai(TListeProxiesServicesInvocables* AListe, TControleurUTIEssaiEtat* AEtat)
      : TAvecInterfaces(AListe), TControleurUTIEssaiPart(AEtat) {}
  void Creer(const String&, const String& ANom, const String&, const TypeLoginChiffre& ALogin, const TypeFonctionsUtilisateur& AFonctions, uint32_t& ANumeroCree) override {
    // The entry carries the login's value, not the user's name, under the same "Creer:" as a data
    // server's creation; Appels("Creer:") returns both kinds.
    Noter("Creer:" + ToUtf8(ALogin.GetValeur()));
    if (Refuser) throw Exception(u"refus du contrôleur");
    ANumeroCree = CreerUtilisateurCopie(ALogin, ANom, AFonctions);
  }
  void CreerEtAffecterAuGroupe(const String&, const String&, const String&, const TypeFonctionsUtilisateur&, const TypeLoginChiffre&, uint32_t, uint32_t, uint32_t& ANumeroCree) override {
    Noter("CreerEtAffecterAuGroupe");
    // Neither a user nor an assignment is made, and Refuser is not consulted: the answer is 0.
    ANumeroCree = {};
  }
  void CreerPremierSuperAdministrateur(const String&, const String&, const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override {
    Noter("CreerPremierSuperAdministrateur");
  }
  void ModifierCivilite(uint32_t, const String&) override {
    Noter("ModifierCivilite");
  }
  void ModifierNom(uint32_t, const String&) override {
    Noter("ModifierNom");
  }
  void ModifierPrenom(uint32_t, const String&) override {
    Noter("ModifierPrenom");
  }
  void ModifierLogin(uint32_t, const TypeLoginChiffre&) override {
    Noter("ModifierLogin");
  }
  void EffacerMotDePasse(uint32_t, uint32_t) override {
    Noter("EffacerMotDePasse");
  }
  void AffecterMotDePasseInitial(uint32_t, const TypeMotDePasseChiffre&, uint32_t) override {
    Noter("AffecterMotDePasseInitial");
  }
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse, uint32_t) override {
    // User 7 with an encrypted value of 32 elements gives "AffecterMotDePassePersonnalise:7:32".
    // Only the size is noted, which shows that a password arrived without writing it in the
    // journal.
    Noter("AffecterMotDePassePersonnalise:" + std::to_string(ANumeroUtilisateur) + ":" + std::to_string(AMotDePasse.FValeurChiffree.size()));
    if (RefuserMotDePasse) throw Exception(u"refus du mot de passe");
  }
  RefPtr<IResultat> GenererAutomatiquementMotDePasseTableau(const std::vector<uint32_t>&, uint32_t) override {
    Noter("GenererAutomatiquementMotDePasseTableau");
    // A null result, as in the other methods of these services that answer an IResultat: there is
    // no report for each user to read.
    return {};
  }
  RefPtr<IResultat> AffecterMotDePasseInitialTableau(const std::vector<uint32_t>&, const TypeMotDePasseChiffre&, uint32_t) override {
    Noter("AffecterMotDePasseInitialTableau");
    return {};
  }
  void AffecterDefinitionMotDePasse(uint32_t, const TBytes&) override {
    Noter("AffecterDefinitionMotDePasse");
  }
  void GererDesactivation(uint32_t ANumeroUtilisateur, bool ADesactive) override {
    // Disabling user 7 gives "GererDesactivation:7:1", enabling it again "GererDesactivation:7:0".
    // The user's article in the copy does not change.
    Noter("GererDesactivation:" + std::to_string(ANumeroUtilisateur) + ":" + (ADesactive ? "1" : "0"));
  }
  void ModifierFonctions(uint32_t, const TypeFonctionsUtilisateur&) override {
    Noter("ModifierFonctions");
  }
  void AjouterFonctions(uint32_t, const TypeFonctionsUtilisateur&) override {
    Noter("AjouterFonctions");
  }
  void RetirerFonctions(uint32_t, const TypeFonctionsUtilisateur&) override {
    Noter("RetirerFonctions");
  }
  void ModifierAdminPotentiel(uint32_t, bool) override {
    Noter("ModifierAdminPotentiel");
  }
  RefPtr<IResultat> ModifierTableauAdminPotentiel(const std::vector<uint32_t>&, bool) override {
    Noter("ModifierTableauAdminPotentiel");
    return {};
  }
  void ModifierSuperAdministrateur(uint32_t, bool) override {
    Noter("ModifierSuperAdministrateur");
  }
  RefPtr<IResultat> ModifierTableauSuperAdministrateur(const std::vector<uint32_t>&, bool) override {
    Noter("ModifierTableauSuperAdministrateur");
    return {};
  }
  void ModifierAdresse1(uint32_t, const TypeChaineChiffree&) override {
    Noter("ModifierAdresse1");
  }
  void ModifierAdresse2(uint32_t, const TypeChaineChiffree&) override {
    Noter("ModifierAdresse2");
  }
  void ModifierAdresse3(uint32_t, const TypeChaineChiffree&) override {
    Noter("ModifierAdresse3");
  }
  void ModifierAdresse4(uint32_t, const TypeChaineChiffree&) override {
    Noter("ModifierAdresse4");
  }
  RefPtr<IResultat> ModifierTableauCodePostal(const std::vector<uint32_t>&, const TypeChaineChiffree&, TypeOptionOperationTableau) override {
    Noter("ModifierTableauCodePostal");
    return {};
  }
  RefPtr<IResultat> ModifierTableauVille(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Noter("ModifierTableauVille");
    return {};
  }
  RefPtr<IResultat> ModifierTableauRegion(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Noter("ModifierTableauRegion");
    return {};
  }
  RefPtr<IResultat> ModifierTableauPays(const std::vector<uint32_t>&, uint32_t, TypeOptionOperationTableau) override {
    Noter("ModifierTableauPays");
    return {};
  }
  void ModifierEmail(uint32_t, const TypeChaineChiffreeSensible&) override {
    Noter("ModifierEmail");
  }
  void ModifierIndicatifTelephonePortable(uint32_t, const String&) override {
    Noter("ModifierIndicatifTelephonePortable");
  }
  void ModifierNumeroTelephonePortable(uint32_t, const String&) override {
    Noter("ModifierNumeroTelephonePortable");
  }
  void ModifierIndicatifTelephoneFixe(uint32_t, const String&) override {
    Noter("ModifierIndicatifTelephoneFixe");
  }
  void ModifierNumeroTelephoneFixe(uint32_t, const String&) override {
    Noter("ModifierNumeroTelephoneFixe");
  }
  void ModifierIdentifiantLDAP(uint32_t, const String&) override {
    Noter("ModifierIdentifiantLDAP");
  }
  void ModifierIdentifiantCAS(uint32_t, const String&) override {
    Noter("ModifierIdentifiantCAS");
  }
  void EffacerIdentifiantCASTableau(const std::vector<uint32_t>&) override {
    Noter("EffacerIdentifiantCASTableau");
  }
  void ModifierIdentifiantADFS(uint32_t, const String&) override {
    Noter("ModifierIdentifiantADFS");
  }
  void EffacerIdentifiantADFSTableau(const std::vector<uint32_t>&) override {
    Noter("EffacerIdentifiantADFSTableau");
  }
  void ModifierIdentifiantSAML(uint32_t, const String&) override {
    Noter("ModifierIdentifiantSAML");
  }
  void EffacerIdentifiantSAMLTableau(const std::vector<uint32_t>&) override {
    Noter("EffacerIdentifiantSAMLTableau");
  }
  void ForcerChangementMotPasse(uint32_t, uint32_t) override {
    Noter("ForcerChangementMotPasse");
  }
  RefPtr<IResultat> ForcerChangementMotPasseTableau(const std::vector<uint32_t>&, uint32_t) override {
    Noter("ForcerChangementMotPasseTableau");
    return {};
  }
  void GenererMotDePasseTelechargementCertificat(uint32_t, TypeMotDePasseChiffre& AMotDePasse) override {
    Noter("GenererMotDePasseTelechargementCertificat");
    // Overwrites whatever the caller passed with a default-built password, so nothing left from an
    // earlier call can pass for an answer.
    AMotDePasse = {};
  }
  void EffacerMotDePasseTelechargementCertificat(uint32_t) override {
    Noter("EffacerMotDePasseTelechargementCertificat");
  }
  void ModifierAutorisationAccesConsoleHebergement(uint32_t, bool) override {
    Noter("ModifierAutorisationAccesConsoleHebergement");
  }
  void Supprimer(uint32_t ANumeroUtilisateur) override {
    // User 7 gives "Supprimer:7", and the article stays in the copy. Searching with the colon
    // keeps out "SupprimerTableau" and the bare "Supprimer" of the other services.
    Noter("Supprimer:" + std::to_string(ANumeroUtilisateur));
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>&) override {
    Noter("SupprimerTableau");
    return {};
  }

 protected:
  void DefinirProxies() override { DeclarerProxyService<IServiceUtilisateur>(this); }
};

// Groups: both creations make an article, but only Creer stores the connections and rights it
// receives.
class TServiceGroupeUtilisateursEssai : public TAvecInterfaces<TServiceInvocable, IServiceGroupeUtilisateurs>, public TControleurUTIEssaiPart {
 public:
  TServiceGroupeUtilisateursEssai(TListeProxiesServicesInvocables* AListe, TControleurUTIEssaiEtat* AEtat)
      : TAvecInterfaces(AListe), TControleurUTIEssaiPart(AEtat) {}
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexion, const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    // "CreerGroupe:" with its colon selects this method alone; without it, Appels also returns the
    // "CreerGroupeAvecOrigine:" entries.
    Noter("CreerGroupe:" + ToUtf8(ANom));
    if (Refuser) throw Exception(u"refus du contrôleur");
    ANumeroCree = CreerGroupeCopie(ANom, AAutorisation, OCGU_Utilisateur);
    // The group's connections and rights as the controller's command gives them.
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumeroCree);
    // The article is read back and altered, not built anew, so what CreerGroupeCopie and the table
    // put in it is kept by the second write.
    g.ConnexionAutorisee = AConnexion;
    g.Droits = ADroits;
    // The console's copy thus sees a creation followed by a modification, two operations for one
    // call.
    Base->Groupes()->ModifierArticle(ANumeroCree, g);
  }
  void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur AOrigineCreation, const String& ANom, const TypeConnexionAutoriseeGenreClientMetier&, const TypeDroitsGenreClientMetier&, uint32_t& ANumeroCree) override {
    Noter("CreerGroupeAvecOrigine:" + ToUtf8(ANom));
    if (Refuser) throw Exception(u"refus du contrôleur");
    // The origin comes from the caller here, where Creer always gives OCGU_Utilisateur. The
    // connections and rights received are not stored.
    ANumeroCree = CreerGroupeCopie(ANom, AAutorisation, AOrigineCreation);
  }
  RefPtr<IResultat> DupliquerTableau(const std::vector<uint32_t>&, std::vector<uint32_t>& ATableauGroupesDupliques, TypeOptionOperationTableau) override {
    Noter("DupliquerTableau");
    // Emptied so that the caller finds no number of a duplicated group, since none is made.
    ATableauGroupesDupliques = {};
    return {};
  }
  void ModifierAutorisation(uint32_t, TypeGenreAutorisation) override {
    Noter("ModifierAutorisation");
  }
  void ModifierNom(uint32_t ANumeroGroupeUtilisateurs, const String& ANom) override {
    // Noted under a name that differs from the method's: renaming group 4 to "Ventes" gives
    // "RenommerGroupe:4:Ventes". The copy keeps the old name.
    Noter("RenommerGroupe:" + std::to_string(ANumeroGroupeUtilisateurs) + ":" + ToUtf8(ANom));
  }
  void ModifierDroits(uint32_t ANumero, TypeGenreClientMetier AGenre, const TBytes& ADroits) override {
    std::string octets;
    // Each byte is written as a decimal number followed by a comma: 1, 0, 255 become "1,0,255,".
    // For group 4 and a kind of value 2 the entry is "ModifierDroits:4:2:1,0,255,"; with no bytes
    // it ends after the last colon.
    for (uint8_t o : ADroits) octets += std::to_string(o) + ",";
    Noter("ModifierDroits:" + std::to_string(ANumero) + ":" + std::to_string(static_cast<int>(AGenre)) + ":" + octets);
    // Refused or not, the group's rights in the copy stay the same; the switch only decides
    // whether the console sees an error.
    if (Refuser) throw Exception(u"refus du contrôleur");
  }
  void ModifierDroitsTousGenresClientMetier(uint32_t, const TypeDroitsGenreClientMetier&) override {
    Noter("ModifierDroitsTousGenresClientMetier");
  }
  void ModifierConnexionAutorisee(uint32_t, TypeGenreClientMetier, bool) override {
    Noter("ModifierConnexionAutorisee");
  }
  void ModifierOptionsDeconnexionAutomatique(uint32_t, bool, int32_t) override {
    Noter("ModifierOptionsDeconnexionAutomatique");
  }
  void Supprimer(uint32_t) override {
    Noter("Supprimer");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>&, TypeOptionOperationTableau) override {
    Noter("SupprimerTableau");
    return {};
  }

 protected:
  void DefinirProxies() override { DeclarerProxyService<IServiceGroupeUtilisateurs>(this); }
};

// Assignments: no article is made or removed, and Refuser is not read, so these calls succeed even
// while creations are refused.
class TServiceAffectationUtilisateurEssai : public TAvecInterfaces<TServiceInvocable, IServiceAffectationUtilisateur>, public TControleurUTIEssaiPart {
 public:
  TServiceAffectationUtilisateurEssai(TListeProxiesServicesInvocables* AListe, TControleurUTIEssaiEtat* AEtat)
      : TAvecInterfaces(AListe), TControleurUTIEssaiPart(AEtat) {}
  void Supprimer(uint32_t) override {
    Noter("Supprimer");
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>&, TypeOptionOperationTableau) override {
    Noter("SupprimerTableau");
    return {};
  }
  void AffecterUtilisateurAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) override {
    // The order is data server, user, group: user 7 put in group 3 on server 1 gives
    // "Affecter:1:7:3". The colon after "Affecter" keeps out "AffecterTableauUtilisateursAuGroupe"
    // and the password entries.
    Noter("Affecter:" + std::to_string(ANumeroServeurDonnees) + ":" + std::to_string(ANumeroUtilisateur) + ":" + std::to_string(ANumeroGroupe));
    // Tells the console that no assignment has a number here; a test must not look one up in the
    // copy from this answer.
    ANumeroCreeOuModifie = 0;
  }
  void AffecterTableauUtilisateursAuGroupe(uint32_t, const std::vector<uint32_t>&, uint32_t) override {
    Noter("AffecterTableauUtilisateursAuGroupe");
  }
  void RetirerUtilisateurDuGroupe(uint32_t, uint32_t, uint32_t) override {
    Noter("RetirerUtilisateurDuGroupe");
  }
  void RetirerTableauUtilisateursDuGroupe(uint32_t, const std::vector<uint32_t>&, uint32_t) override {
    Noter("RetirerTableauUtilisateursDuGroupe");
  }

 protected:
  void DefinirProxies() override { DeclarerProxyService<IServiceAffectationUtilisateur>(this); }
};

// The closing signal only uses the journal: the number of "SignalerFermeture" entries is the
// number of times it was sent.
class TServiceSignalementNetBaseDistanteEssai : public TAvecInterfaces<TServiceInvocable, IServiceSignalementNetBaseDistante>, public TControleurUTIEssaiPart {
 public:
  TServiceSignalementNetBaseDistanteEssai(TListeProxiesServicesInvocables* AListe, TControleurUTIEssaiEtat* AEtat)
      : TAvecInterfaces(AListe), TControleurUTIEssaiPart(AEtat) {}
  void SignalerFermeture() override {
    Noter("SignalerFermeture");
  }

 protected:
  void DefinirProxies() override { DeclarerProxyService<IServiceSignalementNetBaseDistante>(this); }
};


// The base's services provider: the console's proxies of the services above.
class TFournisseurServicesUTIEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
 public:
  TFournisseurServicesUTIEssai() : TAvecInterfaces(true) {}
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID& AGuid, int64_t) override {
    // Answers the same list for each service whose proxy it holds, whatever the second argument,
    // and null for a GUID that was not put in Clients. The pointer is to a member, valid only
    // while this provider lives.
    return Clients.ProxyRecense(AGuid) ? &Clients : nullptr;
  }
  // The calling side's proxies, as opposed to TControleurUTIEssai::Serveur, which holds the
  // serving side's.
  TListeProxiesServicesInvocables Clients;
};

// The controller and the base's access to it; `Brancher` gives a base the services.
struct TControleurUTIEssai {
  TControleurUTIEssai()
      : Invocateur(New<TInvocateurDirectEssai>(&Serveur)),
        Fournisseur(New<TFournisseurServicesUTIEssai>()),
        ServeursDonnees(New<TServiceServeurDonneesEssai>(&Serveur, &Etat)),
        Utilisateurs(New<TServiceUtilisateurEssai>(&Serveur, &Etat)),
        Groupes(New<TServiceGroupeUtilisateursEssai>(&Serveur, &Etat)),
        Affectations(New<TServiceAffectationUtilisateurEssai>(&Serveur, &Etat)),
        Signalement(New<TServiceSignalementNetBaseDistanteEssai>(&Serveur, &Etat)) {
    // Each line puts a proxy in Clients that calls through Invocateur, which passes the call to
    // Serveur and so to the service object. The returned interface can be dropped, as the list
    // keeps the proxy. A service added to this header needs its own line here, or
    // ListeProxiesDuService answers null for it.
    ProxyDirect<IServiceServeurDonnees>(Fournisseur->Clients, Invocateur);
    ProxyDirect<IServiceUtilisateur>(Fournisseur->Clients, Invocateur);
    ProxyDirect<IServiceGroupeUtilisateurs>(Fournisseur->Clients, Invocateur);
    ProxyDirect<IServiceAffectationUtilisateur>(Fournisseur->Clients, Invocateur);
    ProxyDirect<IServiceSignalementNetBaseDistante>(Fournisseur->Clients, Invocateur);
  }
  void Brancher(TBaseXiUTI* ABase) {
    // A second call moves the creations to the new base, while the journal goes on. The base is
    // not owned and must outlive the calls that create articles.
    Etat.Base = ABase;
    TSetupBaseXi::AffecterFournisseurServices(*ABase, RefPtr<IFournisseurServicesBase>(Fournisseur.get()), 0);
  }
  // The journal entries that begin with the text.
  std::vector<std::string> Appels(const std::string& ADebut) const {
    std::vector<std::string> r;
    // rfind from position 0 can only match at the start, so this tests a prefix without searching
    // the rest of the entry. An empty text matches each entry and returns the whole journal, in
    // its order.
    for (const std::string& s : Etat.Journal)
      if (s.rfind(ADebut, 0) == 0) r.push_back(s);
    return r;
  }

  // Declared first because members are built in this order and destroyed in reverse: the services
  // take the addresses of Etat and Serveur, and Invocateur that of Serveur. For the same reason
  // this object must not be copied or moved while in use, as those addresses would still point to
  // the original.
  TControleurUTIEssaiEtat Etat;
  TListeProxiesServicesInvocables Serveur;
  // Tests can reach its Options and annex-data managers to change how the calls are made; the five
  // client proxies share it, so a change applies to all of them.
  RefPtr<TInvocateurDirectEssai> Invocateur;
  RefPtr<TFournisseurServicesUTIEssai> Fournisseur;
  RefPtr<TServiceServeurDonneesEssai> ServeursDonnees;
  RefPtr<TServiceUtilisateurEssai> Utilisateurs;
  RefPtr<TServiceGroupeUtilisateursEssai> Groupes;
  RefPtr<TServiceAffectationUtilisateurEssai> Affectations;
  RefPtr<TServiceSignalementNetBaseDistanteEssai> Signalement;
};

}  // namespace nvtest
