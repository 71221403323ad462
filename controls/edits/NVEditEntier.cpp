/*
 * Lets an integer be typed while the text and FValeur stay in step. KeyPress tests the text a key
 * would give before it lands; Change tests what has arrived and either updates FValeur or writes
 * the old value back. Text set by the code goes through Ecrire, whose flag makes Change return at
 * once, so it is neither checked nor reported. The bounds limit only the typed width;
 * EstDansLimites answers for the range itself.
 */
#include "controls/edits/NVEditEntier.h"

#include <charconv>
#include <string>

#include "platform/forms/WinApi.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// A decimal integer that fits 32 bits: "-" and digits only.
bool LireEntierSaisi(StringView ATexte, int& AValeur) {
  if (ATexte.empty() || ATexte.size() > 12) return false;
  std::string ascii;
  for (char16_t c : ATexte) {
    if (c != u'-' && (c < u'0' || c > u'9')) return false;
    ascii.push_back(static_cast<char>(c));
  }
  int v = 0;
  const auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  // Overflow and a lone "-" come back as an error; "1-2" stops at the second minus, short of the
  // end.
  if (erreur != std::errc() || fin != ascii.data() + ascii.size()) return false;
  AValeur = v;
  return true;
}

String EntierEnTexte(int v) {
  const std::string s = std::to_string(v);
  return String(s.begin(), s.end());
}

}  // namespace

TNVEditEntier::TNVEditEntier(TComponent* AOwner) : TCustomEdit(AOwner) { SetAlignment(taRightJustify); }

void TNVEditEntier::SetLimites(bool AAutoriserNegatif, int AMin, int AMax) {
  FMin = AMin;
  FMax = AMax;
  // A range from 0 up leaves no negative to type: 0 to 50 clears the flag, while 0 to 0, being no
  // range, keeps the caller's choice.
  FNegatif = AAutoriserNegatif && !(AMin >= 0 && AMin != AMax);
}

bool TNVEditEntier::EstDansLimites() const { return !AvecLimites() || (FMin <= FValeur && FValeur <= FMax); }

void TNVEditEntier::Ecrire(StringView ATexte) {
  FMiseAJour = true;
  // The destructor lowers the flag even when SetText throws; left up, it would make Change ignore
  // all later typing.
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{FMiseAJour};
  SetText(ATexte);
}

void TNVEditEntier::SetValeur(int AValeur) {
  FValeur = AValeur;
  Ecrire(EntierEnTexte(AValeur));
}

void TNVEditEntier::AfficherTexteSpecial(StringView ATexte) {
  if (!ATexte.empty()) FTexteSpecial = String(ATexte);
  FValeur = 0;
  Ecrire(FTexteSpecial);
}

bool TNVEditEntier::EstTexteSpecial() const { return CompareStringLocale(Text(), FTexteSpecial, true) == 0; }

bool TNVEditEntier::EstTexteEntier(StringView ATexte) const {
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'-') {
      if (i != 0) return false;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

bool TNVEditEntier::LongueurAdmise(StringView ATexte) const {
  int v = 0;
  if (!AvecLimites() || !LireEntierSaisi(ATexte, v)) return true;
  int borne;
  // With -50 to 1000, "999" is measured against "1000" and may have four characters, "-7" against
  // "-50" and may have three.
  if (FMin >= 0) borne = FMax;
  else if (v >= 0 && FMax > 0) borne = FMax;
  else borne = FMin;
  return ATexte.size() <= EntierEnTexte(borne).size();
}

void TNVEditEntier::KeyPress(char16_t& AKey) {
  TCustomEdit::KeyPress(AKey);
  if (AKey == 0 || AKey == 8) return;
  const String texte = Text();
  const int debut = SelStart(), longueur = SelLength();
  const String avant = texte.substr(0, debut);
  const String apres = texte.substr(static_cast<size_t>(debut + longueur));
  bool admis = (AKey >= u'0' && AKey <= u'9') || (AKey == u'-' && FNegatif);
  if (admis && AKey == u'-' && (avant + apres).find(u'-') != String::npos) admis = false;
  if (admis) {
    const String resultat = avant + String(1, AKey) + apres;
    admis = EstTexteEntier(resultat) && LongueurAdmise(resultat);
  }
  if (!admis) {
    AKey = 0;
    MessageBeep(0);
  }
}

void TNVEditEntier::Change() {
  if (FMiseAJour) return;
  const String texte = Text();
  if (!texte.empty()) {
    if (EstTexteEntier(texte) && LongueurAdmise(texte)) {
      int v = 0;
      if (LireEntierSaisi(texte, v) && v != FValeur) FValeur = v;
    } else {
      // Puts the last good value back silently; the inherited call below then reports the change
      // once.
      Ecrire(EntierEnTexte(FValeur));
    }
  } else if (FVideAutorise) {
    // Without FVideAutorise an emptied field keeps its last value, which DoExit writes back.
    FValeur = 0;
  }
  TCustomEdit::Change();
}

void TNVEditEntier::DoExit() {
  if (!EstTexteSpecial()) Ecrire(EntierEnTexte(FValeur));
  TCustomEdit::DoExit();
}

void TNVEditEntier::Dispatch(TMessage& m) {
  if (m.Msg == CM_WANTSPECIALKEY) {
    switch (m.WParam) {
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: m.Result = 1; return;
      default: break;
    }
  }
  TCustomEdit::Dispatch(m);
}
