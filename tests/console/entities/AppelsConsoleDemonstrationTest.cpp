// The guard of the demonstration server: every remote call the console's own
// code makes on a server (listed at build time from the interfaces'
// declarations and the product's sources, AppelsConsole.h) is made on the
// real `norvane-demo`, over its pipe as the console's web-service entity
// makes it, logged in with the demonstration account (a super
// administrator), with plausible arguments: the service is offered, the call
// is not refused as one the demonstration does not offer, and a change reads
// back changed (the console's copy of the base reloaded, and what the server
// keeps under the settings root). Over its controller's TCP endpoint, as the
// console's controller client reaches it, the user base's services are
// offered too. One line per call that fails, with what failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/settings/I_ServiceASOptionsDynamiquesServeur.h"
#include "application/update/I_ServiceASConfigMaj.h"
#include "administration/remote/I_ServiceASConnexionServeurSecondaireTS.h"
#include "administration/remote/I_ServiceASPublicationServiceWeb.h"
#include "communication/network/AdresseIp.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Guid.h"
#include "serialisation/objects/I_Resultat.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/console/entities/AppelsConsole.h"
#include "tests/console/entities/EntitesServeurEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/login/I_ServiceGestionDoubleAuthentification.h"
#include "userbase/secrets/Type_OptionsGenerationMotDePasse.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceFamilleBU.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceIdSourceIdentifiant.h"
#include "userbase/services/I_ServiceModeleServeurDonnees.h"
#include "userbase/services/I_ServicePaysBU.h"
#include "userbase/services/I_ServiceRegionBU.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceSousFamilleBU.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/services/I_ServiceVilleBU.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/InitialisationUserscreens.h"
#include "userscreens/loading/GestionASBaseUTI.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

namespace fs = std::filesystem;

