// The converters that bring a base written by an older version up to date
// after it is read: converters after a given table class was read
// (`IConvertisseurPostTable`), converters once the whole base is read
// (`IConvertisseurPostLecture`), and translators of Cardinal values, in which
// a conversion records pairs (old value, new value) for later ones to apply.
//
// The base file object makes one dictionary per reading of an older base and
// hands it to every table block; each block runs the post-table converters of
// its class at the end of its reading, the base file object the post-read
// ones once all blocks and commands are read. Converters are kept by name: a
// second registration under a name keeps the first.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "database/bases/GestionnaireArticlesInitiaux.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "serialisation/objects/I_Resultat.h"

struct IConvertisseurPostLecture : IInterface {
  NV_IID("{4372F618-D81F-45E2-BB2E-B2331D0A7A7F}", IInterface);
  virtual RefPtr<IResultat> Executer() = 0;
};

struct IConvertisseurPostTable : IInterface {
  NV_IID("{F35E278F-2E2E-4E05-9A00-8CBD9307F7B6}", IInterface);
  virtual RefPtr<IResultat> Executer(TClassXiCS AClasseTable) = 0;
};

struct ITranslateurCardinal : IInterface {
  NV_IID("{56987DA5-1A5C-4663-B9FC-E08B0B11D67A}", IInterface);
  // An old value already present raises EListError "Doublons non autorisés".
  virtual void Ajouter(uint32_t AAncien, uint32_t ANouveau) = 0;
  // 0 for 0 and for an old value without pair.
  virtual uint32_t Traduire(uint32_t AAncien) = 0;
};

class TTranslateurCardinal : public TAvecInterfaces<TObjetInterfacable, ITranslateurCardinal> {
  NV_CLASSE(TTranslateurCardinal, TObjetInterfacable);

 public:
  TTranslateurCardinal() : TAvecInterfaces(true) {}
  void Ajouter(uint32_t AAncien, uint32_t ANouveau) override;
  uint32_t Traduire(uint32_t AAncien) override;

 private:
  std::unordered_map<uint32_t, uint32_t> FPaires;
};

NV_RESOURCESTRING(STitreConvertisseursPostLecture,
                  u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture");
NV_RESOURCESTRING(STitreErreursConvertisseurs, u"Erreurs");

class TDictionnaireConvertisseurs {
 public:
  TDictionnaireConvertisseurs() = default;
  TDictionnaireConvertisseurs(const TDictionnaireConvertisseurs&) = delete;
  TDictionnaireConvertisseurs& operator=(const TDictionnaireConvertisseurs&) = delete;
  virtual ~TDictionnaireConvertisseurs() = default;

  // Keeps the converter under the name unless the name is taken; a post-read
  // converter joins the post-read list.
  void AjouterConvertisseur(const String& ANom, RefPtr<IInterface> AConvertisseur);
  // The same; a post-table converter joins the list of each class given.
  void AjouterConvertisseurPostTable(const String& ANom, RefPtr<IInterface> AConvertisseur,
                                     std::span<const TClassXiCS> AClassesTables);
  void AjouterTranslateurCardinal(const String& ANom);
  // Adds the pair to the translator of the name; nothing when the name holds
  // another converter; a name that holds nothing raises EListError "Elément non trouvé".
  void AjouterTranslation(const String& ANom, uint32_t AAncien, uint32_t ANouveau);
  // The translator's value; 0 when the name holds another converter; a name
  // that holds nothing raises likewise.
  uint32_t Translater(const String& ANom, uint32_t AAncien);
  bool ContainsKey(const String& ANom) const { return FDictionnaire.contains(ANom); }
  // Forgets (and releases) the converter of the name.
  void Supprimer(const String& ANom) { FDictionnaire.erase(ANom); }

  // Runs the post-read converters in order (skipping removed ones); each
  // error, or the message of what a converter raises, goes under
  // "-----...\r\nCONVERTISSEURS TraiterPostLecture".
  RefPtr<IResultat> TraiterPostLecture();
  // Runs the class's post-table converters in order; their errors go under
  // "Erreurs". What they raise goes to the caller.
  RefPtr<IResultat> TraiterPostTable(TClassXiCS AClasseTable);

 private:
  IInterface* Converter(const String& ANom) const;

  std::map<String, RefPtr<IInterface>> FDictionnaire;
  std::vector<String> FListeConvertisseursPostLecture;
  std::unordered_map<std::type_index, std::vector<RefPtr<IConvertisseurPostTable>>> FConvertisseursPostTable;
};
