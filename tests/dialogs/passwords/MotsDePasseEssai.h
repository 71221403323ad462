// What the tests of the password screens share: a user base's context over a
// real policy object and real secrets, the base's two services played by
// servants that apply what they get (or refuse, on demand), and a recorder of
// the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "application/information/ImplInformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "dialogs/passwords/ContexteMotsDePasse.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"
#include "userbase/login/I_ServiceParametresSaisieMotsDePasse.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

// The small input forms' actor, whose header names the form library's
// functions without their namespace.
namespace essai_saisies {
using forms::PostMessage;
}
#include "tests/controls/input/SaisiesEssai.h"

namespace essai_mdp {

class TServiceParametresMDPEssai
    : public TAvecInterfaces<TObjetInterfacable, IServiceParametresSaisieMotsDePasse> {
  NV_CLASSE(TServiceParametresMDPEssai, TObjetInterfacable);

 public:
  explicit TServiceParametresMDPEssai(TParametresSaisieMotsDePasse* AParametres)
      : TAvecInterfaces(true), FParametres(AParametres) {}
  void ModifierOptionsGenerationMotDePasse(const TypeOptionsGenerationMotDePasse& AOptions) override {
    Appels.push_back("options:" + std::to_string(TMethodesOptionsGenerationMotDePasse::EnsembleEnCardinal(AOptions)));
    FParametres->SetOptionsGenerationMotDePasse(AOptions);
  }
  void ModifierTailleMinMotDePasse(const int32_t& ATaille) override {
    Appels.push_back("taille:" + std::to_string(ATaille));
    FParametres->SetTailleMinMotDePasse(ATaille);
  }
  void ModifierDureeMaximumMotDePasse(int32_t ANombreJours) override {
    Appels.push_back("duree:" + std::to_string(ANombreJours));
    FParametres->SetDureeMaximumMotDePasse(ANombreJours);
  }
  void SetPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) override {
    Appels.push_back("politique:" + std::to_string(static_cast<int>(APolitique)));
    FParametres->SetPolitiqueChangementMotDePassePerime(APolitique);
  }
  void ActiverEnvoiCodePINParSMS(bool) override {}
  void ImposerDoubleAuthentification(const TypeModesGestionDoubleAuthentification&) override {}
  void ReInitialiserParDefaut() override {}
  void AutoriserReInitialisationCodePIN(bool) override {}

  std::vector<std::string> Appels;

 private:
  TParametresSaisieMotsDePasse* FParametres;
};

struct UtilisateurEssai {
  String Nom;
  String Login;
  TypeSecretAuthentification Secret;
};

class TContexteMDPEssai : public TAvecInterfaces<TObjetInterfacable, IContexteMotsDePasseUTI> {
  NV_CLASSE(TContexteMDPEssai, TObjetInterfacable);

 public:
  TContexteMDPEssai() : TAvecInterfaces(true) {
    Parametres = New<TParametresSaisieMotsDePasse>();
    // Outside a base nothing frees the parameters: the last reference does.
    Parametres->LibererDesQuePossible();
    Parametres->InitialiserParDefaut();
    ServiceParametres = New<TServiceParametresMDPEssai>(Parametres.get());
  }
  // The acting user, with a personalised password.
  void AjouterActeur(uint32_t ANumero, StringView ANom, StringView ALogin, StringView AMotDePasse) {
    UtilisateurEssai u;
    u.Nom = String(ANom);
    u.Login = String(ALogin);
    u.Secret.Initialiser();
    u.Secret.Login = TypeLoginChiffre::Create(ALogin);
    u.Secret.AffecterMotDePassePersonnalise(TypeMotDePasseChiffre::Create(AMotDePasse));
    Utilisateurs[ANumero] = u;
    Acteur = ANumero;
  }

