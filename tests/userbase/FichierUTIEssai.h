// User-base files for the tests: the console's instantiator over the
// in-process stand-in of the server's secret service, a base and its file
// made whole and freed at the end of a scope, and a writer of files of an
// older version whose table blocks are laid out byte by byte by the test
// (the stored records of that version, field by field, through the binary
// formatter's primitives), with the password policy of that version in the
// file's parameter section. Header-only: the fuzz target uses it too.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "database/basefiles/FichierNetBase.h"
#include "database/persistence/NetDonnee.h"
#include "database/persistence/NetXi.h"
#include "serialisation/formatters/Formateur.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

namespace nvtest {

inline RefPtr<IInformationApplication> InformationApplicationUTI(TypeProduitNorvane AProduit = PNV_TS,
                                                                 TypePaysDistribution APays = FRANCE) {
  return New<TInformationApplication>(u"CONSOLE", AProduit, GANV_AdminServiceWeb, TypeVersion::Create({2024, 0, 5, 0}),
                                      win64, APays, sedAucune);
}

// The secret service shared by the writers and the readers of one test.
inline RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> EchangeUTI() {
  static RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> echange(New<TEchangeSecretDeTest>());
  return echange;
}

// The console's instantiator; `AProduit` and `APays`: the application's (and the file's product).
inline RefPtr<TInstanciateurBaseUTIClient> InstanciateurUTI(TypeProduitNorvane AProduit = PNV_TS,
                                                            TypePaysDistribution APays = FRANCE,
                                                            uint8_t AOptions = kOptionsBaseUTIConsole,
                                                            uint32_t AProduitsCompatibles = 0) {
  return New<TInstanciateurBaseUTIClient>(
      nullptr, nullptr, nullptr, nullptr, nullptr, EchangeUTI(), kGenreBaseUTIConsole,
      InformationApplicationUTI(AProduit, APays), AOptions, nullptr, 1024,
      [AProduit, AProduitsCompatibles](TBaseXiUTI*, TNetBaseUTI* ANetBase) {
        if (AProduit != PNV_TS || AProduitsCompatibles) ANetBase->DefinirProduit(AProduit, 0, AProduitsCompatibles);
      });
}

// A user base and its file, with a new secret, at the format's version (or,
// without `AVersionLogiciel`, at none until a read gives it the file's: its
// blocks are then made once, by the read); freed at the end of the scope.
struct TBaseUTIFichier {
  explicit TBaseUTIFichier(RefPtr<TInstanciateurBaseUTIClient> AInstanciateur = InstanciateurUTI(),
                           bool AVersionLogiciel = true)
      : Instanciateur(std::move(AInstanciateur)) {
    TBaseXi* base = nullptr;
    TNetBase* netBase = nullptr;
    Instanciateur->Instancier(0, base, netBase);
    Base = static_cast<TBaseXiUTI*>(base);
    NetBase = static_cast<TNetBaseUTI*>(netBase);
    NetBase->SetGestionSecret(
        TGestionSecretChiffrementSymetrique::CreateNouveau(EchangeUTI().get(), SCC_CertificatConfigure).get());
    if (AVersionLogiciel) NetBase->SetVersion(NetBase->GetVersionLogiciel(), false);
  }
  TBaseUTIFichier(const TBaseUTIFichier&) = delete;
  TBaseUTIFichier& operator=(const TBaseUTIFichier&) = delete;
  ~TBaseUTIFichier() {
    if (NetBase) NetBase->Liberer();
    if (Base) Base->Free();
  }
  TNetBaseUTI* operator->() const { return NetBase; }
  // Created at its version, filled by `ARemplir`, then written whole.
  RefPtr<IResultat> CreerEtEcrire(const String& AChemin, const std::function<void(TBaseXiUTI*)>& ARemplir) {
    NetBase->CreerEtEnregistrer(AChemin, {}, nullptr, nullptr, 0, 0, 0, false, nullptr);
    if (ARemplir) ARemplir(Base);
    return NetBase->Enregistrer(0, 0, 0, nullptr, 0, 0);
  }
  // The file read; its result, or the message of what the read raised (in `AMessage`).
  RefPtr<IResultat> Lire(const String& AChemin, String* AMessage = nullptr) {
    try {
      return NetBase->LireBaseDepuisFichiers(AChemin, {}, nullptr, 0, 0, 0, false, nullptr, nullptr);
    } catch (const EResultat& e) {
      if (AMessage) *AMessage = e.Message() + u" " + TexteResultatComplet(e.Resultat().get());
    } catch (const Exception& e) {
      if (AMessage) *AMessage = e.Message();
    }
    return nullptr;
  }
  static String TexteResultatComplet(IResultat* AResultat) {
    if (!AResultat) return {};
    String texte = AResultat->GetMessage();
    for (const RefPtr<IResultat>& r : AResultat->GetResultats()) texte += u" | " + TexteResultatComplet(r.get());
    return texte;
  }

