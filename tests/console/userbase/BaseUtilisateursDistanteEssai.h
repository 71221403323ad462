// What the user-base screens' tests share: a user base with a real cipher
// secret, the managed server's user-base services standing on the server's
// side of a loop-back interlocutor (each call crosses it as bytes, through
// the generated proxies and dispatchers), writing that base as the server
// would (the console's copy then reflects the change), and the messages
// shown, noted with their titles.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "console/userbase/AccesBaseUtilisateurs.h"
#include "database/clientserver/XiClientServeur.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/TableUTI_VilleBU.h"

namespace essai_bu {

// ---- The messages, with their titles and answers

struct MessageBU {
  // Field order matters: the notes are built as {text, title, kind}, so swapping two members would
  // silently mix them.
  String Texte, Titre;
  uint8_t Genre = 0;
};

// Notes each message and answers at once with Reponse, so nothing waits for a user. A test sets
// Reponse before the action that asks, then reads Notes in the order the messages came.
class TMessagesBU : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesBU() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, t, genre});
    return Reponse;
  }
  // The delay is dropped: the note has the same shape as the one from MessageSimple, so Notes does
  // not tell which of the two was called.
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({m, t, genre});
    return Reponse;
  }
  int32_t GetNumero() override { return 74; }
  std::vector<MessageBU> Notes;
  // One value serves for all the messages until a test changes it; it is not a queue of successive
  // answers.
  int32_t Reponse = kReponseOui;
};

// ---- The server's side

// The journal of the calls the server ran, one text each ("Pays.ModifierNom 3 Belgique").
using TJournalBU = std::vector<String>;

// The separator depends on what is already in the text: {3, 7} gives "3,7", {3} gives "3" and an
// empty list gives an empty text. The cast to int64_t keeps numbers above 2147483647 positive.
inline String NumerosBU(const std::vector<uint32_t>& ANumeros) {
  String s;
  for (uint32_t n : ANumeros) s += (s.empty() ? u"" : u",") + IntToStr(static_cast<int64_t>(n));
  return s;
}

template <class I>
class TServiceBUEssai : public TAvecInterfaces<TServiceInvocable, I> {
 public:
  TServiceBUEssai(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase, TJournalBU* AJournal)
      : TAvecInterfaces<TServiceInvocable, I>(AListe), Base(ABase), Journal(AJournal) {}

 protected:
  // The description comes from the interface's own type, exactly as in AjouterProxyConsole. Both
  // sides therefore agree on the methods and their parameters without a second list to maintain.
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
    // The this-> is needed because the base class depends on I: without it the compiler would not
    // look there for AjouterProxy.
    this->AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
  // The services call this before they change the base, so a creation refused by an exception
  // still leaves its line in the journal.
  void Noter(const String& ATexte) { Journal->push_back(ATexte); }
  // The server deletes what nothing references, and keeps the rest (continue on error).
  template <class X>
  void SupprimerLibres(X* ATable, const std::vector<uint32_t>& ANumeros) {
    // The numbers to delete are gathered before anything is deleted, so each one is judged on the
    // same state of the base. With {3, 5} and 5 referenced, 3 goes and 5 stays, without an
    // exception or a report.
    std::vector<uint32_t> libres;
    // Existence is tested first, so EstReference is not asked about a number that is absent from
    // the table.
    for (uint32_t n : ANumeros)
      if (ATable->Existe(n) && !ATable->EstReference(n)) libres.push_back(n);
    // When nothing can be deleted the table is not called at all.
    if (!libres.empty()) ATable->SupprimerArticles(libres);
  }
  TBaseXiUTI* Base;
  TJournalBU* Journal;
};

