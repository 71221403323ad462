// The user-base manager of a managed entity (I_GestionNetBaseUtilisateurs.h)
// and the handler of the results of locking its file.
//
// Opening the profiles file (`OuvrirFichier`) never raises for a file
// problem: it answers a TypeResultatOuvertureFichierUTI and shows the error
// text. An unreadable file is copied beside itself as
// "YYYYMMDDhhnnss.xprofils" before a new file takes its place; when that copy
// fails the old file is kept untouched and nothing is created (result 3):
// the only copy of a base that may still be recovered is never lost.
#pragma once

#include <cstdint>
#include <functional>

#include "database/basefiles/NetBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"

struct IInstanciateurBase;

NV_RESOURCESTRING(SFichierUTIEnLectureSeule, u"Le fichier %s est en lecture seule.");
NV_RESOURCESTRING(SFichierUTIEnCoursDUtilisation, u"Le fichier %s est en cours d'utilisation.");
NV_RESOURCESTRING(SFichierUTIDroitsEcriture, u"Vous ne possédez pas les droits permettant d'écrire le fichier %s");
NV_RESOURCESTRING(SLectureBaseUtilisateursImpossible, u"Lecture de la base utilisateurs %s impossible (%s)");
NV_RESOURCESTRING(SSauvegardeFichierUTIImpossible,
                  u"Le fichier %s n'a pas pu être sauvegardé en %s : il est conservé tel quel et aucune nouvelle base "
                  u"n'est créée.");
NV_RESOURCESTRING(SBaseUtilisateursDejaCreee, u"La base utilisateurs précédente n'a pas été libérée");

inline constexpr char16_t kExtensionSauvegardeProfils[] = u".xprofils";

// The name of the backup of a profiles file made at that local date and time: "YYYYMMDDhhnnss.xprofils".
String NomSauvegardeFichierUTI(TDateTime AMoment);

class TGestionnaireResultatVerrouillageFichierUTI
    : public TAvecInterfaces<TObjetInterfacable, IGestionResultatVerrouillageFichier, IObservateurOuvertureNetBase> {
  NV_CLASSE(TGestionnaireResultatVerrouillageFichierUTI, TObjetInterfacable);

 public:
  TGestionnaireResultatVerrouillageFichierUTI() : TAvecInterfaces(true) {}
  // A failed lock: "... en lecture seule." for a file without write
  // permission, "... en cours d'utilisation." for another existing file,
  // "Vous ne possédez pas les droits..." when the file is missing.
  void SurResultatVerrouillage(bool AReussi, const String& ANomFichier) override;
  void SurLiberationVerrouillage(const String&) override {}
  // The last open mode that failed is the failed lock.
  void SurEchecOuverture(TNetBase* ANetBase, TypeModeOuvertureFichier AModeEchoue,
                         TypeModeOuvertureFichier AModeSuivant, IFichierNetBase* AFichier) override;
  void SurOuverture(TNetBase*, TypeModeOuvertureFichier) override {}
};

class TGestionBaseUtilisateurs : public TAvecInterfaces<TObjetInterfacable, IGestionNetBaseUtilisateurs> {
  NV_CLASSE(TGestionBaseUtilisateurs, TObjetInterfacable);

 public:
  // The flags of the console's profiles file: bit 0 open in read-write
  // mode; bit 1 (never for the console) fall back to read-only, shared creation.
  static constexpr uint8_t kFlagsOuvertureConsole = 0x01;

  // With a folder provider and a name, the file name is the folder joined
  // with the name; otherwise empty. The console gives neither.
  TGestionBaseUtilisateurs(RefPtr<IInformationApplication> AInformationApplication,
                           RefPtr<IInstanciateurBase> AInstanciateur, TGestionnaireInvocateursMultiples* AInvocateurs,
                           RefPtr<IInterface> ACollaborateur = nullptr,
                           std::function<String()> AFournisseurDossier = {}, const String& ANomFichier = {},
                           uint8_t AOption = 0);
  ~TGestionBaseUtilisateurs() override;

  // ---- IGestionBaseUtilisateurs
  RefPtr<IInformationApplication> GetInformationApplication() override { return FInformationApplication; }
  TBaseXiUTI* GetBase() override { return FBase; }
  bool EstCreeeSansEvenement() override { return FCreeeSansEvenement; }
  bool GetOption() override { return FOption & 1; }

  // ---- IGestionNetBaseUtilisateurs
  TNetBaseUTI* GetNetBase() override { return FNetBase; }
  String GetNomFichier() override { return FNomFichier; }
  void SetNomFichier(const String& ANomFichier) override { FNomFichier = ANomFichier; }
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() override { return FInvocateurs; }
  // Raises "La base utilisateurs précédente n'a pas été libérée" when a pair is held.
  void CreerBase() override;
  void LibererBase() override;
  void CreerBaseSansEvenement(TBaseXiUTI*& ABase, TNetBaseUTI*& ANetBase) override;
  TypeResultatOuvertureFichierUTI OuvrirFichier(bool ASauverApresOuverture, bool ACommeExemple,
                                                bool AModeEntete) override;
  void EcrireDansFlux(TStream& AFlux) override;
  void LireDepuisFlux(TStream& AFlux) override;
  bool ImporterFichier(const String& ANomFichier) override;
  bool Enregistrer() override;
  TStream* GetFluxFichier() override;

  // The lock-result handler of the current file (nil without file).
  IGestionResultatVerrouillageFichier* GestionnaireVerrouillage() const { return FVerrouillage.get(); }
  // The moment the backup's name is made of (the local time by default).
  void SetHorloge(std::function<TDateTime()> AHorloge) { FHorloge = std::move(AHorloge); }

 private:
  enum class TIssueLecture { Reussie, Verrouillage, Erreur };
  // The file object takes the extension of the manager's name, which the
  // file layer would otherwise replace with its own (".profils"): the file
  // read, created and backed up is the one the manager was given.
  void GarderNomFichier();
  TIssueLecture LireFichier(bool AModeEntete, String& AErreur);
  bool CreerFichier(bool ACommeExemple, String& AErreur);
  // False, with the text to show, when the copy failed.
  bool SauvegarderFichier(String& AErreur);
  void Instancier(int32_t AGenre, TBaseXiUTI*& ABase, TNetBaseUTI*& ANetBase);

  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IInstanciateurBase> FInstanciateur;
  String FNomFichier;
  bool FCreeeSansEvenement = false;
  uint8_t FOption;
  TBaseXiUTI* FBase = nullptr;
  TNetBaseUTI* FNetBase = nullptr;
  TGestionnaireInvocateursMultiples* FInvocateurs;
  RefPtr<IInterface> FCollaborateur;
  RefPtr<TGestionnaireResultatVerrouillageFichierUTI> FVerrouillage;
  std::function<TDateTime()> FHorloge;
};
