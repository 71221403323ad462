// What the usage-profiles screen's tests share: a console's user base whose
// controller user-group service runs in this process behind its real proxy
// (each call crosses the remote invocation's frames) and writes the base as
// the controller's commands would; a session whose acting user is, or is not,
// a super-administrator; the messages shown, noted with their titles and
// answered; the screen shown in a form offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/DroitsFonctionnels.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/NotifieurChangementSession.h"
#include "userbase/sessions/Qui.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/profiles/FicheProfilsUtilisateurs.h"

namespace essai_profils {

// ---- The messages

struct MessageProfils {
  // The order matters: both message methods fill this by braces as text, then title.
  String Texte, Titre;
};

// Answers each dialog at once instead of displaying it, so a test never waits for a user. Both
// entry points record the message before returning, so the order of Notes is the order in which
// the messages came up.
class TMessagesProfils : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesProfils() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, t});
    return Reponse;
  }
  // The delay is ignored: a timed message is noted and answered exactly like a plain one.
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({m, t});
    return Reponse;
  }
  int32_t GetNumero() override { return 78; }
  std::vector<MessageProfils> Notes;
  // The one answer given to every message until a test changes it. Set it before the action that
  // raises the question, since the reply is returned within that call.
  int32_t Reponse = kReponseOui;
};

// ---- The acting user

class TQuiProfilsEssai : public TQui {
  NV_CLASSE(TQuiProfilsEssai, TQui);

 public:
  // Keeps the address of the flag, not its value, so the flag must outlive this object.
  explicit TQuiProfilsEssai(const bool* ASuper) : FSuper(ASuper) {}
  uint32_t GetIdentUtilisateur() override { return 7; }
  uint32_t GetNumeroUtilisateur() override { return 0; }
  uint8_t GetGenreIndividu() override { return 0; }
  void ViderCaches() override {}
  String GetLibelle(uint8_t) override { return u"Administrateur"; }
  TypeLoginChiffre GetLogin() override { return TypeLoginChiffre::Create(u"admin"); }
  TypeMotDePasseChiffre GetEmpreinteMotDePasse() override { return TypeMotDePasseChiffre::Create(u""); }
  // Reads the flag at each call: a test that flips it changes the rights of an acting user already
  // created.
  bool EstSuperAdministrateur() override { return *FSuper; }

 private:
  const bool* FSuper;
};

// Passes the address of the test's flag on to each acting user it creates, so they all follow the
// same boolean.
class TInstanciateurQuiProfilsEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurQui> {
 public:
  explicit TInstanciateurQuiProfilsEssai(const bool* ASuper) : TAvecInterfaces(true), FSuper(ASuper) {}
  // Accepts whatever session is proposed, so no argument of the session's creation has to match
  // anything.
  bool Concerne(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t, uint32_t) override { return true; }
  TQui* CreerQui(TypeGenreSession, const GUID&, IContexteCreationSession*, uint8_t, uint32_t) override {
    return NewObject<TQuiProfilsEssai>(FSuper);
  }

 private:
  const bool* FSuper;
};

// ---- The controller's user-group service

class TServiceGroupesEssai : public TAvecInterfaces<TServiceInvocable, IServiceGroupeUtilisateurs> {
 public:
  TServiceGroupesEssai(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase)
      : TAvecInterfaces(AListe), Base(ABase) {}

