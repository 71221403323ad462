// Parameter types of the remote test service IServiceChaqueGenre: an
// enumeration and its set, a record holding a string, and a value object
// reached through its own interface.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/formatters/Formateur.h"
#include "serialisation/objects/ObjetSerialisable.h"

NV_ENUM(TypeCouleurEssai, ceRouge, ceVert, ceBleu, ceNoir);
NV_SET(TypeCouleursEssai, TypeCouleurEssai);

struct TypeArticleEssai {
  NV_FIELDS(TypeArticleEssai, (Nom, String), (Quantite, int32_t), (Prix, double))
  bool operator==(const TypeArticleEssai&) const = default;
};

struct IValeurEssai : IInterface {
  NV_IID("{3C5A8E21-9D47-4B16-8F02-6A1E7C9B4D53}", IInterface);
  virtual String GetTexte() = 0;
  virtual void SetTexte(const String& texte) = 0;
};

// Travels with its class name; its state is its text and a counter.
class TValeurEssai : public TAvecInterfaces<TObjetSerialisable, IValeurEssai> {
  NV_OBJET_SERIALISABLE(TValeurEssai, TObjetSerialisable);

 public:
  explicit TValeurEssai(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  String Texte;
  int32_t Compteur = 0;

  String GetTexte() override { return Texte; }
  void SetTexte(const String& texte) override { Texte = texte; }
  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override {
    f->EcrireString(Texte);
    f->EcrireInteger(Compteur);
  }
  void Deserialiser(IFormatter* f, TypeClasseFormatSerialisation) override {
    f->LireString(Texte);
    Compteur = f->LireInteger();
  }
};
