#include "communication/remote/ProxyServiceInvocable.h"

#include <algorithm>
#include <optional>

#include "communication/remote/GestionDonneesAnnexes.h"
#include "foundation/containers/OctetsDuThread.h"
#include "foundation/texts/Encodages.h"
#include "platform/core/Format.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

// The containers of one call, one per parameter; released from the last to
// the first however the call ends.
class TConteneursAppel {
 public:
  TConteneursAppel(TInfoMethodeServiceInvocable* methode, bool liberer) : FMethode(methode), FLiberer(liberer) {
    const int32_t n = methode->GetNombreParametres();
    FConteneurs.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) FConteneurs.push_back(methode->GetParametre(i)->CreerConteneur());
    methode->InfoCouplages.CouplerConteneurs(FConteneurs);
  }
  TConteneursAppel(const TConteneursAppel&) = delete;
  TConteneursAppel& operator=(const TConteneursAppel&) = delete;
  ~TConteneursAppel() {
    for (size_t i = FConteneurs.size(); i-- > 0;) {
      try {
        FMethode->GetParametre(static_cast<int32_t>(i))->LibererConteneur(FConteneurs[i], FLiberer);
      } catch (...) {
        // A release must not hide the call's own outcome; the others are still released.
      }
    }
  }
  TConteneurParametre* operator[](int32_t i) const { return FConteneurs[static_cast<size_t>(i)]; }

 private:
  TInfoMethodeServiceInvocable* FMethode;
  bool FLiberer;
  std::vector<TConteneurParametre*> FConteneurs;
};

// An entering text with a container of its own (no members, no coupling)
// is written from the caller's own value: copying a long text only to write
// it out would double the work.
bool TexteEcritEnPlace(TInfoParametreServiceInvocable* p, TConteneurParametre* c) {
  return p->Modes.Contains(mpEntrant) && !p->Modes.Contains(mpSortant) && c->NombreSousConteneurs() == 0 &&
         c->NombreConteneursCouples() == 0 && dynamic_cast<TSerialisateurParametreString*>(p->Serialisateur.get());
}

// Points a container at the caller's value for the time of one write; its
// own storage is back however the write ends (released with the container,
// the caller's value is never finalised).
class TValeurEmpruntee {
 public:
  TValeurEmpruntee(TConteneurParametre* c, void* valeur) : FConteneur(c), FPropre(c->AdresseValeur) {
    c->AdresseValeur = valeur;
  }
  TValeurEmpruntee(const TValeurEmpruntee&) = delete;
  TValeurEmpruntee& operator=(const TValeurEmpruntee&) = delete;
  ~TValeurEmpruntee() { FConteneur->AdresseValeur = FPropre; }

 private:
  TConteneurParametre* FConteneur;
  void* FPropre;
};

// A parameter's value by the call's direct view when there is one, else
// through the formatter.
void EcrireParametre(TInfoParametreServiceInvocable* p, TConteneurParametre* c, TBinaryFormatter& formateur,
                     std::optional<TEcritureDirecte>& directe, TypeClasseFormatSerialisation classeFormat,
                     bool etatSeul) {
  if (directe) p->EcrireValeurDirecte(c, *directe, classeFormat, etatSeul);
  else p->EcrireValeur(c, formateur.CommeIFormatter(), classeFormat, etatSeul);
}
void LireParametre(TInfoParametreServiceInvocable* p, TConteneurParametre* c, TBinaryFormatter& formateur,
                   std::optional<TLectureDirecte>& directe, TypeClasseFormatSerialisation classeFormat,
                   bool etatSeul) {
  if (directe) p->LireValeurDirecte(c, *directe, classeFormat, etatSeul);
  else p->LireValeur(c, formateur.CommeIFormatter(), classeFormat, etatSeul);
}

void EcrireChampTrace(IFormatter* f, StringView nom, auto ecrire) {
  f->EcrireDebutStructure(nom);
  ecrire();
  f->EcrireFinStructure();
}

}  // namespace

// --------------------------------------------------------------------------- TProxyServiceInvocable