  // Starts from the base's blank record, so the fields the command does not carry keep their blank
  // values. The new number goes back through ANumeroCree.
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexion, const TypeDroitsGenreClientMetier& ADroits,
             uint32_t& ANumeroCree) override {
    Noter("Creer " + ToUtf8(ANom));
    TypeGroupeUtilisateurs g = Base->Groupes()->ArticleVide();
    g.Nom = ANom;
    g.Autorisations = AAutorisation;
    g.ConnexionAutorisee = AConnexion;
    g.Droits = ADroits;
    ANumeroCree = Base->Groupes()->CreerArticle(g);
  }
  // Creates nothing and leaves no line in Journal; the caller receives the number 0.
  void CreerAvecOrigineCreation(TypeGenreAutorisation, TypeOrigineCreationGroupeUtilisateur, const String&,
                                const TypeConnexionAutoriseeGenreClientMetier&, const TypeDroitsGenreClientMetier&,
                                uint32_t& ANumeroCree) override {
    ANumeroCree = 0;
  }
  // Copies are made in the order of AGroupes, so ADupliques[i] is the copy of AGroupes[i]. A
  // profile named "Accueil" gives "Accueil (copie)" with the same rights and options, but its
  // users' assignments are not copied.
  RefPtr<IResultat> DupliquerTableau(const std::vector<uint32_t>& AGroupes, std::vector<uint32_t>& ADupliques,
                                     TypeOptionOperationTableau) override {
    Noter("DupliquerTableau");
    ADupliques.clear();
    for (uint32_t n : AGroupes) {
      TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(n);
      // The record was read from an existing profile: clearing its number keeps the copy from
      // carrying its source's identity into CreerArticle.
      g.Ident = 0;
      g.Nom = g.Nom + u" (copie)";
      ADupliques.push_back(Base->Groupes()->CreerArticle(g));
    }
    return nullptr;
  }
  // The journal line holds the profile's number, then the kind as its integer value.
  void ModifierAutorisation(uint32_t ANumero, TypeGenreAutorisation AAutorisation) override {
    Noter("ModifierAutorisation " + std::to_string(ANumero) + " " + std::to_string(static_cast<int>(AAutorisation)));
    // Thrown after the note and before the record is read: the journal shows the attempt while the
    // base stays unchanged, which lets a test check how the screen handles a refusal.
    if (ANumero == Refuse) throw Exception(u"Droits insuffisants pour modifier ce profil.");
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    g.Autorisations = AAutorisation;
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
  // Like the other changes, reads the whole record, alters one part and writes it all back, so the
  // remaining fields survive.
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    Noter("ModifierNom " + std::to_string(ANumero) + " " + ToUtf8(ANom));
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    g.Nom = ANom;
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
  void ModifierDroits(uint32_t ANumero, TypeGenreClientMetier AGenre, const TBytes& ADroits) override {
    Noter("ModifierDroits " + std::to_string(ANumero));
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    // Replaces the rights of this kind of client alone; those of the other kinds stay as they were
    // read.
    g.Droits[AGenre] = ADroits;
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
  // Unlike ModifierDroits, replaces the rights of all kinds of client in one go.
  void ModifierDroitsTousGenresClientMetier(uint32_t ANumero, const TypeDroitsGenreClientMetier& ADroits) override {
    Noter("ModifierDroitsTousGenresClientMetier " + std::to_string(ANumero));
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    g.Droits = ADroits;
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
  // Has no effect on the base and no trace in Journal.
  void ModifierConnexionAutorisee(uint32_t, TypeGenreClientMetier, bool) override {}
  // For profile 3, active, with a delay of 15, the journal line ends in "3 1 15".
  void ModifierOptionsDeconnexionAutomatique(uint32_t ANumero, bool AActive, int32_t ADelai) override {
    Noter("ModifierOptionsDeconnexionAutomatique " + std::to_string(ANumero) + " " + (AActive ? "1 " : "0 ") +
          std::to_string(ADelai));
    TypeGroupeUtilisateurs g = Base->Groupes()->GetArticle(ANumero);
    g.DeconnexionAuto = AActive;
    // The command carries a signed delay and the record an unsigned one, hence the cast. The
    // journal keeps the signed value.
    g.DelaiDeconnexion = static_cast<uint32_t>(ADelai);
    Base->Groupes()->ModifierArticle(ANumero, g);
  }
  // Goes through the list version, so deleting profile 4 alone is journalled as "SupprimerTableau
  // 4".
  void Supprimer(uint32_t ANumero) override { SupprimerTableau({ANumero}, OOT_AnnulerSiErreur); }
  // Notes one line for the whole list, numbers in the order received: profiles 2 and 5 give
  // "SupprimerTableau 2 5". The option is not looked at.
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& AGroupes, TypeOptionOperationTableau) override {
    std::string s = "SupprimerTableau";
    for (uint32_t n : AGroupes) s += " " + std::to_string(n);
    Noter(s);
    // A profile goes with its users' assignments.
    for (uint32_t n : AGroupes) {
      // The numbers are gathered before anything is deleted, so the deletion does not disturb the
      // search.
      const std::vector<uint32_t> affectations = Base->Affectations()->NumerosAffectationsDuGroupe(n);
      if (!affectations.empty()) Base->Affectations()->SupprimerArticles(affectations);
    }
    // Comes after the assignments, so that none of them is left pointing to a profile already
    // gone.
    Base->Groupes()->SupprimerArticles(AGroupes);
    return nullptr;
  }

  // Borrowed: EcranProfilsEssai creates the base and frees it.
  TBaseXiUTI* Base;
  // One line per noted command, in the order of arrival. Records written straight into the base do
  // not appear here.
  std::vector<std::string> Journal;
  // The profile whose changes of kind the controller refuses (0: none).
  uint32_t Refuse = 0;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceGroupeUtilisateurs>(this); }

 private:
  void Noter(const std::string& ATexte) { Journal.push_back(ATexte); }
};

