// The model of the link label that the password screens place under their
// password fields (`TLabelLienPolitiqueMdP`, which comes with the screens and
// draws this model's caption as a web link): the caption, the address of the
// maker's page on password security, fixed when the model is made, and the
// opening of that page in the user's browser.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

class TComponent;

NV_RESOURCESTRING(SConsulterPolitiqueMdP, u"Consulter notre politique de sécurité des mots de passe");
// The language of the maker's pages, translated with the program.
NV_RESOURCESTRING(SLangueSitePolitiqueMdP, u"fr");
NV_RESOURCESTRING(SLienSansFicheParente, u"Le contrôle '%s' n'a pas de fenêtre parente");

// What the label asks of its model.
struct ILienPolitiqueMdP : IInterface {
  NV_IID("{82E8C355-A20F-4B93-8151-84FE669A2885}", IInterface);
  virtual String GetLibelle() = 0;
  virtual String GetUrl() = 0;
  // The click: opens the page with the desktop's handler, not waited for.
  // `AFiche`: the form that holds the label; none raises
  // SLienSansFicheParente with `ANomControle`. When the page cannot be
  // handed to the desktop, raises the link opener's words (what failed and
  // what to do, never a bare system code).
  virtual void Ouvrir(TComponent* AFiche, StringView ANomControle) = 0;
};

class TModeleLienPolitiqueMdP : public TAvecInterfaces<TObjetInterfacable, ILienPolitiqueMdP> {
  NV_CLASSE(TModeleLienPolitiqueMdP, TObjetInterfacable);

 public:
  // The address through the maker's redirection page: page "FaqMotDePasse",
  // the language of SLangueSitePolitiqueMdP, flag "clientlourd".
  explicit TModeleLienPolitiqueMdP(IInformationApplication* AInformationApplication);

  String GetLibelle() override { return FLibelle; }
  String GetUrl() override { return FUrl; }
  void Ouvrir(TComponent* AFiche, StringView ANomControle) override;

 private:
  String FLibelle;
  String FUrl;
};
