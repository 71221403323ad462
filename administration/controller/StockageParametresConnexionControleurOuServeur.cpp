/*
 * Keeps the console's connection settings in memory and in its settings file, and prepares the
 * settings file of secondary servers. The storage reads its element once, in the constructor; from
 * then on each setter changes FParametres and rewrites the whole element through
 * EcrireParametresConnexion. Ports refused while reading are replaced by the default and reported
 * in FRefus. The initialiser is separate: it derives a path from the server's identifier, writes
 * the labels there, then adds the service's connection values when they are wanted.
 */
#include "administration/controller/StockageParametresConnexionControleurOuServeur.h"

#include "administration/controller/StockageInfosAdministrationADistance.h"
#include "administration/remote/ParametresConnexionServiceNTClient.h"
#include "application/information/ImplContexteExecution.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/services/ApresPremierAffichage.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "userbase/sessions/I_SessionUtilisateur.h"
#include "userbase/types/Type_MethodeDeLogin.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The text of the element, and whether there is one (an element that is
// missing or empty holds none).
bool TexteElement(TDomNoeud ANoeud, StringView AElement, String& ATexte) {
  TDomNoeud element = ANoeud.SelectionnerNoeud(String(AElement));
  if (!element) return false;
  String texte = element.Texte();
  // On a false result `ATexte` is left untouched, so a caller that reuses one variable for several
  // elements must test the result before reading it.
  if (texte.empty()) return false;
  ATexte = std::move(texte);
  return true;
}

// Recreates the element (version 1) with the five values and writes the file.
bool EcrireParametresConnexion(IPersistanceParametresApplicatif* APersistance,
                               const TypeParametresConnexionControleurOuServeur& AParametres) {
  TDomNoeud noeud = APersistance->AjouterNoeud(kNoeudParametresConnexionControleurOuServeur, 1, true);
  if (noeud) {
    TXMLUtils::AjouterNoeudBool(noeud, u"CONNEXIONDIRECTEAUSERVEUR", AParametres.ConnexionDirecteAuServeur);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEIPCONTROLEUR", AParametres.AdresseIPControleur);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTCONTROLEUR", AParametres.PortTCPControleur);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSEIPSERVEUR", AParametres.AdresseIPServeur);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTTCPSERVEUR", AParametres.PortTCPServeur);
  }
  // The result tells whether the file was written. The setters go through Enregistrer, which drops
  // it; a caller that must know of a failure calls EcrireDansPersistance.
  return APersistance->EcrireFichier();
}

}  // namespace

TStockageParametresConnexionControleurOuServeur::TStockageParametresConnexionControleurOuServeur(
    IPersistanceParametresApplicatif* APersistance, const TypeParametresConnexionControleurOuServeur& ADefaut)
    : FPersistanceApplicatif(APersistance), FDefaut(ADefaut) {
  // Comes last because reading needs both the settings file and the defaults.
  Lire();
}

void TStockageParametresConnexionControleurOuServeur::Lire() {
  TDomNoeud noeud;
  bool modele = false;
  int32_t version = 0;
  if (!FPersistanceApplicatif->AtteindreNoeud(kNoeudParametresConnexionControleurOuServeur, noeud, modele,
                                              version)) {
    // The defaults, written once the console's first window is painted (at
    // once elsewhere): a first start makes no durable write before it for
    // values nothing chose. A change made meanwhile writes the element
    // itself, and the waiting write then leaves it as it is.
    FParametres = FDefaut;
    // The delayed write holds its own reference to the settings and a copy of the defaults, not
    // `this`: it may run after this object is freed.
    RefPtr<IPersistanceParametresApplicatif> persistance = FPersistanceApplicatif;
    DiffererJusquAuPremierAffichage([persistance, defaut = FDefaut] {
      TDomNoeud present;
      bool modele = false;
      int32_t version = 0;
      if (!persistance->AtteindreNoeud(kNoeudParametresConnexionControleurOuServeur, present, modele, version))
        EcrireParametresConnexion(persistance.get(), defaut);
    });
    return;
  }
  // Only the exact text "true" in the element asks for a direct connection; "1" or "True" would
  // mean the controller.
  String texte;
  // Older files may lack the element: they connected directly.
  FParametres.ConnexionDirecteAuServeur =
      !TexteElement(noeud, u"CONNEXIONDIRECTEAUSERVEUR", texte) || texte == u"true";
  // A missing or empty address or port leaves the field as the structure starts it, an empty text
  // or 0. The defaults serve here only to replace a port that is refused.
  if (TexteElement(noeud, u"ADRESSEIPCONTROLEUR", texte)) FParametres.AdresseIPControleur = texte;
  LirePort(noeud, u"PORTCONTROLEUR", FDefaut.PortTCPControleur, FParametres.PortTCPControleur);
  if (TexteElement(noeud, u"ADRESSEIPSERVEUR", texte)) FParametres.AdresseIPServeur = texte;
  LirePort(noeud, u"PORTTCPSERVEUR", FDefaut.PortTCPServeur, FParametres.PortTCPServeur);
}

