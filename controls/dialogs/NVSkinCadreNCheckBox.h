// The frame of the N-check-box boxes: an HTML viewer with a message's title
// and text and a question's title and text, under it a panel of added check
// boxes, radio buttons or choice buttons, and an optional check box at the
// bottom. The box fills it through INCheckBoxable (TNVCustomNCheckBox) and
// reads back which controls are checked.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVFrame.h"

class TNVHTMLViewer;
class TNVSkinPanel;
class TNVCheckBox;
class TNVCustomBoiteDeDialogue;

// A choice button of the frame.
class TButtonChoix : public TNVButton {
  NV_OBJET(TButtonChoix, TNVButton);

 public:
  using TNVButton::TNVButton;
};

// The least width of the frame, at 96 PPI (that of the dialogs' content).
inline constexpr int kLargeurContenuMinimumNCheckBox = 450;
// The most the frame may grow to, at 96 PPI (the HTML scrolls beyond).
inline constexpr int kHauteurMaxCadreNCheckBox = 450;

class TFrameNCheckBox : public TNVFrame {
  NV_OBJET(TFrameNCheckBox, TNVFrame);

 public:
  // The order of the five texts.
  enum Texte { kTitreMessage, kTexteMessage, kTitreQuestion, kTexteQuestion, kTexteCheckBoxBas };

  explicit TFrameNCheckBox(TComponent* AOwner);

  TNVHTMLViewer* HTMLViewer() const { return FHTMLViewer; }
  TNVSkinPanel* PanelCheckBox() const { return FPanelCheckBox; }
  TNVCheckBox* CheckBoxBas() const { return FCheckBoxBas; }

  const String& TexteNumero(Texte AQuel) const { return FTextes[static_cast<size_t>(AQuel)]; }
  // Trimmed; answers whether it changed (and then the frame was rebuilt).
  bool SetTexteNumero(Texte AQuel, StringView AValeur);
  bool DisplayHTML() const { return FDisplayHTML; }
  void SetDisplayHTML(bool AValeur);

  // The added controls, in display order, by name; the frame owns them.
  const std::vector<std::pair<String, forms::TControl*>>& ControlesNommes() const { return FControlesNommes; }
  forms::TControl* ControleNomme(StringView ANom) const;
  // Stores the control under the name (its caption when empty): at the position when inside the list, else last.
  void Ranger(forms::TControl* AControle, StringView ANom, int APosition);
  // The choice buttons keep their natural width, the controls re-stacked, the panel as high as they need.
  void DisposerPanneau();

  // The HTML the viewer received last, and how many times the frame was rebuilt.
  const String& HtmlConstruit() const { return FHtmlConstruit; }
  int NombreReconstructions() const { return FNombreReconstructions; }
  void Reconstruire();

 private:
  TNVHTMLViewer* FHTMLViewer;
  TNVSkinPanel* FPanelCheckBox;
  TNVCheckBox* FCheckBoxBas;
  std::array<String, 5> FTextes;
  std::vector<std::pair<String, forms::TControl*>> FControlesNommes;
  bool FDisplayHTML = false;
  String FHtmlConstruit;
  int FNombreReconstructions = 0;
};

