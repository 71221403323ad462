// Companions of the persistent base (NetBase.h):
//
// - the read-stream providers, which let one reading routine read a base
//   from the locked base file, from a block embedded in a larger binary
//   stream, or from a raw memory stream, by putting a prepared in-memory
//   stream in place of the file's stream for the time of the read
//   (`PreparerFichier`, then `RestaurerFichier`);
// - the command-target filter, the base's subscriber on its interlocutor,
//   which lets notifications of modification commands (permission bit
//   $40000) through only towards the interlocutors the base lists, and drops
//   from that list the identifiers that disappear.
#pragma once

#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "database/basefiles/NetBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/formatters/BinaryFormatter.h"

class TFichierReseau;

NV_RESOURCESTRING(SFichierNonVerrouille, u"Fichier %s non verrouillé");

inline constexpr int32_t kAutorisationNotificationCommandes = 0x40000;

class TFournisseurFluxLecture : public TAvecInterfaces<TObjetInterfacable, IFournisseurFluxLecture> {
  NV_CLASSE(TFournisseurFluxLecture, TObjetInterfacable);

 public:
  TFournisseurFluxLecture();
  ~TFournisseurFluxLecture() override;

  // The stream (FluxDirect, or a new memory stream) filled by Remplir and put
  // at position 0 takes the place of the file's; a failure of Remplir leaves
  // the file untouched.
  void PreparerFichier(IFichierNetBase* AFichier) override;
  // The file gets its own stream back.
  void RestaurerFichier(IFichierNetBase* AFichier) override;

 protected:
  virtual void Remplir(TStream* AFlux, IFichierNetBase* AFichier);
  // A stream to read as it is (not owned); none here.
  virtual TStream* FluxDirect() { return nullptr; }

 private:
  RefPtr<TFichierReseau> FFichierGarde;
  RefPtr<TFichierReseau> FFichierProvisoire;
};

// The whole content of the open (hence locked) file, copied from its start.
class TFournisseurFluxLectureFichiersVerrouilles : public TFournisseurFluxLecture {
  NV_CLASSE(TFournisseurFluxLectureFichiersVerrouilles, TFournisseurFluxLecture);

 protected:
  // "Fichier %s non verrouillé" when the file is not open; a short copy
  // raises EExceptionLectureFichier without message.
  void Remplir(TStream* AFlux, IFichierNetBase* AFichier) override;
};

// The next embedded stream of a binary formatter (a base travelling inside a larger stream).
class TFournisseurFluxLectureFluxAgglomere : public TFournisseurFluxLecture {
  NV_CLASSE(TFournisseurFluxLectureFluxAgglomere, TFournisseurFluxLecture);

 public:
  explicit TFournisseurFluxLectureFluxAgglomere(RefPtr<IBinaryFormatter> ASource) : FSource(std::move(ASource)) {}

 protected:
  void Remplir(TStream* AFlux, IFichierNetBase* AFichier) override;

 private:
  RefPtr<IBinaryFormatter> FSource;
};

// The source formatter's own stream, read in place from its start, neither
// copied nor owned.
class TFournisseurFluxLectureFluxMemoireBrut : public TFournisseurFluxLecture {
  NV_CLASSE(TFournisseurFluxLectureFluxMemoireBrut, TFournisseurFluxLecture);

 public:
  explicit TFournisseurFluxLectureFluxMemoireBrut(RefPtr<IFormatter> ASource) : FSource(std::move(ASource)) {}

 protected:
  void Remplir(TStream*, IFichierNetBase*) override {}
  TStream* FluxDirect() override { return FSource->GetFlux(); }

 private:
  RefPtr<IFormatter> FSource;
};

class TFiltreCiblesCommandesModification : public TAvecInterfaces<TObjetInterfacable, IAbonneInterlocuteur> {
  NV_CLASSE(TFiltreCiblesCommandesModification, TObjetInterfacable);

 public:
  // The base is not held: it holds the filter.
  explicit TFiltreCiblesCommandesModification(TNetBase* ANetBase) : TAvecInterfaces(true), FNetBase(ANetBase) {}

  void SurConnexion(RefPtr<IInterlocuteur>) override {}
  void SurDeconnexion(RefPtr<IInterlocuteur>) override {}
  void SurVerificationContraintesApplicatives(const GUID&) override {}
  void SurAjoutIdentifiantImage(const GUID&) override {}
  void SurSuppressionIdentifiantImage(const GUID& AIdentifiant) override;
  void SurTrace(const String&) override {}
  void SurErreur(RefPtr<IInterlocuteur>, const String&) override {}
  void SurEnvoiNotification(RefPtr<IInterlocuteur> AInterlocuteur, const GUID& AIdCible, int32_t AAutorisations,
                            bool& AAutoriserEnvoi) override;

 private:
  TNetBase* FNetBase;
};
