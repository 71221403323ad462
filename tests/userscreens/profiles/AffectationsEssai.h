// What the assignment screens' tests share: a real console user base whose
// session's acting user is a user of the base (with the server-management
// right the session fillers give), and the controller's assignment, model
// and data-server services in this process, reached through their real
// proxies and frames. The controller changes the console's base as its
// modification commands would; it refuses what a test tells it to, the way
// the controller does (a failed row in a table result, or an exception).
// The messages shown are noted ("texte|titre"), every question answered Yes.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <set>
#include <string>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/InitialisationDatabase.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/DroitGestionServeur.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/SessionUtilisateur.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace essai_affectations {

// Gives the screens the fixture's base through the interface they ask for. It keeps a plain
// pointer: BaseAffectationsEssai creates the base and frees it, so nothing may call GetBase() once
// the fixture is gone.
class TGestionBaseAffectationsEssai : public TAvecInterfaces<TObjetInterfacable, IGestionBaseUtilisateurs> {
 public:
  explicit TGestionBaseAffectationsEssai(TBaseXiUTI* ABase) : TAvecInterfaces(true), Base(ABase) {}
  // No application information comes from here; a test that needs some, such as the help button's,
  // passes it to the page's constructor through Montrer.
  RefPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TBaseXiUTI* GetBase() override { return Base; }
  bool EstCreeeSansEvenement() override { return false; }
  bool GetOption() override { return false; }
  TBaseXiUTI* Base;
};

// What the controller was asked and what it refuses.
struct TEtatControleurAffectations {
  // Set by the fixture's constructor as soon as the base exists. The services dereference it
  // without a test, so none may be called before that.
  TBaseXiUTI* Base = nullptr;
  // The calls in the order they came, one entry each. The services write the entry before asking
  // Verifier, so a refused call is in it too.
  std::vector<std::string> Journal;
  // The users whose assignment it fails to delete.
  std::set<uint32_t> RetraitsRefuses;
  // Every call raises (the acting user lacks the right).
  bool ToutRefuser = false;
  void Noter(const std::string& ATexte) { Journal.push_back(ATexte); }
  // Comes after Noter and before the first change to the tables, so that a refusal leaves its
  // trace in the journal and the base as it was.
  void Verifier() {
    if (ToutRefuser) throw Exception(u"Droits insuffisants");
  }
  // Keeps one assignment per user and data server. If user 7 is in group 2 on server 1,
  // Affecter(1, 7, 3) rewrites that same row with group 3 and its number stays; a second row would
  // make GroupeDe ambiguous.
  void Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    TXiAffectationUtilisateur* t = Base->Affectations();
    // A number of 0 means that no assignment exists for this pair, and the code goes on to create
    // one.
    if (const uint32_t n = t->NumeroAffectation(AServeur, AUtilisateur)) {
      TypeAffectationUtilisateur a = t->GetArticle(n);
      a.NumeroGroupeUtilisateurs = AGroupe;
      t->ModifierArticle(n, &a);
      return;
    }
    TypeAffectationUtilisateur a = t->ArticleVide();
    a.NumeroServeurDonnees = AServeur;
    a.NumeroUtilisateur = AUtilisateur;
    a.NumeroGroupeUtilisateurs = AGroupe;
    t->CreerArticle(a);
  }
};