  RefPtr<TInstanciateurBaseUTIClient> Instanciateur;
  TBaseXiUTI* Base = nullptr;
  TNetBaseUTI* NetBase = nullptr;
};

// ---------------------------------------------------------------------------
// Files of an older version, written byte by byte

// A block whose content the test writes itself.
class TBlocBrutUTIEssai : public TCustomNetDonnee {
  NV_CLASSE(TBlocBrutUTIEssai, TCustomNetDonnee);

 public:
  TBlocBrutUTIEssai(TObjetInterfacable* ANetBase, String ANom, std::function<void(IFormatter*)> AEcrire)
      : TCustomNetDonnee(ANetBase, std::move(ANom)), FEcrire(std::move(AEcrire)) {}
  RefPtr<IResultat> LireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> LireDonnees(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireEntete(IFormatter*, TypeClasseFormatSerialisation) override { return nullptr; }
  RefPtr<IResultat> EcrireDonnees(IFormatter* AFormateur, TypeClasseFormatSerialisation) override {
    FEcrire(AFormateur);
    return nullptr;
  }

 private:
  std::function<void(IFormatter*)> FEcrire;
};

// A table block: the last ident, the count, then per record "ArTi" and the fields.
struct TypeTableAncienneEssai {
  String Nom;
  uint32_t DernierIdent = 0;
  std::vector<std::function<void(IFormatter*)>> Enregistrements;
};

// The file's parameter section of an older version: the policy "PSM" in the
// layout of files before 6.0.1 (minimum size, options) or before 8.0.0 (and
// the longest duration, a flag), for versions above 4.0.
class TFichierAncienEssai : public TFichierNetBase {
  NV_CLASSE(TFichierAncienEssai, TFichierNetBase);

 public:
  TFichierAncienEssai(TNetBase* ABase, TypeVersion AVersion)
      : TFichierNetBase(ABase, u".profils"), FVersion(std::move(AVersion)) {}
  RefPtr<IResultat> EcrireParametres(IFormatter* AFormateur) override {
    if (FVersion > TypeVersion::Create({4, 0})) {
      AFormateur->EcrireString(u"PSM");
      AFormateur->EcrireInteger(TailleMinimale);
      AFormateur->EcrireCardinal(0);
      if (!(FVersion < TypeVersion::Create({6, 0, 1}))) {
        AFormateur->EcrireInteger(90);
        AFormateur->EcrireBoolean(false);
      }
    }
    return nullptr;
  }
  int32_t TailleMinimale = 9;

 private:
  TypeVersion FVersion;
};

class TNetBaseUTIAncienneEssai : public TNetBaseUTI {
  NV_CLASSE(TNetBaseUTIAncienneEssai, TNetBaseUTI);

 public:
  TNetBaseUTIAncienneEssai(int32_t AGenre, TBaseXi* ABase, RefPtr<IPersonnalisationNetBase> APersonnalisation,
                           RefPtr<IInformationApplication> AInformation, TypeVersion AVersion,
                           std::vector<TypeTableAncienneEssai> ATables)
      : TNetBaseUTI(AGenre, ABase, 0, std::move(APersonnalisation), std::move(AInformation)),
        FVersionAncienne(std::move(AVersion)),
        FTables(std::move(ATables)) {}
  TypeVersion GetVersionLogiciel() override { return FVersionAncienne; }
  void CreerNetDonneesParametres() override {}
  void CreerNetDonnees() override {
    for (const TypeTableAncienneEssai& t : FTables)
      CreerNetDonnee(
          [t](const TypeCreationNetDonnee& c) -> TCustomNetDonnee* {
            return NewObject<TBlocBrutUTIEssai>(c.NetBase, t.Nom, [t](IFormatter* f) {
              f->EcrireCardinal(t.DernierIdent);
              f->EcrireCardinal(static_cast<uint32_t>(t.Enregistrements.size()));
              for (const auto& e : t.Enregistrements) {
                f->EcrireCardinal(kMarqueurArticleEcrit);
                e(f);
              }
            });
          },
          nullptr, TypeVersion());
  }

 private:
  TypeVersion FVersionAncienne;
  std::vector<TypeTableAncienneEssai> FTables;
};

class TInstanciateurAncienEssai : public TInstanciateurBaseUTI {
  NV_CLASSE(TInstanciateurAncienEssai, TInstanciateurBaseUTI);

