// `TPersistanceParametresApplicatif`: the one owner of an application settings
// file (".xcfg"). Sections (children of the root "ROOT") belong to their owners;
// this class resolves the file's path, loads it at construction, writes it on
// demand, keeps dated copies, and detects changes made by other processes.
//
// Guarantees:
// - Every process that works on one path (whatever its letter case) shares one
//   named lock ("Global\" + the upper-case hexadecimal MD5 of the lower-cased
//   path); reading, and the check for an outside change with the write that
//   follows it, happen under it. The lock is usable by the file owner and the
//   product's group ($NORVANE_GROUP, "norvane" by default) when that exists,
//   by nobody else.
// - A write never leaves a half-written file: the new content goes to a new
//   file renamed into place.
// - Only damaged content (not XML, or another root) is set aside as
//   "<name>.corrompu<ext>" with a note "<name>.corrompu<ext>.txt"; a file that
//   another process holds is waited for (about ten seconds at most). When it
//   cannot be opened at all, it is left as it is and the settings start empty,
//   but are not written over it (EcrireFichier answers false) until a later
//   `LireFichier` reads it or `ReInitialiserDocument` resets it on purpose.
// - Nothing is written implicitly: a missing file stays missing until
//   `EcrireFichier`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "application/settings/I_PersistanceParametresApplicatifPartages.h"
#include "application/settings/SurveillantModificationFichier.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/DateTime.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SErreurLectureFichierXml, u"Erreur lecture fichier XML");
NV_RESOURCESTRING(SRootInvalide, u"root invalide");
NV_RESOURCESTRING(SFichierParametresInaccessible, u"Fichier de paramètres inaccessible : %s");

// What identifies one state of the file on disk: a write by anyone changes it.
struct TypeEtatFichierParametres {
  bool Existe = false;
  uint64_t Inode = 0;
  int64_t ModificationNs = 0;
  int64_t Taille = 0;
  friend bool operator==(const TypeEtatFichierParametres&, const TypeEtatFichierParametres&) = default;
};

class TPersistanceParametresApplicatif
    : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresApplicatifPartages> {
  NV_CLASSE(TPersistanceParametresApplicatif, TObjetInterfacable);

 public:
  // APath as given when it names a file; a folder (ending with a separator)
  // gets the executable's name with ".xcfg"; empty means the executable's path
  // with ".xcfg". The file is then read.
  TPersistanceParametresApplicatif(StringView APath, StringView AVersionApplication);
  ~TPersistanceParametresApplicatif() override;

  // The running application's version as the written version.
  static RefPtr<TPersistanceParametresApplicatif> CreateVersionApplication(StringView APath);
  // "config.xcfg" in Dossier(rdsDonneesCommunes, ANiveau, [odsCreer, odsAvecPays], AComplement).
  static RefPtr<TPersistanceParametresApplicatif> CreateNiveau(IDossierSpecial* ADossierSpecial,
                                                               TypeNiveauDossierSpecial ANiveau,
                                                               StringView AComplement);
  // "<executable>[_<ForcerSuffixeXFCGApp>].xcfg" in the data folder.
  static RefPtr<TPersistanceParametresApplicatif> CreateApplication(IDossierSpecial* ADossierSpecial);

  // ---- IPersistanceParametresApplicatif
  bool EcrireFichier() override;
  bool AtteindreNoeud(StringView nom, TDomNoeud& noeud, bool& modele, int32_t& version) override;
  TDomNoeud AjouterNoeud(StringView nom, int32_t version, bool recreer) override;

  // ---- IPersistanceParametresApplicatifPartages
  TDomDocument& GetDocument() override { return FDocument; }
  TypeVersion GetVersion() override;
  bool GetCorrompu() override { return FCorrompu; }
  void LireFichier() override;
  TDomNoeud GetNodeRoot() override { return FDocument.Racine(); }
  void ReInitialiserDocument(bool AConserverAncienFichier) override;
  void EffacerCorruption() override;
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FNiveauDossierSpecial; }
  RefPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() override {
    return FTraitementModifExterne;
  }
  void SetTraitementModifExterne(ITraitementModifExternePersistanceApplicatif* ATraitement) override {
    FTraitementModifExterne = ATraitement;
  }
  bool GetAvecServiceNorvaneSurveillance() override { return FSurveillant != nullptr; }
  void SetAvecServiceNorvaneSurveillance(bool AAvecServiceNorvane) override;
  void VerifierModifExterne() override;

  // ---- Facts
  const String& Fichier() const { return FFichier; }
  const String& NomMutex() const { return FNomMutex; }
  // The last-write time of the file as last read or written; 0 when unknown.
  TDateTime DateFichier() const { return FDateFichier; }
  // The file exists but could not be read: writes are refused.
  bool LectureImpossible() const { return FLectureImpossible; }

  // How long a reader waits for a file that another process holds.
  static constexpr uint32_t kDelaiMaxOuvertureMs = 10000;
  static constexpr uint32_t kPauseOuvertureMs = 100;

 private:
  void InitialiserDocument();
  void CreerMutex();
  TypeEtatFichierParametres EtatFichier() const;
  void MemoriserEtat(const TypeEtatFichierParametres& AEtat);
  // Under the lock: reads the file's content into the document, or raises.
  void ChargerSousVerrou();
  void MettreDeCote(const String& AMessage);

  TypeNiveauDossierSpecial FNiveauDossierSpecial = NDS_Societe;
  TDomDocument FDocument;
  String FFichier;
  String FVersionApplication;
  String FNomMutex;
  HANDLE FMutex = 0;
  RefPtr<ITraitementModifExternePersistanceApplicatif> FTraitementModifExterne;
  RefPtr<IServiceNorvaneSurveillantModificationFichier> FSurveillant;
  TDateTime FDateFichier = 0;
  TypeEtatFichierParametres FEtatFichier;
  bool FCorrompu = false;
  bool FLectureImpossible = false;
};

// Told by the file watcher; holds a plain, uncounted reference to its persistence.
class TTraitementModifExternePersistanceApplicatif
    : public TAvecInterfaces<TObjetInterfacable, ITraitementSurModificationFichier> {
  NV_CLASSE(TTraitementModifExternePersistanceApplicatif, TObjetInterfacable);

 public:
  explicit TTraitementModifExternePersistanceApplicatif(IPersistanceParametresApplicatifPartages* APersistance)
      : TAvecInterfaces(true), FPersistance(APersistance) {}
  void SurModificationFichier(const String&) override { FPersistance->VerifierModifExterne(); }
  void SurErreurSurveillance(const String&, const Exception&) override {}

 private:
  IPersistanceParametresApplicatifPartages* FPersistance;
};

// The names of the companion files of a settings file.
String NomFichierCorrompu(StringView AFichier);   // config.corrompu.xcfg
String NomNoteCorruption(StringView AFichier);    // config.corrompu.xcfg.txt
String NomFichierCopieDatee(StringView AFichier, TDateTime ADate);  // config_2024_03_05_14_07.xcfg
// Read-write for the owner and, when it exists, the product's group; nobody
// else. A file another user created is left to that user; a missing file is
// left missing. Later writes of the file keep these permissions.
void RestreindreAuxUtilisateursProduit(const std::filesystem::path& AFichier);
// The same for several files, the group looked up once.
void RestreindreAuxUtilisateursProduit(const std::vector<std::filesystem::path>& AFichiers);
// The named lock of a settings file: "Global\" and the upper-case hexadecimal
// MD5 of the UTF-8 path lower-cased with the user's locale.
String NomMutexParametresApplicatif(StringView AFichier);
