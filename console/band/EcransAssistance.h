// What the console's main window and its banners open from the assistance
// screens, which sit above the console: the "Assistance" button of the
// title band, bound to the active tile's assistance provider, and the about
// box. The assistance library registers them at start-up; until then (and
// after it withdraws them) no button is made and no about box shows.
#pragma once

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IInterface;
class TEntiteAdministrable;
struct IGestionSkin;
struct IInformationApplication;
class TNVPanelTitre;
class TBoutonSansImageEcranPrincipaux;

// The band's "Assistance" button added to APanelTitre, hidden, without provider.
using TCreateurBoutonAssistance = TBoutonSansImageEcranPrincipaux* (*)(TNVPanelTitre* APanelTitre,
                                                                        IGestionSkin* AGestionSkin);
// Binds the button to a provider (an IFournisseurActionsAssistance, or nil)
// and shows it exactly when there is one.
using TAffecteurFournisseurAssistance = void (*)(TBoutonSansImageEcranPrincipaux* ABouton, IInterface* AFournisseur);
// The about box of an application, modal.
using TAfficheurAProposDe = void (*)(IInformationApplication* AInformationApplication);

// Nil for each withdraws it.
void EnregistrerEcransAssistance(TCreateurBoutonAssistance ACreateur, TAffecteurFournisseurAssistance AAffecteur,
                                 TAfficheurAProposDe AAfficheur);

// Nil when nothing is registered.
TBoutonSansImageEcranPrincipaux* CreerBoutonAssistance(TNVPanelTitre* APanelTitre, IGestionSkin* AGestionSkin);
void AffecterFournisseurAssistance(TBoutonSansImageEcranPrincipaux* ABouton, IInterface* AFournisseur);
// False when nothing is registered.
bool AfficherAProposDe(IInformationApplication* AInformationApplication);

// The assistance provider of a tile's banner (an IFournisseurActionsAssistance):
// the one of the list of remote servers, or the one of a managed server.
// `ANomLogo`: the logo of the assistance window's header.
enum TypeBandeauAssistance : uint8_t { tbaServeurAdministre, tbaListeServeursADistance };
using TCreateurFournisseurAssistance = RefPtr<IInterface> (*)(TEntiteAdministrable* AEntite, const String& ANomLogo,
                                                               TypeBandeauAssistance ABandeau);
// Nil withdraws it.
void EnregistrerCreateurFournisseurAssistance(TCreateurFournisseurAssistance ACreateur);
// None when nothing is registered.
RefPtr<IInterface> CreerFournisseurAssistance(TEntiteAdministrable* AEntite, const String& ANomLogo,
                                              TypeBandeauAssistance ABandeau);
