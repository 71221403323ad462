/*
 * Announces a server on the local machine through an XML file, where each server has one SERVEUR
 * element, and through a declaration pipe. The constructor works out the file name, the pipe name
 * and the named mutex from the application's information. Inscrire and Retirer hold that mutex
 * while they read, change and rewrite the file, whereas Signaler uses only the pipe name.
 */
#include "demonstration/announcement/AnnonceServeurLocal.h"

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "application/information/ProduitsNorvane.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Synchro.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

constexpr const char16_t* kPrefixeTube = u"\\\\.\\pipe\\";

// Holds the machine-wide lock for one operation; released whatever happens.
class TVerrouAnnonce {
 public:
  // Waits without a time limit, so work done under the lock must stay short.
  explicit TVerrouAnnonce(HANDLE AMutex) : FMutex(AMutex) { WaitForSingleObject(FMutex, INFINITE); }
  ~TVerrouAnnonce() { ReleaseMutex(FMutex); }
  // A copy would release the mutex a second time.
  TVerrouAnnonce(const TVerrouAnnonce&) = delete;
  TVerrouAnnonce& operator=(const TVerrouAnnonce&) = delete;

 private:
  HANDLE FMutex;
};

// A missing element and an empty one both give an empty string, so callers cannot tell them apart.
String TexteFils(TDomNoeud ANoeud, StringView ANom) {
  TDomNoeud fils = ANoeud.SelectionnerNoeud(String(ANom));
  return fils ? fils.Texte() : String();
}

TDomNoeud Fils(TDomNoeud APere, StringView ANom) {
  if (TDomNoeud fils = APere.SelectionnerNoeud(String(ANom))) return fils;
  return APere.AjouterEnfant(APere.Document().CreerElement(ANom));
}

void AjouterTexte(TDomNoeud APere, StringView ANom, StringView ATexte) {
  TDomNoeud element = APere.AjouterEnfant(APere.Document().CreerElement(ANom));
  // An empty value still writes its element, but without a text node.
  if (!ATexte.empty()) element.AjouterEnfant(APere.Document().CreerTexte(ATexte));
}

}  // namespace

String NomCompletTube(StringView ANomTube) {
  // The prefix is added only when absent, so applying the function twice gives the same name as
  // once. The comparison is case-sensitive.
  if (ANomTube.substr(0, std::char_traits<char16_t>::length(kPrefixeTube)) == kPrefixeTube) return String(ANomTube);
  return kPrefixeTube + String(ANomTube);
}

TAnnonceServeurLocal::TAnnonceServeurLocal(RefPtr<IInformationApplication> AConsole, RefPtr<IDossierSpecial> ADossiers,
                                           StringView AIDComposant)
    : FConsole(std::move(AConsole)) {
  const String dossier = ADossiers->DossierGenre(AIDComposant, rdsDonneesCommunes, NDS_AppliVersionnee,
                                                 {odsCreer, odsAvecPays}, u"");
  FNomFichier = TPath::Make(dossier, kNomFichierServeursAdministrables, true);
  FNomTubeDeclaration = NomTubeDeclaration(NomTubeServeurAdministrable(
      FConsole->GetCodeProduit(), FConsole->GetCodeGenreApplication(),
      CodePaysDistribution(FConsole->GetPaysDistribution()), TypeVersion::Create(FConsole->GetVersion(), 4).Numeros));
  // Created without taking ownership: each operation acquires it through TVerrouAnnonce. Processes
  // exclude one another only if they arrive at the same mutex name, which depends on the
  // application information and the component identifier.
  FMutex = CreateMutex(false, NomMutexServeursAdministrables(FConsole.get(), AIDComposant));
  // The destructor does not run when a constructor throws, but here no handle was obtained, so
  // none is left to close.
  if (!FMutex) throw Exception(Format(SAnnonceServeurLocalImpossible, FNomFichier, String(u"verrou impossible")));
}

TAnnonceServeurLocal::~TAnnonceServeurLocal() {
  if (FMutex) CloseHandle(FMutex);
}

