/*
 * Checks a password against the rules of a user base and shows those rules as HTML lines, either
 * plain or with a tick or a cross each. The check yields a detailed result, which is mapped onto
 * the lines that apply and then rendered by the viewer. Two entry points share this path: one
 * opens a dialog on refusal, the other refreshes a viewer already on screen. The check and the
 * lines must be given the same length and options, or the marks would not match the verdict.
 */
#include "dialogs/passwords/ViewerContraintesMDP.h"

#include <memory>

#include "application/settings/OptionsLibrairies.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// The placeholder a personalised password shows in place of its text.
constexpr char16_t kMotDePasseMasque[] = u"\u25CC\u25CC\u25CC\u25CC\u25CC";

// Translates the option flags into the kinds of character a password must contain. Mixed case has
// no kind of its own and needs two: the letter and mixed case options together give tcLet, tcMin
// and tcMaj.
TypesPwdChar TypesObligatoiresMDP(TypeOptionsGenerationMotDePasse AOptions) {
  TypesPwdChar obligatoires;
  if (AOptions.Contains(OGMDP_AvecAuMoinsUneLettre)) obligatoires.Include(tcLet);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnChiffre)) obligatoires.Include(tcNum);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial)) obligatoires.Include(tcSpe);
  if (AOptions.Contains(OGMDP_AvecMelangeMinusculeMajuscule)) {
    obligatoires.Include(tcMin);
    obligatoires.Include(tcMaj);
  }
  return obligatoires;
}

// Only the length line uses ATailleMin; the others are fixed texts. A value outside the
// enumeration falls through to an empty string.
String TexteLigneMDP(TLigneAAfficher ALigne, int32_t ATailleMin) {
  switch (ALigne) {
    case TLigneAAfficher::Taille: return Format(LoadResString(SMDPLigneTaille), {ATailleMin});
    case TLigneAAfficher::Chiffre: return LoadResString(SMDPLigneChiffre);
    case TLigneAAfficher::Lettre: return LoadResString(SMDPLigneLettre);
    case TLigneAAfficher::Special: return LoadResString(SMDPLigneSpecial);
    case TLigneAAfficher::MajMin: return LoadResString(SMDPLigneMajMin);
    case TLigneAAfficher::Login: return LoadResString(SMDPLigneLogin);
    case TLigneAAfficher::NouveauMDP: return LoadResString(SMDPLigneNouveau);
  }
  return String();
}

}  // namespace

// Runs the overall check, then a second one only if some kind of character is missing. Valide
// comes from the first check alone; the second just fills TypesManquants.
TypeVerificationMDP VerifierMotDePasseDetaille(int32_t ATailleMinMotDePasse,
                                               TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                                               StringView AMotDePasse, const std::vector<String>& AChainesInterdites,
                                               bool AInterdireMDPIdentique, bool AMotDePasseIdentique) {
  TypeVerificationMDP v;
  bool typesManquants = false;
  v.Valide = TUtilitaireMotDePasse::VerifContrainte(ATailleMinMotDePasse, AOptionsGenerationMotDePasse, AMotDePasse,
                                                    AChainesInterdites, AInterdireMDPIdentique, AMotDePasseIdentique,
                                                    typesManquants, v.TropCourt, v.Repetitions, v.Chaines);
  // Which kinds are absent: the user base's check says only whether one is.
  if (typesManquants) {
    // Required by the signature but dropped: v already holds the first check's answers for length,
    // repetitions and forbidden strings, and these must not overwrite them.
    bool c = false, r = false, ch = false;
    TCustomCodage::VerifierString(AMotDePasse, ATailleMinMotDePasse, false,
                                  TypesObligatoiresMDP(AOptionsGenerationMotDePasse), {}, SansLimitePwdChar(),
                                  v.TypesManquants, c, r, ch);
  }
  return v;
}

