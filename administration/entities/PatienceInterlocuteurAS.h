// The waiter of a signalled server's remote calls: the wait form of the
// calls that last (TPatienceInterlocuteur, with the user's interruption),
// kept hidden while one of the progress forms the server drives itself is on
// screen, which already tells the user what the server does.
//
// The wait form belongs to the screens: the entity asks the maker the
// console registers at start-up (EnregistrerFabriquePatienceServeurAdministre)
// and, with none, makes its calls without a waiter, as a process without
// screens does. Main thread only.
#pragma once

#include "controls/waiting/PatienceInterlocuteur.h"

class TGestionServeurAdministreSignale;

class TPatienceInterlocuteurAS : public TPatienceInterlocuteur {
  NV_CLASSE(TPatienceInterlocuteurAS, TPatienceInterlocuteur);

 public:
  // `AEntite`: not counted; the entity detaches itself when it goes.
  explicit TPatienceInterlocuteurAS(TGestionServeurAdministreSignale* AEntite);
  void Detacher() { FEntite = nullptr; }

 protected:
  // No wait form while a server-driven progression shows.
  bool PeutAfficher() override;

 private:
  TGestionServeurAdministreSignale* FEntite;
};

// The maker of a signalled server's waiter, called once at the entity's
// construction; nil withdraws it (the entities made then have no waiter).
using TFabriquePatienceServeurAdministre =
    RefPtr<TPatienceInterlocuteurAS> (*)(TGestionServeurAdministreSignale* AEntite);
void EnregistrerFabriquePatienceServeurAdministre(TFabriquePatienceServeurAdministre AFabrique);
TFabriquePatienceServeurAdministre FabriquePatienceServeurAdministre();
