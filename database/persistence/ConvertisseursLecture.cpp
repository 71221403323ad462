/*
 * Keeps named converters and runs them at two moments of a reading. Registering asks the object
 * which interfaces it has and, besides its dictionary entry, lists it by name for the post-read
 * pass or by table class for the post-table passes. Translators share the dictionary, so pairs are
 * recorded and looked up by name. Both passes return one result tree, null when no converter
 * reported an error.
 */
#include "database/persistence/ConvertisseursLecture.h"

#include "database/persistence/ExceptionsBase.h"

void TTranslateurCardinal::Ajouter(uint32_t AAncien, uint32_t ANouveau) {
  // emplace leaves an existing pair alone: after (5, 12), adding (5, 13) throws and 5 still gives
  // 12.
  if (!FPaires.emplace(AAncien, ANouveau).second) throw EListError(SGenericDuplicateItem);
}

uint32_t TTranslateurCardinal::Traduire(uint32_t AAncien) {
  // Answered before the lookup, so a pair recorded for 0 is not applied.
  if (AAncien == 0) return 0;
  auto it = FPaires.find(AAncien);
  return it == FPaires.end() ? 0 : it->second;
}

void TDictionnaireConvertisseurs::AjouterConvertisseur(const String& ANom, RefPtr<IInterface> AConvertisseur) {
  if (!AConvertisseur || FDictionnaire.contains(ANom)) return;
  // Asked before the move on the next line, which empties AConvertisseur.
  const bool postLecture = static_cast<bool>(QueryRef<IConvertisseurPostLecture>(AConvertisseur));
  FDictionnaire.emplace(ANom, std::move(AConvertisseur));
  if (postLecture) FListeConvertisseursPostLecture.push_back(ANom);
}

void TDictionnaireConvertisseurs::AjouterConvertisseurPostTable(const String& ANom, RefPtr<IInterface> AConvertisseur,
                                                                std::span<const TClassXiCS> AClassesTables) {
  if (!AConvertisseur || FDictionnaire.contains(ANom)) return;
  RefPtr<IConvertisseurPostTable> postTable = QueryRef<IConvertisseurPostTable>(AConvertisseur);
  FDictionnaire.emplace(ANom, std::move(AConvertisseur));
  // An object without the post-table interface stays reachable by name but joins no class list.
  if (!postTable) return;
  for (TClassXiCS classe : AClassesTables)
    if (classe) FConvertisseursPostTable[std::type_index(*classe)].push_back(postTable);
}

void TDictionnaireConvertisseurs::AjouterTranslateurCardinal(const String& ANom) {
  AjouterConvertisseur(ANom, New<TTranslateurCardinal>()->InterfaceDeBase());
}

IInterface* TDictionnaireConvertisseurs::Converter(const String& ANom) const {
  auto it = FDictionnaire.find(ANom);
  if (it == FDictionnaire.end()) throw EListError(SElementDictionnaireNonTrouve);
  return it->second.get();
}

void TDictionnaireConvertisseurs::AjouterTranslation(const String& ANom, uint32_t AAncien, uint32_t ANouveau) {
  if (RefPtr<ITranslateurCardinal> t = QueryRef<ITranslateurCardinal>(Converter(ANom))) t->Ajouter(AAncien, ANouveau);
}

uint32_t TDictionnaireConvertisseurs::Translater(const String& ANom, uint32_t AAncien) {
  RefPtr<ITranslateurCardinal> t = QueryRef<ITranslateurCardinal>(Converter(ANom));
  return t ? t->Traduire(AAncien) : 0;
}

RefPtr<IResultat> TDictionnaireConvertisseurs::TraiterPostLecture() {
  RefPtr<IResultat> erreur;
  const String titre = LoadResString(STitreConvertisseursPostLecture);
  // A copy, so that a converter registering another one while it runs does not disturb the loop.
  const std::vector<String> noms = FListeConvertisseursPostLecture;
  for (const String& nom : noms) {
    auto it = FDictionnaire.find(nom);
    // Supprimer erases the dictionary entry only; the name is still in the list.
    if (it == FDictionnaire.end()) continue;
    RefPtr<IConvertisseurPostLecture> convertisseur = QueryRef<IConvertisseurPostLecture>(it->second);
    if (!convertisseur) continue;
    RefPtr<IResultat> r;
    try {
      r = convertisseur->Executer();
    } catch (const Exception& e) {
      // The exception becomes this converter's error and the loop goes on.
      r = ErreurDeMessage(e.Message());
    }
    AjouterSousResultat(r, erreur, titre);
  }
  return erreur;
}

RefPtr<IResultat> TDictionnaireConvertisseurs::TraiterPostTable(TClassXiCS AClasseTable) {
  RefPtr<IResultat> resultat;
  if (!AClasseTable) return resultat;
  // Exact class match: converters registered for a parent class are not found for a descendant.
  auto it = FConvertisseursPostTable.find(std::type_index(*AClasseTable));
  if (it == FConvertisseursPostTable.end()) return resultat;
  const std::vector<RefPtr<IConvertisseurPostTable>> convertisseurs = it->second;
  for (const RefPtr<IConvertisseurPostTable>& c : convertisseurs)
    AjouterSousResultat(c->Executer(AClasseTable), resultat, LoadResString(STitreErreursConvertisseurs));
  return resultat;
}
