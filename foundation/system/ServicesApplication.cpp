#include "foundation/system/ServicesApplication.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using TypeListeServices = std::vector<RefPtr<IServiceNorvane>>;
using TypeListes = std::array<std::array<TypeListeServices, 3>, 2>;

TypeListes* g_listes = nullptr;
bool g_bouclePrincipaleOuverte = false;

TypeDeclenchementServiceNorvane DeclenchementEnVigueur(TypeDeclenchementServiceNorvane ADeclenchement) {
  return ADeclenchement == dsiBouclePrincApp && !g_bouclePrincipaleOuverte ? dsiIdle : ADeclenchement;
}

// A service's identity (its whole object): an object may reach the registry
// through several copies of the interface. No reference is taken.
const void* Identite(IServiceNorvane* AService) { return dynamic_cast<const void*>(AService); }

TypeListes& Listes() {
  if (!g_listes) {
    g_listes = new TypeListes;
    TClasseFinalisable::Recenser<TServicesApplication>(cfFinalisationPrecoce);
  }
  return *g_listes;
}

}  // namespace

bool TServicesApplication::Ajouter(const RefPtr<IServiceNorvane>& AServiceNorvane,
                                   TypeDeclenchementServiceNorvane ADeclenchement,
                                   TypePrioriteServiceNorvane APriorite, bool AActiverService) {
  ADeclenchement = DeclenchementEnVigueur(ADeclenchement);
  TypeListes& listes = Listes();
  RefPtr<IServiceNorvane> service = AServiceNorvane;  // kept while it moves
  const bool dejaInscrit = Enlever(service.get());
  listes[ADeclenchement][APriorite].push_back(service);
  if (AActiverService) service->SetActif(true);
  return !dejaInscrit;
}

bool TServicesApplication::Enlever(IServiceNorvane* AServiceNorvane) {
  if (!g_listes) return false;
  const void* const identite = Identite(AServiceNorvane);
  bool trouve = false;
  for (auto& parPriorite : *g_listes) {
    for (TypeListeServices& liste : parPriorite) {
      auto it = std::find_if(liste.begin(), liste.end(), [&](const RefPtr<IServiceNorvane>& s) {
        return Identite(s.get()) == identite;
      });
      if (it != liste.end()) {
        RefPtr<IServiceNorvane> garde = std::move(*it);  // released once out of the list
        liste.erase(it);
        trouve = true;
        break;
      }
    }
  }
  return trouve;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceNorvane ADeclenchement) {
  ADeclenchement = DeclenchementEnVigueur(ADeclenchement);
  Listes();
  bool resultat = true;
  for (TypePrioriteServiceNorvane priorite : {psiEnPremier, psiIndifferent, psiEnDernier}) {
    // The lists may be released by a service (finalisation): look them up again.
    if (!g_listes) break;
    const TypeListeServices copie = (*g_listes)[ADeclenchement][priorite];
    for (const RefPtr<IServiceNorvane>& service : copie) {
      if (!service->GetActif() || !service->Entrer()) continue;
      struct Sortie {
        IServiceNorvane* s;
        ~Sortie() { s->Sortir(); }
      } sortie{service.get()};
      try {
        resultat = service->Executer() && resultat;
      } catch (const Exception&) {
        // One failing service never stops the loop or the other services.
      }
    }
  }
  return resultat;
}

void TServicesApplication::Arreter() {
  if (!g_listes) return;
  for (auto& parPriorite : *g_listes) {
    for (TypeListeServices& liste : parPriorite) {
      const TypeListeServices copie = liste;
      for (const RefPtr<IServiceNorvane>& service : copie) service->SetActif(false);
      // Emptied through a swap: releasing a service may re-enter the registry.
      TypeListeServices liberes;
      liberes.swap(liste);
    }
  }
}

void TServicesApplication::OuvrirDeclencheurBouclePrincipale() { g_bouclePrincipaleOuverte = true; }

bool TServicesApplication::DeclencheurBouclePrincipaleOuvert() { return g_bouclePrincipaleOuverte; }

void TServicesApplication::Finaliser() {
  TypeListes* listes = g_listes;
  g_listes = nullptr;
  delete listes;
  // As at the program's start: a run that starts again opens the trigger again.
  g_bouclePrincipaleOuverte = false;
}

bool TServiceNorvaneNonReentrant::Entrer() {
  if (FCompteurReentrance != 0) return false;
  FCompteurReentrance = 1;
  return true;
}
