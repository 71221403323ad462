/*
 * Saves and restores form placements, each as one text value under a root key that the functions
 * share. DefinirCleRacineRegistre creates the registry object and the root; without that object,
 * saving, reading, moving and restoring return at once. Restoring parses the stored text or falls
 * back to a default rectangle, checks the result against the desktop and then applies it to the
 * form. Saving writes the normal rectangle beside the maximised flag, so that both can be given
 * back.
 */
#include "controls/forms/RegistrePositionFiches.h"

#include <memory>

#include "application/information/I_InformationApplication.h"
#include "controls/forms/NVForm.h"
#include "foundation/system/ObjRegistre.h"
#include "platform/core/Format.h"
#include "platform/system/Registry.h"

using namespace forms;

namespace {

// The registry object doubles as the sign that the module is initialised: it is tested before a
// key is read or written.
struct EtatRegistreFiches {
  std::unique_ptr<TRegistre> registre;
  String racine;
};
// Built at the first call, so it does not depend on the order in which static objects are
// constructed.
EtatRegistreFiches& EtatRegistre() {
  static EtatRegistreFiches etat;
  return etat;
}

// Accepts an optional sign and decimal digits, with at least one digit and no spaces. valeur is
// written only on success.
bool LireEntier(StringView texte, int& valeur) {
  size_t i = 0;
  bool negatif = false;
  if (i < texte.size() && (texte[i] == u'-' || texte[i] == u'+')) negatif = texte[i++] == u'-';
  if (i >= texte.size()) return false;
  int64_t v = 0;
  for (; i < texte.size(); ++i) {
    if (texte[i] < u'0' || texte[i] > u'9') return false;
    v = v * 10 + (texte[i] - u'0');
    // One above INT32_MAX passes here because -2147483648 needs it; the range test after the sign
    // refuses 2147483648 without a minus. Stopping this early also keeps v far from the limits of
    // 64 bits.
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negatif) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  valeur = static_cast<int>(v);
  return true;
}

bool LireBooleen(StringView texte, bool& valeur) {
  // The comma stores the value and then returns true, which means that the text was recognised,
  // even when the value is False.
  if (SameText(texte, u"True")) return valeur = true, true;
  if (SameText(texte, u"False")) return valeur = false, true;
  int n = 0;
  if (!LireEntier(texte, n)) return false;
  valeur = n != 0;
  return true;
}

TMonitor* MoniteurPrincipal() { return Screen()->PrimaryMonitor(); }

}  // namespace

void InitialiserRegistreFiches(IInformationApplication* AInfo) {
  if (!AInfo) return;
  DefinirCleRacineRegistre(AInfo->GetNomProduit(), AInfo->GetVersion());
}

void DefinirCleRacineRegistre(StringView AProduit, const TypeVersion& AVersion) {
  EtatRegistreFiches& etat = EtatRegistre();
  etat.registre = std::make_unique<TRegistre>();
  // Only two parts of the version enter the key, so 3.1.4 and 3.1.9 share their placements while
  // 3.2 starts with none.
  etat.racine = u"Software\\Norvane\\" + String(AProduit) + u"\\" +
                TypeVersion::Create(AVersion, 2).EnChaine(u".", 0) + u"\\";
}

void FinaliserRegistreFiches() {
  EtatRegistre().registre.reset();
  EtatRegistre().racine.clear();
}

String CleRacineRegistreFiches() { return EtatRegistre().racine; }

String CleRegistrePositionFiche(std::span<const String> AChemin) {
  String cle = EtatRegistre().racine + u"Windows";
  for (const String& element : AChemin) cle += u"\\" + element;
  return cle;
}

// Top comes before left and bottom before right, the order in which AnalyserPositionFiche reads
// them back. A maximised form with left 10, top 20, right 110 and bottom 220 gives
// 1;20;10;220;110.
String TextePositionFiche(const TRect& ARect, bool AMaximisee) {
  return Format(u"%d;%d;%d;%d;%d", AMaximisee ? 1 : 0, ARect.Top, ARect.Left, ARect.Bottom, ARect.Right);
}

bool AnalyserPositionFiche(StringView ATexte, TRect& ARect, bool& AMaximisee) {
  std::vector<StringView> champs;
  size_t debut = 0;
  // The loop runs one step past the end, so that the last field is closed without a trailing
  // separator. An empty text gives a single empty field and fails the count below.
  for (size_t i = 0; i <= ATexte.size(); ++i)
    if (i == ATexte.size() || ATexte[i] == u';') {
      champs.push_back(ATexte.substr(debut, i - debut));
      debut = i + 1;
    }
  if (champs.size() != 5) return false;
  bool maximisee = false;
  int haut = 0, gauche = 0, bas = 0, droite = 0;
  if (!LireBooleen(champs[0], maximisee) || !LireEntier(champs[1], haut) || !LireEntier(champs[2], gauche) ||
      !LireEntier(champs[3], bas) || !LireEntier(champs[4], droite))
    return false;
  // The outputs are written only once all five fields have been read, so a malformed text leaves
  // the caller's values alone.
  AMaximisee = maximisee;
  ARect = TRect{gauche, haut, droite, bas};
  return true;
}

void EnregistrerPositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe) {
  EtatRegistreFiches& etat = EtatRegistre();
  if (!etat.registre || !AForm) return;
  const bool maximisee = AForm->WindowState() == wsMaximized;
  // A failed write stays in the registry object's error state.
  etat.registre->EcrireUserClef(CleRegistrePositionFiche(AChemin), AForm->ClassName() + String(ASuffixe),
                                TextePositionFiche(AForm->RectangleNormal(), maximisee));
}

bool LirePositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe,
                       TypePositionFiche& APosition) {
  APosition = TypePositionFiche{};
  EtatRegistreFiches& etat = EtatRegistre();
  if (!etat.registre || !AForm) return false;
  const String texte =
      etat.registre->LireUserClef(CleRegistrePositionFiche(AChemin), AForm->ClassName() + String(ASuffixe));
  if (etat.registre->WasError()) return false;
  TRect r;
  bool maximisee = false;
  if (!AnalyserPositionFiche(texte, r, maximisee)) return false;
  APosition.Rect = r;
  APosition.Maximisee = maximisee;
  APosition.Moniteur = Screen()->MonitorFromPoint(TPoint{r.Left, r.Top}, mdNearest);
  return true;
}

void ReprendrePositionFiche(TNVCustomForm* AForm, std::span<const String> AAncienChemin,
                            std::span<const String> AChemin, StringView ASuffixe) {
  EtatRegistreFiches& etat = EtatRegistre();
  if (!etat.registre || !AForm) return;
  const String nom = AForm->ClassName() + String(ASuffixe);
  const String cle = CleRegistrePositionFiche(AChemin);
  // Read only for its error state: without an error the new path already holds a value, which
  // wins, and the old one stays where it is.
  etat.registre->LireUserClef(cle, nom);
  if (!etat.registre->WasError()) return;
  const String ancienneCle = CleRegistrePositionFiche(AAncienChemin);
  const String texte = etat.registre->LireUserClef(ancienneCle, nom);
  if (etat.registre->WasError()) return;
  etat.registre->EcrireUserClef(cle, nom, texte);
  // Taken away only once written where it is read from now on.
  if (!etat.registre->WasError()) RegDeleteKeyValue(HKEY_CURRENT_USER, ancienneCle, nom);
}

// A null monitor means the primary one. In mode 2, a work area of 1920 by 1040 on a monitor at 0,
// 0 gives a size of 1536 by 832 and a corner at 192, 104.
TRect CalculerRectangleParDefaut(TMonitor* AMoniteur, TCustomForm* AForm, uint8_t AModeDefaut) {
  if (!AMoniteur) AMoniteur = MoniteurPrincipal();
  const TRect w = AMoniteur ? AMoniteur->WorkareaRect() : Screen()->WorkAreaRect();
  int largeur = AForm->Width(), hauteur = AForm->Height();
  if (AModeDefaut == kPositionDefautQuatreVingtPourCent) {
    largeur = static_cast<int>(0.8 * w.Width());
    hauteur = static_cast<int>(0.8 * w.Height());
  }
  // The monitor's own left and top, the work area's size.
  const int gauche = (AMoniteur ? AMoniteur->Left() : w.Left) + w.Width() / 2 - largeur / 2;
  const int haut = (AMoniteur ? AMoniteur->Top() : w.Top) + w.Height() / 2 - hauteur / 2;
  return TRect{gauche, haut, gauche + largeur, haut + hauteur};
}

void RestaurerPositionFiche(TNVCustomForm* AForm, std::span<const String> AChemin, StringView ASuffixe,
                            uint8_t AModeDefaut) {
  if (!EtatRegistre().registre || !AForm) return;
  TypePositionFiche position;
  TRect r;
  bool maximisee = false;
  if (LirePositionFiche(AForm, AChemin, ASuffixe, position)) {
    r = position.Rect;
    maximisee = position.Maximisee;
  } else {
    TMonitor* moniteur = MoniteurPrincipal();
    if (AModeDefaut == kPositionDefautTailleFiche && forms::Application() && forms::Application()->MainForm())
      moniteur = forms::Application()->MainForm()->Monitor();
    r = CalculerRectangleParDefaut(moniteur, AForm, AModeDefaut);
  }
  const TRect d = Screen()->DesktopRect();
  TMonitor* moniteur = nullptr;
  const TPoint coin{r.Left, r.Top};
  // The top-left corner decides. On the desktop, the rectangle stays and its monitor is looked up;
  // off it, the rectangle keeps its size and moves to the corner of the primary work area.
  if (d.Contains(coin)) {
    moniteur = Screen()->MonitorFromPoint(coin, mdPrimary);
  } else {
    moniteur = MoniteurPrincipal();
    const TRect w = moniteur ? moniteur->WorkareaRect() : Screen()->WorkAreaRect();
    r = TRect{w.Left, w.Top, w.Left + r.Width(), w.Top + r.Height()};
  }
  // The intersection equals r only when r lies wholly inside the desktop. With a desktop from 0 to
  // 1920, a form from 1800 to 2200 is cut to 1800 to 1920, so it differs and the default rectangle
  // on the monitor found above replaces it.
  if (r.Intersect(d) != r) r = CalculerRectangleParDefaut(moniteur, AForm, AModeDefaut);
  // The normal rectangle first, then the state: un-maximising gives it back.
  if (AForm->WindowState() != wsNormal) AForm->SetWindowState(wsNormal);
  AForm->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Where it was left, however it opens otherwise (centred, at the pointer).
  AForm->GarderSesBornes();
  if (maximisee) AForm->SetWindowState(wsMaximized);
}
