/*
 * Ties command classes to their aliases, then writes, reads and runs the commands. Writing and
 * reading mirror each other field by field, so a change on one side needs the same change, in the
 * same order, on the other. Each derived form begins with the base part, the target block's name,
 * which reading turns back into a live block. Running hands the command to that block; for a
 * notification, Executer decides from the addressees and the authorisation bits what the
 * interlocutor does with it.
 */
#include "database/commands/CommandesModifications.h"

#include <algorithm>

#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/formatters/ContexteSerialisation.h"

void LierAliasCommande(const RefPtr<IMetaInfoClasse>& AMetaClasse, const RefPtr<IMetaInfo>& AAlias) {
  TSectionMetaInfo section;
  // A class that already has an alias is left as it is, so GetMetaInfo can call this each time it
  // is asked.
  if (!AMetaClasse || !AAlias || QueryRef<IAvecAliasCommande>(AMetaClasse)) return;
  AMetaClasse->AjouterExtension(IAvecAliasCommande::IID, New<TDelegueAvecAliasCommande>(AAlias));
  // An alias already tied to a class keeps that tie: if two classes shared one alias, it would
  // stand for the first one linked.
  if (!QueryRef<IAliasCommande>(AAlias))
    AAlias->AjouterExtension(IAliasCommande::IID, New<TDelegueAliasCommande>(AMetaClasse->GetNom()));
}

// ---------------------------------------------------------------------------

void TCommandeModification::EcrireCommande(IFormatter* AFormateur) {
  AFormateur->EcrireString(FCible ? FCible->NomDonnee() : String());
}

// The name is only a key: the context must already know the block, and it must be a
// TCustomNetDonnee. A null object fails the cast test just as a wrong type does. FCible changes
// only after both checks, so a failed read keeps the former target.
void TCommandeModification::LireCommande(IFormatter* AFormateur) {
  String nom;
  AFormateur->LireString(nom);
  RefPtr<IContexteSerialisation> contexte = AFormateur->GetContexteSerialisation();
  if (!contexte) throw Exception(SElementIntrouvable);
  TCustomNetDonnee* cible = dynamic_cast<TCustomNetDonnee*>(contexte->GetObjet(nom));
  if (!cible) throw EInvalidCast(STranstypageBlocIncorrect);
  FCible = cible;
}

// Without a target nothing runs and the result is null, so a caller must test it before use.
RefPtr<IResultat> TCommandeModification::ExecuterCommande() { return FCible ? FCible->TraiterCommande(this) : nullptr; }

// ---------------------------------------------------------------------------
// "MP"

TCommandeModificationParametreBase::TCommandeModificationParametreBase(
    TCustomNetDonnee* ABloc, String ANomParametres, int32_t AIndice,
    std::span<const RefPtr<ICustomParametre>> AParametres)
    : TCommandeModification(true, ABloc),
      NomParametres(std::move(ANomParametres)),
      Indice(AIndice),
      Parametres(std::make_unique<TDictionnaireParametres>()) {
  // Null entries are skipped, and of two parameters with one name the later wins: A=1, B=2, A=3
  // leaves A=3 and B=2.
  for (const RefPtr<ICustomParametre>& p : AParametres)
    if (p) Parametres->AddOrSetValue(p->GetNom(), p);
}

RefPtr<IMetaInfo> TCommandeModificationParametreBase::MetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo("{D3580BD0-AD6B-4EFC-9406-D80C72135C16}"_guid, u"MP");
}

void TCommandeModificationParametreBase::EcrireCommande(IFormatter* AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur->EcrireString(NomParametres);
  AFormateur->EcrireInteger(Indice);
  // Written as 0 when there is no dictionary, because LireCommande reads a count in every case.
  AFormateur->EcrireInteger(Parametres ? Parametres->Count() : 0);
  if (!Parametres) return;
  for (const auto& [nom, parametre] : *Parametres) {
    AFormateur->EcrireString(nom);
    AFormateur->EcrireObjetInterface(parametre.get(), ClasseFormat<TFSElements>());
  }
}