void TProxyServiceInvocable::Transmettre(TBytes& resultat, int32_t indiceMethode, TBytes& requete, int32_t options) {
  if (!FInvocateur) throw EInvalidOperation(Format(SProxySansInvocateur, GUIDToString(FGuidService)));
  // The request is left as it is: its buffer may serve the next one.
  FInvocateur->Invoquer(resultat, FGuidService, static_cast<uint32_t>(indiceMethode), requete, options,
                        FAsynchronePossible);
}

void TProxyServiceInvocable::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->EcrireGUID(FGuidService);
  formateur->EcrireBoolean(FAsynchronePossible);
}

void TProxyServiceInvocable::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation) {
  formateur->LireGUID(FGuidService);
  FAsynchronePossible = formateur->LireBoolean();
}

void TProxyServiceInvocable::SerialiserPourTrace(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  Decrire(formateur, format);
}

void TProxyServiceInvocable::Decrire(IFormatter* f, TypeClasseFormatSerialisation) {
  const TClasse* classe = ClasseDeType(typeid(*this));
  EcrireChampTrace(f, u"Classe", [&] { f->EcrireString(classe ? classe->Nom() : ClassNameOf(typeid(*this))); });
  EcrireChampTrace(f, u"Service", [&] { f->EcrireGUID(FGuidService); });
  EcrireChampTrace(f, u"AsynchronePossible", [&] { f->EcrireBoolean(FAsynchronePossible); });
}

// --------------------------------------------------------------------------- TConcentrateurServiceInvocable

int32_t TConcentrateurServiceInvocable::TraiterAppel(int32_t index, const TTrameAppel& trame) {
  if (index <= 2) return TConcentrateurDInterface::TraiterAppel(index, trame);
  // The caller may drop its last reference to the interface during the call.
  RefPtr<IInterface> garde(FProxy->InterfaceDeBase());
  FProxy->InvoquerMethode(index, trame);
  return InfoService()->GetMethode(index)->TaillePile;
}

// --------------------------------------------------------------------------- TProxyGeneriqueServiceInvocable

TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(bool AAvecLiberation)
    : TAvecInterfaces(AAvecLiberation), FClasseFormat(::ClasseFormat<TFSTout>()) {
  FConcentrateur = NewObject<TConcentrateurServiceInvocable>(this);
  FConcentrateur->AffecterConteneur(InterfaceDeBase(), true);
}

TProxyGeneriqueServiceInvocable::~TProxyGeneriqueServiceInvocable() {
  if (FConcentrateur) FConcentrateur->Free();
}

RefPtr<TProxyGeneriqueServiceInvocable> TProxyGeneriqueServiceInvocable::Create(
    const RefPtr<IInfoServiceInvocable>& info, int32_t typesClients, bool asynchronePossible,
    TypeClasseFormatSerialisation classeFormat) {
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = New<TProxyGeneriqueServiceInvocable>(true);
  proxy->FGuidService = info->GetGuidService();
  proxy->FTypesClients = typesClients;
  proxy->FAsynchronePossible = asynchronePossible;
  proxy->SetInfoService(info);
  proxy->FClasseFormat = classeFormat ? classeFormat : ::ClasseFormat<TFSTout>();
  return proxy;
}

void TProxyGeneriqueServiceInvocable::SetInfoService(const RefPtr<IInfoServiceInvocable>& info) {
  FInfoService = info;
  FConcentrateur->Initialiser(info);
}

bool TProxyGeneriqueServiceInvocable::TrouverInterface(const GUID& iid, void** out) {
  if (TAvecInterfaces::TrouverInterface(iid, out)) return true;
  return iid == FGuidService && FInfoService && FConcentrateur->TrouverInterface(iid, out);
}

bool TProxyGeneriqueServiceInvocable::SansParametresSortants() {
  return !FInfoService || FInfoService->SansParametresSortants(true);
}

TInfoMethodeServiceInvocable* TProxyGeneriqueServiceInvocable::MethodeRequise(int32_t index) {
  if (!FInfoService) throw EInvalidOperation(Format(SProxySansDescription, GUIDToString(FGuidService)));
  // 0 to 2 belong to IInterface and never travel.
  if (index < 3 || index >= FInfoService->GetNombreMethodes()) ErreurIndexMethode(index, FInfoService->GetNomService());
  return FInfoService->GetMethode(index);
}

namespace {

// The vector a call's request is written into: straight from the formatter
// (no copy out of a stream of its own).
struct TRequeteEcrite {};

}  // namespace

