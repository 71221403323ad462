/*
 * Turns simple-message requests into skinned boxes and returns the modal result of the chosen
 * button. A request that brings its own control gets a box built around that control. The others
 * are packed into a TDemandeBoiteMessage and handed to the registered box factory, or to a plain
 * label box when there is none. Both paths end in Montrer, which shows the box and settles who
 * frees it. Installation and withdrawal work on the dictionary of extensions, and withdrawal
 * removes just the stack that installation put there.
 */
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"

#include <algorithm>

#include "controls/dialogs/NVMessages.h"
#include "controls/hints/NVHint.h"
#include "controls/labels/NVLabel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/objects/DictionnaireExtensions.h"

using namespace forms;

namespace {

// The stack this unit registered, if any.
RefPtr<TPileGestionMessageSimple> g_pileSkinnee;

// The width of a plain-text message's label, at 96 PPI.
constexpr int kLargeurTexteSeul = 400;

bool EstGenreInformation(uint8_t AGenre) { return AGenre == kGenreInformation || AGenre == kGenreInformationOK; }

// The message shown as plain text in the box of its kind, its title on top.
TNVCustomBoiteDeDialogue* BoiteTexteSeul(TComponent* AOwner, const TDemandeBoiteMessage& ADemande) {
  const String message = ADemande.Html ? HtmlToPlainText(ADemande.Message) : ADemande.Message;
  String texte = message;
  // The information and confirmation boxes are created without a title argument, so the title is
  // written into the label: "Export" and "Done" give "Export", a blank line, then "Done". The
  // other kinds pass it to CreateDialogue instead.
  const bool titreDansLeTexte = EstGenreInformation(ADemande.Genre) || ADemande.Genre == kGenreConfirmation;
  if (titreDansLeTexte && !ADemande.Titre.empty()) texte = ADemande.Titre + u"\n\n" + message;
  auto* etiquette = new TNVLabel(nullptr);
  etiquette->SetWordWrap(true);
  etiquette->SetAutoSize(true);
  etiquette->SetBounds(0, 0, ScaleByPPI(kLargeurTexteSeul, Screen()->PixelsPerInch()), 20);
  etiquette->SetCaption(texte);
  TNVCustomBoiteDeDialogue* boite = nullptr;
  try {
    if (EstGenreInformation(ADemande.Genre))
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformation>(AOwner, etiquette);
    else if (ADemande.Genre == kGenreConfirmation)
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmation>(AOwner, ADemande.Boutons, etiquette);
    else if (ADemande.Genre == kGenreFicheInformation)
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVMrFiche>(AOwner, ADemande.Titre, etiquette);
    else
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(AOwner, ADemande.Boutons,
                                                                                   ADemande.Titre, etiquette);
  } catch (...) {
    // The label has no owner before InsertComponent, so a failed creation has to free it here.
    delete etiquette;
    throw;
  }
  // The label is the box's own: it goes with it.
  boite->InsertComponent(etiquette);
  return boite;
}

}  // namespace

TNVBDBoutons BoutonsDepuisMasque(uint16_t AMasque) {
  // Bits that match no known button are ignored, and a mask of 0 gives an empty set.
  TNVBDBoutons boutons = 0;
  if (AMasque & kBoutonOui) boutons |= BoutonBD(NVBYes);
  if (AMasque & kBoutonNon) boutons |= BoutonBD(NVBNo);
  if (AMasque & kBoutonAnnuler) boutons |= BoutonBD(NVBCancel);
  // Close becomes OK only when the mask is exactly Cancel plus Close. With Yes added to those two,
  // the result is Yes, Cancel and Close.
  if (AMasque & kBoutonFermer)
    boutons |= BoutonBD(AMasque == (kBoutonAnnuler | kBoutonFermer) ? NVBOK : NVBFermer);
  if (AMasque & kBoutonReessayer) boutons |= BoutonBD(NVBRetry);
  if (AMasque & kBoutonOuiPourTous) boutons |= BoutonBD(NVBYesToAll);
  if (AMasque & kBoutonNonPourTous) boutons |= BoutonBD(NVBNoToAll);
  return boutons;
}

TGestionMessageSimpleSkin::TGestionMessageSimpleSkin(int32_t ANumero) : TAvecInterfaces(true), FNumero(ANumero) {}

