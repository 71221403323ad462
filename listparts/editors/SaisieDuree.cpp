/*
 * Runs short modal edits inside a list cell or a field for durations, times of day and TCP ports.
 * The duration edit builds its editor, then pumps messages while the shared edit state is esInit;
 * keys and focus losses change that state, and a validation is checked before the loop may end,
 * with a message and a fresh try when the text is wrong. A time of day is a duration bounded to
 * one day. Ports go through the text or integer edits and are checked once these have closed.
 */
#include "listparts/editors/SaisieDuree.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "application/objects/MessageSimple.h"
#include "communication/network/UtilitairesPorts.h"
#include "foundation/texts/Times.h"
#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"

using namespace forms;

NV_RESOURCESTRING(SFormatDureeInvalide, u"La valeur saisie n'a pas le format attendu");
NV_RESOURCESTRING(SHeureHorsLimites, u"L'heure doit être comprise entre %s et %s");
NV_RESOURCESTRING(SDureeHorsLimites, u"La durée doit être comprise entre %s et %s.");

namespace {

constexpr uint64_t kBitsDureeIndefinie = 0xFFF8000000000000ull;
// Beyond, a duration is not one a screen means.
constexpr double kDureeExtremeJours = 20000.0;

// Rounds to the nearest of the day's 1440 minutes: 8h30 is 510/1440 of a day, and a product such
// as 509.9999 must still give 510.
int32_t MinutesArrondies(double ADuree) { return static_cast<int32_t>(std::lround(ADuree * 1440.0)); }

bool CaractereDureeDecimale(char16_t c) {
  switch (c) {
    case 0:
    case 3:
    case 22:
    case 24:
    case 8:
    case u'.':
    case u',':
    case u'-':
    case u'+': return true;
    default: return (c >= u'0' && c <= u'9') || c == TCustomTime::SeparateurDecimal();
  }
}

}  // namespace

double DureeIndefinie() { return std::bit_cast<double>(kBitsDureeIndefinie); }
// Compared by bits because a NaN does not equal itself as a double; a NaN with other bits is not
// the undefined duration.
bool EstDureeIndefinie(double ADuree) { return std::bit_cast<uint64_t>(ADuree) == kBitsDureeIndefinie; }

// ---- The duration editor

TChampsSaisieDuree::TChampsSaisieDuree(TWinControl* AParent, const TRect& ARect, double ADureeMin, double ADureeMax,
                                       double ADureeSequence, TypeOptionsSaisieDuree AOptions)
    : TEditeurTexteEnPlace(AParent) {
  PreparerEditeurSaisie(this, AParent);
  SetTabStop(false);
  EstHeure = AOptions.Contient(SD_TraitementHeure);
  // Either option lets an empty text through; SaisirDureeSurRect then decides whether it means
  // zero or undefined.
  ValeurVideAutorisee = AOptions.Contient(SD_AutoriserValeurVide) || AOptions.Contient(SD_AutoriserValeurIndefinie);
  DureeMax = ADureeMax;
  DureeMin = ADureeMin;
  DureeSequence = ADureeSequence;
  Options = AOptions;
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
}

void TChampsSaisieDuree::Dispatch(TMessage& AMessage) {
  TEditeurTexteEnPlace::Dispatch(AMessage);
  // Comes after the base has handled the message. DoExit makes the same call; whichever comes
  // second finds the state no longer esInit and changes nothing.
  if (AMessage.Msg == WM_KILLFOCUS) SurSortieSaisie();
}

void TChampsSaisieDuree::KeyPress(char16_t& AKey) {
  // Keys are filtered only when both options are set: a letter is zeroed and goes no further. In
  // the other modes a wrong text is caught at validation.
  if (Options.Contient(SD_EnCentieme) && Options.Contient(SD_EnSequence) && !CaractereDureeDecimale(AKey)) AKey = 0;
  if (AKey != 0) TNVEdit::KeyPress(AKey);
}

void TChampsSaisieDuree::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (TraiterToucheSaisie(this, EstVide(), &ValidationParRetourOuTabulation, false, ToucheValidation, AKey, AShift)) {
    // Reached for Escape as well as for a validating key. The state is already set, so the exit
    // triggered here cannot turn it into a click elsewhere.
    Perform(CM_EXIT);
    return;
  }
  TNVEdit::KeyDown(AKey, AShift);
}

void TChampsSaisieDuree::DoExit() {
  TNVEdit::DoExit();
  SurSortieSaisie();
}

TSaisieHoraire::TypeErreurSaisieHoraire TChampsSaisieDuree::VerifierSaisie(double& ADuree) {
  if (Text().empty() && ValeurVideAutorisee) return TSaisieHoraire::esAucune;
  return TSaisieHoraire::ValiderSaisie(Text(), Options, DureeMin, DureeMax, DureeSequence, ADuree);
}

