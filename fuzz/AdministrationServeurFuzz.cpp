// Feeds arbitrary bytes to the readers of outside bytes of the administered
// servers' connection: the first byte chooses the reader.
// - 0: the annex data of an arriving request, as the login-token manager
//   reads them (the call's options from the second byte): a token the serving
//   side does not know is refused, and nothing is read beyond 16 bytes;
// - 1: the replies of a server's security service (blocked ranges by kind of
//   address, connected workstations, saturation dates), then those of its
//   remote-administration service (settings, allowed ranges), which written
//   again read back the same;
// - 2: a settings file holding the connection parameters of a service
//   ("PARAMETRESSERVICENT"), whose values written again read back the same.
// Every input must end in values or in one of the system's own errors (an
// `Exception`); anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "administration/remote/ParametresConnexionServiceNTClient.h"
#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "administration/remote/Type_ParametresSecuriteServeur.h"
#include "communication/InitialisationCommunication.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/annexdata/GestionDonneesAnnexesJetonsLogin.h"

namespace {

void VerifierAdministration(bool condition) {
  if (!condition) std::abort();
}

// A settings file in memory: the section reader is what is fuzzed.
class TPersistanceMemoireFuzz : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  TPersistanceMemoireFuzz() : TAvecInterfaces(true) {}
  bool EcrireFichier() override { return true; }
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override {
    modele = false;
    version = 1;
    if (!Document.Racine()) return false;
    for (TDomNoeud e = Document.Racine().PremierEnfant(); e; e = e.Suivant())
      if (e.EstElement() && e.Nom() == nom) {
        noeud = e;
        return true;
      }
    return false;
  }
  TDomNoeud AjouterNoeud(StringView nom, int32_t, bool recreer) override {
    if (!Document.Racine()) Document.AjouterEnfant(Document.CreerElement(u"ROOT"));
    TDomNoeud noeud;
    bool modele = false;
    int32_t version = 0;
    if (AtteindreNoeud(nom, noeud, modele, version)) {
      if (!recreer) return noeud;
      Document.Racine().RetirerEnfant(noeud);
    }
    return Document.Racine().AjouterEnfant(Document.CreerElement(nom));
  }
  TDomDocument Document;
};

void LireAnnexes(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return;
  static const RefPtr<TMemorisationJetonLogin> memoire = New<TMemorisationJetonLogin>();
  memoire->Memoriser(StringToGUID(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisationMemorisationJeton>(memoire);
  auto gestion = New<TGestionDonneesAnnexesJetonsLogin>();
  const int32_t options = donnees[0] & 1 ? 0x10 : (donnees[0] & 2 ? 0x100 : 0);
  TFluxMemoire flux(donnees + 1, taille - 1);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.SetContexteSerialisation(contexte.get());
  try {
    RefPtr<ITransactionBackendServices> transaction = gestion->LireDonneesAnnexes(&f, options);
    VerifierAdministration(flux.Position() <= 16);
    if (transaction) {
      // Only the remembered token is known here.
      const TypeJetonLogin jeton = memoire->GetJeton();
      VerifierAdministration(std::memcmp(donnees + 1, &jeton, 16) == 0);
      transaction->Debuter(nullptr);
      transaction->Terminer(true);
    }
  } catch (const Exception&) {
  }
  VerifierAdministration(memoire->GetJeton() == StringToGUID(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
}

template <class T>
TBytes EcrireValeurFuzz(const T& valeur) {
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.GetMethodesParametrees()->Ecrire(valeur);
  }
  return flux.Octets();
}

template <class T>
void LireReponse(TBinaryFormatter& f) {
  T valeur{};
  f.GetMethodesParametrees()->Lire(valeur);
  const TBytes ecrit = EcrireValeurFuzz(valeur);
  TFluxMemoire relu(ecrit);
  TBinaryFormatter g(TEncoding::UTF8(), &relu, false);
  T encore{};
  g.GetMethodesParametrees()->Lire(encore);
  VerifierAdministration(EcrireValeurFuzz(encore) == ecrit);
}

void LireReponsesSecurite(const uint8_t* donnees, size_t taille) {
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    LireReponse<TypePlagesIpBlacklistage>(f);
    LireReponse<TypeParametreInterdictionApplication>(f);
    LireReponse<TypeListePostesConnectes>(f);
    LireReponse<TypeDatesSaturation>(f);
    LireReponse<TypeParametresAdministrationDistance>(f);
    LireReponse<TypePlagesIp>(f);
  } catch (const Exception&) {
  }
}

void LireParametresServiceNT(const uint8_t* donnees, size_t taille) {
  auto fichier = New<TPersistanceMemoireFuzz>();
  if (!fichier->Document.ChargerOctets(donnees, taille)) return;
  RefPtr<TParametresConnexionServiceNTClient> parametres;
  try {
    parametres = New<TParametresConnexionServiceNTClient>(fichier.get(), nullptr);
  } catch (const Exception&) {
    return;
  }
  auto autre = New<TPersistanceMemoireFuzz>();
  parametres->Enregistrer(autre.get(), parametres->GetLogin(), parametres->GetEmpreinte(),
                          parametres->GetMethodeLogin());
  auto relu = New<TParametresConnexionServiceNTClient>(autre.get(), nullptr);
  VerifierAdministration(relu->GetAdresseIP() == parametres->GetAdresseIP());
  VerifierAdministration(relu->GetPortTCP() == parametres->GetPortTCP());
  VerifierAdministration(relu->GetMethodeLogin() == parametres->GetMethodeLogin());
  VerifierAdministration(relu->GetIdentServeurDonnees() == parametres->GetIdentServeurDonnees());
  VerifierAdministration(relu->GetIdentServeurSecondaire() == parametres->GetIdentServeurSecondaire());
  VerifierAdministration(relu->GetLogin().FValeurChiffree == parametres->GetLogin().FValeurChiffree);
  VerifierAdministration(relu->GetEmpreinte().FValeurChiffree == parametres->GetEmpreinte().FValeurChiffree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), RecenserCommunication(), RecenserUserbase(), true);
  (void)recense;
  if (taille == 0) return 0;
  switch (donnees[0] % 3) {
    case 0:
      LireAnnexes(donnees + 1, taille - 1);
      break;
    case 1:
      LireReponsesSecurite(donnees + 1, taille - 1);
      break;
    default:
      LireParametresServiceNT(donnees + 1, taille - 1);
      break;
  }
  return 0;
}
