/*
 * A multi-line text entry that checks spelling after a pause in typing, underlines the errors,
 * offers corrections in its context menu, counts characters against a limit, and paints its own
 * border, caption and count bands. An edit reaches Change, which cuts to the limit, refreshes the
 * count and restarts timers; Dispatch hands their ticks to SurMinuterie, which runs the check or
 * the height update. The check fills FErreurs, and the menu matches words against it by position.
 * Positions count a line break as one character although Text() may hold CR LF, hence the
 * conversions. The checker, callback link and text document are set up with the window and let go
 * before it is destroyed.
 */
#include "controls/richedit/NVSpellRichEdit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QPlainTextEdit>

#include "application/objects/MessageSimple.h"
#include "controls/hints/NVHint.h"
#include "controls/spelling/FicheEditCustomDicts.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Format.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// Stands for "no colour chosen" in InfoTextColor: DessinerBandes then uses the normal text colour.
constexpr TColor kCouleurNonDefinie = static_cast<TColor>(0x1FFFFFFF);

// The no-break space (0xA0) counts as a blank too, so a word followed by one is trimmed like any
// other.
bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

// Punctuation, separators (the soft hyphen among them) and blanks around a word.
bool EstHorsMot(char16_t c) {
  if (EstBlanc(c) || c == 0xAD) return true;
  // In ASCII, letters and digits alone belong to a word; an apostrophe or a hyphen does not.
  // MotAuCurseur strips such signs at the two ends only, so one inside a word stays.
  if (c < 0x80) return !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
  // Beyond ASCII the logic is reversed: typographic punctuation, guillemets and inverted marks are
  // named, and the rest counts as part of a word, so "é" is a letter here.
  return (c >= 0x2000 && c <= 0x206F) || c == 0xAB || c == 0xBB || c == 0xA1 || c == 0xBF;
}

// Our text with a break as one character (CR), as the edit counts it.
String AvecCr(StringView ATexte) {
  String r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    // The CR of a pair is skipped and its LF then turned into CR: "a", CR, LF, "b" becomes three
    // characters. A lone LF becomes CR as well, and a lone CR stays.
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    r += ATexte[i] == u'\n' ? u'\r' : ATexte[i];
  }
  return r;
}

// The way back from AvecCr. It expects breaks as single CRs: text that already holds CR LF would
// come out with an extra LF.
String AvecCrLf(StringView ATexte) {
  String r;
  for (char16_t c : ATexte) {
    if (c == u'\r')
      r += u"\r\n";
    else
      r += c;
  }
  return r;
}

}  // namespace

// The edit's callback: pasted text is inserted here, within the limit; drops never.
class TNVSpellRichEdit::TOleCallback : public TAvecInterfaces<TObjetInterfacable, IRichEditOleCallback> {
 public:
  explicit TOleCallback(TNVSpellRichEdit* AEdit) : TAvecInterfaces(true), FEdit(AEdit) {}
  // The callback is reference counted and may outlive the edit. Once detached it answers S_FALSE
  // without touching the edit.
  void Detacher() { FEdit = nullptr; }
  HRESULT QueryAcceptData(StringView text, bool dropped) override {
    return FEdit ? FEdit->AccepterDonnees(text, dropped) : S_FALSE;
  }

 private:
  // Not owned; null after Detacher.
  TNVSpellRichEdit* FEdit;
};

TNVSpellRichEdit::TNVSpellRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {
  SetWantReturns(true);
  SetWantTabs(false);
  SetScrollBars(ssVertical);
  SetEnableURLs(true);
  SetShowURLHint(true);
  SetShowHint(true);
  SetTabStop(true);
  // The border is ours, drawn around the bands.
  SetBorderStyle(bsNone);
  Font().SetSize(8);
  Font().SetColor(CouleurTexte(true));
  Font().SetName(u"Segoe UI Emoji");
  // Called directly so that the line and band heights are measured from the font just set; the
  // band layout and the automatic height depend on them.
  FontChanged();
  SetWidth(185);
  SetHeight(89);
  FTip = new TNVHintCommun(this);
  ConstruireMenu();
  // The menu items made later carry indexes into this list, so its order must hold once they
  // exist.
  FDictionnaires = BuildDictionaryList(kDicDefautEnTete);
  CalculerCompte();
}

// Cuts the callback's pointer back to the edit, since someone else may still hold a reference to
// it. The cast relies on FCallback receiving nothing but a TOleCallback, in CreateInnerWidgets.
TNVSpellRichEdit::~TNVSpellRichEdit() {
  if (auto* cb = static_cast<TOleCallback*>(FCallback.get())) cb->Detacher();
}

// ---- Window lifetime

void TNVSpellRichEdit::CreateInnerWidgets() {
  TCustomRichEdit::CreateInnerWidgets();
  SetColor(CouleurFondSaisie(ReadOnly()));
  // Puts back the text saved by DestroyInnerWidgets when the new window does not already have it.
  // FSilence keeps Change from recording this as an edit by the user.
  if (!FTexteSauve.empty() && FTexteSauve != Text()) {
    FSilence = true;
    SetText(FTexteSauve);
    FSilence = false;
  }
  if (QPlainTextEdit* e = TextEdit()) e->setPlaceholderText(QString::fromStdU16String(FPlaceholder));
  // Change skips the limit while FSilence is set, so the restored text is brought within it here.
  AppliquerLimite();
  CalculerCompte();
  // Made once and kept when the window is recreated; only the registration below is repeated.
  if (!FCallback) FCallback = RefPtr<IRichEditOleCallback>(New<TOleCallback>(this).get());
  Perform(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(FCallback.get()));
  ITextDocument* doc = nullptr;
  Perform(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&doc));
  FDocument = RefPtr<ITextDocument>(doc);
  // The query hands over a reference and the RefPtr holds its own, so the first one is given back.
  if (doc) doc->_Release();
  InitialiserCorrecteur();
  RecalculerCadre();
}

// Order matters: the text is read while the window still exists, then the checker, the document
// and the callback are let go before the inherited call destroys it.
void TNVSpellRichEdit::DestroyInnerWidgets() {
  FTexteSauve = Text();
  // The timers end with their window. Clearing the flags keeps ArreterMinuterie from later
  // stopping, on a new window, a timer it does not have.
  for (bool& m : FMinuteries) m = false;
  LibererCorrecteur();
  FDocument = nullptr;
  Perform(EM_SETOLECALLBACK, 0, 0);
  TCustomRichEdit::DestroyInnerWidgets();
}

// The checker goes before the factory that made it. An empty Fabrique is also what lets
// InitialiserCorrecteur run again.
void TNVSpellRichEdit::LibererCorrecteur() {
  FEtat.Correcteur = nullptr;
  FEtat.Fabrique = nullptr;
}

