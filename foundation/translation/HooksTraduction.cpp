/*
 * Decides at start-up how resource strings and resource modules are found, according to
 * UNatureExecutable. A development run loads the language module at once, then installs the two
 * loaders and names the DRC file for the dictionary; a delivered run only installs the loaders and
 * leaves the load to the first lookup. From then on a resource string goes from its name to an
 * identifier in the main module and on to the dictionary, with its built-in text as the fallback.
 */
#include "foundation/translation/HooksTraduction.h"

#include "foundation/translation/ChangementDeLangue.h"
#include "foundation/system/NVPath.h"
#include "foundation/translation/Traduction.h"

uint8_t UNatureExecutable = kNatureDeveloppement;

namespace {

void InstallerRedirections() {
  SetResStringLoader(&LoadResStringModifiee);
  DefinirChargeurModuleRessources(&LoadResourceModuleModifiee);
}

// A dot counts only after the last separator: "/v1.2/prog" stays whole, while "/v1.2/prog.exe"
// loses ".exe".
String SansExtension(StringView nom) {
  const size_t barre = nom.find_last_of(u"/\\");
  const size_t point = nom.rfind(u'.');
  return String(point != StringView::npos && (barre == StringView::npos || point > barre) ? nom.substr(0, point) : nom);
}

}  // namespace

// FindResourceHInstance calls this once installed as the loader. The language is loaded first,
// then the resource module recorded for the matching file name is read back; on 0 the caller
// settles on the module itself.
HMODULE LoadResourceModuleModifiee(StringView nomFichierModule) {
  try {
    if (!ChargerModuleDeRessourcesLangue()) return 0;
    for (HMODULE m : ModulesProcessus())
      if (NomFichierModule(m) == nomFichierModule) return ResInstanceEnregistree(m);
  } catch (...) {
    // Any failure means no resource module: the dictionary then refuses to start.
  }
  return 0;
}

// The built-in text is also the answer when the dictionary is of another class or the name has no
// identifier in the main module.
String LoadResStringModifiee(const ResString& chaine) {
  const HMODULE principal = ModulePrincipal();
  if (RefPtr<IDictionnaireTraductions> d = TSingletonDictionnaireTraductions::GetDictionnaire()) {
    uint32_t id = 0;
    if (auto* t = dynamic_cast<TDictionnaireTraductions*>(d.get()); t && t->IdentifiantDeNom(principal, chaine.Nom, id))
      return d->TraduireChaineRessource(principal, id);
  }
  return String(chaine.Texte);
}

// The first non-empty text in module list order wins, so the executable takes precedence over
// packages.
String LoadStrModifiee(uint32_t identifiant) {
  for (HMODULE m : ModulesProcessus()) {
    String s = ChargerChaineModule(m, identifiant);
    if (!s.empty()) return s;
  }
  return String();
}

bool InternalReadComponentResModifiee(StringView nomRessource, HMODULE, HMODULE moduleClasse, TOctets& contenu) {
  return TrouverRessourceToutesLangues(moduleClasse, RT_RCDATA_NOM, nomRessource, contenu);
}

// For "/a/bin/prog.exe" this tries "/a/bin/prog.drc", then "/a/prog.drc".
String TrouverFichierDrc(StringView cheminExecutable) {
  const String base = SansExtension(cheminExecutable);
  const size_t barre = base.find_last_of(u"/\\");
  const String nom = base.substr(barre == String::npos ? 0 : barre + 1) + u".drc";
  const String dossier = barre == String::npos ? String() : base.substr(0, barre);
  const String ici = TPath::Make(dossier, nom);
  if (TPath::Exists(ici)) return ici;
  const size_t parent = dossier.find_last_of(u"/\\");
  if (parent != String::npos) {
    const String la = TPath::Make(dossier.substr(0, parent), nom);
    if (TPath::Exists(la)) return la;
  }
  return String();
}

void InitialiserHooksTraduction() {
  const String exe = NomFichierModule(ModulePrincipal());
  switch (UNatureExecutable) {
    case kNatureDeveloppement:
    case kNatureDeveloppementRedirigee:
    case kNatureDeveloppementSansModuleLangue: {
      // Again after an earlier start-up in this process: the language is
      // chosen and the module attached anew, as a new process would.
      bool charge = false;
      try {
        charge = ChargerModuleDeRessourcesLangue();
      } catch (...) {
        charge = false;
      }
      if (!charge) {
        // An earlier start-up may have left the loaders installed. The state recorded below still
        // lets a later call try again.
        SetResStringLoader(nullptr);
        DefinirChargeurModuleRessources(nullptr);
        UNatureExecutable = kNatureDeveloppementSansModuleLangue;
        return;
      }
      // The module is attached already: the lazy lookup must not load it again.
      for (HMODULE m : ModulesProcessus())
        if (ResInstanceEnregistree(m) == 0) DefinirResInstance(m, m);
      InstallerRedirections();
      TSingletonDictionnaireTraductions::SetNomFichierDrcACharger(TrouverFichierDrc(exe));
      UNatureExecutable = kNatureDeveloppementRedirigee;
      return;
    }
    // A package installs no loaders; a second call falls into the default case and changes
    // nothing.
    case kNaturePackage:
      TSingletonDictionnaireTraductions::SetNomFichierDrcACharger(TrouverFichierDrc(exe));
      UNatureExecutable = kNaturePackageDrcTrouve;
      return;
    case kNatureLivree:
      // Delivered: the language module is chosen on the first resource lookup.
      InstallerRedirections();
      return;
    default:
      return;
  }
}

void DemarrerTraductionProgramme() {
  // What an earlier start-up left is dropped first, because the hooks then load the language and
  // name the DRC file anew.
  TSingletonDictionnaireTraductions::Reinitialiser();
  LibererChangementDeLangue();
  InitialiserHooksTraduction();
  InstallerControleDemarrageTraduction();
}
