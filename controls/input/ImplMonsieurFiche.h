// The information-sheet service: shows the help sheets kept in the program's
// resources (type "HTML", a JSON text: "html", "titre", "width", "height")
// and gives their titles to the help buttons. The applications register it
// as an extension; TryGetMonsieurFiche (controls/forms/I_MonsieurFiche.h) finds it.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/forms/I_MonsieurFiche.h"
#include "controls/panels/NVSkinPanel.h"
#include "foundation/objects/ObjetInterfacable.h"

class TNVCustomBoiteDeDialogue;

// The resource type of the information sheets.
inline constexpr char16_t kTypeRessourceFiche[] = u"HTML";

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
