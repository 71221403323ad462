#include "grid/panel/NVAscenseursListe.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/panel/NVSkinListe.h"

using namespace forms;

TNVAscenseurListe::TNVAscenseurListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe, TScrollBarKind AKind)
    : TNVCustomSkinPanel(AOwner), FSkinListe(ASkinListe) {
  FScrollBar = new TNVScrollBar(this);
  FScrollBar->SetKind(AKind);
  FScrollBar->SetParent(this);
  // A change while the grid edits a cell in place would move the grid under the editor.
  FScrollBar->OnBeforeChange = TOnBeforeChange(this, &TNVAscenseurListe::AvantChangement);
}

void TNVAscenseurListe::AvantChangement(TObject* /*ASender*/, bool& AAccept) {
  AAccept = !(FSkinListe && FSkinListe->Liste() && FSkinListe->Liste()->EditionEnCours());
}

void TNVAscenseurListe::CreateWnd() {
  TNVCustomSkinPanel::CreateWnd();
  PlacerControles();
}

void TNVAscenseurListe::Paint() {
  TNVCustomSkinPanel::Paint();
  Canvas().Brush().Color = CouleurBordure();
  Canvas().Brush().Style = bsSolid;
  Canvas().FillRect(ClientRect());
}

// ---- Horizontal bar

TNVAscenseurHListe::TNVAscenseurHListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe)
    : TNVAscenseurListe(AOwner, ASkinListe, sbHorizontal) {
  SetName(u"AscenseurH");
  FScrollBar->SetName(u"ScrollH");
  auto creerLabel = [this](StringView nom, TColor fond, TColor texte) {
    auto* l = new TNVLabel(this);
    l->SetName(nom);
    l->SetCaption(String());
    l->SetAutoSize(false);
    l->SetAlignment(taCenter);
    l->SetLayout(tlCenter);
    l->SetTransparent(false);
    l->SetColor(fond);
    l->Font().SetColor(texte);
    l->SetParent(this);
    return l;
  };
  FLabelExtraction = creerLabel(u"Extraction", GrisNeutres[5], clBlack);
  FLabelSelection = creerLabel(u"Selection", 0x808080, clWhite);
}

void TNVAscenseurHListe::PlacerControles() {
  // The labels, each as wide as its caption and a margin, from the left; the
  // scroll bar after them, never left of GaucheMinScrollBar.
  const int h = std::max(0, Height() - 2);
  int x = 1;
  for (TNVLabel* l : {FLabelExtraction, FLabelSelection}) {
    if (!l->Visible() || l->Caption().empty()) {
      l->SetBounds(x, 1, 0, h);
      continue;
    }
    l->Canvas().Font() = l->Font();
    const int w = l->Canvas().TextWidth(l->Caption()) + 8;
    l->SetBounds(x, 1, w, h);
    x += w + 1;
  }
  const int gauche = std::max(x, GaucheMinScrollBar);
  FScrollBar->SetBounds(gauche, 1, std::max(0, Width() - gauche - 1), h);
}

// ---- Vertical bar

TNVAscenseurVListe::TNVAscenseurVListe(TComponent* AOwner, TNVCustomSkinListe* ASkinListe)
    : TNVAscenseurListe(AOwner, ASkinListe, sbVertical) {
  SetName(u"AscenseurV");
  FScrollBar->SetName(u"ScrollV");
}

void TNVAscenseurVListe::PlacerControles() {
  // No built-in button is stacked yet: the scroll bar takes the whole bar.
  FHauteurBoutons = 0;
  FScrollBar->SetBounds(1, FHauteurBoutons + 1, std::max(0, Width() - 2),
                        std::max(0, Height() - FHauteurBoutons - 2));
}

int TNVAscenseurVListe::HauteurMinimale() const { return 2 * FScrollBar->Width() + FHauteurBoutons; }
