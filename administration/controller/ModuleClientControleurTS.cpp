/*
 * Ties the TCP client of the controller client to the state machine and to the user's messages.
 * Control comes in by two hooks that judge and accept a peer, by three event subscriptions, and by
 * a handler that relays the disconnections the server orders. The reactions go out through
 * ChangerEtat and AjouterMessage, which drop them when there is no machine or no entity. Three
 * fields silence repeated network errors (FLoginInterrompuDit, FPerteDite, FDerniereErreurSocket),
 * and accepting a peer resets them together. Whatever the constructor installs on the client the
 * destructor has to take off while that client still exists.
 */
#include "administration/controller/ModuleClientControleurTS.h"

#include "administration/controller/GestionServeurAdministreClientControleur.h"
#include "administration/entities/GestionASMessages.h"
#include "application/information/ProduitsNorvane.h"
#include "application/settings/OptionsCommunProduits.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"

namespace {

// Reads two bits of the mask and ignores the others: 2 asks for the genre, 16 for the platform, so
// 18 would ask for both. SurVersionIncompatible passes 2.
TypeOptionsLibelleApplication OptionsLibelleModule(uint8_t AOptions) {
  TypeOptionsLibelleApplication options{};
  if (AOptions & 2) options.Include(olaAvecGenre);
  if (AOptions & 16) options.Include(olaAvecPlateforme);
  return options;
}

}  // namespace

String TexteErreurSocket(TErrorEvent AErreur) {
  switch (AErreur) {
    case eeGeneral:
      return LoadResString(SErreurSocketGenerale);
    case eeSend:
      return LoadResString(SErreurSocketEnvoi);
    case eeReceive:
      return LoadResString(SErreurSocketLecture);
    case eeConnect:
    case eeLookup:
      return LoadResString(SErreurSocketConnexion);
    case eeDisconnect:
      return LoadResString(SErreurSocketFermeture);
    case eeAccept:
      return LoadResString(SErreurSocketAcceptation);
  }
  // Reached by a value outside the cases above, as the switch has no default.
  return LoadResString(SErreurSocketInconnue);
}

// `AClientTcp` is dereferenced at once and must not be null. The entity may be null, and the
// machine comes later through SetMachine: until then state changes are dropped.
TModuleClientControleurTS::TModuleClientControleurTS(RefPtr<IInformationApplication> AInformationConsole,
                                                     TGestionServeurAdministreClientControleur* AEntite,
                                                     TNvClientLicences* AClientTcp, THorloge AHorloge)
    : TAvecInterfaces(false),
      FEntite(AEntite),
      FClientTcp(AClientTcp),
      FInformationConsole(std::move(AInformationConsole)),
      FHorloge(AHorloge ? std::move(AHorloge) : THorloge(&TickCountMs)) {
  // Both hooks capture a bare `this`, which is why the destructor empties them.
  FClientTcp->OnCalculerCompatibilite = [this](TEnvoiHostServeur& AHote, TypeCauseIncompatibiliteApplication& ACause) {
    return VerifierHoteServeur(AHote, ACause);
  };
  FClientTcp->OnAccepterHostServeur = [this](TEnvoiHostServeur& AHote) { return SurHoteServeurAccepte(AHote); };
  TGestionnaireInvocateursMultiples& evenements = FClientTcp->Evenements();
  AbonnerEvenement(evenements, this, &TModuleClientControleurTS::SurFormatIncorrect);
  AbonnerEvenement(evenements, this, &TModuleClientControleurTS::SurVersionIncompatible);
  AbonnerEvenement(evenements, this, &TModuleClientControleurTS::SurErreurSocket);
  // The handler reaches the module only while the module exists.
  std::shared_ptr<TModuleClientControleurTS*> module = FSoiMeme;
  // The handler's callbacks capture the shared cell FSoiMeme, not `this`: the copy keeps the cell
  // alive after the module, and the destructor's null in it is what they then find.
  RefPtr<TGestionDeconnexionApplicatifClientLicence> gestion = New<TGestionDeconnexionApplicatifClientLicence>(
      &evenements,
      [module](TObject*, int32_t AIdent, TypeModeDeconnexionApplicatif AMode, int64_t ADelai) {
        if (*module) (*module)->SurDeconnexionOrdonnee(AIdent, AMode, ADelai);
      },
      FClientTcp, [module] { return *module && (*module)->FClientTcp->Connecte(); });
  // One object is held through two interfaces: this one receives the peer's notifications, the
  // next one carries the disconnections asked for on this side.
  FReceptionDeconnexions = RefPtr<INotifCSDeconnexion>(static_cast<INotifCSDeconnexion*>(gestion.get()));
  FGestionDeconnexion = RefPtr<IGestionDeconnexionApplicatif>(static_cast<IGestionDeconnexionApplicatif*>(gestion.get()));
}

