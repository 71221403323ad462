/*
 * Provides HTTP sessions that follow a proxy and TLS configuration shared between several holders.
 * A TThreadConfigClientsHttp owns the configuration, and each TSessionsClientsHttp works from a
 * copy, FConfig, whose revision shows whether it is out of date. Edits go through the thread; when
 * the copy changes, the sessions already made are reconfigured and the subscribers told. During a
 * request the sessions ask back here for a proxy and its credentials. A published instance lets
 * other threads obtain a holder of their own on the same configuration thread.
 */
#include "internet/sessions/SessionsClientsHttp.h"

#include <tuple>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "application/information/ProduitsNorvane.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/I_Attente.h"
#include "foundation/system/InfosSysteme.h"
#include "internet/treatments/RechercheAutresConfigClientsHttp.h"
#include "platform/core/Format.h"

namespace {

NV_RESOURCESTRING(SFormatUserAgent, u"%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)");

// Protects the two variables below, which are written when an instance is published or withdrawn
// and read from other threads.
std::mutex gVerrouSessionsPubliees;
std::shared_ptr<TThreadConfigClientsHttp> gThreadConfigPublie;
// Kept only to recognise the published instance when it is withdrawn; it is compared, never
// dereferenced, and holds no reference.
TSessionsClientsHttp* gSessionsPubliees = nullptr;

String NomHoteComplet() {
  char nom[256] = {};
  // One byte less than the buffer is offered, so the zero-filled last byte ends the name even if
  // it is cut. On failure the name is empty.
  if (gethostname(nom, sizeof(nom) - 1) != 0) return String();
  std::string complet = nom;
  addrinfo indications{};
  indications.ai_flags = AI_CANONNAME;
  addrinfo* resultat = nullptr;
  // The canonical name is taken only if it has a dot, that is a domain. For a host "pc1", an
  // answer "pc1.lan" is used, while an answer "pc1" or a failed lookup leaves the short name.
  if (getaddrinfo(nom, nullptr, &indications, &resultat) == 0 && resultat && resultat->ai_canonname &&
      std::string(resultat->ai_canonname).find('.') != std::string::npos)
    complet = resultat->ai_canonname;
  if (resultat) freeaddrinfo(resultat);
  return FromUtf8(complet);
}

// Changes ASCII letters only and leaves accented ones alone. Proxy names are stored and looked up
// through it, so both sides must go on using it.
String Minuscules(StringView ATexte) {
  String r(ATexte);
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}

}  // namespace

String ConstruireUserAgent(IInformationApplication* AInformationApplication, bool AAvecNomHote) {
  const String genre = AInformationApplication->GetCodeGenreApplication();
  const TypePlateforme plateforme = AInformationApplication->GetPlateforme();
  const TypeInfoOS& os = InfoOS();
  // The optional parts carry their own separator, here and for a6, a9 and a10, so an empty one
  // leaves no stray mark in the text. A product "P" of kind "K" in version 2.1 starts with
  // "P_K/2.1", and without a kind with "P/2.1".
  const String a1 = genre.empty() ? String() : u"_" + genre;
  const String a2 = AInformationApplication->GetVersion().EnChaine();
  const String a3 = plateforme == win32 ? u"32bit" : u"64bit";
  const String a4 = CodePaysDistribution(AInformationApplication->GetPaysDistribution());
  const String a6 = os.ServicePack.empty() ? String() : u" " + os.ServicePack;
  const String a9 = os.InformationsComplementaires.empty() ? String() : u"; " + os.InformationsComplementaires;
  // The name is looked up only when asked for, since the resolution can wait on the network.
  const String a10 = AAvecNomHote ? u"; " + NomHoteComplet() : String();
  // The arguments follow the numbers of SFormatUserAgent, %0 to %10; os.Version, the product type
  // and the architecture go in directly as %5, %7 and %8.
  return Format(LoadResString(SFormatUserAgent), AInformationApplication->GetCodeProduit(), a1, a2, a3, a4, os.Version,
                a6, os.TypeProduitLisible, os.ArchitectureLisible, a9, a10);
}

// ---------------------------------------------------------------------------
// TSessionClientsHttpAvecGestionProxy

