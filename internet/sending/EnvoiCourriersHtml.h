// A batch of outgoing HTML mails, what every screen that sends mail uses: it
// creates the mails (boundary, mailer name, Message-ID), lets the caller fill
// them, and EnvoyerTout checks the e-mail parameters, runs the sending
// protection, converts the mails and hands them to the sending method.
//
// A batch sends once: a second EnvoyerTout (also one made from the nested
// wait of a running sending) raises "Erreur interne (réentrance)". Every other
// refusal is an error result: incomplete parameters, an empty batch, a batch
// the protection refused (nothing is sent then).
//
// Mails of one batch share a creation stamp P (local time,
// "yyyymmddhhnnsszzz"): the n-th mail (from 0) has the boundary
// "NouvelleSection" + P + n and the Message-ID P + n + "." + product name
// (blanks as "_") + "@" + the workstation's full name in ASCII.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/system/I_Progression.h"
#include "internet/mail/CourrierHtml.h"
#include "internet/mail/I_CallbackEMail.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/ResString.h"
#include "serialisation/objects/I_Resultat.h"

struct IInformationApplication;
class TCustomTraceur;

NV_RESOURCESTRING(SErreurInterneReentrance, u"Erreur interne (réentrance)");
NV_RESOURCESTRING(SAucunCourrierAEnvoyer, u"Il n'y a aucun courrier électronique à envoyer.");
NV_RESOURCESTRING(SEnvoiHorsNorvaneAnnule,
                  u"L'envoi de courriers électroniques à des adresses hors Norvane a été annulé.");

class TEnvoiCourriersHtml {
 public:
  // The mailer name is the product and version, else the generic name.
  TEnvoiCourriersHtml(StringView ANomGeneriqueProduit, StringView ANomProduitEtVersion, bool AInhiberCopieCourrier);
  // With the application's product name, and its name with a four-part version.
  static std::unique_ptr<TEnvoiCourriersHtml> CreateStd(IInformationApplication* AInformationApplication,
                                                        bool AInhiberCopieCourrier);
  TEnvoiCourriersHtml(const TEnvoiCourriersHtml&) = delete;
  TEnvoiCourriersHtml& operator=(const TEnvoiCourriersHtml&) = delete;
  ~TEnvoiCourriersHtml();

  // A new mail of the batch (owned by the batch) for the caller to fill.
  TCourrierHtml* AjouterCourrierHtml();
  TCourrierHtml* AjouterCourrierDeClasse(const TClasseCourrierHtml& AClasse);

  // See above. Exceptions of the sending method pass through. With
  // `APourTest` (a connection test: the dialogue with no mail), an error the
  // dialogue reports makes the result an error (`TErreur`, its text first).
  RefPtr<IResultat> EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest, TCustomTraceur* ATraceur,
                                bool APrioritaire, ICallbackEMail* ACallback);

  int32_t NombreCourriersHtml() const { return static_cast<int32_t>(FCourriers.size()); }
  TCourrierHtml* CourrierHtml(int32_t AIndice) const { return FCourriers.at(static_cast<size_t>(AIndice)).get(); }
  const String& IdentifiantEnvoi() const { return FIdentifiantEnvoi; }
  void SetIdentifiantEnvoi(StringView AValeur) { FIdentifiantEnvoi = String(AValeur); }
  IProgression* Progression() const { return FProgression.get(); }
  void SetProgression(IProgression* AProgression) { FProgression = AProgression; }

  const String& PartieVariable() const { return FPartieVariable; }
  const String& NomMailer() const { return FNomMailer; }
  const String& SuffixeMessageId() const { return FSuffixeMessageId; }

 private:
  std::vector<std::unique_ptr<TCourrierHtml>> FCourriers;
  String FPartieVariable;
  String FNomMailer;
  String FSuffixeMessageId;
  RefPtr<IMethodeEnvoiEMail> FMethodeEnvoiEMail;
  bool FInhiberCopieCourrier;
  RefPtr<IProgression> FProgression;
  String FIdentifiantEnvoi;
};