// Joins numbers for the journal: {4,7,3} gives "4,7,3" and an empty list gives an empty text. The
// comma goes before each number but the first, so none trails.
inline std::string Nombres(const std::vector<uint32_t>& ANombres) {
  std::string s;
  for (uint32_t n : ANombres) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

// The controller's side of the assignment service. It works on the state shared with the two other
// services, so an assignment made here is seen when a model is copied or applied.
class TServiceAffectationsEssai : public TAvecInterfaces<TServiceInvocable, IServiceAffectationUtilisateur> {
 public:
  TServiceAffectationsEssai(TListeProxiesServicesInvocables* AListe, TEtatControleurAffectations* AEtat)
      : TAvecInterfaces(AListe), FEtat(AEtat) {}
  // Takes the table road with a single number, so the journal reads "SupprimerTableau:5" for row 5
  // and no entry of another form exists for it.
  void Supprimer(uint32_t N) override { SupprimerTableau({N}, OOT_AnnulerSiErreur); }
  // Treats the rows one at a time whatever the option says: a failed row is counted and the next
  // ones still go. With five rows and two refused users, three are deleted and the result carries
  // two errors. ToutRefuser raises before the first row instead.
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    FEtat->Noter("SupprimerTableau:" + Nombres(ANumeros));
    FEtat->Verifier();
    RefPtr<TResultatOperationTableau> resultat = New<TResultatOperationTableau>();
    // The failed rows travel as a count: this process's frames know no table to name them by.
    resultat->SetToleranceArticlesInexistants(true);
    for (uint32_t n : ANumeros) {
      TXiAffectationUtilisateur* t = FEtat->Base->Affectations();
      // Existence is tested first because the second half reads the row. RetraitsRefuses holds
      // user numbers while the call gives assignment numbers, hence the lookup of the row's user.
      if (!t->Existe(n) || FEtat->RetraitsRefuses.count(t->GetArticle(n).NumeroUtilisateur)) {
        resultat->AjouterErreur(n);
        continue;
      }
      t->SupprimerArticles(std::vector<uint32_t>{n});
      resultat->AjouterSucces(std::vector<uint32_t>{n});
    }
    // The object is passed on as IResultat by way of its table-result interface, the view under
    // which the errors and successes were gathered.
    return RefPtr<IResultat>(static_cast<IResultatOperationTableau*>(resultat.get()));
  }
  // When Verifier raises, ANumero is left as the caller set it.
  void AffecterUtilisateurAuGroupe(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe,
                                   uint32_t& ANumero) override {
    FEtat->Noter("Affecter:" + Nombres({AServeur, AUtilisateur, AGroupe}));
    FEtat->Verifier();
    FEtat->Affecter(AServeur, AUtilisateur, AGroupe);
    // Affecter returns nothing, so the number is looked up afterwards. For a user who merely
    // changed group it is the number the row already had.
    ANumero = FEtat->Base->Affectations()->NumeroAffectation(AServeur, AUtilisateur);
  }
  // The entry gives the users, then ">" and the group: "AffecterTableau:12,15>3". The data server
  // is not written in it, so a test checks the server through GroupeDe.
  void AffecterTableauUtilisateursAuGroupe(uint32_t AServeur, const std::vector<uint32_t>& AUtilisateurs,
                                           uint32_t AGroupe) override {
    FEtat->Noter("AffecterTableau:" + Nombres(AUtilisateurs) + ">" + std::to_string(AGroupe));
    FEtat->Verifier();
    for (uint32_t u : AUtilisateurs) FEtat->Affecter(AServeur, u, AGroupe);
  }
  void RetirerUtilisateurDuGroupe(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) override {
    RetirerTableauUtilisateursDuGroupe(AServeur, {AUtilisateur}, AGroupe);
  }
  // The row is found by server and user, which is enough since Affecter keeps one row for that
  // pair. A user without a row there is passed over without an error. The entry uses "<" where an
  // assignment uses ">".
  void RetirerTableauUtilisateursDuGroupe(uint32_t AServeur, const std::vector<uint32_t>& AUtilisateurs,
                                          uint32_t AGroupe) override {
    FEtat->Noter("RetirerTableau:" + Nombres(AUtilisateurs) + "<" + std::to_string(AGroupe));
    FEtat->Verifier();
    TXiAffectationUtilisateur* t = FEtat->Base->Affectations();
    for (uint32_t u : AUtilisateurs)
      if (const uint32_t n = t->NumeroAffectation(AServeur, u)) t->SupprimerArticles(std::vector<uint32_t>{n});
  }

 protected:
  // Declares the proxy on the service's side; the fixture's constructor makes the matching client
  // one with ProxyDirect. A call needs both to get from the page to this object.
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceAffectationUtilisateur>(this); }

 private:
  // Not owned: it belongs to the fixture and is shared by the three services.
  TEtatControleurAffectations* FEtat;
};