class TServiceFamilleBUEssai : public TServiceBUEssai<IServiceFamilleBU> {
 public:
  using TServiceBUEssai::TServiceBUEssai;
  // The new family receives its GUID here, since the caller gives just a name and the kinds. No
  // look-up by name is made, unlike for countries, regions and towns. The number comes back
  // through the output parameter.
  void Creer(const String& ANom, const TypeGenresFamillesBU& AGenres, uint32_t& ANumeroCree) override {
    Noter(u"Famille.Creer " + ANom);
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = ANom;
    f.GenresFamilles = AGenres;
    ANumeroCree = Base->Familles()->CreerArticle(f);
  }
  void Recreer(const TypeNomEtGUID&, const std::vector<TypeNomEtGUID>&, const TypeGenresFamillesBU&,
               uint32_t& ANumeroCree) override {
    ANumeroCree = 0;
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    Noter(u"Famille.ModifierNom " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ANom);
    // The whole article is read, changed in one field and written back, so the GUID and the kinds
    // keep their values. The other Modifier methods of these services that write follow the same
    // pattern.
    TypeFamilleBU f = Base->Familles()->GetArticle(ANumero);
    f.Nom = ANom;
    Base->Familles()->ModifierArticle(ANumero, f);
  }
  RefPtr<IResultat> ModifierGenresTableau(const std::vector<uint32_t>&, const TypeGenresFamillesBU&,
                                          TypeOptionOperationTableau) override {
    return nullptr;
  }
  // Goes through the array form, so the journal shows "Famille.SupprimerTableau 3" for a single
  // deletion too. A test must expect that text.
  void Supprimer(uint32_t ANumero) override { SupprimerTableau({ANumero}, OOT_AnnulerSiErreur); }
  // A family goes with its rubriques and every relation to them.
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& AFamilles, TypeOptionOperationTableau) override {
    Noter(u"Famille.SupprimerTableau " + NumerosBU(AFamilles));
    // Families are handled one after the other, dependents first: relations, then rubriques, then
    // the family itself. In that order no remaining row names a row already deleted. There is no
    // reference check here, unlike in SupprimerLibres.
    for (uint32_t f : AFamilles) {
      const std::vector<uint32_t> relations = Base->RelationsFamilles()->ListerRelationsFamille(f);
      if (!relations.empty()) Base->RelationsFamilles()->SupprimerArticles(relations);
      std::vector<uint32_t> rubriques;
      // The table is scanned whole to find the rubriques of this family. Their numbers are
      // collected first, so that the table is not altered while it is being walked.
      for (uint32_t n : Base->SousFamilles()->GetNumeros())
        if (Base->SousFamilles()->GetArticle(n).NumeroFamille == f) rubriques.push_back(n);
      if (!rubriques.empty()) Base->SousFamilles()->SupprimerArticles(rubriques);
      Base->Familles()->SupprimerArticles(std::vector<uint32_t>{f});
    }
    return nullptr;
  }
};

class TServiceSousFamilleBUEssai : public TServiceBUEssai<IServiceSousFamilleBU> {
 public:
  using TServiceBUEssai::TServiceBUEssai;
  // The family number is stored as received and is what later ties the rubrique to its family,
  // both in the family's deletion and in the relations made to it.
  void Creer(const String& ANom, uint32_t AFamille, uint32_t& ANumeroCree) override {
    Noter(u"Rubrique.Creer " + ANom);
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = ANom;
    s.NumeroFamille = AFamille;
    ANumeroCree = Base->SousFamilles()->CreerArticle(s);
  }
  void Recreer(const String&, const GUID&, uint32_t, uint32_t& ANumeroCree) override { ANumeroCree = 0; }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    Noter(u"Rubrique.ModifierNom " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ANom);
    TypeSousFamilleBU s = Base->SousFamilles()->GetArticle(ANumero);
    s.Nom = ANom;
    Base->SousFamilles()->ModifierArticle(ANumero, s);
  }
  void Supprimer(uint32_t ANumero) override { SupprimerTableau({ANumero}, OOT_AnnulerSiErreur); }
  // A rubrique that the table reports as referenced is kept, whereas deleting its family removes
  // the relations first and then the rubrique.
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    Noter(u"Rubrique.SupprimerTableau " + NumerosBU(ANumeros));
    SupprimerLibres(Base->SousFamilles(), ANumeros);
    return nullptr;
  }
};