String TChampsSaisieDuree::TexteBorne(double ABorne) const {
  // The bound is written in the unit being typed, and sequences win over hundredths: 1 day with
  // sequences of 0.25 day is shown as 4. The zero test protects the division.
  if (Options.Contient(SD_EnSequence) && DureeSequence != 0) return Format(u"%n", ABorne / DureeSequence);
  const auto minutes = static_cast<int32_t>(ABorne * 1440.0);
  if (Options.Contient(SD_EnCentieme)) return TCustomTime::CentihourToString(TCustomTime::MinuteToCentihour(minutes));
  return TCustomTime::MinuteToString(minutes, false);
}

void TChampsSaisieDuree::AfficherErreurSaisie(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) {
  String message;
  if (AErreur == TSaisieHoraire::esFormatInvalide)
    message = LoadResString(SFormatDureeInvalide);
  else if (AErreur == TSaisieHoraire::esDureeHorsLimite)
    message = Format(EstHeure ? SHeureHorsLimites : SDureeHorsLimites, TexteBorne(DureeMin), TexteBorne(DureeMax));
  else
    return;
  AfficherMessageSimple(true, message, u"", kGenreInformation, kBoutonFermer, nullptr, false, true, kFileDefaut, 0);
}

// ---- Durations and times of day

bool SaisirDureeSurRect(TWinControl* AParent, const TRect& ARect, double ADureeMin, double ADureeMax,
                        double ADureeSequence, TypeToucheDeValidation& AToucheFinale, double& ADuree,
                        TypeOptionsSaisieDuree AOptions) {
  // A true answer gives up before anything is created, so AToucheFinale and ADuree keep their
  // values.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  // With the bounds held to 20000 days, TexteBorne can turn them into int32_t minutes without
  // overflow: 20000 * 1440 is 28,800,000.
  const double maximum = std::min(ADureeMax, kDureeExtremeJours);
  const double minimum = std::max(ADureeMin, -kDureeExtremeJours);
  auto* editeur = new TChampsSaisieDuree(AParent, ARect, minimum, maximum, ADureeSequence, AOptions);
  std::unique_ptr<TChampsSaisieDuree> garde(editeur);
  // Declared after the owning pointer, so it is destroyed first and unregisters the editor before
  // that editor is deleted.
  TCadreSaisie cadre(AParent, editeur);
  editeur->SetParent(AParent);
  editeur->SetAlignment(AOptions.Contient(SD_TraitementHeure) ? taLeftJustify : taRightJustify);
  editeur->SetMaxLength(12);
  // The first form that applies wins. For 0.5 day in sequences of 0.125 day the text is 4 with two
  // decimals; a sequence that rounds to zero minutes is passed over, so it never divides. The text
  // is kept to be restored after an error.
  String initial;
  if (AOptions.Contient(SD_AutoriserValeurIndefinie) && EstDureeIndefinie(ADuree))
    initial = String();
  else if (AOptions.Contient(SD_EnSequence) && MinutesArrondies(ADureeSequence) != 0)
    initial = Format(u"%.2f", ADuree / ADureeSequence);
  else if (AOptions.Contient(SD_EnCentieme))
    initial = TCustomTime::HeureEnChaine(TCustomTime::MinuteToCentihour(MinutesArrondies(ADuree)), true, true);
  else if (AOptions.Contient(SD_TraitementHeure))
    initial = TCustomTime::FormatHeure(ADuree);
  else
    initial = TCustomTime::MinuteToString(MinutesArrondies(ADuree), false);
  editeur->SetText(initial);
  editeur->SetAutoSelect(true);
  auto* grille = dynamic_cast<TNorvaneListe*>(AParent);
  const TRect r = grille ? RectTexteCellule(grille, ARect) : ARect;
  editeur->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  editeur->SetVisible(true);
  if (editeur->CanFocus()) {
    editeur->SetFocus();
    editeur->SelectAll();
  }
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  double valeur = 0;
  while (TSingletonGestionSaisies::EtatSaisie() == esInit) {
    PomperSaisie();
    const TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
    if (etat == esInit || etat == esAnnulation || etat == esError) continue;
    // A correct text leaves the validation state in place, which ends the loop. A wrong one is
    // dropped silently when SortirSiEnSaisie is forcing the edit to close; otherwise the message
    // is shown and the edit resumes if the editor still has the focus.
    const TSaisieHoraire::TypeErreurSaisieHoraire erreur = editeur->VerifierSaisie(valeur);
    if (erreur == TSaisieHoraire::esAucune) continue;
    if (etat == esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      continue;
    }
    // The state is still a validation while the message is open, so the focus lost to the box is
    // not taken for a new one.
    editeur->AfficherErreurSaisie(erreur);
    ReprendreApresErreur(editeur, initial);
  }
  editeur->SetVisible(false);
  cadre.RendreGestionExceptions();
  AToucheFinale = editeur->ToucheValidation;
  const TEtatSaisie etat = TSingletonGestionSaisies::EtatSaisie();
  // A cancelled edit leaves the caller's value alone.
  if (etat == esAnnulation || etat == esError) return false;
  // The text decides, not valeur: an accepted empty text writes nothing to it, and it may still
  // hold the result of an earlier try.
  if (editeur->EstVide())
    ADuree = AOptions.Contient(SD_AutoriserValeurIndefinie) ? DureeIndefinie() : 0.0;
  else
    ADuree = valeur;
  return true;
}