// Makes the checker factory, selects a dictionary and fills the settings submenu. It is tried when
// the window is created and again when the edit becomes visible; a factory already present ends
// the second attempt at once.
void TNVSpellRichEdit::InitialiserCorrecteur() {
  if (!Parent() || !HandleAllocated() || FEtat.Fabrique || (ComponentState() & csDestroying) ||
      !CorrecteurDisponible())
    return;
  // The settings live in the context menu's "Paramètres des dictionnaires": the band shows no button for them.
  FItemParametres->Clear();
  // The item went with the submenu's contents; null makes the loop below build a new one.
  FItemDictionnaireActif = nullptr;
  try {
    FEtat.Fabrique = CreerFabriqueCorrecteur();
  } catch (const forms::ESpellChecker&) {
    // Without a factory the edit goes on as a plain one: no checker, no dictionary items.
    FEtat.Fabrique = nullptr;
  }
  if (!FEtat.Fabrique) return;
  auto* dicos = new ::TMenuItem(FMenu);
  dicos->SetCaption(LoadResString(SRichEditDicosPersonnalises));
  dicos->OnClick = TNotifyEvent(this, &TNVSpellRichEdit::SurMenuClic);
  FItemDicosPersonnalises = dicos;
  FItemParametres->Add(dicos);
  String html;
  const String courante = UpperCase(CurrentSpellLanguage());
  for (size_t i = 0; i < FDictionnaires.size() && !FEtat.Correcteur; ++i) {
    const TFileDicObj& d = *FDictionnaires[i];
    // The language in use is sought without regard to case; with none set, the dictionary marked
    // as default is taken. The loop ends at the first one that yields a checker, so a failed
    // selection moves on to the next match.
    if (courante.empty() ? d.Default : UpperCase(d.DictLangName) == courante) SelectDictionary(FEtat, d, html);
  }
  // Nothing in the list gave a checker: the user interface's language is tried as a default
  // dictionary of its own.
  if (!FEtat.Correcteur) {
    const String tag = PreferredUILanguage();
    if (!tag.empty()) {
      auto d = std::make_unique<TFileDicObj>();
      d->Default = true;
      d->DictLangName = tag;
      d->UIName = LanguageDisplayName(tag);
      if (d->UIName.empty()) d->UIName = tag;
      if (SelectDictionary(FEtat, *d, html)) {
        // The new dictionary is listed only if its file can be had. It goes to the front before
        // the menu tags are given out, so the indexes below already take it into account.
        // Otherwise the language name is emptied, and the radio mark below falls back on the
        // default flag.
        if (EnsureDictionaryFile(tag, d->FilePath))
          FDictionnaires.insert(FDictionnaires.begin(), std::move(d));
        else
          CurrentSpellLanguage().clear();
      }
    }
  }
  for (size_t i = 0; i < FDictionnaires.size(); ++i) {
    const TFileDicObj& d = *FDictionnaires[i];
    // Made with the first dictionary, so an empty list leaves no empty submenu. Position 0 puts it
    // above the custom dictionaries item.
    if (!FItemDictionnaireActif) {
      FItemDictionnaireActif = new ::TMenuItem(FMenu);
      FItemDictionnaireActif->SetCaption(LoadResString(SRichEditDictionnaireActif));
      FItemParametres->Insert(0, FItemDictionnaireActif);
    }
    auto* item = new ::TMenuItem(FMenu);
    item->SetCaption(d.Default ? d.UIName + u" " + LoadResString(SRichEditParDefaut) : d.UIName);
    item->SetRadioItem(true);
    // The index in FDictionnaires, read back by SurDictionnaireClic and compared by
    // ActivateDictionary.
    item->SetTag(static_cast<intptr_t>(i));
    const String courant = CurrentSpellLanguage();
    item->SetChecked(courant.empty() ? d.Default : UpperCase(d.DictLangName) == UpperCase(courant));
    item->OnClick = TNotifyEvent(this, &TNVSpellRichEdit::SurDictionnaireClic);
    FItemDictionnaireActif->Add(item);
  }
  RelancerMinuterie(kTimerCheck, 500);
}

// Switches the checker to a dictionary of the list, moves the radio mark and schedules a new
// check. On failure the mark stays where it was, and AHtml may hold a message for the user; a bad
// index leaves it empty.
bool TNVSpellRichEdit::ActivateDictionary(int AIndex, String& AHtml) {
  AHtml.clear();
  if (AIndex < 0 || AIndex >= static_cast<int>(FDictionnaires.size())) return false;
  if (!SelectDictionary(FEtat, *FDictionnaires[static_cast<size_t>(AIndex)], AHtml)) return false;
  if (FItemDictionnaireActif)
    for (int i = 0; i < FItemDictionnaireActif->Count(); ++i)
      FItemDictionnaireActif->Items(i)->SetChecked(FItemDictionnaireActif->Items(i)->Tag() == AIndex);
  RelancerMinuterie(kTimerCheck, 500);
  return true;
}

void TNVSpellRichEdit::SurDictionnaireClic(TObject* ASender) {
  String html;
  // A failure without a message is passed over silently.
  if (!ActivateDictionary(static_cast<int>(static_cast<::TMenuItem*>(ASender)->Tag()), html) && !html.empty())
    AfficherInformation(html);
}

// ---- Timers

void TNVSpellRichEdit::RelancerMinuterie(UINT_PTR AId, UINT APeriode) {
  // Stopping first makes this a restart: with a period of 500 ms, changes at 0 and 300 ms lead to
  // one check at about 800 ms.
  ArreterMinuterie(AId);
  if (!HandleAllocated()) return;
  // No check is scheduled without a checker, with checking switched off, or from inside a check,
  // which would otherwise keep calling itself. A pending one has already been stopped above.
  if (AId == kTimerCheck && (!FEtat.Correcteur || !FSpellCheckingNorvane || FVerification)) return;
  SetTimer(Handle(), AId, APeriode);
  // The flag's index is the distance from kTimerCheck, so an id passed here must fall within
  // FMinuteries when counted from that constant.
  FMinuteries[AId - kTimerCheck] = true;
}

void TNVSpellRichEdit::ArreterMinuterie(UINT_PTR AId) {
  if (!FMinuteries[AId - kTimerCheck]) return;
  FMinuteries[AId - kTimerCheck] = false;
  if (HandleAllocated()) KillTimer(Handle(), AId);
}

void TNVSpellRichEdit::SurMinuterie(UINT_PTR AId) {
  switch (AId) {
    case kTimerCheck:
      // Window timers repeat until killed; stopping at the first tick makes this a single shot.
      // The height timer does the same, while the tip's goes on ticking to measure its age.
      ArreterMinuterie(kTimerCheck);
      CheckSpelling();
      break;
    case kTimerHeight:
      ArreterMinuterie(kTimerHeight);
      UpdateAutoHeight();
      break;
    case kTimerTip: {
      FAgeTip += 100;
      TCustomForm* fiche = GetParentForm();
      const TPoint origine = ClientOrigin();
      // The tip's distance from the edit was noted when it was shown. A different distance now
      // means that the edit or its window has moved and the tip no longer points at the caret.
      const bool deplace = TPoint{FDecalageTip.X, FDecalageTip.Y} !=
                           TPoint{FTip->Left() - origine.X, FTip->Top() - origine.Y};
      // The age grows by 100 a tick, so the tip lasts 30 ticks, about three seconds, unless one of
      // the other conditions ends it sooner.
      if (FAgeTip >= 3000 || deplace || !Showing() || (fiche && !fiche->Visible())) HideTip();
      break;
    }
    default: break;
  }
}

