// The window disabler of the wait forms: while a long operation runs, the
// application's other visible forms take no input. Desactiver disables, in
// the screen's order, every visible form with an enabled window, except the
// forms that ask to stay active (IRequeteFenetreDesactivable, the wait forms
// themselves); Reactiver enables them again, last first, and gives the
// activation back to the form that had it. Destruction runs Reactiver.
// Main thread only.
#pragma once

#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/Messages.h"

struct IDesactivateurFenetres : IInterface {
  NV_IID("{C33A8B64-364F-40F4-AC22-31E21A0477E6}", IInterface);
  virtual void Desactiver() = 0;
  virtual void Reactiver() = 0;
};

// A form that answers true stays enabled.
struct IRequeteFenetreDesactivable : IInterface {
  NV_IID("{8C0F68B9-CDDA-4BA3-A017-61BD96EA5913}", IInterface);
  virtual bool DoitResterActive() = 0;
};

class TDesactivateurFenetres : public TAvecInterfaces<TObjetInterfacable, IDesactivateurFenetres> {
  NV_CLASSE(TDesactivateurFenetres, TObjetInterfacable);

 public:
  TDesactivateurFenetres() : TAvecInterfaces(true) {}
  ~TDesactivateurFenetres() override;

  void Desactiver() override;
  void Reactiver() override;

  const std::vector<HWND>& Fenetres() const { return FFenetres; }

 private:
  std::vector<HWND> FFenetres;
  int FIndexActive = -1;
};

RefPtr<IDesactivateurFenetres> CreerDesactivateurFenetres();
