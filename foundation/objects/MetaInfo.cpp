/*
 * Keeps the registry that maps GUIDs and case-folded names to shared meta-information objects,
 * creating them on first request. Calls enter through TSingletonMetaInfo, which takes the section,
 * obtains the current list and delegates to it. Value types stand in both tables, classes in the
 * name table only, where the class pointer tells them apart. Every name is folded before it is
 * stored or sought, so changing the folding changes which names collide.
 */
#include "foundation/objects/MetaInfo.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The invariant upper case of a name. Names are identifiers: ASCII, Latin-1
// and Latin Extended-A letters are mapped; other characters are kept.
String MajusculesInvariantes(StringView nom) {
  String resultat(nom);
  for (char16_t& c : resultat) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - 0x20);
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      // U+00E9 becomes U+00C9. The division sign U+00F7 is left out because subtracting would turn
      // it into the multiplication sign U+00D7.
      c = static_cast<char16_t>(c - 0x20);
    } else if (c == 0xFF) {
      // Subtracting 0x20 here would give sharp s, U+00DF; the capital lies outside Latin-1.
      c = 0x178;
    } else if (c == 0x131) {
      c = u'I';  // dotless i
    } else if (c == 0x17F) {
      c = u'S';  // long s
    } else if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 && c != 0x17F) {
      // Pairs: upper case on even code points from U+0100 to U+0137 and from
      // U+014A to U+0177, on odd ones from U+0139 to U+0148 and U+0179 to U+017E.
      bool pairesPaires = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
      // U+0153 is odd in an even-upper range and becomes U+0152; U+017E is even in an odd-upper
      // range and becomes U+017D.
      bool minuscule = pairesPaires ? (c % 2 == 1) : (c % 2 == 0);
      if (minuscule) c = static_cast<char16_t>(c - 1);
    }
  }
  return resultat;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMetaInfo

TMetaInfo::TMetaInfo(const GUID& guid, int32_t entier, String nom)
    : TAvecInterfaces(true), FGuid(guid), FEntier(entier), FNom(std::move(nom)) {}

RefPtr<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() {
  return TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TMetaInfo>());
}

// Without this override the object would inherit the answer for TMetaInfo.
RefPtr<IMetaInfoClasse> TMetaInfoClasse::GetMetaInfoClasse() {
  return TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TMetaInfoClasse>());
}

TMetaInfoClasse::TMetaInfoClasse(String nom, const TClasse* classe, RefPtr<IMetaInfoClasse> parent)
    : TAvecInterfaces(GUID_NULL, 0, std::move(nom)), FClasse(classe), FParent(std::move(parent)) {}

// ---------------------------------------------------------------------------
// TListeMetaInfo

struct TListeMetaInfo::Tables {
  // Upper-cased name -> every meta-information registered under it.
  std::unordered_map<String, std::vector<RefPtr<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<GUID, RefPtr<IMetaInfo>> FAssocGuidInterface;
};

TListeMetaInfo::TListeMetaInfo() : FTables(std::make_unique<Tables>()) {}

TListeMetaInfo::~TListeMetaInfo() {
  // Each object here also stands in the name table, so this clear only lowers counts and frees
  // none.
  FTables->FAssocGuidInterface.clear();
  FTables->FAssocStringInterface.clear();
}

RefPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const GUID& guid, const String& ANom,
                                              std::span<const String> AAutresNoms) {
  // Returning before the names are touched keeps a repeated registration from making them
  // ambiguous.
  if (auto it = FTables->FAssocGuidInterface.find(guid); it != FTables->FAssocGuidInterface.end()) return it->second;
  RefPtr<TMetaInfo> objet = New<TMetaInfo>(guid, 1, ANom);
  RefPtr<IMetaInfo> meta(static_cast<IMetaInfo*>(objet.get()));
  FTables->FAssocGuidInterface.emplace(guid, meta);
  FTables->FAssocStringInterface[MajusculesInvariantes(ANom)].push_back(meta);
  // The other names must differ from ANom and from one another once folded: a repeat would list
  // the object twice, and GetMetaInfoParNom accepts only a list of one.
  for (const String& autre : AAutresNoms) FTables->FAssocStringInterface[MajusculesInvariantes(autre)].push_back(meta);
  return meta;
}