// ---- Checking

bool TNVSpellRichEdit::CheckSpelling() {
  // Emptied before anything can fail: after an early return the menu finds no errors rather than
  // positions from an older text.
  FErreurs.clear();
  String texte = Text();
  // A break is one character in the edit: CR LF becomes one blank.
  String plat;
  plat.reserve(texte.size());
  for (size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') {
      // One blank for two characters keeps the checker's offsets equal to the edit's positions: in
      // "ab", CR, LF, "cd" the second word starts at 3, not 4.
      plat += u' ';
      ++i;
    } else {
      plat += texte[i];
    }
  }
  if (!FEtat.Correcteur || !HandleAllocated()) return false;
  std::vector<TSpellingError> erreurs;
  try {
    erreurs = FEtat.Correcteur->ComprehensiveCheck(plat);
  } catch (const Exception&) {
    return false;
  }
  if (!Enabled() || ReadOnly()) return false;
  const int debut = SelStart(), longueur = SelLength();
  TNotifyEvent change = OnChange;
  // Underlining may be reported as a change. The handler is set aside, and FVerification makes
  // Change return at once, so that a check is not taken for typing and does not schedule another.
  OnChange = nullptr;
  FVerification = true;
  int32_t fait = 0;
  // Suspended so that the underlines do not enter the undo history; each way out below must resume
  // it.
  if (FDocument) FDocument->Undo(tomSuspend, &fait);
  try {
    for (const TSpellingError& e : erreurs) {
      // A range that is empty or runs past the text is dropped, as substr and the underlines need
      // valid positions.
      if (e.Start < 0 || e.Length <= 0 || static_cast<size_t>(e.Start + e.Length) > plat.size()) continue;
      TSpellingErrorRec r;
      r.Start = static_cast<uint32_t>(e.Start);
      r.Length = static_cast<uint32_t>(e.Length);
      r.CorrectiveAction = static_cast<uint8_t>(e.CorrectiveAction);
      r.Word = LowerCaseLocale(StringView(plat).substr(r.Start, r.Length));
      FErreurs.push_back(std::move(r));
    }
    // All at once: one range after the other would go over the ones set for each.
    std::vector<TRichEditUnderline> soulignes;
    soulignes.reserve(FErreurs.size());
    for (const TSpellingErrorRec& r : FErreurs) {
      // An error with action 0 stays in FErreurs but gets no underline; the menu does not offer to
      // add its word either.
      if (r.CorrectiveAction == 0) continue;
      // A doubled word dotted, the others wavy.
      const bool double_ = r.CorrectiveAction == 3;
      soulignes.push_back({static_cast<int>(r.Start), static_cast<int>(r.Length),
                           double_ ? CFU_UNDERLINEDOTTED : CFU_UNDERLINEWAVE, static_cast<uint8_t>(double_ ? 5 : 6)});
    }
    SetUnderlines(std::move(soulignes));
  } catch (...) {
    // The same steps as at the normal end. A state saved above must be put back in both places,
    // with the selection first, while changes are still ignored.
    SetSelStart(debut);
    SetSelLength(longueur);
    if (FDocument) FDocument->Undo(tomResume, &fait);
    OnChange = change;
    FVerification = false;
    throw;
  }
  SetSelStart(debut);
  SetSelLength(longueur);
  if (FDocument) FDocument->Undo(tomResume, &fait);
  OnChange = change;
  FVerification = false;
  return true;
}

// Checks again, then gives the first error starting at or after the selection's start, or goes
// round to the first in the list. With errors at 4 and 20, a caret at 10 gives 20 and a caret at
// 25 gives 4. It relies on the checker reporting them in text order.
bool TNVSpellRichEdit::FindNextError(TSpellingErrorRec& AErreur) {
  if (!CheckSpelling() || FErreurs.empty()) return false;
  const int debut = SelStart();
  if (debut > 0)
    for (const TSpellingErrorRec& e : FErreurs)
      if (static_cast<int>(e.Start) >= debut) {
        AErreur = e;
        return true;
      }
  AErreur = FErreurs.front();
  return true;
}

bool TNVSpellRichEdit::GetSuggestions(StringView AMot, std::vector<String>& ASuggestions) {
  ASuggestions.clear();
  if (!FEtat.Correcteur) return false;
  try {
    ASuggestions = FEtat.Correcteur->Suggest(AMot);
  } catch (const Exception&) {
    // A checker that fails counts as having no suggestion, so callers see false and an empty list.
    ASuggestions.clear();
  }
  return !ASuggestions.empty();
}

// Answers from the last check, without running one. The selection must start where an error
// starts, but blanks after it do no harm: "teh " selected at 5 matches an error at 5 of length 3.
// AAction stays 0 when nothing matches.
void TNVSpellRichEdit::GetSuggestionsAtSelection(std::vector<String>& ASuggestions, uint8_t& AAction) {
  ASuggestions.clear();
  AAction = 0;
  const String selection = Trim(SelText());
  if (selection.empty()) return;
  for (const TSpellingErrorRec& e : FErreurs)
    if (static_cast<int>(e.Start) == SelStart() && e.Length == selection.size()) {
      AAction = e.CorrectiveAction;
      GetSuggestions(selection, ASuggestions);
      return;
    }
}

void TNVSpellRichEdit::AddToDictionary(StringView AMot) {
  if (!FEtat.Correcteur) return;
  FEtat.Correcteur->Add(AMot);
  // A new check lets the underlines follow the dictionary's change.
  RelancerMinuterie(kTimerCheck, 500);
}

void TNVSpellRichEdit::IgnoreWords(const std::vector<String>& AMots) {
  for (const String& mot : AMots) {
    // Without a checker the words are kept in FEtat, the state handed to SelectDictionary. No
    // check is started here; underlines already shown wait for the next one.
    if (FEtat.Correcteur)
      FEtat.Correcteur->Ignore(mot);
    else
      FEtat.MotsAIgnorer.push_back(mot);
  }
}

// ---- Text

void TNVSpellRichEdit::ReplaceSelection(StringView ATexte, bool AGarderCurseur) {
  const String selection = SelText();
  if (selection.empty()) return;
  const int debut = SelStart();
  // Blanks at the end of the selection are not part of the word and are put back after the
  // replacement: "word " replaced by "mot" gives "mot ".
  size_t fin = selection.size();
  while (fin > 0 && EstBlanc(selection[fin - 1])) --fin;
  SetSelText(String(ATexte) + selection.substr(fin));
  if (AGarderCurseur) SetSelStart(debut);
}

