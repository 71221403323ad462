// What the control inspector writes about one control, apart from its
// window: the property log (two columns of HTML, anomalies in red), the
// efficiency of a container's descendants, the sections of the
// debug-information panel, the unit a class lives in and the state of the
// bound editors by alignment.
#pragma once

#include <vector>

#include "foundation/diagnostics/Debogage.h"
#include "platform/core/ResString.h"
#include "platform/forms/Controls.h"


NV_RESOURCESTRING(SInspecteurPasDeNom, u"[PAS DE NOM]");
NV_RESOURCESTRING(SInspecteurHintSansShowHint, u"Hint sans ShowHint :");
NV_RESOURCESTRING(SInspecteurAnchorsDpi, u"Anchors incompatible DPI ! [%s]");
NV_RESOURCESTRING(SInspecteurDelegateCtrlPos, u"Il faut placer ce ctrl avec DelegateCtrlPos");
NV_RESOURCESTRING(SInspecteurCouleursEgales, u"Couleur Font = Arrière-plan !!!");
NV_RESOURCESTRING(SInspecteurDesynchronisation, u"Desynchronisation Vcl Enabled/Visible !");
NV_RESOURCESTRING(SInspecteurSeulAlClient, u"Contrôle seul AlClient");
NV_RESOURCESTRING(SInspecteurAutosizeWinControl, u"Autosize non recommandé sur un TWinControl");

// The debug commands a control offers the inspector: queried on the control.
struct ICommandesDebug : IInterface {
  NV_IID("{0E6C5B6A-3F0D-4C1E-9B7A-5D2E8C41A9F3}", IInterface);
  // A new list (the caller frees it), or none.
  virtual TDbgCommandList* GetCommandesDebug() = 0;
};

// ---- The unit of a class: the name registered for it, else the class name
// without its leading "T" (a class TFoo lives in Foo.h / Foo.cpp).
void EnregistrerUniteClasse(const TClasse* AClasse, StringView AUnite);
String UniteDeClasse(const TClasse* AClasse);

// ---- The property log.
struct TLigneJournal {
  String Texte;
  bool Anomalie = false;
};

class TJournalProprietes {
 public:
  // "%13s : %s", not an anomaly.
  void AjouterInfo(StringView ACle, StringView AValeur);
  void AjouterAnomalie(StringView ATexte);
  void Vider() { FLignes.clear(); }
  const std::vector<TLigneJournal>& Lignes() const { return FLignes; }
  // A table of two columns, one row per pair of lines, anomalies in red.
  String Html() const;

 private:
  std::vector<TLigneJournal> FLignes;
};

// The first lines: ParentFont, Font, then the hint and its anomaly.
void JournalPolice(forms::TControl* AControle, TJournalProprietes& AJournal);
// The later lines: delegation, anchors, scaling, resolution, tag, equal
// colours, the window's lines, constraints.
void JournalDisposition(forms::TControl* AControle, TJournalProprietes& AJournal);
// "akLeft,akRight": the set in its order.
String TexteAnchors(forms::TAnchors AAnchors);
// A control placed on a title band that the band does not manage itself.
bool EstDelegue(const forms::TControl* AControle);
// "nom: TClasse", the name or "[PAS DE NOM]".
String NomControle(const forms::TControl* AControle);

// ---- Which of the four bound editors may change, by alignment.
struct TEtatsBornes {
  bool Left = true, Top = true, Width = true, Height = true;
};
TEtatsBornes EtatsBornes(forms::TAlign AAlign);

// ---- The debug-information panel.
// The check boxes' captions of the five kinds, in their order.
String LibelleDebugGenerique(TypeDebugGenerique AType);
inline constexpr int kNombreTypesDebug = 5;
// "." without any; the truncated percentage of shown ones, red below 30,
// orange below 50, plain from 50.
String TexteEfficience(int AVisibles, int AInvisibles);
// The table of shown and hidden descendants by class; empty without any.
String HtmlEfficience(forms::TControl* AControle);
// A section: its underlined title, then its HTML.
String HtmlSectionDebug(StringView ATitre, StringView AHtml);