// Takes over the box: callers must not touch it after this call, since it is either deleted here
// or left to the pending queue.
int32_t TGestionMessageSimpleSkin::Montrer(TNVCustomBoiteDeDialogue* ABoite, bool AAttendre) {
  int32_t reponse = 0;
  bool enFile = false;
  try {
    ABoite->Afficher(AAttendre);
    // The answer is read before the box can be deleted below. The queue is asked only after
    // Afficher, because showing is what may leave the box waiting, and only a TNVCustomMessage can
    // be in it.
    reponse = BoutonVersModalResult(ABoite->BoutonChoisi());
    auto* message = dynamic_cast<TNVCustomMessage*>(ABoite);
    enFile = message && PileMessagesEnAttente()->EnAttente(message);
  } catch (...) {
    delete ABoite;
    throw;
  }
  // A box left in the pending queue frees itself once shown, and gives the
  // control back then; every other box is done with.
  if (!enFile) delete ABoite;
  return reponse;
}

TNVCustomBoiteDeDialogue* TGestionMessageSimpleSkin::CreerBoiteSansControle(const TDemandeBoiteMessage& ADemande) {
  TComponent* proprietaire = FicheActiveAuPremierPlan(nullptr);
  RefPtr<IFabriqueBoitesMessage> fabrique;
  // The factory is looked up at each message, so one registered later serves the messages that
  // follow, and removing it brings the plain-text box back.
  if (TSingletonDictionnaireExtensions::TryGet(fabrique) && fabrique)
    return fabrique->CreerBoite(proprietaire, ADemande);
  return BoiteTexteSeul(proprietaire, ADemande);
}

namespace {

void AppliquerModeFile(TNVCustomBoiteDeDialogue* ABoite, uint8_t AModeFile) {
  // A mode other than an explicit yes or no keeps the box's own setting, and a box without
  // IGestionEmpilable is left as it is.
  if (AModeFile != kFileNon && AModeFile != kFileOui) return;
  RefPtr<IGestionEmpilable> empilable;
  if (Supports(static_cast<TComponent*>(ABoite), empilable)) empilable->SetEmpilable(AModeFile == kFileOui);
}

// The widest line of the text in that font, plus 30.
int LargeurLignes(const TFont& APolice, const String& ATexte, int ALargeur) {
  // ALargeur is a floor that the result never goes below. From 300, lines measuring 250 and 310
  // give max(300, 280) = 300, then max(300, 340) = 340.
  String texte = ATexte;
  // Line breaks as single line feeds.
  String::size_type p = 0;
  while ((p = texte.find(u"\r\n", p)) != String::npos) texte.replace(p, 2, u"\n");
  std::replace(texte.begin(), texte.end(), u'\r', u'\n');
  size_t debut = 0;
  // The test includes the end of the text, so an empty text or a final line break is measured as
  // an empty line. For "ab\nc", of size 4, the starts are 0 and 3; the next, 5, ends the loop.
  while (debut <= texte.size()) {
    size_t fin = texte.find(u'\n', debut);
    if (fin == String::npos) fin = texte.size();
    ALargeur = std::max(ALargeur, LargeurTexteSelonPolice(APolice, StringView(texte).substr(debut, fin - debut)) + 30);
    debut = fin + 1;
  }
  return ALargeur;
}

}  // namespace

