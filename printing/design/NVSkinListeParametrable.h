// The column layout of a printed list: the user lays the columns out on the
// width of the printed page before printing, their order (dragging them),
// their widths in millimetres (dragging their edges) and the number of title
// rows and sort keys. A group box holding a dimension band that shows the
// printable width, and the list with one column per printed column; a
// separation shows where the printable width ends, the list beyond it is
// hatched. The widths live in the columns' descriptions (LargeurMM, tenths
// of a millimetre), where the report that prints the list reads them.
#pragma once

#include "platform/forms/StdCtrls.h"
#include "printing/design/ListeColonnesImprimees.h"

class TNVSkinPanel;

NV_RESOURCESTRING(SOrganisationDesColonnes, u"Organisation des colonnes");
NV_RESOURCESTRING(SZoneImprimee, u"Zone imprimée :");
NV_RESOURCESTRING(SUniteMM, u"mm");
NV_RESOURCESTRING(SAideOrdreColonnes, u"Modifiez l'ordre des colonnes en les déplaçant à la souris.");
NV_RESOURCESTRING(SAideLargeurColonnes,
                  u"Modifiez la largeur des colonnes à la souris ou en saisissant une nouvelle valeur en mm.");

// Consulted when an event is not assigned (nothing in this system assigns one).
struct IGestionnaireColonnes : IInterface {
  NV_IID("{8D3A62C1-47E9-4B05-9F1E-5C0B7A2D6E13}", IInterface);
  virtual void LargeurColonneChangee(TObject* ASender) = 0;
  virtual void ColonneDeplacee(TObject* ASender, int ADe, int AVers) = 0;
  virtual void TriColonnesChange(TObject* ASender) = 0;
};

class TNVSkinListeParametrable : public forms::TCustomGroupBox {
  NV_OBJET(TNVSkinListeParametrable, forms::TCustomGroupBox);

 public:
  explicit TNVSkinListeParametrable(TComponent* AOwner);
  ~TNVSkinListeParametrable() override;

  // ---- Published properties
  double RapportPositionHorsZone() const { return FRapportPositionHorsZone; }
  // Only (0, 1] is taken; the widths are applied again.
  void SetRapportPositionHorsZone(double AValeur);
  int NombreLignesTitre() const { return FListe->FixedRows(); }
  void SetNombreLignesTitre(int AValeur);
  int NombreTris() const { return FListe->NombreTris(); }
  void SetNombreTris(int AValeur) { FListe->SetNombreTris(AValeur); }
  double LargeurZoneImprimeeMM() const { return FLargeurZoneImprimeeMM; }
  void SetLargeurZoneImprimeeMM(double AValeur);
  int LargeurZoneImprimeePx() const { return FLargeurZoneImprimeePx; }
  // Kept until the next resize of the component.
  void SetLargeurZoneImprimeePx(int AValeur) { FLargeurZoneImprimeePx = AValeur; }
  int DecalageHorizontal() const { return FDecalageHorizontal; }

  TColonneDeplacee SurColonneDeplacee;
  TTriColonnesChange SurTrierColonnes;
  TNotifyEvent SurDefinirColonne;
  TNotifyEvent ActualiserPointeurInfosColonne;
  RefPtr<IGestionnaireColonnes> GestionnaireColonnes;

  // ---- Columns (1-based for the printed columns)
  TListeColonnesImprimees* Liste() const { return FListe; }
  TNVSkinPanel* PanelSeparation() const { return FPanelSeparation; }
  TNVSkinPanel* PanelZoneImprimee() const { return FPanelZoneImprimee; }
  int NombreColonnes() const { return FListe->ColCount(); }
  // Round(LargeurMM / 10), halves to the even neighbour.
  int LargeurColonneMM(int AColonne) const;
  String TexteLargeurColonne(int AColonne) const;
  double PxVersMM(double APx) const;
  int MMVersPx(double AMM) const;

  // The band's text (" Zone imprimée : 190 mm ") and a title cell's ("36 mm").
  String TexteZoneImprimee() const;
  String TexteTitreColonne(int AColonne) const;
  String BulleTitre(int AColonne, int ALigne) const;

  void AppliquerLargeurs();
  void PlacerSeparation();
  // The right end of all the columns, and whether they fill the page exactly.
  int FinColonnes(bool& AAjuste) const;

  void SetParent(forms::TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 private:
  void Notifier();
  void ColonneRedimensionnee(int AColonne, int ALargeurPx);
  void ColonneDeplacee(TObject* ASender, int ADe, int AVers);
  void TriChange(TObject* ASender);
  void AvantDefilement(int APremiereColonne);
  void PeindreBande(TObject* ASender);
  void ApresDessinListe(forms::TCanvas& ACanvas);
  void DessinerTitre(forms::TCanvas& ACanvas, int AColonne, int ALigne, const forms::TRect& ACellule);
  String TexteBulle(int AColonne, int ALigne);
  void AjusterHauteur();

  TListeColonnesImprimees* FListe = nullptr;
  TNVSkinPanel* FPanelSeparation = nullptr;
  TNVSkinPanel* FPanelZoneImprimee = nullptr;
  int FDecalageHorizontal = 0;
  double FRapportPositionHorsZone = 0.8;
  double FLargeurZoneImprimeeMM = 0;
  int FLargeurZoneImprimeePx = 0;
  bool FApplication = false;
};
