// What the suites of the users list share: a real user base held by the
// console's user-base manager (its base reads the current session of a real
// session manager, whose administrative filler publishes the rights), the
// families, rubriques and users the tests place in it, and family settings
// kept in memory that note what the list stores.
// Header-only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/userbase/FichierUTIEssai.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTI.h"
#include "userbase/rights/RemplisseurSessionAdministratifASUTITS.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/I_GestionParamsAffListeUtilisateurs.h"

namespace essai_utilisateurs {

// The family settings of the list, in memory; every write noted ("cumul=0", "avec=0"...).
class TParametresEssai : public TAvecInterfaces<TObjetInterfacable, IGestionParamsAffListeUtilisateurs> {
 public:
  // The base class is told true here, as the other interfaced classes of this library do by
  // default. The values start at zero and false, and the journal starts empty.
  TParametresEssai() : TAvecInterfaces(true) {}
  uint32_t GetFamilleCumul() override { return Cumul; }
  // Setters note each call, even when the value stays the same: SetFamilleCumul(0) twice leaves
  // "cumul=0" twice. A test can therefore count the writes as well as check their order across the
  // three settings.
  void SetFamilleCumul(uint32_t ANumero) override {
    Cumul = ANumero;
    Journal.push_back("cumul=" + std::to_string(ANumero));
  }
  uint32_t GetFamilleCourante() override { return Courante; }
  void SetFamilleCourante(uint32_t ANumero) override {
    Courante = ANumero;
    Journal.push_back("courante=" + std::to_string(ANumero));
  }
  bool GetAvecCumul() override { return AvecCumul; }
  void SetAvecCumul(bool AValeur) override {
    AvecCumul = AValeur;
    Journal.push_back(std::string("avec=") + (AValeur ? "1" : "0"));
  }
  // Public so that a test can preset a value directly, without adding a journal entry that it
  // would then have to skip.
  uint32_t Cumul = 0;
  uint32_t Courante = 0;
  bool AvecCumul = false;
  // Oldest call first. Nothing here empties it, so a test that checks one step clears it
  // beforehand.
  std::vector<std::string> Journal;
};

// The console's user-base manager with one base created, and the sessions
// of its users.
struct BaseUtilisateursEssai {
  // Courante and Pair exist before the body runs, because the managers built below receive them.
  // The order in the body matters too: registrations, then managers, then the base, then its
  // secret.
  BaseUtilisateursEssai()
      : Invocateurs(geiAbandonner),
        Courante(CreerGestionSessionCourante()),
        Pair(New<TInterlocuteur>(1, nullptr, nullptr, false)) {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    // The instantiator receives the same Courante that Connecter changes later, so the base
    // follows a change of user without being rebuilt. Invocateurs is passed by address and has to
    // outlive this manager.
    Gestion = New<TGestionBaseUtilisateurs>(
        nvtest::InformationApplicationUTI(),
        New<TInstanciateurBaseUTITSClient>(nullptr, nullptr, nullptr,
                                           RefPtr<IAccesseurLectureSessionCourante>(Courante.get()), nullptr,
                                           nvtest::EchangeUTI(), kGenreBaseUTIConsole,
                                           nvtest::InformationApplicationUTI(), kOptionsBaseUTIConsole, nullptr, 1024),
        &Invocateurs);
    Sessions = New<TGestionSessionsUtilisateurs>(nvtest::InformationServeurEssai(), Courante,
                                                 New<TNotifieurChangementSession>(), nullptr);
    // Both take the user-base manager and are added before any session is opened. A session
    // created earlier would not have gone through the filler and would lack its rights.
    Sessions->AjouterInstanciateurQui(New<TInstanciateurQuiAdministratifASUTI>(Gestion));
    Sessions->AjouterRemplisseurSession(New<TRemplisseurSessionAdministratifASUTITS>(Gestion));
    Gestion->CreerBase();
    // A real secret: enciphered fields are really enciphered.
    Gestion->GetNetBase()->SetGestionSecret(
        TGestionSecretChiffrementSymetrique::CreateNouveau(nvtest::EchangeUTI().get(), SCC_CertificatConfigure).get());
  }
  // The order is deliberate. Left to the members' own destruction, Courante would go after Gestion
  // and still hold a session once the base was gone. So the current session is dropped first, then
  // the session manager, then the base, and the peer is deactivated last.
  ~BaseUtilisateursEssai() {
    Courante->SetSessionCourante(nullptr);
    Sessions = nullptr;
    Gestion->LibererBase();
    Pair->Activer(false);
  }
  // A copy would share the managers, and its destructor would free a base the first object still
  // uses.
  BaseUtilisateursEssai(const BaseUtilisateursEssai&) = delete;
  BaseUtilisateursEssai& operator=(const BaseUtilisateursEssai&) = delete;

