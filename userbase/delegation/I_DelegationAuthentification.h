// The delegation of a login to an identity provider as a host runs it, and
// the client side of that login. This console only declares them, so that
// the factory of delegations has their tables; it runs no delegation itself.
#pragma once

#include "platform/core/Interface.h"
#include "userbase/delegation/Type_DelegationAuthentification.h"

struct IParametresDelegationAuthentification;
struct IClientAuthentification;

// How a client reaches the provider: a full client or a browser.
NV_ENUM(TypeDelegationClient, dcLourd, dcLeger);

struct IDelegationAuthentification : IInterface {
  NV_IID("{8F3A6C21-D95E-4B07-A1C4-6E2B7D9F0A35}", IInterface);
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  virtual RefPtr<IParametresDelegationAuthentification> GetParametres() = 0;
};

struct IInstanciateurDelegationAuthentification : IInterface {
  NV_IID("{2C7E9B14-6A3F-4D85-B0E1-5F8C2A7D4E93}", IInterface);
  virtual RefPtr<IDelegationAuthentification> InstancierDelegation(
      const RefPtr<IParametresDelegationAuthentification>& AParametres) = 0;
};

struct IInstanciateurClientAuthentification : IInterface {
  NV_IID("{D4B81F67-3E2A-4C9D-8F50-1A6E3B7C9D24}", IInterface);
  virtual RefPtr<IClientAuthentification> InstancierClient(TypeDelegationClient AGenre) = 0;
};
