// The file of one persistent base (NetBase.h): its name and extension, the
// open file object while the base is open, the list of the base's blocks in
// writing order, and the whole-file operations: create, open, close, read
// the whole file into the base, write the whole base, append modification
// commands, flush, copy, export and archive. The byte layout is the
// formatter's (NetDatabaseFormatter.h); this unit drives it.
//
// Guarantees:
// - A full write builds the whole content in memory, writes it to a new file
//   beside the base file, flushes it and renames it into place
//   (serialisation/documents/EcritureFichierSure.h): until the rename the old
//   file stays whole, after it the new one is. The new file is then held open
//   with the same access kind; a file that another process put there meanwhile
//   is refused ("Le fichier %s a été remplacé par un autre programme").
// - Commands are appended at the end of the data read or written last (a torn
//   tail left by a writer that was stopped is cut off first), and the bytes
//   of one append become visible to readers at once: everything but the
//   length of the first tag is written and flushed, then that length. A reader
//   stops cleanly before a torn or unfinished block.
// - Reading works on a copy of the file in memory; the results of the
//   commands replayed from the file are gathered: a command that fails is
//   reported ("%s : Erreur de lecture"), never dropped silently.
// - Opening a file in use elsewhere, with the retry flag, is tried again for
//   a bounded time, then reported as in use.
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "database/basefiles/NetBase.h"
#include "database/persistence/I_NetBase.h"
#include "database/persistence/NetDonnee.h"
#include "foundation/objects/ObjetInterfacable.h"

class TFichierReseau;
class TFluxMemoire;
class TNetFormatter;
struct IListeNetFormatterClass;

NV_RESOURCESTRING(SLectureErreurLecture, u"TNetFichier.Lire : Erreur de lecture %s");
NV_RESOURCESTRING(SLectureFormatInconnu, u"TNetFichier.Lire : Format de fichier inconnu");
NV_RESOURCESTRING(SErreurLectureDonnees, u"Erreur de lecture donnees");
NV_RESOURCESTRING(SErreurLectureCommandes, u"%s : Erreur de lecture");
NV_RESOURCESTRING(SEcritureErreurEcriture, u"TNetFichier.Ecrire : Erreur sur écriture %s");
NV_RESOURCESTRING(SEcritureAucuneClasse, u"TNetFichier.Ecrire : Aucune classe d'écriture trouvée");
NV_RESOURCESTRING(SErreurEcritureDonnee, u"%s : Erreur d'écriture");
NV_RESOURCESTRING(SEcrireCommandesErreur, u"TNetFichier.EcrireCommandes : Erreur sur écriture commandes %s");
NV_RESOURCESTRING(SErreurFlush, u"Erreur Flush");
NV_RESOURCESTRING(SFichierOuvertInvalide, u"Fichier ouvert invalide");
NV_RESOURCESTRING(SReouvertureImpossible, u"RéOuverture fichier impossible");
NV_RESOURCESTRING(SFichierInexistant, u"Le fichier %s n'existe pas");
NV_RESOURCESTRING(SOuvertureFichierNetBaseImpossible, u"Impossible d'ouvrir le fichier %s");
NV_RESOURCESTRING(SFichierEnCoursDUtilisation, u"Le fichier %s est en cours d'utilisation par un autre programme.");
NV_RESOURCESTRING(SCopieImpossible, u"Impossible de copier le fichier %s en %s");
NV_RESOURCESTRING(SNomFichierIncorrect, u"Nom de fichier incorrect : %s");
NV_RESOURCESTRING(SFichierRemplaceAilleurs, u"Le fichier %s a été remplacé par un autre programme");
NV_RESOURCESTRING(SFichierLectureSeule, u"Le fichier %s est ouvert en lecture seule");
NV_RESOURCESTRING(SCommandesSurConversion,
                  u"Le fichier %s contient des modifications d'une version antérieure de la base.");
NV_RESOURCESTRING(SNetDonneeAbsente, u"La netdonnee %s n'est pas dans la liste du fichier");

class TFichierNetBase : public TAvecInterfaces<TObjetInterfacable, INetEnvoiPartiel, IFichierNetBase> {
  NV_CLASSE(TFichierNetBase, TObjetInterfacable);

 public:
  static constexpr int32_t kNombreEssaisOuverture = 50;
  static constexpr int32_t kPauseEssaisOuvertureMs = 100;
  static constexpr int64_t kTailleBlocCopie = 0x100000;

  // Takes the base's formatter classes and serialisation context. The base
  // is not held: it holds its file.
  TFichierNetBase(TNetBase* ABase, String AExtension);
  ~TFichierNetBase() override;

  // ---- INetEnvoiPartiel: the mode of every block of the list that has one

  void DebutEnvoiPartiel() override;
  void FinEnvoiPartiel() override;
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  // Stores the mode; only a change reaches the blocks.
  void SetEnvoiPartiel(bool AValeur) override;

  // ---- IFichierNetBase (see there and the top of this file)

