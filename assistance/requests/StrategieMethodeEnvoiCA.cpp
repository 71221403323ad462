/*
 * Holds the process-wide calculator behind a mutex and resolves a strategy into one that no longer
 * refers to it.
 */
#include "assistance/requests/StrategieMethodeEnvoiCA.h"

#include <mutex>

namespace {

std::mutex& Verrou() {
  static std::mutex verrou;
  return verrou;
}

RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>& Calculateur() {
  static RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> calculateur;
  return calculateur;
}

}  // namespace

void RecenserCalculateurStrategie(ICalculateurStrategieApplicativeMethodeEnvoiCA* ACalculateur) {
  // Declared outside the locked block so that the old calculator is released after unlocking; a
  // destructor that came back to these functions would otherwise block on the mutex.
  RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> ancien;
  {
    std::lock_guard<std::mutex> garde(Verrou());
    ancien = Calculateur();
    Calculateur() = ACalculateur;
  }
}

RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> CalculateurStrategieRecense() {
  std::lock_guard<std::mutex> garde(Verrou());
  return Calculateur();
}

TypeStrategieMethodeEnvoiCA StrategieEffective(TypeStrategieMethodeEnvoiCA AStrategie) {
  if (AStrategie != SME_Applicative) return AStrategie;
  // This counted copy keeps the calculator alive during GetStrategie, even if another thread
  // replaces it.
  const RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> calculateur = CalculateurStrategieRecense();
  if (!calculateur) return SME_ForcerEnvoiHttp;
  const TypeStrategieMethodeEnvoiCA strategie = calculateur->GetStrategie();
  // A calculator that answers "ask the calculator" would never settle.
  return strategie == SME_Applicative ? SME_ForcerEnvoiHttp : strategie;
}
