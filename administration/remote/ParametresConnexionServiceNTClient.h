// `TParametresConnexionServiceNTClient`: the connection parameters of one of
// the product's services, bound to the service's settings file and saved at
// every change, in the section "PARAMETRESSERVICENT" (version 1):
//
//   <PARAMETRESSERVICENT VERSION="1">
//     <IDENTSERVEURDONNEES>12</IDENTSERVEURDONNEES>
//     <IDENTSERVEURSECONDAIRE>3</IDENTSERVEURSECONDAIRE>
//     <ADRESSEIPSERVEUR>10.0.0.4</ADRESSEIPSERVEUR>
//     <PORTTCPSERVEUR>21200</PORTTCPSERVEUR>
//     <LOGIN>hexadecimal form</LOGIN>
//     <EMPREINTENUMERIQUE>hexadecimal form</EMPREINTENUMERIQUE>
//     <METHODELOGIN>1</METHODELOGIN>
//   </PARAMETRESSERVICENT>
//
// The login and the fingerprint stay scrambled in memory and in the file.
// Reading: absent elements leave zero or empty values, as do numbers that do
// not read or do not fit; a login method other than 0 or 1 reads as 0; a
// login or fingerprint whose hexadecimal form does not read raises
// EConvertError ("Valeur héxadécimale incorrecte") and leaves the file alone.
#pragma once

#include <cstdint>

#include "administration/remote/I_ParametresConnexionServiceNTClient.h"
#include "foundation/objects/ObjetInterfacable.h"

class TParametresConnexionServiceNTClient
    : public TAvecInterfaces<TObjetInterfacable, IParametresConnexionServiceNTClient> {
  NV_CLASSE(TParametresConnexionServiceNTClient, TObjetInterfacable);

 public:
  // Keeps both and reads the section (create with New<...>).
  TParametresConnexionServiceNTClient(IPersistanceParametresApplicatif* APersistance,
                                      IFournisseurNomServiceNTClient* AFournisseurNom);

  void Reinitialiser() override;
  bool SaisieLoginNecessaire() override;
  bool ParametresComplets() override;
  String GetNom() override;
  String GetAdresseIP() override { return FAdresseIP; }
  void SetAdresseIP(StringView AAdresse) override;
  uint16_t GetPortTCP() override { return FPortTCP; }
  void SetPortTCP(uint16_t APort) override;
  TypeLoginChiffre GetLogin() override { return FLogin; }
  void SetLogin(const TypeLoginChiffre& ALogin) override;
  TypeMotDePasseChiffre GetEmpreinte() override { return FEmpreinte; }
  void SetEmpreinte(const TypeMotDePasseChiffre& AEmpreinte) override;
  uint8_t GetMethodeLogin() override { return FMethodeLogin; }
  void SetMethodeLogin(uint8_t AMethode) override;
  void Enregistrer(IPersistanceParametresApplicatif* APersistance, const TypeLoginChiffre& ALogin,
                   const TypeMotDePasseChiffre& AEmpreinte, uint8_t AMethodeLogin) override;

  uint32_t GetIdentServeurDonnees() const { return FIdentServeurDonnees; }
  uint32_t GetIdentServeurSecondaire() const { return FIdentServeurSecondaire; }

 private:
  void Lire();
  // Saves the current values into the object's own file.
  void Sauver();

  RefPtr<IPersistanceParametresApplicatif> FPersistance;
  RefPtr<IFournisseurNomServiceNTClient> FFournisseurNom;
  String FNom;
  uint32_t FIdentServeurDonnees = 0;
  uint32_t FIdentServeurSecondaire = 0;
  String FAdresseIP;
  uint16_t FPortTCP = 0;
  TypeLoginChiffre FLogin;
  TypeMotDePasseChiffre FEmpreinte;
  uint8_t FMethodeLogin = 0;
};