// Tells the base which list of proxies serves a given service.
class TFournisseurServicesProfilsEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
 public:
  TFournisseurServicesProfilsEssai() : TAvecInterfaces(true) {}
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID& AGuid, int64_t) override {
    // A service without a proxy in Clients gets null; the second argument plays no part in the
    // choice.
    return Clients.ProxyRecense(AGuid) ? &Clients : nullptr;
  }
  TListeProxiesServicesInvocables Clients;
};

// Gives the screen and the rights management access to the test's base, without owning it.
class TGestionBaseProfilsEssai : public TAvecInterfaces<TObjetInterfacable, IGestionBaseUtilisateurs> {
 public:
  explicit TGestionBaseProfilsEssai(TBaseXiUTI* ABase) : TAvecInterfaces(true), Base(ABase) {}
  RefPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TBaseXiUTI* GetBase() override { return Base; }
  bool EstCreeeSansEvenement() override { return false; }
  bool GetOption() override { return false; }
  TBaseXiUTI* Base;
};

// ---- The whole

struct EcranProfilsEssai {
  // Declared first, so it is built before the other members and destroyed after them.
  essai_listparts::RessourcesProgrammeEssai ressources;
  // Its address goes to the acting user, so it can be changed at any time, even after the session
  // is created.
  bool super = false;
  RefPtr<IGestionSessionCourante> courante = CreerGestionSessionCourante();
  RefPtr<TGestionSessionsUtilisateurs> sessions;
  RefPtr<ISessionUtilisateur> session;
  // A bare pointer, released by hand in the destructor.
  TBaseXiUTI* base = nullptr;
  // The controller's side: it holds the real service, whereas fournisseur->Clients holds the
  // proxies. Declared before invocateur and groupes, which use its address, so it is destroyed
  // after them.
  TListeProxiesServicesInvocables serveur;
  RefPtr<nvtest::TInvocateurDirectEssai> invocateur = New<nvtest::TInvocateurDirectEssai>(&serveur);
  RefPtr<TFournisseurServicesProfilsEssai> fournisseur = New<TFournisseurServicesProfilsEssai>();
  RefPtr<TServiceGroupesEssai> groupes;
  RefPtr<TGestionBaseProfilsEssai> acces;
  RefPtr<TGestionDroitsFonctionnelsAdmin> droits;
  RefPtr<TMessagesProfils> messages = New<TMessagesProfils>();
  // Built from messages, which must therefore be declared above it.
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(messages.get());
  // Stays null when a test never calls Ouvrir; the destructor's delete then does nothing.
  forms::TForm* hote = nullptr;
  TFicheProfilsUtilisateurs* fiche = nullptr;