void TSessionClientsHttpAvecGestionProxy::DebutRequete() { FSessions->DebutRequete(); }
void TSessionClientsHttpAvecGestionProxy::FinRequete() { FSessions->FinRequete(); }
bool TSessionClientsHttpAvecGestionProxy::TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                                                      IReveilThread* AAttente, String& AProxy) {
  // The session's own handle is added because a search for an automatic proxy runs on it.
  return FSessions->TryGetProxy(Handle(), ANomServeur, APortTcp, AHttps, AAttente, AProxy);
}
bool TSessionClientsHttpAvecGestionProxy::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas,
                                                              uint32_t APremierSchema, TypeInfoAuthHttp& AInfoAuth) {
  return FSessions->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, AInfoAuth);
}

// ---------------------------------------------------------------------------
// Construction

TSessionsClientsHttp::TSessionsClientsHttp(IInformationApplication* AInformationApplication,
                                           IDossierSpecial* ADossierSpecial, bool AAvecNomHote)
    : TAvecInterfaces(true) {
  DemarrerThread(ADossierSpecial->Dossier(rdsDonneesCommunes, NDS_Societe, {odsCreer}, u"Commun"),
                 ConstruireUserAgent(AInformationApplication, AAvecNomHote));
}

TSessionsClientsHttp::TSessionsClientsHttp(StringView ANomDossierFichierConfig, StringView AUserAgent)
    : TAvecInterfaces(true) {
  DemarrerThread(ANomDossierFichierConfig, AUserAgent);
}

TSessionsClientsHttp::TSessionsClientsHttp(std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig)
    : TAvecInterfaces(true), FThreadConfig(std::move(AThreadConfig)) {
  // The thread was started by another holder, so there is nothing to start or wait for here; only
  // the copy has to be filled. The pointer must not be null.
  FThreadConfig->VerifierChangementConfig(FConfig, false);
}

RefPtr<TSessionsClientsHttp> TSessionsClientsHttp::CreateSurThread(
    std::shared_ptr<TThreadConfigClientsHttp> AThreadConfig) {
  // Marked constructed, as New does, so that its last release frees it.
  auto* sessions = new TSessionsClientsHttp(std::move(AThreadConfig));
  sessions->ApresConstruction();
  return RefPtr<TSessionsClientsHttp>(sessions);
}

void TSessionsClientsHttp::DemarrerThread(StringView ANomDossier, StringView AUserAgent) {
  FThreadConfig = std::make_shared<TThreadConfigClientsHttp>(ANomDossier, AUserAgent);
  // Marks this object as the one whose destructor stops the thread. Holders made by
  // CreateSurThread share the thread and leave it running.
  FThreadPossede = true;
  FThreadConfig->Start();
  // The first copy is taken after the initialisation has ended, so that it holds the configuration
  // the thread has prepared.
  FThreadConfig->AttendreFinInitialisation();
  FThreadConfig->VerifierChangementConfig(FConfig, false);
}

TSessionsClientsHttp::~TSessionsClientsHttp() {
  // The sessions go first: they were given a pointer to this object and call back into it.
  FSessionSansAnciennesVersionsTLS.reset();
  FSessionAvecAnciennesVersionsTLS.reset();
  FSessionConfiguree.reset();
  if (FThreadPossede && FThreadConfig) {
    try {
      // The stop is requested before the wait, otherwise WaitFor could last for ever. Whatever is
      // thrown is swallowed, as an exception leaving a destructor would end the program.
      if (!FThreadConfig->Finished()) FThreadConfig->DemanderArret();
      FThreadConfig->WaitFor();
    } catch (...) {
    }
  }
}

void TSessionsClientsHttp::LancerRecherchesAutomatiques() {
  // Each temporary RefPtr holds its treatment until the call returns. The two TTraitementWpad
  // differ only in the detection asked for, DHCP and then DNS.
  FThreadConfig->AjouterTraitement(RefPtr<ITraitementConfigClientsHttp>(new TTraitementRechercheParamProxyNavigateurs).get());
  FThreadConfig->AjouterTraitement(
      RefPtr<ITraitementConfigClientsHttp>(new TTraitementWpad(nullptr, FThreadConfig.get(), WINHTTP_AUTO_DETECT_TYPE_DHCP)).get());
  FThreadConfig->AjouterTraitement(
      RefPtr<ITraitementConfigClientsHttp>(new TTraitementWpad(nullptr, FThreadConfig.get(), WINHTTP_AUTO_DETECT_TYPE_DNS_A)).get());
}

// ---------------------------------------------------------------------------
// Changes of the copy