  // A raw pointer, usable until the destructor calls LibererBase; don't keep it beyond this
  // object's life.
  TBaseXiUTI* Base() const { return Gestion->GetBase(); }
  RefPtr<IGestionBaseUtilisateurs> Acces() const {
    return RefPtr<IGestionBaseUtilisateurs>(static_cast<IGestionBaseUtilisateurs*>(Gestion.get()));
  }

  // Returns the number the table gives the new record, which Rubrique and Ranger expect as
  // AFamille. The default genre is the one Ranger writes in its relations.
  uint32_t Famille(const String& ANom, TypeGenresFamillesBU AGenres = {GFBU_Utilisateur}) {
    TypeFamilleBU f = Base()->Familles()->ArticleVide();
    f.GUID = NewGUID();
    f.Nom = ANom;
    f.GenresFamilles = AGenres;
    return Base()->Familles()->CreerArticle(f);
  }
  // The rubrique belongs to one family through NumeroFamille, so the family is created first.
  uint32_t Rubrique(uint32_t AFamille, const String& ANom) {
    TypeSousFamilleBU s = Base()->SousFamilles()->ArticleVide();
    s.GUID = NewGUID();
    s.Nom = ANom;
    s.NumeroFamille = AFamille;
    return Base()->SousFamilles()->CreerArticle(s);
  }
  // Adds a relation and removes none: to move a user, a test must deal with the former relation
  // itself. The rubrique given should be one created under the same family.
  void Ranger(uint32_t AUtilisateur, uint32_t AFamille, uint32_t ARubrique) {
    TypeRelationFamilleBU r = Base()->RelationsFamilles()->ArticleVide();
    r.GenreElement = GFBU_Utilisateur;
    r.NumeroElement = AUtilisateur;
    r.NumeroFamille = AFamille;
    r.NumeroSousFamille = ARubrique;
    Base()->RelationsFamilles()->CreerArticle(r);
  }
  // Only the login of the authentication secret is filled in. No password is needed, since
  // Connecter opens the session from the user's Ident. The result is the record number the other
  // helpers take.
  uint32_t Utilisateur(const String& ALogin, const String& ANom, const String& APrenom = {},
                       TypeFonctionsUtilisateur AFonctions = {FU_UtilisateurBase}) {
    TypeUtilisateur u = Base()->Utilisateurs()->ArticleVide();
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
    u.Nom = ANom;
    u.Prenom = APrenom;
    u.FonctionsUtilisateur = AFonctions;
    return Base()->Utilisateurs()->CreerArticle(u);
  }
  // The change is applied to a local record and reaches the table only through ModifierArticle. If
  // AChangement throws, nothing is written.
  void Modifier(uint32_t AUtilisateur, const std::function<void(TypeUtilisateur&)>& AChangement) {
    TypeUtilisateur u = Base()->Utilisateurs()->GetArticle(AUtilisateur);
    AChangement(u);
    Base()->Utilisateurs()->ModifierArticle(AUtilisateur, u);
  }
  // Adds one identifier for one source; call it again with another source to give the user
  // several.
  void Identifiant(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, const String& AIdentifiant) {
    TypeIdSourceIdentifiant id = Base()->IdSourcesIdentifiants()->ArticleVide();
    id.NumeroUtilisateur = AUtilisateur;
    id.SourceIdentifiant = ASource;
    id.Identifiant = TypeLoginChiffre::Create(AIdentifiant);
    Base()->IdSourcesIdentifiants()->CreerArticle(id);
  }
  // The current session becomes that user's, with the rights the console's filler gives.
  void Connecter(uint32_t AUtilisateur) {
    // A session is opened with the user's Ident, which is a field of the record and not the record
    // number given by Utilisateur.
    const uint32_t ident = Base()->Utilisateurs()->GetArticle(AUtilisateur).Ident;
    RefPtr<ISessionUtilisateur> s = Sessions->CreerSessionClientExecutable(
        PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2026}), u"", false, GUID{}, true, NewGUID(),
        Pair->GetIdentifiant(), RefPtr<IInterlocuteur>(Pair.get()), AutoriseModif, AutoriseModif, 0, ident,
        PL_Norvane, ML_ModeAdministratif, false);
    // Replaces the session the base reads. The former one is not closed here, merely no longer
    // current.
    Courante->SetSessionCourante(s);
  }

  // Declared first, hence destroyed last: Gestion keeps its address.
  TGestionnaireInvocateursMultiples Invocateurs;
  RefPtr<IGestionSessionCourante> Courante;
  RefPtr<TInterlocuteur> Pair;
  RefPtr<TGestionBaseUtilisateurs> Gestion;
  RefPtr<TGestionSessionsUtilisateurs> Sessions;
};

}  // namespace essai_utilisateurs