  EcranProfilsEssai() {
    InitialiserGrid();
    RecenserUserbase();
    sessions = New<TGestionSessionsUtilisateurs>(
        New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2026, 0, 1, 4}),
                                     win64, FRANCE, sedAucune),
        courante, New<TNotifieurChangementSession>(), nullptr);
    // Must precede CreerSessionApplicative, so that the session can find its acting user through
    // this factory.
    sessions->AjouterInstanciateurQui(New<TInstanciateurQuiProfilsEssai>(&super));
    base = NewObject<TBaseXiUTI>(0, RefPtr<IAccesseurLectureSessionCourante>(courante.get()), nullptr,
                                 kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    session = sessions->CreerSessionApplicative();
    groupes = New<TServiceGroupesEssai>(&serveur, base);
    // Links the two sides: a call on the proxy in Clients goes through invocateur to the service
    // registered in serveur.
    nvtest::ProxyDirect<IServiceGroupeUtilisateurs>(fournisseur->Clients, invocateur);
    TSetupBaseXi::AffecterFournisseurServices(*base, RefPtr<IFournisseurServicesBase>(fournisseur.get()), 0);
    acces = New<TGestionBaseProfilsEssai>(base);
    droits = New<TGestionDroitsFonctionnelsAdmin>(RefPtr<IGestionBaseUtilisateurs>(acces.get()));
    // Makes the message stack available program-wide, so messages raised anywhere reach
    // TMessagesProfils. The destructor must withdraw it, as the dictionary outlives this object.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  // The order counts: the form goes first because its screen still uses the base and the messages,
  // then the stack is withdrawn, the base freed and the grid closed down. The reference-counted
  // members are released after this body.
  ~EcranProfilsEssai() {
    delete hote;
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    base->Free();
    FinaliserGrid();
  }
  // A copy would free the same base and form twice.
  EcranProfilsEssai(const EcranProfilsEssai&) = delete;
  EcranProfilsEssai& operator=(const EcranProfilsEssai&) = delete;

  // A profile the controller held before the screen opened.
  uint32_t Profil(const String& ANom, TypeGenreAutorisation AGenre, uint32_t ADelai = kDelaiDeconnexionParDefaut,
                  bool AAuto = false) {
    // Written directly into the base, without passing through the service, so the journal stays
    // empty until the screen acts.
    TypeGroupeUtilisateurs g = base->Groupes()->ArticleVide();
    g.Nom = ANom;
    g.Autorisations = AGenre;
    g.DelaiDeconnexion = ADelai;
    g.DeconnexionAuto = AAuto;
    // The profile starts with the default rights of its kind, set for this one kind of client.
    g.Droits[GCM_Ostra] = EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(AGenre).Octets);
    return base->Groupes()->CreerArticle(g);
  }
  // A user of the profile on a planning.
  void Affecter(uint32_t AProfil) {
    // An assignment links three records, so the data server and the user are created first to
    // obtain their numbers. Names derive from the profile: number 3 gives "Planning 3" and the
    // login "u3".
    TypeServeurDonnees s = base->ServeursDonnees()->ArticleVide();
    s.GUID = GUIDToString(NewGUID());
    s.NomSysteme = u"Planning " + IntToStr(AProfil);
    const uint32_t serveurDonnees = base->ServeursDonnees()->CreerArticle(s);
    TypeUtilisateur u = base->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(u"u" + IntToStr(AProfil));
    u.Nom = u"Utilisateur";
    const uint32_t utilisateur = base->Utilisateurs()->CreerArticle(u);
    TypeAffectationUtilisateur a = base->Affectations()->ArticleVide();
    a.NumeroServeurDonnees = serveurDonnees;
    a.NumeroGroupeUtilisateurs = AProfil;
    a.NumeroUtilisateur = utilisateur;
    base->Affectations()->CreerArticle(a);
  }
  // Reads the stored record, not what the screen displays, so it shows whether a change really
  // reached the base.
  TypeGroupeUtilisateurs Lire(uint32_t AProfil) const { return base->Groupes()->GetArticle(AProfil); }

  // The screen in a form, offscreen.
  void Ouvrir(int ALargeur = 900, int AHauteur = 520) {
    // Call it once per object: hote keeps a single form for the destructor to delete. Profiles
    // meant to be there at opening must be created before.
    hote = new forms::TForm(nullptr);
    // Keeps the position given by SetBounds instead of letting the form be placed automatically.
    hote->SetPosition(forms::poDesigned);
    hote->SetBounds(40, 40, ALargeur, AHauteur);
    fiche = new TFicheProfilsUtilisateurs(hote, RefPtr<IGestionBaseUtilisateurs>(acces.get()),
                                          RefPtr<IGestionDroitsFonctionnelsAdmin>(droits.get()),
                                          New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                                       TypeVersion::Create({2026, 0, 1, 4}), win64,
                                                                       FRANCE, sedAucune));
    fiche->SetParent(hote);
    fiche->SetAlign(forms::alClient);
    hote->Show();
    // Lets pending events run, so that the grid is laid out before a test measures or clicks its
    // cells.
    essai_forms::Pomper();
  }

  // Valid only after Ouvrir, since fiche is null until then.
  TNorvaneListe* Grille() const { return fiche->ListeProfilsUtilisateurs->Liste(); }
  // The creation row is the last of the fixed rows: with two fixed rows, numbered 0 and 1, it is
  // row 1, just above the first profile.
  int LigneCreation() const { return Grille()->FixedRows() - 1; }

  // Clicks a cell of the profiles grid (Ctrl for the ones after the first, when asked).
  void Cliquer(int ACol, int ARow, bool ACtrl = false, bool ADouble = false) {
    TNorvaneListe* g = Grille();
    const forms::TRect r = g->CellRect(ACol, ARow, true);
    // An empty rectangle means the cell is not visible, so there is nothing to click. A failed
    // ASSERT leaves this method only, not the calling test, and requires a void return type.
    ASSERT_GT(r.Right, r.Left);
    // A double click takes no modifier: ACtrl is ignored on this path.
    if (ADouble) {
      essai_forms::DoubleCliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      return;
    }
    QWindow* w = forms::qt::WindowOf(g);
    ASSERT_NE(w, nullptr);
    // The cell's centre is in the grid's coordinates, while QTest wants the window's, and the grid
    // may not start at the window's corner. Passing through screen coordinates converts one to the
    // other. A cell from 100 to 180 is clicked at 140.
    const forms::TPoint ecran = g->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    QTest::mouseClick(w, Qt::LeftButton, ACtrl ? Qt::ControlModifier : Qt::NoModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    essai_forms::Pomper();
  }
  // Selects profiles by clicks on their rows, the first alone, the others with Ctrl.
  void Selectionner(const std::vector<uint32_t>& AProfils) {
    // The first click, without Ctrl, replaces any earlier selection; the next ones add to it.
    bool premier = true;
    for (uint32_t p : AProfils) {
      const int32_t ligne = fiche->LigneDeProfil(p);
      // A negative row means the profile is not in the grid; the selection then stops at that
      // profile.
      ASSERT_GE(ligne, 0);
      Cliquer(0, ligne, !premier);
      premier = false;
    }
  }
  // Texts alone, in order of appearance; the titles remain in messages->Notes.
  std::vector<String> Messages() const {
    std::vector<String> r;
    for (const MessageProfils& m : messages->Notes) r.push_back(m.Texte);
    return r;
  }
};

}  // namespace essai_profils
