// The developer's table viewer of a list's display table: the list opens it
// from the button of its vertical bar through the factory the viewer's
// module registers (none: the button does nothing), tells it the article of
// the first selected row, and answers its requests to select an article.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/forms/core/Form.h"
#include "platform/forms/core/Types.h"

class TNVCustomSkinListe;
class TNVSkinData;
struct IInterfaceurListe;
namespace forms {
class TCustomForm;
}

// What the viewer asks of the list.
struct IHandlerEventFicheVisuTableAff : IInterface {
  NV_IID("{99F6D751-42D3-4A75-ACF3-31D072947BAB}", IInterface);
  // Selects the row of that article alone and shows it; whether the list has such a row.
  virtual bool SelectionnerArticle(uint32_t ANumero) = 0;
};

// The viewer form.
struct IFicheVisuTableAff : IInterface {
  NV_IID("{2C544C3B-0BE1-4031-A253-276C3FF16709}", IInterface);
  virtual forms::TCustomForm* Fiche() = 0;
  virtual void AfficherArticle(uint32_t ANumero) = 0;
};

// Makes and shows a viewer with its top-left corner at a screen point.
struct IInstanciateurVisuTableAff : IInterface {
  NV_IID("{D6064EDB-CD6C-4F17-9C0A-56AEFBDE0985}", IInterface);
  virtual void Instancier(RefPtr<IFicheVisuTableAff>& AFiche, TNVCustomSkinListe* AListe, forms::TPoint APosition,
                          IInterfaceurListe* AInterfaceur, IHandlerEventFicheVisuTableAff* AHandler,
                          TNVSkinData* ASkinData, bool AOption) = 0;
};

// The factory of the viewer's module (nil: the program has no viewer).
void DefinirInstanciateurVisuTableAff(IInstanciateurVisuTableAff* AInstanciateur);
IInstanciateurVisuTableAff* InstanciateurVisuTableAff();

// The list's answer to the viewer.
class THandlerEventFicheVisuTableAff : public TAvecInterfaces<TObjetInterfacable, IHandlerEventFicheVisuTableAff> {
 public:
  explicit THandlerEventFicheVisuTableAff(TNVCustomSkinListe* AListe) : TAvecInterfaces(true), FListe(AListe) {}
  bool SelectionnerArticle(uint32_t ANumero) override;
  // The list is going: a viewer that still holds the handler gets False from then on.
  void Detacher() { FListe = nullptr; }

 private:
  TNVCustomSkinListe* FListe;
};