// The controller's side of the model service. A model is a row in one table plus its copied
// assignments in another, and the methods here keep the two in step.
class TServiceModelesEssai : public TAvecInterfaces<TServiceInvocable, IServiceModeleServeurDonnees> {
 public:
  TServiceModelesEssai(TListeProxiesServicesInvocables* AListe, TEtatControleurAffectations* AEtat)
      : TAvecInterfaces(AListe), FEtat(AEtat) {}
  // Neither noted nor subject to ToutRefuser, so a test can prepare models with it and still
  // compare the whole journal afterwards.
  void Creer(const String& ANom, uint32_t& ANumero) override { ANumero = CreerModele(ANom); }
  void CreerDepuisServeurDonnees(uint32_t AServeur, uint32_t& ANumero) override {
    CreerDepuisServeurDonneesEtNom(AServeur, FEtat->Base->ServeursDonnees()->GetArticle(AServeur).NomSysteme, ANumero);
  }
  // The model is created first because the copied rows need its number. If the name is taken,
  // CreerModele raises before any row is copied, so no half-filled model remains.
  void CreerDepuisServeurDonneesEtNom(uint32_t AServeur, const String& ANom, uint32_t& ANumero) override {
    FEtat->Noter("CreerModele:" + std::to_string(AServeur) + ":" + ToUtf8(ANom));
    FEtat->Verifier();
    ANumero = CreerModele(ANom);
    TBaseXiUTI* base = FEtat->Base;
    // Copies group and user from each assignment of this server and skips the other servers' rows.
    // The new rows go to the models' table, so the table being walked does not change.
    for (uint32_t n : base->Affectations()->GetNumeros()) {
      const TypeAffectationUtilisateur a = base->Affectations()->GetArticle(n);
      if (a.NumeroServeurDonnees != AServeur) continue;
      TypeModeleAffectationUtilisateur m = base->ModelesAffectations()->ArticleVide();
      m.NumeroModeleServeurDonnees = ANumero;
      m.NumeroGroupeUtilisateurs = a.NumeroGroupeUtilisateurs;
      m.NumeroUtilisateur = a.NumeroUtilisateur;
      base->ModelesAffectations()->CreerArticle(m);
    }
  }
  void Supprimer(uint32_t AModele) override {
    FEtat->Noter("SupprimerModele:" + std::to_string(AModele));
    FEtat->Verifier();
    TBaseXiUTI* base = FEtat->Base;
    if (!base->ModelesServeursDonnees()->Existe(AModele)) throw Exception(u"Modèle inexistant");
    // The model's assignments go before the model itself, so that no row is left naming a model
    // that is gone. Existence was checked above, before anything was deleted.
    base->ModelesAffectations()->SupprimerArticles(base->ModelesAffectations()->ListerAffectationsModele(AModele));
    base->ModelesServeursDonnees()->SupprimerArticles(std::vector<uint32_t>{AModele});
  }

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceModeleServeurDonnees>(this); }

 private:
  // Returns the number of the new row. A name already taken raises before the creation, so the
  // number of models does not change.
  uint32_t CreerModele(const String& ANom) {
    TXiModeleServeurDonnees* t = FEtat->Base->ModelesServeursDonnees();
    // The controller keeps model names unique.
    for (uint32_t n : t->GetNumeros())
      if (SameText(t->GetArticle(n).NomModeleServeurDonnees, ANom)) throw Exception(u"Nom déjà utilisé");
    TypeModeleServeurDonnees m = t->ArticleVide();
    m.NomModeleServeurDonnees = ANom;
    return t->CreerArticle(m);
  }
  TEtatControleurAffectations* FEtat;
};

// The data-server service: applying a model replaces the server's assignments.
class TServiceServeursAffectationsEssai : public nvtest::TServiceServeurDonneesEssai {
 public:
  // Takes two states over the same base: AEtatBase for the inherited methods, AEtat for the
  // journal and the refusals of the method redefined here.
  TServiceServeursAffectationsEssai(TListeProxiesServicesInvocables* AListe, nvtest::TControleurUTIEssaiEtat* AEtatBase,
                               TEtatControleurAffectations* AEtat)
      : TServiceServeurDonneesEssai(AListe, AEtatBase), FEtat(AEtat) {}
  // Server and model are both checked before the old assignments are deleted; in the other order,
  // an unknown model would leave the server with none.
  void AppliquerUnModele(uint32_t AServeur, uint32_t AModele) override {
    FEtat->Noter("AppliquerUnModele:" + std::to_string(AServeur) + ":" + std::to_string(AModele));
    FEtat->Verifier();
    TBaseXiUTI* base = FEtat->Base;
    if (!base->ServeursDonnees()->Existe(AServeur) || !base->ModelesServeursDonnees()->Existe(AModele))
      throw Exception(u"Planning ou modèle inexistant");
    // The numbers are gathered first and deleted in one go, so the table does not change while it
    // is being walked.
    std::vector<uint32_t> anciennes;
    for (uint32_t n : base->Affectations()->GetNumeros())
      if (base->Affectations()->GetArticle(n).NumeroServeurDonnees == AServeur) anciennes.push_back(n);
    base->Affectations()->SupprimerArticles(anciennes);
    for (uint32_t n : base->ModelesAffectations()->ListerAffectationsModele(AModele)) {
      const TypeModeleAffectationUtilisateur m = base->ModelesAffectations()->GetArticle(n);
      // Going through Affecter keeps one row per user here as well: if a model named a user twice,
      // the later row's group would stand.
      FEtat->Affecter(AServeur, m.NumeroUtilisateur, m.NumeroGroupeUtilisateurs);
    }
  }

