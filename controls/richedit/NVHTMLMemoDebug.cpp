#include "controls/richedit/NVHTMLMemoDebug.h"

#include <algorithm>

#include "controls/buttons/NVStdCtrls.h"
#include "drawing/html/NVHTMLVocabulaire.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

constexpr UINT_PTR kMinuterieColoration = 10;
// Posted to itself after a typed character, once the edit has inserted it.
constexpr UINT kMsgApresFrappe = 0x0400 + 0x101;

bool EstSeparateurMemo(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u' ' || c == u'"' || c == u'#' || c == u'(' || c == u')' || c == u',' ||
         c == u'/' || c == u':' || c == u';' || c == u'<' || c == u'>' || c == u'[' || c == u']' || c == u'{' ||
         c == u'}';
}

int Indentation(StringView ALigne) {
  int n = 0;
  while (n < static_cast<int>(ALigne.size()) && ALigne[static_cast<size_t>(n)] == u' ') ++n;
  return n;
}

template <size_t N>
void AjouterNoms(std::vector<String>& AListe, const char16_t* const (&ANoms)[N]) {
  for (const char16_t* nom : ANoms)
    if (nom && *nom) AListe.emplace_back(nom);
}

}  // namespace

// ---- The suggestion list

TSuggestListBox::TSuggestListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetVisible(false);
  SetTabStop(false);
  // Drawn as the editor it stands on (white, black text), whatever the theme.
  SetStyleElements({});
  SetColor(clWhite);
  Font().SetColor(clBlack);
}

void TSuggestListBox::ShowNoActivate() {
  SetVisible(true);
  BringToFront();
}

void TSuggestListBox::HideList() {
  if (Visible()) SetVisible(false);
}

void TSuggestListBox::DblClick() {
  TCustomListBox::DblClick();
  Choisir();
}

void TSuggestListBox::Choisir() {
  const int i = ItemIndex();
  if (i < 0 || !Memo) {
    HideList();
    return;
  }
  Memo->InsertSuggestion(Items().Strings(i));
}

// ---- The editor

TNVHTMLMemoDebug::TNVHTMLMemoDebug(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  Font().SetName(u"Courier New");
  Font().SetSize(9);
  // The syntax colours are fixed (black text, blue, red, purple): the ground
  // stays white in every theme, or the dark one would hide them.
  Font().SetColor(clBlack);
  SetColor(clWhite);
  SetStyleElements({seBorder});
  SetScrollBars(ssBoth);
  SetWordWrap(false);
  FListe = new TSuggestListBox(this);
  FListe->Memo = this;
}

TNVHTMLMemoDebug::~TNVHTMLMemoDebug() = default;

void TNVHTMLMemoDebug::SetParent(TWinControl* AParent) {
  TCustomRichEdit::SetParent(AParent);
  FListe->SetParent(AParent);
}

const std::vector<String>& TNVHTMLMemoDebug::Vocabulaire() {
  static const std::vector<String> liste = [] {
    std::vector<String> l;
    AjouterNoms(l, HtmlBlockNames);
    AjouterNoms(l, HtmlInLineNames);
    AjouterNoms(l, CssProprieteNames);
    AjouterNoms(l, HtmlAttributNames);
    AjouterNoms(l, ImageDataPrefixes);
    AjouterNoms(l, TextDecorationNames);
    AjouterNoms(l, FontStyleNames);
    AjouterNoms(l, FontSizeNames);
    AjouterNoms(l, FontWeightNames);
    AjouterNoms(l, OlAttributeNames);
    AjouterNoms(l, UlAttributeNames);
    AjouterNoms(l, InputAttributeNames);
    AjouterNoms(l, HAlignmentNames);
    AjouterNoms(l, VAlignmentNames);
    AjouterNoms(l, OverflowNames);
    AjouterNoms(l, TxtOverflowNames);
    AjouterNoms(l, WhiteSpaceNames);
    return l;
  }();
  return liste;
}

