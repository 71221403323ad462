// What the support request form works with besides the request: the carrier
// of a temporary-access request, the chooser of other users, the token
// manager; and the hook through which a request shows the form (the form
// registers itself; without one a request cannot be completed and is not
// sent).
#pragma once

#include <cstdint>
#include <functional>

#include "assistance/requests/I_PieceJointeCourrierAssistance.h"

class TNVCheckBox;
class TNVFlowPanel;
class TNVPopupMenu;
class TCourrierAssistanceUtile;
// The manager of the temporary support accesses (its window comes with it).
struct IGestionnaireListeTokenZIR;

struct IPieceJointeInfosAccesBaseClient : IPieceJointeCourrierAssistance {
  NV_IID("{D5989AFA-46E3-423B-B792-E21B27A1CCE7}", IPieceJointeCourrierAssistance);
  virtual void SetNomDemandeur(StringView ANom) = 0;
  virtual void SetDescription(StringView ADescription) = 0;
  virtual void SetNbJours(int32_t ANbJours) = 0;
  virtual void AccesEnTantQueMoiMeme() = 0;
  virtual void SansAccesEnTantQueMoiMeme() = 0;
  virtual void AccesAutresPersonnes() = 0;
  virtual void SansAccesAutresPersonnes() = 0;
  // At least one other person was chosen.
  virtual bool AutresPersonnesDemandees() = 0;
};

struct ISelecteurUtilisateur : IInterface {
  NV_IID("{6171B336-F39C-4C90-B710-065340C13DD4}", IInterface);
  virtual void PreparerChoix(TNVPopupMenu* AMenu, TNVFlowPanel* AListe, TNVCheckBox* AAccesEnTantQueMoiMeme) = 0;
};

// Shows the request form modally over the request; true when the user sent
// it (closed with OK), with the number of days chosen for a base copy.
using TAfficheurFicheCourrierAssistance = std::function<bool(
    TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe AOptionBaseJointe,
    IGestionnaireListeTokenZIR* AGestionnaireListeToken, int32_t& ANbJours)>;

// Replaces the registered form (an empty function withdraws it).
void EnregistrerFicheCourrierAssistance(TAfficheurFicheCourrierAssistance AAfficheur);
TAfficheurFicheCourrierAssistance FicheCourrierAssistanceEnregistree();