 private:
  TEtatControleurAffectations* FEtat;
};

// The base, its session and the controller.
class BaseAffectationsEssai {
 public:
  // Builds from the bottom up: registrations and grid, the session holder that the base's
  // constructor takes, the base and its secret, then the services and the way to reach them. The
  // acting user is not set here; a test calls Agir once its users exist.
  BaseAffectationsEssai() {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserExceptionsInterlocuteur();
    RecenserUserbase();
    InitialiserGrid();
    Courante = CreerGestionSessionCourante();
    Base = NewObject<TBaseXiUTI>(0, RefPtr<IAccesseurLectureSessionCourante>(Courante.get()), nullptr,
                                 kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<nvtest::TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Gestion = New<TGestionBaseAffectationsEssai>(Base);
    // Both states point to the same base as the page, so what a service changes is what the page
    // reads at its next refresh.
    Etat.Base = Base;
    EtatBase.Base = Base;

    // A call goes from the base's service provider to the client proxy kept in Clients, then
    // through this invoker to the service registered in Serveur, which changes the base through
    // the shared state.
    Invocateur = New<nvtest::TInvocateurDirectEssai>(&Serveur);
    Fournisseur = New<nvtest::TFournisseurServicesUTIEssai>();
    Affectations = New<TServiceAffectationsEssai>(&Serveur, &Etat);
    Modeles = New<TServiceModelesEssai>(&Serveur, &Etat);
    Serveurs = New<TServiceServeursAffectationsEssai>(&Serveur, &EtatBase, &Etat);
    nvtest::ProxyDirect<IServiceAffectationUtilisateur>(Fournisseur->Clients, Invocateur);
    nvtest::ProxyDirect<IServiceModeleServeurDonnees>(Fournisseur->Clients, Invocateur);
    nvtest::ProxyDirect<IServiceServeurDonnees>(Fournisseur->Clients, Invocateur);
    // Done last, once the client proxies are in place, since this is what makes them reachable
    // from the base.
    TSetupBaseXi::AffecterFournisseurServices(*Base, RefPtr<IFournisseurServicesBase>(Fournisseur.get()), 0);
  }
  // The session is withdrawn while the base still exists, because it was built on a user of that
  // base. The base is then freed by hand, as a plain pointer holds it, and the grid is closed
  // last.
  ~BaseAffectationsEssai() {
    Courante->SetSessionCourante(nullptr);
    Base->Free();
    FinaliserGrid();
  }
  // A copy would free the same base twice, and its services would still point to the first
  // object's states.
  BaseAffectationsEssai(const BaseAffectationsEssai&) = delete;
  BaseAffectationsEssai& operator=(const BaseAffectationsEssai&) = delete;

  // ---- What the base held before
  uint32_t Groupe(const String& ANom, TypeGenreAutorisation AAutorisation = GA_Modif) {
    return nvtest::CreerGroupe(Base->Groupes(), ANom, AAutorisation);
  }
  // By default the user has the ordinary function alone; a test passes FU_AdminBasePotentiel or
  // FU_SuperAdministrateur for one who may do more.
  uint32_t Utilisateur(const String& ALogin, const String& ANom, TypeFonctionsUtilisateur AFonctions = {FU_UtilisateurBase}) {
    TypeUtilisateur u = nvtest::NouvelUtilisateur(Base->Utilisateurs(), ALogin, ANom);
    u.FonctionsUtilisateur = AFonctions;
    return Base->Utilisateurs()->CreerArticle(u);
  }
  uint32_t Planning(const String& ANom) { return nvtest::CreerServeurDonnees(Base->ServeursDonnees(), ANom); }
  // Writes straight to the base: no journal entry and no refusal, so it can prepare a state or
  // change one behind an open page.
  void Affecter(uint32_t AServeur, uint32_t AUtilisateur, uint32_t AGroupe) {
    Etat.Affecter(AServeur, AUtilisateur, AGroupe);
  }
  // Returns 0 for a user with no assignment on that server, which is how the tests check a
  // removal.
  uint32_t GroupeDe(uint32_t AServeur, uint32_t AUtilisateur) {
    const uint32_t n = Base->Affectations()->NumeroAffectation(AServeur, AUtilisateur);
    return n ? Base->Affectations()->GetArticle(n).NumeroGroupeUtilisateurs : 0;
  }
  // The session of that user, with the server-management right.
  void Agir(uint32_t AUtilisateur) {
    // The user must already be in the base, since the identity is read from the user's row.
    // Calling Agir again replaces the session, even while a page is open.
    Qui = new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()), Base->Utilisateurs()->GetArticle(AUtilisateur).Ident);
    RefPtr<ISessionUtilisateur> session =
        New<TSessionUtilisateur>(gsClientExecutable, NewGUID(), std::vector<RefPtr<IInterface>>{}, GUID{}, Qui,
                                 TypeInfosConnexionSession{}, TypeRemplisseursSession{});
    Droit = New<TDroitGestionServeurAdministratifTS>(RefPtr<IGestionBaseUtilisateurs>(Gestion.get()), Qui);
    // Any acting user gets this extension, an ordinary one too. What that user may administer is
    // still judged: the test acting as alice finds PeutAdministrer false.
    session->AjouterExtension(IDroitGestionServeur::IID, static_cast<IDroitGestionServeur*>(Droit.get()));
    Courante->SetSessionCourante(session);
  }
  std::vector<std::string> Messages() const { return Textes->Textes(); }

  RefPtr<IGestionSessionCourante> Courante;
  TBaseXiUTI* Base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<TGestionBaseAffectationsEssai> Gestion;
  TEtatControleurAffectations Etat;
  nvtest::TControleurUTIEssaiEtat EtatBase;
  TListeProxiesServicesInvocables Serveur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<nvtest::TFournisseurServicesUTIEssai> Fournisseur;
  RefPtr<TServiceAffectationsEssai> Affectations;
  RefPtr<TServiceModelesEssai> Modeles;
  RefPtr<TServiceServeursAffectationsEssai> Serveurs;
  TQuiUTI* Qui = nullptr;
  RefPtr<TDroitGestionServeurAdministratifTS> Droit;
  std::unique_ptr<nvtest::TMessagesUTIPublies> Textes = std::make_unique<nvtest::TMessagesUTIPublies>();
};

