/*
 * Holds one pair, a user base and its file object, and turns file trouble into result codes and
 * messages. `OuvrirFichier` is the main path: it makes the pair if there is no file object, then
 * reads the existing file or creates one, and may save it. `LireFichier`, `CreerFichier` and
 * `SauvegarderFichier` report failure through a text that `OuvrirFichier` shows. The lock handler
 * is made with the pair by `CreerBase` and dropped by `LibererBase`. The stream methods and
 * `ImporterFichier` use the pair without testing it, so `CreerBase` must have run first.
 */
#include "userbase/management/ImplGestionBaseUtilisateurs.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsLibrairies.h"
#include "communication/channels/FichierReseau.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/basefiles/InstanciateurBase.h"
#include "database/commands/NetFormatter.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"
#include "foundation/texts/DateFormat.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/services/I_ServiceImportBaseUtilisateurs.h"

// In the pattern `nn` is the minutes, since `mm` is the month. Two calls within the same second
// give the same name.
String NomSauvegardeFichierUTI(TDateTime AMoment) {
  return FormaterDateHeure(u"yyyymmddhhnnss", AMoment, ParametresDate()) + kExtensionSauvegardeProfils;
}

// ---------------------------------------------------------------------------
// TGestionnaireResultatVerrouillageFichierUTI

void TGestionnaireResultatVerrouillageFichierUTI::SurResultatVerrouillage(bool AReussi, const String& ANomFichier) {
  if (AReussi) return;
  const String nom = ExtraireNomFichier(ANomFichier);
  struct stat st {};
  const std::string natif = CheminNatif(ANomFichier);
  String texte;
  // The cause is worked out afterwards from the file's state. `st_mode` means something only once
  // `stat` has succeeded, so that test comes first. One write bit of the three is enough: mode
  // 0444 gives the read-only text, 0644 the in-use text.
  if (natif.empty() || ::stat(natif.c_str(), &st) != 0)
    texte = Format(SFichierUTIDroitsEcriture, nom);
  else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    texte = Format(SFichierUTIEnLectureSeule, nom);
  else
    texte = Format(SFichierUTIEnCoursDUtilisation, nom);
  throw EExceptionVerrouillageFichier(ErreurDeMessage(texte));
}

void TGestionnaireResultatVerrouillageFichierUTI::SurEchecOuverture(TNetBase*, TypeModeOuvertureFichier,
                                                                    TypeModeOuvertureFichier AModeSuivant,
                                                                    IFichierNetBase* AFichier) {
  // While another mode is still to be tried the failure stays silent; the exception is raised only
  // when none is left.
  if (AModeSuivant == GOF_Aucun && AFichier) SurResultatVerrouillage(false, AFichier->GetNomFichier());
}

// ---------------------------------------------------------------------------
// TGestionBaseUtilisateurs

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(RefPtr<IInformationApplication> AInformationApplication,
                                                   RefPtr<IInstanciateurBase> AInstanciateur,
                                                   TGestionnaireInvocateursMultiples* AInvocateurs,
                                                   RefPtr<IInterface> ACollaborateur,
                                                   std::function<String()> AFournisseurDossier,
                                                   const String& ANomFichier, uint8_t AOption)
    : TAvecInterfaces(true),
      FInformationApplication(std::move(AInformationApplication)),
      FInstanciateur(std::move(AInstanciateur)),
      FOption(AOption),
      FInvocateurs(AInvocateurs),
      FCollaborateur(std::move(ACollaborateur)),
      FHorloge([] { return UtcMsEnDateTime(MaintenantUtcMs(), false); }) {
  // Without both a provider and a name the file name stays empty, and `OuvrirFichier` answers
  // ROF_SansNomFichier until `SetNomFichier` gives one.
  if (AFournisseurDossier && !ANomFichier.empty()) FNomFichier = TPath::Make(AFournisseurDossier(), ANomFichier);
}

// A pair still held is announced and released here, so the invoker manager, kept as a raw pointer,
// must outlive this object.
TGestionBaseUtilisateurs::~TGestionBaseUtilisateurs() { LibererBase(); }

