#include "demonstration/userbase/FluxBaseDemonstration.h"

#include <stdlib.h>

#include <filesystem>

#include "application/information/ImplInformationApplication.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ChiffreurAESSerialisable.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// A secret that does not hold the keys asked for is refused, not read past its end.
TypeTableauChiffreurs Chiffreurs(const TBytes& ASecret, const TypeTableauTailleCles& ATailles, int32_t ATailleIV) {
  if (ATailles[0] < 0 || ATailles[1] < 0 || ATailleIV < 0 ||
      ASecret.size() <
          static_cast<size_t>(ATailles[0]) + static_cast<size_t>(ATailles[1]) + static_cast<size_t>(ATailleIV))
    throw Exception(u"Secret de la base illisible");
  auto debut = ASecret.begin();
  const TBytes cle0(debut, debut + ATailles[0]);
  const TBytes cle1(debut + ATailles[0], debut + ATailles[0] + ATailles[1]);
  const TBytes vecteur(debut + ATailles[0] + ATailles[1], debut + ATailles[0] + ATailles[1] + ATailleIV);
  return {RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(cle0, vecteur).get()),
          RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(cle1, vecteur).get())};
}

TBytes NouveauSecret(const TypeTableauTailleCles& ATailles, int32_t ATailleIV) {
  if (ATailles[0] < 0 || ATailles[1] < 0 || ATailleIV < 0 || ATailles[0] + ATailles[1] + ATailleIV > 1024)
    throw Exception(u"Tailles de clés incorrectes");
  return OctetsAleatoires(ATailles[0] + ATailles[1] + ATailleIV);
}

class TEchangeSecretDemonstration
    : public TAvecInterfaces<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TEchangeSecretDemonstration() : TAvecInterfaces(true) {}
  void GetParametresRenouvellement(bool& AActif, int32_t& AAge) override {
    AActif = false;
    AAge = 0;
  }
  void GenererSecret(const TypeTableauTailleCles& ATailles, int32_t ATailleIV, TypeStrategieCertificatChiffrement,
                     TypeEmpreinteSha1& AEmpreinte, TypeTableauChiffreurs& AChiffreurs, TBytes& AClient,
                     TBytes& ASupport) override {
    const TBytes secret = NouveauSecret(ATailles, ATailleIV);
    AChiffreurs = Chiffreurs(secret, ATailles, ATailleIV);
    AClient = CleSecretBaseDemonstration()->Chiffrer(secret);
    ASupport = AClient;
    AEmpreinte.Valeur.fill(0xD0);
  }
  void DechiffrerBlocClient(int32_t, const TypeEmpreinteSha256&, const TBytes& AClient,
                            const TypeTableauTailleCles& ATailles, int32_t ATailleIV, TypeEmpreinteSha1& AEmpreinte,
                            TDateTime& ADate, TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = Chiffreurs(CleSecretBaseDemonstration()->Dechiffrer(AClient), ATailles, ATailleIV);
    AEmpreinte.Valeur.fill(0xD0);
    ADate = TDateTime(45000.0);
  }
  void DechiffrerBlocZIR(int32_t, const TBytes& ASupport, const TypeTableauTailleCles& ATailles, int32_t ATailleIV,
                         TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = Chiffreurs(CleSecretBaseDemonstration()->Dechiffrer(ASupport), ATailles, ATailleIV);
  }
  TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& AClient, const TypeTableauTailleCles&, int32_t, TDateTime) override {
    return AClient;
  }
  TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement, const TBytes& AClient, const TBytes&,
                            const TypeTableauTailleCles&, int32_t, TypeEmpreinteSha1& AEmpreinte) override {
    AEmpreinte.Valeur.fill(0xD0);
    return AClient;
  }
  bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1&, TypeStrategieCertificatChiffrement) override {
    return false;
  }
  bool EstDansUnContexteEmploye() override { return false; }
};