RefPtr<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(const TClasse* classe) {
  if (!classe) return {};
  const String cle = MajusculesInvariantes(classe->Nom());
  // The subscript may leave an empty list behind, which a name lookup treats as unknown. Entries
  // that are not class meta-information are skipped.
  for (const RefPtr<IMetaInfo>& entree : FTables->FAssocStringInterface[cle]) {
    RefPtr<IMetaInfoClasse> meta = QueryRef<IMetaInfoClasse>(entree);
    if (meta && meta->GetClasse() == classe) return meta;
  }
  // Climbs until the null parent of the root answers empty. It runs after the loop because it can
  // append to these lists, even to the one just walked.
  RefPtr<IMetaInfoClasse> parent = GetMetaInfoClasse(classe->Parent());
  RefPtr<TMetaInfoClasse> objet = New<TMetaInfoClasse>(cle, classe, std::move(parent));
  RefPtr<IMetaInfoClasse> meta(static_cast<IMetaInfoClasse*>(objet.get()));
  FTables->FAssocStringInterface[cle].push_back(meta);
  return meta;
}

RefPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(StringView nom) {
  // A lookup never adds an entry: names read from outside bytes must not grow the registry.
  auto it = FTables->FAssocStringInterface.find(MajusculesInvariantes(nom));
  // Classes named "TFoo" and "TFOO" share one list of two, so the name finds neither.
  if (it == FTables->FAssocStringInterface.end() || it->second.size() != 1) return {};
  return it->second.front();
}

// ---------------------------------------------------------------------------
// TSingletonMetaInfo

namespace {
// Lives as long as the process, so that a thread inside the section never
// finds its lock freed under it by a finalisation.
std::recursive_mutex& SectionMetaInfo() {
  static auto* section = new std::recursive_mutex;
  return *section;
}
TListeMetaInfo* gListe = nullptr;

TListeMetaInfo& Liste() {
  // The caller must hold the section: neither this test nor the creation is guarded here.
  if (!gListe) {
    gListe = new TListeMetaInfo;
    TClasseFinalisable::Recenser<TSingletonMetaInfo>(cfFinalisationPrecoce);
  }
  return *gListe;
}
}  // namespace

// Each entry needs one exit on the same thread. The holder can still call the lookups below, which
// lock again, because the mutex is recursive.
void TSingletonMetaInfo::EntrerSectionCritique() { SectionMetaInfo().lock(); }
void TSingletonMetaInfo::SortirSectionCritique() { SectionMetaInfo().unlock(); }

RefPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const GUID& guid, const String& ANom,
                                                  std::span<const String> AAutresNoms) {
  std::lock_guard section(SectionMetaInfo());
  return Liste().GetMetaInfo(guid, ANom, AAutresNoms);
}

RefPtr<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(const TClasse* classe) {
  std::lock_guard section(SectionMetaInfo());
  return Liste().GetMetaInfoClasse(classe);
}

RefPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(StringView nom) {
  std::lock_guard section(SectionMetaInfo());
  return Liste().GetMetaInfoParNom(nom);
}

void TSingletonMetaInfo::Finaliser() {
  TListeMetaInfo* liste;
  {
    std::lock_guard section(SectionMetaInfo());
    // Detached under the lock, so no lookup is still using the list, then deleted outside it. A
    // destructor that comes back to the registry gets a new list.
    liste = std::exchange(gListe, nullptr);
  }
  delete liste;
}

// ---------------------------------------------------------------------------

RefPtr<IInterface> TCustomInstanciateur::InstancierInterface() {
  // The object arrives with count 0; the RefPtr takes its first count.
  if (IInterface* objet = Instancier()) return RefPtr<IInterface>(objet);
  return {};
}

String TNVFactoryGUID::CreateGUID() { return GUIDToString(NewGUID()); }
