/*
 * Swaps an in-memory stream in for a base file's own stream while a read runs, then puts the
 * original back. PreparerFichier has the virtual Remplir fill the substitute, rewinds it and
 * installs it; RestaurerFichier must follow, because one provider has room for a single displaced
 * stream. The filter at the end works apart from this, narrowing command notifications to the
 * base's target list.
 */
#include "database/basefiles/FournisseursFluxLecture.h"

#include <algorithm>

#include "communication/channels/FichierReseau.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {
constexpr int64_t kTailleBlocCopieFournisseur = 0x100000;
}  // namespace

TFournisseurFluxLecture::TFournisseurFluxLecture() : TAvecInterfaces(true) {}

TFournisseurFluxLecture::~TFournisseurFluxLecture() = default;

void TFournisseurFluxLecture::PreparerFichier(IFichierNetBase* AFichier) {
  TStream* direct = FluxDirect();
  RefPtr<TFichierReseau> provisoire =
      direct ? New<TFichierReseau>(direct, false) : New<TFichierReseau>(new TFluxMemoire(), true);
  TStream* flux = provisoire->Flux();
  Remplir(flux, AFichier);
  flux->SetPosition(0);
  // This reference is taken before the file is given its substitute; without it, nothing here
  // would keep the original for RestaurerFichier.
  FFichierGarde = AFichier->GetFichierReseau();
  FFichierProvisoire = provisoire;
  AFichier->SetFichierReseau(provisoire.get());
}

void TFournisseurFluxLecture::RestaurerFichier(IFichierNetBase* AFichier) {
  AFichier->SetFichierReseau(FFichierGarde.get());
  FFichierGarde = nullptr;
  FFichierProvisoire = nullptr;
}

void TFournisseurFluxLecture::Remplir(TStream*, IFichierNetBase*) {}

void TFournisseurFluxLectureFichiersVerrouilles::Remplir(TStream* AFlux, IFichierNetBase* AFichier) {
  TFichierReseau* fichier = AFichier->GetFichierReseau();
  TStream* source = fichier ? fichier->Flux() : nullptr;
  if (!source)
    throw EExceptionLectureFichier(ErreurDeMessage(Format(SFichierNonVerrouille, AFichier->GetNomFichier())));
  const int64_t taille = source->Size();
  source->SetPosition(0);
  // An empty source gives an empty buffer and skips the loop. With full reads, 2,621,440 bytes are
  // copied as 1,048,576, 1,048,576 and 524,288.
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(taille, kTailleBlocCopieFournisseur)));
  int64_t copies = 0;
  while (copies < taille) {
    const int64_t lus = source->Read(tampon.data(), std::min<int64_t>(taille - copies, static_cast<int64_t>(tampon.size())));
    if (lus <= 0) break;
    AFlux->WriteBuffer(tampon.data(), lus);
    copies += lus;
  }
  if (copies < taille) throw EExceptionLectureFichier(nullptr);
}

void TFournisseurFluxLectureFluxAgglomere::Remplir(TStream* AFlux, IFichierNetBase*) { FSource->LireFlux(*AFlux); }

void TFiltreCiblesCommandesModification::SurSuppressionIdentifiantImage(const GUID& AIdentifiant) {
  if (FNetBase) FNetBase->SupprimerCible(AIdentifiant);
}

void TFiltreCiblesCommandesModification::SurEnvoiNotification(RefPtr<IInterlocuteur>, const GUID& AIdCible,
                                                              int32_t AAutorisations, bool& AAutoriserEnvoi) {
  // The filter can only withdraw a permission: a false stays false, and a mask without bit
  // 0x40000, such as 0x20000, leaves the flag as received.
  if (AAutoriserEnvoi && (AAutorisations & kAutorisationNotificationCommandes) && FNetBase)
    AAutoriserEnvoi = FNetBase->CibleAutorisee(AIdCible);
}