TModuleClientControleurTS::~TModuleClientControleurTS() {
  // The handler may outlive the module (a peer's notification holds it): it
  // must not call back into a module that is gone.
  *FSoiMeme = nullptr;
  FReceptionDeconnexions = nullptr;
  FGestionDeconnexion = nullptr;
  // The client is still used from here on, so it has to outlive the module.
  FClientTcp->OnCalculerCompatibilite = nullptr;
  FClientTcp->OnAccepterHostServeur = nullptr;
  TGestionnaireInvocateursMultiples& evenements = FClientTcp->Evenements();
  // These three mirror the subscriptions of the constructor; a handler added there needs its
  // counterpart here, or the client would keep calling a destroyed module.
  DesabonnerEvenement(evenements, this, &TModuleClientControleurTS::SurFormatIncorrect);
  DesabonnerEvenement(evenements, this, &TModuleClientControleurTS::SurVersionIncompatible);
  DesabonnerEvenement(evenements, this, &TModuleClientControleurTS::SurErreurSocket);
}

// The request goes through the disconnection handler, not straight to the TCP client; without a
// handler it does nothing.
void TModuleClientControleurTS::Deconnecter(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs,
                                            bool ADesactiver) {
  if (FGestionDeconnexion) FGestionDeconnexion->SignalerDeconnexion(AMode, ADelaiAvantReconnexionMs, ADesactiver);
}

// Gathers what the console is and which peers it takes, then leaves the verdict and its cause to
// EvaluerCompatibiliteHote. Without console information the version and the country keep the
// initial values of the structure.
TypeCompatibiliteApplications TModuleClientControleurTS::VerifierHoteServeur(TEnvoiHostServeur& AHote,
                                                                           TypeCauseIncompatibiliteApplication& ACause) {
  TypeIdentiteConsoleCompatibilite console;
  if (FInformationConsole) {
    console.Version = FInformationConsole->GetVersion();
    console.PaysDistribution = FInformationConsole->GetPaysDistribution();
  }
  console.ControlerPays = OptionsCommunProduits.ControlerPays;
  TypeProduitsNorvane produits;
  produits.Include(PNV_NONASSIGNE);
  produits.Include(PNV_TS);
  TypeGenresApplicationNorvane genres;
  // One kind alone is accepted, the controller unless SetGenreServeurAttendu chose another.
  // SurVersionIncompatible words its message from the same field.
  genres.Include(FGenreServeurAttendu);
  return EvaluerCompatibiliteHote(console, AHote, 3, 0, 0, produits, genres, ACause);
}

// A successful connection ends every silence: the next socket error is said even if it equals the
// last one. The result is always true, since refusing a peer is the task of VerifierHoteServeur.
bool TModuleClientControleurTS::SurHoteServeurAccepte(TEnvoiHostServeur& AHote) {
  // The resets follow the state change, so a loss or a cut login signalled during this call is
  // wiped too.
  ChangerEtat(ECC_ConnexionPrete);
  FDerniereErreurSocket.clear();
  FLoginInterrompuDit = false;
  FPerteDite.clear();
  FIdentServeurDonnees = AHote.FIdentServeurDonnees;
  return true;
}

// Changes the state only; no message is posted for a malformed exchange.
void TModuleClientControleurTS::SurFormatIncorrect(TEvenementMauvaisFormatEchangeDonnees&) {
  ChangerEtat(ECC_SuspendreRecherche);
}

// The "address:port" text serves as a comparison key for SignalerPerteDite and SurErreurSocket, so
// both must build it here.
String TModuleClientControleurTS::AdresseEtPort() const {
  return FClientTcp ? FClientTcp->AdresseDistant() + u":" + IntToStr(FClientTcp->GetPort()) : String();
}

// Takes the address as it is at the time of the call. If the client is later pointed at another
// address or port, the comparison in SurErreurSocket fails and its errors are said again.
void TModuleClientControleurTS::SignalerPerteDite() { FPerteDite = AdresseEtPort(); }

