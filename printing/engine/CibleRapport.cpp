/*
 * Provides the common part of a report's output targets and the table that owns one target per
 * type. The report drives the page generation; for each page recorded, the target asks the current
 * printable for its name and recipients and passes them to its document list. Options are created
 * lazily and reached through Options(), including when margins are applied.
 */
#include "printing/engine/CibleRapport.h"

#include "printing/engine/Imprimable.h"
#include "printing/engine/Rapport.h"

TCibleRapport::TCibleRapport(TRapport* ARapport)
    : TObjetInterfacable(false), FRapport(ARapport), FDocuments(std::make_unique<TListeDocuments>()) {}

TCibleRapport::~TCibleRapport() = default;

TOptionsCible& TCibleRapport::Options() {
  // Made on first use: the subclass's CreerOptions is not reachable from the constructor.
  if (!FOptions) FOptions.reset(CreerOptions());
  return *FOptions;
}

void TCibleRapport::InitialiserTaillePage(forms::TSize& ATaille) { (void)ATaille; }

// Without a current printable the page is still recorded, with an empty name, no address frame and
// no recipients.
void TCibleRapport::EnregistrerPage(int32_t ANumeroPage) {
  TImprimable* p = FRapport->ImprimableCourant();
  String nom;
  std::vector<TypeDestinataireImpressionCourrier> destinataires;
  bool cadre = false;
  if (p) {
    p->GetNomDocument(ANumeroPage, nom);
    cadre = p->AvecCadreAdresse();
    if (TSourceImprimable* s = p->Source()) {
      // A source offering both interfaces is asked for its list only; the single recipient is the
      // fallback.
      if (RefPtr<ISourceListeDestinataires> liste = QueryRef<ISourceListeDestinataires>(s)) {
        liste->GetDestinataires(destinataires);
      } else if (RefPtr<ISourceDestinataire> un = QueryRef<ISourceDestinataire>(s)) {
        destinataires.emplace_back();
        un->GetDestinataire(destinataires.back());
      }
    }
  }
  FDocuments->AjouterPage(nom, ANumeroPage, FRapport->Options().FOrientation, cadre, destinataires);
}

void TCibleRapport::LireOptions(TProprietes* AProprietes) { Options().LireProps(AProprietes); }

void TCibleRapport::EcrireOptions(TProprietes* AProprietes) { Options().EcrireProps(AProprietes); }

TConvertisseurUnitesImp* TCibleRapport::CreerConvertisseur() { return new TConvertisseurUnitesImp(ghcEcran); }

void TCibleRapport::GenererApercu() { FRapport->GenererPages(); }

void TCibleRapport::LibererApercu() { FRapport->LibererPages(); }

void TCibleRapport::SetAvecMargesMaileva(bool AValue) {
  FAvecMargesMaileva = AValue;
  // Clearing the setting doesn't bring earlier margins back, since they are overwritten and not
  // saved.
  if (AvecMargesMaileva()) AppliquerMargesMaileva();
}

void TCibleRapport::AppliquerMargesMaileva() {
  TMarges& m = Options().FMargesNonImprimable;
  // The unit is set first because the margin that follows is in centimetres.
  m.SetUnite(impCentimetre);
  const double marge = FRapport->GetMargeMailevaEnCm();
  m.SetHaut(marge);
  m.SetBas(marge);
  m.SetGauche(marge);
  m.SetDroite(marge);
}

void TListeCibleRapport::Vider() {
  for (TCibleRapport*& c : FListe) {
    if (c) c->Free();
    // Cleared after freeing, so a second call does nothing and the slot can be filled again.
    c = nullptr;
  }
}

TCibleRapport* TListeCibleRapport::GetCibleRapport(TypeCibleRapport ATypeCible) const {
  if (ATypeCible == impCibleAucune) return nullptr;
  return FListe[ATypeCible];
}

void TListeCibleRapport::AjouterCible(TCibleRapport* ACible, TypeCibleRapport ATypeCible) {
  TCibleRapport*& place = FListe[ATypeCible];
  // The table owns its targets, so a replaced one is freed. Adding the same target again must not
  // free it, or the slot would keep a dangling pointer.
  if (place && place != ACible) place->Free();
  place = ACible;
}