// Three outcomes: no text leaves `AValeur` as it was, a valid port is stored, and anything else
// stores the default and adds a message.
void TStockageParametresConnexionControleurOuServeur::LirePort(TDomNoeud ANoeud, StringView AElement,
                                                                uint16_t ADefaut, uint16_t& AValeur) {
  String texte;
  if (!TexteElement(ANoeud, AElement, texte)) return;
  int32_t port = 0;
  // The number is read in 32 bits so that the range test sees its real value: 0 and 65535 pass,
  // while -1, 65536 and text that is not a number are refused.
  if (EssayerTexteEnInt32(texte, port) && port >= 0 && port <= 65535) {
    AValeur = static_cast<uint16_t>(port);
    return;
  }
  // "70000" is no port: taking it in 16 bits would silently reach 4464.
  AValeur = ADefaut;
  // Reading goes on after a refusal. The refused text stays in the file until the next change
  // rewrites the element, which then holds the default.
  FRefus.push_back(Format(SPortConnexionRefuse, texte, String(AElement), static_cast<int32_t>(ADefaut)));
}

// Writes at once, unlike the first read of a file without the element. The messages in FRefus are
// kept.
void TStockageParametresConnexionControleurOuServeur::Initialiser() {
  FParametres = FDefaut;
  Enregistrer();
}

// Writes the current values into whichever settings it is given, which need not be the console's;
// the storage stays attached to its own. The pointer must not be null.
bool TStockageParametresConnexionControleurOuServeur::EcrireDansPersistance(
    IPersistanceParametresApplicatif* APersistance) {
  return EcrireParametresConnexion(APersistance, FParametres);
}

// Like the other setters, it does not compare with the old value: setting the same one writes the
// file again, and changing an address and its port makes two writes, with the mixed pair on disk
// in between.
void TStockageParametresConnexionControleurOuServeur::SetConnexionDirecteAuServeur(bool AValeur) {
  FParametres.ConnexionDirecteAuServeur = AValeur;
  Enregistrer();
}