bool SaisirHeureSurRect(TWinControl* AParent, const TRect& ARect, TypeToucheDeValidation& AToucheFinale,
                        double& AHeure, String& ATexte) {
  const bool resultat =
      SaisirDureeSurRect(AParent, ARect, 0.0, 1.0, 0.0, AToucheFinale, AHeure, TypeOptionsSaisieDuree{SD_TraitementHeure});
  // Written whatever the result; after a cancelled edit it shows the unchanged time.
  ATexte = TCustomTime::FormatHeure(AHeure);
  return resultat;
}

bool SaisirHeureSurControle(TWinControl* AControle, TypeToucheDeValidation& AToucheFinale, double& AHeure,
                            String& ATexte) {
  // Cleared first, so a refused opening returns an empty text. The refusal also comes before
  // RectTexteControle, which throws for a control without an edit area.
  ATexte.clear();
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  const TRect r = RectTexteControle(AControle);
  return SaisirHeureSurRect(AControle, r, AToucheFinale, AHeure, ATexte);
}

// ---- TCP ports

namespace {

void AfficherMessagePort(const String& AMessage, bool AMessageModal) {
  if (AMessage.empty()) return;
  AfficherMessageSimple(true, AMessage, u"", kGenreInformation, kBoutonFermer, nullptr, false, AMessageModal,
                        kFileDefaut, 0);
}

}  // namespace

bool VerifierPortTCP(uint16_t APort, bool ASansAvertissementReserve, bool AMessageModal,
                     const std::vector<uint16_t>& APortsUtilises) {
  String message;
  const bool valide = ValiderPort(APort, ASansAvertissementReserve, APortsUtilises, message);
  AfficherMessagePort(message, AMessageModal);
  return valide;
}

bool SaisirPortTCPSurRect(uint16_t& APort, TWinControl* AParent, const TRect& ARect,
                          TypeToucheDeValidation& AToucheFinale, bool AAvecNomService, bool ASansAvertissementReserve,
                          bool AMessageModal, TFonctionValidationSaisie AValidation, bool ANonVide,
                          const std::vector<uint16_t>& APortsUtilises) {
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  // The editors called below read a null function as Return alone; the default here adds Tab.
  if (!AValidation) AValidation = &ValidationParRetourOuTabulation;
  if (AAvecNomService) {
    String texte = PortEnTexte(APort);
    if (!SaisirTexteSurRect(AParent, ARect, 30, true, ANonVide, AValidation, AToucheFinale, texte, nullptr, false))
      return false;
    texte.erase(std::remove(texte.begin(), texte.end(), u' '), texte.end());
    String message;
    uint16_t port = 0;
    const bool valide = ValiderSaisiePort(texte, ASansAvertissementReserve, APortsUtilises, port, message);
    // Assigned before the verdict, so a false result after a completed edit can come with a
    // changed APort. A cancelled edit has already returned and leaves it alone.
    APort = port;
    AfficherMessagePort(message, AMessageModal);
    return valide;
  }
  int32_t valeur = APort;
  // The limits 1 to 65535 make the cast to uint16_t below lossless.
  if (!SaisirEntierSurRect(AParent, ARect, false, 1, 65535, true, ANonVide, AValidation, AToucheFinale, valeur, false,
                           u"", true))
    return false;
  APort = static_cast<uint16_t>(valeur);
  return VerifierPortTCP(APort, ASansAvertissementReserve, AMessageModal, APortsUtilises);
}

bool SaisirPortTCPSurCellule(uint16_t& APort, TNorvaneListe* AListe, int32_t ACol, int32_t ARow,
                             TypeToucheDeValidation& AToucheFinale, bool AAvecNomService,
                             bool ASansAvertissementReserve, bool AMessageModal, bool ANonVide,
                             const std::vector<uint16_t>& APortsUtilises) {
  const TRect r = AListe->CellRect(ACol, ARow, true);
  // On a row being created, Return, Tab and Right end the edit and are reported as Return;
  // elsewhere null selects the Return or Tab default.
  return SaisirPortTCPSurRect(APort, AListe, r, AToucheFinale, AAvecNomService, ASansAvertissementReserve,
                              AMessageModal, ListeEstEnCreation(AListe) ? &ValidationLigneCreation : nullptr, ANonVide,
                              APortsUtilises);
}

bool SaisirPortTCP(uint16_t& APort, TWinControl* AParent, const TRect& ARect, TypeToucheDeValidation& AToucheFinale,
                   bool AAvecNomService, bool ASansAvertissementReserve, bool AMessageModal, bool ANonVide,
                   const std::vector<uint16_t>& APortsUtilises) {
  return SaisirPortTCPSurRect(APort, AParent, ARect, AToucheFinale, AAvecNomService, ASansAvertissementReserve,
                              AMessageModal, nullptr, ANonVide, APortsUtilises);
}