void TSessionsClientsHttp::AppliquerChangement() {
  // Only the sessions already made are reconfigured; one made later is built from FConfig as it is
  // then. The first two keep their fixed choice about old TLS versions, and the third follows the
  // setting.
  const TypeInfoProxyHttp info = FConfig.ConstruireInfoProxy();
  if (FSessionSansAnciennesVersionsTLS) FSessionSansAnciennesVersionsTLS->Reconfigurer(info, false);
  if (FSessionAvecAnciennesVersionsTLS) FSessionAvecAnciennesVersionsTLS->Reconfigurer(info, true);
  if (FSessionConfiguree) FSessionConfiguree->Reconfigurer(info, FConfig.AnciennesVersionsTLS());
  // The loop runs over a copy of the list because a subscriber may add or remove one while being
  // told, which would invalidate the iteration. The copy also holds a reference on each until the
  // end.
  const std::vector<RefPtr<IAbonneChangementConfigClientsHttp>> abonnes = FAbonnes;
  for (const auto& a : abonnes) a->SurChangementConfig();
}

// An edit made from an out-of-date copy is refused by the owner thread and
// the copy handed back current. When the other holder changed the very
// setting the edit is about (ALu reads it), the refusal stands: made again,
// the edit would overwrite, unseen, what the other just set; the holder shows
// the other's value. When only other settings changed, nothing of theirs can
// be lost and the edit is made again from the current copy. An edit without
// ALu (one that touches the whole configuration) is never made again. The
// sessions and subscribers follow whatever the copy became.
template <class L, class F>
bool TSessionsClientsHttp::EditerReglage(L&& ALu, F&& AEdition) {
  // The starting revision is compared at the end to learn whether the copy moved, and the value
  // seen by the user is kept to detect a competing change of the same setting.
  const int32_t revision = FConfig.Revision();
  const auto vu = ALu(FConfig);
  bool change = false;
  try {
    for (int essai = 0; essai < TThreadConfigClientsHttp::kEssaisModification; ++essai) {
      const int32_t avant = FConfig.Revision();
      if (AEdition()) {
        change = true;
        // Example: the copy is at revision 5 and the owner at 7. The edit is refused and the copy
        // becomes 7. If ALu still gives the value first seen, the loop goes round and the edit is
        // made from 7; if not, it stops here with the other holder's value. A revision still at 5
        // means there was nothing to change.
        break;
      }
      // Applied from a current copy and changing nothing, or refused.
      if (FConfig.Revision() == avant || !(ALu(FConfig) == vu)) break;
    }
  } catch (...) {
    // A refused attempt may have renewed the copy before a later one threw, so the sessions must
    // follow it before the exception goes on.
    if (FConfig.Revision() != revision) AppliquerChangement();
    throw;
  }
  if (FConfig.Revision() != revision) {
    // True means that the copy is no longer what it was, not that the edit was made: a refusal
    // that brought in another holder's value also returns true, and the caller should read the
    // setting again.
    change = true;
    AppliquerChangement();
  }
  return change;
}

template <class F>
bool TSessionsClientsHttp::Editer(F&& AEdition) {
  // The revision read is never the same after a refusal: no second attempt.
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.Revision(); }, AEdition);
}