// What a box with that frame offers its caller.
struct INCheckBoxable : IInterface {
  NV_IID("{AD9A1CDA-A97F-4F4F-8E42-B47B917A2C1F}", IInterface);
  virtual String GetTexteMessage() = 0;
  virtual String GetTexteQuestion() = 0;
  virtual String GetTexteCheckBoxBas() = 0;
  virtual String GetTitreMessage() = 0;
  virtual String GetTitreQuestion() = 0;
  virtual void SetTexteMessage(const String& AValeur) = 0;
  virtual void SetTexteQuestion(const String& AValeur) = 0;
  virtual void SetTexteCheckBoxBas(const String& AValeur) = 0;
  virtual void SetTitreMessage(const String& AValeur) = 0;
  virtual void SetTitreQuestion(const String& AValeur) = 0;
  virtual bool GetDisplayHTML() = 0;
  virtual void SetDisplayHTML(bool AValeur) = 0;
  virtual bool GetCheckBoxBasChecked() = 0;
  virtual void SetCheckBoxBasChecked(bool AValeur) = 0;
  virtual bool GetCheckBoxBasEnabled() = 0;
  virtual void SetCheckBoxBasEnabled(bool AValeur) = 0;
  virtual bool GetCheckBoxChecked(const String& ANom) = 0;
  virtual bool GetCheckBoxEnabled(const String& ANom) = 0;
  virtual TNotifyEvent GetCheckBoxOnClick(const String& ANom) = 0;
  virtual void SetCheckBoxChecked(const String& ANom, bool AValeur) = 0;
  virtual void SetCheckBoxEnabled(const String& ANom, bool AValeur) = 0;
  virtual void SetCheckBoxOnClick(const String& ANom, TNotifyEvent AValeur) = 0;
  virtual uint32_t GetNbCheckBox() = 0;
  virtual String GetNomIemeCheckBoxVisible(int AIeme) = 0;
  virtual void AjouterUneCheckBox(const String& ATexte, int ANiveau, const String& ANom, int APosition,
                                  bool AChecked, TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnRadioButton(const String& ATexte, int ANiveau, const String& ANom, int APosition,
                                    bool AChecked, TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnBouton(const String& ATitre, const String& ANom, int APosition, TNotifyEvent AOnClick) = 0;
};

// The frame seen through INCheckBoxable, for the box that owns both; a name
// never added reads as unchecked and disabled, and setting it does nothing.
class TNVCustomNCheckBox : public INCheckBoxable {
 public:
  TNVCustomNCheckBox(TNVCustomBoiteDeDialogue* AParent, TFrameNCheckBox* AFrame);
  virtual ~TNVCustomNCheckBox() = default;
  TNVCustomNCheckBox(const TNVCustomNCheckBox&) = delete;
  TNVCustomNCheckBox& operator=(const TNVCustomNCheckBox&) = delete;

  // Owned by its box: no reference counting.
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TFrameNCheckBox* Cadre() const { return FFrameNCheck; }
  TNVHTMLViewer* HtmlViewer() const;
  // The checked state of the document's checkable input with that id; false when there is none.
  bool GetHtmlNodeChecked(StringView AId);

  String GetTexteMessage() override;
  String GetTexteQuestion() override;
  String GetTexteCheckBoxBas() override;
  String GetTitreMessage() override;
  String GetTitreQuestion() override;
  void SetTexteMessage(const String& AValeur) override;
  void SetTexteQuestion(const String& AValeur) override;
  void SetTexteCheckBoxBas(const String& AValeur) override;
  void SetTitreMessage(const String& AValeur) override;
  void SetTitreQuestion(const String& AValeur) override;
  bool GetDisplayHTML() override;
  void SetDisplayHTML(bool AValeur) override;
  bool GetCheckBoxBasChecked() override;
  void SetCheckBoxBasChecked(bool AValeur) override;
  bool GetCheckBoxBasEnabled() override;
  void SetCheckBoxBasEnabled(bool AValeur) override;
  bool GetCheckBoxChecked(const String& ANom) override;
  bool GetCheckBoxEnabled(const String& ANom) override;
  TNotifyEvent GetCheckBoxOnClick(const String& ANom) override;
  void SetCheckBoxChecked(const String& ANom, bool AValeur) override;
  void SetCheckBoxEnabled(const String& ANom, bool AValeur) override;
  void SetCheckBoxOnClick(const String& ANom, TNotifyEvent AValeur) override;
  uint32_t GetNbCheckBox() override;
  String GetNomIemeCheckBoxVisible(int AIeme) override;
  void AjouterUneCheckBox(const String& ATexte, int ANiveau, const String& ANom, int APosition, bool AChecked,
                          TNotifyEvent AOnClick) override;
  void AjouterUnRadioButton(const String& ATexte, int ANiveau, const String& ANom, int APosition, bool AChecked,
                            TNotifyEvent AOnClick) override;
  void AjouterUnBouton(const String& ATitre, const String& ANom, int APosition, TNotifyEvent AOnClick) override;

 private:
  void SetTexte(TFrameNCheckBox::Texte AQuel, const String& AValeur);
  void AjusterBoite();
  void AjouterCoche(forms::TButtonControl* AControle, const String& ATexte, int ANiveau, const String& ANom,
                    int APosition, bool AChecked, TNotifyEvent AOnClick);
  void Placer(forms::TControl* AControle, int ANiveau, const String& ANom, int APosition);

  TNVCustomBoiteDeDialogue* FParent;
  TFrameNCheckBox* FFrameNCheck;
};