void TCommandeModificationParametreBase::LireCommande(IFormatter* AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  AFormateur->LireString(NomParametres);
  Indice = AFormateur->LireInteger();
  const int32_t nombre = AFormateur->LireInteger();
  // The loop below would treat a negative count like zero and accept a broken form as an empty
  // one.
  if (nombre < 0) throw ERangeError(SRangeError);
  // A dictionary already present is not emptied first: what is read joins what it holds.
  if (!Parametres) Parametres = std::make_unique<TDictionnaireParametres>();
  for (int32_t i = 0; i < nombre; ++i) {
    String nom;
    AFormateur->LireString(nom);
    RefPtr<IInterface> objet = AFormateur->LireObjetInterface(ClasseFormat<TFSElements>());
    RefPtr<ICustomParametre> parametre = InterfaceExigee<ICustomParametre>(objet.get());
    // Gives the parameter the name it is filed under, so that key and name agree as they do in the
    // constructor.
    parametre->SetNom(nom);
    Parametres->Add(nom, parametre);
  }
}

// ---------------------------------------------------------------------------
// "NO"

RefPtr<IMetaInfo> TCommandeNotification::MetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo("{5F6D5B7A-1ABB-449E-8317-69ADDCC5DD77}"_guid, u"NO");
}

void TCommandeNotification::EcrireCommande(IFormatter* AFormateur) {
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur->EcrireGUID(IdService);
  AFormateur->EcrireInteger(IndiceMethode);
  AFormateur->EcrireBytes(Parametres);
  AFormateur->EcrireBytes(DonneesAnnexes);
  AFormateur->EcrireInteger(Autorisations);
  AFormateur->EcrireInteger(static_cast<int32_t>(Destinataires.size()));
  for (const GUID& id : Destinataires) AFormateur->EcrireOctets(&id, 16);
  AFormateur->EcrireInteger(NumeroRequete);
}

void TCommandeNotification::LireCommande(IFormatter* AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  AFormateur->LireGUID(IdService);
  IndiceMethode = AFormateur->LireInteger();
  AFormateur->LireBytes(Parametres);
  AFormateur->LireBytes(DonneesAnnexes);
  Autorisations = AFormateur->LireInteger();
  const int32_t nombre = AFormateur->LireInteger();
  if (nombre < 0) throw ERangeError(SRangeError);
  // Read one by one: a count from outside sizes nothing before its bytes are there.
  TypeIdInterlocuteurs destinataires;
  for (int32_t i = 0; i < nombre; ++i) {
    GUID id;
    AFormateur->LireOctets(&id, 16);
    destinataires.push_back(id);
  }
  // The member is replaced only once the whole list is in: a read that fails midway keeps the
  // former addressees, although the fields read earlier have already changed.
  Destinataires = std::move(destinataires);
  NumeroRequete = AFormateur->LireInteger();
}

void TCommandeNotification::Executer(IInterlocuteur* AInterlocuteur) {
  if (!AInterlocuteur) return;
  const GUID moi = AInterlocuteur->GetIdentifiant();
  if (std::find(Destinataires.begin(), Destinataires.end(), moi) == Destinataires.end()) return;
  // This bit wins over the response bit: with both set, 16 + 1048576 = 1048592, the call is made
  // and the response branch is not reached.
  if (Autorisations & kAutorisationNotificationInvocation) {
    TGestionnaireInvocateursMultiplesCS* invocateurs = AInterlocuteur->GetGestionnaireInvocateursCS();
    if (!invocateurs) return;
    TBytes reponse;
    try {
      invocateurs->InvoquerService(reponse, IdService, static_cast<uint32_t>(IndiceMethode), Parametres, DonneesAnnexes,
                                   AInterlocuteur->GetGestionDonneesAnnexes().get(),
                                   AInterlocuteur->GetContexteSerialisationInterlocuteur().get(), Autorisations);
    } catch (const EProxyNonRecense_GraveNePasIgnorer&) {
      // Nobody here serves that service: the notification is not for this side.
    }
    return;
  }
  if (!(Autorisations & kAutorisationNotificationReponse)) return;
  RefPtr<IGestionnaireReponsesServicesInvocables> reponses = AInterlocuteur->GetGestionnaireReponses();
  if (!reponses || NumeroRequete == 0) return;
  // In a response this field selects no method to call: -1 ends the exchange, and other values are
  // passed on with the response.
  if (IndiceMethode == -1)
    reponses->Interrompre(NumeroRequete, false, String());
  else
    reponses->TransmettreReponse(NumeroRequete, IndiceMethode, AInterlocuteur->GetContexteSerialisationInterlocuteur().get(),
                                 Parametres, Autorisations);
}
