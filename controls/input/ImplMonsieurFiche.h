// The information-sheet service: shows the help sheets kept in the program's
// resources (type "HTML", a JSON text: "html", "titre", "width", "height")
// and gives their titles to the help buttons. The applications register it
// as an extension; TryGetMonsieurFiche finds it.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/ObjetInterfacable.h"

class TNVCustomBoiteDeDialogue;

// The resource type of the information sheets.
inline constexpr char16_t kTypeRessourceFiche[] = u"HTML";

struct IMonsieurFiche : IInterface {
  NV_IID("{DA2A1438-2E27-402D-9781-EA0A61FE00FE}", IInterface);
  // The sheet shown modally: the modal result of its chosen button; 0 for an empty identifier or a failure.
  virtual int32_t AfficherFiche(StringView AIdentifiant) = 0;
  // The sheet's "titre"; raises the resource layer's EResNotFound when there is no such sheet.
  virtual String GetTitreFiche(StringView AIdentifiant) = 0;
};

bool TryGetMonsieurFiche(RefPtr<IMonsieurFiche>& AFiche);

// The sheet viewer: a panel that, given an identifier, reads the sheet and builds the dialog that shows it
// (none when the sheet holds no HTML).
class TVisionneuseFiche : public TNVSkinPanel {
  NV_OBJET(TVisionneuseFiche, TNVSkinPanel);

 public:
  explicit TVisionneuseFiche(TComponent* AOwner);
  ~TVisionneuseFiche() override;
  void Charger(StringView AIdentifiant);
  TNVCustomBoiteDeDialogue* Dialogue() const { return FDialogue.get(); }

 private:
  std::unique_ptr<TNVCustomBoiteDeDialogue> FDialogue;
};

class TMonsieurFiche : public TAvecInterfaces<TObjetInterfacable, IMonsieurFiche> {
 public:
  TMonsieurFiche() : TAvecInterfaces(true) {}
  int32_t AfficherFiche(StringView AIdentifiant) override;
  String GetTitreFiche(StringView AIdentifiant) override;
};