bool TNVHTMLMemoDebug::SuggestionsVisibles() const { return FListe->Visible(); }

bool TNVHTMLMemoDebug::MotAuCurseur(int& ADebut, int& AFin, String& AMot) const {
  AMot.clear();
  const TPoint caret = CaretPos();
  const String ligne = Line(caret.Y);
  if (Trim(ligne).empty() || static_cast<int>(ligne.size()) < caret.X) return false;
  int debut = caret.X, fin = caret.X;
  while (debut > 0 && !EstSeparateurMemo(ligne[static_cast<size_t>(debut - 1)])) --debut;
  while (fin < static_cast<int>(ligne.size()) && !EstSeparateurMemo(ligne[static_cast<size_t>(fin)])) ++fin;
  if (fin <= debut) return false;
  ADebut = debut;
  AFin = fin;
  AMot = ligne.substr(static_cast<size_t>(debut), static_cast<size_t>(fin - debut));
  return true;
}

void TNVHTMLMemoDebug::ProposerSuggestions() {
  int debut = -1, fin = -1;
  String mot;
  if (!MotAuCurseur(debut, fin, mot)) {
    FListe->HideList();
    return;
  }
  FDebutMot = debut;
  FFinMot = fin;
  // Only inside a tag: a ">" met first going left ends it.
  const TPoint caret = CaretPos();
  const String ligne = Line(caret.Y);
  bool dansBalise = false;
  for (int i = caret.X - 1; i >= 0; --i) {
    const char16_t c = ligne[static_cast<size_t>(i)];
    if (c == u'>') break;
    if (c == u'<') {
      dansBalise = true;
      break;
    }
  }
  if (!dansBalise) {
    FListe->HideList();
    return;
  }
  FListe->Items().Clear();
  for (const String& nom : Vocabulaire())
    if (nom.size() >= mot.size() && nom.compare(0, mot.size(), mot) == 0) FListe->Items().Add(nom);
  if (FListe->Items().Count() == 0) {
    FListe->HideList();
    return;
  }
  PlacerListe();
  FListe->SetItemIndex(0);
  FListe->ShowNoActivate();
}

void TNVHTMLMemoDebug::PlacerListe() {
  TPoint p{0, 0};
  Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), SelStart());
  TCanvas& c = FListe->Canvas();
  c.Font().Assign(Font());
  const int ligne = std::max(1, c.TextHeight(u"0"));
  const int largeur = 30 * std::max(1, c.TextWidth(u"0")), hauteur = 6 * ligne;
  TPoint haut{p.X, p.Y + ligne};
  if (haut.Y + hauteur > ClientHeight()) haut.Y = p.Y - ligne - hauteur + ligne;
  const TPoint ecran = ClientToScreen(haut);
  TPoint dansParent = TControl::Parent() ? TControl::Parent()->ScreenToClient(ecran) : haut;
  FListe->SetBounds(dansParent.X, dansParent.Y, largeur, hauteur);
}

void TNVHTMLMemoDebug::InsertSuggestion(StringView AWord) {
  FListe->HideList();
  if (CanFocus()) SetFocus();
  int debut = -1, fin = -1;
  String mot;
  if (!MotAuCurseur(debut, fin, mot)) return;
  const TPoint caret = CaretPos();
  const String ligne = Line(caret.Y);
  const int debutLigne = static_cast<int>(Perform(EM_LINEINDEX, static_cast<WPARAM>(caret.Y)));
  // A tag being opened at the end of the line gets its closing tag.
  bool suite = false;
  for (size_t i = static_cast<size_t>(fin); i < ligne.size(); ++i)
    if (String(u" \"/:;>").find(ligne[i]) != String::npos) suite = true;
  bool ouverture = false;
  if (!suite)
    for (int i = debut - 1; i >= 0; --i) {
      const char16_t c = ligne[static_cast<size_t>(i)];
      if (c == u'<') {
        ouverture = true;
        break;
      }
      if (String(u" \"/:;>").find(c) != String::npos) break;
    }
  Perform(EM_SETSEL, static_cast<WPARAM>(debutLigne + debut), debutLigne + fin);
  SetSelText(ouverture ? String(AWord) + Format(u"></%s>", {String(AWord)}) : String(AWord));
  SetSelStart(debutLigne + debut + static_cast<int>(AWord.size()));
}