// Clicks these rows of the list (content rows) in that column, Ctrl held from the second one.
inline void CliquerLignes(TListeSelec* AListe, const std::vector<int32_t>& ALignes, int32_t AColonne = 1) {
  TNorvaneListe* grille = AListe->Grille();
  QWindow* w = forms::qt::WindowOf(grille);
  // A failed assertion leaves this helper and not the test that called it, which goes on with
  // nothing clicked.
  ASSERT_NE(w, nullptr);
  bool premier = true;
  for (int32_t ligne : ALignes) {
    // Content ranks and columns are converted to the grid's own before the cell is asked for. The
    // rectangle is read again for each row, after the previous click has been handled.
    const forms::TRect r = grille->CellRect(AListe->ColonneContenuVersColonneListe(AColonne),
                                            AListe->LigneContenuVersLigneListe(ligne), true);
    // The middle of the cell, a cell from 10 to 110 giving 60, is taken from the grid to the
    // screen and then to the window, because the mouse event is sent to the native window.
    const forms::TPoint ecran = grille->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    // The plain first click starts a new selection and the Ctrl clicks add to it. An empty list of
    // rows clicks nothing and leaves the selection alone.
    QTest::mouseClick(w, Qt::LeftButton, premier ? Qt::NoModifier : Qt::ControlModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    essai_forms::Pomper();
    premier = false;
  }
}

}  // namespace essai_affectations
