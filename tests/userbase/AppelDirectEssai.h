// Remote calls made through a generated proxy and served at once by a list of
// services of this process, as a peer would serve them: the caller's
// annex-data manager writes the annex bytes, the serving side's manager reads
// them around the execution, under the serving side's serialisation context.
// Header-only, shared by the suites of tests/userbase.
#pragma once

#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/remote/I_InvocateurService.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace nvtest {

// `AAutorisations`: the options every call of the service carries (checked by the serving side).
template <class I>
RefPtr<IInfoServiceInvocable> DescriptionService(int32_t AAutorisations = 0) {
  RecenserInterfaceDistante<I>();
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  info->SetAutorisationsSpeciales(AAutorisations);
  return RefPtr<IInfoServiceInvocable>(info.get());
}

class TInvocateurDirectEssai : public TAvecInterfaces<TObjetInterfacable, IInvocateurService> {
 public:
  explicit TInvocateurDirectEssai(TListeProxiesServicesInvocables* AServeur)
      : TAvecInterfaces(true), FServeur(AServeur), FContexteAppelant(New<TContexteSerialisation>()) {}

  RefPtr<IGestionDonneesAnnexes> AnnexesAppelant;
  RefPtr<IGestionDonneesAnnexes> AnnexesServeur;
  RefPtr<IContexteSerialisation> ContexteServeur;
  int32_t Options = 0;  // added to the flags of every call (routing bits)
  TBytes DernieresAnnexes;

  int32_t GetValeurFabrique() override { return 0; }
  int32_t GetGenreInvocateur() override { return 0; }
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override { return FContexteAppelant; }
  void Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, TBytes& parametres, int32_t flags,
                bool) override {
    const int32_t options = flags | Options;
    DernieresAnnexes.clear();
    if (AnnexesAppelant) {
      TFluxMemoire flux;
      TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
      AnnexesAppelant->EcrireDonneesAnnexes(&formateur, options);
      DernieresAnnexes = flux.Octets();
    }
    resultat = FServeur->InvoquerService(guidService, indiceMethode, parametres, DernieresAnnexes,
                                         AnnexesServeur.get(), ContexteServeur.get(), options);
  }

 private:
  TListeProxiesServicesInvocables* FServeur;
  RefPtr<IContexteSerialisation> FContexteAppelant;
};

// The caller's proxy of I, kept by `AProxies`, calling through `AInvocateur`.
template <class I>
RefPtr<I> ProxyDirect(TListeProxiesServicesInvocables& AProxies, const RefPtr<TInvocateurDirectEssai>& AInvocateur,
                      int32_t AAutorisations = 0) {
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(DescriptionService<I>(AAutorisations));
  proxy->SetInvocateur(AInvocateur.get());
  AProxies.AjouterProxy(RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(proxy.get())));
  return AProxies.GetService<I>();
}

// A service object of this process offering I through its proxy.
template <class I>
void DeclarerProxyService(TServiceInvocable* AService, int32_t AAutorisations = 0) {
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(DescriptionService<I>(AAutorisations));
  AService->AjouterProxy(RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(proxy.get())));
}

}  // namespace nvtest
