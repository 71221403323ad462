/*
 * Builds the event paths of a base's notifications and switches whole families of events off or on
 * by their root name. Inhibiting and lifting go through the same activation call, with false and
 * true, on a path holding only the root.
 */
#include "database/bases/PublishSubscribeStd.h"

#include "database/bases/ParametresBase.h"

String NomEvenementOperation(TypeOperation operation) {
  switch (operation) {
    case cNotifGenerique: return u"NotifGenerique";
    case cNotifAvantCreation: return u"AvantCreation";
    case cNotifApresCreation: return u"ApresCreation";
    case cNotifAvantModification: return u"AvantModification";
    case cNotifApresModification: return u"ApresModification";
    case cNotifAvantSuppression: return u"AvantSuppression";
    case cNotifApresSuppression: return u"ApresSuppression";
  }
  // Reached only by a value outside the enumeration, which gets an empty name.
  return {};
}

void TPublisherStd::InhiberEvenementsBase() { ActivationEvenement({kEvenementsApi}, false); }

void TPublisherStd::DesinhiberEvenementsBase() { ActivationEvenement({kEvenementsApi}, true); }

void TPublisherParametresBase::NotifierParametreBase(TParametresBase* AParametreBase, TypeOperation AOperation,
                                                     StringView ANomParametre, void* AArg) {
  TypeCheminEvenement chemin{kEvenementsParametresBase, AParametreBase->NomClasse()};
  // A generic notification stops at the class name, even when a parameter name is given. For
  // cNotifApresModification with "TailleMin", the path is PARAMBASE, the class name,
  // ApresModification, TailleMin.
  if (AOperation != cNotifGenerique) {
    chemin.push_back(NomEvenementOperation(AOperation));
    if (!ANomParametre.empty()) chemin.emplace_back(ANomParametre);
  }
  Notifier(chemin, AArg);
}

void TPublisherParametresBase::InhiberEvenementsBase() {
  TPublisherStd::InhiberEvenementsBase();
  ActivationEvenement({kEvenementsParametresBase}, false);
}

void TPublisherParametresBase::DesinhiberEvenementsBase() {
  ActivationEvenement({kEvenementsParametresBase}, true);
  TPublisherStd::DesinhiberEvenementsBase();
}