void TProxyGeneriqueServiceInvocable::InvoquerMethode(int32_t index, const TTrameAppel& trame) {
  TInfoMethodeServiceInvocable* m = MethodeRequise(index);
  const int32_t n = m->GetNombreParametres();
  if (trame.Nombre != n) ErreurTrameAppel(m->Nom, trame.Nombre, n);
  if (!FInvocateur) throw EInvalidOperation(Format(SProxySansInvocateur, GUIDToString(FGuidService)));
  RefPtr<IContexteSerialisation> contexte = FInvocateur->GetContexteSerialisation();

  // The values belong to the caller: nothing is freed with the containers.
  TConteneursAppel conteneurs(m, false);
  TOctetsDuThread<TRequeteEcrite> garde;
  TBytes& requete = *garde;
  {
    TFluxMemoire flux(TFluxMemoire::TDans{}, requete);
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    formateur.SetContexteSerialisation(contexte.get());
    // Which texts are written in place, decided once for the call (the test
    // ends in a dynamic_cast, which walks a whole hierarchy when it fails):
    // one bit per parameter, the 64 first; any beyond are asked again.
    uint64_t enPlace = 0;
    const auto ecritEnPlace = [&](int32_t i) {
      return i < 64 ? (enPlace >> i & 1) != 0 : TexteEcritEnPlace(m->GetParametre(i), conteneurs[i]);
    };
    for (int32_t i = 0; i < n; ++i) {
      TInfoParametreServiceInvocable* p = m->GetParametre(i);
      if (!p->Modes.Contains(mpEntrant)) continue;
      const bool place = TexteEcritEnPlace(p, conteneurs[i]);
      if (place && i < 64) enPlace |= uint64_t{1} << i;
      if (!place) p->CopierValeur(trame.Adresses[i], conteneurs[i]->AdresseValeur, false);
    }
    {
      // Decided once for the call: the values go straight to the buffer.
      std::optional<TEcritureDirecte> directe = formateur.EcritureDirecte();
      for (int32_t i = 0; i < n; ++i) {
        TInfoParametreServiceInvocable* p = m->GetParametre(i);
        if (!p->Modes.Contains(mpEntrant)) continue;
        if (ecritEnPlace(i)) {
          TValeurEmpruntee emprunt(conteneurs[i], trame.Adresses[i]);
          EcrireParametre(p, conteneurs[i], formateur, directe, FClasseFormat, false);
        } else {
          EcrireParametre(p, conteneurs[i], formateur, directe, FClasseFormat, false);
        }
      }
    }
  }  // `requete` holds the stream's bytes from here

  TBytes reponse;
  Transmettre(reponse, index, requete, FInfoService->GetAutorisationsSpeciales() | m->AutorisationsSpeciales);
  // A one-way call has no answer to read.
  if (FAsynchronePossible) return;

  // Read where it lies: the answer outlives the stream.
  TFluxMemoire flux(TFluxMemoire::TEmprunt{}, reponse.data(), reponse.size());
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.SetContexteSerialisation(contexte.get());
  std::optional<TLectureDirecte> directe = formateur.LectureDirecte();
  for (int32_t i = n - 1; i >= 0; --i) {
    TInfoParametreServiceInvocable* p = m->GetParametre(i);
    if (!p->Modes.Contains(mpSortant)) continue;
    LireParametre(p, conteneurs[i], formateur, directe, FClasseFormat, p->EstEntreeSortieParValeur());
    p->CopierValeur(conteneurs[i]->AdresseValeur, trame.Adresses[i], false);
  }
}

