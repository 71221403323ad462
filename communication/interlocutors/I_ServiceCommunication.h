// The communication service seen from the main thread: it owns a
// communication thread over an attachment point (named pipes or sockets),
// forwards write, close and broadcast requests to it, and hands the events the
// thread queued to its subscribers in the main thread, at idle time. A
// connector is what an interlocutor over such a service holds: it owns the
// service for its attachment point and carries the envelope version and the
// invoker factory.
#pragma once

#include <cstdint>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/channels/I_PointDAttacheCanauxCommunication.h"
#include "communication/channels/SequenceurCommunication.h"
#include "foundation/system/I_ServiceNorvane.h"

class TObjInvocateurMultipleInterface;

// A subscriber of a communication service (not a remote interface).
struct IAbonneServiceCommunication : IAbonneSequenceurCommunication {
  NV_IID("{4F0B7C2D-91E6-4A38-8D5F-2C7E19B6A0D3}", IAbonneSequenceurCommunication);
  // The thread has ended; the count is the service's re-entrance counter.
  virtual void TraiterArret(int32_t ACompteurReentrance) = 0;
};

// The fan-out of a service's subscribers: subscribing and unsubscribing, and
// the interface that calls every subscriber (calls made while a delivery runs
// are stacked and run at the service's next step).
struct IAbonnesServiceCommunication : IInterface {
  NV_IID("{A63E2F18-5B7D-4C09-9E41-D8F3062B7C5A}", IInterface);
  virtual bool Abonner(IAbonneServiceCommunication* AAbonne, bool AEnTete) = 0;
  virtual bool Desabonner(IAbonneServiceCommunication* AAbonne) = 0;
  virtual IAbonneServiceCommunication* GetDiffuseur() = 0;
  virtual int32_t GetNombreAbonnes() = 0;
};

struct IServiceCommunication : IServiceNorvane {
  NV_IID("{7E3A9D51-0C2B-4F86-B4E7-5A19C8D62F03}", IServiceNorvane);
  virtual RefPtr<IAbonnesServiceCommunication> GetAbonnes() = 0;
  virtual void DemarrerThread() = 0;
  virtual void DemanderArret(bool AForcerFermeture) = 0;
  // Dropped without a thread. Takes the bytes (move them in when they are of
  // no further use): they reach the write without a copy.
  virtual void EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) = 0;
  // Without a thread the subscribers get TraiterDiffusionParametre at once.
  virtual void DiffuserParametre(HANDLE ACanal, IInterface* AParametre) = 0;
  virtual void FermerCanal(HANDLE ACanal, const String& ARaison) = 0;
  // 1, 2, ... 2147483647, then 1 again.
  virtual int32_t NouvelIdEchange() = 0;
};

struct IConnecteurServiceCommunication : IConnecteurInterlocuteur {
  NV_IID("{C2857A4E-6D19-4B3F-A0C8-E47B15D93F62}", IConnecteurInterlocuteur);
  virtual RefPtr<IPointDAttacheCanauxCommunication> GetPointDAttache() = 0;
  // Replaces the attachment point and the service (nil: stops and unregisters it).
  virtual void SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) = 0;
  // The envelope version: 14, or 3 for old peers.
  virtual int32_t GetVersionProtocole() = 0;
  virtual RefPtr<IAbonnesServiceCommunication> GetAbonnes() = 0;
  virtual void DemarrerThread() = 0;
  virtual void EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) = 0;
  virtual void DiffuserParametre(HANDLE ACanal, IInterface* AParametre) = 0;
  virtual void FermerCanal(HANDLE ACanal, const String& ARaison) = 0;
};