// The setters from here on share one pattern: the first lambda reads the very setting that the
// second one edits. If the two did not match, EditerReglage could repeat an edit over another
// holder's change, or give up for an unrelated one.
bool TSessionsClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.AnciennesVersionsTLS(); },
                       [&] { return FThreadConfig->SetAnciennesVersionsTLS(AValeur, FConfig); });
}
bool TSessionsClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.GenreConfigProxy(); },
                       [&] { return FThreadConfig->SetGenreConfigProxy(AGenre, FConfig); });
}
bool TSessionsClientsHttp::SetProxyHttpNorvane(StringView AProxy) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.ProxyHttpNorvane(); },
                       [&] { return FThreadConfig->SetProxyHttpNorvane(AProxy, FConfig); });
}
bool TSessionsClientsHttp::SetProxyHttpsNorvane(StringView AProxy) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.ProxyHttpsNorvane(); },
                       [&] { return FThreadConfig->SetProxyHttpsNorvane(AProxy, FConfig); });
}
bool TSessionsClientsHttp::SetTabExceptionsProxiesNorvane(const TypeTabChaines& ATabExceptions) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabExceptionsProxiesNorvane(); },
                       [&] { return FThreadConfig->SetTabExceptionsProxiesNorvane(ATabExceptions, FConfig); });
}
bool TSessionsClientsHttp::SetUrlConfigProxies(StringView AUrl) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.UrlConfigProxies(); },
                       [&] { return FThreadConfig->SetUrlConfigProxies(AUrl, FConfig); });
}
bool TSessionsClientsHttp::AjouterProxyConnu(StringView AProxy) {
  // For the lists of known entries the whole list is compared, so an entry added elsewhere in the
  // meantime stops this edit even if it concerns another proxy.
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabProxiesConnus(); },
                       [&] { return FThreadConfig->AjouterProxyConnu(AProxy, FConfig); });
}
bool TSessionsClientsHttp::RenommerProxyConnu(StringView AAvant, StringView AApres) {
  // A rename to the same text ends before the thread is asked, so it neither renews the copy nor
  // tells the subscribers. The other renames do likewise.
  if (AAvant == AApres) return false;
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabProxiesConnus(); },
                       [&] { return FThreadConfig->RenommerProxyConnu(AAvant, AApres, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& ATabProxies) {
  // An empty selection has nothing to remove and does not reach the thread; the other removals
  // have the same test.
  if (!ATabProxies.empty()) EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabProxiesConnus(); },
                       [&] { return FThreadConfig->SupprimerTabProxiesConnus(ATabProxies, FConfig); });
}
bool TSessionsClientsHttp::AjouterExceptionProxiesConnue(StringView AException) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabExceptionsProxiesConnues(); },
                       [&] { return FThreadConfig->AjouterExceptionProxiesConnue(AException, FConfig); });
}
bool TSessionsClientsHttp::RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabExceptionsProxiesConnues(); },
                       [&] { return FThreadConfig->RenommerExceptionProxiesConnue(AAvant, AApres, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& ATabExceptions) {
  if (!ATabExceptions.empty())
    EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabExceptionsProxiesConnues(); },
                       [&] { return FThreadConfig->SupprimerTabExceptionsProxiesConnues(ATabExceptions, FConfig); });
}
bool TSessionsClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlConfigProxiesConnues(); },
                       [&] { return FThreadConfig->AjouterUrlConfigProxiesConnue(AUrl, FConfig); });
}
bool TSessionsClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlConfigProxiesConnues(); },
                       [&] { return FThreadConfig->RenommerUrlConfigProxiesConnue(AAvant, AApres, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& ATabUrl) {
  if (!ATabUrl.empty()) EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlConfigProxiesConnues(); },
                       [&] { return FThreadConfig->SupprimerTabUrlConfigProxiesConnues(ATabUrl, FConfig); });
}
bool TSessionsClientsHttp::AjouterUrlTest(StringView AUrl) {
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlTest(); },
                       [&] { return FThreadConfig->AjouterUrlTest(AUrl, FConfig); });
}
bool TSessionsClientsHttp::RenommerUrlTest(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlTest(); },
                       [&] { return FThreadConfig->RenommerUrlTest(AAvant, AApres, FConfig); });
}
void TSessionsClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& ATabUrl) {
  if (!ATabUrl.empty()) EditerReglage([](const TypeConfigClientsHttp& c) { return c.TabUrlTest(); },
                       [&] { return FThreadConfig->SupprimerTabUrlTest(ATabUrl, FConfig); });
}
bool TSessionsClientsHttp::CopierConfigNorvaneVersConfigSysteme() {
  // What is copied is the console's own proxy, read again from the current
  // copy: a change of the system's settings made elsewhere since does not
  // make the copy asked for stale, only a change of what is copied does.
  return EditerReglage(
      [](const TypeConfigClientsHttp& c) {
        // The five values form one key: a change to any of them since the copy was taken prevents
        // a second attempt.
        return std::make_tuple(c.GenreConfigProxy(), c.ProxyHttpNorvane(), c.ProxyHttpsNorvane(),
                               c.TabExceptionsProxiesNorvane(), c.UrlConfigProxies());
      },
      [&] { return FThreadConfig->CopierConfigNorvaneVersConfigSysteme(FConfig); });
}
bool TSessionsClientsHttp::NotifierChangementConfigSystemeWin32() {
  return Editer([&] { return FThreadConfig->NotifierChangementConfigSystemeWin32(FConfig); });
}
bool TSessionsClientsHttp::AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) {
  // A proposition is tied to the whole configuration it was made from, so it goes through Editer
  // and is not tried again after a refusal.
  return Editer([&] { return FThreadConfig->AppliquerPropositionModifConfig(AProposition, FConfig); });
}