 public:
  TInstanciateurAncienEssai(TypeProduitNorvane AProduit, TypeVersion AVersion, std::vector<TypeTableAncienneEssai> ATables)
      : TInstanciateurBaseUTI(nullptr, nullptr, nullptr, nullptr, nullptr, EchangeUTI(), kGenreBaseUTIConsole,
                              InformationApplicationUTI(AProduit)),
        FVersion(std::move(AVersion)),
        FTables(std::move(ATables)) {}
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override {
    ABase = NewObject<TBaseXiUTI>(AGenre, nullptr, nullptr, kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    ANetBase = NewObject<TNetBaseUTIAncienneEssai>(AGenre, ABase, RefPtr<IPersonnalisationNetBase>(this),
                                                   InformationApplication(), FVersion, FTables);
  }
  bool GetInterlocuteurApplication(RefPtr<IInterlocuteur>& AInterlocuteur) override {
    AInterlocuteur = nullptr;
    return false;
  }
  RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) override {
    return New<TFichierAncienEssai>(ANetBase, FVersion);
  }

 private:
  TypeVersion FVersion;
  std::vector<TypeTableAncienneEssai> FTables;
};

// Writes the file of that version, product and tables at `AChemin`.
inline void EcrireFichierAncien(const String& AChemin, TypeProduitNorvane AProduit, const TypeVersion& AVersion,
                                std::vector<TypeTableAncienneEssai> ATables) {
  RefPtr<TInstanciateurAncienEssai> instanciateur = New<TInstanciateurAncienEssai>(AProduit, AVersion, std::move(ATables));
  TBaseXi* base = nullptr;
  TNetBase* netBase = nullptr;
  instanciateur->Instancier(0, base, netBase);
  netBase->SetGestionSecret(
      TGestionSecretChiffrementSymetrique::CreateNouveau(EchangeUTI().get(), SCC_CertificatConfigure).get());
  netBase->SetVersion(AVersion, false);
  netBase->SetNomBase(AChemin, false);
  IFichierNetBase* fichier = netBase->GetFichierNetBase().get();
  fichier->Creer(2);
  fichier->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true);
  fichier->Fermer();
  netBase->Liberer();
  base->Free();
}

// ---- Stored fields as the older layouts hold them

inline void EcrireLoginStocke(IFormatter* f, const TypeLoginChiffre& ALogin) {
  f->EcrireBytes(ALogin.FValeurChiffree);
  f->EcrireWord(ALogin.FModeComparaison.Bits);
}
inline void EcrireMotDePasseStocke(IFormatter* f, const TypeMotDePasseChiffre& AMdp) {
  f->EcrireBytes(AMdp.FValeurChiffree);
  f->EcrireWord(AMdp.FModeComparaison.Bits);
}
// The second stored forms: the bytes, then the mode as a Cardinal.
inline void EcrireLoginStockeV2(IFormatter* f, const TypeLoginChiffre& ALogin) {
  f->EcrireBytes(ALogin.FValeurChiffree);
  f->EcrireCardinal(ALogin.FModeComparaison.Bits);
}
inline void EcrireMotDePasseStockeV2(IFormatter* f, const TypeMotDePasseChiffre& AMdp) {
  f->EcrireBytes(AMdp.FValeurChiffree);
  f->EcrireCardinal(AMdp.FModeComparaison.Bits);
}
inline void EcrireSecretStocke(IFormatter* f, const TypeSecretAuthentification& ASecret) {
  f->EcrireByte(static_cast<uint8_t>(ASecret.StatutMDP_));
  EcrireMotDePasseStocke(f, ASecret.EmpreinteNumerique_);
  EcrireMotDePasseStocke(f, ASecret.Alea_);
  f->EcrireDouble(static_cast<double>(ASecret.DateModif_));
  EcrireMotDePasseStocke(f, ASecret.MotDePasseInitial_);
  EcrireLoginStocke(f, ASecret.Login);
}
inline void EcrireTelephoneStocke(IFormatter* f, const String& AIndicatif, const String& ANumero) {
  f->EcrireString(AIndicatif);
  f->EcrireString(ANumero);
}
// The publication parameters of the layouts before 8.0.3: ports as texts.
inline void EcrireParametresPublicationV1(IFormatter* f, const String& APort) {
  f->EcrireString(u"");      // AdresseIPEcoute
  f->EcrireString(APort);    // PortTcpEcoute
  f->EcrireString(u"");      // AdresseIPEcouteAdmin
  f->EcrireString(u"abc");   // PortTcpAdmin, no number
  f->EcrireBoolean(false);   // Chiffre
  f->EcrireString(u"/");     // Racine
  f->EcrireInteger(0);       // AdressesIPLocale
  f->EcrireString(u"hote");  // NomMachineLocal
  f->EcrireString(u"");      // AdressePublique
  f->EcrireString(u"");      // PortTcpPublic
  f->EcrireDouble(0.0);      // DateDerniereUtilisation
}
inline void EcrireReserveServeur(IFormatter* f) {
  for (int i = 0; i < 20; ++i) f->EcrireInteger(0);
}

}  // namespace nvtest