// The casts are unchecked: the instantiator must build the user-base classes, not just their
// bases.
void TGestionBaseUtilisateurs::Instancier(int32_t AGenre, TBaseXiUTI*& ABase, TNetBaseUTI*& ANetBase) {
  TBaseXi* base = nullptr;
  TNetBase* netBase = nullptr;
  FInstanciateur->Instancier(AGenre, base, netBase);
  ABase = static_cast<TBaseXiUTI*>(base);
  ANetBase = static_cast<TNetBaseUTI*>(netBase);
}

void TGestionBaseUtilisateurs::CreerBase() {
  if (FBase || FNetBase) throw Exception(SBaseUtilisateursDejaCreee);
  Instancier(0, FBase, FNetBase);
  FVerrouillage = New<TGestionnaireResultatVerrouillageFichierUTI>();
  FCreeeSansEvenement = false;
  // The fields are set before the event, so a subscriber that calls `GetBase` or `GetNetBase`
  // already finds the new pair.
  if (FInvocateurs) {
    TypeCreationBaseUtilisateurs evenement;
    evenement.BaseXiUTI = FBase;
    evenement.NetBaseUTI = FNetBase;
    FInvocateurs->GetInvocateur<void(TypeCreationBaseUtilisateurs&)>()->Diffuser(evenement);
  }
}

void TGestionBaseUtilisateurs::LibererBase() {
  if (!FBase && !FNetBase) return;
  if (FInvocateurs) {
    TypeLiberationBaseUtilisateurs evenement;
    evenement.BaseXiUTI = FBase;
    evenement.NetBaseUTI = FNetBase;
    FInvocateurs->GetInvocateur<void(TypeLiberationBaseUtilisateurs&)>()->Diffuser(evenement);
  }
  // The fields are cleared before the objects are closed: code that calls back during the closing
  // sees no pair, and a nested `LibererBase` returns at once instead of freeing twice.
  TNetBaseUTI* netBase = FNetBase;
  TBaseXiUTI* base = FBase;
  FNetBase = nullptr;
  FBase = nullptr;
  FVerrouillage = nullptr;
  if (netBase) {
    netBase->FermerBase();
    netBase->Liberer();
  }
  if (base) base->Free();
}

// The new pair goes to the caller's variables and not to the fields, so `LibererBase` does not
// free it. The flag stays true until the next `CreerBase`.
void TGestionBaseUtilisateurs::CreerBaseSansEvenement(TBaseXiUTI*& ABase, TNetBaseUTI*& ANetBase) {
  Instancier(1, ABase, ANetBase);
  FCreeeSansEvenement = true;
}

void TGestionBaseUtilisateurs::GarderNomFichier() {
  if (!FNetBase) return;
  if (IFichierNetBase* fichier = FNetBase->GetFichierNetBase().get())
    fichier->SetExtension(ExtensionNomFichier(FNomFichier));
}

TGestionBaseUtilisateurs::TIssueLecture TGestionBaseUtilisateurs::LireFichier(bool AModeEntete, String& AErreur) {
  GarderNomFichier();
  // Modes are listed in order of preference. With flags 0x01, bit 0 adds read-write and bit 1 adds
  // nothing, so there is a single mode; `modes.front()` below needs at least one.
  std::vector<TypeModeOuvertureFichier> modes;
  if (kFlagsOuvertureConsole & 1) modes.push_back(GOF_LectureEcriture);
  if (kFlagsOuvertureConsole & 2) modes.push_back(GOF_LectureSeule);
  try {
    // The inner block tells a lock from other failures and the outer one turns the exception into
    // a text. A lock exception raised inside the inner handler therefore still reaches the outer
    // catch.
    try {
      FNetBase->LireBaseDepuisFichiers(FNomFichier, modes, nullptr, 0, 0, 0, AModeEntete, FVerrouillage.get(),
                                       nullptr);
      return TIssueLecture::Reussie;
    } catch (const EExceptionVerrouillageFichier&) {
      throw;
    } catch (const std::exception&) {
      // The header is read before any open mode is tried: a file that
      // another program holds fails there. Its lock is what to tell.
      const int32_t genreAcces = GenreAccesModeOuverture(modes.front());
      try {
        New<TFichierReseau>(FNomFichier, genreAcces, false, false, false);
      } catch (const std::exception&) {
        // The error code is read right after the failed opening, before another system call can
        // change it. If the trial opening succeeds or fails otherwise, the first exception is
        // raised again below.
        if (GetLastError() == ERROR_SHARING_VIOLATION) FVerrouillage->SurResultatVerrouillage(false, FNomFichier);
      }
      throw;
    }
  } catch (const EExceptionVerrouillageFichier& e) {
    AErreur = e.Message();
    // A lock must stay distinct from `Erreur`: on `Erreur` the caller backs the file up and puts a
    // new one in its place, which must not happen to a file that is merely in use.
    return TIssueLecture::Verrouillage;
  } catch (const Exception& e) {
    AErreur = Format(SLectureBaseUtilisateursImpossible, ExtraireNomFichier(FNomFichier), e.Message());
  } catch (const std::exception& e) {
    AErreur = Format(SLectureBaseUtilisateursImpossible, ExtraireNomFichier(FNomFichier), String(FromUtf8(e.what())));
  }
  return TIssueLecture::Erreur;
}

