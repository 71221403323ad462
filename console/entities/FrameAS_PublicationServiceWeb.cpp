/*
 * Builds the publication settings tab of a web service from two sources: the user base held by the
 * loader object, which gives the secondary server's number, and the publication object, which
 * gives the state, the size limit and the 401 option. A refresh from the entity goes through a
 * small companion to Actualiser, which passes number, state and locality to the base class's
 * Afficher. User changes go the other way, from the controls to the publication object. With no
 * publication object, the handlers send nothing.
 */
#include "console/entities/FrameAS_PublicationServiceWeb.h"

#include "administration/entities/GestionServeurAdministreSignale.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "application/objects/MessageSimple.h"
#include "console/servers/AccesParametresPublicationBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "platform/core/Format.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userscreens/loading/GestionASBaseUTI.h"

// After trimming, one optional sign and 1 to 18 digits must remain: " +42 " gives 42, while "",
// "-" and "4 2" give none.
std::optional<int64_t> LireEntierDecimal(StringView ATexte) {
  size_t debut = 0, fin = ATexte.size();
  while (debut < fin && (ATexte[debut] == u' ' || ATexte[debut] == u'\t')) ++debut;
  while (fin > debut && (ATexte[fin - 1] == u' ' || ATexte[fin - 1] == u'\t')) --fin;
  bool negatif = false;
  if (debut < fin && (ATexte[debut] == u'-' || ATexte[debut] == u'+')) negatif = ATexte[debut++] == u'-';
  // Eighteen digits stay below 10^18, which fits an int64_t, so the loop needs no overflow test.
  // Leading zeros count towards the 18.
  if (debut == fin || fin - debut > 18) return std::nullopt;
  int64_t valeur = 0;
  for (size_t i = debut; i < fin; ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return std::nullopt;
    valeur = valeur * 10 + (ATexte[i] - u'0');
  }
  return negatif ? -valeur : valeur;
}

// The entity's periodic refresh reaches the frame through this companion.
class TFrameTS_ParametresPublicationServiceWeb::TActualisation
    : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisation(TFrameTS_ParametresPublicationServiceWeb* AFrame) : TAvecInterfaces(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame) FFrame->Actualiser();
  }
  // Not owned; null once the frame is destroyed, which turns a late refresh into a no-op.
  TFrameTS_ParametresPublicationServiceWeb* FFrame;
};

namespace {

TGestionASBaseUTI* ChargeurDe(TGestionServeurAdministreSignaleTS* AEntite) {
  return AEntite ? AEntite->GetObjet<TGestionASBaseUTI>() : nullptr;
}

RefPtr<IAccesParametresPublication> AccesDe(TGestionASBaseUTI* AChargeur) {
  return RefPtr<IAccesParametresPublication>(
      New<TAccesParametresPublicationBU>(AChargeur ? AChargeur->GestionBase() : nullptr).get());
}

}  // namespace

TFrameTS_ParametresPublicationServiceWeb::TFrameTS_ParametresPublicationServiceWeb(
    TComponent* AOwner, TGestionServeurAdministreSignaleTS* AEntite)
    : TFrameParametresPublicationServeurSecondaire(AOwner, AccesDe(ChargeurDe(AEntite)).get()),
      FEntite(AEntite),
      FPublication(AEntite ? AEntite->GetObjet<TGestionASPublicationServiceWeb>() : nullptr),
      FChargeurBase(ChargeurDe(AEntite)) {
  SetAlign(forms::alClient);
  FActualisation = New<TActualisation>(this);
  if (FEntite) FEntite->AbonnerActualisable(RefPtr<IActualisable>(FActualisation.get()), false);
  Actualiser();
}

TFrameTS_ParametresPublicationServiceWeb::~TFrameTS_ParametresPublicationServiceWeb() {
  // Cut before unsubscribing: a companion still referenced elsewhere can then be called without
  // reaching the frame being destroyed.
  FActualisation->FFrame = nullptr;
  if (FEntite) FEntite->DesabonnerActualisable(FActualisation.get(), false);
}

void TFrameTS_ParametresPublicationServiceWeb::Actualiser() {
  TBaseXiUTI* base = FChargeurBase && FChargeurBase->GestionBase() ? FChargeurBase->GestionBase()->GetBase() : nullptr;
  const bool local = FEntite && FEntite->EstLocal();
  if (!FPublication || !base) {
    Afficher(0, ES_Arrete, local);
    return;
  }
  uint32_t numero = 0;
  // A lookup that throws leaves numero at 0, and the tab is still displayed, with the state taken
  // from the publication.
  try {
    numero = base->ServeursSecondaires()->NumeroDeGUID(FEntite->IdentifiantServeur());
  } catch (const Exception&) {
  }
  Afficher(numero, FPublication->InfosEtat().Publie ? ES_EnService : ES_Lance, local);
}

void TFrameTS_ParametresPublicationServiceWeb::ChargerOptionsTraitement() {
  if (!FPublication) return;
  const TypeParametresServiceWeb& p = FPublication->ParametresServiceWeb();
  EditTailleLimite->SetCaption(IntToStr(static_cast<int64_t>(p.TailleLimite)));
  // Set silently, so that loading is not taken for a click whose handler would send the value back
  // to the service.
  cbAppliquerTailleLimite->SetCheckedSilently(p.AppliquerTailleLimite);
  EditTailleLimite->SetEnabled(p.AppliquerTailleLimite);
  cbDiffererErreur401->SetCheckedSilently(p.DiffererErreur401);
}

String TFrameTS_ParametresPublicationServiceWeb::GetSuffixeUrlNavigateur() {
  return LoadResString(FrameAS_PublicationServiceWeb_RS_PageAccueilServiceWeb);
}

// " 2048 " sends 2048, while "0", "10000000" and "12a" bring up the message. Both paths then
// rewrite the field from the publication object, so refused text does not stay. The upper bound
// also keeps the cast to int32_t lossless.
void TFrameTS_ParametresPublicationServiceWeb::SurModificationTailleLimite() {
  const std::optional<int64_t> taille = LireEntierDecimal(EditTailleLimite->Caption());
  if (taille && *taille >= kTailleLimiteMin && *taille <= kTailleLimiteMax) {
    if (FPublication) FPublication->SetTailleLimite(static_cast<int32_t>(*taille));
  } else {
    AfficherInformation(LoadResString(FrameAS_PublicationServiceWeb_RS_TailleLimiteInvalide));
  }
  if (FPublication)
    EditTailleLimite->SetCaption(IntToStr(static_cast<int64_t>(FPublication->ParametresServiceWeb().TailleLimite)));
}

void TFrameTS_ParametresPublicationServiceWeb::SurClicAppliquerTailleLimite() {
  const bool appliquer = cbAppliquerTailleLimite->Checked();
  if (FPublication) FPublication->SetAppliquerTailleLimite(appliquer);
  EditTailleLimite->SetEnabled(appliquer);
}

void TFrameTS_ParametresPublicationServiceWeb::SurClicDiffererErreur401() {
  if (FPublication) FPublication->SetDiffererErreur401(cbDiffererErreur401->Checked());
}

// An entity of another type makes the cast null; the frame is still created, without an entity,
// and displays number 0 as stopped.
TNVSkinFrame* TInstanciateurFrameASPublicationServiceWeb::CreerFrame(forms::TComponent* AOwner) {
  return TNVSkinFrame::Creer<TFrameTS_ParametresPublicationServiceWeb>(AOwner,
                                                      dynamic_cast<TGestionServeurAdministreSignaleTS*>(Entite()));
}