// Selects the lines that apply. A rule that is not in force gets no entry at all, and true is only
// a starting value until a password is checked. A minimum of 8, the digit option and forbidden
// strings give Taille, Chiffre and Login.
TLignesAAfficher LignesContraintesMDP(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                      bool AChaineInterditesPresente, bool AInterdireMDPIdentique) {
  TLignesAAfficher lignes;
  // A minimum of zero or less means no length rule, hence no line.
  if (ATailleMinMotDePasse > 0) lignes[TLigneAAfficher::Taille] = true;
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnChiffre)) lignes[TLigneAAfficher::Chiffre] = true;
  if (AOptions.Contains(OGMDP_AvecAuMoinsUneLettre)) lignes[TLigneAAfficher::Lettre] = true;
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial)) lignes[TLigneAAfficher::Special] = true;
  if (AOptions.Contains(OGMDP_AvecMelangeMinusculeMajuscule)) lignes[TLigneAAfficher::MajMin] = true;
  if (AChaineInterditesPresente) lignes[TLigneAAfficher::Login] = true;
  if (AInterdireMDPIdentique) lignes[TLigneAAfficher::NouveauMDP] = true;
  return lignes;
}

// Starts from the same selection as the unchecked list, then replaces each starting value with the
// result for that rule, so both displays show the same lines.
TLignesAAfficher LignesContraintesMDPVerifiees(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                               bool AChaineInterditesPresente, bool AInterdireMDPIdentique,
                                               bool AMotDePasseIdentique, const TypeVerificationMDP& AVerification) {
  TLignesAAfficher lignes =
      LignesContraintesMDP(ATailleMinMotDePasse, AOptions, AChaineInterditesPresente, AInterdireMDPIdentique);
  const TypesPwdChar& m = AVerification.TypesManquants;
  // Bound by reference: the assignments below write into the collection that is returned.
  for (auto& [ligne, respectee] : lignes) {
    switch (ligne) {
      case TLigneAAfficher::Taille: respectee = !AVerification.TropCourt; break;
      case TLigneAAfficher::Chiffre: respectee = !m.Contains(tcNum); break;
      case TLigneAAfficher::Lettre: respectee = !m.Contains(tcLet); break;
      case TLigneAAfficher::Special: respectee = !m.Contains(tcSpe); break;
      // One line stands for two kinds, so either one missing fails it: with only tcMaj in
      // TypesManquants, the line gets a cross.
      case TLigneAAfficher::MajMin: respectee = !m.Contains(tcMin) && !m.Contains(tcMaj); break;
      case TLigneAAfficher::Login: respectee = !AVerification.Chaines; break;
      // This entry exists only when reuse is forbidden, so an identical password adds no failed
      // line where reuse is allowed.
      case TLigneAAfficher::NouveauMDP: respectee = !AMotDePasseIdentique; break;
    }
  }
  return lignes;
}

// Builds a heading and a table with one row per line. Without marks the respected flag is ignored,
// and an empty first cell keeps the text indented.
String TexteContraintesMDP(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes, bool AAvecCoches) {
  String html = Format(u"<div>%s</div>", {LoadResString(SMDPDoitContenir)}) + u"<table>";
  for (const auto& [ligne, respectee] : ALignes) {
    const String texte = TexteLigneMDP(ligne, ATailleMinMotDePasse);
    if (AAvecCoches) {
      const String image = Format(u"<img style=\"margin-left: 3px; margin-right: 3px;\" resourceid=\"%s\"/>",
                                  {respectee ? u"CocheVerte" : u"CocheCroixRouge"});
      html += u"<tr><td style=\"vertical-align: top;\">" + image + u"</td><td>" + texte + u"</td></tr>";
    } else {
      html += u"<tr><td style=\"width: 22px;\"></td><td>" + texte + u"</td></tr>";
    }
  }
  return html + u"</table>";
}

void TViewerContraintesMDP::Afficher(int32_t ATailleMinMotDePasse, const TLignesAAfficher& ALignes,
                                     bool AAvecCoches) {
  // The width is read afresh on each call, from the parent if there is one and otherwise from the
  // viewer itself. After a resize, Afficher must be called again for the text to follow.
  const int largeur = Parent() ? Parent()->ClientWidth() : Width();
  SetMarges(largeur, 65535);
  SetHTML(TexteContraintesMDP(ATailleMinMotDePasse, ALignes, AAvecCoches));
}