// Sets the text on the program's behalf: no OnChange, and no OnEndEdit to follow. Change also
// leaves the limit alone while FSilence is set.
void TNVSpellRichEdit::SetTextSilently(StringView ATexte) {
  TNotifyEvent change = OnChange;
  OnChange = nullptr;
  FSilence = true;
  try {
    SetText(FAutoTrim ? Trim(ATexte) : String(ATexte));
  } catch (...) {
    OnChange = change;
    FSilence = false;
    throw;
  }
  OnChange = change;
  FSilence = false;
  // Back to "not edited", so FinEdition has nothing to report; the text kept next is what later
  // changes are compared with.
  FEtatModif = 0;
  FDernierTexte = Text();
  CalculerCompte();
  RelancerMinuterie(kTimerCheck, 500);
  DessinerBandes();
}

String TNVSpellRichEdit::GetTrimmedText() const { return FAutoTrim ? Trim(Text()) : Text(); }

// The text cut to the soft limit, a break counting as one character: with a limit of 3, "ab", CR,
// LF, "cd" gives "ab" and its CR LF. A limit of 0 cuts nothing.
String TNVSpellRichEdit::GetLimitedText() const {
  String texte = GetTrimmedText();
  if (FSoftMaxLength <= 0) return texte;
  String cr = AvecCr(texte);
  if (static_cast<int>(cr.size()) <= FSoftMaxLength) return texte;
  cr.resize(static_cast<size_t>(FSoftMaxLength));
  return AvecCrLf(cr);
}

// The hard limit wins when both are set; 0 means there is none.
int TNVSpellRichEdit::EffectiveLimit() const { return MaxLength() > 0 ? MaxLength() : FSoftMaxLength; }

bool TNVSpellRichEdit::IsBeyondSoftLimit() const {
  const int limite = EffectiveLimit();
  return limite > 0 && CompteCaracteres() > limite;
}

bool TNVSpellRichEdit::ShowAdvancedChecker() {
  RefPtr<IInstanciateurSpellRichEditDialog> fabrique = SpellDialogFactory();
  if (!fabrique) return false;
  TNotifyEvent fin = OnEndEdit;
  // The dialog takes the focus, which leads to FinEdition. With the handler set aside, opening the
  // dialog is not announced as the end of the edit.
  OnEndEdit = nullptr;
  bool resultat = false;
  try {
    const TPoint origine = ClientOrigin();
    // In screen coordinates, a rectangle as large as the edit and just to its right.
    const TRect ancre = TRect::Bounds(origine.X + Width(), origine.Y, Width(), Height());
    String corrige;
    if (fabrique->Execute(this, MaxLength(), ancre, 0, 2, Text(), corrige, OnCountChar, nullptr, nullptr, true)) {
      // Set without FSilence, so the correction counts as an edit by the user.
      SetText(corrige);
      resultat = true;
    }
  } catch (...) {
    OnEndEdit = fin;
    throw;
  }
  OnEndEdit = fin;
  return resultat;
}

void TNVSpellRichEdit::ShowDictionaryEditor() {
  {
    std::unique_ptr<TFormEditCustomDicts> fiche(new TFormEditCustomDicts(nullptr));
    fiche->ShowModal();
  }
  // The lists may have changed: the active language's checker is made again from them.
  if (FEtat.Fabrique && FEtat.Correcteur) {
    // The tag and name are copied to a record of their own first, because SelectDictionary changes
    // the state they are read from.
    TFileDicObj actif;
    actif.DictLangName = FEtat.Correcteur->LanguageTag();
    actif.UIName = FEtat.NomDictionnaireActif;
    String html;
    SelectDictionary(FEtat, actif, html);
  }
  CheckSpelling();
}

// ---- Count and limit

int TNVSpellRichEdit::CompteCaracteres() const {
  // With these flags a break counts as one CR, which is the unit of the limits and of SelStart;
  // 1200 is the UTF-16 code page. "ab", CR, LF, "c" counts 4.
  TGetTextLengthEx g{GTL_DEFAULT, 1200};
  return static_cast<int>(const_cast<TNVSpellRichEdit*>(this)->Perform(EM_GETTEXTLENGTHEX,
                                                                         reinterpret_cast<WPARAM>(&g)));
}

void TNVSpellRichEdit::CalculerCompte() {
  FCount.FTxtLength = CompteCaracteres();
  const int limite = EffectiveLimit();
  if (limite > 0) {
    FCount.FCaption = Format(u"%d/%d", {FCount.FTxtLength, limite});
    // Red above nine tenths of the limit: with 100, a count of 90 is still grey and 91 is red.
    FCount.FCaptionClr = FCount.FTxtLength > 0.9 * limite ? mfcRed : mfcGrayed;
  } else {
    FCount.FCaption = Format(u"%d", {FCount.FTxtLength});
    FCount.FCaptionClr = mfcGrayed;
  }
  FCompteParGestionnaire = false;
  if (OnCountChar) {
    // The handler may rewrite the count, its caption and its colour. If the number itself changed,
    // it may no longer be a count of characters, and DessinerBandes leaves out the caret position
    // shown beside it.
    const int32_t avant = FCount.FTxtLength;
    OnCountChar(this, GetTrimmedText(), FCount);
    FCompteParGestionnaire = FCount.FTxtLength != avant;
  }
}

// Cuts the text to the hard limit, breaks counting as one, and shows the tip. Nothing is done
// without a limit or a window, or when the text fits.
void TNVSpellRichEdit::AppliquerLimite() {
  if (MaxLength() <= 0 || !HandleAllocated()) return;
  String cr = AvecCr(Text());
  if (static_cast<int>(cr.size()) <= MaxLength()) return;
  const int debut = SelStart();
  cr.resize(static_cast<size_t>(MaxLength()));
  TNotifyEvent change = OnChange;
  OnChange = nullptr;
  // SetText leads back to Change; the flag keeps it from calling this method again.
  FSilence = true;
  SetText(AvecCrLf(cr));
  FSilence = false;
  OnChange = change;
  AfficherTipLimite();
  // The caret returns to its place or to the end of what is left: with a limit of 10, a caret at
  // 12 goes to 10.
  SetSelStart(std::min(MaxLength(), debut));
}

void TNVSpellRichEdit::MaxTextReached() {
  TCustomRichEdit::MaxTextReached();
  AfficherTipLimite();
}

void TNVSpellRichEdit::AfficherTipLimite() {
  FRaisonsTip |= 1;
  AfficherTip(Format(LoadResString(SRichEditLimite), {MaxLength()}));
}