  RefPtr<IParametresSaisieMotsDePasse> ParametresSaisieMotsDePasse() override {
    return RefPtr<IParametresSaisieMotsDePasse>(Parametres.get());
  }
  RefPtr<IServiceParametresSaisieMotsDePasse> ServiceParametresSaisieMotsDePasse() override {
    if (!AvecService) return nullptr;
    return RefPtr<IServiceParametresSaisieMotsDePasse>(ServiceParametres.get());
  }
  // The server's part: the change is applied to the user's secret, or refused.
  void AffecterMotDePassePersonnalise(uint32_t ANumero, const TypeMotDePasseChiffre& AMotDePasse,
                                      uint32_t AServeur) override {
    AppelsUtilisateurs.push_back("personnalise:" + std::to_string(ANumero) + ":" + std::to_string(AServeur));
    if (!Refus.empty()) throw Exception(Refus);
    Utilisateurs[ANumero].Secret.AffecterMotDePassePersonnalise(AMotDePasse);
  }
  bool ServicesDistantsPrets() override { return true; }
  bool DroitGestionSecurite() override { return Droit; }
  bool ActeurAdminBasePotentiel() override { return AdminBase; }
  uint32_t NumeroUtilisateurActeur() override { return Acteur; }
  bool LireUtilisateur(uint32_t ANumero, String& ANom, String& ALogin, TypeSecretAuthentification& ASecret) override {
    auto it = Utilisateurs.find(ANumero);
    if (it == Utilisateurs.end()) return false;
    ANom = it->second.Nom;
    ALogin = it->second.Login;
    ASecret = it->second.Secret;
    return true;
  }
  uint32_t NumeroServeurDonneesEnCours() override { return 4; }
  bool VerifierControleurActif() override { return true; }

  RefPtr<TParametresSaisieMotsDePasse> Parametres;
  RefPtr<TServiceParametresMDPEssai> ServiceParametres;
  std::vector<std::string> AppelsUtilisateurs;
  // Not empty: the changes of password are refused with this text.
  String Refus;
  std::map<uint32_t, UtilisateurEssai> Utilisateurs;
  uint32_t Acteur = 0;
  bool AvecService = true;
  bool Droit = true;
  bool AdminBase = true;
};

// The console's application information, in a country of distribution (or
// another kind of program's).
inline RefPtr<IInformationApplication> InformationMDPEssai(TypePaysDistribution APays = FRANCE,
                                                           TypeGenreApplicationNorvane AGenre = GANV_AdminServiceWeb) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, AGenre, TypeVersion::Create({2024, 0, 5}), win64, APays,
                                      sedAucune);
}

struct MessageMDPNote {
  String Texte;
  uint8_t Genre = 0;
};

class TGestionMessagesMDP : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessagesMDP, TObjetInterfacable);

 public:
  TGestionMessagesMDP() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String&, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, genre});
    return 1;
  }
  int32_t MessageAvecDelai(const String& m, const String&, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({m, genre});
    return 1;
  }
  int32_t GetNumero() override { return 71; }
  std::vector<MessageMDPNote> Notes;
};

// The recorder on top of the program's stack of message handlers while it lives.
class MessagesMDP {
 public:
  MessagesMDP() : gestion_(New<TGestionMessagesMDP>()) {
    if (!TryGetPileGestionMessageSimple(pile_)) {
      pile_ = RefPtr<IPileGestionMessageSimple>(New<TPileGestionMessageSimple>().get());
      TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, pile_.get());
      propre_ = true;
    }
    pile_->Empiler(gestion_.get());
  }
  ~MessagesMDP() {
    pile_->Depiler();
    if (propre_) TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  }
  MessagesMDP(const MessagesMDP&) = delete;
  MessagesMDP& operator=(const MessagesMDP&) = delete;
  const std::vector<MessageMDPNote>& Notes() const { return gestion_->Notes; }

 private:
  RefPtr<TGestionMessagesMDP> gestion_;
  RefPtr<IPileGestionMessageSimple> pile_;
  bool propre_ = false;
};

// The actor that answers a modal form from inside its loop.
using ActeurModalMDP = essai_saisies::ActeurModal;

}  // namespace essai_mdp
