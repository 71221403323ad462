// The full contract of an application settings file (".xcfg"), beside the
// three operations that the lower layers know (communication's
// IPersistanceParametresApplicatif): the document itself, its version, the
// damage flag, re-reading and resetting, the folder level, and the detection of
// changes that another process made to the file.
//
// A settings file lives in one thread; between processes the file is guarded
// by a named lock (see PersistanceParametresApplicatif.h).
#pragma once

#include "application/information/I_DossierSpecial.h"
#include "application/information/Version.h"
#include "communication/network/I_PersistanceParametresApplicatif.h"

struct IPersistanceParametresApplicatifPartages;

// Told when the file changed on disk behind its persistence.
struct ITraitementModifExternePersistanceApplicatif : IInterface {
  NV_IID("{B2B39174-D995-49C5-A17D-9C3D134F5C90}", IInterface);
  // AEcritureEnCours: the change was found by a write, which was not done;
  // false when the watch found it.
  virtual void SurModificationExterne(IPersistanceParametresApplicatifPartages* APersistance,
                                      bool AEcritureEnCours) = 0;
};

struct IPersistanceParametresApplicatifPartages : IPersistanceParametresApplicatif {
  NV_IID("{76CCBBE6-85EA-4B28-BD3C-FD9754753B9A}", IPersistanceParametresApplicatif);

  // ---- The document
  virtual TDomDocument& GetDocument() = 0;
  // The root's "VERSION" split at "."; empty for a file never written.
  // EConvertError for a part that is not a number.
  virtual TypeVersion GetVersion() = 0;
  // A damaged copy exists and was not cleared yet.
  virtual bool GetCorrompu() = 0;
  // Loads the file again (a damaged file is set aside).
  virtual void LireFichier() = 0;
  virtual TDomNoeud GetNodeRoot() = 0;
  // A fresh document, written at once; the file first copied to its dated copy
  // when AConserverAncienFichier.
  virtual void ReInitialiserDocument(bool AConserverAncienFichier) = 0;
  // Deletes the damaged copy (the note stays) and clears the flag.
  virtual void EffacerCorruption() = 0;
  virtual TypeNiveauDossierSpecial GetNiveauDossierSpecial() = 0;

  // ---- Changes made by other processes
  virtual RefPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() = 0;
  virtual void SetTraitementModifExterne(ITraitementModifExternePersistanceApplicatif* ATraitement) = 0;
  virtual bool GetAvecServiceNorvaneSurveillance() = 0;
  // Watches the file through the main thread's idle services.
  virtual void SetAvecServiceNorvaneSurveillance(bool AAvecServiceNorvane) = 0;
  // Tells the handler when the file's state differs from the one last seen.
  virtual void VerifierModifExterne() = 0;
};