void TNVSpellRichEdit::AfficherTip(StringView ATexte) {
  TCustomForm* fiche = GetParentForm();
  // The tip belongs to someone typing: it is not shown without the focus, on a hidden form or
  // during destruction.
  if (!Focused() || !fiche || !fiche->Visible() || (ComponentState() & csDestroying)) return;
  FTexteTip = String(ATexte);
  FTip->Font().SetHeight(Font().Height());
  TPoint p{0, 0};
  Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), SelStart() + SelLength());
  const int h = std::abs(Font().Height());
  // Half a font height to the right and two up, to clear the line being typed: a height of 11
  // moves it by 5 and -22. The point is then fitted to the work area.
  TPoint ecran = ClientToScreen(TPoint{p.X + h / 2, p.Y - 2 * h});
  TRect r = FTip->CalcHintRect(250, FTexteTip, nullptr);
  r = TNVHintCommun::PlacerDansZoneDeTravail(ecran, TSize{r.Width(), r.Height()});
  FTip->ActivateHint(r, FTexteTip);
  const TPoint origine = ClientOrigin();
  // Taken after the tip is placed, from its real position; the timer compares against this to
  // notice a move.
  FDecalageTip = TPoint{FTip->Left() - origine.X, FTip->Top() - origine.Y};
  FAgeTip = 0;
  RelancerMinuterie(kTimerTip, 100);
}

bool TNVSpellRichEdit::TipShown() const { return FTip->HandleAllocated() && FTip->Visible(); }

// Also called when no tip is up, and then just resets the counters. Releasing the handle is what
// makes TipShown false.
void TNVSpellRichEdit::HideTip() {
  ArreterMinuterie(kTimerTip);
  FRaisonsTip = 0;
  FAgeTip = 0;
  if (FTip->HandleAllocated()) FTip->ReleaseHandle();
}

// Inserts pasted text itself, cut to the room left. It answers S_FALSE even on success: the text
// is already in, and the edit must not insert it a second time.
HRESULT TNVSpellRichEdit::AccepterDonnees(StringView ATexte, bool ADepot) {
  if (ReadOnly() || ADepot) return S_FALSE;
  String texte = AvecCr(ATexte);
  if (MaxLength() > 0) {
    // The selection will be replaced, so its length counts as free room: limit 100, 95 characters,
    // 10 selected leave 15.
    const int place = MaxLength() + SelLength() - CompteCaracteres();
    if (place <= 0) {
      AfficherTipLimite();
      return S_FALSE;
    }
    if (static_cast<int>(texte.size()) > place) {
      AfficherTipLimite();
      texte.resize(static_cast<size_t>(place));
      // The cut may fall inside a surrogate pair; a first half left alone at the end is taken off.
      if (!texte.empty() && texte.back() >= 0xD800 && texte.back() <= 0xDBFF) texte.pop_back();
    }
  }
  SetSelText(texte);
  return S_FALSE;
}

// ---- Properties

void TNVSpellRichEdit::SetAutoTrim(bool AValeur) {
  if (FAutoTrim == AValeur) return;
  FAutoTrim = AValeur;
  // Turning trimming on applies it to the present text at once; turning it off changes nothing in
  // it.
  if (FAutoTrim) SetText(Trim(Text()));
}

void TNVSpellRichEdit::SetShowCharCount(bool AValeur) {
  FShowCharCount = AValeur;
  RecalculerCadre();
}

void TNVSpellRichEdit::SetShowBorder(bool AValeur) {
  FShowBorder = AValeur;
  RecalculerCadre();
}

void TNVSpellRichEdit::SetShowCaption(bool AValeur) {
  FShowCaption = AValeur;
  RecalculerCadre();
}

void TNVSpellRichEdit::SetCaption(StringView AValeur) {
  FCaption = String(AValeur);
  RecalculerCadre();
}

void TNVSpellRichEdit::SetMaxVisibleLines(int AValeur) {
  // A negative value becomes 0, which ComputeAutoHeight takes as no maximum.
  FMaxVisibleLines = std::max(0, AValeur);
  RecalculerCadre();
}

// Affects the count, its colour and what GetLimitedText returns; the text being typed is not cut.
void TNVSpellRichEdit::SetSoftMaxLength(int AValeur) {
  FSoftMaxLength = std::max(0, AValeur);
  CalculerCompte();
  DessinerBandes();
}

void TNVSpellRichEdit::SetSpellCheckingNorvane(bool AValeur) {
  // Set before the timer is restarted below, as RelancerMinuterie refuses a check while this is
  // false.
  FSpellCheckingNorvane = AValeur;
  if (!AValeur) {
    ArreterMinuterie(kTimerCheck);
    TCharFormat2 f;
    // The mask names the underline alone, so the rest of the text's formatting stays as it is.
    f.dwMask = CFM_UNDERLINETYPE | CFM_UNDERLINE;
    if (HandleAllocated()) Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&f));
    FErreurs.clear();
  } else {
    RelancerMinuterie(kTimerCheck, 500);
  }
}

void TNVSpellRichEdit::SetPlaceholderText(StringView AValeur) {
  // Kept besides being applied, because CreateInnerWidgets gives it to each new inner widget.
  FPlaceholder = String(AValeur);
  if (QPlainTextEdit* e = TextEdit()) e->setPlaceholderText(QString::fromStdU16String(FPlaceholder));
}

void TNVSpellRichEdit::FontChanged() {
  TCustomRichEdit::FontChanged();
  TCanvas c;
  // The screen's context serves for measuring, so this also works before the edit has a window.
  const HDC dc = GetDC(0);
  c.SetHandle(dc);
  c.Font().Assign(Font());
  FHauteurLigne = std::max(1, c.TextHeight(u"0"));
  // Two pixels above the text and two below: a font height of 11 gives a band of 15.
  FHauteurBande = std::abs(Font().Height()) + 4;
  // The canvas lets go of the context before it is released.
  c.SetHandle(0);
  ReleaseDC(0, dc);
}

void TNVSpellRichEdit::ChangeScale(int M, int D, bool AIsDpiChange) {
  TCustomRichEdit::ChangeScale(M, D, AIsDpiChange);
  // The line and band heights follow the scaled font, and the frame the bands.
  FontChanged();
  RecalculerCadre();
}

// ---- Bands and height

int TNVSpellRichEdit::BottomBandHeight() const {
  // The count gives way to the text in a small edit: with lines of 15 pixels, the band appears
  // only above a height of 45.
  if (!FShowCharCount || 3 * FHauteurLigne >= Height()) return 0;
  return FHauteurBande;
}

int TNVSpellRichEdit::CaptionBandHeight() const { return FShowCaption ? FHauteurBande : 0; }

// To be called after a change to what surrounds the text. FrameChanged has the client area worked
// out again from the bands, which must come before painting them and adapting the height.
void TNVSpellRichEdit::RecalculerCadre() {
  if (HandleAllocated()) FrameChanged();
  DessinerBandes();
  if (HandleAllocated()) UpdateAutoHeight();
}

