/*
 * Builds the product's own user base from the demonstration's plain records, in a private
 * temporary folder, and brings it in step with later states of those records. Synchroniser deletes
 * the articles whose records are gone, creates or changes the others through the Remplir
 * functions, and gathers the serialised commands for the caller and for the base's file. A
 * numbering table pairs record numbers with article numbers and is filled along the way, so the
 * order of the tables matters. The base's encryption secret is wrapped with one key of the
 * process, shared by the local exchange and the remote service.
 */
#include "demonstration/userbase/FluxBaseDemonstration.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "application/information/ImplInformationApplication.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ChiffreurAESSerialisable.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/CommandesArticles.h"
#include "database/commands/CommandesModifications.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "database/journalling/NetParametresBase.h"
#include "serialisation/calls/Parametres.h"
#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"
#include "database/persistence/NetXi.h"
#include "foundation/system/NVPath.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/management/ImplInstanciateurBaseUTITSClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_PaysBU.h"
#include "userbase/tables/TableUTI_RegionBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SourceConnexionConnue.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_VilleBU.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ModeleAffectationUtilisateur.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace {

// A secret that does not hold the keys asked for is refused, not read past its end.
TypeTableauChiffreurs Chiffreurs(const TBytes& ASecret, const TypeTableauTailleCles& ATailles, int32_t ATailleIV) {
  // Negative sizes are refused before the casts, since a negative int32_t turned into size_t would
  // become a huge number. With sizes 32, 32 and 16, a secret of 80 bytes or more passes and one of
  // 79 is refused.
  if (ATailles[0] < 0 || ATailles[1] < 0 || ATailleIV < 0 ||
      ASecret.size() <
          static_cast<size_t>(ATailles[0]) + static_cast<size_t>(ATailles[1]) + static_cast<size_t>(ATailleIV))
    throw Exception(u"Secret de la base illisible");
  // The secret is cut as first key, second key, initialisation vector, end to end: with sizes 32,
  // 32 and 16 these are bytes 0 to 31, 32 to 63 and 64 to 79. Bytes past that are ignored, and
  // both ciphers get the same vector.
  auto debut = ASecret.begin();
  const TBytes cle0(debut, debut + ATailles[0]);
  const TBytes cle1(debut + ATailles[0], debut + ATailles[0] + ATailles[1]);
  const TBytes vecteur(debut + ATailles[0] + ATailles[1], debut + ATailles[0] + ATailles[1] + ATailleIV);
  return {RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(cle0, vecteur).get()),
          RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(cle1, vecteur).get())};
}

// Draws one random block holding both keys and the vector, of exactly the length Chiffreurs needs
// for the same sizes. Nothing in the block records where it is cut, so whoever opens it must pass
// the sizes it was made with.
TBytes NouveauSecret(const TypeTableauTailleCles& ATailles, int32_t ATailleIV) {
  if (ATailles[0] < 0 || ATailles[1] < 0 || ATailleIV < 0 || ATailles[0] + ATailles[1] + ATailleIV > 1024)
    throw Exception(u"Tailles de clés incorrectes");
  return OctetsAleatoires(ATailles[0] + ATailles[1] + ATailleIV);
}

// Plays the secret exchange inside the process: the secret is enciphered under
// CleSecretBaseDemonstration, and the strategy arguments go unused. It declares no state of its
// own, so one instance can open a block made by another.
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
    // The ciphers come from the clear secret while the two blocks carry it enciphered. Both blocks
    // are the same bytes, so DechiffrerBlocClient and DechiffrerBlocZIR each give back the ciphers
    // made here.
    const TBytes secret = NouveauSecret(ATailles, ATailleIV);
    AChiffreurs = Chiffreurs(secret, ATailles, ATailleIV);
    AClient = CleSecretBaseDemonstration()->Chiffrer(secret);
    ASupport = AClient;
    // The methods that answer a fingerprint, here and in TServiceSecretDemonstration, all fill it
    // with this same byte, so a block reports one fingerprint whether it is made or opened.
    // Changing it in one place alone would break that match.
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

// The same exchange offered to remote callers. It uses the key, the layout and the fixed
// fingerprint of TEchangeSecretDemonstration, so a block made by either is opened by the other; a
// change to one has to be carried to both.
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
  // Prepares what the base manager needs before a base exists: the application information, an
  // instantiator carrying the secret exchange, and the application's peer. A null AEchange is
  // replaced by a new local exchange.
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
    // Subscribed here, before the caller runs CreerBase, so that Relier is already in place for
    // the creation event.
    Invocateurs.GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Abonner(
        TEvenementCreationBaseUtilisateurs(this, &TGestionBaseFlux::Relier), false);
  }
  ~TGestionBaseFlux() {
    // The base is released while the peer it was linked to is still active; the peer is switched
    // off afterwards.
    Gestion->LibererBase();
    Application->Activer(false);
  }
  // Copying is forbidden because the subscription holds the address of this object: a copy would
  // not be the one Relier is bound to, and destroying both would release the same base twice.
  TGestionBaseFlux(const TGestionBaseFlux&) = delete;
  TGestionBaseFlux& operator=(const TGestionBaseFlux&) = delete;
  void Relier(TypeCreationBaseUtilisateurs& AEvt) {
    if (const RefPtr<IInterlocuteur>& propre = AEvt.NetBaseUTI->GetInterlocuteur())
      RelierInterlocuteurs(propre.get(), Application.get());
  }
  // Members are destroyed in reverse order, so the manager, which was given the address of
  // Invocateurs, drops its reference while Invocateurs still exists.
  TGestionnaireInvocateursMultiples Invocateurs;
  RefPtr<TInterlocuteur> Application;
  RefPtr<TGestionBaseUtilisateurs> Gestion;
};

