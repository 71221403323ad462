// `TGestionIcu`: ICU collators for the program's comparisons when the library
// option `ComparaisonsParIcu` is given to it; native comparers otherwise.
// On Linux ICU is linked with the program, so "loading" is `u_init`. While ICU
// is on, a `TIntercepteurCompareStringIcu` answers the process's
// `CompareString`/`CompareStringEx` (foundation), from construction to
// destruction of the `TGestionIcu` that installed it.
//
// Also here: the preferred user-interface languages of the process and of the
// calling thread, read and set through the system's lists; failures raise the
// "Erreur interne" text naming the system call.
#pragma once

#include <vector>

#include "application/information/I_GestionIcu.h"
#include "foundation/texts/CompareStringSysteme.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/translation/IdentifiantsLangues.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SErreurComposantIcu, u"Erreur dans le composant ICU (%1:s, code %0:d)");

class TGestionIcu : public TAvecInterfaces<TObjetInterfacable, IGestionIcu> {
  NV_CLASSE(TGestionIcu, TObjetInterfacable);

 public:
  explicit TGestionIcu(bool AComparaisonsParIcu);
  ~TGestionIcu() override;
  bool IcuChargee() override { return FChargee; }
  RefPtr<IComparateurChaines> ComparateurLcid(uint32_t AForce, uint32_t ALcid) override;
  RefPtr<IComparateurChaines> ComparateurLocale(uint32_t AForce, StringView ALocale) override;

 private:
  bool FChargee = false;
  RefPtr<IIntercepteurCompareString> FIntercepteur;
};

// The three comparers of one locale: primary (strength 0), secondary (1) and
// identical (15), built once; read-only afterwards, so any thread may use them.
class TJeuComparateursChaines {
 public:
  TJeuComparateursChaines(IGestionIcu* AGestionIcu, StringView ALocale);
  // Primary with NORM_IGNORENONSPACE, else secondary with NORM_IGNORECASE,
  // else identical.
  IComparateurChaines* GetComparateur(uint32_t AOptions) const;

 private:
  RefPtr<IComparateurChaines> FComparateurPrimaire;
  RefPtr<IComparateurChaines> FComparateurSecondaire;
  RefPtr<IComparateurChaines> FComparateurIdentique;
};

// Answers the process's comparisons with ICU comparers: the invariant set for
// LCID 127 or the empty locale name, the user's set for anything else.
class TIntercepteurCompareStringIcu : public TAvecInterfaces<TObjetInterfacable, IIntercepteurCompareString> {
  NV_CLASSE(TIntercepteurCompareStringIcu, TObjetInterfacable);

 public:
  // Raises the internal error naming "LCIDToLocaleName" when the LCID has no name.
  TIntercepteurCompareStringIcu(IGestionIcu* AGestionIcu, uint32_t AIdLocaleUtilisateur);
  int32_t CompareString(uint32_t ALcid, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                        const char16_t* AChaine2, int32_t ALongueur2) override;
  int32_t CompareStringEx(const char16_t* ALocale, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                          const char16_t* AChaine2, int32_t ALongueur2) override;
  uint32_t IdLocaleUtilisateur() const { return FIdLocaleUtilisateur; }
  const String& LocaleUtilisateur() const { return FLocaleUtilisateur; }

 private:
  uint32_t FIdLocaleUtilisateur;
  String FLocaleUtilisateur;
  TJeuComparateursChaines FJeuComparateursUtilisateur;
  TJeuComparateursChaines FJeuComparateursInvariant;
};

// The native comparison (the system's CompareStringEx for a locale name, without
// the interceptor): 1 less, 2 equal, 3 greater.
int32_t CompareStringExNatif(StringView ALocale, uint32_t AOptions, StringView a, StringView b);
// The locale name of a Windows language identifier; raises the internal error
// naming "LCIDToLocaleName" for an unknown one. 127 is the invariant locale "".
String NomLocaleDepuisLcid(uint32_t ALcid);

// Preferred user-interface languages, as 16-bit language identifiers.
// The calling thread's own list, without fallbacks.
std::vector<uint16_t> GetLanguesUIThread();
// The preferred languages with the user's and the system's fallbacks; the
// user's default language and its primary-language form when there are none.
// Where the process cannot hold its own list (`ASansPreferencesLinguistiquesProcessus`),
// the forced list kept by `SetLanguesUIPreferees` comes first.
std::vector<uint16_t> GetLanguesUIPreferees(bool ASansPreferencesLinguistiquesProcessus);
// Routes the process's preferred languages of the translation layer
// (GetLanguesUIPreferees() and DefinirLanguesUIPreferees of
// foundation/translation/IdentifiantsLangues.h) to the system's lists above,
// with the host's restrictions; run once at start-up.
void InstallerLanguesUISysteme();
// The same languages as locale names ("fr-FR"), as the system gives them.
std::vector<String> GetNomsLanguesUIPreferees();
void SetLanguesUIThread(const std::vector<uint16_t>& ALangues);
// The process's list; where the process cannot hold one, the list (and a forced
// list of each language followed by its primary-language form) is kept for the
// whole process and the calling thread's list is set instead.
void SetLanguesUIPreferees(const std::vector<uint16_t>& ALangues);
void SetLanguesUIPreferees(const std::vector<uint16_t>& ALangues, bool ASansPreferencesLinguistiquesProcessus);
// The multi-string given to the system: each identifier as four upper-case
// hexadecimal digits and a NUL, then a final NUL (two NULs for none).
String MultiChaineLangues(const std::vector<uint16_t>& ALangues);