// The relations of users and groups to rubriques; creations may be refused.
class TServiceRelationFamilleBUEssai : public TServiceBUEssai<IServiceRelationFamilleBU> {
 public:
  using TServiceBUEssai::TServiceBUEssai;
  // The journal gives the element, then the rubrique, and leaves out the kind: element 4 tied to
  // rubrique 9 reads "Relation.Creer 4 9", whether 4 is a user or a group.
  void Creer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t ARubrique, uint32_t& ANumeroCree) override {
    Noter(u"Relation.Creer " + IntToStr(static_cast<int64_t>(AElement)) + u" " +
          IntToStr(static_cast<int64_t>(ARubrique)));
    // Thrown after the note and before any write: the journal shows the attempt while the
    // relations stay as they were.
    if (RefuserCreations) throw EExceptionCreationImpossible(Base->RelationsFamilles());
    TypeRelationFamilleBU r;
    r.GenreElement = AGenre;
    r.NumeroElement = AElement;
    r.NumeroSousFamille = ARubrique;
    // Taken from the rubrique rather than from the caller, so the family held by the relation
    // agrees with that of its rubrique.
    r.NumeroFamille = Base->SousFamilles()->GetArticle(ARubrique).NumeroFamille;
    ANumeroCree = Base->RelationsFamilles()->CreerArticle(r);
  }
  void Supprimer(uint32_t ANumero) override {
    // Read before the deletion, because the journal names the element and the rubrique, which can
    // no longer be read once the row is gone. The array form below notes the numbers of the
    // relations instead.
    const TypeRelationFamilleBU r = Base->RelationsFamilles()->GetArticle(ANumero);
    Noter(u"Relation.Supprimer " + IntToStr(static_cast<int64_t>(r.NumeroElement)) + u" " +
          IntToStr(static_cast<int64_t>(r.NumeroSousFamille)));
    Base->RelationsFamilles()->SupprimerArticles(std::vector<uint32_t>{ANumero});
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    Noter(u"Relation.SupprimerTableau " + NumerosBU(ANumeros));
    Base->RelationsFamilles()->SupprimerArticles(ANumeros);
    return nullptr;
  }
  // Read at each creation, so a test can switch it between two calls on the same service.
  bool RefuserCreations = false;
};

// Countries, regions and towns: a name already taken is refused as the server does.
class TServicePaysBUEssai : public TServiceBUEssai<IServicePaysBU> {
 public:
  using TServiceBUEssai::TServiceBUEssai;
  void Creer(const String& ANom, const String& ANationalite, const String& ACode, uint32_t& ANumeroCree) override {
    Noter(u"Pays.Creer " + ANom);
    // The search gives 0 when no country bears the name, so any other value means it is taken. The
    // note is already written at this point, and the table is left untouched.
    if (Base->Pays()->ChercherParNom(ANom) != 0) throw EExceptionCreationImpossible(Base->Pays());
    // The members are in the order number, code, name, nationality, which is not the order of the
    // parameters. The number is left at 0 because CreerArticle returns the one given.
    TypePaysBU p{0, ACode, ANom, ANationalite};
    ANumeroCree = Base->Pays()->CreerArticle(p);
  }
  // The look-up of a taken name belongs to Creer; a new name given here is written as it comes.
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    Noter(u"Pays.ModifierNom " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ANom);
    TypePaysBU p = Base->Pays()->GetArticle(ANumero);
    p.Nom = ANom;
    Base->Pays()->ModifierArticle(ANumero, p);
  }
  void ModifierNationalite(uint32_t ANumero, const String& ANationalite) override {
    Noter(u"Pays.ModifierNationalite " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ANationalite);
    TypePaysBU p = Base->Pays()->GetArticle(ANumero);
    p.Nationalite = ANationalite;
    Base->Pays()->ModifierArticle(ANumero, p);
  }
  void ModifierCode(uint32_t ANumero, const String& ACode) override {
    Noter(u"Pays.ModifierCode " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ACode);
    TypePaysBU p = Base->Pays()->GetArticle(ANumero);
    p.Code = ACode;
    Base->Pays()->ModifierArticle(ANumero, p);
  }
  void Supprimer(uint32_t ANumero) override { SupprimerTableau({ANumero}, OOT_AnnulerSiErreur); }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    Noter(u"Pays.SupprimerTableau " + NumerosBU(ANumeros));
    // This refusal is silent: the rows stay and the result is null, with no exception, unlike a
    // refused creation. The call is still in the journal.
    if (RefuserSuppressions) return nullptr;
    SupprimerLibres(Base->Pays(), ANumeros);
    return nullptr;
  }
  bool RefuserSuppressions = false;
};

