// Parameter types of the remote test service IServiceProxyEssai.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/formatters/Formateur.h"
#include "serialisation/objects/ObjetSerialisable.h"

struct TypeFicheEssai {
  NV_FIELDS(TypeFicheEssai, (Nom, String), (Age, int32_t))
};

// An object passed by value: it travels with its class, its state comes back.
class TObjetProxyEssai : public TObjetSerialisable {
  NV_OBJET_SERIALISABLE(TObjetProxyEssai, TObjetSerialisable);

 public:
  explicit TObjetProxyEssai(bool AAvecLiberation = true) : TObjetSerialisable(AAvecLiberation) {}
  String Texte;
  int32_t Compteur = 0;

  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override {
    f->EcrireString(Texte);
    f->EcrireInteger(Compteur);
  }
  void Deserialiser(IFormatter* f, TypeClasseFormatSerialisation) override {
    f->LireString(Texte);
    Compteur = f->LireInteger();
  }
};
