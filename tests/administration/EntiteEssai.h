// A signalled server of the suites: the product's session fillers, two tabs
// (the second enabled only while the server is in service), and the state of
// its Windows service as the test sets it.
#pragma once

#include <memory>

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "application/information/ImplInformationApplication.h"
#include "application/settings/OptionsDebug.h"

namespace nvtest {

// Only the version and country vary between calls, so a test can present a console of another
// version or country with the rest unchanged.
inline RefPtr<IInformationApplication> InformationConsoleEssai(TypeVersion AVersion = TypeVersion::Create({2026, 0, 0, 0}),
                                                               TypePaysDistribution APays = FRANCE) {
  return New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb, std::move(AVersion), win64, APays,
                                      sedAucune);
}

class TEntiteEssai : public TGestionServeurAdministreSignaleTS {
 public:
  using TGestionServeurAdministreSignaleTS::TGestionServeurAdministreSignaleTS;

  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override {
    auto onglets = std::make_unique<TCollectionAffichage>();
    onglets->Ajouter(u"GENERAL", u"Général", u"ConsoleGeneral");
    // The callback works out the tab's state when it is called, not when the tabs are built:
    // without a server interlocutor the tab is visible but disabled. It captures this, so it must
    // not be called after the entity is gone.
    onglets->Ajouter(u"PUBLICATION", u"Publication", u"ConsolePublication", nullptr,
                     [this](bool& AVisible, bool& AActif) {
                       AVisible = true;
                       AActif = InterlocuteurServeur() != nullptr;
                     });
    return onglets;
  }
  std::unique_ptr<TGestionOptionsDynamiques> CreerGestionOptionsDynamiques() override {
    // Filled by push_back because an initializer list would copy its elements, which unique_ptr
    // forbids.
    std::vector<std::unique_ptr<TOptionsWrapper>> wrappers;
    wrappers.push_back(std::make_unique<TOptionsWrapperDebugAS>());
    return std::make_unique<TGestionOptionsDynamiques>(this, std::move(wrappers));
  }
  void ActualiserActionConnexion(TObject*) override {}
  void ExecuterActionConnexion(TObject*) override {}
  String GetLibelleActionServiceWindows(uint8_t AGenre) override {
    static const char16_t* const kLibelles[] = {u"Installer", u"Démarrer", u"Arrêter"};
    // The remainder keeps the index inside the three labels: 4 gives 1, the label for starting.
    return kLibelles[AGenre % 3];
  }
  RefPtr<IParametresServicesNT> GetParametresServiceNT(bool, bool) override {
    // Built anew on each call from the entity's current identifier, name and executable path, with
    // a default login and password; both flags are ignored.
    return RefPtr<IParametresServicesNT>(New<TParametresServiceNTStd>(
        nullptr, IdentifiantServeur(), Nom(), u"", CheminExecutable(), u"", std::vector<String>{}, TypeLoginChiffre(),
        TypeMotDePasseChiffre()));
  }
  // Returned as it stands by EtatServiceWindows, so the test decides the state and no Windows
  // service is queried.
  uint32_t EtatService = 0;

 protected:
  uint32_t EtatServiceWindows() override { return EtatService; }
};

// Frees the entity (its owner's part) at the end of a scope.
struct TLibererEntite {
  // The entity is released through its own Free rather than by delete; unique_ptr does not call
  // this for a null pointer.
  void operator()(TEntiteAdministrable* AEntite) const { AEntite->Free(); }
};
template <class T>
using TEntitePossedee = std::unique_ptr<T, TLibererEntite>;

}  // namespace nvtest