String MettreEnFormeHtml(StringView ATexte) {
  String t;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\t') continue;
    if (c == u'<') t += u'\n';
    t += c;
    if (c == u'>') t += u'\n';
  }
  std::vector<String> lignes;
  String ligne;
  auto finir = [&] {
    String l;
    bool espace = false;
    for (char16_t c : Trim(ligne)) {
      if (c == u' ') {
        if (!espace) l += c;
        espace = true;
      } else {
        l += c;
        espace = false;
      }
    }
    if (!l.empty()) lignes.push_back(std::move(l));
    ligne.clear();
  };
  for (char16_t c : t) {
    if (c == u'\n' || c == u'\r')
      finir();
    else
      ligne += c;
  }
  finir();
  String r;
  int niveau = 0;
  for (size_t i = 0; i < lignes.size(); ++i) {
    const String& l = lignes[i];
    int ici = niveau;
    if (l.rfind(u"</", 0) == 0) {
      niveau = std::max(0, niveau - 1);
      ici = niveau;
    } else if (l.rfind(u"<", 0) == 0 && !(l.size() >= 2 && l.compare(l.size() - 2, 2, u"/>") == 0)) {
      ++niveau;
    }
    if (i) r += u"\r\n";
    r += String(static_cast<size_t>(2 * ici), u' ') + l;
  }
  return r;
}

String LitteralSource(StringView ATexte) {
  String r;
  std::vector<String> lignes;
  String ligne;
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i == ATexte.size() || ATexte[i] == u'\n' || ATexte[i] == u'\r') {
      if (i < ATexte.size() && ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
      lignes.push_back(ligne);
      ligne.clear();
    } else {
      ligne += ATexte[i];
    }
  }
  for (size_t i = 0; i < lignes.size(); ++i) {
    String l = Trim(lignes[i]);
    // Quotes inside a line are doubled, or the literal would end there.
    String q;
    for (char16_t c : l) {
      q += c;
      if (c == u'\'') q += c;
    }
    r += i == 0 ? u"  '" : u"\r\n+ '";
    r += q + u"'";
  }
  return r + u";";
}

void TNVHTMLMemoDebug::PrettyPrint() {
  const int debut = SelStart();
  SetText(MettreEnFormeHtml(Text()));
  SetSelStart(std::min(debut, GetTextLen()));
  FColoration = true;
  Colorer();
}

namespace {

// Positions as the edit counts them (a break is one character).
String TexteAPlat(StringView ATexte) {
  String plat;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') continue;
    plat += ATexte[i] == u'\r' ? u'\n' : ATexte[i];
  }
  return plat;
}

// The pairs AOuvre ... AFerme of a line, left to right from its first non-space character (both ends included).
std::vector<std::pair<size_t, size_t>> Paires(StringView ALigne, char16_t AOuvre, char16_t AFerme) {
  std::vector<std::pair<size_t, size_t>> r;
  size_t i = 0;
  while (i < ALigne.size() && ALigne[i] == u' ') ++i;
  while (i < ALigne.size()) {
    const size_t o = ALigne.find(AOuvre, i);
    if (o == StringView::npos) break;
    const size_t f = ALigne.find(AFerme, o + 1);
    if (f == StringView::npos) break;
    r.emplace_back(o, f);
    i = f + 1;
  }
  return r;
}

