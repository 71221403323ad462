/*
 * Keeps the console's list of remote servers in memory and mirrors it in one XML element of the
 * settings. The constructor loads the list; after that, the methods that add, edit or remove an
 * entry change FServeurs, save through EnregistrerOuAnnuler and call the subscribers last, so a
 * change that could not be saved is undone and not announced. Two free functions convert between
 * the element and the entries, and they must agree on names and number forms. A new address or
 * port does not edit the entry but goes through a deletion and an addition.
 */
#include "administration/discovery/ImplListeServeursAdministresADistance.h"

#include "administration/discovery/I_AbonneListeServeursAdministresADistance.h"
#include "foundation/objects/MetaInfo.h"
#include "platform/core/Format.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/documents/NombresTexte.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// The address families as the stored list writes them (those of Windows
// Sockets, which older consoles wrote).
constexpr int32_t kFamilleStockeeIpv4 = 2;
constexpr int32_t kFamilleStockeeIpv6 = 23;

// Raised while one entry is read and caught by LireListeServeursADistance, so it drops that entry
// alone; its text is the name of the element that did not read.
NV_EXCEPTION_CLASS(EEntreeListeServeursADistance, Exception);

// A missing element and an empty one give the same empty text, so an entry without NOM or
// DESCRIPTION is still read.
String TexteFilsListe(TDomNoeud ANoeud, StringView ANom) {
  TDomNoeud fils = ANoeud.SelectionnerNoeud(String(ANom));
  return fils ? fils.Texte() : String();
}

// A decimal integer; an empty text is 0, anything else raises.
int32_t EntierFils(TDomNoeud ANoeud, StringView ANom) {
  const String texte = TexteFilsListe(ANoeud, ANom);
  // A missing PORTTCP thus becomes port 0 and a missing family means no remembered address,
  // instead of the entry being dropped.
  if (texte.empty()) return 0;
  int32_t valeur = 0;
  if (!EssayerTexteEnInt32(texte, valeur)) throw EEntreeListeServeursADistance(String(ANom));
  return valeur;
}

// Returns a complete entry or raises, so a failure halfway puts nothing half-filled in the list.
TypeServeurAdministreADistance LireEntree(TDomNoeud ANoeud) {
  TypeServeurAdministreADistance serveur;
  serveur.Identifiant = TNVFactoryGUID::CreateGUID();
  serveur.AdresseServeur = TexteFilsListe(ANoeud, u"NOMDOMAINE");
  const int32_t port = EntierFils(ANoeud, u"PORTTCP");
  // 70000 is no port: it is refused, not cut down to 4464.
  if (port < 0 || port > 65535) throw EEntreeListeServeursADistance(u"PORTTCP");
  serveur.PortServeur = static_cast<uint16_t>(port);
  serveur.Nom = TexteFilsListe(ANoeud, u"NOM");
  serveur.Description = TexteFilsListe(ANoeud, u"DESCRIPTION");
  const int32_t famille = EntierFils(ANoeud, u"FAMILLEADRESSERETENUE");
  // The stored number is translated, not used as it is: 23 becomes AF_INET6, which is 10 on Linux.
  // With family 0 the address text is not read and AdresseIPRetenue stays all zero.
  if (famille == kFamilleStockeeIpv4 || famille == kFamilleStockeeIpv6) {
    const String texte = TexteFilsListe(ANoeud, u"ADRESSERETENUE");
    if (!EssayerAdresseSocketDepuisTexte(famille == kFamilleStockeeIpv4 ? AF_INET : AF_INET6, texte,
                                         serveur.AdresseIPRetenue))
      throw EEntreeListeServeursADistance(u"ADRESSERETENUE");
  } else if (famille != 0) {
    throw EEntreeListeServeursADistance(u"FAMILLEADRESSERETENUE");
  }
  return serveur;
}

// The fan-out is built for the same subscriber interface that the methods below name in their
// Diffuseur calls; the two must change together.
RefPtr<TObjInvocateurMultipleInterface> CreerAbonnesListe() {
  RecenserInterfaceDistante<IAbonneListeServeursAdministresADistance>();
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneListeServeursAdministresADistance>::TypeInterface());
  return TInvocateurMultiple::CreerPourService(RefPtr<IInfoServiceInvocable>(info.get()), geiPoursuivre);
}

}  // namespace

