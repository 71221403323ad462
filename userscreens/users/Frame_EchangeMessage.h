// The frame of a message to pass on: an HTML text (which may hold a button
// "BtnCopie" that copies the copy text) and the buttons of the ways the
// exchange offers: "Envoyer par e-mail" (once per frame), "Générer un PDF
// pour l'imprimer", "Envoyer par SMS". A button shows only when its text is
// not empty and the exchange and the recipient allow that way.
//
// AfficherNouveauCodePIN shows a new PIN code in an information box with
// this frame: the code, its copy button, and the letter to the user by
// e-mail or on paper. The code lives only in the box's texts.
#pragma once

#include "controls/panels/NVFrame.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "platform/core/ResString.h"
#include "userscreens/users/UtilitaireCP_EChangeMessage.h"

class TNVHTMLViewer;
class TNVCustomHTMLViewer;
class THtmlInLine;
class TNVFlatBoutonImage;

NV_RESOURCESTRING(SEchangeEnvoyerParEMail, u"Envoyer par e-mail");
NV_RESOURCESTRING(SEchangeGenererPDF, u"Générer un PDF pour l'imprimer");
NV_RESOURCESTRING(SEchangeEnvoyerParSMS, u"Envoyer par SMS");
NV_RESOURCESTRING(SEchangeTitreEnvoiEMails, u"Envoi d'e-mails");
NV_RESOURCESTRING(SEchangeImpressionImpossible, u"Impression impossible !");

NV_RESOURCESTRING(SCodePINReinitialise, u"Le code PIN a bien été réinitialisé");
NV_RESOURCESTRING(SCodePINLibelle, u"Code PIN : %s");
NV_RESOURCESTRING(SCodePINCopier, u"Copier");
NV_RESOURCESTRING(SCodePINExplication,
                  u"Copiez ce code pour le partager avec l'utilisateur concerné ou utilisez une des commandes "
                  u"ci-dessous afin de le communiquer.");
NV_RESOURCESTRING(SLettrePINReinitialise,
                  u"Votre établissement a réinitialisé le code PIN requis lors des connexions à %s depuis un "
                  u"appareil \"non reconnu\".");
NV_RESOURCESTRING(SLettrePINNouveauCode, u"Votre nouveau code PIN est %s.");
NV_RESOURCESTRING(SLettrePINModifier,
                  u"Veuillez modifier ce code PIN au plus tôt afin de renseigner une valeur seulement connue par "
                  u"vous.");
NV_RESOURCESTRING(SLettrePINCordialement, u"Cordialement,");
NV_RESOURCESTRING(SLettrePINAdministrateur, u"Votre administrateur.");

// The name of the HTML button that copies the copy text.
inline constexpr char16_t kNomBoutonCopie[] = u"BtnCopie";

// The product of the server the console is connected to, for the processes
// that register it (none of this program does yet).
struct IInfosServeurConnecte : IInterface {
  NV_IID("{9B4E2C17-5D3A-4F80-8E6B-1A7C0D2F9E35}", IInterface);
  virtual uint8_t GetProduitServeur() = 0;
};

// The letter's escaping: "&", "<", ">" as entities, each CR LF as "<br>" CR LF.
String EchapperLettre(StringView ATexte);
// The letter to the user (HTML).
String TexteLettreCodePIN(const String& ACode, const typeInfoDestinataireEchange& ADestinataire,
                          const String& ANomProduit);
// The text of the box (HTML): the title, the code in a read-only field with
// its "Copier" button, the explanation.
String TexteBoiteCodePIN(const String& ACode);
// The product's display name: the connected server's when the process knows
// it, else the application's.
String NomProduitPourLettre(IInformationApplication* AInformationApplication);

class TFrameEchangeMessage : public TNVSkinFrame {
  NV_OBJET(TFrameEchangeMessage, TNVSkinFrame);

 public:
  TFrameEchangeMessage(TComponent* AOwner, const String& AObjet, const String& AHTMLAffiche,
                       RefPtr<IGestionEchangeMessage> AGestionEchangeMessage,
                       const TEchangeMessageStringArray& ATextes);
  ~TFrameEchangeMessage() override;

  // Builds the texts of a new PIN code and shows them in a modal information
  // box (which may wait in the pending queue).
  static void AfficherNouveauCodePIN(const String& ACode, const typeInfoDestinataireEchange& ADestinataire,
                                     RefPtr<IInformationApplication> AInformationApplication);
  // The frame made by AfficherNouveauCodePIN, before it is shown.
  static TFrameEchangeMessage* CreerFrameCodePIN(const String& ACode, const typeInfoDestinataireEchange& ADestinataire,
                                                 RefPtr<IInformationApplication> AInformationApplication);

  TNVHTMLViewer* HTMLViewerMessage = nullptr;
  TNVFlatBoutonImage* BtnMail = nullptr;
  TNVFlatBoutonImage* BtnImprimer = nullptr;
  TNVFlatBoutonImage* BtnSMS = nullptr;

  const String& Objet() const { return FObjet; }
  const TEchangeMessageStringArray& Textes() const { return FTextes; }
  TUtilitaireEchangeMessage* Utilitaire() const { return FUtilitaire.get(); }
  // Lays the text out for the frame's width and sizes the frame's height to
  // its visible children; done each time the frame is placed in a parent.
  void AjusterHauteur();
  void SetParent(forms::TWinControl* AParent) override;

  void BtnMailClick(TObject* ASender);
  void BtnImprimerClick(TObject* ASender);
  void HTMLViewerMessageButtonClick(TNVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline);

 protected:
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  TNVFlatBoutonImage* CreerBouton(TypeCodeChar AGlyphe, const String& ACaption);

  std::unique_ptr<TUtilitaireEchangeMessage> FUtilitaire;
  String FObjet;
  TEchangeMessageStringArray FTextes;
};
