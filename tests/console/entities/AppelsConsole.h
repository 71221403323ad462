// The remote calls the console's own code makes on a server, as
// tools/appels_console.py lists them at build time from the interfaces'
// declarations and the product's sources (AppelsConsole.cpp, generated):
// each with a function that makes the call through a context, which gives
// the proxy and a plausible value for each argument, and reads what comes
// back.
#pragma once

#include <typeinfo>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

class TContexteAppelConsole {
 public:
  virtual ~TContexteAppelConsole() = default;
  template <class I>
  RefPtr<I> Service() {
    RefPtr<IInterface> s = ServiceDistant(I::IID);
    return RefPtr<I>(static_cast<I*>(s.get()));
  }
  // The proxy of that service; raises as the console's own lookup does.
  virtual RefPtr<IInterface> ServiceDistant(const GUID& AGuid) = 0;
  // A plausible value of that argument, written at `AValeur`, of that type
  // (left as made, T{}, for a type the context does not know).
  virtual void Remplir(const char16_t* AParametre, const std::type_info& AType, void* AValeur) = 0;
  // Once the arguments are made, just before the call: a context may stop
  // there by raising (its arguments' objects made, the call not).
  virtual void Appel() {}
  // What came back: an out or var argument, or the result ("Result").
  virtual void Lu(const char16_t* AParametre, const std::type_info& AType, const void* AValeur) = 0;
};

struct TypeAppelConsole {
  const char16_t* Interface;
  const char16_t* Methode;
  // The interface's identifier, as text.
  const char16_t* Guid;
  // A method that changes what the server keeps (by its verb).
  bool Changement;
  const char16_t* Declaration;
  // The product's files that make the call.
  const char16_t* Appelants;
  void (*Appeler)(TContexteAppelConsole& AContexte);
};

const std::vector<TypeAppelConsole>& AppelsConsole();
