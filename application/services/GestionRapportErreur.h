// The error-report manager: an exception that reaches the main loop unhandled
// comes here. By its class it is ignored, its message alone is shown, or a
// report is offered (the graphical manager decides how); `EnvoyerRapport`
// gathers the product, the machine and what the providers know of the current
// display, and hands the document to the registered sender.
//
// - While a manager lives it is the application's handler of unhandled
//   exceptions; its destruction gives the handler back.
// - Reporting never fails visibly: every failure while gathering or sending is
//   swallowed.
// - Providers are asked in subscription order.
#pragma once

#include <cstdint>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/diagnostics/RapportErreur.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

class TObject;

struct IGestionRapportErreur : IInterface {
  NV_IID("{7910B3FD-17AA-4BCD-8508-0893E635466F}", IInterface);
  virtual void SurException(TObject* AEmetteur, const Exception& AException) = 0;
  virtual void AbonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) = 0;
  virtual void DesabonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) = 0;
};

// A class reference of the exception hierarchy: tells whether an exception is
// of that class or derives from it.
struct TClasseException {
  bool (*EstDeLaClasse)(const Exception&) = nullptr;
  template <class E>
  static TClasseException De() {
    return {[](const Exception& e) { return dynamic_cast<const E*>(&e) != nullptr; }};
  }
};
using TClassesExceptions = std::vector<TClasseException>;

// The key of the current display in the providers' information.
inline constexpr const char16_t* kCleAffichageCourant = u"AffichageCourant";

class TGestionRapportErreur : public TAvecInterfaces<TObjetInterfacable, IGestionRapportErreur> {
  NV_CLASSE(TGestionRapportErreur, TObjetInterfacable);

 public:
  // What `ClasserException` answers.
  enum : int32_t { ceRapport = 0, ceMessageSeul = 1, ceIgnoree = 2 };

  // Keeps copies of the class lists and becomes the application's handler of
  // unhandled exceptions (when an application object exists).
  TGestionRapportErreur(RefPtr<IInformationApplication> AInformationApplication, TClassesExceptions AIgnorees,
                        TClassesExceptions AMessageSeul);
  ~TGestionRapportErreur() override;

  // 1 for a message-only class (or derived), else 2 for an ignored one, else 0.
  int32_t ClasserException(const Exception& AException) const;

  // IGestionRapportErreur
  void SurException(TObject* AEmetteur, const Exception& AException) override = 0;
  void AbonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) override;
  void DesabonnerFournisseur(IFournisseurInformationsRapportErreur* AFournisseur) override;

  // Prepares and sends a report of this exception.
  virtual void Signaler(const Exception& AException, TDateTime ADateErreur, StringView ACommentaire) = 0;

  // Gathers everything a report carries and sends it; never raises. With fewer
  // than 2 occurrences the first-occurrence date is not used.
  void EnvoyerRapport(StringView ANomClasse, StringView AMessage, TDateTime ADatePremiereOccurrence,
                      TDateTime ADateErreur, int32_t ANbOccurrences, StringView ACommentaire);

  // The data `EnvoyerRapport` would send, the providers asked (raises on a
  // failure while gathering).
  TypeDonneesRapportErreur PreparerRapport(StringView ANomClasse, StringView AMessage,
                                           TDateTime ADatePremiereOccurrence, TDateTime ADateErreur,
                                           int32_t ANbOccurrences, StringView ACommentaire);

 private:
  void SurExceptionApplication(TObject* AEmetteur, const Exception& AException);

  RefPtr<IInformationApplication> FInformationApplication;
  std::vector<RefPtr<IFournisseurInformationsRapportErreur>> FFournisseurs;
  TClassesExceptions FIgnorees;
  TClassesExceptions FMessageSeul;
  bool FGestionnaireInstalle = false;
};