void TProxyGeneriqueServiceInvocable::InvoquerLocalement(TBytes& resultat, int32_t indiceMethode,
                                                         IContexteSerialisation* contexte, const TBytes& parametres,
                                                         int32_t options, IJournalInvocationsServices* journal) {
  IInterface* cible = nullptr;
  if (!FService || FService->QueryInterface(FGuidService, reinterpret_cast<void**>(&cible)) != S_OK || !cible)
    throw TListeProxiesServicesInvocables::CreerExceptionServiceNonRecense(FGuidService);
  RefPtr<IInterface> gardeCible = RefPtr<IInterface>::Adopt(cible);

  TInfoMethodeServiceInvocable* m = MethodeRequise(indiceMethode);
  if (journal) journal->NoterInvocation(FInfoService->GetNomService(), m->Nom);

  const int32_t attendues = FInfoService->GetAutorisationsSpeciales() | m->AutorisationsSpeciales;
  if ((options ^ attendues) & ~kOptionsIgnoreesALaVerification) throw Exception(SAccesRefuseOptionsSecurite);

  const int32_t n = m->GetNombreParametres();
  std::vector<void*> adresses(static_cast<size_t>(n), nullptr);
  // The parameters read where they lie (a large one is not copied first); the
  // stream takes a buffer of its own when the results are written.
  TFluxMemoire flux(TFluxMemoire::TEmprunt{}, parametres.data(), parametres.size());
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.SetContexteSerialisation(contexte);

  // What the call received and returned is freed with the containers.
  TConteneursAppel conteneurs(m, true);
  {
    std::optional<TLectureDirecte> directe = formateur.LectureDirecte();
    for (int32_t i = 0; i < n; ++i) {
      TInfoParametreServiceInvocable* p = m->GetParametre(i);
      if (p->Modes.Contains(mpEntrant)) LireParametre(p, conteneurs[i], formateur, directe, FClasseFormat, false);
      adresses[static_cast<size_t>(i)] = conteneurs[i]->AdresseValeur;
    }
  }
  FConcentrateur->Retransmettre(cible, indiceMethode, TTrameAppel{adresses.data(), n});

  // The result was written by the dispatcher straight into container 0.
  flux.SetSize(0);
  flux.SetPosition(0);
  {
    std::optional<TEcritureDirecte> directe = formateur.EcritureDirecte();
    for (int32_t i = n - 1; i >= 0; --i) {
      TInfoParametreServiceInvocable* p = m->GetParametre(i);
      if (p->Modes.Contains(mpSortant))
        EcrireParametre(p, conteneurs[i], formateur, directe, FClasseFormat, p->EstEntreeSortieParValeur());
    }
  }
  resultat = flux.Octets();
}

void TProxyGeneriqueServiceInvocable::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TProxyServiceInvocable::Serialiser(formateur, format);
  if (!FInfoService) throw EInvalidOperation(Format(SProxySansDescription, GUIDToString(FGuidService)));
  FormatOuDefaut(format)->SerialiserInterface(FInfoService.get(), formateur);
}

void TProxyGeneriqueServiceInvocable::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TProxyServiceInvocable::Deserialiser(formateur, format);
  RefPtr<TInfoServiceInvocable> info = TInfoServiceInvocable::Create();
  FormatOuDefaut(format)->DeserialiserObjet(info.get(), formateur);
  // The peer's description has no types: those of this process's own
  // description of the interface give its dynamic arrays of records a memory form.
  CompleterDescriptionRecue(info.get(), format);
  SetInfoService(RefPtr<IInfoServiceInvocable>(info.get()));
  FClasseFormat = FormatOuDefaut(format);
}

void TProxyGeneriqueServiceInvocable::Decrire(IFormatter* f, TypeClasseFormatSerialisation format) {
  TProxyServiceInvocable::Decrire(f, format);
  if (RefPtr<IFSPourTrace> trace = QueryRef<IFSPourTrace>(FInfoService))
    EcrireChampTrace(f, u"InfoService", [&] { trace->SerialiserPourTrace(f, format); });
}

// --------------------------------------------------------------------------- TListeProxiesServicesInvocables

EProxyNonRecense_GraveNePasIgnorer TListeProxiesServicesInvocables::CreerExceptionServiceNonRecense(
    const GUID& guidService) {
  return EProxyNonRecense_GraveNePasIgnorer(Format(SServiceNonRecense, GUIDToString(guidService)));
}

RefPtr<IProxyServiceInvocable> TListeProxiesServicesInvocables::GetProxy(const GUID& guidService) const {
  auto it = FProxies.find(guidService);
  if (it == FProxies.end()) throw CreerExceptionServiceNonRecense(guidService);
  return it->second;
}

