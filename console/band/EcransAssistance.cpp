/*
 * Keeps process-wide function pointers and forwards the console's assistance calls to them, so
 * that the console needs no link to the code that supplies them. Each forwarding function tests
 * its pointer first, which makes a call before registration or after withdrawal harmless. The
 * provider's creator is registered apart from the other three, so either may be present without
 * the other.
 */
#include "console/band/EcransAssistance.h"

#include "foundation/objects/JonctionsProcessus.h"

namespace {

TCreateurBoutonAssistance GCreateur = nullptr;
TAffecteurFournisseurAssistance GAffecteur = nullptr;
TAfficheurAProposDe GAfficheur = nullptr;
TCreateurFournisseurAssistance GCreateurFournisseur = nullptr;
NV_JONCTION_PROCESSUS(GCreateur, GCreateur);
NV_JONCTION_PROCESSUS(GAffecteur, GAffecteur);
NV_JONCTION_PROCESSUS(GAfficheur, GAfficheur);
NV_JONCTION_PROCESSUS(GCreateurFournisseur, GCreateurFournisseur);

}  // namespace

void EnregistrerEcransAssistance(TCreateurBoutonAssistance ACreateur, TAffecteurFournisseurAssistance AAffecteur,
                                 TAfficheurAProposDe AAfficheur) {
  GCreateur = ACreateur;
  GAffecteur = AAffecteur;
  GAfficheur = AAfficheur;
}

TBoutonSansImageEcranPrincipaux* CreerBoutonAssistance(TNVPanelTitre* APanelTitre, IGestionSkin* AGestionSkin) {
  return GCreateur ? GCreateur(APanelTitre, AGestionSkin) : nullptr;
}

void AffecterFournisseurAssistance(TBoutonSansImageEcranPrincipaux* ABouton, IInterface* AFournisseur) {
  // The button is null when no creator was registered, so that result can be passed straight here.
  // A null provider is still forwarded, to unbind the button.
  if (GAffecteur && ABouton) GAffecteur(ABouton, AFournisseur);
}

bool AfficherAProposDe(IInformationApplication* AInformationApplication) {
  if (!GAfficheur) return false;
  GAfficheur(AInformationApplication);
  return true;
}

void EnregistrerCreateurFournisseurAssistance(TCreateurFournisseurAssistance ACreateur) {
  GCreateurFournisseur = ACreateur;
}

RefPtr<IInterface> CreerFournisseurAssistance(TEntiteAdministrable* AEntite, const String& ANomLogo,
                                              TypeBandeauAssistance ABandeau) {
  return GCreateurFournisseur ? GCreateurFournisseur(AEntite, ANomLogo, ABandeau) : RefPtr<IInterface>();
}