TViewerContraintesMDP* TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
    TWinControl* AParent, int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
    bool AChaineInterditesPresente, bool AInterdireMDPIdentique) {
  auto* viewer = new TViewerContraintesMDP(AParent);
  // The parent has to be set before Afficher, which takes its width from it.
  viewer->SetParent(AParent);
  viewer->Afficher(ATailleMinMotDePasse,
                   LignesContraintesMDP(ATailleMinMotDePasse, AOptions, AChaineInterditesPresente,
                                        AInterdireMDPIdentique),
                   false);
  return viewer;
}

// Returns true without showing anything when the password is valid. Otherwise it shows the marked
// lines in a dialog and returns false once that call is over.
bool TUtilitaireMotDePasseFrame::VerifContraintesMessageNV(int32_t ATailleMinMotDePasse,
                                                           TypeOptionsGenerationMotDePasse AOptions,
                                                           StringView AMotDePasse,
                                                           const std::vector<String>& AChainesInterdites,
                                                           bool AInterdireMDPIdentique, bool AMotDePasseIdentique) {
  // The placeholder is not a real password, so it is turned down before any check and without a
  // dialog; the caller gets the same false as for a refusal.
  if (AMotDePasse == StringView(kMotDePasseMasque)) return false;
  const TypeVerificationMDP v = VerifierMotDePasseDetaille(ATailleMinMotDePasse, AOptions, AMotDePasse,
                                                           AChainesInterdites, AInterdireMDPIdentique,
                                                           AMotDePasseIdentique);
  if (v.Valide) return true;
  const TLignesAAfficher lignes =
      LignesContraintesMDPVerifiees(ATailleMinMotDePasse, AOptions, !AChainesInterdites.empty(),
                                    AInterdireMDPIdentique, AMotDePasseIdentique, v);
  // Created without an owner, so this function must free it until the dialog takes it over.
  auto* viewer = new TViewerContraintesMDP(nullptr);
  if (OptionsLibrairies.debug) viewer->SetName(u"LViewerMdp");
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(
        FicheActiveAuPremierPlan(nullptr), BoutonBD(NVBFermer), LoadResString(SMDPModificationImpossibleTitre),
        viewer);
  } catch (...) {
    // If the dialog cannot be created, nothing else owns the viewer; it is freed here and the
    // exception goes on to the caller.
    delete viewer;
    throw;
  }
  // Makes the dialog the viewer's owner, so destroying the dialog frees both. The viewer must not
  // be deleted separately after this.
  boite->InsertComponent(viewer);
  // Destroys the dialog on every way out from here, including an exception during layout or
  // display.
  std::unique_ptr<TNVCustomBoiteDeDialogue> garde(boite);
  // The layout takes two passes. The first fills the viewer at the dialog's current width so that
  // the dialog can be adjusted to the content.
  viewer->SetWidth(boite->ClientWidth());
  viewer->Afficher(ATailleMinMotDePasse, lignes, true);
  boite->AjusterDisposition(false);
  // The adjustment may have changed the client width, so the viewer is resized and its text laid
  // out again before display.
  viewer->SetWidth(boite->ClientWidth());
  viewer->Afficher(ATailleMinMotDePasse, lignes, true);
  boite->Afficher(true);
  return false;
}

// Silent counterpart of the dialog version: it redraws the marks in AFrame whether the password
// passes or not, and returns the verdict.
bool TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(int32_t ATailleMinMotDePasse,
                                                             TypeOptionsGenerationMotDePasse AOptions,
                                                             StringView AMotDePasse,
                                                             const std::vector<String>& AChainesInterdites,
                                                             bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                                             TViewerContraintesMDP* AFrame) {
  const TypeVerificationMDP v = VerifierMotDePasseDetaille(ATailleMinMotDePasse, AOptions, AMotDePasse,
                                                           AChainesInterdites, AInterdireMDPIdentique,
                                                           AMotDePasseIdentique);
  // The viewer is optional; with null the call only checks the password.
  if (AFrame)
    AFrame->Afficher(ATailleMinMotDePasse,
                     LignesContraintesMDPVerifiees(ATailleMinMotDePasse, AOptions, !AChainesInterdites.empty(),
                                                   AInterdireMDPIdentique, AMotDePasseIdentique, v),
                     true);
  return v.Valide;
}
