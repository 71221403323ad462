// The operations journal the user is looking at, offered checked as an
// attachment of a support request.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "application/objects/I_SourceJournalEvenements.h"
#include "assistance/requests/I_PieceJointeCourrierAssistance.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/system/I_Attente.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(PieceJointeJournalEvenement_RS_LeJournalDEvenements, u"le journal d'évènements");
NV_RESOURCESTRING(PieceJointeJournalEvenement_RS_FichierJournalEvenements, u"JournalEvenements");

class TPieceJointeJournalEvenement : public TAvecInterfaces<TObjetInterfacable, IPieceJointeCourrierAssistance> {
  NV_CLASSE(TPieceJointeJournalEvenement, TObjetInterfacable);

 public:
  explicit TPieceJointeJournalEvenement(RefPtr<ISourceJournalEvenements> ASource)
      : TAvecInterfaces(true), FSource(std::move(ASource)) {}

  bool GetAJoindre() override { return FAJoindre; }
  void SetAJoindre(bool AValeur) override { FAJoindre = AValeur; }
  bool EstDisponible() override { return true; }
  bool EstFichier() override { return true; }
  String GetLibelle() override { return LoadResString(PieceJointeJournalEvenement_RS_LeJournalDEvenements); }
  String GetNomFichier() override {
    return LoadResString(PieceJointeJournalEvenement_RS_FichierJournalEvenements) + u".xml";
  }
  // The journal's first page, every category; false when the source gives
  // none (a server no longer connected) or fails.
  bool Ecrire(TStream& AFlux) override;

 private:
  RefPtr<ISourceJournalEvenements> FSource;
  bool FAJoindre = true;
};

// The journal viewer's support button: a request with the journal as its only
// attachment, no base joined.
void EnvoyerJournalAssistance(ISourceJournalEvenements* ASource, IInformationApplication* AInformation,
                              ISessionsClientsHttp* ASessions, IAttente* AAttente);