  void SetExtension(const String& AExtension) override;
  String GetExtension() override { return FExtension; }
  String GetNomFichier() override { return FNomFichier; }
  // "Nom de fichier incorrect : %s" for a name that designates a folder.
  RefPtr<IResultat> SetNomFichier(const String& ANomFichier, bool APrendreExtension) override;
  bool EstOuvert() override;
  bool Existe() override;
  bool Supprimer() override;
  TFichierReseau* GetFichierReseau() override { return FFichierReseau.get(); }
  void SetFichierReseau(TFichierReseau* AFichier) override;
  TNetBase* GetBase() override { return FBase; }
  RefPtr<IResultat> PreparerCopieVers(const String& ADestination) override;
  RefPtr<IResultat> CopierVers(const String& ADestination, bool AParChemin) override;
  RefPtr<IResultat> ExporterVers(IFormatter* ACible, bool ACibleBinaire) override;
  bool AjouterAArchive(IEcrivainArchive* AArchive, ITransformateurArchive* ATransformateur, uint8_t AMode,
                       TDateTime ADate, const String& ADossierBase) override;
  void Creer(int32_t AGenreAcces) override;
  RefPtr<IResultat> Ouvrir(int32_t AGenreAcces, bool AReessayer) override;
  void Fermer() override;
  void Flush() override;
  int64_t GetTaille() override;
  int32_t GenreEcritureFormateur() override;
  void VerifierOuverture(bool AReouvrir) override;
  void AjouterNetDonnee(TCustomNetDonnee* ANetDonnee) override;
  bool CommandesEcrites() override { return FCommandesEcrites; }
  void EcrireCommandes(std::span<const TypeCommandeSerialisee> ACommandes) override;
  RefPtr<IResultat> Lire(uint8_t AMode, std::vector<String>* ANoms, IProgression* AProgression) override;
  RefPtr<IResultat> Ecrire(IFormatter* ACible, uint8_t AMode, TDateTime ADate, bool ACibleBinaire,
                           bool AObserverAvant, bool AObserverApres, IProgression* AProgression,
                           bool AReessayer) override;
  // Nothing here: a plain base file has an empty "PARAM" section.
  RefPtr<IResultat> LireParametres(IFormatter*) override { return nullptr; }
  RefPtr<IResultat> EcrireParametres(IFormatter*) override { return nullptr; }
  void PermuterNetDonnees(const String& ANom1, const String& ANom2) override;
  RefPtr<IObservateurEcritureFichierNetBase> GetObservateurEcriture() override { return FObservateurEcriture; }
  void SetObservateurEcriture(IObservateurEcritureFichierNetBase* AObservateur) override {
    FObservateurEcriture = AObservateur;
  }

  // ---- Steps of Lire and Ecrire (overridable)

  // The formatter's header, then evt_FinLectureParametresBase.
  virtual RefPtr<IResultat> LireEnteteFichier(uint8_t AMode);
  virtual void LireDonnees(RefPtr<IResultat>& AResultat, std::vector<String>* ANoms, IProgression* AProgression);
  virtual void LireCommandes(RefPtr<IResultat>& AResultat);
  virtual RefPtr<IResultat> EcrireEnteteFichier(uint8_t AMode, TDateTime ADate);
  virtual void EcrireDonnees(RefPtr<IResultat>& AResultat, IProgression* AProgression);

  // ---- Inspection and settings

  const std::vector<TCustomNetDonnee*>& NetDonnees() const { return FNetDonnees; }
  // Where the last complete block read or written ends; -1 when not known.
  int64_t FinDonneesValides() const { return FFinDonneesValides; }
  // The bound of an opening tried again (the count of attempts and the pause).
  void SetEssaisOuverture(int32_t ANombre, int32_t APauseMs) {
    FEssaisOuverture = ANombre;
    FPauseOuvertureMs = APauseMs;
  }
  int32_t GenreAcces() const { return FGenreAcces; }

 private:
  RefPtr<IResultat> EcrireInterne(IFormatter* ACible, uint8_t AMode, TDateTime ADate, bool ACibleBinaire,
                                  bool AObserverAvant, bool AObserverApres, IProgression* AProgression);
  // Puts the content written in memory in the place of the file (see the top).
  void MettreEnPlace(TFluxMemoire& AContenu, RefPtr<TFichierReseau>& AFichierGarde);
  void SurLiberationNetDonnee(TCustomNetDonnee* ANetDonnee);
  void LibererFormateurs();

  bool FEnvoiPartiel = false;
  String FExtension;
  String FNomFichier;
  std::vector<TCustomNetDonnee*> FNetDonnees;
  TNetFormatter* FFormateurLecture = nullptr;
  TNetFormatter* FFormateurEcriture = nullptr;
  RefPtr<IListeNetFormatterClass> FListeNetFormatterClass;
  bool FCommandesEcrites = false;
  RefPtr<IObservateurEcritureFichierNetBase> FObservateurEcriture;
  TNetBase* FBase;
  RefPtr<IContexteSerialisation> FContexteSerialisation;
  RefPtr<TFichierReseau> FFichierReseau;
  int32_t FGenreAcces = -1;
  int64_t FFinDonneesValides = -1;
  int32_t FEssaisOuverture = kNombreEssaisOuverture;
  int32_t FPauseOuvertureMs = kPauseEssaisOuvertureMs;
};
