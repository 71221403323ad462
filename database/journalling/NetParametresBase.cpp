/*
 * Links in-memory parameter sets to the journal of their base and plays recorded commands back
 * into them. A set asks here whether it may change directly; a recorded change goes to the base
 * under the set's name, and a command carrying that name is applied to the set found in the
 * dictionary. The dictionary owns the persistence objects and detaches them before releasing them,
 * since their destructor withdraws nothing. The notification block keeps no sets and runs its
 * commands with an interlocutor chosen from the base.
 */
#include "database/journalling/NetParametresBase.h"

#include "database/basefiles/NetBase.h"
#include "database/bases/SessionDeTravail.h"
#include "database/commands/CommandesModifications.h"
#include "database/journalling/NetBaseTrans.h"

// ---------------------------------------------------------------------------
// The persistence of one set

TNetParametresBase::TNetParametresBase(TNetBase* ABase, String ANom, TParametresBase* AParametres)
    : TAvecInterfaces(true), FNom(std::move(ANom)), FBase(ABase), FParametres(AParametres) {
  // A set left unattached here keeps FAttache false, so Detacher will not touch it. Commands still
  // reach it, because TraiterCommande tests only the pointer.
  if (!FParametres || !Rattache()) return;
  FParametres->SetPersistance(RefPtr<IPersistanceParametresBase>(this));
  FParametres->SetBaseTrans(FBase ? QueryRef<IBaseTrans>(FBase->InterfaceDeBase()) : nullptr);
  FAttache = true;
}

TNetParametresBase::~TNetParametresBase() = default;

bool TNetParametresBase::Rattache() const { return !FBase || !(FBase->GetOptions() & TNetBase::kOptionSansPersonnalisation); }

void TNetParametresBase::Detacher() {
  if (!FAttache) return;
  FAttache = false;
  // Another object may have become the set's persistence since, and its link must survive. The
  // cast makes both sides pointers to the same interface before they are compared.
  if (FParametres->GetPersistance().get() == static_cast<IPersistanceParametresBase*>(this))
    FParametres->SetPersistance(nullptr);
  FParametres->SetBaseTrans(nullptr);
}

void TNetParametresBase::EnregistrerModification(int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs,
                                                 bool AForcer) {
  if (!FBase) return;
  if (RefPtr<IGestionNetModifParametreBase> gestion = QueryRef<IGestionNetModifParametreBase>(FBase->InterfaceDeBase()))
    gestion->ModifierParametreBase(FNom, ACode, AValeurs, AForcer);
}

bool TNetParametresBase::ModificationDirecte() {
  if (!FBase) return true;
  // While commands are diffused the caller must not change the set itself: the change takes effect
  // when its command is replayed through TraiterCommande.
  if (FBase->GetDiffusionCommandes()) return false;
  if (!FBase->EtatInclus(kEtatNetBaseLecture) && FBase->GetSessionDeTravail()) FBase->GetSessionDeTravail()->Ouvrir();
  return true;
}

bool TNetParametresBase::EstCopieDistante() { return FBase && FBase->GetGenreCopieDistante() != 0; }

String TNetParametresBase::GetNomBase() { return FBase ? FBase->GetNomBase() : String(); }

bool TNetParametresBase::EstBaseChargee() { return FBase && FBase->EstChargee(); }

void TNetParametresBase::EcrireEnteteParametres(IFormatter* AFormateur) { AFormateur->EcrireString(FNom); }

void TNetParametresBase::LireEnteteParametres(IFormatter* AFormateur) {
  String nom;
  AFormateur->LireString(nom);
  // Case is ignored here but not in the dictionary: a header "OPTIONS" is accepted by the set
  // "Options", while GetParametre("OPTIONS") does not find it.
  if (!SameText(nom, FNom))
    throw EExceptionLectureFichier(ErreurDeMessage(LoadResString(SNomParametresBaseIncorrect)));
}

// ---------------------------------------------------------------------------
// The sets of a base

TDictionnaireNetParametresBase::~TDictionnaireNetParametresBase() {
  for (auto& [nom, parametres] : FParametres) parametres->Detacher();
}

void TDictionnaireNetParametresBase::AjouterNetParametresBase(RefPtr<TNetParametresBase> AParametres) {
  if (!AParametres) return;
  if (FParametres.contains(AParametres->Nom())) {
    // The constructor has already linked the refused object to its set, so the links are withdrawn
    // before the throw; otherwise the set would keep a persistence the dictionary does not own.
    AParametres->Detacher();
    throw EListError(SGenericDuplicateItem);
  }
  // The name is copied first because the next call moves away the pointer it is read through.
  const String nom = AParametres->Nom();
  FParametres.emplace(nom, std::move(AParametres));
}

TNetParametresBase* TDictionnaireNetParametresBase::GetParametre(StringView ANom) const {
  auto it = FParametres.find(ANom);
  return it == FParametres.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------
// The blocks

TNetDonneeParametresBase::TNetDonneeParametresBase(TObjetInterfacable* ANetBase)
    : TCustomNetDonnee(ANetBase, kNomNetDonneeParametresBase) {}

RefPtr<IResultat> TNetDonneeParametresBase::TraiterCommande(TCommandeModification* ACommande) {
  auto* commande = dynamic_cast<TCommandeModificationParametreBase*>(ACommande);
  if (!commande) return nullptr;
  TNetParametresBase* parametres = FDictionnaire.GetParametre(commande->NomParametres);
  if (parametres && parametres->Parametres()) {
    // A command without values is still applied, with an empty dictionary, so that its code alone
    // can act.
    TDictionnaireParametres vide;
    parametres->Parametres()->AppliquerModification(commande->Indice,
                                                    commande->Parametres ? *commande->Parametres : vide);
  }
  return nullptr;
}

TNetDonneeNotification::TNetDonneeNotification(TObjetInterfacable* ANetBase, TBaseXi* ABaseXi)
    : TCustomNetDonnee(ANetBase, kNomNetDonneeNotifications), FBaseXi(ABaseXi) {}

RefPtr<IResultat> TNetDonneeNotification::TraiterCommande(TCommandeModification* ACommande) {
  auto* commande = dynamic_cast<TCommandeNotification*>(ACommande);
  if (!commande) return nullptr;
  auto* base = dynamic_cast<TNetBase*>(NetBase());
  if (!base) return nullptr;
  // The interlocutor the base is published on: the one that serves it once
  // opened, whose identifier the server knows as this client's (its calls
  // carry it); the base's own otherwise.
  IInterlocuteur* interlocuteur =
      base->InterlocuteurPublie() ? base->InterlocuteurPublie().get() : base->GetInterlocuteur().get();
  commande->Executer(interlocuteur);
  return nullptr;
}