// The view is copied, so the caller's text need not outlive the call.
void TStockageParametresConnexionControleurOuServeur::SetAdresseIPControleur(StringView AValeur) {
  FParametres.AdresseIPControleur = String(AValeur);
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetPortTCPControleur(uint16_t AValeur) {
  FParametres.PortTCPControleur = AValeur;
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetAdresseIPServeur(StringView AValeur) {
  FParametres.AdresseIPServeur = String(AValeur);
  Enregistrer();
}

void TStockageParametresConnexionControleurOuServeur::SetPortTCPServeur(uint16_t AValeur) {
  FParametres.PortTCPServeur = AValeur;
  Enregistrer();
}

// ---------------------------------------------------------------------------
// TInitialisateurContexteClientsServeurSecondaire

namespace {

// The file name of a path with its extension replaced by ".xcfg".
String NomFichierParametresServeur(const String& ACheminExecutable) {
  // Both kinds of slash count as separators; a path without one is already the file name.
  const size_t separateur = ACheminExecutable.find_last_of(u"/\\");
  String nom = separateur == String::npos ? ACheminExecutable : ACheminExecutable.substr(separateur + 1);
  const size_t point = nom.find_last_of(u'.');
  // Only the last extension goes: "bin/Serveur.exe" gives "Serveur.xcfg" and "a.b.exe" gives
  // "a.b.xcfg". A name whose only dot comes first keeps it, so ".serveur" gives ".serveur.xcfg".
  if (point != String::npos && point > 0) nom.resize(point);
  return nom + u".xcfg";
}

}  // namespace

TInitialisateurContexteClientsServeurSecondaire::TInitialisateurContexteClientsServeurSecondaire(
    TypeGenreApplicationNorvane AGenreServeurs, TStockageParametresConnexionControleurOuServeur* AStockage,
    RefPtr<IInformationApplication> AInformationServeurs, RefPtr<IAccesseurLectureSessionCourante> ASessionCourante,
    String ACheminExecutableServeurs)
    : TAvecInterfaces(true),
      FGenreServeurs(AGenreServeurs),
      FStockage(AStockage),
      FInformationServeurs(std::move(AInformationServeurs)),
      FSessionCourante(std::move(ASessionCourante)),
      FCheminExecutableServeurs(std::move(ACheminExecutableServeurs)) {}

// The file name comes from the executable and is the same for every server of this object; it is
// the context folder, built from the identifier, that tells them apart.
String TInitialisateurContexteClientsServeurSecondaire::CheminFichierParametres(const String& AIdentifiantServeur) {
  RefPtr<IContexteExecution> contexte = CreerContexteExecution(u"Serveur", 1, AIdentifiantServeur, false, false);
  RefPtr<TDossierSpecial> dossiers = New<TDossierSpecial>(FInformationServeurs.get(), contexte.get());
  return TPath::Combine({dossiers->DossierContexteExecution(contexte.get()),
                         NomFichierParametresServeur(FCheminExecutableServeurs)});
}

// Works in two stages: the labels are written for any server, then the connection values only for
// a kind that has a connected service. FInformationServeurs must not be null, as its version goes
// into the settings.
void TInitialisateurContexteClientsServeurSecondaire::InitialiserContexte(const String& AIdentifiantServeur,
                                                                         bool AAvecParametresService,
                                                                         const String& ANom,
                                                                         const String& ADescription,
                                                                         const String& AAdresseControleur,
                                                                         uint16_t APortControleur) {
  RefPtr<TPersistanceParametresApplicatif> persistance = New<TPersistanceParametresApplicatif>(
      CheminFichierParametres(AIdentifiantServeur), FInformationServeurs->GetVersion().EnChaine(u"."));
  // With the access off and no range, only the name and the description are put in the element.
  TStockageInfosAdministrationADistance::Ecrire(persistance.get(), ANom, ADescription, false, String(), 0,
                                               TypePlagesIp{});
  // Written before the early return below, so that a server without service settings still gets
  // its file.
  persistance->EcrireFichier();
  const bool serviceConnecte =
      FGenreServeurs == GANV_ServeurHttp || FGenreServeurs == GANV_ServiceWeb || FGenreServeurs == GANV_ClientEchangeData;
  // Both conditions are needed: a caller asking for service settings for another kind of server
  // gets the labels alone.
  if (!AAvecParametresService || !serviceConnecte) return;
  RefPtr<TParametresConnexionServiceNTClient> parametres =
      New<TParametresConnexionServiceNTClient>(persistance.get(), nullptr);
  // `session` holds its reference to the end of the method, while `qui` is a bare pointer obtained
  // from it.
  RefPtr<ISessionUtilisateur> session = FSessionCourante ? FSessionCourante->GetSessionCourante() : nullptr;
  TQui* qui = session ? session->GetQui() : nullptr;
  // Without an acting user the service would connect as nobody: no
  // credentials are written, and it asks for them when it starts.
  if (qui) {
    parametres->SetLogin(qui->GetLogin());
    parametres->SetEmpreinte(qui->GetEmpreinteMotDePasse());
  }
  // These three values are set with or without an acting user, so the service knows where to
  // connect even when it has to ask for credentials.
  parametres->SetMethodeLogin(static_cast<uint8_t>(ML_Standard));
  parametres->SetAdresseIP(AAdresseControleur);
  parametres->SetPortTCP(APortControleur);
}