class TServiceSecretDemonstration
    : public TAvecInterfaces<TServiceInvocable, IServiceChiffrementAsymSecretChiffrementSymetrique> {
 public:
  explicit TServiceSecretDemonstration(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}

  TBytes GenererSecretChiffrementSymetrique(const TypeTableauTailleCles& ATailles, const int32_t& ATailleIV,
                                            TypeStrategieCertificatChiffrement, TypeEmpreinteSha1& AEmpreinte,
                                            TypeTableauChiffreurs& AChiffreurs, TBytes& ABlocClient,
                                            TBytes& ABlocZIR) override {
    const TBytes secret = NouveauSecret(ATailles, ATailleIV);
    AChiffreurs = Chiffreurs(secret, ATailles, ATailleIV);
    ABlocClient = CleSecretBaseDemonstration()->Chiffrer(secret);
    ABlocZIR = ABlocClient;
    AEmpreinte.Valeur.fill(0xD0);
    return {};
  }
  void DechiffrerBlocClient(int32_t, const TypeEmpreinteSha256&, const TBytes& AContenu,
                            const TypeTableauTailleCles& ATailles, const int32_t& ATailleIV,
                            TypeEmpreinteSha1& AEmpreinte, TDateTime& ADate,
                            TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = Chiffreurs(CleSecretBaseDemonstration()->Dechiffrer(AContenu), ATailles, ATailleIV);
    AEmpreinte.Valeur.fill(0xD0);
    ADate = TDateTime(45000.0);
  }
  void DechiffrerBlocZIR(int32_t, const TBytes& AContenu, const TypeTableauTailleCles& ATailles,
                         const int32_t& ATailleIV, TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = Chiffreurs(CleSecretBaseDemonstration()->Dechiffrer(AContenu), ATailles, ATailleIV);
  }
  TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& AContenu, const TypeTableauTailleCles&, const int32_t&,
                                     TDateTime) override {
    return AContenu;
  }
  TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement, const TBytes& AContenu, const TypeTableauTailleCles&,
                            const int32_t&, TypeEmpreinteSha1& AEmpreinte) override {
    AEmpreinte.Valeur.fill(0xD0);
    return AContenu;
  }
  bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1&, TypeStrategieCertificatChiffrement) override {
    return false;
  }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(
        TInfoServiceInvocableAuto::Create(
            *TInterfaceDistante<IServiceChiffrementAsymSecretChiffrementSymetrique>::TypeInterface())
            .get())));
  }
};

// The manager of the base being written, with the application's peer the
// base is introduced to (as a console's copy is), freed at the end of the scope.
struct TGestionBaseFlux {
  TGestionBaseFlux(const String& ANomFichier, RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange)
      : Invocateurs(geiAbandonner), Application(New<TInterlocuteur>(1024, nullptr, nullptr, false)) {
    RefPtr<IInformationApplication> information = New<TInformationApplication>(
        u"DEMONSTRATION", PNV_TS, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune);
    RefPtr<TInstanciateurBaseUTITSClient> instanciateur = New<TInstanciateurBaseUTITSClient>(
        nullptr, nullptr, nullptr, nullptr, nullptr, AEchange ? AEchange : CreerEchangeSecretDemonstration(),
        kGenreBaseUTIConsole,
        information, kOptionsBaseUTIConsole, RefPtr<IFournisseurInterlocuteur>(New<TFournisseurInterlocuteur>(Application)),
        1024);
    Gestion = New<TGestionBaseUtilisateurs>(information, RefPtr<IInstanciateurBase>(instanciateur.get()), &Invocateurs);
    Gestion->SetNomFichier(ANomFichier);
    Invocateurs.GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Abonner(
        TEvenementCreationBaseUtilisateurs(this, &TGestionBaseFlux::Relier), false);
  }
  ~TGestionBaseFlux() {
    Gestion->LibererBase();
    Application->Activer(false);
  }
  TGestionBaseFlux(const TGestionBaseFlux&) = delete;
  TGestionBaseFlux& operator=(const TGestionBaseFlux&) = delete;
  void Relier(TypeCreationBaseUtilisateurs& AEvt) {
    if (const RefPtr<IInterlocuteur>& propre = AEvt.NetBaseUTI->GetInterlocuteur())
      RelierInterlocuteurs(propre.get(), Application.get());
  }
  TGestionnaireInvocateursMultiples Invocateurs;
  RefPtr<TInterlocuteur> Application;
  RefPtr<TGestionBaseUtilisateurs> Gestion;
};

// Removes the working folder whatever happens.
struct TDossierTravail {
  std::filesystem::path Chemin;
  ~TDossierTravail() {
    std::error_code ignore;
    if (!Chemin.empty()) std::filesystem::remove_all(Chemin, ignore);
  }
};

}  // namespace

RefPtr<IChiffreur> CleSecretBaseDemonstration() {
  static const RefPtr<IChiffreur> cle = CreerChiffreurAESDepuisSecret(OctetsAleatoires(48));
  return cle;
}

RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> CreerEchangeSecretDemonstration() {
  return RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>(New<TEchangeSecretDemonstration>().get());
}

RefPtr<IInterface> CreerServiceSecretDemonstration(TListeProxiesServicesInvocables* AListe) {
  RecenserInterfaceDistante<IServiceChiffrementAsymSecretChiffrementSymetrique>();
  RefPtr<TServiceSecretDemonstration> service = New<TServiceSecretDemonstration>(AListe);
  return RefPtr<IInterface>(service->InterfaceDeBase());
}