TCharFormat2 Style(TColor ACouleur, bool AGras) {
  TCharFormat2 f;
  f.dwMask = CFM_COLOR | CFM_BOLD;
  f.crTextColor = static_cast<uint32_t>(ACouleur);
  f.dwEffects = AGras ? CFE_BOLD : 0;
  return f;
}

}  // namespace

void TNVHTMLMemoDebug::Styler(int ADebut, int AFin, const TCharFormat2& AFormat) {
  Perform(EM_SETSEL, static_cast<WPARAM>(ADebut), static_cast<LPARAM>(AFin));
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&AFormat));
}

void TNVHTMLMemoDebug::ColorerLigne(StringView ALigne, int AOrigine) {
  const int fin = AOrigine + static_cast<int>(ALigne.size());
  TCharFormat2 noir = Style(clBlack, false);
  noir.dwMask |= CFM_UNDERLINE | CFM_UNDERLINETYPE;
  Styler(AOrigine, fin, noir);
  const auto balises = Paires(ALigne, u'<', u'>');
  if (balises.empty()) return;
  const TCharFormat2 bleu = Style(clBlue, true), rouge = Style(clRed, true), violet = Style(clPurple, true);
  for (const auto& [o, f] : balises) Styler(AOrigine + static_cast<int>(o), AOrigine + static_cast<int>(f) + 1, bleu);
  // The tag ranges: each "<" opens one that a later "<" or ">" closes (the line's end otherwise).
  std::vector<std::pair<size_t, size_t>> zones;
  for (size_t i = 0; i < ALigne.size(); ++i) {
    if (ALigne[i] != u'<') continue;
    size_t f = i + 1;
    while (f < ALigne.size() && ALigne[f] != u'<' && ALigne[f] != u'>') ++f;
    zones.emplace_back(i, std::min(f, ALigne.size() - 1));
  }
  const auto dansUneBalise = [&](size_t p) {
    return std::any_of(zones.begin(), zones.end(), [&](const auto& z) { return p >= z.first && p <= z.second; });
  };
  const auto colorer = [&](char16_t AOuvre, char16_t AFerme, const TCharFormat2& AStyle) {
    bool trouve = false;
    for (const auto& [o, f] : Paires(ALigne, AOuvre, AFerme)) {
      if (!dansUneBalise(o)) continue;
      Styler(AOrigine + static_cast<int>(o), AOrigine + static_cast<int>(f) + 1, AStyle);
      trouve = true;
    }
    return trouve;
  };
  if (colorer(u' ', u'=', rouge) && colorer(u'"', u'"', violet)) colorer(u'<', u' ', bleu);
  // A tag name outside the vocabulary: bold, red, with a wavy underline.
  TCharFormat2 inconnu = rouge;
  inconnu.dwMask |= CFM_UNDERLINE | CFM_UNDERLINETYPE;
  inconnu.dwEffects |= CFE_UNDERLINE;
  inconnu.bUnderlineType = CFU_UNDERLINEWAVE;
  inconnu.bUnderlineColor = 6;
  const auto& v = Vocabulaire();
  for (const auto& z : zones) {
    size_t n = z.first + 1;
    if (n < ALigne.size() && ALigne[n] == u'/') ++n;
    size_t f = n;
    while (f < ALigne.size() && ALigne[f] != u' ' && ALigne[f] != u'/' && ALigne[f] != u'>' && ALigne[f] != u'<') ++f;
    if (f == n) continue;
    const String nom(ALigne.substr(n, f - n));
    if (std::any_of(v.begin(), v.end(), [&](const String& m) { return SameText(m, nom); })) continue;
    Styler(AOrigine + static_cast<int>(n), AOrigine + static_cast<int>(f), inconnu);
  }
}