void TSessionsClientsHttp::VerifierChangementConfig(bool AVerifierConfigSysteme) {
  // The check is put off while a request is running, because a change would reconfigure the
  // sessions in the middle of it. DebutRequete makes it again when the next request starts with
  // none in progress.
  if (FRequetesEnCours != 0) return;
  if (FThreadConfig->VerifierChangementConfig(FConfig, AVerifierConfigSysteme)) AppliquerChangement();
}

bool TSessionsClientsHttp::AjouterAbonne(IAbonneChangementConfigClientsHttp* AAbonne) {
  // Subscribers are told apart by address. A second registration is refused with false, so each is
  // told once per change and one removal is enough.
  for (const auto& a : FAbonnes)
    if (a.get() == AAbonne) return false;
  FAbonnes.emplace_back(AAbonne);
  return true;
}

bool TSessionsClientsHttp::SupprimerAbonne(IAbonneChangementConfigClientsHttp* AAbonne) {
  for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
    if (it->get() == AAbonne) {
      // The iterator is no longer valid after the erase, so the method returns at once.
      FAbonnes.erase(it);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Tests and search

bool TSessionsClientsHttp::RepondreDemandesAuthProxy(const TypeTabDemandesAuthProxy& ADemandes) {
  // True as soon as one answer has been stored, which tells the callers that another pass may give
  // a different outcome.
  bool stocke = false;
  for (const TypeDemandeAuthProxy& d : ADemandes) {
    TypeInfoAuthHttp info;
    // The first demand left unanswered ends the questions, so a user who cancels is not asked
    // about the remaining proxies. With three demands, an answer to the first and a cancel on the
    // second still return true, and the third is not asked.
    if (!DemanderInfoAuthProxy(d.Proxy, info)) break;
    if (!BasicPermis(d.Proxy, d.SchemaRetenu)) break;
    // The answer is stored under the scheme the demand retained, whatever the dialogue left in
    // that field.
    info.Schema = d.SchemaRetenu;
    FThreadConfig->SetInfoAuthProxy(d.Proxy, info);
    stocke = true;
  }
  return stocke;
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::Tester(const TypeConfigClientsHttp& AConfig,
                                                                   IAttente* AAttente) {
  for (;;) {
    // A new treatment for each pass, since each carries its own demands and results. The loop ends
    // when no credentials were added, so without an override of DemanderInfoAuthProxy there is a
    // single pass.
    RefPtr<TTraitementTestConfigClientsHttp> t(new TTraitementTestConfigClientsHttp(AAttente, FThreadConfig.get(), AConfig));
    ExecuterTraitementConfigClientsHttp(FThreadConfig.get(), t.get(), AAttente);
    if (!RepondreDemandesAuthProxy(t->GetTabDemandesAuthProxy())) return t->GetTabResultats();
  }
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterProxy(StringView AProxy, IAttente* AAttente) {
  // The trial settings go into a duplicate; FConfig, the sessions and the subscribers see nothing
  // of the test.
  TypeConfigClientsHttp config = FConfig.Dupliquer();
  config.SetGenreConfigProxy(gcpConfigNorvane);
  config.SetProxyHttpNorvane(AProxy);
  config.SetProxyHttpsNorvane(AProxy);
  // Without exceptions, no tested address can bypass the proxy under test.
  config.SetTabExceptionsProxiesNorvane({});
  return Tester(config, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterUrlConfig(StringView AUrl, IAttente* AAttente) {
  TypeConfigClientsHttp config = FConfig.Dupliquer();
  // The genre must change along with the address, or the test would go on using whatever genre the
  // copy has.
  config.SetGenreConfigProxy(gcpUrlConfig);
  config.SetUrlConfigProxies(AUrl);
  return Tester(config, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterConfig(IAttente* AAttente) {
  return Tester(FConfig, AAttente);
}

TypeTabPropositionsModifConfigClientsHttp TSessionsClientsHttp::RechercherAutresConfigs(IAttente* AAttente) {
  // Obtained before the loop because making the session may renew FConfig, which the search then
  // duplicates. The same handle serves every pass.
  TSessionClientsHttp* session = GetSessionClientsHttp();
  for (;;) {
    RefPtr<TTraitementRechercheAutresConfigClientsHttp> t(new TTraitementRechercheAutresConfigClientsHttp(
        AAttente, FThreadConfig.get(), session->Handle(), FConfig.Dupliquer()));
    ExecuterTraitementConfigClientsHttp(FThreadConfig.get(), t.get(), AAttente);
    if (!RepondreDemandesAuthProxy(t->GetTabDemandesAuthProxy())) return t->GetTabPropositions();
  }
}

// ---------------------------------------------------------------------------
// Sessions

TSessionClientsHttp* TSessionsClientsHttp::Session(std::unique_ptr<TSessionClientsHttpAvecGestionProxy>& ASession,
                                                   int AGenreTls) {
  if (!ASession) {
    // The copy is renewed before the session is built from it. Once made, the session is kept and
    // later changes reach it through AppliquerChangement.
    VerifierChangementConfig(false);
    // 0 excludes the old TLS versions, 1 includes them and any other value follows the setting.
    // Only the last kind can change during the life of a session, so these values must agree with
    // AppliquerChangement.
    const bool anciennes = AGenreTls == 0 ? false : AGenreTls == 1 ? true : FConfig.AnciennesVersionsTLS();
    ASession = std::make_unique<TSessionClientsHttpAvecGestionProxy>(FConfig.ConstruireInfoCreation(anciennes), this);
  }
  return ASession.get();
}

TSessionClientsHttp* TSessionsClientsHttp::GetSessionClientsHttpSansAnciennesVersionsTLS() {
  return Session(FSessionSansAnciennesVersionsTLS, 0);
}
TSessionClientsHttp* TSessionsClientsHttp::GetSessionClientsHttpAvecAnciennesVersionsTLS() {
  return Session(FSessionAvecAnciennesVersionsTLS, 1);
}
TSessionClientsHttp* TSessionsClientsHttp::GetSessionClientsHttp() { return Session(FSessionConfiguree, 2); }

RefPtr<ISessionsClientsHttp> TSessionsClientsHttp::CreerSessionsClientsHttp() {
  // The new holder shares the configuration thread but has its own copy and its own sessions,
  // which is what a request thread needs. It does not stop the thread when it goes.
  return RefPtr<ISessionsClientsHttp>(CreateSurThread(FThreadConfig));
}

// ---------------------------------------------------------------------------
// Questions of the sessions

void TSessionsClientsHttp::DebutRequete() {
  // Only the first of overlapping requests renews the copy; those that start while it runs use the
  // same settings. Each call needs its FinRequete, or the count never returns to 0 and no later
  // check takes place.
  if (FRequetesEnCours == 0) VerifierChangementConfig(false);
  ++FRequetesEnCours;
}

bool TSessionsClientsHttp::TryGetProxy(HINTERNET AHandleSession, StringView ANomServeur, uint16_t APortTcp,
                                       bool AHttps, IReveilThread* AAttente, String& AProxy) {
  AProxy.clear();
  String urlAutoProxy;
  if (FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, urlAutoProxy)) return false;
  RefPtr<IAttente> attente;
  // The automatic search is waited for through an IAttente, so a caller that gives none, or an
  // object without that interface, gets no proxy from it.
  if (!AAttente || !Supports(static_cast<IInterface*>(AAttente), attente)) return false;
  RefPtr<TTraitementAutoProxy> t = TTraitementAutoProxy::CreateCompUrl(attente.get(), FThreadConfig.get(), AHandleSession,
                                                                       urlAutoProxy, ANomServeur, APortTcp, AHttps);
  ExecuterTraitementConfigClientsHttp(FThreadConfig.get(), t.get(), attente.get());
  AProxy = t->GetProxy();
  // Remembers that this name came from the automatic configuration. BasicPermis consults the set
  // before credentials may go to such a proxy under the Basic scheme.
  if (!AProxy.empty()) FProxiesAutoProxy.insert(Minuscules(AProxy));
  return !AProxy.empty();
}

bool TSessionsClientsHttp::BasicPermis(StringView AProxy, uint32_t ASchema) {
  // Consent is needed only when three things meet: the scheme is Basic, which merely encodes the
  // password, the proxy came from the automatic search, and the configuration does not already
  // allow it. A proxy found as "Proxy:8080" is recognised as "proxy:8080" too.
  if (ASchema != WINHTTP_AUTH_SCHEME_BASIC || !FProxiesAutoProxy.contains(Minuscules(AProxy)) ||
      FConfig.BasicEnClairAutorise(AProxy))
    return true;
  if (!DemanderAutorisationBasicEnClair(AProxy)) return false;
  // The user's explicit choice: made again if the copy turns out out of date.
  TypeConfigClientsHttp copie = FConfig.Dupliquer();
  // The permission is recorded through a duplicate, so FConfig does not move and no session is
  // reconfigured, although this can run in the middle of a request. A later check brings the
  // change into FConfig.
  TThreadConfigClientsHttp::ModifierDepuisCopieAJour(
      copie, [&] { return FThreadConfig->AutoriserBasicEnClair(AProxy, copie); });
  return true;
}

bool TSessionsClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                               TypeInfoAuthHttp& AInfoAuth) {
  uint32_t schema = 0;
  if (FThreadConfig->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, schema, AInfoAuth)) {
    // Stored credentials need the permission as well, since they may have been entered for the
    // same proxy before it was asked for.
    if (BasicPermis(AProxy, schema)) return true;
    // Emptied so that a refusal does not leave the credentials in the caller's hands.
    AInfoAuth = TypeInfoAuthHttp();
    return false;
  }
  // The lookup also reports the scheme it retained. With none there is nothing to ask the user
  // for, and credentials could not be used.
  if (schema == 0) return false;
  TypeInfoAuthHttp saisie;
  // The credentials are asked for first and the permission second; a refusal of either stores
  // nothing.
  if (!DemanderInfoAuthProxy(AProxy, saisie) || !BasicPermis(AProxy, schema)) return false;
  saisie.Schema = schema;
  // Stored in the shared thread, so other holders on it can find them without asking again. The
  // caller receives a duplicate of its own.
  FThreadConfig->SetInfoAuthProxy(AProxy, saisie);
  AInfoAuth = saisie.Dupliquer();
  return true;
}

// These defaults refuse, so a holder without a user interface never waits for an answer: it uses
// stored credentials or none. A derived class overrides both to ask the user.
bool TSessionsClientsHttp::DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp&) { return false; }
bool TSessionsClientsHttp::DemanderAutorisationBasicEnClair(StringView) { return false; }

// ---------------------------------------------------------------------------
// The application's instance

void PublierSessionsClientsHttp(TSessionsClientsHttp* ASessions) {
  // Registered under both interface identifiers, through the same cast as the withdrawal uses, so
  // that the dictionary is given the same pointer both times.
  TSingletonDictionnaireExtensions::AjouterExtensions({ISessionsClientsHttp::IID, IConfigClientsHttp::IID},
                                                     static_cast<ISessionsClientsHttp*>(ASessions));
  std::lock_guard verrou(gVerrouSessionsPubliees);
  // The shared pointer keeps the thread object alive while published, even if the instance goes
  // first. Publishing another instance replaces both variables.
  gThreadConfigPublie = ASessions->ThreadConfigPartage();
  gSessionsPubliees = ASessions;
}

void RetirerSessionsClientsHttp(TSessionsClientsHttp* ASessions) {
  {
    std::lock_guard verrou(gVerrouSessionsPubliees);
    // Only the instance published last can be withdrawn; a repeated call, or one for a replaced
    // instance, changes nothing.
    if (gSessionsPubliees != ASessions) return;
    gThreadConfigPublie.reset();
    gSessionsPubliees = nullptr;
  }
  // Done after the lock is released, so that nothing the removal sets off runs while other threads
  // wait for it.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->SupprimerObjetExtension(
      static_cast<ISessionsClientsHttp*>(ASessions));
}

RefPtr<ISessionsClientsHttp> CreerSessionsClientsHttpPourThread() {
  std::shared_ptr<TThreadConfigClientsHttp> thread;
  {
    std::lock_guard verrou(gVerrouSessionsPubliees);
    // Copied under the lock and used outside it: the copy keeps the thread object alive even if
    // the instance is withdrawn meanwhile.
    thread = gThreadConfigPublie;
  }
  // Null when nothing is published or the configuration thread has ended, so callers must test the
  // result.
  if (!thread || thread->Finished()) return nullptr;
  return RefPtr<ISessionsClientsHttp>(TSessionsClientsHttp::CreateSurThread(std::move(thread)));
}