bool TGestionBaseUtilisateurs::CreerFichier(bool ACommeExemple, String& AErreur) {
  GarderNomFichier();
  // With flags 0x01 bit 1 is clear, so the file is created in exclusive read-write mode.
  const TypeModeOuvertureFichier mode =
      (kFlagsOuvertureConsole & 2) ? GOF_LectureEcriture : GOF_LectureEcritureExclusive;
  try {
    try {
      FNetBase->CreerEtEnregistrer(FNomFichier, {mode}, nullptr, nullptr, 0, 0, 0,
                                   ACommeExemple || OptionsLibrairies.netbase.NouvelleBaseCommeExemple, FVerrouillage.get());
      return true;
    } catch (const EExceptionVerrouillageFichier&) {
      throw;
    } catch (const std::exception&) {
      // The same trial opening as in `LireFichier`, to give the in-use text when a sharing
      // violation is the real cause.
      try {
        New<TFichierReseau>(FNomFichier, GenreAccesModeOuverture(mode), false, false, false);
      } catch (const std::exception&) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) FVerrouillage->SurResultatVerrouillage(false, FNomFichier);
      }
      throw;
    }
  } catch (const EExceptionVerrouillageFichier& e) {
    AErreur = e.Message();
  } catch (const Exception& e) {
    AErreur = Format(SLectureBaseUtilisateursImpossible, ExtraireNomFichier(FNomFichier), e.Message());
  } catch (const std::exception& e) {
    AErreur = Format(SLectureBaseUtilisateursImpossible, ExtraireNomFichier(FNomFichier), String(FromUtf8(e.what())));
  }
  return false;
}

bool TGestionBaseUtilisateurs::SauvegarderFichier(String& AErreur) {
  const String nom = NomSauvegardeFichierUTI(FHorloge());
  const String destination = TPath::Make(ExtraireDossier(FNomFichier), nom);
  bool copie = false;
  try {
    // An exception counts as a failed copy; its own text is dropped, and the message names the
    // file and the intended backup instead.
    copie = TFile::DoCopy(FNomFichier, destination, true);
  } catch (const std::exception&) {
    copie = false;
  }
  if (!copie) AErreur = Format(SSauvegardeFichierUTIImpossible, ExtraireNomFichier(FNomFichier), nom);
  return copie;
}