std::vector<TypeServeurAdministreADistance> LireListeServeursADistance(TDomNoeud AElement, bool& AActif,
                                                                       int32_t& AEcartes) {
  std::vector<TypeServeurAdministreADistance> serveurs;
  AEcartes = 0;
  // Only the text "true" activates the list; a missing element or "1" leaves it inactive.
  AActif = TexteFilsListe(AElement, u"ACTIVE") == u"true";
  for (TDomNoeud noeud : SelectionnerNoeuds(AElement, Format(u"%s/%s", {String(u"SERVEURS"), String(u"SERVEUR")}))) {
    // The try block surrounds one entry, not the loop: with ports 80, 70000 and 443, the second
    // entry raises, AEcartes becomes 1 and the list holds the first and the third.
    try {
      serveurs.push_back(LireEntree(noeud));
    } catch (const Exception&) {
      ++AEcartes;
    }
  }
  return serveurs;
}

void EcrireListeServeursADistance(TDomNoeud AElement, bool AActif,
                                  const std::vector<TypeServeurAdministreADistance>& AServeurs) {
  TXMLUtils::AjouterNoeudBool(AElement, u"ACTIVE", AActif);
  TDomNoeud liste = TXMLUtils::AjouterNoeudFils(AElement, u"SERVEURS");
  for (const TypeServeurAdministreADistance& serveur : AServeurs) {
    TDomNoeud noeud = TXMLUtils::AjouterNoeudFils(liste, u"SERVEUR");
    TXMLUtils::AjouterNoeudTexte(noeud, u"NOMDOMAINE", serveur.AdresseServeur);
    TXMLUtils::AjouterNoeudCard(noeud, u"PORTTCP", serveur.PortServeur);
    TXMLUtils::AjouterNoeudTexte(noeud, u"NOM", serveur.Nom);
    TXMLUtils::AjouterNoeudTexte(noeud, u"DESCRIPTION", serveur.Description);
    // An all-zero address has family 0, which matches neither constant, so 0 and an empty text are
    // stored and the reader skips the address. An AF_INET6 address is stored as 23, whatever value
    // the system gives that constant.
    const int famille = serveur.AdresseIPRetenue.ss_family;
    const int32_t stockee = famille == AF_INET ? kFamilleStockeeIpv4 : famille == AF_INET6 ? kFamilleStockeeIpv6 : 0;
    TXMLUtils::AjouterNoeudInt(noeud, u"FAMILLEADRESSERETENUE", stockee);
    TXMLUtils::AjouterNoeudTexte(noeud, u"ADRESSERETENUE",
                                 stockee ? AdresseSocketEnTexte(serveur.AdresseIPRetenue) : String());
  }
}

TListeServeursAdministresADistance::TListeServeursAdministresADistance(
    RefPtr<IPersistanceParametresApplicatif> APersistance, RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
    std::vector<uint16_t> APortsInterdits)
    : TAvecInterfaces(true),
      FPersistance(std::move(APersistance)),
      FGestionTraitementDiffere(std::move(AGestionTraitementDiffere)),
      FPortsInterdits(std::move(APortsInterdits)),
      FAbonnes(CreerAbonnesListe()) {
  // Runs last because it needs FPersistance and may write the file back. No subscriber can have
  // joined yet, so loading announces nothing.
  LireListe();
}

void TListeServeursAdministresADistance::LireListe() {
  TDomNoeud element;
  bool modele = false;
  int32_t version = 0;
  // Without a stored element the list stays empty and inactive, and nothing is written.
  if (!FPersistance->AtteindreNoeud(kNoeudListeServeursAdminADistance, element, modele, version) || !element) return;
  int32_t ecartes = 0;
  FServeurs = LireListeServeursADistance(element, FActif, ecartes);
  // Without this rewrite the refused entries would be read and counted again at each start.
  if (ecartes > 0) EcrireListe();
}

// Fills the element in the settings document first, then writes the file. On false the document
// already holds the new content, which is why EnregistrerOuAnnuler has to fill the element a
// second time.
bool TListeServeursAdministresADistance::EcrireListe() {
  TDomNoeud element = FPersistance->AjouterNoeud(kNoeudListeServeursAdminADistance, 1, true);
  EcrireListeServeursADistance(element, FActif, FServeurs);
  return FPersistance->EcrireFichier();
}

// Called once FServeurs or FActif already holds the new value, with both values from before the
// change.
void TListeServeursAdministresADistance::EnregistrerOuAnnuler(std::vector<TypeServeurAdministreADistance> AAvant,
                                                              bool AActifAvant) {
  if (EcrireListe()) return;
  // A change the file does not hold would be lost at the next start while the
  // screen showed it done: it is undone and refused instead.
  FServeurs = std::move(AAvant);
  FActif = AActifAvant;
  // The settings document still carries the refused change. It is filled again from the restored
  // list so that a later save of the same settings does not write that change after all.
  TDomNoeud element = FPersistance->AjouterNoeud(kNoeudListeServeursAdminADistance, 1, true);
  EcrireListeServeursADistance(element, FActif, FServeurs);
  throw Exception(SListeServeursADistanceNonEnregistree);
}