int TNVSpellRichEdit::ComputeAutoHeight(bool AAvantEntree) const {
  int lignes = LineCount();
  const String texte = Text();
  if (!texte.empty() && texte.back() == u'\n') ++lignes;
  // Return is about to add a line; counting it now lets the edit grow before the break arrives.
  if (AAvantEntree && !ReadOnly()) ++lignes;
  if (FMaxVisibleLines > 0) lignes = std::min(lignes, FMaxVisibleLines);
  // At least three lines, even with a smaller maximum. Five lines of 15 with the border and a
  // count band of 15 give 4 + 75 + 15 = 94.
  int h = (FShowBorder ? 4 : 0) + std::max(3, lignes) * FHauteurLigne;
  if (FShowCharCount) h += FHauteurBande;
  if (!FCaption.empty()) h += FHauteurBande;
  return h;
}

void TNVSpellRichEdit::UpdateAutoHeight(bool AAvantEntree) {
  // Setting the height, or the handler, can lead back here; the flag stops that second pass. There
  // is nothing to do either when no one wants the height.
  if (FRedimensionnement || (!OnAutoHeight && !AutoSize())) return;
  const int h = ComputeAutoHeight(AAvantEntree);
  if (h == Height()) return;
  FRedimensionnement = true;
  try {
    FHauteurCalculee = h;
    if (OnAutoHeight) OnAutoHeight(this, h);
    if (AutoSize()) SetHeight(h);
  } catch (...) {
    FRedimensionnement = false;
    throw;
  }
  FRedimensionnement = false;
}

// Paints what surrounds the text: caption band, count band and border. It is called after the
// inherited painting and whenever the count or the caret may have moved.
void TNVSpellRichEdit::DessinerBandes() {
  if (!HandleAllocated() || !Showing()) return;
  // The whole window's context, not the client area's: WM_NCCALCSIZE keeps the bands out of the
  // client area, and 0,0 here is the window's corner.
  const HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  TCanvas c;
  c.SetHandle(dc);
  const int w = Width(), h = Height();
  const int haut = CaptionBandHeight(), bas = BottomBandHeight();
  if (haut > 0) {
    c.Brush().Color = CouleurFondControle();
    c.FillRect(TRect{0, 0, w, haut});
  }
  if (bas > 0) {
    // The dark theme's texts are light: on the pale grey the count and the
    // band's other texts did not show. There the band takes the theme's
    // neutral grey (dark); the light theme keeps its pale grey.
    c.Brush().Color = ModeSombreActif() ? CouleurNeutreMoyenne() : CouleurGrisPale();
    c.FillRect(TRect{0, h - bas, w, h});
    c.Pen().Color = CouleurBordure();
    c.MoveTo(1, h - bas);
    c.LineTo(w - 1, h - bas);
  }
  if (FShowBorder) {
    c.Brush().Style = bsClear;
    c.Pen().Color = CouleurTexteSecondaire();
    c.Rectangle(TRect{0, haut, w, h});
  }
  if (bas > 0) {
    c.Brush().Style = bsClear;
    c.Font().Assign(Font());
    // The right edge still free; it moves left as the count is placed.
    int droite = w - (FShowBorder ? 4 : 2);
    const int y = h - bas + 2;
    // In the order of the FCaptionClr values, which index it below; a value above mfcGrayed falls
    // back to the first colour.
    TColor couleurs[] = {CouleurTexte(true), CouleurRouge(false),   CouleurVerte(false),
                         CouleurBleue(false), CouleurOrange(false), CouleurTexteSecondaire()};
    const int largeurCompte = c.TextWidth(FCount.FCaption);
    // When Return does not break the line, a reminder of how to do so stands left of the count, if
    // the width allows both.
    if (!WantReturns()) {
      const String saut = LoadResString(SRichEditSautDeLigne);
      const int ls = c.TextWidth(saut);
      if (ls + largeurCompte + 8 < w) {
        c.Font().SetColor(CouleurTexteSecondaire());
        c.TextOut(droite - largeurCompte - 8 - ls, y, saut);
      }
    }
    c.Font().SetColor(couleurs[FCount.FCaptionClr <= mfcGrayed ? FCount.FCaptionClr : 0]);
    c.TextOut(droite - largeurCompte, y, FCount.FCaption);
    droite -= largeurCompte;
    // The caret position goes before the count, as in "12 - 40/100", and makes sense only next to
    // a limit and a count in characters.
    if (!FCompteParGestionnaire && EffectiveLimit() > 0 && SelStart() > 0) {
      const String pos = Format(u"%d - ", {SelStart()});
      const int lp = c.TextWidth(pos);
      if (FSoftMaxLength > 0 && SelStart() > FSoftMaxLength) {
        // Past the soft limit the position is written on solid red; the brush is cleared again
        // afterwards so that later texts get no background.
        c.Brush().Style = bsSolid;
        c.Brush().Color = CouleurRouge(false);
        c.Font().SetColor(CouleurFond());
      } else {
        c.Font().SetColor(CouleurTexteSecondaire());
      }
      c.TextOut(droite - lp, y, pos);
      c.Brush().Style = bsClear;
    }
    int gauche = FShowBorder ? 4 : 2;
    if (FRemplacement) {
      const String r = LoadResString(SRichEditRemplacement);
      c.Font().SetColor(CouleurTexte(true));
      c.TextOut(gauche, y, r);
      gauche += c.TextWidth(r) + 8;
    }
    if (!InfoText.empty()) {
      c.Font().SetColor(InfoTextColor != kCouleurNonDefinie && Enabled() ? InfoTextColor : CouleurTexte(Enabled()));
      // Clipped to the room left between the other texts; the maximum keeps the rectangle from
      // having a negative width in a narrow edit.
      c.TextRect(TRect{gauche, h - bas + 1, std::max(gauche, droite - 8), h - 1}, gauche, y, InfoText);
    }
  }
  if (haut > 0 && !FCaption.empty()) {
    c.Brush().Style = bsClear;
    c.Font().Assign(Font());
    c.Font().SetColor(CouleurTexte(true));
    c.TextOut(FShowBorder ? 4 : 2, 2, FCaption);
  }
  c.SetHandle(0);
  ReleaseDC(Handle(), dc);
}

// ---- Changes, focus, menu

void TNVSpellRichEdit::Change() {
  // Underlining done by a check is not an edit.
  if (FVerification) return;
  // The limit comes before the inherited call, which thus works on the text already cut.
  if (!FSilence) AppliquerLimite();
  TCustomRichEdit::Change();
  const String texte = Text();
  // Changes that leave the text as it was, such as formatting, neither restart the check nor count
  // as an edit.
  if (texte != FDernierTexte) {
    FDernierTexte = texte;
    if (!FSilence) FEtatModif = 1;
    RelancerMinuterie(kTimerCheck, 500);
    CalculerCompte();
    DessinerBandes();
    // The short delay groups a burst of changes into one height computation.
    if (OnAutoHeight || AutoSize()) RelancerMinuterie(kTimerHeight, 50);
  }
}

