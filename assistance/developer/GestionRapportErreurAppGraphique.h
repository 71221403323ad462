// The graphical side of the error reports: an exception that reaches the
// console's loop unhandled shows "Une erreur est survenue" with its message
// and a button that sends a report, after asking for the circumstances. The
// report itself is built by the foundation's manager; `TEnvoiRapportErreurHttp`
// posts it over the application's HTTP sessions from a secondary thread.
//
// - The report carries the time the exception was caught, not the time of
//   the click.
// - Closing the comment form without validating still sends the report, with
//   an empty comment.
// - Nothing about the report itself is ever shown: its failures are swallowed.
#pragma once

#include <memory>

#include "application/services/GestionRapportErreur.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/ResString.h"

class TObject;
class TComponent;
class TNVCustomBoiteDeDialogue;

NV_RESOURCESTRING(SUneErreurEstSurvenue, u"Une erreur est survenue");
NV_RESOURCESTRING(SEnvoiRapportErreur, u"Envoi du rapport d'erreur");
NV_RESOURCESTRING(SComplementInformations, u"Complément d'informations");
NV_RESOURCESTRING(SAideComplementRapportErreur,
                  u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur (fonctionnalité "
                  u"utilisée, commande activée ...)");

// The sender of the reports: each request runs in its own thread on sessions
// taken from the application's, and an idle service collects its end; the
// answer is not read and a failure is discarded.
class TEnvoiRapportErreurHttp : public IEnvoiRapportErreur {
 public:
  explicit TEnvoiRapportErreurHttp(RefPtr<ISessionsClientsHttp> ASessionsHttp)
      : FSessionsHttp(std::move(ASessionsHttp)) {}
  void Envoyer(const TypeRequeteRapportErreur& ARequete) override;

 private:
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
};

class TGestionRapportErreurAppGraphique : public TGestionRapportErreur {
  NV_CLASSE(TGestionRapportErreurAppGraphique, TGestionRapportErreur);

 public:
  // The base's constructor (the object becomes the application's handler of
  // unhandled exceptions); with HTTP sessions, the reports are posted through
  // them for as long as the object lives.
  TGestionRapportErreurAppGraphique(RefPtr<IInformationApplication> AInformationApplication,
                                    RefPtr<ISessionsClientsHttp> ASessionsHttp, TClassesExceptions AClassesIgnorees,
                                    TClassesExceptions AClassesMessageSimple);
  ~TGestionRapportErreurAppGraphique() override;

  // The application's exception handler: nothing for an ignored class, the
  // message alone for a message-only class, otherwise the box that offers the
  // report (shown modally, over the main form).
  void TraiterException(TObject* ASender, const Exception& AException);
  void SurException(TObject* AEmetteur, const Exception& AException) override {
    TraiterException(AEmetteur, AException);
  }
  // Sends the report of this exception, one occurrence; never raises.
  void Signaler(const Exception& AException, TDateTime ADate, StringView ACommentaire) override;

  // The box of an exception: "Une erreur est survenue" over its message, the
  // report button and "Fermer", laid out; not shown.
  static TNVCustomBoiteDeDialogue* CreerBoite(TComponent* AOwner, const String& AMessage);

  // The box while it is shown (null otherwise), and what it remembers.
  TNVCustomBoiteDeDialogue* Boite() const { return FBoite; }
  const Exception* ExceptionAffichee() const { return FException.get(); }
  TDateTime DateException() const { return FDate; }

 private:
  void ClicRapport(TObject* ASender);

  std::unique_ptr<TEnvoiRapportErreurHttp> FEnvoi;
  IEnvoiRapportErreur* FEnvoiPrecedent = nullptr;
  TNVCustomBoiteDeDialogue* FBoite = nullptr;
  std::unique_ptr<Exception> FException;
  TDateTime FDate{};
};
