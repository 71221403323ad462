// The class registry: component classes found by their name (form
// resources, saved layouts and code that only knows a class's name create
// instances through it). Registration happens in a library's start-up
// function, never at static initialisation.
#pragma once

#include <functional>

#include "platform/core/Classe.h"
#include "platform/loop/Component.h"

namespace forms {

NV_RESOURCESTRING(SClassNotFound, u"Classe %s introuvable");
NV_EXCEPTION_CLASS(EClassNotFound, Exception);

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Records the class under its name (ASCII case ignored); registering a name
// again replaces its factory.
void RegisterClass(const TClasse* classe, TComponentFactory factory);
template <class T>
void RegisterClass() {
  RegisterClass(ClasseDe<T>(), [](TComponent* owner) -> TComponent* { return new T(owner); });
}
void UnRegisterClass(const TClasse* classe);
// The class registered under the name, or none.
const TClasse* GetClass(StringView name);
// The same; raises EClassNotFound when there is none.
const TClasse* FindClass(StringView name);
// A new component of the registered class; raises EClassNotFound when there is none.
TComponent* CreateComponent(StringView className, TComponent* owner);

// The lookup of a component by name outside its form (a form resource that
// refers to a component of another form): the libraries above register
// their finders; the first that answers wins, in the order of registration.
using TFindGlobalComponent = TComponent* (*)(StringView name);
// Registering a finder twice keeps one.
void RegisterFindGlobalComponentProc(TFindGlobalComponent finder);
void UnRegisterFindGlobalComponentProc(TFindGlobalComponent finder);
// The component the finders give for the name, or none.
TComponent* FindGlobalComponent(StringView name);

}  // namespace forms