// Ends an edit when the focus leaves or another control takes over. OnEndEdit comes once for a
// modified text: the state goes from 1 to 2 before the handler runs, and a new change must set it
// to 1 again.
void TNVSpellRichEdit::FinEdition(bool AAvecKillFocus) {
  if (AAvecKillFocus && OnKillFocus) OnKillFocus(this);
  HideTip();
  if (FEtatModif == 1) {
    FEtatModif = 2;
    if (OnEndEdit) OnEndEdit(this);
  }
}

// Builds the fixed items once. PrepareContextMenu then shows, hides and enables them at each
// opening, and adds the suggestions after them.
void TNVSpellRichEdit::ConstruireMenu() {
  FMenu = new TNVPopupMenu(this);
  auto element = [&](const ResString& ALegende) {
    auto* item = new ::TMenuItem(FMenu);
    item->SetCaption(LoadResString(ALegende));
    item->OnClick = TNotifyEvent(this, &TNVSpellRichEdit::SurMenuClic);
    FMenu->Items()->Add(item);
    return item;
  };
  auto ligne = [&] {
    auto* item = new ::TMenuItem(FMenu);
    item->SetCaption(u"-");
    FMenu->Items()->Add(item);
  };
  FItemAjouter = element(SRichEditAjouterDico);
  FItemEffacerDouble = element(SRichEditEffacerDouble);
  FItemParametres = element(SRichEditParametresDicos);
  ligne();
  FItemAnnuler = element(SRichEditAnnuler);
  ligne();
  FItemCouper = element(SRichEditCouper);
  FItemCopier = element(SRichEditCopier);
  FItemColler = element(SRichEditColler);
  FItemSupprimer = element(SRichEditSupprimer);
  ligne();
  FItemToutSelectionner = element(SRichEditToutSelectionner);
  ligne();
  // The separator just added goes with the advanced checker's item; it is kept so that both can be
  // hidden together.
  FLigneCorrecteurAvance = FMenu->Items()->Items(FMenu->Items()->Count() - 1);
  FItemCorrecteurAvance = element(SRichEditCorrecteurAvance);
}

bool TNVSpellRichEdit::MotAuCurseur(int& ADebut, int& AFin, String& AMot) {
  AMot.clear();
  const int ligne = static_cast<int>(Perform(EM_EXLINEFROMCHAR, 0, SelStart()));
  const int debutLigne = static_cast<int>(Perform(EM_LINEINDEX, static_cast<WPARAM>(ligne)));
  const int colonne = SelStart() - debutLigne;
  // In this form the string's indexes are the edit's positions.
  const String texte = AvecCr(Text());
  int position = debutLigne + colonne;
  // Just after a blank, the search starts one character further on, so that it finds the word that
  // follows: in "un mot", a caret at 3 searches from 4.
  if (position > 0 && position - 1 < static_cast<int>(texte.size()) && EstBlanc(texte[position - 1])) ++position;
  ADebut = static_cast<int>(Perform(EM_FINDWORDBREAK, WB_MOVEWORDLEFT, position));
  AFin = static_cast<int>(Perform(EM_FINDWORDBREAK, WB_MOVEWORDRIGHT, position));
  if (AFin <= ADebut) return false;
  // The word break may take in blanks and signs around the word; the end is held within the text,
  // then both ends are trimmed, so "(mot) " gives "mot".
  AFin = std::min(AFin, static_cast<int>(texte.size()));
  while (ADebut < AFin && EstHorsMot(texte[ADebut])) ++ADebut;
  while (AFin > ADebut && EstHorsMot(texte[AFin - 1])) --AFin;
  // A single character is not treated as a word.
  if (AFin - ADebut < 2) return false;
  AMot = texte.substr(static_cast<size_t>(ADebut), static_cast<size_t>(AFin - ADebut));
  return true;
}

// Readies the menu for this opening: enables the editing items, drops the old suggestions, then
// finds and selects the word at the point given. Negative coordinates mean the keyboard opened it,
// and the caret decides. The returns along the way leave a menu without word items.
void TNVSpellRichEdit::PrepareContextMenu(TPoint AClient) {
  HideTip();
  FItemParametres->SetVisible(FSpellCheckingNorvane && FItemParametres->Count() > 0);
  const bool vide = SelLength() == 0;
  FItemAnnuler->SetEnabled(CanUndo());
  FItemCouper->SetEnabled(!vide && !ReadOnly());
  FItemCopier->SetEnabled(!vide);
  FItemColler->SetEnabled(!ReadOnly() && !Clipboard()->AsText().empty());
  FItemSupprimer->SetEnabled(!ReadOnly() && !vide);
  FItemToutSelectionner->SetEnabled(SelText() != Trim(Text()));
  for (::TMenuItem* item : FItemsSuggestions) {
    // Taken out of the menu before being deleted, so that the menu does not keep a dead item.
    FMenu->Items()->Remove(item);
    delete item;
  }
  FItemsSuggestions.clear();
  FMotMenu.clear();
  // No word: SurSuggestionClic and the doubled-word command do nothing while the start is
  // negative.
  FDebutMot = FFinMot = -1;
  FItemAjouter->SetVisible(false);
  FItemEffacerDouble->SetVisible(false);
  FItemCorrecteurAvance->SetVisible(false);
  FLigneCorrecteurAvance->SetVisible(false);
  if (!FSpellCheckingNorvane) return;
  FItemCorrecteurAvance->SetVisible(FAllowAdvancedChecker && !OnCountChar && SpellDialogFactory());
  FLigneCorrecteurAvance->SetVisible(FItemCorrecteurAvance->Visible());
  const String selection = SelText();
  // A selection reaching beyond one word is left alone, without suggestions. The last character is
  // not looked at, so "mot " still passes while "un mot" does not.
  for (size_t i = 0; i + 1 < selection.size(); ++i)
    if (EstHorsMot(selection[i])) return;
  if (AClient.X < 0 && AClient.Y < 0) {
    if (!selection.empty()) SetSelStart(SelStart());
  } else {
    const int c = static_cast<int>(Perform(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&AClient)));
    // A click outside the selection moves the caret there, so the word looked up is the one under
    // the mouse.
    if (c >= 0 && (selection.empty() || c < SelStart() || c > SelStart() + SelLength())) SetSelStart(c);
  }
  int debut = -1, fin = -1;
  String mot;
  if (!MotAuCurseur(debut, fin, mot)) return;
  FMotMenu = mot;
  FDebutMot = debut;
  FFinMot = fin;
  Perform(EM_SETSEL, static_cast<WPARAM>(debut), fin);
  for (const TSpellingErrorRec& e : FErreurs)
    if (static_cast<int>(e.Start) == debut && static_cast<int>(e.Length) == fin - debut) {
      if (e.CorrectiveAction == 3)
        FItemEffacerDouble->SetVisible(true);
      else if (e.CorrectiveAction != 0)
        FItemAjouter->SetVisible(true);
    }
  std::vector<String> suggestions;
  if (!GetSuggestions(mot, suggestions)) return;
  auto* ligne = new ::TMenuItem(FMenu);
  ligne->SetCaption(u"-");
  FMenu->Items()->Add(ligne);
  // The separator is listed with the suggestions, so the next opening removes it too.
  FItemsSuggestions.push_back(ligne);
  for (const String& s : suggestions) {
    auto* item = new ::TMenuItem(FMenu);
    item->SetCaption(s);
    item->OnClick = TNotifyEvent(this, &TNVSpellRichEdit::SurSuggestionClic);
    FMenu->Items()->Add(item);
    FItemsSuggestions.push_back(item);
  }
}