void TNVHTMLMemoDebug::Colorer() {
  const int debut = SelStart(), longueur = SelLength();
  TCharFormat2 aucun = Style(clBlack, false);
  aucun.dwMask |= CFM_UNDERLINE | CFM_UNDERLINETYPE;
  Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&aucun));
  const String plat = TexteAPlat(Text());
  size_t origine = 0;
  while (origine <= plat.size()) {
    size_t fin = plat.find(u'\n', origine);
    if (fin == String::npos) fin = plat.size();
    ColorerLigne(StringView(plat).substr(origine, fin - origine), static_cast<int>(origine));
    origine = fin + 1;
  }
  SetSelStart(debut);
  SetSelLength(longueur);
}

void TNVHTMLMemoDebug::ColorerLigneDuCurseur() {
  const int debut = SelStart(), longueur = SelLength();
  const String plat = TexteAPlat(Text());
  const size_t caret = std::min(static_cast<size_t>(std::max(debut, 0)), plat.size());
  const size_t origine = caret == 0 ? 0 : plat.rfind(u'\n', caret - 1) == String::npos ? 0 : plat.rfind(u'\n', caret - 1) + 1;
  size_t fin = plat.find(u'\n', caret);
  if (fin == String::npos) fin = plat.size();
  ColorerLigne(StringView(plat).substr(origine, fin - origine), static_cast<int>(origine));
  SetSelStart(debut);
  SetSelLength(longueur);
  if (longueur == 0 && caret == fin) {
    // What is typed next at the line's end starts plain.
    const TCharFormat2 noir = Style(clBlack, false);
    Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&noir));
  }
}

void TNVHTMLMemoDebug::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
      if (FListe->Visible()) {
        const int n = FListe->Items().Count();
        switch (m.WParam) {
          case VK_RETURN:
            FListe->Choisir();
            m.Result = 1;
            return;
          case VK_ESCAPE:
          case VK_PRIOR:
          case VK_NEXT:
          case VK_END:
          case VK_HOME:
          case VK_LEFT:
          case VK_RIGHT:
            FListe->HideList();
            m.Result = 1;
            return;
          case VK_UP:
            FListe->SetItemIndex(std::max(0, FListe->ItemIndex() - 1));
            m.Result = 1;
            return;
          case VK_DOWN:
            FListe->SetItemIndex(std::min(n - 1, FListe->ItemIndex() + 1));
            m.Result = 1;
            return;
          default: break;
        }
      }
      if (m.WParam == VK_HOME && !(static_cast<uint32_t>(m.LParam) & 0x03000000)) {
        // Home goes to the indentation first.
        const TPoint caret = CaretPos();
        const int retrait = Indentation(Line(caret.Y));
        if (caret.X != 0 && retrait > 0 && caret.X != retrait) {
          SetSelStart(static_cast<int>(Perform(EM_LINEINDEX, static_cast<WPARAM>(caret.Y))) + retrait);
          m.Result = 1;
          return;
        }
      }
      TCustomRichEdit::Dispatch(m);
      return;
    case WM_CHAR: {
      const char16_t c = static_cast<char16_t>(m.WParam);
      if (c == 8) {
        // Backspace in an indentation goes back to the previous line's.
        const TPoint caret = CaretPos();
        const String ligne = Line(caret.Y);
        if (caret.X >= 2 && ligne[static_cast<size_t>(caret.X - 1)] == u' ' &&
            ligne[static_cast<size_t>(caret.X - 2)] == u' ') {
          const int debutLigne = static_cast<int>(Perform(EM_LINEINDEX, static_cast<WPARAM>(caret.Y)));
          const bool blanche = Trim(ligne.substr(0, static_cast<size_t>(caret.X))).empty();
          int garder = 0;
          if (blanche) {
            const int precedente = caret.Y > 0 ? Indentation(Line(caret.Y - 1)) : 0;
            garder = caret.Y > 0 && precedente < caret.X ? precedente : 0;
          } else {
            int d = caret.X;
            while (d > 0 && ligne[static_cast<size_t>(d - 1)] == u' ') --d;
            garder = d + 1;
          }
          Perform(EM_SETSEL, static_cast<WPARAM>(debutLigne + garder), debutLigne + caret.X);
          SetSelText(u"");
          m.Result = 1;
          if (FListe->Visible()) ProposerSuggestions();
          return;
        }
      }
      TCustomRichEdit::Dispatch(m);
      // The edit inserts the character after this message: the rest waits for it.
      if (HandleAllocated()) PostMessage(Handle(), kMsgApresFrappe, c, 0);
      return;
    }
    case kMsgApresFrappe: {
      const char16_t c = static_cast<char16_t>(m.WParam);
      if (c == 13) {
        // The new line starts as indented as the previous one.
        const TPoint caret = CaretPos();
        if (caret.X == 0 && caret.Y > 0) {
          const int retrait = Indentation(Line(caret.Y - 1));
          if (retrait > 0) SetSelText(String(static_cast<size_t>(retrait), u' '));
        }
        FListe->HideList();
      } else if (c >= 32 || FListe->Visible()) {
        ProposerSuggestions();
      }
      if (FColoration && HandleAllocated()) SetTimer(Handle(), kMinuterieColoration, 200);
      return;
    }
    case WM_TIMER:
      if (m.WParam == kMinuterieColoration) {
        KillTimer(Handle(), kMinuterieColoration);
        ColorerLigneDuCurseur();
        return;
      }
      break;
    case CM_CANCELMODE:
    case WM_KILLFOCUS:
      TCustomRichEdit::Dispatch(m);
      FListe->HideList();
      return;
    default: break;
  }
  TCustomRichEdit::Dispatch(m);
}

