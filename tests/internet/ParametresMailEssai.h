// What the suites of the mail settings, the sending batch and the prompts
// share: the application's identity and special folders published for a
// test, settings with a confirmed identity, and the screens' side (the
// settings editor, the messages) as the tests script it.
#pragma once

#include <functional>
#include <vector>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "internet/mailstorage/MessagesParametresEMail.h"
#include "tests/internet/CallbackSmtpEssai.h"

namespace nvtest {

// The console's identity and its special folders, published while the
// object lives (the settings files need both).
struct ApplicationMailEssai {
  ApplicationMailEssai()
      : Information(New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                 TypeVersion::Create({2024, 0, 5, 0}), win64, FRANCE, sedAucune)),
        Dossiers(New<TDossierSpecial>(Information.get())) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, Information.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, Dossiers.get());
  }
  ~ApplicationMailEssai() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  // The folder of "Config.xcfg".
  String DossierCommun() { return Dossiers->Dossier(rdsDonneesCommunes, NDS_Societe, {}, u"Commun"); }
  RefPtr<IInformationApplication> Information;
  RefPtr<IDossierSpecial> Dossiers;
};

inline TypeInfoExpediteurSmtp IdentiteEssai(StringView nom, StringView adresse) {
  TypeInfoExpediteurSmtp identite = TypeInfoExpediteurSmtp::ParDefaut();
  identite.NomEtAdresse = TypeNomEtAdresseEMail::Create(nom, adresse);
  identite.Confirmes = true;
  return identite;
}

// Complete settings: the identity in use and an account on 127.0.0.1 in clear.
inline TypeParametresSmtp ParametresMailEssai(int port, StringView nom = u"Jean Dupont",
                                             StringView adresse = u"jean@essai.fr") {
  TypeParametresSmtp p = TypeParametresSmtp::ParDefaut();
  p.ComptesExpediteur.EnvoyerSurLeServeur = false;
  p.ComptesExpediteur.AjouterInfoExpediteur(IdentiteEssai(nom, adresse));
  p.ConfigSmtp = ConfigSmtpEssai(port, true, false, 5000);
  return p;
}

// The messages of the screens, recorded; a confirmation answers `Reponse`.
class MessagesEssai : public TAvecInterfaces<TObjetInterfacable, IMessagesParametresEMail> {
 public:
  MessagesEssai() : TAvecInterfaces(true) {}
  void AfficherInformation(StringView ATexte) override { Informations.emplace_back(ATexte); }
  bool ConfirmerOKAnnuler(StringView ATitre, StringView ATexte) override {
    Confirmations.push_back({String(ATitre), String(ATexte)});
    return Reponse;
  }
  std::vector<String> Informations;
  std::vector<std::pair<String, String>> Confirmations;
  bool Reponse = true;
};

// Published while the object lives.
struct MessagesPublies {
  MessagesPublies() : Messages(New<MessagesEssai>()) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IMessagesParametresEMail::IID},
                                                        static_cast<IMessagesParametresEMail*>(Messages.get()));
  }
  ~MessagesPublies() { TSingletonDictionnaireExtensions::SupprimerExtension(IMessagesParametresEMail::IID); }
  RefPtr<MessagesEssai> Messages;
};

// The settings editor, as the user answers it: `Reponse` changes the
// settings and says whether he validated.
class EditeurEssai : public TAvecInterfaces<TObjetInterfacable, IEditeurParametresEMails> {
 public:
  using TReponse = std::function<bool(TypeParametresSmtp&)>;
  explicit EditeurEssai(TReponse AReponse) : TAvecInterfaces(true), Reponse(std::move(AReponse)) {}
  bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AFlags,
              TCustomTraceur*, IInterface* AContexte) override {
    ++Ouvertures;
    Drapeaux = AFlags;
    Gestionnaire = AGestionnaire;
    Contexte = AContexte;
    return Reponse(AParametres);
  }
  TReponse Reponse;
  int Ouvertures = 0;
  uint8_t Drapeaux = 0;
  IGestionnaireMethodeEnvoiEMail* Gestionnaire = nullptr;
  IInterface* Contexte = nullptr;
};

}  // namespace nvtest
