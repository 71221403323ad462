// TNVEditEntier: the right-aligned integer field the in-place integer editor
// is built on. It refuses, with a beep, a key that would leave the text
// other than an integer within the width of its bounds, puts back the value
// when a change (a paste) leaves something else, and asks for Tab, Enter,
// Escape and the arrows itself so that the editor gets them.
#pragma once

#include "platform/forms/StdCtrls.h"

class TNVEditEntier : public forms::TCustomEdit {
  NV_OBJET(TNVEditEntier, forms::TCustomEdit);

 public:
  explicit TNVEditEntier(TComponent* AOwner);

  // Equal bounds mean no range; a minimum of 0 or more with a range refuses
  // negatives whatever AAutoriserNegatif says.
  void SetLimites(bool AAutoriserNegatif, int AMin, int AMax);
  bool AvecLimites() const { return FMin != FMax; }
  bool EstDansLimites() const;
  int Valeur() const { return FValeur; }
  void SetValeur(int AValeur);
  int Minimum() const { return FMin; }
  int Maximum() const { return FMax; }
  bool NegatifsAutorises() const { return FNegatif; }
  // Shows the special text (ATexte, when given, becomes it); the value is 0.
  void AfficherTexteSpecial(StringView ATexte = {});
  const String& TexteSpecial() const { return FTexteSpecial; }
  bool EstTexteSpecial() const;
  bool EstVide() const { return Text().empty(); }
  bool VideAutorise() const { return FVideAutorise; }
  void SetVideAutorise(bool AValeur) { FVideAutorise = AValeur; }

  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;

 private:
  // Only digits and "-", at most one "-" and first.
  bool EstTexteEntier(StringView ATexte) const;
  // Within the width of the bound that applies (no range, or not a number: yes).
  bool LongueurAdmise(StringView ATexte) const;
  void Ecrire(StringView ATexte);

  int FValeur = 0;
  int FMin = 0;
  int FMax = 0;
  bool FNegatif = true;
  // What the field shows instead of a number until one is typed ("XXX" unless the owner gives one).
  String FTexteSpecial = u"XXX";
  bool FVideAutorise = false;
  bool FMiseAJour = false;
};