// Serves the tables whose articles are a number and a name. T must accept {0, name} and have a Nom
// member; X must offer the search by name, the article operations and the tests used by
// SupprimerLibres. Regions and towns differ just by these types, the table and the journal prefix.
template <class I, class T, class X>
class TServiceNomBUEssai : public TServiceBUEssai<I> {
 public:
  // The table is passed beside the base because the types alone do not say which accessor of the
  // base returns it.
  TServiceNomBUEssai(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase, TJournalBU* AJournal, X* ATable,
                     const char16_t* AGenre)
      : TServiceBUEssai<I>(AListe, ABase, AJournal), Table(ATable), Genre(AGenre) {}
  void Creer(const String& ANom, uint32_t& ANumeroCree) override {
    this->Noter(Genre + u".Creer " + ANom);
    if (Table->ChercherParNom(ANom) != 0) throw EExceptionCreationImpossible(Table);
    T article{0, ANom};
    ANumeroCree = Table->CreerArticle(article);
  }
  void ModifierNom(uint32_t ANumero, const String& ANom) override {
    this->Noter(Genre + u".ModifierNom " + IntToStr(static_cast<int64_t>(ANumero)) + u" " + ANom);
    T article = Table->GetArticle(ANumero);
    article.Nom = ANom;
    Table->ModifierArticle(ANumero, article);
  }
  void Supprimer(uint32_t ANumero) override { SupprimerTableau({ANumero}, OOT_AnnulerSiErreur); }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    this->Noter(Genre + u".SupprimerTableau " + NumerosBU(ANumeros));
    if (!RefuserSuppressions) this->SupprimerLibres(Table, ANumeros);
    return nullptr;
  }
  X* Table;
  // Kept as a String so that it can be joined to the literals: two char16_t pointers cannot be
  // added. It starts each journal line, as in "Region.SupprimerTableau 2,6".
  String Genre;
  bool RefuserSuppressions = false;
};
using TServiceRegionBUEssai = TServiceNomBUEssai<IServiceRegionBU, TypeRegionBU, TXiRegionBU>;
using TServiceVilleBUEssai = TServiceNomBUEssai<IServiceVilleBU, TypeVilleBU, TXiVilleBU>;

// ---- The console's side

class TGestionBUEssai : public TAvecInterfaces<TObjetInterfacable, IGestionBaseUtilisateurs> {
 public:
  explicit TGestionBUEssai(TBaseXiUTI* ABase) : TAvecInterfaces(true), Base(ABase) {}
  RefPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  // Gives the console the very object the services write in, so a change made by a call is visible
  // there with no copying step.
  TBaseXiUTI* GetBase() override { return Base; }
  bool EstCreeeSansEvenement() override { return false; }
  bool GetOption() override { return false; }
  TBaseXiUTI* Base;
};

// The whole: the base, the server's services, the loop-back interlocutor, the
// console's proxies, the access the screens take, and the messages.
struct BaseDistanteEssai {
  // A plain pointer, created in the constructor and released by hand with Free in the destructor.
  TBaseXiUTI* base = nullptr;
  RefPtr<nvtest::TEchangeSecretDeTest> echange;
  RefPtr<TGestionSecretChiffrementSymetrique> secret;
  TJournalBU journal;
  // The first list is where arriving calls find their service; the second holds the proxies the
  // screens call. Both are declared before the services, hence destroyed after them, as the
  // services receive the address of the first.
  TListeProxiesServicesInvocables serveur, console;
  RefPtr<TServiceFamilleBUEssai> familles;
  RefPtr<TServiceSousFamilleBUEssai> rubriques;
  RefPtr<TServiceRelationFamilleBUEssai> relations;
  RefPtr<TServicePaysBUEssai> pays;
  RefPtr<TServiceRegionBUEssai> regions;
  RefPtr<TServiceVilleBUEssai> villes;
  RefPtr<nvtest::TInterlocuteurBoucle> interlocuteur;
  RefPtr<nvtest::TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
  RefPtr<TAccesBaseUtilisateurs> acces;
  // Must stay declared before pile, whose initialiser reads it: members are initialised in the
  // order of declaration.
  RefPtr<TMessagesBU> messages = New<TMessagesBU>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(messages.get());

