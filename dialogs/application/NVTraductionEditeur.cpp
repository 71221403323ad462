/*
 * Turns a JSON text into a skinned dialog around an HTML viewer and keeps it without showing it.
 * The text comes from a named resource or straight from the caller, and both ways end in the same
 * build step, which first drops what the previous one left. The viewer is sized from its laid-out
 * content before the dialog receives it. Until then the panel must free the viewer; afterwards the
 * dialog does, and a flag records which.
 */
#include "dialogs/application/NVTraductionEditeur.h"

#include <algorithm>
#include <string>

#include "controls/dialogs/NVMessages.h"
#include "controls/html/NVHTMLViewer.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/texts/Flux.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/Forms.h"
#include "serialisation/documents/JSONUtilitaire.h"

using namespace forms;

namespace {

constexpr int kHauteurMaxDialogueHtml = 768;

// The member's "V" when the member is a typed variable of that kind whose
// "V" is a JSON string.
bool TexteVariableDialogueHtml(const TJSONValue* AObjet, StringView ANom, TypeHttpVariable AType, String& AValeur) {
  AValeur.clear();
  TJSONValue* v = nullptr;
  if (!TJSONUtilitaire::GetVariable(AObjet, ANom, AType, v) || !v || v->Type() != TJSONValue::jsTexte) return false;
  AValeur = v->Valeur();
  return true;
}

}  // namespace

TypeDescriptionDialogueHtml LireDescriptionDialogueHtml(StringView AJson) {
  TypeDescriptionDialogueHtml d;
  if (AJson.empty()) return d;
  std::unique_ptr<TJSONValue> json;
  try {
    json = TJSONUtilitaire::Parse(AJson);
  } catch (const Exception&) {
    return d;
  }
  if (!json || !json->EstObjet()) return d;
  TexteVariableDialogueHtml(json.get(), u"html", TypeHttpChaineBrute, d.Html);
  if (!TJSONUtilitaire::GetStringNative(json.get(), u"titre", d.Titre)) d.Titre.clear();
  TJSONUtilitaire::GetInteger(json.get(), u"type", d.Genre);
  TJSONUtilitaire::GetInteger(json.get(), u"width", d.Largeur);
  TJSONUtilitaire::GetInteger(json.get(), u"height", d.Hauteur);
  String boutons;
  if (TexteVariableDialogueHtml(json.get(), u"boutons", TypeHttpSetOf_MrFiche, boutons)) {
    // Only the buttons the dialogs know: a stray bit names no button.
    uint64_t valeur = 0;
    // UINT32_MAX, 4294967295, has ten digits, so a longer text cannot be valid. The limit also
    // keeps the 64-bit sum from overflowing: 9999999999 still fits, and the range test below then
    // refuses it.
    bool chiffres = !boutons.empty() && boutons.size() <= 10;
    for (char16_t c : boutons) {
      if (c < u'0' || c > u'9') {
        chiffres = false;
        break;
      }
      valeur = valeur * 10 + static_cast<uint64_t>(c - u'0');
    }
    // A refused text leaves the buttons at 0. The mask keeps the low kNombreBoutonsBD bits: if
    // that count were 4, 21 (binary 10101) would become 5 (binary 101).
    if (chiffres && valeur <= UINT32_MAX)
      d.Boutons = static_cast<TNVBDBoutons>(valeur) & ((TNVBDBoutons{1} << kNombreBoutonsBD) - 1);
  }
  return d;
}

TNVTraductionEditeur::TNVTraductionEditeur(TComponent* AOwner) : TNVSkinPanel(AOwner) {}

TNVTraductionEditeur::~TNVTraductionEditeur() {
  // The dialog frees the viewer it holds.
  FDialogue.reset();
  // True only when a build stopped, for instance on an exception, between creating the viewer and
  // handing it to the dialog.
  if (FVisionneusePossedee) delete FVisionneuse;
}

void TNVTraductionEditeur::ChargerRessource(StringView ANom) {
  FNomRessource = String(ANom);
  TResourceStream flux(FindResourceHInstance(0), ANom, kTypeRessourceDialogueHtml);
  std::string octets(static_cast<size_t>(flux.Size()), '\0');
  if (!octets.empty()) flux.Read(octets.data(), static_cast<int64_t>(octets.size()));
  Construire(FromUtf8(octets));
}

void TNVTraductionEditeur::Construire(StringView AJson) {
  // The old dialog goes first because it frees the viewer it holds; FVisionneuse then dangles
  // until it is reset below.
  FDialogue.reset();
  if (FVisionneusePossedee) delete FVisionneuse;
  FVisionneuse = nullptr;
  FVisionneusePossedee = false;
  FGenre = 0;
  if (AJson.empty()) return;
  const TypeDescriptionDialogueHtml d = LireDescriptionDialogueHtml(AJson);
  FGenre = d.Genre;
  // The kind is stored before this test, so a text of kind 7 leaves Genre() at 7 with no dialog
  // and no viewer.
  if (d.Genre < tdhGeneral || d.Genre > tdhFiche) return;

  const int ppi = Screen() ? Screen()->PixelsPerInch() : 96;
  // A width of 400 becomes 600 on a 144 PPI screen; a negative width counts as 0.
  const int largeur = MulDiv(std::max(d.Largeur, 0), ppi, 96);
  const int hauteurMax = MulDiv(kHauteurMaxDialogueHtml, ppi, 96);
  FVisionneuse = new TNVHTMLViewer(nullptr);
  FVisionneusePossedee = true;
  FVisionneuse->SetParentColor(true);
  FVisionneuse->SetHTML(d.Html);
  TRect taille;
  FVisionneuse->CalculerTailleDocument(taille, largeur);
  FVisionneuse->SetMarges(largeur, hauteurMax);
  // Content taller than the limit is cut to it: 768 at 96 PPI, 1152 at 144.
  FVisionneuse->SetBounds(0, 0, largeur, std::min(taille.Height(), hauteurMax));

  TCustomForm* proprietaire = FicheActiveAuPremierPlan(nullptr);
  TNVCustomBoiteDeDialogue* boite = nullptr;
  // Only the general and confirmation kinds receive the buttons, and only the general and fiche
  // kinds receive the title.
  switch (d.Genre) {
    case tdhGeneral:
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(proprietaire, d.Boutons, d.Titre,
                                                                                  FVisionneuse);
      break;
    case tdhInformation:
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformation>(proprietaire, FVisionneuse);
      break;
    case tdhConfirmation:
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmation>(proprietaire, d.Boutons, FVisionneuse);
      break;
    // Only tdhFiche arrives here, since the range was checked above.
    default:
      boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVMrFiche>(proprietaire, d.Titre, FVisionneuse);
      break;
  }
  // From here the dialog owns the viewer; the flag must drop with it, or both would free it.
  boite->InsertComponent(FVisionneuse);
  FVisionneusePossedee = false;
  FDialogue.reset(boite);
  FVisionneuse->SetHTML(d.Html);
}
