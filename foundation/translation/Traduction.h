// The translation dictionary: the text of every resource string in the user's
// language. It joins the DRC table (module, identifier -> key), read from the
// modules' "DRC" resources and, in development runs, from a DRC file, with the
// "CHAINES" texts of the language resource module (per language, key -> text).
//
// - Created once per process, in the main thread, on the first request; a failed
//   creation is never retried, and the program then speaks French (the modules'
//   own string tables).
// - Fixed after creation: only customisation changes texts. Every lookup holds
//   the dictionary's lock, so any thread may read it once created.
// - Keys are compared lower-cased with the user's locale.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/translation/IdentifiantsLangues.h"
#include "foundation/translation/ModulesRessources.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SInstallationIncorrecte, u"Installation incorrecte : impossible de charger le module de ressources.");
NV_RESOURCESTRING(SCleTraductionEnDoublon, u"La clé de traduction %s est en doublon.");
NV_RESOURCESTRING(SErreurInterneTraduction, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

struct TypeModuleEtIdRessource {
  HMODULE Module = 0;
  uint32_t IdRessource = 0;
  static TypeModuleEtIdRessource Create(HMODULE module, uint32_t id) { return {module, id}; }
  bool operator==(const TypeModuleEtIdRessource&) const = default;
};

struct HachageModuleEtIdRessource {
  size_t operator()(const TypeModuleEtIdRessource& v) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(v.Module) * 1000003u ^ v.IdRessource);
  }
};

// Changes a text in place for a language.
struct IPersonnalisationTraductions : IInterface {
  NV_IID("{A35DF146-8576-4B6C-9356-0EA39E5B0831}", IInterface);
  virtual void Personnaliser(String& texte, LANGID langue) = 0;
};

// One key with its texts, one per language of the dictionary.
class TChaineMultilingue {
 public:
  explicit TChaineMultilingue(size_t nombreLangues);

  bool GetTraductionDeLangue(size_t langue, String& texte) const;
  void SetTraductionDeLangue(size_t langue, StringView texte);
  String GetTraduction(const std::vector<LANGID>& langues, size_t parDefaut, bool prefixe) const;
  static std::vector<LANGID> LanguesEvaluees(const std::vector<LANGID>& langues, size_t parDefaut);
  // True the first time only.
  bool Referencer();
  void PersonnaliserTraductions(IPersonnalisationTraductions* c, size_t langue, LANGID id);

  String FPrefixe;

 private:
  std::vector<String> FTraductions;
  std::vector<bool> FDefinies;
  std::vector<String> FTraductionsInit;
  std::vector<bool> FPersonnalisees;
  bool FDejaReferencee = false;
};

struct IDictionnaireTraductions : IInterface {
  NV_IID("{78D992CA-0BA9-4117-9B85-4B7B3A511AAF}", IInterface);
  virtual std::vector<LANGID> Langues() = 0;
  virtual std::vector<LANGID> LanguesEvaluees() = 0;
  virtual String Traduire(StringView cle) = 0;
  virtual String TraduireChaineRessource(HMODULE module, uint32_t idRessource) = 0;
  virtual void PersonnaliserTraductions(IPersonnalisationTraductions* c, LANGID langue) = 0;
  virtual bool EstCharge() = 0;
};

class TDictionnaireTraductions : public TAvecInterfaces<TObjetInterfacable, IDictionnaireTraductions> {
 public:
  // Reads everything; raises on a missing resource module or a malformed text.
  explicit TDictionnaireTraductions(StringView nomFichierDrcACharger);
  ~TDictionnaireTraductions() override;

  // Reached from every thread (the resource-string hooks serve the
  // communication thread's errors too), unlike other objects: its references
  // are counted under a lock.
  int32_t _AddRef() override;
  int32_t _Release() override;

  std::vector<LANGID> Langues() override;
  std::vector<LANGID> LanguesEvaluees() override;
  String Traduire(StringView cle) override;
  String TraduireChaineRessource(HMODULE module, uint32_t idRessource) override;
  void PersonnaliserTraductions(IPersonnalisationTraductions* c, LANGID langue) override;
  bool EstCharge() override;

  // The identifier that the DRC table gives a name in a module (the identity of a
  // program resource string); false when the table does not name it there.
  bool IdentifiantDeNom(HMODULE module, StringView nom, uint32_t& id);

  bool LangueDevAjoutee() const { return FLangueDevAjoutee; }

 private:
  TChaineMultilingue& Chaine(StringView cle);
  void LireChaines(HMODULE ressources, size_t position);
  void LireDrc(StringView texte, HMODULE module);

  std::recursive_mutex FSectionCritique;
  std::vector<LANGID> FLangues;
  bool FLangueDevAjoutee = false;
  size_t FIndiceLangueParDefaut = 0;
  std::unordered_map<String, std::unique_ptr<TChaineMultilingue>> FDictParCle;
  std::unordered_map<TypeModuleEtIdRessource, TChaineMultilingue*, HachageModuleEtIdRessource> FDictParModuleEtIdRessource;
  std::unordered_map<String, uint32_t> FIdParModuleEtNom;  // "<module>:<lower-cased name>"
  String FNomFichierDrcACharger;
  bool FAjouterPrefixe = false;
};

class TSingletonDictionnaireTraductions : public TClasseFinalisable {
 public:
  // The dictionary, or none (being created, creation failed before, or not the main thread).
  static RefPtr<IDictionnaireTraductions> GetDictionnaire();
  static void SetNomFichierDrcACharger(StringView nom);
  // Releases the dictionary (late finalisation) and the language change.
  static void Finaliser();
  // A new start-up in the same process: forgets the dictionary and any failed attempt.
  static void Reinitialiser();
};

// The translated text while a dictionary exists, else the module's own text.
String ChargerChaineRessource(HMODULE module, uint32_t idRessource);
// The module's own string-table text (at most 4,095 characters), empty when absent.
String ChargerChaineModule(HMODULE module, uint32_t idRessource);

// The class library's application-initialisation hook, and the start-up check
// that this unit chains in front of it: with no dictionary, or an empty one, the
// program stops with "Installation incorrecte...".
using TProcInitialisationApplication = void (*)();
TProcInitialisationApplication DefinirProcInitialisationApplication(TProcInitialisationApplication p);
void ExecuterProcInitialisationApplication();
void InstallerControleDemarrageTraduction();
