// Feeds arbitrary answers of the controller to the console's login handler
// (TGestionnaireLoginClientNorvane): the login's opaque data, the
// identification's comparison modes and alea (hexadecimal text), the
// authentication's answer and the login's result. The controller is a service
// of this process on a peer of the login function; its answers are read from
// the input. Byte 0: bit 0 an empty InitialiserLogin, bit 1 a "genuine"
// authentication answer (the rest of the input enciphered with the cipher
// both ends derive from the login, the fingerprint and the modes, so that the
// record behind the cipher is reached), bits 2-6 the login's result. Every
// input must end in a result or in one of the system's own errors (an
// `Exception`); an answer that is not genuine gives RRL_MotDePasseIncorrect
// with nothing remembered, an empty InitialiserLogin the refusal's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "communication/InitialisationCommunication.h"
#include "database/InitialisationDatabase.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/clientlogin/ImplGestionnaireLoginClientNorvane.h"
#include "userbase/login/I_ServiceLoginNorvane.h"
#include "userbase/secrets/ChiffreursDefiLogin.h"
#include "userbase/secrets/Type_SecretAuthentification.h"
#include "userbase/sessions/NotifieurChangementSession.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

// The input, read from the front.
struct TLecteur {
  const uint8_t* Donnees;
  size_t Reste;
  uint16_t Mot() {
    const uint8_t bas = Octet();
    return static_cast<uint16_t>(bas | (Octet() << 8));
  }
  uint8_t Octet() {
    if (Reste == 0) return 0;
    --Reste;
    return *Donnees++;
  }
  std::vector<uint8_t> Octets(size_t ANombre) {
    ANombre = std::min(ANombre, Reste);
    std::vector<uint8_t> r(Donnees, Donnees + ANombre);
    Donnees += ANombre;
    Reste -= ANombre;
    return r;
  }
  std::vector<uint8_t> Tout() { return Octets(Reste); }
};

const TypeLoginChiffre& Login() {
  static const TypeLoginChiffre login = TypeLoginChiffre::Create(u"jdupont");
  return login;
}
const TypeMotDePasseChiffre& MotDePasse() {
  static const TypeMotDePasseChiffre motDePasse = TypeMotDePasseChiffre::Create(u"secret");
  return motDePasse;
}

class TControleurFuzz : public TAvecInterfaces<TServiceInvocable, IServiceLoginNorvane> {
 public:
  explicit TControleurFuzz(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  TLecteur* Lecteur = nullptr;
  bool Vide = false, Authentique = false;
  uint8_t Resultat = 0;
  TypeReponseIdentificationUtilisateurLoginNorvane Identification;

  TBytes InitialiserLogin(TypeGenreApplicationNorvane, TypeProduitNorvane, TypeModeDeLogin, TypeMethodeDeLogin,
                          const String&, TypeGenreBaseDemandee, const String&, uint32_t) override {
    if (Vide) return {};
    return Lecteur->Octets(1 + Lecteur->Octet() % 32);
  }
  TypeReponseIdentificationUtilisateurLoginNorvane IdentifierUtilisateur(TBytes& ADonnees, const TBytes&) override {
    ADonnees = Lecteur->Octets(Lecteur->Octet() % 24);
    Identification = TypeReponseIdentificationUtilisateurLoginNorvane{};
    Identification.ModeComparaisonLogin.Bits = Lecteur->Mot();
    Identification.ModeComparaisonMotDePasse.Bits = Lecteur->Mot();
    const std::vector<uint8_t> alea = Lecteur->Octets(Lecteur->Octet());
    Identification.AleaPourEmpreinteMotDePasse = FromUtf8(std::string(alea.begin(), alea.end()));
    return Identification;
  }
  TBytes AuthentifierUtilisateur(TBytes&, const TBytes&) override {
    const TBytes reste = Lecteur->Tout();
    if (!Authentique) return reste;
    // What both ends derive: the fingerprint with the alea given, the modes given.
    const TypeMotDePasseChiffre empreinte = TypeSecretAuthentification::CalculerEmpreinte(
        MotDePasse(), TypeMotDePasseChiffre::CreateHexa(Identification.AleaPourEmpreinteMotDePasse),
        !Identification.ModeComparaisonMotDePasse.EstVide());
    return CreerChiffreurAuthentification(Login(), Identification.ModeComparaisonLogin, empreinte)->Chiffrer(reste);
  }
  TypeResultatReponseLogin SeLoguer(TypeStatutConnexion, TypeDemandeJeton, const TypeJetonLogin&,
                                    const TypeMotDePasseChiffre&, const std::vector<TypeMotDePasseChiffre>&,
                                    const TypeMotDePasseChiffre&, const TBytes&, TypeStatutConnexion& AStatutObtenu,
                                    bool&, TypeJetonLogin& AJetonObtenu, TypeInfosIHMSecurisationCompte&) override {
    AStatutObtenu = AutoriseModif;
    AJetonObtenu = NewGUID();
    return static_cast<TypeResultatReponseLogin>(Resultat % (RRL_UtilisateurDesactive + 1));
  }
  void SeDeloguer(const GUID&) override {}
  void GetJetonLogin(TypeGenreSession, TypeProduitNorvane, TypeGenreApplicationNorvane, const TypeVersion&,
                     TypeStatutConnexion, TypeStatutConnexion, uint8_t, uint32_t, TypeProtocoleLogin, TypeModeDeLogin,
                     bool, bool, const String&, TypeJetonLogin&) override {}
  void FermerSessionUtilisateurDId(const TypeJetonLogin&) override {}
  void MemoriserInfosLoginService(const String&, const TypeLoginChiffre&, const TypeMotDePasseChiffre&) override {}

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceLoginNorvane>(this); }
};