// ---- The window

TShowSourceForm::TShowSourceForm(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetKeyPreview(true);
  auto* bas = new TPanel(this);
  bas->SetParent(this);
  bas->SetAlign(alBottom);
  bas->SetHeight(36);
  BtnApply = new TNVButton(this);
  BtnApply->SetParent(bas);
  BtnApply->SetCaption(LoadResString(SMemoAppliquer));
  BtnApply->SetBounds(8, 6, 80, 25);
  BtnApply->OnClick = TNotifyEvent(this, &TShowSourceForm::SurBouton);
  BtnLitteral = new TNVButton(this);
  BtnLitteral->SetParent(bas);
  BtnLitteral->SetCaption(LoadResString(SMemoLitteral));
  BtnLitteral->SetBounds(96, 6, 80, 25);
  BtnLitteral->OnClick = TNotifyEvent(this, &TShowSourceForm::SurBouton);
  Memo = new TNVHTMLMemoDebug(this);
  Memo->SetParent(this);
  Memo->SetAlign(alClient);
}

void TShowSourceForm::DoShow() {
  TNVSkinForm::DoShow();
  Memo->PrettyPrint();
}

void TShowSourceForm::SurBouton(TObject* ASender) {
  if (ASender == BtnApply) {
    if (Apply) Apply(Memo->Text());
  } else if (ASender == BtnLitteral) {
    Memo->SetText(LitteralSource(Memo->Text()));
  }
}

bool ShowSource(StringView AText, TRect& ARect, TApplyProc AApply) {
  std::unique_ptr<TShowSourceForm> fiche(new TShowSourceForm(nullptr));
  fiche->Memo->SetText(AText);
  fiche->Apply = std::move(AApply);
  if (ARect.Width() <= 0 || ARect.Height() <= 0) {
    fiche->SetBounds(0, 0, 800, 600);
    fiche->SetPosition(poMainFormCenter);
  } else {
    // Where it was left: the given bounds, neither the mouse point nor the
    // centre of a first showing.
    fiche->SetBoundsRect(ARect);
    fiche->GarderSesBornes();
  }
  const int resultat = fiche->ShowModal();
  ARect = fiche->BoundsRect();
  return resultat == mrOk;
}

bool TNVHTMLMemoDebug::ShowSource(StringView AText, TRect& ARect, TApplyProc AApply) {
  return ::ShowSource(AText, ARect, std::move(AApply));
}
