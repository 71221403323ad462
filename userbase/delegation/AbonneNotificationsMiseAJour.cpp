/*
 * Ties a parameter set to the file-update manager: the constructor subscribes, Inscrire registers
 * the metadata file, and the destructor detaches. Without a manager, each of these steps is
 * skipped.
 */
#include "userbase/delegation/AbonneNotificationsMiseAJour.h"

#include "platform/core/Format.h"

TSuiviFichierMetadata::TSuiviFichierMetadata(RefPtr<IGestionnaireMiseAjourFichiers> AGestionnaire,
                                             RefPtr<IFournisseurInscriptionMetadata> AFournisseur,
                                             IReceveurMiseAJourMetadata* AReceveur)
    : FGestionnaire(std::move(AGestionnaire)),
      FFournisseur(std::move(AFournisseur)),
      FAbonne(New<TAbonneNotificationsMiseAJour>(AReceveur)) {
  if (FGestionnaire) FGestionnaire->Abonner(FAbonne.get());
}

TSuiviFichierMetadata::~TSuiviFichierMetadata() {
  // Comes before Desabonner, so that an answer arriving during the unsubscription, or after one
  // that failed, no longer reaches the set being destroyed.
  FAbonne->Oublier();
  if (FGestionnaire) {
    try {
      FGestionnaire->Desabonner(FAbonne.get());
    } catch (...) {
      // A manager that fails here must not stop the destruction of the set.
    }
  }
}

void TSuiviFichierMetadata::Inscrire(const GUID& AId, StringView AFormatNom) {
  if (!FFournisseur) return;
  const String texte = FFournisseur->GetTexteInscription();
  if (!FGestionnaire || AId == GUID{}) return;
  FGestionnaire->Inscrire(AId, Format(AFormatNom, GUIDToString(AId)), texte, 0, 0, false, true);
}
