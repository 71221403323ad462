// The tab "PARAMETRESCONNEXION" of a web-publication service ("Paramètres de
// publication"): the publication settings of secondary servers, read in the
// user base the console copied from the service, plus what belongs to the
// web service itself and lives on it: the message-size limit, whether it is
// applied, the delayed answer to a failed authentication, and the language
// suffix of the home page opened in the browser. Those values are read and
// written through the entity's publication object, which re-reads the
// service after each change and shows a failed call's message.
#pragma once

#include <cstdint>
#include <optional>

#include "administration/entities/EntiteAdministrable.h"
#include "console/main/MoteurAffichageAS.h"
#include "console/servers/FrameParametresPublicationServeurSecondaire.h"

class TGestionServeurAdministreSignaleTS;
class TGestionASPublicationServiceWeb;
class TGestionASBaseUTI;

NV_RESOURCESTRING(FrameAS_PublicationServiceWeb_RS_PageAccueilServiceWeb, u"fr");
NV_RESOURCESTRING(FrameAS_PublicationServiceWeb_RS_TailleLimiteInvalide,
                  u"La taille spécifiée pour les messages doit être comprise entre 1 et 9999999.");

// The accepted message-size limits, in kilobytes.
inline constexpr int64_t kTailleLimiteMin = 1;
inline constexpr int64_t kTailleLimiteMax = 9999999;
// The text as a decimal integer (blanks around it allowed), or none.
std::optional<int64_t> LireEntierDecimal(StringView ATexte);

class TFrameTS_ParametresPublicationServiceWeb : public TFrameParametresPublicationServeurSecondaire {
  NV_OBJET(TFrameTS_ParametresPublicationServiceWeb, TFrameParametresPublicationServeurSecondaire);

 public:
  TFrameTS_ParametresPublicationServiceWeb(TComponent* AOwner, TGestionServeurAdministreSignaleTS* AEntite);
  ~TFrameTS_ParametresPublicationServiceWeb() override;

  // The publication of the secondary server that has the entity's
  // identifier in the loaded user base (mode 2 published, 1 otherwise);
  // nothing without a publication object or a base.
  void Actualiser();

  void ChargerOptionsTraitement() override;
  String GetSuffixeUrlNavigateur() override;
  // An integer from 1 to 9999999 is sent; anything else is refused with
  // the message. The field then shows the limit the service keeps.
  void SurModificationTailleLimite() override;
  void SurClicAppliquerTailleLimite() override;
  void SurClicDiffererErreur401() override;

  TGestionServeurAdministreSignaleTS* Entite() const { return FEntite; }
  TGestionASPublicationServiceWeb* Publication() const { return FPublication; }
  TGestionASBaseUTI* ChargeurBase() const { return FChargeurBase; }

 private:
  class TActualisation;
  TRefEntite<TGestionServeurAdministreSignaleTS> FEntite;  // not owned; nil once it goes
  TGestionASPublicationServiceWeb* FPublication;    // not owned, may be none
  TGestionASBaseUTI* FChargeurBase;                 // not owned, may be none
  RefPtr<TActualisation> FActualisation;
};

// Makes the frame above for its entity.
class TInstanciateurFrameASPublicationServiceWeb : public TInstanciateurFrameAS {
  NV_CLASSE(TInstanciateurFrameASPublicationServiceWeb, TInstanciateurFrameAS);

 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  TNVSkinFrame* CreerFrame(forms::TComponent* AOwner) override;
};