int32_t TGestionMessageSimpleSkin::MessageSimple(bool ASkinne, const String& AMessage, const String& ATitre,
                                                 uint8_t AGenre, uint16_t ABoutons, TControl* AControle,
                                                 bool AAjusterLargeur, bool AAttendre, uint8_t AModeFile,
                                                 uint8_t AOptions) {
  // Nothing shown: the answer of a message nobody saw (a question is not a
  // yes), OK for the kinds that only inform with that button.
  if (!ASkinne)
    return (AGenre == kGenreInformationOK || AGenre == kGenreFicheInformation) ? mrOk
                                                                               : ReponseMessageNonAffiche(AGenre);
  const TNVBDBoutons boutons = BoutonsDepuisMasque(ABoutons);
  if (AControle) {
    TComponent* proprietaire = FicheActiveAuPremierPlan(nullptr);
    // Parent and alignment are noted before CreateDialogue, which may change them when it takes
    // the control in. They serve both the failure path and the box's later giving back.
    TWinControl* ancienParent = AControle->Parent();
    const TAlign ancienAlign = AControle->Align();
    TNVCustomBoiteDeDialogue* boite = nullptr;
    try {
      if (EstGenreInformation(AGenre))
        boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformation>(proprietaire, AControle);
      else if (AGenre == kGenreConfirmation)
        boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmation>(proprietaire, boutons, AControle);
      else if (AGenre == kGenreFicheInformation)
        boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVMrFiche>(proprietaire, ATitre, AControle);
      else
        boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(proprietaire, boutons, ATitre,
                                                                                     AControle);
    } catch (...) {
      // Creation may have failed after the control was moved, and no box exists to return it, so
      // it is put back here before the exception goes on.
      AControle->SetParent(ancienParent);
      AControle->SetAlign(ancienAlign);
      throw;
    }
    // The control goes back when the box ends: at once for a box shown now,
    // after its showing for a box that waits in the pending queue.
    boite->RestituerControleALaFin(ancienParent, ancienAlign);
    return Montrer(boite, AAttendre);
  }

  TDemandeBoiteMessage demande;
  demande.Genre = AGenre;
  // For the information kinds the caller's mask is ignored and the request carries Close alone.
  demande.Boutons = EstGenreInformation(AGenre) ? BoutonBD(NVBFermer) : boutons;
  demande.Message = AMessage;
  demande.Titre = ATitre;
  demande.Html = (AOptions & kOptionMessageHtml) != 0;
  TNVCustomBoiteDeDialogue* boite = CreerBoiteSansControle(demande);
  // This has to come before Montrer, which may queue the box according to this setting or delete
  // it.
  AppliquerModeFile(boite, AModeFile);
  if (AAjusterLargeur) {
    TFont police;
    InitFontTaille9(&police);
    // The message is measured in the normal style with a minimum of 300, then the title in bold
    // with that result as its minimum, so the wider one wins. A message at 420 and a title at 500
    // give 450, then 530. The content's height is kept.
    int largeur = LargeurLignes(police, AMessage, 300);
    police.SetStyle(TFontStyles{fsBold});
    largeur = LargeurLignes(police, ATitre, largeur);
    boite->SetTailleControle(largeur, boite->TailleContenu().cy);
  }
  return Montrer(boite, AAttendre);
}

int32_t TGestionMessageSimpleSkin::MessageAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelaiMs,
                                                    uint8_t AGenre, uint16_t ABoutons, bool AAttendre,
                                                    uint8_t AModeFile, uint8_t AOptions) {
  // Follows the path of MessageSimple without a control, with the countdown added to the request.
  // There is no unskinned answer and no width fitting here.
  TDemandeBoiteMessage demande;
  demande.Genre = AGenre;
  demande.Boutons = EstGenreInformation(AGenre) ? BoutonBD(NVBFermer) : BoutonsDepuisMasque(ABoutons);
  demande.Message = AMessage;
  demande.Titre = ATitre;
  demande.Html = (AOptions & kOptionMessageHtml) != 0;
  demande.AvecDelai = true;
  demande.DelaiMs = ADelaiMs;
  TNVCustomBoiteDeDialogue* boite = CreerBoiteSansControle(demande);
  AppliquerModeFile(boite, AModeFile);
  return Montrer(boite, AAttendre);
}

bool InstallerGestionMessageSimpleSkin() {
  // A stack that is already registered, whoever put it there, is left alone, and g_pileSkinnee is
  // not changed; a second call therefore returns false.
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IPileGestionMessageSimple::IID)) return false;
  RefPtr<TGestionMessageSimpleSkin> gestion = New<TGestionMessageSimpleSkin>(1);
  g_pileSkinnee = New<TPileGestionMessageSimple>(gestion.get());
  TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                      static_cast<IPileGestionMessageSimple*>(g_pileSkinnee.get()));
  return true;
}

void RetirerGestionMessageSimpleSkin() {
  if (!g_pileSkinnee) return;
  RefPtr<IPileGestionMessageSimple> enregistree;
  // The registered stack may have been replaced since installation, so it is removed only if it is
  // still ours. Both sides are compared as IPileGestionMessageSimple pointers, because the same
  // object can have another address under another base type.
  if (TryGetPileGestionMessageSimple(enregistree) &&
      enregistree.get() == static_cast<IPileGestionMessageSimple*>(g_pileSkinnee.get()))
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  // Our reference is dropped in either case, which makes a second withdrawal do nothing.
  g_pileSkinnee = nullptr;
}