void TListeProxiesServicesInvocables::SetProxy(const GUID& guidService, const RefPtr<IProxyServiceInvocable>& proxy) {
  auto it = FProxies.find(guidService);
  if (!proxy) {
    if (it == FProxies.end()) return;
    // Released after the entry is gone: a service freed with it may look at the list.
    RefPtr<IProxyServiceInvocable> ancien = std::move(it->second);
    FProxies.erase(it);
    std::erase(FOrdre, guidService);
    return;
  }
  if (it != FProxies.end()) {
    RefPtr<IProxyServiceInvocable> ancien = std::move(it->second);
    it->second = proxy;
    return;
  }
  FProxies.emplace(guidService, proxy);
  FOrdre.push_back(guidService);
}

void TListeProxiesServicesInvocables::AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy) {
  SetProxy(proxy->GetGuidService(), proxy);
}

bool TListeProxiesServicesInvocables::TryGetServiceDeGuid(const GUID& guidService, RefPtr<IInterface>& service) const {
  service = nullptr;
  auto it = FProxies.find(guidService);
  if (it == FProxies.end()) return false;
  RefPtr<IInterface> objet = it->second->GetService();
  if (!objet) objet = RefPtr<IInterface>(it->second.get());
  void* p = nullptr;
  if (objet->QueryInterface(guidService, &p) != S_OK || !p) return false;
  service = RefPtr<IInterface>::Adopt(static_cast<IInterface*>(p));
  return true;
}

RefPtr<IInterface> TListeProxiesServicesInvocables::GetServiceDeGuid(const GUID& guidService) const {
  RefPtr<IInterface> service;
  if (!TryGetServiceDeGuid(guidService, service)) throw CreerExceptionServiceNonRecense(guidService);
  return service;
}

void TListeProxiesServicesInvocables::Vider() {
  // Released outside the list: a service freed with its proxy may look at it.
  std::unordered_map<GUID, RefPtr<IProxyServiceInvocable>> anciens;
  anciens.swap(FProxies);
  FOrdre.clear();
  anciens.clear();
}

TypeTableauProxies TListeProxiesServicesInvocables::TableauProxies(int32_t typeDeClient) const {
  TypeTableauProxies tableau;
  for (const GUID& g : FOrdre) {
    const RefPtr<IProxyServiceInvocable>& proxy = FProxies.at(g);
    if (proxy->GetTypesClients() & typeDeClient) tableau.push_back(proxy);
  }
  return tableau;
}

TBytes TListeProxiesServicesInvocables::InvoquerService(const GUID& guidService, uint32_t indiceMethode,
                                                        const TBytes& parametres, const TBytes& donneesAnnexes,
                                                        IGestionDonneesAnnexes* gestionDonneesAnnexes,
                                                        IContexteSerialisation* contexte, int32_t autorisations) {
  RefPtr<IProxyServiceInvocable> proxy = GetProxy(guidService);
  RefPtr<ITransactionBackendServices> transaction;
  if (gestionDonneesAnnexes && !(autorisations & kOptionSansDonneesAnnexes)) {
    TBinaryFormatter formateur(TEncoding::UTF8(), new TFluxMemoire(donneesAnnexes), true);
    formateur.SetContexteSerialisation(contexte);
    transaction = gestionDonneesAnnexes->LireDonneesAnnexes(&formateur, autorisations);
  }
  RefPtr<IJournalInvocationsServices> journal = FJournalInvocations;
  if (transaction) transaction->Debuter(journal.get());
  TBytes resultat;
  try {
    proxy->InvoquerLocalement(resultat, static_cast<int32_t>(indiceMethode), contexte, parametres, autorisations,
                              journal.get());
  } catch (const std::exception& e) {
    if (journal) journal->NoterEchec(e, guidService, static_cast<int32_t>(indiceMethode), autorisations);
    if (transaction) transaction->Terminer(false);
    throw;
  } catch (...) {
    if (transaction) transaction->Terminer(false);
    throw;
  }
  if (transaction) transaction->Terminer(true);
  return resultat;
}

// --------------------------------------------------------------------------- TServiceInvocable

void TServiceInvocable::ApresConstruction() {
  TObjetInterfacable::ApresConstruction();
  DefinirProxies();
}

void TServiceInvocable::AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy) {
  proxy->SetService(InterfaceDeBase());
  FListe->AjouterProxy(proxy);
}

void RecenserProxiesServicesInvocables() { DeclarerClasseSerialisable<TProxyGeneriqueServiceInvocable>(); }