// An error must pass three filters before it is said: no login being cut, no loss already said for
// this address, and not the same error as last time. None of them changes the state.
void TModuleClientControleurTS::SurErreurSocket(TEvenementErreurSocketTCP& AEvenement) {
  // A login the error cuts is said by the machine when the connection ends
  // (before this error, or just after it): once, in its own words.
  if (FLoginInterrompuDit || (FMachine && EstEtatDeLogin(FMachine->GetEtat()))) return;
  if (!FPerteDite.empty() && FPerteDite == AdresseEtPort()) return;
  // The code is not shown; the client's disconnection event changes the state.
  const String phrase = Format(LoadResString(SErreurReseauSurvenue), {TexteErreurSocket(AEvenement.ErrorEvent)});
  // The key joins the wording and the address: a send error followed by a read error on one
  // address gives two keys and two messages, while the same error on another port is also said
  // again.
  const String cle = phrase + u"|" + AdresseEtPort();
  // Nothing changed since the same error was said: the user knows it already.
  if (cle == FDerniereErreurSocket) return;
  // The key must be stored after this call, because AjouterMessage clears FDerniereErreurSocket.
  // In the other order each new attempt would repeat the message.
  AjouterMessage(phrase + u"\r\n" + LoadResString(SVerifierParametresCommunication), String());
  FDerniereErreurSocket = cle;
}

// Reacts to the blacklisting mode alone and ignores the connection ident. With a refusal of 60000
// ms at tick 10000 the suspension ends at 70000; a second one of 30000 ms at tick 20000 would end
// at 50000, so 70000 is kept.
void TModuleClientControleurTS::SurDeconnexionOrdonnee(int32_t, TypeModeDeconnexionApplicatif AMode,
                                                       int64_t ADelaiAvantReconnexionMs) {
  if (AMode != MDA_AdresseIpBlacklistee) return;
  ChangerEtat(ECC_SuspendreRecherche);
  AjouterMessage(LoadResString(SAccesSuspendu), LoadResString(STitreAccesSuspendu));
  // Only grows: an earlier, longer refusal stands.
  FFinSuspension = std::max(FFinSuspension, Maintenant() + ADelaiAvantReconnexionMs);
}

// Tells the user why the peer was refused and blocks the machine's search in both branches. An
// event without a host blocks nothing and says nothing.
void TModuleClientControleurTS::SurVersionIncompatible(TEvenementVersionServeurIncompatible& AEvenement) {
  if (!AEvenement.Host) return;
  const TEnvoiHostServeur& hote = *AEvenement.Host;
  const String nomConsole = FInformationConsole ? FInformationConsole->GetNomApplication() : String();
  String texte, titre;
  if (AEvenement.Cause == CIA_ApplicationsIncompatibles) {
    if (FMachine) FMachine->SetRechercheBloquee(true);
    titre = LoadResString(SParametresConnexionIncorrects);
    // The wording follows the expected kind, not the one received: when a data server was
    // expected, the text says that the address is the controller's, and the reverse. Any other
    // expected kind gets a neutral sentence with the peer's version text.
    switch (FGenreServeurAttendu) {
      case GANV_ServeurDonnees:
        texte = Format(LoadResString(SParametreServeurAdresseControleur), {nomConsole});
        break;
      case GANV_Controleur:
        texte = Format(LoadResString(SParametreControleurAdresseServeur), {nomConsole});
        break;
      default:
        texte = Format(LoadResString(SConnexionImpossibleA), {hote.FStrVersion});
    }
  } else {
    // The text has two lines, the console's own label and version, then the version text the peer
    // sent. Without console information the first line is empty.
    String premiere = FInformationConsole ? FInformationConsole->LibelleApplicationVersion(
                                                FInformationConsole->GetVersion(), 4, OptionsLibelleModule(2))
                                          : String();
    String seconde = hote.FStrVersion;
    // The country codes are added only when the distributions are the cause, since the two
    // versions may then read alike.
    if (AEvenement.Cause == CIA_DistributionsIncompatibles) {
      if (FInformationConsole) premiere += u" - " + CodePaysDistribution(FInformationConsole->GetPaysDistribution());
      seconde += u" - " + CodePaysDistribution(hote.FPaysDeDistribution);
    }
    texte = premiere + u"\r\n" + seconde;
    titre = LoadResString(STelechargerVersionCompatible);
    if (FMachine) FMachine->SetRechercheBloquee(true);
  }
  AjouterMessage(texte, titre);
}

// Common exit of all messages. It forgets the last socket error even when nothing can be posted,
// so that an error repeated after another message is said again.
void TModuleClientControleurTS::AjouterMessage(const String& ATexte, const String& ATitre) {
  FDerniereErreurSocket.clear();
  if (!FEntite) return;
  // An entity without a message object drops the message silently.
  if (TGestionASMessages* messages = FEntite->GetObjet<TGestionASMessages>())
    messages->SurAjoutMessage(ATexte, ATitre, false);
}