  BaseDistanteEssai() {
    // The registrations come before any object is built and any call crosses as bytes. They run
    // again for each instance of this structure, so they have to bear repetition.
    RecenserSerialisation();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserUserbase();
    base = NewObject<TBaseXiUTI>(0, nullptr, nullptr, kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    echange = New<nvtest::TEchangeSecretDeTest>();
    // The secret is placed in the base's cipher before any article can be created through the
    // helpers below.
    secret = TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
    base->GetChiffreurBase()->SetGestionSecret(secret.get());

    // The base must already exist: each service copies its pointer, and those for regions and
    // towns also take their table from it here.
    familles = New<TServiceFamilleBUEssai>(&serveur, base, &journal);
    rubriques = New<TServiceSousFamilleBUEssai>(&serveur, base, &journal);
    relations = New<TServiceRelationFamilleBUEssai>(&serveur, base, &journal);
    pays = New<TServicePaysBUEssai>(&serveur, base, &journal);
    regions = New<TServiceRegionBUEssai>(&serveur, base, &journal, base->Regions(), u"Region");
    villes = New<TServiceVilleBUEssai>(&serveur, base, &journal, base->Villes(), u"Ville");

    interlocuteur = New<nvtest::TInterlocuteurBoucle>();
    attente = New<nvtest::TAttenteBoucle>(interlocuteur.get());
    // Server's end of the loop: the service's GUID and the method's index choose what to run in
    // the first list. The lambda keeps this, so it uses the members as they are at the time of the
    // call.
    interlocuteur->Serveur = [this](const nvtest::TRequeteEnvoyee& r) {
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()), nullptr);
    // The invoker has to be ready before these lines, since each proxy receives it on creation. A
    // further service needs both an object on the server's side above and its interface here.
    AjouterProxyConsole(*TInterfaceDistante<IServiceFamilleBU>::TypeInterface());
    AjouterProxyConsole(*TInterfaceDistante<IServiceSousFamilleBU>::TypeInterface());
    AjouterProxyConsole(*TInterfaceDistante<IServiceRelationFamilleBU>::TypeInterface());
    AjouterProxyConsole(*TInterfaceDistante<IServicePaysBU>::TypeInterface());
    AjouterProxyConsole(*TInterfaceDistante<IServiceRegionBU>::TypeInterface());
    AjouterProxyConsole(*TInterfaceDistante<IServiceVilleBU>::TypeInterface());
    // The access finds its services by GUID in the console's list, so what it calls is a proxy and
    // not the service object itself.
    acces = New<TAccesBaseUtilisateurs>(RefPtr<IGestionBaseUtilisateurs>(New<TGestionBUEssai>(base).get()),
                                        [this](const GUID& g) { return console.GetServiceDeGuid(g); });
    // The dictionary is shared by the whole process and keyed by the interface's identifier, so
    // two instances alive together would compete for the same entry. The cast passes the address
    // of the interface part, which may differ from that of the object.
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  ~BaseDistanteEssai() {
    // Withdrawn first, while pile is still alive: the members are released after this body, and
    // the dictionary must not go on offering it. The services and the access still hold the base's
    // address after Free, so their destruction must not use it.
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    base->Free();
  }
  // Copying is forbidden because the lambdas keep this and the services keep addresses of members:
  // a copy would act on the first object, and the base would be freed twice.
  BaseDistanteEssai(const BaseDistanteEssai&) = delete;
  BaseDistanteEssai& operator=(const BaseDistanteEssai&) = delete;

  void AjouterProxyConsole(const TInfoTypeInterface& AType) {
    RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(AType);
    RefPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()));
    // This is what makes the proxy send its calls through the loop instead of serving them, and it
    // is done before the proxy can be found in the list.
    proxy->SetInvocateur(invocateur.get());
    console.AjouterProxy(proxy);
  }

  // ---- Articles made directly in the base (what the server held before)
  uint32_t Famille(const String& ANom,
                   TypeGenresFamillesBU AGenres = TypeGenresFamillesBU{GFBU_Utilisateur, GFBU_GroupeUtilisateurs}) {
    // Written straight to the table, as in the other helpers below: nothing enters the journal,
    // which then holds just the calls made by the screen under test.
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = ANom;
    f.GenresFamilles = AGenres;
    return base->Familles()->CreerArticle(f);
  }
  uint32_t Rubrique(uint32_t AFamille, const String& ANom) {
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = ANom;
    s.NumeroFamille = AFamille;
    return base->SousFamilles()->CreerArticle(s);
  }
  uint32_t Groupe(const String& ANom) {
    // Starts from the table's blank article, so the fields not set here keep the values it
    // provides.
    TypeGroupeUtilisateurs g = base->Groupes()->ArticleVide();
    g.Nom = ANom;
    return base->Groupes()->CreerArticle(g);
  }
  // The group (or, of that kind, the user) attached to the rubrique of its family.
  uint32_t Relier(uint32_t AGroupe, uint32_t ARubrique, TypeGenreFamilleBU AGenre = GFBU_GroupeUtilisateurs) {
    // AGroupe holds a user's number when AGenre is GFBU_Utilisateur. The rubrique must exist,
    // since its family is read from it, and the number returned is that of the relation.
    TypeRelationFamilleBU r;
    r.GenreElement = AGenre;
    r.NumeroElement = AGroupe;
    r.NumeroSousFamille = ARubrique;
    r.NumeroFamille = base->SousFamilles()->GetArticle(ARubrique).NumeroFamille;
    return base->RelationsFamilles()->CreerArticle(r);
  }
  // The order here is code, name, nationality, whereas the service's Creer takes name,
  // nationality, code. All are texts, so a mix-up would compile.
  uint32_t Pays(const String& ACode, const String& ANom, const String& ANationalite) {
    TypePaysBU p{0, ACode, ANom, ANationalite};
    return base->Pays()->CreerArticle(p);
  }
  uint32_t Region(const String& ANom) {
    TypeRegionBU r{0, ANom};
    return base->Regions()->CreerArticle(r);
  }
  uint32_t Ville(const String& ANom) {
    TypeVilleBU v{0, ANom};
    return base->Villes()->CreerArticle(v);
  }
  // A user living in that town, region and country (0: none).
  uint32_t Habitant(const String& ALogin, uint32_t AVille, uint32_t ARegion, uint32_t APays) {
    TypeUtilisateur u = base->Utilisateurs()->ArticleVide();
    // The same text serves as the login, in its enciphered form, and as the plain name, so a test
    // can recognise the user by either.
    u.SecretAuthentification.Login = TypeLoginChiffre::Create(ALogin);
    u.Nom = ALogin;
    u.NumeroVille = AVille;
    u.NumeroRegion = ARegion;
    u.NumeroPays = APays;
    return base->Utilisateurs()->CreerArticle(u);
  }
};

