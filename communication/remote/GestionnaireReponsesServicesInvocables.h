// The pending-response registry of an interlocutor: every call that expects
// an answer gets a call identifier here, under which its waiter (a synchronous
// waiter or the holder of a callback) stays until the exchange is over.
//
// Guarantees: identifiers run from 1 to 2147483647, then from 1 again; a
// response or an exception for an identifier nobody waits for is dropped (an
// orphan exception freed); a final response, an exception or an interruption
// removes the waiter before telling it, so a waiter that registers again from
// its `Terminer` gets a fresh entry. No lock: one thread at a time (the
// interlocutor's).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/formatters/ContexteSerialisation.h"

using TBytes = std::vector<uint8_t>;

// The one that waits for the answer of an exchange.
struct IAbonneReponseServiceInvocable : IInterface {
  NV_IID("{0F66AA33-B5A6-48C8-8564-EF2C9076DC5E}", IInterface);
  // A response (method index −1) or the invocation of a callback (the index of
  // the method to invoke).
  virtual void RecevoirReponse(int32_t indiceMethode, IContexteSerialisation* contexte, const TBytes& octets,
                               int32_t options) = 0;
  // The exception of the exchange; the subscriber takes it over.
  virtual void RecevoirException(std::unique_ptr<Exception> exception) = 0;
  // The exchange is over; with `enErreur` it ended without an answer, for the
  // reason in `message`.
  virtual void Terminer(bool enErreur, const String& message) = 0;
};

struct IGestionnaireReponsesServicesInvocables : IInterface {
  NV_IID("{CBBD55CE-59C9-4428-91BA-9E91A48FB110}", IInterface);
  // The new call identifier under which `abonne` waits.
  virtual int32_t Enregistrer(IAbonneReponseServiceInvocable* abonne) = 0;
  // Forgets the identifiers registered since the last annex writing.
  virtual void OublierRecents() = 0;
  // Interrupts (in error, with `message`) the calls registered since the last
  // annex writing, in registration order.
  virtual void InterrompreRecents(const String& message) = 0;
  // `indiceMethode` −1: the final response; any other: a callback invocation,
  // after which the subscriber stays registered.
  virtual void TransmettreReponse(int32_t identifiant, int32_t indiceMethode, IContexteSerialisation* contexte,
                                  const TBytes& octets, int32_t options) = 0;
  virtual void TransmettreException(int32_t identifiant, std::unique_ptr<Exception> exception) = 0;
  // Identifier 0 stands for every waiter.
  virtual void Interrompre(int32_t identifiant, bool enErreur, const String& message) = 0;
  virtual bool EstVide() = 0;
};

class TGestionnaireReponsesServicesInvocables
    : public TAvecInterfaces<TObjetInterfacable, IGestionnaireReponsesServicesInvocables> {
  NV_CLASSE(TGestionnaireReponsesServicesInvocables, TObjetInterfacable);

 public:
  TGestionnaireReponsesServicesInvocables() : TAvecInterfaces(true) {}

  int32_t Enregistrer(IAbonneReponseServiceInvocable* abonne) override;
  void OublierRecents() override { FRecents.clear(); }
  void InterrompreRecents(const String& message) override;
  void TransmettreReponse(int32_t identifiant, int32_t indiceMethode, IContexteSerialisation* contexte,
                          const TBytes& octets, int32_t options) override;
  void TransmettreException(int32_t identifiant, std::unique_ptr<Exception> exception) override;
  void Interrompre(int32_t identifiant, bool enErreur, const String& message) override;
  bool EstVide() override { return FAbonnes.empty(); }

  // The last identifier given (0 before the first); lets a test or a
  // diagnostic see where the numbering stands.
  int32_t DernierIdentifiant() const { return FDernierIdentifiant; }
  void SetDernierIdentifiant(int32_t valeur) { FDernierIdentifiant = valeur; }

 private:
  // Removes and answers the subscriber of `identifiant`, or empty.
  RefPtr<IAbonneReponseServiceInvocable> Retirer(int32_t identifiant);

  std::map<int32_t, RefPtr<IAbonneReponseServiceInvocable>> FAbonnes;
  int32_t FDernierIdentifiant = 0;
  std::vector<int32_t> FRecents;
};
