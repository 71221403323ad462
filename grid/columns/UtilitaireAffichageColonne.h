// The column utilities: what a screen answers, per column name, about the
// columns it declares. Only the answers the client-graphic columns ask for
// are declared; what each screen answers is its own business.
#pragma once

#include <cstdint>
#include <vector>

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

// ---- list companions: the dynamic column sources of the column chooser
// A screen's answers about the columns of one of its daughter contents.
struct IUtilitaireAffichageColonneStrFille : IUtilitaireAffichageColonneMinimal {
  NV_IID("{946B8C19-D823-4E7A-8BF9-4869210CFE1E}", IUtilitaireAffichageColonneMinimal);
  // Whether a column this source brings is shown when it appears.
  virtual bool VisibleParDefaut(const String& ANom) = 0;
};

// A source of columns whose number follows a value the user picks in the chooser (0 to a maximum):
// raising the value brings columns, lowering it takes them away.
struct IUtilitaireAffichageColonneDynamique : IUtilitaireAffichageColonneStrFille {
  NV_IID("{DD3775B7-3B1E-43D0-A1E7-DE12182E5915}", IUtilitaireAffichageColonneStrFille);
  virtual int32_t GetValeurMax() = 0;
  virtual int32_t GetValeur() = 0;
  // The names of the columns that a change to AValeur adds or removes.
  virtual void GetColonnesPourValeur(std::vector<String>& ANoms, int32_t AValeur) = 0;
  // The user cancelled the chooser: back to the value before it.
  virtual void Annuler() = 0;
  // The chooser was created.
  virtual void Initialiser() = 0;
  // The caption of the source's row; empty: no row.
  virtual String GetLibelle() = 0;
};