// Removes the working folder whatever happens.
struct TDossierTravail {
  // Empty until the folder has really been created, which makes the destructor leave the disk
  // alone when the creation fails.
  std::filesystem::path Chemin;
  ~TDossierTravail() {
    // The error_code form of remove_all reports a file system error instead of throwing it, since
    // an exception leaving a destructor would end the program.
    std::error_code ignore;
    if (!Chemin.empty()) std::filesystem::remove_all(Chemin, ignore);
  }
};

}  // namespace

RefPtr<IChiffreur> CleSecretBaseDemonstration() {
  // A function-local static is initialised once, at the first call, even with several threads. The
  // key is drawn at random in each run, so blocks made in one run of the process cannot be opened
  // in the next.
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

namespace {

using TNumerosTable = std::vector<std::pair<uint32_t, uint32_t>>;

// Turns a record's number into the base's article number. With the pairs (3, 1) and (7, 2), number
// 7 gives 2 and number 5 gives 0. Appliquer reads 0 as an article still to be created, while the
// Remplir functions store it as the reference.
uint32_t NumeroBase(const TNumerosTable& ATable, uint32_t AModele) {
  for (const auto& [m, b] : ATable)
    if (m == AModele) return b;
  return 0;
}

// The fields of the records, set on an article (a new one, or the one the base holds).
void Remplir(TypeServeurDonnees& AArticle, const TypeServeurDonneesBaseDemonstration& S,
             const TypeNumerotationBaseDemonstration&, TBaseXiUTI*) {
  AArticle.GUID = S.Guid;
  AArticle.NomSysteme = S.NomSysteme;
  AArticle.NomPublie = S.NomPublie;
  // The demonstration's data servers are in service: the consoles list only those.
  AArticle.Etat = ES_EnService;
}
void Remplir(TypeServeurSecondaire& AArticle, const TypePublicationBaseDemonstration& P,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI*) {
  AArticle.GUID = P.Guid;
  AArticle.NomPublie = P.NomPublie;
  AArticle.Genre = P.Genre;
  AArticle.NumeroServeurDonnees = NumeroBase(ANumeros.ServeursDonnees, P.ServeurDonnees);
  AArticle.ParametresPublication.Racine = P.Racine;
  // A record port of 0 becomes 80 for GSS_ServeurHttp and 443 for the other kinds, while a port
  // such as 8443 is kept. The article therefore holds the effective port, not the 0 of the record.
  AArticle.ParametresPublication.PortTcpEcoute = P.Port != 0 ? P.Port : (P.Genre == GSS_ServeurHttp ? 80 : 443);
  AArticle.ParametresPublication.AdressesIPLocale = P.AdressesIpLocales;
  AArticle.ParametresPublication.NomMachineLocal = P.NomMachine;
  // Chiffre is optional in the record: a value set there wins, even false; left unset, it becomes
  // true for every kind but GSS_ServeurHttp.
  AArticle.ParametresPublication.Chiffre = P.Chiffre.value_or(P.Genre != GSS_ServeurHttp);
  AArticle.ParametresPublication.AdresseIPEcoute = P.AdresseIpEcoute;
  AArticle.ParametresPublication.AdresseIPEcouteAdmin = P.AdresseIpEcouteAdmin;
  AArticle.ParametresPublication.PortTcpAdmin = P.PortAdmin;
  AArticle.ParametresPublication.AdressePublique = P.UrlPublique;
  AArticle.ParametresPublication.PortTcpPublic = P.PortPublic;
}
void Remplir(TypeGroupeUtilisateurs& AArticle, const TypeGroupeBaseDemonstration& G,
             const TypeNumerotationBaseDemonstration&, TBaseXiUTI*) {
  AArticle.Nom = G.Nom;
  AArticle.Autorisations = G.Autorisation;
  AArticle.DeconnexionAuto = G.DeconnexionAuto;
  AArticle.DelaiDeconnexion = G.DelaiDeconnexion;
  AArticle.OrigineCreation = OCGU_Utilisateur;
  // A profile whose rights nobody set keeps the base's defaults.
  if (G.DroitsDetailles) {
    AArticle.ConnexionAutorisee = G.ConnexionAutorisee;
    AArticle.Droits = G.Droits;
    AArticle.DeconnexionAuto = G.DeconnexionAuto;
    AArticle.DelaiDeconnexion = G.DelaiDeconnexion;
  }
}
GUID GuidTexte(const String& ATexte) {
  GUID guid{};
  // A text that is no GUID raises, which stops the synchronisation, rather than leaving an
  // all-zero identifier in the article.
  if (!TryStringToGUID(ATexte, guid)) throw Exception(u"Identifiant incorrect dans la base utilisateurs.");
  return guid;
}
void Remplir(TypeFamilleBU& AArticle, const TypeFamilleBaseDemonstration& F, const TypeNumerotationBaseDemonstration&,
             TBaseXiUTI*) {
  AArticle.GUID = GuidTexte(F.Guid);
  AArticle.Nom = F.Nom;
  // Emptied first because the article may be one the base already holds with other kinds. Genres
  // is a bit mask: 1 includes users, 2 profiles, 3 both and 0 neither.
  AArticle.GenresFamilles = {};
  if (F.Genres & 1) AArticle.GenresFamilles.Include(GFBU_Utilisateur);
  if (F.Genres & 2) AArticle.GenresFamilles.Include(GFBU_GroupeUtilisateurs);
}
void Remplir(TypeSousFamilleBU& AArticle, const TypeSousFamilleBaseDemonstration& S,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI*) {
  AArticle.GUID = GuidTexte(S.Guid);
  AArticle.Nom = S.Nom;
  AArticle.NumeroFamille = NumeroBase(ANumeros.Familles, S.Famille);
}
void Remplir(TypeRelationFamilleBU& AArticle, const TypeRelationFamilleBaseDemonstration& R,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI* ABase) {
  // Genre picks both the kind of element and the table its number is looked up in: 0 is a user,
  // another value is a profile. The two choices must agree, since user 4 and profile 4 are
  // different articles.
  AArticle.GenreElement = R.Genre == 0 ? GFBU_Utilisateur : GFBU_GroupeUtilisateurs;
  AArticle.NumeroElement = NumeroBase(R.Genre == 0 ? ANumeros.Utilisateurs : ANumeros.Groupes, R.Element);
  AArticle.NumeroSousFamille = NumeroBase(ANumeros.SousFamilles, R.SousFamille);
  // The family is the sub-family's.
  TypeSousFamilleBU sousFamille{};
  // Read from the sub-family article in the base, not from the records, so the sub-families must
  // have been applied before the relations. A sub-family that is not found gives family 0.
  AArticle.NumeroFamille =
      ABase->SousFamilles()->TryGetArticle(AArticle.NumeroSousFamille, sousFamille) ? sousFamille.NumeroFamille : 0;
}
void Remplir(TypePaysBU& AArticle, const TypePaysBaseDemonstration& P, const TypeNumerotationBaseDemonstration&,
             TBaseXiUTI*) {
  AArticle.Nom = P.Nom;
  AArticle.Nationalite = P.Nationalite;
  AArticle.Code = P.Code;
}
void Remplir(TypeRegionBU& AArticle, const TypeLieuBaseDemonstration& L, const TypeNumerotationBaseDemonstration&,
             TBaseXiUTI*) {
  AArticle.Nom = L.Nom;
}
void Remplir(TypeVilleBU& AArticle, const TypeLieuBaseDemonstration& L, const TypeNumerotationBaseDemonstration&,
             TBaseXiUTI*) {
  AArticle.Nom = L.Nom;
}
void Remplir(TypeIdSourceIdentifiant& AArticle, const TypeIdentifiantExterneBaseDemonstration& I,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI*) {
  AArticle.NumeroUtilisateur = NumeroBase(ANumeros.Utilisateurs, I.Utilisateur);
  AArticle.SourceIdentifiant = static_cast<TypeSrcIdentifiant>(I.Source);
  // Enciphered anew only when it changed: an unchanged identifier sends no command.
  if (AArticle.Identifiant.FValeurChiffree.empty() || AArticle.Identifiant.GetValeur() != I.Identifiant)
    AArticle.Identifiant = TypeLoginChiffre::Create(I.Identifiant);
}
// Each enciphered anew only when its clear text changed (each ciphering differs).
void ChaineBase(TypeChaineChiffree& AChamp, const String& ATexte, TBaseXiUTI* ABase) {
  // The comparison is made on the clear text. An empty text is stored as a default value, not as
  // the ciphering of an empty string.
  if (ABase->DechiffrerChaine(AChamp) != ATexte)
    AChamp = ATexte.empty() ? TypeChaineChiffree() : ABase->ChiffrerChaine(ATexte);
}
void TelephoneBase(TypeTelephoneChiffre& AChamp, const String& AIndicatif, const String& ANumero, TBaseXiUTI* ABase) {
  // The prefix and the number are compared separately, so a change of one does not set the other
  // again.
  IFournisseurChiffreurs* chiffreurs = ABase->GetFournisseurChiffreurs().get();
  if (AChamp.GetIndicatif(chiffreurs) != AIndicatif) AChamp.SetIndicatif(AIndicatif, chiffreurs);
  if (AChamp.GetNumero(chiffreurs) != ANumero) AChamp.SetNumero(ANumero, chiffreurs);
}
void Remplir(TypeUtilisateur& AArticle, const TypeUtilisateurBaseDemonstration& U,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI* ABase) {
  AArticle.Civilite = U.Civilite;
  AArticle.Nom = U.Nom;
  AArticle.Prenom = U.Prenom;
  AArticle.FonctionsUtilisateur = U.Fonctions;
  // Enciphered anew only when it changed (each ciphering differs): an unchanged user sends no command.
  if (AArticle.SecretAuthentification.Login.GetValeur() != U.Login)
    AArticle.SecretAuthentification.Login = TypeLoginChiffre::Create(U.Login);
  // The record's fingerprint decides whether the account has a password. The alea is copied with
  // it, as the two belong to one password, and the status tells whether a change is forced.
  if (!U.Empreinte.FValeurChiffree.empty()) {
    AArticle.SecretAuthentification.Alea_ = U.Alea;
    AArticle.SecretAuthentification.EmpreinteNumerique_ = U.Empreinte;
    AArticle.SecretAuthentification.StatutMDP_ = U.ChangementMotDePasseForce ? SMDP_ForcerModif : SMDP_Personnalise;
  } else {
    // An erased password: the secret as a new article has it.
    const TypeUtilisateur vide{};
    // Taken from a fresh article, so the three fields return together to the defaults of the type.
    // On an article already in the base, the former fingerprint would otherwise remain.
    AArticle.SecretAuthentification.Alea_ = vide.SecretAuthentification.Alea_;
    AArticle.SecretAuthentification.EmpreinteNumerique_ = vide.SecretAuthentification.EmpreinteNumerique_;
    AArticle.SecretAuthentification.StatutMDP_ = vide.SecretAuthentification.StatutMDP_;
  }
  TXiUtilisateur::SetConnexionInterdite(AArticle, U.Desactive);
  // Enciphered again only when it changed: an unchanged address sends no command.
  if (ABase->DechiffrerChaineSensible(AArticle.Email) != U.Email)
    AArticle.Email = U.Email.empty() ? TypeChaineChiffreeSensible() : ABase->ChiffrerChaineSensible(U.Email);
  // The PIN letter is offered for the users secured by a PIN code; the others have the mode kept, or none.
  const auto mode = U.CodePIN ? MGDA_SaisieCodePIN : static_cast<TypeModeGestionDoubleAuthentification>(U.ModeDoubleAuthentification);
  // CodePIN takes precedence over the mode kept in the record. Initialiser runs only when the mode
  // changes, so a user whose mode stays the same keeps the rest of the two-factor data held by the
  // base. The new mode is set last, so that it stands whatever Initialiser leaves.
  if (AArticle.GestionDoubleAuthentification.Mode != mode) {
    AArticle.GestionDoubleAuthentification.Initialiser();
    AArticle.GestionDoubleAuthentification.Mode = mode;
  }
  ChaineBase(AArticle.Adresse1, U.Adresses[0], ABase);
  ChaineBase(AArticle.Adresse2, U.Adresses[1], ABase);
  ChaineBase(AArticle.Adresse3, U.Adresses[2], ABase);
  ChaineBase(AArticle.Adresse4, U.Adresses[3], ABase);
  ChaineBase(AArticle.CodePostal, U.CodePostal, ABase);
  // A place of 0 in the record means none and is not looked up. Other numbers need the towns,
  // regions and countries already applied, otherwise NumeroBase would give 0.
  AArticle.NumeroVille = U.Ville ? NumeroBase(ANumeros.Villes, U.Ville) : 0;
  AArticle.NumeroRegion = U.Region ? NumeroBase(ANumeros.Regions, U.Region) : 0;
  AArticle.NumeroPays = U.Pays ? NumeroBase(ANumeros.Pays, U.Pays) : 0;
  TelephoneBase(AArticle.TelephoneFixe, U.IndicatifFixe, U.TelephoneFixe, ABase);
  TelephoneBase(AArticle.TelephonePortable, U.IndicatifPortable, U.TelephonePortable, ABase);
  AArticle.AutorisationAccesConsoleHebergement = U.AccesConsoleHebergement;
  // The consoles see that a certificate password was drawn, and when; never the password.
  AArticle.MotDePasseTelechargementCertificat = U.EmpreinteCertificat;
  AArticle.DateGenerationMotDePasseTelechargementCertificat = TDateTime(U.DateCertificat);
}
void Remplir(TypeSourceConnexionConnue& AArticle, const TypeSourceConnexionBaseDemonstration& C,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI* ABase) {
  AArticle.NumeroUtilisateur = NumeroBase(ANumeros.Utilisateurs, C.Utilisateur);
  AArticle.Genre = static_cast<TypeGenreSourceConnexion>(C.Genre);
  // The texts go through ChaineBase, so a connection that only gets a newer date keeps its
  // ciphered texts.
  ChaineBase(AArticle.IdentifiantSysteme, C.IdentifiantSysteme, ABase);
  ChaineBase(AArticle.LibelleSysteme, C.LibelleSysteme, ABase);
  ChaineBase(AArticle.LibelleSaisi, C.LibelleSaisi, ABase);
  AArticle.DatePremiereConnexion = TDateTime(C.DatePremiere);
  AArticle.DateDerniereConnexion = TDateTime(C.DateDerniere);
}
void Remplir(TypeAffectationUtilisateur& AArticle, const TypeAffectationBaseDemonstration& A,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI*) {
  // The three references are article numbers, so data servers, users and profiles have to be
  // applied before the assignments.
  AArticle.NumeroServeurDonnees = NumeroBase(ANumeros.ServeursDonnees, A.ServeurDonnees);
  AArticle.NumeroUtilisateur = NumeroBase(ANumeros.Utilisateurs, A.Utilisateur);
  AArticle.NumeroGroupeUtilisateurs = NumeroBase(ANumeros.Groupes, A.Groupe);
}
void Remplir(TypeModeleServeurDonnees& AArticle, const TypeModeleBaseDemonstration& M,
             const TypeNumerotationBaseDemonstration&, TBaseXiUTI*) {
  AArticle.NomModeleServeurDonnees = M.Nom;
}
void Remplir(TypeModeleAffectationUtilisateur& AArticle, const TypeModeleAffectationBaseDemonstration& M,
             const TypeNumerotationBaseDemonstration& ANumeros, TBaseXiUTI*) {
  AArticle.NumeroModeleServeurDonnees = NumeroBase(ANumeros.Modeles, M.Modele);
  AArticle.NumeroUtilisateur = NumeroBase(ANumeros.Utilisateurs, M.Utilisateur);
  AArticle.NumeroGroupeUtilisateurs = NumeroBase(ANumeros.Groupes, M.Groupe);
}

}  // namespace

// Holds the base with its folder, its numbering and the pending commands, and does the work of
// Synchroniser. Its methods share Serialiser, which gives the bytes for the caller and keeps the
// command for the file.
struct TBaseServieDemonstration::TImpl {
  // Declared before Gestion so that it is destroyed after it. This matters when the constructor of
  // TBaseServieDemonstration throws: its destructor does not run then, and the member order alone
  // makes the base go before the folder is removed.
  TDossierTravail Dossier;
  std::unique_ptr<TGestionBaseFlux> Gestion;
  // Pairs of record number and article number, one table per kind. Synchroniser passes parts of
  // this same object to Appliquer, so a number added there is at once visible to Remplir.
  TypeNumerotationBaseDemonstration Numeros;
  // False until the base has been written whole. The commands of the first filling are not sent to
  // the file, since the whole writing already contains their effect.
  bool Ecrit = false;

  TBaseXiUTI* Base() const { return Gestion->Gestion->GetBase(); }
  TNetBase* NetBase() const { return Gestion->Gestion->GetNetBase(); }

  // The commands of the change being made: for the file, and for the consoles.
  std::vector<TypeCommandeSerialisee> Commandes;

  // The bytes of one command, as the consoles play it and the file keeps it.
  TBytes Serialiser(TCommandeModification* ACommande, bool AGarder = true) {
    // A command is written from the state of the base at the moment of the call. That is why a
    // deletion is serialised before the articles go, and a creation or a change after it has been
    // made.
    TLectureEcritureCommandesModifications* ecriture = NetBase()->LectureEcritureCommandes();
    if (!ecriture) throw Exception(u"La base utilisateurs du serveur de démonstration n'écrit pas de commandes.");
    TypeCommandeSerialisee commande = ecriture->SerialiserCommande(ACommande);
    commande.Actions.Include(ACS_EcritureDansFichier);
    commande.Actions.Include(ACS_DiffusionClient);
    TBytes octets = commande.Flux;
    // With AGarder false the bytes serve for a comparison and nothing is queued for the file. They
    // are copied out first because the move takes the command's content away.
    if (AGarder) Commandes.push_back(std::move(commande));
    return octets;
  }
  template <class TTable>
  static TNetXi* Bloc(TTable* ATable) {
    TNetXi* bloc = dynamic_cast<TNetXi*>(ATable->GetPersistance().get());
    if (!bloc) throw Exception(u"Table sans persistance dans la base utilisateurs du serveur de démonstration.");
    return bloc;
  }

  // The base's password rules brought to the records', each change one "MP" command.
  void AppliquerRegles(const TypeReglesMotsDePasseBaseDemonstration& ARegles, TBytes& ACommandes) {
    TParametresSaisieMotsDePasse* p = Base()->ParametresSaisieMotsDePasse();
    if (!p) return;
    TCustomNetDonnee* bloc = NetBase()->GetNetDonnee(kNomNetDonneeParametresBase);
    if (!bloc) throw Exception(u"La base utilisateurs du serveur de démonstration n'a pas de paramètres.");
    // Makes one command for one parameter, queues it for the file and appends its bytes for the
    // caller. It is called after the setter, so the base and the command carry the same value.
    auto commande = [&](int32_t ACode, RefPtr<ICustomParametre> AValeur) {
      const RefPtr<ICustomParametre> valeurs[] = {std::move(AValeur)};
      RefPtr<TCommandeModificationParametreBase> mp =
          New<TCommandeModificationParametreBase>(bloc, kNomParametresSaisieMotsDePasse, ACode, valeurs);
      const TBytes octets = Serialiser(mp.get());
      ACommandes.insert(ACommandes.end(), octets.begin(), octets.end());
    };
    using TOptions = TMethodesOptionsGenerationMotDePasse;
    using TModes = TMethodesModesGestionDoubleAuthentification;
    // Each rule is compared with the base first, so an unchanged one sends nothing. If the minimum
    // length goes from 8 to 12, the base is set to 12 and one command with
    // CPSM_TailleMinMotDePasse and 12 follows.
    if (p->GetTailleMinMotDePasse() != ARegles.TailleMin) {
      p->SetTailleMinMotDePasse(ARegles.TailleMin);
      commande(CPSM_TailleMinMotDePasse, CreerParametreInteger(ARegles.TailleMin, u"ATailleMinMotDePasse"));
    }
    if (!(p->GetOptionsGenerationMotDePasse() == ARegles.Options)) {
      p->SetOptionsGenerationMotDePasse(ARegles.Options);
      commande(CPSM_OptionsGenerationMotDePasse,
               CreerParametreCardinal(TOptions::EnsembleEnCardinal(ARegles.Options), u"AOptionsGenerationMotDePasse"));
    }
    if (p->GetDureeMaximumMotDePasse() != ARegles.DureeMaximum) {
      p->SetDureeMaximumMotDePasse(ARegles.DureeMaximum);
      commande(CPSM_DureeMaximumMotDePasse, CreerParametreInteger(ARegles.DureeMaximum, u"ADureeMaximumMotDePasse"));
    }
    if (p->GetPolitiqueChangementMotDePassePerime() != ARegles.Politique) {
      p->SetPolitiqueChangementMotDePassePerime(ARegles.Politique);
      commande(CPSM_PolitiqueChangementMotDePassePerime,
               CreerParametreInteger(static_cast<int32_t>(ARegles.Politique), u"APolitiqueChangementMotDePassePerime"));
    }
    if (p->GetActiverEnvoiCodePINParSMS() != ARegles.EnvoiCodePINParSMS) {
      p->SetActiverEnvoiCodePINParSMS(ARegles.EnvoiCodePINParSMS);
      commande(CPSM_ActiverEnvoiCodePINParSMS,
               CreerParametreBooleen(ARegles.EnvoiCodePINParSMS, u"AActiverEnvoiCodePINParSMS"));
    }
    if (!(p->GetModesDoubleAuthentification() == ARegles.ModesDoubleAuthentification)) {
      p->SetModesDoubleAuthentification(ARegles.ModesDoubleAuthentification);
      commande(CPSM_ModesDoubleAuthentification,
               CreerParametreCardinal(TModes::EnsembleEnCardinal(ARegles.ModesDoubleAuthentification),
                                      u"AModesDoubleAuthentification"));
    }
    if (p->GetAutoriserReInitialisationCodePIN() != ARegles.ReInitialisationCodePIN) {
      p->SetAutoriserReInitialisationCodePIN(ARegles.ReInitialisationCodePIN);
      commande(CPSM_AutoriserReInitialisationCodePIN,
               CreerParametreBooleen(ARegles.ReInitialisationCodePIN, u"AAutoriserReInitialisationCodePIN"));
    }
  }

  // Deletes the articles whose records are gone (one "SB" written before, while they are there).
  template <class TTable, class TRecord>
  void Supprimer(TTable* ATable, const std::vector<TRecord>& ARecords, TNumerosTable& ANumeros, TBytes& ACommandes) {
    // The pass over the numbering table does two things: it forgets the pairs whose record is gone
    // and collects their article numbers. With pairs (1, 1), (2, 2), (5, 3) and records 1 and 5,
    // the pair (2, 2) goes and article 2 is collected.
    std::vector<uint32_t> numeros;
    std::erase_if(ANumeros, [&](const std::pair<uint32_t, uint32_t>& p) {
      const bool garde = std::any_of(ARecords.begin(), ARecords.end(), [&](const TRecord& r) { return r.Numero == p.first; });
      // An article already gone from the base is not put in the command, but its pair is still
      // dropped.
      if (!garde && ATable->IdentDeNumero(p.second) != 0) numeros.push_back(p.second);
      return !garde;
    });
    if (numeros.empty()) return;
    RefPtr<TCommandeSuppressionArticles> sb = New<TCommandeSuppressionArticles>(Bloc(ATable), numeros);
    const TBytes octets = Serialiser(sb.get());
    ATable->SupprimerArticles(numeros);
    ACommandes.insert(ACommandes.end(), octets.begin(), octets.end());
  }

  // Creates or changes the articles of the records; only a change that alters the article is sent.
  template <class TArticle, class TTable, class TRecord>
  void Appliquer(TTable* ATable, const std::vector<TRecord>& ARecords, TNumerosTable& ANumeros, TBytes& ACommandes) {
    for (const TRecord& r : ARecords) {
      const uint32_t numero = NumeroBase(ANumeros, r.Numero);
      TArticle article{};
      // A record with no pair, or whose pair points to an article no longer in the base, takes the
      // creation path below; the others are changed in place.
      if (numero != 0 && ATable->TryGetArticle(numero, article)) {
        // The article is serialised before and after the change, and the bytes are compared
        // instead of the fields. This relies on Remplir leaving unchanged ciphered fields alone:
        // one enciphered anew would differ and send a command at each synchronisation.
        RefPtr<TCommandeModificationArticleElementaire> avant =
            New<TCommandeModificationArticleElementaire>(Bloc(ATable), 1, numero);
        const TBytes octetsAvant = Serialiser(avant.get(), false);
        // Filling starts from the article read from the base, so the fields Remplir does not set
        // keep their values.
        Remplir(article, r, Numeros, Base());
        ATable->ModifierArticle(numero, article);
        RefPtr<TCommandeModificationArticleElementaire> apres =
            New<TCommandeModificationArticleElementaire>(Bloc(ATable), 1, numero);
        const TBytes octets = Serialiser(apres.get(), false);
        if (octets != octetsAvant) {
          // Serialised once more to keep the command: the two earlier calls passed false, so
          // nothing was queued until a difference was found.
          Serialiser(apres.get());
          ACommandes.insert(ACommandes.end(), octets.begin(), octets.end());
        }
        continue;
      }
      article = ATable->ArticleVide();
      Remplir(article, r, Numeros, Base());
      const uint32_t cree = ATable->CreerArticle(article);
      // Removes a stale pair left by an article that has vanished; otherwise NumeroBase, which
      // stops at the first match, could answer the old number.
      std::erase_if(ANumeros, [&](const std::pair<uint32_t, uint32_t>& p) { return p.first == r.Numero; });
      ANumeros.emplace_back(r.Numero, cree);
      // The table is kept in order of article numbers, not record numbers: with (9, 4) present,
      // adding (2, 6) gives (9, 4), (2, 6).
      std::sort(ANumeros.begin(), ANumeros.end(),
                [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) { return a.second < b.second; });
      // Written after the creation, since the number is known only then. The second argument is 0
      // for a creation, where the change above passes 1.
      RefPtr<TCommandeModificationArticleElementaire> ma = New<TCommandeModificationArticleElementaire>(Bloc(ATable), 0, cree);
      const TBytes octets = Serialiser(ma.get());
      ACommandes.insert(ACommandes.end(), octets.begin(), octets.end());
    }
  }
};

TBaseServieDemonstration::TBaseServieDemonstration(const TypeBaseUtilisateursDemonstration& ABase,
                                                   RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange)
    : F(std::make_unique<TImpl>()) {
  RecenserDatabase();
  // The product's base writes through a file: a private folder of this object.
  std::string modele = (std::filesystem::temp_directory_path() / "norvane-demo-base-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the mutable buffer of modele, and creates the
  // folder for its owner alone. The path goes into Dossier only after success, so a failure
  // removes nothing.
  if (!::mkdtemp(modele.data())) throw Exception(u"Dossier temporaire impossible pour la base utilisateurs.");
  F->Dossier.Chemin = modele;
  F->Gestion = std::make_unique<TGestionBaseFlux>(CheminDepuisNatif((F->Dossier.Chemin / "demonstration.profils").string()),
                                                  std::move(AEchange));
  F->Gestion->Gestion->CreerBase();
  // The folder has just been made, so the file cannot be there yet: an answer other than ROF_Cree
  // means that no new base was created.
  if (F->Gestion->Gestion->OuvrirFichier(false, false, false) != ROF_Cree)
    throw Exception(u"La base utilisateurs du serveur de démonstration n'a pas pu être créée.");
  TBytes ignore;
  // The first filling: the numbering starts empty, so the records take the creation path. The
  // command bytes are thrown away because the whole base is written just after.
  Synchroniser(ABase, F->Numeros, ignore);
  // Written once, whole; from then on the file takes the commands of each change.
  if (!F->Gestion->Gestion->Enregistrer())
    throw Exception(u"La base utilisateurs du serveur de démonstration n'a pas pu être écrite.");
  F->Ecrit = true;
}

TBaseServieDemonstration::~TBaseServieDemonstration() {
  // The base goes before its folder.
  F->Gestion.reset();
}

// Gives a reference to the live table: it changes with the next Synchroniser and ends with this
// object, so a caller that needs it longer has to copy it.
const TypeNumerotationBaseDemonstration& TBaseServieDemonstration::Numerotation() const { return F->Numeros; }

void TBaseServieDemonstration::Synchroniser(const TypeBaseUtilisateursDemonstration& ABase,
                                            TypeNumerotationBaseDemonstration& ANumeros, TBytes& ACommandes) {
  // The caller's numbering replaces the one held here, so it must match the articles of this base,
  // or records would be paired with the wrong ones. ACommandes is not cleared: the new bytes are
  // appended to what it holds.
  F->Numeros = ANumeros;
  // Drops commands left by an earlier call that ended in an exception before it could clear them.
  F->Commandes.clear();
  TBaseXiUTI* base = F->Base();
  // The work is done on F->Numeros and not on ANumeros because Remplir reads its references from
  // there: a data server created below gets its number in time for its publications.
  TypeNumerotationBaseDemonstration& n = F->Numeros;
  // What refers to an article goes before it; what an article refers to comes before it.
  // A model's row of a user or profile gone is no article of the base (the server purges them after a change).
  auto& records = const_cast<TypeBaseUtilisateursDemonstration&>(ABase);
  // The filtered rows serve both for deletion and for creation. A row whose user is gone is
  // therefore deleted here, ahead of that user, and is not created again with a reference of 0.
  std::vector<TypeModeleAffectationBaseDemonstration> modelesAffectations;
  for (const TypeModeleAffectationBaseDemonstration& m : ABase.ModelesAffectations)
    if (records.Modele(m.Modele) && records.Utilisateur(m.Utilisateur) && records.Groupe(m.Groupe))
      modelesAffectations.push_back(m);
  F->Supprimer(base->ModelesAffectations(), modelesAffectations, n.ModelesAffectations, ACommandes);
  F->Supprimer(base->ModelesServeursDonnees(), ABase.Modeles, n.Modeles, ACommandes);
  F->Supprimer(base->Affectations(), ABase.Affectations, n.Affectations, ACommandes);
  F->Supprimer(base->RelationsFamilles(), ABase.RelationsFamilles, n.RelationsFamilles, ACommandes);
  F->Supprimer(base->IdSourcesIdentifiants(), ABase.IdentifiantsExternes, n.IdentifiantsExternes, ACommandes);
  F->Supprimer(base->SourcesConnexionConnues(), ABase.SourcesConnexion, n.SourcesConnexion, ACommandes);
  F->Supprimer(base->SousFamilles(), ABase.SousFamilles, n.SousFamilles, ACommandes);
  F->Supprimer(base->Familles(), ABase.Familles, n.Familles, ACommandes);
  F->Supprimer(base->Utilisateurs(), ABase.Utilisateurs, n.Utilisateurs, ACommandes);
  F->Supprimer(base->Groupes(), ABase.Groupes, n.Groupes, ACommandes);
  F->Supprimer(base->ServeursSecondaires(), ABase.Publications, n.Publications, ACommandes);
  F->Supprimer(base->ServeursDonnees(), ABase.ServeursDonnees, n.ServeursDonnees, ACommandes);
  F->Appliquer<TypeServeurDonnees>(base->ServeursDonnees(), ABase.ServeursDonnees, n.ServeursDonnees, ACommandes);
  F->Appliquer<TypeServeurSecondaire>(base->ServeursSecondaires(), ABase.Publications, n.Publications, ACommandes);
  // Places are created before the users who refer to them and deleted after the users were
  // updated: a user moving from town 3 to town 8 needs 8 to exist first, and lets go of 3 only
  // when changed.
  F->Appliquer<TypePaysBU>(base->Pays(), ABase.Pays, n.Pays, ACommandes);
  F->Appliquer<TypeRegionBU>(base->Regions(), ABase.Regions, n.Regions, ACommandes);
  F->Appliquer<TypeVilleBU>(base->Villes(), ABase.Villes, n.Villes, ACommandes);
  F->Appliquer<TypeGroupeUtilisateurs>(base->Groupes(), ABase.Groupes, n.Groupes, ACommandes);
  F->Appliquer<TypeUtilisateur>(base->Utilisateurs(), ABase.Utilisateurs, n.Utilisateurs, ACommandes);
  // Places no user points to any more go once the users moved away from them.
  F->Supprimer(base->Villes(), ABase.Villes, n.Villes, ACommandes);
  F->Supprimer(base->Regions(), ABase.Regions, n.Regions, ACommandes);
  F->Supprimer(base->Pays(), ABase.Pays, n.Pays, ACommandes);
  // A relation refers to a sub-family, which refers to a family, and to a user or profile applied
  // above; hence this order.
  F->Appliquer<TypeFamilleBU>(base->Familles(), ABase.Familles, n.Familles, ACommandes);
  F->Appliquer<TypeSousFamilleBU>(base->SousFamilles(), ABase.SousFamilles, n.SousFamilles, ACommandes);
  F->Appliquer<TypeRelationFamilleBU>(base->RelationsFamilles(), ABase.RelationsFamilles, n.RelationsFamilles,
                                      ACommandes);
  F->Appliquer<TypeIdSourceIdentifiant>(base->IdSourcesIdentifiants(), ABase.IdentifiantsExternes,
                                        n.IdentifiantsExternes, ACommandes);
  F->Appliquer<TypeSourceConnexionConnue>(base->SourcesConnexionConnues(), ABase.SourcesConnexion, n.SourcesConnexion,
                                          ACommandes);
  F->Appliquer<TypeAffectationUtilisateur>(base->Affectations(), ABase.Affectations, n.Affectations, ACommandes);
  F->Appliquer<TypeModeleServeurDonnees>(base->ModelesServeursDonnees(), ABase.Modeles, n.Modeles, ACommandes);
  F->Appliquer<TypeModeleAffectationUtilisateur>(base->ModelesAffectations(), modelesAffectations,
                                                 n.ModelesAffectations, ACommandes);
  F->AppliquerRegles(ABase.ReglesMotsDePasse, ACommandes);
  // The numbering goes back to the caller only here; an exception before this line leaves the
  // caller's own table as it was.
  ANumeros = F->Numeros;
  // The file keeps the base as first written and the commands since: a console
  // that reads it numbers the articles as the copies the commands brought along.
  if (!F->Commandes.empty() && F->Ecrit) F->NetBase()->GetFichierNetBase()->EcrireCommandes(F->Commandes);
  F->Commandes.clear();
}

String TBaseServieDemonstration::Dechiffrer(const TypeChaineChiffree& AValeur) {
  return F->Base()->DechiffrerChaine(AValeur);
}
String TBaseServieDemonstration::Dechiffrer(const TypeChaineChiffreeSensible& AValeur) {
  return F->Base()->DechiffrerChaineSensible(AValeur);
}

TBytes TBaseServieDemonstration::Flux() {
  // Writes the base to memory in its present state, changes of the last Synchroniser included.
  TFluxMemoire flux;
  F->Gestion->Gestion->EcrireDansFlux(flux);
  return flux.Octets();
}

TBytes ConstruireFluxBaseDemonstration(const TypeBaseUtilisateursDemonstration& ABase,
                                       TypeNumerotationBaseDemonstration* ANumerotation,
                                       RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchange) {
  // The base lives for this call alone, and its folder is removed when servie is destroyed; the
  // bytes and the numbering are copied out before that. ANumerotation may be null when the article
  // numbers are not needed.
  TBaseServieDemonstration servie(ABase, std::move(AEchange));
  TBytes flux = servie.Flux();
  if (ANumerotation) *ANumerotation = servie.Numerotation();
  return flux;
}