// The console's side, made once.
struct TConsoleFuzz {
  TConsoleFuzz()
      : Pair(New<TInterlocuteur>(8, nullptr, nullptr, false)),
        Controleur(New<TControleurFuzz>(Pair->GetListeProxies())),
        Memoire(New<TMemorisationJetonLogin>()),
        Sessions(New<TGestionSessionsUtilisateurs>(nvtest::InformationApplicationUTI(), CreerGestionSessionCourante(),
                                                   New<TNotifieurChangementSession>(), nullptr)),
        Gestionnaire(New<TGestionnaireLoginClientNorvane>(
            nvtest::InformationApplicationUTI(), nullptr, RefPtr<IGestionSessionsUtilisateurs>(Sessions.get()),
            RefPtr<IMemorisationJetonLogin>(Memoire.get()), RefPtr<IGestionNetBaseUtilisateurs>(Base.Gestion.get()),
            New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(Pair.get()))))) {}
  RefPtr<TInterlocuteur> Pair;
  RefPtr<TControleurFuzz> Controleur;
  nvtest::TGestionBaseEssai Base;
  RefPtr<TMemorisationJetonLogin> Memoire;
  RefPtr<TGestionSessionsUtilisateurs> Sessions;
  RefPtr<TGestionnaireLoginClientNorvane> Gestionnaire;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static TConsoleFuzz* console = [] {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserDatabase();
    RecenserUserbase();
    return new TConsoleFuzz;
  }();
  if (taille == 0) return 0;
  TLecteur lecteur{donnees + 1, taille - 1};
  TControleurFuzz& controleur = *console->Controleur;
  controleur.Lecteur = &lecteur;
  controleur.Vide = donnees[0] & 1;
  controleur.Authentique = donnees[0] & 2;
  controleur.Resultat = static_cast<uint8_t>(donnees[0] >> 2);
  console->Memoire->Oublier();
  RefPtr<TInfosLoginNorvane> infos =
      New<TInfosLoginNorvane>(u"{service}", TypeGenreBaseDemandee{}, u"base", Login(), MotDePasse(), TypeModeDeLogin{},
                              ML_Standard, DemandeModif, DJ_Oui, nullptr);
  try {
    const TypeResultatReponseLogin resultat =
        console->Gestionnaire->SeLoguer(RefPtr<IInfosLogin>(static_cast<IInfosLoginNorvane*>(infos.get())));
    Verifier(!controleur.Vide);
    if (!controleur.Authentique) {
      Verifier(resultat == RRL_MotDePasseIncorrect);
      Verifier(console->Memoire->GetJeton() == TypeJetonLogin{});
    }
  } catch (const Exception& e) {
    if (controleur.Vide) Verifier(e.Message() == LoadResString(SLoginTemporairementInterdit));
  }
  controleur.Lecteur = nullptr;
  return 0;
}
