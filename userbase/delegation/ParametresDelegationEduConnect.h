// Delegation of the login to EduConnect, the schools' identity service,
// reached through the CAS hub that the product's maker runs: a CAS parameter
// set preset for the hub (when the host's factory can make one), a pilot flag
// and the service addresses declared to the hub.
#pragma once

#include <vector>

#include "userbase/delegation/ParametresDelegationCas.h"

// The path of the hub's CAS service, under the production or pre-production host.
inline constexpr const char16_t* kCheminHubEduConnect = u"/EduConnect/cas";
inline constexpr const char16_t* kHoteHubEduConnectProduction = u"https://delegation.norvane.net";
inline constexpr const char16_t* kHoteHubEduConnectPreProduction = u"https://delegation-preprod.norvane.net";
// The hub's address, as the product options choose it.
String UrlHubEduConnect();

struct IParametresDelegationAuthentificationEduConnect : IInterface {
  NV_IID("{D229A0DA-B3E9-442A-A519-562734D9A81A}", IInterface);
  virtual RefPtr<IParametresDelegationAuthentificationCAS> GetParametresCas() = 0;
  virtual std::vector<String>& GetUrlsServiceDeclarees() = 0;
  virtual bool EstConfigurationSpecifique() = 0;
  virtual bool GetPilote() = 0;
  virtual void SetPilote(bool AValeur) = 0;
  virtual void AjouterUrlServiceDeclaree(StringView AUrl) = 0;
  virtual void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) = 0;
};

class TParametresDelegationEduConnect
    : public TAvecInterfaces<TParametresDelegationAuthentification, IParametresDelegationAuthentificationEduConnect> {
  NV_PARAMETRES_DELEGATION(TParametresDelegationEduConnect, TParametresDelegationAuthentification)

  TParametresDelegationEduConnect(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                  RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur);

  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& AMeta);

  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  RefPtr<IParametresDelegationAuthentificationCAS> GetParametresCas() override { return FParametresCas; }
  std::vector<String>& GetUrlsServiceDeclarees() override { return FUrlsServiceDeclarees; }
  bool EstConfigurationSpecifique() override { return false; }
  bool GetPilote() override { return FPilote; }
  void SetPilote(bool AValeur) override { FPilote = AValeur; }
  void AjouterUrlServiceDeclaree(StringView AUrl) override { FUrlsServiceDeclarees.emplace_back(AUrl); }
  void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) override { FUrlsServiceDeclarees = AUrls; }

  void SetIdentite(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant) override;
  void SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) override;
  bool DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) override;

 private:
  // The inner CAS set learns the identifier source of this one.
  void TransmettreSourceIdentifiant();

  RefPtr<IParametresDelegationAuthentificationCAS> FParametresCas;
  bool FPilote = false;
  std::vector<String> FUrlsServiceDeclarees;
};

// Creates EduConnect sets; the name is kept as given.
class TInstanciateurParametresDelegationEduConnect : public TCustomInstanciateurParametresDelegation {
  NV_CLASSE(TInstanciateurParametresDelegationEduConnect, TCustomInstanciateurParametresDelegation);

 public:
  explicit TInstanciateurParametresDelegationEduConnect(RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur = nullptr)
      : TCustomInstanciateurParametresDelegation(ClasseDe<TParametresDelegationEduConnect>(),
                                                 std::move(AAccesseur)) {}

 protected:
  TParametresDelegationAuthentification* Creer(const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant,
                                               RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) override;
};
