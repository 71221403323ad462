// The column utilities: what a screen answers, per column name, about the
// columns it declares. Only the answers the client-graphic columns ask for
// are declared; what each screen answers is its own business.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

namespace forms {
class TPicture;
}

struct IUtilitaireAffichageColonneMinimal : IInterface {
  NV_IID("{0E4C6B1D-92A7-4F35-8C1E-5B7D3A9F2E61}", IInterface);
  virtual String TitreLong(const String& ANom) = 0;
  virtual String TitreCourt(const String& ANom) = 0;
  virtual forms::TPicture* ImageTitre(const String& ANom) = 0;
  // The width in pixels at 96 pixels per inch.
  virtual int32_t LargeurDPI96(const String& ANom) = 0;
  // The sample text of the initial width.
  virtual String ChaineLargeurInitiale(const String& ANom) = 0;
  virtual String HintTitre(const String& ANom) = 0;
  virtual bool ToujoursVisible(const String& ANom) = 0;
  virtual bool Editable(const String& ANom) = 0;
};

struct IUtilitaireAffichageColonneBaseStr : IUtilitaireAffichageColonneMinimal {
  NV_IID("{7A1F3C92-4D6E-4B08-A5C3-1E9B8D2F6074}", IUtilitaireAffichageColonneMinimal);
};

struct IUtilitaireAffichageColonneStr : IUtilitaireAffichageColonneBaseStr {
  NV_IID("{C35E8A07-61B9-4F2D-9E4A-8D0B7C1F5A39}", IUtilitaireAffichageColonneBaseStr);
};