void TNVSpellRichEdit::SurSuggestionClic(TObject* ASender) {
  auto* item = static_cast<::TMenuItem*>(ASender);
  if (FDebutMot < 0) return;
  // The word is selected again from the noted positions, so the replacement does not depend on
  // what is selected by now.
  Perform(EM_SETSEL, static_cast<WPARAM>(FDebutMot), FFinMot);
  // The caption as given, without the accelerator marks the menu might add.
  String texte = item->Caption();
  SetSelText(texte);
}

void TNVSpellRichEdit::SurMenuClic(TObject* ASender) {
  if (ASender == FItemAjouter) {
    AddToDictionary(FMotMenu);
  } else if (ASender == FItemEffacerDouble) {
    // Removes the word noted when the menu was prepared, not whatever happens to be selected.
    if (FDebutMot >= 0) {
      Perform(EM_SETSEL, static_cast<WPARAM>(FDebutMot), FFinMot);
      ClearSelection();
    }
  } else if (ASender == FItemAnnuler) {
    Undo();
  } else if (ASender == FItemCouper) {
    CutToClipboard();
  } else if (ASender == FItemCopier) {
    CopyToClipboard();
  } else if (ASender == FItemColler) {
    PasteFromClipboard();
  } else if (ASender == FItemSupprimer) {
    ClearSelection();
  } else if (ASender == FItemToutSelectionner) {
    SelectAll();
  } else if (ASender == FItemCorrecteurAvance) {
    ShowAdvancedChecker();
  } else if (ASender == FItemDicosPersonnalises) {
    ShowDictionaryEditor();
  }
}

void TNVSpellRichEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_TIMER:
      SurMinuterie(m.WParam);
      return;
    case WM_NCCALCSIZE: {
      TCustomRichEdit::Dispatch(m);
      auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam);
      if (!p) return;
      TRect& r = p->rgrc[0];
      // The inherited call has set the client rectangle; the border, caption and count are taken
      // from it. For a window from 0 to 89 with the border and a count band of 15, the text area
      // runs from 1 to 73.
      if (FShowBorder) r = r.Inflate(-1, -1);
      const int bas = BottomBandHeight(), haut = CaptionBandHeight();
      r.Top += haut;
      // In a very low edit the bands may exceed the height; the area then becomes empty instead of
      // inverted.
      r.Bottom = std::max(r.Top, r.Bottom - bas);
      return;
    }
    case WM_NCHITTEST: {
      TCustomRichEdit::Dispatch(m);
      return;
    }
    case WM_NCPAINT:
      TCustomRichEdit::Dispatch(m);
      DessinerBandes();
      return;
    case WM_PAINT:
      TCustomRichEdit::Dispatch(m);
      // After the text, so that the bands stay on top and up to date.
      DessinerBandes();
      return;
    case WM_KILLFOCUS:
      TCustomRichEdit::Dispatch(m);
      FinEdition(true);
      return;
    case CM_CANCELMODE:
      TCustomRichEdit::Dispatch(m);
      // The message carries the control that took over; when it is the edit itself, the edit goes
      // on.
      if (reinterpret_cast<TControl*>(m.LParam) != this) FinEdition(false);
      return;
    case CM_SHOWINGCHANGED:
      TCustomRichEdit::Dispatch(m);
      // A second chance for the checker, when it could not be made with the window.
      if (Showing() && !FEtat.Fabrique) {
        InitialiserCorrecteur();
        SetSelStart(0);
      }
      return;
    case WM_RBUTTONUP: {
      TCustomRichEdit::Dispatch(m);
      // The inherited handling may have destroyed the window.
      if (!HandleAllocated()) return;
      const TPoint ecran = ClientToScreen(TPoint{XFromLParam(m.LParam), YFromLParam(m.LParam)});
      // Posted rather than sent, so the mouse message is over before the menu opens. The position
      // is in screen coordinates, as WM_CONTEXTMENU carries it.
      PostMessage(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MakeLParam(ecran.X, ecran.Y));
      return;
    }
    case WM_CONTEXTMENU: {
      const int x = XFromLParam(m.LParam), y = YFromLParam(m.LParam);
      // Both coordinates at -1 mean the menu was asked for from the keyboard.
      const bool clavier = x == -1 && y == -1;
      TPoint client{-1, -1};
      if (!clavier) {
        const TPoint o = ClientOrigin();
        client = TPoint{x - o.X, y - o.Y};
      }
      if (ReadOnly() || !Enabled()) {
        HideTip();
        return;
      }
      PrepareContextMenu(client);
      TPoint ecran{x, y};
      if (clavier) {
        TPoint p{0, 0};
        // Measured after PrepareContextMenu, which may have selected the word: the menu opens at
        // its end.
        Perform(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), SelStart() + SelLength());
        ecran = ClientToScreen(p);
      }
      FMenu->Popup(ecran.X, ecran.Y);
      return;
    }
    case WM_KEYDOWN:
      if (m.WParam == VK_INSERT && !(static_cast<uint32_t>(m.LParam) & 0x03000000)) {
        // The mode is kept here because the count band shows it. Returning with a result of 1
        // keeps the inherited code from handling the key as well.
        FRemplacement = !FRemplacement;
        if (QPlainTextEdit* e = TextEdit()) e->setOverwriteMode(FRemplacement);
        DessinerBandes();
        m.Result = 1;
        return;
      }
      // Before the inherited call inserts the break, so the room for the new line is there when it
      // comes.
      if (m.WParam == VK_RETURN && WantReturns() && !ReadOnly()) UpdateAutoHeight(true);
      TCustomRichEdit::Dispatch(m);
      return;
    case WM_KEYUP:
    case WM_LBUTTONUP:
      TCustomRichEdit::Dispatch(m);
      // The key or click may have moved the caret, whose position the count band shows.
      DessinerBandes();
      return;
    case EM_SETREADONLY:
      TCustomRichEdit::Dispatch(m);
      SetColor(CouleurFondSaisie(ReadOnly()));
      return;
    default: break;
  }
  TCustomRichEdit::Dispatch(m);
}