TBytes ConstruireFluxBaseDemonstration(const TypeBaseUtilisateursDemonstration& ABase,
                                       TypeNumerotationBaseDemonstration* ANumerotation,
                                       RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange) {
  RecenserDatabase();
  // The product's base writes through a file: a private folder of this call.
  std::string modele = (std::filesystem::temp_directory_path() / "norvane-demo-base-XXXXXX").string();
  if (!::mkdtemp(modele.data())) throw Exception(u"Dossier temporaire impossible pour la base utilisateurs.");
  TDossierTravail dossier{modele};
  TypeNumerotationBaseDemonstration numeros;
  TGestionBaseFlux gestion(CheminDepuisNatif((dossier.Chemin / "demonstration.profils").string()), std::move(AEchange));
  gestion.Gestion->CreerBase();
  if (gestion.Gestion->OuvrirFichier(false, false, false) != ROF_Cree)
    throw Exception(u"La base utilisateurs du serveur de démonstration n'a pas pu être créée.");
  TBaseXiUTI* base = gestion.Gestion->GetBase();

  for (const TypeServeurDonneesBaseDemonstration& s : ABase.ServeursDonnees) {
    TypeServeurDonnees article = base->ServeursDonnees()->ArticleVide();
    article.GUID = s.Guid;
    article.NomSysteme = s.NomSysteme;
    article.NomPublie = s.NomPublie;
    // The demonstration's data servers are in service: the consoles list only those.
    article.Etat = ES_EnService;
    numeros.ServeursDonnees.emplace_back(s.Numero, base->ServeursDonnees()->CreerArticle(article));
  }
  auto numero = [](const std::vector<std::pair<uint32_t, uint32_t>>& ATable, uint32_t AModele) -> uint32_t {
    for (const auto& [m, b] : ATable)
      if (m == AModele) return b;
    return 0;
  };
  for (const TypePublicationBaseDemonstration& p : ABase.Publications) {
    TypeServeurSecondaire article = base->ServeursSecondaires()->ArticleVide();
    article.GUID = p.Guid;
    article.NomPublie = p.NomPublie;
    article.Genre = p.Genre;
    article.NumeroServeurDonnees = numero(numeros.ServeursDonnees, p.ServeurDonnees);
    article.ParametresPublication.Racine = p.Racine;
    article.ParametresPublication.PortTcpEcoute = p.Port != 0 ? p.Port : (p.Genre == GSS_ServeurHttp ? 80 : 443);
    if (!p.AdresseIp.empty()) article.ParametresPublication.AdressesIPLocale = {p.AdresseIp};
    article.ParametresPublication.NomMachineLocal = p.NomMachine;
    article.ParametresPublication.Chiffre = p.Genre != GSS_ServeurHttp;
    numeros.Publications.emplace_back(p.Numero, base->ServeursSecondaires()->CreerArticle(article));
  }
  for (const TypeGroupeBaseDemonstration& g : ABase.Groupes) {
    TypeGroupeUtilisateurs article = base->Groupes()->ArticleVide();
    article.Nom = g.Nom;
    article.Autorisations = g.Autorisation;
    article.OrigineCreation = OCGU_Utilisateur;
    numeros.Groupes.emplace_back(g.Numero, base->Groupes()->CreerArticle(article));
  }
  for (const TypeUtilisateurBaseDemonstration& u : ABase.Utilisateurs) {
    TypeUtilisateur article = base->Utilisateurs()->ArticleVide();
    article.Civilite = u.Civilite;
    article.Nom = u.Nom;
    article.Prenom = u.Prenom;
    article.FonctionsUtilisateur = u.Fonctions;
    article.SecretAuthentification.Login = TypeLoginChiffre::Create(u.Login);
    if (!u.Empreinte.FValeurChiffree.empty()) {
      article.SecretAuthentification.Alea_ = u.Alea;
      article.SecretAuthentification.EmpreinteNumerique_ = u.Empreinte;
      article.SecretAuthentification.StatutMDP_ = SMDP_Personnalise;
    }
    if (u.Desactive) TXiUtilisateur::SetConnexionInterdite(article, true);
    numeros.Utilisateurs.emplace_back(u.Numero, base->Utilisateurs()->CreerArticle(article));
  }
  for (const TypeAffectationBaseDemonstration& a : ABase.Affectations) {
    TypeAffectationUtilisateur article = base->Affectations()->ArticleVide();
    article.NumeroServeurDonnees = numero(numeros.ServeursDonnees, a.ServeurDonnees);
    article.NumeroUtilisateur = numero(numeros.Utilisateurs, a.Utilisateur);
    article.NumeroGroupeUtilisateurs = numero(numeros.Groupes, a.Groupe);
    numeros.Affectations.emplace_back(a.Numero, base->Affectations()->CreerArticle(article));
  }
  for (const TypeModeleBaseDemonstration& m : ABase.Modeles) {
    TypeModeleServeurDonnees article = base->ModelesServeursDonnees()->ArticleVide();
    article.NomModeleServeurDonnees = m.Nom;
    numeros.Modeles.emplace_back(m.Numero, base->ModelesServeursDonnees()->CreerArticle(article));
  }
  if (!gestion.Gestion->Enregistrer())
    throw Exception(u"La base utilisateurs du serveur de démonstration n'a pas pu être écrite.");
  TFluxMemoire flux;
  gestion.Gestion->EcrireDansFlux(flux);
  if (ANumerotation) *ANumerotation = std::move(numeros);
  return flux.Octets();
}
