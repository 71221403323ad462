// The read-only display of a text that the user may need elsewhere (a
// server's identifier to give to the support, a command-line argument): the
// text goes on the clipboard as the form shows, unless it is marked secret,
// in which case it never reaches the clipboard, not even through the edit.
#pragma once

#include <cstdint>

#include "controls/forms/NVSkinForm.h"

class TNVButton;
class TNVEdit;

NV_RESOURCESTRING(STexteSansEditionFermer, u"Fermer");
NV_RESOURCESTRING(STexteSansEditionGUID, u"GUID");
NV_RESOURCESTRING(STexteSansEditionPrefixeServeur, u"-Serveur ");

class TFicheTexteSansEdition : public TNVSkinForm {
  NV_OBJET(TFicheTexteSansEdition, TNVSkinForm);

 public:
  TFicheTexteSansEdition(TComponent* AOwner, StringView ACaption, StringView ATexte, bool ASecret);

  TNVEdit* Edit() const { return EditTexte; }
  TNVButton* BoutonFermer() const { return BtnAnnuler; }
  bool Secret() const { return FSecret; }

 protected:
  void DoShow() override;

 private:
  TNVButton* BtnAnnuler = nullptr;
  TNVEdit* EditTexte = nullptr;
  String FTexte;
  bool FSecret;
};

// Shows the text modally; a text that is not secret also goes on the clipboard.
void AfficherTexteSansEdition(StringView ACaption, StringView ATexte, bool ASecret = false);

// What the server-identifier display reads of the administration base: the GUID text of a data server and of
// a secondary server by number (empty when there is none). The screens give it over their base.
struct ISourceBaseAdministration {
  virtual ~ISourceBaseAdministration() = default;
  virtual String GUIDServeurDonnees(uint32_t ANumero) = 0;
  virtual String GUIDServeurSecondaire(uint32_t ANumero) = 0;
};

// The identifier of a server to give elsewhere: the given text when there is one, else the GUID of the
// secondary server, or else of the data server, read from the administration base (0: none). With the
// common product options' debug flag it becomes the command-line argument -Serveur "...".
void AfficherIdentifiantServeur(ISourceBaseAdministration* ASource, uint32_t AServeurDonnees, uint32_t AServeurSecondaire,
                                StringView ATexte);
// The text that display shows (empty when nothing was found).
String TexteIdentifiantServeur(ISourceBaseAdministration* ASource, uint32_t AServeurDonnees, uint32_t AServeurSecondaire,
                               StringView ATexte);