// The index holds only until the next addition or removal, so callers look it up each time and do
// not keep it.
int32_t TListeServeursAdministresADistance::Indice(StringView AIdentifiant) const {
  for (size_t i = 0; i < FServeurs.size(); ++i)
    if (FServeurs[i].Identifiant == AIdentifiant) return static_cast<int32_t>(i);
  return -1;
}

// An unknown identifier raises here, whereas ModifierServeur and SupprimerServeur return without
// effect.
TypeServeurAdministreADistance TListeServeursAdministresADistance::GetServeur(StringView AIdentifiant) {
  const int32_t i = Indice(AIdentifiant);
  if (i < 0) throw Exception(SServeurAdministreADistanceIntrouvable);
  return FServeurs[static_cast<size_t>(i)];
}

String TListeServeursAdministresADistance::AjouterServeur(const TypeServeurAdministreADistance& AServeur) {
  TypeServeurAdministreADistance serveur = AServeur;
  // Replaces whatever identifier the caller's entry carries, so adding a copy of an existing entry
  // gives a second entry with its own identity.
  serveur.Identifiant = TNVFactoryGUID::CreateGUID();
  // Copied before the change, since this is what a failed save puts back.
  std::vector<TypeServeurAdministreADistance> avant = FServeurs;
  FServeurs.push_back(serveur);
  EnregistrerOuAnnuler(std::move(avant), FActif);
  FAbonnes->Diffuseur<IAbonneListeServeursAdministresADistance>()->SurAjoutServeurAdministreADistance(
      serveur.Identifiant);
  return serveur.Identifiant;
}

void TListeServeursAdministresADistance::ModifierServeur(StringView AIdentifiant,
                                                         const TypeServeurAdministreADistance& AServeur) {
  const int32_t i = Indice(AIdentifiant);
  if (i < 0) return;
  TypeServeurAdministreADistance& serveur = FServeurs[static_cast<size_t>(i)];
  if (serveur.AdresseServeur != AServeur.AdresseServeur || serveur.PortServeur != AServeur.PortServeur) {
    // The server's tile is rebuilt with a new connection.
    RefPtr<IListeServeursAdministresADistance> liste(this);
    // A treatment may run after this call has returned, when the text behind AIdentifiant may be
    // gone, so it gets its own copy. The counted reference `liste` keeps the list alive until
    // then.
    const String identifiant(AIdentifiant);
    if (FGestionTraitementDiffere) {
      FGestionTraitementDiffere->Ajouter(New<TTraitementDiffereSuppressionServeur>(liste, identifiant), true);
      FGestionTraitementDiffere->Ajouter(New<TTraitementDiffereAjoutServeur>(liste, AServeur), true);
    } else {
      SupprimerServeur(identifiant);
      AjouterServeur(AServeur);
    }
    return;
  }
  // `serveur` refers into FServeurs, so the copy must come before the assignments. A rollback
  // replaces the vector and ends that reference, but EnregistrerOuAnnuler then raises and it is
  // not used again.
  std::vector<TypeServeurAdministreADistance> avant = FServeurs;
  serveur.Nom = AServeur.Nom;
  serveur.AdresseServeur = AServeur.AdresseServeur;
  serveur.PortServeur = AServeur.PortServeur;
  serveur.Description = AServeur.Description;
  EnregistrerOuAnnuler(std::move(avant), FActif);
  FAbonnes->Diffuseur<IAbonneListeServeursAdministresADistance>()->SurModificationServeurAdministreADistance(
      String(AIdentifiant));
}

void TListeServeursAdministresADistance::SupprimerServeur(StringView AIdentifiant) {
  const int32_t i = Indice(AIdentifiant);
  // Nothing is removed, written or told for an unknown identifier.
  if (i < 0) return;
  std::vector<TypeServeurAdministreADistance> avant = FServeurs;
  // Later entries move down by one: removing index 1 of three puts the entry of index 2 at index
  // 1.
  FServeurs.erase(FServeurs.begin() + i);
  EnregistrerOuAnnuler(std::move(avant), FActif);
  FAbonnes->Diffuseur<IAbonneListeServeursAdministresADistance>()->SurSuppressionServeurAdministreADistance(
      String(AIdentifiant));
}

void TListeServeursAdministresADistance::SetActif(bool AActif) {
  if (AActif == FActif) return;
  FActif = AActif;
  // Past the equality test the previous state can only be !AActif. The servers did not change, so
  // a copy of the current list serves as the one to restore.
  EnregistrerOuAnnuler(FServeurs, !AActif);
}