// ---- Input and pictures

// Clicks content rows of a shown list, the first alone, the others with Ctrl.
inline void CliquerLignesBU(TListeSelec* AListe, const std::vector<int32_t>& ALignes) {
  TNorvaneListe* grille = AListe->Grille();
  QWindow* w = forms::qt::WindowOf(grille);
  // Leaves this function alone: the calling test goes on unless it checks for a fatal failure
  // itself. The macro also requires the function to return void.
  ASSERT_NE(w, nullptr);
  // The plain click starts a new selection and the Ctrl clicks extend it: {2, 5} clicks row 2,
  // then adds row 5. An empty list clicks nothing and leaves the selection as it was.
  bool premier = true;
  for (int32_t ligne : ALignes) {
    // Content indexes are converted to those of the grid. The rectangle is read again for each
    // row, as an earlier click may have moved the view.
    const forms::TRect r = grille->CellRect(AListe->ColonneContenuVersColonneListe(0),
                                            AListe->LigneContenuVersLigneListe(ligne), true);
    // Aims 12 pixels inside the left edge and at mid-height: a row from 40 to 60 is clicked at 50.
    // The point goes through screen coordinates because the click is given relative to the window,
    // where the grid may be offset.
    const forms::TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
    QTest::mouseClick(w, Qt::LeftButton, premier ? Qt::NoModifier : Qt::ControlModifier,
                      w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    essai_forms::Pomper();
    premier = false;
  }
}

// The client area of a form: its frame depends on the window manager's state.
inline QImage CaptureClientBU(forms::TCustomForm* AFiche) {
  const QImage image = forms::qt::Capture(AFiche);
  const forms::TPoint origine = AFiche->ClientToScreen({0, 0});
  // Adds what the image has beyond the form's width to the distance from the form's left edge to
  // its client area. An image 410 wide, a form 400 wide and a client area 4 pixels in give 10 + 4
  // = 14. Any surplus is thus taken to lie on the left, and at the top for y.
  const int x = image.width() - AFiche->Width() + (origine.X - AFiche->Left());
  const int y = image.height() - AFiche->Height() + (origine.Y - AFiche->Top());
  // Sized by the client area, so pictures compare whatever the frame. QImage::copy fills any part
  // outside the image with zero pixels, so a wrong offset shows as an empty strip, not as an
  // error.
  return image.copy(x, y, AFiche->ClientWidth(), AFiche->ClientHeight());
}

}  // namespace essai_bu
