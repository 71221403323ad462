// What a service of the product that connects to the controller or to a
// secondary server keeps of that connection in its settings file, as the
// console reads and writes it when it configures the service.
#pragma once

#include <cstdint>

#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

// Where the display name of the connection comes from, asked once.
struct IFournisseurNomServiceNTClient : IInterface {
  NV_IID("{B7553F47-0F8E-4201-9399-46783AF75545}", IInterface);
  virtual String GetNom() = 0;
};

struct IParametresConnexionServiceNTClient : IInterface {
  NV_IID("{F812FC69-0CD8-4A1D-B47F-D44D18ACA628}", IInterface);
  // Clears the login, fingerprint, login method, name and both idents; keeps
  // the address and the port; saves.
  virtual void Reinitialiser() = 0;
  // The login is empty or the login method is 0.
  virtual bool SaisieLoginNecessaire() = 0;
  // Address, port, login and fingerprint all given.
  virtual bool ParametresComplets() = 0;
  // The name source's answer, asked the first time only.
  virtual String GetNom() = 0;
  virtual String GetAdresseIP() = 0;
  virtual void SetAdresseIP(StringView AAdresse) = 0;
  virtual uint16_t GetPortTCP() = 0;
  virtual void SetPortTCP(uint16_t APort) = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  // Saves only when the clear value changes.
  virtual void SetLogin(const TypeLoginChiffre& ALogin) = 0;
  virtual TypeMotDePasseChiffre GetEmpreinte() = 0;
  // Saves only when the clear value changes.
  virtual void SetEmpreinte(const TypeMotDePasseChiffre& AEmpreinte) = 0;
  virtual uint8_t GetMethodeLogin() = 0;
  virtual void SetMethodeLogin(uint8_t AMethode) = 0;
  // Writes the section into `APersistance` with the given login, fingerprint
  // and method and this object's idents, address and port, then saves that file.
  virtual void Enregistrer(IPersistanceParametresApplicatif* APersistance, const TypeLoginChiffre& ALogin,
                           const TypeMotDePasseChiffre& AEmpreinte, uint8_t AMethodeLogin) = 0;
};