void TAnnonceServeurLocal::Inscrire(const TypeInfosServeurAdministre& AServeur) {
  // Taken before the file is read: otherwise two servers registering together could start from the
  // same content, and the last to write would erase the other's entry.
  TVerrouAnnonce verrou(FMutex);
  auto fichier = New<TPersistanceParametresApplicatif>(FNomFichier, FConsole->GetVersion().EnChaine(u"."));
  TDomNoeud serveurs = Fils(fichier->GetNodeRoot(), u"SERVEURS");
  // Compared as text: an identifier holding a quote cannot change the selection.
  for (TDomNoeud ancien : SelectionnerNoeuds(serveurs, u"SERVEUR"))
    if (TexteFils(ancien, u"IDENTIFIANTSERVICEWINDOWS") == AServeur.IdentifiantServiceWindows)
      serveurs.RetirerEnfant(ancien);
  // Entries with the same service identifier are gone by now, so registering again replaces the
  // announcement instead of adding a second one.
  TDomNoeud serveur = serveurs.AjouterEnfant(serveurs.Document().CreerElement(u"SERVEUR"));
  AjouterTexte(serveur, u"NOMTUBENOMME", AServeur.NomTubeNomme);
  AjouterTexte(serveur, u"NOM", AServeur.Nom);
  AjouterTexte(serveur, u"DESCRIPTIF", AServeur.Descriptif);
  AjouterTexte(serveur, u"IDENTIFIANTSERVICEWINDOWS", AServeur.IdentifiantServiceWindows);
  AjouterTexte(serveur, u"CHEMINCOMPLETEXE", AServeur.CheminCompletExe);
  TDomNoeud version = serveur.AjouterEnfant(serveur.Document().CreerElement(u"TypeVersion"));
  for (uint32_t numero : AServeur.Version.Numeros) AjouterTexte(version, u"Numero", IntToStr(int64_t{numero}));
  // Enumerations are written by value name, so the file does not depend on their numeric order.
  AjouterTexte(serveur, u"PLATEFORME", TypeInfo<TypePlateforme>()->NomValeur(AServeur.Plateforme));
  AjouterTexte(serveur, u"PAYSDISTRIBUTION", TypeInfo<TypePaysDistribution>()->NomValeur(AServeur.PaysDistribution));
  AjouterTexte(serveur, u"GUID", AServeur.GUID);
  if (!fichier->EcrireFichier())
    throw Exception(Format(SAnnonceServeurLocalImpossible, FNomFichier, String(u"écriture impossible")));
  // The console trusts the file only while strangers cannot write it.
  RestreindreAuxUtilisateursProduit(CheminNatif(FNomFichier));
}

// Answers false when the SERVEURS element is missing, when no entry matches and when writing
// fails; unlike Inscrire, it does not turn a failed write into an exception.
bool TAnnonceServeurLocal::Retirer(StringView AIdentifiant) {
  TVerrouAnnonce verrou(FMutex);
  auto fichier = New<TPersistanceParametresApplicatif>(FNomFichier, FConsole->GetVersion().EnChaine(u"."));
  TDomNoeud serveurs = fichier->GetNodeRoot().SelectionnerNoeud(u"SERVEURS");
  if (!serveurs) return false;
  for (TDomNoeud serveur : SelectionnerNoeuds(serveurs, u"SERVEUR")) {
    if (TexteFils(serveur, u"IDENTIFIANTSERVICEWINDOWS") != AIdentifiant) continue;
    // The method returns right after this removal, so the loop never continues over a changed
    // list. One removal is enough, as Inscrire leaves a single entry per identifier.
    serveurs.RetirerEnfant(serveur);
    const bool ecrit = fichier->EcrireFichier();
    if (ecrit) RestreindreAuxUtilisateursProduit(CheminNatif(FNomFichier));
    return ecrit;
  }
  return false;
}

// Takes no lock, so waiting here does not hold up Inscrire or Retirer in other processes.
bool TAnnonceServeurLocal::Signaler(const RefPtr<IAttente>& AAttente, int64_t ADelaiMs, String& ARaison) {
  return AnnoncerDemarrageServeur(FNomTubeDeclaration, AAttente, ADelaiMs, ARaison);
}