namespace appels_console_demonstration {

// ---------------------------------------------------------------------------
// The calls the demonstration does not stand for, each with its reason: the
// one list kept by hand. "I.*" stands for every method of I. A call listed
// with `Appele` is still made (offered, not refused as not offered), only its
// change is not read back.
struct TypeHorsDemonstration {
  const char16_t* Appel;
  bool Appele;
  const char* Raison;
};
const TypeHorsDemonstration kHorsDemonstration[] = {
    {u"IServiceSvcMaj.*", false,
     "the machine's update service, called by a server's own update client, never by the console (the console "
     "reaches the server's update client through IServiceASConfigMaj)"},
    {u"IServiceSvcMajMajeure.*", false, "the machine's update service for a major version, as IServiceSvcMaj"},
    {u"IServiceProfilsMessagerie.*", false,
     "the console's own mail profiles (its settings dialog), a local object, not a server's service"},
    {u"IServiceEnvoiMailServeur.*", false,
     "the mail-sending service of a published mail interlocutor of the machine (kFonctionEnvoiCourriers), not "
     "one of the administered server's"},
    {u"IServiceGestionProxies.*", false,
     "the communication layer's own exchange at every connection, by which a peer learns the proxies of the "
     "other (it is not one of the listed services): every other call made here went through what it gave"},
    {u"IServiceSignalementCallbackRaisonDeconnexion.*", false,
     "asked only of the peer of a controller's server of secondary connections, which a real installation runs "
     "beside its controller; the demonstration has none, and the console then makes no call"},
    {u"IServiceLoginNorvane.MemoriserInfosLoginService", true,
     "made by the login client's wrapper, which nothing of the console calls; the demonstration's controller "
     "accepts it from a console logged in through it, and has nothing that reads it back"},
    {u"IServiceChiffrementAsymSecretChiffrementSymetrique.GenererSecretChiffrementSymetrique", true,
     "draws a secret for the console's copy of the base, handed out and kept by none (the base's loading made "
     "it before these calls): nothing to read back"},
    {u"IServiceImportBaseUtilisateurs.FusionnerDonnees", false,
     "made only by the user-base manager's ImporterFichier, which no screen of the console calls; and the file it "
     "merges is a product's user-base file, readable only with the secret of the server that wrote it"},
    {u"IServiceASGestionUtilisateurs.CreerPremierSuperAdministrateur", true,
     "asked only of a server whose user base has no super administrator yet (a new installation); the "
     "demonstration's base always has its own"},
};

// The version the guard's server offers (started with it, as a person asks
// it to), the one after its own: the update tab downloads and installs the
// version the search found.
TypeVersion VersionProposee() {
  std::vector<uint32_t> numeros = TypeVersion::Create(CreerInformationApplicationConsole()->GetVersion(), 4).Numeros;
  numeros.back() += 1;
  return TypeVersion::Create(std::move(numeros));
}

String Nom(const TypeAppelConsole& AAppel) { return String(AAppel.Interface) + u"." + AAppel.Methode; }

bool Couvre(const char16_t* AEntree, const String& ANom) {
  return ANom == AEntree || ANom.substr(0, ANom.find(u'.')) + u".*" == AEntree;
}
const TypeHorsDemonstration* HorsDemonstration(const String& ANom) {
  for (const TypeHorsDemonstration& h : kHorsDemonstration)
    if (Couvre(h.Appel, ANom)) return &h;
  return nullptr;
}

// The calls that end the session or the server: made last, in this order.
const char16_t* const kEnDernier[] = {
    u"IServiceLoginNorvane.SeDeloguer",
    u"IServiceASAuthentificationAsync.SeDeloguer",
    u"IServiceASConnexionServeurSecondaireTS.SeDeconnecter",
    u"IServiceAdministrationApplicatifServeur.StopperApplication",
};
int RangFinal(const String& ANom) {
  for (size_t i = 0; i < std::size(kEnDernier); ++i)
    if (ANom == kEnDernier[i]) return static_cast<int>(i) + 1;
  return 0;
}

std::string LireFichier(const fs::path& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What the server keeps, without its operations journal (which records a
// call whether or not its change is kept).
std::string EtatGardeSansJournal(const fs::path& ADossier) {
  std::string etat = LireFichier(ADossier / "etat-demonstration.xml");
  const size_t debut = etat.find("<JOURNAL");
  const size_t fin = etat.find("</JOURNAL>");
  if (debut != std::string::npos && fin != std::string::npos) etat.erase(debut, fin + 10 - debut);
  return etat + LireFichier(ADossier / "base-utilisateurs.xml");
}

class TContexteGarde : public TContexteAppelConsole {
 public:
  using TAttendre = std::function<bool(const std::function<bool()>&, int64_t)>;
  // The base is asked each time: the copy is loaded again after a login
  // made again (the padlock's), and the one loaded before is freed.
  using TBaseCourante = std::function<TBaseXiUTI*()>;
  TContexteGarde(TGestionServeurAdministre* AEntite, TBaseCourante ABase, const String& AGuidServeur,
                 TAttendre AAttendre)
      : FEntite(AEntite), FBase(std::move(ABase)), FGuidServeur(AGuidServeur), Attendre(std::move(AAttendre)) {}

  RefPtr<IInterface> ServiceDistant(const GUID& AGuid) override {
    // The user base's services through the console's copy (the users
    // screens' way), the server's own through its entity.
    RefPtr<IInterface> s;
    if (TBaseXiUTI* base = FBase(); base && base->TryGetService(AGuid, s) && s) return s;
    return FEntite->GetService(AGuid);
  }

  // Raised just before the call while only its arguments are made.
  struct TArgumentsFaits {};
  void Appel() override {
    if (FArgumentsSeulement) throw TArgumentsFaits{};
  }
  // Makes the call's arguments, and their objects, without the call: what it
  // changes is then its own.
  void FaireArguments(const TypeAppelConsole& AAppel) {
    FArgumentsSeulement = true;
    try {
      AAppel.Appeler(*this);
    } catch (const TArgumentsFaits&) {
    } catch (...) {
      // An object the call needs could not be made: said by the call itself.
      FArgumentsSeulement = false;
      throw;
    }
    FArgumentsSeulement = false;
  }

  void Debut(const TypeAppelConsole& AAppel) {
    FAppel = &AAppel;
    FFrais.clear();
    ++FCompteur;
    Erreurs.clear();
    Lus.clear();
  }

  void Remplir(const char16_t* AParametre, const std::type_info& AType, void* AValeur) override {
    const String p = AParametre;
    const String n = IntToStr(FCompteur);
    if (AType == typeid(uint32_t)) {
      *static_cast<uint32_t*>(AValeur) = Numero(p);
    } else if (AType == typeid(std::vector<uint32_t>)) {
      *static_cast<std::vector<uint32_t>*>(AValeur) = {Numero(p)};
    } else if (AType == typeid(String)) {
      *static_cast<String*>(AValeur) = Texte(p, n);
    } else if (AType == typeid(std::vector<String>)) {
      auto& v = *static_cast<std::vector<String>*>(AValeur);
      if (p == u"AAdressesIp") v = {u"192.168.10.20"};
    } else if (AType == typeid(bool)) {
      // Each the other way from what the server starts with.
      *static_cast<bool*>(AValeur) =
          !(p == u"AAppliquer" || p == u"AEnvoyer" || p == u"ACasHeberge" || p == u"ADevenirAdmin");
    } else if (AType == typeid(int32_t)) {
      static const std::map<String, int32_t> entiers = {
          // The minimum length as its list offers it (even, 8 to 20).
          {u"ATailleLimite", 1234567}, {u"ADelai", 17},  {u"ANombreJours", 45}, {u"ATailleMinMotDePasse", 12},
          {u"APage", 0},               {u"AIndiceJournal", 0}, {u"AHeureMaj", 3}, {u"ATailleIV", 16}};
      auto it = entiers.find(p);
      *static_cast<int32_t*>(AValeur) = it == entiers.end() ? 1 : it->second;
    } else if (AType == typeid(uint16_t)) {
      *static_cast<uint16_t*>(AValeur) = p == u"APortTCP" ? 21291 : p == u"APort" && Dans(u"IServiceServeurSecondaire")
                                                                        ? 8081
                                                                        : 21299;
    } else if (AType == typeid(TypeLoginChiffre)) {
      // The web service connects to its controller with an account of the base.
      *static_cast<TypeLoginChiffre*>(AValeur) =
          TypeLoginChiffre::Create(Dans(u"IServiceASConnexionServeurSecondaireTS") ? String(u"demo") : u"garde." + n);
    } else if (AType == typeid(TypeMotDePasseChiffre)) {
      *static_cast<TypeMotDePasseChiffre*>(AValeur) = TypeMotDePasseChiffre::Create(
          Dans(u"IServiceASConnexionServeurSecondaireTS") ? String(u"demonstration") : u"Garde-2026-" + n);
    } else if (AType == typeid(TypeChaineChiffree)) {
      *static_cast<TypeChaineChiffree*>(AValeur) = ChiffrerChaine(
          p == u"ACodePostal" ? u"69001" : u"12 rue de la Garde " + n, FBase()->GetFournisseurChiffreurs().get());
    } else if (AType == typeid(TypeChaineChiffreeSensible)) {
      *static_cast<TypeChaineChiffreeSensible*>(AValeur) =
          ChiffrerChaineSensible(u"garde" + n + u"@lycee-demo.example", FBase()->GetFournisseurChiffreurs().get());
    } else if (AType == typeid(TypeFonctionsUtilisateur)) {
      *static_cast<TypeFonctionsUtilisateur*>(AValeur) = TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Directeur};
    } else if (AType == typeid(TypeGenreAutorisation)) {
      *static_cast<TypeGenreAutorisation*>(AValeur) = GA_Modif;
    } else if (AType == typeid(TypeDroitsGenreClientMetier)) {
      (*static_cast<TypeDroitsGenreClientMetier*>(AValeur))[GCM_Ostra] = {1, 0, 1, 1};
    } else if (AType == typeid(TypeConnexionAutoriseeGenreClientMetier)) {
      (*static_cast<TypeConnexionAutoriseeGenreClientMetier*>(AValeur))[GCM_Ostra] = true;
    } else if (AType == typeid(TypeOptionOperationTableau)) {
      *static_cast<TypeOptionOperationTableau*>(AValeur) = OOT_ContinuerSiErreur;
    } else if (AType == typeid(TypeGenreServeurSecondaire)) {
      *static_cast<TypeGenreServeurSecondaire*>(AValeur) = GSS_ServeurHttp;
    } else if (AType == typeid(TypeGenresFamillesBU)) {
      *static_cast<TypeGenresFamillesBU*>(AValeur) = TypeGenresFamillesBU{GFBU_Utilisateur};
    } else if (AType == typeid(TypeGenreFamilleBU)) {
      *static_cast<TypeGenreFamilleBU*>(AValeur) = GFBU_Utilisateur;
    } else if (AType == typeid(TypeSrcIdentifiant)) {
      *static_cast<TypeSrcIdentifiant*>(AValeur) = SI_Saml;
    } else if (AType == typeid(TypeGenreClientMetier)) {
      *static_cast<TypeGenreClientMetier*>(AValeur) = GCM_Ostra;
    } else if (AType == typeid(TypeVersion)) {
      // The best version known is the console's word; what it downloads and installs, the one offered.
      *static_cast<TypeVersion*>(AValeur) = Dans(u"IServiceASConfigMaj") && String(FAppel->Methode) != u"SetMeilleureVersion"
                                                ? VersionProposee()
                                                : TypeVersion::Create({2026, 1, 0, 0});
    } else if (AType == typeid(TypePolitiqueChangementMotDePassePerime)) {
      *static_cast<TypePolitiqueChangementMotDePassePerime*>(AValeur) = PCMMP_ForcerChangement;
    } else if (AType == typeid(TBytes)) {
      if (p == u"ADroits") *static_cast<TBytes*>(AValeur) = TBytes{1, 2, 3};
    } else if (AType == typeid(GUID)) {
      *static_cast<GUID*>(AValeur) = NewGUID();
    } else if (AType == typeid(TypePlagesIp)) {
      static_cast<TypePlagesIp*>(AValeur)->PlagesIpv4 = {TypePlageIpv4{{10, 0, 0, 1}, {10, 0, 0, 254}}};
    }
  }

  void Lu(const char16_t*, const std::type_info& AType, const void* AValeur) override {
    if (AType == typeid(RefPtr<IResultat>)) {
      const RefPtr<IResultat>& r = *static_cast<const RefPtr<IResultat>*>(AValeur);
      if (r && r->EstErreur()) Erreurs += r->GetMessage();
    } else if (AType == typeid(String)) {
      Lus.push_back(*static_cast<const String*>(AValeur));
    }
  }

  // A user, profile, publication, ... of the base that no call has touched
  // yet: the change of each call is its own, read back alone. One of each
  // kind per call (a call naming a user and a profile gets those two).
  uint32_t Numero(const String& AParametre) {
    static const std::map<String, String> genres = {
        {u"ANumeroUtilisateur", u"utilisateur"},
        {u"ANumeroElement", u"utilisateur"},
        {u"ATableauUtilisateurs", u"utilisateur"},
        {u"ANumeroServeurDonnees", u"serveur"},
        {u"ANumeroServeurDonneesDuModifiant", u"serveur"},
        {u"AIdentServeurDonnees", u"serveur"},
        {u"ANumeroGroupe", u"profil"},
        {u"ANumeroGroupeUtilisateurs", u"profil"},
        {u"ATableauGroupeUtilisateurs", u"profil"},
        {u"ATableauGroupesUtilisateurs", u"profil"},
        {u"ANumeroServeurSecondaire", u"publication"},
        {u"ANumeroModeleServeurDonnees", u"modele"},
        {u"ATableauAffectationsUtilisateur", u"affectation"},
        {u"ANumeroFamille", u"famille"},
        {u"ATableauFamilles", u"famille"},
        {u"ANumeroSousFamille", u"sousfamille"},
        {u"ATableauSousFamilles", u"sousfamille"},
        {u"ANumeroRelationFamille", u"relation"},
        {u"ATableauRelationsFamilles", u"relation"},
        {u"ANumeroPays", u"pays"},
        {u"ATableauPays", u"pays"},
        {u"ANumeroRegion", u"region"},
        {u"ATableauRegions", u"region"},
        {u"ANumeroVille", u"ville"},
        {u"ATableauVilles", u"ville"},
        {u"ANumeroIdSourceIdentifiant", u"idsource"},
        {u"AIdProcessus", u"processus"},
    };
    auto it = genres.find(AParametre);
    return it == genres.end() ? 0 : Frais(it->second);
  }

  uint32_t Frais(const String& AGenre) {
    auto it = FFrais.find(AGenre);
    if (it != FFrais.end()) return it->second;
    const uint32_t n = Creer(AGenre);
    FFrais[AGenre] = n;
    return n;
  }

  bool Dans(const char16_t* AInterface) const { return FAppel && String(FAppel->Interface) == AInterface; }

  String Erreurs;
  std::vector<String> Lus;
  // Unlocks the server's tile again, as a person does by its padlock.
  std::function<void()> Reidentifier;

 private:
  String Texte(const String& AParametre, const String& An) {
    static const std::map<String, String> textes = {
        {u"ACivilite", u"Dr"},
        {u"AAdresse", u"127.0.0.2"},
        {u"AAdresseIp", u"127.0.0.2"},
        {u"AAdresseEcoute", u"127.0.0.1"},
        {u"AUrl", u"https://garde.lycee-demo.example/"},
        {u"ANomMachine", u"poste-garde"},
        {u"AIndicatif", u"+33"},
        {u"ATelFixe", u"0102030405"},
        {u"ATelPortable", u"0607080910"},
        {u"ACheminUnc", u"/tmp"},
        {u"ACategories", u""},
        {u"ACodePays", u"XG"},
    };
    if (AParametre == u"AGUIDService") return FGuidServeur;
    if (AParametre == u"AFluxXML") {
      // The server's own options, one of them changed.
      String xml = Service<IServiceASOptionsDynamiquesServeur>()->GetFluxXML();
      for (const auto& [de, en] : {std::pair<String, String>{u"\"0\"", u"\"1\""}, {u"\"False\"", u"\"True\""},
                                   {u"\"false\"", u"\"true\""}})
        if (const size_t i = xml.find(de); i != String::npos) return xml.replace(i, de.size(), en);
      return xml;
    }
    if (AParametre == u"AIdentService") return GUIDToString(NewGUID());
    if (AParametre == u"ARacine") return u"garde" + An;
    if (AParametre == u"AIdentifiantCAS") return u"cas.garde." + An;
    auto it = textes.find(AParametre);
    return it != textes.end() ? it->second : u"Garde " + String(FAppel ? FAppel->Methode : u"") + u" " + An;
  }

  uint32_t Creer(const String& AGenre) {
    const String n = IntToStr(FCompteur);
    uint32_t cree = 0;
    if (AGenre == u"utilisateur" && FAppel && String(FAppel->Methode) == u"ReInitialiserCodePIN")
      // The one user who secures the account by a PIN code.
      return FBase()->Utilisateurs()->ChercherParLoginTexte(u"nathalie.garnier");
    if (AGenre == u"utilisateur") {
      // The generated users, one a call.
      const uint32_t u = FBase()->Utilisateurs()->ChercherParLoginTexte(Format(u"utilisateur.%.5d", {static_cast<int64_t>(++FUtilisateurs)}));
      if (!u) throw Exception(u"plus d'utilisateur généré libre");
      return u;
    }
    if (AGenre == u"serveur") {
      for (uint32_t s : FBase()->ServeursDonnees()->Numeros()) return s;
      throw Exception(u"aucun serveur de données");
    }
    if (AGenre == u"processus") return static_cast<uint32_t>(::getpid());
    if (AGenre == u"profil")
      Service<IServiceGroupeUtilisateurs>()->Creer(GA_Consult, u"Profil garde " + n, {}, {}, cree);
    else if (AGenre == u"publication")
      Service<IServiceServeurSecondaire>()->Creer(Frais(u"serveur"), GSS_ServeurHttp, u"Publication garde " + n,
                                                   u"publication-garde" + n, cree);
    else if (AGenre == u"modele")
      Service<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(Frais(u"serveur"), u"Modèle garde " + n,
                                                                             cree);
    else if (AGenre == u"affectation")
      Service<IServiceAffectationUtilisateur>()->AffecterUtilisateurAuGroupe(Frais(u"serveur"), Frais(u"utilisateur"),
                                                                             Frais(u"profil"), cree);
    else if (AGenre == u"famille")
      Service<IServiceFamilleBU>()->Creer(u"Famille garde " + n, TypeGenresFamillesBU{GFBU_Utilisateur}, cree);
    else if (AGenre == u"sousfamille")
      Service<IServiceSousFamilleBU>()->Creer(u"Rubrique garde " + n, Frais(u"famille"), cree);
    else if (AGenre == u"relation")
      Service<IServiceRelationFamilleBU>()->Creer(GFBU_Utilisateur, Frais(u"utilisateur"), Frais(u"sousfamille"), cree);
    else if (AGenre == u"pays")
      // A nationality of its own: the base's index on them is unique.
      Service<IServicePaysBU>()->Creer(u"Pays garde " + n, u"gardien " + n, u"G" + n, cree);
    else if (AGenre == u"region")
      Service<IServiceRegionBU>()->Creer(u"Région garde " + n, cree);
    else if (AGenre == u"ville")
      Service<IServiceVilleBU>()->Creer(u"Ville garde " + n, cree);
    else if (AGenre == u"idsource") {
      const uint32_t u = Frais(u"utilisateur");
      Service<IServiceIdSourceIdentifiant>()->Modifier(u, SI_Saml, TypeLoginChiffre::Create(u"saml.garde." + n));
      if (!Attendre([&] { return FBase()->IdSourcesIdentifiants()->ChercherParUtilisateur(u, SI_Saml) != 0; }, 5000))
        throw Exception(u"identifiant externe créé mais jamais reçu par la copie");
      cree = FBase()->IdSourcesIdentifiants()->ChercherParUtilisateur(u, SI_Saml);
    }
    if (!cree) throw Exception(u"préparation : aucun « " + AGenre + u" » créé");
    return cree;
  }

  TGestionServeurAdministre* FEntite;
  TBaseCourante FBase;
  String FGuidServeur;
  TAttendre Attendre;
  const TypeAppelConsole* FAppel = nullptr;
  std::map<String, uint32_t> FFrais;
  int FCompteur = 0;
  int FUtilisateurs = 0;
  bool FArgumentsSeulement = false;
};

// What a call needs made first (through the console's own services) so that
// its change is one: the identifier it clears, the assignment it removes.
void Preparer(const String& ANom, TContexteGarde& AContexte) {
  auto utilisateurs = [&] { return AContexte.Service<IServiceUtilisateur>(); };
  if (ANom == u"IServiceUtilisateur.EffacerIdentifiantCASTableau")
    utilisateurs()->ModifierIdentifiantCAS(AContexte.Frais(u"utilisateur"), u"cas.a.effacer");
  // The WsFed and SAML identifiers are typed in their cells through the sources' service, as the console does.
  else if (ANom == u"IServiceUtilisateur.EffacerIdentifiantADFSTableau")
    AContexte.Service<IServiceIdSourceIdentifiant>()->Modifier(AContexte.Frais(u"utilisateur"), SI_WsFed,
                                                              TypeLoginChiffre::Create(u"wsfed.a.effacer"));
  else if (ANom == u"IServiceUtilisateur.EffacerIdentifiantSAMLTableau")
    AContexte.Service<IServiceIdSourceIdentifiant>()->Modifier(AContexte.Frais(u"utilisateur"), SI_Saml,
                                                              TypeLoginChiffre::Create(u"saml.a.effacer"));
  else if (ANom == u"IServiceAffectationUtilisateur.RetirerTableauUtilisateursDuGroupe")
    AContexte.Frais(u"affectation");
  // A model saved before a new assignment: applied, it takes that assignment back.
  else if (ANom == u"IServiceServeurDonnees.AppliquerUnModele") {
    AContexte.Frais(u"modele");
    AContexte.Frais(u"affectation");
  }
  // A publication tied to a host, as its start ties it.
  else if (ANom == u"IServiceServeurSecondaire.SupprimerAssociationPosteHote") {
    auto publications = AContexte.Service<IServiceServeurSecondaire>();
    publications->ModifierNomMachineLocaleDonnees(AContexte.Frais(u"publication"), u"poste-garde");
    publications->ModifierAdressesIpLocalesDonnees(AContexte.Frais(u"publication"), {u"192.168.10.20"});
  }
  // Installed once downloaded.
  else if (ANom == u"IServiceASConfigMaj.InstallerVersion")
    AContexte.Service<IServiceASConfigMaj>()->TelechargerVersion(VersionProposee());
  // The publication's disconnection from its controller and "Arrêter l'application…" are a logged-in
  // console's: after the padlock's logout, unlocked again.
  else if ((ANom == u"IServiceASConnexionServeurSecondaireTS.SeDeconnecter" ||
            ANom == u"IServiceAdministrationApplicatifServeur.StopperApplication") &&
           AContexte.Reidentifier)
    AContexte.Reidentifier();
  else if (ANom == u"IServiceASPublicationServiceWeb.Publier" ||
           ANom == u"IServiceASPublicationServiceWeb.ArreterPublication") {
    // Published from the base its controller gives: connected to it first
    // (which publishes at once), and, to publish, stopped.
    RefPtr<IServiceASConnexionServeurSecondaireTS> connexion = AContexte.Service<IServiceASConnexionServeurSecondaireTS>();
    connexion->SeConnecter(TypeLoginChiffre::Create(u"demo"), TypeMotDePasseChiffre::Create(u"demonstration"), {});
    if (ANom == u"IServiceASPublicationServiceWeb.Publier")
      AContexte.Service<IServiceASPublicationServiceWeb>()->ArreterPublication();
  }
}

// The changes that read back through their service's own getter (kept while
// the server runs): what it reads.
String Relire(const String& AInterface, TContexteGarde& AContexte) {
  if (AInterface == u"IServiceASConfigMaj") {
    // Its settings, and its journal as the tab shows it (an installation asked of the demonstration is its
    // journal's line: it keeps its program).
    TypeParamClientSvcMaj param;
    bool connecte = false;
    TypeVersion version;
    RefPtr<IServiceASConfigMaj> maj = AContexte.Service<IServiceASConfigMaj>();
    maj->GetInformations(param, connecte, version);
    return IntToStr(static_cast<int>(param.OptionsMaj.Bytes()[0])) + u" " + IntToStr(param.HeureMaj) + u" " +
           IntToStr(param.MajDemarrage) + u" " + version.EnChaine(u".") + u" " + maj->GetJournal({}, 0);
  }
  if (AInterface == u"IServiceASOptionsDynamiquesServeur")
    return AContexte.Service<IServiceASOptionsDynamiquesServeur>()->GetFluxXML();
  return {};
}

}  // namespace appels_console_demonstration

using namespace appels_console_demonstration;

class AppelsConsoleDemonstration : public essai_entites::TClientControleurEssai {
 protected:
  void SetUp() override {
    TClientControleurEssai::SetUp();
    InitialiserUserscreens();
    Racine = nvtest::FreshFolder("racine-demo-appels-console");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
  }
  void TearDown() override {
    FinaliserUserscreens();
    TClientControleurEssai::TearDown();
  }
  // As scripts/run-console starts it: a data server with its controller beside it.
  static std::vector<std::string> Arguments() {
    return {"--sans-annonce", "--port-udp", "0", "--utilisateurs", "300", "--port-tcp", "0", "--genre-tcp", "serveur",
            "--port-controleur", "0", "--version-disponible", ToUtf8(VersionProposee().EnChaine())};
  }
  nvtest::TEntitePossedee<essai_entites::TServiceWebEntitesEssai> EntiteDe(const nvtest::TServeurEssaiAdministration& AServeur) {
    return nvtest::TEntitePossedee<essai_entites::TServiceWebEntitesEssai>(NewObject<essai_entites::TServiceWebEntitesEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(AServeur.Tube())),
        AServeur.Guid(), RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // The base as the console reloads it (the stream the server answers to its
  // loading, as nvtest::TCopieBaseServie asks it) and what the server keeps, as one text.
  std::string Instantane(TGestionServeurAdministre* AEntite) {
    RefPtr<IInterlocuteur> pair = AEntite->GetInterlocuteur(8);
    if (!pair) throw Exception(u"Pas de pair de la base utilisateurs.");
    RefPtr<IInterlocuteur> cible = New<TFournisseurInterlocuteur>(pair)->GetInterlocuteur(0x2000);
    const TBytes octets = pair->GetListeProxies()->GetService<IServiceRecupBaseUtilisateurs>()->RecupererBaseUtilisateurs(
        cible->GetIdentifiant(), RefPtr<ICallbackFinFabricationFlux>(New<TCallbackFinFabricationFluxNetBase>(pair).get()));
    return std::string(octets.begin(), octets.end()) + EtatGardeSansJournal(Racine / "demonstration");
  }
  static std::string Lignes(const std::vector<std::string>& ALignes) {
    std::string texte;
    for (const std::string& l : ALignes) texte += "\n  " + l;
    return texte;
  }

  struct TypeBilan {
    std::vector<std::string> Echecs, HorsListe, AutresErreurs;
    // The interfaces that came through the console's copy of the base.
    std::set<String> ParLaBase;
  };
  // Makes these calls (those the predicate keeps) through that entity and the
  // copy of the base it loaded, one line per call that fails.
  TypeBilan Garder(TGestionServeurAdministre* AEntite, const TContexteGarde::TBaseCourante& ABase,
                   nvtest::TServeurEssaiAdministration& AServeur,
                   const std::function<bool(const TypeAppelConsole&)>& AFaire) {
    TypeBilan bilan;
    std::vector<const TypeAppelConsole*> ordre;
    for (const TypeAppelConsole& a : AppelsConsole())
      if (AFaire(a)) ordre.push_back(&a);
    std::stable_sort(ordre.begin(), ordre.end(), [](const TypeAppelConsole* a, const TypeAppelConsole* b) {
      return RangFinal(Nom(*a)) < RangFinal(Nom(*b));
    });
    TContexteGarde contexte(AEntite, ABase, AServeur.Guid(),
                            [this](const std::function<bool()>& AFin, int64_t ADelai) { return Attendre(AFin, ADelai); });
    contexte.Reidentifier = [this, AEntite] {
      AEntite->SetVerrouille(true);
      Ecrans->Saisies = {{u"demo", u"demonstration"}};
      if (!AEntite->Deverrouiller()) throw Exception(u"la console ne s'est pas identifiée de nouveau");
    };
    for (const TypeAppelConsole* appel : ordre) {
      const String nom = Nom(*appel);
      const TypeHorsDemonstration* hors = HorsDemonstration(nom);
      if (hors && !hors->Appele) {
        bilan.HorsListe.push_back(ToUtf8(nom) + " : " + hors->Raison);
        continue;
      }
      contexte.Debut(*appel);
      RefPtr<IInterface> parLaBase;
      GUID iid{};
      if (TBaseXiUTI* base = ABase(); base && TryStringToGUID(String(appel->Guid), iid) && base->TryGetService(iid, parLaBase) && parLaBase)
        bilan.ParLaBase.insert(appel->Interface);
      String echec;
      std::string avant;
      String relu;
      String message;
      try {
        Preparer(nom, contexte);
        if (appel->Changement) {
          contexte.FaireArguments(*appel);
          avant = Instantane(AEntite);
          relu = Relire(appel->Interface, contexte);
        }
        appel->Appeler(contexte);
      } catch (const std::exception& e) {
        message = FromUtf8(e.what());
      }
      message += contexte.Erreurs;
      for (const String& lu : contexte.Lus)
        if (lu.find(u"n'est pas proposée") != String::npos) message += lu;
      if (message.find(u"Service non recensé") != String::npos) {
        echec = u"service non recensé (" + message + u")";
      } else if (message.find(u"n'est pas proposée") != String::npos) {
        echec = u"refusé comme non proposé (" + message + u")";
      } else if (nom == u"IServiceAdministrationApplicatifServeur.StopperApplication") {
        // Its change is the server's end.
        if (!message.empty())
          echec = u"refusé : " + message;
        else if (!Attendre([&] { return AServeur.Termine(); }, 10000))
          echec = u"le serveur ne s'est pas arrêté";
      } else if (nom == u"IServiceGestionDoubleAuthentification.ReInitialiserCodePIN") {
        // The server draws the code and keeps none: the change is the code given once.
        if (!message.empty())
          echec = u"refusé : " + message;
        else if (contexte.Lus.empty() || contexte.Lus.back().size() != 6)
          echec = u"aucun nouveau code PIN";
      } else if (appel->Changement && !(hors && hors->Appele)) {
        if (!message.empty())
          echec = u"refusé : " + message;
        else if (!Attendre([&] {
                   return Instantane(AEntite) != avant || (!relu.empty() && Relire(appel->Interface, contexte) != relu);
                 }, 3000))
          echec = u"relu sans changement (ni la copie rechargée, ni ce que garde le serveur, ni son service)";
      } else if (!message.empty()) {
        bilan.AutresErreurs.push_back(ToUtf8(nom) + " : " + ToUtf8(message));
      }
      if (echec.empty()) continue;
      const std::string ligne = ToUtf8(nom) + " : " + ToUtf8(echec) + " [" + ToUtf8(String(appel->Appelants)) + "]";
      bilan.Echecs.push_back(ligne);
    }
    return bilan;
  }
  void Rapporter(const char* AVoie, const TypeBilan& ABilan) {
    std::cout << AVoie << " : " << AppelsConsole().size() << " appels de la console\nhors démonstration :"
              << Lignes(ABilan.HorsListe)
              << "\nrefusés sans être des changements (acceptés) :" << Lignes(ABilan.AutresErreurs) << "\n";
    EXPECT_TRUE(ABilan.Echecs.empty()) << AVoie << " : " << ABilan.Echecs.size()
                                       << " appel(s) de la console sans réponse du serveur de démonstration :"
                                       << Lignes(ABilan.Echecs);
  }
  fs::path Racine;
  std::unique_ptr<::TApplication> FApplication;
  RefPtr<essai_entites::TPompeMessagesEssai> FPompe;
  RefPtr<essai_entites::TEcransControleurEssai> EcransControleur;
};

// Over its pipe, as the console's web-service entity reaches it, logged in
// with the demonstration account: every call, the server's own and the user
// base's (through the copy the entity's loader reads).
TEST_F(AppelsConsoleDemonstration, ChaqueAppelDeLaConsoleEstServiEtSonChangementEstRelu) {
  ASSERT_FALSE(AppelsConsole().empty());
  nvtest::TServeurEssaiAdministration serveur(Arguments(), NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = EntiteDe(serveur);
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_NE(chargeur, nullptr);
  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  ASSERT_TRUE(entite->Deverrouiller());
  ASSERT_TRUE(Attendre([&] { return chargeur->BaseChargee(); }));
  // The read-back means something only if nothing else moves it.
  ASSERT_EQ(Instantane(entite.get()), Instantane(entite.get()));
  Rapporter("par le tube", Garder(entite.get(), [chargeur] { return chargeur->GestionBase()->GetBase(); }, serveur,
                                  [](const TypeAppelConsole&) { return true; }));
  // All of it is kept whole: started again on it, the server serves the base it kept (every login in it),
  // not its initial one.
  ASSERT_TRUE(Attendre([&] { return serveur.Termine(); }, 10000));
  const std::string gardee = LireFichier(Racine / "demonstration" / "base-utilisateurs.xml");
  std::vector<String> logins;
  for (size_t i = gardee.find(" login=\""); i != std::string::npos; i = gardee.find(" login=\"", i + 1)) {
    const size_t debut = i + 8;
    logins.push_back(FromUtf8(gardee.substr(debut, gardee.find('"', debut) - debut)));
  }
  ASSERT_GT(logins.size(), 300u);
  nvtest::TServeurEssaiAdministration relance(Arguments(), NV_NORVANE_DEMO);
  ASSERT_TRUE(relance.Pret()) << relance.LigneAnnonce();
  auto apres = EntiteDe(relance);
  ASSERT_TRUE(Attendre([&] { return apres->EstConnecte(); })) << ToUtf8(apres->DerniereErreur());
  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  ASSERT_TRUE(apres->Deverrouiller());
  TGestionASBaseUTI* relu = apres->GetObjet<TGestionASBaseUTI>();
  ASSERT_TRUE(Attendre([&] { return relu->BaseChargee(); }));
  std::vector<std::string> absents;
  for (const String& login : logins)
    if (!relu->GestionBase()->GetBase()->Utilisateurs()->ChercherParLoginTexte(login)) absents.push_back(ToUtf8(login));
  EXPECT_TRUE(absents.empty()) << absents.size() << " identifiants gardés non servis après le redémarrage, dont "
                               << absents.front();
}

// Over its controller's TCP endpoint and its data server's, as the console's
// controller client ("Gestion des plannings") reaches them, logged in with
// the demonstration account: the calls on the user base and on the
// controller's login, whose answers made that login.
TEST_F(AppelsConsoleDemonstration, LesAppelsDeLaBaseSontServisParLeControleurEtLeServeurDeDonnees) {
  // The console of this build: the controller it connects to must be of its version.
  Console = CreerInformationApplicationConsole();
  if (!::Application()) FApplication = std::make_unique<::TApplication>();
  FPompe = New<essai_entites::TPompeMessagesEssai>();
  FPompe->SetActif(true);
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FPompe.get()), dsiIdle, psiIndifferent, true);
  EcransControleur = New<essai_entites::TEcransControleurEssai>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IEcransClientControleur::IID},
                                                      static_cast<IEcransClientControleur*>(EcransControleur.get()));
  for (const bool parLeControleur : {true, false}) {
    const char* voie = parLeControleur ? "par le contrôleur" : "par le serveur de données";
    SCOPED_TRACE(voie);
    // A server of its own each time, from its first start.
    Racine = nvtest::FreshFolder(parLeControleur ? "racine-demo-controleur" : "racine-demo-serveur-donnees");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
    nvtest::TServeurEssaiAdministration serveur(Arguments(), NV_NORVANE_DEMO);
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    const std::string& ligne = serveur.LigneAnnonce();
    const size_t position = ligne.find(" controleur=");
    ASSERT_NE(position, std::string::npos) << ligne;
    auto entite = CreerClientControleur();
    entite->SetControleAffichage(New<nvtest::TControleAffichageEssai>());
    if (parLeControleur) {
      entite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
      entite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
      entite->GestionConnexion()->SetPortTCPControleur(static_cast<uint16_t>(std::stoul(ligne.substr(position + 12))));
    } else {
      entite->GestionConnexion()->SetConnexionDirecteAuServeur(true);
      entite->GestionConnexion()->SetAdresseIP(u"127.0.0.1");
      entite->GestionConnexion()->SetPortTCP(serveur.PortTcp());
    }
    auto etat = [&](TypeEtatClientControleurTS AEtat) {
      return Attendre([&] { return entite->Machine()->GetEtat() == AEtat; }, 60000);
    };
    ASSERT_TRUE(etat(ECC_EnCoursDeSaisieDuLogin)) << static_cast<int>(entite->Machine()->GetEtat());
    ASSERT_TRUE(EcransControleur->Gestion);
    EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"demo"),
                                             TypeMotDePasseChiffre::Create(u"demonstration"));
    ASSERT_TRUE(etat(ECC_EnEdition)) << static_cast<int>(entite->Machine()->GetEtat());
    ASSERT_NE(entite->GestionBaseUtilisateurs()->GetBase(), nullptr);
    auto base = [&entite] { return entite->GestionBaseUtilisateurs()->GetBase(); };
    Rapporter(voie, Garder(entite.get(), base, serveur, [&](const TypeAppelConsole& AAppel) {
                // Its session is ended by the test's end, not by a call.
                if (String(AAppel.Methode) == u"SeDeloguer") return false;
                // The user base's and its login's, by their declarations' folder; the web-publication
                // server's own (IServiceAS...) are the pipe's.
                return String(AAppel.Declaration).rfind(u"userbase/", 0) == 0 &&
                       String(AAppel.Interface).rfind(u"IServiceAS", 0) != 0;
              }));
  }
  TSingletonDictionnaireExtensions::SupprimerExtension(IEcransClientControleur::IID);
  TServicesApplication::Enlever(FPompe.get());
  FApplication.reset();
}
