// What the parameter sets of SAML and WS-Federation share about the local
// copy of their provider's metadata: the file-update manager that keeps it,
// the provider of the registration text, and the subscriber through which
// the manager's answers reach the parameter set.
//
// The manager and the provider are class-level settings of each protocol,
// handed to every set its instantiator creates; the console sets none, so
// there the whole machinery stays idle.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "userbase/delegation/I_GestionnaireMiseAJourFichiers.h"

// The parameter set's side of the subscriber.
class IReceveurMiseAJourMetadata {
 public:
  virtual void SurReponseMetadata(const GUID& AIdentifiant, bool AAMettreAJour) = 0;

 protected:
  ~IReceveurMiseAJourMetadata() = default;
};

// Subscribed to the manager for as long as its parameter set lives.
class TAbonneNotificationsMiseAJour : public TAvecInterfaces<TObjetInterfacable, INotifMiseAJourFichier> {
  NV_CLASSE(TAbonneNotificationsMiseAJour, TObjetInterfacable);

 public:
  explicit TAbonneNotificationsMiseAJour(IReceveurMiseAJourMetadata* AReceveur)
      : TAvecInterfaces(true), FReceveur(AReceveur) {}

  void SurReponse(const GUID& AIdentifiant, bool AAMettreAJour) override {
    if (FReceveur) FReceveur->SurReponseMetadata(AIdentifiant, AAMettreAJour);
  }
  // A failed check changes nothing.
  void SurErreur(const GUID&, StringView) override {}
  // The parameter set is going: answers that still arrive are dropped.
  void Oublier() { FReceveur = nullptr; }

 private:
  IReceveurMiseAJourMetadata* FReceveur;  // not counted: it owns this subscriber
};

// The collaborators of one parameter set and its registration.
class TSuiviFichierMetadata {
 public:
  TSuiviFichierMetadata(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                        RefPtr<IFournisseurInscriptionMetadata> AFournisseur, IReceveurMiseAJourMetadata* AReceveur);
  // Unsubscribes from the manager.
  ~TSuiviFichierMetadata();
  TSuiviFichierMetadata(const TSuiviFichierMetadata&) = delete;
  TSuiviFichierMetadata& operator=(const TSuiviFichierMetadata&) = delete;

  const RefPtr<IGestionnaireMiseAjourFichiers>& Gestionnaire() const { return FGestionnaire; }
  // Registers the file of AId (its name made by AFormatNom from the GUID's
  // text) when a provider gives the text and a manager keeps files; nothing
  // for the empty GUID.
  void Inscrire(const GUID& AId, StringView AFormatNom);

 private:
  RefPtr<IGestionnaireMiseAjourFichiers> FGestionnaire;
  RefPtr<IFournisseurInscriptionMetadata> FFournisseur;
  RefPtr<TAbonneNotificationsMiseAJour> FAbonne;
};