TypeResultatOuvertureFichierUTI TGestionBaseUtilisateurs::OuvrirFichier(bool ASauverApresOuverture,
                                                                        bool ACommeExemple, bool AModeEntete) {
  if (FNomFichier.empty()) return ROF_SansNomFichier;
  // Making the pair here also raises the creation event, before the file is touched.
  if (!FNetBase) CreerBase();
  TypeResultatOuvertureFichierUTI resultat;
  String erreur;
  if (TPath::Exists(FNomFichier)) {
    switch (LireFichier(AModeEntete, erreur)) {
      case TIssueLecture::Reussie:
        resultat = ROF_Ouvert;
        break;
      case TIssueLecture::Verrouillage:
        resultat = ROF_NonOuvert;
        break;
      case TIssueLecture::Erreur:
      default:
        // The read error is shown at once and the text cleared, so the end of the method shows
        // only what then fails in the backup or the creation.
        AfficherInformation(erreur);
        erreur.clear();
        if (!SauvegarderFichier(erreur))
          resultat = ROF_NonOuvert;
        else
          resultat = CreerFichier(ACommeExemple, erreur) ? ROF_RemplaceApresSauvegarde : ROF_NonOuvert;
        break;
    }
  } else {
    resultat = CreerFichier(ACommeExemple, erreur) ? ROF_Cree : ROF_NonCree;
  }
  if (resultat == ROF_Ouvert || resultat == ROF_RemplaceApresSauvegarde || resultat == ROF_Cree) {
    // A failed save replaces the success code, whichever of the three it was, and shows no
    // message: the caller has only ROF_NonEnregistre to go by.
    if (ASauverApresOuverture && !Enregistrer()) resultat = ROF_NonEnregistre;
  } else if (!erreur.empty()) {
    AfficherInformation(erreur);
  }
  return resultat;
}

void TGestionBaseUtilisateurs::LireDepuisFlux(TStream& AFlux) {
  // Reading starts at the beginning whatever the stream's position, while `EcrireDansFlux` writes
  // from the current one: the image must have been written at position 0.
  AFlux.SetPosition(0);
  TBinaryFormatter formateur(TEncoding::UTF8(), &AFlux, false);
  // The embedded image read whole: the copy is complete once read, and the
  // controller's later commands reach it through the target it was asked
  // for, not through a publication on a peer of the copy's own functions.
  FNetBase->LireBaseDepuisStream(formateur.CommeIFormatter(), nullptr, nullptr, 2, nullptr, nullptr);
  FNetBase->LireEtatsServeurs(formateur.CommeIFormatter());
}

// The order, file image then server states, is the one `LireDepuisFlux` reads; change both
// together.
void TGestionBaseUtilisateurs::EcrireDansFlux(TStream& AFlux) {
  TBinaryFormatter formateur(TEncoding::UTF8(), &AFlux, false);
  FNetBase->CopierFichierDansFormateur(formateur.CommeIFormatter(), true);
  FNetBase->EcrireEtatsServeurs(formateur.CommeIFormatter());
}

bool TGestionBaseUtilisateurs::ImporterFichier(const String& ANomFichier) {
  std::ifstream entree(CheminNatif(ANomFichier), std::ios::binary);
  if (!entree) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const TBytes octets((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
  uint32_t groupesCrees = 0, groupesModifies = 0, utilisateursCrees = 0, utilisateursModifies = 0;
  RefPtr<IResultat> r = FBase->GetService<IServiceImportBaseUtilisateurs>()->FusionnerDonnees(
      octets, TypeGenresClientMetier{GCM_Ostra, GCM_VODURIZOZEV},
      TypeOptionsRecuperation{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin}, groupesCrees, groupesModifies,
      utilisateursCrees, utilisateursModifies);
  // A nil result counts as success. The four counts are required by the call but not passed on.
  return !r || !r->EstErreur();
}

bool TGestionBaseUtilisateurs::Enregistrer() {
  if (!FNetBase) return false;
  const TypeModeOuvertureFichier mode = FNetBase->GetDernierModeOuverture();
  // With no file opened, or one opened read-only, there is nothing to write and the answer is
  // true, so `OuvrirFichier` does not report a failed save for it.
  if (mode == GOF_Aucun || mode == GOF_LectureSeule || mode == GOF_LectureSeuleExclusive) return true;
  try {
    RefPtr<IResultat> r = FNetBase->EcrireBaseSelonMode(nullptr, 0, 0);
    return !(r && r->EstErreur());
  } catch (const std::exception&) {
    return false;
  }
}

// `LibererBase` closes the file behind this stream, so the pointer must not be kept past that
// call.
TStream* TGestionBaseUtilisateurs::GetFluxFichier() {
  if (!FNetBase || !FNetBase->GetFichierNetBase()) return nullptr;
  TFichierReseau* fichier = FNetBase->GetFichierNetBase()->GetFichierReseau();
  return fichier ? fichier->Flux() : nullptr;
}
